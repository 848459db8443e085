// The tour report's layout: the figure table, the analysis rows and pies,
// the reduced layouts, the remarks line, and the printed page.

#include "tourdb/reports/tour_report.h"

#include "platform/format_settings.h"
#include "support/run_tool.h"

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks the tour report through the text log of the built report, the pixels of a pie and the
// text read back from a printed PDF. Fixture() supplies one tour whose analysis is already
// computed, and a test that wants another layout changes its copy before calling BuildTourReport.
// Items are looked up by name, through TextOf or FindName, or by their wording through FindText.
// The expected strings follow from the fixture's numbers, so a figure changed here has to be
// followed through the tests.
TourReportData Fixture() {
  TourReportData d;
  d.Info.TourName = QStringLiteral("Runde um den See");
  d.Info.Date = QStringLiteral("12.06.2024");
  d.Info.StartTime = QStringLiteral("09:15:00");
  d.Info.Duration = QStringLiteral("2:00:00");
  d.Info.MovingTime = QStringLiteral("01:30:00");
  d.Info.Distance = 40;
  d.Info.AvgSpeed = 20;
  d.Info.MaxSpeed = 45.5;
  d.Info.AvgMovingSpeed = 26.67;
  d.Info.MaxAltitude = 612;
  d.Info.MinAltitude = 401;
  d.Info.AvgHeartRate = 131;
  d.Info.PeakHeartRate = 172;
  d.Info.AvgHeartRatePercent = 70;
  d.Info.PeakHeartRatePercent = 92;
  d.Info.Ascent = 820;
  d.Info.Descent = 815;
  d.Info.Level = 3;
  d.Info.Category = 2;
  // The second name is twelve characters long on purpose: captions and pie legends are expected to
  // cut it to ten and add a full stop, "Schotterwe.:".
  d.SurfaceNames = {QStringLiteral("Straße"), QStringLiteral("Schotterweg1"), QStringLiteral("Trail"),
                    QStringLiteral("Wiese")};
  d.CommentLines = {QStringLiteral("Schöne  Runde,\tviel Wind."), QStringLiteral("Zweite Zeile")};
  d.PrintRemarks = true;
  TourAnalysisInput in;
  in.Duration = d.Info.Duration;
  in.MovingTime = d.Info.MovingTime;
  // The stops are the duration less the moving time, 7200 - 5400 = 1800 s. With 1200 s of them as
  // pauses, 600 s remain for the short stops, which gives the pie 75,0 %, 16,7 % and 8,3 %.
  in.StopSeconds = 1800;
  in.PauseSeconds = 1200;
  in.Distance = 40;
  // Kilometres per surface, in the order of SurfaceNames: 30 and 10 of 40 km make shares of 75 %
  // and 25 %. A second surface in use is what brings in the surface row and its pie.
  in.SurfaceKm = {30, 10, 0, 0, 0};
  d.Analysis = BuildTourAnalysis(in);
  // A new QImage of this size has undefined pixels, so it is filled before use.
  d.ProfilePicture = QImage(900, 600, QImage::Format_RGB32);
  d.ProfilePicture.fill(QColor(0, 128, 0));
  return d;
}

class TourReportTest : public ::testing::Test {
 protected:
  // The expected figures are written with a decimal comma. As a member, the guard is in place
  // before the test body builds a report.
  DecimalPointGuard comma_{QLatin1Char(',')};

  // Gives the text of the first entry with that name. A missing entry gives a null string, which
  // compares equal to an empty one, so checks for absence use FindName instead.
  static QString TextOf(const BandReport& r, const QString& name) {
    const auto found = r.FindName(name);
    return found.isEmpty() ? QString() : found.first().text;
  }
};

// Runs of blanks and tabs shrink to one space and each line is followed by a space, hence the
// blank at the end. An empty list still gives that single space.
TEST_F(TourReportTest, RemarksBecomeOneLine) {
  EXPECT_EQ(TourReportRemarks({QStringLiteral("Schöne  Runde,\tviel Wind."), QStringLiteral("Zweite Zeile")}),
            QStringLiteral("Schöne Runde, viel Wind. Zweite Zeile "));
  EXPECT_EQ(TourReportRemarks({}), QStringLiteral(" "));
}

