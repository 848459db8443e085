// The send window against a local SMTP sink: what arrives (sender,
// recipient, subject, attachment, the "." and dot lines), the input errors,
// a server that wants a login, Escape during the transfer, and the dial-up
// loop with a fake dial-up service.

#include "model/options.h"
#include "platform/dialup.h"
#include "support/fake_dialogs.h"
#include "support/local_servers.h"
#include "support/mouse_events.h"
#include "support/options_guard.h"
#include "ui/online/dialer_window.h"
#include "ui/online/send_window.h"
#include "ui/online/smtp_mail.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class FakeDialUp : public DialUpService {
 public:
  // The object is the service for exactly its own lifetime. Two alive at once would not work: the
  // end of either one leaves no service set.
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
  // Each entry gets the same saved login, whatever its name; the dialer tests rely on it to find
  // the password field filled.
  int RasGetEntryDialParams(RasDialParams& params, bool& saved) override {
    params.UserName = QStringLiteral("kunde");
    params.Password = QStringLiteral("geheim");
    saved = true;
    return kRasSuccess;
  }
  // The attempt is noted before its outcome is decided, so failed dials count in dialled too.
  // Success yields handle 7, which a later hang-up must name; failure yields 0.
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
  // What the service reports as already connected. RasDial does not add to it, so a test that
  // wants an existing connection fills it in.
  QList<RasConnectionHandle> connections;
  int dialError = kRasSuccess;
  QStringList dialled;
  QList<RasConnectionHandle> hungUp;
};

// Waits for a condition while events run, bounded by minutes.
template <class Condition>
bool WaitFor(Condition condition) {
  // Five minutes is only the upper bound for a slow machine; the loop ends as soon as the
  // condition holds.
  QDeadlineTimer bound(5 * 60 * 1000);
  while (!condition() && !bound.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more instead of reporting the timeout, so a condition met in the last round still
  // counts. It must therefore bear being called repeatedly.
  return condition();
}

// A window as the user has it: shown and active, so that focus changes
// send their events.
void Activate(QWidget& window) {
  window.show();
  window.activateWindow();
  // A failed ASSERT leaves only this helper; the caller goes on with a window that is not active.
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &window; }));
}

// A key pressed and released where the focus is.
void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  // The event carries no text, so this suits keys such as Return, Tab and Escape, not the typing
  // of letters.
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &press);
  // The press may have moved the focus or closed the window. As with a real keyboard, the release
  // goes to whatever has the focus now, and is dropped if nothing has.
  if (QWidget* now = QApplication::focusWidget()) {
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(now, &release);
  }
}

// A click as the window system gives it: a control that takes the focus
// on a click gets it with the press.
void Click(QWidget* button) {
  if (button->focusPolicy() & Qt::ClickFocus) button->setFocus(Qt::MouseFocusReason);
  const QPoint centre = button->rect().center();
  Press(button, Qt::LeftButton, Qt::NoModifier, centre);
  Release(button, Qt::LeftButton, Qt::NoModifier, centre);
}

// Message boxes that take the focus while they are open, as a real box
// does, and give it back when closed.
class FocusTakingDialogs : public FakeDialogService {
 public:
  // The message is recorded first, then a real window takes the activation. The field being left
  // thus loses the focus again while the message is open; a check that warned on each focus loss
  // would show up as a second message.
  void showMessage(DialogKind kind, const QString& title, const QString& text) override {
    FakeDialogService::showMessage(kind, title, text);
    // Taken before the box opens, since afterwards the box itself would be the active window. It
    // is null when no window was active, and then nothing is reactivated.
    QWidget* before = QApplication::activeWindow();
    QWidget box;
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    Activate(box);
    ok->setFocus();
    box.close();
    if (before) Activate(*before);
  }
};

