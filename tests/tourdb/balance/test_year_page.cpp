// The year balance page: the day hint, the colour of a day by mode, the legend
// limits and texts, the day menu, and the page over real year files.

#include "tourdb/balance/year_page.h"

#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/time_utils.h"
#include "platform/print_service.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/mouse_events.h"
#include "support/options_guard.h"
#include "support/profile_files.h"
#include "tourdb/balance/day_entry_viewer.h"
#include "tourdb/balance/day_values_window.h"
#include "tourdb/balance/year_planner.h"
#include "tourdb/frame/outside_programs.h"
#include "tourdb/store/year_balance_file.h"
#include "tourdb/store/year_balance_record.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include "support/test_paths.h"

namespace {

// Tests the year page in two layers. The first calls the plain functions behind it (hint text, day
// colour, legend, marks, menu rules) on records built in memory. The second, YearPageTest, writes
// year files into a temporary folder, opens a TYearPage on them and drives it by mouse moves,
// clicks and direct calls. Commands such as delete, change or view act on the day hovered last, so
// those tests call Hover first. Results are read from the planner's days and pixels, from the
// stored file and from what the fake window, the dialogs and the hooks recorded.
const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);
const QColor kAqua(0, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kSilver(192, 192, 192);

// The zone limits L0 to L5. The day colours compare with L0, L1, L3 and L5, while the legend also
// shows L2 and L4 as the lower ends of their bands.
const std::array<qint32, 6> kZones{133, 155, 156, 175, 176, 186};
// Three groups of four inclusive upper limits: distance from index 0, speed from 4, ascent from 8.
// The first distance band therefore ends at 49 and the next begins at 50.
const std::array<quint16, 12> kLimits{49, 99, 149, 199, 20, 25, 28, 32, 199, 499, 999, 1999};

// A tour day written field by field.
void PutTour(TYearBalanceType& r, int month, int day, const QString& comment, const QString& duration, float km,
             int ascent, float speed, int avgHr, int zone, const QString& profile) {
  // Callers give calendar numbers, the record counts from zero: 3 March is slot [2][2]. Fields not
  // written here, such as weather, mood and the markers, keep the values of NewYearBalance.
  const int m = month - 1, d = day - 1;
  r.Comment[m][d] = comment;
  r.Duration[m][d] = duration;
  r.Distance[m][d] = km;
  r.Ascent[m][d] = ascent;
  r.AvgSpeed[m][d] = speed;
  r.AvgHeartRate[m][d] = quint16(avgHr);
  r.ZoneHeartRate[m][d] = quint16(zone);
  r.ProfileName[m][d] = profile;
}

}  // namespace

// ---- the day hint -----------------------------------------------------------

TEST(YearPageHint, BuildsTheDayHintFromTheSlot) {
  TYearBalanceType r = NewYearBalance();
  PutTour(r, 3, 3, QStringLiteral("Runde"), QStringLiteral("01:30:00"), 42.5f, 310, 28.25f, 141, 141,
          QStringLiteral("Runde.kvq"));
  r.Temperature[2][2] = 18.5f;
  r.Weather[2][2] = 1;
  r.Weight[2][2] = 72.4f;
  r.RestingHeartRate[2][2] = 48;
  r.Mood[2][2] = 0;
  // The hint is one string with a tab between caption and value, a carriage return between lines
  // and decimal commas. Mood 0 is a real value, the best one, and does not mean that nothing was
  // entered.
  const QString expected = QString::fromUtf8(
      "Kommentar:\tRunde\rKilometer:\t42,50 km \rAufstieg:\t310 hm\rø-Tempo:\t28,25 km/h\r"
      "ø-Puls:\t141 P/min \rDauer:\t01:30:00 h\r-------------------------------\r"
      "Temperatur:\t18,5 °C\rWetter:\twechselhaft\r-------------------------------\r"
      "Gewicht:\t72,4 kg\rRuhepuls:\t48 P/min\rStimmung:\tsehr gut");
  EXPECT_EQ(YearDayHint(r, 3, 3), expected);
  // Unset temperature, weather and mood read "n.a."; a marker adds its line.
  r.Temperature[2][2] = -40.0f;
  // Weather 10 and mood 10 stand for no entry, as -40 does for the temperature; 0 could not, being
  // a real mood.
  r.Weather[2][2] = 10;
  r.Mood[2][2] = 10;
  // With both marks set, the text ends with the overtraining line directly after the rule. The
  // supercompensation line appears once overtraining is cleared, as the last check shows.
  r.Overtraining[2][2] = 1;
  r.Supercompensation[2][2] = 1;
  const QString hint = YearDayHint(r, 3, 3);
  EXPECT_TRUE(hint.contains(QStringLiteral("Temperatur:\tn.a.\r")));
  EXPECT_TRUE(hint.contains(QStringLiteral("Wetter:\tn.a.\r")));
  EXPECT_TRUE(hint.endsWith(QString::fromUtf8("Stimmung:\tn.a.\r-------------------------------\rÜbertrain.:\tja!")));
  r.Overtraining[2][2] = 0;
  EXPECT_TRUE(YearDayHint(r, 3, 3).endsWith(QStringLiteral("\rSuperkomp.:\tja!")));
}

TEST(YearPageHint, NeedsBothDurationAndComment) {
  TYearBalanceType r = NewYearBalance();
  r.Duration[0][4] = QStringLiteral("00:10:00");  // duration, no comment
  r.Comment[0][5] = QStringLiteral("nur Text");   // comment, no duration
  r.Duration[0][6] = QStringLiteral("00:10:00");
  r.Comment[0][6] = QStringLiteral("beides");
  r.ZoneHeartRate[0][6] = 65535;  // values-only still has a hint
  EXPECT_FALSE(YearPageDayHasHint(r, 1, 5));
  // Where the test for a hint says no, the text function agrees and returns an empty string
  // instead of a half-filled table.
  EXPECT_TRUE(YearDayHint(r, 1, 5).isEmpty());
  EXPECT_FALSE(YearPageDayHasHint(r, 1, 6));
  EXPECT_TRUE(YearPageDayHasHint(r, 1, 7));
}

// ---- colours and legends ----------------------------------------------------

TEST(YearPageColors, ZoneModeComparesZoneMinusOneWithL0L1L3L5) {
  TYearBalanceType r = NewYearBalance();
  struct Case {
    int zone;
    QColor expected;
  };
  // The stored zone is lowered by one before the comparison: 133 gives 132, below L0, so green,
  // while 134 gives 133 and falls into the blue band up to L1. At the top, 187 gives 186, no
  // longer below L5, so red. Values above 65000 are no heart rates but mark a values-only day,
  // hence silver.
  const Case cases[] = {{1, kGreen},  {133, kGreen}, {134, kBlue},     {155, kBlue},
                        {156, kAqua}, {175, kAqua},  {176, kYellow},   {186, kYellow},
                        {187, kRed},  {65000, kRed}, {65001, kSilver}, {65535, kSilver}};
  for (const Case& c : cases) {
    r.ZoneHeartRate[4][1] = quint16(c.zone);
    EXPECT_EQ(YearDayColor(YearModeZone, r, 5, 2, kZones, kLimits), c.expected) << c.zone;
  }
}

