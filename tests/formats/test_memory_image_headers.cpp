// The device headers of the memory images: model, settings, totals and line 0.

#include "formats/memory_image.h"
#include "memory_image_fixtures.h"
#include "model/time_utils.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ciclo_fixture;

namespace {

// Each test builds an image in memory, changes the words it is about and passes the bytes to
// Scan(). The checks then look at three results of one run: the status, the header fields and
// TourList entry 0, the semicolon-separated device line that comes before the tours.
class CicloDeviceHeader : public ::testing::Test {
 protected:
  // The clock set by SetNowForTests() outlives a test, so it is given back here with a null
  // QDateTime. Otherwise a date pinned for one test would decide the "today" of the next.
  void TearDown() override { SetNowForTests(QDateTime()); }

  // Copies of what the decoder held after the scan, since the decoder itself is destroyed when
  // Scan() returns. Status starts at -1, so a result that was never filled in differs from a real
  // scan.
  struct Result {
    int Status = -1;
    QStringList List;
    TKopfdatenHac Header;
    // Filled in for the HAC5 decoder class alone; for the other classes it stays 0.
    int RingStart = 0;
  };

  // Runs the same path as a real file: write, probe for the decoder class, create the decoder,
  // scan. Each call overwrites header.dat, so a test can scan several images in turn. The
  // modification time matters for models whose image lacks a full date: B715 takes its year from
  // it and the HAC5 its whole date.
  Result Scan(const QByteArray& bytes, const QDateTime& modified = QDateTime()) {
    const QString file = dir_.filePath(QStringLiteral("header.dat"));
    EXPECT_TRUE(WriteImage(file, bytes, modified));
    std::unique_ptr<TCicloDirekt> decoder = CreateCicloDecoderForClass(ProbeCicloRawFile(file));
    decoder->FileName = file;
    Result result;
    result.Status = decoder->ScanTours();
    result.List = decoder->TourList;
    result.Header = decoder->HacHeader;
    // The ring start belongs to the HAC5 class, so the cast yields null for the other decoders and
    // RingStart keeps its 0.
    if (auto* h5 = dynamic_cast<TCicloDirektImportH5*>(decoder.get())) result.RingStart = h5->RingStart;
    return result;
  }

  // Midday keeps the calendar day well away from midnight, where a shift of an hour or two could
  // change the expected date.
  static QDateTime Noon(int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(12, 0)); }

  QTemporaryDir dir_;
};

// ---- Text image ---------------------------------------------------------------------------

TEST_F(CicloDeviceHeader, Hac4ValuesAndLineZero) {
  TextImage image;
  SetHac4Header(image, 0xB735);
  image.Set(16, 1, 2155);  // wheel
  image.Set(16, 2, 85);    // total weight
  image.Set(16, 3, 420);   // start altitude
  image.Set(16, 4, 160);
  image.Set(16, 5, 120);
  image.Set(16, 6, 150);
  image.Set(16, 7, 110);
  image.Set(17, 0, 0x0130);  // count-down 01:30
  image.Set(17, 4, 12345);   // odometer km
  image.Set(18, 0, 8000);    // ascent
  image.Set(18, 1, 7900);    // descent
  // Without a tour the scan of a text image ends in NoUsableTour, so the Ok below needs this one.
  AddTextTour(image, TourLayout{});
  const Result r = Scan(image.Bytes());
  ASSERT_EQ(r.Status, CicloStatus::Ok);
  // The riding time 05:30 and the date 2.1.2008 are not set in this test; they come from the
  // fixture. The HAC4 has no second riding time, which leaves field 6 empty, while the two fields
  // after it show 0.
  EXPECT_EQ(r.List[0], QStringLiteral("B735;05:30;12345;8000;7900;2.1.2008;;0;0;;;;;"));
  // Thirteen separators make fourteen fields. The empty ones at the end count too, because code
  // that reads the line goes by field position.
  EXPECT_EQ(r.List[0].split(u';').size(), 14);
  EXPECT_EQ(r.Header.Kind, CicloKind::Hac4);
  EXPECT_EQ(r.Header.WheelSize1, 2155);
  EXPECT_EQ(r.Header.TotalWeight, 85);
  EXPECT_EQ(r.Header.StartAltitude, 420);
  EXPECT_EQ(r.Header.HrUpper1, 160);
  EXPECT_EQ(r.Header.HrLower2, 110);
  EXPECT_EQ(r.Header.CountDown1First + u':' + r.Header.CountDown1Second, QStringLiteral("01:30"));
}

