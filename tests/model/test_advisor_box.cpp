// The advisor box: line splitting, safe links, the answers through the
// dialog service, and the real window driven by key presses and clicks.

#include "model/advisor_box.h"

#include "platform/dialog_service.h"
#include "platform/shell.h"
#include "support/fake_dialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace {

// Each carriage return ends a line, so a text with n of them gives n + 1 lines: "\r\rx\r" has
// three and yields four, the last one empty. An empty text is one empty line, not an empty list. A
// line feed is ordinary text and stays where it was, at the head of the second line for
// "eins\r\nzwei".
TEST(AdvisorBox, TextIsSplitOnlyAtCarriageReturns) {
  struct Case {
    QString text;
    QStringList lines;
  } const cases[] = {
      {QString(), {QString()}},
      {QStringLiteral("eins"), {QStringLiteral("eins")}},
      {QStringLiteral("eins\rzwei"), {QStringLiteral("eins"), QStringLiteral("zwei")}},
      {QStringLiteral("eins\r\nzwei"), {QStringLiteral("eins"), QStringLiteral("\nzwei")}},
      {QStringLiteral("eins\nzwei"), {QStringLiteral("eins\nzwei")}},
      {QStringLiteral("\r\rx\r"), {QString(), QString(), QStringLiteral("x"), QString()}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitAdvisorLines(c.text), c.lines) << qPrintable(c.text);
}

// Installs itself as the shell service for as long as it lives and notes the addresses instead of
// opening them. The destructor sets no service rather than the one before, so two of these must
// not overlap.
class RecordingShell : public ShellService {
 public:
  RecordingShell() { SetShellService(this); }
  ~RecordingShell() override { SetShellService(nullptr); }
  bool OpenUrl(const QUrl& url) override {
    opened << url;
    return true;
  }
  QList<QUrl> opened;
};

TEST(AdvisorBox, OnlyWebAddressesAreOpened) {
  RecordingShell shell;
  struct Case {
    const char* url;
    bool opens;
  } const cases[] = {
      {"http://www.example.org/hilfe", true},
      {"HTTPS://example.org", true},
      {"file:///usr/bin/xterm", false},
      {"ftp://example.org/x", false},
      {"javascript:alert(1)", false},
      {"hilfe.html", false},
      {"", false},
  };
  for (const Case& c : cases) {
    shell.opened.clear();
    EXPECT_EQ(OpenAdvisorLink(QUrl(QString::fromLatin1(c.url))), c.opens) << c.url;
    // The return value alone would not show that a refused address stayed away from the shell, so
    // the calls are counted too. The list is emptied for each case to keep that count at 0 or 1.
    EXPECT_EQ(shell.opened.size(), c.opens ? 1 : 0) << c.url;
  }
}

// The same Cancel answer gives two results: with YesNo it is kAdvisorEscape, without it
// kAdvisorOk. The kind of the dialog follows the same flag, a question or an information.
TEST(AdvisorBox, ExecuteAsksTheInstalledDialogService) {
  struct Case {
    bool yesNo;
    DialogAnswer answer;
    std::uint8_t result;
  } const cases[] = {
      {true, DialogAnswer::Yes, kAdvisorOk},
      {true, DialogAnswer::No, kAdvisorNo},
      {true, DialogAnswer::Cancel, kAdvisorEscape},
      {true, DialogAnswer::Abort, kAdvisorEscape},
      {false, DialogAnswer::Ok, kAdvisorOk},
      // Without YesNo the one button also answers Escape.
      {false, DialogAnswer::Cancel, kAdvisorOk},
  };
  for (const Case& c : cases) {
    FakeDialogService dialogs;
    dialogs.answers.enqueue(c.answer);
    TMassi massi;
    EXPECT_EQ(massi.Execute(QStringLiteral("Erste Zeile\r\nzweite Zeile"), c.yesNo), c.result);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("Ratgeber"));
    EXPECT_EQ(dialogs.questions[0].kind, c.yesNo ? DialogKind::Question : DialogKind::Information);
    EXPECT_EQ(dialogs.questions[0].text, QStringLiteral("Erste Zeile\n\nzweite Zeile"));
  }
}

