/*
 * Draws the tour report from top to bottom at fixed positions: heading and logo, name bar,
 * profile, table and remarks. TableCells turns a recording's figures into captioned texts with row
 * and column numbers, and PrintPage looks up their positions in the constant arrays below. Later
 * drawing covers earlier drawing, so bars and cells are filled before their texts are written.
 */
#include "render/pdf_report_layout.h"

#include "model/maker_libraries.h"
#include "model/recording.h"
#include "platform/format_settings.h"
#include "render/pdf_page.h"

#include <QColor>

#include <algorithm>

namespace {

const QColor kSilver(192, 192, 192);
const QColor kGray(128, 128, 128);
const QColor kNavy(0, 0, 128);

// Table rows (top of the texts) and columns (caption x, value x).
constexpr double kRowY[] = {448, 466, 484, 502, 521};
constexpr double kCaptionX[] = {16, 152, 280, 402};
constexpr double kValueX[] = {82, 210, 332, 456};
// Values are right-aligned and end at 145, 273, 395 and 519, just short of the column frames'
// lines at 148, 277, 398 and 523.
constexpr double kValueWidth = 63;

// The remarks block; its text box ends at the bottom edge of the page.
constexpr double kRemarksHeadingY = 554;
constexpr double kRemarksRuleY = 567;
constexpr double kRemarksTextY = 572;
constexpr double kRemarksTextHeight = 367;

QString Hundredths(double value) { return FormatFloat(QStringLiteral("0.00"), value); }

}  // namespace

TFPDFRep::TFPDFRep() : Logo(LoadResourceBitmap(QStringLiteral("REPLOGO"))) {}

// Row and Column index kRowY, kCaptionX and kValueX without a check, so a new cell must stay
// within 0..4 and 0..3.
QList<TFPDFRep::Cell> TFPDFRep::TableCells(const THRMGenType& info) {
  const QString km = QStringLiteral(" km");
  const QString kmh = QStringLiteral(" km/h");
  const QString m = QStringLiteral(" m");
  const QString bpm = QStringLiteral(" P/Min");
  const QString ofMax = QStringLiteral(" HMax");
  // Row 4 fills columns 0 and 1 only, the part that PrintPage backs with the silver cell.
  return {
      {0, 0, QStringLiteral("Datum:"), info.Date},
      {0, 1, QStringLiteral("Distanz:"), Hundredths(info.Distance) + km},
      {0, 2, QStringLiteral("ø-Tempo:"), Hundredths(info.AvgSpeed) + kmh},
      {0, 3, QStringLiteral("Max-Tempo:"), Hundredths(info.MaxSpeed) + kmh},
      {1, 0, QStringLiteral("Startzeit:"), info.StartTime},
      {1, 1, QStringLiteral("Max-Höhe:"), QString::number(info.MaxAltitude) + m},
      {1, 2, QStringLiteral("ø-Puls:"), QString::number(info.AvgHeartRate) + bpm},
      {1, 3, QStringLiteral("Max-Puls:"), QString::number(info.PeakHeartRate) + bpm},
      {2, 0, QStringLiteral("Dauer:"), info.Duration},
      {2, 1, QStringLiteral("Min-Höhe:"), QString::number(info.MinAltitude) + m},
      {2, 2, QStringLiteral("%:"), QString::number(info.AvgHeartRatePercent) + ofMax},
      {2, 3, QStringLiteral("%:"), QString::number(info.PeakHeartRatePercent) + ofMax},
      {3, 0, QStringLiteral("Netto-Fahrzeit:"), info.MovingTime},
      {3, 1, QStringLiteral("Netto-ø:"), Hundredths(info.AvgMovingSpeed) + kmh},
      {3, 2, QStringLiteral("Bergauf:"), QString::number(info.Ascent) + m},
      {3, 3, QStringLiteral("Bergab:"), QString::number(info.Descent) + m},
      {4, 0, QStringLiteral("Schwierigkeit:"), QString::number(info.Level)},
      {4, 1, QStringLiteral("Kategorie:"), QString::number(info.Category)},
  };
}

void TFPDFRep::PrintPage(PdfPage& page) const {
  page.Label(12, 28, QStringLiteral("Tourdaten"), 25, true);
  page.Picture(334, 30, 187, 24, Logo);

  page.FillRect(12, 60, 511, 25, kSilver);
  page.Label(18, 66, TourName, 12, true, kNavy);

  page.Picture(36, 102, 463, 289, Profile);

  page.FillRect(13, 408, 511, 25, kSilver);
  page.Label(18, 414, QStringLiteral("Tourenbilanz:"), 12, true);

  // The table: level and category on their silver cell right under the
  // fourth row, the row lines, the frames of the second and fourth column.
  page.FillRect(12, 516, 265, 19, kSilver);
  // Frames 19 high at steps of 18 overlap by one point, so neighbouring rows share a line: 444 to
  // 463, then 462 to 481.
  for (const double top : {444.0, 462.0, 480.0, 498.0}) page.FrameRect(12, top, 511, 19, kGray);
  // Ends at 535 with the silver cell of the fifth row; the fourth column's frame ends at 517 with
  // the fourth row.
  page.FrameRect(148, 444, 129, 91, kGray);
  page.FrameRect(398, 444, 125, 73, kGray);
  // Without a loaded recording the table is printed with empty cells.
  if (RecordingInfo) {
    for (const Cell& cell : TableCells(*RecordingInfo)) {
      page.Label(kCaptionX[cell.Column], kRowY[cell.Row], cell.Caption, 9);
      page.LabelRight(kValueX[cell.Column], kRowY[cell.Row], kValueWidth, cell.Value, 9);
    }
  }

  if (RemarksPrinted) {
    page.Label(12, kRemarksHeadingY, RemarksHeading, 9);
    page.FillRect(6, kRemarksRuleY, 523, 1, kGray);
  }
  // What is left down to the page's edge: 842 - 32 - 572 = 238 points, less than
  // kRemarksTextHeight, so the box becomes 238 high.
  const double room = kPdfPageHeight - MarginTop() - kRemarksTextY;
  page.TextBox(12, kRemarksTextY, 523, std::min(kRemarksTextHeight, room), RemarksText, 9, 14);
}
