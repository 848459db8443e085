// The record-set searches over a temporary data folder: two record sets built
// field by field, profile files written by the profile writer (version 105)
// or laid out by hand for the older versions, and the pictures the link
// searches look for.

#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_codec.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "platform/binary_codec.h"
#include "support/empty_recording_test.h"
#include "support/profile_files.h"
#include "support/test_files.h"
#include "tourdb/browser/record_set_search.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_observer.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One tour record as the layout documents it.
struct Tour {
  // The tests fill this with designated initializers, which C++20 accepts only in declaration
  // order, so moving a member breaks those lists.
  QString profile;
  QString date;
  // Several expectations count on these defaults. The "average speed 20..20" case finds all eight
  // tours because none of them sets its own speed, and the message test puts its upper bounds on
  // or just above these values.
  float distance = 10;
  QString duration = QStringLiteral("01:00:00");
  int level = 1, category = 1;
  float avgSpeed = 20, maxSpeed = 40;
  int avgHeartRate = 120, peakHeartRate = 160;
  int ascent = 100, descent = 100, maxAltitude = 500;
  QString name = QStringLiteral("Tour");
};

// Lays the fields at fixed offsets in a 96-byte record. A short string takes its greatest length
// plus one byte, so the name fills bytes 0 to 20 and the profile starts at 21; the date at 48 ends
// where the duration starts, 48 + 11 = 59. Bytes 42, 43, 70 and 71 belong to no field and stay
// zero.
QByteArray TourBytes(const Tour& t) {
  QByteArray b(96, '\0');
  WriteShortString(b, 0, 20, t.name);
  WriteShortString(b, 21, 20, t.profile);
  WriteSingle(b, 44, t.distance);
  WriteShortString(b, 48, 10, t.date);
  WriteShortString(b, 59, 8, t.duration);
  WriteU8(b, 68, uint8_t(t.level));
  WriteU8(b, 69, uint8_t(t.category));
  WriteSingle(b, 72, t.avgSpeed);
  WriteSingle(b, 76, t.maxSpeed);
  WriteU8(b, 80, uint8_t(t.avgHeartRate));
  WriteU8(b, 81, uint8_t(t.peakHeartRate));
  WriteU16(b, 82, uint16_t(t.ascent));
  WriteU16(b, 84, uint16_t(t.descent));
  WriteU16(b, 86, uint16_t(t.maxAltitude));
  WriteSingle(b, 88, 90.0f);
  WriteSingle(b, 92, -40.0f);
  return b;
}

// Header, then 120 zero bytes, then the tours one behind the other. The count in the header is
// taken from the list, so header and file agree here; the tour list test builds the same layout by
// hand to make them differ.
QByteArray SetBytes(const QList<Tour>& tours) {
  TTotType totals = InitialRecordSetTotals();
  totals.TourCount = int(tours.size());
  QByteArray bytes = EncodeRecordSetHeader(totals) + QByteArray(120, '\0');
  for (const Tour& t : tours) bytes += TourBytes(t);
  return bytes;
}

// A sample line of a hand-made profile of the given version.
QString SampleLine(int version, const QString& snapshot = QString(), const QString& latitude = "0",
                   const QString& longitude = "0") {
  // Nine tab-separated fields make a version 100 line; 101 adds the snapshot, 102 one more field
  // and 104 three, so a version 104 line has 14. The version is that of the line, not of the file,
  // and a caller may mix them.
  QStringList f{"120", "250", "100", "400", "0", "0", "15,0", "10:00:00", "Kehre"};
  if (version >= 101) f << snapshot;
  if (version >= 102) f << "80";
  if (version >= 104) f << "150,0" << latitude << longitude;
  return f.join(QLatin1Char('\t'));
}

