#pragma once
// Files of the GPS readers written from a ride's points (seconds from the
// start, by default 07:00:00 UTC on 14.06.2026, position, the wheel's
// distance in metres, the device's speed in km/h, whether the point has a
// position): GPX, TCX with or without positions and speeds, and a PCX5 track
// log. Any point type with the members seconds, latitude, longitude, metres,
// kmh and positioned. A point type with a member unreadable that is set has
// its point written so that it does not read, as a device's file carries
// such a point: a number with a letter in it (GPX, TCX), a line cut in half
// (PCX5); a value that is NaN is written "NaN".

#include <QByteArray>
#include <QDateTime>
#include <QLatin1Char>
#include <QLocale>
#include <QString>
#include <QTime>

#include <cmath>
#include <vector>

namespace gps_files {

inline QDateTime DefaultStart() { return QDateTime(QDate(2026, 6, 14), QTime(7, 0), Qt::UTC); }

inline QString Stamp(double seconds, double interval, const QDateTime& start = DefaultStart()) {
  const int whole = static_cast<int>(std::floor(seconds + 1e-9));
  QString text = start.addSecs(whole).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  // Devices that record several times a second write milliseconds.
  if (interval < 1) text += QStringLiteral(".%1").arg(std::lround((seconds - whole) * 1000), 3, 10, QLatin1Char('0'));
  return text + QLatin1Char('Z');
}
inline QString Degrees(double value, int decimals) {
  return std::isnan(value) ? QStringLiteral("NaN") : QString::number(value, 'f', decimals);
}

template <class Point>
bool Unreadable(const Point& p) {
  if constexpr (requires { p.unreadable; })
    return p.unreadable;
  else
    return false;
}
// A number as a broken write leaves it: a letter in place of its third
// digit from the end.
inline QString Broken(QString number) {
  if (number.size() > 3) number[number.size() - 3] = QLatin1Char('x');
  return number;
}
// Text cut after its first half, as a write broken off leaves a line.
inline QString CutShort(const QString& line) { return line.left(line.size() / 2); }

// Type: the track's sport as watches name it ("running"), none where empty.
template <class Point>
QByteArray GpxFile(const std::vector<Point>& points, double interval, int decimals,
                   const QDateTime& start = DefaultStart(), const QString& type = {}) {
  QString track;
  for (const Point& p : points) {
    const QString latitude = Degrees(p.latitude, decimals);
    track += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\">\n<ele>420</ele>\n<time>%3</time>\n</trkpt>\n")
                 .arg(Unreadable(p) ? Broken(latitude) : latitude, Degrees(p.longitude, decimals),
                      Stamp(p.seconds, interval, start));
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"Trailvex test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
         "<trk>\n<name>Stadtrunde</name>\n" +
         (type.isEmpty() ? QByteArray() : "<type>" + type.toUtf8() + "</type>\n") + "<trkseg>\n" +
         track.toUtf8() + "</trkseg>\n</trk>\n</gpx>\n";
}

// Positions only where the points have them (and the file has any). Sport:
// the activity's; LapMaxKmh: the lap's MaximumSpeed, none where 0.
template <class Point>
QByteArray TcxFile(const std::vector<Point>& points, double interval, bool speeds, bool positions = true,
                   const QDateTime& start = DefaultStart(), const QString& sport = QStringLiteral("Biking"),
                   double lapMaxKmh = 0) {
  QString track;
  for (const Point& p : points) {
    const auto written = [&](const QString& number) { return Unreadable(p) ? Broken(number) : number; };
    track += QStringLiteral("<Trackpoint>\n<Time>%1</Time>\n").arg(Stamp(p.seconds, interval, start));
    if (positions && p.positioned)
      track += QStringLiteral(
                   "<Position>\n<LatitudeDegrees>%1</LatitudeDegrees>\n<LongitudeDegrees>%2</LongitudeDegrees>\n"
                   "</Position>\n")
                   .arg(written(Degrees(p.latitude, 7)), Degrees(p.longitude, 7));
    track += QStringLiteral("<AltitudeMeters>420</AltitudeMeters>\n<DistanceMeters>%1</DistanceMeters>\n")
                 .arg(written(Degrees(p.metres, 2)));
    if (speeds)
      track += QStringLiteral("<Extensions>\n<ns3:TPX>\n<ns3:Speed>%1</ns3:Speed>\n</ns3:TPX>\n</Extensions>\n")
                   .arg(written(Degrees(p.kmh / 3.6, 3)));
    track += QStringLiteral("</Trackpoint>\n");
  }
  const QString fastest =
      lapMaxKmh > 0 ? QStringLiteral("<MaximumSpeed>%1</MaximumSpeed>\n").arg(lapMaxKmh / 3.6, 0, 'f', 5) : QString();
  const QString activity = QStringLiteral(
                               "<Activity Sport=\"%3\">\n<Id>%1</Id>\n<Lap StartTime=\"%1\">\n"
                               "<TotalTimeSeconds>%2</TotalTimeSeconds>\n")
                               .arg(Stamp(0, interval, start))
                               .arg(points.back().seconds)
                               .arg(sport) +
                           fastest + QStringLiteral("<Track>\n") + track +
                           QStringLiteral("</Track>\n</Lap>\n</Activity>\n");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<TrainingCenterDatabase xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\" "
         "xmlns:ns3=\"http://www.garmin.com/xmlschemas/ActivityExtension/v2\">\n<Activities>\n" +
         activity.toUtf8() + "</Activities>\n</TrainingCenterDatabase>\n";
}

// A PCX5 track log: degrees and minutes of four decimals, whole seconds.
template <class Point>
QByteArray Pcx5File(const std::vector<Point>& points, const QDateTime& start = DefaultStart()) {
  QByteArray text =
      "H  SOFTWARE NAME & VERSION\r\nI  PCX5 2.09\r\n\r\nH  COORDINATE SYSTEM\r\nU  LAT LON DM\r\n\r\n"
      "H  TN RUNDE\r\nH  LATITUDE    LONGITUDE    DATE      TIME     ALT\r\n";
  const auto minutes = [](double degrees) { return (degrees - std::floor(degrees)) * 60; };
  for (const Point& p : points) {
    const QDateTime stamp = start.addSecs(std::lround(p.seconds));
    // Its degrees hold no NaN: such a fix is written as a line that does
    // not read.
    const bool broken = Unreadable(p) || std::isnan(p.latitude) || std::isnan(p.longitude);
    const double latitude = broken ? 0 : p.latitude, longitude = broken ? 0 : p.longitude;
    const QString line = QStringLiteral("T  N%1%2 E%3%4 %5 %6 420")
                             .arg(static_cast<int>(std::floor(latitude)), 2, 10, QLatin1Char('0'))
                             .arg(minutes(latitude), 7, 'f', 4, QLatin1Char('0'))
                             .arg(static_cast<int>(std::floor(longitude)), 3, 10, QLatin1Char('0'))
                             .arg(minutes(longitude), 7, 'f', 4, QLatin1Char('0'))
                             .arg(QLocale::c().toString(stamp.date(), QStringLiteral("dd-MMM-yy")).toUpper(),
                                  stamp.time().toString(QStringLiteral("hh:mm:ss")));
    text += ((broken ? CutShort(line) : line) + QStringLiteral("\r\n")).toLatin1();
  }
  return text;
}

}  // namespace gps_files
