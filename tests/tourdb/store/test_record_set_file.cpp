/*
 * Checks how a set of bicycle-style tour records is kept in one binary file: its encoding,
 * creation, appending, browsing, opening, header rewriting and deletion. A file starts with a
 * 72-byte header, has zeros up to byte 192, and then holds records of 96 bytes, so record number n
 * lies at byte 96 * n and the first tour is number 2. The file tests put a set on disk, call the
 * function, then compare the bytes, the totals in memory and what the fake observer, dialogs and
 * main window have received. RecordSetTotals, RecordingInfo and Options are shared state that a
 * test must fill before the call that reads them.
 */
#include "support/record_set_fixture.h"

#include "model/profile_file.h"
#include "platform/binary_codec.h"

#include <QFileInfo>
#include <QImage>

#include <cstring>
#include <functional>
#include <limits>

namespace {

// Copies the four bytes instead of casting the pointer, because a float inside a byte array need
// not be aligned. The value is taken in the byte order of the host, and the offset is not checked,
// so callers assert the size of the array first.
float FloatAt(const QByteArray& bytes, int offset) {
  float value = 0;
  std::memcpy(&value, bytes.constData() + offset, sizeof value);
  return value;
}

// The initial header written out by hand from the layout.
QByteArray InitialHeaderBytes() {
  // Starting from 72 zero bytes means that the parts not replaced below are expected to be zero,
  // so a stray value in an unused part of the header fails the comparison too.
  QByteArray bytes(72, '\0');
  // The explicit length 5 covers the length byte and the four characters of the mark. Texts in
  // this format are stored as a length byte followed by the characters.
  bytes.replace(0, 5, QByteArray("\x04KVQ1", 5));
  // The literal is split after \x08 because a hex escape takes in as many hex digits as follow.
  // Written in one piece, the zeros of the time would become part of the escape.
  bytes.replace(16, 9,
                QByteArray("\x08"
                           "00:00:00",
                           9));
  // The sizes are passed by hand here and below, since these literals contain zero bytes and a
  // QByteArray built without a length would stop at the first one.
  bytes.replace(60, 4, QByteArray("\x0F\x27\x00\x00", 4));
  bytes.replace(64, 4, QByteArray("\x00\x00\xB4\x42", 4));
  bytes.replace(68, 4, QByteArray("\x00\x00\x20\xC2", 4));
  return bytes;
}

// Puts a tour where AppendTour picks up the values of the current recording. The profile name is
// not among them, so a test that wants another name in the stored record sets
// Options.ProfileFileName. The moving average is a separate argument because TTourRecord has only
// one average speed; which of the two gets stored is decided while appending.
void FillRecordingInfo(const TTourRecord& tour, double avgMovingSpeed) {
  THRMGenType& info = *RecordingInfo;
  info.TourName = tour.TourName;
  info.Distance = tour.Distance;
  info.Date = tour.Date;
  info.Duration = tour.Duration;
  info.Level = tour.Level;
  info.Category = tour.Category;
  info.AvgSpeed = tour.AvgSpeed;
  info.AvgMovingSpeed = avgMovingSpeed;
  info.MaxSpeed = tour.MaxSpeed;
  info.AvgHeartRate = tour.AvgHeartRate;
  info.PeakHeartRate = tour.PeakHeartRate;
  info.Ascent = tour.Ascent;
  info.Descent = tour.Descent;
  info.MaxAltitude = tour.MaxAltitude;
  info.MinTemperature = float(tour.MinTemperature);
  info.MaxTemperature = float(tour.MaxTemperature);
}

}  // namespace

// ---- Tour record codec --------------------------------------------------------

TEST(TourRecordCodec, WritesEveryFieldAtItsOffset) {
  // The values are chosen so that a mix-up shows: no two number fields share a value, two texts
  // contain non-ASCII letters or a full-length date, and two numbers are too large for the width
  // of their field.
  TTourRecord tour;
  tour.TourName = QStringLiteral("Über den Paß");
  tour.ProfileName = QStringLiteral("I53Runde.kvq");
  tour.Distance = 42.5;
  tour.Date = QStringLiteral("03.05.2009");
  tour.Duration = QStringLiteral("01:02:03");
  tour.Level = 4;
  tour.Category = 6;
  tour.AvgSpeed = 22.25;
  tour.MaxSpeed = 61.5;
  // The field is one byte wide, so 300 is stored as 300 - 256 = 44. No error is raised, and the
  // reader gets 44 back.
  tour.AvgHeartRate = 300;  // low byte 44
  tour.PeakHeartRate = 181;
  // The field is 16 bits wide, so 70000 is stored as 70000 - 65536 = 4464.
  tour.Ascent = 70000;  // low word 4464
  tour.Descent = 1234;
  tour.MaxAltitude = 2757;
  tour.MinTemperature = -3.5;
  tour.MaxTemperature = 27.0;
  const QByteArray bytes = EncodeTourRecord(tour);
  ASSERT_EQ(bytes.size(), 96);
  // A name takes 21 bytes, one for the length and 20 for the characters. The length counts encoded
  // bytes: the 12 characters here, with both umlaut and sharp s, take 12 bytes in Windows-1252 but
  // would take 14 in UTF-8.
  EXPECT_EQ(uint8_t(bytes[0]), 12);
  EXPECT_EQ(bytes.mid(1, 12), QByteArray("\xDC"
                                         "ber den Pa\xDF"));  // Windows-1252
  // The rest of the name field, bytes 13 to 20, must be zeroed, so that equal tours give equal
  // bytes.
  EXPECT_EQ(bytes.mid(13, 8), QByteArray(8, '\0'));
  EXPECT_EQ(uint8_t(bytes[21]), 12);
  EXPECT_EQ(bytes.mid(22, 12), QByteArray("I53Runde.kvq"));
  // The second name ends at byte 41. Two zero bytes follow, which bring the float behind them to
  // offset 44, a multiple of four. Bytes 70 and 71 do the same for the float at 72.
  EXPECT_EQ(bytes.mid(42, 2), QByteArray(2, '\0'));
  EXPECT_FLOAT_EQ(FloatAt(bytes, 44), 42.5f);
  // The date field is a length byte and ten characters, bytes 48 to 58, and the duration follows
  // directly at 59 with a length byte and eight characters.
  EXPECT_EQ(bytes.mid(48, 11), QByteArray("\x0A"
                                          "03.05.2009"));
  EXPECT_EQ(bytes.mid(59, 9), QByteArray("\x08"
                                         "01:02:03"));
  EXPECT_EQ(uint8_t(bytes[68]), 4);
  EXPECT_EQ(uint8_t(bytes[69]), 6);
  EXPECT_EQ(bytes.mid(70, 2), QByteArray(2, '\0'));
  EXPECT_FLOAT_EQ(FloatAt(bytes, 72), 22.25f);
  EXPECT_FLOAT_EQ(FloatAt(bytes, 76), 61.5f);
  EXPECT_EQ(uint8_t(bytes[80]), 44);
  EXPECT_EQ(uint8_t(bytes[81]), 181);
  EXPECT_EQ(ReadU16(bytes, 82), 4464);
  EXPECT_EQ(ReadU16(bytes, 84), 1234);
  EXPECT_EQ(ReadU16(bytes, 86), 2757);
  EXPECT_FLOAT_EQ(FloatAt(bytes, 88), -3.5f);
  EXPECT_FLOAT_EQ(FloatAt(bytes, 92), 27.0f);

  TTourRecord back;
  // Seven foreign bytes in front prove that the decoder adds the offset to each field it reads and
  // does not count from the start of the array.
  ASSERT_TRUE(DecodeTourRecord(QByteArray(7, 'x') + bytes, 7, back));
  EXPECT_EQ(back.TourName, tour.TourName);
  EXPECT_EQ(back.ProfileName, tour.ProfileName);
  EXPECT_EQ(back.Date, tour.Date);
  EXPECT_EQ(back.Duration, tour.Duration);
  EXPECT_EQ(back.AvgHeartRate, 44);
  EXPECT_EQ(back.Ascent, 4464);
  EXPECT_EQ(back.MaxAltitude, 2757);
  // Exact comparison works because -3.5 can be held by a float without rounding. A value such as
  // 0.1 would come back changed after its trip through the four-byte field.
  EXPECT_DOUBLE_EQ(back.MinTemperature, -3.5);
}

