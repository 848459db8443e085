/*
 * Keeps the list of recently used playlists, shows it as a menu, and carries out the commands that
 * extend, edit, compile and run playlists. The list lives in memory, newest first, and is mirrored
 * in the registry store and in the bound form's menu. BindPlaylistCommands has to run first: it
 * remembers the form, registers the handlers, loads the list and fills the menu. A click on a menu
 * entry goes to the current runner, which by default starts the presentation. Editing ends in a
 * text list, a compiled list or no change.
 */
#include "mainwindow/presentation/playlist_commands.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/presentation/playlist_editor.h"
#include "mainwindow/presentation/playlist_files.h"
#include "mainwindow/presentation/presentation.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/playlist_helpers.h"
#include "platform/dialog_service.h"
#include "platform/registry_store.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

#include <algorithm>

// Nonzero only while CompilePlaylist is at work; it is set before the packing starts and cleared
// after it.
int PlaylistPackTotal = 0;

namespace {

const QString kCaption = QStringLiteral("Trailvex");

// Function-local, so the list is constructed at its first use, whichever caller comes first.
QStringList& History() {
  static QStringList list;
  return list;
}
// Becomes null by itself when the form is destroyed, so users have to test it before
// dereferencing.
QPointer<TFormTrailvex>& BoundForm() {
  static QPointer<TFormTrailvex> form;
  return form;
}
void PresentPlaylist(const QString& file) { RunPresentation(true, file); }
PlaylistRunner& Runner() {
  static PlaylistRunner runner = PresentPlaylist;
  return runner;
}

QString Numbered(const char* prefix, int i) { return QLatin1String(prefix) + QString::number(i); }

QString ChoosePlaylist() {
  return Dialogs().chooseOpenFile(QStringLiteral("Abspieldatei auswählen"), Options.ProfileFolder,
                                  QLatin1String(kPlaylistFilter));
}

// Compiled lists are edited as text lists of the same name.
QString TextPlaylistName(const QString& file) {
  // The cut of four characters assumes a dot and a three-letter extension; other names are
  // returned unchanged.
  if (!IsCompiledPlaylistName(file)) return file;
  return file.left(file.size() - 4) + QStringLiteral(".hsp");
}

// The loaded profile's file: in the profile folder by its name, else where
// it was loaded from or saved to; empty when neither exists.
QString LoadedTourFile() {
  // The profile folder wins over the path the tour was loaded from, even when both files exist.
  const QString inFolder = IncludeBackslash(Options.ProfileFolder) + Options.ProfileFileName;
  if (QFileInfo(inFolder).isFile()) return inFolder;
  const QFileInfo loaded(Options.ProfilePath);
  // ProfilePath counts only while its file name still matches ProfileFileName, ignoring case;
  // otherwise it points to some other file.
  if (loaded.isFile() && loaded.fileName().compare(Options.ProfileFileName, Qt::CaseInsensitive) == 0)
    return Options.ProfilePath;
  return QString();
}

}  // namespace

const QStringList& RecentPlaylists() { return History(); }

void LoadRecentPlaylists(RegistryStore& store) {
  QStringList& list = History();
  // Cleared before the key is opened, so a missing key leaves an empty list rather than the old
  // one.
  list.clear();
  if (!store.OpenKey(QLatin1String(kPlaylistHistoryKey), false)) return;
  for (int i = 0; i < kRecentPlaylistsCapacity; ++i) {
    const QString name = Numbered("File", i);
    // The first missing number ends the reading: with File0, File1 and File3 stored, two entries
    // are read. Empty values and duplicates are skipped without ending it.
    if (!store.ValueExists(name)) break;
    const QString file = store.ReadString(name);
    if (!file.isEmpty() && !list.contains(file, Qt::CaseInsensitive)) list << file;
  }
  store.CloseKey();
}

