/*
 * Drives the editor of the user's symbols with a temporary folder and the global list imgBen. A
 * test fills imgBen first, because the editor takes its items from it when built, and then calls
 * the editor directly or through a show hook that acts during ShowModal. A drag shows up in
 * ItemNumbers; a removal or OK carries the new order into imgBen. OK writes the symbol file if
 * something changed, and the abort button puts the earlier list back. Answers for dialogs are
 * queued before the click that asks for them.
 */
#include "ui/pictures/user_symbols_editor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "model/options.h"
#include "model/program_folder_chooser.h"
#include "platform/zip_archive.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"
#include "ui/pictures/symbol_bitmap.h"

namespace {

// A symbol of one colour with a transparent top-left corner pixel.
QImage Symbol(QRgb colour) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(colour);
  image.setPixel(0, 0, 0);
  return image;
}

// Samples the middle of the symbol, well away from its transparent corner pixel.
QRgb ColourOf(int index) { return imgBen.Symbol(index).pixel(8, 8); }

class UserSymbolsEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(base_.isValid());
    // The symbol file then lies in the temporary folder, so no test touches a real one and each
    // starts without a file.
    Options.BaseFolder = base_.path() + QLatin1Char('/');
    Options.WorkFolder = base_.path() + QLatin1Char('/');
    // imgBen is shared by the whole program. Its content is kept here and put back in TearDown, so
    // a test may change it freely.
    saved_ = imgBen;
    imgBen.Clear();
  }
  void TearDown() override {
    // Hook and chooser outlive the editor and may hold references to a test's own variables, so
    // both are emptied after each test.
    TFormBenImg::SetShowHook({});
    SetProgramFolderChooser({});
    imgBen = saved_;
  }
  void Fill(int count) {
    // Gives neighbours different colours, so a test can tell by colour which symbol stands where.
    // Red is the index modulo 256 and green rises by 40 after every 256 symbols: index 5 has red 5
    // and green 0, index 300 has red 44 and green 40.
    for (int i = 0; i < count; ++i) imgBen.Add(Symbol(qRgb(i % 256, (i / 256) * 40, 200)));
  }
  // Reads the file into a fresh list, so that a test compares what was written and not what imgBen
  // holds in memory.
  SymbolImageList FileList() {
    SymbolImageList list;
    ReadSymbolFile(SymbolFilePath(), list);
    return list;
  }

  OptionsGuard options_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
  QTemporaryDir base_;
  SymbolImageList saved_;
};

}  // namespace

// The icon of item Row in the view's own coordinates.
QPoint IconCentre(QListWidget* list, int row) { return list->visualItemRect(list->item(row)).center(); }

// A drag as the mouse makes it: press on one item, move in steps, release.
void Drag(QListWidget* list, QPoint from, QPoint to) {
  // The item rectangles are in viewport coordinates, so the mouse events must go to the viewport
  // and not to the list itself.
  QWidget* view = list->viewport();
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
  // Multiplying before dividing puts the fourth step exactly on the target: from x = 0 to x = 100
  // the moves go to 25, 50, 75 and 100.
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(view, from + (to - from) * step / 4);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
}

// Fails for an item that lies even partly outside the visible area. It therefore suits lists short
// enough to fit without scrolling, such as the three symbols used here.
void ExpectEveryIconInTheView(QListWidget* list) {
  const QRect area = list->viewport()->rect();
  for (int row = 0; row < list->count(); ++row) {
    const QRect icon = list->visualItemRect(list->item(row));
    EXPECT_TRUE(area.contains(icon)) << "item " << row << " at " << icon.x() << "," << icon.y();
  }
}

TEST_F(UserSymbolsEditorTest, TheThirdDraggedOntoTheFirstComesFirstAndIsWrittenSo) {
  Fill(3);
  // Taken before the editor runs, because OK changes imgBen and the indices would then name other
  // symbols.
  const QRgb first = ColourOf(0), third = ColourOf(2);
  TFormBenImg::SetShowHook([](TFormBenImg& editor) {
    EXPECT_EQ(editor.GroupBox2->title(), QStringLiteral("Symbole (3)"));
    QListWidget* list = editor.ListView1;
    Drag(list, IconCentre(list, 2), IconCentre(list, 0));
    // The numbers are the positions before the drag, counted from 1. Row 2 lands on row 0 and
    // pushes the other two down, which gives 3, 1, 2.
    EXPECT_EQ(editor.ItemNumbers(), (QList<int>{3, 1, 2}));
    // The dragged item stays the current one at its new place.
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("3"));
    EXPECT_TRUE(editor.Modified());
    ExpectEveryIconInTheView(list);
    editor.BitBtn1->click();
  });
  TFormBenImg editor;
  EXPECT_EQ(editor.ShowModal(), TFormBenImg::ResultOk);
  const SymbolImageList written = FileList();
  ASSERT_EQ(written.Count(), 3);
  EXPECT_EQ(written.Symbol(0).pixel(8, 8), third);
  EXPECT_EQ(written.Symbol(1).pixel(8, 8), first);
  EXPECT_EQ(ColourOf(0), third);  // the list in use follows
}

