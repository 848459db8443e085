#include "tourdb/reports/tour_analysis.h"

#include "model/number_utils.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

namespace {

// Share of part in percent of base, as the pie's slice value (halves up).
int SliceValue(double part, double base) { return RoundHalfAway(part * 100.0 / base); }

bool ReadPart(const QString& text, int& value) {
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok && !text.trimmed().isEmpty();
}

}  // namespace

int TourDurationSeconds(const QString& duration) {
  quint16 hours = 0, minutes = 0, secs = 0;
  ParseHms(duration, hours, minutes, secs);
  return int(hours) * 3600 + int(minutes) * 60 + int(secs);
}

bool TourMovingSeconds(const QString& movingTime, int& seconds) {
  int value = 0;
  if (TimeOfDaySeconds(movingTime.trimmed(), value) && movingTime.count(QLatin1Char(':')) == 2) {
    seconds = value;
    return true;
  }
  int h = 0, m = 0, s = 0;
  if (!ReadPart(movingTime.mid(0, 2), h) || !ReadPart(movingTime.mid(3, 2), m) || !ReadPart(movingTime.mid(6, 2), s) ||
      h < 0 || m < 0 || s < 0)
    return false;
  seconds = h * 3600 + m * 60 + s;
  return true;
}

TourAnalysis BuildTourAnalysis(const TourAnalysisInput& input) {
  TourAnalysis a;
  int d = TourDurationSeconds(input.Duration);
  if (d == 0) d = 1;
  a.DurationSeconds = d;

  const int stop = qMax(0, input.StopSeconds);
  int pause = qMax(0, input.PauseSeconds);
  if (pause >= stop) pause = stop;
  const int shortStops = stop - pause;
  a.ShortStopSeconds = shortStops;
  a.StopTimeText = FormatHms(stop);
  a.StopShareText = FormatFloat(QStringLiteral("0.0"), stop * 100.0 / d);
  a.TimePieValues[1] = SliceValue(pause, d);
  a.TimePieValues[2] = SliceValue(shortStops, d);

  a.PauseShareText = FormatFloat(QStringLiteral("0.0"), pause * 100.0 / d);
  if (const int v = SliceValue(pause, d); v > 0) a.TimeSlices.append({v, QColor(Qt::red)});
  a.PauseTimeText = FormatHms(pause);

  a.ShortStopShareText = FormatFloat(QStringLiteral("0.0"), shortStops * 100.0 / d);
  if (const int v = SliceValue(shortStops, d); v > 0) a.TimeSlices.append({v, QColor(0xC0, 0xC0, 0xC0)});
  a.ShortStopTimeText = FormatHms(shortStops);

  int moving = 0;
  if (input.MovingTimeByParts) {
    moving = TourDurationSeconds(input.MovingTime);
    a.MovingTimeRead = true;
  } else {
    a.MovingTimeRead = TourMovingSeconds(input.MovingTime, moving);
  }
  a.MovingSeconds = moving;
  a.TimePieValues[0] = SliceValue(moving, d);
  if (a.MovingTimeRead) {
    if (const int v = SliceValue(moving, d); v > 0) a.TimeSlices.append({v, QColor(Qt::yellow)});
    a.MovingShareText = FormatFloat(QStringLiteral("0.0"), moving * 100.0 / d);
  } else {
    a.MovingShareText = FormatFloat(QStringLiteral("0.0"), 0);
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
  if (!a.SurfaceSharesKnown) a.SurfacePieValues[0] = 100;
  a.TimePieColours = TimePieColours(input.SoftColours);
  a.SurfacePieColours = SurfacePieColours(input.SoftColours);

  // Surfaces: the share base is the distance, 1 when there is none.
  const double e = input.Distance == 0 ? 1.0 : input.Distance;
  a.SurfacesShown = !(SliceValue(input.SurfaceKm[0], e) == 100 || input.Distance == 0);
  if (a.SurfacesShown) {
    static const QColor colours[4] = {QColor(0xC0, 0xC0, 0xC0), QColor(0x80, 0, 0), QColor(0x80, 0x80, 0x80),
                                      QColor(Qt::yellow)};
    for (int k = 0; k < 4; ++k) {
      const double km = input.SurfaceKm[size_t(k)];
      if (const int v = SliceValue(km, e); v > 0) a.SurfaceSlices.append({v, colours[k]});
      a.SurfaceShareText[size_t(k)] = FormatFloat(QStringLiteral("0.0"), km * 100.0 / input.Distance);
      a.SurfaceKmText[size_t(k)] = FormatFloat(QStringLiteral("0.00"), km) + QStringLiteral(" km");
    }
  }
  return a;
}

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

QString ReportSurfaceCaption(const QString& name) {
  if (name.size() <= 10) return name + QLatin1Char(':');
  return name.left(10) + QStringLiteral(".:");
}
