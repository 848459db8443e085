#pragma once
// The main window's side of the tour browser: the save question before a
// tour is loaded and the copy of the last search result.

#include <QStringList>

class TFormTrailvex;

void BindTourBrowserCommands(TFormTrailvex& form);

// The last non-empty hit list of the browser (TFormTrailvex.LastSearchResult).
const QStringList& LastBrowserSearchResult();
