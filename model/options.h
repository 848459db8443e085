#pragma once
// The settings record: every setting of the program and a good part of its
// program-wide state, in one global `Options` that every unit reads and writes
// directly. Fields keep the declaration order of the record; each carries its
// default as initializer, so `TOptions{}` is a fresh installation.
// Fields marked "state" are program state and never stored.

#include "model/recording.h"

#include <QString>
#include <array>
#include <cstdint>

// Base address of the online version check; the maker's web site.
inline constexpr const char* DefaultUpdateUrl = "https://www.orvexsoft.de/trailvex";

struct TOptions {
  // ---- User, tour values, applications ------------------------------------
  QString IndexFileName = QStringLiteral("Jvqdata.idx");  // record-set index of the current user
  double TotalWeight = 0;                                 // kg, rider and bicycle, for the power estimation (per user)
  double PersonWeight = 0;                                // body weight of the tour values dialog (per user)
  quint8 RestingHeartRate = 0;                            // resting heart rate (per user)
  float TourTemperature = 0;                              // temperature of the tour values dialog (per user)
  quint8 WeatherIndex = 0;                                // weather 0..5 of the tour values dialog (per user)
  quint8 MoodIndex = 0;                                   // mood 0..5 of the tour values dialog (per user)
  quint8 PowerOrigin = 0;                                 // state: 0 computed, 1 measured by a fresh import, 2 measured
  QString UserApp2Path;                                   // "Ben.-Anwendung 2"
  QString UserApp1Path;                                   // "Ben.-Anwendung 1"
  QString UserApp3Path;                                   // "Ben.-Anwendung 3"
  QString BrowserPath;                                    // web browser for HTML pages; empty = system default
  QString AccountName;                                    // online track service user (settings dialog only)
  QString AccountPassword;                                // online track service password (settings dialog only)

  // ---- GPS and device read-out --------------------------------------------
  quint8 GpsOptions = 0;             // bits: 0 no waypoints, 1 no track, 2 free aspect, 3 transparent
  quint8 GpsOptions2 = 1;            // map view bits: 0 direction arrows, 1 transparent playback
  bool DeviceModeSet = false;        // the user chose the read-out mode
  quint8 PolarDevice = 0;            // bits 0..1 device series, bits 4..5 interface ("IrDA", "USB")
  qint8 UtcOffset = 0;               // hours added to GPS times; 0 = UTC
  qint16 AnimationWindowSize = 250;  // side in pixels of the animation's GPS track window
  quint8 ProfileOptions = 1;         // bit set of the profile drawing
  quint8 UseUserFolders = 0;         // 1 = data in the user's application-data/documents folders
  quint8 RawFileKind = 0;            // last raw-data file: 0 ".dat", 1 ".daz", 2 ".hrz"
  bool MapPageFirst = true;          // the map view opens with the web map page
  quint8 JpegQuality = 90;           // quality of written JPEG pictures
  quint16 DeviceBaudRate = 4800;     // serial speed of the read-out (4800 or 9600)
  quint8 DeviceMode = 4;             // 0 "HAC5" .. 3 "GPS (über externes Tool)", 4 "Bestätigen"
  bool SmallScreen = false;          // state: screen at most 600 pixels high
  quint8 AltitudeOptions = 2;        // bits: 0 barometric altitude, 1 "Höhenglättungsdialog aufrufen"
  bool SymbolFrames = false;         // "Symbole &farbl. hinterlegen"
  bool InterpolateSpeed = true;      // interpolate speeds of recordings with intervals under 10 s
  bool ExtendedNetTime = true;       // "e&rw. Nettozeitber.  (HAC4Pro)"
  bool ShortSummary = true;          // "Kurzzusammenfassung einblenden"
  quint8 TextAlignment = 1;          // 0 "linksbündig", 1 "zentriert", 2 "rechtsbündig"
  bool MouseWheel = true;            // extended mouse-wheel actions
  qint8 MouseGestures = 1;           // button 1 middle, 2 right; negative = off (magnitude keeps the button)
  quint8 PowerFormula = 4;           // 0 "keine Berechnung", 1..4 "Formel A".."Formel D"
  quint8 CalorieMode = 1;            // 0 "Wattbasiert", 1 "Herzfrequenzbasiert"
  double FrontalArea = 0.42;         // m² for the power estimation
  bool ScanSubfolders = true;        // collect sub-folders of the picture folders at start
  quint8 ResampleMode = 0;           // picture scaling: 0 Lanczos 3 resampling, 1 halftone stretch
  bool NewProfilometer = true;       // newer reader variant ("Profilometer")