// The cut counts characters only and pays no regard to the file extension: the profile name loses
// its ".kvq" along with the letters after t. A name of more than 20 characters therefore no longer
// matches its file after being stored.
TEST(TourRecordCodec, CutsLongNamesToTwentyCharacters) {
  TTourRecord tour;
  tour.TourName = QStringLiteral("Eine sehr lange Tour durch den Wald");
  tour.ProfileName = QStringLiteral("abcdefghijklmnopqrstuvwxyz.kvq");
  TTourRecord back;
  ASSERT_TRUE(DecodeTourRecord(EncodeTourRecord(tour), 0, back));
  EXPECT_EQ(back.TourName, QStringLiteral("Eine sehr lange Tour"));
  EXPECT_EQ(back.ProfileName, QStringLiteral("abcdefghijklmnopqrst"));
}

// The count is the number of whole records after byte 192, with the remainder dropped. For 383
// bytes that is (383 - 192) / 96 = 1, and one more byte makes it 2. Sizes below 192 have to give
// 0, not a negative count.
TEST(TourRecordCodec, ShortRecordIsTheEnd) {
  const struct {
    qint64 size;
    int count;
  } cases[] = {{0, 0}, {72, 0}, {191, 0}, {192, 0}, {287, 0}, {288, 1}, {383, 1}, {384, 2}, {480, 3}};
  for (const auto& c : cases) EXPECT_EQ(TourRecordCount(c.size), c.count) << c.size;

  TTourRecord record;
  record.TourName = QStringLiteral("bleibt");
  // Three ways to have less than a whole record: 95 bytes instead of 96, only 50 bytes left after
  // offset 150, and a negative offset. A refused decode must not touch the output, because callers
  // go on using the record they passed in.
  EXPECT_FALSE(DecodeTourRecord(QByteArray(95, '\x05'), 0, record));
  EXPECT_FALSE(DecodeTourRecord(QByteArray(200, '\x05'), 150, record));
  EXPECT_FALSE(DecodeTourRecord(QByteArray(200, '\x05'), -1, record));
  EXPECT_EQ(record.TourName, QStringLiteral("bleibt"));
}

// ---- Duration arithmetic ---------------------------------------------------------

TEST(RecordSetDurations, SumsAndDifferences) {
  const struct {
    const char* first;
    const char* second;
    int mode;
    const char* result;
  } cases[] = {
      {"00:00:00", "01:30:15", 1, "1:30:15"}, {"23:45:00", "01:30:30", 1, "25:15:30"},
      {"1:10:00", "3:30:00", 0, "2:20:00"},   {"3:30:00", "1:10:00", 0, "21:40:00"},
      {"", "2:05:09", 1, "2:05:09"},          {"0:00:01", "100:00:00", 0, "99:59:59"},
  };
  for (const auto& c : cases) {
    QString result = QStringLiteral("unchanged");
    EXPECT_TRUE(CombineDurations(QString::fromLatin1(c.first), QString::fromLatin1(c.second), c.mode, result));
    EXPECT_EQ(result, QString::fromLatin1(c.result)) << c.first << " " << c.second;
  }
  QString result = QStringLiteral("unchanged");
  // A text that is no time makes the call fail, and the result keeps its former content, so a bad
  // duration cannot overwrite a total.
  EXPECT_FALSE(CombineDurations(QStringLiteral("1:xx:00"), QStringLiteral("1:00:00"), 1, result));
  EXPECT_EQ(result, QStringLiteral("unchanged"));
}

// ---- Creating, storing and browsing ------------------------------------------------

class RecordSetFileTest : public RecordSetFixture {};

// A new set ends after the header; the gap up to byte 192 is not there yet. Comparing both the
// file and the encoder with the handwritten bytes catches an error that encoder and decoder share
// and that a round trip would hide.
TEST_F(RecordSetFileTest, NewSetHasTheExactInitialHeader) {
  ASSERT_TRUE(CreateRecordSet(QStringLiteral("Touren.dat")));
  EXPECT_EQ(ReadBytes(SetPath()), InitialHeaderBytes());
  EXPECT_EQ(EncodeRecordSetHeader(InitialRecordSetTotals()), InitialHeaderBytes());
}

TEST_F(RecordSetFileTest, CreateRefusesNamesLeavingTheDataFolder) {
  // Each refused name brings up one message of its own, which gives the three counted below.
  for (const char* name : {"../x.dat", "a/b.dat", ""}) {
    EXPECT_FALSE(CreateRecordSet(QString::fromLatin1(name))) << name;
  }
  EXPECT_FALSE(QFile::exists(Options.BaseFolder + QStringLiteral("x.dat")));
  EXPECT_EQ(dialogs.messages.size(), 3);
}

