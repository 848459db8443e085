/*
 * Moves the loaded recording between memory and a profile file and keeps the file name, path,
 * commands and caption in step with it. A load reads into a fresh recording, takes it over only
 * when the parse reports Ok, and then lets AfterProfileRead rebuild the window state; otherwise
 * the earlier recording is restored and the result reported. A save derives its target from
 * ProfileSaveMode, the remembered chosen file and the profile folder, asks before overwriting, and
 * hands the finished text to TMyReadList. Save and save-as can call each other, passing the target
 * through Options.ProfileFileName and ProfileSaveMode.
 */
#include "model/profile_file.h"

#include "model/derived_series.h"
#include "model/file_reading.h"
#include "model/file_utils.h"
#include "model/fresh_recording.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/power_energy.h"
#include "model/profile_codec.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>

int ProfileSaveMode = 1;
bool ProfileSaveAborted = false;
// The tour database window's progress bar while Options.ForTourDatabase is
// set (a maximum below 0 hides it); the window installs it while shown.
std::function<void(int position, int maximum)> TourDatabaseLoadProgress;

namespace {

// The profile file the loaded recording came from: the one opened (by the
// open dialog, the command line, the recent list or a drop) or chosen in the
// last save-as. "Profil Speichern" writes there as long as the loaded
// recording is that file, not a second copy into the profile folder.
QString g_chosenFile;

const QString kFilter = QStringLiteral("KVQ-Dateien (*.kvq)|*.kvq|Alle (*.*)|*.*");

void ShowMessage(DialogKind kind, const QString& text) {
  const QString title = kind == DialogKind::Error     ? QStringLiteral("Fehler")
                        : kind == DialogKind::Warning ? QStringLiteral("Warnung")
                                                      : QStringLiteral("Information");
  Dialogs().showMessage(kind, title, text);
}

// The name with its extension replaced (or added).
QString WithExtension(const QString& name, const QString& extension) {
  // A dot counts only after the last separator: "C:\a.b\tour" has its dot at 4 and its slash at 6,
  // so the extension is added, while "tour.hrm" becomes "tour.kvq".
  const int slash = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  const int dot = name.lastIndexOf(u'.');
  return (dot > slash ? name.left(dot) : name) + extension;
}

// The last component of a path written on either system.
QString BareName(const QString& path) {
  // Without a separator both searches give -1, so the cut starts at 0 and the whole name comes
  // back.
  const int slash = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(slash + 1);
}

QString InFolder(const QString& folder, const QString& name) {
  // An empty folder gives an empty path, not the bare name, which would otherwise be looked up in
  // the current directory. The callers take empty as not found.
  return folder.isEmpty() ? QString() : IncludeBackslash(folder) + name;
}

bool ExistsAnyCase(const QString& path) { return !path.isEmpty() && !ExistingFileAnyCase(path).isEmpty(); }

void EnableCommands(std::initializer_list<const char*> names, bool enabled) {
  for (const char* name : names) MainWindow().EnableCommand(QLatin1String(name), enabled);
}

// ---- Load steps ---------------------------------------------------------------

// The background picture the file names, found where it was or beside the
// data folder's temp folder or in the picture folder; empty when not found.
QString LocateBackgroundPicture(const QString& named) {
  if (named.isEmpty()) return {};
  QString candidate = named;
  // A copy is passed because the located path comes back in it; named stays unchanged for the
  // picture folder lookup below.
  if (LocateFile(candidate, 1)) return candidate;
  const QString inPictures = InFolder(Options.PictureFolder, BareName(named));
  return inPictures.isEmpty() ? QString() : ExistingFileAnyCase(inPictures);
}

void ApplyBackground(const QString& named) {
  const QString picture = LocateBackgroundPicture(named);
  if (picture.isEmpty()) {
    MainWindow().ApplyDefaultBackground();
    return;
  }
  // The path where the picture was found replaces the one the file named, in the options and in
  // the recording, so a later save stores the place that worked here.
  Options.BackgroundPicturePath = picture;
  RecordingInfo->BackgroundPicture = picture;
  Options.BackgroundActive = true;
  MainWindow().CheckCommand(QStringLiteral("HintergrundAusblenden1"), true);
}

void UpdateMapCommands(const QString& fileName) {
  // Only the last extension goes: "tour.1.kvq" is looked up as "Mtour.1.jpg" and as "tour.1.kmz".
  // One of the two is enough to enable the map commands.
  const QString base = QFileInfo(fileName).completeBaseName();
  const bool map = ExistsAnyCase(InFolder(Options.MapPictureFolder, QStringLiteral("M") + base + ".jpg")) ||
                   ExistsAnyCase(InFolder(Options.KmzFolder, base + QStringLiteral(".kmz")));
  EnableCommands({"Karte1", "Karte2", "Map"}, map);
  if (!map && GPSCoordList.Count() > 0) MainWindow().ShowGpsSymbol(true);
}

QString WithoutTrailingBlank(QString text) {
  // Just one blank is removed; a name ending in two keeps the first of them.
  if (text.endsWith(u' ')) text.chop(1);
  return text;
}

// Call it only after the new records are taken over, since it reads RecordingInfo, Recording and
// LastSample directly. View range, background and computed values are settled before the chart is
// drawn; file name, path, recent list and caption follow the drawing.
void AfterProfileRead(const QString& file, const ProfileReadResult& read, bool addToRecentFiles) {
  MainWindowServices& window = MainWindow();

  // The box takes whole percent, so a scale of 1.25 is shown as 125.
  window.SetAltitudeScaleBox(static_cast<int>(Round(Options.AltitudeScale * 100)));
  // Intervals above 500 are replaced by 0; 500 itself is kept.
  if (RecordingInfo->Interval > 500) RecordingInfo->Interval = 0;
  window.SetPanelText(9, QString());
  Options.FullXScale = Options.XScale;
  Options.PowerOrigin = 2;
  Options.DataMode = 5;

  // The time is a fraction of a day: 06:30:00 is about 0.2708, times 86400 gives 23400 seconds.
  // Rounding is needed because such fractions are rarely exact in binary, and plain truncation
  // could lose a second.
  Options.StartSeconds = static_cast<qint32>(Round(HmsTextToTime(RecordingInfo->StartTime) * SecondsPerDay));
  Options.FullDistance = read.fullDistance;
  window.UpdateAxisSwitch();
  if (!Recording->TimeText[3].isEmpty()) {
    window.Zeitachsenparameter();
  } else {
    EnableCommands({"SpeedItem18", "WegZeitachse1"}, false);
  }

  Options.RecordingLoaded = true;
  Options.CrosshairX = -1;
  Options.CrosshairY = -1;
  // The view covers the recording from 0 to the distance of its last sample. A negative LastSample
  // means there is no sample, and indexing with it would read before the array.
  Options.ViewEnd = LastSample >= 0 ? Recording->Distance[LastSample] : 0;
  Options.ViewStart = 0;
  // A section zoomed into the recording before is gone with it.
  Options.Zoomed = false;
  Options.CompareOffset = 0;
  window.EnableProfileCommands();
  Options.ModeText = window.PanelText(10);
  window.SetPanelText(
      7, QStringLiteral("Pixel: ") + IntToStr(Options.ChartWidth) + QLatin1Char('*') + IntToStr(Options.ChartHeight));

  ApplyBackground(read.backgroundPicture);

  AverageTemperature();
  ComputePowerAndEnergy(false);
  if (Options.RecountZones) AccumulateZoneTimes();

  if (Options.AutoProfileSize) FitChartToProfileArea();

  // The profile just read is shown on the profile tab, whatever chart tab
  // was shown before.
  window.SelectProfileTab();
  window.ProofMode();
  // Both parts are needed: the flag can be set while no window has installed its callback, and
  // calling an empty std::function throws.
  const bool databaseBar = Options.ForTourDatabase && TourDatabaseLoadProgress;
  if (databaseBar)
    TourDatabaseLoadProgress(0, qMax(0, LastSample));
  else
    window.SetProgress(0, qMax(0, LastSample));
  if (window.ReadyToDraw()) {
    if (window.IsCommandChecked(QStringLiteral("N3DProfil1")))
      window.DrawProfile3D();
    else
      window.DrawProfile2D();
  }
  window.SetCursor(CursorShape::Default);
  if (databaseBar)
    TourDatabaseLoadProgress(0, -1);
  else
    window.HideProgress();

  Options.ProfileFileName = WithoutTrailingBlank(QFileInfo(file).fileName());
  UpdateMapCommands(Options.ProfileFileName);

  Options.ProfilePath = WithoutTrailingBlank(file);
  // From here ProfilePath and the chosen file agree, which is what lets the next plain save write
  // back to the file just opened, even outside the profile folder.
  g_chosenFile = QFileInfo(Options.ProfilePath).absoluteFilePath();
  if (addToRecentFiles) window.AddToRecentFiles(Options.ProfilePath);
  EnableCommands({"RxSpeedButton2", "Senden1"}, true);
  window.UpdateMainCaption();
}

// The magic must be the whole first line: a line break or the end of the data has to follow it, so
// "TrailvexDatas2" does not match. The size is compared first, which keeps the index after the
// magic within the data.
bool FirstLineIsMagic(const QByteArray& bytes) {
  const QByteArray magic = QByteArrayLiteral("TrailvexDatas");
  if (!bytes.startsWith(magic)) return false;
  return bytes.size() == magic.size() || bytes[magic.size()] == '\r' || bytes[magic.size()] == '\n';
}

}  // namespace

