// The 3D altitude chart, over distance or over elapsed time: every segment
// between two samples becomes a face receding 30 pixels to the right and 20
// up, shaded by slope or coloured by road surface; the front face under the
// profile takes the 3D fill colour or a texture, a grey side face closes the
// band on the right, and the texts and scales around it are those of the 2D
// charts.
//
// The teal outline bounds the front face's flood fill, so everything that
// may cover it (the faces) is drawn before the outline is drawn again.

#include "model/options.h"
#include "model/recording.h"
#include "render/altitude_labels.h"
#include "render/area_fill.h"
#include "render/axis_texts.h"
#include "render/gdi_compat.h"
#include "render/later_chart_steps.h"
#include "render/named_colors.h"
#include "render/palette.h"
#include "render/profile_bodies.h"
#include "render/profile_body_2d.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <QPoint>
#include <QRect>
#include <QVector>

namespace {

// Faces recede this far to the right and up.
constexpr int kDepthX = 30;
constexpr int kDepthY = 20;

class Profile3DBody : private ProfileBodySteps {
 public:
  Profile3DBody(RenderContext& context, const ChartAxis& axis) : ProfileBodySteps(context, axis) {}

  void Draw() {
    // Right after the working colours; with the 3D item checked it also
    // chooses the layer picture of fill numbers 21..25.
    fillColor3D_ = BackgroundStyleToColor(Options.Fill3DColor, ctx_.View.ThreeD);
    if (axis_.OverTime) ResetLabelState();
    const bool textured = Options.Fill3DColor > 14;
    if (textured && Options.FillStyle != 1) PaintTexture();

    canvas_.Image().fill(BackgroundBitmapMade || ctx_.View.BackgroundPicture ? KeyColor() : colors_.BackgroundColor);
    DrawZoneBandsWhenOn();
    DrawOutline(false);
    ComputeTopGrid();
    if (textured) PrepareFaceOutline(faceBitmap_, baseY_, first_, plotWidth_, WorkBuffer);

    canvas_.SetPenColor(OutlineTeal());
    DrawLeftAxis();
    DrawFigureCaptionsStep();
    canvas_.SetPenWidth(1);

    DrawFaces();
    DrawTopEdge();
    DrawSideFace(OutlineTeal());
    FillFrontFace();
    if (textured && !faceBitmap_.isNull()) canvas_.DrawTransparent(0, 0, faceBitmap_);
    DrawFrontEdge();

    // What follows the profile is the same as in the 2D charts; the face
    // colour turns the section slopes white on a dark front face.
    DrawDecorations(fillColor3D_);
    faceBitmap_ = QImage();
  }

 private:
  // The front face's texture, masked later by the profile's outline.
  void PaintTexture() {
    faceBitmap_ = NewChartImage(Options.ChartWidth, Options.ChartHeight);
    if (faceBitmap_.isNull()) return;
    GdiCanvas texture(faceBitmap_);
    if (Options.Fill3DColor >= 21 && Options.Fill3DColor <= 25)
      DrawLayerPicture(ctx_, texture, Options.Fill3DColor - 20);
    else
      DrawGradientUnderProfile(ctx_, texture);
  }

  void DrawFaces() {
    if (first_ < 0) return;
    QColor faceColor = Options.SurfaceColoring ? colors_.ProfileLineColor : kSilver;
    for (int j = first_; j <= last_; ++j) {
      if (axis_.Value(j) > axis_.End) {
        Draw3DFace(j, faceColor, true, true);
        return;
      }
      if (Options.SurfaceColoring && j > 0) faceColor = SurfaceColor(WorkBuffer.Surface[j - 1], faceColor);
      // Every sample the end-of-tour rule moved lies beyond the tour, not
      // only the last one (endX keeps the last for the fill seed).
      const bool beyondTour = endX_ > 0 && tourEndIndex_ >= 0 && j >= tourEndIndex_;
      Draw3DFace(j, faceColor, false, beyondTour);
    }
  }

