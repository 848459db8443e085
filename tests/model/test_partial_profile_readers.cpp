/*
 * Writes small profile files in the layouts of several format versions and checks the readers that
 * take only part of a profile, along with the day count that all profile readers share. A test
 * builds the lines with Profile, may alter single fields, stores them plain or deflated through
 * Write, and then calls a reader. Results are read from globals, namely Options, CompareRecording
 * and CompareLastSample, or from a list passed in. Fake dialogs and a fake main window record
 * messages, sounds and calls, so a test that looks at several failures clears them in between.
 */
#include "model/make_free.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/partial_profile_readers.h"
#include "model/profile_codec.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/second_tour_reader.h"
#include "platform/cp1252.h"
#include "platform/format_settings.h"
#include "support/clock_cases.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/profile_files.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Takes the lines directly instead of finished bytes. The leading :: is needed because this
// function hides the support function of the same name.
QByteArray Deflated(const QStringList& lines) { return ::Deflated(ProfileText(lines)); }

struct FixtureParts {
  int samples = 3;
  // A two-digit year by default, so an ordinary profile also passes through the century rule.
  QString date = QStringLiteral("01.02.99");
  QString picture;        // background picture of the picture line
  QStringList snapshots;  // per sample, versions 101 and up
  QStringList comments{QStringLiteral("Zeile A"), QStringLiteral("Zeile B")};
};

// A profile of any version, laid out as that version's rules read it. The
// clock starts at 23:59:00 so that sample 60 falls after midnight.
QStringList Profile(int stored, int rules, const FixtureParts& parts = {}) {
  QStringList lines{QStringLiteral("TrailvexDatas"),
                    QStringLiteral("%1\t1200\t300\t550\t800\t10\t200\t15").arg(stored)};
  for (int i = 0; i < parts.samples; ++i) {
    // 86340 is 23:59:00 in seconds. Sample 59 gives 86399, or 23:59:59, and sample 60 wraps to 0,
    // or 00:00:00.
    const int clock = (86340 + i) % 86400;
    // The values follow from the sample index so that tests can predict them: sample 51 has heart
    // rate 100 + 51 % 50 = 101, and sample 199 has the raw distance 10 * 200 = 2000.
    QString line = QStringLiteral("%1\t250\t%2\t%3\t1\t2").arg(100 + i % 50).arg(10 * (i + 1)).arg(300 + i);
    // Columns are added as the version rises: the temperature from 1, the clock from 2. With both
    // present, the clock is field 7 of a sample line, counted from 0.
    if (rules >= 1) line += QStringLiteral("\t11,5");
    if (rules >= 2)
      line += QStringLiteral("\t%1:%2:%3")
                  .arg(clock / 3600, 2, 10, QLatin1Char('0'))
                  .arg(clock / 60 % 60, 2, 10, QLatin1Char('0'))
                  .arg(clock % 60, 2, 10, QLatin1Char('0'));
    line += QStringLiteral("\tK%1").arg(i);
    const QString snapshot = i < parts.snapshots.size() ? parts.snapshots[i] : QString();
    if (rules == 101) line += QLatin1Char('\t') + snapshot;
    // Versions 102 and 103 already carry the column with 85, yet the comparison is expected to
    // leave Cadence alone for 103.
    if (rules == 102 || rules == 103) line += QLatin1Char('\t') + snapshot + QStringLiteral("\t85");
    if (rules >= 104) line += QLatin1Char('\t') + snapshot + QStringLiteral("\t85\t200,5\t48,1\t11,5");
    lines << line;
  }
  lines << ProfileInfoLines(rules, parts.date + QStringLiteral("\t10:30:00\t01:15:00\t3\t2\tVergleich"), parts.picture)
        << parts.comments;
  return lines;
}

