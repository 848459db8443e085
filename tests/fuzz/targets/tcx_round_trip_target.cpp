// TCX course writer and course reader round trip. Byte 0: bit 0 set, the
// course is timed at (byte 0 >> 1) km/h (at least 1); clear, it keeps the
// recorded times. The rest is a course file (CRS or TCX), read with the
// course reader; the recording it gives is written, read back and compared
// (positions to the 6 decimals written), and written again.

#include "formats/course_reader.h"
#include "formats/gps_multitrack.h"
#include "formats/tcx_course_writer.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "round_trip_support.h"

namespace {
constexpr const char* kTarget = "tcx-round-trip";

bool ReadCourse(const QByteArray& bytes) {
  return ImportCourseBytes(bytes, QStringList(), QStringLiteral("input.crs"), false).Loaded;
}
}  // namespace

int FuzzTcxRoundTrip(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  FixClockForRoundTrip();
  const double speed = (data[0] & 1) ? qMax(1, data[0] >> 1) : 0.0;
  bool loaded = false;
  try {
    loaded = ReadCourse(FuzzBytes(data + 1, size - 1));
  } catch (const GpsConversionError&) {
    return 0;
  }
  if (!loaded) return 0;

  // The recorded times are written in UTC, less the offset the reader adds
  // back (EU summer time included): times and date come back as written.
  // A sample without a recorded clock is written as a stamp without one
  // ("2010-06-05TZ"), which the reader refuses as a whole file: such
  // recordings are written only as timed courses here.
  if (speed == 0)
    for (int i = 0; i <= LastSample && i < SampleArraySize; ++i) {
      int seconds = 0;
      if (!GpsClockSeconds(Recording->TimeText[i], seconds)) return 0;
    }
  // A date text that is no date (taken from a broken stamp, "21.08.200\x81")
  // cannot be converted: the writer puts it into local stamps as it stands,
  // by position, and a text of another shape or with escaped characters
  // gives stamps the reader cannot take apart. Such recordings are left out,
  // timed or not (the course reader's own tests cover the plain case).
  QDate day;
  if (!(TryParseDateText(RecordingInfo->Date, day) && day.isValid())) return 0;
  GpsRoundTrip trip;
  trip.target = kTarget;
  trip.fields = kPositions | kAltitudes | kHeartRates;
  if (speed == 0) trip.fields |= kTimes | kDate;
  trip.fewestPoints = 2;
  trip.write = [speed](const TTrackPoints& points, int last) {
    return CourseTcxBytes(points, last, RecordingInfo->TourName, speed);
  };
  trip.read = ReadCourse;
  // The lap's total time comes from the recording's duration, which the
  // first file may state differently from its times.
  RunGpsRoundTrip(trip, false);
  return 0;
}
