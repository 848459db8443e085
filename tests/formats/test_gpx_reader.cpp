#include "formats/gps_reader_test.h"
#include "formats/gpx_reader.h"
#include "formats/track_chooser_window.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "support/chooser_takes_preselection.h"
#include "support/corpus.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QTime>

#include <vector>

#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include "support/test_paths.h"

namespace {

constexpr double KmPerDegree = 111.12;

// ---- Building GPX files ------------------------------------------------------------------------

QString Num(double value) { return QString::number(value, 'f', 10); }

QString Pt(double lat, double lon, const QString& inner = {}) {
  return QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\">%3</trkpt>\n").arg(Num(lat), Num(lon), inner);
}
QString Ele(const char* value) { return QStringLiteral("<ele>%1</ele>").arg(QLatin1String(value)); }
QString Time(const char* stamp) { return QStringLiteral("<time>%1</time>").arg(QLatin1String(stamp)); }
QString Ext(const QString& values) {
  return QStringLiteral("<extensions><gpxtpx:TrackPointExtension>") + values +
         QStringLiteral("</gpxtpx:TrackPointExtension></extensions>");
}
QString Trk(const QString& name, const QString& points) {
  const QString header = name.isNull() ? QString() : QStringLiteral("<name>") + name + QStringLiteral("</name>");
  return QStringLiteral("<trk>") + header + QStringLiteral("<trkseg>\n") + points + QStringLiteral("</trkseg></trk>\n");
}
QByteArray Gpx(const QString& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\">\n" + body.toUtf8() +
         "</gpx>\n";
}

// Points on the meridian 11.5, the given kilometres north of 48.0.
QString MeridianPoints(const QList<double>& km, const QStringList& inner = {}) {
  QString points;
  for (int i = 0; i < km.size(); ++i)
    points += Pt(48.0 + km[i] / KmPerDegree, 11.5, i < inner.size() ? inner[i] : QString());
  return points;
}

class GpxReaderTest : public GpsReaderTest {
 protected:
  void SetUp() override {
    GpsReaderTest::SetUp();
    SetSystemTimeZoneForTests(&zone_);
  }
  void TearDown() override {
    SetSystemTimeZoneForTests(nullptr);
    GpsReaderTest::TearDown();
  }

  GpxImportResult Import(const QByteArray& bytes, bool interactive = true) {
    return ImportGpxBytes(bytes, QStringLiteral("tour.gpx"), interactive);
  }

  // UTC; EU summer time still adds its hour. Tests of other zones change it.
  SystemTimeZoneInfo zone_{true, 0, 0};
  // The user takes the chooser's preselection.
  ChooserTakesPreselection chooser_;
};

// ---- Tracks ---------------------------------------------------------------------------------------

TEST_F(GpxReaderTest, TrackPointsWithElevationTimeAndExtensions) {
  const QString points =
      Pt(48.5, 9.25,
         Ele("512.5") + Time("2010-01-15T10:00:00Z") +
             Ext("<gpxtpx:atemp>21.5</gpxtpx:atemp><gpxtpx:hr>140.5</gpxtpx:hr>"
                 "<gpxtpx:cad>85</gpxtpx:cad>")) +
      Pt(48.51, 9.25, Ele("-3.5") + Time("2010-01-15T10:01:00Z") + Ext("<gpxtpx:hr>150</gpxtpx:hr>")) +
      Pt(48.52, 9.25, Ele("520") + Time("2010-01-15T10:02:00Z"));
  const GpxImportResult result = Import(Gpx(Trk(QStringLiteral("Runde"), points)));
  ASSERT_TRUE(result.Loaded);
  EXPECT_EQ(result.TrackCount, 1);
  ASSERT_EQ(LastSample, 2);
  EXPECT_EQ(ImportLastSample, 2);
  EXPECT_EQ(Recording->Altitude[0], 513);
  EXPECT_EQ(Recording->Altitude[1], -4);
  EXPECT_EQ(Recording->HeartRate[0], 141);
  EXPECT_EQ(Recording->HeartRate[1], 150);
  EXPECT_EQ(Recording->HeartRate[2], 0);
  EXPECT_EQ(Recording->Cadence[0], 85);
  EXPECT_DOUBLE_EQ(Recording->Temperature[0], 21.5);
  EXPECT_DOUBLE_EQ(Recording->Temperature[1], NoTemperature);
  EXPECT_NEAR(Recording->Distance[2], 0.02 * KmPerDegree, 1e-6);
  EXPECT_NEAR(RecordingInfo->Distance, 0.02 * KmPerDegree, 1e-6);
  EXPECT_EQ(TimeTexts(), (QStringList{"10:00:00", "10:01:00", "10:02:00"}));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("15.01.2010"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("10:00:00"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:02:00"));
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Runde"));
  EXPECT_EQ(RecordingInfo->Interval, 0);
  // The heart rates as read give the average (141 and 150) and the peak.
  EXPECT_EQ(RecordingInfo->AvgHeartRate, 145);
  EXPECT_EQ(RecordingInfo->PeakHeartRate, 150);
  EXPECT_EQ(CommentLines, (QStringList{"GPX Track Import", "Runde"}));
  EXPECT_EQ(Options.DataMode, 9);
  EXPECT_EQ(Options.DataSourceType, 9);
  // The coordinate list has a line per sample, each with its own point's
  // elevation.
  EXPECT_EQ(GPSCoordList.Lines(),
            (QStringList{"48.50000000;9.25000000;513", "48.50999832;9.25000000;-4", "48.52000046;9.25000000;520"}));
}

// The recording's temperature range is that of the points' values; a track
// without any keeps the presets that stand for none.
TEST_F(GpxReaderTest, TheTemperatureRangeComesFromThePoints) {
  const auto point = [](double latitude, const char* temperature) {
    const QString extension = temperature ? QStringLiteral("<gpxtpx:atemp>%1</gpxtpx:atemp>").arg(temperature)
                                          : QStringLiteral("<gpxtpx:hr>120</gpxtpx:hr>");
    return Pt(latitude, 9.25, Ele("500") + Ext(extension));
  };
  struct Case {
    std::vector<const char*> temperatures;  // nullptr: a point without one
    float minimum;
    float maximum;
  };
  const Case cases[] = {
      {{"21.5", nullptr, "-2.25", "-40", "8"}, -2.25f, 21.5f},
      {{nullptr, nullptr}, 90.0f, -40.0f},
  };
  for (const Case& c : cases) {
    QString points;
    double latitude = 48.5;
    for (const char* t : c.temperatures) points += point(latitude += 0.01, t);
    ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), points))).Loaded);
    EXPECT_FLOAT_EQ(RecordingInfo->MinTemperature, c.minimum) << c.temperatures.size();
    EXPECT_FLOAT_EQ(RecordingInfo->MaxTemperature, c.maximum) << c.temperatures.size();
  }
}

