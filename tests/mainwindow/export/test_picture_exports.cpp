// Pictures of the chart: the conversions, the screenshot commands with their
// dpi marks, the folder they go to, the clipboard copies and the thumbnail,
// the image editor, the size calculator and the batch of profile pictures.

#include "mainwindow/export/picture_conversions.h"
#include "mainwindow/export/picture_exports.h"
#include "mainwindow/export/profile_photo_batch.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/import/import_dispatcher.h"
#include "model/main_window_services.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "platform/shell.h"
#include "support/corpus.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/test_files.h"
#include "support/test_images.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <optional>
#include "ui/smalldialogs/form_photo_series.h"

#include <cmath>
#include <memory>
#include "support/test_paths.h"

namespace {

// Triggers the picture commands of the main window by their row names and reads back what they
// leave: files, clipboard, sounds and messages. The conversion tests call the functions directly
// on temporary folders. PictureExportTest gives a form a two-coloured chart and puts recorders in
// place of the sound sink and the shell. ProfilePhotoBatchTest adds a dispatcher and an import
// host, whose lists show the program's state at each load of the batch. Options and these services
// are global, so each fixture sets them before a test and takes its own services out afterwards.
constexpr QRgb kRed = 0xFFC00000;
// Both colours carry the alpha FF that QImage::pixel() reports for Format_RGB32, so they can be
// compared with a pixel directly.
constexpr QRgb kBlue = 0xFF0000C0;

// Keeps just the wave numbers, in the order played. The tests expect 9 after a written picture
// file and 17 after a copy to the clipboard.
class WaveLog : public SoundSink {
 public:
  void Play(int number, const QString&, bool) override { waves << number; }
  QList<int> waves;
};

// Starts no process. Each call adds one entry to both lists, so the same index gives a program and
// its arguments, and an attempt is logged even when startResult makes it fail.
class RecordingShell : public ShellService {
 public:
  bool StartDetached(const QString& program, const QStringList& arguments) override {
    started << program;
    startArguments << arguments;
    return startResult;
  }
  QStringList started;
  QList<QStringList> startArguments;
  bool startResult = true;
};

// Left half red, right half blue: a scaled copy shows both halves.
QImage TwoColourChart(int width, int height) {
  // At 800 pixels the columns 0 to 399 are red and 400 to 799 blue; for an odd width the extra
  // column is blue.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, x < width / 2 ? kRed : kBlue);
  return image;
}

// Each byte goes through quint8 first, because a signed char of 0x80 or more would spread its sign
// into the higher bits. The bytes 23 2E 00 00 give 0x2E23 = 11811. The caller must know that
// offset + 3 lies inside the array.
quint32 LittleEndian32(const QByteArray& bytes, int offset) {
  return quint32(quint8(bytes[offset])) | quint32(quint8(bytes[offset + 1])) << 8 |
         quint32(quint8(bytes[offset + 2])) << 16 | quint32(quint8(bytes[offset + 3])) << 24;
}
// JPEG stores the high byte first: 01 2C gives 256 + 44 = 300.
int BigEndian16(const QByteArray& bytes, int offset) {
  return int(quint8(bytes[offset])) << 8 | int(quint8(bytes[offset + 1]));
}

// The JFIF density of a JPEG file: unit, x, y; unit -1 without JFIF.
struct JfifDensity {
  int unit = -1, x = 0, y = 0;
};
// Finds the JFIF marker near the start and reads at fixed distances from it: five bytes of
// identifier and two of version come first, so the unit is at 7, the x density at 8 and the y
// density at 10.
JfifDensity ReadJfifDensity(const QByteArray& bytes) {
  JfifDensity density;
  // The length 5 is given because the identifier includes its closing zero byte, which a plain C
  // string would lose.
  const qsizetype p = bytes.left(50).indexOf(QByteArray("JFIF\0", 5));
  if (p < 0) return density;
  density.unit = quint8(bytes[p + 7]);
  density.x = BigEndian16(bytes, int(p) + 8);
  density.y = BigEndian16(bytes, int(p) + 10);
  return density;
}

// Asks the reader for the size without decoding the pixels. A missing or unreadable file gives an
// invalid size, which equals none of the expected ones, so a comparison also proves that the
// picture is there.
QSize PictureSize(const QString& path) { return QImageReader(path).size(); }

// Allows for the small shifts of resampling. kRed and kBlue differ by 192 in both the red and the
// blue channel, so a limit of 40 cannot take one half of the chart for the other.
bool CloseTo(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
}

// A window with a chart picture of 800 × 550 and the profile "tour.kvq"
// loaded; pictures go to a temporary folder.
class PictureExportTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    EmptyRecordingTest::SetUp();
    root_ = temp_.path() + QLatin1Char('/');
    Options.WorkFolder = root_ + QStringLiteral("work/");
    // Stored without a closing slash on purpose, while WorkFolder has one: the code under test has
    // to join folder and file name itself.
    Options.PictureFolder = root_ + QStringLiteral("pictures");
    ASSERT_TRUE(QDir().mkpath(Options.WorkFolder));
    ASSERT_TRUE(QDir().mkpath(Options.PictureFolder));
    Options.ProfileFileName = QStringLiteral("tour.kvq");
    Options.ChartWidth = 800;
    Options.ChartHeight = 550;
    Options.HtmlThumbMax = 250;
    form_ = std::make_unique<TFormTrailvex>();
    // The picture has the same size as ChartWidth and ChartHeight above. Tests that change the
    // chart size replace the picture too or have it redrawn.
    form_->ProfilImage() = TwoColourChart(800, 550);
    Options.RecordingLoaded = true;
    SetSoundSink(&sounds_);
    SetShellService(&shell_);
  }
  void TearDown() override {
    // The global services point at members of this fixture, so they are taken out before those
    // members are destroyed.
    SetShellService(nullptr);
    SetSoundSink(nullptr);
    SetDpiCalculatorDialog({});
    form_.reset();
    EmptyRecordingTest::TearDown();
  }

  // A failed assertion leaves only this helper and the test goes on, so callers still check the
  // outcome. A disabled action ignores trigger(), and the command then does not run.
  void Trigger(const char* row) {
    QAction* action = form_->Command(QLatin1String(row));
    ASSERT_NE(action, nullptr) << row;
    action->trigger();
  }

  // Spells the folder out instead of asking PictureExportFolder(), so that the expected path does
  // not depend on the code being tested.
  QString PicturePath(const char* name) const { return root_ + QStringLiteral("pictures/") + QLatin1String(name); }

  QTemporaryDir temp_;
  QString root_;
  std::unique_ptr<TFormTrailvex> form_;
  WaveLog sounds_;
  RecordingShell shell_;
  FakeDialogService dialogs_;
};

