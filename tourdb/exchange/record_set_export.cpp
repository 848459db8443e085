/*
 * Builds ZIP archives from a tour set or selected tours and tells the user the result. Both
 * exports run the same path: settle the archive's name, let the user fill in the signature in a
 * temporary folder, collect a member list, then pack it while reporting progress. The member list
 * is the shared link: the collecting functions decide what goes in and count the profiles, and the
 * packing step only sees names and sources. Folders come from the global Options, so these must be
 * set before an export starts. An early return leaves the outcome at Stopped.
 */
#include "tourdb/exchange/record_set_export.h"

#include "model/advisor_box.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/sounds.h"
#include "platform/dialog_service.h"
#include "platform/path_lookup.h"
#include "tourdb/exchange/record_set_import.h"
#include "tourdb/exchange/signature.h"
#include "tourdb/exchange/signature_dialog.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/stored_names.h"
#include "tourdb/store/tour_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString kTitle = QStringLiteral("Trailvex");

// The existing file name in folder, found in any case; empty when none.
QString ExistingIn(const QString& folder, const QString& name) {
  // An unset folder or an unsafe name ends here, before the two are joined into a path. Names come
  // out of record files, so they cannot be taken as plain file names.
  if (folder.isEmpty() || !IsSafeStoredName(name)) return {};
  const QString path = ResolveCaseInsensitive(IncludeBackslash(folder) + name);
  // A directory of that name counts as no file.
  return QFileInfo(path).isFile() ? path : QString();
}

// Only the last suffix is replaced: "Alp.Nord.kvq" gives "Alp.Nord.jpg".
QString JpgName(const QString& profileName) {
  return QFileInfo(profileName).completeBaseName() + QStringLiteral(".jpg");
}

// The first file under a name wins, and a later one is dropped without a word. A caller that needs
// to know whether its file went in has to compare the list's size before and after.
void AddMember(ExportMembers& members, const QString& name, const QString& file) {
  for (const ZipSource& member : members.Members)
    if (member.name.compare(name, Qt::CaseInsensitive) == 0) return;
  members.Members << ZipSource{name, file, QByteArray()};
}

// Takes whichever of the two files the signature dialog left in the folder; a missing one is no
// error.
void AddSignature(ExportMembers& members, const QString& folder) {
  for (const char* name : {kSignatureFileName, kAuthorPictureFileName}) {
    const QString path = QDir(folder).filePath(QLatin1String(name));
    if (QFileInfo(path).isFile()) AddMember(members, QLatin1String(name), path);
  }
}

// Adds the profile file and, when wanted, the pictures of one tour.
void AddTour(ExportMembers& members, const QString& profileName, bool preview, bool map) {
  // An unsafe name drops the whole tour, pictures included. A profile that is merely missing does
  // not: its pictures are still looked up below.
  if (!IsSafeStoredName(profileName)) return;
  const QString profile = ExistingIn(Options.ProfileFolder, profileName);
  if (!profile.isEmpty()) {
    // Two records may name the same profile. The second adds no member, so the size stays the same
    // and the profile is counted once.
    const int before = members.Members.size();
    AddMember(members, QFileInfo(profile).fileName(), profile);
    if (members.Members.size() > before) ++members.ProfileCount;
  }
  if (preview) {
    const QString file = ExistingIn(Options.PreviewFolder, JpgName(profileName));
    if (!file.isEmpty()) AddMember(members, QFileInfo(file).fileName(), file);
  }
  if (map) {
    // A map picture carries an "M" before the tour's name: "Alp.kvq" has the preview "Alp.jpg" and
    // the map "MAlp.jpg".
    const QString file = ExistingIn(Options.MapPictureFolder, QLatin1Char('M') + JpgName(profileName));
    if (!file.isEmpty()) AddMember(members, QFileInfo(file).fileName(), file);
  }
}

void Inform(const QString& text) { Dialogs().showMessage(DialogKind::Information, kTitle, text); }

