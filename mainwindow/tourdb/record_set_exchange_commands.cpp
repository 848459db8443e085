#include "mainwindow/tourdb/record_set_exchange_commands.h"

#include "mainwindow/export/send_data.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/tourdb/balance_chart_drawing.h"
#include "tourdb/exchange/import_export_page.h"

void BindRecordSetExchangeCommands(TFormTrailvex&) {
  ImportExportHooks& hooks = ImportExportPageHooks();
  // A mail that could not be handed on reports itself; the archive stays.
  hooks.Send = [](const QString& path) { SendData(path, 0); };
  hooks.CurrentUserName = [] { return BalanceChartUserName(); };
}
