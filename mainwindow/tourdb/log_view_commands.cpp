/*
 * Fills two hooks of the log view page: the save question, passed on with its answer, and the
 * mailing of a file.
 */
#include "mainwindow/tourdb/log_view_commands.h"

#include "mainwindow/export/send_data.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/save_question.h"
#include "tourdb/browser/log_view_page.h"

void BindLogViewCommands(TFormTrailvex&) {
  LogViewHooks& hooks = LogViewPageHooks();
  hooks.ChangeAbfrage = [] { return ChangeAbfrage(); };
  hooks.SendFile = [](const QString& path) { SendData(path, 0); };
}
