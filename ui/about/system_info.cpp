/*
 * Fills one SystemInfo record with the program's versions and the state of the computer it runs
 * on. ReadSystemInfo is the entry: it asks the model and scanner code for version numbers, Qt for
 * screen, host and printer, and the helpers before it for the figures under /proc. A /proc file,
 * screen or printer that is not there leaves its fields at their defaults, and the rest of the
 * record is still filled.
 */
#include "ui/about/system_info.h"

#include "model/data_folders.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/program_version.h"
#include "platform/scanner.h"
#include "render/gradients.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>
#include <QSysInfo>
#include <QThread>

#include <zlib.h>

#ifndef TRAILVEX_QUAZIP_VERSION
#define TRAILVEX_QUAZIP_VERSION ""
#endif

namespace {

// The kilobyte figures of /proc/meminfo by name, in bytes.
void ReadMemory(SystemInfo& info) {
  QFile file(QStringLiteral("/proc/meminfo"));
  if (!file.open(QIODevice::ReadOnly)) return;
  const QList<QByteArray> lines = file.readAll().split('\n');
  // The colon in the name ends the match, and the unit behind the number is dropped: "SwapTotal:
  // 2048 kB" leaves "2048 kB" and gives 2048 * 1024 = 2097152 bytes. A name that is not found
  // gives 0.
  auto bytesOf = [&lines](const char* name) -> quint64 {
    for (const QByteArray& line : lines) {
      if (!line.startsWith(name)) continue;
      const QList<QByteArray> parts = line.mid(qstrlen(name)).simplified().split(' ');
      return parts.isEmpty() ? 0 : parts.first().toULongLong() * 1024;
    }
    return 0;
  };
  info.TotalPhysical = bytesOf("MemTotal:");
  info.FreePhysical = bytesOf("MemAvailable:");
  // A kernel without a MemAvailable line gives 0 above; the MemFree figure then stands in.
  if (info.FreePhysical == 0) info.FreePhysical = bytesOf("MemFree:");
  info.TotalPageFile = bytesOf("SwapTotal:");
  info.FreePageFile = bytesOf("SwapFree:");
}

// The first number in /proc/uptime is the seconds since boot with a fraction, which the cast cuts
// off: "3725.48 ..." gives 3725.
qint64 ReadSecondsSinceStart() {
  QFile file(QStringLiteral("/proc/uptime"));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> parts = file.readAll().simplified().split(' ');
  return parts.isEmpty() ? 0 : qint64(parts.first().toDouble());
}

void ReadPrinter(SystemInfo& info) {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  if (printer.isNull()) return;
  info.HasPrinter = true;
  // A printer that reports no make and model is shown under its name.
  info.PrinterDriver = printer.makeAndModel().isEmpty() ? printer.printerName() : printer.makeAndModel();
  info.PrinterEnvironment = QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::currentCpuArchitecture();
}

QString OperatingSystemText() {
  return QStringLiteral("%1 (%2 %3)")
      .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion())
      .trimmed();
}

}  // namespace

// The widths are minimums, so longer numbers stay whole: "NT", 4, 0, 1381 and no service pack give
// "Windows NT 4.00.1381", where trimmed() removes the blank left by the empty last part.
QString WindowsVersionText(const QString& platformWord, int major, int minor, int build, const QString& servicePack) {
  return QStringLiteral("Windows %1 %2.%3.%4 %5")
      .arg(platformWord)
      .arg(major)
      .arg(minor, 2, 10, QLatin1Char('0'))
      .arg(build, 3, 10, QLatin1Char('0'))
      .arg(servicePack)
      .trimmed();
}

SystemInfo ReadSystemInfo() {
  SystemInfo info;
  const QString version = QCoreApplication::applicationVersion();
  info.ProductVersion = version.section(QLatin1Char('.'), 0, 1);
  info.BuildText = BuildNumberText();
  info.EngineVersion = Options.BuildNumber;

  info.FenwaVersion = GetDllVersion(QStringLiteral("Fenwa.dll"));
  info.KvarnVersion = GetDllVersion(QStringLiteral("Kvarn.dll"));
  info.OstrelVersion = GetDllVersion(QStringLiteral("Ostrel.dll"));
  info.ZunderVersion = GetDllVersion(QStringLiteral("Zunder.dll"));
  info.VelkorVersion = GetDllVersion(QStringLiteral("Velkor.dll"));
  info.PelnoVersion = GetDllVersion(QStringLiteral("Pelno.dll"));
  info.ZipVersion = QStringLiteral(TRAILVEX_QUAZIP_VERSION);
  info.UnzipVersion = QString::fromLatin1(zlibVersion());
  TTwainControl twain;
  info.TwainVersion = twain.EasyVersion();

  ReadMemory(info);
  info.ProcessorCount = QThread::idealThreadCount();
  info.SecondsSinceStart = ReadSecondsSinceStart();
  info.Today = QDate::currentDate();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    info.ScreenWidth = screen->size().width();
    info.ScreenHeight = screen->size().height();
  }
  info.ColourDepth = ScreenColorDepth();
  info.UserName = GetWindowsUserName().left(255);
  info.ComputerName = QSysInfo::machineHostName().left(128);
  info.OsText = OperatingSystemText();
  ReadPrinter(info);
  return info;
}
