/*
 * Drives the profile save, save-as, load and convert functions on real files in a temporary
 * folder, with a fake dialog service and a fake main window standing in for the user interface.
 * Most tests write a file built by VersionFixture or Profile105, or fill the global recording with
 * FillRecording, then call the function and compare globals, file bytes, shown messages and
 * recorded window calls. The recording, its info block, the options, the coordinate list and the
 * marker count are globals that a load overwrites, so expected values are copied before it. Dialog
 * answers and file choices are queues that must be filled before the call that asks for them.
 */
#include "model/hrm_reader.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_codec.h"
#include "model/profile_file.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "platform/cp1252.h"
#include "platform/format_settings.h"
#include "platform/system_error_text.h"
#include "support/clock_cases.h"
#include "support/corpus.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/profile_files.h"
#include "support/test_files.h"
#include "support/write_budget.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <vector>
#include "support/test_paths.h"

namespace {

// The texts are compared exactly, including the leading carriage return, so a change of wording or
// of that character in the program has to be repeated here. kNotSaved is the exception: it is
// checked as a prefix, because the path and the system's reason follow it.
const QString kMissing = QStringLiteral("\rDatei existiert nicht!");
const QString kWrongFormat =
    QStringLiteral("Error-Code 2101: Unbekanntes Datenformat!\rVersuche Daten zu Importieren...");
const QString kRefused = QStringLiteral("\rError-Code 2102: Fehlerhafte KVQ-Datei!");
const QString kUnreadable =
    QStringLiteral("\rError-Code 2103: Fehlerhafte Datei! Profildaten konnten nicht eingelesen werden.");
const QString kNewer = QStringLiteral(
    "KVQ-Datei stammt von einer neueren Trailvex-Version - bei möglichen Einleseproblemen bitte "
    "Updaten!");
const QString kNotSaved = QStringLiteral("Profildatei konnte nicht gespeichert werden!");

// A small file of any version, laid out as that version's rules read it.
QStringList VersionFixture(int stored, int rules) {
  QStringList lines{QStringLiteral("TrailvexDatas"),
                    QStringLiteral("%1\t1200\t300\t550\t800\t10\t200\t15").arg(stored)};
  // The times cross midnight on purpose: from 23:59:58 to 00:00:02 is 4 seconds, which is the
  // value the version test expects for sample 2.
  const char* times[] = {"23:59:58", "23:59:59", "00:00:02"};
  for (int i = 0; i < 3; ++i) {
    // Columns are heart rate, raw speed, distance in hundredths, altitude, surface and symbol.
    // Sample 1 gets 200 and must load as 2.0. The raw speed 253 loads as 253, 25.3 or 2.53
    // depending on the version.
    QString line = QStringLiteral("120\t253\t%1\t456\t2\t7").arg(100 * (i + 1));
    if (rules >= 1) line += QStringLiteral("\t12,5");
    if (rules >= 2) line += QLatin1Char('\t') + QLatin1String(times[i]);
    line += QStringLiteral("\tKommentar");
    // Cadence exists in version 10, is absent in 11 to 101 and returns at 102, this time behind
    // the picture name. That is why 10 and 101 are tested for equality while the other columns use
    // a lower bound.
    if (rules == 10) line += QStringLiteral("\t85");
    if (rules == 101) line += QStringLiteral("\tbild.jpg");
    if (rules == 102 || rules == 103) line += QStringLiteral("\tbild.jpg\t85");
    if (rules >= 104) line += QStringLiteral("\tbild.jpg\t85\t210,5\t48,1\t11,5");
    lines << line;
  }
  // The info lines follow the same rules number as the samples. The last line, "Zeile A", is free
  // comment text and must come back as the single entry of CommentLines.
  lines << ProfileInfoLines(rules, QStringLiteral("24.12.98\t10:00:00\t00:10:00\t3\t2\tRunde"))
        << QStringLiteral("Zeile A");
  return lines;
}

// Gives each test an empty recording, a private profile folder and known options. The tests work
// on process-wide globals, so an option that a test depends on has to be set here or in the test
// itself, or its result would depend on what ran before.
class ProfileFileTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, since the lines below replace option values on top of the
    // state it leaves.
    EmptyRecordingTest::SetUp();
    // The trailing slash is part of the value: Path() and the folder options join names by plain
    // concatenation.
    folder_ = dir_.path() + QLatin1Char('/');
    Options.ProfileFolder = folder_;
    Options.PictureFolder.clear();
    Options.MapPictureFolder.clear();
    Options.KmzFolder.clear();
    Options.BaseFolder = folder_;
    Options.PowerFormula = 0;  // keep the power channel as read
    // Recounting would replace the zone times read from the file, and the automatic size would
    // replace the stored chart size. Both are off so that a loaded value can be compared with the
    // file; tests that need them turn them on.
    Options.RecountZones = false;
    Options.AutoProfileSize = false;
    Options.BackgroundActive = false;
    Options.Modified = false;
    ProfileSaveMode = 1;
    ProfileSaveAborted = false;
    // Drops whatever the set-up caused, so that checks for the presence or absence of a window
    // call see the test's own actions.
    window_.calls.clear();
  }
  QString Path(const QString& name) const { return folder_ + name; }

  // Returns just the texts of the shown messages, in order, so that a test can compare the whole
  // list at once. Questions are recorded separately and do not appear here.
  QStringList Messages() const {
    QStringList texts;
    for (const auto& shown : dialogs_.messages) texts << shown.text;
    return texts;
  }

  // A recording with every channel, a midnight pass and a GPS dropout at
  // sample 2.
  void FillRecording() {
    TKVQType& r = *Recording;
    THRMGenType& info = *RecordingInfo;
    // LastSample is the index of the last sample and not a count, so 4 means five samples and the
    // loops run up to and including it.
    LastSample = 4;
    // Counted from the first sample these are 0, 1, 2, 4 and 6 seconds: 23:59:57 is second 86397
    // of the day, and 00:00:01 on the next day is 86401, so the difference is 4.
    const char* times[] = {"23:59:57", "23:59:58", "23:59:59", "00:00:01", "00:00:03"};
    QStringList coordinates;
    for (int i = 0; i <= LastSample; ++i) {
      r.HeartRate[i] = 120 + i;
      // Speeds are 20.25 to 24.25 and distances 0.01 to 0.05, values that two decimals hold
      // exactly. Finer values would come back rounded and break the exact comparison after
      // loading.
      r.Speed[i] = 20.25 + i;
      r.Distance[i] = 0.01 * (i + 1);
      r.Altitude[i] = 400 - 3 * i;
      r.Surface[i] = i == 1 ? 3 : 0;
      r.Symbol[i] = i == 3 ? 12 : 0;
      r.Temperature[i] = -1.5 + i;
      r.TimeText[i] = QLatin1String(times[i]);
      r.Cadence[i] = 80 + i;
      r.Power[i] = 150.5 + i;
      // A coordinate of 0/0 marks the sample without a fix. The line is still added, because the
      // position in the list ties a coordinate to its sample.
      coordinates << (i == 2 ? TrackPointList::FormatLine(0, 0, 0)
                             : TrackPointList::FormatLine(48.1 + 0.001 * i, 11.5 + 0.002 * i, r.Altitude[i]));
    }
    r.Comment[1] = QStringLiteral("Brücke");
    r.Comment[3] = QString(300, QLatin1Char('c'));  // longer than any 8-bit position
    r.Snapshot[3] = QStringLiteral("IMG_0003.jpg");
    GPSCoordList.SetLines(coordinates);
    // Several totals deliberately disagree with the samples: the altitudes only fall from 400 to
    // 388, yet the ascent is 40, and the mean of the speeds is 22.25, yet AvgSpeed is 22.5. A load
    // that recomputed them from the samples instead of keeping the stored values would therefore
    // fail the round trip.
    info.MaxAltitude = 1200;
    info.MinAltitude = 300;
    info.Distance = 0.05;
    info.Ascent = 40;
    info.Descent = 55;
    info.MaxSpeed = 24.25;
    info.AvgSpeed = 22.5;
    info.AvgHeartRate = 122;
    info.PeakHeartRate = 124;
    // The percentages fit the maximum of 195 set below: 124 is 63.6 percent and 122 is 62.6
    // percent of it, rounded to 64 and 63.
    info.PeakHeartRatePercent = 64;
    info.AvgHeartRatePercent = 63;
    info.MaxHeartRate = 195;
    info.MinTemperature = -1.5f;
    info.MaxTemperature = 2.5f;
    info.MovingTime = QStringLiteral("00:00:06");
    info.AvgMovingSpeed = 21.75;
    info.AvgTemperature = 0.5f;
    info.Date = QStringLiteral("31.12.2023");
    info.StartTime = QStringLiteral("23:59:57");
    info.Duration = QStringLiteral("00:00:06");
    info.Level = 2;
    info.Category = 4;
    info.TourName = QStringLiteral("Silvesterrunde");
    info.Interval = 1;
    info.Link = QStringLiteral("www.example.org");
    info.Note1 = QStringLiteral("Glatteis");
    info.Note2 = QStringLiteral("Feuerwerk");
    Options.ChartHeight = 500;
    Options.ChartWidth = 900;
    Options.XScale = 5;
    Options.YScale = 100;
    Options.AltitudeScale = 0.25;
    Options.AltitudeAxisFloor = 200;
    Options.ZoneTime = {1, 2, 3, 4, 5};
    Options.DataSourceType = 4;
    // Markers are counted from 1, so the entries 1 and 2 are filled and index 0 stays unused. The
    // second marker gets no text, which checks that an empty text does not shift the fields around
    // it.
    MarkerCount = 2;
    r.MarkerDistance[1] = 0.02;
    r.MarkerKind[1] = 1;
    r.MarkerText[1] = QStringLiteral("Start");
    r.MarkerDistance[2] = 0.04;
    r.MarkerKind[2] = 2;
    // The empty line in the middle has to survive; a reader that skips blank lines would return
    // two entries instead of three.
    CommentLines = {QStringLiteral("Frohes neues Jahr"), QString(), QStringLiteral("Ende")};
    // The name has no extension on purpose. Saving adds ".kvq" and writes the completed name back
    // into the options.
    Options.ProfileFileName = QStringLiteral("Silvester");
  }

  // Declared first and so destroyed last: the folder and its files are removed after the fakes are
  // gone.
  QTemporaryDir dir_;
  QString folder_;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
};

}  // namespace

