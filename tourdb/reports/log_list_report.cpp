/*
 * Prints the rows of the log grid as a striped table. The constructor fills the bands from one
 * column table, so a heading and its cells share their position, and hangs callbacks on them;
 * Prepare() then drives the rest. BeforePrint resets the state, NeedData steps RowNumber before
 * each row, and the detail callback turns RowNumber into a colour and cell texts. The callbacks
 * hold the object's address, so a TLogReport must stay where it was built.
 */
#include "tourdb/reports/log_list_report.h"

#include "tourdb/reports/report_preview.h"

namespace {

const QColor kSilver(192, 192, 192);

}  // namespace

// Entries must run from left to right, and the comment and file name columns need a successor: the
// detail callback takes the next entry's x as their right limit.
const QList<TLogReport::Column>& TLogReport::Columns() {
  static const QList<Column> columns = {
      {"lfd", "QRLabel2", -1, 4.0, 0},       {"Datum", "QRLabel3", 3, 11.9, 0},
      {"Kommentar", "QRLabel4", 0, 28.6, 0}, {"Datei", "QRLabel5", 1, 59.5, 0},
      {"Dauer", "QRLabel6", 4, 79.8, 0},     {"S", "QRLabel7", 5, 94.4, 0},
      {"K", "QRLabel9", 6, 99.9, 0},         {"Dist.", "QRLabel10", 7, 103.9, 9.7},
      {"Höhe", "QRLabel11", 8, 114.3, 11.6}, {"Auf", "QRLabel12", 9, 124.9, 11.6},
      {"Ab", "QRLabel13", 10, 135.9, 9.9},   {"AVT", "QRLabel14", 11, 147.1, 11.6},
      {"MAXT", "QRLabel15", 12, 163.2, 9.5}, {"AVP", "QRLabel16", 13, 174.8, 8.3},
  };
  return columns;
}

// A negative column gives the running number; a row with too few cells gives an empty text.
QString TLogReport::Cell(int column) const {
  if (column < 0) return QString::number(RowNumber);
  if (RowNumber < 0 || RowNumber >= rows_.size()) return QString();
  const QStringList& row = rows_[RowNumber];
  return column < row.size() ? row[column] : QString();
}

TLogReport::TLogReport(const QList<QStringList>& rows) : rows_(rows) {
  Report.Caption = QStringLiteral("Geamtdatenliste");
  Report.PageHeader =
      ReportHeadingBand(QStringLiteral("QRBand5"), QStringLiteral("Gesamtdaten"), Report.PrintableWidth());

  ReportBand headings;
  headings.name = QStringLiteral("ChildBand1");
  headings.height = 6;
  headings.color = kSilver;
  ReportBand& detail = Report.Detail;
  detail.name = QStringLiteral("QRBand3");
  detail.height = kRowHeight;
  detail.color = Qt::white;
  for (const Column& column : Columns()) {
    const QString heading = QString::fromUtf8(column.heading);
    const QString label = QString::fromLatin1(column.label);
    if (column.width > 0) {
      headings.items.append(
          ReportItem::TextRight(QStringLiteral("Heading_") + label, column.x, 1.5, column.width, heading, 9, true));
      detail.items.append(ReportItem::TextRight(label, column.x, 0.6, column.width, QString(), 8));
    } else {
      headings.items.append(ReportItem::Text(QStringLiteral("Heading_") + label, column.x, 1.5, heading, 9, true));
      detail.items.append(ReportItem::Text(label, column.x, 0.6, QString(), 8));
    }
  }
  Report.PageHeader.children.append(headings);

  detail.beforePrint = [this](ReportBand& band, int) {
    // The first row keeps the form's white; every later one flips.
    rowColor_ = ListRowColour(RowNumber, rowColor_);
    band.color = rowColor_;
    const QList<Column>& columns = Columns();
    for (int i = 0; i < columns.size(); ++i) {
      ReportItem* item = band.Item(QString::fromLatin1(columns[i].label));
      if (!item) continue;
      // The comment, for instance, gets 59.5 − 28.6 − 1 = 29.9 mm.
      item->text = Cell(columns[i].gridColumn);
      // A long comment or file name ends before the next column.
      if (columns[i].gridColumn == 0 || columns[i].gridColumn == 1)
        item->text = BandReport::ElidedText(item->text, columns[i + 1].x - columns[i].x - 1, item->pointSize, false);
    }
  };

  ReportBand& footer = Report.PageFooter;
  footer.name = QStringLiteral("QRBand2");
  footer.height = 5;
  footer.items.append(ReportItem::Text(QStringLiteral("QRLabel8"), 0, 1, QString(), 7));
  footer.beforePrint = [](ReportBand& band, int page) {
    band.Item(QStringLiteral("QRLabel8"))->text = QStringLiteral("Seite: ") + QString::number(page);
  };

  Report.BeforePrint = [this] {
    RowNumber = 0;
    RowLimit = int(rows_.size()) - 1;
    rowColor_ = Qt::white;
  };
  // Starting from 0 skips the title row. With a title and three tour rows RowLimit is 3: the calls
  // return true with RowNumber at 1, 2 and 3, then false. An empty list gives RowLimit −1 and no
  // row.
  Report.NeedData = [this] {
    const bool more = RowNumber < RowLimit;
    ++RowNumber;
    return more;
  };
}

void ShowLogListReport(const QList<QStringList>& rows) {
  // The preview only refers to form.Report, which works because PreviewReport() returns after its
  // window has gone.
  TLogReport form(rows);
  form.Report.Prepare();
  PreviewReport(form.Report);
}
