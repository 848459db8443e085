// Rides whose stamps need more than their time of day: a tour of two days in
// two track segments, a ride of 25 hours and a hike of 55, whose dated
// stamps give their whole span; a phone's track whose first fixes came
// before it had the clock; and the analyser's table text of 0.2-s rows,
// whichever fraction of a second it starts at. Each file goes through the
// import, the analysis window's stops and zone sheets and "Übernehmen", and
// every row passes the same checks of the figures against each other.

#include <gtest/gtest.h>

#include "mainwindow/export/data_export_commands.h"
#include "mainwindow/export/export_columns.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/import/other_ways_in.h"
#include "mainwindow/rawdata/gps_tool_transfer.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "ride_figures_check.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr double kMetresPerDegree = 111120.0;  // along a meridian

// One fix of a generated track.
struct Fix {
  int64_t seconds;  // from the track's start
  double latitude, longitude;
  int altitude;
  int heartRate;
  bool timed = true;  // a logger's first fixes come before its clock
};

// A stretch recorded without a break: Count fixes Step seconds apart from
// From, at Kmh(seconds) km/h, continuing from the fix before (the same place
// after a night).
struct Stretch {
  int64_t from;
  int count;
  int step;
};

// A track of stretches heading north-east from 47.5 N 11.0 E; the speed and
// the heart rate follow the clock.
std::vector<Fix> Track(const std::vector<Stretch>& stretches, const std::function<double(int64_t)>& kmh) {
  std::vector<Fix> fixes;
  double latitude = 47.5, longitude = 11.0;
  for (const Stretch& stretch : stretches) {
    for (int n = 0; n < stretch.count; ++n) {
      const int64_t t = stretch.from + int64_t(n) * stretch.step;
      if (n > 0) {
        const double metres = kmh(t) / 3.6 * stretch.step;
        const double heading = 0.7 + 0.3 * std::sin(2 * std::numbers::pi * double(t) / 5400.0);
        latitude += metres * std::cos(heading) / kMetresPerDegree;
        longitude += metres * std::sin(heading) / (kMetresPerDegree * std::cos(latitude * std::numbers::pi / 180));
      }
      const int altitude = 600 + int(std::lround(150 * std::sin(double(t) / 7000.0)));
      const int heartRate = 125 + int(std::lround(25 * std::sin(double(t) / 900.0)));
      fixes.push_back({t, latitude, longitude, altitude, heartRate});
    }
  }
  return fixes;
}

QString Degrees(double value) { return QString::number(value, 'f', 7); }

// ISO stamps of the track from Start on.
using Stamps = std::function<QString(int64_t)>;
Stamps StampsFrom(const QDateTime& start) {
  return [start](int64_t seconds) { return start.addSecs(seconds).toString(Qt::ISODate); };
}
QDateTime Utc(int year, int month, int day, int hour, int minute) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// A GPX of one track whose segments start where a fix lies more than an
// hour after the one before.
QByteArray GpxFile(const std::vector<Fix>& fixes, const Stamps& stamp) {
  QString text = QStringLiteral("<trk>\n<name>Zwei Tage</name>\n<trkseg>\n");
  for (size_t i = 0; i < fixes.size(); ++i) {
    const Fix& f = fixes[i];
    if (i > 0 && f.seconds - fixes[i - 1].seconds > 3600) text += QStringLiteral("</trkseg>\n<trkseg>\n");
    text += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\">\n<ele>%3</ele>\n")
                .arg(Degrees(f.latitude), Degrees(f.longitude))
                .arg(f.altitude);
    if (f.timed) text += QStringLiteral("<time>%1</time>\n").arg(stamp(f.seconds));
    text += QStringLiteral(
                "<extensions>\n<gpxtpx:TrackPointExtension>\n<gpxtpx:hr>%1</gpxtpx:hr>\n"
                "</gpxtpx:TrackPointExtension>\n</extensions>\n</trkpt>\n")
                .arg(f.heartRate);
  }
  text += QStringLiteral("</trkseg>\n</trk>\n");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"Trailvex test\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
         "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n" +
         text.toUtf8() + "</gpx>\n";
}

