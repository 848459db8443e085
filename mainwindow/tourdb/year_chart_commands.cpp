/*
 * Runs the year, month and day charts' menus: which items a tab shows, which are ticked, which
 * year file is drawn and which it is compared with. State lives in two places, the global Options
 * and the check marks, where most switches exist twice, once in the popup and once in the main
 * menu. A command changes one or both and then asks the form for a redraw; the menus are brought
 * in line with Options when they open. BindYearChartCommands connects the form's own commands, and
 * InstallYearChartServices gives mouse, keypad and gesture code its entry points.
 */
#include "mainwindow/tourdb/year_chart_commands.h"

#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/crosshair.h"
#include "mainwindow/view/curve_commands.h"
#include "mainwindow/view/gestures.h"
#include "mainwindow/view/key_map.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "platform/dialog_service.h"
#include "tourdb/balance/chart_period_dialog.h"
#include "tourdb/store/year_balance_file.h"
#include "tourdb/store/year_lists.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabBar>

#include <cmath>
#include <exception>

namespace {

constexpr int WaveClick = 18;

// ---- Visibility tables ---------------------------------------------------------------

// Items visible on the tabs whose bits are set (bit 0 = tab 0).
struct VisibilityRow {
  const char* Names;  // blank-separated
  unsigned Tabs;
};
// One bit for each tab, so a row can name several: T1 | T3 is 2 + 8 = 10, which has the bit of tab
// 3 (8) but not that of tab 2 (4).
constexpr unsigned T0 = 1u, T1 = 2u, T2 = 4u, T3 = 8u;

const VisibilityRow kPopupRows[] = {
    {"AVT1 AVP1 Kilometer1 hm1 Zeit1", T1},
    {"Gewicht1 Ruhepuls1 Temperatur1 Wetter1 Stimmung1", T3},
    {"AV1", T2},
    {"OvertrainedMarker1 Alle1 D1", T1 | T3},
    {"Werteeinblenden1", T1 | T2 | T3},
    {"N60 Vergleichsmodus1 Vergleichsjahresdatenwhen1 Absolutverteilung1", T2},
    {"N34 N35 N37", T1 | T2 | T3},
    {"N41", T0 | T1 | T3},
};

const VisibilityRow kMainRows[] = {
    {"AvTemperarzur1 AVPuls1 Kilometer2 Hhenmeter1 Zeit2", T1},
    {"Gewicht2 Ruhepuls2 Temperatur2 Wetter2 Stimmung2", T3},
    {"AVTempo1", T2},
    {"OvertrainedMarker2 Alle2 DDiagramm1", T1 | T3},
    {"Werteeinblenden2", T1 | T2 | T3},
    {"N59 Vergleich1 Vergleichsmodusdekativieren1 Absolutverteilung2", T2},
    {"N42 N45", T1 | T2 | T3},
    {"N44", T1 | T3},
};

// A name is added whether it is visible or not, because Apply changes only what is listed: an item
// left out would keep the state of the tab before. A tab outside 0 to 3 adds nothing.
void AddRows(MenuVisibility& out, const VisibilityRow* rows, int count, int tab) {
  if (tab < 0 || tab > 3) return;
  for (int i = 0; i < count; ++i)
    for (const QString& name : QString::fromLatin1(rows[i].Names).split(QLatin1Char(' ')))
      out.append({name, (rows[i].Tabs & (1u << tab)) != 0});
}

// ---- Items ---------------------------------------------------------------------------

// The separators of PopupMenu3, each above the item named.
struct SeparatorPlace {
  const char* Name;
  const char* Before;
};
const SeparatorPlace kPopupSeparators[] = {
    {"N60", "Vergleichsjahresdatenwhen1"}, {"N34", "AVT1"},    {"N41", "D1"}, {"N35", "Werteeinblenden1"},
    {"N37", "Jahresplaneranspringen1"},    {"N38", "Report1"},
};
// The same places in the main menu "Diagra&mm".
const SeparatorPlace kMainSeparators[] = {
    {"N59", "Vergleich1"},       {"N42", "AvTemperarzur1"},          {"N43", "DDiagramm1"},
    {"N44", "Werteeinblenden2"}, {"N45", "Jahresplaneranspringen2"}, {"N46", "Report2"},
};

// Separators are not among the form's commands, so they are looked up by object name among the
// direct children of the two menus. Null when neither search finds the name.
QAction* Item(const TFormTrailvex& form, const QString& name) {
  if (QAction* action = form.Command(name)) return action;
  for (const char* menu : {"PopupMenu3", "Diagramme1"})
    if (QMenu* surface = form.Surface(QLatin1String(menu)))
      if (auto* separator = surface->findChild<QAction*>(name, Qt::FindDirectChildrenOnly)) return separator;
  return nullptr;
}

// Puts the named separators into a menu, each above its item.
template <size_t N>
void InsertSeparators(TFormTrailvex& form, QMenu* menu, const SeparatorPlace (&places)[N]) {
  for (const SeparatorPlace& place : places) {
    QAction* before = form.Command(QLatin1String(place.Before));
    // Skipping a separator that is already there lets the binding run again on the same menu
    // without doubling it.
    if (!before || menu->findChild<QAction*>(QLatin1String(place.Name), Qt::FindDirectChildrenOnly)) continue;
    QAction* separator = menu->insertSeparator(before);
    // This name is the only handle Item has on the separator later.
    separator->setObjectName(QLatin1String(place.Name));
  }
}

// Entries are applied in list order, so the last one for a name wins. Names without an action are
// passed over.
void Apply(TFormTrailvex& form, const MenuVisibility& visibility) {
  for (const auto& [name, visible] : visibility)
    if (QAction* action = Item(form, name)) action->setVisible(visible);
}

// A form without a tab bar counts as showing tab 0, the profile.
int Tab(const TFormTrailvex& form) { return form.TabSet1 ? form.TabSet1->currentIndex() : 0; }

// Works in both directions, so a caller need not know which menu a name belongs to. Empty for
// items that exist once.
QString TwinOf(const QString& name) {
  for (const auto& [popup, main] : YearChartTwins()) {
    if (popup == name) return main;
    if (main == name) return popup;
  }
  return {};
}

// The check an item gets from a click: a checkable item the user clicked has
// turned its own mark already, any other click turns the state item's mark.
bool ToggledState(const TFormTrailvex& form, QAction* sender, const QString& stateItem) {
  // With AVT1 ticked, a click on AVT1 itself arrives here with the mark already off and gives
  // false; a click on AvTemperarzur1 finds AVT1 still ticked and its negation gives false too.
  if (sender && sender->isCheckable() && sender->objectName() == stateItem) return sender->isChecked();
  return !form.IsCommandChecked(stateItem);
}

// Sets the state item and its twin.
void SetCheck(TFormTrailvex& form, const QString& stateItem, bool checked) {
  // Writing both marks also corrects a twin that has turned its own mark on the click.
  form.CheckCommand(stateItem, checked);
  const QString twin = TwinOf(stateItem);
  if (!twin.isEmpty()) form.CheckCommand(twin, checked);
}

// Undoes the mark a checkable item turned by itself on its click where the
// click switches nothing.
void UndoOwnToggle(QAction* sender) {
  // setChecked emits no triggered signal, so turning the mark back does not run the command again.
  if (sender && sender->isCheckable()) sender->setChecked(!sender->isChecked());
}

// The year stem of a list item; the caption only for items without one.
QString StemOf(const QAction* item) {
  // The data is preferred because a caption can carry the ampersand of a keyboard shortcut, which
  // would end up in the file name.
  const QString stem = item->data().toString();
  return stem.isEmpty() ? item->text().remove(QLatin1Char('&')) : stem;
}

// These items hold the year lists and are not years themselves. The two list commands refuse them,
// since their captions would otherwise be turned into file names.
bool IsYearListParent(const QAction* item) {
  const QString name = item ? item->objectName() : QString();
  return name == QLatin1String("Jahrwaehlen") || name == QLatin1String("Jahr1") ||
         name == QLatin1String("Vergleich1") || name == QLatin1String("Vergleichsjahresdatenwhen1");
}

QMenu* SubmenuOf(TFormTrailvex& form, const QString& name) {
  QAction* parent = form.Command(name);
  if (!parent) return nullptr;
  if (!parent->menu()) {
    // QAction::setMenu does not take ownership, so the form is made the parent and deletes the
    // menu. Later calls find the menu on the action and return the same one.
    auto* menu = new QMenu(parent->text(), &form);
    menu->setObjectName(name + QStringLiteral("Menu"));
    parent->setMenu(menu);
  }
  return parent->menu();
}

bool YearFileExists(const QString& name) { return !name.isEmpty() && QFileInfo::exists(YearBalanceFilePathFor(name)); }

void WholeYear() {
  // 372 is 12 * 31: the chart gives every month 31 slots whatever its length, which is also how
  // YearChartPosToDayOnTab counts.
  Options.YearChartWidth = 372;
  Options.YearChartFirstMonth = 1;
  Options.YearChartEndMonth = 13;
}

// The right button on the tab bar.
class TabBarMouse : public QObject {
 public:
  // The tab bar is the parent, so the filter goes away together with the object it watches.
  explicit TabBarMouse(TFormTrailvex& form) : QObject(form.TabSet1), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        TabSet1MouseDown(form_, mouse->button(), mouse->globalPosition().toPoint());
        // Taking the event keeps the press from the tab bar; other buttons fall through and switch
        // tabs as usual.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TFormTrailvex& form_;
};

}  // namespace