// A profile laid out by hand: magic, header, samples, summary ("1234" = 12,34
// km), the date line and the lines after it.
QByteArray HandProfile(int version, const QStringList& samples, const QString& date, const QString& tourName) {
  QStringList lines{"TrailvexDatas", QString::number(version) + "\t1200\t300\t550\t800\t10\t200\t15"};
  lines << samples;
  // The version is capped for these lines, so a version 106 file has the layout of 105 after its
  // samples and differs by the number in its header line.
  lines << ProfileInfoLines(qMin(version, 105), date + "\t08:00:00\t02:00:00\t3\t2\t" + tourName);
  return ProfileText(lines);
}

// Records what a search shows; may cancel the search at a chosen point.
class FakeSearchView : public RecordSetSearchView {
 public:
  void BeginResults() override { ++begun; }
  void EndResults() override { ++ended; }
  void AddResult(const QString& line) override {
    results << line;
    if (abortAfterResults > 0 && results.size() >= abortAfterResults) SearchAborted = true;
  }
  void ShowLabel(const QString& text) override { labels << text; }
  void SetProgressMaximum(int maximum) override { maxima << maximum; }
  void SetProgressPosition(int position) override { positions << position; }
  void ProcessEvents() override {
    ++processed;
    if (abortAtProcess > 0 && processed >= abortAtProcess) SearchAborted = true;
  }

  int begun = 0, ended = 0, processed = 0;
  // Zero switches a trigger off. Both are compared with >=, so once the count is reached, further
  // callbacks set the flag again; a test that needs a clean search after a cancel takes a new
  // view.
  int abortAfterResults = 0, abortAtProcess = 0;
  QStringList results, labels;
  QList<int> maxima, positions;
};

