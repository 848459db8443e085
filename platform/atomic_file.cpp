#include "platform/atomic_file.h"

#include "platform/disk_sync.h"
#include "platform/process_alive.h"
#include "platform/system_error_text.h"
#include "platform/temporary_journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::atomic<qint64> writeBudget{-1};
std::atomic<bool> syncEnabled{true};

// Bytes gathered before they go to the file in one system call.
constexpr qsizetype kBufferSize = 64 * 1024;

// The system's own text for a full disk.
QString NoSpaceText() { return SystemErrorText(ENOSPC); }

// The longest file name the folders of this system take, in bytes.
constexpr int kMaxNameBytes = 255;

// The marker no name of a user's own copy has; the process's number follows.
constexpr char kTemporaryMarker[] = ".~trailvex-";

const QRegularExpression& TemporaryNamePattern() {
  static const QRegularExpression pattern(QStringLiteral("^\\..+\\.~trailvex-([0-9]{1,10})-[0-9a-z]{6}\\.tmp$"));
  return pattern;
}

// "." + name + ".~trailvex-" + process number + "-" + six letters or digits
// + ".tmp". A name so long that this would not fit is cut in the temporary
// alone (never in the target), at a whole character, so that every name
// that can be saved can be replaced.
QString FreshTemporaryName(const QString& target) {
  const QFileInfo info(target);
  const QString suffix =
      QLatin1String(kTemporaryMarker) + QString::number(CurrentProcessId()) + u'-' +
      QString::number(QRandomGenerator::global()->generate() & 0x7FFFFFF, 36).rightJustified(6, u'0') +
      QStringLiteral(".tmp");
  const qsizetype room = kMaxNameBytes - 1 - suffix.size();
  QString name = info.fileName();
  while (name.size() > 1 && QFile::encodeName(name).size() > room) {
    name.chop(1);
    if (name.back().isHighSurrogate()) name.chop(1);
  }
  return info.absolutePath() + QStringLiteral("/.") + name + suffix;
}

// The temporary is made only when no file of its name exists; its writer
// holds a lock on it while it lives, so that the clean-up of leftovers can
// tell a file still being written from one whose writer has gone. False with
// errno set when the file could not be made.
bool CreateTemporary(QFile& file, const QString& path) {
#ifdef Q_OS_WIN
  file.setFileName(path);
  return file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
#else
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // The lock is taken after the file was made: a clean-up that removed it in
  // between leaves this handle on a file without a name, which is given up.
  struct stat opened {};
  struct stat named {};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0 || ::stat(name.constData(), &named) != 0 ||
      opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
    ::close(fd);
    errno = EEXIST;
    return false;
  }
  if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    ::unlink(name.constData());
    errno = EIO;
    return false;
  }
  return true;
#endif
}

// A file written under its own name in a folder of the run's own: made
// anew, so that nothing is written through a link (one of that name goes
// first). False when the name is taken otherwise: an earlier file of the
// run stays until the new one is complete, by way of a temporary.
bool CreateStraight(QFile& file, const QString& path) {
  file.setFileName(path);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) return true;
    if (!QFileInfo(path).isSymLink() || !QFile::remove(path)) return false;
  }
  return false;
}

// The system's reason of the last failed call, or Qt's text when the system
// left none.
QString LastSystemReason(const QFile& file) {
  const int error = errno;
  return error != 0 ? SystemErrorText(error) : file.errorString();
}

// The read-only mark of a file that exists; such a file is not replaced by
// a save.
bool IsReadOnlyFile(const QString& path) {
#ifdef Q_OS_WIN
  const QFileInfo info(path);
  return info.isFile() && !(info.permissions() & QFileDevice::WriteOwner);
#else
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
#endif
}

// A replaced file keeps its permission bits.
void KeepPermissions(const QString& target, QFile& file) {
#ifdef Q_OS_WIN
  if (QFileInfo::exists(target)) file.setPermissions(QFile::permissions(target));
#else
  struct stat old {};
  if (::stat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode))
    ::fchmod(file.handle(), old.st_mode & 07777);
#endif
}

}  // namespace

// The device the streams and the zip writer write to; it can seek, which
// the zip writer needs to complete each member's header.
class AtomicWriterDevice : public QIODevice {
 public:
  explicit AtomicWriterDevice(AtomicFileWriter::State& state) : state_(state) {}
  bool isSequential() const override { return false; }
  bool seek(qint64 pos) override;
  qint64 size() const override;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  AtomicFileWriter::State& state_;
};

struct AtomicFileWriter::State {
  QString target;
  QString temporary;  // the file written, until it replaces the target
  QFile file;
  QByteArray buffer;
  qint64 end = 0;  // the highest position written, buffer included
  bool failed = false;
  bool sync = true;
  bool straight = false;  // written under the target's own name
  QString error;
  AtomicWriterDevice device{*this};

  bool Fail(const QString& reason) {
    if (!failed) error = reason;
    failed = true;
    return false;
  }

