// Edits are kept on every way a recording is saved and replaced: the file the
// user chose stays the one saved, a saved tour does not take the place of
// the file opened after it, a new recording is shown whole with its own
// figures, and a file that is refused, whichever way it comes in, leaves the
// loaded tour as the window showed it, so that the next save writes that tour.

#include "analysis/pointeditor/point_editor_window.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/app/command_line.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/frame/save_question.h"
#include "model/file_utils.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "support/corpus.h"
#include "support/fake_dialogs.h"
#include "support/profile_files.h"
#include "support/raw_data_window_test.h"
#include "support/temporary_home.h"
#include "support/test_files.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <optional>

namespace {

// Each test runs a whole ProgramSession in a temporary home. What the user would pick or answer is
// queued in dialogs_ before a command is triggered, and the questions and messages that came up
// are read from it afterwards.
class NoEditDroppedTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a test can count on valid
  // folders and a started session. The windows are installed before the session is built and
  // started.
  void SetUp() override {
    InstallProgramWindows();
    ASSERT_TRUE(home_.isValid());
    ASSERT_TRUE(elsewhere_.isValid());
    session_.emplace(QStringList(), false);
    ASSERT_TRUE(session_->Start());
    session_->Activate();
    Options.SoundsEnabled = false;
    QDir().mkpath(Options.ProfileFolder);
  }
  void TearDown() override {
    // A test may end with an edit pending. With both flags cleared the session finishes with no
    // unsaved tour left to ask about.
    Options.Modified = false;
    Options.RecordingLoaded = false;
    session_->Finish();
    session_.reset();
    MakeFree();
    // The window factory is global and would outlast the fixture, so it is cleared for the tests
    // that follow, once the session is gone.
    SetWindowFactory(nullptr);
  }

