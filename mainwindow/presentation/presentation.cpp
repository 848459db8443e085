#include "mainwindow/presentation/presentation.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/kept_status_panels.h"
#include "mainwindow/frame/profile_canvas.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/presentation/fullscreen_window.h"
#include "mainwindow/presentation/kept_window_view.h"
#include "mainwindow/presentation/playlist_commands.h"
#include "mainwindow/presentation/playlist_files.h"
#include "mainwindow/presentation/ride_animation.h"
#include "model/file_utils.h"
#include "model/fresh_recording.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "platform/dialog_service.h"
#include "render/render_context.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include <memory>
#include <optional>

namespace {

constexpr int WaveRideLoop = 19;
constexpr int StageMargin = 4;
// How often a wait looks for a key that ended the presentation.
constexpr int StopWatchMilliseconds = 10;
// The longest the waiting input may keep the next tour from loading.
constexpr int PendingInputMilliseconds = 100;

TFullscreen*& StageSlot() {
  static TFullscreen* stage = nullptr;
  return stage;
}

bool IsProfileFile(const QString& file) {
  return QFileInfo(file.trimmed()).suffix().compare(QLatin1String("kvq"), Qt::CaseInsensitive) == 0;
}

// The ride's view while a presentation runs: the stage shows every step.
class PresentationRideHost : public RideAnimationHost {
 public:
  void RiderDrawn(int m, int x, int y, const QImage& target) override {
    RideAnimationHost::RiderDrawn(m, x, y, target);
    TFullscreen* stage = PresentationStage();
    if (!stage || &stage->Image1 != &target) return;
    // The second rider's spot is not known here: all of it then.
    stage->RefreshPicture(Options.CompareMode ? QRect() : RiderRepaintArea(x, y));
  }
};

void SetChartToStage(const TFullscreen& stage) {
  Options.ChartHeight = quint16(qMax(1, stage.height() - StageMargin));
  Options.ChartWidth = quint16(qMax(1, stage.width() - StageMargin));
}

}  // namespace

PresentationState& Presentation() {
  static PresentationState state;
  return state;
}

TFullscreen* PresentationStage() { return StageSlot(); }

// ---- Host ---------------------------------------------------------------------------------

PresentationHost::~PresentationHost() = default;

bool PresentationHost::MayLoadTours() { return !LoadRefusedNow(); }

QString PresentationHost::ChoosePlaylist() {
  return Dialogs().chooseOpenFile(QStringLiteral("Abspieldatei auswählen"), Options.ProfileFolder,
                                  QString::fromLatin1(kPlaylistFilter));
}

QSize PresentationHost::ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (TFormTrailvex* form = FormTrailvex(); form && form->screen()) screen = form->screen();
  return screen ? screen->size() : QSize(800, 600);
}

void PresentationHost::Wait(int milliseconds) {
  if (Presentation().StopRequested) return;
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  // A key that ends the presentation ends the wait with it.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &loop, [&loop] {
    if (Presentation().StopRequested) loop.quit();
  });
  watch.start(StopWatchMilliseconds);
  loop.exec();
}

bool PresentationHost::LoadRecording(const QString& file) {
  if (IsProfileFile(file)) return LoadProfileFile(true, false, file);
  NameImportFile(file);
  return MainWindow().Import(false, true, false, false, false, QString());
}

void PresentationHost::ShowStage(TFullscreen& stage) {
  stage.show();
  stage.raise();
  stage.activateWindow();
  stage.setFocus();
}

void PresentationHost::Ride(TFormTrailvex& form, QImage& target, bool endless, bool& goOn) {
  PresentationRideHost host;
  PlayRide(form, endless, false, target, goOn, !endless, host);
}

void PresentationHost::AddToRecentPlaylists(const QString& file) { AddRecentPlaylist(file); }

PresentationHost& DefaultPresentationHost() {
  static PresentationHost host;
  return host;
}

// ---- PlayRide -----------------------------------------------------------------------------