// Base for the tests that need a server, an attachment or hooks. It starts with a permanent line,
// so that sending goes straight to the server; dial-up tests switch PermanentLine off themselves
// before they click.
class SendWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Options.PermanentLine = true;
    Options.HangUpAfterSend = true;
    ASSERT_TRUE(folder_.isValid());
    // The blank and the umlaut in the name force the attachment header to encode it.
    attachment_ = folder_.filePath(QStringLiteral("Tour Süd.kvq"));
    QFile file(attachment_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the content holds a zero byte: without it the array would end
    // after "KVQ". 3 letters, 3 control bytes and 7 letters make 13.
    file.write(QByteArray("KVQ\x00\x01\x02profile", 13));
    TFormdialer::SetHangUpPauseForTests(0);
  }
  void TearDown() override {
    // The hooks belong to the classes, not to one window, and the tests' lambdas capture local
    // variables by reference. One left behind would refer to variables that no longer exist.
    TFormdialer::SetShowHook({});
    TFormSend::SetShowHook({});
    // The pause is shared by all dialers as well. SetUp keeps no earlier value, so the number is
    // written out here.
    TFormdialer::SetHangUpPauseForTests(1000);
  }

  void Fill(TFormSend& window, const QString& server) {
    // Called by hand because most tests never show the window. It comes before the texts, so that
    // nothing it puts into the fields can replace them.
    window.FormShow();
    window.Edit1->setText(QStringLiteral("fahrer@example.org"));
    window.Edit2->setText(QStringLiteral("freund@example.org"));
    window.Edit3->setText(QStringLiteral("Trailvex KVQData-Attachement"));
    window.Edit4->setText(server);
    window.Edit5->setText(attachment_);
    // A line holding a single dot ends the message in SMTP, and a line starting with a dot has
    // that dot doubled on the way. Both kinds are in the text to show what becomes of them.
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
  // Kept as it is, the line break would start a Bcc header of its own. The break is dropped, so
  // the rest stays inside the subject.
  window.Edit3->setText(QStringLiteral("Betreff\r\nBcc: fremder@example.org"));
  window.BitBtn1->click();
  EXPECT_EQ(window.result(), TFormSend::ResultSent);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  ASSERT_EQ(sink.mails().size(), 1);
  const LocalSmtpSink::Mail mail = sink.mails()[0];
  EXPECT_EQ(mail.From, QByteArray("<fahrer@example.org>"));
  EXPECT_EQ(mail.To, QList<QByteArray>{"<freund@example.org>"});
  // Splitting at the line feed leaves the carriage return on each line, which is why the expected
  // lines end in one.
  const QList<QByteArray> lines = mail.Data.split('\n');
  EXPECT_TRUE(mail.Data.contains("\r\nSubject: BetreffBcc: fremder@example.org\r\n"));
  EXPECT_FALSE(mail.Data.contains("\nBcc:"));
  EXPECT_TRUE(lines.contains("Join the Trailvex-Data-Ring\r"));
  // The single dot arrives as a comma, while ".hidden" below keeps its dot.
  EXPECT_TRUE(lines.contains(",\r"));
  EXPECT_TRUE(lines.contains(".hidden\r"));
  EXPECT_FALSE(lines.contains(".\r"));
  EXPECT_TRUE(mail.Data.contains("Content-Type: application/octet-stream"));
  EXPECT_TRUE(mail.Data.contains("Content-Disposition: attachment; filename=\"=?UTF-8?B?" +
                                 QStringLiteral("Tour Süd.kvq").toUtf8().toBase64() + "?=\""));
  // 13 bytes make 20 base64 characters, short enough to stand on one line and be found in one
  // piece.
  EXPECT_TRUE(mail.Data.contains(QByteArray("KVQ\x00\x01\x02profile", 13).toBase64()));
  EXPECT_FALSE(window.ProgressBar1->isVisible());
}

TEST_F(SendWindowTest, InputErrorsKeepTheWindowOpen) {
  LocalSmtpSink sink;
  TFormSend window;
  Fill(window, QString());
  // The same window is used for both attempts: the first refusal must leave it ready for another
  // click. An empty server is reported first, then, with a server given, the empty recipient.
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
  // ResultSent does not mean delivered: it also comes after a rejected, cancelled or undialled
  // mail, whereas input errors leave 0. Whether a mail arrived can be told only from the sink.
  EXPECT_EQ(window.result(), TFormSend::ResultSent);
  EXPECT_TRUE(sink.mails().isEmpty());
  ASSERT_EQ(dialogs_.messages.size(), 1);
  // No dial-up here: the reason stands where the dial-up advice would.
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("\rE-Mail konnte nicht verschickt werden!\rServer: ") +
                                           sink.Server() +
                                           QStringLiteral("\rAntwort: 530 5.7.0 Authentication required"));
}