// Follows one set from its creation through two stored tours. The order within each round matters:
// AddTour first brings the totals in memory up to date, then AppendTour writes the record together
// with a header that already includes it.
TEST_F(RecordSetFileTest, StoredToursLandAt192AndTheTotalsFollow) {
  ASSERT_TRUE(CreateRecordSet(QStringLiteral("Touren.dat")));
  WriteIndex({QStringLiteral("Touren.dat")});
  QStringList lines;
  ASSERT_TRUE(OpenRecordSet(&lines, true, false));
  EXPECT_EQ(lines, QStringList{QStringLiteral("Touren.dat")});
  ASSERT_FALSE(observer.fields.isEmpty());
  EXPECT_EQ(observer.fields.last().Position, QStringLiteral("0/0"));  // empty page

  const TTourRecord first = Tour(QStringLiteral("Heute.kvq"), 35.25, QStringLiteral("01:40:00"), 420);
  FillRecordingInfo(first, 0.0);
  AddTour(*RecordSetTotals, first);
  ASSERT_TRUE(AppendTour());
  QByteArray bytes = ReadBytes(SetPath());
  // 72 bytes of header, 120 of gap and 96 of record. The set was only 72 bytes long before, so the
  // first append also has to fill the gap with zeros.
  ASSERT_EQ(bytes.size(), 288);
  EXPECT_EQ(bytes.mid(72, 120), QByteArray(120, '\0'));
  TTourRecord stored;
  ASSERT_TRUE(DecodeTourRecord(bytes, 192, stored));
  EXPECT_EQ(stored.TourName, first.TourName);
  EXPECT_EQ(stored.ProfileName, QStringLiteral("Heute.kvq"));
  EXPECT_DOUBLE_EQ(stored.Distance, 35.25);
  EXPECT_EQ(stored.Ascent, 420);
  EXPECT_DOUBLE_EQ(stored.AvgSpeed, 20.5);  // no moving average: the overall one
  // Once the current profile has been stored, the observer is told that it can no longer be taken
  // over.
  EXPECT_EQ(observer.takeOver, std::optional<bool>(false));
  TTotType header;
  ASSERT_TRUE(DecodeRecordSetHeader(bytes, header));
  EXPECT_EQ(header.TourCount, 1);
  EXPECT_FLOAT_EQ(float(header.TotalDistance), 35.25f);
  EXPECT_EQ(header.TotalDuration, QStringLiteral("1:40:00"));
  EXPECT_EQ(header.TotalAscent, 420);

  TTourRecord second = Tour(QStringLiteral("Morgen.kvq"), 10.0, QStringLiteral("00:30:00"), 80);
  // The name must be changed here as well, since FillRecordingInfo does not hand on the profile
  // name of the tour.
  Options.ProfileFileName = QStringLiteral("Morgen.kvq");
  FillRecordingInfo(second, 24.75);
  AddTour(*RecordSetTotals, second);
  ASSERT_TRUE(AppendTour());
  bytes = ReadBytes(SetPath());
  ASSERT_EQ(bytes.size(), 384);
  ASSERT_TRUE(DecodeTourRecord(bytes, 288, stored));
  EXPECT_EQ(stored.ProfileName, QStringLiteral("Morgen.kvq"));
  EXPECT_DOUBLE_EQ(stored.AvgSpeed, 24.75);  // the moving average when there is one
  ASSERT_TRUE(DecodeRecordSetHeader(bytes, header));
  EXPECT_EQ(header.TourCount, 2);
  // The header now holds both tours: 35.25 + 10 = 45.25 km, 1:40:00 + 0:30:00 = 2:10:00 and 420 +
  // 80 = 500 of ascent.
  EXPECT_FLOAT_EQ(float(header.TotalDistance), 45.25f);
  EXPECT_EQ(header.TotalDuration, QStringLiteral("2:10:00"));
  EXPECT_EQ(header.TotalAscent, 500);
}

TEST_F(RecordSetFileTest, AppendKeepsTheHeaderCountEqualToTheRecords) {
  // A header counting one tour too many (a crash of another writer) and a torn
  // last record: the new tour replaces the torn bytes and the count follows.
  const QList<TTourRecord> tours{Tour(QStringLiteral("A.kvq"), 5, QStringLiteral("0:10:00"))};
  TTotType totals = TotalsOf(tours);
  totals.TourCount = 2;
  // The file is 192 + 96 + 40 = 328 bytes long. The next whole record belongs at 288, so the 40
  // torn bytes are overwritten and the set ends at 384. Appending at the end of the file instead
  // would shift the new record off the 96-byte grid and make it unreadable.
  WriteBytes(SetPath(), SetBytes(totals, tours, QByteArray(40, '\x7F')));
  *RecordSetTotals = totals;
  FillRecordingInfo(Tour(QStringLiteral("Heute.kvq"), 7, QStringLiteral("0:20:00")), 0);
  ASSERT_TRUE(AppendTour());
  const QByteArray bytes = ReadBytes(SetPath());
  ASSERT_EQ(bytes.size(), 384);
  TTotType header;
  ASSERT_TRUE(DecodeRecordSetHeader(bytes, header));
  EXPECT_EQ(header.TourCount, 2);
  TTourRecord stored;
  ASSERT_TRUE(DecodeTourRecord(bytes, 288, stored));
  EXPECT_EQ(stored.ProfileName, QStringLiteral("Heute.kvq"));
}

TEST_F(RecordSetFileTest, FailedAppendLeavesTheSetAndIsReported) {
  const QList<TTourRecord> tours{Tour(QStringLiteral("A.kvq"), 5, QStringLiteral("0:10:00"))};
  WriteSet(tours);
  const QByteArray before = ReadBytes(SetPath());
  *RecordSetTotals = TotalsOf(tours);
  const TTourRecord tour = Tour(QStringLiteral("Heute.kvq"), 7, QStringLiteral("0:20:00"));
  FillRecordingInfo(tour, 0);
  // Raises the count in memory to 2 before the write is tried. The failed append therefore has to
  // undo this, or the next header written would count a tour that the file does not have.
  AddTour(*RecordSetTotals, tour);
  // Replaces the function that puts the bytes on disk, so a write error can be produced without a
  // full or locked disk.
  SetRecordSetFileWriter([](const QString&, const QByteArray&) { return false; });
  EXPECT_FALSE(AppendTour());
  EXPECT_EQ(ReadBytes(SetPath()), before);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(RecordSetTotals->TourCount, 1);  // back to what the file holds
  // The observer hears nothing about taking over, as the tour is still not stored.
  EXPECT_FALSE(observer.takeOver.has_value());
}

// The profile is saved before the set is changed. If that step returns false, the append stops
// there, and no record can point to a profile that was never written.
TEST_F(RecordSetFileTest, AbortedProfileSaveStoresNothing) {
  WriteSet({});
  const QByteArray before = ReadBytes(SetPath());
  SetTourProfileSaver([] { return false; });
  EXPECT_FALSE(AppendTour());
  EXPECT_EQ(ReadBytes(SetPath()), before);
}

