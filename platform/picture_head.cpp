#include "platform/picture_head.h"

#include <algorithm>
#include <climits>

namespace {

quint32 Little16(const QByteArray& bytes, qint64 at) {
  return quint8(bytes[at]) | (quint32(quint8(bytes[at + 1])) << 8);
}
quint32 Little32(const QByteArray& bytes, qint64 at) { return Little16(bytes, at) | (Little16(bytes, at + 2) << 16); }
quint32 Big16(const QByteArray& bytes, qint64 at) { return (quint32(quint8(bytes[at])) << 8) | quint8(bytes[at + 1]); }
quint32 Big32(const QByteArray& bytes, qint64 at) { return (Big16(bytes, at) << 16) | Big16(bytes, at + 2); }

// A BMP's file header (14 bytes) and the smallest picture header (12).
constexpr qint64 kSmallestBmp = 14 + 12;
// Metadata, colour profiles and what some writers append after the picture
// (a camera's second picture, a phone's clip) beside the pixels' own bytes.
constexpr qint64 kPictureExtraBytes = qint64(16) * 1024 * 1024;

// The start ended at need bytes: the structure goes on beyond it.
PictureHead& Needs(PictureHead& head, qint64 need) {
  head.NeedBytes = need;
  return head;
}
PictureHead& Broken(PictureHead& head, const QString& why) {
  head.Broken = why;
  return head;
}

// The picture's size is read: is it one, and what may it take.
PictureHead& Sized(PictureHead& head, qint64 width, qint64 height, qint64 maxBytes) {
  head.Complete = true;
  head.Width = int(std::min<qint64>(width, INT_MAX));
  head.Height = int(std::min<qint64>(height, INT_MAX));
  head.MaxBytes = maxBytes;
  return head;
}

// Baseline and progressive JPEG: the segments up to the first scan, whose
// frame header gives the size.
PictureHead& ReadJpeg(const QByteArray& bytes, PictureHead& head) {
  qint64 pos = 2;
  qint64 width = 0, height = 0, components = 0;
  for (;;) {
    if (pos >= bytes.size()) return Needs(head, pos + 4);
    if (quint8(bytes[pos]) != 0xFF) return Broken(head, QStringLiteral("Daten außerhalb eines Segments"));
    // Fill bytes before a marker.
    while (pos < bytes.size() && quint8(bytes[pos]) == 0xFF) ++pos;
    if (pos >= bytes.size()) return Needs(head, pos + 4);
    const quint8 marker = quint8(bytes[pos++]);
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0x00 || marker == 0xD8 || marker == 0xD9)
      return Broken(head, QStringLiteral("Ende vor den Bilddaten"));
    if (pos + 2 > bytes.size()) return Needs(head, pos + 2);
    const qint64 length = Big16(bytes, pos);
    if (length < 2) return Broken(head, QStringLiteral("Segment ohne Länge"));
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (pos + 8 > bytes.size()) return Needs(head, pos + 8);
      const int precision = quint8(bytes[pos + 2]);
      height = Big16(bytes, pos + 3);
      width = Big16(bytes, pos + 5);
      components = quint8(bytes[pos + 7]);
      if (precision < 2 || precision > 16 || components < 1 || components > 4 || length != 8 + 3 * components)
        return Broken(head, QStringLiteral("fehlerhafter Bildkopf"));
      if (width == 0 || height == 0) return Broken(head, QStringLiteral("Bild ohne Breite oder Höhe"));
    } else if (marker == 0xDA) {
      if (components == 0) return Broken(head, QStringLiteral("Bilddaten vor dem Bildkopf"));
      // Every component at full resolution and more than a coefficient
      // could ever take: the scans are never larger.
      return Sized(head, width, height, 2 * width * height * components + pos + length + kPictureExtraBytes);
    }
    pos += length;
  }
}

