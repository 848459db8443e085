#pragma once
// The EXIF reader: turns the EXIF block (APP1 "Exif") of a JPEG file into
// "Name=Value" lines, one per tag in the order met, so that callers can look
// tags up by name ("DateTime" dates the pictures of a folder scan).
//
// File layout read: the JPEG segments up to the first APP1; there "Exif\0\0",
// then the TIFF header (byte order "II" or "MM", magic 42, offset of the first
// directory) and the image file directories of 12-byte entries (tag, type,
// count, value or offset). All offsets count from the TIFF header and stay
// inside its 64 KiB block.
//
// The file is never read whole: bytes come through a window of 1024 bytes,
// read again only when a byte outside it is needed.
//
// Contract: ReadJpegExifTags ends on every input and throws nothing. It is
// true when the EXIF block was found and every directory of it was read;
// false otherwise, with the lines read before the failure kept. A directory
// met a second time (a loop of offsets) fails that directory; every value is
// bounded by the block size, and all values together by a read budget.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>

class QIODevice;

// Raised inside the reader for a read past the file or the block; never
// leaves ReadJpegExifTags.
class ExifReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Read-only bytes of a device through a 1024-byte window, numbers in either
// byte order (TmdFileStream).
class WindowedByteReader {
 public:
  static constexpr int kWindowSize = 1024;

  explicit WindowedByteReader(QIODevice& device);
  virtual ~WindowedByteReader() = default;

  // True when the window holds nothing (nothing could be read).
  bool Eof() const { return count_ == 0; }
  // The byte at offset; "Out of bounds" past the end.
  virtual uint8_t ByteAt(qint64 offset);
  uint8_t ReadByte() { return ByteAt(position_); }
  uint16_t ReadWord();
  uint32_t ReadDWord();
  virtual void SetPosition(qint64 offset) { position_ = offset; }
  qint64 Position() const { return position_; }
  // 1: most significant byte first (Motorola), 0: Intel.
  int ByteOrder = 1;

 private:
  void Fill(qint64 offset);

  QIODevice& device_;
  char window_[kWindowSize];
  qint64 start_ = 0;
  int count_ = 0;
  qint64 position_ = 0;
};

// The reader bounded to the 64 KiB of the EXIF block once its TIFF header is
// known (TmdExifStream).
class ExifByteReader : public WindowedByteReader {
 public:
  using WindowedByteReader::WindowedByteReader;
  static constexpr qint64 kBlockSize = 0x10000;

  uint8_t ByteAt(qint64 offset) override;
  void SetPosition(qint64 offset) override;
  qint64 TiffBase = 0;
};

// Name of a tag in a directory of kind 0 main, 1 Exif, 2 GPS, 3
// interoperability; "Tag %04X" for one the table does not know.
QString ExifTagName(int directoryKind, int tag);

// The lines of the EXIF block of a JPEG file; see the contract above.
bool ReadJpegExifTags(const QString& fileName, QStringList& lines);
// The same from an open device (tests count its reads).
bool ReadJpegExifTags(QIODevice& device, QStringList& lines);
