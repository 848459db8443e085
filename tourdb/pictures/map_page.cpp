/*
 * Shows the map picture linked to a tour, lets the user drag symbols onto it and keeps the map's
 * name and ISBN. picture_ holds the full-size pixels; the label displays them either stretched or
 * at original size, and stamped symbols reach the disk when Save runs. The page serves either the
 * loaded tour or one picked in the browser: State.MapPictureChanged decides which, and PageTour
 * turns that into the file that saving, deleting, editing and viewing work on. The window and
 * other pages reach the page through hooks set in its constructor.
 */
#include "tourdb/pictures/map_page.h"

#include "model/advisor_box.h"
#include "model/command_state.h"
#include "model/data_folders.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "model/user_symbols.h"
#include "platform/atomic_file.h"
#include "platform/cp1252.h"
#include "platform/dialog_service.h"
#include "platform/path_lookup.h"
#include "platform/picture_loading.h"
#include "render/image_lists.h"
#include "tourdb/browser/tour_browser_page.h"
#include "tourdb/frame/help_button.h"
#include "tourdb/frame/outside_programs.h"
#include "tourdb/frame/tour_database_links.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/pictures/isbn.h"
#include "tourdb/pictures/map_page_pdf.h"
#include "tourdb/pictures/map_viewer.h"
#include "tourdb/store/stored_names.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kWaveSize = 9;
constexpr int kWaveDrop = 18;
constexpr int kWaveSaved = 8;
constexpr int kWaveDeleted = 12;
constexpr int kWaveOpen = 17;
constexpr int kMapJpegQuality = 90;

void Advise(const QString& text) { TMassi().Execute(text, false); }

}  // namespace

// ---- Pure parts ------------------------------------------------------------------------

std::optional<QPoint> MapDropPosition(const QPoint& viewportPoint, const QPoint& scroll) {
  // The palette sits beside the picture: only drops over the picture's area
  // (two pixels of its left frame included) mark it.
  if (viewportPoint.x() < -2 || viewportPoint.x() > 497) return std::nullopt;
  if (viewportPoint.y() < 0 || viewportPoint.y() > 388) return std::nullopt;
  // The scroll offset turns a viewport point into a picture point, which holds while the picture
  // is shown at its own size: (100, 50) with a scroll of (200, 30) marks pixel (300, 80).
  return viewportPoint + scroll;
}

QImage StampSymbol(const QImage& picture, const QImage& symbol, const QPoint& topLeft) {
  // The painter works on a copy, so the caller's picture keeps its pixels; DropSymbol relies on
  // that for its undo picture.
  QImage copy = picture.convertToFormat(QImage::Format_RGB32);
  if (symbol.isNull()) return copy;
  QPainter painter(&copy);
  painter.drawImage(topLeft, symbol);
  painter.end();
  return copy;
}

// Sets 0 and 1 start at built-in symbols 0 and 16, set 2 joins built-in 32 to 41 with the first
// six user symbols, and set 3 goes on from user symbol 6. A missing symbol leaves a null image in
// its slot, and an unknown set gives nothing but null images.
QVector<QImage> MapSymbolSet(int set, const QVector<QImage>& builtIn, const SymbolImageList& user) {
  QVector<QImage> images(kMapSymbolsPerSet);
  auto userSymbol = [&user](int index) { return index < user.Count() ? user.Symbol(index) : QImage(); };
  switch (set) {
    case 0:
    case 1:
      for (int i = 0; i < kMapSymbolsPerSet; ++i) images[i] = builtIn.value(set * 16 + i);
      break;
    case 2:
      for (int i = 0; i < 10; ++i) images[i] = builtIn.value(32 + i);
      for (int i = 0; i < 6; ++i) images[10 + i] = userSymbol(i);
      break;
    case 3:
      for (int i = 0; i < kMapSymbolsPerSet; ++i) images[i] = userSymbol(6 + i);
      break;
    default:
      break;
  }
  return images;
}

bool SaveMapJpeg(const QImage& picture, const QString& file) {
  return SaveJpegFallback(picture, file, kMapJpegQuality);
}

