/*
 * Lays out a loaded tour as positioned boxes, texts and pictures, in millimetres from the top left
 * of the detail band. BuildTourReport places the profile picture and then the table of figures;
 * two switches in its data, together with the analysis, decide which rows and pies follow. A
 * running height, sectionTop, carries the start of the next section downwards, so the remarks land
 * below whatever was placed before them. The cell helper and the public cell function share one
 * geometry, and the pies are drawn as images first and then placed like the profile picture.
 * Prepare() runs last, once the bands are filled.
 */
#include "tourdb/reports/tour_report.h"

#include "model/string_utils.h"
#include "platform/format_settings.h"

#include <QPainter>
#include <QRegularExpression>

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kNavy(0, 0, 0x80);

// The report was designed in screen pixels of 96 per inch.
constexpr double kMmPerUnit = 25.4 / 96.0;

constexpr double kPictureTop = 2;
// The picture is 400 units high, which is 105.83 mm, so the heading starts at 2 + 105.83 + 3 =
// 110.83 mm and the table, 6 mm lower, at 116.83 mm. The same 400 stands again where the picture
// is placed, so both must change together.
constexpr double kTableHeadingTop = kPictureTop + 400 * kMmPerUnit + 3;  // below the 640 × 400 picture
constexpr double kTableTop = kTableHeadingTop + 6;
// Four of these cells side by side make 190 mm, the width of an A4 sheet less 10 mm on either
// side.
constexpr double kCellWidth = 47.5;
constexpr double kCellHeight = 5.5;
constexpr double kPieSize = 36;

QString Fixed2(double v) { return FormatFloat(QStringLiteral("0.00"), v); }

// A caption/value pair in its framed cell; names follow the cell index.
void AddCell(ReportBand& band, int row, int column, const QString& caption, const QString& value,
             const QColor& fill = QColor()) {
  // Row and column count from 0 but the item names from 1: row 3, column 1 gives Cell4_2,
  // Caption4_2 and Value4_2.
  const QRectF cell = TourReportCell(row, column);
  const QString tag = QStringLiteral("%1_%2").arg(row + 1).arg(column + 1);
  band.items.append(ReportItem::Box(QStringLiteral("Cell") + tag, cell, fill, Qt::black));
  band.items.append(ReportItem::Text(QStringLiteral("Caption") + tag, cell.x() + 1, cell.y() + 1.2, caption, 8, true));
  // Only a null string leaves the value out; an empty string that is not null still adds an item.
  // The cell "Sonstige:" relies on this to show its caption alone.
  if (!value.isNull())
    band.items.append(
        ReportItem::TextRight(QStringLiteral("Value") + tag, cell.x() + 1, cell.y() + 1.2, cell.width() - 2, value, 8));
}

// The legend lines of a pie: colour square, share and word.
void AddLegend(ReportBand& band, const QString& prefix, double x, double y,
               const QList<QPair<QColor, QString>>& lines) {
  for (int i = 0; i < lines.size(); ++i) {
    // Lines are 6 mm apart. The text starts 5 mm from the square's left edge, which leaves 2 mm
    // behind the 3 mm square. The last of four lines starts 18 mm below the first and so stays
    // beside the 36 mm pie.
    const double top = y + i * 6;
    band.items.append(ReportItem::Box(QStringLiteral("%1Square%2").arg(prefix).arg(i + 1), QRectF(x, top + 0.8, 3, 3),
                                      lines[i].first, Qt::black));
    band.items.append(
        ReportItem::Text(QStringLiteral("%1Legend%2").arg(prefix).arg(i + 1), x + 5, top, lines[i].second, 8));
  }
}

// A name of up to ten characters stays whole; a longer one is cut to ten with ".:" behind it, so
// "Kopfsteinpflaster" becomes "(Kopfsteinp.:)".
QString SurfaceLegendName(const QString& name) {
  return QLatin1Char('(') + (name.size() > 10 ? name.left(10) + QStringLiteral(".:") : name) + QLatin1Char(')');
}

}  // namespace

// Neither index is checked. Row 6, column 2 gives x = 95 and y = 116.83 + 33 = 149.83 mm.
QRectF TourReportCell(int row, int column) {
  return QRectF(column * kCellWidth, kTableTop + row * kCellHeight, kCellWidth, kCellHeight);
}

QString TourReportRemarks(const QStringList& lines) {
  // Flattening has to come before the replacement, because the pattern below matches blanks and no
  // other whitespace. The lines "a", "" and "b" are first joined by two line breaks, then stand
  // two blanks apart, and end as "a b" with one blank behind.
  QString text = StrFlattenWhitespace(lines.join(QStringLiteral("\r\n")) + QLatin1Char(' '));
  static const QRegularExpression blanks(QStringLiteral(" {2,}"));
  text.replace(blanks, QStringLiteral(" "));
  return text;
}

