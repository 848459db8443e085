/*
 * Sets the size of the profile chart, shows it full screen, and moves, loads and removes the
 * overlaid second profile. Size commands write ChartWidth and ChartHeight and redraw through
 * RedrawResizedChart; overlay commands change CompareOffset and CompareShift, show the offset in
 * Label22 and redraw. Controls without actions reach the same commands through the event filter
 * ChartViewEvents, the others through BindChartSizeCommands. The full screen window, size dialog,
 * screen size and KML reader are called through replaceable hooks. Reversing the recording, the
 * track sketch and the values-bar menu are here too.
 */
#include "mainwindow/view/chart_size_commands.h"

#include "formats/coordinate_list_points.h"
#include "formats/gps_multitrack.h"
#include "formats/kml_points.h"
#include "mainwindow/frame/clipboard_queries.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/view_commands.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "model/partial_profile_readers.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/reverse_recording.h"
#include "model/sounds.h"
#include "model/track_points.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "widgets/window_pictures.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>

namespace {

constexpr int WaveClick = 18;
constexpr int WaveSliderStep = 16;
constexpr int SizeStep = 50;

// ---- Hooks --------------------------------------------------------------------------------

FullscreenWindow& FullscreenHook() {
  // This hook and the one for KML points start with a real function; the dialog and screen size
  // hooks start empty, and their callers test for that.
  static FullscreenWindow hook = ProgramFullscreenView;
  return hook;
}
ChartSizeDialog& ChartSizeDialogHook() {
  static ChartSizeDialog hook;
  return hook;
}
ScreenSizeSource& ScreenSizeHook() {
  static ScreenSizeSource hook;
  return hook;
}
// The real reader: the work value is one the caller ignores.
bool LoadKmzPoints(QStringList& workList, QStringList& outList, int& workValue, int noView, const QString& kmzFile) {
  Q_UNUSED(workValue);
  return LoadKmlPoints(workList, outList, kmzFile, noView != 0);
}
KmlPointsLoader& KmlPointsHook() {
  static KmlPointsLoader hook = LoadKmzPoints;
  return hook;
}

// A source that was set wins, then the screen the form is on, then the primary screen. With no
// screen at all the size is QSize(), which is -1 by -1; ChartFitsScreen then answers false for a
// normal chart.
QSize ScreenSize(const TFormTrailvex& form) {
  if (const ScreenSizeSource& source = ScreenSizeHook()) return source();
  const QScreen* screen = form.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize();
}

void ShowFullscreenWindow(const QRect& geometry, const QImage& chart) {
  if (const FullscreenWindow& window = FullscreenHook()) window(geometry, chart);
}

void BringToFront(TFormTrailvex& form) {
  form.raise();
  form.activateWindow();
}

// ---- Overlay helpers ------------------------------------------------------------------

void MoveOverlay(double delta) {
  // Both values move by the same amount, so their difference survives a shift.
  Options.CompareOffset += delta;
  Options.CompareShift += delta;
}

void SpinArrow(TFormTrailvex& form, double sign) {
  // The box shows the offset with its sign turned, which is why the up arrow passes -1: from 0
  // with a step of 1 the offset becomes -1 and the box shows 1.
  MoveOverlay(sign * OverlayOffsetStep(form.OffsetStepMode, Options.TimeAxis, false));
  ShowOverlayOffset(form);
  form.IniGraphNow();
}

// The start of the view on the axis shown: where an overlay put back
// while pages or a zoom are shown begins.
double ViewOrigin() { return Options.TimeAxis ? Options.TimeViewStart : Options.ViewStart; }

// The next control that takes the focus by Tab, after widget.
void FocusNextControl(QWidget* widget) {
  // The focus chain is a ring, so the loop ends when it is back at widget. If no other control can
  // take the focus, it stays where it is.
  for (QWidget* next = widget->nextInFocusChain(); next && next != widget; next = next->nextInFocusChain()) {
    if (next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)) {
      next->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

// ---- Events of the controls without actions ------------------------------------------

// The spin-slider, the offset box, the values bar and the GPS icon are plain
// widgets; their mouse reaches the commands through this filter.
class ChartViewEvents : public QObject {
 public:
  // The form is the parent and deletes the filter. spinText may be null when the spin box has no
  // text part.
  ChartViewEvents(TFormTrailvex& form, QWidget* spinText) : QObject(&form), form_(form), spinText_(spinText) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only the mouse reaches the commands. The widgets still get events
    // (hide, destroy) while the window is torn down, when the form's own
    // members are gone already.
    if (!IsMouseEvent(event)) return false;
    // Returning true swallows the event, false lets the widget handle it as usual.
    if (watched == form_.SpinSliderButton2 || (spinText_ && watched == spinText_))
      return SpinEvent(static_cast<QWidget*>(watched), event);
    if (watched == form_.Label22 && event->type() == QEvent::MouseButtonDblClick) {
      Label22DblClick(form_);
      return true;
    }
    if (watched == form_.SpeedBar3) return ValuesBarEvent(event);
    if (watched == form_.imgGPS && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      OpenTrackSketch(form_);
      return true;
    }
    return false;
  }

 private:
  static bool IsMouseEvent(const QEvent* event) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        return true;
      default:
        return false;
    }
  }

