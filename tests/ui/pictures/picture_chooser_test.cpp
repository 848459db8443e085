/*
 * Drives the picture chooser and its preview window as a user would and checks the folder, file
 * list, name field, type box and answer. A test installs a show hook, then calls
 * RunPictureChooser; the hook receives the open window, works its controls and may close it by a
 * button, and the run then returns the result. The hooks are shared by the whole process, so the
 * fixture clears them after each test. Expectations inside a hook count only if it runs, which is
 * why many tests set a flag there and check it after the run.
 */
#include "ui/pictures/picture_chooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <vector>

#include "model/options.h"
#include "platform/cp1252.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"
#include "support/test_images.h"

namespace {

class PictureChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(base_.isValid());
    Options.BaseFolder = base_.path();
    Options.WorkFolder = base_.path();
    Options.PictureFolder = base_.path();
  }
  void TearDown() override {
    // The hooks hold lambdas that refer to locals of the finished test, so a later window must not
    // call them. The placement kept for the run is emptied too, so that no test starts from the
    // one before it.
    TFormPicchoser::SetShowHook({});
    SetPicturePreviewShowHook({});
    PicChooserPlacementForRun() = {};
  }
  // Creates missing parents as well, so "zz/inner/target" works in one call, and asking again for
  // an existing folder does no harm.
  QString Folder(const QString& name) {
    const QString path = base_.filePath(name);
    QDir().mkpath(path);
    return path;
  }
  static void Picture(const QString& path, const char* format) {
    // A failed ASSERT leaves just this helper; the calling test goes on. The size of 8 x 6 is what
    // the preview caption and FullPicture are compared with later.
    ASSERT_TRUE(WriteFile(path, EncodedImage(SolidImage(8, 6, qRgb(200, 10, 10)), format)));
  }

  OptionsGuard options_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
  QTemporaryDir base_;
};

}  // namespace

TEST_F(PictureChooserTest, MapModeTurnsABitmapBackToTheJpgFilter) {
  const QString folder = Folder(QStringLiteral("maps"));
  Picture(folder + QStringLiteral("/a.jpg"), "JPG");
  Picture(folder + QStringLiteral("/b.bmp"), "BMP");
  bool checked = false;
  TFormPicchoser::SetShowHook([&](TFormPicchoser& chooser) {
    EXPECT_TRUE(chooser.SpeedButton1->isVisibleTo(&chooser));
    // Setting the text runs the chooser's own change handling at once: the bitmap's name is
    // replaced by the JPG mask and the type box shrinks to its JPG entry before the next line
    // runs.
    chooser.Edit1->setText(QStringLiteral("b.bmp"));
    EXPECT_EQ(chooser.Edit1->text(), QStringLiteral("*.jpg"));
    ASSERT_EQ(chooser.FilterComboBox1->count(), 1);
    EXPECT_EQ(chooser.FilterComboBox1->itemText(0), QStringLiteral("JPG-Dateien (*.jpg)"));
    // "*.jpg" chooses nothing: the window stays open.
    chooser.Button1Click();
    EXPECT_TRUE(chooser.isVisible());
    checked = true;
  });
  PictureChooserRequest request;
  request.Mode = 0;
  request.Folder = folder;
  // The hook returned without a choice or a cancel, and the run reports that as ResultOther.
  EXPECT_EQ(RunPictureChooser(request).Result, TFormPicchoser::ResultOther);
  EXPECT_TRUE(checked);
}

