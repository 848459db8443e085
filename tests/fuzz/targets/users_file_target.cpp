// The users file "Trailvex.dat" as a whole input: header and records decoded,
// written back and decoded again. The file format keeps bytes the program does
// not interpret, so every write must leave them as they were.

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "model/options.h"
#include "model/users_file.h"

namespace {

// Takes the input as a complete users file and tests the header and record codecs against each
// other, working on copies so that the original bytes stay available for comparison. The entry
// point checks the header first, then the record count and the refused indexes, and only then the
// records themselves, because the loop over them relies on that count. A last step writes a record
// behind the end of the file.
constexpr const char* kTarget = "users-file";

// The first byte where a and b differ outside [from, to); -1 when none.
qsizetype DifferenceOutside(const QByteArray& a, const QByteArray& b, qsizetype from, qsizetype to) {
  const qsizetype n = qMin(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i)
    if ((i < from || i >= to) && a[i] != b[i]) return i;
  return a.size() == b.size() ? -1 : n;
}

// Looks at the common length only, so a caller must compare the sizes itself.
qsizetype DifferingBytes(const QByteArray& a, const QByteArray& b) {
  qsizetype count = 0;
  for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i) count += a[i] != b[i];
  return count;
}

// Works for a file shorter than the header too: writing must then grow it to kUserHeaderSize, and
// both mid() calls behind the header yield empty arrays.
void CheckHeader(const QByteArray& file) {
  const TUserHeader header = DecodeUserHeader(file);
  QByteArray written = file;
  EncodeUserHeader(written, header);
  FUZZ_CHECK(kTarget, written.size() == qMax<qsizetype>(file.size(), kUserHeaderSize),
             QStringLiteral("writing the header changed the size from %1 to %2").arg(file.size()).arg(written.size()));
  FUZZ_CHECK(kTarget, written.mid(kUserHeaderSize) == file.mid(kUserHeaderSize),
             QStringLiteral("writing the header changed bytes behind it"));
  const TUserHeader again = DecodeUserHeader(written);
  FUZZ_CHECK(kTarget,
             again.Magic == header.Magic && again.UserName == header.UserName && again.UserCount == header.UserCount,
             QStringLiteral("header \"%1\"/\"%2\"/%3 read back as \"%4\"/\"%5\"/%6")
                 .arg(header.Magic, header.UserName, QString::number(header.UserCount), again.Magic, again.UserName,
                      QString::number(again.UserCount)));

  QByteArray counted = file;
  // The cast wraps 255 to 0, so the new count differs from the old one for any header.
  SetUserHeaderCount(counted, quint8(header.UserCount + 1));
  FUZZ_CHECK(kTarget, DecodeUserHeader(counted).UserCount == quint8(header.UserCount + 1),
             QStringLiteral("the user count did not change"));
  QByteArray padded = file;
  // A short file is filled with zeros to header size first, so that the growth itself does not
  // count as a difference.
  if (padded.size() < kUserHeaderSize) padded.append(QByteArray(kUserHeaderSize - padded.size(), '\0'));
  FUZZ_CHECK(kTarget, counted.size() == padded.size() && DifferingBytes(counted, padded) == 1,
             QStringLiteral("setting the user count changed more than its byte"));
}

// Expects an index from 1 to the number of complete records; the slot at index 0 is not a record.
void CheckRecord(const QByteArray& file, int index) {
  const QByteArray record = UserRecordAt(file, index);
  FUZZ_CHECK(
      kTarget, record.size() == kUserRecordSize,
      QStringLiteral("record %1 of %2 has %3 bytes").arg(index).arg(CompleteUserRecords(file)).arg(record.size()));
  FUZZ_CHECK(kTarget, record == file.mid(qsizetype(index) * kUserRecordSize, kUserRecordSize),
             QStringLiteral("record %1 is not the bytes at its offset").arg(index));

  // Settings from the record, written back: the names are left alone, and a
  // second pass changes nothing (the first may normalise a value, such as a
  // signalling NaN that a float conversion quietens).
  TOptions options;
  UserRecordToOptions(record, options);
  QByteArray once = record;
  OptionsToUserRecord(options, true, once);
  FUZZ_CHECK(kTarget, once.size() == kUserRecordSize,
             QStringLiteral("writing the settings resized record %1").arg(index));
  FUZZ_CHECK(kTarget,
             UserRecordName(once) == UserRecordName(record) && UserRecordSetName(once) == UserRecordSetName(record),
             QStringLiteral("writing the settings changed the names of record %1").arg(index));
  TOptions reread;
  UserRecordToOptions(once, reread);
  // Starting from a copy of the first pass means that any difference comes from writing the
  // settings again.
  QByteArray twice = once;
  OptionsToUserRecord(reread, true, twice);
  FUZZ_CHECK(kTarget, twice == once,
             QStringLiteral("the settings of record %1 do not read back as written").arg(index));

  // Each name is replaced by its own decoded value. The decoded names are compared, not the raw
  // bytes.
  QByteArray renamed = record;
  SetUserRecordName(renamed, UserRecordName(record));
  SetUserRecordSetName(renamed, UserRecordSetName(record));
  FUZZ_CHECK(
      kTarget,
      UserRecordName(renamed) == UserRecordName(record) && UserRecordSetName(renamed) == UserRecordSetName(record),
      QStringLiteral("the names of record %1 do not read back as written").arg(index));

  QByteArray put = file;
  FUZZ_CHECK(kTarget, PutUserRecordAt(put, index, once), QStringLiteral("record %1 could not be put back").arg(index));
  const qsizetype offset = qsizetype(index) * kUserRecordSize;
  FUZZ_CHECK(kTarget, UserRecordAt(put, index) == once,
             QStringLiteral("record %1 does not read back as put").arg(index));
  FUZZ_CHECK(kTarget, DifferenceOutside(put, file, offset, offset + kUserRecordSize) < 0,
             QStringLiteral("putting record %1 changed bytes outside it").arg(index));
}

}  // namespace

int FuzzUsersFile(const uint8_t* data, size_t size) {
  FuzzInit();
  const QByteArray file = FuzzBytes(data, size);
  CheckHeader(file);

  const int records = CompleteUserRecords(file);
  // Slot 0 is not counted and a partial last slot is dropped: 3.5 slots give 3 - 1 = 2 records. An
  // empty file would give -1, which qMax raises to 0.
  const int expected = qMax(0, int(file.size() / kUserRecordSize) - 1);
  FUZZ_CHECK(kTarget, records == expected,
             QStringLiteral("%1 complete records counted in %2 bytes").arg(records).arg(file.size()));
  FUZZ_CHECK(kTarget, UserRecordAt(file, 0).isEmpty() && UserRecordAt(file, records + 1).isEmpty(),
             QStringLiteral("a record outside 1..%1 was handed out").arg(records));
  for (int i = 1; i <= records; ++i) CheckRecord(file, i);

  // A record put behind the end grows the file with zeros up to it.
  QByteArray grown = file;
  // Skips slot records + 1, which may hold a partial record. With 3.5 slots there are 2 records,
  // so the new one goes to index 4 and the file grows to 5 slots; the old bytes end before that
  // record's offset and must survive.
  const int beyond = records + 2;
  FUZZ_CHECK(kTarget, PutUserRecordAt(grown, beyond, EmptyUserRecord()),
             QStringLiteral("a record could not be put behind the end"));
  FUZZ_CHECK(kTarget, grown.size() == qsizetype(beyond + 1) * kUserRecordSize && grown.left(file.size()) == file,
             QStringLiteral("putting a record behind the end changed the bytes before it"));
  return 0;
}
