#include "formats/gps_multitrack.h"

#include "formats/gps_track_listing.h"
#include "formats/kml_writer.h"
#include "formats/ovl_writer.h"
#include "model/device_speed_caps.h"
#include "model/elapsed_seconds.h"
#include "model/frozen_fixes.h"
#include "model/geo_utils.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/ridden_steps.h"
#include "model/sample_days.h"
#include "model/string_utils.h"
#include "model/tag_line_scanner.h"
#include "model/time_utils.h"
#include "model/ui_services.h"
#include "platform/cp1252.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "render/track_painter.h"

#include <QDate>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

inline char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The encoding named in the XML declaration, lower-cased; empty without one.
QByteArray DeclaredEncoding(const QByteArray& bytes) {
  const QByteArray head = bytes.left(512);
  const qsizetype open = head.indexOf("<?xml");
  if (open < 0) return {};
  const qsizetype close = head.indexOf("?>", open);
  const QByteArray declaration = head.mid(open, close < 0 ? -1 : close - open);
  qsizetype at = declaration.indexOf("encoding");
  if (at < 0) return {};
  at += 8;
  while (at < declaration.size() && (declaration[at] == ' ' || declaration[at] == '=' || declaration[at] == '\t')) ++at;
  if (at >= declaration.size()) return {};
  const char quote = declaration[at];
  if (quote != '"' && quote != '\'') return {};
  const qsizetype end = declaration.indexOf(quote, at + 1);
  if (end < 0) return {};
  return declaration.mid(at + 1, end - at - 1).trimmed().toLower();
}

// Two decimal digits; false for anything else.
bool TwoDigitValue(QStringView text, int& value) {
  if (text.size() != 2) return false;
  const char16_t a = text[0].unicode();
  const char16_t b = text[1].unicode();
  if (a < u'0' || a > u'9' || b < u'0' || b > u'9') return false;
  value = (a - u'0') * 10 + (b - u'0');
  return true;
}

// "hh:mm:ss" of a time of day (hours 0..23).
bool ClockParts(QStringView text, int& hours, int& minutes, int& seconds) {
  if (text.size() != 8 || text[2] != u':' || text[5] != u':') return false;
  return TwoDigitValue(text.sliced(0, 2), hours) && TwoDigitValue(text.sliced(3, 2), minutes) &&
         TwoDigitValue(text.sliced(6, 2), seconds) && hours < 24 && minutes < 60 && seconds < 60;
}

// Whether the stamp of a time argument ("<time>" and the stamp, maybe
// followed by its closing tag) is written in UTC: a "Z" right after its
// seconds (character 26 of the argument) or after their fraction
// ("17:30:00.000Z"), or an offset of nothing ("+00:00", "-00:00", "+0000",
// "+00"), which is the same instant as the "Z". Any other offset ("+02:00")
// keeps the clock as written.
bool StampInUtc(QStringView argument) {
  if (argument.size() < 26) return false;
  qsizetype at = 25;
  if (argument[at] == u'.') {
    const qsizetype fraction = ++at;
    while (at < argument.size() && argument[at].isDigit()) ++at;
    if (at == fraction) return false;
  }
  if (at >= argument.size()) return false;
  const QChar mark = argument[at];
  if (mark == u'Z' || mark == u'z') return true;
  if (mark != u'+' && mark != u'-') return false;
  const QStringView offset = argument.sliced(at + 1);
  const auto zeros = [offset](qsizetype from) {
    return from + 2 <= offset.size() && offset[from] == u'0' && offset[from + 1] == u'0';
  };
  if (!zeros(0)) return false;
  qsizetype end = 2;
  if (end < offset.size() && offset[end] == u':') {
    if (!zeros(3)) return false;
    end = 5;
  } else if (zeros(2)) {
    end = 4;
  }
  // "+0030" is half an hour, no zero offset.
  return end == offset.size() || !offset[end].isDigit();
}

// The fraction of a second a stamp gives after its seconds ("...:30.250Z"
// gives 0.25); 0 without one.
double StampFraction(QStringView argument) {
  constexpr qsizetype point = 25;  // the character after the seconds
  if (argument.size() <= point + 1 || argument[point] != u'.') return 0;
  double fraction = 0;
  double unit = 0.1;
  for (qsizetype at = point + 1; at < argument.size() && argument[at].isDigit() && unit > 1e-9; ++at, unit /= 10)
    fraction += argument[at].digitValue() * unit;
  return fraction;
}

// Days since 30.12.1899 of a "dd.mm.yyyy" text; false when it is no date.
bool DateTextDays(const QString& text, double& days) {
  QDate date;
  if (!TryParseDateText(text, date)) return false;
  days = static_cast<double>(QDate(1899, 12, 30).daysTo(date));
  return true;
}

}  // namespace

// ---- Lines ---------------------------------------------------------------------------------

GpsLines::GpsLines(const QStringList& lines) {
  qsizetype total = 0;
  for (const QString& line : lines) total += line.size();
  text_.reserve(total);
  spans_.reserve(static_cast<size_t>(lines.size()));
  for (const QString& line : lines) {
    spans_.push_back(Span{static_cast<int32_t>(text_.size()), static_cast<int32_t>(line.size())});
    text_ += line;
  }
  size_ = static_cast<int>(spans_.size());
}

GpsLines::GpsLines(ImportLines lines) : stream_(std::move(lines)), size_(stream_.size()) {}

