#include "model/make_free.h"

#include "model/fresh_recording.h"
#include "model/given_altitudes.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sample_days.h"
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

class FillingClearer final : public SampleArrayClearer {
 public:
  void Clear(SampleArray<double>& values) override { Zero(values); }
  void Clear(SampleArray<int32_t>& values) override { Zero(values); }
  void Clear(SampleArray<uint16_t>& values) override { Zero(values); }
  void Clear(SampleArray<uint8_t>& values) override { Zero(values); }
  void Clear(SampleArray<QString>& texts) override { Zero(texts); }
};

FillingClearer gFillingClearer;
SampleArrayClearer* gClearer = &gFillingClearer;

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
  SampleArrayClearer& c = *gClearer;
  c.Clear(r.Distance);
  c.Clear(r.Altitude);
  c.Clear(r.TimeText);
  c.Clear(r.Seconds);
  c.Clear(r.HeartRate);
  c.Clear(r.Temperature);
  c.Clear(r.Cadence);
  c.Clear(r.Speed);
  c.Clear(r.Surface);
  c.Clear(r.Symbol);
  c.Clear(r.Comment);
  c.Clear(r.Snapshot);
  c.Clear(r.Power);
  Zero(r.MarkerDistance);
  Zero(r.MarkerKind);
  Zero(r.MarkerText);
}

void ClearImportBuffer(THRMType& b) {
  // The lap arrays belong to the HRM reader, which fills them itself.
  SampleArrayClearer& c = *gClearer;
  c.Clear(b.Comment);
  c.Clear(b.Distance);
  c.Clear(b.Altitude);
  c.Clear(b.TimeText);
  c.Clear(b.HeartRate);
  c.Clear(b.Speed);
  c.Clear(b.Temperature);
  c.Clear(b.Cadence);
  c.Clear(b.Power);
  ClearSampleDays(b);
}
}  // namespace

SampleArrayClearer* SetSampleArrayClearer(SampleArrayClearer* clearer) {
  SampleArrayClearer* previous = gClearer == &gFillingClearer ? nullptr : gClearer;
  gClearer = clearer ? clearer : &gFillingClearer;
  return previous;
}

void MakeFree() {
  if (RecordingInfo) ClearGeneralData(*RecordingInfo);
  Options.PowerOrigin = 0;

  LastSample = 0;
  MarkerCount = 0;

  GPSCoordList.Clear();
  CommentLines.clear();
  Options.ZoneTime.fill(0);

  if (Recording) ClearRecording(*Recording);
  if (ImportBuffer) ClearImportBuffer(*ImportBuffer);
  KeepImportAltitudes = false;
  gClearer->Finish();

  Options.Modified = false;
  // A read into a recording of its own: the window goes on showing the
  // loaded recording until the read takes over.
  if (!DeferRecordingClearedNotice()) TellMainWindowRecordingCleared();
}

void TellMainWindowRecordingCleared() {
  MainWindowServices& window = MainWindow();
  window.EnableCommand(QStringLiteral("Prozentwerteliste1"), false);
  window.EnableCommand(QStringLiteral("Prozi"), false);
  window.EnableCommand(QStringLiteral("SpeedItem8"), false);
  window.RecordingCleared();
}
