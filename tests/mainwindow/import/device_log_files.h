/*
 * Renders one ride, given as a list of counter readings, into the bytes of a dozen or so logger
 * formats, so one ride can be put through different readers. The builders are independent of each
 * other, keep no state and can be called in any order. Each walks the samples by index; a sample
 * has no time of its own, which follows as index times stepSeconds where the format carries one.
 * The formats differ mainly in how they put distance (km, metres or units of 10 m), in clock
 * notation and in encoding. Heart rate, cadence and temperature, where written, are fixed filler.
 */
#pragma once
// Files of the device readers (TCX, CM, HACtronic TUR, Suunto SDF and STE,
// Fugawi without GPS, iBike, the program's own column text, record table,
// TRP), written from a ride's counter: a sample every StepSeconds from
// 10:00:00 on 02.05.2010, the counter in km and a height for each sample as
// the file writes it (420 m where none is set).

#include "counter_ride_files.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <vector>

namespace device_logs {

// The counter of each sample in km; NaN leaves the value out.
struct Counter : std::vector<double> {
  using std::vector<double>::vector;
  // Sample i lies i * stepSeconds after the start. HrmFile divides by it, so it must not be 0.
  int stepSeconds = 20;
  // Kept as text because it goes into most files unchanged; only TurFile converts it to a number.
  std::vector<QString> heights;  // as written; none beyond: 420
  // The list may be shorter than the ride: with two heights set, sample 2 and those after it get
  // 420.
  QString Height(int i) const { return size_t(i) < heights.size() ? heights[size_t(i)] : QStringLiteral("420"); }
};

using counter_files::ClockAt;

// A number as the files write it, with fixed decimals.
inline QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

// ---- The files --------------------------------------------------------------------------------

inline QByteArray TcxFile(const Counter& km, bool speeds) {
  // The total time is fixed text and does not follow the counter; 3980 s fits 200 samples at 20 s
  // (199 steps).
  QString text = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TrainingCenterDatabase>\n<Activities>\n"
      "<Activity Sport=\"Biking\">\n<Id>2010-05-02T10:00:00Z</Id>\n<Lap StartTime=\"2010-05-02T10:00:00Z\">\n"
      "<TotalTimeSeconds>3980</TotalTimeSeconds>\n<Track>\n");
  for (int i = 0; i < int(km.size()); ++i) {
    // The UTC time spec makes ISODate end in Z, as in 2010-05-02T10:00:20Z for sample 1 at 20 s.
    text +=
        QStringLiteral("<Trackpoint>\n<Time>%1</Time>\n<AltitudeMeters>%2</AltitudeMeters>\n")
            .arg(QDateTime(QDate(2010, 5, 2), QTime(10, 0), Qt::UTC).addSecs(i * km.stepSeconds).toString(Qt::ISODate),
                 km.Height(i));
    // Metres here: 1.234 km is written as 1234.000.
    text += QStringLiteral("<DistanceMeters>%1</DistanceMeters>\n").arg(Number(km[size_t(i)] * 1000, 3));
    // The first trackpoint stays without a speed even when speeds are asked for. The others hold a
    // constant 5 m/s (18 km/h), whatever the counter does.
    if (speeds && i > 0)
      text += QStringLiteral("<Extensions>\n<ns3:TPX>\n<ns3:Speed>5.000</ns3:Speed>\n</ns3:TPX>\n</Extensions>\n");
    text += QStringLiteral("</Trackpoint>\n");
  }
  text += QStringLiteral("</Track>\n</Lap>\n</Activity>\n</Activities>\n</TrainingCenterDatabase>\n");
  return text.toUtf8();
}

inline QByteArray CmFile(const Counter& km) {
  QString text =
      QStringLiteral("CMFile\t1.0\r\nTour 3\r\nCM 8.x\t3\t02.05.2010\t10:00:00\t0\t0\t0\t0\t0\t0\r\nSek\tZeit\r\n\r\n");
  // Each row has the seconds since the start, the seconds since midnight (36000 is 10:00:00) and
  // the distance in units of 10 m with one decimal, so 1.234 km becomes 123.4.
  for (int i = 0; i < int(km.size()); ++i)
    text += QStringLiteral("%1\t%2\t%3\t1800\t130\t%4\t0\t85\t16\r\n")
                .arg(i * km.stepSeconds)
                .arg(36000 + i * km.stepSeconds)
                .arg(Number(km[size_t(i)] * 100, 1), km.Height(i));
  return text.toLatin1();
}

