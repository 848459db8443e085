// The settings file holds the web map key: it is the owner's alone, from the
// first value written into it on.

#include "platform/registry_store.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const QString kMain = QString::fromLatin1(kMainSettingsKey);

// The file's mode bits as the system reports them.
int ModeOf(const QString& path) {
  struct stat info {};
  if (stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
  return int(info.st_mode & 0777);
}

// A permissive umask for the test's span, so that a file created the usual
// way would come out readable by everyone.
class PermissiveUmask {
 public:
  PermissiveUmask() : saved_(umask(0022)) {}
  ~PermissiveUmask() { umask(saved_); }

 private:
  mode_t saved_;
};

}  // namespace

TEST(RegistryFileModeTest, NewSettingsFileIsTheOwnersAlone) {
  PermissiveUmask mask;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("Orvexsoft/Trailvex.conf"));
  {
    SettingsRegistryStore store(file);
    ASSERT_TRUE(store.OpenKey(kMain, true));
    ASSERT_TRUE(store.WriteString(QStringLiteral("GEAS"), QStringLiteral("1,3,0,secret-key")));
    store.CloseKey();
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(ModeOf(file), 0600);
  }
  EXPECT_EQ(ModeOf(file), 0600);
  SettingsRegistryStore again(file);
  ASSERT_TRUE(again.OpenKey(kMain, false));
  EXPECT_EQ(again.ReadString(QStringLiteral("GEAS")), QStringLiteral("1,3,0,secret-key"));
}

TEST(RegistryFileModeTest, ReadableFileIsClosedBeforeTheNextWrite) {
  PermissiveUmask mask;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("Trailvex.conf"));
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[4.0]\nS710=4\n");
  }
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  ASSERT_EQ(ModeOf(file), 0644);

  SettingsRegistryStore store(file);
  ASSERT_TRUE(store.OpenKey(kMain, true));
  EXPECT_EQ(store.ReadString(QStringLiteral("S710")), QStringLiteral("4"));
  // Reading alone changes nothing.
  store.CloseKey();
  EXPECT_EQ(ModeOf(file), 0644);
  ASSERT_TRUE(store.OpenKey(kMain, true));
  ASSERT_TRUE(store.WriteString(QStringLiteral("GEAS"), QStringLiteral("1,3,0,secret-key")));
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(ModeOf(file), 0600);
  // A later write keeps the mode (the file is replaced on sync).
  ASSERT_TRUE(store.WriteString(QStringLiteral("S710"), QStringLiteral("2")));
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(ModeOf(file), 0600);
}
