#pragma once
// The presenter (PlayRide) and the full-screen presentation (RunPresentation):
// one recording in an endless loop, or a playlist played over and over with
// a title page and a counter. The main window's Busy, PresentationActive
// and SkipToNextTour live here; the ride's AnimationRunning stays on the
// main window. Everything outside the window (waiting, rides, loading, the
// open dialog, the screen) goes through a host so tests run the loop
// headless.

#include <QImage>
#include <QSize>
#include <QString>

class RideAnimationHost;
class TFormTrailvex;
class TFullscreen;
struct Playlist;

struct PresentationState {
  bool Active = false;          // PresentationActive: a presentation runs
  bool SkipToNextTour = false;  // the full-screen window's Down key
  bool Busy = false;            // set for the whole presentation
  // A key that ends the presentation came while no ride ran (the title page,
  // a clip loading): the next ride does not start.
  bool StopRequested = false;
};
PresentationState& Presentation();

// The time the title page stays before the first tour.
inline constexpr int TitlePageMilliseconds = 6000;
// Missing tours in a row after which the presentation ends.
inline constexpr int MaxMissingTours = 4;

class PresentationHost {
 public:
  virtual ~PresentationHost();
  // Whether tours may be loaded now (not while a routine holds the loaded
  // recording, a concatenation waiting for its second tour; the user is
  // told why). The loaded recording is set aside for the tours and comes
  // back, changes and all: nothing to save before.
  virtual bool MayLoadTours();
  // The open dialog "Abspieldatei auswählen"; empty when cancelled.
  virtual QString ChoosePlaylist();
  // The screen the stage covers.
  virtual QSize ScreenSize();
  // Waits with a timer while messages go through (the window's keys act);
  // a key that ends the presentation ends the wait at once.
  virtual void Wait(int milliseconds);
  // Loads a tour: ".kvq" as a profile file, anything else through the
  // import dispatcher. True when it was loaded.
  virtual bool LoadRecording(const QString& file);
  // Shows the stage (a real window; tests may keep it hidden).
  virtual void ShowStage(TFullscreen& stage);
  // One ride (or rides while endless) into target; goOn as PlayRide reports it.
  virtual void Ride(TFormTrailvex& form, QImage& target, bool endless, bool& goOn);
  // Adds the playlist to the recent playlists.
  virtual void AddToRecentPlaylists(const QString& file);
};

// The default host: the main window, the dialogs, a real timer and the
// ride animation.
PresentationHost& DefaultPresentationHost();

// TFormTrailvex.PlayRide: one ride, or rides until stopped when endless,
// into target. goOn reports AnimationRunning after one ride (true when Down
// asked for the next tour). Nothing when the profile tab is not shown or no
// recording is loaded.
void PlayRide(TFormTrailvex& form, bool endless, bool faceWindow, QImage& target, bool& goOn, bool parentFlag,
              RideAnimationHost& host);
void PlayRide(TFormTrailvex& form, bool endless, bool faceWindow, QImage& target, bool& goOn, bool parentFlag);

// The presentation. False when nothing ran (one runs already, the playlist
// is missing or unreadable, the dialog was cancelled, no tour may be loaded
// now). A playlist's tours take the loaded recording's place while they
// play; it comes back whole afterwards, with what the window showed of it.
bool RunPresentation(TFormTrailvex& form, bool playlistMode, const QString& file, PresentationHost& host);
bool RunPresentation(bool playlistMode, const QString& file = QString());

// The stage while a presentation runs; null otherwise.
TFullscreen* PresentationStage();

// The mood-meter panel (TFormAniFace) beside a ride, over the values bar:
// true when it opened; closed again after the ride (ani_face_opening.cpp).
bool OpenAnimationFace();
void CloseAnimationFace();
