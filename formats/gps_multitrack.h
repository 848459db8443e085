#pragma once
// What the GPS track readers (GPX, TCX, HST, CRS, PCX5) share:
//  - GpsLines: the file's lines as views into one text buffer. XML files are
//    broken at every "><" first, so that as a rule each tag stands on a line
//    of its own; the readers then test each trimmed line by its prefix.
//  - the small text tools of those readers (ASCII case-insensitive prefix
//    tests, element values, quoted values, numbers with a decimal point);
//  - TTrackPoints, the reader's own copy of the track;
//  - GpsReaderFrame: the working state of one reader call and the steps every
//    reader runs: distance steps and jumps, time stamps with speed and moving
//    time, the sample limit, the summary, lap markers and the hand-over to
//    the import finisher.
//
// A reader's contract: (Lines, SelectedTracks, var TrackCount, FileName,
// Interactive) -> true when at least two samples were read and the recording
// was built. A value that must be a number and is none throws
// GpsConversionError; the import dispatcher reports it as "Error-Code 1103".

#include "formats/gps_given_altitudes.h"
#include "formats/gps_stamp_days.h"
#include "model/block_recycler.h"
#include "model/import_reader.h"
#include "model/recording.h"
#include "model/ride_maximum.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

class TGPSPaint;

// ---- Lines ---------------------------------------------------------------------------

class GpsLines {
 public:
  GpsLines() = default;
  // Lines the dispatcher already holds (CRS, HST, TCX, PCX5 files).
  explicit GpsLines(const QStringList& lines);
  // Lines read as the reader asks for them (a file's tag lines as a
  // stream): never held all at once.
  explicit GpsLines(ImportLines lines);

  // Splits Text at CR LF, lone CR or lone LF; a final line break ends the
  // last line (no empty line after it).
  static GpsLines FromText(QString text);
  // The text of an XML file: decoded by its declared encoding, broken at
  // every "><" and split into lines.
  static GpsLines FromXmlBytes(const QByteArray& bytes);

  int size() const { return size_; }
  bool isEmpty() const { return size_ == 0; }
  // The line as a view; empty outside 0..size()-1. A view stays valid until
  // the next insert or removeAt, and for streamed lines until the reader
  // has gone on by the window's lines or back beyond them.
  QStringView at(int index) const;
  QString text(int index) const { return at(index).toString(); }
  void insert(int index, const QString& line);
  void removeAt(int index);
  QStringList toStringList() const;
  // The index of the line read last through at() or text() (-1 before any):
  // where a reader stood when a value did not convert.
  int LastReadIndex() const { return lastRead_; }
  // True when the lines come from a stream.
  bool Streamed() const { return stream_.Streamed(); }
  // What line Index (just read through at()) leaves out when the stream
  // handed it out condensed; null for a whole line.
  const CondensedLine* Condensed(int index) const;
  // The stream the lines come from (empty for lines in memory).
  const ImportLines& Stream() const { return stream_; }

 private:
  static GpsLines Split(QString text, bool breakTags);
  // Line Index of the lines as they came, before any insert or removeAt.
  QStringView BaseAt(int index) const;
  // The piece of the edited lines that holds line Index (segments_ set).
  std::size_t SegmentOf(int index) const;
  // Lines changed by insert and removeAt: the edited lines as pieces of the
  // lines as they came and of added lines, in order. Empty until the first
  // change; the changes come mostly in order, so that each touches only
  // the pieces at its end.
  void StartEditing();
  void ShiftSegmentsAfter(std::size_t segment, int by);

  struct Span {
    int32_t start;
    int32_t length;
  };
  struct Segment {
    int logicalStart;
    int length;
    int baseStart;  // -1: the added line extra_[extra]
    int extra;
  };
  QString text_;
  std::vector<Span> spans_;
  ImportLines stream_;
  int size_ = 0;
  QStringList extra_;
  std::vector<Segment> segments_;
  mutable int lastRead_ = -1;
};

