// User symbols: the image list, the symbol file's bytes and round trip, and
// loading from a symbol archive, the symbol file or the "Symbole" folder.
#include "model/user_symbols.h"

#include "model/options.h"
#include "platform/zip_archive.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"
#include "support/test_images.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>

namespace {

// The alpha byte is 0xFF so the value equals what QImage::pixel returns for an opaque pixel. The
// tests pass it to AddMasked as the colour that becomes transparent.
constexpr QRgb kMagenta = 0xFFFF00FF;

// Reads four bytes, lowest first: hex 36 03 00 00 gives 822. The quint8 casts stop bytes above 127
// from being sign-extended, and the last byte is widened before its shift so that it stays out of
// an int's sign bit. The caller must keep offset + 3 inside the data.
quint32 U32(const QByteArray& data, qsizetype offset) {
  return quint8(data[offset]) | quint8(data[offset + 1]) << 8 | quint8(data[offset + 2]) << 16 |
         quint32(quint8(data[offset + 3])) << 24;
}
quint16 U16(const QByteArray& data, qsizetype offset) {
  return quint16(quint8(data[offset]) | quint8(data[offset + 1]) << 8);
}
// Takes ints so that 0xFF and zero bytes can be listed directly; a plain string literal would end
// at its first zero.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int value : values) out.append(char(value));
  return out;
}

// A symbol with a gradient, transparent along its diagonal.
QImage DiagonalSymbol() {
  // The format needs an alpha channel, because the diagonal is stored as 0, fully transparent
  // black.
  QImage symbol(16, 16, QImage::Format_ARGB32);
  // Red follows x and green follows y, so swapped axes or colour channels show up: pixel (0, 15)
  // has red 0, green 240 and blue 200.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) symbol.setPixel(x, y, x == y ? 0 : qRgb(x * 16, y * 16, 200));
  return symbol;
}

// The symbol file of an empty list with extra bytes in place of the closing
// zeros' position: the Bitmap property or other properties.
QByteArray FileWithProperties(const QByteArray& properties) {
  QByteArray data = SymbolFileBytes(SymbolImageList());
  // The file of an empty list has 58 bytes, so the insertion lands at offset 56, after the Top
  // property and before the two closing zeros.
  data.insert(data.size() - 2, properties);
  // The size field at offset 16 counts what follows the first 20 bytes, so it is taken after the
  // insertion: 38 plus the length of the inserted properties.
  const quint32 size = quint32(data.size() - 20);
  for (int i = 0; i < 4; ++i) data[16 + i] = char((size >> (8 * i)) & 0xFF);
  return data;
}

// Builds a property as the parser meets it: a length byte and the name, value type 10, a four-byte
// length with the lowest byte first, then the block itself.
QByteArray BitmapProperty(const QByteArray& block) {
  QByteArray out = Bytes({6}) + "Bitmap" + Bytes({10});
  for (int i = 0; i < 4; ++i) out.append(char((block.size() >> (8 * i)) & 0xFF));
  return out + block;
}

}  // namespace

TEST(SymbolImageList, AddsSixteenPixelSymbolsWithTransparencyUpToAThousand) {
  SymbolImageList list;
  // Wider and lower than a symbol, so one call covers both cases: columns 16 to 19 are cut off and
  // rows 8 to 15 have to be filled.
  QImage picture = SolidImage(20, 8, kMagenta);
  picture.setPixel(3, 2, qRgb(0, 0, 255));
  ASSERT_EQ(list.AddMasked(picture, kMagenta), 0);
  const QImage symbol = list.Symbol(0);
  EXPECT_EQ(symbol.size(), QSize(16, 16));
  EXPECT_EQ(symbol.pixel(3, 2), qRgb(0, 0, 255));
  EXPECT_EQ(symbol.pixel(0, 0), 0u);
  EXPECT_EQ(symbol.pixel(15, 15), 0u);  // widened with the top-left colour
  EXPECT_TRUE(list.Symbol(1).isNull());

  // Starts at 1 because the picture above holds index 0; Add returns the index of the new symbol.
  for (int i = 1; i < SymbolImageList::kMaxSymbols; ++i) ASSERT_EQ(list.Add(DiagonalSymbol()), i);
  EXPECT_TRUE(list.IsFull());
  // A full list answers -1 and keeps its count.
  EXPECT_EQ(list.AddMasked(picture, kMagenta), -1);
  EXPECT_EQ(list.Count(), 1000);
}

