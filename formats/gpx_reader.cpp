#include "formats/gpx_reader.h"

#include "formats/gps_track_listing.h"
#include "formats/import_hand_over.h"
#include "formats/track_chooser_window.h"
#include "formats/xml_text.h"
#include "model/file_utils.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "platform/format_settings.h"
#include "render/track_painter.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// One waypoint of the file.
struct TWP {
  double Latitude = 0;
  double Longitude = 0;
  QString Name;
};

// Latitude and longitude from the line's first two double-quoted values; the
// first is the longitude when characters LonAt..LonAt+2 read "lon".
void ReadLatLon(QStringView line, int lonAt, double& latitude, double& longitude) {
  const double first = GpsNumber(QuotedValue(line, 0));
  const double second = GpsNumber(QuotedValue(line, 1));
  if (EqualsLower(CharsAt(line, lonAt, 3), "lon")) {
    longitude = first;
    latitude = second;
  } else {
    latitude = first;
    longitude = second;
  }
}

bool IsPointLine(QStringView line) {
  return StartsWithLower(line, "<trkpt") || StartsWithLower(line, "<rtept") || StartsWithLower(line, "<gpxx:rpt");
}

// The lines to read: all of them, or, when the file ends inside its last
// point (a broken transfer), the lines before that point.
int CompleteLineCount(const GpsLines& lines) {
  // The last point tag decides; the lines are read forward, as a stream
  // reads them.
  int count = lines.size();
  for (int i = 0; i < lines.size(); ++i) {
    const QStringView line = TrimmedLine(lines.at(i));
    if (StartsWithLower(line, "</trkpt") || StartsWithLower(line, "</rtept") || StartsWithLower(line, "</gpxx:rpt"))
      count = lines.size();
    else if (IsPointLine(line))
      count = line.endsWith(u"/>") ? lines.size() : i;
  }
  return count;
}

// The start tag of a waypoint; extension elements such as "<wptx1:...>"
// (Garmin BaseCamp) are none.
bool IsWaypointLine(QStringView line) {
  if (!StartsWithLower(line, "<wpt")) return false;
  if (line.size() == 4) return true;
  const char16_t next = line[4].unicode();
  return next <= u' ' || next == u'>' || next == u'/';
}

// Waypoints before the first track or route.
std::vector<TWP> CollectGpxWaypoints(const GpsLines& lines, int end) {
  std::vector<TWP> waypoints;
  double latitude = 0;
  double longitude = 0;
  for (int i = 0; i < end; ++i) {
    const QStringView line = TrimmedLine(lines.at(i));
    if (StartsWithLower(line, "<trk>") || StartsWithLower(line, "<rte>")) break;
    if (IsWaypointLine(line)) {
      latitude = 0;
      longitude = 0;
      ReadLatLon(line, 6, latitude, longitude);
    } else if (StartsWithLower(line, "<name>")) {
      // A name before any waypoint (the file's own) becomes one at 0, 0.
      // Kept as a comment, all of it, however long.
      const NameElement name = WholeNameValueAt(lines, i);
      waypoints.push_back(TWP{latitude, longitude, XmlNameText(name.Raw, XmlEntities::Decoded)});
      latitude = 0;
      longitude = 0;
    }
  }
  return waypoints;
}

// Each waypoint becomes the comment of the first sample within 0.00075
// degrees; waypoints up to the last one matched are tried again only for
// samples more than 0.5 km beyond that match.
void AttachWaypointComments(const std::vector<TWP>& waypoints) {
  const DecimalPointGuard point;
  THRMType& b = *ImportBuffer;
  const QStringList& lines = GPSCoordList.Lines();
  size_t start = 0;
  double lastMatch = 0;
  const int count = std::min<int>(static_cast<int>(lines.size()), SampleArraySize);
  for (int i = 0; i < count; ++i) {
    double latitude = 0, longitude = 0, altitude = 0;
    if (!TrackPointList::ParseLine(lines.at(i), latitude, longitude, altitude)) continue;
    if (b.Distance[i] - lastMatch > 0.5) start = 0;
    for (size_t w = start; w < waypoints.size(); ++w) {
      const TWP& waypoint = waypoints[w];
      if (std::fabs(waypoint.Latitude - latitude) > 0.00075 || std::fabs(waypoint.Longitude - longitude) > 0.00075)
        continue;
      if (!waypoint.Name.startsWith(QStringLiteral("Start: "))) b.Comment[i] = waypoint.Name;
      start = w + 1;
      lastMatch = b.Distance[i];
      break;
    }
  }
}

