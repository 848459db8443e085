/*
 * Converts pixels of the profile picture to positions and altitudes and back, and runs the redraw
 * of the main window. The mapping functions compute from a ViewMapping copied out of Options,
 * while the range helpers read the global Recording and LastSample. A redraw enters at
 * IniGraphNow, where ProofMode settles the controls and leaves a fresh or background picture in
 * profil_, and DrawChart then fills the render context and draws into that same image. ProofMode
 * has to run before the drawing, because it replaces or paints over what profil_ held.
 */
#include "mainwindow/view/view_state.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/fullscreen_state.h"
#include "mainwindow/frame/profile_canvas.h"
#include "mainwindow/view/snapshot_commands.h"
#include "model/power_energy.h"
#include "model/recording.h"
#include "model/recording_queries.h"
#include "model/sounds.h"
#include "platform/format_settings.h"
#include "platform/imaging.h"
#include "render/bitmap_tones.h"
#include "render/gdi_compat.h"
#include "render/image_lists.h"
#include "render/profile_chart.h"
#include "render/program_folders.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>

// ---- Pure mapping ------------------------------------------------------------------

ViewMapping ViewMapping::FromOptions(const TOptions& options) {
  ViewMapping view;
  view.TimeAxis = options.TimeAxis;
  view.PixelsPerKm = options.PixelsPerKm;
  view.ViewStart = options.ViewStart;
  view.TimeViewStart = options.TimeViewStart;
  view.ChartHeight = options.ChartHeight;
  view.BottomMargin = options.BottomMargin;
  view.AltitudeFloorOffset = options.AltitudeFloorOffset;
  view.AltitudeScale = options.AltitudeScale;
  return view;
}

// A chart 1100 pixels wide showing 0 to 50 km has 1000 pixels between its margins, so the result
// is 20 pixels per km. The comparison is written negated so that a NaN range also ends in 0 rather
// than in the division.
double PixelsPerUnit(int chartWidth, double start, double end) {
  const double span = end - start;
  if (!(span > 0)) return 0;
  return (static_cast<double>(chartWidth) - 2 * PlotMargin) / span;
}

namespace {
double ViewOrigin(const ViewMapping& view) { return view.TimeAxis ? view.TimeViewStart : view.ViewStart; }
}  // namespace

// With 20 pixels per km and a view starting at 10 km, column 250 gives (250 - 50) / 20 + 10 = 20
// km. Nothing is clamped: a column inside the left margin gives a position before the start of the
// view.
double PixelToPosition(int x, const ViewMapping& view) {
  if (view.PixelsPerKm == 0) return ViewOrigin(view);
  return (x - PlotMargin) / view.PixelsPerKm + ViewOrigin(view);
}

// The inverse of PixelToPosition, rounded to a whole column, so a position taken there and back
// can shift by a fraction of a pixel.
int PositionToPixel(double position, const ViewMapping& view) {
  return static_cast<int>(Round((position - ViewOrigin(view)) * view.PixelsPerKm + PlotMargin));
}

// With a chart height of 600, bottom margin 80, floor offset 0 and scale 0.5, row 300 leaves 200
// rows above the base line, which is 400 m. The fixed 20 rows must match those in AltitudeToPixel,
// or the two stop being inverses.
int PixelToAltitude(int y, const ViewMapping& view) {
  if (view.AltitudeScale == 0) return 0;
  const double rows = static_cast<double>(view.ChartHeight) + view.AltitudeFloorOffset - view.BottomMargin - y - 20;
  return static_cast<int>(Round(rows / view.AltitudeScale));
}

int AltitudeToPixel(double metres, const ViewMapping& view) {
  const double row = static_cast<double>(view.ChartHeight) - view.BottomMargin - 20 - metres * view.AltitudeScale;
  return static_cast<int>(Round(row)) + view.AltitudeFloorOffset;
}

