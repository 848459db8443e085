#include "analysis/histograms/histogram_classes.h"

#include "model/number_utils.h"
#include "platform/format_settings.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Counts per class, or kilometres per class; a class index outside the
// table is dropped.
struct ClassTable {
  std::vector<int64_t> Count;
  std::vector<double> Km;
  explicit ClassTable(int classes) : Count(size_t(classes), 0), Km(size_t(classes), 0.0) {}
  int Size() const { return int(Count.size()); }
};

int SampleCount(const HistogramInput& input) { return input.Samples ? qMin(input.LastSample, MaxSamples) + 1 : 0; }

QColor Pick(bool soft, QColor softColour, QColor plain) { return soft ? softColour : plain; }

// Whole values from First on, Width to a class: the loops with a constant
// width let the compiler divide by multiplying.
template <int Width, class T>
void CountWhole(const T* values, int n, int first, ClassTable& table) {
  const int64_t classes = table.Size();
  int64_t* counts = table.Count.data();
  for (int i = 0; i < n; ++i) {
    const int64_t v = int64_t(values[i]) - first;
    if (v < 0) continue;
    const int64_t k = v / Width;
    if (k < classes) ++counts[k];
  }
}

template <class T>
void CountWhole(const T* values, int n, int first, int width, ClassTable& table) {
  switch (width) {
    case 5:
      CountWhole<5>(values, n, first, table);
      break;
    case 10:
      CountWhole<10>(values, n, first, table);
      break;
    case 25:
      CountWhole<25>(values, n, first, table);
      break;
    case 50:
      CountWhole<50>(values, n, first, table);
      break;
    default:
      for (int i = 0; i < n; ++i) {
        const int64_t v = int64_t(values[i]) - first;
        if (v >= 0 && v / width < table.Size()) ++table.Count[size_t(v / width)];
      }
  }
}

// Sums kilometres into the classes while the samples stay in one class in a
// register: the same additions in the same order as adding each to its
// class in memory, without waiting for the store of the one before.
class KmRuns {
 public:
  explicit KmRuns(ClassTable& table) : km_(table.Km.data()) {}
  ~KmRuns() {
    if (class_ >= 0) km_[class_] = sum_;
  }
  void Add(int64_t k, double amount) {
    if (k != class_) {
      if (class_ >= 0) km_[class_] = sum_;
      class_ = k;
      sum_ = km_[k];
    }
    sum_ += amount;
  }

 private:
  double* km_;
  int64_t class_ = -1;
  double sum_ = 0;
};

// RoundHalfAway for the values that can fall into a class; anything far
// outside all classes gives a value outside them too.
inline int64_t ClassRound(double x) {
  if (!(x > -1e6 && x < 1e6)) return 1000000000;
  if (x > 0) return int64_t(x + 0.5);
  if (x < 0) return int64_t(x - 0.5);
  return 0;
}

// Class index of a measured value truncated toward zero, or -1 when it lies
// outside 0 .. classes × width (NaN included).
template <int Width>
int64_t TruncatedClass(double value, int64_t classes) {
  if (!(value >= 0 && value < double(classes * Width))) return -1;
  return int64_t(value) / Width;
}

// Speeds (or powers) truncated; with Distances the kilometres since the
// sample before are summed instead of counting, and MinValue drops the
// values below it.
template <int Width>
void CountTruncated(const double* values, const double* distances, int n, double minValue, ClassTable& table) {
  // MinValue is 0 or 1.
  const int64_t classes = table.Size();
  if (!distances) {
    // trunc(v) ≥ 1 when v ≥ 1; trunc(v) ≥ 0 when v > −1; trunc(v) below
    // the whole limit when v is.
    int64_t* counts = table.Count.data();
    const double limit = double(classes * Width);
    const bool fromOne = minValue >= 1;
    for (int i = 0; i < n; ++i) {
      const double v = values[i];
      if (!((fromOne ? v >= 1.0 : v > -1.0) && v < limit)) continue;
      ++counts[int64_t(v) / Width];
    }
    return;
  }
  KmRuns runs(table);
  for (int i = 0; i < n; ++i) {
    const int64_t k = TruncatedClass<Width>(std::trunc(values[i]), classes);
    if (k >= 0) runs.Add(k, i == 0 ? 0.0 : distances[i] - distances[i - 1]);
  }
}