// Names end in row and column, both counted from 1: "Value5_4" is the fourth cell of row 5, here
// the short stops of 1800 - 1200 = 600 s, "00:10:00".
TEST_F(TourReportTest, FigureTableAndAnalysis) {
  const auto report = BuildTourReport(Fixture());
  ASSERT_EQ(report->PageCount(), 1);
  EXPECT_EQ(TextOf(*report, QStringLiteral("QRLabel20")), QStringLiteral("Runde um den See"));
  struct Cell {
    const char* name;
    const char* text;
  };
  const Cell cells[] = {
      {"Caption1_1", "Datum:"},
      {"Value1_1", "12.06.2024"},
      {"Value1_2", "40,00 km"},
      {"Value1_3", "20,00 km/h"},
      {"Value1_4", "45,50 km/h"},
      {"Value2_2", "612 m"},
      {"Value2_3", "131 P/Min"},
      {"Value2_4", "172 P/Min"},
      {"Value3_1", "2:00:00"},
      {"Value3_3", "70 HMax"},
      {"Value4_1", "01:30:00"},
      {"Value4_2", "26,67 km/h"},
      {"Caption5_1", "Sonstige:"},
      {"Value5_2", "00:30:00"},
      {"Value5_3", "00:20:00"},
      {"Value5_4", "00:10:00"},
      {"Caption6_1", "Straße:"},
      {"Caption6_2", "Schotterwe.:"},
      {"Value6_1", "30,00 km"},
      {"Value6_2", "10,00 km"},
      {"Caption7_3", "Schwierigkeit:"},
      {"Value7_3", "3"},
      {"Value7_4", "2"},
      {"TimeLegend1", "75,0 % (Fahrt)"},
      {"TimeLegend2", "16,7 % (Pausen)"},
      {"TimeLegend3", "8,3 % (Kurzstopps)"},
      {"SurfaceLegend2", "25,0 % (Schotterwe.:)"},
      {"QRMemo1", "Schöne Runde, viel Wind. Zweite Zeile "},
  };
  for (const Cell& c : cells)
    EXPECT_EQ(TextOf(*report, QString::fromUtf8(c.name)), QString::fromUtf8(c.text)) << c.name;
  EXPECT_TRUE(report->FindName(QStringLiteral("Value5_1")).isEmpty());  // "Sonstige:" has no value
  EXPECT_FALSE(report->FindText(QStringLiteral("* Pausen: Standzeiten >= 5 Minuten")).isEmpty());
  EXPECT_FALSE(report->FindText(QStringLiteral("Fahrt/Pausen-Verhältnis:")).isEmpty());
  EXPECT_FALSE(report->FindText(QStringLiteral("Wegeverhältnis")).isEmpty());
  // Values sit right-aligned in their cells.
  const ReportTextLogEntry value = report->FindName(QStringLiteral("Value1_2")).first();
  EXPECT_EQ(value.align, Qt::AlignRight);
  const ReportTextLogEntry caption = report->FindName(QStringLiteral("Caption1_2")).first();
  // TourReportCell counts from 0, so cell (0, 1) belongs to "Caption1_2". Measured from the
  // caption's left edge, the value ends 2 units short of the cell's width.
  EXPECT_NEAR(value.rect.right() - caption.rect.left(), TourReportCell(0, 1).width() - 2, 0.5);
}

