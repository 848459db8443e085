#pragma once
// Where the program's data lives and how it gets elsewhere: the user's
// special folders, the test for a data folder beside the executable, rights
// and write access, path helpers, the uninstall guard (every folder that holds
// the program's data, with file counts and sizes), moving or copying a whole
// data installation, and the take-over of a CicloTour database.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

// Windows special-folder numbers still used as kinds by the callers.
inline constexpr int kCsidlPersonal = 0x05;
inline constexpr int kCsidlAppData = 0x1A;
inline constexpr int kCsidlMyPictures = 0x27;

// 0 the application-data folder, 1 the documents folder, 2 the pictures
// folder; any other kind gives an empty text. No trailing separator.
QString GetShellFolder(int Kind);
// The folder of a special-folder number; empty when the system knows none.
// (The value name of the old registry fallback is kept for the callers; this
// system has no such registry.)
QString GetShellFolderOrRegistry(int Csidl, const QString& ValueName);

// True when a folder "datas" (any case) lies beside the executable.
bool HasLocalDataFolder();
// True for the superuser.
bool IsAdministrator();
// Creates and removes an empty probe file in Folder; true when both worked.
// An existing "Trailvex.sig" is left alone (a free variant of the name is
// used then). When the file cannot be created the advice about write rights
// is shown unless Quiet.
bool CheckWriteAccess(const QString& Folder, bool Quiet);
// The logged-on user's name.
QString GetWindowsUserName();

// Path helpers. Both "/" and "\" count as separators; a path may start with
// a drive ("C:\") or with "/" (the root here).
// The folder above Path, with its trailing separator ("/home/bob/" gives
// "/home/", "C:\Users\" gives "C:\"); the root and a path without a parent
// come back unchanged.
QString ParentFolder(const QString& Path);
// Path up to and including its second separator ("/home/bob/x" gives
// "/home/", "C:\Users\bob\x" gives "C:\Users\"); a path of at most three
// characters or with fewer separators comes back unchanged.
QString DriveAndFirstFolder(const QString& Path);
// Head = DriveAndFirstFolder(Path); Last = the last component with its
// leading separator ("/home/bob/" and "/home/bob" give "/bob"); empty when
// Path has no parent.
void SplitParentPath(const QString& Path, QString& Head, QString& Last);

// The folder that holds the users' home folders, found by climbing from an
// application-data folder to the last folder before the root
// ("C:\Users\bob\AppData\Roaming" gives "C:\Users\", "/home/bob/.local/share"
// gives "/home/").
QString UsersRootFolderOf(const QString& AppDataFolder);
// Root = UsersRootFolderOf(GetShellFolder(0)); with Scan the uninstall guard
// runs over it.
void GetUsersRootFolder(const QString& Caption, bool Scan, QString& Root);

// What the uninstall guard looks at.
struct TUninstallScan {
  QString Root;           // every folder below it is a candidate
  QString ProfileFolder;  // listed with its sub-folders when it exists
  QString ProgramFolder;  // the executable's folder, likewise
};
// The guard's report: heading, the program's folders with their file counts
// and byte counts, grouped and separated by "---", and the total line. Links
// are never followed; counts are 64-bit.
QStringList UninstallGuardLines(const TUninstallScan& Scan);
// Runs the guard over Root with the profile folder of the settings and the
// executable's folder and shows the report (caption defaults to "Trailvex
// Deinstallationswächter"). Returns the lines shown.
QStringList UninstallGuard(const QString& Root, const QString& Caption = QString());
// The list window over lines of text, shown modally under the window name
// Name with Caption. Mode 0 shows a sorted copy read-only (the caller's
// order stays), 1 the lines read-only, 2 the lines editable (Lines then hold
// the edited text), 3 and above an empty editable page. The windows of ui/
// install it at start; until then nothing is shown.
using ListWindowShower = std::function<void(const QString& Name, const QString& Caption, int Mode, QStringList& Lines)>;
void SetListWindow(ListWindowShower shower);
void ShowListWindow(const QString& Name, const QString& Caption, int Mode, QStringList& Lines);

// Windows redirected writes into the program folder to a per-user
// "VirtualStore"; there is none here, so both give an empty text.
QString FindVirtualStoreFolder(const QString& SubPath);
QString GetVirtualStoreMigrationFolder(bool Quiet);

// Ask: existing target files are overwritten only after the user agreed
// (one question for the whole operation). Overwrite: without asking.
enum class OverwritePolicy { Ask, Overwrite };

// Operation 1 moves, 2 copies the folder Source (a trailing separator is
// ignored) with everything below it to Target, which is created or, when it
// exists, merged into. Files are copied completely, checked against the
// source's size, and only then is a moved source removed; links are copied as
// links. Progress goes to the main window. False when Source is no folder,
// Operation is no 1 or 2, Target lies inside Source, the user refused to
// overwrite, or any file failed (the source is then complete, and the target
// as it was before).
bool ShellFolderOp(const QString& Source, const QString& Target, int Operation,
                   OverwritePolicy Policy = OverwritePolicy::Ask);

// Copies one file so that the target appears only complete (an existing
// target is replaced in one step), keeps the modification time and checks the
// size. False with the German reason in error otherwise.
bool CopyFileChecked(const QString& source, const QString& target, QString& error);

// True for an existing folder without any entry; false for a missing one.
bool IsFolderEmpty(const QString& Folder);

// Moves (Flags bit 0) or copies (bit 1) a data installation from Source (the
// executable's folder when empty): the users file and the other single files
// and, when "JVQData.idx" exists, every index file to DataTarget; the folder
// "Datas" to DataTarget; "Connect", "Exporte", "Importe", "Profilfotos",
// "HTML", "KMZ", "PDF", "OVL" to WorkTarget; with bit 2 the base profile
// folder (ProfileFolder2, with every user's sub-folder) to WorkTarget +
// "KVQ Dateien". When anything would be overwritten the user is asked first.
// Nothing of the source is removed until every file of every part was copied
// and checked. A copy that fails takes back what this run made in the
// target (files that were there before stay as they were) and says which
// file failed. True when everything was done.
bool MoveDataFolder(const QString& Source, const QString& DataTarget, const QString& WorkTarget, quint8 Flags);

// Takes over a CicloTour database from a folder the user picks: 16 when done,
// 0 otherwise. Every file it replaces is first kept as a backup copy.
quint8 ImportCicloTourDatabase();
// The same for a given folder (no folder choice).
quint8 ImportCicloTourDatabase(const QString& Folder);
// The folder browser of the synchronisation window (">>"), which the tour
// database installs; without one the choice counts as cancelled (empty).
QString ChooseCicloTourFolder(const QString& Title);
void SetCicloTourFolderChooser(std::function<QString(const QString& Title)> Chooser);
