/*
 * Checks the track of a recording, which is kept twice: as coordinate and altitude arrays in
 * TGPSPoints and as text lines in the global GPSCoordList. AddPoint fills the arrays and, for
 * imported points, also appends a line; FixLeadingPoints later repairs both, along with the
 * altitudes in ImportBuffer and Recording. These globals are shared by all tests, so the fixture
 * clears the list before and after each one and resets the altitudes. Line texts put latitude
 * first, whereas AddPoint takes altitude, import flag, longitude and then latitude.
 */
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/track_points.h"
#include "platform/format_settings.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
class TrackPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A comma makes the tests meaningful: lines must still use a point, and the separator must be
    // a comma again afterwards.
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    GPSCoordList.Clear();
    AllocateRecordingModel();
  }
  void TearDown() override {
    GPSCoordList.Clear();
    // Covers the low indexes that the FixLeadingPoints tests write; values left there would count
    // as real altitudes in the next test.
    for (int k = 0; k < 8; ++k) {
      Recording->Altitude[k] = 0;
      ImportBuffer->Altitude[k] = 0;
    }
  }
  std::unique_ptr<TGPSPoints> points = std::make_unique<TGPSPoints>();
};
}  // namespace

// Coordinates are rounded, not cut, to eight decimals: 47.123456789 ends in 679. The altitude is a
// plain integer.
TEST_F(TrackPointsTest, LinesAreFormattedWithPointAndEightDecimals) {
  struct Case {
    double latitude, longitude;
    int32_t altitude;
    const char* line;
  };
  const Case cases[] = {
      {48.5, 9.25, 512, "48.50000000;9.25000000;512"},
      {-33.856784, 151.215297, -12, "-33.85678400;151.21529700;-12"},
      {0.0, 0.0, 0, "0.00000000;0.00000000;0"},
      {47.123456789, 8.000000004, 25000, "47.12345679;8.00000000;25000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrackPointList::FormatLine(c.latitude, c.longitude, c.altitude), QString::fromLatin1(c.line));
  }
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

// The comma set by the fixture must not make "48,5" readable. Altitudes may have a fraction here
// although FormatLine writes none. A refused line leaves the latitude at its preset -1.
TEST_F(TrackPointsTest, ParseLineAcceptsOnlyThreePointDecimalNumbers) {
  struct Case {
    const char* line;
    bool ok;
    double latitude, longitude, altitude;
  };
  const Case cases[] = {
      {"48.50000000;9.25000000;512", true, 48.5, 9.25, 512},
      {"-33.5;151.25;-12.5", true, -33.5, 151.25, -12.5},
      {"48;9;0", true, 48, 9, 0},
      {"48,5;9,25;512", false, 0, 0, 0},
      {"48.5;9.25", false, 0, 0, 0},
      {"48.5;9.25;512;7", false, 0, 0, 0},
      {"48.5;;512", false, 0, 0, 0},
      {"Nord;Ost;Hoch", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    double latitude = -1, longitude = -1, altitude = -1;
    const bool ok = TrackPointList::ParseLine(QString::fromLatin1(c.line), latitude, longitude, altitude);
    EXPECT_EQ(ok, c.ok) << c.line;
    if (ok) {
      EXPECT_DOUBLE_EQ(latitude, c.latitude) << c.line;
      EXPECT_DOUBLE_EQ(longitude, c.longitude) << c.line;
      EXPECT_DOUBLE_EQ(altitude, c.altitude) << c.line;
    } else {
      EXPECT_EQ(latitude, -1) << c.line;
    }
  }
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

// Line and Replace accept any index: outside the list, Line gives an empty text and Replace does
// nothing. FixLeadingPoints can therefore meet a list shorter than the track.
TEST_F(TrackPointsTest, ListKeepsReplacesAndGuardsItsLines) {
  GPSCoordList.SetLines({QStringLiteral("1.00000000;2.00000000;3"), QStringLiteral("4.00000000;5.00000000;6")});
  GPSCoordList.Append(7, 8, 9);
  ASSERT_EQ(GPSCoordList.Count(), 3);
  EXPECT_EQ(GPSCoordList.Line(2), QStringLiteral("7.00000000;8.00000000;9"));

  GPSCoordList.Replace(0, 10.5, 11.5, 12);
  GPSCoordList.Replace(3, 99, 99, 99);  // past the end: ignored
  GPSCoordList.Replace(-1, 99, 99, 99);
  EXPECT_EQ(GPSCoordList.Lines(),
            (QStringList{QStringLiteral("10.50000000;11.50000000;12"), QStringLiteral("4.00000000;5.00000000;6"),
                         QStringLiteral("7.00000000;8.00000000;9")}));
  EXPECT_TRUE(GPSCoordList.Line(3).isEmpty());
  EXPECT_TRUE(GPSCoordList.Line(-1).isEmpty());
}

TEST_F(TrackPointsTest, AddPointDropsEverythingBeyond55000Points) {
  // Setting the count directly skips filling the arrays, so only the last free place is left. The
  // list doesn't follow that shortcut and ends up with one line.
  points->PointCount = MaxSamples - 1;
  points->AddPoint(300, true, 9.5f, 48.5f);
  EXPECT_EQ(points->PointCount, MaxSamples);
  EXPECT_EQ(points->Latitude[MaxSamples - 1], 48.5f);

  points->AddPoint(400, true, 10.5f, 49.5f);
  EXPECT_EQ(points->PointCount, MaxSamples);
  // The arrays have one slot past the last point, which a dropped point must not touch.
  EXPECT_EQ(points->Latitude[MaxSamples], 0.0f);
  EXPECT_EQ(points->Altitude[MaxSamples], 0);
  EXPECT_EQ(GPSCoordList.Count(), 1);
}

// Imported altitudes are kept from -600 to 25000 inclusive, and others become 0. For points not
// from an import the given altitude is ignored: the first two get 0, and from the third on the
// altitude of the point before is copied, so 740 after 800 is stored as 800.
TEST_F(TrackPointsTest, AddPointAltitudeRules) {
  struct Case {
    const char* name;
    int32_t pointsBefore;
    int32_t previousAltitude;
    int32_t altitude;
    bool fromImport;
    int32_t stored;
  };
  const Case cases[] = {
      {"import keeps a plain altitude", 5, 100, 740, true, 740},
      {"import keeps 25000", 5, 100, 25000, true, 25000},
      {"import drops above 25000", 5, 100, 25001, true, 0},
      {"import keeps -600", 5, 100, -600, true, -600},
      {"import drops below -600", 5, 100, -601, true, 0},
      {"first point not from import", 0, 0, 740, false, 0},
      {"second point not from import", 1, 800, 740, false, 0},
      {"later point takes the one before", 2, 800, 740, false, 800},
      {"invalid altitude, not from import", 3, 650, 30000, false, 650},
  };
  for (const Case& c : cases) {
    auto p = std::make_unique<TGPSPoints>();
    p->PointCount = c.pointsBefore;
    if (c.pointsBefore > 0) p->Altitude[c.pointsBefore - 1] = c.previousAltitude;
    p->AddPoint(c.altitude, c.fromImport, 8.25f, 47.75f);
    EXPECT_EQ(p->PointCount, c.pointsBefore + 1) << c.name;
    EXPECT_EQ(p->Altitude[c.pointsBefore], c.stored) << c.name;
    EXPECT_EQ(p->Latitude[c.pointsBefore], 47.75f) << c.name;
    EXPECT_EQ(p->Longitude[c.pointsBefore], 8.25f) << c.name;
  }
}

TEST_F(TrackPointsTest, OnlyImportedPointsGetALineAndTheBoxIsLeftToTheCaller) {
  points->AddPoint(512, true, 9.25f, 48.5f);
  // The line shows the stored altitude, so the rejected 30000 appears as 0. Quarter-degree values
  // are exact in float, which keeps the expected texts free of rounding noise.
  points->AddPoint(30000, true, 9.5f, 48.75f);
  points->AddPoint(600, false, 9.75f, 49.0f);
  EXPECT_EQ(GPSCoordList.Lines(),
            (QStringList{QStringLiteral("48.50000000;9.25000000;512"), QStringLiteral("48.75000000;9.50000000;0")}));
  // The box still has its inverted start values, minimum above maximum; AddPoint doesn't widen it,
  // so the caller has to.
  EXPECT_EQ(points->MaxLat, -999999.0f);
  EXPECT_EQ(points->MinLat, 999999.0f);
  EXPECT_EQ(points->MaxLon, -999999.0f);
  EXPECT_EQ(points->MinLon, 999999.0f);
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

// The first real point is at index 3, and its position and altitude are copied to points 0 to 2
// and their lines. In the two records only altitudes that are still 0 are filled, so 380 and 390
// survive.
TEST_F(TrackPointsTest, FixLeadingPointsFillsTheLeadingNullPoints) {
  points->AddPoint(0, true, 0, 0);
  points->AddPoint(0, true, 0, 0);
  points->AddPoint(0, true, 0, 0);
  points->AddPoint(412, true, 9.25f, 48.5f);
  points->AddPoint(420, true, 9.5f, 48.75f);
  ImportBuffer->Altitude[1] = 380;  // a real altitude stays
  Recording->Altitude[2] = 390;

  points->FixLeadingPoints();
  ASSERT_EQ(points->PointCount, 5);
  for (int k = 0; k < 4; ++k) {
    float latitude = 0, longitude = 0;
    points->GetPoint(k, latitude, longitude);
    EXPECT_EQ(latitude, 48.5f) << k;
    EXPECT_EQ(longitude, 9.25f) << k;
    EXPECT_EQ(points->Altitude[k], 412) << k;
    EXPECT_EQ(GPSCoordList.Line(k), QStringLiteral("48.50000000;9.25000000;412")) << k;
  }
  EXPECT_EQ(points->Latitude[4], 48.75f);
  EXPECT_EQ(GPSCoordList.Line(4), QStringLiteral("48.75000000;9.50000000;420"));

  EXPECT_EQ(ImportBuffer->Altitude[0], 412);
  EXPECT_EQ(ImportBuffer->Altitude[1], 380);
  EXPECT_EQ(ImportBuffer->Altitude[2], 412);
  EXPECT_EQ(Recording->Altitude[0], 412);
  EXPECT_EQ(Recording->Altitude[2], 390);
  EXPECT_EQ(Recording->Altitude[4], 0);  // past the leading points
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

TEST_F(TrackPointsTest, FixLeadingPointsStopsAtAPointOffTheNullPoint) {
  // Only points at exactly (0, 0) count as "no fix"; (0, 5) ends the run and
  // is no real point either (both coordinates must be non-zero).
  points->AddPoint(0, false, 0, 0);
  // Longitude 5 with latitude 0 ends the leading run, so only point 0 is filled, from the real
  // point at index 3. The null point at index 2 comes after the run and stays as it is.
  points->AddPoint(0, false, 5, 0);
  points->AddPoint(0, false, 0, 0);
  points->AddPoint(0, false, 9.25f, 48.5f);
  points->FixLeadingPoints();
  EXPECT_EQ(points->Latitude[0], 48.5f);
  EXPECT_EQ(points->Longitude[1], 5.0f);
  EXPECT_EQ(points->Latitude[1], 0.0f);
  EXPECT_EQ(points->Latitude[2], 0.0f);
  EXPECT_EQ(points->Longitude[2], 0.0f);
  EXPECT_EQ(GPSCoordList.Count(), 0);  // no lines to replace, none made up
}

// Longitude 7.5 with latitude 0 isn't a real point, so there is nothing to copy from, and both the
// points and their lines are removed.
TEST_F(TrackPointsTest, FixLeadingPointsWithoutARealPointDropsTheTrack) {
  points->AddPoint(300, true, 0, 0);
  points->AddPoint(310, true, 7.5f, 0);
  points->AddPoint(320, true, 0, 0);
  ASSERT_EQ(GPSCoordList.Count(), 3);
  points->FixLeadingPoints();
  EXPECT_EQ(points->PointCount, 0);
  EXPECT_EQ(GPSCoordList.Count(), 0);
}

TEST_F(TrackPointsTest, FixLeadingPointsWithoutRecordsTouchesOnlyThePoints) {
  THRMType* const buffer = ImportBuffer;
  TKVQType* const recording = Recording;
  ImportBuffer = nullptr;
  Recording = nullptr;
  points->AddPoint(0, true, 0, 0);
  points->AddPoint(500, true, 9.25f, 48.5f);
  points->FixLeadingPoints();
  // The globals must be back before the test ends, because TearDown writes through both pointers.
  ImportBuffer = buffer;
  Recording = recording;
  EXPECT_EQ(points->Latitude[0], 48.5f);
  EXPECT_EQ(points->Altitude[0], 500);
  EXPECT_EQ(GPSCoordList.Line(0), QStringLiteral("48.50000000;9.25000000;500"));
}

// Clear resets the count and the coordinates, including the extra slot at MaxSamples. Code that
// reuses the object must not take old altitudes or box limits for fresh ones.
TEST_F(TrackPointsTest, ClearZeroesCoordinatesButKeepsAltitudesAndBox) {
  points->AddPoint(500, true, 9.25f, 48.5f);
  points->Latitude[MaxSamples] = 1.5f;
  points->Longitude[MaxSamples] = 2.5f;
  points->MaxLat = 48.5f;
  points->Clear();
  EXPECT_EQ(points->PointCount, 0);
  EXPECT_EQ(points->Latitude[0], 0.0f);
  EXPECT_EQ(points->Longitude[0], 0.0f);
  EXPECT_EQ(points->Latitude[MaxSamples], 0.0f);
  EXPECT_EQ(points->Longitude[MaxSamples], 0.0f);
  EXPECT_EQ(points->Altitude[0], 500);
  EXPECT_EQ(points->MaxLat, 48.5f);
}

// The limit is the array size, not PointCount: the track is empty here, yet index MaxSamples is
// read. Beyond it or below zero the outputs are set to 0, replacing the preset -7.
TEST_F(TrackPointsTest, GetPointOutsideTheArraysGivesTheNullPoint) {
  points->Latitude[MaxSamples] = 3.5f;
  points->Longitude[MaxSamples] = 4.5f;
  const struct {
    int32_t index;
    float latitude, longitude;
  } cases[] = {{MaxSamples, 3.5f, 4.5f}, {MaxSamples + 1, 0, 0}, {-1, 0, 0}};
  for (const auto& c : cases) {
    float latitude = -7, longitude = -7;
    points->GetPoint(c.index, latitude, longitude);
    EXPECT_EQ(latitude, c.latitude) << c.index;
    EXPECT_EQ(longitude, c.longitude) << c.index;
  }
}
