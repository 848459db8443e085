/*
 * Checks the window in which the user picks tracks from a GPS file, and the functions that open it
 * or take its preselection. Entries go in through FillGpsTrackTree, synthetic mouse and key events
 * change the check marks, and the tests read back node states, the dialog result and the keys in
 * SelectedTracks. Node 0 is the root and tracks count from 1. Filling already checks the last
 * track, so a test of the check marks starts from that state and not from an empty one. The later
 * tests run SelectGpsTracks and ImportGpxBytes, where a hook plays the user; hook and preselection
 * switch outlive a test, so the fixture resets them.
 */
#include "formats/gpx_reader.h"
#include "formats/track_chooser_window.h"
#include "model/recording.h"
#include "support/fake_main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

// The meaning of f1 and f2 depends on the kind: date and time for the HST, CRS and TCX cases, name
// and optional date for GPX. The key is what SelectedTracks hands back. Literals go through
// fromUtf8 because some hold umlauts.
GpsTrackEntry Entry(const char* f1, const char* f2, const char* key, const char* distance, int kind) {
  return GpsTrackEntry{QString::fromUtf8(f1), QString::fromUtf8(f2), QString::fromUtf8(key),
                       QString::fromUtf8(distance), kind};
}

// GPX tracks named A, B, C...
QList<GpsTrackEntry> GpxTracks(const QStringList& names) {
  QList<GpsTrackEntry> entries;
  // The name serves as first field and as key, so a test can compare the returned keys with the
  // names it passed in. Date and distance stay empty.
  for (const QString& name : names) entries << GpsTrackEntry{name, QString(), name, QString(), 11};
  return entries;
}

class TrackChooser : public ::testing::Test {
 protected:
  // Hooks capture locals of their test by reference. One left installed would be called by the
  // next test's window after those locals are gone.
  void TearDown() override {
    SetTrackChooserHook(nullptr);
    SetTrackChooserTakesPreselection(false);
  }

  // A window filled with the lines and shown off-screen.
  std::unique_ptr<TFormGPSRo> Shown(const QList<GpsTrackEntry>& lines, int kind) {
    auto form = std::make_unique<TFormGPSRo>();
    form->FillGpsTrackTree(lines, kind);
    form->show();
    // Lets the pending show and layout events run, since the click helpers take their positions
    // from item rectangles. The caller owns the window.
    QApplication::processEvents();
    return form;
  }

  static QTreeWidget* Tree(TFormGPSRo& form) { return form.findChild<QTreeWidget*>(QStringLiteral("TreeView1")); }

  static void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys) {
    // As in a real Qt event, the button that changed is the left one in both cases, but the set of
    // buttons still held is empty on release. sendEvent delivers synchronously, so the event can
    // live on the stack.
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, keys);
    QApplication::sendEvent(target, &event);
  }

  static void Click(TFormGPSRo& form, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // An item view gets its mouse events through the viewport, and item rectangles are in viewport
    // coordinates too.
    QWidget* viewport = Tree(form)->viewport();
    SendMouse(viewport, QEvent::MouseButtonPress, at, keys);
    SendMouse(viewport, QEvent::MouseButtonRelease, at, keys);
  }

  static void ClickStateImage(TFormGPSRo& form, int node, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const QRect rect = form.StateImageRect(node);
    // A failed ASSERT leaves only this helper, not the calling test, which goes on without the
    // click. The node number is printed to identify it.
    ASSERT_TRUE(rect.isValid()) << node;
    Click(form, rect.center(), keys);
  }

  // Gives a point 4 pixels inside the right end of the row, away from the check mark on the left.
  // Node n is child n - 1 of the root, so node 1 is child 0.
  static QPoint TextPoint(TFormGPSRo& form, int node) {
    QTreeWidget* tree = Tree(form);
    QTreeWidgetItem* item = tree->topLevelItem(0);
    if (node > 0) item = item->child(node - 1);
    const QRect rect = tree->visualItemRect(item);
    return QPoint(rect.right() - 4, rect.center().y());
  }

  // Sends the press straight to the target, so the test doesn't depend on which widget has the
  // focus.
  static void Key(QWidget* target, int key, Qt::KeyboardModifiers keys, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, keys, text);
    QApplication::sendEvent(target, &event);
  }

  // Starts at 1 to skip the root and goes upwards, so expected lists must be in ascending order.
  static QList<int> Checked(const TFormGPSRo& form) {
    QList<int> nodes;
    for (int node = 1; node < form.NodeCount(); ++node)
      if (form.NodeState(node) == TFormGPSRo::StateChecked) nodes << node;
    return nodes;
  }

  // gtest builds a new fixture object for each test, so this exists before the test body starts
  // and goes away only after TearDown.
  FakeMainWindow window_;
};