TEST_F(GpxReaderTest, ElevationOnTheFollowingLineBelongsToItsOwnSample) {
  const GpxImportResult result =
      Import(Gpx(Trk(QStringLiteral("A"), Pt(48.5, 9.25, Ele("100")) + Pt(48.51, 9.25, Ele("200")))));
  ASSERT_TRUE(result.Loaded);
  EXPECT_EQ(Recording->Altitude[0], 100);
  EXPECT_EQ(Recording->Altitude[1], 200);
  // The painter and the coordinate list too, not the point before's.
  EXPECT_TRUE(GPSCoordList.Line(0).endsWith(QStringLiteral(";100")));
  EXPECT_TRUE(GPSCoordList.Line(1).endsWith(QStringLiteral(";200")));
  // A point without an elevation of its own lies between the ones around it.
  MakeFree();
  ASSERT_TRUE(
      Import(Gpx(Trk(QStringLiteral("A"), Pt(48.5, 9.25, Ele("100")) + Pt(48.51, 9.25) + Pt(48.52, 9.25, Ele("300")))))
          .Loaded);
  EXPECT_EQ(GPSCoordList.Lines(),
            (QStringList{"48.50000000;9.25000000;100", "48.50999832;9.25000000;200", "48.52000046;9.25000000;300"}));
  EXPECT_EQ(Recording->Altitude[1], 200);
}

// XML allows single quotes around attribute values as well as double ones.
TEST_F(GpxReaderTest, SingleQuotedAttributes) {
  const QString points = QStringLiteral("<trkpt lat='48.5' lon='9.25'>") + Ele("100") +
                         QStringLiteral("</trkpt>\n<trkpt lon='9.5' lat=\"48.75\"/>\n");
  const QByteArray file =
      "<?xml version='1.0' encoding='UTF-8'?>\n<gpx version='1.1' creator='test'>\n"
      "<wpt lat='48.75' lon='9.5'><name>Gipfel</name></wpt>\n" +
      Trk(QStringLiteral("A"), points).toUtf8() + "</gpx>\n";
  ASSERT_TRUE(Import(file).Loaded);
  ASSERT_EQ(LastSample, 1);
  EXPECT_EQ(GPSCoordList.Lines(), (QStringList{"48.50000000;9.25000000;100", "48.75000000;9.50000000;100"}));
  EXPECT_EQ(Recording->Comment[1], QStringLiteral("Gipfel"));
}

TEST_F(GpxReaderTest, LongitudeBeforeLatitude) {
  const QString points = QStringLiteral("<trkpt lon=\"9.25\" lat=\"48.5\"/>\n<trkpt lon=\"9.25\" lat=\"48.5\"/>\n");
  ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), points))).Loaded);
  EXPECT_EQ(GPSCoordList.Line(0), QStringLiteral("48.50000000;9.25000000;0"));
}

TEST_F(GpxReaderTest, OnePointIsNoRecordingTwoAre) {
  GpxImportResult result = Import(Gpx(Trk(QStringLiteral("A"), MeridianPoints({0}))));
  EXPECT_FALSE(result.Loaded);
  EXPECT_EQ(result.TrackCount, 1);  // "Keine Trackdaten gefunden!"
  EXPECT_EQ(ImportLastSample, 0);
  MakeFree();
  result = Import(Gpx(Trk(QStringLiteral("A"), MeridianPoints({0, 1}))));
  EXPECT_TRUE(result.Loaded);
}

// A file without any track is an unknown format to the dispatcher.
TEST_F(GpxReaderTest, FileWithoutTrack) {
  const GpxImportResult result = Import(Gpx("<wpt lat=\"48.5\" lon=\"9.25\"><name>Brunnen</name></wpt>\n"));
  EXPECT_FALSE(result.Loaded);
  EXPECT_FALSE(result.Cancelled);
  EXPECT_EQ(result.TrackCount, 0);
}

TEST_F(GpxReaderTest, ClosingTheChooserImportsNothing) {
  SetTrackChooserHook([](TFormGPSRo& form) { form.FlatButton2Click(); });
  const GpxImportResult result = Import(Gpx(Trk(QStringLiteral("A"), MeridianPoints({0, 1}))));
  EXPECT_TRUE(result.Cancelled);
  EXPECT_FALSE(result.Loaded);
  EXPECT_EQ(ImportLastSample, -1);
}

// ---- Choosing tracks --------------------------------------------------------------------------------

struct ChoiceCase {
  const char* name;
  bool interactive;
  std::function<void(TFormGPSRo&)> choose;
  int samples;
  double km;  // distance of the recording
  const char* tourName;
  QStringList comments;
};

