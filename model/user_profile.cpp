#include "model/user_profile.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/maker_libraries.h"
#include "model/user_names.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/path_lookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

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

}  // namespace

// ---- Per-user folders ------------------------------------------------------

TUserFolders UserFoldersFor(const QString& userName, const QString& baseFolder,
                            const QString& profileFolder2) {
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

QString UserMenuCaption(const QString& userName) {
  return (QStringLiteral("&User: ") + userName).left(27);
}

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
    if (!info.exists() || info.isSymLink() || QFileInfo::exists(ResolveCaseInsensitive(to)))
      return false;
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

void EndProgramAfterCorruptUsersFile() {}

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
  lastError_ = QStringLiteral("Die Userdatei '") + path +
               QStringLiteral("' konnte nicht gespeichert werden.");
  if (!error.isEmpty()) lastError_ += QStringLiteral("\r\n") + error;
  Dialogs().showMessage(DialogKind::Error, kCaption, lastError_);
  return false;
}

bool TUserProfile::Refuse(const QString& reason) {
  lastError_ = reason;
  return false;
}

bool TUserProfile::ReadFileForUpdate(QByteArray& bytes) {
  if (!ReadFile(bytes))
    return Refuse(QStringLiteral("Die Userdatei '") + UsersFileName() +
                  QStringLiteral("' kann nicht gelesen werden."));
  if (DecodeUserHeader(bytes).Magic == QLatin1String(kOldUsersFileMagic))
    return Refuse(QStringLiteral("Die Userdatei '") + UsersFileName() +
                  QStringLiteral("' hat das alte Format."));
  return true;
}

