/*
 * Turns one row of the point grid, or the whole grid, into something outside the editor. A
 * coordinate command first has PointExportDataOfRow gather the row's position, cells and recorded
 * sample values into a PointExportData. From that record, builders without side effects make the
 * GPX or KML lines or a web address, and RunPointCoordinateCommand then writes the file, starts a
 * program or fills the clipboard. List output takes a second path: PointListLines builds the text
 * lines that SavePointList writes as a file and PrintPointList draws page by page. Folders, the
 * profile name and program paths come from the global Options.
 */
#include "analysis/pointeditor/point_exports.h"

#include "analysis/pointeditor/point_editor_state.h"
#include "formats/gpx_writer.h"
#include "formats/xml_text.h"
#include "model/geo_utils.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/atomic_file.h"
#include "platform/binary_codec.h"
#include "platform/cp1252.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/print_service.h"
#include "platform/shell.h"
#include "render/geo_data.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QUrl>

namespace {

const char* const kSiteUrl = "https://www.orvexsoft.de/trailvex";
const char* const kIconHref = "http://maps.google.com/mapfiles/kml/pal4/icon57.png";
const char* const kWebMapBase = "https://maps.google.com/";
const char* const kSecondWebMapBase = "https://www.bing.com/maps/";
const char* const kPointName = "Trailvex Koordinate";
constexpr int kCopySound = 17;
constexpr int kSavedSound = 8;

QString StartFailedText() { return QStringLiteral("Externe GPX-Anwendung konnte nicht geöffnet werden!"); }

// Text inside an attribute value in double quotes.
QString AttributeText(const QString& text) {
  // The quotes are replaced after the XML escaping; the other way round, the ampersand of &quot;
  // would itself be escaped and the attribute would show the entity as text.
  return XmlEscapedText(text).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

QString Blanks(int count) { return QString(count, QLatin1Char(' ')); }

// The address of a link comment, its non-ASCII characters escaped.
QString LinkAddress(const QString& link) {
  // PointCommentLink has taken the scheme off, so it is put back here. The encoded form is pure
  // ASCII, which is why reading it as Latin-1 loses nothing.
  return QString::fromLatin1(QUrl(QStringLiteral("http://") + link, QUrl::TolerantMode).toEncoded());
}

// A snapshot path as a file address: forward slashes, the rest escaped.
QString FileAddress(const QString& path) {
  QString slashes = path;
  slashes.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Percent-encoding works on the UTF-8 bytes, so a blank becomes %20 and "ü" becomes %C3%BC. The
  // slash, colon and tilde are exempt because they structure the path.
  return QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(slashes, "/:~"));
}

// Only builds the path under the work folder; WritePointFile creates the folder. The callers pass
// fixed names, so each export replaces the file of the one before.
QString PointFilePath(const char* folder, const char* name) {
  return QDir(Options.WorkFolder).filePath(QLatin1String(folder) + QLatin1Char('/') + QLatin1String(name));
}

// Reports a failed write to the user itself, so callers just return false and show nothing more.
// The result of mkpath is not checked: a folder that could not be created shows up as a failed
// write.
bool WritePointFile(const QString& path, const QStringList& lines) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QString error;
  if (WriteFileAtomically(path, CrLfUtf8Lines(lines), &error)) return true;
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                        QStringLiteral("Die Datei ") + QDir::toNativeSeparators(path) +
                            QStringLiteral(" konnte nicht geschrieben werden.\r") + error);
  return false;
}

void CopyToClipboard(const QString& text) {
  QApplication::clipboard()->setText(text);
  PlayWaveResource(kCopySound);
}

// A printed column: padded with blanks to 11 characters unless it has 10 or more.
QString Padded(const QString& text) { return text.size() >= 10 ? text : text.leftJustified(11); }

// The comment as the lists show it, without the leading ";" of a hidden comment: ";Hut" becomes
// "Hut". Texts of at most one character count as no comment, which covers the single blank
// AppendRow puts into new rows.
QString CommentColumn(const QString& text) {
  if (text.size() <= 1) return {};
  return text.startsWith(QLatin1Char(';')) ? text.mid(1) : text;
}