TEST(SymbolFile, AnEmptyListHasExactlyTheHeaderAndTwoProperties) {
  // The explicit length 11 keeps the zero after the name. The first 38 is the number of bytes
  // after the 20-byte header; the second is the value of Left and is equal only by coincidence.
  // Top is 0x0104, or 260.
  const QByteArray expected = Bytes({0xFF, 0x0A, 0x00}) + QByteArray("TIMAGELIST\0", 11) +
                              Bytes({0x30, 0x10, 38, 0, 0, 0}) + "TPF0" + Bytes({10}) + "TImageList" + Bytes({6}) +
                              "imgBen" + Bytes({4}) + "Left" + Bytes({2, 38, 3}) + "Top" + Bytes({3, 0x04, 0x01, 0, 0});
  EXPECT_EQ(SymbolFileBytes(SymbolImageList()), expected);
}

TEST(SymbolFile, OneSymbolIsAGridOfOneCellWithItsMask) {
  SymbolImageList list;
  list.Add(DiagonalSymbol());
  const QByteArray data = SymbolFileBytes(list);

  // 68 bytes up to the block, 956 bytes of block and two closing zeros make 1026; the size field
  // leaves out the first 20 and gives 1006.
  ASSERT_EQ(data.size(), 1026);
  EXPECT_EQ(U32(data, 16), 1006u);
  // The Bitmap property starts at 56, where the closing zeros of an empty list's file stand.
  EXPECT_EQ(data.mid(56, 8), Bytes({6}) + "Bitmap" + Bytes({10}));
  // The 8 covers the two four-byte numbers before the bitmaps. The image takes 54 + 16 rows × 48
  // bytes = 822, the mask 62 + 16 rows × 4 bytes = 126.
  EXPECT_EQ(U32(data, 64), 8u + 822 + 126);
  EXPECT_EQ(U32(data, 68), 822u);  // image bitmap file
  EXPECT_EQ(U32(data, 72), 1u);    // symbol count

  const qsizetype image = 76;
  EXPECT_EQ(data.mid(image, 2), "BM");
  EXPECT_EQ(U32(data, image + 2), 822u);
  EXPECT_EQ(U32(data, image + 10), 54u);
  EXPECT_EQ(U32(data, image + 18), 16u);
  EXPECT_EQ(U32(data, image + 22), 16u);
  EXPECT_EQ(U16(data, image + 28), 24);
  // Bottom row first, blue green red: (0,15) and the transparent (15,15).
  EXPECT_EQ(data.mid(image + 54, 3), Bytes({200, 240, 0}));
  // Pixel 15 of the row starts 15 × 3 = 45 bytes in. Transparent pixels are written as black; only
  // the mask tells them from real black.
  EXPECT_EQ(data.mid(image + 54 + 45, 3), Bytes({0, 0, 0}));

  // The mask follows the image directly, so its place comes from the image's size.
  const qsizetype mask = image + 822;
  EXPECT_EQ(data.mid(mask, 2), "BM");
  EXPECT_EQ(U32(data, mask + 2), 126u);
  EXPECT_EQ(U32(data, mask + 10), 62u);
  EXPECT_EQ(U16(data, mask + 28), 1);
  // The two palette entries: index 0 is black and index 1 is white. A set bit therefore means
  // white, which marks a transparent pixel.
  EXPECT_EQ(data.mid(mask + 54, 8), Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}));
  // The leftmost pixel is the highest bit, so x = 15 sets the lowest bit of the second byte and x
  // = 0 in row 0 gives 0x80. Two zero bytes pad each row to four.
  EXPECT_EQ(data.mid(mask + 62, 4), Bytes({0x00, 0x01, 0, 0}));           // row 15
  EXPECT_EQ(data.mid(mask + 62 + 15 * 4, 4), Bytes({0x80, 0x00, 0, 0}));  // row 0
  EXPECT_EQ(data.right(2), Bytes({0, 0}));
}

