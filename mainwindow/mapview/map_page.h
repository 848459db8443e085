#pragma once
// The map page of the map view: a complete HTML page whose script draws the
// loaded recording's track on a Leaflet map. The page text is built by a pure
// function so that it can be checked line by line; map_page_loader.h writes
// it as "_htemp.html", shows it in a web view and deletes it again.
//
// The Leaflet library is not fetched from a CDN: the program copies its
// built-in copy into the data folder (EnsureMapLibrary) and the page names it
// by a file:// base address, under the usual "/leaflet@<release>/dist/" paths.

#include <QString>
#include <QStringList>
#include <array>

struct TKVQType;
class TGPSPoints;

// One selectable tile layer of the page.
struct MapServer {
  QString Name;         // shown in the page's layer switcher
  QString UrlTemplate;  // Leaflet form with {z}, {x}, {y} and maybe {s}
  QString TileType;     // "png" (not written into the page)
  QString Attribution;  // HTML, double quotes only (it sits in single-quoted script)
  QString Subdomains;   // empty without {s}
  int MinZoom = 0;      // 0: not given
  int MaxZoom = 0;      // 0: not given (the page then uses 18)
};

// The three layers, in the order of the stored layer index (0..2).
const std::array<MapServer, 3>& MapServers();

// Server of the yellow, red and shadow marker pictures.
extern const char* const kMapIconBaseUrl;

// The marker moves on every fifth point while the map page plays the ride.
constexpr int MapPagePlaybackStep = 5;

// Everything the page is made from.
struct MapPageInput {
  QStringList TrackPoints;              // "lat;lon" lines; line i stands for sample i
  const TKVQType* Recording = nullptr;  // per-sample values (null: none)
  int LastSample = -1;                  // last valid sample of Recording
  QString Date;                         // the recording's date
  int MapIndex = 0;                     // layer shown first (lowered into 0..2)
  unsigned MapMarkerFlags = 0;          // bit 0: comment markers
  // Base of the library: LibraryBaseUrl + "/leaflet@<release>/dist/leaflet.js".
  QString LibraryBaseUrl;
  QString IconBaseUrl = QString::fromLatin1(kMapIconBaseUrl);
  std::array<MapServer, 3> Servers = MapServers();
};

// The input for the loaded recording (Recording, RecordingInfo->Date,
// LastSample, Options.MapMarkerFlags) and the given points, layer and base.
MapPageInput LoadedMapPageInput(const QStringList& trackPoints, int mapIndex, const QString& libraryBaseUrl);

// The page as lines (without line ends). Every recording text is escaped for
// HTML and script; sample indices taken from the point list are bounded to
// LastSample; an empty track gives a valid page without track or markers.
QStringList BuildMapPage(const MapPageInput& input);

// The page text as written to disk: UTF-8 (as the page declares), CR LF ends.
QByteArray MapPageBytes(const QStringList& pageLines);

// The track points of the loaded recording: from KmzFile when it exists
// (LoadKmlPoints, no view), otherwise every point of Painter as
// "0.00000000;0.00000000" (decimal point).
QStringList CollectMapTrackPoints(const QString& kmzFile, const TGPSPoints& painter);

// "<KmzFolder>/<profile name>.kmz" for the loaded profile file; empty when
// either is unknown.
QString MapKmzFileFor(const QString& kmzFolder, const QString& profileFile);

// The one run-time place of the library: "<DataFolder>/maplib", holding
// "leaflet@<release>/dist/" (leaflet.js, leaflet.css, images/). Copies the
// built-in files there when missing and returns the folder's file:// address
// for LibraryBaseUrl; empty, with the reason in Error, when that fails.
QString MapLibraryFolder(const QString& dataFolder);
QString EnsureMapLibrary(const QString& dataFolder, QString* error = nullptr);

// ---- Script calls the map view makes into the page ----------------------
QString SetMyMapCall();                                 // fit the map to the track
QString ZoomInCall();                                   // "map.zoomIn()"
QString ZoomOutCall();                                  // "map.zoomOut()"
QString MoveMarkerCall(const QString& trackPointLine);  // createMarkerLL("lat", "lng")
QString DeleteMarkerCall();                             // "deleteMarkerP()"
QString GetMapModeCall();                               // "getMapMode()"

// The layer index read back from the page's "result" field: the previous
// index when the text is no integer, lowered to 2 when larger, 0 when negative.
int ParseMapMode(const QString& resultText, int previous);
