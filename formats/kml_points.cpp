#include "formats/kml_points.h"

#include "formats/coordinate_list_points.h"
#include "formats/gps_multitrack.h"
#include "formats/import_hand_over.h"
#include "formats/kml_reader.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/string_utils.h"
#include "model/track_points.h"
#include "platform/format_settings.h"
#include "platform/zip_archive.h"
#include "render/track_painter.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int32_t EvenRoundedAltitude(double value) {
  constexpr double limit = std::numeric_limits<int32_t>::max() / 2;
  return static_cast<int32_t>(Round(std::clamp(value, -limit, limit)));
}

// The painter's leading points without a fix take the first real one; the
// painter does that on the loaded recording's coordinate list too, which a
// preview must leave as it is.
void FixPreviewLeadingPoints(TGPSPaint& painter) {
  const QStringList loaded = GPSCoordList.Lines();
  painter.FixLeadingPoints(false);
  GPSCoordList.SetLines(loaded);
}

class KmlPointsReader {
 public:
  KmlPointsReader(TGPSPaint& painter, QStringList& points) : painter_(painter), points_(points) {}

  // The coordinates of the first coordinate block of Lines.
  void Read(const QStringList& lines) {
    MainWindow().SetProgress(0, std::max(0, static_cast<int>(lines.size()) - 1));
    const DecimalPointGuard point;
    int state = 0;
    for (int i = 0; i < lines.size(); ++i) {
      ShowLineProgress(i, static_cast<int>(lines.size()));
      const QStringView line = TrimmedLine(lines.at(i));
      if (state == 0) {
        // A point written on one line is over with it.
        if (StartsWithLower(line, "<point>")) state = ContainsLower(line, "</point>") ? 0 : 2;
        else if (StartsWithLower(line, "<coordinates>")) state = 4;  // its own text is not read
      } else if (state == 2) {
        if (StartsWithLower(line, "</point>")) state = 0;
      } else if (StartsWithLower(line, "</point>")) {
        state = 0;
      } else if (StartsWithLower(line, "</coordinates>") || EqualsLower(line, "</linestring>")) {
        break;  // only the first block
      } else {
        CoordinateLine(line);
      }
    }
  }

 private:
  void CoordinateLine(QStringView line) {
    if (line.isEmpty()) return;  // no piece at all
    const auto pieces = line.split(u' ');
    if (pieces.size() == 3) {
      Coordinate(line);
      return;
    }
    for (QStringView piece : pieces) Coordinate(piece);
  }

  void Coordinate(QStringView coordinate) {
    // Split as the track reader splits: a coordinate without altitude keeps
    // its latitude.
    const KmlCoordinateText text = SplitKmlCoordinate(coordinate);
    double value = 0;
    if (ParseGpsNumber(text.Longitude, value)) longitude_ = value;
    if (ParseGpsNumber(text.Latitude, value)) latitude_ = value;
    const int32_t altitude = ParseGpsNumber(text.Altitude, value) ? EvenRoundedAltitude(value) : 0;
    points_ << FormatFloat(pattern_, latitude_) + QLatin1Char(';') + FormatFloat(pattern_, longitude_);
    const float lat = static_cast<float>(latitude_);
    const float lon = static_cast<float>(longitude_);
    painter_.WidenBox(lat, lon);
    // The painter takes the longitude before the latitude.
    painter_.AddPoint(altitude, false, lon, lat);
  }

  TGPSPaint& painter_;
  QStringList& points_;
  const QString pattern_ = QStringLiteral("0.00000000");
  double latitude_ = 0;
  double longitude_ = 0;
};

}  // namespace

QString FirstRootZipMember(const QStringList& entries, const QString& mask) {
  for (const QString& name : entries) {
    if (!IsSafeZipEntryName(name)) continue;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) continue;
    if (QDir::match(mask, name)) return name;
  }
  return {};
}

QString FirstRootZipMember(const QString& archive, const QString& mask) {
  return FirstRootZipMember(ListZipEntries(archive), mask);
}

bool ReadFirstRootZipMember(const QString& archive, const QString& mask, QByteArray& bytes) {
  const QString member = FirstRootZipMember(archive, mask);
  if (member.isEmpty()) return false;
  QByteArray data;
  if (!ReadZipMember(archive, member, data)) return false;
  bytes = data;
  return true;
}

bool LoadKmlPoints(QStringList& Work, QStringList& Points, const QString& KmzFile, bool NoView) {
  MainWindowServices& window = MainWindow();
  QByteArray bytes;
  bool found = false;
  {
    const QString panel = window.PanelText(3);
    window.SetProgress(0, static_cast<int>(ListZipEntries(KmzFile).size()) + 10000);
    found = ReadFirstRootZipMember(KmzFile, QStringLiteral("*.kml"), bytes);
    window.SetPanelText(3, panel);
    window.SetProgress(0, 100);
    window.HideProgress();
  }
  if (!found) return false;
  Work = TextToStringList(DecodeXmlBytes(bytes));

  TGPSPaint painter;
  window.SetCursor(CursorShape::Hourglass);
  KmlPointsReader(painter, Points).Read(Work);
  FixPreviewLeadingPoints(painter);
  window.HideProgress();
  window.ProcessEvents();
  if (!NoView && painter.DrawTrack(450, 450, nullptr, 0) && Options.ShowTrackSketch)
    ShowTrackPreview(painter);
  window.SetCursor(CursorShape::Default);
  return true;
}
