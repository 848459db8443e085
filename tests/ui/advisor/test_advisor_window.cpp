// The first-steps assistant driven through its states with a fake host.

#include "ui/advisor/advisor_window.h"

#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drives the assistant with a host that logs the actions asked of it as text and gives preset
// answers, so no real import or database is involved. A test hands a step to Run, which installs
// it as the show hook, builds a new window and shows it modally; the step then clicks buttons and
// checks the result. The window goes from the selection to a page and on to done, with btnWeiter
// moving forward and btnAbort either going back to the selection or closing. The host belongs to
// the fixture, so its log grows over several runs until a test clears it.
class FakeAdvisorHost : public AdvisorHost {
 public:
  void OpenFolderSettings() override { calls << QStringLiteral("settings"); }
  void OpenTourDatabase(int step) override { calls << QStringLiteral("database %1").arg(step); }
  // The call is logged before the answer is given, so a refused import appears in the list too.
  bool ImportSample(const QString& sample) override {
    calls << QStringLiteral("import ") + sample;
    return importSucceeds;
  }
  // Not logged, so the expected call lists say nothing about this question.
  int CoordinateLineCount() const override { return coordinateLines; }
  void HandOverToGpsies() override { calls << QStringLiteral("gpsies"); }
  bool SelectAndRunPlaylist(const QString& file) override {
    // Made relative because the temporary folder has a different name in each run; the log then
    // reads "playlist samples/SnapShot_Example.hcp".
    calls << QStringLiteral("playlist ") + QDir(folder).relativeFilePath(file);
    return true;
  }
  QString ProgramFolder() const override { return folder; }

  QStringList calls;
  bool importSucceeds = true;
  // With the default of zero, page 7 refuses to hand over, so a test that wants it to succeed has
  // to raise this.
  int coordinateLines = 0;
  QString folder;
};

class AdvisorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(programFolder_.isValid());
    host_.folder = programFolder_.path();
    // With no profile folder the first task is preselected, which the test of "&Fertig" relies on
    // when it clicks without choosing.
    Options.ProfileFolder = QString();
  }
  void TearDown() override { TFAdvisor::SetShowHook({}); }

  // An empty file is enough, as only its presence counts. It stays until the fixture is destroyed,
  // so later runs in the same test see it as well.
  void WithSamplePlaylist() {
    QDir(programFolder_.path()).mkpath(QStringLiteral("samples"));
    QFile file(programFolder_.path() + QStringLiteral("/samples/SnapShot_Example.hcp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  // Shows the window and runs step on it; the window's result.
  int Run(const std::function<void(TFAdvisor&)>& step) {
    // Replaces the hook of the run before. The window is new each time, but Options and the host
    // keep their state.
    TFAdvisor::SetShowHook(step);
    TFAdvisor advisor(host_);
    return advisor.ShowModal();
  }

  // Goes through all pages even after a hit, so that a second visible one is reported; -1 means
  // none. Visibility is asked relative to the window, so this also works on a window that was
  // never shown.
  static int VisiblePage(const TFAdvisor& advisor) {
    int shown = -1;
    for (int page = 0; page < TFAdvisor::PageCount; ++page)
      if (advisor.PageLabel(page)->isVisibleTo(const_cast<TFAdvisor*>(&advisor))) {
        EXPECT_EQ(shown, -1) << "two pages shown";
        shown = page;
      }
    return shown;
  }

  QTemporaryDir programFolder_;
  FakeAdvisorHost host_;
  FakeDialogService dialogs_;
  OptionsGuard guard_;
};

TEST_F(AdvisorTest, SelectionAtShowFollowsTheProfileFolderAndTheSamplePlaylist) {
  struct Case {
    const char* name;
    bool profileFolderExists;
    bool playlistExists;
    const char* selected;
  };
  // The case with the playlist must come last, because the file it creates is not removed between
  // the cases.
  const Case cases[] = {
      {"no profile folder, no playlist", false, false, "RadioButton1"},
      {"profile folder", true, false, "RadioButton4"},
      {"profile folder and playlist", true, true, "RadioButton4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir profiles;
    // The temporary folder is new, so its subfolder "none" cannot exist.
    Options.ProfileFolder = c.profileFolderExists ? profiles.path() : profiles.path() + QStringLiteral("/none");
    if (c.playlistExists) WithSamplePlaylist();
    Run([&](TFAdvisor& advisor) {
      EXPECT_EQ(advisor.CurrentStage(), TFAdvisor::Stage::Selection);
      EXPECT_TRUE(advisor.findChild<QRadioButton*>(QLatin1String(c.selected))->isChecked());
      EXPECT_EQ(advisor.RadioButton7->isVisibleTo(&advisor), c.playlistExists);
      EXPECT_EQ(advisor.lblPresentation->isVisibleTo(&advisor), c.playlistExists);
      // Panel and window both grow by the same 26 pixels for the extra task: 248 - 222 and 415 -
      // 389.
      EXPECT_EQ(advisor.pnRegie->height(), c.playlistExists ? 248 : 222);
      EXPECT_EQ(advisor.height(), c.playlistExists ? 415 : 389);
      EXPECT_EQ(advisor.btnWeiter->text(), QStringLiteral("A&ktion ausführen"));
      EXPECT_EQ(advisor.btnAbort->text(), QStringLiteral("&Abbruch"));
    });
  }
}

TEST_F(AdvisorTest, ActionButtonShowsThePageAndPreselectsTheFollowingTask) {
  WithSamplePlaylist();
  struct Case {
    const char* chosen;
    int page;
    const char* following;
  };
  // Pages 4 and 7 have no task of their own; they follow the imports on pages 3 and 6.
  const Case cases[] = {
      {"RadioButton1", 0, "RadioButton2"}, {"RadioButton2", 1, "RadioButton4"}, {"RadioButton3", 2, "RadioButton4"},
      {"RadioButton5", 5, "RadioButton5"}, {"RadioButton4", 3, "RadioButton4"}, {"RadioButton6", 6, "RadioButton4"},
      {"RadioButton7", 8, "RadioButton4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    Run([&](TFAdvisor& advisor) {
      advisor.findChild<QRadioButton*>(QLatin1String(c.chosen))->setChecked(true);
      advisor.btnWeiter->click();
      EXPECT_EQ(advisor.CurrentStage(), TFAdvisor::Stage::Page);
      EXPECT_FALSE(advisor.pnRegie->isVisible());
      EXPECT_EQ(advisor.CurrentPage, c.page);
      EXPECT_EQ(VisiblePage(advisor), c.page);
      EXPECT_EQ(advisor.btnWeiter->text(), QStringLiteral(">> &Weiter"));
      EXPECT_EQ(advisor.btnAbort->text(), QStringLiteral("&Fertig"));
      // The next task is ticked while the selection is still hidden, so it is ready when the user
      // comes back.
      EXPECT_TRUE(advisor.findChild<QRadioButton*>(QLatin1String(c.following))->isChecked());
    });
  }
  // Opening a page must not start its action; that takes a second click.
  EXPECT_TRUE(host_.calls.isEmpty()) << host_.calls.join(u',').toStdString();
}

TEST_F(AdvisorTest, EachPageRunsItsActionAndEndsDone) {
  WithSamplePlaylist();
  // Two is the lowest count that page 7 accepts; the test further down shows that 0 and 1 are
  // refused.
  host_.coordinateLines = 2;
  struct Case {
    int page;
    QStringList calls;
    bool done;
    int pageAfter;
  };
  const Case cases[] = {
      {0, {"settings"}, true, -1},
      {1, {"database 1"}, true, -1},
      {2, {"database 3"}, true, -1},
      {3, {"import Hac4.tur"}, false, 4},
      {4, {"database 2"}, true, -1},
      {5, {"database 4"}, true, -1},
      {6, {"import Frankenstein.gpx"}, false, 7},
      {7, {"gpsies"}, true, -1},
      {8, {"playlist samples/SnapShot_Example.hcp"}, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    host_.calls.clear();
    Run([&](TFAdvisor& advisor) {
      // Pages 4 and 7 are entered through the task of the page before them. ShowPage then jumps
      // straight there, so the import does not run and does not appear in the calls. For the
      // others it shows the same page again.
      advisor.TaskButton(c.page == 4 ? 3 : c.page == 7 ? 6 : c.page)->setChecked(true);
      advisor.btnWeiter->click();
      advisor.ShowPage(QString(), c.page);
      advisor.btnWeiter->click();
      EXPECT_EQ(host_.calls, c.calls);
      EXPECT_EQ(advisor.CurrentStage(), c.done ? TFAdvisor::Stage::Done : TFAdvisor::Stage::Page);
      EXPECT_EQ(advisor.rtfACK->isVisible(), c.done);
      EXPECT_EQ(advisor.btnWeiter->isVisible(), !c.done);
      EXPECT_EQ(advisor.btnAbort->font().bold(), c.done);
      // An import leads to a second page, 3 to 4 and 6 to 7, and leaves the window in the page
      // stage.
      if (!c.done) EXPECT_EQ(VisiblePage(advisor), c.pageAfter);
      if (c.done) EXPECT_EQ(VisiblePage(advisor), -1);
    });
  }
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(AdvisorTest, CancelledImportStaysOnItsPage) {
  host_.importSucceeds = false;
  for (int page : {3, 6}) {
    SCOPED_TRACE(page);
    Run([&](TFAdvisor& advisor) {
      advisor.TaskButton(page)->setChecked(true);
      advisor.btnWeiter->click();
      // This click runs the import, which reports failure; the page and its button stay, so the
      // user can try again.
      advisor.btnWeiter->click();
      EXPECT_EQ(advisor.CurrentStage(), TFAdvisor::Stage::Page);
      EXPECT_EQ(advisor.CurrentPage, page);
      EXPECT_EQ(VisiblePage(advisor), page);
      EXPECT_TRUE(advisor.btnWeiter->isVisible());
    });
  }
}

TEST_F(AdvisorTest, PageSevenWithoutCoordinatesShowsTheErrorAndPageSix) {
  for (int lines : {0, 1}) {
    SCOPED_TRACE(lines);
    host_.coordinateLines = lines;
    host_.calls.clear();
    dialogs_.messages.clear();
    Run([&](TFAdvisor& advisor) {
      advisor.RadioButton6->setChecked(true);
      advisor.btnWeiter->click();  // page 6
      advisor.btnWeiter->click();  // the import: page 7
      // Leaves only the hook when it fails, not the whole test; the checks after Run are still
      // made.
      ASSERT_EQ(advisor.CurrentPage, 7);
      // The coordinates are counted before the hand-over, so "gpsies" must be absent from the
      // calls checked below.
      advisor.btnWeiter->click();
      EXPECT_EQ(advisor.CurrentPage, 6);
      EXPECT_EQ(VisiblePage(advisor), 6);
      EXPECT_EQ(advisor.CurrentStage(), TFAdvisor::Stage::Page);
    });
    EXPECT_EQ(host_.calls, QStringList{QStringLiteral("import Frankenstein.gpx")});
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Die Daten enthalten keine GPS-Koordinaten!"));
  }
}

TEST_F(AdvisorTest, FertigGoesBackToTheSelectionAndAbbruchClosesWithOne) {
  int result = Run([&](TFAdvisor& advisor) {
    advisor.btnWeiter->click();  // page 0
    advisor.btnWeiter->click();  // done
    ASSERT_EQ(advisor.CurrentStage(), TFAdvisor::Stage::Done);
    // The same button has two roles: after a page it returns to the selection, and from the
    // selection it closes the window.
    advisor.btnAbort->click();  // "&Fertig"
    EXPECT_EQ(advisor.CurrentStage(), TFAdvisor::Stage::Selection);
    EXPECT_TRUE(advisor.pnRegie->isVisible());
    EXPECT_FALSE(advisor.rtfACK->isVisible());
    EXPECT_TRUE(advisor.btnWeiter->isVisible());
    EXPECT_EQ(advisor.btnWeiter->text(), QStringLiteral("A&ktion ausführen"));
    EXPECT_EQ(advisor.btnAbort->text(), QStringLiteral("&Abbruch"));
    EXPECT_FALSE(advisor.btnAbort->font().bold());
    // The following task is preselected for the next lesson.
    EXPECT_TRUE(advisor.RadioButton2->isChecked());
    EXPECT_TRUE(advisor.isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key at once, so the window's state can be checked on the next line.
    QApplication::sendEvent(&advisor, &escape);  // "&Abbruch" is the Cancel button
    EXPECT_FALSE(advisor.isVisible());
  });
  // Closing by "&Abbruch" still gives ResultOk, so the result does not tell a caller that the user
  // cancelled.
  EXPECT_EQ(result, TFAdvisor::ResultOk);
  EXPECT_EQ(host_.calls, QStringList{QStringLiteral("settings")});
}

TEST_F(AdvisorTest, ShowPageReplacesOnlyPageZerosTextAndHidesAllAboveEight) {
  // Used without ShowModal, so the page labels must exist as soon as the window is built.
  TFAdvisor advisor(host_);
  const QString before = advisor.PageLabel(1)->text();
  // The text goes to the label of page 0 although page 1 is the one asked for.
  advisor.ShowPage(QStringLiteral("Eigener Text"), 1);
  EXPECT_EQ(advisor.PageLabel(0)->text(), QStringLiteral("Eigener Text"));
  EXPECT_EQ(advisor.PageLabel(1)->text(), before);
  EXPECT_EQ(advisor.CurrentPage, 1);
  // Past the last label nothing is shown, yet the number is still taken over as the current page.
  advisor.ShowPage(QString(), 9);
  EXPECT_EQ(advisor.CurrentPage, 9);
  EXPECT_EQ(VisiblePage(advisor), -1);
}

}  // namespace
