// Picture helpers: fitting sizes, robust JPEG saving, the resolution bytes of
// BMP and JPEG files, picture sizes and the scan of a photo folder by date.
#include "model/pictures.h"

#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/test_files.h"
#include "support/test_images.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets the modification time through an open handle, which setFileTime needs. ReadWrite keeps the
// existing contents, where WriteOnly alone would cut the file to nothing. A failed ASSERT returns
// from this helper only, and the caller runs on with the failure recorded.
void SetModified(const QString& path, const QDateTime& time) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Step adds one entry to each of the four lists, so the same index in them belongs to the same
// call and their length is the number of steps.
class RecordingProgress : public ScanProgressWindow {
 public:
  void Show() override { ++shown; }
  void Step(int percent, const QString& percentText, const QString& state, const QString& counter) override {
    percents << percent;
    percentTexts << percentText;
    states << state;
    counters << counter;
  }
  int shown = 0;
  QList<int> percents;
  QStringList percentTexts, states, counters;
};

}  // namespace

// Both sides are divided by about 1.0954 and cut to whole numbers after each division, so the loss
// adds up: 100 runs 91, 83, 75, 68 and on to 17 and 15, while 100 / 1.2^9 in one go would give 19.
TEST(ShrinkToFit, DividesBySquareRootOfOnePointTwoUntilItFits) {
  struct Case {
    int width, height, maxWidth, maxHeight, expectedWidth, expectedHeight;
  };
  // 640 x 480 takes eight divisions, until the width drops from 335 to 305. For 32 x 20 the height
  // fits after two, but it shrinks along with the width for all six and ends at 9. With a maximum
  // of -1 even zero is too large, so reaching zero has to end the loop.
  const Case cases[] = {
      {100, 100, 16, 16, 15, 15},                                                         // 18 divisions
      {640, 480, 320, 240, 305, 229}, {40, 40, 16, 16, 16, 16}, {32, 20, 16, 16, 16, 9},  // the wider side decides
      {10, 10, 100, 100, 9, 9},                                                           // at least one division
      {100, 100, 1000, 1000, 91, 91}, {50, 20, -1, -1, 0, 0},  // unreachable maxima end at zero
      {0, 0, -5, 10, 0, 0},
  };
  for (const Case& c : cases) {
    int width = c.width;
    int height = c.height;
    // Width and height are input and output at once, hence the copies: the messages below still
    // need the starting values of the case.
    ShrinkToFit(width, height, c.maxWidth, c.maxHeight);
    EXPECT_EQ(width, c.expectedWidth) << c.width << "x" << c.height << " into " << c.maxWidth;
    EXPECT_EQ(height, c.expectedHeight) << c.width << "x" << c.height << " into " << c.maxWidth;
  }
}

// The starting quality counts as the first attempt, so 90 down to 70 inclusive makes 21 calls
// before the helper gives up and returns false.
TEST(SaveJpegFallback, LowersTheQualityByOneForTwentyOneAttempts) {
  QList<int> tried;
  EXPECT_FALSE(SaveWithFallingQuality(90, [&](int quality) {
    tried << quality;
    return false;
  }));
  QList<int> expected;
  for (int quality = 90; quality >= 70; --quality) expected << quality;
  EXPECT_EQ(tried, expected);

  tried.clear();
  // The first success ends the loop at once: 87 is the last quality tried, and 86 must not follow.
  EXPECT_TRUE(SaveWithFallingQuality(90, [&](int quality) {
    tried << quality;
    return quality == 87;
  }));
  EXPECT_EQ(tried, (QList<int>{90, 89, 88, 87}));
}

