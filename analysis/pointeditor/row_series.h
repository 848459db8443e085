#pragma once
// The per-sample series the point editor does not show (time of day,
// elapsed seconds, temperature, cadence, power, in the recording and in the
// import buffer) move with their rows: a deleted row takes its own along, an
// inserted row gets a copy of its neighbour's with a time between its
// neighbours'. And the empty numbers of an inserted row are taken from
// between its neighbours, so that an inserted row never lands at 0 km or
// 0 m.

#include <QString>
#include <cstdint>
#include <vector>

class PointTable;

// One sample's unshown series.
struct UnshownSample {
  QString TimeText;
  int32_t Seconds = 0;
  double Temperature = 0;
  uint16_t Cadence = 0;
  double Power = 0;
  QString BufferTimeText;
  double BufferTemperature = 0;
  uint16_t BufferCadence = 0;
  double BufferPower = 0;
};

// Reads and writes sample (0..MaxSamples) of Recording and ImportBuffer.
UnshownSample ReadUnshownSample(int sample);
void WriteUnshownSample(int sample, const UnshownSample& values);

// The unshown series of samples 0..lastSample (Recording and ImportBuffer).
std::vector<UnshownSample> ReadUnshownSeries(int lastSample);
// Writes them back as samples 0..size - 1.
void WriteUnshownSeries(const std::vector<UnshownSample>& series);

// Rows 1..lastRow become samples 0..lastRow - 1 with the unshown series of
// their origin. A row whose time is not its own gets elapsed seconds
// between those of the nearest rows above and below that own theirs (by
// its place among the rows between), and a time of day that moves on from
// theirs by as many seconds. A row without an origin keeps what its sample
// index holds.
void MoveUnshownSeries(const PointTable& table, int lastRow);

// The elapsed seconds of samples 0..lastSample reduced by sample 0's, so
// that the recording starts at 0 s with its steps unchanged (Recording
// only: the import buffer keeps no elapsed seconds); the recording's start
// time of day moves on by as many seconds.
void StartElapsedSecondsAtZero(int lastSample);

// Fills the empty km, speed, altitude and heart-rate cells of the inserted
// rows among 1..lastRow from between the nearest rows above and below that
// hold a number there (by the row's place between them); from the one
// neighbour when there is only one.
void FillInsertedRows(PointTable& table, int lastRow);

// After a take-over of rows 1..lastRow: each row is its own sample now.
void MarkRowsTakenOver(PointTable& table, int lastRow);
