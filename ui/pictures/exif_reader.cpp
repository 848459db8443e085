/*
 * Lists the Exif tags of a JPEG as "name=value" texts. ReadJpegExifTags wraps the device in an
 * ExifByteReader, ReadBlock finds the first APP1 segment and the byte order, and a DirectoryWalk
 * follows the directories, with ValueText writing the values. Offsets in the block count from
 * TiffBase, which has to be set before the walk begins and from then on also confines reading to
 * one block. Unreadable data throws ExifReadError, which a nested directory turns into an error
 * line and the outermost level into false; lines added before that stay.
 */
#include "ui/pictures/exif_reader.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QSet>

#include <cstring>
#include <memory>

// ---- The windowed reader ------------------------------------------------------------

WindowedByteReader::WindowedByteReader(QIODevice& device) : device_(device) {
  std::memset(window_, 0, sizeof window_);
  start_ = 0;
  count_ = 0;
  if (device_.seek(0)) {
    const qint64 got = device_.read(window_, kWindowSize);
    count_ = got > 0 ? int(got) : 0;
  }
}

// The window covers start_ up to start_ + count_, and a byte within it costs no device access.
// count_ goes to 0 before the new read, so a failed one leaves an empty window instead of old
// bytes under a new offset.
void WindowedByteReader::Fill(qint64 offset) {
  if (offset >= start_ && offset < start_ + count_) return;
  count_ = 0;
  start_ = offset;
  // Past the end there is nothing to read (and no seek to complain about).
  if (offset < 0 || (!device_.isSequential() && offset >= device_.size()) || !device_.seek(offset)) return;
  const qint64 got = device_.read(window_, kWindowSize);
  count_ = got > 0 ? int(got) : 0;
}

uint8_t WindowedByteReader::ByteAt(qint64 offset) {
  Fill(offset);
  if (count_ == 0 || offset < start_ || offset >= start_ + count_) throw ExifReadError("Out of bounds");
  position_ = offset + 1;
  return uint8_t(window_[offset - start_]);
}

// The two reads stand in statements of their own because their order inside one expression would
// be open. The bytes 01 02 give 258 with ByteOrder 1 and 513 otherwise.
uint16_t WindowedByteReader::ReadWord() {
  const uint16_t first = ReadByte();
  const uint16_t second = ReadByte();
  return ByteOrder == 1 ? uint16_t(first << 8 | second) : uint16_t(second << 8 | first);
}

// The order applies to the words as well: 00 00 00 2A gives 42 with ByteOrder 1, and 2A 00 00 00
// gives 42 otherwise.
uint32_t WindowedByteReader::ReadDWord() {
  const uint32_t first = ReadWord();
  const uint32_t second = ReadWord();
  return ByteOrder == 1 ? first << 16 | second : second << 16 | first;
}

// While TiffBase is 0 the whole file is open, which the search for the segment in ReadBlock needs.
// With TiffBase 12 the offsets 12 to 65547 can be read.
uint8_t ExifByteReader::ByteAt(qint64 offset) {
  // Values are read byte by byte after one jump; bounding every byte keeps
  // a long value from running past the block to the end of the file.
  if (TiffBase > 0 && (offset > TiffBase + 0xFFFF || offset < TiffBase))
    throw ExifReadError("Exif section out of bounds");
  return WindowedByteReader::ByteAt(offset);
}

void ExifByteReader::SetPosition(qint64 offset) {
  if (TiffBase > 0 && offset > TiffBase + 0xFFFF) throw ExifReadError("Exif section out of bounds");
  WindowedByteReader::SetPosition(offset);
}

// ---- Tag names ----------------------------------------------------------------------

