/*
 * Holds the editing rules of the point grid, separate from the widgets that show it. Rows are
 * completed, appended, inserted and deleted in the table of a PointEditorState. CompleteRow
 * remembers the last good values in that state, and AppendRow starts a new row from them.
 * Operations that change the number of rows also adjust the global LastSample and mark the state
 * as modified. The comment tools compute a new text first and then store it, while the searches
 * only read the table and return 0 when no row fits. Data rows count from 1, and row 0 is the
 * heading.
 */
#include "analysis/pointeditor/point_operations.h"

#include "analysis/pointeditor/point_editor_state.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kEditSound = 17;
const QString kTitle = QStringLiteral("Koordinateneditor");

// Empty or unreadable text counts as 0, which lets sums and maxima run over a column with gaps.
// Code that must tell a gap from a real 0 calls TryStrToFloat itself.
double NumberOrZero(const QString& text) {
  double value = 0;
  return TryStrToFloat(text, value) ? value : 0.0;
}

QString Km(double value) { return FormatFloat(QStringLiteral("0.00"), value); }

// Empty in row 1 becomes "0", empty later takes the row above's text.
QString CompletedText(const PointTable& table, int row, int column) {
  const QString& text = table.Cell(row, column);
  if (!text.isEmpty()) return text;
  return row == 1 ? QStringLiteral("0") : table.Cell(row - 1, column);
}

// Keeps the distance from running backwards and stores it in LastKm for the next appended row. Row
// 1 also restarts the remembered speed and heart rate, so nothing carries over from an earlier
// pass.
void CompleteKm(PointEditorState& state, int row) {
  PointTable& table = state.Table;
  const QString& own = table.Cell(row, ColKm);
  if (row == 1) {
    state.LastSpeed = 0;
    state.LastHeartRate = 0;
    double km = 0;
    // Only a missing start becomes 0: a recording may begin beyond 0 km.
    if (TryStrToFloat(own, km)) {
      state.LastKm = km;
    } else {
      state.LastKm = 0;
      table.SetCell(row, ColKm, QStringLiteral("0"));
    }
    return;
  }
  const double current = NumberOrZero(own);
  double previous = 0;
  // Without a readable distance above there is nothing to compare with, so both the cell and
  // LastKm stay as they are.
  if (!TryStrToFloat(table.Cell(row - 1, ColKm), previous)) return;
  const QString nextText = table.Cell(row + 1, ColKm);
  double next = 0;
  const bool nextReads = !nextText.isEmpty() && TryStrToFloat(nextText, next);
  // An empty cell counts as 0 and so usually lands here too. With 5.00 above, 3.00 here and 8.00
  // below, the cell becomes 6.00, one more than the row above.
  if (previous > current) {
    state.LastKm = previous + 1;
    table.SetCell(row, ColKm, Km(state.LastKm));
    if (nextReads && state.LastKm > next) table.SetCell(row, ColKm, nextText);
  } else {
    state.LastKm = current;
    // A distance beyond the next row's takes over the next row's text: with 2 above, 9 here and 3
    // below, the cell becomes 3.
    if (nextReads && next < state.LastKm) table.SetCell(row, ColKm, nextText);
  }
}

// Callers ask this before changing anything, so a refused row leaves the table, LastSample and the
// modified mark alone. It tells the user itself.
bool TableFull(const PointTable& table) {
  if (table.LastRow() < MaxSamples) return false;
  PlayWarningSound();
  Dialogs().showMessage(DialogKind::Warning, kTitle, RowLimitMessage());
  return true;
}

// Rows count from 1 and samples from 0, so row 1 is sample 0. The clamp keeps the index within 0
// to MaxSamples.
int SampleOfRow(int row) { return std::clamp(row - 1, 0, MaxSamples); }

}  // namespace

