#pragma once
// Icons of the main window's commands (tool buttons and menu items) by
// component name, from the general icon set the program bundles
// (artwork/pictures.txt, lines "Command").

#include <QIcon>
#include <QString>

// The icon of a command, with pictures of 16, 20, 24 and 32 pixels; a null
// icon for a name without one.
QIcon CommandIcon(const QString& componentName);

// A tree picture of a window's image list: the "Command" lines keyed
// ImageList.index ("Userwahl.ImageList1.2"), 16 pixels, with the picture
// shown while the node is selected. A picture without a line stays empty.
QIcon TreeIcon(const QString& imageList, int normal, int selected);