// ---- Filling ---------------------------------------------------------------------------------

struct NodeCase {
  // The kind here is that of the file and goes to FillGpsTrackTree; the entry carries its own.
  // They can differ: file kind 3 expects image 7 for an entry of kind 3 and image 8 for one of
  // kind 4. An image of -1 means no icon.
  const char* name;
  int kind;
  GpsTrackEntry entry;
  const char* text;
  int image;
};

class TrackChooserNodes : public TrackChooser, public ::testing::WithParamInterface<NodeCase> {};

TEST_P(TrackChooserNodes, TextAndImageByKind) {
  const NodeCase& c = GetParam();
  TFormGPSRo form;
  form.FillGpsTrackTree({c.entry}, c.kind);
  EXPECT_EQ(form.NodeText(0), QStringLiteral("Tracks"));
  EXPECT_EQ(form.NodeText(1), QString::fromUtf8(c.text));
  EXPECT_EQ(form.NodeImage(1), c.image);
  EXPECT_EQ(Tree(form)->topLevelItem(0)->child(0)->icon(0).isNull(), c.image < 0);
}

// Dates turn from 2009.07.14 into 14.07.2009. Distances come in metres and are shown in kilometres
// with two decimals: 12346 gives 12.35 km and 56818.26 gives 56.82 km. A distance of -1 reads NTD,
// text that is no number reads 0 km, and an empty one leaves the part out. GPX puts the date after
// an arrow, or n.v. when there is none. The last argument turns the case name into the test name,
// so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TrackChooserNodes,
    ::testing::Values(
        NodeCase{"HstWithDistance", 1, Entry("2009.07.14", "08:15:30", "2009-07-14T08:15:30Z", "12346", 2),
                 "Tour 1 (14.07.2009, 08:15:30, 12.35 km)", 1},
        NodeCase{"HstWithoutDistanceSensor", 1, Entry("2009.07.14", "08:15:30", "k", "-1", 1),
                 "Tour 1 (14.07.2009, 08:15:30, NTD)", 0},
        NodeCase{"CrsDistanceNoNumber", 0, Entry("2009.07.14", "08:15:30", "Runde", "abc", 0),
                 "Runde (14.07.2009, 08:15:30, 0 km)", 1},
        NodeCase{"TcxHistoryOther", 3, Entry("2007.08.07", "02:42:41", "2007-08-07T02:42:41Z", "", 3),
                 "2007-08-07T02:42:41Z (07.08.2007, 02:42:41)", 7},
        NodeCase{"TcxHistoryMultisport", 3, Entry("2007.08.07", "02:42:41", "id", "", 4), "id (07.08.2007, 02:42:41)",
                 8},
        NodeCase{"TcxCourseUnknownSport", 2, Entry("2008.08.21", "13:08:52", "ThursRide", "56818.26", 7),
                 "ThursRide (21.08.2008, 13:08:52, 56.82 km)", -1},
        NodeCase{"CrsNameWithEntity", 0, Entry("2009.07.14", "08:15:30", "Berg &amp; Tal", "", 0),
                 "Berg & Tal (14.07.2009, 08:15:30)", 1},
        NodeCase{"Pcx5", 10, Entry("meridian", "", "meridian", "", 10), "Tour 1 (meridian)", 9},
        // PCX5 is no XML: its names stand as written.
        NodeCase{"Pcx5NameAsWritten", 10, Entry("A &amp; B", "", "A &amp; B", "", 10), "Tour 1 (A &amp; B)", 9},
        NodeCase{"GpxWithoutDate", 11, Entry("Tour; Teil 1", "", "Tour; Teil 1", "", 11),
                 "Tour 1 (Tour; Teil 1) -> n.v.", 9},
        NodeCase{"GpxWithDate", 11, Entry("Größe", "02.05.2010, 08:15:30", "Größe", "", 11),
                 "Tour 1 (Größe) -> 02.05.2010, 08:15:30", 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackChooser, CaptionLabelAndButtons) {
  const struct {
    int kind;
    const char* label;
  } cases[] = {{0, "CRS-Kursdaten"},    {1, "HST-Historie"},    {2, "TCX-Kursdaten"}, {3, "TCX-Historie"},
               {10, "PCX5-Trackdaten"}, {11, "GPX-Trackdaten"}, {7, "Historie"}};
  // Kind 7 has no label of its own and expects the general "Historie".
  for (const auto& c : cases) {
    TFormGPSRo form;
    form.FillGpsTrackTree(GpxTracks({"A"}), c.kind);
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QString::fromUtf8(c.label)) << c.kind;
    EXPECT_EQ(form.FileKind, c.kind);
  }
  TFormGPSRo form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("GPS basierte Daten importieren"));
  auto* import = form.findChild<QPushButton*>(QStringLiteral("FlatButton1"));
  auto* close = form.findChild<QPushButton*>(QStringLiteral("FlatButton2"));
  ASSERT_TRUE(import && close);
  EXPECT_EQ(import->text(), QStringLiteral("&Importieren"));
  EXPECT_EQ(import->toolTip(), QStringLiteral("GPS Daten importieren"));
  EXPECT_TRUE(import->isDefault());
  EXPECT_EQ(close->text(), QStringLiteral("S&chließen"));
  form.resize(500, 300);
  form.show();
  // The new size must have reached the layout before positions are read. At a width of 500 the
  // close button starts 110 pixels from the right edge and the import button 130 pixels further
  // left.
  QApplication::processEvents();
  EXPECT_EQ(close->x(), 390);
  EXPECT_EQ(import->x(), 260);
}