// No value means the profile could not be read; a pair of empty strings means it was read but is
// too old or has no notes section.
std::optional<std::pair<QString, QString>> ReadMapNotes(const QString& profilePath) {
  QByteArray text;
  try {
    if (!TMyReadList::LoadText(profilePath, true, text)) return std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
  // CRLF has to be replaced before the single CR. The other way round each CRLF would become two
  // line breaks and shift the line positions used below.
  const QList<QByteArray> lines = text.replace("\r\n", "\n").replace('\r', '\n').split('\n');
  std::pair<QString, QString> notes;
  if (lines.size() < 2) return notes;
  bool ok = false;
  const int version = lines[1].split('\t').value(0).trimmed().toInt(&ok);
  // The version is the first tab-separated field of the second line. Versions up to 8 count as
  // having no notes, as does a field that is no number.
  if (!ok || version <= 8) return notes;
  const int marker = lines.indexOf(QByteArray("***"));
  if (marker < 0) return notes;
  // Profile files are Windows-1252 text, as everywhere else in the program.
  auto line = [&lines](int index) { return index < lines.size() ? Cp1252ToUnicode(lines[index]) : QString(); };
  notes.first = line(marker + 6);
  notes.second = line(marker + 7);
  return notes;
}

// The caller owns the result; in TSymbolImage the QDrag takes it over. PNG is lossless and keeps
// transparency, so the dropped symbol equals the dragged one.
QMimeData* SymbolMimeData(const QImage& symbol) {
  auto* data = new QMimeData;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  symbol.save(&buffer, "PNG");
  data->setData(QLatin1String(kSymbolMimeType), bytes);
  return data;
}

// Null data, another format and undecodable bytes all end in a null image, which DropData treats
// as no drop.
QImage SymbolFromMime(const QMimeData* data) {
  if (!data || !data->hasFormat(QLatin1String(kSymbolMimeType))) return {};
  QImage symbol;
  symbol.loadFromData(data->data(QLatin1String(kSymbolMimeType)), "PNG");
  return symbol;
}

bool TakeSymbolDragEvent(QEvent* event, const std::function<void(const QMimeData*, const QPoint&)>& drop) {
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
    // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. Both have to be
    // accepted, or Qt delivers no drop.
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (drag->mimeData()->hasFormat(QLatin1String(kSymbolMimeType))) {
      drag->acceptProposedAction();
      return true;
    }
  } else if (event->type() == QEvent::Drop) {
    auto* dropEvent = static_cast<QDropEvent*>(event);
    if (dropEvent->mimeData()->hasFormat(QLatin1String(kSymbolMimeType))) {
      // The point is relative to the widget that received the event, here the scroll area's
      // viewport.
      drop(dropEvent->mimeData(), dropEvent->position().toPoint());
      dropEvent->acceptProposedAction();
      return true;
    }
  }
  // Foreign drags and all other events are reported as not handled, so the caller lets them take
  // their normal course.
  return false;
}

TSymbolImage::TSymbolImage(QWidget* parent) : QLabel(parent) {
  setFixedSize(16, 16);
  setToolTip(QStringLiteral("Symbole auswählen und aufs Bild ziehen"));
}

void TSymbolImage::SetSymbol(const QImage& symbol) {
  symbol_ = symbol;
  if (symbol.isNull())
    clear();
  else
    setPixmap(QPixmap::fromImage(symbol));
}

void TSymbolImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || symbol_.isNull()) {
    QLabel::mousePressEvent(event);
    return;
  }
  // CanDrag runs before the drag exists, so it can still refuse it or, as the map page does,
  // prepare the picture for it.
  if (CanDrag && !CanDrag()) return;
  if (DragStarted) DragStarted();
  auto* drag = new QDrag(this);
  drag->setMimeData(SymbolMimeData(symbol_));
  drag->setPixmap(QPixmap::fromImage(symbol_));
  drag->setHotSpot(QPoint(symbol_.width() / 2, symbol_.height() / 2));
  // Blocks until the symbol is dropped or the drag is cancelled, so the page's drop handling runs
  // inside this call.
  drag->exec(Qt::CopyAction);
}

MapPageHooks& MapPage() {
  static MapPageHooks hooks;
  return hooks;
}

// ---- The page ----------------------------------------------------------------------------

QWidget* CreateMapPage(TFormTourenDaten& window) { return new TMapPage(window); }

TMapPage::TMapPage(TFormTourenDaten& window, QWidget* parent) : QWidget(parent), window_(window) {
  // Build comes first: ShowSymbolSet and the text and picture calls below write to widgets it
  // creates, and eventFilter dereferences ScrollBox1.
  Build();
  ShowSymbolSet(0);

  // The destructor does not reset the window's Links, so these callbacks can outlive the page. The
  // QPointer turns null with it and makes them do nothing.
  QPointer<TMapPage> self(this);
  window_.Links.EnterMapPage = [self] {
    if (self) self->EnterPage();
  };
  window_.Links.ReloadMapPicture = [self] {
    if (self) self->ReloadLoadedTour();
  };
  window_.Links.LeaveMapPage = [self] {
    if (self) self->LeavePage();
  };
  TourLinkHooks& links = TourLinks();
  links.ShowMapPagePicture = [self](const QImage& picture) {
    if (self) self->SetPicture(picture);
  };
  // Makes the tab visible without switching to it; the user stays on the current page.
  links.MapPictureLinked = [self] {
    if (!self) return;
    self->window_.PageControl1->setTabVisible(static_cast<int>(TourDbPage::Karte), true);
    MainWindow().EnableCommand(QStringLiteral("Map"), true);
  };
  TourBrowser().ShowMapPage = [self](const QString& profileName) {
    if (self) self->MapButClick(profileName);
  };
  // The window's opening decides the tab when it is shown.
  window_.installEventFilter(this);

  // The accepted values are what the boxes return to when the page is left or the loaded tour
  // comes back. Without a recording they stay empty.
  if (RecordingInfo) {
    acceptedName_ = RecordingInfo->Note1;
    acceptedIsbn_ = RecordingInfo->Note2;
  }
  Edit34->setText(acceptedName_);
  Edit35->setText(acceptedIsbn_);
  const QString file = MapPictureFileFor(Options.ProfileFileName);
  if (!Options.ProfileFileName.isEmpty() && QFileInfo::exists(file)) LoadPicture(file);
}

