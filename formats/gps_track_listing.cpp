/*
 * Lists the tracks of a GPS text file as entries for a chooser, each with a key that names the
 * track. ListTracksInFile picks the scanner for the requested kind, which runs once through the
 * lines as a small state machine and appends to the caller's list; the list is then sorted. The
 * scanners look only at the start or the first tag of a trimmed line, so they depend on files laid
 * out with one element per line. The GPX scanner also changes the lines: it writes a generated
 * name into a track that has none. Long names get a shortened key with a length and a digest.
 */
#include "formats/gps_track_listing.h"

#include "formats/tcx_line_scheme.h"
#include "formats/xml_text.h"
#include "model/main_window_services.h"
#include "model/recording.h"

#include <QCryptographicHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// What the chooser shows of a GPX track keyed Key, named Raw as written (it
// decodes this as a name as written): the key itself while it is short; the
// start of a longer name's text, escaped again, so that it shows as the
// tour is named (the start of the name as written may cut a section open).
QString ListedGpxName(const QString& key, QStringView raw) {
  if (key.size() <= kMaxShownTrackNameChars) return key;
  // Cutting happens on the decoded text and escaping after it, so the cut cannot fall inside an
  // entity written here.
  const QString text = ShownXmlTrackName(raw);
  QString written;
  written.reserve(text.size() + 16);
  for (const QChar c : text) {
    if (c == u'&')
      written += QLatin1String("&amp;");
    else if (c == u'<')
      written += QLatin1String("&lt;");
    else
      written += c;
  }
  return written;
}

// The line's first tag: its start up to and including the first ">"; empty
// when the line has none.
QStringView FirstTag(QStringView line) {
  const qsizetype close = line.indexOf(u'>');
  return close < 0 ? QStringView() : line.first(close + 1);
}

QString Joined(QStringView a, const char* separator, QStringView b, QStringView c) {
  const QLatin1String sep(separator);
  return a.toString() + sep + b.toString() + sep + c.toString();
}

// "yyyy.mm.dd" and "hh:mm:ss" of a stamp "yyyy-mm-ddThh:mm:ss..." (First is
// the position of the year's first digit).
void StampDateTime(QStringView stamp, int first, QString& date, QString& time) {
  // Positions count from 1. With First = 1, the stamp "2024-05-17T08:30:15Z" gives "2024.05.17"
  // and "08:30:15".
  date = Joined(CharsAt(stamp, first, 4), ".", CharsAt(stamp, first + 5, 2), CharsAt(stamp, first + 8, 2));
  time = Joined(CharsAt(stamp, first + 11, 2), ":", CharsAt(stamp, first + 14, 2), CharsAt(stamp, first + 17, 2));
}

// The sport of the HST and TCX history markers; 0 for any other tag.
int SportOf(QStringView tag) {
  // The name attribute has to follow the element name directly for the marker to count.
  if (StartsWithLower(tag, "<running name=")) return 1;
  if (StartsWithLower(tag, "<biking name=")) return 2;
  if (StartsWithLower(tag, "<other name=")) return 3;
  if (StartsWithLower(tag, "<multisport name=")) return 4;
  return 0;
}

// The line Offset lines below Index, trimmed; empty past the end.
QStringView LineBelow(const GpsLines& lines, int index, int offset) { return TrimmedLine(lines.at(index + offset)); }

// Scans the lines for one listing; make a new object for each, since count_ is not reset. It holds
// references only, so the lines and the list must outlive it. The count is kept apart from the
// list's size, as a track may be counted at one line and added at a later one.
class Listing {
 public:
  Listing(GpsLines& lines, QList<GpsTrackEntry>& out) : lines_(lines), out_(out) {}

  int Crs();
  int Hst();
  int Tcx(int& outKind);
  int Gpx();
  int Pcx5();

  // One entry beyond what can be imported is listed: the rest are not.
  bool Full() const { return out_.size() > kMaxListedTracks; }

