/*
 * Checks how SendData hands a profile file (mode 0) or a bug report (mode 1) either to the
 * desktop's xdg-email or to the program's own mail window, and which error text follows a failure.
 * Options.InternalMail picks the way. For the client way a fake shell script records its arguments
 * and ends with a chosen code; for the window way a hook collects the fields it is given. The
 * fixture replaces PATH, clears the hook and gathers dialog texts, so a test installs its client
 * or hook first, then sends, then compares. One test runs the real xdg-email where it exists.
 */
#include "mainwindow/export/send_data.h"

#include "mainwindow/export/mail_commands.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/options.h"
#include "platform/mail_client.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

// Compared character for character with the dialog text, so the missing full stop in kNotFound
// counts. The result table further down spells the same texts again on its own.
const QString kCancelled = QStringLiteral("Benutzer hat Senden abgebrochen oder MAPI nicht installiert.");
const QString kUnknown = QStringLiteral("Unbekannter Fehler.");
const QString kNotFound = QStringLiteral("Datei zum Anhängen nicht gefunden");
const QString kNotOpened = QStringLiteral("Datei zum Anhängen konnte nicht geöffnet werden.");

// Puts a stand-in xdg-email into a folder of its own and makes that folder the
// whole PATH of this process, so the desktop's program is never reached. The
// stand-in writes its arguments, each ended by a NUL byte, to a file beside it
// and ends with the exit code the test chose.
class FakeXdgEmail {
 public:
  // dir_ and oldPath_ are both ready before the body runs, so the old PATH is saved before it is
  // replaced. Until an Install call the folder holds no xdg-email, which is itself a case under
  // test.
  FakeXdgEmail() : oldPath_(qgetenv("PATH")) { qputenv("PATH", dir_.path().toLocal8Bit()); }
  ~FakeXdgEmail() { qputenv("PATH", oldPath_); }

  // Installs a stand-in that ends with the exit code, one that kills itself,
  // or one that cannot be started.
  void Install(int exitCode) { Write(QStringLiteral("exit %1\n").arg(exitCode), true); }
  // $$ is the script's own process number. The line runs after the arguments are written, so a
  // crashed client still counts as started.
  void InstallCrashing() { Write(QStringLiteral("kill -9 $$\n"), true); }
  void InstallNotExecutable() { Write(QStringLiteral("exit 0\n"), false); }

  // The script's redirection creates the file even for an empty argument list, so its existence
  // alone proves a start.
  bool WasStarted() const { return QFile::exists(ArgumentsFile()); }
  QStringList Arguments() const {
    QFile file(ArgumentsFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList arguments;
    for (const QByteArray& part : file.readAll().split('\0')) arguments << QString::fromUtf8(part);
    // Two arguments a and b are stored as a, NUL, b, NUL and split into "a", "b" and "". Only that
    // last empty part goes; an empty argument in the middle is kept.
    arguments.removeLast();  // after the last NUL
    return arguments;
  }

 private:
  QString ArgumentsFile() const { return dir_.filePath(QStringLiteral("arguments")); }
  void Write(const QString& end, bool executable) {
    // Drops the record of an earlier run, so that WasStarted and Arguments speak only of the
    // client installed last.
    QFile::remove(ArgumentsFile());
    const QString path = dir_.filePath(QStringLiteral("xdg-email"));
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\n");
    // With PATH cut down to this folder, the script has to get by on what the shell itself
    // provides. Quoting "$@" keeps blanks and line breaks inside one argument, and NUL is a safe
    // divider because no argument can contain it.
    script.write(
        QStringLiteral("for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1'\n").arg(ArgumentsFile()).toUtf8());
    script.write(end.toUtf8());
    // Closing flushes the text and ends the write access; Linux refuses to execute a file that is
    // still open for writing.
    script.close();
    // setPermissions replaces the whole set, so a script that was executable before loses that
    // right when the flag is false.
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable) permissions |= QFileDevice::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
  }

  QTemporaryDir dir_;
  QByteArray oldPath_;
};

