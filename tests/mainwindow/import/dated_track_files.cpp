/*
 * Builds synthetic GPS recordings and writes them out as GPX, TCX, PCX5 or Fugawi bytes for the
 * import tests. Track turns stretches and a speed function into fixes whose seconds count from the
 * start; WrittenFile picks the writer for a format, and WrittenName gives the matching file name.
 * The absolute time enters only in the writers, where StampTime adds the start and the fix's date
 * offset. A fix that is not timed keeps its position but loses its own stamp. Nothing is random,
 * so the same input gives the same track.
 */
#include "dated_track_files.h"

#include "more_ride_files.h"

#include <cmath>
#include <numbers>

namespace {

// 60 nautical miles of 1852 m.
constexpr double kMetresPerDegree = 111120.0;  // along a meridian

// Seven decimals resolve about 1 cm, so rounding hardly alters the distance between neighbouring
// fixes.
QString Degrees(double value) { return QString::number(value, 'f', 7); }

// When the fix's stamp says it was taken.
QDateTime StampTime(const QDateTime& start, const Fix& f) { return start.addSecs(f.seconds).addDays(f.dateOffsetDays); }
// With a UTC start, as Utc() builds it, Qt ends the text with "Z"; the stamp then names the same
// instant in every time zone.
QString IsoStamp(const QDateTime& start, const Fix& f) { return StampTime(start, f).toString(Qt::ISODate); }

}  // namespace

// The position is carried from stretch to stretch. The first fix of a stretch adds no movement, so
// it repeats the last place at a later time, and a break adds no distance.
std::vector<Fix> Track(const std::vector<Stretch>& stretches, const std::function<double(int64_t)>& kmh) {
  std::vector<Fix> fixes;
  double latitude = 47.5, longitude = 11.0;
  for (const Stretch& stretch : stretches) {
    for (int n = 0; n < stretch.count; ++n) {
      const int64_t t = stretch.from + int64_t(n) * stretch.step;
      if (n > 0) {
        // The speed at the step's end counts for the whole step: 18 km/h over 10 s gives 18 / 3.6
        // * 10 = 50 m.
        const double metres = kmh(t) / 3.6 * stretch.step;
        // In radians, swinging between 0.4 and 1.0, so both the north and the east part stay
        // positive.
        const double heading = 0.7 + 0.3 * std::sin(2 * std::numbers::pi * double(t) / 5400.0);
        latitude += metres * std::cos(heading) / kMetresPerDegree;
        // A degree of longitude shrinks with the cosine of the latitude, to about 75 km at 47.5 N.
        longitude += metres * std::sin(heading) / (kMetresPerDegree * std::cos(latitude * std::numbers::pi / 180));
      }
      // Depends on the time alone, between 450 and 750 m; the heart rate below likewise stays
      // between 100 and 150.
      const int altitude = 600 + int(std::lround(150 * std::sin(double(t) / 7000.0)));
      const int heartRate = 125 + int(std::lround(25 * std::sin(double(t) / 900.0)));
      fixes.push_back({t, latitude, longitude, altitude, heartRate});
    }
  }
  return fixes;
}

// Between 16.8 and 23.8 km/h.
double Ride(int64_t t) { return 20.3 + 3.5 * std::sin(2 * std::numbers::pi * double(t) / 1300.0); }
// Between 3.25 and 3.95 km/h.
double Hike(int64_t t) { return 3.6 + 0.35 * std::sin(2 * std::numbers::pi * double(t) / 2100.0); }

QDateTime Utc(int year, int month, int day, int hour, int minute) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

