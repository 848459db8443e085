/*
 * Loads the profile's whole text before it replaces that same file, so a failed read or inflation
 * leaves the old contents in place.
 */
#include "ui/about/plain_profile.h"

#include "model/read_list.h"
#include "platform/atomic_file.h"

#include <QFileInfo>

bool WriteProfileAsPlainText(const QString& path) {
  if (path.isEmpty() || QFileInfo(path).suffix().compare(QLatin1String("kvq"), Qt::CaseInsensitive) != 0) return false;
  QByteArray text;
  try {
    if (!TMyReadList::LoadText(path, true, text)) return false;
  } catch (const ReadListError&) {
    return false;
  }
  return WriteFileAtomically(path, text);
}