// White is the transparent colour until a glyph is set; then it comes from the glyph itself. The
// one black pixel sits at (0, 0) and the rest has another colour, so the result shows which pixel
// was taken.
TEST(AdvisorBox, GlyphGivesTheTransparentColour) {
  TMassi massi;
  EXPECT_EQ(massi.TransparentColor, QColor(255, 255, 255));
  EXPECT_EQ(massi.HintText, QStringLiteral("Mit folgender Hilfestellung kann ich dienen:"));
  QImage glyph(4, 4, QImage::Format_RGB32);
  glyph.fill(QColor(10, 20, 30));
  glyph.setPixelColor(0, 0, QColor(0, 0, 0));
  massi.SetGlyph(glyph);
  EXPECT_EQ(massi.TransparentColor, QColor(0, 0, 0));
  glyph.fill(Qt::red);  // the component keeps its own copy
  EXPECT_EQ(massi.Glyph().pixelColor(1, 1), QColor(10, 20, 30));
}

// The real window, shown modally on the offscreen platform.
class AdvisorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDialogService(WidgetDialogService()); }
  void TearDown() override { SetDialogService(nullptr); }

  // Runs Execute and, once the window is up, lets `act` work on it. A window
  // that is still open after two minutes is closed, so a failure cannot hang.
  std::uint8_t Run(TMassi& massi, const QString& text, bool yesNo, const std::function<void(TAssi&)>& act) {
    bool acted = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(5);
    // Execute does not return while its window is open, so the work on the window has to come from
    // this timer, which fires inside the event loop of the modal window. The captured locals stay
    // valid because Run leaves only after Execute has returned.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* window = qobject_cast<TAssi*>(QApplication::activeModalWidget());
      if (!window) return;
      if (!acted) {
        // Set before the call, so that a timer tick during act, should it run an event loop, does
        // not start it a second time.
        acted = true;
        act(*window);
      } else if (clock.elapsed() > 120000) {
        window->close();
      }
    });
    poll.start();
    const std::uint8_t result = massi.Execute(text, yesNo);
    EXPECT_TRUE(acted) << "the advisor window was not shown";
    return result;
  }

  static void PressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
  }

  // A button counts as clicked when the release follows a press inside it, so both events go to
  // its centre. The release names the left button as its cause but no button as still held.
  static void Click(QWidget* target) {
    const QPointF local = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
  }
};

// Closing the window gives kAdvisorOther, which tells it apart from Escape. With a single button
// Escape answers kAdvisorOk. Sending Escape to Memo1 checks that the text does not swallow the
// key.
TEST_F(AdvisorWindowTest, AnswersByKeysAndButtons) {
  struct Case {
    const char* what;
    bool yesNo;
    std::function<void(TAssi&)> act;
    std::uint8_t result;
  } const cases[] = {
      {"Enter", true, [](TAssi& w) { PressKey(&w, Qt::Key_Return); }, kAdvisorOk},
      {"Escape", true, [](TAssi& w) { PressKey(&w, Qt::Key_Escape); }, kAdvisorEscape},
      {"Escape in the text", true, [](TAssi& w) { PressKey(w.Memo1, Qt::Key_Escape); }, kAdvisorEscape},
      {"Nein", true, [](TAssi& w) { Click(w.Button2); }, kAdvisorNo},
      {"Ja", true, [](TAssi& w) { Click(w.Button1); }, kAdvisorOk},
      {"close button", true, [](TAssi& w) { w.close(); }, kAdvisorOther},
      {"OK", false, [](TAssi& w) { Click(w.Button1); }, kAdvisorOk},
      {"Escape without YesNo", false, [](TAssi& w) { PressKey(&w, Qt::Key_Escape); }, kAdvisorOk},
  };
  for (const Case& c : cases) {
    TMassi massi;
    EXPECT_EQ(Run(massi, QStringLiteral("Frage?"), c.yesNo, c.act), c.result) << c.what;
  }
}

