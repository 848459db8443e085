/*
 * Collects the year names from the statistics folder and arranges them into menu columns.
 * YearListLayout relies on the order YearStemsInFolder produces, since it breaks the column at the
 * first hiking year it meets.
 */
#include "tourdb/store/year_lists.h"

#include <QDir>

#include <algorithm>

namespace {
constexpr int kItemsPerColumn = 40;
}  // namespace

QStringList YearStemsInFolder(const QString& statsFolder) {
  QStringList stems;
  if (statsFolder.isEmpty()) return stems;
  QDir folder(statsFolder);
  if (!folder.exists()) return stems;
  // Name filters of QDir ignore case unless told otherwise, as the folder
  // listing of the system does.
  const QStringList names =
      folder.entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
  // The name is cut without a check of its form, and two files with the same first five characters
  // give two equal entries.
  for (const QString& name : names) stems << name.left(5);
  std::stable_sort(stems.begin(), stems.end(),
                   [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  return stems;
}

QList<YearListItem> YearListLayout(const QStringList& stems) {
  QList<YearListItem> items;
  bool hikingSeen = false;
  for (int i = 0; i < stems.size(); ++i) {
    YearListItem item;
    item.Caption = stems[i];
    // Counts by position in the whole list, not within a column: with 45 bike years, columns start
    // at items 40 and 45, and the next at 80.
    item.NewColumn = i > 0 && i % kItemsPerColumn == 0;
    if (!hikingSeen && item.Caption.contains(QLatin1Char('W'))) {
      hikingSeen = true;
      item.NewColumn = true;
    }
    items << item;
  }
  return items;
}
