#pragma once
// Export of a record set, or of single tours, into a flat ZIP archive (level
// 9) in the work folder's "Exporte", with the author's signature. The archive
// is built from a member list beside its target and replaces it only when
// complete, so a cancelled export leaves the export folder as it was.

#include "platform/zip_archive.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Work folder + "Exporte" / "Importe".
QString ExportFolderPath();
QString ImportFolderPath();

// The progress of a ZIP operation as the import/export page shows it.
struct ZipProgressSink {
  std::function<void(int fileCount, qint64 totalBytes)> Start;
  std::function<void(const QString& name)> NewFile;
  // Bytes just handled; false cancels the operation.
  std::function<bool(qint64 bytes)> Bytes;
  std::function<void()> End;
};

// "mm:ss min" of a remaining time (seconds below 0 count as 0).
QString FormatRemainingTime(qint64 seconds);

// The members of an archive and how many profile files are among them.
struct ExportMembers {
  QList<ZipSource> Members;
  int ProfileCount = 0;
};
// A record set's archive: for each tour record its profile file and, with
// pictures, its preview and map picture (when they exist), the record-set
// file last, then the signature and the author picture of signatureFolder.
// Names from the records that would lead out of their folder are passed over,
// as is a second member of a name already taken (case ignored).
ExportMembers RecordSetArchiveMembers(const QString& setName, bool withPictures, const QString& signatureFolder);
// Single tours: each profile file and map picture that exists, then the
// signature.
ExportMembers SingleTourArchiveMembers(const QStringList& profileNames, const QString& signatureFolder);

// Calls out of the export; each unset one does the "nothing done" thing.
struct ExportHooks {
  // The signature dialog in entry mode writing into folder (with the author
  // picture button when picture); true when it closed with OK. Unset: the
  // signature dialog (RunSignatureEntry).
  std::function<bool(const QString& folder, bool picture)> Signature;
  // Mails a file (the main window's mail service). Unset: nothing is sent.
  std::function<void(const QString& path)> Send;
  // The folder prompt when the profile folder is missing. Unset: nothing.
  std::function<void()> FolderPrompt;
  ZipProgressSink Progress;
};

// Refused: the finished archive broke the import's rules and was not kept.
enum class ExportOutcome { Written, Stopped, NoProfiles, Cancelled, Failed, MissingTour, Refused };
struct ExportResult {
  ExportOutcome Outcome = ExportOutcome::Stopped;
  QString ArchivePath;
  int Added = 0;
};

// The archive's file name after the overwrite question: archiveName when it
// does not exist in the export folder or Yes; after No the save dialog's
// choice (its file name only: the archive is written into the export folder
// whatever folder was chosen); empty when stopped.
QString ChooseExportArchiveName(const QString& archiveName, const QString& saveTitle);

// "Export" and "Senden" of the page.
ExportResult ExportRecordSet(const QString& setName, bool withPictures, bool send, const ExportHooks& hooks);
// "Zip-Archiv erstellen" / "... und Senden" of the log grid: currentProfile
// names the archive, profileNames are the selected rows top to bottom.
ExportResult ExportSingleTours(const QString& currentProfile, const QStringList& profileNames, bool send,
                               const ExportHooks& hooks);

// Packs the members into archivePath (level 9) reporting to progress.
// Cancelled and failed builds leave archivePath untouched, and so does a
// finished archive that check refuses (Refused, its reason in error).
ExportOutcome WriteExportArchive(const QString& archivePath, const QList<ZipSource>& members,
                                 const ZipProgressSink& progress, QString* error = nullptr,
                                 const ZipArchiveCheck& check = {});
