#include "platform/disk_sync.h"

#include <QFile>

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

bool SyncToDisk(int handle) {
#ifdef Q_OS_WIN
  return _commit(handle) == 0;
#else
  while (::fsync(handle) != 0) {
    if (errno == EINTR) continue;
    // A file system without flush support (some pipes or special files) has
    // nothing more to write.
    return errno == EINVAL || errno == ENOTSUP;
  }
  return true;
#endif
}

void SyncFolder(const QString& folder) {
#ifndef Q_OS_WIN
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#else
  Q_UNUSED(folder);
#endif
}