  bool SpinEvent(QWidget* widget, QEvent* event) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) SpinSliderButton2MouseDown(form_, SpinY(widget, mouse));
        return false;  // the arrows still step
      }
      case QEvent::MouseMove:
        // SliderActive is set only by a left press, so moving the mouse without dragging shifts
        // nothing.
        if (form_.SliderActive) SpinSliderButton2MouseMove(form_, SpinY(widget, static_cast<QMouseEvent*>(event)));
        return false;
      case QEvent::MouseButtonRelease:
        if (form_.SliderActive && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
          SpinSliderButton2MouseUp(form_);
        return false;
      case QEvent::Wheel:
        // The wheel belongs to the profile view, not to the arrows.
        return true;
      default:
        return false;
    }
  }

  // Rows counted in the spin-slider, also for presses on its text part.
  int SpinY(QWidget* widget, QMouseEvent* mouse) const {
    const QPoint local = mouse->position().toPoint();
    // mapTo() needs the spin-slider to be an ancestor of widget, which holds for its text part. A
    // press at row 5 of a text part that starts 3 rows down counts as row 8, so a drag across both
    // parts has one scale.
    return widget == form_.SpinSliderButton2 ? local.y() : widget->mapTo(form_.SpinSliderButton2, local).y();
  }

  bool ValuesBarEvent(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Other buttons pass through, so the controls of the bar keep working.
      if (mouse->button() != Qt::RightButton) return false;
      SpeedBar3MouseDown(form_, mouse->globalPosition().toPoint());
      return true;
    }
    // The window's own bar menu would open over the values-bar menu.
    return event->type() == QEvent::ContextMenu;
  }

  TFormTrailvex& form_;
  QWidget* spinText_;
};

}  // namespace

// ---- Hooks ------------------------------------------------------------------------------

void SetFullscreenWindow(FullscreenWindow window) {
  // An empty function restores the program's own window, so this hook is never left empty.
  FullscreenHook() = window ? std::move(window) : FullscreenWindow(ProgramFullscreenView);
}
// An empty dialog is kept as it is: Definieren1Click then does nothing. An empty screen size
// source likewise makes ScreenSize ask Qt.
void SetChartSizeDialog(ChartSizeDialog dialog) { ChartSizeDialogHook() = std::move(dialog); }
void SetScreenSizeSource(ScreenSizeSource source) { ScreenSizeHook() = std::move(source); }
void SetKmlPointsLoader(KmlPointsLoader loader) {
  KmlPointsHook() = loader ? std::move(loader) : KmlPointsLoader(LoadKmzPoints);
}

// ---- Chart size ------------------------------------------------------------------------

