#pragma once
// Writing files so that a failure never leaves a half-written file behind: the
// bytes go to a temporary file beside the target, which replaces the target
// only after everything was written.

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;
class QSaveFile;

// False (with the reason in error when given) when the file could not be
// written; the old file is then unchanged.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// For writers that produce their file piece by piece. Nothing reaches the
// target before commit(); destroying the writer without commit() discards
// everything written.
class AtomicFileWriter {
 public:
  AtomicFileWriter();
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool open(const QString& path);
  bool isOpen() const;
  bool write(const QByteArray& bytes);
  // For streams (QTextStream, QDataStream) that write to a device; null when
  // not open.
  QIODevice* device();
  // Replaces the target; false when any write failed or the replacement did.
  bool commit();
  // Discards what was written; the target stays as it was.
  void cancel();
  QString errorString() const;

 private:
  std::unique_ptr<QSaveFile> file_;
  QString error_;
};
