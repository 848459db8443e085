// "Jahresdatenreport": the report page of the balance charts, checked as
// pixels of the rendered A4 page at the computed places.

#include "tourdb/reports/year_report_form.h"

#include "model/maker_libraries.h"
#include "tourdb/balance/balance_chart_common.h"
#include "tourdb/balance/year_balance_chart.h"

#include "support/balance_chart_fixture.h"

#include <gtest/gtest.h>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kDotsPerMm = 4;

// A layout point as a pixel of the page rendered at kDotsPerMm.
QPoint PagePixel(const QPoint& layout) {
  const double perUnit = kDotsPerMm / TYearReportForm::UnitsPerMm;
  const double margin = TYearReportForm::MarginMm * kDotsPerMm;
  return {int(std::lround(layout.x() * perUnit + margin)), int(std::lround(layout.y() * perUnit + margin))};
}

// Pixels of one colour (or, with any = true, of any colour but white) in a
// layout rectangle.
int Count(const QImage& page, const QRect& layout, QRgb colour, bool any = false) {
  const QPoint a = PagePixel(layout.topLeft());
  const QPoint b = PagePixel(layout.bottomRight());
  int n = 0;
  for (int y = a.y(); y <= b.y(); ++y)
    for (int x = a.x(); x <= b.x(); ++x) {
      const QRgb p = page.pixel(x, y) | 0xFF000000u;
      n += any ? p != 0xFFFFFFFFu : p == colour;
    }
  return n;
}

QImage Solid(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Reddish and navy-ish pixels (text is antialiased).
int CountHue(const QImage& page, const QRect& layout, bool red) {
  const QPoint a = PagePixel(layout.topLeft());
  const QPoint b = PagePixel(layout.bottomRight());
  int n = 0;
  for (int y = a.y(); y <= b.y(); ++y)
    for (int x = a.x(); x <= b.x(); ++x) {
      const QColor c = QColor::fromRgb(page.pixel(x, y));
      if (red ? c.red() > 200 && c.green() < 80 && c.blue() < 80 : c.blue() > 100 && c.red() < 60 && c.green() < 60)
        ++n;
    }
  return n;
}

TEST(YearReportFormTest, PageIsA4WithTheDesignedParts) {
  TYearReportForm form;
  EXPECT_EQ(TYearReportForm::Caption(), QStringLiteral("Jahresdatenreport"));
  EXPECT_EQ(form.Labels.QRTDaten, QStringLiteral("Jahresdaten"));
  const QImage page = form.RenderPage(kDotsPerMm);
  EXPECT_EQ(page.size(), QSize(840, 1188));
  // The printable area is 190 x 277 mm; the chart keeps 800 x 500 as its shape.
  const QSize printable = TYearReportForm::PrintableSize();
  EXPECT_EQ(printable.width(), int(190 * 96 / 25.4));
  const QRect chart = TYearReportForm::ChartRect();
  EXPECT_EQ(chart.width(), printable.width());
  EXPECT_EQ(chart.height(), std::lround(printable.width() * 500.0 / 800.0));
  EXPECT_LE(chart.bottom(), printable.height());
  EXPECT_EQ(TYearReportForm::LogoRect().size(), QSize(329, 41));
  EXPECT_EQ(TYearReportForm::LogoRect().right(), printable.width() - 1);
  // Three rows and three columns of boxes above the chart, side by side.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      const QRect box = TYearReportForm::BoxRect(row, column);
      EXPECT_LT(box.bottom(), chart.top());
      if (column > 0) EXPECT_EQ(box.left(), TYearReportForm::BoxRect(row, column - 1).right() + 1);
      if (row > 0) EXPECT_EQ(box.top(), TYearReportForm::BoxRect(row - 1, column).bottom() + 1);
    }
  // The margins stay white.
  const int margin = int(TYearReportForm::MarginMm * kDotsPerMm);
  for (int x = 0; x < page.width(); x += 7) {
    EXPECT_EQ(page.pixel(x, margin / 2) | 0xFF000000u, 0xFFFFFFFFu);
    EXPECT_EQ(page.pixel(x, page.height() - margin / 2) | 0xFF000000u, 0xFFFFFFFFu);
  }
}