PictureHead& ReadPng(const QByteArray& bytes, PictureHead& head) {
  // Signature, then IHDR: length, type, 13 bytes of data, CRC.
  if (bytes.size() < 8 + 8 + 13) return Needs(head, 8 + 8 + 13);
  if (Big32(bytes, 8) != 13 || bytes.mid(12, 4) != "IHDR") return Broken(head, QStringLiteral("ohne Bildkopf"));
  const qint64 width = Big32(bytes, 16);
  const qint64 height = Big32(bytes, 20);
  const int depth = quint8(bytes[24]);
  const int colour = quint8(bytes[25]);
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
  if (!depthFits || bytes[26] != 0 || bytes[27] != 0 || quint8(bytes[28]) > 1)
    return Broken(head, QStringLiteral("fehlerhafter Bildkopf"));
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
    return Broken(head, QStringLiteral("Bild ohne Breite oder Höhe"));
  // The chunks up to the first image data.
  for (qint64 pos = 8 + 8 + 13 + 4;;) {
    if (pos + 8 > bytes.size()) return Needs(head, pos + 8);
    const qint64 length = Big32(bytes, pos);
    const QByteArray type = bytes.mid(pos + 4, 4);
    const bool letters = std::all_of(type.cbegin(), type.cend(),
                                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
    if (length > 0x7FFFFFFF || !letters) return Broken(head, QStringLiteral("fehlerhafter Abschnitt"));
    if (type == "IDAT") {
      const qint64 row = 1 + (width * channels * depth + 7) / 8;
      return Sized(head, width, height, 2 * row * height + pos + kPictureExtraBytes);
    }
    if (type == "IEND") return Broken(head, QStringLiteral("Ende vor den Bilddaten"));
    pos += 12 + length;
  }
}

PictureHead& ReadGif(const QByteArray& bytes, PictureHead& head) {
  if (bytes.size() < 13) return Needs(head, 13);
  qint64 width = Little16(bytes, 6);
  qint64 height = Little16(bytes, 8);
  const int flags = quint8(bytes[10]);
  qint64 pos = 13 + ((flags & 0x80) ? 3 << ((flags & 7) + 1) : 0);
  for (;;) {
    if (pos >= bytes.size()) return Needs(head, pos + 1);
    const quint8 block = quint8(bytes[pos]);
    if (block == 0x21) {
      // An extension: its label, then sub-blocks up to an empty one.
      pos += 2;
      for (;;) {
        if (pos >= bytes.size()) return Needs(head, pos + 1);
        const int size = quint8(bytes[pos++]);
        if (size == 0) break;
        pos += size;
      }
    } else if (block == 0x2C) {
      if (pos + 10 > bytes.size()) return Needs(head, pos + 10);
      width = std::max<qint64>(width, Little16(bytes, pos + 1) + Little16(bytes, pos + 5));
      height = std::max<qint64>(height, Little16(bytes, pos + 3) + Little16(bytes, pos + 7));
      if (width == 0 || height == 0) return Broken(head, QStringLiteral("Bild ohne Breite oder Höhe"));
      // An animation holds any number of pictures: only its ratio bounds it.
      return Sized(head, width, height, -1);
    } else {
      return Broken(head,
                    block == 0x3B ? QStringLiteral("Ende vor den Bilddaten") : QStringLiteral("fehlerhafter Block"));
    }
  }
}

PictureHead& ReadBmp(const QByteArray& bytes, PictureHead& head) {
  if (bytes.size() < 18) return Needs(head, 18);
  const qint64 offset = Little32(bytes, 10);
  const qint64 infoSize = Little32(bytes, 14);
  qint64 width = 0, height = 0;
  int planes = 0, depth = 0;
  quint32 compression = 0;
  if (infoSize == 12) {
    if (bytes.size() < 26) return Needs(head, 26);
    width = Little16(bytes, 18);
    height = Little16(bytes, 20);
    planes = int(Little16(bytes, 22));
    depth = int(Little16(bytes, 24));
  } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 || infoSize == 108 ||
             infoSize == 124) {
    if (bytes.size() < 34) return Needs(head, 34);
    width = qint32(Little32(bytes, 18));
    height = qint32(Little32(bytes, 22));
    planes = int(Little16(bytes, 26));
    depth = int(Little16(bytes, 28));
    compression = Little32(bytes, 30);
  } else {
    return Broken(head, QStringLiteral("unbekannter Bildkopf"));
  }
  const bool depthFits = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
  const bool compressionFits = compression == 0 || (compression == 1 && depth == 8) ||
                               (compression == 2 && depth == 4) ||
                               ((compression == 3 || compression == 6) && (depth == 16 || depth == 32));
  // The palette and colour masks lie between the headers and the pixels.
  if (planes != 1 || !depthFits || !compressionFits || offset < 14 + infoSize || offset > 14 + infoSize + 4096)
    return Broken(head, QStringLiteral("fehlerhafter Bildkopf"));
  height = height < 0 ? -height : height;
  if (width <= 0 || height == 0) return Broken(head, QStringLiteral("Bild ohne Breite oder Höhe"));
  const qint64 pixels = ((width * depth + 31) / 32) * 4 * height;
  // Run lengths take at most two bytes for each pixel's byte, and a line end.
  const qint64 most = compression == 1 || compression == 2 ? offset + 2 * pixels + 2 * height + 2 : offset + pixels;
  return Sized(head, width, height, most);
}

}  // namespace

