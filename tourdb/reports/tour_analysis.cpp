/*
 * Turns a tour's stored times and surface distances into the texts, pie values and colours of its
 * analysis. BuildTourAnalysis first reads duration and moving time, then derives the stops and
 * splits them into pauses and short stops, and last works out the surfaces. The shares are
 * computed from seconds and kilometres, not from rounded texts. Nothing is kept between calls.
 */
#include "tourdb/reports/tour_analysis.h"

#include "model/number_utils.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

namespace {

// Share of part in percent of base, as the pie's slice value (halves up).
int SliceValue(double part, double base) { return RoundHalfAway(part * 100.0 / base); }

// Spaces around the number are allowed, an empty part fails. A minus sign is accepted here, so the
// caller has to reject negative values.
bool ReadPart(const QString& text, int& value) {
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok && !text.trimmed().isEmpty();
}

}  // namespace

// The parts are widened to int before multiplying; even 65535 hours fit. "1:02:03" gives 3600 +
// 120 + 3 = 3723.
int TourDurationSeconds(const QString& duration) {
  quint16 hours = 0, minutes = 0, secs = 0;
  ParseHms(duration, hours, minutes, secs);
  return int(hours) * 3600 + int(minutes) * 60 + int(secs);
}

// Writes seconds only on success, so the caller's value survives a text that cannot be read.
bool TourMovingSeconds(const QString& movingTime, int& seconds) {
  int value = 0;
  if (TimeOfDaySeconds(movingTime.trimmed(), value) && movingTime.count(QLatin1Char(':')) == 2) {
    seconds = value;
    return true;
  }
  // Reading by position ignores what the separators are and sets no upper limit on the parts:
  // "10-75-00" gives 36000 + 4500 = 40500.
  int h = 0, m = 0, s = 0;
  if (!ReadPart(movingTime.mid(0, 2), h) || !ReadPart(movingTime.mid(3, 2), m) || !ReadPart(movingTime.mid(6, 2), s) ||
      h < 0 || m < 0 || s < 0)
    return false;
  seconds = h * 3600 + m * 60 + s;
  return true;
}