// A TCX of one activity, a lap for every stretch; with Kmh each point gives
// the device's speed too.
QByteArray TcxFile(const std::vector<Fix>& fixes, const Stamps& stamp,
                   const std::function<double(int64_t)>& kmh = {}) {
  QString laps;
  QString track;
  size_t lapStart = 0;
  const auto closeLap = [&](size_t end) {
    laps += QStringLiteral("<Lap StartTime=\"%1\">\n<TotalTimeSeconds>%2</TotalTimeSeconds>\n<Track>\n")
                .arg(stamp(fixes[lapStart].seconds))
                .arg(fixes[end - 1].seconds - fixes[lapStart].seconds) +
            track + QStringLiteral("</Track>\n</Lap>\n");
    track.clear();
    lapStart = end;
  };
  for (size_t i = 0; i < fixes.size(); ++i) {
    const Fix& f = fixes[i];
    if (i > 0 && f.seconds - fixes[i - 1].seconds > 3600) closeLap(i);
    track += QStringLiteral(
                 "<Trackpoint>\n%1<Position>\n<LatitudeDegrees>%2</LatitudeDegrees>\n"
                 "<LongitudeDegrees>%3</LongitudeDegrees>\n</Position>\n<AltitudeMeters>%4</AltitudeMeters>\n"
                 "<HeartRateBpm>\n<Value>%5</Value>\n</HeartRateBpm>\n%6</Trackpoint>\n")
                 .arg(f.timed ? QStringLiteral("<Time>%1</Time>\n").arg(stamp(f.seconds)) : QString(),
                      Degrees(f.latitude), Degrees(f.longitude))
                 .arg(f.altitude)
                 .arg(f.heartRate)
                 .arg(kmh ? QStringLiteral("<Extensions>\n<ns3:TPX>\n<ns3:Speed>%1</ns3:Speed>\n</ns3:TPX>\n"
                                           "</Extensions>\n")
                                .arg(kmh(f.seconds) / 3.6, 0, 'f', 3)
                          : QString());
  }
  closeLap(fixes.size());
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<TrainingCenterDatabase xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">\n"
         "<Activities>\n<Activity Sport=\"Biking\">\n<Id>" +
         stamp(0).toUtf8() + "</Id>\n" + laps.toUtf8() + "</Activity>\n</Activities>\n</TrainingCenterDatabase>\n";
}

// "N4730.1234": degrees and minutes of a PCX5 point, Digits of degrees.
QString DegreesMinutes(double value, char positive, char negative, int digits) {
  const double magnitude = std::abs(value);
  const int degrees = int(magnitude);
  return QStringLiteral("%1%2%3")
      .arg(QLatin1Char(value < 0 ? negative : positive))
      .arg(degrees, digits, 10, QLatin1Char('0'))
      .arg((magnitude - degrees) * 60, 7, 'f', 4, QLatin1Char('0'));
}

// A PCX5 track in degrees and minutes, each point with its date and time.
QByteArray Pcx5File(const std::vector<Fix>& fixes, const QDateTime& start) {
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  QString text = QStringLiteral(
      "H  SOFTWARE NAME & VERSION\nI  PCX5 2.09\n\nH  COORDINATE SYSTEM\nU  LAT LON DM\n\n"
      "H  TN Zwei Tage\nH  LATITUDE    LONGITUDE    DATE      TIME     ALT  ;track\n");
  for (const Fix& f : fixes) {
    const QDateTime t = start.addSecs(f.seconds);
    const QDate date = t.date();
    const QString stamp = QStringLiteral("%1-%2-%3 %4")
                              .arg(date.day(), 2, 10, QLatin1Char('0'))
                              .arg(QLatin1String(kMonths[date.month() - 1]))
                              .arg(date.year() % 100, 2, 10, QLatin1Char('0'))
                              .arg(t.time().toString(QStringLiteral("hh:mm:ss")));
    text += QStringLiteral("T  %1 %2 %3 %4\n")
                .arg(DegreesMinutes(f.latitude, 'N', 'S', 2), DegreesMinutes(f.longitude, 'E', 'W', 3),
                     f.timed ? stamp : QStringLiteral(" "))
                .arg(f.altitude);
  }
  return text.toLatin1();
}

