/*
 * Runs the text exports on small made-up rides and on one recorded Polar file, then checks the
 * result as a user would meet it. Tests load samples first, adjust the shared Options next and
 * export last, because the export works from that shared state. Where only the content counts they
 * read the table through TextTableLines. Where the file matters they call CreateTextTable or
 * trigger the menu command, then compare bytes on disk, dialog messages and the cursor. Loops that
 * export several times clear the recorded messages before each pass, so that counts hold for that
 * pass alone.
 */
#include "mainwindow/export/export_columns.h"
#include "mainwindow/export/text_exports.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/hrm_reader.h"
#include "model/read_list.h"
#include "support/clock_cases.h"
#include "support/corpus.h"
#include "support/data_export_fixture.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include "support/test_paths.h"

namespace {

// Adds a shortcut for tests that care about the clock alone: times go in, the first column of the
// table comes out.
class TextTableTest : public DataExportTest {
 protected:
  // The ride-time column of the table for samples with these times.
  QStringList RideTimes(const std::vector<const char*>& times, const QString& startTime) {
    std::vector<Sample> samples;
    double km = 0;
    // Distance grows by 0.1 km per sample and the other values stay constant, so a difference in
    // the column can come only from the times.
    for (const char* time : times) samples.push_back({time, km += 0.1, 400, 20, 120, 15, 80, 0});
    Load(samples, startTime);
    QStringList column;
    const QStringList lines = TextTableLines();
    for (int i = 1; i < lines.size(); ++i) column << lines[i].section(QLatin1Char('\t'), 0, 0);
    return column;
  }
};

}  // namespace

TEST_F(TextTableTest, SmallRideGivesTheGoldenFile) {
  LoadSmallRide();
  // Both values of the argument must give the same bytes. The second pass meets the file of the
  // first, so it also shows that an existing file is replaced and not appended to.
  for (bool shift : {false, true}) {
    SCOPED_TRACE(shift);
    dialogs.messages.clear();
    window.waves.clear();
    CreateTextTable(shift);

    // The heading's ö is the single byte F6, not UTF-8, and lines end in CR LF. Numbers carry a
    // decimal point although the program itself uses a comma. The slope is the climb from the
    // sample before over the distance between them: 5 m on 250 m gives 2.0, and 10 m on about 630
    // m gives 1.6. Where the distance stands still it is 0.0.
    const QByteArray golden =
        "Fahrzeit:\tUhrzeit:\tStrecke:\tH\xF6he:\tGeschw:\tPuls:\tTemperatur:\tProzent:\tCadence:\tDatenquelle:0\r\n"
        "00:00:00\t10:00:00\t0.00\t500\t0.0\t90\t18.5\t0.0\t0\r\n"
        "00:00:30\t10:00:30\t0.25\t505\t30.0\t120\t18.3\t2.0\t80\r\n"
        "00:01:00\t10:01:00\t0.25\t505\t0.0\t121\t18.0\t0.0\t0\r\n"
        "00:01:30\t10:01:30\t0.50\t500\t30.0\t125\t-40.0\t-2.0\t85\r\n"
        "00:02:00\t10:02:00\t1.13\t510\t75.0\t130\t19.0\t1.6\t90\r\n";
    EXPECT_EQ(ReadAll(ExportPath(".txt")), golden);

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Information);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("\rTextdatei wurde im Verzeichnis\r\n") +
                                            QDir::toNativeSeparators(Options.WorkFolder + "Exporte/") +
                                            QStringLiteral("Hausrunde.txt\r\nerstellt."));
    EXPECT_EQ(window.waves, QList<int>{8});
    ASSERT_FALSE(window.cursors.isEmpty());
    EXPECT_EQ(window.cursors.last(), CursorShape::Default);
  }
  // The program's decimal comma is back.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

