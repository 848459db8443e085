// The main window's keys and chart tabs as a user meets them on the screen:
// with the altitude scale box focused by a click, the window's command keys
// still run their commands and the box takes digits, Backspace and Enter; a
// profile loaded while a chart tab is shown brings the profile tab back, and
// the chart tab answers the next click.

#include "screen_test.h"
#include "user_steps.h"

#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "support/test_paths.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTabBar>

#include <optional>

namespace {

using screen::UserClick;
using screen::UserKey;
using screen::WaitUntil;

class KeysAndTabsOnScreenTest : public screen::ScreenTest {
 protected:
  void SetUp() override {
    screen::ScreenTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    InstallProgramWindows();
  }
  void TearDown() override {
    if (session_) session_->Finish();
    session_.reset();
    SetWindowFactory(nullptr);
  }
  // The program started with the sample tour, maximized and active.
  TFormTrailvex& Start() {
    session_.emplace(QStringList{TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm")}, false);
    EXPECT_TRUE(session_->Start());
    session_->Activate();
    TFormTrailvex& form = session_->Form();
    form.showMaximized();
    EXPECT_TRUE(screen::WaitExposed(&form));
    Options.SoundsEnabled = false;
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form, screen::kHangMs));
    EXPECT_TRUE(screen::WaitForRepaint(&form));
    return form;
  }
  static QTabBar* Tabs(TFormTrailvex& form) { return form.findChild<QTabBar*>(QStringLiteral("TabSet1")); }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
};

TEST_F(KeysAndTabsOnScreenTest, CommandKeysActWhileTheScaleBoxHasTheFocus) {
  TFormTrailvex& form = Start();
  ASSERT_TRUE(Options.RecordingLoaded);
  QLineEdit* box = form.findChild<QLineEdit*>(QStringLiteral("Edit1"));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  int scaling = 0;
  int logview = 0;
  form.RegisterHandler(QStringLiteral("Kurvenskalierung2Click"), [&scaling](QAction*) { ++scaling; });
  form.RegisterHandler(QStringLiteral("Logview1Click"), [&logview](QAction*) { ++logview; });

  UserClick(box);
  ASSERT_TRUE(WaitUntil([box] { return box->hasFocus(); }));
  const QString shown = box->text();
  UserKey(box, Qt::Key_Z, Qt::ControlModifier);  // "&Kurvenskalierung..."
  UserKey(box, Qt::Key_V, Qt::ControlModifier);  // "&Logview..."
  EXPECT_EQ(scaling, 1);
  EXPECT_EQ(logview, 1);
  EXPECT_EQ(box->text(), shown);

  // The box's own keys: the number typed over, Enter takes it.
  box->end(false);
  for (int i = 0; i < shown.size(); ++i) UserKey(box, Qt::Key_Backspace);
  UserKey(box, Qt::Key_4);
  UserKey(box, Qt::Key_0);
  EXPECT_EQ(box->text(), QStringLiteral("40"));
  UserKey(box, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, 0.40);
  EXPECT_TRUE(box->hasFocus());
}

TEST_F(KeysAndTabsOnScreenTest, AProfileLoadedFromAChartTabShowsTheProfileTab) {
  TFormTrailvex& form = Start();
  QDir().mkpath(Options.ProfileFolder);
  Options.ProfileFileName = QStringLiteral("runde.kvq");
  ASSERT_TRUE(SaveProfileFile());
  QTabBar* tabs = Tabs(form);
  ASSERT_NE(tabs, nullptr);
  if (tabs->isHidden()) form.Command(QStringLiteral("Tableiste1"))->trigger();
  ASSERT_TRUE(WaitUntil([tabs] { return tabs->isVisible() && tabs->window()->windowHandle()->isExposed(); }));

  UserClick(tabs, Qt::LeftButton, tabs->tabRect(3).center());  // "Tagesdetails"
  ASSERT_TRUE(WaitUntil([tabs] { return tabs->currentIndex() == 3; }));
  dialogs_.files.enqueue(IncludeBackslash(Options.ProfileFolder) + QStringLiteral("runde.kvq"));
  UserKey(&form, Qt::Key_L, Qt::ControlModifier);  // "Profil &Laden..."
  ASSERT_TRUE(dialogs_.files.isEmpty());
  EXPECT_EQ(tabs->currentIndex(), 0);
  ASSERT_TRUE(screen::WaitForRepaint(tabs));

  UserClick(tabs, Qt::LeftButton, tabs->tabRect(3).center());
  EXPECT_TRUE(WaitUntil([tabs] { return tabs->currentIndex() == 3; }));
}

}  // namespace
