// Reading a year balance file for the charts: the fallback to the year
// before, the shown year kept when no file exists, and the comparison year.

#include "tourdb/store/year_balance_reader.h"
#include "tourdb/store/year_balance_record.h"

#include "model/maker_libraries.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/test_paths.h"

namespace {

// Unlike the fixture for the writers, this one creates the statistics folder, since Put opens its
// files there directly.
class YearBalanceReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    Options.StatsFolder = temp_.path() + QStringLiteral("/stats/");
    QDir().mkpath(Options.StatsFolder);
    SetMakerLibraryFolder(TestMakerLibraryDir());
  }
  void TearDown() override { SetMakerLibraryFolder(QString()); }

  // Returns the image so that a test can keep it for the comparison. EXPECT is used because the
  // ASSERT macros need a function that returns void.
  QByteArray Put(const QString& name, const QByteArray& data) {
    QFile f(Options.StatsFolder + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return data;
  }
  // The comment on 1 January tells the images apart, so a test can see which file was read.
  static QByteArray YearWith(const QString& comment) {
    TYearBalanceType r = NewYearBalance();
    r.Comment[0][0] = comment;
    return EncodeYearBalance(r);
  }

  QTemporaryDir temp_;
  OptionsGuard guard_;
  FakeDialogService dialogs_;
};

TEST_F(YearBalanceReaderTest, WantedFileIsRead) {
  const QByteArray year = Put(QStringLiteral("B2010.dat"), YearWith(QStringLiteral("2010")));
  Options.YearBalanceFile = QStringLiteral("B2010.dat");
  QString name;
  QByteArray buffer;
  // The first argument switches the format check on with 1 and off with 0.
  EXPECT_EQ(ReadYearBalanceFile(1, name, buffer, Options.YearBalanceFile), YearReadOk);
  EXPECT_EQ(name, QStringLiteral("B2010.dat"));
  EXPECT_EQ(buffer, year);
}

TEST_F(YearBalanceReaderTest, FallsBackToTheYearBefore) {
  const QByteArray year = Put(QStringLiteral("W2009.dat"), YearWith(QStringLiteral("2009")));
  // A decoy: the fallback from W2010 has to stay with the W files and must not take this one,
  // though it has the right year.
  Put(QStringLiteral("B2009.dat"), YearWith(QStringLiteral("Rad")));
  Options.YearBalanceFile = QStringLiteral("W2010.dat");
  QString name;
  QByteArray buffer;
  EXPECT_EQ(ReadYearBalanceFile(1, name, buffer, Options.YearBalanceFile), YearReadOk);
  EXPECT_EQ(name, QStringLiteral("W2009.dat"));
  // A successful fallback also moves the shown year in the options to the file that was found.
  EXPECT_EQ(Options.YearBalanceFile, QStringLiteral("W2009.dat"));
  EXPECT_EQ(buffer, year);
}

TEST_F(YearBalanceReaderTest, RepeatedReadsWithoutFilesKeepTheShownYear) {
  Options.YearBalanceFile = QStringLiteral("B2010.dat");
  QByteArray buffer("unberührt");
  // The name reports the last file tried, but the option must not follow it. If it did, the second
  // pass would start from B2009 and report B2008, and each redraw would slip back another year.
  for (int redraw = 0; redraw < 3; ++redraw) {
    QString name;
    EXPECT_EQ(ReadYearBalanceFile(1, name, buffer, Options.YearBalanceFile), YearReadMissing);
    EXPECT_EQ(name, QStringLiteral("B2009.dat"));
    EXPECT_EQ(Options.YearBalanceFile, QStringLiteral("B2010.dat"));
  }
  EXPECT_EQ(buffer, QByteArray("unberührt"));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(YearBalanceReaderTest, EmptyWantedNameFallsBackToBikeFile) {
  const QByteArray year = Put(QStringLiteral("B2004.dat"), YearWith(QStringLiteral("x")));
  Options.YearBalanceFile = QStringLiteral("W2005.dat");
  QString name;
  QByteArray buffer;
  // With an empty name the year comes from the option: W2005 leads to the year before, 2004, but
  // with the prefix B.
  EXPECT_EQ(ReadYearBalanceFile(0, name, buffer, QString()), YearReadOk);
  EXPECT_EQ(name, QStringLiteral("B2004.dat"));
  EXPECT_EQ(buffer, year);
}

TEST_F(YearBalanceReaderTest, ShortFileFillsOnlyTheStart) {
  Put(QStringLiteral("B2011.dat"), QByteArray("\x05KVQY3abc", 9));
  Options.YearBalanceFile = QStringLiteral("B2011.dat");
  QString name;
  // Filled beforehand so that untouched bytes can be recognised. The file covers bytes 0 to 8, and
  // byte 9 keeps its old value; the reader doesn't add the empty values that DecodeYearBalance
  // puts in.
  QByteArray buffer(YearBalanceFileSize, '\x7f');
  EXPECT_EQ(ReadYearBalanceFile(1, name, buffer, Options.YearBalanceFile), YearReadOk);
  ASSERT_EQ(buffer.size(), YearBalanceFileSize);
  EXPECT_EQ(buffer.left(9), QByteArray("\x05KVQY3abc", 9));
  EXPECT_EQ(buffer[9], '\x7f');
}

TEST_F(YearBalanceReaderTest, OldFormatIsRefused) {
  QByteArray old(YearBalanceOldFileSize, '\0');
  old.replace(0, 6, QByteArray("\x05KVQY2", 6));
  Put(QStringLiteral("B2012.dat"), old);
  Options.YearBalanceFile = QStringLiteral("B2012.dat");
  QString name;
  QByteArray buffer;
  // A refused file gives the same result as a missing one; only the message tells them apart.
  EXPECT_EQ(ReadYearBalanceFile(1, name, buffer, Options.YearBalanceFile), YearReadMissing);
  EXPECT_TRUE(buffer.isEmpty());
  EXPECT_EQ(dialogs_.messages.size(), 1);
  // Without the check the bytes are handed over as they are.
  EXPECT_EQ(ReadYearBalanceFile(0, name, buffer, Options.YearBalanceFile), YearReadOk);
  EXPECT_EQ(buffer.left(old.size()), old);
}

TEST_F(YearBalanceReaderTest, ComparisonYearHasNoFallback) {
  Put(QStringLiteral("B2007.dat"), YearWith(QStringLiteral("2007")));
  const QByteArray y2006 = Put(QStringLiteral("B2006.dat"), YearWith(QStringLiteral("2006")));
  Options.YearBalanceFile = QStringLiteral("B2007.dat");
  QByteArray buffer;
  // The comparison year is a second file next to the shown one. Reading it, with or without
  // success, must leave the option at B2007, whereas ReadYearBalanceFile may change it.
  EXPECT_EQ(ReadComparisonYearFile(1, QStringLiteral("B2005.dat"), buffer), YearReadMissing);
  EXPECT_TRUE(buffer.isEmpty());
  EXPECT_EQ(ReadComparisonYearFile(1, QStringLiteral("B2006.dat"), buffer), YearReadOk);
  EXPECT_EQ(buffer, y2006);
  EXPECT_EQ(Options.YearBalanceFile, QStringLiteral("B2007.dat"));
}

}  // namespace
