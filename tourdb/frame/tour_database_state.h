#pragma once
// The frame of the tour database window without its widgets: the pages, the
// state the pages share, which page each opening command shows, the hand-over
// when a page is left, the keys and the wheel, and the values the window keeps
// in the settings store. Everything here is plain data and pure functions, so
// the rules can be checked without a window.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

// ---- Pages --------------------------------------------------------------------

// The pages in tab order.
enum class TourDbPage { Tourendaten = 0, Karte, TotalDaten, TBrowser, Logview, Jahresbil, IMEX };
inline constexpr int kTourDbPageCount = 7;

// The tour page's preview picture (Image1): the main chart stretched into it,
// and stored at this size.
inline constexpr int kTourPreviewWidth = 200;
inline constexpr int kTourPreviewHeight = 140;

QList<TourDbPage> AllTourDbPages();
// The object name ("TotalDaten") and the tab caption ("Gesamtdaten").
QString TourDbPageName(TourDbPage page);
QString TourDbPageCaption(TourDbPage page);
// A page named by its object name or its caption ("Touren-Browser",
// "Import/Export" ...); nullopt for any other text.
std::optional<TourDbPage> TourDbPageFromName(const QString& nameOrCaption);

// ---- Shared state ---------------------------------------------------------------

// The first-steps advisor's task the window was opened for.
enum class AdvisorTask : quint8 {
  None = 0,
  CreateRecordSet = 1,
  StoreTour = 2,
  DeleteRecordSet = 3,
  ChangeRecordSet = 4
};

struct TTourDatabaseState {
  QStringList RecordSetList;     // lines of the index file
  QStringList SearchTerms;       // recent search terms, most recent first
  quint8 AdvisorStep = 0;        // AdvisorTask
  qint32 BrowserPosition = 2;    // record number of the browsed tour; 2 is the first
  qint32 ShownAvgHeartRate = 0;  // the browser's average pulse as shown
  bool TourPageModified = false;
  bool ShowFirstRecord = false;
  bool KeepBrowserPosition = false;
  bool MapPictureChanged = false;
  bool SearchRunning = false;
  bool SearchAbort = false;
  bool PreviewScaled = false;
  bool StartTimeChanged = false;
  QString StartTimeAtActivation;
  QString TempFolder;     // base folder + "temp"
  QString LastSearchHit;  // the hit line last made current
};

// BaseFolder with a separator added when missing, then "temp".
QString TourDbTempFolder(const QString& baseFolder);

// True when finishing task closes a window opened for advisorStep (steps 1
// to 4 close with OK once their own task is done).
bool AdvisorTaskClosesWindow(quint8 advisorStep, AdvisorTask task);

// ---- Openings -------------------------------------------------------------------

struct TourDbOpening {
  TourDbPage Page = TourDbPage::Tourendaten;
  QList<TourDbPage> HiddenPages;
  quint8 AdvisorStep = 0;
  bool RecordSetSelectorVisible = true;
  int Height = 0;                 // 0 keeps the designed height
  QString Caption;                // empty keeps "Datenbank"
  bool PresetNewSetName = false;  // advisor step 1: "Übungsdaten" in the new-name box
};

// The page and hidden tabs of an opening command of the main window (the
// handler or one of its twins); nullopt for a command that does not open the
// window. mapPictureExists decides between "Karte" and "Tourendaten".
std::optional<TourDbOpening> OpeningForCommand(const QString& command, bool mapPictureExists = false);
// The opening of the first-steps advisor for its tasks 1 to 4.
std::optional<TourDbOpening> OpeningForAdvisorStep(quint8 step);

// ---- Hand-over when a page is left ---------------------------------------------

// What becomes current: the record set and the browsed record number.
struct TourDbCurrent {
  QString RecordSetName;
  qint32 BrowserPosition = 2;
};