// A Fugawi export: latitude, longitude, altitude, date and time a line.
QByteArray FugawiFile(const std::vector<Fix>& fixes, const QDateTime& start) {
  QString text = QStringLiteral("# Each record: latitude, longitude, altitude, date, time\n#\n");
  for (const Fix& f : fixes) {
    const QDateTime t = start.addSecs(f.seconds);
    text += QStringLiteral("%1,%2,%3").arg(Degrees(f.latitude), Degrees(f.longitude)).arg(f.altitude);
    if (f.timed)
      text += QStringLiteral(",%1,%2,").arg(t.date().toString(QStringLiteral("yyyyMMdd")),
                                            t.time().toString(QStringLiteral("hhmmss")));
    text += QLatin1Char('\n');
  }
  return text.toLatin1();
}

double Ride(int64_t t) { return 20.3 + 3.5 * std::sin(2 * std::numbers::pi * double(t) / 1300.0); }
double Hike(int64_t t) { return 3.6 + 0.35 * std::sin(2 * std::numbers::pi * double(t) / 2100.0); }

enum class Written { Gpx, Tcx, TcxWithSpeeds, Pcx5, Fugawi };

QString WrittenName(Written written) {
  switch (written) {
    case Written::Gpx:
      return QStringLiteral("tage.gpx");
    case Written::Tcx:
    case Written::TcxWithSpeeds:
      return QStringLiteral("tage.tcx");
    case Written::Pcx5:
      return QStringLiteral("tage.trk");
    case Written::Fugawi:
      return QStringLiteral("tage.fug");
  }
  return {};
}

QByteArray WrittenFile(Written written, const std::vector<Fix>& fixes, const QDateTime& start) {
  switch (written) {
    case Written::Gpx:
      return GpxFile(fixes, StampsFrom(start));
    case Written::Tcx:
      return TcxFile(fixes, StampsFrom(start));
    case Written::TcxWithSpeeds:
      return TcxFile(fixes, StampsFrom(start), Ride);
    case Written::Pcx5:
      return Pcx5File(fixes, start);
    case Written::Fugawi:
      return FugawiFile(fixes, start);
  }
  return {};
}

struct DatedCase {
  const char* name;
  Written written;
  std::vector<Stretch> stretches;
  std::function<double(int64_t)> kmh;
  QDateTime start;
  const char* duration;  // the whole span
  int riddenSeconds;     // the stretches' own time
};