// A chooser opened on a folder shows that folder selected in its tree, in
// sight, once the tree has read the folders around it (many siblings before
// it push it down while they arrive).
TEST_F(PictureChooserTest, APresetFolderShowsSelectedInTheTree) {
  // Names run from a00 to a79, padded to two digits, and sort before "zz", so the target's branch
  // sits below all 80 of them.
  for (int i = 0; i < 80; ++i) Folder(QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0')));
  const QString target = Folder(QStringLiteral("zz/inner/target"));
  Folder(QStringLiteral("zz/inner/target/below"));
  bool checked = false;
  TFormPicchoser::SetShowHook([&](TFormPicchoser& chooser) {
    QTreeView* tree = chooser.Foldertree1;
    auto* folders = static_cast<QFileSystemModel*>(tree->model());
    // The tree reads folders in the background; wait (a bound, not a
    // measure) until the base folder's 81 folders have arrived.
    const QModelIndex base = folders->index(base_.path());
    // 81 is the 80 siblings plus "zz". The loop gives up after 24000 rounds of at least 5 ms,
    // about two minutes, and the ASSERT below then reports how many folders came.
    for (int round = 0; round < 24000 && folders->rowCount(base) < 81; ++round) QTest::qWait(5);
    ASSERT_EQ(folders->rowCount(base), 81);
    // Time for the tree to finish selecting and scrolling after the last folders have arrived;
    // checked at once, the row could still be off its place.
    QTest::qWait(50);
    const QModelIndex current = tree->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(QDir::cleanPath(folders->filePath(current)), QDir::cleanPath(target));
    EXPECT_TRUE(tree->selectionModel()->isSelected(current));
    const QRect row = tree->visualRect(current);
    EXPECT_TRUE(tree->viewport()->rect().contains(row)) << row.y() << " in " << tree->viewport()->height();
    // The row is drawn highlighted.
    const QImage shown = tree->viewport()->grab().toImage();
    int highlighted = 0;
    // Counts the highlight-coloured pixels along the middle line of the row. Both colour groups
    // are tried because the window may or may not be the active one. Text, icon and indentation
    // interrupt the colour, so more than a quarter of the width is enough: a row 200 wide needs
    // over 50. The bounds are tested because the EXPECT on the row's place does not stop the hook.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
      for (int x = row.left(); x <= row.right(); ++x)
        if (row.center().y() >= 0 && row.center().y() < shown.height() && x >= 0 && x < shown.width() &&
            shown.pixelColor(x, row.center().y()) == tree->palette().color(group, QPalette::Highlight))
          ++highlighted;
    EXPECT_GT(highlighted, row.width() / 4);
    // The keys work from there: Right opens it, Down goes to the folder below.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Right);
    // The folder below arrives in the background too: wait for it as above
    // (processing the events alone returns at once while none are queued).
    for (int round = 0; round < 24000 && !folders->rowCount(tree->currentIndex()); ++round) QTest::qWait(5);
    // Down would move to a sibling instead of the child if the row had no children yet, so the key
    // is sent only after this check.
    ASSERT_GT(folders->rowCount(tree->currentIndex()), 0);
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(QDir::cleanPath(chooser.Folder()), QDir::cleanPath(target + QStringLiteral("/below")));
    checked = true;
  });
  PictureChooserRequest request;
  request.Mode = 2;
  request.Folder = target;
  RunPictureChooser(request);
  EXPECT_TRUE(checked);
}

TEST_F(PictureChooserTest, AFolderOfBitmapsSwitchesTheMaskAndAnEmptyOneEndsWithPng) {
  const QString bitmaps = Folder(QStringLiteral("bitmaps"));
  Picture(bitmaps + QStringLiteral("/x.BMP"), "BMP");
  const QString empty = Folder(QStringLiteral("empty"));
  TFormPicchoser::SetShowHook([&](TFormPicchoser& chooser) {
    // With no JPG file in the folder the chooser has moved on to the bitmap type. The file is
    // named x.BMP, so the mask must match without regard to case.
    EXPECT_EQ(chooser.Mask(), QStringLiteral("*.bmp"));
    EXPECT_EQ(chooser.FilterComboBox1->currentIndex(), 1);
    EXPECT_EQ(chooser.ListedFiles(), QStringList{QStringLiteral("x.BMP")});
    EXPECT_EQ(chooser.Edit1->text(), QStringLiteral("x.BMP"));
    EXPECT_TRUE(chooser.SpeedButton1->isHidden());
    EXPECT_TRUE(chooser.BitBtn2->isHidden());
    // An empty folder matches no type, so the search runs through to the last one, PNG, and stays
    // there with no file listed and no picture loaded.
    chooser.SetFolder(empty);
    EXPECT_EQ(chooser.Mask(), QStringLiteral("*.png"));
    EXPECT_TRUE(chooser.ListedFiles().isEmpty());
    EXPECT_TRUE(chooser.FullPicture().isNull());
  });
  PictureChooserRequest request;
  request.Mode = 2;
  request.Folder = bitmaps;
  RunPictureChooser(request);
}

TEST_F(PictureChooserTest, HistoryKeepsTwentyFoldersMostRecentFirst) {
  QStringList folders;
  // One folder more than the history holds. After the first round f20 is at the front and f0 has
  // dropped out. The second round chooses f0 alone: it goes to the front, f1 drops out, and the
  // order is f0, f20, f19 down to f2.
  for (int i = 0; i < 21; ++i) {
    folders << Folder(QStringLiteral("f%1").arg(i));
    Picture(folders.last() + QStringLiteral("/p.jpg"), "JPG");
  }
  for (int round = 0; round < 2; ++round) {
    for (const QString& folder : folders) {
      TFormPicchoser::SetShowHook([](TFormPicchoser& chooser) { chooser.Button1Click(); });
      PictureChooserRequest request;
      request.Mode = 2;
      request.Folder = folder;
      const PictureChooserAnswer choice = RunPictureChooser(request);
      ASSERT_EQ(choice.Result, TFormPicchoser::ResultOk);
      EXPECT_EQ(choice.File, folder + QStringLiteral("/p.jpg"));
      if (round == 1) break;  // the same folder again: still one entry
    }
  }
  // The history file is Windows-1252 text with one folder per line, newest first. The last line
  // ends in CR LF too, so the empty piece after it has to be skipped or the count would be 21.
  const QStringList history = Cp1252ToUnicode(ReadAll(base_.filePath(QStringLiteral("Trailvex.his"))))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(history.size(), 20);
  EXPECT_EQ(history.first(), QDir::cleanPath(folders[0]));
  EXPECT_EQ(history[1], QDir::cleanPath(folders[20]));
  EXPECT_FALSE(history.contains(QDir::cleanPath(folders[1])));  // the oldest went
}

TEST_F(PictureChooserTest, APastedPngInMapModeIsAnsweredAsJpeg) {
  const QString folder = Folder(QStringLiteral("drop"));
  const QString png = folder + QStringLiteral("/Karte.png");
  Picture(png, "PNG");
  TFormPicchoser::SetShowHook([&](TFormPicchoser& chooser) {
    // Pasting goes to the file's folder and keeps the PNG's name even in mode 0, unlike a bitmap
    // name set in the field, which is turned back to the JPG mask.
    chooser.PasteFile(png);
    EXPECT_EQ(chooser.Edit1->text(), QStringLiteral("Karte.png"));
    EXPECT_EQ(chooser.Panel2->title(), QStringLiteral("Preview (8x6)"));
    chooser.Button1Click();
  });
  PictureChooserRequest request;
  request.Mode = 0;
  request.Folder = Folder(QStringLiteral("start"));
  const PictureChooserAnswer choice = RunPictureChooser(request);
  ASSERT_EQ(choice.Result, TFormPicchoser::ResultOk);
  EXPECT_TRUE(choice.File.endsWith(QStringLiteral("Karte.jpg")));
  // FF D8 opens a JPEG file, so the content must really have been converted; a copy of the PNG
  // under a new name would fail here.
  EXPECT_TRUE(ReadAll(choice.File).startsWith("\xFF\xD8"));
  EXPECT_TRUE(ReadAll(png).startsWith("\x89PNG"));  // the chosen file stays as it was
}

TEST_F(PictureChooserTest, DroppingATextFileChangesNothingAndUnlinkAnswersSeven) {
  const QString folder = Folder(QStringLiteral("pics"));
  Picture(folder + QStringLiteral("/a.jpg"), "JPG");
  ASSERT_TRUE(WriteFile(base_.filePath(QStringLiteral("notes.txt")), "text"));
  TFormPicchoser::SetShowHook([&](TFormPicchoser& chooser) {
    // The text file comes first in the list and lies in another folder. If it were followed,
    // Folder() would show the base folder; the JPG behind it is the file already chosen, so
    // nothing may change.
    chooser.DropFiles({base_.filePath(QStringLiteral("notes.txt")), folder + QStringLiteral("/a.jpg")});
    EXPECT_EQ(chooser.Folder(), QDir::cleanPath(folder));
    EXPECT_EQ(chooser.Edit1->text(), QStringLiteral("a.jpg"));
    chooser.FlatButton2->click();
  });
  PictureChooserRequest request;
  request.Mode = 2;
  request.Folder = folder;
  EXPECT_EQ(RunPictureChooser(request).Result, TFormPicchoser::ResultUnlink);
}

TEST_F(PictureChooserTest, PreviewAnswersSixForDAndALargePictureFitsTheScreen) {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  QSize shown;
  QString caption;
  SetPicturePreviewShowHook([&](QDialog& preview) {
    // Size and caption are taken before the key is sent, because the key ends the preview.
    // sendEvent delivers it directly, so the window needs no keyboard focus.
    shown = preview.size();
    caption = preview.windowTitle();
    QKeyEvent d(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
    QCoreApplication::sendEvent(&preview, &d);
  });
  // Too wide for the screen but only 20 high. On a 1920 x 1080 screen the picture is 1970 x 20,
  // the window becomes 1910 x 1070, and the caption still names the picture's own size.
  const QImage large = SolidImage(screen.width() + 50, 20, qRgb(0, 0, 255));
  EXPECT_EQ(ShowPicturePreview(nullptr, large, true), 6);
  EXPECT_EQ(shown, QSize(screen.width() - 10, screen.height() - 10));
  EXPECT_EQ(caption, QStringLiteral("Preview (%1 x 20) - (Taste 'D' -> 3D-Ansicht)").arg(large.width()));

  SetPicturePreviewShowHook([&](QDialog& preview) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&preview, &escape);
  });
  // Escape ends the preview with 2, so a caller can tell it from the 6 that asks for the 3D view.
  EXPECT_EQ(ShowPicturePreview(nullptr, SolidImage(10, 10, qRgb(1, 2, 3)), false), 2);
}

