#pragma once
// What the clipboard holds, asked by the menus that enable "Ein&fügen" and
// the analyser import and by the paste itself: its text, analyser table
// text, and a copied file.

#include <QString>

// The clipboard's plain text; empty when it holds none (or there is no GUI).
QString ClipboardText();

// True for analyser table text: a fourth line with "(h:m:s)" at character 3
// or 5 (counted from 1), or a first line holding "Satz \tZeit ".
bool IsAnalyserClipboardText(const QString& text);

// The File menu's test for the analyser item: false while the clipboard holds
// a file (Paste opens that instead) or no text; else IsAnalyserClipboardText.
bool ClipboardHoldsAnalyserText();

// The first local file copied to the clipboard: a URL list, or the form the
// GNOME-style file managers put on X11. Empty when there is none.
QString PastedFileName();

class MainWindowServices;

// Enables "Ein&fügen" and the analyser import by what the clipboard holds
// now. The menus holding them do so when they open, and the main window
// whenever the clipboard changes: the paste key then works as soon as a file
// is copied, whatever state an earlier opening of a menu left.
void EnablePasteCommands(MainWindowServices& window);
