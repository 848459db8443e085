#pragma once
// The point editor's private copy of the recording as it was when the editor
// opened (TCI), from which "Urzustand Wiederherstellen" restores it. Symbol
// numbers and heart rates keep their full width, so that user symbols and
// heart rates above 255 come back unchanged. The track-point list of that
// moment is kept too, so that restored rows get their own positions back,
// and the series the editor does not show (in the recording and the import
// buffer), which moved with rows inserted or deleted since.

#include "analysis/pointeditor/row_series.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

struct THRMType;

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
  std::vector<UnshownSample> Unshown;

  int Count() const { return static_cast<int>(Distance.size()); }
  bool IsEmpty() const { return Distance.empty(); }
  void Clear();
};

// Copies samples 0..lastSample of Recording (and the import buffer's unshown
// series) and the lines of GPSCoordList.
void TakeWorkingCopy(TCI& copy, int lastSample);
// Writes samples 0..lastSample (at most the copy's own) back into Recording:
// distance, speed, altitude, symbol, surface, comment, heart rate, snapshot,
// and the unshown series of the recording and the import buffer.
void RestoreWorkingCopy(const TCI& copy, int lastSample);

// What "&Abbruch" puts back: the calibrations and filters change the import
// buffer and the maximum speed at once, before any take-over, so the buffer,
// ImportLastSample and THRMGenType.MaxSpeed are kept as they were when the
// editor opened or "&Übernehmen" last ran.
struct CancelPoint {
  std::shared_ptr<const THRMType> Buffer;
  int ImportLastSample = 0;
  double MaxSpeed = 0;
};
void TakeCancelPoint(CancelPoint& point);
// Puts them back; nothing when no point was taken.
void ReturnToCancelPoint(const CancelPoint& point);
