// Files written the way loggers, route planners and this program write them,
// imported through the dispatcher and stored with "Übernehmen": a point
// without an elevation takes its height from the points around it (never 0
// counted as a height), nor does one beyond the earth's heights or one that
// does not read, a route keeps the heights of its points, the
// program's own route export reads back with its heights, and a CDATA
// section cut short costs no point of the file. Every row keeps the same
// invariants: the points read, the heights within those the file gave, the
// climb that of the given heights, average below maximum, riding time
// within the duration, and the tour stored as the page shows it.

#include <gtest/gtest.h>

#include "counter_ride_files.h"
#include "formats/gps_given_altitudes.h"
#include "formats/gpx_writer.h"
#include "mainwindow/export/gps_export_commands.h"
#include "model/geo_utils.h"
#include "model/import_finisher.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "render/gdi_compat.h"
#include "render/profile_chart.h"
#include "render/render_context.h"
#include "support/ride_figures.h"
#include "tour_store_import_test.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <vector>

namespace {

constexpr double kKmPerDegree = 111.12;

// One point of a generated file.
struct FilePoint {
  double latitude = 0, longitude = 0;
  int seconds = 0;               // from the start
  std::optional<double> metres;  // the elevation written, none without
  std::optional<QString> text;   // without metres: an elevation that is no height, as written
  QString extra;                 // further elements inside the point
};

// A height profile of a hilly ride over Fraction 0..1 of its length: up from
// 340 to 518 m, down to 321 m, up again to 510 m.
double ProfileMetres(double fraction) {
  if (fraction <= 0.35) return 340 + (518 - 340) * fraction / 0.35;
  if (fraction <= 0.62) return 518 - (518 - 321) * (fraction - 0.35) / 0.27;
  return 321 + (510 - 321) * (fraction - 0.62) / 0.38;
}

// Count points north-east from 48.1 N 11.5 E, StepMetres and Seconds apart;
// the elevation (with one decimal, as loggers write it) where Given says so.
std::vector<FilePoint> Line(int count, double stepMetres, int seconds, const std::function<bool(int)>& given) {
  std::vector<FilePoint> points;
  const double north = stepMetres / 1000 / std::sqrt(2.0) / kKmPerDegree;
  const double east = stepMetres / 1000 / std::sqrt(2.0) / (kKmPerDegree * std::cos(48.1 * 3.14159265358979 / 180));
  for (int i = 0; i < count; ++i) {
    FilePoint p;
    p.latitude = 48.1 + north * i;
    p.longitude = 11.5 + east * i;
    p.seconds = seconds * i;
    if (given(i)) p.metres = std::round(ProfileMetres(static_cast<double>(i) / (count - 1)) * 10) / 10;
    points.push_back(p);
  }
  return points;
}

QString Degrees(double value) { return QString::number(value, 'f', 7); }
QString Stamp(int seconds) {
  return QStringLiteral("2026-05-09T%1:%2:%3Z")
      .arg(8 + seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
QString Metres(double value) { return QString::number(value, 'f', 1); }

enum class Layout { OnePointALine, OneElementALine, OneLine };

QByteArray GpxHead() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"Logger 2.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
}

// Between the tags of a point: nothing (its elements on its line) or a line end.
QString Joined(const QStringList& tags, Layout layout) {
  return tags.join(layout == Layout::OneElementALine ? QStringLiteral("\n") : QString());
}

// Without any line end or blank between the tags.
QByteArray OnOneLine(const QByteArray& text) {
  return QString::fromUtf8(text).replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><")).toUtf8();
}

QByteArray GpxTrack(const std::vector<FilePoint>& points, Layout layout) {
  QString track;
  for (const FilePoint& p : points) {
    QStringList tags{QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\">").arg(Degrees(p.latitude), Degrees(p.longitude))};
    if (p.metres) tags << QStringLiteral("<ele>%1</ele>").arg(Metres(*p.metres));
    if (!p.metres && p.text) tags << QStringLiteral("<ele>%1</ele>").arg(*p.text);
    tags << QStringLiteral("<time>%1</time>").arg(Stamp(p.seconds));
    if (!p.extra.isEmpty()) tags << p.extra;
    tags << QStringLiteral("</trkpt>");
    track += Joined(tags, layout) + QLatin1Char('\n');
  }
  const QByteArray text =
      GpxHead() + "<trk>\n<name>Hügelrunde</name>\n<trkseg>\n" + track.toUtf8() + "</trkseg>\n</trk>\n</gpx>\n";
  return layout == Layout::OneLine ? OnOneLine(text) : text;
}

// A planner's route: no times, the route points numbered.
QByteArray GpxRoute(const std::vector<FilePoint>& points, Layout layout) {
  QString route;
  for (size_t k = 0; k < points.size(); ++k) {
    const FilePoint& p = points[k];
    QStringList tags{QStringLiteral("<rtept lat=\"%1\" lon=\"%2\">").arg(Degrees(p.latitude), Degrees(p.longitude))};
    if (p.metres) tags << QStringLiteral("<ele>%1</ele>").arg(Metres(*p.metres));
    tags << QStringLiteral("<name>RP%1</name>").arg(k + 1) << QStringLiteral("</rtept>");
    route += Joined(tags, layout) + QLatin1Char('\n');
  }
  return GpxHead() + "<rte>\n<name>Hügelrunde geplant</name>\n" + route.toUtf8() + "</rte>\n</gpx>\n";
}

// An activity of one lap, or of laps of LapPoints points each, every lap
// followed by its notes (Notes: an element or nothing for each lap).
QByteArray TcxActivity(const std::vector<FilePoint>& points, int lapPoints = 0, const QStringList& notes = {}) {
  QString track;
  int lap = 0;
  for (size_t k = 0; k < points.size(); ++k) {
    const FilePoint& p = points[k];
    if (lapPoints > 0 && k > 0 && k % lapPoints == 0) {
      track += QStringLiteral("</Track>\n") + notes.value(lap++) +
               QStringLiteral("\n</Lap>\n<Lap StartTime=\"%1\">\n<Track>\n").arg(Stamp(p.seconds));
    }
    track += QStringLiteral(
                 "<Trackpoint>\n<Time>%1</Time>\n<Position>\n<LatitudeDegrees>%2</LatitudeDegrees>\n"
                 "<LongitudeDegrees>%3</LongitudeDegrees>\n</Position>\n")
                 .arg(Stamp(p.seconds), Degrees(p.latitude), Degrees(p.longitude));
    if (p.metres) track += QStringLiteral("<AltitudeMeters>%1</AltitudeMeters>\n").arg(Metres(*p.metres));
    if (!p.metres && p.text) track += QStringLiteral("<AltitudeMeters>%1</AltitudeMeters>\n").arg(*p.text);
    track += QStringLiteral("</Trackpoint>\n");
  }
  track += QStringLiteral("</Track>\n") + notes.value(lap) + QStringLiteral("\n</Lap>\n");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<TrainingCenterDatabase xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">\n"
         "<Activities>\n<Activity Sport=\"Biking\">\n<Id>" +
         Stamp(0).toUtf8() + "</Id>\n<Lap StartTime=\"" + Stamp(0).toUtf8() + "\">\n<TotalTimeSeconds>" +
         QByteArray::number(points.back().seconds) + "</TotalTimeSeconds>\n<Track>\n" + track.toUtf8() +
         "</Activity>\n</Activities>\n</TrainingCenterDatabase>\n";
}

// A planner's KML: a start placemark with its description, the track as one
// line string, a finish placemark with its own.
QByteArray KmlDocument(const std::vector<FilePoint>& points, const QString& startNote, const QString& finishNote) {
  QString coordinates;
  for (const FilePoint& p : points)
    coordinates +=
        QStringLiteral("%1,%2,%3 ")
            .arg(Degrees(p.longitude), Degrees(p.latitude), p.metres ? Metres(*p.metres) : p.text.value_or(QString()));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n"
         "<name>Spaziergang</name>\n<Placemark>\n<name>Start</name>\n<description>" +
         startNote.toUtf8() + "</description>\n<Point><coordinates>" + Degrees(points.front().longitude).toUtf8() +
         "," + Degrees(points.front().latitude).toUtf8() +
         "</coordinates></Point>\n</Placemark>\n<Placemark>\n<name>Weg</name>\n<LineString>\n<coordinates>" +
         coordinates.trimmed().toUtf8() +
         "</coordinates>\n</LineString>\n</Placemark>\n<Placemark>\n<name>Ziel</name>\n<description>" +
         finishNote.toUtf8() + "</description>\n</Placemark>\n</Document>\n</kml>\n";
}

// The climb and the fall of the given heights as the reader rounds them, from
// one given height to the next.
struct GivenHeights {
  int minimum = 0, maximum = 0;
  int ascent = 0, descent = 0;
  int turns = 0;  // changes of direction
  std::vector<int> values;
};

GivenHeights HeightsOf(const std::vector<FilePoint>& points) {
  GivenHeights h;
  int direction = 0;
  for (const FilePoint& p : points) {
    if (!p.metres) continue;
    const int value = static_cast<int>(std::lround(*p.metres));
    if (!h.values.empty()) {
      const int step = value - h.values.back();
      h.ascent += std::max(step, 0);
      h.descent += std::max(-step, 0);
      const int now = step > 0 ? 1 : step < 0 ? -1 : direction;
      if (direction != 0 && now != direction) ++h.turns;
      direction = now;
    }
    h.values.push_back(value);
  }
  h.minimum = *std::min_element(h.values.begin(), h.values.end());
  h.maximum = *std::max_element(h.values.begin(), h.values.end());
  return h;
}

// The km of the points as the reader sums them.
double LengthKm(const std::vector<FilePoint>& points) {
  double km = 0;
  for (size_t i = 1; i < points.size(); ++i)
    km += GreatCircleKm(Degrees(points[i - 1].latitude).toDouble(), Degrees(points[i].latitude).toDouble(),
                        Degrees(points[i - 1].longitude).toDouble(), Degrees(points[i].longitude).toDouble());
  return km;
}

struct Row {
  const char* name;
  QString file;
  QByteArray bytes;
  std::vector<FilePoint> points;
  bool timed = true;
};

class ImportElevationsAndSectionsTest : public TourStoreImportTest {
 protected:
  // Imports the row's file, checks what every row must keep and stores it
  // with "Übernehmen"; the tour stored.
  TTourRecord ImportAndStore(const Row& row);
  int stored_ = 0;
};

TTourRecord ImportElevationsAndSectionsTest::ImportAndStore(const Row& row) {
  MakeFree();
  const bool imported = ImportFile(Write(row.file, row.bytes));
  EXPECT_TRUE(imported) << Messages().join(QLatin1Char('|')).toStdString();
  if (!imported) return {};
  const THRMGenType& info = *RecordingInfo;
  const GivenHeights given = HeightsOf(row.points);
  int duration = 0, moving = 0;
  EXPECT_TRUE(TimeOfDaySeconds(info.Duration, duration)) << info.Duration.toStdString();
  EXPECT_TRUE(TimeOfDaySeconds(info.MovingTime, moving)) << info.MovingTime.toStdString();
  std::cout << "[ figures  ] " << row.name << ": " << LastSample + 1 << " of " << row.points.size() << " points, "
            << info.Distance << " km, " << info.Duration.toStdString() << " (" << info.MovingTime.toStdString()
            << " ridden), average " << info.AvgSpeed << " / " << info.AvgMovingSpeed << ", maximum " << info.MaxSpeed
            << " km/h, " << info.MinAltitude << "-" << info.MaxAltitude << " m, up " << info.Ascent << " down "
            << info.Descent << " (given " << given.ascent << "/" << given.descent << ", " << given.minimum << "-"
            << given.maximum << " m), category " << int(info.Category) << ", messages " << Messages().size() << "\n";

  // Every point read, without a word.
  EXPECT_EQ(LastSample + 1, static_cast<int>(row.points.size()));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
  EXPECT_NEAR(info.Distance, LengthKm(row.points), 1e-3);

  // The heights lie within those given; the climb is theirs: as the given
  // heights give it, less what the climb threshold keeps back at each turn.
  const int threshold = ClimbThreshold(Options.DataSourceType);
  EXPECT_EQ(info.MinAltitude, given.minimum);
  EXPECT_EQ(info.MaxAltitude, given.maximum);
  for (int k = 0; k <= LastSample; ++k) {
    EXPECT_GE(Recording->Altitude[k], given.minimum) << k;
    EXPECT_LE(Recording->Altitude[k], given.maximum) << k;
  }
  EXPECT_LE(info.Ascent, given.ascent);
  EXPECT_GE(info.Ascent, given.ascent - threshold * (given.turns + 1));
  EXPECT_LE(info.Descent, given.descent);
  EXPECT_GE(info.Descent, given.descent - threshold * (given.turns + 1));

  // The speeds and times agree with each other.
  EXPECT_LE(moving, duration);
  EXPECT_LE(info.AvgSpeed, info.AvgMovingSpeed + 1e-9);
  if (row.timed) {
    EXPECT_GT(moving, 0);
    EXPECT_LE(info.AvgMovingSpeed, info.MaxSpeed + 1e-9);
    EXPECT_NEAR(info.AvgSpeed, info.Distance * 3600 / row.points.back().seconds, 0.05);
  }

  // "Übernehmen" stores what the page shows.
  ShownTourPage shown;
  const QList<TTourRecord> tours = StoreWithUebernehmen(shown);
  EXPECT_EQ(tours.size(), ++stored_);
  if (tours.isEmpty()) return {};
  const TTourRecord tour = tours.last();
  EXPECT_EQ(shown.Ascent, QString::number(info.Ascent));
  EXPECT_EQ(shown.Descent, QString::number(info.Descent));
  EXPECT_EQ(shown.MaxAltitude, QString::number(info.MaxAltitude));
  EXPECT_EQ(shown.MinAltitude, QString::number(info.MinAltitude));
  EXPECT_EQ(QString::number(tour.Ascent), shown.Ascent);
  EXPECT_EQ(QString::number(tour.Descent), shown.Descent);
  EXPECT_EQ(QString::number(tour.MaxAltitude), shown.MaxAltitude);
  EXPECT_EQ(QString::number(tour.Category), shown.Category);
  EXPECT_EQ(Shown(tour.Distance), shown.Distance);
  EXPECT_EQ(Shown(tour.MaxSpeed), shown.MaxSpeed);
  EXPECT_LE(tour.AvgSpeed, std::max(tour.MaxSpeed, info.AvgSpeed) + 1e-9);
  return tour;
}

// A logger's ride of 17.7 km, a point every 4 s and every 17.7 m, an
// elevation on every fifth point only (the first two and the last four
// without one), as GPX and as TCX.
TEST_F(ImportElevationsAndSectionsTest, APointWithoutAnElevationTakesTheHeightsAroundIt) {
  const auto sparse = Line(1000, 17.72, 4, [](int i) { return i % 5 == 2; });
  const Row rows[] = {
      {"logger GPX, one point a line", QStringLiteral("logger.gpx"), GpxTrack(sparse, Layout::OnePointALine), sparse},
      {"logger GPX, one element a line", QStringLiteral("logger2.gpx"), GpxTrack(sparse, Layout::OneElementALine),
       sparse},
      {"logger GPX, one line", QStringLiteral("logger3.gpx"), GpxTrack(sparse, Layout::OneLine), sparse},
      {"TCX, an altitude on every fifth point", QStringLiteral("logger.tcx"), TcxActivity(sparse), sparse},
      {"KML, an altitude on every fifth point", QStringLiteral("logger.kml"), KmlDocument(sparse, {}, {}), sparse,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TTourRecord tour = ImportAndStore(row);
    // A ride of 367 m up is of the second category.
    EXPECT_EQ(tour.Category, 2);
    // Between two given heights a point lies on the line between them.
    const GivenHeights given = HeightsOf(row.points);
    EXPECT_EQ(Recording->Altitude[0], given.values.front());
    EXPECT_EQ(Recording->Altitude[LastSample], given.values.back());
    EXPECT_NEAR(Recording->Altitude[5], (given.values[0] * 2 + given.values[1] * 3) / 5.0, 1);
  }
}

// A route of 60 points 300 m apart, its elevations on the route point's own
// line or on the lines after its start tag: each point keeps its own height.
TEST_F(ImportElevationsAndSectionsTest, ARouteKeepsTheHeightsOfItsPoints) {
  const auto points = Line(60, 300, 0, [](int) { return true; });
  const Row rows[] = {
      {"route, elevation on the point's line", QStringLiteral("route.gpx"), GpxRoute(points, Layout::OnePointALine),
       points, false},
      {"route, elevation on the next line", QStringLiteral("route2.gpx"), GpxRoute(points, Layout::OneElementALine),
       points, false},
      {"route, one line", QStringLiteral("route3.gpx"), OnOneLine(GpxRoute(points, Layout::OnePointALine)), points,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ImportAndStore(row);
    const GivenHeights given = HeightsOf(row.points);
    for (int k = 0; k <= LastSample && k < static_cast<int>(given.values.size()); ++k)
      EXPECT_EQ(Recording->Altitude[k], given.values[k]) << k;
  }
}

// The ride read, written with "GPX Datei (Route)" and read back: the same
// heights at every point, the same climb.
TEST_F(ImportElevationsAndSectionsTest, TheProgramsOwnRouteExportReadsBackWithItsHeights) {
  const auto track = Line(400, 44.3, 10, [](int i) { return i % 3 == 0; });
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("Runde.gpx"), GpxTrack(track, Layout::OnePointALine))));
  const int last = LastSample;
  std::vector<int> heights;
  for (int k = 0; k <= last; ++k) heights.push_back(Recording->Altitude[k]);
  const int ascent = RecordingInfo->Ascent;
  const int descent = RecordingInfo->Descent;

