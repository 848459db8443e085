/*
 * Keeps two lists of paths, recent files and favourites, in step between the form, its submenus
 * and the settings store. LoadRecentLists fills the form's lists and builds both menus, and
 * SaveRecentLists writes the lists back. A click hands the stored path on by its kind: a profile
 * goes through the save question to the current open target, another file to the import
 * dispatcher. The menu entries hold copies of the paths, so code that changes a list has to call
 * the matching fill function afterwards.
 */
#include "mainwindow/import/recent_files.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/import/other_ways_in.h"
#include "model/file_reading.h"
#include "model/file_utils.h"
#include "model/fresh_recording.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "platform/dialog_service.h"
#include "platform/registry_store.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace {

// Blanks around the name and the case of the extension don't count: " Tour.kvq " gives ".KVQ" and
// is a profile.
bool IsProfile(const QString& file) { return UpperFileExtension(file.trimmed()) == QLatin1String(".KVQ"); }

// The path is set with NameImportFile before the dispatcher runs, because the Import call itself
// does not carry it.
void ImportFile(const QString& file) {
  NameImportFile(file);
  MainWindow().Import(false, true, false, false, true, QString());
}

// When ChangeAbfrage returns false nothing is loaded. The flags say that the name is given and
// that the loader is not to add the file to the recent files.
void LoadProfileAfterQuestion(const QString& file) {
  if (ChangeAbfrage()) CurrentOpenTarget().LoadProfileFile(true, false, file);
}

// A file name as menu text: "&" would be taken for a mnemonic.
QString MenuText(const QString& text) {
  QString escaped = text;
  return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Old entries go later: the one clicked may be running its handler, which
// can come back here through the loader.
void EmptyMenu(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    menu->removeAction(action);
    // Without its parent the old action is no longer a child of the menu, so a lookup by object
    // name, such as "HistoryFile0", meets only the new entry.
    action->setParent(nullptr);
    action->deleteLater();
  }
}

// Builds the numbered names for both the store values and the menu actions: "File" and 0 give
// "File0". Counting starts at 0.
QString Numbered(const char* stem, int n) { return QLatin1String(stem) + QString::number(n); }

}  // namespace

// ---- Recent files -------------------------------------------------------------------

void TFormTrailvex::AddToRecentFiles(const QString& path) {
  if (path.isEmpty()) return;
  // Removing the path first moves a known file to the top instead of listing it twice: A, B, C
  // becomes C, A, B when C is added. The comparison is exact, so another spelling of the same path
  // counts as a new entry.
  RecentFiles.removeAll(path);
  RecentFiles.prepend(path);
  while (RecentFiles.size() > kRecentFilesCapacity) RecentFiles.removeLast();
  FillHistoryMenu(*this);
}

namespace {

// Shared by the menu click and the reopening of the last file. It does nothing while another file
// is being read.
void OpenListedFile(const QString& file) {
  if (RefusedWhileFileIsRead()) return;
  if (!IsProfile(file))
    ImportFile(file);
  else
    LoadProfileAfterQuestion(file);
}

}  // namespace

void HistoryList1Click(const QString& file) {
  // A file gone since it was listed: the loaded recording and its chart stay
  // as they are, and the entry leaves the list.
  if (ExistingFileAnyCase(file.trimmed()).isEmpty()) {
    ReportProfileMissing();
    if (TFormTrailvex* form = FormTrailvex()) {
      form->RecentFiles.removeAll(file);
      FillHistoryMenu(*form);
    }
    return;
  }
  OpenListedFile(file);
}

// True means that a path was stored and handed on, not that a file was opened: the user may still
// decline at the save question. The path comes from the store, not from the form's list, so this
// works before LoadRecentLists has run.
bool ReopenLastFile(RegistryStore& store) {
  if (!store.OpenKey(QLatin1String(kHistoryKey), false)) return false;
  const QString file =
      store.ValueExists(QStringLiteral("File0")) ? store.ReadString(QStringLiteral("File0")) : QString();
  store.CloseKey();
  if (file.isEmpty()) return false;
  OpenListedFile(file);
  return true;
}

