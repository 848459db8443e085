#pragma once
// The mouse on the profile picture: which buttons and keys do what, and the
// calls into windows that do not exist yet.

#include <QtCore/qnamespace.h>
#include <QPoint>
#include <functional>

class TFormTrailvex;

// The exact state of keys and buttons at a mouse event: "Ctrl + left" means
// Ctrl and the left button and nothing else.
struct MouseKeyState {
  Qt::KeyboardModifiers Keys;
  Qt::MouseButtons Buttons;

  MouseKeyState(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons);
  bool Is(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) const { return Keys == keys && Buttons == buttons; }
};

// The mouse gesture recogniser: each move of a running gesture (from
// form.GestureStart), installed with the gestures; unset it does nothing.
using GestureMoveHandler = std::function<void(TFormTrailvex& form, int x, int y)>;
void SetGestureMoveHandler(GestureMoveHandler handler);

// The point editor, opened modally at form.EditorPosition; installed at
// program start, unset it does nothing.
using PointEditorWindow = std::function<void(TFormTrailvex& form)>;
void SetPointEditorWindow(PointEditorWindow window);

// The drag scrolling's last mouse position in window coordinates.
QPoint ScrollDragPoint();