// ---- Preselection ------------------------------------------------------------------------

struct PreselectCase {
  const char* name;
  int kind;
  QList<GpsTrackEntry> lines;
  // Node numbers, so the first line is 1 and not 0.
  QList<int> checked;
};

class TrackChooserPreselection : public TrackChooser, public ::testing::WithParamInterface<PreselectCase> {};

TEST_P(TrackChooserPreselection, CheckedBeforeTheUserActs) {
  TFormGPSRo form;
  form.FillGpsTrackTree(GetParam().lines, GetParam().kind);
  EXPECT_EQ(Checked(form), GetParam().checked);
  // NodeCount includes the root and children count from 0, hence the 2: four tracks make five
  // nodes, and the last one is child 3.
  EXPECT_EQ(Tree(form)->currentItem(), Tree(form)->topLevelItem(0)->child(form.NodeCount() - 2));
  EXPECT_TRUE(Tree(form)->topLevelItem(0)->isExpanded());

  // The same tracks without a window.
  const QList<bool> flags = PreselectedGpsTracks(GetParam().lines, GetParam().kind);
  QList<int> nodes;
  // The flags have no entry for the root, so flag i belongs to node i + 1.
  for (int i = 0; i < flags.size(); ++i)
    if (flags.at(i)) nodes << i + 1;
  EXPECT_EQ(nodes, GetParam().checked);
}

