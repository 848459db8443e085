// What a user can reach: for no recording, a loaded HRM file and a loaded
// GPX track, every top menu is opened (its refresh runs) and the commands
// that the program offers in that state must be enabled, those that need a
// track disabled without one.

#include "mainwindow/frame/command_openers.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/import/smoothing_editor.h"
#include "model/options.h"
#include "model/make_free.h"
#include "support/options_guard.h"
#include "support/corpus.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include "support/test_paths.h"

namespace {

enum class Loaded { Nothing, Hrm, Gpx };

const char* const kTopMenus[] = {"Datei1",    "Bearbeiten1", "Einstellungen1", "Grafik1",
                                 "DatenBank", "Puls1",       "Tools1",         "Hilfe1"};

// Offered in every state.
const char* const kAlways[] = {
    "Neu1",     "DateiLaden1",  "HRMImport1",   "Interfaceeinlesen1", "Seiteneinrichtung1", "Druckereinstellung1",
    "Beenden1", "Tourendaten1", "Gesamtdaten1", "Jahresbilanz1"};
// Offered with a recording of any kind, and only then.
const char* const kWithRecording[] = {"DateiSpeichern1", "DateiSpeichernunter1", "KVQDateienzusammenfgen1",
                                      "KVQDateienzusammenfhrenmergen1"};
// Offered with a recording of any kind.
const char* const kAlsoWithRecording[] = {"Invertieren1", "Drucken1", "Plotting1", "RxSpeedButton8",
                                          "VirtuelleFahrt20001"};
// Offered exactly when the recording has a track.
const char* const kWithTrack[] = {"mnuGE", "mnuGPXDateigenerieren1", "mnuGPXDateigenerieren2",
                                  "GarminCRSDateigenerieren1", "OVLDateigenieren1"};

QString FileFor(Loaded state) {
  switch (state) {
    case Loaded::Hrm:
      return TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-metric.hrm");
    case Loaded::Gpx:
      return TestCorpusDir() + QStringLiteral("/gpx/bike-tour-gpsies.gpx");
    default:
      return QString();
  }
}

const char* NameOf(Loaded state) { return state == Loaded::Nothing ? "nothing" : state == Loaded::Hrm ? "HRM" : "GPX"; }

TEST(MenuReachability, EveryTopMenuRefreshLeavesTheOfferedCommandsEnabled) {
  SKIP_WITHOUT_CORPUS();
  // The imports change settings; the tests after this one find them as before.
  OptionsGuard settings;
  // The program's windows, as the program installs them at its start.
  InstallProgramWindows();
  // Not the modal altitude smoothing editor, which a GPS import offers.
  SetSmoothingEditorFactory(nullptr);
  // The GPX track is taken from the track chooser as the user would.
  SetTrackChooserHook([](TFormGPSRo& chooser) { chooser.FlatButton1Click(); });
  for (Loaded state : {Loaded::Nothing, Loaded::Hrm, Loaded::Gpx}) {
    SCOPED_TRACE(NameOf(state));
    TemporaryHome home;
    FakeDialogService dialogs;
    const QString file = FileFor(state);
    ProgramSession session(file.isEmpty() ? QStringList() : QStringList{file}, false);
    ASSERT_TRUE(session.Start());
    session.Activate();
    TFormTrailvex& form = session.Form();
    ASSERT_EQ(Options.RecordingLoaded, state != Loaded::Nothing);

    for (const char* top : kTopMenus) {
      QMenu* menu = form.Surface(QLatin1String(top));
      ASSERT_NE(menu, nullptr) << top;
      emit menu->aboutToShow();
      auto enabled = [&form](const char* name) {
        QAction* action = form.Command(QLatin1String(name));
        return action && action->isEnabled();
      };
      for (const char* name : kAlways) EXPECT_TRUE(enabled(name)) << name << " after " << top;
      for (const char* name : kWithRecording)
        EXPECT_EQ(enabled(name), state != Loaded::Nothing) << name << " after " << top;
      if (state != Loaded::Nothing)
        for (const char* name : kAlsoWithRecording) EXPECT_TRUE(enabled(name)) << name << " after " << top;
      for (const char* name : kWithTrack) EXPECT_EQ(enabled(name), state == Loaded::Gpx) << name << " after " << top;
    }
    session.Finish();
  }
  SetTrackChooserHook(nullptr);
  // The next tests open the stand-ins of the windows, not the program's, and
  // find no recording or track of this one.
  SetWindowFactory(nullptr);
  MakeFree();
}

}  // namespace
