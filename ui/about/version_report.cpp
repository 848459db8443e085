/*
 * Turns a SystemInfo record into the German texts of the version report and the about box.
 * VersionReportRows places each label and value at a fixed row, using the small formatters for
 * versions, memory, colours and uptime; VersionReportMailText then flattens such rows into the
 * mail. Nothing here asks the system, so the same record gives the same texts, apart from the
 * format settings in force, which FormatFloat reads.
 */
#include "ui/about/version_report.h"

#include "model/time_utils.h"
#include "platform/format_settings.h"

namespace {

QString TwoDigitNumber(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// Day and month are padded to two digits, so 7, 3 and 2011 give "07.03.2011".
QString ReleaseText(const SystemInfo& info) {
  return TwoDigitNumber(info.ReleaseDay) + QLatin1Char('.') + TwoDigitNumber(info.ReleaseMonth) + QLatin1Char('.') +
         QString::number(info.ReleaseYear);
}

// Version numbers are kept as whole hundredths: 152 gives "1.52", or "1,52" under a decimal comma.
QString Hundredths(int value) { return FormatFloat(QStringLiteral("0.00"), value / 100.0); }

}  // namespace

QString KilobyteText(quint64 bytes) { return QString::number(bytes / 1024) + QStringLiteral(" KB"); }

// Zero still counts as a version and gives "0.00"; only a negative answer means that the library
// or its export is missing.
QString LibraryVersionText(int version, const QString& missingText) {
  return version < 0 ? missingText : Hundredths(version);
}

// Stricter than LibraryVersionText: 0 gives "n.a." too, as does the record's default of -1.
QString TwainVersionText(int version) { return version >= 1 ? Hundredths(version) : QStringLiteral("n.a."); }

QString ProcessorTypeName(int type) {
  switch (type) {
    case 386:
      return QStringLiteral("Intel 386");
    case 486:
      return QStringLiteral("Intel 486");
    case 586:
      return QStringLiteral("Intel Pentium");
    case 601:
      return QStringLiteral("PPC 601");
    case 603:
      return QStringLiteral("PPC 603");
    case 604:
      return QStringLiteral("PPC 604");
    case 620:
      return QStringLiteral("PPC 620");
    case 860:
      return QStringLiteral("Intel 860");
    case 2000:
      return QStringLiteral("MIPS R2000");
    case 3000:
      return QStringLiteral("MIPS R3000");
    case 4000:
      return QStringLiteral("MIPS R4000");
    case 21064:
      return QStringLiteral("ALPHA 21064");
    default:
      return QString();
  }
}

QString ColourDepthText(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 4:
      return QStringLiteral(" 16 Farben (4-Bit Farbtiefe)");
    case 8:
      return QStringLiteral("256 Farben (8-Bit Farbtiefe)");
    case 16:
      return QStringLiteral("64K Farben (16-Bit Farbtiefe)");
    case 24:
      return QStringLiteral("16M Farben (24-Bit Farbtiefe)");
    case 32:
      return QStringLiteral("True Color (32-Bit Farbtiefe)");
    default:
      return QStringLiteral("n.a.");
  }
}

// Negative input is raised to 0 first, because % would keep its sign. The remainder is below 86400
// and so fits an int: 90061 seconds are one day and 3661 seconds, shown as 1 hour, 1 minute and 1
// second.
QString UptimeText(qint64 seconds) { return FormatHms(int(qMax<qint64>(0, seconds) % 86400)); }