class GpxTrackChoice : public GpxReaderTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Track A runs from km 0 to 1, track B from km 3 to 5 of the same meridian.
TEST_P(GpxTrackChoice, ChosenTracksIntoOneRecording) {
  const ChoiceCase& c = GetParam();
  SetTrackChooserHook([&c](TFormGPSRo& form) {
    c.choose(form);
    form.FlatButton1Click();
  });
  const QByteArray file =
      Gpx(Trk(QStringLiteral("A"), MeridianPoints({0, 1})) + Trk(QStringLiteral("B"), MeridianPoints({3, 4, 5})));
  const GpxImportResult result = Import(file, c.interactive);
  ASSERT_TRUE(result.Loaded);
  EXPECT_EQ(result.TrackCount, 2);
  EXPECT_EQ(LastSample, c.samples - 1);
  EXPECT_NEAR(RecordingInfo->Distance, c.km, 1e-6);
  EXPECT_EQ(RecordingInfo->TourName, QString::fromUtf8(c.tourName));
  EXPECT_EQ(CommentLines, c.comments);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GpxTrackChoice,
    ::testing::Values(
        // The gap between the tracks is a normal step.
        ChoiceCase{"BothChosen",
                   true,
                   [](TFormGPSRo& f) { f.AlleSelektieren1Click(); },
                   5,
                   5.0,
                   "B",
                   {"GPX Track Import", "A", "GPX Track Import", "B"}},
        ChoiceCase{"PreselectedLastOnly", true, [](TFormGPSRo&) {}, 3, 2.0, "B", {"GPX Track Import", "B"}},
        ChoiceCase{"FirstOnly",
                   true,
                   [](TFormGPSRo& f) { f.ToggleTrackCheck(1, false); },
                   2,
                   1.0,
                   "A",
                   {"GPX Track Import", "A"}},
        // Without Interactive every track is read.
        ChoiceCase{"NotInteractive", false, [](TFormGPSRo&) {}, 5, 5.0, "B", {"GPX Track Import", "B"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A name holding ";" is one key from the listing to the reader.
TEST_F(GpxReaderTest, TrackNamesHoldingSemicolons) {
  QStringList shown;
  SetTrackChooserHook([&shown](TFormGPSRo& form) {
    for (int node = 1; node < form.NodeCount(); ++node) shown << form.NodeText(node);
    form.FlatButton1Click();
  });
  const QByteArray file = Gpx(Trk(QStringLiteral("Tour; Teil 1"), MeridianPoints({0, 1})) +
                              Trk(QStringLiteral("Tour; Teil 2"), MeridianPoints({2, 3})));
  ASSERT_TRUE(Import(file).Loaded);
  EXPECT_EQ(shown, (QStringList{"Tour 1 (Tour; Teil 1) -> n.v.", "Tour 2 (Tour; Teil 2) -> n.v."}));
  EXPECT_EQ(LastSample, 1);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Tour; Teil 2"));
  EXPECT_NEAR(Recording->Distance[1], 1.0, 1e-6);
}

// A track named with megabytes: the chooser shows its start, the key stays
// whole so that the ticked track is read, and the tour keeps a name a title
// can show.
TEST_F(GpxReaderTest, ATrackNamedWithMegabytesIsShownAndNamedByItsStart) {
  const QString name = QStringLiteral("Alpen").repeated(400000);
  QStringList shown;
  SetTrackChooserHook([&shown](TFormGPSRo& form) {
    for (int node = 1; node < form.NodeCount(); ++node) shown << form.NodeText(node);
    form.FlatButton1Click();
  });
  ASSERT_TRUE(Import(Gpx(Trk(name, MeridianPoints({0, 1, 2})))).Loaded);
  const QString start = name.left(kMaxShownTrackNameChars) + QStringLiteral("...");
  // Compared, not printed: a failure would print megabytes.
  EXPECT_TRUE(shown == QStringList{QStringLiteral("Tour 1 (") + start + QStringLiteral(") -> n.v.")})
      << shown.value(0).size();
  EXPECT_TRUE(RecordingInfo->TourName == start) << RecordingInfo->TourName.size();
  EXPECT_TRUE(CommentLines == (QStringList{"GPX Track Import", start})) << CommentLines.value(1).size();
  EXPECT_EQ(LastSample, 2);
}

// Two tracks whose names of megabytes differ only in their last character
// (shown alike): each of the two ticked alone reads one of them, the other
// the other.
TEST_F(GpxReaderTest, OfTwoTracksNamedWithMegabytesTheTickedOneIsRead) {
  const QString name = QStringLiteral("Alpen").repeated(400000);
  QList<double> read;
  for (int node : {1, 2}) {
    SetTrackChooserHook([node](TFormGPSRo& form) {
      form.ToggleTrackCheck(node, false);
      form.FlatButton1Click();
    });
    const QByteArray file = Gpx(Trk(name + QLatin1Char('A'), MeridianPoints({0, 1})) +
                                Trk(name + QLatin1Char('B'), MeridianPoints({3, 4, 5})));
    ASSERT_TRUE(Import(file).Loaded) << node;
    read << RecordingInfo->Distance;
  }
  std::sort(read.begin(), read.end());
  ASSERT_EQ(read.size(), 2);
  EXPECT_NEAR(read.at(0), 1.0, 1e-6);
  EXPECT_NEAR(read.at(1), 2.0, 1e-6);
}

TEST_F(GpxReaderTest, NamelessTracksAreReadUnderTheirListedNames) {
  const QByteArray file = Gpx(Trk(QString(), MeridianPoints({0, 1})) + Trk(QString(), MeridianPoints({2, 4})));
  ASSERT_TRUE(Import(file).Loaded);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Track 002"));
  EXPECT_NEAR(RecordingInfo->Distance, 2.0, 1e-6);
}

// A name alone on the line between its tags (as the GPX writer writes one
// holding markup) is the track's key and name.
TEST_F(GpxReaderTest, NameOnALineOfItsOwnImports) {
  const QByteArray file = Gpx(QStringLiteral("<trk>\n<name>\n  Morgenrunde &amp; mehr \n</name>\n<trkseg>\n") +
                              MeridianPoints({0, 1}) + QStringLiteral("</trkseg>\n</trk>\n"));
  ASSERT_TRUE(Import(file).Loaded);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Morgenrunde & mehr"));
  EXPECT_EQ(CommentLines, (QStringList{"GPX Track Import", "Morgenrunde & mehr"}));
}

// ---- Distance jumps ------------------------------------------------------------------------------

struct JumpCase {
  const char* name;
  QList<double> km;
  QList<DialogAnswer> answers;
  int questions;
  int samples;
  double distance;
  int ignoredMessages;
};

class GpxJumps : public GpxReaderTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(GpxJumps, AskedOnceAboveOneHundredFiftyKm) {
  const JumpCase& c = GetParam();
  for (DialogAnswer answer : c.answers) dialogs_.answers.enqueue(answer);
  // Every point has its own elevation and time; those of a dropped point
  // must not reach the sample before it.
  QStringList inner;
  for (int i = 0; i < c.km.size(); ++i)
    inner << Ele(QByteArray::number(100 + i).constData()) +
                 Time(QStringLiteral("2010-01-15T10:0%1:00Z").arg(i).toLatin1().constData());
  ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), MeridianPoints(c.km, inner)))).Loaded);
  EXPECT_EQ(dialogs_.questions.size(), c.questions);
  EXPECT_EQ(LastSample, c.samples - 1);
  EXPECT_EQ(GPSCoordList.Count(), c.samples);
  EXPECT_NEAR(RecordingInfo->Distance, c.distance, 1e-6);
  int ignored = 0;
  for (const auto& shown : dialogs_.messages)
    if (shown.text == QStringLiteral("1 Datenreihe(n) wurde(n) aufgrund zu großer Distanzsprünge ignoriert."))
      ++ignored;
  EXPECT_EQ(ignored, c.ignoredMessages);
  EXPECT_EQ(Recording->Altitude[0], 100);
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("10:00:00"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GpxJumps,
    ::testing::Values(JumpCase{"JustBelowTheLimit", {0, 149.99}, {}, 0, 2, 149.99, 0},
                      // Yes: the far point is left out; the next one is measured from the
                      // last kept point.
                      JumpCase{"LeaveOut", {0, 150.01, 1}, {DialogAnswer::Yes}, 1, 2, 1.0, 1},
                      JumpCase{"Keep", {0, 150.01, 1, 300}, {DialogAnswer::No}, 1, 4, 150.01 + 149.01 + 299, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Clock times ------------------------------------------------------------------------------------

struct ClockCase {
  const char* name;
  QStringList stamps;
  QStringList times;
  QList<int> seconds;    // elapsed seconds of the recording
  QList<double> speeds;  // km/h of the samples (0.1 km apart)
  const char* duration;
  const char* movingTime;
};

class GpxClock : public GpxReaderTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(GpxClock, TimesSpeedsAndDuration) {
  const ClockCase& c = GetParam();
  QList<double> km;
  QStringList inner;
  for (int i = 0; i < c.stamps.size(); ++i) {
    km << 0.1 * i;
    inner << QStringLiteral("<time>") + c.stamps[i] + QStringLiteral("</time>");
  }
  ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), MeridianPoints(km, inner)))).Loaded);
  EXPECT_EQ(TimeTexts(), c.times);
  for (int i = 0; i < c.seconds.size(); ++i) EXPECT_EQ(Recording->Seconds[i], c.seconds[i]) << i;
  for (int i = 0; i < c.speeds.size(); ++i) EXPECT_NEAR(Recording->Speed[i], c.speeds[i], 1e-3) << i;
  EXPECT_EQ(RecordingInfo->Duration, QString::fromUtf8(c.duration));
  EXPECT_EQ(RecordingInfo->MovingTime, QString::fromUtf8(c.movingTime));
  for (int i = 0; i <= LastSample; ++i) EXPECT_GE(Recording->Speed[i], 0.0) << i;
}

