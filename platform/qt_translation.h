#pragma once
// The toolkit's own German texts (its dialogs' buttons, the browser's
// context menu), from the translations Qt installs.

#include <QString>

// Installs the German translation of one of Qt's catalogues ("qtbase",
// "qtwebengine") once per process; false when it is not installed.
bool InstallGermanQtTranslation(const QString& Catalogue);