TEST(SaveJpegFallback, WritesAtTheQualityOfTheSettingsAndReportsFailure) {
  // Options is shared by the tests of this program, so a copy is kept here and written back at the
  // end.
  const TOptions saved = Options;
  QTemporaryDir dir;
  QImage picture(64, 48, QImage::Format_RGB32);
  // A picture with changing colours gives the two qualities something to differ in; a plain area
  // would pack to nearly the same size at both. The factors keep red at 252 and green at 235 at
  // most.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));

  Options.JpegQuality = 95;
  const QString fine = dir.filePath(QStringLiteral("fine.jpg"));
  ASSERT_TRUE(SaveJpegFallback(picture, fine));
  Options.JpegQuality = 20;
  const QString coarse = dir.filePath(QStringLiteral("coarse.jpg"));
  ASSERT_TRUE(SaveJpegFallback(picture, coarse));
  EXPECT_EQ(ReadAll(fine).left(2), QByteArray("\xFF\xD8"));
  EXPECT_EQ(QImage(fine).size(), QSize(64, 48));
  EXPECT_GT(QFileInfo(fine).size(), QFileInfo(coarse).size());

  // The parent folders do not exist, so no quality can succeed. The call has to end with false and
  // leave no file.
  const QString unwritable = dir.filePath(QStringLiteral("missing/folder/x.jpg"));
  EXPECT_FALSE(SaveJpegFallback(picture, unwritable));
  EXPECT_FALSE(QFileInfo::exists(unwritable));
  Options = saved;
}

// The fields are little-endian and start at bytes 38 and 42. The value is dpi / 0.0254, rounded:
// 300 gives 11811, which is 0x2E23, so the bytes 23 2E go to both places.
TEST(SetBmpResolution, WritesPixelsPerMetreIntoTheLowWordsOfBothFields) {
  struct Case {
    int dpi;
    quint16 perMetre;
  };
  // At 2000 dpi the value 78740 needs more than 16 bits. Only 78740 - 65536 = 13204 is written,
  // and nothing is carried into the upper word.
  const Case cases[] = {{72, 2835}, {96, 3780}, {300, 11811}, {2000, 78740 & 0xFFFF}};
  QTemporaryDir dir;
  for (const Case& c : cases) {
    const QString path = dir.filePath(QStringLiteral("r%1.bmp").arg(c.dpi));
    QByteArray original = EncodedImage(SolidImage(5, 3, qRgb(1, 2, 3)), "BMP");
    // The file header of 14 bytes and the info header of 40 make 54; the byte indexes up to 45
    // below rely on them.
    ASSERT_GE(original.size(), 54);
    // Upper halves of the fields that must survive.
    original[40] = '\x07';
    original[41] = '\x01';
    original[44] = '\x09';
    original[45] = '\x02';
    ASSERT_TRUE(WriteFile(path, original));

    ASSERT_TRUE(SetBmpResolution(path, c.dpi));
    // Comparing the whole file shows that no byte besides these four has changed.
    QByteArray expected = original;
    expected[38] = char(c.perMetre & 0xFF);
    expected[39] = char(c.perMetre >> 8);
    expected[42] = char(c.perMetre & 0xFF);
    expected[43] = char(c.perMetre >> 8);
    EXPECT_EQ(ReadAll(path), expected) << c.dpi;
  }
}

TEST(SetBmpResolution, AFileTooShortIsLeftAloneWithTheMessage) {
  FakeDialogService dialogs;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("short.bmp"));
  // The file ends exactly where the second field would begin: bytes 38 to 41 are there, 42 to 45
  // are not. The first field must not be written on its own.
  const QByteArray bytes("BM0123456789012345678901234567890123456789");  // 42 bytes
  ASSERT_TRUE(WriteFile(path, bytes));
  EXPECT_FALSE(SetBmpResolution(path, 300));
  EXPECT_EQ(ReadAll(path), bytes);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Error writing to Stream. Data not written."));

  EXPECT_FALSE(SetBmpResolution(dir.filePath(QStringLiteral("missing.bmp")), 300));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing.bmp"))));
}

// Behind the five bytes of the marker come two version bytes, then the unit at +7, the horizontal
// density at +8 and the vertical one at +10.
TEST(SetJpegDensity, WritesUnitAndBigEndianDensitiesBehindJfif) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("d.jpg"));
  const QByteArray original = EncodedImage(SolidImage(8, 8, qRgb(200, 10, 10)), "JPEG");
  ASSERT_TRUE(WriteFile(path, original));
  // The length is given because the marker includes its zero byte, at which a plain literal would
  // end.
  const qsizetype p = original.indexOf(QByteArray("JFIF\0", 5));
  ASSERT_GE(p, 0);
  ASSERT_LT(p, 45);

  ASSERT_TRUE(SetJpegDensity(path, 300, 150));
  QByteArray expected = original;
  // Unit 1 means dots per inch; 300 is 0x012C and 150 is 0x0096, high byte first.
  expected.replace(p + 7, 5, QByteArray("\x01\x01\x2C\x00\x96", 5));
  EXPECT_EQ(ReadAll(path), expected);
  const QImage reread(path);
  // Qt converts to dots per metre, and 150 / 0.0254 = 5905.5 falls between two whole numbers,
  // hence the tolerance.
  EXPECT_NEAR(reread.dotsPerMeterX(), 11811, 2);
  EXPECT_NEAR(reread.dotsPerMeterY(), 5906, 2);
}

