#pragma once
// The program's printer as Qt sets it up on a system without printers: PDF
// output naming neither a printer nor a file, as a first print finds it
// there. Its print dialog stands for the user's "In Datei drucken": with a
// file named by the test it sets that file on the printer and answers OK,
// without one it is cancelled.

#include "platform/print_service.h"

#include <QPrinter>
#include <QString>

#include <memory>

class PrinterWithoutDestination : public PrintService {
 public:
  PrinterWithoutDestination() : printer_(QPrinter::HighResolution) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(QString());
    printer_.setPrinterName(QString());
    SetPrintService(this);
  }
  ~PrinterWithoutDestination() override { SetPrintService(nullptr); }

  QPrinter& Printer() override { return printer_; }
  bool HasDefaultPrinter() override { return hasDefault; }
  // The printer keeps the file only when it takes it: a printer that is
  // still busy with a failed job refuses it.
  bool ExecPrintDialog(QPrinter& printer) override {
    ++printDialogs;
    if (fileChosen.isEmpty()) return false;
    printer.setOutputFileName(fileChosen);
    return printer.outputFileName() == fileChosen;
  }
  bool ExecPageSetupDialog(QPrinter&) override { return false; }
  std::unique_ptr<PrintProgress> OpenProgress(const QString&) override {
    struct Quiet : PrintProgress {
      void SetText(const QString&) override {}
      bool Aborted() override { return false; }
    };
    return std::make_unique<Quiet>();
  }

  QPrinter printer_;
  // What the reports' printer question finds (they ask before printing).
  bool hasDefault = false;
  // The file the print dialog chooses; empty: the dialog is cancelled.
  QString fileChosen;
  int printDialogs = 0;
};
