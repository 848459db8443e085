// The year lists of the chart menus, built from the statistics folder.

#include "tourdb/store/year_lists.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class YearListsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_.isValid()); }
  QString Folder() const { return temp_.path() + QLatin1Char('/'); }
  // A failed ASSERT leaves only this helper, not the test that called it.
  void Touch(const QString& name) {
    QFile f(Folder() + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  QTemporaryDir temp_;
};

TEST_F(YearListsTest, StemsAreTheFirstFiveCharactersSortedWithoutCase) {
  // Created out of order and with mixed case. The text file and the folder made below must not
  // appear in the list. The lower-case name keeps its spelling but sorts first; by character codes
  // it would come after the W names.
  for (const char* name : {"W2010.dat", "B2011.dat", "b2009.DAT", "B2010.dat", "notes.txt", "W2008.dat"})
    Touch(QLatin1String(name));
  QDir(temp_.path()).mkdir(QStringLiteral("folder"));
  const QStringList expected = {QStringLiteral("b2009"), QStringLiteral("B2010"), QStringLiteral("B2011"),
                                QStringLiteral("W2008"), QStringLiteral("W2010")};
  EXPECT_EQ(YearStemsInFolder(Folder()), expected);
}

TEST_F(YearListsTest, EmptyOrMissingFolderGivesNoItems) {
  EXPECT_TRUE(YearStemsInFolder(Folder()).isEmpty());
  // A missing folder or an empty path gives an empty list, not an error.
  EXPECT_TRUE(YearStemsInFolder(Folder() + QStringLiteral("missing/")).isEmpty());
  EXPECT_TRUE(YearStemsInFolder(QString()).isEmpty());
  EXPECT_TRUE(YearListLayout({}).isEmpty());
}

TEST_F(YearListsTest, FortyOneFilesStartASecondColumnAndHikingYearsAnother) {
  // 41 bike years 1970..2010 and three hiking years.
  for (int year = 1970; year <= 2010; ++year) Touch(QStringLiteral("B%1.dat").arg(year));
  for (int year = 2008; year <= 2010; ++year) Touch(QStringLiteral("W%1.dat").arg(year));
  const QList<YearListItem> items = YearListLayout(YearStemsInFolder(Folder()));
  ASSERT_EQ(items.size(), 44);
  EXPECT_EQ(items[0].Caption, QStringLiteral("B1970"));
  EXPECT_EQ(items[40].Caption, QStringLiteral("B2010"));
  EXPECT_EQ(items[41].Caption, QStringLiteral("W2008"));
  for (int i = 0; i < items.size(); ++i) {
    // Index 40 is the 41st item, which starts the second column, and index 41 is the first W year,
    // so two breaks follow each other directly.
    const bool breakExpected = i == 40 || i == 41;
    EXPECT_EQ(items[i].NewColumn, breakExpected) << i << " " << items[i].Caption.toStdString();
  }
}

TEST(YearListLayoutTest, ColumnBreaks) {
  struct Case {
    int BikeYears;
    int HikingYears;
    QList<int> Breaks;
  };
  // A break falls on each index that is a multiple of 40, except 0, and on the first W item. The W
  // break doesn't restart the count: with 45 and 40 years the breaks are at 40, 45 and 80, not at
  // 85.
  const Case cases[] = {
      {3, 0, {}},
      {0, 2, {0}},  // the first hiking item, even at the top
      {40, 0, {}},
      {41, 0, {40}},
      {81, 0, {40, 80}},
      {39, 2, {39, 40}},  // the first "W" at 39, then the 41st item
      {40, 1, {40}},      // both rules on the same item
      {45, 40, {40, 45, 80}},
  };
  for (const Case& c : cases) {
    QStringList stems;
    // The stems are built in sorted order, B before W, as the folder list delivers them.
    for (int i = 0; i < c.BikeYears; ++i) stems << QStringLiteral("B%1").arg(1900 + i);
    for (int i = 0; i < c.HikingYears; ++i) stems << QStringLiteral("W%1").arg(1900 + i);
    QList<int> breaks;
    const QList<YearListItem> items = YearListLayout(stems);
    for (int i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].Caption, stems[i]);
      if (items[i].NewColumn) breaks << i;
    }
    EXPECT_EQ(breaks, c.Breaks) << c.BikeYears << "+" << c.HikingYears;
  }
}

}  // namespace
