// A record-set archive judged by what it must hold before it is unpacked,
// and an import that fails half-way leaving nothing of itself behind.
#include "support/record_set_fixture.h"

#include "model/recording.h"
#include "platform/atomic_file.h"
#include "platform/folder_removal.h"
#include "platform/zip_archive.h"
#include "support/profile_files.h"
#include "support/test_images.h"
#include "support/zip_bombs.h"
#include "tourdb/exchange/record_set_import.h"
#include "tourdb/store/record_set_index.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>

namespace {

QMap<QString, QByteArray> Snapshot(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    files.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
  }
  return files;
}

struct WriteBudgetReset {
  ~WriteBudgetReset() { SetWriteBudgetForTests(-1); }
};

}  // namespace

class RecordSetImportJudgementTest : public RecordSetFixture {
 protected:
  void SetUp() override {
    RecordSetFixture::SetUp();
    Options.ProfileFolder = Options.BaseFolder + QStringLiteral("kvq/");
    QDir().mkpath(Options.ProfileFolder);
    QDir().mkpath(Options.PreviewFolder);
    QDir().mkpath(Options.MapPictureFolder);
    unpackParent_ = dir.filePath(QStringLiteral("unpack"));
    QDir().mkpath(unpackParent_);
    hooks_.TempParent = unpackParent_;
    hooks_.Progress.Start = [this](int, qint64) { ++unpackings_; };
  }

  // A set of three tours with their profiles and pictures, packed.
  QString GoodArchive() {
    QList<TTourRecord> tours;
    QList<ZipSource> members;
    for (const QString& stem : {QStringLiteral("Alpen"), QStringLiteral("Harz"), QStringLiteral("Eifel")}) {
      tours << Tour(stem + QStringLiteral(".kvq"), 10.0, QStringLiteral("01:00:00"));
      members << ZipSource{stem + QStringLiteral(".kvq"), QString(), Deflated(ProfileText(SmallProfileLines(stem)))}
              << ZipSource{stem + QStringLiteral(".jpg"), QString(), JpegLike("preview " + stem.toLatin1())}
              << ZipSource{QLatin1Char('M') + stem + QStringLiteral(".jpg"), QString(),
                           JpegLike("map " + stem.toLatin1())};
    }
    members.prepend(ZipSource{QStringLiteral("Fremd.dat"), QString(), SetBytes(TotalsOf(tours), tours)});
    const QString archive = dir.filePath(QStringLiteral("Fremd.zip"));
    EXPECT_TRUE(CreateZipArchive(archive, members, 9));
    return archive;
  }

  // Fremd.zip: twenty tours T100..T119 with readable profiles and their
  // set; the first pictures of them carry a preview of chunk, each in a
  // stream of its own.
  QString ToursWithPictures(const QByteArray& chunk, int pictures) {
    QList<TTourRecord> tours;
    QList<QByteArray> previews;
    QList<PlainMember> plain;
    for (int i = 0; i < 20; ++i) {
      const QString stem = QStringLiteral("T%1").arg(100 + i);
      tours << Tour(stem + QStringLiteral(".kvq"), 1.0, QStringLiteral("00:10:00"));
      if (i < pictures) previews << (stem + QStringLiteral(".jpg")).toLatin1();
      plain << PlainMember{(stem + QStringLiteral(".kvq")).toLatin1(), Deflated(ProfileText(SmallProfileLines(stem)))};
    }
    plain.prepend(PlainMember{"Fremd.dat", SetBytes(TotalsOf(tours), tours)});
    const QString archive = dir.filePath(QStringLiteral("Fremd.zip"));
    EXPECT_TRUE(WriteRepeatedMembersArchive(archive, DeflateRepeated(chunk, 1), previews, plain));
    return archive;
  }