void CountTruncated(const double* values, const double* distances, int n, double minValue, int width,
                    ClassTable& table) {
  switch (width) {
    case 1:
      CountTruncated<1>(values, distances, n, minValue, table);
      break;
    case 2:
      CountTruncated<2>(values, distances, n, minValue, table);
      break;
    case 3:
      CountTruncated<3>(values, distances, n, minValue, table);
      break;
    case 5:
      CountTruncated<5>(values, distances, n, minValue, table);
      break;
    case 10:
      CountTruncated<10>(values, distances, n, minValue, table);
      break;
    case 25:
      CountTruncated<25>(values, distances, n, minValue, table);
      break;
    default:
      CountTruncated<50>(values, distances, n, minValue, table);
      break;
  }
}

HistogramChart Finish(HistogramChart chart, const ClassTable& table, int firstLabel, int step, bool shares, int n,
                      double cap = -1) {
  for (int k = 0; k < table.Size(); ++k) {
    chart.Labels << QString::number(firstLabel + k * step);
    double value = shares ? (n > 0 ? double(table.Count[size_t(k)]) * 100.0 / n : 0.0) : table.Km[size_t(k)];
    if (cap >= 0 && value > cap) value = cap;
    chart.Values << value;
  }
  chart.AxisMaximum = HistogramAxisMaximum(chart.Values);
  return chart;
}

const QColor kMaroon(128, 0, 0);

// Heights come in whole metres: between neighbour samples a metre or none
// is all a second's ride shows (0 % or 12 % at 8 m a step, 0 or 60 m/min).
// The slope is taken over at least 50 m, where a metre is one 2-%-class; the
// climb rate over at least 30 s, where a metre is 2 m/min, one class: over a
// shorter span a metre would step over classes and leave a smooth climb's
// chart a comb. Samples that lie 50 m apart stay pairs of neighbours, and so
// do samples 20 s apart: a recording at that rate counts its own steps.
constexpr double kSlopeSpanKm = 0.05;
constexpr double kClimbRateSpanSeconds = 30;
constexpr double kClimbRateOwnStepSeconds = 20;

// Joins neighbour samples 0..n-1 into spans over which Value (distance or
// time) changes by at least Least, and calls Take(from, to, steps) for each,
// Steps being its steps with a change of their own, the samples each
// neighbour pair stood for. A step that alone changes Value by OwnStep or
// more ends its span there. The steps after the last full span join it.
template <class Value, class Take>
void WalkSpans(int n, Value value, double least, Take take,
               double ownStep = std::numeric_limits<double>::infinity()) {
  int from = 0;
  int64_t steps = 0;
  int spanFrom = -1, spanTo = -1;
  int64_t spanSteps = 0;
  double fromValue = n > 0 ? value(0) : 0;
  double before = fromValue;
  for (int j = 1; j < n; ++j) {
    const double v = value(j);
    const double step = std::abs(v - before);
    if (v != before) ++steps;
    before = v;
    // Nothing covered yet: the span starts here, as a neighbour pair
    // without a change is no pair.
    if (v == fromValue) {
      from = j;
      continue;
    }
    if (std::abs(v - fromValue) < least && step < ownStep) continue;
    if (spanTo >= 0) take(spanFrom, spanTo, spanSteps);
    spanFrom = from;
    spanTo = j;
    spanSteps = steps;
    from = j;
    fromValue = v;
    steps = 0;
  }
  if (from < n - 1) {
    if (spanTo < 0) spanFrom = from;
    spanTo = n - 1;
    spanSteps += steps;
  }
  if (spanTo >= 0) take(spanFrom, spanTo, spanSteps);
}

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
  if (n > 0) CountWhole(input.Samples->HeartRate.data(), n, first, width, table);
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
  const double* power = input.Samples->Power.data();
  for (int i = 0; i < n; ++i) largest = power[i] > largest ? power[i] : largest;
  const int width = PowerClassWidth(largest);
  ClassTable table(21);
  // Class 0 starts at 1 W: no power counts in no class.
  if (n > 0) CountTruncated(input.Samples->Power.data(), nullptr, n, 1.0, width, table);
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
  if (n > 0) CountWhole(input.Samples->Cadence.data(), n, 0, 10, table);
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
  WalkSpans(
      n, [r](int i) { return double(r->Seconds[size_t(i)]); }, kClimbRateSpanSeconds,
      [&](int from, int to, int64_t steps) {
        const int dt = r->Seconds[size_t(to)] - r->Seconds[size_t(from)];
        if (dt == 0) return;
        const int da = r->Altitude[size_t(to)] - r->Altitude[size_t(from)];
        const double rate = da == 0 ? 0.0 : double(da) * 60.0 / dt;
        const int64_t c = ClassRound(rate);
        if (c >= 0 && c <= 51) table.Count[size_t(c / 2)] += steps;
      },
      kClimbRateOwnStepSeconds);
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
  if (n > 0) CountTruncated(r->Speed.data(), chart.Kilometres ? r->Distance.data() : nullptr, n, 0.0, width, table);
  return Finish(chart, table, 0, width, !chart.Kilometres, n);
}