// The second sample's speed is its step over its own seconds, as every
// later sample's; the riding time never exceeds the duration, the clock
// span also across midnight.
INSTANTIATE_TEST_SUITE_P(
    Cases, GpxClock,
    ::testing::Values(
        ClockCase{"AcrossMidnight",
                  {"2010-01-15T23:59:40Z", "2010-01-15T23:59:50Z", "2010-01-16T00:00:10Z"},
                  {"23:59:40", "23:59:50", "00:00:10"},
                  {0, 10, 30},
                  {0, 0.1 * 3600 / 10, 0.1 * 3600 / 20},
                  "00:00:30",
                  "00:00:30"},
        // A stamp a little before the one before is no time step: speed 0,
        // no day, no moving time of its own.
        ClockCase{"SmallStepBack",
                  {"2010-01-15T10:00:00Z", "2010-01-15T10:00:30Z", "2010-01-15T10:00:20Z", "2010-01-15T10:00:50Z"},
                  {"10:00:00", "10:00:30", "10:00:20", "10:00:50"},
                  {0, 30, 20, 50},
                  {0, 0.1 * 3600 / 30, 0, 0.1 * 3600 / 20},
                  "00:00:50",
                  "00:00:50"},
        ClockCase{"StepBackOfOneHour",
                  {"2010-01-15T11:00:00Z", "2010-01-15T11:30:00Z", "2010-01-15T10:30:00Z", "2010-01-15T11:31:00Z"},
                  {"11:00:00", "11:30:00", "10:30:00", "11:31:00"},
                  {0, 1800, -1800, 1860},
                  {0, 0.1 * 3600 / 1800, 0, 0.1 * 3600 / 60},
                  "00:31:00",
                  // The first step's 100 m in half an hour stood but for
                  // its distance at the ride's 6 km/h.
                  "00:02:00"}),
    [](const auto& info) { return std::string(info.param.name); });

// A steady track moves from its first step on: 60 points 10 s and 26.3 m
// apart ride the whole 9:50, and the riding average is the average, below
// the top speed.
TEST_F(GpxReaderTest, ASteadyTrackRidesItsWholeDuration) {
  QList<double> km;
  QStringList inner;
  for (int i = 0; i < 60; ++i) {
    km << 0.0263 * i;
    inner << QStringLiteral("<time>%1</time>").arg(QTime(8, 0).addSecs(10 * i).toString(u"'2010-05-02T'hh:mm:ss'Z'"));
  }
  ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), MeridianPoints(km, inner)))).Loaded);
  const THRMGenType& info = *RecordingInfo;
  EXPECT_EQ(info.Duration, QStringLiteral("00:09:50"));
  EXPECT_EQ(info.MovingTime, QStringLiteral("00:09:50"));
  EXPECT_NEAR(Recording->Speed[1], Recording->Speed[2], 1e-3);  // positions in single precision
  EXPECT_NEAR(info.AvgMovingSpeed, info.AvgSpeed, 1e-9);
  EXPECT_LE(info.AvgMovingSpeed, info.MaxSpeed + 1e-9);
}

struct OffsetCase {
  const char* name;
  int baseBias;    // the system zone's standard offset, minutes west of UTC
  int configured;  // Options.UtcOffset
  const char* stamp;
  const char* time;
  const char* date;
};

