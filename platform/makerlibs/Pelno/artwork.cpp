/*
 * Paints the program's pictures with QPainter and hands each out as a QImage chosen by name.
 * DrawBitmap and DrawJpegPicture compare the name and call one drawing function, which builds its
 * image from fixed coordinates, so a size change means reworking the numbers in that function. The
 * pictures start from an opaque Canvas, except the overlay, which needs an alpha channel.
 * ProfilePath and DrawWheel supply the motif that several larger pictures share. Nothing is kept
 * between calls; GetResourceData encodes the results and caches the bytes.
 */
#include "artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QtMath>

namespace {

// Callers draw most of these with silver as the transparent colour.
const QColor kSilver(192, 192, 192);
const QColor kTrailBlue(32, 84, 150);
const QColor kTrailGreen(46, 139, 87);

// RGB32 has no alpha, so a see-through area can only be marked by its colour. The fill is required
// because a new QImage holds uninitialised pixels.
QImage Canvas(int width, int height, const QColor& fill) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

// A stylised elevation profile across rect, the program's emblem.
QPainterPath ProfilePath(const QRectF& rect) {
  // Heights are fractions of the rectangle's height, measured up from its bottom edge.
  static const double kHeights[] = {0.15, 0.35, 0.3, 0.62, 0.48, 0.9, 0.7, 0.55, 0.75, 0.4, 0.2};
  const int count = int(sizeof kHeights / sizeof kHeights[0]);
  QPainterPath path(rect.bottomLeft());
  for (int i = 0; i < count; ++i) {
    // Dividing by count - 1 puts the last point exactly on the right edge. For the rectangle (10,
    // 30, 140, 75) the eleven points are 14 apart; point 5 lies at x = 80 and y = 105 - 75 * 0.9 =
    // 37.5.
    const double x = rect.left() + rect.width() * i / (count - 1);
    path.lineTo(x, rect.bottom() - rect.height() * kHeights[i]);
  }
  path.lineTo(rect.bottomRight());
  path.closeSubpath();
  return path;
}

// Line widths follow the radius but stay at least 1: radius 15 gives a rim of 2.5 and spokes of
// about 1.07. Half the rim lies outside the radius, so that wheel reaches 16.25 from its centre.
// The painter's pen and brush are changed and not restored, so callers draw their filled profile
// first.
void DrawWheel(QPainter& p, const QPointF& centre, double radius, const QColor& colour) {
  p.setPen(QPen(colour, qMax(1.0, radius / 6)));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, radius, radius);
  p.setPen(QPen(colour, qMax(1.0, radius / 14)));
  for (int k = 0; k < 6; ++k) {
    const double a = k * M_PI / 3;
    p.drawLine(centre, centre + QPointF(radius * qCos(a), radius * qSin(a)));
  }
}

QImage Star() {
  QImage image = Canvas(12, 12, kSilver);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPolygonF star;
  for (int k = 0; k < 10; ++k) {
    const double r = (k % 2 == 0) ? 5.8 : 2.5;
    // Starts at the top and goes round in steps of 36 degrees, even corners outside and odd ones
    // inside. A five-pointed star reaches further up than down, hence the centre at 6.3: the
    // corners span y from 0.5 to about 11.
    const double a = -M_PI / 2 + k * M_PI / 5;
    star << QPointF(6 + r * qCos(a), 6.3 + r * qSin(a));
  }
  p.setPen(QPen(QColor(150, 100, 0), 0.8));
  p.setBrush(QColor(255, 200, 0));
  p.drawPolygon(star);
  return image;
}

// Status lamps, 13 × 13 on silver: the 16-colour ones flat, the others shaded.
QImage Lamp(bool green, bool shaded) {
  QImage image = Canvas(13, 13, kSilver);
  QPainter p(&image);
  // Without antialiasing the flat lamps hold only silver, fill and outline colour, with no blended
  // edge pixels.
  p.setRenderHint(QPainter::Antialiasing, shaded);
  const QColor base = green ? QColor(0, 160, 0) : QColor(210, 0, 0);
  if (shaded) {
    // The highlight sits up and left of the lamp's centre (6.5, 6.5). Beyond the radius of 7 the
    // gradient keeps its last, darkest colour.
    QRadialGradient gradient(QPointF(4.5, 4.5), 7);
    gradient.setColorAt(0, base.lighter(190));
    gradient.setColorAt(1, base.darker(130));
    p.setBrush(gradient);
  } else {
    p.setBrush(green ? QColor(0, 255, 0) : QColor(255, 0, 0));
  }
  p.setPen(QPen(QColor(64, 64, 64), 1));
  p.drawEllipse(QRectF(1.5, 1.5, 10, 10));
  return image;
}

