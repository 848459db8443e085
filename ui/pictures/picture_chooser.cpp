/*
 * Lets the user pick a picture file in a dialog of folder tree, file list, name field and preview.
 * A folder change goes through SetFolder, which moves the tree, refills the list by mask and puts
 * the first file into Edit1; a change of Edit1 loads the preview, and OK answers what Edit1 names.
 * RunPictureChooser sets mode, folder and name before showing, and the first show event has
 * FormActivate turn them into a selected row. Closing goes through done, which writes the folder
 * history to disk and keeps the placement for later choosers of the run.
 */
#include "ui/pictures/picture_chooser.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/sounds.h"
#include "model/string_utils.h"
#include "platform/atomic_file.h"
#include "platform/cp1252.h"
#include "platform/dialog_service.h"
#include "platform/modal_run.h"
#include "platform/picture_loading.h"
#include "platform/scanner.h"
#include "platform/shell.h"
#include "tourdb/pictures/thumbnail_overview.h"
#include "widgets/steady_tree_rows.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kHelpContext = 208;
constexpr int kHistoryMaxIndex = 19;
// Runs parallel to kFilterTexts: an index into the type box is also an index here, and the code
// passes 0, 1 and 2 literally for JPG, BMP and PNG. The masks must stay lower case, since
// ApplyMask and PasteFile look them up with lower-cased text.
const QStringList kMasks = {QStringLiteral("*.jpg"), QStringLiteral("*.bmp"), QStringLiteral("*.png")};
const QStringList kFilterTexts = {QStringLiteral("JPG-Dateien (*.jpg)"), QStringLiteral("BMP-Dateien (*.bmp)"),
                                  QStringLiteral("PNG-Dateien (*.png)")};

// A static inside the function exists from the first call on, so a hook can be set whatever the
// order in which other files' globals are built. The reference lets the setter replace the hook
// that ShowModal reads.
std::function<void(TFormPicchoser&)>& ShowHook() {
  static std::function<void(TFormPicchoser&)> hook;
  return hook;
}

std::function<void(QDialog&)>& PreviewHook() {
  static std::function<void(QDialog&)> hook;
  return hook;
}

// Judges by the name alone, whether or not the file exists. The suffix is what follows the last
// dot: "Nord.alt.JPG" gives "jpg" and passes, "Nord.jpeg" does not.
bool IsPictureExtension(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  return ext == QLatin1String("jpg") || ext == QLatin1String("bmp") || ext == QLatin1String("png");
}

// Built anew on each call, so it follows a change of Options.BaseFolder. Both users test that
// folder for being empty first.
QString HistoryFile() { return IncludeBackslash(Options.BaseFolder) + QStringLiteral("Trailvex.his"); }

// The chooser's private folder for the JPEG copies it answers; it lives as
// long as the program.
QString PrivateJpegPath(const QString& source) {
  // QTemporaryDir deletes its folder with all content when this static is destroyed at program
  // end. An answered path into it is therefore good for this run; whoever wants to keep the
  // picture has to copy it.
  static std::unique_ptr<QTemporaryDir> folder;
  static int serial = 0;
  if (!folder || !folder->isValid()) folder = std::make_unique<QTemporaryDir>();
  if (!folder->isValid()) return {};
  // A numbered subfolder per call keeps the source's own name without clashes: Nord.bmp from two
  // different folders becomes 1/Nord.jpg and 2/Nord.jpg.
  const QString sub = folder->filePath(QString::number(++serial));
  if (!QDir().mkpath(sub)) return {};
  return sub + QLatin1Char('/') + QFileInfo(source).completeBaseName() + QStringLiteral(".jpg");
}

// The preview window's keys: D gives 6, Escape closes.
class PreviewWindow : public QDialog {
 public:
  using QDialog::QDialog;

 protected:
  // The numbers given to done are what ShowPicturePreview answers. Escape is caught here because
  // QDialog would turn it into reject, which gives 0 instead of 2. D works with or without the
  // hint in the caption.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_D) {
      done(6);
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      done(2);
      return;
    }
    QDialog::keyPressEvent(event);
  }
};

}  // namespace

// One placement shared by the choosers of a run: the constructor and FormShow read it, done writes
// it. Width 0 is read as "no normal size kept yet".
PicChooserPlacement& PicChooserPlacementForRun() {
  static PicChooserPlacement placement;
  return placement;
}

// ---- The full-size preview --------------------------------------------------------------

void SetPicturePreviewShowHook(std::function<void(QDialog&)> hook) { PreviewHook() = std::move(hook); }

