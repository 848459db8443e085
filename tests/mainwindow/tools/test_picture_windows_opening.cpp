// The picture windows as the main window installs them: pictures dated by
// their EXIF block, the full-size preview behind ShowPictureFile, the map
// mode of the chooser answering a JPEG, the archive viewer of the tour
// database and the user symbols editor under its class name.

#include "mainwindow/tools/picture_windows_opening.h"

#include "analysis/pointeditor/editor_extensions.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/view/background_commands.h"
#include "model/options.h"
#include "model/pictures.h"
#include "support/exif_jpeg.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"
#include "support/test_images.h"
#include "tourdb/exchange/import_export_page.h"
#include "tourdb/exchange/signature_dialog.h"
#include "tourdb/pictures/map_page.h"
#include "ui/pictures/archive_viewer.h"
#include "ui/pictures/picture_chooser.h"
#include "ui/pictures/user_symbols_editor.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/legend_page.h"
#include "widgets/window_pictures.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Opens the picture windows through the entry points the main window uses and checks what comes
// back to the caller. SetUp points the folders into a temporary directory and registers the
// windows, which fills hooks and services shared by the whole program. A test then installs a show
// hook, which works the window's controls from inside the opening call, and compares the returned
// result. TearDown empties the hooks and services again, so the next test starts from its own
// registration.
class PictureWindowsOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Options.BaseFolder = dir_.path() + QLatin1Char('/');
    Options.WorkFolder = dir_.path() + QLatin1Char('/');
    Options.PictureFolder = dir_.path();
    RegisterPictureWindows();
  }
  void TearDown() override {
    // The hooks outlive the fixture, and several of them capture a test's local variables by
    // reference. One left installed would write to variables that no longer exist when a later
    // test opens the same window.
    SetExifTagReader({});
    SetPicturePreview({});
    SetPicturePreviewShowHook({});
    TFormPicchoser::SetShowHook({});
    TFormArchiv::SetShowHook({});
    MapPage().ChooseMapPicture = {};
    ImportExportPageHooks().ArchiveViewer = {};
    SetAuthorPictureChooser({});
    SetBackgroundPictureChooser({});
    TFormBenImg::SetShowHook({});
    TFormPagesDlg::SetShowHook({});
    SettingsDialogServices().OpenUserSymbols = {};
  }

  OptionsGuard options_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(PictureWindowsOpeningTest, PicturesAreDatedByTheirExifBlock) {
  const QString path = dir_.filePath(QStringLiteral("IMG_0001.JPG"));
  ASSERT_TRUE(WriteTestFile(path, CameraExifJpeg(true)));
  QStringList lines;
  ScanPictureDates(dir_.path(), lines, false, nullptr);
  // The date and time stand in German order, followed by a semicolon and the path with no space
  // between. The file has just been written, so a date in 2004 cannot come from its modification
  // time.
  EXPECT_EQ(lines, QStringList{QStringLiteral("16.05.2004 10:23:55;") + path});
}

TEST_F(PictureWindowsOpeningTest, ThePreviewOfShowPictureFileAnswersSixForD) {
  const QString path = dir_.filePath(QStringLiteral("GPS_Map.jpg"));
  // The sides differ so that swapped width and height would show in the caption.
  ASSERT_TRUE(WriteFile(path, EncodedImage(SolidImage(20, 10, qRgb(0, 200, 0)), "JPG")));
  QString caption;
  // The title is copied out inside the hook because the test has no access to the preview once
  // ShowPictureFile has returned.
  SetPicturePreviewShowHook([&caption](QDialog& preview) {
    caption = preview.windowTitle();
    // sendEvent delivers the key directly and returns after it is handled, so the preview needs no
    // keyboard focus and the event can live on the stack.
    QKeyEvent d(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, QStringLiteral("D"));
    QCoreApplication::sendEvent(&preview, &d);
  });
  EXPECT_EQ(ShowPictureFile(nullptr, path, 0), 6);
  EXPECT_EQ(caption, QStringLiteral("Preview (20 x 10)"));
}

