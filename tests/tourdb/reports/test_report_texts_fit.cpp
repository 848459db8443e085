// Every text of every report kind fits its field: each text as the report
// placed it, measured with the report's font, lies inside its field and the
// printable width, and no two texts of a page run into each other. The
// reports are filled with the widest values a user meets (a tour every day,
// four-digit year totals).

#include "tourdb/reports/log_list_report.h"
#include "tourdb/reports/totals_report.h"
#include "tourdb/reports/tour_report.h"
#include "tourdb/reports/year_report.h"
#include "tourdb/reports/year_report_form.h"

#include "platform/format_settings.h"
#include "tourdb/store/year_balance_record.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

// A text as placed: its page, its own extent and the field it was given
// (width 0: placed at a point, bounded only by its neighbours).
struct Placed {
  // Set from the log for band reports and fixed at 1 for the year form. Texts are compared for
  // overprinting only within the same page.
  int page = 0;
  QString what;
  QRectF extent;
  QRectF field;
};

// The problems of a page's texts, one line each.
QStringList Misfits(const QList<Placed>& texts, double left, double right) {
  // Absorbs floating-point rounding in sums such as left + width. It is in the unit of the
  // caller's rectangles, and both callers pass extents, fields and edges in one unit.
  constexpr double kSlack = 0.01;
  QStringList problems;
  for (const Placed& t : texts) {
    // Compares widths alone. Where the text lies is judged by the printable width below and by the
    // neighbour check, so a text placed at a point (field width 0) is still covered by those two.
    if (t.field.width() > 0 && t.extent.width() > t.field.width() + kSlack)
      problems
          << QStringLiteral("%1 is %2 wide for a field of %3").arg(t.what).arg(t.extent.width()).arg(t.field.width());
    if (t.extent.left() < left - kSlack || t.extent.right() > right + kSlack)
      problems << QStringLiteral("%1 runs out of the printable width").arg(t.what);
  }
  // Starting j at i + 1 looks at each pair once and never compares a text with itself.
  for (int i = 0; i < texts.size(); ++i)
    for (int j = i + 1; j < texts.size(); ++j) {
      const Placed& a = texts[i];
      const Placed& b = texts[j];
      if (a.page != b.page) continue;
      // Disjoint rectangles intersect to an empty one. The overlap must exceed the slack in both
      // directions, so texts that merely touch, or lines stacked directly under each other, are
      // not reported.
      const QRectF overlap = a.extent.intersected(b.extent);
      if (overlap.width() > kSlack && overlap.height() > kSlack)
        problems << QStringLiteral("%1 and %2 overprint each other on page %3").arg(a.what, b.what).arg(a.page);
    }
  return problems;
}

// Turns the report's text log into placed texts. The printable width runs from the left margin to
// the paper width less the right margin.
QStringList Misfits(const BandReport& report) {
  QList<Placed> texts;
  for (const ReportTextLogEntry& e : report.TextLog()) {
    // The extent measured anew, from the text and the report's font.
    const double width = BandReport::TextWidthMm(e.text, e.pointSize, e.bold);
    // Keeps the logged left edge, top and height but replaces the width. A logged rectangle no
    // wider than its field would otherwise hide a text that is too long for it.
    const QRectF extent(e.rect.left(), e.rect.top(), width, e.rect.height());
    texts.append({e.page, e.name + QStringLiteral(" \"") + e.text + QLatin1Char('"'), extent, e.field});
  }
  return Misfits(texts, report.MarginLeft, report.PaperMm.width() - report.MarginRight);
}

// The same check for the form whose texts come with a font and an alignment instead of a measured
// rectangle. Its printable area starts at 0, so no margins are taken off.
QStringList Misfits(const TYearReportForm& form) {
  QList<Placed> texts;
  for (const TYearReportForm::PlacedText& t : form.Texts()) {
    if (t.Text.isEmpty()) continue;
    const double width = QFontMetricsF(t.Font).horizontalAdvance(t.Text);
    const QRectF field(t.Field);
    // A right-aligned text is anchored at the right of its field and grows to the left, so when
    // too wide it meets its left neighbour. Any other alignment is treated as starting at the
    // field's left edge.
    const double left = t.Align & Qt::AlignRight ? field.right() + 1 - width : field.left();
    texts.append(
        {1, QLatin1Char('"') + t.Text + QLatin1Char('"'), QRectF(left, field.top(), width, field.height()), field});
  }
  return Misfits(texts, 0, TYearReportForm::PrintableSize().width());
}

