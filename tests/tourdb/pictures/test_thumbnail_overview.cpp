// The preview-picture overview: sources per mode, sorting, thumbnail sizes
// and their stored values, the chosen file, the day entry and the PDF.

#include "tourdb/pictures/thumbnail_overview.h"

#include "model/options.h"
#include "platform/shell.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/recording_shell.h"
#include "tourdb/balance/day_entry_viewer.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/reports/report_preview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Drives the preview window TFormThumb against a temporary tree of pictures, profiles and
// settings. A test writes its files, then either calls show and Fill and works on the form
// directly, or calls ShowModal and plays the user inside the show hook. Closing the form writes
// sort order and thumbnail size to the settings, which the tests read back through Stored. The
// show hooks, the settings maker and the other callbacks are global and are reset in TearDown.
class ThumbnailOverviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ini_ = dir_.filePath(QStringLiteral("settings.ini"));
    // The lambda copies this string, so it does not depend on the fixture object. Each call opens
    // a new QSettings on the same file, which lets form and test see the same values.
    const QString ini = ini_;
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    for (const char* sub : {"previews", "maps", "profiles", "pictures"})
      QDir(dir_.path()).mkpath(QString::fromLatin1(sub));
    // The folder options end in a slash because file names are appended to them directly, as in
    // Options.ProfileFolder + "Tour1.kvq".
    Options.PreviewFolder = dir_.filePath(QStringLiteral("previews/"));
    Options.MapPictureFolder = dir_.filePath(QStringLiteral("maps/"));
    Options.ProfileFolder = dir_.filePath(QStringLiteral("profiles/"));
    Options.WorkFolder = dir_.path() + QLatin1Char('/');
    Options.HtmlStartBrowser = false;
  }
  // The hooks may hold references to locals of the finished test, so none of them may stay set for
  // the next one.
  void TearDown() override {
    SetTourDbSettingsMaker(nullptr);
    TFormThumb::SetShowHook({});
    TFormbilanzeintrag::SetShowHook({});
    ThumbnailHooks() = {};
    ReportPreviewPageHooks().PdfFileName = {};
  }

  // Without a time the file keeps the moment of its creation, and the format follows the suffix.
  // With a time the modification date is set, which the sorting by date relies on.
  QString Picture(const QString& relative, int w, int h, const QDateTime& time = {}) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 160));
    const QString path = dir_.filePath(relative);
    EXPECT_TRUE(image.save(path));
    if (time.isValid()) {
      // setFileTime works on an open file only, hence the reopening after the save.
      QFile f(path);
      EXPECT_TRUE(f.open(QIODevice::ReadWrite));
      EXPECT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    }
    return path;
  }
  // A profile has to exist for its preview to be accepted; this short content is enough for that.
  void Profile(const QString& name) {
    QFile f(dir_.filePath(QStringLiteral("profiles/") + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("KVQ\r\n");
  }
  // The form keeps its values in the group "4.0", so the keys are given here without it.
  QVariant Stored(const QString& key) {
    QSettings s(ini_, QSettings::IniFormat);
    return s.value(QStringLiteral("4.0/") + key);
  }

  OptionsGuard guard_;
  QTemporaryDir dir_;
  QString ini_;
  RecordingShell shell_;
};

TEST_F(ThumbnailOverviewTest, ProfilePreviewsListedLoadedAndChosen) {
  Picture(QStringLiteral("previews/tour2.jpg"), 400, 200);
  Picture(QStringLiteral("previews/Tour1.jpg"), 100, 300);
  Profile(QStringLiteral("Tour1.kvq"));
  TFormThumb form;
  int result = -1;
  // The hook runs inside ShowModal, once the list is filled, so its steps come before the modal
  // call returns.
  TFormThumb::SetShowHook([&](TFormThumb& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Profilübersicht: Tour1.kvq"));
    EXPECT_EQ(f.Label1->text(), QStringLiteral("Profil-Previews: 2"));
    EXPECT_EQ(f.ShownCaptions(), (QStringList{QStringLiteral("Tour1.jpg"), QStringLiteral("tour2.jpg")}));
    // Thumbnails are loaded apart from the filling of the list; sizes and pixels are dependable
    // only after this wait.
    f.WaitForThumbnails();
    // The larger side becomes 150 and the proportions stay: 100 × 300 gives 50 × 150, and 400 ×
    // 200 gives 150 × 75.
    EXPECT_EQ(f.Thumbnail(0).size(), QSize(50, 150));
    EXPECT_EQ(f.Thumbnail(1).size(), QSize(150, 75));
    const QColor seen = f.Thumbnail(1).pixelColor(10, 10);  // JPEG: close, not exact
    EXPECT_NEAR(seen.red(), 20, 4);
    EXPECT_NEAR(seen.green(), 90, 4);
    EXPECT_NEAR(seen.blue(), 160, 4);
    f.SelectRow(1);
    // While the window is open, SelectedFile is the bare picture name with the profile suffix.
    // Only an accepted choice turns it into a full path, as checked after ShowModal.
    EXPECT_EQ(f.SelectedFile, QStringLiteral("tour2.kvq"));
    f.ActivateSelected();  // no profile tour2.kvq: the window stays
    EXPECT_TRUE(f.isVisible());
    f.SelectRow(0);
    f.ActivateSelected();
  });
  result = form.ShowModal();
  EXPECT_EQ(result, TFormThumb::ResultOk);
  EXPECT_EQ(form.SelectedFile, Options.ProfileFolder + QStringLiteral("Tour1.kvq"));
  // With an empty settings file, order 0 and size 150 are the starting values, and they are stored
  // on closing although nothing was changed.
  EXPECT_EQ(Stored(QStringLiteral("ThumbOrder")).toInt(), 0);
  EXPECT_EQ(Stored(QStringLiteral("Thumbs")).toInt(), 150);
}

// In mode 1 the M stays in the selected name and in the title while browsing. It is dropped when
// the choice is accepted: "Mtour1.kvq" leads to the profile "tour1.kvq".
TEST_F(ThumbnailOverviewTest, MapPictureChoosesTheProfileWithoutTheLeadingM) {
  Picture(QStringLiteral("maps/Mtour1.jpg"), 60, 40);
  Profile(QStringLiteral("tour1.kvq"));
  TFormThumb form;
  form.Mode = 1;
  TFormThumb::SetShowHook([](TFormThumb& f) {
    EXPECT_EQ(f.Label1->text(), QStringLiteral("Karten-Previews: 1"));
    EXPECT_EQ(f.SelectedFile, QStringLiteral("Mtour1.kvq"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Kartenübersicht: Mtour1.kvq"));
    // Double click through the list as the user does it.
    const QModelIndex index = f.ThumbnailList1->model()->index(0, 0);
    emit f.ThumbnailList1->doubleClicked(index);
  });
  EXPECT_EQ(form.ShowModal(), TFormThumb::ResultOk);
  EXPECT_EQ(form.SelectedFile, Options.ProfileFolder + QStringLiteral("tour1.kvq"));
}

TEST_F(ThumbnailOverviewTest, SortOrdersByNameAndDate) {
  const QDateTime base(QDate(2024, 5, 1), QTime(10, 0));
  // Dates rise in the same sequence as the names a, b, C. The capital C tests the comparison by
  // name: with case counted it would come before a and b.
  Picture(QStringLiteral("previews/b.png"), 10, 10, base.addDays(2));
  Picture(QStringLiteral("previews/a.png"), 10, 10, base.addDays(1));
  Picture(QStringLiteral("previews/C.png"), 10, 10, base.addDays(3));
  TFormThumb form;
  form.show();
  form.Fill();
  struct Case {
    int order;
    QStringList expected;
    QAction* mark;
  };
  // Order 0 comes last because the form starts with it, so each trigger is a real change. Name and
  // date orders give equal lists here, and SortOrder and the check mark tell them apart.
  const Case cases[] = {
      {1, {"C.png", "b.png", "a.png"}, form.Absteigend1},
      {2, {"C.png", "b.png", "a.png"}, form.NachDatumabsteigend1},
      {3, {"a.png", "b.png", "C.png"}, form.NachDatumaufsteigend1},
      {0, {"a.png", "b.png", "C.png"}, form.Aufsteigend1},
  };
  for (const Case& c : cases) {
    c.mark->trigger();
    EXPECT_EQ(form.SortOrder, c.order);
    EXPECT_EQ(form.ShownCaptions(), c.expected) << c.order;
    // The five sort actions behave as one group: the one triggered is checked and the other four
    // are not.
    for (QAction* a :
         {form.Aufsteigend1, form.Absteigend1, form.NachDatumabsteigend1, form.NachDatumaufsteigend1, form.Unsortiert1})
      EXPECT_EQ(a->isChecked(), a == c.mark) << c.order;
  }
  // The unsorted order promises no sequence, so only its number is checked. It is stored even
  // though the window is cancelled.
  form.Unsortiert1->trigger();
  EXPECT_EQ(form.SortOrder, 4);
  form.done(TFormThumb::ResultCancel);
  EXPECT_EQ(Stored(QStringLiteral("ThumbOrder")).toInt(), 4);
}

TEST_F(ThumbnailOverviewTest, StoredOrderIsAppliedWhenShown) {
  {
    // The inner block ends the life of this QSettings, so its values are written before the form
    // is built.
    QSettings s(ini_, QSettings::IniFormat);
    s.setValue(QStringLiteral("4.0/ThumbOrder"), 1);
    s.setValue(QStringLiteral("4.0/Thumbs"), 100);
  }
  Picture(QStringLiteral("previews/a.png"), 10, 10);
  Picture(QStringLiteral("previews/b.png"), 10, 10);
  TFormThumb form;
  // The thumbnail size is already read by the constructor, while the stored order is checked only
  // after show and Fill.
  EXPECT_EQ(form.ThumbSize, 100);
  form.show();
  form.Fill();
  EXPECT_EQ(form.SortOrder, 1);
  EXPECT_TRUE(form.Absteigend1->isChecked());
  EXPECT_EQ(form.ShownCaptions(), (QStringList{QStringLiteral("b.png"), QStringLiteral("a.png")}));
}

TEST_F(ThumbnailOverviewTest, ThumbnailSizeStepsAndStopsShrinkingAtFifty) {
  Picture(QStringLiteral("previews/a.png"), 400, 400);
  TFormThumb form;
  form.show();
  form.Fill();
  // From 150 each key press takes off 25 until 50 is reached; further presses change nothing.
  const int expected[] = {125, 100, 75, 50, 50, 50};
  for (int size : expected) {
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack.
    QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::KeypadModifier);
    QApplication::sendEvent(&form, &minus);
    EXPECT_EQ(form.ThumbSize, size);
  }
  QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier);
  QApplication::sendEvent(&form, &plus);
  EXPECT_EQ(form.ThumbSize, 75);
  // Shift and exactly one wheel step.
  QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ShiftModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(form.ThumbnailList1->viewport(), &up);
  EXPECT_EQ(form.ThumbSize, 100);
  // An angle of 60 is half a notch. It neither changes the size now nor may be taken for a step
  // down, so 100 stays.
  QWheelEvent small(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -60), Qt::NoButton, Qt::ShiftModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(form.ThumbnailList1->viewport(), &small);
  EXPECT_EQ(form.ThumbSize, 100);
  form.WaitForThumbnails();
  EXPECT_EQ(form.Thumbnail(0).size(), QSize(100, 100));
  // Closing with Abort stores the size as well.
  form.done(TFormThumb::ResultAbort);
  EXPECT_EQ(Stored(QStringLiteral("Thumbs")).toInt(), 100);
}

TEST_F(ThumbnailOverviewTest, SnapshotsKeepTheStoredOrder) {
  {
    QSettings s(ini_, QSettings::IniFormat);
    // Stored order 2 must survive: snapshots run with order 4, and closing must not write that 4
    // over the user's choice.
    s.setValue(QStringLiteral("4.0/ThumbOrder"), 2);
  }
  // The first snapshot is called z.jpg and the second a.jpg, so any sorting by name would swap
  // them and fail the test.
  const QString p1 = Picture(QStringLiteral("pictures/z.jpg"), 30, 20);
  const QString p2 = Picture(QStringLiteral("pictures/a.jpg"), 30, 20);
  TFormThumb form;
  form.Mode = 4;
  // An entry is a marker with the snapshot number, the path, and behind the first semicolon the
  // description. "$Snap 1-> " gives the caption S1, and "12,5;10:15:00" is kept whole although it
  // contains a semicolon itself.
  form.Files = {QStringLiteral("$Snap 1-> ") + p1 + QStringLiteral(";12,5;10:15:00"),
                QStringLiteral("$Snap 2-> ") + p2 + QStringLiteral(";20,0;11:00:00")};
  form.show();
  form.Fill();
  EXPECT_EQ(form.SortOrder, 4);
  EXPECT_EQ(form.ShownCaptions(), (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
  EXPECT_EQ(form.ShownFiles(), (QStringList{p1, p2}));
  EXPECT_EQ(form.ShownDescriptions(), (QStringList{QStringLiteral("12,5;10:15:00"), QStringLiteral("20,0;11:00:00")}));
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Snapshot-Previews: 2"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Snapshotübersicht: ") + p1);
  EXPECT_EQ(form.ThumbnailList1->contextMenuPolicy(), Qt::NoContextMenu);
  form.done(TFormThumb::ResultCancel);
  EXPECT_EQ(Stored(QStringLiteral("ThumbOrder")).toInt(), 2);
}

// A file list shows exactly its entries: a missing picture is an empty
// thumbnail and counts; the file time behind "$$;" is no part of the path.
TEST_F(ThumbnailOverviewTest, AFileListCountsEveryEntryAMissingOneToo) {
  const QString present = Picture(QStringLiteral("pictures/da.jpg"), 30, 20);
  const QString missing = dir_.filePath(QStringLiteral("pictures/weg.jpg"));
  TFormThumb form;
  form.Mode = 0;
  // A filled list takes the place of the folder that mode 0 would otherwise read, so the empty
  // preview folder does not matter here.
  form.Files = {present + QStringLiteral("$$;1700000000"), missing + QStringLiteral("$$;1700000001")};
  form.show();
  form.Fill();
  EXPECT_EQ(form.ShownFiles(), (QStringList{present, missing}));
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Profil-Previews: 2"));
  form.WaitForThumbnails();
  // The missing picture still gets an image with a size, white in the middle, so drawing code need
  // not deal with a null one.
  const QImage empty = form.Thumbnail(1);
  ASSERT_FALSE(empty.isNull());
  EXPECT_EQ(empty.pixelColor(empty.width() / 2, empty.height() / 2), QColor(Qt::white));
}

TEST_F(ThumbnailOverviewTest, FolderModesAndFilesThatAreNoPictures) {
  Picture(QStringLiteral("pictures/a.jpg"), 30, 20);
  Picture(QStringLiteral("pictures/b.png"), 30, 20);
  QFile text(dir_.filePath(QStringLiteral("pictures/c.txt")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("keine Grafik");
  text.close();
  struct Case {
    int mode;
    QStringList captions;
  };
  // Mode 5 lists only a.jpg out of the folder, while mode 6 lists every file, including the text
  // file, which then appears as a white thumbnail.
  const Case cases[] = {{5, {"a.jpg"}}, {6, {"a.jpg", "b.png", "c.txt"}}};
  for (const Case& c : cases) {
    TFormThumb form;
    form.Mode = c.mode;
    form.Folder = dir_.filePath(QStringLiteral("pictures"));
    form.show();
    form.Fill();
    EXPECT_EQ(form.ShownCaptions(), c.captions) << c.mode;
    EXPECT_FALSE(form.ProfilEinsehen1->isVisible());
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Bilder-Previews: %1").arg(c.captions.size()));
    form.WaitForThumbnails();
    if (c.mode == 6) {
      const QImage empty = form.Thumbnail(2);
      ASSERT_FALSE(empty.isNull());
      EXPECT_EQ(empty.pixelColor(empty.width() / 2, empty.height() / 2), QColor(Qt::white));
      // The picture beside the unreadable file still loads with its own colour, so one bad entry
      // does not spoil the rest.
      EXPECT_EQ(form.Thumbnail(1).pixelColor(5, 5), QColor(20, 90, 160));
    }
  }
}

TEST_F(ThumbnailOverviewTest, EmptyListHidesTheDayEntry) {
  TFormThumb form;
  form.show();
  form.Fill();
  EXPECT_EQ(form.Count(), 0);
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Profil-Previews: 0"));
  EXPECT_FALSE(form.ProfilEinsehen1->isVisible());
  EXPECT_FALSE(form.N1->isVisible());
}

// The viewer's result decides what becomes of the overview. ResultLoad accepts the profile and
// closes with Ok; ResultOpenOutside copies the external path to the clipboard, calls the outside
// hook and closes with Cancel.
TEST_F(ThumbnailOverviewTest, DayEntryResults) {
  Picture(QStringLiteral("previews/tour1.jpg"), 30, 20);
  Profile(QStringLiteral("tour1.kvq"));
  Options.ExternalDataPath = QStringLiteral("/daten/");
  Options.ExternalFileExt = QStringLiteral("hrm");
  {
    // This second hook closes the nested viewer at once; without it the modal viewer would wait
    // for a user.
    TFormbilanzeintrag::SetShowHook([](TFormbilanzeintrag& viewer) { viewer.done(TFormbilanzeintrag::ResultLoad); });
    TFormThumb form;
    TFormThumb::SetShowHook([](TFormThumb& f) { f.ProfilEinsehen1->trigger(); });
    EXPECT_EQ(form.ShowModal(), TFormThumb::ResultOk);
    EXPECT_EQ(form.SelectedFile, Options.ProfileFolder + QStringLiteral("tour1.kvq"));
  }
  {
    bool outside = false;
    ThumbnailHooks().RunOutsideProgram = [&] { outside = true; };
    TFormbilanzeintrag::SetShowHook(
        [](TFormbilanzeintrag& viewer) { viewer.done(TFormbilanzeintrag::ResultOpenOutside); });
    TFormThumb form;
    TFormThumb::SetShowHook([](TFormThumb& f) { f.ProfilEinsehen1->trigger(); });
    EXPECT_EQ(form.ShowModal(), TFormThumb::ResultCancel);
    EXPECT_TRUE(outside);
    // The path is put together from the data path, the base name of the picture and the extension,
    // with the dot added: "/daten/" + "tour1" + ".hrm".
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/daten/tour1.hrm"));
  }
}

TEST_F(ThumbnailOverviewTest, PdfButtonWritesThePreviewIndex) {
  Picture(QStringLiteral("previews/tour1.jpg"), 30, 20);
  Picture(QStringLiteral("previews/tour2.jpg"), 30, 20);
  const QString pdf = dir_.filePath(QStringLiteral("PDF/"));
  ReportPreviewPageHooks().PdfFileName = [pdf](int, const QString& name) {
    QDir().mkpath(pdf);
    return pdf + QFileInfo(name).completeBaseName() + QStringLiteral(".pdf");
  };
  TFormThumb form;
  form.show();
  form.Fill();
  // The click runs the whole export before it returns, so the file can be checked straight away.
  form.Button1->click();
  EXPECT_TRUE(QFileInfo::exists(pdf + QStringLiteral("PPreviews.pdf")));
  // The PDF run uses a label for its messages and leaves the last one standing, so the form has to
  // put its count back afterwards.
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Profil-Previews: 2"));
  EXPECT_TRUE(form.Button1->isEnabled());
  EXPECT_TRUE(form.FlatButton1->isEnabled());
}

// "&Abbruch" is centred on the window (left edge at half its width minus 45)
// and "&PDF erzeugen" stands 110 pixels from its right edge, also after a resize.
TEST_F(ThumbnailOverviewTest, ButtonsStandWhereTheWindowPutsThem) {
  TFormThumb form;
  form.show();
  for (int width : {760, 900}) {
    form.resize(width, 560);
    // The resize reaches the layout through the event queue, so positions are right only after the
    // events are processed.
    QApplication::processEvents();
    // The buttons sit in panels, so their positions are mapped to the window first. At width 760
    // the left edges are 335 and 650, at 900 they are 405 and 790.
    EXPECT_EQ(form.FlatButton1->mapTo(&form, QPoint(0, 0)).x(), width / 2 - 45) << width;
    EXPECT_EQ(form.Button1->mapTo(&form, QPoint(0, 0)).x(), width - 110) << width;
    // Whole inside the panel that holds it, not cut at its edge.
    EXPECT_TRUE(form.Button1->parentWidget()->rect().contains(form.Button1->geometry())) << width;
  }
}

// A picture index that cannot be written says so, as a report PDF does.
TEST_F(ThumbnailOverviewTest, PdfThatCannotBeWrittenSaysSo) {
  // Must exist before the click: it collects the message that would otherwise open as a dialog and
  // hold up the test.
  FakeDialogService dialogs;
  Picture(QStringLiteral("previews/tour1.jpg"), 30, 20);
  // A plain file stands where the PDF folder would be.
  QFile blocker(dir_.filePath(QStringLiteral("PDF")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString pdf = dir_.filePath(QStringLiteral("PDF/PPreviews.pdf"));
  ReportPreviewPageHooks().PdfFileName = [pdf](int, const QString&) { return pdf; };
  TFormThumb form;
  form.show();
  form.Fill();
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
  // The text begins with a carriage return and names the file with the platform's separators. Only
  // the start is compared, so the reason may follow it.
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("\rDie Datei ") + QDir::toNativeSeparators(pdf) +
                                                  QStringLiteral(" konnte nicht geschrieben werden.")))
      << dialogs.messages[0].text.toStdString();
  EXPECT_TRUE(form.Button1->isEnabled());
}

}  // namespace
