/*
 * Computes what the altitude smoothing editor shows: smoothed altitudes, the climb figures and the
 * picture of profile and slope band. The caller smooths its array first, then hands the same array
 * to RecountAscent and DrawSmoothingPicture, which only read it. CoarseSlopeBand decides
 * beforehand whether the band is drawn per sample or over four samples, and its answer travels in
 * the picture input. Rows are measured from the bottom edge, so the profile stretches with the
 * height while the slope band keeps its size.
 */
#include "analysis/profiletools/altitude_smoothing.h"

#include "model/derived_series.h"
#include "model/import_finisher.h"
#include "platform/format_settings.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace {

// Kinds whose climb is counted only while "Kalkulation" is on; the others
// are counted always.
bool CountedOnRequest(int kind) {
  switch (kind) {
    case 1:
    case 2:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 14:
    case 16:
    case 18:
      return true;
    default:
      return false;
  }
}

// Metres a sample must leave the reference by. Kind 0 and the kinds counted on
// request share the import finisher's thresholds; the rest count every metre.
int EditorThreshold(int kind) { return kind == 0 || CountedOnRequest(kind) ? ClimbThreshold(kind) : 0; }

const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGrey(128, 128, 128);

// Slope in % from the step (da m, dd km); 0 for a step without distance.
double StepSlope(double altitudeStep, double distanceStep) {
  // Repeated distances would divide by zero. The factor 1000 turns km into m: 8 m over 0.1 km is
  // 800 / 100 = 8 %.
  if (distanceStep == 0) return 0;
  return altitudeStep * 100.0 / (distanceStep * 1000.0);
}

// Texts are placed by their top, the left or the right end at x.
void DrawLeft(QPainter& painter, int x, int top, const QString& text) {
  // drawText expects the baseline, so the font's ascent is added to the top.
  painter.drawText(x, top + painter.fontMetrics().ascent(), text);
}

void DrawRight(QPainter& painter, int x, int top, const QString& text) {
  DrawLeft(painter, x - painter.fontMetrics().horizontalAdvance(text), top, text);
}

}  // namespace

void SmoothAltitude(int32_t* altitude, int last, int w) {
  // AutomaticSmoothing (-1) is refused here as well; its three passes have to be separate calls
  // with a real width.
  if (w < 0 || w > MaxSmoothingFactor) return;
  SmoothInPlace(altitude, last, w);
}

AscentFigures RecountAscent(const int32_t* altitude, int last, int kind, bool recount) {
  AscentFigures figures;
  if (last < 0) return figures;
  const bool counted = !CountedOnRequest(kind) || recount;
  const int threshold = EditorThreshold(kind);
  // The reference is the altitude last counted, not the previous sample, so a slow climb in small
  // steps still adds up. 64 bits keep the sums and the comparison with the threshold from
  // overflowing.
  int64_t reference = altitude[0];
  int64_t ascent = 0;
  int64_t descent = 0;
  for (int i = 0; i <= last; ++i) {
    const int a = altitude[i];
    if (a > figures.Highest) figures.Highest = a;
    // The highest altitude is found even when climb is not counted; ascent and descent then stay
    // 0.
    if (!counted) continue;
    // The threshold must be exceeded, not just reached. With threshold 5 and altitudes 100, 105,
    // 106 nothing is counted at 105; at 106 the full 6 m are added and 106 becomes the reference.
    if (a > reference + threshold) {
      ascent += a - reference;
      reference = a;
    } else if (a < reference - threshold) {
      descent += reference - a;
      reference = a;
    }
  }
  figures.Ascent = int(std::min<int64_t>(ascent, INT32_MAX));
  figures.Descent = int(std::min<int64_t>(descent, INT32_MAX));
  return figures;
}

QString MetreText(int value) { return QString::number(value) + QStringLiteral(" m"); }

