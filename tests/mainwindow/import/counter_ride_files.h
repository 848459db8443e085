#pragma once
// Files of the readers that count a device's distance, written from a ride's
// samples (seconds from the start at 10:00:00 on 02.05.2010, the counter in
// km, the device's speed in km/h, the height as the file writes it):
// HACtronic's third TUR layout, TRP, iBike, CM, Suunto SDF and STE, Fugawi
// without GPS, the program's column text, the record table and Polar HRM.
// Each writes the counter in its own units (TUR, TRP and the record table in
// whole 10 m ridden), as the devices count.

#include <QByteArray>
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
};

namespace counter_files {

// Whole 10-m units of a distance (a hair above a whole unit is one).
inline int TenMetreUnits(double km) { return static_cast<int>(std::floor(km * 100 + 1e-6)); }

inline QString ClockAt(int second) { return QTime(10, 0).addSecs(second).toString(QStringLiteral("hh:mm:ss")); }

inline QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// 20-byte records after the count line, the last one cut to 16 bytes and its
// line end.
inline QByteArray TurFile(const std::vector<CounterSample>& samples) {
  const int count = static_cast<int>(samples.size());
  QByteArray f = "HACtronic - Tour\n3\n1\n1\nRunde\n \n \n02.05.2010\n10:00\n0\n";
  for (int i = 0; i < 43; ++i) f += "Reserve\n";
  f += QByteArray::number(count) + "\n\x8C\xC6KC";
  for (int i = 0; i < count; ++i) {
    const int size = i < count - 1 ? 20 : 16;
    QByteArray record(size, '\0');
    const int seconds = samples[size_t(i)].seconds;
    const int units = TenMetreUnits(samples[size_t(i)].km);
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
    f += record;
  }
  f += "\n0\n";
  return f;
}

inline QByteArray TrpFile(const std::vector<CounterSample>& samples) {
  QString text;
  for (size_t i = 0; i < samples.size(); ++i)
    text += QStringLiteral("%1,%2,%3,%4,0,185,%5,85,130\r\n")
                .arg(i == 0 ? 0 : 1)
                .arg(i == 0 ? QStringLiteral("02.05.2010") : QString(), ClockAt(samples[i].seconds), samples[i].height,
                     QString::number(TenMetreUnits(samples[i].km)));
  return text.toLatin1();
}

// One sample every IntervalSeconds at each sample's own speed.
inline QByteArray IBikeFile(const std::vector<CounterSample>& samples, int intervalSeconds) {
  QString text = QStringLiteral(
                     "iBike,10,metric\r\n2010,5,2,10,0,0\r\nSpeed,Wind,Power,Distance,Cadence,HR,Elevation,Slope\r\n"
                     "0,0,0,0,%1,0,0,0\r\nSpeed (km/h),Wind Speed (km/h),Power (W),Distance (km),Cadence (RPM),"
                     "Heartrate (BPM),Elevation (m),Hill slope (%)\r\n")
                     .arg(intervalSeconds);
  for (const CounterSample& s : samples)
    text += QStringLiteral("%1,0,150,%2,85,130,%3,0\r\n").arg(Fixed(s.kmh, 1), Fixed(s.km, 4), s.height);
  return text.toLatin1();
}
// One sample every IntervalSeconds at the speed Kmh.
inline QByteArray IBikeFile(std::vector<CounterSample> samples, int intervalSeconds, double kmh) {
  for (CounterSample& s : samples) s.kmh = kmh;
  return IBikeFile(samples, intervalSeconds);
}

// Elapsed seconds, seconds of the day, the counter in 10 m and the speed in
// hundredths of a km/h.
inline QByteArray CmFile(const std::vector<CounterSample>& samples) {
  QString text =
      QStringLiteral("CMFile\t1.0\r\nTour 3\r\nCM 8.x\t3\t02.05.2010\t10:00:00\t0\t0\t0\t0\t0\t0\r\nSek\tZeit\r\n\r\n");
  for (const CounterSample& s : samples)
    text += QStringLiteral("%1\t%2\t%3\t%4\t130\t%5\t0\t85\t16\r\n")
                .arg(QString::number(s.seconds), QString::number(36000 + s.seconds), Fixed(s.km * 100, 1),
                     QString::number(std::lround(s.kmh * 100)), s.height);
  return text.toLatin1();
}

// The clock with dots, as Suunto's logs write it.
inline QString DottedClockAt(int second) { return ClockAt(second).replace(QLatin1Char(':'), QLatin1Char('.')); }

// The counter in metres, the speed in m/s; the header's interval is the
// first step's.
inline QByteArray SdfFile(const std::vector<CounterSample>& samples) {
  const int interval = samples.size() > 1 ? samples[1].seconds - samples[0].seconds : 1;
  QStringList lines{QStringLiteral("[HEADER]"), QStringLiteral("NAME=Runde"),
                    QStringLiteral("STARTTIME=02.05.2010 10.00.00"), QStringLiteral("INTERVAL=%1").arg(interval),
                    QString(), QStringLiteral("[POINTS]")};
  for (const CounterSample& s : samples) {
    QStringList f(16, QStringLiteral("0"));
    f[0] = QStringLiteral("T6LOG");
    f[2] = DottedClockAt(s.seconds);
    f[3] = s.height;
    f[6] = QStringLiteral("130");
    f[14] = Fixed(s.km * 1000, 1);
    f[15] = Fixed(s.kmh / 3.6, 2);
    lines << f.join(QLatin1Char(','));
  }
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

inline QByteArray SteFile(const std::vector<CounterSample>& samples) {
  const int interval = samples.size() > 1 ? samples[1].seconds - samples[0].seconds : 1;
  QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
                    QStringLiteral("<LOG>"),
                    QStringLiteral("<HEADER>"),
                    QStringLiteral("  <LOGTITLE>Runde</LOGTITLE>"),
                    QStringLiteral("  <STARTTIME>02.05.2010 10.00.00</STARTTIME>"),
                    QStringLiteral("  <SAMPLEINTERVAL>%1</SAMPLEINTERVAL>").arg(interval),
                    QStringLiteral("</HEADER>"),
                    QStringLiteral("<SAMPLES>")};
  for (const CounterSample& s : samples)
    lines << QStringLiteral("<SAMPLE><UTC>02.05.2010 %1</UTC>").arg(DottedClockAt(s.seconds))
          << QStringLiteral("  <ALT>%1</ALT>").arg(s.height) << QStringLiteral("  <HR>130</HR>")
          << QStringLiteral("  <DS>%1</DS>").arg(Fixed(s.km * 1000, 1))
          << QStringLiteral("  <HS>%1</HS>").arg(Fixed(s.kmh / 3.6, 2)) << QStringLiteral("</SAMPLE>");
  lines << QStringLiteral("</SAMPLES>") << QStringLiteral("<LAPS>") << QStringLiteral("</LAPS>")
        << QStringLiteral("</LOG>");
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Altitude, date, clock, speed in km/h and the counter in metres.
inline QByteArray FugawiFile(const std::vector<CounterSample>& samples) {
  QString text = QStringLiteral("# Felder: Hoehe,Datum,Zeit,Speed,Distanz\r\n");
  for (const CounterSample& s : samples)
    text += QStringLiteral("%1,20100502,%2,%3,%4\r\n")
                .arg(s.height, ClockAt(s.seconds).remove(QLatin1Char(':')), Fixed(s.kmh, 1), Fixed(s.km * 1000, 1));
  return text.toLatin1();
}

// The program's own text export: riding time, time of day, the counter in
// km, altitude, speed ...
inline QByteArray ColumnTextFile(const std::vector<CounterSample>& samples) {
  QString text =
      QStringLiteral("Fahrzeit:\tUhrzeit:\tStrecke:\tHöhe:\tGeschw:\tPuls:\tTemperatur:\tProzent:\tCadence:\r\n");
  for (const CounterSample& s : samples)
    text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t130\t16.0\t0.0\t85\r\n")
                .arg(QTime(0, 0).addSecs(s.seconds).toString(QStringLiteral("hh:mm:ss")), ClockAt(s.seconds),
                     Fixed(s.km, 4), s.height, Fixed(s.kmh, 1));
  return text.toUtf8();
}

// Rows of kind 4: heart rate, speed with a decimal comma, the counter in
// 10 m, temperature, altitude, clock and (on the first row) the date.
inline QByteArray RecordTableFile(const std::vector<CounterSample>& samples) {
  QString text = QStringLiteral("Satz\tPuls\tGeschw.\tx\tStrecke\tTemp\tHoehe\tx\tZeit\tDatum\tx\tx\r\n");
  for (size_t i = 0; i < samples.size(); ++i)
    text += QStringLiteral("4\t130\t%1\t\t%2\t185\t%3\t\t%4\t%5\t\t\r\n")
                .arg(Fixed(samples[i].kmh, 1).replace(QLatin1Char('.'), QLatin1Char(',')),
                     QString::number(TenMetreUnits(samples[i].km)), samples[i].height, ClockAt(samples[i].seconds),
                     i == 0 ? QStringLiteral("02.05.2010") : QString());
  return text.toLatin1();
}

// Heart rate, speed, cadence and altitude a sample; the speed (tenths of a
// km/h) is that of the counter's step that reached the sample, as the device
// measured it, 0 at the start, or (SensorSpeeds) the samples' own speeds, as
// a speed sensor reads them. The header's interval is the first step's.
inline QByteArray HrmFile(const std::vector<CounterSample>& samples, bool sensorSpeeds = false) {
  const int interval = samples.size() > 1 ? samples[1].seconds - samples[0].seconds : 1;
  const int length = samples.empty() ? 0 : samples.back().seconds - samples.front().seconds;
  QString text = QStringLiteral(
                     "[Params]\r\nVersion=106\r\nMonitor=12\r\nSMode=111000000\r\nDate=20100502\r\n"
                     "StartTime=10:00:00.0\r\nLength=%1.0\r\nInterval=%2\r\n\r\n[HRData]\r\n")
                     .arg(QTime(0, 0).addSecs(length).toString(QStringLiteral("hh:mm:ss")), QString::number(interval));
  for (size_t i = 0; i < samples.size(); ++i) {
    const double stepKmh = i > 0 ? (samples[i].km - samples[i - 1].km) * 3600 / interval : 0.0;
    const double kmh = sensorSpeeds ? samples[i].kmh : stepKmh;
    text += QStringLiteral("130\t%1\t85\t%2\r\n").arg(QString::number(std::lround(kmh * 10)), samples[i].height);
  }
  return text.toLatin1();
}

}  // namespace counter_files