  // The face of the segment that ends at sample Index; the last face runs
  // on at the height of the last drawn sample to the plot's right edge.
  void Draw3DFace(int index, const QColor& faceColor, bool isLastFace, bool beyondTour) {
    canvas_.SetBrushStyle(BrushStyle::Clear);
    DrawSectionFiguresAt(index);

    QColor colour = faceColor;
    if (!Options.SurfaceColoring && index > 0) {
      const int altitude = Recording->Altitude[index];
      const int previous = Recording->Altitude[index - 1];
      if (altitude < previous)
        colour = kGrey;
      else if (altitude > previous)
        colour = kSilver;
    }
    canvas_.SetBrushStyle(BrushStyle::Solid);
    canvas_.SetBrushColor(colour);
    canvas_.SetPenColor(colour);

    const int x0 = WorkBuffer.LineX[index];
    const int y0 = WorkBuffer.Y[index];
    const int x1 = isLastFace ? right_ : WorkBuffer.LineX[index + 1];
    const int y1 = isLastFace ? y0 : WorkBuffer.Y[index + 1];
    canvas_.Polygon(
        {QPoint(x1, y1), QPoint(x1 + kDepthX, y1 - kDepthY), QPoint(x0 + kDepthX, y0 - kDepthY), QPoint(x0, y0)});

    if (colors_.BackgroundColor == kSilver || colors_.BackgroundColor == kGrey) {
      canvas_.SetPenColor(colors_.BackgroundColor == kSilver ? kGrey : kSilver);
      Line(x1 + kDepthX, y1 - kDepthY, x0 + kDepthX, y0 - kDepthY);
    }
    if (Options.MidLine && !beyondTour) {
      canvas_.SetPenColor(kWhite);
      canvas_.SetBrushColor(kWhite);
      canvas_.Polygon(
          {QPoint(x1 + 14, y1 - 9), QPoint(x1 + 16, y1 - 11), QPoint(x0 + 16, y0 - 11), QPoint(x0 + 14, y0 - 9)});
    }
  }

  // The faces covered the outline; draw it again so that the front face's
  // fill is closed.
  void DrawTopEdge() {
    canvas_.SetPenColor(OutlineTeal());
    canvas_.SetPenWidth(1);
    for (int j = first_; first_ >= 0 && j <= lastDrawn_; ++j)
      Line(WorkBuffer.LineX[j], WorkBuffer.Y[j], WorkBuffer.LineX[j + 1], WorkBuffer.Y[j + 1]);
    Line(lastX_, lastY_, right_, lastY_);
    LastLineY = lastY_;
    canvas_.LineTo(right_, baseY_);
  }

  void DrawSideFace(const QColor& pen) {
    canvas_.SetBrushStyle(BrushStyle::Solid);
    canvas_.SetBrushColor(kGrey);
    canvas_.SetPenColor(pen);
    canvas_.Polygon({QPoint(right_, baseY_), QPoint(right_ + kDepthX, baseY_ - kDepthY),
                     QPoint(right_ + kDepthX, LastLineY - kDepthY), QPoint(right_, LastLineY)});
  }

  // Every part under the profile, also between humps that touch the floor
  // (the part left of endX or at the right end among them).
  void FillFrontFace() {
    // Colour first: giving a clear brush a colour makes it solid.
    canvas_.SetBrushColor(fillColor3D_);
    canvas_.SetBrushStyle(BrushStyleFromNumber(Options.FillStyle));
    FillUnderOutline(canvas_, 51, right_ - 1, baseY_ - 1);
  }

  void DrawFrontEdge() {
    canvas_.SetPenColor(colors_.AxisColor);
    Line(50, baseY_, right_, baseY_);
    canvas_.SetPenColor(kBlack);
    for (int j = first_; first_ >= 0 && j <= lastDrawn_; ++j)
      Line(WorkBuffer.X[j], WorkBuffer.Y[j], WorkBuffer.X[j + 1], WorkBuffer.Y[j + 1]);
    DrawSideFace(kBlack);
  }

  QColor fillColor3D_;
  // The front face's texture; exists only during a drawing that uses one.
  QImage faceBitmap_;
};

}  // namespace

void DrawProfile3DBody(RenderContext& Context) {
  if (!Recording || !RecordingInfo || LastSample < 0 || !ChartDrawingActive()) return;
  Profile3DBody(Context, ViewChartAxis(ChartFrame.OverTime())).Draw();
}
