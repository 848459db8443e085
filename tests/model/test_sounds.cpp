// Feedback sounds: silent while switched off, heard through the sink while on,
// and the compiled-in WAVE files themselves.
#include "model/sounds.h"

#include "model/options.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>
#include <optional>

namespace {

struct PlayedSound {
  int number;
  QString path;
  bool wait;
  // Field-by-field equality, which lets a whole list of played sounds be checked with one
  // EXPECT_EQ.
  bool operator==(const PlayedSound&) const = default;
};

// Stands in for the audio output: it keeps each call in order, with the path and wait flag it was
// given, and plays nothing.
class RecordingSoundSink : public SoundSink {
 public:
  void Play(int number, const QString& resourcePath, bool wait) override {
    played << PlayedSound{number, resourcePath, wait};
  }
  QList<PlayedSound> played;
};

// The numbers the program has sounds for.
const int kSoundNumbers[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 30, 31};

// WAVE numbers are little-endian: the bytes 11 2B 00 00 (hex) give 0x2B11 = 11025. The quint8
// casts keep a byte of 0x80 or more from being sign-extended, and the top byte is widened to
// unsigned before its shift. The caller must make sure that offset + 3 lies inside the data.
quint32 U32(const QByteArray& data, int offset) {
  return quint8(data[offset]) | quint8(data[offset + 1]) << 8 | quint8(data[offset + 2]) << 16 |
         quint32(quint8(data[offset + 3])) << 24;
}
quint16 U16(const QByteArray& data, int offset) {
  return quint16(quint8(data[offset]) | quint8(data[offset + 1]) << 8);
}

class SoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.emplace();
    SetSoundSink(&sink_);
  }
  void TearDown() override {
    // The sink is a member of the fixture, so the global pointer to it must go before the fixture
    // does. Null brings SoundEffectSink() back.
    SetSoundSink(nullptr);
    settings_.reset();
  }

  std::optional<OptionsGuard> settings_;
  RecordingSoundSink sink_;
  FakeMainWindow window_;
};

}  // namespace

TEST_F(SoundsTest, NothingPlaysWhileSoundsAreOff) {
  Options.SoundsEnabled = false;
  // Numbers with a sound (1, 8, 10, 31) and without one (4, 99, 0, -1); for the first group only
  // the switch explains the silence.
  for (int number : {1, 8, 10, 31, 4, 99, 0, -1}) {
    PlayWaveResource(number);
    PlayWaveResource(number, true);
  }
  EXPECT_TRUE(sink_.played.isEmpty());
  EXPECT_TRUE(window_.waves.isEmpty());
}

TEST_F(SoundsTest, KnownSoundsReachTheSinkWithTheirResourceAndWaitFlag) {
  Options.SoundsEnabled = true;
  PlayWaveResource(8);
  PlayWaveResource(3, true);
  PlayWaveResource(31, false);
  // The first call gives no wait flag, so its false is the default argument.
  const QList<PlayedSound> expected = {{8, QStringLiteral(":/sounds/WAVE_8.wav"), false},
                                       {3, QStringLiteral(":/sounds/WAVE_3.wav"), true},
                                       {31, QStringLiteral(":/sounds/WAVE_31.wav"), false}};
  EXPECT_EQ(sink_.played, expected);
}

TEST_F(SoundsTest, NumbersWithoutSoundPlayNothing) {
  Options.SoundsEnabled = true;
  for (int number : {4, 22, 29, 32, 0, -3, 1000}) {
    EXPECT_TRUE(WaveResourcePath(number).isEmpty()) << number;
    PlayWaveResource(number, true);
  }
  EXPECT_TRUE(sink_.played.isEmpty());
}

TEST_F(SoundsTest, WarningAndErrorSoundsStayWithTheSystem) {
  // Switched off on purpose: these two must reach the window all the same, past both the switch
  // and the sink.
  Options.SoundsEnabled = false;
  PlayWarningSound();
  PlayErrorSound();
  EXPECT_EQ(window_.systemSounds, (QList<SystemSound>{SystemSound::Warning, SystemSound::Error}));
  EXPECT_TRUE(sink_.played.isEmpty());
}

TEST(SoundFiles, EverySoundIsASmallDistinctMonoWave) {
  QSet<QByteArray> seen;
  for (int number : kSoundNumbers) {
    SCOPED_TRACE(number);
    const QString path = WaveResourcePath(number);
    ASSERT_EQ(path, QStringLiteral(":/sounds/WAVE_%1.wav").arg(number));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // The fixed offsets below need the 44-byte header, so a shorter file ends the test here.
    ASSERT_GE(data.size(), 44);
    EXPECT_LT(data.size(), 20 * 1024);
    EXPECT_EQ(data.left(4), "RIFF");
    // The RIFF size leaves out its own field and the four letters before it, hence 8 less than the
    // file.
    EXPECT_EQ(U32(data, 4), quint32(data.size() - 8));
    EXPECT_EQ(data.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(U16(data, 20), 1);       // PCM
    EXPECT_EQ(U16(data, 22), 1);       // mono
    EXPECT_EQ(U32(data, 24), 11025u);  // samples per second
    // Silence is 0x80 in unsigned 8-bit samples and 0 in signed 16-bit ones, so the check for
    // audible samples depends on this.
    const quint16 bits = U16(data, 34);
    EXPECT_TRUE(bits == 8 || bits == 16) << bits;
    EXPECT_EQ(data.mid(36, 4), "data");
    const QByteArray samples = data.mid(44, U32(data, 40));
    // mid() stops at the end of the file, so a declared length that runs past it shows as a
    // difference here.
    EXPECT_EQ(samples.size(), qsizetype(U32(data, 40)));
    // Audible: the samples leave the silent middle line.
    EXPECT_TRUE(samples.count(char(bits == 8 ? 0x80 : 0)) < samples.size() / 2);
    EXPECT_FALSE(seen.contains(samples)) << "same samples as an earlier sound";
    seen.insert(samples);
  }
}

TEST(SoundEffectSink, PlaysQuietlyWithoutAnAudioDevice) {
  const TOptions saved = Options;
  Options.SoundsEnabled = true;
  SetSoundSink(nullptr);
  EXPECT_EQ(&Sounds(), SoundEffectSink());
  PlayWaveResource(1, true);
  PlayWaveResource(16, false);
  PlayWaveResource(16, true);
  // There is no fixture here, so the options are put back by hand; the expectation above does not
  // leave the test early.
  Options = saved;
}