  // Every byte to the file, or false with the reason.
  bool WriteThrough(const char* data, qint64 size) {
    qint64 allowed = size;
    for (qint64 budget = writeBudget.load(); budget >= 0;) {
      allowed = std::min(size, budget);
      if (writeBudget.compare_exchange_weak(budget, budget - allowed)) break;
    }
    qint64 done = 0;
    while (done < allowed) {
      errno = 0;
      // In pieces of the buffer's size: one write of megabytes (a picture's
      // metadata held for its verdict) took the system ten times as long
      // as the same bytes in such pieces, on the virtual machines measured.
      const qint64 n = file.write(data + done, std::min(allowed - done, qint64(kBufferSize)));
      if (n <= 0) return Fail(LastSystemReason(file));
      done += n;
    }
    if (allowed < size) return Fail(NoSpaceText());
    return true;
  }

  bool Flush() {
    if (failed) return false;
    if (buffer.isEmpty()) return true;
    const bool ok = WriteThrough(buffer.constData(), buffer.size());
    buffer.clear();
    return ok;
  }

  bool Append(const char* data, qint64 size) {
    if (failed) return false;
    if (size <= 0) return true;
    const qint64 position = file.pos() + buffer.size();
    if (buffer.size() + size >= kBufferSize) {
      if (!Flush() || !WriteThrough(data, size)) return false;
    } else {
      buffer.append(data, size);
    }
    end = std::max(end, position + size);
    return true;
  }

  bool Seek(qint64 pos) {
    if (!Flush()) return false;
    errno = 0;
    if (!file.seek(pos)) return Fail(LastSystemReason(file));
    return true;
  }

  void Discard() {
    device.close();
    if (file.isOpen()) file.close();
    if (straight) {
      QFile::remove(target);
      return;
    }
    if (temporary.isEmpty()) return;
    // One that cannot be removed stays in the journal for the next start.
    if (QFile::remove(temporary) || !QFileInfo::exists(temporary)) ForgetTemporary(temporary);
  }
};

bool AtomicWriterDevice::seek(qint64 pos) { return state_.Seek(pos) && QIODevice::seek(pos); }

qint64 AtomicWriterDevice::size() const { return std::max(state_.end, pos()); }

qint64 AtomicWriterDevice::writeData(const char* data, qint64 size) {
  if (!state_.Append(data, size)) {
    setErrorString(state_.error);
    return -1;
  }
  return size;
}

bool IsAtomicWriteTemporaryName(const QString& fileName) { return AtomicWriteTemporaryProcess(fileName) > 0; }

qint64 AtomicWriteTemporaryProcess(const QString& fileName) {
  const QRegularExpressionMatch match = TemporaryNamePattern().match(fileName);
  return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

QString AtomicWriteTemporaryPath(const QString& target) {
  const QString path = FreshTemporaryName(target);
  return NoteTemporary(path) ? path : QString();
}

void ForgetAtomicWriteTemporary(const QString& path) { ForgetTemporary(path); }

TemporaryWriter AtomicWriteTemporaryWriter(const QString& path) {
  const qint64 pid = AtomicWriteTemporaryProcess(QFileInfo(path).fileName());
  if (pid <= 0) return TemporaryWriter::Unknown;
  // Decided by the writer's number, which needs no access to the file (one
  // of another user may not be opened). A number taken over by another
  // process keeps the file too: a temporary is never removed on a guess.
  if (ProcessIsRunning(pid)) return TemporaryWriter::Alive;
#ifndef Q_OS_WIN
  // The writer holds a lock on its file while it lives: one of another
  // computer sharing the folder still holds it.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    if (held) return TemporaryWriter::Alive;
  }
#endif
  return TemporaryWriter::Gone;
}

QStringList RemoveAtomicWriteLeftovers() {
  QStringList removed;
  ClearJournalsOfEndedRuns([&removed](const QString& path, qint64 pid) {
    const QFileInfo info(path);
    // Only a file of the write layer's name for that very process is one of
    // its temporaries; a journal names nothing else, but is not trusted with
    // anything else either.
    if (AtomicWriteTemporaryProcess(info.fileName()) != pid) return true;
    if (info.isSymLink()) return true;
    if (!info.exists()) {
      // A folder that is not there now (a drive not attached) may come back.
      return QFileInfo(info.absolutePath()).isDir();
    }
    if (!info.isFile()) return true;
    if (AtomicWriteTemporaryWriter(path) == TemporaryWriter::Alive) return false;
    if (!QFile::remove(path)) return !QFileInfo::exists(path);
    removed << path;
    return true;
  });
  return removed;
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error) {
  AtomicFileWriter writer;
  const bool ok = writer.open(path) && writer.write(data) && writer.commit();
  if (!ok && error) *error = writer.errorString();
  return ok;
}

AtomicFileWriter::AtomicFileWriter() = default;

AtomicFileWriter::~AtomicFileWriter() { cancel(); }

