// A presentation started from the menu gives back the tour the user had, as
// the user had it: an import never saved, an import changed and not saved,
// or a profile opened from a folder of the user's own and changed. Escape in
// the first clip of the shipped sample playlist, or a playlist that plays to
// its end, leaves the recording, its file name, the file a save writes to,
// the modified lamp, the title, the values bar, the commands and the chart
// as they were, without a message; a save afterwards writes the opened file.

#include "mainwindow/app/program_session.h"

#include "formats/track_chooser_window.h"
#include "mainwindow/frame/command_table.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/presentation/fullscreen_window.h"
#include "mainwindow/presentation/playlist_files.h"
#include "mainwindow/presentation/presentation.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "support/corpus.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <optional>
#include <string>

namespace {

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Trigger(TFormTrailvex& form, const char* name) {
  QAction* action = form.Command(QLatin1String(name));
  ASSERT_NE(action, nullptr) << name;
  ASSERT_TRUE(action->isEnabled()) << name;
  action->trigger();
}

// A picture dropped with Shift onto the chart becomes the snapshot of the
// sample under it, a change of the tour.
void DropSnapshotOnTheChart(TFormTrailvex& form, const QString& picture) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(picture)});
  const QPoint at = form.Profil->mapTo(&form, QPoint(Options.ChartWidth / 2, Options.ChartHeight / 2));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::ShiftModifier);
  QCoreApplication::sendEvent(&form, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::ShiftModifier);
  QCoreApplication::sendEvent(&form, &drop);
  QCoreApplication::processEvents();
}

// All the user has and sees of the loaded tour.
struct TourShown {
  QByteArray Samples;  // samples, snapshots, markers, comments, track points
  QString Name;
  QString Date;
  QString FileName;
  QString Path;
  QString SaveTarget;
  bool Loaded = false;
  bool Modified = false;
  QString Title;
  QVariant Lamp;
  QStringList Values;
  QStringList Commands;
  QImage Chart;

