#pragma once
// A fixture for tests that import files through the import dispatcher: an
// empty recording model (EmptyRecordingTest), a temporary folder that is the
// profile and base folder, the fake dialogs and main window, the host the
// test chooses, and the import command's call. Also a host that notes the
// profiles handed over, and the setting of the Training Center imports.

#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/import/smoothing_editor.h"
#include "model/options.h"
#include "support/chooser_takes_preselection.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/test_files.h"
#include "support/utc_time_zone.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The program's host, except that the hand-over to the profile view is only
// noted.
class ProfileNotingHost : public ImportHost {
 public:
  void AfterProfileLoaded(const QString& fileName, bool) override { profiles << fileName; }
  QStringList profiles;
};

template <class Host = ProfileNotingHost, class Dialogs = FakeDialogService, class Window = FakeMainWindow>
class ImportFileTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    EmptyRecordingTest::SetUp();
    folder_ = temp_.path() + QLatin1Char('/');
    Options.ProfileFolder = folder_;
    Options.BaseFolder = folder_;
    Options.DeleteAfterImport = false;
    // The smoothing editor a GPS import offers would wait for a user; a test
    // that wants it installs its own.
    SetSmoothingEditorFactory(nullptr);
  }

  QString Path(const QString& name) const { return folder_ + name; }
  // Writes Data as Name into the folder; the file's path.
  QString Write(const QString& name, const QByteArray& data) {
    EXPECT_TRUE(WriteFile(Path(name), data));
    return Path(name);
  }
  // The texts of the messages shown (by ImportFile: those of its import).
  QStringList Messages() const {
    QStringList texts;
    for (const auto& shown : dialogs_.messages) texts << shown.text;
    return texts;
  }

  // Imports File by the given dispatcher as the import command does (File
  // as the given name); the kind the dispatcher detected in lastKind_.
  bool ImportWith(ImportDispatcher& dispatcher, const QString& file, bool interactive = true,
                  bool noProfileLoad = false, bool allowDelete = false) {
    Options.ProfilePath = file;
    const bool loaded = dispatcher.Import(true, true, allowDelete, noProfileLoad, interactive, QString());
    lastKind_ = dispatcher.LastKind();
    return loaded;
  }
  // The same with the program's readers, after the messages of earlier
  // imports are dropped.
  bool ImportFile(const QString& file, bool interactive = true, bool allowDelete = false) {
    dialogs_.messages.clear();
    ImportDispatcher dispatcher(host_);
    return ImportWith(dispatcher, file, interactive, false, allowDelete);
  }

  QTemporaryDir temp_;
  QString folder_;
  Dialogs dialogs_;
  Window window_;
  Host host_;
  int lastKind_ = -1;
};

// Imports of Garmin Training Center files (courses, activities, runs): the
// athlete's maximum heart rate 190, UTC as the system's time zone, and the
// track chooser taking its preselection.
template <class Host = ProfileNotingHost>
class TrainingCenterImportTest : public ImportFileTest<Host> {
 protected:
  void SetUp() override {
    ImportFileTest<Host>::SetUp();
    Options.MaxHeartRate = 190;
  }

  UtcTimeZone utc_;
  ChooserTakesPreselection chooser_;
};