// The last track is checked in each case. "Active Log" and "ACTIVE LOG 002" join it, so letter
// case and a trailing number don't matter. Laps starting at 08:15:30 and 08:15:59 on one day share
// the minute 08:15 and are both checked; the same time on two days leaves just the last.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackChooserPreselection,
    ::testing::Values(
        PreselectCase{"OneTrack", 11, GpxTracks({"A"}), {1}},
        PreselectCase{"ActiveLogs", 11, GpxTracks({"Active Log", "x", "ACTIVE LOG 002", "y"}), {1, 3, 4}},
        PreselectCase{"LapsOfTheSameStartMinute",
                      1,
                      {Entry("2009.07.14", "08:15:30", "a", "", 2), Entry("2009.07.14", "08:15:59", "b", "", 2)},
                      {1, 2}},
        PreselectCase{"LapsOfDifferentDays",
                      1,
                      {Entry("2009.07.13", "08:15:30", "a", "", 2), Entry("2009.07.14", "08:15:30", "b", "", 2)},
                      {2}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Checking -----------------------------------------------------------------------------------

TEST_F(TrackChooser, PlainClickMakesTheTrackTheOnlyOne) {
  auto form = Shown(GpxTracks({"A", "B", "C"}), 11);
  // Node 3 is checked from the filling, so this click must also clear it.
  ClickStateImage(*form, 1);
  EXPECT_EQ(Checked(*form), QList<int>{1});
  // A plain click on the one checked track leaves it checked.
  ClickStateImage(*form, 1);
  EXPECT_EQ(Checked(*form), QList<int>{1});
}

TEST_F(TrackChooser, CtrlClickAddsAndRemovesOneTrack) {
  auto form = Shown(GpxTracks({"A", "B", "C"}), 11);
  ClickStateImage(*form, 1, Qt::ControlModifier);
  // The extra parentheses keep the preprocessor from splitting the list at its comma into two
  // macro arguments.
  EXPECT_EQ(Checked(*form), (QList<int>{1, 3}));
  ClickStateImage(*form, 3, Qt::ControlModifier);
  EXPECT_EQ(Checked(*form), QList<int>{1});
}

TEST_F(TrackChooser, ClickOnTheTextOnlySelects) {
  auto form = Shown(GpxTracks({"A", "B"}), 11);
  Click(*form, TextPoint(*form, 1));
  // Node 2 keeps its preselected mark although row 1 was clicked; only the current item moves.
  EXPECT_EQ(Checked(*form), QList<int>{2});
  EXPECT_EQ(Tree(*form)->currentItem()->text(0), form->NodeText(1));
}

TEST_F(TrackChooser, SpaceTogglesTheSelectedTrack) {
  auto form = Shown(GpxTracks({"A", "B"}), 11);
  Tree(*form)->setCurrentItem(Tree(*form)->topLevelItem(0)->child(0));
  // Without Ctrl, Space acts like a plain click on the mark: node 1 is checked and the preselected
  // node 2 cleared. With Ctrl it flips node 1 alone, which leaves nothing checked.
  Key(Tree(*form), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  EXPECT_EQ(Checked(*form), QList<int>{1});
  Key(Tree(*form), Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
  EXPECT_EQ(Checked(*form), QList<int>{});
}

TEST_F(TrackChooser, CtrlATogglesAllTracks) {
  auto form = Shown(GpxTracks({"A", "B", "C"}), 11);
  // With only the last track checked, Ctrl+A checks all; with all checked it clears them. The
  // second press goes to the import button, so the shortcut must work outside the tree too.
  // Character 1 is the text Ctrl+A produces.
  Key(Tree(*form), Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
  EXPECT_EQ(Checked(*form), (QList<int>{1, 2, 3}));
  Key(form->findChild<QPushButton*>(QStringLiteral("FlatButton1")), Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
  EXPECT_EQ(Checked(*form), QList<int>{});
  EXPECT_EQ(form->NodeState(0), 0);  // the root carries no check mark
}

TEST_F(TrackChooser, PopupMenuChecksAndUnchecksAll) {
  auto form = Shown(GpxTracks({"A", "B"}), 11);
  form->findChild<QAction*>(QStringLiteral("AlleSelektieren1"))->trigger();
  EXPECT_EQ(Checked(*form), (QList<int>{1, 2}));
  form->findChild<QAction*>(QStringLiteral("alledeselektieren1"))->trigger();
  EXPECT_EQ(Checked(*form), QList<int>{});
}

// ---- Closing -----------------------------------------------------------------------------------

TEST_F(TrackChooser, ImportHandsBackTheKeysOfTheCheckedTracks) {
  auto form = Shown(
      {Entry("Tour; Teil 1", "", "Tour; Teil 1", "", 11), Entry("B", "", "B", "", 11), Entry("C", "", "C", "", 11)},
      11);
  // Adds node 1 to the preselected node 3. The keys come back in tree order, and the semicolon in
  // the first must not split it.
  ClickStateImage(*form, 1, Qt::ControlModifier);
  form->findChild<QPushButton*>(QStringLiteral("FlatButton1"))->click();
  EXPECT_EQ(form->result(), TFormGPSRo::ResultOk);
  EXPECT_EQ(form->SelectedTracks, (QStringList{"Tour; Teil 1", "C"}));
  EXPECT_FALSE(form->isVisible());
}

TEST_F(TrackChooser, ImportWithoutCheckedTrackAborts) {
  auto form = Shown(GpxTracks({"A"}), 11);
  // Needed because the single track is preselected; otherwise the import would succeed with "A".
  form->alledeselektieren1Click();
  form->FlatButton1Click();
  EXPECT_EQ(form->result(), TFormGPSRo::ResultAbort);
  EXPECT_TRUE(form->SelectedTracks.isEmpty());
}

TEST_F(TrackChooser, CloseAndEscapeAbort) {
  auto form = Shown(GpxTracks({"A"}), 11);
  form->findChild<QPushButton*>(QStringLiteral("FlatButton2"))->click();
  EXPECT_EQ(form->result(), TFormGPSRo::ResultAbort);
  auto other = Shown(GpxTracks({"A"}), 11);
  Key(other.get(), Qt::Key_Escape, Qt::NoModifier, QString());
  EXPECT_EQ(other->result(), TFormGPSRo::ResultAbort);
  EXPECT_FALSE(other->isVisible());
}

// A double click imports the checked tracks, not the one clicked.
TEST_F(TrackChooser, DoubleClickImportsTheCheckedTracks) {
  auto form = Shown(GpxTracks({"A", "B"}), 11);
  QWidget* viewport = Tree(*form)->viewport();
  const QPoint at = TextPoint(*form, 1);
  // Qt reports a double click after a full first click, so that click comes first. It selects A
  // but leaves the mark on B.
  SendMouse(viewport, QEvent::MouseButtonPress, at, Qt::NoModifier);
  SendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoModifier);
  SendMouse(viewport, QEvent::MouseButtonDblClick, at, Qt::NoModifier);
  EXPECT_EQ(form->result(), TFormGPSRo::ResultOk);
  EXPECT_EQ(form->SelectedTracks, QStringList{"B"});
}

// ---- The dispatcher's choice ---------------------------------------------------------------------

TEST_F(TrackChooser, SelectGpsTracksThroughTheWindow) {
  const QString text = QStringLiteral("<gpx><trk><name>A</name><trkseg></trkseg></trk><trk><name>B</name></trk></gpx>");
  int shown = 0;
  SetTrackChooserHook([&shown](TFormGPSRo& form) {
    ++shown;
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.NodeCount(), 3);
    form.AlleSelektieren1Click();
    form.findChild<QPushButton*>(QStringLiteral("FlatButton1"))->click();
  });
  GpsLines lines = GpsLines::FromXmlBytes(text.toUtf8());
  // The old entry and the kind of -1 show that the call replaces the list and sets the kind.
  QStringList tracks{"stale"};
  int kind = -1;
  EXPECT_TRUE(SelectGpsTracks(lines, GpsFileKind::Gpx, tracks, kind, QStringLiteral("f.gpx")));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(kind, GpsFileKind::Gpx);
  EXPECT_EQ(tracks, (QStringList{"A", "B"}));

  // The user closes the window: no tracks, false.
  SetTrackChooserHook([](TFormGPSRo&) {});
  EXPECT_FALSE(SelectGpsTracks(lines, GpsFileKind::Gpx, tracks, kind, QStringLiteral("f.gpx")));
  EXPECT_TRUE(tracks.isEmpty());
}

// The chooser lists the names as the import names the tour: character
// references and entities decoded, while the key it hands back is the one
// the reader looks for.
TEST_F(TrackChooser, GpxNamesAreListedAsTheImportNamesTheTour) {
  const QString point =
      QStringLiteral("<trkpt lat=\"48.5\" lon=\"9.2\"></trkpt><trkpt lat=\"48.6\" lon=\"9.2\"></trkpt>");
  // One arg call fills both %1 places, so the two tracks get the same points and differ only in
  // name.
  const QString text = QStringLiteral(
                           "<gpx><trk><name>Rad &amp; Weg</name><trkseg>%1</trkseg></trk>"
                           "<trk><name>Tour &#252;ber Berg</name><trkseg>%1</trkseg></trk></gpx>")
                           .arg(point);
  QStringList shown;
  SetTrackChooserHook([&shown](TFormGPSRo& form) {
    for (int node = 1; node < form.NodeCount(); ++node) shown << form.NodeText(node);
    // The last track is checked before the user acts; the user imports it.
    form.findChild<QPushButton*>(QStringLiteral("FlatButton1"))->click();
  });
  const GpxImportResult result = ImportGpxBytes(text.toUtf8(), QStringLiteral("f.gpx"), true);
  EXPECT_EQ(shown, (QStringList{"Tour 1 (Rad & Weg) -> n.v.", QString::fromUtf8("Tour 2 (Tour über Berg) -> n.v.")}));
  // Stops here if nothing was loaded, since the tour name below would then say nothing about this
  // import.
  ASSERT_TRUE(result.Loaded);
  EXPECT_EQ(RecordingInfo->TourName, QString::fromUtf8("Tour über Berg"));
}

TEST_F(TrackChooser, SelectGpsTracksTakesThePreselectionWithoutWindow) {
  // The window checks the "Active Log" and the last track before the user acts.
  const QString text = QStringLiteral(
      "<gpx><trk><name>A</name></trk><trk><name>Active Log</name></trk>"
      "<trk><name>C</name></trk></gpx>");
  int shown = 0;
  SetTrackChooserHook([&shown](TFormGPSRo& form) {
    ++shown;
    form.FlatButton1Click();
  });
  GpsLines lines = GpsLines::FromXmlBytes(text.toUtf8());
  QStringList throughWindow;
  int kind = -1;
  // This result is the yardstick for the run without a window, so the test ends if it fails.
  ASSERT_TRUE(SelectGpsTracks(lines, GpsFileKind::Gpx, throughWindow, kind, QStringLiteral("f.gpx")));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(throughWindow, (QStringList{"Active Log", "C"}));

  SetTrackChooserTakesPreselection(true);
  QStringList withoutWindow{"stale"};
  EXPECT_TRUE(SelectGpsTracks(lines, GpsFileKind::Gpx, withoutWindow, kind, QStringLiteral("f.gpx")));
  // The hook is still installed, so an unchanged count proves that no window was opened.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(withoutWindow, throughWindow);

  SetTrackChooserTakesPreselection(false);
  EXPECT_TRUE(SelectGpsTracks(lines, GpsFileKind::Gpx, withoutWindow, kind, QStringLiteral("f.gpx")));
  EXPECT_EQ(shown, 2);
}

TEST_F(TrackChooser, SelectGpsTracksWithoutTracksShowsNoWindow) {
  int shown = 0;
  SetTrackChooserHook([&shown](TFormGPSRo&) { ++shown; });
  GpsLines lines = GpsLines::FromXmlBytes("<gpx><wpt lat=\"1\" lon=\"2\"/></gpx>");
  QStringList tracks{"stale"};
  int kind = -1;
  // A file without tracks gives true and an empty list, whereas a closed window gives false and an
  // empty list. Callers can tell the two apart only by the return value.
  EXPECT_TRUE(SelectGpsTracks(lines, GpsFileKind::Gpx, tracks, kind, QString()));
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(tracks.isEmpty());

  // A TCX file with a history section reports the history kind.
  GpsLines history = GpsLines::FromXmlBytes("<History><Run><Id>2007-08-07T02:42:41Z</Id></Run></History>");
  // The only run is preselected, so importing at once returns its Id as the key. The call passes
  // Tcx in and gets TcxHistory back through kind.
  SetTrackChooserHook([](TFormGPSRo& form) { form.FlatButton1Click(); });
  EXPECT_TRUE(SelectGpsTracks(history, GpsFileKind::Tcx, tracks, kind, QString()));
  EXPECT_EQ(kind, GpsFileKind::TcxHistory);
  EXPECT_EQ(tracks, QStringList{"2007-08-07T02:42:41Z"});
}

}  // namespace
