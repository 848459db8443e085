/*
 * Locates a year file, runs the format check first when asked, and copies the file's leading bytes
 * into the caller's buffer. The check comes before the existence test and the read because it may
 * convert the file. ReadYearBalanceRecord adds decoding on top, and ReadComparisonYearFile leaves
 * out the search for an earlier year.
 */
#include "tourdb/store/year_balance_reader.h"

#include "model/options.h"
#include "tourdb/store/year_balance_file.h"
#include "tourdb/store/year_balance_record.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool Passes(int check, const QString& fileName) {
  return check != 1 || checkandconvert(Options.StatsFolder, QFileInfo(fileName).completeBaseName());
}

bool Exists(const QString& fileName) {
  return !fileName.isEmpty() && QFileInfo(YearBalanceFilePathFor(fileName)).isFile();
}

int ReadInto(const QString& fileName, QByteArray& buffer) {
  if (!Exists(fileName)) return YearReadMissing;
  QFile file(YearBalanceFilePathFor(fileName));
  if (!file.open(QIODevice::ReadOnly)) return YearReadMissing;
  const QByteArray data = file.read(YearBalanceFileSize);
  // A buffer that is already large enough is not cleared: the bytes behind a short file keep what
  // the caller put there.
  if (buffer.size() < YearBalanceFileSize) buffer.resize(YearBalanceFileSize, '\0');
  buffer.replace(0, data.size(), data);
  return YearReadOk;
}

}  // namespace

int ReadYearBalanceFile(int check, QString& name, QByteArray& buffer, const QString& wanted) {
  name = wanted;
  if (!Passes(check, wanted)) return YearReadMissing;
  if (!Exists(wanted)) {
    const QString letter = wanted.isEmpty() ? QStringLiteral("B") : wanted.left(1);
    // Counts back from the shown file, not from wanted: with "B2009.dat" shown and "W2009.dat"
    // wanted, "W2008.dat" is tried.
    const int year = Options.YearBalanceFile.mid(1, 4).toInt() - 1;
    const QString fallback = letter + QString::number(year) + QStringLiteral(".dat");
    name = fallback;
    if (Exists(fallback)) Options.YearBalanceFile = fallback;
    if (!Passes(check, fallback)) return YearReadMissing;
  }
  return ReadInto(name, buffer);
}

bool ReadYearBalanceRecord(int check, const QString& wanted, TYearBalanceType& record, QString& name) {
  QByteArray buffer = EncodeYearBalance(NewYearBalance());
  // Prefilled with a whole new record, so a short file still reaches DecodeYearBalance at full
  // length and counts as read.
  return ReadYearBalanceFile(check, name, buffer, wanted) == YearReadOk && DecodeYearBalance(buffer, record);
}

int ReadComparisonYearFile(int check, const QString& wanted, QByteArray& buffer) {
  if (!Passes(check, wanted)) return YearReadMissing;
  return ReadInto(wanted, buffer);
}
