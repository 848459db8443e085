// Imports of files whose shape, not their size, used to cost: more tracks
// than a recording holds samples, one line as long as the file, tracks
// named with megabytes, a byte-order mark inside the document, and a file
// that changes while the import reads it in several passes (the track
// chooser open in between).

#include "formats/gps_track_listing.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/import/import_dispatcher.h"
#include "model/import_lines.h"
#include "model/options.h"
#include "model/recording.h"
#include "support/import_file_test.h"
#include "support/recording_comments.h"
#include "support/test_files.h"
#include "support/zip_bombs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

QByteArray GpxPoints(int points, int firstSecond) {
  QByteArray text;
  for (int i = 0; i < points; ++i) {
    const int second = firstSecond + i * 10;
    text += QStringLiteral(
                "      <trkpt lat=\"48.%1\" lon=\"11.5\"><ele>500</ele>"
                "<time>2024-05-07T06:%2:%3Z</time></trkpt>\r\n")
                .arg(1000 + i * 7)
                .arg(second / 60, 2, 10, QLatin1Char('0'))
                .arg(second % 60, 2, 10, QLatin1Char('0'))
                .toLatin1();
  }
  return text;
}

QByteArray GpxTrack(const QByteArray& name, int points, int firstSecond) {
  return "  <trk>\r\n    <name>" + name + "</name>\r\n    <trkseg>\r\n" + GpxPoints(points, firstSecond) +
         "    </trkseg>\r\n  </trk>\r\n";
}

QByteArray Gpx(const QByteArray& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx version=\"1.1\">\r\n" + body + "</gpx>\r\n";
}

class ImportFileShapesTest : public ImportFileTest<> {
 protected:
  void SetUp() override {
    ImportFileTest::SetUp();
    Options.KmzFolder.clear();
    Options.RecordingLoaded = false;
  }
  void TearDown() override {
    SetTrackChooserHook(nullptr);
    ImportFileTest::TearDown();
  }

  // Answers the chooser with a click on "&Importieren" after Change ran
  // with the window open; counts the windows shown.
  void ChooseWith(std::function<void()> change) {
    SetTrackChooserHook([this, change](TFormGPSRo& form) {
      ++choosers_;
      if (change) change();
      auto* import = form.findChild<QPushButton*>(QStringLiteral("FlatButton1"));
      ASSERT_NE(import, nullptr);
      QTest::mouseClick(import, Qt::LeftButton);
    });
  }

  int choosers_ = 0;
};

TEST_F(ImportFileShapesTest, MoreTracksThanSamplesAreRefusedBeforeTheChooser) {
  // One point a track, no names: each track would take a sample.
  const QByteArray track = "<trk><trkseg><trkpt lat=\"1\" lon=\"1\"/></trkseg></trk>\n";
  ChooseWith(nullptr);
  const QString file = Write(QStringLiteral("tracks.gpx"), Gpx(track.repeated(kMaxListedTracks + 1)));
  EXPECT_FALSE(ImportFile(file));
  EXPECT_EQ(choosers_, 0);
  EXPECT_EQ(Messages(), QStringList{TooManyTracksText(file)});
  EXPECT_TRUE(Messages().value(0).contains(QStringLiteral("55000 Tracks")));
  EXPECT_FALSE(Options.RecordingLoaded);

  // As many as can be imported: the chooser opens.
  const QString fewer = Write(QStringLiteral("fewer.gpx"), Gpx(GpxTrack("A", 3, 0) + GpxTrack("B", 3, 100)));
  EXPECT_TRUE(ImportFile(fewer));
  EXPECT_EQ(choosers_, 1);
}

