// The about box as the main window opens it: "&About..." and the
// "&Copyright" item run the same opener, the box names the support address,
// and its version report mails through the main window's mail service.

#include "mainwindow/tools/about_opening.h"

#include "mainwindow/export/send_data.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "model/sounds.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "ui/about/about_box.h"
#include "ui/about/version_report_window.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QPushButton>

#include <memory>

namespace {

// Keeps the numbers of the played waves in order and drops the other two arguments, so a test can
// compare a whole sequence, repeats included.
class WaveLog : public SoundSink {
 public:
  void Play(int number, const QString&, bool) override { waves << number; }
  QList<int> waves;
};

// Stands in for the real computer's data in both the about box and the version report, which makes
// their texts the same on each machine. The report test finds the 152 again as "1.52".
SystemInfo FixedComputer() {
  SystemInfo info;
  info.ProductVersion = QStringLiteral("4.0");
  info.BuildText = QStringLiteral("152");
  info.EngineVersion = 152;
  return info;
}

// Show hooks, info sources, sound sink and window factory outlive a single test, so whatever SetUp
// or a test body sets has to be taken back in TearDown.
class AboutOpeningTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    SetSoundSink(&sounds);
    RegisterAboutWindows();
    SetWindowFactory(&ProgramWindows());
    TFormAboutBox::SetSystemInfoSource(FixedComputer);
    TVersionkontrolle::SetSystemInfoSource(FixedComputer);
  }
  void TearDown() override {
    // The form goes first, while the factory and the sound sink it was built with are still in
    // place.
    form.reset();
    TFormAboutBox::SetShowHook({});
    TFormAboutBox::SetSystemInfoSource({});
    TVersionkontrolle::SetShowHook({});
    TVersionkontrolle::SetSystemInfoSource({});
    SetSendWindowHook({});
    SetWindowFactory(nullptr);
    // The sink is a member of this fixture; left installed, it would be a dangling pointer once
    // the fixture is destroyed.
    SetSoundSink(nullptr);
    EmptyRecordingTest::TearDown();
  }

  FakeDialogService dialogs;
  WaveLog sounds;
  std::unique_ptr<TFormTrailvex> form;
};

TEST_F(AboutOpeningTest, AboutAndCopyrightOpenTheBox) {
  form = std::make_unique<TFormTrailvex>();
  QStringList addresses;
  TFormAboutBox::SetShowHook([&addresses](TFormAboutBox& box) { addresses << box.MailAddress(); });

  // Asked before the trigger, so that a missing handler fails here by name and not as an empty
  // address list below.
  EXPECT_FALSE(form->UnboundCommands().contains(QStringLiteral("About")));
  form->EnableCommand(QStringLiteral("About"), true);
  form->Command(QStringLiteral("About"))->trigger();
  EXPECT_EQ(addresses, QStringList{QString::fromLatin1(kSupportMailAddress)});

  auto* copyright = form->findChild<QAction*>(QStringLiteral("Copyright1"));
  ASSERT_NE(copyright, nullptr);
  EXPECT_TRUE(copyright->isEnabled());
  copyright->trigger();
  EXPECT_EQ(addresses.size(), 2);
  // One 15 in the log for the whole test: a wave at each of the two openings would give {15, 15}
  // and fail.
  EXPECT_EQ(sounds.waves, QList<int>{15});
}

TEST_F(AboutOpeningTest, TheReportMailsABugReportThroughTheMainWindow) {
  form = std::make_unique<TFormTrailvex>();
  Options.InternalMail = true;
  QList<SendWindowFields> mails;
  SetSendWindowHook([&mails](const SendWindowFields& fields) { mails << fields; });
  // The hooks work nested: the opener shows the box, its hook clicks Button2, that shows the
  // report, and its hook clicks BitBtn2, which ends in the send window hook. All three must be set
  // before RunOpener starts the chain.
  TVersionkontrolle::SetShowHook([](TVersionkontrolle& report) { report.BitBtn2->click(); });
  TFormAboutBox::SetShowHook([](TFormAboutBox& box) { box.Button2->click(); });
  ASSERT_TRUE(RunOpener(QStringLiteral("AboutClick"), Qt::NoModifier, form.get()));
  // Must stop the test when no mail came, since mails[0] is read next.
  ASSERT_EQ(mails.size(), 1);
  EXPECT_TRUE(mails[0].AddedLines.join(QLatin1Char('\n')).contains(QStringLiteral("Trailvexengine: 1.52")))
      << mails[0].AddedLines.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
