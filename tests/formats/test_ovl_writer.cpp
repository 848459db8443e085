/*
 * Checks the OVL overlay writer against exact file bytes, in a temporary work folder that each
 * test gets anew. Three known points and a fixed work folder are set up first. WriteOvl then packs
 * them into a request and the result is compared with the file found under the OVL subfolder.
 * Later cases cover when a file is due, how failures are reported, and that a failed replacement
 * leaves the folder as it was. The last tests call the automatic conversion, which reports a
 * failure in a dialog where the writer itself only returns it.
 */
#include "formats/gps_multitrack.h"
#include "formats/ovl_writer.h"
#include "model/options.h"
#include "platform/format_settings.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

class OvlWriter : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    ASSERT_TRUE(work_.isValid());
    // Set before any write, because the expected paths from OvlPath lie in the OVL folder below
    // this one.
    Options.WorkFolder = work_.path() + u'/';
    // Exactly representable values, so the text shows no float noise.
    const float lat[] = {48.5f, 47.75f, -11.5f};
    const float lon[] = {-9.25f, 11.5f, 0.125f};
    for (int i = 0; i < 3; ++i) {
      points_->Latitude[i] = lat[i];
      points_->Longitude[i] = lon[i];
    }
  }

  // Builds the expected path but creates nothing, so a test can put a plain file or a folder in
  // its place first.
  QString OvlPath(const char* name) const { return work_.path() + QStringLiteral("/OVL/") + QLatin1String(name); }

  QTemporaryDir work_;
  // Passes the index of the last point, not a count: 2 stands for three points and -1 for none.
  // The request holds a plain pointer, so points_ keeps ownership.
  GpsWriteResult WriteOvl(int lastIndex, const QString& fileName, bool interactive) const {
    OvlWriteRequest request;
    request.Points = points_.get();
    request.LastIndex = lastIndex;
    request.FileName = fileName;
    request.Interactive = interactive;
    return WriteOvlFile(request);
  }
  std::unique_ptr<TTrackPoints> points_ = std::make_unique<TTrackPoints>();
  FakeDialogService dialogs_;
};

// X holds the longitude and Y the latitude, each with eight decimals and a point as separator. The
// first point, 48.5 north and 9.25 west, therefore gives XKoord0=-9.25000000 and
// YKoord0=48.50000000. Lines end in CR LF.
const QByteArray kThreePoints =
    "[Symbol 1]\r\nTyp=3\r\nGroup=1\r\nArt=1\r\nCol=3\r\nZoom=1\r\nSize=104\r\nPunkte=3\r\n"
    "XKoord0=-9.25000000\r\nYKoord0=48.50000000\r\n"
    "XKoord1=11.50000000\r\nYKoord1=47.75000000\r\n"
    "XKoord2=0.12500000\r\nYKoord2=-11.50000000\r\n"
    "\r\n[Overlay]\r\nSymbols=1\r\n";

TEST_F(OvlWriter, WritesTheOverlayLinesWithTheNamePartOfTheFile) {
  // The folder part and the last extension are dropped, while the earlier dot stays: Alb.runde.gpx
  // becomes Alb.runde.ovl.
  const GpsWriteResult result = WriteOvl(2, QStringLiteral("C:\\Touren\\Alb.runde.gpx"), true);
  EXPECT_TRUE(result.Written());
  EXPECT_EQ(result.Path, OvlPath("Alb.runde.ovl"));
  EXPECT_EQ(ReadAll(OvlPath("Alb.runde.ovl")), kThreePoints);
  // The file needs decimal points, yet the program-wide separator must still be the comma after
  // the write.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), u',');
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << "the command announces the file, not the writer";
}

TEST_F(OvlWriter, ReplacesAnExistingFile) {
  // The old content is longer than the new, so writing over it without shortening the file would
  // leave a tail and fail the comparison.
  ASSERT_TRUE(WriteFile(OvlPath("a.ovl"),
                        "old and longer than the new file ........................"
                        "..........................................................."
                        "..........................................................."
                        "..........................................................."));
  EXPECT_TRUE(WriteOvl(2, QStringLiteral("a.kvq"), true).Written());
  EXPECT_EQ(ReadAll(OvlPath("a.ovl")), kThreePoints);
}

struct WhenCase {
  const char* name;
  int lastIndex;
  bool interactive;
  bool writeOvl;
  bool written;
};

class OvlWriterWhen : public OvlWriter, public ::testing::WithParamInterface<WhenCase> {};