// ---- Conversions ----------------------------------------------------------------------

TEST(PictureConversionsTest, ChangeFileExtReplacesOnlyTheLastExtensionOfTheName) {
  // The last dot counts only behind the last separator: in "/data/v1.2/tour" the dot belongs to a
  // folder, so ".png" is appended. Slash and backslash both count as separators, and "a.b.kvq"
  // loses nothing but ".kvq".
  struct Case {
    const char* name;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"tour.kvq", ".png", "tour.png"},
      {"a.b.kvq", ".bmp", "a.b.bmp"},
      {"tour", ".jpg", "tour.jpg"},
      {"/data/v1.2/tour", ".png", "/data/v1.2/tour.png"},
      {"C:\\x.y\\tour", ".png", "C:\\x.y\\tour.png"},
      {"/pics/bild.JPG", ".png", "/pics/bild.png"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChangeFileExt(QLatin1String(c.name), QLatin1String(c.extension)), QLatin1String(c.expected)) << c.name;
}

TEST(PictureConversionsTest, PngAlwaysGetsThePngExtension) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Asks for a .jpg name: the PNG must appear as "bild.png", and nothing may be left under the
  // name asked for.
  const QString asked = dir.filePath(QStringLiteral("bild.jpg"));
  EXPECT_TRUE(ConvertBMP2PNG(TwoColourChart(40, 30), asked));
  EXPECT_FALSE(QFileInfo::exists(asked));
  const QString written = dir.filePath(QStringLiteral("bild.png"));
  // A PNG file starts with the byte 0x89 and the letters PNG. The hex escape ends before the P,
  // which is no hex digit.
  EXPECT_TRUE(ReadAll(written).startsWith("\x89PNG"));
  EXPECT_EQ(PictureSize(written), QSize(40, 30));
}

TEST(PictureConversionsTest, ConversionsSayWhetherTheyWrote) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QImage picture = TwoColourChart(64, 48);
  // This folder is never created, so the three writers below must return false rather than make
  // it.
  const QString missing = dir.filePath(QStringLiteral("no/such/folder/"));
  EXPECT_TRUE(ConvertBMP2JPEG(picture, dir.filePath(QStringLiteral("a.jpg"))));
  EXPECT_TRUE(SaveBitmapFile(picture, dir.filePath(QStringLiteral("a.bmp"))));
  EXPECT_FALSE(ConvertBMP2JPEG(picture, missing + QStringLiteral("a.jpg")));
  EXPECT_FALSE(ConvertBMP2PNG(picture, missing + QStringLiteral("a.png")));
  EXPECT_FALSE(SaveBitmapFile(picture, missing + QStringLiteral("a.bmp")));
  // A null image fails too, although the folder is fine, and must not leave an empty file behind.
  EXPECT_FALSE(ConvertBMP2PNG(QImage(), dir.filePath(QStringLiteral("empty.png"))));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("empty.png"))));
  EXPECT_EQ(PictureSize(dir.filePath(QStringLiteral("a.jpg"))), QSize(64, 48));
  const QByteArray bmp = ReadAll(dir.filePath(QStringLiteral("a.bmp")));
  // The file header takes 14 bytes and the info header 40, together 54. The reads at 14 and 28
  // below need them, so a shorter file ends the test here.
  ASSERT_GE(bmp.size(), 54);
  EXPECT_TRUE(bmp.startsWith("BM"));
  EXPECT_EQ(LittleEndian32(bmp, 14), 40u);                // the plain info header
  EXPECT_EQ(quint8(bmp[28]) | quint8(bmp[29]) << 8, 24);  // 24 bits per pixel
}

TEST(PictureConversionsTest, LoadingConversionsLeaveTheBitmapAloneOnFailure) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The 3 × 3 marker has a size that none of the files has, so a failed load that still touched
  // the bitmap shows up in the comparison.
  const QImage marker = SolidImage(3, 3, kRed);
  const QString png = dir.filePath(QStringLiteral("p.png"));
  const QString jpg = dir.filePath(QStringLiteral("j.jpg"));
  const QString bmpAsJpg = dir.filePath(QStringLiteral("b.jpg"));
  const QString text = dir.filePath(QStringLiteral("t.png"));
  ASSERT_TRUE(WriteFile(png, EncodedImage(SolidImage(20, 10, kBlue), "PNG")));
  ASSERT_TRUE(WriteFile(jpg, EncodedImage(SolidImage(30, 15, kBlue), "JPG")));
  // A BMP under a .jpg name, to show that ConvertJpg3BMP goes by the content of the file and not
  // by its extension.
  ASSERT_TRUE(WriteFile(bmpAsJpg, EncodedImage(SolidImage(12, 7, kBlue), "BMP")));
  ASSERT_TRUE(WriteFile(text, "no picture"));

  QImage bitmap = marker;
  EXPECT_TRUE(ConvertPNG2BMP(png, bitmap));
  EXPECT_EQ(bitmap.size(), QSize(20, 10));
  // The successful load replaced the bitmap, so the marker is put back. One comparison after the
  // three failures then covers them together.
  bitmap = marker;
  EXPECT_FALSE(ConvertPNG2BMP(text, bitmap));
  EXPECT_FALSE(ConvertPNG2BMP(jpg, bitmap));  // a JPEG is no PNG
  EXPECT_FALSE(ConvertPNG2BMP(dir.filePath(QStringLiteral("none.png")), bitmap));
  EXPECT_EQ(bitmap, marker);

  EXPECT_TRUE(ConvertJpg3BMP(jpg, bitmap));
  EXPECT_EQ(bitmap.size(), QSize(30, 15));
  EXPECT_TRUE(ConvertJpg3BMP(bmpAsJpg, bitmap));  // the bitmap file behind the name
  EXPECT_EQ(bitmap.size(), QSize(12, 7));
  // Marker again, for the same reason: the load before this one left a 12 × 7 picture.
  bitmap = marker;
  EXPECT_FALSE(ConvertJpg3BMP(text, bitmap));
  EXPECT_FALSE(ConvertJpg3BMP(dir.filePath(QStringLiteral("none.jpg")), bitmap));
  EXPECT_EQ(bitmap, marker);
}