bool ChartSizeForTag(int tag, int& width, int& height) {
  // For an unknown tag width and height stay untouched and the answer is false, so callers must
  // test it before they use the numbers. Tag 1010 is the user's own size, read at the moment of
  // the click.
  switch (tag) {
    case 1001:
      width = 750;
      height = 500;
      return true;
    case 1002:
      width = 850;
      height = 600;
      return true;
    case 1003:
      width = 950;
      height = 700;
      return true;
    case 1004:
      width = 1050;
      height = 800;
      return true;
    case 1005:
      width = 1150;
      height = 900;
      return true;
    case 1006:
      width = 1250;
      height = 1000;
      return true;
    // The item reads "1350 x 1100"; the chart has always been 1110 high.
    case 1007:
      width = 1350;
      height = 1110;
      return true;
    case 1010:
      width = Options.CustomChartWidth;
      height = Options.CustomChartHeight;
      return true;
    default:
      return false;
  }
}

// For a chart of 750 by 500 the text is "Pixel: 750*500".
QString ChartSizePanelText() {
  return QStringLiteral("Pixel: ") + IntToStr(Options.ChartWidth) + QLatin1Char('*') + IntToStr(Options.ChartHeight);
}

// The options must hold the new size before this is called, since both the panel text and the
// drawing read them.
void RedrawResizedChart(TFormTrailvex& form) {
  form.SetPanelText(7, ChartSizePanelText());
  // The window is not painted while the chart is rebuilt, so no half-finished state shows.
  form.setUpdatesEnabled(false);
  form.BackgroundReload = true;
  // The destructor undoes both settings even when IniGraphNow throws; otherwise the window would
  // stay frozen.
  struct Release {
    TFormTrailvex& form;
    ~Release() {
      form.BackgroundReload = false;
      form.setUpdatesEnabled(true);
    }
  } release{form};
  form.IniGraphNow();
}

void N650x4001Click(TFormTrailvex& form, QAction* sender) {
  int width = 0, height = 0;
  // Without a sender or with an unknown tag the size stays, but the click still sounds and the
  // chart is redrawn.
  if (sender && ChartSizeForTag(sender->property("Tag").toInt(), width, height)) {
    Options.ChartWidth = quint16(width);
    Options.ChartHeight = quint16(height);
  }
  PlayWaveResource(WaveClick);
  RedrawResizedChart(form);
}

void Profilgre1Click(TFormTrailvex& form) {
  // Puts the user's present size into the menu item, for instance "1200 x 700", so a size defined
  // since the last look is shown.
  if (QAction* user = form.Command(QStringLiteral("N850x6002")))
    user->setText(QStringLiteral("&Userdefiniert: ") + IntToStr(Options.CustomChartWidth) + QStringLiteral(" x ") +
                  IntToStr(Options.CustomChartHeight));
}

void Definieren1Click() {
  // Only the stored user size is handed to the dialog; the chart itself changes when that size is
  // picked from the menu.
  if (const ChartSizeDialog& dialog = ChartSizeDialogHook())
    dialog(Options.CustomChartWidth, Options.CustomChartHeight);
}

void SpeedItem12Click(TFormTrailvex& form) {
  // Both sides are tested before either changes, so they grow together or not at all. The limits
  // hold after the step: a height of 1450 may still go to 1500, while 1451 is refused.
  if (Options.ChartHeight > 1500 - SizeStep || Options.ChartWidth > 2500 - SizeStep) return;
  PlayWaveResource(WaveClick);
  Options.ChartHeight += SizeStep;
  Options.ChartWidth += SizeStep;
  RedrawResizedChart(form);
}

void SpeedItem13Click(TFormTrailvex& form) {
  // The lower limits also hold after the step: 350 high and 650 wide may still shrink to 300 and
  // 600, while a height of 349 is refused.
  if (Options.ChartHeight < 300 + SizeStep || Options.ChartWidth < 600 + SizeStep) return;
  PlayWaveResource(WaveClick);
  Options.ChartHeight -= SizeStep;
  Options.ChartWidth -= SizeStep;
  RedrawResizedChart(form);
}

