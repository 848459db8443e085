#include "platform/picture_head.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// A size computed from a header's fields, which may hold anything: a sum or
// product beyond what a qint64 holds stays at its largest value, far above
// every limit, instead of wrapping (and a largest value divided stays so).
// Its operands are counts, never negative.
class HeaderSize {
 public:
  constexpr HeaderSize(qint64 value) : value_(value) {}
  constexpr qint64 Value() const { return value_; }
  friend HeaderSize operator+(HeaderSize a, HeaderSize b) {
    qint64 sum = 0;
    return __builtin_add_overflow(a.value_, b.value_, &sum) ? kLargest : sum;
  }
  friend HeaderSize operator*(HeaderSize a, HeaderSize b) {
    qint64 product = 0;
    return __builtin_mul_overflow(a.value_, b.value_, &product) ? kLargest : product;
  }
  friend HeaderSize operator/(HeaderSize a, qint64 divisor) {
    return a.value_ == kLargest ? a : HeaderSize(a.value_ / divisor);
  }

 private:
  static constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
  qint64 value_;
};

quint32 Little16(const QByteArray& bytes, qint64 at) {
  return quint8(bytes[at]) | (quint32(quint8(bytes[at + 1])) << 8);
}
quint32 Little32(const QByteArray& bytes, qint64 at) { return Little16(bytes, at) | (Little16(bytes, at + 2) << 16); }
quint32 Big16(const QByteArray& bytes, qint64 at) { return (quint32(quint8(bytes[at])) << 8) | quint8(bytes[at + 1]); }
quint32 Big32(const QByteArray& bytes, qint64 at) { return (Big16(bytes, at) << 16) | Big16(bytes, at + 2); }

// A BMP's file header (14 bytes) and the smallest picture header (12).
constexpr qint64 kSmallestBmp = 14 + 12;

const QByteArray kPngSignature("\x89PNG\r\n\x1A\n", 8);

// Bytes between a JPEG's segments that decoders pass over: a writer's slip
// leaves a few; junk behind a JPEG's signature soon has more.
constexpr qint64 kJpegStrayBytes = 256;

// The most zlib data a PNG's rows of raw bytes take: stored blocks, or
// fixed codes of up to nine bits a byte, with the block and stream headers.
HeaderSize DeflatedBound(HeaderSize raw) { return raw + raw / 8 + 5 * (raw / 16383 + 1) + 1024; }

// A frame header's marker (the start of frame of any coding, not the
// tables that share its range).
constexpr bool JpegFrameMarker(int marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// What the byte after a JPEG marker's 0xFF makes of it before the pixel
// data: more fill, a marker without a length, a segment passed over by its
// length, or one the steps judge (an escaped 0xFF, start or end of image,
// a frame, the scan).
enum class JpegCode : quint8 { Fill, Lengthless, Segment, Judged };
constexpr std::array<JpegCode, 256> kJpegCodes = [] {
  std::array<JpegCode, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[size_t(c)] = c == 0xFF                                                                ? JpegCode::Fill
                       : c == 0x01 || (c >= 0xD0 && c <= 0xD7)                                  ? JpegCode::Lengthless
                       : c == 0x00 || c == 0xD8 || c == 0xD9 || c == 0xDA || JpegFrameMarker(c) ? JpegCode::Judged
                                                                                                : JpegCode::Segment;
  return table;
}();
JpegCode JpegCodeKind(quint8 code) { return kJpegCodes[code]; }

// How many of the first most bytes are value, a word at a time.
qint64 RunOf(const quint8* data, qint64 most, quint8 value) {
  const quint64 pattern = 0x0101010101010101ULL * value;
  qint64 n = 0;
  for (quint64 word = 0; n + 8 <= most; n += 8) {
    std::memcpy(&word, data + n, 8);
    if (word != pattern) break;
  }
  while (n < most && data[n] == value) ++n;
  return n;
}

}  // namespace

void PictureScan::Take(const char* data, qint64 size) {
  if (size <= 0 || ended_) return;
  seen_ += size;
  Feed(data, size);
}

