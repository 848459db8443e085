/*
 * Turns a menu command into a written PDF and passes it on. The form supplies the chart picture
 * and the tab state, the keyboard picks the style, and MakePdf builds the document in memory
 * before it touches the disk. Only a file that was written goes on to the mailer or the desktop.
 * Keyboard and mailer can each be replaced through a function object kept for the life of the
 * program.
 */
#include "mainwindow/print/pdf_output.h"

#include "mainwindow/export/send_data.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/path_lookup.h"
#include "render/pdf_layout.h"
#include "render/pdf_report_layout.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTabBar>

#include <memory>
#include <utility>

namespace {

// The reference serves both reading and setting. As a local static, the hook is built on first use
// and so is ready even for code that runs during program start.
std::function<Qt::KeyboardModifiers()>& ModifiersHook() {
  static std::function<Qt::KeyboardModifiers()> hook;
  return hook;
}

std::function<bool(const QString&, int)>& MailerHook() {
  static std::function<bool(const QString&, int)> hook;
  return hook;
}

// queryKeyboardModifiers asks the window system for the keys held at this moment, while
// keyboardModifiers would give the state as of the last event received.
bool ShiftHeld() {
  const Qt::KeyboardModifiers keys = ModifiersHook() ? ModifiersHook()() : QGuiApplication::queryKeyboardModifiers();
  return keys.testFlag(Qt::ShiftModifier);
}

void ShowError(const QString& text) { Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), text); }

// Redraws the profile and puts the normal cursor back on every way out.
class CommandScope {
 public:
  CommandScope() { MainWindow().SetCursor(CursorShape::PageAnimation); }
  // Runs when MakePdf is left, so after the file has been mailed or opened, and also after an
  // error message has been closed.
  ~CommandScope() {
    MainWindow().IniGraph();
    MainWindow().SetCursor(CursorShape::Default);
  }
  // A copy would run the destructor a second time, with another redraw and cursor change.
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;
};

// The recording's comment text as one paragraph: the lines as a list's text
// (each ended by a line break), a blank after it, tabs and line breaks made
// blanks.
QString RemarksParagraph() {
  QString text;
  for (const QString& line : CommentLines) text += line + QStringLiteral("\r\n");
  return StrFlattenWhitespace(text + QLatin1Char(' '));
}

std::unique_ptr<TPdfPageForm> MakeForm(PdfStyle style, const PdfRequest& request) {
  std::unique_ptr<TPdfPageForm> form;
  if (style == PdfStyle::Report)
    form = std::make_unique<TFPDFRep>();
  else
    form = std::make_unique<TFPDF>();
  // RecordingInfo may be null; the form then keeps its own initial tour name.
  if (Options.TourNameAppend && RecordingInfo) form->TourName = RecordingInfo->TourName;
  if (Options.PrintNotes && request.ProfileTabShown) {
    form->RemarksHeading = QStringLiteral("Bemerkungen:");
    form->RemarksPrinted = true;
    form->RemarksText = RemarksParagraph();
  }
  form->Profile = request.Profile;
  return form;
}

// Opens the written file: the desktop's handler first, then the associated
// program.
}  // namespace

QString PdfFileName(int kind, const QString& name) {
  if (Options.WorkFolder.isEmpty()) return QString();
  const QString folder = IncludeBackslash(IncludeBackslash(Options.WorkFolder) + QStringLiteral("PDF"));
  QDir().mkpath(folder);
  QString prefix;
  switch (kind) {
    case 1:
      prefix = QStringLiteral("M_");
      break;
    case 2:
      prefix = QStringLiteral("R_");
      break;
    case 3:
      prefix = QStringLiteral("S_");
      break;
    default:
      break;
  }
  const QString bare = BareFileName(name.trimmed());
  // "Alpen.2.hrm" loses only its last extension and becomes "Alpen.2", with kind 2
  // "R_Alpen.2.pdf". A name with no dot, or with its only dot in front, is kept whole.
  const qsizetype dot = bare.lastIndexOf(QLatin1Char('.'));
  QString base = dot > 0 ? bare.left(dot) : bare;
  // A recording that was never saved has no name yet.
  if (base.isEmpty()) base = QStringLiteral("Export");
  return folder + prefix + base + QStringLiteral(".pdf");
}

QString MakePdf(const PdfRequest& request, PdfTarget target, PdfStyle style) {
  // Tested before the scope exists, so a call with nothing to do shows no message and leaves chart
  // and cursor alone.
  if (!Options.RecordingLoaded || !request.ProfileTabShown) return QString();
  CommandScope scope;

  // The report gets "R_" and the plain layout no prefix, so the two PDFs of one recording do not
  // overwrite each other.
  const QString file = PdfFileName(style == PdfStyle::Report ? 2 : 4, Options.ProfileFileName);
  if (file.isEmpty()) {
    ShowError(QStringLiteral("Die PDF-Datei konnte nicht geschrieben werden: kein Arbeitsordner."));
    return QString();
  }
  QByteArray document;
  QString error;
  // The second half runs only when the document is complete, so a failed layout never reaches the
  // existing file. Either step leaves its reason in error for the message below.
  if (!MakeForm(style, request)->WriteDocument(document, &error) || !WriteFileAtomically(file, document, &error)) {
    ShowError(QStringLiteral("Die PDF-Datei %1 konnte nicht geschrieben werden: %2")
                  .arg(QDir::toNativeSeparators(file), error));
    return QString();
  }

  MainWindow().ProcessEvents();
  if (target == PdfTarget::Mail) {
    // The mailer's answer is not used: the file name is returned whether or not the mail went out.
    if (MailerHook())
      MailerHook()(file, 0);
    else
      SendData(file, 0);
  } else if (Options.HtmlStartBrowser) {
    OpenWrittenFile(file);
  }
  return file;
}

namespace {

PdfRequest RequestFrom(const TFormTrailvex& form) {
  PdfRequest request;
  // Without a tab set this is false, and MakePdf then does nothing.
  request.ProfileTabShown = form.TabSet1 && form.TabSet1->currentIndex() == 0;
  request.Profile = form.ProfilPicture();
  return request;
}

PdfStyle StyleFromKeyboard() { return ShiftHeld() ? PdfStyle::Report : PdfStyle::Plain; }

}  // namespace

void PDFgenerieren1Click(TFormTrailvex& form) { MakePdf(RequestFrom(form), PdfTarget::Open, StyleFromKeyboard()); }

void PDFDatei1Click(TFormTrailvex& form) { MakePdf(RequestFrom(form), PdfTarget::Mail, StyleFromKeyboard()); }

void BindPdfCommands(TFormTrailvex& form) {
  // The handlers keep this pointer, so the form has to live as long as they can be called.
  TFormTrailvex* f = &form;
  form.RegisterHandler(QStringLiteral("PDFgenerieren1Click"), [f](QAction*) { PDFgenerieren1Click(*f); });
  form.RegisterHandler(QStringLiteral("PDFDatei1Click"), [f](QAction*) { PDFDatei1Click(*f); });
}

void SetPdfModifiers(std::function<Qt::KeyboardModifiers()> modifiers) { ModifiersHook() = std::move(modifiers); }

void SetPdfMailer(std::function<bool(const QString& file, int mode)> mailer) { MailerHook() = std::move(mailer); }
