// Suunto and Sigma device logs through the import dispatcher: the kinds, the
// recordings and the messages that end a failed import.

#include "mainwindow/import/import_dispatcher.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "platform/dialog_service.h"
#include "platform/zip_archive.h"
#include "support/corpus.h"
#include "support/import_file_test.h"
#include "support/ride_figures.h"

#include <gtest/gtest.h>
#include <QDir>
#include "support/test_paths.h"

namespace {

// Builds small Suunto logs in memory, or takes Sigma and Suunto files from the corpus, imports
// each through the fixture and checks what the import leaves behind: the kind, the messages and
// the loaded recording. The text builders share one pattern, a sample every ten seconds from a
// full hour, so an expected time or count follows from the row's number. The recording and the
// options are global state that the next import overwrites, so checks belong directly after their
// import. Files that are refused still have to report their kind, and end in just one message.
const QString kUnknown = QString::fromUtf8(kImportUnknownFormatText);
const QString kConvertFailed = QString::fromUtf8(kImportConvertFailedText);

// An X6HR export of Count samples, ten seconds apart from 10:00:00.
QByteArray X6hrText(int count, const QByteArray& heartRate = "120") {
  QByteArray text =
      "Suunto X6HR\tLog\r\nStart\t\t01.05.2005 10:00:00\r\nLog name\t\t\tSee\r\n"
      "Sample interval\t\t10\ts\r\n\tSamples\r\nCalendar time\tTime\r\n";
  for (int i = 0; i < count; ++i) {
    // The seconds field is only i * 10 padded to two digits, with no carry into the minutes, so
    // more than 6 samples would write a second of 60. Heart rate goes in as raw bytes, which lets
    // a test put a word where the number belongs.
    text += "01.05.2005 10:00:" + QByteArray::number(i * 10).rightJustified(2, '0') + "\t0\t\t\t" + heartRate + "\t\t" +
            QByteArray::number(400 + i) + "\t\t\t\t\t\t\t\r\n";
  }
  return text;
}

// A log in the SDF layout, its times written with dots. The second column from the end grows by 40
// a row, which over ten seconds agrees with the constant 4.0 behind it. As in the X6HR text, the
// seconds do not carry, so count stays at 6 or below.
QByteArray SdfText(int count) {
  QByteArray text =
      "[HEADER]\r\nNAME=Runde\r\nSTARTTIME=01.05.2005 10.00.00\r\nINTERVAL=10\r\n"
      "[POINTS]\r\n";
  for (int i = 0; i < count; ++i) {
    text += "T6LOG,0,10.00." + QByteArray::number(i * 10).rightJustified(2, '0') + "," + QByteArray::number(400 + i) +
            ",0,0,130,0,0,0,0,0,0,0," + QByteArray::number(i * 40) + ",4.0\r\n";
  }
  return text;
}

// The XML that goes into an STE archive. DS grows by 30 every ten seconds, in step with the HS of
// 3.0. The one lap lies at 15 s, on purpose between the samples at 10 and 20 s, so a test can see
// which of them gets the mark.
QByteArray SteXml(int count) {
  QByteArray text =
      "<?xml version=\"1.0\"?>\r\n<LOG>\r\n<HEADER>\r\n<LOGTITLE>Lauf</LOGTITLE>\r\n"
      "<STARTTIME>01.05.2005 18.00.00</STARTTIME>\r\n</HEADER>\r\n<SAMPLES>\r\n";
  for (int i = 0; i < count; ++i) {
    text += "<SAMPLE><UTC>01.05.2005 18.00." + QByteArray::number(i * 10).rightJustified(2, '0') +
            "</UTC>\r\n<ALT>300</ALT>\r\n<HR>140</HR>\r\n<DS>" + QByteArray::number(i * 30) +
            "</DS>\r\n<HS>3.0</HS>\r\n</SAMPLE>\r\n";
  }
  return text + "</SAMPLES>\r\n<LAPS>\r\n<LAP>\r\n<L_ST>15</L_ST>\r\n</LAP>\r\n</LAPS>\r\n</LOG>\r\n";
}

class ImportSuuntoSlfTest : public ImportFileTest<> {
 protected:
  void SetUp() override {
    ImportFileTest::SetUp();
    // Starts from "nothing loaded", so that a true afterwards comes from the import under test and
    // a false means that the failed import left it alone.
    Options.RecordingLoaded = false;
    Options.MaxHeartRate = 195;
    ProfileSaveMode = 1;
  }

