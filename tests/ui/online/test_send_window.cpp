// The send window against a local SMTP sink: what arrives (sender,
// recipient, subject, attachment, the "." and dot lines), the input errors,
// a server that wants a login, Escape during the transfer, and the dial-up
// loop with a fake dial-up service.

#include "model/options.h"
#include "platform/dialup.h"
#include "support/fake_dialogs.h"
#include "support/local_servers.h"
#include "support/options_guard.h"
#include "ui/online/dialer_window.h"
#include "ui/online/send_window.h"
#include "ui/online/smtp_mail.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class FakeDialUp : public DialUpService {
 public:
  FakeDialUp() { SetDialUpService(this); }
  ~FakeDialUp() override { SetDialUpService(nullptr); }
  int RasEnumEntries(QStringList& list) override {
    list = entries;
    return kRasSuccess;
  }
  int RasEnumConnections(QList<RasConnectionHandle>& list) override {
    list = connections;
    return kRasSuccess;
  }
  int RasGetEntryDialParams(RasDialParams& params, bool& saved) override {
    params.UserName = QStringLiteral("kunde");
    params.Password = QStringLiteral("geheim");
    saved = true;
    return kRasSuccess;
  }
  int RasDial(const RasDialParams& params, RasConnectionHandle& connection) override {
    dialled << params.EntryName;
    connection = dialError == kRasSuccess ? 7 : 0;
    return dialError;
  }
  int RasHangUp(RasConnectionHandle connection) override {
    hungUp << connection;
    return kRasSuccess;
  }
  QString RasGetErrorString(int error) override { return QStringLiteral("Fehler %1").arg(error); }

  QStringList entries;
  QList<RasConnectionHandle> connections;
  int dialError = kRasSuccess;
  QStringList dialled;
  QList<RasConnectionHandle> hungUp;
};

class SendWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Options.PermanentLine = true;
    Options.HangUpAfterSend = true;
    ASSERT_TRUE(folder_.isValid());
    attachment_ = folder_.filePath(QStringLiteral("Tour Süd.kvq"));
    QFile file(attachment_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("KVQ\x00\x01\x02profile", 13));
    TFormdialer::SetHangUpPauseForTests(0);
  }
  void TearDown() override {
    TFormdialer::SetShowHook({});
    TFormdialer::SetHangUpPauseForTests(1000);
  }

  void Fill(TFormSend& window, const QString& server) {
    window.FormShow();
    window.Edit1->setText(QStringLiteral("fahrer@example.org"));
    window.Edit2->setText(QStringLiteral("freund@example.org"));
    window.Edit3->setText(QStringLiteral("Trailvex KVQData-Attachement"));
    window.Edit4->setText(server);
    window.Edit5->setText(attachment_);
    window.Memo1->setPlainText(QStringLiteral("Join the Trailvex-Data-Ring\n.\n.hidden\nEnde"));
  }

  OptionsGuard options_;
  FakeDialogService dialogs_;
  QTemporaryDir folder_;
  QString attachment_;
};

TEST_F(SendWindowTest, MailArrivesWithItsAttachment) {
  LocalSmtpSink sink;
  TFormSend window;
  Fill(window, sink.Server());
  window.Edit3->setText(QStringLiteral("Betreff\r\nBcc: fremder@example.org"));
  window.BitBtn1->click();
  EXPECT_EQ(window.result(), TFormSend::ResultSent);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  ASSERT_EQ(sink.mails().size(), 1);
  const LocalSmtpSink::Mail mail = sink.mails()[0];
  EXPECT_EQ(mail.From, QByteArray("<fahrer@example.org>"));
  EXPECT_EQ(mail.To, QList<QByteArray>{"<freund@example.org>"});
  const QList<QByteArray> lines = mail.Data.split('\n');
  EXPECT_TRUE(mail.Data.contains("\r\nSubject: BetreffBcc: fremder@example.org\r\n"));
  EXPECT_FALSE(mail.Data.contains("\nBcc:"));
  EXPECT_TRUE(lines.contains("Join the Trailvex-Data-Ring\r"));
  EXPECT_TRUE(lines.contains(",\r"));
  EXPECT_TRUE(lines.contains(".hidden\r"));
  EXPECT_FALSE(lines.contains(".\r"));
  EXPECT_TRUE(mail.Data.contains("Content-Type: application/octet-stream"));
  EXPECT_TRUE(mail.Data.contains("Content-Disposition: attachment; filename=\"=?UTF-8?B?" +
                                 QStringLiteral("Tour Süd.kvq").toUtf8().toBase64() + "?=\""));
  EXPECT_TRUE(mail.Data.contains(QByteArray("KVQ\x00\x01\x02profile", 13).toBase64()));
  EXPECT_FALSE(window.ProgressBar1->isVisible());
}

TEST_F(SendWindowTest, InputErrorsKeepTheWindowOpen) {
  LocalSmtpSink sink;
  TFormSend window;
  Fill(window, QString());
  window.BitBtn1Click();
  window.Edit4->setText(sink.Server());
  window.Edit2->clear();
  window.BitBtn1Click();
  ASSERT_EQ(dialogs_.messages.size(), 2);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("\rKein SMTP-Server angegeben"));
  EXPECT_EQ(dialogs_.messages[1].text, QStringLiteral("\rKein Empfänger angegeben"));
  EXPECT_EQ(window.result(), 0);
  EXPECT_TRUE(sink.commands().isEmpty());
}

