/*
 * Turns the loaded recording into GPX text and puts it on disk. WriteGpxFile has GpxFileLines
 * build the complete list of lines in memory, joins them into bytes and only then touches the
 * folder and the file. The coordinates come from the points handed in, while heights, clock texts,
 * comments and sensor values are read from the global Recording at the same index, so both must
 * describe the same samples. Building the lines can also change RecordingInfo, whose empty date is
 * filled in.
 */
#include "formats/gpx_writer.h"

#include "formats/gps_export_file.h"
#include "formats/utc_stamps.h"
#include "formats/xml_text.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "model/program_version.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "platform/atomic_file.h"
#include "platform/binary_codec.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QTime>

#include <algorithm>
#include <optional>
#include <set>

namespace {

// Serves twice in the root element: as the default namespace and as the first half of the
// schemaLocation pair, whose second half is kGpxSchema. The two halves have to stay in step.
const QString kGpxNamespace = QStringLiteral("http://www.topografix.com/GPX/1/1");
const QString kGpxSchema = QStringLiteral("http://www.topografix.com/GPX/1/1/gpx.xsd");
const QString kXsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
// The prefix of the heart-rate, cadence and temperature extension values.
const QString kTrackPointExtensionNamespace = QStringLiteral("http://www.garmin.com/xmlschemas/TrackPointExtension/v1");

// Six decimals of a degree are about 0.11 m of latitude. The waypoint loop also compares these
// texts, so the precision here decides which positions count as the same.
QString Coordinate(float value) { return QString::asprintf("%.6f", static_cast<double>(value)); }

// FormatFloat follows the program's separator, so this relies on the DecimalPointGuard of
// GpxFileLines being alive. A height of 512 gives "512.00".
QString Metres(int32_t altitude) { return FormatFloat(QStringLiteral("0.00"), altitude); }

// The base date of the stamps with a zero day or month made 1 and a zero
// year the current one; a text that is no date counts as all zeros.
QDate StampDate(const QString& dateText) {
  // If either check fails, the whole date falls back to 1 January of the current year, so callers
  // get a date they can compute with.
  QDate date;
  if (TryParseDateText(dateText, date) && date.isValid()) return date;
  return QDate(ClockToday().year(), 1, 1);
}

// The offset is taken at midnight of the date and then holds for the whole recording, even if the
// clocks change during that day.
int OffsetHoursOf(const QDate& date) { return UtcOffsetHours(true, DelphiFromDateTime(QDateTime(date, QTime(0, 0)))); }

// "<time>yyyy-mm-ddThh:mm:ssZ</time>" of a stamp in UTC.
QString TimeElement(const QString& utcStamp) {
  return QStringLiteral("<time>") + utcStamp + QStringLiteral("Z</time>");
}

void AppendName(QStringList& lines, const QString& tourName) {
  const QString name = tourName.isEmpty() ? QStringLiteral("Tour") : tourName;
  // The layout follows the name as given: one with markup (a CDATA section)
  // gets lines of its own.
  if (name.contains(QLatin1Char('<'))) {
    lines << QStringLiteral("  <name>") << QStringLiteral("    ") + XmlElementText(name) << QStringLiteral("  </name>");
  } else {
    lines << QStringLiteral("  <name>") + XmlEscapedText(name) + QStringLiteral("</name>");
  }
}

}  // namespace

// Points without a text belong to a recording whose other points have their
// own.
bool GpxWritesTimes(int lastIndex) {
  // A single point has no other text to be compared with, so it counts as timed.
  if (lastIndex < 1) return true;
  const QString& first = Recording->TimeText[0];
  // Starts at 0 although the first text is compared with itself there: that pass catches an empty
  // first text. With "10:00:00", "10:00:00", "10:00:05" the third point differs and the answer is
  // true.
  for (int i = 0; i <= lastIndex; ++i)
    if (Recording->TimeText[i].isEmpty() || Recording->TimeText[i] != first) return true;
  return false;
}

// The build number: the part after the version's last dot ("4.0.0.1234" and
// "4.0.152" give "1234" and "152"), never a second dot in the creator text.
QString GpxVersionText() { return QStringLiteral("10.01.") + BuildNumberText(); }

