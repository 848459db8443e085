/*
 * Collects the samples of text imports in ImportBuffer and their totals in RecordingInfo, then has
 * the recording built from both. A reader calls Begin first, because it clears the running sums,
 * then stores samples and adds moving time row by row. FinishTimedSamples closes the run: it hides
 * the progress bar, writes the time and heart-rate totals and calls Build, which works on what the
 * earlier steps left in those globals. The functions at the end adapt the readers to the
 * dispatcher's result type.
 */
#include "model/column_text_readers.h"

#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <limits>

namespace {
// Temperatures at or below this mean "no value" (the files write -40).
constexpr double NoTemperatureLimit = -39.0;
}  // namespace

QString TextImportHms(int64_t Seconds) {
  if (Seconds < 0) Seconds = 0;
  // The format pads to two digits but cuts nothing: 3725 gives 01:02:05 and 360000 gives
  // 100:00:00.
  return QString::asprintf("%.2lld:%.2lld:%.2lld", static_cast<long long>(Seconds / 3600),
                           static_cast<long long>(Seconds / 60 % 60), static_cast<long long>(Seconds % 60));
}

bool TextImportWaypointLabel(int Number, const QString& Time, QString& Label) {
  QString shown = Time;
  if (Options.SplitTimesAsRidingTime) {
    int h = 0, m = 0, s = 0;
    // On failure Label keeps what the caller had in it.
    if (!HmsDifference(RecordingInfo->StartTime, Time, false, h, m, s)) return false;
    shown = QString::asprintf("%.2d:%.2d:%.2d", h, m, s);
  }
  Label = QStringLiteral("WP") + IntToStr(Number) + QStringLiteral(" (") + shown + QLatin1Char(')');
  return true;
}

bool TextImportFrame::Begin(const ImportLines& Lines, bool CheckLimit) {
  THRMGenType& info = *RecordingInfo;
  lineCount_ = static_cast<int>(Lines.size());
  info.InputLineCount = lineCount_;
  // A refusal leaves before the presets, so the sums and extremes keep their former values and no
  // progress bar appears.
  if (CheckLimit && !CheckSampleLimit()) return false;

  // The extremes start crossed over, so a first reading of 18 becomes both minimum and maximum.
  // Without a usable reading they stay at 90 and -40.
  info.MinTemperature = 90.0f;
  info.MaxTemperature = -40.0f;
  info.PeakHeartRate = 0;
  info.AvgHeartRate = 0;
  info.MaxSpeed = 0;
  info.AvgSpeed = 0;
  info.AvgMovingSpeed = 0;
  // A file that names no interval must not inherit the previous recording's.
  info.Interval = 0;
  HeartRateCount = 0;
  HeartRateSum = 0;
  MovingSeconds = 0;
  MainWindow().SetProgress(0, lineCount_);
  return true;
}

void TextImportFrame::Progress(int LineIndex) { MainWindow().SetProgress(LineIndex, lineCount_); }

void TextImportFrame::End() { MainWindow().HideProgress(); }

uint16_t TextImportFrame::CutHeartRate(int64_t Value) {
  if (Value < 0) return 0;
  // Without a configured maximum the value is only kept inside the field.
  const int64_t limit = Options.MaxHeartRate > 0 ? Options.MaxHeartRate : 0xFFFF;
  // The comparison runs in 64 bits before the value is narrowed; with no maximum set, 70000
  // becomes 65535 instead of wrapping to 4464.
  return static_cast<uint16_t>(std::min(Value, limit));
}

void TextImportFrame::CountSample(int Index, bool WithTemperature) {
  const THRMType& buffer = *ImportBuffer;
  THRMGenType& info = *RecordingInfo;
  const int heartRate = buffer.HeartRate[Index];
  if (heartRate > info.PeakHeartRate) info.PeakHeartRate = heartRate;
  // Zero means no pulse was read; such samples stay out of sum and count so that they do not pull
  // the average down.
  if (heartRate > 0) {
    HeartRateSum += heartRate;
    ++HeartRateCount;
  }
  if (buffer.Speed[Index] > info.MaxSpeed) info.MaxSpeed = buffer.Speed[Index];
  if (WithTemperature) {
    const double temperature = buffer.Temperature[Index];
    if (temperature > NoTemperatureLimit) {
      info.MinTemperature = std::min(info.MinTemperature, static_cast<float>(temperature));
      info.MaxTemperature = std::max(info.MaxTemperature, static_cast<float>(temperature));
    }
  }
}