void FitChartToWindow(TFormTrailvex& form, bool withSound) {
  // Takes the size of the scroll area as it is now. The limits of the two step commands do not
  // apply here.
  Options.ChartHeight = quint16(qMax(0, form.ProfilScroll->height()));
  Options.ChartWidth = quint16(qMax(0, form.ProfilScroll->width()));
  if (withSound) PlayWaveResource(WaveClick);
  RedrawResizedChart(form);
}

// ---- Full screen -----------------------------------------------------------------------

QRect FullscreenGeometry(const QSize& screen) { return QRect(-1, -1, screen.width() + 3, screen.height() + 3); }

// Both sides must fit; a chart exactly as large as the screen still does.
bool ChartFitsScreen(const QSize& screen, int chartWidth, int chartHeight) {
  return screen.height() >= chartHeight && screen.width() >= chartWidth;
}

void Vollbildansicht1Click(TFormTrailvex& form) {
  const QSize screen = ScreenSize(form);
  // A chart that fits is shown as it is already drawn, without a redraw. A larger one is drawn
  // anew at screen size by Voll1Click.
  if (!ChartFitsScreen(screen, Options.ChartWidth, Options.ChartHeight)) {
    Voll1Click(form);
    return;
  }
  ShowFullscreenWindow(FullscreenGeometry(screen), form.ProfilPicture());
  form.ProcessEvents();
  BringToFront(form);
}

// Draws the chart at screen size for a while, shows that picture, and then draws it again at its
// own size.
void Voll1Click(TFormTrailvex& form) {
  form.SetCursor(CursorShape::Hourglass);
  const QRect geometry = FullscreenGeometry(ScreenSize(form));
  form.setUpdatesEnabled(false);
  form.BackgroundReload = true;
  // The sizes must be copied before they are overwritten below, because restore writes them back.
  const quint16 keptHeight = Options.ChartHeight;
  const quint16 keptWidth = Options.ChartWidth;
  // On a screen of 1920 by 1080 the window is 1923 by 1083 and the chart 1919 by 1079. At least 1
  // is kept, for when the screen size is unknown.
  Options.ChartHeight = quint16(qMax(1, geometry.height() - 4));
  Options.ChartWidth = quint16(qMax(1, geometry.width() - 4));

  // Runs after success and after an exception alike. The old size goes back before IniGraphNow, so
  // the chart is drawn at that size, and painting is allowed again only when the chart is complete
  // and visible.
  auto restore = [&] {
    form.SetCursor(CursorShape::Hourglass);
    form.ProcessEvents();
    Options.ChartHeight = keptHeight;
    Options.ChartWidth = keptWidth;
    form.IniGraphNow();
    form.BackgroundReload = false;
    form.Profil->show();
    form.setUpdatesEnabled(true);
    form.SetCursor(CursorShape::Default);
    BringToFront(form);
  };
  try {
    form.Profil->hide();
    form.IniGraphNow();
    form.SetCursor(CursorShape::Default);
    ShowFullscreenWindow(geometry, form.ProfilPicture());
  } catch (...) {
    // The window must be usable again before the exception goes on to the caller.
    restore();
    throw;
  }
  restore();
}

// ---- Overlay ---------------------------------------------------------------------------

double OverlayOffsetStep(int offsetStepMode, bool timeAxis, bool sliderOrWheel) {
  // The step is in seconds on the time axis and in kilometres on the distance axis. Mode 2 is
  // coarser only for the slider and the wheel: on the distance axis a drag moves by 10, an arrow
  // by 1. A mode other than 1 and 2 gives the normal arrow step for both.
  switch (offsetStepMode) {
    case 1:
      return timeAxis ? 10 : 0.1;
    case 2:
      if (sliderOrWheel) return timeAxis ? 500 : 10;
      return timeAxis ? 250 : 1;
    default:
      return timeAxis ? 250 : 1;
  }
}

