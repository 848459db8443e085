#pragma once
// The point editor's private copy of the recording as it was when the editor
// opened (TCI), from which "Urzustand Wiederherstellen" restores it. Symbol
// numbers and heart rates keep their full width, so that user symbols and
// heart rates above 255 come back unchanged. The track-point list of that
// moment is kept too, so that restored rows get their own positions back.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

struct TCI {
  std::vector<double> Distance;
  std::vector<double> Speed;
  std::vector<int32_t> Altitude;
  std::vector<uint8_t> Surface;
  std::vector<uint16_t> Symbol;
  std::vector<QString> Comment;
  std::vector<uint16_t> HeartRate;
  std::vector<QString> Snapshot;
  QStringList TrackLines;

  int Count() const { return static_cast<int>(Distance.size()); }
  bool IsEmpty() const { return Distance.empty(); }
  void Clear();
};

// Copies samples 0..lastSample of Recording and the lines of GPSCoordList.
void TakeWorkingCopy(TCI& copy, int lastSample);
// Writes samples 0..lastSample (at most the copy's own) back into Recording:
// distance, speed, altitude, symbol, surface, comment, heart rate, snapshot.
void RestoreWorkingCopy(const TCI& copy, int lastSample);
