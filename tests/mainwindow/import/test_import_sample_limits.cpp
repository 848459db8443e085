// The sample limit of the imports: a file of the XML kinds within the limit
// imports whole, whatever the number of its tag lines; one beyond it gives
// the warning and keeps what its reader keeps. The files are built from real
// ones: the densest sample of a corpus file repeated, in that file's frame.

#include "mainwindow/import/import_dispatcher.h"
#include "model/import_finisher.h"
#include "model/recording.h"
#include "platform/zip_archive.h"
#include "support/corpus.h"
#include "support/import_file_test.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>

#include <functional>

namespace {

// A corpus file taken apart: the text before its first sample, its densest
// sample and the text after its last sample.
struct SampleFrame {
  QByteArray head;
  QByteArray sample;
  QByteArray tail;
};

SampleFrame FrameOf(const QByteArray& text, const QByteArray& open, const QByteArray& close) {
  SampleFrame frame;
  const qsizetype first = text.indexOf(open);
  const qsizetype last = text.lastIndexOf(close);
  if (first < 0 || last < first) return frame;
  frame.head = text.left(first);
  frame.tail = text.mid(last + close.size());
  for (qsizetype at = first; at >= 0 && at <= last; at = text.indexOf(open, at + 1)) {
    const qsizetype end = text.indexOf(close, at);
    if (end < 0) break;
    const QByteArray sample = text.mid(at, end + close.size() - at);
    if (sample.size() > frame.sample.size()) frame.sample = sample;
  }
  return frame;
}

QByteArray CorpusText(const char* path) {
  QFile file(TestCorpusDir() + QLatin1Char('/') + QLatin1String(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Training Center's first history layout, whose heart rate stands on
// its element's own line.
QByteArray HistoryHeartRate(QByteArray sample) {
  static const QRegularExpression value(
      QStringLiteral("<HeartRateBpm[^>]*>\\s*<Value>(\\d+)</Value>\\s*</HeartRateBpm>"));
  return QString::fromUtf8(sample).replace(value, QStringLiteral("<HeartRateBpm>\\1</HeartRateBpm>")).toUtf8();
}

class ImportSampleLimitTest : public TrainingCenterImportTest<> {
 protected:
  // Writes head, `count` samples and tail; each sample's time stamp (the
  // element `timeTag`, when given) one second after the one before.
  QString WriteRepeated(const QString& name, const SampleFrame& frame, int count, const QByteArray& timeTag) {
    const QString path = Path(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(frame.head);
    const QByteArray open = "<" + timeTag + ">";
    const QByteArray close = "</" + timeTag + ">";
    const qsizetype stampAt = timeTag.isEmpty() ? -1 : frame.sample.indexOf(open);
    const qsizetype stampEnd = stampAt < 0 ? -1 : frame.sample.indexOf(close, stampAt);
    const QDateTime start(QDate(2010, 5, 2), QTime(6, 0), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
      if (stampAt < 0 || stampEnd < 0) {
        file.write(frame.sample);
        continue;
      }
      file.write(frame.sample.left(stampAt + open.size()));
      file.write(start.addSecs(i).toString(Qt::ISODate).toLatin1());
      file.write(frame.sample.mid(stampEnd));
    }
    file.write(frame.tail);
    EXPECT_EQ(file.error(), QFileDevice::NoError);
    return path;
  }
};

TEST_F(ImportSampleLimitTest, FilesWithinTheLimitImportWholeAndOneBeyondKeepWhatTheirReaderKeeps) {
  SKIP_WITHOUT_CORPUS();
  const SampleFrame courseFile = FrameOf(CorpusText("tcx/course.tcx"), "<Trackpoint>", "</Trackpoint>");
  // A history run in the frame of the Training Center's first layout, its
  // track points those of the course.
  SampleFrame history;
  history.head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TrainingCenterDatabase>\n<History>\n<Running Name=\"Running\">\n"
      "<Run>\n<Lap StartTime=\"2010-05-02T06:00:00Z\">\n<Track>\n";
  history.sample = HistoryHeartRate(courseFile.sample);
  history.tail = "</Track>\n</Lap>\n</Run>\n</Running>\n</History>\n</TrainingCenterDatabase>\n";

  const struct {
    const char* name;
    SampleFrame frame;
    QByteArray timeTag;
    int kind;
    int keptBeyond;  // samples kept from a file of 55,001
  } cases[] = {
      // The German Sigma layout: one entry, fourteen tag lines.
      {"lang.slf",
       FrameOf(CorpusText("slf/Log_100502_0951.slf"), "<Eintrag", "</Eintrag>"),
       {},
       ImportKind::SigmaSlf,
       54999},
      {"lang.gpx", FrameOf(CorpusText("gpx/Move_2014_01_16_19_48_44.gpx"), "<trkpt", "</trkpt>"), "time",
       ImportKind::Gpx, 55000},
      {"lang.tcx", FrameOf(CorpusText("tcx/Forerunner405-Running_CadenceSensor.tcx"), "<Trackpoint>", "</Trackpoint>"),
       "Time", ImportKind::Tcx, 55000},
      {"lang.hst", history, "Time", ImportKind::Hst, 55000},
      // A Garmin course saved as ".crs" holds what the course file holds.
      {"lang.crs", courseFile, "Time", ImportKind::Crs, 55000},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.frame.sample.isEmpty()) << c.name;
    for (const int samples : {54999, 55001}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(samples));
      const QString file = WriteRepeated(QString::fromLatin1(c.name), c.frame, samples, c.timeTag);
      ASSERT_TRUE(ImportFile(file));
      EXPECT_EQ(lastKind_, c.kind);
      if (samples < 55000) {
        EXPECT_EQ(Messages(), QStringList());
        EXPECT_EQ(LastSample + 1, samples);
      } else {
        // One message: the limit and what was loaded.
        EXPECT_EQ(Messages(), QStringList{SampleLimitOutcomeText(c.keptBeyond)});
        EXPECT_EQ(LastSample + 1, c.keptBeyond);
      }
      QFile::remove(file);
    }
  }
}

TEST_F(ImportSampleLimitTest, LineReadersStillRefuseAFileOfMoreLinesThanSamples) {
  SKIP_WITHOUT_CORPUS();
  // A Polar file: its reader refuses 55,001 sample lines or more whole.
  QByteArray text = CorpusText("hrm/s710-cycling-metric.hrm");
  const qsizetype rows = text.indexOf("[HRData]");
  ASSERT_GT(rows, 0);
  const qsizetype firstRow = text.indexOf('\n', rows) + 1;
  const QByteArray row = text.mid(firstRow, text.indexOf('\n', firstRow) + 1 - firstRow);
  const SampleFrame polar{text.left(firstRow), row, {}};
  for (const int samples : {54999, 55001}) {
    SCOPED_TRACE(samples);
    const QString file = WriteRepeated(QStringLiteral("lang.hrm"), polar, samples, {});
    EXPECT_EQ(ImportFile(file), samples < 55000);
    EXPECT_EQ(Messages(), samples < 55000 ? QStringList() : QStringList{SampleLimitOutcomeText(0)});
    if (samples < 55000) EXPECT_EQ(LastSample + 1, samples);
  }
}

// A file of many samples: head, count rows (row(i) for sample i) and tail.
QByteArray Repeated(const QByteArray& head, int count, const std::function<QByteArray(int)>& row,
                    const QByteArray& tail = {}) {
  QByteArray text = head;
  for (int i = 0; i < count; ++i) text += row(i);
  return text + tail;
}

// A time of day i seconds after 10:00:00, "hh:mm:ss".
QByteArray ClockAfter(int i, int start = 36000) {
  return QTime(0, 0).addSecs((start + i) % 86400).toString(QStringLiteral("hh:mm:ss")).toLatin1();
}

QByteArray KmlOf(const QByteArray& coordinates) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml>\r\n<Document>\r\n<name>Lang</name>\r\n<Placemark>\r\n"
         "<LineString>\r\n<coordinates>\r\n" +
         coordinates + "</coordinates>\r\n</LineString>\r\n</Placemark>\r\n</Document>\r\n</kml>\r\n";
}
QByteArray KmlCoordinate(int i) { return "9.25," + QByteArray::number(48.0 + i * 0.00001, 'f', 5) + ",400"; }

// Every kind the import takes, beyond the limit: one message, which says
// what of the file was loaded or that nothing was, never a second box that
// calls the format unknown.
TEST_F(ImportSampleLimitTest, EveryKindBeyondTheLimitGivesOneMessageSayingWhatWasLoaded) {
  constexpr int kBeyond = MaxSamples + 1;
  const QByteArray kmlLines = KmlOf(Repeated({}, kBeyond, [](int i) { return KmlCoordinate(i) + "\r\n"; }));
  const struct {
    const char* name;
    int kind;
    std::function<QByteArray()> text;
    bool archive;  // the text as the member "doc.kml" of a ZIP archive named name
    int kept;      // the samples its reader keeps; 0: it refuses the file
  } cases[] = {
      {"lang.kml", ImportKind::Kml, [&] { return kmlLines; }, false, 0},
      {"eine-zeile.kml", ImportKind::Kml,
       [] { return KmlOf(Repeated({}, kBeyond, [](int i) { return KmlCoordinate(i) + ' '; }) + "\r\n"); }, false, 55000},
      {"lang.kmz", ImportKind::Kml, [&] { return kmlLines; }, true, 0},
      {"lang.ovl", ImportKind::Ovl,
       [] {
         return Repeated("[Symbol 1]\r\nTyp=3\r\nPunkte=" + QByteArray::number(kBeyond) + "\r\n", kBeyond, [](int i) {
           const QByteArray n = QByteArray::number(i);
           return "XKoord" + n + "=9.25\r\nYKoord" + n + "=" + QByteArray::number(48.0 + i * 0.00001, 'f', 5) + "\r\n";
         });
       },
       false, 0},
      {"lang.trk", ImportKind::Pcx5,
       [] {
         return Repeated("H  SOFTWARE NAME & VERSION\r\nI  PCX5 2.09\r\n\r\nH  COORDINATE SYSTEM\r\nU  LAT LON DM\r\n\r\n"
                         "H  TN A\r\nH  LATITUDE    LONGITUDE    DATE      TIME     ALT\r\n",
                         kBeyond, [](int i) {
                           return "T  N48" + QByteArray::number(i % 60).rightJustified(2, '0') +
                                  ".0000 E00915.0000 15-JAN-10 " + ClockAfter(i) + " 500\r\n";
                         });
       },
       false, 0},
      {"lang.fug", ImportKind::Fugawi,
       [] {
         return Repeated("# Each record\r\n", kBeyond, [](int i) {
           return QByteArray::number(48.0 + i * 0.00001, 'f', 5) + ",9.25,300,20100515," + ClockAfter(i).replace(":", "") +
                  ",\r\n";
         });
       },
       false, 0},
      {"lang.sdf", ImportKind::SuuntoSdf,
       [] {
         return Repeated("[HEADER]\r\nNAME=Runde\r\nSTARTTIME=01.05.2005 10.00.00\r\nINTERVAL=10\r\n[POINTS]\r\n", kBeyond,
                         [](int i) {
                           return "T6LOG,0," + ClockAfter(i).replace(':', '.') + "," + QByteArray::number(400 + i % 100) +
                                  ",0,0,130,0,0,0,0,0,0,0," + QByteArray::number(i * 4) + ",4.0\r\n";
                         });
       },
       false, 54999},
      {"x6hr.txt", ImportKind::SuuntoX6hr,
       [] {
         return Repeated("Suunto X6HR\tLog\r\nStart\t\t01.05.2005 10:00:00\r\nLog name\t\t\tSee\r\n"
                         "Sample interval\t\t1\ts\r\n\tSamples\r\nCalendar time\tTime\r\n",
                         kBeyond, [](int i) {
                           return "01.05.2005 " + ClockAfter(i) + "\t0\t\t\t120\t\t" + QByteArray::number(400 + i % 100) +
                                  "\t\t\t\t\t\t\t\r\n";
                         });
       },
       false, 0},
      {"tabelle.txt", ImportKind::RecordTable,
       [] {
         return Repeated("Satz\tPuls\tGeschw.\tx\tStrecke\tTemp\tH\xF6he\r\n", kBeyond, [](int i) {
           return "0\t120\t20\t\t" + QByteArray::number(i) + "\t185\t250\t\t\t\t\t" + ClockAfter(i) + "\r\n";
         });
       },
       false, 0},
      {"lang.trp", ImportKind::Trp,
       [] {
         return Repeated("0,12.06.2005,10:00:00,250,0,185,0,80,120\r\n", kBeyond,
                         [](int i) { return "1,," + ClockAfter(i + 5) + ",252,0,190,10,85,125\r\n"; });
       },
       false, 0},
      {"strecken.txt", ImportKind::ColumnText3,
       [] { return Repeated("Strecken\r\n", kBeyond, [](int i) { return QByteArray::number(i * 10) + "\t230\r\n"; }); },
       false, 0},
      {"ibike.csv", ImportKind::IBikeCsv,
       [] {
         return Repeated("iBike,10,metric\r\n2009,6,12,9,5,7\r\nSpeed,Wind,Power,Distance,Cadence,HR,Elevation,Slope\r\n"
                         "0,0,0,0,2.5,0,0,0\r\nSpeed (mph),Wind Speed (mph),Power (W),Distance (miles),Cadence (RPM),"
                         "Heartrate (BPM),Elevation (feet),Hill slope (%)\r\n",
                         kBeyond, [](int) { return QByteArray("10,0,100,0.1,80,120,200,0\r\n"); });
       },
       false, 54999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(c.name);
    QString file = Path(name);
    if (c.archive) {
      ASSERT_TRUE(CreateZipArchive(file, {ZipSource{QStringLiteral("doc.kml"), QString(), c.text()}}, 6));
    } else {
      file = Write(name, c.text());
    }
    const bool loaded = ImportFile(file);
    EXPECT_EQ(lastKind_, c.kind);
    EXPECT_EQ(loaded ? LastSample + 1 : 0, c.kept);
    EXPECT_EQ(Messages(), QStringList{SampleLimitOutcomeText(c.kept)});
    QFile::remove(file);
  }
}

}  // namespace