// The text of an XML file: a UTF-8 byte-order mark is skipped, a UTF-16 one
// honoured; otherwise the encoding of the XML declaration decides, UTF-8 when
// there is none. Windows-1252 and ISO-8859-1 go through the program's
// Windows-1252 table. A byte-order mark inside the document (two documents
// joined) is left out as well, wherever it stands.
QString DecodeXmlBytes(const QByteArray& bytes);
// The encoding named in the XML declaration within the first 512 bytes,
// lower-cased; empty without one.
QByteArray DeclaredXmlEncoding(const QByteArray& bytes);
// Whether a declared encoding names UTF-8 (in any of the spellings the
// converters take), which DecodeXmlBytes decodes as UTF-8.
bool IsUtf8EncodingName(const QByteArray& name);

// ---- Text tools --------------------------------------------------------------------------
// Patterns are lower-case ASCII; comparing a line with them ignores the case
// of its ASCII letters only, so positions in the line and in its lower-cased
// form agree.

// Without leading and trailing characters up to the blank (as Trim does).
QStringView TrimmedLine(QStringView line);
inline bool StartsWithLower(QStringView text, std::string_view pattern) {
  if (text.size() < static_cast<qsizetype>(pattern.size())) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char16_t c = text[static_cast<qsizetype>(i)].unicode();
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != static_cast<char16_t>(pattern[i])) return false;
  }
  return true;
}
inline bool EqualsLower(QStringView text, std::string_view pattern) {
  return text.size() == static_cast<qsizetype>(pattern.size()) && StartsWithLower(text, pattern);
}
// Whether Text starts with a tag whose local name, the part after a
// namespace prefix ("<ns3:Watts>", "<gpxtpx:hr>") or the whole name when it
// has none, begins with Pattern ("watts", "hr>"), ignoring case. Devices and
// programs name the same extension's prefix as they like.
bool StartsWithLocalTag(QStringView text, std::string_view pattern);
// Index of Pattern in Text from From on, ignoring case; -1 when absent.
qsizetype IndexOfLower(QStringView text, std::string_view pattern, qsizetype from = 0);
inline bool ContainsLower(QStringView text, std::string_view pattern) { return IndexOfLower(text, pattern) >= 0; }
// Index of Pattern in Text from From on, ignoring case, outside CDATA
// sections (their text is no markup); -1 when absent, or when it would stand
// behind a section that does not end. A section whose text holds another
// section's start is none (as the tag lines take it).
qsizetype IndexOutsideCdata(QStringView text, std::string_view pattern, qsizetype from);
// The text between the first ">" and the following "</" (outside CDATA
// sections); empty when either is missing.
QStringView ElementValue(QStringView text);
// Number-th quoted value (0: the first, 1: the second), each in double or
// single quotes and ended by the mark it opened with; empty when the quotes
// are missing.
QStringView QuotedValue(QStringView text, int number);
// A name element as written, CDATA sections and all: the key the track
// listing hands the chooser and the reader looks for (the readers take its
// text by XmlNameText). Its value starts at ValueStart of the trimmed line
// Index and ends at EndTag ("</name>", or "</" for the first end tag of any
// element) outside CDATA sections. When the start tag ends its line, the
// value is the next line, when the end tag stands alone on the one after it
// (as the GPX writer writes a name holding markup); that line is no other
// tag. Lines: the lines the element takes (1, or 3 for a value on a line of
// its own). Empty when the element does not end there.
struct NameElement {
  QString Raw;
  int Lines = 1;
};
NameElement NameElementAt(const GpsLines& lines, int index, qsizetype valueStart, std::string_view endTag);
// The same as a view into Lines (valid while Lines holds those lines): a
// name of megabytes is not copied to be judged or keyed.
struct NameSpan {
  QStringView Raw;
  int Lines = 1;
  // A value that runs on beyond the mark of a condensed line (CondensedLine):
  // Raw is its part before the mark, WholeChars its whole length and
  // LineDigest the line's digest, which tells it apart. -1: Raw is whole.
  qint64 WholeChars = -1;
  QByteArrayView LineDigest;
};
NameSpan NameSpanAt(const GpsLines& lines, int index, qsizetype valueStart, std::string_view endTag);
// The name of a GPX track header, line Index starting "<name>": the value
// up to "</name>". The listing and the reader both take a track's key from
// it (GpsTrackKey).
NameElement GpxTrackName(const GpsLines& lines, int index);
NameSpan GpxTrackNameSpan(const GpsLines& lines, int index);
// The name whose start tag opens line Index, up to the first end tag, as
// ElementValue takes a value: GPX waypoints, CRS and TCX courses and course
// points; the listing takes a course's key this way too.
NameElement NameValueAt(const GpsLines& lines, int index);
// The same for a reader that keeps the whole value: a condensed line is
// read again whole (throws ImportSourceChanged when the file changed).
NameElement WholeNameValueAt(const GpsLines& lines, int index);
// Characters From..From+Count-1 (1-based, as the format descriptions count);
// the part that lies inside the text.
QStringView CharsAt(QStringView text, int from, int count);

