#include "formats/tcx_history_reader.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <optional>

#include "formats/tcx_line_scheme.h"
#include "model/import_lines.h"
#include "model/look_ahead_lines.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/ridden_distance.h"

namespace {

class TcxHistoryReader : private GpsReaderBase {
 public:
  TcxHistoryReader(GpsLines& lines, QStringList& selected, int& trackCount, const QString& fileName, bool interactive)
      : GpsReaderBase(GpsFormat::Tcx, lines, selected, trackCount, fileName, interactive),
        emptySelection_(selected.isEmpty()),
        distancesAhead_(int(lines.size()), [this](int index) { return ReadDistanceLine(index); }) {}

  bool Read();

 private:
  // False when the line loop ends.
  bool Line(int index);
  void ActivityStart(QStringView line);
  void FirstLap(int index);
  bool TakeActivity(const QString& key);
  bool TrackElement(int index, QStringView line, QStringView tag);
  bool CloseTrackPoint();
  bool StoreTrackPoint();
  void ClearSample(int index);
  // The file distance (km) of the point Ahead points with a distance after
  // line Index of the activity's tracks; none after its last one.
  std::optional<double> DistanceAhead(int index, int ahead);
  // The seconds of the point's time element (the one before's where it has
  // none); nullopt before any.
  std::optional<double> PointSeconds() const;
  // A line the look ahead needs: a distance (NaN where it reads as none), a
  // track's start or end, an activity's end.
  struct DistanceLine {
    enum { Distance, TrackStart, TrackEnd, ActivityEnd } what;
    double km = NAN;
  };
  std::optional<DistanceLine> ReadDistanceLine(int index) const;

  const bool emptySelection_;
  // Each line read once for the look ahead.
  LookAheadLines<DistanceLine> distancesAhead_;