// Shows the picture modally and answers how the window was closed: 6 after D, 2 after Escape.
// threeDHint changes the caption and nothing else; acting on a 6 is left to the caller.
int ShowPicturePreview(QWidget* owner, const QImage& picture, bool threeDHint) {
  PreviewWindow window(owner);
  window.setObjectName(QStringLiteral("PreviewForm"));
  window.setWindowFlag(Qt::Tool);
  QString caption = QStringLiteral("Preview (%1 x %2)").arg(picture.width()).arg(picture.height());
  if (threeDHint) caption += QStringLiteral(" - (Taste 'D' -> 3D-Ansicht)");
  window.setWindowTitle(caption);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QFrame(&window);
  panel->setObjectName(QStringLiteral("Panel"));
  panel->setFrameShape(QFrame::Box);
  panel->setAutoFillBackground(true);
  panel->setBackgroundRole(QPalette::Base);
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(5, 5, 5, 5);
  auto* image = new QLabel(panel);
  image->setObjectName(QStringLiteral("Image"));
  image->setScaledContents(true);
  image->setPixmap(QPixmap::fromImage(picture));
  // A label showing a pixmap otherwise asks for the pixmap's size as its minimum, and a picture
  // larger than the screen would force the window to that size.
  image->setMinimumSize(1, 1);
  inner->addWidget(image);
  layout->addWidget(panel);

  // Without an owner the primary screen counts; without any screen 1024 x 768 is assumed and the
  // window is not moved.
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
  // A picture wider or higher than the screen gets a window 10 pixels smaller than the screen, and
  // the label scales it down. Otherwise the window adds 12 pixels for the margins of 5 and the
  // frame line of 1 on both sides: 800 x 600 gives 812 x 612, which shows the picture at its own
  // size. An empty picture leaves the default size.
  if (picture.width() > screenSize.width() || picture.height() > screenSize.height())
    window.resize(screenSize.width() - 10, screenSize.height() - 10);
  else if (picture.width() > 0)
    window.resize(picture.width() + 12, picture.height() + 12);
  if (screen) window.move(screen->geometry().center() - window.rect().center());
  return ExecOrHook<QDialog>(window, PreviewHook(), [&window] { window.done(2); });
}

// ---- The window --------------------------------------------------------------------------

