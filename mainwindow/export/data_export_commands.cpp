/*
 * Connects the form's three export handler names with the functions that do the writing; the
 * lambdas ignore their action and capture nothing from the form.
 */
#include "mainwindow/export/data_export_commands.h"

#include "mainwindow/export/spreadsheet_export.h"
#include "mainwindow/export/text_exports.h"
#include "mainwindow/export/trainer_course_export.h"
#include "mainwindow/frame/form_trailvex.h"

#include <QGuiApplication>

void BindDataExportCommands(TFormTrailvex& form) {
  // With Shift the text table also opens in the list window.
  form.RegisterHandler(QStringLiteral("Textdateierstellen1Click"), [](QAction*) {
    // Asks for the key state at the moment of the click, so each run decides anew.
    CreateTextTable(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
  });
  form.RegisterHandler(QStringLiteral("Excelbergabe1Click"), [](QAction*) { ExportSpreadsheet(); });
  form.RegisterHandler(QStringLiteral("Computrainer1Click"), [](QAction*) { CreateTrainerCourse(); });
}