bool AtomicFileWriter::open(const QString& path, bool syncToDisk) {
  cancel();
  auto state = std::make_unique<State>();
  state->sync = syncToDisk && syncEnabled.load();
  if (path.isEmpty()) {
    lastError_ = QStringLiteral("Kein Dateiname angegeben");
    return false;
  }
  if (straight_ && CreateStraight(state->file, QFileInfo(path).absoluteFilePath())) {
    state->straight = true;
    state->target = state->file.fileName();
    state->device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    lastError_.clear();
    d_ = std::move(state);
    return true;
  }
  const QFileInfo info(path);
  // A link is written through, as editors do: the file it names is replaced.
  state->target =
      info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath() : info.absoluteFilePath();
  // A file the user marked read-only is not replaced (the original
  // platform refuses to overwrite it); copies that must replace it say so.
  if (!replaceReadOnly_ && IsReadOnlyFile(state->target)) {
    lastError_ = QStringLiteral("Die Datei '%1' ist schreibgeschützt.").arg(QDir::toNativeSeparators(state->target));
    return false;
  }
  // A new name each try; the file is made only when none of that name exists.
  for (int attempt = 0; attempt < 32 && !state->file.isOpen(); ++attempt) {
    state->temporary = FreshTemporaryName(state->target);
    // Noted before the file exists, so that a run killed at any moment
    // leaves nothing the next start cannot find; without its line the file
    // is not made.
    if (!NoteTemporary(state->temporary, state->sync)) {
      lastError_ = QStringLiteral("Die Datei '%1' wurde nicht geschrieben: %2")
                       .arg(QDir::toNativeSeparators(state->target), TemporaryJournalError());
      return false;
    }
    errno = 0;
    const bool made = CreateTemporary(state->file, state->temporary);
    const int reason = errno;
    if (made) break;
    ForgetTemporary(state->temporary);
    errno = reason;
    if (errno != EEXIST) break;  // not a clash: the folder refuses
  }
  if (!state->file.isOpen()) {
    lastError_ = LastSystemReason(state->file);
    state->temporary.clear();
    return false;
  }
  KeepPermissions(state->target, state->file);
  state->device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  lastError_.clear();
  d_ = std::move(state);
  return true;
}

bool AtomicFileWriter::isOpen() const { return d_ != nullptr; }

bool AtomicFileWriter::write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }

bool AtomicFileWriter::write(const char* data, qint64 size) {
  if (!d_) return false;
  return d_->Append(data, size);
}

QIODevice* AtomicFileWriter::device() { return d_ ? &d_->device : nullptr; }

bool AtomicFileWriter::flush() { return d_ && d_->Flush(); }

QString AtomicFileWriter::temporaryPath() const { return d_ ? d_->temporary : QString(); }

bool AtomicFileWriter::commit() {
  if (!d_) {
    if (lastError_.isEmpty()) lastError_ = QStringLiteral("Datei nicht geöffnet");
    return false;
  }
  State& s = *d_;
  bool ok = s.Flush();
  if (ok && s.sync && !SyncToDisk(s.file.handle())) ok = s.Fail(SystemErrorText(errno));
  if (s.straight) {
    if (ok) {
      s.device.close();
      errno = 0;
      s.file.close();
      if (s.file.error() != QFileDevice::NoError) ok = s.Fail(LastSystemReason(s.file));
    }
    if (ok && s.sync) SyncFolder(QFileInfo(s.target).absolutePath());
    if (ok)
      lastError_.clear();
    else {
      lastError_ = s.error;
      s.Discard();
    }
    d_.reset();
    return ok;
  }
  // rename() replaces the old file in one step. Where the system allows it,
  // the file is renamed while still open, so its lock tells the clean-up of
  // leftovers to the last moment that this writer is alive.
  const auto rename = [&s] {
    std::error_code failed;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(s.temporary).toStdString()),
                            std::filesystem::path(QFile::encodeName(s.target).toStdString()), failed);
    if (failed)
      return s.Fail(failed.category() == std::generic_category() || failed.category() == std::system_category()
                        ? SystemErrorText(failed.value())
                        : QString::fromLocal8Bit(failed.message()));
    return true;
  };
#ifndef Q_OS_WIN
  if (ok) ok = rename();
#endif
  if (ok) {
    s.device.close();
    errno = 0;
    s.file.close();
    if (s.file.error() != QFileDevice::NoError) ok = s.Fail(LastSystemReason(s.file));
  }
#ifdef Q_OS_WIN
  if (ok) ok = rename();
#endif
  if (ok) {
    ForgetTemporary(s.temporary);
    if (s.sync) SyncFolder(QFileInfo(s.target).absolutePath());
    lastError_.clear();
  } else {
    lastError_ = s.error;
    s.Discard();
  }
  d_.reset();
  return ok;
}

void AtomicFileWriter::cancel() {
  if (!d_) return;
  d_->Discard();
  d_.reset();
}

QString AtomicFileWriter::errorString() const { return d_ ? d_->error : lastError_; }

void SetWriteBudgetForTests(qint64 bytes) { writeBudget.store(bytes < 0 ? -1 : bytes); }

qint64 WriteBudgetForTests() { return writeBudget.load(); }

void SetSyncToDiskForTests(bool sync) {
  syncEnabled.store(sync);
  SetTemporaryJournalSync(sync);
  SetFileSystemSyncForTests(sync);
}
