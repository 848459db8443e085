// The settings dialog: its 20 entries and pages, the page keys, help,
// "&OK" with the rebuild of the loaded recording, "&Sichern" and the
// questions at close.

#include "settings_dialog_fixture.h"

#include "model/recording.h"
#include "ui/settings/import_pages.h"
#include "ui/settings/layout_page.h"
#include "ui/settings/legend_page.h"
#include "ui/settings/settings_page.h"
#include "ui/settings/zones_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QWheelEvent>

namespace {

// Delivers a press without a release, straight to the given widget and before returning, whether
// or not that widget has the focus. The event lives on the stack, as sendEvent() does not take
// ownership.
void SendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(to, &press);
}

// One row for each list entry. ListIndex is the row in the list and PageIndex the place in the
// page stack, and the two orders differ: HF-Zonen is row 3 but page 7.
struct PageCase {
  int ListIndex;
  const char* ListEntry;
  const char* TabSheet;
  const char* Caption;
  int PageIndex;
  int Help;
};

// The blanks in ListEntry are part of the compared text, including the one after Google Earth. The
// caption can differ from the entry, as for Konvertierungen. Help is 800 plus the page index, so
// page 7 has 807; the exception is page 19 with 401.
const PageCase kPages[] = {
    {0, "Layout", "tabGrafik", "Layout", 0, 800},
    {1, "   Farben/Schriften", "tabFarben", "Farben/Schriften", 1, 801},
    {2, "   Legende", "tabLegend", "Legende", 2, 802},
    {3, "   HF-Zonen", "tabHFZones", "HF-Zonen", 7, 807},
    {4, "   Skalierung", "tabSkalierung", "Skalierung", 11, 811},
    {5, "Operation", "tabOper", "Operation", 13, 813},
    {6, "   Verzeichnisse", "tabAllgemein", "Verzeichnisse", 3, 803},
    {7, "   Druckparameter", "tabDruckOption", "Druckparameter", 8, 808},
    {8, "   Internet", "tabInternet", "Internet", 4, 804},
    {9, "   Animation", "tabAnimat", "Animation", 5, 805},
    {10, "   Userverwaltung", "tabUserv", "Userverwaltung", 9, 809},
    {11, "Datenübernahme", "tabDatenUB", "Datenübernahme", 6, 806},
    {12, "   Geräte", "tabDevice", "Geräte", 16, 816},
    {13, "   GPS", "tabGPS", "GPS", 10, 810},
    {14, "   Konvertierungen", "tabKonvert", "Konvertierungsoptionen", 14, 814},
    {15, "Datenübergabe", "tabDatenUEB", "Datenübergabe", 18, 818},
    {16, "  Google Earth ", "tabGoogle", "Google Earth", 19, 401},
    {17, "  externe GPS-Anw.", "tabGPSApp", "externe GPS-Anwendungen", 17, 817},
    {18, "Diverses", "tabDivers", "Diverses", 12, 812},
    {19, "  Administration", "tabAdmin", "Administration", 15, 815},
};

TEST_F(SettingsDialogTest, EveryListEntrySelectsItsPageCaptionAndHelp) {
  Run([&](TFormPagesDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Einstellungen"));
    ASSERT_EQ(dialog.ListBox1->count(), 20);
    for (const PageCase& c : kPages) {
      SCOPED_TRACE(c.Caption);
      EXPECT_EQ(dialog.ListBox1->item(c.ListIndex)->text(), QString::fromUtf8(c.ListEntry));
      dialog.ListBox1->setCurrentRow(c.ListIndex);
      EXPECT_EQ(dialog.Einstellungen->currentWidget()->objectName(), QLatin1String(c.TabSheet));
      EXPECT_EQ(dialog.Einstellungen->currentIndex(), c.PageIndex);
      EXPECT_EQ(dialog.Panel3->text(), QString::fromUtf8(c.Caption));
      EXPECT_EQ(dialog.LastListIndex, c.ListIndex);
      dialog.BitBtn3->click();
      // last() must not be called on an empty list, so a missing help call has to end the callback
      // here.
      ASSERT_FALSE(main_.helpContexts.isEmpty());
      EXPECT_EQ(main_.helpContexts.last(), c.Help);
    }
    dialog.BitBtn2->click();
  });
}