// Gives each test a fake client, an existing attachment and known mail options. client_ is built
// before SetUp and destroyed after TearDown, so the replaced PATH covers the whole test.
class SendDataTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    // The program's own mail window, which installing the windows sets up,
    // is left out here: each test installs the hook it looks at.
    SetSendWindowHook({});
    Options.InternalMail = false;
    Options.EMailAddress = QStringLiteral("jörg@example.org");
    Options.SmtpServer = QStringLiteral("mail.example.org");
    // The blank and the umlaut show whether the path reaches the client as one argument and in
    // UTF-8.
    attachment_ = files_.filePath(QStringLiteral("Runde am Möhnesee.kvq"));
    QFile file(attachment_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("KVQ");
  }
  void TearDown() override {
    // Hooks set by the tests capture local variables by reference. Clearing the hook keeps a later
    // send from calling into a test that has ended.
    SetSendWindowHook({});
    EmptyRecordingTest::TearDown();
  }

  // Also checks that each dialog shown was an error, so a comparison of the texts covers the kind
  // as well.
  QStringList Messages() const {
    QStringList texts;
    for (const FakeDialogService::Shown& shown : dialogs_.messages) {
      EXPECT_EQ(shown.kind, DialogKind::Error);
      texts << shown.text;
    }
    return texts;
  }

  FakeDialogService dialogs_;
  FakeXdgEmail client_;
  QTemporaryDir files_;
  QString attachment_;
};

// ---- The desktop's mail client ---------------------------------------------------------

TEST_F(SendDataTest, AFileGoesToTheClientAsAttachmentWithoutRecipient) {
  client_.Install(0);
  EXPECT_TRUE(SendData(attachment_, 0));
  EXPECT_EQ(client_.Arguments(), (QStringList{"--utf8", "--subject", "Trailvex KVQData-Attachment", "--body",
                                              "Join the Trailvex-Data-Ring", "--attach", attachment_}));
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(SendDataTest, ABugReportGoesToTheSupportAddressWithoutAttachment) {
  client_.Install(0);
  // Line break, quotes, ampersand and $HOME must arrive unchanged; a shell between the program and
  // the client would expand or split them.
  const QString report = QStringLiteral("Fehler beim Öffnen\nZeile 2: \"x\" & 'y' $HOME");
  EXPECT_TRUE(SendData(report, 1));
  const QStringList arguments = client_.Arguments();
  EXPECT_EQ(arguments,
            (QStringList{"--utf8", "--subject", "Trailvex BugReport", "--body", report, "support@trailvex.invalid"}));
  EXPECT_FALSE(arguments.contains(QStringLiteral("--attach")));
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(SendDataTest, TheSupportAddressIsNoRoutableAddress) {
  EXPECT_TRUE(QString::fromLatin1(kSupportMailAddress).endsWith(QStringLiteral("@trailvex.invalid")));
  const ClientMailMessage report = BuildClientMailMessage(QStringLiteral("r"), 1);
  // Must stop the test on failure, since the next lines read element 0.
  ASSERT_EQ(report.Recipients.size(), 1);
  EXPECT_EQ(report.Recipients[0].Name, QStringLiteral("Orvexsoft-Supportanfrage"));
  EXPECT_EQ(report.Recipients[0].Address, QString::fromLatin1(kSupportMailAddress));
  EXPECT_TRUE(BuildClientMailMessage(attachment_, 0).Recipients.isEmpty());
}

TEST_F(SendDataTest, AnEmptyReportIsSentWithoutText) {
  // xdg-email refuses an empty option value; the report is sent without one.
  client_.Install(0);
  // Both --body and its value are left out, not just the value; subject and recipient stay.
  EXPECT_TRUE(SendData(QString(), 1));
  EXPECT_EQ(client_.Arguments(),
            (QStringList{"--utf8", "--subject", "Trailvex BugReport", "support@trailvex.invalid"}));
}

TEST_F(SendDataTest, EveryExitCodeOfTheClientShowsItsMessage) {
  const struct {
    int exitCode;
    QString message;  // empty: nothing shown
  } cases[] = {
      {0, QString()}, {1, kUnknown},   {2, kNotFound}, {3, kCancelled},
      {4, kUnknown},  {5, kNotOpened}, {6, kUnknown},  // a code xdg-email does not define
  };
  // Runs each code in both modes, 14 sends in all. Exit code 3 for example must give false and
  // kCancelled whether a file or a report was sent.
  for (const auto& c : cases) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "exit " << c.exitCode << " mode " << mode);
      // The fake service keeps adding to this list, so without clearing it the texts of earlier
      // rounds would show up in Messages().
      dialogs_.messages.clear();
      client_.Install(c.exitCode);
      // Success is expected exactly where no message is, which is only exit code 0.
      EXPECT_EQ(SendData(mode == 0 ? attachment_ : QStringLiteral("Bericht"), mode), c.message.isEmpty());
      EXPECT_TRUE(client_.WasStarted());
      EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
  }
}

