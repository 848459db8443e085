/*
 * Checks the rules behind the tour database window without creating the window: the list of search
 * terms, which page an opening command shows, the hand-over of a tour, keys and wheel, and the
 * stored settings. Most functions turn plain values into a result, so the tests run through tables
 * of inputs and expected answers. File and INI tests work in temporary folders and look at what
 * was really stored. One numbering runs through many cases: position 2 is the first tour, so the
 * tour number in a search hit or log row becomes a position by adding 1.
 */
#include "support/test_files.h"
#include "tourdb/frame/search_term_list.h"
#include "tourdb/frame/tour_database_state.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Reads the raw bytes, so line ends and code page can be compared exactly. A file that cannot be
// opened looks the same as an empty one.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// ---- Search-term list ----------------------------------------------------------

TEST(SearchTermList, PathIsInTheBaseFolder) {
  // The slash is added only where it is missing. An empty base folder gives an empty path, not a
  // file in the root folder.
  EXPECT_EQ(SearchTermListPath(QStringLiteral("/data/")), QStringLiteral("/data/Trailvex.sul"));
  EXPECT_EQ(SearchTermListPath(QStringLiteral("/data")), QStringLiteral("/data/Trailvex.sul"));
  EXPECT_TRUE(SearchTermListPath(QString()).isEmpty());
}

TEST(SearchTermList, OnlyTermsLongerThanTwoCharactersMoveToTheTop) {
  QStringList terms{QStringLiteral("Alpen"), QStringLiteral("Harz")};
  EXPECT_FALSE(AddSearchTerm(terms, QStringLiteral("ab")));
  EXPECT_FALSE(AddSearchTerm(terms, QString()));
  // The file holds one term per line, so a term with a line break would come back as two.
  EXPECT_FALSE(AddSearchTerm(terms, QStringLiteral("zwei\r\nZeilen")));
  EXPECT_EQ(terms, (QStringList{QStringLiteral("Alpen"), QStringLiteral("Harz")}));
  EXPECT_TRUE(AddSearchTerm(terms, QStringLiteral("abc")));
  EXPECT_EQ(terms, (QStringList{QStringLiteral("abc"), QStringLiteral("Alpen"), QStringLiteral("Harz")}));
  // A term used again moves up, in its new spelling, without a twin.
  EXPECT_TRUE(AddSearchTerm(terms, QStringLiteral("harz")));
  // Upper and lower case are ignored when looking for the old entry: "Harz" disappears and "harz"
  // goes to the front.
  EXPECT_EQ(terms, (QStringList{QStringLiteral("harz"), QStringLiteral("abc"), QStringLiteral("Alpen")}));
  // The term already stands on top in this spelling, so nothing changes, and the result says so.
  EXPECT_FALSE(AddSearchTerm(terms, QStringLiteral("harz")));
}

TEST(SearchTermList, FileIsCp1252WithCrLfMostRecentFirst) {
  QTemporaryDir dir;
  const QString path = SearchTermListPath(dir.path());
  ASSERT_TRUE(SaveSearchTerms(path, {QStringLiteral("Über"), QStringLiteral("Alpen")}));
  // 0xDC is "Ü" in code page 1252. The literal is split because "b" and "e" are hex digits and
  // would otherwise be read as part of the escape.
  EXPECT_EQ(FileBytes(path), QByteArray("\xDC"
                                        "ber\r\nAlpen\r\n"));
  EXPECT_EQ(LoadSearchTerms(path), (QStringList{QStringLiteral("Über"), QStringLiteral("Alpen")}));
}

