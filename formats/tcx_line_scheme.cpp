/*
 * Gives the Training Center readers their shared line helpers: picking a tag, a value or the
 * StartTime attribute out of a trimmed line, and running the loop over the lines.
 * CompleteTrackPointLines finds how many lines are usable, and that number serves as the end of
 * ReadTrainingCenterLines. From its callback a reader can hand lines to ReadPositionElement and
 * AddLapMarker, which write into the caller's position and frame. The views returned point into
 * the line, so the line must outlive them.
 */
#include "formats/tcx_line_scheme.h"

#include "model/main_window_services.h"
#include "model/number_utils.h"
#include "platform/format_settings.h"

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// "yyyy-mm-ddThh:mm:ss" at the start of Stamp.
bool IsStamp(QStringView stamp) {
  // Position 18 is the highest one read below, so a shorter text must be turned away first.
  if (stamp.size() < 19) return false;
  for (int at : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
    if (!IsDigit(stamp[at])) return false;
  // Digits and separators are tested but not ranges, and text after the nineteenth character, such
  // as a "Z" or fractions, is accepted.
  return stamp[4] == u'-' && stamp[7] == u'-' && (stamp[10] == u'T' || stamp[10] == u't') && stamp[13] == u':' &&
         stamp[16] == u':';
}

// The hourglass and the saved status text while the lines are read; both
// are put back on every way out.
class TrainingCenterReading {
 public:
  TrainingCenterReading() {
    MainWindowServices& window = MainWindow();
    window.SetCursor(CursorShape::Hourglass);
    // Read the status text without changing it.
    savedStatus_ = window.SetStatusText(QString());
    window.SetStatusText(savedStatus_);
  }
  ~TrainingCenterReading() {
    MainWindowServices& window = MainWindow();
    window.SetCursor(CursorShape::Default);
    window.SetStatusText(savedStatus_);
  }
  TrainingCenterReading(const TrainingCenterReading&) = delete;
  TrainingCenterReading& operator=(const TrainingCenterReading&) = delete;

 private:
  QString savedStatus_;
};

}  // namespace

GpsLines TrainingCenterLines(const QByteArray& bytes) { return GpsLines::FromXmlBytes(bytes); }

ImportReaderResult RunTrainingCenterReader(ImportContext& context, TrainingCenterReader read) {
  GpsLines lines = XmlTagLinesOf(context);
  int trackCount = 0;
  const ImportReaderResult result = RunGpsLinesReader(
      context, lines, [&] { return read(lines, context.Tracks, trackCount, context.FileName, context.Interactive); });
  // A loaded recording sets this to 0; otherwise it takes over the number of headers the reader
  // counted.
  context.NoTrack = result == ImportReaderResult::Loaded ? 0 : trackCount;
  return result;
}

QStringView FirstTagOf(QStringView trimmed) {
  const qsizetype close = trimmed.indexOf(u'>');
  return close < 0 ? QStringView() : trimmed.first(close + 1);
}

QStringView ValueBeforeNextTag(QStringView trimmed) {
  const qsizetype open = trimmed.indexOf(u'>');
  if (open < 0) return {};
  const qsizetype close = trimmed.indexOf(u'<', open + 1);
  if (close < 0) return {};
  // "<Id>abc</Id>" has open = 3 and close = 7, which gives the 3 characters from position 4.
  return trimmed.sliced(open + 1, close - open - 1);
}

bool ElementInteger(QStringView trimmed, int& value) {
  int parsed = 0;
  if (!TryStrToInt(ElementValue(trimmed).toString(), parsed)) return false;
  value = parsed;
  return true;
}