TFormPicchoser::TFormPicchoser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormPicchoser"));
  setWindowTitle(QString::fromUtf8("Karten-JPG auswählen"));
  setMinimumSize(624, 465);
  resize(624, 465);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* driveLabel = new QLabel(QStringLiteral("S&uchen in:"), this);
  top->addWidget(driveLabel);
  DriveComboBox1 = new QComboBox(this);
  DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
  driveLabel->setBuddy(DriveComboBox1);
  // The root path is stored as item data besides the visible text. FormActivate and DriveChanged
  // find a drive's entry by that data, so it must stay in the form QStorageInfo::rootPath gives.
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    DriveComboBox1->addItem(QStringLiteral("%1 [%2]").arg(volume.rootPath(), volume.name()), volume.rootPath());
  }
  top->addWidget(DriveComboBox1, 1);
  FlatButton5 = new QPushButton(QStringLiteral("Bilder"), this);
  FlatButton5->setObjectName(QStringLiteral("FlatButton5"));
  FlatButton5->setToolTip(Options.PictureFolder);
  top->addWidget(FlatButton5);
  MyBitBtn1 = new QPushButton(QStringLiteral("GPS_Map"), this);
  MyBitBtn1->setObjectName(QStringLiteral("MyBitBtn1"));
  MyBitBtn1->setToolTip(QString::fromUtf8("GPS_Map.jpg öffnen"));
  top->addWidget(MyBitBtn1);
  layout->addLayout(top);

  auto* splitter = new QSplitter(this);
  splitter->setChildrenCollapsible(false);
  folders_ = new QFileSystemModel(this);
  folders_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
  folders_->setRootPath(QString());
  Foldertree1 = new QTreeView(splitter);
  Foldertree1->setObjectName(QStringLiteral("Foldertree1"));
  // Folders appearing or vanishing elsewhere on disk leave the rows in view
  // where they are; the folder the program moves to is kept in sight while
  // the tree reads the folders around it.
  steadyRows_ = new SteadyTreeRows(Foldertree1, folders_);
  for (int column = 1; column < folders_->columnCount(); ++column) Foldertree1->hideColumn(column);
  Foldertree1->header()->hide();
  FileListBox1 = new QListWidget(splitter);
  FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
  Panel2 = new QGroupBox(QStringLiteral("Preview"), splitter);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setAcceptDrops(true);
  // Drops are taken by the group box, not the label: the label accepts none, so Qt offers a file
  // dragged over the picture to its parent. eventFilter handles both the drag and the drop.
  Panel2->installEventFilter(this);
  auto* previewLayout = new QVBoxLayout(Panel2);
  Jpeg1 = new QLabel(Panel2);
  Jpeg1->setObjectName(QStringLiteral("Jpeg1"));
  Jpeg1->setScaledContents(true);
  Jpeg1->setMinimumSize(1, 1);
  Jpeg1->installEventFilter(this);
  previewLayout->addWidget(Jpeg1, 1);
  // The preview's pop-up menu: a picture file from the clipboard.
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  Einfgen1 = PopupMenu2->addAction(QString::fromUtf8("Bild aus Zwischenablage einfügen"));
  Einfgen1->setObjectName(QStringLiteral("Einfgen1"));
  Jpeg1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Jpeg1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The clipboard is read here to enable the entry and again when it is chosen, so the paste
    // takes what the clipboard holds at that moment. PasteFile checks the file itself.
    Einfgen1->setEnabled(!ClipboardFileName().isEmpty());
    PopupMenu2->popup(Jpeg1->mapToGlobal(at));
  });
  connect(Einfgen1, &QAction::triggered, this, [this] { PasteFile(ClipboardFileName()); });
  // The buttons stand in two rows below the preview, so that their captions
  // fit at the window's smallest size.
  auto* previewButtons = new QGridLayout;
  FlatButton1 = new QPushButton(QStringLiteral("Voll&bild"), Panel2);
  FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
  FlatButton1->setToolTip(QStringLiteral("Preview ansehen"));
  FlatButton2 = new QPushButton(QString::fromUtf8("&Verknüpfung aufheben"), Panel2);
  FlatButton2->setObjectName(QStringLiteral("FlatButton2"));
  FlatButton3 = new QPushButton(QStringLiteral("Such&en"), Panel2);
  FlatButton3->setObjectName(QStringLiteral("FlatButton3"));
  FlatButton3->setToolTip(QStringLiteral("Suchdialog aufrufen"));
  FlatButton6 = new QPushButton(QStringLiteral("&Thumbnails anzeigen"), Panel2);
  FlatButton6->setObjectName(QStringLiteral("FlatButton6"));
  previewButtons->addWidget(FlatButton1, 0, 0);
  previewButtons->addWidget(FlatButton3, 0, 1);
  previewButtons->addWidget(FlatButton2, 1, 0, 1, 2);
  previewButtons->addWidget(FlatButton6, 2, 0, 1, 2);
  previewLayout->addLayout(previewButtons);
  layout->addWidget(splitter, 1);
  // Tree and list take the room their names need; the preview the rest.
  // The tree keeps the width it is given (its default, or the one kept for
  // this run) whatever the window's width: scaled with the other panes, a
  // kept width shrank on every opening until deep folders showed no name.
  // List and preview share the rest.
  Foldertree1->setMinimumWidth(150);
  FileListBox1->setMinimumWidth(150);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setStretchFactor(2, 1);
  constexpr int kTreeWidth = 190, kListWidth = 190, kPreviewWidth = 220;
  splitter->setSizes({kTreeWidth, kListWidth, kPreviewWidth});
  const PicChooserPlacement& kept = PicChooserPlacementForRun();

  auto* fields = new QGridLayout;
  auto* historyLabel = new QLabel(QStringLiteral("&History:"), this);
  fields->addWidget(historyLabel, 0, 0);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // Long folder paths are cut in the box, not the window widened by them.
  ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ComboBox1->setMinimumContentsLength(20);
  historyLabel->setBuddy(ComboBox1);
  fields->addWidget(ComboBox1, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Dateiname:"), this), 1, 0);
  Edit1 = new QLineEdit(QStringLiteral("*.jpg"), this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  fields->addWidget(Edit1, 1, 1);
  Label4 = new QLabel(QStringLiteral("Dateit&yp:"), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  fields->addWidget(Label4, 2, 0);
  FilterComboBox1 = new QComboBox(this);
  FilterComboBox1->setObjectName(QStringLiteral("FilterComboBox1"));
  FilterComboBox1->addItems(kFilterTexts);
  Label4->setBuddy(FilterComboBox1);
  fields->addWidget(FilterComboBox1, 2, 1);
  layout->addLayout(fields);

  auto* buttons = new QHBoxLayout;
  SpeedButton1 = new QPushButton(QStringLiteral("&Start"), this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setToolTip(QStringLiteral("Bildbearbeitung aufrufen"));
  BitBtn2 = new QPushButton(QStringLiteral("S&can"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setToolTip(QStringLiteral("Scanner aufrufen"));
  Button1 = new QPushButton(QStringLiteral("&OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("&Abbruch"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  FlatButton4 = new QPushButton(QStringLiteral("Hi&lfe"), this);
  FlatButton4->setObjectName(QStringLiteral("FlatButton4"));
  buttons->addWidget(SpeedButton1);
  buttons->addWidget(BitBtn2);
  buttons->addStretch(1);
  for (QPushButton* button : {Button1, Button2, FlatButton4}) buttons->addWidget(button);
  layout->addLayout(buttons);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  layout->addWidget(StatusBar1);

  // The folder history.
  QFile his(HistoryFile());
  // The history is text in code page 1252, the form in which done writes it; both sides must
  // change together. A file that cannot be opened leaves the history empty.
  if (!Options.BaseFolder.isEmpty() && his.open(QIODevice::ReadOnly))
    history_ = TextToStringList(Cp1252ToUnicode(his.readAll()));
  ComboBox1->addItems(history_);
  // Filling an empty combo box makes its first entry current. The box is set back to none, so that
  // Enter in it does not go to a folder nobody picked. The signals are connected further down, so
  // nothing reacts to this.
  ComboBox1->setCurrentIndex(-1);

  // The place kept for this run.
  if (kept.Width != 0 || kept.State == 2) {
    // State 2 is tested besides the width because a run whose choosers were closed maximised has a
    // state but no normal size. Such a window opens maximised again.
    if (kept.State == 2)
      setWindowState(Qt::WindowMaximized);
    else
      setGeometry(kept.Left, kept.Top, kept.Width, kept.Height);
    splitter->setSizes({kept.TreeWidth, kListWidth, kPreviewWidth});
  }

  // Hangs on the tree's present selection model. Giving the tree another model later would replace
  // that object and silently cut this connection, so the model has to be in place before.
  connect(Foldertree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) SetFolder(folders_->filePath(current));
          });
  // The list reports an empty text when it loses its current row; that must not wipe the name
  // field. A real name goes into Edit1, whose own change then loads the preview.
  connect(FileListBox1, &QListWidget::currentTextChanged, this, [this](const QString& name) {
    if (!name.isEmpty()) Edit1->setText(name);
  });
  connect(FileListBox1, &QListWidget::itemDoubleClicked, this, [this] { Button1Click(); });
  FileListBox1->installEventFilter(this);
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  // activated comes from a choice of the user and not from setCurrentIndex, so ApplyMask can set
  // the box itself without running this again.
  connect(FilterComboBox1, &QComboBox::activated, this, [this](int index) {
    ApplyMask(kMasks.value(index, kMasks[0]));
    SelectFirstFile();
  });
  // In a closed drive or history box the arrow keys only move through its
  // entries; Enter or a choice with the mouse goes there.
  DriveComboBox1->installEventFilter(this);
  ComboBox1->installEventFilter(this);
  // A closed combo box emits activated for arrow keys too. eventFilter sets keyboardNavigation_
  // before the box sees such a key, and the move through the entries then changes no folder.
  connect(DriveComboBox1, &QComboBox::activated, this, [this](int index) {
    if (!keyboardNavigation_) DriveChanged(index);
  });
  connect(ComboBox1, &QComboBox::currentIndexChanged, this,
          [this](int index) { ComboBox1->setToolTip(ComboBox1->itemText(index)); });
  connect(ComboBox1, &QComboBox::activated, this, [this](int index) {
    if (!keyboardNavigation_) HistoryChosen(index);
  });
  connect(FlatButton1, &QPushButton::clicked, this, [this] { FlatButton1Click(); });
  connect(FlatButton2, &QPushButton::clicked, this, [this] { done(ResultUnlink); });
  connect(FlatButton3, &QPushButton::clicked, this, [this] { FlatButton3Click(); });
  connect(FlatButton5, &QPushButton::clicked, this, [this] { FlatButton5Click(); });
  connect(FlatButton6, &QPushButton::clicked, this, [this] { FlatButton6Click(); });
  connect(MyBitBtn1, &QPushButton::clicked, this, [this] { MyBitBtn1Click(); });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { done(ResultCancel); });
  connect(FlatButton4, &QPushButton::clicked, this, [] { MainWindow().ShowHelp(kHelpContext); });
}

TFormPicchoser::~TFormPicchoser() = default;

void TFormPicchoser::SetShowHook(std::function<void(TFormPicchoser&)> hook) { ShowHook() = std::move(hook); }

int TFormPicchoser::ShowModal() {
  return ExecOrHook<TFormPicchoser>(*this, ShowHook(), [this] { done(ResultOther); });
}

QString TFormPicchoser::Folder() const { return folder_; }

// Answers the same as Folder: the tree's own selection is not asked, so a folder that the tree's
// model cannot find is still reported here.
QString TFormPicchoser::TreeFolder() const { return folder_; }

// The one place that changes folder_. The path is brought to forward slashes without a trailing
// one, so "C:\Bilder\" and "C:/Bilder" compare equal on Windows. folder_ must be set before
// ShowFolderInTree: that call changes the tree's current row, which calls back here, and the
// comparison with folder_ ends the circle. Whether the folder exists is not checked; GoToFolder
// does that.
void TFormPicchoser::SetFolder(const QString& folder) {
  const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
  if (clean.isEmpty() || clean == folder_) return;
  folder_ = clean;
  ShowFolderInTree();
  Foldertree1Change();
}

// A folder unknown to the model leaves the tree as it is, while list and status bar still follow
// folder_. FormActivate calls this a second time, when the tree has its real size and scrolling
// can work.
void TFormPicchoser::ShowFolderInTree() {
  const QModelIndex index = folders_->index(folder_);
  if (!index.isValid()) return;
  // Selected as a click selects it; the tree's own change of the current
  // folder comes back to SetFolder with the folder it already has.
  if (Foldertree1->currentIndex() != index)
    Foldertree1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  Foldertree1->scrollTo(index);
  steadyRows_->FollowCurrent();
}

// The way for folders that may be gone, such as those from the history or the options: a missing
// one changes nothing. Unlike SetFolder it also moves the focus to the tree.
void TFormPicchoser::GoToFolder(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  SetFolder(folder);
  Foldertree1->setFocus();
}

QStringList TFormPicchoser::ListedFiles() const {
  QStringList names;
  for (int i = 0; i < FileListBox1->count(); ++i) names << FileListBox1->item(i)->text();
  return names;
}

// Reads the folder afresh and keeps the names that fit mask_. The list's signals are blocked, so
// Edit1 and the preview stay as they are; callers that want a file selected do it afterwards.
void TFormPicchoser::FillFileList() {
  const QSignalBlocker block(FileListBox1);
  FileListBox1->clear();
  if (folder_.isEmpty()) return;
  // Masks compare without regard to case, as the file systems of the
  // pictures' cameras do.
  const QStringList names = QDir(folder_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  // The converted wildcard is anchored at both ends: "*.jpg" takes "Nord.JPG" but neither
  // "Nord.jpg.txt" nor "Nord.jpeg".
  const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask_),
                                   QRegularExpression::CaseInsensitiveOption);
  for (const QString& name : names)
    if (pattern.match(name).hasMatch()) FileListBox1->addItem(name);
}

// Refills the list first and then lets the type box follow. The box is touched while it still has
// its three entries: Edit1Change may have cut it down to JPG, and setCurrentIndex with a missing
// entry would leave the box blank.
void TFormPicchoser::ApplyMask(const QString& mask) {
  mask_ = mask;
  FillFileList();
  const int index = int(kMasks.indexOf(mask.toLower()));
  if (index >= 0 && FilterComboBox1->count() == kFilterTexts.size()) FilterComboBox1->setCurrentIndex(index);
}

// An index outside the masks falls back to JPG. The mask is applied even when the type box has
// been cut down and no longer shows it.
void TFormPicchoser::SetFilterIndex(int index) {
  if (FilterComboBox1->count() == kFilterTexts.size()) FilterComboBox1->setCurrentIndex(index);
  ApplyMask(kMasks.value(index, kMasks[0]));
}

// Selects a file by its path. The folder is changed when it differs, because SetFolder resets mask
// and name. The row is found without regard to case and selected with signals blocked, so Edit1
// changes once, at the end, and also when the file is not listed. If Edit1 already holds the name
// it emits no change, which is why callers load the preview themselves.
void TFormPicchoser::ApplyFilePath(const QString& path) {
  const QFileInfo info(path);
  if (QDir::cleanPath(info.absolutePath()) != folder_) SetFolder(info.absolutePath());
  const QList<QListWidgetItem*> found = FileListBox1->findItems(info.fileName(), Qt::MatchFixedString);
  if (!found.isEmpty()) {
    const QSignalBlocker block(FileListBox1);
    FileListBox1->setCurrentItem(found.first());
  }
  Edit1->setText(info.fileName());
}

// Show events also come when a window is shown again after being hidden. activated_, set in
// FormActivate, limits the preparation to the first one.
void TFormPicchoser::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!activated_) {
    FormShow();
    FormActivate();
  }
}

void TFormPicchoser::FormShow() {
  MyBitBtn1->setEnabled(QFileInfo::exists(IncludeBackslash(Options.BaseFolder) + QStringLiteral("GPS_Map.jpg")));
  if (PicChooserPlacementForRun().Width == 0)
    CentreOverMainWindow(*this);
  else
    PlaceWhenShown(*this, KeepInsideScreen);
  if (Mode == 1 || Mode == 2) {
    SpeedButton1->hide();
    BitBtn2->hide();
  }
}

// Turns the name in Edit1 into a selected row with preview, or takes the first file if Edit1 holds
// a mask or a missing file. It runs at the first showing and again after a drop, the GPS_Map
// button and the thumbnail choice, which put their name into Edit1 and then call it.
void TFormPicchoser::FormActivate() {
  activated_ = true;
  if (folder_.isEmpty()) SetFolder(Options.WorkFolder);
  // Set before the tree had its size: in sight now that it has one.
  if (!folder_.isEmpty()) ShowFolderInTree();
  if (!folder_.isEmpty()) {
    const QString root = QStorageInfo(folder_).rootPath();
    const int drive = DriveComboBox1->findData(root);
    if (drive >= 0) DriveComboBox1->setCurrentIndex(drive);
  }
  const QString text = Edit1->text();
  if (Mode == 2 && FileListBox1->count() == 0 && !QFileInfo(IncludeBackslash(folder_) + text).isFile()) {
    Edit1->setText(QStringLiteral("*.bmp"));
    SetFilterIndex(1);
  }
  // A text with a star is a mask, not a file, and gives no target.
  const QString target =
      Edit1->text().contains(QLatin1Char('*')) ? QString() : IncludeBackslash(folder_) + Edit1->text();
  if (!target.isEmpty() && QFileInfo(target).isFile()) {
    // The list has to show the file's type before ApplyFilePath looks for its row. With "Nord.bmp"
    // given and JPG files listed, filter 1 first lists the bitmaps and then the row is found.
    // Putting the mask into Edit1 in between makes the later return of the name a real change, so
    // Edit1Change sees it.
    const QString ext = QStringLiteral(".") + QFileInfo(target).suffix().toUpper();
    if (ext == QLatin1String(".BMP")) {
      Edit1->setText(QStringLiteral("*.bmp"));
      SetFilterIndex(1);
    } else if (ext == QLatin1String(".JPG")) {
      SetFilterIndex(0);
    } else if (ext == QLatin1String(".PNG")) {
      Edit1->setText(QStringLiteral("*.png"));
      SetFilterIndex(2);
    }
    ApplyFilePath(target);
    LoadPreview(target);
    FileListBox1->setFocus();
  } else if (FileListBox1->count() > 0) {
    // Copied into a path before ApplyFilePath, since the change of Edit1 may refill the list and
    // delete the item.
    const QString first = IncludeBackslash(folder_) + FileListBox1->item(0)->text();
    ApplyFilePath(first);
    // A picture the mode does not take turns the list to JPG files instead:
    // then there is nothing to preview.
    if (Edit1->text() == QFileInfo(first).fileName()) LoadPreview(first);
    FileListBox1->setFocus();
  }
  // From here on SelectFirstFile acts. Until then it returns at once, so that folder and mask
  // changes during preparation select nothing on their own.
  initialising_ = false;
}

// Starts each folder with JPG files and, if there are none, tries BMP, JPG and PNG until one lists
// something. A folder holding just Nord.png passes all of them and ends with "*.png"; so does a
// folder without pictures, PNG being the last tried.
void TFormPicchoser::Foldertree1Change() {
  StatusBar1->showMessage(folder_);
  if (!inFolderChange_) {
    inFolderChange_ = true;
    if (FilterComboBox1->count() == kFilterTexts.size()) FilterComboBox1->setCurrentIndex(0);
    mask_ = kMasks[0];
    FillFileList();
    if (FileListBox1->count() == 0) {
      for (int index : {1, 0, 2}) {
        SetFilterIndex(index);
        if (FileListBox1->count() > 0) break;
      }
    }
    inFolderChange_ = false;
  }
  {
    // The mask replaces whatever name stood in Edit1, quietly, so that Edit1Change does not run
    // for it. Hence the rule for all callers: set the folder first and the name afterwards, or the
    // name is lost.
    const QSignalBlocker block(Edit1);
    Edit1->setText(mask_);
  }
  SelectFirstFile();
}

void TFormPicchoser::SelectFirstFile() {
  if (initialising_) return;
  if (FileListBox1->count() > 0) {
    // The name is read before anything else happens: putting it into the
    // name field may refill the list (a bitmap where only JPG files are
    // taken turns it to the JPG files, perhaps none), so no row of it is read
    // afterwards. The row is selected quietly and the name field changed
    // once, outside the list's own signals.
    const QString first = FileListBox1->item(0)->text();
    {
      const QSignalBlocker block(FileListBox1);
      FileListBox1->setCurrentRow(0);
    }
    Edit1->setText(first);
  }
  // Asked again rather than as an else, because setting the name above can empty the list. In mode
  // 0 with a folder holding just Nord.bmp, the name makes Edit1Change switch to "*.jpg", the list
  // becomes empty, and the preview is cleared here.
  if (FileListBox1->count() == 0) {
    // Nothing to preview: no size of an earlier picture stays in the caption.
    fullPicture_ = QImage();
    Jpeg1->clear();
    Panel2->setTitle(QStringLiteral("Preview"));
  }
}

// Keeps the picture in full size in fullPicture_ for the full-size window and the caption; the
// label merely scales its own copy for display.
void TFormPicchoser::LoadPreview(const QString& path) {
  QImage picture;
  if (!picture.load(path)) return;  // the previous preview stays
  fullPicture_ = picture;
  Jpeg1->setPixmap(QPixmap::fromImage(picture));
  Panel2->setTitle(QStringLiteral("Preview (%1x%2)").arg(picture.width()).arg(picture.height()));
}

// Runs on every change of the name, typed or set by code, and loads the preview of an existing
// picture. Before FormActivate it does nothing, so an opener can set a name without loading
// anything.
void TFormPicchoser::Edit1Change() {
  if (!activated_) return;
  const QString text = Edit1->text();
  const QString path = QFileInfo(text).isAbsolute() ? text : IncludeBackslash(folder_) + text;
  const bool exists = !text.contains(QLatin1Char('*')) && QFileInfo(path).isFile();
  const QString ext = QFileInfo(path).suffix().toLower();
  // Modes 0 and 1 take JPG files, so an existing BMP or PNG named here turns the window back to
  // them. takingGivenFile_ lifts this while a dropped or pasted file is put in, as AnswerJpeg
  // converts it on OK.
  if ((Mode == 0 || Mode == 1) && !takingGivenFile_ && exists &&
      (ext == QLatin1String("bmp") || ext == QLatin1String("png"))) {
    // This calls Edit1Change again from inside itself. The nested call sees a star, finds no file
    // and merely renews the caption, so the recursion ends after one step.
    Edit1->setText(QStringLiteral("*.jpg"));
    // Only JPG files may be chosen here; the list follows its type box.
    while (FilterComboBox1->count() > 1) FilterComboBox1->removeItem(FilterComboBox1->count() - 1);
    // The type box now has one entry for the rest of this window's life. Other places compare its
    // count with kFilterTexts to notice that.
    FilterComboBox1->setCurrentIndex(0);
    ApplyMask(kMasks[0]);
    return;
  }
  MainWindow().SetCursor(CursorShape::Hourglass);
  if (exists && IsPictureExtension(path)) LoadPreview(path);
  if (!fullPicture_.isNull())
    Panel2->setTitle(QStringLiteral("Preview (%1x%2)").arg(fullPicture_.width()).arg(fullPicture_.height()));
  MainWindow().SetCursor(CursorShape::Default);
}

// Sets chosen_ and answers true, or answers false with chosen_ untouched, and Button1Click then
// keeps the dialog open. A BMP or PNG is decoded and written as a JPEG into the private folder, so
// D:/Karten/Nord.bmp is answered as a path ending in Nord.jpg and the source stays unchanged.
// Other extensions pass as they are.
bool TFormPicchoser::AnswerJpeg(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext != QLatin1String("bmp") && ext != QLatin1String("png")) {
    chosen_ = path;
    return true;
  }
  // Author and map pictures are JPEG files whatever was chosen.
  QImage picture;
  QString why;
  if (!LoadPictureFile(path, picture, &why)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), why);
    return false;
  }
  const QString copy = PrivateJpegPath(path);
  if (copy.isEmpty() || !SaveJpegFallback(picture, copy)) return false;
  chosen_ = copy;
  return true;
}

