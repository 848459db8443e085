// Comments, extra curves and the highest-point mark of one sample, the
// vertical grid lines and the symbol frame.

#include "render/point_labels.h"

#include "model/options.h"
#include "model/recording.h"
#include "platform/format_settings.h"
#include "render/altitude_labels.h"
#include "render/axis_texts.h"
#include "render/extra_curve_scales.h"
#include "render/gdi_compat.h"
#include "render/later_chart_steps.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <QPolygon>
#include <QRect>
#include <QTransform>
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

const QColor kMaroon(128, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

// Pixels left free between a moved-in comment and the picture's right edge.
constexpr int kCommentEdgeRoom = 2;

void Line(GdiCanvas& Canvas, int x0, int y0, int x1, int y1) {
  Canvas.MoveTo(x0, y0);
  Canvas.LineTo(x1, y1);
}

// Height of sample Index's profile point above the baseline, in pixels.
int ProfileHeight(int Index) {
  return ChartRound(Recording->Altitude[Index] * Options.AltitudeScale) - Options.AltitudeFloorOffset;
}

// Slope over Span samples ending at Index; 0 when the distance does not grow.
double SlopeOver(int Index, int Span) {
  const double metres = (Recording->Distance[Index] - Recording->Distance[Index - Span]) * 1000.0;
  if (!(metres > 0)) return 0;
  return (double(Recording->Altitude[Index]) - Recording->Altitude[Index - Span]) * 100.0 / metres;
}

// The segment of the slope curve or band between two slope values; nothing
// when neither is shown.
void DrawSlopeSegment(const RenderContext& Context, GdiCanvas& Canvas, int x0, double s0, int x1, double s1,
                      int LowestY) {
  const ViewSwitches& v = Context.View;
  if (!v.SlopeDiagram) {
    Canvas.SetPenColor(kMaroon);
    Line(Canvas, x0, LimitToLowestY(SlopeCurvePosition(s0), LowestY), x1,
         LimitToLowestY(SlopeCurvePosition(s1), LowestY));
  } else if (v.SlopeCurve) {
    Canvas.SetPenColor(s0 < 0 && s1 < 0 ? kBlue : kMaroon);
    Line(Canvas, x0, SlopeBandPosition(s0), x1, SlopeBandPosition(s1));
  }
}

class PointLabelPass {
 public:
  PointLabelPass(RenderContext& context, GdiCanvas& canvas, const PointLabelColors& colors, int index, int baseY,
                 int lowestY, int topGrid, const ValueScales& scales, const TWorkBuffer& buffer, int plotWidth,
                 bool isLast)
      : ctx_(context),
        canvas_(canvas),
        colors_(colors),
        k_(index),
        baseY_(baseY),
        lowestY_(lowestY),
        topGrid_(topGrid),
        heartRateScale_(scales.HeartRateScale),
        speedScale_(scales.SpeedScale),
        powerScale_(scales.PowerScale),
        buffer_(buffer),
        plotWidth_(plotWidth),
        isLast_(isLast),
        compare_(Options.CompareMode),
        threeD_(context.View.ThreeD && !Options.CompareMode),
        b_(Options.ChartHeight - Options.BottomMargin),
        x_(buffer.X[index + 1]) {}

  void Draw(bool& firstLabelFlag) {
    // The sample beyond the view's end has no x of its own: only its curve
    // segments, which end at the plot's right edge, are drawn.
    const bool placed = x_ != 0 && !isLast_;
    if (placed && Options.Comments) DrawComment();
    if (k_ > 0 && (placed || isLast_)) DrawCurves();
    canvas_.SetPenColor(colors_.AxisColor);
    canvas_.SetBrushStyle(BrushStyle::Clear);
    if (placed) DrawHighestPoint(firstLabelFlag);
  }

 private:
  int EndX() const { return isLast_ ? plotWidth_ + 50 : x_; }
  int StartX() const { return buffer_.X[k_]; }

  void UseCommentFont(int sizeChange, bool bold) {
    const QFont& font = ctx_.CommentFont.Font;
    canvas_.SetFont(font, colors_.CommentFontColor);
    const QString& name = WorkingColors.CommentFontName;
    canvas_.SetFontName(name.isEmpty() ? ctx_.CommentFont.Family() : name);
    if (font.pointSize() > 0) canvas_.SetFontSize(std::max(1, font.pointSize() + sizeChange));
    if (bold) canvas_.SetFontBold(true);
  }

  void LeaderLine(int fromY, int toY) {
    canvas_.SetPenMode(PenMode::Copy);
    canvas_.SetPenColor(colors_.AxisColor);
    canvas_.SetPenWidth(1);
    Line(canvas_, x_, fromY, x_, toY);
    canvas_.SetPenWidth(Options.SecondCurveWidth);
  }

  int CommentX(const QString& text, int pointX) {
    return CommentTextX(ctx_.View, compare_, canvas_, text, pointX, plotWidth_);
  }

  // A comment is shown unless it is a single character or begins with ";".
  static bool CommentShown(const QString& c) {
    // Most samples carry no comment: no trimmed copy for them.
    return c.size() > 1 && c.trimmed().length() > 1 && !c.startsWith(QLatin1Char(';'));
  }
  static bool IsCodedLabel(const QString& c) {
    return c.startsWith(QLatin1String("$H")) || c.startsWith(QLatin1String("$V"));
  }

  int PlainCommentY() const {
    const int yTop = AltitudeLabelY(topGrid_, baseY_);
    return threeD_ ? yTop - 20 : yTop - 15;
  }

  // The cells the plain comments of the drawn samples take, as DrawComment
  // places them (in the comment font, which stays set).
  QVector<QPolygon> PlainCommentCells() {
    QVector<QPolygon> cells;
    if (!Options.Comments) return cells;
    UseCommentFont(0, false);
    const int last = std::min<int>(LastSample, int(buffer_.X.size()) - 2);
    QTransform turn;
    for (int j = 0; j <= last; ++j) {
      const QString& c = Recording->Comment[j];
      const int at = buffer_.X[j + 1];
      if (at == 0 || !CommentShown(c) || IsCodedLabel(c)) continue;
      turn.reset();
      turn.translate(CommentX(c, at), PlainCommentY());
      turn.rotate(-double(Options.LabelAngle));
      cells << turn.map(QPolygon(QRect(0, 0, canvas_.TextWidth(c), canvas_.TextHeight(c))));
    }
    return cells;
  }

  void DrawComment() {
    const QString& c = Recording->Comment[k_];
    if (!CommentShown(c)) return;
    const QString kind = c.left(2);
    const bool hasSymbol = Recording->Symbol[k_] != 0;
    if (kind != QLatin1String("$H") && kind != QLatin1String("$V")) {
      const int yTop = AltitudeLabelY(topGrid_, baseY_);
      const int h = std::max(0, ProfileHeight(k_));
      UseCommentFont(0, false);
      TextOutRotated(canvas_, CommentX(c, x_), PlainCommentY(), Options.LabelAngle, c);
      LeaderLine(hasSymbol && !compare_ ? b_ - h - 36 : b_ - h - 22, yTop);
      return;
    }

    bool dropLine = true;
    const QString text = CodedLabelText(c, Recording->Distance[k_], Recording->Altitude[k_], dropLine);
    const int h = std::max(0, ProfileHeight(k_) - 2);
    const bool raised = hasSymbol || threeD_;
    UseCommentFont(-2, true);
    canvas_.SetBrushStyle(BrushStyle::Clear);
    if (kind == QLatin1String("$H")) {
      canvas_.SetTextAlign(TA_CENTER);
      canvas_.TextOut(x_, raised ? baseY_ - h - 30 : baseY_ - h - 20, text);
      canvas_.SetTextAlign(TA_LEFT);
    } else if (!compare_) {
      TextOutRotated(canvas_, x_ - 5, raised ? baseY_ - h - 20 : baseY_ - h - 10, 90, text);
    }
    if (!dropLine || ctx_.View.SectionMode) return;
    canvas_.SetPenMode(PenMode::Copy);
    canvas_.SetPenColor(colors_.AxisColor);
    canvas_.SetPenWidth(1);
    // Starts at the profile point in every chart, the comparison included:
    // the pen's position is wherever the last line of another sample ended.
    canvas_.MoveTo(x_, b_ - h - 22);
    canvas_.LineTo(x_, baseY_);
    canvas_.SetPenWidth(Options.SecondCurveWidth);
  }

  void Segment(const QColor& colour, int y0, int y1, bool limited) {
    if (limited) {
      y0 = LimitToLowestY(y0, lowestY_);
      y1 = LimitToLowestY(y1, lowestY_);
    }
    canvas_.SetPenColor(colour);
    Line(canvas_, StartX(), y0, EndX(), y1);
  }

  void DrawCurves() {
    const ViewSwitches& v = ctx_.View;
    const TKVQType& r = *Recording;
    const int i = k_;
    if (v.HeartRateCurve) {
      const QColor colour = compare_            ? kMaroon
                            : Options.ZoneBands ? colors_.ZoneModeHeartRateColor
                                                : colors_.HeartRateColor;
      Segment(colour, HeartRateCurveY(r.HeartRate[i - 1], baseY_, heartRateScale_),
              HeartRateCurveY(r.HeartRate[i], baseY_, heartRateScale_), true);
    }
    if (v.PowerCurve && Options.PowerFormula != 0)
      Segment(compare_ ? kNavy : kBlue, PowerCurveY(r.Power[i - 1], baseY_, powerScale_),
              PowerCurveY(r.Power[i], baseY_, powerScale_), true);
    if (v.CadenceCurve)
      Segment(kMaroon, HeartRateCurveY(r.Cadence[i - 1], baseY_, heartRateScale_),
              HeartRateCurveY(r.Cadence[i], baseY_, heartRateScale_), true);
    if (v.TemperatureCurve && r.Temperature[i] > -39 && r.Temperature[i - 1] > -39)
      Segment(compare_ ? kBlack : colors_.SecondCurveColor, TemperatureCurveY(r.Temperature[i - 1]),
              TemperatureCurveY(r.Temperature[i]), false);
    if (v.SlopeCurve || v.SlopeDiagram) {
      if (SmoothedSlopeWanted())
        DrawSmoothedSlope();
      else if (!compare_)
        DrawSlopeSegment(ctx_, canvas_, StartX(), SampleSlope(i - 1), EndX(), SampleSlope(i), lowestY_);
    }
    if (v.WindChillCurve && !compare_ && r.Temperature[i] > -39)
      Segment(kMaroon, TemperatureCurveY(WindChill(r.Temperature[i - 1], r.Speed[i - 1])),
              TemperatureCurveY(WindChill(r.Temperature[i], r.Speed[i])), false);
    if (v.SpeedCurve)
      Segment(compare_ ? kNavy : colors_.ThirdCurveColor, SpeedCurveY(r.Speed[i - 1], baseY_, speedScale_),
              SpeedCurveY(r.Speed[i], baseY_, speedScale_), true);
  }

  void DrawSmoothedSlope() {
    if (k_ < 5 || compare_ || LabelState.CallCount % 4 != 0) return;
    const double previous = LabelState.LastSlope;
    const double slope = SlopeOver(k_, 4);
    DrawSlopeSegment(ctx_, canvas_, LabelState.LastSlopeX, previous, EndX(), slope, lowestY_);
    LabelState.LastSlopeX = x_;
    LabelState.LastSlope = slope;
  }

  // The top of a label of Width x Height at (X, Y) moved off the speed curve
  // where the curve runs through it: above the curve's highest point under
  // the label, or below its lowest where there is no room above under the
  // top grid line; never down onto the profile under the label (the mark's
  // colour on the profile's fill shows nothing) nor onto the distance
  // numbers under the baseline (then above the curve all the same while the
  // picture has room).
  int ClearOfSpeedCurve(int X, int Y, int Width, int Height) const {
    if (!ctx_.View.SpeedCurve || compare_ || speedScale_ == 0) return Y;
    int highest = INT_MAX, lowest = INT_MIN;
    int profileTop = baseY_;
    const int last = std::min<int>(LastSample, int(buffer_.X.size()) - 2);
    for (int j = 0; j <= last; ++j) {
      const int at = buffer_.X[j + 1];
      if (at == 0 || at < X - 1 || at > X + Width + 1) continue;
      const int curve = LimitToLowestY(SpeedCurveY(Recording->Speed[j], baseY_, speedScale_), lowestY_);
      highest = std::min(highest, curve);
      lowest = std::max(lowest, curve);
      profileTop = std::min(profileTop, AltitudeToY(Recording->Altitude[j], baseY_));
    }
    if (highest == INT_MAX || lowest < Y - 2 || highest > Y + Height + 2) return Y;
    const int above = highest - Height - 3;
    if (above >= std::min(Y, AltitudeLabelY(topGrid_, baseY_))) return above;
    const int below = lowest + 3;
    if (below + Height < std::min(baseY_, profileTop)) return below;
    return above >= 0 ? above : Y;
  }

  // Moves a label of Width x Height at (X, Y) off the comments' cells: a
  // comment near the top (one moved in from the right edge, a short top
  // grid step above the highest point) may come down to the label's row.
  // Left of the comment it runs into, where the plot has room; else under
  // its own point.
  void ClearOfComments(const QVector<QPolygon>& cells, int& X, int& Y, int Width, int Height) const {
    const auto hit = [&cells](const QRect& box) {
      for (const QPolygon& cell : cells)
        if (!cell.intersected(QPolygon(box)).isEmpty()) return &cell;
      return static_cast<const QPolygon*>(nullptr);
    };
    const QPolygon* cell = hit(QRect(X, Y, Width, Height));
    if (!cell) return;
    const int left = cell->boundingRect().left() - 3 - Width;
    if (left >= RightOfLeftScaleTexts(ctx_.View, compare_, 50 + kScaleTextsGap) &&
        !hit(QRect(left, Y, Width, Height))) {
      X = left;
      return;
    }
    const int under = b_ - ProfileHeight(k_) - 17;
    if (under + Height < baseY_ && !hit(QRect(X, under, Width, Height))) Y = under;
  }

  void DrawHighestPoint(bool& firstLabelFlag) {
    if (!Options.MaxAltitudeMark || !RecordingInfo || !firstLabelFlag) return;
    const int top = RecordingInfo->MaxAltitude;
    if (Recording->Altitude[k_] != top) return;
    const QVector<QPolygon> comments = PlainCommentCells();
    canvas_.SetFont(ctx_.AxisFont.Font, colors_.MaxAltitudeColor);
    if (!WorkingColors.AxisFontName.isEmpty()) canvas_.SetFontName(WorkingColors.AxisFontName);
    if (WorkingColors.AxisFontSize > 0) canvas_.SetFontSize(WorkingColors.AxisFontSize);
    const int p = ProfileHeight(k_);
    const QString text = IntToStr(top) + QStringLiteral(" m");
    // Right of its point, or left of it where the text would reach the
    // right axis or the numbers of the scales there (the temperature's and
    // the slope's stand inside the plot when another scale holds the outer
    // side): then it ends before them, as a comment there does.
    const int right = std::min(plotWidth_ + 50, RightScaleTextsLeft(ctx_.View, compare_, plotWidth_, canvas_.Width())) -
                      kScaleTextsGap;
    const int width = canvas_.TextWidth(text);
    int x = threeD_ ? x_ + 23 : x_ + 5;
    // Right of the speed scale's numbers where they take the left axis (a
    // tour whose highest point is its start).
    x = RightOfLeftScaleTexts(ctx_.View, compare_, x);
    if (x + width > right) x = std::max(0, std::min(x_ - 5, right) - width);
    int y = threeD_ ? b_ - p - 58 : b_ - p - 38;
    const int height = canvas_.TextHeight(text);
    if (!threeD_) y = ClearOfSpeedCurve(x, y, width, height);
    ClearOfComments(comments, x, y, width, height);
    canvas_.TextOut(x, y, text);
    firstLabelFlag = !firstLabelFlag;
  }

  RenderContext& ctx_;
  GdiCanvas& canvas_;
  const PointLabelColors& colors_;
  const int k_;
  const int baseY_;
  const int lowestY_;
  const int topGrid_;
  const double heartRateScale_;
  const double speedScale_;
  const double powerScale_;
  const TWorkBuffer& buffer_;
  const int plotWidth_;
  const bool isLast_;
  const bool compare_;
  const bool threeD_;
  const int b_;  // ChartHeight - BottomMargin
  const int x_;  // x of the sample, 0 when it has none
};

// A dotted vertical line in the grid colour (black in the comparison chart).
void UseGridLinePen(GdiCanvas& Canvas) {
  Canvas.SetBrushStyle(BrushStyle::Clear);
  Canvas.SetPenStyle(PenStyle::Dot);
  Canvas.SetPenColor(Options.CompareMode ? kBlack : PaletteIndexToColor(Options.Colors[2]));
}

}  // namespace

