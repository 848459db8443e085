/*
 * Builds clipboard tables as text lines, passes them to the two analyser readers and compares what
 * these leave in ImportBuffer, RecordingInfo, Options and the fake dialogs. The full layout
 * separates its columns by two blanks and takes the start time from its title; the tiny one uses
 * tabs and starts at the current time, which the fixture therefore fixes. The readers write to
 * global state, so SetUp resets the options before each test, and answers for the dialogs must be
 * queued before the call that asks for them. In both layouts sample 0 is the start and the first
 * row becomes sample 1.
 */
#include "formats/analyser_clipboard_reader.h"
#include "formats/gps_multitrack.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "reader_test_views.h"
#include "support/empty_import_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <map>

namespace {

// ---- the full layout -------------------------------------------------------------

const QString kTitle = QStringLiteral("Bergfahrt  12/05/2024  18:30");
// The reader tells the two unit lines apart by the distance unit, and that choice decides how
// gradients become metres.
const QString kUnitsKm = QStringLiteral("  (h:m:s)  (km)  (km/h)  (W)  (rpm)  (bpm)  (%)");
const QString kUnitsOther = QStringLiteral("  (h:m:s)  (mi)  (mph)  (W)  (rpm)  (bpm)  (%)");

// One row as the analyser lays it out: columns apart by two blanks, decimal
// commas.
QString Row(int number, const char* elapsed, const char* km, const char* speed, const char* power,
            const char* heartRate, const char* gradient, const char* lap = "") {
  // The number fills %1, and the six texts then fill %2 to %7 in a single pass. The cadence is
  // fixed at 90, which the tests rely on.
  QString row = QStringLiteral("%1  %2  %3  %4  %5  90  %6  %7")
                    .arg(number)
                    .arg(QLatin1String(elapsed), QLatin1String(km), QLatin1String(speed), QLatin1String(power),
                         QLatin1String(heartRate), QLatin1String(gradient));
  // Added only when given, so that a row without a lap ends at its gradient and has no empty last
  // column.
  if (*lap) row += QStringLiteral("  ") + QLatin1String(lap);
  return row;
}

// Five header lines come before the rows: title, athlete, an empty line, units and column names.
// With no rows, the result is a header alone.
QStringList Taxc(const QString& units, const QStringList& rows) {
  return QStringList{kTitle, QStringLiteral("Athlet"), QString(), units,
                     QStringLiteral("Nr  Zeit  Strecke  Tempo  Leistung  Kadenz  Puls  Steigung")} +
         rows;
}

class AnalyserClipboardTest : public EmptyImportTest {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so nothing is written below a
    // folder that could not be made.
    ASSERT_TRUE(temp_.isValid());
    EmptyImportTest::SetUp();
    Options = TOptions{};
    Options.MaxHeartRate = 190;
    // The closing slash belongs to the value: the tests append names such as "Exporte/kaputt.txt"
    // directly.
    Options.WorkFolder = temp_.path() + QLatin1Char('/');
    SetNowForTests(QDateTime(QDate(2024, 5, 7), QTime(9, 30)));
  }
  void TearDown() override {
    // The fixed time is global, so it is replaced by an invalid one here; otherwise 09:30 would
    // carry over into later tests.
    SetNowForTests(QDateTime());
    EmptyImportTest::TearDown();
  }
  QList<int> Altitudes() const {
    QList<int> values;
    // The bound is inclusive because ImportLastSample is an index: three rows give index 3 and
    // four values, the start among them.
    for (int i = 0; i <= ImportLastSample; ++i) values << ImportBuffer->Altitude[i];
    return values;
  }
  QStringList Comments() const { return ImportComments(); }

  QTemporaryDir temp_;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
};