QString ListTitle(PointListSelection selection) {
  switch (selection) {
    case PointListSelection::Commented:
      return QStringLiteral("Punkteliste: ");
    case PointListSelection::Snapshots:
      return QStringLiteral("Snapshotliste: ");
    default:
      return QStringLiteral("Wegskizze: ");
  }
}

// The printer's first fixed-pitch family of the program's choice.
QFont ListFont() {
  const QStringList wanted = {QStringLiteral("Lineprinter"), QStringLiteral("Courier New"), QStringLiteral("Courier"),
                              QStringLiteral("Fixedsys")};
  // The loop follows the order of the font database, so the order of the names in wanted expresses
  // no preference.
  for (const QString& family : QFontDatabase::families())
    if (wanted.contains(family, Qt::CaseInsensitive)) return QFont(family, 8);
  // Without one of the wanted families the system's fixed-pitch font serves. It has to be
  // fixed-pitch, because the printed columns are lined up with blanks alone.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(8);
  return font;
}

}  // namespace

QString PointCommentLink(const QString& comment) {
  // The lower-case copy serves only the test. The result is cut from the original text, since the
  // part of an address after the host can depend on case.
  const QString lower = comment.toLower();
  const bool link = lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String(";http://")) ||
                    lower.startsWith(QLatin1String("www.")) || lower.startsWith(QLatin1String(";www."));
  // An empty result is the signal for "no link": the KML builder then shows the comment as bold
  // text, and the GPX builder writes no link element for it.
  if (!link) return {};
  QString cleaned = comment;
  cleaned.remove(QLatin1Char(';'));
  cleaned.remove(QStringLiteral("http://"), Qt::CaseInsensitive);
  return cleaned;
}

// Builds the whole file in memory and touches neither disk nor clock, so the same arguments give
// the same lines. With now at 00:30 on 1 June and an offset of 2, the time stamp reads 22:30 on 31
// May.
QStringList PointGpxLines(const PointExportData& data, const QDateTime& now, int utcOffsetHours) {
  DecimalPointGuard decimalPoint;
  // The hour brought into the day moves the date with it.
  const QDateTime utc = QDateTime(now.date(), now.time()).addSecs(-3600LL * utcOffsetHours);
  QDate date = utc.date();
  if (date.year() == 0) date.setDate(2008, date.month(), date.day());

  // Escaped once here because both values go into two elements: the bounds, where a single point
  // is its own maximum and minimum, and the waypoint.
  const QString lat = AttributeText(data.Latitude);
  const QString lon = AttributeText(data.Longitude);
  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>")
        << QStringLiteral(
               "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"Trailvex %1\" version=\"1.1\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
               "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
               "http://www.topografix.com/GPX/1/1/gpx.xsd\">")
               .arg(GpxVersionText())
        << QStringLiteral(" <metadata>") << QStringLiteral("  <link href=\"%1\">").arg(QLatin1String(kSiteUrl))
        << QStringLiteral("    <text>Trailvex</text>") << QStringLiteral("  </link>")
        << QStringLiteral("  <time>%1T%2Z</time>")
               .arg(date.toString(QStringLiteral("yyyy-MM-dd")), utc.time().toString(QStringLiteral("hh:mm:ss")))
        << QStringLiteral("  <bounds maxlat=\"%1\" maxlon=\"%2\" minlat=\"%1\" minlon=\"%2\" />").arg(lat, lon)
        << QStringLiteral(" </metadata>") << QStringLiteral(" <wpt lat=\"%1\" lon=\"%2\">").arg(lat, lon)
        << QStringLiteral("   <ele>%1</ele>").arg(XmlEscapedText(data.AltitudeText))
        << QStringLiteral("   <name>%1</name>").arg(QLatin1String(kPointName))
        << QStringLiteral("   <cmt>%1</cmt>")
               .arg(data.Comment.isEmpty() ? QString::fromLatin1(kPointName) : XmlEscapedText(data.Comment))
        << QStringLiteral("   <desc>%1</desc>").arg(QLatin1String(kPointName));
  // At most one link is written, and a snapshot takes precedence over an address in the comment.
  // The comment text stays in the cmt element either way.
  const QString link = PointCommentLink(data.Comment);
  if (!data.SnapshotPath.isEmpty())
    lines << QStringLiteral("    <link href=\"%1\"/>").arg(AttributeText(FileAddress(data.SnapshotPath)));
  else if (!link.isEmpty())
    lines << QStringLiteral("    <link href=\"%1\"/>").arg(AttributeText(LinkAddress(link)));
  // GPX 1.1 prescribes the order of a waypoint's children: ele, name, cmt, desc, link, sym,
  // extensions. Moving this line before the link or after the extensions would make the file
  // invalid against the schema.
  lines << QStringLiteral("   <sym>Flag, Blue</sym>");
  // NoTemperature is a marker, not a measurement, hence the exact comparison. A real value is
  // written with six decimals, so 21.5 becomes 21.500000.
  if (data.Temperature != NoTemperature)
    lines
        << QStringLiteral("   <extensions>")
        << QStringLiteral(
               "    <gpxx:WaypointExtension xmlns:gpxx=\"http://www.garmin.com/xmlschemas/GpxExtensions/v3\">")
        << QStringLiteral("     <gpxx:Temperature>%1</gpxx:Temperature>").arg(QString::asprintf("%f", data.Temperature))
        << QStringLiteral("    </gpxx:WaypointExtension>") << QStringLiteral("   </extensions>");
  lines << QStringLiteral(" </wpt>") << QStringLiteral("</gpx>");
  return lines;
}