void SaveRecentPlaylists(RegistryStore& store) {
  if (!store.OpenKey(QLatin1String(kPlaylistHistoryKey), true)) return;
  // The old values go first; if a list shrank from five entries to three, File3 and File4 would
  // otherwise be read again at the next load. Every value under this key is deleted, so nothing
  // else may be stored there.
  for (const QString& name : store.ValueNames()) store.DeleteValue(name);
  const QStringList& list = History();
  for (int i = 0; i < list.size(); ++i) store.WriteString(Numbered("File", i), list[i]);
  store.CloseKey();
}

void AddRecentPlaylist(const QString& file) {
  if (file.trimmed().isEmpty()) return;
  QStringList& list = History();
  // Removing before prepending moves a known file to the front and takes over the new spelling: A,
  // B, C with "b" added becomes b, A, C. The oldest entries beyond the capacity then drop off.
  list.removeIf([&](const QString& entry) { return entry.compare(file, Qt::CaseInsensitive) == 0; });
  list.prepend(file);
  while (list.size() > kRecentPlaylistsCapacity) list.removeLast();
  const std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  SaveRecentPlaylists(*store);
  // The list is changed and saved even without a form; just the menu is left out then.
  if (BoundForm()) FillRecentPlaylistsMenu(*BoundForm());
}

void FillRecentPlaylistsMenu(TFormTrailvex& form) {
  QMenu* menu = form.Surface(QStringLiteral("Erneutffnen1"));
  if (!menu) return;
  // actions() returns a copy of the list, so removing entries inside the loop does not disturb the
  // iteration.
  for (QAction* action : menu->actions()) {
    menu->removeAction(action);
    // Deletion waits for the event loop, so an action whose triggered signal is still being
    // delivered survives a rebuild of the menu.
    action->deleteLater();
  }
  const QStringList& list = History();
  for (int i = 0; i < list.size(); ++i) {
    const QString file = list[i];
    QString text = file;
    // A single ampersand would be taken as a shortcut mark; "A&B.hsp" as first entry becomes "&1
    // A&&B.hsp".
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    // The number is filled in before the path is appended, so a "%1" inside a file name stays as
    // it is.
    QAction* action = menu->addAction(QStringLiteral("&%1 ").arg(i + 1) + text);
    action->setObjectName(Numbered("RecentPlaylist", i));
    action->setData(file);
    QObject::connect(action, &QAction::triggered, menu, [file] {
      // The runner is fetched at the click, so one set after the menu was built applies to
      // existing entries too. The path is captured by value and does not depend on the list.
      if (const PlaylistRunner& run = Runner()) run(file);
    });
  }
}

void SetPlaylistRunner(PlaylistRunner runner) {
  // An empty runner restores the default.
  Runner() = runner ? std::move(runner) : PlaylistRunner(PresentPlaylist);
}

bool AddLoadedTourToPlaylist(bool atTop) {
  // Returns without a message when no recording is loaded or it has no name; a missing file, by
  // contrast, is reported below.
  if (!Options.RecordingLoaded || Options.ProfileFileName.trimmed().isEmpty()) return false;
  const QString tour = LoadedTourFile();
  if (tour.isEmpty()) {
    // An import not saved yet has no profile file: the playlist would name
    // a tour that no presentation finds.
    Dialogs().showMessage(
        DialogKind::Error, kCaption,
        QStringLiteral("Datei existiert nicht: ") +
            QDir::toNativeSeparators(IncludeBackslash(Options.ProfileFolder) + Options.ProfileFileName) +
            QStringLiteral("\r\nBitte die Tour zuerst als Profil speichern."));
    return false;
  }
  return AddToPlaybackFile(tour, atTop);
}