namespace {

const QHash<int, const char*>& MainTagNames() {
  static const QHash<int, const char*> names = {{256, "ImageWidth"},
                                                {257, "ImageLength"},
                                                {258, "BitsPerSample"},
                                                {259, "Compression"},
                                                {262, "PhotometricInterpretation"},
                                                {270, "ImageDescription"},
                                                {271, "Make"},
                                                {272, "Model"},
                                                {273, "StripOffsets"},
                                                {274, "Orientation"},
                                                {277, "SamplesPerPixel"},
                                                {278, "RowsPerStrip"},
                                                {279, "StripByteCounts"},
                                                {282, "XResolution"},
                                                {283, "YResolution"},
                                                {284, "PlanarConfiguration"},
                                                {296, "ResolutionUnit"},
                                                {301, "TransferFunction"},
                                                {305, "Software"},
                                                {306, "DateTime"},
                                                {315, "Artist"},
                                                {318, "WhitePoint"},
                                                {319, "PrimaryChromaticities"},
                                                {513, "JPEGInterchangeFormat"},
                                                {514, "JPEGInterchangeFormatLength"},
                                                {529, "YCbCrCoefficients"},
                                                {530, "YCbCrSubSampling"},
                                                {531, "YCbCrPositioning"},
                                                {532, "ReferenceBlackWhite"},
                                                {33432, "Copyright"},
                                                {33434, "ExposureTime"},
                                                {33437, "FNumber"},
                                                {34665, "Exif IFD"},
                                                {34850, "ExposureProgram"},
                                                {34852, "SpectralSensitivity"},
                                                {34853, "GPS Info Pointer"},
                                                {34855, "ISOSpeedRatings"},
                                                {34856, "OECF"},
                                                {36864, "ExifVersion"},
                                                {36867, "DateTimeOriginal"},
                                                {36868, "DateTimeDigitized"},
                                                {37121, "ComponentsConfiguration"},
                                                {37122, "CompressedBitsPerPixel"},
                                                {37377, "ShutterSpeedValue"},
                                                {37378, "ApertureValue"},
                                                {37379, "BrightnessValue"},
                                                {37380, "ExposureBiasValue"},
                                                {37381, "MaxApertureValue"},
                                                {37382, "SubjectDistance"},
                                                {37383, "MeteringMode"},
                                                {37384, "LightSource"},
                                                {37385, "Flash"},
                                                {37386, "FocalLength"},
                                                {37500, "MakerNote"},
                                                {37510, "UserComment"},
                                                {37520, "SubSecTime"},
                                                {37521, "SubSecTimeOriginal"},
                                                {37522, "SubSecTimeDigitized"},
                                                {40960, "FlashPixVersion"},
                                                {40961, "ColorSpace"},
                                                {40962, "PixelXDimension"},
                                                {40963, "PixelYDimension"},
                                                {40965, "Interoperability IFD Pointer"},
                                                {41483, "FlashEnergy"},
                                                {41484, "SpatialFrequencyResponse"},
                                                {41486, "FocalPlaneXResolution"},
                                                {41487, "FocalPlaneYResolution"},
                                                // Spelled as the program has always listed it.
                                                {41488, "FicalPlaneResolutionUnit"},
                                                {41492, "SubjectLocation"},
                                                {41493, "ExposureIndex"},
                                                {41495, "SensingMethod"},
                                                {41728, "FileSource"},
                                                {41729, "SceneType"},
                                                {41730, "CFAPattern"}};
  return names;
}

// The index is the tag number, so the order is fixed and a gap would shift the names behind it:
// tag 7 is GPSTimeStamp.
constexpr const char* kGpsTagNames[] = {"GPSVersionID",       "GPSLatitudeRef",
                                        "GPSLatitude",        "GPSLongitudeRef",
                                        "GPSLongitude",       "GPSAltitudeRef",
                                        "GPSAltitude",        "GPSTimeStamp",
                                        "GPSSatellites",      "GPSStatus",
                                        "GPSMeasureMode",     "GPSDOP",
                                        "GPSSpeedRef",        "GPSSpeed",
                                        "GPSTrackRef",        "GPSTrack",
                                        "GPSImgDirectionRef", "GPSImgDirection",
                                        "GPSMapDatum",        "GPSDestLatitudeRef",
                                        "GPSDestLatitude",    "GPSDestLongitudeRef",
                                        "GPSDestLongitude",   "GPSDestBearingRef",
                                        "GPSDestBearing",     "GPSDestDistanceRef",
                                        "GPSDestDistance"};

// The same number means different things in different directories: tag 1 is GPSLatitudeRef for
// kind 2, InteroperabilityIndex for kind 3 and has no name for kinds 0 and 1. nullptr stands for
// an unknown tag or kind.
const char* KnownTagName(int kind, int tag) {
  switch (kind) {
    case 0:
    case 1:
      return MainTagNames().value(tag, nullptr);
    case 2:
      return tag >= 0 && tag < int(std::size(kGpsTagNames)) ? kGpsTagNames[tag] : nullptr;
    case 3:
      switch (tag) {
        case 1:
          return "InteroperabilityIndex";
        case 2:
          return "InteroperabilityVersion";
        case 4096:
          return "RelatedImageFileFormat";
        case 4097:
          return "RelatedImageWidth";
        case 4098:
          return "RelatedImageLength";
        default:
          return nullptr;
      }
    default:
      return nullptr;
  }
}

}  // namespace

