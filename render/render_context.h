#pragma once
// Everything a drawing needs from the main window, handed over in one value:
// the view switches of the menu, the three chart fonts, the image lists, the
// sinks for status texts, labels and progress, the target picture, the screen
// depth, the folders and a few hooks. The renderer never reaches into the
// main window itself; the main window fills a context, tests fill one
// directly. Unset sinks and hooks do nothing.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>
#include <QVector>
#include <functional>

class QWidget;
class SymbolImageList;
class TextLog;
struct ChartFontSetting;

// Check marks of the main window's menu that change what a chart shows.
struct ViewSwitches {
  bool ThreeD = false;             // N3DProfil1 "&3D-Profil"
  bool BackgroundPicture = false;  // HintergrundAusblenden1 "&Hintergrundbild"
  bool SectionMode = false;        // Seziermode "Profilsektion"
  bool Inverted = false;           // Invertieren1 "&Invertieren"
  bool SnapshotMarkers = false;    // Snapshotmarker1 "Snapshotmarker"
  bool MidLine = false;            // Mittelstrich1 "&Mittelstrich"
  bool HeartRateCurve = false;     // Pulskurve1 "Pulskurve"
  bool CadenceCurve = false;       // Trittfrequenzkurve1 "Trittfrequenzkurve"
  bool PowerCurve = false;         // Wattkurve1 "Wattkurve"
  bool TemperatureCurve = false;   // Temperaturkurve1 "Temperaturkurve"
  bool WindChillCurve = false;     // WindChillkurve1 "Windchillkurve"
  bool SlopeCurve = false;         // Steigprozkurve1 "Steigungskurve"
  bool SlopeDiagram = false;       // SteigungskurvealsDiagramm1 "Steigungskurve als Diagramm"
  bool SpeedCurve = false;         // Geschwindigkeitskurve1 "Geschwindigkeitskurve"

  // The slope drawn over the profile (not in its own band below).
  bool SlopeAsCurve() const { return SlopeCurve && !SlopeDiagram; }
  // The slope band below the chart.
  bool SlopeBand() const { return SlopeCurve && SlopeDiagram; }
  bool HeartRateOrCadence() const { return HeartRateCurve || CadenceCurve; }
};

// A chart font with its colour (the hidden font carriers Edit2, Edit3, Edit4
// of the main window).
struct ChartFont {
  QFont Font;  // family, point size, bold, italic
  QColor Color{0, 0, 0};
  QString Family() const { return Font.family(); }
  int PointSize() const { return Font.pointSize(); }
};

// A font setting of the loose settings (colour as 0x00BBGGRR) as a chart font.
ChartFont ChartFontFromSetting(const ChartFontSetting& setting);
// A colour number 0x00BBGGRR as a colour.
QColor ColorFromBgr(int bgr);

class RenderContext {
 public:
  // Fonts from LooseSettings, user symbols from imgBen, the rest empty.
  RenderContext();

  ViewSwitches View;

  ChartFont AxisFont;     // Edit2: axis numbers and chart texts
  ChartFont CommentFont;  // Edit3: point comments
  ChartFont TitleFont;    // Edit4: tour info and title

  // Image lists as pictures.
  QVector<QImage> Symbols;                       // ImageList1: symbols 1..42 at 0..41, markers 15/17, rider icons
  QVector<QImage> Glyphs;                        // ImageList3: 69 is the snapshot mark
  QVector<QImage> YearIcons;                     // ImageList4: icons of the year charts
  const SymbolImageList* UserSymbols = nullptr;  // imgBen

  // Picture of symbol number n: 1..42 from Symbols, 43 and above user symbol
  // n - 43; a null picture for 0, a missing picture or a bad number.
  QImage SymbolPicture(int number) const;
  // Picture Index of a list; null when out of range.
  static QImage ListPicture(const QVector<QImage>& list, int index);

  // The main window's picture Profil: where a finished chart is shown and
  // where a kept background picture is taken from. May be null.
  QImage* Profil = nullptr;
  int ScreenDepth = 32;  // bits per pixel of the screen
  QSize MainWindowSize{1024, 768};

  QString ProgramFolder;
  QString DataFolder;
  QString TempFolder;
  QString GeoFolder;