void PictureScan::End() {
  if (ended_) return;
  ended_ = true;
  if (step_ == Step::Signature) Detect(true);
}

void PictureScan::Feed(const char* data, qint64 size) {
  while (size > 0) {
    if (step_ == Step::Done || !head_.Broken.isEmpty() || !head_.Limit.isEmpty()) return;
    if (skip_ > 0) {
      const qint64 n = std::min(skip_, size);
      skip_ -= n;
      pos_ += n;
      data += n;
      size -= n;
      continue;
    }
    if (buffer_.isEmpty()) {
      const qint64 n = Bulk(reinterpret_cast<const quint8*>(data), size);
      if (n > 0) {
        data += n;
        size -= n;
        continue;
      }
    }
    const qint64 n = std::min(need_ - buffer_.size(), size);
    buffer_.append(data, n);
    pos_ += n;
    data += n;
    size -= n;
    if (step_ == Step::Signature) {
      Detect(false);
      continue;
    }
    if (buffer_.size() >= need_) {
      ++singleSteps_;
      Process();
    }
  }
}

qint64 PictureScan::Bulk(const quint8* data, qint64 size) {
  switch (step_) {
    case Step::JpegMarker:
    case Step::JpegCode:
      return JpegRun(data, size);
    case Step::PngChunk:
      return PngRun(data, size);
    case Step::GifBlock:
    case Step::GifLabel:
    case Step::GifSubBlock:
      return GifRun(data, size);
    default:
      return 0;
  }
}

// What stands before a JPEG's frame and scan, as far as the piece holds it
// whole: fill, markers without a length and segments, counted and passed
// over as the steps would, up to the same byte where the metadata break
// their limit. Anything else (stray bytes, the frame, the scan, a length
// cut by the piece's end) is left to the steps.
qint64 PictureScan::JpegRun(const quint8* data, qint64 size) {
  qint64 at = 0;
  qint64 metadata = head_.MetadataBytes;
  Step step = step_;
  while (at < size && metadata <= kPictureMetadataBytes) {
    if (step == Step::JpegMarker) {
      // Restart markers four at a time, and segments whole, while the
      // limit is not near.
      for (;;) {
        if (size - at >= 8 && metadata + 8 <= kPictureMetadataBytes &&
            (qFromLittleEndian<quint64>(data + at) & 0xF8FFF8FFF8FFF8FFULL) == 0xD0FFD0FFD0FFD0FFULL) {
          metadata += 8;
          at += 8;
          continue;
        }
        if (size - at < 4 || data[at] != 0xFF || JpegCodeKind(data[at + 1]) != JpegCode::Segment) break;
        const qint64 length = (qint64(data[at + 2]) << 8) | data[at + 3];
        if (length < 2 || metadata + length + 2 > kPictureMetadataBytes || length - 2 > size - at - 4) break;
        metadata += length + 2;
        at += 2 + length;
      }
      if (at == size || data[at] != 0xFF) break;
      ++at;
      step = Step::JpegCode;
      if (at == size) break;
    }
    const quint8 code = data[at];
    const JpegCode kind = JpegCodeKind(code);
    if (kind == JpegCode::Fill) {
      const qint64 run = RunOf(data + at, std::min(size - at, kPictureMetadataBytes - metadata + 1), 0xFF);
      metadata += run;
      at += run;
      continue;
    }
    if (kind == JpegCode::Lengthless) {
      metadata += 2;
      ++at;
      step = Step::JpegMarker;
      continue;
    }
    if (kind != JpegCode::Segment || size - at < 3) break;
    const qint64 length = (qint64(data[at + 1]) << 8) | data[at + 2];
    if (length < 2) break;
    metadata += length + 2;
    at += 3;
    step = Step::JpegMarker;
    if (!PassOver(length - 2, metadata, at, size)) break;
  }
  return EndRun(step, 1, at, metadata);
}

