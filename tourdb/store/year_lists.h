#pragma once
// The year lists of the chart menus ("Jahr wählen", "Vergleichsjahr
// wählen"): one item per year balance file of the statistics folder, named
// by the file's first five characters (B2009, W2010 ...).

#include <QList>
#include <QString>
#include <QStringList>

// The first five characters of every "*.dat" file in the folder (any case of
// the extension), sorted case-insensitively: all "B" years before all "W"
// years, each ascending. An empty or missing folder gives an empty list.
QStringList YearStemsInFolder(const QString& statsFolder);

// One item of a year list.
struct YearListItem {
  QString Caption;         // "B2009"
  bool NewColumn = false;  // the item starts a new menu column
};

// The items of a sorted list: every 40th item (after the first) starts a new
// column, and so does the first item holding a "W", so that bike and hiking
// years stand apart.
QList<YearListItem> YearListLayout(const QStringList& stems);
