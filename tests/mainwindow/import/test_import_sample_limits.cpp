// The sample limit of the imports: a file of the XML kinds within the limit
// imports whole, whatever the number of its tag lines; one beyond it gives
// the warning and keeps what its reader keeps. The files are built from real
// ones: the densest sample of a corpus file repeated, in that file's frame.

#include "mainwindow/import/import_dispatcher.h"
#include "model/recording.h"
#include "support/corpus.h"
#include "support/import_file_test.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QString kLimitWarning = QStringLiteral("\rImportdatensatz übersteigt das Limit von 55000 Datenpunkten!");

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
      const int warnings = static_cast<int>(Messages().count(kLimitWarning));
      if (samples < 55000) {
        EXPECT_EQ(warnings, 0) << Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(LastSample + 1, samples);
      } else {
        EXPECT_EQ(warnings, 1) << Messages().join(QLatin1Char('|')).toStdString();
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
    EXPECT_EQ(static_cast<int>(Messages().count(kLimitWarning)), samples < 55000 ? 0 : 1);
    if (samples < 55000) EXPECT_EQ(LastSample + 1, samples);
  }
}

}  // namespace