class RideOverDaysTest : public TourStoreImportTest {
 protected:
  void SetUp() override {
    // The program's windows, as at start: the main window binds its
    // commands to them.
    InstallProgramWindows();
    TourStoreImportTest::SetUp();
    Options.MaxHeartRate = 200;
    // The analyser's text starts at the time it is read.
    SetNowForTests(QDateTime(QDate(2026, 5, 7), QTime(9, 30)));
  }
  void TearDown() override {
    SetNowForTests(QDateTime());
    QGuiApplication::clipboard()->clear();
    TourStoreImportTest::TearDown();
    SetWindowFactory(nullptr);
  }
  // The loaded recording's figures, its stops and zone sheets and the tour
  // "Übernehmen" stores.
  RideFigures ShowAndStore() {
    RideFigures figures = Show();
    const QList<TTourRecord> tours = StoreWithUebernehmen(figures.Shown);
    figures.StoredRead = !tours.isEmpty();
    if (figures.StoredRead) figures.Stored = tours.last();
    return figures;
  }
  // The loaded recording's figures, its stops and zone sheets; nothing
  // stored (the tour page refuses a profile stored before).
  RideFigures Show() {
    RideFigures figures;
    ReadRecordingSummary(figures);
    ShowStopsAndZoneSheets(*form_, figures);
    return figures;
  }
  RideFigures ImportShowAndStore(const QString& name, const QByteArray& bytes) {
    MakeFree();
    EXPECT_TRUE(ImportFile(Write(name, bytes)));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    return ShowAndStore();
  }
  // Triggers the main window's command Name, as its menu item does.
  void Trigger(const char* name) {
    QAction* command = form_->Command(QLatin1String(name));
    ASSERT_NE(command, nullptr) << name;
    ASSERT_TRUE(command->isEnabled()) << name;
    command->trigger();
  }
  // "Profil Speichern" of the loaded tour, then "Profil Laden" of the file
  // it wrote; the file's path.
  QString SaveAndReload() {
    BindOtherWaysIn(*form_);
    // A row before may have written the same name: it is overwritten.
    dialogs_.answers.enqueue(DialogAnswer::Yes);
    Trigger("DateiSpeichern1");
    dialogs_.answers.clear();
    const QString saved = Options.ProfilePath;
    EXPECT_TRUE(saved.endsWith(QLatin1String(".kvq"))) << saved.toStdString();
    dialogs_.messages.clear();
    dialogs_.files.enqueue(saved);
    Trigger("DateiLaden1");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Options.ProfilePath, saved);
    return saved;
  }
  // The text table the export command writes of the loaded tour.
  QByteArray ExportedText() {
    BindDataExportCommands(*form_);
    Options.WorkFolder = folder_;
    Trigger("Textdateierstellen1");
    QFile file(folder_ + QStringLiteral("Exporte/") + ExportFileName(QStringLiteral(".txt")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
  }
  // Copies Text and imports it with the file menu's analyser item, at a
  // start altitude of 400 m.
  RideFigures ImportClipboardShowAndStore(const QString& text) {
    MakeFree();
    QGuiApplication::clipboard()->setText(text);
    dialogs_.inputs.enqueue(QStringLiteral("400"));
    // The main window's commands of the clipboard, as the program binds them
    // at start; the file menu opens, its analyser item follows the clipboard.
    BindGpsToolCommands(*form_);
    form_->Datei1Click();
    QAction* command = form_->Command(QStringLiteral("mnuTacxAnalyserClipboardImportieren1"));
    EXPECT_NE(command, nullptr);
    if (command) command->trigger();
    EXPECT_TRUE(Options.RecordingLoaded);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    return ShowAndStore();
  }
};

// Two days of riding in two track segments (the second day starting earlier
// or later in the day than the first ended; PCX5 and Fugawi give a date on
// every line), a day of 25 hours' riding and a hike of 55 hours: the duration
// is the stamps' whole span, the riding time the time on the move; the zones
// share the whole span.
TEST_F(RideOverDaysTest, DatedStampsGiveTheWholeSpan) {
  const int64_t day = 86400;
  const std::vector<Stretch> twoDays = {{0, 3601, 3}, {day - 1800, 3001, 3}};       // 09:00-12:00, 08:30-11:00
  const std::vector<Stretch> laterDay = {{0, 3601, 3}, {day + 4 * 3600, 2401, 3}};  // 09:00-12:00, 13:00-15:00
  const DatedCase cases[] = {
      {"GPX, two days in two segments", Written::Gpx, twoDays, Ride, Utc(2026, 9, 5, 9, 0), "26:00:00", 19800},
      {"TCX, two days in two laps", Written::Tcx, twoDays, Ride, Utc(2026, 9, 5, 9, 0), "26:00:00", 19800},
      {"GPX, the second day starting later", Written::Gpx, laterDay, Ride, Utc(2026, 9, 5, 9, 0), "30:00:00", 18000},
      {"TCX, the second day starting later", Written::Tcx, laterDay, Ride, Utc(2026, 9, 5, 9, 0), "30:00:00", 18000},
      {"PCX5, the second day starting later", Written::Pcx5, laterDay, Ride, Utc(2026, 9, 5, 9, 0), "30:00:00", 18000},
      {"Fugawi, the second day starting later", Written::Fugawi, laterDay, Ride, Utc(2026, 9, 5, 9, 0), "30:00:00",
       18000},
      {"GPX, 25 hours' riding", Written::Gpx, {{0, 18001, 5}}, Ride, Utc(2026, 6, 20, 6, 0), "25:00:00", 90000},
      {"GPX, a hike of 55 hours", Written::Gpx, {{0, 20000, 10}}, Hike, Utc(2026, 7, 1, 5, 0), "55:33:10", 199990},
      {"TCX, a hike of 55 hours", Written::Tcx, {{0, 20000, 10}}, Hike, Utc(2026, 7, 1, 5, 0), "55:33:10", 199990},
  };
  for (const DatedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Fix> fixes = Track(c.stretches, c.kmh);
    const RideFigures figures = ImportShowAndStore(WrittenName(c.written), WrittenFile(c.written, fixes, c.start));
    ExpectRideFiguresAgree(figures);
    EXPECT_EQ(figures.Duration, QLatin1String(c.duration));
    // The samples' own time runs through the nights: the charts over time end
    // at the duration, and the only standing, the night, is a pause.
    EXPECT_EQ(Recording->Seconds[LastSample], SecondsOf(QLatin1String(c.duration)));
    ASSERT_GE(figures.StopsSheet.size(), 7);
    EXPECT_EQ(figures.StopsSheet[5].value(1), figures.StopsSheet[4].value(1))
        << figures.StopsSheet[5].join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(figures.Stored.Duration, QLatin1String(c.duration));
    // Every step of the stretches is ridden; the step off may fall short.
    EXPECT_NEAR(SecondsOf(figures.MovingTime), c.riddenSeconds, 10) << figures.MovingTime.toStdString();
    EXPECT_NEAR(figures.AvgSpeed, figures.Distance * 3600 / SecondsOf(QLatin1String(c.duration)), 0.01);
  }
}

// The figures of a tour's time beside what it shows: the charts' time
// axis ends at the last sample's own seconds, and the energy is the power
// over the time.
struct TimeFigures {
  RideFigures shown;
  int lastSeconds = 0;
  int energy = 0;
  double strongestPower = 0;
};

TimeFigures NotedTimeFigures(const RideFigures& shown) {
  TimeFigures noted{shown, Recording->Seconds[LastSample], RecordingInfo->Energy, 0};
  for (int i = 0; i <= LastSample; ++i) noted.strongestPower = std::max(noted.strongestPower, Recording->Power[i]);
  return noted;
}

// The tour reloaded shows what the imported one showed and stored: its
// summary, its stops and zone sheets and the figures of its time.
void ExpectTheSameTour(const TimeFigures& imported, const TimeFigures& reloaded) {
  EXPECT_EQ(reloaded.shown.Duration, imported.shown.Duration);
  EXPECT_EQ(reloaded.shown.Duration, imported.shown.Stored.Duration);
  EXPECT_EQ(reloaded.shown.MovingTime, imported.shown.MovingTime);
  // The profile keeps the distance and the averages to a hundredth.
  EXPECT_NEAR(reloaded.shown.Distance, imported.shown.Distance, 0.005);
  EXPECT_NEAR(reloaded.shown.AvgSpeed, imported.shown.AvgSpeed, 0.005);
  EXPECT_NEAR(reloaded.shown.AvgMovingSpeed, imported.shown.Stored.AvgSpeed, 0.005);
  EXPECT_LE(reloaded.shown.AvgSpeed, reloaded.shown.AvgMovingSpeed);
  EXPECT_LE(reloaded.shown.AvgMovingSpeed, reloaded.shown.MaxSpeed);
  EXPECT_EQ(reloaded.shown.StopsSheet, imported.shown.StopsSheet);
  EXPECT_EQ(reloaded.shown.ZoneTimes, imported.shown.ZoneTimes);
  EXPECT_EQ(reloaded.shown.ZoneTotal, imported.shown.ZoneTotal);
  EXPECT_EQ(reloaded.lastSeconds, imported.lastSeconds);
  // Read back, the energy comes from the samples' powers the profile keeps
  // to a tenth of a watt: a kilocalorie either way over hours.
  EXPECT_NEAR(reloaded.energy, imported.energy, 2);
}

// The rides of two days (the second starting earlier or later in the day
// than the first ended) and of three, imported, saved with "Profil
// Speichern" and loaded again, and exported as text and read back: the
// reloaded tour shows what the imported one showed, its nights stay pauses
// that do no work, and the text's riding time runs through them.
TEST_F(RideOverDaysTest, TheDaysSurviveASaveAndTheTextExport) {
  const int64_t day = 86400;
  const std::vector<Stretch> twoDays = {{0, 3601, 3}, {day - 1800, 3001, 3}};       // 09:00-12:00, 08:30-11:00
  const std::vector<Stretch> laterDay = {{0, 3601, 3}, {day + 4 * 3600, 2401, 3}};  // 09:00-12:00, 13:00-15:00
  // 09:00-12:00, 13:00-15:00, 08:00-10:00: one night the clock shows.
  const std::vector<Stretch> threeDays = {{0, 3601, 3}, {day + 4 * 3600, 2401, 3}, {2 * day - 3600, 2401, 3}};
  const struct {
    const char* name;
    Written written;
    std::vector<Stretch> stretches;
    const char* duration;
  } cases[] = {
      {"GPX, the second day starting earlier", Written::Gpx, twoDays, "26:00:00"},
      {"GPX, the second day starting later", Written::Gpx, laterDay, "30:00:00"},
      {"Fugawi, the second day starting later", Written::Fugawi, laterDay, "30:00:00"},
      // The device's speed at the first point of a day is the rider's, not
      // the night's.
      {"TCX with the device's speeds, the second day starting later", Written::TcxWithSpeeds, laterDay, "30:00:00"},
      {"GPX, three days", Written::Gpx, threeDays, "49:00:00"},
  };
  // The energy from the power over the time.
  Options.CalorieMode = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Fix> fixes = Track(c.stretches, Ride);
    const TimeFigures imported = NotedTimeFigures(
        ImportShowAndStore(WrittenName(c.written), WrittenFile(c.written, fixes, Utc(2026, 9, 5, 9, 0))));
    ExpectRideFiguresAgree(imported.shown);
    EXPECT_EQ(imported.shown.Duration, QLatin1String(c.duration));
    EXPECT_EQ(imported.lastSeconds, SecondsOf(QLatin1String(c.duration)));
    // The nights do no work: no more than the strongest sample's power over
    // the time on the move (a rounded kcal a sample at most beside it).
    EXPECT_GT(imported.energy, 0);
    EXPECT_LE(imported.energy,
              imported.strongestPower * SecondsOf(imported.shown.MovingTime) * 5 / 4186.8 + 0.5 * LastSample);

    SaveAndReload();
    ExpectTheSameTour(imported, NotedTimeFigures(Show()));

    const QByteArray text = ExportedText();
    ASSERT_TRUE(text.startsWith("Fahrzeit:\t"));
    const TimeFigures readBack = NotedTimeFigures(ImportShowAndStore(QStringLiteral("zurueck.txt"), text));
    ExpectRideFiguresAgree(readBack.shown);
    EXPECT_EQ(readBack.shown.Duration, QLatin1String(c.duration));
    EXPECT_EQ(readBack.lastSeconds, imported.lastSeconds);
    EXPECT_EQ(readBack.shown.Stored.Duration, QLatin1String(c.duration));
    ASSERT_GE(readBack.shown.StopsSheet.size(), 7);
    EXPECT_EQ(readBack.shown.StopsSheet[5], imported.shown.StopsSheet[5]);
  }
}