void TFormPicchoser::Button1Click() {
  const QString text = Edit1->text();
  // A mask in the name field means no file is chosen, so OK does nothing and the dialog stays
  // open.
  if (text.startsWith(QStringLiteral("*."))) return;
  // The folder enters the history before the picture is converted, and so stays there even if
  // AnswerJpeg fails. Refilling the box emits currentIndexChanged, which updates the tool tip, but
  // not activated, so no folder change follows.
  AddToRecentList(folder_, kHistoryMaxIndex, history_);
  ComboBox1->clear();
  ComboBox1->addItems(history_);
  const QString path = QFileInfo(text).isAbsolute() ? text : IncludeBackslash(folder_) + text;
  if (Mode == 0 || Mode == 1) {
    if (!AnswerJpeg(path)) return;
  } else {
    chosen_ = path;
  }
  done(ResultOk);
}

void TFormPicchoser::FlatButton1Click() { ShowPicturePreview(this, fullPicture_, false); }

void TFormPicchoser::FlatButton3Click() {
  // The data folder's drive in the file manager, where the user searches.
  const QString root = QStorageInfo(Options.BaseFolder).rootPath();
  // If no root can be found for the data folder, the folder itself is opened; with neither,
  // nothing happens.
  const QString folder = root.isEmpty() ? QDir::fromNativeSeparators(Options.BaseFolder) : root;
  if (!folder.isEmpty()) Shell().OpenUrl(QUrl::fromLocalFile(folder));
}