int CommentTextX(const ViewSwitches& View, bool Compare, GdiCanvas& Canvas, const QString& Text, int PointX,
                 int PlotWidth) {
  // The turned text runs up and to the right of where it starts.
  const int x = RightOfLeftScaleTexts(View, Compare, PointX - 4);
  const double angle = Options.LabelAngle * std::numbers::pi / 180.0;
  const double reach = std::max(0.0, Canvas.TextWidth(Text) * std::cos(angle)) +
                       std::max(0.0, Canvas.TextHeight(Text) * std::sin(angle));
  const int right = x + int(std::ceil(reach));
  const int edge = std::min(Canvas.Width() - 1 - kCommentEdgeRoom,
                            RightScaleTextsLeft(View, Compare, PlotWidth, Canvas.Width()) - kScaleTextsGap);
  return right > edge ? std::max(0, x - (right - edge)) : x;
}

double WindChill(double Celsius, double Kmh) {
  if (!(Kmh >= 8)) return Celsius;
  const double felt = (std::sqrt(Kmh) * 0.237 + 0.478 - Kmh * 0.0124) * (Celsius - 33) + 33;
  return std::min(felt, Celsius);
}

double SampleSlope(int Index) {
  if (!Recording || Index < 1 || Index > MaxSamples) return 0;
  return SlopeOver(Index, 1);
}