// The list starts with all its rows empty and each is filled by index, so rows 11 and 13 stay
// blank as separators. A new row needs an index below VersionReportRowCount; raise that constant
// when adding one at the end. The window's table takes its row count from the same constant.
QList<VersionReportRow> VersionReportRows(const SystemInfo& info) {
  const QString empty;
  // A missing library leaves rows 2 to 5 empty, while rows 6 and 7 say "n.a.".
  const QString na = QStringLiteral("n.a.");
  QList<VersionReportRow> rows(VersionReportRowCount);
  auto set = [&rows](int row, const char* label, const QString& value) {
    rows[row] = {QString::fromUtf8(label), value};
  };
  set(0, "TRAILVEX",
      info.ProductVersion + QStringLiteral(" (") + info.BuildText + QStringLiteral(")") + QStringLiteral(" / ") +
          ReleaseText(info));
  set(1, "Trailvexengine", Hundredths(info.EngineVersion));
  set(2, "FENWA (intern)", LibraryVersionText(info.FenwaVersion, empty));
  set(3, "KVARN (intern)", LibraryVersionText(info.KvarnVersion, empty));
  set(4, "OSTREL (intern)", LibraryVersionText(info.OstrelVersion, empty));
  set(5, "ZUNDER (intern)", LibraryVersionText(info.ZunderVersion, empty));
  set(6, "VELKOR (intern)", LibraryVersionText(info.VelkorVersion, na));
  set(7, "PELNO (intern)", LibraryVersionText(info.PelnoVersion, na));
  set(8, "ZIPDLL (Zip-Support)", info.ZipVersion);
  set(9, "UNZDLL (Zip-Support)", info.UnzipVersion);
  set(10, "ETZW32 (Twain-Support)", TwainVersionText(info.TwainVersion));
  set(12, "SYSTEMINFORMATIONEN", empty);
  set(14, "phys. Speicher", KilobyteText(info.TotalPhysical));
  set(15, "phys. Speicher frei", KilobyteText(info.FreePhysical));
  set(16, "Auslagerungsspeicher", KilobyteText(info.TotalPageFile));
  set(17, "Auslagerungsspeicher frei", KilobyteText(info.FreePageFile));
  set(18, "Windowsverzeichnis", info.WindowsFolder);
  set(19, "Systemverzeichnis", info.SystemFolder);
  set(20, "Prozessor(en)", QString::number(info.ProcessorCount));
  set(21, "Prozessor", ProcessorTypeName(info.ProcessorType));
  set(22, "Zeit seit Systemstart", UptimeText(info.SecondsSinceStart));
  set(23, "Datum", FormatDateText(info.Today));
  set(24, "Grafikauflösung", QString::number(info.ScreenWidth) + QLatin1Char('x') + QString::number(info.ScreenHeight));
  set(25, "Farben", ColourDepthText(info.ColourDepth));
  set(26, "Username", info.UserName.left(255));
  set(27, "Computername", info.ComputerName.left(128));
  set(28, "Betriebssystem", info.OsText);
  // Without a printer (or when its driver cannot be asked) these stay empty.
  const bool printer = info.HasPrinter;
  set(29, "Druckertreiber", printer ? info.PrinterDriver : empty);
  set(30, "Version", printer ? info.PrinterVersion : empty);
  set(31, "Druckerumgebung", printer ? info.PrinterEnvironment : empty);
  set(32, "DruckerDriverFile", printer ? info.DriverFile : empty);
  set(33, "DruckerDataFile", printer ? info.DataFile : empty);
  set(34, "DruckerConfFile", printer ? info.ConfigFile : empty);
  return rows;
}

QString VersionReportMailText(const QList<VersionReportRow>& rows) {
  const QString lineEnd = QStringLiteral("\r\n");
  QString text = QStringLiteral("ALLGEMEINE SYSTEMINFOS:") + lineEnd + lineEnd;
  for (const VersionReportRow& row : rows) {
    const QString cells[] = {row.Label, row.Value};
    QString line;
    for (int cell = 0; cell < 2; ++cell) {
      line += cells[cell];
      // Only the label can get the separator. A blank row thus stays an empty line, while row 12,
      // which has a label but no value, becomes "SYSTEMINFORMATIONEN: ".
      if (cell < 1 && !line.isEmpty()) line += QStringLiteral(": ");
    }
    text += line + lineEnd;
  }
  // The last row has already ended its line, so this further line end puts an empty line before
  // the prompt.
  return text + lineEnd + QStringLiteral("Bitte Problem schildern: ");
}

QString AboutVersionText(const SystemInfo& info) {
  return QStringLiteral("Version: ") + info.ProductVersion + QStringLiteral(" (bv:") + info.BuildText +
         QLatin1Char(')');
}

QString AboutSystemText(const SystemInfo& info, bool smallScreen) {
  return smallScreen ? QStringLiteral("%1 ('EEEPC')").arg(info.OsText) : info.OsText;
}

// Dividing by 1024 * 1000 with three decimals shows the kilobyte count with the separator before
// its last three digits: 2,147,483,648 bytes are 2097152 KB and appear as "2097,152".
QString AboutMemoryText(quint64 bytes) {
  return FormatFloat(QStringLiteral("0.000"), double(bytes) / 1024000.0) + QStringLiteral(" KB");
}
