/*
 * Computes sunrise and sunset as decimal hours, formats them as clock texts, words the dusk notice
 * and names the moon's phase. The day number from DayOfCurrentYear feeds both the sun and the moon
 * formula. Sun results may only be used when Defined is set. Intermediate results pass through
 * Real48 at fixed places, and moving or dropping one can shift a displayed minute, because the
 * minutes are cut and not rounded.
 */
#include "analysis/calculators/sun_times.h"

#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <cmath>

namespace {

using Extended = long double;
constexpr Extended kPi = 3.14159265358979323846264338327950288L;
constexpr Extended kHorizon = -0.0145L;  // rad

// A value as a 6-byte real holds it: 40 significant bits.
double Real48(Extended value) {
  // Zero and values that are not finite have no mantissa to round and pass unchanged.
  if (value == 0 || !std::isfinite(double(value))) return double(value);
  int exponent = 0;
  const Extended mantissa = std::frexp(value, &exponent);
  // Scales the mantissa, 0.5 up to 1, to a whole number of 40 bits, rounds it and scales it back.
  // A double has 53 bits and holds the result exactly.
  return double(std::ldexp(std::nearbyint(std::ldexp(mantissa, 40)), exponent - 40));
}

}  // namespace

int DayOfCurrentYear(const QDate& date) {
  // Counting from 31 December makes 1 January day 1.
  const QDate lastOfYearBefore(ClockToday().year() - 1, 12, 31);
  return int(lastOfYearBefore.daysTo(date));
}

SunTimes ComputeSunTimes(double latitude, double longitude, int dayOfYear, int zone) {
  SunTimes times;
  const double phi = Real48(Extended(latitude) * kPi / 180);
  const Extended t = dayOfYear;
  const double declination = Real48(0.40954L * std::sin(0.0172L * (t - 79.34974L)));
  // The cosine of the hour angle. Above 1 the sun stays below the horizon all day, below -1 it
  // stays above.
  const Extended argument = (std::sin(kHorizon) - std::sin(Extended(declination)) * std::sin(Extended(phi))) /
                            (std::cos(Extended(declination)) * std::cos(Extended(phi)));
  // Polar day or night: the sun does not cross the horizon.
  if (!(argument >= -1 && argument <= 1)) return times;
  const double hourAngle = Real48(std::acos(argument) * 12 / kPi);
  const double equation =
      Real48(-0.1752L * std::sin(0.03343L * t + 0.5474L) - 0.134L * std::sin(0.018234L * t - 0.1939L));
  // Each 15 degrees east bring noon an hour forward and the zone moves it back: longitude 15 in
  // zone 1 leaves 12 minus the equation of time.
  const Extended noon = 12 - Extended(equation) - Extended(longitude) / 15 + zone;
  times.Sunrise = Real48(noon - hourAngle);
  times.Sunset = Real48(noon + hourAngle);
  times.Defined = std::isfinite(times.Sunrise) && std::isfinite(times.Sunset);
  return times;
}

namespace {

void SplitClock(double hours, double& whole, double& minutes) {
  whole = std::trunc(hours);
  // Cutting keeps the minutes below 60: 4.25 gives 4 and 15, 4.999 gives 4 and 59.
  minutes = std::trunc((hours - whole) * 60);
}

}  // namespace

QString SunClockText(double hours) {
  double whole = 0, minutes = 0;
  SplitClock(hours, whole, minutes);
  return FloatToStr(whole) + QLatin1Char(':') + FormatFloat(QStringLiteral("00"), minutes);
}

DuskNotice MakeDuskNotice(double sunset, const QDateTime& now) {
  double sunsetHours = 0, sunsetMinutes = 0;
  SplitClock(sunset, sunsetHours, sunsetMinutes);
  const int h = now.time().hour();
  const int m = now.time().minute();
  const double sunsetSeconds = sunsetHours * 3600 + sunsetMinutes * 60;
  const double nowSeconds = h * 3600 + m * 60;
  // Both sides are whole minutes, as the clock's seconds are left out. In the very minute of
  // sunset the difference is 0, which still counts as not set.
  int seconds = int(Round(sunsetSeconds - nowSeconds));
  const bool set = seconds < 0;
  if (set) seconds = int(Round(nowSeconds - sunsetSeconds));
  quint16 hours = 0, minutes = 0, rest = 0;
  SecondsToHmsWords(seconds, hours, minutes, rest);
  const QString clock = now.time().toString(QStringLiteral("hh:mm:ss"));
  const QString left = IntToStr(hours) + QLatin1Char(':') + FormatFloat(QStringLiteral("00"), minutes);

  DuskNotice notice;
  // Compares the clock hours alone: sunset at 20:59 seen at 17:00 gives 3 and already warns, with
  // 3:59 left. After sunset the difference is 0 or less, so that case is a warning too.
  if (sunsetHours - h > 3) {
    notice.Heading = QStringLiteral("Hinweis (") + clock + QStringLiteral("):");
    notice.Text = QStringLiteral("Noch ca. ") + left + QString::fromUtf8(" h bis Eintr. der Dämmerung.");
    return notice;
  }
  notice.Warning = true;
  notice.Heading = QStringLiteral("Achtung (") + clock + QStringLiteral("):");
  notice.Text = set ? QString::fromUtf8("Dämmerung seit ca. ") + left + QStringLiteral(" h")
                    : QString::fromUtf8("Einbruch der Dämmerung in ca. ") + left + QStringLiteral(" h!");
  return notice;
}

double MoonPhaseFraction(int currentYear, int dayOfYear) {
  const double k =
      Real48((Extended(currentYear) + Extended(dayOfYear) * 0.0027397260273972603L - 2000) * 12.3685L - 0.19L);
  // Keeps the part after the last whole lunation: day 100 of 2024 gives k of about 300.043, hence
  // 0.043, which MoonPhaseWord calls "Neumond".
  return Real48(Extended(k) - std::trunc(Extended(k)));
}

QString MoonPhaseWord(double fraction) {
  const int64_t c = Round(fraction * 100);
  if (c >= 11 && c <= 46) return QStringLiteral("zunehmend");
  if (c >= 47 && c <= 54) return QStringLiteral("Vollmond");
  if (c >= 55 && c <= 97) return QStringLiteral("abnehmend");
  // Takes both ends of the cycle, up to 10 and from 98 on, since the new moon lies where the count
  // wraps.
  return QStringLiteral("Neumond");
}

double ReadDegrees(const QString& text) {
  double value = 0;
  if (TryStrToFloat(text, value) && std::isfinite(value)) return value;
  // The second attempt reads with a decimal point, so "50.1166667" is understood even where the
  // program's separator is a comma.
  const DecimalPointGuard point;
  if (TryStrToFloat(text, value) && std::isfinite(value)) return value;
  return 0;
}