  static TourShown Now(TFormTrailvex& form) {
    TourShown shown;
    QDataStream out(&shown.Samples, QIODevice::WriteOnly);
    out << LastSample << MarkerCount << CommentLines << GPSCoordList.Lines();
    for (int i = 0; i <= LastSample; ++i)
      out << Recording->Distance[i] << Recording->Altitude[i] << Recording->Seconds[i] << Recording->HeartRate[i]
          << Recording->Speed[i] << Recording->TimeText[i] << Recording->Snapshot[i] << Recording->Comment[i];
    for (int i = 1; i <= MarkerCount; ++i)
      out << Recording->MarkerDistance[i] << Recording->MarkerKind[i] << Recording->MarkerText[i];
    shown.Name = RecordingInfo->TourName;
    shown.Date = RecordingInfo->Date;
    shown.FileName = Options.ProfileFileName;
    shown.Path = Options.ProfilePath;
    shown.SaveTarget = ChosenProfileFile();
    shown.Loaded = Options.RecordingLoaded;
    shown.Modified = Options.Modified;
    shown.Title = form.windowTitle();
    shown.Lamp = form.AHMLed1->property("LedState");
    for (const char* name :
         {"Label7", "Label8", "Label9", "Label10", "Label12", "Label14", "Label16", "Label18", "Label20"})
      shown.Values << form.ValueLabel(QLatin1String(name))->text();
    for (const CommandRow& row : CommandTable())
      if (const QAction* action = form.Command(row.Name))
        shown.Commands << row.Name + (action->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off")) +
                              (action->isChecked() ? QStringLiteral(" checked") : QString());
    shown.Chart = form.ProfilPicture().copy();
    return shown;
  }
};

std::string Text(const QString& text) { return text.toStdString(); }

void ExpectSame(const TourShown& after, const TourShown& before) {
  EXPECT_TRUE(after.Samples == before.Samples) << "the recording's samples, markers, comments or track changed";
  EXPECT_EQ(Text(after.Name), Text(before.Name));
  EXPECT_EQ(Text(after.Date), Text(before.Date));
  EXPECT_EQ(Text(after.FileName), Text(before.FileName));
  EXPECT_EQ(Text(after.Path), Text(before.Path));
  EXPECT_EQ(Text(after.SaveTarget), Text(before.SaveTarget));
  EXPECT_EQ(after.Loaded, before.Loaded);
  EXPECT_EQ(after.Modified, before.Modified);
  EXPECT_EQ(Text(after.Title), Text(before.Title));
  EXPECT_EQ(after.Lamp, before.Lamp);
  EXPECT_EQ(Text(after.Values.join(QStringLiteral(" | "))), Text(before.Values.join(QStringLiteral(" | "))));
  ASSERT_EQ(after.Commands.size(), before.Commands.size());
  for (qsizetype i = 0; i < before.Commands.size(); ++i) EXPECT_EQ(Text(after.Commands[i]), Text(before.Commands[i]));
  EXPECT_TRUE(after.Chart == before.Chart) << "the chart shows another picture";
}

enum class WayIn { GpxImport, ChangedHrmImport, ChangedOpenedProfile };
enum class Ending { EscapeInTheFirstClip, PlayedToItsEnd };

class PresentationGivesBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // The GPX file's one track, as the track chooser offers it: the user
    // takes it.
    SetTrackChooserHook([](TFormGPSRo& chooser) {
      auto* ok = chooser.findChild<QPushButton*>(QStringLiteral("FlatButton1"));
      ASSERT_NE(ok, nullptr);
      QTest::mouseClick(ok, Qt::LeftButton);
    });
  }
  void TearDown() override {
    EndSession();
    SetTrackChooserHook(nullptr);
  }

  void StartSession() {
    EndSession();
    session_.emplace(QStringList{}, false);
    ASSERT_TRUE(session_->Start());
    session_->Activate();
    Options.SoundsEnabled = false;
    // The user has switched the title page off; it would only add its wait.
    Options.StartLogo = false;
    // ... and calls the smoothing editor up by hand, not after each GPS import
    // (an earlier test of the run may have left its automatic call on).
    Options.AltitudeOptions &= ~0x02;
  }
  void EndSession() {
    if (session_) session_->Finish();
    session_.reset();
    MakeFree();
  }
  TFormTrailvex& Form() { return session_->Form(); }

  // The tour the user has loaded when the presentation starts.
  void LoadTheUsersTour(WayIn way) {
    switch (way) {
      case WayIn::GpxImport:
        dialogs_.files.enqueue(TestCorpusDir() + QStringLiteral("/gpx/bike-tour-gpsies.gpx"));
        Trigger(Form(), "HRMImport1");
        break;
      case WayIn::ChangedHrmImport:
        dialogs_.files.enqueue(TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-metric.hrm"));
        Trigger(Form(), "HRMImport1");
        break;
      case WayIn::ChangedOpenedProfile: {
        // Saved into a folder of the user's own, then opened from there.
        dialogs_.files.enqueue(TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-metric.hrm"));
        Trigger(Form(), "HRMImport1");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(opened_).absolutePath()));
        dialogs_.files.enqueue(opened_);
        Trigger(Form(), "DateiSpeichernunter1");
        ASSERT_TRUE(QFileInfo(opened_).isFile());
        dialogs_.files.enqueue(opened_);
        Trigger(Form(), "DateiLaden1");
        ASSERT_EQ(QFileInfo(Options.ProfilePath).absoluteFilePath(), opened_);
        break;
      }
    }
    ASSERT_TRUE(Options.RecordingLoaded);
    ASSERT_TRUE(dialogs_.files.isEmpty());
    if (way == WayIn::GpxImport) return;
    const QString picture = home_.filePath(QStringLiteral("Gipfel.jpg"));
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(qRgb(90, 140, 200));
    ASSERT_TRUE(photo.save(picture, "JPG"));
    DropSnapshotOnTheChart(Form(), picture);
    ASSERT_TRUE(Options.Modified) << "the dropped snapshot did not change the tour";
  }

  // A plain playlist the user wrote: a corpus tour, then tours that are
  // gone; after four missing tours in a row the presentation ends by itself.
  QString PlaylistThatEnds() {
    const QString file = home_.filePath(QStringLiteral("kurz.hsp"));
    QStringList tours{TestCorpusDir() + QStringLiteral("/gpx/bike-tour-garmin-oregon-with-heartrate.gpx")};
    for (int i = 1; i <= MaxMissingTours; ++i) tours << home_.filePath(QStringLiteral("weg%1.gpx").arg(i));
    EXPECT_TRUE(WritePlaylistText(file, QStringLiteral("Kurz"), QStringLiteral("Ina"), tours));
    return file;
  }

  // "Abspieldatei ausführen..." with the playlist chosen in its dialog;
  // Escape on the stage once the first tour rides there. The tours that
  // rode, by file name.
  QStringList RunPlaylist(const QString& playlist, Ending ending) {
    dialogs_.files.enqueue(playlist);
    QStringList rode;
    int polls = 0;
    bool gaveUp = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      TFormTrailvex& form = Form();
      if (Presentation().Active && form.AnimationRunning && PresentationStage()) {
        if (rode.isEmpty() || rode.last() != Options.ProfileFileName) rode << Options.ProfileFileName;
        if (ending == Ending::EscapeInTheFirstClip) QTest::keyClick(PresentationStage(), Qt::Key_Escape);
      }
      // A presentation that never ends fails the test, not the run.
      if (++polls > 60000) {
        gaveUp = true;
        form.AnimationRunning = false;
        Presentation().StopRequested = true;
      }
    });
    poll.start();
    Trigger(Form(), "TVbertragungBatchmodus1");
    poll.stop();
    EXPECT_FALSE(gaveUp) << "the presentation did not end";
    EXPECT_FALSE(Presentation().Active);
    return rode;
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
  const QString opened_ = home_.filePath(QStringLiteral("eigene/runde.kvq"));
};