// The readers work on process-wide state, so the fixture sets known values before each test and
// restores the options and CompareLastSample afterwards.
class PartialProfileReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The files write decimals with a comma, such as 11,5, so the separator must be set before a
    // reader converts them.
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    AllocateRecordingModel();
    EnsureCompareRecording();
    // Set up before the Options lines below, so that the guard holds the values from before the
    // test. CompareLastSample is not part of Options and is saved by hand.
    settings_.emplace();
    savedCompareLastSample_ = CompareLastSample;
    // Ends with a slash because file names are simply appended to the folder.
    Options.ProfileFolder = dir_.path() + QLatin1Char('/');
    // Values that a reader visibly changes or leaves: a comparison resets the crosshair to -1 and
    // replaces the date "alt" once it gets that far.
    Options.RecordingLoaded = true;
    Options.CrosshairX = Options.CrosshairY = 5;
    Options.CompareDate = QStringLiteral("alt");
  }
  void TearDown() override {
    settings_.reset();
    CompareLastSample = savedCompareLastSample_;
  }

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = Options.ProfileFolder + name;
    EXPECT_TRUE(WriteFile(path, bytes));
    return path;
  }

  // Texts alone, so that comparing with a list checks number, order and wording of the messages at
  // once.
  QStringList Messages() const {
    QStringList texts;
    for (const auto& shown : dialogs_.messages) texts << shown.text;
    return texts;
  }

  QTemporaryDir dir_;
  // Optional, so that the guard lives exactly from SetUp to TearDown and not as long as the test
  // object.
  std::optional<OptionsGuard> settings_;
  int savedCompareLastSample_ = 0;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
};

}  // namespace

// ---- LoadCompareProfile ----------------------------------------------------------

TEST_F(PartialProfileReadersTest, CompareCountsDependOnTheVersion) {
  FixtureParts parts;
  // Enough samples to pass midnight, which lies at sample 60.
  parts.samples = 200;
  EXPECT_TRUE(LoadCompareProfile(Write("v105.kvq", Deflated(Profile(105, 105, parts)))));
  // For version 105 this is the number of samples, 200. The same profile as version 4 gives 199,
  // the index of the last one.
  EXPECT_EQ(CompareLastSample, 200);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  const TKVQ2Type& c = *CompareRecording;
  EXPECT_EQ(c.HeartRate[51], 101);
  // The raw speed is 250 in all layouts, but its scale depends on the version: 2.5 for 105, 25.0
  // for 103 and 250.0 for 4.
  EXPECT_DOUBLE_EQ(c.Speed[0], 2.5);
  EXPECT_DOUBLE_EQ(c.Distance[199], 20.0);
  EXPECT_EQ(c.Altitude[7], 307);
  EXPECT_DOUBLE_EQ(c.Temperature[3], 11.5);
  EXPECT_EQ(c.Comment[9], QStringLiteral("K9"));
  EXPECT_EQ(c.Seconds[59], 59);
  EXPECT_EQ(c.Seconds[60], 60);  // 00:00:00 after 23:59:59
  EXPECT_EQ(c.Seconds[199], 199);
  EXPECT_EQ(c.Cadence[4], 85);
  EXPECT_DOUBLE_EQ(c.Power[4], 200.5);

  LoadCompareProfile(Write("v4.kvq", ProfileText(Profile(4, 4, parts))));
  EXPECT_EQ(CompareLastSample, 199);
  EXPECT_DOUBLE_EQ(CompareRecording->Speed[0], 250.0);

  // Cadence and power come from versions 104 and 105 only.
  CompareRecording->Cadence[0] = 0;
  parts.samples = 3;
  LoadCompareProfile(Write("v103.kvq", ProfileText(Profile(103, 103, parts))));
  EXPECT_EQ(CompareLastSample, 3);
  EXPECT_DOUBLE_EQ(CompareRecording->Speed[0], 25.0);
  // Still the 0 set before loading. The file does hold 85 for each sample, and a reader that took
  // it would show here.
  EXPECT_EQ(CompareRecording->Cadence[0], 0);
}

