#pragma once
// Files of the readers that count a device's distance, written from a ride's
// samples (seconds from the start at 10:00:00 on 02.05.2010, the counter in
// km): HACtronic's third TUR layout, TRP and iBike. Each writes the counter
// in its own units (TUR and TRP in whole 10 m ridden), as the devices count.

#include <QByteArray>
#include <QString>
#include <QTime>

#include <cmath>
#include <vector>

struct CounterSample {
  int seconds;
  double km;
  int altitude = 420;  // m; the TUR layout holds -1280..64255
};

namespace counter_files {

// Whole 10-m units of a distance (a hair above a whole unit is one).
inline int TenMetreUnits(double km) { return static_cast<int>(std::floor(km * 100 + 1e-6)); }

inline QString ClockAt(int second) { return QTime(10, 0).addSecs(second).toString(QStringLiteral("hh:mm:ss")); }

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
    const int altitude = samples[size_t(i)].altitude;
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
    text += QStringLiteral("%1,%2,%3,420,0,185,%4,85,130\r\n")
                .arg(i == 0 ? 0 : 1)
                .arg(i == 0 ? QStringLiteral("02.05.2010") : QString(), ClockAt(samples[i].seconds),
                     QString::number(TenMetreUnits(samples[i].km)));
  return text.toLatin1();
}

// One sample every IntervalSeconds at the speed Kmh.
inline QByteArray IBikeFile(const std::vector<CounterSample>& samples, int intervalSeconds, double kmh) {
  QString text = QStringLiteral(
                     "iBike,10,metric\r\n2010,5,2,10,0,0\r\nSpeed,Wind,Power,Distance,Cadence,HR,Elevation,Slope\r\n"
                     "0,0,0,0,%1,0,0,0\r\nSpeed (km/h),Wind Speed (km/h),Power (W),Distance (km),Cadence (RPM),"
                     "Heartrate (BPM),Elevation (m),Hill slope (%)\r\n")
                     .arg(intervalSeconds);
  for (const CounterSample& s : samples)
    text += QStringLiteral("%1,0,150,%2,85,130,420,0\r\n").arg(kmh, 0, 'f', 1).arg(s.km, 0, 'f', 4);
  return text.toLatin1();
}

}  // namespace counter_files
