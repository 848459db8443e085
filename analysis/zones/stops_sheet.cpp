/*
 * Prepares two analysis sheets, one for riding and standing time and one for distance per surface,
 * and draws them. Each builder passes its input through BuildTourAnalysis and copies the resulting
 * texts, shares and colours into an AnalysisSheet, which then serves as the only source for the
 * picture. DrawSheetPicture has DrawSheetPie render the pie, then adds title, values and legend
 * around it. CopyGridText works on any rows of cells and needs no sheet.
 */
#include "analysis/zones/stops_sheet.h"

#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "widgets/pie3d.h"

#include <QFont>
#include <QPainter>

namespace {

const QString kNotAvailable = QStringLiteral("n.a.");
const QString kFull = QStringLiteral("100 %");

QString Share(const QString& text) { return text + QStringLiteral(" %"); }

QString JoinHms(int h, int m, int s) {
  return TwoDigits(h) + QLatin1Char(':') + TwoDigits(m) + QLatin1Char(':') + TwoDigits(s);
}

QColor ShadowColour(bool soft) { return soft ? QColor(97, 97, 97) : QColor(Qt::black); }

}  // namespace

AnalysisSheet BuildStopsSheet(const StopsSheetInput& input) {
  // This one flag steers the whole sheet: the analysis input, the arrival time, the stop rows and
  // the pie have to agree on whether stops are known.
  const bool available = input.AvgSpeed > 0.1 && !input.DurationUnusable;
  TourAnalysisInput in;
  // Zeros keep unusable stop figures out of the analysis, whose moving time is shown in either
  // case.
  in.StopSeconds = available ? input.StopSeconds : 0;
  in.PauseSeconds = available ? input.PauseSeconds : 0;
  in.Duration = JoinHms(input.DurationHours, input.DurationMinutes, input.DurationSeconds);
  in.MovingTime = input.MovingTime;
  in.MovingTimeByParts = true;
  in.SoftColours = input.SoftColours;
  const TourAnalysis a = BuildTourAnalysis(in);

  AnalysisSheet sheet;
  sheet.Title = QStringLiteral("Pausenverteilung");
  const QString duration = JoinHms(input.DurationHours, input.DurationMinutes, input.DurationSeconds);
  sheet.Rows = {
      {QStringLiteral("Startzeit:"), input.StartTime, QString()},
      {QStringLiteral("Ankunftszeit:"), available ? input.ArrivalTime : QString(), QString()},
      {QStringLiteral("Dauer:   "), duration, kFull},
      {QStringLiteral("Netto-Fahrzeit:"), FormatHms(a.MovingSeconds), available ? Share(a.MovingShareText) : kFull},
  };
  if (available) {
    // Both branches add three rows in the same order, so the table has seven rows whether or not
    // the stops are known.
    sheet.Rows << QStringList{QStringLiteral("Standzeiten:"), a.StopTimeText, Share(a.StopShareText)}
               << QStringList{QStringLiteral("*Pausen:  "), a.PauseTimeText, Share(a.PauseShareText)}
               << QStringList{QStringLiteral("Kurzstopps:"), a.ShortStopTimeText, Share(a.ShortStopShareText)};
  } else {
    sheet.Rows << QStringList{QStringLiteral("Standzeiten:"), kNotAvailable, kNotAvailable}
               << QStringList{QStringLiteral("*Pausen:  "), kNotAvailable, kNotAvailable}
               << QStringList{QStringLiteral("Kurzstopps:"), kNotAvailable, kNotAvailable};
  }

  PieLook& pie = sheet.Pie;
  // The colours must be copied before the special cases below, which read and change them.
  pie.Colours = a.TimePieColours;
  // A sheet that cannot tell the stops draws none.
  pie.Values = {available ? a.TimePieValues[0] : 100, available ? a.TimePieValues[1] : 0,
                available ? a.TimePieValues[2] : 0, 0, 0};
  pie.FreeColour = QColor(0, 0, 128);  // clNavy
  pie.ShadowColour = ShadowColour(input.SoftColours);
  // A pie all riding shows no free part; an empty one is drawn in riding colour.
  if (pie.Values[0] >= 100) pie.FreeColour = pie.Colours[0];
  if (pie.Values[0] == 0 && pie.Values[1] == 0 && pie.Values[2] == 0) pie.Colours[4] = pie.Colours[0];
  sheet.LegendTexts = {QStringLiteral("(Fahrt)"), QStringLiteral("(Pausen)"), QStringLiteral("(Kurzstopps)")};
  sheet.LegendColours = {a.TimePieColours[0], a.TimePieColours[1], QColor(0xC0, 0xC0, 0xC0)};
  return sheet;
}

