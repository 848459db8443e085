#pragma once
// The preview-picture overview (TFormThumb) joined to the main window: the
// rows "Profilübersicht" and "Kartenübersicht" open it through the opener
// table, and the tour database window's snapshot overview shows its lines
// in it.

#include <memory>

class OpenedWindow;

// The overview as the openers see it ("Kind", "MapMode", "List" in,
// "ChosenProfile" out).
std::unique_ptr<OpenedWindow> MakeThumbnailWindow();

// Registers "TFormThumb" with the program's windows and hands the snapshot
// overview's lines to it.
void RegisterThumbnailWindows();
