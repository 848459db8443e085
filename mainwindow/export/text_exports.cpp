#include "mainwindow/export/text_exports.h"

#include "mainwindow/export/export_columns.h"
#include "model/data_folders.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <QDir>

namespace {

constexpr int kWaveExportWritten = 8;

}  // namespace

QStringList TextTableLines() {
  const DecimalPointGuard point;
  QStringList lines;
  lines << QStringLiteral("Fahrzeit:\tUhrzeit:\tStrecke:\tHöhe:\tGeschw:\tPuls:\tTemperatur:\tProzent:\tCadence:");
  if (!Recording || !RecordingInfo) return lines;
  const TKVQType& r = *Recording;
  RideTimeColumn rideTime(RecordingInfo->StartTime);
  for (int i = 0; i <= LastSample && i <= MaxSamples; ++i) {
    const QStringList fields = {rideTime.Next(r.TimeText[i]),
                                r.TimeText[i],
                                FormatFloat(QStringLiteral("0.00"), r.Distance[i]),
                                IntToStr(r.Altitude[i]),
                                FormatFloat(QStringLiteral("0.0"), r.Speed[i]),
                                IntToStr(r.HeartRate[i]),
                                FormatFloat(QStringLiteral("0.0"), r.Temperature[i]),
                                FormatFloat(QStringLiteral("0.0"), SlopePercent(i, 0)),
                                IntToStr(r.Cadence[i])};
    lines << fields.join(QLatin1Char('\t'));
  }
  return lines;
}

void CreateTextTable(bool showList) {
  if (!Options.RecordingLoaded) return;
  MainWindowServices& window = MainWindow();
  window.SetCursor(CursorShape::PageAnimation);
  const QString folder = ExportFolder();
  const QString name = ExportFileName(QStringLiteral(".txt"));
  const QString path = folder + name;
  const bool folderMade = MakeExportFolder();
  const QStringList lines = TextTableLines();
  QString reason;
  const bool written = folderMade && WriteFileAtomically(path, ListToText(lines), &reason);
  window.SetCursor(CursorShape::Default);
  if (!written) {
    if (!folderMade)
      reason = QStringLiteral("Das Verzeichnis '") + QDir::toNativeSeparators(folder) +
               QStringLiteral("' konnte nicht angelegt werden.");
    QString text = QStringLiteral("Die Textdatei '") + QDir::toNativeSeparators(path) +
                   QStringLiteral("' konnte nicht geschrieben werden.");
    if (!reason.isEmpty()) text += QStringLiteral("\r\n") + reason;
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), text);
    return;
  }
  PlayWaveResource(kWaveExportWritten);
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                        QStringLiteral("\rTextdatei wurde im Verzeichnis\r\n") + QDir::toNativeSeparators(folder) +
                            name + QStringLiteral("\r\nerstellt."));
  if (showList) {
    QStringList shown = lines;
    ShowListWindow(QStringLiteral("Textexport"), QStringLiteral("Datas"), 1, shown);
  }
}
