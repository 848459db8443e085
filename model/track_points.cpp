/*
 * Keeps a track in two forms, the coordinate arrays of TGPSPoints and the text lines in
 * GPSCoordList. AddPoint writes each import point it accepts to both, while other points go to the
 * arrays alone. FixLeadingPoints relies on line k belonging to point k when it rewrites the start
 * of both, so the two must be filled in step.
 */
#include "model/track_points.h"

#include "model/profile_codec.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <cmath>

TrackPointList GPSCoordList;

// ---- TrackPointList -------------------------------------------------------

int TrackPointList::Count() const { return lines_.size(); }

QString TrackPointList::Line(int index) const {
  return index >= 0 && index < lines_.size() ? lines_.at(index) : QString();
}

const QStringList& TrackPointList::Lines() const { return lines_; }

void TrackPointList::Clear() { lines_.clear(); }

void TrackPointList::Append(double latitude, double longitude, int32_t altitude) {
  lines_.append(FormatLine(latitude, longitude, altitude));
}

void TrackPointList::AppendLine(const QString& line) { lines_.append(line); }

void TrackPointList::Replace(int index, double latitude, double longitude, int32_t altitude) {
  if (index < 0 || index >= lines_.size()) return;
  lines_[index] = FormatLine(latitude, longitude, altitude);
}

void TrackPointList::SetLines(const QStringList& lines) { lines_ = lines; }

// The guard must live until all numbers are written, because ';' separates the fields and '.' has
// to be the decimal sign. 47.5, 8.25 and 430 give "47.50000000;8.25000000;430".
QString TrackPointList::FormatLine(double latitude, double longitude, int32_t altitude) {
  const DecimalPointGuard point;
  const QString pattern = QStringLiteral("0.00000000");
  return FormatFloat(pattern, latitude) + QLatin1Char(';') + FormatFloat(pattern, longitude) + QLatin1Char(';') +
         IntToStr(altitude);
}

bool TrackPointList::ParseLine(const QString& line, double& latitude, double& longitude, double& altitude) {
  const QStringList fields = line.split(QLatin1Char(';'));
  if (fields.size() != 3) return false;
  const DecimalPointGuard point;
  // Values are collected here first, so that a bad third field cannot leave the caller with two
  // changed outputs.
  double values[3];
  for (int i = 0; i < 3; ++i) {
    if (!TryStrToFloat(fields.at(i), values[i]) || !std::isfinite(values[i])) return false;
  }
  latitude = values[0];
  longitude = values[1];
  altitude = values[2];
  return true;
}

// ---- TGPSPoints -----------------------------------------------------------

void TGPSPoints::AddPoint(int32_t Altitude, bool FromImport, float Longitude, float Latitude) {
  if (PointCount >= MaxSamples) return;
  const int32_t k = PointCount;
  this->Latitude[k] = Latitude;
  this->Longitude[k] = Longitude;
  int32_t altitude = Altitude;
  // The limits themselves are kept: 25000 stays, 25001 becomes 0.
  if (altitude > 25000 || altitude < -600) altitude = 0;
  if (!FromImport) altitude = k <= 1 ? 0 : this->Altitude[k - 1];
  this->Altitude[k] = altitude;
  ++PointCount;
  // Every import point makes a line: the float fast path of the profile
  // codec writes exactly what FormatLine writes.
  if (FromImport) GPSCoordList.AppendLine(TrackPointLineOf(Latitude, Longitude, altitude));
}

void TGPSPoints::WidenBox(float Latitude, float Longitude) {
  MinLat = std::min(MinLat, Latitude);
  MaxLat = std::max(MaxLat, Latitude);
  MinLon = std::min(MinLon, Longitude);
  MaxLon = std::max(MaxLon, Longitude);
}

// With points (0, 0), (0, 0), (47.5, 8.25), first becomes 2 and entries 0 and 1 take the
// coordinates and altitude of entry 2.
void TGPSPoints::FixLeadingPoints(bool FillSampleAltitudes) {
  int32_t first = -1;
  for (int32_t k = 0; k < PointCount; ++k) {
    if (Latitude[k] != 0 && Longitude[k] != 0) {
      first = k;
      break;
    }
  }
  if (first < 0) {
    GPSCoordList.Clear();
    PointCount = 0;
    return;
  }
  const float latitude = Latitude[first];
  const float longitude = Longitude[first];
  const int32_t altitude = Altitude[first];
  // Ends at entry first at the latest, since its coordinates are not 0.
  for (int32_t k = 0; k < PointCount && Latitude[k] == 0 && Longitude[k] == 0; ++k) {
    Latitude[k] = latitude;
    Longitude[k] = longitude;
    Altitude[k] = altitude;
    GPSCoordList.Replace(k, latitude, longitude, altitude);
    // Sample altitudes other than 0 are kept; an altitude of 0 has nothing to fill in.
    if (FillSampleAltitudes && altitude != 0) {
      if (ImportBuffer && ImportBuffer->Altitude[k] == 0) ImportBuffer->Altitude[k] = altitude;
      if (Recording && Recording->Altitude[k] == 0) Recording->Altitude[k] = altitude;
    }
  }
}

// GPSCoordList is not touched and has its own Clear.
void TGPSPoints::Clear() {
  Latitude.fill(0);
  Longitude.fill(0);
  PointCount = 0;
}

void TGPSPoints::GetPoint(int32_t Index, float& Latitude, float& Longitude) const {
  // The limit is the array size, not PointCount, so an index past the last point reads whatever
  // that entry holds.
  if (Index < 0 || Index >= SampleArraySize) {
    Latitude = 0;
    Longitude = 0;
    return;
  }
  Latitude = this->Latitude[Index];
  Longitude = this->Longitude[Index];
}
