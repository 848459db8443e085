#pragma once
// The spreadsheet of the shown distance range ("Datenübergabe an: &Excel"):
// a workbook "Exporte/<profile>.xlsx" with a header row and one row per
// sample, opened with the program the desktop associates with it.

#include <QList>
#include <QString>
#include <functional>

// One cell: a text or a number.
struct SheetCell {
  bool IsText = false;
  QString Text;
  double Number = 0;
};
using SheetRow = QList<SheetCell>;

// "Fahrzeit:" .. "Watt", with coordinates also "Latitude", "Longitude".
SheetRow SpreadsheetHeader(bool withCoordinates);

// The rows of the shown range, header first. Columns: ride time, time of
// day (texts), distance, altitude, speed, heart rate, temperature (numbers),
// slope (a text with the program's decimal comma), cadence, power (numbers),
// with coordinates latitude and longitude of the sample's track point (0
// and 0 when it has none). stopRequested (may be empty) is asked before
// each sample; true ends the rows there, those so far stay.
QList<SheetRow> SpreadsheetRows(const std::function<bool()>& stopRequested = {});

// Writes the rows into the first worksheet of a new workbook at path,
// atomically; false with the reason in error.
bool WriteWorkbook(const QString& path, const QList<SheetRow>& rows, QString* error = nullptr);

// The command. Does nothing without a loaded recording. Shows the progress,
// writes the workbook and opens it; "Microsoft Excel konnte nicht geöffnet
// werden!" when it could not be written, and the message naming the written
// file when nothing opens it. Escape (or
// stopRequested, when given) ends the rows early. True when the workbook
// was written and opened.
bool ExportSpreadsheet(const std::function<bool()>& stopRequested = {});
