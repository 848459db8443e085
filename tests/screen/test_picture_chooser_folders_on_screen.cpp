// The picture chooser's folder tree as a user works it, at both screen
// sizes: opened from the tour database's "Karte" (map mode, JPG files only)
// and from "Hintergrundbild Laden..." (picture mode), a click on a folder of
// the tree, or the arrow keys in the focused tree, go to folders of JPG files
// only, of PNG and BMP files only, without a picture, and to one whose
// picture was removed while the chooser was open. The window stays open at
// every step and lists the folder's files of the type its mode takes.

#include "program_on_screen.h"
#include "screen_test.h"
#include "user_steps.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "support/test_images.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/window/tour_entry_page.h"
#include "ui/pictures/picture_chooser.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>

#include <string>
#include <vector>

namespace {

using screen::Exposed;
using screen::ShownWindow;
using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;

enum class Opener { MapPage, Background };
enum class Input { Mouse, Keys };

struct FolderWalkCase {
  const char* Name;
  Opener By;
  Input With;
};

// One folder visited: what the chooser lists there and shows as the name.
struct Visit {
  QString Folder;
  QStringList Listed;
  QString Name;
  bool Removed = false;  // the folder's picture is removed once it is shown
};

QFileSystemModel* Folders(TFormPicchoser& chooser) {
  return qobject_cast<QFileSystemModel*>(chooser.Foldertree1->model());
}

class PictureChooserFoldersOnScreenTest : public screen::ProgramOnScreenTest,
                                          public ::testing::WithParamInterface<FolderWalkCase> {
 protected:
  void SetUp() override {
    InstallProgramWindows();
    screen::ProgramOnScreenTest::SetUp();
    PicChooserPlacementForRun() = {};
    // Pictures of a camera's and a scanner's sizes, a few hundred KB each.
    base_ = QDir::cleanPath(home_.path()) + QStringLiteral("/Bilder");
    jpgOnly_ = base_ + QStringLiteral("/1 nur JPG");
    pngAndBmp_ = base_ + QStringLiteral("/2 PNG und BMP");
    noPicture_ = base_ + QStringLiteral("/3 ohne Bild");
    vanishing_ = base_ + QStringLiteral("/4 verschwindet");
    for (const QString& folder : {jpgOnly_, pngAndBmp_, noPicture_, vanishing_}) ASSERT_TRUE(QDir().mkpath(folder));
    Write(jpgOnly_ + QStringLiteral("/Gipfel.jpg"), PhotoImage(1280, 960, 1), "JPG");
    Write(jpgOnly_ + QStringLiteral("/Tal.jpg"), PhotoImage(1024, 768, 2), "JPG");
    Write(pngAndBmp_ + QStringLiteral("/Karte.png"), PhotoImage(480, 360, 3), "PNG");
    Write(pngAndBmp_ + QStringLiteral("/Skizze.bmp"), PhotoImage(480, 360, 4), "BMP");
    QFile notes(noPicture_ + QStringLiteral("/Notizen.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("keine Bilder hier\r\n");
    notes.close();
    Write(vanishing_ + QStringLiteral("/Weg.jpg"), PhotoImage(1024, 768, 5), "JPG");
    Options.PictureFolder = base_;
    // Nothing on the clipboard: "Karte" goes straight to the chooser.
    QApplication::clipboard()->clear();
  }
  void TearDown() override {
    PicChooserPlacementForRun() = {};
    SetDialogService(&dialogs_);
    screen::ProgramOnScreenTest::TearDown();
    SetWindowFactory(nullptr);
  }

  static void Write(const QString& path, const QImage& picture, const char* format) {
    const QByteArray bytes = EncodedImage(picture, format);
    ASSERT_GT(bytes.size(), 200 * 1024) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }

  // The folders in the order of the walk, with what each mode lists there.
  std::vector<Visit> Walk(Opener by) const {
    const bool jpgOnlyMode = by == Opener::MapPage;
    const QStringList jpgs = {QStringLiteral("Gipfel.jpg"), QStringLiteral("Tal.jpg")};
    // A folder without JPG files shows its bitmaps, where they are taken;
    // where only JPG files are taken the chooser turns back to "*.jpg". A
    // folder without any picture ends with the last type tried, PNG.
    const QString none = QStringLiteral("*.png");
    return {
        {jpgOnly_, jpgs, jpgs.first()},
        {pngAndBmp_, jpgOnlyMode ? QStringList() : QStringList{QStringLiteral("Skizze.bmp")},
         jpgOnlyMode ? QStringLiteral("*.jpg") : QStringLiteral("Skizze.bmp")},
        {noPicture_, {}, none},
        {vanishing_, {QStringLiteral("Weg.jpg")}, QStringLiteral("Weg.jpg"), true},
        {noPicture_, {}, none},
        {vanishing_, {}, none},
        {jpgOnly_, jpgs, jpgs.first()},
    };
  }

  QString base_, jpgOnly_, pngAndBmp_, noPicture_, vanishing_;
};

// The chooser is up on the folder: the tree shows it current and its list
// holds the folder's files (or none).
bool ShowsFolder(TFormPicchoser* chooser, const QString& folder) {
  if (!chooser || !Exposed(chooser) || !Folders(*chooser)) return false;
  const QModelIndex index = Folders(*chooser)->index(folder);
  return index.isValid() && chooser->Foldertree1->currentIndex() == index &&
         QDir::cleanPath(chooser->Folder()) == folder;
}

// The base folder's four folders have arrived in the tree, open and in
// their order.
bool FoldersShown(TFormPicchoser& chooser, const QString& base, const QStringList& children) {
  QFileSystemModel* folders = Folders(chooser);
  const QModelIndex parent = folders->index(base);
  if (!parent.isValid() || !chooser.Foldertree1->isExpanded(parent) || folders->rowCount(parent) != children.size())
    return false;
  for (int row = 0; row < children.size(); ++row)
    if (QDir::cleanPath(folders->filePath(folders->index(row, 0, parent))) != children[row]) return false;
  return true;
}

TEST_P(PictureChooserFoldersOnScreenTest, EveryFolderIsListedAndTheWindowStaysOpen) {
  const FolderWalkCase& way = GetParam();
  TFormTrailvex& form = ActiveForm();
  if (way.By == Opener::MapPage) {
    // The map picture is linked to a stored tour.
    ASSERT_TRUE(QDir().mkpath(Options.ProfileFolder));
    Options.ProfileFileName = QStringLiteral("runde.kvq");
    ASSERT_TRUE(SaveProfileFile());
  }
  const std::vector<Visit> walk = Walk(way.By);
  const QStringList children = {jpgOnly_, pngAndBmp_, noPicture_, vanishing_};
  QPointer<TFormPicchoser> chooser;
  QPointer<TFormTourenDaten> database;
  int visited = 0;

  UserSteps steps;
  if (way.By == Opener::MapPage) {
    QAction* command = form.Command(QStringLiteral("Tourendaten1"));
    ASSERT_NE(command, nullptr);
    QMenu* menu = screen::MenuOf(form, command);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->title(), QStringLiteral("Date&nbank"));
    steps
        .Then(
            "the menu \"Datenbank\"", [&form] { return QApplication::activeWindow() == &form; },
            [&form, menu] {
              UserClick(form.menuBar(), Qt::LeftButton, form.menuBar()->actionGeometry(menu->menuAction()).center());
            })
        .Then(
            "\"Tourendaten...\"", [menu] { return menu->isVisible() && Exposed(menu); },
            [menu, command] { UserClick(menu, Qt::LeftButton, menu->actionGeometry(command).center()); })
        .Then(
            "the tour database with its \"Karte\" button",
            [&database] {
              database = ShownWindow<TFormTourenDaten>();
              auto* page = database ? database->findChild<TTourEntryPage*>() : nullptr;
              return Exposed(database) && page && page->BitBtn6->isVisible() && page->BitBtn6->isEnabled();
            },
            [&database] {
              QPushButton* button = database->findChild<TTourEntryPage*>()->BitBtn6;
              EXPECT_EQ(button->text(), QStringLiteral("&Karte "));
              UserClick(button);
            });
  } else {
    steps.Then(
        "Shift+Ctrl+L", [&form] { return QApplication::activeWindow() == &form; },
        [&form] { UserKey(&form, Qt::Key_L, Qt::ShiftModifier | Qt::ControlModifier); });
  }
  const QString caption =
      way.By == Opener::MapPage ? QStringLiteral("Karten-JPG auswählen") : QStringLiteral("Hintergrundbild auswählen");
  steps
      .Then(
          "the chooser on the picture folder",
          [&chooser, this] {
            chooser = ShownWindow<TFormPicchoser>();
            return ShowsFolder(chooser, base_) && QApplication::activeWindow() == chooser;
          },
          [&chooser, &caption, &way, this] {
            EXPECT_EQ(chooser->windowTitle(), caption);
            QTreeView* tree = chooser->Foldertree1;
            const QModelIndex base = Folders(*chooser)->index(base_);
            const QRect row = tree->visualRect(base);
            if (way.With == Input::Keys) {
              // A click on the folder the chooser shows gives the tree the
              // focus; Right opens the folder.
              UserClick(tree->viewport(), Qt::LeftButton, row.center());
              UserKey(tree, Qt::Key_Right);
            } else {
              // The little arrow in front of the folder opens it.
              UserClick(tree->viewport(), Qt::LeftButton,
                        QPoint(row.left() - tree->indentation() / 2, row.center().y()));
            }
          })
      .Then("the picture folder's folders in the tree",
            [&chooser, &children, this] { return chooser && FoldersShown(*chooser, base_, children); });

  for (std::size_t i = 0; i < walk.size(); ++i) {
    const Visit* visit = &walk[i];
    const Visit* before = i > 0 ? &walk[i - 1] : nullptr;
    // The way there: the keys go row by row (each row passed is a folder of
    // its own to the chooser), the mouse clicks the folder.
    steps.Then(
        "to " + QDir(visit->Folder).dirName().toStdString(), [] { return true; },
        [&chooser, &way, visit, before, &children, this] {
          ASSERT_TRUE(chooser);
          QTreeView* tree = chooser->Foldertree1;
          if (way.With == Input::Keys) {
            const int from = before ? int(children.indexOf(before->Folder)) : -1;
            const int to = int(children.indexOf(visit->Folder));
            ASSERT_TRUE(tree->hasFocus());
            for (int step = 0; step < std::abs(to - from); ++step) UserKey(tree, to > from ? Qt::Key_Down : Qt::Key_Up);
          } else {
            const QModelIndex index = Folders(*chooser)->index(visit->Folder);
            tree->scrollTo(index);  // as the user scrolls it into sight
            UserClick(tree->viewport(), Qt::LeftButton, tree->visualRect(index).center());
          }
        });
    steps.Then(
        "the chooser open on " + QDir(visit->Folder).dirName().toStdString() + " listing its files",
        [&chooser, visit] {
          return chooser && chooser->isVisible() && ShowsFolder(chooser, visit->Folder) &&
                 chooser->ListedFiles() == visit->Listed;
        },
        [&chooser, &visited, visit] {
          ++visited;
          SCOPED_TRACE(visit->Folder.toStdString());
          EXPECT_EQ(chooser->Edit1->text(), visit->Name);
          // The first file's preview, or none where nothing is listed; the
          // preview's caption names the size of what it shows.
          if (visit->Listed.isEmpty()) {
            EXPECT_TRUE(chooser->FullPicture().isNull());
            EXPECT_EQ(chooser->Panel2->title().toStdString(), "Preview");
          } else {
            EXPECT_FALSE(chooser->FullPicture().isNull());
            EXPECT_EQ(chooser->FileListBox1->currentRow(), 0);
            EXPECT_EQ(chooser->Panel2->title().toStdString(), QStringLiteral("Preview (%1x%2)")
                                                                  .arg(chooser->FullPicture().width())
                                                                  .arg(chooser->FullPicture().height())
                                                                  .toStdString());
          }
          if (visit->Removed) {
            EXPECT_TRUE(QFile::remove(visit->Folder + QLatin1Char('/') + visit->Listed.first()));
          }
        });
  }
  steps.Then(
      "the walk done", [&visited, &walk] { return visited == int(walk.size()); },
      [&chooser] { UserKey(chooser, Qt::Key_Escape); });
  if (way.By == Opener::MapPage) {
    steps
        .Then(
            "the tour database back", [&chooser, &database] { return !chooser && Exposed(database); },
            [&database] { screen::WindowManagerClose(database); })
        .Then("the tour database closed", [&database] { return !database || !database->isVisible(); });
  } else {
    steps.Then("the chooser closed", [&chooser] { return !chooser || !chooser->isVisible(); });
  }
  EXPECT_TRUE(steps.Run()) << "never came: " << steps.Pending();
  EXPECT_EQ(visited, int(walk.size()));
}

// Folders that appear or vanish elsewhere on disk, beside the picture
// folder and in the folder above it, while the chooser is open: the rows in
// view stay where they are, so that the user's next click at a folder he
// sees lands on that folder.
class PictureChooserSteadyTreeOnScreenTest : public PictureChooserFoldersOnScreenTest {};

TEST_F(PictureChooserSteadyTreeOnScreenTest, FoldersChangingElsewhereLeaveTheRowsInViewWhereTheyAre) {
  TFormTrailvex& form = ActiveForm();
  const QStringList children = {jpgOnly_, pngAndBmp_, noPicture_, vanishing_};
  const QString home = QFileInfo(base_).path();
  const QString above = QFileInfo(home).path();
  // Names that sort before the folders on the way to the picture folder.
  const QString besideNew = home + QStringLiteral("/0 neu");
  const QString aboveNew = above + QStringLiteral("/0") + QFileInfo(home).fileName();
  struct Change {
    const char* What;
    QString Folder;
    bool Appears;
    QString Target;  // the folder clicked afterwards
  };
  const std::vector<Change> changes = {
      {"a folder appears beside the picture folder", besideNew, true, noPicture_},
      {"it vanishes again", besideNew, false, jpgOnly_},
      {"a folder appears in the folder above", aboveNew, true, vanishing_},
      {"it vanishes again", aboveNew, false, pngAndBmp_},
  };
  QPointer<TFormPicchoser> chooser;
  QRect targetRow;
  int clicked = 0;

  UserSteps steps;
  steps
      .Then(
          "Shift+Ctrl+L", [&form] { return QApplication::activeWindow() == &form; },
          [&form] { UserKey(&form, Qt::Key_L, Qt::ShiftModifier | Qt::ControlModifier); })
      .Then(
          "the chooser on the picture folder",
          [&chooser, this] {
            chooser = ShownWindow<TFormPicchoser>();
            return ShowsFolder(chooser, base_) && QApplication::activeWindow() == chooser;
          },
          [&chooser, this] {
            QTreeView* tree = chooser->Foldertree1;
            const QRect row = tree->visualRect(Folders(*chooser)->index(base_));
            UserClick(tree->viewport(), Qt::LeftButton, QPoint(row.left() - tree->indentation() / 2, row.center().y()));
          })
      .Then(
          "the picture folder's folders in the tree",
          [&chooser, &children, this] { return chooser && FoldersShown(*chooser, base_, children); },
          [&chooser, this] {
            // The user scrolls the picture folder up, its folders into sight.
            chooser->Foldertree1->scrollTo(Folders(*chooser)->index(base_), QAbstractItemView::PositionAtTop);
          });
  // Each step waits for the one before it: the acts run from the event
  // loop, and a step ready at once would run inside an earlier act's wait.
  int stage = 0;
  int settling = 0;
  for (int i = 0; i < int(changes.size()); ++i) {
    const Change& change = changes[i];
    steps.Then(
        change.What, [&stage, i] { return stage == 2 * i; },
        [&chooser, &targetRow, &change, &stage, &settling] {
          ASSERT_TRUE(chooser);
          QTreeView* tree = chooser->Foldertree1;
          targetRow = tree->visualRect(Folders(*chooser)->index(change.Target));
          ASSERT_TRUE(tree->viewport()->rect().contains(targetRow.center())) << change.Target.toStdString();
          if (change.Appears)
            ASSERT_TRUE(QDir().mkpath(change.Folder));
          else
            ASSERT_TRUE(QDir(change.Folder).removeRecursively());
          settling = 0;
          ++stage;
        });
    steps.Then(
        std::string("the tree has seen that ") + change.What,
        [&chooser, &change, &stage, &settling, i] {
          if (stage != 2 * i + 1) return false;
          QFileSystemModel* folders = Folders(*chooser);
          const QModelIndex parent = folders->index(QFileInfo(change.Folder).path());
          bool listed = false;
          for (int row = 0; row < folders->rowCount(parent); ++row)
            listed = listed || QDir::cleanPath(folders->filePath(folders->index(row, 0, parent))) == change.Folder;
          // The tree sorts the folders it read a moment later: a few more
          // turns of the event loop.
          return listed == change.Appears && ++settling > 25;
        },
        [&chooser, &targetRow, &change, &clicked, &stage] {
          QTreeView* tree = chooser->Foldertree1;
          const QRect now = tree->visualRect(Folders(*chooser)->index(change.Target));
          EXPECT_EQ(now.top(), targetRow.top()) << "the row of " << change.Target.toStdString() << " moved";
          // The click where the folder was goes to it at once.
          UserClick(tree->viewport(), Qt::LeftButton, targetRow.center());
          EXPECT_EQ(QDir::cleanPath(chooser->Folder()).toStdString(), change.Target.toStdString());
          ++clicked;
          ++stage;
        });
  }
  steps.Then(
      "every click done", [&clicked, &changes] { return clicked == int(changes.size()); },
      [&chooser] { UserKey(chooser, Qt::Key_Escape); });
  steps.Then("the chooser closed", [&chooser] { return !chooser || !chooser->isVisible(); });
  const bool done = steps.Run();
  QDir(besideNew).removeRecursively();
  QDir(aboveNew).removeRecursively();
  EXPECT_TRUE(done) << "never came: " << steps.Pending();
  EXPECT_EQ(clicked, int(changes.size()));
}

const FolderWalkCase kWalks[] = {
    {"MapPageByMouse", Opener::MapPage, Input::Mouse},
    {"MapPageByKeys", Opener::MapPage, Input::Keys},
    {"BackgroundByMouse", Opener::Background, Input::Mouse},
    {"BackgroundByKeys", Opener::Background, Input::Keys},
};

INSTANTIATE_TEST_SUITE_P(Openers, PictureChooserFoldersOnScreenTest, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<FolderWalkCase>& info) { return info.param.Name; });

}  // namespace
