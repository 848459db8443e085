/*
 * Shows a finished report in a window of its own, where it can be paged, zoomed, dragged, printed
 * and exported page by page. PreviewReport() creates the window, runs a modal loop until it closes
 * and then frees it; one preview at a time is registered in Current(). Zoom and page changes go
 * through SetZoom() and SetPage(), which check the range, have ShowPage() render the page anew and
 * refresh the status bar. An event filter on the application handles scrolling keys, dragging and
 * the wheel, while the other keys arrive in keyPressEvent(). The window also closes itself when
 * another window takes over, unless that is a dialog of its own or a message.
 */
#include "tourdb/reports/report_preview.h"

#include "model/export_folder.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/sounds.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/event_receivers.h"
#include "platform/modal_loop.h"
#include "platform/modal_run.h"
#include "platform/path_lookup.h"
#include "platform/print_service.h"
#include "platform/shell.h"
#include "render/pdf_page.h"
#include "tourdb/frame/help_button.h"
#include "widgets/drop_down_menu.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// The page at 100 % is drawn at the screen's nominal 96 dots per inch.
constexpr double kScreenDpi = 96;
// Limits in percent. SetZoom() refuses values outside them, while the two fitting methods clamp
// their result to them first.
constexpr int kMinZoom = 2;
constexpr int kMaxZoom = 2000;
constexpr int kWaveDone = 9;

// The open preview, or nullptr. It is cleared as soon as the window closes, before the object is
// freed.
TFormQRPrev*& Current() {
  static TFormQRPrev* current = nullptr;
  return current;
}

// When set, PreviewReport() calls this with the shown window in place of running the modal loop.
std::function<void(TFormQRPrev&)>& ShowHook() {
  static std::function<void(TFormQRPrev&)> hook;
  return hook;
}

// Restores the normal cursor on every way out of an export.
class CursorScope {
 public:
  explicit CursorScope(CursorShape shape) { MainWindow().SetCursor(shape); }
  // This sets the default shape, not the one shown before, so an inner scope would also end the
  // hourglass of an outer one.
  ~CursorScope() { MainWindow().SetCursor(CursorShape::Default); }
  CursorScope(const CursorScope&) = delete;
  CursorScope& operator=(const CursorScope&) = delete;
};

// Counts an own dialog of the window while it is up.
class ChildDialogScope {
 public:
  // The counter is held by reference and must outlive the scope. While it is above 0, losing the
  // activation does not close the preview.
  explicit ChildDialogScope(int& count) : count_(count) { ++count_; }
  ~ChildDialogScope() { --count_; }
  ChildDialogScope(const ChildDialogScope&) = delete;
  ChildDialogScope& operator=(const ChildDialogScope&) = delete;

 private:
  int& count_;
};

// The name the exports are made of: the loaded profile's file name without
// its folder and extension, "Default" without one.
QString ExportStem() {
  QString name = BareFileName(Options.ProfileFileName.trimmed());
  // Only the last extension goes: "alps.2.ini" gives "alps.2". A dot at the very start does not
  // count, so ".ini" stays whole instead of becoming empty.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot > 0) name = name.left(dot);
  return name.isEmpty() ? QStringLiteral("Default") : name;
}

QToolButton* MakeButton(QWidget* parent, QLayout* layout, const char* name, const QString& hint, const QString& text) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  button->setText(text);
  button->setAutoRaise(true);
  layout->addWidget(button);
  return button;
}

QPushButton* MakePushButton(QWidget* parent, QLayout* layout, const char* name, const QString& hint,
                            const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  // Without a focus policy a click leaves the keyboard focus where it was.
  button->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(button);
  return button;
}

}  // namespace

// Shared by the picture and the PDF export. The error text goes on a line of its own and is left
// out when empty.
void ReportPdfNotWritten(const QString& file, const QString& error) {
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                        QStringLiteral("\rDie Datei ") + QDir::toNativeSeparators(file) +
                            QStringLiteral(" konnte nicht geschrieben werden.") +
                            (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error));
}

