#pragma once
// The census of the program's windows on the screen: while commands run, a
// watcher takes every window that comes up, waits until the screen shows it,
// checks it at its opening size and closes it again. The checks:
//   frame     the frame lies inside the screen's available area, and the
//             default (or OK) button can be reached there
//   ampersand no label shows a literal "&" (a mnemonic without its buddy)
//   children  no child control lies outside its window or is cut by it
//   pictures  every picture the window paints itself has more than one
//             colour, and two paints of the same state agree
//   charts    no axis or category label of a chart is elided
//   captions  every caption of a button, label and tab fits its control
//             (caption_fit.h)
//   clipped   no control is cut by the control that holds it: it lies inside
//             its parent, and content wider or taller than a scroll area's
//             view has the scroll bar to reach it
//   items     no item of a combo box (in its box and its list) or of a list,
//             tree or table is shortened or cut by its cell
//   headers   no caption of a table's header runs into its neighbour or is
//             cut, and no control lies over a header's captions
//   lists     no combo box's list shows more items than the box asks for
//             (its maxVisibleItems), and an open list stands under its box,
//             within the screen, with each item's start in sight
//   menus     no menu of the window leaves out a separator it begins with,
//             and on the screen each menu draws the lines its items call
//             for, one above its first item only where a line opens it
//             (menu_lines.h)
//   rightclick a right click on a tool-bar control brings up one window or
//             menu at most (popup_checks.h)
//   progress  the screen shows no progress bar while the window waits for
//             the user (popup_checks.h)
// and, for the profile chart, which is a picture: no comment label runs into
// another label of the chart on the screen (ShownLabelClashes).
// A picture label left blank (given a picture that is all white or clear),
// and one named as a picture that shows nothing at all, count under pictures. A window with pages (tabs, or a
// list choosing the pages of a stack) is checked on every page.

#include "caption_fit.h"
#include "menu_lines.h"
#include "popup_checks.h"
#include "screen_test.h"

#include "render/gdi_compat.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QStackedWidget>
#include <QApplication>
#include <QChartView>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <array>
#include <functional>
#include <iostream>

namespace screen {

enum CensusCheck {
  kFrame,
  kAmpersand,
  kChildren,
  kPictures,
  kChartLabels,
  kCaptions,
  kClipped,
  kItems,
  kHeaders,
  kLists,
  kMenus,
  kRightClick,
  kProgress,
  kCensusChecks
};
inline const char* const kCensusCheckNames[kCensusChecks] = {
    "frame", "ampersand", "children", "pictures", "charts", "captions",
    "clipped", "items", "headers", "lists", "menus", "rightclick", "progress"};

// One window's outcome: per check "ok", "MISS", "n/a" or "excl".
struct CensusRow {
  QString Window;
  QString Command;
  std::array<QString, kCensusChecks> Cells;
  QStringList Findings;
  QRect Frame;  // at the opening
};

// A window left out of one check, and why.
struct CensusExclusion {
  const char* WindowClass;
  CensusCheck Check;
  const char* Reason;
};

inline QString ClassOf(const QObject* object) { return QString::fromLatin1(object->metaObject()->className()); }

inline QString NameOf(const QWidget* widget) {
  QString name = widget->objectName();
  // A tool button made for a command is known by the command.
  if (auto* tool = qobject_cast<const QToolButton*>(widget); tool && name.isEmpty() && tool->defaultAction())
    name = tool->defaultAction()->objectName();
  return ClassOf(widget) + (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}

// True below a scroll area's viewport: scrolled content may lie outside.
inline bool InsideScrolledContent(const QWidget* widget, const QWidget* window) {
  for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget()); area && area->viewport() == up)
      return true;
  return false;
}

inline bool OneColour(const QImage& image) {
  if (image.isNull()) return true;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const QRgb first = rgb.pixel(0, 0);
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x)
      if (rgb.pixel(x, y) != first) return false;
  return true;
}

// A widget of the program's own that draws its face: not a Qt class and
// without child controls.
inline bool PaintsItself(const QWidget* widget) {
  if (ClassOf(widget).startsWith(QLatin1Char('Q'))) return false;
  // Drawn on a bare widget or frame, not a Qt control with its own face.
  const QMetaObject* base = widget->metaObject();
  while (base && !QString::fromLatin1(base->className()).startsWith(QLatin1Char('Q'))) base = base->superClass();
  if (!base || (qstrcmp(base->className(), "QWidget") != 0 && qstrcmp(base->className(), "QFrame") != 0)) return false;
  for (const QObject* child : widget->children())
    if (child->isWidgetType()) return false;
  return widget->width() >= 16 && widget->height() >= 16;
}