// Each test gets its own folder tree with the same two record sets. Options,
// ExtendedSearchCriteria and SearchAborted are globals: SetUp sets the first two anew, and a new
// search clears the third. The view collects over the runs of a test until it is replaced.
class RecordSetSearchTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    const QString base = dir_.path() + QLatin1Char('/');
    Options.BaseFolder = base;
    Options.DatasFolder = base + "datas/";
    Options.ProfileFolder = base + "profiles/";
    Options.PreviewFolder = Options.DatasFolder + "datapic/";
    Options.MapPictureFolder = Options.DatasFolder + "mappic/";
    Options.KmzFolder = Options.DatasFolder + "kmz/";
    Options.RecordSetName = "Alpen.dat";
    ExtendedSearchCriteria = TExtendedSearch{};
    BuildFixture();
  }

  void WriteProfile(const QString& name, const QByteArray& text, bool deflated = true) {
    ASSERT_TRUE(WriteFile(Options.ProfileFolder + name, deflated ? Deflated(text) : text));
  }

  // A version-105 profile from the profile writer.
  QByteArray WrittenProfile(const QString& tourName, const QString& date, double distance, const QString& snapshot,
                            double latitude, double longitude, const QStringList& comments, const QString& note) {
    // BuildProfileText takes its input from globals, so they are filled here, starting with
    // MakeFree, as the fixture builds P1 and F1 one after the other in the same SetUp.
    MakeFree();
    LastSample = 2;
    QStringList coordinates;
    for (int i = 0; i <= LastSample; ++i) {
      Recording->HeartRate[i] = 120;
      Recording->Speed[i] = 20;
      Recording->Distance[i] = i * 0.1;
      Recording->Altitude[i] = 400;
      Recording->TimeText[i] = QStringLiteral("10:00:0%1").arg(i);
      Recording->Comment[i] = QStringLiteral("Kehre");
      // The snapshot sits on the middle sample, so a search that looked at the first line alone
      // would miss F1.
      if (i == 1) Recording->Snapshot[i] = snapshot;
      coordinates << (latitude != 0 ? TrackPointList::FormatLine(latitude, longitude, 400) : QString());
    }
    GPSCoordList.SetLines(latitude != 0 ? coordinates : QStringList());
    RecordingInfo->TourName = tourName;
    RecordingInfo->Date = date;
    RecordingInfo->StartTime = QStringLiteral("08:00:00");
    RecordingInfo->Duration = QStringLiteral("03:00:00");
    RecordingInfo->Distance = distance;
    RecordingInfo->Note1 = note;
    CommentLines = comments;
    QByteArray text;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(BuildProfileText(text));
    return text;
  }

  void BuildFixture() {
    // Alpen.dat: P1 written (keyword in name, notes and comments), P2 without
    // profile file but with a map picture, P3 version 100 with a snapshot
    // field, P4 version 101 with a snapshot.
    ASSERT_TRUE(WriteFile(
        Options.DatasFolder + "Alpen.dat",
        SetBytes({{.profile = "P1.kvq",
                   .date = "14.06.24",
                   .distance = 45.67f,
                   .duration = "03:59:59",
                   .level = 3,
                   .category = 2},
                  {.profile = "P2.kvq",
                   .date = "15.06.2024",
                   .distance = 20.0f,
                   .duration = "04:00:00",
                   .level = 3,
                   .category = 2},
                  {.profile = "P3.kvq", .date = "16.06.2024", .distance = 30.5f, .duration = "02:00:00", .level = 6},
                  {.profile = "P4.kvq",
                   .date = "17.06.2024",
                   .distance = 5.25f,
                   .duration = "1:10:00",
                   .maxAltitude = 2500}})));
    // The record spells this date 14.06.24 and the profile 14.06.2024. That difference shows where
    // a result line took its values from: the keyword search prints the long form, the extended
    // search the short one.
    WriteProfile("P1.kvq", WrittenProfile(QString::fromUtf8("Großglockner Runde"), "14.06.2024", 45.67, QString(), 0, 0,
                                          {"Ein Murmeltier am Weg"}, "Murmeltier gesehen"));
    // The header says version 100 although the sample line carries the snapshot field of 101, so
    // the snapshot search has to go by the header and not by the number of fields.
    WriteProfile("P3.kvq",
                 HandProfile(100, {SampleLine(101, "IMG_3.jpg", "47,1", "11,2")}, "16.06.2024", "Altes Format"));
    // The first sample has an empty snapshot and the second a name, so the search must read on.
    // The summary says 12,34 km where the record says 5,25, which again tells the two sources
    // apart.
    WriteProfile("P4.kvq", HandProfile(101, {SampleLine(101), SampleLine(101, "IMG_4.jpg")}, "17.06.2024", "Seeblick"),
                 false);
    // A map picture is named after the profile with an M in front: P2.kvq leads to MP2.jpg. The
    // KMZ file further down has no such letter, F1.kvq leads to F1.kmz.
    ASSERT_TRUE(WriteFile(Options.MapPictureFolder + "MP2.jpg", "x"));
    ASSERT_TRUE(WriteFile(Options.MapPictureFolder + "mp4.JPG", "x"));  // any case

    // Flach.dat: F1 written with GPS, a snapshot and an umlaut comment; F2
    // version 104 whose latitude is "0"; F3 version 106; F4 version 103
    // with a snapshot.
    ASSERT_TRUE(WriteFile(Options.DatasFolder + "Flach.dat",
                          SetBytes({{.profile = "F1.kvq", .date = "01.07.2024", .distance = 80.0f},
                                    {.profile = "F2.kvq", .date = "02.07.2024", .distance = 12.0f},
                                    {.profile = "F3.kvq", .date = "03.07.2024"},
                                    {.profile = "F4.kvq", .date = "04.07.2024"}})));
    WriteProfile("F1.kvq", WrittenProfile("Deichtour", "01.07.2024", 80.0, "IMG_1.jpg", 53.5, 8.1,
                                          {QString::fromUtf8("Viel ärger mit dem Wind")}, QString()));
    WriteProfile("F2.kvq",
                 HandProfile(104, {SampleLine(104, QString(), "0", "7,5"), SampleLine(104, QString(), "52,1", "0")},
                             "02.07.2024", "Nullinsel"));
    WriteProfile("F3.kvq", HandProfile(106, {SampleLine(104, "IMG_9.jpg", "50,1", "7,5")}, "03.07.2024", "Zukunft"));
    WriteProfile("F4.kvq", HandProfile(103, {SampleLine(103, "IMG_5.jpg")}, "04.07.2024", "Kanal"));
    ASSERT_TRUE(WriteFile(Options.KmzFolder + "F1.kmz", "x"));
  }

  // Alpen.dat stands first in the default list, which fixes the order of the expected lines. The
  // view is not cleared here.
  RecordSetSearchResult Run(uint8_t mode, const QString& keyword = QString(),
                            QStringList sets = {"Alpen.dat", "Flach.dat"}) {
    TRecordSetSearch search;
    search.SearchMode = mode;
    search.Keyword = keyword;
    return SearchRecordSets(sets, search, &view_);
  }

  QTemporaryDir dir_;
  FakeSearchView view_;
};