TEST_F(PictureChooserTest, TheImageEditorStartsWithoutItsQuotesAndTheChooserWaits) {
  Options.ImageEditor = QStringLiteral("\"/opt/paint/paint\"");
  // Built directly, without RunPictureChooser: its click handlers are called on a window that is
  // never shown, and the fakes record what they asked for.
  TFormPicchoser chooser;
  chooser.SpeedButton1Click();
  EXPECT_EQ(main_.runPrograms, QStringList{QStringLiteral("/opt/paint/paint")});
  EXPECT_EQ(main_.runArguments.value(0), QStringList());
  ASSERT_EQ(dialogs_.messages.size(), 1);  // not started
  EXPECT_EQ(dialogs_.messages.value(0).text, QStringLiteral("Bildbearbeitungsprogramm konnte nicht aufgerufen werden"));
  // From here on the fake reports a successful start, so the second click must add no message and
  // the count stays at 1.
  main_.runResult = true;
  chooser.SpeedButton1Click();
  EXPECT_EQ(dialogs_.messages.size(), 1);
  chooser.FlatButton4->click();
  EXPECT_EQ(main_.helpContexts, QList<int>{208});
}

// At its opening size of 624 x 465 the folder tree and the file list have room
// for their names, every button shows its whole caption inside the window,
// and every label with a mnemonic has the control it names.
TEST_F(PictureChooserTest, TheOpeningSizeShowsEveryControlWhole) {
  const QString folder = Folder(QStringLiteral("Urlaubsbilder vom Gardasee"));
  Picture(folder + QStringLiteral("/Sonnenuntergang am Hafen.jpg"), "JPG");
  bool checked = false;
  TFormPicchoser::SetShowHook([&](TFormPicchoser& chooser) {
    EXPECT_EQ(chooser.size(), QSize(624, 465));
    EXPECT_GE(chooser.Foldertree1->width(), 150);
    EXPECT_GE(chooser.FileListBox1->width(), 150);
    const QRect inside = chooser.rect();
    for (QPushButton* button : chooser.findChildren<QPushButton*>()) {
      // Buttons hidden in this mode, such as SpeedButton1, have no place in the layout, so their
      // sizes mean nothing.
      if (!button->isVisible()) continue;
      SCOPED_TRACE(button->text().toStdString());
      EXPECT_GE(button->width(), button->sizeHint().width());
      // Buttons can sit inside panels, where their own coordinates start at the panel's corner;
      // mapTo turns these into the window's before comparing.
      EXPECT_TRUE(inside.contains(QRect(button->mapTo(&chooser, QPoint(0, 0)), button->size())));
    }
    for (QLabel* label : chooser.findChildren<QLabel*>()) {
      const QString text = label->text();
      // In Qt a single & marks the shortcut letter and && prints an ampersand. A text with &&
      // anywhere is left out of the check, so "&Name" needs a buddy and "A && B" does not.
      const bool mnemonic = text.contains(QLatin1Char('&')) && !text.contains(QLatin1String("&&"));
      if (mnemonic) EXPECT_NE(label->buddy(), nullptr) << text.toStdString();
    }
    checked = true;
  });
  PictureChooserRequest request;
  request.Mode = 2;
  request.Folder = folder;
  RunPictureChooser(request);
  EXPECT_TRUE(checked);
}

