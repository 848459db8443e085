// The online services as the program sets them up: the version check row
// against a local server, the own mail window behind SendData with a
// profile file to a local SMTP sink, the installed elevation lookup and
// the point editor's online commands.

#include "mainwindow/tools/online_opening.h"

#include "analysis/pointeditor/editor_extensions.h"
#include "mainwindow/export/send_data.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/program_windows.h"
#include "model/elevation_lookup.h"
#include "model/elevation_settings.h"
#include "model/options.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/local_servers.h"
#include "support/recording_shell.h"
#include "ui/online/send_window.h"
#include "ui/online/update_window.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Registers the online windows but keeps all traffic on this computer: web pages go to the
// recording shell, and the tests bring their own local servers. FakeMainWindow notes the waves.
class OnlineOpeningTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    RegisterOnlineWindows();
    SetWindowFactory(&ProgramWindows());
    // Counts as being online, so the update window sends its request; the offline test switches it
    // off again.
    Options.PermanentLine = true;
  }
  void TearDown() override {
    TFormUp::SetShowHook({});
    TFormSend::SetShowHook({});
    SetSendWindowHook({});
    // Registering the online windows also installs an elevation lookup, which would otherwise stay
    // for the next test.
    SetElevationLookup(nullptr);
    SetWindowFactory(nullptr);
    EmptyRecordingTest::TearDown();
  }

  RecordingShell shell_;
  FakeDialogService dialogs_;
  FakeMainWindow main_;
};

TEST_F(OnlineOpeningTest, UpdateCheckAgainstTheLocalServerOpensTheDownloadPage) {
  LocalHttpServer server([](const QByteArray&) {
    LocalHttpServer::Response response;
    // The comment line carries build and version, 9999 and 9.9.9999, which the label shows. What
    // follows it is the news text, shown without the line break at its end.
    response.Body = "<!--JVQ-bv:9999:9.9.9999:-->\nAlles neu\n";
    return response;
  });
  // The program adds its page names to this address, so "/tv" is expected back in the server's
  // targets.
  Options.UpdateUrl = server.Base() + QStringLiteral("/tv");
  QString label;
  QString news;
  TFormUp::SetShowHook([&](TFormUp& window) {
    // Called by hand to run the check. Label and news are read right after it, so the answer must
    // have arrived by the time it returns.
    window.FormActivate();
    label = window.Label2->text();
    news = window.Memo1->toPlainText();
    window.BitBtn1->click();
  });
  ASSERT_TRUE(RunOpener(QStringLiteral("NachUpdatesuchen1Click")));
  // Exactly one request: the download page goes to the shell, which only records it, and so never
  // reaches the server.
  EXPECT_EQ(server.targets, QList<QByteArray>{"/tv/Sharindex.htm"});
  EXPECT_EQ(label, QStringLiteral("Trailvex Version 9.9.9999 (bv: 9999)"));
  EXPECT_EQ(news, QStringLiteral("Alles neu"));
  EXPECT_EQ(shell_.urls, QStringList{Options.UpdateUrl + QStringLiteral("/Sharwar.htm")});
  EXPECT_EQ(main_.waves, QList<int>{7});
}

TEST_F(OnlineOpeningTest, ClosingTheCheckOpensNothing) {
  // An empty address makes the window fall back to the built-in one. That is why the line is
  // switched off next: with it on, the check would leave this computer.
  Options.UpdateUrl.clear();
  Options.PermanentLine = false;  // offline: no request at all
  QString base;
  TFormUp::SetShowHook([&](TFormUp& window) {
    window.FormActivate();
    base = window.BaseUrl;
    // Closes without the download, so the shell must have been given no address.
    window.BitBtn2->click();
  });
  ASSERT_TRUE(RunOpener(QStringLiteral("NachUpdatesuchen1Click")));
  EXPECT_EQ(base, QString::fromLatin1(DefaultUpdateUrl));
  EXPECT_TRUE(shell_.urls.isEmpty());
}

TEST_F(OnlineOpeningTest, InternalMailSendsTheProfileFileToTheSink) {
  LocalSmtpSink sink;
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString profile = folder.filePath(QStringLiteral("Runde.kvq"));
  QFile file(profile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("KVQ-Profil");
  // Closed before the sending, so that the content is on disk when the mail is put together.
  file.close();
  Options.InternalMail = true;
  Options.EMailAddress = QStringLiteral("fahrer@example.org");
  // Sends the mail to the sink in this process; it has to be set before SendData runs.
  Options.SmtpServer = sink.Server();
  QString caption;
  TFormSend::SetShowHook([&](TFormSend& window) {
    caption = window.windowTitle();
    // The recipient is typed in the window, whereas sender and server come from the options.
    // BitBtn1 then sends.
    window.Edit2->setText(QStringLiteral("freund@example.org"));
    window.BitBtn1->click();
  });
  // The hook fills in and sends within this call, and the sink is read straight afterwards, so the
  // mail must be delivered when it returns.
  EXPECT_TRUE(SendData(profile, 0));
  EXPECT_EQ(caption, QStringLiteral("KVQData Attachement"));
  ASSERT_EQ(sink.mails().size(), 1);
  const LocalSmtpSink::Mail mail = sink.mails()[0];
  EXPECT_EQ(mail.From, QByteArray("<fahrer@example.org>"));
  EXPECT_TRUE(mail.Data.contains("Subject: Trailvex KVQData-Attachement\r\n"));
  EXPECT_TRUE(mail.Data.contains("filename=\"Runde.kvq\""));
  // The 10 bytes of the file give 16 base64 characters, few enough to stand on one line of the
  // mail and be found in one piece.
  EXPECT_TRUE(mail.Data.contains(QByteArray("KVQ-Profil").toBase64()));
  EXPECT_TRUE(mail.Data.contains("Join the Trailvex-Data-Ring\r\n"));
  // Neither an error nor any other message may have come up on the way.
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(OnlineOpeningTest, LookupAndEditorCommandsAreInstalled) {
  EXPECT_NE(CurrentElevationLookup(), nullptr);
  // No XML address is set yet, so the second name is the placeholder text.
  EXPECT_EQ(EditorExtensions().ElevationServiceNames(),
            (QStringList{QStringLiteral("api.geonames.org"), QStringLiteral("XML-Höhendienst (keine Adresse)")}));
  // The captions follow the addresses the settings give.
  const TElevationSettings saved = ElevationSettings;
  ElevationSettings.XmlUrl = QStringLiteral("https://xml.hoehen.example.org");
  EXPECT_EQ(EditorExtensions().ElevationServiceNames().value(1), QStringLiteral("xml.hoehen.example.org"));
  ElevationSettings = saved;
}

}  // namespace