int SlopeCurvePosition(double Percent) { return SlopeCurveY(std::clamp(Percent, -30.0, 30.0)); }

int SlopeBandPosition(double Percent) {
  const double value = std::clamp(Percent, -20.0, 20.0);
  return ChartRound(Options.ChartHeight + SlopeDiagramOffset() - 120 - value * 2.25);
}

bool SmoothedSlopeWanted() {
  if (Options.S710Mode <= 1) return false;
  const int interval = RecordingInfo ? RecordingInfo->Interval : 0;
  const int source = Options.DataSourceType;
  if (source == 9 || interval == 5) return true;
  if (source == 0) return interval <= 15;
  switch (source) {
    case 7:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
    case 18:
      return interval <= 10;
    default:
      return false;
  }
}

QString CodedLabelText(const QString& Comment, double Distance, int Altitude, bool& DropLine) {
  DropLine = true;
  const QString km = FormatFloat(QStringLiteral("0.00"), Distance);
  const QString metres = FormatFloat(QStringLiteral("0"), Altitude);
  if (Comment.mid(4, 2) == QLatin1String("$A")) return km + QStringLiteral(" km / ") + metres + QStringLiteral(" hm");
  const QString code = Comment.mid(2, 2);
  if (code == QLatin1String("$A")) return metres + QStringLiteral(" hm");
  if (code == QLatin1String("$W")) return km + QStringLiteral(" km");
  DropLine = false;
  return Comment.mid(2);
}

