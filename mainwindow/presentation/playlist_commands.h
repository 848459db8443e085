#pragma once
// The playlist commands of the "&Präsentation" menu: adding the loaded tour
// to a playlist, the playlist editor with compiling, and the recent
// playlists ("Er&neut öffnen"). The binding is BindPlaylistCommands.

#include <QString>
#include <QStringList>
#include <functional>

class RegistryStore;
class TFormTrailvex;

// The recent playlists: values "File0" (newest), "File1", ...
inline constexpr const char* kPlaylistHistoryKey = "\\Software\\Orvexsoft\\Trailvex\\History2";
inline constexpr int kRecentPlaylistsCapacity = 5;
inline constexpr const char* kPlaylistFilter =
    "Abspieldateien (*.hsp;*.hcp)|*.HSP;*.HCP|HSP-Dateien (*.hsp)|*.hsp|"
    "Compilierte Dateien (*.hcp)|*.hcp";

void BindPlaylistCommands(TFormTrailvex& form);

// Items being packed into a playlist; above 0 while the packer runs (the
// program refuses to close meanwhile).
extern int PlaylistPackTotal;

// The recent playlists, newest first.
const QStringList& RecentPlaylists();
void LoadRecentPlaylists(RegistryStore& store);
void SaveRecentPlaylists(RegistryStore& store);
// Puts file first (once, ignoring case), drops entries past the capacity,
// stores the list and refreshes the submenu of the bound window.
void AddRecentPlaylist(const QString& file);
// Rebuilds "Er&neut öffnen" from the list.
void FillRecentPlaylistsMenu(TFormTrailvex& form);

// What a recent playlist does when chosen: by default the presentation of
// that list. Tests install their own; empty restores the default.
using PlaylistRunner = std::function<void(const QString& file)>;
void SetPlaylistRunner(PlaylistRunner runner);

// Adds the loaded profile to a playlist: first (after the header) with
// atTop, else last. False when no recording is loaded or nothing was written.
bool AddLoadedTourToPlaylist(bool atTop);

// The playlist editor: choose a playlist, edit it, save it (".hsp") or
// compile it. False when cancelled or writing failed.
bool EditPlaylist();

// Writes file as ".hsp" and ".hcp" with status text, progress and the
// closing message "Dateien kompiliert: <n>"; the window refuses to close
// meanwhile. False (with an error message) when either could not be written.
bool CompilePlaylist(const QString& file, const QString& title, const QString& author, const QStringList& tours);

// First-steps assistant: TFormTrailvex.SelectAndRunPlaylist. The open dialog
// "Abspieldatei auswählen" on proposedFile (in the profile folder when that
// file does not exist), then the presentation of the chosen playlist. False
// when no playlist was chosen.
bool SelectAndRunPlaylist(const QString& proposedFile);
