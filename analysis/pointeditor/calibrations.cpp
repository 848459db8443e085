/*
 * Corrects whole columns of the point editor's table: altitudes, kilometres and speeds are
 * shifted, filtered, ramped to a new end value or converted to other units. Most operations ask
 * for a number, walk the rows down to the last recorded sample and write each cell back as text.
 * The altitude and speed corrections then repeat their work on the import buffer when one exists,
 * while the kilometre calibration and the unit conversions touch the table alone. A cell that is
 * no number stops the walk with a message, and the outcome, row and count go back in a
 * CalibrationResult.
 */
#include "analysis/pointeditor/calibrations.h"

#include "analysis/pointeditor/point_editor_state.h"
#include "model/convert.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/registry_store.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>

namespace {

const QString kErrorTitle = QStringLiteral("Koordinateneditor");
const QString kInformation = QStringLiteral("Information");

// The wait cursor over the editor while a long correction runs.
class BusyCursor {
 public:
  // Override cursors need a QGuiApplication, so without one the object does nothing. The answer is
  // kept in on_ so that the destructor undoes exactly what was done here.
  BusyCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (on_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~BusyCursor() {
    if (on_) QGuiApplication::restoreOverrideCursor();
  }
  // The cursors form a stack; a copy would pop it a second time.
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool on_;
};

CalibrationResult Result(CalibrationOutcome outcome, int row = 0, int count = 0) {
  return CalibrationResult{outcome, row, count};
}

// Ends a correction at a cell that is no number. Nothing is rolled back: rows already written keep
// their new values, and the result carries the row where it stopped.
CalibrationResult StopAt(const PointTable& table, int row, int column) {
  Dialogs().showMessage(DialogKind::Error, kErrorTitle, CellNotNumberMessage(row, table.Cell(row, column)));
  return Result(CalibrationOutcome::Stopped, row);
}

// The last row the corrections reach: row LastSample + 1, as far as the table goes.
int LastRowReached(const PointTable& table) { return std::clamp(LastSample + 1, 0, table.LastRow()); }

// With -1 as the lower limit the import loops, which start at 0 or later, do not run at all; the
// upper limit keeps the index from passing MaxSamples.
int LastImportSample() { return std::clamp(ImportLastSample, -1, MaxSamples); }

// An altitude text; empty counts 0.
bool ReadAltitude(const PointTable& table, int row, int& value) {
  const QString& text = table.Cell(row, ColAltitude);
  value = 0;
  return text.isEmpty() || TryStrToInt(text, value);
}

// A speed text; empty counts 0.
bool ReadSpeed(const PointTable& table, int row, double& value) {
  const QString& text = table.Cell(row, ColSpeed);
  value = 0;
  return text.isEmpty() || TryStrToFloat(text, value);
}

// Cancelling, an empty text and a text that is no whole number all give false, so callers treat
// them alike as cancelled. The answer goes in as the suggested text and comes back as typed.
bool AskWhole(const QString& title, const QString& prompt, QString& answer, int& value) {
  if (!Dialogs().inputText(title, prompt, answer)) return false;
  return !answer.isEmpty() && TryStrToInt(answer, value);
}

bool AskNumber(const QString& title, const QString& prompt, QString& answer, double& value) {
  if (!Dialogs().inputText(title, prompt, answer)) return false;
  return !answer.isEmpty() && TryStrToFloat(answer, value);
}

// A missing key and a missing value both give an empty string.
QString ReadEditorValue(const char* name) {
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (!store->OpenKey(QLatin1String(kMainSettingsKey), false)) return {};
  const QString value = QLatin1String(name);
  return store->ValueExists(value) ? store->ReadString(value) : QString();
}

bool EditorValueExists(const char* name) {
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  return store->OpenKey(QLatin1String(kMainSettingsKey), false) && store->ValueExists(QLatin1String(name));
}

void WriteEditorValue(const char* name, const QString& text) {
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (store->OpenKey(QLatin1String(kMainSettingsKey), true)) store->WriteString(QLatin1String(name), text);
}

QString Hundredths(double value) { return FormatFloat(QStringLiteral("0.00"), value); }

}  // namespace

QString CellNotNumberMessage(int row, const QString& text) {
  return QStringLiteral(
             "Der Wert \"%1\" in Zeile %2 ist keine gültige Zahl.\r\r"
             "Die Funktion wurde in dieser Zeile beendet.")
      .arg(text)
      .arg(row);
}

// ---- Altitude calibration ------------------------------------------------------------

CalibrationResult CalibrateAltitudes(PointEditorState& state, int row) {
  PointTable& table = state.Table;
  state.Modified = true;
  // The suggestion is the reference value stored by the last completed run; from row 2 on the
  // altitude of the row above replaces it.
  QString answer = EditorValueExists(kReferenceAltitudeValue) ? ReadEditorValue(kReferenceAltitudeValue) : QString();
  if (row > 1) answer = table.Cell(row - 1, ColAltitude);
  int wanted = 0;
  if (!AskWhole(QStringLiteral("Höhenwerte neukalibrieren"),
                QStringLiteral("Alter Wert: ") + table.Cell(row, ColAltitude) +
                    QStringLiteral(".  -  Neuen Bezugswert eingeben: "),
                answer, wanted))
    return Result(CalibrationOutcome::Cancelled);

  int old = 0;
  if (!ReadAltitude(table, row, old)) return StopAt(table, row, ColAltitude);
  // The whole stretch from the chosen row down moves by one offset: with 430 in the row and 450
  // entered, each number rises by 20 and the rows above stay.
  const int offset = wanted - old;
  const int last = LastRowReached(table);
  for (int r = row; r <= last; ++r) {
    const QString& text = table.Cell(r, ColAltitude);
    // An empty cell becomes 0 and does not take the offset.
    if (text.isEmpty()) {
      table.SetCell(r, ColAltitude, QStringLiteral("0"));
      continue;
    }
    int value = 0;
    if (!TryStrToInt(text, value)) return StopAt(table, r, ColAltitude);
    table.SetCell(r, ColAltitude, IntToStr(value + offset));
  }
  // Table row r holds sample r - 1, hence the start at row - 1. The loop runs after the table pass
  // is complete, so a stop at a bad cell leaves the buffer unshifted.
  if (ImportBuffer)
    for (int i = std::max(row - 1, 0); i <= LastImportSample(); ++i) ImportBuffer->Altitude[i] += offset;
  // Reached only by a complete run, so a cancelled or stopped one does not alter the next
  // suggestion.
  WriteEditorValue(kReferenceAltitudeValue, answer);
  return Result(CalibrationOutcome::Done);
}

// ---- Zero-altitude filter ------------------------------------------------------------

CalibrationResult FilterZeroAltitudes(PointEditorState& state) {
  PointTable& table = state.Table;
  state.Modified = true;
  int count = 0;
  const int last = LastRowReached(table);
  int above = 0;
  if (last >= 1 && !ReadAltitude(table, 1, above)) return StopAt(table, 1, ColAltitude);
  for (int row = 2; row <= last; ++row) {
    int altitude = 0;
    if (!ReadAltitude(table, row, altitude)) return StopAt(table, row, ColAltitude);
    // A 0 directly below an altitude above 60 m is taken as a dropout; after 60 m or less it
    // stays, as it may be a real height. The repaired value becomes the new neighbour, so a run of
    // zeros is filled in one pass: 250, 0, 0, 248 becomes 250, 250, 250, 248 with a count of 2,
    // while 45, 0 is left alone.
    if (altitude == 0 && above > 60) {
      table.SetCell(row, ColAltitude, IntToStr(above));
      altitude = above;
      ++count;
    }
    above = altitude;
  }
  // The same rule applied in place, so a filled sample serves the one after it. These samples are
  // not added to the count, which covers table rows.
  if (ImportBuffer)
    for (int i = 1; i <= LastImportSample(); ++i)
      if (ImportBuffer->Altitude[i] == 0 && ImportBuffer->Altitude[i - 1] > 60)
        ImportBuffer->Altitude[i] = ImportBuffer->Altitude[i - 1];
  Dialogs().showMessage(
      DialogKind::Information, kInformation,
      QStringLiteral("\r") + IntToStr(count) + QStringLiteral(" Nullhöhenwerte wurden neuberechnet."));
  return Result(CalibrationOutcome::Done, 0, count);
}

// ---- End-altitude adjustment ---------------------------------------------------------

int EndAltitudeSpacing(int span, int difference) {
  // Widened to 64 bits before abs(), because the smallest int has no positive counterpart, and so
  // that 16 times the span cannot overflow.
  const int64_t d = std::abs(static_cast<int64_t>(difference));
  // Also keeps the division below from dividing by zero.
  if (d == 0) return 0;
  // Finds how many rows lie between two steps of one metre. The smallest factor with a result
  // above zero wins: span 100 and difference 30 give 3 at factor 1, while difference 250 gives 0,
  // 0 and then 400 / 250 = 1 at factor 4. A larger factor means that one pass covers part of the
  // difference. Beyond 16 times the span the result is 0 and the caller refuses.
  for (const int factor : {1, 2, 4, 6, 8, 16})
    if (const int64_t spacing = int64_t(factor) * span / d; spacing != 0) return static_cast<int>(spacing);
  return 0;
}

CalibrationResult AdjustEndAltitude(PointEditorState& state, int row) {
  const PointTable& table = state.Table;
  QString answer = table.Cell(1, ColAltitude);  // a round trip ends where it starts
  int target = 0;
  if (!AskWhole(QStringLiteral("Endhöhenanpassung (") + table.Cell(row, ColAltitude) + QStringLiteral(" m)"),
                QStringLiteral("Neue Endhöhe eingeben (") + table.Cell(table.LastRow(), ColAltitude) +
                    QStringLiteral(" m): "),
                answer, target))
    return Result(CalibrationOutcome::Cancelled);
  return RampEndAltitude(state, row, target);
}

// Spreads the missing metres over the rows below the chosen one instead of shifting them all at
// once. Each pass measures the difference at the last row afresh, places steps of one metre at an
// even spacing and adds them up for each row. Integer spacing can miss the target, so passes
// repeat until the difference is 0 or kEndAltitudePasses is used up; both ends report Done with
// the number of passes made.
CalibrationResult RampEndAltitude(PointEditorState& state, int row, int target) {
  PointTable& table = state.Table;
  const int lastRow = table.LastRow();
  if (row < 1 || row > lastRow) return Result(CalibrationOutcome::Cancelled);
  int passes = 0;
  for (int depth = 0; depth < kEndAltitudePasses; ++depth) {
    // Lets the windows handle pending events between passes.
    MainWindow().ProcessEvents();
    const int span = row == 1 ? table.RowCount() - 1 : table.RowCount() - row - 1;
    int endAltitude = 0;
    if (!ReadAltitude(table, lastRow, endAltitude)) return StopAt(table, lastRow, ColAltitude);
    const int difference = target - endAltitude;
    if (difference == 0) break;
    const int spacing = EndAltitudeSpacing(span, difference);
    // Can also happen in a later pass; the earlier passes then stay in the table and their number
    // is returned with the refusal.
    if (spacing == 0) {
      Dialogs().showMessage(
          DialogKind::Information, kInformation,
          QStringLiteral("Die Differenz zwischen der neuen Zielhöhe und der aktuellen Endhöhe \r\n"
                         "ist zu groß. Eine Neuberechnung ist daher nicht möglich!\r\n\r\n"
                         "Verkleinern bzw. Vergrößern Sie ggf. die Zielhöhe und rufen diese Funktion\r\n"
                         "mehrmals hintereinander auf."));
      return Result(CalibrationOutcome::Refused, 0, passes);
    }
    // Lives for one pass, so the wait cursor is gone before the next round can show the refusal
    // message.
    BusyCursor busy;
    ++passes;
    const int direction = difference > 0 ? 1 : -1;
    // Steps lie at firstStep, firstStep + spacing, ...; each moves every
    // later row by one metre, so a row moves by the steps before it.
    const int64_t firstStep = int64_t(spacing) + (row > 1 ? row : 0);
    // Counts the steps strictly before an index. With spacing 3 and first step 3, rows 4 to 6 give
    // 1 and rows 7 to 9 give 2. The comparison is needed because integer division rounds towards
    // zero: index 3 would give -1 / 3 + 1 = 1 instead of 0.
    const auto stepsBefore = [&](int64_t index) -> int64_t {
      return index > firstStep ? (index - firstStep - 1) / spacing + 1 : 0;
    };
    // Rows up to firstStep have no step before them and are left out. With RowCount 11, last row
    // 10, chosen row 1 and a difference of 3 the spacing is 3, and row 10 gets (10 - 3 - 1) / 3 +
    // 1 = 3 metres, which meets the target in one pass.
    for (int64_t r = std::max<int64_t>(firstStep + 1, row); r <= lastRow; ++r) {
      int altitude = 0;
      if (!ReadAltitude(table, int(r), altitude)) return StopAt(table, int(r), ColAltitude);
      table.SetCell(int(r), ColAltitude, IntToStr(altitude + direction * stepsBefore(r)));
    }
    if (ImportBuffer)
      for (int64_t i = std::max<int64_t>(firstStep + 1, row); i <= LastImportSample(); ++i)
        ImportBuffer->Altitude[i] += static_cast<int32_t>(direction * stepsBefore(i));
  }
  return Result(CalibrationOutcome::Done, 0, passes);
}

// ---- km calibration --------------------------------------------------------------------

CalibrationResult CalibrateKm(PointEditorState& state, int row) {
  PointTable& table = state.Table;
  if (MainWindow().IsCommandChecked(QStringLiteral("Seziermode"))) {
    Dialogs().showMessage(DialogKind::Information, kInformation,
                          QStringLiteral("\rFunktion im Seziermodus nicht möglich!\r\r"
                                         "Bitte deaktivieren sie den Seziermodus!"));
    return Result(CalibrationOutcome::Refused);
  }
  // Happens before the value is asked for, so the page division is gone even if the user then
  // cancels.
  if (Options.PagesActive) MainWindow().RemovePageDivision();
  double old = 0;
  // If the chosen cell holds no number, the row below supplies the old value; if neither does,
  // there is nothing to measure the shift from.
  if (!TryStrToFloat(table.Cell(row, ColKm), old) && !TryStrToFloat(table.Cell(row + 1, ColKm), old))
    return Result(CalibrationOutcome::Cancelled);

  QString answer;
  if (!Dialogs().inputText(
          QStringLiteral("Kilometerwerte neukalibrieren"),
          QStringLiteral("Alter Wert: ") + table.Cell(row, ColKm) + QStringLiteral(".  -  Neuen Bezugswert eingeben: "),
          answer)) {
    state.KmCalibrated = true;
    return Result(CalibrationOutcome::Cancelled);
  }
  double wanted = 0;
  // Zero is accepted as a new reference, a negative distance is not.
  if (answer.isEmpty() || !TryStrToFloat(answer, wanted) || wanted < 0) return Result(CalibrationOutcome::Cancelled);

  state.Modified = true;
  // One shift for all rows from here down: 12.40 recalibrated to 10.00 gives -2.40, so a later
  // 12.90 becomes 10.50.
  const double delta = wanted - old;
  const int last = LastRowReached(table);
  for (int r = row; r <= last; ++r) {
    const QString& text = table.Cell(r, ColKm);
    // As with altitudes, an empty cell becomes 0 without the shift.
    if (text.isEmpty()) {
      table.SetCell(r, ColKm, QStringLiteral("0"));
      continue;
    }
    double value = 0;
    if (!TryStrToFloat(text, value)) {
      // Set on this early end too, because rows above may already carry shifted values.
      state.KmCalibrated = true;
      return StopAt(table, r, ColKm);
    }
    table.SetCell(r, ColKm, Hundredths(value + delta));
  }
  state.KmCalibrated = true;
  return Result(CalibrationOutcome::Done);
}

// ---- Speed filter ------------------------------------------------------------------------

CalibrationResult FilterSpeeds(PointEditorState& state) {
  PointTable& table = state.Table;
  THRMGenType* info = RecordingInfo;
  const double maxSpeed = info ? info->MaxSpeed : 0.0;
  QString answer;
  double threshold = 0;
  if (!AskNumber(QStringLiteral("Max-Tempo filtern (") + Hundredths(maxSpeed) + QStringLiteral(" km/h)"),
                 QStringLiteral("Filterschwellenwert eingeben: "), answer, threshold))
    return Result(CalibrationOutcome::Cancelled);

  const int last = LastRowReached(table);
  bool replaced = false;
  double above = 0;
  if (last >= 1 && !ReadSpeed(table, 1, above)) return StopAt(table, 1, ColSpeed);
  // Row 1 has no row above to copy from; it is taken as it stands and starts the search for the
  // new peak.
  double largest = std::max(above, 0.0);
  for (int row = 2; row <= last; ++row) {
    double speed = 0;
    if (!ReadSpeed(table, row, speed)) return StopAt(table, row, ColSpeed);
    // Reaching the threshold is enough to be replaced. The row above is already filtered, so
    // several spikes in a row all take the last speed before them: with threshold 60, the speeds
    // 30, 75, 80, 32 become 30, 30, 30, 32 and the new peak is 32.
    if (speed >= threshold) {
      speed = above;
      table.SetCell(row, ColSpeed, Hundredths(speed));
      replaced = true;
    }
    largest = std::max(largest, speed);
    above = speed;
  }
  if (ImportBuffer)
    for (int i = 1; i <= LastImportSample(); ++i)
      if (ImportBuffer->Speed[i] >= threshold) {
        // The sample before has already been through the filter, so a run of spikes is levelled
        // here as well.
        ImportBuffer->Speed[i] = ImportBuffer->Speed[i - 1];
        replaced = true;
      }
  // The recording's peak follows the filtered table, even if nothing was replaced. A table without
  // a speed above 0 leaves the old peak.
  if (info && largest > 0) info->MaxSpeed = largest;

  if (replaced) {
    // The figure shown is the peak after filtering, which may lie below the threshold entered.
    Dialogs().showMessage(DialogKind::Information, kInformation,
                          QStringLiteral("\rMax-Geschwindigkeit wurde an Schwellenwert (") +
                              Hundredths(info ? info->MaxSpeed : largest) + QStringLiteral(" km/h) angepaßt ."));
    MainWindow().ProcessEvents();
    Options.Modified = true;
  } else {
    Dialogs().showMessage(DialogKind::Information, kInformation,
                          QStringLiteral("\rSchwellenwert wurde nicht überschritten."));
  }
  return Result(CalibrationOutcome::Done);
}

// ---- Unit conversions ----------------------------------------------------------------------

CalibrationResult ConvertUnits(PointEditorState& state, UnitConversion conversion) {
  PointTable& table = state.Table;
  BusyCursor busy;
  state.Modified = true;
  TConvertClass convert;
  convert.Mode = 1;
  // Altitudes are read and written as whole numbers, distances as decimals with two places, hence
  // the two branches in the loop.
  const bool altitudes = conversion == UnitConversion::MetresToFeet || conversion == UnitConversion::FeetToMetres;
  const int column = altitudes ? ColAltitude : ColKm;
  const int last = LastRowReached(table);
  for (int row = 1; row <= last; ++row) {
    const QString& text = table.Cell(row, column);
    // Empty cells stay empty here, whereas the calibrations turn them into 0.
    if (text.isEmpty()) continue;
    if (altitudes) {
      int metres = 0;
      if (!TryStrToInt(text, metres)) return StopAt(table, row, column);
      table.SetCell(row, column,
                    IntToStr(conversion == UnitConversion::MetresToFeet ? convert.MetresToFeet(metres)
                                                                        : convert.FeetToMetres(metres)));
    } else {
      double km = 0;
      if (!TryStrToFloat(text, km)) return StopAt(table, row, column);
      table.SetCell(
          row, column,
          Hundredths(conversion == UnitConversion::KmToMiles ? convert.KmToMiles(km) : convert.MilesToKm(km)));
    }
  }
  return Result(CalibrationOutcome::Done);
}

// ---- Altitude jumps ------------------------------------------------------------------------

int FindAltitudeJump(const PointTable& table, int row) {
  int threshold = kDefaultAltitudeJump;
  // A stored threshold that cannot be read as a whole number is replaced by the default.
  if (!TryStrToInt(ReadEditorValue(kAltitudeJumpValue), threshold)) threshold = kDefaultAltitudeJump;
  const int last = LastRowReached(table);
  // The first pair compared is row + 2 with row + 3.
  for (int b = row + 2; b <= last; ++b) {
    int a = 0;
    if (!TryStrToInt(table.Cell(b, ColAltitude), a)) a = 0;
    int c = a;
    // A next cell without a number takes the value of a, so the difference is 0 and no jump is
    // reported there.
    if (!TryStrToInt(table.Cell(b + 1, ColAltitude), c)) c = a;
    // The difference must exceed the threshold in either direction: with a threshold of 50, 310
    // followed by 360 passes and 310 followed by 361 is a jump. The sound marks the find, and the
    // lower row of the pair is returned; -1 means that none was found.
    if (std::abs(a - c) > threshold) {
      PlayWaveResource(11);
      return b + 1;
    }
  }
  return -1;
}
