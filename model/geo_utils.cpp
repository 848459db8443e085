#include "model/geo_utils.h"

#include "platform/format_settings.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double RadPerDegree = std::numbers::pi / 180.0;
}  // namespace

double GreatCircleKm(double Lat1, double Lat2, double Lon1, double Lon2) {
  if (Lat1 == Lat2 && Lon1 == Lon2) return 0.0;
  const double phi1 = Lat1 * RadPerDegree;
  const double phi2 = Lat2 * RadPerDegree;
  const double cosArc =
      std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos((Lon1 - Lon2) * RadPerDegree);
  // Nearly identical points can round the cosine just past 1; the negated
  // test also refuses NaN from non-finite input.
  if (!(cosArc >= -1.0 && cosArc <= 1.0)) return 0.0;
  return std::acos(cosArc) / RadPerDegree * KmPerDegree;
}

bool TryParseCoordinate(const QString& Text, bool DegMin, double& Value) {
  Value = 0.0;
  if (!DegMin) {
    double plain = 0.0;
    if (TryStrToFloat(Text, plain) && std::isfinite(plain)) {
      Value = plain;
      return true;
    }
  }

  const int point = Text.indexOf(QLatin1Char('.'));
  if (point < 0) return true;

  // The degrees run from the second character to three before the point, the
  // minutes from two before the point to the end: "N4807.123" -> 48, 07.123.
  const int degreeLength = point - 3;
  if (degreeLength <= 0) return false;
  const QString degreeText = Text.mid(1, degreeLength);
  const QString minuteText = Text.mid(point - 2);

  DecimalPointGuard decimalPoint;
  double degrees = 0.0;
  double minutes = 0.0;
  if (!TryStrToFloat(degreeText, degrees) || !TryStrToFloat(minuteText, minutes) || !std::isfinite(degrees) ||
      !std::isfinite(minutes)) {
    return false;
  }

  const QChar hemisphere = Text.at(0).toUpper();
  const double sign = (hemisphere == QLatin1Char('S') || hemisphere == QLatin1Char('W')) ? -1.0 : 1.0;
  Value = sign * (degrees + minutes / 60.0);
  return true;
}

double ParseCoordinate(const QString& Text, bool DegMin) {
  double value = 0.0;
  return TryParseCoordinate(Text, DegMin, value) ? value : 0.0;
}

namespace {
bool RewriteHemisphere(QString& Text, QChar Positive, QChar Negative) {
  QString normalized = Text;
  normalized.replace(QLatin1Char(','), QLatin1Char('.'));
  double value = 0.0;
  if (!TryStrToFloat(normalized, value) || !std::isfinite(value)) return false;
  const QChar letter = value > 0 ? Positive : Negative;
  // asprintf always writes a decimal point, whatever the program separator.
  Text = QString(letter) + QString::asprintf("%.6f", std::fabs(value));
  return true;
}
}  // namespace

bool FormatLatLon(QString& LatText, QString& LonText) {
  DecimalPointGuard decimalPoint;
  const bool latOk = RewriteHemisphere(LatText, QLatin1Char('N'), QLatin1Char('S'));
  const bool lonOk = RewriteHemisphere(LonText, QLatin1Char('E'), QLatin1Char('W'));
  return latOk && lonOk;
}
