#pragma once
// The loaded recording's track points: the text list the profile file and the
// exports use, and the point store of the track painter.

#include "model/block_recycler.h"
#include "model/recording.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>

// The loaded recording's track points as text lines "lat;lon;alt" ("." decimal,
// lat/lon with 8 decimals, alt whole number).
class TrackPointList {
 public:
  int Count() const;
  QString Line(int index) const;  // empty outside 0..Count()-1
  const QStringList& Lines() const;
  void Clear();
  void Append(double latitude, double longitude, int32_t altitude);
  void AppendLine(const QString& line);                                          // a line already in the list's form
  void Replace(int index, double latitude, double longitude, int32_t altitude);  // ignored outside the list
  void SetLines(const QStringList& lines);                                       // as read from a file
  static QString FormatLine(double latitude, double longitude, int32_t altitude);
  // Three ';'-separated numbers with "." decimal; false (outputs untouched)
  // for anything else.
  static bool ParseLine(const QString& line, double& latitude, double& longitude, double& altitude);

 private:
  QStringList lines_;
};
extern TrackPointList GPSCoordList;  // the main window's list of the loaded recording

// The point store of the track painter: point k is sample k of the loaded
// recording.
class TGPSPoints {
 public:
  std::array<float, SampleArraySize> Latitude{}, Longitude{};
  std::array<int32_t, SampleArraySize> Altitude{};
  int32_t PointCount = 0;
  // Bounding box, widened by whoever adds points (AddPoint leaves it alone).
  float MaxLat = -999999, MinLat = 999999, MaxLon = -999999, MinLon = 999999;
  void WidenBox(float Latitude, float Longitude);

  // Appends a point; beyond 55,000 points nothing happens. Points added from
  // an import also get their line in GPSCoordList; other points take no
  // altitude of their own but that of the point before.
  void AddPoint(int32_t Altitude, bool FromImport, float Longitude, float Latitude);
  // Devices record (0, 0) until they have a fix: gives the leading (0, 0)
  // points, their lines and their missing altitudes the first real point.
  // Without any real point the track is dropped. With FillSampleAltitudes
  // off (a profile being loaded), the altitudes of the import buffer and the
  // recording are left as the file holds them.
  void FixLeadingPoints(bool FillSampleAltitudes = true);
  // Zeroes the coordinates of all entries; altitudes and the box stay.
  void Clear();
  // Coordinates of entry Index; 0/0 outside the arrays.
  void GetPoint(int32_t Index, float& Latitude, float& Longitude) const;

  // Made per import and per loaded profile: the memory is kept for the next.
  static void* operator new(std::size_t size) { return RecycledBlocks::Allocate(size); }
  static void operator delete(void* block, std::size_t size) { RecycledBlocks::Free(block, size); }
};