// Passes over the body of a segment, extension or chunk whose head ends at
// at: as far as the piece holds it, the rest later. False ends the run: the
// piece is read, or the metadata broke their limit (where the steps stop
// before the body).
bool PictureScan::PassOver(qint64 body, qint64 metadata, qint64& at, qint64 size) {
  if (metadata <= kPictureMetadataBytes && body <= size - at) {
    at += body;
    return true;
  }
  skip_ = metadata > kPictureMetadataBytes ? body : body - (size - at);
  if (metadata <= kPictureMetadataBytes) at = size;
  return false;
}

// What a run read, as the steps would have left it: at the step it reached,
// its bytes passed and its metadata counted.
qint64 PictureScan::EndRun(Step step, qint64 need, qint64 read, qint64 metadata) {
  if (read == 0) return 0;
  step_ = step;
  need_ = need;
  pos_ += read;
  CountMetadata(metadata - head_.MetadataBytes);
  return read;
}

// A PNG's chunks after its header as far as the piece holds them whole:
// metadata counted, image data within what the picture's size holds,
// passed over as the steps would. The end, image data before the size is
// known or beyond it, and a damaged chunk are left to the steps.
qint64 PictureScan::PngRun(const quint8* data, qint64 size) {
  qint64 at = 0;
  qint64 metadata = head_.MetadataBytes;
  while (size - at >= 8 && metadata <= kPictureMetadataBytes) {
    const quint8* chunk = data + at;
    const qint64 length = (qint64(chunk[0]) << 24) | (chunk[1] << 16) | (chunk[2] << 8) | chunk[3];
    const auto letter = [](quint8 c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (length > 0x7FFFFFFF || !letter(chunk[4]) || !letter(chunk[5]) || !letter(chunk[6]) || !letter(chunk[7])) break;
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) break;
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0) {
      const qint64 imageData = (HeaderSize(imageData_) + length).Value();
      if (!head_.Complete || imageData > imageDataLimit_) break;
      imageData_ = imageData;
    } else {
      metadata += length + 12;
    }
    at += 8;
    if (!PassOver(length + 4, metadata, at, size)) break;
  }
  return EndRun(Step::PngChunk, 8, at, metadata);
}

// A GIF's extensions as far as the piece holds them: each introducer,
// label and sub-block counted and passed over as the steps would. The
// image descriptor and anything else are left to the steps.
qint64 PictureScan::GifRun(const quint8* data, qint64 size) {
  qint64 at = 0;
  qint64 metadata = head_.MetadataBytes;
  Step step = step_;
  while (at < size && metadata <= kPictureMetadataBytes) {
    if (step == Step::GifBlock) {
      // Empty extensions (introducer, label, end) three bytes at a time
      // while the limit is not near.
      while (size - at >= 3 && data[at] == 0x21 && data[at + 2] == 0 && metadata + 3 <= kPictureMetadataBytes) {
        metadata += 3;
        at += 3;
      }
      if (at == size) break;
      if (data[at] != 0x21) break;
      ++at;
      step = Step::GifLabel;
      if (at == size) break;
    }
    if (step == Step::GifLabel) {
      ++at;
      metadata += 2;
      step = Step::GifSubBlock;
      if (at == size || metadata > kPictureMetadataBytes) break;
    }
    const qint64 length = data[at];
    ++at;
    metadata += 1 + length;
    step = length == 0 ? Step::GifBlock : Step::GifSubBlock;
    if (!PassOver(length, metadata, at, size)) break;
  }
  return EndRun(step, 1, at, metadata);
}

void PictureScan::Need(Step step, qint64 bytes) {
  step_ = step;
  need_ = bytes;
  buffer_.clear();
}

void PictureScan::Fail(const QString& why) {
  head_.Broken = why;
  step_ = Step::Done;
  buffer_.clear();
}

void PictureScan::Sized(qint64 width, qint64 height, qint64 maxBytes) {
  if ((HeaderSize(width) * height).Value() > kPictureMaxPixels) {
    Fail(QStringLiteral("%1 x %2 Punkte").arg(width).arg(height));
    return;
  }
  head_.Complete = true;
  head_.Width = int(std::min<qint64>(width, INT_MAX));
  head_.Height = int(std::min<qint64>(height, INT_MAX));
  head_.MaxBytes = maxBytes;
}

