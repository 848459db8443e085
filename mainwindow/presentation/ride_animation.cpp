/*
 * Moves one or two rider icons over a finished chart picture until the samples or the visible
 * range end or the running flag is cleared. RideAnimation owns the loop; keys, sounds, waiting and
 * repaints go through RideAnimationHost, whose default methods use the main window and the
 * presentation state. A drawn step restores the chart under the old icons from a copy, waits,
 * draws the new ones and reports rider 1 to the host. Events are handled in between, so options
 * may change during a run. The caller must set AnimationRunning first, or the default host ends
 * the loop at once.
 */
#include "mainwindow/presentation/ride_animation.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/profile_canvas.h"
#include "mainwindow/presentation/ani_face_opening.h"
#include "mainwindow/presentation/animate_window.h"
#include "mainwindow/presentation/animation_filter.h"
#include "mainwindow/presentation/fullscreen_window.h"
#include "mainwindow/presentation/presentation.h"
#include "mainwindow/view/snapshot_commands.h"
#include "model/options.h"
#include "model/profile_codec.h"
#include "model/recording.h"
#include "model/recording_queries.h"
#include "model/sounds.h"
#include "model/track_points.h"
#include "model/ui_services.h"
#include "render/background_preparation.h"
#include "render/gdi_compat.h"
#include "render/render_context.h"
#include "render/track_painter.h"
#include "ui/aniface/form_ani_face.h"

#include <QApplication>
#include <QAudioDevice>
#include <QEventLoop>
#include <QLabel>
#include <QMediaDevices>
#include <QPointer>
#include <QScreen>
#include <QSoundEffect>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

// ---- Frame rate, checkpoints, effort --------------------------------------------

RideFrameRate FrameRateSteps(int frameRate) {
  // Positive rates skip samples, zero and negative rates draw each sample and wait longer. Rate 5
  // gives step 5 and 1 ms, rate 0 gives step 1 and 3 ms, and rate -2 gives step 1 and 10 ms, as
  // far as the limits admit these rates. Step is at least 1, which the modulo in the ride's loop
  // needs.
  RideFrameRate r;
  r.Rate = std::clamp(frameRate, MinRideFrameRate, MaxRideFrameRate);
  if (r.Rate >= 1) {
    r.Step = r.Rate;
    r.Delay = 1;
  } else if (r.Rate == 0) {
    r.Step = 1;
    r.Delay = 3;
  } else {
    r.Step = 1;
    r.Delay = -5 * r.Rate;
  }
  return r;
}

RideFrameRate ReadFrameRate(RenderContext& context) {
  const RideFrameRate r = FrameRateSteps(Options.FrameRate);
  context.SetPanelText(10, QStringLiteral("Framerate: ") + QString::number(r.Rate));
  return r;
}

// The result counts drawn steps, not samples. A recording with 5 s between samples gets a
// checkpoint after 20 drawn steps, one with 15 s after 7, and one with 10 s or 30 s after 2.
int CheckpointInterval(int intervalSeconds) {
  if (intervalSeconds < 6) return 20;
  if (intervalSeconds >= 15 && intervalSeconds <= 20) return 7;
  return 2;
}

int EffortLevel(int& climbCounter) {
  if (climbCounter <= 60) return 2;
  if (climbCounter <= 110) return 3;
  if (climbCounter <= 150) return 4;
  if (climbCounter <= 180) return 5;
  if (climbCounter <= 190) return 6;
  // Past 190 the counter falls back to 60, so a long climb runs in a cycle: this call still
  // returns 6, the next one counts 61 and returns 3, and the level rises again from there.
  climbCounter = 60;
  return 6;
}

// ---- The default host -------------------------------------------------------------

