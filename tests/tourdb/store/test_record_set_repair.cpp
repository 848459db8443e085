/*
 * Checks how a record set whose header disagrees with its tour records is detected and repaired,
 * and how sets in an older format are handled. A test writes header and records as bytes, puts
 * matching values into the global RecordSetTotals, and then calls the store functions, which work
 * on the file and on these totals together. CountTourRecords reports the disagreement, and
 * RepairRecordSet saves a copy before it rewrites the header. Sets in the older format can be
 * opened and read, but every attempt to change them must leave the file byte for byte as it was.
 */
#include "support/record_set_fixture.h"

#include "tourdb/store/old_record_set_conversion.h"
#include "tourdb/store/record_set_repair.h"

#include <QFileInfo>

namespace {

// A header written by an older version: its magic is not "KVQ1".
QByteArray OldHeader(const TTotType& totals) {
  QByteArray bytes = EncodeRecordSetHeader(totals);
  bytes.replace(0, 5, QByteArray("\x04KVQ0", 5));
  return bytes;
}

}  // namespace

class RecordSetRepairTest : public RecordSetFixture {
 protected:
  // The values rise with the index so that each record affects the totals. The lowest temperature
  // is always the 5.0 of the first tour, the highest is 20.0 + count - 1, and every tour lasts two
  // and a half hours.
  QList<TTourRecord> Tours(int count) {
    QList<TTourRecord> tours;
    for (int i = 0; i < count; ++i) {
      TTourRecord tour =
          Tour(QStringLiteral("T%1.kvq").arg(i), 10.0 + i, QStringLiteral("02:30:00"), 100 + i, 30.0 + i);
      tour.MinTemperature = 5.0 + i;
      tour.MaxTemperature = 20.0 + i;
      tours << tour;
    }
    return tours;
  }

  // The copy keeps the file name of the set and lies in a subfolder of the data folder.
  QString BackupPath() const { return Options.DatasFolder + QStringLiteral("Backup/Touren.dat"); }
};

TEST_F(RecordSetRepairTest, RepairsTheHeaderAfterABackupCopy) {
  // The number in the message is the difference in either direction: 12 in the header against 11
  // records gives 1, and 10 against 13 gives 3. The two cases also cover the singular and the
  // plural wording.
  const struct {
    int headerCount;
    int records;
    const char* message;
  } cases[] = {{12, 11, "Es wurde 1 Datensatz repariert."}, {10, 13, "Es wurden 3 Datensätze repariert."}};
  for (const auto& c : cases) {
    dialogs.messages.clear();
    const QList<TTourRecord> tours = Tours(c.records);
    TTotType wrong = TotalsOf(tours);
    // Not only the count is wrong. A repair that corrected just the count would leave the distance
    // at 1.0, where 11 tours add up to 165.
    wrong.TourCount = c.headerCount;
    wrong.TotalDistance = 1.0;
    wrong.TotalDuration = QStringLiteral("0:00:01");
    wrong.MinAltitude = 321;
    const QByteArray before = SetBytes(wrong, tours);
    WriteBytes(SetPath(), before);
    *RecordSetTotals = wrong;

    // True means that header and records disagree.
    EXPECT_TRUE(CountTourRecords());
    // The result is 1 for a repaired set, not the number of repaired records: the second case also
    // returns 1 although its message says 3.
    EXPECT_EQ(RepairRecordSet(), 1);
    // The second case writes to the same backup path, so this also shows that a newer copy
    // replaces an older one.
    EXPECT_EQ(ReadBytes(BackupPath()), before);
    const QByteArray after = ReadBytes(SetPath());
    EXPECT_EQ(after.mid(72), before.mid(72));  // the tours are never changed
    TTotType header;
    ASSERT_TRUE(DecodeRecordSetHeader(after, header));
    const TTotType expected = TotalsOf(tours);
    EXPECT_EQ(header.TourCount, c.records);
    EXPECT_FLOAT_EQ(float(header.TotalDistance), float(expected.TotalDistance));
    EXPECT_EQ(header.TotalDuration, expected.TotalDuration);
    EXPECT_EQ(header.TotalAscent, expected.TotalAscent);
    EXPECT_FLOAT_EQ(float(header.MaxSpeed), float(expected.MaxSpeed));
    EXPECT_FLOAT_EQ(float(header.MinTemperature), 5.0f);
    EXPECT_FLOAT_EQ(float(header.MaxTemperature), float(expected.MaxTemperature));
    EXPECT_EQ(header.MinAltitude, 321);  // no record holds a minimum altitude
    // The totals in memory must be corrected along with the file, or the next header write would
    // bring the wrong count back.
    EXPECT_EQ(RecordSetTotals->TourCount, c.records);
    EXPECT_FALSE(CountTourRecords());
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The message also says where the copy of the file before the repair is.
    EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message) +
                                            QStringLiteral("\r\nDie Datei vor der Reparatur wurde nach '") +
                                            QDir::toNativeSeparators(BackupPath()) + QStringLiteral("' kopiert."));
  }
  // 13 tours of 2:30 make 32:30, so the hours of a sum must run on past 24.
  EXPECT_EQ(TotalsOf(Tours(13)).TotalDuration, QStringLiteral("32:30:00"));
}