// ---- Reports -------------------------------------------------------------------

void ReportProfileMissing() {
  PlayWarningSound();
  ShowMessage(DialogKind::Information, QStringLiteral("\rDatei existiert nicht!"));
}

void ReportNewerProfileVersion() {
  PlayWarningSound();
  ShowMessage(DialogKind::Information,
              QStringLiteral("KVQ-Datei stammt von einer neueren Trailvex-Version - bei möglichen "
                             "Einleseproblemen bitte Updaten!"));
}

void ReportRefusedProfileVersion() {
  PlayErrorSound();
  // The file is refused whole: the box's one button cancels the load.
  Dialogs().showMessageWithButton(DialogKind::Error, QStringLiteral("Fehler"),
                                  QStringLiteral("\rError-Code 2102: Fehlerhafte KVQ-Datei!"), MessageButton::Cancel);
}

void ReportUnreadableProfile() {
  PlayErrorSound();
  ShowMessage(DialogKind::Error, QStringLiteral("\rError-Code 2103: Fehlerhafte Datei! Profildaten konnten nicht "
                                                "eingelesen werden."));
}

bool FitChartToProfileArea() {
  int width = 0, height = 0;
  // When there is nothing to measure, the chart keeps its present size.
  if (!MainWindow().ProfileAreaSize(width, height)) return false;
  // A window 640 wide gives 800, one 1200 wide gives 1200. The upper bound is the largest quint16,
  // so the cast cannot wrap a huge size into a small one.
  Options.ChartWidth = static_cast<quint16>(qBound(MinAutoChartWidth, width, 65535));
  Options.ChartHeight = static_cast<quint16>(qBound(MinAutoChartHeight, height, 65535));
  return true;
}

