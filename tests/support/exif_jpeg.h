#pragma once
// JPEG files with an EXIF block built byte by byte, in Motorola or Intel
// order, for the EXIF reader and the picture-date tests.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>

struct ExifTestField {
  uint16_t Tag = 0;
  uint16_t Type = 2;
  // BYTE, ASCII, UNDEFINED (and unknown types): the bytes; SHORT, LONG,
  // SLONG: the numbers; RATIONAL: numerator, denominator, ...
  QByteArray Bytes;
  QVector<qint64> Numbers;
  int SubDirectory = -1;       // a pointer tag: index of the directory it leads to
  qint64 CountOverride = -1;   // a count other than the data's
  qint64 OffsetOverride = -1;  // a value field other than the data's place
};

struct ExifTestDirectory {
  QVector<ExifTestField> Fields;
  int Next = -1;             // index of the next directory in the chain
  qint64 NextOverride = -1;  // a raw next-directory offset
};

// The TIFF block (header and directories; directory 0 is the first).
QByteArray BuildExifTiff(const QVector<ExifTestDirectory>& directories, bool motorola);
// Offset of directory index inside that block.
qint64 ExifDirectoryOffset(const QVector<ExifTestDirectory>& directories, int index);
// SOI, the segments given, APP1 "Exif\0\0" + tiff, a tiny scan and EOI.
QByteArray JpegWithExif(const QByteArray& tiff, const QByteArray& segmentsBefore = {});

// A camera picture: Make, DateTime, Exif directory (ExposureTime 1/250,
// ExifVersion "0220", maybe a float entry) and GPS directory (latitude).
QByteArray CameraExifJpeg(bool motorola, const QString& dateTime = QStringLiteral("2004:05:16 10:23:55"),
                          bool floatInExif = false);

bool WriteTestFile(const QString& path, const QByteArray& bytes);
