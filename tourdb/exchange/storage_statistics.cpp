/*
 * Measures six folders of a tour database and turns the sums into display texts. The folders come
 * from CurrentStorageFolders or StorageFoldersOfUser; ComputeStorageStatistics lets Measure fill
 * one row for each and adds up the totals. No result is kept between calls, so each computation
 * reads the folders again.
 */
#include "tourdb/exchange/storage_statistics.h"

#include "model/options.h"
#include "model/user_profile.h"
#include "platform/disk_space.h"
#include "platform/format_settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

void Measure(StorageRow& row) {
  // QDir takes an empty path as the current directory, whose files would then be counted.
  // Subfolders are not entered.
  if (row.Folder.isEmpty()) return;
  const QDir folder(row.Folder);
  if (!folder.exists()) return;
  const QFileInfoList entries =
      folder.entryInfoList({row.Pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& entry : entries) {
    row.Bytes += entry.size();
    ++row.Count;
  }
}

}  // namespace

StorageFolders CurrentStorageFolders(const TOptions& options) {
  // Filled by position: all six members are QString, so a swapped pair would still compile.
  return {options.ProfileFolder, options.DatasFolder,      options.StatsFolder,
          options.PreviewFolder, options.MapPictureFolder, options.KmzFolder};
}

StorageFolders StorageFoldersOfUser(const QString& userName, const TOptions& options) {
  const TUserFolders folders = UserFoldersFor(userName, options.BaseFolder, options.ProfileFolder2);
  return {folders.ProfileFolder, folders.DatasFolder,      folders.StatsFolder,
          folders.PreviewFolder, folders.MapPictureFolder, folders.KmzFolder};
}

StorageStatistics ComputeStorageStatistics(const StorageFolders& folders, const QString& baseFolder) {
  StorageStatistics statistics;
  // The row order is fixed, as the window matches rows by index. Two rows share "*.dat" and differ
  // only by folder.
  const struct {
    const QString* Folder;
    const char* Pattern;
  } rows[] = {{&folders.Profile, "*.kvq"}, {&folders.Datas, "*.dat"},      {&folders.Stats, "*.dat"},
              {&folders.Preview, "*.jpg"}, {&folders.MapPicture, "*.jpg"}, {&folders.Kmz, "*.kmz"}};
  for (const auto& entry : rows) {
    StorageRow row;
    row.Folder = *entry.Folder;
    row.Pattern = QLatin1String(entry.Pattern);
    Measure(row);
    statistics.TotalBytes += row.Bytes;
    statistics.TotalCount += row.Count;
    statistics.Rows << row;
  }
  // Without a base folder both figures stay 0, and the hints then come out empty.
  if (!baseFolder.isEmpty()) {
    statistics.DiskFree = DiskFree64(baseFolder);
    statistics.DiskSize = DiskSize64(baseFolder);
  }
  return statistics;
}

QString StorageBytesText(int64_t bytes) { return FormatFloat(QStringLiteral("#,#"), static_cast<double>(bytes)); }

QString StorageKiloText(int64_t bytes) {
  // 1,500,000 bytes / 1024 = 1464.8, shown as 1465 with grouping.
  return FormatFloat(QStringLiteral("#,#"), static_cast<double>(Round(static_cast<double>(bytes) / 1024.0))) +
         QStringLiteral(" k");
}

QString FreeSpaceHint(int64_t freeBytes, int64_t capacity) {
  if (capacity <= 0) return {};
  return FormatFloat(QStringLiteral("0.0"), static_cast<double>(freeBytes) * 100.0 / capacity) +
         QStringLiteral(" % frei");
}

int OccupiedPercent(int64_t bytes, int64_t capacity) {
  if (capacity <= 0) return 0;
  // 3 of 1000 bytes is 0.3 percent and rounds to 0; OccupiedHint still shows the 0.3.
  return static_cast<int>(Round(static_cast<double>(bytes) * 100.0 / capacity));
}

QString OccupiedHint(int64_t bytes, int64_t capacity) {
  if (capacity <= 0) return {};
  return FormatFloat(QStringLiteral("0.0"), static_cast<double>(bytes) * 100.0 / capacity) + QStringLiteral(" %");
}