TEST(SearchTermList, ReadingSkipsBlankLinesTakesLfAndStopsAtTwenty) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Trailvex.sul"));
  // Three kinds of line: one ending in LF alone, an empty one, and one ending in CR LF.
  QByteArray bytes = "eins\n\r\nzwei\r\n";
  for (int i = 0; i < 30; ++i) bytes += "Wort" + QByteArray::number(i) + "\r\n";
  ASSERT_TRUE(WriteFile(path, bytes));
  const QStringList terms = LoadSearchTerms(path);
  ASSERT_EQ(terms.size(), kMaxSearchTerms);
  EXPECT_EQ(terms.at(0), QStringLiteral("eins"));
  EXPECT_EQ(terms.at(1), QStringLiteral("zwei"));
  // "eins" and "zwei" take two of the twenty places, which leaves eighteen for Wort0 to Wort17;
  // the empty line uses none.
  EXPECT_EQ(terms.last(), QStringLiteral("Wort17"));
  // A missing file is no error and gives an empty list.
  EXPECT_TRUE(LoadSearchTerms(dir.filePath(QStringLiteral("fehlt.sul"))).isEmpty());
}

TEST(SearchTermList, ATwentyFirstTermDropsTheOldestLine) {
  QTemporaryDir dir;
  const QString path = SearchTermListPath(dir.path());
  QStringList terms;
  // Each new term goes to the top, so the list ends up in reverse: Ziel20 first, Ziel1 last.
  for (int i = 1; i <= 20; ++i) AddSearchTerm(terms, QStringLiteral("Ziel%1").arg(i));
  ASSERT_TRUE(SaveSearchTerms(path, terms));
  QStringList again = LoadSearchTerms(path);
  ASSERT_EQ(again.size(), 20);
  EXPECT_EQ(again.last(), QStringLiteral("Ziel1"));
  AddSearchTerm(again, QStringLiteral("Ziel21"));
  ASSERT_TRUE(SaveSearchTerms(path, again));
  const QList<QByteArray> lines = FileBytes(path).split('\n');
  ASSERT_EQ(lines.size(), 21);  // 20 lines and the empty rest after the last CR LF
  // Splitting at LF leaves the CR on each line, hence the "\r" in the expected bytes.
  EXPECT_EQ(lines.first(), QByteArray("Ziel21\r"));
  EXPECT_EQ(lines.at(19), QByteArray("Ziel2\r"));
  // The CR is part of the search, since "Ziel1" alone would also be found in Ziel10 to Ziel19.
  EXPECT_FALSE(FileBytes(path).contains("Ziel1\r"));
}

// ---- Pages and openings ------------------------------------------------------------

TEST(TourDatabaseState, PagesByObjectNameOrCaption) {
  // The rows stand in the order of AllTourDbPages, which the loop compares index by index. Name
  // and caption differ for several pages, and either one must lead back to the page.
  const struct {
    const char* Name;
    const char* Caption;
    TourDbPage Page;
  } cases[] = {{"Tourendaten", "Tourendaten", TourDbPage::Tourendaten},
               {"Karte", "Karte", TourDbPage::Karte},
               {"TotalDaten", "Gesamtdaten", TourDbPage::TotalDaten},
               {"TBrowser", "Touren-Browser", TourDbPage::TBrowser},
               {"Logview", "Logview", TourDbPage::Logview},
               {"Jahresbil", "Jahresbilanz", TourDbPage::Jahresbil},
               {"IMEX", "Import/Export", TourDbPage::IMEX}};
  // Checked with ASSERT because the loop uses the count as its limit for both lists.
  ASSERT_EQ(AllTourDbPages().size(), kTourDbPageCount);
  for (int i = 0; i < kTourDbPageCount; ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(AllTourDbPages().at(i), c.Page);
    EXPECT_EQ(TourDbPageName(c.Page), QString::fromLatin1(c.Name));
    EXPECT_EQ(TourDbPageCaption(c.Page), QString::fromLatin1(c.Caption));
    EXPECT_EQ(TourDbPageFromName(QString::fromLatin1(c.Name)), c.Page);
    EXPECT_EQ(TourDbPageFromName(QString::fromLatin1(c.Caption)), c.Page);
  }
  // An unknown name gives no page at all instead of falling back to a default.
  EXPECT_FALSE(TourDbPageFromName(QStringLiteral("Intensitätszonen")).has_value());
}

