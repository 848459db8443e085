#include "mainwindow/import/unread_layouts.h"

#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/import/import_reading.h"
#include "mainwindow/import/import_unpack.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr qint64 kHeadBytes = 64 * 1024;

// A FIT file carries ".FIT" in bytes 8 to 11 of its header, whatever its name.
bool IsFitFile(const QString& file, const QByteArray& bytes) {
  return bytes.mid(8, 4) == QByteArrayLiteral(".FIT") ||
         QFileInfo(file).suffix().compare(QLatin1String("fit"), Qt::CaseInsensitive) == 0;
}

// The opening tag of the later Sigma software's logs ("<Activity
// revision=...>", "<Log revision=...>"), as the file writes it.
QString NewerSigmaLogTag(const QByteArray& bytes) {
  static const QRegularExpression tag(QStringLiteral(R"(<(Activity|Log)\s[^>]*\brevision\s*=\s*["']([^"']*)["'])"));
  const QRegularExpressionMatch match = tag.match(QString::fromLatin1(bytes.left(kHeadBytes)));
  if (!match.hasMatch()) return {};
  return QStringLiteral("<%1 revision=\"%2\">").arg(match.captured(1), match.captured(2).left(16));
}

// A track only as gx:Track points, with no coordinates element to read.
bool OnlyGxTrack(const QByteArray& bytes) {
  return bytes.contains("gx:Track") && !bytes.contains("<coordinates");
}

}  // namespace

QString UnreadLayoutTextOf(const QString& file, int kind, const QByteArray& bytes) {
  if (IsFitFile(file, bytes))
    return QStringLiteral("FIT-Dateien (.fit) von Garmin und anderen Geräten werden nicht gelesen.");
  if (kind == ImportKind::SigmaSlf) {
    const QString tag = NewerSigmaLogTag(bytes);
    if (!tag.isEmpty())
      return QStringLiteral("Sigma-Protokolle der neueren Sigma-Software (%1) werden nicht gelesen.").arg(tag);
  }
  if (kind == ImportKind::Kml && OnlyGxTrack(bytes))
    return QStringLiteral("KML- und KMZ-Dateien, deren Track nur ein gx:Track ist (ohne LineString mit "
                          "Koordinaten), werden nicht gelesen.");
  return {};
}

QString UnreadLayoutText(const QString& file, int kind) {
  QByteArray bytes;
  if (kind == ImportKind::Kml && QFileInfo(file).suffix().compare(QLatin1String("kmz"), Qt::CaseInsensitive) == 0) {
    if (!UnpackFirstMember(file, QStringLiteral("*.kml"), bytes)) return {};
  } else if (kind == ImportKind::Kml) {
    // Whether coordinates follow anywhere: the whole file, as the import reads it.
    if (ReadImportBytes(file, -1, bytes) == ImportReadStop::Unreadable) return {};
  } else {
    // The other signs stand at the start.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return {};
    bytes = in.read(kHeadBytes);
  }
  return UnreadLayoutTextOf(file, kind, bytes);
}

QString UnknownFormatText(const QString& file, int kind) {
  const QString text = QString::fromUtf8(kImportUnknownFormatText);
  const QString layout = UnreadLayoutText(file, kind);
  return layout.isEmpty() ? text : text + QStringLiteral("\r\r") + layout;
}
