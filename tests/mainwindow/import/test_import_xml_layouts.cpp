// Training Center documents laid out as their writers like (one tag a line,
// the whole activity on one line, a few long lines, tags paired on a line)
// read the same through the import dispatcher; a lap starts wherever its
// StartTime attribute stands; every stamp ending in "Z", with or without a
// fraction of its seconds, is moved from UTC, and so is one written with an
// offset of nothing ("+00:00").

#include "formats/gps_track_listing.h"
#include "mainwindow/import/import_dispatcher.h"
#include "model/options.h"
#include "model/recording.h"
#include "support/import_file_test.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One track point as its tags; the stamp's clock "hh:mm:ss" plus suffix.
QStringList PointTags(int i, const QString& clock) {
  return {QStringLiteral("<Trackpoint>"),
          QStringLiteral("<Time>2024-06-14T%1</Time>").arg(clock),
          QStringLiteral("<Position>"),
          QStringLiteral("<LatitudeDegrees>%1</LatitudeDegrees>").arg(48.0 + 0.0003 * i, 0, 'f', 6),
          QStringLiteral("<LongitudeDegrees>11.5</LongitudeDegrees>"),
          QStringLiteral("</Position>"),
          QStringLiteral("<AltitudeMeters>%1</AltitudeMeters>").arg(500 + i),
          QStringLiteral("<HeartRateBpm>"),
          QStringLiteral("<Value>%1</Value>").arg(120 + i % 30),
          QStringLiteral("</HeartRateBpm>"),
          QStringLiteral("</Trackpoint>")};
}

