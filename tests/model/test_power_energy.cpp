#include "model/power_energy.h"

#include "model/options.h"
#include "model/recording.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <optional>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// A recording and general data of its own for each test; the globals and the
// settings are put back afterwards.
class PowerEnergyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRecording_ = Recording;
    savedInfo_ = RecordingInfo;
    savedLastSample_ = LastSample;
    settings_.emplace();
    recording_ = std::make_unique<TKVQType>();
    info_ = std::make_unique<THRMGenType>();
    Recording = recording_.get();
    RecordingInfo = info_.get();
    LastSample = -1;
    Options.TotalWeight = 80;
    Options.FrontalArea = 0.5;
    Options.S710Mode = 0;
    Options.CalorieMode = 0;
    info_->MovingTime = QStringLiteral("00:00:00");
    info_->Distance = 1.0;
  }

  void TearDown() override {
    Recording = savedRecording_;
    RecordingInfo = savedInfo_;
    LastSample = savedLastSample_;
    settings_.reset();
  }

  // Samples 0..n-1 every Interval seconds; the other channels stay 0.
  void Samples(int n, int interval) {
    LastSample = n - 1;
    info_->Interval = static_cast<uint16_t>(interval);
    for (int i = 0; i < n; ++i) recording_->Seconds[i] = i * interval;
  }
  void Speeds(std::initializer_list<double> values) { Fill(recording_->Speed, values); }
  void Altitudes(std::initializer_list<int32_t> values) { Fill(recording_->Altitude, values); }
  void Distances(std::initializer_list<double> values) { Fill(recording_->Distance, values); }
  void HeartRates(std::initializer_list<uint16_t> values) { Fill(recording_->HeartRate, values); }

  // Estimates with a single pass over the samples: heart-rate energy skips
  // the energy pass.
  void SinglePass(int formula) {
    Options.PowerFormula = static_cast<quint8>(formula);
    Options.CalorieMode = 1;
    info_->AvgHeartRate = 120;
    ComputePowerAndEnergy(true);
  }

  std::unique_ptr<TKVQType> recording_;
  std::unique_ptr<THRMGenType> info_;

 private:
  template <typename Array, typename T>
  static void Fill(Array& target, std::initializer_list<T> values) {
    int i = 0;
    for (T value : values) target[i++] = value;
  }

  TKVQType* savedRecording_ = nullptr;
  THRMGenType* savedInfo_ = nullptr;
  int32_t savedLastSample_ = 0;
  std::optional<OptionsGuard> settings_;
};

}  // namespace

TEST_F(PowerEnergyTest, NoFormulaLeavesPowerAndEnergyAlone) {
  Samples(3, 1);
  Speeds({30, 30, 30});
  recording_->Power[1] = 77;
  info_->Energy = 12;
  for (int formula : {0, 5}) {
    Options.PowerFormula = static_cast<quint8>(formula);
    ComputePowerAndEnergy(true);
    EXPECT_EQ(recording_->Power[1], 77) << formula;
    EXPECT_EQ(recording_->Power[2], 0) << formula;
    EXPECT_EQ(info_->Energy, 12) << formula;
  }
}

TEST_F(PowerEnergyTest, FormulaDAtThirtyOnTheFlat) {
  Samples(2, 1);
  Speeds({30, 30});
  Altitudes({200, 200});
  SinglePass(4);
  // 120 W at 28 km/h plus 2 km/h of the 80 W / 9 km/h segment: 137.8 W.
  EXPECT_EQ(recording_->Power[0], 0);
  EXPECT_EQ(recording_->Power[1], 138);
}

TEST_F(PowerEnergyTest, FormulaDAveragesThreeValuesAndRestartsAfterAStop) {
  Samples(8, 1);
  Speeds({30, 30, 15, 0, 44, 28, 50, 60});
  SinglePass(4);
  // Values 138, 40, none, 280, 120, 360, 520: a sample without speed gives 0
  // and the samples after it average only what came later.
  const std::vector<double> expected{0, 138, 89, 0, 280, 200, (280 + 120 + 360) / 3.0, (120 + 360 + 520) / 3.0};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(recording_->Power[i], expected[i]) << i;
}

