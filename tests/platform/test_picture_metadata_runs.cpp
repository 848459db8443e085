// Pictures that are nearly all one small piece of metadata repeated
// (support/metadata_pictures.h): each shape read in bulk, judged as its
// markers, segments, extensions or chunks are judged one by one, the same
// in pieces of any size; in an archive, taken within the bound and refused
// one unit beyond it with nothing written.
#include "platform/picture_head.h"
#include "platform/zip_archive.h"
#include "support/metadata_pictures.h"
#include "support/zip_bombs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

const QString kMetadataLimit = QStringLiteral("mehr als 16 MB Metadaten");

// The picture handed to a scan in pieces of the given size.
PictureScan ScannedInPieces(const QByteArray& bytes, qsizetype piece) {
  PictureScan scan;
  for (qsizetype at = 0; at < bytes.size(); at += piece)
    scan.Take(bytes.constData() + at, std::min<qsizetype>(piece, bytes.size() - at));
  scan.End();
  return scan;
}

const char* SuffixOf(MetadataShape shape) {
  switch (shape) {
    case MetadataShape::GifEmptyComments:
      return ".gif";
    case MetadataShape::PngEmptyText:
      return ".png";
    default:
      return ".jpg";
  }
}

// The metadata where the scan stops one unit beyond the bound, as the steps
// of each shape stopped when they read it one piece at a time: after the
// marker, segment length, extension label or chunk head that broke it.
qint64 StopBeyondTheBound(MetadataShape shape) {
  switch (shape) {
    case MetadataShape::JpegRestartMarkers:
      return kPictureMetadataBytes + 2;
    case MetadataShape::JpegEmptyComments:
      return kPictureMetadataBytes + 4;
    case MetadataShape::GifEmptyComments:
      return kPictureMetadataBytes + 2;
    case MetadataShape::PngEmptyText:
      return kPictureMetadataBytes + 8;
  }
  return -1;
}

// Within the bound a picture of each shape is taken whole, its metadata
// counted to the byte; one unit more breaks the limit at that unit,
// wherever the pieces the scan is handed end.
TEST(PictureMetadataRunsTest, EachShapeIsJudgedAsItsPiecesAreOneByOne) {
  for (const MetadataShape shape : kMetadataShapes) {
    for (const bool beyond : {false, true}) {
      const MetadataPicture picture = MetadataPictureOf(shape, kPictureMetadataBytes, beyond ? 1 : 0);
      SCOPED_TRACE(std::string(picture.what) + (beyond ? ", one unit beyond the bound" : ", within the bound"));
      const QByteArray bytes = picture.Whole();
      const PictureHead whole = ReadPictureHead(bytes);
      EXPECT_EQ(whole.MetadataBytes, beyond ? StopBeyondTheBound(shape) : picture.metadata);
      EXPECT_EQ(whole.Limit, beyond ? kMetadataLimit : QString());
      EXPECT_EQ(whole.Complete, !beyond);
      EXPECT_TRUE(whole.Broken.isEmpty()) << whole.Broken.toStdString();
      if (!beyond) {
        EXPECT_GT(picture.metadata, kPictureMetadataBytes - 12);
        EXPECT_EQ(whole.Width, 1);
        EXPECT_EQ(whole.Height, 1);
        // A PNG accounts for its chunks up to its end, the others for their
        // metadata.
        EXPECT_EQ(whole.AccountedBytes, shape == MetadataShape::PngEmptyText ? picture.Size() : picture.metadata);
      }
      for (const qsizetype piece : {qsizetype(7), qsizetype(4093), qsizetype(65536)}) {
        SCOPED_TRACE(piece);
        const PictureHead head = ScannedInPieces(bytes, piece).Head();
        EXPECT_EQ(head.Complete, whole.Complete);
        EXPECT_EQ(head.Width, whole.Width);
        EXPECT_EQ(head.Height, whole.Height);
        EXPECT_EQ(head.MaxBytes, whole.MaxBytes);
        EXPECT_EQ(head.MetadataBytes, whole.MetadataBytes);
        EXPECT_EQ(head.AccountedBytes, whole.AccountedBytes);
        EXPECT_EQ(head.Limit, whole.Limit);
        EXPECT_EQ(head.NeedBytes, whole.NeedBytes);
      }
    }
  }
}

// The pieces of metadata are read in bulk: handed over as the zip layer
// reads (64 KiB at a time), the scan gathers a step byte by byte only
// where a piece ends inside one, never once for each of the millions of
// markers, segments, extensions or chunks.
TEST(PictureMetadataRunsTest, MillionsOfPiecesOfMetadataAreReadInBulk) {
  constexpr qsizetype kRead = 64 * 1024;
  for (const MetadataShape shape : kMetadataShapes) {
    const MetadataPicture picture = MetadataPictureOf(shape, kPictureMetadataBytes);
    SCOPED_TRACE(picture.what);
    const QByteArray bytes = picture.Whole();
    const PictureScan scan = ScannedInPieces(bytes, kRead);
    ASSERT_TRUE(scan.Head().Complete);
    const qint64 reads = (bytes.size() + kRead - 1) / kRead;
    EXPECT_GT(picture.units, 1000000);
    EXPECT_LE(scan.SingleSteps(), 4 * reads + 32);
  }
}

class PictureMetadataArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_.isValid()); }

  // The archive of one picture member, unpacked with pictures judged as
  // every archive of the program judges them.
  bool Unpack(const MetadataPicture& picture, const QString& name, QString& error, ZipProblem& problem) {
    const QString archive = temp_.filePath(QStringLiteral("bilder.zip"));
    if (!WriteRepeatedMembersArchive(archive, DeflatedPicture(picture), {name.toLatin1()})) return false;
    ZipLimits limits;
    limits.CheckHead = [](const QString& member, const QByteArray& head) { return PictureMemberVerdict(member, head); };
    return ExtractZipMembers(
        archive, Out(), [](const QString&) { return true; }, nullptr, &error, {}, limits, &problem);
  }
  QString Out() const { return temp_.filePath(QStringLiteral("aus")); }

  QTemporaryDir temp_;
};

