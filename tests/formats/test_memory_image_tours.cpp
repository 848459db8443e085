// Decoding one tour of a memory image into the import buffer (ExtractTour).

#include "formats/memory_image.h"
#include "memory_image_fixtures.h"
#include "model/options.h"
#include "model/recording.h"
#include "support/empty_import_test.h"
#include "support/fake_main_window.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ciclo_fixture;

namespace {

// The tests reach ExtractTour in two ways: ExtractFirst() goes through the listing of a scan,
// Extract() takes the positions directly. Results land in the global ImportBuffer, RecordingInfo
// and Options, so checks must follow the extraction they belong to, before the next one overwrites
// them.
class CicloTourDecoding : public EmptyImportTest {
 protected:
  // Both options change the decoded values, so they get a known state before each test. A
  // MaxHeartRate of 0 means that no maximum is known and heart rates are not capped.
  void SetUp() override {
    EmptyImportTest::SetUp();
    Options.MaxHeartRate = 0;
    Options.SplitTimesAsRidingTime = false;
  }

  // Every call writes to the same path, so an earlier file of the test is replaced; extract it
  // before writing the next one.
  QString Write(const QByteArray& bytes) {
    const QString file = dir_.filePath(QStringLiteral("tour.dat"));
    EXPECT_TRUE(WriteImage(file, bytes));
    return file;
  }

  // Scans the file and extracts its first tour, as the raw-data window does.
  bool ExtractFirst(const QString& file, const QString& modelCode = QString(), QString* tourLine = nullptr) {
    std::unique_ptr<TCicloDirekt> scan = CreateCicloDecoderForClass(ProbeCicloRawFile(file));
    scan->FileName = file;
    const int status = scan->ScanTours();
    // A bad checksum still leaves a usable tour list, so it is accepted here as well as Ok.
    EXPECT_TRUE(status == CicloStatus::Ok || status == CicloStatus::BadChecksum) << status;
    // Entry 0 is the device line; the first tour is entry 1.
    if (scan->TourList.size() < 2) return false;
    const QStringList f = scan->TourList[1].split(u';');
    if (tourLine) *tourLine = scan->TourList[1];
    // Fields 6 and 7 of a tour line are the start and end positions in the image. The model code
    // goes along because the end time of a B715 is stored differently; tests can pass another code
    // to override it.
    return Extract(file, scan->HacHeader.Kind, f[6].toInt(), f[7].toInt(), f,
                   modelCode.isNull() ? scan->HacHeader.ModelCode : modelCode);
  }

  // Uses a new decoder, so nothing from a scan carries over unless it is passed in. Without fields
  // the header describes the worked example: 31.12.2007, 10:00, 18 min 45 s.
  bool Extract(const QString& file, int kind, int start, int end, const QStringList& fields = {},
               const QString& modelCode = QString()) {
    std::unique_ptr<TCicloDirekt> decoder = CreateCicloDecoderForKind(kind);
    // A kind without a decoder gives null here, which counts as a failed extraction.
    if (!decoder) return false;
    decoder->FileName = file;
    decoder->SetModelCode(modelCode);
    TCicloHeader header;
    header.TourName = QStringLiteral("Tour 1");
    header.Date = fields.value(2, QStringLiteral("31.12.2007"));
    // The listing gives the start time as hours and minutes, so the seconds are added.
    header.StartTime = fields.value(1, QStringLiteral("10:00")) + QStringLiteral(":00");
    header.Duration = fields.value(3, QStringLiteral("00:18:45"));
    decoder->SetHeader(header);
    return decoder->ExtractTour(start, end, kind);
  }

  // A HAC4 image with one tour. With the default layout its header is record 20, its ten data
  // records are 21 to 30 and its end record is 31.
  static TextImage Worked(const TourLayout& layout = TourLayout{}, int model = 0xB735) {
    TextImage image;
    SetHac4Header(image, model);
    AddTextTour(image, layout);
    return image;
  }

