// Defaults of the settings record and of the loose settings.
#include "model/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Widens the elements to long long, so that arrays of any integral element type compare against
// one plain list type. The comparison then covers the length as well as the values.
template <typename T, std::size_t N>
std::vector<long long> AsList(const std::array<T, N>& values) {
  return std::vector<long long>(values.begin(), values.end());
}

// Runs InitDefaults on a newly constructed record, so the tests see the same state as a first
// start without stored settings.
TOptions FreshDefaults() {
  TOptions options;
  InitDefaults(options);
  return options;
}

}  // namespace

TEST(OptionsDefaults, NumbersOfAFreshInstallation) {
  const TOptions o = FreshDefaults();
  // One row per field; the name is carried along because all rows share a single EXPECT line and a
  // failure would otherwise not say which field is wrong.
  struct WholeCase {
    const char* name;
    long long actual;
    long long expected;
  };
  // The last two rows are not independent numbers: FillStyle mirrors Colors[7], which is 0, and
  // GradientSteps mirrors Colors[6], which is 7. Changing those palette defaults changes these
  // rows too.
  const WholeCase whole[] = {
      {"ChartWidth", o.ChartWidth, 800},
      {"ChartHeight", o.ChartHeight, 550},
      {"CustomChartWidth", o.CustomChartWidth, 850},
      {"CustomChartHeight", o.CustomChartHeight, 600},
      {"FrameRate", o.FrameRate, 1},
      {"DeviceBaudRate", o.DeviceBaudRate, 4800},
      {"DeviceMode", o.DeviceMode, 4},
      {"PowerFormula", o.PowerFormula, 4},
      {"JpegQuality", o.JpegQuality, 90},
      {"AnimationWindowSize", o.AnimationWindowSize, 250},
      {"SnapshotMode", o.SnapshotMode, 4},
      {"SnapshotWidth", o.SnapshotWidth, 300},
      {"SnapshotHeight", o.SnapshotHeight, 200},
      {"CrosshairX", o.CrosshairX, -1},
      {"CrosshairY", o.CrosshairY, -1},
      {"YearChartWidth", o.YearChartWidth, 372},
      {"YearChartEndMonth", o.YearChartEndMonth, 13},
      {"HeartRateAxisMax", o.HeartRateAxisMax, 200},
      {"SpeedAxisMax", o.SpeedAxisMax, 150},
      {"TempCurveStretch", o.TempCurveStretch, 25},
      {"HintFlags", o.HintFlags, 15},
      {"ProxyPort", o.ProxyPort, 80},
      {"YScale", o.YScale, 200},
      {"LabelAngle", o.LabelAngle, 45},
      {"MaxHeartRate", o.MaxHeartRate, 0},
      {"BuildNumber", o.BuildNumber, 152},
      {"CurrentPage", o.CurrentPage, 1},
      {"Fill3DColor", o.Fill3DColor, 9},
      {"HillFilter", o.HillFilter, 1},
      {"FillStyle (palette entry 7)", o.FillStyle, 0},
      {"GradientSteps (palette entry 6)", o.GradientSteps, 7},
  };
  // EXPECT lets the loop run on, so one run lists every default that differs.
  for (const WholeCase& c : whole) {
    EXPECT_EQ(c.actual, c.expected) << c.name;
  }

  struct DecimalCase {
    const char* name;
    double actual;
    double expected;
  };
  // EXPECT_DOUBLE_EQ allows four units in the last place. That is still tight enough to notice a
  // field narrowed to float, since 0.1f differs from 0.1 by far more.
  const DecimalCase decimals[] = {
      {"PrintLeft", o.PrintLeft, 4.0},
      {"PrintWidth", o.PrintWidth, 13.0},
      {"PrintTop", o.PrintTop, 3.0},
      {"PrintHeight", o.PrintHeight, 9.0},
      {"PageLeft", o.PageLeft, 4.0},
      {"PageWidth", o.PageWidth, 13.0},
      {"PageTop", o.PageTop, 3.0},
      {"PageHeight", o.PageHeight, 9.0},
      {"AltitudeScale", o.AltitudeScale, 0.1},
      {"XScale", o.XScale, 10.0},
      {"FrontalArea", o.FrontalArea, 0.42},
      {"SlopeCurveStretch", o.SlopeCurveStretch, 5.5},
  };
  for (const DecimalCase& c : decimals) {
    EXPECT_DOUBLE_EQ(c.actual, c.expected) << c.name;
  }
}

