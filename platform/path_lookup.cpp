/*
 * Finds how a name is really spelled on disk, for one path at a time or from a folder listing held
 * in memory. ResolveCaseInsensitive walks a path from its start and lists a folder only where a
 * component is missing as spelled. FolderNames lists once and answers from a hash keyed by
 * case-folded name, which Add and Remove keep current. The remaining functions only rework a
 * path's text.
 */
#include "platform/path_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace {

QStringList FolderEntries(const QString& folder) {
  const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
}

// The spelling of name inside folder, or empty when nothing matches: the name
// itself, else the first match in sorted order (found in one pass).
QString FindEntry(const QString& folder, const QString& name) {
  QString found;
  for (const QString& entry : FolderEntries(folder)) {
    if (entry.compare(name, Qt::CaseInsensitive) != 0) continue;
    if (entry == name) return entry;
    if (found.isEmpty() || entry < found) found = entry;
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
    // "." and ".." are taken as they stand, since the folder listing leaves them out and a lookup
    // would fail.
    if (component != u"." && component != u".." && !QFileInfo::exists(candidate)) {
      const QString entry = FindEntry(resolved, component);
      if (entry.isEmpty()) {
        // With only "/data/Pics" present, "/data/pics/new/a.jpg" becomes "/data/Pics/new/a.jpg".
        QString rest = components.mid(i).join(u'/');
        if (path.endsWith(u'/')) rest += u'/';
        return Join(resolved, rest);
      }
      candidate = Join(resolved, entry);
    }
    resolved = candidate;
  }
  // The split dropped a closing slash, so it is put back.
  if (path.endsWith(u'/') && !resolved.endsWith(u'/')) resolved += u'/';
  return resolved;
}

FolderNames::FolderNames(const QString& folder) : folder_(folder) {
  for (const QString& entry : FolderEntries(folder)) Add(entry);
}

QString FolderNames::Find(const QString& name) const {
  const auto found = byFoldedName_.constFind(name.toCaseFolded());
  if (found == byFoldedName_.cend() || found->isEmpty()) return {};
  return found->contains(name) ? name : found->first();
}

QString FolderNames::PathOf(const QString& name) const {
  const QString entry = Find(name);
  if (entry.isEmpty()) return {};
  return folder_.endsWith(u'/') || folder_.endsWith(u'\\') ? folder_ + entry : folder_ + u'/' + entry;
}

void FolderNames::Add(const QString& name) {
  QStringList& spellings = byFoldedName_[name.toCaseFolded()];
  if (spellings.contains(name)) return;
  // Inserting at the lower bound keeps the list sorted, which Find relies on when it takes the
  // first spelling.
  spellings.insert(std::lower_bound(spellings.begin(), spellings.end(), name), name);
}

void FolderNames::Remove(const QString& name) {
  const auto found = byFoldedName_.find(name.toCaseFolded());
  if (found == byFoldedName_.end()) return;
  found->removeAll(name);
  // The key goes with its last spelling.
  if (found->isEmpty()) byFoldedName_.erase(found);
}

QString NormalizeDataPath(const QString& path) {
  QString result = path;
  result.replace(u'\\', u'/');
  return result;
}

QString BareFileName(const QString& path) {
  // Without a separator both searches give -1, so mid(0) returns the whole text; a path ending in
  // one gives an empty name.
  const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(slash + 1);
}
