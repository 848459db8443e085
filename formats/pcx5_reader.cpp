#include "formats/pcx5_reader.h"

#include "formats/gps_track_listing.h"
#include "formats/track_chooser_window.h"
#include "model/geo_utils.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <array>
#include <optional>

namespace {

// What one point line holds, read completely before any of it is stored, so
// that a line cut off in a broken transfer leaves nothing behind.
struct Pcx5Point {
  double Latitude = 0;
  double Longitude = 0;
  QString DateText;  // "dd.mm.yyyy"; empty when the line has no date
  QString Time;      // as written
  bool Timed = false;
  int Seconds = 0;  // of the day
  int32_t Altitude = 0;
  bool AltitudeGiven = false;  // no height of its own: 0 until the finish gives it one
};

double Coordinate(const QString& text, bool degreesMinutes) {
  double value = 0;
  if (!TryParseCoordinate(text, degreesMinutes, value))
    throw GpsConversionError(QStringLiteral("'%1' ist keine gültige Koordinate").arg(text));
  return value;
}

// The month of a "dd-mmm-yy" date by its German or English abbreviation
// (Garmin's own files write MAY, OCT, DEC); every other name gives December.
int MonthNumber(QStringView name) {
  static constexpr struct {
    const char* name;
    int month;
  } months[] = {{"jan", 1}, {"feb", 2}, {"mar", 3},  {"apr", 4},  {"mai", 5},  {"may", 5},  {"jun", 6}, {"jul", 7},
                {"aug", 8}, {"sep", 9}, {"okt", 10}, {"oct", 10}, {"nov", 11}, {"dez", 12}, {"dec", 12}};
  for (const auto& m : months) {
    if (EqualsLower(name, m.name)) return m.month;
  }
  return 12;
}

// "dd-mmm-yy" as "dd.mm.yyyy": years above 80 are 19yy, the others 20yy.
// Every point line has a date: it is put together in place and made a
// string once.
QString DateOf(const QString& field) {
  const QStringView date(field);
  const QStringView yearDigits = CharsAt(date, 8, 2);
  int year = 0;
  if (!TryStrToInt(yearDigits.toString(), year))
    throw GpsConversionError(QStringLiteral("'%1' ist kein gültiges Datum").arg(field));
  const QStringView day = CharsAt(date, 1, 2);
  const int month = MonthNumber(CharsAt(date, 4, 3));
  std::array<QChar, 10> text;
  qsizetype length = 0;
  const auto put = [&](QStringView part) {
    for (QChar c : part) text[length++] = c;
  };
  put(day);
  text[length++] = QLatin1Char('.');
  text[length++] = QLatin1Char(static_cast<char>('0' + month / 10));
  text[length++] = QLatin1Char(static_cast<char>('0' + month % 10));
  text[length++] = QLatin1Char('.');
  put(year > 80 ? u"19" : u"20");
  put(yearDigits);
  return QString(text.data(), length);
}

// The altitude after the fourth field; -9999 (no altitude), values off the
// earth's heights and texts that are no integer give none.
std::optional<int32_t> AltitudeOf(const QString& rest) {
  int value = 0;
  if (!TryStrToInt(rest.trimmed(), value)) return std::nullopt;
  if (value == -9999 || !IsEarthAltitude(value)) return std::nullopt;
  return value;
}

Pcx5Point ReadPointLine(QStringView line, bool degreesMinutes) {
  // Values come from the lower-cased line; each of the four fields ends at
  // the next blank.
  const QStringList fields = SplitFields(4, QLatin1Char(' '), line.sliced(3).toString().toLower());
  Pcx5Point point;
  point.Latitude = Coordinate(fields[0], degreesMinutes);
  point.Longitude = Coordinate(fields[1], degreesMinutes);
  if (!fields[2].isEmpty()) point.DateText = DateOf(fields[2]);
  point.Time = fields[3];
  if (!point.Time.isEmpty()) {
    if (!GpsClockSeconds(point.Time, point.Seconds))
      throw GpsConversionError(QStringLiteral("'%1' ist keine gültige Zeit").arg(point.Time));
    point.Timed = true;
  }
  const std::optional<int32_t> altitude = AltitudeOf(fields[4]);
  point.Altitude = altitude.value_or(0);
  point.AltitudeGiven = altitude.has_value();
  return point;
}

class Pcx5Reader : private GpsReaderBase {
 public:
  Pcx5Reader(GpsLines& lines, QStringList& selected, int& trackCount, const QString& fileName, bool interactive)
      : GpsReaderBase(GpsFormat::Pcx5, lines, selected, trackCount, fileName, interactive) {}

  bool Read();

 private:
  void Line(int index, QStringView line);
  void TrackHeader(QStringView line);
  void PointLine(int index, QStringView line);

