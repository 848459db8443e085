/*
 * Fills three callbacks of the shared tour link table, so that code holding only that table can
 * start the recording's export or load points for a track view.
 */
#include "mainwindow/tourdb/tour_link_commands.h"

#include "formats/coordinate_list_points.h"
#include "formats/gps_multitrack.h"
#include "formats/kml_points.h"
#include "mainwindow/export/gps_export_commands.h"
#include "platform/dialog_service.h"
#include "tourdb/frame/tour_database_links.h"

#include <QStringList>

void BindTourLinkCommands(TFormTrailvex&) {
  TourLinkHooks& links = TourLinks();
  links.WriteRecordingKmz = [] { mnuGEClick(); };
  links.PreviewKmz = [](const QString& kmzPath) {
    QStringList work, points;
    LoadKmlPoints(work, points, kmzPath, false);
  };
  links.PreviewRecording = [] {
    try {
      LoadCoordinateListPoints(true, nullptr);
    } catch (const GpsConversionError& error) {
      // The exception ends here as a message and never reaches the hook's caller.
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QString::fromUtf8(error.what()));
    }
  };
}
