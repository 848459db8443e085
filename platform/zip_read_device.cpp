/*
 * Serves reads from a 64 KB window that LoadWindow fills at the exact position asked for, so small
 * reads and short forward seeks stay in memory while a seek to before the window loads a new one.
 */
#include "platform/zip_read_device.h"

#include <algorithm>
#include <cstring>

ZipReadDevice::ZipReadDevice(const QString& path) : file_(path) {}

ZipReadDevice::~ZipReadDevice() { ZipReadDevice::close(); }

bool ZipReadDevice::open(OpenMode mode) {
  if ((mode & WriteOnly) || isOpen()) return false;
  // The device keeps its own window: Qt's buffer in front of it would only
  // copy every byte twice.
  if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    setErrorString(file_.errorString());
    return false;
  }
  size_ = file_.size();
  window_.clear();
  windowStart_ = -1;
  return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void ZipReadDevice::close() {
  if (!isOpen()) return;
  QIODevice::close();
  file_.close();
  window_.clear();
  windowStart_ = -1;
}

bool ZipReadDevice::LoadWindow(qint64 at) {
  // Marked invalid first, so that a failed seek or read cannot leave old bytes attributed to a
  // position.
  windowStart_ = -1;
  if (!file_.seek(at)) return false;
  window_.resize(qsizetype(std::min(kWindow, size_ - at)));
  qint64 filled = 0;
  while (filled < window_.size()) {
    const qint64 got = file_.read(window_.data() + filled, window_.size() - filled);
    if (got <= 0) break;
    filled += got;
  }
  // A file that shrank since it was opened ends where the read ended.
  window_.truncate(qsizetype(filled));
  if (filled == 0) return false;
  windowStart_ = at;
  return true;
}

qint64 ZipReadDevice::readData(char* data, qint64 maxSize) {
  qint64 at = pos();
  qint64 done = 0;
  while (done < maxSize && at < size_) {
    if (windowStart_ < 0 || at < windowStart_ || at >= windowStart_ + window_.size()) {
      // Bytes already copied are delivered before an error is reported; the next call then fails
      // with -1.
      if (!LoadWindow(at)) return done > 0 ? done : (at < size_ ? -1 : 0);
    }
    const qint64 offset = at - windowStart_;
    // A request that crosses the window's end is served in pieces, with a new window loaded for
    // each further piece.
    const qint64 count = std::min(maxSize - done, qint64(window_.size()) - offset);
    std::memcpy(data + done, window_.constData() + offset, size_t(count));
    done += count;
    at += count;
  }
  return done;
}
