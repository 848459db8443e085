#pragma once
// Values of the loaded recording that no reader stores: mean temperature,
// smoothed altitudes, distance per surface, stop times, and for tours typed in
// by hand or recorded without a speed sensor a distance built from the time
// and speeds made up from the altitude trend.

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>

// A source of uniform random numbers in [0, 1).
using Random01 = std::function<double()>;

// The program's own random source (seeded once per run).
double ProgramRandom01();

// Fills RecordingInfo->AvgTemperature when it is still -40.0 with the mean of
// the samples that have a temperature (above -39 °C). Stays -40.0 with one
// sample only or when no sample has a temperature.
void AverageTemperature();

// Centred moving average over Width + 1 altitudes, in place and downwards, of
// Recording and of ImportBuffer (each only when Width does not exceed its last
// index). Widths outside 0..249 change nothing.
void SmoothAltitudeSeries(int Width);

// The running mean of SmoothAltitudeSeries on one altitude array
// altitude[0..last]: from the last sample down, the rounded mean (halves away
// from zero) of altitude[k - width .. k] as they stand is written to
// k - width / 2. Nothing happens when width is negative or exceeds last.
void SmoothInPlace(int32_t* altitude, int last, int width);

// Options.SurfaceDistance[n - 1] := km ridden on surface code n (1..5). A
// sample's code starts a stretch of that surface; codes outside 1..5 are
// treated like 0 (no change of surface).
void ComputeSurfaceDistances();

// Time spent at or below Options.NetTimeLevel km/h (SlowSeconds) and the part
// of it in stops of 300 s or more (LongStopSeconds). A step counts by its
// sample's speed; a gap longer than the recording's interval (its shortest
// step without one) counts by its own distance over its time where the
// recording has distances. LastSeconds ends as the elapsed time of the last
// sample, EndTimeText as the tour's end time. Hours,
// Minutes, Secs are read from the duration text; the result is true when that
// text is no "h:mm:ss" and its hour digits exceed 24 (the duration is not
// usable).
bool ComputeStopTimes(int& LastSeconds, int& SlowSeconds, int& LongStopSeconds, QString& EndTimeText, quint16& Hours,
                      quint16& Minutes, quint16& Secs);

// Shows 0..DistanceKm (the distance the user typed in the tour data window),
// then gives every sample of Recording a distance from its time at the
// constant Speed (km/h) and that speed. Nothing more happens when the last
// sample's elapsed seconds are 0.
void RecomputeDistanceFromTime(double DistanceKm, double Speed);

// A made-up speed in km/h for the step from Altitude1 to Altitude2: kind 0 a
// hiking tour, 1 a bike tour, 2 the user's three speeds; each plus a random
// fraction below 1. Other kinds give 0.
double EstimateSpeed(int Kind, int Altitude1, int Altitude2, int AscentSpeed, int DescentSpeed, int LevelSpeed,
                     const Random01& random01 = ProgramRandom01);

// Gives the import buffer estimated speeds (and with BuildDistance, honoured
// only when the interval is known, distances from them), then rebuilds
// Recording through the finisher. Always true.
bool RecomputeManualSpeeds(int Kind, int AscentSpeed, int DescentSpeed, int LevelSpeed, bool BuildDistance,
                           const Random01& random01 = ProgramRandom01);

// Makes the import buffer a copy of the recording's samples 0..LastSample
// (ImportLastSample follows), for work that rebuilds the recording from it.
void CopyRecordingIntoImportBuffer();

// True when the recording has no average speed yet, or the user agrees to
// replace the stored speeds.
bool ConfirmSpeedRecalculation();