TMapPage::~TMapPage() {
  // These hooks live outside the window and hold one target each, so the code relies on there
  // being one map page at a time.
  TourLinkHooks& links = TourLinks();
  links.ShowMapPagePicture = nullptr;
  links.MapPictureLinked = nullptr;
  TourBrowser().ShowMapPage = nullptr;
}

void TMapPage::Build() {
  setObjectName(QStringLiteral("Karte"));
  auto button = [this](const char* name, const QString& text, const QString& hint = QString()) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    return b;
  };
  auto* heading = new QLabel(QStringLiteral("Tourenkarte"), this);
  heading->setObjectName(QStringLiteral("Label100"));
  auto* optional = new QLabel(QStringLiteral("optionale Tourenkarte"), this);
  optional->setObjectName(QStringLiteral("Label101"));

  // Has to exist before the first installEventFilter below, because eventFilter asks for its
  // viewport whichever widget the event came from.
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setFixedSize(533, 401);
  // The label keeps the size ShowPictureNow gives it; a resizable widget would be fitted to the
  // viewport and could not be scrolled at original size.
  ScrollBox1->setWidgetResizable(false);
  KartenPic = new QLabel;
  KartenPic->setObjectName(QStringLiteral("KartenPic"));
  // Moves without a pressed button are reported too, which keeps lastMouse_ current.
  KartenPic->setMouseTracking(true);
  KartenPic->setContextMenuPolicy(Qt::CustomContextMenu);
  KartenPic->installEventFilter(this);
  ScrollBox1->setWidget(KartenPic);
  // Drops are taken by the viewport and not by the label, so their points do not include the
  // scroll offset; DropSymbol adds it.
  ScrollBox1->viewport()->setAcceptDrops(true);
  ScrollBox1->viewport()->installEventFilter(this);
  Label106 = new QLabel(this);
  Label106->setObjectName(QStringLiteral("Label106"));

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel6"));
  auto* grid = new QGridLayout(panel);
  grid->setSpacing(4);
  for (int i = 0; i < kMapSymbolsPerSet; ++i) {
    auto* image = new TSymbolImage(panel);
    image->setObjectName(QStringLiteral("Image%1").arg(40 + i));
    image->CanDrag = [this] {
      // Symbols go onto the picture at its own size.
      if (!unscaled_) SetUnscaled(true);
      // The tooltip is off while a symbol is dragged; DropSymbol sets it again.
      KartenPic->setToolTip(QString());
      return true;
    };
    // Four symbols to a row: number 6 is named "Image46" and lands in row 1, column 2, both
    // counted from 0.
    grid->addWidget(image, i / 4, i % 4);
    Images << image;
  }
  RxSpeedButton2 = button("RxSpeedButton2", QStringLiteral(">"), QStringLiteral("Nächste Symbole"));
  RxSpeedButton3 = button("RxSpeedButton3", QStringLiteral("<"), QStringLiteral("Vorige Symbole"));
  Label102 = new QLabel(this);
  Label102->setObjectName(QStringLiteral("Label102"));

  Edit34 = new QLineEdit(this);
  Edit34->setObjectName(QStringLiteral("Edit34"));
  Edit34->installEventFilter(this);
  Edit35 = new QLineEdit(this);
  Edit35->setObjectName(QStringLiteral("Edit35"));
  Edit35->installEventFilter(this);
  // textChanged also fires for setText, so the tooltip follows texts filled in by the program as
  // well as typed ones.
  connect(Edit34, &QLineEdit::textChanged, Edit34, [this](const QString& t) { Edit34->setToolTip(t); });
  connect(Edit35, &QLineEdit::textChanged, Edit35, [this](const QString& t) { Edit35->setToolTip(t); });

  BitBtn8 = button("BitBtn8", QStringLiteral("U&ndo"), QStringLiteral("Letzte Änderung widerrufen"));
  BitBtn7 = button("BitBtn7", QStringLiteral("&Save"), QStringLiteral("Karte abspeichern"));
  BitBtn9 = button("BitBtn9", QStringLiteral("&Löschen"), QStringLiteral("Karten-Verknüpfung löschen"));
  Speedbutton1 = button("Speedbutton1", QStringLiteral("&Viewer"), QStringLiteral("Kartenviewer"));
  BitBtn10 = button("BitBtn10", QStringLiteral("Sta&rt"), QStringLiteral("Bildbearbeitung aufrufen"));
  BitBtn12 = button("BitBtn12", QStringLiteral("Dr&ucken"), QStringLiteral("Mappenseite drucken"));
  FlatButton5 = button("FlatButton5", QStringLiteral("&PDF "), QStringLiteral("Mappenseite als PDF generieren"));
  FlatButton7 = button("FlatButton7", QStringLiteral("KMZ"), QStringLiteral("Google Earth aufrufen"));
  BitBtn5 = button("BitBtn5", QStringLiteral("&Hilfe"));
  Button2 = button("Button2", QStringLiteral("&OK"));
  // Undo and Save stay off until DropSymbol has stamped a first symbol.
  BitBtn8->setEnabled(false);
  BitBtn7->setEnabled(false);
  BitBtn10->setEnabled(!Options.ImageEditor.trimmed().isEmpty());
  FlatButton7->setVisible(QFileInfo::exists(KmzFileFor(Options.ProfileFileName)));

  PopupMenu6 = new QMenu(this);
  PopupMenu6->setObjectName(QStringLiteral("PopupMenu6"));
  QAction* copy =
      PopupMenu6->addAction(QStringLiteral("... in Zwischenablage kopieren"), this, [this] { CopyPicture(); });
  copy->setObjectName(QStringLiteral("Copy1"));
  QAction* editor =
      PopupMenu6->addAction(QStringLiteral("Bildbearbeitung aufrufen"), this, [this] { RunImageEditor(); });
  editor->setObjectName(QStringLiteral("Kartenviewer1"));
  editor->setEnabled(!Options.ImageEditor.trimmed().isEmpty());
  QAction* size = PopupMenu6->addAction(QStringLiteral("Bildgröße anpassen (Strecken/Stauchen <-> Originalgröße)"),
                                        this, [this] { ToggleSize(); });
  size->setObjectName(QStringLiteral("Bildgreanpassen1"));
  PopupMenu7 = new QMenu(this);
  PopupMenu7->setObjectName(QStringLiteral("PopupMenu7"));
  // The number selects the mode CreatePdf passes on: 0 for the create item, 1 for the send item.
  PopupMenu7->addAction(QStringLiteral("PDF &erzeugen"), this, [this] { CreatePdf(0); })
      ->setObjectName(QStringLiteral("PDFerzeugen1"));
  PopupMenu7->addAction(QStringLiteral("PDF &versenden"), this, [this] { CreatePdf(1); })
      ->setObjectName(QStringLiteral("PDFversenden1"));

  auto* notes = new QGridLayout;
  // The labels' "&" marks the key that focuses their box; without the box as
  // buddy it would show as a character.
  auto* mapLabel = new QLabel(QStringLiteral("&Karte:"), this);
  mapLabel->setBuddy(Edit34);
  auto* isbnLabel = new QLabel(QStringLiteral("&ISBN:"), this);
  isbnLabel->setBuddy(Edit35);
  notes->addWidget(mapLabel, 0, 0);
  notes->addWidget(Edit34, 0, 1);
  notes->addWidget(isbnLabel, 1, 0);
  notes->addWidget(Edit35, 1, 1);
  auto* setButtons = new QHBoxLayout;
  setButtons->addWidget(RxSpeedButton3);
  setButtons->addWidget(RxSpeedButton2);
  auto* right = new QVBoxLayout;
  right->addWidget(optional);
  right->addWidget(Label102);
  right->addWidget(panel);
  right->addLayout(setButtons);
  right->addLayout(notes);
  for (QPushButton* b : {BitBtn8, BitBtn7, BitBtn9, Speedbutton1, BitBtn10, BitBtn12, FlatButton5, FlatButton7})
    right->addWidget(b);
  right->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Label106, 1);
  bottom->addWidget(BitBtn5);
  ConnectHelpButton(BitBtn5, 508);
  bottom->addWidget(Button2);
  auto* left = new QVBoxLayout;
  left->addWidget(heading);
  left->addWidget(ScrollBox1);
  left->addLayout(bottom);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(right);

  connect(RxSpeedButton2, &QPushButton::clicked, this, [this] { NextSymbolSet(); });
  connect(RxSpeedButton3, &QPushButton::clicked, this, [this] { PreviousSymbolSet(); });
  connect(BitBtn8, &QPushButton::clicked, this, [this] { Undo(); });
  connect(BitBtn7, &QPushButton::clicked, this, [this] { Save(); });
  connect(BitBtn9, &QPushButton::clicked, this, [this] { DeleteLink(); });
  connect(Speedbutton1, &QPushButton::clicked, this, [this] { OpenViewer(); });
  connect(BitBtn10, &QPushButton::clicked, this, [this] { RunImageEditor(); });
  connect(BitBtn12, &QPushButton::clicked, this, [this] { Print(); });
  connect(FlatButton5, &QPushButton::clicked, this,
          [this] { PopupMenu7->popup(FlatButton5->mapToGlobal(QPoint(0, FlatButton5->height()))); });
  // The names are read at the click, not when the page is built: a tour picked in the browser has
  // set KmzBaseName, otherwise the loaded profile counts.
  connect(FlatButton7, &QPushButton::clicked, this, [this] {
    LinkButtonClick(&window_, FlatButton7, LinkSource::MapPage,
                    KmzBaseName.isEmpty() ? Options.ProfileFileName : KmzBaseName,
                    [this](bool exists) { FlatButton7->setVisible(exists); });
  });
  connect(Button2, &QPushButton::clicked, this, [this] { window_.TourPageOk(); });
  connect(KartenPic, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu6->popup(KartenPic->mapToGlobal(at)); });
}

