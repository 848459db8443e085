/*
 * Lays out a one-page style totals sheet from finished texts and hands it to the preview. The
 * constructor places captions and values at fixed positions in the title and detail bands; each
 * value is looked up in the caller's map under the name its item carries, and a name missing there
 * leaves an empty text instead of an error. The four boxes come from a table, so their order in it
 * decides where they stand. ShowTotalsReport builds this form, prepares its report and then
 * previews it.
 */
#include "tourdb/reports/totals_report.h"

#include "tourdb/reports/report_preview.h"

namespace {

const QColor kSilver(192, 192, 192);

struct BoxLine {
  // UTF-8, since captions such as "Minimalhöhe:" hold umlauts; it must be read with fromUtf8.
  const char* caption;
  // Key into the caller's texts and also the name of the value's item, plain ASCII.
  const char* label;
};

struct BoxSpec {
  const char* heading;
  std::initializer_list<BoxLine> lines;
};

}  // namespace

TQUickGDaten::TQUickGDaten(const QHash<QString, QString>& labels) {
  Report.Caption = QStringLiteral("Gesamtdatenreport");
  const double width = Report.PrintableWidth();
  Report.Title = ReportHeadingBand(QStringLiteral("QRBand1"), QStringLiteral("Gesamtdaten"), width);
  ReportBand strip;
  strip.name = QStringLiteral("ChildBand3");
  strip.height = 2.5;
  strip.color = kSilver;
  Report.Title.children.append(strip);

  ReportBand& detail = Report.Detail;
  detail.name = QStringLiteral("QRBand3");
  detail.height = 14;
  detail.items.append(ReportItem::Text(QStringLiteral("QRLabel2"), 0, 3, QStringLiteral("Datensatz:"), 10, true));
  detail.items.append(
      ReportItem::Text(QStringLiteral("QRLabel3"), 25, 3, labels.value(QStringLiteral("QRLabel3")), 10));
  detail.items.append(ReportItem::Text(QStringLiteral("QRLabel4"), 0, 8.5, QStringLiteral("Einträge:"), 10, true));
  detail.items.append(
      ReportItem::Text(QStringLiteral("QRLabel5"), 25, 8.5, labels.value(QStringLiteral("QRLabel5")), 10));

  // Two boxes side by side in two rows.
  const BoxSpec boxes[] = {
      {"Streckendaten:",
       {{"Distanz:", "QRLabel23"}, {"Dauer:", "QRLabel24"}, {"AV.-Tempo:", "QRLabel25"}, {"Max.-Tempo:", "QRLabel26"}}},
      {"Höhendaten:",
       {{"Bergauf:", "QRLabel29"},
        {"Bergab:", "QRLabel30"},
        {"Minimalhöhe:", "QRLabel31"},
        {"Maximalhöhe:", "QRLabel32"}}},
      {"Pulsdaten:", {{"AV.-Puls:", "QRLabel27"}, {"Max.-Puls:", "QRLabel28"}}},
      {"Temperaturdaten:", {{"Min.-Temperatur:", "QRLabel33"}, {"Max.-Temperatur:", "QRLabel34"}}},
  };
  ReportBand boxBand;
  boxBand.name = QStringLiteral("ChildBand1");
  constexpr double kGap = 6;
  constexpr double kBoxHeight = 40;
  constexpr double kHeadingHeight = 7;
  constexpr double kLineHeight = 6;
  const double boxWidth = (width - kGap) / 2;
  // Two rows of 40 with a gap of 6 between them, and half a gap above the first and below the
  // second: 92 in all.
  boxBand.height = 2 * kBoxHeight + 2 * kGap;
  int index = 0;
  for (const BoxSpec& box : boxes) {
    // Column from the remainder, row from the quotient: the third box (index 2) starts at x = 0, y
    // = 3 + 46 = 49.
    const double x = (index % 2) * (boxWidth + kGap);
    const double y = kGap / 2 + (index / 2) * (kBoxHeight + kGap);
    const QString n = QString::number(index + 1);
    boxBand.items.append(
        ReportItem::Box(QStringLiteral("QRShape") + n, QRectF(x, y, boxWidth, kBoxHeight), QColor(), Qt::black));
    // Inset by 0.3 on each side so that the silver fill does not cover the frame.
    boxBand.items.append(ReportItem::Box(QStringLiteral("QRHeading") + n,
                                         QRectF(x + 0.3, y + 0.3, boxWidth - 0.6, kHeadingHeight), kSilver));
    boxBand.items.append(
        ReportItem::Text(QStringLiteral("QRBoxTitle") + n, x + 2, y + 1.2, QString::fromUtf8(box.heading), 12, true));
    // The first line starts 10 below the box's top; with steps of 6 the fourth starts at 28, well
    // inside the height of 40.
    double lineY = y + kHeadingHeight + 3;
    for (const BoxLine& line : box.lines) {
      const QString label = QString::fromLatin1(line.label);
      boxBand.items.append(
          ReportItem::Text(label + QStringLiteral("Caption"), x + 3, lineY, QString::fromUtf8(line.caption), 8, true));
      boxBand.items.append(
          ReportItem::TextRight(label, x + boxWidth / 2, lineY, boxWidth / 2 - 3, labels.value(label), 8));
      lineY += kLineHeight;
    }
    ++index;
  }
  detail.children.append(boxBand);
}

void ShowTotalsReport(const QHash<QString, QString>& labels) {
  // Must live until the preview has closed, because the window keeps a reference to the report;
  // PreviewReport returns only then.
  TQUickGDaten form(labels);
  form.Report.Prepare();
  PreviewReport(form.Report);
}