// Builds a document with a normal and a highlighted style, a map joining the two, and one
// placemark. The placemark's description is HTML assembled line by line, and values the row lacks
// leave their line out.
QStringList PointKmlLines(const PointExportData& data) {
  DecimalPointGuard decimalPoint;
  // One icon element shared by both styles, so the symbol does not change when the point is
  // highlighted, only its size does.
  const QString icon = QStringLiteral("<href>%1</href>").arg(QLatin1String(kIconHref));
  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
        << QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\">") << QStringLiteral("<Document>")
        << QStringLiteral("<name>Trailvex Koordinate.kmz</name>")
        << QStringLiteral("<description><![CDATA[<a href=\"%1\">...generated by Trailvex</a>]]></description>")
               .arg(QLatin1String(kSiteUrl));
  lines << QStringLiteral("<Style id=\"point0_n\">") << Blanks(1) + QStringLiteral("<IconStyle>")
        << Blanks(2) + QStringLiteral("<Icon>") << Blanks(3) + icon << Blanks(2) + QStringLiteral("</Icon>")
        << QStringLiteral("</IconStyle>") << QStringLiteral("</Style>");
  // The highlighted style enlarges the icon to 1.5 and sets the balloon's layout. $[name] and
  // $[description] are KML placeholders the viewer fills from the placemark, so they must stay
  // literal.
  lines << QStringLiteral("<Style id=\"point0_h\">") << Blanks(1) + QStringLiteral("<IconStyle>")
        << Blanks(2) + QStringLiteral("<scale>1.5</scale>") << Blanks(2) + QStringLiteral("<Icon>") << Blanks(3) + icon
        << Blanks(2) + QStringLiteral("</Icon>") << Blanks(1) + QStringLiteral("</IconStyle>")
        << Blanks(1) + QStringLiteral("<BalloonStyle>")
        << Blanks(2) + QStringLiteral(
                           "<text><![CDATA[<b>$[name]</b><br/><br/>$[description]<br/><br/>"
                           "<!--$[geDirections]-->]]></text>")
        << Blanks(1) + QStringLiteral("</BalloonStyle>") << Blanks(1) + QStringLiteral("</Style>");
  // The ids are tied together by text: this map refers to point0_n and point0_h, and the placemark
  // refers to point0Style. Renaming one means changing its reference too.
  lines << Blanks(2) + QStringLiteral("<StyleMap id=\"point0Style\">") << Blanks(2) + QStringLiteral("<Pair>")
        << Blanks(3) + QStringLiteral("<key>normal</key>")
        << Blanks(3) + QStringLiteral("<styleUrl>#point0_n</styleUrl>") << Blanks(2) + QStringLiteral("</Pair>")
        << Blanks(2) + QStringLiteral("<Pair>") << Blanks(3) + QStringLiteral("<key>highlight</key>")
        << Blanks(3) + QStringLiteral("<styleUrl>#point0_h</styleUrl>") << Blanks(2) + QStringLiteral("</Pair>")
        << Blanks(1) + QStringLiteral("</StyleMap>");
  // The CDATA section opened here stays open across all the lines up to the closing description
  // element, so whatever is added in between has to be HTML.
  lines << Blanks(1) + QStringLiteral("<Placemark>") << Blanks(1) + QStringLiteral("<name>Trailvex Koordinate</name>")
        << Blanks(1) + QStringLiteral("<description><![CDATA[");

  // Inside the section everything is HTML text: escaped, so no "]]>" of a
  // comment can end it.
  const QString link = PointCommentLink(data.Comment);
  // A comment that is a link is not printed here; it appears at the end of the balloon as a
  // "Visit:" line instead.
  if (!data.Comment.isEmpty() && link.isEmpty())
    lines << Blanks(2) + QStringLiteral("<b>%1</b>").arg(XmlEscapedText(data.Comment))
          << Blanks(3) + QStringLiteral("<br>") << Blanks(3) + QStringLiteral("<br>");
  // The date shares the line of the time, so a sample without a time of day shows no date either.
  if (!data.TimeOfDay.isEmpty())
    lines << Blanks(3) +
                 QStringLiteral("<b>Zeit: </b>%1 %2").arg(XmlEscapedText(data.TimeOfDay), XmlEscapedText(data.Date));
  // Distance and altitude are written for every row, unlike the values below. QString::number uses
  // a decimal point whatever the locale, so 12.345 km cannot come out with a comma.
  lines << Blanks(3) + QStringLiteral("<br><b>Distanz: </b>%1 km").arg(QString::number(data.DistanceKm, 'f', 2))
        << Blanks(3) + QStringLiteral("<br><b>Höhe: </b>%1 m").arg(XmlEscapedText(data.AltitudeText));
  // Zero stands for "no value" with speed and heart rate, which is also what PointExportData
  // starts with when there is no sample.
  if (data.Speed > 0)
    lines << Blanks(3) + QStringLiteral("<br><b>Speed: </b>%1 km/h").arg(QString::number(data.Speed, 'f', 2));
  if (data.HeartRate != 0) lines << Blanks(3) + QStringLiteral("<br><b>Puls: </b>%1 P/Min").arg(data.HeartRate);
  if (data.Temperature != NoTemperature)
    lines << Blanks(3) + QStringLiteral("<br><b>Temperatur: </b>%1 °C").arg(RoundHalfAway(data.Temperature));
  // FormatLatLon rewrites its arguments in place. It gets copies, because the coordinates element
  // further down needs the stored numbers.
  QString lat = data.Latitude;
  QString lon = data.Longitude;
  FormatLatLon(lat, lon);
  lines << Blanks(3) + QStringLiteral("<br>")
        << Blanks(3) + QStringLiteral("<b>Ort: </b>%1").arg(XmlEscapedText(lat + QLatin1Char(' ') + lon));
  // The picture is also the link to itself, hence the path twice. Width and height come from
  // SnapshotSize, already fitted when the row's data was gathered.
  if (!data.SnapshotPath.isEmpty()) {
    const QString path = AttributeText(data.SnapshotPath);
    lines << Blanks(3) + QStringLiteral("<br>")
          << Blanks(3) + QStringLiteral("<a href=\"%1\"><img src=\"%1\" border=\"0\" width=\"%2\" height=\"%3\"></a>")
                             .arg(path)
                             .arg(data.SnapshotSize.width())
                             .arg(data.SnapshotSize.height());
  }
  if (!link.isEmpty())
    lines << Blanks(3) + QStringLiteral("<br>")
          << Blanks(3) + QStringLiteral("<a href=\"%1\">Visit: %2</a>")
                             .arg(AttributeText(LinkAddress(link)), XmlEscapedText(link));
  // Ends the CDATA section first. KML wants longitude before latitude, the reverse of the GPX
  // attributes and the web addresses: latitude 47.1 and longitude 8.5 give "8.5,47.1".
  lines << QStringLiteral("]]></description>") << Blanks(1) + QStringLiteral("<styleUrl>#point0Style</styleUrl>")
        << Blanks(2) + QStringLiteral("<Point>")
        << Blanks(3) + QStringLiteral("<coordinates>%1,%2</coordinates>")
                           .arg(XmlEscapedText(data.Longitude), XmlEscapedText(data.Latitude))
        << Blanks(2) + QStringLiteral("</Point>") << Blanks(1) + QStringLiteral("</Placemark>")
        << QStringLiteral("</Document>") << QStringLiteral("</kml>");
  return lines;
}

