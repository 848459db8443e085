#pragma once
// The record types of a recording and the globals through which every part of
// the program reaches the one loaded recording, the import buffer and the
// comparison recording. Plain data: the logic lives in free functions beside.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

struct TTotType;

// A recording holds at most 55,000 samples; every per-sample array has 55,001
// entries (indices 0..55,000).
constexpr int MaxSamples = 55000;
constexpr int SampleArraySize = MaxSamples + 1;
constexpr int MarkerArraySize = 101;  // markers use indices 1..MarkerCount
constexpr int MaxMarkers = 100;
constexpr int LapArraySize = 201;  // laps of the import buffer, indices 0..200
constexpr double NoTemperature = -40.0;

template <typename T>
using SampleArray = std::array<T, SampleArraySize>;

// The loaded recording.
struct TKVQType {
  SampleArray<double> Distance;     // km from the first sample
  SampleArray<int32_t> Altitude;    // m
  SampleArray<QString> TimeText;    // "hh:mm:ss" time of day
  SampleArray<int32_t> Seconds;     // elapsed seconds since sample 0
  SampleArray<uint16_t> HeartRate;  // bpm, 0 = none
  SampleArray<double> Temperature;  // degC, -40.0 = none
  SampleArray<uint16_t> Cadence;    // rpm
  SampleArray<double> Speed;        // km/h
  SampleArray<uint8_t> Surface;     // 0 = no change, 1.. starts a stretch
  SampleArray<uint16_t> Symbol;     // 0 = none
  SampleArray<QString> Comment;
  std::array<double, MarkerArraySize> MarkerDistance;
  std::array<int32_t, MarkerArraySize> MarkerKind;
  std::array<QString, MarkerArraySize> MarkerText;
  SampleArray<QString> Snapshot;
  SampleArray<double> Power;  // W
};

// The second recording (comparison, concatenation, merge).
struct TKVQ2Type {
  SampleArray<double> Distance;
  SampleArray<int32_t> Altitude;
  SampleArray<int32_t> Seconds;
  SampleArray<uint16_t> HeartRate;
  SampleArray<uint8_t> Surface;
  SampleArray<uint16_t> Symbol;
  SampleArray<QString> Comment;
  SampleArray<double> Temperature;
  SampleArray<uint16_t> Cadence;
  SampleArray<double> Speed;
  SampleArray<double> Power;
  SampleArray<double> Longitude;
  SampleArray<double> Latitude;
};

// Whole days beyond the clock rule's count of the import buffer's samples,
// for the times of day they were given for (sample_days.h); in memory only.
struct TSampleDays {
  std::vector<QString> TimeText;
  std::vector<int32_t> Days;
};

// The import buffer every reader fills.
struct THRMType {
  SampleArray<QString> Comment;
  SampleArray<double> Distance;
  SampleArray<int32_t> Altitude;
  SampleArray<QString> TimeText;
  SampleArray<uint16_t> HeartRate;
  SampleArray<double> Speed;
  std::array<int32_t, LapArraySize> LapAltitude;
  std::array<int32_t, LapArraySize> LapTime;
  std::array<double, LapArraySize> LapTemperature;
  SampleArray<double> Temperature;
  SampleArray<uint16_t> Cadence;
  SampleArray<double> Power;
  TSampleDays Days;
};

// General data and totals of the loaded recording.
struct THRMGenType {
  int32_t MaxHeartRate = 0;
  int32_t AvgHeartRate = 0;
  int32_t PeakHeartRate = 0;
  uint16_t Interval = 0;
  uint16_t PeakHeartRatePercent = 0;
  uint16_t AvgHeartRatePercent = 0;
  QString Date;
  QString StartTime;
  QString Duration;
  QString MovingTime;
  QString TourName;
  QString Link;
  uint8_t Category = 0;
  uint8_t Level = 0;
  float AvgTemperature = 0;
  int32_t InputLineCount = 0;
  int32_t LapCount = 0;
  int32_t MinAltitude = 0;
  int32_t MaxAltitude = 0;
  int32_t Ascent = 0;
  int32_t Descent = 0;
  double MaxSpeed = 0;
  double AvgSpeed = 0;
  double AvgMovingSpeed = 0;
  double Distance = 0;
  float MinTemperature = 0;
  float MaxTemperature = 0;
  QString Note1;
  QString Note2;
  QString BackgroundPicture;
  int32_t Energy = 0;
};

// Names of point symbols, zones and surfaces.
using TSymbol = std::array<QString, 8>;

// The formatted month statistics of a year (filled by the tour database).
struct TYearStrings {
  QString MeanSpeed;
  QString AvgDistance;
  QString AvgHeartRate;
  QString AvgAscent;
  QString OverallSpeed;
  QString AvgWeight;
  QString AvgRestingHeartRate;
  QString TotalDistance;
  QString TotalAscent;
  QString TotalDuration;
  QString AvgTemperature;
};

// ---- Globals --------------------------------------------------------------
extern THRMType* ImportBuffer;
extern TKVQType* Recording;
extern TKVQ2Type* CompareRecording;  // absent until first needed
extern THRMGenType* RecordingInfo;
extern TTotType* RecordSetTotals;
extern uint16_t MarkerCount;
extern QStringList CommentLines;
extern int32_t LastSample;         // index of the last sample of Recording
extern int32_t ImportLastSample;   // index of the last sample of ImportBuffer
extern int32_t CompareLastSample;  // number of samples in CompareRecording
extern void* ResourceLibrary;      // the maker's resource library handle
