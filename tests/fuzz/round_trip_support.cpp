#include "round_trip_support.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <limits>

#include "fuzz_support.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "model/track_points.h"

#include <memory>

GpsRecordingView TakeGpsRecording() {
  GpsRecordingView view;
  view.last = LastSample;
  view.date = RecordingInfo->Date;
  view.tourName = RecordingInfo->TourName;
  const TKVQType& r = *Recording;
  const int count = std::min(LastSample + 1, int(SampleArraySize));
  for (int i = 0; i < count; ++i) {
    double latitude = 0, longitude = 0, altitude = 0;
    TrackPointList::ParseLine(GPSCoordList.Line(i), latitude, longitude, altitude);
    view.latitudes.push_back(float(latitude));
    view.longitudes.push_back(float(longitude));
    view.altitudes.push_back(r.Altitude[i]);
    view.trackAltitudes.push_back(int32_t(altitude));
    view.times.push_back(r.TimeText[i]);
    view.heartRates.push_back(r.HeartRate[i]);
    view.cadences.push_back(r.Cadence[i]);
    view.temperatures.push_back(r.Temperature[i]);
  }
  return view;
}

int GatherExportPoints(TTrackPoints& points) {
  const QStringList& lines = GPSCoordList.Lines();
  const int count = std::min(int(lines.size()), SampleArraySize);
  constexpr double lowest = std::numeric_limits<int32_t>::min();
  constexpr double highest = std::numeric_limits<int32_t>::max();
  for (int k = 0; k < count; ++k) {
    double latitude = 0, longitude = 0, altitude = 0;
    if (!TrackPointList::ParseLine(lines[k], latitude, longitude, altitude)) return -2;
    points.Latitude[k] = static_cast<float>(latitude);
    points.Longitude[k] = static_cast<float>(longitude);
    points.Altitude[k] = static_cast<int32_t>(std::clamp(std::round(altitude), lowest, highest));
  }
  return count - 1;
}

namespace {

template <typename T>
QString Shown(const T& value) {
  if constexpr (std::is_same_v<T, QString>) {
    return QLatin1Char('"') + value + QLatin1Char('"');
  } else if constexpr (std::is_floating_point_v<T>) {
    return QString::number(double(value), 'g', 9);
  } else {
    return QString::number(value);
  }
}

template <typename T>
void CompareSeries(const char* target, const char* what, const std::vector<T>& written,
                   const std::vector<T>& readBack) {
  for (size_t i = 0; i < written.size() && i < readBack.size(); ++i) {
    FUZZ_CHECK(target, written[i] == readBack[i] || (written[i] != written[i] && readBack[i] != readBack[i]),
               QStringLiteral("%1 of sample %2: %3 written, %4 read back")
                   .arg(QLatin1String(what))
                   .arg(i)
                   .arg(Shown(written[i]), Shown(readBack[i])));
  }
}

// Written with `decimals` decimals and read back as a single: off by at most
// half the last decimal, plus the rounding to single precision.
void ComparePositions(const char* target, const char* what, const std::vector<float>& written,
                      const std::vector<float>& readBack, int decimals) {
  const double half = 0.5 * std::pow(10.0, -decimals);
  for (size_t i = 0; i < written.size() && i < readBack.size(); ++i) {
    const double a = written[i];
    const double b = readBack[i];
    if (!std::isfinite(a)) continue;  // no coordinate a writer can express
    const double slack = half + std::fabs(a) * double(std::numeric_limits<float>::epsilon());
    FUZZ_CHECK(target, std::fabs(a - b) <= slack,
               QStringLiteral("%1 of sample %2: %3 written, %4 read back")
                   .arg(QLatin1String(what))
                   .arg(i)
                   .arg(Shown(a), Shown(b)));
  }
}

}  // namespace

void CompareGpsRecordings(const char* target, const GpsRecordingView& written, const GpsRecordingView& readBack,
                          unsigned fields, int positionDecimals) {
  FUZZ_CHECK(target, readBack.last == written.last,
             QStringLiteral("%1 samples written, %2 read back").arg(written.last + 1).arg(readBack.last + 1));
  // A date text that is no date (a reader takes it from the stamp's
  // characters as they stand) has no stamp to be written in. One that reads
  // as a day in another shape ("10.08.201 ") is written as that day and
  // comes back in the program's own shape ("10.08.0201").
  QDate day;
  if ((fields & kDate) && TryParseDateText(written.date, day) && day.isValid()) {
    QDate dayReadBack;
    const bool sameDay = written.date == FormatDateText(day)
                             ? readBack.date == written.date
                             : TryParseDateText(readBack.date, dayReadBack) && dayReadBack == day;
    FUZZ_CHECK(target, sameDay,
               QStringLiteral("date \"%1\" written, \"%2\" read back").arg(written.date, readBack.date));
  }
  if (fields & kPositions) {
    ComparePositions(target, "latitude", written.latitudes, readBack.latitudes, positionDecimals);
    ComparePositions(target, "longitude", written.longitudes, readBack.longitudes, positionDecimals);
  }
  if (fields & kAltitudes) CompareSeries(target, "altitude", written.altitudes, readBack.altitudes);
  if (fields & kTrackAltitudes)
    CompareSeries(target, "track altitude", written.trackAltitudes, readBack.trackAltitudes);
  if (fields & kTimes) CompareSeries(target, "time", written.times, readBack.times);
  if (fields & kHeartRates) CompareSeries(target, "heart rate", written.heartRates, readBack.heartRates);
  if (fields & kCadences) CompareSeries(target, "cadence", written.cadences, readBack.cadences);
  if (fields & kTemperatures) {
    // Written with two decimals.
    for (size_t i = 0; i < written.temperatures.size() && i < readBack.temperatures.size(); ++i) {
      const double a = written.temperatures[i];
      const double b = readBack.temperatures[i];
      FUZZ_CHECK(target, std::fabs(a - b) <= 0.005 + 1e-9 * std::fabs(a) || (a != a && b != b),
                 QStringLiteral("temperature of sample %1: %2 written, %3 read back").arg(i).arg(Shown(a), Shown(b)));
    }
  }
}