TEST_F(PresentationGivesBackTest, TheTourLoadedBeforeComesBackWholeWithoutAMessage) {
  SKIP_WITHOUT_CORPUS();
  const struct Case {
    const char* what;
    WayIn way;
    Ending ending;
  } cases[] = {
      {"unsaved GPX import, Escape in the first clip", WayIn::GpxImport, Ending::EscapeInTheFirstClip},
      {"unsaved GPX import, played to its end", WayIn::GpxImport, Ending::PlayedToItsEnd},
      {"changed HRM import, Escape in the first clip", WayIn::ChangedHrmImport, Ending::EscapeInTheFirstClip},
      {"changed HRM import, played to its end", WayIn::ChangedHrmImport, Ending::PlayedToItsEnd},
      {"changed opened profile, Escape in the first clip", WayIn::ChangedOpenedProfile, Ending::EscapeInTheFirstClip},
      {"changed opened profile, played to its end", WayIn::ChangedOpenedProfile, Ending::PlayedToItsEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(opened_);
    StartSession();
    if (HasFatalFailure()) return;
    LoadTheUsersTour(c.way);
    if (HasFatalFailure()) return;
    const TourShown before = TourShown::Now(Form());
    const qsizetype messagesBefore = dialogs_.messages.size();
    const qsizetype questionsBefore = dialogs_.questions.size();

    const bool escape = c.ending == Ending::EscapeInTheFirstClip;
    const QString playlist =
        escape ? TestSourceDir() + QStringLiteral("/samples/SnapShot_Example.hcp") : PlaylistThatEnds();
    const QStringList rode = RunPlaylist(playlist, c.ending);
    EXPECT_EQ(rode.size(), 1) << Text(rode.join(QLatin1Char(' ')));

    ExpectSame(TourShown::Now(Form()), before);
    for (qsizetype i = messagesBefore; i < dialogs_.messages.size(); ++i)
      ADD_FAILURE() << "message: " << Text(dialogs_.messages[i].text);
    // The playlist's open dialog and nothing else asked.
    for (qsizetype i = questionsBefore; i < dialogs_.questions.size(); ++i)
      EXPECT_EQ(Text(dialogs_.questions[i].title), "Abspieldatei auswählen") << Text(dialogs_.questions[i].text);

    if (c.way == WayIn::ChangedOpenedProfile) {
      // "Profil Speichern" writes the change into the opened file, no copy
      // into the profile folder.
      const QByteArray old = Bytes(opened_);
      dialogs_.answers.enqueue(DialogAnswer::Yes);  // "Datei schon vorhanden! Überschreiben?"
      Trigger(Form(), "DateiSpeichern1");
      EXPECT_NE(Bytes(opened_), old);
      QByteArray text;
      ASSERT_TRUE(TMyReadList::LoadText(opened_, true, text));
      EXPECT_TRUE(text.contains("Gipfel.jpg")) << "the snapshot was not saved";
      EXPECT_FALSE(QFileInfo::exists(QDir(Options.ProfileFolder).filePath(QStringLiteral("runde.kvq"))));
      EXPECT_FALSE(Options.Modified);
    }
  }
}

}  // namespace