void PictureScan::CountMetadata(qint64 bytes) {
  head_.MetadataBytes = (HeaderSize(head_.MetadataBytes) + bytes).Value();
  if (head_.MetadataBytes > kPictureMetadataBytes)
    head_.Limit = QStringLiteral("mehr als %1 MB Metadaten").arg(kPictureMetadataBytes / (1024 * 1024));
}

// The format by its first bytes, as soon as they tell; the bytes held so
// far then go to the format's own steps.
void PictureScan::Detect(bool ended) {
  const QByteArray start = buffer_;
  // The held bytes are read again by the format's steps.
  const auto replay = [this, &start](Step step, qint64 need, qint64 from) {
    Need(step, need);
    pos_ -= start.size() - from;
    Feed(start.constData() + from, start.size() - from);
  };
  const auto prefixOf = [&start](const QByteArray& signature) {
    return signature.startsWith(start.left(signature.size())) && start.size() < signature.size();
  };
  if (start.startsWith("\xFF\xD8\xFF")) {
    head_.IsPicture = true;
    head_.Kind = PictureKind::Jpeg;
    replay(Step::JpegMarker, 1, 2);
    return;
  }
  if (start.startsWith(kPngSignature)) {
    head_.IsPicture = true;
    head_.Kind = PictureKind::Png;
    replay(Step::PngHeader, 25, 8);
    return;
  }
  if (start.startsWith("GIF87a") || start.startsWith("GIF89a")) {
    head_.IsPicture = true;
    head_.Kind = PictureKind::Gif;
    replay(Step::GifScreen, 13, 0);
    return;
  }
  if (start.startsWith("BM") && start.size() >= 6) {
    // The length is part of what makes a BMP: one that declares less than
    // its own headers is none; writers that leave it out write 0.
    const qint64 declared = Little32(start, 2);
    if (declared == 0 || declared >= kSmallestBmp) {
      head_.IsPicture = true;
      head_.Kind = PictureKind::Bmp;
      head_.DeclaredBytes = declared;
      replay(Step::BmpInfoSize, 18, 0);
      return;
    }
    Need(Step::Done, 0);
    return;
  }
  const bool mayBe = prefixOf(QByteArray("\xFF\xD8\xFF", 3)) || prefixOf(kPngSignature) || prefixOf("GIF87a") ||
                     prefixOf("GIF89a") || (start.startsWith("BM") && start.size() < 6) || start == "B";
  if (mayBe && !ended) {
    need_ = 8;
    return;
  }
  // No picture: the scan is done.
  step_ = Step::Done;
  buffer_.clear();
}

void PictureScan::Process() {
  switch (head_.Kind) {
    case PictureKind::Jpeg:
      ProcessJpeg();
      break;
    case PictureKind::Png:
      ProcessPng();
      break;
    case PictureKind::Bmp:
      ProcessBmp();
      break;
    case PictureKind::Gif:
      ProcessGif();
      break;
    case PictureKind::None:
      step_ = Step::Done;
      break;
  }
}

