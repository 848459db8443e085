/*
 * Turns the entries of the artwork catalogue into three fixed-length picture lists and hands them
 * to a render context. An entry's key is its index in the list, so the catalogue's order does not
 * decide where a picture lands.
 */
#include "render/image_lists.h"

#include "render/artwork_catalog.h"
#include "render/render_context.h"
#include "render/svg_pictures.h"

namespace {

QVector<QImage> BuildList(const QString& name, int count) {
  QImage empty(ImageListPictureSize, ImageListPictureSize, QImage::Format_ARGB32);
  empty.fill(ImageListTransparentRgb);
  // Each slot starts as the transparent picture, so an index without an entry still holds a valid
  // image.
  QVector<QImage> list(count, empty);
  for (const ArtworkEntry& entry : ArtworkCatalog()) {
    if (entry.List != name) continue;
    bool ok = false;
    const int index = entry.Key.toInt(&ok);
    // Keys that are no number or lie outside the list are skipped; with a duplicate key the later
    // entry wins.
    if (!ok || index < 0 || index >= count) continue;
    list[index] = RenderListPicture(ArtworkSvg(entry.Source), entry.Color, ImageListPictureSize);
  }
  return list;
}

}  // namespace

// Each list is drawn on first use and kept; the copies handed out share it.
QVector<QImage> BuiltInSymbolList() {
  static const QVector<QImage> list = BuildList(QStringLiteral("ImageList1"), SymbolListCount);
  return list;
}

QVector<QImage> GlyphList() {
  static const QVector<QImage> list = BuildList(QStringLiteral("ImageList3"), GlyphListCount);
  return list;
}

QVector<QImage> YearIconList() {
  static const QVector<QImage> list = BuildList(QStringLiteral("ImageList4"), YearIconCount);
  return list;
}

void FillImageLists(RenderContext& Context) {
  Context.Symbols = BuiltInSymbolList();
  Context.Glyphs = GlyphList();
  Context.YearIcons = YearIconList();
}
