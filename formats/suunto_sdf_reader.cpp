/*
 * Reads a log in one forward pass: key lines up to "[POINTS]", then comma-separated samples, then
 * laps. T6LOG samples bring their own clock, distance counter and speed, while ALTHR samples get a
 * clock computed from the start and the interval, so the header has to come first. Point lines are
 * split through a look-ahead window, which lets the distance calculation see the counters of later
 * samples. Lap lines are set aside and turned into seconds after the start once the pass is over,
 * and FinishDeviceSamples then closes the recording. A number that cannot be read throws, and the
 * whole file is refused.
 */
#include "formats/suunto_sdf_reader.h"

#include "formats/gps_multitrack.h"
#include "formats/suunto_common.h"
#include "model/look_ahead_lines.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "model/time_utils.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Moves forward only: "[POINTS]" ends the header and the first T6LAP line ends the points.
enum class Section { Header, Points, Laps };

QString ValueAfterEquals(const QString& line) {
  // Cuts at the first "=", so "NAME=a=b" keeps "a=b".
  const qsizetype equals = line.indexOf(QLatin1Char('='));
  return equals < 0 ? QString() : line.mid(equals + 1);
}

QString Clock(const QString& field) { return QString(field).replace(QLatin1Char('.'), QLatin1Char(':')); }

