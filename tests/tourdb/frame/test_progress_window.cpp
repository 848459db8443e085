// "Fortschritt": the shared progress window and the picture scan reporting
// to it.

#include "tourdb/frame/progress_window.h"

#include "model/pictures.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QWidget>

namespace {

TEST(ProgressWindowTest, LaidOutAsAToolWindow) {
  TFormBProgress window;
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Fortschritt"));
  EXPECT_EQ(window.size(), QSize(269, 77));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
  // Without this flag the title bar offers no close button, so the user is not invited to close
  // the window during a running job.
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(window.isModal());
  ASSERT_NE(window.findChild<QProgressBar*>(QStringLiteral("BergProg1")), nullptr);
  EXPECT_EQ(window.BergProg1->minimum(), 0);
  EXPECT_EQ(window.BergProg1->maximum(), 100);
  for (const char* name : {"lblstate", "lblProg", "lblPerc"})
    EXPECT_NE(window.findChild<QLabel*>(QLatin1String(name)), nullptr) << name;
  EXPECT_TRUE(window.lblPerc->alignment().testFlag(Qt::AlignRight));
}

TEST(ProgressWindowTest, CentresOverItsOwnerAndShowsEachStep) {
  QWidget owner;
  // Odd differences show that halves are cut off: (601 - 269) / 2 is 166 and (400 - 77) / 2 is
  // 161, so the window lands at (266, 361).
  owner.setGeometry(100, 200, 601, 400);
  TFormBProgress window;
  window.ProgressOwner = &owner;
  window.Show();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isModal());
  EXPECT_EQ(window.pos(), QPoint(100 + (601 - 269) / 2, 200 + (400 - 77) / 2));

  // The bar is limited to 0 to 100 while the label keeps the text it was given. The order helps:
  // QProgressBar ignores values outside its range, so without limiting, -5 would leave the bar at
  // 100 instead of 0.
  const struct {
    int Percent;
    int Bar;
  } steps[] = {{0, 0}, {42, 42}, {100, 100}, {130, 100}, {-5, 0}};
  for (const auto& s : steps) {
    window.Step(s.Percent, QString::number(s.Percent) + QStringLiteral(" %"), QStringLiteral("Kopiere..."),
                QStringLiteral("3/10"));
    EXPECT_EQ(window.BergProg1->value(), s.Bar) << s.Percent;
    EXPECT_EQ(window.lblPerc->text(), QString::number(s.Percent) + QStringLiteral(" %"));
  }
  EXPECT_EQ(window.lblstate->text(), QStringLiteral("Kopiere..."));
  EXPECT_EQ(window.lblProg->text(), QStringLiteral("3/10"));
}

TEST(ProgressWindowTest, FollowsThePictureScan) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  for (const char* name : {"a.png", "b.bmp", "c.txt"}) {
    QFile file(temp.path() + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  TFormBProgress window;
  QStringList list;
  // Nobody calls Show here, so the scan itself brings up the window.
  ScanPictureDates(temp.path(), list, false, &window);
  // The files hold a single "x", so pictures are picked by their ending. c.txt is left out of the
  // list but still counts in the "3/3" below.
  EXPECT_EQ(list.size(), 2);
  EXPECT_TRUE(window.isVisible());
  // The last of three files: 2 · 100 / (2 · 3 − 2).
  EXPECT_EQ(window.BergProg1->value(), 50);
  EXPECT_EQ(window.lblProg->text(), QStringLiteral("3/3"));
  EXPECT_EQ(window.lblstate->text(), QStringLiteral("Bilddateien werden gescannt..."));
}

}  // namespace
