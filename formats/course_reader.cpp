#include "formats/course_reader.h"

#include "formats/tcx_line_scheme.h"
#include "formats/xml_text.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/cp1252.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace {

// The lines to read: all of them, or, when the file ends inside its last
// track point or course point (a broken transfer), the lines before it.
int CompleteLineCount(const GpsLines& lines) {
  const int end = CompleteTrackPointLines(lines);
  // The last course point tag before that end decides, read forward.
  int count = end;
  for (int i = 0; i < end; ++i) {
    const QStringView line = TrimmedLine(lines.at(i));
    if (StartsWithLower(line, "</coursepoint>") || ContainsLower(line, "</trackpoint"))
      count = end;
    else if (StartsWithLower(line, "<coursepoint>"))
      count = i;
  }
  return count;
}

// The element's value as a whole number of a 16-bit field (a heart rate, a
// cadence); false for anything else.
bool SmallInteger(QStringView line, uint16_t& value) {
  int parsed = 0;
  if (!ElementInteger(line, parsed) || parsed < 0 || parsed > 65535) return false;
  value = static_cast<uint16_t>(parsed);
  return true;
}

class CourseReader : private GpsReaderBase {
 public:
  CourseReader(GpsLines& lines, QStringList& selected, int& trackCount, const QString& fileName, bool interactive)
      : GpsReaderBase(GpsFormat::Crs, lines, selected, trackCount, fileName, interactive) {}

  bool Read();

 private:
  // False once the line loop ends.
  bool Line(int index, QStringView line);
  void CourseHeader(int index);
  void CoursePointName(int index);
  // False once the sample limit ends the line loop.
  bool TrackElement(int index, QStringView line);
  bool StoreTrackPoint();
  // The trimmed line after Index, empty at the end of what is read.
  QStringView NextLine(int index) const { return index + 1 < end_ ? TrimmedLine(lines_.at(index + 1)) : QStringView(); }

  int end_ = 0;

  bool inCourse_ = false;
  bool accepted_ = false;
  bool inTrack_ = false;
  int coursePointState_ = 0;  // 1 once the course points of a chosen course begin
  TrackPointPosition position_;
  uint16_t heartRate_ = 0;
  uint16_t lastHeartRate_ = 0;
  uint16_t cadence_ = 0;
  QString timeArgument_;  // "<time>" and the value of the last time element
};

bool CourseReader::Read() {
  end_ = CompleteLineCount(lines_);
  ReadTrainingCenterLines(frame_, end_, [this](int index) { return Line(index, TrimmedLine(lines_.at(index))); });
  return frame_.Finish();
}

bool CourseReader::Line(int index, QStringView line) {
  if (StartsWithLower(line, "<trackpoint>")) return true;
  if (StartsWithLower(line, "</course>")) {
    if (inCourse_ && selected_.isEmpty()) {
      frame_.ProgressToEnd();
      return false;
    }
    accepted_ = false;
    inCourse_ = false;
    return true;
  }
  if (coursePointState_ == 0 && accepted_ && StartsWithLower(line, "<coursepoint>")) {
    // The course's track ends here; only its course points follow.
    coursePointState_ = 1;
    frame_.Laps.clear();
    inCourse_ = false;
    return true;
  }
  if (coursePointState_ == 1 && accepted_ && StartsWithLower(line, "<name>")) CoursePointName(index);
  if (!inCourse_ && StartsWithLower(line, "<course>")) {
    inCourse_ = true;
    coursePointState_ = 0;
    return true;
  }
  if (!inCourse_) return true;

  if (coursePointState_ != 1 && !accepted_ && StartsWithLower(line, "<name>")) CourseHeader(index);
  if (!inCourse_) return true;  // a course not chosen
  if (!inTrack_) {
    if (StartsWithLower(line, "<track>")) inTrack_ = true;
    return true;
  }
  // There is no end-of-track test: once a track began, the rest of the file
  // counts as track.
  return TrackElement(index, line);
}

void CourseReader::CourseHeader(int index) {
  ++trackCount_;
  const QString previous = info_.TourName;
  const QString name = NameValueAt(lines_, index).Raw;
  // The chooser's key is the name as it stands; the tour takes it without
  // the writer's escapes, or each save would escape it once more.
  info_.TourName = XmlNameText(name, XmlEntities::Decoded);
  if (frame_.Interactive) {
    if (TakeSelectedTrack(selected_, name)) {
      accepted_ = true;
      CommentLines << QStringLiteral("Garmin CRS/TCX Course Import") << QStringLiteral("Course: ") + info_.TourName;
    } else {
      if (!previous.isEmpty()) info_.TourName = previous;
      inCourse_ = false;
    }
  }
  MainWindow().ProcessEvents();
}

void CourseReader::CoursePointName(int index) {
  // The point's time stands on the line after the name; an empty name's
  // closing tag stands between them once the tags are broken onto lines of
  // their own. A point without a time cannot be placed on a sample and gets
  // no entry.
  const NameElement element = NameValueAt(lines_, index);
  QStringView next = NextLine(index + element.Lines - 1);
  if (StartsWithLower(next, "</name>")) next = NextLine(index + element.Lines);
  if (!StartsWithLower(next, "<time>")) return;
  const QStringView stamp = ElementValue(next);
  frame_.DateText = CharsAt(stamp, 9, 2).toString() + QLatin1Char('.') + CharsAt(stamp, 6, 2).toString() +
                    QLatin1Char('.') + CharsAt(stamp, 1, 4).toString();
  // The entry's fields are separated by ";": one inside the name would
  // shift the date and time of the entry.
  QString name = XmlNameText(element.Raw, XmlEntities::Kept);
  name.replace(QLatin1Char(';'), QLatin1Char(','));
  frame_.Laps << name + QLatin1Char(';') + frame_.DateText + QLatin1Char(';') + CharsAt(stamp, 12, 8).toString();
}

