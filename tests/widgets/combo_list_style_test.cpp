// The combo list rule: an opened list shows at most the rows its box asks
// for, scrolls to the others, and shows each item whole.

#include "widgets/combo_list_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct ListCase {
  const char* Name;
  int Items;
  bool Pictures;
  int Shown;  // rows the open list shows
};

void PrintTo(const ListCase& list, std::ostream* out) { *out << list.Name; }

class ComboListRule : public ::testing::TestWithParam<ListCase> {};

TEST_P(ComboListRule, TheOpenListKeepsToItsRowsAndShowsEachItemWhole) {
  const ListCase& list = GetParam();
  ComboListStyle style;
  QWidget window;
  auto* combo = new QComboBox(&window);
  combo->setStyle(&style);
  combo->view()->setStyle(&style);
  QPixmap swatch(16, 16);
  swatch.fill(Qt::darkRed);
  for (int i = 0; i < list.Items; ++i) {
    const QString text =
        (i % 3 == 1 ? QStringLiteral("Kastanienbraun dunkel ") : QStringLiteral("Rot ")) + QString::number(i);
    if (list.Pictures)
      combo->addItem(QIcon(swatch), text);
    else
      combo->addItem(text);
  }
  combo->setGeometry(10, 10, 60, combo->sizeHint().height());
  window.resize(300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, combo->rect().center());
  QAbstractItemView* view = combo->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 120000));
  const QRect room = view->viewport()->rect();
  const QFontMetrics metrics(view->font());
  int shown = 0;
  for (int row = 0; row < combo->count(); ++row) {
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    if (cell.intersects(room)) ++shown;
    const int picture = list.Pictures ? 20 : 0;
    EXPECT_GE(cell.width(), metrics.horizontalAdvance(combo->itemText(row)) + picture + 18)
        << combo->itemText(row).toStdString();
  }
  EXPECT_EQ(shown, list.Shown);
  EXPECT_EQ(view->verticalScrollBar()->isVisible(), list.Items > combo->maxVisibleItems());
  // The list drops down under its box instead of over it.
  EXPECT_GE(view->window()->geometry().top(), combo->mapToGlobal(QPoint(0, combo->height())).y() - 1);
  combo->hidePopup();
}

INSTANTIATE_TEST_SUITE_P(Lists, ComboListRule,
                         ::testing::Values(ListCase{"Long", 34, false, 10}, ListCase{"LongWithPictures", 21, true, 10},
                                           ListCase{"Short", 4, false, 4}),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.Name); });

// A list whose widest item is wider than the screen right of its box (the
// import's "all formats" filter) stays under its box within the screen and
// shortens that item in its middle; an ordinary list is as wide as its
// widest item, as before.
TEST(ComboListRule, AListWiderThanTheScreenStaysUnderItsBoxWithinTheScreen) {
  ComboListStyle style;
  QWidget window;
  auto* combo = new QComboBox(&window);
  combo->setStyle(&style);
  combo->view()->setStyle(&style);
  QString all = QStringLiteral("Alle unterstützten Formate (");
  for (int i = 0; i < 60; ++i) all += QStringLiteral("*.f%1 *.F%1 ").arg(i);
  all += QLatin1Char(')');
  combo->addItem(all);
  combo->addItem(QStringLiteral("Polar HRM-Dateien (*.hrm *.HRM)"));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  window.setGeometry(area.left() + area.width() / 3, area.top() + 40, 300, 120);
  combo->setGeometry(10, 10, 200, combo->sizeHint().height());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_GT(QFontMetrics(combo->view()->font()).horizontalAdvance(all), area.width());

  QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, combo->rect().center());
  QAbstractItemView* view = combo->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 120000));
  const QRect list = view->window()->geometry();
  const QPoint box = combo->mapToGlobal(QPoint(0, 0));
  EXPECT_TRUE(area.contains(list)) << list.x() << "," << list.y() << " " << list.width() << "x" << list.height();
  EXPECT_LE(std::abs(list.left() - box.x()), 2) << list.left() << " vs " << box.x();
  EXPECT_GE(list.top(), box.y() + combo->height() - 1);
  EXPECT_GE(list.right(), area.right() - 2);
  // The long item keeps its start: shortened in its middle, not at its start.
  EXPECT_NE(view->textElideMode(), Qt::ElideLeft);
  EXPECT_NE(view->textElideMode(), Qt::ElideNone);
  // The short item shows whole.
  const QRect cell = view->visualRect(view->model()->index(1, 0));
  EXPECT_GE(cell.width(), QFontMetrics(view->font()).horizontalAdvance(combo->itemText(1)));
  combo->hidePopup();
}

TEST(ComboListRule, TheProgramsStyleCarriesTheRule) {
  const QString before = QApplication::style()->name();
  InstallComboListStyle();
  QStyle* installed = QApplication::style();
  ASSERT_NE(qobject_cast<ComboListStyle*>(installed), nullptr);
  EXPECT_EQ(installed->styleHint(QStyle::SH_ComboBox_Popup), 0);
  // A second call keeps the style in force.
  InstallComboListStyle();
  EXPECT_EQ(QApplication::style(), installed);
  // The rest of the process keeps its look as it was.
  QApplication::setStyle(before);
}

}  // namespace