// Fills data for the builders above. On false, data is left untouched, because the check comes
// before the reset.
bool PointExportDataOfRow(const PointEditorState& state, int row, PointExportData& data) {
  const PointTable& table = state.Table;
  if (row < 1 || row > table.LastRow() || !table.HasTrackLine(row)) return false;
  // The position comes from the stored track-point line, whose first two fields are latitude and
  // longitude. value() yields an empty string for a field that is absent, so a short line does not
  // fail here.
  const QStringList fields = SplitFields(2, QLatin1Char(';'), table.TrackLine(row));
  // Resets a record the caller may have used before, so that a row without a snapshot or sample
  // gets the "none" defaults rather than the previous row's values.
  data = PointExportData{};
  data.Latitude = fields.value(0).trimmed();
  data.Longitude = fields.value(1).trimmed();
  data.AltitudeText = table.Cell(row, ColAltitude);
  data.Comment = table.Cell(row, ColComment);
  const QString snapshot = table.Cell(row, ColSnapshot).trimmed();
  // A cell naming a file that is gone is treated like an empty cell: SnapshotPath stays empty, and
  // neither export refers to the picture.
  if (!snapshot.isEmpty() && QFileInfo(snapshot).isFile()) {
    data.SnapshotPath = snapshot;
    int width = 0;
    int height = 0;
    GetPictureSize(snapshot, width, height);
    // The first balloon size limits both sides.
    ShrinkToFit(width, height, Options.KmzPictureWidth, Options.KmzPictureWidth);
    data.SnapshotSize = QSize(width, height);
  }
  // The sample the row carries, also after rows were inserted or deleted
  // above it.
  const int sample = table.Origin(row) >= 0 ? table.Origin(row) : row - 1;
  // Without a loaded recording, or past the last index, the defaults stay and the export simply
  // has fewer lines. One index reads all five series, so the values belong to the same sample.
  if (Recording && sample <= MaxSamples) {
    data.Temperature = Recording->Temperature[sample];
    data.TimeOfDay = Recording->TimeText[sample];
    data.DistanceKm = Recording->Distance[sample];
    data.Speed = Recording->Speed[sample];
    data.HeartRate = Recording->HeartRate[sample];
  }
  if (RecordingInfo) data.Date = RecordingInfo->Date;
  return true;
}

