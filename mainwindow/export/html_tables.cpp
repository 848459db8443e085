#include "mainwindow/export/html_tables.h"

#include "model/options.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "platform/format_settings.h"
#include "render/render_context.h"

namespace {

const QString kFont = QStringLiteral("<font size=\"2\" face=\"Arial\">");

QString HeaderCell(const HtmlPageColours& c, const QString& width, const QString& text) {
  return QStringLiteral(
             "        <td BGCOLOR=\"%1\" width=\"%2\"><font color=\"%3\" size=\"2\" "
             "face=\"Arial\"><b>%4</b></font></td>")
      .arg(c[1], width, c[2], text);
}

}  // namespace

HtmlPageColours CurrentHtmlPageColours() {
  HtmlPageColours colours;
  for (int i = 0; i < 4; ++i) colours[i] = ColorToHtml(ColorFromBgr(Options.HtmlColors[i]));
  return colours;
}

void WriteSplitTable(QStringList& page, const HtmlPageColours& colours) {
  int rows = 0;
  int ascent = 0;
  int reference = LastSample >= 0 ? Recording->Altitude[0] : 0;
  for (int i = 0; i <= LastSample; ++i) {
    QString text = Recording->Comment[i];
    if (text.size() < 2 || text.contains(QStringLiteral("$V")) || text.contains(QStringLiteral("$H"))) continue;
    if (text.startsWith(QLatin1Char(';'))) text.remove(0, 1);
    if (rows == 0) {
      page << QStringLiteral("<br>") << QStringLiteral("<table border=\"0\" width=\"520\">")
           << QStringLiteral("    <tr>") << HeaderCell(colours, QStringLiteral("100"), QStringLiteral("Ort"))
           << HeaderCell(colours, QStringLiteral("20"), QStringLiteral("KM"))
           << HeaderCell(colours, QStringLiteral("20"), QStringLiteral("Höhe"))
           << HeaderCell(colours, QStringLiteral("20"), QStringLiteral("Höhenmeter")) << QStringLiteral("    </tr>");
    }
    ++rows;
    const int altitude = Recording->Altitude[i];
    if (altitude > reference) ascent += altitude - reference;
    reference = altitude;
    const QString open =
        rows % 2 == 1 ? QStringLiteral("        <td>") : QStringLiteral("        <td BGCOLOR=\"%1\">").arg(colours[3]);
    const QStringList values = {text.toHtmlEscaped(),
                                FormatFloat(QStringLiteral("0.00"), Recording->Distance[i]) + QStringLiteral(" km"),
                                IntToStr(altitude) + QStringLiteral(" m"), IntToStr(ascent) + QStringLiteral(" m")};
    page << QStringLiteral("    <tr>");
    for (const QString& value : values) page << open + kFont + value + QStringLiteral("</font></td>");
    page << QStringLiteral("    </tr>");
  }
  if (rows > 0) page << QStringLiteral("</table>") << QString();
}

void WriteRatingTable(QStringList& page, const HtmlPageColours& c) {
  const QString tourName = RecordingInfo->TourName.toHtmlEscaped();
  const QString row = QStringLiteral("    <tr>");
  const QString end = QStringLiteral("    </tr>");
  page << QStringLiteral("<table border=\"0\" width=\"90%\">");
  page << row
       << QStringLiteral(
              "        <td BGCOLOR=\"%1\" width=\"70\"><font color=\"%2\" size=\"3\" "
              "face=\"Arial\"><b>Region</b></font></td>")
              .arg(c[1], c[2])
       << QStringLiteral(
              "        <td BGCOLOR=\"%1\" width=\"80%\"><font color=\"%2\" size=\"3\" face=\"Arial\">???</font></td>")
              .arg(c[1], c[2])
       << end;
  page << row << QStringLiteral("        <td width=\"70\"><font size=\"2\" face=\"Arial\"><b>Tourname</b></font></td>")
       << QStringLiteral("        <td width=\"80%\"><font size=\"2\" face=\"Arial\">") + tourName +
              QStringLiteral("</font></td>")
       << end;
  page << row
       << QStringLiteral(
              "        <td BGCOLOR=\"%1\" width=\"70\"><font size=\"2\" face=\"Arial\"><b>Distanz</b></font></td>")
              .arg(c[3])
       << QStringLiteral("        <td BGCOLOR=\"%1\" width=\"80%\"><font size=\"2\" face=\"Arial\">").arg(c[3]) +
              FormatFloat(QStringLiteral("0.00"), RecordingInfo->Distance) + QStringLiteral(" km</font></td>")
       << end;
  page << row << QStringLiteral("        <td><font size=\"2\" face=\"Arial\"><b>HM</b></font></td>")
       << QStringLiteral("        <td width=\"100\"><font size=\"2\" face=\"Arial\">") +
              IntToStr(RecordingInfo->Ascent) + QStringLiteral(" hm</font></td>")
       << end;
  page
      << row
      << QStringLiteral("        <td BGCOLOR=\"%1\"><font size=\"2\" face=\"Arial\"><b>Dauer</b></font></td>").arg(c[3])
      << QStringLiteral("        <td BGCOLOR=\"%1\"><font size=\"2\" face=\"Arial\">").arg(c[3]) +
             RecordingInfo->MovingTime.toHtmlEscaped() + QStringLiteral(" h </font></td>")
      << end;
  page << row << QStringLiteral("        <td><font size=\"2\" face=\"Arial\"><b>empf. Übersetzung</b></font></td>")
       << QStringLiteral("        <td><font size=\"2\" face=\"Arial\">???</font></td>") << end;
  page << row
       << QStringLiteral("        <td BGCOLOR=\"%1\"><font size=\"2\" face=\"Arial\"><b>Anmerkung:</b></font></td>")
              .arg(c[3])
       << QStringLiteral("        <td BGCOLOR=\"%1\"><font size=\"2\" face=\"Arial\">???</font></td>").arg(c[3]) << end;
  page << QStringLiteral("</table>");
}