// Baseline and progressive JPEG: the segments up to the first scan, whose
// frame header gives the size. Bytes between segments that are no marker
// are passed over as decoders pass them over.
void PictureScan::ProcessJpeg() {
  const quint8 byte = quint8(buffer_[0]);
  switch (step_) {
    case Step::JpegMarker:
      buffer_.clear();
      if (byte == 0xFF) {
        Need(Step::JpegCode, 1);
      } else if (++stray_ > kJpegStrayBytes) {
        // A few stray bytes are a writer's slip; more are no JPEG at all.
        Fail(QStringLiteral("Daten außerhalb der Segmente"));
      } else {
        CountMetadata(1);
      }
      return;
    case Step::JpegCode: {
      buffer_.clear();
      if (byte == 0xFF) {
        // Fill bytes before a marker (runs of them are passed over in bulk).
        CountMetadata(1);
        return;
      }
      if (byte == 0x00) {
        // An escaped 0xFF outside a scan: stray, as decoders take it.
        stray_ += 2;
        if (stray_ > kJpegStrayBytes) {
          Fail(QStringLiteral("Daten außerhalb der Segmente"));
          return;
        }
        CountMetadata(2);
        Need(Step::JpegMarker, 1);
        return;
      }
      if (byte == 0x01 || (byte >= 0xD0 && byte <= 0xD7)) {
        // No length; what decoders pass over before the pixel data.
        CountMetadata(2);
        Need(Step::JpegMarker, 1);
        return;
      }
      if (byte == 0xD8 || byte == 0xD9) {
        Fail(QStringLiteral("Ende vor den Bilddaten"));
        return;
      }
      marker_ = byte;
      Need(Step::JpegLength, 2);
      return;
    }
    case Step::JpegLength: {
      const qint64 length = Big16(buffer_, 0);
      if (length < 2) {
        Fail(QStringLiteral("Segment ohne Länge"));
        return;
      }
      const bool frame = JpegFrameMarker(marker_);
      if (marker_ == 0xDA) {
        if (components_ == 0) {
          Fail(QStringLiteral("Bilddaten vor dem Bildkopf"));
          return;
        }
        // Every component at full resolution and more than a coefficient
        // could ever take: the scans are never larger.
        Sized(width_, height_, (HeaderSize(2) * width_ * height_ * components_ + pos_ + kPictureTrailingBytes).Value());
        step_ = Step::Done;
        buffer_.clear();
        return;
      }
      if (frame) {
        // Decoders take one frame header before the first scan.
        if (components_ != 0) {
          Fail(QStringLiteral("zweiter Bildkopf"));
          return;
        }
        if (length < 8 || length > 8 + 3 * 4) {
          Fail(QStringLiteral("fehlerhafter Bildkopf"));
          return;
        }
        Need(Step::JpegFrame, length - 2);
        return;
      }
      CountMetadata(length + 2);
      Need(Step::JpegMarker, 1);
      skip_ = length - 2;
      return;
    }
    case Step::JpegFrame: {
      const int precision = quint8(buffer_[0]);
      height_ = Big16(buffer_, 1);
      width_ = Big16(buffer_, 3);
      components_ = quint8(buffer_[5]);
      if (precision < 2 || precision > 16 || components_ < 1 || components_ > 4 ||
          buffer_.size() != 6 + 3 * components_) {
        Fail(QStringLiteral("fehlerhafter Bildkopf"));
        return;
      }
      if (width_ == 0 || height_ == 0) {
        Fail(QStringLiteral("Bild ohne Breite oder Höhe"));
        return;
      }
      Need(Step::JpegMarker, 1);
      return;
    }
    default:
      step_ = Step::Done;
  }
}