// The button the window's Enter or its OK means.
inline QPushButton* DefaultButton(QWidget* window) {
  const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
  for (QPushButton* button : buttons)
    if (button->isVisibleTo(window) && button->isDefault()) return button;
  static const QRegularExpression ok(QStringLiteral("^&?O&?[Kk]$"));
  for (QPushButton* button : buttons)
    if (button->isVisibleTo(window) && ok.match(button->text()).hasMatch()) return button;
  for (auto* box : window->findChildren<QDialogButtonBox*>())
    for (QAbstractButton* button : box->buttons())
      if (box->buttonRole(button) == QDialogButtonBox::AcceptRole && button->isVisibleTo(window))
        return qobject_cast<QPushButton*>(button);
  return nullptr;
}

inline void Mark(CensusRow& row, CensusCheck check, bool ok, const QString& finding = QString()) {
  if (!ok) {
    row.Cells[check] = QStringLiteral("MISS");
    if (!finding.isEmpty() && row.Findings.size() < 40)
      row.Findings << QString::fromLatin1(kCensusCheckNames[check]) + QStringLiteral(": ") + finding;
  } else if (row.Cells[check].isEmpty()) {
    row.Cells[check] = QStringLiteral("ok");
  }
}

// The page a window with page tabs opens at ("" without tabs): one window
// opened at different pages shows different controls.
inline QString OpeningPage(const QWidget* window) {
  for (const QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    if (!tabs->isVisible() || tabs->currentIndex() < 0) continue;
    bool outer = true;
    for (const QWidget* up = tabs->parentWidget(); up && up != window; up = up->parentWidget())
      outer = outer && !qobject_cast<const QTabWidget*>(up);
    if (outer) return WithoutMnemonic(tabs->tabText(tabs->currentIndex()));
  }
  // A list that chooses the pages of a stack (as many rows as pages).
  for (const QStackedWidget* stack : window->findChildren<QStackedWidget*>()) {
    if (!stack->isVisible() || stack->count() < 2) continue;
    for (const QListWidget* list : window->findChildren<QListWidget*>())
      if (list->isVisible() && list->count() == stack->count() && list->currentItem() &&
          !stack->isAncestorOf(list))
        return list->currentItem()->text();
  }
  return QString();
}

// The window's name in the census: class, object name, title and page (the
// page it opens at unless another is named).
inline QString CensusName(const QWidget* window, const QString& shownPage = QString()) {
  QString name = NameOf(window);
  const QString title = window->windowTitle();
  if (!title.isEmpty()) name += QStringLiteral(" \"") + title + QLatin1Char('"');
  const QString page = shownPage.isEmpty() ? OpeningPage(window) : shownPage;
  if (!page.isEmpty()) name += QStringLiteral(" [") + page + QLatin1Char(']');
  return name;
}

// A picture label left blank: it was given a picture whose every pixel is
// white or clear. (A label without a picture may be a place kept free, as
// the stars of a rating below its top.)
inline bool BlankPicture(const QLabel* label) {
  const QPixmap picture = label->pixmap();
  if (picture.isNull()) return false;
  const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) != 0 && (pixel | 0xff000000u) != 0xffffffffu) return false;
    }
  return true;
}

// The scroll area whose view the widget is (null for any other).
inline const QAbstractScrollArea* ScrollAreaOfViewport(const QWidget* widget) {
  auto* area = widget ? qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()) : nullptr;
  return area && area->viewport() == widget ? area : nullptr;
}

// Where a child is cut by the widget that holds it: outside its parent, or,
// in a scroll area's view, beyond it on a side that has no scroll bar.
inline bool CutByParent(const QWidget* child) {
  const QWidget* parent = child->parentWidget();
  if (!parent) return false;
  const QRect placed = child->geometry();
  const QRect room = parent->rect();
  if (room.contains(placed)) return false;
  const QAbstractScrollArea* area = ScrollAreaOfViewport(parent);
  if (!area) return true;
  const bool across = placed.left() < room.left() || placed.right() > room.right();
  const bool down = placed.top() < room.top() || placed.bottom() > room.bottom();
  const auto reachable = [](const QScrollBar* bar) { return bar && bar->isVisible() && bar->maximum() > 0; };
  return (across && !reachable(area->horizontalScrollBar())) || (down && !reachable(area->verticalScrollBar()));
}

