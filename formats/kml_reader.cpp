#include "formats/kml_reader.h"

#include "formats/xml_text.h"
#include "model/import_finisher.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// An altitude rounded half to even, within what the sample fields hold.
int32_t EvenRoundedAltitude(double value) {
  constexpr double limit = std::numeric_limits<int32_t>::max() / 2;
  return static_cast<int32_t>(Round(std::clamp(value, -limit, limit)));
}

// The tour name of a line holding "<name>": the text between the first "e>"
// and the first "</" after it (none when one stands before it), CDATA
// sections taken whole, or the next line for a name on a line of its own
// (NameElementAt). A CDATA section gives its text.
QString KmlName(const GpsLines& lines, int index) {
  const QStringView line = TrimmedLine(lines.at(index));
  const qsizetype open = line.indexOf(u"e>");
  if (open < 0) return {};
  const qsizetype early = line.indexOf(u"</");
  if (early >= 0 && early < open + 2) return {};
  return XmlNameText(NameElementAt(lines, index, open + 2, "</").Raw, XmlEntities::Kept);
}

// A line whose transfer broke off inside it without its last, unfinished
// coordinate.
QStringView WithoutLastPiece(QStringView line) {
  const qsizetype blank = line.lastIndexOf(u' ');
  return blank < 0 ? QStringView() : TrimmedLine(line.first(blank));
}

class KmlReader {
 public:
  KmlReader(GpsLines& lines, const QString& fileName, bool interactive, bool lastLineComplete)
      : lines_(lines),
        // The frame's own conversions would write a KMZ beside the OVL; a
        // KML import writes only the OVL.
        frame_(GpsFormat::Kml, lines.size(), fileName, false),
        fileName_(fileName),
        interactive_(interactive),
        lastLineComplete_(lastLineComplete) {}

  bool Read();

 private:
  void CoordinateLine(QStringView line);
  // One coordinate from its longitude, latitude and altitude texts; false
  // once the sample limit stopped the reading.
  bool Coordinate(QStringView longitude, QStringView latitude, QStringView altitude);

  GpsLines& lines_;
  GpsReaderFrame frame_;
  QString fileName_;
  bool interactive_;
  bool lastLineComplete_;
  bool stopped_ = false;
};

bool KmlReader::Read() {
  THRMGenType& info = *RecordingInfo;
  const int count = lines_.size();
  {
    const DecimalPointGuard point;
    int state = 0;
    for (int i = 0; i < count && !stopped_; ++i) {
      frame_.Progress(i);
      QStringView line = TrimmedLine(lines_.at(i));
      switch (state) {
        case 0:
          if (StartsWithLower(line, "<point>")) {
            // A point written on one line is over with it; waiting for a
            // "</Point>" line would skip every block after it.
            if (!ContainsLower(line, "</point>")) state = 2;
          } else if (StartsWithLower(line, "<coordinates>")) {
            state = 4;
            // Coordinates may follow the tag on its line, the whole block
            // with its closing tag too.
            QStringView rest = line.sliced(13);
            const qsizetype close = IndexOfLower(rest, "</coordinates>");
            if (close >= 0) {
              rest = TrimmedLine(rest.first(close));
            } else {
              rest = TrimmedLine(rest);
              if (i == count - 1 && !lastLineComplete_) rest = WithoutLastPiece(rest);
            }
            CoordinateLine(rest);
            if (close >= 0) state = 0;
          } else if (info.TourName.isEmpty() && ContainsLower(line, "<name>")) {
            info.TourName = KmlName(lines_, i);
          }
          break;
        case 2:
          // The coordinates of point placemarks are no track.
          if (StartsWithLower(line, "</point>")) state = 0;
          break;
        case 4:
          if (StartsWithLower(line, "</point>")) {
            state = 0;
            break;
          }
          if (i == count - 1 && !lastLineComplete_ && !line.startsWith(u'<')) line = WithoutLastPiece(line);
          CoordinateLine(line);
          if (StartsWithLower(line, "</coordinates>") || EqualsLower(line, "</linestring>")) state = 0;
          break;
      }
    }
  }

  CommentLines << QStringLiteral("Google KML Import");
  frame_.DateText = FormatDateText(QDate::currentDate());
  GpsReaderFrame::FinishSteps steps;
  steps.AfterLeadingPoints = [this] {
    if (interactive_) AutoConvertToOvl(*frame_.Points, std::min(frame_.Index, MaxSamples), fileName_);
  };
  return frame_.Finish(steps);
}