class GpxUtcOffset : public GpxReaderTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(GpxUtcOffset, StampsInUtcAndWithOffsets) {
  const OffsetCase& c = GetParam();
  zone_ = SystemTimeZoneInfo{true, c.baseBias, 0};
  SetSystemTimeZoneForTests(&zone_);
  Options.UtcOffset = static_cast<qint8>(c.configured);
  const QString inner = QStringLiteral("<time>%1</time>").arg(QLatin1String(c.stamp));
  ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), MeridianPoints({0, 1}, {inner, inner})))).Loaded);
  EXPECT_EQ(Recording->TimeText[0], QString::fromUtf8(c.time));
  EXPECT_EQ(RecordingInfo->StartTime, QString::fromUtf8(c.time));
  EXPECT_EQ(RecordingInfo->Date, QString::fromUtf8(c.date));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GpxUtcOffset,
    ::testing::Values(
        OffsetCase{"UtcWinter", 0, 0, "2010-01-15T08:15:30Z", "08:15:30", "15.01.2010"},
        OffsetCase{"UtcSummerHour", 0, 0, "2010-05-02T08:15:30Z", "09:15:30", "02.05.2010"},
        OffsetCase{"CentralEuropeWinter", -60, 0, "2010-01-15T08:15:30Z", "09:15:30", "15.01.2010"},
        OffsetCase{"CentralEuropeSummer", -60, 0, "2010-05-02T08:15:30Z", "10:15:30", "02.05.2010"},
        OffsetCase{"LastSundayOfOctoberIsWinter", 0, 0, "2010-10-31T08:00:00Z", "08:00:00", "31.10.2010"},
        // A configured offset adds no summer hour; a shift over midnight
        // moves the date to the local day.
        OffsetCase{"ConfiguredPastMidnight", 0, 2, "2010-05-02T22:30:00Z", "00:30:00", "03.05.2010"},
        OffsetCase{"ConfiguredBackBeforeMidnight", 0, -2, "2010-05-02T00:30:00Z", "22:30:00", "01.05.2010"},
        OffsetCase{"CentralEuropePastTheEndOfTheYear", -60, 0, "2010-12-31T23:30:00Z", "00:30:00", "01.01.2011"},
        // A "Z" after fractional seconds is UTC all the same, the date
        // moving with the hour; explicit offsets stay as written.
        OffsetCase{"FractionalSecondsInUtc", 0, 2, "2010-05-02T08:15:30.000Z", "10:15:30", "02.05.2010"},
        OffsetCase{"FractionalSecondsSummerHour", -60, 0, "2026-06-18T17:30:00.000Z", "19:30:00", "18.06.2026"},
        OffsetCase{"OneFractionalDigitPastMidnight", 0, 2, "2010-05-02T22:30:00.5Z", "00:30:00", "03.05.2010"},
        OffsetCase{"ExplicitOffsetAsWritten", 0, 2, "2010-05-02T08:15:30+02:00", "08:15:30", "02.05.2010"},
        OffsetCase{"FractionWithExplicitOffsetAsWritten", 0, 2, "2010-05-02T08:15:30.123+02:00", "08:15:30",
                   "02.05.2010"},
        OffsetCase{"LowerCaseZ", 0, 2, "2010-05-02T08:15:30z", "10:15:30", "02.05.2010"},
        // In central Europe on a summer day: an offset of nothing is the
        // same instant as a "Z", whatever the fraction and however it is
        // written; any other offset keeps its clock as written.
        OffsetCase{"BerlinZ", -60, 0, "2026-07-05T08:00:00Z", "10:00:00", "05.07.2026"},
        OffsetCase{"BerlinFractionZ", -60, 0, "2026-07-05T08:00:00.250Z", "10:00:00", "05.07.2026"},
        OffsetCase{"BerlinZeroOffset", -60, 0, "2026-07-05T08:00:00+00:00", "10:00:00", "05.07.2026"},
        OffsetCase{"BerlinFractionZeroOffset", -60, 0, "2026-07-05T08:00:00.250+00:00", "10:00:00", "05.07.2026"},
        OffsetCase{"BerlinNegativeZeroOffset", -60, 0, "2026-07-05T08:00:00-00:00", "10:00:00", "05.07.2026"},
        OffsetCase{"BerlinZeroOffsetWithoutColon", -60, 0, "2026-07-05T08:00:00+0000", "10:00:00", "05.07.2026"},
        OffsetCase{"BerlinZeroOffsetHoursOnly", -60, 0, "2026-07-05T08:00:00+00", "10:00:00", "05.07.2026"},
        OffsetCase{"BerlinZeroOffsetPastMidnight", -60, 0, "2026-07-05T23:30:00+00:00", "01:30:00", "06.07.2026"},
        OffsetCase{"BerlinTwoHoursAhead", -60, 0, "2026-07-05T08:00:00+02:00", "08:00:00", "05.07.2026"},
        OffsetCase{"BerlinFiveHoursBehind", -60, 0, "2026-07-05T08:00:00-05:00", "08:00:00", "05.07.2026"},
        OffsetCase{"BerlinHalfAnHourAhead", -60, 0, "2026-07-05T08:00:00+0030", "08:00:00", "05.07.2026"},
        OffsetCase{"BerlinFractionFiveHoursBehind", -60, 0, "2026-07-05T08:00:00.250-05:00", "08:00:00", "05.07.2026"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GpxReaderTest, EndTimeFromTheLastPointWithAStamp) {
  const QByteArray file =
      Gpx(Trk(QStringLiteral("A"),
              MeridianPoints({0, 1, 2}, {Time("2010-01-15T10:00:00Z"), Time("2010-01-15T10:20:00Z"), QString()})));
  ASSERT_TRUE(Import(file).Loaded);
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:20:00"));
  EXPECT_NEAR(RecordingInfo->AvgSpeed, 2.0 * 60 / 20, 1e-6);
}

struct EstimateCase {
  double km;
  const char* duration;
};

class GpxWithoutTimes : public GpxReaderTest, public ::testing::WithParamInterface<EstimateCase> {};

// Without time stamps the duration is estimated at 20 km/h to the half hour.
TEST_P(GpxWithoutTimes, DurationEstimate) {
  ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), MeridianPoints({0, GetParam().km})))).Loaded);
  EXPECT_EQ(TimeTexts(), (QStringList{"00:00:00", "00:00:00"}));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("12:00:00"));
  EXPECT_EQ(RecordingInfo->Duration, QString::fromUtf8(GetParam().duration));
  EXPECT_EQ(RecordingInfo->MovingTime, RecordingInfo->Duration);
  EXPECT_TRUE(RecordingInfo->Date.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Distances, GpxWithoutTimes,
                         ::testing::Values(EstimateCase{35.3, "01:30:00"}, EstimateCase{40.2, "02:00:00"},
                                           EstimateCase{25.0, "01:30:00"}, EstimateCase{0.4, "00:00:00"}));

// ---- Routes, waypoints, surfaces -------------------------------------------------------------------

TEST_F(GpxReaderTest, TrackAcrossThePrimeMeridianKeepsItsPointsThroughAProfile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Options.ProfileFolder = Options.BaseFolder = dir.path() + QLatin1Char('/');
  Options.PictureFolder.clear();
  Options.MapPictureFolder.clear();
  Options.KmzFolder.clear();
  Options.AutoProfileSize = false;
  Options.BackgroundActive = false;
  const QString points = Pt(51.4769, -0.0010, Time("2010-01-15T10:00:00Z")) +
                         Pt(51.4770, 0.0, Time("2010-01-15T10:00:10Z")) +
                         Pt(51.4771, 0.0010, Time("2010-01-15T10:00:20Z"));
  ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("Greenwich"), points))).Loaded);
  const QStringList imported = GPSCoordList.Lines();
  ASSERT_EQ(imported.size(), 3);

  Options.ProfileFileName = QStringLiteral("Greenwich");
  ASSERT_TRUE(SaveProfileFile());
  MakeFree();
  ASSERT_TRUE(LoadProfileFile(true, false, Options.ProfilePath));
  ASSERT_EQ(GPSCoordList.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    double latitude = 0, longitude = 0, wantLatitude = 0, wantLongitude = 0, altitude = 0;
    ASSERT_TRUE(TrackPointList::ParseLine(GPSCoordList.Line(i), latitude, longitude, altitude));
    ASSERT_TRUE(TrackPointList::ParseLine(imported.at(i), wantLatitude, wantLongitude, altitude));
    EXPECT_EQ(latitude, wantLatitude) << i;
    EXPECT_EQ(longitude, wantLongitude) << i;
  }
}

TEST_F(GpxReaderTest, RoutePointsAndShapePoints) {
  const QString route = QStringLiteral(
      "<rte><name>Route</name>\n"
      "<rtept lat=\"48.5\" lon=\"9.25\"><ele>300</ele><time>2010-01-15T10:00:00Z</time>"
      "<extensions><gpxx:RoutePointExtension>"
      "<gpxx:rpt lat=\"48.51\" lon=\"9.25\"/><gpxx:rpt lon=\"9.25\" lat=\"48.52\"/>"
      "</gpxx:RoutePointExtension></extensions></rtept>\n"
      "<rtept lat=\"48.53\" lon=\"9.25\"><ele>400</ele></rtept>\n</rte>\n");
  ASSERT_TRUE(Import(Gpx(route)).Loaded);
  ASSERT_EQ(LastSample, 3);
  // The route points keep their elevations, the shape points between them
  // lie on the line between; a route stays untimed.
  EXPECT_EQ(TimeTexts(), (QStringList{"00:00:00", "00:00:00", "00:00:00", "00:00:00"}));
  EXPECT_EQ(Recording->Altitude[0], 300);
  EXPECT_EQ(Recording->Altitude[1], 333);
  EXPECT_EQ(Recording->Altitude[2], 367);
  EXPECT_EQ(Recording->Altitude[3], 400);
  EXPECT_NEAR(RecordingInfo->Distance, 0.03 * KmPerDegree, 1e-3);
  EXPECT_EQ(GPSCoordList.Line(2), QStringLiteral("48.52000046;9.25000000;367"));
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Route"));
}

