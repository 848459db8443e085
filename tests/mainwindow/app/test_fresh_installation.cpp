// A first start with no settings at all, as a new user meets the program:
// the profile folder exists below the user's data, Ctrl+S saves there, and
// a tour is stored, its record set exported and imported again without any
// file edited by hand.

#include "mainwindow/frame/command_openers.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/make_free.h"
#include "support/corpus.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "tourdb/exchange/record_set_export.h"
#include "tourdb/exchange/record_set_import.h"
#include "tourdb/exchange/signature_dialog.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/tour_record.h"
#include "tourdb/window/totals_page.h"
#include "tourdb/window/tour_entry_page.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include "support/test_paths.h"

namespace {

class FreshInstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    savedCurrent_ = QDir::currentPath();
    // The process's own folder must stay empty: nothing may land there.
    ASSERT_TRUE(QDir().mkpath(home_.filePath(QStringLiteral("cwd"))));
    QDir::setCurrent(home_.filePath(QStringLiteral("cwd")));
    // The maker's libraries lie beside the program, as an installation has them.
    SetMakerLibraryFolder(TestMakerLibraryDir());
  }
  void TearDown() override {
    TFormTourenDaten::SetShowHook(nullptr);
    TFormSigEin::SetShowHook(nullptr);
    QDir::setCurrent(savedCurrent_);
    SetMakerLibraryFolder(QString());
    // The next tests open the stand-ins of the windows, not the program's,
    // and find no recording or track of this one.
    SetWindowFactory(nullptr);
    MakeFree();
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  QString savedCurrent_;
};

TEST_F(FreshInstallationTest, SavesStoresExportsAndImportsWithoutWrittenSettings) {
  SKIP_WITHOUT_CORPUS();
  InstallProgramWindows();
  const QString ride = TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-metric.hrm");
  ProgramSession session({ride}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  TFormTrailvex& form = session.Form();
  ASSERT_TRUE(Options.RecordingLoaded);

  // A profile folder of its own, below the user's data, ready to take files.
  ASSERT_FALSE(Options.ProfileFolder.isEmpty());
  EXPECT_TRUE(QDir::isAbsolutePath(Options.ProfileFolder)) << qPrintable(Options.ProfileFolder);
  EXPECT_TRUE(Options.ProfileFolder.startsWith(home_.path())) << qPrintable(Options.ProfileFolder);
  EXPECT_TRUE(QFileInfo(Options.ProfileFolder).isDir());

  // Ctrl+S: into the profile folder, not the current folder.
  QAction* save = form.Command(QStringLiteral("DateiSpeichern1"));
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(save->isEnabled());
  save->trigger();
  const QString saved = QDir(Options.ProfileFolder).filePath(Options.ProfileFileName);
  EXPECT_TRUE(QFileInfo(saved).isFile()) << qPrintable(saved);
  EXPECT_TRUE(QDir(QDir::currentPath()).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(QDir::isAbsolutePath(Options.ProfilePath)) << qPrintable(Options.ProfilePath);

  // A record set made and the tour stored into it, through the window.
  bool shown = false;
  TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
    shown = true;
    auto* totals = dynamic_cast<TTotalsPage*>(window.Page(TourDbPage::TotalDaten));
    auto* entry = dynamic_cast<TTourEntryPage*>(window.Page(TourDbPage::Tourendaten));
    ASSERT_NE(totals, nullptr);
    ASSERT_NE(entry, nullptr);
    totals->Edit12->setText(QStringLiteral("Touren"));
    totals->BDAnlegenClick();
    entry->TKomment->setText(QStringLiteral("Erste Runde"));
    ASSERT_TRUE(entry->BUebernehm->isEnabled());
    // The day values window that follows a store is a window of its own.
    Options.DayDetailAfterStore = false;
    // The profile saved with Ctrl+S is there already: overwrite it.
    dialogs_.answers.enqueue(DialogAnswer::Yes);
    entry->BUebernehm->click();
    for (const auto& m : dialogs_.messages) ADD_FAILURE() << qPrintable(m.text);
  });
  {
    TFormTourenDaten window;
    window.ShowPage(TourDbPage::Tourendaten);
    window.ShowModal();
  }
  ASSERT_TRUE(shown);
  const QString setName = Options.RecordSetName;
  ASSERT_FALSE(setName.isEmpty());
  EXPECT_TRUE(QFileInfo(Options.DatasFolder + setName).isFile());
  EXPECT_EQ(TourRecordCount(QFileInfo(Options.DatasFolder + setName).size()), 1);
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << qPrintable(dialogs_.messages.first().text);

  // Exported as an archive (signed by its author), and imported again.
  TFormSigEin::SetShowHook([](TFormSigEin& dialog) {
    dialog.Edit1->setText(QStringLiteral("Erika"));
    dialog.Edit2->setText(QStringLiteral("erika@example.org"));
    dialog.Edit5->setText(QStringLiteral("Voralpen"));
    dialog.Memo1->setPlainText(QStringLiteral("Eine Runde um den See"));
    dialog.Button1Click();
  });
  const ExportResult exported = ExportRecordSet(setName, false, false, {});
  ASSERT_EQ(exported.Outcome, ExportOutcome::Written);
  ASSERT_TRUE(QFileInfo(exported.ArchivePath).isFile()) << qPrintable(exported.ArchivePath);
  // Imported as on a second computer: the set and its tour are not there.
  ASSERT_TRUE(QFile::remove(Options.DatasFolder + setName));
  ASSERT_TRUE(QFile::remove(saved));
  const ImportResult imported = ImportRecordSetArchive(exported.ArchivePath, QDate(2030, 1, 2), {});
  ASSERT_TRUE(imported.Imported);
  EXPECT_EQ(imported.ProfilesMoved, 1);
  EXPECT_TRUE(QFileInfo(Options.DatasFolder + imported.RecordSetName).isFile());
  for (const QString& profile : imported.NewProfileNames)
    EXPECT_TRUE(QFileInfo(QDir(Options.ProfileFolder).filePath(profile)).isFile()) << qPrintable(profile);
  session.Finish();
}

}  // namespace