// A tour holds its duration with two hour digits: a hike of 100 hours is
// refused with a message rather than stored with a wrong duration.
TEST_F(RideOverDaysTest, AHundredHoursAreNotStoredWithAWrongDuration) {
  const std::vector<Fix> fixes = Track({{0, 36001, 10}}, Hike);
  MakeFree();
  EXPECT_TRUE(ImportFile(Write(QStringLiteral("lang.gpx"), GpxFile(fixes, StampsFrom(Utc(2026, 7, 1, 5, 0))))));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("100:00:00"));
  ShownTourPage shown;
  EXPECT_TRUE(StoreWithUebernehmen(shown).isEmpty());
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Die Aufzeichnung dauert 100:00:00 Stunden. Eine Tour kann "
                                                   "höchstens 99:59:59 Stunden aufnehmen.\r\rDie Tour wurde "
                                                   "nicht übernommen.")});
}

// A phone writes its first three fixes before it has the clock: the ride
// starts at the first time given and lasts as long as the times given span,
// in whichever dated format it comes.
TEST_F(RideOverDaysTest, FirstFixesWithoutATimeDoNotMakeTheStart) {
  std::vector<Fix> fixes = Track({{0, 3341, 1}}, Ride);
  for (int k = 0; k < 3; ++k) {
    fixes[size_t(k)].timed = false;
    fixes[size_t(k)].latitude = fixes[3].latitude - (3 - k) * 2e-6;  // a few metres apart
    fixes[size_t(k)].longitude = fixes[3].longitude;
  }
  const QDateTime start(QDate(2026, 5, 16), QTime(17, 2, 1), Qt::OffsetFromUTC, 7200);
  for (const Written written : {Written::Gpx, Written::Tcx, Written::Pcx5, Written::Fugawi}) {
    SCOPED_TRACE(WrittenName(written).toStdString());
    const RideFigures figures = ImportShowAndStore(WrittenName(written), WrittenFile(written, fixes, start));
    ExpectRideFiguresAgree(figures);
    // 17:02:04 to 17:57:41.
    EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("17:02:04"));
    EXPECT_EQ(Recording->Comment[0], QStringLiteral("Start: (17:02:04)"));
    EXPECT_EQ(figures.Duration, QStringLiteral("00:55:37"));
    EXPECT_EQ(figures.Stored.Duration, QStringLiteral("00:55:37"));
    EXPECT_NEAR(figures.AvgSpeed, figures.Distance * 3600 / 3337, 0.01);
    EXPECT_GT(figures.AvgSpeed, 15.0);
  }
}