// After a save under a chosen name, the current profile belongs to a file outside the profile
// folder. Storing the tour must still write into the profile folder, where the record is looked up
// by its bare name, and must leave the chosen file as it is.
TEST_F(RecordSetFileTest, StoringWritesTheProfileIntoTheProfileFolderAfterASaveAsElsewhere) {
  WriteSet({});
  Options.ProfileFolder = Options.DatasFolder + QStringLiteral("profile/");
  QDir().mkpath(Options.ProfileFolder);
  LastSample = 1;
  const QString chosen = dir.path() + QStringLiteral("/anderswo/Heute.kvq");
  QDir().mkpath(QFileInfo(chosen).absolutePath());
  dialogs.files.enqueue(chosen);
  ASSERT_TRUE(SaveProfileAs());
  const QByteArray chosenBefore = ReadBytes(chosen);

  // An empty function takes away any replacement for the saving step, so the append has to write a
  // real profile file for the check below to find.
  SetTourProfileSaver({});
  FillRecordingInfo(Tour(QStringLiteral("Heute.kvq"), 7, QStringLiteral("0:20:00")), 0);
  ASSERT_TRUE(AppendTour());
  EXPECT_TRUE(QFileInfo::exists(Options.ProfileFolder + QStringLiteral("Heute.kvq")));
  EXPECT_EQ(ReadBytes(chosen), chosenBefore);
}

// The saved picture takes its size from the observer's preview, 40 by 30, and its content from the
// chart, which is ten times as large in each direction. White and red fills tell the two sources
// apart.
TEST_F(RecordSetFileTest, StoringSavesTheResampledPreview) {
  WriteSet({});
  observer.savePreview = true;
  observer.storingPreview = QImage(40, 30, QImage::Format_RGB32);
  observer.storingPreview.fill(Qt::white);
  observer.chart = QImage(400, 300, QImage::Format_RGB32);
  observer.chart.fill(QColor(200, 0, 0));
  Options.ResampleMode = 1;
  FillRecordingInfo(Tour(QStringLiteral("Heute.kvq"), 7, QStringLiteral("0:20:00")), 0);
  ASSERT_TRUE(AppendTour());
  const QImage saved(Options.PreviewFolder + QStringLiteral("Heute.jpg"));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), QSize(40, 30));
  // JPEG does not keep colours exactly, so the test asks only for a clearly red centre. The white
  // of the unfilled preview would fail the check on green.
  const QColor centre = saved.pixelColor(20, 15);
  EXPECT_GT(centre.red(), 150);
  EXPECT_LT(centre.green(), 60);
}

// The position is the number of the current tour, and a step reads its neighbour. Starting at 1,
// just before the first tour, a step forward reads number 2 and moves there. At either end the
// marker "$$$" comes back and the position stays, so repeated steps at the end do no harm.
TEST_F(RecordSetFileTest, BrowsesForwardAndBackWithQuietEndMarkers) {
  WriteSet({Tour(QStringLiteral("P1.kvq"), 1, QStringLiteral("0:01:00")),
            Tour(QStringLiteral("P2.kvq"), 2, QStringLiteral("0:02:00")),
            Tour(QStringLiteral("P3.kvq"), 3, QStringLiteral("0:03:00"))});
  const struct {
    bool forward;
    const char* profile;
    int position;
  } steps[] = {{true, "P1.kvq", 2},  {true, "P2.kvq", 3},  {true, "P3.kvq", 4}, {true, "$$$", 4},
               {false, "P2.kvq", 3}, {false, "P1.kvq", 2}, {false, "$$$", 2},   {false, "$$$", 2}};
  int position = 1;
  for (const auto& step : steps) {
    QString profile;
    if (step.forward)
      NextRecord(position, true, profile);
    else
      PreviousRecord(position, true, profile);
    EXPECT_EQ(profile, QString::fromLatin1(step.profile));
    EXPECT_EQ(position, step.position);
  }
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_TRUE(observer.fields.isEmpty());  // quiet steps show nothing
}

// In loud mode the tour goes to the page and the ends are reported by a message, while the name
// argument is left alone. Only quiet steps hand a name back to the caller.
TEST_F(RecordSetFileTest, LoudStepsShowTheTourAndReportTheEnds) {
  WriteSet({Tour(QStringLiteral("P1.kvq"), 1, QStringLiteral("0:01:00")),
            Tour(QStringLiteral("P2.kvq"), 2, QStringLiteral("0:02:00"))});
  *RecordSetTotals = TotalsOf({Tour(QStringLiteral("P1.kvq"), 1, QStringLiteral("0:01:00")),
                               Tour(QStringLiteral("P2.kvq"), 2, QStringLiteral("0:02:00"))});
  int position = 2;
  QString profile = QStringLiteral("unchanged");
  NextRecord(position, false, profile);
  EXPECT_EQ(position, 3);
  ASSERT_EQ(observer.fields.size(), 1);
  EXPECT_EQ(observer.fields[0].ProfileName, QStringLiteral("P2.kvq"));
  // The page counts from 1, so tour number 3 is shown as 3 - 1 = 2 of 2.
  EXPECT_EQ(observer.fields[0].Position, QStringLiteral("2/2"));
  NextRecord(position, false, profile);
  EXPECT_EQ(position, 3);
  // The first step goes from 3 to 2 and succeeds. The second finds no tour before number 2, gives
  // the second message and leaves the position.
  PreviousRecord(position, false, profile);
  PreviousRecord(position, false, profile);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(profile, QStringLiteral("unchanged"));
  ASSERT_EQ(dialogs.messages.size(), 2);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("\rLetzter Tourendatensatz erreicht!"));
  EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("\rErster Tourdatensatz erreicht!"));
}

TEST_F(RecordSetFileTest, TornLastRecordIsTheEndWhenBrowsing) {
  // The next tour would need bytes 288 to 383, but the file ends at 338.
  WriteBytes(SetPath(), SetBytes(TotalsOf({}), {Tour(QStringLiteral("P1.kvq"), 1, QStringLiteral("0:01:00"))},
                                 QByteArray(50, 'Z')));
  int position = 2;
  QString profile;
  NextRecord(position, true, profile);
  EXPECT_EQ(profile, EndOfRecordSetMarker);
  EXPECT_EQ(position, 2);
  // A recognisable name is set beforehand, so that a read which half succeeded would show up as a
  // changed current tour.
  RecordSetFile().CurrentTour.ProfileName = QStringLiteral("vorher");
  int torn = 3;
  ReloadRecordAt(torn);  // no end test, but a torn record is never read
  EXPECT_EQ(RecordSetFile().CurrentTour.ProfileName, QStringLiteral("vorher"));
  EXPECT_TRUE(observer.fields.isEmpty());
}

