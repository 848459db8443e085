/*
 * Drives the archive viewer over real zip files in a temporary folder and checks what it lists,
 * how it sorts and what it loads or refuses. Most tests build an archive, pass a hook to Run that
 * clicks while the window is open, and afterwards read what the fake main window and the fake
 * dialogs recorded. The profile folder is that same temporary folder, so a refusal can be checked
 * by comparing its files before and after. The listing itself is also tested without a window,
 * from entries made by hand.
 */
#include "ui/pictures/archive_viewer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QMap>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "platform/zip_archive.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/test_files.h"
#include "support/zip_bombs.h"

namespace {

// The fixed date lets a test compare a complete row, which shows it as "21.08.2008  14:05".
ZipEntryInfo Entry(const char* name, qint64 compressed, qint64 uncompressed) {
  ZipEntryInfo entry;
  entry.name = QString::fromLatin1(name);
  entry.compressedSize = compressed;
  entry.uncompressedSize = uncompressed;
  entry.dateTime = QDateTime(QDate(2008, 8, 21), QTime(14, 5));
  return entry;
}

class ArchiveViewerTest : public EmptyRecordingTest {
 protected:
  // The folders end in a slash because file names are appended to them directly, as in
  // ProfileFolder + "Runde.kvq". Without a valid temporary folder these paths would point
  // elsewhere, so the test stops first.
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    Options.BaseFolder = dir_.path() + QLatin1Char('/');
    Options.ProfileFolder = dir_.path() + QLatin1Char('/');
  }
  // The hook is static and refers to locals of the finished test, so it is removed before the next
  // window opens.
  void TearDown() override {
    TFormArchiv::SetShowHook({});
    EmptyRecordingTest::TearDown();
  }
  QString Archive(const QList<ZipSource>& members) {
    const QString path = dir_.filePath(QStringLiteral("tours.zip"));
    QString error;
    EXPECT_TRUE(CreateZipArchive(path, members, 9, &error)) << error.toStdString();
    return path;
  }
  // Runs the viewer on the archive with the hook doing the clicks.
  int Run(const QString& archive, const std::function<void(TFormArchiv&)>& hook) {
    // The hook has to be in place before the viewer starts, because RunArchiveViewer returns only
    // when the window has closed, with its result code.
    TFormArchiv::SetShowHook(hook);
    return RunArchiveViewer(archive);
  }
  // Walks through the subfolders too, so a file left anywhere below the folder changes the list.
  QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) files << walk.next();
    return files;
  }

  QTemporaryDir dir_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
};

}  // namespace

// The ratio is the share saved: 50 of 200 bytes gives 75%. The totals add up to 141 of 300, which
// is 53%. An empty entry would mean a division by zero and shows "0% ", while empty totals show "0
// % " with a blank inside.
TEST(ArchiveListing, ProfileViewAllViewAndTotals) {
  const QList<ZipEntryInfo> entries = {Entry("b.kvq", 50, 200), Entry("a.gpx", 0, 0), Entry("a.kvq", 91, 100)};
  const ArchiveListing profiles = ListArchiveEntries(entries, false);
  // The profile view keeps the two .kvq entries in the order given and has no totals.
  ASSERT_EQ(profiles.Rows.size(), 2u);
  EXPECT_EQ(profiles.Rows[0], (QStringList{"b.kvq", "50", "200", "75% ", "21.08.2008  14:05"}));
  EXPECT_TRUE(profiles.Totals.isEmpty());

  const ArchiveListing all = ListArchiveEntries(entries, true);
  EXPECT_EQ(all.Rows[1][3], QStringLiteral("0% "));
  EXPECT_EQ(all.Totals, (QStringList{"Total: 3", "141", "300", "53% ", ""}));
  EXPECT_EQ(ListArchiveEntries({Entry("x.txt", 0, 0)}, true).Totals[3], QStringLiteral("0 % "));
  EXPECT_EQ(ListArchiveEntries({Entry("x.txt", 2000, 1234567)}, true).Totals[2], QStringLiteral("1.234.567"));
}

