/*
 * Turns the loaded recording into tab-separated lines and has them written as a text file.
 * CreateTextTable checks that a recording is loaded, passes TextTableLines to WriteExportFile as
 * the producer of the content and gets the lines back for the list window. The samples come from
 * the global Recording, RecordingInfo and LastSample.
 */
#include "mainwindow/export/text_exports.h"

#include "mainwindow/export/export_columns.h"
#include "model/column_text_readers.h"
#include "model/data_folders.h"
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

QStringList TextTableLines() {
  // Numbers are formatted with a point while this guard lives, so 12.5 km becomes 12.50 whatever
  // separator the program shows.
  const DecimalPointGuard point;
  QStringList lines;
  // The source kind after the headings: read back, the rows count their
  // climb as the recording does.
  lines << QStringLiteral("Fahrzeit:\tUhrzeit:\tStrecke:\tHöhe:\tGeschw:\tPuls:\tTemperatur:\tProzent:\tCadence:\t") +
               TextExportSourceField(OriginalSourceType());
  // Without a recording the result is the heading line alone, not an empty list.
  if (!Recording || !RecordingInfo) return lines;
  const TKVQType& r = *Recording;
  RideTimeColumn rideTime(RecordingInfo->StartTime);
  // A tour without temperature leaves the field empty: the mark that stands
  // for none is no value.
  const bool temperatures = HasTemperature();
  for (int i = 0; i <= LastSample && i <= MaxSamples; ++i) {
    // Ride time counts from the first sample: Seconds of 36060 after a start at 36000 gives 60.
    const QStringList fields = {rideTime.Next(r.TimeText[i], int64_t(r.Seconds[i]) - r.Seconds[0]),
                                r.TimeText[i],
                                FormatFloat(QStringLiteral("0.00"), r.Distance[i]),
                                IntToStr(r.Altitude[i]),
                                FormatFloat(QStringLiteral("0.0"), r.Speed[i]),
                                IntToStr(r.HeartRate[i]),
                                temperatures ? FormatFloat(QStringLiteral("0.0"), r.Temperature[i]) : QString(),
                                FormatFloat(QStringLiteral("0.0"), SlopePercent(i, 0)),
                                IntToStr(r.Cadence[i])};
    lines << fields.join(QLatin1Char('\t'));
  }
  return lines;
}

void CreateTextTable(bool showList) {
  if (!Options.RecordingLoaded) return;
  QStringList lines;
  // The return on failure keeps the list window from showing a table that was not written.
  if (!WriteExportFile(ExportFileName(QStringLiteral(".txt")), TextTableLines, QStringLiteral("Die Textdatei"),
                       QStringLiteral("Textdatei"), &lines))
    return;
  if (showList) ShowListWindow(QStringLiteral("Textexport"), QStringLiteral("Datas"), 1, lines);
}
