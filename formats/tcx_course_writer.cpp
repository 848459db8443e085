#include "formats/tcx_course_writer.h"

#include "formats/gps_export_file.h"
#include "formats/utc_stamps.h"
#include "formats/xml_text.h"
#include "model/geo_utils.h"
#include "model/number_utils.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/time_utils.h"
#include "platform/binary_codec.h"
#include "platform/format_settings.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr int kCourseNameLength = 15;

// Cuts after Count characters, a surrogate pair counting as one.
QString FirstCharacters(const QString& text, int count) {
  qsizetype end = 0;
  for (int n = 0; n < count && end < text.size(); ++n) {
    end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
  }
  return text.left(end);
}

// "dd.mm.yyyy" -> "yyyy-mm-dd", taken by position as the date is stored.
QString IsoDate(const QString& date) { return date.mid(6, 4) + u'-' + date.mid(3, 2) + u'-' + date.mid(0, 2); }

// The offset the course readers take off again, so that a course read back
// keeps its times.
int CourseOffsetHours(const QDate& date) {
  return UtcOffsetHours(false, DelphiFromDateTime(QDateTime(date, QTime(0, 0))));
}

class Lines {
 public:
  void Add(const QString& line) { lines_ << line; }
  void Add(const char* line) { lines_ << QString::fromLatin1(line); }
  // A line of Indent, <Tag>, Value and </Tag>.
  void Element(const char* indent, const char* tag, const QString& value) {
    const QString name = QString::fromLatin1(tag);
    lines_ << QString::fromLatin1(indent) + u'<' + name + u'>' + value + QStringLiteral("</") + name + u'>';
  }
  QStringList& List() { return lines_; }

 private:
  QStringList lines_;
};

}  // namespace

QString CourseName(const QString& tourName) {
  QString name = FirstCharacters(tourName.isEmpty() ? QStringLiteral("Tour") : tourName, kCourseNameLength);
  name.replace(u' ', u'_');
  return XmlElementText(name);
}