  // ---- Printing, ports, exports -------------------------------------------
  bool PrintDebug = false;                   // "Debugmeldungen" of the image printer
  bool PrintDeviceBitmaps = false;           // "DDB basiert"
  quint8 PrintPrescale = 0;                  // prescaling level 0..4 ("Vorskalieren" sets 1)
  bool PrintPlain = true;                    // 1 = straight to the printer, 0 = "erw. Druckfunktionen"
  QString ComPort = QStringLiteral("COM1");  // serial port of the device read-out
  bool FontSmoothing = true;                 // font smoothing while the program runs
  bool MoodMeter = true;                     // show the mood meter
  quint8 S710Mode = 4;                       // 0 none, 1 temperature from splits, 2 slope from 5 s, 4 both
  bool DeleteAfterImport = false;            // delete the import file after a successful import
  bool CommaDecimals = false;                // decimal comma (1) or point (0) in text exports
  bool MidLine = true;                       // "&Mittelstrich" of the 3D profile
  bool ReportExtraInfo = true;               // pie charts and extra analysis in profile reports
  bool ClimbFigures = false;                 // "Gesamthöhenmeter" per section
  bool SpeedFigures = false;                 // "ø-Geschwindigkeit" per section
  bool GrayPrint = false;                    // print in grey levels
  bool PrintNotes = false;                   // "Bemerkungen drucken"
  bool WriteOvl = false;                     // write an OVL file with GPS imports
  bool WriteKmz = false;                     // write a KMZ file with GPS imports
  bool KmzHighlightAltitude = false;         // altitude emphasis in KMZ files
  bool ShowTrackSketch = true;               // show the GPS track sketch
  quint8 MapMarkerFlags = 3;                 // bits: 0 comments, 1 snapshots, 2 full paths, 3 symbols, 4 physical size
  quint16 KmzPictureWidth = 300;             // pictures embedded in KMZ archives
  quint16 KmzPictureHeight = 300;
  quint16 KmzPictureWidth2 = 1024;  // second picture size of the KMZ export
  quint16 KmzPictureHeight2 = 600;
  quint8 KmzOpenMode = 0;      // open in the earth viewer: 0 "nie", 1 "bestätigen", 2 "immer"
  bool MapApiEnabled = false;  // web map connection of the HTML export
  QString MapApiKey;           // the user's key for the web map interface
  quint8 KmzLineWidth = 3;     // line width of the KMZ track
  QString GpsToolPath;         // GPS conversion program
  QString GpsToolParams;       // its device parameters
  quint8 CalendarMode = 0;     // display mode of the year planner
  quint16 BuildNumber = 152;   // own build number for the version check

  // ---- Animation and chart size -------------------------------------------
  qint32 FrameRate = 1;             // animation speed factor, -100..100
  qint32 DefaultFrameRate = 0;      // speed factor that Up restores during an animation
  bool AnimationSpeedText = true;   // speed values in the animation
  bool AnimationHeartRate = true;   // heart-rate values in the animation
  bool RecountZones = false;        // recount zone times before the zone analysis / user change
  quint16 CustomChartHeight = 600;  // user-defined entry of the chart-size menu
  quint16 CustomChartWidth = 850;
  quint16 ChartHeight = 550;        // profile picture height in pixels
  quint16 ChartWidth = 800;         // profile picture width in pixels
  quint8 ClipboardViewMode = 0;     // display mode of the clipboard viewer
  qint32 CompareFirstSample = 0;    // state: first drawn sample of the comparison recording
  qint32 FirstVisibleSample = 0;    // state: first drawn sample of the recording
  double CompareFirstKm = 0;        // state: km of that first comparison sample
  qint32 TempCurveOffset = 120;     // vertical shift in pixels of the temperature curve
  qint32 SlopeCurveOffset = 140;    // vertical shift in pixels of the slope curve
  float SlopeCurveStretch = 5.5f;   // pixels per percent of slope
  quint8 SavedFillStyle = 0;        // state: palette entry 7 while the fill is off
  bool WheelSkip = true;            // state: toggled by each wheel event over the stretch field
  bool ScaleRedrawPending = false;  // state: wheel changed scale/offset, redraw on mouse leave
  bool WheelOption = false;         // only every second wheel event changes the altitude scale
  quint8 FillStyle = 0;             // brush style 0..7 of the profile fill (from Colors[7])
  quint8 ProfileLineWidth = 2;      // pen width of the profile line
  quint8 SecondCurveWidth = 0;      // pen width of second curves
  bool Profile3D = false;           // 3D profile
  quint8 NetTimeLevel = 2;          // net-time threshold level 0..8 of the readers
  bool DayDetailAfterStore = true;  // "Tagesdetail-Editfenster aufrufen"
  double PrintLeft = 4.0;           // print area in cm
  double PrintWidth = 13.0;
  double PrintTop = 3.0;
  double PrintHeight = 9.0;
  bool ShowUserName = false;  // "Usernamen anzeigen"
  bool MultiUser = false;     // "User beim Programmstart auswählen"

