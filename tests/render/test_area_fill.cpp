#include "render/area_fill.h"

#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "render/gdi_compat.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <optional>

#include <QPoint>
#include <QVector>

namespace {

// Tiny charts: 100 x 60, baseline at y 50 from x 50 to 90 (plot width 40),
// so the default seed under the profile is (88, 49).
constexpr int kWidth = 100;
constexpr int kHeight = 60;
constexpr int kBaseY = 50;
constexpr int kPlotWidth = 40;

const QColor kFill(255, 0, 0);
const QColor kBackground(0, 255, 0);
const QColor kUnderlay(10, 20, 30);   // stands for a gradient drawn before

QRgb Rgb(const QColor& c) { return c.rgb() | 0xFF000000u; }

class AreaFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.emplace();
    savedColors_ = WorkingColors;
    savedMade_ = BackgroundBitmapMade;
    WorkingColors.FillColor = kFill;
    WorkingColors.BackgroundColor = kBackground;
    Options.FillStyle = 0;
    Options.GradientFill = false;
    BackgroundBitmapMade = false;
  }
  void TearDown() override {
    settings_.reset();
    WorkingColors = savedColors_;
    BackgroundBitmapMade = savedMade_;
  }

  // A picture in Underlay with the teal outline: baseline, left edge, the
  // profile through Profile, the right edge down from the profile's end.
  static QImage Outline(const QVector<QPoint>& profile, const QColor& underlay = Qt::white) {
    QImage image = NewChartImage(kWidth, kHeight);
    image.fill(underlay);
    GdiCanvas canvas(image);
    canvas.SetPenColor(OutlineTeal());
    canvas.SetPenWidth(1);
    canvas.MoveTo(50, kBaseY);
    canvas.LineTo(50 + kPlotWidth, kBaseY);
    canvas.MoveTo(50, kBaseY);
    for (const QPoint& p : profile) canvas.LineTo(p.x(), p.y());
    canvas.LineTo(50 + kPlotWidth, kBaseY);
    canvas.Image();
    return image;
  }

  static QImage Hill(const QColor& underlay = Qt::white) {
    return Outline({QPoint(50, 20), QPoint(70, 25), QPoint(90, 30)}, underlay);
  }

  void Fill(QImage& image, int endX = 0) {
    GdiCanvas canvas(image);
    FillProfileArea(context_, canvas, kHeight, kBaseY, kPlotWidth, endX);
    canvas.Image();
  }

  static int CountColour(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == Rgb(colour)) ++n;
    return n;
  }

  RenderContext context_;

 private:
  std::optional<OptionsGuard> settings_;
  TWorkingColors savedColors_;
  bool savedMade_ = false;
};