TEST(YearPageColors, DurationModeTakesTheHoursOfTheFirstTwoCharacters) {
  TYearBalanceType r = NewYearBalance();
  struct Case {
    const char* duration;
    QColor expected;
  };
  // The hours are read from two characters: 100:00:00 counts as 10 and is still red, and xx, which
  // is no number, counts as 0 and is green. Minutes play no part, so 01:59:59 stays in the band of
  // one hour.
  const Case cases[] = {{"00:45:00", kGreen}, {"01:59:59", kBlue}, {"02:00:00", kAqua},  {"03:10:00", kYellow},
                        {"04:00:00", kRed},   {"10:15:00", kRed},  {"xx:10:00", kGreen}, {"100:00:00", kRed}};
  for (const Case& c : cases) {
    r.Duration[0][0] = QString::fromLatin1(c.duration);
    EXPECT_EQ(YearDayColor(YearModeDuration, r, 1, 1, kZones, kLimits), c.expected) << c.duration;
  }
  // Without a duration the colour is invalid, meaning that the day is not coloured. The
  // values-only mark is tested first, so the same day turns silver although its duration is still
  // empty.
  r.Duration[0][0].clear();
  EXPECT_FALSE(YearDayColor(YearModeDuration, r, 1, 1, kZones, kLimits).isValid());
  r.ZoneHeartRate[0][0] = 65535;
  EXPECT_EQ(YearDayColor(YearModeDuration, r, 1, 1, kZones, kLimits), kSilver);
}

TEST(YearPageColors, DistanceSpeedAndAscentModesUseTheirLimitGroups) {
  TYearBalanceType r = NewYearBalance();
  struct Case {
    int mode;
    float value;
    QColor expected;
  };
  // Fractions are cut, not rounded, before the comparison with the inclusive limits: 49.99 km
  // counts as 49 and stays green, 28.5 km/h counts as 28 and stays aqua.
  const Case cases[] = {
      {YearModeDistance, 49.99f, kGreen},   {YearModeDistance, 50.0f, kBlue}, {YearModeDistance, 149.9f, kAqua},
      {YearModeDistance, 199.99f, kYellow}, {YearModeDistance, 200.0f, kRed}, {YearModeSpeed, 20.9f, kGreen},
      {YearModeSpeed, 21.0f, kBlue},        {YearModeSpeed, 28.5f, kAqua},    {YearModeSpeed, 32.0f, kYellow},
      {YearModeSpeed, 33.0f, kRed},         {YearModeAscent, 199, kGreen},    {YearModeAscent, 200, kBlue},
      {YearModeAscent, 999, kAqua},         {YearModeAscent, 1999, kYellow},  {YearModeAscent, 2000, kRed},
  };
  for (const Case& c : cases) {
    r.Distance[6][9] = c.value;
    r.AvgSpeed[6][9] = c.value;
    r.Ascent[6][9] = int(c.value);
    EXPECT_EQ(YearDayColor(c.mode, r, 7, 10, kZones, kLimits), c.expected) << c.mode << " " << c.value;
  }
}

TEST(YearPageLegend, LimitsAreMadeAscendingWithPlusTwo) {
  struct Case {
    int mode;
    std::array<quint16, 4> in, out;
  };
  // A limit not above its predecessor becomes the predecessor plus 2, worked from left to right on
  // the corrected values: 30, 20, 10, 5 turns into 30, 32, 34, 36. Equal limits count as wrong,
  // too. In the fourth case the sum is held at 65535, the largest quint16.
  const Case cases[] = {
      {YearModeDistance, {99, 50, 149, 199}, {99, 101, 149, 199}},
      {YearModeDistance, {100, 100, 100, 100}, {100, 102, 104, 106}},
      {YearModeSpeed, {30, 20, 10, 5}, {30, 32, 34, 36}},
      {YearModeAscent, {65535, 1, 2, 3}, {65535, 65535, 65535, 65535}},  // never wraps round
      {YearModeDistance, {49, 99, 149, 199}, {49, 99, 149, 199}},
  };
  for (const Case& c : cases) {
    std::array<quint16, 12> t = kLimits;
    const int first = (c.mode - YearModeDistance) * 4;
    for (int i = 0; i < 4; ++i) t[first + i] = c.in[i];
    FixYearLimits(c.mode, t);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t[first + i], c.out[i]) << c.mode << " " << i;
    // The other two groups share the array and have to come through unchanged.
    for (int i = 0; i < 12; ++i)
      if (i < first || i >= first + 4) EXPECT_EQ(t[i], kLimits[i]) << i;
  }
  // Zone and duration have no limits in this table, so even a descending one is left as it is.
  std::array<quint16, 12> t{5, 4, 3, 2, 5, 4, 3, 2, 5, 4, 3, 2};
  FixYearLimits(YearModeZone, t);
  FixYearLimits(YearModeDuration, t);
  EXPECT_EQ(t[1], 4);
}

TEST(YearPageLegend, TextsOfEveryMode) {
  using Texts = std::array<QString, 5>;
  EXPECT_EQ(YearLegendTexts(YearModeZone, kZones, kLimits),
            (Texts{"< 133", "133 - 155", "156 - 175", "176 - 186", "> 186"}));
  EXPECT_EQ(YearLegendTexts(YearModeDuration, kZones, kLimits),
            (Texts{"0 - 1 h", "1 - 2 h", "2 - 3 h", "3 - 4 h", "> 4 h"}));
  EXPECT_EQ(YearLegendTexts(YearModeDistance, kZones, kLimits),
            (Texts{"<= 49", "50 - 99", "100 - 149", "150 - 199", ">= 200 km"}));
  EXPECT_EQ(YearLegendTexts(YearModeSpeed, kZones, kLimits),
            (Texts{"<= 20", "21 - 25", "26 - 28", "29 - 32", ">= 33 km/h"}));
  EXPECT_EQ(YearLegendTexts(YearModeAscent, kZones, kLimits),
            (Texts{"<= 199", "200 - 499", "500 - 999", "1000 - 1999", ">= 2000 hm"}));
  std::array<quint16, 12> t = kLimits;
  t[0] = 99;
  t[1] = 50;
  // The 50 is not above 99 and becomes 101, so the second band reads 100 - 101. Adding 1 instead
  // of 2 would leave a band of a single number.
  FixYearLimits(YearModeDistance, t);
  EXPECT_EQ(YearLegendTexts(YearModeDistance, kZones, t),
            (Texts{"<= 99", "100 - 101", "102 - 149", "150 - 199", ">= 200 km"}));
}