// The count of added files, then where the archive went: the user looks for
// it in the export folder, as with the program's other exports.
void InformWritten(int added, const QString& archivePath) {
  Inform(QStringLiteral("Dateien hinzugefügt = ") + QString::number(added) +
         QStringLiteral("\r\n\r\nDas Zip-Archiv wurde im Verzeichnis\r\n") + QDir::toNativeSeparators(archivePath) +
         QStringLiteral("\r\nerstellt."));
}

void NoProfilesAdvice() {
  TMassi advisor;
  advisor.Execute(QStringLiteral("Achtung: Es konnten keine KVQ-Dateien gefunden werden!\r\r"
                                 "Womöglich müssen Sie den KVQ-Pfad im Einstellungsmenü anpassen!"),
                  false);
}

bool AskSignature(const ExportHooks& hooks, const QString& folder, bool picture) {
  if (hooks.Signature) return hooks.Signature(folder, picture);
  return RunSignatureEntry(folder, picture);
}

}  // namespace

// Stays empty while no work folder is set, rather than naming a folder relative to nowhere.
QString ExportFolderPath() {
  return Options.WorkFolder.isEmpty() ? QString() : IncludeBackslash(Options.WorkFolder) + QStringLiteral("Exporte");
}

QString ImportFolderPath() {
  return Options.WorkFolder.isEmpty() ? QString() : IncludeBackslash(Options.WorkFolder) + QStringLiteral("Importe");
}