  TFormTrailvex& Form() { return session_->Form(); }
  // A disabled QAction ignores trigger() without a sound, so a missing or disabled command is
  // reported here and not as a puzzling failure further on. The assertions leave only this helper,
  // and the calling test goes on.
  void Trigger(const char* command) {
    QAction* action = Form().Command(QString::fromLatin1(command));
    ASSERT_NE(action, nullptr) << command;
    ASSERT_TRUE(action->isEnabled()) << command;
    action->trigger();
  }
  QString InProfileFolder(const QString& name) const { return IncludeBackslash(Options.ProfileFolder) + name; }
  QString Elsewhere(const QString& name) const { return elsewhere_.filePath(name); }
  // The tests count on this ride having 294 samples, so that LastSample is 293 after it is loaded.
  static QString Hrm() { return TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-metric.hrm"); }
  static QString OtherHrm() { return TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-english.hrm"); }

  // The three-sample tour stored as basis.kvq in the profile folder and
  // loaded from there with "Profil Laden".
  void LoadBase() {
    LoadThreeSampleBase();
    // Saving over a file that exists brings up the overwrite question. In a test that calls this
    // once per round, the file of the round before would bring it up here and use up an answer
    // meant for later.
    QFile::remove(InProfileFolder(QStringLiteral("basis.kvq")));
    ProfileSaveMode = 1;
    ASSERT_TRUE(SaveProfileFile());
    dialogs_.files.enqueue(InProfileFolder(QStringLiteral("basis.kvq")));
    // Loading through the menu makes basis.kvq the path and name of the current tour, which the
    // later saves and the save question rely on.
    Trigger("DateiLaden1");
    ASSERT_TRUE(Options.RecordingLoaded);
    // LastSample is an index and not a count: three samples end at 2.
    ASSERT_EQ(LastSample, 2);
  }
  // An edit of the loaded tour, as the point editor leaves it.
  void Edit(int heartRate) {
    // The value changes in memory only, so a test can tell from the stored file whether the edit
    // was written. The sample is a uint16_t, so larger or negative numbers would wrap.
    Recording->HeartRate[1] = static_cast<uint16_t>(heartRate);
    Options.Modified = true;
    Form().MarkModified();
  }
  // The heart rate of sample 1 of a stored profile.
  int StoredHeartRate(const QString& file) {
    // This loads the file over the current tour. Call it after the checks on what the window
    // shows, and expect a following Edit to work on the tour just read. No stored value can equal
    // the -1 given for a failed load, as samples are unsigned.
    const bool loaded = LoadProfileFile(true, false, file);
    EXPECT_TRUE(loaded) << file.toStdString();
    return loaded ? Recording->HeartRate[1] : -1;
  }
  void Import(const QString& file) {
    dialogs_.files.enqueue(file);
    Trigger("HRMImport1");
    // An empty queue proves that the import dialog really came up and took the file. A save
    // question that was cancelled would leave the name in the queue.
    ASSERT_TRUE(dialogs_.files.isEmpty());
    ASSERT_TRUE(Options.RecordingLoaded) << file.toStdString();
  }
  // A drag entering the window and dropped on it, and the opening after it.
  void Drop(const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    // The events go to the window and not to the chart, so the point on the chart is turned into
    // window coordinates.
    const QPoint at = Form().Profil->mapTo(&Form(), QPoint(60, 40));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form(), &enter);
    // In a real drag a refused enter means that no drop follows. Here the drop is sent by hand and
    // would arrive all the same, so the acceptance has to be checked.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form(), &drop);
    // The file is opened from the event loop after the drop has returned. Without this the caller
    // would look at the window before anything was opened.
    QApplication::processEvents();
  }
  void PickRecentFile(const QString& file) {
    // The entry is added first, so the file need not have been opened before in the session.
    Form().AddToRecentFiles(file);
    QMenu* history = Form().Surface(QStringLiteral("History1"));
    ASSERT_NE(history, nullptr);
    // The action found is triggered and the helper left in one step, so no further action of the
    // menu is touched once the file has been opened.
    for (QAction* action : history->actions())
      if (action->data().toString() == file) return action->trigger();
    FAIL() << "no entry for " << file.toStdString();
  }
  // A section zoomed with the rubber band (Shift+Ctrl drag over the chart).
  void Zoom(int fromX, int toX) {
    QWidget* chart = Form().Profil;
    // Press, move and release must carry the button states Qt itself would send: a move has no
    // button of its own but the left one held, and a release has none held any more.
    auto send = [chart](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
      const QPoint at(x, 120);
      QMouseEvent event(type, QPointF(at), QPointF(chart->mapToGlobal(at)), button, held,
                        Qt::ShiftModifier | Qt::ControlModifier);
      QApplication::sendEvent(chart, &event);
    };
    send(QEvent::MouseButtonPress, fromX, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, toX, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, toX, Qt::LeftButton, Qt::NoButton);
  }
  QString Value(const char* label) {
    const QLabel* shown = Form().ValueLabel(QString::fromLatin1(label));
    // A label that is not found gives a text no real figure has, so the comparison fails readably
    // where a null pointer would crash.
    return shown ? shown->text() : QStringLiteral("<none>");
  }

  static QString Corpus(const char* file) { return TestCorpusDir() + QLatin1Char('/') + QLatin1String(file); }
  static QByteArray TwoTrackGpx() {
    QByteArray gpx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx version=\"1.1\">\r\n";
    // The first track runs from latitude 48.1 to 48.119 and the second a whole degree further
    // north, from 49.1 to 49.119, so the two can't be taken for one line.
    for (int t = 0; t < 2; ++t) {
      gpx += "<trk><name>Spur " + QByteArray::number(t + 1) + "</name><trkseg>\r\n";
      for (int k = 0; k < 20; ++k)
        gpx += "<trkpt lat=\"" + QByteArray::number(48.1 + 0.001 * k + t, 'f', 4) +
               "\" lon=\"11.5\"><ele>500</ele></trkpt>\r\n";
      gpx += "</trkseg></trk>\r\n";
    }
    return gpx + "</gpx>\r\n";
  }
  // The file menu opened, as it sets its items for what the clipboard holds.
  void OpenFileMenu() {
    QAction* file = Form().Command(QStringLiteral("Datei1"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->menu(), nullptr);
    // popup() shows the menu and returns, where exec() would wait for a choice. The items are set
    // as the menu is about to show, so it can be closed at once and the commands keep the state
    // they were given.
    file->menu()->popup(QPoint(0, 0));
    file->menu()->close();
  }
  // Unlike Import, this expects nothing of the outcome, since the file may be refused.
  void ImportThroughMenu(const QString& file) {
    dialogs_.files.enqueue(file);
    Trigger("HRMImport1");
  }
  // The corpus ride imported and stored with "Profil Speichern" as the only
  // file of the profile folder; the bytes stored.
  QByteArray ImportAndSaveRide() {
    // With the folder emptied the save meets no file to overwrite, and the one file found
    // afterwards must be the tour stored, whatever name the save gave it.
    for (const QString& name : QDir(Options.ProfileFolder).entryList(QDir::Files)) QFile::remove(InProfileFolder(name));
    Import(Hrm());
    dialogs_.questions.clear();
    Trigger("DateiSpeichern1");
    EXPECT_TRUE(dialogs_.questions.isEmpty());
    const QStringList stored = QDir(Options.ProfileFolder).entryList(QDir::Files);
    EXPECT_EQ(stored.size(), 1);
    EXPECT_FALSE(Options.Modified);
    // Anything but exactly one stored file gives an empty array, which the caller has to check
    // before it compares bytes.
    return stored.size() == 1 ? ReadAll(InProfileFolder(stored.first())) : QByteArray();
  }
  // What the window shows of the loaded tour, and where it is stored.
  struct ShownTour {
    QString title, points, path, name;
    QStringList values;
    QImage chart;
    int last = -1;
    bool loaded = false;
  };
  ShownTour Shown() {
    ShownTour shown;
    shown.title = Form().windowTitle();
    shown.points = Form().PanelText(3);
    shown.path = Options.ProfilePath;
    shown.name = Options.ProfileFileName;
    for (const char* label : {"Label7", "Label8", "Label9", "Label10", "Label12", "Label14", "Label16", "Label20"})
      shown.values << Value(label);
    // The pixels are copied now, so later drawing in the window can't change the picture kept for
    // comparison.
    shown.chart = Form().ProfilPicture().copy();
    shown.last = LastSample;
    shown.loaded = Options.RecordingLoaded;
    return shown;
  }
  void ExpectShown(const ShownTour& before) {
    // The window is read a second time in the same way and compared part by part, so a failure
    // names the part that changed.
    const ShownTour now = Shown();
    EXPECT_EQ(now.title, before.title);
    EXPECT_EQ(now.points, before.points);
    EXPECT_EQ(now.path, before.path);
    EXPECT_EQ(now.name, before.name);
    EXPECT_EQ(now.values, before.values);
    EXPECT_TRUE(now.chart == before.chart);
    EXPECT_EQ(now.last, before.last);
    EXPECT_EQ(now.loaded, before.loaded);
    // This holds only if the tour was saved before the first reading, so take that one from an
    // unmodified tour.
    EXPECT_FALSE(Options.Modified);
  }

  // Declared first, so the temporary home is in place before the other members are built and goes
  // last, after all that may still use it.
  TemporaryHome home_;
  FakeDialogService dialogs_;
  QTemporaryDir elsewhere_;
  // Optional because the session may be built only in SetUp, once the windows are installed, and
  // has to be gone before TearDown frees the recording.
  std::optional<ProgramSession> session_;
};

TEST_F(NoEditDroppedTest, SaveAfterSaveAsWritesTheFileTheUserChose) {
  LoadBase();
  const QString chosen = Elsewhere(QStringLiteral("neu.kvq"));
  // The folder chosen lies outside the profile folder. Only so can the test tell a save to the
  // chosen file from a save under the same name in the profile folder.
  dialogs_.files.enqueue(chosen);
  Trigger("DateiSpeichernunter1");
  ASSERT_TRUE(QFileInfo::exists(chosen));

  // The file is there: the user allows it to be overwritten.
  Edit(150);
  dialogs_.questions.clear();
  // One answer is enough: "Profil Speichern" asks nothing but whether to overwrite.
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  Trigger("DateiSpeichern1");
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions[0].text, QStringLiteral("\rDatei schon vorhanden! Überschreiben?"));
  EXPECT_FALSE(Options.Modified);
  // A save that kept only the file name and put it into the profile folder would leave neu.kvq
  // there.
  EXPECT_FALSE(QFileInfo::exists(InProfileFolder(QStringLiteral("neu.kvq"))));
  // Reading the value back also makes the chosen file the loaded tour, and the next edit is made
  // on that.
  EXPECT_EQ(StoredHeartRate(chosen), 150);
  // "Ja" to the save question before another load saves it there as well.
  Edit(160);
  // The first answer is for the save question, the second for overwriting the file that is already
  // there.
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  // True tells the caller that the load may go on, here because the edit was saved first.
  ASSERT_TRUE(ChangeAbfrage());
  EXPECT_FALSE(QFileInfo::exists(InProfileFolder(QStringLiteral("neu.kvq"))));
  EXPECT_EQ(StoredHeartRate(chosen), 160);
}

TEST_F(NoEditDroppedTest, TheFileChosenAfterSavingTheEditedTourIsTheOneOpened) {
  const QString otherProfile = Elsewhere(QStringLiteral("andere.kvq"));
  ASSERT_TRUE(WriteFile(otherProfile, ProfileText(SmallProfileLines(QStringLiteral("Andere Runde")))));
  // The last case ends at sample 2 just like the tour it replaces, so there the path and the
  // caption have to show that another file was opened.
  const struct {
    const char* way;
    bool drop;
    QString file;
    int lastSample;
  } cases[] = {
      {"Zuletzt benutzt", false, Hrm(), 293},
      {"dropped", true, Hrm(), 293},
      {"dropped profile", true, otherProfile, 2},
  };
  int heartRate = 150;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    LoadBase();
    // The rounds store 151, 152 and 153, so a value left by an earlier round can't pass for the
    // present one.
    Edit(++heartRate);
    dialogs_.questions.clear();
    // "Ja" to the save question and to overwriting the stored basis.kvq.
    dialogs_.answers.enqueue(DialogAnswer::Yes);
    dialogs_.answers.enqueue(DialogAnswer::Yes);
    if (c.drop)
      Drop(c.file);
    else
      PickRecentFile(c.file);
    // Exactly two questions: one more would mean that the same edit was asked about twice on the
    // way to the new file.
    ASSERT_EQ(dialogs_.questions.size(), 2);
    EXPECT_EQ(dialogs_.questions[0].text, SaveQuestionText(QStringLiteral("basis.kvq")));
    ASSERT_TRUE(Options.RecordingLoaded);
    EXPECT_EQ(LastSample, c.lastSample);
    // Canonical paths compare equal even when one of them leads through a symbolic link, as the
    // path of a temporary folder may.
    EXPECT_EQ(QFileInfo(Options.ProfilePath).canonicalFilePath(), QFileInfo(c.file).canonicalFilePath());
    // The caption names the file opened (long names shortened).
    EXPECT_TRUE(Form().windowTitle().startsWith(QFileInfo(c.file).completeBaseName().left(12)))
        << Form().windowTitle().toStdString();
    // This check has to come last, since reading basis.kvq back replaces the file just opened.
    EXPECT_EQ(StoredHeartRate(InProfileFolder(QStringLiteral("basis.kvq"))), heartRate);
  }
}

