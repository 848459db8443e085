#include "mainwindow/frame/kept_status_panels.h"

#include "mainwindow/frame/form_trailvex.h"

#include <QLabel>

KeptStatusPanels::KeptStatusPanels(TFormTrailvex& form) : form_(&form) {
  for (int n = 1; const QLabel* panel = form.Panel(n); ++n)
    panels_ << PanelLook{form.PanelText(n), panel->minimumSize(), panel->maximumSize()};
}

void KeptStatusPanels::GiveBack() const {
  if (!form_) return;
  TFormTrailvex& form = *form_;
  for (int n = 1; n <= panels_.size(); ++n) {
    const PanelLook& kept = panels_.at(n - 1);
    form.SetPanelText(n, kept.Text);
    if (QLabel* panel = form.Panel(n)) {
      panel->setMinimumSize(kept.Minimum);
      panel->setMaximumSize(kept.Maximum);
      // The label keeps a size hint that never falls below its size: it is
      // measured anew, or the next text would grow the panel to the passing
      // text's width again.
      panel->setIndent(panel->indent());
    }
  }
}