bool ReopenLastFile() {
  const std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  return ReopenLastFile(*store);
}

void FillHistoryMenu(TFormTrailvex& form) {
  QMenu* menu = form.Surface(QStringLiteral("History1"));
  if (!menu) return;
  EmptyMenu(menu);
  for (int i = 0; i < form.RecentFiles.size(); ++i) {
    const QString file = form.RecentFiles[i];
    // Only the first nine entries get a digit as mnemonic: index 0 gives "&1", index 8 "&9", and
    // index 9 plain "10", since a mnemonic is a single character.
    const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QString::number(i + 1);
    QAction* action = menu->addAction(number + QLatin1Char(' ') + MenuText(file));
    action->setObjectName(Numbered("HistoryFile", i));
    action->setData(file);
    // The handler keeps its own copy of the path, because the list may be reordered or shortened
    // while the menu still shows the entry.
    QObject::connect(action, &QAction::triggered, menu, [file] { HistoryList1Click(file); });
  }
}

// ---- Favourites -----------------------------------------------------------------------

QString BookmarkCaption(const QString& tourName, const QString& profileFileName) {
  if (tourName.isEmpty()) return profileFileName;
  if (tourName.size() <= 20) return tourName;
  // 17 characters and the three dots make exactly the limit of 20, so a name of 21 characters or
  // more always ends up 20 long.
  return tourName.left(17) + QStringLiteral("...");
}

// Appends without looking for an equal entry, so the same profile can be listed more than once,
// for example under different captions.
bool Bookmarks1GetBookmark(TFormTrailvex& form) {
  if (!Options.RecordingLoaded || Options.ProfileFileName.isEmpty()) return false;
  QString file = ExistingFileAnyCase(Options.ProfilePath);
  // When the stored path leads to no existing file, the path is put together from the profile
  // folder and the file name.
  if (file.isEmpty()) file = IncludeBackslash(Options.ProfileFolder) + Options.ProfileFileName;

  QString caption = BookmarkCaption(RecordingInfo ? RecordingInfo->TourName : QString(), Options.ProfileFileName);
  QString answer = caption;
  // The proposed caption stands unless the dialog is confirmed with a text that isn't empty, so a
  // favourite never gets an empty answer as its caption.
  if (Dialogs().inputText(QStringLiteral("Favoriten anlegen"), QStringLiteral("Kurzbeschreibung"), answer) &&
      !answer.isEmpty())
    caption = answer;
  form.Bookmarks.append({caption, file});
  FillBookmarksMenu(form);
  return true;
}

// Unlike a missing recent file, a favourite that can't be found stays in the list.
void Bookmarks1Click(const QString& file) {
  if (RefusedWhileFileIsRead()) return;
  const QString found = ExistingFileAnyCase(file);
  if (!found.isEmpty()) {
    if (!IsProfile(found))
      ImportFile(found);
    else
      LoadProfileAfterQuestion(found);
    return;
  }
  // A profile moved out of its folder is still found by its name in the
  // profile folder.
  if (Options.ProfileFolder.isEmpty()) return;
  const QString inProfileFolder =
      ExistingFileAnyCase(IncludeBackslash(Options.ProfileFolder) + QFileInfo(file.trimmed()).fileName());
  // The search by name is for profiles only: "D:/alt/Tour.kvq" is looked for as "Tour.kvq" in the
  // profile folder, while a missing import file is given up.
  if (!inProfileFolder.isEmpty() && IsProfile(inProfileFolder)) LoadProfileAfterQuestion(inProfileFolder);
}

