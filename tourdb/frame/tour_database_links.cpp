/*
 * Adds up the figures of listed tours for the summary box, and finds, opens, writes or deletes the
 * files that belong to a tour. KMZ, map picture and preview paths are built from the tour name by
 * TourFileIn, and IsFile then decides whether such a link exists. Calls to other windows run
 * through the hooks in TourLinks, where an unset hook falls back to a default or is skipped.
 * LinkButtonClick fills the window's single menu before it opens, since the menu's actions read
 * those fields when they are triggered. A TSummary must be fresh or reset before AddTour runs, and
 * is turned into text only afterwards.
 */
#include "tourdb/frame/tour_database_links.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/track_points.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/path_lookup.h"
#include "platform/shell.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/stored_names.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The callback lives in a function-local static, so it exists from the first call on, whatever the
// order in which globals are built. The reference lets SetSnapshotOverviewShower assign to it.
SnapshotOverviewShower& OverviewShower() {
  static SnapshotOverviewShower shower;
  return shower;
}

// Drops any folder part and cuts at the last dot: "x/a.b.hrm" with ".kmz" gives "a.b.kmz". A dot
// in first place is not taken for an extension, so ".tour" becomes ".tour.kmz" and not just
// ".kmz".
QString WithExtension(const QString& name, const QString& extension) {
  const QString bare = QFileInfo(name).fileName();
  const int dot = bare.lastIndexOf(QLatin1Char('.'));
  return (dot > 0 ? bare.left(dot) : bare) + extension;
}

// Empty means no folder is set or the name was refused. A path that is not empty does not prove
// that the file exists, so callers still ask IsFile.
QString TourFileIn(const QString& folder, const QString& fileName) {
  if (folder.isEmpty() || !IsSafeStoredName(fileName)) return {};
  return ResolveCaseInsensitive(IncludeBackslash(folder) + fileName);
}

bool IsFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// Each part shifts the total by a factor of 60: "1:02:03" runs 1, 62, 3723. Anything but three
// non-negative numbers gives 0. Minutes and seconds above 59 are accepted, so "0:90:00" is 5400.
int DurationSeconds(const QString& text) {
  const QStringList parts = text.trimmed().split(QLatin1Char(':'));
  if (parts.size() != 3) return 0;
  int total = 0;
  for (const QString& part : parts) {
    bool ok = false;
    const int value = part.trimmed().toInt(&ok);
    if (!ok || value < 0) return 0;
    total = total * 60 + value;
  }
  return total;
}

QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

// ---- Summary ----------------------------------------------------------------------

void TSummary::ResetSummary() {
  MaxDistance = TotalDistance = MaxSpeed = MaxAvgSpeed = AvgSpeedSum = 0;
  MaxAscent = MaxDuration = TotalDuration = MaxHeartRate = AvgHeartRateSum = MaxAvgHeartRate = 0;
  TotalAscent = HeartRateCount = 0;
  // The minimum must start above real durations: from 0, qMin in AddTour could never raise it to
  // the shortest tour.
  MinDuration = NoDuration;
}

void TSummary::AddTour(double distance, double maxSpeed, double avgSpeed, int32_t ascent, const QString& duration,
                       int32_t peakHeartRate, int32_t avgHeartRate) {
  TotalDistance += distance;
  TotalAscent += ascent;
  AvgSpeedSum += avgSpeed;
  AvgHeartRateSum += avgHeartRate;
  // An average of 0 means no heart rate, so the tour is left out of the divisor. Averages of 140,
  // 0 and 160 add up to 300 over 2 tours, which gives 150 and not 100.
  if (avgHeartRate != 0) ++HeartRateCount;
  MaxDistance = qMax(MaxDistance, distance);
  MaxSpeed = qMax(MaxSpeed, maxSpeed);
  MaxAvgSpeed = qMax(MaxAvgSpeed, avgSpeed);
  MaxAscent = qMax(MaxAscent, ascent);
  MaxHeartRate = qMax(MaxHeartRate, peakHeartRate);
  MaxAvgHeartRate = qMax(MaxAvgHeartRate, avgHeartRate);
  const int seconds = DurationSeconds(duration);
  MaxDuration = qMax(MaxDuration, seconds);
  MinDuration = qMin(MinDuration, seconds);
  TotalDuration += seconds;
}

