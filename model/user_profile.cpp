#include "model/user_profile.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/maker_libraries.h"
#include "model/user_names.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/file_lock.h"
#include "platform/path_lookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace {

const QString kCaption = QStringLiteral("Trailvex");
constexpr int kIndexFileNameLength = 24;

QString Master() { return QLatin1String(kMasterUserName); }

// Names are stored with at most 20 characters and compared as stored.
QString Stored(const QString& name) { return name.left(kMaxUserNameLength); }

// A folder below parent, in whatever case it exists, with a trailing "/".
QString SubFolder(const QString& parent, const QString& name) {
  return IncludeBackslash(ResolveCaseInsensitive(IncludeBackslash(parent) + name));
}

quint8 CountByte(int count) { return static_cast<quint8>(std::clamp(count, 0, kMaxUserCount)); }

// Messages of a change of the users file wait until its lock is let go, so
// that another program window is never kept waiting behind a message box.
int changeDepth = 0;
QStringList deferredErrors;

void ReportError(const QString& text) {
  if (changeDepth > 0)
    deferredErrors << text;
  else
    Dialogs().showMessage(DialogKind::Error, kCaption, text);
}

// One change of the users file: it holds the file's lock, and the change
// reads the file again under it, so users and settings that another window
// wrote meanwhile stay.
class UsersFileChange {
 public:
  explicit UsersFileChange(const QString& path) : lock_(path) {
    locked_ = !path.isEmpty() && lock_.acquire();
    if (locked_) ++changeDepth;
  }
  ~UsersFileChange() {
    if (!locked_) return;
    lock_.release();
    if (--changeDepth > 0) return;
    const QStringList errors = std::exchange(deferredErrors, {});
    for (const QString& text : errors) Dialogs().showMessage(DialogKind::Error, kCaption, text);
  }
  UsersFileChange(const UsersFileChange&) = delete;
  UsersFileChange& operator=(const UsersFileChange&) = delete;
  explicit operator bool() const { return locked_; }

 private:
  FileLock lock_;
  bool locked_ = false;
};

}  // namespace

// ---- Per-user folders ------------------------------------------------------

TUserFolders UserFoldersFor(const QString& userName, const QString& baseFolder, const QString& profileFolder2) {
  TUserFolders folders;
  const QString datas = SubFolder(baseFolder, QStringLiteral("datas"));
  folders.IndexFileName = QStringLiteral("Jvqdata.idx");
  folders.ProfileFolder = profileFolder2;
  folders.DatasFolder = datas;
  if (!IsMasterUserName(userName)) {
    const QString component = UserFolderComponent(userName);
    folders.IndexFileName = (component + QStringLiteral(".idx")).left(kIndexFileNameLength);
    folders.DatasFolder = SubFolder(datas, component);
    folders.ProfileFolder = profileFolder2.isEmpty() ? QString() : SubFolder(profileFolder2, component);
  }
  folders.PreviewFolder = SubFolder(folders.DatasFolder, QStringLiteral("datapic"));
  folders.MapPictureFolder = SubFolder(folders.DatasFolder, QStringLiteral("mappic"));
  folders.KmzFolder = SubFolder(folders.DatasFolder, QStringLiteral("kmz"));
  folders.StatsFolder = SubFolder(folders.DatasFolder, QStringLiteral("stats"));
  return folders;
}

void ApplyUserFolders(const TUserFolders& folders, TOptions& options) {
  options.IndexFileName = folders.IndexFileName;
  options.DatasFolder = folders.DatasFolder;
  options.ProfileFolder = folders.ProfileFolder;
  options.PreviewFolder = folders.PreviewFolder;
  options.MapPictureFolder = folders.MapPictureFolder;
  options.KmzFolder = folders.KmzFolder;
  options.StatsFolder = folders.StatsFolder;
}

QString UserMenuCaption(const QString& userName) { return (QStringLiteral("&User: ") + userName).left(27); }