// A linear search from the start, so among samples of equal value the first one wins. It relies on
// values that do not fall along the recording; after a drop it would still answer the earlier
// sample.
int SampleAtPosition(double position, bool timeAxis) {
  if (!Recording || LastSample < 0) return -1;
  const int last = qMin<int>(LastSample, MaxSamples);
  for (int k = 0; k <= last; ++k) {
    const double value = timeAxis ? static_cast<double>(Recording->Seconds[k]) : Recording->Distance[k];
    if (value >= position) return k;
  }
  return -1;
}

double FullRecordingDistance() {
  if (!Recording || !RecordingInfo || LastSample < 0) return 0;
  if (Recording->Distance[0] > 0) return Recording->Distance[qMin<int>(LastSample, MaxSamples)];
  return RecordingInfo->Distance;
}

// Changes the shared LastSample as well as the options when it drops trailing samples, so loops
// over the recording run shorter afterwards.
void SetWholeTimeRange() {
  if (!Recording || LastSample < 0) return;
  const int last = qMin<int>(LastSample, MaxSamples);
  int skipped = 0;
  qint32 total = Recording->Seconds[last];
  // If the last two samples read 0 and the one before reads 3600, two are skipped and the total is
  // 3600. The search stops after two steps even if the value is still 0, and the last condition
  // keeps the index from going below the first sample.
  while (total == 0 && skipped < 2 && last - skipped - 1 >= 0) {
    ++skipped;
    total = Recording->Seconds[last - skipped];
  }
  // LastSample is tested before samples 1 and 2 are read, so that both belong to the recording.
  // When the condition fails, the total found above is still used and only the sample count stays
  // as it was.
  if (skipped > 0 && Options.DataSourceType != 3 && LastSample >= 2 && Recording->Seconds[1] > 0 &&
      Recording->Seconds[2] > 0)
    LastSample -= skipped;
  Options.TimeViewEnd = total;
  Options.TotalSeconds = total;
  Options.TimeViewStart = 0;
}

// ---- The redraw path of the main window ------------------------------------------

double TFormTrailvex::distcalc() const { return FullRecordingDistance(); }

void TFormTrailvex::ZeitachsenparameterNow() { SetWholeTimeRange(); }

// Runs before each chart drawing, so menu checks, fonts and window size are those of the moment.
// The hooks capture this form and call back into its controls, so the context must not be used
// after the form is gone.
void TFormTrailvex::FillRenderContext(RenderContext& context) {
  auto checked = [this](const char* name) { return IsCommandChecked(QString::fromLatin1(name)); };
  ViewSwitches& view = context.View;
  view.ThreeD = checked("N3DProfil1");
  view.BackgroundPicture = checked("HintergrundAusblenden1");
  view.SectionMode = checked("Seziermode");
  view.Inverted = checked("Invertieren1");
  view.SnapshotMarkers = checked("Snapshotmarker1");
  view.MidLine = checked("Mittelstrich1");
  view.HeartRateCurve = checked("Pulskurve1");
  view.CadenceCurve = checked("Trittfrequenzkurve1");
  view.PowerCurve = checked("Wattkurve1");
  view.TemperatureCurve = checked("Temperaturkurve1");
  view.WindChillCurve = checked("WindChillkurve1");
  view.SlopeCurve = checked("Steigprozkurve1");
  view.SlopeDiagram = checked("SteigungskurvealsDiagramm1");
  view.SpeedCurve = checked("Geschwindigkeitskurve1");

  // The fonts follow the loose settings, which the settings dialog changes.
  const RenderContext fresh;
  context.AxisFont = fresh.AxisFont;
  context.CommentFont = fresh.CommentFont;
  context.TitleFont = fresh.TitleFont;
  context.UserSymbols = fresh.UserSymbols;
  // The built-in pictures of the charts, the legend and the track sketch.
  FillImageLists(context);

  // The address of the member stays valid when MakeBitMap assigns a new image to it; only the
  // contents change.
  context.Profil = &profil_;
  context.ScreenDepth = QApplication::primaryScreen() ? QApplication::primaryScreen()->depth() : 32;
  context.MainWindowSize = size();
  FillProgramFolders(context);
  context.TempFolder = QDir::tempPath() + QLatin1Char('/');

  context.PanelSink = [this](int panel, const QString& text) { SetPanelText(panel, text); };
  // The overlay offset box is an edit box, not one of the value labels.
  context.LabelSink = [this](const QString& name, const QString& text) {
    if (name == QLatin1String("Label22"))
      Label22->setText(text);
    else if (QLabel* label = ValueLabel(name))
      label->setText(text);
  };
  context.LabelSource = [this](const QString& name) {
    if (name == QLatin1String("Label22")) return Label22->text();
    const QLabel* label = ValueLabel(name);
    return label ? label->text() : QString();
  };
  context.MainProgress = [this](int position) {
    // QProgressBar ignores a value above its maximum, so the maximum is raised first.
    if (ProgressBar1->maximum() < position) ProgressBar1->setMaximum(position);
    ProgressBar1->setValue(position);
  };
  context.MenuCheckChanged = [this](const QString& name, bool state) { CheckCommand(name, state); };
  context.ProcessEventsHook = [] { QApplication::processEvents(); };
  context.SoundHook = [](int wave) { PlayWaveResource(wave); };
  context.CursorValuesHook = [this](int x, int y, int mode, int hide, int snapshot) {
    ShowCursorValues(x, y, mode, hide, snapshot);
  };
  // The snapshot preview opens over the profile's scroll box.
  context.ProfilScrollHook = [this]() -> QWidget* { return ProfilScroll; };
  // ... or over the full-screen view while that is shown.
  context.FullScreenShownHook = [] { return FullScreenView().FullScreenShown; };
  context.FullScreenScrollBoxHook = [] { return FullScreenView().ScrollBox; };
  context.MapViewWindowHook = [] { return ProgramMapViewWindow(); };
  context.SnapshotTimerHook = [this] { StartSnapshotTimer(*this); };
  context.RefreshProfilHook = [this] {
    if (Profil) Profil->RefreshAll();
  };
}