// One looping sound at a time, as the climbing and the level sound replace
// each other.
class RideAnimationHost::LoopPlayer {
 public:
  void Loop(int wave) {
    const QString path = WaveResourcePath(wave);
    if (path.isEmpty() || !QCoreApplication::instance() || QMediaDevices::audioOutputs().isEmpty()) return;
    // The application owns the effect and may delete it first at shutdown; the QPointer then turns
    // null, and Stop and the destructor do nothing.
    if (!effect_) effect_ = new QSoundEffect(QCoreApplication::instance());
    effect_->stop();
    // The path must begin with a colon to make a valid address: "qrc" and ":/a.wav" give
    // "qrc:/a.wav".
    effect_->setSource(QUrl(QStringLiteral("qrc") + path));
    effect_->setLoopCount(QSoundEffect::Infinite);
    effect_->play();
  }
  void Stop() {
    if (effect_) effect_->stop();
  }
  ~LoopPlayer() {
    if (effect_) effect_->deleteLater();
  }

 private:
  QPointer<QSoundEffect> effect_;
};

// The tracker watches from the start, so that a press during the ride's
// preparation is seen too.
RideAnimationHost::RideAnimationHost() {
  if (QCoreApplication::instance()) space_ = std::make_unique<SpaceKeyTracker>();
}
RideAnimationHost::~RideAnimationHost() = default;

bool RideAnimationHost::Running() const {
  // The flag is read afresh at each call, so a key handler that clears it during event handling
  // stops the ride at its next check. Without a main window the answer is false and the ride ends.
  TFormTrailvex* form = FormTrailvex();
  return form && form->AnimationRunning;
}

bool RideAnimationHost::ProfileRedrawn() const {
  TFormTrailvex* form = FormTrailvex();
  return form && form->ProfileRedrawn;
}

void RideAnimationHost::ProcessEvents() { QCoreApplication::processEvents(); }

void RideAnimationHost::Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  // A local event loop waits instead of blocking the thread, so keys, repaints and timers go on.
  // Flags can therefore have changed when this returns, and callers check Running again.
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

bool RideAnimationHost::SpaceDown() {
  if (!space_) space_ = std::make_unique<SpaceKeyTracker>();
  return space_->Down();
}

void RideAnimationHost::LoopSound(int wave) {
  if (!Options.SoundsEnabled) return;
  if (!loop_) loop_ = std::make_unique<LoopPlayer>();
  loop_->Loop(wave);
}

void RideAnimationHost::PlaySound(int wave, bool wait) { PlayWaveResource(wave, wait); }

void RideAnimationHost::StopSounds() {
  if (loop_) loop_->Stop();
}

// The rider moves inside the main window's own picture: its canvas repaints
// the new spot and the one restored from the previous step.
void RideAnimationHost::RiderDrawn(int, int x, int y, const QImage& target) {
  TFormTrailvex* form = FormTrailvex();
  // Comparing addresses tells whether the ride draws into the canvas's own picture. For another
  // target, such as the stage's image, there is nothing to repaint here.
  if (!form || !form->Profil || form->Profil->Picture() != &target) return;
  // The second rider's place is not passed to this method, so a repaint limited to rider 1 would
  // leave the other one stale.
  if (Options.CompareMode) {
    form->Profil->RefreshAll();
    return;
  }
  form->Profil->RefreshRect(RiderRepaintArea(x, y));
}

QRect RideAnimationHost::RiderRepaintArea(int x, int y) {
  // The icon and its speed, heart-rate and "Schnauf!" texts.
  const QRect area(x - 5, y - 35, 95, 65);
  // The union covers the old spot, where the chart was restored, and the new one. A rider going
  // from (100, 200) to (110, 200) gives x 95 to 199, a width of 105. The box has the same measures
  // as the RestoreArea call for rider 1; change both together, or traces of the icon stay visible.
  const QRect both = area.united(lastRiderArea_.isNull() ? area : lastRiderArea_);
  lastRiderArea_ = area;
  return both;
}

void RideAnimationHost::StopSnapshotTimer() {
  // The leading :: is needed: inside the class the plain name finds this method, which takes no
  // argument, and hides the free function.
  if (TFormTrailvex* form = FormTrailvex()) ::StopSnapshotTimer(*form);
}

