#pragma once
// Files of the readers that count a device's distance, written from a ride's
// samples (seconds from the start, by default 10:00:00 on 02.05.2010, the
// counter in km, the device's speed in km/h, the height as the file writes
// it):
// HACtronic's third TUR layout, TRP, iBike, CM, Suunto SDF and STE, Fugawi
// without GPS, the program's column text, the record table and Polar HRM.
// Each writes the counter in its own units (TUR, TRP and the record table in
// whole 10 m ridden), as the devices count. A value that is NaN is written
// "NaN"; a sample marked unreadable is written as a device's file carries a
// line that does not read: a text line cut in half, a binary record of
// 0xFF. A clock of the day runs on past midnight from 00:00:00, and a date
// written on every line or sample is the day's. Each XFile writes a ride
// starting at the default; XFileFrom one starting at Start.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <cmath>
#include <vector>

struct CounterSample {
  int seconds;
  double km;
  double kmh = 0;  // the device's speed, where its file has one
  // In metres, as written, so that a file can hold one that does not read
  // ("hoch"); TUR's layout holds whole metres (-1280..64255) and writes its
  // integer.
  QString height = QStringLiteral("420");
  bool unreadable = false;
  int cadence = -1;  // rpm where a cadence sensor gave it; below 0: 85 while the step moves, else 0
};