void TFormTrailvex::ShowProfilPicture() { Profil->SetPicture(&profil_); }

// Replaces profil_ with a new image of the current chart size, which discards everything drawn
// before. Callers must therefore paint after this call, not before.
void TFormTrailvex::MakeBitMap() {
  QImage picture = NewChartImage(Options.ChartWidth, Options.ChartHeight);
  const bool resized = picture.size() != profil_.size();
  // Painting stops while the scroll box adapts to a new picture size.
  // A size command may hold the lock already; give it back as it was.
  const bool wasEnabled = updatesEnabled();
  if (resized) setUpdatesEnabled(false);
  profil_ = picture;
  ShowProfilPicture();
  if (resized) setUpdatesEnabled(wasEnabled);
}

// Prepares the controls and the picture for a redraw. The snapshot menu is updated even while
// ViewUpdatesEnabled is false; everything after that, including the picture, is then left alone.
// Passing false for resetCrosshair keeps the cursor values as they are.
void TFormTrailvex::ProofMode(bool resetCrosshair) {
  UpdateSnapshotMenu();             // 1
  if (!ViewUpdatesEnabled) return;  // 2
  CloseRawDataWindows();            // 3

  // These follow their condition both ways: an item left enabled from the
  // previous recording or axis would act on data that is not there.
  EnableCommand(QStringLiteral("RxSpeedButton19"), HasChannel(0));  // 4
  EnableCommand(QStringLiteral("RxSpeedButton20"), HasChannel(1));
  EnableCommand(QStringLiteral("SpeedItem14"), Options.TimeAxis);

  const int saturation = LooseSettings.BackgroundSaturation;  // 5
  const bool showWater = saturation != 0 && Options.BackgroundActive;
  lblWater->setVisible(showWater);
  if (showWater) lblWater->setText(QStringLiteral("H: ") + IntToStr(saturation));

  ShowRecordPosition();  // 6
  // "Kilometerachse fixieren" follows its condition both ways: left enabled
  // over time it would fix an axis that is not shown.
  EnableCommand(QStringLiteral("SpeedItem17"), !Options.TimeAxis);  // 7
  if (resetCrosshair) ShowCursorValues(-1, -1, 0, 0, 0);            // 8

  // The background picture belongs to the first tab only; the other tabs start from a fresh image.
  if (TabSet1->currentIndex() > 0) {  // 9
    MakeBitMap();
    return;
  }

  const QString path = Options.BackgroundPicturePath;  // 10
  if (!(Options.BackgroundActive && !path.isEmpty() && QFileInfo::exists(path))) {
    MakeBitMap();  // 11
    return;
  }

  SetCursor(CursorShape::Hourglass);
  QImage work = NewChartImage(Options.ChartWidth, Options.ChartHeight);
  // The loaded picture is kept between redraws and read again only for another path, compared
  // without regard to case, or when a reload is requested.
  if (path.toUpper() != LoadedBackgroundPath.toUpper() || BackgroundReload) {
    LoadedBackgroundPath = path;
    MakeBitMap();
    // QImage tells JPEG, PNG and bitmap files apart by their contents.
    BackgroundPicture = QImage(path).convertToFormat(QImage::Format_RGB32);
    // The brightness correction is applied once per load.
    BrightenBitmap(BackgroundPicture, saturation);
    // Mode 0 resamples to the chart size once and keeps the result as the stored picture, so later
    // redraws start from the resampled copy. Mode 1 keeps the picture at its own size and lets the
    // painter stretch it each time. If the file could not be read, the null image is not resampled
    // and drawing it has no effect.
    if (Options.ResampleMode == 0) {
      if (!BackgroundPicture.isNull() && ResampleBitmap(BackgroundPicture, work, ResampleFilter::Lanczos, 3))
        BackgroundPicture = work;
      QPainter painter(&profil_);
      painter.drawImage(0, 0, BackgroundPicture);
    } else if (Options.ResampleMode == 1) {
      QPainter painter(&profil_);
      painter.drawImage(profil_.rect(), BackgroundPicture);
    }
  } else {
    QPainter painter(&profil_);
    painter.drawImage(profil_.rect(), BackgroundPicture);
  }
  ShowProfilPicture();
  SetCursor(CursorShape::Default);
}