TEST(SetJpegDensity, WithoutJfifInTheFirstFiftyBytesNothingChanges) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // Sixty bytes of filler put a complete marker just out of reach of the search.
  QByteArray late(60, 'x');
  late += QByteArray("JFIF\0\x01\x01\x00\x00\x01\x00\x01", 12);
  const Case cases[] = {
      {"png", EncodedImage(SolidImage(4, 4, qRgb(0, 0, 0)), "PNG")},
      {"late", late},
      {"no zero", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIFx\x01\x01\x00\x00\x48\x00\x48\x00\x00", 20)},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    ASSERT_TRUE(WriteFile(path, c.bytes));
    EXPECT_FALSE(SetJpegDensity(path, 300, 300)) << c.name;
    EXPECT_EQ(ReadAll(path), c.bytes) << c.name;
  }
  EXPECT_FALSE(SetJpegDensity(dir.filePath(QStringLiteral("missing.jpg")), 300, 300));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing.jpg"))));
}

// Blanks around the name are dropped and the case of the extension does not matter. An extension
// other than those of PNG and JPEG leads to reading as a bitmap, so c.dat works, while the PNG
// data in d.gif fails and yields 300 x 300.
TEST(GetPictureSize, ReadsByExtensionAndFallsBackTo300) {
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("a.PNG"));
  const QString jpg = dir.filePath(QStringLiteral("b.jpg"));
  const QString bmp = dir.filePath(QStringLiteral("c.dat"));
  const QString pngAsBitmap = dir.filePath(QStringLiteral("d.gif"));
  ASSERT_TRUE(WriteFile(png, EncodedImage(SolidImage(40, 30, 0), "PNG")));
  ASSERT_TRUE(WriteFile(jpg, EncodedImage(SolidImage(20, 10, 0), "JPEG")));
  ASSERT_TRUE(WriteFile(bmp, EncodedImage(SolidImage(7, 9, 0), "BMP")));
  ASSERT_TRUE(WriteFile(pngAsBitmap, EncodedImage(SolidImage(7, 9, 0), "PNG")));
  struct Case {
    QString name;
    int width, height;
  };
  const Case cases[] = {
      {QStringLiteral("  ") + png + QStringLiteral(" "), 40, 30}, {jpg, 20, 10}, {bmp, 7, 9}, {pngAsBitmap, 300, 300},
      {dir.filePath(QStringLiteral("missing.png")), 300, 300},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that both values are set on failure too.
    int width = -1, height = -1;
    GetPictureSize(c.name, width, height);
    EXPECT_EQ(width, c.width) << c.name.toStdString();
    EXPECT_EQ(height, c.height) << c.name.toStdString();
  }
}

// Gives each test a folder with three pictures, a text file and a picture in a subfolder, all with
// fixed file times, so that the expected lines can be written out in full.
class ScanPictureDatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path() + QStringLiteral("/Fotos");
    Add(QStringLiteral("b.jpg"), "JPEG", QDateTime(QDate(2021, 6, 5), QTime(14, 3, 7)));
    Add(QStringLiteral("A.BMP"), "BMP", QDateTime(QDate(2020, 1, 2), QTime(8, 9, 10)));
    Add(QStringLiteral("c.Png"), "PNG", QDateTime(QDate(2019, 12, 31), QTime(0, 0, 0)));
    Add(QStringLiteral("notes.txt"), nullptr, QDateTime(QDate(2018, 3, 3), QTime(3, 3, 3)));
    Add(QStringLiteral("Sub/d.jpg"), "JPEG", QDateTime(QDate(2022, 2, 2), QTime(22, 2, 2)));
  }
  // The reader set by a test refers to that test's local variables, so it is taken out before
  // another scan could call it.
  void TearDown() override { SetExifTagReader({}); }

  void Add(const QString& name, const char* format, const QDateTime& time) {
    const QString path = root_ + QLatin1Char('/') + name;
    ASSERT_TRUE(WriteFile(path, format ? EncodedImage(SolidImage(4, 4, 0), format) : QByteArray("text")));
    // The time is set last, since writing the file would change it again.
    SetModified(path, time);
  }
  QString Path(const QString& name) const { return root_ + QLatin1Char('/') + name; }

  QTemporaryDir dir_;
  QString root_;
};

