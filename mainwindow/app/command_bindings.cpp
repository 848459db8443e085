// The one list of the main window's command bindings: every room binds the
// rows of the command table it answers (RegisterHandler) and installs its
// keys, filters and menus. The window runs it while it is made, after its own
// handlers; a new room's Bind...Commands call goes here.

#include "mainwindow/export/data_export_commands.h"
#include "mainwindow/export/gps_export_commands.h"
#include "mainwindow/export/html_export.h"
#include "mainwindow/export/mail_commands.h"
#include "mainwindow/export/picture_exports.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/mapview/form_gps_view.h"
#include "mainwindow/presentation/animation_filter.h"
#include "mainwindow/presentation/playlist_commands.h"
#include "mainwindow/presentation/presentation_commands.h"
#include "mainwindow/print/pdf_output.h"
#include "mainwindow/print/print_commands.h"
#include "mainwindow/tools/profile_tools_opening.h"  // profile tools
#include "mainwindow/tourdb/log_view_commands.h"
#include "mainwindow/tourdb/map_page_commands.h"
#include "mainwindow/tourdb/record_set_exchange_commands.h"
#include "mainwindow/tourdb/record_set_navigation.h"
#include "mainwindow/tourdb/report_commands.h"
#include "mainwindow/tourdb/tour_browser_commands.h"
#include "mainwindow/tourdb/tour_database_opening.h"
#include "mainwindow/tourdb/tour_report_command.h"
#include "mainwindow/tourdb/tour_storing_commands.h"
#include "mainwindow/tourdb/year_chart_commands.h"
// Tour database links: earth viewer and track preview.
#include "mainwindow/tourdb/tour_link_commands.h"
#include "mainwindow/view/key_map.h"
#include "mainwindow/view/view_commands.h"

void BindAllCommands(TFormTrailvex& form) {
  BindPagingCommands(form);
  BindCurveCommands(form);
  BindBackgroundCommands(form);
  BindSnapshotCommands(form);
  BindChartSizeCommands(form);
  BindMapPageCommands(form);
  BindRecordSetExchangeCommands(form);
  BindTourReportCommands(form);
  BindTourBrowserCommands(form);
  BindReportCommands(form);
  BindTourStoringCommands(form);
  BindLogViewCommands(form);
  BindYearChartCommands(form);
  BindRecordSetNavigationCommands(form);
  BindTourDatabaseCommands(form);
  BindKeyMapCommands(form);
  BindCommandMapCommands(form);
  BindPlaylistCommands(form);
  BindPresentationCommands(form);
  BindMapViewCommands(form);
  InstallAnimationStopFilter(form);
  BindPdfCommands(form);
  BindPrintCommands(form);
  BindMailCommands(form);
  BindHtmlExportCommands(form);
  BindDataExportCommands(form);
  BindPictureExportCommands(form);
  BindGpsExportCommands(form);
  // Tour database links: earth viewer and track preview.
  BindTourLinkCommands(form);
  // Profile tools: smoothing editor command, curve scaling, percent markers.
  BindProfileToolCommands(form);
}
