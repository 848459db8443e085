// The "Moodmeter" panel: traces on their zero lines, the heart rate's low
// byte, faces redrawn only when they change, and the second rider's half
// only with a comparison overlay.

#include "ui/aniface/form_ani_face.h"

#include "model/options.h"
#include "support/options_guard.h"
#include "widgets/trace_control.h"

#include <gtest/gtest.h>
#include <QFrame>
#include <QLabel>
#include <QToolBar>

namespace {

// Checks a panel that covers a toolbar and shows a face, a heart rate trace and a speed trace for
// one rider, or for two in compare mode. ShowValues takes rate and face of the first rider, the
// same pair for the second, then both speeds, and passes them on to labels, traces and pictures.
// Compare mode is off by default here, and tests that need it set it before they build the panel.
// The toolbar belongs to the fixture and so outlives the panel, its child, in each test.
class AniFaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar.resize(140, 430);
    Options.CompareMode = false;
  }
  // Qt gives a pixmap a new key when its content is replaced or changed, so an equal key means
  // that nothing was redrawn.
  qint64 FaceKey(const QLabel* image) const { return image->pixmap().cacheKey(); }

  OptionsGuard guard;
  QToolBar bar;
};

}  // namespace

TEST_F(AniFaceTest, TheFacesComeFromTheIconSets) {
  const QVector<QImage> faces = AniFacePictures();
  ASSERT_EQ(faces.size(), AniFaceCount);
  for (int face = 0; face < AniFaceCount; ++face) {
    SCOPED_TRACE(face);
    EXPECT_EQ(faces[face].size(), QSize(AniFacePictureWidth, AniFacePictureHeight));
    int opaque = 0;
    for (int y = 0; y < faces[face].height(); ++y)
      for (int x = 0; x < faces[face].width(); ++x) opaque += qAlpha(faces[face].pixel(x, y)) == 255;
    // Counts fully opaque pixels, so a picture of the right size but with nothing in it fails.
    EXPECT_GT(opaque, 50);
  }
  EXPECT_NE(faces[1], faces[6]);
}

TEST_F(AniFaceTest, PanelCoversTheValuesBarWithTheFirstFaceAndRunningTraces) {
  TFormAniFace panel(&bar);
  EXPECT_EQ(panel.parentWidget(), &bar);
  EXPECT_EQ(panel.geometry(), bar.rect());
  EXPECT_EQ(panel.Label1->text(), QStringLiteral("Moodmeter"));
  EXPECT_EQ(panel.LastFace, 1);
  EXPECT_EQ(panel.LastCompareFace, 1);
  EXPECT_TRUE(panel.Scope1->Active());
  EXPECT_TRUE(panel.Scope3->Active());
  EXPECT_EQ(panel.Scope1->TraceColor(), QColor(255, 0, 0));
  EXPECT_EQ(panel.Scope1->BaseLine(), 20);
  EXPECT_EQ(panel.Scope3->TraceColor(), QColor(255, 255, 0));
  EXPECT_EQ(panel.Scope3->BaseLine(), 50);
  EXPECT_EQ(panel.Scope1->GridSize(), 10);
  EXPECT_EQ(panel.Scope1->Interval(), 10);
  // Face 1 is drawn: the picture is not all button colour.
  const QImage face = panel.Image1->pixmap().toImage();
  const QRgb button = panel.palette().color(QPalette::Button).rgb();
  bool drawn = false;
  // One pixel that differs from the button colour is enough, and both loops stop there.
  for (int y = 0; y < face.height() && !drawn; ++y)
    for (int x = 0; x < face.width() && !drawn; ++x) drawn = face.pixel(x, y) != button;
  EXPECT_TRUE(drawn);
}

TEST_F(AniFaceTest, HeartRateOneHundredSitsOnTheZeroLineAndHighRatesArriveAsTheirLowByte) {
  TFormAniFace panel(&bar);
  // The rate trace takes the rate minus 100, here 0. The speed 23.456 gives position 23, while its
  // label keeps two decimals, "23,46".
  panel.ShowValues(100, 1, 0, 0, 23.456, 0);
  EXPECT_EQ(panel.Scope1->Position(), 0);
  EXPECT_EQ(panel.Scope3->Position(), 23);
  EXPECT_EQ(panel.LPuls->text(), QStringLiteral("100 P/min"));
  EXPECT_EQ(panel.LKMH->text(), QStringLiteral("23,46 km/h"));
  // Ticking by hand puts the current position into the trace without waiting for its timer; the
  // newest value is drawn in the rightmost column.
  panel.Scope1->Tick();
  EXPECT_EQ(panel.Scope1->Values().last(), 0);
  // On the base line 20 % up the trace.
  const QImage trace = panel.Scope1->Picture();
  EXPECT_EQ(trace.pixelColor(trace.width() - 1, panel.Scope1->RowOf(20)), QColor(255, 0, 0));

  // Only the low byte counts: 300 - 256 = 44, and the trace gets 44 - 100 = -56.
  panel.ShowValues(300, 1, 0, 0, 0, 0);
  EXPECT_EQ(panel.LPuls->text(), QStringLiteral("44 P/min"));
  EXPECT_EQ(panel.Scope1->Position(), 44 - 100);
}