bool CoarseSlopeBand(int s710Mode, int kind, int interval) {
  if (s710Mode <= 1) return false;
  // Tested before the kinds below, so a 5 s interval gives the coarse band for every kind; kind 3
  // has it at 5 s but not at 6 s.
  if (kind == 9 || interval == 5) return true;
  if (kind == 0) return interval <= 15;
  switch (kind) {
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

int SlopeRow(int height, double percent) {
  const double p = std::clamp(percent, -20.0, 20.0);
  // Rows grow downwards, hence the minus. At height 200 the zero line is row 139, so 10 % lies at
  // 121 and anything from 20 % up at 103.
  return int(Round(SlopeZeroLine(height) - p * SlopePixelsPerPercent));
}

QImage DrawSmoothingPicture(const SmoothingPictureInput& in, int width, int height) {
  // At least one pixel each way, since a painter cannot draw on an empty QImage.
  const int W = std::max(width, 1);
  const int H = std::max(height, 1);
  QImage picture(W, H, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, false);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(11);
  painter.setFont(font);

  const int right = W - 50;
  const int base = SmoothingBaseLine(H);
  const double xScale = in.TotalDistance > 0 ? (W - 100) / in.TotalDistance : 0.0;
  // The base line is at H - 120, so MaxAltitude lands on row 27 whatever the height. Below 1 m the
  // division is skipped.
  const double yScale = in.MaxAltitude < 1 ? double(H - 147) : double(H - 147) / in.MaxAltitude;

  // Texts under the band: the factor and the kind of altitude.
  painter.setPen(Qt::black);
  QString factor;
  if (in.Factor == AutomaticSmoothing)
    factor = QStringLiteral("Faktor: auto");
  else if (in.SpinValue != 0)
    factor = QStringLiteral("Faktor: %1").arg(in.SpinValue);
  else
    factor = QStringLiteral("Faktor: 0");
  DrawRight(painter, right, H - 20, factor);
  QString kind = QStringLiteral("Typ: NonGPS");
  if (in.Kind == 9) kind = in.Barometric ? QStringLiteral("Typ: BGPS") : QStringLiteral("Typ: GPS");
  DrawLeft(painter, SmoothingAxisX, H - 20, kind);

  // Altitude axis with its ticks and grid, the base line with its ticks.
  const QPen dotted(kGrey, 1, Qt::DotLine);
  // A tick every 10 pixels, every second one longer and with a grid line; n = 0 is the base line
  // itself and gets no grid line. The steps are pixels, not round altitudes.
  for (int y = base, n = 0; y >= 25; y -= 10, ++n) {
    const bool major = n % 2 == 0;
    if (major && n > 0) {
      painter.setPen(dotted);
      painter.drawLine(SmoothingAxisX, y, right, y);
    }
    painter.setPen(Qt::black);
    painter.drawLine(SmoothingAxisX - (major ? 4 : 2), y, SmoothingAxisX, y);
  }
  painter.setPen(Qt::black);
  painter.drawLine(SmoothingAxisX, 25, SmoothingAxisX, base);
  painter.drawLine(SmoothingAxisX, base, right, base);
  for (int x = SmoothingAxisX, n = 0; x <= right; x += 10, ++n)
    painter.drawLine(x, base, x, base + (n % 2 == 0 ? 4 : 2));
  DrawRight(painter, 45, 20, QString::number(in.MaxAltitude));
  DrawRight(painter, 45, H - 130, QStringLiteral("hm"));
  DrawRight(painter, 64, H - 115, QStringLiteral("km"));
  DrawRight(painter, right, H - 115, FormatFloat(QStringLiteral("0"), in.TotalDistance));

  // The slope band's frame, grid and labels.
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(QPoint(SmoothingAxisX, H - 97), QPoint(W - 49, H - 24)));
  painter.setPen(dotted);
  for (int above : {88, 79, 70, 52, 43, 34}) painter.drawLine(SmoothingAxisX, H - above, right, H - above);
  painter.setPen(Qt::black);
  painter.drawLine(SmoothingAxisX, SlopeZeroLine(H), right, SlopeZeroLine(H));
  const struct {
    const char* Text;
    int Above;
  } bandLabels[] = {{"20", 104}, {"10", 86}, {"0", 68}, {"-10", 50}, {"-20", 32}};
  for (const auto& label : bandLabels) DrawRight(painter, 45, H - label.Above, QLatin1String(label.Text));

  // Count is the last index, so 0 still means one sample. Without data the empty axes are the
  // picture.
  if (!in.Altitude || !in.Distance || in.Count < 0) return picture;
  const auto xOf = [&](int i) { return int(Round(SmoothingAxisX + in.Distance[i] * xScale)); };
  const auto yOf = [&](int i) { return int(Round(base - in.Altitude[i] * yScale)); };
  const auto slopeBefore = [&](int i) {
    return i == 0 ? 0.0 : StepSlope(in.Altitude[i] - in.Altitude[i - 1], in.Distance[i] - in.Distance[i - 1]);
  };
  const auto segment = [&](QPoint from, double fromSlope, QPoint to, double toSlope) {
    // Blue needs both ends falling; a segment that touches or crosses zero stays maroon.
    painter.setPen(fromSlope < 0 && toSlope < 0 ? kBlue : kMaroon);
    painter.drawLine(from, to);
  };

  // The profile, then the slope band over it sample by sample.
  painter.setPen(kNavy);
  QPoint previous(xOf(0), yOf(0));
  for (int i = 1; i <= in.Count; ++i) {
    const QPoint point(xOf(i), yOf(i));
    painter.drawLine(previous, point);
    previous = point;
  }
  int lastX = SmoothingAxisX;
  double lastSlope = 0;
  for (int i = 0; i <= in.Count; ++i) {
    const bool last = i == in.Count;
    // The last sample has no successor, so its segment runs to the right edge instead of reading
    // past the array.
    const int nextX = last ? right : std::min(xOf(i + 1), right);
    if (!in.Coarse) {
      const double before = slopeBefore(i);
      const double after = last ? 0.0 : slopeBefore(i + 1);
      segment(QPoint(xOf(i), SlopeRow(H, before)), before, QPoint(nextX, SlopeRow(H, after)), after);
    } else if ((i + 1) % 4 == 0 && i > 4) {
      // Reached at i = 7, 11, 15 and so on; i = 7 measures from sample 3 to 7. Each segment starts
      // where the previous one ended, the first at the axis with slope 0. Samples after the last
      // full group add no segment.
      const double slope = StepSlope(in.Altitude[i] - in.Altitude[i - 4], in.Distance[i] - in.Distance[i - 4]);
      segment(QPoint(lastX, SlopeRow(H, lastSlope)), lastSlope, QPoint(nextX, SlopeRow(H, slope)), slope);
      lastX = nextX;
      lastSlope = slope;
    }
  }
  return picture;
}