// Two-digit years are widened for display only. The cases lie on both sides of the limit: 95
// becomes 1995, 94 becomes 2094. A year that is already four digits long or is not a number is
// shown as stored.
TEST_F(RecordSetFileTest, ShowsTheTourPageWithWidenedDates) {
  const struct {
    const char* stored;
    const char* shown;
  } dates[] = {{"03.05.98", "03.05.1998"}, {"03.05.04", "03.05.2004"},   {"03.05.94", "03.05.2094"},
               {"03.05.95", "03.05.1995"}, {"03.05.2009", "03.05.2009"}, {"03.05.ab", "03.05.ab"}};
  QList<TTourRecord> tours;
  for (const auto& d : dates) {
    TTourRecord tour = Tour(QStringLiteral("P%1.kvq").arg(tours.size()), 12.345, QStringLiteral("01:00:00"));
    tour.Date = QString::fromLatin1(d.stored);
    tours << tour;
  }
  // A peak heart rate of zero means that none was recorded, and the page is told so by
  // PeakHeartRateKnown. The average of the same tour is not zero and stays known.
  tours[0].PeakHeartRate = 0;
  WriteSet(tours);
  *RecordSetTotals = TotalsOf(tours);
  for (int i = 0; i < int(tours.size()); ++i) {
    int number = i + 2;
    ShowRecordAt(number);
    ASSERT_EQ(observer.fields.size(), i + 1);
    EXPECT_EQ(observer.fields.last().Date, QString::fromLatin1(dates[i].shown));
  }
  const TourPageFields& first = observer.fields.first();
  EXPECT_EQ(first.Position, QStringLiteral("1/6"));
  // Shown with a decimal comma and two places. The distance goes through a float, and the float
  // nearest to 12.345 lies slightly above it, which is why it rounds up to 12,35.
  EXPECT_EQ(first.Distance, QStringLiteral("12,35"));
  EXPECT_EQ(first.AvgSpeed, QStringLiteral("20,50"));
  EXPECT_EQ(first.TourName, QStringLiteral("Tour P0"));
  EXPECT_FALSE(first.PeakHeartRateKnown);
  EXPECT_TRUE(first.AvgHeartRateKnown);
  EXPECT_EQ(observer.glyphs.first(), qMakePair(2, 3));
  // The file itself keeps the two-digit year.
  TTourRecord stored;
  ASSERT_TRUE(DecodeTourRecord(ReadBytes(SetPath()), 192, stored));
  EXPECT_EQ(stored.Date, QStringLiteral("03.05.98"));

  // Six tours have the numbers 2 to 7, so 8 is the first number past the end. The page must stay
  // as it was, without a seventh update.
  int past = 8;
  ShowRecordAt(past);
  EXPECT_EQ(observer.fields.size(), 6);
}

// The names of all three files come from the profile name without its extension: Runde.jpg for the
// preview, MRunde.jpg for the map and Runde.kmz. The page is shown twice, before and after the
// files exist, to see that the state is looked up again each time.
TEST_F(RecordSetFileTest, PreviewMapAndKmzFollowTheFiles) {
  WriteSet({Tour(QStringLiteral("Runde.kvq"), 1, QStringLiteral("0:01:00"))});
  int number = 2;
  ShowRecordAt(number);
  ASSERT_EQ(observer.previewStretched.size(), 1);
  EXPECT_FALSE(observer.previewStretched[0]);  // the placeholder
  EXPECT_EQ(observer.mapButton, std::optional<bool>(false));
  EXPECT_EQ(observer.kmzButton, std::optional<bool>(false));

  QDir().mkpath(Options.PreviewFolder);
  QDir().mkpath(Options.MapPictureFolder);
  QDir().mkpath(Options.KmzFolder);
  QImage picture(8, 6, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(Options.PreviewFolder + QStringLiteral("Runde.jpg")));
  // One byte is enough here, since the map and KMZ buttons depend on the file being there and not
  // on its content. The preview has to be a real picture because it gets loaded.
  WriteBytes(Options.MapPictureFolder + QStringLiteral("MRunde.jpg"), "x");
  WriteBytes(Options.KmzFolder + QStringLiteral("RUNDE.KMZ"), "x");  // found in any case
  ShowRecordAt(number);
  EXPECT_TRUE(observer.previewStretched.last());
  EXPECT_EQ(observer.lastPreview.size(), QSize(8, 6));
  EXPECT_EQ(observer.mapButton, std::optional<bool>(true));
  EXPECT_EQ(observer.kmzButton, std::optional<bool>(true));
}

// Numbers are cleared to empty texts rather than to "0,00", and the preview falls back to the
// unstretched placeholder.
TEST_F(RecordSetFileTest, ClearedPageShowsNothing) {
  ClearTourPage();
  ASSERT_EQ(observer.fields.size(), 1);
  EXPECT_EQ(observer.fields[0].Position, QStringLiteral("0/0"));
  EXPECT_TRUE(observer.fields[0].TourName.isEmpty());
  EXPECT_TRUE(observer.fields[0].Distance.isEmpty());
  EXPECT_EQ(observer.glyphs.last(), qMakePair(0, 0));
  EXPECT_EQ(observer.previewStretched, QList<bool>{false});
}

// ---- Opening ---------------------------------------------------------------------

TEST_F(RecordSetFileTest, OpenTakesTheIndexFirstSetAndMarksAStoredProfile) {
  const QList<TTourRecord> tours{Tour(QStringLiteral("Alt.kvq"), 4, QStringLiteral("0:10:00")),
                                 Tour(QStringLiteral("heute.KVQ"), 6, QStringLiteral("0:20:00"))};
  WriteSet(tours, QStringLiteral("Erste.dat"));
  WriteIndex({QStringLiteral("Erste.dat"), QStringLiteral("Zweite.dat")});
  Options.RecordSetName = QStringLiteral("Entfernt.dat");
  Options.ProfileFileName = QStringLiteral("Heute.kvq");
  // Asks the next opening to show the first tour. The flag is used up by it, which leads to
  // exactly one page update here.
  RecordSetFile().ShowFirstTourPending = true;
  RecordSetFile().RecordIndex = 2;
  // The old entry must be gone afterwards: the list is replaced by the index, not added to.
  QStringList lines{QStringLiteral("old line")};
  ASSERT_TRUE(OpenRecordSet(&lines, true, false));
  EXPECT_EQ(lines, (QStringList{QStringLiteral("Erste.dat"), QStringLiteral("Zweite.dat")}));
  EXPECT_EQ(Options.RecordSetName, QStringLiteral("Erste.dat"));
  EXPECT_EQ(RecordSetTotals->TourCount, 2);
  EXPECT_FLOAT_EQ(float(RecordSetTotals->TotalDistance), 10.0f);
  EXPECT_FALSE(RecordSetFile().ShowFirstTourPending);
  ASSERT_EQ(observer.fields.size(), 1);
  EXPECT_EQ(observer.fields[0].ProfileName, QStringLiteral("Alt.kvq"));
  EXPECT_EQ(observer.takeOver, std::optional<bool>(false));
  // The search through the records ends with the last one loaded, although the page shows the
  // first. CurrentTour and the visible tour may therefore differ after opening.
  EXPECT_EQ(RecordSetFile().CurrentTour.ProfileName, QStringLiteral("heute.KVQ"));  // the last
  EXPECT_TRUE(observer.Command(RecordSetCommand::Delete));
  EXPECT_TRUE(observer.Command(RecordSetCommand::BrowseNext));
  EXPECT_FALSE(observer.Command(RecordSetCommand::BrowseFirst));  // RecordIndex is 2
  EXPECT_FALSE(observer.Command(RecordSetCommand::BrowseBack));
  EXPECT_TRUE(observer.Command(RecordSetCommand::Search));

  // Number 3 has a tour before it, so stepping back becomes possible. The new profile name is not
  // in the set, and the observer then gets no call about taking over, which the reset makes
  // visible.
  RecordSetFile().RecordIndex = 3;
  observer.takeOver.reset();
  Options.ProfileFileName = QStringLiteral("Neu.kvq");
  ASSERT_TRUE(OpenRecordSet(&lines, true, false));
  EXPECT_TRUE(observer.Command(RecordSetCommand::BrowseBack));
  EXPECT_FALSE(observer.takeOver.has_value());
}

