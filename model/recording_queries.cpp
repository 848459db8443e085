/*
 * Answers questions about the loaded recording by scanning its sample arrays up to a clipped last
 * index, and passes the stored track lines on to a painter. Nothing is cached, so each call sees
 * the current samples and options.
 */
#include "model/recording_queries.h"

#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "platform/format_settings.h"

#include <algorithm>

namespace {
// LastSample clipped to the arrays, so that a stray value cannot read past
// them; -1 for an empty recording.
int LastIndex() { return std::min<int32_t>(LastSample, MaxSamples); }
}  // namespace

bool HasSnapshots() {
  if (Recording == nullptr) return false;
  const int last = LastIndex();
  for (int i = 0; i <= last; ++i) {
    if (Recording->Snapshot[i].length() > 2) return true;
  }
  return false;
}

bool HasTemperature() {
  if (Recording == nullptr) return false;
  const int last = LastIndex();
  for (int i = 0; i <= last; ++i)
    if (Recording->Temperature[i] > NoTemperature) return true;
  return false;
}

bool HasChannel(int Kind) {
  if (Recording == nullptr) return false;
  // Only the inner samples count, the first and the last are left out.
  const int last = LastIndex() - 1;
  if (Kind == 0) {
    for (int i = 1; i <= last; ++i) {
      if (Recording->Power[i] > 0) return true;
    }
    return false;
  }
  if (Kind == 1) {
    int count = 0;
    for (int i = 1; i <= last; ++i) {
      // The sixth nonzero cadence decides; the samples need not be adjacent.
      if (Recording->Cadence[i] != 0 && ++count > 5) return true;
    }
    return false;
  }
  return false;
}

int ListMarkerPositions(QStringList& List) {
  // Cleared before the null check, so old entries do not survive when there is no recording.
  List.clear();
  if (Recording == nullptr) return -1;
  const int last = LastIndex();
  for (int i = 0; i <= last; ++i) {
    if (Recording->Comment[i].trimmed().isEmpty()) continue;
    List.append(Options.TimeAxis ? IntToStr(Recording->Seconds[i]) : FloatToStr(Recording->Distance[i]));
  }
  return static_cast<int>(List.count()) - 1;
}

bool FindSectionIndices(int& First, int& Last, int& BeforeFirst) {
  First = 0;
  Last = 0;
  BeforeFirst = 0;
  if (Recording == nullptr) return false;
  const int last = LastIndex();
  // An empty recording still succeeds with all three at 0; going on would read Distance at index
  // -1.
  if (last < 0) return true;

  for (int i = 0; i <= last; ++i) {
    if (Recording->Distance[i] >= Options.ViewStart) {
      First = i;
      break;
    }
  }
  // Callers index the arrays with BeforeFirst, so it must not go below 0.
  BeforeFirst = std::max(First - 2, 0);

  Last = last;
  // The exact match keeps samples that repeat the final distance. With 0, 5, 10, 10 km and a view
  // end of 10, Last is 3, while the scan would stop at 2.
  if (Options.ViewEnd != Recording->Distance[last]) {
    for (int i = 0; i <= last; ++i) {
      if (Recording->Distance[i] >= Options.ViewEnd) {
        Last = i;
        break;
      }
    }
  }
  return true;
}

void LoadTrackIntoPaint(TGPSPoints& Painter) {
  DecimalPointGuard decimalPoint;
  for (const QString& line : GPSCoordList.Lines()) {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    if (!TrackPointList::ParseLine(line, latitude, longitude, altitude)) continue;
    const float lat = static_cast<float>(latitude);
    const float lon = static_cast<float>(longitude);
    // The box is widened with the same narrowed floats that are stored, so it encloses the points
    // exactly. Mind the argument order: latitude comes first here, longitude first in AddPoint.
    Painter.WidenBox(lat, lon);
    Painter.AddPoint(static_cast<int32_t>(Round(altitude)), false, lon, lat);
  }
}

int OriginalSourceType() { return Options.DataSourceType; }
