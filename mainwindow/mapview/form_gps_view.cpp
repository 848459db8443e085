#include "mainwindow/mapview/form_gps_view.h"

#include "formats/coordinate_list_points.h"
#include "mainwindow/export/picture_conversions.h"
#include "mainwindow/export/picture_exports.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/mapview/map_page.h"
#include "mainwindow/mapview/map_page_loader.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/event_receivers.h"
#include "platform/format_settings.h"
#include "platform/modal_loop.h"
#include "platform/modal_run.h"
#include "platform/registry_store.h"
#include "render/altitude_profile_small.h"
#include "render/command_icons.h"
#include "render/geo_data.h"
#include "render/render_context.h"
#include "render/track_painter.h"
#include "widgets/drop_down_menu.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

namespace {

QWidget*& OpenView() {
  static QWidget* view = nullptr;
  return view;
}

std::function<int(TFormGPSV&)>& ExecHook() {
  static std::function<int(TFormGPSV&)> hook;
  return hook;
}

constexpr int kToolHeight = 30;
constexpr int kProfileHeight = 105;
constexpr int kSmallProfileDefaultWidth = 400;

const char* const kGeoNames[6] = {"Städte groß", "Städte klein", "Orte groß", "Orte klein", "POIs", "Berge"};

// A flat toggle with its picture; its letter only where no picture exists.
QToolButton* ToggleButton(QWidget* parent, int number, const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("RxSpeedButton%1").arg(number));
  button->setCheckable(true);
  button->setAutoRaise(true);
  button->setToolTip(tip);
  const QIcon icon = CommandIcon(QStringLiteral("FormGPSV.") + button->objectName());
  if (icon.isNull())
    button->setText(tip.left(1));
  else
    button->setIcon(icon);
  return button;
}