TEST(SymbolFile, CellsRunLeftToRightInRowsOfFour) {
  // None of these is magenta, so AddMasked leaves every pixel opaque and the grid shows the plain
  // colours.
  const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(9, 9, 9), qRgb(90, 80, 70)};
  struct Case {
    int count;
    QSize gridSize;
  };
  // The grid is only as wide as its cells need, up to four, and then grows downwards: 2 symbols
  // take 32 × 16, while the fifth opens a second row and is sampled at (5, 21).
  for (const Case& c : {Case{2, QSize(32, 16)}, Case{4, QSize(64, 16)}, Case{5, QSize(64, 32)}}) {
    SymbolImageList list;
    for (int i = 0; i < c.count; ++i) list.AddMasked(SolidImage(16, 16, colours[i]), kMagenta);
    const QByteArray data = SymbolFileBytes(list);
    // Qt's own BMP reader decodes the grid, so the check does not lean on the parser of the symbol
    // file.
    const QImage grid = QImage::fromData(data.mid(76, U32(data, 68)), "BMP");
    ASSERT_EQ(grid.size(), c.gridSize) << c.count;
    for (int i = 0; i < c.count; ++i)
      EXPECT_EQ(grid.pixel(i % 4 * 16 + 5, i / 4 * 16 + 5), colours[i]) << c.count << " " << i;
  }
}

TEST(SymbolFile, RoundTripKeepsEverySymbolAndItsTransparency) {
  SymbolImageList list;
  list.Add(DiagonalSymbol());
  for (int i = 0; i < 36; ++i) {
    QImage picture = SolidImage(16, 16, qRgb(i * 7, 255 - i * 5, i % 3 * 100));
    // The transparent pixel moves from symbol to symbol, so a mask given to the wrong cell breaks
    // the comparison.
    picture.setPixel(i % 16, i / 3, kMagenta);
    list.AddMasked(picture, kMagenta);
  }
  SymbolImageList reread;
  reread.Add(DiagonalSymbol());  // replaced by the reading
  ASSERT_TRUE(ParseSymbolFile(SymbolFileBytes(list), reread));
  // 37 symbols fill nine rows and one cell of a tenth. The three spare cells must not come back as
  // symbols, so the reader has to go by the stored count.
  EXPECT_EQ(reread.Count(), 37);
  EXPECT_TRUE(reread == list);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Trailvex.sym"));
  ASSERT_TRUE(WriteSymbolFile(path, list));
  SymbolImageList fromFile;
  ASSERT_TRUE(ReadSymbolFile(path, fromFile));
  EXPECT_TRUE(fromFile == list);

  // Without a Bitmap property the file is still valid and gives an empty list.
  SymbolImageList empty;
  ASSERT_TRUE(ParseSymbolFile(SymbolFileBytes(SymbolImageList()), empty));
  EXPECT_EQ(empty.Count(), 0);
}

TEST(SymbolFile, ReadsAtMostAThousandSymbols) {
  SymbolImageList full;
  for (int i = 0; i < SymbolImageList::kMaxSymbols; ++i) full.Add(DiagonalSymbol());
  QByteArray data = SymbolFileBytes(full);
  // 1000 is 0x3E8 with its low byte at offset 72, so changing E8 to E9 is enough. The surplus is
  // dropped and the reading still succeeds.
  data[72] = char(0xE9);  // count 1001 (0x3E9)
  SymbolImageList reread;
  EXPECT_TRUE(ParseSymbolFile(data, reread));
  EXPECT_EQ(reread.Count(), 1000);
}

TEST(SymbolFile, OtherPropertiesAreSkipped) {
  SymbolImageList list;
  list.Add(DiagonalSymbol());
  const QByteArray written = SymbolFileBytes(list);
  // Takes the bare block: its length is at 64 and its first byte at 68.
  const QByteArray block = written.mid(68, U32(written, 64));
  // Each value type has its own length, and the parser must step over exactly that much to find
  // Bitmap behind them. Type 9 has no value bytes, type 7 a length and text, type 4 four bytes.
  // The list under Tags holds 2, 5 and 3, 1, 0 and ends with a zero.
  const QByteArray others = Bytes({6}) + "Height" + Bytes({2, 16}) + Bytes({6}) + "Masked" + Bytes({9}) + Bytes({7}) +
                            "BkColor" + Bytes({7, 6}) + "clNone" + Bytes({5}) + "Width" + Bytes({4, 16, 0, 0, 0}) +
                            Bytes({4}) + "Tags" + Bytes({1, 2, 5, 3, 1, 0, 0});
  SymbolImageList reread;
  ASSERT_TRUE(ParseSymbolFile(FileWithProperties(others + BitmapProperty(block)), reread));
  EXPECT_TRUE(reread == list);
}

