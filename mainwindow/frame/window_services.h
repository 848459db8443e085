#pragma once
// Services of the main window that other units call (progress, starting a
// program and waiting for it, window moves) and the geometry of the floating
// tool bar beside the values bar.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QProgressBar;
class QWidget;

// Makes the bar visible, then sets its maximum and then its position: a
// position above the current maximum would otherwise be dropped.
void SetProgressBar(QProgressBar* bar, int position, int max);

// Starts Program with Parameters (split like a command line) in the folder
// of Program and waits until it ends. True when the program started.
bool RunAndWait(const QString& program, const QString& parameters, int showMode);
bool RunAndWait(const QString& program, const QStringList& arguments, int showMode);

// Moves Window to (0, 0) when AtOrigin, gives it the size and repaints it.
// Always true.
bool MoveWindowTo(QWidget* window, int width, int height, bool atOrigin);

// The system's common program-files folder, with a trailing separator.
QString CommonFilesFolder();

// Size of the floating tool bar while it is anchored.
constexpr int AnchoredToolbarWidth = 69;
constexpr int AnchoredToolbarHeight = 161;

// Where the anchored tool bar goes after a move or resize of the window
// (frame = the window's outer rectangle): centred over the values bar, near
// the window's lower edge.
QRect AnchoredToolbarRect(const QRect& frame, int valuesBarWidth, int sizingFrame, int captionHeight);
// Where it goes when the anchor command is checked: 83 pixels left of the
// window's right edge, at the same height.
QRect AnchorCommandToolbarRect(const QRect& frame, int sizingFrame, int captionHeight);