TourAnalysis BuildTourAnalysis(const TourAnalysisInput& input) {
  TourAnalysis a;
  const int duration = TourDurationSeconds(input.Duration);
  // Keeps the divisions below defined when there is no duration. The unchanged duration is still
  // needed to tell a missing one from a real second.
  const int d = duration == 0 ? 1 : duration;
  a.DurationSeconds = d;

  int moving = 0;
  if (input.MovingTimeByParts) {
    moving = TourDurationSeconds(input.MovingTime);
    a.MovingTimeRead = true;
  } else {
    a.MovingTimeRead = TourMovingSeconds(input.MovingTime, moving);
  }
  a.MovingSeconds = moving;

  // The riding time is the one the reader counted and the tour stores: the
  // stops are the rest of the duration, so that riding and standing make
  // up the duration, in time and in the shares shown. The samples' own
  // stops (below the threshold) only place the pauses among them.
  const bool stopsAreTheRest = a.MovingTimeRead && duration > 0;
  int stop = qMax(0, input.StopSeconds);
  // A moving time longer than the duration leaves no stops rather than negative ones.
  if (stopsAreTheRest) stop = qMax(0, duration - moving);
  int pause = qMax(0, input.PauseSeconds);
  // Keeps the short stops from going below zero when the samples report more pause than there is
  // stop time.
  if (pause >= stop) pause = stop;
  const int shortStops = stop - pause;
  a.ShortStopSeconds = shortStops;
  a.StopTimeText = FormatHms(stop);
  a.PauseTimeText = FormatHms(pause);
  a.ShortStopTimeText = FormatHms(shortStops);
  const auto shareText = [](double percent) { return FormatFloat(QStringLiteral("0.0"), percent); };
  if (stopsAreTheRest) {
    // Shares in tenths of a percent: the stops' is what the riding leaves.
    const int movingTenths = RoundHalfAway(qMin(moving, duration) * 1000.0 / d);
    // Taking the rest instead of rounding each share keeps the sum at 100.0. With moving, pause
    // and short stops of 1200 s each in 3600 s, the shares are 33.3, 33.3 and 33.4.
    const int stopTenths = 1000 - movingTenths;
    // Rounding could lift the pause above the stops: 1999 s moving and 1 s pause of 2000 s give
    // 1000 and 1 tenths, with 0 left for stops. The cap makes the pause 0 too.
    const int pauseTenths = qMin(RoundHalfAway(pause * 1000.0 / d), stopTenths);
    // Beyond the duration the true share is shown, such as 110.0 for 110 s of 100 s, while the
    // stops stay at 0.0.
    a.MovingShareText = shareText(moving > duration ? moving * 100.0 / d : movingTenths / 10.0);
    a.StopShareText = shareText(stopTenths / 10.0);
    a.PauseShareText = shareText(pauseTenths / 10.0);
    a.ShortStopShareText = shareText((stopTenths - pauseTenths) / 10.0);
  } else {
    a.StopShareText = shareText(stop * 100.0 / d);
    a.PauseShareText = shareText(pause * 100.0 / d);
    a.ShortStopShareText = shareText(shortStops * 100.0 / d);
    a.MovingShareText = shareText(a.MovingTimeRead ? moving * 100.0 / d : 0);
  }

  // Whole percents rounded one by one, so these need not add up to 100. Their order is that of
  // TimePieColours, unlike TimeSlices, which starts with the pause and omits values rounding to 0.
  a.TimePieValues[0] = SliceValue(moving, d);
  a.TimePieValues[1] = SliceValue(pause, d);
  a.TimePieValues[2] = SliceValue(shortStops, d);
  if (const int v = SliceValue(pause, d); v > 0) a.TimeSlices.append({v, QColor(Qt::red)});
  if (const int v = SliceValue(shortStops, d); v > 0) a.TimeSlices.append({v, QColor(0xC0, 0xC0, 0xC0)});
  if (a.MovingTimeRead) {
    if (const int v = SliceValue(moving, d); v > 0) a.TimeSlices.append({v, QColor(Qt::yellow)});
  }

  a.SurfaceSharesKnown = input.Distance > 0;
  for (int k = 0; k < 4; ++k) {
    const double km = input.SurfaceKm[size_t(k)];
    a.SurfaceKmText[size_t(k)] = FormatFloat(QStringLiteral("0.00"), km) + QStringLiteral(" km");
    if (a.SurfaceSharesKnown) {
      a.SurfacePieValues[size_t(k)] = SliceValue(km, input.Distance);
      a.SurfaceShareText[size_t(k)] = FormatFloat(QStringLiteral("0.0"), km * 100.0 / input.Distance);
    }
  }
  // Without a distance the pie is one full first slice; the share texts stay empty.
  if (!a.SurfaceSharesKnown) a.SurfacePieValues[0] = 100;
  a.TimePieColours = TimePieColours(input.SoftColours);
  a.SurfacePieColours = SurfacePieColours(input.SoftColours);

  // Surfaces: the share base is the distance, 1 when there is none.
  const double e = input.Distance == 0 ? 1.0 : input.Distance;
  // The rounded share decides: 9.96 km of 10 km is 99.6 %, counts as 100 and hides the surfaces.
  a.SurfacesShown = !(SliceValue(input.SurfaceKm[0], e) == 100 || input.Distance == 0);
  if (a.SurfacesShown) {
    static const QColor colours[4] = {QColor(0xC0, 0xC0, 0xC0), QColor(0x80, 0, 0), QColor(0x80, 0x80, 0x80),
                                      QColor(Qt::yellow)};
    for (int k = 0; k < 4; ++k) {
      const double km = input.SurfaceKm[size_t(k)];
      // A surface under half a percent gets no slice but keeps its texts.
      if (const int v = SliceValue(km, e); v > 0) a.SurfaceSlices.append({v, colours[k]});
      a.SurfaceShareText[size_t(k)] = FormatFloat(QStringLiteral("0.0"), km * 100.0 / input.Distance);
      a.SurfaceKmText[size_t(k)] = FormatFloat(QStringLiteral("0.00"), km) + QStringLiteral(" km");
    }
  }
  return a;
}

// The first three entries must match the order of TimePieValues.
std::array<QColor, 5> TimePieColours(bool soft) {
  const QColor riding = soft ? QColor(248, 253, 181) : QColor(Qt::yellow);
  const QColor pauses = soft ? QColor(255, 98, 98) : QColor(Qt::red);
  const QColor shortStops = soft ? QColor(216, 216, 216) : QColor(0xC0, 0xC0, 0xC0);
  return {riding, pauses, shortStops, riding, pauses};
}

std::array<QColor, 5> SurfacePieColours(bool soft) {
  if (soft)
    return {QColor(216, 216, 216), QColor(168, 0, 0), QColor(159, 159, 159), QColor(248, 253, 181),
            QColor(216, 216, 216)};
  return {QColor(0xC0, 0xC0, 0xC0), QColor(0x80, 0, 0), QColor(0x80, 0x80, 0x80), QColor(Qt::yellow),
          QColor(0xC0, 0xC0, 0xC0)};
}

// The result has at most 12 characters: "Kopfsteinpflaster" becomes "Kopfsteinp.:".
QString ReportSurfaceCaption(const QString& name) {
  if (name.size() <= 10) return name + QLatin1Char(':');
  return name.left(10) + QStringLiteral(".:");
}
