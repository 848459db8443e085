#include "analysis/histograms/histogram_classes.h"

#include "model/number_utils.h"
#include "platform/format_settings.h"

#include <cmath>
#include <vector>

namespace {

struct ClassTable {
  std::vector<double> Amount;
  explicit ClassTable(int classes) : Amount(size_t(classes), 0.0) {}
  void Add(int64_t index, double amount) {
    if (index >= 0 && index < int64_t(Amount.size())) Amount[size_t(index)] += amount;
  }
};

int SampleCount(const HistogramInput& input) { return input.Samples ? qMin(input.LastSample, MaxSamples) + 1 : 0; }

QColor Pick(bool soft, QColor softColour, QColor plain) { return soft ? softColour : plain; }

HistogramChart Finish(HistogramChart chart, const ClassTable& table, int firstLabel, int step, bool shares, int n,
                      double cap = -1) {
  for (size_t k = 0; k < table.Amount.size(); ++k) {
    chart.Labels << QString::number(firstLabel + int(k) * step);
    double value = table.Amount[k];
    if (shares) value = n > 0 ? value * 100.0 / n : 0.0;
    if (cap >= 0 && value > cap) value = cap;
    chart.Values << value;
  }
  chart.AxisMaximum = HistogramAxisMaximum(chart.Values);
  return chart;
}

const QColor kMaroon(128, 0, 0);

}  // namespace

int NextMultipleOfTen(int m) { return m == 0 ? 0 : (m / 10 + 1) * 10; }

int HistogramAxisMaximum(const QList<double>& values) {
  int m = 0;
  for (double value : values)
    if (value > m) m = RoundHalfAway(value);
  return NextMultipleOfTen(m);
}

HistogramChart BuildHeartRateHistogram(const HistogramInput& input, bool soft) {
  HistogramChart chart;
  chart.Kind = HistogramKind::HeartRate;
  chart.Title = QStringLiteral("Herzfrequenz");
  chart.XCaption = QStringLiteral("P/min");
  chart.LeftCaption = QStringLiteral("%");
  chart.Colour = Pick(soft, QColor(255, 98, 98), QColor(255, 0, 0));
  const bool wide = input.PeakHeartRate >= 140;
  const int width = wide ? 10 : 5;
  const int first = wide ? 0 : 30;
  ClassTable table(22);
  const int n = SampleCount(input);
  for (int i = 0; i < n; ++i) {
    const int hr = input.Samples->HeartRate[size_t(i)];
    if (hr >= first) table.Add((hr - first) / width, 1);
  }
  return Finish(chart, table, first, width, true, n, 100);
}

int PowerClassWidth(double maxPower) { return maxPower < 210 ? 10 : maxPower < 525 ? 25 : 50; }

HistogramChart BuildPowerHistogram(const HistogramInput& input, bool soft) {
  HistogramChart chart;
  chart.Kind = HistogramKind::Power;
  chart.Title = QStringLiteral("Leistung");
  chart.XCaption = QStringLiteral("Watt");
  chart.LeftCaption = QStringLiteral("%");
  chart.Colour = Pick(soft, QColor(248, 253, 181), QColor(255, 255, 0));
  const int n = SampleCount(input);
  double largest = 0;
  for (int i = 0; i < n; ++i) largest = qMax(largest, input.Samples->Power[size_t(i)]);
  const int width = PowerClassWidth(largest);
  ClassTable table(21);
  for (int i = 0; i < n; ++i) {
    const double p = std::trunc(input.Samples->Power[size_t(i)]);
    if (p >= 1 && p < 21.0 * width) table.Add(int64_t(p) / width, 1);
  }
  return Finish(chart, table, 0, width, true, n);
}

HistogramChart BuildCadenceHistogram(const HistogramInput& input, bool soft) {
  HistogramChart chart;
  chart.Kind = HistogramKind::Cadence;
  chart.Title = QStringLiteral("Trittfrequenz");
  chart.XCaption = QStringLiteral("RPM");
  chart.LeftCaption = QStringLiteral("%");
  chart.Colour = Pick(soft, QColor(9, 166, 103), QColor(0, 128, 0));
  ClassTable table(21);
  const int n = SampleCount(input);
  for (int i = 0; i < n; ++i) table.Add(input.Samples->Cadence[size_t(i)] / 10, 1);
  return Finish(chart, table, 0, 10, true, n);
}

HistogramChart BuildClimbRateHistogram(const HistogramInput& input, bool soft) {
  HistogramChart chart;
  chart.Kind = HistogramKind::ClimbRate;
  chart.Title = QStringLiteral("Steigrate");
  chart.XCaption = QStringLiteral("m/min");
  chart.LeftCaption = QStringLiteral("%");
  chart.Colour = Pick(soft, QColor(160, 88, 116), kMaroon);
  ClassTable table(26);
  const int n = SampleCount(input);
  const TKVQType* r = input.Samples;
  for (int j = 1; j < n; ++j) {
    const int dt = r->Seconds[size_t(j)] - r->Seconds[size_t(j - 1)];
    if (dt == 0) continue;
    const int da = r->Altitude[size_t(j)] - r->Altitude[size_t(j - 1)];
    const double rate = da == 0 ? 0.0 : double(da) * 60.0 / dt;
    const int c = RoundHalfAway(rate);
    if (c >= 0 && c <= 51) table.Add(c / 2, 1);
  }
  chart = Finish(chart, table, 0, 2, true, n);
  for (int k = 0; k < 26; ++k) chart.HiddenValues << double(2 * k * 60);
  return chart;
}

