#include "platform/atomic_file.h"

#include <QSaveFile>

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error) {
  AtomicFileWriter writer;
  const bool ok = writer.open(path) && writer.write(data) && writer.commit();
  if (!ok && error) *error = writer.errorString();
  return ok;
}

AtomicFileWriter::AtomicFileWriter() = default;

AtomicFileWriter::~AtomicFileWriter() { cancel(); }

bool AtomicFileWriter::open(const QString& path) {
  cancel();
  error_.clear();
  file_ = std::make_unique<QSaveFile>(path);
  if (!file_->open(QIODevice::WriteOnly)) {
    error_ = file_->errorString();
    file_.reset();
    return false;
  }
  return true;
}

bool AtomicFileWriter::isOpen() const { return file_ != nullptr; }

bool AtomicFileWriter::write(const QByteArray& bytes) {
  if (!file_) return false;
  qsizetype done = 0;
  while (done < bytes.size()) {
    const qint64 written = file_->write(bytes.constData() + done, bytes.size() - done);
    if (written <= 0) {
      error_ = file_->errorString();
      // QSaveFile keeps the failure and refuses the commit; cancelling makes
      // that explicit for writers that carry on.
      file_->cancelWriting();
      return false;
    }
    done += written;
  }
  return true;
}

QIODevice* AtomicFileWriter::device() { return file_.get(); }

bool AtomicFileWriter::commit() {
  if (!file_) {
    if (error_.isEmpty()) error_ = QStringLiteral("file not open");
    return false;
  }
  const bool ok = file_->commit();
  if (!ok) error_ = file_->errorString();
  file_.reset();
  return ok;
}

void AtomicFileWriter::cancel() {
  if (!file_) return;
  file_->cancelWriting();
  file_.reset();
}

QString AtomicFileWriter::errorString() const { return error_; }
