/*
 * Runs the altitude smoothing on the loaded recording: a window from the registered factory
 * delivers a factor, then the import buffer's altitudes are smoothed and power, totals and tour
 * classes follow in that order. Each step builds on the data the one before has left, so the order
 * must stay. Without a window, or when the user cancels, the recording is not changed.
 */
#include "mainwindow/import/smoothing_editor.h"

#include "model/derived_series.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/power_energy.h"
#include "model/recording_queries.h"
#include "platform/dialog_service.h"

namespace {

SmoothingEditorFactory& Factory() {
  // Created at the first call, so a window can be registered during static initialisation too.
  static SmoothingEditorFactory factory;
  return factory;
}

}  // namespace

void SetSmoothingEditorFactory(SmoothingEditorFactory factory) { Factory() = std::move(factory); }

bool SmoothingEditorAvailable() { return static_cast<bool>(Factory()); }

bool RunSmoothingEditor(int powerOrigin, const std::function<void(const QString&)>& refresh) {
  if (!RecordingInfo || !ImportBuffer || RecordingInfo->Distance < 0.5) return false;
  if (!SmoothingEditorAvailable()) return false;
  // The first pair of brackets fetches the stored factory, the second calls it. The factory may
  // still return no window, hence the check that follows.
  std::unique_ptr<SmoothingEditorWindow> editor = Factory()();
  if (!editor) return false;
  editor->SetRecording(*ImportBuffer, ImportLastSample, RecordingInfo->MaxAltitude, RecordingInfo->Distance);
  const bool smoothed = editor->ShowModal();
  if (smoothed) {
    MainWindow().ProcessEvents();
    const int factor = editor->SmoothingFactor();
    // -1 is a marker, not a width: it stands for three passes of 10, each working on the result of
    // the last.
    if (factor == -1) {
      for (int pass = 0; pass < 3; ++pass) SmoothAltitudeSeries(10);
    } else {
      SmoothAltitudeSeries(factor);
    }
    if (HasChannel(0)) {
      switch (powerOrigin) {
        case 0:
          ComputePowerAndEnergy(true);
          break;
        case 1:
          ComputePowerAndEnergy(false);
          break;
        case 2:
          // With No the power values stay as they are, and the totals and classes below are still
          // renewed.
          if (AskRecalculatePower()) ComputePowerAndEnergy(true);
          break;
        default:
          break;
      }
    } else {
      ComputePowerAndEnergy(true);
    }
    TransferImportBuffer(false);
    // Ascent is read only after the transfer, so that the classes rest on the smoothed recording.
    ClassifyTour(RecordingInfo->Ascent, RecordingInfo->AvgHeartRatePercent);
    if (refresh) refresh(Options.ProfileFileName);
  }
  MainWindow().ProcessEvents();
  return smoothed;
}

// Only Yes leads to overwriting; any other answer counts as No.
bool AskRecalculatePower() {
  return Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"),
                       QStringLiteral("Sollen die Leistungswerte (Watt) neu errechnet werden?\r\n\r\n"
                                      "ACHTUNG: Wenn Sie die Frage mit JA quittieren, wird das Programm \r\n"
                                      "die Wattleistung neu berechnen (etwaige importierte Wattwerte \r\n"
                                      "werden dabei unwiderbringlich durch neu errechnete Werte überschrieben!)"),
                       DialogButtons::YesNo) == DialogAnswer::Yes;
}
