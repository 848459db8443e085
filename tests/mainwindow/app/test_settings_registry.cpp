/*
 * Checks how the program's settings are read from a registry-like store and written back, in
 * memory and in a settings file. A test seeds raw values or lets the two writers fill a store,
 * then loads it into the globals Options and LooseSettings and the fixture's window_. The result
 * is compared either field by field or by writing the loaded settings into a fresh store and
 * comparing the two value maps, where a setting that was not read back shows as a difference.
 * Loading does not reset Options, so tests that load several times set it back themselves where an
 * earlier case could show through.
 */
#include "mainwindow/app/settings_registry.h"

#include "model/elevation_settings.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/string_utils.h"
#include "model/user_profile.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include <functional>

// gtest finds this printer by argument-dependent lookup in the namespace of QString, the global
// one, so it has to stay outside the anonymous namespace below. Without it a failed comparison
// would not show the text in readable form.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

const QString kMain = QString::fromLatin1(kMainSettingsKey);
const QString kPrinting = QString::fromLatin1(kPrintingSettingsKey);

using ValueMap = QMap<QString, QVariant>;

// Every value of a key of an in-memory store, with its stored type.
ValueMap ValuesOf(const MemoryRegistryStore& store, const QString& key) {
  ValueMap values;
  const auto data = store.Data();
  // The data is looked up directly by the lower-cased relative path and not through OpenKey, so
  // this also works for a store that grants read access only. A key that was never created gives
  // an empty map.
  const auto it = data->Keys.constFind(RegistryStore::RelativeKeyPath(key).toLower());
  if (it == data->Keys.cend()) return values;
  for (auto v = it->Values.cbegin(); v != it->Values.cend(); ++v) values[v.key()] = v.value();
  return values;
}

// The stored type is part of the text, so a difference in type alone can be seen in a failure: the
// int 1 gives dword 1, the text 1 gives "1" in quotes, and the bytes 01 02 give bytes 0102.
QString Show(const QVariant& value) {
  if (!value.isValid()) return QStringLiteral("<missing>");
  if (value.typeId() == QMetaType::QByteArray) return QStringLiteral("bytes ") + value.toByteArray().toHex();
  if (value.typeId() == QMetaType::Int) return QStringLiteral("dword ") + value.toString();
  return QLatin1Char('"') + value.toString() + QLatin1Char('"');
}

// The names whose values differ, each with both values.
QStringList Differences(const ValueMap& actual, const ValueMap& expected) {
  // The names of both maps are joined, so a value that exists on one side only is reported too:
  // value() gives an invalid QVariant for the other side, which Show prints as <missing>. Names
  // found in both maps would otherwise be reported twice.
  QStringList names = actual.keys() + expected.keys();
  names.removeDuplicates();
  QStringList differences;
  for (const QString& name : names)
    if (actual.value(name) != expected.value(name))
      differences << name + QStringLiteral(": ") + Show(actual.value(name)) + QStringLiteral(" instead of ") +
                         Show(expected.value(name));
  return differences;
}

// Sets values of the main key as text, dword (int) or binary (QByteArray).
void Seed(RegistryStore& store, const ValueMap& values, const QString& key = kMain) {
  // A failed ASSERT leaves only this helper, not the calling test, which then goes on with an
  // unseeded store. The type of the QVariant decides how a value is stored, so a test must write
  // 65 for a dword and a string for a text.
  ASSERT_TRUE(store.OpenKey(key, true));
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    if (it->typeId() == QMetaType::Int)
      store.WriteInteger(it.key(), it->toInt());
    else if (it->typeId() == QMetaType::QByteArray)
      store.WriteBinary(it.key(), it->toByteArray());
    else
      store.WriteString(it.key(), it->toString());
  }
  store.CloseKey();
}

// Gives each test default settings and hooks that record instead of acting. The hooks append to
// events_ in the order in which the loading calls them, so a test can check that order; Load does
// not clear the list, and a test that loads repeatedly has to do so where it matters.
class SettingsRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    // The guard is created before the two globals are overwritten below. Holding it in an optional
    // allows it to start after AllocateRecordingModel and to end in TearDown, ahead of the other
    // members.
    settings_.emplace();
    Options = TOptions{};
    LooseSettings = TLooseSettings{};
    // The return value tells the loading whether a window really showed the advice. Only then is
    // the counter Vk written, so startHintShown_ stands for the difference between a normal and a
    // headless start.
    hooks_.ShowStartHint = [this](const QStringList& lines) {
      startHints_ << lines;
      return startHintShown_;
    };
    hooks_.SplashHint = [this](const QString& hint) { events_ << hint; };
    hooks_.SplashPosition = [this](int position) { events_ << QStringLiteral("splash %1").arg(position); };
    hooks_.LoadUserSymbols = [this] { events_ << QStringLiteral("symbols"); };
    hooks_.SetSnapshotTimer = [this](int seconds) { events_ << QStringLiteral("timer %1").arg(seconds); };
    hooks_.UserName = [] { return QStringLiteral("Anna"); };
  }
  void TearDown() override { settings_.reset(); }

  SettingsLoadResult Load(RegistryStore& store) {
    // Only the window settings start afresh here. Options and LooseSettings keep what they held,
    // so a value missing from the store leaves the previous content in place.
    window_ = MainWindowSettings{};
    return LoadSettings(store, window_, hooks_);
  }
  // A program start: the window creation's early values, then the rest.
  SettingsLoadResult Start(RegistryStore& store) {
    // gtest's ASSERT macros need a function that returns void, so this helper and Written use
    // EXPECT and go on after a failure.
    EXPECT_TRUE(ReadEarlySettings(store));
    return Load(store);
  }

  // Everything both writers put into a fresh store for these settings.
  ValueMap Written(const TOptions& options, const TLooseSettings& loose, const MainWindowSettings& window) {
    // The writers take their values from the globals, so these are exchanged for the duration of
    // the two calls and put back afterwards. ElevationSettings is not exchanged: the full set
    // stores its current content.
    const TOptions keepOptions = Options;
    const TLooseSettings keepLoose = LooseSettings;
    Options = options;
    LooseSettings = loose;
    MemoryRegistryStore store;
    EXPECT_TRUE(WriteFullSettings(store, window, nullptr, true));
    EXPECT_TRUE(SaveWindowState(store, window));
    Options = keepOptions;
    LooseSettings = keepLoose;
    ValueMap values = ValuesOf(store, kMain);
    // ERWOpt lives in a key of its own. It is added under a name with the key in front, so that
    // one map covers both keys and the value cannot hide one of the same name in the main key.
    values[QStringLiteral("Printing/ERWOpt")] = ValuesOf(store, kPrinting).value(QStringLiteral("ERWOpt"));
    return values;
  }
  ValueMap WrittenNow() { return Written(Options, LooseSettings, window_); }

  std::optional<OptionsGuard> settings_;
  FakeDialogService dialogs_;
  FakeMainWindow mainWindow_;  // records the feedback sounds
  SettingsHooks hooks_;
  MainWindowSettings window_;
  QList<QStringList> startHints_;
  bool startHintShown_ = true;
  QStringList events_;
};