// A decimal number with "." as separator, optional sign and exponent,
// surrounded by blanks at most. False for anything else.
bool ParseGpsNumber(QStringView text, double& value);

class GpsConversionError : public std::runtime_error {
 public:
  explicit GpsConversionError(const QString& text);
};

// The tag lines an XML reader reads for the import dispatcher: the stream
// the dispatcher set up, else the bytes broken at every "><", else the lines
// it holds.
GpsLines XmlTagLinesOf(const ImportContext& context);

// Runs a reader over lines for the import dispatcher: true gives Loaded,
// false NotLoaded, and a GpsConversionError Failed with its reason and the
// line the reader stood on.
ImportReaderResult RunGpsLinesReader(ImportContext& context, const GpsLines& lines, const std::function<bool()>& read);

// As ParseGpsNumber, but a text that is no number throws GpsConversionError.
double GpsNumber(QStringView text);
// The value rounded half away from zero, limited to the range of Maximum
// and Minimum (the fields are narrower than a double).
int32_t GpsRoundedValue(QStringView text, int32_t minimum, int32_t maximum);

// ---- Track points and the choice of tracks ---------------------------------------------

// The reader's copy of the track, point i belonging to sample i; handed to the
// automatic KMZ and OVL conversions.
struct TTrackPoints {
  std::array<float, SampleArraySize> Latitude{};
  std::array<float, SampleArraySize> Longitude{};
  std::array<int32_t, SampleArraySize> Altitude{};

  // Made per import: the memory is kept for the next.
  static void* operator new(std::size_t size) { return RecycledBlocks::Allocate(size); }
  static void operator delete(void* block, std::size_t size) { RecycledBlocks::Free(block, size); }
};

// The key of a track header against the tracks the user chose: the first
// entry equal to Key (case-sensitive) is removed and true returned.
bool TakeSelectedTrack(QStringList& selectedTracks, const QString& key);

// The automatic conversions of an interactive GPS import: the KMZ archive and
// the OVL file, each written only while its setting is on. A failure is shown
// as a warning and the import goes on. True when the file was written.
bool AutoConvertToKmz(const TTrackPoints& points, int lastIndex, const QString& fileName, const QString& tourName);
bool AutoConvertToOvl(const TTrackPoints& points, int lastIndex, const QString& fileName);

// ---- The frame -------------------------------------------------------------------------------

enum class GpsFormat { Gpx, Tcx, Hst, Crs, Pcx5, Kml, Ovl, Fugawi };

class GpsReaderFrame {
 public:
  // The start of every reader: line count, temperature extremes, (TCX, HST,
  // CRS) the maximum heart rate, the progress bar over the lines.
  GpsReaderFrame(GpsFormat format, int lineCount, const QString& fileName, bool interactive);
  ~GpsReaderFrame();
  GpsReaderFrame(const GpsReaderFrame&) = delete;
  GpsReaderFrame& operator=(const GpsReaderFrame&) = delete;

