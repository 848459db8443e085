#pragma once
// Which samples of an import carry a height the file gave them, and the
// heights of the others. Loggers write an elevation only on some points (every
// fifth, on a change), route planners on some route points, a device may lack
// its altitude field or write a mark for "no fix": such a sample has no height
// of its own. Counting it as 0 m (or as the mark) would add the whole height as
// a climb twice at every such point, so when the reading ends it takes a height
// from the given ones around it: between two, the height on the straight line
// between them by distance (by sample count where the distance does not grow);
// before the first, the first; after the last, the last. A recording without
// any given altitude is left as it is (it has none: all 0).

#include "model/recording.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// The heights a place on earth can have, with room for a receiver's error:
// well below the shore of the Dead Sea (-430 m) and above Everest (8,849 m).
// A file's height beyond them (a logger's mark for "no fix", a value that
// overflowed) is none: counted, it would add its whole size as a climb and
// stretch every chart over it.
constexpr int kLowestEarthAltitude = -1000;
constexpr int kHighestEarthAltitude = 9000;

// What a reader writes for a height its file left out or that does not read:
// outside the earth's heights, so the import's end fills it.
constexpr int32_t kNoAltitude = std::numeric_limits<int32_t>::min();

// True for a height (m) within that range; false for NaN and the infinities.
bool IsEarthAltitude(double metres);

// The height in whole metres, or kNoAltitude for one off the earth.
int32_t EarthAltitudeOrNone(double metres);

class GivenAltitudes {
 public:
  // Sample Index has (Given) or has not an altitude the file gave; a sample
  // index used again (a point left out as a distance jump) is noted anew.
  void Note(int index, bool given);
  // Fills the altitude of every sample 0..Last without a given one in the
  // import buffer; Also, when given, is told each height filled in. Nothing is
  // done when no sample or every sample has a given altitude.
  void FillMissing(int last, THRMType& buffer, const std::function<void(int, int32_t)>& also = {}) const;

 private:
  bool Given(int index) const { return index >= 0 && index < static_cast<int>(given_.size()) && given_[index]; }
  std::vector<bool> given_;
};

// Every height of import samples 0..Last off the earth (or kNoAltitude) is
// filled from the earth heights around it; without any, they become 0.
void FillUnearthlyAltitudes(int last, THRMType& buffer);

// True while the import buffer's heights are to be kept as they are, without
// the range test above: a reader that worked them out itself from a start
// height the user gave and the slopes (a trainer course, the analyser
// clipboard) sets it, since no device measured them and they keep the climb of
// their slopes wherever it leads. MakeFree clears it with the import buffer.
extern bool KeepImportAltitudes;
