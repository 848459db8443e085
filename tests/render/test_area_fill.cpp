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
const QColor kUnderlay(10, 20, 30);  // stands for a gradient drawn before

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
    EXPECT_EQ(image.pixel(60, 5), Rgb(c.outside));   // above the profile
    EXPECT_EQ(image.pixel(20, 55), Rgb(c.outside));  // left of the plot
    EXPECT_EQ(image.pixel(95, 58), Rgb(c.outside));  // right of it, below the baseline
    EXPECT_EQ(image.pixel(70, 50), OutlineTealRgb);  // the outline itself stays
  }
}

TEST_F(AreaFillTest, HatchStylesPaintOnlyTheirPattern) {
  Options.FillStyle = 2;  // horizontal lines, every eighth row from row 3
  QImage image = Hill();
  Fill(image);
  EXPECT_EQ(image.pixel(70, 43), Rgb(kFill));
  EXPECT_EQ(image.pixel(70, 44), Rgb(Qt::white));
  EXPECT_EQ(image.pixel(60, 11), Rgb(Qt::white));  // a pattern row, but outside
}

TEST_F(AreaFillTest, EveryHumpBetweenFloorTouchesIsFilled) {
  // Where the profile touches the baseline the area under it falls apart;
  // each part gets the fill, whatever EndX says.
  struct Case {
    const char* name;
    QVector<QPoint> profile;
    int endX;
    QVector<QPoint> inside;
    QVector<QPoint> outside;
  } cases[] = {
      {"one touch",
       {QPoint(50, 30), QPoint(70, 50), QPoint(90, 30)},
       0,
       {QPoint(55, 45), QPoint(85, 45), QPoint(60, 42)},
       {QPoint(70, 40), QPoint(60, 38)}},
      {"one touch, tour end left of it",
       {QPoint(50, 30), QPoint(70, 50), QPoint(90, 30)},
       65,
       {QPoint(55, 45), QPoint(85, 45)},
       {QPoint(70, 40)}},
      {"three touches, flat stretch on the floor",
       {QPoint(50, 40), QPoint(58, 50), QPoint(62, 30), QPoint(66, 50), QPoint(70, 50), QPoint(74, 20), QPoint(78, 50),
        QPoint(84, 25), QPoint(90, 25)},
       0,
       {QPoint(52, 48), QPoint(62, 45), QPoint(74, 40), QPoint(84, 45), QPoint(89, 30)},
       {QPoint(68, 45), QPoint(68, 49), QPoint(58, 45), QPoint(78, 40)}},
      {"touching the seed row only",
       {QPoint(50, 30), QPoint(70, 49), QPoint(90, 30)},
       0,
       {QPoint(55, 45), QPoint(85, 45)},
       {QPoint(70, 45)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = Outline(c.profile);
    Fill(image, c.endX);
    for (const QPoint& p : c.inside) EXPECT_EQ(image.pixel(p), Rgb(kFill)) << p.x() << "," << p.y();
    for (const QPoint& p : c.outside) EXPECT_EQ(image.pixel(p), Rgb(Qt::white)) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixel(20, 55), Rgb(Qt::white));
    EXPECT_EQ(image.pixel(95, 45), Rgb(Qt::white));
  }
}

TEST_F(AreaFillTest, KeyColourAndHatchReachEveryHump) {
  const QVector<QPoint> twoHills{QPoint(50, 30), QPoint(70, 50), QPoint(90, 30)};
  // Picture kept, no fill: around and under the profile, every hump.
  BackgroundBitmapMade = true;
  Options.FillStyle = 1;
  QImage kept = Outline(twoHills);
  Fill(kept);
  EXPECT_EQ(CountColour(kept, Qt::white), 0);

  // A hatch paints its pattern in both humps (row 43 is a pattern row).
  BackgroundBitmapMade = false;
  Options.FillStyle = 2;
  QImage hatched = Outline(twoHills);
  Fill(hatched);
  for (int x : {55, 85}) {
    EXPECT_EQ(hatched.pixel(x, 43), Rgb(kFill)) << x;
    EXPECT_EQ(hatched.pixel(x, 44), Rgb(Qt::white)) << x;
  }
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
      {"ends on the seed row", {QPoint(50, 20), QPoint(70, 40), QPoint(80, 49), QPoint(90, 49)}, QPoint(60, 45)},
      // Dips below the floor (allowed down to the baseline + 2 with the km bar).
      {"dips below the floor", {QPoint(50, 20), QPoint(85, 52), QPoint(90, 52)}, QPoint(60, 45)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = Outline(c.profile);
    EXPECT_FALSE(SeedUnderOutline(image, 88, kBaseY - 1));
    // One part under the profile, seeded left of the old seed.
    const QVector<QPoint> seeds = SeedsUnderOutline(image, 51, 89, kBaseY - 1);
    ASSERT_EQ(seeds.size(), 1);
    EXPECT_GT(seeds[0].x(), 50);
    EXPECT_LT(seeds[0].x(), 88);
    EXPECT_TRUE(SeedUnderOutline(image, seeds[0].x(), seeds[0].y()));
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
  EXPECT_TRUE(SeedsUnderOutline(image, 51, 89, kBaseY - 1).isEmpty());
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
  EXPECT_FALSE(SeedUnderOutline(image, 50, 49));  // on the left edge
  EXPECT_FALSE(SeedUnderOutline(image, 30, 49));  // nothing above
  EXPECT_FALSE(SeedUnderOutline(image, -1, 49));
  EXPECT_FALSE(SeedUnderOutline(image, 88, kHeight));

  // The hill comes nearest to the seed row at its right end (y 30 at x 90).
  struct Case {
    const char* name;
    int left, right, y;
    int seeds;
  } cases[] = {
      {"the plot", 51, 89, 49, 1},
      {"from the left edge on", 0, 89, 49, 1},  // x 0..49 has nothing above
      {"clipped to the picture", 60, 500, 49, 1},
      {"the baseline row", 51, 89, 50, 0},
      {"outside the picture", 51, 89, kHeight, 0},
      {"an empty range", 80, 70, 49, 0},
  };
  for (const Case& c : cases) {
    const QVector<QPoint> seeds = SeedsUnderOutline(image, c.left, c.right, c.y);
    ASSERT_EQ(seeds.size(), c.seeds) << c.name;
    for (const QPoint& seed : seeds) {
      EXPECT_EQ(seed.y(), c.y) << c.name;
      EXPECT_GE(seed.x(), 85) << c.name;
      EXPECT_LE(seed.x(), 89) << c.name;
      EXPECT_TRUE(SeedUnderOutline(image, seed.x(), seed.y())) << c.name;
    }
  }

  // Two humps: one seed each; the floor between them cuts the row.
  const QImage twoHills = Outline({QPoint(50, 30), QPoint(70, 50), QPoint(90, 30)});
  const QVector<QPoint> seeds = SeedsUnderOutline(twoHills, 51, 89, 49);
  ASSERT_EQ(seeds.size(), 2);
  EXPECT_LT(seeds[0].x(), 70);
  EXPECT_GT(seeds[1].x(), 70);
}

TEST_F(AreaFillTest, AroundTheProfileEveryPieceCutOffByTheTopEdge) {
  // Over the top edge between x 60 and 70: the area above the profile falls
  // into a part left of the peak (cut off from the corner by the left axis
  // running over the top too) and the part right of it.
  QImage image = NewChartImage(kWidth, kHeight);
  image.fill(kUnderlay);
  {
    GdiCanvas canvas(image);
    canvas.SetPenColor(OutlineTeal());
    canvas.MoveTo(50, kBaseY);
    canvas.LineTo(90, kBaseY);
    canvas.MoveTo(50, kBaseY);
    canvas.LineTo(50, -5);
    canvas.MoveTo(50, 30);
    canvas.LineTo(60, -10);
    canvas.LineTo(70, -10);
    canvas.LineTo(90, 30);
    canvas.LineTo(90, kBaseY);
  }
  const QVector<QPoint> seeds = SeedsAroundOutline(image, QPoint(1, kHeight - 1), kBaseY);
  // The corner, the margin left of the axis, the piece left of the peak and
  // the one right of it; none under the peak.
  ASSERT_EQ(seeds.size(), 4);
  EXPECT_EQ(seeds[0], QPoint(1, kHeight - 1));
  EXPECT_EQ(seeds[1], QPoint(0, 0));
  EXPECT_LT(seeds[2].x(), 60);
  EXPECT_GT(seeds[3].x(), 70);

  Options.GradientFill = true;
  context_.View.BackgroundPicture = true;
  Fill(image);
  EXPECT_EQ(image.pixel(52, 5), KeyColorRgb);  // left of the peak
  EXPECT_EQ(image.pixel(85, 5), KeyColorRgb);  // right of it
  EXPECT_EQ(image.pixel(20, 55), KeyColorRgb);
  EXPECT_EQ(image.pixel(65, 2), Rgb(kUnderlay));  // under the peak the gradient stays
  EXPECT_EQ(image.pixel(65, 45), Rgb(kUnderlay));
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
  EXPECT_EQ(face.pixel(70, 55), KeyColorRgb);  // below the baseline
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
  EXPECT_EQ(face.pixel(80, 5), KeyColorRgb);  // right of the peak: cut off from the corner
  EXPECT_EQ(face.pixel(63, 40), Rgb(kTexture));
}

TEST_F(FaceOutlineTest, TextureStaysUnderEveryPartOfTheProfile) {
  struct Case {
    const char* name;
    QVector<QPoint> samples;
    QVector<QPoint> texture;
    QVector<QPoint> masked;
  } cases[] = {
      {"touching the floor between two climbs",
       {QPoint(50, 30), QPoint(63, 50), QPoint(76, 20), QPoint(90, 25)},
       {QPoint(53, 45), QPoint(76, 45), QPoint(88, 30)},
       {QPoint(63, 40), QPoint(60, 5), QPoint(20, 55)}},
      {"through the top edge",
       {QPoint(50, 30), QPoint(60, -10), QPoint(70, -10), QPoint(90, 25)},
       {QPoint(65, 2), QPoint(65, 45)},
       {QPoint(52, 5), QPoint(85, 5), QPoint(95, 40)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Samples(c.samples);
    QImage face = NewChartImage(kWidth, kHeight);
    face.fill(kTexture);
    PrepareFaceOutline(face, kBaseY, 0, kPlotWidth, WorkBuffer);
    for (const QPoint& p : c.texture) EXPECT_EQ(face.pixel(p), Rgb(kTexture)) << p.x() << "," << p.y();
    for (const QPoint& p : c.masked) EXPECT_EQ(face.pixel(p), KeyColorRgb) << p.x() << "," << p.y();
  }
}

}  // namespace
