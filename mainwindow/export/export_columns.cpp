/*
 * Shared groundwork for exports: file naming, the write with its messages, and the ride time and
 * slope columns. WriteExportFile takes the content as a callback, so the lines are built while the
 * busy cursor shows. RideTimeColumn carries its day counter from row to row, so rows must be
 * passed in recording order.
 */
#include "mainwindow/export/export_columns.h"

#include "model/export_folder.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/sample_days.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>

namespace {
constexpr int kWaveExportWritten = 8;
}  // namespace

QString ExportFolder() { return ProgramExportFolder(); }

bool MakeExportFolder() { return MakeProgramExportFolder(); }

QString ExportFileName(const QString& extension) {
  // The name may carry a folder (a concatenation names its temporary file
  // by its path); the export always goes into the "Exporte" folder.
  const QString name = QFileInfo(Options.ProfileFileName.trimmed()).fileName();
  // Only the last suffix is dropped: "tour.a.hrm" gives "tour.a". A name such as ".hrm" has an
  // empty base and is kept whole; an empty name becomes "Export".
  const QString base = name.isEmpty() ? QStringLiteral("Export") : QFileInfo(name).completeBaseName();
  return (base.isEmpty() ? name : base) + extension;
}

bool WriteExportFile(const QString& name, const std::function<QStringList()>& make, const QString& fileKind,
                     const QString& doneKind, QStringList* lines) {
  MainWindowServices& window = MainWindow();
  window.SetCursor(CursorShape::PageAnimation);
  const QString folder = ExportFolder();
  const QString path = folder + name;
  const bool folderMade = MakeExportFolder();
  const QStringList made = make();
  QString reason;
  // Without the folder the write is skipped and the reason stays empty, so the failure branch
  // supplies its own.
  const bool written = folderMade && WriteFileAtomically(path, ListToText(made), &reason);
  // Restored before either message box opens.
  window.SetCursor(CursorShape::Default);
  if (!written) {
    if (!folderMade)
      reason = QStringLiteral("Das Verzeichnis '") + QDir::toNativeSeparators(folder) +
               QStringLiteral("' konnte nicht angelegt werden.");
    QString text = fileKind + QStringLiteral(" '") + QDir::toNativeSeparators(path) +
                   QStringLiteral("' konnte nicht geschrieben werden.");
    if (!reason.isEmpty()) text += QStringLiteral("\r\n") + reason;
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), text);
    return false;
  }
  PlayWaveResource(kWaveExportWritten);
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                        QStringLiteral("\r") + doneKind + QStringLiteral(" wurde im Verzeichnis\r\n") +
                            QDir::toNativeSeparators(folder) + name + QStringLiteral("\r\nerstellt."));
  // The caller's list is filled only on success; after a failure it keeps its old content.
  if (lines) *lines = made;
  return true;
}

RideTimeColumn::RideTimeColumn(const QString& startText) {
  int start = 0;
  // Seeds the counter with the start time, so later clock times count from there.
  if (HmsToSeconds(startText, start)) counter_.Next(start);
}

QString RideTimeColumn::Next(const QString& timeText, int64_t elapsedSeconds) {
  int clock = 0;
  // An unreadable time leaves the last elapsed value, so that row repeats it.
  if (HmsToSeconds(timeText, clock)) elapsed_ = WithElapsedDays(counter_.Next(clock), elapsedSeconds);
  return RideTimeText(elapsed_);
}

QString RideTimeText(int seconds) {
  // Widened to 64 bits first, because the lowest int has no positive counterpart. -3725 splits
  // into 1 h, 2 min, 5 s behind a minus sign.
  const int64_t span = std::llabs(int64_t(seconds));
  const QString text =
      TwoDigits(span / 3600) + QLatin1Char(':') + TwoDigits(span / 60 % 60) + QLatin1Char(':') + TwoDigits(span % 60);
  return seconds < 0 ? QLatin1Char('-') + text : text;
}

// The first sample has no predecessor and gives 0. The caller keeps the index within the
// recording.
double SlopePercent(int index, int first) {
  if (!Recording || index <= first || index <= 0) return 0;
  const double dx = Recording->Distance[index] - Recording->Distance[index - 1];
  // Standstill or backward distance gives 0 instead of a division by zero. A distance step of 0.05
  // with a 2 m rise gives 2 * 100 / 50 = 4 percent.
  if (dx * 1000 <= 0) return 0;
  return double(Recording->Altitude[index] - Recording->Altitude[index - 1]) * 100.0 / (dx * 1000.0);
}
