#include "model/playlist_helpers.h"

#include "model/file_utils.h"
#include "model/import_limits.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/partial_profile_readers.h"
#include "model/profile_check.h"
#include "model/profile_codec.h"
#include "model/string_utils.h"
#include "model/text_line_stream.h"
#include "platform/atomic_file.h"
#include "platform/cp1252.h"
#include "platform/dialog_service.h"
#include "platform/path_lookup.h"
#include "platform/picture_head.h"
#include "platform/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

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

// A tour's or picture's name as the manifest, a profile and the archive
// give it, compared as the player finds it: its bare file name, blanks
// around it trimmed, in any case.
QString MemberKey(const QString& name) { return BareFileName(NormalizeDataPath(name.trimmed())).trimmed().toLower(); }

// The tours of a manifest by those names.
QSet<QString> ManifestTours(const QStringList& lines) {
  QSet<QString> tours;
  for (qsizetype i = lines.value(0) == QLatin1String(kPlaylistHeader) ? 3 : 0; i < lines.size(); ++i) {
    const QString key = MemberKey(lines[i]);
    if (!key.isEmpty()) tours.insert(key);
  }
  return tours;
}

bool IsTourMember(const QSet<QString>& tours, const QString& name) { return tours.contains(MemberKey(name)); }

// A tour member of a playlist archive: a profile, or a file its manifest
// names (the unpacking and the compile's check take the same ones).
bool IsPlaylistTour(const QSet<QString>& tourNames, const QString& name) {
  return !IsManifestName(name) && (IsProfileName(name) || IsTourMember(tourNames, name));
}

bool IsPictureFileName(const QString& name) {
  static const QStringList extensions{QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"),
                                      QStringLiteral(".bmp"), QStringLiteral(".gif")};
  const QString key = MemberKey(name);
  return std::any_of(extensions.cbegin(), extensions.cend(),
                     [&key](const QString& extension) { return key.endsWith(extension); });
}

