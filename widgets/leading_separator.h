#pragma once
// A menu that begins with a separator line shows it. Qt drops a leading
// separator unless the menu keeps its separators, and where kept it lays
// the line on the menu's top border, where no one sees it: while its first
// shown entry is a separator, the menu gets a few pixels of room above it,
// so the line stands apart from the border as the menu's other lines stand
// between its items. A menu that begins with an item keeps its look.

class QMenu;

// Keeps the menu's separators (none collapsed) and gives a leading one its
// room below the border, whenever the menu's entries come and go.
void KeepLeadingSeparatorDrawn(QMenu* menu);

// The room above a leading separator.
constexpr int LeadingSeparatorRoom = 3;
