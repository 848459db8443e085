// The analysis and settings tools as the screen shows them: the point
// editor's key hints whole in its narrow form, the analysis window's
// position toggle between the main window's corner and its centre, the
// curve scaling's range boxes wide enough for their value, and the folder
// chooser with its preset folder in view.

#include "screen_test.h"
#include "user_steps.h"

#include "analysis/pointeditor/point_editor_window.h"
#include "analysis/profiletools/curve_scaling_window.h"
#include "analysis/profiletools/range_spin_field.h"
#include "analysis/zones/form_pulsbereiche.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/dialog_service.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/temporary_home.h"
#include "support/test_paths.h"
#include "ui/settings/folder_chooser.h"

#include <QAction>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <memory>
#include <optional>

namespace {

using screen::PumpUntil;
using screen::UserKey;

// A ride of about 50 km with the other windows' services faked.
class ToolsOnScreen : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "the screen tests run on an X server: tools/run_screen_tests.sh";
    EmptyRecordingTest::SetUp();
    LastSample = 100;
    for (int i = 0; i <= LastSample; ++i) {
      Recording->Distance[i] = i * 0.5005;
      Recording->Altitude[i] = 400 + i % 30;
      Recording->Seconds[i] = 20 * i;
    }
    RecordingInfo->Distance = Recording->Distance[LastSample];
    Options.RecordingLoaded = true;
    Options.TimeAxis = false;
    Options.ViewStart = 0;
    Options.ViewEnd = Recording->Distance[LastSample];
  }

  TemporaryHome home_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
};

// The widget's rectangle in its window's coordinates.
QRect InWindow(const QWidget* widget) { return QRect(widget->mapTo(widget->window(), QPoint()), widget->size()); }

// With the side tool bar hidden the editor is 716 pixels wide: the panel
// under the grid ends inside it, and the key hints at its right end show
// their whole text.
TEST_F(ToolsOnScreen, ThePointEditorsKeyHintsAreWholeWithoutTheSideToolBar) {
  Options.ProfileOptions = 0;  // "Symbolleiste" off
  Options.GpsOptions = 0x10;   // no previews
  TFormDatenEingabe editor;
  editor.show();
  ASSERT_TRUE(screen::WaitExposed(&editor));
  ASSERT_EQ(editor.width(), 716);
  for (const char* name : {"Label11", "Label12"}) {
    SCOPED_TRACE(name);
    auto* hint = editor.findChild<QLabel*>(QLatin1String(name));
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->isVisible());
    const QRect at = InWindow(hint);
    EXPECT_LE(at.right(), editor.width() - 1) << "the hint reaches to x " << at.right();
    EXPECT_GE(hint->width(), hint->fontMetrics().horizontalAdvance(hint->text()));
  }
  // Also whole when the user shows the bar and hides it again.
  QAction* sideBar = editor.Item(QStringLiteral("Symbolleiste1"));
  sideBar->trigger();
  sideBar->trigger();
  ASSERT_EQ(editor.width(), 716);
  auto* hint = editor.findChild<QLabel*>(QStringLiteral("Label11"));
  EXPECT_LE(InWindow(hint).right(), editor.width() - 1);
  editor.BitBtn2->click();
}

// The curve scaling's "Hoch" and "Nieder" of the x axis show their whole
// value ("50,05", not "),05").
TEST_F(ToolsOnScreen, TheCurveScalingRangeBoxesShowTheirWholeValue) {
  Options.ViewStart = 12.34;
  TFormKurven window;
  window.show();
  ASSERT_TRUE(screen::WaitExposed(&window));
  ASSERT_EQ(window.Edit1->text(), QStringLiteral("50,05"));
  ASSERT_EQ(window.Edit2->text(), QStringLiteral("12,34"));
  for (RangeSpinField* box : {window.Edit1, window.Edit2}) {
    SCOPED_TRACE(box->objectName().toStdString());
    QLineEdit* edit = box->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // The line edit keeps two pixels on each side and one for the cursor.
    const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 5;
    EXPECT_GE(edit->contentsRect().width(), needed) << "box of " << box->width() << " px";
  }
  window.reject();
}

