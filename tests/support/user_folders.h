#pragma once
// The data folders of one user below base (created), as the tour database
// expects them: the record sets with their preview and map pictures, the
// profiles, the work folder, the index and a current set by their default
// names. Imports and exports in tests and benchmarks run in such a tree.

#include "model/options.h"

#include <QDir>
#include <QString>

inline void UseUserFolders(const QString& base) {
  Options.BaseFolder = base;
  Options.DatasFolder = base + QStringLiteral("datas/");
  Options.PreviewFolder = Options.DatasFolder + QStringLiteral("datapic/");
  Options.MapPictureFolder = Options.DatasFolder + QStringLiteral("mappic/");
  Options.ProfileFolder = base + QStringLiteral("kvq/");
  Options.WorkFolder = base + QStringLiteral("work/");
  Options.IndexFileName = QStringLiteral("Jvqdata.idx");
  Options.RecordSetName = QStringLiteral("Touren.dat");
  for (const QString* folder : {&Options.DatasFolder, &Options.PreviewFolder, &Options.MapPictureFolder,
                                &Options.ProfileFolder, &Options.WorkFolder})
    QDir().mkpath(*folder);
}