bool CourseReader::TrackElement(int index, QStringView line) {
  // The element names are tested on the whole line.
  if (ReadPositionElement(line, line, position_, frame_.Altitude)) return true;
  if (StartsWithLower(line, "<heartrate")) {
    // On this line (v1: <HeartRateBpm>130</HeartRateBpm>) or, inside its
    // value element, on the next (v2).
    const QStringView valueLine = ElementValue(line).isEmpty() ? NextLine(index) : line;
    uint16_t heartRate = 0;
    if (SmallInteger(valueLine, heartRate)) heartRate_ = heartRate;
  } else if (StartsWithLower(line, "<cadence")) {
    uint16_t cadence = 0;
    if (SmallInteger(line, cadence)) cadence_ = cadence;
  } else if (StartsWithLower(line, "<time>")) {
    timeArgument_ = QStringLiteral("<time>") + ElementValue(line).toString();
  } else if (StartsWithLower(line, "</trackpoint>")) {
    ++frame_.Index;
    if (frame_.PassedLimit()) return false;
    // A course without times (planned by hand) is estimated as a file
    // without time stamps, instead of failing at its first point.
    if (StoreTrackPoint() && !timeArgument_.isEmpty()) frame_.ApplyTimeStamp(timeArgument_);
  }
  return true;
}

bool CourseReader::StoreTrackPoint() {
  const int i = frame_.Index;
  frame_.Points->Latitude[i] = static_cast<float>(position_.Latitude);
  frame_.Points->Longitude[i] = static_cast<float>(position_.Longitude);
  frame_.Points->Altitude[i] = frame_.Altitude;
  const uint16_t heartRate = heartRate_;
  const uint16_t cadence = cadence_;
  // The values of a point belong to it alone, also when it is left out.
  heartRate_ = 0;
  cadence_ = 0;
  const bool altitudeGiven = position_.AltitudeSeen;
  position_.AltitudeSeen = false;
  if (!frame_.StepTo(position_.Latitude, position_.Longitude, true)) return false;
  frame_.GivenAltitude.Note(i, altitudeGiven);
  frame_.StorePoint(static_cast<float>(position_.Latitude), static_cast<float>(position_.Longitude), frame_.Altitude,
                    false);

  if (!b_.Comment[i].isNull()) b_.Comment[i] = QString();
  // Without an athlete's maximum (0) nothing is capped.
  const uint16_t maximum =
      static_cast<uint16_t>(info_.MaxHeartRate > 0 ? std::min<int32_t>(info_.MaxHeartRate, 65535) : 65535);
  if (heartRate > 0) {
    // The average counts the value as read; the sample never shows more
    // than the athlete's maximum.
    info_.AvgHeartRate += heartRate;
    ++frame_.HeartRateCount;
    lastHeartRate_ = heartRate;
    const uint16_t stored = std::min(heartRate, maximum);
    if (stored > info_.PeakHeartRate) info_.PeakHeartRate = stored;
    b_.HeartRate[i] = stored;
  } else {
    // Every point without a heart rate repeats the last one read.
    b_.HeartRate[i] = std::min(lastHeartRate_, maximum);
  }
  b_.Altitude[i] = frame_.Altitude;
  b_.Distance[i] = frame_.Total;
  b_.Temperature[i] = NoTemperature;
  b_.Cadence[i] = cadence;
  return true;
}

}  // namespace

bool ReadCourseFile(GpsLines& Lines, QStringList& SelectedTracks, int& TrackCount, const QString& FileName,
                    bool Interactive) {
  CourseReader reader(Lines, SelectedTracks, TrackCount, FileName, Interactive);
  return reader.Read();
}

CourseImportResult ImportCourseBytes(const QByteArray& bytes, const QStringList& chosenNames, const QString& fileName,
                                     bool interactive) {
  GpsLines lines = TrainingCenterLines(bytes);
  return ImportCourseLines(lines, chosenNames, fileName, interactive);
}

CourseImportResult ImportCourseLines(GpsLines& lines, const QStringList& chosenNames, const QString& fileName,
                                     bool interactive) {
  CourseImportResult result;

  QSet<QString> names;
  for (int i = 0; i < lines.size(); ++i) {
    const QStringView line = TrimmedLine(lines.at(i));
    if (StartsWithLower(line, "<name>")) names.insert(NameValueAt(lines, i).Raw);
  }
  QStringList selected;
  selected.reserve(chosenNames.size());
  for (const QString& chosen : chosenNames) {
    QString name = chosen;
    if (!names.contains(name)) {
      // Listed from the Windows-1252 reading of the file: its bytes again,
      // read as UTF-8.
      QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
      const QString decoded = utf8(UnicodeToCp1252(chosen));
      if (!utf8.hasError() && names.contains(decoded)) name = decoded;
    }
    selected << name;
  }
  result.Loaded = ReadCourseFile(lines, selected, result.TrackCount, fileName, interactive);
  return result;
}

ImportReaderResult ReadCourseImport(ImportContext& context) {
  // Read with the courses chosen in the track chooser.
  GpsLines lines = XmlTagLinesOf(context);
  const CourseImportResult result = ImportCourseLines(lines, context.Tracks, context.FileName, context.Interactive);
  context.NoTrack = result.Loaded ? 0 : result.TrackCount;
  return ImportReaderResultOf(result.Loaded);
}