QString Clock(int seconds, const char* suffix) {
  return QStringLiteral("%1:%2:%3%4")
      .arg(16 + seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'))
      .arg(QLatin1String(suffix));
}

// A TCX activity of two laps (the second's tag as given), its points 10 s
// apart, as tags.
QStringList TcxTags(int points, const QString& secondLap = QStringLiteral("<Lap StartTime=\"2024-06-14T16:01:00Z\">"),
                    const std::function<QString(int)>& clock = {}) {
  QStringList tags{QStringLiteral("<TrainingCenterDatabase xmlns=\"http://www.garmin.com/xmlschemas/"
                                  "TrainingCenterDatabase/v2\">"),
                   QStringLiteral("<Activities>"), QStringLiteral("<Activity Sport=\"Biking\">"),
                   QStringLiteral("<Id>2024-06-14T16:00:00Z</Id>"),
                   QStringLiteral("<Lap StartTime=\"2024-06-14T16:00:00Z\">"), QStringLiteral("<Track>")};
  for (int i = 0; i < points; ++i) {
    if (i == points / 2) tags << QStringLiteral("</Track>") << QStringLiteral("</Lap>") << secondLap
                              << QStringLiteral("<Track>");
    tags << PointTags(i, clock ? clock(i) : Clock(i * 10, "Z"));
  }
  tags << QStringLiteral("</Track>") << QStringLiteral("</Lap>") << QStringLiteral("</Activity>")
       << QStringLiteral("</Activities>") << QStringLiteral("</TrainingCenterDatabase>");
  return tags;
}

// An HST history run of two laps, as tags.
QStringList HstTags(int points, const QString& secondLap = QStringLiteral("<Lap StartTime=\"2024-06-14T16:01:00Z\">")) {
  QStringList tags{QStringLiteral("<TrainingCenterDatabase>"), QStringLiteral("<History>"),
                   QStringLiteral("<Running Name=\"Running\">"), QStringLiteral("<Run>"),
                   QStringLiteral("<Lap StartTime=\"2024-06-14T16:00:00Z\">"), QStringLiteral("<Track>")};
  for (int i = 0; i < points; ++i) {
    if (i == points / 2) tags << QStringLiteral("</Track>") << QStringLiteral("</Lap>") << secondLap
                              << QStringLiteral("<Track>");
    QStringList point = PointTags(i, Clock(i * 10, "Z"));
    // HST writes the heart rate as the element's own value.
    point.replace(7, QStringLiteral("<HeartRateBpm>%1</HeartRateBpm>").arg(120 + i % 30));
    point.removeAt(9);
    point.removeAt(8);
    tags << point;
  }
  tags << QStringLiteral("</Track>") << QStringLiteral("</Lap>") << QStringLiteral("</Run>")
       << QStringLiteral("</Running>") << QStringLiteral("</History>") << QStringLiteral("</TrainingCenterDatabase>");
  return tags;
}

// A CRS course, as tags.
QStringList CrsTags(int points) {
  QStringList tags{QStringLiteral("<TrainingCenterDatabase>"), QStringLiteral("<Courses>"),
                   QStringLiteral("<CourseFolder Name=\"Touren\">"), QStringLiteral("<Course>"),
                   QStringLiteral("<Name>Runde</Name>"), QStringLiteral("<Track>")};
  for (int i = 0; i < points; ++i) {
    QStringList point = PointTags(i, Clock(i * 10, "Z"));
    point.replace(7, QStringLiteral("<HeartRateBpm>%1</HeartRateBpm>").arg(120 + i % 30));
    point.removeAt(9);
    point.removeAt(8);
    tags << point;
  }
  tags << QStringLiteral("</Track>") << QStringLiteral("</Course>") << QStringLiteral("</CourseFolder>")
       << QStringLiteral("</Courses>") << QStringLiteral("</TrainingCenterDatabase>");
  return tags;
}

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The layouts writers use.
enum class Layout { TagALine, OneLine, FewLongLines, PairedTags };

QByteArray LaidOut(const QStringList& tags, Layout layout) {
  switch (layout) {
    case Layout::TagALine:
      return kDeclaration + "\r\n" + tags.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    case Layout::OneLine:
      return kDeclaration + tags.join(QString()).toUtf8();
    case Layout::FewLongLines: {
      // A phone app's six lines: the root, the activity whole, the end.
      const QByteArray body = tags.mid(1, tags.size() - 2).join(QString()).toUtf8();
      return kDeclaration + "\n" + tags.first().toUtf8() + "\n" + body + "\n" + tags.last().toUtf8() +
             "\n<!-- written by an app -->\n";
    }
    case Layout::PairedTags: {
      // An element's start and its first child share a line, indented.
      QByteArray text = kDeclaration + "\n";
      for (int i = 0; i < tags.size(); ++i) {
        if (i % 2 == 0) text += "  ";
        text += tags[i].toUtf8();
        if (i % 2 == 1 || i + 1 == tags.size()) text += "\n";
      }
      return text;
    }
  }
  return {};
}

// What a recording holds after an import, to compare two of them.
QStringList Figures() {
  QStringList figures{QString::number(LastSample), QString::number(RecordingInfo->Distance),
                      RecordingInfo->Duration,     RecordingInfo->MovingTime,
                      RecordingInfo->StartTime,    RecordingInfo->TourName};
  for (int i = 0; i <= LastSample; ++i)
    figures << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(Recording->Distance[i])
                   .arg(Recording->Altitude[i])
                   .arg(Recording->HeartRate[i])
                   .arg(Recording->TimeText[i])
                   .arg(Recording->Comment[i]);
  return figures;
}

class ImportXmlLayoutsTest : public TrainingCenterImportTest<> {
 protected:
  // The import's figures, or a note of why it failed.
  QStringList ImportedFigures(const QString& name, const QByteArray& text) {
    if (!ImportFile(Write(name, text))) return {QStringLiteral("nicht geladen: ") + Messages().join(QLatin1Char('|'))};
    return Figures();
  }
};

TEST_F(ImportXmlLayoutsTest, EveryLayoutReadsAsOneTagALine) {
  const struct {
    const char* name;
    QStringList tags;
    int samples;
  } kinds[] = {
      {"aktivitaet.tcx", TcxTags(40), 40},
      {"lauf.hst", HstTags(40), 40},
      {"strecke.crs", CrsTags(40), 40},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const QStringList expected = ImportedFigures(QString::fromLatin1(kind.name), LaidOut(kind.tags, Layout::TagALine));
    ASSERT_EQ(expected.value(0), QString::number(kind.samples - 1)) << expected.join(QLatin1Char('\n')).toStdString();
    for (const Layout layout : {Layout::OneLine, Layout::FewLongLines, Layout::PairedTags}) {
      SCOPED_TRACE(int(layout));
      EXPECT_EQ(ImportedFigures(QString::fromLatin1(kind.name), LaidOut(kind.tags, layout)), expected);
    }
  }
}

TEST_F(ImportXmlLayoutsTest, ALapStartsWhereverItsStartTimeStands) {
  const QString lap = QStringLiteral(
      "<Lap xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\" StartTime=\"2024-06-14T16:01:00Z\">");
  for (const auto& [name, tags] : {std::pair{"runde.tcx", TcxTags(12, lap)}, std::pair{"runde.hst", HstTags(12, lap)}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ImportFile(Write(QString::fromLatin1(name), LaidOut(tags, Layout::TagALine))))
        << Messages().join(QLatin1Char('|')).toStdString();
    // The second lap begins at 16:01:00 (17:01:00 with the summer offset):
    // its marker stands on the first sample at or after it, beside the
    // start's.
    QStringList markers;
    for (int i = 0; i <= LastSample; ++i)
      if (!Recording->Comment[i].isEmpty()) markers << QStringLiteral("%1 %2").arg(i).arg(Recording->Comment[i]);
    EXPECT_EQ(markers, (QStringList{QStringLiteral("0 Start: (17:00:00)"), QStringLiteral("6 WP1 (17:01:00)")}))
        << markers.join(QLatin1Char('|')).toStdString();
  }

  // The listing takes the run's key from the attribute wherever it stands.
  GpsLines lines(QStringList{QStringLiteral("<History>"), QStringLiteral("<Running Name=\"Running\">"),
                             QStringLiteral("<Run>"), lap, QStringLiteral("<TotalTimeSeconds>60</TotalTimeSeconds>"),
                             QStringLiteral("<DistanceMeters>250</DistanceMeters>")});
  QList<GpsTrackEntry> entries;
  int kind = 0;
  ASSERT_EQ(ListTracksInFile(lines, entries, QString(), GpsFileKind::Hst, kind), 1);
  EXPECT_EQ(entries.value(0), (GpsTrackEntry{QStringLiteral("2024.06.14"), QStringLiteral("16:01:00"),
                                             QStringLiteral("2024-06-14T16:01:00Z"), QStringLiteral("250"), 1}));
}

TEST_F(ImportXmlLayoutsTest, StampsEndingInZAreUtcWhateverTheirFraction) {
  // An 18-minute session whose stamps carry milliseconds, one among them
  // without: every one is moved from UTC, by the summer hour.
  const auto mixed = [](int i) { return Clock(i * 7, i == 72 ? "Z" : ".000Z"); };
  ASSERT_EQ(mixed(72), QStringLiteral("16:08:24Z"));
  const auto exact = [](int i) { return Clock(i * 7, ".000Z"); };
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("app.tcx"), LaidOut(TcxTags(156, QStringLiteral("<Lap StartTime=\"2024-06-14T16:09:06.000Z\">"), mixed), Layout::TagALine))))
      << Messages().join(QLatin1Char('|')).toStdString();
  const QStringList mixedFigures = Figures();
  EXPECT_EQ(Recording->TimeText[72], QStringLiteral("17:08:24"));
  EXPECT_LT(RecordingInfo->MovingTime, QStringLiteral("00:19:00"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("17:00:00"));
  // The file reads as the same file with milliseconds throughout.
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("exakt.tcx"), LaidOut(TcxTags(156, QStringLiteral("<Lap StartTime=\"2024-06-14T16:09:06.000Z\">"), exact), Layout::TagALine))));
  EXPECT_EQ(Figures(), mixedFigures);

  // Stamps all in whole seconds and UTC gain the summer hour as well.
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("utc.tcx"), LaidOut(TcxTags(12), Layout::TagALine))));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("17:00:00"));
}