TEST_F(UserSymbolsEditorTest, ADragOntoEmptySpaceMovesToTheEndAndAClickMovesNothing) {
  Fill(3);
  TFormBenImg::SetShowHook([](TFormBenImg& editor) {
    QListWidget* list = editor.ListView1;
    // A point three pixels inside the bottom right corner. The check below makes sure that no item
    // lies there; otherwise the drag would test a move onto an item instead.
    const QPoint empty(list->viewport()->width() - 3, list->viewport()->height() - 3);
    ASSERT_EQ(list->itemAt(empty), nullptr);
    Drag(list, IconCentre(list, 0), empty);
    EXPECT_EQ(editor.ItemNumbers(), (QList<int>{2, 3, 1}));
    ExpectEveryIconInTheView(list);
    // A plain click selects and leaves the order.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, IconCentre(list, 1));
    EXPECT_EQ(editor.ItemNumbers(), (QList<int>{2, 3, 1}));
    // Row 1 now shows symbol 3. The click on it changes the current row, although press and
    // release also begin and end a drag.
    EXPECT_EQ(list->currentRow(), 1);
    editor.BitBtn2->click();
  });
  TFormBenImg editor;
  EXPECT_EQ(editor.ShowModal(), TFormBenImg::ResultAbort);
}

// A symbol file that cannot be written is reported; the window stays open
// with the edit, and "&Abbruch" then puts the old list back.
TEST_F(UserSymbolsEditorTest, AFailedWriteIsReportedAndKeepsTheWindowOpen) {
  Fill(3);
  // A copy by value, so that later changes to imgBen cannot reach it.
  const SymbolImageList before = imgBen;
  // A folder where the file should be: it cannot be replaced.
  ASSERT_TRUE(QDir(base_.path()).mkdir(QStringLiteral("Trailvex.sym")));
  TFormBenImg::SetShowHook([this](TFormBenImg& editor) {
    QListWidget* list = editor.ListView1;
    Drag(list, IconCentre(list, 2), IconCentre(list, 0));
    editor.BitBtn1->click();
    // The failed OK must not have closed the window, or the user would lose the edit along with
    // the file.
    EXPECT_TRUE(editor.isVisible());
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("Trailvex.sym")));
    editor.BitBtn2->click();
  });
  TFormBenImg editor;
  // The result comes from the second button, since the OK that failed did not end the modal run.
  EXPECT_EQ(editor.ShowModal(), TFormBenImg::ResultAbort);
  EXPECT_TRUE(imgBen == before);
}

// An archive without symbols changes nothing: the list stays, is reported,
// and a following removal writes the list less that one symbol.
TEST_F(UserSymbolsEditorTest, ARestoreFromAnArchiveWithoutSymbolsKeepsTheList) {
  Fill(3);
  const QRgb second = ColourOf(1), third = ColourOf(2);
  const QString archive = base_.filePath(QStringLiteral("leer.zip"));
  ASSERT_TRUE(CreateZipArchive(archive, {ZipSource{QStringLiteral("liesmich.txt"), QString(), QByteArray("x")}}, 9));
  TFormBenImg editor;
  // The answer to the question and the chosen file wait in separate queues. Both must be there
  // before the click, which asks for them while it runs.
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  dialogs_.files.enqueue(archive);
  editor.btnimport2->click();
  EXPECT_EQ(imgBen.Count(), 3);
  EXPECT_EQ(editor.ItemNumbers(), (QList<int>{1, 2, 3}));
  // A restore that took nothing over does not count as a change, even though the question was
  // answered with Yes.
  EXPECT_FALSE(editor.Modified());
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("leer.zip")));
  // The window was not shown; selection and clicks work on the hidden editor too, and OK still
  // writes the file.
  editor.SelectItem(0);
  editor.Button2->click();
  editor.BitBtn1->click();
  const SymbolImageList written = FileList();
  ASSERT_EQ(written.Count(), 2);
  EXPECT_EQ(written.Symbol(0).pixel(8, 8), second);
  EXPECT_EQ(written.Symbol(1).pixel(8, 8), third);
}

