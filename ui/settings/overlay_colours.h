#pragma once
// The overlay colour file "TTVQColors.ini" in the data folder: it maps the
// track colour indices of an outside map program to the road-surface
// classes (read by ReadOverlayColors for the GPX import). The settings
// dialog writes a template and lets the user edit the file in the list
// window.

#include <QStringList>

// The template's ten lines.
QStringList OverlayColourTemplate();
QString OverlayColourFilePath();
// The file's lines (Windows-1252); the template when it is missing or holds
// fewer than 2 lines.
QStringList LoadOverlayColourLines();
// More than one line is saved (atomically, Windows-1252); otherwise the file
// is removed. False with a message when it could not be written.
bool StoreOverlayColourLines(const QStringList& lines);
// "TTQV Farbenübernahme": load, edit in the list window ("TTQV", mode 2), store.
void EditOverlayColours();
