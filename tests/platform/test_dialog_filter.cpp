// File-dialog filters: the program's "Name|*.a;*.b" form as Qt takes it.

#include "platform/dialog_service.h"

#include <gtest/gtest.h>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>

namespace {

// The patterns Qt's own file dialog reads out of one filter entry.
QStringList PatternsQtReads(const QStringList& entries, int entry) {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(entries);
  dialog.selectNameFilter(entries.at(entry));
  const QFileSystemModel* model = dialog.findChild<QFileSystemModel*>();
  return model ? model->nameFilters() : QStringList();
}

// Linux file dialogs compare names with the case as written.
bool Matches(const QStringList& patterns, const QString& file) {
  for (const QString& pattern : patterns) {
    const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern));
    if (wildcard.match(file).hasMatch()) return true;
  }
  return false;
}

TEST(DialogFilter, EveryPatternListBecomesBlankSeparatedInBothCases) {
  const struct {
    const char* filter;
    QStringList entries;
  } cases[] = {
      {"Polar HRM-Dateien (*.hrm)|*.hrm", {"Polar HRM-Dateien (*.hrm *.HRM)"}},
      {"Alle|*.hrm;*.tur", {"Alle (*.hrm *.HRM *.tur *.TUR)"}},
      // A list written into the name is replaced, not kept as one pattern.
      {"Google Earth Dateien (*.kml;*.kmz)|*.kml;*.kmz", {"Google Earth Dateien (*.kml *.KML *.kmz *.KMZ)"}},
      {"KVQ-Dateien (*.kvq)|*.kvq|Alle (*.*)|*.*", {"KVQ-Dateien (*.kvq *.KVQ)", "Alle (*.*)"}},
      // Words in brackets that are no patterns stay part of the name.
      {"Daten (alt)|*.Dat", {"Daten (alt) (*.Dat *.dat *.DAT)"}},
      {"Blanks| *.a ; *.b ", {"Blanks (*.a *.A *.b *.B)"}},
      {"Name|*.a|Dangling", {"Name (*.a *.A)"}},
      // Already in Qt's form: taken as it is.
      {"Bilder (*.png *.jpg);;Alle (*)", {"Bilder (*.png *.jpg)", "Alle (*)"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QtFilterList(QString::fromUtf8(c.filter)), c.entries) << c.filter;
    EXPECT_EQ(QtFilter(QString::fromUtf8(c.filter)), c.entries.join(QStringLiteral(";;"))) << c.filter;
  }
}

TEST(DialogFilter, QtFindsTheFilesOfEveryEntryInAnyCase) {
  const QStringList entries =
      QtFilterList(QStringLiteral("Google Earth Dateien (*.kml;*.kmz)|*.kml;*.kmz|"
                                  "Polar HRM-Dateien (*.hrm)|*.hrm"));
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(PatternsQtReads(entries, 0), (QStringList{"*.kml", "*.KML", "*.kmz", "*.KMZ"}));
  const struct {
    int entry;
    const char* file;
    bool shown;
  } cases[] = {
      {0, "tour.kml", true}, {0, "TOUR.KMZ", true}, {0, "tour.kmz", true},      {0, "tour.hrm", false},
      {1, "TOUR.HRM", true}, {1, "tour.hrm", true}, {1, "tour.hrm.txt", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Matches(PatternsQtReads(entries, c.entry), QString::fromUtf8(c.file)), c.shown)
        << c.entry << " " << c.file;
}

}  // namespace
