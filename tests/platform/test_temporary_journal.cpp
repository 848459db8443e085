// The journal of a run's temporaries: what is noted and not forgotten is
// handed to the next start once the run has ended, and only then; the journal
// stays small however many files a run writes.
#include "platform/atomic_file.h"
#include "platform/temporary_journal.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// No process of this computer has a number this large.
constexpr qint64 kEndedRun = 99999999;

class TemporaryJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    journal_ = temp_.filePath(QStringLiteral("journal"));
    SetTemporaryJournalFolder(journal_);
  }
  void TearDown() override { SetTemporaryJournalFolder(QString()); }

  QStringList Journals() const { return QDir(journal_).entryList({QStringLiteral("*.journal")}, QDir::Files); }

  QByteArray OwnJournal() const {
    const QString prefix = QString::number(QCoreApplication::applicationPid()) + u'-';
    for (const QString& name : Journals())
      if (name.startsWith(prefix)) {
        QFile file(QDir(journal_).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
      }
    return {};
  }

  void WriteJournal(const QString& name, const QByteArray& lines) {
    QDir().mkpath(journal_);
    QFile file(QDir(journal_).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines);
  }

  // What a start hands over, journal by journal's process number.
  QList<QPair<QString, qint64>> ClearEnded(const QStringList& keep = {}) {
    QList<QPair<QString, qint64>> seen;
    ClearJournalsOfEndedRuns([&](const QString& path, qint64 pid) {
      seen << qMakePair(path, pid);
      return !keep.contains(path);
    });
    return seen;
  }

  QTemporaryDir temp_;
  QString journal_;
};

TEST_F(TemporaryJournalTest, ARunsJournalListsWhatIsPendingAndStartsAfreshWhenNothingIs) {
  const QString target = temp_.filePath(QStringLiteral("Touren.dat"));
  AtomicFileWriter first;
  ASSERT_TRUE(first.open(target));
  // A name with a line break is kept whole.
  const QString odd = temp_.filePath(QStringLiteral("Zeile\nzwei %41.dat"));
  AtomicFileWriter second;
  ASSERT_TRUE(second.open(odd));
  const QByteArray during = OwnJournal();
  EXPECT_EQ(during.count('\n'), 2) << during.toStdString();
  EXPECT_TRUE(during.contains("Zeile%0Azwei %2541.dat")) << during.toStdString();
  ASSERT_TRUE(second.write("x"));
  ASSERT_TRUE(second.commit());
  first.cancel();
  EXPECT_TRUE(OwnJournal().isEmpty());
  // Many writes leave it empty too.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(WriteFileAtomically(target, QByteArray::number(i)));
  EXPECT_TRUE(OwnJournal().isEmpty());
  // This run's own journal is never handed over.
  AtomicFileWriter open;
  ASSERT_TRUE(open.open(target));
  EXPECT_TRUE(ClearEnded().isEmpty());
  EXPECT_FALSE(OwnJournal().isEmpty());
}

TEST_F(TemporaryJournalTest, AnEndedRunsJournalIsHandedOverOnceAndWhatMustStayIsKept) {
  const QString a = temp_.filePath(QStringLiteral(".a.~trailvex-99999999-aaaaaa.tmp"));
  const QString b = temp_.filePath(QStringLiteral(".b.~trailvex-99999999-bbbbbb.tmp"));
  const QString c = temp_.filePath(QStringLiteral(".c.~trailvex-99999999-cccccc.tmp"));
  WriteJournal(QStringLiteral("%1-abc123.journal").arg(kEndedRun),
               "+" + a.toUtf8() + "\n+" + b.toUtf8() + "\n-" + a.toUtf8() + "\n+" + c.toUtf8() + "\n");
  // A run still going (this one, under another journal name) and a file that
  // is no journal are left alone.
  WriteJournal(QStringLiteral("%1-zzz999.journal").arg(QCoreApplication::applicationPid()), "+" + a.toUtf8() + "\n");
  WriteJournal(QStringLiteral("Notizen.journal"), "+" + a.toUtf8() + "\n");

  const auto seen = ClearEnded({c});
  EXPECT_EQ(seen, (QList<QPair<QString, qint64>>{{b, kEndedRun}, {c, kEndedRun}}));
  // What had to stay is handed over at the next start again, alone.
  EXPECT_EQ(ClearEnded(), (QList<QPair<QString, qint64>>{{c, kEndedRun}}));
  EXPECT_TRUE(ClearEnded().isEmpty());
  EXPECT_EQ(Journals(), (QStringList{QStringLiteral("%1-zzz999.journal").arg(QCoreApplication::applicationPid()),
                                     QStringLiteral("Notizen.journal")}));
}