int TimeLineStep(int Span) {
  if (Span > 50400) return 7200;
  if (Span > 21600) return 3600;
  if (Span > 10800) return 1800;
  if (Span > 3600) return 900;
  if (Span > 900) return 300;
  return 60;
}

void DrawPointLabels(RenderContext& Context, GdiCanvas& Canvas, const PointLabelColors& Colors, int Index, int BaseY,
                     int LowestY, int TopGrid, bool& FirstLabelFlag, const ValueScales& Scales,
                     const TWorkBuffer& Buffer, int PlotWidth, bool IsLast) {
  ++LabelState.CallCount;
  if (!Recording || Index < 0 || Index > MaxSamples) return;
  if (Index + 1 >= static_cast<int>(Buffer.X.size())) return;
  PointLabelPass(Context, Canvas, Colors, Index, BaseY, LowestY, TopGrid, Scales, Buffer, PlotWidth, IsLast)
      .Draw(FirstLabelFlag);
}

void DrawDistanceLines(RenderContext& Context, GdiCanvas& Canvas, int BaseY, int TopGrid) {
  Q_UNUSED(Context);
  if (!Options.DistanceTimeLines) return;
  UseGridLinePen(Canvas);
  const int top = AltitudeLabelY(TopGrid, BaseY);
  const double step = Options.XScale;
  if (step > 0 && std::isfinite(step)) {
    double d = Options.ViewStart;
    for (int n = 0; n < MaxAxisSteps && d < Options.ViewEnd; ++n) {
      d += step;
      if (d > Options.ViewEnd) break;
      const int x = ChartRound((d - Options.ViewStart) * Options.PixelsPerKm + 50);
      Line(Canvas, x, BaseY, x, top);
    }
  }
  Canvas.SetPenStyle(PenStyle::Solid);
}

