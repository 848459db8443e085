#include "mainwindow/export/gps_export_commands.h"

#include "formats/gps_export_file.h"
#include "formats/gps_multitrack.h"
#include "formats/gpx_writer.h"
#include "formats/kml_writer.h"
#include "formats/ovl_writer.h"
#include "formats/tcx_course_writer.h"
#include "mainwindow/frame/command_table.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/shell.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace {

const QString kApplicationError = QStringLiteral("Externe GPX-Anwendung konnte nicht geöffnet werden!");
const QString kExtensionsWarning = QStringLiteral(
    "ACHTUNG: GPX-Export mit Extensions aktiviert (es handelt sich hierbei um ein nicht "
    "offizieles GPS-Format!).");
const QString kSpeedCaption = QStringLiteral("Vorgabetempo zuweisen");
const QString kSpeedPrompt = QStringLiteral("ø-Geschwindigkeit (Wertebreich: 1..99 km/h)");
constexpr double kDefaultCourseSpeed = 25.0;

std::function<Qt::KeyboardModifiers()>& ModifiersHook() {
  static std::function<Qt::KeyboardModifiers()> hook;
  return hook;
}

bool ShiftHeld() {
  const Qt::KeyboardModifiers keys = ModifiersHook() ? ModifiersHook()() : QGuiApplication::queryKeyboardModifiers();
  return keys.testFlag(Qt::ShiftModifier);
}

void ShowError(const QString& text) { Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), text); }

// What a writer answered, told to the user: the written file (unless quiet)
// or the failure. True when the file was written.
bool ReportWritten(const QString& kind, const GpsWriteResult& result, bool announce) {
  if (result.Status == GpsWriteStatus::Failed) ShowError(result.Error);
  if (result.Written() && announce) ShowGpsFileCreated(kind, result.Path);
  return result.Written();
}

// The writers name their files after this; an unnamed recording takes the
// stand-in name, while the setting itself stays empty, so that saving still
// asks for a name.
QString ExportName() {
  return Options.ProfileFileName.isEmpty() ? QString::fromLatin1(kGpsDummyName) : Options.ProfileFileName;
}

QString TourName() { return RecordingInfo ? RecordingInfo->TourName : QString(); }

// Gathers the points and hands them to the writer. A coordinate line that
// does not read ends the command with its message. The writers may leave the
// progress bar shown.
template <typename Write>
void RunExport(Write&& write) {
  if (GPSCoordList.Count() == 0) return;
  auto points = std::make_unique<TTrackPoints>();
  int last = -1;
  try {
    last = GatherCoordinatePoints(*points);
  } catch (const GpsConversionError& error) {
    ShowError(QString::fromUtf8(error.what()));
    return;
  }
  write(*points, last);
  MainWindow().HideProgress();
}

// The configured application of a user item (Tags 1..3: "MAPSP", "GTAP",
// "GPSAP"), started with the written file as its one argument.
void StartGpxApplication(int tag, const QString& gpxFile) {
  const QString paths[] = {Options.UserApp1Path, Options.UserApp2Path, Options.UserApp3Path};
  const QString& program = paths[tag - 1];
  const bool started = !program.isEmpty() && Shell().StartDetached(program, {QDir::toNativeSeparators(gpxFile)});
  if (!started) ShowError(kApplicationError);
}

// The GPX track or route. kind: GpxMode; tag: the user application to start
// afterwards (1..3), 0 for none.
void ExportGpx(uint8_t kind, bool forApplication, int tag) {
  RunExport([&](const TTrackPoints& points, int last) {
    GpxWriteRequest request;
    request.Points = &points;
    request.LastIndex = last;
    request.FileName = ExportName();
    request.TourName = TourName();
    request.Mode = static_cast<GpxMode>(kind);
    const GpsWriteResult result = WriteGpxFile(request);
    // An application is never handed a file that was not written.
    if (!ReportWritten(QStringLiteral("GPX"), result, !forApplication)) return;
    if (tag >= 1 && tag <= 3) StartGpxApplication(tag, result.Path);
  });
}

// The tour's earth-viewer attachment in the KMZ folder; empty when there is
// none (or no profile name). An archive an earlier export left in the work
// folder is not reused: it may predate edits of the recording.
QString ExistingAttachment() {
  if (Options.ProfileFileName.isEmpty() || Options.KmzFolder.isEmpty()) return QString();
  QString name = Options.ProfileFileName;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return ExistingFileAnyCase(IncludeBackslash(Options.KmzFolder) + QFileInfo(name).completeBaseName() +
                             QStringLiteral(".kmz"));
}

}  // namespace

void SetGpsExportModifiers(std::function<Qt::KeyboardModifiers()> modifiers) { ModifiersHook() = std::move(modifiers); }