TEST_F(SendDataTest, AClientThatCannotBeStartedCountsAsCancelled) {
  // No xdg-email on the PATH at all.
  EXPECT_FALSE(SendData(attachment_, 0));
  EXPECT_EQ(Messages(), QStringList{kCancelled});

  dialogs_.messages.clear();
  // Second way to fail at the start: the program is now found on the PATH but has no execute
  // permission.
  client_.InstallNotExecutable();
  EXPECT_FALSE(SendData(QStringLiteral("Bericht"), 1));
  EXPECT_FALSE(client_.WasStarted());
  EXPECT_EQ(Messages(), QStringList{kCancelled});
}

TEST_F(SendDataTest, AClientThatCrashesIsAFailure) {
  client_.InstallCrashing();
  EXPECT_FALSE(SendData(attachment_, 0));
  EXPECT_TRUE(client_.WasStarted());
  // A client that started and then died is told apart from one that never started, which gives
  // kCancelled.
  EXPECT_EQ(Messages(), QStringList{kUnknown});
}

TEST_F(SendDataTest, NoFileInHandIsAnAttachmentNotFound) {
  client_.Install(0);
  EXPECT_FALSE(SendData(QString(), 0));
  // The installed client would end with 0, so the refusal has to come from SendData before any
  // start.
  EXPECT_FALSE(client_.WasStarted());
  EXPECT_EQ(Messages(), QStringList{kNotFound});
}

TEST_F(SendDataTest, AnUnknownModeSendsNothing) {
  client_.Install(0);
  Options.InternalMail = false;
  EXPECT_FALSE(SendData(attachment_, 2));
  int windows = 0;
  SetSendWindowHook([&windows](const SendWindowFields&) { ++windows; });
  // The mode is tried again with the own window switched on, so that neither way accepts 2. The
  // counting hook would reveal a window opened by mistake.
  Options.InternalMail = true;
  EXPECT_FALSE(SendData(attachment_, 2));
  EXPECT_EQ(windows, 0);
  EXPECT_FALSE(client_.WasStarted());
  EXPECT_TRUE(Messages().isEmpty());
}

