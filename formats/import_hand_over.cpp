/*
 * Brackets a line import: the start functions reset the line count, temperature range and progress
 * bar, the reader then fills the import buffer, and HandOverImport passes it on. State travels
 * through the globals RecordingInfo, Options and ImportLastSample, so a start must come before the
 * first temperature is noted, or its presets would wipe the range.
 */
#include "formats/import_hand_over.h"

#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"

#include <algorithm>
#include <cmath>

void StartLineImport(int lineCount) {
  THRMGenType& info = *RecordingInfo;
  info.InputLineCount = lineCount;
  info.MinTemperature = 90.0f;
  info.MaxTemperature = -40.0f;
  MainWindow().SetProgress(0, std::max(0, lineCount - 1));
}

void NoteSampleTemperature(double celsius) {
  // Written as a negated comparison so that NaN, which compares false with everything, also
  // returns here; the finite test is then left to stop positive infinity.
  if (!(celsius > NoTemperature) || !std::isfinite(celsius)) return;
  THRMGenType& info = *RecordingInfo;
  info.MinTemperature = std::min(info.MinTemperature, static_cast<float>(celsius));
  info.MaxTemperature = std::max(info.MaxTemperature, static_cast<float>(celsius));
}

void ShowLineProgress(int index, int lineCount) {
  // True when the low ten bits are zero: index 0, 1024, 2048 and so on.
  if ((index & 0x3FF) == 0) MainWindow().SetProgress(index, std::max(0, lineCount - 1));
}

bool BeginLineImport(int lineCount) {
  if (!ImportBuffer || !Recording || !RecordingInfo) AllocateRecordingModel();
  RecordingInfo->InputLineCount = lineCount;
  // A refusal returns before the temperature presets and the progress bar are touched.
  if (!CheckSampleLimit()) return false;
  StartLineImport(lineCount);
  return true;
}

void ShowSampleLimitWarning() { WarnSampleLimit(); }

void SetNoHeartRateSummary() {
  THRMGenType& info = *RecordingInfo;
  info.AvgHeartRate = 0;
  info.MaxHeartRate = Options.MaxHeartRate;
  info.PeakHeartRatePercent = 0;
  info.AvgHeartRatePercent = 0;
  info.Interval = 0;
}

bool HandOverImport(int lastSample, int dataMode, int heartRatePercent) {
  MainWindowServices& window = MainWindow();
  Options.DataMode = dataMode;
  ImportLastSample = lastSample;
  // This is an index, not a count: 0 means one sample, -1 none.
  if (lastSample <= 0) {
    window.SetCursor(CursorShape::Default);
    return false;
  }
  window.SetCursor(CursorShape::Hourglass);
  // The climb threshold of the transfer depends on the source type.
  Options.DataSourceType = dataMode;
  TransferImportBuffer(true);
  ClassifyTour(RecordingInfo->Ascent, heartRatePercent);
  return true;
}