TEST_F(TourReportTest, ReducedLayouts) {
  // Everything on the first surface: no surface row or pie; level and
  // category take the first two cells of row 6, painted silver.
  TourReportData d = Fixture();
  TourAnalysisInput in;
  in.Duration = d.Info.Duration;
  in.Distance = 40;
  in.SurfaceKm = {40, 0, 0, 0, 0};
  // The analysis is computed from its own input, not from d.Info, so it has to be rebuilt for the
  // new surface shares to reach the report.
  d.Analysis = BuildTourAnalysis(in);
  auto report = BuildTourReport(d);
  EXPECT_TRUE(report->FindText(QStringLiteral("Wegeverhältnis")).isEmpty());
  EXPECT_TRUE(report->FindText(QStringLiteral("Straße:")).isEmpty());
  // value(0) gives a default entry when nothing was found, so a missing caption fails the position
  // checks below instead of reading past an empty list.
  const ReportTextLogEntry level = report->FindText(QStringLiteral("Schwierigkeit:")).value(0);
  const ReportTextLogEntry category = report->FindText(QStringLiteral("Kategorie:")).value(0);
  // On the page: straight below "Sonstige:" and "Standzeiten:" of row 5.
  const ReportTextLogEntry other = report->FindText(QStringLiteral("Sonstige:")).value(0);
  const ReportTextLogEntry stops = report->FindText(QStringLiteral("Standzeiten:")).value(0);
  // The distance from row 5 to row 6, as the cell function counts rows from 0.
  const double rowStep = TourReportCell(5, 0).y() - TourReportCell(4, 0).y();
  EXPECT_NEAR(level.rect.left(), other.rect.left(), 0.01);
  EXPECT_NEAR(level.rect.top(), other.rect.top() + rowStep, 0.01);
  EXPECT_NEAR(category.rect.left(), stops.rect.left(), 0.01);
  EXPECT_NEAR(category.rect.top(), stops.rect.top() + rowStep, 0.01);
  EXPECT_EQ(TextOf(*report, QStringLiteral("Value6_1")), QStringLiteral("3"));
  EXPECT_EQ(TextOf(*report, QStringLiteral("Value6_2")), QStringLiteral("2"));
  for (const char* empty : {"Caption6_3", "Caption6_4", "Value6_3", "Value6_4", "Caption7_3"})
    EXPECT_TRUE(report->FindName(QString::fromUtf8(empty)).isEmpty()) << empty;
  // No stop time was set in this input. The cell then shows a zero time and is not left out.
  EXPECT_EQ(TextOf(*report, QStringLiteral("Value5_2")), QStringLiteral("00:00:00"));

  // Without the analysis: no rows 5 and 6, no pies; level and category take
  // the first two cells of row 5.
  d = Fixture();
  d.ExtraInfo = false;
  d.PrintRemarks = false;
  report = BuildTourReport(d);
  // "QRMemo1" and "QRLBemerkung" go because of PrintRemarks, the others because of ExtraInfo.
  // "Caption5_3" and "Caption5_4" show that nothing follows level and category in row 5.
  for (const char* gone :
       {"Caption5_3", "Caption5_4", "Caption6_1", "TimeLegend1", "QRChart1", "QRMemo1", "QRLBemerkung"})
    EXPECT_TRUE(report->FindName(QString::fromUtf8(gone)).isEmpty()) << gone;
  EXPECT_EQ(TextOf(*report, QStringLiteral("Caption5_1")), QStringLiteral("Schwierigkeit:"));
  EXPECT_EQ(TextOf(*report, QStringLiteral("Caption5_2")), QStringLiteral("Kategorie:"));
  EXPECT_TRUE(report->FindText(QStringLiteral("Fahrt/Pausen-Verhältnis:")).isEmpty());
}

// The sample points lie well inside their slices, away from the antialiased edges. In the 200
// pixel image the centre is near (100, 100), so (150, 140) is about 129° clockwise from the top
// and (60, 60) about 315°, past the border at 270°. The corner lies outside the disc, and a pie
// without slices stays white.
TEST_F(TourReportTest, PiesDrawTheirSlicesInTheirColours) {
  const QImage pie = DrawReportPie({{75, QColor(Qt::yellow)}, {25, QColor(128, 0, 0)}}, 200);
  // From the top clockwise: the first 270° yellow, the last quarter maroon
  // (upper left).
  EXPECT_EQ(pie.pixelColor(150, 100 + 40), QColor(Qt::yellow));  // lower right
  EXPECT_EQ(pie.pixelColor(60, 60), QColor(128, 0, 0));          // upper left
  EXPECT_EQ(pie.pixelColor(1, 1), QColor(Qt::white));
  const QImage empty = DrawReportPie({}, 50);
  EXPECT_EQ(empty.pixelColor(25, 25), QColor(Qt::white));
}

// Prints to a PDF and reads it back with the command line tools pdfinfo and pdftotext, which must
// be installed. The temporary folder is declared first so that it outlives the printer that writes
// into it.
TEST_F(TourReportTest, PrintedPageHoldsCaptionsAndValues) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto report = BuildTourReport(Fixture());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("tour.pdf")));
  printer.setPageSize(QPageSize(QPageSize::A4));
  ASSERT_TRUE(report->Print(printer));
  const QString info = RunTool(QStringLiteral("pdfinfo"), {printer.outputFileName()});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
  // A4 is 595.28 x 841.89 points; the pattern accepts a height given as 841 or rounded to 842.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595.* x 84[12].* pts"))))
      << info.toStdString();
  // The "-" sends the text to standard output instead of a file.
  const QString text = RunTool(QStringLiteral("pdftotext"), {printer.outputFileName(), QStringLiteral("-")});
  // Each string is searched for on its own, so the order in which the tool puts out the table
  // cells does not matter.
  for (const char* expected :
       {"Tourdaten", "Tourenbilanz:", "Netto-Fahrzeit:", "Standzeiten:", "Kurzstopps:", "75,0 % (Fahrt)",
        "16,7 % (Pausen)", "Wegeverhältnis", "Bemerkungen:", "Schöne Runde, viel Wind. Zweite Zeile", "00:20:00"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

}  // namespace