// The backup is made only when there is something to repair, so not even its folder may appear
// here.
TEST_F(RecordSetRepairTest, ConsistentSetIsLeftAloneWithoutBackup) {
  const QList<TTourRecord> tours = Tours(3);
  WriteSet(tours);
  const QByteArray before = ReadBytes(SetPath());
  *RecordSetTotals = TotalsOf(tours);
  EXPECT_FALSE(CountTourRecords());
  EXPECT_EQ(RepairRecordSet(), 0);
  EXPECT_EQ(ReadBytes(SetPath()), before);
  EXPECT_FALSE(QFileInfo::exists(Options.DatasFolder + QStringLiteral("Backup")));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Die Datensatzdatei ist konsistent.\r\n\r\nEs sind keine "
                                                     "Reparaturmaßnahmen notwendig."));
  // The cursor has to be set back on this early way out as well.
  EXPECT_EQ(mainWindow.cursors.last(), CursorShape::Default);
}

TEST_F(RecordSetRepairTest, FailedBackupStopsTheRepair) {
  const QList<TTourRecord> tours = Tours(2);
  TTotType wrong = TotalsOf(tours);
  wrong.TourCount = 5;
  WriteBytes(SetPath(), SetBytes(wrong, tours));
  const QByteArray before = ReadBytes(SetPath());
  *RecordSetTotals = wrong;
  // A file where the backup folder belongs.
  WriteBytes(Options.DatasFolder + QStringLiteral("Backup"), "kein Ordner");
  EXPECT_EQ(RepairRecordSet(), 0);
  EXPECT_EQ(ReadBytes(SetPath()), before);
  EXPECT_EQ(RecordSetTotals->TourCount, 5);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
}

TEST_F(RecordSetRepairTest, IncompleteLastRecordChangesNothing) {
  const QList<TTourRecord> tours = Tours(2);
  TTotType totals = TotalsOf(tours);
  totals.TourCount = 3;
  // Two whole records and the first 60 bytes of a third, with a header count of 3. Neither 2 nor 3
  // describes this file, so the repair refuses instead of choosing one.
  const QByteArray before = SetBytes(totals, tours, EncodeTourRecord(Tours(3)[2]).left(60));
  WriteBytes(SetPath(), before);
  *RecordSetTotals = totals;
  EXPECT_EQ(RepairRecordSet(), 0);
  EXPECT_EQ(ReadBytes(SetPath()), before);
  EXPECT_FALSE(QFileInfo::exists(Options.DatasFolder + QStringLiteral("Backup")));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("unvollständig")));
}

TEST_F(RecordSetRepairTest, MissingSetIsReportedNotRepaired) {
  Options.RecordSetName = QStringLiteral("Fehlt.dat");
  // False does not prove that a set is consistent; it also comes back when the file is missing.
  // The error message comes from the repair attempt.
  EXPECT_FALSE(CountTourRecords());
  EXPECT_EQ(RepairRecordSet(), 0);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
}

// ---- Old format ------------------------------------------------------------------

class OldRecordSetTest : public RecordSetFixture {};

// The notice comes once per set and run: opening the set again (every page
// change does) shows nothing; another old set has its own notice.
TEST_F(OldRecordSetTest, TheNoticeComesOncePerSet) {
  const QList<TTourRecord> tours{Tour(QStringLiteral("A.kvq"), 10, QStringLiteral("1:00:00"))};
  QByteArray old = OldHeader(TotalsOf(tours)) + QByteArray(120, '\0');
  for (const TTourRecord& tour : tours) old += EncodeTourRecord(tour);
  WriteBytes(SetPath(), old);
  // Both files hold the same bytes, so the second notice can depend only on the name of the set.
  WriteBytes(SetPath(QStringLiteral("Alt.dat")), old);
  WriteIndex({QStringLiteral("Touren.dat"), QStringLiteral("Alt.dat")});
  QStringList lines;
  for (int open = 0; open < 3; ++open) ASSERT_TRUE(OpenRecordSet(&lines, true, false));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, OldRecordSetNotice(QStringLiteral("Touren.dat")));
  // This spelling still opens Alt.dat and appears in the notice as given. Selecting Alt.dat
  // afterwards counts as the same set and adds no third notice.
  Options.RecordSetName = QStringLiteral("alt.DAT");
  for (int open = 0; open < 2; ++open) ASSERT_TRUE(OpenRecordSet(&lines, true, false));
  ASSERT_EQ(dialogs.messages.size(), 2);
  EXPECT_EQ(dialogs.messages[1].text, OldRecordSetNotice(QStringLiteral("alt.DAT")));
  Options.RecordSetName = QStringLiteral("Alt.dat");
  ASSERT_TRUE(OpenRecordSet(&lines, true, false));
  EXPECT_EQ(dialogs.messages.size(), 2);
}

