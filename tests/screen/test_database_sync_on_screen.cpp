// "Datenbank synchronisieren" on the screen: after a scan that lists files
// of every group, each node of the tree shows its picture, and a group's
// picture changes when the user closes and opens it with the mouse.

#include "screen_test.h"
#include "user_steps.h"

#include "model/data_folders.h"
#include "model/options.h"
#include "model/user_profile.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "tourdb/exchange/database_sync.h"
#include "tourdb/exchange/database_sync_dialog.h"
#include "tourdb/frame/progress_window.h"
#include "tourdb/frame/tour_database_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

namespace {

using screen::ShownPixels;

// Where the tree draws an item's picture (the same place whether or not it
// has one: the text starts right of it then).
QRect PictureRect(QTreeWidget* tree, QTreeWidgetItem* item) {
  QStyleOptionViewItem option;
  option.initFrom(tree->viewport());
  option.rect = tree->visualItemRect(item);
  option.features = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
  const int side = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
  option.decorationSize = tree->iconSize().isValid() ? tree->iconSize() : QSize(side, side);
  option.decorationPosition = QStyleOptionViewItem::Left;
  option.decorationAlignment = Qt::AlignCenter;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  QPixmap stand(option.decorationSize);
  stand.fill(Qt::black);
  option.icon = QIcon(stand);
  option.text = item->text(0);
  return tree->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, tree);
}

// What the screen shows at an item's picture: the pixels that differ from
// the place's commonest colour (the row's background), and how many of them
// are coloured. The pictures are drawn in colours; the text is grey.
struct ShownPicture {
  QList<QPoint> Shape;
  int Coloured = 0;
};

ShownPicture PictureOnScreen(QTreeWidget* tree, QTreeWidgetItem* item) {
  tree->scrollToItem(item);
  EXPECT_TRUE(screen::WaitForRepaint(tree));
  const QImage shown = ShownPixels(tree->viewport(), PictureRect(tree, item));
  const QRgb background = screen::CommonestColour(shown);
  ShownPicture picture;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor pixel = QColor::fromRgb(shown.pixel(x, y));
      if (pixel.rgb() == background) continue;
      picture.Shape << QPoint(x, y);
      const int chroma =
          std::max({pixel.red(), pixel.green(), pixel.blue()}) - std::min({pixel.red(), pixel.green(), pixel.blue()});
      if (chroma > 50) ++picture.Coloured;
    }
  return picture;
}

// A picture, not a stray pixel or the grey of a text.
bool IsPicture(const ShownPicture& picture) { return picture.Coloured >= 12; }

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

class DatabaseSyncOnScreenTest : public screen::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(temp_.isValid());
    guard_.emplace();
    const QString root = temp_.path() + QStringLiteral("/");
    other_ = root + QStringLiteral("other/");
    otherProfiles_ = root + QStringLiteral("otherkvq/");
    const QString here = root + QStringLiteral("here/");
    const QString hereProfiles = root + QStringLiteral("herekvq/");
    Options.BaseFolder = here;
    Options.ProfileFolder2 = hereProfiles;
    ApplyUserFolders(UserFoldersFor(QStringLiteral("Master"), here, hereProfiles), Options);
    QDir().mkpath(hereProfiles);
    QDir().mkpath(here + QStringLiteral("datas"));
    const QString ini = root + QStringLiteral("settings.ini");
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    SetSyncProgressMaker([](QWidget*) { return std::unique_ptr<ScanProgressWindow>(); });
  }
  void TearDown() override {
    TDAbgleich::SetShowHook({});
    SetSyncProgressMaker({});
    SetTourDbSettingsMaker({});
    guard_.reset();
  }

  // One file of every group at the other installation, none here.
  void WriteOtherInstallation() {
    WriteFile(otherProfiles_ + QStringLiteral("a.kvq"), "profile");
    WriteFile(other_ + Options.IndexFileName, "Touren.dat\r\n");
    WriteFile(other_ + QStringLiteral("Datas/Touren.dat"), "record set");
    WriteFile(other_ + QStringLiteral("Datas/stats/2023.dat"), "balance");
    WriteFile(other_ + QStringLiteral("Datas/datapic/a.jpg"), "preview");
    WriteFile(other_ + QStringLiteral("Datas/mappic/Ma.jpg"), "map");
    WriteFile(other_ + QStringLiteral("Datas/kmz/a.kmz"), "earth");
  }

  std::optional<OptionsGuard> guard_;
  QTemporaryDir temp_;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
  QString other_, otherProfiles_;
};