TEST(YearPageMarks, SymbolPriorityAndSounds) {
  TYearBalanceType r = NewYearBalance();
  // Starts as true so that the next call has to clear it: the function writes the flag even when
  // the day has no mark.
  bool underline = true;
  EXPECT_EQ(YearDaySymbol(r, 1, 1, underline), -1);
  EXPECT_FALSE(underline);
  EXPECT_EQ(YearDayMarkerSound(r, 1, 1), 0);
  r.Overtraining[0][0] = 1;
  EXPECT_EQ(YearDaySymbol(r, 1, 1, underline), 0);
  EXPECT_TRUE(underline);
  EXPECT_EQ(YearDayMarkerSound(r, 1, 1), 21);
  r.Supercompensation[0][0] = 1;
  EXPECT_EQ(YearDaySymbol(r, 1, 1, underline), 2);
  EXPECT_FALSE(underline);
  r.Mood[0][0] = 5;
  EXPECT_EQ(YearDaySymbol(r, 1, 1, underline), 1);
  // For the symbol the event outranks mood 5, which outranks supercompensation, and overtraining
  // comes last. Marks are added here from the weakest to the strongest, so the result changes at
  // each step.
  r.EventMarker[0][0] = 2;
  EXPECT_EQ(YearDaySymbol(r, 1, 1, underline), 3);
  r.EventMarker[0][0] = 1;
  EXPECT_EQ(YearDaySymbol(r, 1, 1, underline), 4);
  // The sound has another order than the symbol: overtraining first, then mood 5,
  // supercompensation and the event. The marks are now removed in that order, giving 21, 3, 1 and
  // 7.
  EXPECT_EQ(YearDayMarkerSound(r, 1, 1), 21);
  r.Overtraining[0][0] = 0;
  EXPECT_EQ(YearDayMarkerSound(r, 1, 1), 3);
  r.Mood[0][0] = 10;
  EXPECT_EQ(YearDayMarkerSound(r, 1, 1), 1);
  r.Supercompensation[0][0] = 0;
  EXPECT_EQ(YearDayMarkerSound(r, 1, 1), 7);
}

TEST(YearPageZones, CommandValuesFromTheZoneLimits) {
  struct Case {
    int tag, value;
  };
  // The values are picked to land in the wanted colour after the subtraction in YearDayColor: 132,
  // 154, 174 and 185 lie one below L0, L1, L3 and L5, and 187 is one above L5, which gives red.
  for (Case c : {Case{1, 132}, Case{2, 154}, Case{4, 174}, Case{6, 185}, Case{0, 187}})
    EXPECT_EQ(YearZoneCommandValue(c.tag, kZones), c.value) << c.tag;
}

TEST(YearPageMonthHint, JoinsTheMonthTextsLineByLine) {
  // Hand-written texts, different from one another, so a line that took the wrong field would be
  // noticed.
  TYearStrings s;
  s.MeanSpeed = QStringLiteral("25,00 km/h");
  s.AvgDistance = QStringLiteral("25,25 km");
  s.AvgHeartRate = QStringLiteral("140 P/Min");
  s.AvgAscent = QStringLiteral("300 hm");
  s.OverallSpeed = QStringLiteral("25,25 km/h");
  s.AvgWeight = QStringLiteral("n.a.");
  s.AvgRestingHeartRate = QStringLiteral("50 P/Min");
  s.TotalDistance = QStringLiteral("50,50 km");
  s.TotalAscent = QStringLiteral("600 hm");
  s.TotalDuration = QStringLiteral("02:00:00 h");
  s.AvgTemperature = QStringLiteral("12,5 °C");
  const QString expected = QString::fromUtf8(
      "Einträge:\t2\rKilometer:\t50,50 km\rAufstieg:\t600 hm\rø-Dist.:\t25,25 km\rø-Aufst.:\t300 hm\r"
      "Fahrtmittel:\t25,00 km/h\rø-Speed:\t25,25 km/h\rø-Puls:\t140 P/Min\rDauer:\t02:00:00 h\r"
      "--------------------------------------\rø-Temperatur:\t12,5 °C\r"
      "--------------------------------------\rø-Gewicht:\tn.a.\rø-Ruhepuls:\t50 P/Min");
  EXPECT_EQ(MonthHintText(s, 2), expected);
  TYearBalanceType r = NewYearBalance();
  // The two speeds differ on purpose: the mean of the days' speeds skips the second day's 0 and
  // stays 25,00, while the overall speed is 50.5 km in 2 hours, 25,25.
  PutTour(r, 4, 1, QStringLiteral("a"), QStringLiteral("01:00:00"), 30.5f, 100, 25.0f, 140, 140,
          QStringLiteral("a.kvq"));
  PutTour(r, 4, 2, QStringLiteral("b"), QStringLiteral("01:00:00"), 20.0f, 0, 0.0f, 0, 0, QStringLiteral("b.kvq"));
  const QString hint = YearMonthHint(r, 4);
  EXPECT_TRUE(hint.startsWith(QString::fromUtf8("Einträge:\t2\rKilometer:\t50,50 km\r"))) << hint.toStdString();
  EXPECT_TRUE(hint.contains(QStringLiteral("Fahrtmittel:\t25,00 km/h\r")));
  EXPECT_TRUE(hint.contains(QString::fromUtf8("ø-Speed:\t25,25 km/h\r")));
}

// ---- the day menu -----------------------------------------------------------

TEST(YearPageMenu, VisibilityRules) {
  struct Case {
    const char* what;
    YearDayMenuInput in;
    YearDayMenuState out;
  };
  auto in = [](int mode, const char* name, bool loaded, int zone, bool outside, bool found) {
    YearDayMenuInput i;
    i.Mode = mode;
    i.ProfileName = QString::fromLatin1(name);
    i.RecordingLoaded = loaded;
    i.Zone = zone;
    i.OutsideConfigured = outside;
    i.OutsideDataFound = found;
    return i;
  };
  //                 Change Delete View N4 Outside Enabled N2 Overlay HFZ Details N5 Zones
  auto out = [](bool c, bool d, bool v, bool n4, bool o, bool oe, bool n2, bool ov, bool h, bool de, bool n5, bool z) {
    // The values go in by position, so the order of the fields in YearDayMenuState has to match
    // these parameters and the column heads above.
    return YearDayMenuState{c, d, v, n4, o, oe, n2, ov, h, de, n5, z};
  };
  // Zone entries depend on mode 0 alone. A profile name other than Dummy marks a tour with a file,
  // which can be viewed; with Dummy the day can still be deleted. Zone 65535 takes away Change,
  // but 65300 does not, although the day colours treat both as values-only.
  const Case cases[] = {
      {"empty day, mode 0", in(0, "", false, 0, true, true), out(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1)},
      {"empty day, mode 2", in(2, "", true, 0, true, true), out(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0)},
      {"tour, nothing loaded", in(0, "Runde.kvq", false, 141, false, false), out(1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1)},
      {"tour, recording loaded, program", in(0, "Runde.kvq", true, 141, true, false),
       out(1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1)},
      {"tour, program with data", in(1, "Runde.kvq", true, 141, true, true), out(1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0)},
      {"hand entry", in(0, "Dummy", true, 0, true, true), out(1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1)},
      {"hand entry with zone", in(0, "Dummy", false, 150, true, true), out(1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1)},
      {"values only, mode 0", in(0, "Dummy", false, 65535, false, false), out(0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1)},
      {"values only, mode 3", in(3, "Dummy", false, 65535, false, false), out(0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0)},
      {"zone 65300 keeps change", in(3, "Dummy", false, 65300, false, false), out(1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0)},
  };
  for (const Case& c : cases) {
    const YearDayMenuState s = YearDayMenuVisibility(c.in);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(s.Change, c.out.Change);
    EXPECT_EQ(s.Delete, c.out.Delete);
    EXPECT_EQ(s.View, c.out.View);
    EXPECT_EQ(s.N4, c.out.N4);
    EXPECT_EQ(s.Outside, c.out.Outside);
    EXPECT_EQ(s.OutsideEnabled, c.out.OutsideEnabled);
    EXPECT_EQ(s.N2, c.out.N2);
    EXPECT_EQ(s.Overlay, c.out.Overlay);
    EXPECT_EQ(s.HFZwechseln, c.out.HFZwechseln);
    EXPECT_EQ(s.Details, c.out.Details);
    EXPECT_EQ(s.N5, c.out.N5);
    EXPECT_EQ(s.Zones, c.out.Zones);
  }
}

