// Shift + "&Profilübersicht" / "&Kartenübersicht": the overview lists the
// pictures of the current record set's tours.

#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/tourdb/thumbnail_opening.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/record_set_fixture.h"
#include "tourdb/pictures/thumbnail_overview.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QLabel>

namespace {

// Fixture whose show hook copies the form's file list and count label while the overview is on
// display. The tests read those copies after RunOpener has returned, so they never touch the form
// itself.
class RecordSetOverviewTest : public RecordSetFixture {
 protected:
  void SetUp() override {
    RecordSetFixture::SetUp();
    RegisterThumbnailWindows();
    SetWindowFactory(&ProgramWindows());
    TFormThumb::SetShowHook([this](TFormThumb& form) {
      shownFiles = form.ShownFiles();
      countText = form.Label1->text();
    });
    // Pictures are matched to these tours by base name, so Anfang.kvq belongs to Anfang.jpg. The
    // order of the tours here is also the order the tests expect in the overview.
    WriteSet({Tour("Anfang.kvq", 10.0, "01:00:00"), Tour("Mitte.kvq", 20.0, "02:00:00"),
              Tour("Ende.kvq", 30.0, "03:00:00")});
  }
  void TearDown() override {
    // The hook captures this fixture, so it has to be gone before the fixture is destroyed.
    TFormThumb::SetShowHook(nullptr);
    ForgetNonModalWindows();
    SetWindowFactory(nullptr);
    RecordSetFixture::TearDown();
  }

  // Writes a small JPEG, creating its folder if needed, and hands the path back for the
  // comparisons. A failed save is reported with EXPECT because ASSERT can't be used in a function
  // that returns a value.
  static QString Picture(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    EXPECT_TRUE(picture.save(path, "JPG"));
    return path;
  }

  FakeDialogService dialogs;
  FakeMainWindow main;
  QStringList shownFiles;
  QString countText;
};

TEST_F(RecordSetOverviewTest, ShiftListsTheSetsPreviewsAndMapPictures) {
  const QString first = Picture(Options.PreviewFolder + QStringLiteral("Anfang.jpg"));
  const QString last = Picture(Options.PreviewFolder + QStringLiteral("Ende.jpg"));
  Picture(Options.PreviewFolder + QStringLiteral("Fremd.jpg"));  // no tour of the set
  // Map pictures put an M before the tour's base name: Mitte.kvq gives MMitte.jpg.
  const QString map = Picture(Options.MapPictureFolder + QStringLiteral("MMitte.jpg"));

  ASSERT_TRUE(RunOpener(QStringLiteral("Profilbersicht1Click"), Qt::ShiftModifier));
  // Mitte has no preview and is left out, and Fremd.jpg is skipped although it lies in the same
  // folder.
  EXPECT_EQ(shownFiles, (QStringList{first, last}));
  EXPECT_EQ(countText, QStringLiteral("Profil-Previews: 2"));

  ASSERT_TRUE(RunOpener(QStringLiteral("Kartenbersicht1Click"), Qt::ShiftModifier));
  EXPECT_EQ(shownFiles, QStringList{map});
  EXPECT_EQ(countText, QStringLiteral("Karten-Previews: 1"));

  // Without Shift the whole preview folder.
  ASSERT_TRUE(RunOpener(QStringLiteral("Profilbersicht1Click")));
  // Anfang, Ende and now Fremd as well; the map picture isn't counted.
  EXPECT_EQ(shownFiles.size(), 3);
}

TEST_F(RecordSetOverviewTest, EntriesCarryTheirFileTime) {
  const QString first = Picture(Options.PreviewFolder + QStringLiteral("Anfang.jpg"));
  const QStringList list = RecordSetOverviewPictures(2);
  ASSERT_EQ(list.size(), 1);
  // An entry is the path, the separator "$$;" and the file's modification time in whole seconds
  // since the epoch.
  EXPECT_EQ(list[0],
            first + QStringLiteral("$$;") + QString::number(QFileInfo(first).lastModified().toSecsSinceEpoch()));
  // No record set of this name was written, and the answer is then an empty list, not an error.
  Options.RecordSetName = QStringLiteral("Fehlt.dat");
  EXPECT_TRUE(RecordSetOverviewPictures(2).isEmpty());
}

}  // namespace