bool TUserProfile::CreateFreshFile() {
  CurrentUserName = Master();
  UserCount = 1;
  const QString path = IncludeBackslash(Options.BaseFolder) + QLatin1String(kUsersFileName);
  QString error;
  if (Options.BaseFolder.isEmpty() ||
      !WriteFileAtomically(path, NewUserHeader(CurrentUserName, CountByte(UserCount)), &error)) {
    lastError_ = QStringLiteral("Die Userdatei '") + path +
                 QStringLiteral("' kann nicht erstellt werden.");
    if (!error.isEmpty()) lastError_ += QStringLiteral("\r\n") + error;
    Dialogs().showMessage(DialogKind::Error, kCaption, lastError_);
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
  if (!ReadFile(bytes) || bytes.size() < kUserHeaderSize) return false;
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
  if (CheckConversionLibrary())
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

void TUserProfile::SetAsideUnreadableFile(const QString& path, bool oldLayout) {
  const QString backup =
      UniqueFileName(IncludeBackslash(Options.BaseFolder) + QStringLiteral("Trailvex.bak"), false);
  if (backup.isEmpty() || !QFile::rename(path, backup)) {
    Dialogs().showMessage(DialogKind::Error, kCaption,
                          QStringLiteral("Die MUV-Datensatzdatei '") + path +
                              QStringLiteral("' ist korrupt!\r\n"
                                             "Bitte löschen oder benennen Sie diese Datei um.\r\n\r\n"
                                             "Trailvex wird nun geschlossen!"));
    EndProgramAfterCorruptUsersFile();
    return;
  }
  if (!oldLayout) return;
  // The old file is kept; the run goes on with a new file holding "Master".
  Dialogs().showMessage(DialogKind::Warning, kCaption,
                        QStringLiteral("Die Userdatei '") + path +
                            QStringLiteral("' hat ein älteres Format und konnte nicht "
                                           "konvertiert werden.\r\n"
                                           "Sie wurde als '") +
                            backup +
                            QStringLiteral("' gesichert; eine neue Userdatei wurde angelegt."));
  CreateFreshFile();
}

bool TUserProfile::WriteHeader() {
  QByteArray bytes;
  if (!ReadFileForUpdate(bytes)) return false;
  const TUserHeader header{QLatin1String(kUsersFileMagic), Stored(CurrentUserName),
                           CountByte(UserCount)};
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

  // Before any header was read or written, the user named in the object.
  const QString userName = Header.Magic.isEmpty() ? Stored(CurrentUserName) : Header.UserName;
  const QString path = UsersFileName();
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    // Nothing to load; the settings and folders stay as they are.
  } else {
    QByteArray bytes;
    if (!ReadFile(bytes) || CompleteUserRecords(bytes) < 1) {
      SetAsideUnreadableFile(path, false);
    } else if (DecodeUserHeader(bytes).Magic == QLatin1String(kOldUsersFileMagic)) {
      // Still the old layout (it could not be set aside): its bytes are no
      // settings of ours.
    } else {
      const QString wanted = Stored(userName);
      // Every match is taken: with a name twice in the file the last wins.
      for (int i = 1; i <= CompleteUserRecords(bytes); ++i) {
        const QByteArray record = UserRecordAt(bytes, i);
        if (UserRecordName(record) != wanted) continue;
        UserRecord = record;
        UserRecordToOptions(record, Options);
      }
    }
    ApplyUserFolders(UserFoldersFor(userName, Options.BaseFolder, Options.ProfileFolder2), Options);
  }

  if (!Options.ProfileFileName.isEmpty()) {
    const QString base = QFileInfo(Options.ProfileFileName).completeBaseName();
    const bool hasMap =
        !ExistingFileAnyCase(Options.MapPictureFolder + QStringLiteral("M") + base +
                             QStringLiteral(".jpg"))
             .isEmpty() ||
        !ExistingFileAnyCase(Options.KmzFolder + base + QStringLiteral(".kmz")).isEmpty();
    for (const char* command : {"Karte1", "Karte2", "Map"})
      MainWindow().EnableCommand(QLatin1String(command), hasMap);
  }
}

bool TUserProfile::SaveCurrentUser(bool WithLists) {
  QByteArray bytes;
  if (!ReadFileForUpdate(bytes)) return false;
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
  if (!matched)
    return Refuse(QStringLiteral("Kein Datensatz für User '") + name + QStringLiteral("'."));
  return WriteFile(bytes);
}

bool TUserProfile::AddUser(const QString& Name, const QString& RecordSetName) {
  if (!IsValidUserName(Name))
    return Refuse(QStringLiteral("Ungültiger Username"));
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
    Dialogs().showMessage(DialogKind::Error, kCaption, lastError_);
    return false;
  }

  // Without a record-set name the header names the new user too; header and
  // record reach the file in one write.
  TUserHeader header = Header;
  if (RecordSetName.isEmpty()) {
    header = {QLatin1String(kUsersFileMagic), Stored(CurrentUserName), CountByte(UserCount)};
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
  return true;
}

bool TUserProfile::RenameUser(const QString& OldName, const QString& NewName) {
  if (IsMasterUserName(OldName))
    return Refuse(QStringLiteral("Master-User kann nicht umbenannt werden!"));
  if (!IsValidUserName(NewName)) return Refuse(QStringLiteral("Ungültiger Username"));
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
  if (!matched)
    return Refuse(QStringLiteral("Kein Datensatz für User '") + oldName + QStringLiteral("'."));
  for (int i = 1; i <= CompleteUserRecords(bytes); ++i) {
    QByteArray record = UserRecordAt(bytes, i);
    if (UserRecordName(record) != oldName) continue;
    SetUserRecordName(record, newName);
    PutUserRecordAt(bytes, i, record);
    UserRecord = record;
  }
  return WriteFile(bytes);
}

bool TUserProfile::DeleteUser(const QString& Name) {
  if (Name.isEmpty() || IsMasterUserName(Name))
    return Refuse(QStringLiteral("Master-User kann nicht gelöscht werden!"));

  // That user's folders, innermost first, and only while empty: QDir::rmdir
  // never removes content, and a link is not a folder it would follow.
  if (!Options.BaseFolder.isEmpty()) {
    const TUserFolders folders =
        UserFoldersFor(Stored(Name), Options.BaseFolder, Options.ProfileFolder2);
    for (const QString& folder : {folders.PreviewFolder, folders.MapPictureFolder,
                                  folders.KmzFolder, folders.StatsFolder, folders.DatasFolder,
                                  folders.ProfileFolder}) {
      if (folder.isEmpty() || QDir::isRelativePath(folder)) continue;
      const QFileInfo info(QDir::cleanPath(folder));
      if (info.isDir() && !info.isSymLink()) QDir().rmdir(info.filePath());
    }
  }

  QByteArray bytes;
  if (!ReadFileForUpdate(bytes)) return false;
  const QString name = Stored(Name);
  const int records = CompleteUserRecords(bytes);

  // The header block (with the unused bytes behind the header) stays as it
  // is apart from the count; the other records move up in their order.
  QByteArray result = bytes.left(kUserRecordSize);
  if (result.size() < kUserRecordSize) result.append(QByteArray(kUserRecordSize - result.size(), '\0'));
  SetUserHeaderCount(result, CountByte(UserCount));
  for (int i = 1; i <= records; ++i) {
    const QByteArray record = UserRecordAt(bytes, i);
    if (UserRecordName(record) != name) result.append(record);
  }
  result.append(bytes.mid(static_cast<qsizetype>(records + 1) * kUserRecordSize));
  if (!WriteFile(result)) return false;
  Header = DecodeUserHeader(result);
  return true;
}
