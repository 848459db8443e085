#pragma once
// Readers of the text exports of other programs and devices: record tables
// ("Satz" TAB "Puls"), TRP files, iBike CSV files and the five column-text
// layouts. Each one fills ImportBuffer and RecordingInfo from its lines (a
// list, or the file read as a stream) and hands over to the import finisher. The caller clears the loaded
// recording first (MakeFree) and has the settings loaded.

#include "model/import_lines.h"
#include "model/import_reader.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Outcome of a reader that can meet a row it cannot convert.
//  Loaded    - at least two samples; the recording was built.
//  NotLoaded - the sample limit refused the lines, or fewer than two samples
//              were read; nothing was built.
//  Failed    - a row could not be converted (an unreadable row kind or
//              distance, a TRP start row on the last line, an unreadable
//              waypoint time while split times are shown as riding time).
//              Reading stopped there, nothing was built and the progress bar
//              is hidden; the import dispatcher reports "Error-Code 1103:
//              Profildaten konnten nicht konvertiert werden".
enum class TextImportResult { Loaded, NotLoaded, Failed };

// Data kinds (TOptions.DataMode / DataSourceType) these readers set.
constexpr int RecordTableDataKind = 1;
constexpr int ColumnTextDataKind = 3;
constexpr int ColumnTextTimedDataKind = 5;
constexpr int TrpDataKind = 8;
constexpr int IBikeDataKind = 15;

// Record table, TAB-separated, heading in line 0.
TextImportResult ImportRecordTableText(const ImportLines& Lines);
// True only for TextImportResult::Loaded.
bool ReadRecordTableText(const ImportLines& Lines);

// TRP file, comma-separated; a marker line switches to the form with speed.
TextImportResult ImportTrpFile(const ImportLines& Lines);
bool ReadTrpFile(const ImportLines& Lines);

// iBike CSV (decimal point; imperial when the heading says "english"). Always
// builds the recording from what it could read and returns true.
bool ReadIBikeCsv(const ImportLines& Lines);

// Column text, Mode 0..4 (see the layouts in column_text_reader.cpp). False
// when fewer than two samples were read, the limit refused the lines or the
// mode is unknown.
bool ReadColumnText(const ImportLines& Lines, int Mode);

// The program's own text export names, after its last column heading, the
// source kind of the recording it wrote ("Datenquelle:9"): read back, the
// rows count their climb with that source's threshold, as the recording
// showed it, not with the none of a column text. The field for a kind, and
// the kind a heading names (none without the field or with no kind in it).
QString TextExportSourceField(int SourceKind);
std::optional<int> TextExportSource(const QString& Heading);

// ---- The frame the readers share ----------------------------------------------
// Limit check, progress, per-sample totals, moving time, duration and the
// hand-over to the finisher.

// One timed sample of a record table or TRP row. Power is always 0.
struct TextImportSample {
  QString Comment;
  double Distance = 0;
  int Altitude = 0;
  QString Time;
  int64_t HeartRate = 0;  // cut by TextImportFrame::CutHeartRate
  double Speed = 0;
  double Temperature = 0;
  uint16_t Cadence = 0;
};

class TextImportFrame {
 public:
  // Sets InputLineCount, checks the sample limit (when asked), presets the
  // temperature extremes, resets the running values and shows the progress
  // bar. False when the limit check refused the lines.
  bool Begin(const ImportLines& Lines, bool CheckLimit);
  void Progress(int LineIndex);
  // Hides the progress bar (every way out).
  void End();
  // End() for a row that could not be converted.
  TextImportResult Fail() {
    End();
    return TextImportResult::Failed;
  }

  // The heart rate of a file value, cut to the settings' maximum heart rate;
  // never negative.
  static uint16_t CutHeartRate(int64_t Value);

  // Heart-rate sum and count, peak heart rate, top speed and (WithTemperature)
  // the temperature extremes of import sample Index.
  void CountSample(int Index, bool WithTemperature);
  // Writes Sample as import sample Index and counts it with its temperature.
  void StoreSample(int Index, const TextImportSample& Sample);

  // Adds the clock time from Previous to Time (a day more when it runs
  // backwards) when Speed reaches the moving threshold. Texts that are no
  // time add nothing.
  void AddMovingTime(const QString& Previous, const QString& Time, double Speed);
  void AddMovingSeconds(int64_t Seconds) { MovingSeconds += Seconds; }
  // A row's time text, or where it does not read (a line cut off) the one
  // before it and an interval on: the row stays a sample, and the tour
  // neither ends at no time nor steps back to midnight.
  static QString TimeOrNextAfter(const QString& Time, const QString& Before, int IntervalSeconds);

  // Duration from StartTime to LastTime, moving time, average speeds and
  // distance. A duration of a day or more switches the view to the time axis.
  void SetTimeTotals(const QString& LastTime, double LastDistance);
  // Duration given in seconds (readers without a time of day per sample).
  void SetTimeTotals(int64_t DurationSeconds, double LastDistance);

  // MaxHeartRate from the settings, the heart-rate sum, FinishAverages.
  void FinishHeartRates();

  // ImportLastSample := SampleCount - 1. With two or more samples (or Always)
  // sets the data kind (and the source kind: SourceKind or the data kind), runs TransferImportBuffer(true) and
  // ClassifyTour with the ascent and LevelPercent (the average heart rate in percent when not given); true when the
  // recording was built.
  bool Build(int SampleCount, int DataKind, std::optional<int> LevelPercent = std::nullopt, bool Always = false);

  // The end of a reader with a time of day per sample: End(), the totals up to
  // the last sample's time and LastDistance, FinishHeartRates and Build.
  TextImportResult FinishTimedSamples(int SampleCount, double LastDistance, int DataKind);

  int HeartRateCount = 0;
  int64_t HeartRateSum = 0;
  int64_t MovingSeconds = 0;
  // The source kind Build sets (the climb threshold follows it) when it is
  // not the data kind: a file that names the source it was written from.
  std::optional<int> SourceKind;

 private:
  int lineCount_ = 0;
};

// "hh:mm:ss" of a non-negative number of seconds; hours may exceed 99.
QString TextImportHms(int64_t Seconds);

// "WP" + Number + " (" + time + ")": the riding time since StartTime when
// split times are shown as riding time, else Time itself. False when the
// riding time cannot be computed from the texts.
bool TextImportWaypointLabel(int Number, const QString& Time, QString& Label);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadTrpImport(ImportContext& context);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadRecordTableImport(ImportContext& context);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadIBikeCsvImport(ImportContext& context);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadColumnText0Import(ImportContext& context);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadColumnText1Import(ImportContext& context);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadColumnText2Import(ImportContext& context);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadColumnText3Import(ImportContext& context);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadColumnText4Import(ImportContext& context);