int RenameUserFolders(const QString& OldName, const QString& NewName) {
  if (IsMasterUserName(OldName) || IsMasterUserName(NewName) || !IsValidUserName(NewName) ||
      Options.BaseFolder.isEmpty())
    return 0;
  const QString oldPart = UserFolderComponent(Stored(OldName));
  const QString newPart = UserFolderComponent(NewName);
  const QString base = IncludeBackslash(Options.BaseFolder);
  const QString datas = SubFolder(base, QStringLiteral("datas"));

  // QFile and QDir refuse to rename onto an existing entry, so another
  // user's files are never replaced.
  auto renameEntry = [](const QString& from, const QString& to) {
    const QString source = ResolveCaseInsensitive(from);
    const QFileInfo info(source);
    if (!info.exists() || info.isSymLink() || QFileInfo::exists(ResolveCaseInsensitive(to))) return false;
    return info.isDir() ? QDir().rename(source, to) : QFile::rename(source, to);
  };
  int done = 0;
  done += renameEntry(base + oldPart + QStringLiteral(".idx"), base + newPart + QStringLiteral(".idx"));
  done += renameEntry(datas + oldPart, datas + newPart);
  if (!Options.ProfileFolder2.isEmpty()) {
    const QString profiles = IncludeBackslash(Options.ProfileFolder2);
    done += renameEntry(profiles + oldPart, profiles + newPart);
  }
  return done;
}

void ShowUserMenuCaption(const QString& caption) {
  MainWindow().SetCommandCaption(QStringLiteral("Master1"), caption);
  MainWindow().EnableCommand(QStringLiteral("Master1"), false);
  MainWindow().EnableCommand(QStringLiteral("Master1"), true);
}

void EndProgramAfterCorruptUsersFile() { MainWindow().EndProgram(); }

// ---- TUserProfile ----------------------------------------------------------

TUserProfile::TUserProfile() : CurrentUserName(Master()), UserRecord(EmptyUserRecord()) {}

QString TUserProfile::UsersFileName() const {
  if (Options.BaseFolder.isEmpty()) return {};
  return UsersFilePath(Options.BaseFolder);
}

bool TUserProfile::ReadFile(QByteArray& bytes) const {
  const QString path = UsersFileName();
  if (path.isEmpty()) return false;
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
  bytes = file.readAll();
  return file.error() == QFileDevice::NoError;
}

bool TUserProfile::WriteFile(const QByteArray& bytes) {
  const QString path = UsersFileName();
  QString error;
  if (!path.isEmpty() && WriteFileAtomically(path, bytes, &error)) return true;
  lastError_ = QStringLiteral("Die Userdatei '") + path + QStringLiteral("' konnte nicht gespeichert werden.");
  if (!error.isEmpty()) lastError_ += QStringLiteral("\r\n") + error;
  ReportError(lastError_);
  return false;
}

bool TUserProfile::Refuse(const QString& reason) {
  lastError_ = reason;
  return false;
}

bool TUserProfile::ReadFileForUpdate(QByteArray& bytes) {
  if (!ReadFile(bytes))
    return Refuse(QStringLiteral("Die Userdatei '") + UsersFileName() + QStringLiteral("' kann nicht gelesen werden."));
  if (DecodeUserHeader(bytes).Magic == QLatin1String(kOldUsersFileMagic))
    return Refuse(QStringLiteral("Die Userdatei '") + UsersFileName() + QStringLiteral("' hat das alte Format."));
  return true;
}

