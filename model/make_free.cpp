#include "model/make_free.h"

#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"

#include <algorithm>

namespace {
// Runs before every load, so whole arrays are cleared with a fill; a text
// that is already empty costs no more than a check.
template <typename Array>
void Zero(Array& values) {
  std::fill(values.begin(), values.end(), typename Array::value_type{});
}

template <std::size_t N>
void Zero(std::array<QString, N>& texts) {
  for (QString& text : texts) {
    if (!text.isNull()) text = QString();
  }
}

void ClearGeneralData(THRMGenType& info) {
  // MaxHeartRate, Interval, InputLineCount, LapCount and the temperature
  // extremes stay: the next reader sets them itself.
  info.TourName.clear();
  info.Date.clear();
  info.StartTime.clear();
  info.Duration.clear();
  info.Note1.clear();
  info.Note2.clear();
  info.BackgroundPicture.clear();
  info.Link.clear();
  info.MovingTime = QStringLiteral("00:00:00");
  info.AvgMovingSpeed = 0;
  info.Distance = 0;
  info.MaxSpeed = 0;
  info.AvgSpeed = 0;
  info.Ascent = 0;
  info.Descent = 0;
  info.MaxAltitude = 0;
  info.PeakHeartRate = 0;
  info.AvgHeartRate = 0;
  info.Energy = 0;
  info.MinAltitude = 5000;
  info.AvgTemperature = static_cast<float>(NoTemperature);
  info.Category = 0;
  info.Level = 0;
  info.PeakHeartRatePercent = 0;
  info.AvgHeartRatePercent = 0;
}

void ClearRecording(TKVQType& r) {
  Zero(r.Distance);
  Zero(r.Altitude);
  Zero(r.TimeText);
  Zero(r.Seconds);
  Zero(r.HeartRate);
  Zero(r.Temperature);
  Zero(r.Cadence);
  Zero(r.Speed);
  Zero(r.Surface);
  Zero(r.Symbol);
  Zero(r.Comment);
  Zero(r.Snapshot);
  Zero(r.Power);
  Zero(r.MarkerDistance);
  Zero(r.MarkerKind);
  Zero(r.MarkerText);
}

void ClearImportBuffer(THRMType& b) {
  // The lap arrays belong to the HRM reader, which fills them itself.
  Zero(b.Comment);
  Zero(b.Distance);
  Zero(b.Altitude);
  Zero(b.TimeText);
  Zero(b.HeartRate);
  Zero(b.Speed);
  Zero(b.Temperature);
  Zero(b.Cadence);
  Zero(b.Power);
}
}  // namespace

void MakeFree() {
  if (RecordingInfo) ClearGeneralData(*RecordingInfo);
  Options.PowerOrigin = 0;

  LastSample = 0;
  MarkerCount = 0;
  MainWindow().EnableCommand(QStringLiteral("Prozentwerteliste1"), false);
  MainWindow().EnableCommand(QStringLiteral("Prozi"), false);
  MainWindow().EnableCommand(QStringLiteral("SpeedItem8"), false);

  GPSCoordList.Clear();
  CommentLines.clear();
  Options.ZoneTime.fill(0);

  if (Recording) ClearRecording(*Recording);
  if (ImportBuffer) ClearImportBuffer(*ImportBuffer);

  Options.Modified = false;
  MainWindow().RecordingCleared();
}
