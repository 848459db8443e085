// docs/commands.md lists what the started program binds; it fails here when
// a row or a binding changed without the document.

#include "mainwindow/app/command_index.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/command_table.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/import/smoothing_editor.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include "support/test_paths.h"

namespace {

// Climbs two levels from the fixture folder, so the write mode in DocumentIsCurrent changes the
// same document that its comparison reads.
QString IndexPath() { return (TestFixtureDir() + QStringLiteral("/../../docs/commands.md")); }

// The program as its entry starts it: the windows registered, then the session.
class CommandIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    InstallProgramWindows();
  }
  void TearDown() override {
    SetWindowFactory(nullptr);
    SetSmoothingEditorFactory(nullptr);  // profile tools: no editor for later imports
  }

  // Built with the fixture, before SetUp runs, so the temporary home is already in place when the
  // windows are registered and a session starts.
  TemporaryHome home;
  FakeDialogService dialogs;
};

TEST_F(CommandIndex, DocumentIsCurrent) {
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  const QString index = CommandIndexMarkdown(session.Form());
  // The index is already a plain string here. Finishing now means that an ASSERT below, which
  // leaves the test body at once, cannot skip it.
  session.Finish();

  // Being set is enough, even to an empty value or 0. The document is rewritten first and then
  // read back for the same comparison; the inner scope closes the file, so its buffered text is on
  // disk before the read.
  if (qEnvironmentVariableIsSet("TRAILVEX_WRITE_COMMAND_INDEX")) {
    QFile out(IndexPath());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(index.toUtf8());
  }
  QFile file(IndexPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "docs/commands.md is missing";
  // The whole text is compared, so a single changed character in a row or heading fails.
  EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(), index.toStdString())
      << "docs/commands.md is stale: run test_mainwindow --gtest_filter=CommandIndex.* with "
         "TRAILVEX_WRITE_COMMAND_INDEX=1";
}

TEST_F(CommandIndex, NamesTheBindingFileOfEachBoundRow) {
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  const TFormTrailvex& form = session.Form();
  // Bound by the window itself, by a room's binding and by the program start.
  EXPECT_EQ(form.HandlerBindingFile(QStringLiteral("Beenden1Click")),
            QStringLiteral("mainwindow/frame/form_trailvex.cpp"));
  EXPECT_EQ(form.HandlerBindingFile(QStringLiteral("HRMImport1Click")),
            QStringLiteral("mainwindow/app/program_session.cpp"));
  EXPECT_EQ(form.HandlerBindingFile(QStringLiteral("SpeedPListeClick")),
            QStringLiteral("mainwindow/frame/command_openers.cpp"));
  const QString index = CommandIndexMarkdown(form);
  EXPECT_TRUE(
      index.contains(QStringLiteral("| Beenden | `Beenden1` | `Beenden1Click` | "
                                    "`mainwindow/frame/form_trailvex.cpp` |")))
      << qPrintable(index.left(2000));
  session.Finish();
}

TEST(CommandIndexDeathTest, AHandlerNoRowCarriesEndsTheProgram) {
  // In this style the child process runs the test program anew up to the statement instead of
  // going on from a bare fork, which is unreliable once threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        TFormTrailvex form;
        form.RegisterHandler(QStringLiteral("KeineZeile1Click"), [](QAction*) {});
      },
      "KeineZeile1Click");
}

}  // namespace
