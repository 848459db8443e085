/*
 * Keeps the sample data that has no column in step with the table's rows, and fills the empty
 * numbers of inserted rows. It works directly on the shared Recording, ImportBuffer and
 * RecordingInfo, and skips whichever of them is null. MoveUnshownSeries relies on the origins and
 * time ownership noted in the rows, FillInsertedRows on their inserted marks. MarkRowsTakenOver
 * overwrites all of these, so it has to run after both.
 */
#include "analysis/pointeditor/row_series.h"

#include "analysis/pointeditor/point_table.h"
#include "model/number_utils.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// MaxSamples itself is a valid index, so table rows go up to MaxSamples + 1.
bool InRange(int sample) { return sample >= 0 && sample <= MaxSamples; }

// A time of day moved on by delta seconds, within one day; empty stays
// empty, and so does a text that is no time.
QString ShiftedTimeOfDay(const QString& text, int delta) {
  int seconds = 0;
  if (text.isEmpty() || !HmsToSeconds(text, seconds)) return {};
  // C++ % keeps the sign, hence the second step: 10 s after midnight moved by -30 gives -20, then
  // 86380, which is 23:59:40.
  seconds = ((seconds + delta) % SecondsPerDay + SecondsPerDay) % SecondsPerDay;
  return FormatHms(seconds);
}

// The nearest row from `from` in steps of `step` (within 1..lastRow) for
// which `has` holds; 0 when there is none.
template <typename Has>
int NearestRow(int from, int step, int lastRow, Has has) {
  // A start at 0 or lastRow + 1 ends the loop at once, so callers can pass row - 1 or row + 1 at
  // the table's edges. Row 0 is the header, which leaves 0 free to mean none.
  for (int row = from; row >= 1 && row <= lastRow; row += step)
    if (has(row)) return row;
  return 0;
}

