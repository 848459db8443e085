/*
 * Estimates slope, speed, climb rate, power and energy use from distance, ascent, time and weight.
 * The two compute functions fill in slope, motion and climbing power, then pass the values to
 * AddResistancesAndEnergy, which needs Speed and ClimbPower already set. The text functions turn
 * finished values or field texts into the pass index label and the clipboard summary.
 */
#include "analysis/calculators/climb_power.h"

#include "platform/format_settings.h"

#include <QStringList>
#include <cmath>

namespace {

constexpr double kGravity = 9.81;
constexpr double kAirFactor = 0.2440125;  // ½ · air density · drag area
constexpr double kRollingFactor = 0.0051;
// Joules per kilocalorie, despite the name: the quotient is stored as Kcal.
constexpr double kJoulePerCalorie = 4186.8;
constexpr double kEfficiency = 0.23;

// From the speed on: air and rolling resistance, the total and the energy.
void AddResistancesAndEnergy(ClimbPowerValues& values, int seconds, double weight) {
  // 18 km/h becomes 5 m/s, which gives 0.2440125 × 125, about 30.5 W, against the air. With 80 kg
  // the rolling part is about 20 W.
  const double u = values.Speed * 1000 / 3600;  // m/s
  values.AirPower = kAirFactor * u * u * u;
  values.RollingPower = kRollingFactor * weight * kGravity * u;
  values.TotalPower = (values.ClimbPower + values.RollingPower + values.AirPower) * 10 * 0.1;
  // Watts times seconds are joules of mechanical work; dividing by the efficiency gives the larger
  // amount the body spends. 200 W over 3600 s are 720000 J, so about 748 kcal or 3130 kJ.
  const double kcal = seconds * values.TotalPower / kJoulePerCalorie / kEfficiency;
  const double kj = kcal * 4.1868;
  // Both are stored or neither, so the pair stays at 0 rather than showing infinity or NaN.
  if (std::isfinite(kcal) && std::isfinite(kj)) {
    values.Kcal = kcal;
    values.Kj = kj;
  }
}

}  // namespace

// 5 km with 300 m of ascent in 1200 s at 80 kg give a slope of 6 %, 15 km/h, 196.2 W against
// gravity and 900 m/h. With 0 seconds, speed and all powers stay 0, while slope and index are
// still computed.
ClimbPowerValues ComputeStretchPower(double deltaKm, double deltaH, int seconds, double weight, double previousSlope) {
  ClimbPowerValues values;
  values.Slope = previousSlope;
  // Only the distance is tested, so a level stretch yields slope 0 and does not keep the previous
  // one.
  if (deltaKm != 0) values.Slope = deltaH * 100 / (deltaKm * 1000);
  if (seconds != 0) {
    values.HasTime = true;
    values.Speed = deltaKm / seconds * 3600;
    values.ClimbPower = deltaH / seconds * (kGravity * weight);
    values.ClimbRate = deltaH * 3600 / seconds;
  }
  const double g = values.Slope;
  // The slope counts squared, weighted by length, plus four times itself: 6 % over 5 km gives 18 +
  // 24 = 42.
  values.PassIndex = g * g * deltaKm * 0.1 + 4 * g;
  AddResistancesAndEnergy(values, seconds, weight);
  return values;
}

ClimbPowerValues ComputeTypedClimbPower(double distanceKm, double ascent, int seconds, double weight,
                                        double previousSlope) {
  ClimbPowerValues values;
  values.Slope = previousSlope;
  // Unlike the stretch version, an ascent of 0 also keeps the previous slope, and the index below
  // is computed from that kept value.
  if (ascent != 0 && distanceKm != 0) values.Slope = ascent * 100 / (distanceKm * 1000);
  if (seconds != 0) {
    values.HasTime = true;
    values.Speed = distanceKm / seconds * 3600;
    values.ClimbPower = ascent * (weight * kGravity) / seconds;
    values.ClimbRate = ascent * 3600 / seconds;
  }
  const double g = values.Slope;
  values.PassIndex = distanceKm * g * g * 0.1 + 4 * g;
  AddResistancesAndEnergy(values, seconds, weight);
  return values;
}

QString PassIndexText(const ClimbPowerValues& values) {
  // A NaN slope fails this comparison too and ends in the "n.a." text.
  if (values.Slope > 0 && std::isfinite(values.PassIndex))
    return QStringLiteral("(Passindex: ") + FormatFloat(QStringLiteral("0.0"), values.PassIndex) + QLatin1Char(')');
  return QStringLiteral("(Passindex: n.a.)");
}

// Works on the texts as displayed, so the summary matches the window's rounding. The flag alone
// decides on the pulse line, and lines holding one blank separate the groups.
QString ClimbSummaryText(const ClimbSummaryFields& f, bool withHeartRate) {
  QStringList lines;
  lines << QStringLiteral("Distanz: ") + f.Distance + QStringLiteral(" km")
        << QStringLiteral("Anstieg: ") + f.Ascent + QStringLiteral(" hm")
        << QStringLiteral("Gewicht: ") + f.Weight + QStringLiteral(" kg");
  if (withHeartRate) lines << QString::fromUtf8("ø-Puls: ") + f.HeartRate + QStringLiteral(" P/min");
  lines << QStringLiteral("Zeit: ") + f.Hours + QLatin1Char(':') + f.Minutes + QLatin1Char(':') + f.Seconds
        << QStringLiteral(" ") << QStringLiteral("Steigung: ") + f.Slope + QStringLiteral(" %")
        << QStringLiteral("Aufstiegsrate: ") + f.ClimbRate + QStringLiteral(" m/h") << QStringLiteral(" ")
        << QStringLiteral("Steigungsleistung: ") + f.ClimbPower + QStringLiteral(" Watt")
        << QStringLiteral("Luftwiderstand: ") + f.AirPower + QStringLiteral(" Watt")
        << QStringLiteral("Rollwiderstand: ") + f.RollingPower + QStringLiteral(" Watt") << QStringLiteral(" ")
        << QStringLiteral("Gesamtleistung: ") + f.TotalPower + QStringLiteral(" Watt")
        << QStringLiteral("Durchschnittstempo: ") + f.Speed + QStringLiteral(" km/h") << QStringLiteral(" ")
        << QString::fromUtf8("geschätzter Kalorienverbrauch: ") + f.Kcal + QStringLiteral(" kcal / ") + f.Kj +
               QStringLiteral(" KJ");
  return lines.join(QLatin1Char('\r'));
}
