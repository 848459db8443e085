#pragma once
// TEyes: two eyes whose pupils follow the mouse pointer anywhere on the
// screen, looked up every 100 ms while Active.
//
// Geometry, W x H the control's size: the left eye fills (0, 0) to
// (W div 2 - 1, H), the right one (W div 2 + 1, 0) to (W, H). The pupils have
// the radius (W + H) div 20 (1 below 11 pixels either way) and keep a margin
// of trunc(radius * 1.175) from the eye's edge: each moves on an ellipse of
// the radii (W div 2 - 1) / 2 - margin and H / 2 - margin around its eye's
// centre, towards the pointer, or sits under the pointer when that is
// nearer. A height above the width is cut to the width.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

class TEyes : public QWidget {
 public:
  explicit TEyes(QWidget* parent = nullptr);

  bool Active() const { return active_; }
  void SetActive(bool on);
  QColor EyeColor() const { return eyeColor_; }
  void SetEyeColor(const QColor& color);
  QColor PupilColor() const { return pupilColor_; }
  void SetPupilColor(const QColor& color);

  int PupilRadius() const { return pupilRadius_; }
  int PupilMargin() const { return pupilMargin_; }
  // The pupil centre of eye 0 (left) or 1 (right) in screen coordinates for
  // the pointer at Cursor (screen coordinates).
  QPoint PupilPosition(int eye, QPoint cursor) const;
  // The timer's work: moves the pupils when the pointer (screen
  // coordinates) moved since the last look.
  void UpdatePupils(QPoint cursor);
  // The last drawn pupil centres (screen coordinates; (-1, -1) when none).
  QPoint LastPupil(int eye) const { return eye == 0 ? leftPupil_ : rightPupil_; }
  // The picture shown.
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int LeftEyeWidth() const { return width() / 2 - 1; }
  int RightEyeLeft() const { return width() / 2 + 1; }
  QPointF EyeCentre(int eye) const;
  void DrawPupil(QPoint screenCentre, const QColor& color);
  // Forgets pointer and pupils, works out the pupils' size and draws the
  // eyes anew.
  void Reset();
  void DrawEyes();

  bool active_ = true;
  QColor eyeColor_{255, 255, 255};
  QColor pupilColor_{0, 0, 0};
  QTimer timer_;
  QPoint lastCursor_{-1, -1};
  QPoint leftPupil_{-1, -1};
  QPoint rightPupil_{-1, -1};
  int pupilRadius_ = 1;
  int pupilMargin_ = 1;
  QImage picture_;
};