// One set of hooks for the whole program. Any of them may be unset, so each caller tests a hook
// before using it.
ReportPreviewHooks& ReportPreviewPageHooks() {
  static ReportPreviewHooks hooks;
  return hooks;
}

// A hook, when set, decides alone; the print service is asked only without one.
bool ReportPrinterReady() {
  const ReportPreviewHooks& hooks = ReportPreviewPageHooks();
  return hooks.HasDefaultPrinter ? hooks.HasDefaultPrinter() : Printing().HasDefaultPrinter();
}

// Without a hook the name is empty, which ExportPageAsPdf() takes as a reason to write nothing.
QString ReportPdfFileName(int kind, const QString& name) {
  const ReportPreviewHooks& hooks = ReportPreviewPageHooks();
  return hooks.PdfFileName ? hooks.PdfFileName(kind, name) : QString();
}

TFormQRPrev* TFormQRPrev::Instance() { return Current(); }

void TFormQRPrev::SetShowHook(std::function<void(TFormQRPrev&)> hook) { ShowHook() = std::move(hook); }

// The window keeps a reference to pages, not a copy, so the report must outlive it.
TFormQRPrev::TFormQRPrev(const ReportPageSource& pages, QWidget* parent) : QWidget(parent, Qt::Window), pages_(pages) {
  setObjectName(QStringLiteral("FormQRPrev"));
  setWindowTitle(QStringLiteral("Trailvex Report"));
  resize(820, 900);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  auto* bar = new QHBoxLayout(panel);
  bar->setContentsMargins(4, 2, 4, 2);
  FlatButton1 = MakeButton(panel, bar, "FlatButton1", QStringLiteral("Bildschirmbreite"), QStringLiteral("↔"));
  FlatButton2 = MakeButton(panel, bar, "FlatButton2", QStringLiteral("100%"), QStringLiteral("1:1"));
  FlatButton3 = MakeButton(panel, bar, "FlatButton3", QStringLiteral("Bildgröße anpassen"), QStringLiteral("□"));
  FlatButton4 = MakeButton(panel, bar, "FlatButton4", QStringLiteral("Vergrößern"), QStringLiteral("+"));
  FlatButton5 = MakeButton(panel, bar, "FlatButton5", QStringLiteral("Verkleinern"), QStringLiteral("−"));
  ComboBox1 = new QComboBox(panel);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  // The percentage is stored as item data, so choosing an entry hands SetZoom() a number and the
  // shown text never has to be parsed.
  for (const int percent : {200, 150, 125, 100, 75, 50, 25})
    ComboBox1->addItem(QStringLiteral("%1 %").arg(percent), percent);
  bar->addWidget(ComboBox1);
  FlatButton6 = MakeButton(panel, bar, "FlatButton6", QStringLiteral("Erste Seite springen"), QStringLiteral("|<"));
  FlatButton7 = MakeButton(panel, bar, "FlatButton7", QStringLiteral("Zurückblättern"), QStringLiteral("<"));
  FlatButton8 = MakeButton(panel, bar, "FlatButton8", QStringLiteral("Vorblättern"), QStringLiteral(">"));
  FlatButton9 = MakeButton(panel, bar, "FlatButton9", QStringLiteral("Letzte Seite anspringen"), QStringLiteral(">|"));
  BitBtn1 = MakePushButton(panel, bar, "BitBtn1", QStringLiteral("Drucken"), QStringLiteral("Drucken"));
  BitBtn2 = MakePushButton(panel, bar, "BitBtn2", QStringLiteral("Druckdialog"), QStringLiteral("Druckdialog"));
  RxSpeedButton2 =
      MakeButton(panel, bar, "RxSpeedButton2", QStringLiteral("Reportskizze anfertigen"), QStringLiteral("Skizze"));
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  alsPDF1 = PopupMenu1->addAction(QStringLiteral("...als PDF"));
  alsPDF1->setObjectName(QStringLiteral("alsPDF1"));
  ReportalsBMP1 = PopupMenu1->addAction(QStringLiteral("...als BMP"));
  ReportalsBMP1->setObjectName(QStringLiteral("ReportalsBMP1"));
  ReportalsJPG1 = PopupMenu1->addAction(QStringLiteral("...als JPG"));
  ReportalsJPG1->setObjectName(QStringLiteral("ReportalsJPG1"));
  alsPNG1 = PopupMenu1->addAction(QStringLiteral("...als PNG"));
  alsPNG1->setObjectName(QStringLiteral("alsPNG1"));
  SetDropDownMenu(RxSpeedButton2, PopupMenu1);
  RxSpeedButton1 = MakeButton(panel, bar, "RxSpeedButton1", QStringLiteral("Hilfe aufrufen"), QStringLiteral("?"));
  BitBtn3 = MakePushButton(panel, bar, "BitBtn3", QStringLiteral("Druckreport verlassen"), QStringLiteral("Schließen"));
  bar->addStretch(1);
  root->addWidget(panel);

  QRPreview1 = new QScrollArea(this);
  QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
  QRPreview1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QRPreview1->setBackgroundRole(QPalette::Dark);
  PageLabel = new QLabel;
  PageLabel->setObjectName(QStringLiteral("PageLabel"));
  PageLabel->setScaledContents(false);
  QRPreview1->setWidget(PageLabel);
  // The scroll area leaves the label's size alone; ShowPage() sets it, and the scroll ranges
  // follow from it.
  QRPreview1->setWidgetResizable(false);
  root->addWidget(QRPreview1, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusPanel0 = new QLabel(StatusBar1);
  StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
  StatusPanel1 = new QLabel(StatusBar1);
  StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
  StatusBar1->addWidget(StatusPanel0);
  StatusBar1->addWidget(StatusPanel1, 1);
  root->addWidget(StatusBar1);

  connect(FlatButton1, &QToolButton::clicked, this, [this] { ZoomToWidth(); });
  connect(FlatButton2, &QToolButton::clicked, this, [this] { SetZoom(100); });
  connect(FlatButton3, &QToolButton::clicked, this, [this] { ZoomToFit(); });
  connect(FlatButton4, &QToolButton::clicked, this, [this] { ZoomIn(); });
  connect(FlatButton5, &QToolButton::clicked, this, [this] { ZoomOut(); });
  connect(FlatButton6, &QToolButton::clicked, this, [this] { FirstPage(); });
  connect(FlatButton7, &QToolButton::clicked, this, [this] { PriorPage(); });
  connect(FlatButton8, &QToolButton::clicked, this, [this] { NextPage(); });
  connect(FlatButton9, &QToolButton::clicked, this, [this] { LastPage(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { PrintAll(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { PrintDialog(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { close(); });
  ConnectHelpButton(RxSpeedButton1, 210);
  connect(ComboBox1, &QComboBox::activated, this, [this](int index) { SetZoom(ComboBox1->itemData(index).toInt()); });
  connect(alsPDF1, &QAction::triggered, this, [this] { ExportPageAsPdf(); });
  // The numbers 0, 1 and 2 index the format tables in ExportPageAsPicture() and must stay in step
  // with them.
  connect(ReportalsBMP1, &QAction::triggered, this, [this] { ExportPageAsPicture(0); });
  connect(ReportalsJPG1, &QAction::triggered, this, [this] { ExportPageAsPicture(1); });
  connect(alsPNG1, &QAction::triggered, this, [this] { ExportPageAsPicture(2); });

  const ReportPreviewHooks& hooks = ReportPreviewPageHooks();
  // Remembers whether the tool bar was showing, so that closing brings back only a bar that was
  // hidden here.
  toolbarWasVisible_ = hooks.ToolbarVisible && hooks.ToolbarVisible();
  if (toolbarWasVisible_ && hooks.SetToolbarVisible) hooks.SetToolbarVisible(false);

  // The application's key presses (scrolling keys) while the window exists,
  // and the mouse anywhere in the window: dragging the page works over the
  // page, the tool bar and the status bar.
  qApp->installEventFilter(this);
  if (!Current()) Current() = this;

  // The count is read once. Preparing the report again while the window is open would leave it and
  // the page number out of step.
  pageCount_ = pages_.PageCount();
  currentPage_ = 1;
  // The page is fitted once the window has its size (on the first show).
  UpdateStatus();
}

// Repeats part of closeEvent() for a window that is destroyed without being closed. After a normal
// close both steps do nothing.
TFormQRPrev::~TFormQRPrev() {
  qApp->removeEventFilter(this);
  if (Current() == this) Current() = nullptr;
}

void TFormQRPrev::closeEvent(QCloseEvent* event) {
  qApp->removeEventFilter(this);
  if (toolbarWasVisible_) {
    const ReportPreviewHooks& hooks = ReportPreviewPageHooks();
    if (hooks.SetToolbarVisible) hooks.SetToolbarVisible(true);
    // Cleared so that a second close event does not show the tool bar again.
    toolbarWasVisible_ = false;
  }
  if (Current() == this) Current() = nullptr;
  QWidget::closeEvent(event);
  // Runs last, when the window has already given up its filter and its place in Current(). The
  // callback ends the modal loop, so nothing in this method may follow it.
  if (event->isAccepted() && whenClosed_) whenClosed_();
}

// Returns false and changes nothing when percent is out of range, so stepping out from 10 % asks
// for 0 and stays at 10.
bool TFormQRPrev::SetZoom(int percent) {
  if (percent < kMinZoom || percent > kMaxZoom) return false;
  zoom_ = percent;
  ShowPage();
  const int index = ComboBox1->findData(percent);
  // Selecting an entry replaces the edit text, so the text is set afterwards. For a value outside
  // the list, such as 85, the old entry stays selected but the field reads "85 %". Neither call
  // emits activated(), so SetZoom() is not entered again.
  if (index >= 0) ComboBox1->setCurrentIndex(index);
  ComboBox1->setEditText(QStringLiteral("%1 %").arg(percent));
  UpdateStatus();
  return true;
}

void TFormQRPrev::ZoomIn() { SetZoom(zoom_ + 10); }
void TFormQRPrev::ZoomOut() { SetZoom(zoom_ - 10); }

// Example for A4 and a view of 820 × 700 pixels: the page is 210 / 25.4 × 96 ≈ 793.7 pixels wide,
// and a room of 818 gives 103 %. At that zoom it is about 1156 high, more than 700, so a scroll
// bar of, say, 16 pixels is taken off and the remaining 802 give 101 %.
void TFormQRPrev::ZoomToWidth() {
  const QSizeF paper = pages_.PageSizeMm();
  const double pageWidth = paper.width() / 25.4 * kScreenDpi;
  const double pageHeight = paper.height() / 25.4 * kScreenDpi;
  // The room of the view without scroll bars; a page fitted to it that is
  // taller than the view brings the vertical scroll bar, which takes its
  // width from the room: the page fits the width the bar leaves.
  const QSize whole = QRPreview1->maximumViewportSize();
  // Rounds down, since rounding up could make the page wider than the room and bring a horizontal
  // scroll bar.
  auto zoomFor = [pageWidth](int room) { return int(std::floor(room * 100.0 / pageWidth)); };
  int room = whole.width() - 2;
  if (pageWidth <= 0 || room <= 0) return;
  if (pageHeight * zoomFor(room) / 100.0 > whole.height()) {
    QStyle* style = QRPreview1->style();
    int bar = QRPreview1->verticalScrollBar()->sizeHint().width();
    if (style->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, QRPreview1))
      bar += style->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, QRPreview1);
    // Some styles draw the scroll bar partly over the contents; that part takes no room from the
    // page.
    bar -= style->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, nullptr, QRPreview1);
    room -= bar;
  }
  if (room <= 0) return;
  SetZoom(std::clamp(zoomFor(room), kMinZoom, kMaxZoom));
}

void TFormQRPrev::ZoomToFit() {
  const QSizeF paper = pages_.PageSizeMm();
  const double pageWidth = paper.width() / 25.4 * kScreenDpi;
  const double pageHeight = paper.height() / 25.4 * kScreenDpi;
  const QSize room = QRPreview1->viewport()->size() - QSize(2, 2);
  if (pageWidth <= 0 || pageHeight <= 0 || room.width() <= 0 || room.height() <= 0) return;
  // The tighter direction decides. For A4 in a room of 800 × 600 the width would allow 100 %, but
  // the height only 600 / 1122.5, so the zoom becomes 53 %.
  const double factor = std::min(room.width() / pageWidth, room.height() / pageHeight);
  SetZoom(std::clamp(int(std::floor(factor * 100)), kMinZoom, kMaxZoom));
}

// Pages count from 1 here. A number out of range is refused with the view unchanged, which is why
// the paging methods can ask for the page before the first or after the last without a test of
// their own.
bool TFormQRPrev::SetPage(int page) {
  if (page < 1 || page > pageCount_) return false;
  currentPage_ = page;
  ShowPage();
  // Each page starts at its top-left corner instead of at the scroll position of the page before.
  QRPreview1->horizontalScrollBar()->setValue(0);
  QRPreview1->verticalScrollBar()->setValue(0);
  UpdateStatus();
  return true;
}

void TFormQRPrev::FirstPage() {
  SetPage(1);
  UpdateStatus();
}
void TFormQRPrev::PriorPage() {
  SetPage(currentPage_ - 1);
  UpdateStatus();
}
void TFormQRPrev::NextPage() {
  SetPage(currentPage_ + 1);
  UpdateStatus();
}
void TFormQRPrev::LastPage() {
  SetPage(pageCount_);
  UpdateStatus();
}

QString TFormQRPrev::PageStatus() const { return QString::asprintf(" S: %d/%d ", currentPage_, pageCount_); }

QString TFormQRPrev::ZoomStatus() const { return QStringLiteral("Zoomfaktor: ") + QString::number(zoom_); }

void TFormQRPrev::UpdateStatus() {
  StatusPanel0->setText(PageStatus());
  StatusPanel1->setText(ZoomStatus());
}

// Renders the page at the zoomed resolution rather than stretching a finished picture, so text
// stays sharp: 150 % means 144 dots per inch. This is also where the 1-based page number becomes
// the 0-based one that the page source expects.
void TFormQRPrev::ShowPage() {
  if (pageCount_ < 1) {
    PageLabel->clear();
    return;
  }
  const QImage image = pages_.PageImage(currentPage_ - 1, kScreenDpi * zoom_ / 100.0);
  PageLabel->setPixmap(QPixmap::fromImage(image));
  // The label has to be resized by hand because the scroll area does not do it; without this the
  // scroll ranges would still belong to the previous picture.
  PageLabel->resize(image.size());
}

// Renders at 96 dots per inch whatever the zoom, so exports do not depend on what the window
// shows. An A4 page comes to about 794 × 1123 pixels.
QImage TFormQRPrev::PagePicture() const { return pages_.PageImage(currentPage_ - 1, kScreenDpi); }

QPoint TFormQRPrev::ScrollPosition() const {
  return {QRPreview1->horizontalScrollBar()->value(), QRPreview1->verticalScrollBar()->value()};
}

// Distances are pixels, positive towards the right and the bottom. The scroll bars limit the
// values to their range, so callers need not check for the edges.
void TFormQRPrev::ScrollBy(int dx, int dy) {
  QScrollBar* h = QRPreview1->horizontalScrollBar();
  QScrollBar* v = QRPreview1->verticalScrollBar();
  h->setValue(h->value() + dx);
  v->setValue(v->value() + dy);
}

// Prints all pages of the report, not just the one shown. Returns false without a printer or when
// printing could not be started.
bool TFormQRPrev::PrintAll() {
  // Only paper needs the printer; without one the user is told so here.
  if (!ReportPrinterReady()) return false;
  MainWindow().ProcessEvents();
  CursorScope cursor(CursorShape::Hourglass);
  const bool printed = pages_.Print(Printing().Printer());
  MainWindow().ProcessEvents();
  return printed;
}

// Cancelling the dialog returns false and prints nothing. After it is accepted, PrintAll() checks
// the printer once more and fetches it from the print service itself.
bool TFormQRPrev::PrintDialog() {
  if (!ReportPrinterReady()) return false;
  QPrinter& printer = Printing().Printer();
  bool accepted = false;
  {
    // The dialog activates itself; that is no reason to close the preview.
    ChildDialogScope scope(childDialogs_);
    accepted = Printing().ExecPrintDialog(printer);
  }
  if (!accepted) return false;
  return PrintAll();
}

// Saves the current page and returns the file's path, or an empty string on failure. With the
// profile "alps.ini" and kind 1 the file is named "Rep_alps.jpg".
QString TFormQRPrev::ExportPageAsPicture(int kind) {
  static const char* const kExtensions[] = {".bmp", ".jpg", ".png"};
  static const char* const kFormats[] = {"BMP", "JPG", "PNG"};
  if (kind < 0 || kind > 2 || pageCount_ < 1) return QString();
  CursorScope cursor(CursorShape::Hourglass);
  // Without a picture folder of its own (the default) the page goes into the
  // program's export folder, and the user is told where it is.
  const bool ownFolder = !Options.PictureFolder.trimmed().isEmpty();
  const QString folder = ownFolder ? IncludeBackslash(Options.PictureFolder) : ProgramExportFolder();
  if (folder.isEmpty()) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Die Seite kann nicht als Bild gespeichert werden: Es ist weder ein "
                                         "Bilderordner noch ein Arbeitsverzeichnis eingestellt."));
    return QString();
  }
  const QString file = folder + QStringLiteral("Rep_") + ExportStem() + QLatin1String(kExtensions[kind]);
  // Brings the page to 24-bit colour without an alpha channel, the same for all three formats.
  const QImage picture = PagePicture().convertToFormat(QImage::Format_RGB888);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QString error;
  // The picture is encoded into memory first, so a failure here leaves no file behind. Quality 90
  // applies to JPG only; −1 leaves the choice to Qt.
  if (!picture.save(&buffer, kFormats[kind], kind == 1 ? 90 : -1)) {
    ReportPdfNotWritten(file, QStringLiteral("Das Bild konnte nicht erzeugt werden."));
    return QString();
  }
  // Missing folders are created first. If that fails, the write is skipped and error is still
  // empty, so the message carries no detail.
  if (!QDir().mkpath(folder) || !WriteFileAtomically(file, bytes, &error)) {
    ReportPdfNotWritten(file, error);
    return QString();
  }
  PlayWaveResource(kWaveDone);
  if (!ownFolder)
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                          QStringLiteral("Die Seite wurde gespeichert als\r") + QDir::toNativeSeparators(file));
  return file;
}

