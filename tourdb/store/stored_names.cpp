/*
 * Scans a name once, character by character; only "." still needs onlyDots, as ".." fails up
 * front.
 */
#include "tourdb/store/stored_names.h"

bool IsSafeStoredName(const QString& Name) {
  if (Name.isEmpty() || Name.contains(QLatin1String(".."))) return false;
  bool onlyDots = true;
  for (const QChar c : Name) {
    if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    if (c != u'.') onlyDots = false;
  }
  return !onlyDots;
}