  int state_ = 0;  // 0 before "U  LAT LON", 1 between tracks, 2 in a header, 4 in points
  bool degreesMinutes_ = false;
  bool headerPending_ = true;  // no "H  TN" yet: the file may be one unnamed track
  int lastTextLine_ = -1;      // a point line here may be cut off
};

bool Pcx5Reader::Read() {
  for (int i = lines_.size() - 1; i >= 0; --i) {
    if (!TrimmedLine(lines_.at(i)).isEmpty()) {
      lastTextLine_ = i;
      break;
    }
  }
  {
    const DecimalPointGuard point;
    for (int i = 0; i < lines_.size(); ++i) {
      frame_.Progress(i);
      Line(i, TrimmedLine(lines_.at(i)));
      if (frame_.PassedLimit()) break;
    }
  }
  GpsReaderFrame::FinishSteps steps;
  steps.AfterLeadingPoints = [] { CommentLines << QStringLiteral("PCX5 Track Import"); };
  return frame_.Finish(steps);
}

void Pcx5Reader::Line(int index, QStringView line) {
  if (state_ == 0) {
    if (StartsWithLower(line, "u  lat lon")) {
      degreesMinutes_ = EqualsLower(CharsAt(line, 12, 2), "dm");
      state_ = 1;
    }
    return;
  }
  if (state_ == 2) {
    if (StartsWithLower(line, "h  latitude")) state_ = 4;
    return;
  }
  // States 1 and 4.
  if (StartsWithLower(line, "h  tn")) TrackHeader(line);
  if (headerPending_ && state_ == 1 && StartsWithLower(line, "h  latitude")) state_ = 4;
  if (state_ == 4 && !line.isEmpty() && StartsWithLower(line, "t  ")) PointLine(index, line);
}

void Pcx5Reader::TrackHeader(QStringView line) {
  headerPending_ = false;
  state_ = 2;
  ++trackCount_;
  const QString previous = info_.TourName;
  // The name as the track listing keys it: the trimmed line from its seventh
  // character on.
  info_.TourName = line.size() > 6 ? line.sliced(6).toString() : QString();
  if (frame_.Interactive && !TakeSelectedTrack(selected_, info_.TourName)) {
    if (!previous.isEmpty()) info_.TourName = previous;
    state_ = 1;
  }
  MainWindow().ProcessEvents();
}

// A point line ends its four fields with a blank each before the altitude;
// a last line with fewer was cut off.
bool HasAllFields(QStringView line) { return line.sliced(3).count(u' ') >= 4; }

void Pcx5Reader::PointLine(int index, QStringView line) {
  if (index == lastTextLine_ && !HasAllFields(line)) return;
  Pcx5Point point;
  try {
    point = ReadPointLine(line, degreesMinutes_);
  } catch (const GpsConversionError&) {
    // The last line of a broken transfer is left out; any other line that
    // does not read is an error.
    if (index == lastTextLine_) return;
    throw;
  }
  ++frame_.Index;
  const int i = frame_.Index;
  const float latitude = static_cast<float>(point.Latitude);
  const float longitude = static_cast<float>(point.Longitude);
  frame_.Points->Latitude[i] = latitude;
  frame_.Points->Longitude[i] = longitude;
  if (!frame_.StepTo(point.Latitude, point.Longitude, true)) return;
  // The first point with a date dates the tour, as its time starts it.
  if (!point.DateText.isEmpty() && frame_.DateText.isEmpty()) frame_.DateText = point.DateText;
  b_.TimeText[i] = point.Time;
  if (point.Timed) frame_.StepClock(frame_.StampDays.Place(i, DateTextDay(point.DateText), point.Seconds));
  b_.Altitude[i] = point.Altitude;
  frame_.GivenAltitude.Note(i, point.AltitudeGiven);
  frame_.Points->Altitude[i] = point.Altitude;
  frame_.StorePoint(latitude, longitude, point.Altitude, true);
  if (!b_.Comment[i].isNull()) b_.Comment[i] = QString();
  b_.Distance[i] = frame_.Total;
  b_.Temperature[i] = NoTemperature;
  b_.HeartRate[i] = 0;
}

}  // namespace

bool ReadPcx5Track(GpsLines& Lines, QStringList& SelectedTracks, int& TrackCount, const QString& FileName,
                   bool Interactive) {
  if (!ImportBuffer || !Recording || !RecordingInfo) AllocateRecordingModel();
  // Every point takes a line of its own, so the line count bounds the samples.
  RecordingInfo->InputLineCount = Lines.size();
  if (!CheckSampleLimit()) return false;
  Pcx5Reader reader(Lines, SelectedTracks, TrackCount, FileName, Interactive);
  return reader.Read();
}

Pcx5ImportResult ImportPcx5Lines(const QStringList& lines, const QString& fileName, bool interactive,
                                 const QStringList* chosenTracks) {
  Pcx5ImportResult result;
  GpsLines gpsLines(lines);
  QStringList tracks;
  if (chosenTracks) {
    tracks = *chosenTracks;
  } else if (interactive) {
    int kind = GpsFileKind::Pcx5;
    if (!SelectGpsTracks(gpsLines, GpsFileKind::Pcx5, tracks, kind, fileName)) {
      result.Cancelled = true;
      return result;
    }
  }
  result.Loaded = ReadPcx5Track(gpsLines, tracks, result.TrackCount, fileName, interactive);
  return result;
}

ImportReaderResult ReadPcx5Import(ImportContext& context) {
  // The tracks the host's chooser listed, or, where it lists none, the
  // reader's own listing and chooser.
  const bool chosen = context.DetectedKind == GpsFileKind::Pcx5;
  const Pcx5ImportResult result =
      ImportPcx5Lines(context.Lines, context.FileName, context.Interactive, chosen ? &context.Tracks : nullptr);
  if (result.Cancelled) {
    context.ShowMessage = false;
    return ImportReaderResult::NotLoaded;
  }
  context.NoTrack = result.Loaded ? 0 : result.TrackCount;
  return ImportReaderResultOf(result.Loaded);
}