// With RecordSetFresh off, a missing set is not replaced by the first in the index. The name
// stays, but the totals and the page are cleared so that the numbers of an earlier set do not
// remain.
TEST_F(RecordSetFileTest, OpenWithoutFreshFlagKeepsAMissingSet) {
  WriteSet({}, QStringLiteral("Erste.dat"));
  WriteIndex({QStringLiteral("Erste.dat")});
  Options.RecordSetName = QStringLiteral("Entfernt.dat");
  Options.RecordSetFresh = false;
  RecordSetTotals->TourCount = 9;
  QStringList lines;
  EXPECT_FALSE(OpenRecordSet(&lines, true, false));
  EXPECT_EQ(Options.RecordSetName, QStringLiteral("Entfernt.dat"));
  EXPECT_EQ(RecordSetTotals->TourCount, 0);
  ASSERT_EQ(observer.fields.size(), 1);
  EXPECT_EQ(observer.fields[0].Position, QStringLiteral("0/0"));
}

// The first pass has no index file, the second has one with nothing but a line break. The set on
// disk is present in both, which shows that a set is not opened without an entry in the index.
TEST_F(RecordSetFileTest, MissingOrEmptyIndexLeavesNoCurrentSet) {
  for (bool writeEmptyIndex : {false, true}) {
    if (writeEmptyIndex) WriteBytes(Options.BaseFolder + Options.IndexFileName, "\r\n");
    WriteSet({Tour(QStringLiteral("A.kvq"), 1, QStringLiteral("0:01:00"))});
    Options.RecordSetName = QStringLiteral("Touren.dat");
    RecordSetTotals->TourCount = 5;
    // Cleared for each pass, so that HasCommand below proves the command was switched off by this
    // very call.
    observer.commands.clear();
    QStringList lines{QStringLiteral("alt")};
    EXPECT_FALSE(OpenRecordSet(&lines, true, false));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(RecordSetTotals->TourCount, 0);
    EXPECT_TRUE(Options.RecordSetName.isEmpty());
    EXPECT_TRUE(observer.HasCommand(RecordSetCommand::Search));
    EXPECT_FALSE(observer.Command(RecordSetCommand::Search));
    EXPECT_FALSE(observer.Command(RecordSetCommand::Delete));
  }
}

// The name is looked up without regard to case, which matters on file systems that tell
// JVQData.idx from another spelling.
TEST_F(RecordSetFileTest, IndexFileIsFoundInAnyCase) {
  WriteSet({Tour(QStringLiteral("A.kvq"), 1, QStringLiteral("0:01:00"))});
  WriteBytes(Options.BaseFolder + QStringLiteral("JVQData.idx"), "Touren.dat\r\n");
  QStringList lines;
  EXPECT_TRUE(OpenRecordSet(&lines, false, true));
  EXPECT_EQ(RecordSetTotals->TourCount, 1);
}

TEST_F(RecordSetFileTest, MainWindowTourCountComesThroughTheInstalledOpener) {
  WriteSet({Tour(QStringLiteral("A.kvq"), 1, QStringLiteral("0:01:00")),
            Tour(QStringLiteral("B.kvq"), 1, QStringLiteral("0:01:00")),
            Tour(QStringLiteral("C.kvq"), 1, QStringLiteral("0:01:00"))});
  WriteIndex({QStringLiteral("Touren.dat")});
  // A value no set can give, so the 3 below must come from the header that was just read.
  RecordCursor = -1;
  InstallRecordSetOpener();
  LoadRecordCount();
  EXPECT_EQ(RecordCursor, 3);
  EXPECT_TRUE(observer.fields.isEmpty());  // header only, the page stays
  // Without an opener nothing is read, and LoadRecordCount falls back on the totals in memory.
  SetRecordSetOpener({});
  LoadRecordCount();
  EXPECT_EQ(RecordCursor, 3);  // the totals stay as last read
}

// The 72 header bytes and the gap are written anew, while everything from byte 192 on must stay
// identical.
TEST_F(RecordSetFileTest, HeaderWriteRewritesOnlyTheHeader) {
  const QList<TTourRecord> tours{Tour(QStringLiteral("A.kvq"), 1, QStringLiteral("0:01:00"))};
  QByteArray bytes = SetBytes(TotalsOf(tours), tours);
  bytes.replace(100, 4, "junk");  // the gap is written as zeros
  WriteBytes(SetPath(), bytes);
  *RecordSetTotals = TotalsOf(tours);
  // This text has 13 characters, one more than the field takes, so the last zero is lost and
  // 1234567:00:0 is read back.
  RecordSetTotals->TotalDuration = QStringLiteral("1234567:00:00");  // cut to 12 characters
  RecordSetTotals->MinAltitude = 123;
  ASSERT_TRUE(WriteRecordSetHeader());
  const QByteArray after = ReadBytes(SetPath());
  ASSERT_EQ(after.size(), 288);
  EXPECT_EQ(after.mid(72, 120), QByteArray(120, '\0'));
  EXPECT_EQ(after.mid(192), bytes.mid(192));
  TTotType header;
  ASSERT_TRUE(DecodeRecordSetHeader(after, header));
  EXPECT_EQ(header.TotalDuration, QStringLiteral("1234567:00:0"));
  EXPECT_EQ(header.MinAltitude, 123);

  // Writing a header needs an existing set. A missing one is an error and is not created, as a
  // lone header would pass for a valid empty set.
  Options.RecordSetName = QStringLiteral("Fehlt.dat");
  EXPECT_FALSE(WriteRecordSetHeader());
  EXPECT_FALSE(QFile::exists(SetPath(QStringLiteral("Fehlt.dat"))));
}

// ---- Deleting --------------------------------------------------------------------

class RecordSetDeleteTest : public RecordSetFixture {};