// True when widget lies in the subtree of ancestor (or is it).
inline bool Within(const QWidget* widget, const QWidget* ancestor) {
  for (const QWidget* up = widget; up; up = up->parentWidget())
    if (up == ancestor) return true;
  return false;
}

// The controls drawn over a header: shown widgets stacked above it (later
// siblings of the header or of a widget holding it, and what they hold)
// that reach into its captions.
inline QStringList ControlsOverHeader(const QHeaderView* header, const QWidget* window) {
  QStringList over;
  const QRect shown(header->mapTo(window, QPoint(0, 0)), header->size());
  for (const QWidget* below = header; below && below != window; below = below->parentWidget()) {
    const QWidget* holder = below->parentWidget();
    if (!holder) break;
    const QObjectList& siblings = holder->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(below)) + 1; i < siblings.size(); ++i) {
      auto* sibling = qobject_cast<QWidget*>(siblings[i]);
      if (!sibling || sibling->isWindow() || !sibling->isVisible()) continue;
      QList<QWidget*> candidates{sibling};
      candidates += sibling->findChildren<QWidget*>();
      for (const QWidget* candidate : candidates) {
        if (!candidate->isVisible() || candidate->isWindow()) continue;
        // A holder only counts by what it paints: its leaves, or itself when filled.
        const bool leaf = candidate->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
        if (!leaf && !candidate->autoFillBackground()) continue;
        const QRect placed(candidate->mapTo(window, QPoint(0, 0)), candidate->size());
        const QRect common = placed & shown;
        if (common.width() > 2 && common.height() > 2) over << NameOf(candidate);
      }
    }
  }
  return over;
}