TEST(OptionsDefaults, Switches) {
  const TOptions o = FreshDefaults();
  struct Case {
    const char* name;
    bool actual;
    bool expected;
  };
  // SortByDate, SortByName and Unsorted belong together: just one of the three is on in a fresh
  // record.
  const Case cases[] = {
      {"InfoBox", o.InfoBox, true},
      {"DateFooter", o.DateFooter, false},
      {"NetRidingTime", o.NetRidingTime, false},
      {"PowerParameters", o.PowerParameters, true},
      {"EvaluatorAutostart", o.EvaluatorAutostart, false},
      {"SortByDate", o.SortByDate, true},
      {"SortByName", o.SortByName, false},
      {"Unsorted", o.Unsorted, false},
      {"ZoneBands", o.ZoneBands, false},
      {"HeartRateFigures", o.HeartRateFigures, true},
      {"InterpolateSpeed", o.InterpolateSpeed, true},
      {"MapPageFirst", o.MapPageFirst, true},
      {"PrintPlain", o.PrintPlain, true},
      {"WheelSkip", o.WheelSkip, true},
      {"RecordSetFresh", o.RecordSetFresh, true},
      {"SteppedGradient", o.SteppedGradient, true},
      {"RecordingLoaded", o.RecordingLoaded, false},
      {"Modified", o.Modified, false},
      {"TimeAxis", o.TimeAxis, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, c.expected) << c.name;
  }
}

TEST(OptionsDefaults, Lists) {
  const TOptions o = FreshDefaults();
  // The expected lists stand in parentheses because the preprocessor would otherwise split the
  // macro arguments at the commas inside the braces.
  EXPECT_EQ(AsList(o.ZoneLimits), (std::vector<long long>{133, 155, 156, 175, 176, 186}));
  EXPECT_EQ(AsList(o.Colors), (std::vector<long long>{0, 7, 0, 14, 6, 0, 7, 0, 7, 6, 1, 5, 9, 3, 5, 6, 9, 7, 4}));
  EXPECT_EQ(AsList(o.SymbolPictures), (std::vector<long long>{6, 5, 1, 16, 9, 10, 11, 12}));
  // Twelve values in three rising groups of four: 49 to 199, 20 to 32 and 199 to 1999. The order
  // rises within a group only, not across the whole list.
  EXPECT_EQ(AsList(o.YearPlannerThresholds),
            (std::vector<long long>{49, 99, 149, 199, 20, 25, 28, 32, 199, 499, 999, 1999}));
  // White, red, black, silver, yellow, red as 0x00BBGGRR colour values.
  EXPECT_EQ(AsList(o.HtmlColors), (std::vector<long long>{0xFFFFFF, 0x0000FF, 0x000000, 0xC0C0C0, 0x00FFFF, 0x0000FF}));
  // The round brackets matter: vector(5, 0) is five zeros, whereas braces would make a list of the
  // two values 5 and 0.
  EXPECT_EQ(AsList(o.ZoneTime), (std::vector<long long>(5, 0)));
}

TEST(OptionsDefaults, Texts) {
  const TOptions o = FreshDefaults();
  EXPECT_EQ(o.IndexFileName, QStringLiteral("Jvqdata.idx"));
  EXPECT_EQ(o.ComPort, QStringLiteral("COM1"));
  EXPECT_EQ(o.HtmlHeader, QStringLiteral("header.htm"));
  EXPECT_EQ(o.HtmlFooter, QStringLiteral("footer.htm"));
  // Only the scheme is pinned, so the address itself may change without touching this test.
  EXPECT_TRUE(o.UpdateUrl.startsWith(QStringLiteral("https://")));
  EXPECT_TRUE(o.WorkFolder.isEmpty());
  EXPECT_TRUE(o.HtmlFolder.isEmpty());

  // All three name lists share the type TSymbol with its eight entries. The symbols fill all
  // eight, while the zones below use five and the surfaces four, with the rest empty.
  const TSymbol symbols{QStringLiteral("Gaststätte"),       QStringLiteral("Kiosk"),
                        QStringLiteral("Sehenswürdigkeit"), QStringLiteral("Gefahrenstelle"),
                        QStringLiteral("steiler Anstieg"),  QStringLiteral("steile Abfahrt"),
                        QStringLiteral("Kontrollstelle"),   QStringLiteral("Ziel")};
  const TSymbol zones{QStringLiteral("Kompensation"),
                      QStringLiteral("Grundlagenausdauer"),
                      QStringLiteral("Anaerobes Training"),
                      QStringLiteral("Entwicklung"),
                      QStringLiteral("Spitzenbereich"),
                      QString(),
                      QString(),
                      QString()};
  const TSymbol surfaces{QStringLiteral("Straße"),
                         QStringLiteral("Forstweg"),
                         QStringLiteral("Schotter"),
                         QStringLiteral("Trail"),
                         QString(),
                         QString(),
                         QString(),
                         QString()};
  // Whole arrays are compared, so a stray text in one of the unused entries fails as well.
  EXPECT_EQ(o.SymbolNames, symbols);
  EXPECT_EQ(o.ZoneNames, zones);
  EXPECT_EQ(o.SurfaceNames, surfaces);
  // The umlauts must survive as single characters, not as UTF-8 byte pairs.
  EXPECT_EQ(o.SurfaceNames[0].size(), 6);
  // Index 6 of "Gaststätte" is the ä, U+00E4. Read as UTF-8 byte pairs, the text would have U+00C3
  // at this place.
  EXPECT_EQ(o.SymbolNames[0].at(6), QChar(0x00E4));
}