// Inserts the coordinates as they are given, without reformatting, so they need a decimal point.
// Commands other than the three web ones give an empty string.
QString WebMapUrl(CoordinateCommand command, const QString& latitude, const QString& longitude) {
  switch (command) {
    case CoordinateCommand::WebMap:
      return QLatin1String(kWebMapBase) + QStringLiteral("maps?q=%1,%2").arg(latitude, longitude);
    case CoordinateCommand::RoadView:
      return QLatin1String(kSecondWebMapBase) +
             QStringLiteral("default.aspx?cp=%1~%2&lvl=14&style=r&v=2").arg(latitude, longitude);
    case CoordinateCommand::BirdsEyeView:
      return QLatin1String(kSecondWebMapBase) +
             QStringLiteral("default.aspx?cp=%1~%2&lvl=14&style=o&lvl=1&tilt=-90&dir=0&alt=-1000")
                 .arg(latitude, longitude);
    default:
      return {};
  }
}

// Every command starts from the row's data, so a row without a position ends here with false,
// before a file, the clipboard or another program is touched.
bool RunPointCoordinateCommand(const PointEditorState& state, int row, CoordinateCommand command) {
  PointExportData data;
  if (!PointExportDataOfRow(state, row, data)) return false;
  switch (command) {
    case CoordinateCommand::EarthViewer: {
      const QString path = PointFilePath("KMZ", "Trailvex_Koord.kml");
      // The result tells whether the file was written. A viewer that does not start only brings up
      // a message, and the command still counts as done.
      if (!WritePointFile(path, PointKmlLines(data))) return false;
      if (!Shell().OpenDocument(path))
        Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), StartFailedText());
      return true;
    }
    case CoordinateCommand::MapProgram: {
      const QString path = PointFilePath("GPX", "Trailvex_Koord.gpx");
      // The clock is read once, so that the time stamp and its UTC offset belong to the same
      // moment even if the offset changes in between.
      const QDateTime now = ClockNow();
      if (!WritePointFile(path, PointGpxLines(data, now, UtcOffsetHours(false, DelphiFromDateTime(now))))) return false;
      // The path is one argument, whatever blanks it holds.
      if (Options.UserApp1Path.isEmpty() || !QFileInfo(Options.UserApp1Path).isFile() ||
          !Shell().StartDetached(Options.UserApp1Path, {QDir::toNativeSeparators(path)}))
        Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), StartFailedText());
      return true;
    }
    case CoordinateCommand::WebMap:
    case CoordinateCommand::RoadView:
    case CoordinateCommand::BirdsEyeView: {
      const QString url = WebMapUrl(command, data.Latitude, data.Longitude);
      // A configured browser is used only while its file exists; otherwise the address goes to the
      // system's default handler.
      if (!Options.BrowserPath.isEmpty() && QFileInfo(Options.BrowserPath).isFile())
        Shell().StartDetached(Options.BrowserPath, {url});
      else
        Shell().OpenUrl(QUrl(url));
      return true;
    }
    case CoordinateCommand::Clipboard: {
      // Copies again, formatted for reading; the user geo-data command below copies the stored
      // numbers instead.
      QString lat = data.Latitude;
      QString lon = data.Longitude;
      FormatLatLon(lat, lon);
      CopyToClipboard(lat + QLatin1Char(' ') + lon);
      return true;
    }
    case CoordinateCommand::UserGeoData: {
      // The user's list where the program writes it (the data folder).
      const QString file = UserGeoDataWritePath();
      // Tested before the copy, so that a command that cannot open the list leaves the user's
      // clipboard alone.
      if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
      // Copied before the file opens, so the position is ready to be pasted into it. The form is
      // latitude, comma, longitude, with no blank.
      CopyToClipboard(data.Latitude + QLatin1Char(',') + data.Longitude);
      Shell().OpenDocument(file);
      return true;
    }
  }
  // Reached for a command that has no case above: nothing was done.
  return false;
}