  // Receives the progress calls of the extraction, which the first test checks.
  FakeMainWindow main_;
  QTemporaryDir dir_;
};

// Positions are 5 + 40 * record, so 805 is record 20 and 1245 record 31; they stay the same for
// both line endings. A data record holds six samples of 20 s. Nine full records give 54 samples
// and 1080 s, and the last adds samples at 20, 40 and 45 s, which makes 57 samples and 1125 s, or
// 18:45.
TEST_F(CicloTourDecoding, WorkedExampleFromCrAndCrLfImages) {
  for (const bool crlf : {false, true}) {
    const QString file = Write(Worked().Bytes(crlf));
    ASSERT_TRUE(Extract(file, CicloKind::Hac4, 805, 1245)) << crlf;
    const THRMType& b = *ImportBuffer;
    ASSERT_EQ(ImportLastSample, 57);
    EXPECT_EQ(b.TimeText[0], QStringLiteral("10:00:00"));
    EXPECT_EQ(b.Altitude[0], 200);
    EXPECT_EQ(b.HeartRate[0], 100);
    EXPECT_EQ(b.TimeText[1], QStringLiteral("10:00:20"));
    EXPECT_EQ(b.TimeText[56], QStringLiteral("10:18:40"));
    EXPECT_EQ(b.TimeText[57], QStringLiteral("10:18:45"));
    // 18 km/h is 5 m/s, and over 1125 s that makes 5625 m.
    EXPECT_DOUBLE_EQ(b.Distance[57], 5.625);
    // ASSERT stops at the first wrong sample instead of reporting the same fault up to 56 times.
    for (int i = 1; i <= 56; ++i) ASSERT_DOUBLE_EQ(b.Speed[i], 18.0) << i;
    // The end 45 s into the last record cuts its third sample to 5 s: it
    // keeps the 25 m its pace rode in them, at the speed of every other.
    EXPECT_DOUBLE_EQ(b.Speed[57], 18.0);
    EXPECT_EQ(b.Altitude[57], 200);
    EXPECT_EQ(b.HeartRate[57], 100);
    EXPECT_EQ(b.Temperature[1], 20);
    EXPECT_EQ(b.Cadence[1], 80);
    EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:18:45"));
    EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Tour 1"));
    EXPECT_EQ(RecordingInfo->Date, QStringLiteral("31.12.2007"));
    EXPECT_EQ(RecordingInfo->Interval, 20);
    EXPECT_EQ(Options.DataMode, 2);
    EXPECT_EQ(Options.DataSourceType, 2);
    // The extraction also fills Recording, not just the import buffer.
    EXPECT_DOUBLE_EQ(Recording->Distance[LastSample], 5.625);
  }
  EXPECT_FALSE(main_.progress.isEmpty());
  EXPECT_TRUE(main_.calls.contains(QStringLiteral("HideProgress")));
}

TEST_F(CicloTourDecoding, DataModeAndHeartRateStepPerModel) {
  // Each sample: 10 m and a heart-rate step of +1.
  TourLayout layout{.Header = 20, .Mode = 0x03, .SampleWord = 0x100A};
  TextImage cm;
  cm.Set(16, 0, 0xB723);
  AddTextTour(cm, layout);
  TextImage hac4 = Worked(layout);
  BinaryImage pro(2);
  SetProHeader(pro);
  AddBinaryTour(pro, layout, 20, true);
  BinaryImage h5(3);
  SetH5LayoutB(h5);
  TourLayout h5Tour = layout;
  // The HAC5 ring starts at record 128, so a header at 20 would lie in front of it.
  h5Tour.Header = 130;
  AddBinaryTour(h5, h5Tour, 128, false);

  const struct {
    const char* name;
    QByteArray bytes;
    int dataMode;
    // The step of +1 counts double on the HAC4 and the Pro (100 + 2), once on the HAC5 (100 + 1),
    // and the CM414M gives no heart rate.
    int firstHeartRate;
  } cases[] = {{"CM414M", cm.Bytes(), 2, 0},
               {"HAC4", hac4.Bytes(), 2, 102},
               {"HAC4 Pro", pro.Bytes(), 11, 102},
               {"HAC5", h5.Bytes(), 12, 101}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ExtractFirst(Write(c.bytes))) << c.name;
    EXPECT_EQ(Options.DataMode, c.dataMode) << c.name;
    EXPECT_EQ(Options.DataSourceType, c.dataMode) << c.name;
    EXPECT_EQ(ImportBuffer->HeartRate[1], c.firstHeartRate) << c.name;
    EXPECT_DOUBLE_EQ(ImportBuffer->Distance[1], 0.10) << c.name;
  }
}

