/*
 * Holds the rules of the tour database window as functions that turn plain values into plain
 * results: which page a command opens, which tour is handed over, and what buttons, keys and wheel
 * do. The page table is the base for names, captions and the lists of hidden pages. Positions
 * handed over count the first tour as 2, so a set of n tours runs from 2 to n + 1, and the
 * hand-over, button and wheel functions all rely on this. The last part reads and writes the
 * window's stored values through a QSettings object that a replaceable maker can supply.
 */
#include "tourdb/frame/tour_database_state.h"

#include "platform/format_settings.h"
#include "tourdb/store/stored_names.h"

#include <QSettings>

// ---- Pages --------------------------------------------------------------------

namespace {

struct PageNames {
  TourDbPage Page;
  const char* Name;
  const char* Caption;
};

// The rows must stand in the order of the TourDbPage values, because NamesOf uses the value as the
// index. AllTourDbPages returns the pages in this order too.
constexpr PageNames kPages[] = {
    {TourDbPage::Tourendaten, "Tourendaten", "Tourendaten"},
    {TourDbPage::Karte, "Karte", "Karte"},
    {TourDbPage::TotalDaten, "TotalDaten", "Gesamtdaten"},
    {TourDbPage::TBrowser, "TBrowser", "Touren-Browser"},
    {TourDbPage::Logview, "Logview", "Logview"},
    {TourDbPage::Jahresbil, "Jahresbil", "Jahresbilanz"},
    {TourDbPage::IMEX, "IMEX", "Import/Export"},
};

// There is no range check, so a value cast from an unchecked number could read beyond the table.
const PageNames& NamesOf(TourDbPage page) { return kPages[static_cast<int>(page)]; }

}  // namespace

QList<TourDbPage> AllTourDbPages() {
  QList<TourDbPage> pages;
  for (const PageNames& names : kPages) pages << names.Page;
  return pages;
}

QString TourDbPageName(TourDbPage page) { return QString::fromLatin1(NamesOf(page).Name); }
QString TourDbPageCaption(TourDbPage page) { return QString::fromLatin1(NamesOf(page).Caption); }

// The comparison is exact, including case. Both spellings lead to the same page: "TotalDaten" and
// "Gesamtdaten" give TotalDaten. Unknown text gives no page.
std::optional<TourDbPage> TourDbPageFromName(const QString& nameOrCaption) {
  for (const PageNames& names : kPages)
    if (nameOrCaption == QLatin1String(names.Name) || nameOrCaption == QLatin1String(names.Caption)) return names.Page;
  return std::nullopt;
}

// ---- Shared state ---------------------------------------------------------------

QString TourDbTempFolder(const QString& baseFolder) {
  // An empty base stays empty; otherwise the result would be "/temp" at the root of the file
  // system.
  if (baseFolder.isEmpty()) return {};
  QString folder = baseFolder;
  // Either kind of slash counts as an ending, so "/data" and "/data/" both give "/data/temp". The
  // result itself has no slash at the end.
  if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
  return folder + QStringLiteral("temp");
}

// The step is compared with the number behind the task, so the AdvisorTask values have to agree
// with steps 1 to 4. Outside that range, as with step 0, the window stays open.
bool AdvisorTaskClosesWindow(quint8 advisorStep, AdvisorTask task) {
  return advisorStep >= 1 && advisorStep <= 4 && advisorStep == static_cast<quint8>(task);
}

// ---- Openings -------------------------------------------------------------------

namespace {

// Built from the page table, so a page added there is hidden without a change here.
QList<TourDbPage> AllBut(TourDbPage shown) {
  QList<TourDbPage> hidden;
  for (TourDbPage page : AllTourDbPages())
    if (page != shown) hidden << page;
  return hidden;
}

// Fields not set here keep the defaults of TourDbOpening; callers change only what differs.
TourDbOpening PageWithoutImportExport(TourDbPage page) {
  TourDbOpening opening;
  opening.Page = page;
  opening.HiddenPages = {TourDbPage::IMEX};
  return opening;
}

bool IsOneOf(const QString& command, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (command == QLatin1String(name)) return true;
  return false;
}

}  // namespace