TEST_F(SendWindowTest, ServerThatWantsALoginSendsNothing) {
  LocalSmtpSink sink(true);
  TFormSend window;
  Fill(window, sink.Server());
  window.BitBtn1Click();
  EXPECT_EQ(window.result(), TFormSend::ResultSent);
  EXPECT_TRUE(sink.mails().isEmpty());
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(
      dialogs_.messages[0].text,
      QStringLiteral("\rE-Mail konnte nicht verschickt werden!\rDeaktivieren Sie bitte die Standleitungsoption."));
}

TEST_F(SendWindowTest, EscapeDuringTheTransferDeliversNothing) {
  FakeDialUp dialUp;
  dialUp.connections << 3;  // an active dial-up connection: no dialling
  Options.PermanentLine = false;
  LocalSmtpSink sink(false, 400);
  TFormSend window;
  Fill(window, sink.Server());
  QTimer::singleShot(100, &window, [&] {
    QCoreApplication::postEvent(window.Memo1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  window.BitBtn1Click();
  // Let the sink see whatever is still under way.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
  EXPECT_TRUE(sink.commands().contains("DATA"));
  EXPECT_TRUE(sink.mails().isEmpty());
  EXPECT_EQ(window.result(), TFormSend::ResultSent);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("\rE-Mail konnte nicht verschickt werden"));
  EXPECT_TRUE(dialUp.hungUp.isEmpty());
}

TEST_F(SendWindowTest, FailedDialAnsweredNoClosesWithoutSending) {
  FakeDialUp dialUp;
  dialUp.entries << QStringLiteral("Provider");
  dialUp.dialError = 678;
  Options.PermanentLine = false;
  LocalSmtpSink sink;
  int shown = 0;
  QString password;
  TFormdialer::SetShowHook([&](TFormdialer& dialer) {
    ++shown;
    password = dialer.Password->text();
    EXPECT_EQ(dialer.Password->echoMode(), QLineEdit::Password);
    dialer.Button1->click();
  });
  dialogs_.answers << DialogAnswer::Yes << DialogAnswer::No;
  TFormSend window;
  Fill(window, sink.Server());
  window.BitBtn1Click();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(password, QStringLiteral("geheim"));
  EXPECT_EQ(dialUp.dialled, (QStringList{QStringLiteral("Provider"), QStringLiteral("Provider")}));
  ASSERT_EQ(dialogs_.questions.size(), 2);
  EXPECT_EQ(dialogs_.questions[0].text, QStringLiteral("\rWiederholen?"));
  EXPECT_EQ(window.result(), TFormSend::ResultSent);
  EXPECT_TRUE(sink.commands().isEmpty());
}

TEST_F(SendWindowTest, DialledConnectionSendsAndHangsUp) {
  FakeDialUp dialUp;
  dialUp.entries << QStringLiteral("Provider");
  Options.PermanentLine = false;
  LocalSmtpSink sink;
  TFormdialer::SetShowHook([](TFormdialer& dialer) { dialer.Button1->click(); });
  TFormSend window;
  Fill(window, sink.Server());
  EXPECT_TRUE(window.CheckBox1->isChecked());
  window.BitBtn1Click();
  EXPECT_EQ(sink.mails().size(), 1);
  EXPECT_EQ(dialUp.hungUp, QList<RasConnectionHandle>{7});
  EXPECT_EQ(window.result(), TFormSend::ResultSent);
}

TEST_F(SendWindowTest, NoDialUpEntryShowsTheLongBoxAndStaysOpen) {
  FakeDialUp dialUp;
  Options.PermanentLine = false;
  bool dialerShown = false;
  TFormdialer::SetShowHook([&](TFormdialer&) { dialerShown = true; });
  TFormSend window;
  Fill(window, QStringLiteral("127.0.0.1:1"));
  window.BitBtn1Click();
  EXPECT_FALSE(dialerShown);
  EXPECT_EQ(window.result(), 0);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith(QStringLiteral("\rVerbindung kann nicht hergestellt werden!\r\r")));
  EXPECT_TRUE(dialogs_.messages[0].text.endsWith(QStringLiteral("unter dem Schlagwort DFÜ-Netzwerk.")));
}

TEST(MailText, DotLinesAndHeaderBreaks) {
  EXPECT_EQ(MailBodyLines({QStringLiteral("."), QStringLiteral(".."), QStringLiteral(". a")}),
            (QStringList{QStringLiteral(","), QStringLiteral(".."), QStringLiteral(". a")}));
  EXPECT_EQ(HeaderSafeText(QStringLiteral("a@b.de\r\nRCPT TO:<x>")), QStringLiteral("a@b.deRCPT TO:<x>"));
  EXPECT_EQ(SmtpUrl(QStringLiteral("mail.example.org")), QStringLiteral("smtp://mail.example.org"));
  EXPECT_EQ(SmtpUrl(QStringLiteral("smtps://mail.example.org")), QStringLiteral("smtps://mail.example.org"));
}

TEST(MailText, InvalidAddressWarns) {
  FakeDialogService dialogs;
  TFormSend window;
  EXPECT_FALSE(window.CheckAddress(QStringLiteral("@example.org")));
  EXPECT_TRUE(window.CheckAddress(QStringLiteral("a@example.org")));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("EMail Adresse ist ungültig!"));
}

}  // namespace
