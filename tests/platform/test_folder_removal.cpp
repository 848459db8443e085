// Folders removed off the main thread: the caller goes on while the folder
// still stands, the folder goes whole afterwards, and nothing a link in it
// names is touched.

#include "platform/folder_removal.h"
#include "platform/zip_archive.h"
#include "support/held_folder_removals.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>


namespace {

bool WriteFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

TEST(FolderRemoval, FoldersGoWholeInTheirOrderWhileTheCallerGoesOn) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString outsideFile = root.filePath(QStringLiteral("bleibt.txt"));
  const QString outsideFolder = root.filePath(QStringLiteral("fremd"));
  ASSERT_TRUE(WriteFile(outsideFile, "des Nutzers"));
  ASSERT_TRUE(WriteFile(outsideFolder + QStringLiteral("/auch.txt"), "des Nutzers"));
  QStringList folders;
  for (const char* name : {"eins", "zwei"}) {
    const QString folder = root.filePath(QLatin1String(name));
    for (int i = 0; i < 50; ++i)
      ASSERT_TRUE(WriteFile(folder + QStringLiteral("/tief/B%1.jpg").arg(i), QByteArray(100, 'x')));
    ASSERT_TRUE(WriteFile(folder + QStringLiteral("/.versteckt"), "x"));
    ASSERT_TRUE(QFile::link(outsideFile, folder + QStringLiteral("/link.txt")));
    ASSERT_TRUE(QFile::link(outsideFolder, folder + QStringLiteral("/linkordner")));
    QFile::setPermissions(folder + QStringLiteral("/tief/B0.jpg"), QFileDevice::ReadOwner);
    folders << folder;
  }

  {
    HeldFolderRemovals held;
    for (const QString& folder : folders) RemoveFolderInBackground(folder);
    // The first is held on the worker: both still stand, and the caller has
    // its answer.
    EXPECT_EQ(held.FoldersOnceTaken(), QStringList{folders[0]});
    EXPECT_EQ(PendingFolderRemovals(), 2);
    for (const QString& folder : folders) EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/tief/B49.jpg")));
    held.Release();
    WaitForFolderRemovals();
    EXPECT_EQ(held.Folders(), folders);
  }
  EXPECT_EQ(PendingFolderRemovals(), 0);
  for (const QString& folder : folders) EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
  QFile outside(outsideFile);
  ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
  EXPECT_EQ(outside.readAll(), "des Nutzers");
  EXPECT_TRUE(QFileInfo::exists(outsideFolder + QStringLiteral("/auch.txt")));
}

// An unpacking folder chosen to go off the main thread outlives its object
// until the worker removes it; one given up earlier goes before the object
// ends. Without the choice it goes with the object, as ever.
TEST(FolderRemoval, AnUnpackingFolderGoesOffTheMainThreadWhenChosen) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  QString kept, givenUp, plain;
  {
    HeldFolderRemovals held;
    {
      PrivateZipExtraction extraction(root.path());
      extraction.RemoveInBackground();
      kept = extraction.Path();
      ASSERT_TRUE(WriteFile(kept + QStringLiteral("/a.jpg"), "x"));
    }
    EXPECT_EQ(held.FoldersOnceTaken(), QStringList{kept});
    EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/a.jpg")));
    PrivateZipExtraction extraction(root.path());
    extraction.RemoveInBackground();
    givenUp = extraction.Path();
    extraction.GiveUpFolder();
    EXPECT_TRUE(extraction.Path().isEmpty());
    EXPECT_FALSE(extraction.IsValid());
    {
      PrivateZipExtraction once(root.path());
      plain = once.Path();
      ASSERT_TRUE(WriteFile(plain + QStringLiteral("/b.jpg"), "x"));
    }
    EXPECT_FALSE(QFileInfo::exists(plain));
    held.Release();
    WaitForFolderRemovals();
    EXPECT_EQ(held.Folders(), (QStringList{kept, givenUp}));
  }
  EXPECT_FALSE(QFileInfo::exists(kept));
  EXPECT_FALSE(QFileInfo::exists(givenUp));
  EXPECT_TRUE(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace
