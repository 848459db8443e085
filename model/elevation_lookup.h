#pragma once
// The web elevation lookup seen from the model: whoever owns the web service
// installs an implementation; until then every lookup answers 0.

#include <QString>

// The lookup's answer when the computer is offline or no service answered.
inline constexpr int kElevationOffline = -6666;

// A lookup's outcome: a height, offline (Height -6666, with the reason why
// no service answered when one is known), or a failure with its reason (an
// answer that came but gave no height; Height 0).
struct ElevationReply {
  int Height = 0;
  bool Offline = false;
  QString Failure;  // empty unless the lookup failed
};

class ElevationLookup {
 public:
  virtual ~ElevationLookup() = default;
  // Height in whole metres; -6666 when offline, 0 when the answer cannot be
  // read. Service is 0 or 1.
  virtual int LookupElevation(int Service, double Latitude, double Longitude) = 0;
  // The same with the reason of a failure; by default without one.
  virtual ElevationReply LookupElevationReply(int Service, double Latitude, double Longitude);
};

// Installs the lookup (not owned); nullptr removes it.
void SetElevationLookup(ElevationLookup* Lookup);
ElevationLookup* CurrentElevationLookup();

// The installed lookup's height with the services' "no data" values (anything
// below -8000) turned into 0; the offline value -6666 passes through.
int LookupElevationOrZero(int Service, double Latitude, double Longitude);
// The installed lookup's reply, its height turned as above.
ElevationReply LookupElevationChecked(int Service, double Latitude, double Longitude);