TEST_F(TextTableTest, RideTimeFollowsTheClockRule) {
  // The shared clock cases give elapsed seconds. They are turned into text by RideTimeText, which
  // has its own test below, so this loop checks the seconds and not the format. The recording
  // starts at the first sample here.
  for (const ClockCase& c : ClockCases()) {
    SCOPED_TRACE(c.name);
    QStringList expected;
    for (int seconds : c.elapsed) expected << RideTimeText(seconds);
    EXPECT_EQ(RideTimes(c.times, QString::fromLatin1(c.times.front())), expected);
  }
  struct Case {
    const char* name;
    std::vector<const char*> times;
    const char* start;
    QStringList column;
  };
  // A step back in the clock is a new day only when it is large. From 20:00:00 to 07:59:00 the
  // ride runs on by 11:59:00, so 12:00:00 becomes 23:59:00. From 10:00:10 to 10:00:09 it just
  // drops by one second; taken as a new day it would add almost 24 hours to this and the later
  // samples.
  const Case cases[] = {
      {"past midnight", {"23:59:30", "00:00:00", "00:00:30"}, "23:59:30", {"00:00:00", "00:00:30", "00:01:00"}},
      // A one-second jitter is no day, and the next sample is on time again.
      {"one second back",
       {"10:00:00", "10:00:10", "10:00:09", "10:00:20"},
       "10:00:00",
       {"00:00:00", "00:00:10", "00:00:09", "00:00:20"}},
      // The ride time runs on past 24 hours.
      {"second day",
       {"08:00:00", "20:00:00", "07:59:00", "09:00:00"},
       "08:00:00",
       {"00:00:00", "12:00:00", "23:59:00", "25:00:00"}},
      {"unreadable time keeps the value",
       {"10:00:00", "10:00:05", "kaputt", "10:00:20"},
       "10:00:00",
       {"00:00:00", "00:00:05", "00:00:05", "00:00:20"}},
      {"start time of the recording before the first sample",
       {"10:00:00", "10:00:30"},
       "09:59:50",
       {"00:00:10", "00:00:40"}},
      {"unreadable start time: the first sample starts", {"10:00:00", "10:00:30"}, "", {"00:00:00", "00:00:30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RideTimes(c.times, QString::fromLatin1(c.start)), c.column);
  }
}

TEST_F(TextTableTest, RideTimeText) {
  EXPECT_EQ(RideTimeText(0), QStringLiteral("00:00:00"));
  EXPECT_EQ(RideTimeText(3661), QStringLiteral("01:01:01"));
  // Hours are not wrapped into days and may take more than two digits.
  EXPECT_EQ(RideTimeText(100 * 3600 + 59), QStringLiteral("100:00:59"));
  // A negative time gets one sign in front of the whole text, with the fields themselves kept
  // positive.
  EXPECT_EQ(RideTimeText(-5), QStringLiteral("-00:00:05"));
}

TEST_F(TextTableTest, TheWholeRecordingAlsoWhenASectionIsShown) {
  LoadSmallRide();
  Options.ViewStart = 0.25;
  Options.ViewEnd = 0.5;
  const QStringList lines = TextTableLines();
  // The section covers samples 1 to 3 only, yet the heading and all five samples are expected. The
  // spreadsheet export differs here: it follows the shown range.
  ASSERT_EQ(lines.size(), 6);
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("00:00:00\t10:00:00\t")));
  EXPECT_TRUE(lines[5].startsWith(QStringLiteral("00:02:00\t10:02:00\t")));
}

