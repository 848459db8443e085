#pragma once
// Metric/imperial conversion for imports and table conversions. One converter
// per job; Mode 1 converts, Mode 0 lets the metric values pass.

#include <cstdint>

class TConvertClass {
 public:
  TConvertClass() = default;

  // 0 = metric values (pass through; whole-number results are still rounded),
  // 1 = imperial values (converted).
  uint8_t Mode = 1;

  double MilesToKm(double Miles) const;
  double KmToMiles(double Km) const;
  // Rounded to the nearest whole metre, halves to even, in both modes.
  int32_t FeetToMetres(double Feet) const;
  // Feet to metres without rounding, for callers with a rounding rule of
  // their own.
  double FeetToMetresExact(double Feet) const;
  int32_t MetresToFeet(int32_t Metres) const;
};