// Checks one window as it stands on the screen.
inline CensusRow ExamineWindow(QWidget* window) {
  CensusRow row;
  row.Window = CensusName(window);
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen->availableGeometry();

  // Frame and default button.
  const QRect frame = window->frameGeometry();
  row.Frame = frame;
  Mark(row, kFrame, area.contains(frame),
       QStringLiteral("frame %1,%2 %3x%4 outside %5x%6")
           .arg(frame.x())
           .arg(frame.y())
           .arg(frame.width())
           .arg(frame.height())
           .arg(area.width())
           .arg(area.height()));
  if (QPushButton* button = DefaultButton(window)) {
    const QPoint centre = button->mapTo(window, button->rect().center());
    const QPoint onScreen = button->mapToGlobal(button->rect().center());
    const bool reachable = button->isVisible() && window->rect().contains(centre) && area.contains(onScreen) &&
                           button->visibleRegion().contains(button->rect().center());
    Mark(row, kFrame, reachable, QStringLiteral("button \"%1\" out of reach").arg(button->text()));
  }

  // Literal ampersands: a label without a buddy shows its mnemonic sign.
  static const QRegularExpression mnemonic(QStringLiteral("&\\S"));
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(window) || label->buddy()) continue;
    const QString text = label->text();
    const bool rich =
        label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    Mark(row, kAmpersand, rich || !mnemonic.match(text).hasMatch(), QStringLiteral("label \"%1\"").arg(text));
  }
  if (row.Cells[kAmpersand].isEmpty()) row.Cells[kAmpersand] = QStringLiteral("ok");

  // Children inside the window.
  const QRect inside = window->rect();
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (!child->isVisible() || child->isWindow() || child->width() <= 0 || child->height() <= 0) continue;
    if (InsideScrolledContent(child, window)) continue;
    const QRect placed(child->mapTo(window, QPoint(0, 0)), child->size());
    Mark(row, kChildren, inside.contains(placed),
         QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
             .arg(NameOf(child))
             .arg(placed.x())
             .arg(placed.y())
             .arg(placed.width())
             .arg(placed.height())
             .arg(inside.width())
             .arg(inside.height()));
  }
  if (row.Cells[kChildren].isEmpty()) row.Cells[kChildren] = QStringLiteral("ok");

  // Pictures: the label pictures and the program's own painted controls.
  bool anyPicture = false;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->width() < 4 || label->height() < 4 || label->pixmap().isNull()) continue;
    anyPicture = true;
    Mark(row, kPictures, !BlankPicture(label), NameOf(label) + QStringLiteral(" is left blank"));
    const QPixmap picture = label->pixmap();
    if (picture.width() < 24 || picture.height() < 24) continue;
    Mark(row, kPictures, !OneColour(picture.toImage()), NameOf(label) + QStringLiteral(" shows one colour"));
  }
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->width() < 4 || label->height() < 4 || !EmptyPictureLabel(label)) continue;
    anyPicture = true;
    Mark(row, kPictures, false, NameOf(label) + QStringLiteral(" shows no picture"));
  }
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisible() || !PaintsItself(widget)) continue;
    anyPicture = true;
    const QImage first = widget->grab().toImage();
    const QImage second = widget->grab().toImage();
    Mark(row, kPictures, !OneColour(first), NameOf(widget) + QStringLiteral(" paints one colour"));
    Mark(row, kPictures, first == second, NameOf(widget) + QStringLiteral(" paints differently twice"));
  }
  if (!anyPicture) row.Cells[kPictures] = QStringLiteral("n/a");

  // Chart labels.
  const QList<QChartView*> charts = window->findChildren<QChartView*>();
  for (QChartView* chart : charts) {
    if (!chart->isVisible() || !chart->scene()) continue;
    for (QGraphicsItem* item : chart->scene()->items()) {
      auto* text = dynamic_cast<QGraphicsTextItem*>(item);
      if (!text || !text->isVisible()) continue;
      const QString shown = text->toPlainText();
      Mark(row, kChartLabels, !shown.contains(QChar(0x2026)) && !shown.endsWith(QStringLiteral("...")),
           NameOf(chart) + QStringLiteral(" label \"%1\" at %2,%3 in %4x%5")
                               .arg(shown)
                               .arg(text->scenePos().x())
                               .arg(text->scenePos().y())
                               .arg(chart->width())
                               .arg(chart->height()));
    }
    if (row.Cells[kChartLabels].isEmpty()) row.Cells[kChartLabels] = QStringLiteral("ok");
  }
  if (row.Cells[kChartLabels].isEmpty()) row.Cells[kChartLabels] = QStringLiteral("n/a");

  // Captions: each shown control of the window shows its whole caption.
  const auto markCut = [&row](const QWidget* control, const CutCaption& cut) {
    Mark(row, kCaptions, false,
         QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
             .arg(NameOf(control), cut.Text)
             .arg(cut.Needed.width())
             .arg(cut.Needed.height())
             .arg(cut.Room.width())
             .arg(cut.Room.height()));
  };
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisible() || control->width() <= 0 || control->height() <= 0) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      if (const std::optional<CutCaption> cut = CutButtonCaption(button)) markCut(control, *cut);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
      if (const std::optional<CutCaption> cut = CutLabelCaption(label)) markCut(control, *cut);
    } else if (auto* tabs = qobject_cast<QTabBar*>(control)) {
      for (const CutCaption& cut : CutTabCaptions(tabs)) markCut(control, cut);
    }
  }
  if (row.Cells[kCaptions].isEmpty()) row.Cells[kCaptions] = QStringLiteral("ok");

  // Controls cut by what holds them.
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (!child->isVisible() || child->isWindow() || child->width() <= 0 || child->height() <= 0) continue;
    if (child->parentWidget() == window) continue;  // the children check
    if (!CutByParent(child)) continue;
    const QRect placed = child->geometry();
    Mark(row, kClipped, false,
         QStringLiteral("%1 at %2,%3 %4x%5 in %6 %7x%8")
             .arg(NameOf(child))
             .arg(placed.x())
             .arg(placed.y())
             .arg(placed.width())
             .arg(placed.height())
             .arg(NameOf(child->parentWidget()))
             .arg(child->parentWidget()->width())
             .arg(child->parentWidget()->height()));
  }
  if (row.Cells[kClipped].isEmpty()) row.Cells[kClipped] = QStringLiteral("ok");

  // Items of combo boxes and item views.
  const auto markItem = [&row](const QWidget* control, const CutCaption& cut) {
    Mark(row, kItems, false,
         QStringLiteral("%1 \"%2\" needs %3, has %4")
             .arg(NameOf(control), cut.Text)
             .arg(cut.Needed.width())
             .arg(cut.Room.width()));
  };
  bool anyItems = false;
  for (QComboBox* combo : window->findChildren<QComboBox*>()) {
    if (!combo->isVisible()) continue;
    anyItems = true;
    for (const CutCaption& cut : CutComboItems(combo)) markItem(combo, cut);
  }
  for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
    if (!view->isVisible() || qobject_cast<QHeaderView*>(view)) continue;
    anyItems = true;
    for (const CutCaption& cut : CutViewItems(view)) markItem(view, cut);
  }
  if (row.Cells[kItems].isEmpty()) row.Cells[kItems] = anyItems ? QStringLiteral("ok") : QStringLiteral("n/a");

  // Table headers.
  bool anyHeader = false;
  for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
    if (!header->isVisible() || header->count() == 0) continue;
    anyHeader = true;
    for (const CutCaption& cut : CutHeaderSections(header))
      Mark(row, kHeaders, false,
           QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
               .arg(NameOf(header), cut.Text)
               .arg(cut.Needed.width())
               .arg(cut.Needed.height())
               .arg(cut.Room.width())
               .arg(cut.Room.height()));
    for (const QString& over : ControlsOverHeader(header, window))
      Mark(row, kHeaders, false, over + QStringLiteral(" lies over ") + NameOf(header));
  }
  if (row.Cells[kHeaders].isEmpty()) row.Cells[kHeaders] = anyHeader ? QStringLiteral("ok") : QStringLiteral("n/a");

  // Combo lists no longer than asked for.
  bool anyList = false;
  for (QComboBox* combo : window->findChildren<QComboBox*>()) {
    if (!combo->isVisible()) continue;
    anyList = true;
    const int shown = PopupRowsShown(combo);
    Mark(row, kLists, shown <= combo->maxVisibleItems(),
         QStringLiteral("%1 shows %2 items, asks for %3").arg(NameOf(combo)).arg(shown).arg(combo->maxVisibleItems()));
  }
  // Each open list beside its box and within the screen.
  for (QComboBox* combo : window->findChildren<QComboBox*>()) {
    if (!combo->isVisible()) continue;
    const QString fault = ListPlaceFault(combo);
    Mark(row, kLists, fault.isEmpty(), NameOf(combo) + QLatin1Char(' ') + fault);
  }
  if (row.Cells[kLists].isEmpty()) row.Cells[kLists] = anyList ? QStringLiteral("ok") : QStringLiteral("n/a");

  // Menus that begin with a separator draw it.
  bool anyMenu = false;
  for (QMenu* menu : window->findChildren<QMenu*>()) {
    anyMenu = true;
    const QAction* dropped = DroppedLeadingSeparator(menu);
    Mark(row, kMenus, !dropped,
         QStringLiteral("QMenu %1 leaves out its leading separator").arg(menu->objectName()));
  }
  // Each menu as the screen draws it, opened over the window. A window may
  // come to the front when it is first activated (the map view does), over
  // a menu opened before: the menus open once it is active, as a user's do.
  if (window->isWindow() && !window->findChildren<QMenu*>().isEmpty()) QTest::qWaitForWindowActive(window, 10000);
  const QPoint menuPlace = window->mapToGlobal(window->rect().center() / 2);
  for (QMenu* menu : window->findChildren<QMenu*>()) {
    const QString fault = MenuLinesFault(menu, menuPlace);
    const QString menuName =
        menu->objectName().isEmpty() ? QStringLiteral("of ") + NameOf(menu->parentWidget()) : menu->objectName();
    Mark(row, kMenus, fault.isEmpty(), QStringLiteral("QMenu %1 %2").arg(menuName, fault));
  }
  if (row.Cells[kMenus].isEmpty()) row.Cells[kMenus] = anyMenu ? QStringLiteral("ok") : QStringLiteral("n/a");

  // Progress bars while the window waits.
  const QStringList bars = ProgressBarsAtRest(window);
  Mark(row, kProgress, bars.isEmpty(), bars.join(QStringLiteral(", ")) + QStringLiteral(" shown at rest"));

  // One window or menu at most for a right click on a tool-bar control.
  const QList<QWidget*> barControls = ToolBarControls(window);
  QPointer<QWidget> guard(window);
  for (QWidget* control : barControls) {
    if (!guard || !guard->isVisible()) break;
    QPointer<QWidget> held(control);
    if (!held || !held->isVisible()) continue;
    const QStringList opened = RightClickWatch().Run(control);
    Mark(row, kRightClick, opened.size() <= 1,
         NameOf(control) + QStringLiteral(" opens ") + opened.join(QStringLiteral(", ")));
  }
  if (row.Cells[kRightClick].isEmpty())
    row.Cells[kRightClick] = barControls.isEmpty() ? QStringLiteral("n/a") : QStringLiteral("ok");
  return row;
}