GpsLines GpsLines::Split(QString text, bool breakTags) {
  GpsLines lines;
  lines.text_ = std::move(text);
  const QStringView all(lines.text_);
  lines.spans_.reserve(static_cast<size_t>(all.size() / 24 + 1));
  const auto add = [&lines](qsizetype start, qsizetype end) {
    lines.spans_.push_back(Span{static_cast<int32_t>(start), static_cast<int32_t>(end - start)});
  };
  // The lines BreakTagLines gives, by the same rule.
  TagLineScanner scanner(breakTags ? TagBreaks::EveryTag : TagBreaks::None);
  qsizetype start = 0;
  for (qsizetype from = 0;;) {
    const TagLineScanner::Result stop = scanner.Next(all, from, true);
    if (stop.stop == TagLineScanner::Stop::End) break;
    add(start, stop.at);
    if (stop.stop == TagLineScanner::Stop::TagBreak) {
      start = stop.at;
      from = stop.at + 1;
      continue;
    }
    qsizetype i = stop.at;
    if (all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n') ++i;
    start = from = i + 1;
  }
  if (start < all.size()) add(start, all.size());
  lines.size_ = static_cast<int>(lines.spans_.size());
  return lines;
}

GpsLines GpsLines::FromText(QString text) { return Split(std::move(text), false); }

GpsLines GpsLines::FromXmlBytes(const QByteArray& bytes) {
  // The lines of BreakTagLines(text), found without building that text: the
  // views stay in the decoded buffer.
  return Split(DecodeXmlBytes(bytes), true);
}

QStringView GpsLines::BaseAt(int index) const {
  if (stream_.Streamed()) return QStringView(stream_.ref(index));
  if (index < 0 || index >= static_cast<int>(spans_.size())) return {};
  const Span& span = spans_[static_cast<size_t>(index)];
  return QStringView(text_).sliced(span.start, span.length);
}

std::size_t GpsLines::SegmentOf(int index) const {
  // The last piece that starts at or before Index.
  const auto after = std::upper_bound(segments_.begin(), segments_.end(), index,
                                      [](int i, const Segment& segment) { return i < segment.logicalStart; });
  return static_cast<std::size_t>(after - segments_.begin()) - 1;
}

QStringView GpsLines::at(int index) const {
  if (index < 0 || index >= size()) return {};
  lastRead_ = index;
  if (segments_.empty()) return BaseAt(index);
  const Segment& segment = segments_[SegmentOf(index)];
  if (segment.baseStart < 0) return QStringView(extra_.at(segment.extra));
  return BaseAt(segment.baseStart + (index - segment.logicalStart));
}

const CondensedLine* GpsLines::Condensed(int index) const {
  if (!stream_.Streamed() || index < 0 || index >= size()) return nullptr;
  int base = index;
  if (!segments_.empty()) {
    const Segment& segment = segments_[SegmentOf(index)];
    if (segment.baseStart < 0) return nullptr;
    base = segment.baseStart + (index - segment.logicalStart);
  }
  stream_.ref(base);
  return stream_.condensed(base);
}

void GpsLines::StartEditing() {
  if (!segments_.empty() || size_ == 0) return;
  segments_.push_back(Segment{0, size_, 0, -1});
}

void GpsLines::ShiftSegmentsAfter(std::size_t segment, int by) {
  for (std::size_t k = segment + 1; k < segments_.size(); ++k) segments_[k].logicalStart += by;
}

void GpsLines::insert(int index, const QString& line) {
  index = std::clamp(index, 0, size());
  StartEditing();
  extra_.append(line);
  const Segment added{index, 1, -1, static_cast<int>(extra_.size() - 1)};
  if (index == size_) {
    segments_.push_back(added);
  } else {
    std::size_t k = SegmentOf(index);
    Segment& piece = segments_[k];
    if (index > piece.logicalStart) {
      // The piece is cut in two around the new line.
      const int head = index - piece.logicalStart;
      const Segment tail{index, piece.length - head, piece.baseStart < 0 ? -1 : piece.baseStart + head, piece.extra};
      piece.length = head;
      segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(k + 1), tail);
      ++k;
    }
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(k), added);
    ShiftSegmentsAfter(k, 1);
  }
  ++size_;
}

void GpsLines::removeAt(int index) {
  if (index < 0 || index >= size()) return;
  StartEditing();
  const std::size_t k = SegmentOf(index);
  Segment& piece = segments_[k];
  const int offset = index - piece.logicalStart;
  if (piece.length == 1) {
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(k));
    for (std::size_t j = k; j < segments_.size(); ++j) --segments_[j].logicalStart;
  } else if (offset == 0) {
    --piece.length;
    ++piece.baseStart;
    ShiftSegmentsAfter(k, -1);
  } else if (offset == piece.length - 1) {
    --piece.length;
    ShiftSegmentsAfter(k, -1);
  } else {
    const Segment tail{index, piece.length - offset - 1, piece.baseStart + offset + 1, -1};
    piece.length = offset;
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(k + 1), tail);
    ShiftSegmentsAfter(k + 1, -1);
  }
  --size_;
}

QStringList GpsLines::toStringList() const {
  QStringList lines;
  lines.reserve(size());
  for (int i = 0; i < size(); ++i) lines << text(i);
  return lines;
}

namespace {

// Any name the converters take for UTF-8 ("UTF8", a name cut short by a
// NUL, ...): decoded as UTF-8 always is.
bool IsUtf8Name(const QByteArray& name) {
  return name == "utf-8" || name == "utf8" ||
         QStringConverter::encodingForName(name.constData()) == QStringConverter::Utf8;
}

QString DecodedXmlText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
  if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder decoder(QStringConverter::Utf16LE);
    return decoder(bytes.sliced(2));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(QStringConverter::Utf16BE);
    return decoder(bytes.sliced(2));
  }
  const QByteArray encoding = DeclaredEncoding(bytes);
  if (encoding.isEmpty() || IsUtf8Name(encoding)) return QString::fromUtf8(bytes);
  if (encoding == "windows-1252" || encoding == "cp1252" || encoding == "iso-8859-1" || encoding == "iso8859-1" ||
      encoding == "latin1" || encoding == "latin-1" || encoding == "us-ascii" || encoding == "ascii")
    return Cp1252ToUnicode(bytes);
  QStringDecoder decoder(encoding.constData());
  if (!decoder.isValid()) return QString::fromUtf8(bytes);
  return decoder(bytes);
}

}  // namespace

QString DecodeXmlBytes(const QByteArray& bytes) {
  QString text = DecodedXmlText(bytes);
  // A mark inside (two documents joined) would hide the tag behind it.
  text.remove(QChar(0xFEFF));
  return text;
}