TEST_F(PartialProfileReadersTest, CompareClockTimesBecomeElapsedSecondsBySharedRule) {
  for (const ClockCase& c : ClockCases()) {
    SCOPED_TRACE(c.name);
    FixtureParts parts;
    parts.samples = int(c.times.size());
    QStringList lines = Profile(105, 105, parts);
    for (int i = 0; i < parts.samples; ++i) {
      // Field 7 holds the clock in the 105 layout; only it is replaced, the rest of the sample
      // line stays valid.
      QStringList fields = lines[2 + i].split(QLatin1Char('\t'));
      fields[7] = QLatin1String(c.times[i]);
      lines[2 + i] = fields.join(QLatin1Char('\t'));
    }
    LoadCompareProfile(Write("uhr.kvq", Deflated(lines)));
    // Fatal, as the loop compares entry by entry and would otherwise look at seconds left from the
    // previous case.
    ASSERT_EQ(CompareLastSample, parts.samples);
    for (int i = 0; i < parts.samples; ++i) EXPECT_EQ(CompareRecording->Seconds[i], c.elapsed[i]) << i;
  }
}

// The length alone cannot decide: "1.6.2005" has eight characters just like "01.02.99", yet it
// must stay as it is. "24.1200" has no second dot and is kept too.
TEST_F(PartialProfileReadersTest, CompareDateGetsACenturyOnlyInTheFormDdMmYy) {
  const struct {
    const char* stored;
    const char* read;
  } cases[] = {
      {"01.02.99", "01.02.1999"}, {"01.02.07", "01.02.2007"}, {"24.1200", "24.1200"}, {"1.6.2005", "1.6.2005"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    FixtureParts parts;
    parts.date = QLatin1String(c.stored);
    LoadCompareProfile(Write("datum.kvq", Deflated(Profile(105, 105, parts))));
    EXPECT_EQ(Options.CompareDate, QLatin1String(c.read));
  }
}

TEST_F(PartialProfileReadersTest, CompareFieldsAndFitnessText) {
  struct Case {
    int stored, rules;
    const char* date;
    const char* expectedDate;
    double fitnessSpeed;  // 0: "n.a."
  };
  const Case cases[] = {
      {105, 105, "01.02.99", "01.02.1999", 21.57},
      {103, 103, "01.02.07", "01.02.2007", 21.57},
      {50, 50, "01.02.2007", "01.02.2007", 23.45},  // the average speed stands in
      {2, 2, "31.12.94", "31.12.2094", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    FixtureParts parts;
    parts.date = QString::fromLatin1(c.date);
    // Set again for each case, because the previous load has already moved it to -1.
    Options.CrosshairX = 5;
    window_.calls.clear();
    LoadCompareProfile(Write("vergleich.kvq", Deflated(Profile(c.stored, c.rules, parts))));
    EXPECT_EQ(Options.CompareDate, QString::fromLatin1(c.expectedDate));
    EXPECT_EQ(Options.CompareDuration, QStringLiteral("01:15:00"));
    EXPECT_EQ(Options.CompareTourName, QStringLiteral("Vergleich"));
    // The start time 10:30:00 in seconds: 10 * 3600 + 30 * 60 = 37800.
    EXPECT_EQ(Options.CompareStartSeconds, 37800);
    EXPECT_DOUBLE_EQ(Options.CompareDistance, 12.34);
    QString expected = QStringLiteral("n.a.");
    // The expected text comes from the same formatter, so this checks which heart rate and speed
    // the reader hands over. With 140 and 21.57 the index is about 15.4 - 10, or 5,4.
    if (c.fitnessSpeed > 0) FormatFitnessIndex(140, expected, c.fitnessSpeed);
    EXPECT_EQ(Options.CompareFitnessText, expected);
    EXPECT_EQ(Options.CrosshairX, -1);
    EXPECT_EQ(Options.CrosshairY, -1);
    EXPECT_TRUE(window_.calls.contains(QStringLiteral("SetProfileRedrawn(1)")));
    EXPECT_TRUE(dialogs_.messages.isEmpty());
  }
}

TEST_F(PartialProfileReadersTest, CompareFailuresLeaveTheLoadedRecordingAlone) {
  // No built profile starts with 77, as sample 0 has heart rate 100. If the mark is still there,
  // nothing was written to the comparison.
  CompareRecording->HeartRate[0] = 77;
  CompareLastSample = 12;
  // A text without the profile's head line is refused as an unknown format, and it must not be
  // passed on to an import either.
  EXPECT_FALSE(LoadCompareProfile(Write("fremd.kvq", "[Params]\r\nVersion=106\r\n")));
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Error-Code 2101: Unbekanntes Datenformat!")});
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(dialogs_.messageButtons, QList<MessageButton>{MessageButton::Cancel});
  EXPECT_EQ(window_.systemSounds, QList<SystemSound>{SystemSound::Warning});
  EXPECT_EQ(CompareRecording->HeartRate[0], 77);
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_TRUE(window_.imports.isEmpty());

  dialogs_.messages.clear();
  EXPECT_FALSE(LoadCompareProfile(Options.ProfileFolder + "fehlt.kvq"));
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("\rDatei existiert nicht!")});
  EXPECT_TRUE(Options.RecordingLoaded);

  dialogs_.messages.clear();
  // The fake keeps adding sounds, so the earlier Warning has to go before the Error of the next
  // failure can be compared alone.
  window_.systemSounds.clear();
  // The layout is a valid 105 one; the stored version 220 alone makes the reader refuse the file.
  // The next test shows that 120 only brings a notice.
  EXPECT_FALSE(LoadCompareProfile(Write("alt.kvq", ProfileText(Profile(220, 105)))));
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("\rError-Code 2102: Fehlerhafte KVQ-Datei!")});
  EXPECT_EQ(window_.systemSounds, QList<SystemSound>{SystemSound::Error});
  EXPECT_EQ(CompareRecording->HeartRate[0], 77);
  EXPECT_TRUE(Options.RecordingLoaded);
}