TEST_F(PowerEnergyTest, FormulaDAddsTheClimb) {
  Samples(3, 10);
  Speeds({30, 30, 30});
  Altitudes({100, 110, 100});
  SinglePass(4);
  // 80 kg x 9.81 / 10 s per metre: +784.8 W up 10 m; down gives 0 (at least 0).
  EXPECT_EQ(recording_->Power[1], 923);
  EXPECT_DOUBLE_EQ(recording_->Power[2], (923 + 0) / 2.0);
}

TEST_F(PowerEnergyTest, FormulaDAboveTheTableStaysOnItsLastSegment) {
  // The last segment runs from 520 W at 60 km/h to 5575 W at 255 km/h,
  // 25.923 W per km/h; faster samples follow its line.
  struct Case {
    double speed;
    double watts;
  } const cases[] = {
      {60, 520},     {100, 1557},  // 520 + 40 x 25.923 = 1556.9
      {255, 5575},   {300, 6742},  // 520 + 240 x 25.923 = 6741.5
      {1000, 24888},               // 520 + 940 x 25.923 = 24887.7
  };
  for (const Case& c : cases) {
    Samples(2, 1);
    Speeds({c.speed, c.speed});
    SinglePass(4);
    EXPECT_EQ(recording_->Power[1], c.watts) << c.speed;
  }
}

TEST_F(PowerEnergyTest, FormulaAClimbAccelerationAndAir) {
  struct Case {
    const char* name;
    int interval;
    double v0, v1;
    int32_t h0, h1;
    double watts;
  } const cases[] = {
      // 80 x 9.8099 x 10 / 10 + 0.5 x 1.29 x 0.5 x 10^3
      {"climb at 36 km/h", 10, 36, 36, 100, 110, 784.792 + 322.5},
      // 80 x 0.5 x (10^2 - 0) / 10 + 0.3225 x 5^3
      {"accelerating", 10, 0, 36, 100, 100, 400 + 40.3125},
      // -784.792 + 0.3225 x 5^3 is below 0
      {"downhill", 10, 18, 18, 110, 100, 0},
      // no time: only the air term
      {"no time between", 0, 36, 36, 100, 110, 322.5},
  };
  for (const Case& c : cases) {
    Samples(2, c.interval);
    Speeds({c.v0, c.v1});
    Altitudes({c.h0, c.h1});
    SinglePass(1);
    EXPECT_NEAR(recording_->Power[1], c.watts, 1e-9) << c.name;
  }
}

TEST_F(PowerEnergyTest, FormulaBFromDistanceAndAltitude) {
  // 100 m in 10 s: 10 m/s. Rolling 0.0051 x 80 x 9.81 x 10 = 40.0248 W,
  // air 0.54225 x 0.5 x 10^3 = 271.125 W, climb of 1 m 78.48 W.
  struct Case {
    const char* name;
    int32_t h0, h1;
    double watts;
  } const cases[] = {
      {"up 1 %", 100, 101, 78.48 + 40.0248 + 271.125},
      {"flat", 100, 100, 40.0248 + 271.125},
      {"down 1 %: a fifth", 101, 100, (-78.48 + 40.0248 + 271.125) * 0.2},
  };
  for (const Case& c : cases) {
    Samples(2, 10);
    Distances({0, 0.1});
    Altitudes({c.h0, c.h1});
    SinglePass(2);
    EXPECT_NEAR(recording_->Power[1], c.watts, 1e-9) << c.name;
  }
}

TEST_F(PowerEnergyTest, FormulaBDampsAHollowBetweenTwoDescents) {
  Samples(5, 10);
  Distances({0, 0.1, 0.2, 0.3, 0.4});
  const double flat = 40.0248 + 271.125;
  // Sample 2 is flat, but the step before it and the one after it fall.
  Altitudes({102, 101, 101, 100, 100});
  SinglePass(2);
  EXPECT_NEAR(recording_->Power[2], flat * 0.2, 1e-9);
  // Without the falling neighbours the flat step counts in full.
  Altitudes({100, 100, 100, 100, 100});
  SinglePass(2);
  EXPECT_NEAR(recording_->Power[2], flat, 1e-9);
}

