#pragma once
// The printer of the program and the dialogs around printing go through the
// print service, so that tests can print into a PDF file and answer the
// dialogs without a window.

#include <QString>
#include <memory>

class QPainter;
class QPrinter;

// The progress and abort dialog of a running print: shows a text and tells
// whether the user pressed its abort button.
class PrintProgress {
 public:
  virtual ~PrintProgress() = default;
  virtual void SetText(const QString& text) = 0;
  // True once the user asked to stop; lets pending events through first.
  virtual bool Aborted() = 0;
};

class PrintService {
 public:
  virtual ~PrintService() = default;

  // The printer set-up the program prints with; it keeps the user's choice
  // (printer, paper, orientation) between jobs.
  virtual QPrinter& Printer() = 0;
  // True when the system names a default printer.
  virtual bool HasDefaultPrinter() = 0;
  // The print dialog on printer; true on OK.
  virtual bool ExecPrintDialog(QPrinter& printer) = 0;
  // The system's page-setup dialog on printer; true on OK.
  virtual bool ExecPageSetupDialog(QPrinter& printer) = 0;
  // Opens the progress and abort dialog with its caption; it closes when the
  // returned object goes.
  virtual std::unique_ptr<PrintProgress> OpenProgress(const QString& caption) = 0;
};

// The service in use; until one is installed, the Qt service below.
PrintService& Printing();
void SetPrintService(PrintService* service);  // nullptr restores the Qt service

// The service of the program: the system's printers and Qt's dialogs.
PrintService* QtPrintService();

// True when the service names a default printer; otherwise the user is told
// ("Es ist kein Standard Drucker definiert…") and false. Every print command
// asks through this, so all say the same.
bool DefaultPrinterOrTell();

// True when a job on the printer has somewhere to go: a system printer, or
// a file chosen in the print dialog ("In Datei drucken").
bool PrinterHasDestination(const QPrinter& printer);

// The message of a job that could not start (no printer and no file, or a
// printer or file that refused it): nothing was printed.
QString NothingPrintedText(const QPrinter& printer);

// Starts a job on the printer for painter; false when it cannot start, and
// the user is told that nothing was printed. A printer without destination
// is never started: Qt would report the failed start but keep the printer
// "active", refusing every later printer, file, colour, copies and document
// name until the program ends.
bool BeginPrintJob(QPainter& painter, QPrinter& printer);
