#pragma once
// The users of one installation: the users file "Trailvex.dat" in the base
// folder, the current user, the copy of the current user's personal settings
// between that file and Options, and the per-user data folders.
//
// Every change of the users file replaces the whole file at once (a temporary
// file renamed over it), so a failing write leaves the old file as it was;
// write failures are reported to the user and returned as false. A change
// holds the file's lock (platform/file_lock.h) and reads the file again under
// it, so that two program windows never lose each other's users; the header's
// count is that of the records in the file.

#include "model/options.h"
#include "model/users_file.h"

#include <QByteArray>
#include <QString>

// The folders and the record-set index of one user, derived from the base
// folder and the configured profile folder. "Master" uses the data folders
// directly; every other user has sub-folders named after the user.
struct TUserFolders {
  QString IndexFileName;
  QString DatasFolder;
  QString ProfileFolder;
  QString PreviewFolder;
  QString MapPictureFolder;
  QString KmzFolder;
  QString StatsFolder;
};

TUserFolders UserFoldersFor(const QString& userName, const QString& baseFolder, const QString& profileFolder2);
void ApplyUserFolders(const TUserFolders& folders, TOptions& options);

// Caption of the main window's user menu item: "&User: " + name, at most 27
// characters.
QString UserMenuCaption(const QString& userName);

// The users dialog's file-system side of a rename: the record-set index
// <base>/<old>.idx, the data folder <base>/datas/<old> and the profile folder
// <ProfileFolder2>/<old> get the new name. Each rename may fail (a missing
// source, an existing target) without stopping the others; nothing is ever
// overwritten. Returns how many renames were done.
int RenameUserFolders(const QString& OldName, const QString& NewName);

// Calls into the main window. The user menu item "Master1" shows the caption
// (it is disabled and enabled again through the command states to repaint
// it); the end of the program follows a users file that could be neither read
// nor set aside.
void ShowUserMenuCaption(const QString& caption);
void EndProgramAfterCorruptUsersFile();

class TUserProfile {
 public:
  TUserProfile();  // "Master", one user

  QString CurrentUserName;
  int UserCount = 1;
  TUserHeader Header;     // the last header read or written
  QByteArray UserRecord;  // the last record read or written (398 bytes)

  // When the main window is first shown: loads the user named in an existing
  // users file, or creates the file with the user "Master". False when a new
  // file could not be created.
  bool Init();

  // HeaderMode 0 writes the header first, 1 reads it first, other values do
  // neither; then loads the header's user into Options and sets the per-user
  // folders. A users file whose header does not read or that has no complete
  // first record is moved aside (with a message saying where) and replaced
  // by a new one holding "Master". A header naming a user without a record
  // loads "Master" and names it in the header; the file is kept and a
  // message names the user that was not found.
  void LoadUser(quint8 HeaderMode);

  // Writes Options into every record of the current user (the lists only
  // WithLists). False when no record matched or the file could not be written.
  bool SaveCurrentUser(bool WithLists);

  // Appends a record for a new user with a copy of the current settings.
  // Refuses a name that breaks the user-name rules or that an existing user
  // has already (in any case), and a 256th user.
  bool AddUser(const QString& Name, const QString& RecordSetName);

  // Renames every record named OldName; "Master" keeps its name and the new
  // name must be valid and not taken by another user. When the header names
  // that user, it names the new name (and so does CurrentUserName).
  bool RenameUser(const QString& OldName, const QString& NewName);

  // Removes that user's empty folders (never their contents, never another
  // user's) and every record of that name. "Master" cannot be deleted. When
  // the header names that user, it names "Master" afterwards.
  bool DeleteUser(const QString& Name);

  bool ReadHeader();
  bool WriteHeader();

  // Path of the users file; empty while no base folder is known.
  QString UsersFileName() const;
  // The reason of the last refused or failed operation.
  QString LastError() const { return lastError_; }

 private:
  bool ReadFile(QByteArray& bytes) const;
  bool WriteFile(const QByteArray& bytes);
  // Reads the file for a change; false for a missing file or one of the old
  // layout, which must not get records of the new one.
  bool ReadFileForUpdate(QByteArray& bytes);
  bool CreateFreshFile();
  void ConvertOldUsersFile();
  // Moves the file to "Trailvex.bak" (or a free name beside it), reports
  // where and makes a new file; false when it could not be moved (the
  // program then ends) or the new file could not be made.
  bool SetAsideUnreadableFile(const QString& path, bool oldLayout);
  bool Refuse(const QString& reason);

  QString lastError_;
  // An old file found no library to convert it: the program ends, and the
  // file is left as it is.
  bool conversionRefused_ = false;
};