// ---- Pure rules ----------------------------------------------------------------------

MenuVisibility PopupMenu3Visibility(int tab) {
  // The order matters: defaults first, table rows after them, and the later entry wins in Apply.
  // Every default name also stands in a row, so on tabs 0 to 3 the rows decide. N41 is first set
  // visible, for example, and on tab 2 its row hides it again. The defaults alone remain for any
  // other tab number.
  MenuVisibility out;
  for (const char* name : {"N35", "N37", "N34", "N41", "Werteeinblenden1", "Alle1"})
    out.append({QString::fromLatin1(name), true});
  out.append({QStringLiteral("Absolutverteilung1"), false});
  AddRows(out, kPopupRows, int(std::size(kPopupRows)), tab);
  return out;
}

MenuVisibility DiagrammMenuVisibility(int tab) {
  // Built like the popup's list: the rows override all three defaults on tabs 0 to 3.
  MenuVisibility out;
  out.append({QStringLiteral("Absolutverteilung2"), false});
  out.append({QStringLiteral("Werteeinblenden2"), true});
  out.append({QStringLiteral("Alle2"), false});
  AddRows(out, kMainRows, int(std::size(kMainRows)), tab);
  return out;
}

// The first name of a pair is the popup's item, the second the main menu's. Diagramme1Click copies
// marks from first to second, so a pair entered the wrong way round would overwrite the leading
// mark.
const QList<QPair<QString, QString>>& YearChartTwins() {
  static const QList<QPair<QString, QString>> twins = [] {
    const char* const pairs[][2] = {
        {"Vergleichsmodus1", "Vergleichsmodusdekativieren1"},
        {"Absolutverteilung1", "Absolutverteilung2"},
        {"AVT1", "AvTemperarzur1"},
        {"AVP1", "AVPuls1"},
        {"Kilometer1", "Kilometer2"},
        {"hm1", "Hhenmeter1"},
        {"Zeit1", "Zeit2"},
        {"Gewicht1", "Gewicht2"},
        {"Ruhepuls1", "Ruhepuls2"},
        {"Temperatur1", "Temperatur2"},
        {"Wetter1", "Wetter2"},
        {"Stimmung1", "Stimmung2"},
        {"AV1", "AVTempo1"},
        {"OvertrainedMarker1", "OvertrainedMarker2"},
        {"Alle1", "Alle2"},
        {"D1", "DDiagramm1"},
        {"Werteeinblenden1", "Werteeinblenden2"},
    };
    QList<QPair<QString, QString>> list;
    for (const auto& pair : pairs) list.append({QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1])});
    return list;
  }();
  return twins;
}