QImage DrawReportPie(const QList<PieSlice>& slices, int size) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Negative values count as nothing here, and the loop below skips them, so the spans add up to
  // the full circle. Without a positive value the image stays plain white, and the division by
  // total is never reached.
  int total = 0;
  for (const PieSlice& s : slices) total += qMax(0, s.Value);
  if (total <= 0) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  const QRectF box(2, 2, size - 4, size - 4);
  // Angles in 1/16 degree, counter-clockwise from 3 o'clock: start at the
  // top and go clockwise.
  double start = 90.0;
  for (const PieSlice& s : slices) {
    if (s.Value <= 0) continue;
    // Values 1, 1 and 2 give a total of 4 and spans of 90, 90 and 180 degrees. The first slice is
    // drawn from 90 * 16 = 1440 with a span of -1440, negative being clockwise. start itself is
    // not rounded, so rounding errors do not add up from slice to slice.
    const double span = 360.0 * s.Value / total;
    painter.setBrush(s.Colour);
    painter.drawPie(box, int(std::lround(start * 16)), -int(std::lround(span * 16)));
    start -= span;
  }
  return image;
}

std::unique_ptr<BandReport> BuildTourReport(const TourReportData& data) {
  auto report = std::make_unique<BandReport>();
  report->Caption = QStringLiteral("Tourenreport");
  const double width = report->PrintableWidth();
  const THRMGenType& info = data.Info;
  const TourAnalysis& a = data.Analysis;

  report->PageHeader = ReportHeadingBand(QStringLiteral("QRBand1"), QStringLiteral("Tourdaten"), width);
  ReportBand name;
  name.name = QStringLiteral("ChildBand1");
  name.height = 7;
  name.color = kSilver;
  ReportItem tourName = ReportItem::Text(QStringLiteral("QRLabel20"), 2, 1, info.TourName, 10, true);
  tourName.color = kNavy;
  name.items.append(tourName);
  report->PageHeader.children.append(name);

  ReportBand& d = report->Detail;
  d.name = QStringLiteral("DetailBand1");
  d.height = 260;
  const double pictureWidth = 640 * kMmPerUnit;
  d.items.append(ReportItem::Picture(QStringLiteral("Image2"),
                                     QRectF((width - pictureWidth) / 2, kPictureTop, pictureWidth, 400 * kMmPerUnit),
                                     data.ProfilePicture));
  d.items.append(ReportItem::Box(QStringLiteral("QRShapeHeading"), QRectF(0, kTableHeadingTop, width, 5.5), kSilver));
  d.items.append(ReportItem::Text(QStringLiteral("QRLabelBilanz"), 1, kTableHeadingTop + 1,
                                  QStringLiteral("Tourenbilanz:"), 9, true));

  const QString kmh = QStringLiteral(" km/h");
  const QString bpm = QStringLiteral(" P/Min");
  AddCell(d, 0, 0, QStringLiteral("Datum:"), info.Date);
  AddCell(d, 0, 1, QStringLiteral("Distanz:"), Fixed2(info.Distance) + QStringLiteral(" km"));
  AddCell(d, 0, 2, QStringLiteral("ø-Tempo:"), Fixed2(info.AvgSpeed) + kmh);
  AddCell(d, 0, 3, QStringLiteral("Max-Tempo:"), Fixed2(info.MaxSpeed) + kmh);
  AddCell(d, 1, 0, QStringLiteral("Startzeit:"), info.StartTime);
  AddCell(d, 1, 1, QStringLiteral("Max-Höhe:"), QString::number(info.MaxAltitude) + QStringLiteral(" m"));
  AddCell(d, 1, 2, QStringLiteral("ø-Puls:"), QString::number(info.AvgHeartRate) + bpm);
  AddCell(d, 1, 3, QStringLiteral("Max-Puls:"), QString::number(info.PeakHeartRate) + bpm);
  AddCell(d, 2, 0, QStringLiteral("Dauer:"), info.Duration);
  AddCell(d, 2, 1, QStringLiteral("Min-Höhe:"), QString::number(info.MinAltitude) + QStringLiteral(" m"));
  AddCell(d, 2, 2, QStringLiteral("%:"), QString::number(info.AvgHeartRatePercent) + QStringLiteral(" HMax"));
  AddCell(d, 2, 3, QStringLiteral("%:"), QString::number(info.PeakHeartRatePercent) + QStringLiteral(" HMax"));
  AddCell(d, 3, 0, QStringLiteral("Netto-Fahrzeit:"), info.MovingTime);
  AddCell(d, 3, 1, QStringLiteral("Netto-ø:"), Fixed2(info.AvgMovingSpeed) + kmh);
  AddCell(d, 3, 2, QStringLiteral("Bergauf:"), QString::number(info.Ascent) + QStringLiteral(" m"));
  AddCell(d, 3, 3, QStringLiteral("Bergab:"), QString::number(info.Descent) + QStringLiteral(" m"));

  // Level and category sit in the last two cells of row 7 with everything
  // shown; in the first two cells of row 6 when the surfaces are dropped,
  // of row 5 without the analysis.
  int levelRow = 6;
  int levelColumn = 2;
  // Seven rows of 5.5 mm and a gap of 4 mm put this at 159.33 mm. It stays there when the surface
  // row is dropped, so the height of one row is then left free.
  double sectionTop = kTableTop + 7 * kCellHeight + 4;
  if (data.ExtraInfo) {
    AddCell(d, 4, 0, QStringLiteral("Sonstige:"), QString());
    AddCell(d, 4, 1, QStringLiteral("Standzeiten:"), a.StopTimeText);
    AddCell(d, 4, 2, QStringLiteral("*Pausen:"), a.PauseTimeText);
    AddCell(d, 4, 3, QStringLiteral("Kurzstopps:"), a.ShortStopTimeText);
    if (a.SurfacesShown) {
      // k stands for surface code k + 1. The names, distances, shares and legend colours are all
      // read by this index and must keep the same order.
      for (int k = 0; k < 4; ++k)
        AddCell(d, 5, k, ReportSurfaceCaption(data.SurfaceNames[size_t(k)]), a.SurfaceKmText[size_t(k)]);
    } else {
      levelRow = 5;
      levelColumn = 0;
    }
    // The footnote hangs 1 mm below the row of level and category, so levelRow must have its final
    // value for this branch by now. In row 6 that gives 149.83 + 5.5 + 1 = 156.33 mm, 3 mm above
    // the section that follows.
    const QRectF footnote = TourReportCell(levelRow, 0);
    d.items.append(ReportItem::Text(QStringLiteral("QRLabelFootnote"), 1, footnote.y() + kCellHeight + 1,
                                    QStringLiteral("* Pausen: Standzeiten >= 5 Minuten"), 6));

    // Time pie.
    d.items.append(ReportItem::Text(QStringLiteral("QRLabelTimePie"), 0, sectionTop,
                                    QStringLiteral("Fahrt/Pausen-Verhältnis:"), 9, true));
    // The legend names its colours here while the pie takes them from its slices, so the two must
    // agree for the legend to fit the pie. The same holds for the surface colours below.
    AddLegend(d, QStringLiteral("Time"), 0, sectionTop + 7,
              {{QColor(Qt::yellow), a.MovingShareText + QStringLiteral(" % (Fahrt)")},
               {QColor(Qt::red), a.PauseShareText + QStringLiteral(" % (Pausen)")},
               {kSilver, a.ShortStopShareText + QStringLiteral(" % (Kurzstopps)")}});
    // 400 pixels over 36 mm come to about 282 dots per inch.
    d.items.append(ReportItem::Picture(QStringLiteral("QRChart1"), QRectF(48, sectionTop, kPieSize, kPieSize),
                                       DrawReportPie(a.TimeSlices, 400)));
    if (a.SurfacesShown) {
      const double x = width / 2 + 2;
      d.items.append(ReportItem::Text(QStringLiteral("QRLabelSurfacePie"), x, sectionTop,
                                      QStringLiteral("Wegeverhältnis"), 9, true));
      static const QColor colours[4] = {kSilver, QColor(0x80, 0, 0), QColor(0x80, 0x80, 0x80), QColor(Qt::yellow)};
      QList<QPair<QColor, QString>> lines;
      for (int k = 0; k < 4; ++k)
        lines.append({colours[k], a.SurfaceShareText[size_t(k)] + QStringLiteral(" % ") +
                                      SurfaceLegendName(data.SurfaceNames[size_t(k)])});
      AddLegend(d, QStringLiteral("Surface"), x, sectionTop + 7, lines);
      d.items.append(ReportItem::Picture(QStringLiteral("QRChart2"), QRectF(x + 48, sectionTop, kPieSize, kPieSize),
                                         DrawReportPie(a.SurfaceSlices, 400)));
    }
    // Moves the remarks past the pies, to 159.33 + 40 = 199.33 mm.
    sectionTop += kPieSize + 4;
  } else {
    // The reduced layout: the two silver cells take the first two cells of
    // row 5, where "Sonstige:" and the stop times would stand.
    levelRow = 4;
    levelColumn = 0;
    // Five rows instead of seven: 116.83 + 27.5 + 4 = 148.33 mm. No pie follows, so the remarks
    // start here.
    sectionTop = kTableTop + 5 * kCellHeight + 4;
  }
  // This has to wait until the branches above have settled the cell: row 6 from column 2, or row 5
  // or 4 from column 0.
  AddCell(d, levelRow, levelColumn, QStringLiteral("Schwierigkeit:"), QString::number(info.Level), kSilver);
  AddCell(d, levelRow, levelColumn + 1, QStringLiteral("Kategorie:"), QString::number(info.Category), kSilver);

  if (data.PrintRemarks) {
    d.items.append(
        ReportItem::Text(QStringLiteral("QRLBemerkung"), 0, sectionTop, QStringLiteral("Bemerkungen:"), 9, true));
    d.items.append(
        ReportItem::Text(QStringLiteral("QRMemo1"), 0, sectionTop + 6, TourReportRemarks(data.CommentLines), 8));
  }
  report->Prepare();
  return report;
}
