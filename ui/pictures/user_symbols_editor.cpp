/*
 * Lets the user add, remove, reorder, back up and restore the program's own symbols. Edits go
 * straight into the shared list imgBen, while saved_ keeps its state from the opening for
 * "&Abbruch". Each list item carries as its text the 1-based number of its symbol in imgBen, so
 * dragging only moves items and leaves imgBen alone until ApplyViewOrder brings both into line.
 * That call must come before steps that treat a row as a position in imgBen or rebuild the view
 * from it. The symbol file is written by "&OK" alone, and only when modified_ is set.
 */
#include "ui/pictures/user_symbols_editor.h"

#include "model/export_folder.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/program_folder_chooser.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/modal_run.h"
#include "platform/zip_archive.h"
#include "ui/pictures/picture_chooser.h"
#include "ui/pictures/symbol_bitmap.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The symbol list: an icon view laid out by itself, whose items the user
// reorders by dragging one onto another inside the list (onto empty space:
// to the end). The drag is the list's own; nothing leaves or enters it.
class SymbolListView : public QListWidget {
 public:
  using QListWidget::QListWidget;
  // Called after a finished drag with the row picked up and the row under the pointer, or -1 for
  // empty space. The list itself moves nothing; the receiver does.
  std::function<void(int from, int to)> Dropped;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    QListWidget::mousePressEvent(event);
    // A press starts afresh: only the left button on an item sets dragRow_, so a press on empty
    // space can never become a drag.
    dragRow_ = -1;
    dragging_ = false;
    if (event->button() != Qt::LeftButton) return;
    if (QListWidgetItem* item = itemAt(event->position().toPoint())) {
      dragRow_ = row(item);
      pressedAt_ = event->position().toPoint();
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // While an item is held the base class gets no move events, which keeps its own selecting by
    // dragging out of the way.
    if (dragRow_ < 0 || !(event->buttons() & Qt::LeftButton)) {
      QListWidget::mouseMoveEvent(event);
      return;
    }
    // The pointer must first travel the system's drag distance, counted as horizontal plus
    // vertical way, so a click with a slight shake stays a click. With a distance of 10, 6 right
    // and 4 down are enough.
    if (!dragging_ &&
        (event->position().toPoint() - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
      dragging_ = true;
      viewport()->setCursor(Qt::DragMoveCursor);
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The drag state is read before it is reset below, and Dropped runs last, because its receiver
    // takes items out of the list and puts them back.
    const bool drop = dragging_ && event->button() == Qt::LeftButton;
    const int from = dragRow_;
    dragRow_ = -1;
    dragging_ = false;
    // The view ends its own press (and selects nothing on the release).
    QListWidget::mouseReleaseEvent(event);
    if (!drop) return;
    viewport()->unsetCursor();
    QListWidgetItem* target = itemAt(event->position().toPoint());
    const int to = target ? row(target) : -1;
    // Dropping an item on itself does nothing. Empty space gives -1, which differs from every
    // valid row, so it is still reported.
    if (to != from && Dropped) Dropped(from, to);
  }

 private:
  int dragRow_ = -1;
  bool dragging_ = false;
  QPoint pressedAt_;
};

std::function<void(TFormBenImg&)>& ShowHook() {
  static std::function<void(TFormBenImg&)> hook;
  return hook;
}

const QString kZipFilter = QStringLiteral("Zip-Dateien (*.zip)|*.zip");
const QString kBackupName = QStringLiteral("Trailvex_UserSymbols.zip");

QString ExportFolder() { return ProgramExportFolder(); }

// How many "Img<n>.bmp" an archive holds in an unbroken row from 1.
int BackupSymbolCount(const QString& archive) {
  const QStringList names = ListZipEntries(archive);
  // Counting stops at the first gap: Img1, Img2 and Img4 give 2, and an archive without Img1 gives
  // 0. The entries may stand in any order and their names in any case.
  int count = 0;
  while (names.contains(QStringLiteral("Img%1.bmp").arg(count + 1), Qt::CaseInsensitive)) ++count;
  return count;
}

}  // namespace

QString SymbolFilePath() { return IncludeBackslash(Options.BaseFolder) + QStringLiteral("Trailvex.sym"); }

// saved_ is copied here, not in ShowModal, so "&Abbruch" goes back to the list as it was when the
// window object was made.
TFormBenImg::TFormBenImg(QWidget* parent) : QDialog(parent), saved_(imgBen) {
  setObjectName(QStringLiteral("FormBenImg"));
  setWindowTitle(QStringLiteral("Benutzerdefinierte Symbole"));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* group1 = new QGroupBox(QString::fromUtf8("Ausgewähltes Symbol"), this);
  auto* group1Layout = new QVBoxLayout(group1);
  Image1 = new QLabel(group1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(60, 60);
  Image1->setScaledContents(true);
  group1Layout->addWidget(Image1);
  auto* hint = new QLabel(
      QString::fromUtf8("Benutzerdefinierte Symbole sollten in einer Pixelgröße von \r\n16x16 Pixel vorliegen. Davon "
                        "abweichende Maße können \r\nverzerrte Symbole zur Folge haben oder unschöne Artefakte "
                        "\r\naufweisen! Die Transparenzfarbe entspricht dem \r\nPixel 0,0 (= Farbwert linke obere Ecke "
                        "der Symbolgrafik)."),
      group1);
  hint->setObjectName(QStringLiteral("Label1"));
  group1Layout->addWidget(hint);
  left->addWidget(group1);
  BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("&Abbruch"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  left->addStretch(1);
  left->addWidget(BitBtn1);
  left->addWidget(BitBtn2);
  layout->addLayout(left);

  GroupBox2 = new QGroupBox(QStringLiteral("Symbole"), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  auto* right = new QVBoxLayout(GroupBox2);
  auto* list = new SymbolListView(GroupBox2);
  ListView1 = list;
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setViewMode(QListView::IconMode);
  ListView1->setIconSize(QSize(32, 32));
  // Arranged from the left by the view: an item is never placed by hand.
  ListView1->setMovement(QListView::Static);
  ListView1->setResizeMode(QListView::Adjust);
  ListView1->setWrapping(true);
  // Qt's own item dragging is off, since SymbolListView does the dragging with its mouse handlers
  // and reports it through Dropped.
  ListView1->setDragDropMode(QAbstractItemView::NoDragDrop);
  list->Dropped = [this](int from, int to) { MoveItem(from, to); };
  right->addWidget(ListView1, 1);
  auto makeButton = [this, right](const char* name, const QString& caption, const QString& tip) {
    auto* button = new QPushButton(caption, GroupBox2);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    right->addWidget(button);
    return button;
  };
  btnAdd = makeButton("btnAdd", QString::fromUtf8("&Hinzufügen"), QString::fromUtf8("Symbol hinzufügen"));
  Button2 = makeButton("Button2", QStringLiteral("&Entfernen"), QStringLiteral("markiertes Symbol entfernen"));
  Button3 = makeButton("Button3", QString::fromUtf8("(Alle) &Löschen"), QString::fromUtf8("Alle Symbole löschen"));
  btnImport = makeButton("btnImport", QStringLiteral("&Batchimport"),
                         QStringLiteral("Verzeichnis einlesen und Symbole importieren"));
  btnexport =
      makeButton("btnexport", QStringLiteral("Symbole sichern"), QStringLiteral("Symbole in Zip-Archiv sichern..."));
  btnimport2 = makeButton("btnimport2", QString::fromUtf8("Symbole zurückspielen"),
                          QString::fromUtf8("Symbole aus Zip-Archiv zurückspielen..."));
  layout->addWidget(GroupBox2, 1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
  connect(btnexport, &QPushButton::clicked, this, [this] { btnexportClick(); });
  connect(btnimport2, &QPushButton::clicked, this, [this] { btnimport2Click(); });
  connect(ListView1, &QListWidget::currentRowChanged, this, [this] { ShowSelected(); });

  // Comes last because it uses the list, the buttons, the group box title and the picture label,
  // which must all exist by then.
  RebuildView();
}

TFormBenImg::~TFormBenImg() = default;

void TFormBenImg::SetShowHook(std::function<void(TFormBenImg&)> hook) { ShowHook() = std::move(hook); }

int TFormBenImg::ShowModal() {
  CentreOverMainWindow(*this);
  FixFormUiState(this);
  if (ListView1->count() > 0) SelectItem(0);
  ShowSelected();
  return ExecOrHook<TFormBenImg>(*this, ShowHook(), [this] { done(ResultClosed); });
}

// Gives the symbol numbers in the order shown. After the first of three symbols was dragged to the
// end the result is 2, 3, 1, until ApplyViewOrder makes it 1, 2, 3 again.
QList<int> TFormBenImg::ItemNumbers() const {
  QList<int> numbers;
  for (int i = 0; i < ListView1->count(); ++i) numbers << ListView1->item(i)->text().toInt();
  return numbers;
}

// Makes the view anew from imgBen and numbers the items from 1. An order that was only dragged in
// the view is lost here, so callers who want to keep it run ApplyViewOrder first.
void TFormBenImg::RebuildView() {
  ListView1->clear();
  for (int i = 0; i < imgBen.Count(); ++i) {
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(imgBen.Symbol(i))), QString::number(i + 1));
    item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
    ListView1->addItem(item);
  }
  UpdateButtons();
  ShowSelected();
}

void TFormBenImg::ShowSelected() {
  QListWidgetItem* item = ListView1->currentItem();
  // The symbol is found through the item's number, not its row, as the two differ after a drag.
  // Without a current item the picture label is left as it is, and only the count in the title is
  // renewed.
  if (item) Image1->setPixmap(QPixmap::fromImage(imgBen.Symbol(item->text().toInt() - 1)));
  GroupBox2->setTitle(QStringLiteral("Symbole (%1)").arg(ListView1->count()));
}

// Adding and batch import are greyed once the list holds kMaxSymbols, so this has to run after
// each change of the count.
void TFormBenImg::UpdateButtons() {
  const bool room = imgBen.Count() < SymbolImageList::kMaxSymbols;
  btnAdd->setEnabled(room);
  btnImport->setEnabled(room);
}

void TFormBenImg::SelectItem(int index) {
  if (ListView1->count() == 0) return;
  // The row is held within the list: after the last of five items was removed, row 4 becomes 3.
  // ShowSelected is called directly as well, because the signal stays away when the row number
  // does not change although another symbol now stands there.
  ListView1->setCurrentRow(qBound(0, index, ListView1->count() - 1));
  ListView1->setFocus();
  ShowSelected();
}

// Rebuilds imgBen in the order of the view and renumbers the items. With the items 2, 3, 1 the old
// second symbol becomes the first. A second call changes nothing. A symbol without an item would
// be dropped, so every symbol in imgBen needs its item before this is called.
void TFormBenImg::ApplyViewOrder() {
  const SymbolImageList before = imgBen;
  SymbolImageList ordered;
  for (int number : ItemNumbers()) ordered.Add(before.Symbol(number - 1));
  imgBen = ordered;
  for (int i = 0; i < ListView1->count(); ++i) {
    ListView1->item(i)->setText(QString::number(i + 1));
    ListView1->item(i)->setIcon(QIcon(QPixmap::fromImage(imgBen.Symbol(i))));
  }
}

void TFormBenImg::btnAddClick() {
  if (imgBen.IsFull()) return;
  PictureChooserRequest request;
  request.Caption = QString::fromUtf8("Symbol auswählen");
  // Mode 2 lets the user choose BMP and PNG files too, where modes 0 and 1 take only JPG.
  request.Mode = 2;
  const PictureChooserAnswer answer = RunPictureChooser(request);
  if (answer.Result == TFormPicchoser::ResultOk) {
    QImage bitmap;
    if (LoadSymbolBitmap(bitmap, answer.File, 16, 16) && !bitmap.isNull()) {
      modified_ = true;
      // Items keep the numbers of their symbols; a new one goes to the end.
      imgBen.AddMasked(bitmap, bitmap.pixel(0, 0));
      auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(imgBen.Symbol(imgBen.Count() - 1))),
                                       QString::number(imgBen.Count()));
      ListView1->addItem(item);
    }
  }
  UpdateButtons();
  ShowSelected();
}

void TFormBenImg::btnImportClick() {
  const QString folder = ChooseProgramFolder(QStringLiteral("Verzeichnis einlesen"), Options.PictureFolder);
  if (folder.isEmpty()) return;
  MainWindow().SetCursor(CursorShape::Hourglass);
  QStringList pictures;
  ScanPictureDates(folder, pictures, false, nullptr);
  if (!pictures.isEmpty()) {
    modified_ = true;
    // Must run before the first symbol is added: the new ones have no items yet, so a later call
    // would drop them, and RebuildView below would otherwise undo a pending drag.
    ApplyViewOrder();
    for (const QString& line : pictures) {
      if (imgBen.IsFull()) break;
      // Takes everything after the first semicolon, so a path that contains semicolons itself
      // stays whole: "x;C:\a;b.bmp" gives "C:\a;b.bmp".
      const QString path = line.section(QLatin1Char(';'), 1);
      QImage bitmap;
      // A file that is missing or cannot be loaded is passed over and the import goes on; only a
      // full list ends it early.
      if (!QFileInfo(path).isFile() || !LoadSymbolBitmap(bitmap, path, 16, 16) || bitmap.isNull()) continue;
      imgBen.AddMasked(bitmap, bitmap.pixel(0, 0));
    }
    RebuildView();
    SelectItem(0);
  }
  MainWindow().SetCursor(CursorShape::Default);
  UpdateButtons();
}

void TFormBenImg::Button2Click() {
  const int row = ListView1->currentRow();
  if (row < 0) return;
  modified_ = true;
  // A pending reorder first reaches imgBen, so that the position removed is
  // the symbol shown there.
  ApplyViewOrder();
  imgBen.Delete(row);
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete ListView1->takeItem(row);
  // Closes the gap in the numbers before SelectItem looks up a symbol by them: when the second of
  // 1, 2, 3 goes, the item 3 becomes 2, which is its new place in imgBen.
  for (int i = 0; i < ListView1->count(); ++i) ListView1->item(i)->setText(QString::number(i + 1));
  SelectItem(row);
  UpdateButtons();
  ShowSelected();
}

void TFormBenImg::Button3Click() {
  modified_ = true;
  ListView1->clear();
  imgBen.Clear();
  // ShowSelected leaves the picture alone when no item is current, so it is emptied here.
  Image1->clear();
  UpdateButtons();
  ShowSelected();
}

// Changes only the view and sets modified_; the items keep their numbers, and imgBen follows with
// the next ApplyViewOrder.
void TFormBenImg::MoveItem(int from, int to) {
  if (from < 0 || from >= ListView1->count()) return;
  // Onto an item: it takes that item's place and the items between shift by
  // one; onto empty space: to the end.
  const int target = to < 0 || to >= ListView1->count() ? ListView1->count() - 1 : to;
  QListWidgetItem* item = ListView1->takeItem(from);
  // The target row is used unchanged although the list is one shorter now. With A B C D, moving 0
  // to 2 gives B C A D, moving 2 to 0 gives C A B D, and moving 0 to empty space gives B C D A.
  ListView1->insertItem(target, item);
  ListView1->setCurrentItem(item);
  modified_ = true;
  ShowSelected();
}

void TFormBenImg::BitBtn1Click() {
  // Without a change the file is not touched. After a failed write modified_ stays set, so the
  // next "&OK" tries again.
  if (modified_) {
    MainWindow().SetCursor(CursorShape::Hourglass);
    ApplyViewOrder();
    // Written in one step: the old file stays until the new one is complete.
    const bool written = WriteSymbolFile(SymbolFilePath(), imgBen);
    MainWindow().SetCursor(CursorShape::Default);
    RebuildView();
    if (!written) {
      // The window stays open: the edit is still there to be saved again or
      // dropped with "&Abbruch".
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Benutzerdefinierte Symbole"),
                            QString::fromUtf8("Die Symboldatei \"%1\" konnte nicht geschrieben werden.\r\n"
                                              "Die gespeicherten Symbole bleiben unverändert.")
                                .arg(QDir::toNativeSeparators(SymbolFilePath())));
      return;
    }
  }
  done(ResultOk);
}