PictureHead ReadPictureHead(const QByteArray& head) {
  PictureHead result;
  if (head.startsWith("\xFF\xD8\xFF")) {
    result.IsPicture = true;
    result.Kind = PictureKind::Jpeg;
    ReadJpeg(head, result);
  } else if (head.startsWith("\x89PNG\r\n\x1A\n")) {
    result.IsPicture = true;
    result.Kind = PictureKind::Png;
    ReadPng(head, result);
  } else if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) {
    result.IsPicture = true;
    result.Kind = PictureKind::Gif;
    ReadGif(head, result);
  } else if (head.startsWith("BM") && head.size() >= 14) {
    // The length is part of what makes a BMP: one that declares less than
    // its own headers is none.
    const qint64 declared = Little32(head, 2);
    if (declared >= kSmallestBmp) {
      result.IsPicture = true;
      result.Kind = PictureKind::Bmp;
      result.DeclaredBytes = declared;
      ReadBmp(head, result);
    }
  }
  if (result.Complete && qint64(result.Width) * result.Height > kPictureMaxPixels) {
    result.Broken = QStringLiteral("%1 x %2 Punkte").arg(result.Width).arg(result.Height);
    result.Complete = false;
  }
  return result;
}

ZipHeadVerdict PictureMemberVerdict(const QString& name, const QByteArray& head, PictureUse use) {
  ZipHeadVerdict verdict;
  // No picture at all: a stray file, or a picture the member never held.
  const auto none = [&](const QString& text) {
    (use == PictureUse::Optional ? verdict.Skip : verdict.Refusal) = text.arg(name);
    return verdict;
  };
  if (head.isEmpty()) return none(QStringLiteral("Der Eintrag '%1' des Archivs ist leer."));
  const PictureHead picture = ReadPictureHead(head);
  if (!picture.IsPicture)
    return none(QStringLiteral("Der Eintrag '%1' des Archivs ist kein Bild (JPEG, PNG, BMP oder GIF)."));
  if (!picture.Broken.isEmpty()) {
    verdict.Refusal = QStringLiteral("Das Bild '%1' des Archivs ist beschädigt (%2).").arg(name, picture.Broken);
    return verdict;
  }
  if (!picture.Complete) {
    // Asked for again with more of the member; what holds when none comes.
    verdict.NeedBytes = picture.NeedBytes;
    if (head.size() >= kZipMaxHeadBytes) {
      verdict.Refusal = QStringLiteral("Der Kopf des Bildes '%1' des Archivs ist länger als %2 MB.")
                            .arg(name)
                            .arg(kZipMaxHeadBytes / (1024 * 1024));
      return verdict;
    }
    return none(QStringLiteral("Das Bild '%1' des Archivs ist unvollständig."));
  }
  verdict.MaxBytes = picture.MaxBytes;
  verdict.TooLong = picture.Kind == PictureKind::Bmp
                        ? QStringLiteral("Das Bild '%1' des Archivs ist länger, als sein Dateikopf angibt.").arg(name)
                        : QStringLiteral(
                              "Das Bild '%1' des Archivs ist länger, als ein Bild von %2 x %3 Punkten "
                              "sein kann.")
                              .arg(name)
                              .arg(picture.Width)
                              .arg(picture.Height);
  if (picture.Kind != PictureKind::Bmp) {
    verdict.PackedRatio = kPicturePackedRatio;
    verdict.PackedSpare = kPicturePackedSpare;
    verdict.TooPacked = QStringLiteral(
                            "Das Bild '%1' ist entpackt größer als das %2fache seiner gepackten "
                            "Größe und %3 MB.")
                            .arg(name)
                            .arg(kPicturePackedRatio)
                            .arg(kPicturePackedSpare / (1024 * 1024));
  }
  return verdict;
}