TEST_F(AdvisorWindowTest, WindowIsLaidOutForTheQuestion) {
  TMassi massi;
  QString title, heading, first, second;
  QSize size;
  // Starts as true so that the check for an invisible second button cannot pass unless the
  // callback has run.
  bool secondVisible = true;
  int firstLeft = 0;
  // The values are copied out because the window is in reach only while Execute runs. The call of
  // done then ends it; without that, Run would wait out its two minutes.
  Run(massi, QStringLiteral("Hinweis"), true, [&](TAssi& w) {
    title = w.windowTitle();
    size = w.size();
    heading = w.Label1->text();
    first = w.Button1->text();
    second = w.Button2->text();
    w.done(TAssi::mrOk);
  });
  EXPECT_EQ(title, QStringLiteral("Ratgeber"));
  EXPECT_EQ(size, QSize(403, 284));
  EXPECT_EQ(heading, massi.HintText);
  EXPECT_EQ(first, QStringLiteral("&Ja"));
  EXPECT_EQ(second, QStringLiteral("&Nein"));

  massi.HintText = QStringLiteral("Tipp:");
  Run(massi, QStringLiteral("Hinweis"), false, [&](TAssi& w) {
    heading = w.Label1->text();
    first = w.Button1->text();
    firstLeft = w.Button1->x();
    secondVisible = w.Button2->isVisible();
    w.done(TAssi::mrOk);
  });
  EXPECT_EQ(heading, QStringLiteral("Tipp:"));
  EXPECT_EQ(first, QStringLiteral("&OK"));
  EXPECT_EQ(firstLeft, 300);
  EXPECT_FALSE(secondVisible);
}

// At a height of 400 the buttons start 66 above the lower edge (334), the panel is 140 less high
// than the window (260) and the text 24 less high than the panel (236).
TEST_F(AdvisorWindowTest, FormHeightMovesButtonsAndText) {
  TMassi massi;
  massi.FormHeight = 400;
  int height = 0, buttonTop = 0, noTop = 0, panelHeight = 0, memoHeight = 0;
  Run(massi, QStringLiteral("lang"), true, [&](TAssi& w) {
    height = w.height();
    buttonTop = w.Button1->y();
    noTop = w.Button2->y();
    panelHeight = w.Panel2->height();
    memoHeight = w.Memo1->height();
    w.done(TAssi::mrOk);
  });
  EXPECT_EQ(height, 400);
  EXPECT_EQ(buttonTop, 334);
  EXPECT_EQ(noTop, 334);
  EXPECT_EQ(panelHeight, 260);
  EXPECT_EQ(memoHeight, 236);
}

TEST_F(AdvisorWindowTest, TextShowsOneParagraphPerLineWithWebLinks) {
  TMassi massi;
  QStringList paragraphs;
  QStringList links;
  Run(massi, QStringLiteral("Siehe www.example.org.\r\nOder file:///bin/sh\rEins\nZwei\r"), true, [&](TAssi& w) {
    for (QTextBlock block = w.Memo1->document()->begin(); block.isValid(); block = block.next()) {
      paragraphs << block.text();
      for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isAnchor()) links << it.fragment().charFormat().anchorHref();
    }
    w.done(TAssi::mrOk);
  });
  // The LF of a CR LF pair shows nothing; a lone LF stays inside its paragraph.
  ASSERT_EQ(paragraphs.size(), 4);
  EXPECT_EQ(paragraphs[0], QStringLiteral("Siehe www.example.org."));
  EXPECT_EQ(paragraphs[1], QStringLiteral("Oder file:///bin/sh"));
  EXPECT_EQ(paragraphs[2], QStringLiteral("Eins") + QChar(QChar::LineSeparator) + QStringLiteral("Zwei"));
  EXPECT_EQ(paragraphs[3], QString());
  EXPECT_EQ(links, QStringList{QStringLiteral("http://www.example.org")});
}

}  // namespace
