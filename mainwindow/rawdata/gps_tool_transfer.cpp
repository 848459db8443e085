/*
 * Runs the configured GPS tool behind a wait window, imports the file it wrote and keeps that file
 * under one fixed name. SplitToolParameters and GpsToolArguments build the command line, and
 * ConvertWithGpsBabel runs the steps in order.
 */
#include "mainwindow/rawdata/gps_tool_transfer.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/import/clipboard_imports.h"
#include "model/file_utils.h"
#include "model/fresh_recording.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/time_utils.h"
#include "platform/dialog_service.h"
#include "ui/smalldialogs/gps_wait_window.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

QStringList SplitToolParameters(const QString& text) {
  QStringList words;
  QString word;
  bool inWord = false;  // also true for a word that is empty so far ("")
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
      if (inWord) words << word;
      word.clear();
      inWord = false;
    } else if (c == QLatin1Char('\'')) {
      inWord = true;
      // Nothing is escaped inside single quotes. The loop stops on the closing quote, which the
      // outer loop then steps over; without one it takes the rest of the text.
      for (++i; i < n && text.at(i) != QLatin1Char('\''); ++i) word += text.at(i);
    } else if (c == QLatin1Char('"')) {
      inWord = true;
      for (++i; i < n && text.at(i) != QLatin1Char('"'); ++i) {
        const QChar d = text.at(i);
        // Inside double quotes a backslash only escapes the four characters listed, so "C:\temp"
        // keeps its backslash, while the same text without quotes becomes C:temp.
        if (d == QLatin1Char('\\') && i + 1 < n && QStringLiteral("\"\\$`").contains(text.at(i + 1))) {
          word += text.at(++i);
        } else {
          word += d;
        }
      }
    } else if (c == QLatin1Char('\\')) {
      inWord = true;
      // A backslash at the very end has nothing to escape and stands for itself.
      word += i + 1 < n ? text.at(++i) : c;
    } else {
      inWord = true;
      word += c;
    }
  }
  if (inWord) words << word;
  return words;
}

QStringList GpsToolArguments(const QString& toolPath, const QString& toolParams, const QString& targetFile) {
  if (!IsGpsBabelTool(toolPath)) return {QStringLiteral("GPSt,,") + targetFile};
  QStringList arguments{QStringLiteral("-p"), QString()};
  arguments << SplitToolParameters(toolParams.trimmed());
  // The output file comes last, because GPSBabel works through its arguments in order and needs
  // the formats from the parameters before it.
  arguments << QStringLiteral("-F") << targetFile;
  return arguments;
}

QString GpsTransferTargetFile() {
  return IncludeBackslash(Options.BaseFolder) + QStringLiteral("GPS_") + DatedFileName(QStringLiteral(".gpx"));
}

QString GpsTransferCopyFile() { return IncludeBackslash(Options.BaseFolder) + QStringLiteral("GPS_File.gpx"); }

void ConvertWithGpsBabel() {
  MainWindowServices& window = MainWindow();
  const QString target = GpsTransferTargetFile();
  const QString copy = GpsTransferCopyFile();

  bool imported = false;
  {
    TFormProg wait(DialogParentWindow());
    wait.Parameters = GpsToolArguments(Options.GpsToolPath, Options.GpsToolParams, target);
    window.SetCursor(CursorShape::Hourglass);
    // An empty Program skips the wait window, and nothing is imported.
    const bool ran = !wait.Program.isEmpty() && wait.ShowModal() == TFormProg::ResultFinished;
    if (ran && QFileInfo::exists(target)) {
      QThread::msleep(100);
      window.ProcessEvents();
      NameImportFile(target);
      window.Import(false, true, false, false, true, QString());
      imported = true;
    }
  }

  // Each transfer replaces the copy of the one before, so that the recent
  // list keeps one entry for all of them. A cancelled or failed run leaves
  // everything as it was.
  if (imported && QFileInfo::exists(target)) {
    // QFile::rename does not overwrite, so the old copy has to go first. If the renaming fails,
    // the recent list stays unchanged.
    if (QFileInfo::exists(copy)) DeleteFilesSilent(copy);
    if (QFile::rename(target, copy)) window.AddToRecentFiles(copy);
  }
  // Reached on success, failure and cancelling alike, so the hourglass does not stay.
  window.SetCursor(CursorShape::Default);
}

void BindGpsToolCommands(TFormTrailvex& form) {
  form.RegisterHandler(QStringLiteral("mnuGPSClipClick"), [](QAction*) { ImportGpsFromClipboard(); });
  form.RegisterHandler(QStringLiteral("mnuTacxAnalyserClipboardImportieren1Click"),
                       [](QAction*) { ImportAnalyserClipboard(); });
}
