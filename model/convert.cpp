#include "model/convert.h"

#include "platform/format_settings.h"

namespace {
// The factors are the reciprocals of each other as the imperial readers have
// always used them; keep them bit for bit so that converted files match.
constexpr double KmPerMile = 1.6093440006146922;
constexpr double MilesPerKm = 0.621371192;
constexpr double MetresPerFoot = 0.3048000000012192;
constexpr double FeetPerMetre = 3.280839895;
}  // namespace

double TConvertClass::MilesToKm(double Miles) const { return Mode == 1 ? Miles * KmPerMile : Miles; }

double TConvertClass::KmToMiles(double Km) const { return Mode == 1 ? Km * MilesPerKm : Km; }

int32_t TConvertClass::FeetToMetres(double Feet) const {
  const double metres = Mode == 1 ? Feet * MetresPerFoot : Feet;
  return static_cast<int32_t>(Round(metres));
}

double TConvertClass::FeetToMetresExact(double Feet) const { return Mode == 1 ? Feet * MetresPerFoot : Feet; }

int32_t TConvertClass::MetresToFeet(int32_t Metres) const {
  if (Mode != 1) return Metres;
  return static_cast<int32_t>(Round(Metres * FeetPerMetre));
}