// The bytes of w3 are in reverse order of weight: the low byte holds the hundreds of hours, the
// high byte the hours. 0x0512 therefore reads as 12 hundreds and 05 hours, and with the minutes 30
// from w4 this gives 1205:30. Hundreds of zero are not shown, so 0x0500 gives plain 05:30.
TEST_F(CicloDeviceHeader, Hac4RidingTimeFromTheBcdWords) {
  const struct {
    int w3, w4;
    const char* expected;
  } cases[] = {{0x0512, 0x0030, "1205:30"},
               {0x0500, 0x0030, "05:30"},
               {0x0001, 0x0015, "100:15"},
               // Digits that are not decimal show no riding time.
               {0x05A2, 0x0030, "00:00"},
               {0x0500, 0x003F, "00:00"}};
  for (const auto& c : cases) {
    TextImage image;
    SetHac4Header(image);
    image.Set(18, 3, c.w3);
    image.Set(18, 4, c.w4);
    EXPECT_EQ(Scan(image.Bytes()).Header.RideTime1, QLatin1String(c.expected)) << c.w3;
  }
}

// The model code sits in word 0 of record 16. A code the text class does not know, here 0x1234, is
// treated as a B715 and also reported under that name, not under its own number.
TEST_F(CicloDeviceHeader, TextModelCodes) {
  const struct {
    int code;
    const char* model;
    int kind;
  } cases[] = {{0xB723, "B723", CicloKind::Cm414m},
               {0xB735, "B735", CicloKind::Hac4},
               {0xB734, "B734", CicloKind::Hac4},
               {0xB715, "B715", CicloKind::Hac4},
               {0x1234, "B715", CicloKind::Hac4}};
  for (const auto& c : cases) {
    TextImage image;
    SetHac4Header(image, c.code);
    const Result r = Scan(image.Bytes());
    EXPECT_EQ(r.Header.ModelCode, QLatin1String(c.model)) << c.code;
    EXPECT_EQ(r.Header.Kind, c.kind) << c.code;
    // The text class never answers "unknown computer".
    EXPECT_EQ(r.Status, CicloStatus::NoUsableTour) << c.code;
  }
}

TEST_F(CicloDeviceHeader, B715TakesTheFileYearAndNoRidingTime) {
  for (const int code : {0xB715, 0x1234}) {
    TextImage image;
    SetHac4Header(image, code);
    image.Set(18, 3, 0x0512);
    const Result r = Scan(image.Bytes(), Noon(2011, 6, 15));
    EXPECT_EQ(r.Header.RideTime1, QStringLiteral("00:00"));
    EXPECT_EQ(r.List.value(0), QStringLiteral("B715;00:00;0;0;0;31.12.2011;;0;0;;;;;"));
  }
}

// The stored 100 must come out as 100. Converted to metres it would be about 305 (1000 feet), so
// code that uses StartAltitude has to look at the model code to know the unit.
TEST_F(CicloDeviceHeader, B734KeepsItsAltitudeInTensOfFeet) {
  TextImage image;
  SetHac4Header(image, 0xB734);
  image.Set(16, 3, 100);
  const Result r = Scan(image.Bytes());
  EXPECT_EQ(r.Header.ModelCode, QStringLiteral("B734"));
  EXPECT_EQ(r.Header.StartAltitude, 100);
}

// A single hex digit above 9 in the date words makes the whole date unusable; the digits that are
// still readable are not kept. The pinned clock makes "today" a fixed 9.7.2024.
TEST_F(CicloDeviceHeader, DamagedDateDigitsGiveTodayOnBothTextModels) {
  SetNowForTests(Noon(2024, 7, 9));
  TextImage hac4;
  SetHac4Header(hac4);
  hac4.Set(17, 6, 0x20A8);
  const Result a = Scan(hac4.Bytes());
  // Field 5, counted from 0, is the date of the device line.
  EXPECT_EQ(a.List.value(0).section(u';', 5, 5), QStringLiteral("9.7.2024"));

  TextImage cm;
  // The CM414M header is written by hand because its layout differs: words 6 and 7 of record 16
  // hold the date here, where the HAC4 test stores heart-rate limits.
  cm.Set(16, 0, 0xB723);
  cm.Set(16, 6, 0x1E05);  // month "1E"
  cm.Set(16, 7, 0x2008);
  const Result b = Scan(cm.Bytes());
  EXPECT_EQ(b.Header.Kind, CicloKind::Cm414m);
  EXPECT_EQ(b.List.value(0).section(u';', 5, 5), QStringLiteral("9.7.2024"));
}

