#include "formats/coordinate_list_points.h"

#include "formats/gps_multitrack.h"
#include "model/options.h"
#include "model/string_utils.h"
#include "model/track_points.h"
#include "platform/format_settings.h"
#include "render/track_painter.h"

#include <algorithm>
#include <utility>

namespace {

TrackPreviewWindow& PreviewWindow() {
  static TrackPreviewWindow window;
  return window;
}

}  // namespace

void SetTrackPreviewWindow(TrackPreviewWindow window) { PreviewWindow() = std::move(window); }

void ShowTrackPreview(TGPSPaint& painter) {
  if (const TrackPreviewWindow& window = PreviewWindow()) window(painter);
}

void LoadCoordinateListPoints(bool Show, QStringList* Points) {
  TGPSPaint painter;
  {
    const DecimalPointGuard point;
    const QString pattern = QStringLiteral("0.00000000");
    for (const QString& line : GPSCoordList.Lines()) {
      const QStringList fields = SplitFields(2, QLatin1Char(';'), line);
      double latitude = 0, longitude = 0;
      int altitude = 0;
      if (!TryStrToFloat(fields[0], latitude) || !TryStrToFloat(fields[1], longitude) ||
          !TryStrToInt(fields[2], altitude))
        throw GpsConversionError(QStringLiteral("'%1' ist keine gültige Koordinate").arg(line));
      const float lat = static_cast<float>(latitude);
      const float lon = static_cast<float>(longitude);
      painter.WidenBox(lat, lon);
      // The painter takes the longitude before the latitude. Points not from
      // an import take the altitude before them; the sketch's 3D walls need
      // the track's own, set here (an import point would be appended to
      // GPSCoordList once more).
      const int32_t held = painter.PointCount;
      painter.AddPoint(altitude, false, lon, lat);
      if (painter.PointCount > held) painter.Altitude[held] = altitude > 25000 || altitude < -600 ? 0 : altitude;
      if (Points) Points->append(FormatFloat(pattern, latitude) + QLatin1Char(';') + FormatFloat(pattern, longitude));
    }
  }
  if (Show && painter.DrawTrack(450, 450, nullptr, 0) && Options.ShowTrackSketch) ShowTrackPreview(painter);
}