TEST_F(ImportFileShapesTest, OneLineAsLongAsTheFileAddsLittleMemory) {
  // 47 MB without a ">": the tag lines hold it once, as text, and only
  // while it is read.
  const QString file = Path(QStringLiteral("line.gpx"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx version=\"1.1\">\r\n<trk");
    const QByteArray piece(1 << 20, 'a');
    for (int i = 0; i < 47; ++i) out.write(piece);
  }
  const bool peak = ResetPeakResident();
  const qint64 before = ResidentBytes(false);
  EXPECT_FALSE(ImportFile(file, false));
  const qint64 added = ResidentBytes(true) - before;
  if (peak) EXPECT_LT(added, qint64(200) << 20) << added;
}

// The document without the blanks and line ends between its tags: one line,
// as a file written without line breaks.
QByteArray OnOneLine(const QByteArray& text) {
  QByteArray line;
  line.reserve(text.size());
  qsizetype afterTag = -1;  // where blanks after a ">" began
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (afterTag >= 0 && (c == ' ' || c == '\r' || c == '\n')) continue;
    if (afterTag >= 0 && c != '<') line.append(text.constData() + afterTag, i - afterTag);
    afterTag = c == '>' ? i + 1 : -1;
    line += c;
  }
  return line;
}

// Two tracks named with 20 million letters that differ in one letter in
// the middle, and one short name: the chooser shows each long one by its
// first characters and "...", as it always did; ticking either long one
// loads that track and no other (the listing's key and the reader's agree,
// and the two keep two keys), under the name the chooser shows. The
// process's memory grows by less than one name's bytes until the chooser
// shows (built whole, a name's line alone took twice its bytes), whether
// each element stands on a line of its own or the whole file on one line.
TEST_F(ImportFileShapesTest, TheTickedTrackOfTwoMegabyteNamesIsTheOneLoaded) {
  constexpr qsizetype kNameChars = 20'000'000;
  QByteArray first = "Rhein" + SeededLetters(kNameChars - 5, 7);
  QByteArray second = first;
  second[kNameChars / 2] = second[kNameChars / 2] == 'x' ? 'y' : 'x';
  const QString file = Path(QStringLiteral("lange Namen.gpx"));
  const QByteArray lines = Gpx(GpxTrack(first, 3, 0) + GpxTrack(second, 5, 600) + GpxTrack("Kurz", 4, 1200));
  const QByteArray oneLine = OnOneLine(lines);
  ASSERT_FALSE(oneLine.contains('\n'));
  ASSERT_EQ(oneLine.count("<trkpt "), 12);
  const QString shown = QString::fromLatin1(first.left(kMaxShownTrackNameChars)) + QStringLiteral("...");
  first.clear();
  second.clear();
  struct Choice {
    const char* startTime;  // of the track ticked
    int samples;
  };
  for (const QByteArray* layout : {&lines, &oneLine}) {
    SCOPED_TRACE(layout == &lines ? "elements on lines of their own" : "the file on one line");
    {
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      ASSERT_EQ(out.write(*layout), layout->size());
    }
    for (const Choice& choice : {Choice{"06:10:00", 5}, Choice{"06:00:00", 3}}) {
      SCOPED_TRACE(choice.startTime);
      QStringList listed;
      qint64 added = 0;
      const bool peak = ResetPeakResident();
      const qint64 before = ResidentBytes(false);
      SetTrackChooserHook([&](TFormGPSRo& chooser) {
        added = ResidentBytes(true) - before;
        QApplication::processEvents();
        auto* tree = chooser.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
        ASSERT_NE(tree, nullptr);
        int ticked = -1;
        for (int node = 1; node < chooser.NodeCount(); ++node) {
          listed << chooser.NodeText(node);
          if (listed.last().endsWith(QLatin1String(choice.startTime))) ticked = node;
        }
        ASSERT_GT(ticked, 0);
        // A plain click on its box: the only track checked.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, chooser.StateImageRect(ticked).center());
        for (int node = 1; node < chooser.NodeCount(); ++node)
          ASSERT_EQ(chooser.NodeState(node) == TFormGPSRo::StateChecked, node == ticked) << node;
        QTest::mouseClick(chooser.findChild<QPushButton*>(QStringLiteral("FlatButton1")), Qt::LeftButton);
      });
      ASSERT_TRUE(ImportFile(file)) << Messages().join(u'\n').toStdString();
      EXPECT_EQ(listed, (QStringList{QStringLiteral("Tour 1 (Kurz) -> 07.05.2024, 06:20:00"),
                                     QStringLiteral("Tour 2 (") + shown + QStringLiteral(") -> 07.05.2024, 06:00:00"),
                                     QStringLiteral("Tour 3 (") + shown + QStringLiteral(") -> 07.05.2024, 06:10:00")}));
      EXPECT_EQ(LastSample, choice.samples - 1);
      EXPECT_EQ(RecordingInfo->TourName, shown);
      if (peak) EXPECT_LT(added, kNameChars) << added;
    }
  }
}

