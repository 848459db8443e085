// PCX5 and Fugawi files through the import dispatcher: the kinds, the track
// choice and the messages that end a failed import.

#include "formats/gps_track_listing.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/import/import_dispatcher.h"
#include "model/import_finisher.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "platform/dialog_service.h"
#include "support/corpus.h"
#include "support/import_file_test.h"

#include <gtest/gtest.h>
#include <QFile>
#include "support/test_paths.h"

#include <algorithm>
#include <vector>

namespace {

// Builds small PCX5 and Fugawi texts in memory, or takes corpus files, and sends them through
// ImportFile to check what the dispatcher makes of them. The expected kind, return value and
// message list are compared first; after a successful import the checks go on to the globals
// Recording, RecordingInfo, LastSample and GPSCoordList. Two parties can settle the PCX5 track
// choice: the host, when a test gives it a selection, or the chooser window, whose openings the
// fixture counts. Both have to be prepared before ImportFile runs, because the choice is made
// during that call.
const QString kUnknown = QString::fromUtf8(kImportUnknownFormatText);
const QString kNoTrack = QString::fromUtf8(kImportNoTrackText);
const QString kConvertFailed = QString::fromUtf8(kImportConvertFailedText);

// The program's host, optionally with a chooser of its own that lists PCX5
// tracks and answers with Selection.
class ChoosingHost : public ProfileNotingHost {
 public:
  bool SelectGpsTracks(ImportContext& context, int requestedKind) override {
    // Noted before the branch, so that calls passed on to the base class are recorded as well.
    requested << requestedKind;
    if (!listsTracks) return ImportHost::SelectGpsTracks(context, requestedKind);
    context.DetectedKind = GpsFileKind::Pcx5;
    context.Tracks = selection;
    return true;
  }
  bool listsTracks = false;
  QStringList selection;
  QList<int> requested;
};

// Supplies the "LAT LON DM" line that the readable tracks depend on. Pcx5Messages leaves this
// helper out where the coordinate system itself is missing or given in degrees.
QByteArray Pcx5File(const QByteArray& tracks) {
  return "H  SOFTWARE NAME & VERSION\r\nI  PCX5 2.09\r\n\r\nH  COORDINATE SYSTEM\r\n"
         "U  LAT LON DM\r\n\r\n" +
         tracks;
}
// The running number is both the minute of latitude and the minute of the time: Pcx5Track("Zwei",
// 2, 20) gives N4820.0000 at 10:20:00 with height 500, then N4821.0000 at 10:21:00 with 501. Keep
// firstMinute + points at 60 or below, or the minutes are no longer valid.
QByteArray Pcx5Track(const QByteArray& name, int points, int firstMinute = 0) {
  QByteArray text = "H  TN " + name + "\r\nH  LATITUDE    LONGITUDE    DATE      TIME     ALT\r\n";
  for (int i = 0; i < points; ++i) {
    // The first arg fills both places marked %1, padded to two digits, because the coordinate and
    // time columns have a fixed width.
    text += QStringLiteral("T  N48%1.0000 E00915.0000 15-JAN-10 10:%1:00 %2\r\n")
                .arg(firstMinute + i, 2, 10, QLatin1Char('0'))
                .arg(500 + i)
                .toLatin1();
  }
  return text;
}

class ImportPcx5FugawiTest : public ImportFileTest<ChoosingHost> {
 protected:
  // The options are globals that outlive a test, so they are reset after the base class has done
  // its own setup. RecordingLoaded must start false for the closed chooser test to show that the
  // import did not set it.
  void SetUp() override {
    ImportFileTest::SetUp();
    Options.KmzFolder.clear();
    Options.RecordingLoaded = false;
    ProfileSaveMode = 1;
  }