// ---- Screenshots ------------------------------------------------------------------------

TEST_F(PictureExportTest, ScreenshotCommandsWriteTheChartWithTheirDpiMarks) {
  // Round(dpi × 39.370079) pixels per metre.
  const quint32 perMetre300 = 11811, perMetre600 = 23622;
  // Several rows share a file name: three write tour.bmp and three tour.jpg, differing in the
  // density they mark. The order of the rows decides which tour.bmp is left for the pixel check at
  // the end.
  struct Case {
    const char* row;
    const char* file;
    int dpi;  // 0: the writer's own mark stays
  } cases[] = {
      {"BMPmap1", "tour.bmp", 0},         {"JPGeg1", "tour.jpg", 0},          {"alsPNG1", "tour.png", 0},
      {"alsBMP300dpi1", "tour.bmp", 300}, {"alsJPG300dpi1", "tour.jpg", 300}, {"alsBMP600dpi1", "tour.bmp", 600},
      {"alsJPG600dpi1", "tour.jpg", 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Removes what an earlier row wrote under the same name; otherwise the check for existence
    // would pass on the old file.
    QFile::remove(PicturePath(c.file));
    sounds_.waves.clear();
    Trigger(c.row);
    const QString path = PicturePath(c.file);
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(PictureSize(path), QSize(800, 550));
    // The whole list is compared, so a second sound or an additional error sound fails as well.
    EXPECT_EQ(sounds_.waves, QList<int>{9});
    const QByteArray bytes = ReadAll(path);
    if (QByteArray(c.file).endsWith(".bmp")) {
      // A bitmap without a dpi mark of its own is expected at 96 dpi: 96 × 39.370079 = 3779.5,
      // rounded to 3780 pixels per metre.
      const quint32 expected = c.dpi == 300 ? perMetre300 : c.dpi == 600 ? perMetre600 : 3780;
      // The info header keeps the horizontal resolution at byte 38 and the vertical one at byte
      // 42, both as 32-bit numbers.
      EXPECT_EQ(LittleEndian32(bytes, 38), expected);
      EXPECT_EQ(LittleEndian32(bytes, 42), expected);
    } else if (QByteArray(c.file).endsWith(".jpg")) {
      const JfifDensity density = ReadJfifDensity(bytes);
      // Unit 1 means dots per inch, so the densities below are the dpi values themselves, with 96
      // for the row without a mark.
      EXPECT_EQ(density.unit, 1);
      EXPECT_EQ(density.x, c.dpi ? c.dpi : 96);
      EXPECT_EQ(density.y, c.dpi ? c.dpi : 96);
    } else {
      EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    }
  }
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  // The pixels stay: the marked bitmap still shows the chart's two halves.
  const QImage read(PicturePath("tour.bmp"));
  // tour.bmp was last written by the 600 dpi row, so this reads a marked file. A 24-bit bitmap
  // loses nothing, which allows an exact comparison without CloseTo.
  EXPECT_EQ(read.pixel(10, 10), kRed);
  EXPECT_EQ(read.pixel(790, 540), kBlue);
}

TEST_F(PictureExportTest, WithoutARecordingNothingIsWritten) {
  // The form still holds the chart picture from SetUp, so it is the cleared flag alone that stops
  // the commands, without a file, a sound or a message.
  Options.RecordingLoaded = false;
  for (const char* row : {"BMPmap1", "JPGeg1", "alsPNG1", "alsBMP300dpi1", "alsJPG600dpi1"}) Trigger(row);
  EXPECT_TRUE(QDir(root_ + QStringLiteral("pictures")).isEmpty());
  EXPECT_TRUE(sounds_.waves.isEmpty());
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(PictureExportTest, AnEmptyPictureFolderMeansTheWorkFoldersExporte) {
  Options.PictureFolder.clear();
  const QString exporte = Options.WorkFolder + QStringLiteral("Exporte/");
  // The folder must not exist yet, so that the call of PictureExportFolder() below is what creates
  // it.
  ASSERT_FALSE(QFileInfo::exists(exporte));
  // An empty folder name put before "tour.png" would give a relative path into the current
  // directory. A file of that name may already lie there, so the state before and after is
  // compared instead of demanding that there is none.
  const QString inCurrent = QDir::current().filePath(QStringLiteral("tour.png"));
  const bool currentHadOne = QFileInfo::exists(inCurrent);
  EXPECT_EQ(PictureExportFolder(), exporte);
  EXPECT_TRUE(QFileInfo(exporte).isDir());

  Trigger("alsPNG1");
  EXPECT_EQ(PictureSize(exporte + QStringLiteral("tour.png")), QSize(800, 550));
  EXPECT_EQ(QFileInfo::exists(inCurrent), currentHadOne);
  EXPECT_EQ(sounds_.waves, QList<int>{9});
}

TEST_F(PictureExportTest, AFolderWithoutTrailingSlashStillHoldsThePicture) {
  // The folder is "…/pictures" without "/": the file goes inside it.
  Trigger("JPGeg1");
  EXPECT_TRUE(QFileInfo::exists(PicturePath("tour.jpg")));
  // This is the name that joining folder and file without a slash would give.
  EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("picturestour.jpg")));
  // A stored path in the profile name does not lead the picture elsewhere.
  Options.ProfileFileName = root_ + QStringLiteral("elsewhere/ride.kvq");
  EXPECT_EQ(ChartPictureFileName(QStringLiteral(".png")), PicturePath("ride.png"));
}