 private:
  void Add(QString f1, QString f2, QString key, QString distance, int kind) {
    out_.append(GpsTrackEntry{std::move(f1), std::move(f2), std::move(key), std::move(distance), kind});
  }
  void Progress(int i) {
    // Reports on every 1024th line only. The maximum is kept at 0 or above for a file without
    // lines.
    if ((i & 0x3FF) == 0) MainWindow().SetProgress(i, std::max(0, lines_.size() - 1));
  }

  GpsLines& lines_;
  QList<GpsTrackEntry>& out_;
  int count_ = 0;
};

// State 0 waits for a course, 1 for its name, 2 for its first time. That time completes the entry
// and leads back to 0, so the times of the remaining track points are passed over until the next
// course opens.
int Listing::Crs() {
  int state = 0;
  QString name, distance;
  bool distanceTaken = false;
  for (int i = 0; i < lines_.size(); ++i) {
    if (Full()) break;
    Progress(i);
    const QStringView line = TrimmedLine(lines_.at(i));
    const QStringView tag = FirstTag(line);
    if (state == 0) {
      if (EqualsLower(tag, "<course>")) state = 1;
    } else if (state == 1) {
      if (StartsWithLower(tag, "<name>")) {
        state = 2;
        ++count_;
        name = NameValueAt(lines_, i).Raw;
        // Cleared for each course, so that one without a distance does not show that of the course
        // before.
        distance.clear();
        distanceTaken = false;
      }
    } else {
      // Only the first distance after the name is taken; later ones ahead of the time do not
      // replace it.
      if (StartsWithLower(tag, "<distancemeters>") && !distanceTaken) {
        distance = ElementValue(line).toString();
        distanceTaken = true;
      } else if (StartsWithLower(tag, "<time>")) {
        QString date, time;
        StampDateTime(ElementValue(line), 1, date, time);
        Add(date, time, name, distance, 0);
        state = 0;
      }
    }
  }
  return count_;
}

// State 0 looks for a run, state 1 for its first lap, which makes the entry. The sport holds until
// another marker is met, so all runs below one marker share it.
int Listing::Hst() {
  int state = 0;
  int sport = 0;
  for (int i = 0; i < lines_.size(); ++i) {
    if (Full()) break;
    Progress(i);
    const QStringView line = TrimmedLine(lines_.at(i));
    const QStringView tag = FirstTag(line);
    if (state == 0) {
      if (const int s = SportOf(tag); s != 0) sport = s;
      if (EqualsLower(tag, "<run>")) state = 1;
    } else if (IsLapStartTag(tag)) {
      ++count_;
      // Back to 0 at once: further laps of the same run make no entries of their own.
      state = 0;
      // The StartTime attribute wherever it stands among the lap's.
      const QStringView stamp = StartTimeAttribute(tag);
      QString date, time;
      StampDateTime(stamp, 1, date, time);
      const QString key = stamp.toString();
      // The distance is expected exactly two lines below the lap's start; anywhere else, the entry
      // goes without one.
      const QStringView below = LineBelow(lines_, i, 2);
      const QString distance =
          StartsWithLower(FirstTag(below), "<distancemeters>") ? ElementValue(below).toString() : QString();
      Add(date, time, key, distance, sport);
    }
  }
  return count_;
}

