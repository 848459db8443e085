#include "formats/ovl_writer.h"

#include "model/file_utils.h"
#include "model/options.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QString GpsExportFilePath(const QString& folder, const QString& fileName, const QString& extension) {
  // Names may come from Windows paths ("C:\Touren\a.gpx").
  QString name = fileName;
  name.replace(u'\\', u'/');
  return IncludeBackslash(Options.WorkFolder) + folder + u'/' +
         QFileInfo(name).completeBaseName() + extension;
}

bool WriteGpsExportFile(const QString& path, const QByteArray& bytes, QString* error) {
  // A folder that cannot be made shows up as the open's failure below, with
  // the system's reason.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QString reason;
  if (WriteFileAtomically(path, bytes, &reason)) return true;
  if (error)
    *error = QStringLiteral("Datei %1 kann nicht erstellt werden: %2")
                 .arg(QDir::toNativeSeparators(path), reason);
  return false;
}

void ShowGpsFileCreated(const QString& kind, const QString& path) {
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                        QStringLiteral("\r") + kind + QStringLiteral(" Datei wurde im Verzeichnis\r\n") +
                            QDir::toNativeSeparators(path) + QStringLiteral("\r\nerstellt."));
}

QByteArray OvlFileBytes(const TTrackPoints& points, int lastIndex) {
  lastIndex = std::min(lastIndex, MaxSamples);  // the arrays end there
  const DecimalPointGuard point;
  const QString pattern = QStringLiteral("0.00000000");
  QByteArray out;
  out.reserve(160 + std::max(lastIndex + 1, 0) * 48);
  out += "[Symbol 1]\r\nTyp=3\r\nGroup=1\r\nArt=1\r\nCol=3\r\nZoom=1\r\nSize=104\r\n";
  out += "Punkte=" + QByteArray::number(lastIndex + 1) + "\r\n";
  for (int i = 0; i <= lastIndex; ++i) {
    const QByteArray index = QByteArray::number(i);
    out += "XKoord" + index + '=' + FormatFloat(pattern, points.Longitude[i]).toLatin1() + "\r\n";
    out += "YKoord" + index + '=' + FormatFloat(pattern, points.Latitude[i]).toLatin1() + "\r\n";
  }
  out += "\r\n[Overlay]\r\nSymbols=1\r\n";
  return out;
}

bool WriteOvlFile(const TTrackPoints& points, int lastIndex, const QString& fileName,
                  bool interactive, QString* error) {
  if (error) error->clear();
  if (lastIndex < 2 || (!interactive && !Options.WriteOvl)) return false;
  const QString path = GpsExportFilePath(QStringLiteral("OVL"), fileName, QStringLiteral(".ovl"));
  if (!WriteGpsExportFile(path, OvlFileBytes(points, lastIndex), error)) return false;
  if (interactive) ShowGpsFileCreated(QStringLiteral("OVL"), path);
  return true;
}