// The group numbers match the tab numbers, and callers pass the current tab straight in: 1 gives
// the year chart's series, 3 the day chart's, 2 both, anything else none.
QStringList YearChartSeriesGroup(int group) {
  const QStringList year = {QStringLiteral("AVT1"), QStringLiteral("AVP1"), QStringLiteral("Kilometer1"),
                            QStringLiteral("hm1"), QStringLiteral("Zeit1")};
  const QStringList day = {QStringLiteral("Gewicht1"), QStringLiteral("Ruhepuls1"), QStringLiteral("Temperatur1"),
                           QStringLiteral("Wetter1"), QStringLiteral("Stimmung1")};
  switch (group) {
    case 1:
      return year;
    case 2:
      return year + day;
    case 3:
      return day;
    default:
      return {};
  }
}

// Turns a pixel column into a day; month counts from 0 here. With a flat chart 844 wide and 372
// slots, a slot is (844 - 100) / 372 = 2 pixels. Then x = 129 gives slot (129 - 49) / 2 = 40,
// which is month 1, day 9. When it returns false, month and day are left untouched.
bool YearChartPosToDayOnTab(int x, int tab, int& month, int& day) {
  double left = 49;
  double margins = 100;
  if (Options.Profile3D && tab != 2) {  // the 3D year and day charts are narrower
    left = 69;
    margins = 180;
  }
  const int slotCount = Options.YearChartWidth;
  const double slotWidth = slotCount > 0 ? (Options.ChartWidth - margins) / slotCount : 0;
  // Refuses an empty period as well as a chart no wider than its margins, before the division by
  // the slot width.
  if (!(slotWidth > 0)) return false;
  const double exact = std::nearbyint((x - left) / slotWidth);  // halves to even
  // Slots run from 1 to slotCount. The range is checked on the double, because converting one that
  // does not fit into an int is undefined.
  if (!(exact > 0) || exact >= slotCount + 1) return false;
  const int slot = static_cast<int>(exact);
  // Day 31 is the multiple of 31 and needs its own case: slot 31 would otherwise come out as month
  // 1, day 0 instead of month 0, day 31.
  if (slot % 31 == 0) {
    month = slot / 31 - 1;
    day = 31;
  } else {
    month = slot / 31;
    day = slot % 31;
  }
  // Slots count from the first month shown, so a period starting in month 3 shifts the result by
  // 2.
  month += Options.YearChartFirstMonth - 1;
  return true;
}