QString TFormQRPrev::ExportPageAsPdf() {
  if (pageCount_ < 1) return QString();
  CursorScope cursor(CursorShape::Hourglass);
  // The window stays at 100 % after the export. The picture below does not depend on it, as
  // PagePicture() has a fixed resolution.
  SetZoom(100);
  const QImage picture = PagePicture();
  const QString file = ReportPdfFileName(2, Options.ProfileFileName);
  if (file.isEmpty()) return QString();
  QDir().mkpath(QFileInfo(file).absolutePath());
  // One page of the picture's size (its pixels as points) holding the picture.
  PdfPage document(0, 0, picture.width(), picture.height());
  document.Picture(0, 0, picture.width(), picture.height(), picture);
  document.SetOpenActionXYZ(0, 0, 1);
  QString error;
  if (!document.WriteFile(file, &error)) {
    ReportPdfNotWritten(file, error);
    return QString();
  }
  PlayWaveResource(kWaveDone);
  MainWindow().ProcessEvents();
  // Opening the file is optional and comes after the write has succeeded; the path is returned
  // either way.
  if (Options.HtmlStartBrowser) OpenWrittenFile(file);
  return file;
}

// Runs from the timer started in event(), once the next active window is known. By then the
// preview may be hidden already or have a dialog of its own up, so both are tested first.
void TFormQRPrev::CheckDeactivation() {
  if (!isVisible() || childDialogs_ > 0) return;
  // A window of the preview's own (a dialog it opened) keeps it open.
  for (QWidget* own = QApplication::activeWindow(); own; own = own->parentWidget())
    if (own == this) return;
  // A modal window shown meanwhile (a message) keeps it open; the modal
  // window it was opened from becoming active again closes it.
  QWidget* modal = QApplication::activeModalWidget();
  // With no modal window at all, the activation went to an ordinary window or to another program,
  // and the preview closes as well.
  if (modal && modal != parentWidget()) return;
  close();
}

