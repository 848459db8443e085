/*
 * Lets the user pick an existing folder or make a new one, and hands the result back through the
 * TGetDirectory that opened the window. Execute preselects its folder in the tree and runs the
 * window modally; the window writes a confirmed folder back with SetDirectory before it closes.
 * The "&Neu" button runs a second modal window that makes the folder itself, after which the
 * chooser checks the disk. The tree fills in the background, so selecting_ and followSelection_
 * decide whether it still scrolls to the preset folder.
 */
#include "ui/settings/folder_chooser.h"

#include "model/file_utils.h"
#include "platform/dialog_service.h"
#include "platform/modal_run.h"
#include "widgets/steady_tree_rows.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int kShortenedWidth = 326;

// The hook is a function-local static, built on first use whatever the order of other static
// objects. It is returned by reference so that SetShowHook and ShowModal work on the same object.
std::function<void(TFormVerzeichnis&)>& ChooserHook() {
  static std::function<void(TFormVerzeichnis&)> hook;
  return hook;
}
std::function<void(TFormNeuVerz&)>& NameHook() {
  static std::function<void(TFormNeuVerz&)> hook;
  return hook;
}

// The folder shortened to the label's width, leading folders first.
QString Shortened(const QLabel* label, const QString& path) {
  // The width counts pixels in the label's own font, so the label must exist before this is
  // called. A path that fits comes back whole.
  return label->fontMetrics().elidedText(QDir::toNativeSeparators(path), Qt::ElideLeft, kShortenedWidth);
}

}  // namespace

// ---- TGetDirectory -------------------------------------------------------------------------

void TGetDirectory::SetDirectory(const QString& path) {
  // A rejected path leaves the earlier folder in place, so callers may pass unchecked field text.
  if (!path.isEmpty() && QFileInfo(path).isDir()) directory_ = path;
}

// Only ResultOk counts as a choice: Cancel ends with 3 and the title bar's close button with 0,
// and both return false. The home folder put in for an empty start stays in directory_ after a
// cancel, so read Directory() as a choice only after true.
bool TGetDirectory::Execute(QWidget* parent) {
  TFormVerzeichnis window(*this, parent ? parent : DialogParentWindow());
  window.setWindowTitle(Caption);
  if (directory_.isEmpty()) directory_ = IncludeBackslash(QDir::homePath());
  window.SelectFolder(directory_);
  return window.ShowModal() == TFormVerzeichnis::ResultOk;
}

// ---- TFormVerzeichnis ------------------------------------------------------------------------

TFormVerzeichnis::TFormVerzeichnis(TGetDirectory& owner, QWidget* parent) : QDialog(parent), owner_(owner) {
  setObjectName(QStringLiteral("FormVerzeichnis"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(396, 385);
  auto* layout = new QVBoxLayout(this);
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  layout->addWidget(Label3);
  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setRootPath(QDir::rootPath());
  DirectoryListBox1 = new QTreeView(this);
  DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
  // Once the user has moved on, folders appearing or vanishing elsewhere on
  // disk leave the rows in view where they are.
  new SteadyTreeRows(DirectoryListBox1, model_);
  DirectoryListBox1->setIndentation(19);
  DirectoryListBox1->setHeaderHidden(true);
  // Column 0 holds the folder names; the model's further columns (size, type, date) are hidden.
  for (int column = 1; column < model_->columnCount(); ++column) DirectoryListBox1->hideColumn(column);
  layout->addWidget(DirectoryListBox1, 1);
  auto* buttons = new QHBoxLayout;
  BitBtn2 = new QPushButton(QStringLiteral("&Neu"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  BitBtn3 = new QPushButton(QStringLiteral("&Abbruch"), this);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  buttons->addWidget(BitBtn2);
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn3);
  layout->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { done(ResultCancel); });
  // A view gets a new selection model whenever its model is set, so this connection has to come
  // after the tree has received model_.
  connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    // A folder the user goes to himself needs no help to stay in view.
    if (!selecting_) followSelection_ = false;
    ShowSelection();
  });
  // The model reads the folders in the background: the folders above the
  // preset one come in after it was selected and push it far below the
  // tree's view, which stays at "/". Until the user moves on, every folder
  // read or sorted brings the selection back into view.
  connect(model_, &QFileSystemModel::directoryLoaded, this, [this] { KeepSelectionInView(); });
  connect(model_, &QAbstractItemModel::layoutChanged, this, [this] { KeepSelectionInView(); });
  // actionTriggered reports the user's slider actions, not setValue, so the scrolling done by
  // KeepSelectionInView does not end the following.
  connect(DirectoryListBox1->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this] { followSelection_ = false; });
}

