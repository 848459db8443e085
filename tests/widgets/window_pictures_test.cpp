// A window's image on the clipboard and a picture file shown in the preview.
#include "widgets/window_pictures.h"

#include "support/fake_main_window.h"
#include "support/test_files.h"
#include "support/test_images.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CopyWindowImage, PutsTheInsideWithoutTheFrameOnTheClipboard) {
  QFrame frame;
  frame.resize(40, 30);
  frame.setFrameStyle(QFrame::Box | QFrame::Plain);
  frame.setLineWidth(1);
  QPalette palette = frame.palette();
  // Inside and frame get two plain colours, blue and red, so that a single frame pixel in the copy
  // shows up in the count below. The frame takes 1 pixel on each side, which leaves 38 x 28 of 40
  // x 30.
  palette.setColor(QPalette::Window, QColor(0, 0, 255));
  palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
  frame.setPalette(palette);
  frame.setAutoFillBackground(true);

  const QImage copied = CopyWindowImage(&frame);
  ASSERT_EQ(copied.size(), QSize(38, 28));
  EXPECT_EQ(copied.format(), QImage::Format_RGB888);
  int framePixels = 0;
  for (int y = 0; y < copied.height(); ++y)
    for (int x = 0; x < copied.width(); ++x)
      if (copied.pixel(x, y) != qRgb(0, 0, 255)) ++framePixels;
  EXPECT_EQ(framePixels, 0);
  const QImage onClipboard = QGuiApplication::clipboard()->image();
  EXPECT_EQ(onClipboard.size(), QSize(38, 28));
  EXPECT_EQ(onClipboard.pixel(0, 0), qRgb(0, 0, 255));

  EXPECT_TRUE(CopyWindowImage(nullptr).isNull());
}

TEST(ShowPictureFile, LoadsThePictureForThePreviewWithTheWaitCursor) {
  FakeMainWindow window;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("p.png"));
  ASSERT_TRUE(WriteFile(path, EncodedImage(SolidImage(12, 7, qRgb(9, 9, 9)), "PNG")));
  QSize shownSize;
  // No call below passes -1 as its mode, so the value still stands here as long as the preview was
  // not called.
  int shownMode = -1;
  SetPicturePreview([&](QWidget*, const QImage& picture, const QString&, int mode) {
    shownSize = picture.size();
    shownMode = mode;
    // ShowPictureFile hands this answer on; its own result is 0 when nothing was shown.
    return 6;
  });

  EXPECT_EQ(ShowPictureFile(nullptr, dir.filePath(QStringLiteral("none.png")), 1), 0);
  EXPECT_EQ(shownMode, -1);
  EXPECT_EQ(ShowPictureFile(nullptr, path, 2), 6);
  EXPECT_EQ(shownSize, QSize(12, 7));
  EXPECT_EQ(shownMode, 2);
  // Two calls but one pair of cursors: the file that does not exist changes no cursor.
  EXPECT_EQ(window.cursors, (QList<CursorShape>{CursorShape::Hourglass, CursorShape::Default}));

  // The preview holds references to local variables of this test, so it is taken out before they
  // go. Without a preview even a good file gives 0.
  SetPicturePreview({});
  EXPECT_EQ(ShowPictureFile(nullptr, path, 2), 0);
}

}  // namespace
