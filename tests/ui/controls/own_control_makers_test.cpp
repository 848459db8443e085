// The own controls in the tour database windows: the pies of the storage
// statistics, the pie adapter's scaling of kilobyte counts beyond 32 bits,
// and the day-entry viewer's zone gauges.

#include "ui/controls/own_control_makers.h"

#include "model/options.h"
#include "support/empty_recording_test.h"
#include "support/fake_main_window.h"
#include "support/profile_files.h"
#include "support/test_files.h"
#include "tourdb/balance/day_entry_viewer.h"
#include "tourdb/exchange/storage_statistics.h"
#include "tourdb/exchange/storage_statistics_window.h"
#include "tourdb/frame/gradient_gauge_interface.h"
#include "widgets/gradient_gauge.h"
#include "widgets/pie3d.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Puts the real pie and gauge makers in place for the length of a test and then looks through the
// view interfaces at the concrete widgets behind them. A test builds a window or a single view,
// gets its TPie3d from PieControlOf or its Tgradgauge from findChild, and compares properties as
// well as drawn pixels. The makers are shared by the whole process, so they are installed before a
// test body builds its first window and emptied again in TearDown. Shows and TopPoint turn a drawn
// picture into something that can be compared.
class OwnControlMakersTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    // If the folder is missing, SetUp ends here without installing the makers; GoogleTest then
    // skips the test body but still runs TearDown.
    ASSERT_TRUE(dir_.isValid());
    InstallOwnControlMakers();
  }
  void TearDown() override {
    // An empty maker is set in place of the installed one, so that later tests in this process do
    // not inherit it. The base class goes last, the reverse of SetUp.
    SetPieChartMaker({});
    SetGradientGaugeMaker({});
    EmptyRecordingTest::TearDown();
  }

  // True when any pixel of the picture has Colour.
  static bool Shows(const QImage& picture, const QColor& colour) {
    // The comparison is exact: a blended edge pixel does not count, the colour has to occur
    // unmixed somewhere.
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixelColor(x, y) == colour) return true;
    return false;
  }

  QTemporaryDir dir_;
  FakeMainWindow mainWindow_;
};

// A point of the pie's top face at the cumulative angle, half way out.
QPoint TopPoint(const TPie3d& pie, double angle) {
  // Angles run clockwise from the left: 0 is left, 90 top, 180 right, 270 bottom. With a width of
  // 200, a height of 110 and a depth of 10, angle 90 gives the point (100, 25).
  const double t = (270.0 - angle) * M_PI / 180.0;
  // A quarter of the full width is half the radius. The depth is taken off the height because the
  // wall lies below the top face.
  return QPoint(int(std::sin(t) * pie.width() * 0.25 + pie.width() / 2),
                int(std::cos(t) * (pie.height() - pie.Depth()) * 0.25 + (pie.height() - pie.Depth()) / 2));
}

}  // namespace

TEST_F(OwnControlMakersTest, PieOfFourTebibytesInKilobytesKeepsItsAngle) {
  int value = 0;
  int maximum = 0;
  // 2^31 and 2^32 do not fit a 32-bit int. Both come out divided by four, as 2^29 and 2^30, which
  // keeps the ratio of one half; 30 of 100 fits and stays as it is.
  ScalePieValues(2147483648.0, 4294967296.0, value, maximum);
  EXPECT_EQ(maximum, 1073741824);
  EXPECT_EQ(value, 536870912);
  ScalePieValues(30, 100, value, maximum);
  EXPECT_EQ(value, 30);
  EXPECT_EQ(maximum, 100);

  // Declared before the view, so the view is destroyed first, while the window given to
  // MakePieChart still exists.
  QWidget window;
  std::unique_ptr<PieChartView> view = MakePieChart(&window);
  TPie3d* pie = PieControlOf(*view);
  ASSERT_NE(pie, nullptr);
  ASSERT_EQ(view->Widget(), pie);
  view->SetMaxValue(4294967296.0);  // 4 TiB in kilobytes
  view->SetValue(2147483648.0);
  // The view gives back the unscaled double, while the control holds a scaled int. Merely cutting
  // 2^32 to 32 bits would leave a maximum of 0.
  EXPECT_EQ(view->MaxValue(), 4294967296.0);
  EXPECT_GT(pie->Maximum(), 0);
  EXPECT_EQ(PieSliceAngle(pie->Value(1), pie->Maximum()), 180);
  // The upper half used, the lower half free.
  for (int angle : {20, 90, 160})
    EXPECT_EQ(pie->Picture().pixelColor(TopPoint(*pie, angle)), pie->UsedColor(1)) << angle;
  // The samples keep 20 degrees away from the slice edges at 0 and 180, where rounding could
  // decide the colour.
  for (int angle : {200, 270, 340})
    EXPECT_EQ(pie->Picture().pixelColor(TopPoint(*pie, angle)), pie->FreeColor()) << angle;

  view->SetHint(QStringLiteral("50,0 % frei"));
  EXPECT_EQ(pie->toolTip(), QStringLiteral("50,0 % frei"));
  view->SetFreeShadowColor(Qt::green);
  EXPECT_EQ(pie->FreeShadowColor(), QColor(Qt::green));
}