TEST_F(PictureExportTest, AnUnwritableFolderGivesAnErrorAndNoSuccessSound) {
  const QString blocker = root_ + QStringLiteral("a-file");
  ASSERT_TRUE(WriteFile(blocker, "x"));
  // Two ways to fail: a folder whose parent is missing, and a path where a plain file stands in
  // the folder's place.
  for (const QString& folder : {root_ + QStringLiteral("missing/deeper/"), blocker}) {
    Options.PictureFolder = folder;
    for (const char* row : {"BMPmap1", "JPGeg1", "alsPNG1", "alsBMP300dpi1", "alsJPG600dpi1"}) {
      SCOPED_TRACE(std::string(row) + " in " + folder.toStdString());
      dialogs_.messages.clear();
      sounds_.waves.clear();
      Trigger(row);
      // Exactly one message per command, also for the dpi rows, which must not report the failure
      // a second time.
      ASSERT_EQ(dialogs_.messages.size(), 1);
      EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
      EXPECT_TRUE(
          dialogs_.messages[0].text.startsWith(QStringLiteral("Die Bilddatei konnte nicht geschrieben werden")));
      EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("tour.")));
      // Asks only that 9 is absent, as the error message may have a sound of its own.
      EXPECT_FALSE(sounds_.waves.contains(9));
    }
  }
  // A folder named in the options is not created, unlike the "Exporte" folder that stands in for
  // an empty setting.
  EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("missing")));
}

TEST_F(PictureExportTest, AReadOnlyPictureIsKeptAndTheMessageSaysWhy) {
  const QByteArray old("old picture");
  const struct {
    const char* row;
    const char* file;
  } cases[] = {{"BMPmap1", "tour.bmp"}, {"JPGeg1", "tour.jpg"}, {"alsPNG1", "tour.png"}, {"alsJPG300dpi1", "tour.jpg"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const QString path = PicturePath(c.file);
    // The last case uses tour.jpg again, which the second case left read-only, so the right to
    // write must come back before the file is filled. On a file that does not exist yet the call
    // merely fails, and its result is ignored.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(WriteFile(path, old));
    // 0444: nobody may write, whoever runs the test.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Tests the permission bits themselves, because isWritable() can still say yes for a
    // superuser.
    ASSERT_EQ(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
    dialogs_.messages.clear();
    sounds_.waves.clear();
    Trigger(c.row);
    ASSERT_EQ(dialogs_.messages.size(), 1);
    const QString text = dialogs_.messages[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Die Bilddatei konnte nicht geschrieben werden"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("schreibgeschützt"))) << text.toStdString();
    // The content is compared because a read-only file can still be replaced by renaming another
    // over it when its folder is writable.
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_FALSE(sounds_.waves.contains(9));
  }
}

// ---- Clipboard and thumbnail ---------------------------------------------------------------

TEST_F(PictureExportTest, TheThreeCopyRowsPutTheChartOnTheClipboard) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  ASSERT_NE(clipboard, nullptr);
  for (const char* row : {"SpeedKopieren", "Kopieren1", "Copy1"}) {
    SCOPED_TRACE(row);
    // Emptied for each row, so that the picture copied by the row before cannot pass for this
    // one's.
    clipboard->clear();
    sounds_.waves.clear();
    Trigger(row);
    const QImage copied = clipboard->image();
    EXPECT_EQ(copied.size(), QSize(800, 550));
    // The alpha byte is forced to FF, since the clipboard may hand the picture back in another
    // format; only the colour counts here.
    EXPECT_EQ(copied.pixel(5, 5) | 0xFF000000, kRed);
    EXPECT_EQ(sounds_.waves, QList<int>{17});
  }
}

TEST(ThumbnailSizeTest, ShrinksByTheRootOf1Point2UntilBothSidesFit) {
  // The expected sizes follow from dividing both sides by 1.0954 and dropping the fraction at each
  // step. From 800 the width goes 730, 666, 607, 554, 505, 460, 419, 382 and, after five more
  // steps, 240. With the limit 400 it ends at the eighth step with 382 × 262. Dividing once by the
  // whole factor would give 244 instead of 240.
  struct Case {
    int width, height, limit;
    bool made;
    int thumbWidth, thumbHeight;
  } cases[] = {
      {800, 550, 250, true, 240, 165},  // 13 divisions
      {200, 150, 250, false, 0, 0},     // too small for a thumbnail
      {250, 100, 250, true, 228, 91},   // as wide as the limit: shrunk once
      {100, 260, 250, true, 91, 237},  {800, 550, 400, true, 382, 262},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " / " << c.limit);
    int w = 0, h = 0;
    EXPECT_EQ(ThumbnailSize(c.width, c.height, c.limit, w, h), c.made);
    // When no thumbnail is made, the two sizes are left unchecked, so callers should go by the
    // return value.
    if (!c.made) continue;
    EXPECT_EQ(w, c.thumbWidth);
    EXPECT_EQ(h, c.thumbHeight);
  }
}

TEST_F(PictureExportTest, ThumbnailGoesToTheClipboardForEveryResampleMode) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  ASSERT_NE(clipboard, nullptr);
  // The row starts disabled, and a disabled action would ignore the trigger.
  form_->EnableCommand(QStringLiteral("Thumbnailkopieren1"), true);
  QImage lanczos;
  // Mode 0 has to come before 7, because its thumbnail is kept for the comparison with the unknown
  // mode.
  for (int mode : {0, 1, 7}) {
    SCOPED_TRACE(mode);
    Options.ResampleMode = quint8(mode);
    clipboard->clear();
    sounds_.waves.clear();
    Trigger("Thumbnailkopieren1");
    // One common format for the three modes, so that pixels and whole images can be compared.
    const QImage thumbnail = clipboard->image().convertToFormat(QImage::Format_RGB32);
    // The size of the 800 × 550 case with the limit 250 in the thumbnail size test above.
    ASSERT_EQ(thumbnail.size(), QSize(240, 165));
    // Filled from the chart: red on the left, blue on the right.
    EXPECT_TRUE(CloseTo(thumbnail.pixel(10, 80), kRed));
    // Columns 10 and 230 lie far from the seam at 120, where resampling mixes the two colours.
    EXPECT_TRUE(CloseTo(thumbnail.pixel(230, 80), kBlue));
    EXPECT_EQ(sounds_.waves, QList<int>{17});
    if (mode == 0) lanczos = thumbnail;
    if (mode == 7) EXPECT_EQ(thumbnail, lanczos);  // an unknown mode resamples as mode 0
  }
}