inline QByteArray TurFile(const Counter& km) {
  std::vector<CounterSample> samples;
  // Heights must be whole numbers here: toInt turns text such as "420.5" into 0.
  for (int i = 0; i < int(km.size()); ++i) samples.push_back({i * km.stepSeconds, km[size_t(i)], km.Height(i).toInt()});
  return counter_files::TurFile(samples);
}

inline QByteArray SdfFile(const Counter& km) {
  QStringList lines{QStringLiteral("[HEADER]"),
                    QStringLiteral("NAME=Runde"),
                    QStringLiteral("STARTTIME=02.05.2010 10.00.00"),
                    QStringLiteral("INTERVAL=%1").arg(km.stepSeconds),
                    QString(),
                    QStringLiteral("[POINTS]")};
  for (int i = 0; i < int(km.size()); ++i) {
    // Fields not set below stay "0", which keeps the 16 positions. A height containing a comma
    // would shift those after it.
    QStringList f(16, QStringLiteral("0"));
    f[0] = QStringLiteral("T6LOG");
    // Dots instead of colons, matching the notation of STARTTIME: 10.00.20.
    f[2] = ClockAt(i * km.stepSeconds).replace(QLatin1Char(':'), QLatin1Char('.'));
    f[3] = km.Height(i);
    f[6] = QStringLiteral("130");
    // Metres with one decimal.
    f[14] = Number(km[size_t(i)] * 1000, 1);
    f[15] = QStringLiteral("5.0");
    lines << f.join(QLatin1Char(','));
  }
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

inline QByteArray SteFile(const Counter& km) {
  QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
                    QStringLiteral("<LOG>"),
                    QStringLiteral("<HEADER>"),
                    QStringLiteral("  <LOGTITLE>Runde</LOGTITLE>"),
                    QStringLiteral("  <STARTTIME>02.05.2010 10.00.00</STARTTIME>"),
                    QStringLiteral("  <SAMPLEINTERVAL>%1</SAMPLEINTERVAL>").arg(km.stepSeconds),
                    QStringLiteral("</HEADER>"),
                    QStringLiteral("<SAMPLES>")};
  // Same units and dotted clock as in SdfFile, but one element a line and the date repeated in
  // each sample.
  for (int i = 0; i < int(km.size()); ++i)
    lines << QStringLiteral("<SAMPLE><UTC>02.05.2010 %1</UTC>")
                 .arg(ClockAt(i * km.stepSeconds).replace(QLatin1Char(':'), QLatin1Char('.')))
          << QStringLiteral("  <ALT>%1</ALT>").arg(km.Height(i)) << QStringLiteral("  <HR>130</HR>")
          << QStringLiteral("  <DS>%1</DS>").arg(Number(km[size_t(i)] * 1000, 1)) << QStringLiteral("  <HS>5.0</HS>")
          << QStringLiteral("</SAMPLE>");
  lines << QStringLiteral("</SAMPLES>") << QStringLiteral("<LAPS>") << QStringLiteral("</LAPS>")
        << QStringLiteral("</LOG>");
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

inline QByteArray FugawiFile(const Counter& km) {
  QString text = QStringLiteral("# Felder: Hoehe,Datum,Zeit,Speed,Distanz\r\n");
  // The clock loses its colons (10:00:20 becomes 100020) and the distance is in metres; the column
  // order is that of the heading line.
  for (int i = 0; i < int(km.size()); ++i)
    text += QStringLiteral("%1,20100502,%2,18.0,%3\r\n")
                .arg(km.Height(i), ClockAt(i * km.stepSeconds).remove(QLatin1Char(':')), Number(km[size_t(i)] * 1000, 1));
  return text.toLatin1();
}

inline QByteArray IBikeFile(const Counter& km) {
  QString text = QStringLiteral(
      "iBike,10,metric\r\n2010,5,2,10,0,0\r\nSpeed,Wind,Power,Distance,Cadence,HR,Elevation,Slope\r\n"
      "0,0,0,0,20,0,0,0\r\nSpeed (km/h),Wind Speed (km/h),Power (W),Distance (km),Cadence (RPM),"
      "Heartrate (BPM),Elevation (m),Hill slope (%)\r\n");
  // Rows carry no time and the heading is fixed, so stepSeconds has no effect on this file.
  // Distance is in km.
  for (int i = 0; i < int(km.size()); ++i)
    text += QStringLiteral("18.0,0,150,%1,85,130,%2,0\r\n").arg(Number(km[size_t(i)], 4), km.Height(i));
  return text.toLatin1();
}

// The program's own text export: riding time, time of day, distance ...
inline QByteArray ColumnTextFile(const Counter& km) {
  // The ö in the heading is why the text is encoded as UTF-8 at the end; Latin-1 would give other
  // bytes.
  QString text =
      QStringLiteral("Fahrzeit:\tUhrzeit:\tStrecke:\tHöhe:\tGeschw:\tPuls:\tTemperatur:\tProzent:\tCadence:\r\n");
  // Riding time is simply the time since the first sample; stretches where the counter stands
  // still are not taken off.
  for (int i = 0; i < int(km.size()); ++i)
    text += QStringLiteral("%1\t%2\t%3\t%4\t18.0\t130\t16.0\t0.0\t85\r\n")
                .arg(QTime(0, 0).addSecs(i * km.stepSeconds).toString(QStringLiteral("hh:mm:ss")),
                     ClockAt(i * km.stepSeconds), Number(km[size_t(i)], 4), km.Height(i));
  return text.toUtf8();
}

inline QByteArray RecordTableFile(const Counter& km) {
  QString text = QStringLiteral("Satz\tPuls\tGeschw.\tx\tStrecke\tTemp\tHoehe\tx\tZeit\tDatum\tx\tx\r\n");
  // Distance in whole units of 10 m, so 1.234 km becomes 123 and smaller steps vanish in rounding.
  // Only the first row names the date.
  for (int i = 0; i < int(km.size()); ++i)
    text += QStringLiteral("4\t130\t18,0\t\t%1\t185\t%2\t\t%3\t%4\t\t\r\n")
                .arg(Number(km[size_t(i)] * 100, 0), km.Height(i), ClockAt(i * km.stepSeconds),
                     i == 0 ? QStringLiteral("02.05.2010") : QString());
  return text.toLatin1();
}

inline QByteArray TrpFile(const Counter& km) {
  QString text;
  // The first row differs from the rest: it starts with 0 instead of 1 and alone carries the date.
  // Distance is in whole units of 10 m.
  for (int i = 0; i < int(km.size()); ++i)
    text += QStringLiteral("%1,%2,%3,%4,0,185,%5,85,130\r\n")
                .arg(i == 0 ? 0 : 1)
                .arg(i == 0 ? QStringLiteral("02.05.2010") : QString(), ClockAt(i * km.stepSeconds), km.Height(i),
                     Number(km[size_t(i)] * 100, 0));
  return text.toLatin1();
}

// A Polar HRM file: heart rate, speed (0.1 km/h of each step), cadence and
// altitude a sample.
inline QByteArray HrmFile(const Counter& km) {
  // The length spans the steps, not the samples: 200 samples at 20 s give 199 * 20 = 3980 s,
  // 01:06:20. It needs at least one sample and a ride shorter than 24 hours, since QTime wraps at
  // midnight.
  QString text = QStringLiteral(
                     "[Params]\r\nVersion=106\r\nMonitor=12\r\nSMode=111000000\r\nDate=20100502\r\n"
                     "StartTime=10:00:00.0\r\nLength=%1.0\r\nInterval=%2\r\n\r\n[HRData]\r\n")
                     .arg(QTime(0, 0).addSecs(int(km.size() - 1) * km.stepSeconds).toString(QStringLiteral("hh:mm:ss")))
                     .arg(km.stepSeconds);
  for (int i = 0; i < int(km.size()); ++i) {
    // The rows hold no distance, so the counter survives only as speed differences; the first
    // sample has no predecessor and gets 0.
    const double step = i > 0 ? km[size_t(i)] - km[size_t(i - 1)] : 0.0;
    // A step of 0.1 km in 20 s gives 0.1 * 3600 / 20 * 10 = 180, that is 18.0 km/h. Rounding to
    // 0.1 km/h shifts a 20 s step by up to about 0.28 m, so a distance summed from the speeds can
    // differ slightly from the counter.
    text += QStringLiteral("130\t%1\t85\t%2\r\n").arg(qRound(step * 3600 / km.stepSeconds * 10)).arg(km.Height(i));
  }
  return text.toLatin1();
}

}  // namespace device_logs
