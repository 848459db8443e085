/*
 * Turns the histogram window's modes into one comma-separated text and back, and keeps that text
 * in the registry store. Reading and writing each open a store of their own, so the calls share no
 * state. The two wheel functions compute the next mode from the current one and leave storing it
 * to the caller.
 */
#include "analysis/histograms/histogram_modes.h"

#include "platform/registry_store.h"

#include <QStringList>

namespace {
const QString kModesValue = QStringLiteral("HModes");
}

HistogramModes ParseHistogramModes(const QString& text) {
  HistogramModes modes;
  const QStringList fields = text.split(QLatin1Char(','));
  // fields.value() gives an empty string past the end of the list, toInt() then fails and the
  // target keeps its default, so a short text such as "2" sets the slope mode alone.
  const auto read = [&fields](int index, int& target) {
    bool ok = false;
    const int value = fields.value(index).trimmed().toInt(&ok);
    if (ok) target = value;
  };
  if (text.isEmpty()) return modes;
  read(0, modes.SlopeMode);
  read(1, modes.Slots[0]);
  read(2, modes.SpeedMode);
  if (modes.SlopeMode > 2) modes.SlopeMode = 2;
  return modes;
}

QString FormatHistogramModes(const HistogramModes& modes) {
  return QStringList{QString::number(modes.SlopeMode), QString::number(modes.Slots[0]),
                     QString::number(modes.SpeedMode), QString::number(modes.Slots[1]),
                     QString::number(modes.Slots[2]),  QString::number(modes.Slots[3])}
      .join(QLatin1Char(','));
}

HistogramModes ReadHistogramModes() {
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (!store->OpenKey(QString::fromLatin1(kMainSettingsKey), true)) return {};
  if (!store->ValueExists(kModesValue)) return {};
  return ParseHistogramModes(store->ReadString(kModesValue));
}

void WriteHistogramModes(const HistogramModes& modes) {
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (store->OpenKey(QString::fromLatin1(kMainSettingsKey), true))
    store->WriteString(kModesValue, FormatHistogramModes(modes));
}

int SpeedModeAfterWheel(int mode) { return mode < 2 ? 2 : 1; }

int SlopeModeAfterWheel(int mode, int delta) {
  if (delta == 120) {
    if (mode > 1) {
      // 2 - 2 gives 0, which would switch the chart off, so it becomes 1.
      const int reduced = mode - 2;
      return reduced == 0 ? 1 : reduced;
    }
    return 2;
  }
  // Doubling takes 1 to 2 and leaves 0 at 0.
  if (mode < 2) return mode * 2;
  return 1;
}