QByteArray DeclaredXmlEncoding(const QByteArray& bytes) { return DeclaredEncoding(bytes); }

bool IsUtf8EncodingName(const QByteArray& name) { return IsUtf8Name(name); }

// ---- Text tools ------------------------------------------------------------------------------

QStringView TrimmedLine(QStringView line) {
  qsizetype begin = 0;
  qsizetype end = line.size();
  while (begin < end && line[begin].unicode() <= u' ') ++begin;
  while (end > begin && line[end - 1].unicode() <= u' ') --end;
  return line.sliced(begin, end - begin);
}

bool StartsWithLocalTag(QStringView text, std::string_view pattern) {
  if (text.isEmpty() || text[0] != u'<') return false;
  qsizetype name = 1;
  for (qsizetype i = 1; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u':') {
      name = i + 1;
      break;
    }
    if (c == u'>' || c == u'/' || c <= u' ') break;
  }
  return StartsWithLower(text.sliced(name), pattern);
}

qsizetype IndexOfLower(QStringView text, std::string_view pattern, qsizetype from) {
  const qsizetype n = static_cast<qsizetype>(pattern.size());
  if (n == 0) return from <= text.size() ? from : -1;
  const char16_t first = static_cast<char16_t>(pattern[0]);
  if (first < u'a' || first > u'z') {
    // A first character without case (the "<" of a tag) is found by the
    // library's fast search.
    for (qsizetype i = text.indexOf(QChar(first), std::max<qsizetype>(from, 0)); i >= 0 && i + n <= text.size();
         i = text.indexOf(QChar(first), i + 1)) {
      if (StartsWithLower(text.sliced(i), pattern)) return i;
    }
    return -1;
  }
  for (qsizetype i = std::max<qsizetype>(from, 0); i + n <= text.size(); ++i) {
    if (LowerAscii(text[i].unicode()) == first && StartsWithLower(text.sliced(i), pattern)) return i;
  }
  return -1;
}

qsizetype IndexOutsideCdata(QStringView text, std::string_view pattern, qsizetype from) {
  static constexpr QStringView kOpen = u"<![CDATA[";
  qsizetype at = IndexOfLower(text, pattern, from);
  while (at >= 0) {
    // A section that opens before the pattern may hold it.
    const qsizetype before = text.sliced(from, at - from).indexOf(kOpen);
    if (before < 0) return at;
    const qsizetype inside = from + before + kOpen.size();
    // Its end, looked for up to the next section's start only: a section
    // cut short before another one starts ends at none of them (as the tag
    // lines take it), its start is text.
    const qsizetype other = text.indexOf(kOpen, inside);
    const qsizetype end = (other < 0 ? text.sliced(inside) : text.sliced(inside, other - inside)).indexOf(u"]]>");
    if (end >= 0) {
      // The pattern stands inside the section (or after it): go on behind it.
      from = inside + end + 3;
    } else if (other < 0) {
      return -1;
    } else if (at < other) {
      return at;
    } else {
      from = other;
    }
    if (at < from) at = IndexOfLower(text, pattern, from);
  }
  return -1;
}

QStringView ElementValue(QStringView text) {
  const qsizetype open = text.indexOf(u'>');
  if (open < 0) return {};
  const qsizetype close = IndexOutsideCdata(text, "</", open + 1);
  return close < 0 ? QStringView() : text.sliced(open + 1, close - open - 1);
}

QStringView QuotedValue(QStringView text, int number) {
  qsizetype from = 0;
  for (int k = 0; k <= number; ++k) {
    // XML allows either mark around an attribute value; the value ends at
    // the mark it opened with.
    qsizetype open = from;
    while (open < text.size() && text[open] != u'"' && text[open] != u'\'') ++open;
    if (open >= text.size()) return {};
    const qsizetype close = text.indexOf(text[open], open + 1);
    if (close < 0) return {};
    if (k == number) return text.sliced(open + 1, close - open - 1);
    from = close + 1;
  }
  return {};
}

QStringView CharsAt(QStringView text, int from, int count) {
  if (from < 1) from = 1;
  if (count <= 0 || from > text.size()) return {};
  return text.sliced(from - 1, std::min<qsizetype>(count, text.size() - (from - 1)));
}

