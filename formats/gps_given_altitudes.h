#pragma once
// Which samples of a GPS import carry an altitude the file gave them. Loggers
// write an elevation only on some points (every fifth, on a change), route
// planners on some route points, and a TCX point may lack its altitude
// element: such a sample has no height of its own. Counting it as 0 m would
// add the whole height as a climb twice at every such point (and a flat
// sample at the last height before it would flatten the profile's slopes),
// so when the reading ends it takes a height from the given ones around it:
// between two, the height on the straight line between them by distance (by
// sample count where the distance does not grow); before the first, the
// first; after the last, the last. A recording without any given altitude is
// left as it is (it has none: all 0).

#include "model/recording.h"

#include <cstdint>
#include <functional>
#include <vector>

class TGPSPoints;
struct TTrackPoints;

// The heights a place on earth can have, with room for a receiver's error:
// well below the shore of the Dead Sea (-430 m) and above Everest (8,849 m).
// A file's height beyond them (a logger's mark for "no fix", a value that
// overflowed) is none: counted, it would add its whole size as a climb and
// stretch every chart over it.
constexpr int kLowestEarthAltitude = -1000;
constexpr int kHighestEarthAltitude = 9000;

// True for a height (m) within that range; false for NaN and the infinities.
bool IsEarthAltitude(double metres);

class GivenAltitudes {
 public:
  // Sample Index has (Given) or has not an altitude the file gave; a sample
  // index used again (a point left out as a distance jump) is noted anew.
  void Note(int index, bool given);
  // Fills the altitude of every sample 0..Last without a given one in the
  // import buffer, the reader's copy of the track and the painter (point k
  // is sample k) with its line of the coordinate list. Nothing is done when
  // no sample or every sample has a given altitude.
  void FillMissing(int last, THRMType& buffer, TTrackPoints& points, TGPSPoints& painter) const;
  // The same in the import buffer alone (a reader without a track); Also,
  // when given, is told each height filled in.
  void FillMissing(int last, THRMType& buffer, const std::function<void(int, int32_t)>& also = {}) const;

 private:
  bool Given(int index) const { return index >= 0 && index < static_cast<int>(given_.size()) && given_[index]; }
  std::vector<bool> given_;
};