// The CM414M keeps totals for two bikes. The line lists time, distance, ascent and descent of bike
// 1, then the date, then time, distance and ascent of bike 2; the descent of bike 1 shows as 0.
TEST_F(CicloDeviceHeader, Cm414mValuesAndLineZero) {
  TextImage image;
  image.Set(16, 0, 0xB723);
  image.Set(16, 1, 2100);
  image.Set(16, 2, 2050);
  image.Set(16, 4, 300);
  image.Set(16, 5, 90);
  image.Set(16, 6, 0x0305);  // 05.03.
  image.Set(16, 7, 0x2008);
  image.Set(17, 4, 1500);    // ascent 1
  image.Set(17, 5, 700);     // ascent 2
  image.Set(18, 2, 4321);    // distance 1
  image.Set(18, 3, 321);     // distance 2
  // The hours are the high byte of their word, and the other word holds minutes and seconds:
  // 0x0100 with 0x3000 gives 01:30:00, 0x0200 with 0x4510 gives 02:45:10.
  image.Set(18, 6, 0x0100);  // hours 1 / minutes and seconds in w4
  image.Set(18, 4, 0x3000);
  image.Set(18, 7, 0x0200);
  image.Set(18, 5, 0x4510);
  const Result r = Scan(image.Bytes());
  EXPECT_EQ(r.List.value(0), QStringLiteral("B723;01:30:00;4321;1500;0;5.3.2008;02:45:10;321;700;;;;;"));
  EXPECT_EQ(r.Header.WheelSize1, 2100);
  EXPECT_EQ(r.Header.WheelSize2, 2050);
  EXPECT_EQ(r.Header.StartAltitude, 300);
  EXPECT_EQ(r.Header.TotalWeight, 90);

  // A riding time whose digits do not convert.
  image.Set(18, 6, 0x0A00);
  EXPECT_EQ(Scan(image.Bytes()).Header.RideTime1, QStringLiteral("00:00"));
}

// ---- HAC4 Pro -----------------------------------------------------------------------------

BinaryImage ProWithTotals() {
  BinaryImage pro(2);
  SetProHeader(pro);
  // The tens of metres are the two decimals of the distance: 1 * 10000 + 2345 km and 67 give
  // 12345,67.
  pro.Set(16, 6, 67);       // bike 1 tens of metres
  pro.Set(16, 8, 5);        // bike 2
  pro.Set16(16, 10, 1234);  // ascent 1 low
  pro.Set16(16, 12, 55);    // ascent 2 low
  pro.Set16(17, 2, 2);      // ascent 1 high
  pro.Set16(17, 4, 0);
  pro.Set16(17, 10, 1);  // distance 1 ten-thousands
  pro.Set16(17, 12, 0);
  pro.Set16(17, 14, 2345);  // distance 1 km
  pro.Set16(18, 0, 678);    // distance 2 km
  // Times and energy are BCD, one byte for each pair of digits, unlike the binary distances and
  // ascents. The hundreds of hours have a byte of their own, so 01, 23, 42 and 15 read as
  // 123:42:15.
  pro.Set(18, 2, 0x15);     // seconds
  pro.Set(18, 3, 0x42);     // minutes
  pro.Set(18, 6, 0x23);     // hours
  pro.Set(18, 7, 0x01);     // hundreds of hours
  pro.Set(18, 4, 0x05);
  pro.Set(18, 5, 0x10);
  pro.Set(18, 8, 0x07);
  // Energy is 1000 times the thousands plus the units: 12 * 1000 + 789 = 12789.
  pro.Set(18, 12, 0x89);  // energy units "0789"
  pro.Set(18, 13, 0x07);
  pro.Set(18, 14, 0x12);   // thousands "0012"
  pro.Set16(19, 0, 4321);  // descent 1 low
  pro.Set16(19, 8, 1);     // descent 1 high
  pro.Set16(19, 2, 99);
  return pro;
}