  // Packs the members in the order given and returns the archive's path. The contents are first
  // written under numbered names, while the names inside the archive come from the pairs; both
  // lists must keep the same order, as CreateZip gets them side by side. A failed packing is
  // recorded as a test failure, but the path is returned all the same.
  QString WriteArchive(const QString& name, const QList<QPair<QString, QByteArray>>& members) {
    QStringList files;
    QStringList names;
    for (int i = 0; i < members.size(); ++i) {
      files << Write(QStringLiteral("parts/%1").arg(i), members[i].second);
      names << members[i].first;
    }
    EXPECT_TRUE(CreateZip(folder_ + name, files, names));
    return folder_ + name;
  }
};

TEST_F(ImportSuuntoSlfTest, CorpusSigmaLogOfTheGermanDialect) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(ImportFile((TestCorpusDir() + QStringLiteral("/slf/Log_100502_0951.slf"))));
  EXPECT_EQ(lastKind_, ImportKind::SigmaSlf);
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(LastSample + 1, 254);
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("02.05.10"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("09:51:32"));
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("09:51:32"));
  EXPECT_EQ(Recording->TimeText[253], QStringLiteral("10:10:31"));
  // From 09:51:32 to 10:10:31 are 18 min 59 s, thus 1139 s after the first sample.
  EXPECT_EQ(Recording->Seconds[253], 1139);
  // Compared as text with two decimals, so that only a difference visible at that rounding fails.
  EXPECT_EQ(QString::number(RecordingInfo->Distance, 'f', 2), QStringLiteral("7.53"));
  EXPECT_EQ(RecordingInfo->PeakHeartRate, 145);
  EXPECT_EQ(Options.DataMode, 17);
}

// The wheel's revolutions fall unevenly into the entries (22 in one where
// the logged speed says 18): the ride keeps the wheel's distance and the
// logged maximum, and no step runs past it.
TEST_F(ImportSuuntoSlfTest, CorpusSigmaLogStepsFollowTheLoggedSpeed) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(ImportFile((TestCorpusDir() + QStringLiteral("/slf/Log_100502_0951.slf"))));
  EXPECT_EQ(QString::number(RecordingInfo->Distance, 'f', 2), QStringLiteral("7.53"));
  EXPECT_EQ(QString::number(RecordingInfo->MaxSpeed, 'f', 2), QStringLiteral("30.30"));
  ExpectRideFiguresAgree();
}

TEST_F(ImportSuuntoSlfTest, OtherDialectsAndTrekManagerFilesAreAnUnknownFormat) {
  SKIP_WITHOUT_CORPUS();
  // The later Sigma software's logs are named as such.
  const struct {
    const char* file;
    int kind;
    // What follows the general unknown-format text; empty where the message ends with that text.
    const char* layout;
  } rows[] = {
      {"slf/sigmaROX10example.slf", ImportKind::SigmaSlf,
       "\r\rSigma-Protokolle der neueren Sigma-Software (<Activity revision=\"400\">) werden nicht gelesen."},
      {"slf/Issue356-Test.slf", ImportKind::SigmaSlf,
       "\r\rSigma-Protokolle der neueren Sigma-Software (<Log revision=\"210\">) werden nicht gelesen."},
      {"sdf-other/stmsdf-track.sdf", ImportKind::SuuntoSdf, ""},
      {"sdf-other/stmsdf-route.sdf", ImportKind::SuuntoSdf, ""},
  };
  for (const auto& row : rows) {
    EXPECT_FALSE(ImportFile((TestCorpusDir() + QStringLiteral("/")) + QLatin1String(row.file))) << row.file;
    // The kind is known although the reader refused the file, so recognising a file and reading it
    // are checked apart.
    EXPECT_EQ(lastKind_, row.kind) << row.file;
    EXPECT_EQ(Messages(), QStringList{kUnknown + QString::fromUtf8(row.layout)}) << row.file;
    EXPECT_FALSE(Options.RecordingLoaded) << row.file;
  }
}