  // ---- Year charts, view state --------------------------------------------
  bool YearCompareMode = false;       // state: "&Vergleichsmodus" of the year charts
  bool ChartCumulative = false;       // "Absolutverteil." of the year chart
  QString YearBalanceFile;            // state: year-balance file of the shown year (set at window creation)
  QString YearBalanceFile2;           // state: year-balance file of the comparison year
  bool YearBalanceHiking = false;     // state: hiking ("W") instead of bike ("B") year charts
  bool PopupYearListsFilled = false;  // state: context menu year items filled
  bool MenuYearListsFilled = false;   // state: main menu year items filled
  qint32 CrosshairX = -1;             // state: last drawn cross-hair, -1 = none
  qint32 CrosshairY = -1;
  bool GradientFill = false;    // fill is a gradient or picture (derived from Colors at load)
  bool SoundsEnabled = true;    // feedback sounds
  bool IsWin9x = false;         // state: always false here (no Windows 9x family)
  double FullXScale = 0;        // state: grid step in km of the whole recording
  double XScale = 10.0;         // horizontal scale of the profile
  double SectionLength = 10.0;  // state: length of a profile section in km
  double ViewEnd = 0;           // state: end of the shown distance range (km)
  double ViewStart = 0;         // state: start of the shown distance range (km)
  double CompareOffset = 0;     // state: offset of the comparison overlay (km or s)
  double CompareShift = 0;      // state: the user's shift of it
  qint32 TimeViewEnd = 0;       // state: shown time range in seconds
  qint32 TimeViewStart = 0;
  qint32 YearChartWidth = 372;     // state: days spanned by the year charts (12 × 31)
  quint8 YearChartFirstMonth = 1;  // state: first month (1-based) of the year charts
  quint8 YearChartEndMonth = 13;   // state: one past the last month
  bool PrintingActive = false;     // state: the tour database window prints its map page

  // ---- Snapshots, version check, hints ------------------------------------
  qint8 SnapshotMode = 4;      // > 0 on; |value| 2 or 8 wait for a key, 4 or 8 with a sound
  quint8 SnapshotSeconds = 3;  // how long a snapshot preview stays
  quint8 SnapshotScaling = 2;  // 0 fixed size, 2 fitted by stretch, 4 fitted by resampling
  qint32 SnapshotWidth = 300;  // size of the snapshot preview
  qint32 SnapshotHeight = 200;
  bool SnapshotDelay = false;                                 // snapshot timer option
  bool StartLogo = true;                                      // "Startlogo anzeigen"
  QString UpdateUrl = QString::fromLatin1(DefaultUpdateUrl);  // base address of the version check
  bool AdvisorBox = true;                                     // advisor box messages on
  quint8 HintFlags = 15;                                      // one-time hints; bit 5 = first-run advice done
  bool ManualEntry = false;                                   // state: a new profile is typed in the point editor
  QString ModeText;                                           // state: copy of the mode panel text after a load
  double PlotFactor = 0.0;                                    // "Plotfaktor": printer pixels per chart pixel