void CompleteRow(PointEditorState& state, int row) {
  PointTable& table = state.Table;
  // The heading row and everything from kLastCompletedRow on are left untouched.
  if (row < 1 || row >= kLastCompletedRow || row > table.LastRow()) return;
  CompleteKm(state, row);

  // Gaps are filled from the row above, so completing rows from top to bottom carries a value down
  // through several empty cells. Text that is no whole number stays in the cell but does not
  // replace LastAltitude.
  table.SetCell(row, ColAltitude, CompletedText(table, row, ColAltitude));
  int altitude = 0;
  if (TryStrToInt(table.Cell(row, ColAltitude), altitude)) state.LastAltitude = altitude;

  table.SetCell(row, ColHeartRate, CompletedText(table, row, ColHeartRate));
  int heartRate = 0;
  if (TryStrToInt(table.Cell(row, ColHeartRate), heartRate)) state.LastHeartRate = heartRate;

  table.SetCell(row, ColSpeed, CompletedText(table, row, ColSpeed));
  double speed = 0;
  if (TryStrToFloat(table.Cell(row, ColSpeed), speed)) state.LastSpeed = speed;
}

QString RowLimitMessage() {
  return QStringLiteral(
             "Das Limit von %1 Datenpunkten ist erreicht.\r\r"
             "Es kann keine weitere Zeile angelegt werden.")
      .arg(MaxSamples);
}

bool AppendRow(PointEditorState& state) {
  PointTable& table = state.Table;
  if (TableFull(table)) return false;
  // With the heading as row 0, the row count before the growth is the index of the new row, and it
  // is also the number shown in it.
  const int row = table.RowCount();
  table.SetRowCount(row + 1);
  // The new row carries a copy of the unshown series of the row above.
  table.SetOrigin(row, table.Origin(row - 1), false);
  ++LastSample;
  state.Modified = true;
  table.SetCell(row, ColNumber, IntToStr(row));
  table.SetCell(row, ColHeartRate, IntToStr(state.LastHeartRate));
  table.SetCell(row, ColSpeed, Km(state.LastSpeed));
  // Proposes one kilometre more than the remembered distance. LastKm itself does not move here;
  // that happens when the row is completed.
  table.SetCell(row, ColKm, Km(state.LastKm + 1));
  table.SetCell(row, ColAltitude, IntToStr(state.LastAltitude));
  table.SetCell(row, ColSurface, QStringLiteral("-"));
  table.SetCell(row, ColSymbol, QStringLiteral("-"));
  // A single blank is shorter than the two characters RowIs asks for, so a search for comments
  // passes over new rows.
  table.SetCell(row, ColComment, QStringLiteral(" "));
  return true;
}

bool InsertRowAt(PointEditorState& state, int row) {
  PointTable& table = state.Table;
  if (row < 1 || row > table.LastRow()) return false;
  if (TableFull(table)) return false;
  PlayWaveResource(kEditSound);
  state.Modified = true;
  // The new row takes its position and origin from the row above. Row 1 has only the heading above
  // it and takes them from the row it pushes down.
  const int source = row > 1 ? row - 1 : row;
  const bool hasLine = table.HasTrackLine(source);
  // Read before the insertion, because afterwards the rows from this place on have moved and the
  // source index could name another row.
  const QString line = table.TrackLine(source);
  const int origin = table.Origin(source);
  table.InsertRow(row);
  if (hasLine) table.SetTrackLine(row, line);
  table.SetOrigin(row, origin, false);
  table.SetInserted(row, true);
  ++LastSample;
  return true;
}

QString LastRowsMessage() {
  return QStringLiteral(
      "Es muss mindestens eine Zeile erhalten bleiben.\r\r"
      "Bitte markieren Sie weniger Zeilen zum Löschen.");
}