// ---- Saving --------------------------------------------------------------------

namespace {

// True only while three things hold: a file was chosen, the recording's path still points to it,
// and the name to save under is still its name, ignoring case. After opening "Tour.kvq", changing
// the name to "Other.kvq" makes it false, and the save goes to the profile folder instead of over
// the opened file.
bool StillTheChosenFile(const QString& name) {
  return !g_chosenFile.isEmpty() && !Options.ProfilePath.isEmpty() &&
         QFileInfo(Options.ProfilePath).absoluteFilePath() == g_chosenFile &&
         QFileInfo(g_chosenFile).fileName().compare(name, Qt::CaseInsensitive) == 0;
}

// intoProfileFolder matters only in save mode 1; in mode 0 the target is already fixed by
// Options.ProfileFileName. False covers a refusal, an abort and a failed write alike; callers that
// must tell an abort apart look at ProfileSaveAborted.
bool SaveProfile(bool intoProfileFolder) {
  if (!RecordingInfo) return false;
  // The path is copied only while a background is active; otherwise the recording keeps the
  // picture it already names.
  if (Options.BackgroundActive) RecordingInfo->BackgroundPicture = Options.BackgroundPicturePath;
  if (Options.ProfileFileName.isEmpty()) return false;

  QString target;
  if (ProfileSaveMode == 1) {
    // The extension is forced before the comparison with the chosen file. A profile opened as
    // "tour.dat" is therefore saved as "tour.kvq", no longer matches, and lands in the profile
    // folder.
    Options.ProfileFileName = WithExtension(Options.ProfileFileName, QStringLiteral(".kvq"));
    target = !intoProfileFolder && StillTheChosenFile(Options.ProfileFileName)
                 ? g_chosenFile
                 : IncludeBackslash(Options.ProfileFolder) + Options.ProfileFileName;
  } else {
    // Here the option carries the target path itself. Once the target is known the option is cut
    // back to the bare name, so "/data/a.kvq" leaves "a.kvq" in it.
    target = Options.ProfileFileName;
    if (QFileInfo(target).isRelative()) target = IncludeBackslash(Options.ProfileFolder) + target;
    Options.ProfileFileName = QFileInfo(target).fileName();
  }

  // The question also comes when a recording is saved back over the file it was opened from.
  if (QFileInfo::exists(target)) {
    PlayWarningSound();
    const DialogAnswer answer =
        Dialogs().ask(DialogKind::Warning, QStringLiteral("Warnung"),
                      QStringLiteral("\rDatei schon vorhanden! Überschreiben?"), DialogButtons::YesNoAbort);
    if (answer == DialogAnswer::No) {
      // Save mode 0 holds for exactly one save; save-as sets it again.
      ProfileSaveMode = 1;
      // The result of the save-as becomes the result of this save, so a cancelled name dialog
      // counts as not saved.
      return SaveProfileAs();
    }
    // Any answer left other than Yes stops the save before the existing file is touched.
    if (answer != DialogAnswer::Yes) {
      ProfileSaveAborted = true;
      ProfileSaveMode = 1;
      return false;
    }
  }

  // Reset before the writing starts, so a failed write cannot leave mode 0 behind for the next
  // save.
  ProfileSaveMode = 1;
  MainWindowServices& window = MainWindow();
  // Keeps the progress maximum from going below 0 when there are no samples.
  const int last = qMax(0, LastSample);
  window.SetProgress(0, last);
  QByteArray text;
  // The whole text is built in memory first; if that fails, the target file has not been touched.
  bool saved = BuildProfileText(text, [&window, last](int i) { window.SetProgress(i, last); });
  QString reason;
  if (saved) {
    // The profile folder is made when the first profile goes into it.
    const QString folder = QDir::cleanPath(QFileInfo(target).absolutePath());
    // A missing folder is created only when it is the profile folder itself. Both sides are made
    // absolute and cleaned, so "/p/" and "/p" compare equal. For any other missing folder the
    // write fails and its reason is shown.
    if (!Options.ProfileFolder.isEmpty() && !QFileInfo(folder).isDir() &&
        folder == QDir::cleanPath(QFileInfo(Options.ProfileFolder).absoluteFilePath()))
      QDir().mkpath(folder);
    try {
      TMyReadList::SaveTextCompressed(text, target);
    } catch (const ReadListError& error) {
      // The reason is filled only here; when building the text failed, the message names just the
      // file.
      saved = false;
      reason = QString::fromUtf8(error.what());
    }
  }
  window.HideProgress();
  if (!saved) {
    // Which file, and the system's reason (a full disk, a name too long, a
    // read-only file).
    QString message = QStringLiteral("Profildatei konnte nicht gespeichert werden!\r\n\r\n'") +
                      QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()) + QLatin1Char('\'');
    if (!reason.isEmpty()) message += QStringLiteral("\r\n") + reason;
    ShowMessage(DialogKind::Warning, message);
    return false;
  }