// The analyser's table text of a ride of 12 s in rows of 0.2 s, starting at
// 0.0 s or at 0.2 s (its first row dropped): both are the same ride.
QString TinyText(int firstRow) {
  QString text = QStringLiteral("Satz \tZeit \tWatt\tStrecke\tGeschw\tLeistung\tKadenz\tPuls\tSteigung\n");
  double km = 0;
  for (int row = 0; row <= 60; ++row) {
    const double kmh = 35.0 + 1.0 * std::sin(row / 9.0);
    if (row > 0) km += kmh / 3.6 * 0.2 / 1000;
    if (row < firstRow) continue;
    const QString time = QStringLiteral("0:00:%1,%2").arg(row / 5, 2, 10, QLatin1Char('0')).arg(row % 5 * 2);
    text += QStringLiteral("%1\t%2\t0\t%3\t%4\t210\t88\t%5\t1,5 %\t\n")
                .arg(row + 1)
                .arg(time)
                .arg(QString::number(km, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(',')))
                .arg(QString::number(kmh, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')))
                .arg(140 + row / 4);
  }
  return text;
}

TEST_F(RideOverDaysTest, TheAnalysersRowsOfAFifthOfASecondGiveOneRideWhereverTheyStart) {
  RideFigures starts[2];
  for (int first : {0, 1}) {
    SCOPED_TRACE(first == 0 ? "rows from 0,0 s" : "rows from 0,2 s");
    starts[first] = ImportClipboardShowAndStore(TinyText(first));
    ExpectRideFiguresAgree(starts[first]);
    EXPECT_EQ(ImportBuffer->TimeText[ImportLastSample], FormatHms(9 * 3600 + 30 * 60 + 12));
  }
  EXPECT_EQ(starts[1].Duration, starts[0].Duration);
  EXPECT_EQ(starts[1].MovingTime, starts[0].MovingTime);
  EXPECT_DOUBLE_EQ(starts[1].Distance, starts[0].Distance);
  EXPECT_DOUBLE_EQ(starts[1].AvgSpeed, starts[0].AvgSpeed);
  EXPECT_DOUBLE_EQ(starts[1].MaxSpeed, starts[0].MaxSpeed);
  EXPECT_NEAR(starts[1].Stored.AvgSpeed, starts[0].Stored.AvgSpeed, 1e-6);
}

}  // namespace