// browserTour_ means something only while the flag is set. Code that needs the file on show should
// go through here or PageMapFile rather than Options.ProfileFileName, which names the loaded tour
// even while another one is displayed.
QString TMapPage::PageTour() const { return window_.State.MapPictureChanged ? browserTour_ : Options.ProfileFileName; }

QString TMapPage::PageMapFile() const { return MapPictureFileFor(PageTour()); }

QPoint TMapPage::ScrollPosition() const {
  return QPoint(ScrollBox1->horizontalScrollBar()->value(), ScrollBox1->verticalScrollBar()->value());
}

// Looks at the loaded tour alone, whatever the browser has put on the page.
bool TMapPage::TabWanted() const {
  return IsMainWindowCommandEnabled(QStringLiteral("Karte1")) && !Options.ProfileFileName.isEmpty() &&
         QFileInfo::exists(MapPictureFileFor(Options.ProfileFileName));
}

// ---- Picture ------------------------------------------------------------------------------

void TMapPage::ShowPictureNow() {
  KartenPic->setPixmap(QPixmap::fromImage(picture_));
  // At original size one label pixel is one picture pixel, which symbol drops need. Stretched, the
  // label scales the pixmap for display and picture_ keeps its real size.
  if (unscaled_) {
    KartenPic->setScaledContents(false);
    KartenPic->resize(picture_.isNull() ? QSize(0, 0) : picture_.size());
  } else {
    KartenPic->setScaledContents(true);
    KartenPic->resize(kMapStretchWidth, kMapStretchHeight);
  }
}