// Hours are not wrapped into days: 3723 gives "01:02:03 h" and 360000 gives "100:00:00 h".
// Negative input is shown as zero.
QString SummaryDuration(int32_t seconds) {
  if (seconds < 0) seconds = 0;
  return TwoDigits(seconds / 3600) + QLatin1Char(':') + TwoDigits(seconds / 60 % 60) + QLatin1Char(':') +
         TwoDigits(seconds % 60) + QStringLiteral(" h");
}

SummaryTexts SummaryTextsFor(const TSummary& s, int rowCount) {
  // The title row is taken off, so 11 rows divide by 10. A view with the title alone would give 0,
  // and the lower limit of 1 keeps the integer divisions below from dividing by zero.
  const int n = qMax(rowCount - 1, 1);
  const auto km = [](double v) { return FormatFloat(QStringLiteral("0.00"), v) + QStringLiteral(" km"); };
  const auto kmh = [](double v) { return FormatFloat(QStringLiteral("0.00"), v) + QStringLiteral(" km/h"); };
  const auto hm = [](int v) { return QString::number(v) + QStringLiteral(" hm"); };
  const auto pulse = [](int v) { return QString::number(v) + QStringLiteral(" P/min"); };
  SummaryTexts t;
  t.MaxDistance = km(s.MaxDistance);
  t.AvgDistance = km(s.TotalDistance / n);
  t.TotalDistance = km(s.TotalDistance);
  t.MaxAscent = hm(s.MaxAscent);
  // Both operands are integers, so the fraction is dropped: 1000 hm over 3 tours shows 333 hm.
  t.AvgAscent = hm(s.TotalAscent / n);
  t.TotalAscent = hm(s.TotalAscent);
  t.MaxDuration = SummaryDuration(s.MaxDuration);
  // Without a tour the marker is still in place and would print as "277:46:39 h", so it is shown
  // as zero.
  t.MinDuration = SummaryDuration(s.MinDuration == TSummary::NoDuration ? 0 : s.MinDuration);
  t.TotalDuration = SummaryDuration(s.TotalDuration);
  t.MaxSpeed = kmh(s.MaxSpeed);
  t.AvgSpeed = kmh(s.AvgSpeedSum / n);
  t.MaxAvgSpeed = kmh(s.MaxAvgSpeed);
  t.MaxHeartRate = pulse(s.MaxHeartRate);
  // The test prevents a division by zero. The text that stays empty is also the signal for
  // ShowSummary to skip that box.
  if (s.HeartRateCount > 0) t.AvgHeartRate = pulse(s.AvgHeartRateSum / s.HeartRateCount);
  t.MaxAvgHeartRate = pulse(s.MaxAvgHeartRate);
  return t;
}

void ShowSummary(const TSummary& summary, int rowCount, QWidget* box) {
  if (!Options.ShortSummary || !box) return;
  const SummaryTexts t = SummaryTextsFor(summary, rowCount);
  // The table points into t, so t has to outlive the loop. The names tie each text to its line
  // edit; a name not found below box is passed over.
  const std::pair<const char*, const QString*> fields[] = {
      {"Edit37", &t.MaxDistance},  {"Edit38", &t.AvgDistance},  {"Edit47", &t.TotalDistance},
      {"Edit39", &t.MaxAscent},    {"Edit40", &t.AvgAscent},    {"Edit48", &t.TotalAscent},
      {"Edit45", &t.MaxDuration},  {"Edit46", &t.MinDuration},  {"Edit49", &t.TotalDuration},
      {"Edit41", &t.MaxSpeed},     {"Edit42", &t.AvgSpeed},     {"Edit50", &t.MaxAvgSpeed},
      {"Edit43", &t.MaxHeartRate}, {"Edit44", &t.AvgHeartRate}, {"Edit51", &t.MaxAvgHeartRate}};
  for (const auto& [name, text] : fields) {
    // An average heart rate of no tour leaves the box as it was.
    if (text->isEmpty()) continue;
    if (auto* edit = box->findChild<QLineEdit*>(QLatin1String(name))) edit->setText(*text);
  }
}