TEST_F(ProfileFileTest, SaveAndLoadKeepEveryChannel) {
  FillRecording();
  Options.Modified = true;
  // The target does not exist yet, so no overwrite question is asked and no answer is queued.
  // Besides writing the file, a successful save has to update name and path, clear the modified
  // flag and switch the status light and the commands that need a saved profile.
  ASSERT_TRUE(SaveProfileFile());
  const QString path = Path("Silvester.kvq");
  EXPECT_TRUE(StartsDeflated(ReadAll(path)));
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("Silvester.kvq"));
  EXPECT_EQ(Options.ProfilePath, path);
  EXPECT_FALSE(Options.Modified);
  EXPECT_EQ(window_.statusLed, 0);
  EXPECT_EQ(window_.statusLedHint, QStringLiteral("Profildaten unverändert"));
  EXPECT_TRUE(window_.isEnabled("Senden1"));
  EXPECT_TRUE(window_.isEnabled("RxSpeedButton2"));
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  // These are copies by value, since the globals behind them are cleared and refilled by the load.
  const TKVQType before = *Recording;
  const THRMGenType infoBefore = *RecordingInfo;
  const QStringList coordinatesBefore = GPSCoordList.Lines();
  const TOptions optionsBefore = Options;
  const QStringList commentsBefore = CommentLines;
  // Clears the recording and sets the chart size to 1 by 1, so that matching values afterwards
  // come from the file and not from what was still in memory.
  MakeFree();
  Options.ChartHeight = Options.ChartWidth = 1;

  ASSERT_TRUE(LoadProfileFile(true, false, path));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  ASSERT_EQ(LastSample, 4);
  EXPECT_EQ(ImportLastSample, 4);
  const TKVQType& r = *Recording;
  // Elapsed seconds are not part of what FillRecording sets. The load derives them from the clock
  // times, with the day change counted through.
  const int seconds[] = {0, 1, 2, 4, 6};
  for (int i = 0; i <= LastSample; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.HeartRate[i], before.HeartRate[i]);
    EXPECT_DOUBLE_EQ(r.Speed[i], before.Speed[i]);
    EXPECT_DOUBLE_EQ(r.Distance[i], before.Distance[i]);
    EXPECT_EQ(r.Altitude[i], before.Altitude[i]);
    EXPECT_EQ(r.Surface[i], before.Surface[i]);
    EXPECT_EQ(r.Symbol[i], before.Symbol[i]);
    EXPECT_DOUBLE_EQ(r.Temperature[i], before.Temperature[i]);
    EXPECT_EQ(r.TimeText[i], before.TimeText[i]);
    EXPECT_EQ(r.Seconds[i], seconds[i]);
    EXPECT_EQ(r.Comment[i], before.Comment[i]);
    EXPECT_EQ(r.Snapshot[i], before.Snapshot[i]);
    EXPECT_EQ(r.Cadence[i], before.Cadence[i]);
    EXPECT_DOUBLE_EQ(r.Power[i], before.Power[i]);
    // The load fills the import buffer with the same samples as the recording, so both are
    // checked; a change that fills one of them alone shows up here.
    EXPECT_EQ(ImportBuffer->TimeText[i], before.TimeText[i]);
    EXPECT_DOUBLE_EQ(ImportBuffer->Speed[i], before.Speed[i]);
    EXPECT_EQ(ImportBuffer->Comment[i], before.Comment[i]);
    EXPECT_EQ(ImportBuffer->Altitude[i], before.Altitude[i]);
  }
  // Coordinates keep their samples at float precision; the dropout repeats
  // the fix before it instead of shifting later points.
  ASSERT_EQ(GPSCoordList.Count(), 5);
  for (int i = 0; i <= LastSample; ++i) {
    double lat = 0, lon = 0, alt = 0, wantLat = 0, wantLon = 0, wantAlt = 0;
    ASSERT_TRUE(TrackPointList::ParseLine(GPSCoordList.Line(i), lat, lon, alt));
    // Sample 2 has no fix and is expected at the position of sample 1, 48.101/11.502, while its
    // altitude stays its own 394. Both sides are cut to float before comparing, because the file
    // does not keep the full double precision of a coordinate.
    ASSERT_TRUE(TrackPointList::ParseLine(coordinatesBefore.at(i == 2 ? 1 : i), wantLat, wantLon, wantAlt));
    EXPECT_EQ(float(lat), float(wantLat)) << i;
    EXPECT_EQ(float(lon), float(wantLon)) << i;
    EXPECT_EQ(alt, before.Altitude[i]) << i;
  }
  ASSERT_EQ(MarkerCount, 2);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_DOUBLE_EQ(r.MarkerDistance[k], before.MarkerDistance[k]);
    EXPECT_EQ(r.MarkerKind[k], before.MarkerKind[k]);
    EXPECT_EQ(r.MarkerText[k], before.MarkerText[k]);
  }
  EXPECT_EQ(CommentLines, commentsBefore);

  const THRMGenType& info = *RecordingInfo;
  EXPECT_EQ(info.MaxAltitude, infoBefore.MaxAltitude);
  EXPECT_EQ(info.MinAltitude, infoBefore.MinAltitude);
  EXPECT_DOUBLE_EQ(info.Distance, infoBefore.Distance);
  EXPECT_EQ(info.Ascent, infoBefore.Ascent);
  EXPECT_EQ(info.Descent, infoBefore.Descent);
  EXPECT_DOUBLE_EQ(info.MaxSpeed, infoBefore.MaxSpeed);
  EXPECT_DOUBLE_EQ(info.AvgSpeed, infoBefore.AvgSpeed);
  EXPECT_EQ(info.AvgHeartRate, infoBefore.AvgHeartRate);
  EXPECT_EQ(info.PeakHeartRate, infoBefore.PeakHeartRate);
  EXPECT_EQ(info.PeakHeartRatePercent, infoBefore.PeakHeartRatePercent);
  EXPECT_EQ(info.AvgHeartRatePercent, infoBefore.AvgHeartRatePercent);
  EXPECT_EQ(info.MaxHeartRate, infoBefore.MaxHeartRate);
  EXPECT_EQ(info.MinTemperature, infoBefore.MinTemperature);
  EXPECT_EQ(info.MaxTemperature, infoBefore.MaxTemperature);
  EXPECT_EQ(info.MovingTime, infoBefore.MovingTime);
  EXPECT_DOUBLE_EQ(info.AvgMovingSpeed, infoBefore.AvgMovingSpeed);
  EXPECT_EQ(info.AvgTemperature, infoBefore.AvgTemperature);
  EXPECT_EQ(info.Date, infoBefore.Date);
  EXPECT_EQ(info.StartTime, infoBefore.StartTime);
  EXPECT_EQ(info.Duration, infoBefore.Duration);
  EXPECT_EQ(info.Level, infoBefore.Level);
  EXPECT_EQ(info.Category, infoBefore.Category);
  EXPECT_EQ(info.TourName, infoBefore.TourName);
  EXPECT_EQ(info.Interval, infoBefore.Interval);
  EXPECT_EQ(info.Link, infoBefore.Link);
  EXPECT_EQ(info.Note1, infoBefore.Note1);
  EXPECT_EQ(info.Note2, infoBefore.Note2);
  // Width and height were overwritten with 1 before the load, so equality here shows that the
  // chart size is stored in the profile itself.
  EXPECT_EQ(Options.ChartHeight, optionsBefore.ChartHeight);
  EXPECT_EQ(Options.ChartWidth, optionsBefore.ChartWidth);
  EXPECT_DOUBLE_EQ(Options.XScale, optionsBefore.XScale);
  EXPECT_EQ(Options.YScale, optionsBefore.YScale);
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, optionsBefore.AltitudeScale);
  EXPECT_EQ(Options.AltitudeAxisFloor, optionsBefore.AltitudeAxisFloor);
  EXPECT_EQ(Options.ZoneTime, optionsBefore.ZoneTime);
  EXPECT_EQ(Options.DataSourceType, optionsBefore.DataSourceType);

  // Once the dropout carries its fix, further cycles change nothing.
  dialogs_.answers << DialogAnswer::Yes << DialogAnswer::Yes;
  // Each of the two saves in this part meets an existing file and uses up one of the queued
  // answers. The first file still holds the dropout as 0/0, so the comparison starts with the
  // second one, in which the gap is already filled.
  ASSERT_TRUE(SaveProfileFile());
  const QByteArray second = ReadAll(path);
  ASSERT_TRUE(LoadProfileFile(true, false, path));
  ASSERT_TRUE(SaveProfileFile());
  EXPECT_EQ(ReadAll(path), second);
}