int GatherCoordinatePoints(TTrackPoints& points) {
  const QStringList& lines = GPSCoordList.Lines();
  const int count = std::min(int(lines.size()), SampleArraySize);
  constexpr double lowest = std::numeric_limits<int32_t>::min();
  constexpr double highest = std::numeric_limits<int32_t>::max();
  for (int k = 0; k < count; ++k) {
    double latitude = 0, longitude = 0, altitude = 0;
    if (!TrackPointList::ParseLine(lines[k], latitude, longitude, altitude))
      throw GpsConversionError(QStringLiteral("'%1' ist keine gültige Koordinate").arg(lines[k]));
    points.Latitude[k] = static_cast<float>(latitude);
    points.Longitude[k] = static_cast<float>(longitude);
    points.Altitude[k] = static_cast<int32_t>(std::clamp(std::round(altitude), lowest, highest));
  }
  return count - 1;
}

double ParseCourseSpeed(const QString& answer) {
  QString text = answer;
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  const DecimalPointGuard point;
  double speed = 0;
  if (!TryStrToFloat(text, speed) || !std::isfinite(speed)) return kDefaultCourseSpeed;
  return speed;
}

// ---- The commands ------------------------------------------------------------------

void mnuGEClick() {
  // The tour's attachment is opened as it is; otherwise every export writes
  // the recording as it is now.
  if (const QString attachment = ExistingAttachment(); !attachment.isEmpty()) {
    OpenKmzInEarthViewer(Options.ProfileFileName);
    return;
  }
  RunExport([](const TTrackPoints& points, int last) {
    KmlWriteRequest request;
    request.Points = &points;
    request.LastIndex = last;
    request.FileName = ExportName();
    request.TourName = TourName();
    request.Interactive = true;
    request.Samples = LoadedRecordingSamples();
    request.Settings = KmlSettingsFromOptions();
    const KmlWriteResult result = WriteKmlFile(request);
    if (result.Status == KmlWriteStatus::Failed) ShowError(result.Error);
  });
}

void mnuGPXDateigenerieren1Click(QAction* sender) {
  if (GPSCoordList.Count() == 0) return;
  const CommandRow* row = sender ? FindCommandRow(sender->objectName()) : nullptr;
  const bool menuItem = row && !row->IsButton();
  const int tag = menuItem ? sender->property("Tag").toInt() : 0;

  uint8_t kind = GpxTrack;
  if (menuItem && tag == 0 && ShiftHeld()) {
    kind = GpxTrackWithExtensions;
    Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"), kExtensionsWarning);
  }
  const bool forApplication = !menuItem || tag > 0;
  ExportGpx(kind, forApplication, menuItem ? tag : 0);
}

void mnuGPXDateigenerieren2Click() { ExportGpx(GpxRoute, false, 0); }

void GarminCRSDateigenerieren1Click() {
  if (GPSCoordList.Count() == 0) return;
  const double average = RecordingInfo ? RecordingInfo->AvgSpeed : 0;
  const bool noTimes = !Recording || Recording->TimeText[1].isEmpty();
  // Without the question the speed is 0: the course keeps the recorded times.
  double speed = 0;
  if (ShiftHeld() || !(average > 0) || noTimes) {
    QString answer = average > 0 ? FormatFloat(QStringLiteral("0.00"), average) : QStringLiteral("25.00");
    if (!Dialogs().inputText(kSpeedCaption, kSpeedPrompt, answer)) return;
    speed = ParseCourseSpeed(answer);
  }
  RunExport([speed](const TTrackPoints& points, int last) {
    CourseWriteRequest request;
    request.Points = &points;
    request.LastIndex = last;
    request.FileName = ExportName();
    request.TourName = TourName();
    request.Speed = speed;
    ReportWritten(QStringLiteral("CRS"), WriteCourseTcx(request), true);
  });
}

void OVLDateigenieren1Click() {
  RunExport([](const TTrackPoints& points, int last) {
    OvlWriteRequest request;
    request.Points = &points;
    request.LastIndex = last;
    request.FileName = ExportName();
    request.Interactive = true;
    ReportWritten(QStringLiteral("OVL"), WriteOvlFile(request), true);
  });
}

// ---- Binding -----------------------------------------------------------------------

void BindGpsExportCommands(TFormTrailvex& form) {
  form.RegisterHandler(QStringLiteral("mnuGEClick"), [](QAction*) { mnuGEClick(); });
  form.RegisterHandler(QStringLiteral("mnuGPXDateigenerieren1Click"),
                       [](QAction* sender) { mnuGPXDateigenerieren1Click(sender); });
  form.RegisterHandler(QStringLiteral("mnuGPXDateigenerieren2Click"), [](QAction*) { mnuGPXDateigenerieren2Click(); });
  form.RegisterHandler(QStringLiteral("GarminCRSDateigenerieren1Click"),
                       [](QAction*) { GarminCRSDateigenerieren1Click(); });
  form.RegisterHandler(QStringLiteral("OVLDateigenieren1Click"), [](QAction*) { OVLDateigenieren1Click(); });
}