QWidget* RideAnimationHost::MainWindow() const { return FormTrailvex(); }

// The mood-meter panel, while one is open.
void RideAnimationHost::ShowFaceValues(int heartRate1, int effort1, int heartRate2, int effort2, double speed1,
                                       double speed2) {
  if (TFormAniFace* face = AnimationFace()) face->ShowValues(heartRate1, effort1, heartRate2, effort2, speed1, speed2);
}
void RideAnimationHost::SetFaceScopesActive(bool active) {
  if (TFormAniFace* face = AnimationFace()) face->SetScopesActive(active);
}
// The full-screen presentation: Busy while it runs, and its stage.
bool RideAnimationHost::Busy() const { return Presentation().Busy; }
QWidget* RideAnimationHost::FullScreenWindow() const { return PresentationStage(); }
bool RideAnimationHost::PresentationActive() const { return Presentation().Active; }

// ---- The run ----------------------------------------------------------------------

namespace {

// Copies the area (x, y, w, h) of Source to the same place of Target, both
// of the same format; the part outside either picture is left out.
void RestoreArea(QImage& target, const QImage& source, int x, int y, int w, int h) {
  // Clipping keeps the row copy inside both buffers. With a rider at x = 2 the box starts at -3
  // with width 95; what remains starts at 0 and is 92 wide.
  const QRect area = QRect(x, y, w, h) & target.rect() & source.rect();
  if (area.isEmpty() || target.format() != source.format()) return;
  // Whole bytes per pixel are needed for the offsets below; a picture with less than 8 bits per
  // pixel gives 0 and is left as it is.
  const int bytes = target.depth() / 8;
  if (bytes <= 0) return;
  for (int row = area.top(); row <= area.bottom(); ++row)
    std::memcpy(target.scanLine(row) + area.left() * bytes, source.constScanLine(row) + area.left() * bytes,
                area.width() * bytes);
}

// The rider icons are drawn by their own picture; rider 1 takes 46 on a
// dark chart background.
bool DarkChartBackground() {
  if (Options.CompareMode) return false;
  switch (Options.Colors[3]) {
    case 0:   // black
    case 1:   // maroon
    case 3:   // navy
    case 10:  // blue
      return true;
    case 4:  // purple
      return !Options.BackgroundActive;
    default:
      return false;
  }
}

QString SpeedText(double speed) {
  QByteArray text;
  AppendFixedNumber(text, speed, 2, ',');
  return QString::fromLatin1(text) + QStringLiteral(" km/h");
}

// Rider position; a value that is no number keeps the old position.
bool RiderPosition(double along, int altitude, int baseLine, int& x, int& y) {
  const double fx = along * Options.PixelsPerKm + 50;
  const double fy = baseLine - altitude * Options.AltitudeScale;
  // The test comes before the conversion because a huge or infinite value does not fit an int. On
  // refusal x and y are untouched, so the rider stays at its last place. With 20 pixels per km,
  // 3.5 km gives x = 3.5 * 20 + 50 = 120.
  if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 1e9 || std::fabs(fy) > 1e9) return false;
  x = static_cast<int>(std::lround(fx));
  y = static_cast<int>(std::lround(fy)) + Options.AltitudeFloorOffset;
  return true;
}

// The climbing rule of one rider: effort from the altitude 15 samples ahead.
// Returns +1 climbing, -1 descending or 0 level.
int ClimbState(int altitude, int ahead, int& climb, int& level, int& effort) {
  if (ahead > altitude) {
    level = 0;
    ++climb;
    effort = EffortLevel(climb);
    return 1;
  }
  if (ahead < altitude) {
    climb = 0;
    // A drop of less than 4 is gentle: from 300 to 297 the effort is 1 and level does not count.
    // From 300 to 296 it counts as steep; the first 15 steep steps still give 1, and from the 16th
    // on the effort is 0. Climbing or flat ground sets level back to 0, a gentle drop does not.
    if (altitude < ahead + 4) {
      effort = 1;
    } else {
      ++level;
      effort = level < 16 ? 1 : 0;
    }
    return -1;
  }
  climb = 0;
  level = 0;
  effort = 1;
  return 0;
}