QStringView StartTimeAttribute(QStringView tag) {
  for (qsizetype at = IndexOfLower(tag, "starttime"); at >= 0; at = IndexOfLower(tag, "starttime", at + 1)) {
    // The attribute's own name: a blank before it, "=" after it.
    if (at == 0 || tag[at - 1].unicode() > u' ') continue;
    // Nine is the length of "starttime"; a longer name such as "StartTimeX" fails the "=" test and
    // the search goes on.
    qsizetype value = at + 9;
    while (value < tag.size() && tag[value].unicode() <= u' ') ++value;
    if (value >= tag.size() || tag[value] != u'=') continue;
    ++value;
    while (value < tag.size() && tag[value].unicode() <= u' ') ++value;
    if (value >= tag.size() || (tag[value] != u'"' && tag[value] != u'\'')) return {};
    const qsizetype close = tag.indexOf(tag[value], value + 1);
    // A value without its closing mark runs to the end of the line.
    return close < 0 ? tag.sliced(value + 1) : tag.sliced(value + 1, close - value - 1);
  }
  return {};
}

bool IsLapStartTag(QStringView tag) {
  // The blank at position 4 keeps out "<Lap>" and longer names such as "<Laps ". An empty
  // attribute value still counts as present, since only a null view means that the attribute is
  // missing.
  return StartsWithLower(tag, "<lap") && tag.size() > 4 && tag[4].unicode() <= u' ' &&
         !StartTimeAttribute(tag).isNull();
}

bool LapStartStamp(QStringView trimmed, QString& date, QString& time) {
  const QStringView stamp = StartTimeAttribute(trimmed);
  if (!IsStamp(stamp)) return false;
  // "2024-05-17T08:30:00Z" becomes "17.05.2024" and "08:30:00".
  date = stamp.sliced(8, 2).toString() + QLatin1Char('.') + stamp.sliced(5, 2).toString() + QLatin1Char('.') +
         stamp.sliced(0, 4).toString();
  time = stamp.sliced(11, 8).toString();
  return true;
}

int CompleteTrackPointLines(const GpsLines& lines) {
  // The last track point tag decides; the lines are read forward, as a
  // stream reads them.
  int count = lines.size();
  for (int i = 0; i < lines.size(); ++i) {
    const QStringView line = TrimmedLine(lines.at(i));
    if (ContainsLower(line, "</trackpoint")) {
      count = lines.size();
      continue;
    }
    const QStringView tag = FirstTagOf(line);
    if (EqualsLower(tag, "<trackpoint>") || StartsWithLower(tag, "<trackpoint ")) count = i;
  }
  return count;
}

void ReadTrainingCenterLines(GpsReaderFrame& frame, int end, const std::function<bool(int index)>& readLine) {
  // A local object, so cursor and status text come back also when readLine throws, as on a
  // latitude that is no number.
  const TrainingCenterReading reading;
  const DecimalPointGuard point;
  for (int i = 0; i < end; ++i) {
    frame.Progress(i);
    if (!readLine(i)) break;
  }
}

bool ReadPositionElement(QStringView head, QStringView trimmed, TrackPointPosition& position, int32_t& altitude) {
  if (StartsWithLower(head, "<latitude")) {
    position.Latitude = GpsNumber(ElementValue(trimmed));
    position.LatitudeSeen = true;
  } else if (StartsWithLower(head, "<longitude")) {
    position.Longitude = GpsNumber(ElementValue(trimmed));
  } else if (StartsWithLower(head, "<altitude")) {
    // An element without a number, or with one off the earth's heights,
    // gives no height.
    double value = 0;
    position.AltitudeSeen = ParseGpsNumber(ElementValue(trimmed), value) && IsEarthAltitude(value);
    altitude = position.AltitudeSeen ? RoundHalfAway(value) : 0;
  } else {
    return false;
  }
  return true;
}

void AddLapMarker(GpsReaderFrame& frame, QStringView trimmed) {
  QString date, time;
  if (!LapStartStamp(trimmed, date, time)) return;
  frame.DateText = date;
  frame.Laps << QLatin1Char(';') + date + QLatin1Char(';') + time;
}
