#pragma once
// What the main window shows after a load, as pure rules the form applies:
// the mode word, the axis switch, the caption and the values-bar texts.

#include <QString>

// The word of the mode panel for a data mode, "" for a mode without one.
// BarometricBits is the altitude-options setting: its bit 0 turns the GPS
// mode into the barometric GPS mode.
QString ModeWord(int dataMode, int barometricBits);
// The whole mode panel text, e.g. "KVQ-Mode (13)"; "" for a mode without a
// word (the panel then keeps its text).
QString ModePanelText(int dataMode, int dataSourceType, int barometricBits);

// The three rows of the axis switch.
enum class AxisSwitchRow {
  NoUsableTimes,  // axis switch off, images 29/29, section on, time axis unchanged
  NoDistance,     // axis switch off, images 41/41, section off, time axis set
  Both,           // axis switch on, images 29/41, section on, time axis unchanged
};
// The row for the loaded recording and Options (DataSourceType, FullDistance).
AxisSwitchRow AxisSwitchRowFor();

// "<file> - Trailvex " plus "(<record set>) " when a record set is open.
QString MainCaptionText(const QString& profileFileName, const QString& recordSetName);

// A duration text shorter than 8 characters gets a leading "0".
QString PaddedDuration(const QString& duration);

// Images of the axis switch in the main window's image list.
constexpr int AxisImageDistance = 29;
constexpr int AxisImageTime = 41;
