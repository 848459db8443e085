#pragma once
// The program's one mail service: a file as an attachment (mode 0: the
// loaded profile file, a PDF page, an archive) or a bug report text to the
// maker's support (mode 1). With the setting InternalMail the program's own
// mail window takes it over; otherwise the desktop's mail client opens a
// compose window filled with subject, text, attachment and recipient, and
// its failures are shown here in an error box.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The support address of the bug reports. A placeholder that no mail
// server delivers to, until the maker names a real one.
inline constexpr const char* kSupportMailAddress = "support@trailvex.invalid";
inline constexpr const char* kSupportMailName = "Orvexsoft-Supportanfrage";

// Mode 0: data is the full name of the file to attach. Mode 1: data is the
// text of a bug report. Other modes send nothing. Returns false when nothing
// was handed on or a failure message was shown.
bool SendData(const QString& data, int mode);

// ---- The program's own mail window -------------------------------------------------

// What the own mail window is filled with before it is shown modally.
struct SendWindowFields {
  QString Caption;         // the window's caption
  QString Sender;          // "Absender:"
  QString Recipient;       // "&Empfänger" (the user fills it in)
  QString Subject;         // "Betreff"
  QString SmtpServer;      // "SMTP-Server"
  QString FileName;        // "Datei", the attachment
  QStringList AddedLines;  // lines added to the window's text
};

SendWindowFields BuildSendWindowFields(const QString& data, int mode);

// Shows the own mail window modally with the fields; the window sends over
// SMTP and reports its own problems. The program start installs the window;
// without a hook (in tests) SendData shows nothing and returns false. An
// empty function removes it.
using SendWindowHook = std::function<void(const SendWindowFields&)>;
void SetSendWindowHook(SendWindowHook hook);

// ---- The desktop's mail client -----------------------------------------------------

struct ClientMailMessage {
  QString Subject;
  QString NoteText;
  struct Recipient {
    QString Name;
    QString Address;
  };
  QList<Recipient> Recipients;
  QStringList Files;  // full path names; the client takes the names from them
};

ClientMailMessage BuildClientMailMessage(const QString& data, int mode);

// The mail client's exit code as one of the result numbers below: 0 for
// success, 1 when the user cancelled or no client could be started, 2 for
// an unknown failure, 11 for a missing and 12 for an unreadable attachment.
int MailResultFromClientExit(int exitCode);

// The message of a result number; empty for 0 and every number without one.
QString MailResultMessage(int result);