  // ---- Axes and drawing state ---------------------------------------------
  qint32 HeartRateAxisMax = 200;  // heart-rate axis
  qint32 HeartRateAxisMin = 0;
  qint32 SpeedAxisMax = 150;  // second value axis
  qint32 SpeedAxisMin = 0;
  quint16 HeartRateAxisStep = 20;  // step widths of the two axes
  quint16 SpeedAxisStep = 10;
  std::array<int32_t, 5> ZoneTime{};  // state: seconds per heart-rate zone
  double PixelsPerKm = 0;             // state: x scale of the last drawing
  qint32 RecordSetIndex = 0;          // state: list index of the chosen record set
  qint32 AltitudeAxisFloor = 0;       // lowest altitude of the profile axis
  qint32 AltitudeFloorOffset = 0;     // state: written per drawing
  qint32 TempCurveStretch = 25;       // fifths of a pixel per °C (25 = 5 px/°C)
  qint32 MaxAltitudeInView = 0;       // state: written per drawing
  double EditorPosition = 0;          // state: position handed to the point editor

  // ---- Files and folders --------------------------------------------------
  QString ProfileFileName;        // state: loaded profile file
  QString ProfilePath;            // state: file in hand
  QString BackgroundPicturePath;  // state: current background picture
  QString BaseFolder;             // state: data folder
  QString WorkFolder;             // state: working folder
  QString RecordSetName;          // current record-set file
  QString ProfileFolder;          // profile files (per user)
  QString ProfileFolder2;         // configured base value of it
  QString DeviceFileFolder;       // initial folder of the import dialog
  QString PictureFolder;          // picture folders
  QString PictureFolder2;
  QString DatasFolder;  // state: derived folders
  QString PreviewFolder;
  QString MapPictureFolder;
  QString ConnectFolder;
  QString KmzFolder;
  QString StatsFolder;
  QString AlternateBaseFolder;  // folders chosen in the settings dialog
  QString AlternateWorkFolder;
  QString DefaultBackgroundPath;  // configured default background picture
  QString DefaultAuthor;          // state: author of new playlists and HTML exports

  // ---- Profile view state -------------------------------------------------
  double AltitudeScale = 0.1;           // vertical stretch; the stretch field shows it ×100
  double AltitudeScaleSaved = 0;        // state: copy of AltitudeScale
  quint16 PageCount = 0;                // state: pages of the profile view
  quint16 CurrentPage = 1;              // state
  bool PagesActive = false;             // state: page by page, absolute distance labels
  bool Zoomed = false;                  // state: a dragged selection narrowed the view
  bool CompareMode = false;             // state: comparison overlay on
  QString CompareDate;                  // state: date of the comparison profile
  QString CompareTourName;              // state: its tour name
  QString CompareDuration;              // state: its duration text
  bool CompareComments = false;         // state: "Kommentare Überblendprofil"
  bool CompareWhiteBackground = false;  // state: white instead of silver comparison background
  double CompareDistance = 0;           // state: total km of the comparison profile
  bool TimeAxis = false;                // state: chart over time instead of distance
  qint32 StartSeconds = 0;              // state: start time of day of the recording
  qint32 CompareStartSeconds = 0;       // state: start time of day of the comparison profile
  qint32 TotalSeconds = 0;              // state: elapsed seconds of the whole recording
  double FullDistance = 0;              // state: whole profile distance (km)
  qint32 ViewAscent = 0;                // state: ascent in m of the shown range
  qint32 ViewDescent = 0;               // state: descent in m of the shown range
  QString ViewDuration;                 // state: riding time of the shown range, "hh:mm:ss"
  double ViewAvgSpeed = 0;              // state: km/h of the shown range
  double ViewMaxSpeed = 0;
  std::array<double, 5> SurfaceDistance{};  // state: km per surface code 1..5
  quint16 ExtractInterval = 100;            // extraction interval of the course export
  bool ScaleReportPictures = true;          // "Grafiken skalieren"
  double PageTop = 3.0;                     // print area for the print sizing, copied from PrintTop..
  double PageHeight = 9.0;
  double PageLeft = 4.0;
  double PageWidth = 13.0;
  std::array<qint32, 6> ZoneLimits{133, 155, 156, 175, 176, 186};  // heart-rate zone limits L0..L5

