#pragma once
// Sunrise and sunset by a short approximation, the dusk notice of the sun
// calculator and the moon's phase word.
//
// Sun times, for a place (degrees) and a day number T:
// - declination δ = 0.40954 × sin(0.0172 × (T − 79.34974));
// - hour angle H = arccos((sin h0 − sin δ × sin φ) / (cos δ × cos φ)) × 12 / π
//   with h0 = −0.0145 rad, the sun's upper limb at the horizon;
// - equation of time E = −0.1752 × sin(0.03343 T + 0.5474) − 0.134 × sin(0.018234 T − 0.1939);
// - sunrise 12 − H − E − λ / 15 + zone, sunset 12 + H − E − λ / 15 + zone.
// At polar day or night the arccos argument leaves −1..1 and there are no
// times. Intermediate values are kept at the precision of 6-byte reals,
// as the times were always worked out, so that minutes cut the same way.

#include <QDate>
#include <QDateTime>
#include <QString>

// The date minus 31 December of the year before the current year (by the
// program's clock), in days: below 1 or above 365 for another year.
int DayOfCurrentYear(const QDate& date);

struct SunTimes {
  bool Defined = false;  // false at polar day or night
  double Sunrise = 0;    // hours of the zone's clock
  double Sunset = 0;
};
SunTimes ComputeSunTimes(double latitude, double longitude, int dayOfYear, int zone);

// "4:15": the whole hours, ":", the whole minutes of the rest in two digits.
QString SunClockText(double hours);

// The notice about dusk today: heading and text, and whether it warns
// (three hours or less to go, or the sun has set).
struct DuskNotice {
  QString Heading;
  QString Text;
  bool Warning = false;
};
// sunset in hours (its whole hours and minutes count), now the clock.
DuskNotice MakeDuskNotice(double sunset, const QDateTime& now);

// k = (Y + T / 365 − 2000) × 12.3685 − 0.19 lunations since 2000 for the
// current year Y; the fraction of k carries k's sign.
double MoonPhaseFraction(int currentYear, int dayOfYear);
// "zunehmend", "Vollmond", "abnehmend" or "Neumond" by round(fraction × 100).
QString MoonPhaseWord(double fraction);

// A place typed as degrees: with the program's separator, else with a
// point, else 0.
double ReadDegrees(const QString& text);
