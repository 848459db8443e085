#include "platform/picture_head.h"

namespace {

quint32 LittleEndian32(const QByteArray& bytes, int at) {
  quint32 value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | quint8(bytes[at + i]);
  return value;
}

// A BMP's file header (14 bytes) and the smallest picture header (12).
constexpr qint64 kSmallestBmp = 14 + 12;

}  // namespace

PictureHead ReadPictureHead(const QByteArray& head) {
  PictureHead result;
  if (head.startsWith("\xFF\xD8\xFF") || head.startsWith("\x89PNG\r\n\x1A\n") || head.startsWith("GIF87a") ||
      head.startsWith("GIF89a")) {
    result.IsPicture = true;
  } else if (head.startsWith("BM") && head.size() >= 14) {
    // The length is part of what makes a BMP: one that declares less than
    // its own headers is none.
    const qint64 declared = LittleEndian32(head, 2);
    if (declared >= kSmallestBmp) {
      result.IsPicture = true;
      result.DeclaredBytes = declared;
    }
  }
  return result;
}

ZipHeadVerdict PictureMemberVerdict(const QString& name, const QByteArray& head) {
  ZipHeadVerdict verdict;
  const PictureHead picture = ReadPictureHead(head);
  if (!picture.IsPicture) {
    verdict.Refusal = QStringLiteral("Der Eintrag '%1' des Archivs ist kein Bild (JPEG, PNG, BMP oder GIF).").arg(name);
    return verdict;
  }
  verdict.MaxBytes = picture.DeclaredBytes;
  verdict.TooLong = QStringLiteral("Das Bild '%1' des Archivs ist länger, als sein Dateikopf angibt.").arg(name);
  return verdict;
}