  ChooserTakesPreselection chooser_;
};

// ---- PCX5 ----------------------------------------------------------------------------------------

TEST_F(ImportPcx5FugawiTest, CorpusPcx5Files) {
  SKIP_WITHOUT_CORPUS();
  const struct {
    const char* file;
    int samples;  // -1: unknown format
  } rows[] = {{"pcx.trk", 64}, {"dusky.trk", -1}, {"compegps.trk", -1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const bool loaded = ImportFile((TestCorpusDir() + QStringLiteral("/pcx5/")) + QLatin1String(row.file));
    EXPECT_EQ(lastKind_, ImportKind::Pcx5);
    EXPECT_EQ(loaded, row.samples > 0);
    if (row.samples > 0) {
      // LastSample is the index of the last sample, so the 64 samples of pcx.trk leave it at 63.
      EXPECT_EQ(LastSample + 1, row.samples);
      EXPECT_TRUE(Messages().isEmpty());
      EXPECT_EQ(RecordingInfo->Date, QStringLiteral("25.05.2002"));  // 25-MAY-02
      EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("meridian"));
      EXPECT_EQ(GPSCoordList.Count(), row.samples);
    } else {
      EXPECT_EQ(Messages(), QStringList{kUnknown});
    }
  }
  // The program's host lists nothing, so the reader asked for the track.
  EXPECT_EQ(chooser_.shown, 1);
}

// All cases are recognised as PCX5 and then fail for different reasons: no coordinate system line,
// a track of one point, a latitude with a letter in it, and degrees in place of minutes. In
// "no-number.trk" the two loose T lines continue track B, which then has three points against the
// two of A.
TEST_F(ImportPcx5FugawiTest, Pcx5Messages) {
  const struct {
    const char* name;
    QByteArray text;
    QString message;
  } cases[] = {
      {"no-system.trk",
       "H  TN A\r\nH  LATITUDE\r\nT  N4800.0000 E00915.0000 15-JAN-10 10:00:00 1\r\n"
       "T  N4801.0000 E00915.0000 15-JAN-10 10:01:00 1\r\n",
       kUnknown},
      {"one-point.trk", Pcx5File(Pcx5Track("Kurz", 1)), kNoTrack},
      {"no-number.trk",
       // In "B", the track the chooser proposes.
       Pcx5File(Pcx5Track("A", 2) + Pcx5Track("B", 1, 10) +
                "T  N48x1.0000 E00915.0000 15-JAN-10 10:11:00 1\r\n"
                "T  N4812.0000 E00915.0000 15-JAN-10 10:12:00 1\r\n"),
       kConvertFailed},
      {"deg.trk",
       "U  LAT LON DEG\r\nH  TN A\r\nH  LATITUDE\r\nT  N35.5406968 W082.1234567 15-JAN-10 10:00:00 1\r\n"
       "T  N35.5406968 W082.1234567 15-JAN-10 10:01:00 1\r\n",
       kConvertFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ImportFile(Write(QLatin1String(c.name), c.text)));
    EXPECT_EQ(lastKind_, ImportKind::Pcx5);
    // The whole list is compared, so a second message, or one left over from the case before,
    // fails the test too.
    EXPECT_EQ(Messages(), QStringList{c.message});
  }
}

TEST_F(ImportPcx5FugawiTest, Pcx5TracksChosenByTheHostAreReadWithoutAskingAgain) {
  host_.listsTracks = true;
  host_.selection = {QStringLiteral("Zwei")};
  const QString file = Write(QStringLiteral("zwei.trk"), Pcx5File(Pcx5Track("Eins", 3) + Pcx5Track("Zwei", 2, 20)));
  ASSERT_TRUE(ImportFile(file));
  // One entry means the host was asked once.
  EXPECT_EQ(host_.requested, QList<int>{GpsFileKind::Pcx5});
  EXPECT_EQ(chooser_.shown, 0);
  // The count tells the tracks apart: Zwei ends at index 1, Eins would end at 2 and both together
  // at 4. The first height is 500 in either track, so the start time and the name have to confirm
  // the choice.
  EXPECT_EQ(LastSample, 1);
  EXPECT_EQ(Recording->Altitude[0], 500);
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("10:20:00"));
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Zwei"));
}

TEST_F(ImportPcx5FugawiTest, ClosingThePcx5ChooserEndsWithoutAMessage) {
  // Must be set before the import, since the chooser opens inside ImportFile and the hook answers
  // it there in place of a user.
  SetTrackChooserHook([](TFormGPSRo& form) { form.FlatButton2Click(); });
  EXPECT_FALSE(ImportFile(Write(QStringLiteral("t.trk"), Pcx5File(Pcx5Track("A", 3)))));
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_FALSE(Options.RecordingLoaded);
}