// With no tour left the file goes back to the state of a newly created set: 72 bytes, no gap, and
// minima and maxima at their starting values. The preview picture goes with its tour.
TEST_F(RecordSetDeleteTest, DeletingTheOnlyTourLeavesTheInitialHeader) {
  WriteSet({Tour(QStringLiteral("Einzig.kvq"), 12, QStringLiteral("1:00:00"))});
  QDir().mkpath(Options.PreviewFolder);
  WriteBytes(Options.PreviewFolder + QStringLiteral("Einzig.jpg"), "jpg");
  int number = 2;
  ASSERT_TRUE(DeleteTour(number, QStringLiteral("Touren.dat")));
  EXPECT_EQ(ReadBytes(SetPath()), InitialHeaderBytes());
  EXPECT_FALSE(QFile::exists(Options.PreviewFolder + QStringLiteral("Einzig.jpg")));
  EXPECT_FALSE(QFile::exists(Options.DatasFolder + QStringLiteral("Data.tmp")));
  // A successful deletion reaches the main window exactly once. The tests with a failing deletion
  // expect this list to be empty.
  EXPECT_EQ(mainWindow.waves, QList<int>{12});
}

// Sums can be corrected by subtracting the removed tour, but a maximum cannot, so the remaining
// records are read again for those. Tour B holds the highest speed, altitude and heart rate, which
// forces each of them to drop.
TEST_F(RecordSetDeleteTest, RemovesOneTourSubtractsSumsAndRescansExtremes) {
  TTourRecord a = Tour(QStringLiteral("A.kvq"), 10, QStringLiteral("1:00:00"), 100, 40.0);
  TTourRecord b = Tour(QStringLiteral("B.kvq"), 20, QStringLiteral("2:30:00"), 300, 65.0);
  TTourRecord c = Tour(QStringLiteral("C.kvq"), 30, QStringLiteral("0:45:00"), 50, 35.0);
  b.MaxAltitude = 1800;
  b.PeakHeartRate = 190;
  TTotType totals = TotalsOf({a, b, c});
  totals.MinAltitude = 77;
  WriteBytes(SetPath(), SetBytes(totals, {a, b, c}));
  // Number 3 is the second tour, B. C moves up from byte 384 to 288, so numbers behind a deleted
  // tour shrink by one.
  int number = 3;
  ASSERT_TRUE(DeleteTour(number, QStringLiteral("Touren.dat")));
  const QByteArray bytes = ReadBytes(SetPath());
  ASSERT_EQ(bytes.size(), 384);
  TTourRecord first, second;
  ASSERT_TRUE(DecodeTourRecord(bytes, 192, first));
  ASSERT_TRUE(DecodeTourRecord(bytes, 288, second));
  EXPECT_EQ(first.ProfileName, QStringLiteral("A.kvq"));
  EXPECT_EQ(second.ProfileName, QStringLiteral("C.kvq"));
  TTotType header;
  ASSERT_TRUE(DecodeRecordSetHeader(bytes, header));
  EXPECT_EQ(header.TourCount, 2);
  EXPECT_FLOAT_EQ(float(header.TotalDistance), 40.0f);
  // The three tours last 4:15:00 together; without the 2:30:00 of B, 1:45:00 remain. The distance
  // goes from 60 to 40 in the same way.
  EXPECT_EQ(header.TotalDuration, QStringLiteral("1:45:00"));
  EXPECT_EQ(header.TotalAscent, 150);
  EXPECT_EQ(header.TotalDescent, 150);
  EXPECT_EQ(header.AvgHeartRateSum, 260);
  EXPECT_FLOAT_EQ(float(header.AvgSpeedSum), 41.0f);
  EXPECT_FLOAT_EQ(float(header.MaxSpeed), 40.0f);
  EXPECT_EQ(header.MaxAltitude, 500);
  EXPECT_EQ(header.PeakHeartRate, 170);
  // A tour record has no field for the lowest altitude, so it cannot be found again from the
  // remaining tours and the header keeps its old value.
  EXPECT_EQ(header.MinAltitude, 77);
  // Tours without temperature: the rescan starts at 100.0 and 0.0.
  EXPECT_FLOAT_EQ(float(header.MinTemperature), 90.0f);
  EXPECT_FLOAT_EQ(float(header.MaxTemperature), 0.0f);
  // The totals in memory keep the old count until the set is opened again.
  EXPECT_EQ(RecordSetTotals->TourCount, 3);
  EXPECT_FLOAT_EQ(float(RecordSetTotals->TotalDistance), 40.0f);
}