TEST_F(PowerEnergyTest, FormulaBStandingStillKeepsTheSlope) {
  Samples(3, 10);
  Distances({0, 0.1, 0.1});
  Altitudes({101, 100, 105});
  SinglePass(2);
  // Sample 2 lies at the same km: its 5 m climb in 10 s (392.4 W) keeps the
  // falling slope of the step before, so a fifth of it counts.
  EXPECT_NEAR(recording_->Power[2], 392.4 * 0.2, 1e-9);
}

TEST_F(PowerEnergyTest, FormulaCWithAirDensityFromTemperature) {
  // 10 m/s; climb 10 x 1 x 80 x 9.8 / 100 = 78.4 W; rolling 5 N x 10 m/s;
  // air 10 x 0.5 x 0.5 x rho x 10^2 = 250 rho.
  struct Case {
    const char* name;
    double temperature;
    int32_t h1;
    double watts;
  } const cases[] = {
      {"20 degrees, up 1 m", 20, 101, 78.4 + 250 * 352.989 / 293 + 50},
      {"no temperature counts as 0 degrees", NoTemperature, 101, 78.4 + 250 * 352.989 / 273 + 50},
      {"down 1 m: a fifth", 20, 99, (-78.4 + 250 * 352.989 / 293 + 50) * 0.2},
  };
  for (const Case& c : cases) {
    Samples(2, 10);
    Distances({0, 0.1});
    Altitudes({100, c.h1});
    recording_->Temperature[1] = c.temperature;
    SinglePass(3);
    EXPECT_NEAR(recording_->Power[1], c.watts, 1e-9) << c.name;
  }
}

TEST_F(PowerEnergyTest, FormulaCKeepsTheSpeedWhenNoTimePasses) {
  Samples(3, 10);
  recording_->Seconds[2] = recording_->Seconds[1];
  Distances({0, 0.1, 0.2});
  Altitudes({100, 100, 100});
  recording_->Temperature[1] = recording_->Temperature[2] = 20;
  SinglePass(3);
  // Sample 2 has no time of its own and rides on with the 10 m/s before.
  EXPECT_NEAR(recording_->Power[2], recording_->Power[1], 1e-9);
  EXPECT_NEAR(recording_->Power[2], 250 * 352.989 / 293 + 50, 1e-9);
}

TEST_F(PowerEnergyTest, S710ModeComputesEveryFourthSampleAndFillsBetween) {
  Options.S710Mode = 4;
  Options.TotalWeight = 100;
  Samples(10, 5);
  // Only samples 0, 4 and 8 are read; the others carry values that would show.
  Altitudes({100, 999, -999, 999, 120, 999, -999, 999, 160, 999});
  SinglePass(1);
  // 100 kg x 9.8099 x 20 m / 20 s and x 40 m / 20 s, no speed.
  const double p4 = 980.99;
  const double p8 = 1961.98;
  const double expected[] = {
      0, p4 * 0.25, p4 * 0.5, p4 * 0.75, p4, p4 + (p8 - p4) * 0.25, p4 + (p8 - p4) * 0.5, p4 + (p8 - p4) * 0.75, p8, 0};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(recording_->Power[i], expected[i], 1e-9) << i;
}

TEST_F(PowerEnergyTest, S710ModeOnlyForShortIntervals) {
  struct Case {
    int mode;
    int interval;
  } const cases[] = {{1, 5}, {4, 10}, {0, 1}};
  for (const Case& c : cases) {
    Options.S710Mode = static_cast<quint8>(c.mode);
    Samples(6, c.interval);
    Speeds({36, 36, 36, 36, 36, 36});
    SinglePass(1);
    for (int i = 1; i < 6; ++i)
      EXPECT_NEAR(recording_->Power[i], 322.5, 1e-9) << c.mode << "/" << c.interval << " " << i;
  }
}