bool TUserProfile::CreateFreshFile() {
  const QString path = IncludeBackslash(Options.BaseFolder) + QLatin1String(kUsersFileName);
  UsersFileChange change(Options.BaseFolder.isEmpty() ? QString() : path);
  if (!Options.BaseFolder.isEmpty() && !change) return false;
  // Another window may have made the file in the meantime; it is kept.
  if (!Options.BaseFolder.isEmpty() && QFileInfo(UsersFileName()).isFile()) {
    QByteArray bytes;
    if (ReadFile(bytes) && UserHeaderReads(bytes) && CompleteUserRecords(bytes) >= 1) {
      ReadHeader();
      return true;
    }
  }
  CurrentUserName = Master();
  UserCount = 1;
  QString error;
  if (Options.BaseFolder.isEmpty() ||
      !WriteFileAtomically(path, NewUserHeader(CurrentUserName, CountByte(UserCount)), &error)) {
    lastError_ = QStringLiteral("Die Userdatei '") + path + QStringLiteral("' kann nicht erstellt werden.");
    if (!error.isEmpty()) lastError_ += QStringLiteral("\r\n") + error;
    ReportError(lastError_);
    return false;
  }
  Header = DecodeUserHeader(NewUserHeader(CurrentUserName, CountByte(UserCount)));
  return AddUser(Master(), Options.RecordSetName);
}

bool TUserProfile::Init() {
  if (!UsersFileName().isEmpty() && QFileInfo(UsersFileName()).isFile()) {
    LoadUser(1);
    if (!Options.MultiUser) ShowUserMenuCaption(UserMenuCaption(Header.UserName));
    return true;
  }
  return CreateFreshFile();
}

bool TUserProfile::ReadHeader() {
  QByteArray bytes;
  // A header that does not read is not taken: the file is set aside when
  // the user is loaded.
  if (!ReadFile(bytes) || !UserHeaderReads(bytes)) return false;
  const TUserHeader header = DecodeUserHeader(bytes);
  if (header.Magic == QLatin1String(kOldUsersFileMagic)) {
    // The fields behind an old magic are not laid out as ours.
    ConvertOldUsersFile();
    return true;
  }
  Header = header;
  UserCount = Header.UserCount;
  CurrentUserName = Header.UserName;
  return true;
}

void TUserProfile::ConvertOldUsersFile() {
  const QString path = UsersFileName();
  if (!CheckConversionLibrary()) {
    // Its message said that the program cannot run: the old file stays as it
    // is for a library that converts it.
    conversionRefused_ = true;
    EndProgramAfterCorruptUsersFile();
    return;
  }
  CallHelperDllExport(QString(), QString(), Options.BaseFolder, QStringLiteral("ConvertMVU"));

  // Only the magic tells whether the library rewrote the file; a file that
  // still has the old layout must not be read or written as the new one.
  QByteArray bytes;
  if (ReadFile(bytes) && DecodeUserHeader(bytes).Magic == QLatin1String(kUsersFileMagic)) {
    Header = DecodeUserHeader(bytes);
    UserCount = Header.UserCount;
    CurrentUserName = Header.UserName;
    return;
  }
  SetAsideUnreadableFile(path, true);
}

bool TUserProfile::SetAsideUnreadableFile(const QString& path, bool oldLayout) {
  QString backup;
  bool moved = false;
  {
    UsersFileChange change(path);
    if (change) {
      // Another window may have made a new file meanwhile: that one stays.
      QByteArray bytes;
      if (!oldLayout && ReadFile(bytes) && UserHeaderReads(bytes) && CompleteUserRecords(bytes) >= 1) return true;
      backup = UniqueFileName(IncludeBackslash(Options.BaseFolder) + QStringLiteral("Trailvex.bak"), false);
      moved = !backup.isEmpty() && QFile::rename(path, backup);
    }
  }
  if (!moved) {
    Dialogs().showMessage(DialogKind::Error, kCaption,
                          QStringLiteral("Die MUV-Datensatzdatei '") + path +
                              QStringLiteral("' ist korrupt!\r\n"
                                             "Bitte löschen oder benennen Sie diese Datei um.\r\n\r\n"
                                             "Trailvex wird nun geschlossen!"));
    EndProgramAfterCorruptUsersFile();
    return false;
  }
  // The file is kept; the run goes on with a new file holding "Master", so
  // that the settings saved from now on have a place.
  const QString reason = oldLayout ? QStringLiteral(
                                         "' hat ein älteres Format und konnte nicht "
                                         "konvertiert werden.\r\n")
                                   : QStringLiteral(
                                         "' ist beschädigt und konnte nicht gelesen "
                                         "werden.\r\n");
  Dialogs().showMessage(DialogKind::Warning, kCaption,
                        QStringLiteral("Die Userdatei '") + QDir::toNativeSeparators(path) + reason +
                            QStringLiteral("Sie wurde als '") + QDir::toNativeSeparators(backup) +
                            QStringLiteral("' gesichert; eine neue Userdatei mit dem User "
                                           "'Master' wurde angelegt."));
  return CreateFreshFile();
}

