#include "formats/gps_export_file.h"

#include "model/file_utils.h"
#include "model/options.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"

#include <QDir>
#include <QFileInfo>

QString GpsExportFilePath(const QString& folder, const QString& fileName, const QString& extension) {
  // Names may come from Windows paths ("C:\Touren\a.gpx").
  QString name = fileName;
  name.replace(u'\\', u'/');
  return IncludeBackslash(Options.WorkFolder) + folder + u'/' + QFileInfo(name).completeBaseName() + extension;
}

bool WriteGpsExportFile(const QString& path, const QByteArray& bytes, QString* error) {
  // A folder that cannot be made shows up as the open's failure below, with
  // the system's reason.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QString reason;
  if (WriteFileAtomically(path, bytes, &reason)) return true;
  if (error)
    *error = QStringLiteral("Datei %1 kann nicht erstellt werden: %2").arg(QDir::toNativeSeparators(path), reason);
  return false;
}

void ShowGpsFileCreated(const QString& kind, const QString& path) {
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                        QStringLiteral("\r") + kind + QStringLiteral(" Datei wurde im Verzeichnis\r\n") +
                            QDir::toNativeSeparators(path) + QStringLiteral("\r\nerstellt."));
}