bool DeleteRows(PointEditorState& state, int top, int bottom) {
  PointTable& table = state.Table;
  // The range is clipped to the data rows, so a selection that includes the heading deletes from
  // row 1 on. A range entirely outside the data ends with false.
  top = std::max(top, 1);
  bottom = std::min(bottom, table.LastRow());
  if (top > bottom) return false;
  const int count = bottom - top + 1;
  if (count >= table.LastRow()) {
    PlayWarningSound();
    Dialogs().showMessage(DialogKind::Warning, kTitle, LastRowsMessage());
    return false;
  }
  PlayWaveResource(kEditSound);
  state.Modified = true;

  const auto km = [&table](int row) { return NumberOrZero(table.Cell(row, ColKm)); };
  // The distance the rows after the deleted ones move back by.
  double shift = 0;
  if (count == 1) {
    // A single deleted row takes its own stretch with it: with 0, 1, 2, 3 km, deleting row 2 gives
    // a shift of 1 and leaves 0, 1, 2. For row 1 the stretch to row 2 counts, so the new first row
    // takes over the old start.
    shift = top == 1 ? km(2) - km(1) : km(top) - km(top - 1);
  } else {
    const double base = top == 1 ? km(1) : km(top - 1);
    if (base == 0)
      shift = bottom < table.LastRow() ? km(bottom + 1) : 0.0;  // the next row becomes 0 km
    else
      shift = km(bottom) - base;
  }
  // Runs before the rows are removed, while top and bottom still fit the indices. Unreadable
  // distances are left alone; readable ones are rewritten with two decimals, also above the gap.
  for (int row = 1; row <= table.LastRow(); ++row) {
    if (row >= top && row <= bottom) continue;
    double value = 0;
    if (!TryStrToFloat(table.Cell(row, ColKm), value)) continue;
    table.SetCell(row, ColKm, Km(row > bottom ? value - shift : value));
  }
  table.RemoveRows(top, count);
  if (top == 1) state.FirstRowDeleted = true;
  // The number cells hold text, so they have to be written anew to run without a gap.
  for (int row = 1; row <= table.LastRow(); ++row) table.SetCell(row, ColNumber, IntToStr(row));
  LastSample -= count;

  // Asked after the removal, so that the maximum covers just the rows that remain. On "No" the
  // stored maximum speed stays as it was.
  if (Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"),
                    QStringLiteral("Soll VMax neu berechnet werden?"), DialogButtons::YesNo) == DialogAnswer::Yes &&
      RecordingInfo) {
    // LastSample counts from 0 and rows from 1, hence the + 1; the second bound keeps the loop
    // inside the table.
    const int last = std::min(LastSample + 1, table.LastRow());
    double largest = 0;
    for (int row = 1; row <= last; ++row) largest = std::max(largest, NumberOrZero(table.Cell(row, ColSpeed)));
    RecordingInfo->MaxSpeed = largest;
  }
  return true;
}

// ---- Comments ----------------------------------------------------------------------

QString CommentToolText(CommentTool tool, const QString& comment, bool shift, const QString& timeOfDay,
                        int elapsedSeconds, const QString& altitude) {
  // The Shift key picks between the two prefixes, and only the three hint tools use it. Those
  // replace the old comment instead of adding to it.
  const QString side = shift ? QStringLiteral("$H") : QStringLiteral("$V");
  switch (tool) {
    case CommentTool::AppendTimeOfDay:
      return comment + QLatin1Char('(') + timeOfDay + QLatin1Char(')');
    case CommentTool::AppendElapsedTime: {
      int hours = 0, minutes = 0, seconds = 0;
      // The time is padded to two digits per part: 3725 seconds append "(01:02:05)".
      SecondsToHms(elapsedSeconds, hours, minutes, seconds);
      const auto two = [](int value) { return FormatFloat(QStringLiteral("00"), value); };
      return comment + QLatin1Char('(') + two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') +
             two(seconds) + QLatin1Char(')');
    }
    case CommentTool::PrependAltitude:
      return altitude + QStringLiteral("  ") + comment;
    case CommentTool::AltitudeWithoutTime: {
      // Cuts at the first bracket, where the time tools put theirs: altitude 840 and "Hut(12:30)"
      // give "840  Hut". Other text from a bracket on goes as well.
      const int bracket = comment.indexOf(QLatin1Char('('));
      return altitude + QStringLiteral("  ") + (bracket < 0 ? comment : comment.left(bracket));
    }
    case CommentTool::ToggleHidden:
      // An empty comment stays empty, since a lone ";" would hide nothing. Otherwise the mark is
      // added or removed, so using the tool twice restores the text.
      if (comment.isEmpty()) return comment;
      return comment.startsWith(QLatin1Char(';')) ? comment.mid(1) : QLatin1Char(';') + comment;
    case CommentTool::KilometreHint:
      return side + QStringLiteral("$W");
    case CommentTool::KilometreAltitudeHint:
      return side + QStringLiteral("$W$A");
    case CommentTool::ShortHintPrefix:
      return side;
  }
  return comment;
}