TEST_F(PartialProfileReadersTest, CompareNewerVersionIsReadWithTheOldestRules) {
  // Stored as 120 but laid out without temperature, clock and later columns. Three samples then
  // give the last index 2, the speed stays unscaled, and the comment follows directly after the
  // six numbers.
  LoadCompareProfile(Write("neu.kvq", ProfileText(Profile(120, 0))));
  EXPECT_EQ(Messages(),
            QStringList{QStringLiteral("KVQ-Datei stammt von einer neueren Trailvex-Version - bei möglichen "
                                       "Einleseproblemen bitte Updaten!")});
  EXPECT_EQ(CompareLastSample, 2);
  EXPECT_DOUBLE_EQ(CompareRecording->Speed[0], 250.0);
  EXPECT_DOUBLE_EQ(CompareRecording->Temperature[0], 0.0);
  EXPECT_EQ(CompareRecording->Comment[1], QStringLiteral("K1"));
  EXPECT_EQ(Options.CompareFitnessText, QStringLiteral("n.a."));
}

TEST_F(PartialProfileReadersTest, CompareConversionErrorEndsTheReading) {
  FixtureParts ten;
  ten.samples = 10;
  QStringList lines = Profile(105, 105, ten);
  // Only the speed of sample 6 is spoiled; its distance 70 and altitude 306 do not match the
  // pattern.
  lines[2 + 6].replace(QStringLiteral("\t250\t"), QStringLiteral("\tx\t"));  // sample 6
  Options.CompareDate = QStringLiteral("vorher");
  LoadCompareProfile(Write("kaputt.kvq", ProfileText(lines)));
  // Samples 0 to 5 were complete, so six remain. The date stands after the samples and is never
  // reached, which is why it keeps "vorher" below.
  EXPECT_EQ(CompareLastSample, 6);
  EXPECT_EQ(Options.CompareDate, QStringLiteral("vorher"));
  EXPECT_EQ(Options.CrosshairX, -1);
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  // A bad date year is a conversion error too, after everything else was read.
  FixtureParts parts;
  parts.date = QStringLiteral("1.2.ab");
  LoadCompareProfile(Write("datum.kvq", ProfileText(Profile(105, 105, parts))));
  // All three samples count, because the date is read only after them. The text "1.2.ab" is kept
  // although its year cannot be converted.
  EXPECT_EQ(CompareLastSample, 3);
  EXPECT_EQ(Options.CompareDate, QStringLiteral("1.2.ab"));
}

