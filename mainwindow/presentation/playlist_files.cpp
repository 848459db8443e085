/*
 * Reads, locates and writes playlists in their text and archive forms. ReadPlaylist turns either
 * form into lines, and ParsePlaylistLines splits these into title, author and tours;
 * LocatePlaylistTour later resolves one such line to a file on disk. In the other direction
 * PlaylistLines builds the lines for both writers, so the text file and the manifest inside an
 * archive share one format. Failures return false and put the reason into the optional error text.
 */
#include "mainwindow/presentation/playlist_files.h"

#include "mainwindow/presentation/playlist_tour_check.h"

#include "model/file_utils.h"
#include "model/options.h"
#include "model/partial_profile_readers.h"
#include "model/playlist_helpers.h"
#include "model/string_utils.h"
#include "platform/atomic_file.h"
#include "platform/cp1252.h"
#include "platform/path_lookup.h"
#include "platform/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace {

// CR LF must be replaced before the lone CR, or each Windows line end would count as two breaks.
// The text "a\r\nb\r\n" splits into "a", "b" and an empty rest, which is dropped; an empty text
// gives no lines.
QStringList SplitLines(const QString& text) {
  QString unified = text;
  unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = unified.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString PlaylistText(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// Replaces whatever follows the last dot: "Harz.hsp" has 8 characters and a suffix of 3, so the
// first 4 remain and ".hcp" is appended. A name without a suffix just gets the extension.
QString WithExtension(const QString& file, const QString& extension) {
  const QString suffix = QFileInfo(file).suffix();
  return (suffix.isEmpty() ? file : file.left(file.size() - suffix.size() - 1)) + extension;
}

// Entries of a manifest never name folders: a tour is found by its bare name.
QString BareTourName(const QString& line) { return BareFileName(NormalizeDataPath(line.trimmed())).trimmed(); }

}  // namespace

bool IsCompiledPlaylistName(const QString& file) {
  return file.trimmed().endsWith(QLatin1String(".hcp"), Qt::CaseInsensitive);
}

void ParsePlaylistLines(const QStringList& lines, Playlist& out) {
  out.Title.clear();
  out.Author.clear();
  out.Tours.clear();
  out.HasHeader = !lines.isEmpty() && lines.first() == QLatin1String(kPlaylistSignature);
  qsizetype first = 0;
  if (out.HasHeader) {
    // Title from the 9th character of line 2, author from the 10th of line 3.
    if (lines.size() > 1) out.Title = ScrambleText(lines[1].mid(8), 1);
    // The 9 skipped characters are the length of "$Author: "; the prefix itself is not compared.
    // The 1 undoes the scrambling that PlaylistLines applies with 0.
    if (lines.size() > 2) out.Author = ScrambleText(lines[2].mid(9), 1);
    first = std::min<qsizetype>(3, lines.size());
  }
  // Blank lines are recognised by their trimmed text, but the others are stored untrimmed, so
  // users of Tours trim them themselves.
  for (qsizetype i = first; i < lines.size(); ++i)
    if (!lines[i].trimmed().isEmpty()) out.Tours << lines[i];
}

QStringList PlaylistLines(const QString& title, const QString& author, const QStringList& tours) {
  QStringList lines;
  lines << QLatin1String(kPlaylistSignature) << QLatin1String(kPlaylistTitlePrefix) + ScrambleText(title, 0)
        << QLatin1String(kPlaylistAuthorPrefix) + ScrambleText(author, 0);
  for (const QString& tour : tours)
    if (!tour.trimmed().isEmpty()) lines << tour;
  return lines;
}

// Everything is collected in a local result, so out stays unchanged when reading fails.
bool ReadPlaylist(const QString& file, Playlist& out, QString* error) {
  Playlist result;
  QStringList lines;
  if (IsCompiledPlaylistName(file)) {
    if (!QFileInfo(file).isFile()) {
      SetError(error, QStringLiteral("Datei existiert nicht: ") + file);
      return false;
    }
    // Named as the unpacking folders are, so that a start after a kill clears it.
    auto folder = std::make_shared<QTemporaryDir>(PrivateZipFolderTemplate());
    // The shared pointer is the only owner until the end of this branch, so an early return below
    // also removes the folder with anything already unpacked.
    if (!folder->isValid()) {
      SetError(error, QStringLiteral("Kein temporärer Ordner: ") + folder->errorString());
      return false;
    }
    // A member that would land outside the folder makes the whole list unusable.
    for (const QString& entry : ListZipEntries(file)) {
      if (!IsSafeZipEntryName(entry)) {
        SetError(error, QStringLiteral("Unzulässiger Eintrag im Archiv: ") + entry);
        return false;
      }
    }
    // Success needs both a true return and a done count of exactly 1.
    int done = 0;
    QString reason;
    // Its tours are judged as the import will judge them when they play.
    if (!UnpackPlaylistArchive(file, folder->path(), lines, done, &reason, PlaylistTourImportCheck()) ||
        done != 1) {
      SetError(error, QStringLiteral("Abspieldatei kann nicht entpackt werden: ") + file +
                          (reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason));
      return false;
    }
    result.Compiled = true;
    result.UnpackFolder = folder->path();
    // Without this reference the folder would vanish at the end of the branch and UnpackFolder
    // would name nothing.
    result.Unpacked = folder;
  } else {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
      SetError(error, QStringLiteral("Datei kann nicht gelesen werden: ") + file);
      return false;
    }
    lines = SplitLines(Cp1252ToUnicode(in.readAll()));
  }
  ParsePlaylistLines(lines, result);
  out = result;
  return true;
}