TEST_F(ArchiveViewerTest, AllToggleSortsTheRatioAsTextAndKeepsTheTotalsLast) {
  const QString archive = Archive({{QStringLiteral("tour.kvq"), QString(), QByteArray(1000, 'a')},
                                   {QStringLiteral("b.gpx"), QString(), QByteArray()},
                                   {QStringLiteral("c.txt"), QString(), QByteArray("abcdefghij")}});
  Run(archive, [&](TFormArchiv& viewer) {
    EXPECT_TRUE(viewer.windowTitle().endsWith(QStringLiteral("(tours.zip)")));
    ASSERT_EQ(viewer.RowCount(), 1);
    EXPECT_EQ(viewer.RowTexts(0)[0], QStringLiteral("tour.kvq"));
    viewer.FlatButton3->click();
    EXPECT_EQ(viewer.FlatButton3->text(), QStringLiteral("&Datas"));
    // Three entries and the totals row.
    ASSERT_EQ(viewer.RowCount(), 4);
    EXPECT_EQ(viewer.RowTexts(3)[0], QStringLiteral("Total: 3"));
    const QStringList totals = viewer.RowTexts(3);
    // The ratio column is compared as text, so "9% " would come after "53% ". The totals row takes
    // no part in the sorting and stays last, also after switching to the profiles and back.
    viewer.SortByColumn(3, Qt::AscendingOrder);
    QStringList ratios;
    for (int row = 0; row < 3; ++row) ratios << viewer.RowTexts(row)[3];
    QStringList asText = ratios;
    asText.sort();
    EXPECT_EQ(ratios, asText);
    EXPECT_EQ(viewer.RowTexts(3), totals);
    viewer.FlatButton3->click();
    EXPECT_EQ(viewer.RowCount(), 1);
    viewer.FlatButton3->click();
    EXPECT_EQ(viewer.RowTexts(3), totals);
  });
  // One sound for each of the three clicks on the button; sorting adds none.
  EXPECT_EQ(main_.waves, (QList<int>{17, 17, 17}));
}

TEST_F(ArchiveViewerTest, AnArchiveWithoutProfilesOpensInTheAllView) {
  const QString archive = Archive({{QStringLiteral("ride.gpx"), QString(), QByteArray("<gpx/>")},
                                   {QStringLiteral("notes.txt"), QString(), QByteArray("x")}});
  Run(archive, [&](TFormArchiv& viewer) {
    // The profile view would be empty here, so the viewer switches to the list of all entries by
    // itself, without a click and with the totals as third row.
    EXPECT_TRUE(viewer.ShowAll);
    ASSERT_EQ(viewer.RowCount(), 3);
    EXPECT_EQ(viewer.RowTexts(2)[0], QStringLiteral("Total: 2"));
  });
}

// With at most one entry listed the "all" view has no totals row.
TEST_F(ArchiveViewerTest, ASingleEntryHasNoTotalsRow) {
  const QString archive = Archive({{QStringLiteral("ride.gpx"), QString(), QByteArray("<gpx/>")}});
  Run(archive, [&](TFormArchiv& viewer) {
    EXPECT_TRUE(viewer.ShowAll);
    ASSERT_EQ(viewer.RowCount(), 1);
    EXPECT_EQ(viewer.RowTexts(0)[0], QStringLiteral("ride.gpx"));
  });
}

// The mouse over a row of a profile, track or text entry shows the link
// cursor; over a course file (loaded with "&Laden" only), another file and
// the totals row the normal one.
TEST_F(ArchiveViewerTest, TheMouseShowsTheLinkCursorOverRowsThatLoad) {
  const QString archive = Archive({{QStringLiteral("tour.kvq"), QString(), QByteArray("k")},
                                   {QStringLiteral("ride.gpx"), QString(), QByteArray("<gpx/>")},
                                   {QStringLiteral("course.tcx"), QString(), QByteArray("t")},
                                   {QStringLiteral("notes.txt"), QString(), QByteArray("n")},
                                   {QStringLiteral("photo.jpg"), QString(), QByteArray("j")}});
  const QMap<QString, bool> linked = {{"tour.kvq", true},    {"ride.gpx", true},   {"notes.txt", true},
                                      {"course.tcx", false}, {"photo.jpg", false}, {"Total: 5", false}};
  Run(archive, [&](TFormArchiv& viewer) {
    viewer.FlatButton3->click();
    ASSERT_EQ(viewer.RowCount(), 6);
    QWidget* cells = viewer.SortGrid1->viewport();
    // The second round moves from the totals row back to the first entry, so the cursor is also
    // tested when it has to change back to the link hand.
    for (int round = 0; round < 2; ++round) {
      for (int row = 0; row < viewer.RowCount(); ++row) {
        const QString name = viewer.RowTexts(row)[0];
        SCOPED_TRACE(name.toStdString());
        // value() returns false for an unknown name, which would pass as a row with the normal
        // cursor, so the name is checked first.
        ASSERT_TRUE(linked.contains(name));
        QTest::mouseMove(cells, viewer.SortGrid1->visualItemRect(viewer.SortGrid1->item(row, 0)).center());
        EXPECT_EQ(cells->cursor().shape(), linked.value(name) ? Qt::PointingHandCursor : Qt::ArrowCursor);
      }
    }
  });
}

