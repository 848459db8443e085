/*
 * Produces the interactive track map of the exported page: the head lines, the library files
 * beside the page, and the script block with its map element. Points travel as "lat;lon" text
 * lines from CollectMapPoints to WriteWebMapBlock, which puts their numbers into the script
 * unchanged. An index into the points also serves as the sample index in Recording, which is how a
 * marker finds its time, speed and other values. Popup texts pass two layers of escaping:
 * MarkerTexts makes them HTML, then AddMarker makes them JavaScript strings.
 */
#include "mainwindow/export/html_map_block.h"

#include "formats/coordinate_list_points.h"
#include "formats/kml_points.h"
#include "model/geo_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "model/track_points.h"
#include "platform/atomic_file.h"
#include "platform/cp1252.h"
#include "platform/format_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The Leaflet files are built into the program as a resource of the static
// library; it has to be registered by name outside any namespace.
static void InitLeafletResource() { Q_INIT_RESOURCE(leaflet); }

// Leaflet fills in {z}, {x} and {y} in the browser; here the address is only copied into the page.
const char* const kHtmlMapTileUrl = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
const char* const kLeafletVersion = "1.9.4";

namespace {

// The files copied beside the page; the style sheet names the images as
// "images/...".
const char* const kLeafletFiles[] = {
    "leaflet.js",
    "leaflet.css",
    "images/marker-icon.png",
    "images/marker-icon-2x.png",
    "images/marker-shadow.png",
    "images/layers.png",
    "images/layers-2x.png",
    // The library's licence asks to travel with every copy.
    "LICENSE",
};

QString Js(const QString& text) { return QLatin1Char('"') + JavaScriptString(text) + QLatin1Char('"'); }

// The two fields of a "lat;lon" line, as they stand.
void SplitPoint(const QString& line, QString& latitude, QString& longitude) {
  const QStringList fields = SplitFields(1, QLatin1Char(';'), line);
  latitude = fields[0];
  longitude = fields[1];
}

// "48.4;9.99" gives "L.latLng(48.4, 9.99)". The fields go in as bare numbers, so they need a
// decimal point; a comma would split one number into two arguments.
QString LatLng(const QString& line) {
  QString latitude, longitude;
  SplitPoint(line, latitude, longitude);
  return QStringLiteral("L.latLng(") + latitude + QStringLiteral(", ") + longitude + QLatin1Char(')');
}

QString PointText(const QString& pattern, double value) {
  // Decimal point in the map block, whatever the program-wide separator is.
  return StrReplace(FormatFloat(pattern, value), QStringLiteral(","), QStringLiteral("."), 0);
}

}  // namespace

QString JavaScriptString(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  const auto hex = [&out](char16_t unit) { out += QStringLiteral("\\u%1").arg(int(unit), 4, 16, QLatin1Char('0')); };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    switch (c.unicode()) {
      case '\\':
        out += QStringLiteral("\\\\");
        break;
      case '"':
        out += QStringLiteral("\\\"");
        break;
      case '\'':
        out += QStringLiteral("\\'");
        break;
      case '\r':
        out += QStringLiteral("\\r");
        break;
      case '\n':
        out += QStringLiteral("\\n");
        break;
      case '<': {
        // Only "</script" would end the script element and "<!--" open a
        // comment inside it; other markup stays (popups are HTML).
        const QStringView rest = QStringView(text).mid(i + 1);
        // "\x3C" is still "<" to the script, but the HTML parser, which reads the page first, no
        // longer sees a tag: "</script>" goes out as "\x3C/script>".
        if (rest.startsWith(QStringLiteral("/script"), Qt::CaseInsensitive) || rest.startsWith(QStringLiteral("!--")))
          out += QStringLiteral("\\x3C");
        else
          out += c;
        break;
      }
      default:
        // Control characters, the two line separators of JavaScript and what the
        // page's Windows-1252 bytes cannot carry go as escapes, so that every
        // character arrives.
        if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029 || !IsCp1252Encodable(c) ||
            (c.unicode() >= 0x80 && c.unicode() < 0xA0))
          hex(c.unicode());
        else
          out += c;
    }
  }
  return out;
}

// Thins long tracks to keep the page small: 2999 points are all written, 3000 points only every
// fifth.
int MapPointStep(int pointCount) { return pointCount < 3000 ? 1 : 5; }

// An existing KMZ file decides alone; GPSCoordList is read only when there is no such file. The
// result is empty when neither source is there, and WriteWebMapBlock then writes nothing.
QStringList CollectMapPoints(const QString& kmzFile) {
  QStringList points;
  if (!kmzFile.isEmpty() && QFileInfo(kmzFile).isFile()) {
    QStringList work;
    LoadKmlPoints(work, points, kmzFile, true);
  } else if (GPSCoordList.Count() > 0) {
    LoadCoordinateListPoints(false, &points);
  }
  return points;
}