const QString kP1 = QStringLiteral("P1.kvq / 14.06.2024 / 45,67 km / Alpen.dat / 1");
const QString kF1 = QStringLiteral("F1.kvq / 01.07.2024 / 80,00 km / Flach.dat / 1");

TEST_F(RecordSetSearchTest, KeywordSearchFindsEachTourOnce) {
  struct Case {
    const char* keyword;
    QStringList lines;
  };
  // The P4 hit prints 12,34 km, the 1234 of its summary divided by 100, not the 5,25 of the
  // record. "Zukunft" is found although F3 is version 106, so the version limit of the snapshot
  // search does not hold for keywords.
  const Case cases[] = {
      {"murmeltier", {kP1}},    // in the notes and a comment line: one line
      {"GLOCK", {kP1}},         // capitals find part of a word in small letters
      {"\xc3\x84RGER", {kF1}},  // umlauts are lowered on the decoded text
      {"deich", {kF1}},
      {"kehre", {}},       // sample lines are not searched
      {"14.06.2024", {}},  // nor the fields in front of the tour name
      {"Seeblick", {"P4.kvq / 17.06.2024 / 12,34 km / Alpen.dat / 4"}},
      {"kanal", {"F4.kvq / 04.07.2024 / 12,34 km / Flach.dat / 4"}},
      {"Zukunft", {"F3.kvq / 03.07.2024 / 12,34 km / Flach.dat / 3"}},
      {"nirgends", {}},
  };
  for (const Case& c : cases) {
    view_ = FakeSearchView{};
    const RecordSetSearchResult result = Run(KeywordSearchMode, QString::fromUtf8(c.keyword));
    EXPECT_EQ(result.Lines, c.lines) << c.keyword;
    EXPECT_EQ(result.FoundCount, c.lines.size()) << c.keyword;
    EXPECT_EQ(view_.results, c.lines) << c.keyword;
    EXPECT_EQ(view_.labels.last(), QString::number(c.lines.size()) + " x gefunden in");
  }
}

TEST_F(RecordSetSearchTest, ModesAboveFiveRunTheKeywordSearch) {
  EXPECT_EQ(Run(6, "murmeltier").Lines, QStringList{kP1});
  EXPECT_EQ(Run(200, "deich").Lines, QStringList{kF1});
}

TEST_F(RecordSetSearchTest, ResultsFollowListOrderThenFileOrder) {
  // Flach.dat is named first, so its hits lead. Fehlt.dat does not exist; it adds no line and does
  // not stop the search.
  const QStringList lines = Run(SnapshotSearchMode, QString(), {"Flach.dat", "Fehlt.dat", "Alpen.dat"}).Lines;
  EXPECT_EQ(lines, (QStringList{kF1, "F4.kvq / 04.07.2024 / 12,34 km / Flach.dat / 4",
                                "P4.kvq / 17.06.2024 / 12,34 km / Alpen.dat / 4"}));
}

TEST_F(RecordSetSearchTest, SnapshotSearchPassesOverVersion100AndAbove105) {
  const QStringList lines = Run(SnapshotSearchMode).Lines;
  EXPECT_EQ(lines, (QStringList{"P4.kvq / 17.06.2024 / 12,34 km / Alpen.dat / 4", kF1,
                                "F4.kvq / 04.07.2024 / 12,34 km / Flach.dat / 4"}));
}