TEST_F(PictureWindowsOpeningTest, TheMapModeAnswersAJpegForABitmapHandedOver) {
  const QString bitmap = dir_.filePath(QStringLiteral("Karte.bmp"));
  ASSERT_TRUE(WriteFile(bitmap, EncodedImage(SolidImage(30, 20, qRgb(10, 20, 30)), "BMP")));
  // The hook runs inside ChooseMapPicture below: it hands the bitmap over as a drop and then
  // confirms with Button1.
  TFormPicchoser::SetShowHook([&](TFormPicchoser& chooser) {
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Karten-JPG auswählen"));
    EXPECT_EQ(chooser.Mode, 0);
    chooser.DropFiles({bitmap});
    chooser.Button1Click();
  });
  // An unset hook has to end the test here, before the next line calls it.
  ASSERT_TRUE(MapPage().ChooseMapPicture);
  const QString chosen = MapPage().ChooseMapPicture();
  ASSERT_FALSE(chosen.isEmpty());
  EXPECT_TRUE(chosen.endsWith(QStringLiteral(".jpg")));
  // FF D8 opens a JPEG file, so this proves that the picture was converted; the file name alone
  // would also fit a renamed bitmap.
  EXPECT_TRUE(ReadAll(chosen).startsWith("\xFF\xD8"));

  // This hook replaces the one above. The background picture comes from the same chooser window,
  // and its FlatButton2 has to reach the caller as Remove, not as an empty choice.
  TFormPicchoser::SetShowHook([](TFormPicchoser& chooser) { chooser.FlatButton2->click(); });
  EXPECT_EQ(ChooseBackgroundPicture(dir_.path(), QString()).Result, PictureChoiceResult::Remove);
}

TEST_F(PictureWindowsOpeningTest, TheArchiveViewerAndTheSymbolsEditorAreThere) {
  ASSERT_TRUE(ImportExportPageHooks().ArchiveViewer);
  QString shownArchive;
  TFormArchiv::SetShowHook([&](TFormArchiv& viewer) { shownArchive = viewer.ZipFileName; });
  // No x.zip is written, so the test covers the hand-over of the path and the returned result, not
  // the reading of an archive.
  EXPECT_EQ(ImportExportPageHooks().ArchiveViewer(dir_.filePath(QStringLiteral("x.zip"))), TFormArchiv::ResultOk);
  EXPECT_EQ(shownArchive, dir_.filePath(QStringLiteral("x.zip")));
  // The editor is looked up by its class name as a string; knowing the name is not enough, Create
  // must also build the window.
  EXPECT_TRUE(ProgramWindows().Provides(QStringLiteral("TFormBenImg")));
  EXPECT_NE(ProgramWindows().Create(QStringLiteral("TFormBenImg")), nullptr);
}

// "B&enutzerdef. Symbole [n]" of the settings dialog's Legende page opens the
// user symbols editor on the symbols in use.
TEST_F(PictureWindowsOpeningTest, TheSettingsDialogsSymbolsButtonOpensTheEditor) {
  InitDefaults(Options);
  Options.TotalWeight = 80;
  // Set again after InitDefaults, so that the temporary folder holds whatever the defaults put
  // there.
  Options.BaseFolder = dir_.path() + QLatin1Char('/');
  // The symbol list is global. It is copied here and put back at the end so that other tests see
  // their own symbols.
  const SymbolImageList saved = imgBen;
  imgBen.Clear();
  QImage symbol(16, 16, QImage::Format_ARGB32);
  symbol.fill(qRgb(0, 0, 200));
  // Two equal symbols are enough, because the test counts entries: two before the editor, one
  // after it.
  imgBen.Add(symbol);
  imgBen.Add(symbol);
  int shown = 0;
  TFormBenImg::SetShowHook([&shown](TFormBenImg& editor) {
    ++shown;
    // Item numbers start at 1 while SelectItem counts from 0, so SelectItem(0) takes the item
    // numbered 1. Button2 removes it and BitBtn1 confirms.
    EXPECT_EQ(editor.ItemNumbers(), (QList<int>{1, 2}));
    editor.SelectItem(0);
    editor.Button2->click();
    editor.BitBtn1->click();
  });
  TFormPagesDlg::SetShowHook([](TFormPagesDlg& dialog) {
    dialog.SelectListEntry(2);
    LegendPage* legend = dialog.FindPage<LegendPage>();
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->btnBenImages->text().startsWith(QStringLiteral("B&enutzerdef. Symbole [")));
    // The editor's own show hook does its work during this click, so the symbol is already removed
    // when the settings dialog is closed on the next line.
    legend->btnBenImages->click();
    dialog.BitBtn2->click();
  });
  TFormPagesDlg dialog;
  dialog.ShowModal();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(imgBen.Count(), 1);  // the editor's OK took the removal
  imgBen = saved;
}