// The names are relative to the page and have to match what CopyLeafletFiles puts beside it.
QStringList LeafletHeadLines() {
  return {QStringLiteral("      <link rel=\"stylesheet\" href=\"leaflet.css\" type=\"text/css\">"),
          QStringLiteral("      <script src=\"leaflet.js\" type=\"text/javascript\"></script>")};
}

bool CopyLeafletFiles(const QString& folder, QString* error) {
  // Has to run before a ":/leaflet/" path is opened; repeating it with each export does no harm.
  InitLeafletResource();
  const QString target = QDir(folder).absolutePath();
  // Creates the target folder along with "images", which several of the file names below need; a
  // folder that already exists counts as success.
  if (!QDir().mkpath(target + QStringLiteral("/images"))) {
    if (error)
      *error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(target + QStringLiteral("/images"));
    return false;
  }
  // Each export writes the files anew. The first failure ends the loop, and files copied before it
  // stay.
  for (const char* name : kLeafletFiles) {
    const QString file = QString::fromLatin1(name);
    QFile source(QStringLiteral(":/leaflet/") + file);
    if (!source.open(QIODevice::ReadOnly)) {
      if (error) *error = QStringLiteral("Die Kartenbibliothek (%1) fehlt im Programm.").arg(file);
      return false;
    }
    const QString path = target + QLatin1Char('/') + file;
    QString reason;
    if (!WriteFileAtomically(path, source.readAll(), &reason)) {
      if (error) *error = QStringLiteral("%1 kann nicht geschrieben werden: %2").arg(path, reason);
      return false;
    }
  }
  return true;
}

// Returns eight texts in the order of createMarker's parameters after point. A value that is not
// there stays an empty string instead of being dropped, as the later ones would otherwise move
// into the wrong parameter.
QStringList MarkerTexts(const QString& name, int sample, const QString& pointLine, bool withKm) {
  QString time, km, hm, speed, puls, temp, coords;
  // An index outside the recording leaves only the name and the place.
  if (sample >= 0 && sample <= LastSample) {
    const QString timeText = Recording->TimeText[sample];
    if (!timeText.isEmpty())
      time =
          QStringLiteral("<br><b>Zeit: </b>%1 %2").arg(timeText.toHtmlEscaped(), RecordingInfo->Date.toHtmlEscaped());
    // The start marker is made without the distance; the end and comment markers carry it.
    if (withKm)
      km = QStringLiteral("<br><b>Distanz: </b>") + PointText(QStringLiteral("0.00"), Recording->Distance[sample]) +
           QStringLiteral(" km");
    hm = QStringLiteral("<br><b>Höhe: </b>") + IntToStr(Recording->Altitude[sample]) + QStringLiteral(" m");
    if (Recording->Speed[sample] > 0)
      speed = QStringLiteral("<br><b>Speed: </b>") + PointText(QStringLiteral("0.00"), Recording->Speed[sample]) +
              QStringLiteral(" km/h");
    if (Recording->HeartRate[sample] != 0)
      puls = QStringLiteral("<br><b>Puls: </b>") + IntToStr(Recording->HeartRate[sample]) + QStringLiteral(" P/Min");
    // Exactly -40.0 leaves the line out, while 0.0 is shown, unlike a speed or pulse of zero.
    if (Recording->Temperature[sample] != -40.0)
      temp = QStringLiteral("<br><b>Temperatur: </b>") +
             PointText(QStringLiteral("0.0"), Recording->Temperature[sample]) + QStringLiteral(" °C");
  }
  QString latitude, longitude;
  SplitPoint(pointLine, latitude, longitude);
  // Only these copies are formatted for reading; the marker's position is taken from the
  // unformatted line.
  FormatLatLon(latitude, longitude);
  coords = QStringLiteral("<br><b>Ort: </b>%1 %2").arg(latitude.toHtmlEscaped(), longitude.toHtmlEscaped());
  // The name is escaped here because the popup is HTML; the other texts hold wanted tags and had
  // their variable parts escaped above.
  return {name.toHtmlEscaped(), time, km, hm, speed, puls, temp, coords};
}

namespace {

void AddMarker(QStringList& page, const QString& pointLine, const QStringList& texts) {
  // Each marker declares point again, which JavaScript allows for var within one function.
  page << QStringLiteral("   var point = ") + LatLng(pointLine) + QLatin1Char(';');
  QStringList arguments;
  for (const QString& text : texts) arguments << Js(text);
  page << QStringLiteral("   createMarker(point, ") + arguments.join(QStringLiteral(", ")) +
              QStringLiteral(").addTo(map);");
}

}  // namespace

