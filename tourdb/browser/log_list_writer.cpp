/*
 * Turns rows of cells into Windows-1252 text, derives the list's path from a record set name and
 * writes the file in one atomic step.
 */
#include "tourdb/browser/log_list_writer.h"

#include "model/file_utils.h"
#include "platform/atomic_file.h"
#include "platform/cp1252.h"
#include "tourdb/store/stored_names.h"

QByteArray LogListText(const QList<QStringList>& rows) {
  QByteArray bytes;
  for (const QStringList& row : rows) {
    bytes += UnicodeToCp1252(row.join(QLatin1Char('\t')));
    bytes += "\r\n";
  }
  return bytes;
}

QString LogListPath(const QString& datasFolder, const QString& recordSetName) {
  const QString name = recordSetName.trimmed();
  if (datasFolder.isEmpty() || name.isEmpty()) return {};
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  // A dot in first place is no extension: ".dat" becomes ".dat.txt".
  const QString listName = (dot > 0 ? name.left(dot) : name) + QStringLiteral(".txt");
  if (!IsSafeStoredName(listName)) return {};
  return IncludeBackslash(datasFolder) + listName;
}

bool WriteLogList(const QString& path, const QList<QStringList>& rows) {
  // LogListPath's empty result for a refused name ends here as an ordinary failure.
  if (path.isEmpty()) return false;
  return WriteFileAtomically(path, LogListText(rows));
}