TEST_F(OldRecordSetTest, OpensWithItsOwnValuesAndRefusesEveryWrite) {
  QList<TTourRecord> tours{Tour(QStringLiteral("A.kvq"), 10, QStringLiteral("1:00:00")),
                           Tour(QStringLiteral("B.kvq"), 20, QStringLiteral("2:00:00"))};
  TTotType totals = TotalsOf(tours);
  totals.TourCount = 3;  // also disagrees with its records
  QByteArray before = OldHeader(totals) + QByteArray(120, '\0');
  for (const TTourRecord& tour : tours) before += EncodeTourRecord(tour);
  WriteBytes(SetPath(), before);
  WriteIndex({QStringLiteral("Touren.dat")});

  QStringList lines;
  ASSERT_TRUE(OpenRecordSet(&lines, true, false));
  // Opening takes the count from the header and does not correct it to the two records found.
  EXPECT_EQ(RecordSetTotals->TourCount, 3);
  EXPECT_FLOAT_EQ(float(RecordSetTotals->TotalDistance), 30.0f);
  EXPECT_EQ(RecordSetTotals->Magic, QStringLiteral("KVQ0"));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, OldRecordSetNotice(QStringLiteral("Touren.dat")));
  EXPECT_EQ(mainWindow.waves, QList<int>{8});

  RecordingInfo->TourName = QStringLiteral("Neu");
  // The count in memory now differs from the 3 in the file, so a header that was written after all
  // would show in the byte comparison.
  RecordSetTotals->TourCount = 4;
  EXPECT_FALSE(AppendTour());
  EXPECT_EQ(ReadBytes(SetPath()), before);
  EXPECT_FALSE(WriteRecordSetHeader());
  EXPECT_EQ(ReadBytes(SetPath()), before);
  int number = 2;
  EXPECT_FALSE(DeleteTour(number, QStringLiteral("Touren.dat")));
  EXPECT_EQ(ReadBytes(SetPath()), before);
  // Back to the value in the file. With 3 in the header and two records, a set in the current
  // format would be repaired here; the old format alone must prevent it.
  RecordSetTotals->TourCount = 3;
  EXPECT_EQ(RepairRecordSet(), 0);
  EXPECT_EQ(ReadBytes(SetPath()), before);
  EXPECT_FALSE(QFileInfo::exists(Options.DatasFolder + QStringLiteral("Backup")));
  // The first message is the notice from opening the set, which is not an error.
  for (const auto& message : dialogs.messages.mid(1))
    EXPECT_EQ(message.kind, DialogKind::Error) << message.text.toStdString();
  EXPECT_EQ(dialogs.messages.size(), 5);  // open, append, header, delete, repair

  // Reading still works.
  int position = 1;
  QString profile;
  NextRecord(position, true, profile);
  EXPECT_EQ(profile, QStringLiteral("A.kvq"));
}

TEST_F(OldRecordSetTest, MissingConversionLibraryIsReported) {
  QTemporaryDir empty;
  SetMakerLibraryFolder(empty.path());
  WriteBytes(SetPath(), OldHeader(InitialRecordSetTotals()));
  // The conversion looks at this buffer to decide whether a set is old, so it has to be filled by
  // hand when the set is not opened first. After a failure it must still hold the old header.
  RecordSetFile().HeaderBuffer = OldHeader(InitialRecordSetTotals());
  EXPECT_FALSE(ConvertOldRecordSet(QStringLiteral("Touren.dat")));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("\rVELKOR.DLL nicht vorhanden!"));
  EXPECT_EQ(RecordSetFile().HeaderBuffer, OldHeader(InitialRecordSetTotals()));
}

// No file is written here: the magic in the buffer alone ends the call with success, before any
// sound or message.
TEST_F(OldRecordSetTest, CurrentFormatNeedsNoConversion) {
  RecordSetFile().HeaderBuffer = EncodeRecordSetHeader(InitialRecordSetTotals());
  EXPECT_TRUE(ConvertOldRecordSet(QStringLiteral("Touren.dat")));
  EXPECT_TRUE(mainWindow.waves.isEmpty());
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(OldRecordSetTest, HeaderIsReadAgainAfterTheLibraryReturns) {
  // The file already holds the current format when the library returns (as a
  // library that converted it would leave it): the buffer takes the new header.
  TTotType totals = InitialRecordSetTotals();
  totals.TourCount = 0;
  // This distance sets the header in the file apart from an initial one, so the buffer can match
  // only if it was really read from the file again.
  totals.TotalDistance = 12.5;
  WriteBytes(SetPath(), EncodeRecordSetHeader(totals));
  RecordSetFile().HeaderBuffer = OldHeader(InitialRecordSetTotals());
  EXPECT_TRUE(ConvertOldRecordSet(QStringLiteral("Touren.dat")));
  EXPECT_EQ(RecordSetFile().HeaderBuffer, EncodeRecordSetHeader(totals));
  EXPECT_TRUE(dialogs.messages.isEmpty());
}