// Without the user every track is read and no chooser asks.
TEST_F(ImportPcx5FugawiTest, Pcx5WithoutTheUserReadsEveryTrack) {
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("t.trk"), Pcx5File(Pcx5Track("A", 3) + Pcx5Track("B", 2, 30))), false));
  EXPECT_EQ(chooser_.shown, 0);
  // Three points of A and two of B make five samples, the last at index 4.
  EXPECT_EQ(LastSample, 4);
}

TEST_F(ImportPcx5FugawiTest, Pcx5LineLimitWarnsBeforeReading) {
  // Two points are enough here: the blank lines added below bring the file over the limit, which
  // shows that lines are counted and not points.
  QByteArray text = Pcx5File(Pcx5Track("A", 2));
  while (text.count('\n') < MaxSamples + 1) text += "\r\n";
  EXPECT_FALSE(ImportFile(Write(QStringLiteral("lang.trk"), text)));
  EXPECT_EQ(Messages(), QStringList{SampleLimitOutcomeText(0)});
  // The chooser still opens once, so the track is chosen before the limit ends the import, and the
  // empty coordinate list shows that no point was stored.
  EXPECT_EQ(chooser_.shown, 1);
  EXPECT_EQ(GPSCoordList.Count(), 0);
}

// ---- Fugawi -------------------------------------------------------------------------------------

TEST_F(ImportPcx5FugawiTest, CorpusFugawiFiles) {
  SKIP_WITHOUT_CORPUS();
  for (const char* name : {"fugawi.txt", "fugawi.notime.txt"}) {
    SCOPED_TRACE(name);
    const QString source = (TestCorpusDir() + QStringLiteral("/fugawi/")) + QLatin1String(name);
    // Their first line has none of the Fugawi marks: no reader takes them.
    EXPECT_FALSE(ImportFile(source));
    EXPECT_EQ(lastKind_, ImportKind::Unknown);
    EXPECT_EQ(Messages(), QStringList{kUnknown});
    // As ".FUG" the empty first field (or a name) is no latitude.
    const QString copy = folder_ + QString::fromLatin1(name).section(QLatin1Char('.'), 0, -2) + QStringLiteral(".FUG");
    // QFile::copy does not overwrite, so the two copies need different names. Dropping just the
    // last dotted part gives "fugawi.FUG" and "fugawi.notime.FUG".
    ASSERT_TRUE(QFile::copy(source, copy));
    EXPECT_FALSE(ImportFile(copy));
    EXPECT_EQ(lastKind_, ImportKind::Fugawi);
    EXPECT_EQ(Messages(), QStringList{kConvertFailed});
  }
}