// The batch import asks for its folder through the program's folder chooser.
TEST_F(UserSymbolsEditorTest, TheBatchImportAsksThroughTheProgramsFolderChooser) {
  // A folder apart from base_, so that the import meets just the two pictures made here, one in
  // each format.
  QTemporaryDir pictures;
  ASSERT_TRUE(pictures.isValid());
  for (const char* name : {"a.png", "b.bmp"}) {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(qRgb(10, 120, 200));
    ASSERT_TRUE(picture.save(pictures.filePath(QLatin1String(name))));
  }
  QStringList asked;
  SetProgramFolderChooser([&](const QString& title, const QString&) {
    asked << title;
    return pictures.path() + QLatin1Char('/');
  });
  TFormBenImg editor;
  editor.btnImport->click();
  // The chooser holds references to asked and pictures. It is emptied here because TearDown runs
  // only after these locals are gone.
  SetProgramFolderChooser({});
  EXPECT_EQ(asked, QStringList{QStringLiteral("Verzeichnis einlesen")});
  EXPECT_EQ(imgBen.Count(), 2);
  EXPECT_EQ(editor.GroupBox2->title(), QStringLiteral("Symbole (2)"));
}

TEST_F(UserSymbolsEditorTest, OkWithoutChangeWritesNothingAndAbbruchPutsTheListBack) {
  Fill(2);
  {
    TFormBenImg editor;
    TFormBenImg::SetShowHook([](TFormBenImg& shown) { shown.BitBtn1->click(); });
    EXPECT_EQ(editor.ShowModal(), TFormBenImg::ResultOk);
  }
  // No file existed before, so its absence shows that OK without a change skipped the write.
  EXPECT_FALSE(QFile::exists(SymbolFilePath()));
  const SymbolImageList before = imgBen;
  {
    TFormBenImg editor;
    TFormBenImg::SetShowHook([](TFormBenImg& shown) {
      // Removing all empties imgBen at once, before any OK. The abort button therefore has to
      // restore the list itself, not merely drop the view.
      shown.Button3Click();
      EXPECT_EQ(imgBen.Count(), 0);
      shown.BitBtn2->click();
    });
    EXPECT_EQ(editor.ShowModal(), TFormBenImg::ResultAbort);
  }
  EXPECT_TRUE(imgBen == before);
  EXPECT_FALSE(QFile::exists(SymbolFilePath()));
}

TEST_F(UserSymbolsEditorTest, RemovingAllWritesAFileWithoutBitmap) {
  Fill(2);
  TFormBenImg::SetShowHook([](TFormBenImg& editor) {
    editor.Button3->click();
    EXPECT_EQ(editor.GroupBox2->title(), QStringLiteral("Symbole (0)"));
    editor.BitBtn1->click();
  });
  TFormBenImg editor;
  editor.ShowModal();
  const QByteArray file = ReadAll(SymbolFilePath());
  ASSERT_FALSE(file.isEmpty());
  // The signature of a Delphi binary component stream must be present even without symbols: an
  // empty list is still written as a valid stream, just with no Bitmap property in it.
  EXPECT_TRUE(file.contains("TPF0"));
  EXPECT_FALSE(file.contains("Bitmap"));
}

TEST_F(UserSymbolsEditorTest, RemoveAfterAPendingDragRemovesTheSymbolShownThere) {
  Fill(3);
  const QRgb first = ColourOf(0), second = ColourOf(1), third = ColourOf(2);
  TFormBenImg editor;
  // After this move, row and list index no longer agree: row 1 shows symbol 1, while index 1 in
  // imgBen is symbol 2. A removal by plain row number would take the wrong symbol.
  editor.MoveItem(2, 0);  // view: 3, 1, 2
  editor.SelectItem(1);   // shows symbol 1
  editor.Button2Click();
  ASSERT_EQ(imgBen.Count(), 2);
  EXPECT_EQ(ColourOf(0), third);
  EXPECT_EQ(ColourOf(1), second);
  EXPECT_NE(ColourOf(1), first);
  // The remaining symbols 3 and 2 are numbered anew from 1 once the removal has been carried out.
  EXPECT_EQ(editor.ItemNumbers(), (QList<int>{1, 2}));
}

