// The point editor's arrangement: placement beside the main window, the
// compact jump mode, F12, translucency, the side tool bar, the extended mode
// with its two previews, and the marker in the main window's profile.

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
#include "render/altitude_profile_small.h"
#include "render/track_painter.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QTableView>
#include <QToolButton>

namespace {

constexpr int kViewSound = 9;
constexpr int kExtendedModeOffBit = 4;  // of Options.GpsOptions
constexpr int kSideBarBit = 0;          // of Options.ProfileOptions ("PMisc")
constexpr int kSideBarWidth = 28;
constexpr int kNarrowSideBarWidth = 18;
constexpr int kSideBarWindowWidth = 726;
constexpr int kNarrowSideBarWindowWidth = 716;
constexpr int kGridRight = 680;
constexpr int kGridTop = 34;
constexpr int kTranslucentAlpha = 190;
const QSize kTrackSketchSize(214, 214);
const QSize kAltitudeSketchSize(214, 113);
// All geo-data categories but the fourth.
constexpr uint8_t kPreviewGeoCategories = 55;
const QString kCaption = QStringLiteral("Koordinateneditor");

bool WithComposition() { return IsVistaOrLater() && IsDwmComposition(); }

}  // namespace

// ---- Geometry -------------------------------------------------------------------------------

void TFormDatenEingabe::Relayout() {
  const int gridHeight = Panel4->height();
  Panel3->setGeometry(kGridRight + 2, kGridTop, Panel3->width() > 0 ? Panel3->width() : kSideBarWidth, gridHeight);
  const int buttonLeft = Panel3->geometry().right() + 3;
  btnGPSPrewR->setGeometry(buttonLeft, kGridTop, 10, gridHeight);
  btnGPSPrewL->setGeometry(buttonLeft, kGridTop, 10, gridHeight);
  grpGPS->setGeometry(buttonLeft + 16, 4, 232, 240);
  grpAchart->setGeometry(buttonLeft + 16, 248, 232, 138);
}

void TFormDatenEingabe::SetGridHeight(int height) {
  Panel4->resize(Panel4->width(), height);
  Punktelist->resize(Panel4->width(), height);
  Relayout();
}

void TFormDatenEingabe::MoveToMainCorner() {
  QPoint mainTopLeft, below;
  if (MainWindow().GetToolWindowAnchors(mainTopLeft, below)) move(MainCornerPlacement(mainTopLeft, WithComposition()));
}

void TFormDatenEingabe::PlaceWindow() {
  QPoint mainTopLeft, below;
  if (!MainWindow().GetToolWindowAnchors(mainTopLeft, below)) return;
  move(EditorPlacement(Options.SmallScreen, EditorScreenSize().width(), ExtendedMode(), mainTopLeft, below,
                       WithComposition()));
}

void TFormDatenEingabe::KeepOnScreen() {
  // The place below the page counter, widened by the previews, may reach
  // past the screen's edge.
  const QSize screen = EditorScreenSize();
  const QPoint inside(qBound(0, x(), qMax(0, screen.width() - width())),
                      qBound(0, y(), qMax(0, screen.height() - height())));
  if (inside != pos()) move(inside);
}

void TFormDatenEingabe::ArrangeSideBar(bool shown) {
  Panel3->resize(shown ? kSideBarWidth : kNarrowSideBarWidth, Panel3->height());
  if (!GpsPreview) setFixedSize(shown ? kSideBarWindowWidth : kNarrowSideBarWindowWidth, height());
  for (int n = 20; n <= 32; ++n)
    if (QToolButton* button = Button(QStringLiteral("RxSpeedButton%1").arg(n))) button->setVisible(shown);
  Relayout();
}

void TFormDatenEingabe::Symbolleiste1Click() {
  const bool shown = Item(QStringLiteral("Symbolleiste1"))->isChecked();
  Options.ProfileOptions = static_cast<quint8>(shown ? BitSet(Options.ProfileOptions, kSideBarBit)
                                                     : BitClear(Options.ProfileOptions, kSideBarBit));
  ArrangeSideBar(shown);
}

// ---- Compact jump mode, alignment, F12, translucency ------------------------------------------

void TFormDatenEingabe::EnterCompactMode() {
  CompactTop = y();
  CompactLeft = x();
  Compact = true;
  MoveToMainCorner();
  NormalHeight = height();
  setFixedSize(width(), kCompactEditorHeight);
  setWindowTitle(kCaption + QStringLiteral(" (JumpMode)"));
  SetGridHeight(kCompactGridHeight);
}

void TFormDatenEingabe::RxSpeedButton7Click() {
  PlayWaveResource(kViewSound);
  if (Compact) {
    move(CompactLeft, CompactTop);
    Compact = false;
    CompactTop = -1;
    setFixedSize(width(), NormalHeight);
    setWindowTitle(kCaption);
    SetGridHeight(kGridHeight);
    return;
  }
  EnterCompactMode();
}

void TFormDatenEingabe::RxSpeedButton17Click() {
  PlayWaveResource(kViewSound);
  if (AlignToggle || Compact) {
    if (!Compact && CompactTop == -1) EnterCompactMode();
    PlaceWindow();
  } else {
    MoveToMainCorner();
    CompactTop = 0;
  }
  AlignToggle = !AlignToggle;
}

void TFormDatenEingabe::ShowAfterF12() {
  DisableRedraw(this);
  move(HiddenLeft, HiddenTop);
  show();
  EnableRedraw(this, true);
  HiddenForF12 = false;
}

void TFormDatenEingabe::btnTransWinClick() {
  Translucent = !Translucent;
  SetWindowAlpha(this, Translucent ? kTranslucentAlpha : 255);
}

// ---- Extended mode and previews ------------------------------------------------------------------