TEST_F(RecordSetSearchTest, GpsSearchNeedsBothCoordinates) {
  // F2 holds (0, 7.5) and (52.1, 0); F3 is newer than the program; F4 and P4
  // are too old for coordinates.
  EXPECT_EQ(Run(GpsDataSearchMode).Lines, QStringList{kF1});
}

TEST_F(RecordSetSearchTest, LinkSearchesLookForTheDerivedFiles) {
  // The link searches print the values of the record, as P4 shows: 5,25 km here against 12,34 km
  // in the searches that read its profile.
  EXPECT_EQ(Run(MapPictureSearchMode).Lines, (QStringList{"P2.kvq / 15.06.2024 / 20,00 km / Alpen.dat / 2",
                                                          "P4.kvq / 17.06.2024 / 5,25 km / Alpen.dat / 4"}));
  EXPECT_EQ(Run(KmzSearchMode).Lines, QStringList{"F1.kvq / 01.07.2024 / 80,00 km / Flach.dat / 1"});
}

TEST_F(RecordSetSearchTest, ExtendedSearchBoundsAreInclusive) {
  // The upper bounds lie far above the fixture's values and the lower ones stay as TExtendedSearch
  // sets them. A case then narrows just the bound it is about, so that bound alone explains a
  // missing tour.
  auto wide = [] {
    TExtendedSearch c;
    c.MaxDistance = 1000;
    c.MaxHours = 100;
    c.MaxLevel = c.MaxCategory = 6;
    c.MaxAvgSpeed = c.MaxMaxSpeed = 100;
    c.MaxAscent = c.MaxDescent = c.MaxAltitude = 10000;
    c.MaxAvgHeartRate = 255;
    return c;
  };
  struct Case {
    const char* what;
    std::function<void(TExtendedSearch&)> narrow;
    QStringList profiles;
  };
  // Hours are compared as whole numbers: 03:59:59 counts as 3 and is inside 2..3, 04:00:00 is
  // outside. Distance keeps its fraction, so 45.67 km is above 45, while 20.0 km sits on the lower
  // bound and is found.
  const Case cases[] = {
      {"everything", [](TExtendedSearch&) {}, {"P1", "P2", "P3", "P4", "F1", "F2", "F3", "F4"}},
      {"hours 2..3",
       [](TExtendedSearch& c) {
         c.MinHours = 2;
         c.MaxHours = 3;
       },
       {"P1", "P3"}},
      {"distance 20..45",
       [](TExtendedSearch& c) {
         c.MinDistance = 20;
         c.MaxDistance = 45;
       },
       {"P2", "P3"}},
      {"level 6", [](TExtendedSearch& c) { c.MinLevel = 6; }, {"P3"}},
      {"category 2..2", [](TExtendedSearch& c) { c.MinCategory = c.MaxCategory = 2; }, {"P1", "P2"}},
      {"altitude 2500..2500", [](TExtendedSearch& c) { c.MinAltitude = c.MaxAltitude = 2500; }, {"P4"}},
      {"average speed 20..20",
       [](TExtendedSearch& c) { c.MinAvgSpeed = c.MaxAvgSpeed = 20; },
       {"P1", "P2", "P3", "P4", "F1", "F2", "F3", "F4"}},
      {"maximum speed above 40", [](TExtendedSearch& c) { c.MinMaxSpeed = 40.5f; }, {}},
      {"heart rate below 120", [](TExtendedSearch& c) { c.MaxAvgHeartRate = 119; }, {}},
  };
  for (const Case& c : cases) {
    // The criteria are global; without this line the bounds of earlier cases would add up.
    ExtendedSearchCriteria = wide();
    c.narrow(ExtendedSearchCriteria);
    QStringList found;
    for (const QString& line : Run(ExtendedSearchMode).Lines) found << line.section(".kvq", 0, 0);
    EXPECT_EQ(found, c.profiles) << c.what;
  }
  // The date comes from the record as it is stored.
  ExtendedSearchCriteria = wide();
  ExtendedSearchCriteria.MinHours = ExtendedSearchCriteria.MaxHours = 3;
  EXPECT_EQ(Run(ExtendedSearchMode).Lines, QStringList{"P1.kvq / 14.06.24 / 45,67 km / Alpen.dat / 1"});
}