// The order follows the names and not the dates: c.Png is the oldest and comes last. Its time is
// midnight, and then the line carries the date alone.
TEST_F(ScanPictureDatesTest, DatesPicturesByFileTimeInNameOrder) {
  QStringList lines{QStringLiteral("kept")};
  ScanPictureDates(root_, lines, false, nullptr);
  EXPECT_EQ(lines,
            (QStringList{QStringLiteral("kept"), QStringLiteral("02.01.2020 08:09:10;") + Path(QStringLiteral("A.BMP")),
                         QStringLiteral("05.06.2021 14:03:07;") + Path(QStringLiteral("b.jpg")),
                         QStringLiteral("31.12.2019;") + Path(QStringLiteral("c.Png"))}));

  QStringList all;
  // With subfolders included, the slash at the end of the root must not show up doubled in the
  // paths.
  ScanPictureDates(root_ + QLatin1Char('/'), all, true, nullptr);
  ASSERT_EQ(all.size(), 4);
  EXPECT_EQ(all[3], QStringLiteral("02.02.2022 22:02:02;") + Path(QStringLiteral("Sub/d.jpg")));
}

TEST_F(ScanPictureDatesTest, UsesTheExifDateOfJpegsWhenItConverts) {
  QStringList asked;
  // An unrelated tag comes first, so the date has to be found by its name and not by its position.
  SetExifTagReader([&](const QString& file, QStringList& tags) {
    asked << QFileInfo(file).fileName();
    tags << QStringLiteral("Make=Camera");
    if (file.endsWith(QLatin1String("b.jpg")))
      tags << QStringLiteral("DateTime=2004:05:16 10:23:55");
    else
      tags << QStringLiteral("DateTime=0000:00:00 00:00:00");
    return true;
  });
  QStringList lines;
  ScanPictureDates(root_, lines, true, nullptr);
  // The BMP and the PNG are dated without asking the reader.
  EXPECT_EQ(asked, (QStringList{QStringLiteral("b.jpg"), QStringLiteral("d.jpg")}));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[1], QStringLiteral("16.05.2004 10:23:55;") + Path(QStringLiteral("b.jpg")));
  // An impossible date falls back to the file time.
  EXPECT_EQ(lines[3], QStringLiteral("02.02.2022 22:02:02;") + Path(QStringLiteral("Sub/d.jpg")));
}

TEST_F(ScanPictureDatesTest, ProgressCountsEveryFileAndReachesHalfWay) {
  RecordingProgress progress;
  QStringList lines;
  ScanPictureDates(root_, lines, false, &progress);
  // With four files the divisor is 6, and whole-number division gives 100 / 6 = 16, 200 / 6 = 33
  // and 300 / 6 = 50.
  EXPECT_EQ(progress.shown, 1);
  // Four files (the text file too): i × 100 / (2n − 2).
  EXPECT_EQ(progress.percents, (QList<int>{0, 16, 33, 50}));
  EXPECT_EQ(progress.percentTexts[2], QStringLiteral("33 %"));
  EXPECT_EQ(progress.counters,
            (QStringList{QStringLiteral("1/4"), QStringLiteral("2/4"), QStringLiteral("3/4"), QStringLiteral("4/4")}));
  EXPECT_EQ(progress.states[0], QStringLiteral("Bilddateien werden gescannt..."));

  // A single file would make the divisor zero, so this case has to come out as 0 percent.
  RecordingProgress single;
  QStringList subLines;
  ScanPictureDates(Path(QStringLiteral("Sub")), subLines, false, &single);
  EXPECT_EQ(single.percents, QList<int>{0});
  EXPECT_EQ(single.percentTexts, QStringList{QStringLiteral("0 %")});

  // A folder without files must not bring up the window at all.
  RecordingProgress none;
  QDir().mkpath(Path(QStringLiteral("Empty")));
  ScanPictureDates(Path(QStringLiteral("Empty")), subLines, false, &none);
  EXPECT_EQ(none.shown, 0);
}