TEST_F(AreaFillTest, DecisionTable) {
  struct Case {
    const char* name;
    bool made;
    int fillStyle;
    bool gradient;
    bool pictureChecked;
    QColor inside;   // under the profile
    QColor outside;  // around it
  } cases[] = {
      {"picture kept, no fill", true, 1, false, false, KeyColor(), KeyColor()},
      {"picture kept, gradient", true, 0, true, false, kUnderlay, KeyColor()},
      {"picture kept, fill", true, 0, false, false, kFill, KeyColor()},
      {"no picture, no fill", false, 1, true, true, kUnderlay, kUnderlay},
      {"gradient, picture item checked", false, 0, true, true, kUnderlay, KeyColor()},
      {"gradient, picture item clear", false, 0, true, false, kUnderlay, kBackground},
      {"plain fill", false, 0, false, false, kFill, kUnderlay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackgroundBitmapMade = c.made;
    Options.FillStyle = c.fillStyle;
    Options.GradientFill = c.gradient;
    context_.View.BackgroundPicture = c.pictureChecked;
    QImage image = Hill(kUnderlay);
    Fill(image);
    EXPECT_EQ(image.pixel(70, 45), Rgb(c.inside));
    EXPECT_EQ(image.pixel(55, 48), Rgb(c.inside));
    EXPECT_EQ(image.pixel(60, 5), Rgb(c.outside));    // above the profile
    EXPECT_EQ(image.pixel(20, 55), Rgb(c.outside));   // left of the plot
    EXPECT_EQ(image.pixel(95, 58), Rgb(c.outside));   // right of it, below the baseline
    EXPECT_EQ(image.pixel(70, 50), OutlineTealRgb);   // the outline itself stays
  }
}

TEST_F(AreaFillTest, HatchStylesPaintOnlyTheirPattern) {
  Options.FillStyle = 2;  // horizontal lines, every eighth row from row 3
  QImage image = Hill();
  Fill(image);
  EXPECT_EQ(image.pixel(70, 43), Rgb(kFill));
  EXPECT_EQ(image.pixel(70, 44), Rgb(Qt::white));
  EXPECT_EQ(image.pixel(60, 11), Rgb(Qt::white));   // a pattern row, but outside
}

TEST_F(AreaFillTest, EndOfTourSeedFillsTheRegionLeftOfIt) {
  // The profile touches the baseline at x 70: two regions under it.
  const QVector<QPoint> twoHills{QPoint(50, 30), QPoint(70, 50), QPoint(90, 30)};
  QImage right = Outline(twoHills);
  Fill(right);
  EXPECT_EQ(right.pixel(85, 45), Rgb(kFill));
  EXPECT_EQ(right.pixel(55, 45), Rgb(Qt::white));

  QImage left = Outline(twoHills);
  Fill(left, 65);  // seeds at (64, 49)
  EXPECT_EQ(left.pixel(55, 45), Rgb(kFill));
  EXPECT_EQ(left.pixel(85, 45), Rgb(Qt::white));
}

TEST_F(AreaFillTest, SeedOnOrAboveTheOutlineMovesLeft) {
  struct Case {
    const char* name;
    QVector<QPoint> profile;
    QPoint inside;
  } cases[] = {
      // Down to the baseline at x 80 and along it: (88, 49) lies above.
      {"ends on the floor", {QPoint(50, 20), QPoint(80, 50), QPoint(90, 50)}, QPoint(60, 45)},
      // Ends on the row above the baseline: the seed is on the outline.
      {"ends on the seed row",
       {QPoint(50, 20), QPoint(70, 40), QPoint(80, 49), QPoint(90, 49)},
       QPoint(60, 45)},
      // Dips below the floor (allowed down to the baseline + 2 with the km bar).
      {"dips below the floor", {QPoint(50, 20), QPoint(85, 52), QPoint(90, 52)}, QPoint(60, 45)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = Outline(c.profile);
    EXPECT_FALSE(SeedUnderOutline(image, 88, kBaseY - 1));
    const int seed = GuardedFillSeedX(image, 88, kBaseY - 1);
    EXPECT_GT(seed, 50);
    EXPECT_LT(seed, 88);
    Fill(image);
    EXPECT_EQ(image.pixel(c.inside), Rgb(kFill));
    // The background around the profile is not flooded.
    EXPECT_EQ(image.pixel(60, 5), Rgb(Qt::white));
    EXPECT_EQ(image.pixel(20, 55), Rgb(Qt::white));
    EXPECT_EQ(image.pixel(89, 45), Rgb(Qt::white));
  }
}

TEST_F(AreaFillTest, FlatTourOnTheFloorIsNotFilled) {
  QImage image = Outline({QPoint(50, 50), QPoint(90, 50)});
  EXPECT_EQ(GuardedFillSeedX(image, 88, kBaseY - 1), -1);
  Fill(image);
  EXPECT_EQ(CountColour(image, kFill), 0);

  // The key-colour fills under the profile are guarded the same way.
  BackgroundBitmapMade = true;
  Options.FillStyle = 1;
  QImage kept = Outline({QPoint(50, 50), QPoint(90, 50)});
  Fill(kept);
  EXPECT_EQ(kept.pixel(60, 5), KeyColorRgb);
  EXPECT_EQ(CountColour(kept, Qt::white), 0);
}

TEST_F(AreaFillTest, SeedTests) {
  QImage image = Hill();
  EXPECT_TRUE(SeedUnderOutline(image, 88, 49));
  EXPECT_FALSE(SeedUnderOutline(image, 50, 49));   // on the left edge
  EXPECT_FALSE(SeedUnderOutline(image, 30, 49));   // nothing above
  EXPECT_FALSE(SeedUnderOutline(image, -1, 49));
  EXPECT_FALSE(SeedUnderOutline(image, 88, kHeight));
  EXPECT_EQ(GuardedFillSeedX(image, 88, 49), 88);
  EXPECT_EQ(GuardedFillSeedX(image, 500, 49), 89);  // clipped to the picture
}

class FaceOutlineTest : public AreaFillTest {
 protected:
  void SetUp() override {
    AreaFillTest::SetUp();
    AllocateRecordingModel();
    MakeFree();
    WorkBuffer.Allocate();
    // The outline follows the body of the last drawing; these are over distance.
    ChartFrame = TChartFrame{};
  }
  void TearDown() override {
    WorkBuffer.Release();
    MakeFree();
    AreaFillTest::TearDown();
  }

  // Samples 0..n-1 at 1 km steps drawn at Points; WorkBuffer as the first
  // pass leaves it (x of sample k at k + 1, the start at 50).
  void Samples(const QVector<QPoint>& points) {
    for (int k = 0; k < points.size(); ++k) {
      Recording->Distance[k] = k;
      WorkBuffer.X[k + 1] = points[k].x();
      WorkBuffer.Y[k + 1] = points[k].y();
    }
    WorkBuffer.X[0] = 50;
    WorkBuffer.Y[0] = points[0].y();
    LastSample = static_cast<int>(points.size()) - 1;
    Options.TimeAxis = false;
    Options.ViewEnd = 100;
  }
};

const QColor kTexture(0, 200, 0);

TEST_F(FaceOutlineTest, OnlyTheAreaUnderTheProfileKeepsTheTexture) {
  Samples({QPoint(50, 30), QPoint(63, 20), QPoint(76, 35), QPoint(90, 25)});
  QImage face = NewChartImage(kWidth, kHeight);
  face.fill(kTexture);
  PrepareFaceOutline(face, kBaseY, 0, kPlotWidth, WorkBuffer);
  EXPECT_EQ(face.pixel(70, 45), Rgb(kTexture));
  EXPECT_EQ(face.pixel(52, 48), Rgb(kTexture));
  EXPECT_EQ(face.pixel(60, 5), KeyColorRgb);
  EXPECT_EQ(face.pixel(95, 40), KeyColorRgb);
  EXPECT_EQ(face.pixel(20, 55), KeyColorRgb);
  EXPECT_EQ(face.pixel(70, 55), KeyColorRgb);   // below the baseline
  EXPECT_EQ(face.pixel(70, 50), OutlineTealRgb);
}

TEST_F(FaceOutlineTest, SamplesBeyondTheViewAreNotOutlined) {
  Samples({QPoint(50, 30), QPoint(63, 20), QPoint(76, 35), QPoint(90, 10)});
  Options.ViewEnd = 2;  // sample 3 lies beyond
  QImage face = NewChartImage(kWidth, kHeight);
  face.fill(kTexture);
  PrepareFaceOutline(face, kBaseY, 0, kPlotWidth, WorkBuffer);
  // The outline runs on from the last sample at its height (35).
  EXPECT_EQ(face.pixel(85, 20), KeyColorRgb);
  EXPECT_EQ(face.pixel(85, 40), Rgb(kTexture));
}

TEST_F(FaceOutlineTest, AProfileTouchingTheTopEdgeMasksBothSides) {
  Samples({QPoint(50, 30), QPoint(63, 0), QPoint(76, 35), QPoint(90, 25)});
  QImage face = NewChartImage(kWidth, kHeight);
  face.fill(kTexture);
  PrepareFaceOutline(face, kBaseY, 0, kPlotWidth, WorkBuffer);
  EXPECT_EQ(face.pixel(55, 3), KeyColorRgb);
  EXPECT_EQ(face.pixel(80, 5), KeyColorRgb);   // right of the peak: cut off from the corner
  EXPECT_EQ(face.pixel(63, 40), Rgb(kTexture));
}

}  // namespace