QString SteppedYearFileName(const QString& name, int direction, bool thisYear, bool hiking, int currentYear,
                            bool stepName) {
  // The current year is also the fallback when the name has no readable number in its second to
  // fifth characters. The step is still applied to that fallback if stepName is set.
  int year = currentYear;
  if (!thisYear) {
    bool ok = false;
    const int read = name.mid(1, 4).toInt(&ok);
    if (ok) year = read;
    if (stepName) {
      // Direction 0 goes one year up and 1 one year down, so 2023 becomes 2024 or 2022; any other
      // value keeps the year.
      if (direction == 0)
        ++year;
      else if (direction == 1)
        --year;
    }
  }
  return YearBalanceFileName(year, hiking);
}

// ---- Routines ----------------------------------------------------------------------------

void ApplyYearChartSettings(TFormTrailvex& form) {
  // Carries settings to marks, never the other way, so it must run after anything that changes
  // these three settings elsewhere if the marks are to show it at once.
  SetCheck(form, QStringLiteral("D1"), Options.Profile3D);
  SetCheck(form, QStringLiteral("Absolutverteilung1"), Options.ChartCumulative);
  SetCheck(form, QStringLiteral("Vergleichsmodus1"), Options.YearCompareMode);
}

void TabSet1Click(TFormTrailvex& form) {
  form.ProfileRedrawn = true;
  PlayWaveResource(WaveClick);
  form.IniGraphNow();
  // These two commands belong to the profile. On the profile tab without a recording, or with a
  // time axis, neither condition here applies and they keep the state they had.
  if (Options.RecordingLoaded && !Options.TimeAxis) {
    form.EnableCommand(QStringLiteral("VirtuelleFahrt20001"), true);
    form.EnableCommand(QStringLiteral("RxSpeedButton8"), true);
  }
  form.EnableCommand(QStringLiteral("Report1"), true);
  // Comes after the enabling above, so that on a chart tab the commands end up disabled even with
  // a recording loaded.
  if (Tab(form) > 0) {
    form.EnableCommand(QStringLiteral("VirtuelleFahrt20001"), false);
    form.EnableCommand(QStringLiteral("RxSpeedButton8"), false);
  }
}

void TabSet1MouseDown(TFormTrailvex& form, Qt::MouseButton button, const QPoint& globalPosition) {
  if (button != Qt::RightButton) return;
  // Showing the popup sets up its items and year lists (aboutToShow).
  if (QMenu* popup = form.Surface(QStringLiteral("PopupMenu3"))) popup->popup(globalPosition);
}