TEST_F(CicloDeviceHeader, ProTotalsAndLineZero) {
  const Result r = Scan(ProWithTotals().Bytes());
  EXPECT_EQ(r.Header.Kind, CicloKind::Hac4Pro);
  // Bike 2 follows the date with time, distance, ascent and descent. The last four fields stay
  // empty on the Pro, and the line still has the fourteen fields of the other models.
  EXPECT_EQ(r.List.value(0), QStringLiteral("C831;123:42:15;12345,67;21234;14321;5.3.2008;"
                                            "07:10:05;678,05;55;99;;;;"));
  EXPECT_EQ(r.Header.Energy, 12789);
}

// A BCD byte with a hex digit is not rejected on the Pro but taken as a plain binary number: 0x8F
// becomes 8 * 16 + 15 = 143 and 0x1C becomes 28. The year is the exception: there a bad digit
// discards the date.
TEST_F(CicloDeviceHeader, ProBcdBytesReadLeniently) {
  SetNowForTests(Noon(2024, 7, 9));
  BinaryImage pro = ProWithTotals();
  pro.Set(18, 12, 0x8F);  // energy units byte with a non-decimal digit: its value 143
  pro.Set(16, 2, 0x1C);   // day: binary 28
  Result r = Scan(pro.Bytes());
  // The good byte 0x07 still counts as 7 hundreds, so the damage stays within one byte and the sum
  // is 12843.
  EXPECT_EQ(r.Header.Energy, 12000 + 7 * 100 + 143);
  EXPECT_EQ(r.Header.Day, 28);
  // A year that does not convert makes the whole date today's.
  pro.Set(16, 5, 0x2A);
  r = Scan(pro.Bytes());
  EXPECT_EQ(r.List.value(0).section(u';', 5, 5), QStringLiteral("9.7.2024"));
}

// A Pro file can carry 8 or 9 extended records, and the file length tells which. The user settings
// in records 0 to 2 must decode the same in both cases.
TEST_F(CicloDeviceHeader, ProExtendedHeaderIsReadAndSummed) {
  for (const int records : {8, 9}) {
    BinaryImage pro = ProWithTotals();
    pro.Extended.resize(static_cast<size_t>(records));
    auto& e = pro.Extended;
    // Writes a 16-bit value with the low byte first. It captures the vector by reference, and the
    // resize above has already made room for the records it writes to.
    const auto set16 = [&e](int r, int b, int v) {
      e[static_cast<size_t>(r)][static_cast<size_t>(b)] = static_cast<uint8_t>(v & 0xFF);
      e[static_cast<size_t>(r)][static_cast<size_t>(b + 1)] = static_cast<uint8_t>(v >> 8);
    };
    set16(0, 0, 480);   // start altitude
    set16(0, 6, 2096);  // wheel 1
    set16(0, 8, 2070);
    // The female setting is stored as a set bit but decoded as Sex 0.
    e[0][11] = 0x10;  // sex bit set: female
    set16(0, 12, 88);
    set16(1, 0, 72);
    set16(1, 2, 41);
    set16(1, 4, 3);
    set16(1, 8, 52);
    set16(1, 10, 170);
    set16(1, 12, 130);
    set16(1, 14, 160);
    set16(2, 0, 120);
    // The count-downs are BCD with the higher unit in the higher byte: 0x01 and 0x30 make 01:30,
    // 0x00 and 0x45 make 00:45.
    e[2][3] = 0x01;
    e[2][2] = 0x30;
    e[2][5] = 0x00;
    e[2][4] = 0x45;
    e[static_cast<size_t>(records - 1)][15] = 0x77;  // only in the checksum
    AddBinaryTour(pro, TourLayout{.Header = 20, .Mode = 0x03}, 20, true);
    const QByteArray bytes = pro.Bytes();
    ASSERT_EQ(bytes.size(), records == 8 ? CicloLayout::ProLength8 : CicloLayout::ProLength9);
    const Result r = Scan(bytes);
    EXPECT_EQ(r.Status, CicloStatus::Ok) << records;
    EXPECT_EQ(r.Header.StartAltitude, 480);
    EXPECT_EQ(r.Header.WheelSize1, 2096);
    EXPECT_EQ(r.Header.WheelSize2, 2070);
    EXPECT_EQ(r.Header.Sex, 0);
    EXPECT_EQ(r.Header.TotalWeight, 88);
    EXPECT_EQ(r.Header.BodyWeight, 72);
    EXPECT_EQ(r.Header.Age, 41);
    EXPECT_EQ(r.Header.Fitness, 3);
    EXPECT_EQ(r.Header.RestHeartRate, 52);
    EXPECT_EQ(r.Header.HrUpper1, 170);
    EXPECT_EQ(r.Header.HrLower1, 130);
    EXPECT_EQ(r.Header.HrUpper2, 160);
    EXPECT_EQ(r.Header.HrLower2, 120);
    EXPECT_EQ(r.Header.CountDown1First + u':' + r.Header.CountDown1Second, QStringLiteral("01:30"));
    EXPECT_EQ(r.Header.CountDown2First + u':' + r.Header.CountDown2Second, QStringLiteral("00:45"));
    // The extended records count in the checksum.
    EXPECT_EQ(Scan(pro.BytesWithChecksum(pro.Sum() - 0x7700)).Status, CicloStatus::BadChecksum);
  }
}