// ---- the page over year files -----------------------------------------------

class YearPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    // Folder settings end with a slash because file names are simply appended to them, as
    // WriteYear and Read do.
    Options.StatsFolder = temp_.path() + QStringLiteral("/stats/");
    Options.ProfileFolder = temp_.path() + QStringLiteral("/profiles/");
    Options.MapPictureFolder = temp_.path() + QStringLiteral("/maps/");
    Options.KmzFolder = temp_.path() + QStringLiteral("/kmz/");
    Options.SoundsEnabled = true;
    Options.CalendarMode = 0;
    Options.RecordingLoaded = false;
    LooseSettings.CalendarHiking = false;
    QDir().mkpath(Options.StatsFolder);
    SetMakerLibraryFolder(TestMakerLibraryDir());
  }
  void TearDown() override {
    SetMakerLibraryFolder(QString());
    // The handler belongs to an object shared by the whole program and may hold references to a
    // test's local variables, so it must not outlive the test.
    OutsidePrograms().AfterOverlay = {};
  }

  // A failing ASSERT leaves this helper only, not the test that called it; the test then goes on
  // without the file.
  void WriteYear(const QString& name, const TYearBalanceType& record) {
    QFile f(Options.StatsFolder + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray data = EncodeYearBalance(record);
    ASSERT_EQ(f.write(data), data.size());
  }
  // EXPECT is needed here since ASSERT cannot be used in a function that returns a value.
  TYearBalanceType Read(const QString& name) {
    TYearBalanceType r;
    EXPECT_TRUE(ReadYearBalance(Options.StatsFolder + name, r));
    return r;
  }
  // A 2008 bike year: a tour on 29 February, a hand entry on 1 March, a day
  // with a duration but no comment on 2 March, markers on 3 March.
  TYearBalanceType Year2008() {
    TYearBalanceType r = NewYearBalance();
    PutTour(r, 2, 29, QStringLiteral("Schaltjahr"), QStringLiteral("02:10:00"), 120.4f, 900, 27.5f, 150, 150,
            QStringLiteral("Schalt.kvq"));
    // Zone 65535 makes this a values-only day although it has comment and duration: it gets a hint
    // and the silver colour but does not count in the month's figures.
    PutTour(r, 3, 1, QStringLiteral("Manueller Eintrag"), QStringLiteral("00:00:00"), 0, 0, 0, 0, 65535,
            QStringLiteral("Dummy"));
    r.Duration[2][1] = QStringLiteral("01:00:00");
    r.ProfileName[2][1] = QStringLiteral("OhneText.kvq");
    PutTour(r, 3, 3, QStringLiteral("Marker"), QStringLiteral("00:40:00"), 15.0f, 50, 22.0f, 120, 120,
            QStringLiteral("Marker.kvq"));
    r.Supercompensation[2][2] = 1;
    return r;
  }
  // Takes the pixel 2 right of and 4 below the cell's corner as the day's colour, from a fresh
  // rendering, so the page need not be shown.
  QColor CellPixel(TYearPage& page, int month, int day) {
    int c = 0, row = 0;
    EXPECT_TRUE(page.YearPlanner1->CellOfDay(month, day, c, row));
    const QRect r = page.YearPlanner1->CellRect(c, row);
    return QColor(page.YearPlanner1->RenderImage().pixel(r.left() + 2, r.top() + 4));
  }
  QPoint DayCentre(TYearPage& page, int month, int day) {
    int c = 0, row = 0;
    EXPECT_TRUE(page.YearPlanner1->CellOfDay(month, day, c, row));
    return page.YearPlanner1->CellRect(c, row).center();
  }
  // Moves the pointer onto the day and one pixel on, then closes the hint. The page remembers the
  // day, and the commands that follow act on it.
  void Hover(TYearPage& page, int month, int day) {
    SendMove(page.YearPlanner1, DayCentre(page, month, day), Qt::NoButton, Qt::NoModifier);
    SendMove(page.YearPlanner1, DayCentre(page, month, day) + QPoint(1, 0), Qt::NoButton, Qt::NoModifier);
    page.YearPlanner1->CloseHint();
  }

  // Members are built in this order before SetUp and destroyed in reverse, so the guard exists
  // before Options is changed and goes last, after the page's surroundings.
  OptionsGuard guard_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
  QTemporaryDir temp_;
};

TEST_F(YearPageTest, PageHasItsNameAndPlannerSize) {
  TYearPage page;
  EXPECT_EQ(page.objectName(), QStringLiteral("Jahresbil"));
  EXPECT_EQ(page.YearPlanner1->size(), QSize(658, 405));
  EXPECT_EQ(page.findChild<TYearPlanner*>(QStringLiteral("YearPlanner1")), page.YearPlanner1);
  EXPECT_EQ(page.findChild<QSpinBox*>(QStringLiteral("DateEdit1"))->minimum(), 1990);
  EXPECT_EQ(page.findChild<QSpinBox*>(QStringLiteral("DateEdit1"))->maximum(), 2400);
  // The sizes fit together: 33 + 12 * 31 = 405 is the height of the head row and twelve months,
  // and 66 + 37 * 16 = 658 the width with 37 day columns. Changing one number means changing the
  // others.
  const PlannerGeometry g = page.YearPlanner1->Geometry();
  EXPECT_EQ(g.ColWidths[1], 16);
  EXPECT_EQ(g.ColWidths[0], 66);
  EXPECT_EQ(g.RowHeights[1], 31);
  EXPECT_EQ(g.RowHeights[0], 33);
  EXPECT_EQ(page.ZoneItems[0]->text(), Options.ZoneNames[0]);
  EXPECT_EQ(page.RXSpeedButton1->text(), QStringLiteral("Puls"));
}