// The sorted column's header shows the picture of its direction; the other
// headers show none.
TEST_F(ArchiveViewerTest, TheSortedHeaderShowsThePictureOfItsDirection) {
  const QString archive = Archive({{QStringLiteral("b.kvq"), QString(), QByteArray(300, 'b')},
                                   {QStringLiteral("a.kvq"), QString(), QByteArray("abcdefghij")}});
  Run(archive, [&](TFormArchiv& viewer) {
    // An empty icon gives a null image, so a header without a picture can be told from one that
    // has it.
    auto picture = [&viewer](int column) {
      return viewer.SortGrid1->horizontalHeaderItem(column)->icon().pixmap(16, 16).toImage();
    };
    // Filling sorts by the name.
    EXPECT_FALSE(picture(0).isNull());
    EXPECT_TRUE(picture(3).isNull());
    // Kept as the reference for the ascending direction, with which the pictures of the other
    // columns are compared below.
    const QImage ascending = picture(0);
    viewer.SortByColumn(3, Qt::DescendingOrder);
    EXPECT_TRUE(picture(0).isNull());
    ASSERT_FALSE(picture(3).isNull());
    EXPECT_NE(picture(3), ascending);
    viewer.SortByColumn(3, Qt::AscendingOrder);
    EXPECT_EQ(picture(3), ascending);
    // A click on a header sorts by its column.
    const QRect header(viewer.SortGrid1->horizontalHeader()->sectionViewportPosition(1), 0,
                       viewer.SortGrid1->horizontalHeader()->sectionSize(1),
                       viewer.SortGrid1->horizontalHeader()->height());
    // Header clicks are received by the viewport of the header, and the position is counted from
    // there. The first click on a new column sorts ascending.
    QTest::mouseClick(viewer.SortGrid1->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      header.center());
    EXPECT_EQ(picture(1), ascending);
    EXPECT_TRUE(picture(3).isNull());
    // A second click sorts the other way round.
    QTest::mouseClick(viewer.SortGrid1->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      header.center());
    EXPECT_NE(picture(1), ascending);
    EXPECT_FALSE(picture(1).isNull());
  });
}

// A damaged archive says so when it is opened.
TEST_F(ArchiveViewerTest, ADamagedArchiveSaysSo) {
  QString archive = Archive({{QStringLiteral("tour.kvq"), QString(), QByteArray(1000, 'a')}});
  QByteArray bytes = ReadAll(archive);
  // The end record of a zip file without a comment has 22 bytes, so cutting 30 removes it together
  // with part of the directory before it. The size check makes sure that something is left to
  // open.
  ASSERT_GT(bytes.size(), 40);
  bytes.truncate(bytes.size() - 30);  // the directory is cut short
  QFile file(archive);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
  file.close();
  Run(archive, [](TFormArchiv& viewer) { EXPECT_EQ(viewer.RowCount(), 0); });
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Zip-Archiv korrupt!"));
}