void TMapPage::ShowSizeLabel() {
  // Gives the picture's real size in pixels, also while it is shown stretched.
  Label106->setText(QStringLiteral("(%1x%2)").arg(picture_.width()).arg(picture_.height()));
}

void TMapPage::SetPicture(const QImage& picture) {
  // One format without an alpha channel for whatever was loaded, the same one StampSymbol
  // produces.
  picture_ = picture.convertToFormat(QImage::Format_RGB32);
  ShowPictureNow();
  ShowSizeLabel();
}

bool TMapPage::LoadPicture(const QString& file) {
  QImage picture;
  // A failed load returns before anything is touched, so the picture on show stays.
  if (file.isEmpty() || !picture.load(file)) return false;
  SetPicture(picture);
  return true;
}

void TMapPage::SetUnscaled(bool unscaled) {
  unscaled_ = unscaled;
  ShowPictureNow();
}

void TMapPage::ToggleSize() { SetUnscaled(!unscaled_); }

void TMapPage::EnterPage() {
  // The browser's tour stays on show; loading below would replace it with the loaded tour's map.
  if (window_.State.MapPictureChanged) return;
  const QString file = MapPictureFileFor(Options.ProfileFileName);
  // Reads the file afresh, so symbols stamped but not saved give way to the stored picture.
  if (!Options.ProfileFileName.isEmpty() && QFileInfo::exists(file)) LoadPicture(file);
  BitBtn10->setEnabled(!Options.ImageEditor.trimmed().isEmpty());
}

void TMapPage::ReloadLoadedTour() {
  // Takes back what MapButClick set up: the browser's names, the locked boxes and their foreign
  // texts. State.MapPictureChanged is not reset here; while it stays set, PageTour answers the
  // name cleared in this line.
  browserTour_.clear();
  KmzBaseName.clear();
  const QString file = MapPictureFileFor(Options.ProfileFileName);
  if (!Options.ProfileFileName.isEmpty() && QFileInfo::exists(file)) LoadPicture(file);
  Edit34->setReadOnly(false);
  Edit35->setReadOnly(false);
  Edit34->setText(acceptedName_);
  Edit35->setText(acceptedIsbn_);
  FlatButton7->setVisible(QFileInfo::exists(KmzFileFor(Options.ProfileFileName)));
}

