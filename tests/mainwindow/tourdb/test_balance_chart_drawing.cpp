// The main window's chart tabs 1 to 3 draw the balance charts of the shown
// year file into its picture, with the menu's series ticks, the current
// user's name and the report labels coming from their sources.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/tourdb/balance_chart_drawing.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "tourdb/balance/balance_report_labels.h"
#include "tourdb/store/year_balance_record.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include "support/test_paths.h"

namespace {

class BalanceChartDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    Options.StatsFolder = temp_.path() + QStringLiteral("/stats/");
    QDir().mkpath(Options.StatsFolder);
    SetMakerLibraryFolder(TestMakerLibraryDir());
    Options.YearBalanceFile = QStringLiteral("B2009.dat");
    Options.YearCompareMode = false;
    Options.Profile3D = false;
    Options.YearChartFirstMonth = 1;
    Options.YearChartEndMonth = 13;
    Options.YearChartWidth = 372;
    TYearBalanceType r = NewYearBalance();
    r.ProfileName[0][4] = QStringLiteral("Tour");
    r.Distance[0][4] = 150;
    r.Ascent[0][4] = 800;
    r.Duration[0][4] = QStringLiteral("05:00:00");
    r.Weight[0][4] = 75;
    QFile f(Options.StatsFolder + QStringLiteral("B2009.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodeYearBalance(r));
    f.close();
    form_ = std::make_unique<TFormTrailvex>();
    for (const char* name : {"Kilometer1", "hm1", "Zeit1", "Gewicht1"})
      form_->CheckCommand(QString::fromLatin1(name), true);
  }
  void TearDown() override {
    form_.reset();
    SetBalanceChartUserSource({});
    SetBalanceReportLabelsTarget({});
    SetMakerLibraryFolder(QString());
  }
  void ShowTab(int tab) {
    {
      const QSignalBlocker quiet(form_->TabSet1);
      form_->TabSet1->setCurrentIndex(tab);
    }
    form_->IniGraphNow();
  }
  QRgb Pixel(int x, int y) const { return form_->ProfilPicture().pixel(x, y) | 0xFF000000u; }
  int W() const { return Options.ChartWidth; }
  int H() const { return Options.ChartHeight; }

  QTemporaryDir temp_;
  OptionsGuard guard_;
  FakeDialogService dialogs_;
  std::unique_ptr<TFormTrailvex> form_;
};

TEST_F(BalanceChartDrawingTest, ChartTabsDrawTheYear) {
  ShowTab(1);
  const int y0 = H() - 100;
  // Year chart: left axis at 50, base line at y0, the January tour's distance square.
  EXPECT_EQ(Pixel(50, y0 - 50), qRgb(0, 0, 0));
  const double xs = (W() - 100.0) / 372;
  const int x = static_cast<int>(std::nearbyint(5 * xs + 50));
  const int y = static_cast<int>(std::nearbyint(y0 - 150 * (H() - 170.0) / 200));
  EXPECT_EQ(Pixel(x - 2, y), qRgb(0, 128, 128));

  ShowTab(2);
  // Month chart: the January distance bar from x 70 up from the base line.
  EXPECT_EQ(Pixel(70, y0 - 5), qRgb(0, 0, 0));
  const QRgb bar = Pixel(74, y0 - 5);
  EXPECT_NE(bar, qRgb(255, 255, 255));
  EXPECT_NE(bar, qRgb(0, 0, 0));

  ShowTab(3);
  // Day details: weight 75 kg at round(y0 - 44 * (CH - 170) / 100), blue.
  const int wy = static_cast<int>(std::nearbyint(y0 - 44 * (H() - 170.0) / 100));
  EXPECT_EQ(Pixel(x - 2, wy), qRgb(0, 0, 255));
}

TEST_F(BalanceChartDrawingTest, MissingYearSaysHowToChooseOne) {
  Options.YearBalanceFile = QStringLiteral("B2031.dat");
  for (int tab = 1; tab <= 3; ++tab) {
    ShowTab(tab);
    // No chart is drawn (no axis), but the picture is not blank: lines of
    // text in its middle say how to choose a year.
    EXPECT_EQ(Pixel(50, H() - 150), qRgb(255, 255, 255)) << tab;
    int dark = 0;
    for (int y = H() / 2 - 40; y < H() / 2 + 60; ++y)
      for (int x = 40; x < W() - 20; ++x)
        if (qGray(Pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 200) << tab;
  }
}

TEST_F(BalanceChartDrawingTest, UserAndReportSources) {
  EXPECT_EQ(BalanceChartUserName(), QStringLiteral("Master"));
  SetBalanceChartUserSource([] { return QStringLiteral("Anna"); });
  EXPECT_EQ(BalanceChartUserName(), QStringLiteral("Anna"));
  EXPECT_EQ(BalanceReportLabelsTarget(), nullptr);

  TBalanceReportLabels labels;
  SetBalanceReportLabelsTarget([&labels] { return &labels; });
  form_->MakeBitMap();
  form_->DrawMonthBalance(false);
  EXPECT_EQ(labels.QRTDaten, QStringLiteral("Monatsbilanz"));
  EXPECT_EQ(labels.QRLabel2, QStringLiteral("1"));
  EXPECT_EQ(labels.QRLabel17, QStringLiteral("05:00:00 h"));
  form_->DrawDayDetails(false);
  EXPECT_EQ(labels.QRTDaten, QStringLiteral("Tagesdetails"));
  EXPECT_EQ(labels.QRLabel20Left, 298);
}

}  // namespace