TEST_F(ImportFileShapesTest, AWaypointNamedBeyondTheLineBoundIsTheCommentWhole) {
  // Such a name line is streamed shortened, as a long track name is; the
  // comment still takes all of it, its escapes decoded.
  ChooseWith(nullptr);
  Options.GpsOptions = 0;  // waypoints become comments
  for (const qsizetype nameChars : {qsizetype(70'000), qsizetype(200'000)}) {
    SCOPED_TRACE(nameChars);
    const QByteArray letters = SeededLetters(nameChars, quint32(nameChars));
    // Escapes and letters of two and three bytes at the start, in the part
    // a shortened line leaves out (the middle, and just before the end
    // kept) and in the end kept.
    const QByteArray raw = "Stra\xc3\x9f" "e &amp; " + letters.left(nameChars / 2) + "\xe2\x82\xac&#233;" +
                           letters.mid(nameChars / 2, nameChars / 2 - 1000) + "&lt;&#x20AC;\xc3\xa4" +
                           letters.right(500) + " &quot;Ende&quot; \xc3\xbc";
    const QString whole = QStringLiteral("Straße & ") + QString::fromLatin1(letters.left(nameChars / 2)) +
                          QStringLiteral("€é") + QString::fromLatin1(letters.mid(nameChars / 2, nameChars / 2 - 1000)) +
                          QStringLiteral("<€ä") + QString::fromLatin1(letters.right(500)) + QStringLiteral(" \"Ende\" ü");
    const QString file = Path(QStringLiteral("Wegpunkt.gpx"));
    {
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(Gpx("  <wpt lat=\"48.1014\" lon=\"11.5\">\r\n    <name>" + raw + "</name>\r\n  </wpt>\r\n" +
                    GpxTrack("Runde", 3, 0)));
    }
    ASSERT_TRUE(ImportFile(file)) << Messages().join(u'\n').toStdString();
    EXPECT_EQ(LastSample, 2);
    const QStringList comments = RecordingComments().values();
    ASSERT_EQ(comments.size(), 1);
    EXPECT_EQ(comments.first().size(), whole.size());
    EXPECT_TRUE(comments.first() == whole);
  }
}