TEST_F(ImportSuuntoSlfTest, SuuntoLogs) {
  // The readme comes before the log, so a reader that simply took the first member would fail
  // here.
  const QString ste = WriteArchive(QStringLiteral("lauf.ste"),
                                   {{QStringLiteral("readme.txt"), "text"}, {QStringLiteral("log.xml"), SteXml(4)}});
  const struct {
    QString file;
    int kind;
    int samples;
    // The start plus ten seconds for each sample after the first: 5 samples from 10:00:00 end at
    // 10:00:40.
    QString lastTime;
  } rows[] = {
      {Write(QStringLiteral("x6hr.txt"), X6hrText(5)), ImportKind::SuuntoX6hr, 5, QStringLiteral("10:00:40")},
      {Write(QStringLiteral("t6.sdf"), SdfText(3)), ImportKind::SuuntoSdf, 3, QStringLiteral("10:00:20")},
      // The "[HEADER]" line makes any file an SDF log.
      {Write(QStringLiteral("t6.txt"), SdfText(2)), ImportKind::SuuntoSdf, 2, QStringLiteral("10:00:10")},
      {ste, ImportKind::SuuntoSte, 4, QStringLiteral("18:00:30")},
  };
  for (const auto& row : rows) {
    ASSERT_TRUE(ImportFile(row.file)) << qPrintable(row.file);
    EXPECT_EQ(lastKind_, row.kind) << qPrintable(row.file);
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(row.file);
    EXPECT_EQ(LastSample + 1, row.samples) << qPrintable(row.file);
    EXPECT_EQ(Recording->TimeText[row.samples - 1], row.lastTime) << qPrintable(row.file);
    EXPECT_EQ(Options.DataMode, 10) << qPrintable(row.file);
  }
  // The STE lap 15 s after the start marks the sample at 18:00:20.
  EXPECT_EQ(Recording->Comment[2], QStringLiteral("WP1 (18:00:15)"));
}

// Tells apart a log that is recognised but holds an unreadable value from one that gives no usable
// recording. A single sample is too short: the SDF text fails with 1 here, while the same text
// with 2 loads in the test above.
TEST_F(ImportSuuntoSlfTest, FailuresEndInTheirMessages) {
  const struct {
    const char* name;
    QByteArray data;
    QString message;
  } rows[] = {
      // The X6HR reader reports values that are no number as a conversion error.
      {"bad.txt", X6hrText(3, "hoch"), kConvertFailed},
      {"short.txt", X6hrText(1), kUnknown},
      {"short.sdf", SdfText(1), kUnknown},
      // A sampling rate of 0 gives no times: not a log this reader knows.
      {"rate0.slf",
       "<Log>\n<Information>\n<RadGroesse>2096</RadGroesse>\n<StartZeit>10:00:00</StartZeit>\n"
       "<SamplingRate>0</SamplingRate>\n</Information><LogEintraege>\n"
       "<Eintrag pause=\"0\" wp=\"0\"><RPLAbs>3</RPLAbs><Puls>100</Puls></Eintrag>\n"
       "<Eintrag pause=\"0\" wp=\"0\"><RPLAbs>3</RPLAbs><Puls>100</Puls></Eintrag>\n"
       "</LogEintraege></Log>\n",
       kUnknown},
  };
  for (const auto& row : rows) {
    EXPECT_FALSE(ImportFile(Write(QLatin1String(row.name), row.data))) << row.name;
    EXPECT_EQ(Messages(), QStringList{row.message}) << row.name;
  }
  // An STE archive without an "*.xml" member: its own bytes are no log.
  EXPECT_FALSE(ImportFile(WriteArchive(QStringLiteral("leer.ste"), {{QStringLiteral("a.txt"), "x"}})));
  // The archive still counts as STE, even though nothing in it could be read.
  EXPECT_EQ(lastKind_, ImportKind::SuuntoSte);
  EXPECT_EQ(Messages(), QStringList{kUnknown});
}

}  // namespace
