/*
 * Computes the figures of the visible part of the recording and writes them to the value labels.
 * Calcdatas walks the samples between the view limits, by distance or by elapsed seconds, and
 * RangeWalk gathers sums, extremes and the first and last values. Maximum speed, ascent and
 * descent build up directly in Options, so they must be zeroed before a walk. Where the view
 * covers the whole recording, stored totals from RecordingInfo can take the place of the gathered
 * ones.
 */
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/measuring.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <QLabel>

namespace {

// Seconds of a "hh:mm:ss" text; 0 for parts that do not read.
int DurationSeconds(const QString& text) {
  // "01:30:15" gives 3600 + 1800 + 15 = 5415 seconds.
  quint16 h = 0, m = 0, s = 0;
  ParseHms(text, h, m, s);
  return h * 3600 + m * 60 + s;
}

QString ClockOfElapsed(int elapsed) {
  // Elapsed time is counted from the start of the recording: a start at 36000 seconds and 5400
  // elapsed show 11:30:00.
  quint16 h = 0, m = 0, s = 0;
  DaySecondsToHms(Options.StartSeconds + elapsed, h, m, s);
  return TwoDigits(h) + QLatin1Char(':') + TwoDigits(m) + QLatin1Char(':') + TwoDigits(s);
}

// What one walk over the samples in range gathers.
struct RangeWalk {
  int Count = 0;
  qint64 HeartRateSum = 0;
  int HeartRateCount = 0;  // samples with a heart rate: the import's average rule
  int MaxHeartRate = 0;
  int FirstSeconds = 0;
  int LastSeconds = 0;
  double FirstKm = 0;
  double LastKm = 0;
  int Reference = 0;

  // Must be called in ascending sample order, since the first call fixes the starting values and
  // each later one overwrites the last values. Reference starts at the first altitude in range, so
  // the height already reached before the view does not count as ascent.
  void Add(int k) {
    if (Count == 0) {
      FirstSeconds = Recording->Seconds[k];
      FirstKm = Recording->Distance[k];
      Reference = Recording->Altitude[k];
    }
    ++Count;
    if (Recording->HeartRate[k] > 0) {
      HeartRateSum += Recording->HeartRate[k];
      ++HeartRateCount;
    }
    MaxHeartRate = qMax<int>(MaxHeartRate, Recording->HeartRate[k]);
    Options.ViewMaxSpeed = qMax(Options.ViewMaxSpeed, Recording->Speed[k]);
    AccumulateAscent(Recording->Altitude[k], Reference, Options.ViewAscent, Options.ViewDescent);
    LastSeconds = Recording->Seconds[k];
    LastKm = Recording->Distance[k];
  }
};

}  // namespace