// The preview's pop-up menu pastes a picture file from the clipboard; without
// a file there its entry is disabled.
TEST_F(PictureChooserTest, ThePreviewsPopUpMenuPastesAPictureFile) {
  const QString start = Folder(QStringLiteral("start"));
  Picture(start + QStringLiteral("/a.jpg"), "JPG");
  const QString other = Folder(QStringLiteral("other"));
  const QString png = other + QStringLiteral("/Gipfel.png");
  Picture(png, "PNG");
  bool checked = false;
  TFormPicchoser::SetShowHook([&](TFormPicchoser& chooser) {
    // Sends a context menu event to the preview as a right click would. The menu has to open
    // without blocking, since the lines after the call inspect it while it is still up.
    auto menuAt = [&chooser] {
      const QPoint at = chooser.Jpeg1->rect().center();
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, chooser.Jpeg1->mapToGlobal(at));
      QApplication::sendEvent(chooser.Jpeg1, &event);
    };
    QApplication::clipboard()->setText(QStringLiteral("kein Dateiname"));
    menuAt();
    ASSERT_TRUE(chooser.PopupMenu2->isVisible());
    EXPECT_EQ(chooser.Einfgen1->text(), QStringLiteral("Bild aus Zwischenablage einfügen"));
    EXPECT_FALSE(chooser.Einfgen1->isEnabled());
    // Closed first, so that the next visibility check proves a new opening, at which the entry's
    // state is worked out again from the clipboard.
    chooser.PopupMenu2->hide();

    // The clipboard takes ownership of the data in setMimeData, so it is not deleted here.
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(png)});
    QApplication::clipboard()->setMimeData(files);
    menuAt();
    ASSERT_TRUE(chooser.PopupMenu2->isVisible());
    ASSERT_TRUE(chooser.Einfgen1->isEnabled());
    // A real click at the entry's place in the menu, so the way from menu to paste is tested too
    // and not just the paste itself.
    QTest::mouseClick(chooser.PopupMenu2, Qt::LeftButton, Qt::NoModifier,
                      chooser.PopupMenu2->actionGeometry(chooser.Einfgen1).center());
    EXPECT_EQ(chooser.Folder(), QDir::cleanPath(other));
    EXPECT_EQ(chooser.Edit1->text(), QStringLiteral("Gipfel.png"));
    EXPECT_EQ(chooser.FullPicture().size(), QSize(8, 6));
    checked = true;
  });
  PictureChooserRequest request;
  request.Mode = 2;
  request.Folder = start;
  RunPictureChooser(request);
  EXPECT_TRUE(checked);
}