// ---- Snapshots --------------------------------------------------------------------

QString SnapshotLine(int number, const QString& path, double distance, const QString& time) {
  return QStringLiteral("$Snap ") + QString::number(number) + QStringLiteral("-> ") + path + QLatin1Char(';') +
         FormatFloat(QStringLiteral("0.00"), distance) + QLatin1Char(';') + time;
}

QString FindSnapshotPicture(const QString& stored) {
  if (stored.trimmed().isEmpty()) return {};
  // The path as stored has priority; the folder search only starts when nothing is found there.
  if (const QString found = ExistingFileAnyCase(stored); !found.isEmpty()) return found;
  // The stored path may come from another system: only its last part counts.
  QString name = stored;
  // Backslashes are no separators outside Windows, so they are unified first: "C:\Bilder\a.jpg"
  // ends up as "a.jpg". Without any slash lastIndexOf gives -1, and the name is taken from
  // position 0, that is whole.
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  if (!IsSafeStoredName(name)) return {};
  QStringList folders;
  // The order decides which picture wins when several folders hold the same name: the user's
  // picture folder comes before SnapshotFolders.
  if (!Options.PictureFolder.isEmpty()) folders << Options.PictureFolder;
  folders << SnapshotFolders;
  for (const QString& folder : folders) {
    if (folder.isEmpty()) continue;
    if (const QString found = ExistingFileAnyCase(IncludeBackslash(folder) + name); !found.isEmpty()) return found;
  }
  return {};
}

QStringList SnapshotLines() {
  QStringList lines;
  if (!Recording) return lines;
  // The bounds keep a LastSample out of range from steering the loop: the lower end of -1 means no
  // pass at all, and the upper end stops the index at MaxSamples.
  const int last = qBound(-1, LastSample, MaxSamples);
  for (int i = 0; i <= last; ++i) {
    const QString& snapshot = Recording->Snapshot[i];
    if (snapshot.size() <= 2) continue;
    const QString path = FindSnapshotPicture(snapshot);
    if (path.isEmpty()) continue;
    // The number comes from the lines collected so far, not from the sample index, so skipped
    // samples leave no gaps: hits at samples 5 and 90 become 1 and 2.
    lines << SnapshotLine(lines.size() + 1, path, Recording->Distance[i], Recording->TimeText[i]);
  }
  return lines;
}

void SetSnapshotOverviewShower(SnapshotOverviewShower shower) { OverviewShower() = std::move(shower); }

bool ShowSnapshotOverview() {
  const QStringList lines = SnapshotLines();
  if (lines.isEmpty()) {
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                          QStringLiteral("Es wurden keine Snapshots gefunden!\r\n\r\nMöglicherweise sind die "
                                         "Pfadzuweisungen der Verknüpfungen nicht mehr korrekt."));
    return false;
  }
  // True tells that there were lines to show; it is also returned when no shower is installed.
  if (OverviewShower()) OverviewShower()(lines);
  return true;
}

// ---- Earth viewer and preview --------------------------------------------------------

QString KmzFileFor(const QString& profileName) {
  return TourFileIn(Options.KmzFolder, WithExtension(profileName, QStringLiteral(".kmz")));
}

QString MapPictureFileFor(const QString& profileName) {
  // The leading "M" keeps this name apart from the preview's, which has the same extension: for
  // "a.hrm" this gives "Ma.jpg" and PreviewFileFor gives "a.jpg".
  return TourFileIn(Options.MapPictureFolder, QLatin1Char('M') + WithExtension(profileName, QStringLiteral(".jpg")));
}