TEST_F(YearPageTest, LoadsTheYearIntoThePlannerAndSwitchesBack) {
  WriteYear(QStringLiteral("B2008.dat"), Year2008());
  TYearPage page;
  page.SetShownYear(2008);
  TYearPlanner& p = *page.YearPlanner1;
  EXPECT_EQ(p.Year(), 2008);
  EXPECT_EQ(p.Day(2, 29).HasEntry, 1);
  EXPECT_EQ(p.Day(2, 29).ProfileName, QStringLiteral("Schalt.kvq"));
  EXPECT_EQ(p.Day(2, 29).Hint, YearDayHint(page.YearRecord(), 2, 29));
  EXPECT_EQ(p.Day(3, 1).ProfileName, QStringLiteral("Dummy"));
  // A duration without a comment is coloured nowhere.
  EXPECT_EQ(p.Day(3, 2).HasEntry, 0);
  EXPECT_TRUE(p.Day(3, 2).ProfileName.isEmpty());
  EXPECT_EQ(p.Day(3, 3).ImageIndex, 2);
  // Mode 0: zone 150 - 1 lies below L1 = 155: blue; the values-only day is silver.
  EXPECT_EQ(CellPixel(page, 2, 29), kBlue);
  EXPECT_EQ(CellPixel(page, 3, 1), kSilver);
  // A year without a file shows no entries; back again shows them again.
  page.SetShownYear(2009);
  EXPECT_EQ(p.Day(2, 28).HasEntry, 0);
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= PlannerDaysInMonth(2009, m); ++d) ASSERT_EQ(p.Day(m, d).HasEntry, 0);
  // Without a file the page holds an empty record, in which mood is 10, no entry, and not 0, which
  // would read as very good.
  EXPECT_EQ(page.YearRecord().Mood[0][0], 10);
  page.SetShownYear(2008);
  EXPECT_EQ(p.Day(2, 29).HasEntry, 1);
  // Hiking shows the "W" file of the year, which does not exist.
  page.ToggleKind();
  EXPECT_TRUE(LooseSettings.CalendarHiking);
  EXPECT_EQ(page.YearFileName(), QStringLiteral("W2008.dat"));
  EXPECT_EQ(p.Day(2, 29).HasEntry, 0);
  EXPECT_EQ(page.BitBtn20->toolTip(), QStringLiteral("Wandermode"));
  EXPECT_TRUE(main_.waves.contains(17));
}

