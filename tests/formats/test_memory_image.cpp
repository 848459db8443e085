// The memory-image decoder base: layouts, probe, lengths, checksum, statuses
// and the tour list of a scan.

#include "formats/memory_image.h"
#include "memory_image_fixtures.h"
#include "platform/format_settings.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ciclo_fixture;

namespace {

class CicloMemoryImage : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }

  // Writes the bytes and scans them with the probed class.
  int Scan(const QByteArray& bytes, QStringList* list = nullptr, TKopfdatenHac* header = nullptr) {
    const QString file = Path(QStringLiteral("scan.dat"));
    EXPECT_TRUE(WriteImage(file, bytes));
    std::unique_ptr<TCicloDirekt> decoder = CreateCicloDecoderForClass(ProbeCicloRawFile(file));
    decoder->FileName = file;
    const int status = decoder->ScanTours();
    if (list) *list = decoder->TourList;
    if (header) *header = decoder->HacHeader;
    return status;
  }

  // The worked HAC4 example: one tour at record 20 with ten data records.
  static TextImage WorkedExample() {
    TextImage image;
    SetHac4Header(image);
    AddTextTour(image, TourLayout{});
    return image;
  }

  QTemporaryDir dir_;
};

const QString kWorkedLine = QStringLiteral("2E;10:00;31.12.2007;00:18:45;5,63;200;805;1245;20");

TEST(CicloDecodeSignedValue, SpreadsSixBitStepsOverTheAltitudeRange) {
  const struct {
    int v, expected;
  } cases[] = {{15, 15}, {16, 16}, {17, 23}, {31, 121}, {-15, -15}, {-16, -16}, {-17, -23}, {-32, -128}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(DecodeSignedValue(c.v), c.expected) << c.v;
}

TEST_F(CicloMemoryImage, WorkedExampleListsItsTour) {
  QStringList list;
  TKopfdatenHac header;
  ASSERT_EQ(Scan(WorkedExample().Bytes(), &list, &header), CicloStatus::Ok);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0], QStringLiteral("B735;05:30;0;0;0;2.1.2008;;0;0;;;;;"));
  EXPECT_EQ(list[1], kWorkedLine);
  EXPECT_EQ(header.Kind, CicloKind::Hac4);
}

TEST_F(CicloMemoryImage, CrLfImageListsTheSameAsTheCrImage) {
  const QByteArray crlf = WorkedExample().Bytes(true);
  ASSERT_EQ(crlf.size(), CicloLayout::TextCrLfLength);
  QStringList list;
  ASSERT_EQ(Scan(crlf, &list), CicloStatus::Ok);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[1], kWorkedLine);
}

TEST_F(CicloMemoryImage, JunkBeforeTheSignatureIsStripped) {
  QStringList list;
  ASSERT_EQ(Scan(QByteArray("xyz\n") + WorkedExample().Bytes(), &list), CicloStatus::Ok);
  EXPECT_EQ(list.value(1), kWorkedLine);
  // "fro" in any case.
  QByteArray lower = WorkedExample().Bytes();
  lower.replace(1, 3, "fRo");
  EXPECT_EQ(Scan(lower), CicloStatus::Ok);
}

TEST_F(CicloMemoryImage, StripRemovesAtMostElevenLeadingCharacters) {
  EXPECT_EQ(StripRawFileLead(QByteArray(11, 'x') + "AFRO0123456789"), QByteArray("AFRO0123456789"));
  EXPECT_EQ(StripRawFileLead(QByteArray(12, 'x') + "AFRO0123456789"), QByteArray("xAFRO0123456789"));
  // Ten characters or fewer are kept.
  EXPECT_EQ(StripRawFileLead(QByteArray("xxxxxxxxxx")), QByteArray("xxxxxxxxxx"));
}