  // The chosen file is deliberately not updated here but in save-as. After a store into the
  // profile folder under another path the two differ, so later plain saves also go to the profile
  // folder and leave the opened file alone.
  Options.ProfilePath = target;
  Options.Modified = false;
  EnableCommands({"RxSpeedButton2", "Senden1"}, true);
  window.SetStatusLed(0, QStringLiteral("Profildaten unverändert"));
  window.UpdateMainCaption();
  return true;
}

}  // namespace

QString ChosenProfileFile() { return g_chosenFile; }

void SetChosenProfileFile(const QString& absolutePath) { g_chosenFile = absolutePath; }

bool SaveProfileFile() { return SaveProfile(false); }

bool SaveProfileIntoProfileFolder() { return SaveProfile(true); }

bool SaveProfileAs() {
  const QString base = QFileInfo(Options.ProfileFileName).completeBaseName();
  const QString chosen = Dialogs().chooseSaveFile(QStringLiteral("Profil Speichern unter..."),
                                                  IncludeBackslash(Options.ProfileFolder) + base, kFilter);
  // Cancelling leaves the name option and the save mode as they were.
  if (chosen.isEmpty()) return false;

  const QFileInfo info(chosen);
  QString name = info.fileName();
  const QString suffix = info.suffix().toLower();
  // A name without a dot gets ".kvq", and "tour.hrm" becomes "tour.kvq" so that a profile does not
  // take the name of a file in one of these three formats. Any other ending, as in "tour.txt",
  // stays as typed.
  if (!name.contains(u'.'))
    name += QStringLiteral(".kvq");
  else if (suffix == u"hrm" || suffix == u"tur" || suffix == u"trp")
    name = WithExtension(name, QStringLiteral(".kvq"));
  // The folder part of the chosen path is kept and only the last component replaced: "/d/tour.hrm"
  // less its 8 characters is "/d/", giving "/d/tour.kvq".
  Options.ProfileFileName = chosen.left(chosen.size() - info.fileName().size()) + name;
  // Tells the save to read the name option as a path, so it must be set after the option and right
  // before the call.
  ProfileSaveMode = 0;
  const bool saved = SaveProfileFile();
  // Taken from ProfilePath, not from the dialog's answer: if the user declined to overwrite, a
  // nested save-as may have picked a different file.
  if (saved) g_chosenFile = QFileInfo(Options.ProfilePath).absoluteFilePath();
  MainWindow().UpdateMainCaption();
  return saved;
}

