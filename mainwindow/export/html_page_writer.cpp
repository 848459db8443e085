/*
 * Builds the tour's web page in two stages: WriteHtmlPage collects it as a list of text lines, and
 * HtmlPageBytes turns such a list into the bytes of the file. The content comes from the values
 * passed in and from the global Options and RecordingInfo, which must be filled beforehand. The
 * helpers append to the same list, so the order of calls is the order on the page. Pictures are
 * only named here; their file names and sizes must already be settled.
 */
#include "mainwindow/export/html_page_writer.h"

#include "mainwindow/export/html_map_block.h"
#include "mainwindow/export/html_tables.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/cp1252.h"
#include "platform/format_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// The font tag stays open, so each use has to add the closing tag itself.
const QString kSmallFont = QStringLiteral("<font size=\"2\" face=\"Arial\">");

// A template named without a folder lies in the HTML folder, not in
// whatever folder the process happens to run in.
QString TemplatePath(const QString& name) {
  // An empty name stays empty and then fails the isFile test in WriteHtmlPage, which means no
  // template.
  if (name.isEmpty() || !QFileInfo(name).isRelative()) return name;
  return IncludeBackslash(Options.HtmlFolder) + name;
}

// A file name as a link target: percent-encoded (UTF-8), so that "#", "%",
// "?" and characters outside the page's encoding name the file itself.
QString LinkTarget(const QString& fileName) { return QString::fromLatin1(QUrl::toPercentEncoding(fileName)); }

// Counts 1000 bytes to the kb and keeps three decimals: 12345 bytes show as 12 kb and 345
// thousandths.
QString SizeKb(qint64 bytes) { return FormatFloat(QStringLiteral("0.000"), bytes * 0.001); }

// With thumbnails on, the paragraph is left open after the link; WriteProfile goes on in it and
// closes it, so the two must be called in this order. Without thumbnails the block closes itself.
void WriteStaticMap(QStringList& page, const HtmlPageValues& v) {
  if (!v.MapCopied) return;
  const QString picture = LinkTarget(v.MapPictureName);
  if (Options.HtmlThumbnails) {
    page << QStringLiteral("<p>") + kSmallFont + QStringLiteral("Karte</font>")
         << QStringLiteral("<a href=\"%1\"><img src=\"%2\" border=\"0\"").arg(picture, LinkTarget(v.MapThumbName))
         << QStringLiteral(" hspace=\"10\" width=\"%1\" height=\"%2\"").arg(v.MapWidth).arg(v.MapHeight)
         << QStringLiteral(" alt=\"Mausklick öffnet Vollbild (%1 kb)\" align=\"top\"></a>").arg(SizeKb(v.MapBytes));
  } else {
    page << QStringLiteral("<p>") + kSmallFont + QStringLiteral("Karte</font></p>")
         << QStringLiteral("<p><img src=\"%1\" border=\"0\"></p>").arg(picture);
  }
}

void WriteProfile(QStringList& page, const HtmlPageValues& v) {
  const QString picture = LinkTarget(v.ProfilePictureName);
  if (Options.HtmlThumbnails) {
    // When the static map was written its paragraph is still open, so a new one starts only
    // without it.
    page << (v.MapCopied ? QString() : QStringLiteral("<p>")) + kSmallFont + QStringLiteral("Profil </font>")
         << QStringLiteral("<a href=\"%1\"><img src=\"%2\" border=\"0\"").arg(picture, LinkTarget(v.ProfileThumbName))
         << QStringLiteral(" hspace=\"10\" width=\"%1\" height=\"%2\"").arg(v.ProfileWidth).arg(v.ProfileHeight)
         << QStringLiteral(" alt=\"Mausklick öffnet Vollbild (%1 kb)\" align=\"top\"></a></p>")
                .arg(SizeKb(v.ProfileBytes));
  } else {
    // The blank before the height is the page's own; browsers read the number.
    page << QStringLiteral("<p>") + kSmallFont + QStringLiteral("Profil</font></p>")
         << QStringLiteral("<p><img src=\"%1\" border=\"0\" width=\"%2\" height=\" %3\"></p>")
                .arg(picture)
                .arg(Options.ChartWidth)
                .arg(Options.ChartHeight);
  }
}

}  // namespace

void InsertHtmlFile(QStringList& page, const QString& fileName) {
  page << QString() << QStringLiteral("<!-- inserted Code Begin -->") << QString();
  QFile file(fileName);
  const bool read = file.open(QIODevice::ReadOnly);
  QString reason;
  if (read) {
    QString text = Cp1252ToUnicode(file.readAll());
    // A read can also fail after a successful open; the part already read is still inserted before
    // the error is thrown.
    if (file.error() != QFileDevice::NoError) reason = file.errorString();
    // Pairs go first: replacing single carriage returns earlier would turn each CR LF into two
    // line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The last line end closes a line and does not begin another: a file with A, LF, B, LF gives
    // two entries, not three.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    if (!text.isEmpty()) page << text.split(QLatin1Char('\n'));
  } else {
    reason = file.errorString();
  }
  page << QString() << QStringLiteral("<!-- inserted Code End -->");
  if (!reason.isEmpty())
    throw HtmlTemplateError(QStringLiteral("Die Vorlage %1 kann nicht gelesen werden: %2").arg(fileName, reason));
}