void TMapPage::LeavePage() {
  // Texts that were typed but not accepted, such as an ISBN that failed its check, are dropped
  // here.
  Edit34->setText(acceptedName_);
  Edit35->setText(acceptedIsbn_);
}

// ---- Symbols --------------------------------------------------------------------------------

void TMapPage::ShowSymbolSet(int set) {
  // Clamping lets the next and previous steps call this without a check of their own: a step past
  // either end shows the end set again.
  symbolSet_ = qBound(0, set, kMapSymbolSetCount - 1);
  const QVector<QImage> images = MapSymbolSet(symbolSet_, BuiltInSymbolList(), imgBen);
  for (int i = 0; i < Images.size(); ++i) Images[i]->SetSymbol(images.value(i));
  // Sets count from 0 inside and from 1 on the label, so set 2 reads "Symbole (3/4)". The 4 is
  // fixed text and has to follow kMapSymbolSetCount by hand.
  Label102->setText(QStringLiteral("Symbole (%1/4)").arg(symbolSet_ + 1));
  RxSpeedButton3->setEnabled(symbolSet_ > 0);
  RxSpeedButton2->setEnabled(symbolSet_ < kMapSymbolSetCount - 1);
}

void TMapPage::NextSymbolSet() {
  ShowSymbolSet(symbolSet_ + 1);
  PlayWaveResource(kWaveSize);
}

void TMapPage::PreviousSymbolSet() {
  ShowSymbolSet(symbolSet_ - 1);
  PlayWaveResource(kWaveSize);
}

bool TMapPage::DropData(const QMimeData* data, const QPoint& viewportPoint) {
  const QImage symbol = SymbolFromMime(data);
  return !symbol.isNull() && DropSymbol(symbol, viewportPoint);
}

bool TMapPage::DropSymbol(const QImage& symbol, const QPoint& viewportPoint) {
  KartenPic->setToolTip(QStringLiteral("Karte"));
  if (symbol.isNull() || picture_.isNull()) return false;
  // Before the scroll position is read, since resizing the label changes the range of the scroll
  // bars. A drag from the palette has switched already; this covers direct calls.
  if (!unscaled_) SetUnscaled(true);
  const std::optional<QPoint> at = MapDropPosition(viewportPoint, ScrollPosition());
  if (!at) return false;
  PlayWaveResource(kWaveDrop);
  // One level of undo: each drop overwrites the picture kept from the drop before. The sound, the
  // undo picture and the buttons come after the last refusal, so a drop outside the area changes
  // none of them.
  undo_ = picture_;
  BitBtn8->setEnabled(true);
  BitBtn7->setEnabled(true);
  picture_ = StampSymbol(picture_, symbol, *at);
  ShowPictureNow();
  return true;
}

void TMapPage::Undo() {
  PlayWaveResource(kWaveDrop);
  // The button goes off because there is one step to take back; the next symbol turns it on again.
  BitBtn8->setEnabled(false);
  if (undo_.isNull()) return;
  picture_ = undo_;
  ShowPictureNow();
}

bool TMapPage::Save() {
  const QString file = PageMapFile();
  if (file.isEmpty()) return false;
  // The result is not looked at, because a folder that could not be made shows up as a failed save
  // in the next step.
  QDir().mkpath(Options.MapPictureFolder);
  if (!SaveMapJpeg(picture_, file)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Die Kartengrafik konnte nicht gespeichert werden."));
    return false;
  }
  PlayWaveResource(kWaveSaved);
  return true;
}

void TMapPage::CopyPicture() {
  PlayWaveResource(kWaveSaved);
  // Copies the full-size picture with its unsaved symbols, even when the page shows it stretched.
  if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setImage(picture_);
}

bool TMapPage::DeleteLink() {
  // Any answer but yes leaves the file, the commands and the pages as they are.
  if (Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"),
                    QStringLiteral("\rSoll die Karten-Verknüpfung wirklich gelöscht werden?"),
                    DialogButtons::YesNo) != DialogAnswer::Yes)
    return false;
  PlayWaveResource(kWaveDeleted);
  const QString file = PageMapFile();
  if (!file.isEmpty() && QFileInfo::exists(file)) QFile::remove(file);
  // A KMZ file of the loaded tour keeps the main window's map commands enabled even when the
  // picture is gone.
  if (!QFileInfo::exists(KmzFileFor(Options.ProfileFileName)))
    for (const char* command : {"Karte1", "Karte2", "Map"}) MainWindow().EnableCommand(QLatin1String(command), false);
  window_.HidePage(TourDbPage::Karte);
  window_.ShowPage(TourDbPage::Tourendaten);
  return true;
}