TEST_F(CicloMemoryImage, EveryStatusComesFromItsDamage) {
  const TextImage good = WorkedExample();
  QByteArray noA = good.Bytes();
  noA.remove(0, 1);  // "FRO..." without the "A"
  QByteArray cut = good.Bytes();
  cut.truncate(40000);
  TextImage noTour;
  SetHac4Header(noTour);
  BinaryImage pro(2);
  pro.Set(16, 0, 0x34);  // model "1234"
  pro.Set(16, 1, 0x12);
  QByteArray h5WrongLength = BinaryImage(3).Bytes();
  h5WrongLength.chop(1);

  const struct {
    const char* name;
    QByteArray bytes;
    int status;
  } cases[] = {
      {"checksum", good.BytesWithChecksum(good.Sum() + 1), CicloStatus::BadChecksum},
      {"no tour", noTour.Bytes(), CicloStatus::NoUsableTour},
      {"FRO without A", noA, CicloStatus::NoRawFile},
      {"not a raw file", QByteArray("hello world, no image here"), CicloStatus::NoRawFile},
      {"text image cut short", cut, CicloStatus::NoRawFile},
      {"text image of one line", QByteArray("AFRO\r0000"), CicloStatus::NoRawFile},
      {"pro model unknown", pro.Bytes(), CicloStatus::UnknownComputer},
  };
  for (const auto& c : cases) EXPECT_EQ(Scan(c.bytes), c.status) << c.name;

  // A HAC5 image one byte short probes as a text image, which is too short.
  EXPECT_EQ(Scan(h5WrongLength), CicloStatus::NoRawFile);

  TCicloDirektImport missing;
  missing.FileName = Path(QStringLiteral("nothing.dat"));
  EXPECT_EQ(missing.ScanTours(), CicloStatus::FileMissing);
}

TEST_F(CicloMemoryImage, WrongChecksumStillListsTheTours) {
  const TextImage image = WorkedExample();
  QStringList list;
  ASSERT_EQ(Scan(image.BytesWithChecksum(0x1234), &list), CicloStatus::BadChecksum);
  EXPECT_EQ(list.value(1), kWorkedLine);
}

TEST_F(CicloMemoryImage, BinaryClassRefusesALengthItDoesNotKnow) {
  // The extraction picks its class by device kind, without the probe: a
  // HAC5 decoder given a file of another length must not read it.
  BinaryImage h5(3);
  SetH5LayoutB(h5);
  AddBinaryTour(h5, TourLayout{.Header = 128, .Mode = 0x03}, 128, false);
  QByteArray bytes = h5.Bytes();
  const struct {
    const char* name;
    QByteArray data;
  } cases[] = {{"cut", bytes.left(40000)}, {"longer", bytes + QByteArray(16, '\0')}};
  for (const auto& c : cases) {
    const QString file = Path(QStringLiteral("h5.dat"));
    ASSERT_TRUE(WriteImage(file, c.data));
    TCicloDirektImportH5 decoder(true);
    decoder.FileName = file;
    EXPECT_EQ(decoder.ScanTours(), CicloStatus::UnknownComputer) << c.name;
    TCicloDirektImportPro pro(true);
    pro.FileName = file;
    EXPECT_EQ(pro.ScanTours(), CicloStatus::UnknownComputer) << c.name;
  }
}

TEST_F(CicloMemoryImage, ProbeTellsTheClassByLengthAndLayoutByte) {
  const QByteArray pro = BinaryImage(2).Bytes();
  BinaryImage proExtended(2);
  proExtended.Extended.resize(8);
  BinaryImage proExtended9(2);
  proExtended9.Extended.resize(9);
  const QByteArray h5 = BinaryImage(3).Bytes();
  QByteArray h5WithLayout2 = h5;
  h5WithLayout2[4] = 2;
  QByteArray proWithoutCr = pro;
  proWithoutCr[5] = 'x';
  const struct {
    const char* name;
    QByteArray bytes;
    int expected;
  } cases[] = {
      {"pro", pro, CicloClass::Pro},
      {"pro + 8", proExtended.Bytes(), CicloClass::Pro},
      {"pro + 9", proExtended9.Bytes(), CicloClass::Pro},
      {"h5", h5, CicloClass::H5},
      {"h5 length, layout 2", h5WithLayout2, CicloClass::Text},
      {"pro without CR", proWithoutCr, CicloClass::Text},
      {"text", WorkedExample().Bytes(), CicloClass::Text},
      {"junk + h5", QByteArray("zz") + h5, CicloClass::H5},
  };
  for (const auto& c : cases) {
    const QString file = Path(QStringLiteral("probe.dat"));
    ASSERT_TRUE(WriteImage(file, c.bytes));
    EXPECT_EQ(ProbeCicloRawFile(file), c.expected) << c.name;
  }
  EXPECT_EQ(ProbeCicloRawFile(Path(QStringLiteral("missing.dat"))), CicloClass::Text);
}

TEST_F(CicloMemoryImage, PointersIntoTheUpperBankAddressTheSameWords) {
  TextImage image = WorkedExample();
  // Address 32,772 is text position 81,935, taken as 15: the word at address 4.
  image.Set(20, 1, image.Get(20, 1) + 0x8000);
  image.Set(31, 1, image.Get(31, 1) + 0x8000);
  QStringList list;
  ASSERT_EQ(Scan(image.Bytes(), &list), CicloStatus::Ok);
  EXPECT_EQ(list.value(1), kWorkedLine);
}

