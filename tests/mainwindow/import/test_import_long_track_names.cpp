// GPX tracks named with megabytes, through the import dispatcher: the
// chooser lists them by the start of their names, the track the user ticks
// is the one the reader loads (the listing's key and the reader's agree,
// and two names that differ only far inside keep two keys), and the names'
// lines are never built whole on the way to the chooser.

#include "formats/gps_track_listing.h"
#include "formats/track_chooser_window.h"
#include "model/options.h"
#include "model/recording.h"
#include "support/import_file_test.h"
#include "support/zip_bombs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Letters only, the same for the same seed.
QByteArray Letters(qsizetype count, quint32 seed) {
  QByteArray letters(count, 'a');
  for (qsizetype i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    letters[i] = char('a' + (seed >> 16) % 26);
  }
  return letters;
}

// Points ten seconds apart from Hour:00 UTC on 07.05.2024.
QByteArray GpxTrack(const QByteArray& name, int points, int hour) {
  QByteArray text = "  <trk>\r\n    <name>" + name + "</name>\r\n    <trkseg>\r\n";
  for (int i = 0; i < points; ++i)
    text += QStringLiteral(
                "      <trkpt lat=\"48.%1\" lon=\"11.5\"><ele>%2</ele>"
                "<time>2024-05-07T%3:00:%4Z</time></trkpt>\r\n")
                .arg(1000 + i * 7)
                .arg(400 + 100 * hour + i)
                .arg(hour, 2, 10, QLatin1Char('0'))
                .arg(i * 10, 2, 10, QLatin1Char('0'))
                .toLatin1();
  return text + "    </trkseg>\r\n  </trk>\r\n";
}

class ImportLongTrackNamesTest : public ImportFileTest<> {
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
};

// Two tracks named with 20 million letters that differ in one letter in
// the middle, and one short name: the chooser shows each long one by its
// first characters and "...", as it always did; ticking either long one
// loads that track and no other, under the name the chooser shows. The
// process's memory grows by less than one name's bytes until the chooser
// shows (built whole, a name's line alone took twice its bytes).
TEST_F(ImportLongTrackNamesTest, TheTickedTrackOfTwoMegabyteNamesIsTheOneLoaded) {
  constexpr qsizetype kNameChars = 20'000'000;
  QByteArray first = "Rhein" + Letters(kNameChars - 5, 7);
  QByteArray second = first;
  second[kNameChars / 2] = second[kNameChars / 2] == 'x' ? 'y' : 'x';
  const QString file = Path(QStringLiteral("lange Namen.gpx"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx version=\"1.1\">\r\n");
    out.write(GpxTrack(first, 3, 6));
    out.write(GpxTrack(second, 5, 7));
    out.write(GpxTrack("Kurz", 4, 8));
    out.write("</gpx>\r\n");
  }
  const QString shown = QString::fromLatin1(first.left(kMaxShownTrackNameChars)) + QStringLiteral("...");
  first.clear();
  second.clear();
  struct Choice {
    const char* startTime;  // of the track ticked
    int samples;
  };
  for (const Choice& choice : {Choice{"07:00:00", 5}, Choice{"06:00:00", 3}}) {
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
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Tour 1 (Kurz) -> 07.05.2024, 08:00:00"),
                                   QStringLiteral("Tour 2 (") + shown + QStringLiteral(") -> 07.05.2024, 06:00:00"),
                                   QStringLiteral("Tour 3 (") + shown + QStringLiteral(") -> 07.05.2024, 07:00:00")}));
    EXPECT_EQ(LastSample, choice.samples - 1);
    EXPECT_EQ(RecordingInfo->TourName, shown);
    if (peak) EXPECT_LT(added, kNameChars) << added;
  }
}

}  // namespace