void TFormPicchoser::FlatButton5Click() { GoToFolder(Options.PictureFolder); }

void TFormPicchoser::MyBitBtn1Click() {
  // The folder comes first because its change overwrites Edit1. FormActivate then sets the JPG
  // filter, selects the row and loads the preview.
  GoToFolder(Options.BaseFolder);
  Edit1->setText(QStringLiteral("GPS_Map.jpg"));
  FormActivate();
}

void TFormPicchoser::FlatButton6Click() {
  TFormThumb overview(this);
  overview.Files.clear();
  overview.Mode = Mode > 1 ? 6 : 5;
  overview.Folder = IncludeBackslash(folder_);
  const int result = overview.ShowModal();
  // The overview's answer is checked again for an existing file of a known extension before folder
  // and name are changed.
  if (result == TFormThumb::ResultOk && QFileInfo(overview.SelectedFile).isFile() &&
      IsPictureExtension(overview.SelectedFile)) {
    const QFileInfo info(overview.SelectedFile);
    SetFolder(info.absolutePath());
    Edit1->setText(info.fileName());
    FormActivate();
    Edit1->setText(info.fileName());
  }
  MainWindow().SetCursor(CursorShape::Default);
}

void TFormPicchoser::SpeedButton1Click() {
  const QString program = WithoutSurroundingQuotes(Options.ImageEditor);
  // The editor is started without arguments, so it does not receive the selected picture. An empty
  // setting and a failed start end in the same message.
  if (program.trimmed().isEmpty() || !MainWindow().RunAndWait(program, QStringList(), 1))
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Bildbearbeitungsprogramm konnte nicht aufgerufen werden"));
}

