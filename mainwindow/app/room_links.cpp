// The calls a lower room makes into a room above it. The lower room declares
// the call in its own header; it is defined here, at the composition root,
// which is the only place that may include every room.

#include "mainwindow/app/program_start.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/import/concatenate_files.h"
#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/import/new_and_combine_commands.h"
#include "mainwindow/import/recent_files.h"
#include "mainwindow/import/smoothing_editor.h"
#include "mainwindow/mapview/form_gps_view.h"
#include "mainwindow/presentation/fullscreen_window.h"
#include "mainwindow/print/printing.h"
#include "mainwindow/rawdata/raw_data_commands.h"
#include "mainwindow/tools/point_editor_opening.h"
#include "mainwindow/tourdb/year_chart_commands.h"
#include "mainwindow/view/chart_size_commands.h"
#include "mainwindow/view/crosshair.h"
#include "mainwindow/view/gestures.h"
#include "mainwindow/view/key_map.h"
#include "mainwindow/view/view_state.h"
#include "mainwindow/view/view_wheel.h"
#include "model/file_reading.h"

// ---- The view --------------------------------------------------------------------------

bool ProgramRawDataWindowOpen() { return AnyRawDataWindowOpen(); }

void ProgramFullscreenView(const QRect& geometry, const QImage& chart) { ShowFullscreenView(geometry, chart); }

QWidget* ProgramMapViewWindow() { return OpenGpsViewWindow(); }

void PrintProfilePageByGesture(TFormTrailvex& form) { PrintProfilePage(form, PrintPageMode::Normal); }

void LoadYearData(TFormTrailvex& form, int step, bool comparisonYear) {
  StepYearData(form, step > 0 ? 0 : step < 0 ? 1 : 2, comparisonYear ? 0 : 1, false);
}

void ReopenLastFileByKey() { ReopenLastFile(); }

// ---- The import ------------------------------------------------------------------------

bool ProgramPointEditor() { return RunPointEditor(); }

bool LoadRefusedNow() { return RefusedWhileCombineWaits() || RefusedWhileFileIsRead(); }

void ImportHost::ImportRawData(int zipKind, const QString& file) {
  // Ciclo memory images go to the raw-data import of the bound commands.
  if (zipKind == 0) ImportRawDataFile(zipKind, file);
  // CM and Polar raw data: the windows of their makers' tour lists.
  if (zipKind == 1 || zipKind == 2) ImportRawDataFile(zipKind, file);
}

// ---- The settings dialog -----------------------------------------------------------------

void TFormTrailvex::SetFontSmoothing(bool smoothing) { ApplyFontSmoothing(smoothing); }

// Settings dialog: power recomputation.
bool TFormTrailvex::AskRecalculatePower() { return ::AskRecalculatePower(); }