// Waits without blocking the window: events go on being handled.
void EventLoopSleep(int ms) {
  if (ms <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

void TFormGPSV::SetExecHook(std::function<int(TFormGPSV&)> hook) { ExecHook() = std::move(hook); }
QString TFormGPSV::SettingsKey() { return QStringLiteral("\\Software\\Orvexsoft\\Trailvex\\GPSView"); }
QString TFormGPSV::PlacementKey() { return QStringLiteral("\\Software\\Orvexsoft\\Trailvex\\FormGPSView"); }

TFormGPSV::TFormGPSV(TGPSPaint& painter, GpsViewPageFactory page, QWidget* parent)
    // Not a child of the window it opens over: the web map makes a window's
    // drawing go through the graphics card, and Qt gives that way of drawing
    // to every window the map's window is a child of, once such a window is
    // closed and shown again (or gets new window flags) — without the means
    // for it, so that window crashed at its next repaint.
    : QDialog(nullptr),
      painter_(painter),
      owner_(OwnerOverModalWindows(parent)),
      pageFactory_(std::move(page)),
      altProfile_(std::make_unique<TAltPaint>()) {
  if (!pageFactory_) pageFactory_ = CreateWebGpsViewPage;
  SleepHook = EventLoopSleep;
  setWindowTitle(QStringLiteral("GPS-Track (Preview)"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  // FormCreate
  altProfile_->Filled = true;
  savedMarkerFlags_ = Options.MapMarkerFlags;
  tempFolder_ =
      Options.BaseFolder.isEmpty() ? QString() : IncludeBackslash(Options.BaseFolder) + QStringLiteral("temp/");
  if (!tempFolder_.isEmpty()) QDir().mkpath(tempFolder_);
  BuildUi();
  RxSpeedButton[1]->setChecked(Options.MapMarkerFlags & 8);
  RxSpeedButton[2]->setChecked(Options.MapMarkerFlags & 2);
  RxSpeedButton[3]->setChecked(Options.MapMarkerFlags & 1);
  arrowsItem_->setChecked(Options.GpsOptions2 & 1);
  translucentItem_->setChecked(Options.GpsOptions2 & 2);
  // The group shows where the painter finds the place lists it draws.
  if (!GeoDataAvailable(painter_.Context ? *painter_.Context : CurrentRenderContext())) {
    GroupBox1->hide();
    minTrackHeight_ = 484;
  } else if (const QMargins margins = Panel1->layout()->contentsMargins();
             GroupBox1->sizeHint().width() + margins.left() + margins.right() > Panel1->width()) {
    // A font that needs more room for the captions ("Städte klein") widens
    // the panel rather than cutting them.
    Panel1->setFixedWidth(GroupBox1->sizeHint().width() + margins.left() + margins.right());
  }
  setMinimumSize(400, minTrackHeight_);
  LoadMapIndex();

  timer1_.setSingleShot(true);
  connect(&timer1_, &QTimer::timeout, this, [this] {
    if (Options.MapPageFirst) ShowMapPage();
  });
  tmMapSet_.setSingleShot(true);
  tmMapSet_.setTimerType(Qt::PreciseTimer);
  connect(&tmMapSet_, &QTimer::timeout, this, [this] {
    if (pageShown_ && page_) page_->RunScript(SetMyMapCall());
  });
  // The window placement of the last showing.
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  QByteArray geometry;
  if (store->OpenKey(PlacementKey(), false) && store->ReadBinary(QStringLiteral("Placement"), geometry))
    placed_ = RestorePlacement(*this, geometry);
}

TFormGPSV::~TFormGPSV() {
  if (!closed_) qApp->removeEventFilter(this);
  if (OpenView() == this) OpenView() = nullptr;
}

QWidget* OpenGpsViewWindow() { return OpenView(); }

void TFormGPSV::BuildUi() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  pnlTool = new QWidget(this);
  pnlTool->setFixedHeight(kToolHeight);
  auto* tools = new QHBoxLayout(pnlTool);
  tools->setContentsMargins(2, 0, 2, 0);
  const QString tips[6] = {QStringLiteral("Fahrbahnbelag ein/aus"),
                           QStringLiteral("Symbole ein/aus"),
                           QStringLiteral("Snapshotmarker ein/aus"),
                           QStringLiteral("Kommentare ein/aus"),
                           QStringLiteral("Hintergrund"),
                           QStringLiteral("Animation abspielen/pausieren")};
  for (int i = 0; i < 6; ++i) {
    RxSpeedButton[i] = ToggleButton(pnlTool, i + 1, tips[i]);
    tools->addWidget(RxSpeedButton[i]);
  }
  RxSpeedButton[4]->setCheckable(false);
  RxSpeedButton[5]->setCheckable(false);
  connect(RxSpeedButton[0], &QToolButton::clicked, this, [this] {
    painter_.ColorBySurface = !painter_.ColorBySurface;
    RedrawSketch();
  });
  connect(RxSpeedButton[1], &QToolButton::clicked, this, [this] { ToggleMarkerFlag(3); });
  connect(RxSpeedButton[2], &QToolButton::clicked, this, [this] { ToggleMarkerFlag(1); });
  connect(RxSpeedButton[3], &QToolButton::clicked, this, [this] { ToggleMarkerFlag(0); });
  connect(RxSpeedButton[5], &QToolButton::clicked, this, [this] { Play(); });

  PopupMenu4 = new QMenu(this);
  const std::pair<const char*, int> styles[] = {{"weiß", 23},     {"weißgrau", 24},       {"weißschwarz", 16},
                                                {"weißblau", 15}, {"weißviolet", 17},     {"weißgelb", 18},
                                                {"weißrot", 19},  {"weißgrün", 21},       {"grauweiß", 22},
                                                {"blauweiß", 20}, {"dunkelgrauweiß", 25}, {"gelbweiß", 26}};
  auto* styleGroup = new QActionGroup(this);
  for (const auto& [name, style] : styles) {
    QAction* item = PopupMenu4->addAction(QString::fromUtf8(name));
    item->setCheckable(true);
    item->setData(style);
    styleGroup->addAction(item);
    const int s = style;
    connect(item, &QAction::triggered, this, [this, s] { SetBackgroundStyle(s); });
  }
  PopupMenu4->addSeparator();
  // F and M reach these through the key hook; the menu only names them.
  arrowsItem_ = PopupMenu4->addAction(QStringLiteral("Richtungspfeile\tF"));
  arrowsItem_->setCheckable(true);
  connect(arrowsItem_, &QAction::triggered, this, [this] { RedrawSketch(); });
  maxAltitudeItem_ = PopupMenu4->addAction(QString::fromUtf8("Max.-Höhe\tM"));
  maxAltitudeItem_->setCheckable(true);
  connect(maxAltitudeItem_, &QAction::triggered, this, [this] {
    painter_.ShowMaxAltitude = !painter_.ShowMaxAltitude;
    RedrawSketch();
  });
  translucentItem_ = PopupMenu4->addAction(QStringLiteral("Transparenter Abspielmodus"));
  translucentItem_->setCheckable(true);
  connect(PopupMenu4, &QMenu::aboutToShow, this, [this] {
    maxAltitudeItem_->setChecked(painter_.ShowMaxAltitude);
    for (QAction* item : PopupMenu4->actions()) {
      if (item->data().isValid()) item->setChecked(item->data().toInt() == painter_.BackgroundStyle);
      item->setEnabled(!pageShown_ || item == translucentItem_);
    }
  });
  SetDropDownMenu(RxSpeedButton[4], PopupMenu4);

  lblGenMap = new QLabel(QStringLiteral("[Generiere Karte... Bitte warten!]"), pnlTool);
  lblGenMap->hide();
  tools->addWidget(lblGenMap);
  TrackBar1 = new QSlider(Qt::Horizontal, pnlTool);
  TrackBar1->setRange(0, GpsViewSpeedMax);
  TrackBar1->setValue(25);
  TrackBar1->setTickInterval(10);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->hide();
  connect(TrackBar1, &QSlider::valueChanged, this,
          [this](int value) { painter_.AnimationDelay = uint32_t(std::max(value, 0)); });
  tools->addWidget(TrackBar1);
  tools->addStretch();
  outer->addWidget(pnlTool);

  auto* middle = new QHBoxLayout;
  middle->setSpacing(0);
  auto* left = new QVBoxLayout;
  left->setSpacing(0);
  ScrollBox1 = new QScrollArea(this);
  Image1 = new QLabel;
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ScrollBox1->setWidget(Image1);
  Image1->installEventFilter(this);
  ScrollBox1->viewport()->installEventFilter(this);
  left->addWidget(ScrollBox1, 1);
  Panel2 = new QWidget(this);
  auto* browser = new QVBoxLayout(Panel2);
  browser->setContentsMargins(0, 0, 0, 0);
  Panel2->hide();
  left->addWidget(Panel2, 1);
  imgAChart = new QLabel(this);
  imgAChart->setObjectName(QStringLiteral("imgAChart"));
  imgAChart->setFixedHeight(kProfileHeight);
  imgAChart->setMinimumWidth(100);
  left->addWidget(imgAChart);
  middle->addLayout(left, 1);

  Panel1 = new QWidget(this);
  Panel1->setFixedWidth(112);
  auto* right = new QVBoxLayout(Panel1);
  // Narrow margins: the panel is 112 pixels wide, and "Höhenmeter:" has to
  // fit inside its group's frame.
  right->setContentsMargins(4, 4, 4, 4);
  auto* defaults = new QPushButton(QStringLiteral("&Vorgabe (*)"), Panel1);
  connect(defaults, &QPushButton::clicked, this,
          [this] { Default(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
  right->addWidget(defaults);
  auto* zoom = new QHBoxLayout;
  auto* plus = new QPushButton(QStringLiteral("+"), Panel1);
  auto* minus = new QPushButton(QStringLiteral("-"), Panel1);
  connect(plus, &QPushButton::clicked, this, [this] { ZoomIn(); });
  connect(minus, &QPushButton::clicked, this, [this] { ZoomOut(); });
  zoom->addWidget(plus);
  zoom->addWidget(minus);
  right->addLayout(zoom);
  MyBitBtn1 = new QPushButton(QStringLiteral("Pseudo 3&D"), Panel1);
  connect(MyBitBtn1, &QPushButton::clicked, this, [this] { HandleKey(Qt::Key_X, Qt::NoModifier); });
  right->addWidget(MyBitBtn1);
  auto* save = new QPushButton(QStringLiteral("&Screenshot"), Panel1);
  auto* shots = new QMenu(save);
  connect(shots->addAction(QStringLiteral("...als BMP")), &QAction::triggered, this,
          [this] { SaveScreenshot(Screenshot::Bmp); });
  connect(shots->addAction(QStringLiteral("...als JPG")), &QAction::triggered, this,
          [this] { SaveScreenshot(Screenshot::Jpg); });
  connect(shots->addAction(QStringLiteral("...als PNG")), &QAction::triggered, this,
          [this] { SaveScreenshot(Screenshot::Png); });
  connect(shots->addAction(QStringLiteral("...in Zwischenablage kopieren")), &QAction::triggered, this,
          [this] { SaveScreenshot(Screenshot::Clipboard); });
  printItem_ = shots->addAction(QStringLiteral("Drucken..."));
  connect(printItem_, &QAction::triggered, this, [this] {
    if (pageShown_ && page_) page_->PrintPreview(this);
  });
  connect(shots, &QMenu::aboutToShow, this, [this] { printItem_->setEnabled(pageShown_); });
  SetDropDownMenu(save, shots);
  right->addWidget(save);

  auto* geo = new QGroupBox(QStringLiteral("&Geodaten"), Panel1);
  GroupBox1 = geo;
  auto* geoLayout = new QVBoxLayout(geo);
  // Narrow margins: "Städte klein" and its box need the group's whole width.
  geoLayout->setContentsMargins(1, 4, 0, 4);
  geoLayout->setSpacing(2);
  for (int i = 0; i < 6; ++i) {
    geoBoxes_[i] = new QCheckBox(QString::fromUtf8(kGeoNames[i]), geo);
    geoBoxes_[i]->setChecked(true);
    connect(geoBoxes_[i], &QCheckBox::clicked, this, [this] {
      if (!suppressRedraw_) RedrawSketch();
    });
    geoLayout->addWidget(geoBoxes_[i]);
  }
  geo->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* hideAll = new QAction(QStringLiteral("Alle ausblenden"), geo);
  auto* showAll = new QAction(QStringLiteral("Alle einblenden"), geo);
  connect(hideAll, &QAction::triggered, this, [this] { SetGeoCategories(0); });
  connect(showAll, &QAction::triggered, this, [this] { SetGeoCategories(0x3F); });
  geo->addAction(hideAll);
  geo->addAction(showAll);
  right->addWidget(geo);

  auto* cancel = new QPushButton(QStringLiteral("&Abbruch"), Panel1);
  cancel->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
  right->addWidget(cancel);
  auto* info = new QGroupBox(QStringLiteral("Kurzinfo"), Panel1);
  auto* infoLayout = new QVBoxLayout(info);
  infoLayout->setContentsMargins(4, 4, 4, 4);
  infoLayout->addWidget(new QLabel(QStringLiteral("Distanz:"), info));
  lblDistance = new QLabel(info);
  infoLayout->addWidget(lblDistance);
  infoLayout->addWidget(new QLabel(QString::fromUtf8("Höhenmeter:"), info));
  lblAscent = new QLabel(info);
  infoLayout->addWidget(lblAscent);
  right->addWidget(info);
  btnMap = new QPushButton(QStringLiteral("&Karte anzeigen"), Panel1);
  auto* views = new QMenu(btnMap);
  connect(views->addAction(QStringLiteral("&TrackSkizze")), &QAction::triggered, this, [this] { ShowSketch(); });
  connect(views->addAction(QStringLiteral("&OSM Maps")), &QAction::triggered, this, [this] { ShowMapPage(); });
  connect(btnMap, &QPushButton::clicked, this, [this, views] {
    if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
      ShowMapPage();
    else
      views->popup(btnMap->mapToGlobal(QPoint(0, btnMap->height())));
  });
  right->addWidget(btnMap);
  right->addStretch();
  middle->addWidget(Panel1);
  outer->addLayout(middle, 1);

  auto* status = new QStatusBar(this);
  const int widths[5] = {120, 80, 60, 80, 80};
  for (int i = 0; i < 5; ++i) {
    panels_[i] = new QLabel(status);
    panels_[i]->setMinimumWidth(widths[i]);
    status->addWidget(panels_[i]);
  }
  outer->addWidget(status);
}

// ---- Showing -----------------------------------------------------------------------------

// In front of its opener, and placed over it, as a child would be.
void TFormGPSV::KeepInFrontOfOwner() {
  QWindow* mine = windowHandle();
  if (!mine) return;
  QWindow* owner = owner_ ? owner_->windowHandle() : nullptr;
  if (owner && mine->transientParent() != owner) mine->setTransientParent(owner);
  // The web map makes the native window anew while the view runs modally,
  // and Qt shows the new one without its modality: the view left the modal
  // windows, and the modal window it was opened from (the assistant's
  // lesson) blocked every key and click on it. Told before it shows, the
  // new window is modal as the old one was.
  if (testAttribute(Qt::WA_ShowModal) && !mine->isVisible() && mine->modality() != windowModality())
    mine->setModality(windowModality());
}

void TFormGPSV::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

bool TFormGPSV::event(QEvent* event) {
  // Each native window the view gets (the first before it shows, another
  // as the web map comes in) is put in front of the opener.
  if (event->type() == QEvent::WinIdChange) KeepInFrontOfOwner();
  if (event->type() == QEvent::WindowActivate && firstActivation_) {
    firstActivation_ = false;
    raise();
    minTrackHeight_ = 500;
    setMinimumSize(400, minTrackHeight_);
  }
  return QDialog::event(event);
}

void TFormGPSV::FormShow() {
  FixFormUiState(this);
  // The keys reach the page's own focus widget, so the hook sits on the application.
  qApp->installEventFilter(this);
  OpenView() = this;
  previewWidth_ = painter_.Bitmap.isNull() ? 450 : painter_.Bitmap.width();
  previewHeight_ = painter_.Bitmap.isNull() ? 450 : painter_.Bitmap.height();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    previewWidth_ = std::min(previewWidth_, std::max(screen->geometry().width() - 200, 100));
  sketchWidth_ = previewWidth_;
  sketchHeight_ = previewHeight_;
  savedBounds_ = PainterBounds();
  aspect_ = ComputeSketchAspect(savedBounds_);
  // The web map keeps the size and place it was left at; shown the first
  // time it opens as large as the sketch would (resize keeps the minimum),
  // and where the sketch would.
  const bool sketchPlace = !Options.MapPageFirst || !placed_;
  if (sketchPlace) resize(previewWidth_ + Panel1->width() + 4, previewHeight_ + kProfileHeight + 25 + kToolHeight);
  DrawDefaultSketch();
  // The whole recording shows below the sketch from the start, not only
  // once a playback has drawn it.
  DrawSmallProfile();
  if (RecordingInfo) {
    lblDistance->setText(FormatFloat(QStringLiteral("0.00"), RecordingInfo->Distance) + QStringLiteral(" km"));
    lblAscent->setText(QString::number(RecordingInfo->Ascent) + QStringLiteral(" hm"));
  }
  // On a small screen at the main window's corner, else just below its page
  // counter.
  QPoint mainTopLeft;
  QPoint belowPageCounter;
  if (sketchPlace && MainWindow().GetToolWindowAnchors(mainTopLeft, belowPageCounter))
    move(Options.SmallScreen ? mainTopLeft : belowPageCounter);
  // Placed by its new size: whatever lies off the screen is moved (and only
  // where it cannot fit, shrunk) onto it.
  KeepInsideScreen(*this);
  // The sketch fits the pane the window now has: one the screen made
  // narrower than the sketch would hide its east end behind a scroll bar,
  // one taller than the sketch would stay empty below it. "&Vorgabe (*)"
  // draws at this size again.
  if (!pageShown_) {
    if (layout()) layout()->activate();
    const QSize pane = ScrollBox1->maximumViewportSize();
    if (!pane.isEmpty() && pane != sketch_.size()) {
      sketchWidth_ = pane.width();
      sketchHeight_ = pane.height() + kToolHeight;
      DrawDefaultSketch();
    }
  }
  timer1_.start(20);
}

SketchBounds TFormGPSV::PainterBounds() const {
  return {painter_.MaxLat, painter_.MinLat, painter_.MaxLon, painter_.MinLon};
}

void TFormGPSV::BoundsToPainter(const SketchBounds& bounds) {
  painter_.MaxLat = bounds.North;
  painter_.MinLat = bounds.South;
  painter_.MaxLon = bounds.East;
  painter_.MinLon = bounds.West;
}

// ---- Sketch ------------------------------------------------------------------------------

void TFormGPSV::ShowSketchPicture() {
  Image1->setPixmap(QPixmap::fromImage(sketch_));
  Image1->resize(sketch_.size());
  SetPanel(0, QStringLiteral("Preview (%1 x %2)").arg(sketch_.width()).arg(sketch_.height()));
}

void TFormGPSV::ReadBoxes() {
  quint8 categories = 0;
  for (int i = 0; i < 6; ++i)
    if (geoBoxes_[i]->isChecked()) categories |= quint8(1 << i);
  painter_.GeoCategories = categories;
  painter_.DirectionArrows = arrowsItem_->isChecked();
  painter_.Pseudo3D = pseudo3D_;
}

void TFormGPSV::RedrawSketch() {
  if (sketch_.isNull())
    sketch_ = QImage(std::max(sketchWidth_, 1), std::max(sketchHeight_ - kToolHeight, 1), QImage::Format_RGB32);
  ReadBoxes();
  painter_.DrawTrack(sketch_.width(), sketch_.height(), &sketch_, 0);
  ShowSketchPicture();
}

void TFormGPSV::DrawDefaultSketch() {
  sketch_ = QImage(std::max(sketchWidth_, 1), std::max(sketchHeight_ - kToolHeight, 1), QImage::Format_RGB32);
  sketch_.fill(Qt::white);
  ReadBoxes();
  painter_.DrawTrack(sketchWidth_, sketchHeight_, &sketch_, 0);
  ShowSketchPicture();
}

void TFormGPSV::ResetSketchBounds() {
  BoundsToPainter(savedBounds_);
  ReadBoxes();
  painter_.DrawTrack(sketchWidth_, sketchHeight_, &sketch_, 0);
  ShowSketchPicture();
}

void TFormGPSV::EnlargeSketch() {
  ReadBoxes();
  painter_.DrawTrack(sketch_.width(), sketch_.height(), &sketch_, 1);
  ShowSketchPicture();
}

void TFormGPSV::ShrinkSketch() {
  ReadBoxes();
  painter_.DrawTrack(sketch_.width(), sketch_.height(), &sketch_, -1);
  ShowSketchPicture();
}

bool TFormGPSV::NarrowBounds() {
  SketchBounds bounds = PainterBounds();
  // Crossed bounds would draw the sketch mirrored: stop before.
  if (!NarrowSketchBounds(bounds, aspect_.AspectLat, aspect_.AspectLon)) return false;
  BoundsToPainter(bounds);
  ReadBoxes();
  painter_.DrawTrack(sketch_.width(), sketch_.height(), &sketch_, 2);
  ShowSketchPicture();
  return true;
}

void TFormGPSV::WidenBounds() {
  SketchBounds bounds = PainterBounds();
  WidenSketchBounds(bounds, aspect_.AspectLat, aspect_.AspectLon);
  BoundsToPainter(bounds);
  ReadBoxes();
  painter_.DrawTrack(sketch_.width(), sketch_.height(), &sketch_, 2);
  ShowSketchPicture();
}

void TFormGPSV::ZoomIn() {
  if (pageShown_) {
    if (page_) page_->RunScript(ZoomInCall());
  } else if (QApplication::keyboardModifiers() & Qt::ShiftModifier) {
    NarrowBounds();
  } else {
    EnlargeSketch();
  }
}

void TFormGPSV::ZoomOut() {
  if (pageShown_) {
    if (page_) page_->RunScript(ZoomOutCall());
  } else if (QApplication::keyboardModifiers() & Qt::ShiftModifier) {
    WidenBounds();
  } else {
    ShrinkSketch();
  }
}

void TFormGPSV::Default(bool shift) {
  if (!firstActivation_ && shift)
    ResetSketchBounds();
  else if (pageShown_) {
    if (page_) page_->RunScript(SetMyMapCall());
  } else
    DrawDefaultSketch();
}

void TFormGPSV::ToggleMarkerFlag(int bit) {
  Options.MapMarkerFlags ^= quint8(1u << bit);
  RedrawSketch();
}

void TFormGPSV::SetBackgroundStyle(int style) {
  painter_.BackgroundStyle = uint8_t(style);
  RedrawSketch();
}

void TFormGPSV::SetGeoCategories(quint8 categories) {
  suppressRedraw_ = true;
  for (int i = 0; i < 6; ++i) geoBoxes_[i]->setChecked(categories & (1 << i));
  suppressRedraw_ = false;
  RedrawSketch();
}

void TFormGPSV::DrawSmallProfile() {
  const int width = std::max(imgAChart->width(), kSmallProfileDefaultWidth);
  profile_ = QImage(width, kProfileHeight, QImage::Format_RGB32);
  profile_.fill(Qt::white);
  if (Recording) altProfile_->Draw(width, kProfileHeight, &profile_);
  imgAChart->setPixmap(QPixmap::fromImage(profile_));
}

// ---- Map page ----------------------------------------------------------------------------

void TFormGPSV::ShowMapPage() {
  mapSelected_ = true;
  Options.MapPageFirst = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString panel0 = PanelText(0);
  SetPanel(0, QStringLiteral("Generate Map..."));
  setUpdatesEnabled(false);
  ScrollBox1->hide();
  pageShown_ = true;
  try {
    GenerateMapPage();
    DrawSmallProfile();
  } catch (...) {
  }
  setUpdatesEnabled(true);
  update();
  SetPanel(0, panel0);
  QApplication::restoreOverrideCursor();
}

void TFormGPSV::GenerateMapPage() {
  lblGenMap->show();
  lblGenMap->repaint();
  if (!page_) {
    page_ = pageFactory_(Panel2);
    if (QWidget* widget = page_ ? page_->Widget() : nullptr) Panel2->layout()->addWidget(widget);
    if (page_) page_->LoadEnded = [this](bool ok, const QString& error) { PageLoadEnded(ok, error); };
  }
  trackPoints_ = CollectMapTrackPoints(MapKmzFileFor(Options.KmzFolder, Options.ProfileFileName), painter_);
  if (!Options.HtmlFolder.isEmpty()) QDir().mkpath(Options.HtmlFolder);
  Panel2->show();
  if (page_) {
    page_->Clear();
    QString error;
    if (!page_->ShowTrack(trackPoints_, mapIndex_, tempFolder_, &error)) {
      PageLoadEnded(false, error);
      return;
    }
    // The label goes when the load has ended.
    if (page_->Loading()) return;
  }
  lblGenMap->hide();
}

void TFormGPSV::PageLoadEnded(bool ok, const QString& error) {
  lblGenMap->hide();
  // A view closed while its page loaded has nobody to tell.
  if (ok || closed_) return;
  Dialogs().showMessage(DialogKind::Error, windowTitle(),
                        error.isEmpty() ? QStringLiteral("halt") : QStringLiteral("halt\n") + error);
}

void TFormGPSV::ShowSketch() {
  if (pageShown_) {
    pageShown_ = false;
    Panel2->hide();
    ScrollBox1->show();
    pnlTool->show();
    ShowSketchPicture();
  }
  mapSelected_ = false;
  Options.MapPageFirst = false;
}

void TFormGPSV::LoadMapIndex() {
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  int value = 0;
  if (store->OpenKey(SettingsKey(), false) && store->ReadInteger(QStringLiteral("MapIDX"), value))
    mapIndex_ = ClampMapIndex(value);
}

void TFormGPSV::SaveMapIndex() {
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (store->OpenKey(SettingsKey(), true)) store->WriteInteger(QStringLiteral("MapIDX"), mapIndex_);
}

void TFormGPSV::ReadMapMode() {
  QString text;
  if (page_ && page_->ReadMapMode(text)) mapIndex_ = ParseMapMode(text, mapIndex_);
}

// ---- Playback ----------------------------------------------------------------------------

int TFormGPSV::Speed() const { return TrackBar1->value(); }
void TFormGPSV::SetSpeed(int value) { TrackBar1->setValue(ClampGpsViewSpeed(value)); }

void TFormGPSV::ToggleTranslucency() {
  if (!translucentItem_->isChecked()) return;
  translucent_ = !translucent_;
  SetWindowAlpha(this, translucent_ ? 190 : 255);
}

void TFormGPSV::Play() {
  if (playing_) {
    painter_.Paused = !painter_.Paused;
    return;
  }
  if (!isMaximized()) ToggleTranslucency();
  TrackBar1->show();
  playing_ = true;
  painter_.Paused = false;
  painter_.StopRequested = false;
  if (pageShown_) {
    MapPagePlayback::Steps steps;
    steps.StopRequested = [this] { return painter_.StopRequested; };
    steps.Paused = [this] { return painter_.Paused; };
    steps.DelayMs = [this] { return TrackBar1->value(); };
    steps.Show = [this](int q) { ShowPageStep(q); };
    steps.Finished = [this] {
      if (page_) page_->RunScript(DeleteMarkerCall());
      DrawSmallProfile();
      CurrentRenderContext().ShowCursorValues(-1, -1, 0, 0, 0);
      PlaybackFinished();
    };
    pagePlayback_.Start(int(trackPoints_.size()), MapPagePlaybackStep, std::move(steps));
    return;
  }
  // The painter waits through the context's sleep hook: keep the window
  // answering instead of sleeping, and show its values in the status bar.
  painter_.AnimationDelay = uint32_t(TrackBar1->value());
  RenderContext& ctx = painter_.Context ? *painter_.Context : CurrentRenderContext();
  const auto savedSleep = ctx.SleepHook;
  const auto savedPanels = painter_.StatusPanelHook;
  // The labels hold copies of the pictures: show each step before waiting.
  ctx.SleepHook = [this](int ms) {
    Image1->setPixmap(QPixmap::fromImage(sketch_));
    if (!profile_.isNull()) imgAChart->setPixmap(QPixmap::fromImage(profile_));
    if (SleepHook) SleepHook(ms);
  };
  painter_.StatusPanelHook = [this](int panel, const QString& text) { SetPanel(panel, text); };
  try {
    if (profile_.isNull()) DrawSmallProfile();
    painter_.Animate(sketch_, altProfile_.get(), &profile_);
  } catch (...) {
  }
  ctx.SleepHook = savedSleep;
  painter_.StatusPanelHook = savedPanels;
  imgAChart->setPixmap(QPixmap::fromImage(profile_));
  ShowSketchPicture();
  PlaybackFinished();
}

void TFormGPSV::ShowPageStep(int q) {
  // A KMZ track can hold more points than the recording has samples.
  const int k = std::min(q, int(LastSample));
  if (!profile_.isNull() && Recording && k >= 0) {
    altProfile_->DrawPosition(profile_, k);
    imgAChart->setPixmap(QPixmap::fromImage(profile_));
  }
  if (q > 0 && page_) page_->RunScript(MoveMarkerCall(trackPoints_.value(q)));
  if (!Recording || k < 0) return;
  const double position = Options.TimeAxis ? (Recording->Seconds[k] - Options.TimeViewStart) * Options.PixelsPerKm + 50
                                           : (Recording->Distance[k] - Options.ViewStart) * Options.PixelsPerKm + 50;
  int x = std::max(int(std::lround(position)), 50);
  x = std::min(x, int(Options.ChartWidth) - 50);
  CurrentRenderContext().ShowCursorValues(x, -1, 0, 0, 0);
  SetPanel(1, FormatFloat(QStringLiteral("0.00"), Recording->Distance[k]) + QStringLiteral(" km"));
  SetPanel(2, QString::number(Recording->Altitude[k]) + QStringLiteral(" m"));
  SetPanel(3, FormatFloat(QStringLiteral("0.00"), Recording->Speed[k]) + QStringLiteral(" km/h"));
  SetPanel(4, QString::number(Recording->HeartRate[k]) + QStringLiteral(" P/Min"));
}

void TFormGPSV::PlaybackFinished() {
  playing_ = false;
  // The stop request has done its work; the next "&Abbruch" closes.
  painter_.StopRequested = false;
  painter_.Paused = false;
  TrackBar1->hide();
  if (!isMaximized()) ToggleTranslucency();
  for (int panel = 1; panel <= 4; ++panel) SetPanel(panel, QString());
}

// ---- Screenshots -------------------------------------------------------------------------

void TFormGPSV::SaveScreenshot(Screenshot kind) {
  const QImage picture = pageShown_ && page_ ? page_->Grab() : sketch_;
  if (kind == Screenshot::Clipboard) {
    QGuiApplication::clipboard()->setImage(picture);
    if (!pageShown_) PlayWaveResource(9);
    return;
  }
  const QString folder = PictureExportFolder();
  if (folder.isEmpty()) return;
  QString name;
  bool written = false;
  if (!pageShown_) QApplication::setOverrideCursor(Qt::WaitCursor);
  switch (kind) {
    case Screenshot::Bmp:
      name = folder + QStringLiteral("GPS_Map.bmp");
      written = SaveBitmapFile(picture, name);
      break;
    case Screenshot::Jpg:
      name = folder + QStringLiteral("GPS_Map.jpg");
      written = ConvertBMP2JPEG(picture, name);
      break;
    default:
      name = folder + QStringLiteral("GPS_Map.png");
      written = ConvertBMP2PNG(picture, name);
      break;
  }
  if (!pageShown_) QApplication::restoreOverrideCursor();
  if (!written) {
    Dialogs().showMessage(DialogKind::Error, windowTitle(),
                          QStringLiteral("Datei konnte nicht gespeichert werden: ") + name);
    return;
  }
  if (!pageShown_) PlayWaveResource(9);
  // Said as the program's other exports say it: the file has a fixed name
  // in the picture folder, where the user would not look for it otherwise.
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                        QStringLiteral("\rDer Screenshot wurde im Verzeichnis\r\n") + QDir::toNativeSeparators(name) +
                            QStringLiteral("\r\nerstellt."));
}

// ---- Input -------------------------------------------------------------------------------

void TFormGPSV::HandleWheel(int delta, Qt::KeyboardModifiers modifiers) {
  if (!Options.MouseWheel && pageShown_) return;
  const bool up = GpsViewWheelUp(delta);
  if (modifiers & Qt::ShiftModifier) {
    up ? EnlargeSketch() : ShrinkSketch();
  } else if (modifiers & Qt::ControlModifier) {
    SetBackgroundStyle(StepBackgroundStyle(painter_.BackgroundStyle, up));
  } else if (up) {
    NarrowBounds();
  } else {
    WidenBounds();
  }
}

bool TFormGPSV::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
  const GpsViewKeyResult k = ClassifyGpsViewKey(key, modifiers, playing_);
  switch (k.Action) {
    case GpsViewKey::None:
      return false;
    case GpsViewKey::ResetBounds:
      ResetSketchBounds();
      break;
    case GpsViewKey::NarrowBounds:
      NarrowBounds();
      break;
    case GpsViewKey::WidenBounds:
      WidenBounds();
      break;
    case GpsViewKey::Escape:
      if (playing_)
        painter_.StopRequested = true;
      else
        Cancel();
      break;
    case GpsViewKey::Speed:
      SetSpeed(TrackBar1->value() + k.SpeedDelta);
      break;
    case GpsViewKey::ToggleSurface:
      painter_.ColorBySurface = !painter_.ColorBySurface;
      RedrawSketch();
      break;
    case GpsViewKey::NextBackground:
      SetBackgroundStyle(StepBackgroundStyle(painter_.BackgroundStyle, true));
      break;
    case GpsViewKey::ToggleArrows:
      arrowsItem_->setChecked(!arrowsItem_->isChecked());
      RedrawSketch();
      break;
    case GpsViewKey::ToggleMaxAltitude:
      painter_.ShowMaxAltitude = !painter_.ShowMaxAltitude;
      RedrawSketch();
      break;
    case GpsViewKey::TogglePseudo3D:
      pseudo3D_ = !pseudo3D_;
      RxSpeedButton[5]->setEnabled(!pseudo3D_);
      RedrawSketch();
      break;
    case GpsViewKey::Default:
      Default(false);
      break;
    case GpsViewKey::ZoomIn:
      if (pageShown_) {
        if (page_) page_->RunScript(ZoomInCall());
      } else
        EnlargeSketch();
      break;
    case GpsViewKey::ZoomOut:
      if (pageShown_) {
        if (page_) page_->RunScript(ZoomOutCall());
      } else
        ShrinkSketch();
      break;
    case GpsViewKey::Regenerate:
      if (pageShown_) GenerateMapPage();
      break;
    case GpsViewKey::ExportMenu:
      // The page-export menu had no actions; there is nothing to open.
      break;
  }
  return true;
}

bool TFormGPSV::eventFilter(QObject* watched, QEvent* event) {
  // Held while the map is prepared for printing: a key or the wheel seen on
  // the whole application is not the view's then (Escape closed it under
  // the print's wait, and its loop ran on under no window).
  if (!isEnabled()) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      if (!isVisible() || closed_) return false;
      auto* key = static_cast<QKeyEvent*>(event);
      // Only keys meant for this window (or its page) are the view's.
      auto* widget = WidgetReceiving(watched);
      if (!widget || widget->window() != this) return false;
      return HandleKey(key->key(), key->modifiers());
    }
    case QEvent::Wheel:
      if (watched == Image1 || watched == ScrollBox1->viewport()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        HandleWheel(wheel->angleDelta().y(), wheel->modifiers());
        return true;
      }
      return false;
    case QEvent::MouseButtonPress:
      if (watched == Image1) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::MiddleButton) ResetSketchBounds();
        lastMouse_ = mouse->globalPosition().toPoint();
      }
      return false;
    case QEvent::MouseMove:
      if (watched == Image1) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint now = mouse->globalPosition().toPoint();
        if (mouse->buttons() == Qt::LeftButton) {
          // The content follows the mouse.
          const QPoint moved = now - lastMouse_;
          ScrollBox1->horizontalScrollBar()->setValue(ScrollBox1->horizontalScrollBar()->value() - moved.x());
          ScrollBox1->verticalScrollBar()->setValue(ScrollBox1->verticalScrollBar()->value() - moved.y());
        }
        lastMouse_ = now;
      }
      return false;
    default:
      return false;
  }
}