TEST_F(OwnControlMakersTest, StorageStatisticsShowsBothPies) {
  const QString base = dir_.filePath(QStringLiteral("base/"));
  const QString profiles = dir_.filePath(QStringLiteral("profiles/"));
  ASSERT_TRUE(WriteFile(profiles + "a.kvq", QByteArray(1000, 'x')));
  ASSERT_TRUE(WriteFile(base + "datas/Touren.dat", QByteArray(5000, 'x')));
  Options.BaseFolder = base;
  Options.ProfileFolder2 = profiles;

  TFormDGroesse window;
  window.ShowStatistics(StorageFolders{profiles, base + "datas/", base + "datas/stats/", base + "datas/datapic/",
                                       base + "datas/mappic/", base + "datas/kmz/"},
                        QStringLiteral("Master"));
  TPie3d* occupation = PieControlOf(*window.Win95PieChart1);
  TPie3d* free = PieControlOf(*window.WinPie);
  ASSERT_NE(occupation, nullptr);
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(occupation->parentWidget(), &window);
  EXPECT_EQ(free->parentWidget(), &window);

  // A few kilobytes of a whole drive: nothing used, the wall in green.
  EXPECT_EQ(occupation->Value(1), 0);
  EXPECT_TRUE(Shows(occupation->Picture(), occupation->FreeColor()));
  EXPECT_TRUE(Shows(occupation->Picture(), QColor(Qt::green)));
  EXPECT_FALSE(Shows(occupation->Picture(), occupation->UsedColor(1)));
  EXPECT_EQ(occupation->toolTip(), window.Win95PieChart1->Hint());

  // The free space out of the capacity.
  const StorageStatistics& s = window.Statistics();
  // The cast drops the fraction, 123.7 becoming 123, hence the tolerance of one degree.
  const int angle = int(PieSliceAngle(free->Value(1), free->Maximum()));
  EXPECT_NEAR(angle, 360.0 * double(s.DiskFree) / double(s.DiskSize), 1.0);
  // The fill of the real drive is not known beforehand. Slice 1 of this pie is the free space, so
  // UsedColor(1) marks what is free; it cannot appear at 0 degrees, nor FreeColor at 360.
  if (angle > 0) {
    EXPECT_TRUE(Shows(free->Picture(), free->UsedColor(1)));
  }
  if (angle < 360) {
    EXPECT_TRUE(Shows(free->Picture(), free->FreeColor()));
  }
  EXPECT_EQ(free->toolTip(), FreeSpaceHint(s.DiskFree, s.DiskSize));
}

TEST_F(OwnControlMakersTest, DayEntryViewerShowsItsZoneGauges) {
  Options.ProfileFolder = dir_.filePath(QStringLiteral("profiles/"));
  Options.PreviewFolder = dir_.filePath(QStringLiteral("datapic/"));
  const QStringList lines{
      QStringLiteral("TrailvexDatas"),
      QStringLiteral("105\t1200\t300\t550\t800\t10\t200\t15"),
      QStringLiteral("120\t2500\t100\t400\t0\t0\t15,0\t10:00:00\t\t\t80\t150,0\t0\t0"),
      QStringLiteral("***"),
      QStringLiteral("1212\t500\t480\t5634\t2338\t140\t175\t1\t88\t75\t195\t8,3\t23,5\t300\t01:02:03\t21,57\t15,25"),
      QStringLiteral("01.05.2003\t09:00:00\t01:00:00\t0\t0\tRunde"),
      QStringLiteral("600\t1200\t1800\t0\t0"),
      QStringLiteral("***"),
      QStringLiteral("***")};
  const QString path = Options.ProfileFolder + QStringLiteral("runde.kvq");
  ASSERT_TRUE(WriteFile(path, ProfileText(lines)));

  TFormbilanzeintrag window;
  window.ProfilePath = path;
  window.Fill();
  // Shares of 600, 1200, 1800, 0 and 0 in their sum of 3600: 16.7, 33.3 and 50 percent, rounded.
  const int percents[] = {17, 33, 50, 0, 0};
  for (int k = 0; k < 5; ++k) {
    // Object names count from 1, the Gauges array from 0; both must lead to the same widget.
    auto* gauge = window.findChild<Tgradgauge*>(QStringLiteral("gradgauge") + QString::number(k + 1));
    ASSERT_NE(gauge, nullptr) << k;
    EXPECT_EQ(window.Gauges[k]->Widget(), gauge);
    EXPECT_EQ(gauge->Min(), 0);
    EXPECT_EQ(gauge->Max(), 100);
    EXPECT_EQ(gauge->Progress(), percents[k]) << k;
    EXPECT_EQ(gauge->Caption(), QString::number(percents[k]) + QLatin1Char('%')) << k;
    EXPECT_EQ(gauge->Backcolor(), QColor(Qt::white));
    EXPECT_TRUE(gauge->font().bold());
    EXPECT_EQ(gauge->toolTip(), DayEntryGaugeHint(k + 1));
    TextLog log;
    gauge->Picture(&log);
    // The caption is the one text drawn, and it is drawn once.
    EXPECT_EQ(log.Texts(), QStringList{gauge->Caption()});
  }
}
