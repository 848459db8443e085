/*
 * Keeps at most one panel in a guarded pointer, which turns null when the panel is destroyed
 * elsewhere. Opening replaces the old panel; without the main window or its bar it fails and
 * leaves that panel open.
 */
#include "mainwindow/presentation/ani_face_opening.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/presentation/presentation.h"
#include "ui/aniface/form_ani_face.h"

#include <QPointer>
#include <QToolBar>

namespace {

QPointer<TFormAniFace>& FaceSlot() {
  static QPointer<TFormAniFace> face;
  return face;
}

}  // namespace

TFormAniFace* AnimationFace() { return FaceSlot().data(); }

bool OpenAnimationFace() {
  TFormTrailvex* form = FormTrailvex();
  if (!form || !form->SpeedBar3) return false;
  delete FaceSlot().data();
  auto* face = new TFormAniFace(form->SpeedBar3, [] { return Presentation().Active; });
  FaceSlot() = face;
  face->show();
  return true;
}

void CloseAnimationFace() {
  delete FaceSlot().data();
  FaceSlot() = nullptr;
}