void tabsetting(TFormTrailvex& form) {
  Apply(form, PopupMenu3Visibility(Tab(form)));
  // StepYearData and Vergleich1Click change the compare setting without touching the marks; this
  // is where the popup catches up.
  form.CheckCommand(QStringLiteral("Vergleichsmodus1"), Options.YearCompareMode);
  if (Tab(form) == 2) form.CheckCommand(QStringLiteral("Absolutverteilung1"), Options.ChartCumulative);
}

void Diagramme1Click(TFormTrailvex& form) {
  // The popup's marks lead and the main menu's are overwritten from them each time it opens.
  for (const auto& [popup, main] : YearChartTwins()) form.CheckCommand(main, form.IsCommandChecked(popup));
  // Has to follow the loop, which has just written this same item from a popup mark that may be
  // older than the setting.
  form.CheckCommand(QStringLiteral("Vergleichsmodusdekativieren1"), Options.YearCompareMode);
  Apply(form, DiagrammMenuVisibility(Tab(form)));
  if (Tab(form) == 2) form.CheckCommand(QStringLiteral("Absolutverteilung2"), Options.ChartCumulative);
  ListYearFiles(form, 0);
  // Qt lays the menu out anew when it shows; the visibility changes need no
  // repaint of their own.
}

// Groups 1 and 3 change the check marks of the series, group 2 only the visibility of the popup's
// items. That visibility lasts until the popup next opens and tabsetting decides it anew.
void SetYearChartItems(TFormTrailvex& form, bool value, int group) {
  if (group == 2) {
    for (const QString& name : YearChartSeriesGroup(2))
      if (QAction* item = form.Command(name)) item->setVisible(value);
    return;
  }
  if (group != 1 && group != 3) return;
  for (const QString& name : YearChartSeriesGroup(group)) SetCheck(form, name, value);
  // Switching the series on also ticks the marker; switching them off leaves it as it was.
  if (value) SetCheck(form, QStringLiteral("OvertrainedMarker1"), true);
}

void ListYearFiles(TFormTrailvex& form, int menuKind) {
  if (menuKind != 0 && menuKind != 1) return;
  QMenu* years = SubmenuOf(form, menuKind == 0 ? QStringLiteral("Jahrwaehlen") : QStringLiteral("Jahr1"));
  QMenu* comparisons =
      SubmenuOf(form, menuKind == 0 ? QStringLiteral("Vergleich1") : QStringLiteral("Vergleichsjahresdatenwhen1"));
  if (!years || !comparisons) return;
  // Until both lists are filled, each opening rebuilds its own. After that the folder is not read
  // again unless one of the two flags is cleared.
  if (Options.MenuYearListsFilled && Options.PopupYearListsFilled) return;

  // Clearing deletes the old actions and with them their connections, so the handlers below never
  // see an action that is gone.
  years->clear();
  comparisons->clear();
  (menuKind == 0 ? Options.MenuYearListsFilled : Options.PopupYearListsFilled) = true;

  QPointer<TFormTrailvex> window = &form;
  for (const YearListItem& entry : YearListLayout(YearStemsInFolder(Options.StatsFolder))) {
    QAction* year = years->addAction(entry.Caption);
    QAction* comparison = comparisons->addAction(entry.Caption);
    for (QAction* item : {year, comparison}) {
      // StemOf reads this back on the click and makes the file name from it.
      item->setData(entry.Caption);
      // Qt menus have no column breaks; the mark is kept for a menu style
      // that lays columns out.
      item->setProperty("MenuBreak", entry.NewColumn);
    }
    QObject::connect(year, &QAction::triggered, &form, [window, year] {
      if (window) JahrwaehlenClick(*window, year);
    });
    QObject::connect(comparison, &QAction::triggered, &form, [window, comparison] {
      if (window) Vergleich1Click(*window, comparison);
    });
  }
}

