#include "platform/atomic_file.h"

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
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::atomic<qint64> writeBudget{-1};
std::atomic<bool> syncEnabled{true};

// Bytes gathered before they go to the file in one system call.
constexpr qsizetype kBufferSize = 64 * 1024;

// The system's own text for a full disk.
QString NoSpaceText() { return qt_error_string(ENOSPC); }

QString FreshTemporaryName(const QString& target) {
  const QFileInfo info(target);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".~") +
         QString::number(QRandomGenerator::global()->generate() & 0x7FFFFFF, 36).rightJustified(6, u'0') +
         QStringLiteral(".tmp");
}

// Flushes the file's data to the disk; false when the system refused.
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

// The folder's entry of the renamed file reaches the disk too; where the
// system cannot do that, the data itself already did.
void SyncFolder(const QString& folder) {
#ifndef Q_OS_WIN
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#else
  Q_UNUSED(folder);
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
  QFile file;
  QByteArray buffer;
  qint64 end = 0;  // the highest position written, buffer included
  bool failed = false;
  bool sync = true;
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
      const qint64 n = file.write(data + done, allowed - done);
      if (n <= 0) return Fail(file.errorString());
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
    if (!file.seek(pos)) return Fail(file.errorString());
    return true;
  }

  void Discard() {
    device.close();
    if (file.isOpen()) file.close();
    if (!file.fileName().isEmpty()) QFile::remove(file.fileName());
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

bool IsAtomicWriteTemporaryName(const QString& fileName) {
  static const QRegularExpression pattern(QStringLiteral("^\\..+\\.~[0-9a-z]{6}\\.tmp$"));
  return pattern.match(fileName).hasMatch();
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
  const QFileInfo info(path);
  // A link is written through, as editors do: the file it names is replaced.
  state->target =
      info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath() : info.absoluteFilePath();
  if (path.isEmpty()) {
    lastError_ = QStringLiteral("Kein Dateiname angegeben");
    return false;
  }
  // A new name each try; the file is made only when none of that name exists.
  for (int attempt = 0; attempt < 32 && !state->file.isOpen(); ++attempt) {
    state->file.setFileName(FreshTemporaryName(state->target));
    if (state->file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) break;
    if (!QFileInfo::exists(state->file.fileName())) break;  // not a clash: the folder refuses
  }
  if (!state->file.isOpen()) {
    lastError_ = state->file.errorString();
    state->file.setFileName(QString());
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

bool AtomicFileWriter::commit() {
  if (!d_) {
    if (lastError_.isEmpty()) lastError_ = QStringLiteral("Datei nicht geöffnet");
    return false;
  }
  State& s = *d_;
  bool ok = s.Flush();
  if (ok && s.sync && !SyncToDisk(s.file.handle())) ok = s.Fail(qt_error_string(errno));
  if (ok) {
    s.device.close();
    s.file.close();
    if (s.file.error() != QFileDevice::NoError) ok = s.Fail(s.file.errorString());
  }
  if (ok) {
    // rename() replaces the old file in one step.
    std::error_code failed;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(s.file.fileName()).toStdString()),
                            std::filesystem::path(QFile::encodeName(s.target).toStdString()), failed);
    if (failed) ok = s.Fail(QString::fromLocal8Bit(failed.message()));
  }
  if (ok) {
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

void SetSyncToDiskForTests(bool sync) { syncEnabled.store(sync); }