QString PreviewFileFor(const QString& profileName) {
  return TourFileIn(Options.PreviewFolder, WithExtension(profileName, QStringLiteral(".jpg")));
}

TourLinkHooks& TourLinks() {
  static TourLinkHooks hooks;
  return hooks;
}

bool RecordingHasGpsPoints() {
  const auto& has = TourLinks().RecordingHasGps;
  // An installed hook replaces the look at GPSCoordList entirely; the two answers are not
  // combined.
  return has ? has() : GPSCoordList.Count() > 0;
}

void OpenEarthViewerFile(LinkSource source, const QString& profileName) {
  const QString kmz = KmzFileFor(profileName);
  const TourLinkHooks& hooks = TourLinks();
  // An existing file is opened for every source. The hook receives the full path, the default
  // function only the file name.
  if (IsFile(kmz)) {
    if (hooks.OpenInEarthViewer)
      hooks.OpenInEarthViewer(kmz);
    else
      OpenKmzInEarthViewer(QFileInfo(kmz).fileName());
    return;
  }
  // WriteRecordingKmz takes no tour name and works on the loaded recording, so it may run only
  // when the button stands for that recording.
  if (source == LinkSource::Recording && RecordingHasGpsPoints() && hooks.WriteRecordingKmz) hooks.WriteRecordingKmz();
}

void OpenTrackPreview(const QString& profileName) {
  const QString kmz = KmzFileFor(profileName);
  const TourLinkHooks& hooks = TourLinks();
  // Once the file exists the recording is no longer considered, even if PreviewKmz is unset.
  if (IsFile(kmz)) {
    if (hooks.PreviewKmz) hooks.PreviewKmz(kmz);
  } else if (RecordingHasGpsPoints() && hooks.PreviewRecording) {
    hooks.PreviewRecording();
  }
}

bool DeleteKmzLink(const QString& profileName) {
  const QString kmz = KmzFileFor(profileName);
  if (!IsFile(kmz)) return false;
  const DialogAnswer answer =
      Dialogs().ask(DialogKind::Question, QStringLiteral("Frage"),
                    QStringLiteral("Soll die Verknüpfung (Datei: ") + QFileInfo(kmz).fileName() +
                        QStringLiteral(") wirklich gelöscht werden?"),
                    DialogButtons::YesNo);
  if (answer == DialogAnswer::Yes) {
    DeleteFilesSilent(kmz);
    // The main window's map commands are those of the loaded tour only.
    const bool loaded =
        QFileInfo(profileName).fileName().compare(QFileInfo(Options.ProfileFileName).fileName(), Qt::CaseInsensitive) ==
        0;
    if (loaded && !IsFile(MapPictureFileFor(profileName)))
      for (const char* command : {"Karte1", "Karte2", "Map"}) MainWindow().EnableCommand(QLatin1String(command), false);
  }
  // The disk is asked again instead of assuming success, so both a "No" and a failed deletion
  // answer true and the caller's button stays enabled.
  return IsFile(kmz);
}

TourLinkMenu::TourLinkMenu(QWidget* parent) : QMenu(parent) {
  setObjectName(QStringLiteral("PopupMenu14"));
  // The actions capture the menu and not the values, so they use the Source and ProfileName that
  // are set at the moment of the click.
  addAction(QStringLiteral("Google Earth öffnen"), this, [this] { OpenEarthViewerFile(Source, ProfileName); });
  addAction(QStringLiteral("Previewansicht öffnen"), this, [this] { OpenTrackPreview(ProfileName); });
  addAction(QStringLiteral("KMZ-Verknüpfung löschen"), this, [this] {
    const bool exists = DeleteKmzLink(ProfileName);
    if (AfterDelete) AfterDelete(exists);
  });
}

