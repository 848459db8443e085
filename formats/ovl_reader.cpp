#include "formats/ovl_reader.h"

#include "model/import_finisher.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <QDate>

#include <algorithm>

namespace {

class OvlReader {
 public:
  OvlReader(GpsLines& lines, const QString& fileName, bool interactive)
      : lines_(lines),
        // The frame's own conversions would write an OVL beside the KMZ; an
        // OVL import writes only the KMZ.
        frame_(GpsFormat::Ovl, lines.size(), fileName, false),
        fileName_(fileName),
        interactive_(interactive) {}

  bool Read();

 private:
  void ReadPoints(int first, int count);

  GpsLines& lines_;
  GpsReaderFrame frame_;
  QString fileName_;
  bool interactive_;
};

bool OvlReader::Read() {
  {
    const DecimalPointGuard point;
    int state = 0;
    for (int i = 0; i < lines_.size(); ++i) {
      frame_.Progress(i);
      const QStringView line = TrimmedLine(lines_.at(i));
      if (state == 0) {
        if (StartsWithLower(line, "[symbol 1]")) state = 1;
      } else if (state == 1) {
        if (StartsWithLower(line, "typ=3")) state = 2;
      } else if (StartsWithLower(line, "punkte=")) {
        int count = 0;
        if (!TryStrToInt(line.sliced(7).toString(), count))
          throw GpsConversionError(QStringLiteral("'%1' ist keine gültige Punktzahl").arg(line.sliced(7)));
        ReadPoints(i + 1, count);
        break;
      }
    }
  }

  frame_.DateText = FormatDateText(QDate::currentDate());
  GpsReaderFrame::FinishSteps steps;
  steps.AfterLeadingPoints = [this] {
    CommentLines << QStringLiteral("OVL Import");
    if (interactive_) {
      RecordingInfo->Date = frame_.DateText;
      AutoConvertToKmz(*frame_.Points, std::min(frame_.Index, MaxSamples), fileName_, RecordingInfo->TourName);
    }
  };
  return frame_.Finish(steps);
}

void OvlReader::ReadPoints(int first, int count) {
  // A count the file does not hold is no overlay that can be read; the list
  // ends before the points would.
  if (count > (lines_.size() - first) / 2)
    throw GpsConversionError(QStringLiteral("Die Punkteliste ist kürzer als angegeben (%1 Punkte)").arg(count));
  for (int k = 0; k < count; ++k) {
    ++frame_.Index;
    if (frame_.PassedLimit()) return;
    QString x = TrimmedLine(lines_.at(first + 2 * k)).toString();
    QString y = TrimmedLine(lines_.at(first + 2 * k + 1)).toString();
    // The X line comes first; a pair written the other way round is taken
    // by its keys, so that latitude and longitude do not change places.
    if (StartsWithLower(x, "ykoord") && StartsWithLower(y, "xkoord")) std::swap(x, y);
    const QStringList fields = SplitFields(3, QLatin1Char('='), y + QLatin1Char('=') + x);
    const double latitude = GpsNumber(fields[1]);
    const double longitude = GpsNumber(fields[3]);
    StoreMapPoint(frame_, latitude, longitude, 0);
  }
}

}  // namespace

bool ReadOvlOverlay(GpsLines& Lines, int& TrackCount, const QString& FileName, bool Interactive) {
  Q_UNUSED(TrackCount);  // a failure is always an unknown format
  if (!RecordingInfo) AllocateRecordingModel();
  RecordingInfo->InputLineCount = Lines.size();
  if (!CheckSampleLimit()) return false;
  OvlReader reader(Lines, FileName, Interactive);
  return reader.Read();
}

ImportReaderResult ReadOvlImport(ImportContext& context) {
  GpsLines lines(context.Lines);
  int trackCount = 0;
  context.NoTrack = 0;
  return RunGpsLinesReader(context, lines,
                           [&] { return ReadOvlOverlay(lines, trackCount, context.FileName, context.Interactive); });
}