TEST_F(YearPageTest, ColoursFollowTheModes) {
  WriteYear(QStringLiteral("B2008.dat"), Year2008());
  TYearPage page;
  page.SetShownYear(2008);
  struct Case {
    int mode;
    QColor tour;  // 29 February: 02:10:00, 120.4 km, 27.5 km/h, 900 m
    QString caption;
    QString lastLegend;
  };
  // The tour falls into the third band of four modes: 2 hours, 120 km up to 149, 27 km/h up to 28
  // and 900 m up to 999. In zone mode 150 - 1 is below 155, so blue. Zone comes last because the
  // stepping below starts from it.
  const Case cases[] = {{YearModeDuration, kAqua, "Zeit", "> 4 h"},
                        {YearModeDistance, kAqua, "km", ">= 200 km"},
                        {YearModeSpeed, kAqua, "km/h", ">= 33 km/h"},
                        {YearModeAscent, kAqua, "hm", ">= 2000 hm"},
                        {YearModeZone, kBlue, "Puls", "> 186"}};
  for (const Case& c : cases) {
    page.SetMode(c.mode);
    EXPECT_EQ(Options.CalendarMode, c.mode);
    EXPECT_EQ(CellPixel(page, 2, 29), c.tour) << c.mode;
    EXPECT_EQ(CellPixel(page, 3, 1), kSilver) << c.mode;
    EXPECT_EQ(page.RXSpeedButton1->text(), c.caption);
    EXPECT_EQ(page.Panels[4]->text(), c.lastLegend);
  }
  // The five modes form a ring: from 0 forward to 1, then back to 0 and past it to 4.
  page.NextMode();
  EXPECT_EQ(Options.CalendarMode, 1);
  page.PreviousMode();
  page.PreviousMode();
  EXPECT_EQ(Options.CalendarMode, 4);
  // A click on the mode button goes to the next mode.
  Press(page.RXSpeedButton1, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  // The step forward from 4 wraps round to 0. The mouse press alone is enough; no release is sent.
  EXPECT_EQ(Options.CalendarMode, 0);
}

TEST_F(YearPageTest, LegendTextIsWhiteOnItsDarkColours) {
  TYearPage page;
  page.SetMode(YearModeDistance);
  // Green, blue and red are dark; aqua and yellow are light.
  const bool dark[5] = {true, true, false, false, true};
  auto count = [](const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += QColor(image.pixel(x, y)) == colour;
    return n;
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(page.Panels[i]->text().isEmpty());
    // Format_RGB32 carries no transparency, so pixels can be compared with the opaque text
    // colours. Smoothed letter edges match neither colour, which is why one exact pixel is enough
    // below.
    const QImage image = page.Panels[i]->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor text = dark[i] ? QColor(255, 255, 255) : page.palette().color(QPalette::WindowText);
    const QColor other = dark[i] ? page.palette().color(QPalette::WindowText) : QColor(255, 255, 255);
    EXPECT_GT(count(image, text), 0);
    EXPECT_EQ(count(image, other), 0);
  }
  // The limit's editor on a panel writes as the panel does.
  page.EditLegendLimit(1);
  // Limits are numbered from 1, so limit 1 sits on the green panel and limit 4 on the yellow one.
  // The fifth panel has none, as it merely continues the fourth limit.
  ASSERT_NE(page.LegendEditor, nullptr);
  EXPECT_EQ(page.LegendEditor->palette().color(QPalette::Text), QColor(255, 255, 255));
  page.EditLegendLimit(4);
  EXPECT_EQ(page.LegendEditor->palette().color(QPalette::Text), page.palette().color(QPalette::Text));
}

TEST_F(YearPageTest, LegendEditorTakesNumbersAndMovesOn) {
  TYearPage page;
  page.SetMode(YearModeDistance);
  page.EditLegendLimit(1);
  ASSERT_NE(page.LegendEditor, nullptr);
  EXPECT_EQ(page.LegendEditor->text(), QStringLiteral("49"));
  // The blank is dropped, so the entry reads as 120.
  page.LegendEditor->setText(QStringLiteral("1 20"));
  page.LegendEnter(false);
  // 120 is not below 99: the next limit becomes 122.
  EXPECT_EQ(Options.YearPlannerThresholds[0], 120);
  // The rule of FixYearLimits applies on entry: 99 is not above 120 and becomes 122. The editor,
  // which has moved on by now, already shows the corrected value.
  EXPECT_EQ(Options.YearPlannerThresholds[1], 122);
  EXPECT_EQ(page.Panels[0]->text(), QStringLiteral("<= 120"));
  EXPECT_EQ(page.LegendEditorNumber(), 2);
  EXPECT_EQ(page.LegendEditor->text(), QStringLiteral("122"));
  page.LegendEditor->setText(QString());
  page.LegendEnter(false);  // no number: the limit stays
  EXPECT_EQ(Options.YearPlannerThresholds[1], 122);
  EXPECT_EQ(page.LegendEditorNumber(), 3);
  page.LegendEnter(true);  // back without taking
  EXPECT_EQ(page.LegendEditorNumber(), 2);
  // In the zone mode the limits are not editable.
  page.SetMode(YearModeZone);
  // Compared with the number before the call, since the refused call has to leave the editor's
  // position as it was.
  const int before = page.LegendEditorNumber();
  page.EditLegendLimit(3);
  EXPECT_EQ(page.LegendEditorNumber(), before);
}

TEST_F(YearPageTest, HoverShowsNameDateAndPlaysMarkerSoundsWhenSymbolsAreHidden) {
  WriteYear(QStringLiteral("B2008.dat"), Year2008());
  TYearPage page;
  page.SetShownYear(2008);
  Hover(page, 3, 3);
  EXPECT_EQ(page.Label118->text(), QStringLiteral("Marker.kvq"));
  EXPECT_EQ(page.Label119->text(), QStringLiteral("03.03.2008"));
  EXPECT_TRUE(page.Label118->font().bold());
  EXPECT_FALSE(main_.waves.contains(1));
  // The marker sound stands in for the symbol: it is heard when the symbols are hidden, which is
  // why the hover above did not play wave 1.
  page.MarkerCheckBox->setChecked(false);
  EXPECT_FALSE(page.YearPlanner1->ShowMarker());
  // The pointer visits another day first, so that 3 March is entered anew with the symbols
  // switched off.
  Hover(page, 2, 29);
  Hover(page, 3, 3);
  EXPECT_TRUE(main_.waves.contains(1));  // supercompensation
  // A hand entry on a values-only day shows the hint in silver.
  Hover(page, 3, 1);
  EXPECT_EQ(page.YearPlanner1->HintColor(), kSilver);
}

TEST_F(YearPageTest, MonthNameHintAndClickOpenTheMonthChart) {
  WriteYear(QStringLiteral("B2008.dat"), Year2008());
  TYearPage page;
  page.SetShownYear(2008);
  QList<int> results;
  QObject::connect(&page, &TYearPage::closeWindowRequested, [&](int r) { results << r; });
  int chartMonth = 0;
  page.Hooks.ShowMonthChart = [&](int m) { chartMonth = m; };
  // Column 0 holds the month names and row 0 the heading, so cell 0, 3 is March.
  const QPoint month3 = page.YearPlanner1->CellRect(0, 3).center();
  SendMove(page.YearPlanner1, month3, Qt::NoButton, Qt::NoModifier);
  SendMove(page.YearPlanner1, month3 + QPoint(1, 0), Qt::NoButton, Qt::NoModifier);
  ASSERT_TRUE(page.YearPlanner1->HintShowing());
  // One counted day in March: the hand entry is a values-only day and the
  // day without a comment does not count.
  EXPECT_TRUE(page.YearPlanner1->HintWindow()->Text().startsWith(QString::fromUtf8("Einträge:\t1\r")))
      << page.YearPlanner1->HintWindow()->Text().toStdString();
  EXPECT_EQ(page.YearPlanner1->HintWindow()->Title(), QString::fromUtf8("März"));
  Press(page.YearPlanner1, Qt::LeftButton, Qt::NoModifier, month3);
  Release(page.YearPlanner1, Qt::LeftButton, Qt::NoModifier, month3);
  EXPECT_EQ(results, QList<int>{TYearPage::ResultMonthChart});
  EXPECT_EQ(chartMonth, 3);
  EXPECT_EQ(Options.YearBalanceFile, QStringLiteral("B2008.dat"));
  EXPECT_FALSE(Options.YearBalanceHiking);
  // The click narrows the chart to one month: first 3, end 4 as one past the last, and a width of
  // 31 slots.
  EXPECT_EQ(Options.YearChartFirstMonth, 3);
  EXPECT_EQ(Options.YearChartEndMonth, 4);
  EXPECT_EQ(Options.YearChartWidth, 31);
  EXPECT_TRUE(main_.calls.contains(QStringLiteral("IniGraph")));
  EXPECT_FALSE(page.YearPlanner1->HintShowing());
  // Without a file the click does nothing.
  page.SetShownYear(2010);
  SendMove(page.YearPlanner1, month3, Qt::NoButton, Qt::NoModifier);
  Press(page.YearPlanner1, Qt::LeftButton, Qt::NoModifier, month3);
  Release(page.YearPlanner1, Qt::LeftButton, Qt::NoModifier, month3);
  EXPECT_EQ(results.size(), 1);
}

TEST_F(YearPageTest, DeleteClearsTheDayOnlyAfterOk) {
  WriteYear(QStringLiteral("B2008.dat"), Year2008());
  const QByteArray before = EncodeYearBalance(Year2008());
  TYearPage page;
  page.SetShownYear(2008);
  Hover(page, 2, 29);
  // The fake dialog hands out queued answers, so the answer has to be queued before the command
  // that asks the question.
  dialogs_.answers.enqueue(DialogAnswer::Cancel);
  page.DeleteEntry();
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions[0].title, QString::fromUtf8("Löschen von (29.02.2008)"));
  EXPECT_EQ(dialogs_.questions[0].text, QString::fromUtf8("Soll der gewählte Tageseintrag wirklich gelöscht werden?"));
  EXPECT_EQ(Read(QStringLiteral("B2008.dat")).Comment[1][28], QStringLiteral("Schaltjahr"));
  EXPECT_EQ(page.YearPlanner1->Day(2, 29).HasEntry, 1);
  dialogs_.answers.enqueue(DialogAnswer::Ok);
  page.DeleteEntry();
  EXPECT_EQ(page.YearPlanner1->Day(2, 29).HasEntry, 0);
  EXPECT_TRUE(page.YearPlanner1->Day(2, 29).Hint.isEmpty());
  EXPECT_EQ(page.YearPlanner1->Day(2, 29).ImageIndex, -1);
  // DeleteEntry ran twice, once cancelled and once confirmed, and the sound was played twice: it
  // does not depend on the answer.
  EXPECT_EQ(main_.waves.count(12), 2);
  const TYearBalanceType after = Read(QStringLiteral("B2008.dat"));
  EXPECT_TRUE(after.Comment[1][28].isEmpty());
  // A deleted day goes back to the values for no entry, here -40 for the temperature, and is not
  // filled with zeros. The neighbouring entry on 3 March shows that the rest of the year was kept.
  EXPECT_EQ(after.Temperature[1][28], -40.0f);
  EXPECT_EQ(after.Comment[2][2], QStringLiteral("Marker"));
}

TEST_F(YearPageTest, ZoneCommandChangesATourAndOpensTheValuesWindowOtherwise) {
  WriteYear(QStringLiteral("B2008.dat"), Year2008());
  TYearPage page;
  page.SetShownYear(2008);
  QList<QPair<int, int>> windows;
  // Replaces the values window and notes how it was called: first the mode, then the preset heart
  // rate.
  page.Hooks.ShowDayValues = [&](int mode, int preset) {
    windows << qMakePair(mode, preset);
    return 2;
  };
  Hover(page, 2, 29);
  page.ZoneCommand(6);  // Zone4: L5 - 1
  // A tour's zone is written straight to the file: 186 - 1 = 185. The file is read again here, so
  // this proves more than the page's own copy would.
  EXPECT_EQ(Read(QStringLiteral("B2008.dat")).ZoneHeartRate[1][28], 185);
  EXPECT_EQ(CellPixel(page, 2, 29), kYellow);  // reloaded: 184 lies below L5
  EXPECT_TRUE(windows.isEmpty());
  // A values-only day and an empty day go to the values window in mode 0.
  Hover(page, 3, 1);
  page.ZoneCommand(0);
  Hover(page, 5, 5);
  page.ZoneCommand(1);
  EXPECT_EQ(windows, (QList<QPair<int, int>>{{0, 187}, {0, 132}}));
  // Opening the window alone stores nothing; the day keeps its mark as long as the window itself
  // has not written.
  EXPECT_EQ(Read(QStringLiteral("B2008.dat")).ZoneHeartRate[2][0], 65535);
  // "Eintrag ändern" presets the day's heart rate, "Tagesdetails" 0.
  Hover(page, 3, 3);
  page.ChangeEntry();
  page.DayDetails();
  EXPECT_EQ(windows.mid(2), (QList<QPair<int, int>>{{3, 120}, {1, 0}}));
}

