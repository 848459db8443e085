/*
 * Routes height requests through one shared lookup pointer and turns no-data heights into 0.
 */
#include "model/elevation_lookup.h"

namespace {
// Its owner must install nullptr before destroying the lookup, or later calls use a dangling
// pointer.
ElevationLookup* installedLookup = nullptr;
}  // namespace

void SetElevationLookup(ElevationLookup* Lookup) { installedLookup = Lookup; }

ElevationLookup* CurrentElevationLookup() { return installedLookup; }

int LookupElevationOrZero(int Service, double Latitude, double Longitude) {
  if (installedLookup == nullptr) return 0;
  const int height = installedLookup->LookupElevation(Service, Latitude, Longitude);
  return height < -8000 ? 0 : height;
}

// Failure stays empty here, so an unreadable answer looks like a real height of 0.
ElevationReply ElevationLookup::LookupElevationReply(int Service, double Latitude, double Longitude) {
  ElevationReply reply;
  reply.Height = LookupElevation(Service, Latitude, Longitude);
  reply.Offline = reply.Height == kElevationOffline;
  return reply;
}

ElevationReply LookupElevationChecked(int Service, double Latitude, double Longitude) {
  if (installedLookup == nullptr) return {};
  ElevationReply reply = installedLookup->LookupElevationReply(Service, Latitude, Longitude);
  // Offline and Failure keep what the lookup reported.
  if (reply.Height < -8000) reply.Height = 0;
  return reply;
}
