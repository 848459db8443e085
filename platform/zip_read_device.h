#pragma once
// The archive file as the zip library reads it. The library reads its
// headers a byte at a time and seeks before most of them; a plain file
// device turns every such seek into a system call and throws its buffer
// away, and a damaged header (an extra field claiming 64 KB at the end of the
// file) costs tens of thousands of reads. This device keeps one window of the
// file in memory and serves reads, and reads past the end, from there.

#include <QFile>
#include <QIODevice>
#include <QString>

class ZipReadDevice final : public QIODevice {
 public:
  explicit ZipReadDevice(const QString& path);
  ~ZipReadDevice() override;

  // Read-only; the file's size is taken at opening.
  bool open(OpenMode mode) override;
  void close() override;
  bool isSequential() const override { return false; }
  qint64 size() const override { return size_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  // Loads the window that starts at the given position; false on a read error.
  bool LoadWindow(qint64 at);

  static constexpr qint64 kWindow = 64 * 1024;
  QFile file_;
  qint64 size_ = 0;
  QByteArray window_;
  qint64 windowStart_ = -1;
};
