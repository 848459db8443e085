/*
 * Exercises the coordinate helpers with tables of inputs and expected results: distance between
 * two points, parsing and writing of coordinates, and the elevation query that falls back to 0.
 * The parsing and writing tests depend on the program-wide decimal separator, so each sets it
 * through a guard first, and they check that the helpers leave it as they found it. The elevation
 * tests share another global, the installed lookup, which has to be set before the query and
 * cleared before the fake behind it goes away.
 */
#include "model/elevation_lookup.h"
#include "model/geo_utils.h"

#include "platform/format_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

TEST(GeoUtilsTest, GreatCircleDistances) {
  struct Case {
    double lat1, lat2, lon1, lon2;
    double km;
    double tolerance;
  };
  // One degree of arc counts as 111.12 km, so half the globe is 20001.6 km. The arguments run
  // latitude, latitude, longitude, longitude, not point by point. Equal points get a tolerance of
  // 0 because their distance must be exactly zero.
  const Case cases[] = {
      {48.0, 49.0, 11.0, 11.0, 111.12, 1e-9},
      {49.0, 48.0, 11.0, 11.0, 111.12, 1e-9},
      {0.0, 0.0, 10.0, 11.0, 111.12, 1e-9},
      {0.0, 0.0, 0.0, 180.0, 180 * 111.12, 1e-9},
      {-90.0, 90.0, 0.0, 0.0, 180 * 111.12, 1e-9},
      {48.0, 48.0, 11.0, 11.0, 0.0, 0.0},
      // One degree of longitude at 48 N: a little under 111.12 * cos 48.
      {48.0, 48.0, 11.0, 12.0, 74.353, 0.001},
      // Munich to Berlin.
      {48.137, 52.520, 11.575, 13.405, 504.0, 0.1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(GreatCircleKm(c.lat1, c.lat2, c.lon1, c.lon2), c.km, c.tolerance)
        << c.lat1 << "/" << c.lon1 << " -> " << c.lat2 << "/" << c.lon2;
  }
}

TEST(GeoUtilsTest, GreatCircleGivesZeroWhenTheCosineRoundsPastOne) {
  const double lat = 12.0;
  const double lon1 = 10.0;
  const double lon2 = 10.0000000001;
  const double r = std::numbers::pi / 180.0;
  // The longitudes differ by about 1.7e-12 radians, whose cosine is 1 in a double. What remains is
  // sin² + cos² of 12 degrees, which rounds to just above 1, where an arc cosine would give NaN.
  // The assertion below keeps the test from passing without reaching that case.
  const double cosArc =
      std::sin(lat * r) * std::sin(lat * r) + std::cos(lat * r) * std::cos(lat * r) * std::cos((lon1 - lon2) * r);
  ASSERT_GT(cosArc, 1.0) << "these points no longer round past 1 on this machine";

  const double km = GreatCircleKm(lat, lat, lon1, lon2);
  EXPECT_EQ(km, 0.0);

  // NaN equals nothing, not even itself, so these comparisons would fail if a NaN came through.
  // The cosine of infinity is NaN too.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(GreatCircleKm(nan, 48.0, 11.0, 11.0), 0.0);
  EXPECT_EQ(GreatCircleKm(48.0, 48.0, inf, 11.0), 0.0);
}

TEST(GeoUtilsTest, ParseCoordinateForms) {
  // With a comma as separator, the point forms below still have to parse.
  DecimalPointGuard comma(QLatin1Char(','));
  struct Case {
    const char* text;
    bool degMin;
    bool ok;
    double value;
  };
  // The two digits before the point belong to the minutes and what precedes them is degrees:
  // E01130.500 is 011 degrees and 30.5 minutes, about 11.5083. S and W in either case make the
  // value negative. N07.5 fails because no digits are left for the degrees.
  const Case cases[] = {
      {"N4807.123", true, true, 48.0 + 7.123 / 60},
      {"E01130.500", true, true, 11.0 + 30.5 / 60},
      {"S3345.000", true, true, -33.75},
      {"w01130.500", true, true, -(11.0 + 30.5 / 60)},
      {"s3345.000", true, true, -33.75},
      {"n4807.123", true, true, 48.0 + 7.123 / 60},
      // Without the flag a plain number is taken first...
      {"48,5", false, true, 48.5},
      {"-11,25", false, true, -11.25},
      // ...and the degree-minute form only when that fails.
      {"N4807.123", false, true, 48.0 + 7.123 / 60},
      // No decimal point: 0.
      {"N4807", true, true, 0.0},
      {"", true, true, 0.0},
      // Forced, even a plain number is cut into degrees and minutes.
      {"48,5", true, true, 0.0},
      // Parts that are no number.
      {"N07.5", true, false, 0.0},
      {"48.5", false, false, 0.0},
      {"NAB07.5", true, false, 0.0},
      {"N48x7.5", true, false, 0.0},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    // Starts at a value no row expects, so a failed parse must itself write 0.
    double value = 99;
    EXPECT_EQ(TryParseCoordinate(text, c.degMin, value), c.ok) << c.text;
    EXPECT_NEAR(value, c.value, 1e-12) << c.text;
    EXPECT_NEAR(ParseCoordinate(text, c.degMin), c.value, 1e-12) << c.text;
    EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(',')) << c.text;
  }
}