AnalysisSheet BuildDistanceSheet(const DistanceSheetInput& input) {
  TourAnalysisInput in;
  in.Distance = input.Distance;
  in.SurfaceKm = input.SurfaceKm;
  in.SoftColours = input.SoftColours;
  const TourAnalysis a = BuildTourAnalysis(in);

  AnalysisSheet sheet;
  sheet.Title = QStringLiteral("Wegeverteilung");
  // Surface codes 1 to 4 get a row and a legend entry; the input's fifth value gets neither, and
  // the fifth pie value stays 0.
  for (size_t k = 0; k < 4; ++k) {
    // When the shares are not known the cell stays empty, while the total row still reads "100 %".
    sheet.Rows << QStringList{input.SurfaceNames[k] + QLatin1Char(':'), a.SurfaceKmText[k],
                              a.SurfaceSharesKnown ? Share(a.SurfaceShareText[k]) : QString()};
    sheet.LegendTexts << input.SurfaceNames[k];
    sheet.LegendColours << a.SurfacePieColours[k];
  }
  // The total is the tour's own distance, not the sum of the rows above, so the two can differ,
  // for instance by kilometres under the fifth surface code.
  sheet.Rows << QStringList{QStringLiteral("Total:"),
                            FormatFloat(QStringLiteral("0.00"), input.Distance) + QStringLiteral(" km"), kFull};
  PieLook& pie = sheet.Pie;
  pie.Colours = a.SurfacePieColours;
  pie.Values = {a.SurfacePieValues[0], a.SurfacePieValues[1], a.SurfacePieValues[2], a.SurfacePieValues[3], 0};
  pie.FreeColour = QColor(0, 0, 128);
  pie.ShadowColour = ShadowColour(input.SoftColours);
  return sheet;
}

QImage DrawSheetPie(const PieLook& look) {
  TPie3d pie;
  pie.resize(kSheetPieWidth, kSheetPieHeight);
  // The values are percentages of this maximum; what they leave below 100 is the free part.
  pie.SetMaximum(100);
  pie.SetDepth(14);
  for (int k = 1; k <= 5; ++k) {
    // The control counts its parts from 1, the arrays from 0.
    pie.SetUsedColor(k, look.Colours[size_t(k - 1)]);
    pie.SetValue(k, look.Values[size_t(k - 1)]);
  }
  // Both walls, the used and the free part's, in the shadow colour.
  pie.SetUsedShadowColor(look.ShadowColour);
  pie.SetFreeShadowColor(look.ShadowColour);
  pie.SetFreeColor(look.FreeColour);
  pie.SetLineColor(Qt::black);
  pie.SetColor(QColor(0, 128, 128));  // teal: DrawTo leaves the background
  pie.Redraw();
  QImage picture(kSheetPieWidth, kSheetPieHeight, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, and DrawTo leaves the background alone, so without this
  // fill the area around the pie would be random.
  picture.fill(Qt::white);
  pie.DrawTo(picture);
  return picture;
}

// The flag must match the builder that made the sheet, as it sets the number of legend lines,
// their position and the pause note. Nothing here clears the picture, so the caller has to fill
// its background first.
void DrawSheetPicture(QImage& picture, const AnalysisSheet& sheet, bool stops) {
  QPainter painter(&picture);
  painter.drawImage(210, 60, DrawSheetPie(sheet.Pie));
  painter.setPen(Qt::black);
  QFont title(QStringLiteral("Arial"), 12);
  title.setBold(true);
  painter.setFont(title);
  // drawText takes the baseline as y, so adding the ascent turns the given number into the text's
  // top edge. The other texts below are placed the same way.
  painter.drawText(10, 10 + QFontMetrics(title).ascent(), sheet.Title);

  QFont font(QStringLiteral("Arial"), 8);
  const QFontMetrics metrics(font);
  painter.setFont(font);
  const int firstY = stops ? 90 : 70;
  const int lines = stops ? 3 : 4;
  for (int i = 0; i < lines; ++i) {
    const int y = firstY + 20 * i;
    const QString value = QString::number(sheet.Pie.Values[size_t(i)]) + QStringLiteral(" %");
    // Subtracting the text's width makes the values end at x = 80, so "5 %" and "100 %" line up on
    // the right.
    painter.drawText(80 - metrics.horizontalAdvance(value), y + metrics.ascent(), value);
    painter.drawText(95, y + metrics.ascent(), sheet.LegendTexts.value(i));
    painter.setPen(Qt::black);
    painter.setBrush(sheet.LegendColours.value(i));
    // The third stops line has y = 90 + 40 = 130, so its dot starts at 133, centred roughly on the
    // text.
    painter.drawEllipse(QRect(20, y + 3, 10, 10));
  }
  if (stops) {
    QFont note(QStringLiteral("Arial"), 7);
    painter.setFont(note);
    painter.drawText(20, 160 + QFontMetrics(note).ascent(), QStringLiteral("* Pausen: Standzeiten >= 5 Minuten"));
  }
  QFont legend(QStringLiteral("Arial"), 8);
  legend.setBold(true);
  painter.setFont(legend);
  painter.drawText(10, (stops ? 65 : 45) + QFontMetrics(legend).ascent(), QStringLiteral("Legende:"));
}

QString CopyGridText(const QString& title, const QList<QStringList>& rows) {
  QString text = title + QStringLiteral("\r\n\r\n");
  for (const QStringList& row : rows) {
    QString line;
    for (int c = 0; c < row.size(); ++c) {
      line += row[c];
      // The test looks at the whole line so far, so empty cells at the front leave no TAB: "",
      // "a", "b" becomes a TAB b. Later empty cells keep theirs: "a", "", "b" has two TABs.
      if (c < row.size() - 1 && !line.isEmpty()) line += QLatin1Char('\t');
    }
    text += line + QStringLiteral("\r\n");
  }
  return text;
}
