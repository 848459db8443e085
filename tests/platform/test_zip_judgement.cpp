// Archives judged by their directory before anything is unpacked: members
// that share one stream, names too long to write, members that expand too
// far, limits by kind (judged before any member's head is read), the
// largest count a plain archive holds, and the unpacking folders of a run
// that was killed.
#include "platform/picture_head.h"
#include "platform/zip_archive.h"
#include "platform/zip_directory.h"
#include "support/user_pictures.h"
#include "support/zip_bombs.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

class ZipJudgementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    archive_ = temp_.filePath("in.zip");
  }
  // Everything in the folder but the archive.
  QStringList LeftBeside() const {
    QStringList left = QDir(temp_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.removeAll(QFileInfo(archive_).fileName());
    return left;
  }
  QTemporaryDir temp_;
  QString archive_;
};

TEST_F(ZipJudgementTest, MembersSharingOneStreamAreRefusedBeforeAnythingIsUnpacked) {
  // Sixteen entries of one 2 MB stream, and sixteen of one 255 MB stream:
  // each member and the sum stay within the limits, only their shared
  // bytes give them away.
  for (const qint64 megabytes : {qint64(2), qint64(255)}) {
    SCOPED_TRACE(megabytes);
    const RepeatedDeflate zeros = DeflateRepeated(QByteArray(1 << 20, '\0'), megabytes);
    QList<BombEntry> entries;
    for (int i = 10; i < 26; ++i) entries << BombEntry{"set" + QByteArray::number(i) + ".dat"};
    ASSERT_TRUE(WriteBombArchive(archive_, zeros, entries));

    const ZipJudgement judgement = JudgeZipArchive(archive_);
    EXPECT_EQ(judgement.Problem, ZipProblem::SharedData);
    EXPECT_EQ(judgement.Text(), QStringLiteral("Der Eintrag 'set11.dat' teilt seine Daten mit einem anderen Eintrag."));

    PrivateZipExtraction extraction(temp_.path());
    EXPECT_FALSE(extraction.Extract(archive_));
    EXPECT_EQ(extraction.Problem(), ZipProblem::SharedData);
    EXPECT_EQ(extraction.Error(), judgement.Text());
    EXPECT_TRUE(extraction.Extracted().isEmpty());
    EXPECT_TRUE(QDir(extraction.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    QString error;
    ZipProblem problem = ZipProblem::None;
    EXPECT_FALSE(ExtractZipSafely(archive_, temp_.filePath("out"), nullptr, &error, {}, &problem));
    EXPECT_EQ(problem, ZipProblem::SharedData);
    EXPECT_FALSE(QFileInfo::exists(temp_.filePath("out")));
  }
}

TEST_F(ZipJudgementTest, OnlyLargeMembersAreHeldToACompressionRatio) {
  struct Case {
    const char* name;
    qint64 megabytes;
    bool passes;
  };
  // A record set or year file padded with zeros packs far beyond 100:1 and
  // passes; beyond a few MB such a ratio is refused.
  const Case cases[] = {{"Touren.dat", 1, true}, {"B2024.dat", 4, true}, {"big.kvq", 64, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RepeatedDeflate zeros = DeflateRepeated(QByteArray(1 << 20, '\0'), c.megabytes);
    ASSERT_TRUE(WriteBombArchive(archive_, zeros, {{c.name}}));
    ASSERT_GT(zeros.inflatedSize(), 100 * zeros.compressedSize());
    const ZipJudgement judgement = JudgeZipArchive(archive_);
    EXPECT_EQ(judgement.Problem, c.passes ? ZipProblem::None : ZipProblem::RatioTooHigh);

    PrivateZipExtraction extraction(temp_.path());
    EXPECT_EQ(extraction.Extract(archive_), c.passes);
    EXPECT_EQ(extraction.Extracted().size(), c.passes ? 1 : 0);
    if (!c.passes) {
      EXPECT_EQ(extraction.Problem(), ZipProblem::RatioTooHigh);
      EXPECT_EQ(extraction.Error(),
                QStringLiteral("Der Eintrag 'big.kvq' ist zu stark gepackt (entpackt mehr als das 100fache)."));
    }
  }
}

TEST_F(ZipJudgementTest, AllMembersTogetherAreHeldToACompressionRatio) {
  struct Case {
    const char* what;
    std::function<bool()> build;
    bool passes;
  };
  const RepeatedDeflate megabyte = DeflateRepeated(QByteArray(1 << 20, '\0'), 1);
  const QList<Case> cases = {
      // Forty members of 1 MB zeros, each in a stream of its own: each far
      // below the size where a single member is held to the ratio.
      {"small members expanding a thousand times",
       [&] {
         QList<QByteArray> names;
         for (int i = 0; i < 40; ++i) names << "T" + QByteArray::number(i + 100) + ".kvq";
         return WriteRepeatedMembersArchive(archive_, megabyte, names);
       },
       false},
      // A record set of 3 MB and the year files of fifty years, bike and
      // hiking, all zeros: their kinds pack that far by nature.
      {"zero-padded set and year files",
       [&] {
         QList<ZipSource> members{{"Touren.dat", {}, QByteArray("KVQ1") + QByteArray(3 << 20, '\0')}};
         for (int year = 1976; year < 2026; ++year)
           for (const char* kind : {"B", "W"})
             members << ZipSource{QString::fromLatin1(kind) + QString::number(year) + QStringLiteral(".dat"),
                                  {},
                                  QByteArray(45405, '\0')};
         return CreateZipArchive(archive_, members, 9) && QFileInfo(archive_).size() * 100 < (7 << 20);
       },
       true},
      // The same small members beside real data that packs hardly at all.
      {"small members beside incompressible data",
       [&] {
         QByteArray noise(2 << 20, '\0');
         quint32 state = 12345;
         for (char& byte : noise) byte = char((state = state * 1103515245u + 12345u) >> 24);
         QList<QByteArray> names;
         for (int i = 0; i < 40; ++i) names << "T" + QByteArray::number(i + 100) + ".kvq";
         return WriteRepeatedMembersArchive(archive_, megabyte, names, {{"noise.jpg", noise}});
       },
       true},
  };
  // Named with the member at which the declared sizes outgrow the ratio:
  // the twelfth of 1 MB, when forty take about 1 kB each packed.
  const QString refusal =
      QStringLiteral("Mit dem Eintrag 'T111.kvq' ist das Archiv zu stark gepackt (entpackt mehr als das 100fache).");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.build());
    const ZipJudgement judgement = JudgeZipArchive(archive_);
    EXPECT_EQ(judgement.Problem, c.passes ? ZipProblem::None : ZipProblem::RatioTooHigh);
    EXPECT_EQ(judgement.Text().toStdString(), c.passes ? std::string() : refusal.toStdString());

    // Refused before anything is written: no file, no folder.
    const QString out = temp_.filePath("out");
    QStringList written;
    QString error;
    ZipProblem problem = ZipProblem::None;
    int started = 0;
    const bool whole = ExtractZipMembers(
        archive_, out, [](const QString&) { return true; }, &written, &error,
        [&started](const QString&, qint64) { return ++started > 0; }, {}, &problem);
    EXPECT_EQ(whole, c.passes) << error.toStdString();
    EXPECT_EQ(problem, c.passes ? ZipProblem::None : ZipProblem::RatioTooHigh);
    if (!c.passes) {
      EXPECT_EQ(error.toStdString(), refusal.toStdString());
      EXPECT_EQ(started, 0);
      EXPECT_FALSE(QFileInfo::exists(out));
    }
    QDir(out).removeRecursively();
  }
}

TEST_F(ZipJudgementTest, EachKindTogetherIsBoundByWhatItCanHoldBeforeAnyHeadIsRead) {
  // Profiles are bound by the number the set can name: 100 bytes of set
  // (72 of header, one torn record) name one profile of at most 2 KB.
  // Pictures by what they take packed, each judged by its head.
  ZipLimits limits;
  limits.KindOf = [](const QString& name) {
    if (name.endsWith(QLatin1String(".jpg"))) return PictureKindName();
    return name.endsWith(QLatin1String(".kvq")) ? QStringLiteral("Profildateien") : QString();
  };
  limits.KindTotals = [](const QList<ZipEntryInfo>& entries) {
    qint64 tours = 0;
    qint64 picturesPacked = 0;
    for (const ZipEntryInfo& entry : entries) {
      if (entry.name.endsWith(QLatin1String(".dat"))) tours += entry.uncompressedSize / 100;
      if (entry.name.endsWith(QLatin1String(".jpg"))) picturesPacked += entry.compressedSize;
    }
    return QHash<QString, qint64>{{QStringLiteral("Profildateien"), tours * 2048},
                                  {PictureKindName(), PicturesTotalLimit(picturesPacked)}};
  };
  // The heads the judgement inflates, counted.
  int headsRead = 0;
  limits.CheckHead = [&headsRead](const QString& name, const QByteArray& head) {
    ++headsRead;
    return name.endsWith(QLatin1String(".jpg")) ? PictureMemberVerdict(name, head) : ZipHeadVerdict();
  };
  // A photo behind zero-filled segments just short of the metadata a
  // picture may carry: about 16 MB expanding a thousand times, all of it
  // accounted for by its head.
  const QByteArray zeroMetadata = JpegWithMostZeroMetadata();
  const auto photos = [&zeroMetadata](int count) {
    QList<ZipSource> members;
    for (int i = 0; i < count; ++i) members << ZipSource{QStringLiteral("P%1.jpg").arg(10 + i), {}, zeroMetadata};
    return members;
  };
  const QByteArray kilobyte(1024, 'x');
  struct Case {
    QList<ZipSource> members;
    bool passes;
    QString kind;
    QString at;
    int headsRead;  // by the judgement of the directory
  };
  const QList<Case> cases = {
      {{{"Touren.dat", {}, QByteArray(100, 's')}, {"a.kvq", {}, kilobyte}, {"b.kvq", {}, kilobyte}}, true, {}, {}, 0},
      {{{"Touren.dat", {}, QByteArray(100, 's')}, {"a.kvq", {}, kilobyte}, {"b.kvq", {}, kilobyte + "y"}},
       false,
       "Profildateien",
       "b.kvq",
       0},
      {{{"Touren.dat", {}, QByteArray(200, 's')}, {"a.kvq", {}, kilobyte.repeated(2)}, {"b.kvq", {}, kilobyte}},
       true,
       {},
       {},
       0},
      {{{"a.kvq", {}, kilobyte}, {"readme.txt", {}, kilobyte.repeated(5)}}, false, "Profildateien", "a.kvq", 0},
      // Three such photos stay within what the pictures may take: each
      // breaks the ratio but for its head, which is read.
      {photos(3), true, {}, {}, 3},
      // Twenty declare more than the pictures may take together: refused
      // from the directory, before a single head is inflated.
      {photos(20), false, PictureKindName(), "P26.jpg", 0},
  };
  // The member at which the kind broke is named with it.
  const QString refusal =
      QStringLiteral("Mit dem Eintrag '%1' sind die %2 des Archivs entpackt zu groß (mehr als %3).");
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::number(c.members.size()).toStdString() + " members from " +
                 c.members.first().name.toStdString());
    ASSERT_TRUE(CreateZipArchive(archive_, c.members, 1));
    headsRead = 0;
    const ZipJudgement judgement = JudgeZipArchive(archive_, limits);
    EXPECT_EQ(judgement.Problem, c.passes ? ZipProblem::None : ZipProblem::KindTooLarge);
    EXPECT_EQ(headsRead, c.headsRead);
    headsRead = 0;
    PrivateZipExtraction extraction(temp_.path());
    extraction.SetLimits(limits);
    EXPECT_EQ(extraction.Extract(archive_), c.passes);
    if (c.passes) continue;
    const QString limit = judgement.Limit >= 1024 * 1024 ? QStringLiteral("%1 MB").arg(judgement.Limit >> 20)
                                                         : QStringLiteral("%1 Bytes").arg(judgement.Limit);
    EXPECT_EQ(judgement.Text().toStdString(), refusal.arg(c.at, c.kind, limit).toStdString());
    EXPECT_EQ(extraction.Error(), judgement.Text());
    EXPECT_TRUE(extraction.Extracted().isEmpty());
    // The unpacking judges its directory alike: nothing inflated either.
    EXPECT_EQ(headsRead, 0);
  }
}

