/*
 * Connects the report preview, the totals page and the log view to the main window by installing
 * callbacks, so the reports need no knowledge of the window class.
 */
#include "mainwindow/tourdb/report_commands.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/print/pdf_output.h"
#include "mainwindow/print/printing.h"
#include "tourdb/browser/log_view_page.h"
#include "tourdb/reports/log_list_report.h"
#include "tourdb/reports/report_preview.h"
#include "tourdb/reports/totals_report.h"
#include "tourdb/window/totals_page.h"

#include <QPointer>
#include <QToolBar>

void BindReportCommands(TFormTrailvex& form) {
  ReportPreviewHooks& hooks = ReportPreviewPageHooks();
  hooks.PdfFileName = [](int kind, const QString& name) { return PdfFileName(kind, name); };
  hooks.HasDefaultPrinter = [] { return HasDefaultPrinter(); };
  // The hooks can outlive the window; the guarded pointer turns null with it, and the tool bar
  // then counts as hidden.
  QPointer<TFormTrailvex> window(&form);
  hooks.ToolbarVisible = [window] { return window && window->Toolbar && window->Toolbar->isVisible(); };
  // The sense is reversed: PutToolbarAway takes true for hiding.
  hooks.SetToolbarVisible = [window](bool visible) {
    if (window) window->PutToolbarAway(!visible);
  };
  SetTotalsReportShower([](const QHash<QString, QString>& labels) { ShowTotalsReport(labels); });
  LogViewPageHooks().Report = [](const QList<QStringList>& rows) { ShowLogListReport(rows); };
}
