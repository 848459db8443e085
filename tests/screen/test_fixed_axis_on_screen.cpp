// "Kilometerachse fixieren" typed into as a random walk once typed into it:
// letters, blanks and digits clicked in at different places made a length
// of some 10^16 km, the axis drawing then wrote a number for every
// kilometre of it and the program never came back. The window refuses such a
// length; the length typed instead fixes the axis, and the profile is drawn
// in section mode and saved as the walk went on to do.

#include "program_on_screen.h"
#include "user_steps.h"
#include "walk_log.h"

#include "mainwindow/frame/form_trailvex.h"
#include "model/options.h"
#include "support/typed_keys.h"
#include "ui/smalldialogs/form_fixed_axis.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using screen::Exposed;
using screen::ShownWindow;
using screen::ToolButtonOf;
using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;

// The keys of a text through the window system to the window's focus.
void TypeInto(QWidget* window, const QString& text) {
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, window->windowHandle(), KeyOfCharacter(c), QString(c), Qt::NoModifier);
}

// A click into the box where the user points, then the text.
void TypeAt(TFormFixedAxis& window, QPoint at, const QString& text) {
  UserClick(window.ComboBox1->lineEdit(), Qt::LeftButton, at);
  TypeInto(&window, text);
}

// Each step is noted, so that a drawing that never ends names its step when
// the watchdog ends the run.
void Note(const char* step) { screen::WalkLog::Instance().Add(QString::fromLatin1(step)); }

using FixedAxisOnScreenTest = screen::ProgramOnScreenTest;

TEST_F(FixedAxisOnScreenTest, AnAbsurdLengthIsRefusedAndTheChosenAxisIsDrawnAndSaved) {
  // A GUI thread that processes no event for minutes ends the run.
  screen::WalkWatchdog watchdog;
  TFormTrailvex& form = ActiveForm();
  QToolButton* fix = ToolButtonOf(form, "SpeedItem17");
  QToolButton* section = ToolButtonOf(form, "SpeedItem1");
  QToolButton* save = ToolButtonOf(form, "SpeedSave");
  ASSERT_NE(fix, nullptr);
  ASSERT_NE(section, nullptr);
  ASSERT_NE(save, nullptr);
  const QString loaded = Options.ProfilePath;
  const qsizetype messagesBefore = dialogs_.messages.size();
  QString refusedText;
  QString retyped;
  bool openAfterRefusal = false;

  UserSteps steps;
  steps
      .Then(
          "the main window active", [&form] { return form.isActiveWindow(); },
          [fix] {
            Note("click \"Kilometerachse fixieren\"");
            UserClick(fix);
          })
      .Then(
          "the fixed axis window on the screen",
          [] {
            auto* window = ShownWindow<TFormFixedAxis>();
            return Exposed(window) && window->isActiveWindow();
          },
          [] {
            TFormFixedAxis& window = *ShownWindow<TFormFixedAxis>();
            Note("type the random walk's texts");
            TypeInto(&window, QStringLiteral("ß"));
            TypeInto(&window, QStringLiteral("9ä"));
            TypeInto(&window, QStringLiteral("0551"));
            TypeAt(window, QPoint(6, 12), QStringLiteral("ü60 2c"));
            TypeAt(window, QPoint(30, 12), QStringLiteral("19-99c "));
            UserKey(&window, Qt::Key_Backtab);
            TypeAt(window, QPoint(60, 12), QStringLiteral("61-ü9ü51"));
            UserClick(window.chkEndH);
            TypeAt(window, QPoint(20, 12), QStringLiteral(".c 217c-"));
            Note("click OK on the typed length");
            UserClick(window.OkButton);
          })
      .Then(
          "the warning on the refused length", [&] { return dialogs_.messages.size() == messagesBefore + 1; },
          [&] {
            TFormFixedAxis* window = ShownWindow<TFormFixedAxis>();
            openAfterRefusal = window != nullptr;
            if (!window) return;
            refusedText = window->ComboBox1->currentText();
            Note("type 75 over the refused length, OK");
            TypeInto(window, QStringLiteral("75"));
            retyped = window->ComboBox1->currentText();
            UserClick(window->OkButton);
          })
      .Then(
          "the fixed axis window closed", [] { return !ShownWindow<TFormFixedAxis>(); },
          [section] {
            Note("click \"Profilsektion ein/aus\"");
            UserClick(section);
          })
      .Then(
          "section mode on", [&form] { return form.IsCommandChecked(QStringLiteral("Seziermode")); },
          [save] {
            Note("click \"Profil speichern\"");
            UserClick(save);
          })
      .Then("the profile saved", [loaded] { return Options.ProfilePath != loaded && !Options.Modified; });
  ASSERT_TRUE(steps.Run()) << "never came: " << steps.Pending()
                           << "; typed after the warning: " << retyped.toStdString();

  ASSERT_EQ(dialogs_.messages.size(), messagesBefore + 1);
  EXPECT_EQ(dialogs_.messages.last().text, QStringLiteral("\rDie Kilometerachse kann höchstens 10000 km lang sein.\r"
                                                          "Bitte einen kleineren Kilometerwert eingeben."));
  EXPECT_TRUE(openAfterRefusal);
  // Far more digits than any axis: the walk's length, not one near the limit.
  EXPECT_GE(refusedText.size(), 17) << refusedText.toStdString();
  // The sample ride is shorter than 75 km: it fills the left of the one page.
  EXPECT_EQ(form.FixedAxisKm, 75);
  EXPECT_TRUE(form.IsCommandChecked(QStringLiteral("SpeedItem17")));
  EXPECT_DOUBLE_EQ(Options.ViewEnd, 75);
  EXPECT_TRUE(QFileInfo(Options.ProfilePath).isFile()) << Options.ProfilePath.toStdString();
  EXPECT_TRUE(Options.ProfilePath.endsWith(QStringLiteral(".kvq")));
}

}  // namespace
