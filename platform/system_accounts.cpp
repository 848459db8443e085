/*
 * Reads accounts from a passwd-format file, picks those of people, and works out and hands over
 * folders in another account's home. The functions share no state; paths are cleaned as text
 * before they are compared. FirstMissingFolder looks at the disk as it is, so it must be asked
 * before the folders are created.
 */
#include "platform/system_accounts.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <filesystem>

namespace {

constexpr uint kFirstPersonUid = 1000;
// This uid lies above kFirstPersonUid, so the lower limit alone would let it through.
constexpr uint kNobodyUid = 65534;

// The added slash keeps /home/anna2 from counting as inside /home/anna; both paths must already be
// cleaned.
bool IsInside(const QString& path, const QString& folder) {
  return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// lchown changes a symbolic link itself, not the file it points to.
bool ChangeOwner(const std::filesystem::path& path, uint uid, uint gid) {
  return ::lchown(path.c_str(), uid, gid) == 0;
}

}  // namespace

QList<SystemAccount> ReadPasswdAccounts(const QString& PasswdFile) {
  QList<SystemAccount> accounts;
  QFile file(PasswdFile);
  if (!file.open(QIODevice::ReadOnly)) return accounts;
  while (!file.atEnd()) {
    const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    // Empty fields are kept, so a line ending in a colon still has its seventh field, an empty
    // shell.
    const QStringList fields = line.split(u':');
    if (fields.size() < 7 || fields[0].isEmpty()) continue;
    bool uidOk = false;
    bool gidOk = false;
    SystemAccount account;
    account.Name = fields[0];
    account.Uid = fields[2].toUInt(&uidOk);
    account.Gid = fields[3].toUInt(&gidOk);
    account.Home = fields[5];
    account.Shell = fields[6];
    // A number that does not parse reads as 0, which is root's id, so such lines are dropped.
    if (uidOk && gidOk) accounts << account;
  }
  return accounts;
}

bool IsLoginShell(const QString& Shell) {
  if (Shell.trimmed().isEmpty()) return false;
  const QString program = Shell.section(u'/', -1);
  return program != QLatin1String("nologin") && program != QLatin1String("false");
}

QList<SystemAccount> ListSystemUserAccounts(const QString& PasswdFile) {
  QList<SystemAccount> people;
  for (const SystemAccount& account : ReadPasswdAccounts(PasswdFile))
    if (account.Uid >= kFirstPersonUid && account.Uid != kNobodyUid && IsLoginShell(account.Shell) &&
        !account.Home.isEmpty())
      people << account;
  return people;
}

QString AccountCounterpart(const QString& Path, const QString& CurrentHome, const QString& AccountHome) {
  const QString path = QDir::cleanPath(Path);
  const QString home = QDir::cleanPath(CurrentHome);
  const QString target = QDir::cleanPath(AccountHome);
  // With homes /home/anna and /home/ben, /home/anna/Data/x becomes /home/ben/Data/x, while
  // /srv/maps/x becomes /home/ben/x. An empty home is excluded because every absolute path would
  // count as inside it.
  if (!home.isEmpty() && IsInside(path, home)) return QDir::cleanPath(target + path.mid(home.size()));
  return QDir::cleanPath(target + u'/' + path.section(u'/', -1));
}

bool IsSafeAccountFolder(const QString& Folder, const QString& AccountHome, uint Uid) {
  const QString home = QDir::cleanPath(AccountHome);
  const QString folder = QDir::cleanPath(Folder);
  if (home.isEmpty() || !QDir::isAbsolutePath(home) || !IsInside(folder, home)) return false;
  if (!QFileInfo(home).isDir()) return false;
  // Walks down from the home one part at a time, since a link or a foreign owner at any level
  // rules the folder out.
  QString current = home;
  const QStringList parts = folder.mid(home.size()).split(u'/', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    current += u'/' + part;
    struct stat info {};
    if (::lstat(QFile::encodeName(current).constData(), &info) != 0) return true;  // created later
    // lstat describes the link itself, so a link is refused even when it leads to a folder.
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode)) return false;
    if (info.st_uid != Uid && info.st_uid != 0) return false;
  }
  return true;
}

// If /home/ben exists but a does not, /home/ben/a/b gives /home/ben/a. A folder outside the home,
// or one that exists in full, is returned whole.
QString FirstMissingFolder(const QString& Folder, const QString& AccountHome) {
  const QString home = QDir::cleanPath(AccountHome);
  const QString folder = QDir::cleanPath(Folder);
  if (!IsInside(folder, home)) return folder;
  QString current = home;
  for (const QString& part : folder.mid(home.size()).split(u'/', Qt::SkipEmptyParts)) {
    current += u'/' + part;
    if (!QFileInfo::exists(current)) return current;
  }
  return folder;
}

bool HandOverToAccount(const QString& Path, uint Uid, uint Gid) {
  namespace fs = std::filesystem;
  const fs::path root = QFile::encodeName(QDir::cleanPath(Path)).toStdString();
  std::error_code code;
  // The status is that of a link itself, so a link given as Path changes owner but is not walked
  // into.
  const fs::file_status status = fs::symlink_status(root, code);
  if (code || !fs::exists(status)) return false;
  bool ok = ChangeOwner(root, Uid, Gid);
  if (!fs::is_directory(status)) return ok;
  // The iterator does not follow links into other places.
  for (fs::recursive_directory_iterator it(root, fs::directory_options::none, code), end; !code && it != end;
       it.increment(code))
    ok = ChangeOwner(it->path(), Uid, Gid) && ok;
  // One failed change does not stop the walk, but it makes the result false, as does an error
  // while listing.
  return ok && !code;
}
