#pragma once
// The replay of the sequence analysis: the visible section of the loaded
// recording sample by sample, in a loop, with the values each step shows and
// the sounds of comments, the summit and the loop's end. Pure state over
// Recording, LastSample and RecordingInfo->MaxAltitude; the window drives it
// with its timer.

#include <QString>

// Reaching the highest altitude sounds once per loop; kept while the program
// runs, between openings of the window.
extern bool SummitSoundArmed;

// What one step shows.
struct SequenceFrame {
  int Sample = 0;                 // the sample whose values are shown
  QString HeartRateText;          // "123 P/min"
  QString DistanceText;           // "12,3 km"
  QString SpeedText;              // "23,4 km/h"
  QString AltitudeText;           // "456 hm"
  int SpeedTrace = 0;             // speed to the nearest integer
  int HeartRateTrace = 0;         // heart rate - 100
  int AltitudeTrace = 0;          // % of the highest altitude
  bool HasAltitudeTrace = false;  // false while the highest altitude is 0
  int SpeedMeter = 0;
  int AltitudeMeter = 0;
  int HeartRateMeter = 0;
  int Sound = 0;  // 14 loop end, 13 comment, 10 summit, 0 none
  bool CommentChanged = false;
  QString Comment;  // "Letzte Marke:" when CommentChanged
};

class SequenceReplay {
 public:
  // The section from the first sample at or beyond Options.ViewStart to the
  // first at or beyond Options.ViewEnd (when the recording has a distance);
  // without such a sample the start stays 0 and the end LastSample.
  SequenceReplay();

  int StartIndex = 0;
  int EndIndex = 0;
  int Current = 0;

  // The values of the sample Current (shown when the window opens).
  SequenceFrame Show() const;
  // One replay step: Current advances, its values are shown (the step that
  // passes EndIndex shows the sample after it, or the last sample when there
  // is none), then the events: the loop's end (back to StartIndex), else a
  // comment, else the summit.
  SequenceFrame Step();

 private:
  SequenceFrame Values(int sample) const;
};