void DrawTimeLines(RenderContext& Context, GdiCanvas& Canvas, int BaseY, int TopGrid) {
  Q_UNUSED(Context);
  if (!Options.DistanceTimeLines) return;
  UseGridLinePen(Canvas);
  const int top = AltitudeLabelY(TopGrid, BaseY);
  const long long start = Options.TimeViewStart;
  const long long end = Options.TimeViewEnd;
  const int step = TimeLineStep(static_cast<int>(std::clamp<long long>(end - start, INT32_MIN, INT32_MAX)));
  long long t = start;
  while (t < end) {
    t += step;
    if (t > end) break;
    const int x = ChartRound(static_cast<double>(t - start) * Options.PixelsPerKm + 50);
    Line(Canvas, x, BaseY - 2, x, top);
  }
  Canvas.SetPenStyle(PenStyle::Solid);
}

QRect SymbolFrameRect(int X, int Y, int Symbol) {
  int left = X;
  int top = Y;
  if (Symbol == 5) {
    left = X - 8;
    top = Y - 1;
  } else if (Symbol == 1 || Symbol == 2 || Symbol == 3 || Symbol == 6 || Symbol == 26 ||
             (Symbol >= 44 && Symbol <= 1042)) {
    left = X - 9;
    top = Y - 2;
  } else if (Symbol == 4 || (Symbol >= 7 && Symbol <= 25) || (Symbol >= 27 && Symbol <= 43)) {
    left = X - 9;
    top = Y - 3;
  }
  return QRect(left, top, 20, 20);
}