// The pages of a window other than the one it shows, each as a name and a
// way to show it: the tabs of its outer tab widgets, and the rows of a list
// that chooses the pages of a stack (as many rows as pages).
struct CensusPage {
  QString Name;
  std::function<void()> Show;
};

inline QList<CensusPage> OtherPages(QWidget* window) {
  QList<CensusPage> pages;
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    if (!tabs->isVisible()) continue;
    bool outer = true;
    for (const QWidget* up = tabs->parentWidget(); up && up != window; up = up->parentWidget())
      outer = outer && !qobject_cast<const QTabWidget*>(up);
    if (!outer) continue;
    QPointer<QTabWidget> guard(tabs);
    for (int i = 0; i < tabs->count(); ++i) {
      if (i == tabs->currentIndex() || !tabs->isTabEnabled(i) || !tabs->isTabVisible(i)) continue;
      pages << CensusPage{WithoutMnemonic(tabs->tabText(i)), [guard, i] {
                            if (guard) guard->setCurrentIndex(i);
                          }};
    }
  }
  for (QStackedWidget* stack : window->findChildren<QStackedWidget*>()) {
    if (!stack->isVisible() || stack->count() < 2) continue;
    for (QListWidget* list : window->findChildren<QListWidget*>()) {
      if (!list->isVisible() || list->count() != stack->count() || Within(list, stack)) continue;
      QPointer<QListWidget> guard(list);
      for (int i = 0; i < list->count(); ++i)
        if (i != list->currentRow())
          pages << CensusPage{list->item(i)->text(), [guard, i] {
                                if (guard) guard->setCurrentRow(i);
                              }};
      break;
    }
  }
  return pages;
}

