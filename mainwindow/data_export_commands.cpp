/*
 * Ties three handler names to the text, spreadsheet and trainer course exports; the lambdas
 * capture nothing, so they keep no reference to the form.
 */
#include "mainwindow/data_export_commands.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/spreadsheet_export.h"
#include "mainwindow/text_exports.h"
#include "mainwindow/trainer_course_export.h"

#include <QGuiApplication>

void BindDataExportCommands(TFormTrailvex& form) {
  // With Shift the text table also opens in the list window.
  form.RegisterHandler(QStringLiteral("Textdateierstellen1Click"), [](QAction*) {
    // Shift is queried when the command runs, not when it is bound.
    CreateTextTable(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
  });
  form.RegisterHandler(QStringLiteral("Excelbergabe1Click"), [](QAction*) { ExportSpreadsheet(); });
  form.RegisterHandler(QStringLiteral("Computrainer1Click"), [](QAction*) { CreateTrainerCourse(); });
}