// With which = 0 the comparison year is moved, with 1 the year shown. The new name is built from
// the year and the hiking setting, so it does not take over the kind of the old name. A year
// without a file leaves the setting unchanged.
void StepYearData(TFormTrailvex& form, int direction, int which, bool thisYear) {
  const bool hiking = Options.YearBalanceHiking;
  const int currentYear = ClockToday().year();
  if (which == 0) {
    // Stepping the comparison needs the month chart in front and a comparison year to start from.
    if (Tab(form) != 2 || Options.YearBalanceFile2.isEmpty()) return;
    const QString previous = Options.YearBalanceFile2;
    const QString name = SteppedYearFileName(previous, direction, thisYear, hiking, currentYear);
    Options.YearBalanceFile2 = name;
    // The name is kept although comparison goes off, so the next step can pass over the year
    // shown. With 2023 shown and 2022 compared, one step up reaches 2023 and ends the comparison;
    // the next reaches 2024 and, if that file exists, starts it again.
    if (name.compare(Options.YearBalanceFile, Qt::CaseInsensitive) == 0) {
      // A year compared with itself shows nothing new: comparison off.
      const bool wasOn = Options.YearCompareMode;
      Options.YearCompareMode = false;
      if (wasOn) form.IniGraphNow();
    } else if (YearFileExists(name)) {
      Options.YearCompareMode = true;
      form.IniGraphNow();
    } else {
      // No file for that year: the name goes back and neither the mode nor the picture changes.
      Options.YearBalanceFile2 = previous;
    }
  } else if (which == 1) {
    const QString previous = Options.YearBalanceFile;
    // With no year chosen yet the last argument is false, so the first step in either direction
    // lands on the current year and not beside it.
    const QString name = SteppedYearFileName(previous, direction, thisYear, hiking, currentYear, !previous.isEmpty());
    Options.YearBalanceFile = name;
    if (YearFileExists(name)) {
      // A period picked for the old year is dropped, so the new one appears from its first month.
      WholeYear();
      form.IniGraphNow();
    } else {
      Options.YearBalanceFile = previous;
    }
  }
}

// ---- Commands ------------------------------------------------------------------------------

void SeriesToggle(TFormTrailvex& form, QAction* sender, const QString& item, Qt::KeyboardModifiers modifiers) {
  // Shift shows one series alone: all of the tab's group are cleared first, then this one is
  // ticked. The order matters, as the item usually belongs to that group.
  if (modifiers.testFlag(Qt::ShiftModifier)) {
    SetYearChartItems(form, false, Tab(form));
    SetCheck(form, item, true);
  } else {
    SetCheck(form, item, ToggledState(form, sender, item));
  }
  form.IniGraphNow();
}

void JahrwaehlenClick(TFormTrailvex& form, QAction* sender) {
  if (!sender || IsYearListParent(sender)) return;
  const QString stem = StemOf(sender);
  Options.YearBalanceFile = stem + QStringLiteral(".dat");
  // A stem without a capital B counts as hiking. StepYearData later builds its names from this
  // setting, so it has to change along with the file.
  Options.YearBalanceHiking = !stem.contains(QLatin1Char('B'));
  if (Tab(form) == 0) {
    // One redraw below serves the new tab as well.
    const QSignalBlocker quiet(form.TabSet1);
    form.TabSet1->setCurrentIndex(1);
  }
  // Done before the redraw, so that the picture is made once, with the full year.
  WholeYear();
  form.IniGraphNow();
}

void Vergleich1Click(TFormTrailvex& form, QAction* sender) {
  if (!sender || IsYearListParent(sender)) return;
  Options.YearBalanceFile2 = StemOf(sender) + QStringLiteral(".dat");
  // Only the setting is changed; the marks of the compare items follow when a menu opens.
  Options.YearCompareMode = true;
  form.IniGraphNow();
}

void D1Click(TFormTrailvex& form, QAction* sender) {
  if (Tab(form) == 0) {
    // The profile's own 3D switch; the chart switch keeps its mark.
    UndoOwnToggle(sender);
    if (QAction* profile3D = form.Command(QStringLiteral("N3DProfil1"))) profile3D->trigger();
    return;
  }
  Options.Profile3D = false;
  const bool checked = ToggledState(form, sender, QStringLiteral("D1"));
  SetCheck(form, QStringLiteral("D1"), checked);
  if (checked) Options.Profile3D = true;
  form.IniGraphNow();
}

void Alle1Click(TFormTrailvex& form, QAction* sender) {
  if (sender && sender->isCheckable()) sender->setChecked(false);  // a command, not a switch
  SetYearChartItems(form, true, Tab(form));
  // Tabs 1 and 3 are the ones where the call above changed marks and so the picture.
  if (Tab(form) == 1 || Tab(form) == 3) form.IniGraphNow();
}