QImage Clock() {
  QImage image = Canvas(16, 16, kSilver);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.drawLine(QPointF(8, 8), QPointF(8, 4));
  // The shorter hand points to about four o'clock.
  p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
  return image;
}

QImage Camera() {
  QImage image = Canvas(16, 16, kSilver);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(60, 60, 60));
  p.drawRect(QRectF(5.5, 3.5, 5, 2));
  p.drawRoundedRect(QRectF(1.5, 5.5, 13, 8), 1.5, 1.5);
  p.setBrush(QColor(150, 190, 230));
  // The lens comes after the body, which would otherwise cover it.
  p.drawEllipse(QPointF(8, 9.5), 2.6, 2.6);
  return image;
}

QImage Smiley(bool happy) {
  QImage image = Canvas(32, 32, kSilver);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 90, 0), 1.5));
  p.setBrush(happy ? QColor(255, 220, 40) : QColor(170, 200, 255));
  p.drawEllipse(QRectF(2, 2, 28, 28));
  p.setBrush(Qt::black);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(11, 12), 2.2, 2.2);
  p.drawEllipse(QPointF(21, 12), 2.2, 2.2);
  // The eyes were drawn without a pen; an arc consists of its pen line only, so the mouth needs
  // one again.
  p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QRectF mouth(9, happy ? 12 : 20, 14, 10);
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. 200 to 340
  // degrees is the lower part of the ellipse, a smile; 20 to 160 is the upper part, a frown.
  p.drawArc(mouth, happy ? 200 * 16 : 20 * 16, 140 * 16);
  return image;
}

QImage Preview() {
  QImage image = Canvas(160, 120, QColor(236, 236, 236));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 200, 200));
  p.drawPath(ProfilePath(QRectF(10, 30, 140, 75)));
  p.setPen(QPen(QColor(150, 150, 150), 1));
  p.setBrush(Qt::NoBrush);
  // The half-pixel inset lets the 1-wide pen cover exactly the outermost pixels.
  p.drawRect(QRectF(0.5, 0.5, 159, 119));
  return image;
}

QImage ReportLogo() {
  QImage image = Canvas(200, 60, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kTrailGreen);
  p.drawPath(ProfilePath(QRectF(70, 8, 125, 46)));
  // The right wheel ends at 68.25, just short of the profile's left edge at 70.
  DrawWheel(p, QPointF(22, 38), 15, kTrailBlue);
  DrawWheel(p, QPointF(52, 38), 15, kTrailBlue);
  return image;
}

QImage Splash() {
  QImage image = Canvas(400, 240, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 240);
  sky.setColorAt(0, QColor(70, 130, 200));
  sky.setColorAt(1, QColor(230, 240, 250));
  p.fillRect(image.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(kTrailGreen);
  p.drawPath(ProfilePath(QRectF(0, 90, 400, 150)));
  DrawWheel(p, QPointF(300, 60), 28, Qt::white);
  DrawWheel(p, QPointF(362, 60), 28, Qt::white);
  return image;
}

// Layer pictures 1 to 5 of the fill lists ("MarsRocks", "GlacierWhite",
// "GlacierBlue", "SandDark", "SandLight"), stretched under the profile: each
// a clear colour of its own, well away from the chart's white background,
// with a calm pattern that survives the stretching.
QImage Layer(int number) {
  struct Look {
    QColor top, bottom, pattern;
    bool blobs;  // rocks, else ridges
  };
  static const Look kLooks[5] = {
      {QColor(196, 104, 66), QColor(128, 52, 34), QColor(104, 42, 28), true},     // red rocks
      {QColor(196, 214, 236), QColor(140, 170, 208), QColor(112, 146, 190), false},  // ice
      {QColor(112, 164, 220), QColor(50, 100, 170), QColor(176, 208, 240), false},   // deep ice
      {QColor(168, 146, 104), QColor(108, 92, 66), QColor(86, 72, 50), false},       // dark sand
      {QColor(232, 208, 158), QColor(200, 170, 116), QColor(178, 146, 92), false},   // light sand
  };
  // Numbers outside 1 to 5 are clamped, so 0 gives the first look and 9 the last, and the index
  // stays within the table.
  const Look& look = kLooks[qBound(1, number, 5) - 1];
  QImage image = Canvas(128, 128, look.bottom);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 128);
  g.setColorAt(0, look.top);
  g.setColorAt(1, look.bottom);
  p.fillRect(image.rect(), g);
  p.setPen(Qt::NoPen);
  if (look.blobs) {
    // Each row is the x, y, width and height of an ellipse; all lie inside the 128 × 128 picture.
    static const double kRocks[][4] = {{14, 20, 18, 10}, {70, 12, 24, 12}, {40, 52, 30, 14}, {100, 60, 20, 11},
                                       {12, 92, 26, 13}, {62, 98, 22, 12}, {104, 108, 18, 10}};
    p.setBrush(look.pattern);
    for (const auto& r : kRocks) p.drawEllipse(QRectF(r[0], r[1], r[2], r[3]));
  } else {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(look.pattern, 3));
    for (int y = 16; y < 128; y += 24) {
      QPainterPath ridge(QPointF(0, y));
      // The control points pull the line up on the left and down on the right, by about 3 pixels
      // at most, and it ends at the height where it began.
      ridge.cubicTo(QPointF(40, y - 10), QPointF(88, y + 10), QPointF(128, y));
      p.drawPath(ridge);
    }
  }
  return image;
}

