#pragma once
// The catalogue of the program's pictures (artwork/pictures.txt, bundled as
// the resource ":/artwork/pictures.txt"): which icon of which icon set each
// image-list entry and each command icon shows, and in which colour. The
// icons themselves are bundled beside it as ":/artwork/SOURCE.svg".

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVector>

struct ArtworkEntry {
  QString List;    // "ImageList1", "ImageList3", "ImageList4" or "Command"
  QString Key;     // index in the list, or the command's component name
  QString Source;  // "maki/bicycle", "tabler/outline/bike", "tabler/filled/heart"
  QColor Color;    // invalid for "-" (the command colour)
};

// The entries of a catalogue text: one per line "LIST KEY SOURCE COLOUR";
// "#" starts a comment. Lines of another shape are skipped.
QVector<ArtworkEntry> ParseArtworkCatalog(const QString& text);

// The bundled catalogue, read once.
const QVector<ArtworkEntry>& ArtworkCatalog();

// The bundled SVG of a source; empty when it is not bundled.
QByteArray ArtworkSvg(const QString& source);