TEST(TourDatabaseState, OpeningCommandsShowTheirPageWithImportExportHidden) {
  const struct {
    const char* Command;
    TourDbPage Page;
    bool Selector;
  } cases[] = {
      {"Tourendaten1Click", TourDbPage::Tourendaten, true},
      {"Gesamtdaten2Click", TourDbPage::TotalDaten, true},
      {"SpeedButton5Click", TourDbPage::TBrowser, true},
      {"Logview2Click", TourDbPage::Logview, true},
      {"Jahresplaneranspringen1Click", TourDbPage::Jahresbil, false},
  };
  for (const auto& c : cases) {
    const auto opening = OpeningForCommand(QString::fromLatin1(c.Command));
    // An ASSERT, because the optional is read right after it.
    ASSERT_TRUE(opening.has_value()) << c.Command;
    EXPECT_EQ(opening->Page, c.Page) << c.Command;
    EXPECT_EQ(opening->HiddenPages, QList<TourDbPage>{TourDbPage::IMEX}) << c.Command;
    EXPECT_EQ(opening->RecordSetSelectorVisible, c.Selector) << c.Command;
    EXPECT_EQ(opening->AdvisorStep, 0);
  }
  // For MapClick the second argument decides: false leads to the tour data, true to the map page.
  EXPECT_EQ(OpeningForCommand(QStringLiteral("MapClick"), false)->Page, TourDbPage::Tourendaten);
  EXPECT_EQ(OpeningForCommand(QStringLiteral("MapClick"), true)->Page, TourDbPage::Karte);
  EXPECT_FALSE(OpeningForCommand(QStringLiteral("MapClick"), true)->RecordSetSelectorVisible);
  // A command that does not belong to this window gives no opening.
  EXPECT_FALSE(OpeningForCommand(QStringLiteral("BMIBerechnung1Click")).has_value());

  const auto exchange = OpeningForCommand(QStringLiteral("ImportExport1Click"));
  ASSERT_TRUE(exchange.has_value());
  EXPECT_EQ(exchange->Page, TourDbPage::IMEX);
  // Six of the seven pages are hidden, the reverse of the other commands, which hide only this
  // one.
  EXPECT_EQ(exchange->HiddenPages.size(), 6);
  EXPECT_FALSE(exchange->HiddenPages.contains(TourDbPage::IMEX));
  EXPECT_EQ(exchange->Height, 315);
  EXPECT_EQ(exchange->Caption, QStringLiteral("Import/Export-Schnittstelle"));
}

TEST(TourDatabaseState, AdvisorStepsShowOnePageAndCloseOnTheirOwnTask) {
  const struct {
    quint8 Step;
    TourDbPage Page;
  } cases[] = {{1, TourDbPage::TotalDaten},
               {2, TourDbPage::Tourendaten},
               {3, TourDbPage::TotalDaten},
               {4, TourDbPage::Tourendaten}};
  for (const auto& c : cases) {
    const auto opening = OpeningForAdvisorStep(c.Step);
    ASSERT_TRUE(opening.has_value());
    EXPECT_EQ(opening->Page, c.Page);
    EXPECT_EQ(opening->HiddenPages.size(), 6);
    EXPECT_EQ(opening->AdvisorStep, c.Step);
    EXPECT_EQ(opening->PresetNewSetName, c.Step == 1);
    // Tasks 1 to 4 carry the same numbers as the steps, so each step is tried with all four tasks
    // and only its own may close the window.
    for (quint8 task = 1; task <= 4; ++task)
      EXPECT_EQ(AdvisorTaskClosesWindow(c.Step, static_cast<AdvisorTask>(task)), task == c.Step);
  }
  // Steps run from 1 to 4; the values just outside give no opening.
  EXPECT_FALSE(OpeningForAdvisorStep(0).has_value());
  EXPECT_FALSE(OpeningForAdvisorStep(5).has_value());
  // With no step active, the task None must not count as a match.
  EXPECT_FALSE(AdvisorTaskClosesWindow(0, AdvisorTask::None));
}