int SpeedClassWidth(double maxSpeed) {
  if (maxSpeed < 22) return 1;
  if (maxSpeed < 44) return 2;
  if (maxSpeed < 66) return 3;
  if (maxSpeed < 110) return 5;
  if (maxSpeed < 220) return 10;
  return 50;
}

HistogramChart BuildSpeedHistogram(const HistogramInput& input, int speedMode, bool soft) {
  HistogramChart chart;
  chart.Kind = HistogramKind::Speed;
  chart.Kilometres = speedMode == 2;
  chart.Title = chart.Kilometres ? QStringLiteral("Geschwindigkeit pro Kilometer") : QStringLiteral("Geschwindigkeit");
  chart.XCaption = QStringLiteral("km/h");
  chart.LeftCaption = chart.Kilometres ? QStringLiteral("km") : QStringLiteral("%");
  chart.Colour = Pick(soft, QColor(117, 117, 255), QColor(0, 0, 255));
  const int width = SpeedClassWidth(input.MaxSpeed);
  ClassTable table(22);
  const int n = SampleCount(input);
  const TKVQType* r = input.Samples;
  for (int i = 0; i < n; ++i) {
    const double v = std::trunc(r->Speed[size_t(i)]);
    if (v < 0 || v >= 22.0 * width) continue;
    const double amount =
        chart.Kilometres ? (i == 0 ? 0.0 : r->Distance[size_t(i)] - r->Distance[size_t(i - 1)]) : 1.0;
    table.Add(int64_t(v) / width, amount);
  }
  return Finish(chart, table, 0, width, !chart.Kilometres, n);
}

namespace {

// Walks the pairs with different distances; Add(c, km) with the rounded slope.
template <class Add>
void WalkSlopes(const HistogramInput& input, Add add) {
  const int n = SampleCount(input);
  const TKVQType* r = input.Samples;
  for (int j = 1; j < n; ++j) {
    const double dd = r->Distance[size_t(j)] - r->Distance[size_t(j - 1)];
    if (dd == 0) continue;
    const double slope = double(r->Altitude[size_t(j)] - r->Altitude[size_t(j - 1)]) * 100.0 / (dd * 1000.0);
    add(RoundHalfAway(slope), dd);
  }
}

}  // namespace

HistogramChart BuildSlopeHistogram(const HistogramInput& input, bool soft) {
  HistogramChart chart;
  chart.Kind = HistogramKind::Slope;
  chart.Title = QStringLiteral("Steigung");
  chart.XCaption = QStringLiteral("%");
  chart.LeftCaption = QStringLiteral("%");
  chart.Colour = Pick(soft, QColor(244, 122, 0), kMaroon);
  ClassTable table(26);
  WalkSlopes(input, [&](int c, double) {
    if (c >= 0 && c <= 51) table.Add(c / 2, 1);
  });
  return Finish(chart, table, 0, 2, true, SampleCount(input));
}

HistogramChart BuildSlopePerKmHistogram(const HistogramInput& input, bool soft) {
  HistogramChart chart;
  chart.Kind = HistogramKind::SlopePerKm;
  chart.Kilometres = true;
  chart.Title = QStringLiteral("Steigung pro Kilometer");
  chart.XCaption = QStringLiteral("%");
  chart.LeftCaption = QStringLiteral("km");
  chart.Colour = Pick(soft, QColor(244, 122, 0), kMaroon);
  ClassTable table(31);
  WalkSlopes(input, [&](int c, double dd) {
    if (c + 30 >= 0 && c + 30 <= 61) table.Add((c + 30) / 2, dd);
  });
  return Finish(chart, table, -30, 2, false, SampleCount(input));
}

QString HistogramHoverText(const HistogramChart& chart, int index, double distance) {
  if (index < 0 || index >= chart.Values.size()) return {};
  const double value = chart.Values[index];
  if (chart.Kilometres) {
    const double share = distance == 0 ? 0.0 : value * 100.0 / distance;
    return QStringLiteral("Kilometerwert: ") + FormatFloat(QStringLiteral("0.000"), value) + QStringLiteral(" km  ->  ") +
           FormatFloat(QStringLiteral("0.0"), share) + QStringLiteral(" %");
  }
  QString text = QStringLiteral("Prozentwert: ") + FormatFloat(QStringLiteral("0.0"), value) + QStringLiteral(" %");
  if (chart.Kind == HistogramKind::ClimbRate)
    text += QStringLiteral(" (") + FormatFloat(QStringLiteral("0"), chart.HiddenValues.value(index)) +
            QStringLiteral(" m/h)");
  return text;
}
