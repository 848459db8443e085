/*
 * Supplies the profile tool windows and binds the commands that start them. Registration fills the
 * opener table and the smoothing factory without needing a main window; binding comes separately,
 * because it attaches handlers to a given form.
 */
#include "mainwindow/tools/profile_tools_opening.h"

#include "analysis/profiletools/curve_scaling_window.h"
#include "analysis/profiletools/percent_marker_editor.h"
#include "analysis/profiletools/sequence_window.h"
#include "analysis/profiletools/smoothing_editor_window.h"
#include "mainwindow/frame/caption_dialog_window.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/import/smoothing_editor.h"
#include "mainwindow/view/curve_commands.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "platform/dialog_service.h"

#include <QGuiApplication>

namespace {

// TFASmooth as the smoothing command uses it; it opens at the corner below
// the page counter.
class SmoothingEditor : public SmoothingEditorWindow {
 public:
  SmoothingEditor() : window_(DialogParentWindow()) {}
  // The interface passes the altitude before the distance, the window takes them the other way
  // round. Numbers convert implicitly, so a swap here might compile unnoticed.
  void SetRecording(const THRMType& buffer, int lastSample, int maxAltitude, double distance) override {
    window_.SetRecording(buffer, lastSample, distance, maxAltitude);
  }
  // The anchor must be set before the window is shown; if the main window gives none, the dialog
  // keeps its own position. mainTopLeft is only there because the call fills both points.
  bool ShowModal() override {
    QPoint mainTopLeft;
    QPoint belowPageCounter;
    if (MainWindow().GetToolWindowAnchors(mainTopLeft, belowPageCounter)) window_.SetAnchor(belowPageCounter);
    return window_.ShowModal() == TFASmooth::ResultOk;
  }
  int SmoothingFactor() const override { return window_.SmoothingFactor; }

 private:
  TFASmooth window_;
};

// Events still waiting after the dialog, such as repaints, are handled before the command returns.
void ShowCurveScaling(TFormTrailvex&) {
  TFormKurven dialog(DialogParentWindow());
  dialog.ShowModal();
  MainWindow().ProcessEvents();
}

}  // namespace

void RegisterProfileToolWindows() {
  RegisterProgramWindow(QStringLiteral("TFormProzedit"), []() -> std::unique_ptr<OpenedWindow> {
    return std::make_unique<CaptionDialogWindow<TFormProzedit>>(TFormProzedit::ResultOk, DialogParentWindow());
  });
  // The replay closes only through "&Abbruch".
  RegisterProgramWindow(QStringLiteral("TFormParametervergleich"), []() -> std::unique_ptr<OpenedWindow> {
    return std::make_unique<CaptionDialogWindow<TFormParametervergleich>>(QDialog::Accepted, DialogParentWindow());
  });
  SetSmoothingEditorFactory([] { return std::make_unique<SmoothingEditor>(); });
}

// The menu handler keeps a pointer to the form, so the form must outlive it. The two CurveDialogs
// slots are shared and get their form at each call.
void BindProfileToolCommands(TFormTrailvex& form) {
  TFormTrailvex* window = &form;
  form.RegisterHandler(QStringLiteral("mnuSAltiClick"), [window](QAction*) {
    RunSmoothingEditor(Options.PowerOrigin,
                       [window](const QString& fileName) { window->AfterProfileLoaded(fileName, false, false); });
  });
  CurveDialogs().CurveScaling = ShowCurveScaling;
  // The tool button goes the menu item's way, with its marker condition.
  CurveDialogs().PercentMarkerList = [](TFormTrailvex& f) {
    // The callback is given no key state, so the modifiers are read at the moment of the click.
    RunOpener(QStringLiteral("ProziClick"), QGuiApplication::keyboardModifiers(), &f);
  };
}