TourLinkMenu* TourLinkMenu::Of(QWidget* window) {
  // The class has no Q_OBJECT, so Qt's own casts cannot tell it from a plain QMenu; dynamic_cast
  // can. The window must not be null.
  for (QObject* child : window->children())
    if (auto* menu = dynamic_cast<TourLinkMenu*>(child)) return menu;
  // The window becomes the parent and deletes the menu with itself, so callers must not delete it.
  return new TourLinkMenu(window);
}

void LinkButtonClick(QWidget* window, QWidget* button, LinkSource source, const QString& profileName,
                     std::function<void(bool kmzExists)> afterDelete) {
  TourLinkMenu* menu = TourLinkMenu::Of(window);
  // All three fields are replaced on each press. A missing afterDelete thereby also clears the
  // callback of the button pressed before, which would otherwise be told about another tour.
  menu->Source = source;
  menu->ProfileName = profileName;
  menu->AfterDelete = std::move(afterDelete);
  const auto& modifiers = TourLinks().Modifiers;
  // popup returns at once, before anything is chosen, which is why the values have to live in the
  // menu and not in this function.
  if ((modifiers ? modifiers() : QApplication::keyboardModifiers()) & Qt::ShiftModifier)
    OpenTrackPreview(profileName);
  else
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// ---- Map picture -----------------------------------------------------------------------

bool SaveMapPicture(const QImage& picture, const QString& profileName) {
  if (picture.isNull() || Options.MapPictureFolder.isEmpty()) return false;
  // The name has to match the one built in MapPictureFileFor, or the saved picture would not be
  // found again.
  const QString name = QLatin1Char('M') + WithExtension(profileName, QStringLiteral(".jpg"));
  if (!IsSafeStoredName(name)) return false;
  QDir().mkpath(Options.MapPictureFolder);
  const QString target = ResolveCaseInsensitive(IncludeBackslash(Options.MapPictureFolder) + name);
  // Only a failed write is reported to the user; the earlier exits return false without a message.
  if (!SaveJpegFallback(picture, target)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Die Kartengrafik konnte nicht gespeichert werden."));
    return false;
  }
  return true;
}

bool MapPictureFromClipboard(const QString& profileName) {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasImage()) return false;
  const QImage picture = qvariant_cast<QImage>(data->imageData());
  if (picture.isNull()) return false;
  const TourLinkHooks& hooks = TourLinks();
  // The picture is handed over before it is saved, so the map page receives it even if the write
  // fails.
  if (hooks.ShowMapPagePicture) hooks.ShowMapPagePicture(picture);
  if (!SaveMapPicture(picture, profileName)) return false;
  if (IsFile(MapPictureFileFor(profileName)) && hooks.MapPictureLinked) hooks.MapPictureLinked();
  return true;
}

// ---- Link field -------------------------------------------------------------------------

bool IsExecutableTarget(const QString& path) {
  static const QStringList kProgramTypes = {QStringLiteral("desktop"), QStringLiteral("exe"), QStringLiteral("bat"),
                                            QStringLiteral("cmd"),     QStringLiteral("com"), QStringLiteral("scr"),
                                            QStringLiteral("msi"),     QStringLiteral("jar"), QStringLiteral("sh")};
  const QFileInfo info(path);
  // The extension alone is enough, whatever the permissions and even if the file does not exist.
  if (kProgramTypes.contains(info.suffix().toLower())) return true;
  // A folder opens in the file manager; any other file with the execute bit
  // would be started.
  if (info.exists() && !info.isDir() && info.isExecutable()) return true;
  // A link's own name may hide the kind of its target, so the target is judged too: "notes.txt"
  // pointing to "run.bat" counts as a program.
  return info.isSymLink() && IsExecutableTarget(info.symLinkTarget());
}