void TFormPicchoser::BitBtn2Click() {
  TTwainControl twain;
  // A negative answer is reported as the missing library and 0 as a missing scanner; both end
  // before anything is acquired.
  const int available = twain.IsAvailable();
  if (available <= 0) {
    PlayWaveResource(15);
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          available < 0 ? QStringLiteral("\rEZTW32.DLL nicht installiert")
                                        : QStringLiteral("\rTwain-Scanner nicht vorhanden"));
    return;
  }
  MainWindow().SetCursor(CursorShape::Hourglass);
  QImage scanned;
  int result = 0;
  try {
    result = twain.AcquireToPicture(&scanned);
  } catch (const TwainError&) {
    // An error of the scanner counts like a scan without result: the dialog stays open and the
    // cursor is set back below.
    result = 0;
  }
  if (result == 1 && !scanned.isNull()) {
    const QString copy = PrivateJpegPath(QStringLiteral("Scan.jpg"));
    if (!copy.isEmpty() && SaveJpegFallback(scanned, copy)) {
      // The scan is answered like a chosen file: the opener links it.
      chosen_ = copy;
      MainWindow().SetCursor(CursorShape::Default);
      // Closes without going through Button1Click, so the current folder is not added to the
      // history by a scan.
      done(ResultOk);
      return;
    }
  }
  MainWindow().SetCursor(CursorShape::Default);
}