  // Imports archive, which must be refused with message, leave the user's
  // folders as they were and no unpacking folder, and have written less
  // than writtenBound bytes on its way (where the system tells).
  void ExpectRefusedLeavingNothing(const QString& archive, const QString& message, qint64 writtenBound) {
    const auto before = Snapshot(Options.BaseFolder);
    dialogs.messages.clear();
    const qint64 writtenBefore = WrittenBytes();
    const ImportResult result = ImportRecordSetArchive(archive, QDate(2026, 3, 5), hooks_);
    const qint64 written = WrittenBytes() - writtenBefore;
    EXPECT_FALSE(result.Imported);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text.toStdString(), message.toStdString());
    EXPECT_EQ(Snapshot(Options.BaseFolder), before);
    EXPECT_TRUE(UnpackFoldersLeft().isEmpty());
    if (writtenBefore >= 0) {
      EXPECT_LT(written, writtenBound);
    }
  }

  // Once the clean-up that runs off the main thread has ended.
  QStringList UnpackFoldersLeft() const {
    WaitForFolderRemovals();
    return QDir(unpackParent_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  QString unpackParent_;
  ImportHooks hooks_;
  int unpackings_ = 0;
};

TEST_F(RecordSetImportJudgementTest, ArchivesThatCannotHoldARecordSetAreRefusedBeforeAnythingIsUnpacked) {
  WriteIndex({QStringLiteral("Eigene.dat")});
  const QString bomb = dir.filePath(QStringLiteral("bomb.zip"));
  struct Case {
    const char* what;
    std::function<bool()> build;
    QString message;
  };
  const QList<Case> cases = {
      // Sixteen entries of one stream, each and all within the limits.
      {"shared stream",
       [&bomb] {
         QList<BombEntry> entries{{"Fremd.dat"}};
         for (int i = 10; i < 25; ++i) entries << BombEntry{"T" + QByteArray::number(i) + "zz.kvq"};
         return WriteBombArchive(bomb, DeflateRepeated(QByteArray(1 << 20, '\0'), 2), entries);
       },
       QStringLiteral("Zip-Archiv korrupt!\r\nDer Eintrag 'T10zz.kvq' teilt seine Daten mit einem anderen Eintrag.")},
      // A profile beyond what 55,000 samples can fill.
      {"oversized profile",
       [&bomb] { return WriteBombArchive(bomb, DeflateRepeated(QByteArray(1 << 20, 'x'), 60), {{"Fremd.kvq"}}); },
       QStringLiteral("Zip-Archiv wird nicht entpackt!\r\nDer Eintrag 'Fremd.kvq' ist entpackt zu groß (mehr als 55 "
                      "MB).")},
      // Forty profiles the set names, each of 1 MB zeros in a stream of its
      // own: each small enough to escape a ratio of its own, together a
      // thousand times what they take packed.
      {"small members expanding together",
       [&bomb] {
         QList<TTourRecord> tours;
         QList<QByteArray> names;
         for (int i = 0; i < 40; ++i) {
           names << "T" + QByteArray::number(100 + i) + ".kvq";
           tours << Tour(QString::fromLatin1(names.last()), 1.0, QStringLiteral("00:10:00"));
         }
         return WriteRepeatedMembersArchive(bomb, DeflateRepeated(QByteArray(1 << 20, '\0'), 1), names,
                                            {{"Fremd.dat", SetBytes(TotalsOf(tours), tours)}});
       },
       QStringLiteral("Zip-Archiv wird nicht entpackt!\r\nMit dem Eintrag 'T112.kvq' ist das Archiv zu stark gepackt "
                      "(entpackt mehr als das 100fache).")},
      // Sixteen members of zeros, each of its own stream, expanding a thousand times.
      {"zeros of their own",
       [&bomb] {
         QList<ZipSource> members{{QStringLiteral("Fremd.dat"), QString(), QByteArray(200, '\0')}};
         for (int i = 0; i < 16; ++i)
           members << ZipSource{QStringLiteral("T%1.jpg").arg(i), QString(), QByteArray(10 << 20, '\0')};
         members << ZipSource{QStringLiteral("A.kvq"), QString(), "profile"};
         return CreateZipArchive(bomb, members, 9);
       },
       QStringLiteral("Zip-Archiv wird nicht entpackt!\r\nDer Eintrag 'T0.jpg' ist zu stark gepackt (entpackt mehr "
                      "als das 100fache).")},
      // Twenty tours, and a preview and a map of 8 MB each that begin as
      // JPEGs do: far more than pictures take that the archive carries
      // packed to 1/95.
      {"pictures beyond what the tours' pictures take",
       [&bomb] {
         QList<TTourRecord> tours;
         QList<QByteArray> pictures;
         for (int i = 0; i < 20; ++i) {
           tours << Tour(QStringLiteral("T%1.kvq").arg(i), 1.0, QStringLiteral("00:10:00"));
           pictures << "T" + QByteArray::number(i) + ".jpg"
                    << "MT" + QByteArray::number(i) + ".jpg";
         }
         QByteArray chunk = NinetyFiveToOne();
         chunk.replace(0, 4, QByteArray("\xFF\xD8\xFF\xE0", 4));
         return WriteRepeatedMembersArchive(
             bomb, DeflateRepeated(chunk, 8), pictures,
             {{"Fremd.dat", SetBytes(TotalsOf(tours), tours)}, {"T0.kvq", Deflated(ProfileText(SmallProfileLines()))}});
       },
       QStringLiteral("Zip-Archiv wird nicht entpackt!\r\nMit dem Eintrag 'MT17.jpg' sind die Bilder des Archivs "
                      "entpackt zu groß (mehr als 283 MB).")},
      // What follows a PNG's end chunk is no image data: its header
      // accounts for none of it, and its packing counts.
      {"zeros after a PNG's end",
       [&bomb] {
         const TTourRecord tour = Tour(QStringLiteral("A.kvq"), 1.0, QStringLiteral("00:10:00"));
         return CreateZipArchive(
             bomb,
             {{QStringLiteral("Fremd.dat"), QString(), SetBytes(TotalsOf({tour}), {tour})},
              {QStringLiteral("A.kvq"), QString(), Deflated(ProfileText(SmallProfileLines()))},
              {QStringLiteral("MA.jpg"), QString(),
               EncodedImage(SolidImage(40, 30, qRgb(20, 90, 160)), "PNG") + QByteArray(40 << 20, '\0')}},
             9);
       },
       QStringLiteral("Zip-Archiv wird nicht entpackt!\r\nDer Eintrag 'MA.jpg' ist zu stark gepackt (entpackt mehr "
                      "als das 100fache).")},
      // A signature is a few lines.
      {"oversized signature",
       [&bomb] {
         return CreateZipArchive(bomb,
                                 {{QStringLiteral("Fremd.dat"), QString(), QByteArray(200, '\0')},
                                  {QStringLiteral("A.kvq"), QString(), "profile"},
                                  {QStringLiteral("Trailvex.sig"), QString(), QByteArray(100 * 1024, 'x')}},
                                 9);
       },
       QStringLiteral("Zip-Archiv wird nicht entpackt!\r\nDer Eintrag 'Trailvex.sig' ist entpackt zu groß (mehr als "
                      "65536 Bytes).")},
      // A set whose tour brings no profile: the import could take nothing.
      {"no profiles",
       [&bomb] {
         const TTourRecord tour = Tour(QStringLiteral("Fremd.kvq"), 1.0, QStringLiteral("00:10:00"));
         return CreateZipArchive(bomb,
                                 {{QStringLiteral("Fremd.dat"), QString(), SetBytes(TotalsOf({tour}), {tour})},
                                  {QStringLiteral("Fremd.jpg"), QString(), JpegLike("preview")}},
                                 9);
       },
       QStringLiteral("\rArchiv enthält keine KVQ-Dateien!")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.build());
    const auto before = Snapshot(Options.BaseFolder);
    dialogs.messages.clear();
    unpackings_ = 0;
    const ImportResult result = ImportRecordSetArchive(bomb, QDate(2026, 3, 5), hooks_);
    EXPECT_FALSE(result.Imported);
    EXPECT_EQ(unpackings_, 0);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text.toStdString(), c.message.toStdString());
    EXPECT_EQ(Snapshot(Options.BaseFolder), before);
    EXPECT_TRUE(UnpackFoldersLeft().isEmpty());
  }
}

