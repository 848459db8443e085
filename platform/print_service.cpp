/*
 * Routes printing through one replaceable service: Printing hands out the installed PrintService
 * or, without one, the Qt service, whose single QPrinter carries its settings from job to job.
 * DefaultPrinterOrTell and BeginPrintJob are the guards for callers; on failure they show a
 * message through the dialog service and return false, so the caller just has to stop.
 */
#include "platform/modal_loop.h"
#include "platform/print_service.h"

#include "platform/dialog_service.h"

#include <QApplication>
#include <QDir>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>

namespace {

// A busy print does not return to the event loop, so these methods process events themselves;
// otherwise the window would not repaint and a click on the abort button would not arrive.
class QtProgress : public PrintProgress {
 public:
  // Minimum and maximum both 0 give a busy bar, as no number of steps is known here.
  explicit QtProgress(const QString& caption)
      : dialog_(QString(), QStringLiteral("Abbrechen"), 0, 0, DialogParentWindow()) {
    dialog_.setWindowTitle(caption);
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(0);
    dialog_.show();
    QApplication::processEvents();
  }
  void SetText(const QString& text) override {
    dialog_.setLabelText(text);
    QApplication::processEvents();
  }
  bool Aborted() override {
    QApplication::processEvents();
    return dialog_.wasCanceled();
  }

 private:
  QProgressDialog dialog_;
};

class QtPrinting : public PrintService {
 public:
  QPrinter& Printer() override {
    // Made at first use, because a QPrinter needs the application object to exist.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
  }
  bool HasDefaultPrinter() override { return !QPrinterInfo::defaultPrinterName().isEmpty(); }
  bool ExecPrintDialog(QPrinter& printer) override {
    QPrintDialog dialog(&printer, DialogParentWindow());
    return RunDialog(dialog) == QDialog::Accepted;
  }
  bool ExecPageSetupDialog(QPrinter& printer) override {
    QPageSetupDialog dialog(&printer, DialogParentWindow());
    return RunDialog(dialog) == QDialog::Accepted;
  }
  std::unique_ptr<PrintProgress> OpenProgress(const QString& caption) override {
    return std::make_unique<QtProgress>(caption);
  }

 private:
  std::unique_ptr<QPrinter> printer_;
};

// Returns the pointer by reference, so that Printing and SetPrintService share it; null stands for
// the Qt service.
PrintService*& Installed() {
  static PrintService* service = nullptr;
  return service;
}

}  // namespace

PrintService* QtPrintService() {
  static QtPrinting service;
  return &service;
}

PrintService& Printing() { return Installed() ? *Installed() : *QtPrintService(); }

// The pointer is not owned: the caller keeps the service alive until another one or nullptr is
// set.
void SetPrintService(PrintService* service) { Installed() = service; }

bool DefaultPrinterOrTell() {
  if (Printing().HasDefaultPrinter()) return true;
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                        QStringLiteral("Es ist kein Standard Drucker definiert.\n\n"
                                       "Bitte installieren sie einen Drucker bevor sie den Report nutzen."));
  return false;
}

bool PrinterHasDestination(const QPrinter& printer) {
  if (!printer.outputFileName().isEmpty()) return true;
  // PDF output without a file name fails here even if a printer name is set.
  return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
}

QString NothingPrintedText(const QPrinter& printer) {
  QString text = QStringLiteral("Es wurde nichts gedruckt: ");
  if (!PrinterHasDestination(printer))
    return text + QStringLiteral(
                      "Es ist weder ein Drucker noch eine Datei gewählt.\n\n"
                      "Bitte wählen Sie unter \"Druckereinstellung...\" einen Drucker oder den Druck in eine Datei.");
  // The file is looked at before the printer name, since with a file name set the output goes
  // there.
  if (!printer.outputFileName().isEmpty())
    return text + QStringLiteral("Die Datei ") + QDir::toNativeSeparators(printer.outputFileName()) +
           QStringLiteral(" konnte nicht angelegt werden.");
  return text + QStringLiteral("Der Drucker ") + printer.printerName() +
         QStringLiteral(" hat den Auftrag nicht angenommen.");
}

bool BeginPrintJob(QPainter& painter, QPrinter& printer) {
  // The order matters: begin is not reached without a destination. On true the painter is active,
  // and ending it is left to the caller.
  if (PrinterHasDestination(printer) && painter.begin(&printer)) return true;
  Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Drucken"), NothingPrintedText(printer));
  return false;
}