TEST_F(TemporaryJournalTest, ANotedLineIsOnTheDiskBeforeTheTemporaryIsMade) {
  // A power cut right after the writer made its temporary keeps what reached
  // the disk: the journal, its line and the folder entry of the journal just
  // made.
  const QString target = temp_.filePath(QStringLiteral("Touren.dat"));
  AtomicFileWriter first;
  ASSERT_TRUE(first.open(target));
  SimulatePowerCutOfTemporaryJournalForTests();
  const QByteArray afterFirst = OwnJournal();
  EXPECT_EQ(afterFirst.count('\n'), 1) << afterFirst.toStdString();
  // A journal that was already there: the next line too.
  AtomicFileWriter second;
  ASSERT_TRUE(second.open(temp_.filePath(QStringLiteral("B2025.dat"))));
  SimulatePowerCutOfTemporaryJournalForTests();
  QByteArray all;
  for (const QString& name : Journals()) {
    QFile file(QDir(journal_).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    all += file.readAll();
  }
  EXPECT_EQ(all.count("B2025.dat"), 1) << all.toStdString();
  EXPECT_GE(all.count("Touren.dat"), 1) << all.toStdString();
}

TEST_F(TemporaryJournalTest, AWriterWhoseLineCannotBeWrittenMakesNoTemporaryAndSaysWhy) {
  // The journal's folder would lie below a file: it cannot be made, not even
  // by the administrator.
  const QString blocker = temp_.filePath(QStringLiteral("kein-Ordner"));
  {
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString folder = blocker + QStringLiteral("/Temporaries");
  SetTemporaryJournalFolder(folder);
  const QString data = temp_.filePath(QStringLiteral("datas"));
  ASSERT_TRUE(QDir().mkpath(data));
  const QString target = data + QStringLiteral("/Touren.dat");
  ASSERT_TRUE([&] {
    QFile file(target);
    return file.open(QIODevice::WriteOnly) && file.write("alt") == 3;
  }());

  AtomicFileWriter writer;
  EXPECT_FALSE(writer.open(target));
  EXPECT_TRUE(writer.errorString().contains(QDir::toNativeSeparators(folder))) << writer.errorString().toStdString();
  EXPECT_TRUE(writer.errorString().contains(QDir::toNativeSeparators(target))) << writer.errorString().toStdString();
  QString error;
  EXPECT_FALSE(WriteFileAtomically(target, "neu", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(AtomicWriteTemporaryPath(data + QStringLiteral("/B2025.dat")).isEmpty());
  EXPECT_FALSE(NoteTemporary(data + QStringLiteral("/x")));
  // Nothing beside the user's file, which is as it was.
  EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Touren.dat")});
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("alt"));

  // Once the folder can be made, the writes work again.
  SetTemporaryJournalFolder(journal_);
  EXPECT_TRUE(WriteFileAtomically(target, "neu", &error)) << error.toStdString();
}

TEST_F(TemporaryJournalTest, TaggedEntriesAreLeftToTheirOwnersClearing) {
  const QString a = temp_.filePath(QStringLiteral(".a.~trailvex-99999999-aaaaaa.tmp"));
  const QString moved = temp_.filePath(QStringLiteral("I53Berg.kvq"));
  const QString tag = QStringLiteral("import\nZeile\tmit Tab %");
  WriteJournal(QStringLiteral("%1-abc123.journal").arg(kEndedRun),
               "+" + a.toUtf8() + "\n+" + moved.toUtf8() + "\timport%0AZeile%09mit Tab %25\n");
  // The write layer's clearing hands over its temporary alone and keeps the
  // other entry.
  EXPECT_EQ(ClearEnded(), (QList<QPair<QString, qint64>>{{a, kEndedRun}}));
  ASSERT_EQ(Journals().size(), 1);
  QList<JournalEntry> seen;
  ClearJournalsOfEndedRuns(QStringLiteral("import"), [&](const JournalEntry& entry, qint64 pid) {
    EXPECT_EQ(pid, kEndedRun);
    seen << entry;
    return true;
  });
  EXPECT_EQ(seen, (QList<JournalEntry>{{moved, tag}}));
  EXPECT_TRUE(Journals().isEmpty());

  // This run's tagged entries go into its journal and out again.
  ASSERT_TRUE(NoteJournalEntries({{moved, tag}, {a, {}}}));
  EXPECT_EQ(OwnJournal().count('\n'), 2);
  ForgetJournalEntries({{moved, tag}, {a, {}}});
  EXPECT_TRUE(OwnJournal().isEmpty());
}

}  // namespace