TEST_F(SendWindowTest, FailureNamesItsReasonUnlessDialUpCanHelp) {
  {
    TFormSend window;
    // Nothing answers at this port, so the connection itself fails. The port number varies, hence
    // the comparison of only the start and the end of the message.
    Fill(window, QStringLiteral("127.0.0.1:%1").arg(RefusedLocalPort()));
    window.BitBtn1Click();
  }
  {
    // Now a dial-up service with an entry exists, and the message advises switching the permanent
    // line off instead of naming the reason. Nothing is dialled, because the option is still on.
    FakeDialUp dialUp;
    dialUp.entries << QStringLiteral("Provider");
    LocalSmtpSink sink(true);
    TFormSend window;
    Fill(window, sink.Server());
    window.BitBtn1Click();
    EXPECT_TRUE(dialUp.dialled.isEmpty());
  }
  ASSERT_EQ(dialogs_.messages.size(), 2);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith(
      QStringLiteral("\rE-Mail konnte nicht verschickt werden!\rServer: 127.0.0.1:")));
  EXPECT_TRUE(dialogs_.messages[0].text.endsWith(QStringLiteral("\rFehler: Keine Verbindung zum Server möglich")))
      << dialogs_.messages[0].text.toStdString();
  EXPECT_EQ(
      dialogs_.messages[1].text,
      QStringLiteral("\rE-Mail konnte nicht verschickt werden!\rDeaktivieren Sie bitte die Standleitungsoption."));
}

TEST_F(SendWindowTest, AbbruchDuringTheTransferCancelsTheMail) {
  LocalSmtpSink sink(false, 400);
  TFormSend window;
  Fill(window, sink.Server());
  Activate(window);
  bool cancelClicked = false;
  // The timer can fire only if the transfer lets events run while it waits. Click(window.BitBtn1)
  // returns after the transfer, so cancelClicked would still be false if it blocked them.
  QTimer::singleShot(100, &window, [&] {
    Click(window.Button1);
    cancelClicked = true;
  });
  Click(window.BitBtn1);
  EXPECT_TRUE(cancelClicked);
  // The sink must have seen the session end before its empty mail list proves anything; a mail
  // could otherwise still be on its way.
  ASSERT_TRUE(WaitFor([&] { return sink.closedSessions() > 0; }));
  EXPECT_TRUE(sink.mails().isEmpty());
  EXPECT_EQ(window.result(), TFormSend::ResultSent);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            QStringLiteral("\rE-Mail konnte nicht verschickt werden!\rDer Versand wurde abgebrochen."));
}

TEST_F(SendWindowTest, AddressesThatAreNotPlainAreRefusedOnSend) {
  // Blanks, control characters, angle brackets, a second @ and a comma could end the address early
  // in the SMTP command, add a parameter to it or name another recipient.
  const QString bad[] = {
      QStringLiteral("freund@example.org> SIZE=1"),
      QStringLiteral("<freund@example.org>"),
      QStringLiteral("freund @example.org"),
      QStringLiteral("freund@exa>mple.org"),
      QStringLiteral("freund@example.org\x01"),
      QStringLiteral("fr\tund@example.org"),
      QStringLiteral("a@b@example.org"),
      QStringLiteral("freund@example.org,x@example.org"),
  };
  LocalSmtpSink sink;
  for (const QString& address : bad) {
    SCOPED_TRACE(address.toStdString());
    // Each address is tried as recipient and as sender. The other field keeps the valid address
    // from Fill, so the one warning must come from the field under test.
    for (const bool sender : {false, true}) {
      dialogs_.messages.clear();
      TFormSend window;
      Fill(window, sink.Server());
      window.show();
      (sender ? window.Edit1 : window.Edit2)->setText(address);
      Click(window.BitBtn1);
      ASSERT_EQ(dialogs_.messages.size(), 1);
      EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("EMail Adresse ist ungültig!"));
      EXPECT_EQ(window.result(), 0);
    }
  }
  EXPECT_TRUE(sink.commands().isEmpty());
  // 1 + 250 + 5 = 256 characters, each of them allowed: the length alone is the reason for the
  // refusal. The dot and the plus sign in the next address are accepted.
  EXPECT_FALSE(IsPlainMailAddress(QStringLiteral("a") + QString(250, QLatin1Char('b')) + QStringLiteral("@x.de")));
  EXPECT_TRUE(IsPlainMailAddress(QStringLiteral("fahrer.name+tour@example.org")));
}