// Where only JPG files are taken, a bitmap chosen by the type box narrows the
// box to JPG and the list follows it.
TEST_F(PictureChooserTest, TheListFollowsTheTypeBoxNarrowedToJpg) {
  const QString folder = Folder(QStringLiteral("maps"));
  Picture(folder + QStringLiteral("/a.jpg"), "JPG");
  Picture(folder + QStringLiteral("/b.bmp"), "BMP");
  bool checked = false;
  TFormPicchoser::SetShowHook([&](TFormPicchoser& chooser) {
    EXPECT_EQ(chooser.ListedFiles(), QStringList{QStringLiteral("a.jpg")});
    chooser.FilterComboBox1->setFocus();
    // The key selects the bitmap entry, and the chooser answers within the same call by cutting
    // the box down to JPG. Mask, box and list must agree afterwards, or the box would say JPG
    // above a list of bitmaps.
    QTest::keyClick(chooser.FilterComboBox1, Qt::Key_Down);  // "BMP-Dateien (*.bmp)"
    ASSERT_EQ(chooser.FilterComboBox1->count(), 1);
    EXPECT_EQ(chooser.FilterComboBox1->currentText(), QStringLiteral("JPG-Dateien (*.jpg)"));
    EXPECT_EQ(chooser.Mask(), QStringLiteral("*.jpg"));
    EXPECT_EQ(chooser.ListedFiles(), QStringList{QStringLiteral("a.jpg")});
    checked = true;
  });
  PictureChooserRequest request;
  request.Mode = 1;
  request.Folder = folder;
  RunPictureChooser(request);
  EXPECT_TRUE(checked);
}