// The cut at 500 falls inside the image, which runs from 76 to 897. Value type 99 has no known
// length, so it cannot be skipped. The last case lacks just the two closing zeros, which are
// therefore required.
TEST(SymbolFile, DataThatIsNoSymbolFileIsRefused) {
  SymbolImageList list;
  list.Add(DiagonalSymbol());
  const QByteArray good = SymbolFileBytes(list);
  struct Case {
    const char* name;
    QByteArray data;
  };
  QByteArray wrongType = good;
  wrongType[1] = 11;
  QByteArray noSignature = good;
  noSignature[20] = 'X';
  const Case cases[] = {
      {"empty", QByteArray()},
      {"wrong type", wrongType},
      {"no TPF0", noSignature},
      {"cut in the bitmap", good.left(500)},
      {"unknown value type", FileWithProperties(Bytes({3}) + "Odd" + Bytes({99, 1}))},
      {"cut before the end", good.left(good.size() - 2)},
  };
  for (const Case& c : cases) {
    SymbolImageList reread;
    EXPECT_FALSE(ParseSymbolFile(c.data, reread)) << c.name;
  }
}

// The block may also hold a stream that starts with "IL", with the image and mask bitmaps one
// after the other and no sizes before them. The strip has room for four cells, but only two
// symbols come out.
TEST(SymbolFile, ReadsTheImageListsOwnStream) {
  QImage image(64, 16, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 0));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      image.setPixel(x, y, qRgb(200, 0, 0));
      image.setPixel(16 + x, y, qRgb(0, 200, 0));
    }
  QImage mask(64, 16, QImage::Format_Mono);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  // Everything starts as 1, transparent. The loop then clears the first two cells except row 7 and
  // column 4 of the first cell, leaving the two unused cells masked.
  mask.fill(1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) mask.setPixel(x, y, x == 4 || y == 7 ? 1 : 0);
  QByteArray block = QByteArray("IL") +
                     Bytes({0x01, 0x01, 2, 0, 6, 0, 4, 0, 16, 0, 16, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0}) +
                     QByteArray(8, char(0xFF));
  block += EncodedImage(image, "BMP") + EncodedImage(mask, "BMP");

  SymbolImageList list;
  ASSERT_TRUE(ParseSymbolFile(FileWithProperties(BitmapProperty(block)), list));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Symbol(0).pixel(0, 0), qRgb(200, 0, 0));
  EXPECT_EQ(list.Symbol(0).pixel(4, 0), 0u);
  EXPECT_EQ(list.Symbol(1).pixel(9, 9), qRgb(0, 200, 0));
  EXPECT_EQ(list.Symbol(1).pixel(9, 7), 0u);
}

// Options and imgBen are globals that outlive a test, so each test starts and ends with an empty
// imgBen and works in its own temporary folder.
class UserSymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The guard has to exist before BaseFolder is changed below, and TearDown releases it. The
    // optional ties its life to these two calls instead of to the fixture's construction.
    settings_.emplace();
    // The closing slash is needed: the tests append file and folder names directly.
    base_ = dir_.path() + QStringLiteral("/data/");
    QDir().mkpath(base_);
    Options.BaseFolder = base_;
    imgBen.Clear();
  }
  void TearDown() override {
    imgBen.Clear();
    settings_.reset();
  }

  // Writes beside the base folder, not in it, so sources never mix with the files a load looks for
  // there. EXPECT is used because ASSERT cannot leave a function that returns a value.
  QString Source(const QString& name, const QByteArray& data) {
    const QString path = dir_.path() + QStringLiteral("/src/") + name;
    EXPECT_TRUE(WriteFile(path, data));
    return path;
  }
  QString Archive(const QStringList& entries, const QList<QByteArray>& contents) {
    QStringList files;
    // The files on disk get neutral names and the entry names are given separately, so an archive
    // can hold names such as "../evil.bmp". Each entry needs a content at the same index.
    for (int i = 0; i < entries.size(); ++i) files << Source(QStringLiteral("f%1.bin").arg(i), contents[i]);
    const QString archive = dir_.path() + QStringLiteral("/symbols.zip");
    EXPECT_TRUE(CreateZip(archive, files, entries));
    return archive;
  }

  QTemporaryDir dir_;
  QString base_;
  std::optional<OptionsGuard> settings_;
  FakeMainWindow window_;
};