// Two digits are the least width, not a limit: 125 seconds give "02:05 min", 6000 give "100:00
// min".
QString FormatRemainingTime(qint64 seconds) {
  if (seconds < 0) seconds = 0;
  return QStringLiteral("%1:%2 min")
      .arg(seconds / 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A set that is missing or cannot be opened is not reported here. The list then holds at most the
// signature files and ProfileCount stays 0, which ExportRecordSet turns into NoProfiles.
ExportMembers RecordSetArchiveMembers(const QString& setName, bool withPictures, const QString& signatureFolder) {
  ExportMembers members;
  const QString setPath = RecordSetPath(setName);
  QFile file(setPath);
  if (!setPath.isEmpty() && QFileInfo(setPath).isFile() && file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    TTourRecord record;
    // Records lie at a fixed stride after the header; the first offset that does not decode ends
    // the loop.
    for (int offset = FirstTourOffset; DecodeTourRecord(bytes, offset, record); offset += TourRecordSize)
      AddTour(members, record.ProfileName, withPictures, withPictures);
    AddMember(members, QFileInfo(setPath).fileName(), setPath);
  }
  AddSignature(members, signatureFolder);
  return members;
}

// Previews are left out and no set file is added. InspectImportArchive looks for a set and answers
// NoRecordSet without one, so such an archive is not for the set import.
ExportMembers SingleTourArchiveMembers(const QStringList& profileNames, const QString& signatureFolder) {
  ExportMembers members;
  for (const QString& name : profileNames) AddTour(members, name, false, true);
  AddSignature(members, signatureFolder);
  return members;
}

ExportOutcome WriteExportArchive(const QString& archivePath, const QList<ZipSource>& members,
                                 const ZipProgressSink& progress, QString* error, const ZipArchiveCheck& check) {
  // The total is in unpacked bytes: a member without a file path counts its in-memory data, the
  // others their size on disk.
  qint64 total = 0;
  for (const ZipSource& member : members)
    total += member.file.isEmpty() ? member.data.size() : QFileInfo(member.file).size();
  if (progress.Start) progress.Start(int(members.size()), total);
  bool cancelled = false;
  bool refused = false;
  QString current;
  // Wraps the caller's check to remember that it was the check that objected; the packing's plain
  // true or false could not tell a refusal from a failure.
  const ZipArchiveCheck judge = [&](const QString& finished) {
    const QString refusal = check ? check(finished) : QString();
    refused = !refusal.isEmpty();
    return refusal;
  };
  const bool ok = CreateZipArchiveWithProgress(
      archivePath, members, 9,
      [&](const QString& name, qint64 bytes) {
        // NewFile is reported only when the name changes, not for each block of bytes of the same
        // member.
        if (name != current) {
          current = name;
          if (progress.NewFile) progress.NewFile(name);
        }
        // Once set, the cancel flag stays set, so a later true from the sink cannot resume the
        // work. Without a Bytes callback nothing cancels.
        if (progress.Bytes && !progress.Bytes(bytes)) cancelled = true;
        return !cancelled;
      },
      error, judge);
  // Runs whatever the outcome, so that a sink can put away what Start showed.
  if (progress.End) progress.End();
  // Cancel and refusal are tested before ok; otherwise either could be told to the user as a
  // failure.
  if (cancelled) return ExportOutcome::Cancelled;
  if (refused) return ExportOutcome::Refused;
  return ok ? ExportOutcome::Written : ExportOutcome::Failed;
}

QString ChooseExportArchiveName(const QString& archiveName, const QString& saveTitle) {
  const QString folder = ExportFolderPath();
  // The lookup ignores case, so an existing "ALPS.ZIP" brings up the question for "Alps.zip" too.
  if (!QFileInfo::exists(ResolveCaseInsensitive(IncludeBackslash(folder) + archiveName))) return archiveName;
  PlayWarningSound();
  const DialogAnswer answer =
      Dialogs().ask(DialogKind::Warning, kTitle,
                    QStringLiteral("\r") + archiveName + QStringLiteral(" existiert bereits! Überschreiben?"),
                    DialogButtons::YesNoAbort);
  if (answer == DialogAnswer::Yes) return archiveName;
  // Anything but Yes or No, such as Abort, stops the export through the empty name.
  if (answer != DialogAnswer::No) return {};
  const QString chosen = Dialogs().chooseSaveFile(saveTitle, IncludeBackslash(folder) + archiveName,
                                                  QStringLiteral("ZIP-Dateien (*.zip)|*.zip|Alle (*.*)|*.*"));
  if (chosen.isEmpty()) return {};
  // Only the name counts: the archive goes into the export folder.
  QString name = QFileInfo(chosen).fileName();
  // "Alps" becomes "Alps.zip", while a name typed with a suffix, such as "Alps.bak", keeps it.
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".zip");
  return IsSafeStoredName(name) ? name : QString();
}

ExportResult ExportRecordSet(const QString& setName, bool withPictures, bool send, const ExportHooks& hooks) {
  ExportResult result;
  if (Options.ProfileFolder.isEmpty() || !QFileInfo(Options.ProfileFolder).isDir()) {
    if (hooks.FolderPrompt) hooks.FolderPrompt();
    return result;
  }
  if (setName.isEmpty() || !IsSafeStoredName(setName)) return result;
  const QString archiveName = ChooseExportArchiveName(QFileInfo(setName).completeBaseName() + QStringLiteral(".zip"),
                                                      QStringLiteral("Datensatz exportieren unter..."));
  if (archiveName.isEmpty()) return result;
  // Holds the signature files and is deleted with this object. The member list refers to them by
  // path, so it must live until the archive is written.
  QTemporaryDir temp;
  if (!temp.isValid() || !AskSignature(hooks, temp.path(), true)) return result;
  const QString exportFolder = ExportFolderPath();
  // The export folder is created only after the questions are answered; stopping earlier creates
  // nothing.
  QDir().mkpath(exportFolder);
  const ExportMembers members = RecordSetArchiveMembers(setName, withPictures, temp.path());
  // Signature and set file alone do not make an export: even a set with no tours ends here.
  if (members.ProfileCount == 0) {
    NoProfilesAdvice();
    result.Outcome = ExportOutcome::NoProfiles;
    return result;
  }
  // Filled in before packing, so the path is also set after a cancel or failure. Callers must go
  // by Outcome to know whether an archive was written.
  result.ArchivePath = IncludeBackslash(exportFolder) + archiveName;
  QString error;
  // What another user's import would refuse is not written: the user learns
  // which picture breaks which limit, and an older archive stays.
  result.Outcome =
      WriteExportArchive(result.ArchivePath, members.Members, hooks.Progress, &error, RecordSetArchiveImportRefusal);
  if (result.Outcome == ExportOutcome::Cancelled) {
    Inform(QStringLiteral("Operation abgebrochen!"));
  } else if (result.Outcome == ExportOutcome::Failed) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), error);
  } else if (result.Outcome == ExportOutcome::Refused) {
    PlayWarningSound();
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("\rDer Datensatz wird nicht exportiert, denn der Import könnte das "
                                         "Zip-Archiv nicht entpacken:\r\n") +
                              error);
  } else {
    // Counts all members, not just tours: three tours with profile, preview and map, plus the set
    // and two signature files, give 3 * 3 + 1 + 2 = 12.
    result.Added = int(members.Members.size());
    InformWritten(result.Added, result.ArchivePath);
    if (send && hooks.Send) hooks.Send(result.ArchivePath);
  }
  return result;
}