  Options.WorkFolder = folder_ + QStringLiteral("work/");
  Options.ProfileFileName = QStringLiteral("Runde.kvq");
  mnuGPXDateigenerieren2Click();
  QFile written(GpxFilePath(Options.ProfileFileName));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray route = written.readAll();
  ASSERT_TRUE(route.contains("<rte>"));
  ASSERT_EQ(route.count("<rtept "), last + 1);

  // The route written holds every height: given as such in the row.
  std::vector<FilePoint> points = track;
  for (int k = 0; k <= last; ++k) points[k].metres = heights[k];
  ImportAndStore(Row{"the program's own route export", QStringLiteral("Runde-Route.gpx"), route, points, false});
  ASSERT_EQ(LastSample, last);
  for (int k = 0; k <= last; ++k) EXPECT_EQ(Recording->Altitude[k], heights[k]) << k;
  EXPECT_EQ(RecordingInfo->Ascent, ascent);
  EXPECT_EQ(RecordingInfo->Descent, descent);
}

// A walk of 50 points at 4.8 km/h, 10 s apart: point 25's comment opens a
// CDATA section it never closes, point 40's is a closed one. Every point is
// read, on one line and one point a line; the speeds are the walk's.
TEST_F(ImportElevationsAndSectionsTest, ASectionCutShortCostsNoPoint) {
  auto walk = Line(50, 13.333, 10, [](int) { return true; });
  walk[24].extra = QStringLiteral("<cmt><![CDATA[Notiz</cmt>");
  walk[39].extra = QStringLiteral("<cmt><![CDATA[ok]]></cmt>");
  const Row rows[] = {
      {"cut-short section, one line", QStringLiteral("walk.gpx"), GpxTrack(walk, Layout::OneLine), walk},
      {"cut-short section, one point a line", QStringLiteral("walk2.gpx"), GpxTrack(walk, Layout::OnePointALine), walk},
      {"cut-short section, one element a line", QStringLiteral("walk3.gpx"), GpxTrack(walk, Layout::OneElementALine),
       walk},
      // The lap notes of a TCX and the placemark descriptions of a KML, the
      // whole document on one line as the tags come to the readers.
      {"cut-short section in a TCX lap's notes", QStringLiteral("walk.tcx"),
       OnOneLine(TcxActivity(walk, 25, {"<Notes><![CDATA[Notiz</Notes>", "<Notes><![CDATA[ok]]></Notes>"})), walk},
      {"cut-short section in a KML placemark", QStringLiteral("walk.kml"),
       OnOneLine(KmlDocument(walk, QStringLiteral("<![CDATA[Start am Parkplatz"), QStringLiteral("<![CDATA[ok]]>"))),
       walk, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ImportAndStore(row);
    EXPECT_LT(RecordingInfo->MaxSpeed, 4.8 * 1.05);
    if (row.timed) EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:08:10"));
  }
}

// The numbers written at the left altitude axis of the loaded recording's
// chart, drawn over distance.
int AltitudeLabelsDrawn() {
  RenderContext context;
  TextLog log;
  context.Log = &log;
  DrawProfile2D(context);
  int labels = 0;
  for (const TextLogEntry& e : log.Entries()) {
    bool number = false;
    e.Text.toLongLong(&number);
    labels += number && e.X == 40 && e.Align == TA_RIGHT;
  }
  return labels;
}

// The points of a 9.95-km ride, 25 m and 5 s apart, with the elevations a
// logger gave them; then those of Bad (point, text) written as they are, no
// heights: beyond the earth's, or numbers that do not read.
std::vector<FilePoint> WithElevations(const std::function<bool(int)>& given,
                                      const std::function<std::optional<QString>(int)>& bad) {
  auto points = Line(399, 25, 5, given);
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    if (const std::optional<QString> text = bad(i)) {
      points[i].metres.reset();
      points[i].text = text;
    }
  }
  return points;
}