bool TUserProfile::WriteHeader() {
  UsersFileChange change(UsersFileName());
  if (!change) return false;
  QByteArray bytes;
  if (!ReadFileForUpdate(bytes)) return false;
  // The count is that of the records in the file, which another window may
  // have added to.
  UserCount = CompleteUserRecords(bytes);
  const TUserHeader header{QLatin1String(kUsersFileMagic), Stored(CurrentUserName), CountByte(UserCount)};
  EncodeUserHeader(bytes, header);
  if (!WriteFile(bytes)) return false;
  Header = header;
  return true;
}

void TUserProfile::LoadUser(quint8 HeaderMode) {
  if (HeaderMode == 0)
    WriteHeader();
  else if (HeaderMode == 1)
    ReadHeader();
  if (conversionRefused_) return;

  const QString path = UsersFileName();
  QByteArray bytes;
  bool readable = false;
  if (!path.isEmpty() && QFileInfo(path).isFile()) {
    readable = ReadFile(bytes) && UserHeaderReads(bytes) && CompleteUserRecords(bytes) >= 1;
    // A file whose header or first record does not read is set aside and a
    // new one made; the run goes on with its user "Master".
    if (!readable && SetAsideUnreadableFile(path, false)) readable = ReadFile(bytes);
  }
  // Before any header was read or written, the user named in the object.
  QString userName = Header.Magic.isEmpty() ? Stored(CurrentUserName) : Header.UserName;
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    // Nothing to load; the settings and folders stay as they are.
  } else {
    if (!readable) {
      // Neither read nor set aside: the program ends.
    } else if (DecodeUserHeader(bytes).Magic == QLatin1String(kOldUsersFileMagic)) {
      // Still the old layout (it could not be set aside): its bytes are no
      // settings of ours.
    } else {
      QString wanted = Stored(userName);
      const auto hasRecord = [&bytes](const QString& name) {
        for (int i = 1; i <= CompleteUserRecords(bytes); ++i)
          if (UserRecordName(UserRecordAt(bytes, i)) == name) return true;
        return false;
      };
      if (!hasRecord(wanted) && !IsMasterUserName(wanted)) {
        // The header names a user without a record (renamed or deleted by
        // an older version, or a damaged name): "Master" is loaded and named
        // in the header, so that the settings saved from now on have a
        // record; the file and its users stay.
        Dialogs().showMessage(DialogKind::Warning, kCaption,
                              QStringLiteral("Der User '") + wanted + QStringLiteral("' wurde in der Userdatei '") +
                                  QDir::toNativeSeparators(path) +
                                  QStringLiteral("' nicht gefunden.\r\nDer User 'Master' wurde geladen."));
        wanted = Master();
        CurrentUserName = Master();
        WriteHeader();
      }
      // Every match is taken: with a name twice in the file the last wins.
      for (int i = 1; i <= CompleteUserRecords(bytes); ++i) {
        const QByteArray record = UserRecordAt(bytes, i);
        if (UserRecordName(record) != wanted) continue;
        UserRecord = record;
        UserRecordToOptions(record, Options);
      }
      userName = wanted;
    }
    ApplyUserFolders(UserFoldersFor(userName, Options.BaseFolder, Options.ProfileFolder2), Options);
  }

  if (!Options.ProfileFileName.isEmpty()) {
    const QString base = QFileInfo(Options.ProfileFileName).completeBaseName();
    const bool hasMap =
        !ExistingFileAnyCase(Options.MapPictureFolder + QStringLiteral("M") + base + QStringLiteral(".jpg"))
             .isEmpty() ||
        !ExistingFileAnyCase(Options.KmzFolder + base + QStringLiteral(".kmz")).isEmpty();
    for (const char* command : {"Karte1", "Karte2", "Map"}) MainWindow().EnableCommand(QLatin1String(command), hasMap);
  }
}

