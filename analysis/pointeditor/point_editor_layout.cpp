/*
 * Sizes and places the editor window and its parts, switches the compact, hidden, translucent and
 * extended states, and keeps a marker in step with the current row. Relayout derives the positions
 * of the side parts from the grid's frame, so it has to run after a change to the grid's height or
 * the side bar's width. GpsPreview doubles as the sign that the extended mode is on. The position
 * members hold what a later call restores: CompactLeft and CompactTop for the jump mode,
 * HiddenLeft and HiddenTop for F12.
 */
#include "analysis/pointeditor/point_editor_layout.h"

#include "analysis/pointeditor/point_editor_window.h"

#include "analysis/pointeditor/editor_arrangement.h"
#include "model/main_window_services.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_queries.h"
#include "model/sounds.h"
#include "model/track_points.h"
#include "model/ui_services.h"
#include "platform/format_settings.h"
#include "platform/modal_loop.h"
#include "render/altitude_profile_small.h"
#include "render/track_painter.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kViewSound = 9;
// Works in reverse: the set bit means off, so opening the previews clears it and closing them sets
// it.
constexpr int kExtendedModeOffBit = 4;  // of Options.GpsOptions
constexpr int kSideBarBit = 0;          // of Options.ProfileOptions ("PMisc")
constexpr int kSideBarWidth = 28;
constexpr int kNarrowSideBarWidth = 18;
constexpr int kSideBarWindowWidth = 726;
constexpr int kNarrowSideBarWindowWidth = 716;
// The grid's frame Panel4 moves right by the side bar's offset while the
// bar shows; its right edge stays where it was.
constexpr int kGridRight = 680;
constexpr int kGridLeftWithSideBar = 12;
constexpr int kGridLeftWithoutSideBar = 4;
constexpr int kGridTop = 34;
constexpr int kTranslucentAlpha = 190;
const QSize kTrackSketchSize(214, 214);
const QSize kAltitudeSketchSize(214, 113);
// All geo-data categories but the fourth.
constexpr uint8_t kPreviewGeoCategories = 55;
const QString kCaption = QStringLiteral("Koordinateneditor");

bool WithComposition() { return IsVistaOrLater() && IsDwmComposition(); }

}  // namespace

PointEditorLayout::PointEditorLayout(TFormDatenEingabe& window) : w_(window) {}

// Defined here because the header only declares the two painter classes, and unique_ptr needs
// their full definitions to delete them.
PointEditorLayout::~PointEditorLayout() = default;

// ---- Geometry -------------------------------------------------------------------------------

void PointEditorLayout::Relayout() {
  const int gridHeight = w_.Panel4->height();
  // A side bar without a width yet gets 28. It then starts at 682 and its last pixel is 709, which
  // puts the preview button at 712 and the previews at 728. With the narrow bar of 18 these become
  // 702 and 718.
  w_.Panel3->setGeometry(kGridRight + 2, kGridTop, w_.Panel3->width() > 0 ? w_.Panel3->width() : kSideBarWidth,
                         gridHeight);
  const int buttonLeft = w_.Panel3->geometry().right() + 3;
  // Both buttons lie on the same spot; btnGPSPrewRClick shows one and hides the other.
  w_.btnGPSPrewR->setGeometry(buttonLeft, kGridTop, 10, gridHeight);
  w_.btnGPSPrewL->setGeometry(buttonLeft, kGridTop, 10, gridHeight);
  w_.grpGPS->setGeometry(buttonLeft + 16, 4, 232, 240);
  w_.grpAchart->setGeometry(buttonLeft + 16, 248, 232, 138);
  // The panel under the grid ends inside the window: without the side bar
  // the window is narrower than the panel's own width, and the key hints at
  // its right end would be cut off.
  if (QWidget* panel = w_.Panel2) {
    // Takes the panel's left margin off twice, so that the same space remains on the right.
    const int panelWidth = std::min(kEditorWidth, w_.width()) - 2 * panel->x();
    if (panel->width() != panelWidth) panel->resize(panelWidth, panel->height());
  }
}

// The frame and the grid inside it must change together; Relayout then gives the side parts the
// new height.
void PointEditorLayout::SetGridHeight(int height) {
  w_.Panel4->resize(w_.Panel4->width(), height);
  w_.Punktelist->resize(w_.Panel4->width(), height);
  Relayout();
}

