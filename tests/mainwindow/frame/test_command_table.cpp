/*
 * Checks the command table on its own, without creating a window. Two tests walk the whole table,
 * while the others compare chosen rows with literal values. Rows are reached in two ways: by name
 * through FindCommandRow, which needs names to be unique, and by position, which
 * CommandOpensSubmenu takes.
 */
#include "mainwindow/frame/command_table.h"

#include <gtest/gtest.h>
#include <QSet>

TEST(CommandTable, EveryRowHasAUniqueComponentName) {
  const auto& table = CommandTable();
  // The count is fixed, so adding or removing a row means changing it here as well. On a mismatch
  // the test ends before any name is looked at.
  ASSERT_EQ(table.size(), 368u);
  QSet<QString> names;
  for (const CommandRow& row : table) {
    EXPECT_FALSE(row.Name.isEmpty());
    // The lookup has to come before the insert, otherwise each name would be reported as its own
    // duplicate.
    EXPECT_FALSE(names.contains(row.Name)) << row.Name.toStdString();
    names.insert(row.Name);
    EXPECT_FALSE(row.Caption.isEmpty()) << row.Name.toStdString();
  }
}

// A row with an empty Handler has nothing to run, so it must at least lead to a submenu. The loop
// counts positions because CommandOpensSubmenu takes an index and not a row.
TEST(CommandTable, RowsWithoutHandlerOpenSubmenus) {
  const auto& table = CommandTable();
  for (int i = 0; i < int(table.size()); ++i) {
    const CommandRow& row = table[i];
    if (!row.Handler.isEmpty()) continue;
    // "&Zuletzt benutzt...", "Er&neut öffnen" and "&Favoriten" are filled
    // at run time and hold no rows of the table.
    static const QSet<QString> filledLater{"History1", "Erneutffnen1", "Lesezeichen1"};
    // Either condition is enough. A menu filled at run time has no child rows in the table, so it
    // has to be excused by name.
    EXPECT_TRUE(CommandOpensSubmenu(i) || filledLater.contains(row.Name)) << row.Name.toStdString();
  }
}

TEST(CommandTable, CaptionsKeysAndStatesOfSelectedRows) {
  struct Case {
    const char* name;
    const char* caption;
    const char* key;
    bool enabled;
    bool visible;
    const char* handler;
  };
  // Component names lack the umlauts that captions keep: "Überblenden" is found as "berblenden1".
  // A handler need not be named after its row either: SpeedExit runs Beenden1Click and Temp1 runs
  // K2151Click.
  const Case cases[] = {
      {"Neu1", "&Neu...", "Ctrl+N", true, true, "Neu1Click"},
      {"DateiSpeichern1", "Profil &Speichern", "Ctrl+S", false, true, "DateiSpeichern1Click"},
      {"BatchImport2", "BatchImport...", "", false, false, "BatchImport2Click"},
      {"Toolbar1", "&Toolbar (schrumpfend)", "Plus", true, true, "Toolbar1Click"},
      {"Tableiste1", "Tabl&eiste", "NumberSign", true, true, "Tableiste1Click"},
      {"berblenden1", "&Überblenden...", "Udiaeresis", false, true, "berblenden1Click"},
      {"Einfgen1", "Ein&fügen", "Shift+Ins", true, true, "Einfgen1Click"},
      {"NchstenSnasphotanspringen1", "Nächsten Snasphot anspringen", "", true, false,
       "NchstenSnasphotanspringen1Click"},
      {"SpeedExit", "Exit Trailvex and go to bed", "", true, true, "Beenden1Click"},
      {"Dateinamengenerieren1", "Eindeutigen Dateinamen generieren", "Shift+Ctrl+F7", true, true,
       "Dateinamengenerieren1Click"},
      {"Aktualisieren1", "A&ktualisieren", "F5", true, true, "Aktualisieren1Click"},
      {"Temp1", "Temp +/-", "", true, true, "K2151Click"},
      {"Master1", "User: Master", "", true, true, "Master1Click"},
  };
  for (const Case& c : cases) {
    const CommandRow* row = FindCommandRow(QString::fromUtf8(c.name));
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row->Caption, QString::fromUtf8(c.caption)) << c.name;
    EXPECT_EQ(row->Key, QString::fromUtf8(c.key)) << c.name;
    EXPECT_EQ(row->Enabled, c.enabled) << c.name;
    EXPECT_EQ(row->Visible, c.visible) << c.name;
    EXPECT_EQ(row->Handler, QString::fromUtf8(c.handler)) << c.name;
  }
  // An unknown name yields nullptr, which is why the loop above asserts before it dereferences a
  // row.
  EXPECT_EQ(FindCommandRow(QStringLiteral("NoSuchItem")), nullptr);
}

