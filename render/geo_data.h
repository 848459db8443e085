#pragma once
// Geo-data files: the place lists the track sketch shows around a track
// (towns, villages, points of interest, mountains) and the calculators offer.
//
// Where they live:
// - the shipped lists GeoDatas_000.dat .. GeoDatas_015.dat in the program's
//   GEO folder (000..010 may be zlib streams of their text);
// - the user's own list GeoDatas_User.dat, written in the user's data folder
//   and read from there, or from the GEO folder where an existing
//   installation keeps it.
// Every reader and writer of these files finds them through the functions
// below.
//
// Text: a line starting with "[" is a section header whose first three
// characters (any case) pick the category; other lines are
// "name,latitude,longitude" with a decimal point; lines whose name is empty
// or starts with ";" are comments.

#include "render/render_context.h"
#include "render/track_painter.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

using GeoDataLists = std::array<QStringList, GeoCategoryCount>;

// Category bits of GeoCategories, list index i has bit 1 << i.
inline constexpr uint8_t GeoCities = 1;      // "[ca" "Städte groß"
inline constexpr uint8_t GeoTowns = 2;       // "[to" "Städte klein"
inline constexpr uint8_t GeoVillages = 4;    // "[vi" "Orte groß"
inline constexpr uint8_t GeoHamlets = 8;     // "[sv" "Orte klein"
inline constexpr uint8_t GeoPois = 16;       // "[po" "POIs"
inline constexpr uint8_t GeoMountains = 32;  // "[mo" "Berge"

// Numbered files 0..15; 16 is the user's file.
inline constexpr int GeoUserFileNumber = 16;
// Files up to this number may be stored as zlib streams.
inline constexpr int GeoLastInflatedFile = 10;

// "GeoDatas_007.dat" for 7, "GeoDatas_User.dat" for 16; empty otherwise.
QString GeoDataFileName(int Number);

// The program's GEO folder: the context's GeoFolder when set, else "GEO"
// beside the program (found in any case). Empty when neither is known.
QString GeoDataFolder(const RenderContext& Context = CurrentRenderContext());

// Where the user's list is written: the data folder, or the GEO folder when
// no data folder is known.
QString UserGeoDataWritePath(const RenderContext& Context = CurrentRenderContext());
// The user's list to read: the data folder's one, else the GEO folder's;
// empty when neither exists.
QString LocateUserGeoData(const RenderContext& Context = CurrentRenderContext());

// The existing file of number 0..16 (any case), empty when missing.
QString LocateGeoDataFile(int Number, const RenderContext& Context = CurrentRenderContext());

struct GeoDataFile {
  QString Path;
  bool Inflate = false;  // read through the zlib detection
};
// Every existing file in load order (000..015, then the user's).
QVector<GeoDataFile> LocateGeoDataFiles(const RenderContext& Context = CurrentRenderContext());

// True when GeoDatas_000.dat exists: the feature is switched on by it.
bool GeoDataAvailable(const RenderContext& Context = CurrentRenderContext());

// Reads the user's list into Lines; false when it cannot be read. Unlike the
// shipped lists and the program's other text files, which are Windows-1252,
// the user's list is edited in the system's text editor and so may be UTF-8:
// it is read as UTF-8 when its bytes are valid UTF-8, else as Windows-1252.
// Every reader of the user's list goes through here.
bool ReadUserGeoData(const QString& Path, QStringList& Lines);

// List index 0..5 of a section header ("[CA..." selects 0); -1 for another
// header such as "[uc". Only meaningful for lines starting with "[".
int GeoSectionIndex(const QString& Line);

// Sorts the lines of one file into the lists: a header picks the category,
// other lines are appended unchanged to the current one, lines before the
// first known header are dropped.
void AppendGeoDataLines(const QStringList& FileLines, GeoDataLists& Lists);

// Reads every located file into the lists (which are not emptied first).
// The shipped numbered files are read once per process and kept while their
// size and time stay the same; the user's file is read every time.
// A file that cannot be read or inflated is skipped. Returns the number of
// files read.
int LoadGeoDataFiles(GeoDataLists& Lists, const RenderContext& Context = CurrentRenderContext());

struct TGeoPoint {
  float Latitude = 0;
  float Longitude = 0;
  QString Name;
};
// Reads one point line; false for comments, empty names and malformed
// numbers. A longitude that is no number is retried with its first six
// characters ("11.56789 x" reads as 11.567).
bool ParseGeoPoint(const QString& Line, TGeoPoint& Point);

// Forgets the kept shipped files (the next load reads them again).
void ForgetKeptGeoDataFiles();