TEST(GeoUtilsTest, ParseCoordinateReadsPlainPointTextUnderPointSeparator) {
  DecimalPointGuard point;
  EXPECT_NEAR(ParseCoordinate(QStringLiteral("48.5"), false), 48.5, 1e-12);
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char('.'));
}

TEST(GeoUtilsTest, FormatLatLonWritesHemisphereAndSixDecimals) {
  DecimalPointGuard comma(QLatin1Char(','));
  struct Case {
    const char* lat;
    const char* lon;
    bool ok;
    const char* latOut;
    const char* lonOut;
  };
  // The sign is taken before rounding: 0.0000001 prints as N0.000000, while exact zero falls to S
  // and W. Either separator is read, but a point is written. A text that does not parse stays as
  // it is, and the other one is still formatted.
  const Case cases[] = {
      {"0", "0", true, "S0.000000", "W0.000000"},
      {"48,1371", "11.5755", true, "N48.137100", "E11.575500"},
      {"-33.75", "-70,5", true, "S33.750000", "W70.500000"},
      {"0.0000001", "-0.0000001", true, "N0.000000", "W0.000000"},
      {"12.3456789", "179.9999996", true, "N12.345679", "E180.000000"},
      {"abc", "1", false, "abc", "E1.000000"},
      {"2", "", false, "N2.000000", ""},
  };
  for (const Case& c : cases) {
    QString lat = QString::fromLatin1(c.lat);
    QString lon = QString::fromLatin1(c.lon);
    EXPECT_EQ(FormatLatLon(lat, lon), c.ok) << c.lat << " " << c.lon;
    EXPECT_EQ(lat, QString::fromLatin1(c.latOut));
    EXPECT_EQ(lon, QString::fromLatin1(c.lonOut));
    EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  }
}

namespace {
// Answers with a preset number and records the last arguments and the number of calls.
class FakeElevationLookup : public ElevationLookup {
 public:
  int answer = 0;
  int calls = 0;
  int service = -1;
  double latitude = 0;
  double longitude = 0;
  int LookupElevation(int Service, double Latitude, double Longitude) override {
    ++calls;
    service = Service;
    latitude = Latitude;
    longitude = Longitude;
    return answer;
  }
};

// Clears the global pointer at scope end. Declared after the fake, it is destroyed first, so the
// pointer never outlives the object it refers to.
struct InstalledLookup {
  explicit InstalledLookup(ElevationLookup* lookup) { SetElevationLookup(lookup); }
  ~InstalledLookup() { SetElevationLookup(nullptr); }
};
}  // namespace

TEST(GeoUtilsTest, ElevationLookupWithoutServiceAnswersZero) {
  // Set explicitly, so the result does not depend on which test ran before.
  SetElevationLookup(nullptr);
  EXPECT_EQ(LookupElevationOrZero(0, 48.1, 11.5), 0);
}

TEST(GeoUtilsTest, ElevationLookupTurnsNoDataIntoZero) {
  FakeElevationLookup fake;
  InstalledLookup installed(&fake);
  struct Case {
    int answer;
    int result;
  };
  // The limit lies between -8000, which is passed on, and -8001, which becomes 0; negative heights
  // above it are real answers.
  const Case cases[] = {
      {1234, 1234}, {0, 0}, {-12, -12}, {-6666, -6666}, {-8000, -8000}, {-8001, 0}, {-32768, 0},
  };
  for (const Case& c : cases) {
    fake.answer = c.answer;
    EXPECT_EQ(LookupElevationOrZero(1, 47.25, 10.75), c.result) << c.answer;
  }
  // The coordinates are the same in every round, yet each query must reach the service exactly
  // once.
  EXPECT_EQ(fake.calls, static_cast<int>(std::size(cases)));
  EXPECT_EQ(fake.service, 1);
  EXPECT_EQ(fake.latitude, 47.25);
  EXPECT_EQ(fake.longitude, 10.75);
}