TEST(CommandTable, SurfacesAndNesting) {
  struct Case {
    const char* name;
    CommandSurface surface;
    int depth;
  };
  // Depth counts the levels below a surface: Datei1 in the menu bar is 0, its item Neu1 is 1, and
  // mnuGTA is 3. The bar buttons and direct pop-up items listed here start at 1, and Jahresbilanz2
  // at 2 lies one level deeper.
  const Case cases[] = {
      {"Datei1", CommandSurface::MainMenu, 0},
      {"Neu1", CommandSurface::MainMenu, 1},
      {"Dateinamengenerieren1", CommandSurface::MainMenu, 2},
      {"mnuGTA", CommandSurface::MainMenu, 3},
      {"SpeedImport", CommandSurface::ToolPanel, 1},
      {"SpeedItem17", CommandSurface::SpeedBar1, 1},
      {"RxSpeedButton27", CommandSurface::Toolbar, 1},
      {"Jahresbilanz2", CommandSurface::PopupMenu1, 2},
      {"N2001", CommandSurface::RxPopupMenu1, 1},
      {"Seite20", CommandSurface::PopupMenu4, 1},
      {"NN7", CommandSurface::PopupMenu5, 1},
  };
  for (const Case& c : cases) {
    const CommandRow* row = FindCommandRow(QString::fromUtf8(c.name));
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row->Surface, c.surface) << c.name;
    EXPECT_EQ(row->Depth, c.depth) << c.name;
  }
  // Both names are among the cases, so the loop has already shown that their rows exist.
  EXPECT_TRUE(FindCommandRow(QStringLiteral("SpeedImport"))->IsButton());
  EXPECT_FALSE(FindCommandRow(QStringLiteral("Neu1"))->IsButton());
}

TEST(CommandTable, TagsTellTwinItemsApart) {
  struct Case {
    const char* name;
    int tag;
  };
  // Tags matter where several items share a handler, which can then tell its senders apart: N51
  // carries 100 and N2001 carries 114.
  const Case cases[] = {
      {"mnuGPXDateigenerieren1", 0}, {"mnuGTA", 2}, {"mnuGPSAPP", 3}, {"N650x4001", 1001}, {"N1150x9001", 1007},
      {"N850x6002", 1010},           {"N51", 100},  {"N2001", 114},   {"Seite1", 50},      {"Seite20", 69}};
  for (const Case& c : cases) EXPECT_EQ(FindCommandRow(QString::fromUtf8(c.name))->Tag, c.tag) << c.name;
}

TEST(CommandTable, CheckMarksAtCreation) {
  EXPECT_TRUE(FindCommandRow(QStringLiteral("Mittelstrich1"))->Checked);
  EXPECT_TRUE(FindCommandRow(QStringLiteral("Tableiste1"))->Checked);
  EXPECT_FALSE(FindCommandRow(QStringLiteral("Pulskurve1"))->Checked);
  // Checkable and Checked are separate: this item can take a mark but starts without one, whereas
  // Neu1 can never show one.
  EXPECT_TRUE(FindCommandRow(QStringLiteral("Pulskurve1"))->Checkable);
  EXPECT_FALSE(FindCommandRow(QStringLiteral("Neu1"))->Checkable);
}

// Single keys are spelled like the Qt::Key constants, not as characters, and modifiers precede the
// key: "Shift+Ctrl+F7" becomes SHIFT, CTRL and Key_F7. "Ins" stands for Key_Insert.
TEST(CommandTable, KeySequences) {
  EXPECT_EQ(CommandKeySequence(QStringLiteral("Plus")), QKeySequence(Qt::Key_Plus));
  EXPECT_EQ(CommandKeySequence(QStringLiteral("NumberSign")), QKeySequence(Qt::Key_NumberSign));
  EXPECT_EQ(CommandKeySequence(QStringLiteral("Udiaeresis")), QKeySequence(Qt::Key_Udiaeresis));
  EXPECT_EQ(CommandKeySequence(QStringLiteral("Shift+Ctrl+F7")), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F7));
  EXPECT_EQ(CommandKeySequence(QStringLiteral("Shift+Ins")), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  EXPECT_EQ(CommandKeySequence(QStringLiteral("N")), QKeySequence(Qt::Key_N));
  // Rows without a shortcut have an empty key text, which must give an empty sequence and not some
  // key.
  EXPECT_TRUE(CommandKeySequence(QString()).isEmpty());
}

TEST(CommandTable, SubmenuDetection) {
  const auto& table = CommandTable();
  // Turns a name into the position CommandOpensSubmenu needs, or -1 if no row has that name.
  auto indexOf = [&table](const char* name) {
    for (int i = 0; i < int(table.size()); ++i)
      if (table[i].Name == QLatin1String(name)) return i;
    return -1;
  };
  EXPECT_TRUE(CommandOpensSubmenu(indexOf("Helper")));
  EXPECT_TRUE(CommandOpensSubmenu(indexOf("mnuGPSUeber")));
  EXPECT_TRUE(CommandOpensSubmenu(indexOf("datenbank1")));
  EXPECT_FALSE(CommandOpensSubmenu(indexOf("Neu1")));
  EXPECT_FALSE(CommandOpensSubmenu(indexOf("Temp61")));  // last row
  // An index before the first row must answer false, just as the last row does with no row after
  // it.
  EXPECT_FALSE(CommandOpensSubmenu(-1));
}
