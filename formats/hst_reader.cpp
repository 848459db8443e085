#include "formats/hst_reader.h"

#include <algorithm>

#include "formats/tcx_line_scheme.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"

namespace {

class HstReader : private GpsReaderBase {
 public:
  HstReader(GpsLines& lines, QStringList& selected, int& trackCount, const QString& fileName, bool interactive)
      : GpsReaderBase(GpsFormat::Hst, lines, selected, trackCount, fileName, interactive) {}

  bool Read();

 private:
  // False when the line loop ends.
  bool Line(int index);
  void FirstLap(QStringView line);
  bool TrackElement(QStringView line, QStringView tag);
  bool CloseTrackPoint();
  void StoreTrackPoint();

  bool inRun_ = false;
  bool accepted_ = false;
  bool inTrack_ = false;
  TrackPointPosition position_;
  // Kept from point to point: a point without a heart rate repeats the last.
  int heartRate_ = 0;
  int cadence_ = 0;  // of the point being read
  QString timeArgument_;
};

bool HstReader::Read() {
  ReadTrainingCenterLines(frame_, CompleteTrackPointLines(lines_), [this](int index) { return Line(index); });
  return frame_.Finish();
}

bool HstReader::Line(int index) {
  const QStringView line = TrimmedLine(lines_.at(index));
  const QStringView tag = FirstTagOf(line);
  if (EqualsLower(tag, "<trackpoint>")) return true;
  if (!inRun_ && StartsWithLower(tag, "<run>")) {
    inRun_ = true;
    accepted_ = false;
    position_.LatitudeSeen = false;
    // At every run, chosen or not.
    CommentLines << QStringLiteral("Garmin HST Import");
    return true;
  }
  const bool lapStart = IsLapStartTag(tag);
  if (position_.LatitudeSeen && lapStart) {
    AddLapMarker(frame_, line);
    return true;
  }
  if (!inRun_) return true;
  if (StartsWithLower(tag, "</run>")) {
    if (selected_.isEmpty()) {
      frame_.ProgressToEnd();
      return false;
    }
    inRun_ = false;
    return true;
  }
  if (lapStart) {
    if (!accepted_) {
      FirstLap(line);
    } else {
      AddLapMarker(frame_, line);
    }
    return true;
  }
  // The track lasts to the end of the file: there is no end-of-track test.
  if (!inTrack_) {
    if (EqualsLower(tag, "<track>")) inTrack_ = true;
    return true;
  }
  return TrackElement(line, tag);
}

void HstReader::FirstLap(QStringView line) {
  ++trackCount_;
  // The key is the lap's start stamp without its quotes, as the listing
  // takes it.
  const QString key = StartTimeAttribute(FirstTagOf(line)).toString();
  const QString saved = info_.TourName;
  QString date, time;
  if (LapStartStamp(line, date, time)) {
    // "yyyy-mm-dd hh:mm:ss"
    info_.TourName =
        date.mid(6, 4) + QLatin1Char('-') + date.mid(3, 2) + QLatin1Char('-') + date.left(2) + QLatin1Char(' ') + time;
  } else {
    info_.TourName = CharsAt(line, 17, 10).toString() + QLatin1Char(' ') + CharsAt(line, 28, 8).toString();
  }
  if (frame_.Interactive) {
    if (TakeSelectedTrack(selected_, key)) {
      accepted_ = true;
    } else {
      if (!saved.isEmpty()) info_.TourName = saved;
      inTrack_ = false;
      inRun_ = false;
    }
  }
  MainWindow().ProcessEvents();
}

bool HstReader::TrackElement(QStringView line, QStringView tag) {
  int whole = 0;
  if (ReadPositionElement(tag, line, position_, frame_.Altitude)) return true;
  if (StartsWithLower(tag, "<heartrate")) {
    if (ElementInteger(line, whole)) heartRate_ = std::clamp(whole, 0, 65535);
  } else if (StartsWithLower(tag, "<cadence")) {
    if (ElementInteger(line, whole)) cadence_ = std::clamp(whole, 0, 65535);
  } else if (StartsWithLower(tag, "<time>")) {
    timeArgument_ = QStringLiteral("<time>") + ElementValue(line).toString();
  } else if (StartsWithLower(tag, "</trackpoint>")) {
    return CloseTrackPoint();
  }
  return true;
}

bool HstReader::CloseTrackPoint() {
  ++frame_.Index;
  if (frame_.PassedLimit()) return false;
  StoreTrackPoint();
  // Before the first time element there is no stamp to apply.
  if (!timeArgument_.isEmpty()) frame_.ApplyTimeStamp(timeArgument_);
  return true;
}

void HstReader::StoreTrackPoint() {
  const int i = frame_.Index;
  frame_.GivenAltitude.Note(i, position_.AltitudeSeen);
  position_.AltitudeSeen = false;
  frame_.StepTo(position_.Latitude, position_.Longitude, false);
  frame_.StorePoint(static_cast<float>(position_.Latitude), static_cast<float>(position_.Longitude), frame_.Altitude,
                    false);
  frame_.Points->Altitude[i] = frame_.Altitude;
  if (!b_.Comment[i].isNull()) b_.Comment[i] = QString();

  // The heart rate is not reset after a point: a point without one repeats
  // the last value, which is summed and counted again.
  if (heartRate_ > 0) {
    info_.AvgHeartRate += heartRate_;
    ++frame_.HeartRateCount;
  }
  if (heartRate_ > info_.MaxHeartRate) heartRate_ = info_.MaxHeartRate;
  if (heartRate_ > info_.PeakHeartRate) info_.PeakHeartRate = heartRate_;
  if (heartRate_ > 0) b_.HeartRate[i] = static_cast<uint16_t>(heartRate_);

  b_.Altitude[i] = frame_.Altitude;
  b_.Distance[i] = frame_.Total;
  b_.Temperature[i] = NoTemperature;
  b_.Cadence[i] = static_cast<uint16_t>(cadence_);
  cadence_ = 0;
}

}  // namespace

bool ReadHstFile(GpsLines& Lines, QStringList& SelectedTracks, int& TrackCount, const QString& FileName,
                 bool Interactive) {
  HstReader reader(Lines, SelectedTracks, TrackCount, FileName, Interactive);
  return reader.Read();
}

ImportReaderResult ReadHstImport(ImportContext& context) { return RunTrainingCenterReader(context, &ReadHstFile); }