// Commands are matched by their exact handler names, and one that is not listed gives no opening.
std::optional<TourDbOpening> OpeningForCommand(const QString& command, bool mapPictureExists) {
  if (IsOneOf(command, {"Tourendaten1Click", "SpeedTourinfosClick", "TourendatenClick"}))
    return PageWithoutImportExport(TourDbPage::Tourendaten);
  if (IsOneOf(command, {"Gesamtdaten1Click", "RxSpeedButton4Click", "Gesamtdaten2Click"}))
    return PageWithoutImportExport(TourDbPage::TotalDaten);
  if (IsOneOf(command, {"TourenBrowser1Click", "GesamtdatenwartungClick", "SpeedButton5Click"}))
    return PageWithoutImportExport(TourDbPage::TBrowser);
  if (IsOneOf(command, {"Logview1Click", "Logview2Click", "RxSpeedButton1Click"}))
    return PageWithoutImportExport(TourDbPage::Logview);
  if (IsOneOf(command,
              {"Jahresbilanz1Click", "Jahresbilanz2Click", "RxSpeedButton7Click", "Jahresplaneranspringen1Click"})) {
    TourDbOpening opening = PageWithoutImportExport(TourDbPage::Jahresbil);
    opening.RecordSetSelectorVisible = false;
    return opening;
  }
  if (IsOneOf(command, {"Karte1Click", "Karte2Click", "MapClick"})) {
    // Without a map picture the map page would have nothing to show, so the tour data page opens
    // instead, and the record set selector is visible only in that case.
    TourDbOpening opening = PageWithoutImportExport(mapPictureExists ? TourDbPage::Karte : TourDbPage::Tourendaten);
    opening.RecordSetSelectorVisible = !mapPictureExists;
    return opening;
  }
  if (IsOneOf(command, {"Datensatzexportieren1Click", "ImportExport1Click"})) {
    TourDbOpening opening;
    opening.Page = TourDbPage::IMEX;
    opening.HiddenPages = AllBut(TourDbPage::IMEX);
    opening.RecordSetSelectorVisible = false;
    opening.Height = 315;
    opening.Caption = QStringLiteral("Import/Export-Schnittstelle");
    return opening;
  }
  return std::nullopt;
}

std::optional<TourDbOpening> OpeningForAdvisorStep(quint8 step) {
  if (step < 1 || step > 4) return std::nullopt;
  TourDbOpening opening;
  // Steps 1 and 3 work on the totals page, 2 and 4 on the tour data page. Only step 1 presets a
  // name for a new set.
  const bool totals = step == 1 || step == 3;
  opening.Page = totals ? TourDbPage::TotalDaten : TourDbPage::Tourendaten;
  opening.HiddenPages = AllBut(opening.Page);
  opening.AdvisorStep = step;
  opening.PresetNewSetName = step == 1;
  return opening;
}

// ---- Hand-over ---------------------------------------------------------------------

namespace {

// One blank in front and one behind belong to the " / " separator.
QString HitField(QString field) {
  // At most one blank goes from each end, so further blanks that belong to the value survive.
  if (field.startsWith(u' ')) field.remove(0, 1);
  if (field.endsWith(u' ')) field.chop(1);
  return field;
}

}  // namespace

