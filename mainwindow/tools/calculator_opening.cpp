/*
 * Joins the calculators, the page setup and the DPI calculator to the rest of the program. Plain
 * calculators become factories in the opener table and are asked for by class name; the climbing
 * analysis, page setup and DPI calculator are installed as hooks that run a local dialog and
 * return when it closes. Registration has to come before the first opener or hook call that is to
 * find them.
 */
#include "mainwindow/tools/calculator_opening.h"

#include "analysis/calculators/bmi_window.h"
#include "analysis/calculators/climb_power_calculator_window.h"
#include "analysis/calculators/climb_power_window.h"
#include "analysis/calculators/distance_window.h"
#include "analysis/calculators/heart_rate_zone_window.h"
#include "analysis/calculators/sun_window.h"
#include "mainwindow/export/picture_exports.h"
#include "mainwindow/frame/caption_dialog_window.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/print/printing.h"
#include "mainwindow/view/chart_size_commands.h"
#include "mainwindow/view/measuring.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "platform/dialog_service.h"
#include "platform/print_service.h"
#include "ui/print/dpi_calculator.h"
#include "ui/print/page_setup_window.h"

#include <QLineEdit>

namespace {

// "Weight" goes straight to and from the dialog's field, so an opener can set it before Exec and
// read the user's value as long as it holds this window.
class ClimbCalculatorWindow : public OpenedWindow {
 public:
  ClimbCalculatorWindow() : dialog_(DialogParentWindow()) {}
  void ShowPage(const QString&) override {}
  void HidePage(const QString&) override {}
  void SetValue(const QString& name, const QVariant& value) override {
    if (name == QLatin1String("Weight")) dialog_.Weight = value.toDouble();
    if (name == QLatin1String("Caption")) dialog_.setWindowTitle(value.toString());
  }
  QVariant Value(const QString& name) const override {
    if (name == QLatin1String("Weight")) return dialog_.Weight;
    if (name == QLatin1String("Caption")) return dialog_.windowTitle();
    return {};
  }
  bool Exec() override { return dialog_.ShowModal() == TLeistung2::ResultOk; }

 private:
  TLeistung2 dialog_;
};

// The lambda is kept beyond this call, so it captures okResult by value; the class name is copied
// into a QString at once and its pointer need not live on.
template <class Dialog>
void RegisterCaptionDialog(const char* windowClass, int okResult) {
  RegisterProgramWindow(QString::fromLatin1(windowClass), [okResult]() -> std::unique_ptr<OpenedWindow> {
    return std::make_unique<CaptionDialogWindow<Dialog>>(okResult, DialogParentWindow());
  });
}

// The hourglass covers only the construction of the window and is taken back before the dialog
// waits for the user. Without a main window the setup gets a null picture and its redraw callback
// does nothing.
void ShowPageSetup() {
  TFormTrailvex* form = FormTrailvex();
  MainWindow().SetCursor(CursorShape::Hourglass);
  TFormSeitensetup window(Printing().Printer(), form ? &form->ProfilImage() : nullptr, DialogParentWindow());
  MainWindow().SetCursor(CursorShape::Default);
  // The callback runs while the dialog exists, so form is captured as a plain pointer. The size in
  // panel 7 is renewed even without a recording; the chart is redrawn only when one is loaded.
  window.RedrawChart = [form] {
    if (!form) return;
    form->SetPanelText(7, ChartSizePanelText());
    if (Options.RecordingLoaded) RedrawResizedChart(*form);
  };
  window.ShowModal();
}

}  // namespace

std::unique_ptr<OpenedWindow> MakeClimbCalculatorWindow() { return std::make_unique<ClimbCalculatorWindow>(); }

// Every input is copied before ShowModal, and the answer is read from the window afterwards, while
// the local object still exists.
ClimbAnalysisResult ShowClimbAnalysis(const ClimbAnalysisInput& input) {
  TFormLeistung window(DialogParentWindow());
  window.StartKm = input.StartKm;
  window.EndKm = input.EndKm;
  window.StartAltitude = input.StartAltitude;
  window.EndAltitude = input.EndAltitude;
  // The casts keep 0 to 65535 unchanged; beyond that only the low 16 bits remain, so 65536 would
  // arrive as 0.
  window.Hours = quint16(input.Hours);
  window.Minutes = quint16(input.Minutes);
  window.Seconds = quint16(input.Seconds);
  window.Weight = input.TotalWeight;
  window.AvgHeartRate = input.AvgHeartRate;
  window.edStartTime->setText(input.StartTime);
  window.edEndTime->setText(input.EndTime);
  window.edDuration->setText(input.Duration);
  const int answer = window.ShowModal();

  ClimbAnalysisResult result;
  result.TotalWeight = window.Weight;
  // A retry with a slope of 7.5 gives PercentSet true and Percent 7.5, while RedrawChart is then
  // true only if the markers were cleared in the window.
  if (answer == TFormLeistung::ResultRetry) {
    result.PercentSet = true;
    result.Percent = window.Slope;
  }
  result.RedrawChart = answer == TFormLeistung::ResultYes || window.MarkersCleared;
  return result;
}

void RegisterCalculatorWindows() {
  RegisterProgramWindow(QStringLiteral("TLeistung2"), [] { return MakeClimbCalculatorWindow(); });
  RegisterCaptionDialog<THerzzonenkalkulator>("THerzzonenkalkulator", 1);
  RegisterCaptionDialog<TFormBMI>("TFormBMI", 1);
  RegisterCaptionDialog<TFormDist>("TFormDist", 1);
  RegisterCaptionDialog<TFSun>("TFSun", 1);
  SetClimbAnalysisWindow(ShowClimbAnalysis);
  SetPageLayoutWindow(ShowPageSetup);
  // The calculator only informs: the chart keeps its size.
  SetDpiCalculatorDialog([](int&, int&) {
    TFDPICalc dialog(DialogParentWindow());
    dialog.ShowModal();
    return false;
  });
}
