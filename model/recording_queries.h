#pragma once
// Questions about the loaded recording (Recording, LastSample) that views,
// exports and the import finisher ask. Without a recording they answer
// false / nothing.

#include <QStringList>
#include <cstdint>

class TGPSPoints;

// Some sample carries a snapshot link longer than 2 characters.
bool HasSnapshots();
// Kind 0: some inner sample (1..LastSample-1) has power above 0.
// Kind 1: more than 5 inner samples have a cadence. Other kinds: false.
bool HasChannel(int Kind);
// Some sample carries a temperature (-40 °C stands for none).
bool HasTemperature();
// Fills List with the position of every sample whose comment is not blank:
// elapsed seconds on the time axis, km otherwise. Returns the entry count - 1
// (-1 for none).
int ListMarkerPositions(QStringList& List);
// The samples of the shown distance range [Options.ViewStart, Options.ViewEnd]:
// First is the first sample at or beyond the start (0 when none), Last the
// first reaching the end (LastSample when the view ends at the recording's end
// or no sample reaches it), BeforeFirst two samples before First but never
// below 0. False (all 0) without a recording.
bool FindSectionIndices(int& First, int& Last, int& BeforeFirst);
// Adds every line of GPSCoordList to the painter and widens its bounds; lines
// that do not read are skipped.
void LoadTrackIntoPaint(TGPSPoints& Painter);
// The kind of source under which the recording was first imported.
int OriginalSourceType();
