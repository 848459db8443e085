/*
 * Walks a tour's samples once and turns each one after the first that has a comment of two or more
 * characters into a row of finished cell texts. BuildSplitTable carries the last split's distance,
 * altitude and time from row to row, so lengths, speeds and slopes are differences against the row
 * before. The sort order and the cross-hair position are later worked out by reading those cells
 * back as text, by column number, so a cell's place and format matter beyond display. The comment
 * boxes use the separate list of kept comments.
 */
#include "analysis/zones/split_table.h"

#include "analysis/zones/zone_sheet.h"
#include "model/number_utils.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "tourdb/browser/log_sort.h"

namespace {

QString JoinHms(int h, int m, int s) {
  return TwoDigits(h) + QLatin1Char(':') + TwoDigits(m) + QLatin1Char(':') + TwoDigits(s);
}

const QString kNoValue = QStringLiteral("nv");
const QString kWaiting = QStringLiteral("+-");

}  // namespace

const QStringList& SplitTableHeader() {
  // The leading blanks leave room for the pictures that SplitHeaderView draws. The order here is
  // the cell numbering that BuildSplitTable, the sort and the cross-hair use.
  static const QStringList header = {
      QStringLiteral("Nr."),         QStringLiteral("       Zeit"), QStringLiteral("Rundenzeit"),
      QStringLiteral("      HF"),    QStringLiteral("EHP"),         QStringLiteral("km/h"),
      QStringLiteral("       km/h"), QStringLiteral("km"),          QStringLiteral("       km"),
      QString::fromUtf8("Höhe"),     QStringLiteral("m/h"),         QStringLiteral("      %"),
      QString::fromUtf8("°C")};
  return header;
}

const std::array<int, kSplitColumns>& SplitColumnWidths() {
  static const std::array<int, kSplitColumns> widths = {25, 70, 80, 45, 45, 50, 75, 45, 65, 55, 55, 35, 30};
  return widths;
}

SplitTable BuildSplitTable(const SplitTableInput& input) {
  SplitTable table;
  table.StartTimeText = PaddedDurationText(input.StartTime);
  table.DurationText = PaddedDurationText(input.Duration);
  {
    int h = 0, m = 0, s = 0;
    HmsDifference(input.StartTime, input.Duration, true, h, m, s);
    // Takes off whole days, at most 51 of them: an hour of 25 becomes 1.
    for (int i = 0; i < 51 && h > 23; ++i) h -= 24;
    table.EndTimeText = JoinHms(h, m, s);
  }
  // Without samples the three time texts are still returned, with no rows, an empty start altitude
  // and NoTime false.
  if (!input.Samples || input.LastSample < 0) return table;
  const TKVQType& r = *input.Samples;
  const int last = qMin(input.LastSample, MaxSamples);
  table.StartAltitudeText = QString::number(r.Altitude[0]);
  table.NoTime = r.TimeText[0].isEmpty() && r.TimeText[1].isEmpty();

  double d0 = 0.0;
  int a0 = r.Altitude[0];
  QString t0 = QStringLiteral("00:00:00");
  int s0 = 0;
  bool waiting = false;
  const int recovery = input.RecoverySeconds;

  for (int j = 1; j <= last; ++j) {
    // Runs before the comment test, so a sample that opens a new split can still complete the row
    // before it. Waiting is set only where a row is added, so Rows.last() has a row to fill. With
    // a split at 600 s and 120 s of recovery, the first sample at 720 s or later gives the heart
    // rate.
    if (waiting && r.Seconds[j] - s0 >= recovery) {
      table.Rows.last()[4] = QString::number(r.HeartRate[j]);
      waiting = false;
    }
    if (r.Comment[j].size() <= 1) continue;

    QStringList cells(kSplitColumns);
    const int n = int(table.Rows.size()) + 1;
    waiting = true;
    {
      int h = 0, m = 0, s = 0;
      SecondsToHms(r.Seconds[j], h, m, s);
      cells[1] = JoinHms(h, m, s);
    }
    // Rows beyond the limit still appear in the table; only their comments are not kept.
    if (n <= kKeptSplitComments) table.Comments << r.Comment[j];
    cells[0] = QString::number(n);

    int h = 0, m = 0, s = 0;
    HmsDifference(t0, cells[1], false, h, m, s);
    cells[2] = table.NoTime ? QStringLiteral("00:00:00") : JoinHms(h, m, s);
    // Zero seconds leave the split speed and the climb rate empty instead of dividing by zero.
    const int64_t splitSeconds = int64_t(h) * 3600 + m * 60 + s;

    const double distance = r.Distance[j];
    const double length = distance - d0;
    const int altitude = r.Altitude[j];
    cells[3] = QString::number(r.HeartRate[j]);
    cells[7] = FormatFloat(QStringLiteral("0.00"), length);
    cells[8] = FormatFloat(QStringLiteral("0.00"), distance);
    cells[9] = QString::number(altitude);

    // A split of 5 km in 600 s gives 5 × 3600 / 600 = 30.00.
    if (table.NoTime)
      cells[5] = kNoValue;
    else if (splitSeconds != 0)
      cells[5] = FormatFloat(QStringLiteral("0.00"), length * 3600.0 / double(splitSeconds));

    const int t = r.Seconds[j];
    if (table.NoTime) {
      cells[6] = kNoValue;
    } else {
      if (t != 0) cells[6] = FormatFloat(QStringLiteral("0.00"), distance * 3600.0 / t);
      if (splitSeconds != 0)
        cells[10] = FormatFloat(QStringLiteral("0.0"), double(altitude - a0) * 3600.0 / double(splitSeconds));
    }
    // Needs no times, so the slope is filled in the no-time case too. A climb of 50 m over 1 km
    // gives 50 × 100 / 1000 = 5.0.
    if (distance > 0.1 && length * 1000.0 != 0)
      cells[11] = FormatFloat(QStringLiteral("0.0"), double(altitude - a0) * 100.0 / (length * 1000.0));

    if (table.NoTime || r.Temperature[j] == NoTemperature)
      cells[12] = kNoValue;
    else
      cells[12] = FormatFloat(QStringLiteral("0.0"), r.Temperature[j]);

    // The next split is measured from this point. Moving s0 also restarts the recovery wait for
    // the new row.
    d0 = distance;
    a0 = altitude;
    t0 = cells[1];
    s0 = t;
    cells[4] = kWaiting;
    table.Rows << cells;
  }
  return table;
}