void ShiftOverlay(TFormTrailvex& form, double seconds, double km) {
  form.SetCursor(CursorShape::Hourglass);
  // The caller gives the shift for both axes, and only the one for the axis shown is used.
  MoveOverlay(Options.TimeAxis ? seconds : km);
  form.IniGraphNow();
}

void ShowOverlayOffset(TFormTrailvex& form) {
  // The sign is turned for display: an offset of -2.5 appears as 2.50. Label22Enter turns it back,
  // so the two must change together.
  form.Label22->setText(FormatFloat(QStringLiteral("0.00"), -Options.CompareOffset));
}

void SpinSliderButton2UpClick(TFormTrailvex& form) { SpinArrow(form, -1); }
void SpinSliderButton2DownClick(TFormTrailvex& form) { SpinArrow(form, +1); }

// Only remembers where the drag starts; the overlay does not move until the mouse does.
void SpinSliderButton2MouseDown(TFormTrailvex& form, int y) {
  form.SliderLastY = y;
  form.SliderActive = true;
}

// Each move up or down counts as one step, however many rows it covers. Only the number in the box
// follows the drag; the chart is redrawn once, in SpinSliderButton2MouseUp.
void SpinSliderButton2MouseMove(TFormTrailvex& form, int y) {
  if (!form.SliderActive) return;
  const double step = OverlayOffsetStep(form.OffsetStepMode, Options.TimeAxis, true);
  if (y < form.SliderLastY)
    MoveOverlay(-step);
  else if (y > form.SliderLastY)
    MoveOverlay(step);
  // The next move is compared with this row, not with the start of the drag, so turning back
  // reverses the shift at once.
  form.SliderLastY = y;
  ShowOverlayOffset(form);
  PlayWaveResource(WaveSliderStep);
}

void SpinSliderButton2MouseUp(TFormTrailvex& form) {
  form.SliderActive = false;
  form.IniGraphNow();
}

void Label22DblClick(TFormTrailvex& form) {
  // With pages or a zoom the overlay goes back to the start of the visible part, and CompareShift
  // is kept. Otherwise both values return to 0.
  if (Options.PagesActive || Options.Zoomed) {
    Options.CompareOffset = ViewOrigin();
  } else {
    Options.CompareShift = 0;
    Options.CompareOffset = 0;
  }
  PlayWaveResource(WaveClick);
  ShowOverlayOffset(form);
  form.IniGraphNow();
}

void Label22Enter(TFormTrailvex& form) {
  double typed = 0;
  // Text that is not a number leaves the offset as it was; the redraw and the change of focus
  // still follow.
  if (TryStrToFloat(form.Label22->text(), typed)) Options.CompareOffset = -typed;
  if (!Options.PagesActive && !Options.Zoomed) Options.CompareShift = 0;
  form.IniGraphNow();
  // Leaving the box ends the input, so further keys no longer change the number.
  FocusNextControl(form.Label22);
}

void berblenden1Click(TFormTrailvex& form) {
  // The command works as a switch: with an overlay open it removes it and asks for no file.
  if (Options.CompareMode) {
    Ueberl1Click(form);
    return;
  }
  int filterIndex = 1;
  const QString file =
      Dialogs().chooseOpenFileWithFilter(QStringLiteral("Profildatei überblenden"), Options.ProfileFolder,
                                         QStringLiteral("KVQ-Dateien (*.kvq)|*.kvq|Alle (*.*)|*.*"), filterIndex);
  if (file.isEmpty()) return;
  EnsureCompareRecording();
  LoadCompareProfile(file);
  form.UpdateAxisControls();
  // The drawing fills the box in the end; until then it shows the fresh 0.
  ShowOverlayOffset(form);
  Unzoom(form);
}

