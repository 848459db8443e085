#include "formats/course_header_reader.h"

#include "formats/gps_multitrack.h"
#include "formats/import_hand_over.h"
#include "model/given_altitudes.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <cmath>

namespace {

void StoreCourseSample(THRMType& b, int index, double distance, int32_t altitude) {
  b.Comment[index] = QString();
  b.TimeText[index] = QStringLiteral("00:00:00");
  b.Distance[index] = distance;
  b.Altitude[index] = altitude;
  b.Temperature[index] = NoTemperature;
  b.HeartRate[index] = 0;
  b.Speed[index] = 0;
}

}  // namespace

bool ReadCourseHeaderFile(const ImportLines& Lines, int StartAltitude) {
  const int lineCount = static_cast<int>(Lines.size());
  if (!BeginLineImport(lineCount)) return false;
  THRMType& b = *ImportBuffer;
  THRMGenType& info = *RecordingInfo;

  int count = 0;
  double distance = 0;
  int32_t altitude = StartAltitude;
  {
    const DecimalPointGuard point;
    bool data = false;
    for (int i = 0; i < lineCount; ++i) {
      ShowLineProgress(i, lineCount);
      const QString& line = Lines.at(i);
      if (!data) {
        if (line.startsWith(QLatin1String("DESCRIPTION ="))) {
          info.TourName = line.mid(14);
        } else if (line.startsWith(QLatin1String("COMMENTS ="))) {
          CommentLines << line.mid(11);
        } else if (line == QLatin1String("[COURSE DATA]")) {
          data = true;
          distance = 0;
          altitude = StartAltitude;
          StoreCourseSample(b, 0, distance, altitude);
          count = 1;
        }
        continue;
      }
      if (line.isEmpty() || line == QLatin1String("[END COURSE DATA]")) break;
      // The lap mark a trainer program writes after a segment.
      if (line.trimmed() == QLatin1String("LAP")) continue;
      // The segments never outnumber the lines, which the limit check has
      // bounded; the test only keeps the buffer safe.
      if (count > MaxSamples) break;
      // The columns as written: a line without the wind column keeps its
      // gradient where it stands. Other trainer programs separate the
      // columns by blanks; a line without a TAB is split at them.
      const QStringList fields =
          line.contains(QLatin1Char('\t')) ? line.split(QLatin1Char('\t')) : line.simplified().split(QLatin1Char(' '));
      const double length = GpsNumber(fields.at(0));
      // The gradient column; the double-TAB layout leaves it empty and has
      // the gradient one column further.
      const QString gradientText = fields.value(1).trimmed().isEmpty() ? fields.value(2) : fields.value(1);
      const double gradient = GpsNumber(gradientText);
      altitude += RoundHalfAway(length * 1000.0 * gradient * 0.01);
      distance += length;
      StoreCourseSample(b, count, distance, altitude);
      ++count;
    }
  }

  MainWindow().HideProgress();
  info.Date = FormatDateText(ClockToday());
  info.Distance = distance;
  info.StartTime = QStringLiteral("12:00:00");
  SetNoHeartRateSummary();
  info.Duration = EstimatedRideDuration(distance);
  info.MovingTime = info.Duration;
  // Heights from the start height and the slopes, not measured.
  KeepImportAltitudes = true;
  return HandOverImport(count - 1, 3, 1);
}

ImportReaderResult ReadCourseHeaderImport(ImportContext& context) {
  // From the start altitude the dispatcher asked before.
  return ImportReaderResultOf(ReadCourseHeaderFile(TextLinesOf(context), context.StartAltitude));
}