  bool inActivity_ = false;
  bool accepted_ = false;
  int multisport_ = 0;  // 0 none, 1 in a session, 2 its first activity accepted
  bool inTrack_ = false;
  bool fromPositions_ = false;
  // The file's distances as ridden: a recording cut out of a longer ride (a
  // crop, a lap export) is measured from its first point, and each activity
  // read goes on from the distance before it, so that the speed of the step
  // into it is that of the distance ridden.
  RiddenDistance distances_;
  int session_ = 0;              // multisport sessions met
  int sessionOfLastPoint_ = -1;  // the session of the last point stored, -1 none
  TrackPointPosition position_;
  int heartRate_ = 0;
  int lastHeartRate_ = 0;
  QString timeArgument_;
  QString activityComment_;
  int count_ = 0;  // samples stored; the point being read is sample count_
};

bool TcxHistoryReader::Read() {
  ReadTrainingCenterLines(frame_, CompleteTrackPointLines(lines_), [this](int index) { return Line(index); });
  frame_.Index = count_ - 1;
  return frame_.Finish();
}

bool TcxHistoryReader::Line(int index) {
  const QStringView line = TrimmedLine(lines_.at(index));
  const QStringView tag = FirstTagOf(line);
  if (EqualsLower(tag, "<trackpoint>")) return true;
  if (!inActivity_ && StartsWithLower(tag, "<activity ")) {
    ActivityStart(line);
    return true;
  }
  if (StartsWithLower(tag, "</activity>")) {
    if (inActivity_ && selected_.isEmpty() && multisport_ < 2) {
      frame_.ProgressToEnd();
      return false;
    }
    inActivity_ = false;
    accepted_ = false;
    return true;
  }
  if (StartsWithLower(tag, "<multisportsession>")) {
    multisport_ = 1;
    ++session_;
  }
  if (StartsWithLower(tag, "</multisportsession>")) {
    if (selected_.isEmpty() && multisport_ == 2) {
      frame_.ProgressToEnd();
      return false;
    }
    multisport_ = 0;
  }
  const bool lapStart = IsLapStartTag(tag);
  if (position_.LatitudeSeen && lapStart) {
    AddLapMarker(frame_, line);
    return true;
  }
  if (!inActivity_) return true;
  if (lapStart) {
    if (!accepted_) {
      FirstLap(index);
    } else {
      AddLapMarker(frame_, line);
    }
    return true;
  }
  if (!inTrack_) {
    if (EqualsLower(tag, "<track>")) inTrack_ = true;
    // The lap's own fastest speed, m/s: a cap on the maximum.
    double fastest = 0;
    if (accepted_ && StartsWithLower(tag, "<maximumspeed>") && ParseGpsNumber(ElementValue(line), fastest))
      frame_.LapMaximaKmh.push_back(fastest * 3.6);
    return true;
  }
  if (EqualsLower(tag, "</track>")) inTrack_ = false;
  return TrackElement(index, line, tag);
}

void TcxHistoryReader::ActivityStart(QStringView line) {
  inActivity_ = true;
  position_.LatitudeSeen = false;
  // An activity chosen on its own counts from its own first distance; within
  // one multisport session the distances that run on stay as they run (one
  // that starts lower goes on from the distance before it all the same).
  if (multisport_ == 0 || sessionOfLastPoint_ != session_) {
    distances_.Restart();
  } else {
    distances_.NextPart();
  }
  // The first attribute's value without its quotes.
  const qsizetype equals = line.indexOf(u'=');
  const qsizetype close = line.indexOf(u'>');
  QString sport;
  if (equals >= 0 && close - 1 > equals + 2) sport = line.sliced(equals + 2, close - 1 - (equals + 2)).toString();
  activityComment_ = QStringLiteral("Activity: ") + sport;
  // A session of several sports is judged by the fastest of them.
  const RideSport named = SportNamed(sport);
  if (SportLimitKmh(named) > SportLimitKmh(frame_.Sport) || trackCount_ == 0) frame_.Sport = named;
}

void TcxHistoryReader::FirstLap(int index) {
  ++trackCount_;
  // The activity's id stands on the line before its first lap.
  const QString key = ValueBeforeNextTag(TrimmedLine(lines_.at(index - 1))).toString();
  const QString saved = info_.TourName;
  info_.TourName = key;
  if (frame_.Interactive) {
    if (TakeActivity(key)) {
      CommentLines << QStringLiteral("Garmin TCX Import") << key;
      if (multisport_ != 0) CommentLines << QStringLiteral("MultiSport Session");
      CommentLines << activityComment_;
      accepted_ = true;
      if (multisport_ == 1) multisport_ = 2;
    } else {
      if (!saved.isEmpty()) info_.TourName = saved;
      inTrack_ = false;
      inActivity_ = false;
    }
  }
  MainWindow().ProcessEvents();
}

bool TcxHistoryReader::TakeActivity(const QString& key) {
  // Nothing listed: every activity counts as chosen, and so does every
  // further activity of an accepted multisport session.
  if (emptySelection_ || multisport_ == 2) return true;
  return TakeSelectedTrack(selected_, key);
}

bool TcxHistoryReader::TrackElement(int index, QStringView line, QStringView tag) {
  const int i = count_;  // the point being read
  double value = 0;
  int whole = 0;
  if (ReadPositionElement(tag, line, position_, frame_.Altitude)) return true;
  if (StartsWithLower(tag, "<heartrate")) {
    // The value stands in the element on the next line; the file may end
    // before it.
    if (index + 1 < lines_.size() && ElementInteger(TrimmedLine(lines_.at(index + 1)), whole))
      heartRate_ = std::clamp(whole, 0, 65535);
  } else if (StartsWithLower(tag, "<cadence") || StartsWithLocalTag(tag, "runcadence")) {
    // The extension values go by their local names: files name the
    // extension's namespace ns3:, ext: or nothing.
    if (ElementInteger(line, whole)) b_.Cadence[i] = static_cast<uint16_t>(std::clamp(whole, 0, 65535));
  } else if (StartsWithLocalTag(tag, "watts")) {
    Options.PowerOrigin = 1;
    if (ParseGpsNumber(ElementValue(line), value)) b_.Power[i] = value;
  } else if (StartsWithLower(tag, "<distancemeters>")) {
    if (!fromPositions_ && ParseGpsNumber(ElementValue(line), value)) {
      b_.Distance[i] = distances_.Next(
          value * 0.001, frame_.Total, [&](int ahead) { return DistanceAhead(index, ahead); }, PointSeconds());
      frame_.Total = b_.Distance[i];
    }
  } else if (StartsWithLocalTag(tag, "speed>")) {
    if (ParseGpsNumber(ElementValue(line), value)) {
      b_.Speed[i] = value * 3600 * 0.001;
      frame_.FileSpeed = b_.Speed[i];
      frame_.FileSpeedGiven = true;
    }
  } else if (StartsWithLower(tag, "<time>")) {
    timeArgument_ = QStringLiteral("<time>") + ElementValue(line).toString();
  } else if (StartsWithLower(tag, "</trackpoint>")) {
    return CloseTrackPoint();
  }
  return true;
}

bool TcxHistoryReader::CloseTrackPoint() {
  ++count_;
  frame_.Index = count_ - 1;
  if (frame_.PassedLimit()) {
    count_ = frame_.Index + 1;
    return false;
  }
  // A point without a time element of its own keeps the previous point's
  // time; before the first one there is none to apply.
  if (StoreTrackPoint() && !timeArgument_.isEmpty()) frame_.ApplyTimeStamp(timeArgument_);
  return true;
}

std::optional<double> TcxHistoryReader::PointSeconds() const {
  if (timeArgument_.isEmpty()) return std::nullopt;
  const QDateTime time = QDateTime::fromString(timeArgument_.mid(6), Qt::ISODate);
  if (!time.isValid()) return std::nullopt;
  return double(time.toSecsSinceEpoch());
}

std::optional<TcxHistoryReader::DistanceLine> TcxHistoryReader::ReadDistanceLine(int index) const {
  const QStringView line = TrimmedLine(lines_.at(index));
  const QStringView tag = FirstTagOf(line);
  if (StartsWithLower(tag, "</activity>")) return DistanceLine{DistanceLine::ActivityEnd};
  if (EqualsLower(tag, "<track>")) return DistanceLine{DistanceLine::TrackStart};
  if (EqualsLower(tag, "</track>")) return DistanceLine{DistanceLine::TrackEnd};
  if (!StartsWithLower(tag, "<distancemeters>")) return std::nullopt;
  double value = 0;
  return DistanceLine{DistanceLine::Distance, ParseGpsNumber(ElementValue(line), value) ? value * 0.001 : NAN};
}

std::optional<double> TcxHistoryReader::DistanceAhead(int index, int ahead) {
  // A lap's own distance (its length) stands between its tracks.
  using Kind = LookAheadLines<DistanceLine>::Kind;
  bool inTrack = true;
  distancesAhead_.At(index);
  // A streamed file keeps a window of lines behind the last one read: a look
  // further ahead would push the reader's own line out of it, and every
  // point would read the file again from its top.
  const int reach = lines_.Streamed() ? ImportLines::WindowLines - 16 : lines_.size();
  const DistanceLine* later = distancesAhead_.After(index, ahead, reach, [&](const DistanceLine& d) {
    if (d.what == DistanceLine::ActivityEnd) return Kind::End;
    if (d.what == DistanceLine::TrackStart) inTrack = true;
    if (d.what == DistanceLine::TrackEnd) inTrack = false;
    return d.what == DistanceLine::Distance && inTrack ? Kind::Sample : Kind::Other;
  });
  return later ? std::optional<double>(later->km) : std::nullopt;
}

void TcxHistoryReader::ClearSample(int index) {
  b_.Cadence[index] = 0;
  b_.Power[index] = 0;
  b_.Speed[index] = 0;
  b_.Distance[index] = 0;
}

bool TcxHistoryReader::StoreTrackPoint() {
  const int i = count_ - 1;
  // Once two positioned points follow each other the distances are those
  // of the positions: a point's distance is the previous sample's plus its
  // step. The file distance this point brought already holds that step.
  if (frame_.PreviousLatitude != 0 && frame_.PreviousLongitude != 0 && !fromPositions_) {
    fromPositions_ = true;
    frame_.Total = i > 0 ? b_.Distance[i - 1] : 0.0;
  }
  frame_.DeviceStands = frame_.StandsAt(position_.Latitude, position_.Longitude);
  const bool altitudeGiven = position_.AltitudeSeen;
  position_.AltitudeSeen = false;
  if (!frame_.StepTo(position_.Latitude, position_.Longitude, true)) {
    // A distance jump left out: what the point brought belongs to no sample.
    count_ = frame_.Index + 1;
    ClearSample(i);
    heartRate_ = 0;
    frame_.FileSpeed = 0;
    frame_.FileSpeedGiven = false;
    return false;
  }
  frame_.GivenAltitude.Note(i, altitudeGiven);
  frame_.StorePoint(static_cast<float>(position_.Latitude), static_cast<float>(position_.Longitude), frame_.Altitude,
                    false);
  frame_.Points->Altitude[i] = frame_.Altitude;
  if (!b_.Comment[i].isNull()) b_.Comment[i] = QString();

  // The average counts the heart rate as read, the sample at most the
  // athlete's maximum; one missing value is bridged.
  int rate = heartRate_;
  if (rate > 0) {
    info_.AvgHeartRate += rate;
    ++frame_.HeartRateCount;
    lastHeartRate_ = rate;
  }
  if (rate > info_.MaxHeartRate) rate = info_.MaxHeartRate;
  if (rate > info_.PeakHeartRate) info_.PeakHeartRate = rate;
  if (rate > 0) {
    b_.HeartRate[i] = static_cast<uint16_t>(rate);
  } else if (lastHeartRate_ > 0) {
    b_.HeartRate[i] = static_cast<uint16_t>(lastHeartRate_);
    lastHeartRate_ = 0;
  }

  b_.Altitude[i] = frame_.Altitude;
  b_.Distance[i] = frame_.Total;
  sessionOfLastPoint_ = multisport_ != 0 ? session_ : -1;
  if (b_.Temperature[i] == 0) b_.Temperature[i] = NoTemperature;
  heartRate_ = 0;
  return true;
}

}  // namespace

bool ReadTcxHistory(GpsLines& Lines, QStringList& SelectedTracks, int& TrackCount, const QString& FileName,
                    bool Interactive) {
  TcxHistoryReader reader(Lines, SelectedTracks, TrackCount, FileName, Interactive);
  return reader.Read();
}

ImportReaderResult ReadTcxHistoryImport(ImportContext& context) {
  return RunTrainingCenterReader(context, &ReadTcxHistory);
}