// The first courses or history tag fixes the mode for the rest of the file. A course is added at
// its first time inside a track, an activity of a history at its id. Only a history changes
// outKind; the kind of its entries carries the sport, while course entries have 0.
int Listing::Tcx(int& outKind) {
  enum class Mode { None, Course, History } mode = Mode::None;
  int state = 0;
  int sport = 0;
  bool trackSeen = false;
  bool distanceTaken = false;
  QString name, distance;
  for (int i = 0; i < lines_.size(); ++i) {
    if (Full()) break;
    Progress(i);
    const QStringView line = TrimmedLine(lines_.at(i));
    const QStringView tag = FirstTag(line);
    if (state == 0) {
      if (EqualsLower(tag, "<courses>")) {
        mode = Mode::Course;
        state = 1;
      } else if (EqualsLower(tag, "<history>")) {
        mode = Mode::History;
        outKind = GpsFileKind::TcxHistory;
        state = 1;
      }
      continue;
    }
    if (mode == Mode::Course) {
      if (state == 1) {
        if (StartsWithLower(tag, "<course>")) {
          state = 2;
          trackSeen = false;
          distanceTaken = false;
          name.clear();
          distance.clear();
        }
      } else if (StartsWithLower(tag, "<name>")) {
        ++count_;
        name = NameValueAt(lines_, i).Raw;
      } else if (StartsWithLower(tag, "<track>")) {
        // Times count only from here on, so that a time standing ahead of the track is not taken
        // for the start of the course.
        trackSeen = true;
      } else if (StartsWithLower(tag, "<distancemeters>") && !distanceTaken) {
        distance = ElementValue(line).toString();
        distanceTaken = true;
      } else if (StartsWithLower(tag, "<time>") && trackSeen) {
        ++count_;
        QString date, time;
        StampDateTime(ElementValue(line), 1, date, time);
        Add(date, time, name, distance, 0);
        state = 1;
      }
    } else {
      if (const int s = SportOf(tag); s != 0) sport = s;
      if (StartsWithLower(tag, "<id>")) {
        ++count_;
        // The id serves twice: as the stamp for date and time, and unchanged as the key.
        const QStringView id = ElementValue(line);
        QString date, time;
        StampDateTime(id, 1, date, time);
        Add(date, time, id.toString(), QString(), sport);
      } else if (StartsWithLower(tag, "</history>")) {
        break;
      }
    }
  }
  return count_;
}

// Lists each track or route once, at its name or, if a segment opens first, at that segment. The
// flag expectingName is set when a track opens and cleared by whichever comes first, so later
// names and segments of the same track add nothing.
int Listing::Gpx() {
  bool inTrack = false;
  bool inSegment = false;
  bool expectingName = false;
  for (int i = 0; i < lines_.size(); ++i) {
    if (Full()) break;
    Progress(i);
    const QStringView line = TrimmedLine(lines_.at(i));
    // Every tag that counts here starts "<t", "<r", "<n" or "</".
    if (line.size() < 2 || line[0] != u'<') continue;
    // Setting bit 0x20 makes an ASCII capital small, so both cases pass. This cheap test spares
    // most other lines the search for the end of their tag.
    const char16_t second = line[1].unicode() | 0x20;
    if (second != u't' && second != u'r' && second != u'n' && line[1] != u'/') continue;
    const QStringView tag = FirstTag(line);
    // What the line ends by; decided before Lines may change below.
    const bool opensSegment = StartsWithLower(tag, "<trkseg>");
    const bool endsTrack = StartsWithLower(tag, "</trk>");
    const bool endsRoute = StartsWithLower(tag, "</rte>");

    // A track tag inside an open track is ignored, while a route tag starts afresh even if the
    // track or route before it was not closed.
    if ((StartsWithLower(tag, "<trk>") && !inTrack) || StartsWithLower(tag, "<rte>")) {
      inTrack = true;
      expectingName = true;
      inSegment = false;
    }
    if (inTrack) {
      if (StartsWithLower(tag, "</trkseg>") || StartsWithLower(tag, "</rtept>")) inSegment = false;
      const bool nameLine = StartsWithLower(tag, "<name>");
      if ((nameLine || opensSegment) && !inSegment && expectingName) {
        expectingName = false;
        ++count_;
        // The key is taken as the reader takes the track's name.
        const NameSpan element = nameLine ? GpxTrackNameSpan(lines_, i) : NameSpan{ElementValue(line), 1, -1, {}};
        QString name = GpsTrackKey(element);
        // A name that is an empty CDATA section is no name either.
        const bool nameless = XmlNameTextIsEmpty(element.Raw);
        // A one-line name that is empty but has its closing tag two lines below is spread over
        // three lines; it is left as it stands and gets no generated name.
        if (nameless && (element.Lines > 1 || !EqualsLower(LineBelow(lines_, i, 2), "</name>"))) {
          // The number is the running count padded to three digits: the third track becomes "Track
          // 003".
          name = QStringLiteral("Track %1").arg(count_, 3, 10, QLatin1Char('0'));
          if (nameLine)
            for (int k = 0; k < element.Lines; ++k) lines_.removeAt(i);
          // Written into the lines so that they carry the same name as the key. If a segment line
          // led here, it moves down by one and is read again in the next pass; expectingName is
          // already false then, so the track is not listed twice.
          lines_.insert(i, QStringLiteral("<name>") + name + QStringLiteral("</name>"));
        }
        QString date;
        // The first time within the next eight lines dates the track; if there is none, the date
        // stays empty. The text reads like "17.05.2024, 08:30:15".
        for (int j = i + 1; j <= i + 8 && j < lines_.size(); ++j) {
          const QStringView below = TrimmedLine(lines_.at(j));
          if (!StartsWithLower(FirstTag(below), "<time>")) continue;
          const QStringView stamp = ElementValue(below);
          date = CharsAt(stamp, 9, 2).toString() + QLatin1Char('.') + CharsAt(stamp, 6, 2).toString() +
                 QLatin1Char('.') + CharsAt(stamp, 1, 4).toString() + QStringLiteral(", ") +
                 Joined(CharsAt(stamp, 12, 2), ":", CharsAt(stamp, 15, 2), CharsAt(stamp, 18, 2));
          break;
        }
        Add(ListedGpxName(name, element.Raw), date, name, QString(), GpsFileKind::Gpx);
      }
    }
    // Set only after the name check above, which requires that no segment is open; set earlier, a
    // track without a name would never be listed.
    if (opensSegment && !inSegment) inSegment = true;
    if ((endsTrack && inTrack) || endsRoute) inTrack = false;
  }
  return count_;
}