// Without anchors from the main window the editor stays where it is.
void PointEditorLayout::MoveToMainCorner() {
  QPoint mainTopLeft, below;
  if (MainWindow().GetToolWindowAnchors(mainTopLeft, below))
    w_.move(MainCornerPlacement(mainTopLeft, WithComposition()));
}

void PointEditorLayout::PlaceWindow() {
  QPoint mainTopLeft, below;
  if (!MainWindow().GetToolWindowAnchors(mainTopLeft, below)) return;
  // The place depends on ExtendedMode(), so the previews have to be opened or closed before this
  // is called.
  w_.move(EditorPlacement(Options.SmallScreen, EditorScreenSize().width(), ExtendedMode(), mainTopLeft, below,
                          WithComposition()));
}

void PointEditorLayout::KeepOnScreen() {
  // The place below the page counter, widened by the previews, may reach
  // past the screen's edge.
  const QSize screen = EditorScreenSize();
  // On a screen 1280 wide, a window 960 wide at x = 400 moves to 320. If the window is larger than
  // the screen, the inner qMax keeps the range valid and the window starts at 0.
  const QPoint inside(qBound(0, w_.x(), qMax(0, screen.width() - w_.width())),
                      qBound(0, w_.y(), qMax(0, screen.height() - w_.height())));
  if (inside != w_.pos()) w_.move(inside);
}

void PointEditorLayout::ArrangeSideBar(bool shown) {
  w_.Panel3->resize(shown ? kSideBarWidth : kNarrowSideBarWidth, w_.Panel3->height());
  const int gridLeft = shown ? kGridLeftWithSideBar : kGridLeftWithoutSideBar;
  // The right edge stays at 680: the width is 668 with the bar and 676 without it.
  w_.Panel4->setGeometry(gridLeft, w_.Panel4->y(), kGridRight - gridLeft, w_.Panel4->height());
  w_.Punktelist->resize(w_.Panel4->width(), w_.Panel4->height());
  // With the preview open the window keeps its extended width, as the narrower one would cut the
  // previews off.
  if (!GpsPreview) w_.setFixedSize(shown ? kSideBarWindowWidth : kNarrowSideBarWindowWidth, w_.height());
  for (int n = 20; n <= 32; ++n)
    if (QToolButton* button = w_.Button(QStringLiteral("RxSpeedButton%1").arg(n))) button->setVisible(shown);
  Relayout();
}

void PointEditorLayout::Symbolleiste1Click() {
  const bool shown = w_.Item(QStringLiteral("Symbolleiste1"))->isChecked();
  Options.ProfileOptions = static_cast<quint8>(shown ? BitSet(Options.ProfileOptions, kSideBarBit)
                                                     : BitClear(Options.ProfileOptions, kSideBarBit));
  ArrangeSideBar(shown);
}

// ---- Compact jump mode, alignment, F12, translucency ------------------------------------------

void PointEditorLayout::EnterCompactMode() {
  // The position has to be stored before the move, and the height before the fixed size is set;
  // RxSpeedButton7Click restores both.
  CompactTop = w_.y();
  CompactLeft = w_.x();
  Compact = true;
  MoveToMainCorner();
  NormalHeight = w_.height();
  w_.setFixedSize(w_.width(), kCompactEditorHeight);
  w_.setWindowTitle(kCaption + QStringLiteral(" (JumpMode)"));
  SetGridHeight(kCompactGridHeight);
}

void PointEditorLayout::RxSpeedButton7Click() {
  PlayWaveResource(kViewSound);
  if (Compact) {
    w_.move(CompactLeft, CompactTop);
    Compact = false;
    // -1 means that no position is stored. RxSpeedButton17Click uses it to decide whether to enter
    // the compact mode.
    CompactTop = -1;
    w_.setFixedSize(w_.width(), NormalHeight);
    w_.setWindowTitle(kCaption);
    SetGridHeight(kGridHeight);
    return;
  }
  EnterCompactMode();
}

// Alternates between two places. From the start, the first press goes to the main window's corner
// and the second to the regular place beside it. While the compact mode is on, the regular place
// is used at every press.
void PointEditorLayout::RxSpeedButton17Click() {
  PlayWaveResource(kViewSound);
  if (AlignToggle || Compact) {
    // Happens when the toggle is on but the jump mode has been left since, which set CompactTop
    // back to -1. The window then turns compact before it is placed.
    if (!Compact && CompactTop == -1) EnterCompactMode();
    PlaceWindow();
  } else {
    MoveToMainCorner();
    // Any value but -1 keeps the next press from entering the compact mode.
    CompactTop = 0;
  }
  AlignToggle = !AlignToggle;
}