TEST_F(AnalyserClipboardTest, TheTitleAndTheRowsOfTheFullLayout) {
  const QStringList rows{
      Row(1, "0:00:10", "0,10", "36,0", "200", "140", "2,0"),
      Row(2, "0:00:30", "0,30", "36,0", "210", "150", "3,0"),
      Row(3, "0:00:50", "0,50", "1,0", "180", "199", "-1,0"),
  };
  ASSERT_TRUE(ReadAnalyserClipboard(Taxc(kUnitsKm, rows), 100));
  const THRMType& b = *ImportBuffer;
  EXPECT_EQ(ImportLastSample, 3);
  EXPECT_EQ(b.TimeText[0], QStringLiteral("18:30:00"));
  EXPECT_EQ(b.TimeText[1], QStringLiteral("18:30:10"));
  EXPECT_EQ(b.TimeText[3], QStringLiteral("18:30:50"));
  EXPECT_DOUBLE_EQ(b.Distance[2], 0.3);
  EXPECT_DOUBLE_EQ(b.Speed[1], 36.0);
  EXPECT_DOUBLE_EQ(b.Power[2], 210);
  EXPECT_DOUBLE_EQ(Recording->Power[2], 210);
  EXPECT_EQ(b.Cadence[1], 90);
  EXPECT_EQ(b.HeartRate[3], 190);  // lowered to the maximum
  EXPECT_EQ(b.Temperature[1], NoTemperature);
  // "(km)": the gradient per 100 m, metres above the start.
  EXPECT_EQ(Altitudes(), (QList<int>{100, 102, 108, 106}));

  const THRMGenType& info = *RecordingInfo;
  EXPECT_EQ(info.TourName, kTitle);
  // The title's 12/05 is read day first, and the date comes from there, not from the fixed clock.
  EXPECT_EQ(info.Date, QStringLiteral("12.05.2024"));
  EXPECT_EQ(info.StartTime, QStringLiteral("18:30:00"));
  EXPECT_EQ(info.Interval, 20);
  EXPECT_EQ(info.Duration, QStringLiteral("0:00:50"));
  EXPECT_DOUBLE_EQ(info.Distance, 0.5);
  // Moving from the start to the second row: 30 s.
  EXPECT_EQ(info.MovingTime, QStringLiteral("00:00:30"));
  // Averages over the seconds: a ride under a minute has them too.
  EXPECT_NEAR(info.AvgSpeed, 36.0, 1e-9);
  // The whole 0.5 km over the 30 s of moving time gives 60 km/h, while over the full 50 s it gives
  // the 36 km/h above.
  EXPECT_NEAR(info.AvgMovingSpeed, 60.0, 1e-9);
  EXPECT_DOUBLE_EQ(info.MaxSpeed, 36.0);
  EXPECT_EQ(info.PeakHeartRate, 190);
  EXPECT_EQ(info.AvgHeartRate, (140 + 150 + 190) / 3);
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("Taxc Analyser Clipboard Import")});
  EXPECT_EQ(Options.DataMode, 13);
  EXPECT_EQ(Options.DataSourceType, 13);
  EXPECT_EQ(Options.PowerOrigin, 1);
  // A read without a failing row must not offer to save the clipboard.
  EXPECT_TRUE(dialogs_.questions.isEmpty());
}