// Takes every window that comes up while it watches, checks and closes it.
class WindowCensus {
 public:
  // allPages: each window's other pages are checked too (a census of
  // placements alone needs only the page a window opens at).
  explicit WindowCensus(QList<QWidget*> known, bool allPages = true) : all_pages_(allPages) {
    for (QWidget* widget : known) known_ << widget;
    // Windows already up are not the commands'.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible()) known_ << widget;
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Sweep(); });
  }

  // Runs open (a command) while watching; windows it leaves open are taken
  // when it returns.
  void Watch(const QString& command, const std::function<void()>& open) {
    command_ = command;
    timer_.start();
    open();
    timer_.stop();
    Sweep();
    command_.clear();
  }

  const QList<CensusRow>& Rows() const { return rows_; }
  bool Seen(const QString& windowClass) const { return classes_.contains(windowClass); }
  // How many windows were taken so far, a window shown again counted again.
  int Taken() const { return taken_count_; }

 private:
  static bool Candidate(const QWidget* widget) {
    if (!widget->isWindow() || !widget->isVisible() || qobject_cast<const QMenu*>(widget)) return false;
    // Not while it is being shown: a window filling itself in its show
    // event (events pumped) gets its native window only afterwards, and
    // could never be exposed before that returns.
    if (!widget->windowHandle() || !widget->windowHandle()->isVisible()) return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
  }

  void Sweep() {
    if (busy_) return;
    busy_ = true;
    // A window taken and closed may come up again: the program keeps some
    // windows and shows them for several commands.
    taken_.removeIf([](const QPointer<QWidget>& each) { return !each || !each->isVisible(); });
    for (bool found = true; found;) {
      found = false;
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (Handled(widget) || !Candidate(widget)) continue;
        taken_ << widget;
        found = true;
        Take(widget);
        break;
      }
    }
    busy_ = false;
  }

  void Take(QWidget* window) {
    QPointer<QWidget> guard(window);
    const bool exposed = WaitExposed(window) && guard && WaitForRepaint(window);
    if (!guard) return;
    const QString key = CensusName(window);
    classes_.insert(ClassOf(window));
    ++taken_count_;
    if (!keys_.contains(key)) {
      keys_.insert(key);
      CensusRow row = ExamineWindow(window);
      row.Command = command_;
      if (!exposed) Mark(row, kFrame, false, QStringLiteral("never exposed"));
      rows_ << row;
      // The other pages, each as the user brings it up.
      for (const CensusPage& page : all_pages_ ? OtherPages(window) : QList<CensusPage>()) {
        if (!guard || !guard->isVisible()) break;
        const QString pageKey = CensusName(window, page.Name);
        if (keys_.contains(pageKey)) continue;
        keys_.insert(pageKey);
        page.Show();
        if (!guard || !WaitForRepaint(window) || !guard) break;
        CensusRow pageRow = ExamineWindow(window);
        pageRow.Window = pageKey;
        pageRow.Command = command_;
        rows_ << pageRow;
      }
    }
    Close(guard);
  }

  static void Close(QPointer<QWidget> window) {
    if (!window) return;
    if (auto* dialog = qobject_cast<QDialog*>(window.data()))
      dialog->reject();
    else
      window->close();
    QCoreApplication::processEvents();
    if (window && window->isVisible()) window->hide();
  }

  // Held weakly: a new window may come up where a closed one lay.
  bool Handled(const QWidget* widget) const {
    for (const QList<QPointer<QWidget>>* list : {&known_, &taken_})
      for (const QPointer<QWidget>& each : *list)
        if (each.data() == widget) return true;
    return false;
  }

  QList<QPointer<QWidget>> known_;
  QList<QPointer<QWidget>> taken_;
  QSet<QString> keys_;
  QSet<QString> classes_;
  int taken_count_ = 0;
  QList<CensusRow> rows_;
  QString command_;
  QTimer timer_;
  bool busy_ = false;
  bool all_pages_ = true;
};