// ---- HAC5 ---------------------------------------------------------------------------------

TEST_F(CicloDeviceHeader, H5LayoutBTotalsClampNegativeValues) {
  BinaryImage h5(3);
  SetH5LayoutB(h5);
  h5.Set16(0, 8, 2);
  h5.Set16(0, 10, 7);
  h5.Set16(8, 6, 2105);
  h5.Set16(32, 6, 2080);
  h5.Set32(56, 4, 3 * 3600 + 25 * 60 + 9);  // riding time 1
  h5.Set32(56, 8, 12345678);                // distance 1, m
  h5.Set32(56, 12, -5);                     // ascent 1
  h5.Set32(57, 0, 9000);                    // descent 1
  h5.Set32(57, 4, 4321);                    // energy
  h5.Set32(57, 8, 59);
  h5.Set32(57, 12, 1500);
  h5.Set32(58, 0, 10);
  h5.Set32(58, 4, 20);
  h5.Set32(58, 12, 3600);
  h5.Set32(59, 0, 999);
  h5.Set32(59, 4, 30);
  h5.Set32(59, 8, 40);
  AddBinaryTour(h5, TourLayout{.Header = 130, .Mode = 0x03}, 128, false);
  const Result r = Scan(h5.Bytes(), Noon(2019, 4, 3));
  EXPECT_EQ(r.Status, CicloStatus::Ok);
  EXPECT_EQ(r.Header.Kind, CicloKind::Hac5);
  // 12345678 m round to 12345,68 km and 999 m to 1,00. The four fields left empty on the other
  // models hold a third set of totals here: time, distance, ascent and descent.
  EXPECT_EQ(r.List.value(0), QStringLiteral("4F42;03:25:09;12345,68;0;9000;3.4.2019;00:00:59;1,50;10;20;"
                                            "01:00:00;1,00;30;40"));
  EXPECT_EQ(r.Header.WheelSize1, 2105);
  EXPECT_EQ(r.Header.WheelSize2, 2080);
  EXPECT_EQ(r.Header.VersionMajor, 2);
  EXPECT_EQ(r.Header.VersionMinor, 7);
  EXPECT_EQ(r.Header.Energy, 4321);
}

// Layout A passes a negative ascent on unchanged, where layout B shows 0. A negative riding time
// loses its sign: -90 s becomes 00:01:30.
TEST_F(CicloDeviceHeader, H5LayoutAKeepsNegativeTotals) {
  BinaryImage h5(3);
  SetH5LayoutA(h5);
  h5.Set32(7, 2, 7200);     // riding time 1
  h5.Set32(7, 6, 5000);     // distance 1
  h5.Set32(7, 10, -90);     // riding time 2: shown by its size
  h5.Set16(7, 14, 0x1234);  // distance 2, low half; the high half is the detection word
  h5.Set32(8, 10, -5);      // ascent 1
  // The low half of this value is in the last two bytes of record 8 and the high half at the start
  // of record 9, so it has to be read across the record border.
  h5.Set16(8, 14, 100);     // descent 1 across R8/R9
  h5.Set16(9, 0, 0);
  h5.Set32(11, 10, 777);  // energy
  AddBinaryTour(h5, TourLayout{.Header = 130, .Mode = 0x03}, 128, false);
  const Result r = Scan(h5.Bytes(), Noon(2019, 4, 3));
  EXPECT_EQ(r.Status, CicloStatus::Ok);
  EXPECT_EQ(r.Header.Kind, CicloKind::Hac5);
  EXPECT_EQ(r.Header.Ascent1, -5);
  EXPECT_EQ(r.Header.Descent1, 100);
  EXPECT_EQ(r.Header.Energy, 777);
  // The detection word 0x4F42 is also the upper half of distance 2, so the total is huge:
  // 0x4F421234 is 1329730100 m, shown as 1329730,10 km below.
  EXPECT_EQ(r.Header.Distance2, double(0x4F421234));
  const QStringList fields = r.List.value(0).split(u';');
  ASSERT_EQ(fields.size(), 14);
  EXPECT_EQ(fields[1], QStringLiteral("02:00:00"));
  EXPECT_EQ(fields[2], QStringLiteral("5,00"));
  EXPECT_EQ(fields[3], QStringLiteral("-5"));
  EXPECT_EQ(fields[6], QStringLiteral("00:01:30"));
  EXPECT_EQ(fields[7], QStringLiteral("1329730,10"));
  for (const QString& field : fields) EXPECT_FALSE(field.isEmpty());
}