bool TUserProfile::SaveCurrentUser(bool WithLists) {
  UsersFileChange change(UsersFileName());
  if (!change) return false;
  QByteArray bytes;
  if (!ReadFileForUpdate(bytes)) {
    // Settings that find no file are lost: the user is told.
    ReportError(lastError_ + QStringLiteral("\r\nDie Einstellungen wurden nicht gespeichert."));
    return false;
  }
  const QString name = Stored(CurrentUserName);
  bool matched = false;
  for (int i = 1; i <= CompleteUserRecords(bytes); ++i) {
    QByteArray record = UserRecordAt(bytes, i);
    if (UserRecordName(record) != name) continue;
    SetUserRecordName(record, name);
    OptionsToUserRecord(Options, WithLists, record);
    SetUserRecordSetName(record, Options.RecordSetName);
    PutUserRecordAt(bytes, i, record);
    UserRecord = record;
    matched = true;
  }
  if (!matched) return Refuse(QStringLiteral("Kein Datensatz für User '") + name + QStringLiteral("'."));
  return WriteFile(bytes);
}

bool TUserProfile::AddUser(const QString& Name, const QString& RecordSetName) {
  if (!IsValidUserName(Name)) return Refuse(QStringLiteral("Ungültiger Username"));
  UsersFileChange change(UsersFileName());
  if (!change) return false;
  QByteArray bytes;
  if (!ReadFileForUpdate(bytes)) return false;
  const int records = CompleteUserRecords(bytes);
  for (int i = 1; i <= records; ++i) {
    if (UserRecordName(UserRecordAt(bytes, i)).compare(Stored(Name), Qt::CaseInsensitive) == 0)
      return Refuse(QStringLiteral("Username existiert bereits!"));
  }
  if (records >= kMaxUserCount) {
    Refuse(QStringLiteral("Es können höchstens ") + QString::number(kMaxUserCount) +
           QStringLiteral(" User angelegt werden."));
    ReportError(lastError_);
    return false;
  }

  // Without a record-set name the header names the new user too; header and
  // record reach the file in one write.
  // The count is that of the records in the file with the new one.
  TUserHeader header = Header;
  if (RecordSetName.isEmpty()) {
    header = {QLatin1String(kUsersFileMagic), Stored(CurrentUserName), CountByte(records + 1)};
    EncodeUserHeader(bytes, header);
  }
  // A new user starts with a copy of the current settings; the tail of the
  // record that no field uses is zero.
  QByteArray record = EmptyUserRecord();
  SetUserRecordName(record, Stored(Name));
  SetUserRecordSetName(record, RecordSetName);
  OptionsToUserRecord(Options, true, record);
  // The record goes behind the last complete one; a short tail is overwritten.
  PutUserRecordAt(bytes, std::max(1, static_cast<int>(bytes.size() / kUserRecordSize)), record);
  if (!WriteFile(bytes)) return false;
  Header = header;
  UserRecord = record;
  UserCount = CompleteUserRecords(bytes);
  return true;
}

