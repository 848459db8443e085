#pragma once
// The 2D altitude chart body shared by the chart over distance and the chart
// over elapsed time, and the batched line drawing the passes over the
// samples use.
//
// The passes are written against a ChartAxis, which gives a sample's
// position along the horizontal axis: its distance, or its elapsed seconds
// in the chart over time. Everything else that differs between the two
// charts (axis texts, info box or info strip, grid lines, percent markers,
// the symbol floor) is chosen inside the body from ChartAxis::OverTime.

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

class GdiCanvas;
class RenderContext;

// A sample's place along the horizontal axis and the shown range.
struct ChartAxis {
  bool OverTime = false;
  double Start = 0;
  double End = 0;
  // Recording's distance (km) or elapsed seconds of sample i.
  double Value(int i) const;
  // The x of a value: DistanceToX or SecondsToX.
  int ToX(double value) const;
};

// The body of the 2D charts (frame steps 9, 12 and 13) on ChartCanvas(),
// with ChartFrame, WorkBuffer and WorkingColors set up by the frame.
void DrawProfileBody2D(RenderContext& Context, const ChartAxis& Axis);

// Line segments of one pen (colour and width), drawn together. Within such
// a run the order of the segments does not change the picture, so a
// segment drawn before is left out, zero-length segments that touch another
// segment are left out, and overlapping vertical or horizontal pieces are
// joined. Short segments are then stamped: the pixels a segment covers
// depend only on its direction and length and on the pen, so each shape is
// drawn once with the canvas into a small picture and copied from there.
// The pixels come out the same as drawing every segment on its own, at a
// fraction of the cost for 55,000 samples on a few thousand pixel columns.
class SegmentBatch {
 public:
  void Add(QPoint a, QPoint b);
  bool Empty() const { return segments_.empty(); }
  // Draws with the canvas pen as it is and empties the batch.
  void Flush(GdiCanvas& canvas);

 private:
  struct Segment {
    int x0, y0, x1, y1;
    bool operator<(const Segment& o) const {
      if (x0 != o.x0) return x0 < o.x0;
      if (y0 != o.y0) return y0 < o.y0;
      if (x1 != o.x1) return x1 < o.x1;
      return y1 < o.y1;
    }
    bool operator==(const Segment& o) const {
      return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
  };

  // Pixels a segment from (0, 0) to (Dx, Dy) covers, and their extent.
  struct Stamp {
    std::vector<QPoint> Offsets;
    QRect Extent;
  };
  static constexpr int kStampReach = 32;   // longest stamped |dx| and |dy|
  static constexpr int kStampMaxWidth = 8;

  void SortSegments();
  static uint64_t Key(int x, int y);
  static void Join(const std::vector<Segment>& pieces, bool transposed, std::vector<Segment>& out);
  static const Stamp& StampFor(int width, int dx, int dy);
  static void Render(GdiCanvas& canvas, const std::vector<Segment>& segments);

  std::vector<Segment> segments_;
};
