#pragma once
// Estimated power of every sample of the loaded recording (Recording,
// LastSample) and the tour's energy in kcal (RecordingInfo->Energy), from the
// rider's settings in Options: PowerFormula (0 none, 1..4 formulas A..D),
// CalorieMode (0 from power, 1 from heart rate), TotalWeight, FrontalArea and
// S710Mode. No messages: a step that would divide by zero is skipped, and a
// sample whose computation fails keeps the power it had before.

#include <array>
#include <cstdint>
#include <vector>

// Formula D's table: power in W at each speed breakpoint in km/h.
constexpr int PowerTableSize = 9;
constexpr std::array<double, PowerTableSize> PowerTableSpeeds{0, 15, 28, 37, 44, 50, 55, 60, 255};
constexpr std::array<double, PowerTableSize> PowerTablePowers{0, 40, 120, 200, 280, 360, 440, 520, 5575};

// Working state of one run of ComputePowerAndEnergy.
struct TPowerRun {
  int64_t EnergySum = 0;  // kcal collected sample by sample
  // Formula D: interval and rounded weight the climb factor was made for.
  int32_t LastInterval = 0;
  int32_t LastWeight = 0;
  double ClimbFactor = 0;
  // Formulas B and C.
  double PreviousSlope = 0;  // % of the sample before
  double NextSlope = 0;      // % towards the next sample
  double AirSpeed = 0;       // formula C's speed in m/s, kept when dt is 0
  // Formula D's table, its cached segment slopes and the ring of three values.
  std::array<double, PowerTableSize> Speeds{};
  std::array<double, PowerTableSize> Powers{};
  std::array<double, PowerTableSize - 1> SegmentSlope{};
  std::array<bool, PowerTableSize - 1> SegmentSlopeKnown{};
  std::array<double, 3> Ring{};
  std::array<bool, 3> RingHasValue{};
  int RingPosition = 0;
  // The seconds of the recording's pauses up to each sample: no work is
  // done in them. Empty: none.
  std::vector<int64_t> PausedSeconds;
};

// Estimates the power of every sample and the energy. With Recompute off and
// measured power present only the energy is computed. Nothing happens while
// Options.PowerFormula is 0 or no formula.
void ComputePowerAndEnergy(bool recompute);

// Run.PausedSeconds of the loaded recording: its pauses (PauseSteps, as the
// zones leave them out) summed up to each sample.
void FindPausedSeconds(TPowerRun& Run);

// Table, slope cache and ring of formula D back to their start.
void InitPowerTable(TPowerRun& Run);

// The four formulas for sample I with look-back B (the sample compared with is
// I - 1 - B, which must be at least 0). Each writes the raw power P in W
// (possibly negative) and returns false when the computation fails.
bool FormulaA(int I, int B, TPowerRun& Run, double& P);
bool FormulaB(int I, int B, TPowerRun& Run, double& P);
bool FormulaC(int I, int B, TPowerRun& Run, double& P);
bool FormulaD(int I, int B, TPowerRun& Run, double& P);

// Power of sample I by Options.PowerFormula, with the steps that follow every
// formula: no negative power, the energy sum, and with B = 3 the three samples
// before I filled linearly. Nothing happens when I - 1 - B is below 0. The
// energy counts the power over the seconds between the two samples that are
// no pause (Run.PausedSeconds).
void ComputeSamplePower(int I, int B, TPowerRun& Run);

// RecordingInfo->Energy from the mean power of samples 1..LastSample over the
// moving time, or SampleEnergySum (the sum of a sample pass) when larger.
// Without any sample above 0 W the energy is left as it is.
void EnergyFromPower(int64_t SampleEnergySum);

// RecordingInfo->Energy from the heart rate, interpolated to one value per
// second for intervals of 2..199 s. Nothing when the average heart rate is 0;
// 0 kcal for other intervals.
void EnergyFromHeartRate();

// Longest interval EnergyFromHeartRate interpolates.
constexpr int MaxInterpolatedInterval = 199;
using THeartRateSeconds = std::array<double, MaxInterpolatedInterval>;

// One heart rate per second from sample Index towards the next one: value j =
// rate(Index) + j * (rate(Index + 1) - rate(Index)) / (Count - 1). The last
// sample interpolates towards its own rate. Returns the number of values
// written: Count when it lies in 2..199 and a recording is loaded, else 0.
int InterpolateHeartRates(int Index, int Count, THeartRateSeconds& Values);
