#pragma once
// Files of the readers that counter_ride_files.h and gps_ride_files.h leave
// out, written from a ride's points (seconds from the start, position, the
// wheel's distance in metres, the device's speed in km/h): Garmin history
// runs (HST), Fugawi GPS exports, Sigma logs and Suunto STE archives as the
// devices write them. Any point type with the members seconds, latitude,
// longitude, metres and kmh.

#include "counter_ride_files.h"
#include "gps_ride_files.h"
#include "platform/zip_archive.h"
#include "support/sigma_slf_log.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTime>

#include <cmath>
#include <vector>

namespace more_files {

// A history file of the runs given.
inline QByteArray HstFile(const QString& runs) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TrainingCenterDatabase>\n<History>\n"
         "<Running Name=\"Running\">\n" +
         runs.toUtf8() + "</Running>\n</History>\n</TrainingCenterDatabase>\n";
}

// One run of a lap from Start (by default 07:00:00 UTC on 14.06.2026):
// position, altitude, heart rate and whole-second stamp a point; the
// history has no distance nor speed of its own.
template <class Point>
QString HstRun(const std::vector<Point>& points, const QDateTime& start = gps_files::DefaultStart()) {
  QString text = QStringLiteral("<Run>\n<Lap StartTime=\"%1\">\n<Track>\n").arg(gps_files::Stamp(0, 1, start));
  for (const Point& p : points)
    text += QStringLiteral(
                "<Trackpoint>\n<Position>\n<LatitudeDegrees>%1</LatitudeDegrees>\n"
                "<LongitudeDegrees>%2</LongitudeDegrees>\n</Position>\n<AltitudeMeters>420</AltitudeMeters>\n"
                "<HeartRateBpm>130</HeartRateBpm>\n<Time>%3</Time>\n</Trackpoint>\n")
                .arg(gps_files::Degrees(p.latitude, 7), gps_files::Degrees(p.longitude, 7),
                     gps_files::Stamp(std::round(p.seconds), 1, start));
  return text + QStringLiteral("</Track>\n</Lap>\n</Run>\n");
}

// A Fugawi GPS export line: latitude, longitude, altitude and, for a fix
// with a time, its date and time.
inline QString FugawiGpsLine(double latitude, double longitude, int altitude, const QDateTime& time) {
  QString line = QStringLiteral("%1,%2,%3")
                     .arg(gps_files::Degrees(latitude, 7), gps_files::Degrees(longitude, 7))
                     .arg(altitude);
  if (time.isValid())
    line += QStringLiteral(",%1,%2,").arg(time.date().toString(QStringLiteral("yyyyMMdd")),
                                          time.time().toString(QStringLiteral("hhmmss")));
  return line + QLatin1Char('\n');
}
inline QByteArray FugawiGpsFile(const QString& lines) {
  return "# Each record: latitude, longitude, altitude, date, time\n#\n" + lines.toLatin1();
}
// The points from Start (by default 07:00:00 on 14.06.2026), in whole
// seconds, each with its own date.
template <class Point>
QByteArray FugawiGpsFile(const std::vector<Point>& points,
                         const QDateTime& start = QDateTime(QDate(2026, 6, 14), QTime(7, 0))) {
  QString lines;
  for (const Point& p : points)
    lines += FugawiGpsLine(p.latitude, p.longitude, 420, start.addSecs(std::lround(p.seconds)));
  return FugawiGpsFile(lines);
}

// A Sigma log at the sampling rate Rate (the device logs its entries Rate
// and Rate - 1 s apart in turn): the wheel's revolutions of 2,096 mm since
// the entry before and the device's speed an entry. The device counts each
// entry's revolutions afresh: a counter's spike (a count the next sample
// falls back from to go on from the count before) is that one entry's
// glitch, its revolutions lost, and the entries after it count what they
// rode (from where the counter stood then, between its neighbours); after a
// restart of the counter they count on from its new count. The header
// names the start's clock and its day with a two-digit year, as the device
// writes them (by default 10:00:00 on 02.05.10).
constexpr double kSigmaWheelMetres = 2.096;
template <class Point>
QByteArray SigmaSlfFile(const std::vector<Point>& points, int rate,
                        const QDateTime& start = QDateTime(QDate(2010, 5, 2), QTime(10, 0))) {
  QList<sigma_slf::Entry> entries;
  double turned = 0;
  const auto turnsAt = [&](std::size_t k) { return std::floor(points[k].metres / kSigmaWheelMetres + 1e-9); };
  for (std::size_t k = 0; k < points.size(); ++k) {
    const Point& p = points[k];
    const double turns = turnsAt(k);
    sigma_slf::Entry e;
    e.revolutions = QByteArray::number(std::max(0.0, turns - turned), 'f', 0);
    e.speed = QByteArray::number(p.kmh, 'f', 2);
    e.pulse = "130";
    e.altitude = "420";
    e.temperature = "16";
    entries << e;
    const double next = k + 1 < points.size() ? turnsAt(k + 1) : turns;
    if (next < turns && next >= turned && k > 0) {
      const double share = (p.seconds - points[k - 1].seconds) / (points[k + 1].seconds - points[k - 1].seconds);
      turned = std::floor(turned + share * (next - turned));
    } else if (turns < turned && next < turned && next >= turns) {
      turned = turns;  // a restart: the entries after count from its new count
    } else {
      turned = std::max(turned, turns);
    }
  }
  return sigma_slf::Log(sigma_slf::Header(QByteArray::number(rate), "2096",
                                          start.toString(QStringLiteral("hh:mm:ss")).toLatin1(), "", "190",
                                          start.toString(QStringLiteral("dd.MM.yy")).toLatin1()),
                        entries);
}

// A Suunto STE file: the log packed in a zip archive, as the device's
// software writes it.
inline QByteArray SteArchive(const QByteArray& log) {
  QTemporaryDir folder;
  const QString archive = folder.filePath(QStringLiteral("log.ste"));
  if (!CreateZipArchive(archive, {{QStringLiteral("Log.xml"), QString(), log}}, -1)) return {};
  QFile file(archive);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace more_files
