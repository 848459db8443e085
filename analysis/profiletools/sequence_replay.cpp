/*
 * Walks a section of samples in a loop and turns each sample into texts, trace positions and meter
 * values. The constructor fixes StartIndex and EndIndex from the view range. Show reads Current
 * without moving it, while Step moves first, then reads, then settles the one sound of that step.
 * The recording is read from globals on each call, so the indices fit only the one that was loaded
 * at construction.
 */
#include "analysis/profiletools/sequence_replay.h"

#include "model/options.h"
#include "model/recording.h"
#include "platform/format_settings.h"

#include <algorithm>

bool SummitSoundArmed = true;

namespace {

constexpr int kLoopEndSound = 14;
constexpr int kCommentSound = 13;
constexpr int kSummitSound = 10;

int LastIndex() { return std::min<int>(LastSample, MaxSamples); }

int MaxAltitude() { return RecordingInfo ? RecordingInfo->MaxAltitude : 0; }

// The first sample at or beyond km; -1 when none.
int FirstSampleFrom(double km) {
  for (int i = 0; i <= LastIndex(); ++i)
    if (Recording->Distance[i] >= km) return i;
  return -1;
}

}  // namespace

SequenceReplay::SequenceReplay() {
  const int last = LastIndex();
  EndIndex = std::max(last, 0);
  if (Recording && last >= 0) {
    // A view start beyond the last sample finds -1, which max turns into 0.
    StartIndex = std::max(FirstSampleFrom(Options.ViewStart), 0);
    if (Recording->Distance[last] > 0) {
      const int end = FirstSampleFrom(Options.ViewEnd);
      if (end >= 0) EndIndex = end;
    }
  }
  Current = StartIndex;
}

SequenceFrame SequenceReplay::Values(int sample) const {
  SequenceFrame frame;
  frame.Sample = sample;
  if (!Recording || sample < 0 || sample > LastIndex()) return frame;
  const int heartRate = Recording->HeartRate[sample];
  const double speed = Recording->Speed[sample];
  const int altitude = Recording->Altitude[sample];
  frame.HeartRateText = QString::number(heartRate) + QStringLiteral(" P/min");
  frame.DistanceText = FormatFloat(QStringLiteral("0.0"), Recording->Distance[sample]) + QStringLiteral(" km");
  frame.SpeedText = FormatFloat(QStringLiteral("0.0"), speed) + QStringLiteral(" km/h");
  frame.AltitudeText = QString::number(altitude) + QStringLiteral(" hm");
  frame.SpeedTrace = int(Round(speed));
  frame.HeartRateTrace = heartRate - 100;
  if (MaxAltitude() != 0) {
    frame.HasAltitudeTrace = true;
    // An altitude of 450 with a highest altitude of 900 gives 50.
    frame.AltitudeTrace = int(Round(altitude * 100.0 / MaxAltitude()));
  }
  frame.SpeedMeter = int(Round(speed));
  frame.AltitudeMeter = altitude;
  frame.HeartRateMeter = heartRate;
  return frame;
}

SequenceFrame SequenceReplay::Show() const { return Values(Current); }

SequenceFrame SequenceReplay::Step() {
  ++Current;
  // Past the section: the sample after it, never one past the recording.
  SequenceFrame frame = Values(std::min(Current, LastIndex()));
  if (!Recording) return frame;
  // With a section of 5..9, the step from 9 reads sample 10, then Current returns to 5 and the
  // next step shows 6. The start's comment is handed over even when empty, which clears the last
  // one.
  if (Current > EndIndex) {
    frame.Sound = kLoopEndSound;
    Current = StartIndex;
    SummitSoundArmed = true;
    frame.CommentChanged = true;
    frame.Comment = Recording->Comment[Current];
  } else if (!Recording->Comment[Current].isEmpty()) {
    frame.CommentChanged = true;
    frame.Comment = Recording->Comment[Current];
    frame.Sound = kCommentSound;
  } else if (Recording->Altitude[Current] == MaxAltitude() && SummitSoundArmed) {
    // Disarmed until the loop restarts, so a plateau at the top sounds once. A comment on the same
    // sample takes precedence and leaves the sound armed.
    frame.Sound = kSummitSound;
    SummitSoundArmed = !SummitSoundArmed;
  }
  return frame;
}