// ---- Loading -------------------------------------------------------------------

bool LoadProfileFile(bool nameGiven, bool addToRecentFiles, const QString& fileName) {
  // Another file is being read into the records this load would free.
  if (RefusedWhileFileIsRead()) return false;
  MainWindowServices& window = MainWindow();
  window.SetNewRecordingLoaded();
  window.SelectFirstYearChartPage();

  QString file;
  if (nameGiven) {
    // The given name is tried first, ignoring case. Only if that fails is a recovery attempted,
    // and its suggestion must itself exist before it is used.
    file = ExistingFileAnyCase(fileName);
    if (file.isEmpty()) {
      QString found;
      RecoverProfileFile(fileName, found);
      if (!found.isEmpty()) file = ExistingFileAnyCase(found);
    }
    if (file.isEmpty()) {
      // Nothing was read: the loaded recording stays loaded.
      ReportProfileMissing();
      return false;
    }
  } else {
    file = ExistingFileAnyCase(
        Dialogs().chooseOpenFile(QStringLiteral("Profildatei Laden"), Options.ProfileFolder, kFilter));
    // Ends silently, without the missing file report, since a cancelled dialog arrives here too.
    if (file.isEmpty()) return false;
  }

  window.SetCursor(CursorShape::Hourglass);
  // Events come through while the file is read: no other file comes in
  // until the records are the loaded tour's again, or this one's.
  std::optional<FileReadScope> reading(std::in_place);
  // Read into a recording of its own: a file that does not load leaves the
  // loaded tour, its chart and its name as they were.
  FreshRecording fresh;
  // These resets have to follow the creation of fresh; done earlier they would change the tour
  // that is still loaded.
  MakeFree();
  Options.DataSourceType = 0;
  Options.TimeAxis = false;
  LastSample = 0;

  QByteArray text;
  bool readable = false;
  try {
    // A file that has vanished gives false and one that cannot be read or inflated throws; both
    // end as not readable. The parser is then skipped and the default status of read picks the
    // branch below.
    readable = TMyReadList::LoadText(file, true, text);
  } catch (const ReadListError&) {
    readable = false;
  }
  window.ProcessEvents();

  ProfileReadResult read;
  if (readable) {
    ProfileLines lines(std::move(text));
    read = ReadProfile(lines);
  }
  // Ended by hand before the switch, because the message boxes and the import started there would
  // otherwise run while other loads are still refused.
  reading.reset();

  switch (read.status) {
    case ProfileReadStatus::Ok:
      // Must come first: the marker check and AfterProfileRead work on the global records, which
      // are the new file's only from here on.
      fresh.TakeOver();
      if (MarkerCount > 0) EnableCommands({"Prozentwerteliste1", "Prozi", "SpeedItem8"}, true);
      // A newer file that still parsed is loaded all the same; the user is only told about it.
      if (read.gate == ProfileVersionGate::Newer) ReportNewerProfileVersion();
      AfterProfileRead(file, read, addToRecentFiles);
      return true;
    case ProfileReadStatus::WrongMagic:
      // As in the other failing branches, the earlier tour is put back before a box opens, so it
      // is in place again while the user reads the message.
      fresh.Restore();
      PlayWarningSound();
      ShowMessage(DialogKind::Error, QStringLiteral("Error-Code 2101: Unbekanntes Datenformat!\r"
                                                    "Versuche Daten zu Importieren..."));
      window.SetCursor(CursorShape::Default);
      // The dispatcher must not hand the file back to this loader; it too
      // keeps the loaded recording when it cannot read the file.
      NameImportFile(file);
      // The outcome of the import is not passed on; false says only that this loader did not read
      // the file as a profile.
      window.Import(true, true, false, true, true, QString());
      return false;
    case ProfileReadStatus::RefusedVersion:
      fresh.Restore();
      if (read.gate == ProfileVersionGate::Newer) ReportNewerProfileVersion();
      ReportRefusedProfileVersion();
      break;
    case ProfileReadStatus::BadData:
      fresh.Restore();
      if (read.gate == ProfileVersionGate::Newer) ReportNewerProfileVersion();
      ReportUnreadableProfile();
      break;
  }
  window.SetCursor(CursorShape::Default);
  return false;
}