// Takes the first of the dropped files and ignores the rest; something that is not an existing
// picture file is ignored altogether.
void TFormPicchoser::DropFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  const QString file = files.first();
  if (!QFileInfo(file).isFile() || !IsPictureExtension(file)) return;
  const QFileInfo info(file);
  // A file the user hands over is taken as it is; OK turns it into a JPEG
  // where only JPEG files are taken.
  const QScopedValueRollback<bool> given(takingGivenFile_, true);
  SetFolder(info.absolutePath());
  GoToFolder(info.absolutePath());
  Edit1->setText(info.fileName());
  FormActivate();
}

// Does by hand what DropFiles leaves to FormActivate. The filter is chosen from the extension,
// "Nord.png" giving "*.png" and index 2, because SetFolder does nothing when the file lies in the
// folder already shown, and its row might then not be listed.
void TFormPicchoser::PasteFile(const QString& file) {
  if (file.isEmpty() || !QFileInfo(file).isFile() || !IsPictureExtension(file)) return;
  const QFileInfo info(file);
  const QScopedValueRollback<bool> given(takingGivenFile_, true);
  SetFolder(info.absolutePath());
  const int index = int(kMasks.indexOf(QStringLiteral("*.") + info.suffix().toLower()));
  if (index >= 0) SetFilterIndex(index);
  ApplyFilePath(info.absoluteFilePath());
  LoadPreview(info.absoluteFilePath());
}

// A drive that is missing or holds nothing is not entered; the box goes back to the drive of the
// current folder. Setting it by code emits no activated, so this does not call itself.
void TFormPicchoser::DriveChanged(int index) {
  const QString root = DriveComboBox1->itemData(index).toString();
  if (!root.isEmpty() && QDir(root).exists() &&
      !QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) {
    SetFolder(root);
  } else {
    const int back = DriveComboBox1->findData(QStorageInfo(folder_).rootPath());
    if (back >= 0) DriveComboBox1->setCurrentIndex(back);
  }
  SelectFirstFile();
}