TEST_F(YearPageTest, DayMenuFollowsTheHoveredDay) {
  WriteYear(QStringLiteral("B2008.dat"), Year2008());
  TYearPage page;
  page.SetShownYear(2008);
  Hover(page, 2, 29);
  // The entries are set from the hovered day when the menu is prepared, so each change of day
  // needs this call before the items are looked at.
  page.PrepareDayMenu();
  EXPECT_TRUE(page.Eintraglschen1->isVisible());
  EXPECT_TRUE(page.Eintragansehen1->isVisible());
  EXPECT_FALSE(page.Details1->isVisible());
  EXPECT_FALSE(page.berblenden2->isVisible());
  EXPECT_FALSE(page.Anwendungaufrufen2->isVisible());  // no outside program configured
  EXPECT_TRUE(page.ZoneItems[2]->isVisible());
  // A cell without a day keeps the last day.
  SendMove(page.YearPlanner1, page.YearPlanner1->CellRect(1, 1).center(), Qt::NoButton, Qt::NoModifier);
  // The command target is still 29 February: moving over an empty cell must not leave the menu
  // without a day.
  page.PrepareDayMenu();
  EXPECT_TRUE(page.Eintraglschen1->isVisible());
  Hover(page, 6, 6);
  page.PrepareDayMenu();
  EXPECT_FALSE(page.Eintraglschen1->isVisible());
  EXPECT_TRUE(page.Details1->isVisible());
}

TEST_F(YearPageTest, DoubleClickLoadsOnlyTours) {
  WriteYear(QStringLiteral("B2008.dat"), Year2008());
  TYearPage page;
  page.SetShownYear(2008);
  QList<int> results;
  QObject::connect(&page, &TYearPage::closeWindowRequested, [&](int r) { results << r; });
  int asked = 0;
  page.Hooks.SaveQuestion = [&] {
    ++asked;
    // A no to the save question stops the loading, so the page must not ask to be closed; results
    // stays empty below.
    return false;  // the user keeps the loaded recording
  };
  Hover(page, 3, 1);  // hand entry: nothing
  page.PlannerDoubleClick();
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(main_.waves.contains(18));
  // Set beforehand to show that the double click clears it, even though the loading is then
  // declined.
  Options.ForTourDatabase = true;
  Hover(page, 2, 29);
  page.PlannerDoubleClick();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(main_.waves.contains(18));
  EXPECT_FALSE(Options.ForTourDatabase);
  EXPECT_TRUE(results.isEmpty());
}

TEST_F(YearPageTest, ButtonsCloseCopyAndReport) {
  TYearPage page;
  QList<int> results;
  QObject::connect(&page, &TYearPage::closeWindowRequested, [&](int r) { results << r; });
  page.Button4->click();
  EXPECT_EQ(results, QList<int>{TYearPage::ResultOk});
  EXPECT_TRUE(main_.calls.contains(QStringLiteral("IniGraph")));
  page.FlatButton2->click();
  EXPECT_TRUE(main_.waves.contains(17));
  // A print service on the stack that answers without a real dialog. Since it is registered by
  // address, it has to be taken out again before the test ends.
  struct Service : PrintService {
    QPrinter printer;
    bool hasDefault = true;
    QPrinter& Printer() override { return printer; }
    bool HasDefaultPrinter() override { return hasDefault; }
    bool ExecPrintDialog(QPrinter&) override { return true; }
    bool ExecPageSetupDialog(QPrinter&) override { return false; }
    std::unique_ptr<PrintProgress> OpenProgress(const QString&) override { return nullptr; }
  } service;
  SetPrintService(&service);
  QStringList reports;
  // The report is called with the name of the year file without its ending: kind letter and year.
  // Neither 2012 nor 2013 has a file here, and the report opens all the same.
  page.Hooks.ShowYearReport = [&](const QString& s) { reports << s; };
  page.SetShownYear(2012);
  page.FlatButton6->click();
  // Without a printer the preview opens all the same; it asks for one only
  // when it prints.
  service.hasDefault = false;
  page.SetShownYear(2013);
  page.FlatButton6->click();
  SetPrintService(nullptr);
  EXPECT_EQ(reports, (QStringList{QStringLiteral("B2012"), QStringLiteral("B2013")}));
}

// "&Print" without a default printer prints nothing and says so, in the
// words of every other print command; with one it prints the planner.
TEST_F(YearPageTest, PrintWithoutAPrinterSaysSo) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Service : PrintService {
    QPrinter printer{QPrinter::ScreenResolution};
    bool hasDefault = false;
    QPrinter& Printer() override { return printer; }
    bool HasDefaultPrinter() override { return hasDefault; }
    bool ExecPrintDialog(QPrinter&) override { return true; }
    bool ExecPageSetupDialog(QPrinter&) override { return false; }
    std::unique_ptr<PrintProgress> OpenProgress(const QString&) override { return nullptr; }
  } service;
  // Printing into a PDF makes the result visible: the file is missing after the first click and
  // exists after the second.
  const QString file = dir.filePath(QStringLiteral("planner.pdf"));
  service.printer.setOutputFormat(QPrinter::PdfFormat);
  service.printer.setOutputFileName(file);
  SetPrintService(&service);
  TYearPage page;
  page.show();
  QTest::mouseClick(page.BitBtn24, Qt::LeftButton);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Es ist kein Standard Drucker definiert.\n\n"
                                                      "Bitte installieren sie einen Drucker bevor sie den Report "
                                                      "nutzen."));
  EXPECT_FALSE(QFileInfo::exists(file));
  service.hasDefault = true;
  QTest::mouseClick(page.BitBtn24, Qt::LeftButton);
  SetPrintService(nullptr);
  // Still the one message of the first click: with a default printer the command prints without a
  // further word.
  EXPECT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(YearPageTest, MapMarksComeFromPictureAndKmzFiles) {
  WriteYear(QStringLiteral("B2008.dat"), Year2008());
  QDir().mkpath(Options.MapPictureFolder);
  QDir().mkpath(Options.KmzFolder);
  // Empty files will do, as the marks depend on names: M plus the profile name for a map picture,
  // the plain profile name for a KMZ. They have to exist before the year is loaded, which is when
  // the days get their marks.
  QFile(Options.MapPictureFolder + QStringLiteral("MSchalt.jpg")).open(QIODevice::WriteOnly);
  QFile(Options.KmzFolder + QStringLiteral("Marker.kmz")).open(QIODevice::WriteOnly);
  TYearPage page;
  page.SetShownYear(2008);
  TYearPlanner& p = *page.YearPlanner1;
  EXPECT_EQ(p.Day(2, 29).MapMark, 1);
  EXPECT_EQ(p.Day(2, 29).KmzMark, 0);
  EXPECT_EQ(p.Day(3, 3).MapMark, 0);
  EXPECT_EQ(p.Day(3, 3).KmzMark, 1);
  EXPECT_EQ(page.MapHintChk->toolTip(), QStringLiteral("Maphints ausblenden"));
  page.MapHintChk->setChecked(false);
  // Switching the map hints off also clears the mark at the day itself, not just its display in
  // the planner.
  EXPECT_EQ(p.Day(2, 29).MapMark, 0);
  EXPECT_FALSE(p.ShowMap());
  EXPECT_EQ(page.MapHintChk->toolTip(), QStringLiteral("Maphints einblenden"));
}