void TextImportFrame::StoreSample(int Index, const TextImportSample& Sample) {
  THRMType& buffer = *ImportBuffer;
  buffer.Comment[Index] = Sample.Comment;
  buffer.Distance[Index] = Sample.Distance;
  buffer.Altitude[Index] = Sample.Altitude;
  buffer.TimeText[Index] = Sample.Time;
  buffer.HeartRate[Index] = CutHeartRate(Sample.HeartRate);
  buffer.Speed[Index] = Sample.Speed;
  buffer.Temperature[Index] = Sample.Temperature;
  buffer.Cadence[Index] = Sample.Cadence;
  buffer.Power[Index] = 0;
  // Has to follow the writes, since CountSample reads the sample back from the buffer; the peak
  // therefore sees the heart rate already cut.
  CountSample(Index, true);
}

void TextImportFrame::AddMovingTime(const QString& Previous, const QString& Time, double Speed) {
  if (Speed < Options.NetTimeLevel) return;
  int from = 0, to = 0;
  if (!HmsToSeconds(Previous, from) || !HmsToSeconds(Time, to)) return;
  // From 23:59:50 to 00:00:10 the step is -86380, which the day added below turns into 20 seconds.
  int64_t step = int64_t(to) - from;
  // A clock falling back by more than an hour passed midnight; a smaller
  // step back (a stamp out of order) rides no time.
  if (step < -3600) step += SecondsPerDay;
  if (step > 0) MovingSeconds += step;
}

QString TextImportFrame::TimeOrNextAfter(const QString& Time, const QString& Before, int IntervalSeconds) {
  int seconds = 0;
  if (HmsToSeconds(Time, seconds)) return Time;
  // With neither text readable there is no time to count on from, so Before is handed back
  // unchanged.
  if (!HmsToSeconds(Before, seconds)) return Before;
  // The remainder keeps the result within one day: 23:59:58 and an interval of 5 give 00:00:03. A
  // negative interval counts as 0.
  return FormatHms((seconds + std::max(0, IntervalSeconds)) % SecondsPerDay);
}

void TextImportFrame::SetTimeTotals(const QString& LastTime, double LastDistance) {
  int start = 0, last = 0;
  int64_t duration = 0;
  // If either text does not read, the duration stays 0.
  if (HmsToSeconds(RecordingInfo->StartTime, start) && HmsToSeconds(LastTime, last)) {
    duration = int64_t(last) - start;
    // Here every step back counts as midnight passed, however small: a start at 22:00:00 and an
    // end at 01:30:00 give 12600 seconds.
    if (duration < 0) duration += SecondsPerDay;
  }
  SetTimeTotals(duration, LastDistance);
  // Hour texts beyond 23 can give a day or more, which the distance axis
  // cannot place: the chart stays on the time axis.
  if (duration >= SecondsPerDay) {
    Options.TimeAxis = true;
    MainWindow().EnableCommand(QStringLiteral("SpeedItem18"), false);
  }
}

void TextImportFrame::SetTimeTotals(int64_t DurationSeconds, double LastDistance) {
  THRMGenType& info = *RecordingInfo;
  info.Duration = TextImportHms(DurationSeconds);
  info.MovingTime = TextImportHms(MovingSeconds);
  info.AvgSpeed = AverageKmh(LastDistance, DurationSeconds);
  // Without moving time the average keeps the 0 that Begin set.
  if (MovingSeconds > 0) info.AvgMovingSpeed = AverageKmh(LastDistance, MovingSeconds);
  info.Distance = LastDistance;
}

