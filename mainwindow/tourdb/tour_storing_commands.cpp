#include "mainwindow/tourdb/tour_storing_commands.h"

#include "mainwindow/tourdb/tour_database_opening.h"
#include "tourdb/frame/tour_database_links.h"

void BindTourStoringCommands(TFormTrailvex&) {
  // The overview lists the snapshots of the loaded recording, or says that
  // none were found.
  SetSnapshotOverviewHandler([](const QString&) { ShowSnapshotOverview(); });
}
