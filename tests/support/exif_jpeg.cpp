/*
 * Builds small JPEG files in memory whose Exif block is laid out byte by byte, in either byte
 * order. A caller describes directories of fields; BuildExifTiff turns them into a TIFF block,
 * JpegWithExif wraps that in a JPEG segment, and CameraExifJpeg does both for a ready-made
 * picture. Offsets are computed from sizes before anything is written, so the size functions and
 * the writing loop must agree on the layout. Overrides in a field or directory replace the written
 * count or offset without moving any other byte.
 */
#include "support/exif_jpeg.h"

#include <QFile>

namespace {

int TypeSize(int type) {
  switch (type) {
    case 3:
      return 2;
    case 4:
    case 9:
      return 4;
    case 5:
    case 10:
      return 8;
    default:
      return 1;
  }
}

// Types 5 and 10 are given as pairs in Numbers, numerator then denominator, each written as 4
// bytes. Negative numbers keep their two's complement low bytes, so -1 becomes FF FF FF FF. Types
// outside the listed cases take Bytes unchanged.
QByteArray FieldData(const ExifTestField& field, bool motorola) {
  QByteArray data;
  auto put = [&](quint64 value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = motorola ? (bytes - 1 - i) * 8 : i * 8;
      data.append(char((value >> shift) & 0xFF));
    }
  };
  switch (field.Type) {
    case 3:
      for (qint64 n : field.Numbers) put(quint64(n), 2);
      break;
    case 4:
    case 9:
    case 5:
    case 10:
      for (qint64 n : field.Numbers) put(quint64(n), 4);
      break;
    default:
      data = field.Bytes;
      break;
  }
  return data;
}

// Counts values, not bytes: six Numbers of type 5 make 24 bytes and so a count of 3.
qint64 FieldCount(const ExifTestField& field, bool motorola) {
  if (field.CountOverride >= 0) return field.CountOverride;
  if (field.SubDirectory >= 0) return 1;
  return FieldData(field, motorola).size() / TypeSize(field.Type);
}

qint64 DirectorySize(const ExifTestDirectory& directory, bool motorola) {
  qint64 size = 2 + 12 * directory.Fields.size() + 4;
  for (const ExifTestField& field : directory.Fields) {
    const qint64 bytes = FieldData(field, motorola).size();
    // Values of up to 4 bytes sit inside the 12-byte entry; longer ones follow the directory,
    // padded to an even length.
    if (bytes > 4) size += bytes + (bytes & 1);
  }
  return size;
}

}  // namespace

qint64 ExifDirectoryOffset(const QVector<ExifTestDirectory>& directories, int index) {
  qint64 offset = 8;
  // The byte order passed here is arbitrary, since it does not change any size.
  for (int i = 0; i < index; ++i) offset += DirectorySize(directories[i], true);
  return offset;
}

QByteArray BuildExifTiff(const QVector<ExifTestDirectory>& directories, bool motorola) {
  QByteArray block;
  auto put = [&](quint64 value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = motorola ? (bytes - 1 - i) * 8 : i * 8;
      block.append(char((value >> shift) & 0xFF));
    }
  };
  block.append(motorola ? "MM" : "II");
  put(42, 2);
  put(8, 4);
  for (int d = 0; d < directories.size(); ++d) {
    const ExifTestDirectory& directory = directories[d];
    const qint64 start = ExifDirectoryOffset(directories, d);
    // Long values start right behind the entries and the 4-byte next offset: with four fields at
    // offset 8, at 8 + 2 + 48 + 4 = 62.
    qint64 dataOffset = start + 2 + 12 * directory.Fields.size() + 4;
    QByteArray extra;
    put(quint64(directory.Fields.size()), 2);
    for (const ExifTestField& field : directory.Fields) {
      put(field.Tag, 2);
      put(field.Type, 2);
      put(quint64(FieldCount(field, motorola)), 4);
      if (field.SubDirectory >= 0) {
        put(quint64(field.OffsetOverride >= 0 ? field.OffsetOverride
                                              : ExifDirectoryOffset(directories, field.SubDirectory)),
            4);
        continue;
      }
      const QByteArray data = FieldData(field, motorola);
      if (data.size() <= 4) {
        QByteArray inline4 = data;
        // The padding goes behind the value in both byte orders, so a Motorola type 3 value of 1
        // is 00 01 00 00.
        inline4.append(QByteArray(4 - data.size(), '\0'));
        if (field.OffsetOverride >= 0)
          put(quint64(field.OffsetOverride), 4);
        else
          block.append(inline4);
      } else {
        put(quint64(field.OffsetOverride >= 0 ? field.OffsetOverride : dataOffset), 4);
        extra.append(data);
        if (data.size() & 1) extra.append('\0');
        // Must advance by the same padded length as DirectorySize, or later directories miss their
        // computed offsets.
        dataOffset += data.size() + (data.size() & 1);
      }
    }
    // A next offset of 0 ends the chain.
    const qint64 next = directory.NextOverride >= 0 ? directory.NextOverride
                        : directory.Next >= 0       ? ExifDirectoryOffset(directories, directory.Next)
                                                    : 0;
    put(quint64(next), 4);
    block.append(extra);
  }
  return block;
}

QByteArray JpegWithExif(const QByteArray& tiff, const QByteArray& segmentsBefore) {
  QByteArray jpeg("\xFF\xD8", 2);
  jpeg.append(segmentsBefore);
  // The length counts its own two bytes and the 6-byte Exif header but not the marker, and is
  // big-endian whatever the TIFF order. It has to fit 16 bits, so tiff may hold at most 65527
  // bytes.
  const int length = 2 + 6 + tiff.size();
  jpeg.append("\xFF\xE1", 2);
  jpeg.append(char(length >> 8));
  jpeg.append(char(length & 0xFF));
  jpeg.append(QByteArray("Exif\0\0", 6));
  jpeg.append(tiff);
  jpeg.append("\xFF\xD9", 2);
  return jpeg;
}

QByteArray CameraExifJpeg(bool motorola, const QString& dateTime, bool floatInExif) {
  ExifTestDirectory main;
  main.Fields = {
      {271, 2, QByteArray("Camera Maker\0", 13)},
      {306, 2, dateTime.toLatin1() + QByteArray(1, '\0')},
  };
  ExifTestField exifPointer{34665, 4};
  // Index into the list given to BuildExifTiff below, so the order main, exif, gps must stay.
  exifPointer.SubDirectory = 1;
  ExifTestField gpsPointer{34853, 4};
  gpsPointer.SubDirectory = 2;
  main.Fields << exifPointer << gpsPointer;

  ExifTestDirectory exif;
  ExifTestField exposure{33434, 5};
  exposure.Numbers = {1, 250};
  exif.Fields << exposure;
  if (floatInExif) {
    ExifTestField broken{37380, 11};
    broken.Bytes = QByteArray(4, '\0');
    exif.Fields << broken;
  }
  exif.Fields << ExifTestField{36864, 7, QByteArray("0220")};

  ExifTestDirectory gps;
  ExifTestField latitude{2, 5};
  latitude.Numbers = {47, 1, 30, 1, 1234, 100};
  gps.Fields << latitude;

  return JpegWithExif(BuildExifTiff({main, exif, gps}, motorola));
}

// An existing file is overwritten; a failed open or a short write gives false.
bool WriteTestFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