void Werteeinblenden1Click(TFormTrailvex& form, QAction* sender) {
  const QString item = QStringLiteral("Werteeinblenden1");
  if (Tab(form) == 0) {
    UndoOwnToggle(sender);
    return;
  }
  PlayWaveResource(WaveClick);
  SetCheck(form, item, ToggledState(form, sender, item));
  form.IniGraphNow();
}

void Jahresplaneranspringen1Click(TFormTrailvex& form) {
  const QString windowClass = QStringLiteral("TFormTourenDaten");
  // Asked before the hourglass and the calendar setting, so that nothing has changed when the
  // window is not available.
  if (!Windows().Provides(windowClass)) return;
  form.SetCursor(CursorShape::Hourglass);
  LooseSettings.CalendarHiking = Options.YearBalanceHiking;
  {
    std::unique_ptr<OpenedWindow> window = Windows().Create(windowClass);
    if (!window) {
      form.SetCursor(CursorShape::Default);
      return;
    }
    // On the profile tab no chart year is in view, so none is handed over; the same holds for a
    // file name without a readable year.
    if (Tab(form) > 0) {
      bool ok = false;
      const int year = Options.YearBalanceFile.mid(1, 4).toInt(&ok);
      if (ok) window->SetValue(QStringLiteral("Year"), year);
    }
    window->ShowPage(QStringLiteral("Jahresbil"));
    window->HidePage(QStringLiteral("IMEX"));
    window->SetValue(QStringLiteral("RecordSetSelectorVisible"), false);
    // The cursor goes back before Exec, or the hourglass would stay for as long as the user works
    // in the window.
    form.SetCursor(CursorShape::Default);
    try {
      window->Exec();
    } catch (const std::exception& error) {
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QString::fromUtf8(error.what()));
    }
  }
  // Checked once the window is destroyed, so changes made up to its closing count, also when Exec
  // ended with an error.
  if (Options.Modified) form.MarkModifiedNow();
}

// ---- Binding ---------------------------------------------------------------------------------

