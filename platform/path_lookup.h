#pragma once
// The data tree was made on a system that ignores the case of names, and the
// program spells the same file differently in places ("Jvqdata.idx" and
// "JVQData.idx"). These helpers find the existing spelling, and turn paths
// stored in data files (Windows style) into paths usable here.

#include <QHash>
#include <QString>
#include <QStringList>

// The path as given when it exists; otherwise each component that does not
// exist in that spelling is replaced by the directory entry that matches it
// ignoring case (the first in sorted order when several do). Where a component
// matches nothing, the rest is returned unchanged behind the resolved part, so
// the result can be used to create the missing part.
QString ResolveCaseInsensitive(const QString& path);

// One folder's entries, listed once, for many lookups that ignore case: a
// batch over thousands of names (an archive import) would otherwise list
// the folder for every name. It sees only what it listed and what its user
// tells it; entries others add or remove meanwhile are not seen.
class FolderNames {
 public:
  explicit FolderNames(const QString& folder);
  const QString& Folder() const { return folder_; }
  // The entry's spelling as ResolveCaseInsensitive finds it: the name itself
  // when it exists, otherwise the first match ignoring case in sorted order;
  // empty when nothing matches.
  QString Find(const QString& name) const;
  bool Contains(const QString& name) const { return !Find(name).isEmpty(); }
  // Folder + "/" + the found spelling; empty when nothing matches.
  QString PathOf(const QString& name) const;
  // The user made or removed an entry of this name.
  void Add(const QString& name);
  void Remove(const QString& name);

 private:
  QString folder_;
  QHash<QString, QStringList> byFoldedName_;  // spellings, sorted
};

// Backslashes become '/'; a drive letter stays as text (such a path does not
// exist here, callers fall back to the bare file name).
QString NormalizeDataPath(const QString& path);

// The part after the last '/' or '\'.
QString BareFileName(const QString& path);
