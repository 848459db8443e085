#pragma once
// Path texts, unique file names, finding and listing, silent deletion, the
// shell and a few file tasks of the program's own data tree. Paths are native
// ("/"); the folders of Options end with "/". The data tree was made on a
// system that ignores case, so existing files are looked up in any case.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// Folders of the outside analysis program's data files (filled by the main
// window from the settings) and of the snapshot pictures, searched in order.
extern QStringList ExternalDataFolders;
extern QStringList SnapshotFolders;

// Highest number tried by UniqueFileName and UniqueProfileFileName.
inline constexpr int kMaxUniqueNumber = 1999;

// Adds "/" to a non-empty path that ends in neither "/" nor "\".
QString IncludeBackslash(const QString& Path);

// The absolute path (against the current folder) with each existing component
// spelled as on disk; from the first missing component on, the rest as given.
QString ToLongPathName(const QString& Path);

// The path of an existing plain file, found in any case; empty when none.
QString ExistingFileAnyCase(const QString& Path);

// Name (in the profile folder with InProfileFolder), or the first free
// base + "_" + n + extension. Empty when all numbers are taken.
QString UniqueFileName(const QString& Name, bool InProfileFolder);

// A free ".kvq" name in the profile folder built from Name's shortened file
// name; the base is cut shorter as the number grows. Empty when all are taken.
QString UniqueProfileFileName(const QString& Name);
// The same, with taken deciding whether a candidate path is in use (a caller
// that reserves names before it makes the files).
QString UniqueProfileFileName(const QString& Name, const std::function<bool(const QString& path)>& taken);

// True when Name exists; otherwise looks for its file name in the folder(s)
// of Mode: 0 the profile folder, 1 the data folder's temp folder (Name gets the
// new path either way), 2 the picture folder and then SnapshotFolders (Name is
// changed only when found). Other modes: false.
bool LocateFile(QString& Name, int Mode);

// True when Name exists; a missing ".kvq" is also looked for as ".crp".
bool LocateProfileFile(QString& Name);

// For a missing profile file Path: a file of the same base name with another
// extension that holds a compressed profile is moved to Path (Found = Path);
// otherwise Found is the first such file; unchanged when there is none. An
// existing file at Path is never overwritten.
void RecoverProfileFile(const QString& Path, QString& Found);

// Clears List and adds Folder + name for every entry of Folder matching Mask
// ("*" and "?", any case; "." and ".." too when they match).
void FindFiles(QStringList& List, const QString& Folder, const QString& Mask);

// Appends every sub-folder below Folder (hidden ones too, links not followed):
// the direct ones first, then those of each of them in turn.
void ListSubfolders(const QString& Folder, QStringList& Lines);

// True when Folder (or, when empty, the folder part of Path) holds any entry.
bool FolderHasEntries(const QString& Path, const QString& Folder);

// True when Name exists or, taken as a pattern, matches any entry.
bool FileOrPatternExists(const QString& Name);

// Size of the file (first match of a pattern); -1 when there is none.
qint64 FileSizeByName(const QString& Name);

// Appends the first existing folder + NameA or folder + NameB of
// ExternalDataFolders to Arguments as one element; false when none exists.
bool FindInProgramFolders(const QString& NameA, const QString& NameB, QStringList& Arguments);

// 0: empty or missing file; 2: name ends in ".hrz"; 1: zip signature; else 0.
int ZipFileKind(const QString& Name);

// The first local file on the clipboard; empty when none (or longer than 260).
QString ClipboardFileName();

// Deletes a file, a folder with its content, or the entries matching a
// wildcard pattern in one folder; never into the trash. True on success.
bool DeleteFilesSilent(const QString& Name);

// Deletes the files and sub-folders in Folder (default: the data folder's
// temp folder) and then tries to remove it; failures are ignored. What
// another program window still works on stays: a sub-folder or file whose
// lock ("<name>.lock", platform/file_lock.h) is held, and a temporary whose
// writer lives. Works with absolute paths only and leaves the current folder
// alone; links are removed, never followed.
void ClearTempFolder(const QString& Folder = QString());

// Deletes a tour's preview picture, map picture and earth-viewer file.
void DeleteTourPictures(const QString& Name);

// Opens Name with the associated program: a value above 32 on success, 0 when
// the file is missing or nothing could open it (the callers' convention).
int OpenWithAssociatedProgram(const QString& Name);
// Opens a file the program has just written with its associated program,
// named in the system's spelling first, then as found on disk. Without such
// a program the user is told so, with the file's name; false then.
bool OpenWrittenFile(const QString& Name);

// True when the earth viewer is installed (a program on the PATH).
bool IsEarthPlusInstalled();

// Opens the tour's ".kmz" from the KMZ folder when the viewer is installed.
void OpenKmzInEarthViewer(const QString& Name);

// The overlay colour numbers of "TTVQColors.ini" in the data folder: -1 for a
// missing or unusable key or a value above 4. False (Colors untouched) when
// the file is missing.
bool ReadOverlayColors(std::array<int, 41>& Colors);

// True when the GPS tool is GPSBabel: its file name, in any case, is
// "gpsbabel.exe" (the Windows build) or "gpsbabel" (the Debian one). Both
// separators count, so a path kept from Windows is recognised too.
bool IsGpsBabelTool(const QString& toolPath);