// The context is filled first and then installed for the duration of the drawing; the scoped
// object takes it out again on return.
void TFormTrailvex::DrawChart(bool threeD) {
  FillRenderContext(context_);
  ScopedRenderContext installed(context_);
  // The leading :: selects the free drawing functions. Without it the name would find the members
  // of this form, which themselves call DrawChart.
  if (threeD)
    ::DrawProfile3D(context_);
  else
    ::DrawProfile2D(context_);
  ShowProfilPicture();
}

void TFormTrailvex::DrawProfile2D() { DrawChart(false); }
void TFormTrailvex::DrawProfile3D() { DrawChart(true); }

// The common entry for a redraw, whichever tab is open. While an animation runs it does nothing at
// all, so ProfileRedrawn is not set either.
void TFormTrailvex::IniGraphNow() {
  if (AnimationRunning) return;  // 1
  ProfileRedrawn = true;         // 2
  ProofMode(true);
  // Set only after ProofMode, which puts the default cursor back when it has drawn a background
  // picture.
  SetCursor(CursorShape::Hourglass);  // 3
  switch (TabSet1->currentIndex()) {  // 4
    case 0:
      // With no recording loaded, the picture prepared by ProofMode stays as it is.
      if (Options.RecordingLoaded) DrawChart(IsCommandChecked(QStringLiteral("N3DProfil1")));
      break;
    case 1:
      DrawYearBalance(true);
      break;
    case 2:
      DrawMonthBalance(true);
      break;
    case 3:
      DrawDayDetails(true);
      break;
    default:
      break;
  }
  SetCursor(CursorShape::Default);  // 5
}

// Power and energy are computed before the redraw, so that the chart is not drawn ahead of them.
void TFormTrailvex::Aktualisieren1Click() {
  if (!Options.RecordingLoaded) return;
  ComputePowerAndEnergy(false);
  IniGraphNow();
}
