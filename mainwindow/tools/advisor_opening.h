#pragma once
// The first-steps assistant (TFAdvisor) as the main window opens it: the
// window class "TFAdvisor" for the menu command "&Erste Schritte
// Assistent...", the run at the first start, and the main window's side of
// the lessons (settings dialog, tour database window, import with a sample,
// playlist).

#include "ui/advisor/advisor_window.h"

class TFormTrailvex;

// The lessons' actions in the program: the settings dialog on list entry 6,
// the tour database window by advisor step, the import command with a
// sample, the playlist chooser; the window sits below the main window's page
// panel.
class FormAdvisorHost : public AdvisorHost {
 public:
  explicit FormAdvisorHost(TFormTrailvex* form) : form_(form) {}
  void OpenFolderSettings() override;
  void OpenTourDatabase(int advisorStep) override;
  bool ImportSample(const QString& sampleName) override;
  void HandOverToGpsies() override;
  bool SelectAndRunPlaylist(const QString& proposedFile) override;
  std::optional<QPoint> WindowAnchor() const override;

 private:
  TFormTrailvex* form_;
};

// The first start: the assistant on page 0, modal. The caller marks it as
// running.
void RunFirstStepsAssistant(TFormTrailvex* form);

// Registers the window class "TFAdvisor".
void RegisterAdvisorWindow();
