/*
 * Checks how a stored tour gets from its file onto the day entry window. The first tests call the
 * parts on their own: the parsing of the file's lines, the seconds of a duration, the percentages
 * of the zones and the picture of the bar. The window tests then write a profile file into a
 * temporary folder, set ProfilePath, call Fill and read the widgets, or let ShowDayEntry open the
 * window and act through a show hook. Options, the recording and the show hook are shared, so a
 * test sets what it needs before the window is filled, and the fixture resets the hook.
 */
#include "tourdb/balance/day_entry_viewer.h"

#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/profile_codec.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "support/empty_recording_test.h"
#include "support/date_typing.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/mouse_events.h"
#include "support/profile_files.h"
#include "support/test_files.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include "support/test_paths.h"

namespace {

// Seventeen fields, counted from 0 in the cases below. Field 4 (2338) is the average speed used as
// a fallback, field 14 the moving time and field 15 (21,57) the average speed that wins when the
// version's split leaves it standing alone as a number.
const QString kSummary105 =
    QStringLiteral("1212\t500\t480\t5634\t2338\t140\t175\t1\t88\t75\t195\t8,3\t23,5\t300\t01:02:03\t21,57\t15,25");

// A small profile file: magic, header, one sample, the summary group and
// the comments, laid out line by line.
QStringList ProfileLinesWith(const QString& version, const QString& summary, const QString& dateLine,
                             const QString& zoneLine, const QStringList& comments = {}) {
  // The order of the lines matters: the parser finds the summary group behind the first "***" and
  // then takes summary, date line and zone line by position. Only these lines and the version
  // vary; the header's second field, 1200, is the highest altitude the tests expect.
  QStringList lines{QStringLiteral("TrailvexDatas"),
                    version + QStringLiteral("\t1200\t300\t550\t800\t10\t200\t15"),
                    QStringLiteral("120\t2500\t100\t400\t0\t0\t15,0\t10:00:00\t\t\t80\t150,0\t0\t0"),
                    QStringLiteral("***"),
                    summary,
                    dateLine,
                    zoneLine,
                    QStringLiteral("0\t"),
                    QStringLiteral("1\t0\t"),
                    QString(),
                    QString(),
                    QStringLiteral("***"),
                    QStringLiteral("***")};
  // Remarks come last, behind the closing "***", so a call without comments gives a file that
  // simply ends there.
  lines << comments;
  return lines;
}

QColor Pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// A pixel counts as dark only when its strongest channel is below 70. The bar's pure colours all
// have a channel of 128 or 255, so a hit inside the bar can only come from the text.
bool HasDarkPixel(const QImage& image, const QRect& area) {
  // QRect's bottom() and right() are the last row and column inside the rectangle, hence the <= in
  // both loops.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (std::max({image.pixelColor(x, y).red(), image.pixelColor(x, y).green(), image.pixelColor(x, y).blue()}) < 70)
        return true;
  return false;
}

}  // namespace

// ---- Reading -------------------------------------------------------------------

TEST(DayEntryViewerParsing, SummaryFieldsFollowTheVersionsSplit) {
  // Both the numbers read from the lines and the texts compared below use the comma, so the
  // separator must be set before parsing.
  FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  // The same line without its last field. Split at 15 TABs, field 15 is then just "21,57" and
  // reads as a number, while in the longer line it is "21,57", a TAB and "15,25", which does not.
  const QString line16 =
      QStringLiteral("1212\t500\t480\t5634\t2338\t140\t175\t1\t88\t75\t195\t8,3\t23,5\t300\t01:02:03\t21,57");
  struct Case {
    const char* version;
    QString summary;
    const char* avgSpeed;
    const char* movingTime;
  };
  // Each row names the average speed and moving time that must come out. When field 15 is missing,
  // is no number, or is as small as 0 or 0,2, field 4 steps in: 2338 hundredths give "23,38". The
  // moving time is empty whenever the split ends before field 14.
  const Case cases[] = {
      {"105", kSummary105, "21,57", "01:02:03"},
      {"103", QString(kSummary105).replace(QStringLiteral("21,57"), QStringLiteral("0")), "23,38", "01:02:03"},
      {"104", QString(kSummary105).replace(QStringLiteral("21,57"), QStringLiteral("0,2")), "23,38", "01:02:03"},
      {"105", QString(kSummary105).replace(QStringLiteral("21,57"), QStringLiteral("schnell")), "23,38", "01:02:03"},
      // Versions 1 and 2 split at 12: fields 14 and 15 do not exist.
      {"2", kSummary105, "23,38", ""},
      // Versions 3 to 102 split at 15: field 15 is the rest of the line.
      {"50", kSummary105, "23,38", "01:02:03"},
      {"50", line16, "21,57", "01:02:03"},
      // Any other version splits at 10.
      {"0", kSummary105, "23,38", ""},
      {"300", kSummary105, "23,38", ""},
      {"x", kSummary105, "23,38", ""},
  };
  for (const Case& c : cases) {
    // Date line and zones are the same in every case, so a difference in the results can only come
    // from the version and the summary.
    const DayEntryProfile p = ParseDayEntryProfile(ProfileLinesWith(
        QString::fromLatin1(c.version), c.summary, QStringLiteral("14.06.2024\t08:00:00\t02:30:00\t3\t2\tRunde"),
        QStringLiteral("60\t120\t180\t240\t300")));
    SCOPED_TRACE(c.version);
    ASSERT_TRUE(p.KnownFormat);
    ASSERT_TRUE(p.HasSummary);
    EXPECT_EQ(p.AvgSpeed, QString::fromLatin1(c.avgSpeed));
    EXPECT_EQ(p.MovingTime, QString::fromLatin1(c.movingTime));
    // Distance and speed are stored in hundredths: 1212 becomes "12,12" and 5634 becomes "56,34".
    // These fields stand before the smallest split of 10, so they read alike for every version.
    EXPECT_EQ(p.Distance, QStringLiteral("12,12"));
    EXPECT_EQ(p.Ascent, QStringLiteral("500"));
    EXPECT_EQ(p.Descent, QStringLiteral("480"));
    EXPECT_EQ(p.MaxSpeed, QStringLiteral("56,34"));
    EXPECT_EQ(p.AvgHeartRate, QStringLiteral("140"));
    EXPECT_EQ(p.MaxHeartRate, QStringLiteral("175"));
    // This comes from the header line, not from the summary, and so does not depend on the split.
    EXPECT_EQ(p.MaxAltitude, QStringLiteral("1200"));
  }
  // The edges of the version ranges: 3 and 102 still share one split, 103 starts the next, and 106
  // already falls back to 10 like an unknown version.
  EXPECT_EQ(DayEntrySummarySplit(1), 12);
  EXPECT_EQ(DayEntrySummarySplit(3), 15);
  EXPECT_EQ(DayEntrySummarySplit(102), 15);
  EXPECT_EQ(DayEntrySummarySplit(103), 16);
  EXPECT_EQ(DayEntrySummarySplit(106), 10);
}