// ---- Hand-over ----------------------------------------------------------------------

TEST(TourDatabaseState, SearchHitLines) {
  // A line has five fields separated by " / ": profile, date, distance, record set and tour
  // number. The number 5 gives position 6. Refused are a number that is no number, missing or 0, a
  // set name such as "..", and an empty line.
  const struct {
    const char* Line;
    bool Valid;
    const char* Set;
    int Position;
  } cases[] = {
      {"Tour12.kvq / 24.05.2009 / 12,34 km / Touren.dat / 5", true, "Touren.dat", 6},
      {"Über die Alpen.kvq / 01.01.2010 / 101,50 km / Berge 2010.dat / 1", true, "Berge 2010.dat", 2},
      {"A.kvq / 1.1.09 / 0,00 km / B.dat / x", false, "", 0},
      {"A.kvq / 1.1.09 / 0,00 km / B.dat", false, "", 0},
      {"A.kvq / 1.1.09 / 0,00 km / .. / 3", false, "", 0},
      {"A.kvq / 1.1.09 / 0,00 km / B.dat / 0", false, "", 0},
      {"", false, "", 0},
  };
  for (const auto& c : cases) {
    const auto current = HandOverFromSearchHit(QString::fromUtf8(c.Line));
    ASSERT_EQ(current.has_value(), c.Valid) << c.Line;
    // For a refused line there is no value to read, so the remaining checks are skipped.
    if (!c.Valid) continue;
    EXPECT_EQ(current->RecordSetName, QString::fromUtf8(c.Set)) << c.Line;
    EXPECT_EQ(current->BrowserPosition, c.Position) << c.Line;
  }
  SearchHit hit;
  ASSERT_TRUE(ParseSearchHitLine(QStringLiteral("Tour12.kvq / 24.05.2009 / 12,34 km / Touren.dat / 5"), hit));
  EXPECT_EQ(hit.ProfileFile, QStringLiteral("Tour12.kvq"));
  EXPECT_EQ(hit.Date, QStringLiteral("24.05.2009"));
  EXPECT_EQ(hit.Distance, QStringLiteral("12,34 km"));
  // The parsed hit keeps the number as written, 5; only the hand-over turns it into position 6.
  EXPECT_EQ(hit.Position, 5);
}

TEST(TourDatabaseState, LogRowHandOverTakesTheRowsSetAndLfd) {
  // Unlike a search hit, a log row always gives a result. An empty set cell, or one with a path in
  // it, falls back to the current set, and a missing or unreadable number falls back to position
  // 2, the first tour.
  const struct {
    const char* SetCell;
    const char* Lfd;
    const char* Set;
    int Position;
  } cases[] = {
      {"Berge.dat", "4", "Berge.dat", 5},     {"", "4", "Touren.dat", 5},
      {"Berge.dat", "", "Berge.dat", 2},      {"Berge.dat", "vier", "Berge.dat", 2},
      {"../fremd.dat", "1", "Touren.dat", 2},
  };
  for (const auto& c : cases) {
    const TourDbCurrent current =
        HandOverFromLogRow(QString::fromUtf8(c.SetCell), QString::fromUtf8(c.Lfd), QStringLiteral("Touren.dat"));
    EXPECT_EQ(current.RecordSetName, QString::fromUtf8(c.Set)) << c.SetCell << "/" << c.Lfd;
    EXPECT_EQ(current.BrowserPosition, c.Position) << c.SetCell << "/" << c.Lfd;
  }
}

TEST(TourDatabaseState, RecordCursorTakesPositionsBeyondTheFirstTourOrWhenKept) {
  // Position 6 replaces the cursor 9, but position 2 does so only with Keep, since it is also
  // where the browser stands by default. Position 1 lies before the first tour and leaves the
  // cursor at -1.
  const struct {
    qint32 Cursor, Position;
    bool Keep;
    qint32 Expected;
  } cases[] = {{9, 2, false, 9}, {9, 6, false, 6}, {-1, 3, false, 3}, {9, 2, true, 2}, {-1, 1, false, -1}};
  for (const auto& c : cases) EXPECT_EQ(RecordCursorAfterClose(c.Cursor, c.Position, c.Keep), c.Expected) << c.Position;
}