TEST_F(PartialProfileReadersTest, CompareSampleCountIsBounded) {
  FixtureParts parts;
  parts.samples = 1;
  QStringList lines = Profile(105, 105, parts);
  // Copies the only sample until there are MaxProfileSamples + 1, one more than the arrays hold.
  for (int k = 0; k < MaxProfileSamples; ++k) lines.insert(2, lines.at(2));
  LoadCompareProfile(Write("lang.kvq", Deflated(lines)));
  EXPECT_EQ(CompareLastSample, MaxProfileSamples);
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("\rError-Code 2103: Fehlerhafte Datei! Profildaten konnten nicht "
                                                   "eingelesen werden.")});
  // Reading ended at the surplus sample, so the date line behind the samples was not evaluated.
  EXPECT_EQ(Options.CompareDate, QStringLiteral("alt"));
}

// ---- ReadProfileComments -------------------------------------------------------------

TEST_F(PartialProfileReadersTest, CommentsFollowTheLastSection) {
  FixtureParts parts;
  // A line "***" inside the comments is dropped, while an empty line is kept, so four lines come
  // back as three.
  parts.comments = {QStringLiteral("Erste"), QStringLiteral("***"), QString(), QStringLiteral("Ä")};
  const QStringList expected{QStringLiteral("Erste"), QString(), QStringLiteral("Ä")};
  struct Case {
    int version;
    bool deflated;
  };
  // Both storage forms go through the same call without being announced, so the reader has to
  // recognise deflated data itself.
  for (const Case c : {Case{4, false}, Case{4, true}, Case{105, false}, Case{105, true}}) {
    SCOPED_TRACE(c.version);
    const QStringList lines = Profile(c.version, c.version, parts);
    Write("kommentar.kvq", c.deflated ? Deflated(lines) : ProfileText(lines));
    // The old entry must be gone afterwards: this reader replaces the list, whereas
    // ListProfilePictures appends to it.
    QStringList list{QStringLiteral("alt")};
    // Only the bare name is passed; it is looked up in Options.ProfileFolder.
    EXPECT_EQ(ReadProfileComments(QStringLiteral("kommentar.kvq"), list), 1);
    EXPECT_EQ(list, expected);
  }

  QStringList untouched{QStringLiteral("bleibt")};
  EXPECT_EQ(ReadProfileComments(QStringLiteral("fehlt.kvq"), untouched), 0);
  EXPECT_EQ(untouched, QStringList{QStringLiteral("bleibt")});
}

// ---- ListProfilePictures ---------------------------------------------------------------

TEST_F(PartialProfileReadersTest, PicturesFromVersion101On) {
  FixtureParts parts;
  parts.picture = QStringLiteral("hintergrund.jpg");
  parts.snapshots = {QStringLiteral("a.jpg"), QString(), QStringLiteral("a.jpg")};

  QStringList list;
  // The picture columns start with version 101, so even a profile built with picture names gives
  // none at 100.
  EXPECT_FALSE(ListProfilePictures(Write("v100.kvq", ProfileText(Profile(100, 100, parts))), list));
  EXPECT_TRUE(list.isEmpty());

  list = QStringList{QStringLiteral("vorher")};
  EXPECT_TRUE(ListProfilePictures(Write("v101.kvq", ProfileText(Profile(101, 101, parts))), list));
  // Pictures are appended in sample order with the background last. Repeated names stay and empty
  // ones are left out.
  EXPECT_EQ(list, (QStringList{"vorher", "a.jpg", "a.jpg", "hintergrund.jpg"}));

  list.clear();
  EXPECT_TRUE(ListProfilePictures(Write("v105.kvq", Deflated(Profile(105, 105, parts))), list));
  EXPECT_EQ(list, (QStringList{"a.jpg", "a.jpg", "hintergrund.jpg"}));

  list.clear();
  // A readable profile without pictures also answers false, just like a file that does not exist.
  EXPECT_FALSE(ListProfilePictures(Write("leer.kvq", Deflated(Profile(105, 105))), list));
  EXPECT_TRUE(list.isEmpty());
  EXPECT_FALSE(ListProfilePictures(Options.ProfileFolder + "fehlt.kvq", list));

  // More sample lines than a recording holds end the reading.
  QStringList lines = Profile(105, 105, parts);
  for (int k = 0; k < MaxProfileSamples; ++k) lines.insert(3, lines.at(3));
  list.clear();
  EXPECT_TRUE(ListProfilePictures(Write("lang.kvq", Deflated(lines)), list));
  EXPECT_EQ(list, QStringList{"a.jpg"});
}