// Receives the keys that the focused control has not used up: Ctrl+V in the name field, for
// instance, pastes text there and no file here. Escape is taken before QDialog, whose reject would
// answer ResultOther instead of ResultCancel.
void TFormPicchoser::keyPressEvent(QKeyEvent* event) {
  const bool ctrlOnly = event->modifiers() == Qt::ControlModifier;
  if (event->key() == Qt::Key_Escape) {
    done(ResultCancel);
    return;
  }
  if (event->key() == Qt::Key_F2) {
    // Reads the folder again with the present mask, for files added meanwhile. Name field and
    // preview stay.
    FillFileList();
    return;
  }
  if (ctrlOnly && event->key() == Qt::Key_P) {
    FlatButton5Click();
    return;
  }
  if (ctrlOnly && event->key() == Qt::Key_V) {
    PasteFile(ClipboardFileName());
    return;
  }
  QDialog::keyPressEvent(event);
}

// If the folder no longer exists, GoToFolder leaves everything in place and just the focus moves.
// The focus goes to the list last, since GoToFolder gives it to the tree.
void TFormPicchoser::HistoryChosen(int index) {
  ComboBox1->setToolTip(ComboBox1->itemText(index));
  GoToFolder(ComboBox1->itemText(index));
  FileListBox1->setFocus();
}

// Sees the events of the watched controls before they do; answering true keeps an event from them.
// For the two combo boxes a key press other than Enter marks keyboard navigation and passes on, so
// the box moves its entry while the activated handlers hold still.
bool TFormPicchoser::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == DriveComboBox1 || watched == ComboBox1) &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (event->type() == QEvent::KeyRelease) {
      // A held key sends repeated releases on some platforms. They are skipped so that the mark
      // lasts until the key is really let go.
      if (!key->isAutoRepeat()) keyboardNavigation_ = false;
      return false;
    }
    if (!enter) {
      keyboardNavigation_ = true;
      return false;
    }
    keyboardNavigation_ = false;
    auto* box = static_cast<QComboBox*>(watched);
    // Enter is swallowed even without an entry, as QDialog would otherwise press the default
    // button OK.
    if (box->currentIndex() < 0) return true;
    if (box == ComboBox1) {
      HistoryChosen(box->currentIndex());
    } else {
      // Enter goes to the drive's root without asking whether it holds
      // anything.
      const QString root = box->currentData().toString();
      if (!root.isEmpty()) SetFolder(root);
      Foldertree1->setFocus();
    }
    return true;
  }
  if (watched == FileListBox1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Shift+Enter opens the full-size preview, plain Enter acts as OK. Answering true stops
      // QDialog from pressing OK a second time.
      if (key->modifiers() & Qt::ShiftModifier)
        FlatButton1Click();
      else
        Button1Click();
      return true;
    }
  }
  if (watched == Jpeg1 && event->type() == QEvent::MouseButtonDblClick) {
    FlatButton1Click();
    return true;
  }
  if (watched == Panel2 && event->type() == QEvent::DragEnter) {
    auto* drag = static_cast<QDragEnterEvent*>(event);
    // Accepts any drag with URLs; which of them are local picture files is sorted out at the drop.
    if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
    return true;
  }
  if (watched == Panel2 && event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    QStringList files;
    for (const QUrl& url : drop->mimeData()->urls())
      if (url.isLocalFile()) files << url.toLocalFile();
    DropFiles(files);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The title bar's close button ends here, and so is told apart from the Abbruch button, which
// answers ResultCancel.
void TFormPicchoser::reject() { done(ResultOther); }

// Every button and key that closes the dialog ends here, so history and placement are saved after
// a cancel too. closing_ keeps a second call from saving again.
void TFormPicchoser::done(int result) {
  if (!closing_) {
    closing_ = true;
    if (!Options.BaseFolder.isEmpty()) WriteFileAtomically(HistoryFile(), UnicodeToCp1252(StringListText(history_)));
    PicChooserPlacement& kept = PicChooserPlacementForRun();
    // The size of a maximised window is not kept; the last normal one stays, and State alone tells
    // the next chooser to open maximised.
    if (!(windowState() & Qt::WindowMaximized)) {
      kept.Width = width();
      kept.Height = height();
      kept.Left = x();
      kept.Top = y();
    }
    kept.State = (windowState() & Qt::WindowMaximized) ? 2 : 0;
    kept.TreeWidth = Foldertree1->width();
  }
  QDialog::done(result);
}

// ---- Openers -------------------------------------------------------------------------------

PictureChooserAnswer RunPictureChooser(const PictureChooserRequest& request) {
  TFormPicchoser chooser(DialogParentWindow());
  if (!request.Caption.isEmpty()) chooser.setWindowTitle(request.Caption);
  chooser.Mode = request.Mode;
  if (!request.TypeBoxEnabled) {
    chooser.Label4->setEnabled(false);
    chooser.FilterComboBox1->setEnabled(false);
  }
  // Before the dialog is shown, folder and name are merely stored, and FormActivate selects the
  // file later. A full path in File overrides Folder: "D:/Karten/Nord.jpg" gives the folder
  // D:/Karten and the name Nord.jpg. A bare name is looked for in the folder set here.
  if (!request.Folder.isEmpty()) chooser.SetFolder(request.Folder);
  if (!request.File.isEmpty()) {
    if (QFileInfo(request.File).isAbsolute()) {
      chooser.SetFolder(QFileInfo(request.File).absolutePath());
      chooser.Edit1->setText(QFileInfo(request.File).fileName());
    } else {
      chooser.Edit1->setText(request.File);
    }
  }
  PictureChooserAnswer choice;
  choice.Result = chooser.ShowModal();
  // For any other result File stays empty, so callers must look at Result to tell unlinking from
  // cancelling.
  if (choice.Result == TFormPicchoser::ResultOk) choice.File = chooser.ChosenFile();
  return choice;
}
