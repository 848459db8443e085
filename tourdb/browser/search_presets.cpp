/*
 * Turns the boxes and lists of the extended search into one comma-separated settings string and
 * back, and into the numeric bounds a search compares with. Saving runs through EncodeSearchPreset
 * into the settings, loading back through DecodeSearchPreset. FillSearchCriteria works on the
 * preset's raw texts, so a text that is no number can be stored and is rejected only there.
 * Encoder, decoder, name tables and criteria all rely on the same positions: the boxes first, then
 * the lists.
 */
#include "tourdb/browser/search_presets.h"

#include "platform/format_settings.h"

#include <QSettings>
#include <QStringList>

namespace {

const QString kGroup = QStringLiteral("Suche");

// The percent sign is replaced first; in the other order the "%" of a fresh "%2C" would be escaped
// again. "1,5%" becomes "1%2C5%25".
QString EscapeBox(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char('%'), QStringLiteral("%25"));
  out.replace(QLatin1Char(','), QStringLiteral("%2C"));
  return out;
}

// Works in a single pass, so decoded text is not decoded again: "%252C" gives "%2C", not a comma.
// A "%" without a known code behind it is kept as it stands.
QString UnescapeBox(const QString& text) {
  if (!text.contains(QLatin1Char('%'))) return text;
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QStringView code = QStringView(text).mid(i + 1, 2);
    if (text.at(i) == QLatin1Char('%') && code.size() == 2) {
      if (code.compare(QLatin1String("2C"), Qt::CaseInsensitive) == 0) {
        out += QLatin1Char(',');
        i += 2;
        continue;
      }
      if (code == QLatin1String("25")) {
        out += QLatin1Char('%');
        i += 2;
        continue;
      }
    }
    out += text.at(i);
  }
  return out;
}

// An integer box: empty takes the default.
bool IntBox(const QString& text, int32_t fallback, int32_t& value) {
  if (text.isEmpty()) {
    value = fallback;
    return true;
  }
  int number = 0;
  if (!TryStrToInt(text, number)) return false;
  value = number;
  return true;
}

bool FloatBox(const QString& text, float fallback, float& value) {
  if (text.isEmpty()) {
    value = fallback;
    return true;
  }
  double number = 0;
  if (!TryStrToFloat(text, number)) return false;
  // The criteria hold singles, and the search compares the tour's speeds as singles too.
  value = static_cast<float>(number);
  return true;
}

// List entries count from 0, levels and categories from 1: index 0 gives 1, index 5 gives 6. Any
// other index, such as -1 for no selection, gives the fallback.
uint8_t ListBound(int index, uint8_t fallback) {
  return index >= 0 && index <= 5 ? static_cast<uint8_t>(index + 1) : fallback;
}

}  // namespace

// The order is that of the stored fields and of the indexes in FillSearchCriteria, lower bound
// before upper bound. Changing it would give presets already saved another meaning.
const std::array<const char*, kSearchPresetBoxes>& SearchPresetBoxNames() {
  static const std::array<const char*, kSearchPresetBoxes> names = {
      "Edit1", "Edit6",  "Edit2",  "Edit7",  "Edit3",  "Edit8",  "Edit4",  "Edit9",
      "Edit5", "Edit10", "Edit12", "Edit11", "Edit14", "Edit13", "Edit15", "Edit16"};
  return names;
}

const std::array<const char*, kSearchPresetLists>& SearchPresetListNames() {
  static const std::array<const char*, kSearchPresetLists> names = {"ComboBox1", "ComboBox3", "ComboBox2", "ComboBox4"};
  return names;
}

// An index outside 0 to 5 is written as -1, so every list keeps its field and the positions stay
// fixed.
QString EncodeSearchPreset(const SearchPreset& preset) {
  QStringList fields;
  for (const QString& box : preset.Boxes) fields << EscapeBox(box);
  for (int index : preset.Lists) fields << QString::number(index >= 0 && index <= 5 ? index : -1);
  return fields.join(QLatin1Char(','));
}