// In a closed history or drive box the arrow keys move through the entries
// only; Enter goes to the entry's folder.
TEST_F(PictureChooserTest, ArrowKeysInAClosedHistoryOrDriveBoxGoNowhere) {
  const QString start = Folder(QStringLiteral("start"));
  const QString first = Folder(QStringLiteral("erster"));
  const QString second = Folder(QStringLiteral("zweiter"));
  for (const QString& folder : {start, first, second}) Picture(folder + QStringLiteral("/p.jpg"), "JPG");
  // Written before the run because the chooser fills its history box from this file: two lines
  // give the two entries expected below.
  ASSERT_TRUE(WriteFile(base_.filePath(QStringLiteral("Trailvex.his")),
                        UnicodeToCp1252(QDir::cleanPath(first) + QStringLiteral("\r\n") + QDir::cleanPath(second) +
                                        QStringLiteral("\r\n"))));
  bool checked = false;
  TFormPicchoser::SetShowHook([&](TFormPicchoser& chooser) {
    ASSERT_EQ(chooser.ComboBox1->count(), 2);
    chooser.ComboBox1->setFocus();
    QTest::keyClick(chooser.ComboBox1, Qt::Key_Down);
    QTest::keyClick(chooser.ComboBox1, Qt::Key_Down);
    // Two Down keys end at index 1 whether the box starts with no entry or on its first one. The
    // folder must still be the start folder, since moving is not choosing.
    EXPECT_EQ(chooser.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(chooser.Folder(), QDir::cleanPath(start));
    QTest::keyClick(chooser.ComboBox1, Qt::Key_Up);
    EXPECT_EQ(chooser.Folder(), QDir::cleanPath(start));
    // Up has moved the box back to index 0, so Enter goes to the first folder. The focus then
    // passes to the file list, and the window must stay open although Enter can also press a
    // dialog's default button.
    QTest::keyClick(chooser.ComboBox1, Qt::Key_Return);
    EXPECT_EQ(chooser.Folder(), QDir::cleanPath(first));
    EXPECT_EQ(chooser.focusWidget(), chooser.FileListBox1);
    EXPECT_TRUE(chooser.isVisible());

    // A drive whose root is the second folder.
    chooser.DriveComboBox1->addItem(QStringLiteral("Z: [Test]"), QDir::cleanPath(second));
    // The added item carries its folder as item data; the text is just a label. End reaches it
    // because addItem puts it last, however many drives the machine has.
    chooser.DriveComboBox1->setFocus();
    QTest::keyClick(chooser.DriveComboBox1, Qt::Key_End);
    EXPECT_EQ(chooser.DriveComboBox1->currentText(), QStringLiteral("Z: [Test]"));
    EXPECT_EQ(chooser.Folder(), QDir::cleanPath(first));
    QTest::keyClick(chooser.DriveComboBox1, Qt::Key_Return);
    EXPECT_EQ(chooser.Folder(), QDir::cleanPath(second));
    EXPECT_EQ(chooser.focusWidget(), chooser.Foldertree1);
    EXPECT_TRUE(chooser.isVisible());
    checked = true;
  });
  PictureChooserRequest request;
  request.Mode = 2;
  request.Folder = start;
  RunPictureChooser(request);
  EXPECT_TRUE(checked);
}

// Going to a folder through the history box (arrow keys, Enter), every mode
// lists the folder's files of a type it takes and the window stays open:
// where only JPG files are taken, a folder of bitmaps turns the list back to
// the JPG files (here none) instead of reading a first row that is gone.
TEST_F(PictureChooserTest, EveryModeListsAFoldersFilesOfATypeItTakes) {
  const QString jpgOnly = Folder(QStringLiteral("nur jpg"));
  Picture(jpgOnly + QStringLiteral("/a.jpg"), "JPG");
  Picture(jpgOnly + QStringLiteral("/b.JPG"), "JPG");
  const QString pngAndBmp = Folder(QStringLiteral("png und bmp"));
  Picture(pngAndBmp + QStringLiteral("/k.png"), "PNG");
  Picture(pngAndBmp + QStringLiteral("/s.bmp"), "BMP");
  const QString pngOnly = Folder(QStringLiteral("nur png"));
  Picture(pngOnly + QStringLiteral("/k.png"), "PNG");
  const QString noPicture = Folder(QStringLiteral("ohne bild"));
  ASSERT_TRUE(WriteFile(noPicture + QStringLiteral("/notes.txt"), "text"));
  const QStringList history = {jpgOnly, pngAndBmp, pngOnly, noPicture};
  QString his;
  for (const QString& folder : history) his += QDir::cleanPath(folder) + QStringLiteral("\r\n");

  // One step of the walk: the folder to go to and what the list and the name field must show
  // there.
  struct Expected {
    QString Folder;
    QStringList Listed;
    QString Name;  // the name field: the first file, or the mask
  };
  const QStringList jpgs = {QStringLiteral("a.jpg"), QStringLiteral("b.JPG")};
  const QString png = QStringLiteral("*.png"), jpg = QStringLiteral("*.jpg");
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    // Modes 0 and 1 take JPG files alone; mode 2 takes every type. For the folder with k.png and
    // s.bmp, mode 2 expects s.bmp because bitmaps are tried before PNG. The other modes find a
    // bitmap there, turn back and show "*.jpg" with an empty list. A folder with no picture at all
    // ends at "*.png" in every mode, as nothing is found to turn back from.
    const bool jpgOnlyMode = mode < 2;
    // The walk goes back and forth, so that each folder follows another kind.
    const std::vector<Expected> walk = {
        {jpgOnly, jpgs, jpgs.first()},
        {pngAndBmp, jpgOnlyMode ? QStringList() : QStringList{QStringLiteral("s.bmp")},
         jpgOnlyMode ? jpg : QStringLiteral("s.bmp")},
        {jpgOnly, jpgs, jpgs.first()},
        {pngOnly, jpgOnlyMode ? QStringList() : QStringList{QStringLiteral("k.png")},
         jpgOnlyMode ? jpg : QStringLiteral("k.png")},
        {noPicture, {}, png},
        {pngAndBmp, jpgOnlyMode ? QStringList() : QStringList{QStringLiteral("s.bmp")},
         jpgOnlyMode ? jpg : QStringLiteral("s.bmp")},
        {noPicture, {}, png},
        {jpgOnly, jpgs, jpgs.first()},
    };
    // Written anew for each mode, so every run starts with the same order in the box and the index
    // from history stays right.
    ASSERT_TRUE(WriteFile(base_.filePath(QStringLiteral("Trailvex.his")), UnicodeToCp1252(his)));
    int visited = 0;
    TFormPicchoser::SetShowHook([&](TFormPicchoser& chooser) {
      for (const Expected& step : walk) {
        SCOPED_TRACE(step.Folder.toStdString());
        chooser.ComboBox1->setFocus();
        // Home puts the box on index 0 and each Down goes one further, so the PNG folder, index 2,
        // takes two Downs. Starting from Home makes a step independent of where the last one
        // ended.
        QTest::keyClick(chooser.ComboBox1, Qt::Key_Home);
        for (int i = 0; i < history.indexOf(step.Folder); ++i) QTest::keyClick(chooser.ComboBox1, Qt::Key_Down);
        QTest::keyClick(chooser.ComboBox1, Qt::Key_Return);
        ASSERT_TRUE(chooser.isVisible());
        ASSERT_EQ(chooser.Folder(), QDir::cleanPath(step.Folder));
        EXPECT_EQ(chooser.ListedFiles(), step.Listed);
        EXPECT_EQ(chooser.Edit1->text(), step.Name);
        // A picture is loaded exactly when a file is listed; one left over from the folder before
        // would show here.
        EXPECT_EQ(chooser.FullPicture().isNull(), step.Listed.isEmpty());
        if (!step.Listed.isEmpty()) {
          EXPECT_EQ(chooser.FileListBox1->currentRow(), 0);
        }
        ++visited;
      }
      chooser.Button2->click();
    });
    PictureChooserRequest request;
    request.Mode = mode;
    request.TypeBoxEnabled = mode == 2;
    request.Folder = Folder(QStringLiteral("start"));
    EXPECT_EQ(RunPictureChooser(request).Result, TFormPicchoser::ResultCancel);
    // An ASSERT that fails inside the hook leaves only the hook, so the count makes sure that all
    // eight steps were finished.
    EXPECT_EQ(visited, int(walk.size()));
  }
}