TEST_F(UserSymbolsTest, ArchiveStopsAtTheFirstMissingNumber) {
  imgBen.Add(DiagonalSymbol());
  const QByteArray bmp = EncodedImage(SolidImage(16, 16, qRgb(1, 2, 3)), "BMP");
  const QString archive = Archive({QStringLiteral("Img1.bmp"), QStringLiteral("Img3.bmp")}, {bmp, bmp});
  EXPECT_TRUE(LoadSymbolImages(1, archive));
  // One symbol shows two things: the one added beforehand was replaced, and Img3 was not reached
  // across the gap at Img2.
  EXPECT_EQ(imgBen.Count(), 1);
  EXPECT_EQ(window_.cursors, (QList<CursorShape>{CursorShape::Hourglass, CursorShape::Default}));
  EXPECT_FALSE(QFileInfo::exists(base_ + QStringLiteral("temp")));
}

TEST_F(UserSymbolsTest, ArchiveSymbolsAreCutWithTheTopLeftColourTransparent) {
  QImage big = SolidImage(20, 20, kMagenta);
  big.setPixel(15, 15, qRgb(0, 0, 200));
  // Lies outside the 16 × 16 that are kept; the pixel at (15, 15) is the last one inside.
  big.setPixel(17, 17, qRgb(0, 200, 0));
  const QString archive = Archive(
      {QStringLiteral("Img1.bmp"), QStringLiteral("Img2.bmp"), QStringLiteral("Img3.bmp")},
      {EncodedImage(big, "BMP"), QByteArray("not a picture"), EncodedImage(SolidImage(8, 8, qRgb(5, 5, 5)), "BMP")});
  EXPECT_TRUE(LoadSymbolImages(1, archive));
  ASSERT_EQ(imgBen.Count(), 2);  // the unreadable Img2 is skipped, Img3 follows
  EXPECT_EQ(imgBen.Symbol(0).pixel(0, 0), 0u);
  EXPECT_EQ(imgBen.Symbol(0).pixel(15, 15), qRgb(0, 0, 200));
  EXPECT_EQ(imgBen.Symbol(1).pixel(12, 12), 0u);  // widened margin is transparent
}

TEST_F(UserSymbolsTest, ArchiveUsesTheExistingTempFolderAndOnlyItsOwnEntries) {
  const QString temp = base_ + QStringLiteral("Temp");
  const QByteArray bmp = EncodedImage(SolidImage(16, 16, qRgb(1, 2, 3)), "BMP");
  // The archive has no Img2, so a count of 2 would mean that this leftover was loaded. The
  // folder's capital letter shows that an existing folder is found whatever its case, and it is
  // removed afterwards.
  ASSERT_TRUE(WriteFile(temp + QStringLiteral("/Img2.bmp"), bmp));  // left from earlier
  const QString archive = Archive({QStringLiteral("Img1.bmp"), QStringLiteral("../evil.bmp")}, {bmp, bmp});
  EXPECT_TRUE(LoadSymbolImages(1, archive));
  EXPECT_EQ(imgBen.Count(), 1);
  EXPECT_FALSE(QFileInfo::exists(base_ + QStringLiteral("evil.bmp")));
  EXPECT_FALSE(QFileInfo::exists(temp));
  EXPECT_FALSE(QFileInfo::exists(base_ + QStringLiteral("temp")));
}