void FixClockForRoundTrip() {
  // Far-off points are kept, as the written file holds them.
  FuzzAnswerQuestionsNo();
  static const SystemTimeZoneInfo utc{true, 0, 0};
  SetSystemTimeZoneForTests(&utc);
  SetNowForTests(QDateTime(QDate(2024, 1, 15), QTime(10, 20, 30)));
}

QString FirstDifference(const QByteArray& first, const QByteArray& second) {
  qsizetype at = 0;
  while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
  const auto around = [at](const QByteArray& bytes) {
    const qsizetype from = std::max<qsizetype>(0, at - 40);
    return QString::fromUtf8(bytes.mid(from, 100));
  };
  return QStringLiteral("%1 and %2 bytes, first difference at %3: \"%4\" / \"%5\"")
      .arg(first.size())
      .arg(second.size())
      .arg(at)
      .arg(around(first), around(second));
}

namespace {

// The readers give leading points at (0, 0) the position of the first point
// whose latitude and longitude are both non-zero, and keep no points when
// there is none. True when the positions written with Decimals decimals
// hold such a point and do not start at (0, 0), so that the reader keeps
// every position as written.
bool KeepsWrittenPositions(const GpsRecordingView& view, int decimals) {
  const double half = 0.5 * std::pow(10.0, -decimals);
  const auto zero = [half](float value) { return std::fabs(double(value)) < half; };
  const size_t count = std::min(view.latitudes.size(), view.longitudes.size());
  if (count == 0 || (zero(view.latitudes[0]) && zero(view.longitudes[0]))) return false;
  for (size_t k = 0; k < count; ++k)
    if (!zero(view.latitudes[k]) && !zero(view.longitudes[k])) return true;
  return false;
}

// Writes the loaded recording; empty when the program would not write it.
bool WriteLoaded(const GpsRoundTrip& trip, QByteArray& bytes) {
  // The writers read points 0 to last only, which the gathering sets: one
  // block for every write, not cleared (660 KB a time, three times an input).
  static const auto points = std::make_unique<TTrackPoints>();
  const int last = GatherExportPoints(*points);
  if (last < 0 || last + 1 < trip.fewestPoints) return false;
  bytes = trip.write(*points, last);
  return true;
}

void ReadBack(const GpsRoundTrip& trip, const QByteArray& bytes, int pass) {
  FuzzResetRecording();
  FuzzAnswerQuestionsNo();
  bool loaded = false;
  try {
    loaded = trip.read(bytes);
  } catch (const GpsConversionError& error) {
    FuzzFail(trip.target,
             QStringLiteral("write %1 does not read back: %2").arg(pass).arg(QString::fromUtf8(error.what())));
  }
  FUZZ_CHECK(trip.target, loaded, QStringLiteral("write %1 does not read back").arg(pass));
  CheckSampleIndexes(trip.target);
}

}  // namespace

void RunGpsRoundTrip(const GpsRoundTrip& trip, bool sameFirstBytes, bool sameLaterBytes) {
  QByteArray w1;
  if (!WriteLoaded(trip, w1)) return;
  // Taken after the write: writing gives an undated recording today's date.
  const GpsRecordingView first = TakeGpsRecording();
  // A coordinate written with too few decimals to differ from 0 (a track
  // along the equator or the prime meridian, within centimetres) makes
  // other points the leading ones, or leaves the file without a position:
  // its reader rightly builds another track.
  if ((trip.fields & kPositions) && !KeepsWrittenPositions(first, trip.positionDecimals)) return;
  ReadBack(trip, w1, 1);
  const GpsRecordingView second = TakeGpsRecording();
  CompareGpsRecordings(trip.target, first, second, trip.fields, trip.positionDecimals);

  QByteArray w2;
  FUZZ_CHECK(trip.target, WriteLoaded(trip, w2), QStringLiteral("the recording read back is not written again"));
  if (sameFirstBytes)
    FUZZ_CHECK(trip.target, w2 == w1, QStringLiteral("a second save differs: ") + FirstDifference(w1, w2));
  ReadBack(trip, w2, 2);
  CompareGpsRecordings(trip.target, second, TakeGpsRecording(), trip.fields, trip.positionDecimals);
  QByteArray w3;
  FUZZ_CHECK(trip.target, WriteLoaded(trip, w3), QStringLiteral("the recording read back twice is not written again"));
  FUZZ_CHECK(trip.target, !sameLaterBytes || w3 == w2,
             QStringLiteral("the saves of the file's own recording differ: ") + FirstDifference(w2, w3));
}