namespace counter_files {

inline QDateTime DefaultStart() { return QDateTime(QDate(2010, 5, 2), QTime(10, 0)); }

// The samples of a ride's points (any type with the members seconds, metres,
// kmh and unreadable, and cadence where it has one).
template <class Point>
std::vector<CounterSample> SamplesOf(const std::vector<Point>& points) {
  std::vector<CounterSample> samples;
  for (const Point& p : points) {
    CounterSample s{static_cast<int>(std::lround(p.seconds)), p.metres / 1000, p.kmh};
    s.unreadable = p.unreadable;
    if constexpr (requires { p.cadence; }) s.cadence = p.cadence;
    samples.push_back(s);
  }
  return samples;
}

// Whole 10-m units of a distance (a hair above a whole unit is one).
inline int TenMetreUnits(double km) { return static_cast<int>(std::floor(km * 100 + 1e-6)); }

inline QString ClockAt(int second, const QDateTime& start = DefaultStart()) {
  return start.time().addSecs(second).toString(QStringLiteral("hh:mm:ss"));
}
inline QString DateAt(int second, const QDateTime& start, const QString& format = QStringLiteral("dd.MM.yyyy")) {
  return start.addSecs(second).date().toString(format);
}

inline QString Fixed(double value, int decimals) {
  return std::isnan(value) ? QStringLiteral("NaN") : QString::number(value, 'f', decimals);
}
// The counter in whole 10-m units, as text.
inline QString Units(double km) { return std::isnan(km) ? QStringLiteral("NaN") : QString::number(TenMetreUnits(km)); }
// A text line of a sample, cut after its first half where it does not read.
inline QString Line(const QString& text, const CounterSample& s) {
  return (s.unreadable ? text.left(text.size() / 2) : text) + QStringLiteral("\r\n");
}

// 20-byte records after the count line, the last one cut to 16 bytes and its
// line end.
inline QByteArray TurFileFrom(const std::vector<CounterSample>& samples, const QDateTime& start) {
  const int count = static_cast<int>(samples.size());
  QByteArray f = "HACtronic - Tour\n3\n1\n1\nRunde\n \n \n" +
                 start.toString(QStringLiteral("dd.MM.yyyy\nhh:mm")).toLatin1() + "\n0\n";
  for (int i = 0; i < 43; ++i) f += "Reserve\n";
  f += QByteArray::number(count) + "\n\x8C\xC6KC";
  for (int i = 0; i < count; ++i) {
    const int size = i < count - 1 ? 20 : 16;
    QByteArray record(size, '\0');
    const int seconds = samples[size_t(i)].seconds;
    const int units = std::isnan(samples[size_t(i)].km) ? 0 : TenMetreUnits(samples[size_t(i)].km);
    for (int b = 0; b < 3; ++b) {
      record[b] = char((seconds >> (8 * b)) & 0xFF);
      record[4 + b] = char((units >> (8 * b)) & 0xFF);
    }
    const int altitude = samples[size_t(i)].height.toInt();
    record[8] = char(altitude & 0xFF);
    record[9] = char((altitude >> 8) & 0xFF);
    record[10] = char(130);
    record[11] = char(85);
    record[12] = char(16);
    if (size > 16) record[16] = 0x4B;
    if (samples[size_t(i)].unreadable || std::isnan(samples[size_t(i)].km))
      for (int b = 0; b < 10; ++b) record[b] = char(0xFF);
    f += record;
  }
  f += "\n0\n";
  return f;
}
inline QByteArray TurFile(const std::vector<CounterSample>& samples) { return TurFileFrom(samples, DefaultStart()); }

inline QByteArray TrpFileFrom(const std::vector<CounterSample>& samples, const QDateTime& start) {
  QString text;
  for (size_t i = 0; i < samples.size(); ++i)
    text += Line(QStringLiteral("%1,%2,%3,%4,0,185,%5,85,130")
                     .arg(i == 0 ? 0 : 1)
                     .arg(i == 0 ? DateAt(0, start) : QString(), ClockAt(samples[i].seconds, start), samples[i].height,
                          Units(samples[i].km)),
                 samples[i]);
  return text.toLatin1();
}
inline QByteArray TrpFile(const std::vector<CounterSample>& samples) { return TrpFileFrom(samples, DefaultStart()); }

// One sample every IntervalSeconds at each sample's own speed.
inline QByteArray IBikeFileFrom(const std::vector<CounterSample>& samples, int intervalSeconds,
                                const QDateTime& start) {
  QString text = QStringLiteral("iBike,10,metric\r\n") + start.toString(QStringLiteral("yyyy,M,d,H,m,s")) +
                 QStringLiteral(
                     "\r\nSpeed,Wind,Power,Distance,Cadence,HR,Elevation,Slope\r\n"
                     "0,0,0,0,%1,0,0,0\r\nSpeed (km/h),Wind Speed (km/h),Power (W),Distance (km),Cadence (RPM),"
                     "Heartrate (BPM),Elevation (m),Hill slope (%)\r\n")
                     .arg(intervalSeconds);
  for (const CounterSample& s : samples)
    text += Line(QStringLiteral("%1,0,150,%2,85,130,%3,0").arg(Fixed(s.kmh, 1), Fixed(s.km, 4), s.height), s);
  return text.toLatin1();
}
inline QByteArray IBikeFile(const std::vector<CounterSample>& samples, int intervalSeconds) {
  return IBikeFileFrom(samples, intervalSeconds, DefaultStart());
}
// One sample every IntervalSeconds at the speed Kmh.
inline QByteArray IBikeFile(std::vector<CounterSample> samples, int intervalSeconds, double kmh) {
  for (CounterSample& s : samples) s.kmh = kmh;
  return IBikeFile(samples, intervalSeconds);
}

// Elapsed seconds, seconds of the day, the counter in 10 m and the speed in
// hundredths of a km/h.
inline QByteArray CmFileFrom(const std::vector<CounterSample>& samples, const QDateTime& start) {
  QString text = QStringLiteral("CMFile\t1.0\r\nTour 3\r\nCM 8.x\t3\t%1\t0\t0\t0\t0\t0\t0\r\nSek\tZeit\r\n\r\n")
                     .arg(start.toString(QStringLiteral("dd.MM.yyyy\thh:mm:ss")));
  const int startSecond = start.time().msecsSinceStartOfDay() / 1000;
  for (const CounterSample& s : samples)
    text += Line(QStringLiteral("%1\t%2\t%3\t%4\t130\t%5\t0\t85\t16")
                     .arg(QString::number(s.seconds), QString::number((startSecond + s.seconds) % 86400),
                          Fixed(s.km * 100, 1), Fixed(std::round(s.kmh * 100), 0), s.height),
                 s);
  return text.toLatin1();
}
inline QByteArray CmFile(const std::vector<CounterSample>& samples) { return CmFileFrom(samples, DefaultStart()); }

// The clock with dots, as Suunto's logs write it.
inline QString DottedClockAt(int second, const QDateTime& start = DefaultStart()) {
  return ClockAt(second, start).replace(QLatin1Char(':'), QLatin1Char('.'));
}

// The counter in metres, the speed in m/s; the header's interval is the
// first step's.
inline QByteArray SdfFileFrom(const std::vector<CounterSample>& samples, const QDateTime& start) {
  const int interval = samples.size() > 1 ? samples[1].seconds - samples[0].seconds : 1;
  QStringList lines{QStringLiteral("[HEADER]"),
                    QStringLiteral("NAME=Runde"),
                    QStringLiteral("STARTTIME=") + start.toString(QStringLiteral("dd.MM.yyyy hh.mm.ss")),
                    QStringLiteral("INTERVAL=%1").arg(interval),
                    QString(),
                    QStringLiteral("[POINTS]")};
  for (const CounterSample& s : samples) {
    QStringList f(16, QStringLiteral("0"));
    f[0] = QStringLiteral("T6LOG");
    f[2] = DottedClockAt(s.seconds, start);
    f[3] = s.height;
    f[6] = QStringLiteral("130");
    f[14] = Fixed(s.km * 1000, 1);
    f[15] = Fixed(s.kmh / 3.6, 2);
    lines << Line(f.join(QLatin1Char(',')), s).chopped(2);
  }
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}
inline QByteArray SdfFile(const std::vector<CounterSample>& samples) { return SdfFileFrom(samples, DefaultStart()); }

inline QByteArray SteFileFrom(const std::vector<CounterSample>& samples, const QDateTime& start) {
  const int interval = samples.size() > 1 ? samples[1].seconds - samples[0].seconds : 1;
  QStringList lines{
      QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
      QStringLiteral("<LOG>"),
      QStringLiteral("<HEADER>"),
      QStringLiteral("  <LOGTITLE>Runde</LOGTITLE>"),
      QStringLiteral("  <STARTTIME>%1</STARTTIME>").arg(start.toString(QStringLiteral("dd.MM.yyyy hh.mm.ss"))),
      QStringLiteral("  <SAMPLEINTERVAL>%1</SAMPLEINTERVAL>").arg(interval),
      QStringLiteral("</HEADER>"),
      QStringLiteral("<SAMPLES>")};
  for (const CounterSample& s : samples) {
    // A value that does not read: a letter in its number.
    QString metres = Fixed(s.km * 1000, 1);
    if (s.unreadable && metres.size() > 3) metres[metres.size() - 3] = QLatin1Char('x');
    lines << QStringLiteral("<SAMPLE><UTC>%1 %2</UTC>").arg(DateAt(s.seconds, start), DottedClockAt(s.seconds, start))
          << QStringLiteral("  <ALT>%1</ALT>").arg(s.height) << QStringLiteral("  <HR>130</HR>")
          << QStringLiteral("  <DS>%1</DS>").arg(metres) << QStringLiteral("  <HS>%1</HS>").arg(Fixed(s.kmh / 3.6, 2))
          << QStringLiteral("</SAMPLE>");
  }
  lines << QStringLiteral("</SAMPLES>") << QStringLiteral("<LAPS>") << QStringLiteral("</LAPS>")
        << QStringLiteral("</LOG>");
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}
inline QByteArray SteFile(const std::vector<CounterSample>& samples) { return SteFileFrom(samples, DefaultStart()); }

// Altitude, date, clock, speed in km/h and the counter in metres.
inline QByteArray FugawiFileFrom(const std::vector<CounterSample>& samples, const QDateTime& start) {
  QString text = QStringLiteral("# Felder: Hoehe,Datum,Zeit,Speed,Distanz\r\n");
  for (const CounterSample& s : samples)
    text += Line(QStringLiteral("%1,%2,%3,%4,%5")
                     .arg(s.height, DateAt(s.seconds, start, QStringLiteral("yyyyMMdd")),
                          ClockAt(s.seconds, start).remove(QLatin1Char(':')), Fixed(s.kmh, 1), Fixed(s.km * 1000, 1)),
                 s);
  return text.toLatin1();
}
inline QByteArray FugawiFile(const std::vector<CounterSample>& samples) {
  return FugawiFileFrom(samples, DefaultStart());
}

// The program's own text export: riding time, time of day, the counter in
// km, altitude, speed ...
inline QByteArray ColumnTextFileFrom(const std::vector<CounterSample>& samples, const QDateTime& start) {
  QString text =
      QStringLiteral("Fahrzeit:\tUhrzeit:\tStrecke:\tHöhe:\tGeschw:\tPuls:\tTemperatur:\tProzent:\tCadence:\r\n");
  for (const CounterSample& s : samples)
    text += Line(QStringLiteral("%1\t%2\t%3\t%4\t%5\t130\t16.0\t0.0\t85")
                     .arg(QTime(0, 0).addSecs(s.seconds).toString(QStringLiteral("hh:mm:ss")),
                          ClockAt(s.seconds, start), Fixed(s.km, 4), s.height, Fixed(s.kmh, 1)),
                 s);
  return text.toUtf8();
}
inline QByteArray ColumnTextFile(const std::vector<CounterSample>& samples) {
  return ColumnTextFileFrom(samples, DefaultStart());
}

// Rows of kind 4: heart rate, speed with a decimal comma, the counter in
// 10 m, temperature, altitude, clock and (on the first row) the date.
inline QByteArray RecordTableFileFrom(const std::vector<CounterSample>& samples, const QDateTime& start) {
  QString text = QStringLiteral("Satz\tPuls\tGeschw.\tx\tStrecke\tTemp\tHoehe\tx\tZeit\tDatum\tx\tx\r\n");
  for (size_t i = 0; i < samples.size(); ++i)
    text += Line(QStringLiteral("4\t130\t%1\t\t%2\t185\t%3\t\t%4\t%5\t\t")
                     .arg(Fixed(samples[i].kmh, 1).replace(QLatin1Char('.'), QLatin1Char(',')), Units(samples[i].km),
                          samples[i].height, ClockAt(samples[i].seconds, start), i == 0 ? DateAt(0, start) : QString()),
                 samples[i]);
  return text.toLatin1();
}
inline QByteArray RecordTableFile(const std::vector<CounterSample>& samples) {
  return RecordTableFileFrom(samples, DefaultStart());
}

// Heart rate, speed, cadence and altitude a sample; the speed (tenths of a
// km/h) is that of the counter's step that reached the sample, as the device
// measured it, 0 at the start, or (SensorSpeeds) the samples' own speeds, as
// a speed sensor reads them; the cadence the sample's own, or 85 where its
// step moved. The header's interval is the first step's.
inline QByteArray HrmFileFrom(const std::vector<CounterSample>& samples, bool sensorSpeeds, const QDateTime& start) {
  const int interval = samples.size() > 1 ? samples[1].seconds - samples[0].seconds : 1;
  // Its samples carry no clock: the recording lasts as many intervals as
  // it has samples (a device's pause leaves no gap).
  const int length = samples.empty() ? 0 : int(samples.size() - 1) * interval;
  QString text = QStringLiteral(
                     "[Params]\r\nVersion=106\r\nMonitor=12\r\nSMode=111000000\r\nDate=%3\r\n"
                     "StartTime=%4.0\r\nLength=%1.0\r\nInterval=%2\r\n\r\n[HRData]\r\n")
                     .arg(QTime(0, 0).addSecs(length).toString(QStringLiteral("hh:mm:ss")), QString::number(interval),
                          start.toString(QStringLiteral("yyyyMMdd")), start.toString(QStringLiteral("hh:mm:ss")));
  for (size_t i = 0; i < samples.size(); ++i) {
    const double stepKmh = i > 0 ? (samples[i].km - samples[i - 1].km) * 3600 / interval : 0.0;
    const double kmh = sensorSpeeds ? samples[i].kmh : stepKmh;
    const int cadence = samples[i].cadence >= 0 ? samples[i].cadence : stepKmh > 0 ? 85 : 0;
    text += Line(QStringLiteral("130\t%1\t%2\t%3")
                     .arg(Fixed(std::round(kmh * 10), 0), QString::number(cadence), samples[i].height),
                 samples[i]);
  }
  return text.toLatin1();
}
inline QByteArray HrmFile(const std::vector<CounterSample>& samples, bool sensorSpeeds = false) {
  return HrmFileFrom(samples, sensorSpeeds, DefaultStart());
}

}  // namespace counter_files