// A tour whose hours do not convert ends the extended search of its record
// set; the tours before it stay found and the next set is searched.
TEST_F(RecordSetSearchTest, HoursThatDoNotConvertEndTheSetsSearch) {
  // K3 matches as well as K1 does, so its absence below can come only from the hours "xx" of K2 in
  // front of it.
  ASSERT_TRUE(WriteFile(Options.DatasFolder + "Kaputt.dat",
                        SetBytes({{.profile = "K1.kvq", .date = "01.01.2024"},
                                  {.profile = "K2.kvq", .date = "02.01.2024", .duration = "xx:00:00"},
                                  {.profile = "K3.kvq", .date = "03.01.2024"}})));
  ExtendedSearchCriteria = TExtendedSearch{};
  ExtendedSearchCriteria.MaxDistance = 1000;
  ExtendedSearchCriteria.MaxHours = 100;
  ExtendedSearchCriteria.MaxLevel = ExtendedSearchCriteria.MaxCategory = 6;
  ExtendedSearchCriteria.MaxAvgSpeed = ExtendedSearchCriteria.MaxMaxSpeed = 100;
  ExtendedSearchCriteria.MaxAscent = ExtendedSearchCriteria.MaxDescent = ExtendedSearchCriteria.MaxAltitude = 10000;
  ExtendedSearchCriteria.MaxAvgHeartRate = 255;
  QStringList found;
  for (const QString& line : Run(ExtendedSearchMode, QString(), {"Kaputt.dat", "Flach.dat"}).Lines)
    found << line.section(".kvq", 0, 0);
  EXPECT_EQ(found, (QStringList{"K1", "F1", "F2", "F3", "F4"}));
}

TEST_F(RecordSetSearchTest, OnlyTheCurrentSetWhenAsked) {
  Options.RecordSetName = "Flach.dat";
  TRecordSetSearch search;
  search.SearchMode = SnapshotSearchMode;
  search.CurrentSetOnly = true;
  // The list names another set, and that twice, yet Options.RecordSetName is searched, and once:
  // with CurrentSetOnly the list does not matter.
  const RecordSetSearchResult result = SearchRecordSets({"Alpen.dat", "Alpen.dat"}, search, &view_);
  EXPECT_EQ(result.Lines, (QStringList{kF1, "F4.kvq / 04.07.2024 / 12,34 km / Flach.dat / 4"}));
}

TEST_F(RecordSetSearchTest, WindowSeesLabelsProgressAndOneRepaint) {
  const RecordSetSearchResult result = Run(MapPictureSearchMode, QString(), {"Alpen.dat"});
  EXPECT_EQ(view_.begun, 1);
  EXPECT_EQ(view_.ended, 1);
  EXPECT_EQ(view_.labels, (QStringList{"Datensatz: Alpen.dat", "2 x gefunden in"}));
  // The maximum is set once, to the four tours of the set. The position starts at 0, moves on with
  // each tour and goes back to 0 at the end.
  EXPECT_EQ(view_.maxima, QList<int>{4});
  EXPECT_EQ(view_.positions, (QList<int>{0, 1, 2, 3, 4, 0}));
  EXPECT_EQ(result.FoundCount, 2);
}