void BindYearChartCommands(TFormTrailvex& form) {
  TFormTrailvex* f = &form;
  auto bind = [&form](const char* handler, TFormTrailvex::Handler run) {
    form.RegisterHandler(QLatin1String(handler), std::move(run));
  };
  // Asks for the keys held at the moment of the call. It is passed on as a function and called
  // inside each handler, since a value taken here would be that of the binding.
  auto shift = [] { return QGuiApplication::queryKeyboardModifiers(); };

  // The menus' separators, so that they follow the tab like their items.
  if (QMenu* main = form.Surface(QStringLiteral("Diagramme1"))) InsertSeparators(form, main, kMainSeparators);
  if (QMenu* popup = form.Surface(QStringLiteral("PopupMenu3"))) {
    InsertSeparators(form, popup, kPopupSeparators);
    // Both steps run before the popup is laid out, so it opens with the right items and years.
    QObject::connect(popup, &QMenu::aboutToShow, &form, [f] {
      tabsetting(*f);
      ListYearFiles(*f, 1);
    });
  }
  // The submenus are made now, though still empty: without one the item would open as a plain
  // command, and the years are filled in only when its menu shows.
  for (const char* parent : {"Jahrwaehlen", "Vergleich1", "Jahr1", "Vergleichsjahresdatenwhen1"})
    SubmenuOf(form, QLatin1String(parent));

  // The switches start ticked, except values and 3D (which follows the setting).
  for (const char* item : {"AVT1", "AVP1", "Kilometer1", "hm1", "Zeit1", "Gewicht1", "Ruhepuls1", "Temperatur1",
                           "Wetter1", "Stimmung1", "AV1", "OvertrainedMarker1"})
    SetCheck(form, QLatin1String(item), true);
  ApplyYearChartSettings(form);

  // The tab bar.
  if (form.TabSet1) {
    form.TabSet1->setToolTip(QStringLiteral("rechte Maustaste ->Jahresdiagrammoptionen auswählen"));
    form.TabSet1->setStyleSheet(QStringLiteral("QTabBar::tab:selected { background: yellow; }"));
    QObject::connect(form.TabSet1, &QTabBar::currentChanged, &form, [f](int) { TabSet1Click(*f); });
    form.TabSet1->installEventFilter(new TabBarMouse(form));
  }

  bind("Diagramme1Click", [f](QAction*) { Diagramme1Click(*f); });
  bind("JahrwaehlenClick", [f](QAction* sender) { JahrwaehlenClick(*f, sender); });
  bind("Vergleich1Click", [f](QAction* sender) { Vergleich1Click(*f, sender); });
  bind("Vergleichsmodusdekativieren1Click", [f](QAction*) {
    // The setting itself is flipped, not the sender's mark, because that mark may lag behind the
    // setting; SetCheck then brings both items in line.
    Options.YearCompareMode = !Options.YearCompareMode;
    SetCheck(*f, QStringLiteral("Vergleichsmodus1"), Options.YearCompareMode);
    f->IniGraphNow();
  });
  for (const char* handler : {"Absolutverteilung1Click", "Absolutverteilung2Click"}) {
    bind(handler, [f](QAction* sender) {
      // Using the sender's own name lets ToggledState take the mark the click has just turned,
      // whichever of the two items was clicked.
      const QString own = sender ? sender->objectName() : QStringLiteral("Absolutverteilung1");
      const bool checked = ToggledState(*f, sender, own);
      SetCheck(*f, own, checked);
      Options.ChartCumulative = checked;
      f->IniGraphNow();
    });
  }
  const char* const series[][2] = {
      {"AVT1Click", "AVT1"},
      {"AVP1Click", "AVP1"},
      {"Kilometer1Click", "Kilometer1"},
      {"hm1Click", "hm1"},
      {"Zeit1Click", "Zeit1"},
      {"Gewicht1Click", "Gewicht1"},
      {"Ruhepuls1Click", "Ruhepuls1"},
      {"Temperatur1Click", "Temperatur1"},
      {"Wetter1Click", "Wetter1"},
      {"Stimmung1Click", "Stimmung1"},
  };
  for (const auto& row : series) {
    // State is kept under the popup's name; for any other sender ToggledState turns the popup
    // item's mark and SetCheck carries it to the twin.
    const QString item = QLatin1String(row[1]);
    bind(row[0], [f, item, shift](QAction* sender) { SeriesToggle(*f, sender, item, shift()); });
  }
  for (const char* handler : {"AV1Click", "AVTempo1Click"}) {
    bind(handler, [f](QAction* sender) {
      SetCheck(*f, QStringLiteral("AV1"), ToggledState(*f, sender, QStringLiteral("AV1")));
      f->IniGraphNow();
    });
  }
  for (const char* handler : {"OvertrainedMarker1Click", "OvertrainedMarker2Click"}) {
    bind(handler, [f](QAction* sender) {
      const QString item = QStringLiteral("OvertrainedMarker1");
      SetCheck(*f, item, ToggledState(*f, sender, item));
      f->IniGraphNow();
    });
  }
  bind("Alle1Click", [f](QAction* sender) { Alle1Click(*f, sender); });
  bind("D1Click", [f](QAction* sender) { D1Click(*f, sender); });
  bind("Werteeinblenden1Click", [f](QAction* sender) { Werteeinblenden1Click(*f, sender); });
  bind("Jahresplaneranspringen1Click", [f](QAction*) { Jahresplaneranspringen1Click(*f); });
}

void InstallYearChartServices(TFormTrailvex& form) {
  TFormTrailvex* f = &form;

  // The chart period dialog of the curve-scaling commands on a chart tab.
  CurveDialogs().ChartScaling = [](TFormTrailvex&) { return ShowChartPeriodDialog(); };

  // The mouse's day under the cursor (months counted from 1 there), the
  // keypad's and the gestures' "this year".
  QPointer<TFormTrailvex> window = f;
  // The callback is stored outside the form, so a guarded pointer is used and tested: once the
  // form is gone it answers false.
  SetYearChartPosToDay([window](int x, int& month, int& day) {
    // Local results keep the caller's variables untouched when there is no day at x.
    int m = 0, d = 0;
    if (!window || !YearChartPosToDayOnTab(x, Tab(*window), m, d)) return false;
    month = m + 1;
    day = d;
    return true;
  });
  KeyMapHooks().ShowCurrentYear = [](TFormTrailvex& target, bool comparison) {
    // The last argument asks for the current year, so the direction is not used; 2 is neither up
    // nor down. A comparison moves year 0 of StepYearData, otherwise year 1.
    StepYearData(target, 2, comparison ? 0 : 1, true);
  };
  GestureHooks().CurrentYear = [](TFormTrailvex& target, bool comparison) {
    StepYearData(target, 2, comparison ? 0 : 1, true);
  };
}