TEST_F(PictureExportTest, ThumbnailRowStartsDisabledAndASmallChartGivesNone) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  ASSERT_NE(clipboard, nullptr);
  EXPECT_FALSE(form_->Command(QStringLiteral("Thumbnailkopieren1"))->isEnabled());
  form_->EnableCommand(QStringLiteral("Thumbnailkopieren1"), true);
  EXPECT_TRUE(form_->Command(QStringLiteral("Thumbnailkopieren1"))->isEnabled());

  // Both sides are below the limit of 250, so no thumbnail is due. Options and picture are changed
  // together to keep them in step.
  Options.ChartWidth = 200;
  Options.ChartHeight = 150;
  form_->ProfilImage() = TwoColourChart(200, 150);
  // A text that any copy would replace: if it is still there, the command left the clipboard
  // alone.
  clipboard->setText(QStringLiteral("before"));
  Trigger("Thumbnailkopieren1");
  EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
  EXPECT_TRUE(sounds_.waves.isEmpty());
  EXPECT_TRUE(MakeThumbnail(form_->ProfilPicture()).isNull());
}

// ---- Image editor ------------------------------------------------------------------------

TEST(ImageEditorProgramTest, QuotesAroundThePathAreDropped) {
  // Quotes are dropped as a pair around the setting, and the space inside the path stays. Two
  // quotes leave an empty program, while a single quote has no partner and is kept.
  struct Case {
    const char* setting;
    const char* program;
  } cases[] = {
      {"\"/opt/My Editor/edit\"", "/opt/My Editor/edit"},
      {"/usr/bin/gimp", "/usr/bin/gimp"},
      {"\"\"", ""},
      {"\"", "\""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ImageEditorProgram(QLatin1String(c.setting)), QLatin1String(c.program)) << c.setting;
}

TEST_F(PictureExportTest, ImageEditorGetsTheChartAndStartsWithoutQuotes) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  ASSERT_NE(clipboard, nullptr);
  clipboard->clear();
  Options.ImageEditor = QStringLiteral("\"/opt/My Editor/edit\"");
  Trigger("Bildbear");
  EXPECT_EQ(shell_.started, QStringList{QStringLiteral("/opt/My Editor/edit")});
  // One start with an empty argument list: the editor gets no file name, and the chart reaches it
  // through the clipboard.
  EXPECT_EQ(shell_.startArguments, QList<QStringList>{QStringList()});
  EXPECT_EQ(clipboard->image().size(), QSize(800, 550));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(PictureExportTest, AnEditorThatDoesNotStartIsReported) {
  const QString text = QStringLiteral("Bildbearbeitungsprogramm konnte nicht aufgerufen werden");
  shell_.startResult = false;
  Options.ImageEditor = QStringLiteral("/no/such/editor");
  Trigger("Bildbear");
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, text);
  // Without a setting nothing is started at all.
  Options.ImageEditor.clear();
  Trigger("Bildbear");
  // Still one entry, the failed attempt from before. An empty setting never reaches the shell but
  // gives the same message.
  EXPECT_EQ(shell_.started.size(), 1);
  ASSERT_EQ(dialogs_.messages.size(), 2);
  EXPECT_EQ(dialogs_.messages[1].text, text);
}

// ---- Size calculator ---------------------------------------------------------------------

TEST_F(PictureExportTest, SizeCalculatorSeamChangesNothing) {
  // No calculator dialog is installed here, so the command must leave the size and this panel text
  // as they are.
  form_->SetPanelText(7, QStringLiteral("Panel"));
  Trigger("DPICalculator1");
  EXPECT_EQ(Options.ChartWidth, 800);
  EXPECT_EQ(Options.ChartHeight, 550);
  EXPECT_EQ(form_->PanelText(7), QStringLiteral("Panel"));
}

TEST_F(PictureExportTest, SizeCalculatorSetsTheChartSizeOnOk) {
  // The chart size can be set without a recording, so this test needs nothing to draw.
  Options.RecordingLoaded = false;
  QSize proposed;
  bool answer = true;
  int width = 1181, height = 827;
  // The dialog gets the current size in w and h and writes its answer back there. The locals are
  // captured by reference, so changing them below steers the later calls.
  SetDpiCalculatorDialog([&](int& w, int& h) {
    proposed = QSize(w, h);
    w = width;
    h = height;
    return answer;
  });
  Trigger("DPICalculator1");
  EXPECT_EQ(proposed, QSize(800, 550));
  EXPECT_EQ(Options.ChartWidth, 1181);
  EXPECT_EQ(Options.ChartHeight, 827);
  EXPECT_EQ(form_->PanelText(7), QStringLiteral("Pixel: 1181*827"));

  // The dialog still writes 640 into w, but its answer false means that the value must be dropped.
  answer = false;  // cancelled
  width = 640;
  Trigger("DPICalculator1");
  EXPECT_EQ(Options.ChartWidth, 1181);

  // OK with a width of 0: the size is refused as a whole, and the last valid one, 1181 × 827,
  // stays.
  answer = true;  // no size a chart can have
  width = 0;
  Trigger("DPICalculator1");
  EXPECT_EQ(Options.ChartWidth, 1181);
  EXPECT_EQ(Options.ChartHeight, 827);
}

TEST_F(PictureExportTest, SizeCalculatorRedrawsALoadedRecordingAtTheNewSize) {
  // A short ride, so that there is something to draw.
  LastSample = 20;
  // LastSample is an index, so the loop includes it: 21 samples from 0 to 0.5 × 20 = 10, the
  // distance that the view and the recording info are given below.
  for (int k = 0; k <= LastSample; ++k) {
    Recording->Distance[k] = 0.5 * k;
    Recording->Seconds[k] = 60 * k;
    Recording->Altitude[k] = 300 + 5 * k;
    Recording->HeartRate[k] = 120;
  }
  RecordingInfo->Distance = 10.0;
  Options.ViewStart = 0;
  Options.ViewEnd = 10.0;
  Options.FullDistance = 10.0;
  SetDpiCalculatorDialog([](int& w, int& h) {
    w = 900;
    h = 600;
    return true;
  });
  Trigger("DPICalculator1");
  // SetUp put an 800 × 550 picture into the form, so the new size shows that the chart was drawn
  // again and that not just the options changed.
  EXPECT_EQ(form_->ProfilPicture().size(), QSize(900, 600));
  EXPECT_EQ(form_->PanelText(7), QStringLiteral("Pixel: 900*600"));
}

