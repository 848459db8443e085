#pragma once
// Playlists: the text list (".hsp": "HWP$100", "$Title: ", "$Author: " with
// scrambled texts, then one tour a line) and the compiled list (".hcp": a zip
// archive with "Manifest.txt" and every tour and picture under its bare file
// name). A compiled list is unpacked into a private temporary folder that
// lives as long as the Playlist that holds it; nothing else is touched.

#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryDir;

inline constexpr const char* kPlaylistSignature = "HWP$100";
inline constexpr const char* kPlaylistTitlePrefix = "$Title: ";
inline constexpr const char* kPlaylistAuthorPrefix = "$Author: ";

struct Playlist {
  QString Title;
  QString Author;
  QStringList Tours;       // the tour lines as written (header removed)
  bool HasHeader = false;  // line 1 was "HWP$100"
  bool Compiled = false;   // read from a ".hcp" archive
  QString UnpackFolder;    // the private unpack folder of a compiled list
  // Keeps UnpackFolder alive; the folder is removed with the last copy.
  std::shared_ptr<QTemporaryDir> Unpacked;
};

// True for a name ending in ".hcp" (any case).
bool IsCompiledPlaylistName(const QString& file);

// Splits playlist lines: with "HWP$100" first, title and author come from
// lines 2 and 3 (unscrambled) and the rest are tours; otherwise every line is
// a tour. Blank lines are no tours.
void ParsePlaylistLines(const QStringList& lines, Playlist& out);
// The three header lines followed by the tours.
QStringList PlaylistLines(const QString& title, const QString& author, const QStringList& tours);

// Reads a ".hsp" (text) or ".hcp" (archive, unpacked into a private folder).
// False with the reason in error when the file cannot be read, the archive
// holds an unsafe member or no "Manifest.txt", or a tour that would not
// import (playlist_tour_check.h) or a picture no tour names.
bool ReadPlaylist(const QString& file, Playlist& out, QString* error = nullptr);

// Writes the text playlist atomically (Windows-1252, CR LF).
bool WritePlaylistText(const QString& file, const QString& title, const QString& author, const QStringList& tours,
                       QString* error = nullptr);

// The file of a tour line: as given when it exists; else by its bare file
// name (Windows paths of another computer included) in the unpack folder of a
// compiled list or in the profile folder of a plain list. Empty when missing.
QString LocatePlaylistTour(const Playlist& list, const QString& line);

// Writes file with ".hsp" and builds the archive with ".hcp" beside it: the
// manifest, every tour that exists and every picture its profile names, each
// under its bare file name. The archive is written under a temporary name and
// replaces an older one only when complete and only when the player would
// unpack it (PlaylistArchiveRefusal: a picture beyond what a picture or the
// archive's pictures may take is named with the limit). files receives the
// number of members. False with the reason in error otherwise.
bool CompilePlaylistFiles(const QString& file, const QString& title, const QString& author, const QStringList& tours,
                          int* files = nullptr, QString* error = nullptr);
