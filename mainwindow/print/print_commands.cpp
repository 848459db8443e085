/*
 * Connects the menu rows to the printing functions. The handlers work on the one printer object of
 * the print service, so what the dialog sets there holds for the next page too. BindPrintCommands
 * registers the handlers and then sets whether the two plot commands can be chosen.
 */
#include "mainwindow/print/print_commands.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/print/printing.h"
#include "platform/print_service.h"

#include <QAction>

void SpeedDruckenClick(TFormTrailvex& form) { PrintProfilePage(form, PrintPageMode::Normal); }

void Drucken1Click(TFormTrailvex& form) {
  // The dialog and the page use the same printer object, which is how the choices reach the job. A
  // false answer prints nothing.
  if (Printing().ExecPrintDialog(Printing().Printer())) PrintProfilePage(form, PrintPageMode::Normal);
}

void Druckereinstellung1Click() { Printing().ExecPrintDialog(Printing().Printer()); }

void Seiteneinrichtung1Click() { ShowPageLayoutWindow(); }

// Without a system printer the print set-up names neither a device nor a
// file: with nowhere to print, the plot shows in its preview window instead.
void Plotting1Click(TFormTrailvex& form) {
  if (PrinterHasDestination(Printing().Printer()))
    PrintProfile(form, false);
  else if (PlotPreviewWindowInstalled())
    PrintProfile(form, true);
}

void Plotpreview1Click(TFormTrailvex& form) {
  if (PlotPreviewWindowInstalled()) PrintProfile(form, true);
}

void BindPrintCommands(TFormTrailvex& form) {
  TFormTrailvex* f = &form;
  form.RegisterHandler(QStringLiteral("SpeedDruckenClick"), [f](QAction*) { SpeedDruckenClick(*f); });
  form.RegisterHandler(QStringLiteral("Drucken1Click"), [f](QAction*) { Drucken1Click(*f); });
  form.RegisterHandler(QStringLiteral("Druckereinstellung1Click"), [](QAction*) { Druckereinstellung1Click(); });
  form.RegisterHandler(QStringLiteral("Seiteneinrichtung1Click"), [](QAction*) { Seiteneinrichtung1Click(); });
  form.RegisterHandler(QStringLiteral("Plotting1Click"), [f](QAction*) { Plotting1Click(*f); });
  form.RegisterHandler(QStringLiteral("Plotpreview1Click"), [f](QAction*) { Plotpreview1Click(*f); });
  // Both states are worked out once, at this moment, so the preview window has to be installed
  // before the commands are bound. The second condition matches the two branches of
  // Plotting1Click.
  form.EnableCommand(QStringLiteral("Plotpreview1"), PlotPreviewWindowInstalled());
  form.EnableCommand(QStringLiteral("Plotting1"),
                     PrinterHasDestination(Printing().Printer()) || PlotPreviewWindowInstalled());
}