// Without a maximum the rate climbs unchecked to 100 + 14 * 57 = 898. With 150 known, the same
// samples stop at exactly 150.
TEST_F(CicloTourDecoding, HeartRateIsCappedOnlyWhenAMaximumIsKnown) {
  // +7 steps, times 2: 14 beats a sample from 100.
  const QString file = Write(Worked(TourLayout{.SampleWord = 0x700A}).Bytes());
  const struct { int maxHeartRate, peak; } cases[] = {{0, 100 + 14 * 57}, {150, 150}};
  for (const auto& c : cases) {
    Options.MaxHeartRate = static_cast<quint16>(c.maxHeartRate);
    ASSERT_TRUE(Extract(file, CicloKind::Hac4, 805, 1245));
    int peak = 0;
    for (int i = 0; i <= ImportLastSample; ++i) peak = std::max<int>(peak, ImportBuffer->HeartRate[i]);
    EXPECT_EQ(peak, c.peak) << c.maxHeartRate;
  }
}

TEST_F(CicloTourDecoding, HeartRateAndAltitudeSteps) {
  // Altitude step 17 (decoded 23 m) and a heart-rate step of -8 (x2): falls to 0.
  const int word = 0x8000 | 17 << 6 | 0x0A;
  ASSERT_TRUE(Extract(Write(Worked(TourLayout{.SampleWord = word}).Bytes()), CicloKind::Hac4, 805, 1245));
  EXPECT_EQ(ImportBuffer->Altitude[1], 223);
  EXPECT_EQ(ImportBuffer->Altitude[2], 246);
  EXPECT_EQ(ImportBuffer->HeartRate[1], 84);
  // Seven steps of -16 from 100 would give -12; the rate is held at 0 instead of going negative.
  EXPECT_EQ(ImportBuffer->HeartRate[7], 0);
}

// Cadence is stored once per record and interpolated towards the next record. Samples 0 and 1 show
// the record's own value, then each sample drops by a whole step of 2. The fifth step would lead
// from 1 to -1 and must end at 0.
TEST_F(CicloTourDecoding, CadenceInterpolationStopsAtZero) {
  TextImage image = Worked();
  image.Set(21, 1, 9);  // cadence 9, the next record 0
  image.Set(22, 1, 0);
  ASSERT_TRUE(Extract(Write(image.Bytes()), CicloKind::Hac4, 805, 1245));
  const int expected[] = {9, 9, 7, 5, 3, 1, 0};
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(ImportBuffer->Cadence[i], expected[i]) << i;
}

// A fall of exactly 16 degrees between records keeps the old value for the whole record, while a
// rise of 16 is interpolated like a smaller change. Sample 1 has the record's value and sample 6
// is five sixths of the way: from 20 to 10 that is about 11.67.
TEST_F(CicloTourDecoding, TemperatureDropOfSixteenIsNotInterpolated) {
  const struct {
    int cur, next;
    double sixth;
  } cases[] = {{30, 14, 30.0}, {10, 26, 10 + 5 * 16 / 6.0}, {20, 10, 20 - 5 * 10 / 6.0}};
  for (const auto& c : cases) {
    TextImage image = Worked();
    // Temperature is the high byte. Set() replaces the whole word, so the low byte has to be
    // written with it: 0 in the first data record, 0xBB in the next.
    image.Set(21, 0, c.cur << 8);
    image.Set(22, 0, c.next << 8 | 0xBB);
    ASSERT_TRUE(Extract(Write(image.Bytes()), CicloKind::Hac4, 805, 1245));
    EXPECT_DOUBLE_EQ(ImportBuffer->Temperature[0], c.cur);
    EXPECT_DOUBLE_EQ(ImportBuffer->Temperature[1], c.cur);
    EXPECT_NEAR(ImportBuffer->Temperature[6], c.sixth, 1e-9) << c.cur << " " << c.next;
  }
}

// The third data record begins 4:00 into the tour, so its marker lies at 4:30. That is between
// sample 13 (4:20) and sample 14 (4:40), and the comment goes to the later one. The option decides
// between time of day and time since the start, and the two texts also differ in the blank before
// the number.
TEST_F(CicloTourDecoding, MarkerCommentByTimeOfDayOrFromTheStart) {
  TextImage image = Worked();
  // The marker seconds share this word with the cadence; 80 keeps the cadence of the worked
  // example.
  image.Set(23, 1, 30 << 8 | 80);  // third data record, marker 30 s into it
  const QString file = Write(image.Bytes());
  const struct {
    bool fromStart;
    const char* comment;
  } cases[] = {{false, "Marke 1 (10:04:30)"}, {true, "Marke1 (00:04:30)"}};
  for (const auto& c : cases) {
    Options.SplitTimesAsRidingTime = c.fromStart;
    ASSERT_TRUE(Extract(file, CicloKind::Hac4, 805, 1245));
    EXPECT_EQ(ImportBuffer->Comment[14], QLatin1String(c.comment));
    EXPECT_TRUE(ImportBuffer->Comment[13].isEmpty());
    EXPECT_TRUE(ImportBuffer->Comment[15].isEmpty());
  }
}