bool ParseGpsNumber(QStringView text, double& value) {
  text = TrimmedLine(text);
  if (text.isEmpty() || text.size() > 100) return false;
  char buffer[104];
  qsizetype length = 0;
  qsizetype i = 0;
  if (text[0] == u'+') i = 1;  // from_chars takes no plus sign
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    const bool allowed = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E';
    if (!allowed) return false;
    buffer[length++] = static_cast<char>(c);
  }
  if (length == 0) return false;
  // The number proper starts with a digit or a point (after a sign).
  const char lead = buffer[buffer[0] == '-' ? 1 : 0];
  if (!((lead >= '0' && lead <= '9') || lead == '.')) return false;
  double parsed = 0;
  const auto [end, error] = std::from_chars(buffer, buffer + length, parsed);
  if (error != std::errc() || end != buffer + length || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

GpsConversionError::GpsConversionError(const QString& text) : std::runtime_error(text.toStdString()) {}

GpsLines XmlTagLinesOf(const ImportContext& context) {
  if (context.LineSource.Streamed()) return GpsLines(context.LineSource);
  if (!context.Bytes.isEmpty()) return GpsLines::FromXmlBytes(context.Bytes);
  return GpsLines(context.Lines);
}

ImportReaderResult RunGpsLinesReader(ImportContext& context, const GpsLines& lines, const std::function<bool()>& read) {
  try {
    return ImportReaderResultOf(read());
  } catch (const GpsConversionError& error) {
    return ImportConversionFailed(context, QString::fromStdString(error.what()), lines.LastReadIndex() + 1);
  }
}

double GpsNumber(QStringView text) {
  double value = 0;
  if (!ParseGpsNumber(text, value))
    throw GpsConversionError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
  return value;
}

int32_t GpsRoundedValue(QStringView text, int32_t minimum, int32_t maximum) {
  const double value = GpsNumber(text);
  if (value >= maximum) return maximum;
  if (value <= minimum) return minimum;
  return RoundHalfAway(value);
}

NameSpan NameSpanAt(const GpsLines& lines, int index, qsizetype valueStart, std::string_view endTag) {
  const QStringView line = TrimmedLine(lines.at(index));
  if (valueStart >= line.size()) {
    // The start tag ends its line: the value may stand alone on the next,
    // and the end tag on the one after that.
    const QStringView value = TrimmedLine(lines.at(index + 1));
    const bool valueLine = !value.startsWith(u'<') || value.startsWith(u"<![CDATA[");
    if (valueLine && EqualsLower(TrimmedLine(lines.at(index + 2)), "</name>")) return {value, 3, -1, {}};
    return {};
  }
  const qsizetype close = IndexOutsideCdata(line, endTag, valueStart);
  if (close <= valueStart) return {};
  const CondensedLine* condensed = lines.Condensed(index);
  if (!condensed || close < condensed->HeadChars) return {line.sliced(valueStart, close - valueStart), 1, -1, {}};
  // The value runs on beyond the mark (the condensed line has no leading
  // blanks, so the trimmed line's indices are the line's).
  const qint64 wholeClose = condensed->WholeIndex(close, lines.at(index).size());
  return {line.sliced(valueStart, condensed->HeadChars - valueStart), 1, wholeClose - valueStart,
          QByteArrayView(condensed->Digest)};
}

NameElement NameElementAt(const GpsLines& lines, int index, qsizetype valueStart, std::string_view endTag) {
  const NameSpan span = NameSpanAt(lines, index, valueStart, endTag);
  return {span.Raw.toString(), span.Lines};
}

NameElement GpxTrackName(const GpsLines& lines, int index) { return NameElementAt(lines, index, 6, "</name>"); }
NameSpan GpxTrackNameSpan(const GpsLines& lines, int index) { return NameSpanAt(lines, index, 6, "</name>"); }

NameElement NameValueAt(const GpsLines& lines, int index) {
  const qsizetype open = TrimmedLine(lines.at(index)).indexOf(u'>');
  return open < 0 ? NameElement{} : NameElementAt(lines, index, open + 1, "</");
}

NameElement WholeNameValueAt(const GpsLines& lines, int index) {
  const CondensedLine* condensed = lines.Condensed(index);
  if (!condensed || !condensed->ReadWhole) return NameValueAt(lines, index);
  // A condensed line holds its whole value (its end tag, if any, is kept),
  // so the line by itself gives what it gives among its neighbours.
  return NameValueAt(GpsLines(QStringList{condensed->ReadWhole()}), 0);
}

// ---- Track points and the choice of tracks ---------------------------------------------------

bool TakeSelectedTrack(QStringList& selectedTracks, const QString& key) {
  const qsizetype at = selectedTracks.indexOf(key);
  if (at < 0) return false;
  selectedTracks.removeAt(at);
  return true;
}

bool AutoConvertToKmz(const TTrackPoints& points, int lastIndex, const QString& fileName, const QString& tourName) {
  // Runs before the imported samples become the loaded recording, so the
  // balloons take them from the import buffer. A failed conversion is told,
  // not allowed to cost the import.
  KmlWriteRequest request;
  request.Points = &points;
  request.LastIndex = lastIndex;
  request.FileName = fileName;
  request.TourName = tourName;
  request.Samples = ImportBufferSamples(RecordingInfo ? RecordingInfo->Date : QString());
  request.Settings = KmlSettingsFromOptions();
  const KmlWriteResult result = WriteKmlFile(request);
  if (result.Status == KmlWriteStatus::Failed)
    Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"), result.Error);
  return result.Status == KmlWriteStatus::Written;
}

bool AutoConvertToOvl(const TTrackPoints& points, int lastIndex, const QString& fileName) {
  // The recording was read without fault: a failed conversion is told, not
  // allowed to cost the import.
  OvlWriteRequest request;
  request.Points = &points;
  request.LastIndex = lastIndex;
  request.FileName = fileName;
  const GpsWriteResult result = WriteOvlFile(request);
  if (result.Status == GpsWriteStatus::Failed)
    Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"), result.Error);
  return result.Written();
}

// ---- The frame -------------------------------------------------------------------------------------

GpsReaderFrame::GpsReaderFrame(GpsFormat format, int lineCount, const QString& fileName, bool interactive)
    : Format(format),
      FileName(fileName),
      Interactive(interactive),
      Points(std::make_unique<TTrackPoints>()),
      Painter(std::make_unique<TGPSPaint>()) {
  if (!ImportBuffer || !Recording || !RecordingInfo) AllocateRecordingModel();
  THRMGenType& info = *RecordingInfo;
  info.InputLineCount = lineCount;
  info.MinTemperature = 90.0f;
  info.MaxTemperature = -40.0f;
  if (WithLaps()) info.MaxHeartRate = Options.MaxHeartRate;
  if (format == GpsFormat::Crs) info.AvgHeartRate = 0;
  progressMax_ = std::max(0, lineCount - 1);
  MainWindow().SetProgress(0, progressMax_);
}

GpsReaderFrame::~GpsReaderFrame() = default;

void GpsReaderFrame::Progress(int lineIndex) {
  // A progress bar moved for every one of half a million lines would cost
  // more than the reading itself.
  if ((lineIndex & 0x3FF) == 0) MainWindow().SetProgress(lineIndex, progressMax_);
}

void GpsReaderFrame::ProgressToEnd() { MainWindow().SetProgress(progressMax_, progressMax_); }

bool GpsReaderFrame::StandsAt(double latitude, double longitude) const {
  if (!FileSpeedGiven || FileSpeed != 0 || !DeviceStood) return false;
  if (latitude == 0 || longitude == 0) return false;
  if (PreviousLatitude == 0 || PreviousLongitude == 0) return true;
  return GreatCircleKm(PreviousLatitude, latitude, PreviousLongitude, longitude) <= StandingRadiusKm;
}

bool GpsReaderFrame::StepTo(double latitude, double longitude, bool jumpTest) {
  if (DeviceStands && PreviousLatitude != 0 && PreviousLongitude != 0) {
    StepKm = 0;
    // A standing receiver's fix drifts: the step off the stop starts at the
    // last standing fix, or the drift would be a start. A fix that moved
    // further from it than a standing one does is the rider's (a device
    // that says 0 while its fixes ride on): the point stays.
    if (latitude != 0 && longitude != 0 &&
        GreatCircleKm(PreviousLatitude, latitude, PreviousLongitude, longitude) <= StandingFixKm) {
      PreviousLatitude = latitude;
      PreviousLongitude = longitude;
    }
    return true;
  }
  // A point without a position (0 where a line did not read) is no step:
  // the next fix steps from the last one there was.
  if (latitude == 0 || longitude == 0) {
    StepKm = 0;
    return true;
  }
  StepKm = PreviousLatitude != 0 && PreviousLongitude != 0
               ? GreatCircleKm(PreviousLatitude, latitude, PreviousLongitude, longitude)
               : 0.0;
  if (jumpTest && JumpDecision < 2 && StepKm > 150.0) {
    if (JumpDecision == 0) JumpDecision = AskIgnoreDistanceJumps() ? 1 : 2;
    if (JumpDecision == 1) {
      --Index;
      ++IgnoredPoints;
      return false;
    }
  }
  Total += StepKm;
  PreviousLatitude = latitude;
  PreviousLongitude = longitude;
  return true;
}

void GpsReaderFrame::StorePoint(float latitude, float longitude, int32_t altitude, bool widenAlways) {
  if (Index < 0 || Index >= SampleArraySize) return;
  Points->Latitude[Index] = latitude;
  Points->Longitude[Index] = longitude;
  if (widenAlways || (latitude != 0 && longitude != 0)) Painter->WidenBox(latitude, longitude);
  // The painter takes the longitude before the latitude.
  Painter->AddPoint(altitude, true, longitude, latitude);
}

void GpsReaderFrame::ApplyTimeStamp(QStringView argument) {
  if (Index < 0 || Index >= SampleArraySize) return;
  THRMType& b = *ImportBuffer;
  const int i = Index;

  const bool firstStamp = DateText.isEmpty();
  if (firstStamp) {
    DateText = CharsAt(argument, 15, 2).toString() + QLatin1Char('.') + CharsAt(argument, 12, 2).toString() +
               QLatin1Char('.') + CharsAt(argument, 7, 4).toString();
  }
  int hour = 0;
  if (!TwoDigitValue(CharsAt(argument, 18, 2), hour))
    throw GpsConversionError(QStringLiteral("Zeitstempel ohne Uhrzeit"));
  if (StampInUtc(argument)) {
    // The date text is that of the first stamp, so the offset is the same
    // for every stamp of the call (and asking the system for its zone is
    // slow).
    if (!utcOffset_) {
      double days = 0;
      if (!DateTextDays(DateText, days))
        throw GpsConversionError(QStringLiteral("'%1' ist kein gültiges Datum").arg(DateText));
      utcOffset_ = UtcOffsetHours(false, days);
    }
    hour += *utcOffset_;
    UtcConverted = true;
    // The recording's date is the local day of its first stamp: a shift
    // over midnight moves it as well (a file the program writes in UTC reads
    // back on its day).
    if (firstStamp && (hour < 0 || hour > 23)) {
      QDate date;
      if (TryParseDateText(DateText, date)) DateText = FormatDateText(date.addDays(hour < 0 ? -1 : 1));
    }
  }
  // The clock of the stamp's own date, before it is put back into the day.
  const int datedHour = hour;
  // Back into the day (a day earlier or later for offsets across midnight).
  hour = (hour % 24 + 24) % 24;
  QString& time = b.TimeText[i];
  time.clear();
  time.reserve(8);
  time.append(QChar(u'0' + hour / 10)).append(QChar(u'0' + hour % 10)).append(QLatin1Char(':'));
  time.append(CharsAt(argument, 21, 3)).append(CharsAt(argument, 24, 2));
  int h = 0, m = 0, s = 0;
  if (!ClockParts(b.TimeText[i], h, m, s))
    throw GpsConversionError(QStringLiteral("'%1' ist keine gültige Zeit").arg(b.TimeText[i]));
  if (WithLaps() && i <= 3) FirstSeconds[static_cast<size_t>(i)] = s;
  // A device that records several times a second writes the fraction:
  // its steps are timed by it, or every step within a second would take no
  // time and the one across a second a whole one.
  StepClock(StampDays.Place(i, IsoDateDay(CharsAt(argument, 7, 10)),
                            datedHour * 3600 + m * 60 + s + StampFraction(argument)));
}

void GpsReaderFrame::StepClock(double t) {
  if (Index < 0 || Index >= SampleArraySize) return;
  THRMType& b = *ImportBuffer;
  THRMGenType& info = *RecordingInfo;
  const int i = Index;
  if (clocks_.size() <= static_cast<size_t>(i)) {
    clocks_.resize(static_cast<size_t>(i) + 1, std::numeric_limits<double>::quiet_NaN());
    speedFromFile_.resize(static_cast<size_t>(i) + 1, 0);
  }
  clocks_[static_cast<size_t>(i)] = t;
  speedFromFile_[static_cast<size_t>(i)] = 0;
  // The first stamp starts the clock: the step to the second one is that
  // sample's own time, as every later sample's is.
  const bool firstStamp = !TimesSeen;
  if (firstStamp) PreviousTime = LastStamp = t;
  // A day passes only when the clock falls back by more than an hour; a
  // smaller step back (a repeated or corrected stamp) is no time step at all.
  while (t < PreviousTime - 3600) PreviousTime -= SecondsPerDay;
  while (t < LastStamp - 3600) LastStamp -= SecondsPerDay;
  // A device that gives its speed and says 0 stands, however its positions
  // wander around the place it stopped at.
  const bool deviceStands = Format == GpsFormat::Tcx && DeviceStands;
  const bool deviceSaysZero = FileSpeedGiven && FileSpeed == 0;
  if (t < PreviousTime) {
    b.Speed[i] = 0;
  } else {
    const double stepKm = WithLaps() ? (i > 0 ? b.Distance[i] - b.Distance[i - 1] : 0.0) : StepKm;
    const double dt = t - PreviousTime;
    // GPX and PCX5 take the step of the point, the others the distance
    // between the samples.
    if (dt != 0 && (!WithLaps() || i > 0)) {
      Speed = stepKm * 3600.0 / dt;
      if (!std::isfinite(Speed)) Speed = 0;
      b.Speed[i] = Speed;
      // A TCX point that gives its own speed keeps it as the sample's, but
      // that is the rider's speed at the point, not over the step: after a
      // stop or an auto-pause the step's time holds the standing too, so its
      // distance decides whether it was ridden. Only a file without any
      // distance has nothing but its speeds to go by.
      if (Format == GpsFormat::Tcx) {
        if (deviceStands) {
          Speed = 0;
          b.Speed[i] = 0;
        } else if (FileSpeed == 0) {
          FileSpeed = Speed;
        } else {
          b.Speed[i] = FileSpeed;
          speedFromFile_[static_cast<size_t>(i)] = 1;
          if (!DistanceMeasured()) Speed = FileSpeed;
        }
      }
    } else {
      b.Speed[i] = 0;
    }
    if (Speed > 0 && !deviceStands) PreviousTime = t;
    if (Speed >= Options.NetTimeLevel && !deviceStands) {
      while (LastMovingStamp - 3600 > PreviousTime) LastMovingStamp -= SecondsPerDay;
      if (!firstStamp) MovingSeconds += PreviousTime - LastMovingStamp;
    }
    LastMovingStamp = PreviousTime;
    LastStamp = t;
  }
  // Without distances (DecideStops) the points' speeds are the maximum, but
  // none beyond what a rider of the sport can do.
  const double topSpeed = Format == GpsFormat::Tcx ? FileSpeed : b.Speed[i];
  if (topSpeed > info.MaxSpeed && topSpeed <= SportLimitKmh(Sport)) info.MaxSpeed = topSpeed;
  DeviceStood = deviceSaysZero;
  FileSpeed = 0;
  FileSpeedGiven = false;
  TimesSeen = true;
}

void GpsReaderFrame::DecideStops(int last) {
  // Without any distance only the points' own speeds tell riding from
  // standing, as the stamps took them.
  if (!TimesSeen || last < 1 || !(Total > 0)) return;
  THRMType& b = *ImportBuffer;
  const auto n = static_cast<size_t>(std::min(last, SampleArraySize - 1)) + 1;
  // Points before the first stamp stand at its clock.
  std::optional<double> first;
  for (size_t k = 0; k < n && k < clocks_.size() && !first; ++k)
    if (std::isfinite(clocks_[k])) first = clocks_[k];
  RiddenStepClock clock;
  std::vector<double> seconds(n);
  std::vector<double> km(n);
  bool stamped = false;
  for (size_t k = 0; k < n; ++k) {
    std::optional<double> stamp;
    if (k < clocks_.size() && std::isfinite(clocks_[k])) stamp = clocks_[k];
    stamped = stamped || stamp;
    seconds[k] = clock.Next(stamped ? stamp : first);
    km[k] = b.Distance[k];
  }
  // What a standing receiver's fix wandered is no distance.
  std::vector<RiddenFix> fixes(n, {std::nan(""), std::nan("")});
  for (size_t k = 0; k < n; ++k)
    if (Points->Latitude[k] != 0 || Points->Longitude[k] != 0) fixes[k] = {Points->Latitude[k], Points->Longitude[k]};
  const double measuredKm = km[n - 1];
  km = WithoutStandingWander(seconds, km, fixes, Options.NetTimeLevel);
  // Nor what a fix that jumped off the way and back added.
  km = WithoutPositionJumps(seconds, km, fixes, Options.NetTimeLevel);
  // A fix frozen while the rider went on, made up at once, rode its stretch.
  km = WithFrozenFixesRidden(seconds, km, fixes, Options.NetTimeLevel);
  // A jump no rider of the sport rode (kept when the user chose to keep far
  // points, or too short to ask about) leaves the distance, the averages and
  // the maximum alike.
  const RiddenSteps ridden = RiddenWithoutGlitches(seconds, km, Options.NetTimeLevel, Sport);
  Total -= measuredKm - ridden.Km[n - 1];
  MovingSeconds = ridden.MovingSeconds;
  DeviceMaxima device;
  device.lapMaximaKmh = LapMaximaKmh;
  // The metres a held fix showed late lie where they were ridden.
  const std::vector<double> laid = LaidOverLags(seconds, ridden.Km);
  for (size_t k = 0; k < n; ++k) {
    b.Distance[k] = laid[k];
    if (k >= speedFromFile_.size() || !speedFromFile_[k])
      b.Speed[k] = ridden.Kmh[k];
    else
      device.speedsKmh.push_back(b.Speed[k]);
  }
  device.speedsKmh = DeviceSpeedCapsKmh(
      device.speedsKmh.data(), device.speedsKmh.size(),
      ridden.MovingSeconds > 0 ? (ridden.Km[n - 1] - ridden.Km[0]) * 3600 / ridden.MovingSeconds : 0);
  RecordingInfo->MaxSpeed = HeldMaximumOfLaidKmh(seconds, laid, Sport, device);
}

bool GpsClockSeconds(const QString& text, int& seconds) {
  if (TimeOfDaySeconds(text, seconds)) return true;
  if (text != QStringLiteral("24:00:00")) return false;
  seconds = SecondsPerDay;
  return true;
}

bool GpsReaderFrame::PassedLimit() {
  if (Index < MaxSamples) return false;
  Index = MaxSamples - 1;
  WarnSampleLimit();
  return true;
}

bool GpsReaderFrame::Finish(const FinishSteps& steps) {
  THRMType& b = *ImportBuffer;
  THRMGenType& info = *RecordingInfo;
  const int last = std::min(Index, MaxSamples);

  // The tour name was decoded with the file's text (by its encoding), so no
  // umlaut pairs are left to turn into single characters here. A file may
  // name its track with megabytes: the tour keeps what a title shows.
  info.TourName = ShownTrackName(info.TourName);
  if (Format == GpsFormat::Tcx) Total = RepairDistanceGaps(last, Total);
  // A few first fixes before the clock start at its first time; a track
  // mostly without times has no clock to speak of.
  if (TimesSeen && MostlyUntimed(last)) ForgetTimes(last);
  // A stretch's first stamp may carry a wrong date only the stamps after it
  // tell: the steps are timed by the clock all stamps settle on.
  const std::vector<double> settled = StampDays.Clocks();
  for (size_t k = 0; k < clocks_.size() && k < settled.size(); ++k)
    if (std::isfinite(clocks_[k]) && std::isfinite(settled[k])) clocks_[k] = settled[k];
  DecideStops(last);
  // Before the leading points take the first real point's height.
  FillMissingGpsAltitudes(GivenAltitude, last, b, *Points, *Painter);
  Painter->FixLeadingPoints();
  if (steps.AfterLeadingPoints) steps.AfterLeadingPoints();
  // The tour is dated by its believed start, as its start time is: a date
  // that stamp carried wrongly gives way to the one believed, and a history's
  // laps, which date it as they go, give way to its start. (A PCX5 file
  // writes a date on every point; a ride over midnight is the day it began.)
  const std::optional<int64_t> believed = StampDays.StartDay();
  const std::optional<int64_t> carried = StampDays.FirstStampDay();
  if (believed && (believed != carried || Format == GpsFormat::Tcx || Format == GpsFormat::Hst))
    DateText = FormatDateText(QDate::fromJulianDay(*believed));
  info.Date = DateText;
  if (Interactive) {
    AutoConvertToKmz(*Points, last, FileName, info.TourName);
    AutoConvertToOvl(*Points, last, FileName);
  }
  MainWindow().HideProgress();
  MainWindow().ProcessEvents();
  if (IgnoredPoints > 0) ShowIgnoredSeriesCount(IgnoredPoints);

  const auto guessedInterval = [this] {
    return static_cast<uint16_t>(
        GuessRecordingInterval(FirstSeconds[0], FirstSeconds[1], FirstSeconds[2], FirstSeconds[3], 1));
  };
  if (!TimesSeen) {
    for (int k = 0; k <= last; ++k) b.TimeText[k] = QStringLiteral("00:00:00");
    info.Distance = Total;
    info.StartTime = QStringLiteral("12:00:00");
    if (Format != GpsFormat::Crs) info.AvgHeartRate = 0;
    info.MaxHeartRate = Options.MaxHeartRate;
    info.PeakHeartRatePercent = 0;
    info.AvgHeartRatePercent = 0;
    info.Interval = WithLaps() ? guessedInterval() : 0;
    info.Duration = EstimatedRideDuration(info.Distance);
    info.MovingTime = info.Duration;
  } else if (last >= 0) {
    // A logger writes its first fixes before it has the clock.
    const int first = GiveLeadingSamplesFirstTime(b, last);
    int start = 0;
    if (!TimeOfDaySeconds(b.TimeText[0], start)) start = 0;
    int k = last;
    if (Format == GpsFormat::Gpx || Format == GpsFormat::Fugawi) {
      while (k > 0 && b.TimeText[k].isEmpty()) --k;
    }
    int end = 0;
    int span = 0;
    ClearSampleDays(b);
    if (const std::optional<int64_t> dated = StampDays.Span(first, k)) {
      // Stamps with their dates: the whole span, however many days.
      span = static_cast<int>(std::clamp<int64_t>(*dated, 0, std::numeric_limits<int>::max()));
      GiveSampleDays(b, last, StampDays.Seconds(last));
    } else if (Format == GpsFormat::Pcx5 || Format == GpsFormat::Fugawi) {
      // These formats have no stamp of their own to keep: the span follows
      // the clock rule, a day added wherever the clock fell back past one.
      span = ClockSpan(k);
    } else {
      if (!b.TimeText[k].isEmpty() && !TimeOfDaySeconds(b.TimeText[k], end))
        throw GpsConversionError(QStringLiteral("'%1' ist keine gültige Zeit").arg(b.TimeText[k]));
      // A recording that passed midnight ends on the next day.
      if (start > end) start -= SecondsPerDay;
      span = end - start;
    }
    info.Duration = FormatHms(span);
    info.Distance = Total;
    info.AvgSpeed = AverageKmh(Total, span);
    // The riding time never exceeds the duration shown.
    // Steps within a second leave a fraction (a whole second at most).
    int moving = static_cast<int>(std::lround(MovingSeconds));
    if (span >= 0 && moving > span) moving = span;
    info.MovingTime = FormatHms(moving);
    if (moving > 0) info.AvgMovingSpeed = AverageKmh(Total, moving);
    info.StartTime = b.TimeText[0];
    info.MaxHeartRate = Options.MaxHeartRate;
    info.PeakHeartRatePercent = 0;
    info.AvgHeartRatePercent = 0;
    if (WithLaps()) {
      info.Interval = guessedInterval();
    } else {
      info.Interval = 0;
      info.AvgHeartRate = 0;
    }
  }

  if (WithLaps()) WriteLapMarkers();

  Options.DataMode = 9;
  Options.DataSourceType = 9;
  ImportLastSample = last;
  if (last <= 0) {
    MainWindow().SetCursor(CursorShape::Default);
    return false;
  }
  MainWindow().SetCursor(CursorShape::Hourglass);
  if (steps.BeforeTransfer) steps.BeforeTransfer();
  if (WithLaps()) FinishAverages(HeartRateCount);
  TransferImportBuffer(true);
  ClassifyTour(info.Ascent, 1);
  return true;
}

bool GpsReaderFrame::MostlyUntimed(int last) const {
  int timed = 0;
  for (int k = 0; k <= last && static_cast<size_t>(k) < clocks_.size(); ++k)
    if (std::isfinite(clocks_[static_cast<size_t>(k)])) ++timed;
  return 2 * timed < last + 1;
}

void GpsReaderFrame::ForgetTimes(int last) {
  THRMType& b = *ImportBuffer;
  for (int k = 0; k <= last && k < SampleArraySize; ++k) {
    b.TimeText[k].clear();
    // Speeds the clock gave go with it; a speed the file gave stays.
    if (static_cast<size_t>(k) >= speedFromFile_.size() || !speedFromFile_[static_cast<size_t>(k)]) b.Speed[k] = 0;
  }
  clocks_.clear();
  speedFromFile_.clear();
  RecordingInfo->MaxSpeed = 0;
  MovingSeconds = 0;
  FirstSeconds = {};
  UtcConverted = false;
  TimesSeen = false;
}

int GpsReaderFrame::ClockSpan(int last) const {
  // The finisher counts the elapsed seconds by the same rule.
  ElapsedSecondsCounter counter;
  int span = 0;
  for (int k = 0; k <= last && k < SampleArraySize; ++k) {
    int seconds = 0;
    // A stamp set back does not shorten the recording.
    if (GpsClockSeconds(ImportBuffer->TimeText[k], seconds)) span = std::max(span, counter.Next(seconds));
  }
  return span;
}

QString GpsReaderFrame::LapLabel(const QString& label, int lapNumber, int lapSeconds) const {
  QString text;
  if (Format == GpsFormat::Crs) {
    text = label.isEmpty() ? QStringLiteral("WP%1 ").arg(lapNumber) : label;
  } else {
    text = QStringLiteral("WP%1").arg(lapNumber) + label;
  }
  int shown = lapSeconds;
  if (Options.SplitTimesAsRidingTime) {
    int start = 0;
    if (!TimeOfDaySeconds(RecordingInfo->StartTime, start)) start = 0;
    shown = lapSeconds - start;
    while (shown > SecondsPerDay) shown -= SecondsPerDay;
    // A lap after midnight of a tour that started the day before.
    if (shown < 0) shown += SecondsPerDay;
  }
  return text + QStringLiteral(" (") + FormatHms(shown) + QLatin1Char(')');
}

void GpsReaderFrame::WriteLapMarkers() {
  if (Laps.isEmpty()) return;
  THRMType& b = *ImportBuffer;
  const int last = std::min(Index, MaxSamples);

  // Lap times written in UTC move by the offset of the recording's date.
  int offset = 0;
  if (UtcConverted) {
    double days = 0;
    if (DateTextDays(RecordingInfo->Date, days)) offset = UtcOffsetHours(false, days);
  }
  // The entry's time of day as the recording shows it.
  const auto lapTime = [this, offset](const QString& text, int& h, int& m, int& s) {
    bool ok = false;
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() == 3) {
      bool okH = false, okM = false, okS = false;
      h = parts[0].toInt(&okH);
      m = parts[1].toInt(&okM);
      s = parts[2].toInt(&okS);
      ok = okH && okM && okS;
    }
    if (!ok) throw GpsConversionError(QStringLiteral("'%1' ist keine gültige Zeit").arg(text));
    if (UtcConverted) {
      h += offset;
      if (h < 0) h += 24;
    }
  };

  int lapDay = 0;
  int sampleDay = 0;
  int rolled = 0;
  int lapNumber = 0;
  int sampleTime = 0;
  for (int i = 0; i < last && !Laps.isEmpty(); ++i) {
    const QStringList fields = SplitFields(2, QLatin1Char(';'), Laps.first());
    if (fields[1].isEmpty()) {
      Laps.clear();
      break;
    }
    int h = 0, m = 0, s = 0;
    lapTime(fields[2], h, m, s);
    if (h > 23) {
      h -= 24;
      if (rolled == 0) {
        rolled = 1;
        ++lapDay;
      }
    }
    int read = 0;
    if (TimeOfDaySeconds(b.TimeText[i], read)) sampleTime = read;
    const int lapSeconds = h * 3600 + m * 60 + s;
    if (sampleTime >= lapSeconds && sampleDay == lapDay) {
      if (rolled == 2) rolled = 0;
      ++lapNumber;
      b.Comment[i] = LapLabel(fields[0], lapNumber, lapSeconds);
      Laps.removeFirst();
    } else if (sampleTime <= lapSeconds && rolled == 1) {
      ++sampleDay;
      rolled = 2;
    }
  }
  if (Laps.size() == 1 && last > 0) {
    const QStringList fields = SplitFields(2, QLatin1Char(';'), Laps.first());
    int h = 0, m = 0, s = 0;
    lapTime(fields[2], h, m, s);
    if (h > 23) h -= 24;
    ++lapNumber;
    b.Comment[last] = LapLabel(fields[0], lapNumber, h * 3600 + m * 60 + s);
  }
  Laps.clear();
}

void StoreMapPoint(GpsReaderFrame& frame, double latitude, double longitude, int32_t altitude) {
  const int i = frame.Index;
  if (i < 0 || i >= SampleArraySize) return;
  frame.StepTo(latitude, longitude, false);
  frame.StorePoint(static_cast<float>(latitude), static_cast<float>(longitude), altitude, true);
  frame.Points->Altitude[i] = altitude;
  frame.Altitude = altitude;
  THRMType& b = *ImportBuffer;
  if (!b.Comment[i].isNull()) b.Comment[i] = QString();
  b.Altitude[i] = altitude;
  b.Distance[i] = frame.Total;
  b.Temperature[i] = NoTemperature;
  b.HeartRate[i] = 0;
}