// The header chunk, then every chunk to the end: the image data may take no
// more than the picture's rows need even stored without compression, what
// else a chunk holds counts as metadata.
void PictureScan::ProcessPng() {
  if (step_ == Step::PngHeader) {
    if (Big32(buffer_, 0) != 13 || buffer_.mid(4, 4) != "IHDR") {
      Fail(QStringLiteral("ohne Bildkopf"));
      return;
    }
    const qint64 width = Big32(buffer_, 8);
    const qint64 height = Big32(buffer_, 12);
    const int depth = quint8(buffer_[16]);
    const int colour = quint8(buffer_[17]);
    int channels = 0;
    bool depthFits = false;
    switch (colour) {
      case 0:
        channels = 1;
        depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
      case 3:
        channels = 1;
        depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
      case 2:
      case 4:
      case 6:
        channels = colour == 2 ? 3 : colour == 4 ? 2 : 4;
        depthFits = depth == 8 || depth == 16;
        break;
      default:
        break;
    }
    const bool interlaced = quint8(buffer_[20]) == 1;
    if (!depthFits || buffer_[18] != 0 || buffer_[19] != 0 || quint8(buffer_[20]) > 1) {
      Fail(QStringLiteral("fehlerhafter Bildkopf"));
      return;
    }
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
      Fail(QStringLiteral("Bild ohne Breite oder Höhe"));
      return;
    }
    if ((HeaderSize(width) * height).Value() > kPictureMaxPixels) {
      Fail(QStringLiteral("%1 x %2 Punkte").arg(width).arg(height));
      return;
    }
    width_ = width;
    height_ = height;
    // Each row a filter byte and its pixels; the seven passes of an
    // interlaced picture add a filter byte and a partial byte a row each.
    const HeaderSize rows = HeaderSize(height) * ((HeaderSize(width) * channels * depth + 7) / 8 + 1);
    pngRaw_ = (rows + (interlaced ? HeaderSize(14) * height + 14 : 0)).Value();
    imageDataLimit_ = DeflatedBound(pngRaw_).Value();
    Need(Step::PngChunk, 8);
    return;
  }
  // A chunk's length and type.
  const qint64 length = Big32(buffer_, 0);
  const QByteArray type = buffer_.mid(4, 4);
  const bool letters =
      std::all_of(type.cbegin(), type.cend(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
  if (length > 0x7FFFFFFF || !letters) {
    Fail(QStringLiteral("fehlerhafter Abschnitt"));
    return;
  }
  if (type == "IDAT") {
    if (!head_.Complete) {
      // Header, metadata, the image data and what may follow them.
      Sized(width_, height_,
            (HeaderSize(pos_) + kPictureMetadataBytes + imageDataLimit_ + imageDataLimit_ / 64 + kPictureTrailingBytes)
                .Value());
      if (!head_.Broken.isEmpty()) return;
    }
    imageData_ = (HeaderSize(imageData_) + length).Value();
    if (imageData_ > imageDataLimit_) {
      Fail(QStringLiteral("mehr Bilddaten, als ein Bild von %1 x %2 Punkten hat").arg(width_).arg(height_));
      return;
    }
  } else if (type == "IEND") {
    if (!head_.Complete) {
      Fail(QStringLiteral("Ende vor den Bilddaten"));
      return;
    }
    // What follows the end is not read.
    pngEnd_ = pos_ + length + 4;
    step_ = Step::Done;
    buffer_.clear();
    return;
  } else {
    CountMetadata(length + 12);
    if (!head_.Limit.isEmpty()) return;
  }
  Need(Step::PngChunk, 8);
  skip_ = length + 4;
}

void PictureScan::ProcessBmp() {
  if (step_ == Step::BmpInfoSize) {
    const qint64 infoSize = Little32(buffer_, 14);
    if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 && infoSize != 108 &&
        infoSize != 124) {
      Fail(QStringLiteral("unbekannter Bildkopf"));
      return;
    }
    step_ = Step::BmpInfo;
    need_ = 14 + infoSize;
    return;
  }
  const QByteArray& bytes = buffer_;
  const qint64 offset = Little32(bytes, 10);
  const qint64 infoSize = Little32(bytes, 14);
  qint64 width = 0, height = 0;
  int planes = 0, depth = 0;
  quint32 compression = 0;
  if (infoSize == 12) {
    width = Little16(bytes, 18);
    height = Little16(bytes, 20);
    planes = int(Little16(bytes, 22));
    depth = int(Little16(bytes, 24));
  } else {
    width = qint32(Little32(bytes, 18));
    height = qint32(Little32(bytes, 22));
    planes = int(Little16(bytes, 26));
    depth = int(Little16(bytes, 28));
    compression = Little32(bytes, 30);
  }
  const bool depthFits = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
  const bool compressionFits = compression == 0 || (compression == 1 && depth == 8) ||
                               (compression == 2 && depth == 4) ||
                               ((compression == 3 || compression == 6) && (depth == 16 || depth == 32));
  // The palette and colour masks lie between the headers and the pixels.
  if (planes != 1 || !depthFits || !compressionFits || offset < 14 + infoSize || offset > 14 + infoSize + 4096) {
    Fail(QStringLiteral("fehlerhafter Bildkopf"));
    return;
  }
  height = height < 0 ? -height : height;
  if (width <= 0 || height == 0) {
    Fail(QStringLiteral("Bild ohne Breite oder Höhe"));
    return;
  }
  // Rows of whole 32-bit words. Near 2^31 points a side these sizes lie
  // beyond any qint64: they stay at its largest, and the size refuses.
  const HeaderSize pixels = (HeaderSize(width) * depth + 31) / 32 * 4 * height;
  // Run lengths take at most two bytes for each pixel's byte, and a line end.
  HeaderSize most = compression == 1 || compression == 2 ? offset + 2 * pixels + 2 * height + 2 : offset + pixels;
  // A colour profile may follow the pixels, where the newest header says.
  if (infoSize == 124) {
    const qint64 profileAt = Little32(bytes, 14 + 112);
    const qint64 profileSize = Little32(bytes, 14 + 116);
    if (profileSize > 0 && profileSize <= kPictureMetadataBytes && profileAt <= (most + kPictureMetadataBytes).Value())
      most = std::max(most.Value(), 14 + profileAt + profileSize);
  }
  Sized(width, height, (most + kBmpTrailingBytes).Value());
  step_ = Step::Done;
  buffer_.clear();
}