// What the members of the picture kind take packed.
qint64 PackedBytesOf(const QList<ZipEntryInfo>& entries, const std::function<QString(const QString&)>& kindOf) {
  qint64 packed = 0;
  for (const ZipEntryInfo& entry : entries)
    if (kindOf(entry.name) == PictureKindName()) packed += std::max<qint64>(0, entry.compressedSize);
  return packed;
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

ZipLimits PlaylistArchiveLimits(const QStringList* manifest, const PlaylistTourCheck& tourCheck,
                                const QSet<QString>* pictures) {
  ZipLimits limits;
  // The manifest holds a title, an author and one line per tour: a few kB.
  // The tours are profile files or files of any import format, and their
  // pictures any picture.
  limits.MemberLimit = [](const QString& name) {
    if (IsManifestName(name)) return kPlaylistManifestLimit;
    return IsProfileName(name) ? MaxProfileFileBytes : kZipMaxMemberBytes;
  };
  // The pictures together, as every archive's: before the manifest tells
  // the tours, a member is a picture by its name.
  limits.KindOf = [](const QString& name) { return IsPictureFileName(name) ? PictureKindName() : QString(); };
  limits.KindTotals = [kindOf = limits.KindOf](const QList<ZipEntryInfo>& entries) {
    return QHash<QString, qint64>{{PictureKindName(), PicturesTotalLimit(PackedBytesOf(entries, kindOf))}};
  };
  limits.CheckHead = [](const QString& name, const QByteArray& bytes) {
    return IsPictureFileName(name) ? PictureMemberVerdict(name, bytes) : ZipHeadVerdict();
  };
  if (!manifest) return limits;
  const QStringList& lines = *manifest;
  const QSet<QString> tours = ManifestTours(lines);
  const qint64 count = std::max<qint64>(0, lines.size() - (lines.value(0) == QLatin1String(kPlaylistHeader) ? 3 : 0));
  const auto isTour = [tours](const QString& name) { return IsTourMember(tours, name); };
  // A tour of another format is no larger than what the import reads.
  limits.MemberLimit = [isTour](const QString& name) {
    if (IsManifestName(name)) return kPlaylistManifestLimit;
    if (IsProfileName(name)) return MaxProfileFileBytes;
    return isTour(name) ? kImportTextLimit : kZipMaxMemberBytes;
  };
  // Each tour line of the manifest brings at most one profile, or one file
  // of another format.
  // Whatever is neither the manifest nor a tour is a picture.
  limits.KindOf = [isTour](const QString& name) {
    if (IsProfileName(name)) return QStringLiteral("Profildateien");
    if (IsManifestName(name)) return QString();
    return isTour(name) ? QStringLiteral("Tourdateien") : PictureKindName();
  };
  limits.KindTotals = [count, kindOf = limits.KindOf](const QList<ZipEntryInfo>& entries) {
    return QHash<QString, qint64>{{QStringLiteral("Profildateien"), count * MaxProfileFileBytes},
                                  {QStringLiteral("Tourdateien"), count * kImportTextLimit},
                                  {PictureKindName(), PicturesTotalLimit(PackedBytesOf(entries, kindOf))}};
  };
  // A tour of another format as the import would judge it; everything else
  // is a picture a tour names, judged before it is written.
  std::optional<QSet<QString>> named;
  if (pictures) named = *pictures;
  limits.CheckHead = [isTour, head = tourCheck.Head, named](const QString& name, const QByteArray& bytes) {
    if (IsManifestName(name) || IsProfileName(name)) return ZipHeadVerdict();
    if (isTour(name)) return head ? head(name, bytes) : ZipHeadVerdict();
    const ZipHeadVerdict verdict = PictureMemberVerdict(name, bytes);
    if (!verdict.Refusal.isEmpty() || !named || named->contains(MemberKey(name))) return verdict;
    // A picture of no tour: refused whatever more of it would tell.
    ZipHeadVerdict refused;
    refused.Refusal = QStringLiteral("Das Bild '%1' des Archivs gehört zu keiner Tour der Abspieldatei.").arg(name);
    return refused;
  };
  if (tourCheck.Whole)
    limits.CheckMember = [isTour, whole = tourCheck.Whole](const QString& name, const QString& path) {
      return !IsManifestName(name) && !IsProfileName(name) && isTour(name) ? whole(name, path) : QString();
    };
  return limits;
}

QString PlaylistArchiveRefusal(const QString& archive, const QStringList& manifest) {
  const ZipJudgement judgement = JudgeZipArchive(archive, PlaylistArchiveLimits());
  if (judgement.Problem != ZipProblem::None) return judgement.Text();
  // The tours, then the pictures, as the unpacking takes them.
  const QSet<QString> tourNames = ManifestTours(manifest);
  const auto isTour = [&tourNames](const QString& name) { return IsPlaylistTour(tourNames, name); };
  const ZipLimits limits = PlaylistArchiveLimits(&manifest);
  QString error;
  if (!JudgeZipMembers(archive, isTour, limits, &error)) return error;
  if (!JudgeZipMembers(
          archive, [&](const QString& name) { return !IsManifestName(name) && !isTour(name); }, limits, &error))
    return error;
  return {};
}

bool UnpackPlaylistArchive(const QString& Archive, const QString& Folder, QStringList& List, int& Done, QString* Reason,
                           const PlaylistTourCheck& tours) {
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
    // Every file this unpacking wrote, for a refusal.
    QStringList written;
    // The manifest comes out first, alone: its tour lines tell how many
    // tours the rest may hold, and which.
    QStringList manifest;
    ok = ExtractZipMembers(
        Archive, Folder, [&](const QString& name) { return name == manifestEntry->name; }, &manifest, &error, {},
        PlaylistArchiveLimits());
    written << manifest;
    if (ok && !ReadManifest(manifest.value(0), lines)) {
      ok = false;
      error = noManifest;
    }
    const QSet<QString> tourNames = ManifestTours(lines);
    const auto isTour = [&tourNames](const QString& name) { return IsPlaylistTour(tourNames, name); };
    QStringList unpackedTours;
    if (ok) {
      // Then the tours: each profile is read as soon as it is unpacked, as a
      // record set's are, and each tour of another format judged as the
      // import would; the first one that does not read stops the unpacking.
      ProfileFileCheck profileCheck;
      ZipLimits limits = PlaylistArchiveLimits(&lines, tours);
      const auto profiles = ProfileMemberCheck(profileCheck);
      limits.CheckMember = [profiles, judgeTour = limits.CheckMember](const QString& name, const QString& path) {
        QString bad = profiles(name, path);
        if (bad.isEmpty() && judgeTour) bad = judgeTour(name, path);
        return bad;
      };
      ok = ExtractZipMembers(Archive, Folder, isTour, &unpackedTours, &error, {}, limits);
      written << unpackedTours;
    }
    if (ok) {
      // Last the pictures, only those the tours name: what the archive may
      // write is bounded by the tours it carries, whatever it declares.
      QSet<QString> named;
      for (const QString& tour : unpackedTours) {
        if (!IsProfileName(tour)) continue;
        QStringList pictures;
        ListProfilePictures(tour, pictures);
        for (const QString& picture : pictures) named.insert(MemberKey(picture));
      }
      QStringList pictures;
      ok = ExtractZipMembers(
          Archive, Folder, [&](const QString& name) { return !IsManifestName(name) && !isTour(name); }, &pictures,
          &error, {}, PlaylistArchiveLimits(&lines, tours, &named));
      written << pictures;
    }
    // A refusal leaves nothing, the manifest of the first step included.
    if (!ok)
      for (const QString& file : written) QFile::remove(file);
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
