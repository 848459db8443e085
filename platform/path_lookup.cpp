#include "platform/path_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace {

// The spelling of name inside folder, or empty when nothing matches.
QString FindEntry(const QString& folder, const QString& name) {
  const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                          QDir::NoDotAndDotDot,
                                      QDir::NoSort);
  std::sort(entries.begin(), entries.end());
  QString found;
  for (const QString& entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) != 0) continue;
    if (entry == name) return entry;
    if (found.isEmpty()) found = entry;
  }
  return found;
}

QString Join(const QString& prefix, const QString& component) {
  if (prefix.isEmpty()) return component;
  if (prefix.endsWith(u'/')) return prefix + component;
  return prefix + u'/' + component;
}

}  // namespace

QString ResolveCaseInsensitive(const QString& path) {
  if (path.isEmpty() || QFileInfo::exists(path)) return path;

  const bool absolute = path.startsWith(u'/');
  const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
  QString resolved = absolute ? QStringLiteral("/") : QString();
  for (qsizetype i = 0; i < components.size(); ++i) {
    const QString& component = components[i];
    QString candidate = Join(resolved, component);
    if (component != u"." && component != u".." && !QFileInfo::exists(candidate)) {
      const QString entry = FindEntry(resolved, component);
      if (entry.isEmpty()) {
        QString rest = components.mid(i).join(u'/');
        if (path.endsWith(u'/')) rest += u'/';
        return Join(resolved, rest);
      }
      candidate = Join(resolved, entry);
    }
    resolved = candidate;
  }
  if (path.endsWith(u'/') && !resolved.endsWith(u'/')) resolved += u'/';
  return resolved;
}

QString NormalizeDataPath(const QString& path) {
  QString result = path;
  result.replace(u'\\', u'/');
  return result;
}

QString BareFileName(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(slash + 1);
}
