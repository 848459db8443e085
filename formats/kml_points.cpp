#include "formats/kml_points.h"

#include "formats/coordinate_list_points.h"
#include "formats/gps_multitrack.h"
#include "formats/kml_reader.h"
#include "formats/xml_line_stream.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/string_utils.h"
#include "model/track_points.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/zip_archive.h"
#include "render/track_painter.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int32_t EvenRoundedAltitude(double value) {
  constexpr double limit = std::numeric_limits<int32_t>::max() / 2;
  return static_cast<int32_t>(Round(std::clamp(value, -limit, limit)));
}

// The painter's leading points without a fix take the first real one; the
// painter does that on the loaded recording's coordinate list too, which a
// preview must leave as it is.
void FixPreviewLeadingPoints(TGPSPaint& painter) {
  const QStringList loaded = GPSCoordList.Lines();
  painter.FixLeadingPoints(false);
  GPSCoordList.SetLines(loaded);
}

class KmlPointsReader {
 public:
  KmlPointsReader(TGPSPaint& painter, QStringList& points) : painter_(painter), points_(points) {}

  // One line of the document, trimmed; false once the first coordinate
  // block is over (nothing after it is read).
  bool Line(QStringView line) {
    if (state_ == 0) {
      // A point written on one line is over with it.
      if (StartsWithLower(line, "<point>"))
        state_ = ContainsLower(line, "</point>") ? 0 : 2;
      else if (StartsWithLower(line, "<coordinates>"))
        state_ = 4;  // its own text is not read
    } else if (state_ == 2) {
      if (StartsWithLower(line, "</point>")) state_ = 0;
    } else if (StartsWithLower(line, "</point>")) {
      state_ = 0;
    } else if (StartsWithLower(line, "</coordinates>") || EqualsLower(line, "</linestring>")) {
      return false;  // only the first block
    } else {
      CoordinateLine(line);
    }
    return true;
  }

 private:
  void CoordinateLine(QStringView line) {
    if (line.isEmpty()) return;  // no piece at all
    const auto pieces = line.split(u' ');
    if (pieces.size() == 3) {
      Coordinate(line);
      return;
    }
    for (QStringView piece : pieces) Coordinate(piece);
  }

  void Coordinate(QStringView coordinate) {
    // Split as the track reader splits: a coordinate without altitude keeps
    // its latitude.
    const KmlCoordinateText text = SplitKmlCoordinate(coordinate);
    double value = 0;
    if (ParseGpsNumber(text.Longitude, value)) longitude_ = value;
    if (ParseGpsNumber(text.Latitude, value)) latitude_ = value;
    const int32_t altitude = ParseGpsNumber(text.Altitude, value) ? EvenRoundedAltitude(value) : 0;
    points_ << FormatFloat(pattern_, latitude_) + QLatin1Char(';') + FormatFloat(pattern_, longitude_);
    const float lat = static_cast<float>(latitude_);
    const float lon = static_cast<float>(longitude_);
    painter_.WidenBox(lat, lon);
    // The painter takes the longitude before the latitude.
    painter_.AddPoint(altitude, false, lon, lat);
  }

  TGPSPaint& painter_;
  QStringList& points_;
  int state_ = 0;
  const QString pattern_ = QStringLiteral("0.00000000");
  double latitude_ = 0;
  double longitude_ = 0;
};

}  // namespace

QString FirstRootZipMember(const QStringList& entries, const QString& mask) {
  for (const QString& name : entries) {
    if (!IsSafeZipEntryName(name)) continue;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) continue;
    if (QDir::match(mask, name)) return name;
  }
  return {};
}

QString FirstRootZipMember(const QString& archive, const QString& mask) {
  return FirstRootZipMember(ListZipEntries(archive), mask);
}

bool ReadFirstRootZipMember(const QString& archive, const QString& mask, QByteArray& bytes) {
  const QString member = FirstRootZipMember(archive, mask);
  if (member.isEmpty()) return false;
  QByteArray data;
  if (!ReadZipMember(archive, member, data)) return false;
  bytes = data;
  return true;
}

bool LoadKmlPoints(QStringList& Work, QStringList& Points, const QString& KmzFile, bool NoView) {
  MainWindowServices& window = MainWindow();
  Work.clear();
  const QString panel = window.PanelText(3);
  const QList<ZipEntryInfo> entries = ListZipEntryInfos(KmzFile);
  QStringList names;
  for (const ZipEntryInfo& entry : entries) names << entry.name;
  const QString member = FirstRootZipMember(names, QStringLiteral("*.kml"));
  auto endProgress = [&window, &panel] {
    window.SetPanelText(3, panel);
    window.SetProgress(0, 100);
    window.HideProgress();
  };
  if (member.isEmpty()) {
    endProgress();
    return false;
  }

  // The document is read as it inflates, line by line: only the points it
  // yields are kept, whatever the size of the text around them.
  const qsizetype pointsBefore = Points.size();
  TGPSPaint painter;
  KmlPointsReader reader(painter, Points);
  XmlLineStream lines([&reader](QStringView line) { return reader.Line(line); });
  constexpr int kSteps = 1000;
  const qint64 expected = std::max<qint64>(1, entries.at(names.indexOf(member)).uncompressedSize);
  qint64 done = 0;
  int shown = -1;
  window.SetProgress(0, kSteps);
  QString error;
  ZipProblem problem = ZipProblem::None;
  bool read = false;
  {
    const DecimalPointGuard point;
    read = ReadZipMemberStreamed(
        KmzFile, member,
        [&](const char* data, qint64 size) {
          done += size;
          const int step = int(std::min<qint64>(kSteps, done * kSteps / expected));
          if (step != shown) window.SetProgress(shown = step, kSteps);
          return lines.Feed(data, size);
        },
        &error, kZipMaxMemberBytes, &problem);
    if (read) lines.Finish();
  }
  endProgress();
  if (!read) {
    // A document that does not read leaves nothing behind.
    Points.resize(pointsBefore);
    if (problem == ZipProblem::MemberTooLarge)
      Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"),
                            QStringLiteral("\rDas KMZ-Archiv ") + QDir::toNativeSeparators(KmzFile) +
                                QStringLiteral(" wird nicht gelesen:\r\n") + error);
    return false;
  }

  window.SetCursor(CursorShape::Hourglass);
  FixPreviewLeadingPoints(painter);
  window.HideProgress();
  window.ProcessEvents();
  if (!NoView && painter.DrawTrack(450, 450, nullptr, 0) && Options.ShowTrackSketch) ShowTrackPreview(painter);
  window.SetCursor(CursorShape::Default);
  return true;
}