ExportResult ExportSingleTours(const QString& currentProfile, const QStringList& profileNames, bool send,
                               const ExportHooks& hooks) {
  ExportResult result;
  if (currentProfile.isEmpty()) return result;
  const QString archiveName =
      ChooseExportArchiveName(QFileInfo(currentProfile).completeBaseName() + QStringLiteral(".zip"),
                              QStringLiteral("Einzelne Tour exportieren unter..."));
  if (archiveName.isEmpty()) return result;
  QTemporaryDir temp;
  if (!temp.isValid() || !AskSignature(hooks, temp.path(), false)) return result;
  // The current tour gives the archive its name and must exist itself, even when other selected
  // rows have profiles.
  if (ExistingIn(Options.ProfileFolder, currentProfile).isEmpty()) {
    Dialogs().showMessage(DialogKind::Information, kTitle,
                          QStringLiteral("\r") + currentProfile + QStringLiteral(" nicht vorhanden!"));
    result.Outcome = ExportOutcome::MissingTour;
    return result;
  }
  // The extra 10000 steps keep the bar near its start while members are collected: with five rows
  // it goes from 0 to 5 of 10005.
  MainWindow().SetProgress(0, int(profileNames.size()) + 10000);
  const QString exportFolder = ExportFolderPath();
  QDir().mkpath(exportFolder);
  const ExportMembers members = SingleTourArchiveMembers(profileNames, temp.path());
  MainWindow().SetProgress(int(profileNames.size()), int(profileNames.size()) + 10000);
  if (members.ProfileCount == 0) {
    NoProfilesAdvice();
    // The main window's progress was started above, so this exit has to reset and hide it as the
    // normal path does.
    MainWindow().SetProgress(0, 100);
    MainWindow().HideProgress();
    result.Outcome = ExportOutcome::NoProfiles;
    return result;
  }
  result.ArchivePath = IncludeBackslash(exportFolder) + archiveName;
  QString error;
  // No check is passed, so Refused cannot come back and the last branch below means Written.
  result.Outcome = WriteExportArchive(result.ArchivePath, members.Members, hooks.Progress, &error);
  MainWindow().SetProgress(0, 100);
  MainWindow().HideProgress();
  if (result.Outcome == ExportOutcome::Cancelled) {
    Inform(QStringLiteral("Operation abgebrochen!"));
  } else if (result.Outcome == ExportOutcome::Failed) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), error);
  } else {
    // Unlike the record set's export, this counts profiles only: three tours with three maps are
    // told as 3.
    result.Added = members.ProfileCount;
    PlayWaveResource(8);
    InformWritten(result.Added, result.ArchivePath);
    if (send && hooks.Send) hooks.Send(result.ArchivePath);
  }
  return result;
}
