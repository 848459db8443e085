/*
 * Writes the shown distance range as a course of distance and grade pairs. TrainerCourseLines
 * walks the samples, measures from the last written point and adds a line once the step is longer
 * than TrainerMinimumSegment. CreateTrainerCourse supplies the file name, which also goes into the
 * course header, and leaves the writing to WriteExportFile.
 */
#include "mainwindow/export/trainer_course_export.h"

#include "formats/gpx_writer.h"
#include "mainwindow/export/export_columns.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_queries.h"
#include "model/sounds.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <QDir>
#include <algorithm>

namespace {

// A line break in the tour name would end the header line early.
QString OneLine(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

}  // namespace

// An interval of 20 gives 2 units; an interval of 3 rounds to 0 and is raised to 1. The floor
// keeps steps of zero length out of the grade's division.
int TrainerMinimumSegment() { return std::max<int>(1, int(Round(Options.ExtractInterval * 0.1))); }

QStringList TrainerCourseLines(const QString& fileName) {
  QStringList lines;
  lines << QStringLiteral("[COURSE HEADER]") << QStringLiteral("UNITS = METRIC")
        << QStringLiteral("DESCRIPTION = ") + OneLine(RecordingInfo ? RecordingInfo->TourName : QString())
        << QStringLiteral("FILE NAME = ") + fileName << QStringLiteral("DISTANCE\tGRADE\t\tWIND")
        << QStringLiteral("COMMENTS = Erstellt mit Trailvex ") + GpxVersionText()
        << QStringLiteral("[END COURSE HEADER]") << QString() << QStringLiteral("[COURSE DATA]");

  int first = 0, last = 0, beforeFirst = 0;
  if (Recording && LastSample >= 0 && FindSectionIndices(first, last, beforeFirst)) {
    const DecimalPointGuard point;
    const TKVQType& r = *Recording;
    const int segment = TrainerMinimumSegment();
    double startDistance = r.Distance[first];
    int32_t startAltitude = r.Altitude[first];
    for (int i = first; i <= last && i <= MaxSamples; ++i) {
      const double d = r.Distance[i] - startDistance;
      // d is in km, so d * 100 counts units of 10 m: with a segment of 2, 0.015 km gives 1.5 and
      // is skipped.
      if (d * 100 <= segment) continue;
      // Metres climbed over metres ridden: 20 m on 0.5 km is 2000 / 500, a grade of 4 percent.
      const double grade = double(r.Altitude[i] - startAltitude) * 100.0 / (d * 1000.0);
      lines << QStringLiteral(" ") + FormatFloat(QStringLiteral(".0#"), d) + QStringLiteral("\t\t") +
                   FormatFloat(QStringLiteral("0.#"), grade) + QStringLiteral("\t\t0");
      // The start moves on with written lines alone, so skipped steps add up in distance and
      // climb.
      startDistance = r.Distance[i];
      startAltitude = r.Altitude[i];
    }
  }
  lines << QStringLiteral("[END COURSE DATA]");
  return lines;
}

void CreateTrainerCourse() {
  if (!Options.RecordingLoaded) return;
  const QString name = ExportFileName(QStringLiteral(".crs"));
  WriteExportFile(
      name, [&name] { return TrainerCourseLines(name); }, QStringLiteral("Die Computrainer-Datei"),
      QStringLiteral("Computrainer PC1 2D Datei"));
}