void WriteWebMapBlock(QStringList& page, const QStringList& points) {
  if (points.isEmpty()) return;
  const int count = points.size();
  const int step = MapPointStep(count);
  // Samples beyond the recording (a KMZ track longer than it) have no values.
  const auto sampleOf = [](int index) { return qMin(index, int(LastSample)); };

  page << QString() << QStringLiteral("<!-- Web Map Block Begin -->") << QString()
       << QStringLiteral(" <script type=\"text/javascript\">") << QStringLiteral(" //<![CDATA[")
       << QStringLiteral(" function load() {") << QStringLiteral(" if (window.L) {");

  // The image path has to stay the folder CopyLeafletFiles fills, or the default markers lose
  // their icons.
  page << QStringLiteral("   L.Icon.Default.imagePath = \"images/\";") << QStringLiteral("   var map = L.map(\"map\");")
       << QStringLiteral(
              "   L.tileLayer(\"%1\", {maxZoom: 19, attribution: \"&copy; <a "
              "href=\\\"https://www.openstreetmap.org/copyright\\\">OpenStreetMap<\\/a>\"}).addTo(map);")
              .arg(QString::fromLatin1(kHtmlMapTileUrl))
       << QStringLiteral("   L.control.scale().addTo(map);") << QString();

  // This view at the first point holds only until SetMyMap fits the whole track at the end.
  page << QStringLiteral("   map.setView(") + LatLng(points.first()) + QStringLiteral(", 12);") << QString()
       << QStringLiteral("   var points = [];");
  // With 3000 points the loop writes 0, 5 and so on to 2995, and the line after it adds 2999; with
  // 3001 points it reaches 3000 itself and nothing is added.
  for (int i = 0; i < count; i += step)
    page << QStringLiteral("   points.push(") + LatLng(points[i]) + QStringLiteral(");");
  // The end of the track closes the line once, also where the step passes it.
  if ((count - 1) % step != 0) page << QStringLiteral("   points.push(") + LatLng(points.last()) + QStringLiteral(");");
  page << QString();

  page << QStringLiteral("   function SetMyMap(){") << QStringLiteral("     var bounds = L.latLngBounds([]);")
       << QStringLiteral("     for(var i = 0 ; i < points.length; i++) {")
       << QStringLiteral("       bounds.extend(points[i]);") << QStringLiteral("     }")
       << QStringLiteral("     map.fitBounds(bounds);") << QStringLiteral("   };") << QString() << QString();

  // The parameter order is that of MarkerTexts; a change in one needs the same change in the
  // other.
  page << QStringLiteral("   function createMarker(point, name, time, km, hm, speed, puls, temp, coords) {")
       << QStringLiteral("     var marker = L.marker(point);")
       << QStringLiteral(
              "     marker.bindPopup(\"<font face=Arial>\" + name + \"<br><\\/font>\" + \"<font face=Arial Size=-1>\" "
              "+ time + km + hm + speed + puls + temp + coords +\"<\\/font>\");")
       << QStringLiteral("     return marker;") << QStringLiteral("   };") << QString();

  // Both ends get a marker whatever the settings say; a track of one point gets two on the same
  // spot.
  AddMarker(page, points.first(), MarkerTexts(RecordingInfo->TourName, sampleOf(0), points.first(), false));
  AddMarker(page, points.last(), MarkerTexts(QStringLiteral("End of Track"), sampleOf(count - 1), points.last(), true));
  if (Options.MapMarkerFlags & 1) {
    // Leaves out the first and last point, which have their markers already. It visits every point
    // rather than every fifth, so a comment is not lost on a thinned track.
    for (int i = 1; i <= count - 2 && i <= LastSample; ++i) {
      const QString comment = Recording->Comment[i];
      if (comment.isEmpty()) continue;
      AddMarker(page, points[i], MarkerTexts(comment, i, points[i], true));
    }
  }

  page << QString() << QStringLiteral("   L.polyline(points, {color: '#0000FF', weight: 4, opacity: 0.7}).addTo(map);")
       << QStringLiteral("   SetMyMap();") << QStringLiteral(" }") << QStringLiteral("}") << QStringLiteral(" //]]>")
       << QStringLiteral(" </script>") << QString()
       << QStringLiteral(" <div id=\"map\" style=\"width: 800px; height: 500px\"></div>") << QString()
       << QStringLiteral("<!-- Web Map Block End -->");
}