bool Read(const ImportLines& lines) {
  THRMGenType& info = *RecordingInfo;
  DeviceLogProgress progress(static_cast<int>(lines.size()));

  Section section = Section::Header;
  int startSeconds = 0;
  int64_t elapsed = 0;  // of the ALTHR samples
  double distance = 0;  // km
  QStringList lapLines;
  DeviceSamples samples;
  // Each point line split once; the counter (km) of a log line beside, NaN
  // for one of heart rate and altitude only.
  struct Point {
    QStringList fields;
    double counterKm = NAN;
  };
  LookAheadLines<Point> points(int(lines.size()), [&](int k) -> std::optional<Point> {
    if (lines[k].isEmpty()) return std::nullopt;
    Point point{SplitFields(15, QLatin1Char(','), lines[k])};
    if (point.fields[0].contains(QStringLiteral("T6LOG"))) {
      // A bad counter is only noted here, since the line may be no more than looked at ahead. The
      // main loop reads the same field again and throws when the line's own turn comes.
      try {
        point.counterKm = DeviceDecimalOrThrow(point.fields[14]) * 0.001;
      } catch (...) {
        point.counterKm = NAN;
      }
    }
    return point;
  });
  // The counter of the sample line Ahead samples after Line; none once the
  // points end.
  const auto counterAhead = [&points](int line, int ahead) -> std::optional<double> {
    using Kind = LookAheadLines<Point>::Kind;
    const Point* point = points.After(line, ahead, 63, [](const Point& p) {
      if (p.fields[0].contains(QStringLiteral("T6LAP"))) return Kind::End;
      const bool sample =
          p.fields[0].contains(QStringLiteral("T6LOG")) || p.fields[0].contains(QStringLiteral("ALTHR"));
      return sample ? Kind::Sample : Kind::Other;
    });
    // The two empty answers differ: NaN is a sample without a usable counter, nullopt means there
    // is no such sample.
    return point ? std::optional<double>(point->counterKm) : std::nullopt;
  };
  for (int i = 0; i < lines.size(); ++i) {
    progress.Line(i);
    const QString& line = lines[i];
    if (section == Section::Header) {
      // The text is cut to the length of the key, so contains() works as a test for the start of
      // the line and a key inside a value is not taken for one.
      if (line.left(10).contains(QStringLiteral("STARTTIME="))) {
        TakeDottedStart(ValueAfterEquals(line), startSeconds);
      } else if (line.left(5).contains(QStringLiteral("DATE="))) {
        // DATE only fills in while no start is known; a STARTTIME line wins in either order.
        if (info.StartTime.isEmpty()) TakeDottedStart(ValueAfterEquals(line), startSeconds);
      } else if (line.left(5).contains(QStringLiteral("NAME="))) {
        info.TourName = ValueAfterEquals(line);
      } else if (line.left(6).contains(QStringLiteral("NOTES="))) {
        CommentLines << ValueAfterEquals(line);
      } else if (line.left(8).contains(QStringLiteral("INTERVAL"))) {
        info.Interval = DeviceIntervalOrThrow(ValueAfterEquals(line));
      } else if (line.contains(QStringLiteral("[POINTS]"))) {
        section = Section::Points;
      }
      continue;
    }
    // Must stay ahead of points.At(i): an empty line yields no point, and the result is used
    // unchecked.
    if (line.isEmpty()) continue;
    const QStringList& fields = points.At(i)->fields;
    if (fields[0].contains(QStringLiteral("T6LAP"))) {
      section = Section::Laps;
      lapLines << line;
      continue;
    }
    // Blank lines between laps were skipped above; any other line that is not a lap ends the pass.
    if (section == Section::Laps) break;  // the laps close the file

    if (fields[0].contains(QStringLiteral("T6LOG"))) {
      const QString time = Clock(fields[2]);
      const int heartRate = DeviceIntegerOrThrow(fields[6]);
      const int altitude = DeviceAltitude(fields[3]);
      // Has to run before Store, as RiddenKm builds on the last stored distance. The value of the
      // last sample is also the total given to FinishDeviceSamples.
      distance = samples.RiddenKm(
          DeviceDecimalOrThrow(fields[14]) * 0.001, [&](int ahead) { return counterAhead(i, ahead); }, time);
      // Metres per second to km/h: 5 becomes 18.
      const double speed = DeviceDecimalOrThrow(fields[15]) * 3.6;
      if (!samples.Store(time, heartRate, altitude, distance, speed)) break;
    } else if (fields[0].contains(QStringLiteral("ALTHR"))) {
      // Spaced by the interval from the start; the clock runs on past midnight.
      const QString time = FormatHms(static_cast<int>((startSeconds + elapsed) % SecondsPerDay));
      const int heartRate = DeviceIntegerOrThrow(fields[15]);
      const int altitude = DeviceAltitude(fields[2]);
      // Raised after the time was formed, so the first sample sits on the start itself. With a
      // start of 86395 and an interval of 10 the clocks are 23:59:55 and 00:00:05.
      elapsed += info.Interval;
      distance = 0;
      if (!samples.Store(time, heartRate, altitude, 0, 0)) break;
    }
  }

  QList<DeviceLap> laps;
  for (const QString& lapLine : lapLines) {
    const QStringList fields = SplitFields(16, QLatin1Char(','), lapLine);
    DeviceLap lap;
    // One unreadable lap clock refuses the file, however many samples were stored.
    if (!GpsClockSeconds(Clock(fields[2]), lap.Clock))
      throw GpsConversionError(QStringLiteral("'%1' ist keine gültige Zeit").arg(fields[2]));
    // The remainder keeps the sign in C++, hence the added day: start 86000 and lap 400 give
    // -85600, then 800.
    lap.Elapsed = ((lap.Clock - startSeconds) % SecondsPerDay + SecondsPerDay) % SecondsPerDay;
    // Compared as text, so the lap's date must be spelled exactly like the one in the header.
    lap.Placeable = fields[1] == info.Date;
    laps << lap;
  }
  return FinishDeviceSamples(samples, laps, startSeconds, distance);
}

}  // namespace

bool ReadSuuntoSdf(const ImportLines& Lines, bool& ShowMessage) {
  // The reader reports nothing itself: a file it cannot read is an unknown
  // format to the dispatcher.
  (void)ShowMessage;
  return ReadDeviceLogQuietly([&Lines] { return Read(Lines); });
}

ImportReaderResult ReadSuuntoSdfImport(ImportContext& context) {
  return ImportReaderResultOf(ReadSuuntoSdf(TextLinesOf(context), context.ShowMessage));
}