// Scan and extraction each have to find the end time, so both must know the B715 rule. Read from
// the wrong byte, the end is 0 s into the last record, which leaves one sample after the first 54
// instead of three.
TEST_F(CicloTourDecoding, B715EndTimeFromTheLowByteInScanAndExtraction) {
  const QString file = Write(Worked(TourLayout{.EndTimeInLowByte = true}, 0xB715).Bytes());
  QString line;
  ASSERT_TRUE(ExtractFirst(file, QString(), &line));
  EXPECT_EQ(line.section(u';', 3, 3), QStringLiteral("00:18:45"));
  EXPECT_EQ(ImportLastSample, 57);
  EXPECT_EQ(ImportBuffer->TimeText[57], QStringLiteral("10:18:45"));

  // Without the model code the extraction would read the high byte (0).
  ASSERT_TRUE(Extract(file, CicloKind::Hac4, 805, 1245, {}, QStringLiteral("B735")));
  EXPECT_EQ(ImportLastSample, 55);
}

// Header 2043 leaves four text records, 2044 to 2047. The other six data records continue at 19,
// the first record of the ring, so the end record is 25. The end position is then smaller than the
// start, and that must not be taken for an error.
TEST_F(CicloTourDecoding, TourAcrossTheRingEnd) {
  const QString file = Write(Worked(TourLayout{.Header = 2043}).Bytes());
  ASSERT_TRUE(Extract(file, CicloKind::Hac4, 5 + 40 * 2043, 5 + 40 * 25));
  EXPECT_EQ(ImportLastSample, 57);
  EXPECT_DOUBLE_EQ(ImportBuffer->Distance[57], 5.625);

  BinaryImage h5(3);
  SetH5LayoutB(h5);
  // Header in the last record but two: data 4094, 4095, 128..135, end 136.
  const int end = AddBinaryTour(h5, TourLayout{.Header = 4093, .Mode = 0x03}, 128, false);
  ASSERT_EQ(end, 136);
  QString line;
  ASSERT_TRUE(ExtractFirst(Write(h5.Bytes()), QString(), &line));
  // The HAC5 positions are 6 + 16 * record, here 65494 for the start and 2182 for the end.
  EXPECT_EQ(line.section(u';', 6, 7), QStringLiteral("%1;%2").arg(6 + 16 * 4093).arg(6 + 16 * 136));
  EXPECT_EQ(ImportLastSample, 57);
  EXPECT_DOUBLE_EQ(ImportBuffer->Distance[ImportLastSample], 5.625);
}

// Only the Pro result drops the sample at the repeated time and ends at 56. The HAC4 keeps it for
// the same end byte, so its last two samples share one time.
TEST_F(CicloTourDecoding, ProDropsAFinalSampleThatRepeatsTheTime) {
  // End byte 40 on a 20 s tour: the final sample falls on the time of the
  // one before it.
  BinaryImage pro(2);
  SetProHeader(pro);
  AddBinaryTour(pro, TourLayout{.Header = 20, .Mode = 0x03, .EndByte = 40}, 20, true);
  ASSERT_TRUE(ExtractFirst(Write(pro.Bytes())));
  EXPECT_EQ(ImportLastSample, 56);

  ASSERT_TRUE(Extract(Write(Worked(TourLayout{.EndByte = 40}).Bytes()), CicloKind::Hac4, 805, 1245));
  EXPECT_EQ(ImportLastSample, 57);
}