  // Moves the progress bar to the line (now and then: it follows the lines,
  // not every one of them).
  void Progress(int lineIndex);
  // Moves the progress bar to its end, for a reading that stops before the
  // last line.
  void ProgressToEnd();

  // The distance step to a new point (sample Index already counted). With
  // JumpTest a step above 150 km is a distance jump: asked about once; when
  // the user chose to leave such points out, the point is dropped (Index
  // back by one, counted) and false returned.
  // A point where the device stands (DeviceStands) makes no step, so that
  // positions wandering around a standstill add no distance; the next step
  // is measured from the last standing fix, the fixes within StandingFixKm
  // of the one before counting as standing (a drift of centimetres from fix
  // to fix is the receiver's, not a start off the stop).
  bool StepTo(double latitude, double longitude, bool jumpTest);
  static constexpr double StandingFixKm = 0.001;
  // TCX: whether the current point is a standstill: its device gives speed
  // 0, as it did at the point before (the first 0 ends the braking, which
  // its step rode), and it lies within StandingRadiusKm of the last
  // standing fix (a device that reads 0 while the positions ride on has
  // lost its sensor, not stopped). A point without a position is no
  // standstill: its distance is unknown, and a trainer's speed of 0 beside
  // a growing distance tells nothing.
  bool StandsAt(double latitude, double longitude) const;
  static constexpr double StandingRadiusKm = 0.015;
  // Stores point Index: Points, the painter's bounds (WidenAlways, or only
  // for a point with both coordinates nonzero) and the painter with Altitude.
  void StorePoint(float latitude, float longitude, int32_t altitude, bool widenAlways);

  // One time stamp for sample Index: Argument is "<time>" followed by an
  // ISO 8601 stamp. Sets TimeText and Speed of the sample, the date text,
  // the speed, previous time, moving time and maximum speed. A stamp whose
  // clock is no number throws GpsConversionError.
  void ApplyTimeStamp(QStringView argument);
  // The clock step of a time stamp whose time of day (seconds, 86,400 for
  // "24:00:00"; a fraction where the stamp gives one) is already in
  // TimeText of sample Index: speed, previous time, moving time and maximum
  // speed. A day passes only when the clock falls back by more than an
  // hour; a smaller step back is no time step.
  //
  // The step, the riding time and the maximum of a recording with distances
  // are decided once the reading ends (DecideStops); these are those of a
  // file whose points give their speed but no distance.
  void StepClock(double seconds);

  // True (and Index back at 54,999, the limit warning shown) once Index
  // has passed the last sample a recording holds.
  bool PassedLimit();

  struct FinishSteps {
    // After the painter's leading points are fixed (the GPX comment lines).
    std::function<void()> AfterLeadingPoints;
    // On success, right before TransferImportBuffer (the GPX waypoints).
    std::function<void()> BeforeTransfer;
  };
  // The summary after the line loop and the hand-over to the finisher; true
  // when at least two samples were read and the recording was built.
  bool Finish(const FinishSteps& steps = {});

