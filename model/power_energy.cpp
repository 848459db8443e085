#include "model/power_energy.h"

#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_gaps.h"
#include "model/recording_queries.h"
#include "model/time_utils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// LastSample clipped to the arrays; a stray value must not read past them.
int LastIndex() { return std::min<int32_t>(LastSample, MaxSamples); }

// Numerator / Denominator, or false when the denominator is 0 or the result
// is no finite number: a fault, never a stored inf or NaN.
bool Divide(double Numerator, double Denominator, double& Result) {
  if (Denominator == 0) return false;
  const double value = Numerator / Denominator;
  if (!std::isfinite(value)) return false;
  Result = value;
  return true;
}

// Half away from zero like RoundHalfAway, but wide enough for any sum the
// passes can collect; out-of-range values saturate.
int64_t RoundAwayWide(double X) {
  constexpr double limit = 9.0e18;
  if (!(X < limit)) return static_cast<int64_t>(limit);
  if (!(X > -limit)) return -static_cast<int64_t>(limit);
  return static_cast<int64_t>(X < 0 ? std::trunc(X - 0.5) : std::trunc(X + 0.5));
}

int32_t ClampToInt32(int64_t Value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(Value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Elapsed seconds from sample K to sample I, wide so that no stray value
// overflows.
double SecondsBetween(int I, int K) {
  return static_cast<double>(static_cast<int64_t>(Recording->Seconds[I]) - Recording->Seconds[K]);
}

double AltitudeBetween(int I, int K) {
  return static_cast<double>(static_cast<int64_t>(Recording->Altitude[I]) - Recording->Altitude[K]);
}

// Slope s of formulas B and C between samples K and I, and the slope towards
// the next sample (from I - B to I + 1). Run when the two distances differ.
bool UpdateSlopes(int I, int B, int K, TPowerRun& Run, double& Slope) {
  const TKVQType& r = *Recording;
  if (!Divide(AltitudeBetween(I, K) * 100, (r.Distance[I] - r.Distance[K]) * 1000, Slope)) return false;
  Run.NextSlope = 0;
  if (I < LastIndex() - 1 && r.Distance[I + 1] != r.Distance[I - B]) {
    double next = 0;
    if (!Divide(AltitudeBetween(I + 1, I - B) * 100, (r.Distance[I + 1] - r.Distance[I - B]) * 1000, next))
      return false;
    Run.NextSlope = next;
  }
  return true;
}

// Downhill steps cost little: a fifth of the computed power when this step
// falls, or when the step before and the next one both fall. False (Run left
// alone) when P is not finite.
bool ApplyDownhillRule(double Slope, TPowerRun& Run, double& P) {
  if (!std::isfinite(P)) return false;
  if (Slope < 0 || (Run.PreviousSlope < 0 && Run.NextSlope < 0)) P *= 0.2;
  Run.PreviousSlope = Slope;
  return true;
}

}  // namespace

void FindPausedSeconds(TPowerRun& Run) {
  Run.PausedSeconds.clear();
  if (Recording == nullptr) return;
  const TKVQType& r = *Recording;
  const int last = LastIndex();
  std::vector<int> steps;
  std::vector<double> stepKm;
  for (int i = 0; i < last; ++i) {
    steps.push_back(static_cast<int>(SecondsBetween(i + 1, i)));
    stepKm.push_back(r.Distance[i + 1] - r.Distance[i]);
  }
  const std::vector<bool> pauses =
      PauseSteps(steps, stepKm, RecordingInfo ? RecordingInfo->Interval : 0, Options.NetTimeLevel);
  if (std::find(pauses.begin(), pauses.end(), true) == pauses.end()) return;
  Run.PausedSeconds.assign(static_cast<size_t>(last) + 1, 0);
  for (int i = 0; i < last; ++i)
    Run.PausedSeconds[size_t(i) + 1] = Run.PausedSeconds[size_t(i)] + (pauses[size_t(i)] ? steps[size_t(i)] : 0);
}

void InitPowerTable(TPowerRun& Run) {
  Run.Speeds = PowerTableSpeeds;
  Run.Powers = PowerTablePowers;
  Run.SegmentSlope.fill(0);
  Run.SegmentSlopeKnown.fill(false);
  Run.Ring.fill(0);
  Run.RingHasValue.fill(false);
  Run.RingPosition = 0;
}

bool FormulaA(int I, int B, TPowerRun& /*Run*/, double& P) {
  const TKVQType& r = *Recording;
  const int k = I - 1 - B;
  const double m = Options.TotalWeight;
  const double dt = SecondsBetween(I, k);
  const double vi = r.Speed[I] / 3.6;
  const double vk = r.Speed[k] / 3.6;
  P = 0;
  // Without time between the samples the climb and acceleration terms are
  // left out; the air term still counts.
  if (dt != 0) {
    double climb = 0;
    double acceleration = 0;
    if (!Divide(m * 9.8099 * AltitudeBetween(I, k), dt, climb)) return false;
    P = climb;
    if (!Divide(m * 0.5 * (vi * vi - vk * vk), dt, acceleration)) return false;
    P += acceleration;
  }
  const double w = (vi + vk) / 2;
  P += 0.5 * 1.29 * Options.FrontalArea * w * w * w;
  return std::isfinite(P);
}

bool FormulaB(int I, int B, TPowerRun& Run, double& P) {
  const TKVQType& r = *Recording;
  const int k = I - 1 - B;
  const double m = Options.TotalWeight;
  const double dt = SecondsBetween(I, k);
  const double dd = r.Distance[I] - r.Distance[k];
  double slope = Run.PreviousSlope;
  if (dd != 0 && !UpdateSlopes(I, B, k, Run, slope)) return false;
  double u = 0;  // km/h
  double climb = 0;
  if (dt != 0) {
    if (!Divide(dd * 3600, dt, u)) return false;
    if (!Divide(AltitudeBetween(I, k) * 9.81 * m, dt, climb)) return false;
  }
  const double w = u * 1000 / 3600;
  const double air = 0.54225 * Options.FrontalArea * w * w * w;
  const double rolling = 0.0051 * m * 9.81 * w;
  P = climb + rolling + air;
  return ApplyDownhillRule(slope, Run, P);
}

bool FormulaC(int I, int B, TPowerRun& Run, double& P) {
  const TKVQType& r = *Recording;
  const int k = I - 1 - B;
  const double m = Options.TotalWeight;
  const double dt = SecondsBetween(I, k);
  const double dd = r.Distance[I] - r.Distance[k];
  const double temperature = r.Temperature[I] > -39.0 ? r.Temperature[I] : 0;
  double density = 0;
  if (!Divide(352.989, 273 + temperature, density)) return false;
  constexpr double rollingForce = 5.0;  // N
  constexpr double headWind = 0;        // m/s
  if (dt != 0 && !Divide(dd * 1000, dt, Run.AirSpeed)) return false;
  const double w = Run.AirSpeed;
  double climb = 0;
  double slope = Run.PreviousSlope;
  if (dd != 0) {
    if (!Divide(w * AltitudeBetween(I, k) * m * 9.8, dd * 1000, climb)) return false;
    if (!UpdateSlopes(I, B, k, Run, slope)) return false;
  }
  P = climb + w * 0.5 * Options.FrontalArea * density * (w + headWind) * (w + headWind) + w * rollingForce;
  return ApplyDownhillRule(slope, Run, P);
}

bool FormulaD(int I, int B, TPowerRun& Run, double& P) {
  const TKVQType& r = *Recording;
  const int k = I - 1 - B;
  const double v = r.Speed[I];
  bool hasValue = false;
  double value = 0;
  if (v > 0) {
    const int64_t dt = static_cast<int64_t>(r.Seconds[I]) - r.Seconds[k];
    const int32_t weight = ClampToInt32(RoundAwayWide(Options.TotalWeight));
    if (dt != Run.LastInterval || weight != Run.LastWeight) {
      Run.LastInterval = ClampToInt32(dt);
      Run.LastWeight = weight;
      Run.ClimbFactor = dt > 0 ? weight * 9.81 / static_cast<double>(dt) : 0;
    }
    // The table ends at 255 km/h; faster samples stay on its last segment.
    int j = 0;
    while (j < PowerTableSize - 2 && v >= Run.Speeds[j + 1]) ++j;
    if (!Run.SegmentSlopeKnown[j]) {
      if (!Divide(Run.Powers[j + 1] - Run.Powers[j], Run.Speeds[j + 1] - Run.Speeds[j], Run.SegmentSlope[j]))
        return false;
      Run.SegmentSlopeKnown[j] = true;
    }
    const double base = Run.Powers[j] + (v - Run.Speeds[j]) * Run.SegmentSlope[j];
    const double raw = base + AltitudeBetween(I, k) * Run.ClimbFactor;
    if (!std::isfinite(raw)) return false;
    value = std::max<double>(0, static_cast<double>(RoundAwayWide(raw)));
    hasValue = true;
  }
  Run.Ring[Run.RingPosition] = value;
  Run.RingHasValue[Run.RingPosition] = hasValue;
  Run.RingPosition = (Run.RingPosition + 1) % 3;
  // Oldest to newest; a sample without speed discards everything before it.
  double sum = 0;
  int count = 0;
  for (int n = 0; n < 3; ++n) {
    const int at = (Run.RingPosition + n) % 3;
    if (!Run.RingHasValue[at]) {
      sum = 0;
      count = 0;
      continue;
    }
    sum += Run.Ring[at];
    ++count;
  }
  P = count > 0 ? sum / count : 0;
  return true;
}

void ComputeSamplePower(int I, int B, TPowerRun& Run) {
  if (Recording == nullptr) return;
  if (I < 0 || I > LastIndex()) return;
  const int k = I - 1 - B;
  if (k < 0) return;
  double p = 0;
  bool ok = false;
  switch (Options.PowerFormula) {
    case 1:
      ok = FormulaA(I, B, Run, p);
      break;
    case 2:
      ok = FormulaB(I, B, Run, p);
      break;
    case 3:
      ok = FormulaC(I, B, Run, p);
      break;
    case 4:
      ok = FormulaD(I, B, Run, p);
      break;
    default:
      return;
  }
  // A failed computation leaves the sample as it was.
  if (!ok || !std::isfinite(p)) return;
  if (p < 0) p = 0;
  TKVQType& r = *Recording;
  r.Power[I] = p;
  // Mechanical work in kcal at 20 % efficiency, none in a pause.
  double working = SecondsBetween(I, k);
  if (static_cast<size_t>(I) < Run.PausedSeconds.size())
    working -= static_cast<double>(Run.PausedSeconds[size_t(I)] - Run.PausedSeconds[size_t(k)]);
  const double energy = working * p / 4186.8 * 5.0;
  if (energy > 0) Run.EnergySum += RoundAwayWide(energy);
  if (B == 3) {
    const double step = (r.Power[I] - r.Power[I - 4]) * 0.25;
    r.Power[I - 1] = r.Power[I] - step;
    r.Power[I - 2] = r.Power[I - 1] - step;
    r.Power[I - 3] = r.Power[I - 2] - step;
  }
}

void EnergyFromPower(int64_t SampleEnergySum) {
  if (Recording == nullptr || RecordingInfo == nullptr) return;
  const int last = LastIndex();
  double sum = 0;
  int count = 0;
  for (int i = 1; i <= last; ++i) {
    sum += Recording->Power[i];
    if (Recording->Power[i] > 0) ++count;
  }
  quint16 hours = 0, minutes = 0, seconds = 0;
  ParseHms(RecordingInfo->MovingTime, hours, minutes, seconds);
  const int movingMinutes = hours * 60 + minutes;
  double mean = 0;
  if (!Divide(sum, count, mean)) return;
  const double energy = mean * 0.001 * 60 * movingMinutes * 5 * (1 / 4.2);
  if (!std::isfinite(energy)) return;
  const double chosen = static_cast<double>(SampleEnergySum) > energy ? static_cast<double>(SampleEnergySum) : energy;
  RecordingInfo->Energy = ClampToInt32(RoundAwayWide(chosen));
}

int InterpolateHeartRates(int Index, int Count, THeartRateSeconds& Values) {
  if (Recording == nullptr) return 0;
  const int last = LastIndex();
  if (Index < 0 || Index > last) return 0;
  if (Count < 2 || Count > MaxInterpolatedInterval) return 0;
  const double first = Recording->HeartRate[Index];
  // The entry after the last sample is 0 after a clear or stale after edits:
  // the last sample holds its own rate instead.
  const double next = Index < last ? Recording->HeartRate[Index + 1] : first;
  for (int j = 0; j < Count; ++j) Values[j] = first + j * (next - first) / (Count - 1);
  return Count;
}

void EnergyFromHeartRate() {
  if (Recording == nullptr || RecordingInfo == nullptr) return;
  if (RecordingInfo->AvgHeartRate == 0) return;
  const int last = LastIndex();
  const int interval = RecordingInfo->Interval;
  const double m = Options.TotalWeight;
  double sum = 0;
  if (interval == 1) {
    for (int i = 0; i <= last; ++i) {
      const double rate = Recording->HeartRate[i];
      if (rate > 90) sum += (rate - 60) * m * 0.03125;
    }
  } else if (interval >= 2 && interval <= MaxInterpolatedInterval) {
    THeartRateSeconds values;
    for (int i = 0; i <= last; ++i) {
      const int n = InterpolateHeartRates(i, interval, values);
      for (int j = 0; j < n; ++j) {
        if (values[j] > 90) sum += (values[j] - 60) * m * 0.03125;
      }
    }
  }
  if (!std::isfinite(sum)) return;
  RecordingInfo->Energy = ClampToInt32(RoundAwayWide(sum * 0.001));
}

void ComputePowerAndEnergy(bool recompute) {
  if (Recording == nullptr || RecordingInfo == nullptr) return;
  const int formula = Options.PowerFormula;
  if (formula < 1 || formula > 4) return;
  TPowerRun run;
  if (formula == 4) InitPowerTable(run);
  run.EnergySum = 0;
  run.LastInterval = 0;
  run.LastWeight = 0;

  THRMGenType& info = *RecordingInfo;
  if (!recompute && HasChannel(0)) {
    switch (Options.CalorieMode) {
      case 0:
        EnergyFromPower(run.EnergySum);
        break;
      case 1:
        if (info.AvgHeartRate != 0)
          EnergyFromHeartRate();
        else
          EnergyFromPower(run.EnergySum);
        break;
      default:
        break;
    }
    return;
  }

  const int last = LastIndex();
  TKVQType& r = *Recording;
  FindPausedSeconds(run);
  // The energy comes from this first pass; the powers are computed once more
  // below and those stay.
  if (Options.CalorieMode == 0 || info.AvgHeartRate == 0) {
    for (int i = 0; i <= last; ++i) {
      r.Power[i] = 0;
      ComputeSamplePower(i, 0, run);
    }
    EnergyFromPower(run.EnergySum);
  }

  if (formula == 4) InitPowerTable(run);
  run.EnergySum = 0;
  run.LastInterval = 0;
  run.LastWeight = 0;
  // Short-interval S710 recordings carry a slope only every 5 s: every fourth
  // sample is computed against the one four back, the rest filled in between.
  const bool everyFourth = Options.S710Mode > 1 && info.Interval < 10;
  for (int i = 0; i <= last; ++i) {
    r.Power[i] = 0;
    if (!everyFourth)
      ComputeSamplePower(i, 0, run);
    else if (i % 4 == 0)
      ComputeSamplePower(i, 3, run);
  }

  if ((info.Distance == 0 && info.Energy == 0) || (Options.CalorieMode == 1 && info.AvgHeartRate > 0))
    EnergyFromHeartRate();
}