// Where only JPG files are taken, a pasted PNG lists the PNG files; moving
// in that list to another PNG turns it back to the JPG files from within
// the list's own change, and the window goes on.
TEST_F(PictureChooserTest, MovingToAnotherBitmapInTheListTurnsItBackToJpgFiles) {
  const QString folder = Folder(QStringLiteral("gemischt"));
  Picture(folder + QStringLiteral("/a.png"), "PNG");
  Picture(folder + QStringLiteral("/b.png"), "PNG");
  Picture(folder + QStringLiteral("/c.jpg"), "JPG");
  bool checked = false;
  TFormPicchoser::SetShowHook([&](TFormPicchoser& chooser) {
    // Pasting lists both PNG files with a.png chosen, which the typed name of a bitmap would not
    // do in this mode.
    chooser.PasteFile(folder + QStringLiteral("/a.png"));
    ASSERT_EQ(chooser.ListedFiles(), (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}));
    ASSERT_EQ(chooser.Edit1->text(), QStringLiteral("a.png"));
    chooser.FileListBox1->setFocus();
    // Moves to b.png. The list is cleared and filled again while it is still reporting this very
    // move, so the handler must not go on using the old row afterwards.
    QTest::keyClick(chooser.FileListBox1, Qt::Key_Down);
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_EQ(chooser.Edit1->text(), QStringLiteral("*.jpg"));
    EXPECT_EQ(chooser.ListedFiles(), QStringList{QStringLiteral("c.jpg")});
    // The JPG file is chosen as usual afterwards.
    QTest::keyClick(chooser.FileListBox1, Qt::Key_Down);
    // After the turn back the field held the mask and no file was chosen, so one Down reaches
    // c.jpg, the only row.
    EXPECT_EQ(chooser.Edit1->text(), QStringLiteral("c.jpg"));
    EXPECT_EQ(chooser.FullPicture().size(), QSize(8, 6));
    checked = true;
    chooser.Button2->click();
  });
  PictureChooserRequest request;
  request.Mode = 0;
  request.TypeBoxEnabled = false;
  request.Folder = Folder(QStringLiteral("start"));
  RunPictureChooser(request);
  EXPECT_TRUE(checked);
}
