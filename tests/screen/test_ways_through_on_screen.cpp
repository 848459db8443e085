// Ways through the program as a user goes them on the screen: a section of
// the chart zoomed with the mouse and an altitude changed in the point
// editor, the tour browser's counter after a move and a search hit, and the
// smoothing editor's factor box under typed letters. Every step goes through
// the X server as keys, clicks and the window manager's close.

#include "screen_test.h"
#include "user_steps.h"

#include "analysis/pointeditor/point_editor_window.h"
#include "analysis/pointeditor/point_table.h"
#include "analysis/pointeditor/point_table_model.h"
#include "analysis/profiletools/smoothing_editor_window.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/profile_canvas.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/import/smoothing_editor.h"
#include "mainwindow/mapview/form_gps_view.h"
#include "mainwindow/view/profile_mouse.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/profile_files.h"
#include "support/record_set_fixture.h"
#include "support/temporary_home.h"
#include "tourdb/browser/tour_browser_page.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/frame/tour_database_window.h"
#include "widgets/spin_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTableView>

#include <optional>
#include <string>
#include <vector>
#include "support/test_paths.h"

namespace {

using screen::Exposed;
using screen::ShownWindow;
using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;
using screen::WaitUntil;
using screen::WindowManagerClose;

// Letters and digits typed into the window that holds the focus.
void UserTypes(QWidget* widget, const char* text) {
  for (const char* c = text; *c; ++c) QTest::keyClick(widget->window()->windowHandle(), *c);
}

class MainWindowWaysOnScreenTest : public screen::ScreenTest {
 protected:
  void SetUp() override {
    screen::ScreenTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    // The program's windows, as the program installs them at its start.
    InstallProgramWindows();
  }
  void TearDown() override {
    SetTrackChooserHook(nullptr);
    if (session_) session_->Finish();
    SetPointEditorWindow({});
    SetSmoothingEditorFactory(nullptr);
    SetWindowFactory(nullptr);
  }
  TFormTrailvex& Start() {
    session_.emplace(QStringList{(TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm"))}, false);
    EXPECT_TRUE(session_->Start());
    session_->Activate();
    TFormTrailvex& form = session_->Form();
    form.showMaximized();
    EXPECT_TRUE(screen::WaitExposed(&form));
    Options.SoundsEnabled = false;
    EXPECT_TRUE(screen::WaitForRepaint(&form));
    return form;
  }
  static QString Label(const TFormTrailvex& form, const char* name) {
    const QLabel* label = form.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(none)");
  }
  // What the values bar and the chart's info box show of the range.
  static std::vector<std::string> Figures(const TFormTrailvex& form) {
    std::vector<std::string> shown;
    for (const char* name :
         {"Label20", "Label7", "Label8", "Label9", "Label10", "Label12", "Label14", "Label16", "Label18"})
      shown.push_back(std::string(name) + " " + Label(form, name).toStdString());
    shown.push_back("ascent " + std::to_string(Options.ViewAscent));
    shown.push_back("descent " + std::to_string(Options.ViewDescent));
    shown.push_back("duration " + Options.ViewDuration.toStdString());
    return shown;
  }
  static QString Km(double km) { return FormatFloat(QStringLiteral("0.00"), km) + QStringLiteral(" km"); }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
};

TEST_F(MainWindowWaysOnScreenTest, TheFiguresFollowTheChartAfterThePointEditorOnASection) {
  TFormTrailvex& form = Start();
  ASSERT_TRUE(Options.RecordingLoaded);
  ASSERT_FALSE(Options.Zoomed);
  const double tourKm = RecordingInfo->Distance;

  // A section dragged out of the visible chart with Shift+Ctrl held, from a
  // fifth to two fifths of what the scroll box shows.
  const QRect seen = form.Profil->visibleRegion().boundingRect();
  ASSERT_GT(seen.width(), 200);
  const int y = seen.center().y();
  screen::UserDrag(form.Profil, QPoint(seen.left() + seen.width() / 5, y), QPoint(seen.left() + seen.width() * 2 / 5, y),
            Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([] { return Options.Zoomed; })) << "the drag zoomed nothing";
  ASSERT_TRUE(screen::WaitForRepaint(&form));
  const double sectionStart = Options.ViewStart;
  ASSERT_LT(Options.ViewEnd, tourKm - 0.5) << "the section reaches the tour's end";
  ASSERT_EQ(Label(form, "Label20"), Km(sectionStart) + QStringLiteral("\r\n") + Km(Options.ViewEnd));

  // A double click into the section opens the point editor there; the user
  // raises the altitude of its row by 300 m and leaves with "OK".
  TFormDatenEingabe* editor = nullptr;
  int row = -1;
  int raised = 0;
  UserSteps steps;
  steps
      .Then(
          "the chart on the screen", [&] { return Exposed(&form); },
          [&] {
            const QRect now = form.Profil->visibleRegion().boundingRect();
            QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               form.Profil->mapTo(&form, now.center()));
          })
      .Then(
          "the point editor on the screen",
          [&] {
            editor = ShownWindow<TFormDatenEingabe>();
            return Exposed(editor) && editor->CurrentRow() > 0;
          },
          [&] {
            editor->activateWindow();
            (void)QTest::qWaitForWindowActive(editor);
            row = editor->CurrentRow() - 1;
            raised = Recording->Altitude[row] + 300;
            const QModelIndex cell = editor->Model->index(row, ColAltitude);
            editor->Punktelist->scrollTo(cell);
            UserClick(editor->Punktelist->viewport(), Qt::LeftButton, editor->Punktelist->visualRect(cell).center());
            UserTypes(editor, std::to_string(raised).c_str());
            UserClick(editor->BitBtn1);  // "&OK"
          })
      .Then("the point editor closed", [&] { return !ShownWindow<TFormDatenEingabe>(); });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  ASSERT_TRUE(screen::WaitForRepaint(&form));

  ASSERT_GE(row, 0);
  EXPECT_EQ(Recording->Altitude[row], raised) << "the typed altitude was not taken over";
  EXPECT_TRUE(Options.Zoomed);
  EXPECT_NEAR(Options.ViewStart, sectionStart, 1e-9);
  // The values bar names the range the chart shows now, and every figure
  // shown is the one counted from the edited samples for that range.
  EXPECT_EQ(Label(form, "Label20").toStdString(),
            (Km(Options.ViewStart) + QStringLiteral("\r\n") + Km(Options.ViewEnd)).toStdString());
  EXPECT_EQ(Label(form, "Label7").toStdString(), Km(Options.ViewEnd - Options.ViewStart).toStdString());
  const std::vector<std::string> shown = Figures(form);
  form.Calcdatas();
  EXPECT_EQ(shown, Figures(form));
}

TEST_F(MainWindowWaysOnScreenTest, TypedLettersLeaveTheSmoothingFactorAlone) {
  TFormTrailvex& form = Start();
  ASSERT_TRUE(Options.RecordingLoaded);
  // A GPS walk imported: the import offers the altitude smoothing editor.
  SetTrackChooserHook([](TFormGPSRo& chooser) { chooser.FlatButton1Click(); });
  dialogs_.files.enqueue((TestSourceDir() + QStringLiteral("/samples/Frankenstein.gpx")));
  TFASmooth* editor = nullptr;
  QString before;
  std::vector<int32_t> working;
  UserSteps steps;
  steps
      .Then(
          "the main window on the screen", [&] { return Exposed(&form); },
          [&] { form.Command(QStringLiteral("SpeedImport"))->trigger(); })
      .Then(
          "the smoothing editor on the screen",
          [&] {
            if (TFormGPSV* map = ShownWindow<TFormGPSV>()) WindowManagerClose(map);
            editor = ShownWindow<TFASmooth>();
            return Exposed(editor);
          },
          [&] {
            editor->activateWindow();
            (void)QTest::qWaitForWindowActive(editor);
            UserClick(editor->BMSpinEdit1);
          })
      .Then(
          "the factor box has the focus", [&] { return editor->BMSpinEdit1->hasFocus(); },
          [&] {
            before = editor->BMSpinEdit1->text();
            working = editor->Working;
            UserKey(editor, Qt::Key_End);
            UserTypes(editor, "abc");
            UserKey(editor, Qt::Key_Backspace);
            UserTypes(editor, "7");
            EXPECT_EQ(editor->BMSpinEdit1->text().toStdString(), before.toStdString());
            EXPECT_EQ(editor->Working, working);
            EXPECT_EQ(editor->SmoothingFactor, 0);
            // The box does take keys: the arrow steps the factor.
            UserKey(editor, Qt::Key_Up);
          })
      .Then(
          "the arrow stepped the factor", [&] { return editor->BMSpinEdit1->Value() == 11; },
          [&] { WindowManagerClose(editor); })
      .Then("the import ended", [&] {
        if (TFormGPSV* map = ShownWindow<TFormGPSV>()) WindowManagerClose(map);
        return !ShownWindow<TFASmooth>() && !QApplication::activeModalWidget();
      });
  steps.Run();
  EXPECT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
}

// ---- The tour browser ----------------------------------------------------------

// A profile file with its comment in the date line, which a search finds.
QStringList ProfileWithComment(const QString& comment) {
  return {QStringLiteral("TrailvexDatas"),
          QStringLiteral("105\t812\t203\t1400\t2000\t1\t1\t25"),
          QStringLiteral("0\t120\t5,5"),
          QStringLiteral("***"),
          QStringLiteral("4530\t500\t480\t5634\t2345\t140\t175\t2\t88\t75\t195\t8,5\t23,5\t300\t01:02:03\t21,57\t850"),
          QStringLiteral("12.06.2008\t10:00:00\t01:30:00\t4\t5\t") + comment,
          QStringLiteral("60\t120\t180\t240\t300"),
          QStringLiteral("***"),
          QStringLiteral("150\t1\tGipfel"),
          QStringLiteral("***")};
}

class TourBrowserOnScreenTest : public RecordSetFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    RecordSetFixture::SetUp();
    Options.SoundsEnabled = false;
    Options.SearchByDate = false;
    Options.ProfileFolder = dir.path() + QStringLiteral("/profiles/");
    QDir().mkpath(Options.ProfileFolder);
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    InstallProgramWindows();
    WriteSet({Tour(QStringLiteral("T1.kvq"), 10.0, QStringLiteral("01:00:00")),
              Tour(QStringLiteral("T2.kvq"), 20.0, QStringLiteral("02:00:00"))});
    WriteIndex({QStringLiteral("Touren.dat")});
    WriteBytes(Options.ProfileFolder + QStringLiteral("T1.kvq"),
               ProfileText(ProfileWithComment(QStringLiteral("Bergfahrt"))));
    WriteBytes(Options.ProfileFolder + QStringLiteral("T2.kvq"),
               ProfileText(ProfileWithComment(QStringLiteral("Seerunde am Abend"))));
  }
  void TearDown() override {
    TFormTourenDaten::SetShowHook(nullptr);
    SetWindowFactory(nullptr);
    SetTourDbSettingsMaker(nullptr);
    RecordSetFixture::TearDown();
  }
};

TEST_F(TourBrowserOnScreenTest, TheCounterFollowsTheTourShown) {
  bool shown = false;
  TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
    shown = true;
    ASSERT_TRUE(screen::WaitExposed(&window));
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    auto* page = dynamic_cast<TTourBrowserPage*>(window.Page(TourDbPage::TBrowser));
    ASSERT_NE(page, nullptr);
    auto showing = [page] { return page->Label63->text() + QLatin1Char(' ') + page->Edit14->text(); };
    ASSERT_TRUE(WaitUntil([&] { return page->isVisible() && showing() == QStringLiteral("1/2 T1.kvq"); }))
        << showing().toStdString();

    UserClick(page->BBrowsback);  // "Vor"
    WaitUntil([&] { return page->Edit14->text() == QStringLiteral("T2.kvq"); });
    EXPECT_EQ(showing().toStdString(), "2/2 T2.kvq");
    UserClick(page->BBrowsanfang);  // "Erster Datensatz"
    WaitUntil([&] { return page->Edit14->text() == QStringLiteral("T1.kvq"); });
    EXPECT_EQ(showing().toStdString(), "1/2 T1.kvq");

    // A search for the second tour's comment, typed and started by a click:
    // its one hit is shown, and the counter names it.
    // The search box takes the focus (a click does so where a window
    // manager makes the window active) and the word is typed.
    page->Edit28->setFocus(Qt::MouseFocusReason);
    UserTypes(page->Edit28, "seerunde");
    ASSERT_EQ(page->Edit28->currentText(), QStringLiteral("seerunde"));
    UserClick(page->BBSuch);
    ASSERT_TRUE(WaitUntil([&] { return page->ListBox1->count() == 1 && page->Edit14->text() == "T2.kvq"; }))
        << page->ListBox1->count() << " hits, showing " << showing().toStdString();
    EXPECT_EQ(showing().toStdString(), "2/2 T2.kvq");
    WindowManagerClose(&window);
    EXPECT_TRUE(WaitUntil([&] { return !window.isVisible(); })) << "the window manager's close was ignored";
  });
  TFormTourenDaten window;
  window.ShowPage(TourDbPage::TBrowser);
  const auto opening = OpeningForCommand(QStringLiteral("TourenBrowser1Click"));
  ASSERT_TRUE(opening.has_value());
  window.ApplyOpening(*opening);
  window.ShowModal();
  EXPECT_TRUE(shown);
}

}  // namespace
