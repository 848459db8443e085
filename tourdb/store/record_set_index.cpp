/*
 * Keeps the list of record-set names on disk and changes it by reading the text, editing it and
 * replacing the whole file. A path is resolved to its spelling on disk before it is locked, read
 * or written. Removal filters the names it has read and hands them to the rewrite, which sorts and
 * writes them or deletes the file. Append and rewrite share one error text that each clears on
 * entry, so a caller must fetch the reason before the next change.
 */
#include "tourdb/store/record_set_index.h"

#include "model/file_utils.h"
#include "model/options.h"
#include "model/read_list.h"
#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/path_lookup.h"
#include "tourdb/store/record_set_names.h"
#include "tourdb/store/stored_names.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

QByteArray ReadIndexBytes(const QString& indexPath) {
  QFile file(indexPath);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

bool IndexExists(const QString& indexPath) { return !indexPath.isEmpty() && QFileInfo(indexPath).isFile(); }

}  // namespace

QString RecordSetIndexPath() {
  // An unsafe index name is treated like a missing folder: the empty path makes reads return no
  // names and changes return false.
  if (Options.BaseFolder.isEmpty() || !IsSafeStoredName(Options.IndexFileName)) return QString();
  return ResolveCaseInsensitive(IncludeBackslash(Options.BaseFolder) + Options.IndexFileName);
}

QStringList ReadRecordSetIndex(const QString& indexPath) {
  QStringList names;
  if (indexPath.isEmpty()) return names;
  const QString found = ResolveCaseInsensitive(indexPath);
  if (!IndexExists(found)) return names;
  for (const QString& line : TextToList(ReadIndexBytes(found))) {
    if (line.trimmed().isEmpty() || !IsRecordSetIndexName(line)) continue;
    names << line;
  }
  return names;
}

namespace {
QString& LastError() {
  static QString error;
  return error;
}
}  // namespace

QString LastRecordSetIndexError() { return LastError(); }

bool AppendToRecordSetIndex(const QString& indexPath, const QString& name) {
  LastError().clear();
  if (indexPath.isEmpty() || !IsRecordSetIndexName(name)) return false;
  const QString target = ResolveCaseInsensitive(indexPath);
  // Read again under the lock: a line another window appended stays.
  FileLock lock(target);
  if (!lock.acquire()) return false;
  QByteArray bytes;
  if (IndexExists(target)) {
    QFile file(target);
    // Giving up here keeps an unreadable index from being replaced by one that holds only the new
    // name.
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
    // A last line written without its line end must not merge with the new one.
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r')) bytes += "\r\n";
  }
  bytes += ListToText(QStringList{name});
  return WriteFileAtomically(target, bytes, &LastError());
}

void SortRecordSetNames(QStringList& names) {
  std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    // Names equal but for case are ordered by code unit, so "Touren.dat" comes before "touren.dat"
    // and the result does not depend on the input order.
    return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
  });
}

bool RewriteRecordSetIndex(const QString& indexPath, QStringList names) {
  LastError().clear();
  if (indexPath.isEmpty()) return false;
  const QString target = ResolveCaseInsensitive(indexPath);
  FileLock lock(target);
  if (!lock.acquire()) return false;
  // The filter runs before the empty test, so a list of nothing but blank or unsafe names also
  // deletes the file. The list is a copy, and the caller's own stays unsorted.
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const QString& n) { return n.trimmed().isEmpty() || !IsRecordSetIndexName(n); }),
              names.end());
  // A file that is already missing counts as success.
  if (names.isEmpty()) return !IndexExists(target) || QFile::remove(target);
  SortRecordSetNames(names);
  return WriteFileAtomically(target, ListToText(names), &LastError());
}

bool RemoveFromRecordSetIndex(const QString& indexPath, const QString& name) {
  if (indexPath.isEmpty()) return false;
  const QString target = ResolveCaseInsensitive(indexPath);
  // The names are read under the lock that the rewrite keeps.
  FileLock lock(target);
  if (!lock.acquire()) return false;
  if (!IndexExists(target)) return true;
  QStringList names = ReadRecordSetIndex(target);
  // Removing "Touren.dat" also takes out "touren.dat" and repeated lines. When nothing matches,
  // the rest is still rewritten in sorted order.
  names.erase(std::remove_if(names.begin(), names.end(),
                             [&name](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; }),
              names.end());
  return RewriteRecordSetIndex(target, names);
}
