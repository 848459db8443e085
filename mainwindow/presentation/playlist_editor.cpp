/*
 * Lets the user fill a playlist from a list of tours and reports which button ended the dialog.
 * The caller fills both lists and the two text fields, shows the dialog through
 * ShowPlaylistEditor, then reads the playlist, title and author back with the getters. The list
 * widgets themselves hold the state: moves copy item texts from left to right and leave the left
 * list as it was. Nothing is read from or written to disk here.
 */
#include "mainwindow/presentation/playlist_editor.h"
#include "platform/modal_loop.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A function-local static exists from its first use on and starts empty, which ShowPlaylistEditor
// takes as "no hook".
PlaylistEditorShow& ShowHook() {
  static PlaylistEditorShow hook;
  return hook;
}

QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// Compares whole texts. MatchFixedString alone ignores case, so without MatchCaseSensitive "a.kvq"
// would block "A.kvq".
bool Holds(const QListWidget* list, const QString& text) {
  return !list->findItems(text, Qt::MatchFixedString | Qt::MatchCaseSensitive).isEmpty();
}

}  // namespace

PlaylistEditorDialog::PlaylistEditorDialog(QWidget* parent)
    : QDialog(parent),
      source_(new QListWidget),
      playlist_(new QListWidget),
      title_(new QLineEdit),
      author_(new QLineEdit) {
  setWindowTitle(QStringLiteral("Abspieldatei editeren"));
  source_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  playlist_->setSelectionMode(QAbstractItemView::ExtendedSelection);

  auto* lists = new QGridLayout;
  auto* sourceLabel = new QLabel(QStringLiteral("&KVQ-Dateien"));
  sourceLabel->setBuddy(source_);
  auto* playlistLabel = new QLabel(QStringLiteral("&Abspieldatei"));
  playlistLabel->setBuddy(playlist_);
  lists->addWidget(sourceLabel, 0, 0);
  lists->addWidget(playlistLabel, 0, 2);
  lists->addWidget(source_, 1, 0);
  lists->addWidget(playlist_, 1, 2);

  auto* moves = new QVBoxLayout;
  const struct {
    const char* text;
    std::function<void()> act;
  } buttons[] = {{">", [this] { AddSelected(); }},     {">>", [this] { AddAll(); }},
                 {"<", [this] { RemoveSelected(); }},  {"<<", [this] { RemoveAll(); }},
                 {"Auf", [this] { MoveCurrent(-1); }}, {"Ab", [this] { MoveCurrent(1); }}};
  moves->addStretch();
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text));
    // The connection keeps its own copy of the function, so the array may end with the
    // constructor.
    connect(button, &QPushButton::clicked, this, b.act);
    moves->addWidget(button);
  }
  moves->addStretch();
  lists->addLayout(moves, 1, 1);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("&Titel"), title_);
  fields->addRow(QStringLiteral("Autor"), author_);

  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new QPushButton(QStringLiteral("&OK"));
  auto* cancel = new QPushButton(QStringLiteral("&Abbruch"));
  auto* compile = new QPushButton(QStringLiteral("&Kompilieren"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { done(kPlaylistEditorOk); });
  // Escape ends a QDialog with 0 rather than 2, so callers must take both values as a cancel.
  connect(cancel, &QPushButton::clicked, this, [this] { done(kPlaylistEditorCancel); });
  connect(compile, &QPushButton::clicked, this, [this] { done(kPlaylistEditorCompile); });
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(compile);

  // Installing the layout on the dialog makes the dialog the parent of the widgets placed in it,
  // which then deletes them.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists);
  layout->addLayout(fields);
  layout->addLayout(row);
}

void PlaylistEditorDialog::SetSourceItems(const QStringList& items) {
  source_->clear();
  source_->addItems(items);
}
void PlaylistEditorDialog::SetPlaylistItems(const QStringList& items) {
  playlist_->clear();
  playlist_->addItems(items);
}
QStringList PlaylistEditorDialog::SourceItems() const { return Items(source_); }
QStringList PlaylistEditorDialog::PlaylistItems() const { return Items(playlist_); }
void PlaylistEditorDialog::SetTitle(const QString& title) { title_->setText(title); }
void PlaylistEditorDialog::SetAuthor(const QString& author) { author_->setText(author); }
QString PlaylistEditorDialog::Title() const { return title_->text(); }
QString PlaylistEditorDialog::Author() const { return author_->text(); }

void PlaylistEditorDialog::AddSelected() {
  for (int i = 0; i < source_->count(); ++i) {
    const QListWidgetItem* item = source_->item(i);
    if (item->isSelected() && !Holds(playlist_, item->text())) playlist_->addItem(item->text());
  }
}

// The playlist is searched anew before each insertion, so a text that stands twice on the left is
// still added once.
void PlaylistEditorDialog::AddAll() {
  for (const QString& text : Items(source_))
    if (!Holds(playlist_, text)) playlist_->addItem(text);
}

void PlaylistEditorDialog::RemoveSelected() {
  // Runs backwards because a removal shifts the rows behind it: going forwards with rows 1 and 2
  // selected, old row 2 would become row 1 and be skipped. takeItem hands over ownership, hence
  // the delete.
  for (int i = playlist_->count() - 1; i >= 0; --i)
    if (playlist_->item(i)->isSelected()) delete playlist_->takeItem(i);
}

void PlaylistEditorDialog::RemoveAll() { playlist_->clear(); }

void PlaylistEditorDialog::MoveCurrent(int step) {
  const int row = playlist_->currentRow();
  const int target = row + step;
  // Without a current entry row is -1, and a step of 1 would give the valid target 0, so row needs
  // its own test.
  if (row < 0 || target < 0 || target >= playlist_->count()) return;
  QListWidgetItem* item = playlist_->takeItem(row);
  // The target counts rows after the removal: in A, B, C, moving A down leaves B, C, and inserting
  // at 1 gives B, A, C.
  playlist_->insertItem(target, item);
  // Keeps the moved entry current, so repeated clicks carry the same entry further.
  playlist_->setCurrentRow(target);
}

void SetPlaylistEditorShow(PlaylistEditorShow show) { ShowHook() = std::move(show); }

int ShowPlaylistEditor(PlaylistEditorDialog& dialog) {
  if (const PlaylistEditorShow& hook = ShowHook()) return hook(dialog);
  return RunDialog(dialog);
}
