/*
 * Checks the unit converter in both of its modes: with Mode 1 distances and heights are converted
 * between imperial and metric units, with Mode 0 the values pass through. Each test builds its own
 * converter, so a Mode set in one test cannot reach the next.
 */
#include "model/convert.h"

#include <gtest/gtest.h>

TEST(ConvertTest, StartsInImperialMode) {
  TConvertClass converter;
  EXPECT_EQ(converter.Mode, 1);
  EXPECT_NEAR(converter.MilesToKm(1.0), 1.609344, 1e-9);
}

TEST(ConvertTest, ImperialModeConverts) {
  TConvertClass converter;
  converter.Mode = 1;
  EXPECT_NEAR(converter.MilesToKm(26.2), 42.1648, 1e-4);
  EXPECT_NEAR(converter.KmToMiles(100.0), 62.1371192, 1e-9);
  // The two distance factors are each other's reciprocal.
  for (double km : {0.0, 0.001, 12.5, 4000.0}) {
    // The tolerance grows with the distance, about 4e-6 at 4000 km; the added 1 keeps it above
    // zero at 0 km.
    EXPECT_NEAR(converter.MilesToKm(converter.KmToMiles(km)), km, 1e-9 * (1 + km)) << km;
  }

  struct Case {
    double feet;
    int32_t metres;
  };
  // 1000 ft is 304.8 m and must give 305, so cutting off the fraction fails here.
  const Case feetCases[] = {
      {0.0, 0}, {1.0, 0}, {2.0, 1}, {1000.0, 305}, {29029.0, 8848}, {-1378.0, -420},
  };
  for (const Case& c : feetCases) {
    EXPECT_EQ(converter.FeetToMetres(c.feet), c.metres) << c.feet;
  }

  struct MetreCase {
    int32_t metres;
    int32_t feet;
  };
  const MetreCase metreCases[] = {
      {0, 0}, {1, 3}, {100, 328}, {8848, 29029}, {-420, -1378},
  };
  for (const MetreCase& c : metreCases) {
    EXPECT_EQ(converter.MetresToFeet(c.metres), c.feet) << c.metres;
  }
}

TEST(ConvertTest, MetricModePassesValuesButStillRoundsToWholeMetres) {
  TConvertClass converter;
  converter.Mode = 0;
  EXPECT_DOUBLE_EQ(converter.MilesToKm(12.34), 12.34);
  EXPECT_DOUBLE_EQ(converter.KmToMiles(12.34), 12.34);
  EXPECT_EQ(converter.MetresToFeet(1234), 1234);

  struct Case {
    double value;
    int32_t rounded;
  };
  // Halves go to the even neighbour.
  const Case cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.51, 3}, {0.4, 0}, {512.0, 512},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(converter.FeetToMetres(c.value), c.rounded) << c.value;
  }
}