TEST_F(NoEditDroppedTest, AFileOpenedAfterAZoomShowsItsOwnFigures) {
  // What the second ride shows when it follows the first without a zoom between.
  Import(Hrm());
  Import(OtherHrm());
  ASSERT_FALSE(Options.Zoomed);
  // These texts are the yardstick for both halves of the test: the second ride must show them
  // again after a zoom, whether it is imported or loaded as a profile.
  const QStringList whole{Value("Label7"), Value("Label8"), Value("Label10"), Value("Label20"), Form().Edit1->text()};

  Import(Hrm());
  Zoom(150, 260);
  ASSERT_TRUE(Options.Zoomed);
  // Were the zoomed section to show the same figure as the second ride, a value left standing
  // would go unnoticed in the comparison below.
  ASSERT_NE(Value("Label8"), whole[1]);
  Import(OtherHrm());
  EXPECT_FALSE(Options.Zoomed);
  EXPECT_EQ((QStringList{Value("Label7"), Value("Label8"), Value("Label10"), Value("Label20"), Form().Edit1->text()}),
            whole);
  // The figure must also agree with the recording itself, not only with what the window showed the
  // first time.
  EXPECT_EQ(Value("Label8"), QString::number(RecordingInfo->Ascent) + QStringLiteral(" m"));

  // A stored profile after a zoom as well.
  Options.ProfileFileName = QStringLiteral("strecke.kvq");
  ProfileSaveMode = 1;
  // The tour stored is the second ride, which is still loaded here, so its figures can be held
  // against the same list.
  ASSERT_TRUE(SaveProfileFile());
  Import(Hrm());
  Zoom(150, 260);
  ASSERT_TRUE(Options.Zoomed);
  dialogs_.files.enqueue(InProfileFolder(QStringLiteral("strecke.kvq")));
  Trigger("DateiLaden1");
  ASSERT_TRUE(Options.RecordingLoaded);
  EXPECT_FALSE(Options.Zoomed);
  EXPECT_EQ(Value("Label7"), whole[0]);
  EXPECT_EQ(Value("Label8"), whole[1]);
}