namespace {

// A GPX of one track whose segments start where a fix lies more than an
// hour after the one before.
QByteArray GpxFile(const std::vector<Fix>& fixes, const QDateTime& start) {
  QString text = QStringLiteral("<trk>\n<name>Zwei Tage</name>\n<trkseg>\n");
  for (size_t i = 0; i < fixes.size(); ++i) {
    const Fix& f = fixes[i];
    // Compares the fixes' own seconds, not the stamps, so a date offset or a missing time starts
    // no segment. A gap of exactly 3600 s does not split either.
    if (i > 0 && f.seconds - fixes[i - 1].seconds > 3600) text += QStringLiteral("</trkseg>\n<trkseg>\n");
    text += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\">\n<ele>%3</ele>\n")
                .arg(Degrees(f.latitude), Degrees(f.longitude))
                .arg(f.altitude);
    if (f.timed) text += QStringLiteral("<time>%1</time>\n").arg(IsoStamp(start, f));
    text += QStringLiteral(
                "<extensions>\n<gpxtpx:TrackPointExtension>\n<gpxtpx:hr>%1</gpxtpx:hr>\n"
                "</gpxtpx:TrackPointExtension>\n</extensions>\n</trkpt>\n")
                .arg(f.heartRate);
  }
  text += QStringLiteral("</trkseg>\n</trk>\n");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"Trailvex test\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
         "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n" +
         text.toUtf8() + "</gpx>\n";
}

// A TCX of one activity, a lap for every stretch; with Kmh each point gives
// the device's speed too.
QByteArray TcxFile(const std::vector<Fix>& fixes, const QDateTime& start,
                   const std::function<double(int64_t)>& kmh = {}) {
  QString laps;
  QString track;
  size_t lapStart = 0;
  // Wraps the points gathered so far into a lap; end is one past its last fix. At least one fix
  // must be there, since both fixes[lapStart] and fixes[end - 1] are read.
  const auto closeLap = [&](size_t end) {
    // The lap's start is written even if its first fix is untimed, and it carries that fix's date
    // offset. The duration comes from the seconds, so offsets do not change it.
    laps += QStringLiteral("<Lap StartTime=\"%1\">\n<TotalTimeSeconds>%2</TotalTimeSeconds>\n<Track>\n")
                .arg(IsoStamp(start, fixes[lapStart]))
                .arg(fixes[end - 1].seconds - fixes[lapStart].seconds) +
            track + QStringLiteral("</Track>\n</Lap>\n");
    track.clear();
    lapStart = end;
  };
  for (size_t i = 0; i < fixes.size(); ++i) {
    const Fix& f = fixes[i];
    // Runs before the point is added, so the fix after the gap opens the new lap.
    if (i > 0 && f.seconds - fixes[i - 1].seconds > 3600) closeLap(i);
    // An empty kmh leaves %6 blank. Otherwise the speed is written in m/s: 18 km/h becomes 5.000.
    track += QStringLiteral(
                 "<Trackpoint>\n%1<Position>\n<LatitudeDegrees>%2</LatitudeDegrees>\n"
                 "<LongitudeDegrees>%3</LongitudeDegrees>\n</Position>\n<AltitudeMeters>%4</AltitudeMeters>\n"
                 "<HeartRateBpm>\n<Value>%5</Value>\n</HeartRateBpm>\n%6</Trackpoint>\n")
                 .arg(f.timed ? QStringLiteral("<Time>%1</Time>\n").arg(IsoStamp(start, f)) : QString(),
                      Degrees(f.latitude), Degrees(f.longitude))
                 .arg(f.altitude)
                 .arg(f.heartRate)
                 .arg(kmh ? QStringLiteral("<Extensions>\n<ns3:TPX>\n<ns3:Speed>%1</ns3:Speed>\n</ns3:TPX>\n"
                                           "</Extensions>\n")
                                .arg(kmh(f.seconds) / 3.6, 0, 'f', 3)
                          : QString());
  }
  // No gap follows the last fix, so the last lap is closed here.
  closeLap(fixes.size());
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<TrainingCenterDatabase xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">\n"
         "<Activities>\n<Activity Sport=\"Biking\">\n<Id>" +
         IsoStamp(start, fixes.front()).toUtf8() + "</Id>\n" + laps.toUtf8() + "</Activity>\n</Activities>\n</TrainingCenterDatabase>\n";
}

