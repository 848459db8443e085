#include "render/svg_pictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

// Coverage at which a pixel belongs to the icon's shape when the outline is
// grown around it; fainter edge pixels are covered by the outline.
constexpr int kShapeAlpha = 64;

QImage Coverage(const QByteArray& svg, int size, bool trimMargin) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return QImage();
  // The tool icons draw on a 24-unit canvas with a margin of one unit;
  // the map pictograms fill their 15-unit canvas.
  const QRectF box = renderer.viewBoxF();
  if (trimMargin && box.width() >= 20) renderer.setViewBox(box.adjusted(1, 1, -1, -1));
  QImage cover(size, size, QImage::Format_ARGB32_Premultiplied);
  cover.fill(Qt::transparent);
  QPainter painter(&cover);
  painter.setRenderHint(QPainter::Antialiasing);
  // List pictures keep a one-pixel border for the outline.
  const QRectF target = trimMargin ? QRectF(1, 1, size - 1, size - 1) : QRectF(0, 0, size, size);
  renderer.render(&painter, target);
  painter.end();
  return cover;
}

}  // namespace

QByteArray ColouredSvg(const QByteArray& svg, const QColor& color) {
  const QByteArray name = color.name(QColor::HexRgb).toLatin1();
  QByteArray result = svg;
  if (result.contains("currentColor")) return result.replace("currentColor", name);
  const int root = result.indexOf("<svg");
  if (root >= 0) result.insert(root + 4, " fill=\"" + name + "\"");
  return result;
}

QImage RenderListPicture(const QByteArray& svg, const QColor& color, int size) {
  QImage picture(size, size, QImage::Format_ARGB32);
  picture.fill(0);
  const QImage cover = Coverage(ColouredSvg(svg, color), size, true);
  if (cover.isNull()) return picture;

  auto alpha = [&](int x, int y) { return x < 0 || y < 0 || x >= size || y >= size ? 0 : qAlpha(cover.pixel(x, y)); };
  const QRgb white = qRgb(255, 255, 255);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      bool inside = false;
      for (int dy = -1; dy <= 1 && !inside; ++dy)
        for (int dx = -1; dx <= 1 && !inside; ++dx) inside = alpha(x + dx, y + dy) >= kShapeAlpha;
      if (!inside) continue;
      // The icon's colour laid over the white outline by its coverage.
      const int a = alpha(x, y);
      auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
      picture.setPixel(x, y, a == 0 ? white : qRgb(mix(color.red()), mix(color.green()), mix(color.blue())));
    }
  }
  // Image lists take their transparent colour from the top-left pixel.
  picture.setPixel(0, 0, 0);
  return picture;
}

QImage RenderIconImage(const QByteArray& svg, const QColor& color, int size) {
  return Coverage(ColouredSvg(svg, color), size, false);
}
