#include "mainwindow/export/export_columns.h"

#include "model/file_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>

QString ExportFolder() {
  // Without a work folder "Exporte" would land in the current folder.
  if (Options.WorkFolder.isEmpty()) return QString();
  return IncludeBackslash(IncludeBackslash(Options.WorkFolder) + QStringLiteral("Exporte"));
}

bool MakeExportFolder() {
  const QString folder = ExportFolder();
  return !folder.isEmpty() && QDir().mkpath(folder);
}

QString ExportFileName(const QString& extension) {
  // The name may carry a folder (a concatenation names its temporary file
  // by its path); the export always goes into the "Exporte" folder.
  const QString name = QFileInfo(Options.ProfileFileName.trimmed()).fileName();
  const QString base = name.isEmpty() ? QStringLiteral("Export") : QFileInfo(name).completeBaseName();
  return (base.isEmpty() ? name : base) + extension;
}

RideTimeColumn::RideTimeColumn(const QString& startText) {
  int start = 0;
  if (HmsToSeconds(startText, start)) counter_.Next(start);
}

QString RideTimeColumn::Next(const QString& timeText) {
  int clock = 0;
  if (HmsToSeconds(timeText, clock)) elapsed_ = counter_.Next(clock);
  return RideTimeText(elapsed_);
}

QString RideTimeText(int seconds) {
  const int64_t span = std::llabs(int64_t(seconds));
  const QString text =
      TwoDigits(span / 3600) + QLatin1Char(':') + TwoDigits(span / 60 % 60) + QLatin1Char(':') + TwoDigits(span % 60);
  return seconds < 0 ? QLatin1Char('-') + text : text;
}

double SlopePercent(int index, int first) {
  if (!Recording || index <= first || index <= 0) return 0;
  const double dx = Recording->Distance[index] - Recording->Distance[index - 1];
  if (dx * 1000 <= 0) return 0;
  return double(Recording->Altitude[index] - Recording->Altitude[index - 1]) * 100.0 / (dx * 1000.0);
}
