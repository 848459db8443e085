// The folder chooser: a confirmed folder ends with "/", "&Neu" creates a
// sub-folder and returns it, a folder that cannot be made keeps the chooser
// open with a message.

#include "support/fake_dialogs.h"
#include "ui/settings/folder_chooser.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Gives a test a temporary root with one sub-folder "Bilder" and fake dialogs that collect
// messages. A test installs its show hooks before Execute(), because the hook plays the user
// inside that call and its clicks decide the result.
class FolderChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("Bilder")));
    bilder_ = root_.path() + QStringLiteral("/Bilder");
  }
  // The hooks are static and several capture a test's locals by reference. Empty functions take
  // them out, so a later test cannot call into variables that are gone.
  void TearDown() override {
    TFormVerzeichnis::SetShowHook({});
    TFormNeuVerz::SetShowHook({});
  }

  QTemporaryDir root_;
  QString bilder_;
  FakeDialogService dialogs_;
};

TEST_F(FolderChooserTest, OkReturnsTheSelectedFolderWithASlash) {
  TGetDirectory chooser;
  EXPECT_EQ(chooser.Caption, QString::fromUtf8("Verzeichnis wählen"));
  chooser.SetDirectory(bilder_);
  TFormVerzeichnis::SetShowHook([&](TFormVerzeichnis& window) {
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Verzeichnis wählen"));
    EXPECT_EQ(window.SelectedFolder(), bilder_);
    EXPECT_FALSE(window.Label3->text().isEmpty());
    window.BitBtn1->click();
  });
  ASSERT_TRUE(chooser.Execute());
  // The folder went in without a slash and comes back with one after OK; after a cancel
  // Directory() still returns it as it was set.
  EXPECT_EQ(chooser.Directory(), bilder_ + QLatin1Char('/'));
}

TEST_F(FolderChooserTest, AbbruchKeepsTheFolder) {
  TGetDirectory chooser;
  chooser.SetDirectory(bilder_);
  TFormVerzeichnis::SetShowHook([&](TFormVerzeichnis& window) {
    // Selecting another folder first makes the check below meaningful: the unchanged directory
    // shows that BitBtn3 drops the selection.
    window.SelectFolder(root_.path());
    window.BitBtn3->click();
  });
  EXPECT_FALSE(chooser.Execute());
  EXPECT_EQ(chooser.Directory(), bilder_);
}

TEST_F(FolderChooserTest, TheWriterTakesOnlyExistingFolders) {
  TGetDirectory chooser;
  chooser.SetDirectory(bilder_);
  // Neither a missing folder nor an empty string may replace the folder set before.
  chooser.SetDirectory(bilder_ + QStringLiteral("/gibt-es-nicht"));
  chooser.SetDirectory(QString());
  EXPECT_EQ(chooser.Directory(), bilder_);
}

TEST_F(FolderChooserTest, AnEmptyFolderStartsAtHome) {
  TGetDirectory chooser;
  TFormVerzeichnis::SetShowHook([&](TFormVerzeichnis& window) {
    EXPECT_EQ(window.SelectedFolder(), QDir::homePath());
    window.BitBtn3->click();
  });
  // The result does not matter here; the check sits in the hook, which sees the start folder of a
  // chooser that was given none.
  chooser.Execute();
}

TEST_F(FolderChooserTest, NeuCreatesTheFolderAndReturnsIt) {
  TGetDirectory chooser;
  chooser.SetDirectory(bilder_);
  // This hook runs nested inside the chooser's hook below, when BitBtn2 opens the name window, so
  // both must be set before Execute().
  TFormNeuVerz::SetShowHook([](TFormNeuVerz& name) {
    EXPECT_EQ(name.windowTitle(), QStringLiteral("Neues Verzeichnis anlegen"));
    name.Edit1->setText(QStringLiteral("Touren2"));
    name.BitBtn1->click();
  });
  // There is no click on BitBtn1: creating the folder is enough to confirm the chooser with the
  // new folder.
  TFormVerzeichnis::SetShowHook([](TFormVerzeichnis& window) { window.BitBtn2->click(); });
  ASSERT_TRUE(chooser.Execute());
  EXPECT_EQ(chooser.Directory(), bilder_ + QStringLiteral("/Touren2/"));
  EXPECT_TRUE(QFileInfo(bilder_ + QStringLiteral("/Touren2")).isDir());
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(FolderChooserTest, AFolderThatCannotBeMadeKeepsTheChooserOpen) {
  TGetDirectory chooser;
  chooser.SetDirectory(bilder_);
  TFormNeuVerz::SetShowHook([](TFormNeuVerz& name) {
    // The parent "fehlt" does not exist below Bilder, so creating the folder fails.
    name.Edit1->setText(QStringLiteral("fehlt/Touren"));
    name.BitBtn1->click();
  });
  bool stayedOpen = false;
  TFormVerzeichnis::SetShowHook([&](TFormVerzeichnis& window) {
    window.BitBtn2->click();
    // Must be read after the name window has returned and before BitBtn3 closes the chooser.
    stayedOpen = window.isVisible();
    EXPECT_EQ(window.SelectedFolder(), bilder_);
    window.BitBtn3->click();
  });
  EXPECT_FALSE(chooser.Execute());
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages.first().text.contains(QStringLiteral("konnte nicht angelegt werden")));
  EXPECT_EQ(chooser.Directory(), bilder_);
}

TEST_F(FolderChooserTest, AOneCharacterNameLeavesTheChooserOpen) {
  TGetDirectory chooser;
  chooser.SetDirectory(bilder_);
  TFormNeuVerz::SetShowHook([](TFormNeuVerz& name) {
    // Unlike "Touren2", a name of one character creates the folder on disk but does not confirm
    // the chooser. It stays open with its old folder, and only the cancel ends it.
    name.Edit1->setText(QStringLiteral("x"));
    name.BitBtn1->click();
  });
  bool stayedOpen = false;
  TFormVerzeichnis::SetShowHook([&](TFormVerzeichnis& window) {
    window.BitBtn2->click();
    stayedOpen = window.isVisible();
    window.BitBtn3->click();
  });
  EXPECT_FALSE(chooser.Execute());
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(QFileInfo(bilder_ + QStringLiteral("/x")).isDir());
}

}  // namespace
