/*
 * Forces written data to the disk for an open handle, a folder or a batch of files. On Linux the
 * batch reduces the files to their parent folders and calls syncfs once per device; elsewhere it
 * reopens each file for SyncToDisk and then passes the folders to SyncFolder. An atomic switch
 * turns off the batch alone.
 */
#include "platform/disk_sync.h"

#include "platform/power_cut_for_tests.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <atomic>
#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::atomic<bool> fileSystemSync{true};

#ifndef Q_OS_WIN
int OpenFolder(const QString& folder) {
  return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
#endif

}  // namespace

bool SyncToDisk(int handle) {
#ifdef Q_OS_WIN
  return _commit(handle) == 0;
#else
  while (::fsync(handle) != 0) {
    // A signal may interrupt fsync before it is done, so the call is repeated.
    if (errno == EINTR) continue;
    // A file system without flush support (some pipes or special files) has
    // nothing more to write.
    if (errno != EINVAL && errno != ENOTSUP) return false;
    break;
  }
  NoteFileFlushedForTests(handle);
  return true;
#endif
}

void SyncFolder(const QString& folder) {
#ifndef Q_OS_WIN
  const int fd = OpenFolder(folder);
  if (fd < 0) return;
  if (::fsync(fd) == 0) NoteFolderFlushedForTests(folder);
  ::close(fd);
#else
  Q_UNUSED(folder);
#endif
}

bool SyncFilesAndFolders(const QStringList& files) {
  if (!fileSystemSync.load()) return true;
  QSet<QString> folders;
  for (const QString& file : files) folders.insert(QFileInfo(file).absolutePath());
#ifdef Q_OS_LINUX
  // One flush per file system: it writes every file's data and every
  // folder's entries of that system.
  QSet<quint64> flushed;
  for (const QString& folder : folders) {
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) return false;
    // Folders with the same st_dev share one syncfs; a device is entered only after its flush
    // succeeded.
    if (flushed.contains(quint64(info.st_dev))) continue;
    const int fd = OpenFolder(folder);
    if (fd < 0) return false;
    const int result = ::syncfs(fd);
    // close may overwrite errno, where the caller looks for the reason of a failed syncfs.
    const int reason = errno;
    ::close(fd);
    errno = reason;
    if (result != 0) return false;
    flushed.insert(quint64(info.st_dev));
    NoteFileSystemFlushedForTests(folder);
  }
  return true;
#else
  for (const QString& path : files) {
    QFile file(path);
#ifdef Q_OS_WIN
    // The system flushes only what a handle may write.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) return false;
#else
    if (!file.open(QIODevice::ReadOnly)) return false;
#endif
    if (!SyncToDisk(file.handle())) return false;
  }
  // SyncFolder reports nothing, so a folder that cannot be flushed does not change the result.
  for (const QString& folder : folders) SyncFolder(folder);
  return true;
#endif
}

void SetFileSystemSyncForTests(bool sync) { fileSystemSync.store(sync); }