TEST_F(ProfileFileTest, RecordingWithoutDistanceKeepsItsSamplesOverCycles) {
  // Seven samples that differ in time and heart rate but have no distance and no coordinates.
  // Three cycles are run because a loss of one sample per cycle, or coordinate lines made up on
  // the way, would add up.
  LastSample = 6;
  for (int i = 0; i <= LastSample; ++i) {
    Recording->HeartRate[i] = 100 + i;
    Recording->TimeText[i] = QStringLiteral("08:00:%1").arg(i * 5, 2, 10, QLatin1Char('0'));
  }
  Options.ProfileFileName = QStringLiteral("Zeit.kvq");
  for (int cycle = 0; cycle < 3; ++cycle) {
    // The first save finds no file and asks nothing, so one answer remains in the queue; the later
    // saves each need one.
    dialogs_.answers.enqueue(DialogAnswer::Yes);
    ASSERT_TRUE(SaveProfileFile()) << cycle;
    ASSERT_TRUE(LoadProfileFile(true, false, Path("Zeit.kvq"))) << cycle;
    EXPECT_EQ(LastSample, 6) << cycle;
    EXPECT_EQ(Recording->Seconds[6], 30) << cycle;
    EXPECT_EQ(GPSCoordList.Count(), 0) << cycle;
  }
}

TEST_F(ProfileFileTest, EveryVersionLoadsPlainAndDeflated) {
  // stored is the number written in the header, rules the layout in which that file is read. They
  // differ for 106, 151 and 300, which load with the rules of version 0, and of these just 106
  // brings up the notice about a newer program.
  struct Case {
    int stored, rules;
  };
  const Case cases[] = {{0, 0},     {1, 1},     {2, 2},     {3, 3},   {4, 4},     {5, 5},     {6, 6},
                        {8, 8},     {9, 9},     {10, 10},   {11, 11}, {100, 100}, {101, 101}, {102, 102},
                        {103, 103}, {104, 104}, {105, 105}, {106, 0}, {151, 0},   {300, 0}};
  for (const Case& c : cases) {
    for (const bool deflated : {false, true}) {
      SCOPED_TRACE(QStringLiteral("version %1 %2").arg(c.stored).arg(deflated ? "deflated" : "plain").toStdString());
      const int v = c.rules;
      const QByteArray text = ProfileText(VersionFixture(c.stored, v));
      const QString path = Path(QStringLiteral("V%1.kvq").arg(c.stored));
      ASSERT_TRUE(WriteFile(path, deflated ? Deflated(text) : text));
      dialogs_.messages.clear();
      // A value that no case expects. Below version 8 the result has to be 0, which shows that the
      // load resets the field even when the file has nothing for it.
      Options.DataSourceType = 9;
      RecordingInfo->MinTemperature = -7;  // kept by the clearing, read from version 1

      ASSERT_TRUE(LoadProfileFile(true, false, path));
      EXPECT_EQ(Messages(), c.stored == 106 ? QStringList{kNewer} : QStringList{});
      EXPECT_TRUE(Options.RecordingLoaded);
      const TKVQType& r = *Recording;
      const THRMGenType& info = *RecordingInfo;
      // Up to version 3 the last of the three sample lines is not counted, so LastSample is 1
      // instead of 2. Its values are still read into the arrays, which is why Seconds[2] can be
      // checked for versions 2 and 3 as well.
      EXPECT_EQ(LastSample, v <= 3 ? 1 : 2);
      // The unit of the stored speed changed twice: whole units up to version 5, tenths from 6 to
      // 104, hundredths from 105. The raw 253 therefore gives 253, 25.3 or 2.53.
      const double divisor = v <= 5 ? 1 : v <= 104 ? 10 : 100;
      EXPECT_DOUBLE_EQ(r.Speed[0], 253 / divisor);
      EXPECT_DOUBLE_EQ(r.Distance[1], 2.0);
      EXPECT_EQ(r.HeartRate[1], 120);
      EXPECT_EQ(r.Altitude[1], 456);
      EXPECT_EQ(r.Surface[1], 2);
      EXPECT_EQ(r.Symbol[1], 7);
      EXPECT_DOUBLE_EQ(r.Temperature[1], v >= 1 ? 12.5 : 0.0);
      EXPECT_EQ(r.Comment[1], QStringLiteral("Kommentar"));
      EXPECT_EQ(r.TimeText[1], v >= 2 ? QStringLiteral("23:59:59") : QString());
      EXPECT_EQ(r.Seconds[2], v >= 2 ? 4 : 0);
      EXPECT_EQ(r.Cadence[1], v == 10 || (v >= 102) ? 85 : 0);
      EXPECT_EQ(r.Snapshot[1], v >= 101 ? QStringLiteral("bild.jpg") : QString());
      EXPECT_DOUBLE_EQ(r.Power[1], v >= 104 ? 210.5 : 0.0);
      EXPECT_EQ(GPSCoordList.Count(), v >= 104 ? 3 : 0);
      EXPECT_DOUBLE_EQ(info.Distance, 12.34);
      EXPECT_DOUBLE_EQ(info.MaxSpeed, 56.34);
      EXPECT_EQ(info.MaxHeartRate, 195);
      EXPECT_EQ(info.MinTemperature, v >= 1 ? 8.5f : -7.0f);
      EXPECT_EQ(Options.AltitudeAxisFloor, v >= 3 ? 300 : SavedOptions().AltitudeAxisFloor);
      EXPECT_EQ(info.MovingTime, v >= 3 ? QStringLiteral("01:02:03") : QStringLiteral("00:00:00"));
      EXPECT_EQ(info.Energy, v == 11 ? 850 : 0);
      if (v >= 103) {
        EXPECT_EQ(info.AvgTemperature, 15.25f);
      }
      EXPECT_EQ(info.Date, QStringLiteral("24.12.1998"));
      EXPECT_EQ(info.TourName, QStringLiteral("Runde"));
      EXPECT_EQ(info.Level, 3);
      EXPECT_EQ(info.Category, 2);
      EXPECT_EQ(Options.ZoneTime[4], v >= 4 ? 300 : 0);
      // The interval is 5 from version 8, 3 in versions 2 to 6 and 0 before that, because its
      // place in the info lines depends on the version.
      EXPECT_EQ(info.Interval, v >= 8 ? 5 : v >= 2 ? 3 : 0);
      EXPECT_EQ(Options.DataSourceType, v >= 8 ? 3 : 0);
      EXPECT_EQ(info.Note2, v >= 9 ? QStringLiteral("Notiz 2") : QString());
      EXPECT_EQ(MarkerCount, v >= 5 ? 1 : 0);
      EXPECT_EQ(CommentLines, QStringList{QStringLiteral("Zeile A")});
      // Cases below version 3 expect the saved axis floor, and 106, 151 and 300 run with rules 0
      // after version 105 has left 300 behind. Without this reset their result would depend on the
      // case before.
      Options.AltitudeAxisFloor = SavedOptions().AltitudeAxisFloor;
    }
  }
}