TEST_F(GpxReaderTest, RoutePointsNeedANameFirst) {
  const GpxImportResult result = Import(
      Gpx(QStringLiteral("<rte>\n<rtept lat=\"48.5\" lon=\"9.25\"/>\n<rtept lat=\"48.6\" lon=\"9.25\"/>\n</rte>\n")));
  EXPECT_FALSE(result.Loaded);
  EXPECT_EQ(result.TrackCount, 0);
}

// A skipped route ends its route mode: the track after it keeps its data.
TEST_F(GpxReaderTest, TrackAfterASkippedRoute) {
  const QByteArray file =
      Gpx(QStringLiteral("<rte><name>R</name><rtept lat=\"48.5\" lon=\"9.25\"/></rte>\n") +
          Trk(QStringLiteral("T"), MeridianPoints({0, 1}, {Ele("500") + Time("2010-01-15T10:00:00Z"),
                                                           Ele("510") + Time("2010-01-15T10:05:00Z")})));
  ASSERT_TRUE(Import(file).Loaded);
  EXPECT_EQ(LastSample, 1);
  EXPECT_EQ(Recording->Altitude[1], 510);
  EXPECT_EQ(Recording->TimeText[1], QStringLiteral("10:05:00"));
}

TEST_F(GpxReaderTest, WaypointsBecomeCommentsOfTheSamplesTheyLieOn) {
  const QString waypoints = QStringLiteral(
                                "<metadata><name>Datei</name></metadata>\n"
                                "<wpt lat=\"48.0\" lon=\"11.5\"><name>Start: Parkplatz</name></wpt>\n"
                                "<wpt lon=\"11.5002\" lat=\"%1\"><extensions><wptx1:WaypointExtension>"
                                "<wptx1:Proximity>100</wptx1:Proximity></wptx1:WaypointExtension></extensions>"
                                "<name>Brunnen</name></wpt>\n"
                                "<wpt lat=\"49.0\" lon=\"11.5\"><name>Fern</name></wpt>\n")
                                .arg(Num(48.0 + 1.0 / KmPerDegree + 0.0005));
  const QByteArray file = Gpx(waypoints + Trk(QStringLiteral("A"), MeridianPoints({0, 0.5, 1, 1.5})));
  ASSERT_TRUE(Import(file).Loaded);
  EXPECT_EQ(Recording->Comment[0], QStringLiteral("Start: (12:00:00)"));
  EXPECT_EQ(Recording->Comment[1], QString());
  EXPECT_EQ(Recording->Comment[2], QStringLiteral("Brunnen"));
  EXPECT_EQ(Recording->Comment[3], QString());

  // With waypoints switched off in the settings nothing is attached.
  MakeFree();
  Options.GpsOptions = 1;
  ASSERT_TRUE(Import(file).Loaded);
  EXPECT_EQ(Recording->Comment[2], QString());
}

TEST_F(GpxReaderTest, SurfaceCodesFromTheColourIndexSurviveTheFinisher) {
  QTemporaryDir folder;
  Options.BaseFolder = folder.path() + QLatin1Char('/');
  ASSERT_TRUE(WriteFile(folder.filePath(QStringLiteral("TTVQColors.ini")),
                        "[Colors]\nTTQVColor3=2\nTTQVColor5=4\nTTQVColor7=-1\nTTQVColor40=1\n"));
  const QStringList indices{"3", "259", "5", "41", "7", "x", "40"};
  const QList<int> surfaces{2, 2, 4, 0, 0, 0, 1};
  QList<double> km;
  QStringList inner;
  for (int i = 0; i < indices.size(); ++i) {
    km << i;
    inner << QStringLiteral("<extensions><qv_coloridx>%1</qv_coloridx></extensions>").arg(indices[i]);
  }
  ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), MeridianPoints(km, inner)))).Loaded);
  for (int i = 0; i < surfaces.size(); ++i) EXPECT_EQ(Recording->Surface[i], surfaces[i]) << indices[i].toStdString();

  // Without the colour table the index means nothing.
  MakeFree();
  Options.BaseFolder.clear();
  ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), MeridianPoints(km, inner)))).Loaded);
  EXPECT_EQ(Recording->Surface[0], 0);
}

// Programs give the track-point extension's namespace the prefix they like:
// the values are read by their local names.
TEST_F(GpxReaderTest, ExtensionValuesByTheirLocalNameWhateverThePrefix) {
  for (const char* prefix : {"gpxtpx:", "ns3:", "tpx1:", ""}) {
    SCOPED_TRACE(prefix);
    MakeFree();
    const QString inner = QStringLiteral(
                              "<extensions><%1TrackPointExtension><%1atemp>12.5</%1atemp>"
                              "<%1hr>140</%1hr><%1cad>88</%1cad></%1TrackPointExtension>"
                              "</extensions>")
                              .arg(QLatin1String(prefix));
    ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), MeridianPoints({0, 1}, {inner, inner})))).Loaded);
    EXPECT_EQ(Recording->HeartRate[0], 140);
    EXPECT_EQ(Recording->Cadence[1], 88);
    EXPECT_DOUBLE_EQ(Recording->Temperature[0], 12.5);
  }
}

// A GPX import with heart rates shows their average and peak, as a TCX
// import does, and the heart-rate curve stays on; without any it goes off.
TEST_F(GpxReaderTest, HeartRatesGiveTheAverageAndThePeak) {
  Options.MaxHeartRate = 180;
  const auto hr = [](int rate) { return Ext(QStringLiteral("<gpxtpx:hr>%1</gpxtpx:hr>").arg(rate)); };
  window_.CheckCommand(QStringLiteral("Pulskurve1"), true);
  ASSERT_TRUE(
      Import(Gpx(Trk(QStringLiteral("A"), MeridianPoints({0, 1, 2, 3}, {hr(120), QString(), hr(190), hr(140)}))))
          .Loaded);
  // Samples as read; the average counts the three heart rates as read, the
  // peak at most the athlete's maximum.
  EXPECT_EQ(HeartRates(), (QList<int>{120, 0, 190, 140}));
  EXPECT_EQ(RecordingInfo->AvgHeartRate, (120 + 190 + 140) / 3);
  EXPECT_EQ(RecordingInfo->PeakHeartRate, 180);
  EXPECT_EQ(RecordingInfo->AvgHeartRatePercent, 150 * 100 / 180);
  EXPECT_EQ(RecordingInfo->PeakHeartRatePercent, 100);
  EXPECT_TRUE(window_.IsCommandChecked(QStringLiteral("Pulskurve1")));

  MakeFree();
  ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), MeridianPoints({0, 1})))).Loaded);
  EXPECT_EQ(RecordingInfo->AvgHeartRate, 0);
  EXPECT_EQ(RecordingInfo->PeakHeartRate, 0);
  EXPECT_FALSE(window_.IsCommandChecked(QStringLiteral("Pulskurve1")));
}

// ---- Text encodings ----------------------------------------------------------------------------------