void PictureScan::ProcessGif() {
  switch (step_) {
    case Step::GifScreen: {
      width_ = Little16(buffer_, 6);
      height_ = Little16(buffer_, 8);
      const int flags = quint8(buffer_[10]);
      Need(Step::GifBlock, 1);
      skip_ = (flags & 0x80) ? 3 << ((flags & 7) + 1) : 0;
      CountMetadata(13 + skip_);
      return;
    }
    case Step::GifBlock: {
      const quint8 block = quint8(buffer_[0]);
      if (block == 0x21) {
        Need(Step::GifLabel, 1);
      } else if (block == 0x2C) {
        Need(Step::GifImage, 9);
      } else {
        Fail(block == 0x3B ? QStringLiteral("Ende vor den Bilddaten") : QStringLiteral("fehlerhafter Block"));
      }
      return;
    }
    case Step::GifLabel:
      // The introducer and the label: the sub-blocks count themselves.
      CountMetadata(2);
      Need(Step::GifSubBlock, 1);
      return;
    case Step::GifSubBlock: {
      // An extension's sub-blocks up to an empty one.
      const int size = quint8(buffer_[0]);
      CountMetadata(1 + size);
      Need(size == 0 ? Step::GifBlock : Step::GifSubBlock, 1);
      skip_ = size;
      return;
    }
    case Step::GifImage: {
      const qint64 width = std::max<qint64>(width_, Little16(buffer_, 0) + Little16(buffer_, 4));
      const qint64 height = std::max<qint64>(height_, Little16(buffer_, 2) + Little16(buffer_, 6));
      if (width == 0 || height == 0) {
        Fail(QStringLiteral("Bild ohne Breite oder Höhe"));
        return;
      }
      // An animation holds any number of pictures: only its packing bounds it.
      Sized(width, height, -1);
      step_ = Step::Done;
      buffer_.clear();
      return;
    }
    default:
      step_ = Step::Done;
  }
}

PictureHead PictureScan::Head() const {
  PictureHead head = head_;
  if (!head.Complete && head.Broken.isEmpty() && head.Limit.isEmpty() && step_ != Step::Done) {
    // Up to the next JPEG segment's length, not a byte at a time.
    const qint64 ahead = step_ == Step::JpegMarker ? 3 : step_ == Step::JpegCode ? 2 : 0;
    head.NeedBytes = (HeaderSize(pos_) + skip_ + std::max<qint64>(1, need_ - buffer_.size()) + ahead).Value();
  }
  if (head.Complete && head.Kind == PictureKind::Bmp)
    head.AccountedBytes = head.MaxBytes;
  else if (head.Complete && head.Kind == PictureKind::Png)
    head.AccountedBytes = pngEnd_ >= 0 ? pngEnd_ : head.MaxBytes - kPictureTrailingBytes;
  else
    head.AccountedBytes = head.MetadataBytes;
  // An end chunk may claim any length: nothing is accounted for beyond what
  // the picture may take at all.
  if (head.MaxBytes >= 0) head.AccountedBytes = std::min(head.AccountedBytes, head.MaxBytes);
  return head;
}