// Tests the number-to-text mapping alone, without the fixture. Results such as 4 and 22 are
// expected to give an empty text, just like 0.
TEST(MailResultMessages, EveryResultOfTheClientHasItsText) {
  const struct {
    int result;
    const char* message;
  } cases[] = {
      {0, ""},
      {1, "Benutzer hat Senden abgebrochen oder MAPI nicht installiert."},
      {2, "Unbekannter Fehler."},
      {3, "Benutzerlogin (z.B. bei Outlook) fehlgeschlagen."},
      {4, ""},
      {5, "Nicht genug Speicher."},
      {9, "Zu viele Dateien zum Anhängen."},
      {10, "Zu viele Empfänger angegeben."},
      {11, "Datei zum Anhängen nicht gefunden"},
      {12, "Datei zum Anhängen konnte nicht geöffnet werden."},
      {14, "Empfänger nicht in Adressbuch gefunden. (Nur möglich, wenn Emailadresse nicht angegeben.)"},
      {15, "Empfängertyp nicht MAPI_TO, MAPI_CC oder MAPI_BCC."},
      {18, "Text zu groß."},
      {21, "Empfänger nicht eindeutig. (Nur möglich, wenn Emailadresse nicht angegeben.)"},
      {22, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MailResultMessage(c.result), QString::fromUtf8(c.message)) << c.result;
}

// The real xdg-email, where installed, checks the attachment before it
// looks for a mail program: a missing file ends it with its own exit code.
TEST_F(SendDataTest, TheDesktopClientReportsAMissingAttachment) {
  const QString real = QStringLiteral("/usr/bin/xdg-email");
  if (!QFile::exists(real)) GTEST_SKIP() << "xdg-email is not installed";
  QTemporaryDir bin;
  ASSERT_TRUE(QFile::link(real, bin.filePath(QStringLiteral("xdg-email"))));
  // This is the fixture's own PATH, not the desktop's. It is put back before the checks, so that
  // the rest of the test sees the fake folder again.
  const QByteArray before = qgetenv("PATH");
  // The linked client is found first. The system folders follow because the real xdg-email is a
  // shell script that calls other programs.
  qputenv("PATH", (bin.path() + QStringLiteral(":/usr/bin:/bin")).toLocal8Bit());
  const bool sent = SendData(files_.filePath(QStringLiteral("fehlt.kvq")), 0);
  qputenv("PATH", before);
  EXPECT_FALSE(sent);
  EXPECT_EQ(Messages(), QStringList{kNotFound});
}

// ---- The program's own mail window -----------------------------------------------------

TEST_F(SendDataTest, TheOwnWindowGetsTheFieldsOfEachMode) {
  // Installed although it must not run: only with a working client does the later WasStarted check
  // prove that the window way bypasses it.
  client_.Install(0);
  Options.InternalMail = true;
  QList<SendWindowFields> shown;
  SetSendWindowHook([&shown](const SendWindowFields& fields) { shown << fields; });

  const QString missing = QStringLiteral("/nirgends/fehlt.kvq");
  EXPECT_TRUE(SendData(missing, 0));
  EXPECT_TRUE(SendData(QStringLiteral("Absturz beim Laden"), 1));
  // Guards the access to shown[0] and shown[1] below.
  ASSERT_EQ(shown.size(), 2);

  const SendWindowFields& file = shown[0];
  EXPECT_EQ(file.Caption, QStringLiteral("KVQData Attachement"));
  EXPECT_EQ(file.Sender, QStringLiteral("jörg@example.org"));
  EXPECT_EQ(file.Recipient, QString());
  EXPECT_EQ(file.Subject, QStringLiteral("Trailvex KVQData-Attachement"));
  EXPECT_EQ(file.SmtpServer, QStringLiteral("mail.example.org"));
  EXPECT_EQ(file.FileName, missing);  // shown as given, even when it does not exist
  EXPECT_EQ(file.AddedLines, QStringList{QStringLiteral("Join the Trailvex-Data-Ring")});

  const SendWindowFields& report = shown[1];
  EXPECT_EQ(report.Caption, QStringLiteral("Trailvex BugReport"));
  EXPECT_EQ(report.Sender, QStringLiteral("jörg@example.org"));
  // Empty here as well, while the client way addresses the same report to the support address.
  EXPECT_EQ(report.Recipient, QString());
  EXPECT_EQ(report.Subject, QStringLiteral("Trailvex BugReport"));
  EXPECT_EQ(report.SmtpServer, QStringLiteral("mail.example.org"));
  EXPECT_EQ(report.FileName, QString());
  EXPECT_EQ(report.AddedLines, QStringList{QStringLiteral("Absturz beim Laden")});

  EXPECT_FALSE(client_.WasStarted());
  EXPECT_TRUE(Messages().isEmpty());
}

// Pins both spellings, "Attachement" for the window and "Attachment" for the client. Changing
// either one also breaks the tests that compare the full fields or arguments.
TEST_F(SendDataTest, TheTwoWaysSpellTheSubjectDifferently) {
  EXPECT_EQ(BuildSendWindowFields(attachment_, 0).Subject, QStringLiteral("Trailvex KVQData-Attachement"));
  EXPECT_EQ(BuildClientMailMessage(attachment_, 0).Subject, QStringLiteral("Trailvex KVQData-Attachment"));
}

TEST_F(SendDataTest, WithoutTheOwnWindowNothingIsShown) {
  // Without an installed mail window the internal way does nothing visible.
  client_.Install(0);
  Options.InternalMail = true;
  // With no hook set, SendData reports false and does not fall back to the client, even though one
  // is ready.
  EXPECT_FALSE(SendData(attachment_, 0));
  EXPECT_FALSE(SendData(QStringLiteral("Bericht"), 1));
  EXPECT_FALSE(client_.WasStarted());
  EXPECT_TRUE(Messages().isEmpty());
}

// ---- The command -----------------------------------------------------------------------

TEST_F(SendDataTest, TheMenuItemMailsTheProfileFileInHand) {
  auto form = std::make_unique<TFormTrailvex>();
  EXPECT_TRUE(form->IsHandlerBound(QStringLiteral("KVQDatei1Click")));
  EXPECT_FALSE(form->UnboundCommands().contains(QStringLiteral("KVQDatei1")));
  QAction* item = form->Command(QStringLiteral("KVQDatei1"));
  ASSERT_NE(item, nullptr);
  // trigger() does nothing on a disabled action, so the checks below would fail without showing
  // why.
  ASSERT_TRUE(item->isEnabled());

  client_.Install(0);
  // Set only after the form was built, so the command has to read the path at the moment it is
  // triggered.
  Options.ProfilePath = attachment_;
  item->trigger();
  EXPECT_EQ(client_.Arguments(), (QStringList{"--utf8", "--subject", "Trailvex KVQData-Attachment", "--body",
                                              "Join the Trailvex-Data-Ring", "--attach", attachment_}));

  // The own window takes the same file when it is switched on.
  Options.InternalMail = true;
  QStringList files;
  SetSendWindowHook([&files](const SendWindowFields& fields) { files << fields.FileName; });
  // Same item, same form: the switch takes effect on the next click, and exactly one window
  // receives the file.
  item->trigger();
  EXPECT_EQ(files, QStringList{attachment_});
  EXPECT_TRUE(Messages().isEmpty());
}

}  // namespace