TEST_F(RecordSetImportJudgementTest, TheFirstPictureThatIsNoneStopsTheUnpackingBeforeItIsWritten) {
  WriteIndex({QStringLiteral("Eigene.dat")});
  // Twenty tours with readable profiles, five of them with "pictures" of
  // 1 MB that expand 95 times: below every ratio and what the pictures the
  // archive carries may take, but no picture.
  const auto hostile = [this](const QByteArray& chunk) { return ToursWithPictures(chunk, 5); };
  // A real BMP's headers, then far more than its pixels take.
  const QByteArray real = EncodedImage(SolidImage(10, 10, qRgb(20, 90, 160)), "BMP");
  QByteArray bmp = NinetyFiveToOne();
  bmp.replace(0, real.size(), real);
  const struct {
    const char* what;
    QByteArray chunk;
    QString reason;
  } cases[] = {
      {"bytes of no picture", NinetyFiveToOne(),
       QStringLiteral("Der Eintrag 'T100.jpg' des Archivs ist kein Bild (JPEG, PNG, BMP oder GIF).")},
      {"a BMP longer than its header says", bmp,
       QStringLiteral("Das Bild 'T100.jpg' des Archivs ist länger, als sein Dateikopf angibt.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString archive = hostile(c.chunk);
    // The first of the pictures was refused before it took the disk.
    ExpectRefusedLeavingNothing(archive, CorruptArchiveText(c.reason), 1 << 20);
  }
}

// Pictures that begin as pictures do and go on as junk, each a stream of its
// own that packs far: two beside twenty readable tours, fewer than the
// pictures an archive carries may unpack to together (many more are refused
// by that before anything is unpacked).
TEST_F(RecordSetImportJudgementTest, JunkBehindAPictureSignatureIsRefusedBeforeItIsWritten) {
  WriteIndex({QStringLiteral("Eigene.dat")});
  const auto hostile = [this](const QByteArray& chunk) { return ToursWithPictures(chunk, 2); };
  // A real JPEG's segments up to its pixels, with the frame of a photo of
  // 3000 x 2250 points, and zeros for pixels.
  QByteArray frame = EncodedImage(SolidImage(8, 8, qRgb(20, 90, 160)), "JPG");
  const qsizetype sof = frame.indexOf("\xFF\xC0");
  const qsizetype sos = frame.indexOf("\xFF\xDA");
  ASSERT_GT(sof, 0);
  ASSERT_GT(sos, sof);
  frame.replace(sof + 5, 4, QByteArray("\x08\xCA\x0B\xB8", 4));
  frame = frame.left(sos + 2 + ((quint8(frame[sos + 2]) << 8) | quint8(frame[sos + 3])));
  const struct {
    const char* what;
    QByteArray chunk;
    QString message;
  } cases[] = {
      {"a JPEG's first bytes and 2,000,000 zeros", QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(2000000, '\0'),
       CorruptArchiveText(QStringLiteral("Das Bild 'T100.jpg' des Archivs ist beschädigt (Segment ohne Länge)."))},
      {"a BMP of 4 GB", QByteArray("BM\xFF\xFF\xFF\xFF", 6) + QByteArray(1 << 20, '\0'),
       CorruptArchiveText(QStringLiteral("Das Bild 'T100.jpg' des Archivs ist beschädigt (unbekannter Bildkopf)."))},
      {"a photo's JPEG frame and zeros", frame + QByteArray(3 << 20, '\0'),
       QStringLiteral("Zip-Archiv wird nicht entpackt!\r\nDas Bild 'T100.jpg' ist entpackt größer als das 8fache "
                      "seiner gepackten Größe und 1 MB.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString archive = hostile(c.chunk);
    // Refused with its first picture: what the profiles before it and a
    // megabyte of the picture take.
    ExpectRefusedLeavingNothing(archive, c.message, 2 << 20);
  }
}

TEST_F(RecordSetImportJudgementTest, ASetWithoutToursNeedsNoProfiles) {
  WriteIndex({QStringLiteral("Eigene.dat")});
  const QString archive = dir.filePath(QStringLiteral("Leer.zip"));
  ASSERT_TRUE(CreateZipArchive(archive, {{QStringLiteral("Leer.dat"), QString(), SetBytes(TotalsOf({}), {})}}, 9));
  const ImportResult result = ImportRecordSetArchive(archive, QDate(2026, 3, 5), hooks_);
  EXPECT_TRUE(result.Imported);
  EXPECT_EQ(unpackings_, 1);
  EXPECT_EQ(result.ProfilesMoved, 0);
  EXPECT_EQ(ReadRecordSetIndex(RecordSetIndexPath()), (QStringList{"Eigene.dat", "Leer.dat"}));
}

TEST_F(RecordSetImportJudgementTest, AnImportThatFailsAtAnyWriteLeavesNoneOfItsFiles) {
  const QString archive = GoodArchive();
  WriteIndex({QStringLiteral("Eigene.dat")});
  const auto before = Snapshot(Options.BaseFolder);
  WriteBudgetReset reset;
  bool imported = false;
  // From nothing at all up to enough for the pictures, the set and its
  // index line.
  for (qint64 budget = 0; budget <= 12000 && !imported; budget += 16) {
    SCOPED_TRACE(budget);
    SetWriteBudgetForTests(budget);
    dialogs.messages.clear();
    const ImportResult result = ImportRecordSetArchive(archive, QDate(2026, 3, 5), hooks_);
    SetWriteBudgetForTests(-1);
    EXPECT_TRUE(UnpackFoldersLeft().isEmpty());
    if (result.Imported) {
      imported = true;
      EXPECT_EQ(result.NewProfileNames, (QStringList{"I53Alpen.kvq", "I53Harz.kvq", "I53Eifel.kvq"}));
      for (const QString& name : result.NewProfileNames)
        EXPECT_TRUE(QFileInfo::exists(Options.ProfileFolder + name)) << name.toStdString();
      EXPECT_EQ(ReadRecordSetIndex(RecordSetIndexPath()), (QStringList{"Eigene.dat", "Fremd.dat"}));
      break;
    }
    // A failed import is undone: no set, no profile, no picture of it.
    EXPECT_EQ(Snapshot(Options.BaseFolder), before);
    ASSERT_FALSE(dialogs.messages.isEmpty());
  }
  EXPECT_TRUE(imported);
}

TEST_F(RecordSetImportJudgementTest, TheFirstProfileThatDoesNotReadStopsTheUnpacking) {
  WriteIndex({QStringLiteral("Eigene.dat")});
  // Forty tours whose members expand 95 times, each in a stream of its own:
  // below every ratio, but none is a profile. The set follows them.
  QList<TTourRecord> tours;
  QList<QByteArray> names;
  for (int i = 0; i < 40; ++i) {
    names << "T" + QByteArray::number(100 + i) + ".kvq";
    tours << Tour(QString::fromLatin1(names.last()), 10.0, QStringLiteral("01:00:00"));
  }
  const QString archive = dir.filePath(QStringLiteral("Fremd.zip"));
  ASSERT_TRUE(WriteRepeatedMembersArchive(archive, DeflateRepeated(NinetyFiveToOne(), 1), names,
                                          {{"Fremd.dat", SetBytes(TotalsOf(tours), tours)}}));
  QStringList unpacked;
  hooks_.Progress.NewFile = [&unpacked](const QString& name) { unpacked << name; };
  const auto before = Snapshot(Options.BaseFolder);
  const qint64 writtenBefore = WrittenBytes();
  const ImportResult result = ImportRecordSetArchive(archive, QDate(2026, 3, 5), hooks_);
  const qint64 written = WrittenBytes() - writtenBefore;
  EXPECT_FALSE(result.Imported);
  ASSERT_FALSE(dialogs.messages.isEmpty());
  EXPECT_EQ(dialogs.messages.last().text,
            QStringLiteral("Zip-Archiv korrupt!\r\nDie Profildatei 'T100.kvq' des Archivs ist keine lesbare "
                           "KVQ-Datei."));
  // The first profile was unpacked and read, no other member.
  EXPECT_EQ(unpacked, QStringList{QStringLiteral("T100.kvq")});
  if (writtenBefore >= 0) EXPECT_LT(written, 4 << 20);
  EXPECT_EQ(Snapshot(Options.BaseFolder), before);
  EXPECT_TRUE(UnpackFoldersLeft().isEmpty());
}

TEST_F(RecordSetImportJudgementTest, EveryProfileTheSetNamesIsReadAsOneBeforeTheImportSucceeds) {
  WriteIndex({QStringLiteral("Eigene.dat")});
  // The loaded recording the checks must leave alone.
  RecordingInfo->TourName = QStringLiteral("Geladen");
  LastSample = 2;
  Recording->HeartRate[1] = 77;
  MarkerCount = 1;
  CommentLines = QStringList{QStringLiteral("eigene Notiz")};
  Options.ChartWidth = 640;

  QStringList lines = SmallProfileLines(QStringLiteral("Harz"));
  QStringList badNumber = lines;
  badNumber[3].replace(QStringLiteral("101\t"), QStringLiteral("x101\t"));
  QStringList refusedVersion = lines;
  refusedVersion[1].replace(0, 3, QStringLiteral("200"));
  const QByteArray good = Deflated(ProfileText(lines));
  struct Case {
    const char* what;
    QByteArray harz;
  };
  const QList<Case> cases = {
      {"no profile at all", QByteArray(1 << 20, '\0')},
      {"text of another kind", "Tourname;Datum\r\nHarz;01.02.2009\r\n"},
      {"a number that is none", Deflated(ProfileText(badNumber))},
      {"a version no reader takes", Deflated(ProfileText(refusedVersion))},
      {"a broken stream", good.left(good.size() / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QList<TTourRecord> tours;
    QList<ZipSource> members;
    for (const QString& stem : {QStringLiteral("Alpen"), QStringLiteral("Harz"), QStringLiteral("Eifel")}) {
      tours << Tour(stem + QStringLiteral(".kvq"), 10.0, QStringLiteral("01:00:00"));
      members << ZipSource{stem + QStringLiteral(".kvq"), QString(),
                           stem == QLatin1String("Harz") ? c.harz : Deflated(ProfileText(SmallProfileLines(stem)))}
              << ZipSource{stem + QStringLiteral(".jpg"), QString(), JpegLike("preview " + stem.toLatin1())};
    }
    members.prepend(ZipSource{QStringLiteral("Fremd.dat"), QString(), SetBytes(TotalsOf(tours), tours)});
    const QString archive = dir.filePath(QStringLiteral("Fremd.zip"));
    ASSERT_TRUE(CreateZipArchive(archive, members, 9));

    const auto before = Snapshot(Options.BaseFolder);
    dialogs.messages.clear();
    const ImportResult result = ImportRecordSetArchive(archive, QDate(2026, 3, 5), hooks_);
    EXPECT_FALSE(result.Imported);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Zip-Archiv korrupt!\r\nDie Profildatei 'Harz.kvq' des Archivs ist keine lesbare "
                             "KVQ-Datei."));
    EXPECT_EQ(Snapshot(Options.BaseFolder), before);
    EXPECT_TRUE(UnpackFoldersLeft().isEmpty());
    EXPECT_EQ(ReadRecordSetIndex(RecordSetIndexPath()), QStringList{"Eigene.dat"});

    EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Geladen"));
    EXPECT_EQ(LastSample, 2);
    EXPECT_EQ(Recording->HeartRate[1], 77);
    EXPECT_EQ(MarkerCount, 1);
    EXPECT_EQ(CommentLines, QStringList{QStringLiteral("eigene Notiz")});
    EXPECT_EQ(Options.ChartWidth, 640);
  }

  // The same set with every profile readable goes in whole.
  const ImportResult result = ImportRecordSetArchive(GoodArchive(), QDate(2026, 3, 5), hooks_);
  EXPECT_TRUE(result.Imported);
  EXPECT_EQ(result.ProfilesMoved, 3);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Geladen"));
  EXPECT_EQ(Recording->HeartRate[1], 77);
}

// A picture with more metadata before its pixels than any camera writes is
// refused as a limit, naming the picture and the limit: the archive is not
// damaged. Its metadata pass by without being held, and the refusal leaves
// nothing.
TEST_F(RecordSetImportJudgementTest, APictureBeyondTheMetadataLimitIsNamedWithTheLimitNotCalledCorrupt) {
  WriteIndex({QStringLiteral("Eigene.dat")});
  const QByteArray photo = EncodedImage(PhotoImage(800, 600, 3), "JPG");
  QByteArray segments;
  quint32 state = 2463534242u;
  for (int i = 0; i < 330; ++i) {
    // Text of embedded data, as much as a packer leaves of it.
    QByteArray body("XMP", 3);
    body.resize(65000);
    for (qsizetype k = 3; k < body.size(); ++k) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      body[k] = char('A' + state % 26);
    }
    const int length = int(body.size()) + 2;
    segments += QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + body;
  }
  ASSERT_GT(segments.size(), 20 << 20);
  const qsizetype at = 4 + ((quint8(photo[4]) << 8) | quint8(photo[5]));
  const QByteArray picture = photo.left(at) + segments + photo.mid(at);
  const TTourRecord tour = Tour(QStringLiteral("T100.kvq"), 1.0, QStringLiteral("00:10:00"));
  const QString archive = dir.filePath(QStringLiteral("Fremd.zip"));
  ASSERT_TRUE(CreateZipArchive(archive,
                               {{QStringLiteral("Fremd.dat"), QString(), SetBytes(TotalsOf({tour}), {tour})},
                                {QStringLiteral("T100.kvq"), QString(), Deflated(ProfileText(SmallProfileLines()))},
                                {QStringLiteral("MT100.jpg"), QString(), picture}},
                               9));
  ExpectRefusedLeavingNothing(archive,
                              QStringLiteral("Zip-Archiv wird nicht entpackt!\r\nDas Bild 'MT100.jpg' des Archivs "
                                             "trägt mehr als 16 MB Metadaten vor seinen Bilddaten."),
                              qint64(20) << 20);
}