TEST_F(RecordSetSearchTest, MessagesAreLetThroughEveryFifthTourAndAfterEachFind) {
  QList<Tour> tours;
  for (int i = 0; i < 12; ++i) tours << Tour{.profile = QStringLiteral("T%1.kvq").arg(i), .date = "01.01.2024"};
  ASSERT_TRUE(WriteFile(Options.DatasFolder + "Viele.dat", SetBytes(tours)));
  ExtendedSearchCriteria = TExtendedSearch{};  // finds nothing: distance 10 > 0
  Run(ExtendedSearchMode, QString(), {"Viele.dat"});
  EXPECT_EQ(view_.processed, 3);  // before tours 1, 6 and 11
  view_ = FakeSearchView{};
  // All twelve tours match, since these bounds are at or above the Tour defaults. Each find lets
  // messages through once more: 3 from the rhythm of five tours and 12 from the finds make 15.
  ExtendedSearchCriteria.MaxDistance = 10;
  ExtendedSearchCriteria.MaxHours = 1;
  ExtendedSearchCriteria.MaxLevel = ExtendedSearchCriteria.MaxCategory = 1;
  ExtendedSearchCriteria.MaxAvgSpeed = ExtendedSearchCriteria.MaxMaxSpeed = 40;
  ExtendedSearchCriteria.MaxAscent = ExtendedSearchCriteria.MaxDescent = 100;
  ExtendedSearchCriteria.MaxAltitude = 500;
  ExtendedSearchCriteria.MaxAvgHeartRate = 120;
  EXPECT_EQ(Run(ExtendedSearchMode, QString(), {"Viele.dat"}).FoundCount, 12);
  EXPECT_EQ(view_.processed, 3 + 12);
}

TEST_F(RecordSetSearchTest, CancelStopsAtTheNextTourAndStillVisitsTheRest) {
  // The first result is P4, the last tour of Alpen.dat, so the cancel takes effect at the start of
  // the next set.
  view_.abortAfterResults = 1;
  const RecordSetSearchResult result = Run(SnapshotSearchMode);
  EXPECT_EQ(result.Lines, QStringList{"P4.kvq / 17.06.2024 / 12,34 km / Alpen.dat / 4"});
  EXPECT_TRUE(SearchAborted);
  // Flach.dat is still opened (its label shows), but no tour of it is read.
  EXPECT_EQ(view_.labels, (QStringList{"Datensatz: Alpen.dat", "Datensatz: Flach.dat", "1 x gefunden in"}));

  // A new search clears the flag.
  view_ = FakeSearchView{};
  EXPECT_EQ(Run(KeywordSearchMode, "murmeltier").Lines, QStringList{kP1});
  EXPECT_FALSE(SearchAborted);
}

TEST_F(RecordSetSearchTest, CancelDuringARecordSearch) {
  view_.abortAtProcess = 1;  // cancelled before the first tour
  ExtendedSearchCriteria.MaxDistance = 1000;
  const RecordSetSearchResult result = Run(ExtendedSearchMode);
  EXPECT_TRUE(result.Lines.isEmpty());
  EXPECT_EQ(view_.labels.last(), "0 x gefunden in");
}

TEST_F(RecordSetSearchTest, UnreadableProfilesArePassedOver) {
  // The first two bytes look like the start of a zlib stream, but the rest does not inflate. The
  // length 10 covers the text without its closing zero.
  ASSERT_TRUE(WriteFile(Options.ProfileFolder + "F1.kvq", QByteArray("\x78\xDA garbage", 10)));
  ASSERT_TRUE(WriteFile(Options.DatasFolder + "Flach.dat", SetBytes({{.profile = "F1.kvq", .date = "01.07.2024"},
                                                                     {.profile = "../F4.kvq", .date = "01.07.2024"},
                                                                     {.profile = "F4.kvq", .date = "04.07.2024"}})));
  // The number 3 shows that passed-over tours still count, so it remains the tour's place in the
  // set.
  EXPECT_EQ(Run(SnapshotSearchMode, QString(), {"Flach.dat"}).Lines,
            QStringList{"F4.kvq / 04.07.2024 / 12,34 km / Flach.dat / 3"});
}