// State 0 waits for the position format line, 1 and 4 for a track name line, 2 for the column
// heading that ends a track's header. A second name line before that heading is passed over.
int Listing::Pcx5() {
  int state = 0;
  for (int i = 0; i < lines_.size(); ++i) {
    if (Full()) break;
    Progress(i);
    const QStringView line = TrimmedLine(lines_.at(i));
    if (state == 0) {
      if (StartsWithLower(line, "u  lat lon")) state = 1;
    } else if (state == 1 || state == 4) {
      if (StartsWithLower(line, "h  tn")) {
        ++count_;
        state = 2;
        // The marker takes five characters and a separator one, so "H  TN ABC" gives "ABC". A line
        // with nothing after them gives an empty name.
        const QString name = line.size() > 6 ? line.sliced(6).toString() : QString();
        Add(ShownTrackName(name), QString(), name, QString(), GpsFileKind::Pcx5);
      }
    } else if (state == 2) {
      if (StartsWithLower(line, "h  latitude")) state = 4;
    }
  }
  return count_;
}

// In the order of their lines, ignoring case; equal lines keep their order.
// Each line is made once, not once per comparison.
void SortByLine(QList<GpsTrackEntry>& entries) {
  // One entry is in order: no line is made (a key may take megabytes).
  if (entries.size() < 2) return;
  QStringList lines;
  lines.reserve(entries.size());
  for (const GpsTrackEntry& entry : entries) lines << entry.Line();
  // Positions are sorted instead of entries, so that the lines and the entries stay in step while
  // the comparison looks lines up. Each position occurs once, so each entry is moved out just once
  // below.
  std::vector<qsizetype> order(static_cast<std::size_t>(entries.size()));
  std::iota(order.begin(), order.end(), qsizetype{0});
  std::stable_sort(order.begin(), order.end(),
                   [&lines](qsizetype a, qsizetype b) { return lines[a].compare(lines[b], Qt::CaseInsensitive) < 0; });
  QList<GpsTrackEntry> sorted;
  sorted.reserve(entries.size());
  for (qsizetype i : order) sorted << std::move(entries[i]);
  entries = std::move(sorted);
}

}  // namespace

QString ShownTrackName(const QString& name) {
  if (name.size() <= kMaxShownTrackNameChars) return name;
  return name.left(kMaxShownTrackNameChars) + QStringLiteral("...");
}