void FillBookmarksMenu(TFormTrailvex& form) {
  QMenu* menu = form.Surface(QStringLiteral("Lesezeichen1"));
  if (!menu) return;
  EmptyMenu(menu);
  QAction* add = menu->addAction(QStringLiteral("&Aktuelles Profil hinzufügen..."));
  add->setObjectName(QStringLiteral("Bookmarks1Add"));
  // The state is taken when the menu is built. After a recording is loaded or closed the entry is
  // right only once the menu has been filled again.
  add->setEnabled(Options.RecordingLoaded && !Options.ProfileFileName.isEmpty());
  // The form is captured by reference and must outlive the menu, whose destruction ends the
  // connection.
  QObject::connect(add, &QAction::triggered, menu, [&form] { Bookmarks1GetBookmark(form); });
  if (form.Bookmarks.isEmpty()) return;
  menu->addSeparator();
  for (int i = 0; i < form.Bookmarks.size(); ++i) {
    const TFormTrailvex::Bookmark& bookmark = form.Bookmarks[i];
    QAction* action = menu->addAction(MenuText(bookmark.Caption));
    action->setObjectName(Numbered("Bookmark", i));
    action->setData(bookmark.File);
    action->setToolTip(bookmark.File);
    const QString file = bookmark.File;
    QObject::connect(action, &QAction::triggered, menu, [file] { Bookmarks1Click(file); });
  }
}

// ---- Between runs ---------------------------------------------------------------------

void LoadRecentLists(RegistryStore& store, TFormTrailvex& form) {
  form.RecentFiles.clear();
  if (store.OpenKey(QLatin1String(kHistoryKey), false)) {
    for (int i = 0; i < kRecentFilesCapacity; ++i) {
      const QString name = Numbered("File", i);
      // The first gap in the numbering ends the list: with "File0" and "File2" stored, only
      // "File0" is read.
      if (!store.ValueExists(name)) break;
      const QString file = store.ReadString(name);
      // Empty and repeated paths are dropped without ending the loop, so the list may hold fewer
      // entries than the store.
      if (!file.isEmpty() && !form.RecentFiles.contains(file)) form.RecentFiles << file;
    }
    store.CloseKey();
  }

  form.Bookmarks.clear();
  if (store.OpenKey(QLatin1String(kBookmarksKey), false)) {
    // Favourites have no upper limit; the first missing "File" value ends them. An entry with an
    // empty path is skipped and reading goes on with the next number.
    for (int i = 0; store.ValueExists(Numbered("File", i)); ++i) {
      TFormTrailvex::Bookmark bookmark{store.ReadString(Numbered("Caption", i)), store.ReadString(Numbered("File", i))};
      if (bookmark.File.isEmpty()) continue;
      if (bookmark.Caption.isEmpty()) bookmark.Caption = QFileInfo(bookmark.File).fileName();
      form.Bookmarks << bookmark;
    }
    store.CloseKey();
  }

  FillHistoryMenu(form);
  FillBookmarksMenu(form);
}

void SaveRecentLists(RegistryStore& store, const TFormTrailvex& form) {
  // Each key holds its list alone: entries of a longer list stored before
  // must not come back.
  if (store.OpenKey(QLatin1String(kHistoryKey), true)) {
    for (const QString& name : store.ValueNames()) store.DeleteValue(name);
    const int count = qMin<int>(form.RecentFiles.size(), kRecentFilesCapacity);
    // Numbering runs from 0 without gaps, as the loader stops at the first missing number. Index 0
    // is the newest file, the one ReopenLastFile reads.
    for (int i = 0; i < count; ++i) store.WriteString(Numbered("File", i), form.RecentFiles[i]);
    store.CloseKey();
  }
  if (store.OpenKey(QLatin1String(kBookmarksKey), true)) {
    for (const QString& name : store.ValueNames()) store.DeleteValue(name);
    for (int i = 0; i < form.Bookmarks.size(); ++i) {
      store.WriteString(Numbered("Caption", i), form.Bookmarks[i].Caption);
      store.WriteString(Numbered("File", i), form.Bookmarks[i].File);
    }
    store.CloseKey();
  }
}
