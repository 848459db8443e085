#pragma once
// The track sketch: the loaded recording's GPS track projected from latitude
// and longitude into a picture with a frame, kilometre labels, start and end
// markers, the highest point, comments, snapshots, symbols, direction arrows
// and the geo-data places, over colour bands, one colour or a wallpaper. It
// also marks a position on the sketch and moves a marker along the track.
//
// The painter's points are the model's point store (point k is sample k of
// the loaded recording); everything else comes from Recording,
// RecordingInfo, Options and the render context.

#include "model/track_points.h"
#include "render/render_context.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class GdiCanvas;
class TAltPaint;

// The map picture every window sketch is saved to ("GPS_Map.jpg" in the
// context's data folder unless set elsewhere); other windows read it from
// here. Empty when no data folder is known (nothing is saved then).
QString GPSMapFile(const RenderContext& Context = CurrentRenderContext());
// Puts the map picture elsewhere; an empty path returns to the default.
void SetGPSMapFile(const QString& path);

// Number of geo-data categories, in the order "[ca", "[to", "[vi", "[sv",
// "[po", "[mo" (bits 1, 2, 4, 8, 16, 32 of GeoCategories).
inline constexpr int GeoCategoryCount = 6;

class TGPSPaint : public TGPSPoints {
 public:
  TGPSPaint();
  ~TGPSPaint();
  TGPSPaint(const TGPSPaint&) = delete;
  TGPSPaint& operator=(const TGPSPaint&) = delete;

  // ---- Geo data (render/geo_data.cpp) -------------------------------------
  bool GeoReload = true;                               // read the files before the next drawing
  std::array<QStringList, GeoCategoryCount> GeoLists;  // raw lines per category
  uint8_t GeoCategories = 0;                           // categories to draw (bit set)
  uint8_t GeoFontReduction = 0;                        // points off the label sizes; set by DrawTrack

  bool Pseudo3D = false;         // walls lifted by altitude
  bool ColorBySurface = false;   // track colour by surface class
  int32_t TopOffset = 0;         // whole plot moved down (20 in pseudo-3D)
  int32_t Margin = 50;           // plot margin on all four sides
  double XScale = 0;             // pixels per degree of longitude
  double YScale = 0;             // pixels per degree of latitude
  uint8_t BackgroundStyle = 23;  // style for FillBackground
  uint32_t AnimationDelay = 50;  // milliseconds per animation step
  bool StopRequested = false;    // ends a running Animate
  uint8_t Mode = 0;              // 0 window sketch, 1 picture (ride animation), 2 thumbnail
  bool Paused = false;           // Animate waits while set
  bool Compact = false;          // 20-pixel margin, no frame, background matched to the profile
  double ArrowSpacing = 5.0;     // km between direction arrows
  bool DirectionArrows = false;
  bool ShowMaxAltitude = true;
  double AspectX = 1.0;  // east-west over north-south extent, when wider
  double AspectY = 1.0;  // north-south over east-west extent, when higher
  QImage Bitmap;         // the working picture of the sketch

  // The size the fitting steps work on; Bitmap takes it when the fitting
  // ends, so that an intermediate extreme width is never allocated.
  QSize FitSize;

  // The render context used for folders, symbols, hooks and the text log;
  // null: the current one.
  RenderContext* Context = nullptr;
  // The map view's status bar panels 1..4 during Animate (distance,
  // altitude, speed, heart rate). Unset: the texts go nowhere.
  std::function<void(int panel, const QString& text)> StatusPanelHook;

  // Fills the points from a track-point list ("lat;lon;alt" lines, such as
  // GPSCoordList) and sets the bounding box to cover them. Unreadable lines
  // become (0, 0) points so that point k stays sample k.
  void LoadPoints(const TrackPointList& List);

  // Draws the sketch into Bitmap and copies it into Target when given.
  // Zoom 0 fits the picture to the track's shape, -1 / +1 shrink / enlarge
  // the Target's size by 1.1, anything else redraws at the present size.
  bool DrawTrack(int Width, int Height, QImage* Target, int Zoom);
  // Copies the sketch into Target and marks point Index with its position.
  void DrawPosition(QImage& Target, int Index);
  // Moves the ride animation's sprite to point Index on Target; the
  // background under it is kept in the top-left 60 × 60 pixels of Bitmap.
  void AnimateStep(QImage& Target, int Index);
  // Steps a marker along the whole track on Target (which carries the
  // sketch) until the end or StopRequested. Profile (may be null) marks the
  // same sample on ProfileImage. Returns at once, without touching the
  // painter again, when a handler run during the animation destroyed it.
  void Animate(QImage& Target, TAltPaint* Profile, QImage* ProfileImage);

  // Fills Bitmap with background style Style (15..26 bands, 23 white).
  void FillBackground(uint8_t Style);
  // The colour a compact sketch takes from the profile picture.
  QColor MatchedBackgroundColor() const;
  // Altitude step of the pseudo-3D walls; MinAltitude is the wall base.
  int32_t AltitudeColorStep(int32_t& MinAltitude) const;
  // One fitting pass on FitSize; false when the box was widened and another
  // pass should follow (Tries then counted one more).
  bool FitToAspect(int& Width, int& Height, uint8_t& Tries, double EastWestKm, double NorthSouthKm);
  // Widens (result 1) or heightens (2) FitSize to the extents' ratio; 0 when
  // they are equal. Counts one on Counter.
  uint8_t ApplyAspectRatio(uint8_t& Counter, double EastWestKm, double NorthSouthKm);

  // An arrow head at Tip pointing away from Tail, filled silver.
  static void DrawDirectionArrow(QImage& Picture, QPoint Tail, QPoint Tip);
  static void DrawDirectionArrow(GdiCanvas& Canvas, QPoint Tail, QPoint Tip);
  // Direction from Tail to Tip in degrees counter-clockwise from east
  // (screen y grows downwards), and the arrow's two back corners.
  static double ArrowDirection(int dx, int dy);
  static void ArrowCorners(QPoint Tail, QPoint Tip, QPoint& Corner1, QPoint& Corner2);
  static double DegToRad(double x);
  static double RadToDeg(double x);

  // Geo data (render/geo_data.cpp).
  void DrawGeoData();
  void DrawGeoData(GdiCanvas& Canvas);
  // Draws the points of one category list with the canvas's brush colour.
  void DrawGeoPoints(GdiCanvas& Canvas, uint8_t Style, const QStringList& Lines);
  void ReloadGeoData();

  // Screen position of a latitude/longitude in a picture of height H.
  QPoint ScreenPosition(double Latitude, double Longitude, int H) const;
  // Screen position of point Index (the origin of the plot for an index
  // outside the points held).
  QPoint PointPosition(int Index, int H) const;

  // Lets callers hold a token that expires when the painter is destroyed.
  std::weak_ptr<void> AliveToken() const { return alive_; }

 private:
  RenderContext& Ctx() const;
  void DrawFrame(GdiCanvas& Canvas, double EastWestKm, double NorthSouthKm);
  void DrawSegments(GdiCanvas& Canvas, QPoint& StartMarker, QPoint& EndMarker);
  void DrawMarkers(GdiCanvas& Canvas, QPoint Start, QPoint End);
  void DrawOverlays(GdiCanvas& Canvas);
  void SaveMapPicture() const;
  QColor SurfaceColor(int Number) const;

  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // The numbers of the geo lists' lines, converted once while a list stays
  // as it is (render/geo_data.cpp).
  struct GeoPointCache;
  std::shared_ptr<GeoPointCache> geoPoints_;
};
