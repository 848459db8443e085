/*
 * Adapts two dialogs to the OpenedWindow interface and registers a factory for each under its
 * class name, so that openers can create, fill and run them without knowing the dialog types. An
 * adapter holds its dialog by value: the dialog is built with the adapter and destroyed with it.
 * The way from a dialog back to the settings is a callback installed at registration.
 */
#include "mainwindow/tools/analysis_windows_opening.h"

#include "analysis/histograms/form_histogramme.h"
#include "analysis/zones/form_pulsbereiche.h"
#include "mainwindow/frame/program_windows.h"
#include "platform/dialog_service.h"

#include <exception>

namespace {

// The analysis window as the openers see it: ShowPage selects a sheet by
// its caption.
class AnalysisWindowOpening : public OpenedWindow {
 public:
  AnalysisWindowOpening() : window_(DialogParentWindow()) {}
  void ShowPage(const QString& page) override { window_.ShowPage(page); }
  void HidePage(const QString&) override {}
  // Other names than "Caption" are dropped without an error; Value answers them with an invalid
  // QVariant.
  void SetValue(const QString& name, const QVariant& value) override {
    if (name == QLatin1String("Caption")) window_.setWindowTitle(value.toString());
  }
  QVariant Value(const QString& name) const override {
    if (name == QLatin1String("Caption")) return window_.windowTitle();
    return {};
  }
  bool Exec() override { return window_.ShowModal() == TFormPulsbereiche::ResultOk; }

 private:
  TFormPulsbereiche window_;
};

class HistogramWindowOpening : public OpenedWindow {
 public:
  HistogramWindowOpening() : window_(DialogParentWindow()) {}
  void ShowPage(const QString&) override {}
  void HidePage(const QString&) override {}
  void SetValue(const QString&, const QVariant&) override {}
  QVariant Value(const QString&) const override { return {}; }
  bool Exec() override {
    window_.ShowModal();
    return false;  // closes with "&Abbruch" only
  }

 private:
  TFormHistogramme window_;
};

}  // namespace

// A class that is not provided and a null window from Create both end the call silently. The
// unique_ptr destroys the dialog on return, also after an exception.
void OpenZoneSettings() {
  const QString windowClass = QStringLiteral("TFormPagesDlg");
  if (!Windows().Provides(windowClass)) return;
  std::unique_ptr<OpenedWindow> window = Windows().Create(windowClass);
  if (!window) return;
  // SettingsDialogWindow answers both calls by selecting a list entry, so the later one, by
  // caption, has the last word over entry 3.
  window->SetValue(QStringLiteral("ListEntry"), 3);
  window->ShowPage(QStringLiteral("HF-Zonen"));
  try {
    window->Exec();
  } catch (const std::exception& error) {
    // The zones are recounted and shown anew all the same.
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QString::fromUtf8(error.what()));
  }
}

void RegisterAnalysisWindows() {
  RegisterProgramWindow(QStringLiteral("TFormPulsbereiche"),
                        []() -> std::unique_ptr<OpenedWindow> { return std::make_unique<AnalysisWindowOpening>(); });
  RegisterProgramWindow(QStringLiteral("TFormHistogramme"),
                        []() -> std::unique_ptr<OpenedWindow> { return std::make_unique<HistogramWindowOpening>(); });
  TFormPulsbereiche::SetZoneSettingsOpener(OpenZoneSettings);
}
