#include "mainwindow/frame/window_services.h"

#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QWidget>

TEST(WindowServices, ProgressSetsTheMaximumBeforeThePosition) {
  QProgressBar bar;
  bar.setRange(0, 10);
  bar.hide();
  // A position above the old maximum survives only when the maximum comes first.
  SetProgressBar(&bar, 500, 1000);
  EXPECT_FALSE(bar.isHidden());
  EXPECT_EQ(bar.maximum(), 1000);
  EXPECT_EQ(bar.value(), 500);
  SetProgressBar(&bar, 3, 5);
  EXPECT_EQ(bar.maximum(), 5);
  EXPECT_EQ(bar.value(), 3);
  SetProgressBar(nullptr, 1, 2);  // no bar: nothing to do, no crash
}

TEST(WindowServices, RunAndWaitReportsWhetherTheProgramStarted) {
  EXPECT_TRUE(RunAndWait(QStringLiteral("/bin/true"), QString(), 1));
  EXPECT_TRUE(RunAndWait(QStringLiteral("/bin/false"), QString(), 1));  // started, failed: still true
  EXPECT_FALSE(RunAndWait(QStringLiteral("/no/such/program"), QStringLiteral(" -x"), 1));
  EXPECT_FALSE(RunAndWait(QString(), QString(), 1));
}

TEST(WindowServices, RunAndWaitSplitsParametersAndWaitsInTheProgramFolder) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString script = folder.path() + QStringLiteral("/tool.sh");
  ASSERT_TRUE(WriteFile(script, "#!/bin/sh\nsleep 0.2\npwd > out.txt\nprintf '%s|' \"$@\" >> out.txt\n"));
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(RunAndWait(script, QStringLiteral(" -p \"Garmin USB\" x"), 0));
  // The file is complete as soon as the call returns: the call waited.
  EXPECT_EQ(ReadAll(folder.path() + QStringLiteral("/out.txt")),
            QDir(folder.path()).canonicalPath().toUtf8() + "\n-p|Garmin USB|x|");
}

TEST(WindowServices, AnchoredToolbarGeometry) {
  const QRect frame(100, 50, 800, 600);
  const QRect rect = AnchoredToolbarRect(frame, 120, 4, 20);
  EXPECT_EQ(rect, QRect(100 + 800 - 60 - 34 - 8, 50 + 600 - 4 - 20 - 207, 69, 161));

  // Moving or resizing the window keeps the bar at the same place relative
  // to the lower right corner.
  const QRect moved = AnchoredToolbarRect(frame.translated(-30, 70).adjusted(0, 0, 15, 25), 120, 4, 20);
  EXPECT_EQ(moved.topLeft() - QPoint(frame.right() - 30 + 15, frame.bottom() + 70 + 25),
            rect.topLeft() - frame.bottomRight());

  EXPECT_EQ(AnchorCommandToolbarRect(frame, 4, 20), QRect(100 + 800 - 83, 419, 69, 161));
}

TEST(WindowServices, MoveWindowTo) {
  QWidget window;
  window.move(30, 40);
  window.resize(100, 100);
  const QPoint before = window.pos();
  EXPECT_TRUE(MoveWindowTo(&window, 320, 240, false));
  EXPECT_EQ(window.pos(), before);
  EXPECT_EQ(window.size(), QSize(320, 240));
  EXPECT_TRUE(MoveWindowTo(&window, 200, 150, true));
  EXPECT_EQ(window.pos(), QPoint(0, 0));
  EXPECT_EQ(window.size(), QSize(200, 150));
  EXPECT_TRUE(MoveWindowTo(nullptr, 1, 1, true));
}

TEST(WindowServices, CommonFilesFolderEndsWithASlash) {
  EXPECT_TRUE(CommonFilesFolder().endsWith(QLatin1Char('/')));
}
