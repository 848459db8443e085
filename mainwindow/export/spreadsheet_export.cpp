/*
 * Writes the chosen section of the loaded recording as an .xlsx workbook and opens it.
 * ExportSpreadsheet first lets SpreadsheetRows collect the whole table in memory, then
 * WriteWorkbook builds the file in a temporary folder and puts it in place. Stopping ends only the
 * collecting: the rows gathered so far are still written. Header and rows share a fixed column
 * order, with two more columns when there are coordinates.
 */
#include "mainwindow/export/spreadsheet_export.h"

#include "mainwindow/frame/escape_watch.h"

#include "mainwindow/export/export_columns.h"
#include "mainwindow/export/xlsx_library.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_queries.h"
#include "model/sounds.h"
#include "model/track_points.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <memory>
#include <string>

namespace {

constexpr int kWaveExportWritten = 8;

SheetCell TextCell(const QString& text) { return SheetCell{true, text, 0}; }
SheetCell NumberCell(double number) { return SheetCell{false, QString(), number}; }

// The slope column carries the program's decimal comma as a text.
QString SlopeText(double slope) {
  // The guard holds for this function only; a slope of 2.5 becomes the text "2,5".
  const DecimalPointGuard comma(QLatin1Char(','));
  return FormatFloat(QStringLiteral("0.0"), slope);
}

// Latitude and longitude: the first two ";" fields of the sample's line of
// the coordinate list, "." decimals; 0 where there is no such number.
void TrackPoint(int index, double& latitude, double& longitude) {
  latitude = 0;
  longitude = 0;
  const QString line = GPSCoordList.Line(index);
  if (line.isEmpty()) return;
  const DecimalPointGuard point;
  const QStringList fields = line.split(QLatin1Char(';'));
  // value() gives an empty string for a missing field, so a short line is no error.
  // "47.5;11.25;600" yields 47.5 and 11.25; "47.5" alone yields longitude 0.
  if (!TryStrToFloat(fields.value(0), latitude)) latitude = 0;
  if (!TryStrToFloat(fields.value(1), longitude)) longitude = 0;
}

// The number formatting of the C library follows LC_NUMERIC; a workbook
// must hold its numbers with a decimal point whatever the user's locale.
class CNumericLocale {
 public:
  CNumericLocale() {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the text the pointer refers
    // to.
    saved_ = current ? current : "C";
    std::setlocale(LC_NUMERIC, "C");
  }
  // The locale belongs to the whole process, so the guard should live only as long as the numbers
  // are being written.
  ~CNumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  CNumericLocale(const CNumericLocale&) = delete;
  CNumericLocale& operator=(const CNumericLocale&) = delete;

 private:
  std::string saved_;
};

// Notes an Escape key pressed while the export lets pending messages run.

struct WorkbookCloser {
  const XlsxLibrary* library;
  // Runs when WriteWorkbook returns early: closing is also what frees the workbook's memory.
  void operator()(lxw_workbook* workbook) const {
    if (workbook) library->workbook_close(workbook);
  }
};

}  // namespace

// The captions must keep the order in which SpreadsheetRows fills its cells: ten columns, or
// twelve with coordinates.
SheetRow SpreadsheetHeader(bool withCoordinates) {
  SheetRow row;
  for (const char* caption : {"Fahrzeit:", "Uhrzeit:", "Strecke:", "Höhe:", "Geschw.:", "Puls:", "Temperatur:",
                              "Prozent:", "Cadence:", "Watt"})
    row << TextCell(QString::fromUtf8(caption));
  if (withCoordinates) row << TextCell(QStringLiteral("Latitude")) << TextCell(QStringLiteral("Longitude"));
  return row;
}

QList<SheetRow> SpreadsheetRows(const std::function<bool()>& stopRequested) {
  // Decided once for the whole table, so the header and the rows have the same width.
  const bool withCoordinates = GPSCoordList.Count() > 0;
  QList<SheetRow> rows;
  rows << SpreadsheetHeader(withCoordinates);
  int first = 0, last = 0, beforeFirst = 0;
  // Without a usable section the result still holds the header row.
  if (!Recording || !RecordingInfo || LastSample < 0 || !FindSectionIndices(first, last, beforeFirst)) return rows;
  last = std::min(last, MaxSamples);

  MainWindowServices& window = MainWindow();
  // Both ends belong to the section: samples 10 to 14 make 5 rows. If the limit above pushes last
  // below first, the count is 0 and the loop doesn't run.
  const int count = std::max(0, last - first + 1);
  window.SetProgress(0, count);
  const TKVQType& r = *Recording;
  // A section from the very start begins with the recording's start time, a later one with the
  // time of its own first sample.
  RideTimeColumn rideTime(first == 0 ? RecordingInfo->StartTime : r.TimeText[first]);
  // A tour without temperature leaves its cells empty: the mark that stands
  // for none is no value.
  const bool temperatures = HasTemperature();
  for (int i = first; i <= last; ++i) {
    window.SetProgress(i - first, count);
    // Asked before each row is built, so the list never ends in a half-filled row. An empty
    // function means no stopping.
    if (stopRequested && stopRequested()) break;
    SheetRow row;
    // Seconds count from the section's first sample: 130 in a section starting at 100 passes 30.
    // The subtraction is done in 64 bits.
    row << TextCell(rideTime.Next(r.TimeText[i], int64_t(r.Seconds[i]) - r.Seconds[first])) << TextCell(r.TimeText[i]) << NumberCell(r.Distance[i])
        << NumberCell(r.Altitude[i]) << NumberCell(r.Speed[i]) << NumberCell(r.HeartRate[i])
        << (temperatures ? NumberCell(r.Temperature[i]) : TextCell(QString()))
        << TextCell(SlopeText(SlopePercent(i, first))) << NumberCell(r.Cadence[i]) << NumberCell(r.Power[i]);
    if (withCoordinates) {
      double latitude = 0, longitude = 0;
      TrackPoint(i, latitude, longitude);
      row << NumberCell(latitude) << NumberCell(longitude);
    }
    rows << row;
    if ((i - first) % 10 == 0) window.ProcessEvents();
  }
  return rows;
}