// Within the bound the picture comes out whole; one unit beyond it the archive
// is refused as expanding too far (the picture's metadata account for
// nothing once they break their limit), and nothing of it is written.
TEST_F(PictureMetadataArchiveTest, WithinTheBoundTakenBeyondItRefusedWithNothingWritten) {
  for (const MetadataShape shape : kMetadataShapes) {
    for (const bool beyond : {false, true}) {
      const MetadataPicture picture = MetadataPictureOf(shape, kPictureMetadataBytes, beyond ? 1 : 0);
      SCOPED_TRACE(std::string(picture.what) + (beyond ? ", one unit beyond the bound" : ", within the bound"));
      const QString name = QStringLiteral("MKarte") + QLatin1String(SuffixOf(shape));
      QString error;
      ZipProblem problem = ZipProblem::None;
      const qint64 writtenBefore = WrittenBytes();
      const bool unpacked = Unpack(picture, name, error, problem);
      const qint64 written = WrittenBytes() - writtenBefore - QFileInfo(temp_.filePath("bilder.zip")).size();
      EXPECT_EQ(unpacked, !beyond) << error.toStdString();
      QFile out(QDir(Out()).filePath(name));
      if (beyond) {
        EXPECT_EQ(problem, ZipProblem::RatioTooHigh);
        EXPECT_EQ(error, ZipProblemText(ZipProblem::RatioTooHigh, name));
        EXPECT_FALSE(out.exists());
        EXPECT_TRUE(QDir(Out()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        if (writtenBefore >= 0) {
          EXPECT_LT(written, 64 * 1024);
        }
      } else {
        EXPECT_EQ(problem, ZipProblem::None);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_TRUE(out.readAll() == picture.Whole());
      }
      QDir(Out()).removeRecursively();
    }
  }
}

// The directory's judgement reads each head only as far as its verdict: a
// record set's worth of such pictures within the bound passes it.
TEST_F(PictureMetadataArchiveTest, TheDirectorysJudgementTakesPicturesWithinTheBound) {
  for (const MetadataShape shape : kMetadataShapes) {
    const MetadataPicture picture = MetadataPictureOf(shape, kPictureMetadataBytes);
    SCOPED_TRACE(picture.what);
    const QString archive = temp_.filePath(QStringLiteral("satz.zip"));
    QList<QByteArray> names;
    for (int i = 0; i < 4; ++i) names << "MT" + QByteArray::number(10 + i) + SuffixOf(shape);
    ASSERT_TRUE(WriteRepeatedMembersArchive(archive, DeflatedPicture(picture), names));
    ZipLimits limits;
    limits.CheckHead = [](const QString& member, const QByteArray& head) { return PictureMemberVerdict(member, head); };
    const ZipJudgement judgement = JudgeZipArchive(archive, limits);
    EXPECT_EQ(judgement.Problem, ZipProblem::None) << judgement.Text().toStdString();
  }
}

// The heads one judgement read (each picture's megabytes of metadata) serve
// the next judgement of the same archive: the unpacking inflates each
// picture once more to write it, not twice. An archive whose members differ
// is read anew, and judged as without the memo.
TEST_F(PictureMetadataArchiveTest, HeadsOneJudgementReadAreNotReadAgainByTheNext) {
  const QString archive = temp_.filePath(QStringLiteral("satz.zip"));
  QList<QByteArray> names;
  for (int i = 0; i < 4; ++i) names << "MT" + QByteArray::number(10 + i) + ".jpg";
  const auto write = [&](qint64 metadata) {
    return WriteRepeatedMembersArchive(
        archive, DeflatedPicture(MetadataPictureOf(MetadataShape::JpegRestartMarkers, metadata)), names);
  };
  ASSERT_TRUE(write(kPictureMetadataBytes - 20));
  int heads = 0;
  ZipLimits limits;
  limits.CheckHead = [&heads](const QString& member, const QByteArray& head) {
    ++heads;
    return PictureMemberVerdict(member, head);
  };
  limits.Heads = std::make_shared<ZipHeadMemo>();
  ASSERT_EQ(JudgeZipArchive(archive, limits).Problem, ZipProblem::None);
  const int judged = heads;
  EXPECT_GE(judged, 4);
  EXPECT_EQ(limits.Heads->Size(), 4);

  heads = 0;
  QString error;
  ZipProblem problem = ZipProblem::None;
  QStringList extracted;
  EXPECT_TRUE(ExtractZipMembers(
      archive, Out(), [](const QString&) { return true; }, &extracted, &error, {}, limits, &problem))
      << error.toStdString();
  EXPECT_EQ(extracted.size(), 4);
  // The unpacking's own reading of each picture, nothing before it.
  EXPECT_EQ(heads, judged);
  QDir(Out()).removeRecursively();

  // Other pictures under the same names: every head is read again, and the
  // verdict is the one a fresh judgement gives.
  ASSERT_TRUE(write(kPictureMetadataBytes - 4000));
  heads = 0;
  const ZipJudgement again = JudgeZipArchive(archive, limits);
  EXPECT_EQ(heads, judged);
  ZipLimits fresh = limits;
  fresh.Heads.reset();
  EXPECT_EQ(again.Problem, JudgeZipArchive(archive, fresh).Problem);
  EXPECT_EQ(again.Problem, ZipProblem::None);
  EXPECT_EQ(limits.Heads->Size(), 8);
}

}  // namespace
