/*
 * Loads bundled pictures as raw bytes from the compiled-in Qt resource and turns the catalogue
 * text into entries. ArtworkCatalog and ArtworkSvg both read through ReadResource, which registers
 * the resource once before its first open, so callers need no set-up call. A path that cannot be
 * opened gives empty bytes, and the catalogue then has no entries.
 */
#include "render/artwork_catalog.h"

#include <QFile>
#include <QRegularExpression>

// The resource is compiled into a static library; nothing of it would be
// linked in without this reference.
static void InitArtworkResource() { Q_INIT_RESOURCE(artwork); }

namespace {

QByteArray ReadResource(const QString& path) {
  static const bool initialised = (InitArtworkResource(), true);
  (void)initialised;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

}  // namespace

QVector<ArtworkEntry> ParseArtworkCatalog(const QString& text) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  static const QRegularExpression colour(QStringLiteral("^[0-9A-Fa-f]{6}$"));
  QVector<ArtworkEntry> entries;
  for (QString line : text.split(QLatin1Char('\n'))) {
    const int comment = line.indexOf(QLatin1Char('#'));
    // Cuts at the first "#" anywhere in the line, so colours are written bare: "#FF0000" would
    // leave three fields and the line would be skipped.
    if (comment >= 0) line.truncate(comment);
    const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
    if (fields.size() != 4) continue;
    ArtworkEntry entry{fields[0], fields[1], fields[2], QColor()};
    if (colour.match(fields[3]).hasMatch()) {
      entry.Color = QColor(QLatin1Char('#') + fields[3]);
    } else if (fields[3] != QLatin1String("-")) {
      continue;
    }
    entries << entry;
  }
  return entries;
}

const QVector<ArtworkEntry>& ArtworkCatalog() {
  static const QVector<ArtworkEntry> catalog =
      ParseArtworkCatalog(QString::fromUtf8(ReadResource(QStringLiteral(":/artwork/pictures.txt"))));
  return catalog;
}

QByteArray ArtworkSvg(const QString& source) {
  if (source.isEmpty()) return QByteArray();
  return ReadResource(QStringLiteral(":/artwork/") + source + QStringLiteral(".svg"));
}