void Ueberl1Click(TFormTrailvex& form) {
  form.ProfileRedrawn = true;
  if (!Options.CompareMode) return;
  PlayWaveResource(WaveClick);
  // Releasing the recording and clearing CompareMode both come before the drawing at the end,
  // which must no longer count on an overlay.
  ReleaseCompareRecording();
  form.EnableCommand(QStringLiteral("RxSpeedButton8"), true);
  Options.CompareMode = false;
  // With a FullDistance of 0.1 or less these commands keep the state they have.
  if (Options.FullDistance > 0.1) {
    for (const char* name : {"SpeedItem18", "WegZeitachse1", "SpeedItem1", "Seziermode"})
      form.EnableCommand(QLatin1String(name), true);
  }
  form.EnableCommand(QStringLiteral("Ueberl1"), false);
  form.EnableCommand(QStringLiteral("SpeedItem16"), false);
  form.Label21->hide();
  form.Label22->hide();
  form.SpinSliderButton2->hide();

  form.SetCursor(CursorShape::Hourglass);
  form.ProofMode(false);
  // Draws directly in the form that the 3D item asks for, instead of going through IniGraphNow.
  if (form.IsCommandChecked(QStringLiteral("N3DProfil1")))
    form.DrawProfile3D();
  else
    form.DrawProfile2D();
  form.SetCursor(CursorShape::Default);
}

// ---- Reversal ------------------------------------------------------------------------

void Invertieren1Click(TFormTrailvex& form, QAction* sender) {
  if (!Recording) return;
  form.SetCursor(CursorShape::Hourglass);
  const QString item = QStringLiteral("Invertieren1");
  // Qt has toggled the mark only when the sender is this very item. After any other sender, or
  // none, it is toggled here; doing it in both cases would flip it twice and leave it unchanged.
  if (!(sender && sender->isCheckable() && sender->objectName() == item))
    form.CheckCommand(item, !form.IsCommandChecked(item));
  ReverseRecording(*Recording, LastSample, MarkerCount, GPSCoordList);
  form.IniGraphNow();
}

// ---- Track sketch ----------------------------------------------------------------------

void OpenTrackSketch(TFormTrailvex& form) {
  // Takes the name of the profile with a new ending: "tour.kvq" gives "tour.kmz". Only the last
  // ending is cut off, so "a.b.kvq" gives "a.b.kmz".
  const QString kmzFile = IncludeBackslash(Options.KmzFolder) + QFileInfo(Options.ProfileFileName).completeBaseName() +
                          QStringLiteral(".kmz");
  // Without an open profile the name would be just ".kmz", so the search is skipped.
  const QString kmz = Options.ProfileFileName.isEmpty() ? QString() : ExistingFileAnyCase(kmzFile);
  if (!kmz.isEmpty()) {
    // The reader has to be given these lists and the number, but what it puts there is dropped on
    // return.
    QStringList workList, outList;
    int workValue = 0;
    if (const KmlPointsLoader& loader = KmlPointsHook()) loader(workList, outList, workValue, 0, kmz);
    return;
  }
  // The order of sources is a KMZ file, then the coordinates in memory, and the fixed picture only
  // when there are neither.
  if (GPSCoordList.Count() == 0) {
    ShowPictureFile(&form, IncludeBackslash(Options.BaseFolder) + QStringLiteral("GPS_Map.jpg"), 0);
    return;
  }
  // Only a failed conversion of coordinates is reported here; other exceptions go on to the
  // caller.
  try {
    LoadCoordinateListPoints(true, nullptr);
  } catch (const GpsConversionError& error) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QString::fromUtf8(error.what()));
  }
}

// ---- Values bar ----------------------------------------------------------------------

void SpeedBar3MouseDown(TFormTrailvex& form, const QPoint& globalPosition) {
  // The item names the axis a click would switch to, so it reads "Wegachse" while the time axis is
  // shown. All items are brought up to date before the menu opens.
  if (QAction* axis = form.Command(QStringLiteral("WegZeitachse1")))
    axis->setText(Options.TimeAxis ? QStringLiteral("Wegachse") : QStringLiteral("Zeitachse"));
  form.EnableCommand(QStringLiteral("Einfgen2"), !PastedFileName().isEmpty() || ClipboardHoldsAnalyserText());
  // Needs a recording with both distance and ascent above 0. RecordingInfo is tested first because
  // it may be null.
  form.EnableCommand(QStringLiteral("mnuHSmooth1"),
                     RecordingInfo && RecordingInfo->Distance > 0 && RecordingInfo->Ascent > 0);
  if (QMenu* menu = form.Surface(QStringLiteral("PopupMenu1"))) menu->popup(globalPosition);
}

