#pragma once
// The fixture of the tests of the readers that build a recording from bare
// coordinates (KML, OVL): the GPS reader fixture without the KMZ dialog, and
// the samples' positions as the coordinate list holds them.

#include "gps_reader_test.h"
#include "model/options.h"
#include "model/track_points.h"

#include <gtest/gtest.h>

struct Position {
  double latitude = 0;
  double longitude = 0;
  int altitude = 0;
};

class CoordinateReaderTest : public GpsReaderTest {
 protected:
  void SetUp() override {
    GpsReaderTest::SetUp();
    Options.KmzOpenMode = 0;
  }

  // Position of sample I, as the coordinate list holds it; RawAltitude
  // receives the altitude as written there.
  static Position CoordinateAt(int i, double* rawAltitude = nullptr) {
    Position p;
    double altitude = 0;
    EXPECT_TRUE(TrackPointList::ParseLine(GPSCoordList.Line(i), p.latitude, p.longitude, altitude))
        << i << ": " << qPrintable(GPSCoordList.Line(i));
    p.altitude = int(altitude);
    if (rawAltitude) *rawAltitude = altitude;
    return p;
  }
};