TEST_F(GpxReaderTest, NamesDecodedByTheFilesEncoding) {
  const struct {
    QByteArray head;
    QByteArray name;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
       "M\xFCllerstra\xDF"
       "e"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
       "M\xC3\xBCllerstra\xC3\x9F"
       "e"},
      {"<?xml version=\"1.0\"?>",
       "M\xC3\xBCllerstra\xC3\x9F"
       "e"},
  };
  for (const auto& c : cases) {
    MakeFree();
    const QByteArray file = c.head + "\n<gpx>\n<trk><name>" + c.name + "</name><trkseg>\n" +
                            MeridianPoints({0, 1}).toUtf8() + "</trkseg></trk></gpx>";
    ASSERT_TRUE(Import(file).Loaded) << c.head.constData();
    EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Müllerstraße")) << c.head.constData();
  }
}

// ---- Limits and damaged files ------------------------------------------------------------------------

struct LimitCase {
  int points;
  int warnings;
};

class GpxLimit : public GpxReaderTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(GpxLimit, AtMostFiftyFiveThousandSamples) {
  QString points;
  points.reserve(GetParam().points * 44);
  for (int i = 0; i < GetParam().points; ++i)
    points += QStringLiteral("<trkpt lat=\"%1\" lon=\"9.25\"/>\n").arg(48.0 + i * 0.00001, 0, 'f', 5);
  ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), points))).Loaded);
  EXPECT_EQ(LastSample, MaxSamples - 1);
  EXPECT_EQ(ImportLastSample, MaxSamples - 1);
  EXPECT_EQ(GPSCoordList.Count(), MaxSamples);
  const QList<QString> warnings = Warnings();
  EXPECT_EQ(warnings.size(), GetParam().warnings);
  for (const QString& text : warnings)
    EXPECT_EQ(text, QStringLiteral("\rImportdatensatz übersteigt das Limit von 55000 Datenpunkten!"));
}

INSTANTIATE_TEST_SUITE_P(Points, GpxLimit,
                         ::testing::Values(LimitCase{MaxSamples, 0}, LimitCase{MaxSamples + 1, 1},
                                           LimitCase{MaxSamples + 40, 1}));

struct BrokenCase {
  const char* name;
  QString inner;        // of the second point
  QString secondPoint;  // replaces the second point line when set
};

class GpxNoNumber : public GpxReaderTest, public ::testing::WithParamInterface<BrokenCase> {};

// A value that must be a number and is none ends the reader: "Error-Code 1103".
TEST_P(GpxNoNumber, ThrowsConversionError) {
  const BrokenCase& c = GetParam();
  QString points = MeridianPoints({0});
  points += c.secondPoint.isEmpty() ? Pt(48.5, 11.5, c.inner) : c.secondPoint;
  points += MeridianPoints({2});
  EXPECT_THROW(Import(Gpx(Trk(QStringLiteral("A"), points))), GpsConversionError);
}

INSTANTIATE_TEST_SUITE_P(
    Values, GpxNoNumber,
    ::testing::Values(BrokenCase{"Latitude", {}, QStringLiteral("<trkpt lat=\"4x.5\" lon=\"11.5\"/>\n")},
                      BrokenCase{"DecimalComma", {}, QStringLiteral("<trkpt lat=\"48,5\" lon=\"11.5\"/>\n")},
                      BrokenCase{"SingleQuotedLatitude", {}, QStringLiteral("<trkpt lat='4x.5' lon='11.5'/>\n")},
                      BrokenCase{"HeartRate", Ext(QStringLiteral("<gpxtpx:hr>-</gpxtpx:hr>")), {}},
                      BrokenCase{"Cadence", Ext(QStringLiteral("<gpxtpx:cad>x</gpxtpx:cad>")), {}},
                      BrokenCase{"Temperature", Ext(QStringLiteral("<gpxtpx:atemp>warm</gpxtpx:atemp>")), {}},
                      BrokenCase{"Clock", Time("2010-01-15Tab:00:00Z"), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An elevation that does not read, or one beyond the earth's heights, is no
// height: the point is read and lies on the line between the heights around
// it (here midway, by distance).
TEST_F(GpxReaderTest, AnElevationThatIsNoHeightTakesTheHeightsAroundIt) {
  for (const char* text : {"hoch", "", "NaN", "inf", "-inf", "1e999", "1e9", "-1e9", "-20000", "9001", "-1001"}) {
    SCOPED_TRACE(text);
    MakeFree();
    const QString points = MeridianPoints({0, 1, 2}, {Ele("100"), Ele(text), Ele("300")});
    ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), points))).Loaded);
    ASSERT_EQ(LastSample, 2);
    EXPECT_EQ(Recording->Altitude[1], 200);
    EXPECT_EQ(RecordingInfo->MaxAltitude, 300);
    EXPECT_EQ(RecordingInfo->MinAltitude, 100);
  }
  // The heights at the ends of the range are heights.
  for (const char* text : {"9000", "-1000"}) {
    SCOPED_TRACE(text);
    MakeFree();
    const QString points = MeridianPoints({0, 1, 2}, {Ele("100"), Ele(text), Ele("300")});
    ASSERT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), points))).Loaded);
    EXPECT_EQ(Recording->Altitude[1], QByteArray(text).toInt());
  }
}

TEST_F(GpxReaderTest, ColourIndexThatIsNoNumberIsSkipped) {
  const QString inner = QStringLiteral("<extensions><qv_coloridx>blau</qv_coloridx></extensions>");
  EXPECT_TRUE(Import(Gpx(Trk(QStringLiteral("A"), MeridianPoints({0, 1}, {inner, inner})))).Loaded);
}

// ---- Real files --------------------------------------------------------------------------------------

QByteArray CorpusFile(const char* name) {
  return ReadAll((TestCorpusDir() + QStringLiteral("/gpx/")) + QLatin1String(name));
}

struct CutCase {
  const char* name;
  int offset;         // cut this many characters after the last "<trkpt"
  const char* after;  // or right after this text behind it (when set)
  int samples;
};

class GpxCutFile : public GpxReaderTest, public ::testing::WithParamInterface<CutCase> {};

// A transfer broken off inside the last point loads the points before it.
TEST_P(GpxCutFile, LoadsThePointsBeforeTheCut) {
  SKIP_WITHOUT_CORPUS();
  const QByteArray whole = CorpusFile("bike-tour-gpsies.gpx");
  const qsizetype last = whole.lastIndexOf("<trkpt");
  ASSERT_GT(last, 0);
  qsizetype cut = last + GetParam().offset;
  if (GetParam().after) cut = whole.indexOf(GetParam().after, last) + qstrlen(GetParam().after);
  const GpxImportResult result = Import(whole.left(cut));
  ASSERT_TRUE(result.Loaded);
  EXPECT_EQ(LastSample, GetParam().samples - 1);
  EXPECT_EQ(GPSCoordList.Count(), GetParam().samples);
  EXPECT_EQ(Recording->TimeText[197], QStringLiteral("19:14:49"));
}