  // ---- working state (reset per call) ----
  const GpsFormat Format;
  const QString FileName;
  const bool Interactive;
  int Index = -1;     // sample being filled
  double Total = 0;   // km from the first sample
  double StepKm = 0;  // km from the previous kept point
  double PreviousLatitude = 0;
  double PreviousLongitude = 0;
  int32_t Altitude = 0;     // last altitude read
  double PreviousTime = 0;  // seconds of the day of the last moving stamp
  double LastMovingStamp = 0;
  double LastStamp = 0;  // seconds of the day of the stamp before
  double MovingSeconds = 0;
  double Speed = 0;      // speed of the last time stamp
  int JumpDecision = 0;  // 0 not asked, 1 leave far points out, 2 keep them
  int IgnoredPoints = 0;
  bool TimesSeen = false;
  bool UtcConverted = false;
  QString DateText;  // "dd.mm.yyyy"
  std::array<int, 4> FirstSeconds{};
  QStringList Laps;             // "label;dd.mm.yyyy;hh:mm:ss"
  int HeartRateCount = 0;       // heart rates summed into AvgHeartRate (TCX, HST, CRS)
  double FileSpeed = 0;         // TCX: km/h the current point gives itself, 0 without
  bool FileSpeedGiven = false;  // TCX: the current point has a speed element
  bool DeviceStands = false;    // TCX: the current point is a standstill (StandsAt)
  bool DeviceStood = false;     // TCX: the point before gave speed 0
  // The sport the file names (a TCX activity's, a GPX track's type): what
  // no rider of it can do is a glitch.
  RideSport Sport = RideSport::Ride;
  std::vector<double> LapMaximaKmh;  // TCX: the laps' own maximum speeds
  // The samples whose altitude the file gave: the others take theirs from
  // them when the reading ends.
  GivenAltitudes GivenAltitude;
  // The days the stamps' dates give: the steps' clock and the span run on
  // through them.
  GpsStampDays StampDays;
  std::unique_ptr<TTrackPoints> Points;
  std::unique_ptr<TGPSPaint> Painter;

 private:
  // Whether the track so far has distances, from positions or the file's
  // own; without them a step's speed can only be the point's.
  bool DistanceMeasured() const { return Total != 0 || (PreviousLatitude != 0 && PreviousLongitude != 0); }
  // TCX, HST and CRS: lap markers, the first seconds and the heart-rate
  // average of the file.
  bool WithLaps() const { return Format == GpsFormat::Tcx || Format == GpsFormat::Hst || Format == GpsFormat::Crs; }
  void WriteLapMarkers();
  // A recording with distances: which stretches without distance were
  // stops, decided by the steps that end them (DecideRiddenSteps), gives the
  // samples' speeds (where the file gave none), the catch-ups' distances
  // spread over their stretches, the riding time and the maximum.
  void DecideStops(int last);
  // Whether fewer than half of the samples 0..Last have a stamp: the few
  // that have cannot time the track.
  bool MostlyUntimed(int last) const;
  // Makes the track one without times: the stamps, the speeds and riding
  // time they gave are dropped.
  void ForgetTimes(int last);
  std::vector<double> clocks_;       // seconds of the day of each sample's stamp; NaN without
  std::vector<char> speedFromFile_;  // TCX: the sample keeps the speed its point gave
  // Seconds from the first readable clock of samples 0..Last to the latest
  // one reached (a stamp set back does not shorten it), days counted by the
  // clock rule.
  int ClockSpan(int last) const;
  QString LapLabel(const QString& label, int lapNumber, int lapSeconds) const;
  int progressMax_ = 0;
  std::optional<int> utcOffset_;
};

// The state every track reader class starts from: the arguments of the
// reader call, its frame and the buffers it fills.
class GpsReaderBase {
 protected:
  GpsReaderBase(GpsFormat format, GpsLines& lines, QStringList& selected, int& trackCount, const QString& fileName,
                bool interactive)
      : lines_(lines),
        selected_(selected),
        trackCount_(trackCount),
        frame_(format, lines.size(), fileName, interactive),
        b_(*ImportBuffer),
        info_(*RecordingInfo) {}

  GpsLines& lines_;
  QStringList& selected_;
  int& trackCount_;
  GpsReaderFrame frame_;
  THRMType& b_;
  THRMGenType& info_;
};

// A time of day "h:m:s" in seconds; "24:00:00", the midnight that ends a
// day, is 86,400. False for anything else.
bool GpsClockSeconds(const QString& text, int& seconds);

// A point of a track drawn on a map (KML, OVL: positions without times),
// stored as sample Index (already counted): the distance from the point
// before (no jump test), the painter's box and the painter, the reader's
// copy, and the sample's distance and altitude with no heart rate and no
// temperature.
void StoreMapPoint(GpsReaderFrame& frame, double latitude, double longitude, int32_t altitude);
