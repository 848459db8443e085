#pragma once
// Empties the loaded recording before every load (TFormTrailvex.MakeFree).

// Zeroes every per-sample channel of Recording and ImportBuffer and the marker
// table, resets the counters, comment lines, track points, zone times and the
// recording's general data, and tells the main window to forget its view of
// the old recording. Afterwards LastSample is 0, i.e. one zeroed sample;
// only an import that delivers no sample leaves -1.
void MakeFree();