// A tag without a name shows its number as four hexadecimal digits, 50341 as "Tag C4A5".
QString ExifTagName(int directoryKind, int tag) {
  if (const char* name = KnownTagName(directoryKind, tag)) return QString::fromLatin1(name);
  return QStringLiteral("Tag ") + QStringLiteral("%1").arg(tag & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

// ---- The directory walk ---------------------------------------------------------------

namespace {

// Bytes of one value of each field type; 0 for a type the reader refuses.
int TypeSize(int type) {
  switch (type) {
    case 1:
    case 2:
    case 7:
      return 1;
    case 3:
      return 2;
    case 4:
    case 9:
      return 4;
    case 5:
    case 10:
      return 8;
    default:
      return 0;
  }
}

// One object serves one file: visited_ and budget_ are shared by the nested directories, so the
// limits hold for the walk as a whole and not per directory. The reader is borrowed and has to
// outlive the walk.
class DirectoryWalk {
 public:
  explicit DirectoryWalk(ExifByteReader& reader) : reader_(reader) {}

  // TmdExifStream.ReadIfd: false when this directory (or one of its chain)
  // could not be read; lines added so far stay.
  bool ReadIfd(qint64 offset, int kind, QStringList& lines) {
    // A broken nested directory stops here and not in its parent, which notes the failure and goes
    // on with its next entry. A spent budget is different: budget_ stays below 0, so the parent's
    // next Spend throws as well and the walk winds down.
    try {
      return Walk(offset, kind, lines);
    } catch (const ExifReadError&) {
      return false;
    }
  }

 private:
  // All entries and values of one file together: a block of 64 KiB read a few times
  // over stays far below it, a crafted block of overlapping directories
  // does not.
  static constexpr qint64 kValueByteBudget = 16 * ExifByteReader::kBlockSize;

  // A directory is a 16-bit count, that many entries of 12 bytes and the 32-bit offset of the next
  // one in the chain. The chain is followed in this loop with the kind unchanged, while
  // directories behind pointer tags are reached through ReadIfd.
  bool Walk(qint64 offset, int kind, QStringList& lines) {
    for (;;) {
      if (visited_.contains(offset)) return false;  // a loop of offsets
      visited_.insert(offset);
      reader_.SetPosition(reader_.TiffBase + offset);
      const int entries = reader_.ReadWord();
      for (int i = 0; i < entries; ++i) {
        const qint64 entry = reader_.Position();
        // Charged even when the value lies inside the entry, so the number of entries is limited
        // too: 16 blocks of 64 KiB allow at most 87381 of them.
        Spend(12);
        const int tag = reader_.ReadWord();
        const int type = reader_.ReadWord();
        const qint32 count = qint32(reader_.ReadDWord());
        const uint32_t value = reader_.ReadDWord();
        const int pointerKind = tag == 34665 ? 1 : tag == 34853 ? 2 : tag == 40965 ? 3 : -1;
        if (pointerKind >= 0) {
          if (!ReadIfd(value, pointerKind, lines)) lines << ExifTagName(kind, tag) + QStringLiteral("=[ ERROR ]");
        } else {
          lines << ExifTagName(kind, tag) + QLatin1Char('=') + ValueText(entry, type, count, value);
        }
        // ValueText and a nested ReadIfd leave the reader elsewhere, so it is put back to the
        // start of the next entry.
        reader_.SetPosition(entry + 12);
      }
      const uint32_t next = reader_.ReadDWord();
      if (next > 0xFFFF) return false;
      if (next == 0) return true;
      offset = next;
    }
  }

  QString ValueText(qint64 entry, int type, qint32 count, uint32_t value) {
    const int size = TypeSize(type);
    if (size == 0) throw ExifReadError("Unknown field type");
    if (type == 4 || type == 9) {
      // A single number is already in value. From two on they lie elsewhere and are read in the
      // loop below.
      if (count <= 1) return QString::number(qint32(value));
    }
    if (count <= 0) return {};
    // 64 bits, since a count of 2147483647 with 8 bytes each would overflow 32. The size is
    // checked and charged before a byte of the value is read.
    const qint64 bytes = qint64(count) * size;
    if (bytes > ExifByteReader::kBlockSize) throw ExifReadError("Exif section out of bounds");
    Spend(bytes);
    // Up to four bytes sit in the entry itself, behind tag, type and count. They are read again
    // from there and not taken from value: the bytes 00 06 00 00 with ByteOrder 1 make value
    // 393216, but ReadWord gives 6. A longer value, such as one fraction of 8 bytes, lies at
    // TiffBase + value.
    reader_.SetPosition(bytes <= 4 ? entry + 8 : reader_.TiffBase + value);

    QString text;
    for (qint32 i = 0; i < count; ++i) {
      switch (type) {
        case 1:
          if (i > 0) text += QLatin1Char(',');
          text += QString::number(reader_.ReadByte());
          break;
        case 2: {
          const uint8_t c = reader_.ReadByte();
          if (c > 31) text += QChar(c);
          break;
        }
        case 3:
          if (i > 0) text += QLatin1Char(',');
          text += QString::number(reader_.ReadWord());
          break;
        case 4:
        case 9:
          if (i > 0) text += QLatin1Char(',');
          text += QString::number(qint32(reader_.ReadDWord()));
          break;
        case 5:
        case 10: {
          if (i > 0) text += QLatin1Char(',');
          const qint32 numerator = qint32(reader_.ReadDWord());
          const qint32 denominator = qint32(reader_.ReadDWord());
          // Written as it is stored, for instance 10/2500; as nothing is divided, a denominator of
          // 0 needs no special case.
          text += QString::number(numerator) + QLatin1Char('/') + QString::number(denominator);
          break;
        }
        case 7:
          if (i > 0) text += QLatin1Char(' ');
          text += QStringLiteral("%1").arg(reader_.ReadByte(), 2, 16, QLatin1Char('0')).toUpper();
          break;
      }
    }
    return text;
  }

  void Spend(qint64 bytes) {
    budget_ -= bytes;
    if (budget_ < 0) throw ExifReadError("Exif section out of bounds");
  }

  ExifByteReader& reader_;
  QSet<qint64> visited_;
  qint64 budget_ = kValueByteBudget;
};

bool ReadBlock(ExifByteReader& reader, QStringList& lines) {
  if (reader.Eof()) return false;
  // The markers and lengths of a JPEG have their high byte first, whatever order the Exif block
  // uses later.
  reader.ByteOrder = 1;
  if (reader.ReadWord() != 0xFFD8) return false;
  // The segments before the first APP1.
  for (;;) {
    if (reader.ReadByte() != 0xFF) return false;
    const uint8_t marker = reader.ReadByte();
    if (marker == 0xD9) return false;
    if (marker == 0xE1) break;
    const uint16_t length = reader.ReadWord();
    // The length counts its own two bytes: with 16, 14 more bytes are skipped. The position moves
    // forward in each round, so a file without an APP1 ends the loop at the latest with an
    // exception at its end.
    reader.SetPosition(reader.Position() + uint16_t(length - 2));
  }
  reader.ReadWord();  // the APP1 length
  char magic[4];
  for (char& c : magic) c = char(reader.ReadByte());
  // The first APP1 decides: if it holds something else, later segments are not tried.
  if (std::memcmp(magic, "Exif", 4) != 0 || reader.ReadWord() != 0) return false;
  // From here on the bounds in ExifByteReader apply. In a file that begins with this segment the
  // base is 12.
  reader.TiffBase = reader.Position();
  // Both marks consist of two equal bytes, so they read the same before the order is known.
  switch (reader.ReadWord()) {
    case 0x4949:
      reader.ByteOrder = 0;
      break;
    case 0x4D4D:
      reader.ByteOrder = 1;
      break;
    default:
      return false;
  }
  // The first number read in the new order; read the other way round, 42 would come out as 10752.
  if (reader.ReadWord() != 42) return false;
  const uint32_t first = reader.ReadDWord();
  if (first > 0xFFFF) return false;
  DirectoryWalk walk(reader);
  return walk.ReadIfd(first, 0, lines);
}

}  // namespace

// Reads from the start of the device, wherever it stands. lines is added to and not cleared, and
// can have grown even when the result is false. A nested directory that fails shows as an error
// line and does not by itself make the result false.
bool ReadJpegExifTags(QIODevice& device, QStringList& lines) {
  try {
    ExifByteReader reader(device);
    return ReadBlock(reader, lines);
  } catch (const ExifReadError&) {
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

bool ReadJpegExifTags(const QString& fileName, QStringList& lines) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return ReadJpegExifTags(file, lines);
}
