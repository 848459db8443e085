/*
 * Derives the export path from the current work folder on each call; without one, folder making
 * stops before touching the disk.
 */
#include "model/export_folder.h"

#include "model/file_utils.h"
#include "model/options.h"

#include <QDir>

QString ProgramExportFolder() {
  if (Options.WorkFolder.isEmpty()) return {};
  return IncludeBackslash(IncludeBackslash(Options.WorkFolder) + QStringLiteral("Exporte"));
}

bool MakeProgramExportFolder() {
  const QString folder = ProgramExportFolder();
  return !folder.isEmpty() && QDir().mkpath(folder);
}