  // ---- External programs, mail --------------------------------------------
  QString ImageEditor;        // "Externes Bildbearbeitungsprogramm eingeben"
  QString ExternalEvaluator;  // "&Auswertungsprogramm..."
  QString ExternalFileExt;    // its file extension ("hrm" or "tur")
  QString ExternalDataPath;   // its data folder
  QString SmtpServer;         // mail server
  QString ProxyHost;          // HTTP proxy host
  QString EMailAddress;       // the user's e-mail address
  quint16 ProxyPort = 80;     // HTTP proxy port
  bool SearchByDate = true;   // tour search by date

  // ---- Name lists, HTML export, colours -----------------------------------
  TSymbol SymbolNames{QStringLiteral("Gaststätte"),       QStringLiteral("Kiosk"),
                      QStringLiteral("Sehenswürdigkeit"), QStringLiteral("Gefahrenstelle"),
                      QStringLiteral("steiler Anstieg"),  QStringLiteral("steile Abfahrt"),
                      QStringLiteral("Kontrollstelle"),   QStringLiteral("Ziel")};  // point symbols (per user)
  TSymbol ZoneNames{QStringLiteral("Kompensation"), QStringLiteral("Grundlagenausdauer"),
                    QStringLiteral("Anaerobes Training"), QStringLiteral("Entwicklung"),
                    QStringLiteral("Spitzenbereich")};  // heart-rate zones, entries 0..4
  TSymbol SurfaceNames{QStringLiteral("Straße"), QStringLiteral("Forstweg"), QStringLiteral("Schotter"),
                       QStringLiteral("Trail")};  // surfaces 1..4
  std::array<qint32, 6> HtmlColors{0xFFFFFF, 0x0000FF, 0x000000,
                                   0xC0C0C0, 0x00FFFF, 0x0000FF};  // 0x00BBGGRR: HTML 0..3, KMZ track 4..5
  QString HtmlFolder;                                 // HTML export target (WorkFolder + "HTML/" once known)
  QString HtmlHeader = QStringLiteral("header.htm");  // page templates of the HTML export
  QString HtmlFooter = QStringLiteral("footer.htm");
  bool HtmlThumbnails = true;    // thumbnails in the HTML export
  bool HtmlStartBrowser = true;  // "Browser starten"
  bool HtmlTable = true;         // "Tabelle anfügen"
  bool HtmlSplitTimes = true;    // "Zwischenzeiten einfügen"
  qint32 HtmlThumbMax = 250;     // maximum thumbnail size in pixels
  quint8 HtmlProfilePng = 0;     // 1 = profile picture as PNG
  std::array<quint8, 19> Colors{0, 7, 0, 14, 6, 0, 7, 0, 7, 6,
                                1, 5, 9, 3,  5, 6, 9, 7, 4};  // palette numbers; 9..12 surface colours
  quint8 Fill3DColor = 9;                                     // fill colour of the 3D profile

  // ---- Display and behaviour switches -------------------------------------
  bool InfoBox = true;               // "Toureninfos"
  bool DateFooter = false;           // "Datum/ø-Temp."
  bool NetRidingTime = false;        // "Nettofahrzeit"
  bool PowerParameters = true;       // "ALD": measure with the sample's altitude
  bool TourNameTitle = true;         // "Tournamen einblenden"
  bool TourNameAppend = true;        // "Tournamen anhängen"
  bool PercentMarkers = true;        // "Prozentwerte"
  bool EvaluatorAutostart = false;   // "Autostart" of the external evaluator
  bool EvaluatorStartDelay = true;   // "Startverzögerung"
  bool SurfaceColoring = true;       // "Fahrbahnlegende anzeigen"
  bool DistanceTimeLines = false;    // "Weg-/Zeitlinien"
  bool BoldSecondCurves = false;     // "Zweitkurven fett"
  bool KmScaleBar = true;            // "KM-Skala"
  bool RecalculateAscent = true;     // "Kalkulation"
  bool TransparentInfoBox = true;    // "Toureninfos transparent"
  bool Legend = true;                // "Legende"
  bool ZoneThresholdsOnly = false;   // "nur &Schwellen anzeigen"
  bool AltitudeLines = true;         // "Höhenlinien"
  bool MaxAltitudeMark = true;       // "MaxHöhe"
  bool Comments = true;              // "Kommentare"
  bool SecondAltitudeScale = false;  // "Zweite HM-Skala"
  bool SortByDate = true;            // record-set order "Datum"
  bool SortByName = false;           // record-set order "Tournamen"
  bool Unsorted = false;             // record-set order "unsortiert"
  bool PowerCpu = true;              // "PowerCPU": keep every sample
  bool ClockTimeLabels = false;      // "Zeitachsentyp": time of day instead of elapsed time
  bool HangUpAfterSend = true;       // "Verbindung trennen"
  bool PermanentLine = false;        // "Standleitung / DSL"
  bool InternalMail = false;         // "interne E-Mailfunktion"
  bool ZoneBand1 = true;             // "Bereich1 (Zone 2)"
  bool ZoneBand2 = true;             // "Bereich2 (Zone 3)"
  bool ZoneBand3 = true;             // "Bereich3 (Zone 4)"
  bool AllCurves = false;            // state: all four curves on
  bool ZoneBands = false;            // "HF-Zonen"
  bool HeartRateFigures = true;      // "ø-Pulswerte"
  quint8 HillFilter = 1;             // "Kumulierungsfilter": ascent hysteresis