PictureHead ReadPictureHead(const QByteArray& head) {
  PictureScan scan;
  scan.Take(head);
  return scan.Head();
}

namespace {

// A picture member judged as it inflates.
class PictureMemberScan : public ZipMemberScan {
 public:
  PictureMemberScan(const QString& name, PictureUse use) : name_(name), use_(use) {}

  ZipHeadVerdict Take(const char* data, qint64 size, bool ended) override {
    scan_.Take(data, size);
    if (ended) scan_.End();
    return Verdict();
  }

  ZipHeadVerdict Verdict() const {
    ZipHeadVerdict verdict;
    // No picture at all: a stray file, or a picture the member never held.
    const auto none = [&](const QString& text) {
      (use_ == PictureUse::Optional ? verdict.Skip : verdict.Refusal) = text.arg(name_);
      return verdict;
    };
    const PictureHead picture = scan_.Head();
    if (scan_.Ended() && scan_.Seen() == 0) return none(QStringLiteral("Der Eintrag '%1' des Archivs ist leer."));
    // Undecided only while the metadata stay within their limit.
    verdict.HoldBytes = kPictureDecisionBytes;
    if (!scan_.KindKnown()) {
      verdict.Undecided = true;
      verdict.NeedBytes = picture.NeedBytes;
      return verdict;
    }
    // No ratio counts what the structure accounts for, also while it is
    // read.
    verdict.PackedFrom = picture.AccountedBytes;
    if (!picture.IsPicture)
      return none(QStringLiteral("Der Eintrag '%1' des Archivs ist kein Bild (JPEG, PNG, BMP oder GIF)."));
    if (!picture.Broken.isEmpty()) {
      verdict.Refusal = QStringLiteral("Das Bild '%1' des Archivs ist beschädigt (%2).").arg(name_, picture.Broken);
      return verdict;
    }
    if (!picture.Limit.isEmpty()) {
      verdict.LimitRefusal =
          QStringLiteral("Das Bild '%1' des Archivs trägt %2 vor seinen Bilddaten.").arg(name_, picture.Limit);
      return verdict;
    }
    if (!picture.Complete) {
      if (scan_.Ended()) return none(QStringLiteral("Das Bild '%1' des Archivs ist unvollständig."));
      verdict.Undecided = true;
      verdict.NeedBytes = picture.NeedBytes;
      return verdict;
    }
    verdict.MaxBytes = picture.MaxBytes;
    verdict.TooLong =
        picture.Kind == PictureKind::Bmp
            ? QStringLiteral("Das Bild '%1' des Archivs ist länger, als sein Dateikopf angibt.").arg(name_)
            : QStringLiteral("Das Bild '%1' des Archivs ist länger, als ein Bild von %2 x %3 Punkten sein kann.")
                  .arg(name_)
                  .arg(picture.Width)
                  .arg(picture.Height);
    // What the structure accounts for packs as it may (a zero-filled
    // segment, a flat map's rows far); the rest as compressed data pack.
    verdict.PackedRatio = kPicturePackedRatio;
    verdict.PackedSpare = kPicturePackedSpare;
    verdict.TooPacked = QStringLiteral(
                            "Das Bild '%1' ist entpackt größer als das %2fache seiner gepackten "
                            "Größe und %3 MB.")
                            .arg(name_)
                            .arg(kPicturePackedRatio)
                            .arg(verdict.PackedSpare / (1024 * 1024));
    return verdict;
  }

 private:
  QString name_;
  PictureUse use_;
  PictureScan scan_;
};

}  // namespace

ZipHeadVerdict PictureMemberVerdict(const QString& name, const QByteArray& head, PictureUse use) {
  auto scan = std::make_shared<PictureMemberScan>(name, use);
  // An empty head is an empty member: nothing more comes.
  ZipHeadVerdict verdict = scan->Take(head.constData(), head.size(), head.isEmpty());
  if (verdict.Undecided || verdict.MaxBytes >= 0 || verdict.PackedRatio >= 0) verdict.Scan = scan;
  return verdict;
}