  // ---- Status panels and labels -----------------------------------------
  // Status panel n (3, 4, 10 ...). The last text of each panel and label is
  // also kept here.
  void SetPanelText(int panel, const QString& text);
  QString PanelText(int panel) const { return panels_.value(panel); }
  // Labels of the values bar by component name ("Label8", "Label16" ...).
  void SetLabelText(const QString& name, const QString& text);
  QString LabelText(const QString& name) const;
  std::function<void(int panel, const QString& text)> PanelSink;
  std::function<void(const QString& name, const QString& text)> LabelSink;
  std::function<QString(const QString& name)> LabelSource;  // asked before the kept text

  // ---- Progress -----------------------------------------------------------
  // Position of the main window's progress bar, or of the tour database
  // window's while Options.ForTourDatabase is on. Forwarded only when it
  // moved by ProgressStep or more, went back, or is the first of a drawing.
  void ReportProgress(int position);
  void ResetProgressThrottle() { lastProgress_ = -1; }
  int ProgressStep = 250;
  std::function<void(int position)> MainProgress;
  std::function<void(int position)> TourDatabaseProgress;

  // ---- Menu check marks changed by a drawing ------------------------------
  // Unchecks "&Hintergrundbild" in View and tells the main window.
  void UncheckBackgroundPicture();
  std::function<void(const QString& menuItem, bool checked)> MenuCheckChanged;

  // ---- Hooks --------------------------------------------------------------
  void Sleep(int milliseconds) const {
    if (SleepHook) SleepHook(milliseconds);
  }
  void ProcessEvents() const {
    if (ProcessEventsHook) ProcessEventsHook();
  }
  void PlaySound(int wave) const {
    if (SoundHook) SoundHook(wave);
  }
  // TFormTrailvex.ShowCursorValues(x, y, mode, hideCursor, lookForSnapshot).
  void ShowCursorValues(int x, int y, int mode, int hideCursor, int lookForSnapshot) const {
    if (CursorValuesHook) CursorValuesHook(x, y, mode, hideCursor, lookForSnapshot);
  }
  std::function<void(int milliseconds)> SleepHook;
  std::function<void()> ProcessEventsHook;
  std::function<void(int wave)> SoundHook;
  std::function<void(int x, int y, int mode, int hideCursor, int lookForSnapshot)> CursorValuesHook;

  // ---- Windows the snapshot preview reaches -------------------------------
  // The preview opens over one of these (first that applies): the map view
  // window when asked for and open, the full-screen view's scroll box while
  // the profile is shown full screen, else the scroll box holding Profil.
  // Unset hooks answer "no window".
  QWidget* MapViewWindow() const { return MapViewWindowHook ? MapViewWindowHook() : nullptr; }
  bool FullScreenShown() const { return FullScreenShownHook ? FullScreenShownHook() : false; }
  QWidget* FullScreenScrollBox() const { return FullScreenScrollBoxHook ? FullScreenScrollBoxHook() : nullptr; }
  QWidget* ProfilScroll() const { return ProfilScrollHook ? ProfilScrollHook() : nullptr; }
  // Main window: SnapshotShownAt := now and the snapshot timer started.
  void StartSnapshotTimer() const {
    if (SnapshotTimerHook) SnapshotTimerHook();
  }
  // Main window: Profil repainted after an old preview over it was closed.
  void RefreshProfil() const {
    if (RefreshProfilHook) RefreshProfilHook();
  }
  std::function<QWidget*()> MapViewWindowHook;
  std::function<bool()> FullScreenShownHook;
  std::function<QWidget*()> FullScreenScrollBoxHook;
  std::function<QWidget*()> ProfilScrollHook;
  std::function<void()> SnapshotTimerHook;
  std::function<void()> RefreshProfilHook;

  // When set, every chart canvas writes the texts it draws here.
  TextLog* Log = nullptr;

 private:
  QMap<int, QString> panels_;
  QMap<QString, QString> labels_;
  int lastProgress_ = -1;
};

// The context drawings use when called without one. Until the main window
// (or a test) installs its own, a default-constructed one that holds the
// built-in image lists.
RenderContext& CurrentRenderContext();
// Installs Context as the current one (nullptr restores the default) and
// returns the one installed before (nullptr for the default).
RenderContext* SetCurrentRenderContext(RenderContext* context);

// Installs a context for the lifetime of the guard and restores the previous
// one afterwards.
class ScopedRenderContext {
 public:
  explicit ScopedRenderContext(RenderContext& context);
  ~ScopedRenderContext();
  ScopedRenderContext(const ScopedRenderContext&) = delete;
  ScopedRenderContext& operator=(const ScopedRenderContext&) = delete;

 private:
  RenderContext* previous_;
};