  // ---- Per-user tables, load state, point editor --------------------------
  std::array<quint16, 8> SymbolPictures{6, 5, 1, 16, 9, 10, 11, 12};   // picture per symbol slot (per user)
  std::array<quint16, 12> YearPlannerThresholds{49,  99,  149, 199,    // km
                                                20,  25,  28,  32,     // km/h
                                                199, 499, 999, 1999};  // m; year-planner colour thresholds (per user)
  bool RecordingLoaded = false;                                        // state: a recording is loaded
  bool BackgroundActive = false;                                       // state: a background picture is shown
  bool Modified = false;                                               // state: the loaded recording was changed
  bool SavePreview = true;                                             // "Preview Speichern"
  bool RecordSetFresh = true;           // state: fall back to the index's first record set
  bool ForTourDatabase = false;         // state: drawing for the tour database window
  bool PercentMarks = true;             // point editor "Prozent-Marker"
  bool TrackMarks = true;               // point editor "Track-Marker"
  quint16 YScale = 200;                 // vertical axis step in m
  quint16 BottomMargin = 0;             // state: space below the plot
  quint16 LabelAngle = 45;              // angle 0..90 of rotated comment texts
  quint16 MaxHeartRate = 0;             // the athlete's maximum heart rate (start-up makes < 100 into 195)
  quint8 DataMode = 0;                  // state: kind of data shown
  quint8 DataSourceType = 0;            // state: source kind of the loaded recording
  quint8 GradientSteps = 7;             // palette entry 6 kept while the zones override it (from Colors[6])
  bool SteppedGradient = true;          // 1 smooth gradients, 0 four steps
  bool PrintFix = false;                // workaround for printers that corrupt report pictures
  bool SplitTimesAsRidingTime = false;  // "Zwischenzeiten als &Fahrzeit"
  bool AutoProfileSize = true;          // "a&utom. Profilgrößenanp."
  QString CompareFitnessText;           // state: fitness text of the comparison profile
};

extern TOptions Options;

// Assigns every default of the settings record, also over a changed record.
void InitDefaults(TOptions& options);

// Name of a year-balance file: "B2026.dat" for bike tours, "W2026.dat" for hiking.
QString YearBalanceFileName(int year, bool hiking);

// ---- Loose settings kept outside the record --------------------------------

struct ChartFontSetting {
  QString Name;
  int Size = 0;
  int Color = 0;  // 0x00BBGGRR
  bool Bold = false;
  bool Italic = false;
};

struct TLooseSettings {
  bool CalendarHiking = false;                                    // the year planner shows hiking tours
  qint32 OpenFilterIndex = 0;                                     // last filter of the open and import dialogs
  qint32 BackgroundSaturation = 0;                                // saturation step of the background picture
  std::array<qint32, 8> GestureCommands{0, 1, 2, 3, 8, 4, 5, 9};  // command per mouse gesture
  // Chart fonts of axis labels, comments and the info box; black by default.
  ChartFontSetting AnnotationFont{QStringLiteral("Arial"), 9, 0, false, false};
  ChartFontSetting HeadingFont{QStringLiteral("Arial"), 10, 0, true, false};
  ChartFontSetting TitleFont{QStringLiteral("Arial"), 9, 0, false, false};
};

extern TLooseSettings LooseSettings;

// Assigns the defaults of the loose settings.
void InitDefaults(TLooseSettings& settings);