// ---- Converting ----------------------------------------------------------------

void ConvertAllToCompressed() {
  if (Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"),
                    QStringLiteral("Möchten Sie wirklich alle KVQ-Dateien in das binäre \r\n"
                                   "Format konvertieren?"),
                    DialogButtons::YesNo) != DialogAnswer::Yes)
    return;

  MainWindowServices& window = MainWindow();
  window.SetCursor(CursorShape::Hourglass);
  // The list is complete before the first file is rewritten, so the conversion cannot disturb the
  // folder search. Without a profile folder it stays empty and the final message reports 0.
  QStringList files;
  if (!Options.ProfileFolder.isEmpty()) {
    QStringList folders{Options.ProfileFolder};
    ListSubfolders(Options.ProfileFolder, folders);
    for (const QString& folder : folders) {
      QStringList found;
      FindFiles(found, folder, QStringLiteral("*.kvq"));
      for (const QString& path : found) {
        const QFileInfo info(path);
        // Links are left out, so a link inside the tree does not cause a rewrite.
        if (info.isFile() && !info.isSymLink()) files << path;
      }
    }
  }

  const QString savedPanel = window.PanelText(3);
  window.SetPanelText(3, QStringLiteral(" Konvertieren"));
  int converted = 0;
  for (int i = 0; i < files.size(); ++i) {
    // The index runs from 0 to one less than the count: five files give a maximum of 4, and a
    // single file gives 0.
    window.SetProgress(i, qMax<int>(0, files.size() - 1));
    QFile file(files.at(i));
    // A file that cannot be opened is passed over and does not appear in the count.
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = file.readAll();
    file.close();
    // Files already deflated and files without the magic line stay untouched, so running the
    // command a second time converts nothing more.
    if (StartsDeflated(bytes) || !FirstLineIsMagic(bytes)) continue;
    QByteArray packed;
    // packed has to be new for each file because CompressStream appends to it. Only a file both
    // packed and written is counted.
    if (CompressStream(bytes, packed) && WriteFileAtomically(files.at(i), packed)) ++converted;
  }
  window.SetPanelText(3, savedPanel);
  window.HideProgress();
  ShowMessage(DialogKind::Information, QStringLiteral("Dateien konvertiert: ") + IntToStr(converted));
  window.SetCursor(CursorShape::Default);
}