INSTANTIATE_TEST_SUITE_P(Cuts, GpxCutFile,
                         ::testing::Values(CutCase{"InsideTheLatitude", 14, nullptr, 198},
                                           CutCase{"InsideTheElevation", 0, "<ele>24", 198},
                                           CutCase{"InsideTheTime", 0, "<time>2010-08-10T18:1", 198},
                                           CutCase{"InsideTheClosingTag", 0, "</trk", 198},
                                           CutCase{"AfterThePoint", 0, "</trkpt>\r\n    </trk", 199}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CorpusCase {
  const char* file;
  bool interactive;
  int entries;  // tracks listed in the chooser
  int samples;
  double km;  // by the spherical law of cosines, 111.12 km per degree
  const char* first;
  const char* last;
  const char* duration;
  const char* tourName;
};

class GpxCorpus : public GpxReaderTest, public ::testing::WithParamInterface<CorpusCase> {};

// Stamps ending in "Z" move by the UTC offset; the tests' system zone is UTC,
// so only the EU summer hour applies (2010-08-10 and 2014-07-14 lie in it).
TEST_P(GpxCorpus, Summary) {
  SKIP_WITHOUT_CORPUS();
  const CorpusCase& c = GetParam();
  int listed = -1;
  SetTrackChooserHook([&listed](TFormGPSRo& form) {
    listed = form.NodeCount() - 1;
    form.FlatButton1Click();
  });
  const GpxImportResult result = Import(CorpusFile(c.file), c.interactive);
  ASSERT_TRUE(result.Loaded);
  EXPECT_EQ(listed, c.entries);
  EXPECT_EQ(LastSample + 1, c.samples);
  EXPECT_EQ(GPSCoordList.Count(), c.samples);
  EXPECT_NEAR(RecordingInfo->Distance, c.km, 1e-5);
  EXPECT_EQ(Recording->TimeText[0], QString::fromUtf8(c.first));
  EXPECT_EQ(Recording->TimeText[LastSample], QString::fromUtf8(c.last));
  EXPECT_EQ(RecordingInfo->Duration, QString::fromUtf8(c.duration));
  EXPECT_EQ(RecordingInfo->TourName, QString::fromUtf8(c.tourName));
}

INSTANTIATE_TEST_SUITE_P(
    Files, GpxCorpus,
    ::testing::Values(CorpusCase{"bike-tour-gpsies.gpx", true, 1, 199, 16.473128, "18:27:47", "19:14:53", "00:47:06",
                                 "DD-Tisa-Decin on GPSies.com"},
                      // One line of 42,444 characters; heart rates in gpxtpx:hr.
                      CorpusCase{"bike-tour-garmin-oregon-with-heartrate.gpx", true, 1, 204, 4.491337, "06:53:51",
                                 "07:04:00", "00:10:09", "02-MRT-12 19:53:30"},
                      // Millisecond stamps of a winter day: no hour to add in UTC.
                      CorpusCase{"Move_2014_01_16_19_48_44.gpx", true, 1, 669, 8.535502, "18:48:44", "19:16:20",
                                 "00:27:36", "Move"},
                      // A route of 5 route points and a track of 7 points without times:
                      // the preselected track alone, or (not interactive) both.
                      CorpusCase{"basecamp.gpx", true, 2, 7, 10.838055, "00:00:00", "00:00:00", "00:30:00", "Track"},
                      CorpusCase{"basecamp.gpx", false, 2, 12, 34.600926, "00:00:00", "00:00:00", "01:30:00", "Track"}),
    [](const auto& info) {
      std::string name = QString::fromUtf8(info.param.file).section(QLatin1Char('.'), 0, 0).toStdString();
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name + (info.param.interactive ? "" : "_all");
    });

// Millisecond stamps in UTC read in central Europe as the file's name says
// the ride began, 19:48:44, as they would with whole seconds.
TEST_F(GpxReaderTest, CorpusMillisecondStampsInCentralEurope) {
  SKIP_WITHOUT_CORPUS();
  zone_ = SystemTimeZoneInfo{true, -60, 0};
  SetSystemTimeZoneForTests(&zone_);
  const QByteArray file = CorpusFile("Move_2014_01_16_19_48_44.gpx");
  // The same file with its stamps cut to whole seconds.
  QString whole = QString::fromUtf8(file);
  whole.replace(QRegularExpression(QStringLiteral("\\.\\d+Z</time>")), QStringLiteral("Z</time>"));
  ASSERT_FALSE(whole.contains(QStringLiteral(".340Z")));
  for (const QByteArray& bytes : {file, whole.toUtf8()}) {
    ASSERT_TRUE(Import(bytes).Loaded);
    EXPECT_EQ(LastSample, 668);
    EXPECT_EQ(Recording->TimeText[0], QStringLiteral("19:48:44"));
    EXPECT_EQ(Recording->TimeText[LastSample], QStringLiteral("20:16:20"));
    EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("19:48:44"));
    EXPECT_EQ(RecordingInfo->Date, QStringLiteral("16.01.2014"));
    EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:27:36"));
  }
}

// Averages over every second of the duration and the riding time (whole
// minutes read short rides up to several per cent fast).
TEST_F(GpxReaderTest, CorpusAveragesCountTheSeconds) {
  SKIP_WITHOUT_CORPUS();
  struct Case {
    const char* file;
    int durationSeconds;
    const char* movingTime;
    int movingSeconds;
    const char* average;
    const char* movingAverage;
  };
  const Case cases[] = {
      // Moving from its first step on: the riding time is the whole duration.
      {"bike-tour-garmin-oregon-with-heartrate.gpx", 609, "00:10:09", 609, "26.55", "26.55"},
      {"bike-tour-gpsies.gpx", 2826, nullptr, 0, "20.98", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(Import(CorpusFile(c.file)).Loaded);
    const THRMGenType& info = *RecordingInfo;
    EXPECT_NEAR(info.AvgSpeed, info.Distance * 3600 / c.durationSeconds, 1e-9);
    EXPECT_EQ(QString::number(info.AvgSpeed, 'f', 2), QString::fromLatin1(c.average));
    if (!c.movingTime) continue;
    EXPECT_EQ(info.MovingTime, QString::fromLatin1(c.movingTime));
    EXPECT_NEAR(info.AvgMovingSpeed, info.Distance * 3600 / c.movingSeconds, 1e-9);
    EXPECT_EQ(QString::number(info.AvgMovingSpeed, 'f', 2), QString::fromLatin1(c.movingAverage));
  }
}

TEST_F(GpxReaderTest, CorpusHeartRatesAndElevations) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(Import(CorpusFile("bike-tour-garmin-oregon-with-heartrate.gpx")).Loaded);
  EXPECT_EQ(Recording->HeartRate[0], 158);
  EXPECT_EQ(Recording->Altitude[0], 52);
  EXPECT_EQ(Recording->HeartRate[203], 154);
  EXPECT_EQ(Recording->Altitude[203], 33);
  // Average and peak of the heart rates (another program's test, which
  // rounds the average, gives 152 and 169).
  EXPECT_EQ(RecordingInfo->AvgHeartRate, 151);
  EXPECT_EQ(RecordingInfo->PeakHeartRate, 169);
}

}  // namespace