// The folder chooser opens with its preset folder selected and in view,
// however far below "/" the folder tree lists it.
TEST_F(ToolsOnScreen, TheFolderChooserShowsItsPresetFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  for (int n = 0; n < 60; ++n)
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("Tour%1").arg(n, 2, 10, QLatin1Char('0'))));
  const QString preset = root.path() + QStringLiteral("/Tour55");
  TGetDirectory chooser;
  chooser.SetDirectory(preset);
  bool looked = false;
  TFormVerzeichnis::SetShowHook([&](TFormVerzeichnis& window) {
    ASSERT_TRUE(screen::WaitExposed(&window));
    QTreeView* tree = window.DirectoryListBox1;
    EXPECT_EQ(window.SelectedFolder(), preset);
    // The tree reads the folders in the background, and the rows above the
    // preset folder come in after it was selected: once the folders beside
    // it are read and sorted, it is in view.
    auto* folders = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(folders, nullptr);
    const QString parent = root.path();
    ASSERT_TRUE(PumpUntil([folders, parent] { return folders->rowCount(folders->index(parent)) == 60; }));
    screen::Pump(500);
    const QRect row = tree->visualRect(tree->currentIndex());
    EXPECT_TRUE(row.isValid() && tree->viewport()->rect().contains(row))
        << "the selected row at y " << row.y() << " of a view " << tree->viewport()->height() << " high";
    EXPECT_EQ(window.SelectedFolder(), preset);
    looked = true;
    window.BitBtn3->click();
  });
  EXPECT_FALSE(chooser.Execute());
  TFormVerzeichnis::SetShowHook({});
  EXPECT_TRUE(looked);
}

// The analysis window's position toggle (Ctrl+P) goes to the main
// window's corner and back to the centre over the main window, while the
// analysis window is the active one.
class AnalysisWindowOverTheProgram : public screen::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    session_.emplace(QStringList{TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm")}, false);
    ASSERT_TRUE(session_->Start());
    session_->Activate();
    Options.SoundsEnabled = false;
  }
  void TearDown() override {
    TFormPulsbereiche::SetShowHook({});
    if (session_) session_->Finish();
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
};

TEST_F(AnalysisWindowOverTheProgram, ThePositionToggleReturnsToTheCentre) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, screen::kHangMs));
  ASSERT_TRUE(Options.RecordingLoaded);
  bool looked = false;
  TFormPulsbereiche::SetShowHook([&](TFormPulsbereiche& window) {
    ASSERT_TRUE(screen::WaitExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(PumpUntil([&window] { return window.isActiveWindow(); }));
    screen::Pump(200);
    // Placed over the main window as it opened.
    const QPoint centred = window.pos();
    EXPECT_TRUE(form.geometry().contains(window.geometry().center()));

    UserKey(&window, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&window] { return window.PositionToggled; }));
    screen::Pump(200);
    EXPECT_NE(window.pos(), centred);
    EXPECT_TRUE(window.isActiveWindow());

    UserKey(&window, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&window] { return !window.PositionToggled; }));
    EXPECT_TRUE(PumpUntil([&window, centred] { return window.pos() == centred; }))
        << "back at " << window.pos().x() << "," << window.pos().y() << " instead of " << centred.x() << ","
        << centred.y();
    looked = true;
    window.reject();  // Esc: closes with OK
  });
  // Opened as the main window's analysis commands open it: owned by the
  // active main window, shown modally.
  TFormPulsbereiche window(DialogParentWindow());
  window.ShowPage(QStringLiteral("Zwischenzeiten"));
  window.ShowModal();
  EXPECT_TRUE(looked);
}

}  // namespace