TEST_F(ProfileFileTest, WrongFirstLineGoesToTheImportDispatcher) {
  const QString path = Path("Fremd.kvq");
  ASSERT_TRUE(WriteFile(path, "[Params]\r\nVersion=106\r\n"));
  Options.RecordingLoaded = true;
  // The arguments are: a path is given, add the file to the history, and the path. The load itself
  // returns false even though the file is handed on, so a caller must not take false as a sign
  // that nothing further happens.
  EXPECT_FALSE(LoadProfileFile(true, true, path));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(dialogs_.messages[0].text, kWrongFormat);
  EXPECT_EQ(window_.systemSounds, QList<SystemSound>{SystemSound::Warning});
  // The dispatcher reads it into a recording of its own: until then the tour
  // loaded before stays.
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_FALSE(window_.calls.contains("RecordingCleared"));
  // Unlike a refused or broken file, a foreign one already sets the profile path before it is
  // handed to the import.
  EXPECT_EQ(Options.ProfilePath, path);
  ASSERT_EQ(window_.imports.size(), 1);
  const FakeMainWindow::ImportCall& call = window_.imports[0];
  EXPECT_TRUE(call.addToHistory);
  EXPECT_TRUE(call.useGivenName);
  EXPECT_FALSE(call.allowDeleteSource);
  EXPECT_TRUE(call.noProfileLoad);  // the dispatcher must not send it back here
  EXPECT_TRUE(call.interactive);
  EXPECT_TRUE(call.sampleName.isEmpty());
  EXPECT_FALSE(window_.calls.contains("EnableProfileCommands"));
}

TEST_F(ProfileFileTest, RefusedAndBrokenFilesAreReported) {
  QStringList tooMany = VersionFixture(105, 105);
  // Adds MaxProfileSamples copies to the three samples present, so the count is over the limit by
  // three.
  for (int k = 0; k < MaxProfileSamples; ++k) tooMany.insert(2, tooMany.at(2));
  QStringList garbage = VersionFixture(105, 105);
  // Index 3 is the second sample line. Just its speed becomes unreadable, so the load fails after
  // it has already accepted a header and a sample.
  garbage[3].replace(QStringLiteral("\t253\t"), QStringLiteral("\t2x3\t"));
  // Half of this stream is used below. Its beginning is intact, so it is still recognised as
  // compressed and fails only while being unpacked.
  const QByteArray good = Deflated(ProfileText(VersionFixture(105, 105)));
  struct Case {
    const char* name;
    QByteArray bytes;
    QString message;
    SystemSound sound;
    MessageButton button;
  };
  // A refused version ends the load with "Cancel"; a broken file is
  // acknowledged with OK.
  const Case cases[] = {
      {"version 200", ProfileText(VersionFixture(200, 105)), kRefused, SystemSound::Error, MessageButton::Cancel},
      {"version 250", Deflated(ProfileText(VersionFixture(250, 105))), kRefused, SystemSound::Error,
       MessageButton::Cancel},
      {"truncated stream", good.left(good.size() / 2), kUnreadable, SystemSound::Error, MessageButton::Ok},
      {"garbage number", Deflated(ProfileText(garbage)), kUnreadable, SystemSound::Error, MessageButton::Ok},
      {"too many samples", Deflated(ProfileText(tooMany)), kUnreadable, SystemSound::Error, MessageButton::Ok},
      {"ends in the samples", ProfileText(VersionFixture(105, 105).mid(0, 4)), kUnreadable, SystemSound::Error,
       MessageButton::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path("Kaputt.kvq");
    ASSERT_TRUE(WriteFile(path, c.bytes));
    dialogs_.messages.clear();
    dialogs_.messageButtons.clear();
    window_.systemSounds.clear();
    window_.calls.clear();
    // The tour loaded before the file.
    Options.RecordingLoaded = true;
    // The values of the earlier tour differ from those in the fixtures, such as width 1234 against
    // 800 and heart rate 133 against 120. A load that writes into the globals before the whole
    // file has been accepted would be caught by the comparisons below.
    Options.ProfileFileName = QStringLiteral("Vorher.kvq");
    Options.ProfilePath = Path("Vorher.kvq");
    Options.ChartWidth = 1234;
    LastSample = 1;
    Recording->HeartRate[1] = 133;
    EXPECT_FALSE(LoadProfileFile(true, false, path));
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
    EXPECT_EQ(dialogs_.messages[0].text, c.message);
    EXPECT_EQ(dialogs_.messageButtons, QList<MessageButton>{c.button});
    EXPECT_EQ(window_.systemSounds, QList<SystemSound>{c.sound});
    // The file is refused; the tour loaded before stays, as the window shows it.
    EXPECT_TRUE(Options.RecordingLoaded);
    EXPECT_EQ(Options.ProfileFileName, QStringLiteral("Vorher.kvq"));
    EXPECT_EQ(Options.ProfilePath, Path("Vorher.kvq"));
    EXPECT_EQ(Options.ChartWidth, 1234);
    EXPECT_EQ(LastSample, 1);
    EXPECT_EQ(Recording->HeartRate[1], 133);
    EXPECT_FALSE(window_.calls.contains("RecordingCleared"));
    EXPECT_TRUE(window_.imports.isEmpty());
    EXPECT_FALSE(window_.calls.contains("EnableProfileCommands"));
    // The wait cursor has to be taken back on the failing paths too, or the window would keep
    // showing it after the message.
    EXPECT_EQ(window_.cursors.last(), CursorShape::Default);
  }
}

TEST_F(ProfileFileTest, TheRefusedVersionBoxShowsCancelAlone) {
  const QString path = Path("Neuer.kvq");
  ASSERT_TRUE(WriteFile(path, ProfileText(VersionFixture(200, 105))));
  // Swaps the fake for the real widget dialogs, since the fake records which button was asked for
  // but cannot show what Qt makes of it.
  SetDialogService(WidgetDialogService());
  QString text;
  QStringList offered;
  QMessageBox::StandardButtons buttons;
  // The user reads the box and presses its button.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    text = box->text();
    buttons = box->standardButtons();
    for (QAbstractButton* button : box->buttons()) offered << button->text();
    if (!box->buttons().isEmpty()) box->buttons().first()->click();
  });
  // Blocks inside the modal box. The timer set up above fires in the event loop of that box, reads
  // it and clicks its button, so it has to be started before this call.
  const bool loaded = LoadProfileFile(true, false, path);
  // The fake is put back before any check is made, so that a later dialog in this process does not
  // wait for a real user.
  SetDialogService(&dialogs_);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(text, kRefused);
  EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Cancel)) << offered.join('|').toStdString();
  EXPECT_EQ(offered.size(), 1);
}