// A search hit "<profile> / <date> / <d,dd> km / <set>.dat / <k-1>".
struct SearchHit {
  QString ProfileFile;
  QString Date;
  QString Distance;  // "12,34 km" as shown
  QString RecordSetFile;
  qint32 Position = 0;  // shown position k - 1
};
// The fields between "/", each without its blank in front and behind. False
// for a line of fewer than five fields, a position that is no whole number
// or a record-set name that would lead out of the data folder.
bool ParseSearchHitLine(const QString& line, SearchHit& hit);
// The record set and record number a selected hit makes current.
std::optional<TourDbCurrent> HandOverFromSearchHit(const QString& line);

// Leaving the log page: the set in the row's "Datensatz" cell (the selector's
// text when it is empty or unusable) and the row's "lfd" number + 1, or 2
// when it does not parse.
TourDbCurrent HandOverFromLogRow(const QString& recordSetCell, const QString& lfdCell, const QString& selectorText);

// The four move buttons of the browser: first, previous, next, last.
struct BrowserMoveState {
  bool First = true, Previous = true, Next = true, Last = true;
  bool operator==(const BrowserMoveState&) const = default;
};
// The buttons for a tour at position of a set holding tourCount tours: one
// tour disables all four, the first tour (2) first and previous, the last
// (count + 1) next and last.
BrowserMoveState MoveButtonsFor(qint32 position, qint32 tourCount);

// The main window's record cursor after the window closed: the browsed
// position when it is beyond the first tour or was asked to be kept, else
// the cursor as it was.
qint32 RecordCursorAfterClose(qint32 currentCursor, qint32 browserPosition, bool keepPosition);

// ---- Keys and wheel ---------------------------------------------------------------

enum class TourDbKeyAction { None, PrintScaled, PrintProportional, PrintPlanner, YearUp, YearDown, YearDoubleClick };
// The year page's character keys: "D" print scaled, "d" proportionally, "P"
// and "p" the planner, "+" and "-" the year, "*" the year box's double click.
// Other pages and other characters: None.
TourDbKeyAction KeyActionFor(TourDbPage activePage, QChar character);

enum class TourDbEscape { None, StopSearch, Close };
// Escape acts only on the browser page: it stops a running search, or else
// closes the window.
TourDbEscape EscapeActionFor(TourDbPage activePage, bool searchRunning);

// A wheel step of exactly +120 is up, every other value down.
inline bool WheelIsUp(int delta) { return delta == 120; }
// The log grid's row after a wheel step: not above firstRow, not past lastRow.
int WheelLogRow(int currentRow, int firstRow, int lastRow, bool up);
// The browsed position after a wheel step; the same position when it cannot
// move (down only while position <= tourCount, up only while position > 2).
qint32 WheelBrowserPosition(qint32 position, qint32 tourCount, bool up);

// ---- Settings store ---------------------------------------------------------------

inline constexpr int kLogColumnCount = 16;
inline constexpr int kDefaultLogColumnWidth = 64;

// "Cells": 16 decimal widths, comma-separated. A value that is not exactly 16
// whole numbers of 0 or more gives 64 for every column.
QList<int> ParseCellWidths(const QVariant& value);
QString FormatCellWidths(const QList<int>& widths);

struct TourDbStoredValues {
  QList<int> Cells = QList<int>(kLogColumnCount, kDefaultLogColumnWidth);
  bool CellsSort = true;      // log grid ascending
  std::optional<bool> YMark;  // missing: check box checked, planner unchanged
  std::optional<bool> MMark;
  bool MCMark = false;  // read only
};

// The window's values below "4.0" of the program's settings.
TourDbStoredValues ReadTourDbValues(QSettings& settings);
// Writes "Cells", "YMark", "MMark" and "CellsSort" (never "MCMark").
void WriteTourDbValues(QSettings& settings, const TourDbStoredValues& values);

// The settings store the window opens: the program's own (the registry key
// Orvexsoft\Trailvex on Windows) unless a test installed another maker.
using TourDbSettingsMaker = std::function<std::unique_ptr<QSettings>()>;
std::unique_ptr<QSettings> OpenTourDbSettings();
void SetTourDbSettingsMaker(TourDbSettingsMaker maker);  // empty restores the program's
