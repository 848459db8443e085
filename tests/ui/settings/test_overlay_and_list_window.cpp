// The overlay colour file and the list window.

#include "model/data_folders.h"
#include "model/file_utils.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "ui/settings/list_window.h"
#include "ui/settings/overlay_colours.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

// Each test installs a show hook that plays the user: it gets the open list window, reads or edits
// its Memo and closes it, and the checks on the file or on the caller's lines follow once the
// opening call has returned. The overlay colour file lies in a temporary folder that SetUp() makes
// the base folder, so no test meets a file left by another.
class OverlayColoursTest : public ::testing::Test {
 protected:
  // BaseFolder has to end with a slash, while FilePath() adds its own; both must lead to the same
  // file, or the file checks would look in the wrong place.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    Options.BaseFolder = folder_.path() + QLatin1Char('/');
    InstallListWindow();
  }
  // The hook is static and outlives the window. The lambdas capture locals of their test by
  // reference, so one left installed would refer to variables that are gone.
  void TearDown() override {
    ListWindow::SetShowHook({});
    SetListWindow({});
  }
  QString FilePath() const { return folder_.path() + QStringLiteral("/TTVQColors.ini"); }

  OptionsGuard guard_;
  FakeDialogService dialogs_;
  QTemporaryDir folder_;
};

// The hook leaves the text as it is, so the file must afterwards hold the ten template lines that
// were shown.
TEST_F(OverlayColoursTest, WithoutAFileTheEditorShowsTheTemplateAndSavesIt) {
  QStringList shown;
  ListWindow::SetShowHook([&](ListWindow& window) {
    EXPECT_EQ(window.objectName(), QStringLiteral("TTQV"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("TTQV Farbzuweisungen"));
    EXPECT_FALSE(window.Memo->isReadOnly());
    shown = window.EditedLines();
    // Closing with reject() still saves: the file read below is written although nothing was
    // accepted.
    window.reject();
  });
  EditOverlayColours();
  ASSERT_EQ(shown.size(), 10);
  EXPECT_EQ(shown, OverlayColourTemplate());
  EXPECT_EQ(shown.first(), QStringLiteral("[COLORS]"));
  QFile file(FilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is opened without the Text flag, so the raw bytes count: Latin-1, CR LF between the
  // lines and one more after the last.
  EXPECT_EQ(file.readAll(), OverlayColourTemplate().join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

TEST_F(OverlayColoursTest, EditedToOneLineTheFileIsRemoved) {
  // Puts a full file in place first; otherwise its absence at the end would prove nothing.
  ASSERT_TRUE(StoreOverlayColourLines(OverlayColourTemplate()));
  ListWindow::SetShowHook([](ListWindow& window) {
    window.Memo->setPlainText(QStringLiteral("[COLORS]"));
    window.reject();
  });
  EditOverlayColours();
  EXPECT_FALSE(QFile::exists(FilePath()));
}

TEST_F(OverlayColoursTest, TheReaderTakesTheSavedValues) {
  ListWindow::SetShowHook([](ListWindow& window) {
    window.Memo->setPlainText(QStringLiteral("[COLORS]\nTTQVColor0=2\nTTQVColor7=9\nTTQVColor40=4\n;TTQVColor1=3"));
    window.reject();
  });
  EditOverlayColours();
  std::array<int, 41> colours{};
  // 99 is neither a colour the file gives nor the -1 for "none", so a -1 below shows that the
  // reader wrote that entry itself.
  colours.fill(99);
  ASSERT_TRUE(ReadOverlayColors(colours));
  EXPECT_EQ(colours[0], 2);
  EXPECT_EQ(colours[7], -1);   // above 4
  EXPECT_EQ(colours[12], -1);  // no key
  EXPECT_EQ(colours[1], -1);   // a comment
  EXPECT_EQ(colours[40], 4);
}

// The counterpart on loading: a file with just the section line counts as empty, and the template
// comes back in its place.
TEST_F(OverlayColoursTest, AFileOfOneLineGivesTheTemplate) {
  QFile file(FilePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[COLORS]\r\n");
  file.close();
  EXPECT_EQ(LoadOverlayColourLines(), OverlayColourTemplate());
}

TEST_F(OverlayColoursTest, ModeZeroShowsASortedCopy) {
  QStringList lines = {QStringLiteral("c"), QStringLiteral("A"), QStringLiteral("b")};
  const QStringList callers = lines;
  QString shown;
  ListWindow::SetShowHook([&](ListWindow& window) {
    shown = window.Memo->toPlainText();
    EXPECT_TRUE(window.Memo->isReadOnly());
    // Read-only stops typing, not setPlainText(), so the text really changes here; the caller's
    // lines must stay c, A, b all the same.
    window.Memo->setPlainText(QStringLiteral("geändert"));
    window.reject();
  });
  ShowListWindow(QStringLiteral("Bildpfade"), QStringLiteral("registrierte Bildpfade"), 0, lines);
  EXPECT_EQ(shown, QStringLiteral("A\nb\nc"));
  EXPECT_EQ(lines, callers);
}

// Unlike mode 0, both modes keep the given order, zwei before eins. The hook changes the text in
// both, but the caller gets neu, zeilen in mode 2 and keeps its own lines in mode 1.
TEST_F(OverlayColoursTest, ModesOneAndTwoAreWideAndOnlyTwoHandsTheTextBack) {
  for (int mode : {1, 2}) {
    QStringList lines = {QStringLiteral("zwei"), QStringLiteral("eins")};
    ListWindow::SetShowHook([&](ListWindow& window) {
      EXPECT_EQ(window.size(), QSize(700, 500));
      EXPECT_EQ(window.Memo->toPlainText(), QStringLiteral("zwei\neins"));
      EXPECT_EQ(window.Memo->isReadOnly(), mode == 1);
      window.Memo->setPlainText(QStringLiteral("neu\nzeilen"));
      window.reject();
    });
    ShowListWindow(QStringLiteral("Textexport"), QStringLiteral("Datas"), mode, lines);
    EXPECT_EQ(lines, mode == 2 ? QStringList({QStringLiteral("neu"), QStringLiteral("zeilen")})
                               : QStringList({QStringLiteral("zwei"), QStringLiteral("eins")}));
  }
}

TEST_F(OverlayColoursTest, EscapeClosesTheListWindowInEveryMode) {
  for (int mode : {0, 1, 2, 3}) {
    bool closed = false;
    ListWindow::SetShowHook([&](ListWindow& window) {
      window.Memo->setFocus();
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      // The key goes to the text field, not to the window, and the hook does not call reject(), so
      // it is Escape alone that closes the window here.
      QCoreApplication::sendEvent(window.Memo, &escape);
      closed = !window.isVisible();
    });
    QStringList lines = {QStringLiteral("x")};
    ShowListWindow(QStringLiteral("DDog"), QStringLiteral("Test"), mode, lines);
    EXPECT_TRUE(closed) << mode;
  }
}

TEST_F(OverlayColoursTest, TheUninstallGuardShowsItsLinesInTheListWindow) {
  QString name;
  QString text;
  ListWindow::SetShowHook([&](ListWindow& window) {
    name = window.objectName();
    text = window.Memo->toPlainText();
    window.reject();
  });
  const QStringList lines = UninstallGuard(folder_.path());
  EXPECT_EQ(name, QStringLiteral("DDog"));
  EXPECT_EQ(text, lines.join(QLatin1Char('\n')));
  // Without this check an empty list would match an empty window and the test would pass.
  EXPECT_FALSE(lines.isEmpty());
}

}  // namespace