// The heart rates of samples 0..Last as the recording's average and peak,
// as a TCX import gives them: the average of the values as read, the peak
// at most the athlete's maximum. Without any the curve goes off.
void FinishGpxHeartRates(int last) {
  const THRMType& b = *ImportBuffer;
  THRMGenType& info = *RecordingInfo;
  int64_t sum = 0;
  int count = 0;
  int peak = 0;
  for (int i = 0; i <= last && i < SampleArraySize; ++i) {
    const int rate = b.HeartRate[i];
    if (rate <= 0) continue;
    sum += rate;
    ++count;
    peak = std::max(peak, rate);
  }
  if (Options.MaxHeartRate > 0) peak = std::min<int>(peak, Options.MaxHeartRate);
  info.AvgHeartRate = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
  info.PeakHeartRate = peak;
  FinishAverages(count);
}

class GpxReader {
 public:
  GpxReader(GpsLines& lines, QStringList& selected, int& trackCount, const QString& fileName, bool interactive)
      : lines_(lines),
        selected_(selected),
        trackCount_(trackCount),
        frame_(GpsFormat::Gpx, lines.size(), fileName, interactive),
        b_(*ImportBuffer),
        info_(*RecordingInfo) {}

  bool Read();

 private:
  void Line(int index, QStringView line);
  void TrackHeader(int index);
  void PointLine(QStringView line);
  void RoutePoint(QStringView line);
  void Elevation(QStringView text);
  void Extensions(QStringView text);
  void ColorIndex(QStringView text);
  void NewSample();
  // The painter and the coordinate list take a point once its lines are
  // read, so that it carries its own elevation, not the one before it.
  void FlushPoint();

  GpsLines& lines_;
  QStringList& selected_;
  int& trackCount_;
  GpsReaderFrame frame_;
  THRMType& b_;
  THRMGenType& info_;
  std::array<int, 41> colors_{};
  bool colorsRead_ = false;
  bool inTrack_ = false;
  bool inSegment_ = false;
  bool routeMode_ = false;
  // The lines of a point left out as a distance jump belong to no sample.
  bool skipPointData_ = false;
  // A stored point whose painter entry waits for the end of its lines.
  int pendingIndex_ = -1;
  float pendingLatitude_ = 0;
  float pendingLongitude_ = 0;
};

bool GpxReader::Read() {
  colorsRead_ = ReadOverlayColors(colors_);
  const bool waypointsWanted = !BitIsSet(Options.GpsOptions, 0);
  const int end = CompleteLineCount(lines_);
  std::vector<TWP> waypoints;
  {
    const DecimalPointGuard point;
    if (waypointsWanted) waypoints = CollectGpxWaypoints(lines_, end);
    for (int i = 0; i < end; ++i) {
      frame_.Progress(i);
      Line(i, TrimmedLine(lines_.at(i)));
      if (frame_.PassedLimit()) break;
    }
    FlushPoint();
  }

  GpsReaderFrame::FinishSteps steps;
  steps.AfterLeadingPoints = [this] {
    if (!CommentLines.isEmpty()) return;
    CommentLines << QStringLiteral("GPX Track Import");
    if (!info_.TourName.isEmpty()) CommentLines << info_.TourName;
  };
  steps.BeforeTransfer = [&] {
    if (waypointsWanted && !waypoints.empty()) AttachWaypointComments(waypoints);
    FinishGpxHeartRates(frame_.Index);
  };
  return frame_.Finish(steps);
}

// Whether the line holds "<trk>" and "<rte>" (ignoring case), in one pass.
void TrackTags(QStringView line, bool& track, bool& route) {
  track = false;
  route = false;
  const qsizetype n = line.size();
  for (qsizetype i = 0; i + 5 <= n; ++i) {
    if (line[i] != u'<') continue;
    const QStringView tag = line.sliced(i, 5);
    if (EqualsLower(tag, "<trk>"))
      track = true;
    else if (EqualsLower(tag, "<rte>"))
      route = true;
  }
}