TEST(DayEntryViewerParsing, FieldsThatAreNoNumbersShowZero) {
  FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  // The summary has only seven fields, so the average speed finds no field 15 and falls back to
  // field 4, which is "-" and therefore 0 as well. In the date line the level 3 is a good number,
  // but the category "zwei" is not.
  const DayEntryProfile p = ParseDayEntryProfile(ProfileLinesWith(
      QStringLiteral("105"), QStringLiteral("viel\t500\t480\t?\t-\t140\t175"),
      QStringLiteral("14.06.2024\t08:00:00\t02:30:00\t3\tzwei\tRunde"), QStringLiteral("0\t0\t0\t0\t0")));
  EXPECT_EQ(p.Distance, QStringLiteral("0,00"));
  EXPECT_EQ(p.MaxSpeed, QStringLiteral("0,00"));
  EXPECT_EQ(p.AvgSpeed, QStringLiteral("0,00"));
  // Level and category are both 0 when either is no number.
  EXPECT_EQ(p.Level, 0);
  EXPECT_EQ(p.Category, 0);
}

TEST(DayEntryViewerParsing, DateLineAndZoneLine) {
  // The tour's name holds a TAB of its own, and the third zone is no number although the two
  // behind it are.
  const DayEntryProfile p = ParseDayEntryProfile(ProfileLinesWith(
      QStringLiteral("105"), kSummary105, QStringLiteral("14.06.2024\t08:00:00\t02:30:00\t3\t2\tAlpen\tund mehr"),
      QStringLiteral("600\t1200\tx\t5\t6")));
  EXPECT_EQ(p.DateText, QStringLiteral("14.06.2024"));
  EXPECT_EQ(p.Duration, QStringLiteral("02:30:00"));
  EXPECT_EQ(p.Level, 3);
  EXPECT_EQ(p.Category, 2);
  // The name is the rest of the line behind the fifth TAB, so a TAB inside it survives and is not
  // taken for another field.
  EXPECT_EQ(p.TourName, QStringLiteral("Alpen\tund mehr"));
  // Reading ends at the first zone that is no number.
  EXPECT_EQ(p.ZoneSeconds, (std::array<int, 5>{600, 1200, 0, 0, 0}));
}

TEST(DayEntryViewerParsing, MagicAndMissingSummary) {
  // The first line alone decides whether the format is known; a good version line behind a foreign
  // first line does not help, and neither does an empty list.
  EXPECT_FALSE(ParseDayEntryProfile({QStringLiteral("HRMDatas"), QStringLiteral("105\t1")}).KnownFormat);
  EXPECT_FALSE(ParseDayEntryProfile({}).KnownFormat);
  // Three lines without any "***": the header is still read, but there is no summary group to look
  // for.
  const DayEntryProfile noSummary =
      ParseDayEntryProfile({QStringLiteral("TrailvexDatas"), QStringLiteral("105\t880\t0"), QStringLiteral("1\t2\t3")});
  EXPECT_TRUE(noSummary.KnownFormat);
  EXPECT_FALSE(noSummary.HasSummary);
  EXPECT_EQ(noSummary.Version, 105);
  EXPECT_EQ(noSummary.MaxAltitude, QStringLiteral("880"));
  EXPECT_TRUE(noSummary.Duration.isEmpty());
  // The header is split at two TABs: a field without its TAB is empty.
  EXPECT_TRUE(
      ParseDayEntryProfile({QStringLiteral("TrailvexDatas"), QStringLiteral("105\t880")}).MaxAltitude.isEmpty());
  // A file that ends right after the "***": the missing lines read as empty.
  const DayEntryProfile cut =
      ParseDayEntryProfile({QStringLiteral("TrailvexDatas"), QStringLiteral("105\t880"), QStringLiteral("***")});
  // The "***" alone is enough for HasSummary. Whoever reads the result must therefore expect zeros
  // and empty texts even when it is true.
  EXPECT_TRUE(cut.HasSummary);
  EXPECT_EQ(cut.Distance, QStringLiteral("0,00"));
  EXPECT_EQ(cut.ZoneSeconds, (std::array<int, 5>{}));
}