void TextImportFrame::FinishHeartRates() {
  THRMGenType& info = *RecordingInfo;
  info.MaxHeartRate = Options.MaxHeartRate;
  // The field carries the sum, not yet an average, into FinishAverages, which gets the matching
  // count. The cap keeps a huge sum from overflowing the 32-bit field.
  info.AvgHeartRate = static_cast<int32_t>(std::min<int64_t>(HeartRateSum, std::numeric_limits<int32_t>::max()));
  FinishAverages(HeartRateCount);
}

bool TextImportFrame::Build(int SampleCount, int DataKind, std::optional<int> LevelPercent, bool Always) {
  // Set even when nothing is built; a single sample gives 0 and is refused unless Always is set.
  ImportLastSample = SampleCount - 1;
  if (!Always && ImportLastSample <= 0) {
    MainWindow().SetCursor(CursorShape::Default);
    return false;
  }
  MainWindow().SetCursor(CursorShape::Hourglass);
  Options.DataMode = static_cast<quint8>(DataKind);
  Options.DataSourceType = static_cast<quint8>(SourceKind.value_or(DataKind));
  TransferImportBuffer(true);
  // Ascent and the heart-rate percentage are read only after the transfer, so this call must stay
  // behind it.
  ClassifyTour(RecordingInfo->Ascent, LevelPercent.value_or(RecordingInfo->AvgHeartRatePercent));
  MainWindow().SetCursor(CursorShape::Default);
  return true;
}

TextImportResult TextImportFrame::FinishTimedSamples(int SampleCount, double LastDistance, int DataKind) {
  End();
  // The check keeps the index from becoming -1 when no sample was read.
  SetTimeTotals(SampleCount > 0 ? ImportBuffer->TimeText[SampleCount - 1] : QString(), LastDistance);
  FinishHeartRates();
  return Build(SampleCount, DataKind) ? TextImportResult::Loaded : TextImportResult::NotLoaded;
}

namespace {

ImportReaderResult TextImportReaderResult(TextImportResult result) {
  switch (result) {
    case TextImportResult::Loaded:
      return ImportReaderResult::Loaded;
    case TextImportResult::NotLoaded:
      return ImportReaderResult::NotLoaded;
    case TextImportResult::Failed:
      break;
  }
  // Failed leaves the switch and arrives here.
  return ImportReaderResult::Failed;
}

}  // namespace

ImportReaderResult ReadTrpImport(ImportContext& context) {
  // A ".trp" file without a TRP start line stays unloaded.
  const QString first = context.Lines.value(0);
  // An empty list yields an empty first line, which matches neither prefix.
  if (!first.startsWith(QStringLiteral("0,")) && !first.startsWith(QStringLiteral("000")))
    return ImportReaderResult::NotLoaded;
  return TextImportReaderResult(ImportTrpFile(TextLinesOf(context)));
}

ImportReaderResult ReadRecordTableImport(ImportContext& context) {
  return TextImportReaderResult(ImportRecordTableText(TextLinesOf(context)));
}

ImportReaderResult ReadIBikeCsvImport(ImportContext& context) {
  return ImportReaderResultOf(ReadIBikeCsv(TextLinesOf(context)));
}

// This wrapper and the four after it differ only in the mode they pass, 0 to 4, which selects the
// column layout.
ImportReaderResult ReadColumnText0Import(ImportContext& context) {
  return ImportReaderResultOf(ReadColumnText(TextLinesOf(context), 0));
}

ImportReaderResult ReadColumnText1Import(ImportContext& context) {
  return ImportReaderResultOf(ReadColumnText(TextLinesOf(context), 1));
}

ImportReaderResult ReadColumnText2Import(ImportContext& context) {
  return ImportReaderResultOf(ReadColumnText(TextLinesOf(context), 2));
}

ImportReaderResult ReadColumnText3Import(ImportContext& context) {
  return ImportReaderResultOf(ReadColumnText(TextLinesOf(context), 3));
}

ImportReaderResult ReadColumnText4Import(ImportContext& context) {
  return ImportReaderResultOf(ReadColumnText(TextLinesOf(context), 4));
}