bool ApplyCommentTool(PointEditorState& state, int row, int column, CommentTool tool, bool shift) {
  PointTable& table = state.Table;
  if (column != ColComment || row < 1 || row > table.LastRow()) return false;
  // The sample whose times the row carries, also after rows were inserted
  // or deleted above it.
  const int sample = table.Origin(row) >= 0 ? table.Origin(row) : SampleOfRow(row);
  const QString timeOfDay = Recording ? Recording->TimeText[sample] : QString();
  const int seconds = Recording ? Recording->Seconds[sample] : 0;
  const QString before = table.Cell(row, ColComment);
  const QString after = CommentToolText(tool, before, shift, timeOfDay, seconds, table.Cell(row, ColAltitude));
  // False also means that the tool changed nothing, as when hiding an empty comment, and the cell
  // is then not written.
  if (after == before) return false;
  table.SetCell(row, ColComment, after);
  return true;
}

// Leaves rows with an empty comment out, because the tool would otherwise fill them with the bare
// altitude.
void ConvertAllComments(PointEditorState& state) {
  PlayWaveResource(8);
  for (int row = 1; row <= state.Table.LastRow(); ++row)
    if (!state.Table.Cell(row, ColComment).isEmpty())
      ApplyCommentTool(state, row, ColComment, CommentTool::AltitudeWithoutTime, false);
}

// ---- Searches and jumps -----------------------------------------------------------

bool RowIs(const PointTable& table, int row, RowKind kind) {
  switch (kind) {
    case RowKind::Comment:
      return table.Cell(row, ColComment).size() >= 2;
    case RowKind::HiddenComment: {
      const QString& text = table.Cell(row, ColComment);
      // A hidden comment needs at least two characters after its ";". Such a row also counts as
      // RowKind::Comment, which does not look at the mark.
      return text.size() > 2 && text.startsWith(QLatin1Char(';'));
    }
    case RowKind::Surface: {
      const QString& text = table.Cell(row, ColSurface);
      // Only the first character decides. The "-" of an appended row lies outside 1 to 4 and means
      // no surface.
      return !text.isEmpty() && text[0] >= QLatin1Char('1') && text[0] <= QLatin1Char('4');
    }
    case RowKind::Symbol: {
      const QString& text = table.Cell(row, ColSymbol);
      return !text.isEmpty() && text[0].isDigit();
    }
    case RowKind::Snapshot:
      return table.Cell(row, ColSnapshot).size() >= 2;
  }
  return false;
}

int FindRow(const PointTable& table, int fromRow, int direction, RowKind kind) {
  // A direction of 0 searches forwards. The search begins beside fromRow, so repeating it from the
  // last hit moves on, and it stops at the end of the table without wrapping round.
  const int step = direction < 0 ? -1 : 1;
  for (int row = fromRow + step; row >= 1 && row <= table.LastRow(); row += step)
    if (RowIs(table, row, kind)) return row;
  return 0;
}

int FindAtLeast(const PointTable& table, int fromRow, int column, double target) {
  // Looks below fromRow first and then once more from row 1, so a target that lies further up is
  // still found. Unreadable cells count as 0.
  for (int row = std::max(fromRow + 1, 1); row <= table.LastRow(); ++row)
    if (NumberOrZero(table.Cell(row, column)) >= target) return row;
  for (int row = 1; row <= table.LastRow(); ++row)
    if (NumberOrZero(table.Cell(row, column)) >= target) return row;
  return 0;
}

double LargestValue(const PointTable& table, int column) {
  // Starting at 0 means that an empty table or a column of negative values gives 0.
  double largest = 0;
  for (int row = 1; row <= table.LastRow(); ++row) largest = std::max(largest, NumberOrZero(table.Cell(row, column)));
  return largest;
}

// Uses the cell texts as they stand, for example "1.50 km / 320 m -> 2.75 km / 410 m".
QString RangeLabelText(const PointTable& table, int top, int bottom) {
  return QStringLiteral("%1 km / %2 m -> %3 km / %4 m")
      .arg(table.Cell(top, ColKm), table.Cell(top, ColAltitude), table.Cell(bottom, ColKm),
           table.Cell(bottom, ColAltitude));
}