// A file is due when lastIndex is at least 2 and either interactive or Options.WriteOvl is true.
// An interactive call with the setting off still writes, but two points are not enough even with
// both switched on.
TEST_P(OvlWriterWhen, WritesOnlyWithThreePointsAndWhenAskedOrSwitchedOn) {
  const WhenCase& c = GetParam();
  Options.WriteOvl = c.writeOvl;
  const GpsWriteResult result = WriteOvl(c.lastIndex, QStringLiteral("t.gpx"), c.interactive);
  EXPECT_EQ(result.Status, c.written ? GpsWriteStatus::Written : GpsWriteStatus::NothingDone);
  EXPECT_EQ(QFileInfo::exists(OvlPath("t.ovl")), c.written);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, OvlWriterWhen,
                         ::testing::Values(WhenCase{"TwoPointsInteractive", 1, true, true, false},
                                           WhenCase{"NoPoints", -1, true, true, false},
                                           WhenCase{"ReaderWithSettingOff", 2, false, false, false},
                                           WhenCase{"ReaderWithSettingOn", 2, false, true, true},
                                           WhenCase{"CommandWithSettingOff", 2, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OvlWriter, APointCountOfTheLastSampleIndexPlusOne) {
  EXPECT_TRUE(OvlFileBytes(*points_, 2).contains("\r\nPunkte=3\r\n"));
  // An index beyond the array is cut back: the last point written is number 55000, which makes
  // 55001 points. It reads zero because SetUp fills just the first three.
  const QByteArray full = OvlFileBytes(*points_, MaxSamples + 5);
  EXPECT_TRUE(full.contains("\r\nPunkte=55001\r\n"));
  EXPECT_TRUE(full.contains("\r\nYKoord55000=0.00000000\r\n\r\n[Overlay]"));
}

TEST_F(OvlWriter, AFolderThatCannotBeMadeGivesTheReasonAndShowsNothing) {
  // A plain file named OVL blocks the creation of the folder, which forces the failure without
  // touching access rights.
  ASSERT_TRUE(WriteFile(work_.path() + QStringLiteral("/OVL"), "a file where the folder belongs"));
  const GpsWriteResult result = WriteOvl(2, QStringLiteral("t.gpx"), true);
  EXPECT_EQ(result.Status, GpsWriteStatus::Failed);
  const QString& error = result.Error;
  EXPECT_TRUE(error.startsWith(QStringLiteral("Datei ") + QDir::toNativeSeparators(OvlPath("t.ovl")) +
                               QStringLiteral(" kann nicht erstellt werden: ")))
      << error.toStdString();
  // The text must go on after the first colon and blank, so an empty system reason fails here.
  EXPECT_GT(error.size(), error.indexOf(QStringLiteral(": ")) + 2) << "the system's reason is missing";
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_EQ(FormatSettings::DecimalSeparator(), u',');
}

TEST_F(OvlWriter, NothingToWriteLeavesTheErrorEmpty) {
  // Index 1 means two points. That is no failure, so callers can tell it from Failed by the status
  // and find no error text.
  const GpsWriteResult result = WriteOvl(1, QStringLiteral("t.gpx"), true);
  EXPECT_EQ(result.Status, GpsWriteStatus::NothingDone);
  EXPECT_TRUE(result.Error.isEmpty());
}

TEST_F(OvlWriter, AFailedReplacementLeavesTheOldEntryAndNoTemporaryFile) {
  // A folder in the file's place cannot be replaced by the new file.
  ASSERT_TRUE(WriteFile(OvlPath("t.ovl/keep.txt"), "kept"));
  const GpsWriteResult result = WriteOvl(2, QStringLiteral("t.gpx"), true);
  EXPECT_EQ(result.Status, GpsWriteStatus::Failed);
  EXPECT_FALSE(result.Error.isEmpty());
  EXPECT_EQ(ReadAll(OvlPath("t.ovl/keep.txt")), "kept");
  // Hidden entries are listed too, so a leftover temporary file with a hidden name would also be
  // noticed.
  EXPECT_EQ(
      QDir(work_.path() + QStringLiteral("/OVL")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
      QStringList{QStringLiteral("t.ovl")});
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

// ---- The automatic conversion after a GPS import ----------------------------------------

TEST_F(OvlWriter, AutomaticConversionWritesSilentlyWhileSwitchedOn) {
  Options.WriteOvl = true;
  EXPECT_TRUE(AutoConvertToOvl(*points_, 2, QStringLiteral("/daten/Runde.gpx")));
  EXPECT_EQ(ReadAll(OvlPath("Runde.ovl")), kThreePoints);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(OvlWriter, AutomaticConversionThatFailsWarnsAndLetsTheImportGoOn) {
  Options.WriteOvl = true;
  ASSERT_TRUE(WriteFile(work_.path() + QStringLiteral("/OVL"), "a file where the folder belongs"));
  EXPECT_FALSE(AutoConvertToOvl(*points_, 2, QStringLiteral("Runde.gpx")));
  // Exactly one warning is expected here, in contrast to the direct writer call, which shows no
  // dialog for the same obstacle.
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Warning);
  EXPECT_TRUE(dialogs_.messages[0].text.contains(QDir::toNativeSeparators(OvlPath("Runde.ovl"))));
  EXPECT_EQ(FormatSettings::DecimalSeparator(), u',');
}

}  // namespace