TEST_F(ProfileFileTest, MissingFilesAndRecoveredNames) {
  Options.RecordingLoaded = true;
  EXPECT_FALSE(LoadProfileFile(true, false, Path("Fehlt.kvq")));
  EXPECT_EQ(Messages(), QStringList{kMissing});
  // A missing file is reported as information, not as an error, and is not passed on to the
  // import.
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Information);
  EXPECT_EQ(window_.systemSounds, QList<SystemSound>{SystemSound::Warning});
  // Nothing was read: the tour loaded before stays loaded.
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_FALSE(window_.calls.contains("RecordingCleared"));

  // A profile stored under another extension is renamed and loaded; a plain
  // file of the same base name is no profile and stays where it is.
  ASSERT_TRUE(WriteFile(Path("Tour.dat"), Deflated(ProfileText(VersionFixture(105, 105)))));
  ASSERT_TRUE(WriteFile(Path("Tour.txt"), "TrailvexDatas\r\n"));
  dialogs_.messages.clear();
  EXPECT_TRUE(LoadProfileFile(true, false, Path("Tour.kvq")));
  EXPECT_TRUE(QFileInfo::exists(Path("Tour.kvq")));
  EXPECT_FALSE(QFileInfo::exists(Path("Tour.dat")));
  EXPECT_TRUE(QFileInfo::exists(Path("Tour.txt")));
  EXPECT_EQ(Options.ProfilePath, Path("Tour.kvq"));
  EXPECT_EQ(LastSample, 2);

  // Names are found in any case.
  EXPECT_TRUE(LoadProfileFile(true, false, Path("TOUR.KVQ")));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(ProfileFileTest, OpenDialogChoosesTheFile) {
  ASSERT_TRUE(WriteFile(Path("Gewaehlt.kvq"), ProfileText(VersionFixture(105, 105))));
  // No file is queued, which the fake dialog answers like a cancel. The load has to return before
  // it clears anything.
  EXPECT_FALSE(LoadProfileFile(false, false, QString()));  // cancelled
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions[0].title, QStringLiteral("Profildatei Laden"));
  EXPECT_FALSE(window_.calls.contains("RecordingCleared"));

  dialogs_.files.enqueue(Path("Gewaehlt.kvq"));
  EXPECT_TRUE(LoadProfileFile(false, true, QString()));
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("Gewaehlt.kvq"));
  EXPECT_EQ(window_.recentFiles, QStringList{Path("Gewaehlt.kvq")});
}

TEST_F(ProfileFileTest, LoadBringsTheMainWindowIntoTheLoadedState) {
  QStringList lines = VersionFixture(105, 105);
  // The picture is stored as a bare name and looked up in the picture folder, so the options and
  // the info block are expected to hold the full path afterwards.
  lines[9] = QStringLiteral("0\tbg.jpg");  // picture line
  lines[10] = QStringLiteral("900\t3\t");  // interval above 500
  ASSERT_TRUE(WriteFile(Path("Voll.kvq"), ProfileText(lines)));
  const QString pictures = Path("bilder/");
  ASSERT_TRUE(WriteFile(pictures + "bg.jpg", "jpg"));
  Options.PictureFolder = pictures;
  Options.MapPictureFolder = Path("karten/");
  // The map picture is found by name: "M", then the base name of the profile, then ".jpg". For
  // "Voll.kvq" that is "MVoll.jpg", and its presence enables the map commands.
  ASSERT_TRUE(WriteFile(Options.MapPictureFolder + "MVoll.jpg", "jpg"));
  Options.AutoProfileSize = true;
  window_.profileAreaWidth = 1024;
  window_.profileAreaHeight = 600;
  window_.readyToDraw = true;
  window_.panels[10] = QStringLiteral("Modus");
  window_.panels[9] = QStringLiteral("alt");

  ASSERT_TRUE(LoadProfileFile(true, true, Path("Voll.kvq")));
  EXPECT_TRUE(window_.calls.contains("SetNewRecordingLoaded"));
  EXPECT_TRUE(window_.calls.contains("SelectFirstYearChartPage"));
  EXPECT_TRUE(window_.calls.contains("UpdateAxisSwitch"));
  EXPECT_FALSE(window_.calls.contains("Zeitachsenparameter"));  // only 3 samples: no sample 3
  // Checked first, so that the disabled state on the next line is one that the load has set.
  EXPECT_TRUE(window_.wasSet("SpeedItem18"));
  EXPECT_FALSE(window_.isEnabled("SpeedItem18"));
  EXPECT_FALSE(window_.isEnabled("WegZeitachse1"));
  EXPECT_TRUE(window_.calls.contains("EnableProfileCommands"));
  EXPECT_TRUE(window_.calls.contains("ProofMode"));
  EXPECT_TRUE(window_.calls.contains("DrawProfile2D"));
  EXPECT_TRUE(window_.calls.contains("UpdateMainCaption"));
  EXPECT_FALSE(window_.calls.contains("ApplyDefaultBackground"));
  EXPECT_EQ(window_.altitudeScaleBox, 15);
  EXPECT_EQ(window_.panels[9], QString());
  // The panel shows the size stored in the file, 800 by 550, while the options below hold 1024 by
  // 600, because AutoProfileSize fits the chart to the window's profile area.
  EXPECT_EQ(window_.panels[7], QStringLiteral("Pixel: 800*550"));
  EXPECT_EQ(Options.ModeText, QStringLiteral("Modus"));
  EXPECT_EQ(RecordingInfo->Interval, 0);
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(Options.DataMode, 5);
  EXPECT_EQ(Options.PowerOrigin, 2);
  EXPECT_DOUBLE_EQ(Options.FullXScale, 10);
  // The start time 10:00:00 of the info line as seconds of the day: 10 * 3600.
  EXPECT_EQ(Options.StartSeconds, 36000);
  // The samples lie at 1.0, 2.0 and 3.0. The view ends at the last one, 3.0, while the full
  // distance is the span between the first and the last, 2.0.
  EXPECT_DOUBLE_EQ(Options.ViewEnd, 3.0);
  EXPECT_DOUBLE_EQ(Options.FullDistance, 2.0);
  EXPECT_EQ(Options.CrosshairX, -1);
  EXPECT_EQ(Options.ChartWidth, 1024);
  EXPECT_EQ(Options.ChartHeight, 600);
  EXPECT_TRUE(Options.BackgroundActive);
  EXPECT_EQ(Options.BackgroundPicturePath, pictures + "bg.jpg");
  EXPECT_EQ(RecordingInfo->BackgroundPicture, pictures + "bg.jpg");
  EXPECT_TRUE(window_.IsCommandChecked("HintergrundAusblenden1"));
  EXPECT_TRUE(window_.isEnabled("Karte1"));
  EXPECT_TRUE(window_.isEnabled("Map"));
  EXPECT_FALSE(window_.gpsSymbolShown);
  EXPECT_TRUE(window_.isEnabled("Prozentwerteliste1"));
  EXPECT_TRUE(window_.isEnabled("Senden1"));
  EXPECT_EQ(window_.recentFiles, QStringList{Path("Voll.kvq")});

  // Four samples with times, no picture, no map, 3D checked.
  lines = VersionFixture(105, 105);
  // Index 4 is the last sample, and the copy goes in behind it. With sample 3 present the time
  // axis is set up, which the three-sample file above does not reach.
  lines.insert(5, lines.at(4));
  ASSERT_TRUE(WriteFile(Path("Vier.kvq"), ProfileText(lines)));
  window_.calls.clear();
  // The commands keep their state between loads. The 3D command decides which drawing routine the
  // load ends with, and the background command is reset because the first file has checked it.
  window_.CheckCommand("N3DProfil1", true);
  window_.CheckCommand("HintergrundAusblenden1", false);
  Options.BackgroundActive = false;
  ASSERT_TRUE(LoadProfileFile(true, false, Path("Vier.kvq")));
  EXPECT_TRUE(window_.calls.contains("Zeitachsenparameter"));
  EXPECT_TRUE(window_.calls.contains("DrawProfile3D"));
  EXPECT_TRUE(window_.calls.contains("ApplyDefaultBackground"));
  EXPECT_FALSE(window_.isEnabled("Karte1"));
  // Both files carry coordinates. The symbol appears for the one without a map picture.
  EXPECT_TRUE(window_.gpsSymbolShown);
  // The second argument was false, so the history still holds just the first file.
  EXPECT_EQ(window_.recentFiles.size(), 1);
}