void TFormBenImg::BitBtn2Click() {
  // Takes back every edit since the opening, a restored backup included. The symbol file needs no
  // undoing, as this window writes it only on "&OK".
  imgBen = saved_;
  done(ResultAbort);
}

// Closing the window by its frame writes no file and, unlike "&Abbruch", does not put saved_ back:
// imgBen keeps what was edited so far.
void TFormBenImg::reject() { done(ResultClosed); }

void TFormBenImg::keyPressEvent(QKeyEvent* event) {
  // Handled before QDialog sees the key, which would call reject and so leave the edits in imgBen;
  // Escape is to act like "&Abbruch".
  if (event->key() == Qt::Key_Escape) {
    BitBtn2Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormBenImg::btnexportClick() {
  if (ListView1->count() == 0) return;
  // The folder is made first so that the file dialog can open in it.
  QDir().mkpath(ExportFolder());
  DialogService::FileRequest request;
  request.Save = true;
  request.InitialDir = ExportFolder();
  const QString proposed = UniqueFileName(IncludeBackslash(ExportFolder()) + kBackupName, false);
  // The dialog gets a bare name next to its folder; when no unique name comes back, the plain
  // backup name is proposed and the overwrite prompt guards an existing file.
  request.FileName = QFileInfo(proposed.isEmpty() ? kBackupName : proposed).fileName();
  request.Filter = kZipFilter;
  request.DefaultExt = QStringLiteral("zip");
  request.OverwritePrompt = true;
  const DialogService::FileAnswer answer = Dialogs().runFileDialog(request);
  if (!answer.Accepted) return;
  MainWindow().SetCursor(CursorShape::Hourglass);
  // The bitmaps are made in memory and the archive written in one step.
  QList<ZipSource> members;
  // The view's order is used directly, so a pending drag reaches the archive without changing
  // imgBen or modified_. With the items 2, 3, 1 the symbol 2 becomes Img1.bmp. The names run from
  // 1 without a gap, as BackupSymbolCount expects them.
  const QList<int> numbers = ItemNumbers();
  for (int i = 0; i < numbers.size(); ++i)
    members << ZipSource{QStringLiteral("Img%1.bmp").arg(i + 1), QString(),
                         SymbolBackupBitmap(imgBen.Symbol(numbers[i] - 1))};
  QString error;
  if (!CreateZipArchive(answer.FileName, members, 9, &error))
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), error);
  MainWindow().SetCursor(CursorShape::Default);
}

