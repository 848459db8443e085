/*
 * Runs the advisor window and carries out what its lessons ask of the program. The window gets a
 * FormAdvisorHost, whose methods pass requests on to the settings, the tour database, the import
 * and the playlist. It opens either through the registered factory or directly through
 * RunFirstStepsAssistant, which starts at page 0.
 */
#include "mainwindow/tools/advisor_opening.h"

#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/presentation/playlist_commands.h"
#include "mainwindow/tools/settings_dialog_opening.h"
#include "model/main_window_services.h"
#include "platform/dialog_service.h"

namespace {

const QString kWindowClass = QStringLiteral("TFAdvisor");
const QString kTourDatabase = QStringLiteral("TFormTourenDaten");

class AdvisorWindow : public OpenedWindow {
 public:
  AdvisorWindow() : host_(FormTrailvex()), window_(host_, DialogParentWindow()) {}
  // The page arrives as text; toInt gives 0 for text that is no number, so "abc" opens page 0.
  void ShowPage(const QString& page) override { window_.ShowPage(QString(), page.toInt()); }
  void HidePage(const QString&) override {}
  void SetValue(const QString& name, const QVariant& value) override {
    if (name == QLatin1String("Page")) window_.ShowPage(QString(), value.toInt());
  }
  QVariant Value(const QString& name) const override {
    if (name == QLatin1String("Page")) return int(window_.CurrentPage);
    return {};
  }
  bool Exec() override { return window_.ShowModal() == TFAdvisor::ResultOk; }

 private:
  // Must stay declared before window_: members are built in declaration order, and window_ takes
  // host_ in its constructor.
  FormAdvisorHost host_;
  TFAdvisor window_;
};

}  // namespace

void FormAdvisorHost::OpenFolderSettings() { OpenSettingsPage(6, false); }

void FormAdvisorHost::OpenTourDatabase(int advisorStep) {
  if (!Windows().Provides(kTourDatabase)) return;
  std::unique_ptr<OpenedWindow> window = Windows().Create(kTourDatabase);
  if (!window) return;
  // The step has to be set before Exec, which returns only after the window has run.
  window->SetValue(QStringLiteral("AdvisorStep"), advisorStep);
  window->Exec();
}

bool FormAdvisorHost::ImportSample(const QString& sampleName) {
  return MainWindow().Import(true, false, true, false, true, sampleName);
}

// The GPSies service is gone: its hand-over command does nothing, and the
// lesson ends all the same.
void FormAdvisorHost::HandOverToGpsies() {}

// The leading :: picks the free function; without it the method would call itself endlessly.
bool FormAdvisorHost::SelectAndRunPlaylist(const QString& proposedFile) { return ::SelectAndRunPlaylist(proposedFile); }

std::optional<QPoint> FormAdvisorHost::WindowAnchor() const {
  // Below the page panel, where the main window places its tool windows.
  QPoint mainTopLeft;
  QPoint belowPageCounter;
  // No form or no anchors gives nullopt; the main window's corner is fetched but not used.
  if (!form_ || !form_->GetToolWindowAnchors(mainTopLeft, belowPageCounter)) return std::nullopt;
  return belowPageCounter;
}

void RunFirstStepsAssistant(TFormTrailvex* form) {
  FormAdvisorHost host(form);
  TFAdvisor window(host, DialogParentWindow());
  window.ShowPage(QString(), 0);
  window.ShowModal();
}

void RegisterAdvisorWindow() {
  RegisterProgramWindow(kWindowClass,
                        []() -> std::unique_ptr<OpenedWindow> { return std::make_unique<AdvisorWindow>(); });
}