TEST_F(YearPageTest, YearStepsStayInTheBoxAndDoubleClickGoesToThisYear) {
  WriteYear(QStringLiteral("B2008.dat"), Year2008());
  TYearPage page;
  page.SetShownYear(2007);
  EXPECT_FALSE(main_.waves.contains(9));
  // The arrow plays wave 9, while setting the year by code stayed silent just before.
  page.DateEdit1->stepUp();  // the box's arrow
  EXPECT_TRUE(main_.waves.contains(9));
  EXPECT_EQ(page.ShownYear(), 2008);
  page.StepYear(false);
  EXPECT_EQ(page.ShownYear(), 2007);
  page.StepYear(true);
  EXPECT_EQ(page.ShownYear(), 2008);
  EXPECT_EQ(page.YearPlanner1->Year(), 2008);
  EXPECT_EQ(page.YearPlanner1->Day(2, 29).HasEntry, 1);  // stepping reloads
  // At either end of the box's range, 1990 and 2400, a step leaves the year where it is and does
  // not wrap round.
  page.SetShownYear(2400);
  page.StepYear(true);
  EXPECT_EQ(page.ShownYear(), 2400);
  page.SetShownYear(1990);
  page.StepYear(false);
  EXPECT_EQ(page.ShownYear(), 1990);
  // The clock is fixed because this year depends on the day the test runs. It is released right
  // after the double click, before the checks.
  SetNowForTests(QDateTime(QDate(2008, 6, 1), QTime(10, 0)));
  DoubleClick(page.DateEdit1, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  SetNowForTests(QDateTime());
  EXPECT_EQ(page.ShownYear(), 2008);
  EXPECT_TRUE(main_.waves.contains(18));
}

TEST_F(YearPageTest, ARefusedValuesWindowDoesNotReload) {
  WriteYear(QStringLiteral("B2008.dat"), Year2008());
  TYearPage page;
  page.SetShownYear(2008);
  Hover(page, 2, 29);
  // A marker the page has not read: only a reload shows it.
  TYearBalanceType changed = Year2008();
  // Written behind the page's back, so the page still shows its old copy. Event 1 has symbol 4,
  // which makes a later reload visible.
  changed.EventMarker[1][28] = 1;
  WriteYear(QStringLiteral("B2008.dat"), changed);
  // A check that failed stored nothing, so the page keeps its copy and the symbol stays -1. With
  // Stored it reads the file again and finds the event.
  page.Hooks.ShowDayValues = [](int, int) { return int(DayValuesOutcome::CheckFailed); };
  page.ChangeEntry();
  EXPECT_EQ(page.YearPlanner1->Day(2, 29).ImageIndex, -1);
  page.Hooks.ShowDayValues = [](int, int) { return int(DayValuesOutcome::Stored); };
  page.ChangeEntry();
  EXPECT_EQ(page.YearPlanner1->Day(2, 29).ImageIndex, 4);
}

TEST_F(YearPageTest, ViewerResultsLoadOrOverlayTheHoveredTour) {
  WriteYear(QStringLiteral("B2008.dat"), Year2008());
  QDir().mkpath(Options.ProfileFolder);
  {
    // The inner block closes the file, so its content is on disk before the page reads it. The
    // profile has to be a real one, as an overlay reads it.
    QFile f(Options.ProfileFolder + QStringLiteral("Schalt.kvq"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Deflated(ProfileText(SmallProfileLines())));
  }
  TYearPage page;
  page.SetShownYear(2008);
  QList<int> results;
  QObject::connect(&page, &TYearPage::closeWindowRequested, [&](int r) { results << r; });
  int overlays = 0;
  // The redraw after a tour was laid over (the main window's axis controls
  // and zoom).
  OutsidePrograms().AfterOverlay = [&] { ++overlays; };
  int saveQuestions = 0;
  page.Hooks.SaveQuestion = [&] {
    ++saveQuestions;
    return false;
  };
  QStringList shownPaths;
  QStringList shownTimes;
  int answer = TFormbilanzeintrag::ResultLoad;
  // Takes the place of the user: notes what the window shows and ends it with the chosen answer.
  // It holds references to this test's variables, answer among them, so changing answer changes
  // the next run.
  TFormbilanzeintrag::SetShowHook([&](TFormbilanzeintrag& w) {
    shownPaths << w.ProfilePath;
    shownTimes << w.Edit16->text();
    w.done(answer);
  });
  Hover(page, 2, 29);
  page.ViewEntry();  // load declined by the save question: the window stays
  EXPECT_EQ(saveQuestions, 1);
  EXPECT_TRUE(results.isEmpty());
  ASSERT_EQ(shownPaths.size(), 1);
  EXPECT_TRUE(shownPaths[0].endsWith(QStringLiteral("Schalt.kvq")));
  EXPECT_EQ(shownTimes[0], QStringLiteral("02:10:00 h"));
  answer = TFormbilanzeintrag::ResultOverlay;
  Options.RecordingLoaded = true;  // only a loaded recording is laid over
  page.ViewEntry();
  EXPECT_EQ(overlays, 1);
  EXPECT_EQ(results, QList<int>{TYearPage::ResultLoaded});
  // "Überblenden" from the menu closes with its own result; a hand entry has none.
  page.Overlay();
  // The two ways to an overlay close the page differently: from the viewer with ResultLoaded, from
  // the menu with ResultLoad.
  EXPECT_EQ(results.last(), TYearPage::ResultLoad);
  Hover(page, 3, 1);
  page.Overlay();
  page.ViewEntry();
  // Both counts stand as before the hand entry: neither command had a profile to work on, and no
  // window was opened for it.
  EXPECT_EQ(overlays, 2);
  EXPECT_EQ(shownPaths.size(), 2);
  // A stored file that is no profile is not laid over, and the window stays.
  {
    // Opening with WriteOnly alone empties the file, so nothing of the valid profile is left.
    QFile f(Options.ProfileFolder + QStringLiteral("Schalt.kvq"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kein Profil\r\n");
  }
  const qsizetype closes = results.size();
  Hover(page, 2, 29);
  page.Overlay();
  // The hook is static and refers to local variables, so it has to be removed before they go.
  TFormbilanzeintrag::SetShowHook({});
  EXPECT_EQ(overlays, 2);
  EXPECT_EQ(results.size(), closes);
  // The compare recording laid over above is held outside the page, so it is given back here and
  // does not reach the next test.
  ReleaseCompareRecording();
}
