// "als &Standard sichern" into a settings file: the web map key goes in, and
// the file is readable by its owner only.

#include "mainwindow/app/settings_registry.h"
#include "model/options.h"
#include "platform/registry_store.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

// The key is the last field of the text stored under GEAS, so comparing the end of that text is
// enough to show that it was written.
TEST(SettingsFileModeTest, TheFullSetWithTheMapKeyIsTheOwnersAlone) {
  OptionsGuard guard;
  FakeMainWindow main;
  FakeDialogService dialogs;
  // With a umask of 0022 a file created with mode 0666 ends up as 0644, so the 0600 expected below
  // must come from the program and not from the mask of the test run.
  const mode_t savedMask = umask(0022);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("Orvexsoft/Trailvex.conf"));
  Options.MapApiEnabled = true;
  Options.MapApiKey = QStringLiteral("AIza-owner-only");
  {
    // The block destroys this store before the file's mode is read and before a second store opens
    // the same file.
    SettingsRegistryStore store(file);
    EXPECT_TRUE(WriteFullSettings(store, MainWindowSettings{}, nullptr, false));
  }
  umask(savedMask);
  struct stat info {};
  ASSERT_EQ(stat(QFile::encodeName(file).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  SettingsRegistryStore store(file);
  ASSERT_TRUE(store.OpenKey(QString::fromLatin1(kMainSettingsKey), false));
  EXPECT_TRUE(store.ReadString(QStringLiteral("GEAS")).endsWith(QStringLiteral("AIza-owner-only")));
}