TEST_F(UserSymbolsEditorTest, ABackupHoldsSixteenBitBitmapsAndItsRestoreTakesTwoHundred) {
  // More than the 200 that a restore takes, so the backup can be seen to hold all symbols and the
  // restore to cut them.
  Fill(250);
  const QString archive = base_.filePath(QStringLiteral("sym.zip"));
  dialogs_.files.enqueue(archive);
  TFormBenImg editor;
  editor.btnexportClick();
  const QStringList names = ListZipEntries(archive);
  ASSERT_EQ(names.size(), 250);
  EXPECT_EQ(names.first(), QStringLiteral("Img1.bmp"));
  EXPECT_TRUE(names.contains(QStringLiteral("Img250.bmp")));
  QByteArray bmp;
  ASSERT_TRUE(ReadZipMember(archive, QStringLiteral("Img250.bmp"), bmp));
  // The pixels start at byte 66: 14 bytes of file header, 40 of picture header and three colour
  // masks of 4 bytes each.
  ASSERT_GE(bmp.size(), 66);
  EXPECT_EQ(bmp.left(2), QByteArray("BM"));
  EXPECT_EQ(quint8(bmp[28]), 16);  // bits per pixel
  EXPECT_EQ(quint8(bmp[30]), 3);   // bit fields
  // The masks F800, 07E0 and 001F for red, green and blue, low byte first. The length 12 must be
  // given, because the text holds zero bytes and would otherwise end at the first one.
  EXPECT_EQ(bmp.mid(54, 12), QByteArray("\x00\xF8\x00\x00\xE0\x07\x00\x00\x1F\x00\x00\x00", 12));
  // The transparent corner is olive: its 5-6-5 value at the start of the last row.
  const int lastRow = 66 + 15 * 32;
  // BMP rows run from bottom to top, so the top row of 16 pixels at 2 bytes each is the last, at
  // 66 + 15 * 32 = 546. Olive has red and green 128, which gives 16 << 11 | 32 << 5 = 33792, read
  // low byte first.
  EXPECT_EQ(quint8(bmp[lastRow]) | quint8(bmp[lastRow + 1]) << 8, (128 >> 3) << 11 | (128 >> 2) << 5);

  dialogs_.answers.enqueue(DialogAnswer::Yes);
  dialogs_.files.enqueue(archive);
  editor.btnimport2Click();
  EXPECT_EQ(imgBen.Count(), 200);
  EXPECT_TRUE(editor.Modified());
  // One message in all: the export before it reported nothing.
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            QStringLiteral("Die Sicherung enthält 250 Symbole; übernommen wurden die ersten 200."));
  // The olive corner became the transparent colour again.
  EXPECT_EQ(qAlpha(imgBen.Symbol(0).pixel(0, 0)), 0);
  // Colours come back at the precision of 5-6-5 (the sixth symbol was red 5, blue 200).
  EXPECT_EQ(imgBen.Symbol(5).pixel(8, 8) | 0xFF000000, qRgb(5 & ~7, 0, 200 & ~7) | 0xFF000000);
  // The last symbol taken over. Red 199 loses its low three bits and becomes 192, while blue 200
  // is a multiple of 8 and stays. Setting the alpha bits on both sides leaves alpha out of the
  // comparison.
  EXPECT_EQ(imgBen.Symbol(199).pixel(8, 8) | 0xFF000000, qRgb(199 & ~7, 0, 200 & ~7) | 0xFF000000);
}

TEST_F(UserSymbolsEditorTest, AFullListDisablesAddAndImport) {
  Fill(SymbolImageList::kMaxSymbols);
  TFormBenImg editor;
  EXPECT_FALSE(editor.btnAdd->isEnabled());
  EXPECT_FALSE(editor.btnImport->isEnabled());
  editor.Button2Click();  // nothing selected yet
  editor.SelectItem(5000);
  editor.Button2Click();
  // One removal takes the list below its limit, and adding is possible again without reopening the
  // window.
  EXPECT_TRUE(editor.btnAdd->isEnabled());
}

TEST(SymbolBitmap, SixteenBitsReadBack) {
  QImage picture(3, 2, QImage::Format_RGB32);
  // 248 is 31 * 8 and 252 is 63 * 4, the largest values that five and six bits can hold, so they
  // survive the way through 5-6-5 unchanged.
  picture.fill(qRgb(248, 252, 248));
  picture.setPixel(1, 0, qRgb(0, 0, 0));
  const QByteArray bmp = EncodeBmp565(picture);
  // Three pixels take 6 bytes, and BMP pads each row to a multiple of 4, hence 8 bytes for each of
  // the two rows after the 66 bytes of headers and masks.
  EXPECT_EQ(bmp.size(), 66 + 2 * 8);
  QImage back;
  ASSERT_TRUE(back.loadFromData(bmp, "BMP"));
  EXPECT_EQ(back.size(), QSize(3, 2));
  EXPECT_EQ(back.pixel(1, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(qRed(back.pixel(0, 0)), 248);    // five bits of red
  EXPECT_EQ(qGreen(back.pixel(0, 0)), 252);  // six of green
}