// Gives every setting that a writer stores a value other than its default.
void ChangeEverything(TOptions& o, TLooseSettings& l, MainWindowSettings& w) {
  // BothWritersRoundTripEveryValue relies on this being complete: a stored value that equals its
  // default fails there, so a new stored setting needs a line here. The check works on whole
  // stored values, so in a value that joins several fields an unchanged field is not noticed as
  // long as another one differs.
  o.DeviceFileFolder = QStringLiteral("/data/in");
  o.ProfileFolder = o.ProfileFolder2 = QStringLiteral("/data/kvq");
  o.PictureFolder = QStringLiteral("/pics/a");
  o.PictureFolder2 = QStringLiteral("/pics/b");
  o.DefaultBackgroundPath = QStringLiteral("/bg/Default.jpg");
  o.ImageEditor = QStringLiteral("\"/usr/bin/gimp\"");
  o.ExternalEvaluator = QStringLiteral("/opt/eval");
  o.LabelAngle = 30;
  o.XScale = 12.5;
  o.YScale = 500;
  o.ExtractInterval = 250;
  o.ExternalFileExt = QStringLiteral("tur");
  o.ExternalDataPath = QStringLiteral("/eval/data");
  o.ChartHeight = 600;
  o.ChartWidth = 1024;
  o.ProfileLineWidth = 3;
  o.DayDetailAfterStore = false;
  o.S710Mode = 2;
  o.UserApp2Path = QStringLiteral("app2");
  o.UserApp1Path = QStringLiteral("app1");
  o.UserApp3Path = QStringLiteral("app3");
  o.BrowserPath = QStringLiteral("firefox");
  o.UtcOffset = -3;
  o.UseUserFolders = 1;
  o.AltitudeOptions = 1;
  o.CalorieMode = 0;
  o.AlternateBaseFolder = QStringLiteral("/alt/base");
  o.AlternateWorkFolder = QStringLiteral("/alt/work");
  o.NewProfilometer = false;
  o.WriteKmz = true;
  o.KmzOpenMode = 2;
  o.KmzHighlightAltitude = true;
  o.KmzLineWidth = 5;
  o.MapApiEnabled = true;
  o.MapMarkerFlags = 17;
  o.MapApiKey = QStringLiteral("k,e y");
  o.GpsOptions = 9;
  o.AnimationWindowSize = 320;
  o.KmzPictureWidth = 400;
  o.KmzPictureHeight = 260;
  o.KmzPictureWidth2 = 800;
  o.KmzPictureHeight2 = 480;
  o.ComPort = QStringLiteral("/dev/ttyUSB0");
  o.MaxHeartRate = 185;
  o.ProxyHost = QStringLiteral("proxy.example");
  o.ProxyPort = 3128;
  o.DateFooter = true;
  o.MultiUser = true;
  o.ShowUserName = true;
  o.ScaleReportPictures = false;
  o.DeleteAfterImport = true;
  o.CommaDecimals = true;
  o.RecountZones = true;
  o.ReportExtraInfo = false;
  o.PrintFix = true;
  o.NetRidingTime = true;
  o.PowerParameters = false;
  o.TourNameTitle = false;
  o.TourNameAppend = false;
  o.PrintNotes = true;
  o.NetTimeLevel = 5;
  o.WriteOvl = true;
  o.ShowTrackSketch = false;
  o.GpsToolPath = QStringLiteral("gpsbabel");
  o.GpsToolParams = QStringLiteral("-i garmin");
  o.InfoBox = false;
  o.HeartRateFigures = false;
  o.AltitudeAxisFloor = 150;
  o.PlotFactor = 1.75;
  o.PercentMarkers = false;
  o.EvaluatorAutostart = true;
  o.EvaluatorStartDelay = false;
  o.HillFilter = 3;
  o.SurfaceColoring = false;
  o.SteppedGradient = false;
  o.DistanceTimeLines = true;
  o.BoldSecondCurves = true;
  o.KmScaleBar = false;
  o.ScanSubfolders = false;
  o.ExtendedNetTime = false;
  o.InterpolateSpeed = false;
  o.DeviceMode = 2;
  o.PolarDevice = 0x11;
  o.DeviceBaudRate = 9600;
  o.SymbolFrames = true;
  o.RecalculateAscent = false;
  o.TransparentInfoBox = false;
  o.Legend = false;
  o.ZoneBand1 = o.ZoneBand2 = o.ZoneBand3 = false;
  o.ZoneThresholdsOnly = true;
  o.GrayPrint = true;
  o.ResampleMode = 1;
  o.AltitudeLines = o.MaxAltitudeMark = o.Comments = false;
  o.SecondAltitudeScale = true;
  o.SortByDate = false;
  o.SortByName = true;
  o.PowerCpu = false;
  o.HangUpAfterSend = false;
  o.PermanentLine = true;
  o.InternalMail = true;
  o.EMailAddress = QStringLiteral("anna@example.org");
  o.SmtpServer = QStringLiteral("smtp.example.org");
  o.AltitudeScale = 0.25;
  o.SearchByDate = false;
  o.ChartCumulative = true;
  o.AutoProfileSize = false;
  o.FontSmoothing = false;
  o.MoodMeter = false;
  o.MouseWheel = false;
  o.MouseGestures = 2;
  o.HtmlThumbnails = false;
  o.HtmlProfilePng = 1;
  o.HtmlStartBrowser = o.HtmlTable = o.HtmlSplitTimes = false;
  o.ClockTimeLabels = true;
  o.SplitTimesAsRidingTime = true;
  o.HtmlThumbMax = 180;
  o.HtmlFolder = QStringLiteral("/html/");
  o.HtmlHeader = QStringLiteral("kopf.htm");
  o.HtmlFooter = QStringLiteral("fuss.htm");
  // The list mixes colours that have a name, such as 0x800000 (clNavy), with colours that have
  // none, such as 0x123456, so that the round trip covers both kinds.
  o.HtmlColors = {0x808080, 0x123456, 0x800000, 0xF0FBFF, 0x00FF00, 0x654321};
  o.Fill3DColor = 4;
  o.StartLogo = o.ShortSummary = o.AnimationSpeedText = o.AnimationHeartRate = false;
  o.ZoneNames = {QStringLiteral("Erholung"), QStringLiteral("Grundlage"), QStringLiteral("Übergang"),
                 QStringLiteral("Schwelle"), QStringLiteral("Spitze")};
  o.SnapshotMode = -8;
  o.SnapshotSeconds = 5;
  o.SnapshotWidth = 320;
  o.SnapshotHeight = 240;
  o.SnapshotScaling = 4;
  // The reading accepts 0 to 2 only, so a larger number here would not come back.
  o.TextAlignment = 2;
  o.UpdateUrl = QStringLiteral("https://example.org/trailvex-update");
  // The numbers must also be acceptable to the reading, which derives further settings from them.
  // Counted from 0, element 6 (15) comes back as GradientSteps and element 7 (3) as FillStyle.
  o.Colors = {1, 2, 3, 4, 5, 6, 15, 3, 8, 9, 10, 11, 12, 13, 14, 0, 1, 2, 3};
  o.PrintTop = 2.5;
  o.PrintLeft = 3.25;
  o.PrintHeight = 10;
  o.PrintWidth = 15.75;
  o.PrintPlain = false;
  o.PrintDebug = o.PrintDeviceBitmaps = true;
  o.PrintPrescale = 1;
  // The exit set.
  o.PercentMarks = o.TrackMarks = false;
  o.RecordSetName = QStringLiteral("Touren2024.dat");
  o.ClipboardViewMode = 2;
  o.CustomChartWidth = 900;
  o.CustomChartHeight = 640;
  o.FrameRate = -20;
  o.GpsOptions2 = 3;
  o.MapPageFirst = false;
  o.ProfileOptions = 5;
  o.PowerFormula = 2;
  o.FrontalArea = 0.385;
  o.SavePreview = false;
  o.TempCurveStretch = 30;
  o.TempCurveOffset = 100;
  o.SlopeCurveStretch = 4.5f;
  o.SlopeCurveOffset = 160;
  o.SoundsEnabled = false;
  o.Profile3D = true;
  o.ClimbFigures = true;
  o.DefaultFrameRate = 7;
  o.SpeedFigures = true;
  o.MidLine = false;
  o.AdvisorBox = false;
  // The reading sets bits 2 and 3 (0x04 and 0x08) again, whatever was stored, so the value used
  // here must already contain them to survive a round trip. 0x2F does; a stored 0x21 would come
  // back as 0x21 + 0x0C = 0x2D.
  o.HintFlags = 0x2F;
  o.CalendarMode = 3;
  o.HeartRateAxisMax = 190;
  o.HeartRateAxisMin = 60;
  o.HeartRateAxisStep = 10;
  o.SpeedAxisMax = 80;
  o.SpeedAxisMin = 5;
  o.SpeedAxisStep = 5;

  l.AnnotationFont = {QStringLiteral("Courier New"), 11, 0x123456, true, false};
  l.HeadingFont = {QStringLiteral("Verdana"), 12, 255, false, false};
  // -16777201 is 0xFF00000F read as a signed 32-bit number, the system colour clBtnFace. It makes
  // sure that a negative colour number survives storing and reading.
  l.TitleFont = {QStringLiteral("Tahoma"), 8, -16777201, true, false};
  l.GestureCommands = {9, 8, 7, 6, 5, 4, 3, 2};
  l.OpenFilterIndex = 3;
  l.BackgroundSaturation = 4;
  l.CalendarHiking = true;

  for (const char* name : {"Toolbarpositionieren1", "Toolbar1", "ToolbarSpeed1", "Kilometer1", "Zeit1", "AVT1",
                           "Gewicht1", "Wetter1", "OvertrainedMarker1", "N3DProfil1", "Snapshotmarker1",
                           "SteigungskurvealsDiagramm1", "Pulskurve1", "Temperaturkurve1", "Steigprozkurve1"})
    w.Menus.SetChecked(QString::fromLatin1(name), true);
  w.Menus.SetChecked(QStringLiteral("Tableiste1"), false);
  w.Window = WindowLayout{};
  w.Window.Top = 40;
  w.Window.Left = 50;
  w.Window.Height = 700;
  w.Window.Width = 1000;
  w.Window.SecondBarVisible = false;
  w.Window.SecondBarSide = BarBottom;
  w.Window.ValuesBarVisible = false;
  w.Window.ValuesBarSide = BarLeft;
  w.Window.ToolbarDocked = false;
  w.Window.ToolbarLeft = 300;
  w.Window.ToolbarWidth = 69;
  w.Window.ToolbarTop = 200;
  w.Window.ToolbarHeight = 161;
  // The path itself is not what the writers keep of it: they store a kind number taken from the
  // extension, here 2 for .hrz.
  w.LastRawFile = QStringLiteral("/work/Connect/Connect.hrz");
}