// ---- List output -----------------------------------------------------------------------

QStringList PointListLines(const PointTable& table, bool forPrinting, PointListSelection selection) {
  const QString separator = QStringLiteral("\t");
  // Ends a column in the way the output needs: blanks up to a fixed width for paper, a tab for the
  // file. A tab also follows an empty cell, which keeps later fields in their places.
  const auto column = [&](const QString& text) { return forPrinting ? Padded(text) : text + separator; };
  QStringList lines;
  // Starts at row 0, the grid's heading row, while the data rows begin at 1.
  for (int row = 0; row <= table.LastRow(); ++row) {
    if (selection == PointListSelection::Commented && table.Cell(row, ColComment).isEmpty()) continue;
    if (selection == PointListSelection::Snapshots && table.Cell(row, ColSnapshot).isEmpty()) continue;
    QString line;
    // Runs up to the altitude column but not into it, because what follows the altitude differs
    // between the three branches below.
    for (int c = ColNumber; c < ColAltitude; ++c) line += column(table.Cell(row, c));
    const QString comment = CommentColumn(table.Cell(row, ColComment));
    if (selection == PointListSelection::Snapshots) {
      line += column(table.Cell(row, ColAltitude));
      // In the file no tab follows the path; it is added only together with a comment, so a line
      // does not end in an empty field.
      line += forPrinting ? Padded(table.Cell(row, ColSnapshot)) : table.Cell(row, ColSnapshot);
      if (!comment.isEmpty()) line += (forPrinting ? QString() : separator) + comment;
    } else if (forPrinting) {
      line += Padded(table.Cell(row, ColAltitude));
      // Padding an empty string gives 11 blanks, a whole empty column that sets the comment apart
      // from the altitude.
      if (!comment.isEmpty()) line += Padded(QString()) + comment;
    } else {
      // Saved with altitude 320 and comment ";Hut", the line ends in "320", two tabs and "Hut";
      // without a comment it ends right after "320".
      line += table.Cell(row, ColAltitude);
      // The place of the columns left out counts as one field.
      if (!comment.isEmpty()) line += separator + separator + comment;
    }
    lines << line;
  }
  return lines;
}

