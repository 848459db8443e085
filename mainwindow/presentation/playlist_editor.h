#pragma once
// The playlist editor: tour files of the profile folder on the left, the
// playlist on the right, title and author below. Its results are those of
// the buttons: 1 "&OK", 2 "&Abbruch", 6 "&Kompilieren".

#include <QDialog>
#include <QStringList>
#include <functional>

class QLineEdit;
class QListWidget;

inline constexpr int kPlaylistEditorOk = 1;
inline constexpr int kPlaylistEditorCancel = 2;
inline constexpr int kPlaylistEditorCompile = 6;

class PlaylistEditorDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PlaylistEditorDialog(QWidget* parent = nullptr);

  void SetSourceItems(const QStringList& items);
  void SetPlaylistItems(const QStringList& items);
  QStringList SourceItems() const;
  QStringList PlaylistItems() const;
  void SetTitle(const QString& title);
  void SetAuthor(const QString& author);
  QString Title() const;
  QString Author() const;

  // The list buttons: the selected tours of the left list are appended to the
  // playlist (each once), the selected playlist entries are removed, the
  // current playlist entry moves one place up or down.
  void AddSelected();
  void AddAll();
  void RemoveSelected();
  void RemoveAll();
  void MoveCurrent(int step);

  QListWidget* SourceList() const { return source_; }
  QListWidget* PlaylistList() const { return playlist_; }

 private:
  QListWidget* source_;
  QListWidget* playlist_;
  QLineEdit* title_;
  QLineEdit* author_;
};

// Shows the dialog modally and returns its result (0 when closed otherwise).
// Tests install a hook that edits the dialog and answers; empty restores the
// default.
using PlaylistEditorShow = std::function<int(PlaylistEditorDialog&)>;
void SetPlaylistEditorShow(PlaylistEditorShow show);
int ShowPlaylistEditor(PlaylistEditorDialog& dialog);
