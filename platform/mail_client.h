#pragma once
// The desktop's mail client, reached through xdg-email: it opens the user's
// compose window filled with subject, text, attachment and recipient, and
// ends with one of xdg-email's exit codes. The program is started with an
// argument list, never through a command string. Tests install their own
// service or put a stand-in xdg-email on the PATH.

#include <QString>
#include <QStringList>

inline constexpr const char* kMailClientProgram = "xdg-email";

// Exit codes of xdg-email.
enum MailClientExit : int {
  MailClientSuccess = 0,
  MailClientSyntaxError = 1,
  MailClientFileMissing = 2,
  MailClientNoMethod = 3,  // no mail program could be found
  MailClientActionFailed = 4,
  MailClientNoReadPermission = 5,
  // Not xdg-email's own: the program could not be started, or it crashed.
  MailClientNotStarted = -1,
  MailClientCrashed = -2,
};

// One recipient; the mail client takes the address only.
struct MailClientRecipient {
  QString name;
  QString address;
};

// The arguments of xdg-email for a compose window. Empty subject or body
// texts are left out (xdg-email refuses empty option values); every file
// becomes one "--attach"; the recipients' addresses come last.
QStringList MailClientArguments(const QString& subject, const QString& body, const QStringList& attachments,
                                const QList<MailClientRecipient>& recipients);

class MailClientService {
 public:
  virtual ~MailClientService() = default;
  // Starts kMailClientProgram (found on the PATH) with the arguments and
  // waits until it ends. Returns its exit code, MailClientNotStarted when it
  // could not be started, MailClientCrashed when it did not end normally.
  virtual int Run(const QStringList& arguments);
};

MailClientService& MailClient();
void SetMailClientService(MailClientService* service);  // nullptr restores the desktop one
