#pragma once
// The import finisher: every reader of a foreign format fills ImportBuffer and
// RecordingInfo, then hands over here. TransferImportBuffer builds Recording
// from the import buffer; the small routines around it are shared by readers.
//
// A reader's contract, in calling order:
//  1. RecordingInfo->InputLineCount := number of input lines; stop when
//     CheckSampleLimit() is false.
//  2. Preset MinTemperature 90.0, MaxTemperature -40.0 and MaxHeartRate.
//  3. Fill the import samples 0..n.
//  4. Fill the general data it knows (date, start time, duration, interval...,
//     AvgHeartRate holding the SUM of the positive heart rates).
//  5. Set ImportLastSample, Options.DataSourceType and Options.DataMode.
//  6. Optionally RepairDistanceGaps, GuessRecordingInterval, SmoothImportSpeed,
//     SetImportSampleTime, ComputeMovingTime.
//  7. FinishAverages(count), TransferImportBuffer(true),
//     ClassifyTour(Ascent, AvgHeartRatePercent).

#include <QString>

// "Importdatensatz übersteigt das Limit von 55000 Datenpunkten!"
QString SampleLimitMessage();

// True when RecordingInfo->InputLineCount is at most 55,000; otherwise plays
// WAVE_10, warns of the limit (WarnSampleLimit) and returns false.
bool CheckSampleLimit();

// The warning of a file beyond the sample limit ("\r" + SampleLimitMessage()),
// whether its reader then stops or keeps the samples within the limit. Shown
// at once, unless an import notes it (SampleLimitNote) to say it in its one
// message together with what came of the file.
void WarnSampleLimit();

// While one lives, the limit's warnings are noted, not shown: the import
// that made it tells the user once, when it knows whether the file loaded
// (SampleLimitOutcomeText). Scopes nest; each notes its own.
class SampleLimitNote {
 public:
  SampleLimitNote();
  ~SampleLimitNote();
  SampleLimitNote(const SampleLimitNote&) = delete;
  SampleLimitNote& operator=(const SampleLimitNote&) = delete;
  // A warning came while this note was the innermost one.
  bool Met() const { return met_; }

 private:
  friend void WarnSampleLimit();
  SampleLimitNote* outer_;
  bool met_ = false;
};

// The one message of an import beyond the limit: the warning and what was
// loaded (the first samples of the file) or that nothing was (samples 0).
QString SampleLimitOutcomeText(int samples);

// Turns the heart-rate sum into the average and computes the percentages.
void FinishAverages(int heartRateCount);

// Difficulty class from the ascent, intensity level from the average heart
// rate in percent of the maximum.
void ClassifyTour(int ascent, int avgHeartRatePercent);

// Metres an altitude must leave the reference by before it counts as climb or
// descent, by data source type, from Options.HillFilter and bit 0 of
// Options.AltitudeOptions; barometric sources are noisier than GPS or typed-in
// profiles.
int ClimbThreshold(int sourceType);

// Builds Recording from ImportBuffer (rebuild) or only recounts the totals.
void TransferImportBuffer(bool rebuild);

// Zone times of the loaded recording from its heart rates and elapsed seconds.
void AccumulateZoneTimes();
void AddZoneTime(int heartRate, int seconds);

int GuessRecordingInterval(int t0, int t1, int t2, int t3, int mode);
void SmoothImportSpeed(int kind);
void DeriveImportSpeed(int kind);
void SetImportSampleTime(int startSeconds, int elapsedSeconds, int sampleIndex, int& hours, int& minutes, int& seconds,
                         int& dayOffset, int& totalSeconds);
void ComputeMovingTime(int startSeconds, int intervalSeconds, int& movingSeconds);
// Distances of import samples 0..LastIndex that fall below the one before (a
// counter restarted) go on from there, and a glitch or a drop-out among them
// lies on the line between the samples around it (RiddenDistance). The last
// sample's distance when something was repaired, else DistanceSoFar.
double RepairDistanceGaps(int lastIndex, double distanceSoFar);