TEST_F(CicloMemoryImage, CandidatesWhoseRecordsLieOutsideTheImageAreDropped) {
  const struct {
    const char* name;
    int endAddress;
  } cases[] = {
      // Last word of memory: its record would run into the checksum and past the end.
      {"end record at the last word", 0x7FFE},
      // Bank corrected, but still at or beyond the end of the image.
      {"upper bank beyond the image", 0xFFFE},
      {"end pointer to the header area", 0x0000},
  };
  for (const auto& c : cases) {
    TextImage image;
    SetHac4Header(image);
    AddTextTour(image, TourLayout{});
    image.Set(20, 1, c.endAddress);
    EXPECT_EQ(Scan(image.Bytes()), CicloStatus::NoUsableTour) << c.name;
  }
}

TEST_F(CicloMemoryImage, BinaryEndPointerPastTheMemoryDropsTheCandidate) {
  // End record pointing at the last bytes: its back pointer would lie past
  // the file, and E-1, E-2 would be read from the checksum.
  for (const int endAddress : {0xFFFA, 0xFFFC, 0xFFFF}) {
    BinaryImage pro(2);
    SetProHeader(pro);
    AddBinaryTour(pro, TourLayout{.Header = 20, .Mode = 0x03}, 20, true);
    pro.Set16(20, 2, endAddress);
    EXPECT_EQ(Scan(pro.Bytes()), CicloStatus::NoUsableTour) << endAddress;
  }
}

TEST_F(CicloMemoryImage, RecordsBeforeTheEndRecordMustLieInsideTheImage) {
  // A second-kind candidate whose end record is the first record of the
  // image: the records before it would lie before the image's start.
  BinaryImage pro(2);
  SetProHeader(pro);
  AddBinaryTour(pro, TourLayout{.Header = 20, .Mode = 0x03, .FirstKind = false}, 20, true);
  pro.Set16(20, 2, 0);       // end record at address 0
  pro.Set16(0, 2, 20 * 16);  // which points back at the header
  EXPECT_EQ(Scan(pro.Bytes()), CicloStatus::NoUsableTour);
  // The same tour with its real end record is listed.
  BinaryImage good(2);
  SetProHeader(good);
  AddBinaryTour(good, TourLayout{.Header = 20, .Mode = 0x03, .FirstKind = false}, 20, true);
  EXPECT_EQ(Scan(good.Bytes()), CicloStatus::Ok);
}

TEST_F(CicloMemoryImage, TourLinesCarryTheDecimalCommaWhateverTheSeparator) {
  const QChar before = FormatSettings::DecimalSeparator();
  FormatSettings::SetDecimalSeparator(QLatin1Char('.'));
  QStringList list;
  const int status = Scan(WorkedExample().Bytes(), &list);
  const QChar after = FormatSettings::DecimalSeparator();
  FormatSettings::SetDecimalSeparator(before);
  ASSERT_EQ(status, CicloStatus::Ok);
  EXPECT_EQ(list.value(1), kWorkedLine);
  // The caller's separator is left as it was.
  EXPECT_EQ(after, QLatin1Char('.'));
}

TEST_F(CicloMemoryImage, BadBcdDigitInOneHeaderDropsOnlyThatTour) {
  TextImage image;
  SetHac4Header(image);
  AddTextTour(image, TourLayout{});
  AddTextTour(image, TourLayout{.Header = 40, .Hour = 11, .Month = 1, .Day = 1});
  image.Set(20, 2, 0x1A00);  // start hour "1A"
  QStringList list;
  ASSERT_EQ(Scan(image.Bytes(), &list), CicloStatus::Ok);
  ASSERT_EQ(list.size(), 2);
  EXPECT_TRUE(list[1].startsWith(QStringLiteral("2E;11:00;01.01.2008;00:18:45;5,63;200;1605;")))
      << list[1].toStdString();

  // The same damage in the date of the only tour leaves none.
  TextImage single = WorkedExample();
  single.Set(20, 3, 0x12F1);
  EXPECT_EQ(Scan(single.Bytes()), CicloStatus::NoUsableTour);
}