TEST_F(AniFaceTest, TheSameFaceTwiceDrawsOnce) {
  TFormAniFace panel(&bar);
  const qint64 first = FaceKey(panel.Image1);
  panel.ShowValues(120, 1, 0, 0, 10, 0);  // face 1 is already shown
  EXPECT_EQ(FaceKey(panel.Image1), first);
  panel.ShowValues(120, 4, 0, 0, 10, 0);
  const qint64 fourth = FaceKey(panel.Image1);
  EXPECT_NE(fourth, first);
  EXPECT_EQ(panel.LastFace, 4);
  // Rate and speed change but the face does not, so the picture must be left alone.
  panel.ShowValues(125, 4, 0, 0, 11, 0);
  EXPECT_EQ(FaceKey(panel.Image1), fourth);
}

TEST_F(AniFaceTest, WithoutComparisonTheLowerHalfStaysHiddenAndIgnoresItsValues) {
  TFormAniFace panel(&bar);
  bar.show();
  panel.show();
  // In a hidden window isVisible() is false for all the parts, and the checks below would pass
  // without proving anything.
  ASSERT_TRUE(panel.isVisible());
  for (QWidget* part :
       {static_cast<QWidget*>(panel.Scope2), static_cast<QWidget*>(panel.Scope4), static_cast<QWidget*>(panel.Label2),
        static_cast<QWidget*>(panel.Label3), static_cast<QWidget*>(panel.Bevel[3]),
        static_cast<QWidget*>(panel.Bevel[4]), static_cast<QWidget*>(panel.Bevel[5])})
    EXPECT_FALSE(part->isVisible()) << part->objectName().toStdString();
  EXPECT_FALSE(panel.Scope2->Active());
  panel.ShowValues(130, 2, 150, 5, 20, 30);
  EXPECT_EQ(panel.Label2->text(), QStringLiteral("0 P/min"));
  EXPECT_EQ(panel.Scope2->Position(), 0);
  EXPECT_EQ(panel.LastCompareFace, 1);
  // Switching the traces off and on again must not wake those of the hidden half.
  panel.SetScopesActive(false);
  panel.SetScopesActive(true);
  EXPECT_FALSE(panel.Scope2->Active());
}

TEST_F(AniFaceTest, WithComparisonTheSecondRiderIsShown) {
  Options.CompareMode = true;
  TFormAniFace panel(&bar);
  bar.show();
  panel.show();
  ASSERT_TRUE(panel.isVisible());
  EXPECT_TRUE(panel.Scope2->isVisible());
  EXPECT_TRUE(panel.Label3->isVisible());
  EXPECT_TRUE(panel.Scope4->Active());
  const qint64 before = panel.Image2->pixmap().cacheKey();
  // 356 - 256 = 100, so the second rate sits on the zero line. The speed 30.5 is rounded up to
  // position 31.
  panel.ShowValues(130, 2, 356, 5, 20, 30.5);
  EXPECT_EQ(panel.Label2->text(), QStringLiteral("100 P/min"));
  EXPECT_EQ(panel.Scope2->Position(), 0);
  EXPECT_EQ(panel.Scope4->Position(), 31);
  EXPECT_EQ(panel.Label3->text(), QStringLiteral("30,50 km/h"));
  EXPECT_EQ(panel.LastCompareFace, 5);
  EXPECT_NE(panel.Image2->pixmap().cacheKey(), before);
}

TEST_F(AniFaceTest, TracesStartAndStopExceptDuringAPresentation) {
  Options.CompareMode = true;
  bool presenting = false;
  // The callback holds a reference to the flag, so the panel must ask it at each request to start
  // and not keep the answer from its construction.
  TFormAniFace panel(&bar, [&] { return presenting; });
  panel.SetScopesActive(false);
  for (TraceControl* trace : {panel.Scope1, panel.Scope2, panel.Scope3, panel.Scope4}) EXPECT_FALSE(trace->Active());
  presenting = true;
  // During a presentation the request to start has no effect, and the traces stopped above stay
  // still.
  panel.SetScopesActive(true);
  for (TraceControl* trace : {panel.Scope1, panel.Scope2, panel.Scope3, panel.Scope4}) EXPECT_FALSE(trace->Active());
  presenting = false;
  panel.SetScopesActive(true);
  for (TraceControl* trace : {panel.Scope1, panel.Scope2, panel.Scope3, panel.Scope4}) EXPECT_TRUE(trace->Active());
}