std::optional<double> CellNumber(const PointTable& table, int row, int column) {
  const QString text = table.Cell(row, column).trimmed();
  double value = 0;
  // An empty or unreadable cell must not pass for 0, or it would pull interpolated values down;
  // infinity and NaN are refused too.
  if (text.isEmpty() || !TryStrToFloat(text, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

UnshownSample ReadUnshownSample(int sample) {
  UnshownSample values;
  // Out of range, or with a buffer missing, the fields keep their defaults: zeros and empty texts.
  if (!InRange(sample)) return values;
  if (Recording) {
    values.TimeText = Recording->TimeText[sample];
    values.Seconds = Recording->Seconds[sample];
    values.Temperature = Recording->Temperature[sample];
    values.Cadence = Recording->Cadence[sample];
    values.Power = Recording->Power[sample];
  }
  if (ImportBuffer) {
    values.BufferTimeText = ImportBuffer->TimeText[sample];
    values.BufferTemperature = ImportBuffer->Temperature[sample];
    values.BufferCadence = ImportBuffer->Cadence[sample];
    values.BufferPower = ImportBuffer->Power[sample];
  }
  return values;
}

void WriteUnshownSample(int sample, const UnshownSample& values) {
  if (!InRange(sample)) return;
  if (Recording) {
    Recording->TimeText[sample] = values.TimeText;
    Recording->Seconds[sample] = values.Seconds;
    Recording->Temperature[sample] = values.Temperature;
    Recording->Cadence[sample] = values.Cadence;
    Recording->Power[sample] = values.Power;
  }
  if (ImportBuffer) {
    ImportBuffer->TimeText[sample] = values.BufferTimeText;
    ImportBuffer->Temperature[sample] = values.BufferTemperature;
    ImportBuffer->Cadence[sample] = values.BufferCadence;
    ImportBuffer->Power[sample] = values.BufferPower;
  }
}

std::vector<UnshownSample> ReadUnshownSeries(int lastSample) {
  std::vector<UnshownSample> series;
  const int last = std::min(lastSample, MaxSamples);
  // reserve takes an unsigned size, so a negative count would become huge; lastSample -1 gives an
  // empty series.
  series.reserve(std::max(last + 1, 0));
  for (int i = 0; i <= last; ++i) series.push_back(ReadUnshownSample(i));
  return series;
}

void WriteUnshownSeries(const std::vector<UnshownSample>& series) {
  for (int i = 0; i < static_cast<int>(series.size()); ++i) WriteUnshownSample(i, series[i]);
}

void MoveUnshownSeries(const PointTable& table, int lastRow) {
  lastRow = std::min({lastRow, table.LastRow(), MaxSamples + 1});
  // Read every origin before writing: the rows' samples overlap theirs.
  std::vector<UnshownSample> moved(std::max(lastRow, 0));
  std::vector<bool> known(moved.size(), false);
  for (int row = 1; row <= lastRow; ++row) {
    const int origin = table.Origin(row);
    // Rows without a usable origin are noted here and left out of the final write, so their sample
    // keeps its contents.
    known[row - 1] = InRange(origin);
    moved[row - 1] = ReadUnshownSample(known[row - 1] ? origin : row - 1);
  }
  const auto owns = [&table](int row) { return table.OwnsTime(row); };
  for (int row = 1; row <= lastRow; ++row) {
    if (!known[row - 1] || table.OwnsTime(row)) continue;
    const int above = NearestRow(row - 1, -1, lastRow, owns);
    const int below = NearestRow(row + 1, 1, lastRow, owns);
    const int reference = above > 0 ? above : below;
    // When no row owns its time there is nothing to measure from, and the row keeps the time
    // copied from its origin.
    if (reference == 0) continue;
    const UnshownSample& from = moved[reference - 1];
    // With an owner on one side only, the row takes that owner's seconds unchanged, and its time
    // of day is shifted by 0.
    int32_t seconds = from.Seconds;
    if (above > 0 && below > 0) {
      // If rows 4 and 7 own 100 s and 130 s, the step is 10, so row 5 gets 110 s and row 6 gets
      // 120 s. Rows that own their time are not altered in this loop, so results do not depend on
      // rows handled earlier.
      const double step = double(moved[below - 1].Seconds - moved[above - 1].Seconds) / (below - above);
      seconds = static_cast<int32_t>(Round(moved[above - 1].Seconds + step * (row - above)));
    }
    UnshownSample& values = moved[row - 1];
    values.Seconds = seconds;
    // The time of day starts from the same reference row as the seconds: 10:00:00 at 100 s becomes
    // 10:00:10 at 110 s.
    values.TimeText = ShiftedTimeOfDay(from.TimeText, seconds - from.Seconds);
    values.BufferTimeText = ShiftedTimeOfDay(from.BufferTimeText, seconds - from.Seconds);
  }
  for (int row = 1; row <= lastRow; ++row)
    if (known[row - 1]) WriteUnshownSample(row - 1, moved[row - 1]);
}

void StartElapsedSecondsAtZero(int lastSample) {
  if (!Recording) return;
  const int last = std::min(lastSample, MaxSamples);
  // Taken before the loop, whose first pass sets Seconds[0] to 0 and would otherwise leave the
  // later samples unreduced.
  const int32_t start = Recording->Seconds[0];
  if (start == 0) return;
  for (int i = 0; i <= last; ++i) Recording->Seconds[i] -= start;
  // The clock labels count from the start time: it moves with the samples,
  // so that the axis keeps their time of day.
  if (RecordingInfo) {
    const QString moved = ShiftedTimeOfDay(RecordingInfo->StartTime, start);
    // An empty or unreadable start time yields an empty text and is then left as it was.
    if (!moved.isEmpty()) RecordingInfo->StartTime = moved;
    // The duration is the span of the samples left: it loses what the start
    // moved on, and the riding time cannot be longer.
    int duration = 0;
    if (HmsToSeconds(RecordingInfo->Duration, duration)) {
      // With start 600, a duration of 3600 s becomes 3000 s, and a riding time of 3200 s is then
      // cut to 3000 s.
      duration = std::max(0, duration - start);
      RecordingInfo->Duration = FormatHms(duration);
      int moving = 0;
      if (HmsToSeconds(RecordingInfo->MovingTime, moving) && moving > duration)
        RecordingInfo->MovingTime = RecordingInfo->Duration;
    }
  }
}

void FillInsertedRows(PointTable& table, int lastRow) {
  lastRow = std::min(lastRow, table.LastRow());
  // Altitude and heart rate are written as whole numbers, km and speed with two decimals.
  const struct {
    int column;
    bool whole;
  } columns[] = {{ColKm, false}, {ColSpeed, false}, {ColAltitude, true}, {ColHeartRate, true}};
  for (int row = 1; row <= lastRow; ++row) {
    if (!table.Inserted(row)) continue;
    for (const auto& c : columns) {
      if (!table.Cell(row, c.column).trimmed().isEmpty()) continue;
      const auto reads = [&](int r) { return CellNumber(table, r, c.column).has_value(); };
      // The row above may be an inserted one filled earlier in this pass. With km 10 in row 4 and
      // 13 in row 7, row 5 becomes 10 + 3 * 1 / 3 = 11; row 6 then lies between 11 and 13 and
      // becomes 12.
      const int above = NearestRow(row - 1, -1, lastRow, reads);
      const int below = NearestRow(row + 1, 1, lastRow, reads);
      // A column without a number in any row up to lastRow stays empty.
      if (above == 0 && below == 0) continue;
      double value = 0;
      if (above > 0 && below > 0) {
        const double from = *CellNumber(table, above, c.column);
        const double to = *CellNumber(table, below, c.column);
        value = from + (to - from) * (row - above) / (below - above);
      } else {
        value = *CellNumber(table, above > 0 ? above : below, c.column);
      }
      table.SetCell(row, c.column,
                    c.whole ? IntToStr(static_cast<int>(Round(value))) : FormatFloat(QStringLiteral("0.00"), value));
    }
  }
}

void MarkRowsTakenOver(PointTable& table, int lastRow) {
  lastRow = std::min(lastRow, table.LastRow());
  for (int row = 1; row <= lastRow; ++row) {
    // From here on each row counts as owning its time, so rows inserted later can take theirs from
    // it.
    table.SetOrigin(row, row - 1, true);
    table.SetInserted(row, false);
  }
}
