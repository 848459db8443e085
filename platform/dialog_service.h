#pragma once
// Every message box, question and input box of the program goes through the
// dialog service, so that tests can answer them and nothing blocks headless.

#include <QString>
#include <QStringList>

enum class DialogKind { Information, Warning, Error, Question };

// Buttons a question offers; the answer is the button pressed.
// YesNoAll: "&Ja", "&Nein" and "&Alle" (yes to this and every following
// question of the same run); Escape answers No.
enum class DialogButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoAbort, YesNoAll };
enum class DialogAnswer { Ok, Cancel, Yes, No, Abort, All };

class DialogService {
 public:
  virtual ~DialogService() = default;

  // A message with an OK button.
  virtual void showMessage(DialogKind kind, const QString& title, const QString& text) = 0;

  // A question; returns the button pressed (Escape gives Cancel, or No when
  // the buttons offer no Cancel).
  virtual DialogAnswer ask(DialogKind kind, const QString& title, const QString& text,
                           DialogButtons buttons) = 0;

  // An input box; false when cancelled. value holds the default on entry.
  virtual bool inputText(const QString& title, const QString& prompt, QString& value) = 0;

  // File choosers; empty when cancelled. Filters are written "Name|*.a;*.b|...".
  virtual QString chooseOpenFile(const QString& title, const QString& folder,
                                 const QString& filter) = 0;
  // The same with the filter shown first: filterIndex counts from 1 (0 or a
  // number past the end shows the first); after a choice it holds the filter
  // the user ended with. Services without filters leave it alone.
  virtual QString chooseOpenFileWithFilter(const QString& title, const QString& folder,
                                           const QString& filter, int& filterIndex) {
    return chooseOpenFile(title, folder, filter);
  }
  virtual QString chooseSaveFile(const QString& title, const QString& folder,
                                 const QString& filter) = 0;
};

// The service in use. Until one is installed, a headless service answers every
// question with its default (Cancel/No) and logs messages to stderr.
// The window the program's dialogs are centred on: the active window, else
// the visible main window (while the program starts no window is active).
class QWidget;
QWidget* DialogParentWindow();

DialogService& Dialogs();
void SetDialogService(DialogService* service);  // nullptr restores the headless one

// The service the program installs at start: Qt message boxes and dialogs.
DialogService* WidgetDialogService();

// A "Name|*.a;*.b|..." filter as Qt's file dialogs take it, one entry per
// filter: "Name (*.a *.A *.b *.B)". Pattern lists become blank-separated,
// also one written into the name, and each pattern is offered in lower and
// upper case, since file dialogs here compare names case-sensitively. A
// filter without "|" is taken as written already for Qt.
QStringList QtFilterList(const QString& filter);
// The entries of QtFilterList joined with ";;".
QString QtFilter(const QString& filter);