bool TFormQRPrev::event(QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate) {
    if (childDialogs_ == 0) {
      QPointer<TFormQRPrev> self(this);
      // While the deactivation is being delivered, the window that takes over may not be active
      // yet, so the check waits for the event loop. Naming this as the context drops the timer if
      // the window is destroyed first.
      QTimer::singleShot(0, this, [self] {
        if (self) self->CheckDeactivation();
      });
    }
  } else if (event->type() == QEvent::WindowActivate) {
    // Puts the focus on the page view, so that keys work on the page right after the window is
    // activated.
    QRPreview1->setFocus();
  } else if (event->type() == QEvent::Show && !fitted_) {
    // The first page is there and the window has its size: the whole page
    // fits the view.
    fitted_ = true;
    // Carries out the pending layout now. Otherwise the view might not have its final size yet,
    // and ZoomToFit() would measure the wrong room.
    if (layout()) layout()->activate();
    ZoomToFit();
  }
  return QWidget::event(event);
}

// Handles the keys that eventFilter() lets through. Plus, minus, asterisk and 0 act only on the
// numeric keypad; on the main keyboard they go to the base class.
void TFormQRPrev::keyPressEvent(QKeyEvent* event) {
  const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
  switch (event->key()) {
    case Qt::Key_Escape:
      close();
      return;
    case Qt::Key_End:
      QRPreview1->verticalScrollBar()->setValue(QRPreview1->verticalScrollBar()->maximum());
      return;
    case Qt::Key_Home:
      QRPreview1->verticalScrollBar()->setValue(0);
      return;
    case Qt::Key_Plus:
      if (keypad) {
        ZoomIn();
        return;
      }
      break;
    case Qt::Key_Minus:
      if (keypad) {
        ZoomOut();
        return;
      }
      break;
    case Qt::Key_Asterisk:
      if (keypad) {
        ZoomToFit();
        return;
      }
      break;
    // Needs no keypad test: with Num Lock off, the keypad's 0 arrives as Insert and so does the
    // same as with Num Lock on.
    case Qt::Key_Insert:
      ZoomToWidth();
      return;
    case Qt::Key_0:
      if (keypad) {
        ZoomToWidth();
        return;
      }
      break;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

// Sees the events of every object in the application, so each case first checks that the receiver
// belongs to this window. Returning true keeps an event from its receiver; after a break it goes
// on as usual.
bool TFormQRPrev::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // Scrolling keys anywhere in the program while the preview exists;
      // the key goes on to its receiver as well.
      auto* key = static_cast<QKeyEvent*>(event);
      // Keys on their way to another window are left alone. Within this window the focused widget
      // does not matter, so arrow keys scroll the page even with the focus in ComboBox1.
      if (watched != this && !(WidgetReceiving(watched) && WidgetReceiving(watched)->window() == this)) break;
      bool scrolled = true;
      switch (key->key()) {
        case Qt::Key_PageUp:
          ScrollBy(0, -250);
          break;
        case Qt::Key_PageDown:
          ScrollBy(0, 250);
          break;
        case Qt::Key_Up:
          ScrollBy(0, -50);
          break;
        case Qt::Key_Down:
          ScrollBy(0, 50);
          break;
        case Qt::Key_Left:
          ScrollBy(-50, 0);
          break;
        case Qt::Key_Right:
          ScrollBy(50, 0);
          break;
        default:
          scrolled = false;
          break;
      }
      // Taken here: the page view would scroll a second time by its own
      // steps, and a key passed on to the parents would come back here.
      if (scrolled) return true;
      break;
    }
    case QEvent::MouseMove: {
      if (!WidgetReceiving(watched) || WidgetReceiving(watched)->window() != this) break;
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Positions are compared in window coordinates. The page label moves under the mouse while
      // scrolling, so its own coordinates would shift with each step, and a drag may also cross
      // from one widget to another.
      const QPoint position = mapFromGlobal(mouse->globalPosition().toPoint());
      // Exactly the left button and no modifier key: a second button held down or Ctrl stops the
      // page from following.
      if (mouse->buttons() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier) {
        if (!dragging_) {
          // Override cursors are stacked, so the flag makes sure that one drag sets exactly one,
          // matched by the single restore on release.
          dragging_ = true;
          QApplication::setOverrideCursor(Qt::ClosedHandCursor);
        }
        // Last minus current position makes the page follow the mouse: moving from x = 300 to 280
        // scrolls 20 to the right, and the page goes left. If the same move is delivered again to
        // a parent widget, the difference is 0.
        ScrollBy(lastMouse_.x() - position.x(), lastMouse_.y() - position.y());
      }
      lastMouse_ = position;
      break;
    }
    case QEvent::MouseButtonPress: {
      if (!WidgetReceiving(watched) || WidgetReceiving(watched)->window() != this) break;
      // Sets the starting point of a drag; without it the first move could jump by the distance
      // from an older position.
      lastMouse_ = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      break;
    }
    case QEvent::MouseButtonRelease: {
      // No window check here: a drag ends wherever the button is released, or the closed hand
      // would remain.
      if (dragging_) {
        dragging_ = false;
        QApplication::restoreOverrideCursor();
      }
      break;
    }
    case QEvent::Wheel: {
      if (!WidgetReceiving(watched) || WidgetReceiving(watched)->window() != this) break;
      // With the option off, the event goes on to the page view, which scrolls by itself.
      if (!Options.MouseWheel) break;
      auto* wheel = static_cast<QWheelEvent*>(event);
      // A purely horizontal turn has no direction to zoom in and is passed on.
      if (wheel->angleDelta().y() == 0) break;
      if (wheel->angleDelta().y() > 0)
        ZoomIn();
      else
        ZoomOut();
      // Taken here, so that the view does not scroll in addition to the zoom.
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// Returns whether a preview was open. It only closes the window; PreviewReport() frees it once its
// loop has ended.
bool CloseReportPreview() {
  TFormQRPrev* preview = TFormQRPrev::Instance();
  if (!preview) return false;
  preview->close();
  return true;
}

// Returns false without showing anything when a preview is already open or the report has no
// pages. Otherwise it returns true after the window has been closed and freed, even if it closed
// while being shown.
bool PreviewReport(const ReportPageSource& pages) {
  if (TFormQRPrev::Instance() || pages.PageCount() < 1) return false;
  // Opened from a modal window (the tour database), the preview is that
  // window's own: a window of no parent would be blocked by it and ignore
  // every click, key and close.
  auto* window = new TFormQRPrev(pages, QApplication::activeModalWidget());
  QPointer<TFormQRPrev> guard(window);
  // The window is freed here once its loop has returned, not by a deferred
  // delete when it closes: windows opened over it take it as their parent,
  // and one whose own loop is still unwinding when the preview closes (a
  // second Escape right behind the first) would be freed with it while its
  // opener still holds it.
  bool closed = false;
  // Hidden by any path, the preview has ended as its close ends it.
  ModalLoop run(*window);
  // Also when showing it fails: the window closes and goes, and never calls
  // back into this frame once it is gone.
  const auto release = qScopeGuard([&guard] {
    if (!guard) return;
    // The callback is removed first, so that the close below does not call into locals of a
    // function that is being left.
    guard->WhenClosed({});
    if (guard->isVisible()) guard->close();
    delete guard.data();
  });
  // The callback refers to closed and run. Both are declared before release, so they still exist
  // when release destroys the window.
  window->WhenClosed([&closed, &run] {
    closed = true;
    run.End(0);
  });
  FitInsideScreen(*window);
  window->show();
  window->raise();
  window->activateWindow();
  // Showing and activating the window can already close it. The loop is therefore entered only if
  // the window still exists and has not reported its end, since no later close would come to
  // finish it.
  if (ShowHook())
    ShowHook()(*window);
  else if (guard && !closed)
    run.Exec(0, QEventLoop::AllEvents);
  return true;
}
