#include "model/playlist_helpers.h"

#include "model/file_utils.h"
#include "model/import_limits.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/profile_check.h"
#include "model/profile_codec.h"
#include "model/string_utils.h"
#include "model/text_line_stream.h"
#include "platform/atomic_file.h"
#include "platform/cp1252.h"
#include "platform/dialog_service.h"
#include "platform/disk_sync.h"
#include "platform/path_lookup.h"
#include "platform/picture_head.h"
#include "platform/system_error_text.h"
#include "platform/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cerrno>

namespace {

const QString kCaption = QStringLiteral("Trailvex");

// Lines end at CR LF, a lone CR or a lone LF; a final break adds no line.
QStringList SplitLines(const QString& text) {
  QStringList lines;
  QString current;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines << current;
      current.clear();
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    } else {
      current += c;
    }
  }
  if (!current.isEmpty()) lines << current;
  return lines;
}

bool LoadLines(const QString& path, QStringList& lines) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
  lines = SplitLines(Cp1252ToUnicode(file.readAll()));
  return true;
}

constexpr char kPlaylistHeader[] = "HWP$100";

bool IsProfileName(const QString& name) { return name.endsWith(QLatin1String(".kvq"), Qt::CaseInsensitive); }
bool IsManifestName(const QString& name) {
  return name.compare(QLatin1String("Manifest.txt"), Qt::CaseInsensitive) == 0;
}

// The lines of a manifest (a title, an author, one line per tour), read
// line by line; false when it cannot be read.
bool ReadManifest(const QString& file, QStringList& lines) {
  TextLineStream manifest(file);
  QString line;
  while (manifest.Ok() && manifest.Next(line)) lines << line;
  return manifest.Ok() && !manifest.Failed();
}

// The new playlist must stay in the profile folder.
bool IsPlainFileName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QLatin1String(".."));
}

}  // namespace

bool AddToPlaybackFile(const QString& TourFile, bool AtTop) {
  QString playlist = Dialogs().chooseOpenFile(QStringLiteral("Abspieldatei auswählen"), Options.ProfileFolder,
                                              QStringLiteral("HSP-Dateien (*.hsp)|*.hsp"));
  bool existing = !playlist.isEmpty();
  if (!existing) {
    if (Dialogs().ask(DialogKind::Question, kCaption, QStringLiteral("Wollen Sie eine neue Abspieldatei anlegen?"),
                      DialogButtons::YesNo) != DialogAnswer::Yes)
      return false;
    QString name = QStringLiteral("Default");
    if (!Dialogs().inputText(QStringLiteral("Neue Abspieldatei anlegen"),
                             QStringLiteral("Dateinamen (ohne Erweiterung) eingeben"), name))
      return false;
    name = name.trimmed();
    if (!IsPlainFileName(name)) {
      Dialogs().showMessage(DialogKind::Error, kCaption, QStringLiteral("Ungültiger Dateiname: ") + name);
      return false;
    }
    playlist = IncludeBackslash(Options.ProfileFolder) + name + QStringLiteral(".hsp");
    // A playlist of that name already there is extended, never replaced.
    const QString found = ExistingFileAnyCase(playlist);
    if (!found.isEmpty()) {
      playlist = found;
      existing = true;
    }
  }

  QStringList lines;
  if (existing &&
      (!LoadLines(playlist, lines) || (!lines.isEmpty() && !lines.first().startsWith(QLatin1String("HWP$"))))) {
    Dialogs().showMessage(DialogKind::Error, kCaption,
                          QStringLiteral("Keine Abspieldatei! \r\n"
                                         "Die Tour kann dieser Datei nicht hinzugefügt werden."));
    return false;
  }

  if (AtTop && !lines.isEmpty()) {
    lines.insert(std::min<qsizetype>(3, lines.size()), TourFile);
  } else {
    if (lines.isEmpty())
      lines << QStringLiteral("HWP$100") << QStringLiteral("$Title: ")
            << QStringLiteral("$Author: ") + ScrambleText(Options.DefaultAuthor, 0);
    lines << TourFile;
  }
  const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  QString error;
  if (WriteFileAtomically(playlist, UnicodeToCp1252(text), &error)) return true;
  // The tour did not reach the playlist: that must not pass unnoticed.
  Dialogs().showMessage(DialogKind::Error, kCaption,
                        QStringLiteral("\rDie Abspieldatei ") + QDir::toNativeSeparators(playlist) +
                            QStringLiteral(" konnte nicht gespeichert werden:\r\n") + error);
  return false;
}