bool g_rideRunning = false;

// The destructor clears the flag on each way out of RideAnimation, an exception included; a flag
// left set would refuse all later rides.
struct RunGuard {
  RunGuard() { g_rideRunning = true; }
  ~RunGuard() { g_rideRunning = false; }
};

// Waits for a press of the space bar: until it is up, then down, then up
// again; the face window's traces pause meanwhile. A cleared running flag
// ends the wait.
void WaitForSpace(RideAnimationHost& host) {
  host.SetFaceScopesActive(false);
  while (host.Running() && host.SpaceDown()) {
    host.ProcessEvents();
    host.Sleep(10);
  }
  while (host.Running() && !host.SpaceDown()) {
    host.ProcessEvents();
    host.Sleep(10);
  }
  // Waiting for the release matters to the caller: the loop in RideAnimation looks at the space
  // bar after each sample, and a bar still held would start the next pause at once.
  while (host.Running() && host.SpaceDown()) {
    host.ProcessEvents();
    host.Sleep(10);
  }
  host.SetFaceScopesActive(true);
}

// Places the track window as the main window's tool panels suggest.
void PlaceTrackWindow(TFAnimate& window, RideAnimationHost& host) {
  const bool busy = host.Busy();
  const bool dwm = IsDwmComposition();
  QWidget* main = host.MainWindow();
  QPoint pos;
  if (busy || !main) {
    const QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide starting at 0,
    // a window of 300 gets x = 1919 + 1 - 300 = 1620, flush with the right edge.
    pos = QPoint(area.right() + 1 - window.width(), area.top());
    if (dwm) pos += QPoint(-5, 5);
  } else {
    int top = main->geometry().top();
    auto* form = qobject_cast<TFormTrailvex*>(main);
    // The window goes right below this tool bar when there is one; otherwise it starts at the top
    // of the main window's geometry.
    if (form && form->Speedbar2) top = form->Speedbar2->mapToGlobal(QPoint(0, form->Speedbar2->height())).y();
    int left = main->frameGeometry().right() + 1 - window.frameGeometry().width();
    if (form && form->SpeedBar3 && form->SpeedBar3->isVisible() &&
        form->toolBarArea(form->SpeedBar3) == Qt::RightToolBarArea)
      left -= 5;
    pos = QPoint(left, top);
    if (dwm) pos += QPoint(-7, 5);
  }
  window.move(pos);
}

}  // namespace

bool RideAnimation(RenderContext& context, QImage& target, bool parentFlag) {
  RideAnimationHost host;
  return RideAnimation(context, target, parentFlag, host);
}

