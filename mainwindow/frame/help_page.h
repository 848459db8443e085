#pragma once
// The program's help: one HTML page built into the program. It is written
// out with the key list filled in from the command table and opened in the
// browser through the shell service at the anchor of the help context asked.

#include <QKeySequence>
#include <QString>

class QObject;
class TFormTrailvex;

// The places of the page the menu "?" jumps to; the numbers are the old
// help contexts.
enum class HelpContext {
  Contents = 0,
  HelpOnHelp = 1,
  Search = 100,
  KeyList = 102,
  Faq = 205,
};

// The anchor (without "#") of a context; the start of the page for unknown ones.
QString HelpAnchor(HelpContext context);
QString HelpAnchorOfNumber(int context);

// The key list as HTML tables: every key a command carries, in the order of
// the table, with the caption of the command that takes it; then the
// window's own keys of the key map.
QString HelpKeyListHtml();
// A key as the list prints it ("Strg+Umschalt+T").
QString HelpKeyText(const QKeySequence& key);

// The page as it is shown: the built-in page with its key list filled in.
QString HelpPageHtml();

// Where the page is written; a folder of its own in the temporary folder
// unless set (tests set one).
void SetHelpFolder(const QString& folder);
QString HelpPagePath();

// Writes the page out and has the desktop open it at the context's anchor.
// False when it could not be written. The window goes on meanwhile; when the
// opener then gives up, however late, the user is told, unless Owner (if
// given) is gone by then.
bool OpenHelp(HelpContext context, QObject* owner = nullptr);
// The same for a window's help button, by its context number.
bool OpenHelpAt(int context, QObject* owner = nullptr);

// "&Inhalt...", "Thema &Suchen...", "&Hilfe benutzen...", "Tastaturbele&gung", "&FAQ".
void BindHelpCommands(TFormTrailvex& form);