void KmlReader::CoordinateLine(QStringView line) {
  if (line.isEmpty()) return;
  const auto pieces = line.split(u' ');
  if (pieces.size() == 3) {
    // A coordinate written with a blank after each comma; a line of three
    // coordinates is thus read as its first. A line without a latitude (an
    // XML comment between the coordinates) holds none.
    const KmlCoordinateText text = SplitKmlCoordinate(line);
    if (!text.Latitude.isEmpty()) Coordinate(text.Longitude, text.Latitude, text.Altitude);
    return;
  }
  for (QStringView piece : pieces) {
    const KmlCoordinateText text = SplitKmlCoordinate(piece);
    // A piece without a latitude ends the line.
    if (text.Latitude.isEmpty()) return;
    if (!Coordinate(text.Longitude, text.Latitude, text.Altitude)) return;
  }
}

bool KmlReader::Coordinate(QStringView longitudeText, QStringView latitudeText, QStringView altitudeText) {
  ++frame_.Index;
  if (frame_.PassedLimit()) {
    stopped_ = true;
    return false;
  }
  double longitude = 0;
  // A longitude behind a leading "<coordinates>".
  if (!ParseGpsNumber(longitudeText, longitude)) longitude = GpsNumber(longitudeText.mid(13));
  const double latitude = GpsNumber(latitudeText);
  // A missing altitude, one that is no number or one off the earth's heights
  // is none: the finish fills it from the heights around it. Until then the
  // point keeps the one before.
  double value = 0;
  bool given = ParseGpsNumber(altitudeText, value);
  if (!given) {
    // "512.3</coordinates>"
    const qsizetype tag = altitudeText.indexOf(u'<');
    given = tag >= 0 && ParseGpsNumber(altitudeText.first(tag), value);
  }
  given = given && IsEarthAltitude(value);
  const int32_t altitude = given ? EvenRoundedAltitude(value) : frame_.Altitude;
  StoreMapPoint(frame_, latitude, longitude, altitude);
  frame_.GivenAltitude.Note(frame_.Index, given);
  return true;
}

}  // namespace

KmlCoordinateText SplitKmlCoordinate(QStringView coordinate) {
  KmlCoordinateText text;
  const qsizetype first = coordinate.indexOf(u',');
  if (first < 0) {
    text.Longitude = coordinate;
    return text;
  }
  text.Longitude = coordinate.first(first);
  const qsizetype second = coordinate.indexOf(u',', first + 1);
  if (second < 0) {
    text.Latitude = coordinate.sliced(first + 1);
  } else {
    text.Latitude = coordinate.sliced(first + 1, second - first - 1);
    text.Altitude = coordinate.sliced(second + 1);
  }
  return text;
}

bool ReadKmlTrack(GpsLines& Lines, int& TrackCount, const QString& FileName, bool Interactive, bool LastLineComplete) {
  Q_UNUSED(TrackCount);  // a failure is always an unknown format
  if (!RecordingInfo) AllocateRecordingModel();
  RecordingInfo->InputLineCount = Lines.size();
  if (!CheckSampleLimit()) return false;
  KmlReader reader(Lines, FileName, Interactive, LastLineComplete);
  return reader.Read();
}

bool ImportKmlBytes(const QByteArray& bytes, int& TrackCount, const QString& FileName, bool Interactive) {
  QString text = DecodeXmlBytes(bytes);
  const bool complete = text.isEmpty() || text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
  GpsLines lines = GpsLines::FromText(std::move(text));
  // A document written on one line (or after its declaration) has its tags
  // broken apart first, as the Training Center files are.
  if (lines.size() < 3) lines = GpsLines::FromXmlBytes(bytes);
  return ReadKmlTrack(lines, TrackCount, FileName, Interactive, complete);
}

ImportReaderResult ReadKmlImport(ImportContext& context) {
  // These files know no tracks, so a failure is always an unknown format.
  int trackCount = 0;
  context.NoTrack = 0;
  if (context.LineSource.Streamed()) {
    // The dispatcher chose the lines (as they stand, or broken at the tags).
    GpsLines lines(context.LineSource);
    return ImportReaderResultOf(
        ReadKmlTrack(lines, trackCount, context.FileName, context.Interactive, context.LineSource.LastLineEnded()));
  }
  return ImportReaderResultOf(ImportKmlBytes(context.Bytes, trackCount, context.FileName, context.Interactive));
}

ImportLines KmlDocumentLines(const std::function<ImportLines(XmlTagLineOptions, ImportLines::Count*)>& open,
                             ImportLines::Count* count) {
  XmlTagLineOptions options;
  options.Break = XmlTagLineOptions::Breaks::None;
  ImportLines lines = open(options, count);
  if (*count != ImportLines::Count::Complete || lines.size() >= 3) return lines;
  options.Break = XmlTagLineOptions::Breaks::EveryTag;
  return open(options, count);
}