void TFormGPSV::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && pageShown_) tmMapSet_.start(40);
}

void TFormGPSV::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (shown_) DrawSmallProfile();
}

// ---- Closing -----------------------------------------------------------------------------

void TFormGPSV::Cancel() {
  if (playing_) painter_.StopRequested = true;
  reject();
}

void TFormGPSV::done(int result) {
  // Held while the map is prepared for printing, the view waits for it
  // before it closes: gone meanwhile, it left the print's wait and its own
  // loop running under no window.
  if (!isEnabled()) return;
  // A close during a playback only stops it; the next one closes.
  if (playing_) {
    painter_.StopRequested = true;
    return;
  }
  if (!closed_) CloseView();
  QDialog::done(result);
}

void TFormGPSV::CloseView() {
  closed_ = true;
  // A page still loading shows no layer choice of the user's yet.
  if (pageShown_ && !(page_ && page_->Loading())) ReadMapMode();
  SaveMapIndex();
  qApp->removeEventFilter(this);
  if (OpenView() == this) OpenView() = nullptr;
  tmMapSet_.stop();
  timer1_.stop();
  // The flag buttons act only while the view is open.
  Options.MapMarkerFlags = savedMarkerFlags_;
  // The shown page's file was kept for the browser's "Reload" until now.
  if (!tempFolder_.isEmpty()) QFile::remove(MapPageFileName(tempFolder_));
  if (!tempFolder_.isEmpty() && ExistingFileAnyCase(tempFolder_ + QStringLiteral("ConcateFile1.kvq")).isEmpty())
    ClearTempFolder(QDir::cleanPath(tempFolder_));
  Options.GpsOptions2 = quint8((Options.GpsOptions2 & ~3u) | (arrowsItem_->isChecked() ? 1u : 0u) |
                               (translucentItem_->isChecked() ? 2u : 0u));
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (store->OpenKey(PlacementKey(), true)) store->WriteBinary(QStringLiteral("Placement"), saveGeometry());
}