// The table of windows and checks, with the findings below each missing row.
inline void PrintCensus(const QList<CensusRow>& rows, const QString& screenName) {
  std::cout << "\nWindow census on " << screenName.toStdString() << " (" << rows.size() << " windows)\n";
  std::cout << "| window | command |";
  for (const char* name : kCensusCheckNames) std::cout << ' ' << name << " |";
  std::cout << "\n|---|---|";
  for (int check = 0; check < kCensusChecks; ++check) std::cout << "---|";
  std::cout << '\n';
  for (const CensusRow& row : rows) {
    std::cout << "| " << row.Window.toStdString() << " | " << row.Command.toStdString() << " |";
    for (const QString& cell : row.Cells) std::cout << ' ' << cell.toStdString() << " |";
    std::cout << '\n';
  }
  for (const CensusRow& row : rows)
    for (const QString& finding : row.Findings)
      std::cout << "  " << row.Window.toStdString() << ": " << finding.toStdString() << '\n';
}

// ---- Labels on the profile chart, as the screen shows them ---------------------
// The profile chart is a picture, not a window of controls: its labels are
// read from the screen's pixels. Two pictures of the chart in sight are
// taken, one with the watched labels (comments, the highest point's mark)
// and one with them switched off; the drawing's log of the same chart tells
// where each text stands and in which colour. A watched label's letters are
// the pixels of its cell that switching it off changes; another text's
// letters are the pixels of its cell near its colour in the picture without
// the watched labels. A watched label runs into another text where one of
// its letters' pixels lies on or touches one of the other's, and is hidden
// where fewer than three quarters of the pixels its letters take alone
// stand out on the screen.

// The part of the chart the screen shows, in the picture's coordinates
// (the canvas shows the picture at its origin).
struct ShownChart {
  QImage Pixels;
  QPoint Origin;
};

inline ShownChart ShownChartPixels(QWidget* canvas) {
  const QRect seen = canvas->visibleRegion().boundingRect();
  return {ShownPixels(canvas, seen), seen.topLeft()};
}

// The pixels a text's letters take, drawn alone in its font, turn and
// alignment on a blank picture: what the screen should show of it.
inline int LetterPixels(const TextLogEntry& entry) {
  const QRect box = entry.Cell.boundingRect();
  constexpr int kMargin = 4;
  QImage alone(box.size() + QSize(2 * kMargin, 2 * kMargin), QImage::Format_RGB32);
  alone.fill(Qt::white);
  {
    GdiCanvas canvas(alone);
    canvas.SetFontName(entry.Family);
    canvas.SetFontHeight(entry.PixelSize);
    canvas.SetFontBold(entry.Bold);
    canvas.SetFontItalic(entry.Italic);
    canvas.SetFontColor(Qt::black);
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.SetFontAngle(entry.AngleTenths);
    canvas.SetTextAlign(entry.Align);
    canvas.TextOut(entry.X - box.left() + kMargin, entry.Y - box.top() + kMargin, entry.Text);
  }
  int letters = 0;
  for (int y = 0; y < alone.height(); ++y)
    for (int x = 0; x < alone.width(); ++x) letters += alone.pixel(x, y) != QColor(Qt::white).rgb();
  return letters;
}