TEST_F(TextTableTest, FailedWriteIsReportedAndNeverAsCreated) {
  LoadSmallRide();
  struct Case {
    const char* name;
    std::function<void()> block;
  };
  // An ASSERT inside a lambda leaves only the lambda, so the loop would go on after a failed
  // setup, though the test is still marked as failed.
  const Case cases[] = {
      {"a file stands where the folder belongs",
       [this] { ASSERT_TRUE(WriteFile(Options.WorkFolder + "Exporte", "x")); }},
      {"a folder stands where the file belongs", [this] { ASSERT_TRUE(QDir().mkpath(ExportPath(".txt"))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both calls are needed. The first clears a folder with its contents, the second the plain
    // file that the first case puts in the folder's place. Otherwise one case's obstacle would
    // still stand in the next.
    QDir(Options.WorkFolder + "Exporte").removeRecursively();
    QFile::remove(Options.WorkFolder + "Exporte");
    dialogs.messages.clear();
    window.waves.clear();
    c.block();
    CreateTextTable(false);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("konnte nicht")));
    EXPECT_FALSE(dialogs.messages[0].text.contains(QStringLiteral("erstellt")));
    EXPECT_TRUE(window.waves.isEmpty());
    // Asks for a file and not for mere existence, since in the second case a folder bears this
    // name.
    EXPECT_FALSE(QFileInfo(ExportPath(".txt")).isFile());
    EXPECT_EQ(window.cursors.last(), CursorShape::Default);
  }
}

TEST_F(TextTableTest, NothingWithoutALoadedRecording) {
  LoadSmallRide();
  // The samples stay loaded; the flag alone must stop the export, and without a message.
  Options.RecordingLoaded = false;
  CreateTextTable(false);
  EXPECT_FALSE(QFileInfo::exists(ExportPath(".txt")));
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(TextTableTest, ExportFileNameFollowsTheProfile) {
  struct Case {
    const char* profile;
    const char* name;
  };
  // Only the last suffix is replaced, so Tour.2024.kvq keeps its inner dot, and a leading folder
  // is dropped.
  const Case cases[] = {{"Hausrunde.kvq", "Hausrunde.txt"},
                        {"Tour.2024.kvq", "Tour.2024.txt"},
                        {"ohne", "ohne.txt"},
                        {"/tmp/x/ConcateFile1.kvq", "ConcateFile1.txt"},
                        {"", "Export.txt"}};
  for (const Case& c : cases) {
    Options.ProfileFileName = QString::fromUtf8(c.profile);
    EXPECT_EQ(ExportFileName(QStringLiteral(".txt")), QString::fromUtf8(c.name)) << c.profile;
  }
}

TEST_F(TextTableTest, CommandsAreBoundAndWriteFromTheMenu) {
  Options.SoundsEnabled = false;
  TFormTrailvex form;
  for (const char* handler : {"Textdateierstellen1Click", "Excelbergabe1Click", "Computrainer1Click"})
    EXPECT_TRUE(form.IsHandlerBound(QString::fromLatin1(handler))) << handler;
  for (const char* name : {"Textdateierstellen1", "Excelbergabe1", "Computrainer1"})
    EXPECT_TRUE(form.Command(QString::fromLatin1(name))->isEnabled()) << name;

  LoadSmallRide();
  form.Command(QStringLiteral("Textdateierstellen1"))->trigger();
  form.Command(QStringLiteral("Computrainer1"))->trigger();
  EXPECT_TRUE(ReadAll(ExportPath(".txt")).startsWith("Fahrzeit:\t"));
  EXPECT_TRUE(ReadAll(ExportPath(".crs")).startsWith("[COURSE HEADER]\r\n"));
  // One message for each of the two exports.
  EXPECT_EQ(dialogs.messages.size(), 2);
}

// A tour without temperature leaves the field empty in every line, written
// from the menu; a tour with temperatures keeps its values (the golden file
// above).
TEST_F(TextTableTest, ATourWithoutTemperatureLeavesTheFieldEmpty) {
  Options.SoundsEnabled = false;
  TFormTrailvex form;
  Load({{"10:00:00", 0.0, 500, 0.0, 90, NoTemperature, 0, 0},
        {"10:00:30", 0.25, 505, 30.0, 120, NoTemperature, 80, 150.5},
        {"10:01:00", 0.5, 500, 30.0, 125, NoTemperature, 85, 120}},
       QStringLiteral("10:00:00"));
  form.Command(QStringLiteral("Textdateierstellen1"))->trigger();
  // The two tabs after the heart rate enclose the empty temperature field. Dropping the field
  // instead would shift slope and cadence one column to the left.
  const QByteArray golden =
      "Fahrzeit:\tUhrzeit:\tStrecke:\tH\xF6he:\tGeschw:\tPuls:\tTemperatur:\tProzent:\tCadence:\tDatenquelle:0\r\n"
      "00:00:00\t10:00:00\t0.00\t500\t0.0\t90\t\t0.0\t0\r\n"
      "00:00:30\t10:00:30\t0.25\t505\t30.0\t120\t\t2.0\t80\r\n"
      "00:01:00\t10:01:00\t0.50\t500\t30.0\t125\t\t-2.0\t85\r\n";
  EXPECT_EQ(ReadAll(ExportPath(".txt")), golden);
}

TEST_F(TextTableTest, CorpusPolarRecordingGivesOneLinePerSample) {
  SKIP_WITHOUT_CORPUS();
  const QString work = Options.WorkFolder;
  // Puts all options back to their defaults so that the fixture's settings don't colour the
  // result. The work folder is carried over, as the export is written below it, and the loaded
  // flag and profile name are set again further down.
  Options = TOptions{};
  Options.WorkFolder = work;
  const QString file = (TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-metric.hrm"));
  ASSERT_TRUE(ReadHrmFile(TextToList(ReadAll(file))));
  // LastSample is an index counted from 0, so 293 means 294 samples, and 295 lines with the
  // heading.
  ASSERT_EQ(LastSample, 293);
  Options.RecordingLoaded = true;
  Options.ProfileFileName = QStringLiteral("Hausrunde.kvq");
  CreateTextTable(false);

  const QByteArray bytes = ReadAll(ExportPath(".txt"));
  ASSERT_TRUE(bytes.endsWith("\r\n"));
  // Splitting at the line feed leaves the carriage return on each line, which the checks below
  // rely on, and an empty piece at the end.
  QList<QByteArray> lines = bytes.split('\n');
  lines.removeLast();  // after the last line break
  ASSERT_EQ(lines.size(), 295);
  // The heading names the source after its nine columns.
  ASSERT_EQ(lines[0].count('\t'), 9) << lines[0].constData();
  ASSERT_TRUE(lines[0].endsWith("\tDatenquelle:" + QByteArray::number(Options.DataSourceType) + "\r"))
      << lines[0].constData();
  for (const QByteArray& line : lines.mid(1)) {
    ASSERT_TRUE(line.endsWith('\r'));
    ASSERT_EQ(line.count('\t'), 8) << line.constData();
  }
  struct Case {
    int index;
    const char* start;  // ride time, time of day, distance, altitude, speed, heart rate
  };
  // 15 s per sample from 14:07:44; the ride time of the last sample is the
  // recording's duration of 1:13:15.
  const Case cases[] = {
      {0, "00:00:00\t14:07:44\t0.00\t240\t4.2\t101\t"}, {100, "00:25:00\t14:32:44\t"}, {293, "01:13:15\t15:20:59\t"}};
  // The heading shifts samples by one line. Sample 100 is 100 * 15 = 1500 s into the ride, hence
  // 00:25:00, and sample 293 is 4395 s, hence 01:13:15.
  for (const Case& c : cases) EXPECT_TRUE(lines[c.index + 1].startsWith(c.start)) << lines[c.index + 1].constData();
  EXPECT_EQ(dialogs.messages.size(), 1);
}