QStringList WriteHtmlPage(const HtmlPageValues& v) {
  const HtmlPageColours c = CurrentHtmlPageColours();
  // One flag decides on the library lines in the head, the onload call and the map block, so that
  // they appear together or not at all.
  const bool webMap = !v.MapPoints.isEmpty();
  const QString tourName = RecordingInfo->TourName.toHtmlEscaped();
  QStringList page;

  page << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 3.2//EN\">")
       << QStringLiteral("<HTML xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:v=\"urn:schemas-microsoft-com:vml\">")
       << QStringLiteral("<HEAD>")
       << QStringLiteral("      <META CONTENT=\"text/html; charset=windows-1252\" HTTP-EQUIV=\"Content-Type\">")
       << QStringLiteral("      <META name=\"author\" content=\"%1\">").arg(Options.DefaultAuthor.toHtmlEscaped())
       << QStringLiteral("      <META name=\"generator\" content=\"Trailvex 10.01.%1\">")
              .arg(v.VersionText.toHtmlEscaped())
       << QStringLiteral("      <TITLE>") + tourName + QLatin1Char(' ') +
              FormatFloat(QStringLiteral("0.00"), RecordingInfo->Distance) + QStringLiteral(" km</TITLE>");
  if (webMap) page << LeafletHeadLines();
  page << QStringLiteral("</HEAD>");
  const QString header = TemplatePath(Options.HtmlHeader);
  if (QFileInfo(header).isFile()) InsertHtmlFile(page, header);

  // The map starts from the page's one body element.
  const QString onLoad = webMap ? QStringLiteral(" onload=\"load()\"") : QString();
  page << QString() << QStringLiteral("<BODY BGCOLOR=\"%1\"%2><p>").arg(c[0], onLoad) << QString();
  page << QStringLiteral("<p>") + kSmallFont + QStringLiteral("Schwierigkeit: ") + IntToStr(RecordingInfo->Level) +
              QStringLiteral("<br>Kategorie: ") + IntToStr(RecordingInfo->Category) + QStringLiteral("</font>");
  page << QStringLiteral("<br><br><font face=\"Arial\">") + tourName + QStringLiteral("</font><br>");
  if (Options.HtmlSplitTimes) WriteSplitTable(page, c);
  if (Options.HtmlThumbnails)
    page << QStringLiteral("<p>") + kSmallFont + QStringLiteral("(Previews mit Mausklick öffnen)</font></p>");
  else
    page << QStringLiteral("<br>");
  if (webMap) {
    page << QStringLiteral("<p>") + kSmallFont + QStringLiteral("Karte</font>");
    WriteWebMapBlock(page, v.MapPoints);
  }
  WriteStaticMap(page, v);
  page << QString();
  WriteProfile(page, v);
  if (Options.HtmlTable) {
    page << QString();
    WriteRatingTable(page, c);
  }
  const QString footer = TemplatePath(Options.HtmlFooter);
  if (QFileInfo(footer).isFile()) InsertHtmlFile(page, footer);

  page << QString();
  if (v.Banner) {
    page << QStringLiteral("<p><a href=\"#\">")
         << QStringLiteral("<img src=\"banner.jpg\" alt=\"Erstellt mit Trailvex\"")
         << QStringLiteral(" border=\"0\" width=\"228\" height=\"29\"></a></p>") << QString();
  }
  page << QStringLiteral("</body>") << QStringLiteral("</HTML>");
  return page;
}

// Works on UTF-16 units. The euro sign has a Windows-1252 byte and passes as one byte; the arrow
// U+2192 has none and becomes a reference with the number 8594. Browsers do not resolve references
// inside a script element, so script text must come already escaped, as JavaScriptString does it.
QByteArray HtmlPageBytes(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) {
    // What Windows-1252 cannot carry goes as a character reference.
    for (qsizetype i = 0; i < line.size(); ++i) {
      const QChar c = line.at(i);
      if (IsCp1252Encodable(c)) {
        bytes += UnicodeToCp1252(QString(c));
        continue;
      }
      char32_t code = c.unicode();
      // The two halves of a pair must give one number: D83D and DE00 join to U+1F600, written as
      // 128512. The increment skips the second half; an unpaired half goes out with its own
      // number.
      if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
        code = QChar::surrogateToUcs4(c, line.at(++i));
      bytes += "&#" + QByteArray::number(quint32(code)) + ';';
    }
    bytes += "\r\n";
  }
  return bytes;
}