void TFormBenImg::btnimport2Click() {
  // The warning is needed only when there are symbols to lose; an empty list goes straight to the
  // file dialog.
  if (ListView1->count() > 0 &&
      Dialogs().ask(DialogKind::Question, QStringLiteral("Benutzerdefinierte Symbole"),
                    QString::fromUtf8("ACHTUNG:\r\nBeim Neueinlesen einer Sicherungsdatei werden sämtliche "
                                      "\r\nbereits zugewiesenen Symbole überschrieben. \r\nWollen Sie "
                                      "wirklich eine Sicherungsdatei einlesen?"),
                    DialogButtons::YesNo) != DialogAnswer::Yes)
    return;
  DialogService::FileRequest request;
  request.InitialDir = ExportFolder();
  if (QFileInfo::exists(IncludeBackslash(ExportFolder()) + kBackupName)) request.FileName = kBackupName;
  request.Filter = kZipFilter;
  request.DefaultExt = QStringLiteral("zip");
  const DialogService::FileAnswer answer = Dialogs().runFileDialog(request);
  if (!answer.Accepted) return;
  MainWindow().SetCursor(CursorShape::Hourglass);
  // Counted from the archive itself, so that the user can be told below when it holds more symbols
  // than are taken over.
  const int held = BackupSymbolCount(answer.FileName);
  // The list shown stays in use when the archive gives no symbols.
  const SymbolImageList before = imgBen;
  if (LoadSymbolImages(1, answer.FileName)) {
    modified_ = true;
    // The view is built from the symbols just loaded; an order dragged before belongs to the
    // replaced list and is dropped with it.
    RebuildView();
    SelectItem(0);
    UpdateButtons();
    MainWindow().SetCursor(CursorShape::Default);
    if (held > kMaxImportedSymbols)
      Dialogs().showMessage(DialogKind::Information, QStringLiteral("Benutzerdefinierte Symbole"),
                            QString::fromUtf8("Die Sicherung enthält %1 Symbole; übernommen wurden die "
                                              "ersten %2.")
                                .arg(held)
                                .arg(kMaxImportedSymbols));
    return;
  }
  // Goes back to the list as it was just before the import, with the edits made in this window,
  // which saved_ would lose. The view was not rebuilt, so its items and their numbers still fit, a
  // pending drag included.
  imgBen = before;
  MainWindow().SetCursor(CursorShape::Default);
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Benutzerdefinierte Symbole"),
                        QString::fromUtf8("Das Archiv \"%1\" enthält keine Symbole (Img1.bmp fehlt).\r\n"
                                          "Die Symbole bleiben unverändert.")
                            .arg(QFileInfo(answer.FileName).fileName()));
}
