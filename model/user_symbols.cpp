/*
 * Holds the user symbols as 16 × 16 pictures and moves them between image files, a symbol archive
 * and the binary symbol file. Whatever the source, a picture passes through one of the add
 * methods, which store ARGB32 pixels that are either 0 or fully opaque; comparing, drawing into
 * the grid and masking rely on that form. LoadSymbolImages empties the shared list imgBen and
 * fills it from one source. Saving lays the symbols out as a colour grid and a mask grid inside a
 * component stream, and parsing walks that stream property by property until it can cut the grids
 * into cells again.
 */
#include "model/user_symbols.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/pictures.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/imaging.h"
#include "platform/path_lookup.h"
#include "platform/zip_archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

SymbolImageList imgBen;

namespace {

constexpr int kSize = SymbolImageList::kSymbolSize;

// ---- SymbolImageList helpers --------------------------------------------------

bool IsLight(QRgb colour) { return qGray(colour) >= 128; }

// Starts with every pixel 0, so the add methods write only the opaque ones. The fill is needed
// because a new QImage has uninitialised pixels.
QImage EmptySymbol() {
  QImage symbol(kSize, kSize, QImage::Format_ARGB32);
  symbol.fill(0);
  return symbol;
}

}  // namespace

QImage FitSymbolPicture(const QImage& Picture) {
  QImage fitted(kSize, kSize, QImage::Format_RGB32);
  if (Picture.isNull()) {
    fitted.fill(Qt::black);
    return fitted;
  }
  const QImage source = Picture.convertToFormat(QImage::Format_RGB32);
  // The padding takes the corner colour, which the importers also pass to AddMasked as the
  // transparent colour. A 10 × 12 picture thus gets transparent columns 10 to 15 and rows 12 to
  // 15.
  fitted.fill(source.pixel(0, 0));
  QPainter painter(&fitted);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // Copies one to one without scaling; the minimum keeps the source rectangle inside a picture
  // smaller than 16 pixels.
  painter.drawImage(0, 0, source, 0, 0, std::min(kSize, source.width()), std::min(kSize, source.height()));
  return fitted;
}

int SymbolImageList::AddMasked(const QImage& Picture, QRgb TransparentColor) {
  if (IsFull() || Picture.isNull()) return -1;
  const QImage fitted = FitSymbolPicture(Picture);
  QImage symbol = EmptySymbol();
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const QRgb colour = fitted.pixel(x, y);
      // Both sides are rebuilt with qRgb, which sets alpha to 255, so only red, green and blue
      // decide. The alpha a caller passes in TransparentColor has no effect.
      if (qRgb(qRed(colour), qGreen(colour), qBlue(colour)) !=
          qRgb(qRed(TransparentColor), qGreen(TransparentColor), qBlue(TransparentColor)))
        symbol.setPixel(x, y, colour | 0xFF000000u);
    }
  }
  symbols_ << symbol;
  return Count() - 1;
}

int SymbolImageList::AddWithMask(const QImage& Picture, const QImage& Mask) {
  if (IsFull() || Picture.isNull()) return -1;
  const QImage fitted = FitSymbolPicture(Picture);
  QImage symbol = EmptySymbol();
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // The bounds are tested before the mask pixel is read. A null mask has width 0, so the first
      // test already fails and the whole picture stays opaque.
      const bool transparent = x < Mask.width() && y < Mask.height() && IsLight(Mask.pixel(x, y));
      if (!transparent) symbol.setPixel(x, y, fitted.pixel(x, y) | 0xFF000000u);
    }
  }
  symbols_ << symbol;
  return Count() - 1;
}

// Unlike the other two add methods this one does not pad with the corner colour: a symbol smaller
// than 16 × 16 keeps transparent pixels on the right and at the bottom.
int SymbolImageList::Add(const QImage& Symbol) {
  if (IsFull() || Symbol.isNull()) return -1;
  const QImage source = Symbol.convertToFormat(QImage::Format_ARGB32);
  QImage symbol = EmptySymbol();
  for (int y = 0; y < std::min(kSize, source.height()); ++y) {
    for (int x = 0; x < std::min(kSize, source.width()); ++x) {
      const QRgb colour = source.pixel(x, y);
      // Partial transparency is reduced to on or off: alpha 127 leaves the pixel 0, alpha 128
      // stores it with alpha 255.
      if (qAlpha(colour) >= 128) symbol.setPixel(x, y, colour | 0xFF000000u);
    }
  }
  symbols_ << symbol;
  return Count() - 1;
}