TEST_F(ArchiveViewerTest, AGpxEntryIsImportedUnderItsExtractedName) {
  const QString archive = Archive({{QStringLiteral("ride.gpx"), QString(), QByteArray("<gpx/>")},
                                   {QStringLiteral("notes.doc"), QString(), QByteArray("x")}});
  QString extracted;
  // The file is read inside the handler because it exists only while the window is open. Returning
  // true reports a successful import, which closes the viewer with ResultLoaded.
  main_.importHandler = [&](bool, bool useGivenName, bool, bool, bool, const QString&) {
    EXPECT_TRUE(useGivenName);
    extracted = Options.ProfilePath;
    EXPECT_EQ(ReadAll(extracted), QByteArray("<gpx/>"));
    return true;
  };
  // Set beforehand so that the check after the run shows that loading an entry switches it off.
  Options.ForTourDatabase = true;
  const int result = Run(archive, [&](TFormArchiv& viewer) {
    // Calls the click method directly, so the refusal is tested in the method itself, whatever the
    // state of the button.
    viewer.SelectEntry(QStringLiteral("notes.doc"));
    viewer.FlatButton2Click();  // not a format of the program: nothing
    EXPECT_TRUE(viewer.isVisible());
    viewer.SelectEntry(QStringLiteral("ride.gpx"));
    viewer.FlatButton2->click();
  });
  EXPECT_EQ(result, TFormArchiv::ResultLoaded);
  EXPECT_TRUE(extracted.endsWith(QStringLiteral("/ride.gpx")));
  EXPECT_FALSE(Options.ForTourDatabase);
  EXPECT_FALSE(QFileInfo::exists(extracted));  // the private folder went with the window
}

TEST_F(ArchiveViewerTest, AProfileEntryIsLoadedAfterTheSaveQuestion) {
  // A small profile saved by the program, packed into the archive.
  LastSample = 2;
  // LastSample is an index and not a count: 2 means three samples, with altitudes 400, 401 and 402
  // at ten-second steps.
  for (int i = 0; i <= 2; ++i) {
    Recording->Distance[i] = 0.01 * i;
    Recording->Altitude[i] = 400 + i;
    Recording->Seconds[i] = 10 * i;
    Recording->TimeText[i] = QStringLiteral("10:00:%1").arg(10 * i, 2, 10, QLatin1Char('0'));
    Recording->Temperature[i] = 12;
  }
  RecordingInfo->Date = QStringLiteral("21.08.2008");
  RecordingInfo->StartTime = QStringLiteral("10:00:00");
  Options.RecordingLoaded = true;
  Options.ProfileFileName = QStringLiteral("Runde");
  Options.Modified = true;
  ASSERT_TRUE(SaveProfileFile());
  const QByteArray profile = ReadAll(dir_.filePath(QStringLiteral("Runde.kvq")));
  ASSERT_FALSE(profile.isEmpty());
  MakeFree();
  // Makes sure that 402 is really gone. If it had stayed in memory, finding it later would not
  // prove that the archive was loaded.
  ASSERT_NE(Recording->Altitude[2], 402);
  const QString archive = Archive({{QStringLiteral("Runde.kvq"), QString(), profile}});

  // First the answer is no: the viewer ends with ResultOk and the recording stays as it was. The
  // same archive is then opened again with yes.
  main_.changeAbfrageAnswer = false;
  EXPECT_EQ(Run(archive, [](TFormArchiv& viewer) { viewer.FlatButton2->click(); }), TFormArchiv::ResultOk);
  EXPECT_NE(Recording->Altitude[2], 402);  // the question said no: nothing loaded
  main_.changeAbfrageAnswer = true;
  EXPECT_EQ(Run(archive, [](TFormArchiv& viewer) { viewer.FlatButton2->click(); }), TFormArchiv::ResultLoaded);
  EXPECT_EQ(main_.calls.count(QStringLiteral("ChangeAbfrage")), 2);
  EXPECT_EQ(LastSample, 2);
  EXPECT_EQ(Recording->Altitude[2], 402);
  // Nothing is kept of the viewer's folder, which is gone: the profile
  // belongs in the profile folder, and "Speichern" writes it there.
  EXPECT_TRUE(main_.recentFiles.isEmpty());
  EXPECT_EQ(Options.ProfilePath, Options.ProfileFolder + QStringLiteral("Runde.kvq"));
  // Removes the file from the first save, so its existence at the end proves that the second save
  // wrote to the profile folder and not to the folder the entry was unpacked in.
  QFile::remove(dir_.filePath(QStringLiteral("Runde.kvq")));
  Recording->Altitude[2] = 410;
  Options.Modified = true;
  ASSERT_TRUE(SaveProfileFile());
  EXPECT_TRUE(QFileInfo::exists(dir_.filePath(QStringLiteral("Runde.kvq"))));
}