bool WriteWorkbook(const QString& path, const QList<SheetRow>& rows, QString* error) {
  // Stores the text only if the caller wants it and returns false, so each failure is a single
  // return statement.
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  // The library writes to a file name; the workbook is made in a private
  // folder and then replaces the target in one step.
  const XlsxLibrary* lib = LoadXlsxLibrary();
  if (!lib) return fail(QStringLiteral("Die Bibliothek libxlsxwriter ist nicht vorhanden."));
  // The folder is deleted with its contents when this object goes, which covers the early returns
  // as well.
  QTemporaryDir scratch;
  if (!scratch.isValid()) return fail(QStringLiteral("Kein temporäres Verzeichnis verfügbar."));
  const QString scratchFile = scratch.filePath(QStringLiteral("book.xlsx"));
  const QByteArray scratchName = QFile::encodeName(scratchFile);
  const QByteArray scratchFolder = QFile::encodeName(scratch.path());

  lxw_workbook_options options{};
  // Sends the library's own temporary files to the same folder, so they disappear with it.
  options.tmpdir = const_cast<char*>(scratchFolder.constData());
  // Declared after the folder and the name buffers, and therefore destroyed before them: an early
  // return closes the workbook while its folder still exists.
  std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(lib->workbook_new_opt(scratchName.constData(), &options),
                                                         WorkbookCloser{lib});
  if (!workbook) return fail(QStringLiteral("Die Arbeitsmappe konnte nicht angelegt werden."));
  lxw_worksheet* sheet = lib->workbook_add_worksheet(workbook.get(), nullptr);
  if (!sheet) return fail(QStringLiteral("Das Tabellenblatt konnte nicht angelegt werden."));

  for (int r = 0; r < rows.size(); ++r) {
    const SheetRow& row = rows[r];
    for (int c = 0; c < row.size(); ++c) {
      const SheetCell& cell = row[c];
      lxw_error result = LXW_NO_ERROR;
      if (cell.IsText) {
        // An empty text leaves the cell unwritten; c still advances, so the following cells keep
        // their columns.
        if (cell.Text.isEmpty()) continue;
        const QByteArray text = cell.Text.toUtf8();
        result = lib->worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.constData(), nullptr);
      } else {
        result = lib->worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.Number, nullptr);
      }
      if (result != LXW_NO_ERROR) return fail(QString::fromUtf8(lib->lxw_strerror(result)));
    }
  }

  lxw_error closed = LXW_NO_ERROR;
  {
    const CNumericLocale numbers;
    // Cell numbers are turned into text during the close, which is why the locale guard stands
    // here. The close frees the workbook even on failure, so release() must give up ownership
    // first or it would be closed twice.
    closed = lib->workbook_close(workbook.release());
  }
  if (closed != LXW_NO_ERROR) return fail(QString::fromUtf8(lib->lxw_strerror(closed)));

  QFile made(scratchFile);
  if (!made.open(QIODevice::ReadOnly)) return fail(made.errorString());
  return WriteFileAtomically(path, made.readAll(), error);
}

bool ExportSpreadsheet(const std::function<bool()>& stopRequested) {
  if (!Options.RecordingLoaded) return false;
  MainWindowServices& window = MainWindow();
  window.SetCursor(CursorShape::PageAnimation);

  EscapeWatch escape;
  // The lambda refers to escape, which must live as long as stop is used. A function from the
  // caller takes the place of the Escape key.
  const std::function<bool()> stop = stopRequested ? stopRequested : [&escape] { return escape.Pressed(); };
  const QList<SheetRow> rows = SpreadsheetRows(stop);
  window.HideProgress();

  const QString path = ExportFolder() + ExportFileName(QStringLiteral(".xlsx"));
  const bool written = MakeExportFolder() && WriteWorkbook(path, rows);
  // A workbook no program opens is still there: the message names it.
  const bool done = written && OpenWrittenFile(path);
  if (done) {
    PlayWaveResource(kWaveExportWritten);
    window.ProcessEvents();
  }
  window.SetCursor(CursorShape::Default);
  // Written and opened returns true; written but not opened returns false without this box; not
  // written returns false with it.
  if (!written)
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Microsoft Excel konnte nicht geöffnet werden!"));
  return done;
}