void GpxReader::Line(int index, QStringView line) {
  bool track = false, route = false;
  TrackTags(line, track, route);
  if ((!inTrack_ && track) || route) {
    inTrack_ = true;
    if (route) routeMode_ = true;
  }
  // A route ends its route mode also when it was skipped, or the tracks
  // after it would lose their elevations and times.
  if (routeMode_ && EqualsLower(line, "</rte>")) {
    routeMode_ = false;
    inSegment_ = false;
    return;
  }
  if (!inTrack_) return;

  if (inSegment_) {
    if (EqualsLower(line, "</trkseg>")) {
      FlushPoint();
      inSegment_ = false;
      return;
    }
    if (StartsWithLower(line, "</trkpt")) FlushPoint();
  } else {
    if (StartsWithLower(line, "<name>")) TrackHeader(index);
    // The track's sport, as watches name it.
    if (StartsWithLower(line, "<type>")) frame_.Sport = SportNamed(ElementValue(line));
    if (EqualsLower(line, "<trkseg>")) {
      inSegment_ = true;
    } else if (routeMode_ && trackCount_ > 0 && ContainsLower(line, "<rtept")) {
      inSegment_ = true;
    }
    if (!inSegment_) return;
  }

  if (StartsWithLower(line, "<trkpt") || StartsWithLower(line, "<rtept")) {
    PointLine(line);
  } else if (routeMode_) {
    // The tags are broken apart, so a route point's elevation always stands
    // on a line after its start tag: as planners and the program's own route
    // export write it.
    if (frame_.Index >= 0 && !skipPointData_) Elevation(line);
    RoutePoint(line);
  } else if (frame_.Index >= 0 && !skipPointData_) {
    Extensions(line);
    ColorIndex(line);
    Elevation(line);
    if (StartsWithLower(line, "<time>")) frame_.ApplyTimeStamp(line);
  }
}

void GpxReader::TrackHeader(int index) {
  ++trackCount_;
  const QString previous = info_.TourName;
  // The chooser's key is the name as it stands; the tour takes it without
  // the writer's escapes, or each save would escape it once more.
  const NameSpan raw = GpxTrackNameSpan(lines_, index);
  const QString key = GpsTrackKey(raw);
  // Shown in every window and chart title: no longer than the chooser
  // shows it.
  info_.TourName = ShownXmlTrackName(raw.Raw);
  if (frame_.Interactive) {
    if (TakeSelectedTrack(selected_, key)) {
      CommentLines << QStringLiteral("GPX Track Import") << info_.TourName;
    } else {
      if (!previous.isEmpty()) info_.TourName = previous;
      inTrack_ = false;
    }
  }
  MainWindow().ProcessEvents();
}

void GpxReader::NewSample() {
  const int i = frame_.Index;
  if (!b_.Comment[i].isNull()) b_.Comment[i] = QString();
  b_.Distance[i] = frame_.Total;
  b_.Temperature[i] = NoTemperature;
  b_.HeartRate[i] = 0;
  frame_.GivenAltitude.Note(i, false);
}

void GpxReader::FlushPoint() {
  const int i = pendingIndex_;
  pendingIndex_ = -1;
  // The point after the last one a recording holds is none.
  if (i < 0 || i >= MaxSamples) return;
  frame_.Points->Altitude[i] = frame_.Altitude;
  // The painter takes the longitude before the latitude.
  frame_.Painter->AddPoint(frame_.Altitude, true, pendingLongitude_, pendingLatitude_);
}

void GpxReader::PointLine(QStringView line) {
  FlushPoint();
  skipPointData_ = false;
  ++frame_.Index;
  double latitude = 0, longitude = 0;
  ReadLatLon(line, 8, latitude, longitude);
  frame_.Points->Latitude[frame_.Index] = static_cast<float>(latitude);
  frame_.Points->Longitude[frame_.Index] = static_cast<float>(longitude);
  if (!frame_.StepTo(latitude, longitude, true)) {
    skipPointData_ = true;
    return;
  }
  frame_.Painter->WidenBox(static_cast<float>(latitude), static_cast<float>(longitude));
  pendingIndex_ = frame_.Index;
  pendingLatitude_ = static_cast<float>(latitude);
  pendingLongitude_ = static_cast<float>(longitude);
  NewSample();
  qsizetype at = IndexOfLower(line, "<ele>");
  if (at >= 0) Elevation(line.sliced(at));
  at = IndexOfLower(line, "<time>");
  if (at >= 0) frame_.ApplyTimeStamp(line.sliced(at));
  if (ContainsLower(line, "<qv_coloridx>")) ColorIndex(line);
  frame_.Points->Altitude[frame_.Index] = frame_.Altitude;
}

void GpxReader::RoutePoint(QStringView line) {
  if (!StartsWithLower(line, "<gpxx:rpt")) return;
  FlushPoint();
  ++frame_.Index;
  double latitude = 0, longitude = 0;
  ReadLatLon(line, 11, latitude, longitude);
  frame_.StepTo(latitude, longitude, false);
  frame_.StorePoint(static_cast<float>(latitude), static_cast<float>(longitude), frame_.Altitude, true);
  NewSample();
  frame_.Points->Altitude[frame_.Index] = frame_.Altitude;
}