QByteArray CourseTcxBytes(const TTrackPoints& points, int lastIndex, const QString& tourName, double speed) {
  if (!Recording || !RecordingInfo) AllocateRecordingModel();
  lastIndex = std::min(lastIndex, MaxSamples);  // the arrays end there
  const bool timed = speed > 0;
  const DecimalPointGuard point;
  const QString pattern = QStringLiteral("0.000000");
  const auto number = [&pattern](double value) { return FormatFloat(pattern, value); };

  THRMGenType& info = *RecordingInfo;
  if (info.Date.isEmpty()) info.Date = FormatDateText(ClockToday());
  // Times in UTC, the date advancing with them; a date that is none keeps
  // the stamps' date as the text gives it.
  QDate baseDate;
  const bool dated = TryParseDateText(info.Date, baseDate);
  UtcStampClock stamps(baseDate, dated ? CourseOffsetHours(baseDate) : 0);
  QString date = XmlEscapedText(IsoDate(info.Date));

  // The lap totals come first in the file but are known only after the
  // points, so the points are built first.
  Lines track;
  double totalKm = 0;
  int64_t clock = 0;
  int64_t courseSeconds = 0;
  for (int i = 0; i <= lastIndex; ++i) {
    track.Add("     <Trackpoint>");
    double stepKm = 0;
    if (i > 0) {
      stepKm = GreatCircleKm(points.Latitude[i - 1], points.Latitude[i], points.Longitude[i - 1], points.Longitude[i]);
      totalKm += stepKm;
    }
    QString stamp;
    if (timed) {
      const double raw = stepKm * 3600.0 / speed;
      const int64_t seconds =
          raw < std::numeric_limits<int32_t>::max() ? RoundHalfAway(raw) : std::numeric_limits<int32_t>::max();
      clock += seconds;
      courseSeconds += seconds;
      // The course runs from the recording's midnight on, past 24 hours
      // into the next days.
      if (dated) stamp = stamps.At(clock);
    } else if (const auto seconds = WriterClockSeconds(Recording->TimeText[i]); seconds && dated) {
      stamp = stamps.Next(*seconds);
    }
    if (!stamp.isEmpty()) {
      date = stamp.left(10);
    } else {
      // No time to convert (an empty or unreadable text, a date that is
      // none): the text as it stands, on the date of the stamp before.
      QString time = Recording->TimeText[i];
      if (timed) {
        const int c = static_cast<int>(clock % SecondsPerDay);
        time = TwoDigits(c / 3600) + u':' + TwoDigits(c / 60 % 60) + u':' + TwoDigits(c % 60);
      }
      stamp = date + u'T' + XmlEscapedText(time);
    }
    // Stamps are UTC on a date; without one nothing was converted and they
    // stay local time: a "Z" would make the readers convert a date that is
    // none and refuse the file.
    track.Add(QStringLiteral("       <Time>") + stamp +
              (dated ? QStringLiteral("Z</Time>") : QStringLiteral("</Time>")));
    track.Add("       <Position>");
    track.Element("         ", "LatitudeDegrees", number(points.Latitude[i]));
    track.Element("         ", "LongitudeDegrees", number(points.Longitude[i]));
    track.Add("       </Position>");
    track.Element("       ", "AltitudeMeters", number(Recording->Altitude[i]));
    track.Element("       ", "DistanceMeters", number(totalKm * 1000.0));
    if (Recording->HeartRate[i] > 0) track.Element("       ", "HeartRateBpm", QString::number(Recording->HeartRate[i]));
    track.Add("       <SensorState>Absent</SensorState>");
    track.Add("     </Trackpoint>");
  }

  double totalSeconds = static_cast<double>(courseSeconds);
  if (!timed) {
    int seconds = 0;
    HmsToSeconds(info.Duration, seconds);
    totalSeconds = seconds;
  }

  Lines out;
  out.Add("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>");
  out.Add(
      "<TrainingCenterDatabase"
      " xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v1\""
      " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
      " xsi:schemaLocation=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v1"
      " http://www.garmin.com/xmlschemas/TrainingCenterDatabasev1.xsd\">");
  out.Add("");
  out.Add(" <Courses>");
  out.Add("  <CourseFolder Name=\"Trailvex Touren\">");
  out.Add("   <Course>");
  out.Element("   ", "Name", CourseName(tourName));
  out.Add("   <Lap>");
  out.Element("    ", "TotalTimeSeconds", number(totalSeconds));
  out.Element("    ", "DistanceMeters", number(totalKm * 1000.0));
  out.Add("     <BeginPosition>");
  out.Element("      ", "LatitudeDegrees", number(points.Latitude[0]));
  out.Element("      ", "LongitudeDegrees", number(points.Longitude[0]));
  out.Add("\t    </BeginPosition>");
  out.Add("     <EndPosition>");
  out.Element("      ", "LatitudeDegrees", number(points.Latitude[std::max(lastIndex, 0)]));
  out.Element("      ", "LongitudeDegrees", number(points.Longitude[std::max(lastIndex, 0)]));
  out.Add("     </EndPosition>");
  out.Element("     ", "AverageHeartRateBpm", QString::number(info.AvgHeartRate));
  out.Element("     ", "MaximumHeartRateBpm", QString::number(info.PeakHeartRate));
  out.Add("     <Intensity>Active</Intensity>");
  out.Add("     <Cadence>0</Cadence>");
  out.Add("   </Lap>");
  out.Add("    <Track>");
  out.List() += track.List();
  out.Add("    </Track>");
  out.Add("   </Course>");
  out.Add("  </CourseFolder>");
  out.Add(" </Courses>");
  out.Add("");
  out.Add("</TrainingCenterDatabase>");
  return CrLfUtf8Lines(out.List());
}

GpsWriteResult WriteCourseTcx(const CourseWriteRequest& request) {
  GpsWriteResult result;
  if (request.LastIndex < 1 || !request.Points) return result;
  result.Path = GpsExportFilePath(QStringLiteral("CRS"), request.FileName, QStringLiteral(".crs"));
  const QByteArray bytes = CourseTcxBytes(*request.Points, request.LastIndex, request.TourName, request.Speed);
  result.Status =
      WriteGpsExportFile(result.Path, bytes, &result.Error) ? GpsWriteStatus::Written : GpsWriteStatus::Failed;
  return result;
}