bool ParseSearchHitLine(const QString& line, SearchHit& hit) {
  const QStringList fields = line.split(u'/');
  // Profile, date, distance, record set and position are the five parts that must be present.
  if (fields.size() < 5) return false;
  // A profile name never holds "/", so the last four fields are fixed and
  // anything before them is the profile's.
  const qsizetype n = fields.size();
  // Filled separately and copied at the end, so that hit stays untouched when the line is refused.
  SearchHit parsed;
  // The split pieces in front are joined again: "x/a / D / 12 / S / 4" has 6 fields, the first 2
  // become "x/a ", and HitField leaves "x/a".
  parsed.ProfileFile = HitField(fields.mid(0, n - 4).join(u'/'));
  parsed.Date = HitField(fields.at(n - 4));
  parsed.Distance = HitField(fields.at(n - 3));
  parsed.RecordSetFile = HitField(fields.at(n - 2));
  bool ok = false;
  parsed.Position = HitField(fields.at(n - 1)).trimmed().toInt(&ok);
  if (!ok || parsed.Position < 1) return false;
  if (!IsSafeStoredName(parsed.RecordSetFile)) return false;
  hit = parsed;
  return true;
}

std::optional<TourDbCurrent> HandOverFromSearchHit(const QString& line) {
  SearchHit hit;
  if (!ParseSearchHitLine(line, hit)) return std::nullopt;
  // Hits count tours from 1, browser positions from 2, so hit 1 becomes position 2.
  return TourDbCurrent{hit.RecordSetFile, hit.Position + 1};
}

TourDbCurrent HandOverFromLogRow(const QString& recordSetCell, const QString& lfdCell, const QString& selectorText) {
  TourDbCurrent current;
  const QString set = recordSetCell.trimmed();
  // An empty or refused cell falls back to the record set chosen in the selector.
  current.RecordSetName = !set.isEmpty() && IsSafeStoredName(set) ? set : selectorText;
  bool ok = false;
  const int lfd = lfdCell.trimmed().toInt(&ok);
  // Row number 3 becomes position 4. Text that is no number, or a number below 1, leads to
  // position 2, the first tour.
  current.BrowserPosition = ok && lfd >= 1 ? lfd + 1 : 2;
  return current;
}

BrowserMoveState MoveButtonsFor(qint32 position, qint32 tourCount) {
  BrowserMoveState state;
  if (tourCount <= 1) return BrowserMoveState{false, false, false, false};
  // With 5 tours the positions run from 2 to 6: at 2 there is nothing before, at 6 nothing after.
  // Between them the buttons keep the defaults of BrowserMoveState.
  if (position <= 2) state.First = state.Previous = false;
  if (position >= tourCount + 1) state.Next = state.Last = false;
  return state;
}

qint32 RecordCursorAfterClose(qint32 currentCursor, qint32 browserPosition, bool keepPosition) {
  // The condition groups as (browserPosition > 2 || keepPosition). Position 2 alone does not count
  // as a choice: with the cursor at 7 it stays 7, while position 5 moves it to 5.
  return browserPosition > 2 || keepPosition ? browserPosition : currentCursor;
}

// ---- Keys and wheel ------------------------------------------------------------------

TourDbKeyAction KeyActionFor(TourDbPage activePage, QChar character) {
  if (activePage != TourDbPage::Jahresbil) return TourDbKeyAction::None;
  // Case matters only for D, where the two letters select different printouts.
  switch (character.unicode()) {
    case u'D':
      return TourDbKeyAction::PrintScaled;
    case u'd':
      return TourDbKeyAction::PrintProportional;
    case u'P':
    case u'p':
      return TourDbKeyAction::PrintPlanner;
    case u'+':
      return TourDbKeyAction::YearUp;
    case u'-':
      return TourDbKeyAction::YearDown;
    case u'*':
      return TourDbKeyAction::YearDoubleClick;
    default:
      return TourDbKeyAction::None;
  }
}

TourDbEscape EscapeActionFor(TourDbPage activePage, bool searchRunning) {
  if (activePage != TourDbPage::TBrowser) return TourDbEscape::None;
  // A running search takes precedence, so Escape first stops it and closes the window only once no
  // search is running.
  return searchRunning ? TourDbEscape::StopSearch : TourDbEscape::Close;
}

int WheelLogRow(int currentRow, int firstRow, int lastRow, bool up) {
  // At either end the row is returned unchanged, so the wheel does not run past the list or wrap
  // around.
  if (up) return currentRow > firstRow ? currentRow - 1 : currentRow;
  return currentRow < lastRow ? currentRow + 1 : currentRow;
}