// Byte 0 is the low byte, so 0x42 and 0x4F form 4F42. An image with FFFF there is accepted as well
// and reported as 4F42. C831, the code of the Pro, is refused; unlike the text class, this one can
// answer UnknownComputer.
TEST_F(CicloDeviceHeader, H5ModelCodes) {
  const struct {
    int b0, b1;
    int status;
  } cases[] = {
      {0x42, 0x4F, CicloStatus::Ok}, {0xFF, 0xFF, CicloStatus::Ok}, {0x31, 0xC8, CicloStatus::UnknownComputer}};
  for (const auto& c : cases) {
    BinaryImage h5(3);
    SetH5LayoutB(h5);
    h5.Set(56, 0, c.b0);
    h5.Set(56, 1, c.b1);
    AddBinaryTour(h5, TourLayout{.Header = 130, .Mode = 0x03}, 128, false);
    const Result r = Scan(h5.Bytes());
    EXPECT_EQ(r.Status, c.status) << c.b0;
    if (c.status == CicloStatus::Ok) {
      EXPECT_EQ(r.Header.ModelCode, QStringLiteral("4F42"));
    }
  }
}

// The ring start is the stored value plus 6. 65520 gives 65526, which is 6 + 16 * 4095 and thus
// the last record; from 65521 on the position would lie beyond it, and the default 2054 (record
// 128) is kept. A stored 0 is valid and gives 6.
TEST_F(CicloDeviceHeader, H5RingStartOutsideTheMemoryKeepsTheDefault) {
  const struct {
    int value, ringStart;
  } cases[] = {{2048, 2054}, {0, 6}, {4000, 4006}, {65520, 65526}, {65521, 2054}, {65535, 2054}};
  for (const auto& c : cases) {
    BinaryImage h5(3);
    SetH5LayoutB(h5);
    h5.Set16(1, 2, c.value);
    EXPECT_EQ(Scan(h5.Bytes()).RingStart, c.ringStart) << c.value;
  }
}

// The birth date is stored as plain binary numbers, with the century and the year in separate
// bytes. On 9.7.2024 someone born on 9.7.1980 is 44, and someone born a day later in the year
// still 43. An impossible date such as 31 February, or one of zeros, gives age 0 and leaves the
// settings beside it readable.
TEST_F(CicloDeviceHeader, H5BirthDateGivesTheAge) {
  SetNowForTests(Noon(2024, 7, 9));
  const struct {
    int day, month, century, year, age;
  } cases[] = {{9, 7, 19, 80, 44}, {10, 7, 19, 80, 43}, {31, 2, 19, 80, 0}, {0, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    BinaryImage h5(3);
    SetH5LayoutB(h5);
    h5.Set(1, 5, c.day);
    h5.Set(1, 6, c.month);
    h5.Set(1, 8, c.century);
    h5.Set(1, 7, c.year);
    h5.Set(1, 9, 75);
    h5.Set(1, 15, 185);
    const Result r = Scan(h5.Bytes());
    EXPECT_EQ(r.Header.Age, c.age) << c.day;
    EXPECT_EQ(r.Header.BodyWeight, 75);
    EXPECT_EQ(r.Header.HrUpper1, 185);
  }
}

}  // namespace