// The target must already hold the finished chart, since it is copied as the background. False
// means the run could not start; true is returned once it began, also when it was stopped early.
// PlayRide's endless loop relies on this to end when no ride can start.
bool RideAnimation(RenderContext& context, QImage& target, bool parentFlag, RideAnimationHost& host) {
  // Messages are let through during the run; a second start meanwhile
  // would draw over the same picture.
  if (g_rideRunning || !Recording || !RecordingInfo || target.isNull() || LastSample < 0) return false;
  RunGuard guard;

  // Preparation.
  CloseSnapshotPreview();
  const int riderIcon = DarkChartBackground() ? 46 : 44;
  RideFrameRate frame = ReadFrameRate(context);
  int rememberedRate = Options.FrameRate;
  const int checkpointEvery = CheckpointInterval(RecordingInfo->Interval);
  const int baseLine = Options.ChartHeight - Options.BottomMargin - 35;
  int compareIndex = std::max(0, static_cast<int>(Options.CompareFirstSample));

  // Taken before the first icon is drawn. The steps restore small boxes from it, and the end
  // restores the whole picture, so drawing anything earlier would leave it in the chart for good.
  const QImage copy = target.copy();
  QFont font = context.AxisFont.Font;
  font.setBold(true);
  font.setPointSize(8);
  const QColor textColor = Options.CompareMode ? QColor(0, 0, 0) : context.AxisFont.Color;
  const QImage icon1 = RenderContext::ListPicture(context.Symbols, riderIcon);
  const QImage icon2 = RenderContext::ListPicture(context.Symbols, 43);

  std::unique_ptr<TGPSPaint> painter;
  std::unique_ptr<TFAnimate> window;
  QImage trackPicture;
  // Bit 0x02 switches the track window off, and bit 0x08 below makes it compact. Without the
  // window, painter and window stay null and step 6 is skipped.
  if (!(Options.GpsOptions & 0x02) && GPSCoordList.Count() > 0) {
    painter = std::make_unique<TGPSPaint>();
    painter->Context = &context;
    painter->Mode = 1;
    LoadTrackIntoPaint(*painter);
    const bool compact = (Options.GpsOptions & 0x08) != 0;
    const int side = std::max<int>(50, Options.AnimationWindowSize);
    painter->GeoCategories = 0x37;
    painter->Compact = compact;
    window = std::make_unique<TFAnimate>(compact);
    // The target is asked for at each call, since it depends on whether a presentation is busy.
    // The lambda refers to host, so the window must be gone before this function returns.
    window->FocusTarget = [&host]() -> QWidget* { return host.Busy() ? host.FullScreenWindow() : host.MainWindow(); };
    trackPicture = QImage(side, side, QImage::Format_RGB32);
    trackPicture.fill(Qt::white);
    painter->DrawTrack(side, side, &trackPicture, 0);
    // When the painter's own bitmap has another size than the requested square, its copy takes
    // over, so that the later AnimateStep calls work on a picture of that size.
    if (!painter->Bitmap.isNull() && painter->Bitmap.size() != trackPicture.size())
      trackPicture = painter->Bitmap.copy();
    window->SetPicture(trackPicture);
    PlaceTrackWindow(*window, host);
    window->show();
    host.ProcessEvents();
    window->ReturnFocus();
    window->raise();
  }

  // Loop state, fresh for each run.
  bool havePrevious = false, havePrevious2 = false;
  int x = 0, y = 0, x2 = 0, y2 = 0;
  // The distance noted at the last checkpoint. A later step with exactly the same distance means
  // the rider has not moved since, which brings the "Schnauf!" text instead of the climbing rule.
  double checkpoint = 1.0, checkpoint2 = 1.0;
  int effort1 = 1, effort2 = 1;
  int climb1 = 0, level1 = 0, climb2 = 0, level2 = 0;
  bool climbingSound = false;
  int snapshots = 0, drawn = 0, compareSteps = 0;

  GdiCanvas canvas(target, context.Log);
  canvas.SetFont(font, textColor);
  canvas.SetBrushStyle(BrushStyle::Clear);

  try {
    for (int m = 0; m <= LastSample; ++m) {
      host.ProcessEvents();  // 1
      if (!host.Running()) break;

      // The order of the conditions matters: ShowSnapshotPreview opens the preview and stands
      // last, so it runs just for a visible sample that names a snapshot. In compare mode
      // snapshots appear during a presentation only.
      if ((!Options.CompareMode || host.PresentationActive()) && Options.SnapshotMode > 0 &&  // 2
          m >= Options.FirstVisibleSample && !Recording->Snapshot[m].isEmpty() &&
          ShowSnapshotPreview(context, Recording->Snapshot[m], snapshots, 0, parentFlag)) {
        host.ProcessEvents();
        const int mode = Options.SnapshotMode;
        // Mode 8 must be tested before the wider test for modes above 3, as it passes false for
        // waiting. Modes 1 to 3 play no sound here. Modes 2 and 8 then hold the ride until the
        // space bar is pressed.
        if (mode == 8)
          host.PlaySound(13, false);
        else if (mode > 3)
          host.PlaySound(13, true);
        if (mode == 2 || mode == 8) {
          if (QWidget* preview = SnapshotPreviewWindow())
            preview->setWindowTitle(preview->windowTitle() + QStringLiteral(" - Leertaste dr\u00fccken -"));
          WaitForSpace(host);
          CloseSnapshotPreview();
        }
        ++snapshots;
      }

      // Keys or the menu may change the rate while events are handled. The new step and delay then
      // hold from this sample on, and the panel shows the new rate.
      if (Options.FrameRate != rememberedRate) {  // 3
        frame = ReadFrameRate(context);
        rememberedRate = Options.FrameRate;
      }

      // With step 5 the samples 0, 5, 10 and so on are candidates; if the first visible sample is
      // 12, the first one drawn is 15. Skipped samples still go through steps 5 to 7.
      if (m % frame.Step == 0 && m >= Options.FirstVisibleSample) {  // 4
        const double distance = Recording->Distance[m];
        if (Options.TimeAxis ? Recording->Seconds[m] > Options.TimeViewEnd  // 4.1
                             : distance > Options.ViewEnd)
          break;
        QImage& picture = canvas.Image();  // 4.2
        // Both boxes are restored before either rider is drawn, otherwise restoring one could wipe
        // out the other where they overlap. The second box is taller because that rider's texts
        // stand up to 60 above and 25 below its position.
        if (havePrevious) RestoreArea(picture, copy, x - 5, y - 35, 95, 65);
        if (Options.CompareMode && havePrevious2) RestoreArea(picture, copy, x2 - 5, y2 - 65, 95, 110);
        host.Sleep(frame.Delay);  // 4.3
        // The wait handled events, so the ride may have been stopped in the meantime.
        if (!host.Running()) break;

        const double along = Options.TimeAxis  // 4.4
                                 ? double(Recording->Seconds[m]) - Options.TimeViewStart
                                 : distance - Options.ViewStart;
        // havePrevious stays true after the first valid position: a later sample without one draws
        // the rider again at its old place. Before that there is nothing to draw or restore.
        if (RiderPosition(along, Recording->Altitude[m], baseLine, x, y)) havePrevious = true;
        if (!havePrevious) continue;

        canvas.Draw(x - 5, y, icon1);  // 4.5
        if (!Options.TimeAxis && Options.AnimationSpeedText)
          canvas.TextOut(x + 5, y - 15, SpeedText(Recording->Speed[m]));
        if (Options.AnimationHeartRate)
          canvas.TextOut(x + 5, y - 30, QString::number(Recording->HeartRate[m]) + QStringLiteral(" P/min"));
        host.RiderDrawn(m, x, y, canvas.Image());

        if (distance != checkpoint) {  // 4.6
          // The rule looks 15 samples ahead, so near the end of the recording it is not applied
          // and the last effort value stays.
          if (m + 15 < LastSample && (Options.SoundsEnabled || Options.MoodMeter)) {
            const int state = ClimbState(Recording->Altitude[m], Recording->Altitude[m + 15], climb1, level1, effort1);
            if (state > 0) {
              // The sound changes only when climbing begins or ends; calling LoopSound at each
              // step would restart it from the beginning. The false start value fits PlayRide,
              // which has already started loop 19.
              if (Options.SoundsEnabled && !climbingSound) {
                host.LoopSound(20);
                climbingSound = true;
              }
            } else if (climbingSound) {
              host.LoopSound(19);
              climbingSound = false;
            }
          }
        } else if (!Options.TimeAxis) {
          canvas.TextOut(x + 5, y + 10, QStringLiteral("Schnauf!"));
        }

        if (++drawn % checkpointEvery == 0) checkpoint = distance;  // 4.7

        int heartRate2 = 0;  // 4.8
        double speed2 = 0;
        if (Options.CompareMode && CompareRecording) {
          // The second rider advances by the same number of samples per drawn step as the first,
          // so the two are compared by sample count and not by distance.
          compareIndex += frame.Step;
          canvas.SetFontColor(QColor(0, 0, 255));
          if (compareIndex < CompareLastSample) {
            const double d2 = CompareRecording->Distance[compareIndex];
            // A negative offset moves the second rider to the right. With d2 = 12 and a first km
            // of 10, an offset of -3 gives 12 - 10 + 3 = 5, while an offset of 3 gives 2.
            const double along2 = Options.CompareOffset >= 0 ? d2 - Options.CompareFirstKm
                                                             : d2 - Options.CompareFirstKm - Options.CompareOffset;
            // Tried on copies first: a position beyond the right margin must not replace x2 and
            // y2, which still name the box the next step restores.
            int nx = x2, ny = y2;
            if (RiderPosition(along2, CompareRecording->Altitude[compareIndex], baseLine, nx, ny) &&
                nx <= Options.ChartWidth - 50) {
              x2 = nx;
              y2 = ny;
              havePrevious2 = true;
              canvas.Draw(Options.CompareOffset < 0 ? x2 : x2 - 5, y2, icon2);
              if (!Options.TimeAxis && Options.AnimationSpeedText)
                canvas.TextOut(x2 + 5, y2 - 45, SpeedText(CompareRecording->Speed[compareIndex]));
              if (Options.AnimationHeartRate)
                canvas.TextOut(x2 + 5, y2 - 60,
                               QString::number(CompareRecording->HeartRate[compareIndex]) + QStringLiteral(" P/min"));
              if (Options.CompareOffset < 0 && d2 == checkpoint2)
                canvas.TextOut(x2 + 5, y2 + 25, QStringLiteral("Schnauf!"));
            }
            heartRate2 = CompareRecording->HeartRate[compareIndex];
            speed2 = CompareRecording->Speed[compareIndex];
            if (d2 != checkpoint2 && compareIndex + 15 < CompareLastSample &&
                (Options.SoundsEnabled || Options.MoodMeter))
              ClimbState(CompareRecording->Altitude[compareIndex], CompareRecording->Altitude[compareIndex + 15],
                         climb2, level2, effort2);
            if (++compareSteps % checkpointEvery == 0) checkpoint2 = d2;
          }
        }

        // The mask keeps the low byte of the heart rate, so 300 would be shown as 44. Outside
        // compare mode the second rider's values are 0.
        host.ShowFaceValues(Recording->HeartRate[m] & 0xFF, effort1,  // 4.9
                            Options.CompareMode ? (heartRate2 & 0xFF) : 0, Options.CompareMode ? effort2 : 0,
                            Recording->Speed[m], Options.CompareMode ? speed2 : 0);
        // The compare branch left the font blue; without this the first rider's texts would turn
        // blue from the next step on.
        canvas.SetFontColor(textColor);  // 4.10
      }

      if (m % 10 == 0) host.ProcessEvents();  // 5
      if (painter && window) {                // 6
        // Runs for samples that the frame step skips too, so the track picture misses no sample on
        // the way.
        painter->AnimateStep(trackPicture, m);
        window->SetPicture(trackPicture);
      }
      if (host.SpaceDown()) WaitForSpace(host);  // 7
    }
  } catch (...) {
    // The end steps below run all the same.
  }

  host.StopSounds();
  QImage& picture = canvas.Image();
  // If the profile was drawn anew during the ride, the picture holds a newer chart, and the copy
  // from the start would overwrite it.
  if (!host.ProfileRedrawn()) RestoreArea(picture, copy, 0, 0, copy.width(), copy.height());
  CloseSnapshotPreview();
  host.StopSnapshotTimer();
  window.reset();
  painter.reset();
  return true;
}