namespace {

// Walks the slopes over spans of kSlopeSpanKm; Add(c, km, steps) with the
// rounded slope, the span's kilometres and its steps with a distance.
template <class Add>
inline void WalkSlopes(const HistogramInput& input, Add add) {
  const int n = SampleCount(input);
  const TKVQType* r = input.Samples;
  WalkSpans(
      n, [r](int i) { return r->Distance[size_t(i)]; }, kSlopeSpanKm,
      [&](int from, int to, int64_t steps) {
        const double dd = r->Distance[size_t(to)] - r->Distance[size_t(from)];
        if (dd == 0) return;
        const double slope = double(r->Altitude[size_t(to)] - r->Altitude[size_t(from)]) * 100.0 / (dd * 1000.0);
        add(ClassRound(slope), dd, steps);
      });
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
  WalkSlopes(input, [&](int64_t c, double, int64_t steps) {
    if (c >= 0 && c <= 51) table.Count[size_t(c / 2)] += steps;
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
  {
    KmRuns runs(table);
    WalkSlopes(input, [&](int64_t c, double dd, int64_t) {
      if (c + 30 >= 0 && c + 30 <= 61) runs.Add((c + 30) / 2, dd);
    });
  }
  return Finish(chart, table, -30, 2, false, SampleCount(input));
}

QString HistogramHoverText(const HistogramChart& chart, int index, double distance) {
  if (index < 0 || index >= chart.Values.size()) return {};
  const double value = chart.Values[index];
  if (chart.Kilometres) {
    const double share = distance == 0 ? 0.0 : value * 100.0 / distance;
    return QStringLiteral("Kilometerwert: ") + FormatFloat(QStringLiteral("0.000"), value) +
           QStringLiteral(" km  ->  ") + FormatFloat(QStringLiteral("0.0"), share) + QStringLiteral(" %");
  }
  QString text = QStringLiteral("Prozentwert: ") + FormatFloat(QStringLiteral("0.0"), value) + QStringLiteral(" %");
  if (chart.Kind == HistogramKind::ClimbRate)
    text += QStringLiteral(" (") + FormatFloat(QStringLiteral("0"), chart.HiddenValues.value(index)) +
            QStringLiteral(" m/h)");
  return text;
}

double WholeTickInterval(double maximum, int mostTicks) {
  const double wanted = maximum / std::max(1, mostTicks);
  if (!std::isfinite(wanted) || wanted <= 1) return 1;
  double power = 1;
  while (power * 10 <= wanted) power *= 10;
  for (;;) {
    for (const double factor : {1.0, 2.0, 5.0})
      if (power * factor >= wanted) return power * factor;
    power *= 10;
  }
}