TEST_F(CicloMemoryImage, SecondKindTourIsListedOncePerScan) {
  TextImage image;
  SetHac4Header(image);
  // Neither has "BB" two records after its header; both end in "BB", "CC".
  for (const int header : {20, 40}) {
    const int end = AddTextTour(image, TourLayout{.Header = header, .FirstKind = false});
    image.Set(end - 2, 0, image.Get(end - 2, 0) | 0xBB);
    image.Set(end - 1, 0, image.Get(end - 1, 0) | 0xCC);
  }
  QStringList list;
  ASSERT_EQ(Scan(image.Bytes(), &list), CicloStatus::Ok);
  ASSERT_EQ(list.size(), 2);
  EXPECT_TRUE(list[1].contains(QStringLiteral(";805;1245;")));
}

TEST_F(CicloMemoryImage, TourDatedAfterTheTransferBelongsToTheYearBefore) {
  const struct {
    int month, day;
    const char* date;
  } cases[] = {{12, 31, "31.12.2007"}, {1, 2, "02.01.2008"}, {1, 3, "03.01.2007"}, {1, 1, "01.01.2008"}};
  for (const auto& c : cases) {
    TextImage image;
    SetHac4Header(image);
    AddTextTour(image, TourLayout{.Month = c.month, .Day = c.day});
    QStringList list;
    ASSERT_EQ(Scan(image.Bytes(), &list), CicloStatus::Ok);
    EXPECT_EQ(list.value(1).section(u';', 2, 2), QLatin1String(c.date));
  }
}

TEST_F(CicloMemoryImage, StartAltitudeAboveSixtyThousandIsNegative) {
  const struct { int word, expected; } cases[] = {{65526, -10}, {60000, 60000}, {60001, -5535}};
  for (const auto& c : cases) {
    TextImage image;
    SetHac4Header(image);
    AddTextTour(image, TourLayout{.StartAltitude = c.word});
    QStringList list;
    ASSERT_EQ(Scan(image.Bytes(), &list), CicloStatus::Ok);
    EXPECT_EQ(list.value(1).section(u';', 5, 5).toInt(), c.expected) << c.word;
  }
}

TEST_F(CicloMemoryImage, TourAcrossTheRingEndIsMeasuredWhole) {
  TextImage image;
  SetHac4Header(image);
  // Header in record 2043: data records 2044..2047 and 19..24, end 25.
  const int end = AddTextTour(image, TourLayout{.Header = 2043});
  ASSERT_EQ(end, 25);
  QStringList list;
  ASSERT_EQ(Scan(image.Bytes(), &list), CicloStatus::Ok);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[1],
            QStringLiteral("2E;10:00;31.12.2007;00:18:45;5,63;200;%1;%2;20").arg(5 + 40 * 2043).arg(5 + 40 * 25));
}

TEST_F(CicloMemoryImage, TourLinesOfTheBinaryModels) {
  BinaryImage pro(2);
  SetProHeader(pro);
  // Mode 0x02: 10 s. Start 09:05 on 04.03.
  AddBinaryTour(pro,
                TourLayout{.Header = 20,
                           .DataRecords = 4,
                           .Mode = 0x02,
                           .Hour = 9,
                           .Minute = 5,
                           .Month = 3,
                           .Day = 4,
                           .StartAltitude = 350,
                           .EndByte = 25},
                20, true);
  QStringList list;
  ASSERT_EQ(Scan(pro.Bytes(), &list), CicloStatus::Ok);
  ASSERT_EQ(list.size(), 2);
  // n = 3 records of 60 s + 25 s = 205 s; 3 * 6 + 2 words of 10 m, and
  // the third cut to its 5 s.
  EXPECT_EQ(list[1], QStringLiteral("02;09:05;04.03.2008;00:03:25;2,05;350;326;406;10"));

  BinaryImage h5(3);
  SetH5LayoutB(h5);
  AddBinaryTour(
      h5,
      TourLayout{
          .Header = 130, .DataRecords = 3, .Mode = 0x11, .Hour = 7, .Minute = 3, .Month = 5, .Day = 6, .EndByte = 7},
      128, false);
  ASSERT_EQ(Scan(h5.Bytes(), &list), CicloStatus::Ok);
  ASSERT_EQ(list.size(), 2);
  // 5 s; n = 2: 60 s + 7 s; 12 + 1 words, and the second cut to its 2 s.
  EXPECT_TRUE(list[1].startsWith(QStringLiteral("11;07:03;06.05.")));
  EXPECT_TRUE(list[1].endsWith(QStringLiteral(";00:01:07;1,34;200;2086;2150;5"))) << list[1].toStdString();
}

}  // namespace
