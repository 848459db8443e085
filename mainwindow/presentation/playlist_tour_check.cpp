#include "mainwindow/presentation/playlist_tour_check.h"

#include "formats/gps_track_listing.h"
#include "formats/xml_tag_lines.h"
#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/import/import_reading.h"
#include "model/import_limits.h"
#include "model/import_lines.h"
#include "model/profile_check.h"
#include "model/read_list.h"
#include "platform/path_lookup.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

QString BareName(const QString& name) { return BareFileName(NormalizeDataPath(name.trimmed())).trimmed(); }

// The extension without its dot, in upper case, as the messages name a kind.
QString UpperSuffix(const QString& name) {
  const QString bare = BareName(name);
  const qsizetype dot = bare.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : bare.mid(dot + 1).toUpper();
}

// ".kmz" and ".ste" files are zip archives whose member the import reads.
bool IsArchiveSuffix(const QString& suffix) {
  return suffix == QLatin1String("KMZ") || suffix == QLatin1String("STE");
}

QString NotReadable(const QString& name) {
  const QString suffix = UpperSuffix(name);
  return QStringLiteral("Die Tourdatei '%1' des Archivs ist keine lesbare %2-Datei.")
      .arg(BareName(name), suffix.isEmpty() ? QStringLiteral("Tour") : suffix);
}

QString UnknownFormat(const QString& name) {
  return QStringLiteral("Die Tourdatei '%1' des Archivs hat ein unbekanntes Dateiformat.").arg(BareName(name));
}

// UTF-16 text, with its byte-order mark or without ("<" beside a zero):
// its zero bytes are half of every character.
bool IsUtf16Start(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) return true;
  return bytes.size() >= 2 &&
         ((bytes[0] == '<' && bytes[1] == '\0') || (bytes[0] == '\0' && bytes[1] == '<'));
}

// The first bytes of an XML document in a single-byte or UTF-8 encoding:
// after a byte-order mark and blanks the first tag, and no byte that no
// text holds (XML allows no control characters but TAB, CR and LF).
bool StartsAsXmlText(const QByteArray& head) {
  if (IsUtf16Start(head)) return true;
  qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  bool tagSeen = false;
  for (; i < head.size(); ++i) {
    const auto c = static_cast<unsigned char>(head[i]);
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
    if (tagSeen || c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c != '<') return false;
    tagSeen = true;
  }
  return true;
}

// An XML document whose bytes hold a zero (outside UTF-16) is no text at all.
bool HoldsZeroByte(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return true;
  // One buffer for all the pieces: tens of megabytes are read here.
  QByteArray piece(1 << 20, Qt::Uninitialized);
  for (bool first = true;; first = false) {
    const qint64 read = file.read(piece.data(), piece.size());
    if (read <= 0) return read < 0;
    const QByteArrayView bytes(piece.constData(), read);
    if (first && IsUtf16Start(bytes.first(std::min<qsizetype>(2, read)).toByteArray())) return false;
    if (bytes.contains('\0')) return true;
  }
}

// The kinds whose file stays unloaded without a track: CRS and HST, whose
// track must be chosen, and GPX, whose reader finds no track header (or
// route) otherwise.
bool NeedsATrack(const ImportKindRow& row) { return row.NeedsChosenTrack || row.Kind == ImportKind::Gpx; }

// What of a GPX line the count of its tracks needs, and more.
constexpr qsizetype kGpxCheckLineHeadChars = 4096;

}  // namespace