TEST_F(RecordSetSearchTest, ProfileWithoutSummaryKeepsThePreviousValues) {
  // P4's date line is missing: the line takes the date and distance read before.
  WriteProfile("P4.kvq", ProfileText({"TrailvexDatas", "101\t1\t1\t1\t1\t1\t1\t1", SampleLine(101, "IMG.jpg"), "***"}));
  // P1 and P3 are searched between F4 and P4, but the kept values are those of F4: a profile
  // without a find does not replace them.
  EXPECT_EQ(Run(SnapshotSearchMode, QString(), {"Flach.dat", "Alpen.dat"}).Lines,
            (QStringList{kF1, "F4.kvq / 04.07.2024 / 12,34 km / Flach.dat / 4",
                         "P4.kvq / 04.07.2024 / 12,34 km / Alpen.dat / 4"}));
}

// ---- Tour list ------------------------------------------------------------------

TEST_F(RecordSetSearchTest, TourListHoldsTheProfileNamesInFileOrder) {
  // The header claims five tours; the file holds two and a short third.
  TTotType totals = InitialRecordSetTotals();
  totals.TourCount = 5;
  // The third record is cut after 50 of its 96 bytes. Its profile name, bytes 21 to 41, is
  // complete, yet it is left out: a tour enters the list only as a whole record.
  const QByteArray bytes = EncodeRecordSetHeader(totals) + QByteArray(120, '\0') + TourBytes({.profile = "B.kvq"}) +
                           TourBytes({.profile = "A.kvq"}) + TourBytes({.profile = "C.kvq"}).left(50);
  ASSERT_TRUE(WriteFile(Options.DatasFolder + "Kurz.dat", bytes));
  QStringList list{"old"};
  int count = -1;
  ASSERT_TRUE(ListTourProfiles("Kurz.dat", count, list, &view_));
  // The count is the header's claim and the list is what the file really holds, so a caller must
  // not index the list by the count.
  EXPECT_EQ(count, 5);
  EXPECT_EQ(list, (QStringList{"B.kvq", "A.kvq"}));
  EXPECT_EQ(view_.labels, QStringList{"Datensatz: Kurz.dat"});

  list = {"old"};
  // A call that fails leaves both out values as they were. The second name leads to an existing
  // file, datas/../datas/Kurz.dat, and is refused all the same.
  EXPECT_FALSE(ListTourProfiles("Fehlt.dat", count, list, &view_));
  EXPECT_FALSE(ListTourProfiles("../datas/Kurz.dat", count, list, &view_));
  EXPECT_EQ(list, QStringList{"old"});
  EXPECT_EQ(count, 5);
}

// ---- Showing the remembered tour again ------------------------------------------

class TourPageSpy : public RecordSetObserver {
 public:
  void ShowTourFields(const TourPageFields& fields) override { shown << fields.ProfileName; }
  QStringList shown;
};

TEST_F(RecordSetSearchTest, ShowRecordIfSetExistsShowsTheRememberedTour) {
  TourPageSpy spy;
  // The observer is a global pointer to a local object, so it is taken back below before the spy
  // goes out of scope.
  SetRecordSetObserver(&spy);
  Options.RecordSetName = "Alpen.dat";
  // Record numbers run one ahead of the place in the set: 2 is the first tour and 3 the second,
  // P2. The missing set shows nothing and leaves the number alone.
  int record = 3;
  ShowRecordIfSetExists(record);
  Options.RecordSetName = "Fehlt.dat";
  ShowRecordIfSetExists(record);
  SetRecordSetObserver(nullptr);
  EXPECT_EQ(spy.shown, QStringList{"P2.kvq"});
  EXPECT_EQ(record, 3);
}

TEST(SearchResultLine, HasTheDocumentedForm) {
  // This test has no fixture, so it sets the separator itself instead of relying on a test that
  // ran before.
  FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  EXPECT_EQ(SearchResultLine("Tour.kvq", "01.02.2024", 12.345, "Touren.dat", 7),
            "Tour.kvq / 01.02.2024 / 12,35 km / Touren.dat / 7");
  EXPECT_EQ(SearchResultLine("T.kvq", "01.02.99", 0, "A.dat", 1), "T.kvq / 01.02.99 / 0,00 km / A.dat / 1");
}

}  // namespace