bool TUserProfile::RenameUser(const QString& OldName, const QString& NewName) {
  if (IsMasterUserName(OldName)) return Refuse(QStringLiteral("Master-User kann nicht umbenannt werden!"));
  if (!IsValidUserName(NewName)) return Refuse(QStringLiteral("Ungültiger Username"));
  UsersFileChange change(UsersFileName());
  if (!change) return false;
  QByteArray bytes;
  if (!ReadFileForUpdate(bytes)) return false;
  const QString oldName = Stored(OldName);
  const QString newName = Stored(NewName);
  bool matched = false;
  for (int i = 1; i <= CompleteUserRecords(bytes); ++i) {
    const QString name = UserRecordName(UserRecordAt(bytes, i));
    if (name == oldName)
      matched = true;
    else if (name.compare(newName, Qt::CaseInsensitive) == 0)
      return Refuse(QStringLiteral("Username existiert bereits!"));
  }
  if (!matched) return Refuse(QStringLiteral("Kein Datensatz für User '") + oldName + QStringLiteral("'."));
  for (int i = 1; i <= CompleteUserRecords(bytes); ++i) {
    QByteArray record = UserRecordAt(bytes, i);
    if (UserRecordName(record) != oldName) continue;
    SetUserRecordName(record, newName);
    PutUserRecordAt(bytes, i, record);
    UserRecord = record;
  }
  // The header names the user the next start loads: a renamed current user
  // keeps being that user, in the same write as the records.
  TUserHeader header = DecodeUserHeader(bytes);
  const bool current = header.UserName == oldName;
  if (current) {
    header.UserName = newName;
    EncodeUserHeader(bytes, header);
  }
  if (!WriteFile(bytes)) return false;
  if (current) {
    Header = header;
    if (Stored(CurrentUserName) == oldName) CurrentUserName = newName;
  }
  return true;
}

bool TUserProfile::DeleteUser(const QString& Name) {
  if (Name.isEmpty() || IsMasterUserName(Name))
    return Refuse(QStringLiteral("Master-User kann nicht gelöscht werden!"));

  // That user's folders, innermost first, and only while empty: QDir::rmdir
  // never removes content, and a link is not a folder it would follow.
  if (!Options.BaseFolder.isEmpty()) {
    const TUserFolders folders = UserFoldersFor(Stored(Name), Options.BaseFolder, Options.ProfileFolder2);
    for (const QString& folder : {folders.PreviewFolder, folders.MapPictureFolder, folders.KmzFolder,
                                  folders.StatsFolder, folders.DatasFolder, folders.ProfileFolder}) {
      if (folder.isEmpty() || QDir::isRelativePath(folder)) continue;
      const QFileInfo info(QDir::cleanPath(folder));
      if (info.isDir() && !info.isSymLink()) QDir().rmdir(info.filePath());
    }
  }

  UsersFileChange change(UsersFileName());
  if (!change) return false;
  QByteArray bytes;
  if (!ReadFileForUpdate(bytes)) return false;
  const QString name = Stored(Name);
  const int records = CompleteUserRecords(bytes);

  // The header block (with the unused bytes behind the header) stays as it
  // is apart from the count; the other records move up in their order.
  QByteArray result = bytes.left(kUserRecordSize);
  if (result.size() < kUserRecordSize) result.append(QByteArray(kUserRecordSize - result.size(), '\0'));
  int kept = 0;
  for (int i = 1; i <= records; ++i) {
    const QByteArray record = UserRecordAt(bytes, i);
    if (UserRecordName(record) != name) {
      result.append(record);
      ++kept;
    }
  }
  // The count is that of the records left in the file.
  SetUserHeaderCount(result, CountByte(kept));
  // A deleted current user is no user to load at the next start: the header
  // names "Master" then.
  TUserHeader header = DecodeUserHeader(result);
  const bool current = header.UserName == name;
  if (current) {
    header.UserName = Master();
    EncodeUserHeader(result, header);
  }
  result.append(bytes.mid(static_cast<qsizetype>(records + 1) * kUserRecordSize));
  if (!WriteFile(result)) return false;
  Header = DecodeUserHeader(result);
  UserCount = kept;
  return true;
}
