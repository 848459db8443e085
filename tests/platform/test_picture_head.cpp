#include "platform/picture_head.h"

#include "support/test_images.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureHeadTest, KnowsThePictureFormatsByTheirFirstBytesAndABmpByItsLength) {
  const QImage image = SolidImage(40, 30, qRgb(200, 30, 30));
  const QByteArray bmp = EncodedImage(image, "BMP");
  const struct {
    const char* what;
    QByteArray bytes;
    bool picture;
    qint64 declared;
  } cases[] = {
      {"JPEG", EncodedImage(image, "JPG"), true, -1},
      {"PNG", EncodedImage(image, "PNG"), true, -1},
      {"BMP", bmp, true, bmp.size()},
      {"GIF 89a", QByteArray("GIF89a\x28\0\x1E\0", 10), true, -1},
      {"GIF 87a", QByteArray("GIF87a\x28\0\x1E\0", 10), true, -1},
      {"zeros", QByteArray(100, '\0'), false, -1},
      {"text", "Kein Bild, nur Text", false, -1},
      {"a JPEG's start cut short", QByteArray("\xFF\xD8", 2), false, -1},
      {"a BMP shorter than its own headers", QByteArray("BM\x0A\0\0\0\0\0\0\0\x1A\0\0\0", 14), false, -1},
      {"a BMP head cut short", QByteArray("BM\0\x10", 4), false, -1},
      {"nothing", QByteArray(), false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureHead head = ReadPictureHead(c.bytes.left(kZipHeadBytes));
    EXPECT_EQ(head.IsPicture, c.picture);
    EXPECT_EQ(head.DeclaredBytes, c.declared);
  }
}

}  // namespace
