// The earth-viewer buttons of the tour database reach the main window: the
// recording's KMZ export, the track view of a KMZ file or of the recording,
// and the shared pop-up menu with "KMZ-Verknüpfung löschen".

#include "formats/coordinate_list_points.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "platform/zip_archive.h"
#include "render/track_painter.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/recording_shell.h"
#include "tourdb/frame/tour_database_links.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

class TourLinksTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    ASSERT_TRUE(root_.isValid());
    form_ = std::make_unique<TFormTrailvex>();
    Options.WorkFolder = root_.filePath("work") + u'/';
    Options.BaseFolder = root_.filePath("base") + u'/';
    Options.KmzFolder = root_.filePath("base/datas/kmz") + u'/';
    Options.MapPictureFolder = root_.filePath("base/datas/mappic") + u'/';
    Options.ProfileFileName = QStringLiteral("Runde.kvq");
    Options.ShowTrackSketch = true;
    Options.WriteOvl = false;
    Options.WriteKmz = false;
    QDir().mkpath(Options.KmzFolder);
    // Three samples ten minutes apart; for k = 1 the distance is 2.5, the time text "10:10:00" and
    // the seconds 600.
    const double lat[] = {48.5, 48.25, 48.125};
    const double lon[] = {9.25, 9.5, 9.75};
    for (int k = 0; k < 3; ++k) {
      GPSCoordList.Append(lat[k], lon[k], 500 + 10 * k);
      Recording->Distance[k] = 2.5 * k;
      Recording->TimeText[k] = QStringLiteral("10:%1:00").arg(10 * k, 2, 10, QLatin1Char('0'));
      Recording->Seconds[k] = 600 * k;
    }
    // LastSample is the index of the last sample, not the count, so 2 stands for three samples.
    LastSample = 2;
    RecordingInfo->TourName = QStringLiteral("Alb Runde");
    // Takes the place of the preview window and notes one point count for each preview, so the
    // list shows both how many previews ran and what they drew.
    SetTrackPreviewWindow([this](TGPSPaint& painter) { shownPoints_ << painter.PointCount; });
    // The modifiers are read through the fixture at the time of the click, so a test can switch
    // Shift on or off between two clicks without pressing a key.
    TourLinks().Modifiers = [this] { return modifiers_; };
    button_.resize(40, 20);
  }
  void TearDown() override {
    // Both callbacks capture the fixture and must be removed before it is destroyed.
    SetTrackPreviewWindow(nullptr);
    TourLinks().Modifiers = nullptr;
    form_.reset();
    EmptyRecordingTest::TearDown();
  }

  // A stored tour's KMZ file with four points.
  QString StoredKmz(const QString& tour) {
    const QByteArray kml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml>\r\n<Document>\r\n<Placemark>\r\n<LineString>\r\n"
        "<coordinates>\r\n9.25,48.5,400\r\n9.5,48.75,450\r\n9.75,49,460\r\n10,49.25,470\r\n</coordinates>\r\n"
        "</LineString>\r\n</Placemark>\r\n</Document>\r\n</kml>\r\n";
    // The file takes the tour's base name, so Seerunde.kvq gives Seerunde.kmz in the KMZ folder.
    // Its four points differ from the recording's three, which lets a test tell from the count
    // which source was shown.
    const QString path = Options.KmzFolder + QFileInfo(tour).completeBaseName() + QStringLiteral(".kmz");
    EXPECT_TRUE(CreateZipArchive(path, {ZipSource{QStringLiteral("doc.kml"), QString(), kml}}, 9));
    return path;
  }

  // Looks the action up by its exact text in the menu that belongs to the window. The menu has to
  // be filled by a LinkButtonClick first; a text that is not there gives null.
  QAction* MenuItem(const QString& text) {
    for (QAction* action : TourLinkMenu::Of(&window_)->actions())
      if (action->text() == text) return action;
    return nullptr;
  }

  QTemporaryDir root_;
  FakeDialogService dialogs_;
  RecordingShell shell_;
  std::unique_ptr<TFormTrailvex> form_;
  // The window is declared before the button, so the button is destroyed first and leaves its
  // parent. The other way round, the window would delete a child that is a member and not on the
  // heap.
  QWidget window_;
  QPushButton button_{&window_};
  Qt::KeyboardModifiers modifiers_ = Qt::NoModifier;
  QList<int> shownPoints_;
};

TEST_F(TourLinksTest, EarthViewerWithoutKmzRunsTheRecordingsKmzExport) {
  // Without Shift the click prepares the menu, and the export starts when its action is triggered.
  // The file name comes from the profile, so Runde.kvq becomes work/KMZ/Runde.kmz.
  LinkButtonClick(&window_, &button_, LinkSource::Recording, Options.ProfileFileName);
  QAction* open = MenuItem(QStringLiteral("Google Earth öffnen"));
  ASSERT_NE(open, nullptr);
  open->trigger();
  EXPECT_TRUE(QFileInfo::exists(root_.filePath("work/KMZ/Runde.kmz")));
}

TEST_F(TourLinksTest, ShiftShowsTheKmzPointsOrTheRecordingsPoints) {
  // With Shift held the click goes straight to the preview, so no menu action is triggered for the
  // first two counts.
  modifiers_ = Qt::ShiftModifier;
  // The loaded recording has no KMZ file: its own points.
  LinkButtonClick(&window_, &button_, LinkSource::Recording, Options.ProfileFileName);
  ASSERT_EQ(shownPoints_, QList<int>{3});
  // A stored tour of the tour page with its KMZ file: the file's points.
  StoredKmz(QStringLiteral("Seerunde.kvq"));
  LinkButtonClick(&window_, &button_, LinkSource::TourPage, QStringLiteral("Seerunde.kvq"));
  EXPECT_EQ(shownPoints_, (QList<int>{3, 4}));
  // Without Shift the same preview is the menu's second row.
  modifiers_ = Qt::NoModifier;
  LinkButtonClick(&window_, &button_, LinkSource::MapPage, QStringLiteral("Seerunde.kvq"));
  MenuItem(QStringLiteral("Previewansicht öffnen"))->trigger();
  EXPECT_EQ(shownPoints_, (QList<int>{3, 4, 4}));
}

TEST_F(TourLinksTest, AStoredToursKmzLinkIsDeletedFromTheSharedMenu) {
  const QString kmz = StoredKmz(QStringLiteral("Seerunde.kvq"));
  // Starts as true, so the false expected below can only come from the callback.
  bool afterDelete = true;
  LinkButtonClick(&window_, &button_, LinkSource::TourPage, QStringLiteral("Seerunde.kvq"),
                  [&](bool exists) { afterDelete = exists; });
  // The answer is queued before the trigger because the question is asked while the action runs.
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  MenuItem(QStringLiteral("KMZ-Verknüpfung löschen"))->trigger();
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions[0].text,
            QStringLiteral("Soll die Verknüpfung (Datei: Seerunde.kmz) wirklich gelöscht werden?"));
  EXPECT_FALSE(QFileInfo::exists(kmz));
  EXPECT_FALSE(afterDelete);
  // One menu for every button of the window.
  EXPECT_EQ(window_.findChildren<TourLinkMenu*>().size(), 1);
}

}  // namespace