void PointEditorLayout::HideForF12() {
  // A held F12 repeats its key press; the position is stored and the run told only the first time.
  if (HiddenForF12) return;
  HiddenLeft = w_.x();
  HiddenTop = w_.y();
  HiddenForF12 = true;
  // The run goes on while the key is held; the first key let go or button
  // pressed anywhere brings the editor back, so it never stays away while
  // the main window takes commands.
  if (ModalLoop* run = w_.ModalRun()) run->HideForAMoment([this] { ShowAfterF12(); });
  w_.hide();
}

// Differs from leaving by the jump button: the heights come from constants, not from NormalHeight.
void PointEditorLayout::LeaveCompactModeForCancel() {
  PlayWaveResource(kViewSound);
  w_.move(CompactLeft, CompactTop);
  Compact = false;
  CompactTop = -1;
  w_.setFixedSize(w_.width(), kEditorHeight);
  w_.setWindowTitle(kCaption);
  SetGridHeight(kGridHeightAfterCancel);
}

// Leaves the option bit alone, unlike closing the previews by their button, so the user's choice
// of mode outlasts the window.
void PointEditorLayout::EndPreviews() {
  GpsPreview.reset();
  AltitudePreview.reset();
}

// Moves before showing and holds back redrawing meanwhile, so that the window does not appear at
// another place first. It does not test HiddenForF12 itself.
void PointEditorLayout::ShowAfterF12() {
  DisableRedraw(&w_);
  w_.move(HiddenLeft, HiddenTop);
  w_.show();
  EnableRedraw(&w_, true);
  HiddenForF12 = false;
}

void PointEditorLayout::btnTransWinClick() {
  Translucent = !Translucent;
  // 190 of 255 is about three quarters opaque.
  SetWindowAlpha(&w_, Translucent ? kTranslucentAlpha : 255);
}

// ---- Extended mode and previews ------------------------------------------------------------------

void PointEditorLayout::btnGPSPrewRClick(bool withSound) {
  const bool possible = ExtendedModePossible(EditorScreenSize().width());
  const int row = w_.CurrentRow();
  // Row 1 shows sample 0. With LastSample at 99 and 120 table rows, rows 1 to 100 count, and the
  // drawing calls get row - 1.
  const bool dataRow = row >= 1 && row <= qMin(LastSample + 1, w_.State.Table.LastRow());

  // Closing does not ask whether the extended mode is possible, so it also works on a screen that
  // is too narrow for opening.
  if (GpsPreview) {
    w_.btnGPSPrewR->show();
    w_.btnGPSPrewL->hide();
    w_.imgGPS->clear();
    w_.grpGPS->hide();
    GpsPreview.reset();
    w_.setFixedSize(kEditorWidth, w_.height());
    Options.GpsOptions = static_cast<quint8>(BitSet(Options.GpsOptions, kExtendedModeOffBit));
  } else if (possible) {
    w_.btnGPSPrewR->hide();
    w_.btnGPSPrewL->show();
    GpsPreview = std::make_unique<TGPSPaint>();
    GpsPreview->Mode = 2;
    GpsPreview->GeoCategories = kPreviewGeoCategories;
    Options.GpsOptions = static_cast<quint8>(BitClear(Options.GpsOptions, kExtendedModeOffBit));
    w_.setFixedSize(kExtendedEditorWidth, w_.height());
    LoadTrackIntoPaint(*GpsPreview);
    GpsPicture = QImage(kTrackSketchSize, QImage::Format_RGB32);
    GpsPicture.fill(Qt::white);
    // The track has to be drawn before the position, which goes onto the same picture.
    GpsPreview->DrawTrack(GpsPicture.width(), GpsPicture.height(), &GpsPicture, 0);
    w_.grpGPS->show();
    if (dataRow) GpsPreview->DrawPosition(GpsPicture, row - 1);
    w_.imgGPS->setPixmap(QPixmap::fromImage(GpsPicture));
  }

  // The altitude sketch is switched by its own pointer, independently of the track sketch above.
  if (AltitudePreview) {
    AltitudePreview.reset();
    w_.imgAChart->clear();
    w_.grpAchart->hide();
    w_.setFixedSize(kEditorWidth, w_.height());
    Options.GpsOptions = static_cast<quint8>(BitSet(Options.GpsOptions, kExtendedModeOffBit));
  } else if (possible) {
    AltitudePreview = std::make_unique<TAltPaint>();
    Options.GpsOptions = static_cast<quint8>(BitClear(Options.GpsOptions, kExtendedModeOffBit));
    w_.setFixedSize(kExtendedEditorWidth, w_.height());
    AltitudePicture = QImage(kAltitudeSketchSize, QImage::Format_RGB32);
    AltitudePicture.fill(Qt::white);
    AltitudePreview->Draw(AltitudePicture.width(), AltitudePicture.height(), &AltitudePicture);
    w_.grpGPS->show();
    w_.grpAchart->show();
    if (dataRow) AltitudePreview->DrawPosition(AltitudePicture, row - 1);
    w_.imgAChart->setPixmap(QPixmap::fromImage(AltitudePicture));
  }
  Relayout();
  // Comes last because the window may just have grown to the right.
  KeepOnScreen();
  if (withSound) PlayWaveResource(kViewSound);
}