// The message as a reader gets it: headers unfolded and decoded, the text
// part decoded.
QByteArray Unfold(const QByteArray& head) {
  // A header line that starts with a blank or a tab continues the one before. Joining them lets a
  // search for the next line break find the true end of a header.
  QByteArray unfolded = head;
  unfolded.replace("\r\n ", " ").replace("\r\n\t", " ");
  return unfolded;
}

QString DecodeWords(const QByteArray& value) {
  // Matches UTF-8 words in base64 only. The trailing blanks belong to the match because white
  // space between two encoded words is not part of the text.
  static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?=\\s*"));
  // Bytes are gathered first and read as UTF-8 at the very end, so a character whose bytes are
  // spread over two words still comes out whole.
  QByteArray bytes;
  qsizetype at = 0;
  const QString text = QString::fromLatin1(value);
  auto match = word.globalMatch(text);
  while (match.hasNext()) {
    const auto m = match.next();
    bytes += text.mid(at, m.capturedStart() - at).toLatin1();
    bytes += QByteArray::fromBase64(m.captured(1).toLatin1());
    at = m.capturedEnd();
  }
  // Whatever follows the last word is taken as it stands; a value without encoded words passes
  // through here entirely.
  bytes += text.mid(at).toLatin1();
  return QString::fromUtf8(bytes);
}