// A height beyond any on earth, or one that does not read, is none: it takes
// the heights around it, as a missing one does, in every reader; the ride
// lasts its whole span whatever its heights, and the chart's altitude axis
// writes a few labels, not one per step over a billion metres.
TEST_F(ImportElevationsAndSectionsTest, AHeightOffTheEarthOrUnreadableIsNone) {
  const auto all = [](int) { return true; };
  const auto none = [](int) { return std::optional<QString>(); };
  const auto ends = WithElevations(all, [](int i) {
    return i == 0     ? std::optional<QString>(QStringLiteral("1e9"))
           : i == 398 ? std::optional<QString>(QStringLiteral("-1e9"))
                      : std::nullopt;
  });
  auto lowLast = WithElevations([](int i) { return i == 0; }, none);
  lowLast[0].metres = 300;
  lowLast.back().text = QStringLiteral("-20000");
  const auto everyFifth = WithElevations(
      all, [](int i) { return i % 5 == 0 ? std::optional<QString>(QStringLiteral("-10000")) : std::nullopt; });
  const auto unreadable = WithElevations(all, [](int i) {
    switch (i) {
      case 40:
        return std::optional<QString>(QStringLiteral("NaN"));
      case 120:
        return std::optional<QString>(QStringLiteral("inf"));
      case 250:
        return std::optional<QString>(QStringLiteral("1e999"));
      case 398:
        return std::optional<QString>(QString());
      default:
        return std::optional<QString>();
    }
  });
  const Row rows[] = {
      {"GPX, 300 on the first point, -20000 on the last, none between", QStringLiteral("low.gpx"),
       GpxTrack(lowLast, Layout::OnePointALine), lowLast},
      {"GPX, -10000 on every fifth point", QStringLiteral("fifth.gpx"), GpxTrack(everyFifth, Layout::OneElementALine),
       everyFifth},
      {"TCX, -10000 on every fifth point", QStringLiteral("fifth.tcx"), TcxActivity(everyFifth), everyFifth},
      {"GPX, NaN, inf, 1e999 and an empty elevation", QStringLiteral("unreadable.gpx"),
       GpxTrack(unreadable, Layout::OnePointALine), unreadable},
      {"GPX on one line, NaN, inf, 1e999 and an empty elevation", QStringLiteral("unreadable2.gpx"),
       GpxTrack(unreadable, Layout::OneLine), unreadable},
      {"TCX, NaN, inf, 1e999 and an empty elevation", QStringLiteral("unreadable.tcx"), TcxActivity(unreadable),
       unreadable},
      {"GPX, 1e9 on the first point, -1e9 on the last", QStringLiteral("ends.gpx"),
       GpxTrack(ends, Layout::OnePointALine), ends},
      {"TCX, 1e9 on the first point, -1e9 on the last", QStringLiteral("ends.tcx"), TcxActivity(ends), ends},
      {"KML, 1e9 on the first point, -1e9 on the last", QStringLiteral("ends.kml"), KmlDocument(ends, {}, {}), ends,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ImportAndStore(row);
    for (int k = 0; k <= LastSample; ++k) {
      ASSERT_GE(Recording->Altitude[k], kLowestEarthAltitude) << k;
      ASSERT_LE(Recording->Altitude[k], kHighestEarthAltitude) << k;
    }
    // The whole span, 33:10, whatever the heights at its end.
    if (row.timed) EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:33:10"));
    const int labels = AltitudeLabelsDrawn();
    std::cout << "[ figures  ] " << row.name << ": " << labels << " altitude labels\n";
    EXPECT_GE(labels, 2);
    EXPECT_LE(labels, 60);
  }
}

// A device's ride of 60 samples 20 s apart at 18 km/h over a hill (400 m up
// to 480 m and down), written by every reader of a device log, with a height
// off the earth inside (99999 m), one that does not read, and one off the
// earth at the last sample (-20000 m; the TUR layout holds neither, so 60000,
// -1200 and 64000 m there). Each such height is none: the ride shows the
// heights and the climb of the given ones, lasts as long as the same ride
// with all its heights, and is stored as shown.
TEST_F(ImportElevationsAndSectionsTest, ADeviceLogsHeightOffTheEarthOrUnreadableIsNone) {
  using namespace counter_files;
  using Ride = std::vector<CounterSample>;
  constexpr int kCount = 60;
  constexpr int kStepSeconds = 20;
  constexpr double kKmh = 18.0;
  const auto hill = [](int i) { return 400 + static_cast<int>(std::lround(80 * std::sin(3.14159265358979 * i / 59))); };
  struct Reader {
    const char* name;
    const char* file;
    int kind;
    std::function<QByteArray(const Ride&)> write;
    const char* inside;      // sample 20
    const char* unreadable;  // sample 40
    const char* last;        // sample 59
  };
  const Reader readers[] = {
      {"CM", "tour.txt", ImportKind::CmFile, CmFile, "99999", "hoch", "-20000"},
      {"HACtronic", "tour.tur", ImportKind::HacTronic, TurFile, "60000", "-1200", "64000"},
      {"Suunto SDF", "log.sdf", ImportKind::SuuntoSdf, SdfFile, "99999", "hoch", "-20000"},
      {"Suunto STE", "log.ste", ImportKind::SuuntoSte, SteFile, "99999", "hoch", "-20000"},
      {"Polar HRM", "ride.hrm", ImportKind::PolarHrm, [](const Ride& ride) { return HrmFile(ride); }, "99999", "hoch", "-20000"},
      {"iBike", "ibike.csv", ImportKind::IBikeCsv, [](const Ride& ride) { return IBikeFile(ride, kStepSeconds, kKmh); },
       "99999", "hoch", "-20000"},
      {"column text", "export.txt", ImportKind::ColumnText2, ColumnTextFile, "99999", "hoch", "-20000"},
      {"record table", "tabelle.txt", ImportKind::RecordTable, RecordTableFile, "99999", "hoch", "-20000"},
      {"TRP", "tour.trp", ImportKind::Trp, TrpFile, "99999", "hoch", "-20000"},
      {"Fugawi", "fugawi.txt", ImportKind::FugawiNoGps, FugawiFile, "99999", "hoch", "-20000"},
  };
  Ride ride;
  std::vector<FilePoint> given(kCount);  // the heights the wild file gives
  for (int i = 0; i < kCount; ++i) {
    ride.push_back({i * kStepSeconds, kKmh * kStepSeconds / 3600 * i, kKmh, QString::number(hill(i))});
    if (i != 20 && i != 40 && i != kCount - 1) given[size_t(i)].metres = hill(i);
  }
  const GivenHeights heights = HeightsOf(given);
  int stored = 0;
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.name);
    // The same ride with all its heights: how long it lasts.
    MakeFree();
    ASSERT_TRUE(ImportFile(Write(QLatin1String(reader.file), reader.write(ride))));
    const QString duration = RecordingInfo->Duration;
    const double distance = RecordingInfo->Distance;

    Ride wild = ride;
    wild[20].height = QLatin1String(reader.inside);
    wild[40].height = QLatin1String(reader.unreadable);
    wild[kCount - 1].height = QLatin1String(reader.last);
    MakeFree();
    // Each reader's row is checked whatever the rows before it showed.
    if (!ImportFile(Write(QLatin1String(reader.file), reader.write(wild)))) {
      ADD_FAILURE() << Messages().join(QLatin1Char('|')).toStdString();
      continue;
    }
    EXPECT_EQ(lastKind_, reader.kind);
    EXPECT_EQ(ImportLastSample, kCount - 1);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    const THRMGenType& info = *RecordingInfo;
    std::cout << "[ figures  ] " << reader.name << ": " << info.Duration.toStdString() << " (" << duration.toStdString()
              << " with every height), " << info.MinAltitude << "-" << info.MaxAltitude << " m, up " << info.Ascent
              << " down " << info.Descent << " (given " << heights.ascent << "/" << heights.descent << ", "
              << heights.minimum << "-" << heights.maximum << " m)\n";
    for (int k = 0; k <= ImportLastSample; ++k) {
      EXPECT_GE(ImportBuffer->Altitude[k], heights.minimum) << k;
      EXPECT_LE(ImportBuffer->Altitude[k], heights.maximum) << k;
    }
    for (int k = 0; k <= LastSample; ++k) {
      EXPECT_GE(Recording->Altitude[k], heights.minimum) << k;
      EXPECT_LE(Recording->Altitude[k], heights.maximum) << k;
    }
    EXPECT_EQ(info.MinAltitude, heights.minimum);
    EXPECT_EQ(info.MaxAltitude, heights.maximum);
    const int climb = ClimbThreshold(Options.DataSourceType);
    EXPECT_LE(info.Ascent, heights.ascent);
    EXPECT_GE(info.Ascent, heights.ascent - climb * (heights.turns + 1));
    EXPECT_LE(info.Descent, heights.descent);
    EXPECT_GE(info.Descent, heights.descent - climb * (heights.turns + 1));
    // The whole span, whatever the heights at its end.
    EXPECT_EQ(info.Duration, duration);
    EXPECT_GE(RideFigureSeconds(info.Duration), (kCount - 2) * kStepSeconds) << info.Duration.toStdString();
    EXPECT_NEAR(info.Distance, distance, 1e-9);
    ExpectRideFiguresAgree(kKmh);
    ExpectStoredAsShown(++stored);
  }
}

}  // namespace