TEST(YearReportFormTest, PicturesAndTextsLieInTheirBoxes) {
  TYearReportForm form;
  form.Image1 = Solid(60, 10, qRgb(255, 0, 255));
  form.Image2 = Solid(800, 500, qRgb(0, 160, 0));
  form.Labels.QRLabel20 = QStringLiteral("(B2009)");
  form.Labels.QRLabel2 = QStringLiteral("17");
  const QImage page = form.RenderPage(kDotsPerMm);

  // The logo is stretched over its box, the chart over its rectangle.
  const QRect logo = TYearReportForm::LogoRect().adjusted(3, 3, -3, -3);
  EXPECT_EQ(Count(page, logo, qRgb(255, 0, 255)),
            (PagePixel(logo.bottomRight()).x() - PagePixel(logo.topLeft()).x() + 1) *
                (PagePixel(logo.bottomRight()).y() - PagePixel(logo.topLeft()).y() + 1));
  const QRect chart = TYearReportForm::ChartRect().adjusted(3, 3, -3, -3);
  const QPoint c1 = PagePixel(chart.topLeft()), c2 = PagePixel(chart.bottomRight());
  EXPECT_EQ(Count(page, chart, qRgb(0, 160, 0)), (c2.x() - c1.x() + 1) * (c2.y() - c1.y() + 1));
  EXPECT_EQ(page.pixel(PagePixel(TYearReportForm::ChartRect().bottomLeft() + QPoint(0, 6))) | 0xFF000000u, 0xFFFFFFFFu);

  // The title in black, the file name in red beside it.
  EXPECT_GT(Count(page, form.TitleRect(), qRgb(0, 0, 0)), 50);
  EXPECT_GT(CountHue(page, form.FileNameRect(), true), 10);
  EXPECT_EQ(CountHue(page, form.TitleRect(), true), 0);

  // Navy captions on the left half of each box; the value on its right half.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      const QRect box = TYearReportForm::BoxRect(row, column).adjusted(2, 2, -2, -2);
      const QRect left(box.left(), box.top(), box.width() / 2, box.height());
      const QRect right(box.left() + box.width() / 2, box.top(), box.width() / 2, box.height());
      EXPECT_GT(CountHue(page, left, false), 5) << row << "/" << column;
      const bool hasValue = row == 0 && column == 0;
      EXPECT_EQ(Count(page, right, 0, true) > 0, hasValue) << row << "/" << column;
    }
}

TEST(YearReportFormTest, FileNameFollowsItsLeftEdgeAndEmptyPicturesStayWhite) {
  TYearReportForm form;
  form.Image1 = QImage();
  form.Labels.QRLabel20 = QStringLiteral("(W2010)");
  form.Labels.QRLabel20Left = 310;  // where the month chart puts it
  const QImage page = form.RenderPage(kDotsPerMm);
  EXPECT_GT(CountHue(page, QRect(310, 22, 75, 24), true), 10);
  EXPECT_EQ(CountHue(page, QRect(250, 22, 58, 24), true), 0);
  EXPECT_EQ(Count(page, TYearReportForm::LogoRect(), 0, true), 0);
  EXPECT_EQ(Count(page, TYearReportForm::ChartRect(), 0, true), 0);
}

class YearReportChartTest : public BalanceChartFixture {};

TEST_F(YearReportChartTest, ReportLogoAndTheYearChartsFigures) {
  TYearReportForm form;
  EXPECT_FALSE(form.Image1.isNull());  // "REPLOGO" of the resource library
  TYearBalanceType r = NewYearBalance();
  Tour(r, 3, 4, 42.5f, 130, 600, QStringLiteral("02:00:00"), 21.25f);
  Put(QStringLiteral("B2009.dat"), r);
  BalanceChartRequest request;
  request.WithHeading = false;
  request.Report = &form.Labels;
  ASSERT_TRUE(DrawYearBalanceChart(context_, request));
  EXPECT_EQ(form.Labels.QRLabel20, QStringLiteral("(B2009)"));
  EXPECT_FALSE(form.Labels.QRLabel2.isEmpty());
  form.Image2 = profil_;
  const QImage page = form.RenderPage(kDotsPerMm);
  EXPECT_GT(CountHue(page, form.FileNameRect(), true), 10);
  for (int column = 0; column < 3; ++column) {
    const QRect box = TYearReportForm::BoxRect(0, column).adjusted(2, 2, -2, -2);
    EXPECT_GT(Count(page, QRect(box.center().x(), box.top(), box.width() / 2, box.height()), 0, true), 0);
  }
}

}  // namespace