// ---- Binding -----------------------------------------------------------------------------

TEST_F(PictureExportTest, EveryPictureRowIsBound) {
  const QStringList unbound = form_->UnboundCommands();
  for (const char* row :
       {"SpeedKopieren", "Kopieren1", "Copy1", "BMPmap1", "JPGeg1", "alsPNG1", "alsBMP300dpi1", "alsJPG300dpi1",
        "alsBMP600dpi1", "alsJPG600dpi1", "Thumbnailkopieren1", "BatchImport1", "DPICalculator1", "Bildbear"})
    EXPECT_FALSE(unbound.contains(QLatin1String(row))) << row;
  // Thumbnailkopieren1 is missing from this list because it is bound but starts disabled.
  for (const char* row : {"BMPmap1", "BatchImport1", "DPICalculator1", "Bildbear", "SpeedKopieren"})
    EXPECT_TRUE(form_->Command(QLatin1String(row))->isEnabled()) << row;
}

// ---- Batch of profile pictures --------------------------------------------------------------

// The program's side of an import, as the main window answers it: the state
// after the load is the window's, and the batch mark is the batch's.
class BatchImportHost : public ImportHost {
 public:
  explicit BatchImportHost(TFormTrailvex& form) : form_(form) {}
  bool ChangeAbfrage() override { return true; }
  // Notes the state before handing on to the form, whose own handling of the load changes the
  // panel text. The three lists grow together, so one index describes one load.
  void AfterProfileLoaded(const QString& fileName, bool addToHistory) override {
    batchRunningAtLoad << PictureBatchRunning();
    panel10AtLoad << form_.PanelText(10);
    autoSizeAtLoad << Options.AutoProfileSize;
    form_.AfterProfileLoaded(fileName, addToHistory, true);
  }
  bool BatchRunning() const override { return PictureBatchRunning(); }
  bool SmoothingEditorAvailable() const override { return false; }
  void ShowTrackPreview() override {}

  QList<bool> batchRunningAtLoad;
  QList<bool> autoSizeAtLoad;
  QStringList panel10AtLoad;

 private:
  TFormTrailvex& form_;
};

// Runs the batch with its three questions answered by the test: options, files and the Escape key.
// The form, the host and the dispatcher are real objects wired to each other, so a load takes the
// program's own way through them.
class ProfilePhotoBatchTest : public PictureExportTest {
 protected:
  void SetUp() override {
    PictureExportTest::SetUp();
    Options.ProfileFolder = root_ + QStringLiteral("profiles/");
    Options.BaseFolder = root_;
    Options.DeviceFileFolder = root_ + QStringLiteral("import/");
    ASSERT_TRUE(QDir().mkpath(Options.ProfileFolder));
    Options.AutoProfileSize = true;
    Options.RecordingLoaded = false;
    // The host refers to the form and the dispatcher to the host, while the form gets a bare
    // pointer to the dispatcher. They are built in this order and taken apart in reverse.
    host_ = std::make_unique<BatchImportHost>(*form_);
    dispatcher_ = std::make_unique<ImportDispatcher>(*host_);
    form_->SetImportDispatcher(dispatcher_.get());
    form_->SetPanelText(10, QStringLiteral("Modus"));
    // Reads the chosen list when it is called, so a test may fill it after SetUp. Left empty, it
    // stands for a cancelled file choice.
    SetProfilePhotoFileChooser([this](const QString& title, const QString& folder, const QString& filter) {
      chooserCalls << (title + QLatin1Char('|') + folder);
      chooserFilters << filter;
      return chosen;
    });
  }
  void TearDown() override {
    SetProfilePhotoDialog({});
    SetProfilePhotoFileChooser({});
    SetProfilePhotoEscapeProbe({});
    // The form must let go of the dispatcher before it is destroyed, and the dispatcher goes
    // before the host it refers to.
    form_->SetImportDispatcher(nullptr);
    dispatcher_.reset();
    host_.reset();
    PictureExportTest::TearDown();
  }

  void AnswerDialog(int maxWidth, int maxHeight, ProfilePhotoFormat format) {
    // The size and format are captured by value, because the function is called long after
    // AnswerDialog has returned. The proposal is copied before the answer overwrites it, so a test
    // can check what the dialog was offered.
    SetProfilePhotoDialog([=, this](ProfilePhotoOptions& options) {
      proposal = options;
      options.MaxWidth = maxWidth;
      options.MaxHeight = maxHeight;
      options.Format = format;
      return true;
    });
  }

  // Sorted by name and not by the order of writing. A missing folder gives an empty list, so a
  // test need not check for the folder first.
  QStringList PhotoFiles() const {
    return QDir(Options.WorkFolder + QStringLiteral("Profilfotos")).entryList(QDir::Files, QDir::Name);
  }
  QString PhotoPath(const QString& name) const { return Options.WorkFolder + QStringLiteral("Profilfotos/") + name; }

  static QString Corpus(const char* name) { return (TestCorpusDir() + QStringLiteral("/")) + QLatin1String(name); }

  std::unique_ptr<BatchImportHost> host_;
  std::unique_ptr<ImportDispatcher> dispatcher_;
  QStringList chosen;
  QStringList chooserCalls;
  QStringList chooserFilters;
  ProfilePhotoOptions proposal;
};

TEST(ProfilePhotoTextTest, MessageAndFilterAsTheCommandShowsThem) {
  EXPECT_EQ(ProfilePhotoMessage(1), QStringLiteral("Es wurde 1 Profil-Foto angefertigt."));
  EXPECT_EQ(ProfilePhotoMessage(2), QStringLiteral("Es wurden 2 Profil-Fotos angefertigt."));
  EXPECT_EQ(ProfilePhotoMessage(12), QStringLiteral("Es wurden 12 Profil-Fotos angefertigt."));
  const QStringList parts = ProfilePhotoFilter().split(QLatin1Char('|'));
  // Names and patterns alternate: an even index is a name and the next one its pattern, so 24 and
  // 25 form the thirteenth entry.
  ASSERT_EQ(parts.size(), 30);  // 15 entries of name and patterns
  EXPECT_EQ(parts[0], QStringLiteral("KVQ-Dateien (*.kvq)"));
  EXPECT_EQ(parts[1], QStringLiteral("*.kvq"));
  EXPECT_EQ(parts[24], QStringLiteral("Google Earth KMZ-Dateien (*.kml;*.kmz)"));
  EXPECT_EQ(parts[25], QStringLiteral("*.kml;*.kmz"));
  EXPECT_EQ(parts[29], QStringLiteral("*.csv"));
}