void PointEditorLayout::DrawPreviews() {
  const int row = w_.CurrentRow();
  const bool dataRow = row >= 1 && row <= qMin(LastSample + 1, w_.State.Table.LastRow());
  if (GpsPreview) {
    // The old track and geo data must go before the recording is loaded again. The pictures keep
    // their size and are drawn over.
    GpsPreview->Clear();
    GpsPreview->ReloadGeoData();
    LoadTrackIntoPaint(*GpsPreview);
    GpsPreview->DrawTrack(GpsPicture.width(), GpsPicture.height(), &GpsPicture, 0);
    if (dataRow) GpsPreview->DrawPosition(GpsPicture, row - 1);
    w_.imgGPS->setPixmap(QPixmap::fromImage(GpsPicture));
  }
  if (AltitudePreview) {
    AltitudePreview->Draw(AltitudePicture.width(), AltitudePicture.height(), &AltitudePicture);
    if (dataRow) AltitudePreview->DrawPosition(AltitudePicture, row - 1);
    w_.imgAChart->setPixmap(QPixmap::fromImage(AltitudePicture));
  }
}

// Moves just the mark, without drawing the track or profile again. The row has to belong to a
// sample, which UpdateTrackMarker checks before the call.
void PointEditorLayout::MarkPreviews(int row) {
  if (GpsPreview) {
    GpsPreview->DrawPosition(GpsPicture, row - 1);
    w_.imgGPS->setPixmap(QPixmap::fromImage(GpsPicture));
  }
  if (AltitudePreview) {
    AltitudePreview->DrawPosition(AltitudePicture, row - 1);
    w_.imgAChart->setPixmap(QPixmap::fromImage(AltitudePicture));
  }
}

// ---- The marker in the main profile ----------------------------------------------------------------

void PointEditorLayout::UpdateTrackMarker(bool shift) {
  const int row = w_.CurrentRow();
  if (!w_.Item(QStringLiteral("TrackMarker1"))->isChecked() || !Options.RecordingLoaded || !TrackMarkerEnabled ||
      row == LastTrackedRow || !Recording)
    return;
  // Stored only after the tests have passed, so a row visited while the marker is off is still
  // drawn once it is on.
  LastTrackedRow = row;
  shift = shift || QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
  // Keeps the index into Seconds within bounds for rows outside the samples.
  const int sample = qBound(0, row - 1, MaxSamples);
  double value = 0;
  double start = 0;
  bool readable = true;
  if (Options.TimeAxis) {
    value = Recording->Seconds[sample];
    start = Options.TimeViewStart;
  } else {
    // On the distance axis the value comes from the cell's text. If that is not a number, the
    // profile's marker is left as it is, but the previews are still updated.
    readable = TryStrToFloat(w_.State.Table.Cell(row, ColKm), value);
    start = Options.ViewStart;
  }
  if (readable)
    MainWindow().ShowCursorValues(MarkerColumn(value, start, Options.PixelsPerKm, Options.ChartWidth), -1, 0, 0,
                                  shift ? 2 : 0);
  if (row >= 1 && row <= qMin(LastSample + 1, w_.State.Table.LastRow())) MarkPreviews(row);
}

void PointEditorLayout::TrackMarker1Click() {
  if (w_.Item(QStringLiteral("TrackMarker1"))->isChecked()) {
    // Forces a drawing even if the current row was the last one marked.
    LastTrackedRow = -1;
    UpdateTrackMarker();
  } else {
    MainWindow().ShowCursorValues(-1, -1, 0, 0, 0);
  }
}

// Changes no cell; it asks the grid to paint itself again.
void PointEditorLayout::ProzmarkerClick() { w_.Punktelist->viewport()->update(); }
