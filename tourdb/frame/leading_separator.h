#pragma once
// A menu that begins with a separator line shows it. Qt drops a leading
// separator unless the menu keeps its separators, and where kept it lays
// the line on the menu's top border, where no one sees it: the menu gets a
// few pixels of room above its first entry, so the line stands apart from
// the border as the menu's other lines stand between its items.

class QMenu;

// Keeps the menu's separators (none collapsed) and gives a leading one its
// room below the border.
void KeepLeadingSeparatorDrawn(QMenu* menu);

// The room above the first entry.
constexpr int LeadingSeparatorRoom = 3;