// A year with a long tour every day.
TYearBalanceType BusyYear() {
  TYearBalanceType r = NewYearBalance();
  for (int m = 0; m < 12; ++m)
    for (int d = 0; d < 31; ++d) {
      r.Comment[m][d] = QStringLiteral("Große Runde");
      r.ProfileName[m][d] = QStringLiteral("Runde%1_%2.kvq").arg(m).arg(d);
      // Chosen for the sums: 31 days of 3:30 make 108:30 hours, three digits, and 366 days make
      // 1281 hours, four digits.
      r.Duration[m][d] = QStringLiteral("03:30:00");
      r.Distance[m][d] = 99.99f;
      r.Ascent[m][d] = 1999;
      r.AvgSpeed[m][d] = 31.25f;
      r.AvgHeartRate[m][d] = 165;
      r.ZoneHeartRate[m][d] = 165;
      r.Weight[m][d] = 102.5f;
      r.Temperature[m][d] = -12.5f;
      r.RestingHeartRate[m][d] = 65;
    }
  return r;
}

class ReportTextsFitTest : public ::testing::Test {
 protected:
  // As a fixture member it is in place before a test body starts and stays until the body has
  // ended, so the reports are built and measured while it exists.
  DecimalPointGuard comma_{QLatin1Char(',')};
};

