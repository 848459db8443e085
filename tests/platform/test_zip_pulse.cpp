// The beat of the zip layer: while a large member is judged and inflates,
// the pulse a window set is called again and again (here without a pause
// between beats, so that every read counts), and never outside its scope.
#include "platform/picture_head.h"
#include "platform/zip_archive.h"
#include "platform/zip_pulse.h"
#include "support/metadata_pictures.h"
#include "support/zip_bombs.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

TEST(ZipPulseTest, BeatsWhileALargeMemberIsJudgedAndInflatesAndOnlyWithinItsScope) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString archive = temp.filePath(QStringLiteral("bilder.zip"));
  const MetadataPicture picture = MetadataPictureOf(MetadataShape::JpegRestartMarkers, kPictureMetadataBytes);
  ASSERT_TRUE(WriteRepeatedMembersArchive(archive, DeflatedPicture(picture), {"MKarte.jpg"}));
  ZipLimits limits;
  limits.CheckHead = [](const QString& member, const QByteArray& head) { return PictureMemberVerdict(member, head); };
  const qint64 reads = picture.Size() / (64 * 1024);
  int beats = 0;
  int outer = 0;
  {
    ZipPulseScope outerScope([&outer] { ++outer; }, 0);
    {
      ZipPulseScope scope([&beats] { ++beats; }, 0);
      EXPECT_EQ(JudgeZipArchive(archive, limits).Problem, ZipProblem::None);
      const int judging = beats;
      // The head is read as far as its verdict: every read of it beats.
      EXPECT_GE(judging, reads);
      QString error;
      EXPECT_TRUE(ExtractZipMembers(
          archive, temp.filePath(QStringLiteral("aus")), [](const QString&) { return true; }, nullptr, &error, {},
          limits))
          << error.toStdString();
      EXPECT_GE(beats - judging, reads);
    }
    // The scope gives the beat back to the one it stood in.
    const int before = beats;
    EXPECT_EQ(JudgeZipArchive(archive, limits).Problem, ZipProblem::None);
    EXPECT_EQ(beats, before);
    EXPECT_GE(outer, reads);
  }
  const int outerBefore = outer;
  EXPECT_EQ(JudgeZipArchive(archive, limits).Problem, ZipProblem::None);
  EXPECT_EQ(outer, outerBefore);
}

}  // namespace