bool TMapPage::RunImageEditor() {
  PlayWaveResource(kWaveOpen);
  const QString program = OutsideProgramPath(Options.ImageEditor);
  const QString file = PageMapFile();
  if (program.trimmed().isEmpty() || file.isEmpty()) return false;
  // The editor gets the file on disk and not picture_, so it does not see symbols that were not
  // saved.
  if (!MainWindow().RunAndWait(program, {QDir::toNativeSeparators(file)}, 1)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Bildbearbeitungsprogramm konnte nicht aufgerufen werden"));
    return false;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Brings in what the editor wrote. Unsaved symbols on the page are replaced by the file's
  // picture; if the file cannot be loaded, the old picture stays.
  LoadPicture(file);
  ShowSizeLabel();
  QApplication::restoreOverrideCursor();
  return true;
}

bool TMapPage::Print() {
  if (window_.State.MapPictureChanged) {
    Advise(QStringLiteral("Zuvevev-Printout nur möglich, wenn das zugehörige Profil geöffnet ist."));
    return false;
  }
  // Without the hook the chart tab counts as 0, which passes the check below.
  const int tab = MapPage().ChartTabIndex ? MapPage().ChartTabIndex() : 0;
  if (tab > 0) {
    Advise(QStringLiteral("Zuvevev-Printout nur möglich, wenn Profilansicht aktiviert ist!"));
    return false;
  }
  // Stays at original size afterwards, unlike CreatePdf, which returns to the stretched view.
  SetUnscaled(true);
  MainWindow().SetCursor(CursorShape::Hourglass);
  QString title;
  // The title is the text of the box "TKomment", found by object name anywhere in the window. It
  // stays empty when there is no such box.
  if (auto* name = window_.findChild<QLineEdit*>(QStringLiteral("TKomment"))) title = name->text();
  // Without a print hook nothing is printed and the answer is false; the cursor is reset either
  // way.
  const bool printed = MapPage().PrintMapPage && MapPage().PrintMapPage(title, picture_);
  MainWindow().SetCursor(CursorShape::Default);
  return printed;
}

// ---- Notes ------------------------------------------------------------------------------------

void TMapPage::LeaveMapName() {
  // The browser's tour is only shown; its notes are not the loaded tour's.
  if (Edit34->isReadOnly() || !RecordingInfo) return;
  // Compared before the assignment below, so merely passing through the box does not mark the tour
  // as modified.
  if (RecordingInfo->Note1 != Edit34->text()) Options.Modified = true;
  RecordingInfo->Note1 = Edit34->text();
  acceptedName_ = Edit34->text();
}

bool TMapPage::LeaveIsbn() {
  // Without a map name the ISBN is neither checked nor stored. True therefore means that there was
  // nothing to object to, not that a number was accepted.
  if (Edit35->isReadOnly() || Edit34->text().isEmpty()) return true;
  // Once a map name is given, an empty ISBN box is refused too, because IsValidIsbn10 rejects
  // texts shorter than two characters.
  if (!IsValidIsbn10(Edit35->text())) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QStringLiteral("\rUngültige ISBN-Nummer!"));
    // The rejected text stays in the box for correction, while the recording and acceptedIsbn_
    // keep the previous number.
    Edit35->setFocus();
    return false;
  }
  if (RecordingInfo) {
    if (RecordingInfo->Note2 != Edit35->text()) Options.Modified = true;
    RecordingInfo->Note2 = Edit35->text();
  }
  acceptedIsbn_ = Edit35->text();
  return true;
}

// ---- The browser's tour, the link, the viewer -----------------------------------------------------

void TMapPage::MapButClick(const QString& profileName) {
  KmzBaseName = profileName;
  FlatButton7->setVisible(QFileInfo::exists(KmzFileFor(profileName)));
  PlayWaveResource(kWaveOpen);
  Edit34->clear();
  Edit35->clear();
  window_.ShowPage(TourDbPage::Karte);
  // The name has to pass this check before it is joined to the profile folder. If it fails, both
  // boxes stay empty, and the picture is still looked for below.
  if (IsSafeStoredName(profileName)) {
    const QString profile = ResolveCaseInsensitive(IncludeBackslash(Options.ProfileFolder) + profileName);
    if (const auto notes = ReadMapNotes(profile)) {
      Edit34->setText(notes->first);
      Edit35->setText(notes->second);
    }
  }
  // Read-only also tells LeaveMapName and LeaveIsbn to do nothing, which keeps this tour's notes
  // out of the loaded recording.
  Edit34->setReadOnly(true);
  Edit35->setReadOnly(true);
  // Set together with the flag in the next line, since PageTour reads the two as a pair.
  browserTour_ = profileName;
  window_.State.MapPictureChanged = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString file = MapPictureFileFor(profileName);
  if (!file.isEmpty() && QFileInfo::exists(file)) LoadPicture(file);
  ShowSizeLabel();
  QApplication::restoreOverrideCursor();
}