ZipHeadVerdict PlaylistTourHeadVerdict(const QString& name, const QByteArray& head) {
  ZipHeadVerdict verdict;
  const QString bare = BareName(name);
  // Only a member whose extension makes it an XML kind (a KMZ or STE archive
  // is none) is judged so early, and only when its first line, as far as
  // the head holds it, cannot make it a kind of lines instead: the import
  // tests most of those first lines before the extension.
  if (!IsXmlImportKind(DetectImportKind(bare, {})) || IsArchiveSuffix(UpperSuffix(bare)) || StartsAsXmlText(head))
    return verdict;
  const qsizetype lineEnd = [&head] {
    for (qsizetype i = 0; i < head.size(); ++i)
      if (head[i] == '\r' || head[i] == '\n') return i;
    return qsizetype(-1);
  }();
  bool mayBeLines = false;
  if (lineEnd >= 0) {
    // The first line is whole: the kind as the import tells it.
    const QStringList lines = TextToList(head);
    mayBeLines = !IsXmlImportKind(DetectImportKind(bare, lines.mid(0, 2)));
  } else {
    // A first line longer than the head: text, unless it holds a byte that
    // no text of lines holds.
    mayBeLines = std::none_of(head.cbegin(), head.cend(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte < 0x20 && byte != '\t';
    });
  }
  if (!mayBeLines) verdict.Refusal = NotReadable(name);
  return verdict;
}

QString PlaylistTourRefusal(const QString& name, const QString& path) {
  const QString bare = BareName(name);
  const QString suffix = UpperSuffix(bare);
  // As the import dispatcher reads a file: its first lines tell the kind.
  QStringList first;
  bool cut = false;
  ReadImportKindLines(path, first, cut);
  const bool profileName = suffix == QLatin1String("KVQ") || suffix == QLatin1String("CRP");
  if (!profileName && suffix != QLatin1String("KMZ") && first.size() <= 2 && first.join(QString()).isEmpty())
    return UnknownFormat(name);
  const int kind = DetectImportKind(bare, first);
  if (kind == ImportKind::ProfileFile ||
      (kind == ImportKind::Unknown && first.value(0).contains(QLatin1String("TrailvexDatas"))))
    return IsReadableProfileFile(path) ? QString() : UnreadableProfileMemberText(bare);
  const ImportKindRow* row = ImportKindRowOf(kind);
  if (!row || !ImportReaderRegistry::Program().Has(kind)) return UnknownFormat(name);
  // Archives give the import their member, and the HACtronic reader reads
  // its binary log itself: their readers judge what lies inside.
  if (IsArchiveSuffix(suffix) || kind == ImportKind::HacTronic) return {};
  if (IsXmlImportKind(kind)) {
    if (HoldsZeroByte(path)) return NotReadable(name);
    ImportLines::Count count = ImportLines::Count::Complete;
    XmlTagLineOptions options;
    // A GPX file's tracks are counted by the first tags of its lines alone:
    // a long line (a name of megabytes) is passed over rather than built
    // here as well as by the import that follows.
    if (row->Kind == ImportKind::Gpx) options.LineHeadChars = kGpxCheckLineHeadChars;
    GpsLines lines(XmlTagLinesOfFile(path, kImportTextLimit, std::numeric_limits<int>::max() - 1, options, &count));
    if (count != ImportLines::Count::Complete) return NotReadable(name);
    if (NeedsATrack(*row)) {
      QList<GpsTrackEntry> tracks;
      int listedKind = row->TrackChooserKind;
      if (ListTracksInFile(lines, tracks, path, row->TrackChooserKind, listedKind) == 0)
        return QStringLiteral("Die Tourdatei '%1' des Archivs enthält keine Trackdaten.").arg(bare);
    }
    return {};
  }
  // A text of lines: within the lines and bytes an import reads.
  ImportLines::Count count = ImportLines::Count::Complete;
  ImportLines::FromFile(path, kImportLineLimit, kImportTextLimit, &count);
  if (count == ImportLines::Count::TooManyLines)
    return QStringLiteral("Die Tourdatei '%1' des Archivs hat mehr Zeilen, als eine Tour haben kann.").arg(bare);
  if (count != ImportLines::Count::Complete) return NotReadable(name);
  return {};
}

PlaylistTourCheck PlaylistTourImportCheck() { return PlaylistTourCheck{&PlaylistTourHeadVerdict, &PlaylistTourRefusal}; }
