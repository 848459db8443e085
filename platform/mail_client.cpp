/*
 * Builds the xdg-email argument list for a compose window and runs the program, blocking the
 * caller until it ends. MailClient() gives the installed service, or the built-in one while none
 * is set.
 */
#include "platform/mail_client.h"

#include <QProcess>
#include <QStandardPaths>

QStringList MailClientArguments(const QString& subject, const QString& body, const QStringList& attachments,
                                const QList<MailClientRecipient>& recipients) {
  // Qt hands the arguments over as UTF-8; without "--utf8" xdg-email would
  // convert them once more from the locale's character set.
  QStringList arguments{QStringLiteral("--utf8")};
  if (!subject.isEmpty()) arguments << QStringLiteral("--subject") << subject;
  if (!body.isEmpty()) arguments << QStringLiteral("--body") << body;
  for (const QString& file : attachments) arguments << QStringLiteral("--attach") << file;
  for (const MailClientRecipient& recipient : recipients)
    if (!recipient.address.isEmpty()) arguments << recipient.address;
  return arguments;
}

int MailClientService::Run(const QStringList& arguments) {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(kMailClientProgram));
  if (program.isEmpty()) return MailClientNotStarted;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  // The child's output goes to this process's own channels, so nothing has to be read here.
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start();
  // -1 waits without a time limit; the default would give up after 30 seconds.
  if (!process.waitForStarted(-1)) return MailClientNotStarted;
  process.waitForFinished(-1);
  // Checked first because the exit code means nothing after a crash.
  if (process.exitStatus() != QProcess::NormalExit) return MailClientCrashed;
  return process.exitCode();
}

namespace {
MailClientService g_desktop;
MailClientService* g_current = nullptr;
}  // namespace

MailClientService& MailClient() { return g_current ? *g_current : g_desktop; }

// The pointer is only borrowed, so the service must outlive its installation.
void SetMailClientService(MailClientService* service) { g_current = service; }