// The listing and the extraction read the file separately, so the file may have changed in
// between. ExtractTour must check the records again and return false rather than trust the
// positions it is given.
TEST_F(CicloTourDecoding, ExtractionFailsOnAnImageThatNoLongerHoldsTheTour) {
  const TextImage good = Worked();
  TextImage badBcd = good;
  badBcd.Set(20, 2, 0x10A0);
  TextImage noDd = good;
  noDd.Set(31, 0, 0x0000);
  TextImage moved;
  SetHac4Header(moved);
  AddTextTour(moved, TourLayout{.Header = 21});
  QByteArray cut = good.Bytes();
  cut.truncate(60000);
  BinaryImage pro(2);
  SetProHeader(pro);
  AddBinaryTour(pro, TourLayout{.Header = 20, .Mode = 0x03}, 20, true);
  BinaryImage proNoCc = pro;
  // On the Pro the closing mark CC is in the last data record (30), whereas the DD of the HAC4 is
  // in the end record (31).
  proNoCc.Set(30, 0, 0);

  const struct {
    const char* name;
    QByteArray bytes;
    int kind, start, end;
  } cases[] = {
      {"bad BCD start time", badBcd.Bytes(), CicloKind::Hac4, 805, 1245},
      {"end marker not DD", noDd.Bytes(), CicloKind::Hac4, 805, 1245},
      {"tour moved since the listing", moved.Bytes(), CicloKind::Hac4, 805, 1245},
      {"text image cut short", cut, CicloKind::Hac4, 805, 1245},
      {"end beyond the image", good.Bytes(), CicloKind::Hac4, 805, 81925},
      {"binary image read as HAC5", pro.Bytes(), CicloKind::Hac5, 326, 502},
      {"binary without CC", proNoCc.Bytes(), CicloKind::Hac4Pro, 326, 502},
      {"negative position", pro.Bytes(), CicloKind::Hac4Pro, -10, 502},
      {"kind of no device", good.Bytes(), CicloKind::Unknown, 805, 1245},
  };
  for (const auto& c : cases) {
    const QString file = Write(c.bytes);
    std::unique_ptr<TCicloDirekt> decoder = CreateCicloDecoderForKind(c.kind);
    // No decoder is created for the unknown kind. The import class is then built directly, so that
    // ExtractTour itself gets the call and has to refuse the kind.
    if (!decoder) {
      EXPECT_EQ(c.kind, CicloKind::Unknown);
      decoder = std::make_unique<TCicloDirektImport>(false);
    }
    decoder->FileName = file;
    EXPECT_FALSE(decoder->ExtractTour(c.start, c.end, c.kind)) << c.name;
  }
  // The same Pro image with its CC extracts.
  ASSERT_TRUE(Extract(Write(pro.Bytes()), CicloKind::Hac4Pro, 326, 502));
}

TEST_F(CicloTourDecoding, H5CadenceNextToTheClosingRecordStaysEmpty) {
  BinaryImage h5(3);
  SetH5LayoutB(h5);
  AddBinaryTour(h5, TourLayout{.Header = 130, .DataRecords = 4, .Mode = 0x03, .Cadence = 90, .EndByte = 110}, 128,
                false);
  // What an earlier import left in the buffer.
  for (int i = 0; i <= 30; ++i) ImportBuffer->Cadence[i] = 77;
  ASSERT_TRUE(ExtractFirst(Write(h5.Bytes())));
  // Records 1 and 2 give 90; record 3 is followed by the "CC" record, which
  // itself gives none either.
  for (int i = 0; i <= 12; ++i) EXPECT_EQ(ImportBuffer->Cadence[i], 90) << i;
  for (int i = 13; i <= ImportLastSample; ++i) EXPECT_EQ(ImportBuffer->Cadence[i], 0) << i;
}

// Mode 0x01 records every 5 s. Smoothing is expected here although InterpolateSpeed is off, so it
// does not depend on that option.
TEST_F(CicloTourDecoding, ShortIntervalToursAreSmoothed) {
  BinaryImage h5(3);
  SetH5LayoutB(h5);
  TourLayout layout{.Header = 130, .DataRecords = 4, .Mode = 0x01, .EndByte = 7};
  AddBinaryTour(h5, layout, 128, false);
  // Alternate 10 m and 30 m samples in the first record.
  for (int k = 0; k < 6; ++k) h5.Set16(131, 4 + 2 * k, k % 2 ? 3 : 1);
  Options.InterpolateSpeed = false;
  ASSERT_TRUE(ExtractFirst(Write(h5.Bytes())));
  EXPECT_EQ(RecordingInfo->Interval, 5);
  // 10 m in 5 s is 7.2 km/h, 30 m 21.6 km/h; smoothing averages neighbours.
  EXPECT_DOUBLE_EQ(ImportBuffer->Speed[2], (7.2 + 21.6) / 2);
}

}  // namespace
