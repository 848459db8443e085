#pragma once
// The histogram window's stored modes, the text "HModes" below the main
// settings key: six integers separated by ",": slope mode, first slot, speed
// mode, then three more slots, written back as read. On reading only the
// first three count; a field that is no number keeps its default, and a
// slope mode above 2 becomes 2.

#include <QString>

#include <array>

struct HistogramModes {
  int SlopeMode = 1;  // 1 shares, 2 kilometres per slope class, other: no slope chart
  int SpeedMode = 2;  // 1 shares, 2 kilometres per speed class
  std::array<int, 4> Slots{1, 1, 1, 1};
};

HistogramModes ParseHistogramModes(const QString& text);
QString FormatHistogramModes(const HistogramModes& modes);

// Reads "HModes" from the program's registry store (the defaults without it)
// and writes it back.
HistogramModes ReadHistogramModes();
void WriteHistogramModes(const HistogramModes& modes);

// The wheel over the speed chart: below 2 becomes 2, else 1.
int SpeedModeAfterWheel(int mode);
// The wheel over the slope chart: a step of +120 turns 2 into 1 and 1 (or 0)
// into 2; another step doubles a mode below 2 and turns 2 into 1.
int SlopeModeAfterWheel(int mode, int delta);