// A GPX of a summer morning read on a machine in central Europe: written
// with "+00:00" it starts at the local time of its first stamp, as the same
// file written with "Z" does; an offset of two hours keeps the clock as
// written.
TEST_F(ImportXmlLayoutsTest, AZeroOffsetStartsAtTheLocalTimeAsAZDoes) {
  const SystemTimeZoneInfo berlin{true, -60, 0};
  SetSystemTimeZoneForTests(&berlin);
  const auto gpx = [](const char* ending) {
    QByteArray text =
        kDeclaration + "\r\n<gpx version=\"1.1\" creator=\"app\">\r\n<trk><name>Morgenrunde</name><trkseg>\r\n";
    for (int i = 0; i < 12; ++i)
      text +=
          QStringLiteral("<trkpt lat=\"%1\" lon=\"11.5\"><ele>%2</ele><time>2026-07-05T08:%3:00%4</time></trkpt>\r\n")
              .arg(48.0 + 0.002 * i, 0, 'f', 6)
              .arg(500 + i)
              .arg(i, 2, 10, QLatin1Char('0'))
              .arg(QLatin1String(ending))
              .toUtf8();
    return text + "</trkseg></trk>\r\n</gpx>\r\n";
  };
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("utc.gpx"), gpx("Z"))));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("10:00:00"));
  const QStringList utc = Figures();
  for (const char* zero : {"+00:00", ".250+00:00"}) {
    SCOPED_TRACE(zero);
    ASSERT_TRUE(ImportFile(Write(QStringLiteral("null.gpx"), gpx(zero)))) << Messages().join(u'|').toStdString();
    EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("10:00:00"));
    EXPECT_EQ(Recording->TimeText[LastSample], QStringLiteral("10:11:00"));
    EXPECT_EQ(Figures(), utc);
  }
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("ost.gpx"), gpx("+02:00"))));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("08:00:00"));
  SetSystemTimeZoneForTests(nullptr);
}

}  // namespace
