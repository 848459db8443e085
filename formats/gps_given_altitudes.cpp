#include "formats/gps_given_altitudes.h"

#include "formats/gps_multitrack.h"
#include "model/track_points.h"

namespace {

// The painter keeps no height outside what a track can have (as AddPoint).
int32_t PainterAltitude(int32_t altitude) { return altitude > 25000 || altitude < -600 ? 0 : altitude; }

}  // namespace

void FillMissingGpsAltitudes(const GivenAltitudes& given, int last, THRMType& buffer, TTrackPoints& points,
                             TGPSPoints& painter) {
  given.FillMissing(last, buffer, [&](int k, int32_t value) {
    points.Altitude[k] = value;
    if (k < painter.PointCount) {
      painter.Altitude[k] = PainterAltitude(value);
      GPSCoordList.Replace(k, painter.Latitude[k], painter.Longitude[k], painter.Altitude[k]);
    }
  });
}