bool CompilePlaylist(const QString& file, const QString& title, const QString& author, const QStringList& tours) {
  MainWindow().SetCursor(CursorShape::Hourglass);
  PlaylistPackTotal = static_cast<int>(tours.size()) + 3 + 10000;
  const QString oldStatus = MainWindow().SetStatusText(QStringLiteral("Kompilieren"));
  // Five tours give a range of 0 to 7, an empty list 0 to 2.
  MainWindow().SetProgress(0, std::max<int>(1, static_cast<int>(tours.size()) + 2));
  int files = 0;
  QString error;
  const bool ok = CompilePlaylistFiles(file, title, author, tours, &files, &error);
  // Status text, progress bar and cursor are put back before the result is reported, so the
  // message box does not appear under an hourglass.
  MainWindow().SetStatusText(oldStatus);
  PlaylistPackTotal = 0;
  MainWindow().SetProgress(0, 100);
  MainWindow().HideProgress();
  MainWindow().SetCursor(CursorShape::Default);
  if (ok)
    Dialogs().showMessage(DialogKind::Information, kCaption,
                          QStringLiteral("Dateien kompiliert: ") + QString::number(files));
  else
    Dialogs().showMessage(DialogKind::Error, kCaption, error);
  return ok;
}

// True only when a list was written or compiled; cancelling either dialog, or a read or write
// error, gives false.
bool EditPlaylist() {
  const QString file = ChoosePlaylist();
  if (file.isEmpty()) return false;
  Playlist list;
  QString error;
  if (!ReadPlaylist(file, list, &error)) {
    Dialogs().showMessage(DialogKind::Error, kCaption, error);
    return false;
  }
  PlaylistEditorDialog dialog(BoundForm());
  // A compiled list keeps its author; a text list gets the user's name.
  dialog.SetAuthor(list.Compiled ? list.Author : Options.DefaultAuthor);
  dialog.SetTitle(list.Title);
  list.Unpacked.reset();  // the unpacked tours are not needed for editing

  QStringList source;
  // The source side offers the profiles found in the profile folder, while the playlist side shows
  // the tours as the file names them.
  FindFiles(source, Options.ProfileFolder, QStringLiteral("*.kvq"));
  source.sort(Qt::CaseInsensitive);
  dialog.SetSourceItems(source);
  dialog.SetPlaylistItems(list.Tours);

  const int result = ShowPlaylistEditor(dialog);
  if (result == kPlaylistEditorOk) {
    // For a compiled list the text goes to the .hsp file of the same name, and the compiled file
    // is not overwritten by this branch.
    if (!WritePlaylistText(TextPlaylistName(file), dialog.Title(), dialog.Author(), dialog.PlaylistItems(), &error)) {
      Dialogs().showMessage(DialogKind::Error, kCaption, error);
      return false;
    }
    return true;
  }
  if (result == kPlaylistEditorCompile)
    return CompilePlaylist(file, dialog.Title(), dialog.Author(), dialog.PlaylistItems());
  return false;
}

void BindPlaylistCommands(TFormTrailvex& form) {
  // Set before the menu is filled; a later call with another form replaces this one for all
  // following menu updates and dialogs.
  BoundForm() = &form;
  form.RegisterHandler(QStringLiteral("TouranersterPositioneinfgen1Click"),
                       [](QAction*) { AddLoadedTourToPlaylist(true); });
  form.RegisterHandler(QStringLiteral("Touranhngen1Click"), [](QAction*) { AddLoadedTourToPlaylist(false); });
  form.RegisterHandler(QStringLiteral("Abspieldateieditieren1Click"), [](QAction*) { EditPlaylist(); });
  const std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  LoadRecentPlaylists(*store);
  FillRecentPlaylistsMenu(form);
}

// ---- First-steps assistant ------------------------------------------------------------

bool SelectAndRunPlaylist(const QString& proposedFile) {
  // The dialog opens on the proposed file if it exists; an empty or outdated proposal falls back
  // to the profile folder.
  const QString start = QFileInfo(proposedFile).isFile() ? proposedFile : Options.ProfileFolder;
  const QString chosen =
      Dialogs().chooseOpenFile(QStringLiteral("Abspieldatei auswählen"), start, QString::fromLatin1(kPlaylistFilter));
  if (chosen.isEmpty()) return false;
  // Starts the presentation directly, so a runner set through SetPlaylistRunner is not consulted
  // here. The result true means that a file was chosen.
  RunPresentation(true, chosen);
  return true;
}