// Without a recording the three totals in Options are left at zero and the labels keep their text.
void TFormTrailvex::Calcdatas() {
  Options.ViewMaxSpeed = 0;  // 1
  Options.ViewAscent = 0;
  Options.ViewDescent = 0;
  if (!Recording || !RecordingInfo || LastSample < 0) return;
  const THRMGenType& info = *RecordingInfo;
  const int last = qMin<int>(LastSample, MaxSamples);
  auto set = [this](const char* name, const QString& text) {
    if (QLabel* label = ValueLabel(QString::fromLatin1(name))) label->setText(text);
  };
  auto twoDecimals = [](double value) { return FormatFloat(QStringLiteral("0.00"), value); };

  RangeWalk walk;
  double shownKm = 0;
  int ascentShown = 0, descentShown = 0;
  if (!Options.TimeAxis) {
    // The break at the first sample beyond the end relies on distances that do not fall along the
    // recording.
    for (int k = 0; k <= last; ++k) {  // 2
      const double km = Recording->Distance[k];
      if (km < Options.ViewStart) continue;
      if (km > Options.ViewEnd) break;
      walk.Add(k);
    }
    const double recordingKm = info.Distance;
    // A view that reaches past the end on the first page takes the stored totals instead of the
    // walked ones, for example a view end of 50 km over a recording of 42.3 km.
    if (Options.ViewEnd > recordingKm && Options.CurrentPage < 2) {  // 3
      Options.ViewAscent = info.Ascent;
      Options.ViewDescent = info.Descent;
      Options.ViewMaxSpeed = info.MaxSpeed;
    }
    // The stored moving time applies only if the fixed axis is longer than the recording.
    // Otherwise the duration is the difference between the first and last sample in view, pauses
    // included.
    const QString duration = FixedAxisKm > recordingKm ? info.MovingTime  // 4
                                                       : FormatHms(walk.LastSeconds - walk.FirstSeconds);
    Options.ViewDuration = duration.left(8);

    // The empty stretch after the recording must not raise the average. With a view from 40 to 50
    // km, a recording of 42.3 km starting at 0 and 276 seconds in view, the speed is 2.3 * 3600 /
    // 276 = 30 km/h, not about 130.
    double end = Options.ViewEnd;  // 5
    const double firstKm = Recording->Distance[0];
    if (firstKm > 0 && recordingKm < Options.ViewEnd - firstKm) end = recordingKm;
    if (firstKm == 0 && Options.ViewEnd > recordingKm) end = recordingKm;
    if (FixedAxisKm > recordingKm) {
      // If the duration is zero there is no division, and the average keeps its previous value.
      Options.ViewAvgSpeed = info.AvgMovingSpeed;
    } else if (const int seconds = DurationSeconds(Options.ViewDuration); seconds != 0) {
      Options.ViewAvgSpeed = (end - Options.ViewStart) * 3600 / seconds;
    }
    // The distance shown is the length of the axis in view, even where it extends past the
    // recording.
    shownKm = Options.ViewEnd - Options.ViewStart;  // 6
    ascentShown = Options.ViewAscent;
    descentShown = Options.ViewDescent;
    set("Label20", twoDecimals(Options.ViewStart) + QStringLiteral(" km\r\n") + twoDecimals(Options.ViewEnd) +
                       QStringLiteral(" km"));
  } else {
    for (int k = 0; k <= last; ++k) {  // 7
      const int seconds = Recording->Seconds[k];
      if (seconds < Options.TimeViewStart) continue;
      if (seconds > Options.TimeViewEnd) break;
      walk.Add(k);
    }
    const int seconds = walk.LastSeconds - walk.FirstSeconds;
    Options.ViewDuration = FormatHms(seconds);
    // The view limits are seconds here, so the distance comes from the samples met. With no sample
    // in range, distance and duration are both zero.
    shownKm = walk.LastKm - walk.FirstKm;
    if (seconds != 0) Options.ViewAvgSpeed = shownKm * 3600 / seconds;
    // Only a zoomed or paged view shows the walked ascent and descent; the full view shows the
    // stored totals, while Options keeps the walked values.
    const bool partial = Options.Zoomed || Options.PagesActive;
    ascentShown = partial ? Options.ViewAscent : info.Ascent;
    descentShown = partial ? Options.ViewDescent : info.Descent;
    set("Label20",
        ClockOfElapsed(Options.TimeViewStart) + QStringLiteral("\r\n") + ClockOfElapsed(Options.TimeViewEnd));
  }

  set("Label7", twoDecimals(shownKm) + QStringLiteral(" km"));
  set("Label8", IntToStr(ascentShown) + QStringLiteral(" m"));
  set("Label9", IntToStr(descentShown) + QStringLiteral(" m"));
  set("Label10", Options.ViewDuration + QStringLiteral(" h"));
  set("Label12", twoDecimals(Options.ViewAvgSpeed) + QStringLiteral(" km/h"));
  set("Label14", twoDecimals(Options.ViewMaxSpeed) + QStringLiteral(" km/h"));
  // Samples without a heart rate (a pause, a dropped belt) do not pull the
  // average down: the bar shows what the import and the info box show.
  if (walk.Count > 0)
    set("Label16",
        IntToStr(walk.HeartRateCount > 0 ? walk.HeartRateSum / walk.HeartRateCount : 0) + QStringLiteral(" P/min"));
  set("Label18", IntToStr(walk.MaxHeartRate) + QStringLiteral(" P/min"));
}