bool TMapPage::LinkMapPictureFile() {
  // Lower case, so "TOUR.KVQ" passes as well. Any other ending, or an empty name, is turned away
  // as not yet saved.
  const QString extension = QFileInfo(Options.ProfileFileName.trimmed()).suffix().toLower();
  const auto raise = [] {
    if (MapPage().RaiseWindows) MapPage().RaiseWindows();
  };
  if (extension != QLatin1String("kvq") && extension != QLatin1String("crp")) {
    Advise(
        QStringLiteral("Importierte Profildaten müssen zuerst gespeichert werden, bevor sie mit einer "
                       "Karte verknüpft werden können."));
    raise();
    return false;
  }
  const QString chosen = MapPage().ChooseMapPicture ? MapPage().ChooseMapPicture() : QString();
  // Raised before the choice is looked at, so this happens after a cancelled selection too.
  raise();
  if (chosen.isEmpty()) return false;
  const QString target = MapPictureFileFor(Options.ProfileFileName);
  if (target.isEmpty()) return false;
  QImage picture;
  QString why;
  // Decoded before anything is written, so a file that is no readable picture cannot take the
  // place of the current map.
  if (!LoadPictureFile(chosen, picture, &why)) {
    // The map stays as it was, and the user learns why.
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), why);
    return false;
  }
  QDir().mkpath(Options.MapPictureFolder);
  // The old map stays until the new one is completely in place.
  QString error;
  if (!CopyFileChecked(chosen, target, error)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), error);
    return false;
  }
  // Shown once the copy has succeeded, so the page does not display a map that was not stored.
  SetPicture(picture);
  window_.ShowPage(TourDbPage::Karte);
  // The main window's map commands: the menu item "&Karte..." and the tool button.
  for (const char* command : {"Karte1", "Map"}) MainWindow().EnableCommand(QLatin1String(command), true);
  return true;
}

void TMapPage::OpenViewer() {
  const bool wasUnscaled = unscaled_;
  if (!unscaled_) SetUnscaled(true);
  // The viewer gets its own image value. Its changes come back through the callback below, which
  // receives the picture it saved.
  const QImage copy = picture_;
  if (!wasUnscaled) SetUnscaled(false);
  QPointer<TMapPage> self(this);
  TFormBildviewer viewer(
      copy, PageMapFile(),
      [self](const QImage& saved) {
        if (self) self->SetPicture(saved);
      },
      this);
  viewer.ShowModal();
}

QString TMapPage::CreatePdf(int mode) {
  ShowExportNotice();
  const bool wasUnscaled = unscaled_;
  if (!unscaled_) SetUnscaled(true);
  QString title;
  if (auto* name = window_.findChild<QLineEdit*>(QStringLiteral("TKomment"))) title = name->text();
  const auto& chart = TourDatabaseHooks().ChartPicture;
  // Without the chart hook the PDF code receives a null image for the profile.
  const QString file = CreateMapPagePdf(mode, picture_, chart ? chart() : QImage(), title);
  // Gives back the stretched view if the page had it before.
  if (!wasUnscaled) SetUnscaled(false);
  return file;
}

// ---- Events -----------------------------------------------------------------------------------------

bool TMapPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Show) {
    // Without a map of the loaded tour the tab stays hidden unless it was asked for.
    if (!TabWanted() && window_.ActivePage() != TourDbPage::Karte) window_.HidePage(TourDbPage::Karte);
    // Returning false lets the window handle its own show event as well.
    return false;
  }
  if (watched == ScrollBox1->viewport())
    return TakeSymbolDragEvent(event, [this](const QMimeData* data, const QPoint& at) { DropData(data, at); });
  if (watched == KartenPic) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      OpenViewer();
      return true;
    }
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Global coordinates, because scrolling moves the label under the pointer; positions
      // relative to the label would shift with each step.
      const QPoint now = mouse->globalPosition().toPoint();
      if (event->type() == QEvent::MouseMove && mouse->buttons() == Qt::LeftButton &&
          mouse->modifiers() == Qt::NoModifier) {
        QScrollBar* h = ScrollBox1->horizontalScrollBar();
        QScrollBar* v = ScrollBox1->verticalScrollBar();
        // The picture follows the pointer: moving from x 300 to 290 raises the scroll value by 10
        // and shifts the picture 10 pixels to the left. The scroll bars stop at their own limits.
        h->setValue(h->value() + lastMouse_.x() - now.x());
        v->setValue(v->value() + lastMouse_.y() - now.y());
      }
      // Stored on a press and on every move, so each step scrolls by the distance since the last
      // event and a new drag starts without a jump.
      lastMouse_ = now;
    }
    return false;
  }
  if (watched == Edit34 && event->type() == QEvent::FocusOut) {
    LeaveMapName();
    // The box still needs its focus-out event, for instance to stop the text cursor, so it is
    // passed on after the note is taken over.
    return false;
  }
  if (watched == Edit35 && event->type() == QEvent::FocusOut) {
    LeaveIsbn();
    return false;
  }
  return QWidget::eventFilter(watched, event);
}