TEST_F(ProfilePhotoBatchTest, TheOptionsWindowOpensWithTheChartSizeAndItsChoiceIsUsed) {
  SKIP_WITHOUT_CORPUS();
  chosen = {Corpus("hrm/s410-sample.hrm")};
  int shown = 0;
  TFormPShots::SetShowHook([&shown](TFormPShots& dialog) {
    ++shown;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Profil-Fotos anfertigen"));
    EXPECT_EQ(dialog.PictureWidth(), 800);
    EXPECT_EQ(dialog.PictureHeight(), 550);
    EXPECT_EQ(dialog.FormatIndex(), 2);
    // The expected picture of 382 × 262 is the thumbnail size for the limit 400, the larger of the
    // two numbers entered here.
    dialog.SetPictureSize(300, 400);
    dialog.FormatJpg->setChecked(true);
    dialog.OkButton->click();
  });
  Trigger("BatchImport1");
  // The hook refers to the local variable shown, so it must go before the test ends.
  TFormPShots::SetShowHook(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(chooserCalls.size(), 1);
  EXPECT_EQ(PictureSize(PhotoPath(QStringLiteral("s410-sample.jpg"))), QSize(382, 262));
}

TEST_F(ProfilePhotoBatchTest, CancelInTheOptionsWindowEndsTheBatch) {
  chosen = {Corpus("hrm/s410-sample.hrm")};
  TFormPShots::SetShowHook([](TFormPShots& dialog) { dialog.CancelButton->click(); });
  Trigger("BatchImport1");
  TFormPShots::SetShowHook(nullptr);
  // The options come before the file choice, so cancelling there means that no files are asked for
  // and the folder for the photos is not made.
  EXPECT_TRUE(chooserCalls.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Options.WorkFolder + QStringLiteral("Profilfotos")));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_FALSE(PictureBatchRunning());
}

TEST_F(ProfilePhotoBatchTest, CancelledFileChoiceEndsTheBatch) {
  AnswerDialog(800, 550, ProfilePhotoFormat::Png);
  Trigger("BatchImport1");
  // The proposal is the chart size of SetUp, noted by AnswerDialog before it wrote its own values.
  EXPECT_EQ(proposal.MaxWidth, 800);
  EXPECT_EQ(proposal.MaxHeight, 550);
  EXPECT_EQ(proposal.Format, ProfilePhotoFormat::Png);
  ASSERT_EQ(chooserCalls.size(), 1);
  EXPECT_EQ(chooserCalls[0], QStringLiteral("Tourdaten Importieren|") + Options.DeviceFileFolder);
  EXPECT_EQ(chooserFilters[0], ProfilePhotoFilter());
  EXPECT_TRUE(PhotoFiles().isEmpty());
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_TRUE(Options.AutoProfileSize);
}

// Without a test's chooser the files come from the program's open dialog in
// multi-selection, with its places bar and the import dialog's last filter,
// which the choice then keeps.
TEST_F(ProfilePhotoBatchTest, TheFilesAreAskedInTheOpenDialogsMultiSelection) {
  // A dialog service that records the file request and answers two files
  // with the second filter chosen.
  struct MultiSelection : FakeDialogService {
    // Answers as the user would: the first file also as FileName, accepted only when there are
    // files, and another filter than the one requested.
    FileAnswer runFileDialog(const FileRequest& request) override {
      requests << request;
      FileAnswer answer;
      answer.Files = files;
      answer.FileName = files.value(0);
      answer.Accepted = !files.isEmpty();
      answer.FilterIndex = 2;
      return answer;
    }
    QList<FileRequest> requests;
    QStringList files;
  };
  // Takes out the chooser of SetUp, which would otherwise answer before the program's own dialog
  // is reached.
  SetProfilePhotoFileChooser({});
  AnswerDialog(800, 550, ProfilePhotoFormat::Png);
  // The request must carry 9, and the answer's 2 must replace it, so the two numbers show both
  // directions.
  LooseSettings.OpenFilterIndex = 9;
  std::optional<MultiSelection> dialogs;
  dialogs.emplace();
  // Neither file exists, so nothing is imported; the test is about the request alone.
  dialogs->files = {root_ + QStringLiteral("missing1.hrm"), root_ + QStringLiteral("missing2.gpx")};
  Trigger("BatchImport1");
  // Copied out because the list dies with the service in the next line. The fixture's service is
  // put back before the first assertion, which could end the test early.
  const QList<DialogService::FileRequest> requests = dialogs->requests;
  dialogs.reset();
  SetDialogService(&dialogs_);
  ASSERT_EQ(requests.size(), 1);
  const DialogService::FileRequest& request = requests[0];
  EXPECT_EQ(request.Title, QStringLiteral("Tourdaten Importieren"));
  EXPECT_EQ(request.InitialDir, Options.DeviceFileFolder);
  EXPECT_EQ(request.Filter, ProfilePhotoFilter());
  EXPECT_EQ(request.FilterIndex, 9);
  EXPECT_TRUE(request.AllowMultiSelect);
  EXPECT_TRUE(request.ShowPlacesBar);
  EXPECT_FALSE(request.Save);
  EXPECT_EQ(LooseSettings.OpenFilterIndex, 2);
}