TEST_F(UserSymbolsTest, ArchiveUnpacksOnlyItsSymbolsAndLeavesNoFolderBehind) {
  const QByteArray bmp = EncodedImage(SolidImage(16, 16, qRgb(1, 2, 3)), "BMP");
  // Number 2 appears twice, once deep in folders and once with an upper-case extension. It still
  // gives a single symbol.
  const QString archive = Archive({QStringLiteral("Img1.bmp"), QStringLiteral("a/b/c/d/Img2.bmp"),
                                   QStringLiteral("deep/er/notes.txt"), QStringLiteral("Img2.BMP")},
                                  {bmp, bmp, QByteArray(1000, 'x'), bmp});
  EXPECT_TRUE(LoadSymbolImages(1, archive));
  EXPECT_EQ(imgBen.Count(), 2);
  EXPECT_FALSE(QFileInfo::exists(base_ + QStringLiteral("temp")));
}

TEST_F(UserSymbolsTest, ArchiveWithoutTheFirstSymbolGivesFalse) {
  const QByteArray bmp = EncodedImage(SolidImage(16, 16, qRgb(1, 2, 3)), "BMP");
  EXPECT_FALSE(LoadSymbolImages(1, Archive({QStringLiteral("Img2.bmp")}, {bmp})));
  EXPECT_EQ(imgBen.Count(), 0);
  EXPECT_FALSE(LoadSymbolImages(1, dir_.path() + QStringLiteral("/missing.zip")));
}

TEST_F(UserSymbolsTest, AnArchiveThatDoesNotUnpackSaysSo) {
  FakeDialogService dialogs;
  const QByteArray bmp = EncodedImage(SolidImage(16, 16, qRgb(1, 2, 3)), "BMP");
  QByteArray damaged = ReadAll(Archive({QStringLiteral("Img1.bmp")}, {bmp}));
  // A zip member's data follows a 30-byte header and its name, here 8 characters, so it starts at
  // 38 when there is no extra field. The XOR with a nonzero value is certain to change the byte.
  damaged[40] = static_cast<char>(damaged[40] ^ 0x5A);  // inside the member's data: its checksum fails
  const QString archive = dir_.path() + QStringLiteral("/damaged.zip");
  ASSERT_TRUE(WriteFile(archive, damaged));
  const QString notAnArchive = Source(QStringLiteral("plain.zip"), QByteArray("no archive at all"));
  for (const QString& path : {archive, notAnArchive}) {
    SCOPED_TRACE(path.toStdString());
    // Cleared for each path so that exactly one message per failed load can be demanded.
    dialogs.messages.clear();
    EXPECT_FALSE(LoadSymbolImages(1, path));
    EXPECT_EQ(imgBen.Count(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(path)))
        << dialogs.messages[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(base_ + QStringLiteral("temp")));
  }
}

TEST_F(UserSymbolsTest, SymbolFileOfTheBaseFolderComesFirst) {
  SymbolImageList list;
  list.Add(DiagonalSymbol());
  list.AddMasked(SolidImage(16, 16, qRgb(7, 7, 7)), kMagenta);
  // Two symbols here against one picture in the folder, so the comparison shows which source was
  // used. The false returned below does not mean that nothing was loaded.
  ASSERT_TRUE(WriteSymbolFile(base_ + QStringLiteral("trailvex.SYM"), list));
  ASSERT_TRUE(
      WriteFile(base_ + QStringLiteral("Symbole/x.png"), EncodedImage(SolidImage(16, 16, qRgb(1, 1, 1)), "PNG")));
  EXPECT_FALSE(LoadSymbolImages(0, QString()));
  EXPECT_TRUE(imgBen == list);
}

TEST_F(UserSymbolsTest, SymbolFolderGivesUpToTwoHundredPictures) {
  const QString folder = base_ + QStringLiteral("symbole/");
  QImage dot = SolidImage(16, 16, kMagenta);
  dot.setPixel(8, 8, qRgb(0, 0, 255));
  ASSERT_TRUE(WriteFile(folder + QStringLiteral("000.png"), EncodedImage(dot, "PNG")));
  ASSERT_TRUE(WriteFile(folder + QStringLiteral("001.txt"), QByteArray("no picture")));
  // Together with 000.png this makes 205 pictures, five more than are taken. The text file uses up
  // no place, so index 199 is 200.bmp.
  for (int i = 2; i <= 205; ++i)
    ASSERT_TRUE(WriteFile(folder + QStringLiteral("%1.bmp").arg(i, 3, 10, QLatin1Char('0')),
                          EncodedImage(SolidImage(4, 4, qRgb(i, 0, 0)), "BMP")));
  EXPECT_FALSE(LoadSymbolImages(0, QString()));
  ASSERT_EQ(imgBen.Count(), 200);
  EXPECT_EQ(imgBen.Symbol(0).pixel(0, 0), 0u);
  EXPECT_EQ(imgBen.Symbol(0).pixel(8, 8), qRgb(0, 0, 255));
  EXPECT_TRUE(imgBen.Symbol(199).pixel(0, 0) == 0u);
}

