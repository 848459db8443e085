#include "model/elevation_lookup.h"

namespace {
ElevationLookup* installedLookup = nullptr;
}  // namespace

void SetElevationLookup(ElevationLookup* Lookup) { installedLookup = Lookup; }

ElevationLookup* CurrentElevationLookup() { return installedLookup; }

int LookupElevationOrZero(int Service, double Latitude, double Longitude) {
  if (installedLookup == nullptr) return 0;
  const int height = installedLookup->LookupElevation(Service, Latitude, Longitude);
  return height < -8000 ? 0 : height;
}