int RecoveryTime::TotalSeconds() const { return Minutes.toInt() * 60 + Seconds.toInt(); }

RecoveryTime WrapRecoverySeconds(const QString& minutesText, const QString& secondsText) {
  int minutes = minutesText.trimmed().toInt();
  QString seconds = secondsText.trimmed();
  if (seconds.isEmpty()) seconds = QStringLiteral("00");
  // Only the exact texts "-1" and "60" wrap: 2 and "60" give 03 and 00, 5 and "60" give 05 and 00.
  if (seconds == QLatin1String("-1")) {
    seconds = QStringLiteral("59");
    minutes = minutes <= 0 ? 5 : minutes - 1;
  } else if (seconds == QLatin1String("60")) {
    seconds = QStringLiteral("00");
    if (minutes < 5) ++minutes;
  }
  return {TwoDigits(minutes), TwoDigits(seconds.toInt())};
}

QList<int> SplitSortOrder(const QList<QStringList>& rows, int column, bool ascending) {
  QStringList cells;
  cells.reserve(rows.size());
  // A row without this column adds an empty text, so positions in cells still match those in rows.
  for (const QStringList& row : rows) cells << row.value(column);
  const LogSortStyle style = column == 1 || column == 2 ? LogSortStyle::Duration : LogSortStyle::Numeric;
  return LogSortOrder(cells, style, ascending);
}

namespace {

SplitCommentBox CommentBox(const QString& comment) {
  SplitCommentBox box;
  // Also catches a row number past the end of the list, for which value() returns an empty text:
  // the box then stays unchanged.
  if (comment.size() <= 1) return box;
  box.Changed = true;
  box.Bold = true;
  if (comment.startsWith(QLatin1Char(';'))) {
    box.Text = comment.mid(1);
    box.Italic = true;
  } else {
    box.Text = comment;
  }
  return box;
}

}  // namespace

SplitCommentSelection SelectSplitComments(const QStringList& comments, int row, const QString& startTime) {
  SplitCommentSelection selection;
  if (row < 1 || row > kKeptSplitComments) return selection;
  selection.Closing = CommentBox(comments.value(row - 1));
  selection.ClosingNumber = QString::number(row);
  selection.OpeningNumber = QString::number(row - 1);
  if (row < 2) {
    selection.Opening.Text = QStringLiteral("Startort: (") + startTime + QLatin1Char(')');
    selection.Opening.Bold = true;
    selection.Opening.Changed = true;
  } else {
    // Row 3 closes with the comment at index 2 and opens with the one at index 1, the end of the
    // split before.
    selection.Opening = CommentBox(comments.value(row - 2));
  }
  return selection;
}

bool SplitCrosshairX(const QStringList& row, const CrosshairView& view, int& x) {
  double position = 0;
  if (view.TimeAxis) {
    const QString text = row.value(1);
    if (text.isEmpty()) return false;
    quint16 h = 0, m = 0, s = 0;
    ParseHms(text, h, m, s);
    position = (double(h) * 3600 + m * 60 + s - view.ViewStartSeconds) * view.PixelsPerUnit + 50;
  } else {
    double km = 0;
    // Reads the cell as formatted, so the position is exact to 0.01 km. Km 12 in a view from km 10
    // at 20 pixels per km gives 2 × 20 + 50 = 90.
    if (!TryStrToFloat(row.value(8), km)) return false;
    position = (km - view.ViewStartKm) * view.PixelsPerUnit + 50;
  }
  x = int(Round(position));
  // The lower limit is applied last, so a chart narrower than 100 pixels gives 50.
  x = qMax(50, qMin(x, view.ChartWidth - 50));
  return true;
}
