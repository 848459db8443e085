#pragma once
// The process's resident memory as Linux reports it, for the benchmarks that
// give a peak beside their time.

#include <QByteArray>
#include <QFile>
#include <QString>

// Starts a new peak (VmHWM); false where the system does not allow it.
inline bool ResetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Resident bytes now, or the peak since the last reset; 0 when unknown.
inline qint64 Resident(bool peak) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray key = peak ? "VmHWM:" : "VmRSS:";
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}