TEST_F(PowerEnergyTest, EnergyComesFromTheFirstPassAndPowersFromTheSecond) {
  Options.S710Mode = 4;
  Options.PowerFormula = 1;
  Options.CalorieMode = 0;
  Samples(10, 5);
  Speeds({36, 36, 36, 36, 36, 36, 36, 36, 36, 36});
  ComputePowerAndEnergy(true);
  // The energy pass computes every sample: 5 s x 322.5 W / 4186.8 x 5 = 1.93,
  // 2 kcal each for samples 1..9.
  EXPECT_EQ(info_->Energy, 18);
  // The last pass computes every fourth sample and fills in between.
  EXPECT_NEAR(recording_->Power[1], 322.5 * 0.25, 1e-9);
  EXPECT_NEAR(recording_->Power[8], 322.5, 1e-9);
  EXPECT_EQ(recording_->Power[9], 0);
}

TEST_F(PowerEnergyTest, EnergyFromPowerTakesTheLargerOfSampleSumAndMean) {
  Options.PowerFormula = 1;
  Samples(11, 10);
  Speeds({36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36});
  // 10 s x 322.5 W / 4186.8 x 5 = 3.85, 4 kcal for each of 10 samples.
  info_->MovingTime = QStringLiteral("00:00:00");
  ComputePowerAndEnergy(true);
  EXPECT_EQ(info_->Energy, 40);
  // 322.5 W over 60 minutes: 0.3225 x 3600 x 5 / 4.2 = 1382.1 kcal.
  info_->MovingTime = QStringLiteral("01:00:00");
  ComputePowerAndEnergy(true);
  EXPECT_EQ(info_->Energy, 1382);
}

// A pause, the rider standing across a gap longer than the recording's
// steps, does no work; a gap ridden through (a lost fix) does, and so does
// every step of a ride without pauses.
TEST_F(PowerEnergyTest, APauseDoesNoWork) {
  struct Case {
    const char* name;
    int gapSeconds;  // from sample 5 to sample 6
    double gapKm;
    int energy;
  };
  // Formula A at 36 km/h with no climb: 322.5 W of air; 10 s steps of
  // 0.1 km: 3.85, 4 kcal each.
  const Case cases[] = {
      {"no gap", 10, 0.1, 40},
      {"a night standing", 86400, 0.0, 36},
      {"two hours' rest", 7200, 0.0, 36},
      // 600 s x 322.5 W / 4186.8 x 5 = 231.1 kcal for the gap.
      {"ten minutes without a fix, riding on", 600, 6.0, 36 + 231},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options.PowerFormula = 1;
    Options.CalorieMode = 0;
    Samples(11, 10);
    Speeds({36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36});
    double km = 0;
    for (int i = 1; i <= 10; ++i) {
      km += i == 6 ? c.gapKm : 0.1;
      recording_->Distance[i] = km;
      if (i >= 6) recording_->Seconds[i] += c.gapSeconds - 10;
    }
    ComputePowerAndEnergy(true);
    EXPECT_EQ(info_->Energy, c.energy);
  }
}

TEST_F(PowerEnergyTest, MeasuredPowerIsKeptWithoutRecompute) {
  Options.PowerFormula = 4;
  Samples(5, 10);
  Speeds({30, 30, 30, 30, 30});
  const double measured[] = {0, 200, 250, 300, 0};
  auto load = [&] {
    for (int i = 0; i < 5; ++i) recording_->Power[i] = measured[i];
    info_->Energy = 0;
  };
  info_->MovingTime = QStringLiteral("01:00:00");
  info_->AvgHeartRate = 0;

  // Mean of the powers above 0: 250 W over an hour, 250 x 3.6 x 5 / 4.2.
  load();
  Options.CalorieMode = 0;
  ComputePowerAndEnergy(false);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(recording_->Power[i], measured[i]) << i;
  EXPECT_EQ(info_->Energy, 1071);

  // From the heart rate when there is one, from the power otherwise.
  load();
  Options.CalorieMode = 1;
  ComputePowerAndEnergy(false);
  EXPECT_EQ(info_->Energy, 1071);
  load();
  info_->AvgHeartRate = 150;
  info_->Interval = 10;
  for (int i = 0; i < 5; ++i) recording_->HeartRate[i] = 150;
  ComputePowerAndEnergy(false);
  EXPECT_EQ(info_->Energy, 11);  // 50 s x 225 x 0.001 = 11.25
  for (int i = 0; i < 5; ++i) EXPECT_EQ(recording_->Power[i], measured[i]) << i;

  // An unknown calorie mode computes nothing.
  load();
  Options.CalorieMode = 2;
  ComputePowerAndEnergy(false);
  EXPECT_EQ(info_->Energy, 0);

  // Recompute replaces the measured values with the estimate.
  load();
  Options.CalorieMode = 0;
  ComputePowerAndEnergy(true);
  EXPECT_EQ(recording_->Power[1], 138);
  EXPECT_EQ(recording_->Power[4], 138);
}

