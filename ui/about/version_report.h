#pragma once
// The texts of the version report "Versionskontrolle" and of the about box,
// made from a system-info record: the 35 rows of label and value (rows 11
// and 13 empty), the bug report's mail text, and the about box's version,
// system and memory lines. Memory counts are 64 bits wide, so computers
// with more than 4 GB show their real figures.
//
// The "0.00" figures are formatted with the decimal separator in force: the
// report window fills its table under a DecimalPointGuard (a point), the
// about box shows the comma.

#include "ui/about/system_info.h"

#include <QList>
#include <QString>

struct VersionReportRow {
  QString Label;
  QString Value;
};

inline constexpr int VersionReportRowCount = 35;

QList<VersionReportRow> VersionReportRows(const SystemInfo& info);

// "ALLGEMEINE SYSTEMINFOS:" CR LF CR LF, one line per row (a cell that is
// not the row's last is followed by ": " once the row's text is not empty),
// then CR LF and "Bitte Problem schildern: ".
QString VersionReportMailText(const QList<VersionReportRow>& rows);

// bytes / 1024, truncated, + " KB".
QString KilobyteText(quint64 bytes);
// A maker library's "GetVers" / 100 as "0.00"; missingText when negative.
QString LibraryVersionText(int version, const QString& missingText);
// The scanner library's version / 100 as "0.00" when at least 1, else "n.a.".
QString TwainVersionText(int version);
// The Windows processor type's name; empty for any other number.
QString ProcessorTypeName(int type);
// The colour depth's text by bits per pixel; "n.a." for unknown depths.
QString ColourDepthText(int bitsPerPixel);
// Time since the system started as a time of day: whole days drop out.
QString UptimeText(qint64 seconds);

// The about box: "Version: 4.0 (bv:152)".
QString AboutVersionText(const SystemInfo& info);
// The operating system; on a small screen followed by " ('EEEPC')".
QString AboutSystemText(const SystemInfo& info, bool smallScreen);
// The total physical memory / 1,024,000 as "0.000" + " KB" (2,147,483,648
// bytes give "2097,152 KB" with the comma).
QString AboutMemoryText(quint64 bytes);