void TFormDatenEingabe::btnGPSPrewRClick(bool withSound) {
  const bool possible = ExtendedModePossible(EditorScreenSize().width());
  const int row = CurrentRow();
  const bool dataRow = row >= 1 && row <= qMin(LastSample + 1, State.Table.LastRow());

  if (GpsPreview) {
    btnGPSPrewR->show();
    btnGPSPrewL->hide();
    imgGPS->clear();
    grpGPS->hide();
    GpsPreview.reset();
    setFixedSize(kEditorWidth, height());
    Options.GpsOptions = static_cast<quint8>(BitSet(Options.GpsOptions, kExtendedModeOffBit));
  } else if (possible) {
    btnGPSPrewR->hide();
    btnGPSPrewL->show();
    GpsPreview = std::make_unique<TGPSPaint>();
    GpsPreview->Mode = 2;
    GpsPreview->GeoCategories = kPreviewGeoCategories;
    Options.GpsOptions = static_cast<quint8>(BitClear(Options.GpsOptions, kExtendedModeOffBit));
    setFixedSize(kExtendedEditorWidth, height());
    LoadTrackIntoPaint(*GpsPreview);
    GpsPicture = QImage(kTrackSketchSize, QImage::Format_RGB32);
    GpsPicture.fill(Qt::white);
    GpsPreview->DrawTrack(GpsPicture.width(), GpsPicture.height(), &GpsPicture, 0);
    grpGPS->show();
    if (dataRow) GpsPreview->DrawPosition(GpsPicture, row - 1);
    imgGPS->setPixmap(QPixmap::fromImage(GpsPicture));
  }

  if (AltitudePreview) {
    AltitudePreview.reset();
    imgAChart->clear();
    grpAchart->hide();
    setFixedSize(kEditorWidth, height());
    Options.GpsOptions = static_cast<quint8>(BitSet(Options.GpsOptions, kExtendedModeOffBit));
  } else if (possible) {
    AltitudePreview = std::make_unique<TAltPaint>();
    Options.GpsOptions = static_cast<quint8>(BitClear(Options.GpsOptions, kExtendedModeOffBit));
    setFixedSize(kExtendedEditorWidth, height());
    AltitudePicture = QImage(kAltitudeSketchSize, QImage::Format_RGB32);
    AltitudePicture.fill(Qt::white);
    AltitudePreview->Draw(AltitudePicture.width(), AltitudePicture.height(), &AltitudePicture);
    grpGPS->show();
    grpAchart->show();
    if (dataRow) AltitudePreview->DrawPosition(AltitudePicture, row - 1);
    imgAChart->setPixmap(QPixmap::fromImage(AltitudePicture));
  }
  Relayout();
  KeepOnScreen();
  if (withSound) PlayWaveResource(kViewSound);
}

void TFormDatenEingabe::DrawPreviews() {
  const int row = CurrentRow();
  const bool dataRow = row >= 1 && row <= qMin(LastSample + 1, State.Table.LastRow());
  if (GpsPreview) {
    GpsPreview->Clear();
    GpsPreview->ReloadGeoData();
    LoadTrackIntoPaint(*GpsPreview);
    GpsPreview->DrawTrack(GpsPicture.width(), GpsPicture.height(), &GpsPicture, 0);
    if (dataRow) GpsPreview->DrawPosition(GpsPicture, row - 1);
    imgGPS->setPixmap(QPixmap::fromImage(GpsPicture));
  }
  if (AltitudePreview) {
    AltitudePreview->Draw(AltitudePicture.width(), AltitudePicture.height(), &AltitudePicture);
    if (dataRow) AltitudePreview->DrawPosition(AltitudePicture, row - 1);
    imgAChart->setPixmap(QPixmap::fromImage(AltitudePicture));
  }
}

void TFormDatenEingabe::MarkPreviews(int row) {
  if (GpsPreview) {
    GpsPreview->DrawPosition(GpsPicture, row - 1);
    imgGPS->setPixmap(QPixmap::fromImage(GpsPicture));
  }
  if (AltitudePreview) {
    AltitudePreview->DrawPosition(AltitudePicture, row - 1);
    imgAChart->setPixmap(QPixmap::fromImage(AltitudePicture));
  }
}

// ---- The marker in the main profile ----------------------------------------------------------------

void TFormDatenEingabe::UpdateTrackMarker(bool shift) {
  const int row = CurrentRow();
  if (!Item(QStringLiteral("TrackMarker1"))->isChecked() || !Options.RecordingLoaded || !TrackMarkerEnabled ||
      row == LastTrackedRow || !Recording)
    return;
  LastTrackedRow = row;
  shift = shift || QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
  const int sample = qBound(0, row - 1, MaxSamples);
  double value = 0;
  double start = 0;
  bool readable = true;
  if (Options.TimeAxis) {
    value = Recording->Seconds[sample];
    start = Options.TimeViewStart;
  } else {
    readable = TryStrToFloat(State.Table.Cell(row, ColKm), value);
    start = Options.ViewStart;
  }
  if (readable)
    MainWindow().ShowCursorValues(MarkerColumn(value, start, Options.PixelsPerKm, Options.ChartWidth), -1, 0, 0,
                                  shift ? 2 : 0);
  if (row >= 1 && row <= qMin(LastSample + 1, State.Table.LastRow())) MarkPreviews(row);
}

void TFormDatenEingabe::TrackMarker1Click() {
  if (Item(QStringLiteral("TrackMarker1"))->isChecked()) {
    LastTrackedRow = -1;
    UpdateTrackMarker();
  } else {
    MainWindow().ShowCursorValues(-1, -1, 0, 0, 0);
  }
}

void TFormDatenEingabe::ProzmarkerClick() { Punktelist->viewport()->update(); }
