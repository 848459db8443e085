#include "model/export_folder.h"

#include "model/file_utils.h"
#include "model/options.h"

QString ProgramExportFolder() {
  if (Options.WorkFolder.isEmpty()) return {};
  return IncludeBackslash(IncludeBackslash(Options.WorkFolder) + QStringLiteral("Exporte"));
}