// ---- Distribution ----------------------------------------------------------------

TEST(DayEntryViewerDistribution, DurationNeedsNumbersAndABase) {
  struct Case {
    const char* text;
    bool ok;
    int seconds;
  };
  // Hours may have more than two digits: 100:02:03 is 100 * 3600 + 2 * 60 + 3 = 360123. A duration
  // of zero is refused like a text without numbers, because the seconds serve as the divisor of
  // the percentages.
  const Case cases[] = {{"01:00:00", true, 3600}, {"100:02:03", true, 360123}, {"00:00:00", false, 0},
                        {"", false, 0},           {"1:aa:00", false, 0},       {"-01:00:00", false, 0}};
  for (const Case& c : cases) {
    // The -7 is a mark no valid duration could produce; finding it again shows that a refused text
    // leaves the caller's variable as it was.
    int seconds = -7;
    EXPECT_EQ(DayEntryDurationSeconds(QString::fromLatin1(c.text), seconds), c.ok) << c.text;
    EXPECT_EQ(seconds, c.ok ? c.seconds : -7) << c.text;
  }
}

TEST(DayEntryViewerDistribution, PercentagesRoundHalvesToEven) {
  struct Case {
    std::array<int, 5> seconds;
    int duration;
    std::array<int, 5> percents;
  };
  // Every zone is rounded by itself, so the sum need not be 100. With a duration of 200 the
  // seconds 1, 3, 5 and 7 are exact halves and go to the even neighbour: 0, 2, 2 and 4.
  const Case cases[] = {
      {{600, 1200, 1800, 0, 0}, 3600, {17, 33, 50, 0, 0}},
      {{1, 3, 5, 7, 0}, 200, {0, 2, 2, 4, 0}},     // 0.5, 1.5, 2.5, 3.5
      {{1, 1, 1, 0, 0}, 3, {33, 33, 33, 0, 0}},    // sum 99
      {{1, 1, 1, 1, 2}, 6, {17, 17, 17, 17, 33}},  // sum 101
      // Zone times far beyond the duration (a damaged file) stay bounded.
      {{2000000000, 2000000000, 0, 0, 0}, 1, {1000000, 1000000, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(DayEntryZonePercents(c.seconds, c.duration), c.percents) << c.seconds[0];
  const std::array<int, 5> huge = cases[4].percents;
  // The first zone's border now lies far to the right of the 270 pixels, so the whole width
  // belongs to zone 1 and pixel 100 is green.
  const QImage bar = DrawDayEntryBar(&huge, QColor(1, 2, 3));
  EXPECT_EQ(bar.pixelColor(100, 19), QColor(0, 128, 0));
  // A duration of 0 gives five zeros instead of a division by zero.
  EXPECT_EQ(DayEntryZonePercents({600, 0, 0, 0, 0}, 0), (std::array<int, 5>{}));
}

TEST(DayEntryViewerDistribution, BarPositionsAndFills) {
  // The position is percent * 270 / 100 with the fraction cut off: 17 gives 45.9 and so 45, 1
  // gives 2.7 and so 2.
  EXPECT_EQ(DayEntryBarX(17), 45);
  EXPECT_EQ(DayEntryBarX(50), 135);
  EXPECT_EQ(DayEntryBarX(100), 270);
  EXPECT_EQ(DayEntryBarX(1), 2);
  const QColor face(240, 240, 240);
  // A fill reaches from its start to the right end, and the next one paints over it. Zone 1 has no
  // fill here, since it is the ground colour; the last fill has the window's own colour and clears
  // what lies behind the sum of all zones.
  const std::vector<DayEntryBarFill> fills = DayEntryBarFills({17, 33, 50, 0, 0}, face);
  ASSERT_EQ(fills.size(), 5u);
  // The starts follow the running sum of the percentages: 17 gives 45 and 17 + 33 = 50 gives 135.
  // The third fill starts at 269, one pixel before the end, so a single yellow column shows even
  // though zone 4 has no share.
  const int starts[] = {45, 135, 269, 270, 270};
  const QColor colours[] = {QColor(0, 0, 255), QColor(0, 255, 255), QColor(255, 255, 0), QColor(255, 0, 0), face};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(fills[i].Start, starts[i]) << i;
    EXPECT_EQ(fills[i].Colour, colours[i]) << i;
  }
}

TEST(DayEntryViewerDistribution, BarPictureOfThePartsExample) {
  const QColor face(236, 233, 216);
  const std::array<int, 5> p{17, 33, 50, 0, 0};
  const QImage bar = DrawDayEntryBar(&p, face);
  // Of the 21 rows only 1 to 19 are filled; rows 0 and 20 keep the window's colour, as the last
  // probes check.
  ASSERT_EQ(bar.size(), QSize(270, 21));
  const QColor green(0, 128, 0), blue(0, 0, 255), aqua(0, 255, 255), yellow(255, 255, 0);
  // Row 19 is filled but lies below the text.
  struct Probe {
    int x, y;
    QColor colour;
  };
  // The probes stand in pairs on both sides of a border, 44 and 45, 134 and 135, 268 and 269, so a
  // shift by one pixel is noticed.
  const Probe probes[] = {{0, 19, green},  {44, 19, green},   {45, 19, blue},   {134, 19, blue}, {135, 19, aqua},
                          {268, 19, aqua}, {269, 19, yellow}, {269, 1, yellow}, {10, 1, green},  {60, 10, blue},
                          {230, 10, aqua}, {10, 0, face},     {10, 20, face},   {269, 0, face},  {269, 20, face}};
  for (const Probe& probe : probes) EXPECT_EQ(Pixel(bar, probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
  // The sum "100%" stands in the middle of the bar.
  EXPECT_TRUE(HasDarkPixel(bar, QRect(105, 2, 60, 16)));
  // The left part, x from 0 to 89, is free of text. This also shows that the bar's own colours do
  // not count as dark.
  EXPECT_FALSE(HasDarkPixel(bar, QRect(0, 0, 90, 21)));

  // A later fill decides: with zone 5 at 100 % the bar is red from x = 0 on.
  const std::array<int, 5> top{0, 0, 0, 0, 100};
  const QImage red = DrawDayEntryBar(&top, face);
  EXPECT_EQ(Pixel(red, 0, 19), QColor(255, 0, 0));
  EXPECT_EQ(Pixel(red, 269, 19), QColor(255, 0, 0));

  // Without a base the bar is empty.
  const QImage none = DrawDayEntryBar(nullptr, face);
  for (int x : {0, 45, 135, 269})
    for (int y : {0, 10, 19}) EXPECT_EQ(Pixel(none, x, y), face);
}

TEST(DayEntryViewerDistribution, GaugeHintsFromZoneNamesAndLimits) {
  OptionsGuard guard;
  // The expected texts are built from the default names and limits, so the defaults must be in
  // place before the first hint is asked for.
  InitDefaults(Options);
  // The first zone shows only its upper limit and the last only its lower one; the three between
  // them show both.
  const char* const expected[] = {"Kompensation (< 133)", "Grundlagenausdauer (133-155)",
                                  "Anaerobes Training (156-175)", "Entwicklung (176-186)", "Spitzenbereich (> 186)"};
  for (int zone = 1; zone <= 5; ++zone)
    EXPECT_EQ(DayEntryGaugeHint(zone), QString::fromUtf8(expected[zone - 1])) << zone;
  // Zones count from 1, the lists from 0: zone 3 takes the name at index 2 and the limits at index
  // 2 and 3, here 120 and 130.
  Options.ZoneLimits = {100, 110, 120, 130, 140, 150};
  Options.ZoneNames[2] = QStringLiteral("Z3");
  EXPECT_EQ(DayEntryGaugeHint(3), QStringLiteral("Z3 (120-130)"));
}

// ---- The window --------------------------------------------------------------------

class DayEntryViewerWindow : public EmptyRecordingTest {
 protected:
  // The base class prepares the empty recording first; the settings made here afterwards are those
  // the window reads.
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    SetMakerLibraryFolder(TestMakerLibraryDir());
    // The slash at the end is needed, because file names are simply appended to these folders.
    Options.ProfileFolder = dir_.filePath(QStringLiteral("profiles/"));
    Options.PreviewFolder = dir_.filePath(QStringLiteral("datapic/"));
    // With no recording and no outside program some commands of the window are missing. A test
    // that needs them sets both values itself.
    Options.RecordingLoaded = false;
    Options.ExternalEvaluator.clear();
    QDir().mkpath(Options.ProfileFolder);
    QDir().mkpath(Options.PreviewFolder);
  }
  void TearDown() override {
    // The hook outlives the test that set it and often refers to that test's local variables, so
    // it has to go before the next test opens a window.
    TFormbilanzeintrag::SetShowHook({});
    SetMakerLibraryFolder(QString());
    EmptyRecordingTest::TearDown();
  }

  // The Part's example written by the program's own profile writer, packed
  // as every save stores it.
  QString WriteExampleTour(const QString& name) {
    THRMGenType& info = *RecordingInfo;
    // LastSample is the index of the last sample, so the recording has two samples, 0 and 1.
    LastSample = 1;
    Recording->Distance[0] = 0;
    Recording->Distance[1] = 25.0;
    Recording->TimeText[0] = QStringLiteral("10:00:00");
    Recording->TimeText[1] = QStringLiteral("11:00:00");
    info.Distance = 25.5;
    info.Ascent = 420;
    info.Descent = 410;
    info.MaxSpeed = 48.5;
    // This speed and AvgMovingSpeed below differ on purpose: the window must show 26,38 and not
    // 25,50 as average speed. In the same way the total distance of 25.5 differs from the last
    // sample's 25.0.
    info.AvgSpeed = 25.5;
    info.AvgHeartRate = 141;
    info.PeakHeartRate = 172;
    info.MaxAltitude = 650;
    info.MovingTime = QStringLiteral("00:58:00");
    info.AvgMovingSpeed = 26.38;
    info.Date = QStringLiteral("29.02.2008");
    info.StartTime = QStringLiteral("10:00:00");
    info.Duration = QStringLiteral("01:00:00");
    info.Level = 3;
    info.Category = 0;
    info.TourName = QStringLiteral("Feierabendrunde über den Berg");
    // The zones add up to 3600 seconds, the tour's duration of one hour, which gives 17, 33 and 50
    // percent and the bar positions 45, 135 and 269.
    Options.ZoneTime = {600, 1200, 1800, 0, 0};
    CommentLines = {QStringLiteral("Gute Beine"), QStringLiteral("Gegenwind am Ende")};
    QByteArray text;
    // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
    // that returns the path.
    EXPECT_TRUE(BuildProfileText(text));
    const QString path = Options.ProfileFolder + name;
    TMyReadList::SaveTextCompressed(text, path);
    return path;
  }

  // Writes lines made by hand instead of the program's own output, so that a test can choose old
  // versions, damaged fields and foreign formats.
  QString WriteLines(const QString& name, const QStringList& lines) {
    const QString path = Options.ProfileFolder + name;
    EXPECT_TRUE(WriteFile(path, ProfileText(lines)));
    return path;
  }

  QTemporaryDir dir_;
  FakeMainWindow mainWindow_;
  FakeDialogService dialogs_;
};

TEST_F(DayEntryViewerWindow, ShowsAStoredToursValuesZonesAndBar) {
  const QString path = WriteExampleTour(QStringLiteral("I0229Runde.kvq"));
  TFormbilanzeintrag window;
  // Fill reads the file named here, so the path has to be set before it.
  window.ProfilePath = path;
  window.Fill();

  EXPECT_EQ(window.Edit17->text(), QStringLiteral("25,50"));
  EXPECT_EQ(window.Edit18->text(), QStringLiteral("650"));
  EXPECT_EQ(window.Edit25->text(), QStringLiteral("26,38"));
  EXPECT_EQ(window.Edit26->text(), QStringLiteral("141"));
  EXPECT_EQ(window.Edit20->text(), QStringLiteral("420"));
  EXPECT_EQ(window.Edit21->text(), QStringLiteral("410"));
  EXPECT_EQ(window.Edit19->text(), QStringLiteral("48,50"));
  EXPECT_EQ(window.Edit22->text(), QStringLiteral("172"));
  EXPECT_EQ(window.Edit16->text(), QStringLiteral("00:58:00"));
  EXPECT_EQ(window.Edit4->text(), QStringLiteral("01:00:00"));
  EXPECT_EQ(window.Edit29->text(), QStringLiteral("Feierabendrunde über den Berg"));
  EXPECT_EQ(window.Edit29->toolTip(), window.Edit29->text());
  // EntryDate was not set, so the date comes from the file; the leap day would be lost by a wrong
  // order of day and month.
  EXPECT_EQ(window.Edit15->date(), QDate(2008, 2, 29));

  // The boxes of the five zones are not numbered in order: the third zone stands in Edit1. The
  // times are the zones' seconds, for example 600 as 00:10:00.
  const char* const boxes[] = {"Edit2", "Edit3", "Edit1", "Edit6", "Edit7"};
  const char* const times[] = {"00:10:00", "00:20:00", "00:30:00", "00:00:00", "00:00:00"};
  const int gauges[] = {17, 33, 50, 0, 0};
  for (int k = 0; k < 5; ++k) {
    auto* box = window.findChild<QLineEdit*>(QString::fromLatin1(boxes[k]));
    ASSERT_NE(box, nullptr) << boxes[k];
    EXPECT_EQ(box->text(), QString::fromLatin1(times[k])) << boxes[k];
    EXPECT_EQ(window.Gauges[k]->Progress(), gauges[k]) << k;
    EXPECT_EQ(window.Gauges[k]->Hint(), DayEntryGaugeHint(k + 1));
  }

  auto* bar = window.findChild<QLabel*>(QStringLiteral("Image1"));
  ASSERT_NE(bar, nullptr);
  const QImage shown = bar->pixmap().toImage();
  ASSERT_EQ(shown.size(), QSize(270, 21));
  EXPECT_EQ(shown.pixelColor(44, 19), QColor(0, 128, 0));
  EXPECT_EQ(shown.pixelColor(45, 19), QColor(0, 0, 255));
  EXPECT_EQ(shown.pixelColor(135, 19), QColor(0, 255, 255));
  EXPECT_EQ(shown.pixelColor(269, 19), QColor(255, 255, 0));

  // Level 3, category 0: three stars in the first row, none in the second.
  const QColor face = window.palette().color(QPalette::Button);
  // Image3 to Image14 are the twelve places for stars, six for the level followed by six for the
  // category.
  for (int i = 3; i <= 14; ++i) {
    auto* image = window.findChild<QLabel*>(QStringLiteral("Image") + QString::number(i));
    ASSERT_NE(image, nullptr) << i;
    if (i <= 5) {
      const QImage star = image->pixmap().toImage();
      ASSERT_EQ(star.size(), QSize(12, 12)) << i;
      EXPECT_EQ(star.pixelColor(0, 0), face) << i;  // silver is transparent
      EXPECT_NE(star.pixelColor(6, 6), face) << i;
    } else {
      EXPECT_TRUE(image->pixmap().isNull()) << i;
    }
  }
  // The path is reduced to the bare name once the window is filled.
  EXPECT_EQ(window.ProfilePath, QStringLiteral("I0229Runde.kvq"));
  // A good file is shown without any message.
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(DayEntryViewerWindow, CallersDateAndMovingTimeWin) {
  const QString path = WriteExampleTour(QStringLiteral("tour.kvq"));
  TFormbilanzeintrag window;
  window.ProfilePath = path;
  // The date and the moving time differ from the file's 29.02.2008 and 00:58:00, so the checks
  // tell which source was used. Both must be given before Fill.
  window.EntryDate = QDate(2008, 3, 1);
  window.SetMovingTime(QStringLiteral("00:45:00"));
  window.Fill();
  EXPECT_EQ(window.Edit15->date(), QDate(2008, 3, 1));
  EXPECT_EQ(window.Edit16->text(), QStringLiteral("00:45:00"));
  // The user cannot change the date.
  window.Edit15->setDate(QDate(2010, 5, 5));
  EXPECT_EQ(window.Edit15->date(), QDate(2008, 3, 1));
}

// The entry's date cannot be changed: typed with Right or with dots between
// the sections, the box still shows and keeps the entry's day.
TEST_F(DayEntryViewerWindow, ATypedDateLeavesTheEntrysDate) {
  const QString path = WriteExampleTour(QStringLiteral("tour.kvq"));
  for (const DateTyping& typing : kTypedNovemberFifth2002) {
    SCOPED_TRACE(typing.Name);
    TFormbilanzeintrag window;
    window.ProfilePath = path;
    window.EntryDate = QDate(2008, 3, 1);
    window.Fill();
    // Clicks and keys need a window that is shown, unlike the tests that only read the widgets
    // after Fill.
    window.show();
    ClickIntoTheDay(window.Edit15);
    typing.Type(window.Edit15);
    // Tab leaves the box, which ends the typing; only then would a typed date be taken over.
    QTest::keyClick(window.Edit15, Qt::Key_Tab);
    EXPECT_EQ(window.Edit15->date(), QDate(2008, 3, 1));
    EXPECT_EQ(DateTextBox(window.Edit15)->text(), QStringLiteral("01.03.2008"));
    EXPECT_EQ(window.EntryDate, QDate(2008, 3, 1));
    window.hide();
  }
}

TEST_F(DayEntryViewerWindow, OlderVersionTakesTheDurationAsMovingTime) {
  // The summary line does contain a moving time, but version 2 splits at 12 and never reaches it.
  // The window then takes the duration of 00:30:00 from the date line.
  const QString path = WriteLines(
      QStringLiteral("old.kvq"),
      ProfileLinesWith(QStringLiteral("2"), kSummary105, QStringLiteral("01.05.2003\t09:00:00\t00:30:00\t0\t2\tAlt"),
                       QStringLiteral("900\t900\t0\t0\t0")));
  TFormbilanzeintrag window;
  window.ProfilePath = path;
  window.Fill();
  EXPECT_EQ(window.Edit16->text(), QStringLiteral("00:30:00"));
  EXPECT_EQ(window.Edit25->text(), QStringLiteral("23,38"));
  // 900 of 1800 seconds are 50 percent for each of the two zones.
  EXPECT_EQ(window.Gauges[0]->Progress(), 50);
  EXPECT_EQ(window.Gauges[1]->Progress(), 50);
  // Category 2, level 0.
  EXPECT_TRUE(window.Stars[0]->pixmap().isNull());
  // Places 6 and up belong to the category, so the two stars of category 2 stand at 6 and 7 while
  // the level's places stay empty.
  EXPECT_FALSE(window.Stars[6]->pixmap().isNull());
  EXPECT_FALSE(window.Stars[7]->pixmap().isNull());
  EXPECT_TRUE(window.Stars[8]->pixmap().isNull());
}

TEST_F(DayEntryViewerWindow, NoBaseLeavesZoneRowsEmptyAndNoBar) {
  // A zero, an empty and an unreadable duration must all end in the same picture, as none of them
  // can serve as a base.
  for (const char* duration : {"00:00:00", "", "ab:cd"}) {
    const QString path = WriteLines(QStringLiteral("zero.kvq"),
                                    ProfileLinesWith(QStringLiteral("105"), kSummary105,
                                                     QStringLiteral("01.05.2003\t09:00:00\t") +
                                                         QString::fromLatin1(duration) + QStringLiteral("\t0\t0\tNull"),
                                                     QStringLiteral("600\t1200\t0\t0\t0")));
    TFormbilanzeintrag window;
    window.ProfilePath = path;
    window.Fill();
    const QColor face = window.palette().color(QPalette::Button);
    for (int k = 0; k < 5; ++k) {
      // The zone line holds 600 and 1200 seconds, yet without a base not even these times are
      // shown.
      EXPECT_TRUE(window.ZoneBoxes[k]->text().isEmpty()) << duration << k;
      EXPECT_EQ(window.Gauges[k]->Progress(), 0) << duration << k;
    }
    const QImage bar = window.Image1->pixmap().toImage();
    for (int x : {0, 50, 135, 200, 269})
      for (int y : {1, 10, 19}) EXPECT_EQ(bar.pixelColor(x, y), face) << duration << x << y;
    // The values of the summary do not depend on the duration and still appear.
    EXPECT_EQ(window.Edit17->text(), QStringLiteral("12,12"));
  }
}

TEST_F(DayEntryViewerWindow, UnknownFormatReportsAndKeepsTheCallersValues) {
  const QString path =
      WriteLines(QStringLiteral("fremd.kvq"), {QStringLiteral("HRMDatas"), QStringLiteral("105\t1200")});
  TFormbilanzeintrag window;
  window.ProfilePath = path;
  // Given before Fill, this value must survive the failed reading.
  window.SetMovingTime(QStringLiteral("01:11:11"));
  window.Fill();
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Error-Code 2101: Unbekanntes Datenformat!"));
  EXPECT_EQ(dialogs_.messageButtons, QList<MessageButton>{MessageButton::Cancel});
  EXPECT_EQ(window.Edit16->text(), QStringLiteral("01:11:11"));
  EXPECT_TRUE(window.Edit18->text().isEmpty());
  // Nothing after the message ran: the path stays whole, no preview.
  EXPECT_EQ(window.ProfilePath, path);
  EXPECT_TRUE(window.Image2->pixmap().isNull());
  EXPECT_EQ(mainWindow_.cursors.value(0), CursorShape::Default);

  // A packed file that does not inflate is reported as unreadable.
  dialogs_.messages.clear();
  const QString broken = Options.ProfileFolder + QStringLiteral("kaputt.kvq");
  ASSERT_TRUE(WriteFile(broken, QByteArray("\x78\xDA\x01\x02\x03", 5)));
  TFormbilanzeintrag second;
  second.ProfilePath = broken;
  second.Fill();
  // The second file has a code of its own, 2103, which sets it apart from the foreign format's
  // 2101 above.
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("Error-Code 2103")));
}

TEST_F(DayEntryViewerWindow, PreviewPictureOrTheLibrarysPlaceholder) {
  const QString path = WriteExampleTour(QStringLiteral("mitbild.kvq"));
  {
    TFormbilanzeintrag window;
    window.ProfilePath = path;
    window.Fill();
    // Without a preview: the placeholder at its own size.
    const QImage placeholder = LoadResourceBitmap(QStringLiteral("PREW"));
    ASSERT_FALSE(placeholder.isNull());
    EXPECT_FALSE(window.Image2->hasScaledContents());
    EXPECT_EQ(window.Image2->pixmap().size(), placeholder.size());
  }
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(10, 200, 30));
  // The preview has the name of the profile with the ending jpg and lies in the preview folder. It
  // is saved only now, after the first window had to do without it.
  ASSERT_TRUE(picture.save(Options.PreviewFolder + QStringLiteral("mitbild.jpg"), "JPG"));
  TFormbilanzeintrag window;
  window.ProfilePath = path;
  window.Fill();
  EXPECT_TRUE(window.Image2->hasScaledContents());
  EXPECT_EQ(window.Image2->pixmap().size(), QSize(40, 30));
  const QColor centre = window.Image2->pixmap().toImage().pixelColor(20, 15);
  // JPEG changes colours slightly, so the pixel is checked against ranges around 10 for red and
  // 200 for green instead of exact values.
  EXPECT_LT(centre.red(), 40);
  EXPECT_GT(centre.green(), 170);
}

TEST_F(DayEntryViewerWindow, CommandsAndTheirResults) {
  const QString path = WriteExampleTour(QStringLiteral("knopf.kvq"));
  // Both settings are needed, since the hook below first checks that the overlay and the outside
  // program are on offer.
  Options.RecordingLoaded = true;
  Options.ExternalEvaluator = QStringLiteral("BC");
  struct Case {
    const char* name;
    std::function<void(TFormbilanzeintrag&)> press;
    int result;
  };
  const Case cases[] = {
      {"Button1", [](TFormbilanzeintrag& w) { w.Button1->click(); }, TFormbilanzeintrag::ResultOk},
      {"BitBtn1", [](TFormbilanzeintrag& w) { w.BitBtn1->click(); }, TFormbilanzeintrag::ResultLoad},
      {"Laden1", [](TFormbilanzeintrag& w) { w.Laden1->trigger(); }, TFormbilanzeintrag::ResultLoad},
      {"BitBtn2", [](TFormbilanzeintrag& w) { w.BitBtn2->click(); }, TFormbilanzeintrag::ResultOverlay},
      {"berblenden1", [](TFormbilanzeintrag& w) { w.berblenden1->trigger(); }, TFormbilanzeintrag::ResultOverlay},
      {"Anwendungstarten1", [](TFormbilanzeintrag& w) { w.Anwendungstarten1->trigger(); },
       TFormbilanzeintrag::ResultOpenOutside},
      {"Image2", [](TFormbilanzeintrag& w) { DoubleClick(w.Image2, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); },
       TFormbilanzeintrag::ResultLoad},
  };
  for (const Case& c : cases) {
    mainWindow_.waves.clear();
    // The hook stands in for the user: it gets the shown window, and the press inside it decides
    // what ShowDayEntry returns.
    TFormbilanzeintrag::SetShowHook([&](TFormbilanzeintrag& w) {
      EXPECT_TRUE(w.BitBtn2->isEnabled());
      EXPECT_TRUE(w.berblenden1->isVisible());
      EXPECT_TRUE(w.Anwendungstarten1->isVisible());
      EXPECT_TRUE(w.N1->isVisible());
      c.press(w);
    });
    EXPECT_EQ(ShowDayEntry(path, QDate(), QString()), c.result) << c.name;
    if (QLatin1String(c.name) == QLatin1String("Image2")) {
      EXPECT_EQ(mainWindow_.waves, QList<int>{18});
    }
  }
  // A window the hook leaves open counts as OK.
  TFormbilanzeintrag::SetShowHook([](TFormbilanzeintrag&) {});
  EXPECT_EQ(ShowDayEntry(path, QDate(), QString()), TFormbilanzeintrag::ResultOk);
}

TEST_F(DayEntryViewerWindow, WithoutRecordingOrOutsideProgramTheirCommandsAreMissing) {
  const QString path = WriteExampleTour(QStringLiteral("ohne.kvq"));
  // The checks stand inside the hook and would pass unnoticed if it never ran, so the flag is
  // checked at the end.
  bool shown = false;
  TFormbilanzeintrag::SetShowHook([&](TFormbilanzeintrag& w) {
    shown = true;
    EXPECT_FALSE(w.BitBtn2->isEnabled());
    EXPECT_FALSE(w.berblenden1->isVisible());
    EXPECT_FALSE(w.Anwendungstarten1->isVisible());
    EXPECT_FALSE(w.N1->isVisible());
    EXPECT_TRUE(w.Laden1->isVisible());
    // The window was filled when it was shown.
    EXPECT_EQ(w.Gauges[2]->Progress(), 50);
  });
  EXPECT_EQ(ShowDayEntry(path, QDate(), QString()), TFormbilanzeintrag::ResultOk);
  EXPECT_TRUE(shown);
}

TEST_F(DayEntryViewerWindow, RemarksToggleOverTheValues) {
  const QString path = WriteExampleTour(QStringLiteral("notiz.kvq"));
  TFormbilanzeintrag window;
  window.ProfilePath = path;
  window.Fill();
  // isVisible() is false for every child of a hidden window, so the checks on the remarks mean
  // something only after show().
  window.show();
  ASSERT_FALSE(window.Memo1->isVisible());
  window.BitBtn25->click();
  EXPECT_TRUE(window.Memo1->isVisible());
  EXPECT_EQ(window.Memo1->toPlainText(), QStringLiteral("Gute Beine\nGegenwind am Ende"));
  EXPECT_EQ(mainWindow_.waves, QList<int>{9});
  // A press on this label closes the remarks just as the button opened them, with the same sound,
  // which is why the list then holds it twice.
  Press(window.Label67, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_FALSE(window.Memo1->isVisible());
  EXPECT_EQ(mainWindow_.waves, (QList<int>{9, 9}));

  // A single short line counts as no entry.
  const QString shortPath =
      WriteLines(QStringLiteral("kurz.kvq"), ProfileLinesWith(QStringLiteral("105"), kSummary105,
                                                              QStringLiteral("01.05.2003\t09:00:00\t00:30:00\t0\t0\tK"),
                                                              QStringLiteral("0\t0\t0\t0\t0"), {QStringLiteral("ok")}));
  TFormbilanzeintrag second;
  second.ProfilePath = shortPath;
  second.Fill();
  second.show();
  second.ToggleRemarks();
  EXPECT_TRUE(second.Memo1->isVisible());
  EXPECT_EQ(second.Memo1->toPlainText(), QStringLiteral("Kein Eintrag vorhanden"));

  // A file outside the profile folder has no comments to show: nothing happens.
  const QString elsewhere = dir_.filePath(QStringLiteral("woanders.kvq"));
  // Fill reduces the path to the bare name, and no file called woanders.kvq stands in the profile
  // folder, so there is nowhere to read remarks from.
  ASSERT_TRUE(QFile::copy(path, elsewhere));
  QFile::remove(path);
  mainWindow_.waves.clear();
  TFormbilanzeintrag third;
  third.ProfilePath = elsewhere;
  third.Fill();
  third.show();
  third.ToggleRemarks();
  EXPECT_FALSE(third.Memo1->isVisible());
  EXPECT_TRUE(mainWindow_.waves.isEmpty());
}

TEST_F(DayEntryViewerWindow, RightClickOnThePictureOpensTheMenu) {
  const QString path = WriteExampleTour(QStringLiteral("menu.kvq"));
  TFormbilanzeintrag window;
  window.ProfilePath = path;
  window.Fill();
  window.show();
  Press(window.Image2, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_TRUE(window.PopupMenu1->isVisible());
  // Closed again by hand, so that a menu seen after the next press could only come from the left
  // button.
  window.PopupMenu1->hide();
  Press(window.Image2, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_FALSE(window.PopupMenu1->isVisible());
}