TEST_F(AnalyserClipboardTest, TheUnitLineChoosesTheGradientDivisor) {
  struct Case {
    const char* Name;
    QString Units;
    const char* Gradient;
    int First;   // after 0.1 km from 50 m
    int Second;  // after 0.2 km
  };
  // With "(km)" each row is rounded before it is added: 2.5 m become 3, so two rows give 56 and
  // not the 55 of their sum. With the other units the decimetres are summed first: 25 dm show as 2
  // m, 50 dm as 5 m.
  const Case cases[] = {
      // per 100 m: 2.5 m rounds away from zero
      {"km, up", kUnitsKm, "2,5", 53, 56},
      {"km, down", kUnitsKm, "-2,5", 47, 44},
      // summed in decimetres, then truncated towards zero
      {"other, up", kUnitsOther, "2,5", 52, 55},
      {"other, down", kUnitsOther, "-2,5", 48, 45},
      // no decimal point: the altitude stays at the start
      {"no point", kUnitsOther, "3", 50, 50},
      {"no point, km", kUnitsKm, "3", 50, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QStringList rows{Row(1, "0:00:10", "0,10", "30,0", "200", "140", c.Gradient),
                           Row(2, "0:00:20", "0,20", "30,0", "200", "140", c.Gradient)};
    ASSERT_TRUE(ReadAnalyserClipboard(Taxc(c.Units, rows), 50));
    EXPECT_EQ(Altitudes(), (QList<int>{50, c.First, c.Second}));
  }
}

TEST_F(AnalyserClipboardTest, TheCoolDownFreezesTheAltitudeAndIsLabelled) {
  const QStringList rows{
      Row(1, "0:00:10", "0,10", "30,0", "200", "140", "2,0"),
      Row(2, "0:00:20", "0,20", "30,0", "200", "140", "2,0", "0:00:20"),
      Row(3, "0:00:30", "0,30", "30,0", "100", "130", "-CD"),
      Row(4, "0:00:40", "0,40", "30,0", "100", "120", "-CD"),
      Row(5, "0:00:50", "0,50", "30,0", "100", "110", "1,0"),
  };
  // The "-CD" stands in the gradient column. Row 5 has a normal gradient again, yet the altitude
  // stays at 104, so the freeze lasts to the end of the table.
  ASSERT_TRUE(ReadAnalyserClipboard(Taxc(kUnitsOther, rows), 100));
  // 0.1 km at 2 % is 20 dm; from the cool-down on nothing changes.
  EXPECT_EQ(Altitudes(), (QList<int>{100, 102, 104, 104, 104, 104}));
  // The cool-down is labelled once, at its first row, with the clock time 18:30:00 + 30 s; the
  // second "-CD" row gets no comment.
  EXPECT_EQ(Comments(), (QStringList{QString(), QString(), QStringLiteral("Runde 2.0 (0:00:20)"),
                                     QStringLiteral("CoolDown (18:30:30)"), QString(), QString()}));
}

TEST_F(AnalyserClipboardTest, ARowThatDoesNotConvertEndsTheReadingWithTheOfferToSave) {
  // The third row's power is "2O0", with a letter O, so its conversion fails. The valid fourth row
  // shows that reading stops there instead of skipping one row.
  const QStringList lines = Taxc(
      kUnitsKm,
      {Row(1, "0:00:10", "0,10", "30,0", "200", "140", "2,0"), Row(2, "0:00:20", "0,20", "30,0", "210", "140", "2,0"),
       Row(3, "0:00:30", "0,30", "30,0", "2O0", "140", "2,0"), Row(4, "0:00:40", "0,40", "30,0", "200", "140", "2,0")});
  const QString target = Options.WorkFolder + QStringLiteral("Exporte/kaputt.txt");
  // The fake hands out queued replies: Yes to the question whether to save, then the file name for
  // the save dialog that follows.
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  dialogs_.files.enqueue(target);
  ASSERT_TRUE(QDir().mkpath(Options.WorkFolder + QStringLiteral("Exporte")));

  // The result is still true, because the two rows before the failure were loaded.
  ASSERT_TRUE(ReadAnalyserClipboard(lines, 0));
  EXPECT_EQ(ImportLastSample, 2);
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("0:00:20"));
  // The failing row adds nothing: the distance is the last sample's, and
  // the altitude stops where it stood.
  EXPECT_DOUBLE_EQ(RecordingInfo->Distance, 0.2);
  EXPECT_DOUBLE_EQ(ImportBuffer->Distance[2], 0.2);
  EXPECT_EQ(Altitudes(), (QList<int>{0, 2, 4}));
  ASSERT_EQ(dialogs_.questions.size(), 2);
  EXPECT_EQ(dialogs_.questions[0].kind, DialogKind::Error);
  EXPECT_EQ(dialogs_.questions[0].text,
            QStringLiteral("Die Klemmbrettdaten konnten nicht fehlerfrei importiert werden.\r\n\r\n"
                           "Sollen Sie die Klemmbrettdaten gesichert werden?"));
  EXPECT_EQ(dialogs_.questions[1].title, QStringLiteral("Klemmbrettdaten speichern..."));
  // The saved file must hold the complete clipboard, including the row that failed and the one
  // after it.
  EXPECT_EQ(TextToList(ReadAll(target)), lines);
}

TEST_F(AnalyserClipboardTest, OfferToSaveProposesADatedFileInTheExportFolder) {
  class RecordingDialogs : public FakeDialogService {
   public:
    QString chooseSaveFile(const QString& title, const QString& folder, const QString& filter) override {
      proposal = folder;
      // Checked at the moment the dialog is asked for, since a check after the call could not tell
      // whether the folder was made in time. The argument is a folder plus a proposed file name,
      // hence absolutePath.
      folderThere = QFileInfo(QFileInfo(folder).absolutePath()).isDir();
      this->filter = filter;
      // Passing the call on keeps the fake's queue in use; with no file queued, it acts as a
      // cancelled dialog.
      return FakeDialogService::chooseSaveFile(title, folder, filter);
    }
    QString proposal;
    bool folderThere = false;
    QString filter;
  } dialogs;
  dialogs.answers.enqueue(DialogAnswer::Yes);
  EXPECT_FALSE(OfferSaveClipboard({QStringLiteral("a")}));  // the dialog was cancelled
  EXPECT_EQ(dialogs.proposal, Options.WorkFolder + QStringLiteral("Exporte/Klemmbrett_2024050007"));
  // A fresh installation has no export folder: it is made before the
  // dialog opens, which would start elsewhere without it.
  EXPECT_TRUE(dialogs.folderThere);
  EXPECT_EQ(dialogs.filter, QStringLiteral("Txt-Dateien (*.txt)|*.txt|Alle (*.*)|*.*"));

  dialogs.answers.enqueue(DialogAnswer::No);
  // A file name is ready although the answer is No, so the missing file shows that the refusal
  // itself stops the saving.
  dialogs.files.enqueue(Options.WorkFolder + QStringLiteral("nie.txt"));
  EXPECT_FALSE(OfferSaveClipboard({QStringLiteral("a")}));
  EXPECT_FALSE(QFileInfo::exists(Options.WorkFolder + QStringLiteral("nie.txt")));
}