TEST(TourDatabaseState, MoveButtonsByPosition) {
  // The arguments are position and number of tours. With five tours the positions run from 2 to 6:
  // at 2 the first two flags are off, at 6 the last two, in between all are on. With one tour or
  // none there is nowhere to move.
  EXPECT_EQ(MoveButtonsFor(2, 1), (BrowserMoveState{false, false, false, false}));
  EXPECT_EQ(MoveButtonsFor(2, 0), (BrowserMoveState{false, false, false, false}));
  EXPECT_EQ(MoveButtonsFor(2, 5), (BrowserMoveState{false, false, true, true}));
  EXPECT_EQ(MoveButtonsFor(4, 5), (BrowserMoveState{true, true, true, true}));
  EXPECT_EQ(MoveButtonsFor(6, 5), (BrowserMoveState{true, true, false, false}));
}

// ---- Keys and wheel -------------------------------------------------------------------

TEST(TourDatabaseState, YearPageKeysAndEscapeOnTheBrowser) {
  // Case matters for "D" and "d", which choose different kinds of printing, but not for "P" and
  // "p".
  const struct {
    char Key;
    TourDbKeyAction Action;
  } cases[] = {{'D', TourDbKeyAction::PrintScaled},     {'d', TourDbKeyAction::PrintProportional},
               {'P', TourDbKeyAction::PrintPlanner},    {'p', TourDbKeyAction::PrintPlanner},
               {'+', TourDbKeyAction::YearUp},          {'-', TourDbKeyAction::YearDown},
               {'*', TourDbKeyAction::YearDoubleClick}, {'x', TourDbKeyAction::None}};
  for (const auto& c : cases) {
    EXPECT_EQ(KeyActionFor(TourDbPage::Jahresbil, QLatin1Char(c.Key)), c.Action) << c.Key;
    // The same keys do nothing on another page.
    EXPECT_EQ(KeyActionFor(TourDbPage::TBrowser, QLatin1Char(c.Key)), TourDbKeyAction::None) << c.Key;
  }
  // The flag tells whether a search is running. Escape first stops the search, and only without
  // one does it close the window.
  EXPECT_EQ(EscapeActionFor(TourDbPage::TBrowser, true), TourDbEscape::StopSearch);
  EXPECT_EQ(EscapeActionFor(TourDbPage::TBrowser, false), TourDbEscape::Close);
  EXPECT_EQ(EscapeActionFor(TourDbPage::Logview, false), TourDbEscape::None);
}

TEST(TourDatabaseState, WheelSteps) {
  EXPECT_TRUE(WheelIsUp(120));
  // Only a step of 120 counts as up here; 240 does not, although it is positive.
  EXPECT_FALSE(WheelIsUp(240));
  EXPECT_FALSE(WheelIsUp(-120));
  // Arguments are the row, the first and last row, and the direction. Up lowers the row number,
  // and at either end the row stays where it is.
  EXPECT_EQ(WheelLogRow(1, 1, 5, true), 1);
  EXPECT_EQ(WheelLogRow(3, 1, 5, true), 2);
  EXPECT_EQ(WheelLogRow(5, 1, 5, false), 5);
  EXPECT_EQ(WheelLogRow(3, 1, 5, false), 4);
  // Position 2 is the first tour, count + 1 the last.
  EXPECT_EQ(WheelBrowserPosition(2, 3, true), 2);
  EXPECT_EQ(WheelBrowserPosition(3, 3, true), 2);
  EXPECT_EQ(WheelBrowserPosition(3, 3, false), 4);
  // Three tours occupy positions 2 to 4, so 4 is the end and a further step down has no effect.
  EXPECT_EQ(WheelBrowserPosition(4, 3, false), 4);
}

