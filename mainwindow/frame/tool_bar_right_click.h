#pragma once
// Tool-bar controls with a right-click action of their own (the page
// counter's fixed axis, the frame-rate menu of "Animationsparameter").

class QWidget;

// The context-menu event Qt sends with a right press stays with Control:
// the main window's tool-bar menu does not open beside, or after, the
// control's own action. The press and release still reach the control.
void KeepRightClickOnControl(QWidget& control);
