#pragma once
// The bounds of the extended search as the dialog holds them: 16 box texts
// and 4 list choices, their stored form (a preset value of 20 comma-separated
// fields below "Suche" in the settings store: "EW" the last used bounds,
// "P1".."P9" and "P0" the ten search profiles), and the criteria the search
// takes from them.

#include "tourdb/browser/record_set_search.h"

#include <QString>

#include <array>
#include <memory>

class QSettings;

inline constexpr int kSearchPresetBoxes = 16;
inline constexpr int kSearchPresetLists = 4;

// Box order: Edit1, Edit6 (distance), Edit2, Edit7 (hours), Edit3, Edit8
// (ascent), Edit4, Edit9 (descent), Edit5, Edit10 (max altitude), Edit12,
// Edit11 (average speed), Edit14, Edit13 (max speed), Edit15, Edit16 (average
// heart rate). Lists: ComboBox1, ComboBox3 (level), ComboBox2, ComboBox4
// (category), each an item index 0..5 or -1 for nothing chosen.
struct SearchPreset {
  std::array<QString, kSearchPresetBoxes> Boxes;
  std::array<int, kSearchPresetLists> Lists{-1, -1, -1, -1};
  bool operator==(const SearchPreset&) const = default;
};

// The box names in preset order and the list names in preset order.
const std::array<const char*, kSearchPresetBoxes>& SearchPresetBoxNames();
const std::array<const char*, kSearchPresetLists>& SearchPresetListNames();

// The stored value: the box texts (a "%" written "%25", a "," written "%2C",
// so a speed typed with the decimal comma stays one field), then the list
// indexes as decimal numbers.
QString EncodeSearchPreset(const SearchPreset& preset);
// Splits at "," into 19 fields and a rest. Fields missing at the end stay
// empty (lists: nothing chosen); a list field that is not 0..5 chooses
// nothing. Only box texts holding "%" are decoded, so values written without
// it read exactly as before.
SearchPreset DecodeSearchPreset(const QString& value);

// The value name of the profile list's item: 0 "EW" ("Letztes"), 1..9
// "P1".."P9", 10 "P0"; empty for other indexes.
QString SearchPresetValueName(int item);

// Reads / writes a preset value below the group "Suche". Reading a missing
// value gives false and an empty preset.
bool ReadSearchPreset(QSettings& settings, const QString& valueName, SearchPreset& preset);
void WriteSearchPreset(QSettings& settings, const QString& valueName, const SearchPreset& preset);

// The criteria of the search from the boxes; empty boxes take the widest
// bounds (distance 0..9999, hours 0..999999 with an upper "0" meaning no
// bound, levels and categories 0..9, speeds 0..9999,0, ascent, descent and
// heart rate 0..999999, altitude 0..9999). Integer boxes convert as integers,
// the speeds as decimal numbers with the program's decimal comma. False when
// a box does not convert; badBox then holds its index.
bool FillSearchCriteria(const SearchPreset& preset, TExtendedSearch& criteria, int* badBox = nullptr);