bool WritePlaylistText(const QString& file, const QString& title, const QString& author, const QStringList& tours,
                       QString* error) {
  return WriteFileAtomically(file, UnicodeToCp1252(PlaylistText(PlaylistLines(title, author, tours))), error);
}

QString LocatePlaylistTour(const Playlist& list, const QString& line) {
  const QString trimmed = line.trimmed();
  if (trimmed.isEmpty()) return {};
  // Tried first for compiled lists as well, so a file that exists under the written path wins over
  // the unpacked copy.
  if (const QString found = ExistingFileAnyCase(NormalizeDataPath(trimmed)); !found.isEmpty()) return found;
  if (list.Compiled) {
    // A compiled list never falls through to the LocateFile search below; its tours come from the
    // written path or the unpack folder.
    if (list.UnpackFolder.isEmpty()) return {};
    const QString bare = BareTourName(trimmed);
    if (bare.isEmpty()) return {};
    return ExistingFileAnyCase(IncludeBackslash(list.UnpackFolder) + bare);
  }
  QString name = trimmed;
  return LocateFile(name, 0) ? name : QString();
}

// The text file is written first, so a later failure leaves the new ".hsp" beside whatever ".hcp"
// was there before. files stays 0 unless the archive is complete.
bool CompilePlaylistFiles(const QString& file, const QString& title, const QString& author, const QStringList& tours,
                          int* files, QString* error) {
  if (files) *files = 0;
  const QString textFile = WithExtension(file, QStringLiteral(".hsp"));
  const QString archive = WithExtension(file, QStringLiteral(".hcp"));
  const QStringList lines = PlaylistLines(title, author, tours);
  const QByteArray text = UnicodeToCp1252(PlaylistText(lines));
  if (!WriteFileAtomically(textFile, text, error)) return false;

  // Must live until the archive is built, because the manifest is read from this folder; it is
  // removed on return.
  QTemporaryDir work;
  if (!work.isValid()) {
    SetError(error, QStringLiteral("Kein temporärer Ordner: ") + work.errorString());
    return false;
  }
  const QString manifest = IncludeBackslash(work.path()) + QStringLiteral("Manifest.txt");
  if (!WriteFileAtomically(manifest, text, error)) return false;

  QStringList sources{manifest};
  QStringList names{QStringLiteral("Manifest.txt")};
  // Lower-case names already in use. The manifest's name is entered beforehand, so a tour or
  // picture called "MANIFEST.TXT" cannot become a second member of that name.
  QSet<QString> taken{QStringLiteral("manifest.txt")};
  // Appends to sources and names together, which keeps their indexes matched. The first path with
  // a given bare name wins: after "a\Harz.kvq", "b\harz.kvq" is left out, as is a picture shared
  // by two tours on its second mention.
  auto add = [&](const QString& path) {
    const QString bare = BareFileName(path).trimmed();
    if (bare.isEmpty() || !IsSafeZipEntryName(bare) || taken.contains(bare.toLower())) return;
    taken.insert(bare.toLower());
    sources << path;
    names << bare;
  };
  for (const QString& tour : tours) {
    const QString path = ExistingFileAnyCase(NormalizeDataPath(tour.trimmed()));
    // A missing tour gets no member, but its line stays in the manifest, which was written from
    // the full list.
    if (path.isEmpty()) continue;
    add(path);
    QStringList pictures;
    ListProfilePictures(path, pictures);
    // Iterates over copies because LocateFile works on the variable it is given, and that variable
    // is used afterwards.
    for (QString picture : pictures) {
      if (LocateFile(picture, 2)) add(ExistingFileAnyCase(picture));
    }
  }

  // The zip layer builds it beside the old archive and swaps it in only
  // when every byte reached the disk.
  QList<ZipSource> members;
  for (int i = 0; i < sources.size(); ++i) members << ZipSource{names[i], sources[i], QByteArray()};
  QString reason;
  // What the player would refuse is not written: an older archive stays.
  bool refused = false;
  // Receives the finished archive and returns the reason to reject it, or an empty text to accept
  // it. The refused flag lets the error below tell a rejected archive from a failed write.
  const auto judge = [&lines, &refused](const QString& finished) {
    const QString refusal = PlaylistArchiveRefusal(finished, lines);
    refused = !refusal.isEmpty();
    return refusal;
  };
  if (!CreateZipArchiveWithProgress(archive, members, -1, {}, &reason, judge)) {
    SetError(error, refused ? QStringLiteral("Die Abspieldatei wird nicht kompiliert, denn das Archiv ließe sich "
                                             "nicht wieder entpacken:\r\n") +
                                  reason
                            : QStringLiteral("Archiv kann nicht geschrieben werden: ") + reason);
    return false;
  }
  // The manifest counts too: one tour with two pictures gives 4.
  if (files) *files = static_cast<int>(sources.size());
  return true;
}
