/*
 * Turns bundled SVG artwork into icons on first request and keeps them by name for the rest of the
 * run; tree pictures use the same lookup and cache under composed keys.
 */
#include "render/command_icons.h"

#include "render/artwork_catalog.h"
#include "render/svg_pictures.h"

#include <QHash>
#include <QPixmap>

namespace {

// Icons without a colour of their own: a dark slate that reads on light and
// on grey button faces.
const QColor kCommandColor(0x2b, 0x3a, 0x55);
constexpr int kIconSizes[] = {16, 20, 24, 32};

QIcon BuildIcon(const QString& componentName) {
  for (const ArtworkEntry& entry : ArtworkCatalog()) {
    // The first line matching both list and key wins; a later duplicate is never reached.
    if (entry.List != QLatin1String("Command") || entry.Key != componentName) continue;
    const QByteArray svg = ArtworkSvg(entry.Source);
    const QColor color = entry.Color.isValid() ? entry.Color : kCommandColor;
    QIcon icon;
    // Each size is rendered from the SVG itself, so QIcon need not scale one bitmap for these
    // sizes.
    for (int size : kIconSizes) {
      const QImage image = RenderIconImage(svg, color, size);
      if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
  }
  return QIcon();
}

}  // namespace

QIcon CommandIcon(const QString& componentName) {
  static QHash<QString, QIcon> icons;
  auto found = icons.constFind(componentName);
  if (found != icons.constEnd()) return *found;
  // Misses are stored too, as null icons, so the catalogue is searched once per name.
  return icons.insert(componentName, BuildIcon(componentName)).value();
}

QIcon TreeIcon(const QString& imageList, int normal, int selected) {
  const auto picture = [&imageList](int index) {
    return CommandIcon(imageList + QLatin1Char('.') + QString::number(index)).pixmap(16, 16);
  };
  QIcon icon;
  // A missing picture arrives as a null pixmap, which addPixmap ignores.
  icon.addPixmap(picture(normal), QIcon::Normal);
  icon.addPixmap(picture(selected), QIcon::Selected);
  return icon;
}
