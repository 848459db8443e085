#pragma once
// The heights a GPS reader gives the points its file left without one (or
// with one off the earth): the import buffer is filled as every reader's is
// (model/given_altitudes.h), and the reader's copy of the track and the painter
// with its line of the coordinate list take the same heights.

#include "model/given_altitudes.h"

class TGPSPoints;
struct TTrackPoints;

// Fills the altitude of every sample 0..Last without a given one in the
// import buffer, the reader's copy of the track and the painter (point k is
// sample k) with its line of the coordinate list.
void FillMissingGpsAltitudes(const GivenAltitudes& given, int last, THRMType& buffer, TTrackPoints& points,
                             TGPSPoints& painter);