// ---- Days beyond the clock ---------------------------------------------------------

// A profile keeps its samples' times of day and its duration. A tour whose
// second day began later in the day than the first ended lasts a day more
// than its clock tells: every reader of a profile gives its samples that day
// at the night, and one whose duration lies no whole day beyond the clock
// (typed by hand) keeps the clock's count.
TEST_F(PartialProfileReadersTest, EveryProfileReaderTakesTheDaysTheDurationTells) {
  // 11:30, 12:00, a night, 13:00 and 13:30.
  const char* const times[] = {"11:30:00", "12:00:00", "13:00:00", "13:30:00"};
  // Writes a profile with the four clock times above and the given duration; the other fields stay
  // as Profile makes them.
  const auto profile = [&](const char* duration) {
    FixtureParts parts;
    parts.samples = 4;
    QStringList lines = Profile(105, 105, parts);
    for (int i = 0; i < parts.samples; ++i) {
      QStringList fields = lines[2 + i].split(QLatin1Char('\t'));
      fields[7] = QLatin1String(times[i]);
      lines[2 + i] = fields.join(QLatin1Char('\t'));
    }
    // The duration occurs only in the line after the samples, and the tabs on both sides keep the
    // replacement to that whole field.
    for (QString& line : lines) line.replace(QStringLiteral("\t01:15:00\t"), QStringLiteral("\t%1\t").arg(duration));
    return Write("tage.kvq", Deflated(lines));
  };
  // Each reader is wrapped to take a file and return its elapsed seconds. The pointers lead into
  // the global recordings, so they stay valid after the lambda has returned.
  const struct {
    const char* name;
    std::function<const int32_t*(const QString&)> read;
  } readers[] = {
      {"the loaded profile",
       [](const QString& file) {
         QByteArray text;
         EXPECT_TRUE(TMyReadList::LoadText(file, true, text));
         ProfileLines lines(std::move(text));
         EXPECT_EQ(ReadProfile(lines).status, ProfileReadStatus::Ok);
         return Recording->Seconds.data();
       }},
      {"the comparison",
       [](const QString& file) {
         EXPECT_TRUE(LoadCompareProfile(file));
         return CompareRecording->Seconds.data();
       }},
      {"the second tour of a concatenation",
       [](const QString& file) {
         EXPECT_EQ(ReadSecondTour(file, MaxProfileSamples).status, SecondTour::Status::Ok);
         return CompareRecording->Seconds.data();
       }},
  };
  // The clock runs from 11:30 to 13:30, two hours. A duration of 26 hours is one whole day more,
  // so the samples after the night gain 86400 seconds: 13:00 becomes 86400 + 5400. With 27 hours
  // the excess is 25 hours, no whole day, and the clock's count stays.
  const struct {
    const char* duration;
    std::vector<int32_t> seconds;
  } durations[] = {
      {"26:00:00", {0, 1800, 86400 + 5400, 86400 + 7200}},
      {"02:00:00", {0, 1800, 5400, 7200}},
      {"27:00:00", {0, 1800, 5400, 7200}},
  };
  for (const auto& reader : readers) {
    for (const auto& d : durations) {
      SCOPED_TRACE(std::string(reader.name) + ", " + d.duration);
      // The file is written anew for each combination under the same name, so each reader starts
      // from the duration being tested.
      const int32_t* seconds = reader.read(profile(d.duration));
      EXPECT_EQ(std::vector<int32_t>(seconds, seconds + 4), d.seconds);
    }
  }
}