// ---- A fresh store ------------------------------------------------------------------

TEST_F(SettingsRegistryTest, FreshStoreGivesTheDefaults) {
  MemoryRegistryStore store;
  const SettingsLoadResult result = Load(store);
  EXPECT_TRUE(result.KeyOpened);
  EXPECT_TRUE(result.StoppedAt.isEmpty());
  EXPECT_FALSE(result.Migrated.Any());

  // Every stored setting still has its default; only the dial-up line is
  // always switched on, and a missing curve list switches the three main curves on.
  TOptions expected;
  expected.PermanentLine = true;
  MainWindowSettings expectedWindow;
  for (const char* curve : {"Pulskurve1", "Geschwindigkeitskurve1", "Temperaturkurve1"})
    expectedWindow.Menus.SetChecked(QString::fromLatin1(curve), true);
  // Both sides go through the same writers, so this one comparison covers every stored setting.
  // The checks below add values that are derived or that deserve their number in plain sight.
  EXPECT_EQ(Differences(WrittenNow(), Written(expected, TLooseSettings{}, expectedWindow)), QStringList());

  EXPECT_EQ(Options.IndexFileName, QStringLiteral("Jvqdata.idx"));
  EXPECT_EQ(Options.ChartWidth, 800);
  EXPECT_EQ(Options.ChartHeight, 550);
  // The outer parentheses are needed because the preprocessor would otherwise take the commas
  // inside the braces as separators of macro arguments.
  EXPECT_EQ(Options.ZoneLimits, (std::array<qint32, 6>{133, 155, 156, 175, 176, 186}));
  EXPECT_EQ(Options.DeviceMode, 4);
  EXPECT_EQ(Options.SecondCurveWidth, 1);
  EXPECT_DOUBLE_EQ(Options.AltitudeScaleSaved, 0.1);
  EXPECT_DOUBLE_EQ(Options.PageTop, 3.0);
  EXPECT_DOUBLE_EQ(Options.PageWidth, 13.0);
  EXPECT_EQ(Options.GradientSteps, 7);
  EXPECT_FALSE(Options.GradientFill);
  EXPECT_FALSE(window_.Window.HasPosition);
  EXPECT_FALSE(window_.Menus.Visible.value(QStringLiteral("Master1"), true));
  EXPECT_FALSE(window_.Menus.Visible.value(QStringLiteral("ExternesAuswertungsprogramm1"), true));
}

TEST_F(SettingsRegistryTest, FirstStartShowsTheAdviceOnce) {
  MemoryRegistryStore store;
  Seed(store, {{QStringLiteral("Virtkey"), 65}});
  Load(store);
  ASSERT_EQ(startHints_.size(), 1);
  EXPECT_EQ(startHints_[0], (QStringList{QStringLiteral(" Servus Anna !"), QString(),
                                         QStringLiteral(" Hier spricht ihr Advisor!"), QString()}));
  EXPECT_EQ(events_,
            (QStringList{QStringLiteral("Durchsuche Bildpfade..."), QStringLiteral("Lade benutzerdef. Symbole..."),
                         QStringLiteral("symbols"), QStringLiteral("splash 5"), QStringLiteral("timer 3")}));
  // The counter is set, the old key value gone; the two application paths
  // are written back while reading.
  const ValueMap values = ValuesOf(store, kMain);
  EXPECT_EQ(values.value(QStringLiteral("Vk")), QVariant(1000));
  QStringList names = values.keys();
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("GTAP"), QStringLiteral("MAPSP"), QStringLiteral("Vk")}));

  // This start finds Vk at 1000 and must not ask for the advice again, so the list of hints still
  // has its single entry.
  Load(store);
  EXPECT_EQ(startHints_.size(), 1);
}

TEST_F(SettingsRegistryTest, TheAdviceCountsAsGivenOnlyOnceAWindowShowedIt) {
  MemoryRegistryStore store;
  // No window could show it (a headless run): asked again at the next start.
  startHintShown_ = false;
  Load(store);
  EXPECT_EQ(startHints_.size(), 1);
  EXPECT_FALSE(ValuesOf(store, kMain).contains(QStringLiteral("Vk")));
  // An empty hook has to be accepted and counts like advice that nobody saw: the counter stays
  // missing.
  hooks_.ShowStartHint = nullptr;
  Load(store);
  EXPECT_FALSE(ValuesOf(store, kMain).contains(QStringLiteral("Vk")));
  // Shown: the counter is set and the advice does not come again.
  startHints_.clear();
  startHintShown_ = true;
  hooks_.ShowStartHint = [this](const QStringList& lines) {
    startHints_ << lines;
    return startHintShown_;
  };
  Load(store);
  EXPECT_EQ(startHints_.size(), 1);
  EXPECT_EQ(ValuesOf(store, kMain).value(QStringLiteral("Vk")), QVariant(1000));
  Load(store);
  EXPECT_EQ(startHints_.size(), 1);
}

// ---- Round trips -----------------------------------------------------------------------

TEST_F(SettingsRegistryTest, BothWritersRoundTripEveryValue) {
  TOptions changed;
  TLooseSettings changedLoose;
  MainWindowSettings changedWindow;
  ChangeEverything(changed, changedLoose, changedWindow);

  // Two reference maps are made first, one from the defaults and one from the changed settings.
  // They serve twice: to prove that each changed value differs from its default, and as the
  // expected result after the store has been read.
  const ValueMap defaults = Written(TOptions{}, TLooseSettings{}, MainWindowSettings{});
  const ValueMap written = Written(changed, changedLoose, changedWindow);
  // Each value of the two sets differs from its default, so a value that is
  // not read back shows below.
  for (const QString& name : written.keys()) {
    // HSet is the flag that a device mode was chosen, which the full set stores regardless of the
    // mode. STA is the window state, which ChangeEverything leaves at normal.
    if (name == QLatin1String("HSet") || name == QLatin1String("STA")) continue;  // constant
    EXPECT_NE(written.value(name), defaults.value(name))
        << name.toStdString() << " " << Show(written.value(name)).toStdString();
  }

  MemoryRegistryStore store;
  Options = changed;
  LooseSettings = changedLoose;
  ASSERT_TRUE(WriteFullSettings(store, changedWindow, nullptr, true));
  ASSERT_TRUE(SaveWindowState(store, changedWindow));
  // The globals must go back to their defaults between writing and reading. Otherwise a value that
  // the reading misses would still hold the changed content, and the comparison would pass.
  Options = TOptions{};
  LooseSettings = TLooseSettings{};

  const SettingsLoadResult result = Start(store);
  EXPECT_TRUE(result.StoppedAt.isEmpty()) << result.StoppedAt.toStdString();
  EXPECT_EQ(Differences(WrittenNow(), written), QStringList());

  // A few by hand, one of each kind.
  EXPECT_DOUBLE_EQ(Options.XScale, 12.5);        // text with a decimal comma
  EXPECT_DOUBLE_EQ(Options.FrontalArea, 0.385);  // ";" list
  EXPECT_DOUBLE_EQ(Options.PlotFactor, 1.75);    // binary
  EXPECT_DOUBLE_EQ(Options.PrintWidth, 15.75);   // "-" list
  EXPECT_DOUBLE_EQ(Options.PageWidth, 15.75);
  EXPECT_FLOAT_EQ(Options.SlopeCurveStretch, 4.5f);       // tenths
  EXPECT_EQ(Options.UtcOffset, -3);                       // signed dword
  EXPECT_EQ(Options.MapApiKey, QStringLiteral("k,e y"));  // last field takes the rest
  EXPECT_EQ(Options.ZoneNames[2], QStringLiteral("Übergang"));
  EXPECT_EQ(Options.HtmlColors[0], 0x808080);
  EXPECT_EQ(Options.HtmlColors[5], 0x654321);
  EXPECT_FALSE(Options.InfoBox);  // the switch array
  EXPECT_TRUE(Options.SecondAltitudeScale);
  EXPECT_EQ(Options.HillFilter, 3);
  EXPECT_EQ(Options.UpdateUrl, QStringLiteral("https://example.org/trailvex-update"));
  EXPECT_EQ(Options.RawFileKind, 2);  // from ".hrz"
  EXPECT_EQ(Options.GradientSteps, 15);
  EXPECT_TRUE(Options.GradientFill);
  EXPECT_EQ(Options.FillStyle, 3);
  EXPECT_EQ(Options.SecondCurveWidth, 2);
  EXPECT_EQ(LooseSettings.AnnotationFont.Name, QStringLiteral("Courier New"));
  EXPECT_EQ(LooseSettings.AnnotationFont.Size, 11);
  EXPECT_EQ(LooseSettings.AnnotationFont.Color, 0x123456);
  EXPECT_TRUE(LooseSettings.AnnotationFont.Bold);
  EXPECT_EQ(LooseSettings.TitleFont.Color, -16777201);
  // ChangeEverything does not name these three items. The reading has to leave them checked along
  // with the ones it did set: Toolbarpositionieren1, Snapshotmarker1 and N3DProfil1.
  EXPECT_TRUE(window_.Menus.IsChecked(QStringLiteral("Toolbarpositionieren2")));
  EXPECT_TRUE(window_.Menus.IsChecked(QStringLiteral("Snapshotmarker2")));
  EXPECT_TRUE(window_.Menus.IsChecked(QStringLiteral("D1")));
  EXPECT_FALSE(window_.Menus.IsChecked(QStringLiteral("Systemklnge1")));
  // On a fresh store these two items are hidden; with the program paths set they have to appear.
  EXPECT_TRUE(window_.Menus.Visible.value(QStringLiteral("Master1")));
  EXPECT_TRUE(window_.Menus.Visible.value(QStringLiteral("ExternesAuswertungsprogramm1")));
  EXPECT_TRUE(window_.Window.HasPosition);
  EXPECT_TRUE(window_.Window.ToolbarFloatingRestored);
  EXPECT_EQ(window_.Window.ToolbarHeight, 161);

  // The update address is not stored readable.
  ASSERT_TRUE(store.OpenKey(kMain, false));
  const QString stored = store.ReadString(QStringLiteral("OUPC"));
  // An empty text would also pass the next check for the missing word, so it is ruled out first.
  EXPECT_FALSE(stored.isEmpty());
  EXPECT_FALSE(stored.contains(QStringLiteral("example")));
  EXPECT_EQ(UnscrambleText(stored), Options.UpdateUrl);
}