namespace {

// A picture's scan that counts the bytes it is handed.
class CountingScan : public ZipMemberScan {
 public:
  CountingScan(std::shared_ptr<ZipMemberScan> scan, qint64& taken) : scan_(std::move(scan)), taken_(taken) {}
  ZipHeadVerdict Take(const char* data, qint64 size, bool ended) override {
    taken_ += size;
    return scan_->Take(data, size, ended);
  }

 private:
  std::shared_ptr<ZipMemberScan> scan_;
  qint64& taken_;
};

}  // namespace

// A JPEG's start and then nothing but fill bytes, declared as they are and
// within every limit: the scan passes the fill over as it comes and stops
// where it outgrows the metadata a picture may carry, and the member is
// held back unwritten until then. Packed a thousand times the archive is
// refused from its directory, whose head reading stops there too.
TEST_F(ZipJudgementTest, APictureOfFillBytesIsJudgedAtTheMetadataBoundBeforeAnythingIsWritten) {
  const qint64 fill = qint64(40) * 1024 * 1024;
  qint64 taken = 0;
  ZipLimits limits;
  limits.CheckHead = [&taken](const QString& name, const QByteArray& head) {
    taken += head.size();
    ZipHeadVerdict verdict = PictureMemberVerdict(name, head);
    if (verdict.Scan) verdict.Scan = std::make_shared<CountingScan>(verdict.Scan, taken);
    return verdict;
  };
  const struct {
    const char* what;
    qint64 chunk;  // packed in chunks of this many bytes, each flushed
    ZipProblem problem;
    QString error;
  } cases[] = {
      {"packed 44:1", 512, ZipProblem::MemberTooLarge,
       QStringLiteral("Das Bild 'MFuell.jpg' des Archivs trägt mehr als 16 MB Metadaten vor seinen Bilddaten.")},
      {"packed 1000:1", 1024 * 1024, ZipProblem::RatioTooHigh, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 chunks = (fill - 2) / c.chunk;
    const RepeatedDeflate stream = DeflateRepeatedAfter(QByteArray("\xFF\xD8", 2), QByteArray(c.chunk, char(0xFF)),
                                                        chunks, QByteArray(fill - 2 - chunks * c.chunk, char(0xFF)));
    ASSERT_TRUE(WriteRepeatedMembersArchive(archive_, stream, {"MFuell.jpg"}));
    taken = 0;
    const QString out = temp_.filePath("out");
    QString error;
    ZipProblem problem = ZipProblem::None;
    const qint64 writtenBefore = WrittenBytes();
    EXPECT_FALSE(ExtractZipMembers(
        archive_, out, [](const QString&) { return true; }, nullptr, &error, {}, limits, &problem));
    const qint64 written = WrittenBytes() - writtenBefore;
    EXPECT_EQ(problem, c.problem);
    if (!c.error.isEmpty()) {
      EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
    }
    // Read up to the bound and one piece of the unpacking beyond it.
    EXPECT_GT(taken, kPictureMetadataBytes);
    EXPECT_LE(taken, kPictureDecisionBytes);
    if (writtenBefore >= 0) {
      EXPECT_LT(written, 1024 * 1024);
    }
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/MFuell.jpg")));
    QDir(out).removeRecursively();
  }
}

TEST_F(ZipJudgementTest, EachKindOfMemberIsBoundByWhatItCanHold) {
  ZipLimits limits;
  limits.MemberLimit = [](const QString& name) {
    return name == QLatin1String("Manifest.txt") ? qint64(4096) : qint64(1) << 20;
  };
  limits.TotalLimit = qint64(3) << 20;
  struct Case {
    QList<ZipSource> members;
    ZipProblem problem;
    QString text;
  };
  const QByteArray kilobyte(1024, 'x');
  const QList<Case> cases = {
      {{{"Manifest.txt", {}, kilobyte}, {"a.kvq", {}, kilobyte}}, ZipProblem::None, {}},
      {{{"Manifest.txt", {}, kilobyte.repeated(5)}},
       ZipProblem::MemberTooLarge,
       QStringLiteral("Der Eintrag 'Manifest.txt' ist entpackt zu groß (mehr als 4096 Bytes).")},
      {{{"a.kvq", {}, kilobyte.repeated(1025)}},
       ZipProblem::MemberTooLarge,
       QStringLiteral("Der Eintrag 'a.kvq' ist entpackt zu groß (mehr als 1 MB).")},
      {{{"a.kvq", {}, kilobyte.repeated(1000)},
        {"b.kvq", {}, kilobyte.repeated(1000)},
        {"c.kvq", {}, kilobyte.repeated(1000)},
        {"d.kvq", {}, kilobyte.repeated(1000)}},
       ZipProblem::TotalTooLarge,
       QStringLiteral("Mit dem Eintrag 'd.kvq' ist das Archiv entpackt größer als 3 MB.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    ASSERT_TRUE(CreateZipArchive(archive_, c.members, 1));
    const ZipJudgement judgement = JudgeZipArchive(archive_, limits);
    EXPECT_EQ(judgement.Problem, c.problem);
    EXPECT_EQ(judgement.Text(), c.text);
    PrivateZipExtraction extraction(temp_.path());
    extraction.SetLimits(limits);
    EXPECT_EQ(extraction.Extract(archive_), c.problem == ZipProblem::None);
    EXPECT_EQ(extraction.Problem(), c.problem);
    EXPECT_EQ(extraction.Error(), c.text);
    if (c.problem != ZipProblem::None) EXPECT_TRUE(extraction.Extracted().isEmpty());
  }

  // A manifest that claims 100 bytes but holds 64 KB is not inflated past
  // its limit either.
  const RepeatedDeflate lines = DeflateRepeated(QByteArray("x\r\n").repeated(1024), 64);
  ASSERT_TRUE(WriteBombArchive(archive_, lines, {{"Manifest.txt", 100}}));
  PrivateZipExtraction extraction(temp_.path());
  extraction.SetLimits(limits);
  EXPECT_FALSE(extraction.Extract(archive_));
  EXPECT_TRUE(extraction.Extracted().isEmpty());
}

TEST_F(ZipJudgementTest, NamesLongerThan255BytesAreRefusedWithTheReason) {
  struct Case {
    QString name;
    bool passes;
  };
  const QList<Case> cases = {
      {QString(251, QLatin1Char('a')) + QStringLiteral(".kvq"), true},   // 255 bytes
      {QString(252, QLatin1Char('a')) + QStringLiteral(".kvq"), false},  // 256 bytes
      {QString(126, QChar(0xFC)) + QStringLiteral(".kvq"), false},       // 126 × "ü": 256 bytes
      {QStringLiteral("sub/") + QString(252, QLatin1Char('b')), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    ASSERT_TRUE(CreateZipArchive(archive_, {{c.name, {}, "data"}, {"ok.kvq", {}, "data"}}, 1));
    const QList<ZipEntryInfo> entries = ListZipEntryInfos(archive_);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, c.name);  // never a shortened name
    const ZipJudgement judgement = JudgeZipArchive(archive_);
    EXPECT_EQ(judgement.Problem, c.passes ? ZipProblem::None : ZipProblem::NameTooLong);
    if (c.passes) continue;
    const QString reason =
        QStringLiteral("Der Name des Eintrags '") + c.name.left(60) + QStringLiteral("…' ist länger als 255 Bytes.");
    EXPECT_EQ(judgement.Text(), reason);

    const QString out = temp_.filePath("out");
    QStringList extracted;
    QString error;
    ZipProblem problem = ZipProblem::None;
    EXPECT_FALSE(ExtractZipSafely(archive_, out, &extracted, &error, {}, &problem));
    EXPECT_EQ(problem, ZipProblem::NameTooLong);
    EXPECT_EQ(error, reason);
    // Nothing under a cut name; the other member still comes out.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"ok.kvq"});
    QDir(out).removeRecursively();
  }
}

TEST_F(ZipJudgementTest, AnArchiveOfExactly65535MembersIsRead) {
  QList<ZipSource> members;
  for (int i = 0; i < 65535; ++i)
    members << ZipSource{QStringLiteral("p%1.kml").arg(i, 5, 10, QLatin1Char('0')), {}, QByteArray::number(i)};
  ASSERT_TRUE(CreateZipArchive(archive_, members, 0));

  const ZipDirectory directory = ReadZipDirectory(archive_, kZipMaxMembers, true);
  EXPECT_TRUE(directory.ok);
  EXPECT_EQ(directory.entries.size(), 65535);
  bool ok = false;
  const QList<ZipEntryInfo> entries = ListZipEntryInfos(archive_, &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(entries.size(), 65535);
  EXPECT_EQ(entries.last().name, QStringLiteral("p65534.kml"));
  EXPECT_EQ(ListZipEntries(archive_).size(), 65535);
  EXPECT_EQ(JudgeZipArchive(archive_).Problem, ZipProblem::None);

  QByteArray data;
  EXPECT_TRUE(ReadZipMember(archive_, QStringLiteral("p65534.kml"), data));
  EXPECT_EQ(data, "65534");
  // The walk over every member reaches the last one and ends cleanly.
  QStringList extracted;
  QString error;
  EXPECT_TRUE(ExtractZipMembers(
      archive_, temp_.filePath("out"), [](const QString& name) { return name == QLatin1String("p65534.kml"); },
      &extracted, &error))
      << error.toStdString();
  EXPECT_EQ(extracted.size(), 1);
}

TEST_F(ZipJudgementTest, FoldersOfAKilledRunAreRemovedThoseOfARunningWindowStay) {
  // The number of a process that has ended.
  QProcess shell;
  shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
  ASSERT_TRUE(shell.waitForFinished(-1));
  const QString ended = QString::fromLatin1(shell.readAllStandardOutput()).trimmed();
  ASSERT_FALSE(ended.isEmpty());
  const QString own = QString::number(QCoreApplication::applicationPid());

  const QDir parent(temp_.path());
  const QString killed = QStringLiteral("trailvex-zip-") + ended + QStringLiteral("-a1B2c3");
  const QString running = QStringLiteral("trailvex-zip-") + own + QStringLiteral("-d4E5f6");
  for (const QString& folder : {killed, running, QStringLiteral("zip-") + ended + QStringLiteral("-abcdef")}) {
    ASSERT_TRUE(parent.mkpath(folder + QStringLiteral("/deep/er")));
    QFile file(parent.filePath(folder + QStringLiteral("/deep/er/Touren.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("KVQ1");
  }
  PrivateZipExtraction live(temp_.path());
  ASSERT_TRUE(live.IsValid());
  EXPECT_TRUE(QFileInfo(live.Path()).fileName().startsWith(QStringLiteral("trailvex-zip-") + own + '-'));

  const QStringList removed = RemoveAbandonedZipFolders(temp_.path());
  EXPECT_EQ(removed, QStringList{parent.filePath(killed)});
  EXPECT_FALSE(parent.exists(killed));
  EXPECT_TRUE(parent.exists(running + QStringLiteral("/deep/er/Touren.dat")));
  EXPECT_TRUE(parent.exists(QStringLiteral("zip-") + ended + QStringLiteral("-abcdef")));
  EXPECT_TRUE(QFileInfo(live.Path()).isDir());
}

}  // namespace
