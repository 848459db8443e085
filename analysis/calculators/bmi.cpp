/*
 * Turns weight and height into a body-mass index, then maps that index to a picture number, a
 * sound number and a German verdict.
 */
#include "analysis/calculators/bmi.h"

#include "platform/format_settings.h"

#include <cstdint>

bool ComputeBmi(double weightKg, double heightCm, double& bmi) {
  const float squared = float(heightCm * 0.01 * heightCm * 0.01);
  if (squared == 0) return false;
  bmi = weightKg / squared;
  return true;
}

BmiClass ClassifyBmi(double bmi) {
  // The fraction is dropped before the comparisons, so 25.9 counts as 25 and is still ideal, while
  // 26.0 is slightly too heavy.
  const auto c = static_cast<uint32_t>(Trunc(bmi));
  if (c <= 17) return {2, 3, QStringLiteral("Krasses Untergewicht!@Sie sollten einen Arzt konsultieren")};
  if (c <= 19) return {1, 7, QStringLiteral("Etwas zu leicht")};
  if (c <= 25) return {0, 1, QStringLiteral("Idealer BMI")};
  if (c <= 30) return {1, 15, QStringLiteral("Etwas zu schwer")};
  return {2, 3, QString::fromUtf8("Eine Diät könnte nicht schaden")};
}