TEST_F(SettingsRegistryTest, IniFileRoundTripsEveryValue) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("Trailvex.conf"));
  MainWindowSettings changedWindow;
  ChangeEverything(Options, LooseSettings, changedWindow);
  // Written puts the globals back, so the changed settings are still in place for the writers
  // below.
  const ValueMap written = Written(Options, LooseSettings, changedWindow);
  {
    // The first store ends with this block and a second one is opened on the same file, so what is
    // read has gone through the file and is not left over from the writing object.
    SettingsRegistryStore store(file);
    ASSERT_TRUE(WriteFullSettings(store, changedWindow, nullptr, true));
    ASSERT_TRUE(SaveWindowState(store, changedWindow));
  }
  Options = TOptions{};
  LooseSettings = TLooseSettings{};
  SettingsRegistryStore store(file);
  const SettingsLoadResult result = Start(store);
  EXPECT_TRUE(result.StoppedAt.isEmpty()) << result.StoppedAt.toStdString();
  // Both maps come from in-memory stores filled by the same writers. The way the file itself
  // represents a number or binary value therefore plays no part in the comparison; only the
  // settings read from it do.
  EXPECT_EQ(Differences(WrittenNow(), written), QStringList());
}

// After a fresh installation and one exit the store holds only the exit set
// (no fonts): all of it is read back at the next start.
TEST_F(SettingsRegistryTest, ExitSetAloneIsReadBack) {
  TOptions changed;
  TLooseSettings changedLoose;
  MainWindowSettings changedWindow;
  ChangeEverything(changed, changedLoose, changedWindow);
  MemoryRegistryStore store;
  Options = changed;
  LooseSettings = changedLoose;
  ASSERT_TRUE(SaveWindowState(store, changedWindow));
  const ValueMap exitSet = ValuesOf(store, kMain);
  // ASize belongs to the full set, so its absence proves that the store really holds the exit set
  // alone. The reading has to pass over such missing values, whereas an ASize that is present but
  // empty would stop it.
  EXPECT_FALSE(exitSet.contains(QStringLiteral("ASize")));

  Options = TOptions{};
  LooseSettings = TLooseSettings{};
  const SettingsLoadResult result = Start(store);
  EXPECT_TRUE(result.StoppedAt.isEmpty()) << result.StoppedAt.toStdString();

  // Only the exit set is written again and compared. The full set was never stored, so its
  // settings are back at their defaults, and comparing them with the changed ones would fail.
  MemoryRegistryStore again;
  ASSERT_TRUE(SaveWindowState(again, window_));
  EXPECT_EQ(Differences(ValuesOf(again, kMain), exitSet), QStringList());
  EXPECT_EQ(Options.HintFlags, 0x2F);                                          // "ABM2", one of the last values read
  EXPECT_EQ(Options.SlopeCurveOffset, 160);                                    // "TEP"
  EXPECT_TRUE(window_.Menus.IsChecked(QStringLiteral("OvertrainedMarker1")));  // "YC2"
}

// ---- Reading rules -----------------------------------------------------------------------

TEST_F(SettingsRegistryTest, ValueThatDoesNotConvertEndsTheReading) {
  // Each case spoils one value in a different way. ASize is present but empty, which counts as
  // unreadable, unlike a missing value; Colors has 3 fields where ChangeEverything fills 19; Snap
  // fails only in its last field.
  const struct {
    const char* name;
    QVariant bad;
  } cases[] = {
      {"Phoehe", QStringLiteral("hoch")},
      {"PLS", QByteArray("\x01\x02\x03\x04", 4)},
      {"HMode", QStringLiteral("zwei")},
      {"ASize", QString()},
      {"UP", QStringLiteral("850")},
      {"Colors", QStringLiteral("1,2,3")},
      {"Snap", QStringLiteral("4,3,300,200,x")},
  };
  // JVQData is read before each of the bad values and GPSTool after them. The pair therefore shows
  // both sides of the stop: what came earlier is kept, and what would have come later stays at its
  // default.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options = TOptions{};
    MemoryRegistryStore store;
    Seed(store, {{QStringLiteral("JVQData"), QStringLiteral("/data/in")},
                 {QStringLiteral("SF"), QStringLiteral("20")},
                 {QString::fromLatin1(c.name), c.bad},
                 {QStringLiteral("GPSTool"), QStringLiteral("gpsbabel")}});
    const SettingsLoadResult result = Load(store);
    EXPECT_EQ(result.StoppedAt.toLower(), QString::fromLatin1(c.name).toLower());
    EXPECT_EQ(Options.DeviceFileFolder, QStringLiteral("/data/in"));  // read before
    EXPECT_TRUE(Options.GpsToolPath.isEmpty());                       // after: default
    // The closing steps run even when the reading stopped: the saved altitude scale follows the
    // current one, and the snapshot timer is set as the last event.
    EXPECT_DOUBLE_EQ(Options.AltitudeScaleSaved, Options.AltitudeScale);
    EXPECT_EQ(events_.last(), QStringLiteral("timer 3"));
  }

  // Missing values on the way are no reason to stop.
  Options = TOptions{};
  MemoryRegistryStore store;
  Seed(store, {{QStringLiteral("JVQData"), QStringLiteral("/data/in")},
               {QStringLiteral("GPSTool"), QStringLiteral("gpsbabel")},
               {QStringLiteral("HTMLColor"), QStringLiteral("clKeineFarbe")},
               {QStringLiteral("GEAColor"), QStringLiteral("clRed,clBlue")}});
  const SettingsLoadResult result = Load(store);
  // HTMLColor comes after GPSTool in the reading order, so the tool path is already set when the
  // unknown colour name ends the reading. The colour list keeps all of its defaults and is not
  // left partly filled.
  EXPECT_EQ(result.StoppedAt, QStringLiteral("HTMLColor"));
  EXPECT_EQ(Options.GpsToolPath, QStringLiteral("gpsbabel"));
  EXPECT_EQ(Options.HtmlColors, TOptions{}.HtmlColors);
}