TEST_F(ProfilePhotoBatchTest, PicturesEveryImportedRecordingAtTheChartSize) {
  SKIP_WITHOUT_CORPUS();
  AnswerDialog(800, 550, ProfilePhotoFormat::Png);
  // The missing file in the middle counts for the progress but not for the result. The third file
  // therefore loads under "2 / 3", with two files dealt with, while two pictures are made. The
  // first load still sees "Modus", as no file is finished by then.
  chosen = {Corpus("hrm/s710-cycling-metric.hrm"), root_ + QStringLiteral("missing.hrm"),
            Corpus("hrm/s410-sample.hrm")};
  const int count = BatchImport1Click(*form_);
  EXPECT_EQ(count, 2);
  // Sorted by name, so the file loaded last stands first. The base name "s710-cycling-metric" is
  // cut to its first 16 characters, "s710-cycling-met"; the shorter name stays whole.
  EXPECT_EQ(PhotoFiles(), (QStringList{QStringLiteral("s410-sample.png"), QStringLiteral("s710-cycling-met.png")}));
  for (const QString& name : PhotoFiles())
    EXPECT_EQ(PictureSize(PhotoPath(name)), QSize(800, 550)) << name.toStdString();

  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Information);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Es wurden 2 Profil-Fotos angefertigt."));
  // Two loads in the batch and the last one once more: each while the batch
  // ran and with the automatic size off, which comes back afterwards.
  EXPECT_EQ(host_->batchRunningAtLoad, (QList<bool>{true, true, true}));
  // The option is already back for the third load, although the batch mark is still set then.
  EXPECT_EQ(host_->autoSizeAtLoad, (QList<bool>{false, false, true}));
  EXPECT_FALSE(PictureBatchRunning());
  EXPECT_TRUE(Options.AutoProfileSize);
  // The counter "i / n" while it runs; the text of before when the last file
  // is read again, which then leaves its own mode text.
  EXPECT_EQ(host_->panel10AtLoad,
            (QStringList{QStringLiteral("Modus"), QStringLiteral("2 / 3"), QStringLiteral("Modus")}));
  EXPECT_FALSE(form_->PanelText(10).contains(QLatin1Char('/')));
  EXPECT_EQ(form_->PanelText(10), Options.ModeText);
  // The last recording that could be read stays loaded, with its source path as the current one.
  EXPECT_EQ(Options.ProfilePath, Corpus("hrm/s410-sample.hrm"));
}

TEST_F(ProfilePhotoBatchTest, ASmallerLargestSizeShrinksThePictures) {
  SKIP_WITHOUT_CORPUS();
  struct Case {
    ProfilePhotoFormat format;
    const char* file;
  } cases[] = {
      {ProfilePhotoFormat::Bmp, "s410-sample.bmp"},
      {ProfilePhotoFormat::Jpg, "s410-sample.jpg"},
      {ProfilePhotoFormat::Png, "s410-sample.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    AnswerDialog(400, 300, c.format);
    chosen = {Corpus("hrm/s410-sample.hrm")};
    // Each run adds its own message, so the list is emptied to let the check below count one.
    dialogs_.messages.clear();
    EXPECT_EQ(BatchImport1Click(*form_), 1);
    // Eight divisions from 800 × 550 under the limit 400, the larger of the two sides given. The
    // format changes the file name but not the size.
    EXPECT_EQ(PictureSize(PhotoPath(QLatin1String(c.file))), QSize(382, 262));
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Es wurde 1 Profil-Foto angefertigt."));
  }
}

TEST_F(ProfilePhotoBatchTest, EscapeStopsAfterTheCurrentFile) {
  SKIP_WITHOUT_CORPUS();
  AnswerDialog(800, 550, ProfilePhotoFormat::Jpg);
  chosen = {Corpus("hrm/s410-sample.hrm"), Corpus("hrm/s710-cycling-metric.hrm"),
            Corpus("hrm/s710-cycling-english.hrm")};
  int asked = 0;
  // The first question gets false and the second true. One picture and exactly two questions mean
  // that the second file was not loaded and the third not even asked about.
  SetProfilePhotoEscapeProbe([&asked] { return ++asked > 1; });  // pressed during the first file
  EXPECT_EQ(BatchImport1Click(*form_), 1);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(PhotoFiles(), QStringList{QStringLiteral("s410-sample.jpg")});
  ASSERT_EQ(dialogs_.messages.size(), 1);
  // A batch that was stopped still reports the pictures made so far.
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Es wurde 1 Profil-Foto angefertigt."));
  EXPECT_FALSE(PictureBatchRunning());
}

TEST_F(ProfilePhotoBatchTest, ProfileFilesAreLoadedAndPictured) {
  SKIP_WITHOUT_CORPUS();
  // A profile file of a real recording, saved by the program itself.
  Options.ProfilePath = Corpus("hrm/s410-sample.hrm");
  ASSERT_TRUE(form_->Import(false, true, false, false, false, QString()));
  Options.ProfileFileName = QStringLiteral("abendrunde.kvq");
  ASSERT_TRUE(SaveProfileFile());
  const QString profile = Options.ProfileFolder + QStringLiteral("abendrunde.kvq");
  ASSERT_TRUE(QFileInfo::exists(profile));
  // Clears the recording, the name and the flag, so that what is found after the batch can come
  // only from reading the profile file again.
  MakeFree();
  Options.ProfileFileName.clear();
  Options.RecordingLoaded = false;

  AnswerDialog(800, 550, ProfilePhotoFormat::Bmp);
  chosen = {profile};
  EXPECT_EQ(BatchImport1Click(*form_), 1);
  EXPECT_EQ(PhotoFiles(), QStringList{QStringLiteral("abendrunde.bmp")});
  EXPECT_EQ(PictureSize(PhotoPath(QStringLiteral("abendrunde.bmp"))), QSize(800, 550));
  EXPECT_TRUE(Options.RecordingLoaded);
}

TEST_F(ProfilePhotoBatchTest, FilesThatDoNotImportAreSkippedQuietly) {
  AnswerDialog(800, 550, ProfilePhotoFormat::Png);
  const QString unknown = root_ + QStringLiteral("import/notes.txt");
  ASSERT_TRUE(WriteFile(unknown, "nothing a reader knows\r\n"));
  // Two kinds of failure: a profile that does not exist, and a file that exists but that no reader
  // knows.
  chosen = {root_ + QStringLiteral("import/gone.kvq"), unknown};
  EXPECT_EQ(BatchImport1Click(*form_), 0);
  EXPECT_TRUE(PhotoFiles().isEmpty());
  // With no picture made, the closing message is left out as well, instead of one that counts
  // zero.
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_TRUE(Options.AutoProfileSize);
  // The progress text must not stay behind when there was no successful load to set a new one.
  EXPECT_EQ(form_->PanelText(10), QStringLiteral("Modus"));
}

}  // namespace
