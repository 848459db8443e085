#pragma once
// The chart of the loaded profile as a one-page PDF document, in the plain
// layout (TFPDF) or as a tour report (TFPDFRep), written into the work
// folder's "PDF" folder and then opened or handed to the mail service.
//
// "PDF erzeu&gen" opens the file (when the setting "Browser starten" is on),
// "&Versenden..." → "&PDF-Datei" mails it; Shift held picks the report. A
// document that cannot be written is reported in a German message; nothing
// half-written stays behind and nothing is opened or mailed.

#include <QImage>
#include <QString>
#include <Qt>
#include <functional>

class TFormTrailvex;

// The PDF files the program names: kind 1 "M_", 2 "R_", 3 "S_", 4 no prefix,
// before the bare file name of name (a folder in it is dropped) with its
// extension changed to ".pdf", in the work folder's "PDF" folder, which is
// created when missing; an empty name gives "Export". Empty when there is no
// work folder.
QString PdfFileName(int kind, const QString& name);

enum class PdfTarget { Open = 0, Mail = 1 };
enum class PdfStyle { Plain = 0, Report = 1 };

// What the command takes from the main window.
struct PdfRequest {
  bool ProfileTabShown = true;  // the tab set stands on the profile
  QImage Profile;               // the chart picture
};

// TFormTrailvex.MakePdf: only with a loaded recording on the profile tab.
// Returns the written file, empty when none was written (nothing to do, or
// a failure, whose message was shown). The profile is redrawn and the cursor
// restored in every case.
QString MakePdf(const PdfRequest& request, PdfTarget target, PdfStyle style);

// The commands: Shift picks the report style.
void PDFgenerieren1Click(TFormTrailvex& form);
void PDFDatei1Click(TFormTrailvex& form);
void BindPdfCommands(TFormTrailvex& form);

// The keyboard state the commands read for Shift; empty restores the real
// keyboard. Tests set their own.
void SetPdfModifiers(std::function<Qt::KeyboardModifiers()> modifiers);
// The mail service the PDF goes to (SendData with mode 0); empty restores it.
void SetPdfMailer(std::function<bool(const QString& file, int mode)> mailer);
