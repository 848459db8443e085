#pragma once
// Every command of the main window's menus, button bars and context menus,
// one row per item. The form builds one QAction per row from this table, so
// twin items (a menu item and its tool button) keep their own states.

#include <QKeySequence>
#include <QString>
#include <vector>

// Where a command sits.
enum class CommandSurface {
  ToolPanel,     // the main tool panel (buttons; the caption is the hint)
  SpeedBar1,     // the second speed bar
  Toolbar,       // the dockable tool bar
  MainMenu,      // the main menu
  PopupMenu1,    // context menu of the profile picture
  RxPopupMenu1,  // stretch presets
  PopupMenu2,    // context menu of the dockable tool bar (curves)
  PopupMenu3,    // context menu of the year charts
  PopupMenu4,    // page menu
  PopupMenu5,    // frame-rate menu of the animation
  PopupMenu6,    // temperature-axis menu
};

struct CommandRow {
  CommandSurface Surface = CommandSurface::MainMenu;
  // 0: a top menu of the main menu; 1: an item of a top menu, a context menu
  // or a bar; 2 and more: inside a submenu of the row above.
  int Depth = 1;
  QString Name;     // component name, used as objectName
  QString Caption;  // menu caption with "&", or the hint of a button
  QString Key;      // "" none; "Ctrl+N" etc.; "Plus", "NumberSign", "Udiaeresis"
  bool Enabled = true;
  bool Visible = true;
  bool Checkable = false;
  bool Checked = false;
  QString Handler;  // empty for pure submenus
  int Tag = 0;

  bool IsButton() const;  // lies on one of the three bars
};

// The whole table in the order of the surfaces, rows in menu order.
const std::vector<CommandRow>& CommandTable();
// True when some row runs handlerName.
bool CommandTableCarriesHandler(const QString& handlerName);

// The row of a component name; null when there is none.
const CommandRow* FindCommandRow(const QString& name);

// The key of a row as a key sequence: the plus, number-sign and Ü keys by
// their key codes, everything else from its text. Empty for no key.
QKeySequence CommandKeySequence(const QString& key);

// True when the row below Index in the table nests inside it (the row opens a
// submenu).
bool CommandOpensSubmenu(int index);

// True when a menu separator stands above the item (it groups the menu).
bool CommandSeparatorBefore(const QString& name);

// The object name of the separator above the item: its own name where it
// has one ("N74" above "Vorhergehenden Snapshot anspringen"), else the
// item's name followed by "Separator".
QString CommandSeparatorName(const QString& name);

// The item whose visibility the separator above the item follows: the item
// itself where the line opens its group, the item above it where the line
// closes that one's group ("&Auswertungsprogramm..." goes with the line
// below it).
QString CommandSeparatorOwner(const QString& name);

// The keys the previous and next rows get when the window is made (their
// table rows carry none): Alt+Left and Alt+Right; empty for other rows.
QKeySequence RecordStepShortcut(const QString& rowName);

// Object name of a surface's own widget or menu ("PopupMenu1", "Toolbar" ...).
QString SurfaceName(CommandSurface surface);