void TFormVerzeichnis::KeepSelectionInView() {
  const QModelIndex current = DirectoryListBox1->currentIndex();
  if (followSelection_ && current.isValid()) DirectoryListBox1->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void TFormVerzeichnis::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The tree has its real height only now.
  KeepSelectionInView();
}

QString TFormVerzeichnis::SelectedFolder() const {
  const QModelIndex current = DirectoryListBox1->currentIndex();
  return current.isValid() ? model_->filePath(current) : QString();
}

// cleanPath drops the trailing "/" that stored folders carry. A path the model cannot find leaves
// the selection, the label and the following as they were.
void TFormVerzeichnis::SelectFolder(const QString& path) {
  QString folder = QDir::cleanPath(path);
  const QModelIndex index = model_->index(folder);
  if (!index.isValid()) return;
  // setCurrentIndex emits currentChanged before it returns. Without this flag the handler would
  // take the preset for a user's move and switch the following off.
  selecting_ = true;
  DirectoryListBox1->setCurrentIndex(index);
  selecting_ = false;
  followSelection_ = true;
  KeepSelectionInView();
  // currentChanged stays silent when the folder was already the current one, so the label is
  // written here as well.
  ShowSelection();
}

void TFormVerzeichnis::ShowSelection() {
  const QString folder = SelectedFolder();
  Label3->setText(folder.isEmpty() ? QString() : Shortened(Label3, folder));
}

void TFormVerzeichnis::BitBtn1Click() {
  // An empty label means that no folder is selected; OK then does nothing and the window stays
  // open.
  if (Label3->text().isEmpty()) return;
  owner_.SetDirectory(IncludeBackslash(SelectedFolder()));
  done(ResultOk);
}

void TFormVerzeichnis::BitBtn2Click() {
  const QString folder = SelectedFolder();
  TFormNeuVerz name(folder, this);
  const int result = name.ShowModal();
  if (result != TFormNeuVerz::ResultOk) {
    DirectoryListBox1->setFocus();
    return;
  }
  if (name.Edit1->text().size() < 2) return;
  const QString created = name.NewFolder();
  // The disk is asked, not name.Created: mkdir returns false for a folder that already exists, and
  // such a folder is accepted here as the choice.
  if (!QFileInfo(created).isDir()) {
    // Nothing was made: the chooser stays open with its selection.
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Das Verzeichnis '") + QDir::toNativeSeparators(created) +
                              QStringLiteral("' konnte nicht angelegt werden."));
    DirectoryListBox1->setFocus();
    return;
  }
  // The new folder goes straight to the owner and the chooser closes; it is never selected in the
  // tree.
  owner_.SetDirectory(IncludeBackslash(created));
  done(ResultOk);
}

void TFormVerzeichnis::SetShowHook(std::function<void(TFormVerzeichnis&)> hook) { ChooserHook() = std::move(hook); }

bool TFormVerzeichnis::HasShowHook() { return bool(ChooserHook()); }

int TFormVerzeichnis::ShowModal() {
  CentreOnScreen(*this);
  // 0 is neither ResultOk (1) nor ResultCancel (3), so a result from an earlier run cannot pass
  // for an answer.
  setResult(0);
  DirectoryListBox1->setFocus();
  return ExecOrHook(*this, ChooserHook(), [this] { done(ResultCancel); });
}

// ---- TFormNeuVerz ------------------------------------------------------------------------------

TFormNeuVerz::TFormNeuVerz(const QString& parentFolder, QWidget* parent)
    : QDialog(parent), parentFolder_(parentFolder) {
  setObjectName(QStringLiteral("FormNeuVerz"));
  setWindowTitle(QStringLiteral("Neues Verzeichnis anlegen"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Aktuelles Verzeichnis:"), this));
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setText(Shortened(Label2, parentFolder));
  layout->addWidget(Label2);
  layout->addWidget(new QLabel(QStringLiteral("Name"), this));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  layout->addWidget(Edit1);
  auto* buttons = new QHBoxLayout;
  BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("&Abbruch"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(ResultCancel); });
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { BitBtn1Click(); });
}

QString TFormNeuVerz::NewFolder() const { return IncludeBackslash(parentFolder_) + Edit1->text(); }

void TFormNeuVerz::BitBtn1Click() {
  // mkdir makes one level only and fails when the parent is missing. The window closes with
  // ResultOk even if nothing was made, so the caller has to check the folder itself.
  Created = !Edit1->text().isEmpty() && QDir().mkdir(NewFolder());
  done(ResultOk);
}

void TFormNeuVerz::SetShowHook(std::function<void(TFormNeuVerz&)> hook) { NameHook() = std::move(hook); }

int TFormNeuVerz::ShowModal() {
  CentreOnScreen(*this);
  setResult(0);
  return ExecOrHook(*this, NameHook(), [this] { done(ResultCancel); });
}
