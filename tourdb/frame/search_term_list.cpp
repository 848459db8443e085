/*
 * Keeps a short most-recent-first list of search terms and moves it between memory and a
 * Windows-1252 text file. AddSearchTerm changes only the list in memory; the caller has to pass it
 * to SaveSearchTerms to keep it.
 */
#include "tourdb/frame/search_term_list.h"

#include "platform/atomic_file.h"
#include "platform/cp1252.h"

#include <QFile>

QString SearchTermListPath(const QString& baseFolder) {
  if (baseFolder.isEmpty()) return {};
  QString folder = baseFolder;
  if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
  return folder + QStringLiteral("Trailvex.sul");
}

QStringList LoadSearchTerms(const QString& path) {
  QStringList terms;
  if (path.isEmpty()) return terms;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return terms;
  // A file edited elsewhere may end its lines with LF alone.
  const QByteArray bytes = file.read(64 * 1024);
  for (QByteArray line : bytes.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    // Blank lines are skipped before the count is checked, so they use up none of the 20 places.
    if (line.trimmed().isEmpty()) continue;
    terms << Cp1252ToUnicode(line);
    if (terms.size() == kMaxSearchTerms) break;
  }
  return terms;
}

bool SaveSearchTerms(const QString& path, const QStringList& terms, QString* error) {
  if (path.isEmpty()) return false;
  QByteArray bytes;
  for (const QString& term : terms.mid(0, kMaxSearchTerms)) bytes += UnicodeToCp1252(term) + "\r\n";
  return WriteFileAtomically(path, bytes, error);
}

bool AddSearchTerm(QStringList& terms, const QString& term) {
  if (term.size() < kMinSearchTermLength) return false;
  if (term.contains(u'\r') || term.contains(u'\n')) return false;
  const QStringList before = terms;
  // Runs backwards because removeAt shifts the later entries down.
  for (qsizetype i = terms.size() - 1; i >= 0; --i)
    if (terms.at(i).compare(term, Qt::CaseInsensitive) == 0) terms.removeAt(i);
  terms.prepend(term);
  while (terms.size() > kMaxSearchTerms) terms.removeLast();
  // Adding the term already on top gives false; the same term in other capitals replaces it and
  // gives true.
  return terms != before;
}
