/*
 * Ties the menu command to a handler that passes the current profile path to SendData.
 */
#include "mainwindow/export/mail_commands.h"

#include "mainwindow/export/send_data.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/options.h"

void KVQDatei1Click() { SendData(Options.ProfilePath, 0); }

void BindMailCommands(TFormTrailvex& form) {
  form.RegisterHandler(QStringLiteral("KVQDatei1Click"), [](QAction*) { KVQDatei1Click(); });
}