TEST_F(RecordSetDeleteTest, SumsOfADamagedHeaderStayAtTheEndOfTheirRange) {
  // A header that counts its tours but whose sums lie at the ends of the
  // stored range: taking a tour off keeps them there instead of wrapping.
  const QList<TTourRecord> tours{Tour(QStringLiteral("A.kvq"), 10, QStringLiteral("1:00:00"), 300),
                                 Tour(QStringLiteral("B.kvq"), 20, QStringLiteral("2:00:00"), 300)};
  TTotType totals = TotalsOf(tours);
  // Only 5 above the smallest 32-bit number, so taking off an ascent of 300 would wrap round to a
  // huge positive sum. The result is held at the minimum instead.
  totals.TotalAscent = std::numeric_limits<int32_t>::min() + 5;
  totals.TotalDescent = std::numeric_limits<int32_t>::min();
  totals.AvgHeartRateSum = std::numeric_limits<int32_t>::min() + 3;
  WriteBytes(SetPath(), SetBytes(totals, tours));
  int number = 2;
  ASSERT_TRUE(DeleteTour(number, QStringLiteral("Touren.dat")));
  TTotType header;
  ASSERT_TRUE(DecodeRecordSetHeader(ReadBytes(SetPath()), header));
  EXPECT_EQ(header.TourCount, 1);
  EXPECT_EQ(header.TotalAscent, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(header.TotalDescent, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(header.AvgHeartRateSum, std::numeric_limits<int32_t>::min());
}

TEST_F(RecordSetDeleteTest, FailedWriteLeavesTheSetByteForByte) {
  WriteSet({Tour(QStringLiteral("A.kvq"), 10, QStringLiteral("1:00:00")),
            Tour(QStringLiteral("B.kvq"), 20, QStringLiteral("2:00:00"))});
  const QByteArray before = ReadBytes(SetPath());

  // The shortened set goes to the set itself through the atomic-write layer
  // (no fixed temporary name); a write that fails (a full disk) changes nothing.
  QStringList written;
  SetRecordSetFileWriter([&written](const QString& path, const QByteArray&) {
    written << path;
    return false;
  });
  int number = 2;
  EXPECT_FALSE(DeleteTour(number, QStringLiteral("Touren.dat")));
  // Exactly one write is tried, and it names the set itself.
  EXPECT_EQ(written, QStringList{SetPath()});
  EXPECT_EQ(ReadBytes(SetPath()), before);
  EXPECT_FALSE(QFile::exists(Options.DatasFolder + QStringLiteral("Data.tmp")));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
  EXPECT_TRUE(mainWindow.waves.isEmpty());
}

// The tours have the numbers 2 and 3. Numbers 0 and 1 would point into the header and the gap, and
// 4 is the first past the end. The lookup must fail before any total is changed, which the odd
// distance of 555 shows.
TEST_F(RecordSetDeleteTest, NumberMatchingNoTourChangesNothing) {
  WriteSet({Tour(QStringLiteral("A.kvq"), 10, QStringLiteral("1:00:00")),
            Tour(QStringLiteral("B.kvq"), 20, QStringLiteral("2:00:00"))});
  const QByteArray before = ReadBytes(SetPath());
  RecordSetTotals->TotalDistance = 555;
  for (int wrong : {0, 1, 4, 100}) {
    int number = wrong;
    EXPECT_FALSE(DeleteTour(number, QStringLiteral("Touren.dat"))) << wrong;
    EXPECT_EQ(ReadBytes(SetPath()), before);
  }
  EXPECT_FLOAT_EQ(float(RecordSetTotals->TotalDistance), 555.0f);
  int number = 2;
  EXPECT_FALSE(DeleteTour(number, QStringLiteral("Fehlt.dat")));
  // A name with a path is refused even though the number passed with it would be valid for the set
  // in the folder.
  EXPECT_FALSE(DeleteTour(number, QStringLiteral("../Touren.dat")));
  EXPECT_TRUE(mainWindow.waves.isEmpty());
}

TEST_F(RecordSetDeleteTest, ASetShorterThanItsHeaderIsNamedAndKept) {
  // 71 is the largest size that is still too short, one byte below a whole header.
  for (const int size : {0, 1, 40, 71}) {
    SCOPED_TRACE(size);
    dialogs.messages.clear();
    const QByteArray shortSet = SetBytes(TotalsOf({}), {}).left(size);
    WriteBytes(SetPath(), shortSet);
    int number = 2;
    EXPECT_FALSE(DeleteTour(number, QStringLiteral("Touren.dat")));
    EXPECT_EQ(ReadBytes(SetPath()), shortSet);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString text = dialogs.messages[0].text;
    EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
    // The message gives the full path in the notation of the system, so the user can find the
    // damaged file, and says that nothing has been deleted.
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(SetPath()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("kürzer"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("nicht gelöscht"))) << text.toStdString();
  }
}

TEST_F(RecordSetFileTest, AnEmptyOrCutSetIsNamedAsDamagedNotAsAnOldFormat) {
  // Storing a tour and writing the header read the set first; a file too
  // short for any header is no old set that a conversion could help.
  const struct {
    // Names the operation in the trace, as both run through the same checks and a failure would
    // otherwise not tell which one it was.
    const char* what;
    std::function<bool()> change;
  } changes[] = {{"store", [] { return AppendTour(); }}, {"header", [] { return WriteRecordSetHeader(); }}};
  for (const auto& change : changes) {
    // Neither size can hold the five bytes of the mark. The missing mark alone must not lead to
    // the notice about an old format; the length has to be looked at first.
    for (const int size : {0, 3}) {
      SCOPED_TRACE(std::string(change.what) + " " + std::to_string(size));
      dialogs.messages.clear();
      const QByteArray cut = SetBytes(TotalsOf({}), {}).left(size);
      WriteBytes(SetPath(), cut);
      FillRecordingInfo(Tour(QStringLiteral("Heute.kvq"), 7, QStringLiteral("0:20:00")), 0);
      EXPECT_FALSE(change.change());
      EXPECT_EQ(ReadBytes(SetPath()), cut);
      ASSERT_EQ(dialogs.messages.size(), 1);
      const QString text = dialogs.messages[0].text;
      EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
      EXPECT_FALSE(text.contains(QStringLiteral("altes Format"))) << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("\"Touren.dat\""))) << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("mit %1 Bytes kürzer als ihr Kopf (72 Bytes)").arg(size)))
          << text.toStdString();
    }
  }
  // A set of a whole header without the mark is still the old format.
  EXPECT_EQ(RecordSetFormatNotice(QStringLiteral("Touren.dat"), 72), OldRecordSetNotice(QStringLiteral("Touren.dat")));
}

// The number asked for is within the count in the header, but the file has no whole record there.
// The deletion trusts the records and not the count, and its message gives both figures, for
// example 3 counted and 1 complete.
TEST_F(RecordSetDeleteTest, AHeaderClaimingToursItHasNotIsNamedAndKept) {
  TTotType totals = TotalsOf({Tour(QStringLiteral("A.kvq"), 10, QStringLiteral("1:00:00"))});
  totals.TourCount = 3;
  for (const int tours : {0, 1}) {
    SCOPED_TRACE(tours);
    dialogs.messages.clear();
    QList<TTourRecord> records;
    if (tours) records << Tour(QStringLiteral("A.kvq"), 10, QStringLiteral("1:00:00"));
    WriteBytes(SetPath(), SetBytes(totals, records));
    const QByteArray before = ReadBytes(SetPath());
    int number = 3;  // the second tour the header counts
    EXPECT_FALSE(DeleteTour(number, QStringLiteral("Touren.dat")));
    EXPECT_EQ(ReadBytes(SetPath()), before);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString text = dialogs.messages[0].text;
    EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
    EXPECT_TRUE(text.contains(QStringLiteral("\"Touren.dat\" zählt 3 Touren"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("nur %1 vollständige").arg(tours))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("nicht gelöscht"))) << text.toStdString();
    EXPECT_TRUE(mainWindow.waves.isEmpty());
  }
}

TEST_F(RecordSetDeleteTest, UnsafeProfileNameDeletesNoPicture) {
  // A record naming a path is never used to find files; a plain name is.
  QDir().mkpath(Options.PreviewFolder);
  // This picture lies in the preview folder itself. It would be lost if the path in the record
  // were merely cut down to its file name, so it also guards against that shortcut.
  WriteBytes(Options.PreviewFolder + QStringLiteral("x.jpg"), "keep");
  WriteBytes(Options.PreviewFolder + QStringLiteral("y.jpg"), "goes");
  WriteSet({Tour(QStringLiteral("../x.kvq"), 10, QStringLiteral("1:00:00")),
            Tour(QStringLiteral("y.kvq"), 10, QStringLiteral("1:00:00"))});
  int number = 2;
  ASSERT_TRUE(DeleteTour(number, QStringLiteral("Touren.dat")));
  EXPECT_TRUE(QFile::exists(Options.PreviewFolder + QStringLiteral("x.jpg")));
  // The same number now means y.kvq, which moved up from 3 to 2 with the first deletion.
  ASSERT_TRUE(DeleteTour(number, QStringLiteral("Touren.dat")));
  EXPECT_FALSE(QFile::exists(Options.PreviewFolder + QStringLiteral("y.jpg")));
}
