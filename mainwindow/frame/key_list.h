#pragma once
// The list of the main window's own keys (the key map of the view room,
// mainwindow/view/key_map.h) as the help page prints it. A key added to the
// key map gets its line here.

#include <QList>
#include <QString>

// One line of the key list (the help page's key table is written from it).
struct KeyBinding {
  QString Keys;     // as printed, e.g. "Strg+Umschalt+G"
  QString Meaning;  // what the key does
};
QList<KeyBinding> KeyMapEntries();
