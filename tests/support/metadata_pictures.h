#pragma once
// Pictures that are nearly all one small piece of metadata repeated, the
// shapes a hostile archive fills a picture with, each in front of a valid
// frame of one point:
//  - a JPEG of restart markers (FF D0, no length);
//  - a JPEG of empty comment segments (FF FE 00 02);
//  - a GIF of empty comment extensions (21 FE 00);
//  - a PNG of empty text chunks (tEXt of no bytes).
// Each is a start, a unit repeated and an end, so that an archive can
// deflate it without holding it (DeflatedPicture), or a test build it whole.

#include "support/user_pictures.h"
#include "support/zip_bombs.h"

#include <QByteArray>

#include <algorithm>

enum class MetadataShape { JpegRestartMarkers, JpegEmptyComments, GifEmptyComments, PngEmptyText };

struct MetadataPicture {
  const char* what = "";
  QByteArray start;  // the signature and the headers before the metadata
  QByteArray unit;   // one piece of metadata
  qint64 units = 0;
  QByteArray end;       // the frame, the picture's data and its end
  qint64 metadata = 0;  // the metadata in it, as a picture scan counts them

  qint64 Size() const { return start.size() + unit.size() * units + end.size(); }
  QByteArray Whole() const { return start + unit.repeated(units) + end; }
};

inline const MetadataShape kMetadataShapes[] = {MetadataShape::JpegRestartMarkers, MetadataShape::JpegEmptyComments,
                                                MetadataShape::GifEmptyComments, MetadataShape::PngEmptyText};

// The picture of shape with as many units as keep its metadata within
// metadataBytes, and moreUnits beyond them.
inline MetadataPicture MetadataPictureOf(MetadataShape shape, qint64 metadataBytes, qint64 moreUnits = 0) {
  using user_pictures_detail::PngChunk;
  MetadataPicture picture;
  qint64 counted = 0;  // what the start counts of the metadata, and each unit
  qint64 perUnit = 0;
  switch (shape) {
    case MetadataShape::JpegRestartMarkers:
    case MetadataShape::JpegEmptyComments:
      picture.what = shape == MetadataShape::JpegRestartMarkers ? "JPEG of restart markers" : "JPEG of empty comments";
      picture.start = QByteArray("\xFF\xD8", 2);
      picture.unit =
          shape == MetadataShape::JpegRestartMarkers ? QByteArray("\xFF\xD0", 2) : QByteArray("\xFF\xFE\x00\x02", 4);
      perUnit = picture.unit.size();
      // A baseline frame of one point and one component, its scan and end.
      picture.end = QByteArray(
          "\xFF\xC0\x00\x0B\x08\x00\x01\x00\x01\x01\x01\x11\x00"
          "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x00\xFF\xD9",
          26);
      break;
    case MetadataShape::GifEmptyComments:
      picture.what = "GIF of empty comment extensions";
      // The screen of one point without a palette counts as metadata.
      picture.start = QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13);
      counted = 13;
      picture.unit = QByteArray("\x21\xFE\x00", 3);
      perUnit = 3;
      picture.end = QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B", 16);
      break;
    case MetadataShape::PngEmptyText: {
      picture.what = "PNG of empty text chunks";
      // One grey point of 8 bits.
      picture.start = QByteArray("\x89PNG\r\n\x1A\n", 8) +
                      PngChunk("IHDR", QByteArray("\x00\x00\x00\x01\x00\x00\x00\x01\x08\x00\x00\x00\x00", 13));
      picture.unit = PngChunk("tEXt", QByteArray());
      perUnit = picture.unit.size();
      QByteArray row("\x00\x80", 2);
      QByteArray packed(64, '\0');
      uLongf packedSize = uLongf(packed.size());
      compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(row.constData()),
               uLong(row.size()));
      packed.resize(qsizetype(packedSize));
      picture.end = PngChunk("IDAT", packed) + PngChunk("IEND", QByteArray());
      break;
    }
  }
  picture.units = std::max<qint64>(0, metadataBytes - counted) / perUnit + moreUnits;
  picture.metadata = counted + picture.units * perUnit;
  return picture;
}

// The picture as a raw deflate stream, the units in chunks of about 64 KiB.
inline RepeatedDeflate DeflatedPicture(const MetadataPicture& picture) {
  const qint64 perChunk = std::max<qint64>(1, 65536 / picture.unit.size());
  const qint64 chunks = picture.units / perChunk;
  return DeflateRepeatedAfter(picture.start, picture.unit.repeated(perChunk), chunks,
                              picture.unit.repeated(picture.units - chunks * perChunk) + picture.end);
}
