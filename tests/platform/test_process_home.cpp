// A test program never reaches the real user's files: the program's registry
// file, Qt's file-dialog state and the program's data folder lie in the test
// process's own temporary home, also after a test's temporary home is gone.

#include "platform/registry_store.h"

#include "support/temporary_home.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

void ExpectInsideTheProcessHome(const QString& where) {
  const QString home = QDir::tempPath() + QStringLiteral("/trailvex-test-home-");
  {
    SCOPED_TRACE("the program's registry");
    SettingsRegistryStore store;
    EXPECT_TRUE(store.FileName().startsWith(home)) << store.FileName().toStdString() << " " << where.toStdString();
  }
  const QSettings qtOwn(QSettings::UserScope, QStringLiteral("QtProject"));
  EXPECT_TRUE(qtOwn.fileName().startsWith(home)) << qtOwn.fileName().toStdString() << " " << where.toStdString();
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  EXPECT_TRUE(data.startsWith(home)) << data.toStdString() << " " << where.toStdString();
}

TEST(ProcessHomeTest, SettingsAndDataLieInTheProcessesOwnHome) {
  ExpectInsideTheProcessHome(QStringLiteral("at first"));
  { TemporaryHome home; }
  ExpectInsideTheProcessHome(QStringLiteral("after a test's temporary home"));
}

}  // namespace