TEST_F(ReportTextsFitTest, YearReport) {
  const TYearBalanceType year = BusyYear();
  TFormQYearPlan form(year, QStringLiteral("B2024"));
  form.Report.Prepare();
  // Ends the test if this label was never placed, because first() further down needs a list that
  // is not empty.
  ASSERT_FALSE(form.Report.FindName(QStringLiteral("QRLabel11")).isEmpty());
  // Four-digit hours in the total, three in a month.
  EXPECT_EQ(form.Report.FindName(QStringLiteral("QRLabel31")).first().text.size(), 10);
  // The lengths show that the wide sums really reached the report. With shorter values the fit
  // check could pass without having tested the tight case.
  EXPECT_EQ(form.Report.FindName(QStringLiteral("QRLabel11")).first().text.size(), 11);
  const QStringList problems = Misfits(form.Report);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReportTextsFitTest, LogListReport) {
  QList<QStringList> rows;
  QStringList title;
  // The first row holds the column titles, with as many cells (16) as each data row below.
  for (int c = 0; c < 16; ++c) title << QStringLiteral("T%1").arg(c);
  rows << title;
  for (int r = 1; r <= 60; ++r)
    rows << QStringList{QStringLiteral("Große Runde über den Pass und zurück zum See"),
                        QStringLiteral("Alpenueberquerung_2024_Etappe%1.kvq").arg(r),
                        QStringLiteral("Touren.dat"),
                        QStringLiteral("28.08.2024"),
                        QStringLiteral("12:45:30"),
                        QStringLiteral("6"),
                        QStringLiteral("6"),
                        QStringLiteral("234,56"),
                        QStringLiteral("3798"),
                        QStringLiteral("12345"),
                        QStringLiteral("12345"),
                        QStringLiteral("28,25"),
                        QStringLiteral("99,99"),
                        QStringLiteral("188"),
                        QStringLiteral("205"),
                        QString::number(r)};
  TLogReport form(rows);
  form.Report.Prepare();
  // Sixty rows must spill onto a second page, so that the fit check also covers a page after the
  // first.
  ASSERT_GT(form.Report.PageCount(), 1);
  // The long comment and file name end before the next column.
  for (const char* label : {"QRLabel4", "QRLabel5"}) {
    // value(0) gives a default entry when the label is not found, so a missing label fails the
    // check below with an empty text instead of reading past the list.
    const QString shown = form.Report.FindName(QLatin1String(label)).value(0).text;
    // U+2026 is the ellipsis, the sign that the text was shortened. The fit check alone would not
    // tell whether these two texts had needed it.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << label << ": " << shown.toStdString();
  }
  const QStringList problems = Misfits(form.Report);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReportTextsFitTest, TotalsReport) {
  QHash<QString, QString> labels;
  labels[QStringLiteral("QRLabel3")] = QStringLiteral("Alpenueberquerungen.dat");
  labels[QStringLiteral("QRLabel5")] = QStringLiteral("1999");
  const char* const values[][2] = {
      {"QRLabel23", "123456,78 km"}, {"QRLabel24", "12345:59:59 h"}, {"QRLabel25", "128,25 km/h"},
      {"QRLabel26", "128,25 km/h"},  {"QRLabel29", "1234567 hm"},    {"QRLabel30", "1234567 hm"},
      {"QRLabel31", "-412 m"},       {"QRLabel32", "8848 m"},        {"QRLabel27", "205 P/min"},
      {"QRLabel28", "220 P/min"},    {"QRLabel33", "-25,5 °C"},      {"QRLabel34", "45,5 °C"}};
  // The values go through UTF-8 because of the degree sign. Read as Latin-1, its two bytes would
  // become two characters and make the text wider than what a user sees.
  for (const auto& v : values) labels[QString::fromLatin1(v[0])] = QString::fromUtf8(v[1]);
  TQUickGDaten form(labels);
  form.Report.Prepare();
  const QStringList problems = Misfits(form.Report);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReportTextsFitTest, TourReport) {
  TourReportData d;
  d.Info.TourName = QStringLiteral("Große Runde über den Pass");
  d.Info.Date = QStringLiteral("28.08.2024");
  d.Info.StartTime = QStringLiteral("05:15:00");
  d.Info.Duration = QStringLiteral("23:59:59");
  d.Info.MovingTime = QStringLiteral("19:30:00");
  d.Info.Distance = 1234.56;
  d.Info.AvgSpeed = 51.45;
  d.Info.MaxSpeed = 128.25;
  d.Info.AvgMovingSpeed = 63.31;
  d.Info.MaxAltitude = 3798;
  d.Info.MinAltitude = -412;
  d.Info.AvgHeartRate = 188;
  d.Info.PeakHeartRate = 220;
  d.Info.AvgHeartRatePercent = 100;
  d.Info.PeakHeartRatePercent = 117;
  d.Info.Ascent = 12345;
  d.Info.Descent = 12345;
  d.Info.Level = 6;
  d.Info.Category = 6;
  d.SurfaceNames = {QStringLiteral("Straße"), QStringLiteral("Schotterweg"), QStringLiteral("Trail"),
                    QStringLiteral("Wiese")};
  d.CommentLines = {QStringLiteral("Früh los, Wind von vorn.")};
  d.PrintRemarks = true;
  TourAnalysisInput in;
  in.Duration = d.Info.Duration;
  in.MovingTime = d.Info.MovingTime;
  // The riding time decides the stops: 86399 s less 70200 s leaves 16199 s, of which 6000 s are
  // pauses and 10199 s short stops. So every share of the time has a value to print.
  in.StopSeconds = 12000;
  in.PauseSeconds = 6000;
  in.Distance = d.Info.Distance;
  // The first four add up to the distance, 1234.56 km, and each is above zero, so every named
  // surface has a length to show.
  in.SurfaceKm = {1000.5, 200.25, 30.5, 3.31, 0};
  d.Analysis = BuildTourAnalysis(in);
  d.ProfilePicture = QImage(900, 600, QImage::Format_RGB32);
  // A new QImage has undefined pixels until it is filled.
  d.ProfilePicture.fill(Qt::white);
  const auto report = BuildTourReport(d);
  const QStringList problems = Misfits(*report);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// The balance charts' report page, with each chart's title.
TEST_F(ReportTextsFitTest, BalanceChartReportForm) {
  struct Case {
    const char* title;
    // Differs per title, so the overprint check has to run for each pair: a title too long for its
    // offset would run into the file name.
    int fileNameLeft;  // where the chart puts the file name
  };
  const Case cases[] = {{"Jahresdaten", 282}, {"Monatsbilanz", 310}, {"Tagesdetails", 298}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TYearReportForm form;
    // A reference into the form, so the texts set here are the ones Misfits later reads through
    // form.Texts().
    TBalanceReportLabels& l = form.Labels;
    l.QRTDaten = QString::fromUtf8(c.title);
    l.QRLabel20Left = c.fileNameLeft;
    l.QRLabel20 = QStringLiteral("(B2024)");
    l.QRLabel2 = QStringLiteral("366");
    // Sized for a leap year with a long tour every day: 366 × 99.99 km is 36596.34 km, and 366 ×
    // 1999 hm is 731634 hm. The texts have the same number of digits.
    l.QRLabel3 = QStringLiteral("36599,99 km");
    l.QRLabel4 = QStringLiteral("731999 hm");
    l.QRLabel5 = QStringLiteral("Sep. - Dez.");
    l.QRLabel6 = QStringLiteral("99,99 km");
    l.QRLabel7 = QStringLiteral("1999 hm");
    l.QRLabel17 = QStringLiteral("1188:17:00 h");
    l.QRLabel18 = QStringLiteral("31,25 km/h");
    l.QRLabel19 = QStringLiteral("165 P/min");
    const QStringList problems = Misfits(form);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  }
}

}  // namespace
