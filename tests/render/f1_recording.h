#pragma once
// The small tour most chart tests draw ("F1"): 101 samples 100 m apart,
// climbing 20 m per sample to 1200 m at 5 km and back down to 200 m at 10 km,
// one sample every 30 s at 12 km/h and 130 bpm, 15.0 °C, no surface codes,
// comments or symbols. Settings are the defaults with the view set to the
// whole 10 km (the default ViewEnd of 0 would select the chart over time).
//
// Callers own the globals: save Options (and LooseSettings when changed)
// before and restore them after, and call MakeFree() when done.

#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"

inline constexpr int F1LastSample = 100;

inline int F1Altitude(int i) { return i <= 50 ? 200 + 20 * i : 200 + 20 * (100 - i); }

inline void LoadF1Recording() {
  AllocateRecordingModel();
  MakeFree();
  for (int i = 0; i <= F1LastSample; ++i) {
    Recording->Distance[i] = 0.1 * i;
    Recording->Altitude[i] = F1Altitude(i);
    Recording->Seconds[i] = 30 * i;
    Recording->Speed[i] = 12.0;
    Recording->HeartRate[i] = 130;
    Recording->Temperature[i] = 15.0;
    Recording->Surface[i] = 0;
    Recording->Symbol[i] = 0;
    Recording->Comment[i].clear();
    Recording->Snapshot[i].clear();
  }
  LastSample = F1LastSample;

  RecordingInfo->Distance = 10.0;
  RecordingInfo->MaxAltitude = 1200;
  RecordingInfo->MinAltitude = 200;
  RecordingInfo->Interval = 30;
  RecordingInfo->Date = QStringLiteral("12.05.2024");
  // Totals that follow from the samples.
  RecordingInfo->AvgTemperature = 15.0f;
  RecordingInfo->AvgHeartRate = 130;
  RecordingInfo->MaxHeartRate = 130;
  RecordingInfo->AvgSpeed = 12.0;
  RecordingInfo->MaxSpeed = 12.0;

  InitDefaults(Options);
  Options.ViewStart = 0;
  Options.ViewEnd = 10;
  Options.RecordingLoaded = true;
}