TEST_F(PowerEnergyTest, HeartRateEnergyAtOneSecond) {
  Samples(1000, 1);
  for (int i = 0; i < 1000; ++i) recording_->HeartRate[i] = 150;
  info_->AvgHeartRate = 150;
  // (150 - 60) x 80 x 0.03125 = 225 per second, 0.225 kcal.
  EnergyFromHeartRate();
  EXPECT_EQ(info_->Energy, 225);

  // Only rates above 90 count: 91 adds 31 x 2.5.
  for (int i = 0; i < 1000; ++i) recording_->HeartRate[i] = i % 2 == 0 ? 90 : 91;
  EnergyFromHeartRate();
  EXPECT_EQ(info_->Energy, 39);  // 500 x 77.5 = 38,750

  // Without an average heart rate nothing is computed.
  info_->Energy = 5;
  info_->AvgHeartRate = 0;
  EnergyFromHeartRate();
  EXPECT_EQ(info_->Energy, 5);
}

TEST_F(PowerEnergyTest, HeartRateEnergyInterpolatesPerSecond) {
  Options.TotalWeight = 3200;  // 100 per beat above 60 and second
  Samples(2, 3);
  HeartRates({100, 130});
  recording_->HeartRate[2] = 250;  // stale entry beyond the last sample
  info_->AvgHeartRate = 115;

  THeartRateSeconds values{};
  ASSERT_EQ(InterpolateHeartRates(0, 3, values), 3);
  EXPECT_DOUBLE_EQ(values[0], 100);
  EXPECT_DOUBLE_EQ(values[1], 115);
  EXPECT_DOUBLE_EQ(values[2], 130);
  // The last sample holds its own rate.
  ASSERT_EQ(InterpolateHeartRates(1, 3, values), 3);
  EXPECT_DOUBLE_EQ(values[1], 130);
  EXPECT_DOUBLE_EQ(values[2], 130);

  // (40 + 55 + 70) + 3 x 70 = 375 beats x 100, 37.5 kcal, half away from zero.
  EnergyFromHeartRate();
  EXPECT_EQ(info_->Energy, 38);

  // At 100 s sample 0 climbs from 100 to 130 (55 above 60 on average) and
  // sample 1 holds 70: 100 x 125 x 100 = 1,250,000, 1250 kcal. Intervals
  // outside 1..199 s give nothing.
  struct Case {
    int interval;
    int kcal;
  } const cases[] = {{100, 1250}, {0, 0}, {200, 0}, {1000, 0}};
  for (const Case& c : cases) {
    info_->Interval = static_cast<uint16_t>(c.interval);
    EnergyFromHeartRate();
    EXPECT_EQ(info_->Energy, c.kcal) << c.interval;
  }
}

TEST_F(PowerEnergyTest, InterpolationRefusesWhatItCannotFill) {
  Samples(2, 3);
  HeartRates({100, 130});
  THeartRateSeconds values{};
  EXPECT_EQ(InterpolateHeartRates(0, 1, values), 0);
  EXPECT_EQ(InterpolateHeartRates(0, 200, values), 0);
  EXPECT_EQ(InterpolateHeartRates(2, 3, values), 0);
  EXPECT_EQ(InterpolateHeartRates(-1, 3, values), 0);

  // A last-sample index beyond the arrays is read as the arrays' end.
  LastSample = MaxSamples + 100;
  recording_->HeartRate[MaxSamples] = 120;
  ASSERT_EQ(InterpolateHeartRates(MaxSamples, 2, values), 2);
  EXPECT_DOUBLE_EQ(values[1], 120);
  EXPECT_EQ(InterpolateHeartRates(MaxSamples + 1, 2, values), 0);
}