TEST_F(DatabaseSyncOnScreenTest, EveryNodeShowsItsPictureAndAGroupsFollowsItsOpening) {
  WriteOtherInstallation();
  TDAbgleich dialog;
  SyncSettings settings;
  settings.DatabaseSource = other_;
  settings.ProfileSource = otherProfiles_;
  settings.Groups[SyncKmz] = true;
  dialog.ApplySettings(settings);
  bool shown = false;
  TDAbgleich::SetShowHook([&](TDAbgleich& d) {
    shown = true;
    ASSERT_TRUE(screen::WaitExposed(&d));
    screen::UserClick(d.Button1);
    ASSERT_TRUE(screen::PumpUntil([&d] { return d.PageControl1->currentWidget() == d.TabCopy; }));
    QTreeWidget* tree = d.TreeView1;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), kSyncGroupCount);

    // Every node shows a picture: the root, the seven groups and one file of
    // each group. The open groups and the root (once the user has taken the
    // selection off it with Ctrl and a click) show one picture; the files'
    // pictures differ from group to group.
    const ShownPicture open = PictureOnScreen(tree, root->child(SyncIdx));
    EXPECT_TRUE(IsPicture(open)) << "an open group shows no picture";
    const QPoint rootText = tree->visualItemRect(root).center();
    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::ControlModifier, tree->viewport()->mapTo(&d, rootText));
    ASSERT_TRUE(screen::PumpUntil([root] { return !root->isSelected(); }));
    EXPECT_TRUE(PictureOnScreen(tree, root).Shape == open.Shape) << "the root shows no open folder";
    QList<ShownPicture> files;
    for (int group = 0; group < kSyncGroupCount; ++group) {
      QTreeWidgetItem* node = root->child(group);
      const std::string caption = node->text(0).toStdString();
      ASSERT_EQ(node->childCount(), 1) << caption;
      ASSERT_TRUE(node->isExpanded()) << caption;
      EXPECT_TRUE(PictureOnScreen(tree, node).Shape == open.Shape) << caption << " shows no open folder";
      files << PictureOnScreen(tree, node->child(0));
      EXPECT_TRUE(IsPicture(files.last())) << caption << ": its file shows no picture";
      for (int earlier = 0; earlier < group; ++earlier)
        EXPECT_FALSE(files[earlier].Shape == files.last().Shape)
            << caption << " and " << root->child(earlier)->text(0).toStdString() << " show one picture";
    }

    // The user closes the profile group with the mouse on its expander: a
    // closed folder, the other groups unchanged; opened the same way, it
    // shows the open folder again.
    QTreeWidgetItem* profiles = root->child(SyncKvq);
    const auto clickExpander = [tree, profiles] {
      tree->scrollToItem(profiles);
      const QRect row = tree->visualItemRect(profiles);
      screen::UserClick(tree->viewport(), Qt::LeftButton,
                        QPoint(row.left() - tree->indentation() / 2, row.center().y()));
    };
    clickExpander();
    ASSERT_TRUE(screen::PumpUntil([profiles] { return !profiles->isExpanded(); }));
    const ShownPicture closed = PictureOnScreen(tree, profiles);
    EXPECT_TRUE(IsPicture(closed)) << "the closed group shows no picture";
    EXPECT_FALSE(closed.Shape == open.Shape) << "the closed group still shows the open folder";
    EXPECT_TRUE(PictureOnScreen(tree, root->child(SyncIdx)).Shape == open.Shape) << "another group changed with it";
    clickExpander();
    ASSERT_TRUE(screen::PumpUntil([profiles] { return profiles->isExpanded(); }));
    EXPECT_TRUE(PictureOnScreen(tree, profiles).Shape == open.Shape) << "the opened group shows no open folder";
    d.FlatButton3->click();
  });
  dialog.ShowModal();
  EXPECT_TRUE(shown);
}

}  // namespace