TEST_F(UserSymbolsTest, IndexIsValidBelowTheNumberOfSymbols) {
  EXPECT_FALSE(IsSymbolIndexValid(0));
  for (int i = 0; i < 3; ++i) imgBen.Add(DiagonalSymbol());
  struct Case {
    int index;
    bool valid;
  };
  // Three symbols are loaded, so 2 is the last valid index and 3 the first invalid one.
  for (const Case& c : {Case{-1, false}, Case{0, true}, Case{2, true}, Case{3, false}}) {
    EXPECT_EQ(IsSymbolIndexValid(c.index), c.valid) << c.index;
  }
  while (!imgBen.IsFull()) imgBen.Add(DiagonalSymbol());
  EXPECT_TRUE(IsSymbolIndexValid(999));
  EXPECT_FALSE(IsSymbolIndexValid(1000));
}

TEST_F(UserSymbolsTest, SymbolBitmapsAreShrunkOrWidenedToSixteenPixels) {
  QImage small = SolidImage(8, 8, qRgb(10, 20, 30));
  small.setPixel(7, 7, qRgb(250, 0, 0));
  QImage large = SolidImage(40, 40, qRgb(0, 0, 250));
  // Wide but only 16 high, so it is cut and not shrunk: the green pixel must stay at (15, 15),
  // where shrinking would have moved it.
  QImage wide = SolidImage(40, 16, qRgb(0, 0, 250));
  wide.setPixel(15, 15, qRgb(0, 250, 0));
  const QString smallPath = Source(QStringLiteral("small.BMP"), EncodedImage(small, "BMP"));
  const QString largePath = Source(QStringLiteral("large.png"), EncodedImage(large, "PNG"));
  const QString widePath = Source(QStringLiteral("wide.png"), EncodedImage(wide, "PNG"));
  // The content is a readable PNG, so the refusal comes from the extension. In the next file the
  // extension is accepted but does not match the content, and that is refused too.
  const QString gifPath = Source(QStringLiteral("x.gif"), EncodedImage(small, "PNG"));
  const QString pngAsJpg = Source(QStringLiteral("y.jpg"), EncodedImage(small, "PNG"));

  QImage bitmap;
  ASSERT_TRUE(LoadSymbolBitmap(bitmap, smallPath, 16, 16));
  EXPECT_EQ(bitmap.size(), QSize(16, 16));
  EXPECT_EQ(bitmap.pixel(7, 7), qRgb(250, 0, 0));
  EXPECT_EQ(bitmap.pixel(12, 3), qRgb(10, 20, 30));  // margin: the top-left colour
  EXPECT_EQ(bitmap.pixel(15, 15), qRgb(10, 20, 30));

  ASSERT_TRUE(LoadSymbolBitmap(bitmap, largePath, 16, 16));
  EXPECT_EQ(bitmap.size(), QSize(16, 16));  // shrunk to 16 × 16 and resampled
  EXPECT_EQ(qBlue(bitmap.pixel(8, 8)), 250);

  ASSERT_TRUE(LoadSymbolBitmap(bitmap, widePath, 16, 16));
  EXPECT_EQ(bitmap.pixel(15, 15), qRgb(0, 250, 0));  // not higher than 17: cut

  EXPECT_FALSE(LoadSymbolBitmap(bitmap, gifPath, 16, 16));
  // The bitmap still held the wide picture, so a failed load clears its target.
  EXPECT_TRUE(bitmap.isNull());
  EXPECT_FALSE(LoadSymbolBitmap(bitmap, pngAsJpg, 16, 16));
  EXPECT_FALSE(LoadSymbolBitmap(bitmap, dir_.path() + QStringLiteral("/none.png"), 16, 16));
}