void PlayRide(TFormTrailvex& form, bool endless, bool faceWindow, QImage& target, bool& goOn, bool parentFlag,
              RideAnimationHost& host) {
  if (form.TabSet1 && form.TabSet1->currentIndex() > 0) return;
  if (!Options.RecordingLoaded) return;
  const bool faceOpened = faceWindow && Options.MoodMeter && OpenAnimationFace();
  if (faceOpened) form.raise();
  form.AnimationRunning = true;
  form.ProfileRedrawn = false;
  // The ride writes its frame rate into the mode panel, whose width then
  // stays with the longer text.
  const KeptStatusPanels keptPanels(form);

  auto finish = [&] {
    if (faceOpened) CloseAnimationFace();
    form.EnableCommand(QStringLiteral("RxSpeedButton8"), true);
    keptPanels.GiveBack();
    form.SetPanelText(10, Options.ModeText);
    form.AnimationRunning = false;
    form.ProfileRedrawn = false;
    host.StopSounds();
  };
  auto oneRide = [&] {
    host.LoopSound(WaveRideLoop);
    form.EnableCommand(QStringLiteral("RxSpeedButton8"), false);
    RenderContext context;
    form.FillRenderContext(context);
    return RideAnimation(context, target, parentFlag, host);
  };
  try {
    if (endless) {
      // A ride that cannot start would otherwise repeat forever.
      while (oneRide() && form.AnimationRunning) {
      }
    } else {
      oneRide();
      goOn = form.AnimationRunning;
      if (Presentation().SkipToNextTour) {
        form.AnimationRunning = true;
        goOn = true;
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void PlayRide(TFormTrailvex& form, bool endless, bool faceWindow, QImage& target, bool& goOn, bool parentFlag) {
  RideAnimationHost host;
  PlayRide(form, endless, faceWindow, target, goOn, parentFlag, host);
}

// ---- RunPresentation ----------------------------------------------------------------------

namespace {

// Plays the tours over and over until a key other than Down stops a ride or
// MaxMissingTours tours in a row were missing.
void PlayList(TFormTrailvex& form, TFullscreen& stage, const Playlist& list, PresentationHost& host) {
  const QStringList& tours = list.Tours;
  if (tours.isEmpty()) return;
  bool goOn = true;
  int missing = 0;
  while (goOn && missing < MaxMissingTours) {
    form.SetCursor(CursorShape::Default);
    if (Options.StartLogo) {
      host.ShowStage(stage);
      stage.ShowTitlePage(QString::number(tours.size()), list.Title, list.Author);
      host.Wait(TitlePageMilliseconds);
    }
    for (int i = 0; i < tours.size(); ++i) {
      // A key pressed while the stage still shows the title page or the last
      // clip waits in the queue: it ends the presentation before the next
      // tour loads, not after. (The window system's events reach the
      // windows a round after they are read: all that waits goes through.)
      QCoreApplication::processEvents(QEventLoop::AllEvents, PendingInputMilliseconds);
      if (Presentation().StopRequested) goOn = false;
      if (!goOn && !Presentation().SkipToNextTour) break;
      const QString path = LocatePlaylistTour(list, tours.at(i).trimmed());
      if (path.isEmpty()) {
        // Four in a row end the presentation at once, not only after the pass.
        if (++missing >= MaxMissingTours) break;
        continue;
      }
      form.setUpdatesEnabled(false);
      form.SetCursor(CursorShape::Hourglass);
      // A tour that does not load counts as missing: the ride would show
      // the previous recording under this tour's number.
      if (!host.LoadRecording(path)) {
        form.SetCursor(CursorShape::Default);
        form.setUpdatesEnabled(true);
        if (++missing >= MaxMissingTours) break;
        continue;
      }
      missing = 0;
      SetChartToStage(stage);
      form.IniGraphNow();
      form.SetCursor(CursorShape::Default);
      stage.ShowChart(form.ProfilPicture());
      host.ShowStage(stage);
      stage.ShowCounter(QStringLiteral("%1/%2").arg(i + 1).arg(tours.size()));
      Presentation().SkipToNextTour = false;
      // A key pressed while the clip was loading ends the presentation here.
      QCoreApplication::processEvents();
      if (Presentation().StopRequested) {
        form.setUpdatesEnabled(true);
        goOn = false;
        break;
      }
      host.Ride(form, stage.Image1, false, goOn);
      stage.RefreshPicture();
      form.setUpdatesEnabled(true);
    }
  }
}

}  // namespace

bool RunPresentation(TFormTrailvex& form, bool playlistMode, const QString& file, PresentationHost& host) {
  if (Presentation().Active) return false;

  std::unique_ptr<Playlist> list;
  if (playlistMode) {
    QString chosen = file;
    if (chosen.isEmpty()) chosen = host.ChoosePlaylist();
    if (chosen.isEmpty() || !QFileInfo::exists(chosen)) return false;
    list = std::make_unique<Playlist>();
    QString error;
    if (!ReadPlaylist(chosen, *list, &error)) {
      Dialogs().showMessage(DialogKind::Error, QString(), error);
      return false;
    }
    host.AddToRecentPlaylists(chosen);
    if (!list->Tours.isEmpty() && !host.MayLoadTours()) return false;
  }

  // The tours are loaded one after another in place of the loaded recording,
  // which is set aside meanwhile and comes back whole at the end, saved or
  // not, with the file a save writes to and all the window showed of it.
  // (Loaded anew from its path it would be lost when it was never saved, and
  // its changes with it.)
  std::optional<KeptWindowView> keptView;
  std::optional<RecordingAside> aside;
  QString keptSaveTarget;
  if (list) {
    keptView.emplace(form);
    keptSaveTarget = ChosenProfileFile();
    aside.emplace();
  }

  form.SetCursor(CursorShape::Hourglass);
  // Started from a modal window (the assistant), the stage is that window's
  // own: a window of no parent would be blocked by it and miss every key.
  auto stage = std::make_unique<TFullscreen>(QApplication::activeModalWidget());
  stage->PresentationFlag = 1;
  stage->PlaceOnScreen(host.ScreenSize());
  StageSlot() = stage.get();
  const bool toolPanelVisible = form.ToolPanel && !form.ToolPanel->isHidden();
  if (form.ToolPanel) form.ToolPanel->hide();
  if (form.Profil) form.Profil->hide();
  Presentation().Active = true;
  Presentation().Busy = true;
  Presentation().SkipToNextTour = false;
  Presentation().StopRequested = false;
  // The snapshots of a compiled list lie beside its tours.
  const QStringList keptSnapshotFolders = SnapshotFolders;
  if (list && list->Compiled && !list->UnpackFolder.isEmpty()) SnapshotFolders.prepend(list->UnpackFolder);
  const quint16 keptWidth = Options.ChartWidth;
  const quint16 keptHeight = Options.ChartHeight;

  auto finish = [&] {
    StageSlot() = nullptr;
    stage->close();
    stage.reset();
    SnapshotFolders = keptSnapshotFolders;
    Presentation().StopRequested = false;
    list.reset();  // removes the unpack folder of a compiled list
    form.setUpdatesEnabled(false);
    if (aside) {
      // The frame rate the stage's keys set stays, as a setting of its own.
      const auto frameRate = Options.FrameRate;
      aside->GiveBack();
      Options.FrameRate = frameRate;
      SetChosenProfileFile(keptSaveTarget);
      keptView->GiveBack();
    }
    Presentation().Active = false;
    Presentation().SkipToNextTour = false;
    Options.ChartWidth = keptWidth;
    Options.ChartHeight = keptHeight;
    form.IniGraphNow();
    Presentation().Busy = false;
    if (form.Profil) form.Profil->show();
    form.SetCursor(CursorShape::Default);
    form.raise();
    if (form.ToolPanel) form.ToolPanel->setVisible(toolPanelVisible);
    form.setUpdatesEnabled(true);
    form.activateWindow();
  };

  try {
    if (!list) {
      form.setUpdatesEnabled(false);
      SetChartToStage(*stage);
      form.IniGraphNow();
      stage->ShowChart(form.ProfilPicture());
      host.ShowStage(*stage);
      form.setUpdatesEnabled(true);
      form.SetCursor(CursorShape::Default);
      bool goOn = true;
      host.Ride(form, stage->Image1, true, goOn);
      stage->RefreshPicture();
    } else {
      PlayList(form, *stage, *list, host);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return true;
}

bool RunPresentation(bool playlistMode, const QString& file) {
  TFormTrailvex* form = FormTrailvex();
  if (!form) return false;
  return RunPresentation(*form, playlistMode, file, DefaultPresentationHost());
}
