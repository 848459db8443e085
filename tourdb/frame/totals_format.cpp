/*
 * Turns summed tour totals into box texts and edited box texts back into totals. TotalsTextsFor
 * divides the speed and heart rate sums by the tour count, and TotalsFromTexts multiplies the
 * averages by it again, so both need the same count. TotalsFromTexts works on a copy and hands it
 * over only when every box has converted.
 */
#include "tourdb/frame/totals_format.h"

#include "platform/format_settings.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Start values that mean "no tour had one". They are compared exactly, so they must equal what the
// totals are filled with.
constexpr int kNoMinAltitude = 9999;
constexpr double kNoMinTemperature = 90.0;
constexpr double kNoMaxTemperature = -40.0;

QString TwoPlaces(double value) { return FormatFloat(QStringLiteral("0.00"), value); }

QString ConversionMessage(const QString& label, const QString& text) {
  // Both texts go into one arg call, so a "%2" typed into a box is not taken for a placeholder.
  return QStringLiteral("\r'%1' ist kein gültiger Wert für \"%2\".\rEs wurde nichts gespeichert.").arg(text, label);
}

}  // namespace

bool HasMinTemperature(const TTotType& totals) {
  return totals.TourCount != 0 && totals.MinTemperature != kNoMinTemperature;
}

bool HasMaxTemperature(const TTotType& totals) {
  return totals.TourCount != 0 && totals.MaxTemperature != kNoMaxTemperature;
}

TotalsBoxTexts TotalsTextsFor(const TTotType& t) {
  TotalsBoxTexts boxes;
  const int count = t.TourCount;
  if (count == 0) {
    boxes.Label40 = QStringLiteral("0/0");
    return boxes;
  }
  boxes.Label40 = IntToStr(count);
  boxes.Edit2 = TwoPlaces(t.TotalDistance);
  // "9:05:30" has 7 characters and becomes "09:05:30"; longer texts stay as they are.
  boxes.Edit3 = t.TotalDuration.size() == 7 ? QStringLiteral("0") + t.TotalDuration : t.TotalDuration;
  // A speed sum of 100.5 over 3 tours shows 33.5 with two places. Only a negative count gets the
  // bare sum here, as 0 has returned above.
  boxes.Edit4 = TwoPlaces(count < 1 ? t.AvgSpeedSum : t.AvgSpeedSum / count);
  boxes.Edit5 = TwoPlaces(t.MaxSpeed);
  boxes.Edit6 = IntToStr(t.TotalAscent);
  boxes.Edit7 = IntToStr(t.TotalDescent);
  boxes.Edit8 = IntToStr(t.MaxAltitude);
  boxes.Edit27 = t.MinAltitude == kNoMinAltitude ? QStringLiteral("0") : IntToStr(t.MinAltitude);
  // Integer division drops the remainder: 425 over 3 tours shows 141.
  boxes.Edit9 = IntToStr(count < 1 ? t.AvgHeartRateSum : t.AvgHeartRateSum / count);
  boxes.Edit10 = IntToStr(t.PeakHeartRate);
  // The fixed text of a missing temperature.
  boxes.Edit11 = HasMinTemperature(t) ? TwoPlaces(t.MinTemperature) : QStringLiteral("0,00");
  boxes.Edit13 = HasMaxTemperature(t) ? TwoPlaces(t.MaxTemperature) : QStringLiteral("0,00");
  return boxes;
}

int GaugeValue(const QString& text, int minimum, int maximum) {
  double value = 0;
  if (!TryStrToFloat(text, value) || !std::isfinite(value)) return 0;
  // Rounds first and clamps afterwards, so 45.6 becomes 46 and then 40 on a gauge ending at 40.
  // Infinity and NaN were turned away above, because neither could be converted to an int
  // meaningfully.
  return static_cast<int>(qBound<double>(minimum, std::round(value), maximum));
}

bool TotalsFromTexts(const TotalsBoxTexts& boxes, int count, TTotType& totals, QString& error) {
  // Starting from a copy keeps the fields that have no box, such as TourCount.
  TTotType out = totals;
  bool ok = true;
  auto real = [&](const QString& text, const char* label, double& target) {
    // After the first failure the later boxes are skipped, so error names the first bad box in the
    // order of the calls below.
    if (!ok) return;
    double value = 0;
    if (!TryStrToFloat(text, value) || !std::isfinite(value)) {
      error = ConversionMessage(QString::fromUtf8(label), text);
      ok = false;
      return;
    }
    target = value;
  };
  auto whole = [&](const QString& text, const char* label, int32_t& target) {
    if (!ok) return;
    int value = 0;
    if (!TryStrToInt(text.trimmed(), value)) {
      error = ConversionMessage(QString::fromUtf8(label), text);
      ok = false;
      return;
    }
    target = value;
  };
  const int factor = count < 1 ? 1 : count;

  real(boxes.Edit2, "Strecke", out.TotalDistance);
  if (ok) {
    // The duration goes on into the totals arithmetic, so it must read as one.
    static const QRegularExpression hms(QStringLiteral(R"(^\d+:[0-5]\d:[0-5]\d$)"));
    const QString duration = boxes.Edit3.trimmed();
    // Hours may have any number of digits, minutes and seconds need two and end at 59: "123:05:09"
    // passes, "9:5:30" does not.
    if (!hms.match(duration).hasMatch()) {
      error = ConversionMessage(QStringLiteral("Dauer"), boxes.Edit3);
      ok = false;
    } else {
      out.TotalDuration = duration;
    }
  }
  double avgSpeed = 0;
  real(boxes.Edit4, "ø-Speed", avgSpeed);
  // 33.5 with 3 tours is stored as 100.5. After a failed conversion this still runs, but the copy
  // is then dropped.
  out.AvgSpeedSum = avgSpeed * factor;
  int32_t avgHeartRate = 0;
  whole(boxes.Edit9, "ø-Puls", avgHeartRate);
  out.AvgHeartRateSum = avgHeartRate * factor;
  real(boxes.Edit5, "Max-Speed", out.MaxSpeed);
  whole(boxes.Edit10, "Max-Puls", out.PeakHeartRate);
  whole(boxes.Edit6, "Bergauf", out.TotalAscent);
  whole(boxes.Edit7, "Bergab", out.TotalDescent);
  whole(boxes.Edit8, "Maximalhöhe", out.MaxAltitude);
  whole(boxes.Edit27, "Minimalhöhe", out.MinAltitude);
  real(boxes.Edit11, "Min-Temperatur", out.MinTemperature);
  real(boxes.Edit13, "Max-Temperatur", out.MaxTemperature);
  if (!ok) return false;
  totals = out;
  return true;
}
