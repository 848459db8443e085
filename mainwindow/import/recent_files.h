#pragma once
// The recent-files list ("&Zuletzt benutzt...") and the favourites
// ("&Favoriten") of the main window: their menus, what a click opens, adding
// the current profile as a favourite, and keeping both lists in the settings
// store between runs.

#include <QString>

class RegistryStore;
class TFormTrailvex;

// The recent-files list: values "File0" (newest), "File1", ...
inline constexpr const char* kHistoryKey = "\\Software\\Orvexsoft\\Trailvex\\History";
// The favourites: "Caption0" and "File0", "Caption1" and "File1", ...
inline constexpr const char* kBookmarksKey = "\\Software\\Orvexsoft\\Trailvex\\Bookmarks";
// Entries the recent-files list keeps; older ones drop out.
inline constexpr int kRecentFilesCapacity = 10;

// A click on a recent file: a profile is loaded after the save question
// (without a second entry in the list); any other file goes to the import
// dispatcher, which asks itself.
void HistoryList1Click(const QString& file);
// The newest entry as stored ("File0"), opened like a click on it. False
// when nothing is stored.
bool ReopenLastFile(RegistryStore& store);
bool ReopenLastFile();  // on the program's settings store

// The caption proposed for a favourite: the tour name when it has at most 20
// characters, else its first 17 and "...", the profile's file name when the
// tour has no name.
QString BookmarkCaption(const QString& tourName, const QString& profileFileName);
// Adds the loaded profile as a favourite under the caption the user confirms
// ("Favoriten anlegen"). False when no profile is loaded.
bool Bookmarks1GetBookmark(TFormTrailvex& form);
// A click on a favourite: an existing file opens like a recent file; a
// profile that was moved away is still found by its name in the profile
// folder. Otherwise nothing happens.
void Bookmarks1Click(const QString& file);

// Rebuilds the two submenus from TFormTrailvex::RecentFiles and ::Bookmarks.
void FillHistoryMenu(TFormTrailvex& form);
void FillBookmarksMenu(TFormTrailvex& form);

// Both lists from the store into the window (at start) and back (at exit).
void LoadRecentLists(RegistryStore& store, TFormTrailvex& form);
void SaveRecentLists(RegistryStore& store, const TFormTrailvex& form);