// Spoils fields of each kind first: numbers, switches, texts, list entries and values that belong
// to the running session. InitDefaults must overwrite them all, not merely fill a blank record.
TEST(OptionsDefaults, InitDefaultsResetsAChangedRecord) {
  TOptions o;
  o.ChartWidth = 1;
  o.IndexFileName = QStringLiteral("Anna.idx");
  o.ZoneLimits[2] = 99;
  o.SymbolNames[7] = QStringLiteral("Start");
  // An entry whose default is empty. It would keep "extra" if InitDefaults wrote only the entries
  // that have a name.
  o.ZoneNames[6] = QStringLiteral("extra");
  o.InfoBox = false;
  o.HillFilter = 5;
  o.RecordingLoaded = true;
  o.WorkFolder = QStringLiteral("/tmp/x/");
  o.ZoneTime[4] = 3600;
  // Entries 6 and 7 are changed because GradientSteps and FillStyle are taken from them. If these
  // were copied before the palette is reset, they would come out as 12 and 3.
  o.Colors[6] = 12;
  o.Colors[7] = 3;
  o.PageTop = 0.5;
  o.CrosshairX = 17;

  InitDefaults(o);

  EXPECT_EQ(o.ChartWidth, 800);
  EXPECT_EQ(o.IndexFileName, QStringLiteral("Jvqdata.idx"));
  EXPECT_EQ(o.ZoneLimits[2], 156);
  EXPECT_EQ(o.SymbolNames[7], QStringLiteral("Ziel"));
  EXPECT_TRUE(o.ZoneNames[6].isEmpty());
  EXPECT_TRUE(o.InfoBox);
  EXPECT_EQ(o.HillFilter, 1);
  EXPECT_FALSE(o.RecordingLoaded);
  EXPECT_TRUE(o.WorkFolder.isEmpty());
  EXPECT_EQ(o.ZoneTime[4], 0);
  EXPECT_EQ(o.Colors[6], 7);
  // Compared with the palette and not with fixed numbers, so this holds the coupling itself while
  // the table of whole numbers holds the values.
  EXPECT_EQ(o.FillStyle, o.Colors[7]);
  EXPECT_EQ(o.GradientSteps, o.Colors[6]);
  EXPECT_DOUBLE_EQ(o.PageTop, 3.0);
  EXPECT_EQ(o.CrosshairX, -1);
}

// The name is a letter, the year and ".dat": W with the hiking flag, B without it.
TEST(OptionsDefaults, YearBalanceFileName) {
  struct Case {
    int year;
    bool hiking;
    const char* expected;
  };
  const Case cases[] = {
      {2026, false, "B2026.dat"},
      {2026, true, "W2026.dat"},
      {1999, false, "B1999.dat"},
      {2000, true, "W2000.dat"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YearBalanceFileName(c.year, c.hiking), QString::fromLatin1(c.expected)) << c.year << " " << c.hiking;
  }
}

TEST(LooseSettingsDefaults, FreshAndReset) {
  // The loose settings are a record of their own with their own InitDefaults overload. As above,
  // values are changed first so that a reset can be told from a fresh state.
  TLooseSettings s;
  s.CalendarHiking = true;
  s.OpenFilterIndex = 3;
  s.BackgroundSaturation = 2;
  // Entry 4 has the default 8, so the 0 set here would stand out in the list compared below.
  s.GestureCommands[4] = 0;
  // Bold is on by default for the heading font only, so this is the one font where switching it
  // off is a change.
  s.HeadingFont.Bold = false;
  s.TitleFont.Name = QStringLiteral("Courier");

  InitDefaults(s);

  EXPECT_FALSE(s.CalendarHiking);
  EXPECT_EQ(s.OpenFilterIndex, 0);
  EXPECT_EQ(s.BackgroundSaturation, 0);
  EXPECT_EQ(AsList(s.GestureCommands), (std::vector<long long>{0, 1, 2, 3, 8, 4, 5, 9}));

  struct FontCase {
    const char* name;
    // A reference into the settings record: the table sees the fonts as they are after the reset,
    // and the record must outlive it.
    const ChartFontSetting& font;
    int size;
    bool bold;
  };
  const FontCase fonts[] = {
      {"annotation", s.AnnotationFont, 9, false},
      {"heading", s.HeadingFont, 10, true},
      {"title", s.TitleFont, 9, false},
  };
  for (const FontCase& f : fonts) {
    EXPECT_EQ(f.font.Name, QStringLiteral("Arial")) << f.name;
    EXPECT_EQ(f.font.Size, f.size) << f.name;
    EXPECT_EQ(f.font.Bold, f.bold) << f.name;
    EXPECT_FALSE(f.font.Italic) << f.name;
    EXPECT_EQ(f.font.Color, 0) << f.name;
  }
}