ZipLimits PlaylistArchiveLimits(const QStringList* manifest) {
  ZipLimits limits;
  // The manifest holds a title, an author and one line per tour: a few kB.
  // The tours are profile files or files of any import format, and their
  // pictures any picture.
  limits.MemberLimit = [](const QString& name) {
    if (IsManifestName(name)) return kPlaylistManifestLimit;
    return IsProfileName(name) ? MaxProfileFileBytes : kZipMaxMemberBytes;
  };
  if (!manifest) return limits;
  const QStringList& lines = *manifest;
  // The tours by their bare names, as the archive holds them.
  QSet<QString> tours;
  for (qsizetype i = lines.value(0) == QLatin1String(kPlaylistHeader) ? 3 : 0; i < lines.size(); ++i) {
    const QString bare = BareFileName(NormalizeDataPath(lines[i].trimmed())).trimmed();
    if (!bare.isEmpty()) tours.insert(bare.toLower());
  }
  const qint64 count = std::max<qint64>(0, lines.size() - (lines.value(0) == QLatin1String(kPlaylistHeader) ? 3 : 0));
  const auto isTour = [tours](const QString& name) { return tours.contains(BareFileName(name).toLower()); };
  // A tour of another format is no larger than what the import reads.
  limits.MemberLimit = [isTour](const QString& name) {
    if (IsManifestName(name)) return kPlaylistManifestLimit;
    if (IsProfileName(name)) return MaxProfileFileBytes;
    return isTour(name) ? kImportTextLimit : kZipMaxMemberBytes;
  };
  // Each tour line of the manifest brings at most one profile, or one file
  // of another format.
  limits.KindOf = [isTour](const QString& name) {
    if (IsProfileName(name)) return QStringLiteral("Profildateien");
    return !IsManifestName(name) && isTour(name) ? QStringLiteral("Tourdateien") : QString();
  };
  limits.KindTotals = [count](const QList<ZipEntryInfo>&) {
    return QHash<QString, qint64>{{QStringLiteral("Profildateien"), count * MaxProfileFileBytes},
                                  {QStringLiteral("Tourdateien"), count * kImportTextLimit}};
  };
  // Everything else is a picture a tour names, judged before it is written.
  limits.CheckHead = [isTour](const QString& name, const QByteArray& head) {
    if (IsManifestName(name) || IsProfileName(name) || isTour(name)) return ZipHeadVerdict();
    return PictureMemberVerdict(name, head);
  };
  return limits;
}

bool UnpackPlaylistArchive(const QString& Archive, const QString& Folder, QStringList& List, int& Done,
                           QString* Reason) {
  if (Reason) Reason->clear();
  if (Folder.isEmpty() || !QDir().mkpath(Folder)) {
    if (Reason) *Reason = QStringLiteral("Ordner kann nicht angelegt werden: ") + Folder;
    return false;
  }
  const QString oldStatus = MainWindow().SetStatusText(QStringLiteral("Dekompilieren"));
  // The archive is judged by its directory first: it must hold the manifest
  // at its root, and nothing in it may break the limits of its kind.
  QList<ZipEntryInfo> entries;
  const ZipJudgement judgement = JudgeZipArchive(Archive, PlaylistArchiveLimits(), &entries);
  const int count = std::max(static_cast<int>(entries.size()), 1);
  MainWindow().SetProgress(0, count);
  QString error;
  bool ok = false;
  const auto manifestEntry = std::find_if(entries.cbegin(), entries.cend(),
                                          [](const ZipEntryInfo& entry) { return IsManifestName(entry.name); });
  const QString noManifest = QStringLiteral("Das Archiv enthält keine Manifest.txt.");
  QStringList lines;
  if (judgement.Problem != ZipProblem::None) {
    error = judgement.Text();
  } else if (manifestEntry == entries.cend()) {
    error = noManifest;
  } else {
    // The manifest comes out first, alone: its tour lines tell how many
    // profiles the rest may hold.
    QStringList manifest;
    ok = ExtractZipMembers(
        Archive, Folder, [&](const QString& name) { return name == manifestEntry->name; }, &manifest, &error, {},
        PlaylistArchiveLimits());
    if (ok && !ReadManifest(manifest.value(0), lines)) {
      ok = false;
      error = noManifest;
    }
    if (ok) {
      // Each profile is read as soon as it is unpacked, as a record set's
      // are: the first one that does not read stops the unpacking.
      ProfileFileCheck profileCheck;
      ZipLimits limits = PlaylistArchiveLimits(&lines);
      limits.CheckMember = ProfileMemberCheck(profileCheck);
      ZipProblem problem = ZipProblem::None;
      QStringList unpacked;
      ok = ExtractZipMembers(
          Archive, Folder, [](const QString&) { return true; }, &unpacked, &error, {}, limits, &problem);
      // The list counts as unpacked only once its files and their folder
      // entries are on the disk, as an import's are.
      errno = 0;
      if (ok && !SyncFilesAndFolders(unpacked << manifest)) {
        ok = false;
        error = QStringLiteral("Die entpackten Dateien konnten nicht auf den Datenträger geschrieben werden (") +
                SystemErrorText(errno ? errno : EIO) + QLatin1Char(')');
      }
      // A refusal over a limit leaves nothing, the manifest of the first
      // step included.
      if (!ok && (problem == ZipProblem::TooManyMembers || problem == ZipProblem::MemberTooLarge ||
                  problem == ZipProblem::TotalTooLarge || problem == ZipProblem::SharedData ||
                  problem == ZipProblem::RatioTooHigh || problem == ZipProblem::KindTooLarge ||
                  problem == ZipProblem::BadMember))
        QFile::remove(manifest.value(0));
    }
  }
  MainWindow().SetProgress(count, count);
  if (ok) {
    List = lines;
    Done = 1;
  }
  if (!ok && Reason) *Reason = error;
  MainWindow().SetStatusText(oldStatus);
  MainWindow().HideProgress();
  return ok;
}