void GpxReader::Elevation(QStringView text) {
  if (!StartsWithLower(text, "<ele>")) return;
  // An elevation that does not read (empty, NaN, inf, beyond a double) or
  // lies off the earth's heights is none: the finish fills it from the
  // heights around it rather than refusing the whole file.
  double value = 0;
  if (!ParseGpsNumber(ElementValue(text), value) || !IsEarthAltitude(value)) {
    frame_.GivenAltitude.Note(frame_.Index, false);
    return;
  }
  const int32_t altitude = RoundHalfAway(value);
  frame_.Altitude = altitude;
  b_.Altitude[frame_.Index] = altitude;
  frame_.GivenAltitude.Note(frame_.Index, true);
}

void GpxReader::Extensions(QStringView text) {
  // By the local name: programs give the track-point extension's namespace
  // the prefix they like (gpxtpx:, ns3:, none).
  const int i = frame_.Index;
  if (StartsWithLocalTag(text, "atemp>")) {
    b_.Temperature[i] = GpsNumber(ElementValue(text));
    NoteSampleTemperature(b_.Temperature[i]);
  } else if (StartsWithLocalTag(text, "hr>")) {
    b_.HeartRate[i] = static_cast<uint16_t>(GpsRoundedValue(ElementValue(text), 0, 65535));
  } else if (StartsWithLocalTag(text, "cad>")) {
    b_.Cadence[i] = static_cast<uint16_t>(GpsRoundedValue(ElementValue(text), 0, 65535));
  }
}

void GpxReader::ColorIndex(QStringView text) {
  if (!colorsRead_ || !ContainsLower(text, "<qv_coloridx>")) return;
  int value = 0;
  if (!TryStrToInt(ElementValue(text).toString(), value)) return;
  // Only the low byte counts, and the table ends at 40.
  const int entry = value & 0xFF;
  if (entry >= static_cast<int>(colors_.size()) || colors_[entry] < 0) return;
  Recording->Surface[frame_.Index] = static_cast<uint8_t>(colors_[entry]);
}

}  // namespace

bool ReadGpxTrack(GpsLines& Lines, QStringList& SelectedTracks, int& TrackCount, const QString& FileName,
                  bool Interactive) {
  GpxReader reader(Lines, SelectedTracks, TrackCount, FileName, Interactive);
  return reader.Read();
}

GpxImportResult ImportGpxBytes(const QByteArray& bytes, const QString& fileName, bool interactive) {
  GpsLines lines = GpsLines::FromXmlBytes(bytes);
  return ImportGpxLines(lines, fileName, interactive);
}

GpxImportResult ImportGpxLines(GpsLines& lines, const QString& fileName, bool interactive) {
  GpxImportResult result;
  QStringList tracks;
  int kind = GpsFileKind::Gpx;
  if (!SelectGpsTracks(lines, GpsFileKind::Gpx, tracks, kind, fileName)) {
    result.Cancelled = true;
    return result;
  }
  result.Loaded = ReadGpxTrack(lines, tracks, result.TrackCount, fileName, interactive);
  return result;
}

XmlTagLineOptions GpxImportLineOptions() {
  XmlTagLineOptions options;
  options.LineHeadChars = kGpxLongLineChars;
  // Of a name line the reader and the listing take the first tags, the
  // name's start and its end, and the key. The start must give the text
  // the chooser and the tour show (and tell an empty name) by itself: more
  // characters of it than those, so that none of them can hang on an
  // entity cut at the start's end, and no CDATA section (whether one is a
  // section depends on what follows it).
  options.Condenses = [](QStringView start) {
    constexpr qsizetype kSettled = kMaxShownTrackNameChars + 1 + 16;
    return StartsWithLower(start, "<name>") && !start.contains(u"<![CDATA[") &&
           XmlNameTextStart(start.sliced(6), XmlEntities::Decoded, kSettled).size() == kSettled;
  };
  return options;
}

ImportReaderResult ReadGpxImport(ImportContext& context) {
  // The reader lists the tracks and asks for them itself.
  GpsLines lines = XmlTagLinesOf(context);
  const GpxImportResult result = ImportGpxLines(lines, context.FileName, context.Interactive);
  if (result.Cancelled) {
    context.ShowMessage = false;
    return ImportReaderResult::NotLoaded;
  }
  // No track header at all is an unknown format, tracks without usable
  // points are "no track data".
  context.NoTrack = result.Loaded ? 0 : result.TrackCount;
  return ImportReaderResultOf(result.Loaded);
}