TEST_F(ProfileFileTest, OverwriteQuestionDecides) {
  FillRecording();
  const QString path = Path("Silvester.kvq");
  ASSERT_TRUE(WriteFile(path, "alt"));

  // Abort ends the save and sets ProfileSaveAborted, which tells it apart from a save that failed.
  // The file on disk and the save mode stay as they were.
  dialogs_.answers.enqueue(DialogAnswer::Abort);
  EXPECT_FALSE(SaveProfileFile());
  EXPECT_TRUE(ProfileSaveAborted);
  EXPECT_EQ(ProfileSaveMode, 1);
  EXPECT_EQ(ReadAll(path), QByteArray("alt"));
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions[0].text, QStringLiteral("\rDatei schon vorhanden! Überschreiben?"));
  EXPECT_EQ(window_.systemSounds, QList<SystemSound>{SystemSound::Warning});

  // No: the save-as dialog asks for another name.
  ProfileSaveAborted = false;
  dialogs_.answers.enqueue(DialogAnswer::No);
  // The chosen name ends in ".hrm" and has to become "Neu.kvq". The dialog's folder is used, not
  // the profile folder.
  dialogs_.files.enqueue(Path("andere/Neu.hrm"));
  QDir().mkpath(Path("andere"));
  EXPECT_TRUE(SaveProfileFile());
  EXPECT_EQ(ReadAll(path), QByteArray("alt"));
  EXPECT_TRUE(StartsDeflated(ReadAll(Path("andere/Neu.kvq"))));
  EXPECT_EQ(Options.ProfilePath, Path("andere/Neu.kvq"));
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("Neu.kvq"));
  EXPECT_EQ(ProfileSaveMode, 1);
  EXPECT_EQ(dialogs_.questions.last().title, QStringLiteral("Profil Speichern unter..."));

  // The save-as above changed the name to "Neu.kvq". ProfilePath still points into "andere", but
  // as its file name differs from this one, the save goes to the profile folder again.
  Options.ProfileFileName = QStringLiteral("Silvester.kvq");
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  EXPECT_TRUE(SaveProfileFile());
  EXPECT_TRUE(StartsDeflated(ReadAll(path)));
  EXPECT_FALSE(ProfileSaveAborted);
}

TEST_F(ProfileFileTest, FailedSaveKeepsTheOldFile) {
  FillRecording();
  const QString path = Path("Silvester.kvq");
  ASSERT_TRUE(WriteFile(path, "alter Inhalt"));
  Options.Modified = true;
  Options.ProfilePath = QStringLiteral("vorher");

  LastSample = MaxProfileSamples;  // more than a file may hold: the text cannot be built
  // The answer is needed because the question about the existing file comes before the text is
  // built. After a Yes the old content still has to survive a failure.
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  EXPECT_FALSE(SaveProfileFile());
  EXPECT_EQ(ReadAll(path), QByteArray("alter Inhalt"));
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].startsWith(kNotSaved));
  EXPECT_TRUE(Messages()[0].contains(QDir::toNativeSeparators(path))) << Messages()[0].toStdString();
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Warning);
  EXPECT_TRUE(Options.Modified);
  EXPECT_EQ(Options.ProfilePath, QStringLiteral("vorher"));
  // The progress display has to be closed when the save fails as well.
  EXPECT_TRUE(window_.calls.contains("HideProgress"));

  // A target that cannot be written.
  LastSample = 4;
  dialogs_.messages.clear();
  // The target becomes a path below a regular file, which the system rejects with ENOTDIR. Nothing
  // exists at that path, so no overwrite question comes up and no answer is queued.
  Options.ProfileFolder = path + QStringLiteral("/");  // a file, not a folder
  EXPECT_FALSE(SaveProfileFile());
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].startsWith(kNotSaved));
  EXPECT_TRUE(Messages()[0].contains(SystemErrorText(ENOTDIR))) << Messages()[0].toStdString();
  EXPECT_EQ(ReadAll(path), QByteArray("alter Inhalt"));
  EXPECT_TRUE(Options.Modified);
}

TEST_F(ProfileFileTest, AFailedSaveNamesTheFileAndTheSystemsReason) {
  FillRecording();
  const struct {
    const char* what;
    QString name;
    qint64 budget;
    int reason;
  } cases[] = {
      {"full disk", QStringLiteral("Voll.kvq"), 100, ENOSPC},
      {"name too long", QString(300, u'x') + QStringLiteral(".kvq"), -1, ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs_.messages.clear();
    Options.ProfileFileName = c.name;
    // Lives for one pass of the loop, so the limit is lifted before the next case sets its own.
    WriteBudgetGuard budget(c.budget);
    EXPECT_FALSE(SaveProfileFile());
    ASSERT_EQ(Messages().size(), 1);
    const QString text = Messages()[0];
    EXPECT_TRUE(text.startsWith(kNotSaved)) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(Path(c.name)))) << text.toStdString();
    EXPECT_TRUE(text.contains(SystemErrorText(c.reason))) << text.toStdString();
    // No partly written file may stay behind, since a later load would find it under the profile's
    // name.
    EXPECT_FALSE(QFileInfo::exists(Path(c.name)));
  }
}

