#pragma once
// A small altitude-over-distance profile of the loaded recording, drawn into
// a picture of any size and kept, so that one sample can be marked on it
// cheaply again and again (map view, track animation, point editor).

#include <QImage>
#include <memory>

class RenderContext;

class TAltPaint {
 public:
  TAltPaint();
  ~TAltPaint();
  TAltPaint(const TAltPaint&) = delete;
  TAltPaint& operator=(const TAltPaint&) = delete;

  double XScale = 0;    // pixels per km: (width - 20) / total distance
  double YScale = 0;    // pixels per m: (height - 40) / maximum altitude
  bool Filled = false;  // gradient under a black curve
  QImage Bitmap;        // the kept profile picture

  // Text log and context for the drawing; null: the current context.
  RenderContext* Context = nullptr;

  // Draws the profile at Target's size (Width and Height are not used) into
  // Bitmap and copies it back to Target. Nothing when Target is null.
  void Draw(int Width, int Height, QImage* Target);
  // Copies the kept profile to Target and marks sample Index with a dot,
  // its distance and its altitude. Draw must have run first.
  void DrawPosition(QImage& Target, int Index);

  // Expires when the profile is destroyed (for loops that run handlers).
  std::weak_ptr<void> AliveToken() const { return alive_; }

 private:
  RenderContext& Ctx() const;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