QStringList GpxFileLines(const TTrackPoints& points, int lastIndex, const QString& tourName, uint8_t mode) {
  DecimalPointGuard decimalPoint;
  lastIndex = std::min(lastIndex, MaxSamples);
  // Must come before StampDate reads the date below; otherwise a recording without one would be
  // stamped with 1 January instead of today.
  if (RecordingInfo->Date.isEmpty()) RecordingInfo->Date = FormatDateText(ClockToday());

  QStringList lines;
  // The numbers in the markers, not their places in the text, pick the arguments: %5, the
  // extension namespace, stands before the second %1 and %4.
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>")
        << QStringLiteral(
               "<gpx xmlns=\"%1\" creator=\"Trailvex %2\" version=\"1.1\" "
               "xmlns:xsi=\"%3\" xmlns:gpxtpx=\"%5\" xsi:schemaLocation=\"%1 %4\">")
               .arg(kGpxNamespace, GpxVersionText(), kXsiNamespace, kGpxSchema, kTrackPointExtensionNamespace)
        << QStringLiteral(" ") << QStringLiteral(" <metadata>")
        << QStringLiteral("  <link href=\"%1\">").arg(QLatin1String(DefaultUpdateUrl))
        << QStringLiteral("    <text>Trailvex</text>") << QStringLiteral("  </link>");
  // The clock is read once, so that date and time belong to the same moment; two reads around
  // midnight could be a day apart.
  const QDateTime now = ClockNow();
  const QDate today = now.date();
  lines << QStringLiteral("  ") +
               TimeElement(UtcStampClock(today, OffsetHoursOf(today)).At(now.time().msecsSinceStartOfDay() / 1000))
        << QStringLiteral(" </metadata>") << QStringLiteral(" ");

  // Waypoints: one per commented position; pause and lap marks ("$V", "$H")
  // are no places.
  std::set<QString> keys;
  for (int i = 0; i <= lastIndex; ++i) {
    const QString& comment = Recording->Comment[i];
    if (comment.isEmpty() || comment.contains(QLatin1String("$V")) || comment.contains(QLatin1String("$H"))) continue;
    const QString lat = Coordinate(points.Latitude[i]);
    const QString lon = Coordinate(points.Longitude[i]);
    // The first comment at a position wins and later ones there are dropped. Positions are
    // compared as written: two samples that both print as 48.100000/11.500000 give one waypoint.
    // Marks were skipped earlier, so they don't occupy a position.
    if (!keys.insert(lat + QLatin1Char('/') + lon).second) continue;
    const QString text = XmlEscapedText(comment);
    lines << QStringLiteral(" <wpt lat=\"%1\" lon=\"%2\">").arg(lat, lon)
          << QStringLiteral("   <ele>") + Metres(Recording->Altitude[i]) + QStringLiteral("</ele>")
          << QStringLiteral("   <name>") + text + QStringLiteral("</name>")
          << QStringLiteral("   <desc>") + text + QStringLiteral("</desc>") << QStringLiteral(" </wpt>");
  }
  if (!keys.empty()) lines << QStringLiteral(" ");

  // A mode that is neither a track nor a route leaves a file with just the metadata and the
  // waypoints.
  if (mode == GpxTrack || mode == GpxTrackWithExtensions) {
    const QDate date = StampDate(RecordingInfo->Date);
    // Times after midnight take the next day: the stamps never run backwards.
    UtcStampClock stamps(date, OffsetHoursOf(date));
    const bool timed = GpxWritesTimes(lastIndex);
    lines << QStringLiteral(" <trk>");
    AppendName(lines, tourName);
    lines << QStringLiteral("   <trkseg>");
    for (int i = 0; i <= lastIndex; ++i) {
      lines << QStringLiteral("     <trkpt lat=\"%1\" lon=\"%2\">")
                   .arg(Coordinate(points.Latitude[i]), Coordinate(points.Longitude[i]))
            << QStringLiteral("       <ele>") + Metres(Recording->Altitude[i]) + QStringLiteral("</ele>");
      const QString& timeText = Recording->TimeText[i];
      // Both tests are needed: a timed track may still hold points without a text. The stamps must
      // be asked for in point order, because the clock carries the day along: 23:59:58 followed by
      // 00:00:02 moves to the next day.
      if (timed && !timeText.isEmpty()) {
        // A text that is no time of day gives no stamp rather than an invented one.
        if (const auto seconds = WriterClockSeconds(timeText))
          lines << QStringLiteral("       ") + TimeElement(stamps.Next(*seconds));
      }
      const uint16_t heartRate = Recording->HeartRate[i];
      const double temperature = Recording->Temperature[i];
      const uint16_t cadence = Recording->Cadence[i];
      // Repeats the three conditions inside, so that no empty extension block is written. With
      // heart rate 0, cadence 85 and the temperature at NoTemperature, the block holds the
      // gpxtpx:cad line alone.
      if (mode == GpxTrackWithExtensions && (heartRate > 0 || temperature > NoTemperature || cadence > 0)) {
        lines << QStringLiteral("       <extensions>") << QStringLiteral("        <gpxtpx:TrackPointExtension>");
        // Temperature, heart rate, cadence is the order the extension's schema prescribes; keep it
        // when adding values.
        if (temperature > NoTemperature)
          lines << QStringLiteral("         <gpxtpx:atemp>") + FormatFloat(QStringLiteral("0.00"), temperature) +
                       QStringLiteral("</gpxtpx:atemp>");
        if (heartRate > 0) lines << QStringLiteral("         <gpxtpx:hr>%1</gpxtpx:hr>").arg(heartRate);
        if (cadence > 0) lines << QStringLiteral("         <gpxtpx:cad>%1</gpxtpx:cad>").arg(cadence);
        lines << QStringLiteral("        </gpxtpx:TrackPointExtension>") << QStringLiteral("       </extensions>");
      }
      lines << QStringLiteral("     </trkpt>");
    }
    lines << QStringLiteral("   </trkseg>") << QStringLiteral("  </trk>");
  } else if (mode == GpxRoute) {
    lines << QStringLiteral(" <rte>");
    AppendName(lines, tourName);
    // Route points are numbered from 0, so the first is "WP 0". They carry no times, and sample
    // comments appear only in the waypoints above.
    for (int i = 0; i <= lastIndex; ++i) {
      lines << QStringLiteral("     <rtept lat=\"%1\" lon=\"%2\">")
                   .arg(Coordinate(points.Latitude[i]), Coordinate(points.Longitude[i]))
            << QStringLiteral("       <ele>") + Metres(Recording->Altitude[i]) + QStringLiteral("</ele>")
            << QStringLiteral("       <name>WP %1</name>").arg(i) << QStringLiteral("       <cmt>WP %1</cmt>").arg(i)
            << QStringLiteral("       <desc>WP %1</desc>").arg(i) << QStringLiteral("       <sym>Waypoint</sym>")
            << QStringLiteral("     </rtept>");
    }
    lines << QStringLiteral("  </rte>");
  }
  lines << QStringLiteral("</gpx>");
  return lines;
}