TEST_F(ImportPcx5FugawiTest, FugawiFiles) {
  // The same three rows stand under three different headers, so the header and the extension are
  // all that varies between the "tour" cases.
  const QByteArray data =
      "48.5,9.25,500,20100515,101500,\r\n48.51,9.25,510,20100515,101600,\r\n"
      "48.52,9.25,520,20100515,101700,\r\n";
  const struct {
    const char* name;
    QByteArray text;
    int kind;
    // The sign decides whether the import should load, and the negative value picks the message.
    // In "ohne.txt" the line "kaputt" is passed over, which leaves three samples from four lines.
    int samples;  // -1: unknown format, -2: the conversion failed
  } cases[] = {
      {"tour.fug", "# Header\r\n" + data, ImportKind::Fugawi, 3},
      {"tour.txt", "# Each record: lat,lon,alt,date,time\r\n" + data, ImportKind::Fugawi, 3},
      {"tour2.txt", "#L\xe4ngen- und Breitengrade\r\n" + data, ImportKind::Fugawi, 3},
      // Only header lines: no data line to convert. One point: no track.
      {"kopf.fug", "# Header\r\n# more\r\n", ImportKind::Fugawi, -2},
      {"punkt.fug", "# Header\r\n48.5,9.25,500,20100515,101500,\r\n", ImportKind::Fugawi, -1},
      {"ohne.txt",
       "# Felder: Hoehe,Datum,Zeit,Speed,Distanz\r\n100,20100515,101500,10,0\r\n"
       "101,20100515,101510,11,30\r\nkaputt\r\n102,20100515,101520,12,60\r\n",
       ImportKind::FugawiNoGps, 3},
      {"ohne-daten.txt", "Felder:\r\nkaputt\r\n", ImportKind::FugawiNoGps, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool loaded = ImportFile(Write(QLatin1String(c.name), c.text));
    EXPECT_EQ(lastKind_, c.kind);
    EXPECT_EQ(loaded, c.samples > 0);
    if (c.samples > 0) {
      EXPECT_EQ(LastSample + 1, c.samples);
      EXPECT_TRUE(Messages().isEmpty());
      EXPECT_EQ(RecordingInfo->Date, QStringLiteral("15.05.2010"));
    } else {
      EXPECT_EQ(Messages(), QStringList{c.samples == -2 ? kConvertFailed : kUnknown});
    }
  }
}

// A height beyond any on earth is none in these readers too: it takes the
// heights around it (the last given one after the last), and the ride lasts
// its whole span, the point with it included.
TEST_F(ImportPcx5FugawiTest, AHeightOffTheEarthTakesTheHeightsAroundIt) {
  // Written out here because Pcx5Track can only give rising heights, and two of these have to be
  // impossible.
  QByteArray pcx5 = "H  TN HOCH\r\nH  LATITUDE    LONGITUDE    DATE      TIME     ALT\r\n";
  for (int i = 0; i < 20; ++i)
    pcx5 += QStringLiteral("T  N48%1.0000 E00915.0000 15-JAN-10 10:%1:00 %2\r\n")
                .arg(i, 2, 10, QLatin1Char('0'))
                .arg(i == 7    ? 12000
                     : i == 19 ? -5000
                               : 500 + i)
                .toLatin1();
  std::vector<int> pcx5Heights;
  // Point 7 lies between 506 and 508 and so comes back as 507, which is again 500 + i. Point 19
  // has nothing after it and repeats the 518 of point 18.
  for (int i = 0; i < 20; ++i) pcx5Heights.push_back(i == 19 ? 518 : 500 + i);
  const struct {
    const char* name;
    QByteArray text;
    int kind;
    // In "hoch.fug" 1e9 between 510 and 530 becomes 520, and the closing -20000 becomes 530.
    std::vector<int> heights;  // of the samples, as read
    const char* duration;
  } cases[] = {
      {"hoch.trk", Pcx5File(pcx5), ImportKind::Pcx5, pcx5Heights, "00:19:00"},
      {"hoch.fug",
       "# Header\r\n48.50,9.25,500,20100515,101500,\r\n48.51,9.25,510,20100515,101600,\r\n"
       "48.52,9.25,1e9,20100515,101700,\r\n48.53,9.25,530,20100515,101800,\r\n"
       "48.54,9.25,-20000,20100515,101900,\r\n",
       ImportKind::Fugawi,
       {500, 510, 520, 530, 530},
       "00:04:00"},
      {"hoch.txt",
       "# Felder: Hoehe,Datum,Zeit,Speed,Distanz\r\n100,20100515,101500,10,0\r\n99999,20100515,101510,11,30\r\n"
       "102,20100515,101520,12,60\r\n-1000000,20100515,101530,12,90\r\n",
       ImportKind::FugawiNoGps,
       {100, 101, 102, 102},
       "00:00:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ImportFile(Write(QLatin1String(c.name), c.text))) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lastKind_, c.kind);
    EXPECT_TRUE(Messages().isEmpty());
    // An assertion that ends the test, because the loop below indexes heights by LastSample and
    // would run past its end if the counts differed.
    ASSERT_EQ(LastSample + 1, static_cast<int>(c.heights.size()));
    for (int k = 0; k <= LastSample; ++k) EXPECT_EQ(Recording->Altitude[k], c.heights[k]) << k;
    const auto [lowest, highest] = std::minmax_element(c.heights.begin(), c.heights.end());
    EXPECT_EQ(RecordingInfo->MinAltitude, *lowest);
    EXPECT_EQ(RecordingInfo->MaxAltitude, *highest);
    // The expected heights never fall, so the climb cannot exceed the highest less the first, 18
    // for the PCX5 ride. An impossible height left in the recording would break this bound or the
    // descent below.
    EXPECT_LE(RecordingInfo->Ascent, *highest - c.heights.front());
    EXPECT_LE(RecordingInfo->Descent, 0);
    EXPECT_EQ(RecordingInfo->Duration, QLatin1String(c.duration));
    // The small margin allows for rounding where the average and the maximum are practically
    // equal.
    EXPECT_LE(RecordingInfo->AvgSpeed, RecordingInfo->MaxSpeed + 1e-9);
  }
}

}  // namespace