inline QStringList ShownLabelClashes(const ShownChart& with, const ShownChart& without,
                                     const QVector<TextLogEntry>& texts, const QSet<QString>& watched) {
  if (with.Origin != without.Origin || with.Pixels.size() != without.Pixels.size())
    return {QStringLiteral("the chart moved between its two pictures")};
  const QRect seen(with.Origin, with.Pixels.size());
  const auto at = [&seen](const QImage& image, QPoint p) { return image.pixel(p - seen.topLeft()); };
  const auto inCell = [&seen](const TextLogEntry& entry, QPoint p) {
    return seen.contains(p) && entry.Cell.containsPoint(p, Qt::OddEvenFill);
  };
  const auto where = [](const TextLogEntry& entry) {
    return QStringLiteral("\"%1\" at %2,%3").arg(entry.Text).arg(entry.X).arg(entry.Y);
  };
  // The letters of a watched label: what switching it off changes.
  const auto watchedInk = [&](const TextLogEntry& entry, QPoint p) {
    return inCell(entry, p) && Differs(at(with.Pixels, p), at(without.Pixels, p));
  };
  // The letters of another text: pixels near its colour, unlike the face
  // its cell shows most.
  const auto faceOf = [&](const TextLogEntry& entry) {
    QHash<QRgb, int> counts;
    const QRect box = entry.Cell.boundingRect() & seen;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        if (inCell(entry, QPoint(x, y))) ++counts[at(without.Pixels, QPoint(x, y))];
    QRgb face = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
      if (it.value() > most) most = it.value(), face = it.key();
    return face;
  };
  const auto nearColour = [](QRgb pixel, const QColor& colour) { return ColourDistance(pixel, colour.rgb()) <= 120; };

  QStringList findings;
  for (qsizetype i = 0; i < texts.size(); ++i) {
    const TextLogEntry& label = texts[i];
    if (!watched.contains(label.Text) || label.Cell.isEmpty()) continue;
    const QRect box = label.Cell.boundingRect();
    QList<QPoint> ink;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        if (watchedInk(label, QPoint(x, y))) ink << QPoint(x, y);
    // Its letters stand out from what lies under them (a label in the
    // profile's colour drawn over the profile shows nothing).
    const int letters = LetterPixels(label);
    if (seen.contains(box) && ink.size() * 4 < letters * 3)
      findings << QStringLiteral("label %1 is hidden: %2 of its %3 letter pixels show on the screen")
                      .arg(where(label))
                      .arg(ink.size())
                      .arg(letters);
    if (ink.isEmpty()) continue;
    for (qsizetype j = 0; j < texts.size(); ++j) {
      const TextLogEntry& other = texts[j];
      if (j == i || other.Text.trimmed().isEmpty() || other.Cell.isEmpty()) continue;
      const bool otherWatched = watched.contains(other.Text);
      // A pair of watched labels is told once.
      if (otherWatched && j < i) continue;
      if (!other.Cell.boundingRect().adjusted(-2, -2, 2, 2).intersects(box)) continue;
      const QRgb face = otherWatched ? 0 : faceOf(other);
      const auto otherInk = [&](QPoint p) {
        if (otherWatched) return watchedInk(other, p);
        if (!inCell(other, p)) return false;
        const QRgb pixel = at(without.Pixels, p);
        return nearColour(pixel, other.Color) && Differs(pixel, face);
      };
      bool touches = false;
      for (const QPoint& p : ink) {
        for (int dy = -1; dy <= 1 && !touches; ++dy)
          for (int dx = -1; dx <= 1 && !touches; ++dx) touches = otherInk(p + QPoint(dx, dy));
        if (touches) break;
      }
      if (touches) findings << QStringLiteral("label %1 runs into %2 on the screen").arg(where(label), where(other));
    }
  }
  return findings;
}

// ---- Place lists ----------------------------------------------------------------
// The place buttons of a calculator (the buttons that pop up its menu
// "PlaceMenu"), each clicked on the screen: the menu comes up on the screen
// and offers at least one place. One finding per button that does not.
inline QStringList PlaceListFindings(QWidget* window, const QStringList& buttonNames) {
  QStringList findings;
  auto* menu = window->findChild<QMenu*>(QStringLiteral("PlaceMenu"));
  if (!menu) return {QStringLiteral("places: no place menu")};
  for (const QString& name : buttonNames) {
    auto* button = window->findChild<QToolButton*>(name);
    if (!button || !button->isVisible()) {
      findings << QStringLiteral("places: %1 not shown").arg(name);
      continue;
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    if (!PumpUntil([menu] { return menu->isVisible(); })) {
      findings << QStringLiteral("places: %1 opens no place list").arg(name);
      continue;
    }
    int places = 0;
    for (const QAction* item : menu->actions()) places += item->text().isEmpty() ? 0 : 1;
    if (places == 0) findings << QStringLiteral("places: the list of %1 is empty").arg(name);
    const QRect area = menu->screen() ? menu->screen()->availableGeometry() : QRect();
    if (!area.intersects(menu->geometry())) findings << QStringLiteral("places: the list of %1 lies off the screen").arg(name);
    QTest::keyClick(menu, Qt::Key_Escape);
    if (!PumpUntil([menu] { return !menu->isVisible(); })) menu->hide();
  }
  return findings;
}

}  // namespace screen