// ---- Settings ----------------------------------------------------------------------------

TEST(TourDatabaseState, CellWidthsFallBackTo64UnlessSixteenNumbers) {
  // Sixteen different widths, 40 to 55, so that a swapped or lost column would be noticed.
  QStringList sixteen;
  QList<int> widths;
  for (int i = 0; i < 16; ++i) {
    sixteen << QString::number(40 + i);
    widths << 40 + i;
  }
  const QList<int> fallback(16, 64);
  EXPECT_EQ(ParseCellWidths(sixteen.join(u',')), widths);
  EXPECT_EQ(ParseCellWidths(sixteen), widths);  // as the INI reader hands it back
  EXPECT_EQ(ParseCellWidths(QVariant()), fallback);
  EXPECT_EQ(ParseCellWidths(QStringLiteral("1,2,3")), fallback);
  // One bad entry among sixteen discards the whole list, so columns never get a mixture of stored
  // and default widths.
  EXPECT_EQ(ParseCellWidths(sixteen.mid(0, 15).join(u',') + QStringLiteral(",breit")), fallback);
  EXPECT_EQ(ParseCellWidths(sixteen.mid(0, 15).join(u',') + QStringLiteral(",-5")), fallback);
  // Seventeen numbers are refused as well; the count has to fit exactly.
  EXPECT_EQ(ParseCellWidths((sixteen + QStringList{QStringLiteral("7")}).join(u',')), fallback);
  EXPECT_EQ(FormatCellWidths(widths), sixteen.join(u','));
}

TEST(TourDatabaseState, StoredValuesRoundTripAndMCMarkIsOnlyRead) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("settings.ini"));
  {
    // The inner block ends the life of this object, which writes the values to disk, before the
    // file is read again through a second one.
    QSettings settings(file, QSettings::IniFormat);
    const TourDbStoredValues missing = ReadTourDbValues(settings);
    EXPECT_EQ(missing.Cells, QList<int>(16, 64));
    EXPECT_TRUE(missing.CellsSort);
    // An optional keeps "never stored" apart from a stored false, which the round trip below
    // returns as false.
    EXPECT_FALSE(missing.YMark.has_value());
    EXPECT_FALSE(missing.MCMark);
    TourDbStoredValues values;
    values.Cells = QList<int>(16, 80);
    // The last column differs from the rest, so the check also shows that the order is kept.
    values.Cells[15] = 33;
    values.CellsSort = false;
    values.YMark = false;
    values.MMark = true;
    // Set to true on purpose: the key must still be missing from the file afterwards, because
    // writing leaves it out.
    values.MCMark = true;
    WriteTourDbValues(settings, values);
  }
  QSettings settings(file, QSettings::IniFormat);
  EXPECT_FALSE(settings.contains(QStringLiteral("4.0/MCMark")));
  const TourDbStoredValues read = ReadTourDbValues(settings);
  EXPECT_EQ(read.Cells.at(0), 80);
  EXPECT_EQ(read.Cells.at(15), 33);
  EXPECT_FALSE(read.CellsSort);
  EXPECT_EQ(read.YMark, std::optional<bool>(false));
  EXPECT_EQ(read.MMark, std::optional<bool>(true));
  // Entered by hand, since WriteTourDbValues does not store it. A number 1 is read as true.
  settings.setValue(QStringLiteral("4.0/MCMark"), 1);
  EXPECT_TRUE(ReadTourDbValues(settings).MCMark);
}

TEST(TourDatabaseState, TempFolderBelowTheBaseFolder) {
  // The result has no slash at its end, whether or not the base folder had one.
  EXPECT_EQ(TourDbTempFolder(QStringLiteral("/data")), QStringLiteral("/data/temp"));
  EXPECT_EQ(TourDbTempFolder(QStringLiteral("/data/")), QStringLiteral("/data/temp"));
}