TEST_F(AnalyserClipboardTest, TooFewRowsLoadNothing) {
  // Three ways to have no usable row: a header without rows, a title alone, and a single row whose
  // time does not convert.
  for (const QStringList& lines :
       {Taxc(kUnitsKm, {}), QStringList{kTitle}, Taxc(kUnitsKm, {Row(1, "x", "0,10", "30,0", "200", "140", "2,0")})}) {
    dialogs_.answers.clear();
    EXPECT_FALSE(ReadAnalyserClipboard(lines, 0));
    // The data mode is set even when nothing was loaded.
    EXPECT_EQ(Options.DataMode, 13);
  }
}

TEST_F(AnalyserClipboardTest, ATitleWithoutAStartTimeIsAConversionError) {
  QStringList lines = Taxc(kUnitsKm, {Row(1, "0:00:10", "0,10", "30,0", "200", "140", "2,0")});
  lines[0] = QStringLiteral("Bergfahrt  12/05/2024  abends");
  // Unlike a bad row, which ends the reading and keeps what came before, a title without a
  // readable time throws out of the reader.
  EXPECT_THROW(ReadAnalyserClipboard(lines, 0), GpsConversionError);
}

TEST_F(AnalyserClipboardTest, TheSampleLimitKeepsTheRowsBeforeIt) {
  // The distance is padded to six digits so that it keeps growing: row 9 is 0,000009 and row 12 is
  // 0,000012, whereas unpadded 0,12 would be less than 0,9.
  QStringList rows;
  for (int i = 1; i <= MaxSamples + 5; ++i)
    rows << QStringLiteral("%1  %2  0,%3  20,0  100  80  120  0,0")
                .arg(i)
                .arg(FormatHms(i))
                .arg(i, 6, 10, QLatin1Char('0'));
  ASSERT_TRUE(ReadAnalyserClipboard(Taxc(kUnitsKm, rows), 0));
  // The start is index 0, so rows 1 to MaxSamples - 2 are kept and the remaining seven are dropped
  // with one warning.
  EXPECT_EQ(ImportLastSample, MaxSamples - 2);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            QStringLiteral("\rImportdatensatz übersteigt das Limit von 55000 Datenpunkten!"));
}

// ---- the tiny layout ---------------------------------------------------------------

// A header and rows of a tiny layout with shift V: the columns the reader
// takes, the others "0".
struct TinyLayout {
  const char* Name;
  // Shift of the speed column and those after it, counted from index 6: with -2, speed stands at 4
  // and the gradient at 8.
  int V;
  QStringList Header;
};

QString TinyRow(int v, const QString& time, const char* km, const char* speed, const char* power, const char* heartRate,
                const char* gradient) {
  // The distance does not follow the shift: it stands at index 9 in the two layouts with
  // coordinates and at 3 in the others.
  const int distance = v == 4 || v == 6 ? 9 : 3;
  std::map<int, QString> at{
      {0, QStringLiteral("1")},          {1, time},
      {distance, QLatin1String(km)},     {v + 6, QLatin1String(speed)},
      {v + 7, QLatin1String(power)},     {v + 8, QStringLiteral("85")},
      {v + 9, QLatin1String(heartRate)}, {v + 10, QLatin1String(gradient) + QStringLiteral(" %")}};
  QStringList fields;
  for (int i = 0; i <= v + 10; ++i) fields << (at.count(i) ? at[i] : QStringLiteral("0"));
  // The last field is followed by a tab as well, so splitting the row gives an empty field at its
  // end.
  return fields.join(QLatin1Char('\t')) + QLatin1Char('\t');
}