TEST_F(ProfileFileTest, SaveAsUsesTheChosenPath) {
  FillRecording();
  EXPECT_FALSE(SaveProfileAs());  // cancelled
  EXPECT_TRUE(QDir(folder_).entryList(QDir::Files).isEmpty());

  QDir().mkpath(Path("woanders"));
  // A name without an extension gets ".kvq"; further down ".TUR" is replaced by it and not kept in
  // front of it.
  dialogs_.files.enqueue(Path("woanders/Ohne"));
  ASSERT_TRUE(SaveProfileAs());
  EXPECT_TRUE(StartsDeflated(ReadAll(Path("woanders/Ohne.kvq"))));
  EXPECT_EQ(Options.ProfilePath, Path("woanders/Ohne.kvq"));
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("Ohne.kvq"));
  EXPECT_EQ(ProfileSaveMode, 1);

  dialogs_.files.enqueue(Path("woanders/Tour.TUR"));
  ASSERT_TRUE(SaveProfileAs());
  EXPECT_TRUE(QFileInfo::exists(Path("woanders/Tour.kvq")));
  EXPECT_FALSE(QFileInfo::exists(Path("woanders/Tour.TUR")));

  // Save mode 0 with a bare name saves into the profile folder.
  ProfileSaveMode = 0;
  Options.ProfileFileName = QStringLiteral("Nackt.kvq");
  ASSERT_TRUE(SaveProfileFile());
  EXPECT_TRUE(QFileInfo::exists(Path("Nackt.kvq")));
  EXPECT_EQ(Options.ProfilePath, Path("Nackt.kvq"));

  Options.ProfileFileName.clear();
  // Without a name there is no target, so the save returns false.
  EXPECT_FALSE(SaveProfileFile());
}

// However a profile file was named to the loader, "Profil Speichern" writes
// that file again; once the recording is another file (an import), the
// profile folder takes it as before.
TEST_F(ProfileFileTest, AnOpenedProfileIsSavedIntoTheFileItCameFrom) {
  FillRecording();
  QDir().mkpath(Path("out"));
  dialogs_.files.enqueue(Path("out/neu.kvq"));
  ASSERT_TRUE(SaveProfileAs());
  dialogs_.files.enqueue(Path("out/zwei.kvq"));
  ASSERT_TRUE(SaveProfileAs());

  // The current folder belongs to the whole process, so it is kept here and put back in each pass.
  const QString workingFolder = QDir::currentPath();
  const struct {
    const char* named;    // as handed to the loader
    const char* current;  // the process's folder meanwhile (a name on the command line)
    const char* file;     // the file in the test's folder
  } cases[] = {{"out/neu.kvq", "", "out/neu.kvq"}, {"neu.kvq", "out", "out/neu.kvq"}, {"out/zwei.kvq", "", "out/zwei.kvq"}};
  // Each pass saves another scale, 0.41, 0.42 and 0.43, so the bytes must differ from before.
  // Without a change, a save that went to another file could not be told from one that wrote the
  // same content again.
  int scale = 41;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    const QString file = Path(QLatin1String(c.file));
    const QByteArray before = ReadAll(file);
    if (*c.current) ASSERT_TRUE(QDir::setCurrent(Path(QLatin1String(c.current))));
    const QString named = *c.current ? QString::fromLatin1(c.named) : Path(QLatin1String(c.named));
    const bool loaded = LoadProfileFile(true, false, named);
    Options.AltitudeScale = scale++ * 0.01;
    dialogs_.answers.enqueue(DialogAnswer::Yes);  // "Datei schon vorhanden! Überschreiben?"
    const bool saved = loaded && SaveProfileFile();
    // Restored ahead of the assertions, because a failing ASSERT leaves the test at once and later
    // tests would run in the wrong folder.
    QDir::setCurrent(workingFolder);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(saved);
    EXPECT_NE(ReadAll(file), before);
    // The working folder has been restored by now, so a relative path kept from the "neu.kvq" case
    // would resolve to another place. The check therefore needs ProfilePath to hold the full path.
    EXPECT_EQ(QFileInfo(Options.ProfilePath).absoluteFilePath(), file);
    // Lists the profile folder without its subfolders: a copy saved there instead of into "out"
    // would appear.
    EXPECT_TRUE(QDir(folder_).entryList({QStringLiteral("*.kvq")}, QDir::Files).isEmpty());
  }

  // An imported file is no profile file: its profile goes into the profile folder.
  Options.ProfilePath = Path("out/Runde.hrm");
  Options.ProfileFileName = QStringLiteral("Runde.hrm");
  ASSERT_TRUE(SaveProfileFile());
  EXPECT_TRUE(QFileInfo::exists(Path("Runde.kvq")));
  EXPECT_FALSE(QFileInfo::exists(Path("out/Runde.kvq")));
}

TEST_F(ProfileFileTest, ConvertAllDeflatesPlainProfilesOnly) {
  const QByteArray plain = ProfileText(VersionFixture(105, 105));
  ASSERT_TRUE(WriteFile(Path("a.kvq"), plain));
  // Covers two things at once: subfolders are searched, and the extension is matched in any case.
  ASSERT_TRUE(WriteFile(Path("unter/tief/b.KVQ"), plain));
  const QByteArray deflated = Deflated(plain);
  ASSERT_TRUE(WriteFile(Path("c.kvq"), deflated));
  ASSERT_TRUE(WriteFile(Path("fremd.kvq"), "Trip computer export\r\n"));
  ASSERT_TRUE(WriteFile(Path("d.txt"), plain));

  // With No, nothing may be rewritten and no result is shown.
  dialogs_.answers.enqueue(DialogAnswer::No);
  ConvertAllToCompressed();
  EXPECT_EQ(ReadAll(Path("a.kvq")), plain);
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  window_.panels[3] = QStringLiteral("Status");
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  ConvertAllToCompressed();
  // Two files are counted, the plain profiles "a.kvq" and "b.KVQ". The compressed one, the one
  // with a foreign first line and the one with another extension are left alone.
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Dateien konvertiert: 2")});
  // The panel's earlier text has to be back after the run.
  EXPECT_EQ(window_.panels[3], QStringLiteral("Status"));
  EXPECT_EQ(ReadAll(Path("a.kvq")), deflated);
  EXPECT_EQ(ReadAll(Path("unter/tief/b.KVQ")), deflated);
  EXPECT_EQ(ReadAll(Path("c.kvq")), deflated);
  EXPECT_EQ(ReadAll(Path("fremd.kvq")), QByteArray("Trip computer export\r\n"));
  EXPECT_EQ(ReadAll(Path("d.txt")), plain);
  EXPECT_TRUE(LoadProfileFile(true, false, Path("a.kvq")));
  EXPECT_EQ(LastSample, 2);
}

namespace {

// One sample of a generated profile; just the time is required. Latitude and longitude are text in
// the file's own notation with a decimal comma, and "0" for both means that the sample has no fix.
struct SampleRow {
  const char* time;
  int altitude = 400;
  const char* latitude = "0";
  const char* longitude = "0";
};

// A version-105 profile of the given samples, dated Date.
QByteArray Profile105(const std::vector<SampleRow>& rows, const QString& date = QStringLiteral("01.06.2024")) {
  QStringList lines{QStringLiteral("TrailvexDatas"), QStringLiteral("105\t1200\t300\t550\t800\t10\t200\t15")};
  for (size_t i = 0; i < rows.size(); ++i) {
    // Distance grows by 10 hundredths per row, so row 3 loads as 0.3, and the speed 2000 loads as
    // 20. The two empty columns after the time are comment and picture name; they must stay, or
    // cadence, power and coordinates would move to the left.
    lines << QStringLiteral("120\t2000\t%1\t%2\t0\t0\t12,5\t%3\t\t\t80\t0\t%4\t%5")
                 .arg(int(i) * 10)
                 .arg(rows[i].altitude)
                 .arg(QLatin1String(rows[i].time), QLatin1String(rows[i].latitude), QLatin1String(rows[i].longitude));
  }
  lines << ProfileInfoLines(105, date + QStringLiteral("\t08:00:00\t04:00:00\t3\t2\tRunde"));
  return Deflated(ProfileText(lines));
}

}  // namespace