qint32 WheelBrowserPosition(qint32 position, qint32 tourCount, bool up) {
  // Keeps to the range 2 to tourCount + 1 used by MoveButtonsFor: with 5 tours, down goes from 5
  // to 6 and then stays at 6; up stops at 2.
  if (up) return position - 1 > 1 ? position - 1 : position;
  return position <= tourCount ? position + 1 : position;
}

// ---- Settings store --------------------------------------------------------------------

namespace {

// Reading and writing share this group; another name would make values already stored unreachable.
const QString kGroup = QStringLiteral("4.0");

// The INI reader hands back an unquoted "a,b,c" as a list.
QString ValueText(const QVariant& value) {
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(u',');
  return value.toString();
}

// No value means the entry is missing or unreadable, which callers can thus tell from a stored
// false. Numbers are accepted as well: 0 is false, any other is true.
std::optional<bool> BoolValue(const QSettings& settings, const QString& name) {
  if (!settings.contains(name)) return std::nullopt;
  const QString text = ValueText(settings.value(name)).trimmed();
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const int number = text.toInt(&ok);
  if (!ok) return std::nullopt;
  return number != 0;
}

TourDbSettingsMaker& Maker() {
  static TourDbSettingsMaker maker;
  return maker;
}

}  // namespace

// All or nothing: a wrong count or one bad width discards the whole list, so the result has
// kLogColumnCount entries in every case. A missing setting arrives as empty text and also ends in
// the defaults.
QList<int> ParseCellWidths(const QVariant& value) {
  const QList<int> fallback(kLogColumnCount, kDefaultLogColumnWidth);
  const QStringList parts = ValueText(value).split(u',');
  if (parts.size() != kLogColumnCount) return fallback;
  QList<int> widths;
  for (const QString& part : parts) {
    bool ok = false;
    const int width = part.trimmed().toInt(&ok);
    if (!ok || width < 0) return fallback;
    widths << width;
  }
  return widths;
}

QString FormatCellWidths(const QList<int>& widths) {
  QStringList parts;
  for (int width : widths) parts << IntToStr(width);
  return parts.join(u',');
}

TourDbStoredValues ReadTourDbValues(QSettings& settings) {
  TourDbStoredValues values;
  settings.beginGroup(kGroup);
  values.Cells = ParseCellWidths(settings.value(QStringLiteral("Cells")));
  values.CellsSort = BoolValue(settings, QStringLiteral("CellsSort")).value_or(true);
  // YMark and MMark get no default here, so the caller can see that nothing was stored.
  values.YMark = BoolValue(settings, QStringLiteral("YMark"));
  values.MMark = BoolValue(settings, QStringLiteral("MMark"));
  values.MCMark = BoolValue(settings, QStringLiteral("MCMark")).value_or(false);
  settings.endGroup();
  return values;
}

void WriteTourDbValues(QSettings& settings, const TourDbStoredValues& values) {
  settings.beginGroup(kGroup);
  settings.setValue(QStringLiteral("Cells"), FormatCellWidths(values.Cells));
  // A mark without a value is not written, which leaves an entry already in the store as it is.
  if (values.YMark) settings.setValue(QStringLiteral("YMark"), *values.YMark);
  if (values.MMark) settings.setValue(QStringLiteral("MMark"), *values.MMark);
  settings.setValue(QStringLiteral("CellsSort"), values.CellsSort);
  settings.endGroup();
  // Writes the values out now instead of leaving it to a later moment chosen by QSettings.
  settings.sync();
}

std::unique_ptr<QSettings> OpenTourDbSettings() {
  // An installed maker replaces the user's native store completely. The caller owns the returned
  // object in both cases.
  if (Maker()) return Maker()();
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvexsoft"),
                                     QStringLiteral("Trailvex"));
}

void SetTourDbSettingsMaker(TourDbSettingsMaker maker) { Maker() = std::move(maker); }
