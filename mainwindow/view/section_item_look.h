#pragma once
// The "Profilsektion" item of the profile picture's context menu looks like a
// button on the menu: silver, raised while the section mode is off and
// pressed in while it is on, so its state shows at a glance.

class QMenu;

// Gives the menu that look (once; later calls keep it).
void ShowSectionItemAsButton(QMenu& menu);