TEST_F(ProfileFileTest, ClockTimesBecomeElapsedSecondsBySharedRule) {
  // The cases come from a shared table of clock times and the elapsed seconds they must give, so
  // the profile loader is held to the same rule as the other users of that table.
  for (const ClockCase& c : ClockCases()) {
    SCOPED_TRACE(c.name);
    std::vector<SampleRow> rows;
    for (const char* time : c.times) rows.push_back({time});
    ASSERT_TRUE(WriteFile(Path("Uhr.kvq"), Profile105(rows)));
    ASSERT_TRUE(LoadProfileFile(true, false, Path("Uhr.kvq")));
    ASSERT_EQ(LastSample, int(c.times.size()) - 1);
    for (int i = 0; i <= LastSample; ++i) EXPECT_EQ(Recording->Seconds[i], c.elapsed[i]) << i;

    // Saved and loaded again, the elapsed seconds are the same.
    Options.ProfileFileName = QStringLiteral("Uhr2.kvq");
    // The second file exists from the second case on, and then the save asks before replacing it.
    dialogs_.answers.enqueue(DialogAnswer::Yes);
    ASSERT_TRUE(SaveProfileFile());
    ASSERT_TRUE(LoadProfileFile(true, false, Path("Uhr2.kvq")));
    for (int i = 0; i <= LastSample; ++i) EXPECT_EQ(Recording->Seconds[i], c.elapsed[i]) << i;
  }
}

TEST_F(ProfileFileTest, LoadingNeverChangesTheAltitudes) {
  // Two samples before the first fix, the first with altitude 0.
  const std::vector<SampleRow> rows = {
      {"10:00:00", 0}, {"10:00:05", 0}, {"10:00:10", 500, "48,1", "11,5"}, {"10:00:15", 510, "48,2", "11,6"}};
  ASSERT_TRUE(WriteFile(Path("Fix.kvq"), Profile105(rows)));
  // The first pass reads the generated file, the second the file that the first pass saved, in
  // which the first two samples already carry coordinates. Their altitude must be 0 in both.
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_TRUE(LoadProfileFile(true, false, Path("Fix.kvq")));
    EXPECT_EQ(Recording->Altitude[0], 0);
    EXPECT_EQ(Recording->Altitude[1], 0);
    EXPECT_EQ(Recording->Altitude[2], 500);
    EXPECT_EQ(ImportBuffer->Altitude[0], 0);
    // The coordinate lines of the samples without a fix take the first fix.
    ASSERT_EQ(GPSCoordList.Count(), 4);
    double latitude = 0, longitude = 0, altitude = 0;
    ASSERT_TRUE(TrackPointList::ParseLine(GPSCoordList.Line(0), latitude, longitude, altitude));
    // The tolerance allows for float storage: near 48 neighbouring float values are about 0.000004
    // apart, so 48.1 cannot come back exactly.
    EXPECT_NEAR(latitude, 48.1, 1e-5);
    EXPECT_NEAR(longitude, 11.5, 1e-5);
    // Saved again, the altitudes stay as they were.
    Options.ProfileFileName = QStringLiteral("Fix.kvq");
    dialogs_.answers.enqueue(DialogAnswer::Yes);
    ASSERT_TRUE(SaveProfileFile());
  }
}

TEST_F(ProfileFileTest, DatesStayTheSameOverSaveAndLoad) {
  // Only "dd.mm.yy" gets a century; a short date whose characters 7 and 8
  // are no number becomes today's date (null below).
  const struct {
    const char* stored;
    const char* loaded;
  } cases[] = {{"24.12.98", "24.12.1998"}, {"24.12.05", "24.12.2005"}, {"24.1200", "24.1200"},
               {"1.6.2005", "1.6.2005"},   {"1.6.05", nullptr},        {"01.06.2005", "01.06.2005"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // A null entry stands for today's date. "1.6.05" has six characters and so nothing at
    // positions 7 and 8, while "1.6.2005" has "05" there but no dots at positions 3 and 6, so it
    // gets no century and stays as it is.
    const QString loaded = c.loaded ? QString::fromLatin1(c.loaded) : FormatDateText(ClockToday());
    ASSERT_TRUE(WriteFile(Path("Datum.kvq"), Profile105({{"10:00:00"}, {"10:00:05"}}, QLatin1String(c.stored))));
    // Only the first pass reads the stored form; the later ones read what the save wrote. A date
    // that is converted again each time would change from one cycle to the next.
    for (int cycle = 0; cycle < 3; ++cycle) {
      ASSERT_TRUE(LoadProfileFile(true, false, Path("Datum.kvq")));
      EXPECT_EQ(RecordingInfo->Date, loaded) << cycle;
      Options.ProfileFileName = QStringLiteral("Datum.kvq");
      dialogs_.answers.enqueue(DialogAnswer::Yes);
      ASSERT_TRUE(SaveProfileFile());
    }
  }
}

TEST_F(ProfileFileTest, KeptInputWithAMalformedDateKeepsIt) {
  // A kept fuzzing input: an options byte, then a profile whose date is
  // "24.1200".
  ASSERT_TRUE(WriteFile(Path("Kaputt.kvq"), KeptInputBody("profile-malformed-date.kvq")));
  ASSERT_TRUE(LoadProfileFile(true, false, Path("Kaputt.kvq")));
  const QString date = RecordingInfo->Date;
  EXPECT_EQ(date, QStringLiteral("24.1200"));
  // The malformed date is neither repaired nor dropped, so each further cycle must return the same
  // seven characters.
  for (int cycle = 0; cycle < 2; ++cycle) {
    Options.ProfileFileName = QStringLiteral("Kaputt.kvq");
    dialogs_.answers.enqueue(DialogAnswer::Yes);
    ASSERT_TRUE(SaveProfileFile());
    ASSERT_TRUE(LoadProfileFile(true, false, Path("Kaputt.kvq")));
    EXPECT_EQ(RecordingInfo->Date, date) << cycle;
  }
}

TEST_F(ProfileFileTest, ImportedRideKeepsItsTimesAndTotalsOverSaveAndLoad) {
  SKIP_WITHOUT_CORPUS();
  QStringList lines = TextToList(ReadAll((TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-metric.hrm"))));
  // Started late in the evening, the ride runs through midnight.
  for (QString& line : lines) {
    if (line.startsWith(QStringLiteral("StartTime="))) line = QStringLiteral("StartTime=23:30:00.0");
  }
  // Zones are recounted from the samples here, so the equality at the end also shows that the
  // count gives the same result for the loaded samples as for the imported ones.
  Options.RecountZones = true;
  ASSERT_TRUE(ReadHrmFile(lines));
  // Last index, seconds, totals and zones are copied now, because the load replaces the globals
  // they come from.
  const int last = LastSample;
  ASSERT_GT(last, 200);
  std::vector<int> seconds(Recording->Seconds.begin(), Recording->Seconds.begin() + last + 1);
  // The ride starts at 23:30, so midnight comes after 1800 seconds. A value above 3600 shows that
  // the ride reaches well past it and that the count did not start again at 0.
  EXPECT_GT(seconds[last], 3600);  // past midnight the count runs on
  const THRMGenType imported = *RecordingInfo;
  const auto zones = Options.ZoneTime;

  Options.ProfileFileName = QStringLiteral("Mitternacht.kvq");
  ASSERT_TRUE(SaveProfileFile());
  ASSERT_TRUE(LoadProfileFile(true, false, Path("Mitternacht.kvq")));
  ASSERT_EQ(LastSample, last);
  for (int i = 0; i <= last; ++i) EXPECT_EQ(Recording->Seconds[i], seconds[i]) << i;
  EXPECT_EQ(RecordingInfo->Ascent, imported.Ascent);
  EXPECT_EQ(RecordingInfo->Descent, imported.Descent);
  // The profile holds the distance with two decimals, so 12.3456 would come back as 12.35. The
  // imported value is rounded in the same way before the comparison.
  EXPECT_DOUBLE_EQ(RecordingInfo->Distance, std::round(imported.Distance * 100) / 100);
  EXPECT_EQ(RecordingInfo->MaxAltitude, imported.MaxAltitude);
  EXPECT_EQ(RecordingInfo->AvgHeartRate, imported.AvgHeartRate);
  EXPECT_EQ(RecordingInfo->Date, imported.Date);
  EXPECT_EQ(Options.ZoneTime, zones);
}
