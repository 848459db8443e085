#pragma once
// What the version report and the about box tell about the program and the
// computer, gathered in one record. ReadSystemInfo fills it from the running
// system; the report's texts are made from the record alone, so that any
// computer (6 GB of memory, no printer) can be described in a test.
//
// Rows of the old Windows report without a counterpart here stay empty: the
// Windows and system folders, the processor type, the printer driver's
// version and files.

#include "model/program_version.h"

#include <QDate>
#include <QString>

// GetDllVersion's answer for a library that is missing.
inline constexpr int LibraryMissing = -1;

struct SystemInfo {
  // The program.
  QString ProductVersion;  // "4.0"
  QString BuildText;       // the build number as text ("152")
  int ReleaseDay = ::ReleaseDay;
  int ReleaseMonth = ::ReleaseMonth;
  int ReleaseYear = ::ReleaseYear;
  int EngineVersion = 0;  // Options.BuildNumber

  // The maker's libraries: "GetVers" as GetDllVersion answers it (negative
  // when the library or the export is missing).
  int FenwaVersion = LibraryMissing;
  int KvarnVersion = LibraryMissing;
  int OstrelVersion = LibraryMissing;
  int ZunderVersion = LibraryMissing;
  int VelkorVersion = LibraryMissing;
  int PelnoVersion = LibraryMissing;
  // The zip libraries' own version texts (QuaZip, zlib).
  QString ZipVersion;
  QString UnzipVersion;
  // The scanner program's version x 100 (TTwainControl::EasyVersion).
  int TwainVersion = -1;

  // Memory in bytes.
  quint64 TotalPhysical = 0;
  quint64 FreePhysical = 0;
  quint64 TotalPageFile = 0;
  quint64 FreePageFile = 0;

  QString WindowsFolder;
  QString SystemFolder;
  int ProcessorCount = 0;
  int ProcessorType = 0;  // the Windows processor type number; 0 = none
  qint64 SecondsSinceStart = 0;
  QDate Today;
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  int ColourDepth = 0;  // bits per pixel
  QString UserName;
  QString ComputerName;
  QString OsText;

  // The current printer; the driver rows stay empty without one.
  bool HasPrinter = false;
  QString PrinterDriver;
  QString PrinterVersion;
  QString PrinterEnvironment;
  QString DriverFile;
  QString DataFile;
  QString ConfigFile;
};

// The record of this program on this computer.
SystemInfo ReadSystemInfo();

// "Windows %s %d.%.2d.%.3d %s", trimmed: the platform word ("32s", "95",
// "98", "NT"), major, minor in at least two digits, build in at least three,
// service-pack text.
QString WindowsVersionText(const QString& platformWord, int major, int minor, int build, const QString& servicePack);