QString TFormGPSV::PanelText(int panel) const { return panel >= 0 && panel < 5 ? panels_[panel]->text() : QString(); }

void TFormGPSV::SetPanel(int panel, const QString& text) {
  if (panel >= 0 && panel < 5) panels_[panel]->setText(text);
}

// ---- Opening -----------------------------------------------------------------------------

void ShowGpsView(TGPSPaint& painter) {
  const auto& hook = ExecHook();
  // Without the program's interactive dialogs (tests, batch runs) nothing
  // may wait for a user.
  if (!hook && &Dialogs() != WidgetDialogService()) return;
  // The sketch takes the main window's symbols and pictures, and the
  // playback moves the main chart's cross-hair.
  RenderContext mainContext;
  std::unique_ptr<ScopedRenderContext> installed;
  RenderContext* const previousContext = painter.Context;
  if (TFormTrailvex* main = FormTrailvex()) {
    main->FillRenderContext(mainContext);
    painter.Context = &mainContext;
    installed = std::make_unique<ScopedRenderContext>(mainContext);
  }
  struct RestoreContext {
    TGPSPaint& painter;
    RenderContext* previous;
    ~RestoreContext() { painter.Context = previous; }
  } restore{painter, previousContext};
  TFormGPSV form(painter, {}, DialogParentWindow());
  if (hook)
    hook(form);
  else
    RunDialog(form);
}

void BindMapViewCommands(TFormTrailvex&) {
  SetTrackPreviewWindow([](TGPSPaint& painter) { ShowGpsView(painter); });
}
