#include "formats/coordinate_list_points.h"
#include "formats/gps_multitrack.h"
#include "model/options.h"
#include "model/track_points.h"
#include "platform/format_settings.h"
#include "render/track_painter.h"
#include "support/empty_import_test.h"
#include "support/fake_main_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <array>

namespace {

class CoordinateListPoints : public EmptyImportTest {
 protected:
  void SetUp() override {
    EmptyImportTest::SetUp();
    Options = TOptions{};
    SetTrackPreviewWindow([this](TGPSPaint& painter) {
      ++shown_;
      shownPoints_ = painter.PointCount;
      shownLatitude_ = painter.Latitude[1];
      shownLongitude_ = painter.Longitude[1];
      shownMinLat_ = painter.MinLat;
      shownMaxLon_ = painter.MaxLon;
    });
    GPSCoordList.SetLines({"48.5;9.25;400", "48.75;9.5;450", "49;9.75;500"});
  }
  void TearDown() override {
    SetTrackPreviewWindow(nullptr);
    EmptyImportTest::TearDown();
  }

  int shown_ = 0;
  int shownPoints_ = 0;
  float shownLatitude_ = 0, shownLongitude_ = 0, shownMinLat_ = 0, shownMaxLon_ = 0;
  FakeMainWindow window_;
};

TEST_F(CoordinateListPoints, PointListAndSketch) {
  QStringList points;
  LoadCoordinateListPoints(true, &points);
  EXPECT_EQ(points, (QStringList{"48.50000000;9.25000000", "48.75000000;9.50000000", "49.00000000;9.75000000"}));
  ASSERT_EQ(shown_, 1);
  EXPECT_EQ(shownPoints_, 3);
  // Latitude and longitude reach the painter each in its place.
  EXPECT_FLOAT_EQ(shownLatitude_, 48.75f);
  EXPECT_FLOAT_EQ(shownLongitude_, 9.5f);
  EXPECT_FLOAT_EQ(shownMinLat_, 48.5f);
  EXPECT_FLOAT_EQ(shownMaxLon_, 9.75f);
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  // The list itself is left as it was.
  EXPECT_EQ(GPSCoordList.Count(), 3);
}

TEST_F(CoordinateListPoints, SketchOnlyWhenAskedAndSwitchedOn) {
  LoadCoordinateListPoints(false);
  EXPECT_EQ(shown_, 0);
  Options.ShowTrackSketch = false;
  QStringList points;
  LoadCoordinateListPoints(true, &points);
  EXPECT_EQ(shown_, 0);
  EXPECT_EQ(points.size(), 3);
}

TEST_F(CoordinateListPoints, LineThatDoesNotReadThrows) {
  GPSCoordList.SetLines({"48.5;9.25;400", "48.5;abc;400"});
  QStringList points;
  EXPECT_THROW(LoadCoordinateListPoints(true, &points), GpsConversionError);
  EXPECT_EQ(points, QStringList{"48.50000000;9.25000000"});
  EXPECT_EQ(shown_, 0);
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

// Rows of the sketch's yellow wall in the column through the middle of
// segment k-1 -> k.
int WallHeight(const TGPSPaint& painter, const QImage& sketch, int k) {
  const QPoint a = painter.PointPosition(k - 1, sketch.height());
  const QPoint b = painter.PointPosition(k, sketch.height());
  const int x = (a.x() + b.x()) / 2;
  int rows = 0;
  for (int y = 0; y < sketch.height(); ++y)
    if (sketch.pixel(x, y) == qRgb(255, 255, 0)) ++rows;
  return rows;
}

TEST_F(CoordinateListPoints, PseudoThreeDWallsFollowTheTrackAltitudes) {
  // Fed as the map view gets it: the shown painter drawn again in pseudo 3D.
  GPSCoordList.SetLines({"48.5;9.25;400", "48.6;9.35;400", "48.7;9.45;900", "48.8;9.55;1400", "48.9;9.65;30000"});
  std::array<int32_t, 5> altitudes{};
  int low = 0, high = 0;
  SetTrackPreviewWindow([&](TGPSPaint& painter) {
    for (int k = 0; k < 5; ++k) altitudes[k] = painter.Altitude[k];
    painter.Pseudo3D = true;
    QImage sketch(500, 500, QImage::Format_RGB32);
    painter.DrawTrack(sketch.width(), sketch.height(), &sketch, 0);
    low = WallHeight(painter, sketch, 2);
    high = WallHeight(painter, sketch, 3);
  });
  LoadCoordinateListPoints(true);
  EXPECT_EQ(altitudes, (std::array<int32_t, 5>{400, 400, 900, 1400, 0}));
  // Lowest 0 - 50, step 25 over a range of 1450: walls of 950 / 25 and 1450 / 25 pixels.
  EXPECT_NEAR(low, 38, 2);
  EXPECT_NEAR(high, 58, 2);
  // Nothing appended to the list.
  EXPECT_EQ(GPSCoordList.Count(), 5);
}

TEST_F(CoordinateListPoints, WithoutRegisteredWindowNothingIsShown) {
  SetTrackPreviewWindow(nullptr);
  QStringList points;
  LoadCoordinateListPoints(true, &points);
  EXPECT_EQ(points.size(), 3);
}

}  // namespace
