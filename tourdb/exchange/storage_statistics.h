#pragma once
// How much room one user's tour database takes: number and byte sum of the
// profile files, record sets, year balance files, preview pictures, map
// pictures and earth-viewer files, their total, and the free space and
// capacity of the data drive. A plain computation for the statistics window.

#include <QList>
#include <QString>
#include <cstdint>

struct TOptions;

// The six folders the statistics look into, in row order.
struct StorageFolders {
  QString Profile;     // *.kvq
  QString Datas;       // *.dat
  QString Stats;       // *.dat
  QString Preview;     // *.jpg
  QString MapPicture;  // *.jpg
  QString Kmz;         // *.kmz
};

struct StorageRow {
  QString Folder;
  QString Pattern;
  int64_t Bytes = 0;
  int Count = 0;
};

struct StorageStatistics {
  QList<StorageRow> Rows;  // kvq, dat, stats, datapic, mappic, kmz
  int64_t TotalBytes = 0;
  int TotalCount = 0;
  int64_t DiskFree = 0;  // of the base folder's drive, bytes
  int64_t DiskSize = 0;
};

// The folders of the settings as they are now (the current user's).
StorageFolders CurrentStorageFolders(const TOptions& options);
// The folders of a user by name: "Master" uses the data folders and the
// configured profile folder themselves, every other user sub-folders named
// after him.
StorageFolders StorageFoldersOfUser(const QString& userName, const TOptions& options);

// Counts and sums the matching files (hidden ones too; letter case of the
// pattern ignored) of every row; a missing folder gives 0. The disk figures
// are those of the base folder's drive.
StorageStatistics ComputeStorageStatistics(const StorageFolders& folders, const QString& baseFolder);

// Byte counts with the grouping pattern "#,#": 0 gives an empty text.
QString StorageBytesText(int64_t bytes);
// round(bytes / 1024) with "#,#" and " k".
QString StorageKiloText(int64_t bytes);
// The free-space pie's hint: free · 100 / capacity with "0.0" + " % frei";
// empty without a capacity.
QString FreeSpaceHint(int64_t freeBytes, int64_t capacity);
// The occupation pie's value round(bytes · 100 / capacity) (0 without a
// capacity) and its hint with "0.0" + " %".
int OccupiedPercent(int64_t bytes, int64_t capacity);
QString OccupiedHint(int64_t bytes, int64_t capacity);