TEST_F(SettingsDialogTest, CtrlTabStepsTheListAndWrapsAtBothEnds) {
  Run([&](TFormPagesDlg& dialog) {
    // Starts on the last of the 20 rows, so the first step forward has to wrap to row 0; the step
    // back from row 0 further down wraps the other way.
    dialog.ListBox1->setCurrentRow(19);
    SendKey(dialog.ListBox1, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog.ListBox1->currentRow(), 0);
    EXPECT_EQ(dialog.Panel3->text(), QStringLiteral("Layout"));
    SendKey(dialog.ListBox1, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog.Panel3->text(), QStringLiteral("Farben/Schriften"));
    dialog.ListBox1->setCurrentRow(0);
    // Qt reports Tab with Shift as Key_Backtab, so the backward step needs that key code as well
    // as the Shift modifier.
    SendKey(dialog.ListBox1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialog.ListBox1->currentRow(), 19);
    EXPECT_EQ(dialog.Panel3->text(), QStringLiteral("Administration"));
    EXPECT_TRUE(dialog.isVisible());
    dialog.BitBtn2->click();
  });
}

// Ctrl with a dialog key steps the list exactly once, whichever control has
// the focus: the press goes on through the parents of a control that leaves
// it, and none of those deliveries steps again. In the page list the list's
// own move is left out (else Ctrl+Up stood still and Ctrl+Down jumped two
// entries); elsewhere the key goes on as usual, so Ctrl+Escape steps and
// then cancels.
TEST_F(SettingsDialogTest, EveryCtrlDialogKeyStepsOnePageWhereverTheFocusIs) {
  // Step is the expected move in the list, 1 forward or -1 back; Shift is what turns the
  // direction.
  struct KeyCase {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    int Step;
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  const KeyCase keys[] = {
      {"Ctrl+Enter", Qt::Key_Return, ctrl, 1},
      {"Ctrl+keypad Enter", Qt::Key_Enter, ctrl | Qt::KeypadModifier, 1},
      {"Ctrl+Escape", Qt::Key_Escape, ctrl, 1},
      {"Ctrl+Tab", Qt::Key_Tab, ctrl, 1},
      {"Ctrl+Up", Qt::Key_Up, ctrl, 1},
      {"Ctrl+Down", Qt::Key_Down, ctrl, 1},
      {"Ctrl+Left", Qt::Key_Left, ctrl, 1},
      {"Ctrl+Right", Qt::Key_Right, ctrl, 1},
      {"Ctrl+Shift+Enter", Qt::Key_Return, ctrlShift, -1},
      {"Ctrl+Shift+Escape", Qt::Key_Escape, ctrlShift, -1},
      {"Ctrl+Shift+Up", Qt::Key_Up, ctrlShift, -1},
      {"Ctrl+Shift+Down", Qt::Key_Down, ctrlShift, -1},
      {"Ctrl+Shift+Left", Qt::Key_Left, ctrlShift, -1},
      {"Ctrl+Shift+Right", Qt::Key_Right, ctrlShift, -1},
  };
  const char* const focusPlaces[] = {"page list", "line edit", "editable combo", "check box"};
  for (const char* where : focusPlaces) {
    for (const KeyCase& key : keys) {
      SCOPED_TRACE(std::string(key.Name) + " in the " + where);
      // Escape closes the dialog after the step, while the other keys leave it open for BitBtn2 to
      // close. Both ways end in ResultCancel, so the result check holds for each key.
      const bool cancels = key.Key == Qt::Key_Escape;
      // These starting values match none of the expected ones. If the callback stops early at an
      // ASSERT, the checks after Run() fail instead of passing by chance.
      int rowAfter = -1;
      QString captionAfter;
      bool openAfter = false;
      const int result = Run([&](TFormPagesDlg& dialog) {
        LayoutPage* layout = dialog.FindPage<LayoutPage>();
        ASSERT_NE(layout, nullptr);
        const std::string place(where);
        // The casts give the branches one common type, as the conditional operator cannot join
        // pointers to different widget classes by itself.
        QWidget* widget = place == "page list"        ? static_cast<QWidget*>(dialog.ListBox1)
                          : place == "line edit"      ? static_cast<QWidget*>(layout->EStrichstaerke)
                          : place == "editable combo" ? static_cast<QWidget*>(layout->EBreite)
                                                      : static_cast<QWidget*>(layout->HLinesIndex);
        // Going to 3 and back to 0 makes a real change of entry, whichever one the dialog opened
        // with. It must come before setFocus(), because three of the four widgets belong to the
        // layout page, which has to be showing to take the focus.
        dialog.SelectListEntry(3);
        dialog.SelectListEntry(0);
        widget->setFocus(Qt::OtherFocusReason);
        // The press goes where the focus is, as the window system sends it.
        QTest::keyClick(widget, Qt::Key(key.Key), key.Modifiers);
        rowAfter = dialog.ListBox1->currentRow();
        captionAfter = dialog.Panel3->text();
        openAfter = dialog.isVisible();
        // After Escape the dialog is already closed, so the button is clicked only if it is still
        // open.
        if (openAfter) dialog.BitBtn2->click();
      });
      // From row 0 one step gives row 1 forward or row 19 back. A key handled twice would give 2
      // or 18, and a key whose step was undone by the list's own move would give 0.
      EXPECT_EQ(rowAfter, key.Step > 0 ? 1 : 19);
      EXPECT_EQ(captionAfter, key.Step > 0 ? QStringLiteral("Farben/Schriften") : QStringLiteral("Administration"));
      EXPECT_EQ(openAfter, !cancels);
      EXPECT_EQ(result, TFormPagesDlg::ResultCancel);
    }
  }
}

// The second callback prepares the dialog before the first one sees it: the entry chosen there
// must still be current when the dialog is shown. ImportantSetting also makes the OK button bold.
TEST_F(SettingsDialogTest, TheOpenersListEntryDecidesThePage) {
  Run(
      [&](TFormPagesDlg& dialog) {
        EXPECT_EQ(dialog.ListBox1->currentRow(), 15);
        EXPECT_EQ(dialog.Panel3->text(), QString::fromUtf8("Datenübergabe"));
        EXPECT_TRUE(dialog.BitBtn1->font().bold());
        dialog.BitBtn2->click();
      },
      [](TFormPagesDlg& dialog) {
        dialog.ImportantSetting = true;
        // Marked as saved, so that closing does not bring up the question about the important
        // setting.
        dialog.SettingsSaved = true;
        dialog.SelectListEntry(15);
      });
}

// Two showings in a row: the first stores Locker with OK, the second types Anders and cancels.
// Locker must survive, which also shows that typing alone does not reach Options.
TEST_F(SettingsDialogTest, OkStoresAndAbbruchStoresNothing) {
  const int ok = Run([](TFormPagesDlg& dialog) {
    dialog.FindPage<ZonesPage>()->ZoneEdits[0]->setText(QStringLiteral("Locker"));
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(ok, TFormPagesDlg::ResultOk);
  EXPECT_EQ(Options.ZoneNames[0], QStringLiteral("Locker"));
  const int cancelled = Run([](TFormPagesDlg& dialog) {
    dialog.FindPage<ZonesPage>()->ZoneEdits[0]->setText(QStringLiteral("Anders"));
    dialog.BitBtn2->click();
  });
  EXPECT_EQ(cancelled, TFormPagesDlg::ResultCancel);
  EXPECT_EQ(Options.ZoneNames[0], QStringLiteral("Locker"));
}

TEST_F(SettingsDialogTest, AChangedZoneLimitRebuildsTheLoadedRecordingOnOk) {
  // An import buffer of 11 samples; the loaded recording shows only 4 of them.
  for (int i = 0; i <= 10; ++i) {
    ImportBuffer->HeartRate[i] = 140;
    ImportBuffer->Distance[i] = i * 0.1;
  }
  // This is the index of the last sample, not the count: 11 samples give 10.
  ImportLastSample = 10;
  LastSample = 3;
  Options.RecordingLoaded = true;
  Options.DataMode = 1;
  Run([](TFormPagesDlg& dialog) {
    dialog.FindPage<ZonesPage>()->RxSpinEdits[0]->setValue(140);
    // The flag is static and goes up as soon as the limit changes, before OK. OK carries out the
    // rebuild and takes it down again.
    EXPECT_TRUE(TFormPagesDlg::RecalcPending);
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.ZoneLimits[0], 140);
  // The move from 3 to 10 is the sign of the rebuild: the recording now reaches to the end of the
  // import buffer.
  EXPECT_EQ(LastSample, 10);
  EXPECT_FALSE(TFormPagesDlg::RecalcPending);

  // Without a change nothing is rebuilt.
  LastSample = 3;
  Run([](TFormPagesDlg& dialog) { dialog.BitBtn1->click(); });
  EXPECT_EQ(LastSample, 3);
}

// The save callback notes the chart width at the moment it runs. Reading 1200 there proves that
// the page's values went into Options before the save was called; the other order would save the
// old width.
TEST_F(SettingsDialogTest, SichernStoresAndRunsTheMainWindowsSaveWithoutClosing) {
  int saves = 0;
  int widthAtSave = 0;
  SettingsDialogServices().SaveAllSettings = [&] {
    ++saves;
    widthAtSave = Options.ChartWidth;
  };
  Run([&](TFormPagesDlg& dialog) {
    dialog.SettingsSaved = false;
    auto* width = dialog.findChild<QComboBox*>(QStringLiteral("EBreite"));
    ASSERT_NE(width, nullptr);
    width->setEditText(QStringLiteral("1200"));
    dialog.BitBtn4->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.SettingsSaved);
    dialog.BitBtn2->click();
  });
  // Still one after BitBtn2: SettingsSaved was set by the save, and closing does not save again.
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(widthAtSave, 1200);
  // The hourglass comes before the save and the default cursor after it, so at least two calls
  // must be there before first() and last() are compared.
  ASSERT_GE(main_.cursors.size(), 2);
  EXPECT_EQ(main_.cursors.first(), CursorShape::Hourglass);
  EXPECT_EQ(main_.cursors.last(), CursorShape::Default);
}

TEST_F(SettingsDialogTest, TheImportantSettingQuestionComesOnlyWhenNotSaved) {
  // Of the three cases just the first, important and not saved, brings the question. Its Yes
  // answer then runs the save once.
  struct Case {
    bool Important, Saved;
    bool Asked;
  };
  for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
    SCOPED_TRACE(QStringLiteral("important %1 saved %2").arg(c.Important).arg(c.Saved).toStdString());
    dialogs_.questions.clear();
    int saves = 0;
    SettingsDialogServices().SaveAllSettings = [&] { ++saves; };
    // Queued in each case, asked or not. An answer that nobody fetched would be taken by the next
    // case, so the queue is cleared after Run().
    dialogs_.answers.enqueue(DialogAnswer::Yes);
    Run([&](TFormPagesDlg& dialog) {
      dialog.ImportantSetting = c.Important;
      dialog.SettingsSaved = c.Saved;
      dialog.BitBtn2->click();
    });
    dialogs_.answers.clear();
    EXPECT_EQ(dialogs_.questions.size(), c.Asked ? 1 : 0);
    EXPECT_EQ(saves, c.Asked ? 1 : 0);
    if (c.Asked) EXPECT_TRUE(dialogs_.questions.first().text.contains(QStringLiteral("'wichtige' Grundeinstellung")));
  }
}

// A weight of 0 with power formula 2 brings the question at close. Yes keeps the dialog open and
// turns to the conversions page, where the weight can be given; No lets the second click close it.
// The queued answers are taken in this order.
TEST_F(SettingsDialogTest, TheWeightQuestionRefusesTheCloseOnYesOnly) {
  Options.TotalWeight = 0;
  Options.PowerFormula = 2;
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  dialogs_.answers.enqueue(DialogAnswer::No);
  const int result = Run([&](TFormPagesDlg& dialog) {
    dialog.BitBtn2->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Panel3->text(), QStringLiteral("Konvertierungsoptionen"));
    dialog.BitBtn2->click();
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(result, TFormPagesDlg::ResultCancel);
  EXPECT_EQ(dialogs_.questions.size(), 2);
}

// The question at close follows the power formula the box shows, chosen in
// this showing or not; the weight a fresh installation starts with is 0, so
// it is asked until a weight is given.
TEST_F(SettingsDialogTest, TheWeightQuestionReadsThePowerFormulaBox) {
  // Stored is the formula in Options before the showing, Chosen the one set in the box. Stored 2
  // with chosen 0 must not ask and stored 0 with chosen 3 must, so the stored value does not
  // decide.
  struct Case {
    int Stored;
    int Chosen;
    bool Asked;
  };
  for (const Case c : {Case{2, 0, false}, Case{0, 3, true}, Case{2, 2, true}, Case{0, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "stored " << c.Stored << ", chosen " << c.Chosen);
    // Sets the weight back to 0 for each case. The formula has to be assigned after this call,
    // which would otherwise overwrite it.
    InitDefaults(Options);
    ASSERT_EQ(Options.TotalWeight, 0.0);
    Options.PowerFormula = quint8(c.Stored);
    dialogs_.questions.clear();
    dialogs_.answers.enqueue(DialogAnswer::No);
    const int result = Run([&](TFormPagesDlg& dialog) {
      ConversionsPage* conversions = dialog.FindPage<ConversionsPage>();
      ASSERT_NE(conversions, nullptr);
      // The page must be on show before its box can take the focus.
      dialog.SelectListEntry(14);
      conversions->cbWattB->setFocus();
      conversions->cbWattB->setCurrentIndex(c.Chosen);
      dialog.BitBtn2->click();
      EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(result, TFormPagesDlg::ResultCancel);
    EXPECT_EQ(dialogs_.questions.size(), c.Asked ? 1 : 0);
    if (c.Asked) {
      EXPECT_TRUE(dialogs_.questions.first().text.contains(QStringLiteral("Gesamtgewicht")));
    }
    dialogs_.answers.clear();
  }
}

// Escape works in two stages: the first press, sent to the open symbol list, closes just that
// list, and the next one cancels the dialog.
TEST_F(SettingsDialogTest, EscapeInTheSymbolListKeepsTheDialogOpenOnce) {
  const int result = Run([&](TFormPagesDlg& dialog) {
    LegendPage* legend = dialog.FindPage<LegendPage>();
    dialog.SelectListEntry(2);
    // This is what brings up the symbol list; without it there would be nothing for the first
    // Escape to close.
    legend->ImageMouseDown(1);
    ASSERT_TRUE(legend->ComboBox1->isVisible());
    SendKey(legend->ComboBox1, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(legend->ComboBox1->isVisible());
    EXPECT_TRUE(dialog.isVisible());
    // The flag must be down again after the first press, or the next Escape would be held back too
    // and the dialog could not be left that way.
    EXPECT_FALSE(dialog.EscInCombo);
    SendKey(dialog.ListBox1, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(result, TFormPagesDlg::ResultCancel);
}

// The main window's commands are checked after Run(), since it is the closing that updates them.
// The checked temperature curve, the data mode and ShowUserName are set beforehand as the
// conditions for it.
TEST_F(SettingsDialogTest, ClosingEnablesTheTemperatureButtonsAndShowsTheUserItem) {
  Options.ShowUserName = true;
  main_.CheckCommand(QStringLiteral("Temperaturkurve1"), true);
  Options.DataMode = 1;
  Run([](TFormPagesDlg& dialog) { dialog.BitBtn2->click(); });
  EXPECT_TRUE(main_.isEnabled(QStringLiteral("SpeedButton2")));
  EXPECT_TRUE(main_.isEnabled(QStringLiteral("SpeedButton3")));
  EXPECT_TRUE(main_.visibleCommands.value(QStringLiteral("Master1")));
}

// ---- The mouse wheel ---------------------------------------------------------------------

// One wheel notch down at the middle of widget, delivered to its window as the
// window system delivers it.
void WheelDownOver(QWidget* widget) {
  QWidget* window = widget->window();
  // The centre is needed in the window's own coordinates, because the event goes to the window and
  // Qt looks up the child under that point. The widget must therefore be visible there and its
  // window shown, or windowHandle() would be null.
  const QPoint at = widget->mapTo(window, widget->rect().center());
  // An angle delta of -120 is one notch towards the user: the unit is an eighth of a degree and a
  // usual notch is 15 degrees. The pixel delta stays empty, as for a plain mouse wheel.
  QWheelEvent wheel(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // As from the window system: spontaneous, so that a child that ignores it
  // hands it on to its parents (sendEvent would make it a program's event).
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  qApp->notify(window->windowHandle(), &wheel);
}

// Over the pages the wheel changes a combo box, spin box or slider only while
// it has the focus; otherwise the page scrolls.
TEST_F(SettingsDialogTest, TheWheelChangesOnlyTheFocusedControlAndElseScrollsThePage) {
  struct WheelCase {
    int ListIndex;
    const char* Control;
    bool Focused;
  };
  // Each control runs once without and once with the focus, so the focus is the sole difference
  // within a pair.
  const WheelCase cases[] = {
      {1, "FBelagB", false}, {1, "FBelagB", true}, {9, "FRate", false}, {9, "FRate", true},
  };
  for (const WheelCase& c : cases) {
    SCOPED_TRACE(std::string(c.Control) + (c.Focused ? " focused" : " not focused"));
    Run([&](TFormPagesDlg& dialog) {
      // Low enough for every page to scroll.
      dialog.resize(dialog.width(), 160);
      dialog.SelectListEntry(c.ListIndex);
      // Lets the resize and the page change take effect, so that the scroll range read below
      // belongs to the page now shown.
      QCoreApplication::processEvents();
      auto* control = dialog.findChild<QWidget*>(QLatin1String(c.Control));
      ASSERT_NE(control, nullptr);
      auto* area = dialog.findChild<QScrollArea*>(QStringLiteral("PageArea"));
      ASSERT_NE(area, nullptr);
      // A page without a scroll range could not move, and the check for scrolling would fail for
      // the wrong reason.
      ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
      // The wheel acts at a position, so the control has to be inside the visible part. This may
      // scroll by itself, so the starting offset is read afterwards.
      area->ensureWidgetVisible(control);
      const int scrolled = area->verticalScrollBar()->value();
      if (c.Focused) control->setFocus(Qt::TabFocusReason);
      // Gives one number for both kinds of control: the index of a combo box, otherwise the value
      // of a spin box.
      auto value = [control] {
        if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentIndex();
        return qobject_cast<QSpinBox*>(control)->value();
      };
      const int before = value();
      WheelDownOver(control);
      // Both comparisons are against Focused, so one notch must change either the value or the
      // offset, not both and not neither.
      EXPECT_EQ(value() != before, c.Focused) << before << " -> " << value();
      EXPECT_EQ(area->verticalScrollBar()->value() != scrolled, !c.Focused);
      dialog.BitBtn2->click();
    });
  }
}

// A page chosen in the list opens at its top, whatever offset the page
// shown before was scrolled to.
TEST_F(SettingsDialogTest, EveryPageOpensAtItsTop) {
  const struct {
    int From;
    int To;
  } cases[] = {{1, 2}, {2, 1}, {9, 1}};
  // The pairs cover a step down the list, the same step back up, and a jump from a page further
  // away.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.From) + " -> " + std::to_string(c.To));
    Run([&](TFormPagesDlg& dialog) {
      dialog.resize(dialog.width(), 260);  // every page of the cases scrolls
      auto* area = dialog.findChild<QScrollArea*>(QStringLiteral("PageArea"));
      ASSERT_NE(area, nullptr);
      // Chooses by a real click on the list instead of SelectListEntry(), so the path a user takes
      // is tested. visualItemRect() is in viewport coordinates, hence the click on the viewport.
      auto choose = [&](int listIndex) {
        QListWidget* list = dialog.ListBox1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(listIndex)).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(dialog.Einstellungen->currentWidget(), dialog.TabSheet(listIndex));
      };
      choose(c.From);
      for (int notch = 0; notch < 6; ++notch) WheelDownOver(area->viewport());
      QCoreApplication::processEvents();
      // The first page must really have left its top; if it had not, an offset of 0 after the
      // change would say nothing.
      ASSERT_GT(area->verticalScrollBar()->value(), 0);
      choose(c.To);
      // The new page must be able to scroll as well, since on a page that fits the offset is 0 in
      // any case.
      ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
      EXPECT_EQ(area->verticalScrollBar()->value(), 0);
      // Checks the position on screen besides the scroll bar: the page's upper edge must lie at
      // the upper edge of the viewport.
      EXPECT_EQ(dialog.TabSheet(c.To)->mapTo(area->viewport(), QPoint()).y(), 0);
      dialog.BitBtn2->click();
    });
  }
}

// The dialog's filter sees every window's events while it is shown: the
// wheel over another window's combo box is left to that window.
TEST_F(SettingsDialogTest, TheWheelRuleLeavesOtherWindowsAlone) {
  // With two items the box starts at index 0, so one notch down must give 1. It is not given the
  // focus: under the dialog's own rule the wheel would have left it unchanged.
  QComboBox other;
  other.addItems({QStringLiteral("a"), QStringLiteral("b")});
  other.show();
  Run([&](TFormPagesDlg& dialog) {
    WheelDownOver(&other);
    EXPECT_EQ(other.currentIndex(), 1);
    dialog.BitBtn2->click();
  });
}

// The help lookup takes the page index and the caption lookup returns the list index: page 18
// gives 818, and Internet gives row 8 although it is page 4. A name is found both as the list
// entry without its blanks and as the page caption, so both spellings of the conversions page give
// 14; an unknown one gives -1.
TEST(SettingsPageTable, HelpContextsAndCaptionLookUp) {
  EXPECT_EQ(SettingsHelpContext(0), 800);
  EXPECT_EQ(SettingsHelpContext(18), 818);
  EXPECT_EQ(SettingsHelpContext(19), 401);
  EXPECT_EQ(SettingsListIndexOfCaption(QStringLiteral("Internet")), 8);
  EXPECT_EQ(SettingsListIndexOfCaption(QStringLiteral("Konvertierungen")), 14);
  EXPECT_EQ(SettingsListIndexOfCaption(QStringLiteral("Konvertierungsoptionen")), 14);
  EXPECT_EQ(SettingsListIndexOfCaption(QStringLiteral("gibt es nicht")), -1);
}

}  // namespace