SearchPreset DecodeSearchPreset(const QString& value) {
  SearchPreset preset;
  // 19 fields and the rest as the 20th.
  QStringList fields;
  int start = 0;
  // Stops one field early so that surplus commas stay in the last field, which then fails to
  // convert and reads as -1. A shorter value leaves the remaining entries at their defaults.
  while (fields.size() < kSearchPresetBoxes + kSearchPresetLists - 1) {
    const int comma = value.indexOf(QLatin1Char(','), start);
    if (comma < 0) break;
    fields << value.mid(start, comma - start);
    start = comma + 1;
  }
  fields << value.mid(start);
  for (int i = 0; i < kSearchPresetBoxes && i < fields.size(); ++i) preset.Boxes[i] = UnescapeBox(fields.at(i));
  for (int i = 0; i < kSearchPresetLists; ++i) {
    const int field = kSearchPresetBoxes + i;
    if (field >= fields.size()) break;
    bool ok = false;
    const int index = fields.at(field).trimmed().toInt(&ok);
    preset.Lists[i] = ok && index >= 0 && index <= 5 ? index : -1;
  }
  return preset;
}

QString SearchPresetValueName(int item) {
  if (item == 0) return QStringLiteral("EW");
  if (item >= 1 && item <= 9) return QStringLiteral("P") + QString::number(item);
  if (item == 10) return QStringLiteral("P0");
  return {};
}

// The preset is reset before the lookup, so after false it holds defaults, not its former content.
bool ReadSearchPreset(QSettings& settings, const QString& valueName, SearchPreset& preset) {
  preset = SearchPreset();
  settings.beginGroup(kGroup);
  const QVariant value = settings.value(valueName);
  settings.endGroup();
  if (!value.isValid()) return false;
  preset = DecodeSearchPreset(value.toString());
  return true;
}

void WriteSearchPreset(QSettings& settings, const QString& valueName, const SearchPreset& preset) {
  settings.beginGroup(kGroup);
  settings.setValue(valueName, EncodeSearchPreset(preset));
  settings.endGroup();
  settings.sync();
}

// Fills a local copy and assigns it only at the end, so a bad box leaves criteria unchanged.
// badBox is set only on failure, to an index that also fits SearchPresetBoxNames.
bool FillSearchCriteria(const SearchPreset& preset, TExtendedSearch& criteria, int* badBox) {
  TExtendedSearch c;
  const auto& b = preset.Boxes;
  int bad = -1;
  auto intBox = [&](int index, int32_t fallback, int32_t& value) {
    // Once a box has failed the later ones are skipped, so the first bad one is reported.
    if (bad < 0 && !IntBox(b[index], fallback, value)) bad = index;
  };
  auto floatBox = [&](int index, float fallback, float& value) {
    if (bad < 0 && !FloatBox(b[index], fallback, value)) bad = index;
  };
  intBox(0, 0, c.MinDistance);
  intBox(1, 9999, c.MaxDistance);
  intBox(2, 0, c.MinHours);
  // An upper duration of "0" (also the box's empty state) is no bound.
  if (b[3].isEmpty() || b[3] == QLatin1String("0"))
    c.MaxHours = 999999;
  else
    intBox(3, 0, c.MaxHours);
  intBox(4, 0, c.MinAscent);
  intBox(5, 999999, c.MaxAscent);
  intBox(6, 0, c.MinDescent);
  intBox(7, 999999, c.MaxDescent);
  intBox(8, 0, c.MinAltitude);
  intBox(9, 9999, c.MaxAltitude);
  floatBox(10, 0.0f, c.MinAvgSpeed);
  floatBox(11, 9999.0f, c.MaxAvgSpeed);
  floatBox(12, 0.0f, c.MinMaxSpeed);
  floatBox(13, 9999.0f, c.MaxMaxSpeed);
  intBox(14, 0, c.MinAvgHeartRate);
  intBox(15, 999999, c.MaxAvgHeartRate);
  if (bad >= 0) {
    if (badBox) *badBox = bad;
    return false;
  }
  // Without a selection the bounds are 0 and 9, wider than the 1 to 6 a list can give.
  c.MinLevel = ListBound(preset.Lists[0], 0);
  c.MaxLevel = ListBound(preset.Lists[1], 9);
  c.MinCategory = ListBound(preset.Lists[2], 0);
  c.MaxCategory = ListBound(preset.Lists[3], 9);
  criteria = c;
  return true;
}