// The entry is still listed; its path is judged when it is to be loaded. The refusal comes before
// the question about unsaved changes, and the window stays open.
TEST_F(ArchiveViewerTest, AnEntryLeadingOutsideIsCorruptAndWritesNothing) {
  const QString archive = Archive({{QStringLiteral("../x.kvq"), QString(), QByteArray("profile")}});
  const QStringList before = FilesBelow(dir_.path());
  const int result = Run(archive, [](TFormArchiv& viewer) {
    ASSERT_EQ(viewer.RowCount(), 1);
    viewer.FlatButton2->click();
    EXPECT_TRUE(viewer.isVisible());
  });
  EXPECT_EQ(result, TFormArchiv::ResultOk);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Zip-Archiv korrupt!"));
  EXPECT_EQ(FilesBelow(dir_.path()), before);
  // The temporary folder of the system is looked at as well, since "../" leads one level up from
  // wherever the entry is unpacked.
  EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/x.kvq")));
  EXPECT_TRUE(main_.imports.isEmpty());
  EXPECT_EQ(main_.calls.count(QStringLiteral("ChangeAbfrage")), 0);
}

// A tour beyond the unpacking's limits is named with the limit; the archive
// is not called corrupt for it.
TEST_F(ArchiveViewerTest, ATourBeyondALimitIsNamedWithTheLimitNotCalledCorrupt) {
  // 20 << 20 is 20971520 zero bytes, which deflate packs roughly a thousand to one, far beyond the
  // hundredfold that the message names.
  const QString archive = Archive({{QStringLiteral("tour.kvq"), QString(), QByteArray(20 << 20, '\0')}});
  const QStringList before = FilesBelow(dir_.path());
  Run(archive, [](TFormArchiv& viewer) {
    ASSERT_EQ(viewer.RowCount(), 1);
    QTest::mouseClick(viewer.FlatButton2, Qt::LeftButton);
    EXPECT_TRUE(viewer.isVisible());
  });
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text.toStdString(),
            "Zip-Archiv wird nicht entpackt!\r\nDer Eintrag 'tour.kvq' ist zu stark gepackt (entpackt mehr als das "
            "100fache).");
  EXPECT_EQ(FilesBelow(dir_.path()), before);
  EXPECT_TRUE(main_.imports.isEmpty());
}

// A tour of 262 MB in an archive of 2.8 MB (it expands 95 times, below the
// ratio every archive is held to): judged by what a tour of its kind can
// hold before any of it is written, and named with the limit.
TEST_F(ArchiveViewerTest, ATourBeyondWhatItsKindHoldsIsRefusedBeforeItIsWritten) {
  const QString archive = dir_.filePath(QStringLiteral("gross.zip"));
  ASSERT_TRUE(WriteRepeatedMembersArchive(archive, DeflateRepeated(NinetyFiveToOne(), 250), {"Tour.gpx"}));
  // Guards the setup: at 95 to 1 the archive stays below the hundredfold, so the refusal has to
  // come from the 48 MB allowed for this kind of tour and not from the ratio.
  ASSERT_LT(QFileInfo(archive).size(), 3 << 20);
  const QStringList before = FilesBelow(dir_.path());
  const qint64 writtenBefore = WrittenBytes();
  QString folder;
  Run(archive, [&folder](TFormArchiv& viewer) {
    ASSERT_EQ(viewer.RowCount(), 1);
    QTest::mouseClick(viewer.FlatButton2, Qt::LeftButton);
    folder = viewer.ExtractionFolder();
    EXPECT_TRUE(viewer.isVisible());
  });
  // A negative count means that the number of written bytes is not available, and the check is
  // left out. Otherwise less than 1 MB may have been written, which shows that the 262 MB were not
  // unpacked first and deleted afterwards.
  if (writtenBefore >= 0) {
    EXPECT_LT(WrittenBytes() - writtenBefore, qint64(1) << 20);
  }
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text.toStdString(),
            "Zip-Archiv wird nicht entpackt!\r\nDer Eintrag 'Tour.gpx' ist entpackt zu groß (mehr als 48 MB).");
  EXPECT_EQ(FilesBelow(dir_.path()), before);
  EXPECT_TRUE(main_.imports.isEmpty());
}