QString ShownXmlTrackName(QStringView raw) {
  // One character more than can be shown is asked for, so that ShownTrackName can tell that the
  // name goes on and add the dots.
  return ShownTrackName(XmlNameTextStart(raw, XmlEntities::Decoded, kMaxShownTrackNameChars + 1));
}

// A name too long to be its own key is replaced by its start, its length and the SHA-1 digest of
// its UTF-16 text, so long names that begin alike still get different keys. The start is one
// character over the shown limit, which makes ListedGpxName treat the key as too long to show.
// Taking it requires kMaxWholeTrackKeyChars to be no smaller than kMaxShownTrackNameChars.
QString GpsTrackKey(QStringView raw) {
  if (raw.size() <= kMaxWholeTrackKeyChars) return raw.toString();
  const QByteArray digest = QCryptographicHash::hash(
      QByteArrayView(reinterpret_cast<const char*>(raw.utf16()), raw.size() * qsizetype(sizeof(char16_t))),
      QCryptographicHash::Sha1);
  return raw.first(kMaxShownTrackNameChars + 1).toString() + QStringLiteral("...#") + QString::number(raw.size()) +
         QLatin1Char(':') + QString::fromLatin1(digest.toHex());
}

QString GpsTrackKey(const NameSpan& name) {
  // A negative WholeChars means that Raw is keyed directly. Otherwise the length and digest come
  // from the span itself, and Raw supplies only the start, which may be shorter than the cut.
  if (name.WholeChars < 0) return GpsTrackKey(name.Raw);
  return name.Raw.first(std::min<qsizetype>(name.Raw.size(), kMaxShownTrackNameChars + 1)).toString() +
         QStringLiteral("...#") + QString::number(name.WholeChars) + QLatin1Char(':') +
         QString::fromLatin1(name.LineDigest.toByteArray().toHex());
}

// SortByLine compares this text, so the first field leads the order: stamps written as year,
// month, day sort by time, while GPX tracks sort by their shown name.
QString GpsTrackEntry::Line() const {
  const QLatin1Char sep(';');
  return Field1 + sep + Field2 + sep + Key + sep + Distance + sep + QString::number(Kind);
}

// OutList is not cleared: new entries join those already in it, which count towards the limit and
// are sorted along. OutKind starts as the requested kind, and only the TCX scanner may change it.
int ListTracksInFile(GpsLines& Lines, QList<GpsTrackEntry>& OutList, const QString& FileName, int RequestedKind,
                     int& OutKind) {
  Q_UNUSED(FileName);
  OutKind = RequestedKind;
  MainWindowServices& window = MainWindow();
  window.SetCursor(CursorShape::Hourglass);
  const QString savedStatus = window.SetStatusText(QStringLiteral("Analysiere..."));
  window.SetProgress(0, std::max(0, Lines.size() - 1));
  // The lines may stop the listing with an exception (the file changed):
  // the status and the progress bar come back all the same.
  struct Restore {
    MainWindowServices& window;
    const QString& status;
    ~Restore() {
      window.SetCursor(CursorShape::Default);
      window.SetStatusText(status);
      window.HideProgress();
    }
  };

  Listing listing(Lines, OutList);
  int count = 0;
  {
    // The block ends the guard's life before the events are processed and the list is sorted. If a
    // scanner throws, the exception goes on to the caller, with the entries found so far in
    // OutList unsorted.
    const Restore restore{window, savedStatus};
    switch (RequestedKind) {
      case GpsFileKind::Crs:
        count = listing.Crs();
        break;
      case GpsFileKind::Hst:
        count = listing.Hst();
        break;
      case GpsFileKind::Tcx:
        count = listing.Tcx(OutKind);
        break;
      case GpsFileKind::Pcx5:
        count = listing.Pcx5();
        break;
      case GpsFileKind::Gpx:
        count = listing.Gpx();
        break;
      // A kind without a scanner lists nothing and returns 0.
      default:
        break;
    }
  }
  window.ProcessEvents();
  SortByLine(OutList);
  return count;
}