QImage SymbolImageList::Symbol(int Index) const { return Index >= 0 && Index < Count() ? symbols_[Index] : QImage(); }

// The entries behind Index move down by one, so points that refer to them by number show another
// picture afterwards. After entry 2 is deleted, the former entry 3 is reached as 45 instead of 46.
// An index out of range changes nothing.
void SymbolImageList::Delete(int Index) {
  if (Index >= 0 && Index < Count()) symbols_.removeAt(Index);
}

// ---- Loading ------------------------------------------------------------------

namespace {

// Shows the hourglass for the lifetime of the object, so every return from the loading function
// restores the cursor. It restores the default cursor, not the one shown before.
class WaitCursor {
 public:
  WaitCursor() { MainWindow().SetCursor(CursorShape::Hourglass); }
  ~WaitCursor() { MainWindow().SetCursor(CursorShape::Default); }
};

// The picture of a file in the format its extension names (lower case);
// null for other extensions and unreadable files.
QImage ReadByExtension(const QString& path) {
  // Only the part after the last dot counts: "a.b.PNG" is read as png, while "a.jpeg" gives a null
  // image because just "jpg" is accepted.
  const QString extension = QFileInfo(path).suffix().toLower();
  QByteArray format;
  if (extension == QLatin1String("jpg"))
    format = "jpeg";
  else if (extension == QLatin1String("png"))
    format = "png";
  else if (extension == QLatin1String("bmp"))
    format = "bmp";
  else
    return {};
  QImageReader reader(path, format);
  reader.setDecideFormatFromContent(false);
  return reader.read();
}

// Unpacks the numbered pictures into the temp folder, adds them to imgBen in number order and
// empties the folder again. True means that Img1.bmp was unpacked, even if its picture could not
// be decoded.
bool LoadFromArchive(const QString& archive) {
  if (Options.BaseFolder.isEmpty()) return false;
  // The folder ClearTempFolder empties by default, in whatever case it exists.
  const QString temp = ResolveCaseInsensitive(IncludeBackslash(Options.BaseFolder) + QStringLiteral("temp"));
  // Only the pictures "Img1.bmp", "Img2.bmp", ... at the archive's root are
  // read, so nothing else is unpacked; without the first there is nothing
  // to read at all.
  const auto isSymbol = [](const QString& name) {
    // No leading zero and at most three digits, so toInt cannot overflow and each number has one
    // spelling apart from case. "IMG200.bmp" matches; "img01.bmp" does not, and "img201.bmp" fails
    // the limit in the return line.
    static const QRegularExpression pattern(QStringLiteral("^img([1-9][0-9]{0,2})\\.bmp$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() && match.captured(1).toInt() <= kMaxImportedSymbols;
  };
  const QStringList members = ListZipEntries(archive);
  // (An archive that does not read goes on to the unpacking, which says why.)
  if (!members.isEmpty() && !members.contains(QStringLiteral("img1.bmp"), Qt::CaseInsensitive)) return false;
  ZipLimits limits;
  // A symbol is drawn 16 pixels wide; a picture of some megapixels is
  // the most that is cut down to one.
  limits.MemberLimit = [](const QString&) { return qint64(8) * 1024 * 1024; };
  // Needed besides the limit per member: 200 members of 8 MiB each would otherwise add up to 1600
  // MiB.
  limits.TotalLimit = qint64(64) * 1024 * 1024;
  QStringList extracted;
  QString error;
  ZipProblem problem = ZipProblem::None;
  // A failure whose problem is UnsafeName does not end the import; the code below goes on with the
  // files listed in extracted. Any other failure ends it before a symbol is added.
  if (!ExtractZipMembers(archive, temp, isSymbol, &extracted, &error, {}, limits, &problem) &&
      problem != ZipProblem::UnsafeName) {
    // Refused whole, or it does not unpack (damaged, a member that cannot be
    // written): nothing of it is taken, and the user learns why.
    ClearTempFolder(temp);
    Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"),
                          QStringLiteral("\rDas Symbolarchiv ") + QDir::toNativeSeparators(archive) +
                              QStringLiteral(" wird nicht gelesen:\r\n") + error);
    return false;
  }
  // Only what this archive brought counts, never a leftover of an earlier run.
  QHash<QString, QString> byName;
  const QDir folder(temp);
  for (const QString& path : extracted) {
    // A path with a slash lies in a sub-folder and is left out. The keys are lower case so that
    // the lookup below finds "IMG3.BMP" as "img3.bmp"; of two names differing only in case, the
    // later one stays.
    const QString relative = folder.relativeFilePath(path);
    if (!relative.contains(QLatin1Char('/'))) byName.insert(relative.toLower(), path);
  }
  bool found = false;
  for (int n = 1; n <= kMaxImportedSymbols; ++n) {
    const QString path = byName.value(QStringLiteral("img%1.bmp").arg(n));
    // The first missing number ends the import: with Img1, Img2 and Img4 two pictures are taken.
    if (path.isEmpty()) break;
    found = true;
    QImageReader reader(path, "bmp");
    const QImage picture = reader.read();
    // The top-left pixel gives the transparent colour. A picture that does not decode is skipped
    // without leaving a gap, so the symbols after it get an index one lower than their file number
    // suggests.
    if (!picture.isNull()) imgBen.AddMasked(picture, picture.pixel(0, 0));
  }
  // Must come after the loop, since the pictures are read from this folder.
  ClearTempFolder(temp);
  return found;
}

void LoadFromSymbolFolder(const QString& folder) {
  QStringList lines;
  ScanPictureDates(folder, lines, false, nullptr);
  int taken = 0;
  for (const QString& line : lines) {
    if (taken >= kMaxImportedSymbols) break;
    // The path is what follows the first semicolon of a scanned line. Without a semicolon indexOf
    // gives -1, and mid(0) takes the whole line.
    const QString path = line.mid(line.indexOf(QLatin1Char(';')) + 1);
    if (!QFileInfo(path).isFile()) continue;
    // Counted before loading, so files that cannot be read use up the limit too and at most 200
    // files are tried. Entries that are no regular files are not counted.
    ++taken;
    QImage bitmap;
    if (LoadSymbolBitmap(bitmap, path, kSize, kSize)) imgBen.AddMasked(bitmap, bitmap.pixel(0, 0));
  }
}

}  // namespace

bool IsSymbolIndexValid(int Index) { return Index >= 0 && Index < imgBen.Count(); }

bool LoadSymbolBitmap(QImage& Bitmap, const QString& FileName, int Width, int Height) {
  Bitmap = QImage();
  const QString path = ExistingFileAnyCase(FileName);
  QImage picture = ReadByExtension(path.isEmpty() ? FileName : path);
  if (picture.isNull()) return false;
  picture = picture.convertToFormat(QImage::Format_RGB32);
  // Both sides must be too large before anything is shrunk. For a target of 16 × 16, a 100 × 100
  // picture is resampled, but one of 100 × 17 is only cut to its top-left corner, because 17 is
  // not above 17.
  if (picture.width() > Width + 1 && picture.height() > Height + 1) {
    int width = picture.width();
    int height = picture.height();
    ShrinkToFit(width, height, Width, Height);
    if (width > 0 && height > 0) {
      QImage target(width, height, QImage::Format_RGB32);
      // When resampling fails, picture keeps its full size and FitSymbolPicture cuts out the
      // corner instead.
      if (ResampleBitmap(picture, target, QStringLiteral("Lanczos3"), 3.0f)) picture = target;
    }
  }
  Bitmap = FitSymbolPicture(picture);
  return true;
}

bool LoadSymbolImages(int Mode, const QString& ArchiveName) {
  WaitCursor wait;
  // Clearing comes before the source is chosen, so an import that fails leaves the list empty and
  // not with the former symbols.
  imgBen.Clear();
  if (Mode == 1) return LoadFromArchive(ArchiveName);

  const QString name = QStringLiteral("Trailvex.sym");
  const QString base = Options.BaseFolder.isEmpty() ? QString() : IncludeBackslash(Options.BaseFolder);
  QString symbolFile = base.isEmpty() ? QString() : ExistingFileAnyCase(base + name);
  if (symbolFile.isEmpty())
    symbolFile = ExistingFileAnyCase(IncludeBackslash(QCoreApplication::applicationDirPath()) + name);
  // A symbol file that is found ends the search even if it does not parse; the picture folder is a
  // source only when neither place has a symbol file.
  if (!symbolFile.isEmpty()) {
    ReadSymbolFile(symbolFile, imgBen);
    return false;
  }
  if (!base.isEmpty()) {
    const QString folder = ResolveCaseInsensitive(base + QStringLiteral("Symbole"));
    if (QFileInfo(folder).isDir()) LoadFromSymbolFolder(folder);
  }
  return false;
}

// ---- The symbol file ----------------------------------------------------------

namespace {

// The image list's own bitmap is four cells wide.
constexpr int kGridColumns = 4;

// Component stream value types used by the symbol file.
enum ValueType : quint8 {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21
};

void PutU8(QByteArray& out, quint8 value) { out.append(static_cast<char>(value)); }
void PutU16(QByteArray& out, quint16 value) {
  PutU8(out, value & 0xFF);
  PutU8(out, value >> 8);
}
void PutU32(QByteArray& out, quint32 value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}
// The length goes into one byte, so text must not be longer than 255 bytes.
void PutShortString(QByteArray& out, const QByteArray& text) {
  PutU8(out, static_cast<quint8>(text.size()));
  out.append(text);
}

// A complete bottom-up BMP file without compression.
QByteArray BmpFile(int width, int height, int bitCount, const QByteArray& palette, const QByteArray& pixels) {
  // File header, info header and palette precede the pixels: 54 bytes for the 24-bit image, 62 for
  // the mask with its 8-byte palette.
  const quint32 offBits = 14 + 40 + palette.size();
  QByteArray out;
  out.append("BM");
  PutU32(out, offBits + pixels.size());
  PutU32(out, 0);
  PutU32(out, offBits);
  PutU32(out, 40);
  PutU32(out, static_cast<quint32>(width));
  PutU32(out, static_cast<quint32>(height));
  PutU16(out, 1);
  PutU16(out, static_cast<quint16>(bitCount));
  PutU32(out, 0);  // no compression
  PutU32(out, pixels.size());
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  return out + palette + pixels;
}

// The grid of cells in symbol order: colour image (24-bit, transparent parts
// black) and mask (monochrome, set where transparent).
void EncodeGrid(const SymbolImageList& list, QByteArray& image, QByteArray& mask) {
  const int count = list.Count();
  // Fewer symbols than grid columns make a narrower grid: 3 symbols give 3 columns and 1 row, 5
  // symbols give 4 columns and 2 rows, which is 64 × 32 pixels.
  const int columns = std::clamp(kGridColumns, 1, std::max(1, count));
  const int rows = (count + columns - 1) / columns;
  const int width = columns * kSize;
  const int height = rows * kSize;
  // BMP rows are padded to a multiple of 4 bytes. A width of 48 pixels takes 144 bytes in colour
  // and (48 + 31) / 32 * 4 = 8 bytes in the mask.
  const int colourStride = (width * 3 + 3) / 4 * 4;
  const int maskStride = (width + 31) / 32 * 4;
  QByteArray colour(colourStride * height, '\0');
  QByteArray bits(maskStride * height, '\0');
  for (int y = 0; y < height; ++y) {
    const int row = height - 1 - y;  // bottom-up
    for (int x = 0; x < width; ++x) {
      // Turns a grid pixel into its cell: with 4 columns, x = 20 and y = 17 lie in cell 1 * 4 + 1
      // = 5. Cells behind the last symbol stay transparent.
      const int index = (y / kSize) * columns + x / kSize;
      bool transparent = true;
      QRgb pixel = 0;
      if (index < count) {
        pixel = list.Symbol(index).pixel(x % kSize, y % kSize);
        transparent = qAlpha(pixel) == 0;
      }
      if (transparent) {
        // The leftmost pixel of a byte is its highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
        bits[row * maskStride + x / 8] =
            static_cast<char>(static_cast<quint8>(bits[row * maskStride + x / 8]) | (0x80 >> (x % 8)));
      } else {
        char* bgr = colour.data() + row * colourStride + x * 3;
        bgr[0] = static_cast<char>(qBlue(pixel));
        bgr[1] = static_cast<char>(qGreen(pixel));
        bgr[2] = static_cast<char>(qRed(pixel));
      }
    }
  }
  image = BmpFile(width, height, 24, QByteArray(), colour);
  // The explicit length is needed because the literal contains zero bytes, at which the
  // constructor would otherwise stop. A set mask bit selects the light second entry, which
  // AddWithMask takes as transparent.
  const QByteArray palette("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8);
  mask = BmpFile(width, height, 1, palette, bits);
}

// Bounds-checked little-endian reading; after the first failure every read
// gives 0 and ok stays false.
struct ByteReader {
  // Only a reference, so the byte array must outlive the reader.
  const QByteArray& data;
  qsizetype pos = 0;
  bool ok = true;

  bool Need(qsizetype n) {
    if (ok && n >= 0 && pos + n <= data.size()) return true;
    ok = false;
    return false;
  }
  quint8 U8() { return Need(1) ? static_cast<quint8>(data[pos++]) : 0; }
  quint16 U16() {
    // The low part is read in a statement of its own because C++ does not fix the order in which
    // the operands of | are evaluated, and each read moves pos.
    const quint16 low = U8();
    return static_cast<quint16>(low | (U8() << 8));
  }
  quint32 U32() {
    const quint32 low = U16();
    return low | (static_cast<quint32>(U16()) << 16);
  }
  QByteArray Bytes(qsizetype n) {
    if (!Need(n)) return {};
    const QByteArray bytes = data.mid(pos, n);
    pos += n;
    return bytes;
  }
  void Skip(qsizetype n) {
    if (Need(n)) pos += n;
  }
  QByteArray ShortString() { return Bytes(U8()); }
};

quint32 U32At(const QByteArray& data, qsizetype offset) {
  ByteReader reader{data, offset};
  return reader.U32();
}

bool SkipValue(ByteReader& reader, quint8 type, int depth);

bool SkipProperties(ByteReader& reader, int depth) {
  while (reader.ok) {
    // An empty name ends the list. A failed read gives an empty name as well, so returning ok
    // tells the two cases apart.
    if (reader.ShortString().isEmpty()) return reader.ok;
    if (!SkipValue(reader, reader.U8(), depth)) return false;
  }
  return false;
}

bool SkipValue(ByteReader& reader, quint8 type, int depth) {
  // Nested lists and collections recurse; the limit keeps deep nesting from exhausting the stack.
  if (depth > 16) return false;
  switch (type) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
      break;
    case vaInt8:
      reader.Skip(1);
      break;
    case vaInt16:
      reader.Skip(2);
      break;
    case vaInt32:
    case vaSingle:
      reader.Skip(4);
      break;
    case vaCurrency:
    case vaDate:
    case vaInt64:
    case vaDouble:
      reader.Skip(8);
      break;
    case vaExtended:
      reader.Skip(10);
      break;
    case vaString:
    case vaIdent:
      reader.Skip(reader.U8());
      break;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
      reader.Skip(reader.U32());
      break;
    case vaWString:
      // The length counts characters of two bytes. It is widened before doubling so that a large
      // count does not wrap around in 32 bits.
      reader.Skip(qsizetype(reader.U32()) * 2);
      break;
    case vaSet:
      while (reader.ok && !reader.ShortString().isEmpty()) {
      }
      break;
    case vaList:
      // A list has no count and ends with a vaNull byte. Reads past the end give 0 too, so the
      // loop stops there and the final return reports the failure through ok.
      for (quint8 item = reader.U8(); reader.ok && item != vaNull; item = reader.U8())
        if (!SkipValue(reader, item, depth + 1)) return false;
      break;
    case vaCollection: {
      if (reader.Need(1)) {
        const quint8 next = static_cast<quint8>(reader.data[reader.pos]);
        if (next == vaInt8 || next == vaInt16 || next == vaInt32) SkipValue(reader, reader.U8(), depth);
      }
      for (quint8 item = reader.U8(); reader.ok && item != vaNull; item = reader.U8()) {
        if (item != vaList || !SkipProperties(reader, depth + 1)) return false;
      }
      break;
    }
    default:
      return false;
  }
  return reader.ok;
}

// Length of the BMP file starting at offset; -1 when it is no complete BMP.
qsizetype BmpLength(const QByteArray& data, qsizetype offset) {
  if (data.mid(offset, 2) != "BM") return -1;
  // Offset 10 is the field holding the start of the pixels; the signature, file size and reserved
  // fields before it are not needed.
  ByteReader reader{data, offset + 10};
  const quint32 offBits = reader.U32();
  const quint32 headerSize = reader.U32();
  qint64 width = 0, height = 0;
  quint16 bitCount = 0;
  quint32 compression = 0, sizeImage = 0;
  if (headerSize == 12) {
    width = reader.U16();
    height = reader.U16();
    reader.U16();
    bitCount = reader.U16();
  } else {
    width = static_cast<qint32>(reader.U32());
    // Signed because a top-down BMP stores a negative height; the size calculation takes the
    // absolute value.
    height = static_cast<qint32>(reader.U32());
    reader.U16();
    bitCount = reader.U16();
    compression = reader.U32();
    sizeImage = reader.U32();
  }
  if (!reader.ok || width <= 0 || bitCount == 0) return -1;
  // Uncompressed data is computed from the padded rows, compressed data relies on the stored size.
  // A 64 × 32 image of 24 bits has (1536 + 31) / 32 * 4 = 192 bytes per row, 6144 in all, and with
  // offBits = 54 a length of 6198.
  const qint64 pixels =
      compression == 0 || compression == 3 ? (width * bitCount + 31) / 32 * 4 * std::abs(height) : sizeImage;
  const qint64 length = qint64(offBits) + pixels;
  return length > 0 && offset + length <= data.size() ? length : -1;
}

// Cells of cellWidth × cellHeight read left to right, top to bottom.
bool AddCells(SymbolImageList& list, const QImage& image, const QImage& mask, qint64 count, int cellWidth,
              int cellHeight) {
  if (count <= 0) return true;
  if (image.isNull() || cellWidth <= 0 || cellHeight <= 0) return false;
  // The column count follows from the picture's width and not from kGridColumns, so grids of
  // another width are read correctly too.
  const int columns = std::max(1, image.width() / cellWidth);
  for (qint64 i = 0; i < count && !list.IsFull(); ++i) {
    const int x = static_cast<int>(i % columns) * cellWidth;
    const int y = static_cast<int>(i / columns) * cellHeight;
    // A count larger than the grid holds gives false, but the cells added before stay in the list.
    // A full list, in contrast, ends the loop and still gives true.
    if (y + cellHeight > image.height()) return false;
    const QImage cellMask = mask.isNull() ? QImage() : mask.copy(x, y, cellWidth, cellHeight);
    list.AddWithMask(image.copy(x, y, cellWidth, cellHeight), cellMask);
  }
  return true;
}

// The system image list's own stream: "IL", version, count, capacity, growth,
// cell width and height, background colour, flags, four overlay indexes, then
// the image BMP and, with the mask flag, the mask BMP.
bool ParseImageListStream(const QByteArray& block, SymbolImageList& list) {
  ByteReader reader{block, 4};
  const quint16 count = reader.U16();
  reader.U16();
  reader.U16();
  const quint16 cellWidth = reader.U16();
  const quint16 cellHeight = reader.U16();
  reader.U32();
  const quint16 flags = reader.U16();
  reader.Skip(8);
  if (!reader.ok) return false;
  // The mask BMP follows the image without a size of its own, so the image's length has to be
  // worked out from its header to find where the mask starts.
  const qsizetype imageLength = BmpLength(block, reader.pos);
  if (imageLength < 0) return false;
  const QImage image = QImage::fromData(block.mid(reader.pos, imageLength), "BMP");
  QImage mask;
  if (flags & 1) mask = QImage::fromData(block.mid(reader.pos + imageLength), "BMP");
  return AddCells(list, image, mask, count, cellWidth, cellHeight);
}

// Accepts two layouts: the image list stream marked "IL", and a block of image size, symbol count,
// image BMP and mask BMP, which is the one SymbolFileBytes writes.
bool ParseImageData(const QByteArray& block, SymbolImageList& list) {
  if (block.size() < 8) return false;
  if (block[0] == 'I' && block[1] == 'L' && U32At(block, 0) != U32At(block, 4))
    return ParseImageListStream(block, list);
  const quint32 imageSize = U32At(block, 0);
  const qint32 count = static_cast<qint32>(U32At(block, 4));
  // The count is read as signed so that a negative one is refused. The subtraction cannot wrap
  // because blocks below 8 bytes were turned away above.
  if (count < 0 || imageSize > quint32(block.size() - 8)) return false;
  if (count == 0) return true;
  const QImage image = QImage::fromData(block.mid(8, imageSize), "BMP");
  const QImage mask = QImage::fromData(block.mid(8 + imageSize), "BMP");
  return AddCells(list, image, mask, count, kSize, kSize);
}

}  // namespace

QByteArray SymbolFileBytes(const SymbolImageList& List) {
  // The stream is built first because its size has to stand in the resource header in front of it.
  QByteArray stream("TPF0");
  PutShortString(stream, "TImageList");
  PutShortString(stream, "imgBen");
  PutShortString(stream, "Left");
  PutU8(stream, vaInt8);
  PutU8(stream, 38);
  PutShortString(stream, "Top");
  PutU8(stream, vaInt16);
  PutU16(stream, 260);
  if (List.Count() > 0) {
    QByteArray image, mask;
    EncodeGrid(List, image, mask);
    PutShortString(stream, "Bitmap");
    PutU8(stream, vaBinary);
    // The block size includes the two numbers that follow. Five symbols give 8 + 6198 for the
    // image + 318 for the mask = 6524.
    PutU32(stream, 8 + image.size() + mask.size());
    PutU32(stream, image.size());
    PutU32(stream, List.Count());
    stream += image + mask;
  }
  PutU8(stream, 0);  // end of the properties
  PutU8(stream, 0);  // end of the owned components

  QByteArray out;
  PutU8(out, 0xFF);
  PutU16(out, 10);
  out.append("TIMAGELIST", 10);
  PutU8(out, 0);
  PutU16(out, 0x1030);
  PutU32(out, stream.size());
  return out + stream;
}

bool ParseSymbolFile(const QByteArray& Data, SymbolImageList& List) {
  List.Clear();
  ByteReader reader{Data};
  if (reader.U8() != 0xFF || reader.U16() != 10) return false;
  // The resource name is skipped up to its zero byte without being compared, and the stream size
  // after it is not used either.
  const qsizetype nameEnd = Data.indexOf('\0', reader.pos);
  if (nameEnd < 0) return false;
  reader.pos = nameEnd + 1;
  reader.Skip(6);  // memory flags and stream size
  if (reader.Bytes(4) != "TPF0") return false;
  reader.ShortString();  // class name
  reader.ShortString();  // component name
  while (reader.ok) {
    const QByteArray name = reader.ShortString();
    if (name.isEmpty()) return reader.ok;
    const quint8 type = reader.U8();
    if (name == "Bitmap" && type == vaBinary) {
      // The bytes are taken out as a separate block, so reader already stands behind the property
      // whatever ParseImageData reads.
      const QByteArray block = reader.Bytes(reader.U32());
      if (!reader.ok || !ParseImageData(block, List)) return false;
    } else if (!SkipValue(reader, type, 0)) {
      return false;
    }
  }
  return false;
}

bool WriteSymbolFile(const QString& FileName, const SymbolImageList& List) {
  return WriteFileAtomically(FileName, SymbolFileBytes(List));
}

bool ReadSymbolFile(const QString& FileName, SymbolImageList& List) {
  // Cleared before opening, so a file that cannot be opened leaves an empty list and not the
  // former one.
  List.Clear();
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return ParseSymbolFile(file.readAll(), List);
}