TEST_F(SettingsRegistryTest, GuardedGroupsFallBackAndGoOn) {
  // Unlike the values in the test before, these have a fallback of their own: a bad field gives
  // fixed values for its group, StoppedAt stays empty and GPSTool, which is read later, still
  // arrives. Where prepare sets something else first, the check proves that the reading itself put
  // the fallback there.
  const struct {
    const char* label;
    ValueMap values;
    std::function<void()> prepare;
    std::function<void()> check;
  } cases[] = {
      {"PrintSettings",
       {{QStringLiteral("PrintSettings"), QStringLiteral("2,00-x-9,50-12,00")}},
       [] { Options.PrintTop = Options.PrintHeight = 7; },
       [] {
         // Only the second field is unreadable, but the whole group falls back. The top margin
         // becomes 3.0 although its own field, 2,00, is a valid number, and the page values follow
         // the print values.
         EXPECT_DOUBLE_EQ(Options.PrintTop, 3.0);
         EXPECT_DOUBLE_EQ(Options.PrintLeft, 4.0);
         EXPECT_DOUBLE_EQ(Options.PrintHeight, 9.0);
         EXPECT_DOUBLE_EQ(Options.PageHeight, 9.0);
         EXPECT_DOUBLE_EQ(Options.PrintWidth, 13.0);
       }},
      {"DW",
       {{QStringLiteral("DW"), QStringLiteral("steil")},
        {QStringLiteral("XSkala"), QStringLiteral("12,5")},
        {QStringLiteral("ySkala"), QStringLiteral("500")}},
       [] {},
       [] {
         // The angle, the x scale and the y scale are read as one group in this order. A bad angle
         // therefore also discards the two valid scales, 12,5 and 500.
         EXPECT_EQ(Options.LabelAngle, 45);
         EXPECT_DOUBLE_EQ(Options.XScale, 10.0);
         EXPECT_EQ(Options.YScale, 200);
       }},
      {"XSkala",
       {{QStringLiteral("DW"), QStringLiteral("30")},
        {QStringLiteral("XSkala"), QStringLiteral("12.5")},
        {QStringLiteral("ySkala"), QStringLiteral("500")}},
       [] {},
       [] {
         // Here the angle was read before the failure and is kept. The x scale fails because
         // stored numbers use a decimal comma, not a point, and the y scale falls back with it
         // although 500 is valid.
         EXPECT_EQ(Options.LabelAngle, 30);
         EXPECT_DOUBLE_EQ(Options.XScale, 10.0);
         EXPECT_EQ(Options.YScale, 200);
       }},
      {"Proxy",
       {{QStringLiteral("Proxy"), QStringLiteral("proxy.local,auto")}},
       [] {},
       [] {
         // The host in front of the comma is kept, and only the unreadable port is replaced, by
         // 80.
         EXPECT_EQ(Options.ProxyHost, QStringLiteral("proxy.local"));
         EXPECT_EQ(Options.ProxyPort, 80);
       }},
      {"Titel",
       {{QStringLiteral("Titel"), QStringLiteral("0,ja")}},
       [] {},
       [] {
         // The first field, 0, would switch the title off, but the unreadable second field makes
         // both switches fall back to on.
         EXPECT_TRUE(Options.TourNameTitle);
         EXPECT_TRUE(Options.TourNameAppend);
       }},
      {"Suchflag",
       {{QStringLiteral("Suchflag"), QStringLiteral("0,ja")}},
       [] { Options.ChartCumulative = true; },
       [] {
         // The same rule as for Titel, except that the fallback of the second switch is off. It
         // was set to true beforehand, so the reading must have cleared it.
         EXPECT_TRUE(Options.SearchByDate);
         EXPECT_FALSE(Options.ChartCumulative);
       }},
      {"GW",
       {{QStringLiteral("GW"), QStringLiteral("schwer")}},
       [] {},
       [] { EXPECT_DOUBLE_EQ(Options.TotalWeight, 80.0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Options = TOptions{};
    c.prepare();
    MemoryRegistryStore store;
    ValueMap values = c.values;
    values[QStringLiteral("GPSTool")] = QStringLiteral("gpsbabel");
    Seed(store, values);
    const SettingsLoadResult result = Load(store);
    EXPECT_TRUE(result.StoppedAt.isEmpty()) << result.StoppedAt.toStdString();
    EXPECT_EQ(Options.GpsToolPath, QStringLiteral("gpsbabel"));
    c.check();
  }
}

TEST_F(SettingsRegistryTest, CurveSwitchesAreOnUnlessStored) {
  // The three fields stand for pulse, speed and temperature. In the last case one unreadable field
  // switches all three curves on, even the temperature curve, whose own field is a valid 0. That
  // does not count as a stop of the reading.
  const struct {
    const char* stored;  // nullptr: missing
    bool pulse, speed, temperature;
  } cases[] = {
      {nullptr, true, true, true},
      {"0,1,0", false, true, false},
      {"1,x,0", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "missing");
    MemoryRegistryStore store;
    if (c.stored) Seed(store, {{QStringLiteral("KV"), QString::fromLatin1(c.stored)}});
    EXPECT_TRUE(Load(store).StoppedAt.isEmpty());
    EXPECT_EQ(window_.Menus.IsChecked(QStringLiteral("Pulskurve1")), c.pulse);
    EXPECT_EQ(window_.Menus.IsChecked(QStringLiteral("Geschwindigkeitskurve1")), c.speed);
    EXPECT_EQ(window_.Menus.IsChecked(QStringLiteral("Temperaturkurve1")), c.temperature);
  }
}

TEST_F(SettingsRegistryTest, ValueNamesAreFoundInAnySpelling) {
  MemoryRegistryStore store;
  Seed(store,
       {{QStringLiteral("PHOEHE"), QStringLiteral("480")},
        {QStringLiteral("YSkala"), QStringLiteral("250")},
        {QStringLiteral("maxhf"), QStringLiteral("170")},
        {QStringLiteral("erwopt"), QStringLiteral("0,1,1,1")}},
       kMain);
  // The writers put ERWOpt into the printing key, so the lower-case spelling has to be found there
  // as well as names in the main key.
  Seed(store, {{QStringLiteral("erwopt"), QStringLiteral("0,1,1,1")}}, kPrinting);
  Load(store);
  EXPECT_EQ(Options.ChartHeight, 480);
  EXPECT_EQ(Options.YScale, 250);
  EXPECT_EQ(Options.MaxHeartRate, 170);
  EXPECT_FALSE(Options.PrintPlain);
  EXPECT_TRUE(Options.PrintDebug);
  EXPECT_EQ(Options.PrintPrescale, 1);
}

TEST_F(SettingsRegistryTest, AltitudeStretchOfZeroIsTen) {
  // The value is stored in hundredths: 250 gives 250 / 100 = 2.5. A stored 0 would make a scale of
  // zero and is taken as 10.0 instead, the same as 1000. Writing 10.0 gives 1000, as checked after
  // the loop.
  const struct {
    const char* stored;
    double scale;
  } cases[] = {{"0", 10.0}, {"10", 0.1}, {"250", 2.5}, {"1000", 10.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    MemoryRegistryStore store;
    Seed(store, {{QStringLiteral("SF"), QString::fromLatin1(c.stored)}});
    Load(store);
    EXPECT_DOUBLE_EQ(Options.AltitudeScale, c.scale);
    EXPECT_DOUBLE_EQ(Options.AltitudeScaleSaved, c.scale);
  }
  Options.AltitudeScale = 10.0;
  EXPECT_EQ(WrittenNow().value(QStringLiteral("SF")), QVariant(QStringLiteral("1000")));
}

// The reading takes the maximum heart rate as stored; raising a value below
// 100 to 195 is the start-up's business, after the reading.
TEST_F(SettingsRegistryTest, MaximumHeartRateIsTakenAsStored) {
  const struct {
    const char* stored;  // nullptr: missing
    int expected;
    bool stops;
  } cases[] = {{nullptr, 0, false}, {"99", 99, false}, {"182", 182, false}, {"hoch", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "missing");
    // Without this reset the 182 of the case before would still be there when the unreadable text
    // stops the reading, and the expected 0 could not be seen.
    Options = TOptions{};
    MemoryRegistryStore store;
    if (c.stored) Seed(store, {{QStringLiteral("MaxHF"), QString::fromLatin1(c.stored)}});
    EXPECT_EQ(Load(store).StoppedAt == QLatin1String("MaxHF"), c.stops);
    EXPECT_EQ(Options.MaxHeartRate, c.expected);
  }
  Options.MaxHeartRate = 178;
  EXPECT_EQ(WrittenNow().value(QStringLiteral("MaxHF")), QVariant(QStringLiteral("178")));
}

TEST_F(SettingsRegistryTest, DeviceModeNeedsTheChoiceFlag) {
  // HMode counts only when HSet is 1. A 0 without the flag, or with the flag at 0, gives the
  // default mode 4; with the flag it is a real choice and stays 0.
  const struct {
    ValueMap values;
    int mode;
  } cases[] = {
      {{{QStringLiteral("HMode"), 0}}, 4},
      {{{QStringLiteral("HMode"), 0}, {QStringLiteral("HSet"), 0}}, 4},
      {{{QStringLiteral("HMode"), 0}, {QStringLiteral("HSet"), 1}}, 0},
      {{{QStringLiteral("HMode"), 2}, {QStringLiteral("HSet"), 1}}, 2},
  };
  for (const auto& c : cases) {
    Options = TOptions{};
    MemoryRegistryStore store;
    Seed(store, c.values);
    Load(store);
    EXPECT_EQ(Options.DeviceMode, c.mode);
  }

  // After the full set was saved once, a chosen mode 0 stays.
  Options = TOptions{};
  Options.DeviceMode = 0;
  MemoryRegistryStore store;
  ASSERT_TRUE(WriteFullSettings(store, window_, nullptr, true));
  Options = TOptions{};
  Load(store);
  EXPECT_EQ(Options.DeviceMode, 0);
  EXPECT_TRUE(Options.DeviceModeSet);
}

TEST_F(SettingsRegistryTest, SpecialFieldsOfSingleValues) {
  MemoryRegistryStore store;
  Seed(store, {{QStringLiteral("GEAS"), QStringLiteral("1,600,0,key,with,commas")},
               {QStringLiteral("3D"), QStringLiteral("ja")},
               {QStringLiteral("TAus"), 7},
               {QStringLiteral("ABM2"), 0x21},
               {QStringLiteral("Colors"), QStringLiteral("0,7,0,14,6,0,9,12,7,6,1,5,9,3,5,6,9,7,4")},
               {QStringLiteral("Tip"), QStringLiteral("0")},
               {QStringLiteral("Pos"), QStringLiteral("0")},
               {QStringLiteral("Tool2"), QStringLiteral("1,300,69,200,161,2")},
               {QStringLiteral("SSF"), QStringLiteral("0,1,0")},
               {QStringLiteral("OUPC"), QStringLiteral("not\tours")},
               {QStringLiteral("HTMLDir"), QString()}});
  // The stored HTML folder is empty, so it is derived from the work folder: /home/anna/Trailvex/
  // plus HTML/. The work folder must therefore be set before the loading.
  Options.WorkFolder = QStringLiteral("/home/anna/Trailvex/");
  // Set to true first, so that the false expected below shows that the unreadable text under 3D
  // switched it off.
  Options.Profile3D = true;
  // The odd fields seeded above are each replaced or ignored on their own; none of them may end
  // the reading.
  EXPECT_TRUE(Load(store).StoppedAt.isEmpty());
  EXPECT_TRUE(Options.MapApiEnabled);
  EXPECT_EQ(Options.MapMarkerFlags, 3);  // "600" leaves the flags alone
  EXPECT_EQ(Options.MapApiKey, QStringLiteral("key,with,commas"));
  EXPECT_FALSE(Options.Profile3D);
  EXPECT_FALSE(window_.Menus.IsChecked(QStringLiteral("D1")));
  EXPECT_EQ(Options.TextAlignment, 1);  // only 0..2 are taken
  EXPECT_EQ(Options.HintFlags, 0x2D);   // bits 2 and 3 set again
  // Counted from 0, field 6 of the stored Colors is 9 and gives the steps; field 7 is 12 and gives
  // the fill style, which is refused.
  EXPECT_EQ(Options.GradientSteps, 9);
  EXPECT_FALSE(Options.GradientFill);
  EXPECT_EQ(Options.FillStyle, 0);  // 12 is no brush style
  EXPECT_FALSE(window_.Menus.TipAtStart);
  EXPECT_FALSE(window_.Window.HasPosition);
  // The stored value also carries the floating bar's place (300, 69, 200, 161), but the bar is
  // docked here, so that place must not be restored.
  EXPECT_TRUE(window_.Window.ToolbarDocked);
  EXPECT_FALSE(window_.Window.ToolbarFloatingRestored);
  EXPECT_FALSE(Options.ScanSubfolders);
  EXPECT_FALSE(Options.ExtendedNetTime);
  // A stored address that cannot be unscrambled leaves the default address in force.
  EXPECT_EQ(Options.UpdateUrl, QString::fromLatin1(DefaultUpdateUrl));
  EXPECT_EQ(Options.HtmlFolder, QStringLiteral("/home/anna/Trailvex/HTML/"));
}

// ---- Migrations --------------------------------------------------------------------------

TEST_F(SettingsRegistryTest, OldValuesAreTakenOverAndDeleted) {
  MemoryRegistryStore store;
  // Values of the user that once stood in the main key. The reading takes them into Options,
  // deletes them from the store and also returns them in Migrated, so that they can be handed to
  // the user profile.
  const ValueMap old{
      {QStringLiteral("GW"), QStringLiteral("92,5")},
      {QStringLiteral("PWD"), QStringLiteral("71,5/48/18,5/3/4")},
      {QStringLiteral("HFZones"), QStringLiteral("120,130,140,150,160,170")},
      {QStringLiteral("Symbols"), QStringLiteral("Hütte,Quelle,Aussicht,Gefahr,Steil,Abfahrt,Check,Ende")},
      {QStringLiteral("Belag2"), QStringLiteral("Asphalt,Schotter,Wiese,Sand")},
      {QStringLiteral("BMP"), QStringLiteral("1,2,3,4")},
      {QStringLiteral("BMP2"), QStringLiteral("5,6,7,8")},
      {QStringLiteral("Level"), QStringLiteral("2")},
      {QStringLiteral("Kategorie"), QStringLiteral("1")},
      {QStringLiteral("Virtkey"), 17},
  };
  Seed(store, old);
  const SettingsLoadResult result = Load(store);
  EXPECT_TRUE(result.StoppedAt.isEmpty());

  EXPECT_DOUBLE_EQ(Options.TotalWeight, 92.5);
  // The fields of PWD are separated by slashes because the numbers use a decimal comma:
  // 71,5/48/18,5/3/4 gives the weight 71.5, the resting pulse 48, the temperature 18.5, the
  // weather 3 and the mood 4.
  EXPECT_DOUBLE_EQ(Options.PersonWeight, 71.5);
  EXPECT_EQ(Options.RestingHeartRate, 48);
  EXPECT_FLOAT_EQ(Options.TourTemperature, 18.5f);
  EXPECT_EQ(Options.WeatherIndex, 3);
  EXPECT_EQ(Options.MoodIndex, 4);
  EXPECT_EQ(Options.ZoneLimits, (std::array<qint32, 6>{120, 130, 140, 150, 160, 170}));
  EXPECT_EQ(Options.SymbolNames[0], QStringLiteral("Hütte"));
  EXPECT_EQ(Options.SymbolNames[7], QStringLiteral("Ende"));
  EXPECT_EQ(Options.SurfaceNames[3], QStringLiteral("Sand"));
  // BMP supplies the first four pictures and BMP2 the last four.
  EXPECT_EQ(Options.SymbolPictures, (std::array<quint16, 8>{1, 2, 3, 4, 5, 6, 7, 8}));

  const ValueMap left = ValuesOf(store, kMain);
  for (const QString& name : old.keys()) EXPECT_FALSE(left.contains(name)) << name.toStdString();

  // What was taken over is kept for the user profile.
  ASSERT_TRUE(result.Migrated.Any());
  // Applied to fresh options, so the values seen below can only come from Migrated and not from
  // the globals that the loading filled.
  TOptions other;
  result.Migrated.ApplyTo(other);
  EXPECT_DOUBLE_EQ(other.TotalWeight, 92.5);
  EXPECT_EQ(other.ZoneLimits, Options.ZoneLimits);
  EXPECT_EQ(other.SymbolNames, Options.SymbolNames);
  EXPECT_EQ(other.SymbolPictures, Options.SymbolPictures);
  EXPECT_EQ(other.MoodIndex, 4);
}

TEST_F(SettingsRegistryTest, OldValueThatDoesNotConvertStaysAndStops) {
  MemoryRegistryStore store;
  Seed(store, {{QStringLiteral("HFZones"), QStringLiteral("120,130,x,150,160,170")}});
  EXPECT_EQ(Load(store).StoppedAt, QStringLiteral("HFZones"));
  // The first two fields, 120 and 130, are valid but must not be taken over by themselves. The old
  // value is deleted only after a successful conversion, so it stays in the store here.
  EXPECT_EQ(Options.ZoneLimits, TOptions{}.ZoneLimits);
  EXPECT_TRUE(ValuesOf(store, kMain).contains(QStringLiteral("HFZones")));
}

TEST_F(SettingsRegistryTest, MigratedValuesReachTheUserProfile) {
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  Options.BaseFolder = base.path() + QLatin1Char('/');
  Options.ProfileFolder2 = base.filePath(QStringLiteral("profiles"));
  TUserProfile profile;
  ASSERT_TRUE(profile.Init());

  // The user's own settings, as loaded after the reading.
  Options.MaxHeartRate = 177;
  // Only two members are filled. The takeover has to store these two for the user without
  // disturbing settings that were not migrated, which the heart rate of 177 stands for.
  MigratedSettings migrated;
  migrated.TotalWeight = 84.0;
  migrated.ZoneLimits = std::array<qint32, 6>{110, 120, 130, 140, 150, 160};
  EXPECT_TRUE(TakeOverMigratedSettings(migrated, profile));

  const QString baseFolder = Options.BaseFolder;
  // The options are cleared so that the values checked below must come from the stored profile.
  // The base folder is carried over because the profile was set up under it.
  Options = TOptions{};
  Options.BaseFolder = baseFolder;
  profile.LoadUser(1);
  EXPECT_DOUBLE_EQ(Options.TotalWeight, 84.0);
  EXPECT_EQ(Options.ZoneLimits, (std::array<qint32, 6>{110, 120, 130, 140, 150, 160}));
  EXPECT_EQ(Options.MaxHeartRate, 177);

  // With nothing migrated there is nothing to take over, and the result says so.
  EXPECT_FALSE(TakeOverMigratedSettings(MigratedSettings{}, profile));
}

// ---- Access ------------------------------------------------------------------------------

TEST_F(SettingsRegistryTest, StoreWithoutFullAccessIsStillRead) {
  auto data = std::make_shared<MemoryRegistryData>();
  MemoryRegistryStore setup(data);
  // Both stores share one data object: this one fills it with full access, and the access is
  // lowered only afterwards for the store under test. Vk is seeded so that the start advice is not
  // due.
  Seed(setup, {{QStringLiteral("Phoehe"), QStringLiteral("480")}, {QStringLiteral("Vk"), 1000}});
  data->GrantedAccess = RegistryAccess::ReadWrite;
  MemoryRegistryStore store(data);
  const SettingsLoadResult result = Load(store);
  EXPECT_TRUE(result.KeyOpened);
  EXPECT_EQ(Options.ChartHeight, 480);
}

TEST_F(SettingsRegistryTest, ReadOnlyStoreIsNeitherReadNorWritten) {
  auto data = std::make_shared<MemoryRegistryData>();
  MemoryRegistryStore setup(data);
  Seed(setup, {{QStringLiteral("Phoehe"), QStringLiteral("480")}});
  data->GrantedAccess = RegistryAccess::ReadOnly;
  MemoryRegistryStore store(data);

  const SettingsLoadResult result = Load(store);
  // The reading also writes, for example the counter of the start advice, and so needs more than
  // read access. The stored 480 is therefore ignored, the height keeps its default of 550, and no
  // advice is shown.
  EXPECT_FALSE(result.KeyOpened);
  EXPECT_EQ(Options.ChartHeight, 550);
  EXPECT_TRUE(startHints_.isEmpty());

  EXPECT_FALSE(WriteFullSettings(store, window_, nullptr, true));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("\rScheibzugriff auf Registry verweigert."));
  EXPECT_FALSE(SaveWindowState(store, window_));
  // The seeded value is still the only one, so the refused writers left nothing behind.
  EXPECT_EQ(ValuesOf(store, kMain).keys(), QStringList{QStringLiteral("Phoehe")});
  EXPECT_TRUE(mainWindow_.waves.isEmpty());
}

TEST_F(SettingsRegistryTest, FullSetPlaysItsSoundAndSavesTheUser) {
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  Options.BaseFolder = base.path() + QLatin1Char('/');
  TUserProfile profile;
  ASSERT_TRUE(profile.Init());
  const QString baseFolder = Options.BaseFolder;

  // The order of the cases matters. The first one must leave the profile without the 166; if the
  // saving case ran first, its 166 would still be stored and the other case would find it.
  const struct {
    bool foldersMigrated;
    bool saved;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.foldersMigrated);
    mainWindow_.waves.clear();
    Options.MaxHeartRate = 166;
    MemoryRegistryStore store;
    ASSERT_TRUE(WriteFullSettings(store, window_, &profile, c.foldersMigrated));
    EXPECT_EQ(mainWindow_.waves, QList<int>{8});

    // Cleared before the user is loaded, so that a 166 found afterwards can only come from the
    // stored profile. This is also why each round sets the heart rate again.
    Options = TOptions{};
    Options.BaseFolder = baseFolder;
    profile.LoadUser(1);
    EXPECT_EQ(Options.MaxHeartRate == 166, c.saved);
  }
}

// ---- The window at exit --------------------------------------------------------------------

TEST_F(SettingsRegistryTest, WindowPositionFollowsItsState) {
  MemoryRegistryStore store;
  MainWindowSettings window;
  window.Window.Top = 10;
  window.Window.Left = 20;
  window.Window.Height = 600;
  window.Window.Width = 800;
  ASSERT_TRUE(SaveWindowState(store, window));
  // The order is top, left, height, width.
  EXPECT_EQ(ValuesOf(store, kMain).value(QStringLiteral("Pos")), QVariant(QStringLiteral("10,20,600,800")));
  EXPECT_EQ(ReadStartWindowState(store), 0);

  // Maximized: the last normal position stays.
  window.Window.Show = WindowShowState::Maximized;
  // A coordinate is changed before each of the next two saves, here the top from 10 to 0 and later
  // the left from 20 to 99, so that a position written by mistake would show in the stored text.
  window.Window.Top = 0;
  ASSERT_TRUE(SaveWindowState(store, window));
  EXPECT_EQ(ValuesOf(store, kMain).value(QStringLiteral("Pos")), QVariant(QStringLiteral("10,20,600,800")));
  EXPECT_EQ(ReadStartWindowState(store), 1);
  Load(store);
  EXPECT_TRUE(window_.Window.HasPosition);
  EXPECT_EQ(window_.Window.Top, 10);

  // Minimized: neither is written.
  window.Window.Show = WindowShowState::Minimized;
  window.Window.Left = 99;
  ASSERT_TRUE(SaveWindowState(store, window));
  EXPECT_EQ(ValuesOf(store, kMain).value(QStringLiteral("Pos")), QVariant(QStringLiteral("10,20,600,800")));
  EXPECT_EQ(ReadStartWindowState(store), 1);

  MemoryRegistryStore other;
  Seed(other, {{QStringLiteral("STA"), QStringLiteral("2")}});
  // A stored state other than those written, like a missing one, gives -1. The states written
  // above are 0 for a normal window and 1 for a maximized one.
  EXPECT_EQ(ReadStartWindowState(other), -1);
  MemoryRegistryStore empty;
  EXPECT_EQ(ReadStartWindowState(empty), -1);
}

TEST_F(SettingsRegistryTest, BarSidesAreStoredAsTheirNumbers) {
  // Speed holds the second bar's side: left 1, right 2, top 3, bottom 4, and 1 when no side is
  // given. Speed2 knows two answers only: left gives 1, while right, top, bottom and no side give
  // 2.
  const struct {
    int secondBar;
    int valuesBar;
    const char* speed;
    const char* speed2;
  } cases[] = {
      {BarTop, BarRight, "3", "2"},
      {BarBottom, BarLeft, "4", "1"},
      {BarRight, BarTop, "2", "2"},
      {BarLeft, BarBottom, "1", "2"},
      {0, 0, "1", "2"},
  };
  for (const auto& c : cases) {
    MemoryRegistryStore store;
    MainWindowSettings window;
    window.Window.SecondBarSide = c.secondBar;
    window.Window.ValuesBarSide = c.valuesBar;
    ASSERT_TRUE(SaveWindowState(store, window));
    const ValueMap values = ValuesOf(store, kMain);
    EXPECT_EQ(values.value(QStringLiteral("Speed")), QVariant(QString::fromLatin1(c.speed)));
    EXPECT_EQ(values.value(QStringLiteral("Speed2")), QVariant(QString::fromLatin1(c.speed2)));
  }
}

TEST_F(SettingsRegistryTest, RawFileKindComesFromTheLastRawFile) {
  // The extension decides, in any case of letters: hrz gives 2, daz gives 1, and dat or no
  // extension gives 0. It is stored as a number, so the comparison uses an int and not a text.
  const struct {
    const char* file;
    int kind;
  } cases[] = {{"/c/Connect.HRZ", 2}, {"/c/Connect.daz", 1}, {"/c/Connect.dat", 0}, {"/c/Connect", 0}};
  for (const auto& c : cases) {
    MemoryRegistryStore store;
    MainWindowSettings window;
    window.LastRawFile = QString::fromLatin1(c.file);
    ASSERT_TRUE(SaveWindowState(store, window));
    EXPECT_EQ(ValuesOf(store, kMain).value(QStringLiteral("RawFile")), QVariant(c.kind)) << c.file;
  }
}

// ---- Update address, folders, early values, colours -------------------------------------

TEST_F(SettingsRegistryTest, DefaultUpdateAddressIsNotStored) {
  MemoryRegistryStore store;
  Seed(store, {{QStringLiteral("OUPC"), ScrambleText(QStringLiteral("https://old.example"), 0)}});
  Load(store);
  EXPECT_EQ(Options.UpdateUrl, QStringLiteral("https://old.example"));

  Options.UpdateUrl = QString::fromLatin1(DefaultUpdateUrl);
  // The store still holds the old address at this point. The writer has to remove it and not
  // merely skip the default, or the next start would read the old address again.
  ASSERT_TRUE(WriteFullSettings(store, window_, nullptr, true));
  EXPECT_FALSE(ValuesOf(store, kMain).contains(QStringLiteral("OUPC")));
}

TEST_F(SettingsRegistryTest, ElevationServicesRoundTripAndDefaultsAreNotStored) {
  // This global is not part of Options and is not reset in SetUp, so the test keeps its content
  // and puts it back at the end.
  const TElevationSettings saved = ElevationSettings;
  MemoryRegistryStore store;
  ElevationSettings.XmlUrl = QStringLiteral("https://xml.hoehen.example.org");
  ElevationSettings.SrtmUrl = QStringLiteral("http://srtm.hoehen.example.org");
  ElevationSettings.UserName = QStringLiteral("kunde");
  ASSERT_TRUE(WriteFullSettings(store, window_, nullptr, true));
  ElevationSettings = TElevationSettings{};
  Load(store);
  EXPECT_EQ(ElevationSettings.XmlUrl, QStringLiteral("https://xml.hoehen.example.org"));
  EXPECT_EQ(ElevationSettings.SrtmUrl, QStringLiteral("http://srtm.hoehen.example.org"));
  EXPECT_EQ(ElevationSettings.UserName, QStringLiteral("kunde"));

  ElevationSettings = TElevationSettings{};
  // Written into the same store as before, so this also checks that the three values stored
  // earlier are deleted when the settings are back at their defaults.
  ASSERT_TRUE(WriteFullSettings(store, window_, nullptr, true));
  const ValueMap values = ValuesOf(store, kMain);
  for (const char* name : {"ElevXml", "ElevSrtm", "ElevUser"})
    EXPECT_FALSE(values.contains(QString::fromLatin1(name))) << name;
  ElevationSettings = saved;
}

TEST_F(SettingsRegistryTest, SubfoldersAreCollectedWhenAsked) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QDir root(dir.path());
  ASSERT_TRUE(root.mkpath(QStringLiteral("pics/Urlaub/Tag1")));
  ASSERT_TRUE(root.mkpath(QStringLiteral("eval/2024")));
  const QString pics = root.filePath(QStringLiteral("pics"));
  const QString eval = root.filePath(QStringLiteral("eval"));

  for (const bool scan : {true, false}) {
    SCOPED_TRACE(scan);
    MemoryRegistryStore store;
    // The second picture folder does not exist and must simply add nothing to the list. Vk keeps
    // the start advice out of this test.
    Seed(store, {{QStringLiteral("Pictures"), pics},
                 {QStringLiteral("Pictures2"), root.filePath(QStringLiteral("missing"))},
                 {QStringLiteral("BCPfad"), eval},
                 {QStringLiteral("SSF"), scan ? QStringLiteral("1,0,1") : QStringLiteral("0,0,1")},
                 {QStringLiteral("Vk"), 1000}});
    // Without this the symbols entry recorded by the first round would satisfy the check at the
    // end of the second one.
    events_.clear();
    Load(store);
    // The picture and data lookups search the same lists.
    EXPECT_EQ(::SnapshotFolders, window_.SnapshotFolders);
    EXPECT_EQ(::ExternalDataFolders, window_.ExternalDataFolders);
    if (scan) {
      // The list holds the sub-folders at every depth, each parent before its child, but not the
      // picture folder itself.
      EXPECT_EQ(window_.SnapshotFolders,
                (QStringList{pics + QStringLiteral("/Urlaub"), pics + QStringLiteral("/Urlaub/Tag1")}));
      EXPECT_EQ(window_.ExternalDataFolders, QStringList{eval + QStringLiteral("/2024")});
      // A picture in a sub-folder is found by its name.
      QFile photo(pics + QStringLiteral("/Urlaub/Tag1/gipfel.jpg"));
      ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
      photo.close();
      QString name = QStringLiteral("gipfel.jpg");
      // The lookup replaces the bare name by the full path. It depends on the global folder list
      // that the loading has just filled, since the picture lies two levels below the picture
      // folder.
      EXPECT_TRUE(LocateFile(name, 2));
      EXPECT_EQ(name, photo.fileName());
    } else {
      EXPECT_TRUE(window_.SnapshotFolders.isEmpty());
      EXPECT_TRUE(window_.ExternalDataFolders.isEmpty());
    }
    // The user symbols are loaded either way.
    EXPECT_TRUE(events_.contains(QStringLiteral("symbols")));
  }
}

TEST_F(SettingsRegistryTest, EarlyValuesAreReadWhenPresent) {
  MemoryRegistryStore store;
  Seed(store, {{QStringLiteral("AdDir"), QStringLiteral("/alt/base")},
               {QStringLiteral("WVista"), 1},
               {QStringLiteral("CHR"), QStringLiteral("kaputt")},
               {QStringLiteral("GPSIS"), 400}});
  EXPECT_TRUE(ReadEarlySettings(store));
  EXPECT_EQ(Options.AlternateBaseFolder, QStringLiteral("/alt/base"));
  EXPECT_TRUE(Options.AlternateWorkFolder.isEmpty());
  EXPECT_EQ(Options.UseUserFolders, 1);
  // An unreadable early value does not end this reading, unlike many in the main one: the default
  // stays, and GPSIS is still read.
  EXPECT_EQ(Options.CalorieMode, 1);  // unreadable: kept
  EXPECT_EQ(Options.GpsOptions2, 1);  // missing: kept
  EXPECT_EQ(Options.AnimationWindowSize, 400);
}

TEST(SettingsColorTest, NamesAndNumbers) {
  // The red part of a colour is its lowest byte, so clRed is 0x0000FF and clNavy 0x800000. Names
  // are accepted in any case and with spaces around them, and numbers either in decimal or in
  // hexadecimal after a dollar sign.
  const struct {
    const char* text;
    bool ok;
    quint32 color;
  } cases[] = {
      {"clwhite", true, 0xFFFFFF},
      {"clRed", true, 0x0000FF},
      {"$00C0C0C0", true, 0xC0C0C0},
      {"255", true, 255},
      {"clBtnFace", true, 0xFF00000F},
      {"clLtGray", true, 0xC0C0C0},
      {" clNavy ", true, 0x800000},
      {"rot", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    // A starting value that no case produces, so a failed conversion can be seen to leave the
    // variable untouched.
    qint32 color = 0x55;
    EXPECT_EQ(StringToColor(QString::fromLatin1(c.text), color), c.ok) << c.text;
    EXPECT_EQ(static_cast<quint32>(color), c.ok ? c.color : 0x55u) << c.text;
  }
  EXPECT_EQ(ColorToString(0xFFFFFF), QStringLiteral("clWhite"));
  // 0xC0C0C0 can be read under two names, clLtGray and clSilver, but is written under the second.
  // A colour without a name is written as a dollar sign and eight hexadecimal digits.
  EXPECT_EQ(ColorToString(0xC0C0C0), QStringLiteral("clSilver"));
  EXPECT_EQ(ColorToString(0x123456), QStringLiteral("$00123456"));
  EXPECT_EQ(ColorToString(static_cast<qint32>(0xFF00000F)), QStringLiteral("clBtnFace"));
}

}  // namespace