QByteArray DecodeQuotedPrintable(QByteArray text) {
  // Soft line breaks go first, or their "=" would be taken for the start of a hex pair in the
  // loop.
  text.replace("=\r\n", "");
  QByteArray out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // "H=C3=B6he" gives the bytes C3 and B6 in the middle, which is "Höhe" in UTF-8. An "="
    // without two characters after it is copied unchanged.
    if (text[i] == '=' && i + 2 < text.size()) {
      out += static_cast<char>(text.mid(i + 1, 2).toInt(nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

TEST_F(SendWindowTest, LongSubjectAndLongLinesArriveUnchangedInShortLines) {
  LocalSmtpSink sink;
  TFormSend window;
  Fill(window, sink.Server());
  QString subject;
  // Twenty parts make 730 characters with umlauts, far more than one header line holds, so the
  // subject has to be split into several encoded words.
  for (int i = 0; i < 20; ++i) subject += QStringLiteral("Tour über den Großglockner, Teil %1; ").arg(i);
  QString longLine;
  // The line grows to 2446 characters, beyond what SMTP allows in one line, and its "=" signs must
  // themselves be escaped.
  for (int i = 0; i < 150; ++i) longLine += QStringLiteral("Höhe %1 m = gut ").arg(i);
  longLine += QStringLiteral("Ende  ");  // blanks at the end stay
  window.Edit3->setText(subject);
  window.Memo1->setPlainText(longLine + QStringLiteral("\nkurz\n.\n"));
  Click(window.BitBtn1);
  ASSERT_EQ(sink.mails().size(), 1);
  const QByteArray data = sink.mails()[0].Data;
  // SMTP allows 998 characters and the line end; the carriage return left by the split makes it
  // 999. The header limit of 79 below is likewise 78 and one.
  for (const QByteArray& line : data.split('\n')) EXPECT_LE(line.size(), 999) << line.left(60).constData();

  const qsizetype headEnd = data.indexOf("\r\n\r\n");
  // The two extra bytes keep the line end of the last header, so that it can be found like the
  // others.
  const QByteArray head = Unfold(data.left(headEnd + 2));
  for (const QByteArray& line : data.left(headEnd).split('\n')) EXPECT_LE(line.size(), 79);
  const QRegularExpression messageId(QStringLiteral("\r\nMessage-ID: <[^@<> ]+@example\\.org>\r\n"));
  EXPECT_TRUE(messageId.match(QString::fromLatin1(head)).hasMatch()) << head.constData();
  // 11 is the length of the searched text, the line break included, so the position is that of the
  // first character of the value.
  const qsizetype subjectAt = head.indexOf("\r\nSubject: ") + 11;
  EXPECT_EQ(DecodeWords(head.mid(subjectAt, head.indexOf("\r\n", subjectAt) - subjectAt)), subject);

  const QByteArray marker = "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
  const qsizetype textAt = data.indexOf(marker);
  ASSERT_GE(textAt, 0);
  // The line break before the boundary belongs to the boundary in MIME, not to the text, and is
  // left out.
  const qsizetype textEnd = data.indexOf("\r\n--", textAt);
  const QByteArray text = DecodeQuotedPrintable(data.mid(textAt + marker.size(), textEnd - textAt - marker.size()));
  // The memo's last line end gives an empty last line, as in a plain text.
  EXPECT_EQ(QString::fromUtf8(text), longLine + QStringLiteral("\r\nkurz\r\n,\r\n\r\n"));
}

TEST_F(SendWindowTest, EnterInAOneLineFieldMovesOnAndSendsNothing) {
  LocalSmtpSink sink;
  QList<QWidget*> focus;
  QString memo;
  // The hook runs during ShowModal and only notes where the focus went; the comparisons follow
  // once the window has returned.
  TFormSend::SetShowHook([&](TFormSend& window) {
    Activate(window);
    window.Edit1->setFocus();
    PressKey(Qt::Key_Return);
    focus << QApplication::focusWidget();
    PressKey(Qt::Key_Enter, Qt::KeypadModifier);
    focus << QApplication::focusWidget();
    // Shift reverses the direction: from the subject back to the recipient.
    PressKey(Qt::Key_Return, Qt::ShiftModifier);
    focus << QApplication::focusWidget();
    window.Edit3->setFocus();
    PressKey(Qt::Key_Return);
    focus << QApplication::focusWidget();
    PressKey(Qt::Key_Return);  // the memo takes it as a line break
    focus << QApplication::focusWidget();
    memo = window.Memo1->toPlainText();
    window.Edit4->setFocus();
    PressKey(Qt::Key_Return);
    focus << QApplication::focusWidget();
  });
  TFormSend window;
  Fill(window, sink.Server());
  window.Memo1->setPlainText(QStringLiteral("Hallo"));
  EXPECT_EQ(window.ShowModal(), TFormSend::ResultAbort);  // closed by the test, not sent
  ASSERT_EQ(focus.size(), 6);
  EXPECT_EQ(focus[0], window.Edit2);
  EXPECT_EQ(focus[1], window.Edit3);
  EXPECT_EQ(focus[2], window.Edit2);
  EXPECT_EQ(focus[3], window.Memo1);
  EXPECT_EQ(focus[4], window.Memo1);
  EXPECT_EQ(memo.count(QLatin1Char('\n')), 1);
  // Which control follows the server field is left open: it is enough that the focus moved on and
  // stayed in this window.
  EXPECT_NE(focus[5], window.Edit4);
  EXPECT_EQ(focus[5]->window(), &window);
  EXPECT_TRUE(sink.commands().isEmpty());
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(SendWindowTest, AddressWarningOnlyWhenMovingToAnotherField) {
  // Created after dialogs_, it is the one that receives the messages here, so the test reads
  // dialogs and not dialogs_.
  FocusTakingDialogs dialogs;
  // Each case starts in a sender field without an @. Leaving by Escape or the Abbruch button must
  // not warn; moving on to another field must warn once.
  const struct {
    const char* name;
    std::function<void(TFormSend&)> action;
    int warnings;
  } cases[] = {
      {"Escape", [](TFormSend&) { PressKey(Qt::Key_Escape); }, 0},
      {"Tab into an empty recipient",
       [](TFormSend& w) {
         // The field that Tab leads to is invalid as well. It loses the focus to the message box,
         // yet only the sender may cause a warning.
         w.Edit2->clear();
         PressKey(Qt::Key_Tab);
       },
       1},
      {"Abbruch clicked", [](TFormSend& w) { Click(w.Button1); }, 0},
      {"click into the subject", [](TFormSend& w) { Click(w.Edit3); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.messages.clear();
    TFormSend::SetShowHook([&](TFormSend& window) {
      Activate(window);
      window.Edit1->setText(QStringLiteral("fahrer"));
      window.Edit1->setFocus();
      c.action(window);
    });
    TFormSend window;
    // A valid recipient, so that outside the Tab case only the sender can be the cause of a
    // warning.
    window.Edit2->setText(QStringLiteral("freund@example.org"));
    window.ShowModal();
    ASSERT_EQ(dialogs.messages.size(), c.warnings);
    for (const auto& shown : dialogs.messages) EXPECT_EQ(shown.text, QStringLiteral("EMail Adresse ist ungültig!"));
  }
}

TEST_F(SendWindowTest, EnterInTheDialerMovesOnWithoutDialling) {
  FakeDialUp dialUp;
  dialUp.entries << QStringLiteral("Provider");
  QList<QWidget*> focus;
  TFormdialer::SetShowHook([&](TFormdialer& dialer) {
    Activate(dialer);
    dialer.UserName->setFocus();
    PressKey(Qt::Key_Return);
    focus << QApplication::focusWidget();
    PressKey(Qt::Key_Return, Qt::ShiftModifier);
    focus << QApplication::focusWidget();
  });
  TFormdialer dialer;
  // No send window runs the dialer here, so the test itself has the entries and the login read
  // before showing it.
  ASSERT_TRUE(dialer.EnumRas());
  ASSERT_TRUE(dialer.GetParams());
  EXPECT_EQ(dialer.ShowModal(), TFormdialer::ResultAbort);
  ASSERT_EQ(focus.size(), 2);
  EXPECT_EQ(focus[0], dialer.Password);
  EXPECT_EQ(focus[1], dialer.UserName);
  // An entry was there to dial, so the empty list shows that Return only moved the focus.
  EXPECT_TRUE(dialUp.dialled.isEmpty());
}

TEST_F(SendWindowTest, EscapeDuringTheTransferDeliversNothing) {
  FakeDialUp dialUp;
  dialUp.connections << 3;  // an active dial-up connection: no dialling
  Options.PermanentLine = false;
  LocalSmtpSink sink(false, 400);
  TFormSend window;
  Fill(window, sink.Server());
  QTimer::singleShot(100, &window, [&] {
    // Posted, not sent: the key waits in the queue until the transfer runs events. Qt owns a
    // posted event and deletes it.
    QCoreApplication::postEvent(window.Memo1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  window.BitBtn1Click();
  // The sink has seen the connection end: nothing more can come.
  ASSERT_TRUE(WaitFor([&] { return sink.closedSessions() > 0; }));
  // The command shows that Escape came after the sending of the message had begun, not before the
  // connection.
  EXPECT_TRUE(sink.commands().contains("DATA"));
  EXPECT_TRUE(sink.mails().isEmpty());
  EXPECT_EQ(window.result(), TFormSend::ResultSent);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  // With PermanentLine off the text is shorter and does not mention the cancelling.
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("\rE-Mail konnte nicht verschickt werden"));
  // HangUpAfterSend is on, but this connection existed before the sending and is left open.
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
  // Runs at each showing of the dialer and clicks its dial button. The first failure is answered
  // Yes and shows it again, the second is answered No: two showings, two dials, two questions.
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
  // The box takes its state from HangUpAfterSend, set in SetUp; it is what leads to the hang-up of
  // handle 7 below.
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
  // Without an entry the dialer does not open at all. Unlike a failed dial, this leaves the result
  // at 0, so the user can still change something.
  EXPECT_FALSE(dialerShown);
  EXPECT_EQ(window.result(), 0);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith(QStringLiteral("\rVerbindung kann nicht hergestellt werden!\r\r")));
  EXPECT_TRUE(dialogs_.messages[0].text.endsWith(QStringLiteral("unter dem Schlagwort DFÜ-Netzwerk.")));
}

TEST(MailText, DotLinesAndHeaderBreaks) {
  // Only a line that is exactly one dot is changed; two dots, or a dot with text after it, pass as
  // they are.
  EXPECT_EQ(MailBodyLines({QStringLiteral("."), QStringLiteral(".."), QStringLiteral(". a")}),
            (QStringList{QStringLiteral(","), QStringLiteral(".."), QStringLiteral(". a")}));
  // The line break is removed without a blank in its place.
  EXPECT_EQ(HeaderSafeText(QStringLiteral("a@b.de\r\nRCPT TO:<x>")), QStringLiteral("a@b.deRCPT TO:<x>"));
  // The scheme is put in front only where none is given; smtps stays smtps.
  EXPECT_EQ(SmtpUrl(QStringLiteral("mail.example.org")), QStringLiteral("smtp://mail.example.org"));
  EXPECT_EQ(SmtpUrl(QStringLiteral("smtps://mail.example.org")), QStringLiteral("smtps://mail.example.org"));
}

TEST(MailText, InvalidAddressWarns) {
  FakeDialogService dialogs;
  TFormSend window;
  // Nothing stands before the @. Two calls and one message: the valid address adds no warning.
  EXPECT_FALSE(window.CheckAddress(QStringLiteral("@example.org")));
  EXPECT_TRUE(window.CheckAddress(QStringLiteral("a@example.org")));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("EMail Adresse ist ungültig!"));
}

}  // namespace