// Each of several waypoints named beyond the bound is its own comment whole:
// the lines read again are each the one of its waypoint.
TEST_F(ImportFileShapesTest, EveryWaypointNamedBeyondTheLineBoundIsItsOwnCommentWhole) {
  ChooseWith(nullptr);
  Options.GpsOptions = 0;  // waypoints become comments
  QByteArray waypoints;
  QStringList names;
  for (int i = 0; i < 3; ++i) {
    const QByteArray name = "WP" + QByteArray::number(i) + " " + SeededLetters(70'000 + i * 1000, quint32(17 + i));
    names << QString::fromLatin1(name);
    waypoints += "  <wpt lat=\"48." + QByteArray::number(1000 + i * 7) + "\" lon=\"11.5\">\r\n    <name>" + name +
                 "</name>\r\n  </wpt>\r\n";
  }
  const QString file = Write(QStringLiteral("Wegpunkte.gpx"), Gpx(waypoints + GpxTrack("Runde", 3, 0)));
  ASSERT_TRUE(ImportFile(file)) << Messages().join(u'\n').toStdString();
  EXPECT_EQ(LastSample, 2);
  QStringList comments = RecordingComments().values();
  comments.sort();
  ASSERT_EQ(comments.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(comments[i].size(), names[i].size()) << i;
    EXPECT_TRUE(comments[i] == names[i]) << i;
  }
}

TEST_F(ImportFileShapesTest, AByteOrderMarkInsideHidesNoPoint) {
  // Two documents joined: the mark of the second stands before a point,
  // inside a 256 KB piece or just after one ends.
  ChooseWith(nullptr);
  const qsizetype piece = 256 * 1024;
  const QByteArray head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx version=\"1.1\">\r\n  <trk>\r\n"
      "    <name>A</name>\r\n    <trkseg>\r\n" +
      GpxPoints(2, 0);
  const QByteArray point =
      "<trkpt lat=\"48.1014\" lon=\"11.5\"><ele>500</ele><time>2024-05-07T06:00:20Z</time></trkpt>";
  for (const qsizetype markAt : {qsizetype(2000), piece - 1, piece, piece + 1}) {
    SCOPED_TRACE(markAt);
    const QByteArray padding(markAt - head.size(), ' ');
    const QByteArray joined = head + padding + "\xEF\xBB\xBF" + point + "</trkseg></trk></gpx>\r\n";
    ASSERT_EQ(joined.indexOf("\xEF\xBB\xBF"), markAt);
    const QString file = Write(QStringLiteral("joined.gpx"), joined);
    ASSERT_TRUE(ImportFile(file, false));
    EXPECT_EQ(LastSample, 2);
  }
}

TEST_F(ImportFileShapesTest, AFileChangedWhileTheChooserIsOpenIsNotImported) {
  const QByteArray first = Gpx(GpxTrack("A", 40, 0) + GpxTrack("B", 40, 600));
  const QByteArray other = Gpx(GpxTrack("C", 30, 0) + GpxTrack("B", 50, 900));
  const QString file = Path(QStringLiteral("ride.gpx"));
  // Rewrites the file in place with the time it had: only what was read tells.
  const auto rewrite = [&file](const QByteArray& now) {
    return [&file, now] {
      QFile changed(file);
      ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
      const QDateTime time = changed.fileTime(QFileDevice::FileModificationTime);
      changed.resize(0);
      changed.write(now);
      changed.setFileTime(time, QFileDevice::FileModificationTime);
    };
  };
  const struct {
    const char* change;
    std::function<void()> make;
  } rows[] = {
      {"cut to its first half", rewrite(first.left(first.size() / 2))},
      {"replaced by another recording", rewrite(other)},
      {"the same size, other points", rewrite(QByteArray(first).replace("48.1", "47.1"))},
      {"deleted", [&file] { ASSERT_TRUE(QFile::remove(file)); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.change);
    ASSERT_EQ(Write(QStringLiteral("ride.gpx"), first), file);
    ChooseWith(row.make);
    EXPECT_FALSE(ImportFile(file));
    EXPECT_EQ(choosers_, 1);
    choosers_ = 0;
    EXPECT_EQ(Messages(), QStringList{ImportSourceChanged(file).Text()});
    EXPECT_TRUE(Messages().value(0).contains(QDir::toNativeSeparators(file)));
    EXPECT_FALSE(Options.RecordingLoaded);
    EXPECT_EQ(LastSample, 0);
  }
  // Unchanged, the chosen track loads.
  ASSERT_EQ(Write(QStringLiteral("ride.gpx"), first), file);
  ChooseWith(nullptr);
  EXPECT_TRUE(ImportFile(file));
  EXPECT_EQ(LastSample, 39);
}

}  // namespace