TEST_F(NoEditDroppedTest, ARefusedFileKeepsTheLoadedTourForTheNextSave) {
  SKIP_WITHOUT_CORPUS();
  const QString kUnknown = QStringLiteral("\rDateiformat unbekannt!\r\rDaten konnten nicht importiert werden.");
  const QString junk = Elsewhere(QStringLiteral("junk.hrm"));
  ASSERT_TRUE(WriteFile(junk, "Hallo\r\nWelt\r\n"));
  QStringList garbage = SmallProfileLines();
  // In these lines sample k stands at index 2 + k, so index 3 is the sample with index 1.
  garbage[3] = QStringLiteral("kein\tPuls");  // the second sample is no number
  const QString broken = Elsewhere(QStringLiteral("kaputt.kvq"));
  ASSERT_TRUE(WriteFile(broken, ProfileText(garbage)));
  QStringList newer = SmallProfileLines();
  // Only the first tab-separated field of this line changes. The rest stays a valid profile, so
  // the refusal can come from nothing but that number.
  newer[1].replace(0, newer[1].indexOf(QLatin1Char('\t')), QStringLiteral("200"));
  const QString refused = Elsewhere(QStringLiteral("neuer.kvq"));
  ASSERT_TRUE(WriteFile(refused, ProfileText(newer)));
  const QString notAProfile = Elsewhere(QStringLiteral("fremd.kvq"));
  ASSERT_TRUE(WriteFile(notAProfile, "Hallo\r\nWelt\r\n"));
  // A tour file whose records end inside the first one.
  const QByteArray tour = ReadAll(Corpus("tur/pailheres.tur"));
  const QString noRecords = Elsewhere(QStringLiteral("leer.tur"));
  // The marker searched for is 5 bytes long, so the file ends 14 bytes behind it, before the first
  // record is complete.
  ASSERT_TRUE(WriteFile(noRecords, tour.left(tour.indexOf("\n453\n") + 5 + 4 + 10)));
  // Two tracks, so that the chooser opens.
  const QString twoTracks = Elsewhere(QStringLiteral("zwei.gpx"));
  ASSERT_TRUE(WriteFile(twoTracks, TwoTrackGpx()));

  // The messages are compared in full and in order, so an extra or missing one fails the case. An
  // empty list means that nothing may be said, as when the user cancels.
  const struct {
    const char* way;
    std::function<void()> open;
    QStringList messages;
  } cases[] = {
      {"menu, a two-line junk.hrm", [&] { ImportThroughMenu(junk); }, {kUnknown}},
      {"menu, a newer Sigma log",
       [&] { ImportThroughMenu(Corpus("slf/sigmaROX10example.slf")); },
       {kUnknown + QStringLiteral("\r\rSigma-Protokolle der neueren Sigma-Software (<Activity revision=\"400\">) "
                                  "werden nicht gelesen.")}},
      {"menu, a tour without records",
       [&] { ImportThroughMenu(noRecords); },
       {QStringLiteral("\rDie Tur-Datei enthält keine Messwerte.\r\rDaten konnten nicht importiert werden.")}},
      {"dropped FIT file",
       [&] { Drop(Corpus("fit-negative/Garmin_Fenix_6-Running.fit")); },
       {kUnknown + QStringLiteral("\r\rFIT-Dateien (.fit) von Garmin und anderen Geräten werden nicht gelesen.")}},
      {"recent files", [&] { PickRecentFile(junk); }, {kUnknown}},
      {"command line",
       [&] {
         // This is the way a file named at the program's start takes, run here while a tour is
         // already loaded.
         CommandLineTarget target;
         DispatchFirstArgument(QStringList{junk}, target);
       },
       {kUnknown}},
      {"pasted file",
       [&] {
         // The clipboard takes ownership of the data, so it has to come from new and must not be
         // deleted here.
         auto* data = new QMimeData;
         data->setUrls({QUrl::fromLocalFile(junk)});
         QGuiApplication::clipboard()->setMimeData(data);
         // The paste command is set as the menu opens, according to the clipboard, and Trigger
         // insists on an enabled command.
         OpenFileMenu();
         Trigger("Einfgen1");
       },
       {kUnknown}},
      {"cancelled track chooser",
       [&] {
         // The hook presses the chooser's cancel button for the user, who isn't there to close the
         // dialog.
         SetTrackChooserHook([](TFormGPSRo& chooser) {
           auto* cancel = chooser.findChild<QPushButton*>(QStringLiteral("FlatButton2"));
           ASSERT_NE(cancel, nullptr);
           QTest::mouseClick(cancel, Qt::LeftButton);
         });
         ImportThroughMenu(twoTracks);
         // The hook is global and would go on clicking in later imports that open the chooser.
         SetTrackChooserHook(nullptr);
       },
       {}},
      {"analyser text on the clipboard",
       [&] {
         QGuiApplication::clipboard()->setText(QStringLiteral(
             "Bergfahrt\nAthlet\n\n  (h:m:s)  (km)  (km/h)\nNr\n1  0:00:10  0,10  36,0  200  90  140  2,0\n"));
         dialogs_.inputs.enqueue(QStringLiteral("100"));
         OpenFileMenu();
         Trigger("mnuTacxAnalyserClipboardImportieren1");
       },
       {QStringLiteral("\rError-Code 1103: Profildaten konnten nicht konvertiert werden")}},
      {"Profil Laden, a broken profile",
       [&] {
         dialogs_.files.enqueue(broken);
         Trigger("DateiLaden1");
       },
       {QStringLiteral("\rError-Code 2103: Fehlerhafte Datei! Profildaten konnten nicht eingelesen werden.")}},
      {"Profil Laden, a refused version",
       [&] {
         dialogs_.files.enqueue(refused);
         Trigger("DateiLaden1");
       },
       {QStringLiteral("\rError-Code 2102: Fehlerhafte KVQ-Datei!")}},
      {"Profil Laden, no profile at all",
       [&] {
         // The loader doesn't know the format and hands the file to the import, which refuses it
         // too. That gives two messages in this order.
         dialogs_.files.enqueue(notAProfile);
         Trigger("DateiLaden1");
       },
       {QStringLiteral("Error-Code 2101: Unbekanntes Datenformat!\rVersuche Daten zu Importieren..."), kUnknown}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    // Each case starts from a freshly imported and saved ride, so damage done by one case can't
    // hide or cause a failure in the next.
    const QByteArray saved = ImportAndSaveRide();
    ASSERT_FALSE(saved.isEmpty());
    const ShownTour before = Shown();
    ASSERT_EQ(before.last, 293);
    // The commands a reader switches as it finishes stay as the tour had them.
    const bool heartRateCurve = Form().IsCommandChecked(QStringLiteral("Pulskurve1"));
    const bool distanceAxis = Form().IsCommandEnabled(QStringLiteral("SpeedItem18"));

    // Messages from importing and saving the ride don't belong to the case.
    dialogs_.messages.clear();
    c.open();
    QStringList messages;
    for (const auto& message : dialogs_.messages) messages << message.text;
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(Form().IsCommandChecked(QStringLiteral("Pulskurve1")), heartRateCurve);
    EXPECT_EQ(Form().IsCommandEnabled(QStringLiteral("SpeedItem18")), distanceAxis);
    // Everything the window showed is there, and so is the tour behind it.
    ExpectShown(before);

    // "Profil Speichern": the tour loaded, over the file it was saved to.
    dialogs_.questions.clear();
    // The tour was already stored, so saving it again meets its own file and asks once.
    dialogs_.answers.enqueue(DialogAnswer::Yes);
    Trigger("DateiSpeichern1");
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_EQ(dialogs_.questions.last().text, QStringLiteral("\rDatei schon vorhanden! Überschreiben?"));
    // Equal bytes show that the samples and details behind the window survived too, not just the
    // figures on display. The path is the one noted before the refusal.
    EXPECT_EQ(ReadAll(before.path), saved);
    // A save under the name of the refused file would leave a second one here.
    EXPECT_EQ(QDir(Options.ProfileFolder).entryList(QDir::Files).size(), 1);
  }
}

TEST_F(NoEditDroppedTest, ThePointEditorsOkKeepsTheCommentLabels) {
  // Three samples from km 0,1 to 1,1, a comment on the middle one.
  QStringList lines = SmallProfileLines();
  for (int k = 0; k < 3; ++k) {
    QStringList fields = lines[2 + k].split(QLatin1Char('\t'));
    // The field counts hundredths of a kilometre: 10, 60 and 110 stand for km 0,1, 0,6 and 1,1.
    fields[2] = QString::number(10 + 50 * k);
    fields[8] = k == 1 ? QStringLiteral("Gipfelkreuz") : QString();
    lines[2 + k] = fields.join(QLatin1Char('\t'));
  }
  const QString shifted = InProfileFolder(QStringLiteral("gipfel.kvq"));
  ASSERT_TRUE(WriteFile(shifted, ProfileText(lines)));
  // One track of 200 points about 5,5 m apart, as a GPS logs them, two
  // waypoints beside it.
  QString gpx = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx version=\"1.1\">\r\n"
      "<wpt lat=\"48.105\" lon=\"11.5\"><name>Bruecke</name></wpt>\r\n"
      "<wpt lat=\"48.1075\" lon=\"11.5\"><name>Huette</name></wpt>\r\n"
      "<trk><name>Runde</name><trkseg>\r\n");
  // Points are five seconds apart: the last, k = 199, is 995 s after the start, at 06:26:35, with
  // latitude 48.10995 and altitude 549. The waypoints have the latitudes of points 100 and 150.
  for (int k = 0; k < 200; ++k)
    gpx += QStringLiteral("<trkpt lat=\"%1\" lon=\"11.5\"><ele>%2</ele><time>2024-05-07T06:%3:%4Z</time></trkpt>\r\n")
               .arg(48.1 + 0.00005 * k, 0, 'f', 5)
               .arg(500 + k / 4)
               .arg(10 + k * 5 / 60, 2, 10, QLatin1Char('0'))
               .arg(k * 5 % 60, 2, 10, QLatin1Char('0'));
  gpx += QStringLiteral("</trkseg></trk>\r\n</gpx>\r\n");
  const QString track = Elsewhere(QStringLiteral("runde.gpx"));
  ASSERT_TRUE(WriteFile(track, gpx.toUtf8()));
  enum class Source { Hrm, Profile, Gpx };
  const struct {
    const char* what;
    Source source;
  } cases[] = {{"a ride whose last sample carries the only comment", Source::Hrm},
               {"a profile that starts at km 0,1", Source::Profile},
               {"a GPX track labelled by its waypoints", Source::Gpx}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // "Nein" to saving the recording taken over before.
    if (Options.Modified) dialogs_.answers.enqueue(DialogAnswer::No);
    if (c.source == Source::Hrm) {
      Import(Hrm());
      // The loop stops short of the last sample. The one label left then sits at the right end of
      // the chart, where losing it would be easy to miss.
      for (int k = 0; k < LastSample; ++k) Recording->Comment[k].clear();
      ASSERT_TRUE(Recording->Comment[LastSample].startsWith(QStringLiteral("WP4")));
    } else if (c.source == Source::Gpx) {
      // The track chooser opens for the one track: "&Importieren".
      SetTrackChooserHook([](TFormGPSRo& chooser) {
        // With a single track the chooser still comes up, so the import has to be confirmed for
        // the user.
        auto* import = chooser.findChild<QPushButton*>(QStringLiteral("FlatButton1"));
        ASSERT_NE(import, nullptr);
        QTest::mouseClick(import, Qt::LeftButton);
      });
      // No smoothing editor called up after the import.
      Options.AltitudeOptions &= ~0x02;
      Import(track);
      SetTrackChooserHook(nullptr);
      // All 200 points must have come in. If some were left out, the labels might sit on other
      // samples.
      ASSERT_EQ(LastSample, 199);
      // Only the waypoints' labels: not the start time's on sample 0.
      ASSERT_TRUE(Recording->Comment[0].startsWith(QStringLiteral("Start: ")));
      // With the start label gone, only the waypoint labels can make the chart differ from one
      // without comments.
      Recording->Comment[0].clear();
      QStringList labels;
      for (int k = 0; k <= LastSample; ++k)
        if (!Recording->Comment[k].isEmpty()) labels << Recording->Comment[k];
      // Both names have to be there once each and in the order of the track, with no other comment
      // besides.
      ASSERT_EQ(labels, (QStringList{QStringLiteral("Bruecke"), QStringLiteral("Huette")}));
    } else {
      dialogs_.files.enqueue(shifted);
      Trigger("DateiLaden1");
      ASSERT_EQ(Recording->Comment[1], QStringLiteral("Gipfelkreuz"));
    }
    ASSERT_TRUE(Options.Comments);
    // The comments were changed directly in the recording, which draws nothing, so the chart is
    // redrawn before it is copied.
    Form().IniGraphNow();
    const QImage labelled = Form().ProfilPicture().copy();

    // OK without a change.
    TFormDatenEingabe::SetShowHook([](TFormDatenEingabe& editor) {
      // The editor is confirmed as it opens, with no field touched, so a label lost afterwards was
      // lost by OK alone.
      QTest::mouseClick(editor.BitBtn1, Qt::LeftButton, {}, editor.BitBtn1->rect().center());
    });
    Trigger("Punkte1");
    TFormDatenEingabe::SetShowHook({});
    // No redraw is asked for here: the picture must show what the editor itself left in the
    // window.
    const QImage afterOk = Form().ProfilPicture().copy();

    // The label is what tells the chart from one without comments.
    Options.Comments = false;
    Form().IniGraphNow();
    const QImage withoutComments = Form().ProfilPicture().copy();
    // Put back for the next round, which expects the comments to be switched on.
    Options.Comments = true;
    // If the label were not visible to begin with, the check after it would prove nothing.
    ASSERT_NE(labelled, withoutComments);
    // Asks only that the labels are still drawn. The chart after OK need not match the earlier one
    // pixel for pixel.
    EXPECT_NE(afterOk, withoutComments);
  }
}

}  // namespace