// A glossy band laid over the profile charts: white fading out downwards.
QImage Overlay() {
  // Canvas would lose the transparency. The image is cleared first because the gradient is blended
  // onto what is already there.
  QImage image(256, 64, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  QLinearGradient g(0, 0, 0, 64);
  g.setColorAt(0, QColor(255, 255, 255, 110));
  g.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillRect(image.rect(), g);
  return image;
}

QImage Banner() {
  QImage image = Canvas(468, 60, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 468, 0);
  g.setColorAt(0, kTrailBlue);
  g.setColorAt(1, QColor(120, 180, 230));
  p.fillRect(image.rect(), g);
  p.setPen(Qt::NoPen);
  // An alpha of 200 lets about a fifth of the blue gradient show through the profile.
  p.setBrush(QColor(255, 255, 255, 200));
  p.drawPath(ProfilePath(QRectF(150, 10, 310, 50)));
  DrawWheel(p, QPointF(40, 30), 20, Qt::white);
  DrawWheel(p, QPointF(95, 30), 20, Qt::white);
  return image;
}

QImage FullscreenLogo() {
  QImage image = Canvas(240, 160, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kTrailGreen);
  p.drawPath(ProfilePath(QRectF(10, 70, 220, 80)));
  DrawWheel(p, QPointF(80, 45), 32, kTrailBlue);
  DrawWheel(p, QPointF(160, 45), 32, kTrailBlue);
  return image;
}

}  // namespace

// The comparison is exact, so the name must already be in upper case, as GetResourceData makes it.
// A null image becomes empty bytes there and a null pointer for its caller.
QImage DrawBitmap(const QString& name) {
  if (name == QLatin1String("STAR")) return Star();
  if (name == QLatin1String("PREW")) return Preview();
  if (name == QLatin1String("REPLOGO")) return ReportLogo();
  if (name == QLatin1String("SPL")) return Splash();
  if (name == QLatin1String("LAYER")) return Layer(1);
  if (name == QLatin1String("LAYER2")) return Layer(2);
  if (name == QLatin1String("LAYER3")) return Layer(3);
  if (name == QLatin1String("LAYER4")) return Layer(4);
  if (name == QLatin1String("LAYER5")) return Layer(5);
  if (name == QLatin1String("GREEN16")) return Lamp(true, false);
  if (name == QLatin1String("RED16")) return Lamp(false, false);
  if (name == QLatin1String("GREEN255")) return Lamp(true, true);
  if (name == QLatin1String("RED255")) return Lamp(false, true);
  if (name == QLatin1String("UHR")) return Clock();
  if (name == QLatin1String("CAMERA")) return Camera();
  if (name == QLatin1String("SMILI")) return Smiley(true);
  if (name == QLatin1String("UNSMILI")) return Smiley(false);
  if (name == QLatin1String("SHB")) return Overlay();
  return {};
}

// JPEG carries no alpha channel, so only opaque pictures belong here. The two name sets are
// separate: "BANNER" is unknown to DrawBitmap.
QImage DrawJpegPicture(const QString& name) {
  if (name == QLatin1String("BANNER")) return Banner();
  if (name == QLatin1String("FLOGO")) return FullscreenLogo();
  return {};
}