QString PointListPath() {
  // Only the last extension is dropped: a profile named "Tour.v2.dat" gives "Tour.v2.txt".
  // Profiles that differ in the extension alone share one list file.
  const QString name = QFileInfo(Options.ProfileFileName).completeBaseName() + QStringLiteral(".txt");
  return QDir(Options.WorkFolder).filePath(QStringLiteral("Exporte/") + name);
}

bool SavePointList(const PointEditorState& state) {
  // Qt stacks override cursors, so each set needs exactly one restore. It is undone before either
  // dialog opens, so the wait cursor does not stay over the message.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString path = PointListPath();
  QDir().mkpath(QFileInfo(path).absolutePath());
  QByteArray bytes;
  // The text is collected completely before it is written, so the file is replaced in one step.
  // Saving takes all rows; the selections exist for printing.
  for (const QString& line : PointListLines(state.Table, false, PointListSelection::All))
    bytes += UnicodeToCp1252(line) + "\r\n";
  QString error;
  const bool written = WriteFileAtomically(path, bytes, &error);
  QApplication::restoreOverrideCursor();
  if (!written) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Die Datei ") + QDir::toNativeSeparators(path) +
                              QStringLiteral(" konnte nicht geschrieben werden.\r") + error);
    return false;
  }
  PlayWaveResource(kSavedSound);
  const QFileInfo info(path);
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                        QStringLiteral("\rTextdatei wurde im Verzeichnis\r\n") +
                            QDir::toNativeSeparators(info.absolutePath()) + QDir::separator() + info.fileName() +
                            QStringLiteral("\r\nerstellt."));
  return true;
}

bool PrintPointList(const PointEditorState& state, PointListSelection selection) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QStringList lines = PointListLines(state.Table, true, selection);
  // Prepending works backwards: the blank line goes in first and the title then lands above it.
  lines.prepend(QString());
  lines.prepend(ListTitle(selection) + Options.ProfileFileName);
  lines << QString() << QStringLiteral("Erstellt mit Trailvex - www.orvexsoft.de");

  // The printer object is shared by the program, so the document name set for this job is cleared
  // again at the end, whether or not the job ran.
  QPrinter& printer = Printing().Printer();
  printer.setDocName(QStringLiteral("Trailvex-Listenausdruck: ") + Options.ProfileFileName);
  bool printed = false;
  {
    // The braces end the painter's life before the printer is changed again. If the job does not
    // begin, printed stays false and the clean-up below still runs.
    QPainter painter;
    if (BeginPrintJob(painter, printer)) {
      painter.setFont(ListFont());
      // Measured after the font is set, since the height depends on the font and the printer's
      // resolution.
      const int lineHeight = painter.fontMetrics().boundingRect(QStringLiteral("DA")).height();
      const int pageHeight = painter.viewport().height();
      int y = 100;
      for (const QString& line : lines) {
        // Tests whether the whole line still fits. With a line height of 40 and a page height of
        // 1000, lines start at 100, 150 and so on up to 950; the next would end at 1040 and opens
        // a new page.
        if (y + lineHeight > pageHeight) {
          printer.newPage();
          y = 100;
        }
        // drawText places the baseline, not the top edge, so the ascent is added to make y the top
        // of the line.
        painter.drawText(100, y + painter.fontMetrics().ascent(), line);
        y += lineHeight + 10;
      }
      // Ending the painter finishes the job, and its result becomes the return value.
      printed = painter.end();
    }
  }
  printer.setDocName(QString());
  QApplication::restoreOverrideCursor();
  return printed;
}