TEST_F(PowerEnergyTest, HeartRateStepsInWhenNothingElseGaveEnergy) {
  // Energy mode "from power", but nothing moves: no distance, no power, so the
  // heart rate gives the energy.
  Options.PowerFormula = 1;
  Options.CalorieMode = 0;
  Samples(1000, 1);
  for (int i = 0; i < 1000; ++i) recording_->HeartRate[i] = 150;
  info_->AvgHeartRate = 150;
  info_->Distance = 0;
  ComputePowerAndEnergy(true);
  EXPECT_EQ(info_->Energy, 225);

  // With a distance the (empty) power result stands.
  info_->Energy = 0;
  info_->Distance = 5;
  ComputePowerAndEnergy(true);
  EXPECT_EQ(info_->Energy, 0);
}

TEST_F(PowerEnergyTest, NoTimeOrNoWeightNeverStoresNaN) {
  struct Case {
    const char* name;
    int interval;
    double weight;
  } const cases[] = {{"interval 0", 0, 80}, {"weight 0", 10, 0}, {"both 0", 0, 0}};
  for (const Case& c : cases) {
    for (int formula = 1; formula <= 4; ++formula) {
      Options.TotalWeight = c.weight;
      Options.CalorieMode = 0;
      Options.PowerFormula = static_cast<quint8>(formula);
      Samples(4, c.interval);
      Speeds({20, 25, 30, 0});
      Altitudes({100, 120, 90, 90});
      Distances({0, 0.1, 0.2, 0.2});
      recording_->Temperature[1] = NoTemperature;
      info_->Energy = 0;
      info_->AvgHeartRate = 0;
      ComputePowerAndEnergy(true);
      for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(recording_->Power[i])) << c.name << " " << formula << " " << i;
        EXPECT_GE(recording_->Power[i], 0) << c.name << " " << formula << " " << i;
      }
      EXPECT_GE(info_->Energy, 0) << c.name << " " << formula;
    }
  }
  // Weight 0: the climb of formula D adds nothing, so 30 km/h on a slope
  // costs the flat 138 W.
  Options.TotalWeight = 0;
  Samples(2, 10);
  Speeds({30, 30});
  Altitudes({100, 150});
  SinglePass(4);
  EXPECT_EQ(recording_->Power[1], 138);
  // Interval 0: no climb factor either.
  Options.TotalWeight = 80;
  Samples(2, 0);
  SinglePass(4);
  EXPECT_EQ(recording_->Power[1], 138);
}

TEST_F(PowerEnergyTest, AFailedSampleKeepsItsValueAndAddsNoEnergy) {
  Options.PowerFormula = 1;
  Options.CalorieMode = 0;
  Samples(3, 10);
  // A speed that overflows the air term: sample 1 and 2 fail, sample 0 is
  // never computed.
  Speeds({36, 1e120, 36});
  ComputePowerAndEnergy(true);
  EXPECT_EQ(recording_->Power[1], 0);
  EXPECT_EQ(recording_->Power[2], 0);
  EXPECT_EQ(info_->Energy, 0);
}

TEST_F(PowerEnergyTest, EnergyFromPowerWithoutPowerChangesNothing) {
  Samples(3, 10);
  info_->MovingTime = QStringLiteral("02:00:00");
  info_->Energy = 33;
  EnergyFromPower(0);
  EXPECT_EQ(info_->Energy, 33);
  // Sample 0 does not count.
  recording_->Power[0] = 500;
  EnergyFromPower(0);
  EXPECT_EQ(info_->Energy, 33);
  // An unreadable moving time counts as 0 minutes: the sample sum stands.
  recording_->Power[1] = 500;
  info_->MovingTime = QStringLiteral("x");
  EnergyFromPower(7);
  EXPECT_EQ(info_->Energy, 7);
}

TEST_F(PowerEnergyTest, NothingHappensWithoutARecording) {
  Options.PowerFormula = 4;
  Recording = nullptr;
  info_->Energy = 9;
  ComputePowerAndEnergy(true);
  EnergyFromPower(100);
  info_->AvgHeartRate = 150;
  EnergyFromHeartRate();
  EXPECT_EQ(info_->Energy, 9);
  THeartRateSeconds values{};
  EXPECT_EQ(InterpolateHeartRates(0, 3, values), 0);
}
