// "Trailvex Report" as a user meets it: opened from the modal tour database
// window and from the main window, it takes clicks and keys, closes by its
// button, Escape or the window manager, shows the whole page, and says so
// when a written PDF has no program to open it. A window opened over it
// stays its opener's when the preview closes first.

#include "screen_test.h"
#include "tour_database_on_screen.h"
#include "user_steps.h"

#include "analysis/zones/form_pulsbereiche.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "support/fake_dialogs.h"
#include "support/record_set_fixture.h"
#include "support/temporary_home.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/reports/report_preview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>

#include <optional>
#include "support/test_paths.h"

namespace {

using screen::Exposed;
using screen::ShownWindow;
using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;
using screen::WindowManagerClose;

// The preview when it is on the screen and has shown its first page.
TFormQRPrev* ShownPreview() {
  TFormQRPrev* preview = TFormQRPrev::Instance();
  return Exposed(preview) ? preview : nullptr;
}

// The whole page lies in the view, and one step larger would not: the page
// was fitted to the window's real size, not to its size before showing.
void ExpectWholePageFits(const TFormQRPrev& preview) {
  const QSize page = preview.PageLabel->size();
  const QSize view = preview.QRPreview1->viewport()->size();
  EXPECT_GT(preview.Zoom(), 10) << "a page shown as a dot";
  EXPECT_LE(page.width(), view.width());
  EXPECT_LE(page.height(), view.height());
  EXPECT_TRUE(page.width() * 105 / 100 > view.width() || page.height() * 105 / 100 > view.height())
      << "page " << page.width() << "x" << page.height() << " in a view of " << view.width() << "x" << view.height();
  EXPECT_EQ(preview.StatusPanel1->text(), QStringLiteral("Zoomfaktor: %1").arg(preview.Zoom()));
}

class ReportFromTourDatabaseTest : public screen::TourDatabaseScreenFixture {
 protected:
  void SetUp() override {
    TourDatabaseScreenFixture::SetUp();
    WriteSet({Tour("A.kvq", 10.0, "01:00:00"), Tour("B.kvq", 20.0, "02:00:00")});
    WriteIndex({"Touren.dat"});
  }
  void TearDown() override {
    for (TourDbPage page : AllTourDbPages()) TFormTourenDaten::SetPageFactory(page, nullptr);
    SetWindowFactory(nullptr);
    TourDatabaseScreenFixture::TearDown();
  }
};

TEST_F(ReportFromTourDatabaseTest, ThePreviewTakesKeysClicksAndTheWindowManagersClose) {
  TFormTourenDaten window;
  const auto opening = OpeningForCommand(QStringLiteral("Gesamtdaten1Click"));
  ASSERT_TRUE(opening.has_value());
  window.ApplyOpening(*opening);
  QPushButton* report = nullptr;
  auto databaseReady = [&] {
    if (!Exposed(&window)) return false;
    report = window.findChild<QPushButton*>(QStringLiteral("BitBtn22"));
    return report && report->isVisible();
  };
  auto previewGone = [&] { return TFormQRPrev::Instance() == nullptr; };
  auto clickReport = [&] { UserClick(report); };
  int fitted = 0;
  int fittedZoom = 0;  // the zoom the page was fitted whole with
  auto previewShown = [&] {
    TFormQRPrev* preview = ShownPreview();
    if (!preview) return false;
    ExpectWholePageFits(*preview);
    fittedZoom = preview->Zoom();
    ++fitted;
    return true;
  };

  // "Bildschirmbreite": the page fills the width beside the vertical scroll
  // bar, with no horizontal one.
  auto widthFitted = [&] {
    TFormQRPrev* preview = ShownPreview();
    if (!preview || preview->Zoom() == fittedZoom) return false;
    if (!preview->QRPreview1->verticalScrollBar()->isVisible()) return false;
    const int page = preview->PageLabel->width();
    const int room = preview->QRPreview1->viewport()->width();
    EXPECT_EQ(preview->QRPreview1->horizontalScrollBar()->maximum(), 0) << "page " << page << ", room " << room;
    EXPECT_LE(page, room);
    EXPECT_GT(page * 102 / 100, room) << "zoom " << preview->Zoom();
    return true;
  };
  UserSteps steps;
  steps.Then("the tour database on the screen", databaseReady, clickReport)
      .Then("the preview open", previewShown, [] { UserKey(TFormQRPrev::Instance(), Qt::Key_Escape); })
      .Then("the preview closed by Escape", previewGone, clickReport)
      .Then("the preview open again", previewShown,
            [] { UserClick(TFormQRPrev::Instance()->findChild<QPushButton*>(QStringLiteral("BitBtn3"))); })
      .Then("the preview closed by its button", previewGone, clickReport)
      .Then("the preview open a third time", previewShown,
            [] { UserClick(TFormQRPrev::Instance()->findChild<QToolButton*>(QStringLiteral("FlatButton1"))); })
      .Then("the page fitted to the screen width", widthFitted, [] { WindowManagerClose(TFormQRPrev::Instance()); })
      .Then("the preview closed by the window manager", previewGone, [&] { WindowManagerClose(&window); })
      .Then("the tour database closed by the window manager", [&] { return !window.isVisible(); });
  steps.Start();
  window.ShowModal();
  steps.Run();
  EXPECT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  EXPECT_EQ(fitted, 3);
}

class ReportFromMainWindowTest : public screen::ScreenTest {
 protected:
  // The program started with the sample tour; its main window.
  TFormTrailvex* StartWithSampleTour() {
    if (!home_.isValid()) return nullptr;
    session_.emplace(QStringList{TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm")}, false);
    if (!session_->Start()) return nullptr;
    session_->Activate();
    Options.SoundsEnabled = false;
    return Options.RecordingLoaded ? &session_->Form() : nullptr;
  }
  void TearDown() override {
    if (session_) session_->Finish();
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
};

TEST_F(ReportFromMainWindowTest, APdfWithoutAProgramToOpenItIsNamed) {
  TFormTrailvex* started = StartWithSampleTour();
  ASSERT_NE(started, nullptr);
  TFormTrailvex& form = *started;
  Options.HtmlStartBrowser = true;  // open a written PDF
  QMenu* menu = nullptr;
  UserSteps steps;
  steps
      .Then(
          "the main window on the screen", [&] { return Exposed(&form); },
          [&] { form.Command(QStringLiteral("Report2"))->trigger(); })
      .Then(
          "the preview open",
          [&] {
            TFormQRPrev* preview = ShownPreview();
            if (!preview) return false;
            ExpectWholePageFits(*preview);
            return true;
          },
          [] { UserClick(TFormQRPrev::Instance()->RxSpeedButton2); })
      .Then(
          "the export menu open",
          [&] {
            menu = TFormQRPrev::Instance() ? TFormQRPrev::Instance()->PopupMenu1 : nullptr;
            return Exposed(menu);
          },
          [&] { UserClick(menu, Qt::LeftButton, menu->actionGeometry(TFormQRPrev::Instance()->alsPDF1).center()); })
      .Then(
          "the PDF written", [&] { return !dialogs_.messages.isEmpty(); },
          [] { UserKey(TFormQRPrev::Instance(), Qt::Key_Escape); })
      .Then("the preview closed", [] { return TFormQRPrev::Instance() == nullptr; });
  steps.Run();
  EXPECT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  ASSERT_EQ(dialogs_.messages.size(), 1);
  const QString text = dialogs_.messages.first().text;
  EXPECT_TRUE(text.contains(QStringLiteral("kein Programm"))) << text.toStdString();
  // The file is named, and it is there.
  const qsizetype start = text.indexOf(QStringLiteral("R_"));
  ASSERT_GE(start, 0) << text.toStdString();
  const QString name = text.mid(start).section(QLatin1Char('\r'), 0, 0).section(QLatin1Char('\n'), 0, 0);
  EXPECT_TRUE(name.endsWith(QStringLiteral(".pdf"))) << name.toStdString();
  const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), start) + 1;
  const QString path = text.mid(lineStart, start - lineStart) + name;
  EXPECT_TRUE(QFileInfo::exists(QDir::fromNativeSeparators(path))) << path.toStdString();
}

// A window opened over the preview while it is open (the intensity zones):
// closed with Escape and a second Escape right behind it, which reaches the
// preview before the zones window's loop has returned. Both windows go,
// each freed by its own opener, and the program goes on.
TEST_F(ReportFromMainWindowTest, TheZonesWindowAndThePreviewClosedByTwoEscapesInARow) {
  InstallProgramWindows();  // the zones window
  TFormTrailvex* started = StartWithSampleTour();
  ASSERT_NE(started, nullptr);
  TFormTrailvex& form = *started;

  QPointer<TFormQRPrev> preview;
  QPointer<QWidget> zones;
  bool zonesOverThePreview = false;
  UserSteps steps;
  steps
      .Then(
          "the main window on the screen", [&] { return Exposed(&form); },
          [&] { form.Command(QStringLiteral("Report2"))->trigger(); })
      .Then(
          "the preview open and active",
          [&] { return Exposed(TFormQRPrev::Instance()) && QApplication::activeWindow() == TFormQRPrev::Instance(); },
          [&] {
            preview = TFormQRPrev::Instance();
            // The command of the tool bar's button, run while the preview
            // is the active window.
            form.Command(QStringLiteral("RxSpeedButton5"))->trigger();
          })
      .Then(
          "the zones window open",
          [&] {
            auto* modal = dynamic_cast<TFormPulsbereiche*>(QApplication::activeModalWidget());
            return modal && Exposed(modal);
          },
          [&] {
            zones = QApplication::activeModalWidget();
            zonesOverThePreview = zones->parentWidget() == preview.data();
            UserKey(zones, Qt::Key_Escape);
            if (preview) UserKey(preview, Qt::Key_Escape);
          })
      .Then("both windows gone", [&] { return !zones && !preview && !TFormQRPrev::Instance(); });
  steps.Run();
  EXPECT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  EXPECT_TRUE(zonesOverThePreview);
  // The program goes on: the preview opens again and closes.
  UserSteps again;
  again
      .Then(
          "the main window active", [&] { return Exposed(&form); },
          [&] { form.Command(QStringLiteral("Report2"))->trigger(); })
      .Then(
          "the preview open again", [] { return Exposed(TFormQRPrev::Instance()); },
          [] { UserKey(TFormQRPrev::Instance(), Qt::Key_Escape); })
      .Then("the preview closed again", [] { return TFormQRPrev::Instance() == nullptr; });
  again.Run();
  EXPECT_TRUE(again.Done()) << "waited in vain for: " << again.Pending();
}

}  // namespace