// ---- Binding ---------------------------------------------------------------------------

void BindChartSizeCommands(TFormTrailvex& form) {
  TFormTrailvex* f = &form;
  form.RegisterHandler(QStringLiteral("N650x4001Click"), [f](QAction* sender) { N650x4001Click(*f, sender); });
  form.RegisterHandler(QStringLiteral("Profilgre1Click"), [f](QAction*) { Profilgre1Click(*f); });
  form.RegisterHandler(QStringLiteral("Definieren1Click"), [](QAction*) { Definieren1Click(); });
  form.RegisterHandler(QStringLiteral("SpeedItem12Click"), [f](QAction*) { SpeedItem12Click(*f); });
  form.RegisterHandler(QStringLiteral("SpeedItem13Click"), [f](QAction*) { SpeedItem13Click(*f); });
  form.RegisterHandler(QStringLiteral("Profilgreanpassen1Click"), [f](QAction*) { FitChartToWindow(*f, true); });
  form.RegisterHandler(QStringLiteral("Vollbildansicht1Click"), [f](QAction*) { Vollbildansicht1Click(*f); });
  form.RegisterHandler(QStringLiteral("Voll1Click"), [f](QAction*) { Voll1Click(*f); });
  form.RegisterHandler(QStringLiteral("berblenden1Click"), [f](QAction*) { berblenden1Click(*f); });
  // Two handler names lead to the same command, so the menu item and the button both remove the
  // overlay.
  form.RegisterHandler(QStringLiteral("Ueberl1Click"), [f](QAction*) { Ueberl1Click(*f); });
  form.RegisterHandler(QStringLiteral("SpeedItem16Click"), [f](QAction*) { Ueberl1Click(*f); });
  form.RegisterHandler(QStringLiteral("Invertieren1Click"), [f](QAction* sender) { Invertieren1Click(*f, sender); });
  form.RegisterHandler(QStringLiteral("mnuGPSPreviewClick"), [f](QAction*) { OpenTrackSketch(*f); });

  // The spin-slider: its value rests at 0, so each arrow step shows up as
  // +1 or -1 and is taken back at once.
  QSpinBox* spin = form.SpinSliderButton2;
  // One step either way is all the range allows, which is enough because the value returns to 0
  // after each one.
  spin->setRange(-1, 1);
  spin->setValue(0);
  spin->setWrapping(false);
  QObject::connect(spin, &QSpinBox::valueChanged, &form, [f, spin](int value) {
    if (value == 0) return;
    {
      // Keeps the reset from sending valueChanged again. The block ends before the command runs,
      // so the spin box is back at 0 and reports steps again while the chart is redrawn.
      const QSignalBlocker quiet(spin);
      spin->setValue(0);
    }
    if (value > 0)
      SpinSliderButton2UpClick(*f);
    else
      SpinSliderButton2DownClick(*f);
  });
  // Only the arrows and the drag count; the number itself means nothing.
  QLineEdit* spinText = spin->findChild<QLineEdit*>();
  // Hidden, since its number would be taken for the offset, which Label22 shows.
  if (spinText) spinText->setVisible(false);

  QObject::connect(form.Label22, &QLineEdit::returnPressed, &form, [f] { Label22Enter(*f); });

  // One filter serves all these widgets and tells them apart by the watched object. A further
  // widget needs both an installEventFilter() here and a branch in eventFilter().
  auto* events = new ChartViewEvents(form, spinText);
  spin->installEventFilter(events);
  if (spinText) spinText->installEventFilter(events);
  form.Label22->installEventFilter(events);
  form.SpeedBar3->installEventFilter(events);
  form.imgGPS->installEventFilter(events);
}