// Both parameters are input and output, but they change only when a file is chosen; cancelling the
// dialog leaves them as they were.
bool FollowLink(QString& scheme, QString& text) {
  if (text.isEmpty()) {
    const QString chosen =
        Dialogs().chooseOpenFile(QStringLiteral("Datei verknüpfen..."), QString(), QStringLiteral("Alle Dateien (*)"));
    if (chosen.isEmpty()) return false;
    text = chosen;
    scheme = QStringLiteral("file://");
    return true;
  }
  bool opened = false;
  if (scheme.compare(QLatin1String("file://"), Qt::CaseInsensitive) == 0) {
    QString path = text;
    if (path.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) path = path.mid(7);
    path = ResolveCaseInsensitive(QDir::fromNativeSeparators(path));
    // The test follows the path resolution so that it judges the very path that is opened. Its
    // early return keeps the general error message from appearing as a second one.
    if (IsExecutableTarget(path)) {
      Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"),
                            QStringLiteral("Die verknüpfte Datei \"%1\" ist ein ausführbares Programm und wird aus "
                                           "Sicherheitsgründen nicht gestartet.")
                                .arg(QFileInfo(path).fileName()));
      return false;
    }
    opened = Shell().OpenDocument(path);
  } else {
    // fromUserInput completes a bare host name with a web scheme. An address that is not let
    // through below leaves opened false and ends in the error message.
    QUrl url = QUrl::fromUserInput(text.trimmed());
    const QString kind = url.scheme().toLower();
    // Only web addresses go to the browser; a "file:" or other scheme typed
    // into the web field would reach the desktop's program starter.
    if (url.isValid() && (kind == QLatin1String("http") || kind == QLatin1String("https")))
      opened = Shell().OpenUrl(url);
  }
  if (!opened)
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Standard-Browser konnte nicht aufgerufen werden."));
  return opened;
}

// ---- Last search result, planner, outside evaluation --------------------------------------

QStringList LastSearchResultLines() {
  const auto& last = TourDatabaseHooks().LastSearchResult;
  if (!last) return {};
  // "\r\n" stands first in the pattern so that it counts as one break and not two. The loop then
  // drops the empty entries after a final break, while blank lines in between stay.
  QStringList lines = last().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString PlannerValueKindName(int kind) {
  // The position in the table is the number stored in Options.CalendarMode, so reordering changes
  // the meaning of saved settings. A new entry needs the limits here and in SetPlannerValueKind
  // raised.
  static const char* const kNames[] = {"Puls", "Zeit", "km", "km/h", "hm"};
  return kind >= 0 && kind < 5 ? QString::fromUtf8(kNames[kind]) : QString();
}

bool SetPlannerValueKind(int kind) {
  // The range is checked before the cast, which would otherwise turn 256 into a valid 0.
  if (kind < 0 || kind > 4) return false;
  Options.CalendarMode = static_cast<quint8>(kind);
  return true;
}

QString OutsideDataFileName2(const QDate& date, const QString& extension) {
  // An invalid date has no name. 9 May 2024 with "hrm" gives "24050901.hrm".
  if (!date.isValid()) return {};
  return date.toString(QStringLiteral("yyMMdd")) + QStringLiteral("01.") + extension;
}

int EvaluationStartState(const QString& profileName, const QDate& date) {
  if (Options.ExternalEvaluator.isEmpty()) return -1;
  // WithExtension expects the dot in its argument, while OutsideDataFileName2 adds its own and
  // gets the bare extension.
  const QString extension = QLatin1Char('.') + Options.ExternalFileExt;
  const QString first = WithExtension(profileName, extension);
  const QString second = OutsideDataFileName2(date, Options.ExternalFileExt);
  QStringList arguments;
  // Without a valid date the first name is searched for twice. The arguments filled in by the
  // search are dropped, as only the finding counts here.
  return FindInProgramFolders(first, second.isEmpty() ? first : second, arguments) ? 1 : 0;
}

void UpdateEvaluationStart(QWidget* window, const QString& profileName, const QDate& date) {
  const int state = EvaluationStartState(profileName, date);
  if (state < 0 || !window) return;
  if (auto* button = window->findChild<QWidget*>(QStringLiteral("BitBtn16"))) button->setEnabled(state == 1);
}