QString GpxFilePath(const QString& fileName) {
  return GpsExportFilePath(QStringLiteral("GPX"), fileName, QStringLiteral(".gpx"));
}

GpsWriteResult WriteGpxFile(const GpxWriteRequest& request) {
  GpsWriteResult result;
  // Returns the result with its default status and an empty path, before the recording's date
  // could be filled in.
  if (request.LastIndex < 1 || !request.Points) return result;
  const QByteArray bytes =
      CrLfUtf8Lines(GpxFileLines(*request.Points, request.LastIndex, request.TourName, request.Mode));

  result.Path = GpxFilePath(request.FileName);
  const QString folder = IncludeBackslash(Options.WorkFolder) + QStringLiteral("GPX");
  // A failure here doesn't end the export; the write below decides. The result is kept only to
  // explain a failed write.
  const bool folderMade = QDir().mkpath(folder);
  QString reason;
  if (!WriteFileAtomically(result.Path, bytes, &reason)) {
    // The writer's own reason takes precedence; the folder is blamed only when the writer gave
    // none.
    if (reason.isEmpty() && !folderMade)
      reason = QStringLiteral("Das Verzeichnis '") + folder + QStringLiteral("' konnte nicht angelegt werden.");
    result.Status = GpsWriteStatus::Failed;
    result.Error =
        QStringLiteral("Die GPX-Datei '") + result.Path + QStringLiteral("' konnte nicht geschrieben werden.");
    if (!reason.isEmpty()) result.Error += QStringLiteral("\r\n") + reason;
    return result;
  }
  result.Status = GpsWriteStatus::Written;
  return result;
}