TEST_F(AnalyserClipboardTest, TheTinyHeaderSaysWhereTheColumnsStand) {
  const QString base = QStringLiteral("Satz \tZeit \t");
  const TinyLayout layouts[] = {
      {"with altitude", 0, {base + QStringLiteral("Watt\tStrecke\tX\tHM\tGeschw\tLeistung\tKadenz\tPuls\tSteigung")}},
      {"without altitude", -2, {base + QStringLiteral("Watt\tStrecke\tGeschw\tLeistung\tKadenz\tPuls\tSteigung")}},
      {"coordinates with altitude", 6, {base + QStringLiteral("X-Koord\tY-Koord\ta\tb\tc\td\te\tStrecke\tHM\tGeschw")}},
      {"coordinates without altitude", 4, {base + QStringLiteral("X-Koord\tY-Koord\ta\tb\tc\td\te\tStrecke\tGeschw")}},
  };
  for (const TinyLayout& l : layouts) {
    SCOPED_TRACE(l.Name);
    const QStringList lines =
        l.Header + QStringList{
                       TinyRow(l.V, QStringLiteral("0:00:01.0"), "0,100", "36,0", "200", "140", "2,0"),
                       TinyRow(l.V, QStringLiteral("0:00:02.0"), "0,200", "30,0", "210", "150", "-1,0"),
                   };
    ASSERT_TRUE(ReadAnalyserClipboardTiny(lines, 100));
    const THRMType& b = *ImportBuffer;
    EXPECT_EQ(ImportLastSample, 2);
    EXPECT_EQ(b.TimeText[0], QStringLiteral("09:30:00"));
    EXPECT_EQ(b.TimeText[2], QStringLiteral("09:30:02"));
    EXPECT_DOUBLE_EQ(b.Distance[2], 0.2);
    EXPECT_DOUBLE_EQ(b.Speed[1], 36.0);
    EXPECT_DOUBLE_EQ(b.Power[2], 210);
    EXPECT_EQ(b.Cadence[2], 85);
    EXPECT_EQ(b.HeartRate[2], 150);
    // 0.1 km at 2 % is 20 dm, then 10 dm down.
    EXPECT_EQ(Altitudes(), (QList<int>{100, 102, 101}));
    // Tiny tables have no title, so the name is put together from "TA" and the fixed clock's date
    // and time.
    EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("TA, 07.05.2024, 09:30:00"));
    EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("0:00:02"));
    EXPECT_EQ(RecordingInfo->Interval, 1);
    EXPECT_EQ(CommentLines.last(), QStringLiteral("Tiny Analyser Clipboard Import"));
    EXPECT_EQ(Options.DataMode, 13);
  }
}

TEST_F(AnalyserClipboardTest, TinyRowsOfAFractionOfASecondAreThinnedToOneASecond) {
  QStringList lines{QStringLiteral("Satz \tZeit \tWatt\tStrecke\tGeschw\tLeistung\tKadenz\tPuls\tSteigung")};
  // Eleven rows 0.2 s apart: i / 5 is the second and i % 5 * 2 the tenth, so i = 5 gives 1.0 and i
  // = 7 gives 1.4.
  for (int i = 0; i <= 10; ++i)
    lines << TinyRow(-2, QStringLiteral("0:00:0%1.%2").arg(i / 5).arg(i % 5 * 2), "0,010", "20,0", "100", "120", "0,0");
  ASSERT_TRUE(ReadAnalyserClipboardTiny(lines, 0));
  // Rows 1, 6 and 11 (0.0, 1.0 and 2.0 s) besides the start.
  EXPECT_EQ(ImportLastSample, 3);
  EXPECT_EQ(ImportBuffer->TimeText[2], QStringLiteral("09:30:01"));
  EXPECT_EQ(ImportBuffer->TimeText[3], QStringLiteral("09:30:02"));
}

TEST_F(AnalyserClipboardTest, ATinyRowThatDoesNotConvertEndsTheReading) {
  const QString header = QStringLiteral("Satz \tZeit \tWatt\tStrecke\tGeschw\tLeistung\tKadenz\tPuls\tSteigung");
  const QStringList lines{header, TinyRow(-2, QStringLiteral("0:00:01.0"), "0,010", "20,0", "100", "120", "0,0"),
                          TinyRow(-2, QStringLiteral("0:00:02.0"), "0,020", "20,0", "100", "120", "0,0"),
                          TinyRow(-2, QStringLiteral("0:00:03.0"), "0,030", "20,0", "viel", "120", "0,0"),
                          TinyRow(-2, QStringLiteral("0:00:04.0"), "0,040", "20,0", "100", "120", "0,0")};
  dialogs_.answers.enqueue(DialogAnswer::No);
  ASSERT_TRUE(ReadAnalyserClipboardTiny(lines, 0));
  EXPECT_EQ(ImportLastSample, 2);
  EXPECT_DOUBLE_EQ(RecordingInfo->Distance, 0.02);
  // With the answer No there is one question and no save dialog after it; the two rows before
  // "viel" stay loaded.
  EXPECT_EQ(dialogs_.questions.size(), 1);
}

}  // namespace