// "N4730.1234": degrees and minutes of a PCX5 point, Digits of degrees.
QString DegreesMinutes(double value, char positive, char negative, int digits) {
  // The sign goes into the letter, so the digits come from the magnitude: 47.5 with two digits
  // gives "N4730.0000", 11.0 with three gives "E01100.0000". Minutes are padded to seven
  // characters to keep the columns fixed.
  const double magnitude = std::abs(value);
  const int degrees = int(magnitude);
  return QStringLiteral("%1%2%3")
      .arg(QLatin1Char(value < 0 ? negative : positive))
      .arg(degrees, digits, 10, QLatin1Char('0'))
      .arg((magnitude - degrees) * 60, 7, 'f', 4, QLatin1Char('0'));
}

// A PCX5 track in degrees and minutes, each point with its date and time.
QByteArray Pcx5File(const std::vector<Fix>& fixes, const QDateTime& start) {
  // Fixed English names, independent of the locale; QDate counts months from 1, hence the - 1
  // below.
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  // The header announces degrees and minutes, so it must agree with what DegreesMinutes writes.
  QString text = QStringLiteral(
      "H  SOFTWARE NAME & VERSION\nI  PCX5 2.09\n\nH  COORDINATE SYSTEM\nU  LAT LON DM\n\n"
      "H  TN Zwei Tage\nH  LATITUDE    LONGITUDE    DATE      TIME     ALT  ;track\n");
  for (const Fix& f : fixes) {
    // Date and clock both come from the shifted stamp, so an offset across a month's end also
    // changes the month.
    const QDateTime t = StampTime(start, f);
    const QDate date = t.date();
    const QString stamp = QStringLiteral("%1-%2-%3 %4")
                              .arg(date.day(), 2, 10, QLatin1Char('0'))
                              .arg(QLatin1String(kMonths[date.month() - 1]))
                              .arg(date.year() % 100, 2, 10, QLatin1Char('0'))
                              .arg(t.time().toString(QStringLiteral("hh:mm:ss")));
    // An untimed fix gets a blank in place of date and time, with the altitude still behind it.
    text += QStringLiteral("T  %1 %2 %3 %4\n")
                .arg(DegreesMinutes(f.latitude, 'N', 'S', 2), DegreesMinutes(f.longitude, 'E', 'W', 3),
                     f.timed ? stamp : QStringLiteral(" "))
                .arg(f.altitude);
  }
  return text.toLatin1();
}

// A Fugawi export: latitude, longitude, altitude, date and time a line.
QByteArray FugawiFile(const std::vector<Fix>& fixes, const QDateTime& start) {
  QString lines;
  // An untimed fix is passed on as a null QDateTime.
  for (const Fix& f : fixes)
    lines += more_files::FugawiGpsLine(f.latitude, f.longitude, f.altitude, f.timed ? StampTime(start, f) : QDateTime());
  return more_files::FugawiGpsFile(lines);
}

}  // namespace

// Both TCX kinds share one name, as they differ only in content.
QString WrittenName(Written written) {
  switch (written) {
    case Written::Gpx:
      return QStringLiteral("tage.gpx");
    case Written::Tcx:
    case Written::TcxWithSpeeds:
      return QStringLiteral("tage.tcx");
    case Written::Pcx5:
      return QStringLiteral("tage.trk");
    case Written::Fugawi:
      return QStringLiteral("tage.fug");
  }
  return {};
}

QByteArray WrittenFile(Written written, const std::vector<Fix>& fixes, const QDateTime& start) {
  switch (written) {
    case Written::Gpx:
      return GpxFile(fixes, start);
    case Written::Tcx:
      return TcxFile(fixes, start);
    case Written::TcxWithSpeeds:
      // The speeds written are those of Ride at each fix's seconds, so they match the positions
      // only for a track that was built with Ride.
      return TcxFile(fixes, start, Ride);
    case Written::Pcx5:
      return Pcx5File(fixes, start);
    case Written::Fugawi:
      return FugawiFile(fixes, start);
  }
  return {};
}
