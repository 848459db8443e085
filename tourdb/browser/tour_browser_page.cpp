/*
 * Shows one tour of the open record set at a time and lets the user step through the set, search
 * the sets, correct a tour in place, delete it or load its profile. Two sources fill the same
 * boxes: the observer call ShowTourFields for a record of the open set, and ShowSelectedHit, which
 * reads a hit's profile file without moving the browser. The place in the set is shared through
 * window_.State.BrowserPosition, the tour number plus one: the first tour is 2, the last
 * TourCount() + 1. Searches run synchronously with the page as their view, then HandleHits shows
 * the first hit or the current record.
 */
#include "tourdb/browser/tour_browser_page.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/partial_profile_readers.h"
#include "model/profile_codec.h"
#include "model/profile_file.h"
#include "model/read_list.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/file_lock.h"
#include "platform/format_settings.h"
#include "tourdb/balance/day_entry_viewer.h"
#include "tourdb/balance/year_page.h"
#include "tourdb/browser/extended_search_dialog.h"
#include "tourdb/browser/hit_sort.h"
#include "tourdb/frame/outside_programs.h"
#include "tourdb/frame/rating_stars.h"
#include "tourdb/frame/tour_database_links.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/old_record_set_conversion.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/stored_names.h"
#include "tourdb/store/year_balance_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Height of the notes panel in pixels. RollNotes also takes it as the running time in
// milliseconds, so the panel slides at one pixel per millisecond.
constexpr int kNotesHeight = 184;
const QString kNoDataSet = QStringLiteral("\rEs ist kein Datensatz gewählt!");

QString Fixed2(double value) { return FormatFloat(QStringLiteral("0.00"), value); }

// "h:mm:ss" with the hours written with at least two digits.
QString TwoDigitHours(const QString& duration) {
  // A colon at index 1 means a single hour digit: "7:05:00" becomes "07:05:00". Longer hours such
  // as "123:05:00" and text without a colon come back unchanged.
  const int colon = duration.indexOf(QLatin1Char(':'));
  if (colon == 1) return QLatin1Char('0') + duration;
  return duration;
}

// Uses CombineDurations as the checker: the text counts as a duration when it can be added to an
// empty one. Blank text is refused by the separate test, whatever CombineDurations makes of it.
bool IsDuration(const QString& text) {
  QString ignored;
  return CombineDurations(QString(), text.trimmed(), 1, ignored) && !text.trimmed().isEmpty();
}

// The counter of a shown hit: its tour's number and the tours of its set,
// counted as the browser counts the current set. Empty for a line that
// names no tour.
QString HitCounter(const QString& line) {
  SearchHit hit;
  if (!ParseSearchHitLine(line, hit)) return {};
  int count = 0;
  // The open set's count is taken from the totals in memory. For another set it is worked out from
  // the file size alone, so a hit can be counted without opening its set.
  if (hit.RecordSetFile.compare(Options.RecordSetName, Qt::CaseInsensitive) == 0 && RecordSetTotals) {
    count = RecordSetTotals->TourCount;
  } else {
    const QString path = RecordSetPath(hit.RecordSetFile);
    // A set whose file is not found keeps the count 0, so its fifth tour would read "5/0".
    if (!path.isEmpty()) count = TourRecordCount(QFileInfo(path).size());
  }
  return QString::number(hit.Position) + QLatin1Char('/') + QString::number(count);
}

}  // namespace

// One hooks object for the whole program, made at the first call. Callers test an entry before
// using it: an empty one means the built-in action or, as with ShowMapPage, no action.
TourBrowserHooks& TourBrowser() {
  static TourBrowserHooks hooks;
  return hooks;
}

// ---- Pure parts -----------------------------------------------------------------

std::optional<HitProfileValues> ReadHitProfile(const QString& path) {
  // Reads the profile line by line and stops at the first thing it cannot use, returning what it
  // has so far. Nothing at all comes back only when the file cannot be loaded. Texts not reached
  // stay null, and ShowSelectedHit takes that as "leave the box as it is".
  QByteArray text;
  try {
    if (!TMyReadList::LoadText(path, true, text)) return std::nullopt;
  } catch (const ReadListError&) {
    return std::nullopt;
  }
  HitProfileValues v;
  ProfileLines lines(std::move(text));
  const char separator = ProfileDecimalSeparator();
  lines.ReadLine();  // magic
  // Room for the longest split below: 16 separators and a rest make 17 fields. The array is used
  // again for each split line, so a field must be taken over before the next split.
  std::array<QByteArrayView, 17> f;
  // The header: version, maximum and minimum altitude, chart height and
  // width, the scales; eight fields, of which the first two are read.
  SplitProfileLine(lines.ReadLine(), 7, f.data());
  // Without a readable version the layout of the later lines is unknown, so reading ends here with
  // the texts still null.
  if (!ProfileToInt(f[0], v.Version)) return v;
  v.MaxAltitude = ProfileTextOf(f[1]);
  // Skips the rest of the first section. When its end mark is missing or is the last line, there
  // is no summary to read and only the altitude is returned.
  while (!lines.EndOfList())
    if (lines.ReadLine() == ProfileSectionEnd) break;
  if (lines.EndOfList()) return v;

  // The summary: 15 fields and a rest up to version 102, 16 and a rest later.
  const int separators = v.Version <= 102 ? 15 : 16;
  const QByteArrayView summary = lines.ReadLine();
  SplitProfileLine(summary, separators, f.data());
  double number = 0;
  // A number that does not convert ends the reading. If the maximum speed in field 3 is bad, for
  // example, distance, ascent and descent are already set, while the speeds, heart rates, date and
  // name stay unset.
  if (!ProfileToFloat(f[0], separator, number)) return v;
  // Stored in hundredths: 4250 becomes 42.50. The maximum speed is scaled the same way.
  v.Distance = Fixed2(number * 0.01);
  v.Ascent = ProfileTextOf(f[1]);
  v.Descent = ProfileTextOf(f[2]);
  if (!ProfileToFloat(f[3], separator, number)) return v;
  v.MaxSpeed = Fixed2(number * 0.01);
  // With both trailing fields filled, the average speed is the last of them, taken as it stands.
  // Otherwise it comes from field 4 in hundredths, where 1850 gives 18.50.
  if (!f[14].isEmpty() && !f[15].isEmpty()) {
    if (!ProfileToFloat(f[15], separator, number)) return v;
    v.AvgSpeed = Fixed2(number);
  } else {
    if (!ProfileToFloat(f[4], separator, number)) return v;
    v.AvgSpeed = Fixed2(number * 0.01);
  }
  v.AvgHeartRate = ProfileTextOf(f[5]);
  v.PeakHeartRate = ProfileTextOf(f[6]);
  if (lines.EndOfList()) return v;

  // The date line: date, start, duration, level, category and the tour name.
  SplitProfileLine(lines.ReadLine(), 5, f.data());
  // Set before the date is checked, so the caller can tell a profile with an unusable date from
  // one that ends before this line.
  v.DateLineRead = true;
  // The pattern below wants four year digits, so a short year has to be expanded before the
  // conversion. An invalid date ends the reading, and duration, level, category, name and comments
  // then stay unset as well.
  QString dateText = ProfileTextOf(f[0]).trimmed();
  ExpandTwoDigitYear(dateText);
  const QDate date = QDate::fromString(dateText, QStringLiteral("dd.MM.yyyy"));
  if (!date.isValid()) return v;
  v.Date = date.toString(QStringLiteral("dd.MM.yyyy"));
  v.Duration = ProfileTextOf(f[2]);
  int level = 0, category = 0;
  if (!ProfileToInt(f[3], level)) return v;
  // Level is set before the category is tried. A result with a category therefore has a level too,
  // and ShowSelectedHit relies on that when it reads both.
  v.Level = level;
  if (!ProfileToInt(f[4], category)) return v;
  v.Category = category;
  // The split stops after five separators, so this field is the whole rest of the line and a
  // separator inside the tour name does not cut it short.
  v.TourName = ProfileTextOf(f[5]);

  // The comments come after the second section end from version 5 on, and after the first in older
  // files. Counting starts behind the date line, so the end mark skipped above is not included.
  const int sections = v.Version > 4 ? 2 : 1;
  int seen = 0;
  while (!lines.EndOfList()) {
    const QByteArrayView line = lines.ReadLine();
    // End marks are counted and left out of the comments. A further mark behind the needed ones
    // does not end the reading; the lines after it are still collected.
    if (line == ProfileSectionEnd) {
      ++seen;
      continue;
    }
    if (seen >= sections) v.Comments << ProfileTextOf(line);
  }
  return v;
}

// Works out the set's totals after one tour was replaced, from the header and the two versions of
// the tour alone, without reading the other tours. Sums lose the old value and gain the new one.
// "out" is written only on success, so a false return leaves the caller's header as it was.
bool InPlaceHeader(const TTotType& header, const TTourRecord& before, const TTourRecord& after, int shownAvgHeartRate,
                   const QString& uneditedDuration, TTotType& out) {
  const int count = header.TourCount;
  if (!IsDuration(after.Duration)) return false;
  // Takes off the value the page showed before the edit, not the one in "before". With a sum of
  // 420, a shown 140 and a new 150 the result is 430. A set with fewer than two tours has just the
  // new value as its sum.
  int heartRateSum = count < 2 ? 0 : header.AvgHeartRateSum - shownAvgHeartRate;
  heartRateSum += after.AvgHeartRate;

  QString total;
  // With a single tour, or a total that was never built up, there is nothing to subtract from and
  // the tour's own duration becomes the total.
  if (count < 2 || header.TotalDuration.trimmed() == QLatin1String("00:00:00")) {
    total = after.Duration;
  } else {
    QString remaining;
    // Mode 0 takes the first duration off the second, mode 1 adds them. A total of 10:00:00 with a
    // tour changed from 2:00:00 to 2:30:00 goes through 8:00:00 to 10:30:00. A text that does not
    // convert in either step ends with false.
    if (!CombineDurations(uneditedDuration, header.TotalDuration, 0, remaining)) return false;
    if (!CombineDurations(remaining, after.Duration, 1, total)) return false;
    total = TwoDigitHours(total);
  }

  TTotType h = header;
  h.AvgSpeedSum += after.AvgSpeed - before.AvgSpeed;
  h.TotalDuration = total.left(12);
  h.TotalDistance += after.Distance - before.Distance;
  h.TotalAscent += after.Ascent - before.Ascent;
  h.TotalDescent += after.Descent - before.Descent;
  // The maxima can only rise here. If the tour holding the highest value is lowered, the header
  // keeps the old maximum, because the next highest value is not known from the header and this
  // one tour.
  if (after.MaxAltitude > h.MaxAltitude) h.MaxAltitude = after.MaxAltitude;
  if (h.MaxSpeed < after.MaxSpeed) h.MaxSpeed = after.MaxSpeed;
  h.AvgHeartRateSum = heartRateSum;
  if (h.PeakHeartRate < after.PeakHeartRate) h.PeakHeartRate = after.PeakHeartRate;
  out = h;
  return true;
}

// Turns the typed text into a tour number within the set: with 50 tours "80" gives 50, and "0" or
// "-3" gives 1. The lower limit is applied last, so the result is at least 1 even for an empty
// set. Text that is no number gives no value.
std::optional<int> JumpNumber(const QString& text, int tourCount) {
  int n = 0;
  if (!TryStrToInt(text, n)) return std::nullopt;
  if (n > tourCount) n = tourCount;
  if (n <= 0) n = 1;
  return n;
}

// ---- Building -----------------------------------------------------------------------

QWidget* MakeTourBrowserPage(TFormTourenDaten& window) { return new TTourBrowserPage(window); }

TTourBrowserPage::TTourBrowserPage(TFormTourenDaten& window) : window_(window) {
  setObjectName(QStringLiteral("TBrowser"));
  Build();
  // Registered after Build, because the observer methods write straight into the widgets made
  // there.
  window_.AddPageObserver(this);
  // These links are kept in the window and may be called when the page is gone already. The
  // guarded pointer turns such a call into nothing.
  window_.Links.RollInNotes = [page = QPointer<TTourBrowserPage>(this)] {
    if (page) page->RollNotes(false);
  };
  window_.Links.RefreshOutsideButton = [page = QPointer<TTourBrowserPage>(this)] {
    if (page) page->UpdateStartButton();
  };
}

TTourBrowserPage::~TTourBrowserPage() {
  // The filter goes in at the first show, so a page that was never shown has none to take out.
  if (filterInstalled_) qApp->removeEventFilter(this);
  // A page that goes with its window finds the window's members gone already.
  if (TFormTourenDaten::Current() == &window_) window_.RemovePageObserver(this);
}

// Creates the widgets, then lays them out, then connects them. The connections come last so that
// filling the boxes here does not set off any of the handlers. The widgets belong to the page or
// to one of its children and are deleted with it.
void TTourBrowserPage::Build() {
  auto lineEdit = [this](const char* name, const QString& hint = QString()) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) box->setToolTip(hint);
    return box;
  };
  auto button = [this](const char* name, const QString& caption, const QString& hint = QString()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // In a dialog, Qt lets Enter press an auto-default button. Enter has its own meaning in the
    // search box and the hit list, so the page's buttons must not take it.
    b->setAutoDefault(false);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
  };
  auto rating = [this](const char* name) {
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    // The lists hold 1 to 6. Any other stored rating finds no entry and leaves the box without a
    // choice, which ReadEditedBoxes reads as "keep the stored value".
    for (int i = 1; i <= 6; ++i) box->addItem(QString::number(i));
    return box;
  };

  Label63 = new QLabel(QStringLiteral("0"), this);
  Label63->setObjectName(QStringLiteral("Label63"));
  Edit29 = lineEdit("Edit29");
  // The same 20 characters that ReadEditedBoxes takes for the record. The two limits must agree,
  // or text the user sees would be cut off when it is stored.
  Edit29->setMaxLength(20);
  Edit14 = lineEdit("Edit14");
  Edit14->setReadOnly(true);
  Edit15 = lineEdit("Edit15");
  Edit16 = lineEdit("Edit16");
  // Enough for "hh:mm:ss", and the same length ReadEditedBoxes takes over.
  Edit16->setMaxLength(8);
  Edit23 = rating("Edit23");
  Edit24 = rating("Edit24");
  Edit17 = lineEdit("Edit17");
  Edit18 = lineEdit("Edit18");
  Edit19 = lineEdit("Edit19");
  Edit20 = lineEdit("Edit20");
  Edit21 = lineEdit("Edit21");
  Edit25 = lineEdit("Edit25");
  Edit26 = lineEdit("Edit26");
  Edit22 = lineEdit("Edit22");
  for (int i = 0; i < 6; ++i) {
    LevelStars[i] = NewRatingStarCell(this, 15 + i);
    CategoryStars[i] = NewRatingStarCell(this, 33 + i);
  }

  Image2 = new QLabel(this);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setMinimumSize(200, 120);
  // A label has no signals for a double click or a right click, so eventFilter picks up both for
  // the preview.
  Image2->installEventFilter(this);
  MapBut = button("MapBut", QStringLiteral("Karte anzeigen"));
  GoogleBut = button("GoogleBut", QStringLiteral("Google Earth"));
  BBrowsanfang = button("BBrowsanfang", QStringLiteral("|<"), QStringLiteral("Erster Datensatz"));
  BBrowsvor = button("BBrowsvor", QStringLiteral("<"), QStringLiteral("Zurück"));
  BBrowsback = button("BBrowsback", QStringLiteral(">"), QStringLiteral("Vor"));
  BBrowsEnd = button("BBrowsEnd", QStringLiteral(">|"), QStringLiteral("Letzter Datensatz"));
  BitBtn14 = button("BitBtn14", QStringLiteral("Zufall"), QStringLiteral("Läßt Orakel würfeln... "));
  RxSpeedButton18 = button("RxSpeedButton18", QStringLiteral("..."), QStringLiteral("Position anspringen"));
  BitBtn18 = button("BitBtn18", QStringLiteral("&Ändern"), QStringLiteral("Änderungen abspeichern"));
  BBDelete = button("BBDelete", QStringLiteral("Delete"), QStringLiteral("Gewählte Tour löschen"));
  BitBtn25 = button("BitBtn25", QStringLiteral("Bemerkungen"), QStringLiteral("Bemerkungen ein-/ausblenden"));
  BitBtn4 = button("BitBtn4", QStringLiteral("&Laden"), QStringLiteral("Tourenprofil laden"));
  BitBtn16 = button("BitBtn16", QStringLiteral("Sta&rt"), QStringLiteral("Anwendung starten"));

  Edit28 = new QComboBox(this);
  Edit28->setObjectName(QStringLiteral("Edit28"));
  Edit28->setEditable(true);
  // Enter must not add the typed text to the list by itself. A term is remembered by HandleHits,
  // and only after a keyword search that found something.
  Edit28->setInsertPolicy(QComboBox::NoInsert);
  Edit28->addItems(window_.State.SearchTerms);
  // Filling an empty combo box makes its first entry current; the search box is to start blank all
  // the same.
  Edit28->setCurrentText(QString());
  CheckBox2 = new QCheckBox(QStringLiteral("Da&tensatz"), this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox2->setToolTip(QStringLiteral("Nur in aktuellem Datensatz suchen"));
  BBSuch = button("BBSuch", QStringLiteral("&Suche"), QStringLiteral("Keyword suchen"));
  BBEWS = button("BBEWS", QStringLiteral("&ESuche"), QStringLiteral("Erweiterte Suche"));
  Mapsearch = button("Mapsearch", QStringLiteral("&Karten"), QStringLiteral("Kartenverknüpfungen suchen"));
  BBClear = button("BBClear", QStringLiteral("S&naps."), QStringLiteral("Snapshotverknüpfungen suchen"));
  btnSAgain = button("btnSAgain", QStringLiteral("<<"), QStringLiteral("Letztes Suchergebnis"));
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->installEventFilter(this);
  Label90 = new QLabel(QStringLiteral("Begriff gefunden in"), this);
  Label90->setObjectName(QStringLiteral("Label90"));

  // The notes panel slides down from above its holder.
  notesHolder_ = new QWidget(this);
  notesHolder_->setObjectName(QStringLiteral("NotesPanel"));
  notesHolder_->setFixedHeight(kNotesHeight);
  Memo2 = new QPlainTextEdit(notesHolder_);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setReadOnly(true);
  // Placed a full panel height above the holder, which clips it, so nothing of it can be seen at y
  // = -184. The width of 260 is provisional; RollNotes takes the real one from the holder.
  Memo2->setGeometry(0, -kNotesHeight, 260, kNotesHeight);
  // Being hidden is the mark for "notes closed" that NotesShown, RollNotes and ToggleNotes test;
  // the position alone does not count.
  Memo2->hide();

  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  QAction* middle = PopupMenu2->addAction(QStringLiteral("Springe zur Mitte"), this, [this] { Middle(); });
  middle->setObjectName(QStringLiteral("SpringezurMitte1"));
  QAction* jump = PopupMenu2->addAction(QStringLiteral("Springe zur Position xy"), this, [this] { JumpToPosition(); });
  jump->setObjectName(QStringLiteral("SpringezurPositionxy1"));
  PopupMenu12 = new QMenu(this);
  PopupMenu12->setObjectName(QStringLiteral("PopupMenu12"));
  // The numbers are the kinds of SearchLinks, which index its tables. Kind 1, the snapshots, has
  // its own button and is not in this menu.
  PopupMenu12->addAction(QStringLiteral("Karten-Verknüpfungen suchen"), this, [this] { SearchLinks(0); })
      ->setObjectName(QStringLiteral("KartenVerknuepfungen1"));
  PopupMenu12->addAction(QStringLiteral("KMZ-Verknüpfungen suchen"), this, [this] { SearchLinks(2); })
      ->setObjectName(QStringLiteral("KMZVerknuepfungen1"));
  PopupMenu12->addAction(QStringLiteral("GPS basierte Daten suchen"), this, [this] { SearchLinks(3); })
      ->setObjectName(QStringLiteral("GPSbasierteDaten1"));
  // The search buttons' menu: the last search result back.
  PopupMenu13 = new QMenu(this);
  PopupMenu13->setObjectName(QStringLiteral("PopupMenu13"));
  PopupMenu13->addAction(QStringLiteral("Letztes Suchergebnis"), this, [this] { RestoreLastResult(); })
      ->setObjectName(QStringLiteral("LetztesSuchergebnisrestaurieren1"));
  PopupMenu4 = new QMenu(this);
  PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
  PopupMenu4->addAction(QStringLiteral("Laden"), this, [this] { LoadShown(); })
      ->setObjectName(QStringLiteral("Laden2"));
  PopupMenu4->addAction(QStringLiteral("Einsehen"), this, [this] { ViewShownEntry(); })
      ->setObjectName(QStringLiteral("Einsehen1"));
  QMenu* yearEntry = PopupMenu4->addMenu(QStringLiteral("Kalenderaufnahme"));
  yearEntry->setObjectName(QStringLiteral("Kalenderaufnahme2"));
  yearEntry->addAction(QStringLiteral("Biketour"), this, [this] { Bikemode1Click(false); })
      ->setObjectName(QStringLiteral("Bikemode1"));
  yearEntry->addAction(QStringLiteral("Wandertour"), this, [this] { Bikemode1Click(true); })
      ->setObjectName(QStringLiteral("Wandermode1"));
  // Each caption is also the command: it is handed to the hook as text and compared again below. A
  // caption changed here without its comparison would leave a menu entry that does nothing.
  for (const char* caption :
       {"Überblenden", "Tour verketten", "Tour zu Abspieldatei hinzufügen", "Preview-Bitmap kopieren"}) {
    const QString command = QString::fromUtf8(caption);
    PopupMenu4->addAction(command, this, [this, command] {
      // Works on the selected hit if there is one, otherwise on the tour in the boxes. It is
      // looked up when the command is chosen, not when the menu is built.
      const QString profile = HitSelected() ? SelectedHitProfile() : Edit14->text();
      // A hook that is set takes over all four commands, and none of the built-in actions below
      // runs.
      if (TourBrowser().PreviewMenuCommand) {
        TourBrowser().PreviewMenuCommand(command, profile);
      } else if (command == QStringLiteral("Überblenden")) {
        // The window closes only when the overlay worked; after a failure the user stays on the
        // page.
        if (OverlayStoredTour(profile)) window_.done(kTourLoadedResult);
      } else if (command == QStringLiteral("Tour verketten")) {
        // A tour can only be chained to a recording that is loaded. Without one the command does
        // nothing and the window stays open.
        if (Options.RecordingLoaded) {
          ChainStoredTour(profile);
          window_.done(TFormTourenDaten::ResultOk);
        }
      } else if (command == QStringLiteral("Tour zu Abspieldatei hinzufügen")) {
        AddStoredTourToPlaylist(profile);
      } else if (command == QStringLiteral("Preview-Bitmap kopieren")) {
        if (const QPixmap shown = Image2->pixmap(); !shown.isNull()) CopyPreviewPicture(shown.toImage());
      }
    });
  }

  // Layout.
  auto* fields = new QGridLayout;
  int row = 0;
  auto addRow = [&](const QString& caption, QWidget* widget) {
    fields->addWidget(new QLabel(caption, this), row, 0);
    fields->addWidget(widget, row, 1);
    ++row;
  };
  addRow(QStringLiteral("Tourname"), Edit29);
  addRow(QStringLiteral("Datei"), Edit14);
  addRow(QStringLiteral("Datum"), Edit15);
  addRow(QStringLiteral("Dauer"), Edit16);
  addRow(QStringLiteral("Schwierig."), Edit23);
  addRow(QStringLiteral("Kategorie"), Edit24);
  addRow(QStringLiteral("Distanz"), Edit17);
  addRow(QStringLiteral("Höhe"), Edit18);
  addRow(QStringLiteral("Max.-Speed"), Edit19);
  addRow(QStringLiteral("Bergauf"), Edit20);
  addRow(QStringLiteral("Bergab"), Edit21);
  addRow(QStringLiteral("ø-Speed"), Edit25);
  addRow(QStringLiteral("ø-Puls"), Edit26);
  addRow(QStringLiteral("Max-Puls"), Edit22);
  // The stars in their cells as the storing page shows them: six for the
  // level, six for the category, from the left.
  auto* stars = new QHBoxLayout;
  for (QLabel* star : LevelStars) stars->addWidget(star);
  for (QLabel* star : CategoryStars) stars->addWidget(star);
  stars->addStretch(1);
  auto* moves = new QHBoxLayout;
  for (QPushButton* b : {BBrowsanfang, BBrowsvor, BBrowsback, BBrowsEnd, BitBtn14, RxSpeedButton18})
    moves->addWidget(b);
  // Two rows: in one the seven captions would not fit a window the width
  // of a 1024-pixel screen.
  auto* commands = new QGridLayout;
  int column = 0;
  for (QPushButton* b : {BitBtn18, BBDelete, BitBtn25, BitBtn4}) commands->addWidget(b, 0, column++);
  column = 0;
  for (QPushButton* b : {BitBtn16, MapBut, GoogleBut}) commands->addWidget(b, 1, column++);
  auto* left = new QVBoxLayout;
  left->addWidget(Label63);
  left->addLayout(fields);
  left->addLayout(stars);
  left->addLayout(moves);
  left->addLayout(commands);
  auto* search = new QHBoxLayout;
  search->addWidget(Edit28, 1);
  search->addWidget(CheckBox2);
  auto* searchButtons = new QHBoxLayout;
  for (QPushButton* b : {BBSuch, BBEWS, Mapsearch, BBClear, btnSAgain}) searchButtons->addWidget(b);
  auto* right = new QVBoxLayout;
  right->addWidget(Image2);
  right->addWidget(notesHolder_);
  right->addLayout(search);
  right->addLayout(searchButtons);
  right->addWidget(Label90);
  right->addWidget(ListBox1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(right, 1);

  // Wiring.
  connect(BBrowsanfang, &QPushButton::clicked, this, [this] { First(); });
  connect(BBrowsvor, &QPushButton::clicked, this, [this] { Previous(); });
  connect(BBrowsback, &QPushButton::clicked, this, [this] { Next(); });
  connect(BBrowsEnd, &QPushButton::clicked, this, [this] { Last(); });
  connect(BitBtn14, &QPushButton::clicked, this, [this] { Random(); });
  connect(RxSpeedButton18, &QPushButton::clicked, this,
          [this] { PopupMenu2->popup(RxSpeedButton18->mapToGlobal(QPoint(0, RxSpeedButton18->height()))); });
  connect(Mapsearch, &QPushButton::clicked, this,
          [this] { PopupMenu12->popup(Mapsearch->mapToGlobal(QPoint(0, Mapsearch->height()))); });
  connect(BitBtn18, &QPushButton::clicked, this, [this] { ChangeInPlace(); });
  connect(BBDelete, &QPushButton::clicked, this, [this] { DeleteShown(); });
  connect(BitBtn25, &QPushButton::clicked, this, [this] { ToggleNotes(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { LoadShown(); });
  // The outside program gets the profile name from the box, so it belongs to the tour on show,
  // whether that was reached by browsing or as a hit.
  connect(BitBtn16, &QPushButton::clicked, this, [this] {
    if (TourBrowser().StartOutsideProgram)
      TourBrowser().StartOutsideProgram(Edit14->text());
    else
      PrepareAndStartAnalysis(Edit14->text(), Edit15->text());
  });
  connect(MapBut, &QPushButton::clicked, this, [this] {
    if (TourBrowser().ShowMapPage) TourBrowser().ShowMapPage(Edit14->text());
  });
  connect(GoogleBut, &QPushButton::clicked, this,
          [this] { LinkButtonClick(&window_, GoogleBut, LinkSource::TourPage, Edit14->text()); });
  connect(BBSuch, &QPushButton::clicked, this, [this] { KeywordSearch(); });
  connect(BBEWS, &QPushButton::clicked, this, [this] { ExtendedSearch(); });
  connect(BBClear, &QPushButton::clicked, this, [this] { SearchLinks(1); });
  connect(btnSAgain, &QPushButton::clicked, this, [this] { RestoreLastResult(); });
  for (QPushButton* search : {BBSuch, BBEWS, Mapsearch, BBClear}) {
    search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(search, &QWidget::customContextMenuRequested, this, [this, search](const QPoint& at) {
      // Its one item shows only while there is a result to restore; a menu
      // without a visible item does not open.
      if (LastSearchResultLines().isEmpty()) return;
      PopupMenu13->popup(search->mapToGlobal(at));
    });
  }
  // Needed beside the row change below: a click on the row that is already current changes no row,
  // yet must bring the hit back after the boxes have shown something else.
  connect(ListBox1, &QListWidget::itemClicked, this, [this] { ShowSelectedHit(); });
  // A hit chosen with the arrow keys is shown as a clicked one; a search
  // shows its first hit itself.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    // Row -1 comes from emptying the list or from UnselectHits and has no hit to show.
    if (row >= 0 && !window_.State.SearchRunning && HitSelected()) ShowSelectedHit();
  });
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { LoadShown(); });
  for (QComboBox* box : {Edit23, Edit24})
    connect(box, &QComboBox::activated, this, [this] {
      // "activated" is sent for a choice made by the user, not when the page sets the index
      // itself, so showing a tour plays no sound here.
      PlayWaveResource(11);
      ShowStars(Edit23->currentText().toInt(), Edit24->currentText().toInt());
    });
  // The date of a tour is never changed here: every edit goes back to the
  // date that was shown.
  connect(Edit15, &QLineEdit::textEdited, this, [this] { Edit15->setText(dateGuard_); });
  // The guard is renewed whenever a tour or hit brings a new date. Setting the text from code does
  // not send textEdited, so putting the date back does not call the handler again.
  connect(Edit15, &QLineEdit::editingFinished, this, [this] { Edit15->setText(dateGuard_); });
  // The tooltip keeps the full name readable when the box is too narrow for it.
  connect(Edit29, &QLineEdit::textChanged, this, [this](const QString& text) { Edit29->setToolTip(text); });
}

void TTourBrowserPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Enter in the search box and the hit list is the page's own: the filter
  // goes in after the window's, so it sees the keys first.
  if (!filterInstalled_) {
    // Installed once: the flag keeps a later show from moving the filter to the front again, and
    // tells the destructor that there is one to remove.
    qApp->installEventFilter(this);
    filterInstalled_ = true;
  }
}

// Reached both as the application's filter and through the filters set on Image2 and ListBox1. A
// handled event returns true and goes no further, so it cannot be acted on a second time by the
// other route.
bool TTourBrowserPage::eventFilter(QObject* watched, QEvent* event) {
  // The application's filter sees the keys of all windows and pages. Without the visibility test,
  // the page would have a say in keys pressed while it is out of sight.
  if (event->type() == QEvent::KeyPress && isVisible()) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // In an editable combo box the focus may be with the inner line edit, so both are compared.
    if (enter && (watched == Edit28 || watched == Edit28->lineEdit())) {
      KeywordSearch();
      return true;
    }
    if (enter && watched == ListBox1) {
      LoadShown();
      return true;
    }
  }
  // A right click on the hit list opens or closes the notes and is used up here, so no context
  // menu follows.
  if (watched == ListBox1 && event->type() == QEvent::ContextMenu) {
    ToggleNotes();
    return true;
  }
  if (watched == Image2) {
    if (event->type() == QEvent::ContextMenu) {
      PopupMenu4->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      LoadShown();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Observer ------------------------------------------------------------------------

void TTourBrowserPage::ShowTourFields(const TourPageFields& f) {
  Label63->setText(f.Position);
  Edit29->setText(f.TourName);
  Edit14->setText(f.ProfileName);
  // Set before the box, so that the guard already holds the new date if the user starts typing in
  // it.
  dateGuard_ = f.Date;
  Edit15->setText(f.Date);
  Edit16->setText(f.Duration);
  Edit17->setText(f.Distance);
  Edit18->setText(f.MaxAltitude);
  Edit19->setText(f.MaxSpeed);
  Edit20->setText(f.Ascent);
  Edit21->setText(f.Descent);
  Edit25->setText(f.AvgSpeed);
  Edit26->setText(f.AvgHeartRate);
  Edit22->setText(f.PeakHeartRate);
  // The heart-rate boxes take the window colour with a value and the button
  // face without one.
  const std::pair<QLineEdit*, bool> pulseBoxes[] = {{Edit22, f.PeakHeartRateKnown}, {Edit26, f.AvgHeartRateKnown}};
  for (const auto& [box, known] : pulseBoxes) {
    QPalette palette = box->palette();
    // Takes the colours from the application's palette rather than the box's own, which may still
    // carry the colour of the tour before.
    palette.setColor(QPalette::Base, QApplication::palette().color(known ? QPalette::Base : QPalette::Button));
    box->setPalette(palette);
  }
  // A rating outside the list gives index -1 and an empty choice instead of a wrong number.
  Edit23->setCurrentIndex(Edit23->findText(f.Level));
  Edit24->setCurrentIndex(Edit24->findText(f.Category));
  // The unedited values belong to the tour now shown.
  noted_.RecordSet = Options.RecordSetName;
  // The set name and position are kept beside the values so that ChangeInPlace can see whether
  // they belong to the tour it is about to change.
  noted_.Position = window_.State.BrowserPosition;
  // Blank or unreadable text counts as 0.
  noted_.AvgHeartRate = f.AvgHeartRate.toInt();
  noted_.Duration = f.Duration;
  window_.State.ShownAvgHeartRate = noted_.AvgHeartRate;
}

void TTourBrowserPage::ShowRatingGlyphs(int level, int category) { ShowStars(level, category); }

// Lights the first cells of each row and clears the rest, so stars of the tour shown before do not
// stay when the new rating is lower.
void TTourBrowserPage::ShowStars(int level, int category) {
  const QPixmap star = RatingStarPicture();
  const int levelShown = RatingStarsShown(level), categoryShown = RatingStarsShown(category);
  for (int i = 0; i < kRatingStarCells; ++i) {
    if (i < levelShown)
      LevelStars[i]->setPixmap(star);
    else
      LevelStars[i]->clear();
    if (i < categoryShown)
      CategoryStars[i]->setPixmap(star);
    else
      CategoryStars[i]->clear();
  }
}

void TTourBrowserPage::ShowTourPreview(const QImage& picture, bool stretched) {
  Image2->setScaledContents(stretched);
  Image2->setPixmap(QPixmap::fromImage(picture));
}

void TTourBrowserPage::EnableMapButton(bool enabled) { MapBut->setEnabled(enabled); }
void TTourBrowserPage::EnableKmzButton(bool enabled) { GoogleBut->setEnabled(enabled); }

void TTourBrowserPage::EnableCommand(RecordSetCommand command, bool enabled) {
  using C = RecordSetCommand;
  QPushButton* target = nullptr;
  switch (command) {
    case C::Random:
      target = BitBtn14;
      break;
    case C::Change:
      target = BitBtn18;
      break;
    case C::Delete:
      target = BBDelete;
      break;
    case C::LoadTour:
      target = BitBtn4;
      break;
    case C::BrowseFirst:
      target = BBrowsanfang;
      break;
    case C::BrowseBack:
      target = BBrowsvor;
      break;
    case C::BrowseNext:
      target = BBrowsback;
      break;
    case C::BrowseLast:
      target = BBrowsEnd;
      break;
    case C::Search:
      target = BBSuch;
      break;
    case C::ExtendedSearch:
      target = BBEWS;
      break;
    case C::MapSearch:
      target = Mapsearch;
      break;
    case C::SnapSearch:
      target = BBClear;
      break;
    // Commands without a button on this page are ignored, so the sender need not know which ones
    // the page has.
    default:
      break;
  }
  if (target) target->setEnabled(enabled);
}

// ---- Search view ----------------------------------------------------------------------

void TTourBrowserPage::BeginResults() {
  // Repainting is off while the lines come in, so a long result does not redraw the list for each
  // one. EndResults must follow, or the list stays frozen on screen.
  ListBox1->setUpdatesEnabled(false);
  ListBox1->clear();
}
void TTourBrowserPage::EndResults() { ListBox1->setUpdatesEnabled(true); }
void TTourBrowserPage::AddResult(const QString& line) { ListBox1->addItem(line); }
void TTourBrowserPage::ShowLabel(const QString& text) { Label90->setText(text); }
void TTourBrowserPage::SetProgressMaximum(int maximum) {
  // A range of 0 to 0 would turn a Qt progress bar into an endless busy display, hence at least 1
  // when there is nothing to count.
  if (window_.ProgressBar1) window_.ProgressBar1->setRange(0, qMax(1, maximum));
}
void TTourBrowserPage::SetProgressPosition(int position) {
  if (window_.ProgressBar1) window_.ProgressBar1->setValue(position);
}
void TTourBrowserPage::ProcessEvents() {
  // Lets repainting and input through during a search, Escape included. Clicks get through too, so
  // a search button may be pressed while a search runs; the SearchRunning test at the head of each
  // search turns it away.
  QCoreApplication::processEvents();
  // Escape on the page asks the window to stop the search.
  if (window_.State.SearchAbort) SearchAborted = true;
}

// ---- Moving -----------------------------------------------------------------------------

int TTourBrowserPage::TourCount() const { return RecordSetTotals ? RecordSetTotals->TourCount : 0; }

// These commands work on BrowserPosition. ShowSelectedHit switches them off, since a hit does not
// move that position and they would act on another tour than the one shown; moving in the set
// switches them on again.
void TTourBrowserPage::EnableRecordCommands(bool enabled) {
  for (QPushButton* b : {BBDelete, BitBtn18, BitBtn14}) b->setEnabled(enabled);
}

void TTourBrowserPage::SetMoveButtons(bool first, bool previous, bool next, bool last) {
  BBrowsanfang->setEnabled(first);
  BBrowsvor->setEnabled(previous);
  BBrowsback->setEnabled(next);
  BBrowsEnd->setEnabled(last);
}

// Ends the view of a hit: with no row selected, loading and viewing fall back to the profile name
// in Edit14. Both the selection and the current row are reset, so the next arrow key or click
// counts as a new choice.
void TTourBrowserPage::UnselectHits() {
  ListBox1->clearSelection();
  ListBox1->setCurrentRow(-1);
}

// A list can have a current item that is not selected, so both are required.
bool TTourBrowserPage::HitSelected() const {
  const QListWidgetItem* item = ListBox1->currentItem();
  return item && item->isSelected();
}

QString TTourBrowserPage::SelectedHitProfile() const {
  if (!HitSelected()) return {};
  const QString line = ListBox1->currentItem()->text();
  // The profile name stands before the first " / " of the hit line. A line without that mark is
  // taken whole as the name.
  const int slash = line.indexOf(QStringLiteral(" / "));
  return slash < 0 ? line : line.left(slash);
}

// Does the actual step for the move buttons: 0 reads the current position again, 1 goes one back,
// 2 one on, anything else shows the position as set. Callers set the position and the buttons; the
// notes and the start button are brought up to date here.
void TTourBrowserPage::MoveBrowser(int kind) {
  if (window_.ComboBox1->currentText().isEmpty()) {
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"), kNoDataSet);
    return;
  }
  // A reference to the window's own position: the step functions are to move the shared value, not
  // a copy. Next tests it right after the step.
  int& position = window_.State.BrowserPosition;
  QString ignored;
  switch (kind) {
    case 0:
      ReloadRecordAt(position);
      break;
    case 1:
      PreviousRecord(position, false, ignored);
      break;
    case 2:
      NextRecord(position, false, ignored);
      break;
    default:
      ShowRecordAt(position);
      break;
  }
  // The notes are read from the profile file, so they are fetched only while the panel is open.
  // ToggleNotes fetches them when it is opened later.
  if (NotesShown()) GetComments();
  UpdateStartButton();
}

void TTourBrowserPage::AfterMove() { window_.State.ShownAvgHeartRate = Edit26->text().toInt(); }

void TTourBrowserPage::First() {
  PlayWaveResource(18);
  UnselectHits();
  // With one tour or none there is nowhere to go, and the position and buttons stay as they are.
  if (TourCount() > 1) {
    EnableRecordCommands(true);
    SetMoveButtons(false, false, true, true);
    // Position 2 is the first tour; lower positions hold no tour.
    window_.State.BrowserPosition = 2;
    MoveBrowser(0);
  }
  AfterMove();
}

void TTourBrowserPage::Previous() {
  PlayWaveResource(18);
  UnselectHits();
  if (TourCount() > 1) {
    // Tested before the step: position 3 is the second tour, so the step lands on the first and
    // there is nothing further back.
    if (window_.State.BrowserPosition == 3) {
      BBrowsvor->setEnabled(false);
      BBrowsanfang->setEnabled(false);
    }
    EnableRecordCommands(true);
    BBrowsEnd->setEnabled(true);
    BBrowsback->setEnabled(true);
    MoveBrowser(1);
  }
  AfterMove();
}

void TTourBrowserPage::Next() {
  PlayWaveResource(18);
  UnselectHits();
  const int count = TourCount();
  if (count > 1) {
    EnableRecordCommands(true);
    BBrowsvor->setEnabled(true);
    BBrowsanfang->setEnabled(true);
    MoveBrowser(2);
    // Tested after the step, when the position is the new one. With 12 tours the last sits at 13,
    // and nothing follows it.
    if (window_.State.BrowserPosition == count + 1) {
      BBrowsback->setEnabled(false);
      BBrowsEnd->setEnabled(false);
    }
  }
  AfterMove();
}

void TTourBrowserPage::Last() {
  PlayWaveResource(18);
  UnselectHits();
  // The last tour's position is the count plus one, so tour 12 of 12 is at 13. MoveBrowser(3)
  // shows exactly this position without a further step.
  window_.State.BrowserPosition = TourCount() + 1;
  EnableRecordCommands(true);
  SetMoveButtons(true, true, false, false);
  MoveBrowser(3);
  AfterMove();
}

void TTourBrowserPage::Random() {
  const int count = TourCount();
  if (count <= 0) return;
  UnselectHits();
  EnableRecordCommands(true);
  const auto& draw = TourBrowser().RandomIndex;
  // The hook can supply the number instead of the random generator. The generator stays below the
  // count by itself; the limit on the next line keeps a number from the hook inside the set too.
  int r = draw ? draw(count) : static_cast<int>(QRandomGenerator::global()->bounded(count));
  r = qBound(0, r, count - 1);
  // The draw counts from 0 and the positions from 2: a draw of 0 is the first tour, a draw of
  // count - 1 the last.
  window_.State.BrowserPosition = r + 2;
  // A single tour has to be tested first, because its draw of 0 is also count - 1 and would
  // otherwise switch on the buttons backwards.
  if (count <= 1)
    SetMoveButtons(false, false, false, false);
  else if (r == count - 1)
    SetMoveButtons(true, true, false, false);
  else
    SetMoveButtons(r > 0, r > 0, true, true);
  ShowRecordAt(window_.State.BrowserPosition);
  if (NotesShown()) GetComments();
  AfterMove();
}

void TTourBrowserPage::Middle() {
  PlayWaveResource(18);
  UnselectHits();
  const int count = TourCount();
  if (count > 2) {
    EnableRecordCommands(true);
    SetMoveButtons(true, true, true, true);
    // One too far on purpose, since MoveBrowser(1) steps back by one. With 10 tours this sets 7,
    // the step gives 6, and tour 5 is shown.
    window_.State.BrowserPosition = count / 2 + 2;
    MoveBrowser(1);
  }
  AfterMove();
}

void TTourBrowserPage::JumpToPosition() {
  const int count = TourCount();
  // Offers the number of the last jump again; the first time the input starts empty.
  QString value = lastJumpPosition_ > 0 ? QString::number(lastJumpPosition_) : QString();
  if (Dialogs().inputText(QStringLiteral("Springe zur Position"),
                          QStringLiteral("Position eingeben (1...%1)").arg(count), value)) {
    const std::optional<int> n = JumpNumber(value, count);
    if (!n) return;  // not a number: nothing changes
    UnselectHits();
    // Tour n sits at n + 1, and one more is added because MoveBrowser(1) steps back by one. For
    // tour 4 this sets 6, and the step ends at 5.
    window_.State.BrowserPosition = *n + 2;
    // Keeps the limited number, not the typed one: after "80" in a set of 50 the next prompt
    // offers 50.
    lastJumpPosition_ = *n;
    MoveBrowser(1);
  }
  AfterMove();
  EnableRecordCommands(true);
  SetMoveButtons(true, true, true, true);
}

void TTourBrowserPage::UpdateStartButton() {
  // Text that is no date gives an invalid QDate, which is passed on as such.
  const QDate date = QDate::fromString(Edit15->text(), QStringLiteral("dd.MM.yyyy"));
  UpdateEvaluationStart(&window_, Edit14->text(), date);
}

// ---- Searching ----------------------------------------------------------------------------

void TTourBrowserPage::RunSearch(const TRecordSetSearch& search) {
  // Both marks are cleared first, or an Escape from an earlier search would stop this one at once.
  // The window sets the first, and ProcessEvents carries it over to the second.
  window_.State.SearchAbort = false;
  SearchAborted = false;
  const RecordSetSearchResult result = SearchRecordSets(window_.State.RecordSetList, search, this);
  // The list holds what the search found, also when it was stopped.
  if (ListBox1->count() != result.Lines.size()) {
    ListBox1->clear();
    ListBox1->addItems(result.Lines);
  }
  if (window_.ProgressBar1) window_.ProgressBar1->setValue(0);
}

// Common end of the searches, working on what is in the list. With hits it sorts, stores and shows
// them; without, it goes back to the current record. recordTerm is true only for the keyword
// search, the one that takes its term from Edit28.
void TTourBrowserPage::HandleHits(bool recordTerm) {
  if (ListBox1->count() > 0) {
    if (recordTerm) window_.RememberSearchTerm(Edit28->currentText());
    QStringList hits;
    for (int i = 0; i < ListBox1->count(); ++i) hits << ListBox1->item(i)->text();
    // Sorting is done on the text lines, and the list is then rebuilt from them. The result is
    // stored after this, so restoring it brings back the order that was shown.
    if (Options.SearchByDate) {
      SortHitsByDate(hits);
      ListBox1->clear();
      ListBox1->addItems(hits);
    }
    if (TourBrowser().StoreLastSearchResult) TourBrowser().StoreLastSearchResult(hits);
    // setCurrentRow alone may leave the row unselected, depending on the list's selection mode.
    // HitSelected needs both, and without them ShowSelectedHit would do nothing.
    ListBox1->setCurrentRow(0);
    ListBox1->item(0)->setSelected(true);
    ShowSelectedHit();
    // Puts the keyboard on the list, so that the arrow keys walk through the hits and Enter loads
    // one.
    ListBox1->setFocus();
  } else {
    // An earlier hit may have switched these commands off and left its values in the boxes, so
    // both go back to the record at BrowserPosition.
    EnableRecordCommands(true);
    ShowCurrentAgain();
  }
}

void TTourBrowserPage::ShowCurrentAgain() { ShowRecordIfSetExists(window_.State.BrowserPosition); }

void TTourBrowserPage::KeywordSearch() {
  TTourDatabaseState& state = window_.State;
  // The search handles events while it runs, so this can be called again from inside itself. A
  // second call must not empty the list the first is filling.
  if (state.SearchRunning) return;
  state.SearchRunning = true;
  MainWindow().SetCursor(CursorShape::PageAnimation);
  ListBox1->clear();
  Label90->setText(QStringLiteral("Begriff gefunden in"));
  const QString term = Edit28->currentText();
  // An empty term searches nothing. The list is empty by then, so HandleHits shows the current
  // record again.
  if (!term.isEmpty()) {
    TRecordSetSearch search;
    search.SearchMode = KeywordSearchMode;
    search.Keyword = term;
    search.CurrentSetOnly = CheckBox2->isChecked();
    RunSearch(search);
  }
  // Called while SearchRunning is still set: the row change handler stays quiet and the first hit
  // is not shown an extra time.
  HandleHits(true);
  state.SearchRunning = false;
  MainWindow().SetCursor(CursorShape::Default);
}

void TTourBrowserPage::ExtendedSearch() {
  TTourDatabaseState& state = window_.State;
  if (state.SearchRunning) return;
  state.SearchRunning = true;
  ListBox1->clear();
  MainWindow().SetCursor(CursorShape::PageAnimation);
  // Stays 0 when the dialog is cancelled, and then no search is run.
  int mode = 0;
  TExtendedSearch criteria;
  {
    // The inner block ends the dialog before the search starts; what is needed later is copied out
    // of it first.
    TFormEWSuche dialog(&window_);
    if (dialog.ShowModal() == TFormEWSuche::ResultOk) {
      mode = dialog.SearchMode;
      criteria = dialog.Criteria;
    } else {
      Label90->setText(QStringLiteral("Begriff gefunden in"));
    }
  }
  if (mode == 1) {
    // The search object carries just the mode and the limit to the current set. The criteria go
    // through this shared variable, so it has to be filled before RunSearch.
    ExtendedSearchCriteria = criteria;
    TRecordSetSearch search;
    search.SearchMode = ExtendedSearchMode;
    search.CurrentSetOnly = CheckBox2->isChecked();
    RunSearch(search);
  }
  MainWindow().SetCursor(CursorShape::Default);
  state.SearchRunning = false;
  // A cancelled search has emptied the hit list as well: the record commands
  // come back and the current record is shown again.
  HandleHits(false);
}

// Starts one of the four link searches. The kind indexes both tables below, so they must keep the
// same order: 0 map pictures, 1 snapshots, 2 KMZ files, 3 GPS data.
void TTourBrowserPage::SearchLinks(int kind) {
  static const char* const kLabels[] = {"Kartenverknüpfungen in", "Snapshotverknüpfungen in", "KMZ-Verknüpfungen in",
                                        "GPS basierte Daten in"};
  static const uint8_t kModes[] = {MapPictureSearchMode, SnapshotSearchMode, KmzSearchMode, GpsDataSearchMode};
  // Has to come before the tables are used, which have entries for 0 to 3 only.
  if (kind < 0 || kind > 3) return;
  TTourDatabaseState& state = window_.State;
  if (state.SearchRunning) return;
  state.SearchRunning = true;
  // Closes open notes before the hits come in. RollNotes does nothing when they are closed
  // already.
  RollNotes(false);
  MainWindow().SetCursor(CursorShape::PageAnimation);
  ListBox1->clear();
  Label90->setText(QString::fromUtf8(kLabels[kind]));
  TRecordSetSearch search;
  search.SearchMode = kModes[kind];
  search.CurrentSetOnly = CheckBox2->isChecked();
  RunSearch(search);
  HandleHits(false);
  MainWindow().SetCursor(CursorShape::Default);
  state.SearchRunning = false;
}

// Puts the stored lines back without searching again, so hits are shown as they were found, even
// if their sets have changed since. With nothing stored the list is left alone.
void TTourBrowserPage::RestoreLastResult() {
  const QStringList lines = LastSearchResultLines();
  if (lines.isEmpty()) return;
  ListBox1->clear();
  ListBox1->addItems(lines);
  ListBox1->setCurrentRow(0);
  ListBox1->item(0)->setSelected(true);
  ShowSelectedHit();
}

// Fills the boxes from the hit's own profile file, so a hit of another set can be shown without
// opening that set. BrowserPosition stays where it is, which is why the record commands are
// switched off. When the file is missing, the boxes keep their values, while the links still
// follow the hit.
void TTourBrowserPage::ShowSelectedHit() {
  if (!HitSelected()) return;
  EnableRecordCommands(false);
  // Emptied first, so the notes of the tour before do not remain when this profile cannot be read.
  tourComments_.clear();
  const QString line = ListBox1->currentItem()->text();
  ListBox1->setToolTip(line);
  const QStringList parts = line.split(QLatin1Char('/'));
  // The set name is the fourth part between slashes. A line with fewer parts leaves it empty, and
  // the label then names only the count.
  const QString setField = parts.size() > 3 ? parts.at(3) : QString();
  Label90->setText(QString::number(ListBox1->count()) + QStringLiteral(" x gefunden in: ") + setField);
  // A fixed width keeps a long set name from widening the whole column.
  Label90->setFixedWidth(260);

  const QString profile = SelectedHitProfile();
  // The name comes from a text line, so it is checked before it is joined to the folder. No
  // folder, a refused name or a missing file all end in an empty path, which skips the reading
  // below.
  const QString path = IsSafeStoredName(profile) && !Options.ProfileFolder.isEmpty()
                           ? ExistingFileAnyCase(IncludeBackslash(Options.ProfileFolder) + profile)
                           : QString();
  if (!path.isEmpty()) {
    // The counter names the tour on show, also one of another set.
    if (const QString counter = HitCounter(line); !counter.isEmpty()) Label63->setText(counter);
    Edit14->setText(profile);
    if (const std::optional<HitProfileValues> v = ReadHitProfile(path)) {
      auto put = [](QLineEdit* box, const QString& text) {
        // Null means ReadHitProfile did not get that far, and the box keeps its text. A text that
        // is empty but not null clears the box.
        if (!text.isNull()) box->setText(text);
      };
      put(Edit18, v->MaxAltitude);
      put(Edit17, v->Distance);
      put(Edit20, v->Ascent);
      put(Edit21, v->Descent);
      put(Edit19, v->MaxSpeed);
      put(Edit25, v->AvgSpeed);
      put(Edit26, v->AvgHeartRate);
      put(Edit22, v->PeakHeartRate);
      if (!v->Date.isEmpty()) {
        // The guard must follow the hit's date, or the first key typed in the date box would bring
        // back the date of the tour before.
        dateGuard_ = v->Date;
        Edit15->setText(v->Date);
      }
      put(Edit16, v->Duration);
      if (v->Level) Edit23->setCurrentIndex(Edit23->findText(QString::number(*v->Level)));
      // A category is set only after the level, so the level can be read here without a test of
      // its own. The tour name is read right behind the category and is therefore set as well.
      if (v->Category) {
        Edit24->setCurrentIndex(Edit24->findText(QString::number(*v->Category)));
        Edit29->setText(v->TourName);
        ShowStars(*v->Level, *v->Category);
      }
      tourComments_ = v->Comments;
    }
  }
  // The preview, map and KMZ buttons follow the hit also without its file.
  ShowTourLinks(*this, profile);
  btnSAgain->setEnabled(!LastSearchResultLines().isEmpty());
  // Open notes get the new text in place, without sliding in again.
  if (NotesShown()) FillNotes(false);
}

// ---- Notes panel ----------------------------------------------------------------------------

bool TTourBrowserPage::NotesShown() const { return Memo2->isVisible() || !Memo2->isHidden(); }

// Slides the notes down into the holder (in) or up out of it. On the way out they are hidden only
// at the end of the movement, so during it they still count as shown, and ToggleNotes has to look
// at the direction.
void TTourBrowserPage::RollNotes(bool in) {
  if (notesAnimation_) {
    // An animation stopped early does not send "finished", so a roll-out that is interrupted
    // cannot hide the notes just as they are rolled in again.
    notesAnimation_->stop();
    delete notesAnimation_;
  }
  if (in) {
    PlayWaveResource(9);
    // The holder gets its width from the layout, which may have changed since the last time. While
    // it has none, 260 is used.
    Memo2->resize(notesHolder_->width() > 0 ? notesHolder_->width() : 260, kNotesHeight);
    Memo2->move(0, -kNotesHeight);
    Memo2->show();
  } else {
    // Already closed: no sound and no movement, so callers need not check first.
    if (Memo2->isHidden()) return;
    PlayWaveResource(9);
  }
  auto* animation = new QPropertyAnimation(Memo2, "pos", this);
  animation->setObjectName(QStringLiteral("NotesAnimation"));
  animation->setDuration(kNotesHeight);
  animation->setStartValue(QPoint(0, in ? -kNotesHeight : 0));
  animation->setEndValue(QPoint(0, in ? 0 : -kNotesHeight));
  if (!in) connect(animation, &QPropertyAnimation::finished, Memo2, &QWidget::hide);
  notesAnimation_ = animation;
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Writes the comments into the panel and, with show, rolls it in. No lines, or one single line of
// fewer than 3 characters, count as no entry: a lone "ab" gives the notice, while two short lines
// are shown as they are.
void TTourBrowserPage::FillNotes(bool show) {
  const bool empty = tourComments_.isEmpty() || (tourComments_.size() == 1 && tourComments_.first().size() < 3);
  Memo2->setPlainText(empty ? QStringLiteral("Kein Eintrag vorhanden") : tourComments_.join(QLatin1Char('\n')));
  if (show) RollNotes(true);
}

void TTourBrowserPage::GetComments() {
  // A tour without a readable profile file has no notes; the notes of the
  // tour shown before must not stay under its name.
  QStringList comments;
  // Only the result 1 counts as read; lines that came with any other result are dropped.
  if (ReadProfileComments(Edit14->text(), comments) != 1) comments.clear();
  tourComments_ = comments;
  if (NotesShown()) FillNotes(false);
}

void TTourBrowserPage::ToggleNotes() {
  // A movement that ends above the holder is a roll-out. The notes are not hidden yet then, but a
  // click means "open again", so this case goes on to the opening part.
  const bool rollingOut = notesAnimation_ && notesAnimation_->endValue().toPoint().y() < 0;
  if (!Memo2->isHidden() && !rollingOut) {
    RollNotes(false);
    return;
  }
  // A selected hit has its comments from ShowSelectedHit already. For a browsed tour they are read
  // now, since MoveBrowser skips them while the panel is closed.
  if (!HitSelected()) GetComments();
  FillNotes(true);
}

// ---- In-place edit, delete, load --------------------------------------------------------------

void TTourBrowserPage::ShowError(const QString& text) {
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), text);
}

// Overwrites the given tour with the contents of the boxes; what has no box or is fixed on this
// page, such as the date, keeps the value it came with. The first bad box gives an error and
// false. The tour may then be partly changed, so the caller must not use it.
bool TTourBrowserPage::ReadEditedBoxes(TTourRecord& tour) {
  struct FloatBox {
    QLineEdit* box;
    double* value;
  };
  struct IntBox {
    QLineEdit* box;
    int* value;
  };
  auto bad = [this](const QString& text) {
    ShowError(QStringLiteral("\r\"%1\" ist kein gültiger Wert. Die Tour wurde nicht geändert.").arg(text));
    return false;
  };
  for (const FloatBox& f :
       {FloatBox{Edit17, &tour.Distance}, FloatBox{Edit25, &tour.AvgSpeed}, FloatBox{Edit19, &tour.MaxSpeed}}) {
    if (!TryStrToFloat(f.box->text(), *f.value)) return bad(f.box->text());
  }
  for (const IntBox& i :
       {IntBox{Edit26, &tour.AvgHeartRate}, IntBox{Edit22, &tour.PeakHeartRate}, IntBox{Edit20, &tour.Ascent},
        IntBox{Edit21, &tour.Descent}, IntBox{Edit18, &tour.MaxAltitude}}) {
    if (!TryStrToInt(i.box->text(), *i.value)) return bad(i.box->text());
  }
  // A box that shows no entry holds a value its list lacks (0: none given):
  // the tour keeps it.
  for (const auto& [box, value] : {std::pair{Edit23, &tour.Level}, std::pair{Edit24, &tour.Category}}) {
    if (box->currentIndex() < 0) continue;
    if (!TryStrToInt(box->currentText(), *value)) return bad(box->currentText());
  }
  // Checked here so that the user learns which text is wrong; InPlaceHeader would refuse it too,
  // but with a message about the set's total.
  const QString duration = Edit16->text().left(8);
  if (!IsDuration(duration)) return bad(duration);
  tour.Duration = duration;
  tour.TourName = Edit29->text().left(20);
  return true;
}

// Stores the edited boxes into the tour's record and corrects the set's header. The file is read
// and all values are checked first; then, under the lock, it is read again, compared and written
// as a whole. A failure before the write leaves the set's data as they were, except that an old
// layout may have been converted.
void TTourBrowserPage::ChangeInPlace() {
  if (TourCount() <= 0) return;
  if (Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"),
                    QStringLiteral("\rSollen die geänderten Werte wirklich abgespeichert werden?"),
                    DialogButtons::YesNo) != DialogAnswer::Yes)
    return;
  const QString name = Options.RecordSetName;
  const QString path = RecordSetPath(name);
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;

  // The inner block closes the file before a conversion may have to replace it.
  QByteArray bytes;
  {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      ShowError(QStringLiteral("\rDie Datensatzdatei \"%1\" konnte nicht gelesen werden.").arg(name));
      return;
    }
    bytes = file.readAll();
  }
  // The format is checked before anything is written: a set that keeps its
  // old layout is never changed.
  if (!HasRecordSetMagic(bytes)) {
    RecordSetFile().HeaderBuffer = bytes.left(RecordSetHeaderSize);
    bool converted = ConvertOldRecordSet(name);
    if (converted) {
      QFile file(path);
      converted = file.open(QIODevice::ReadOnly);
      // Read again after the conversion, because the offsets below hold for the new layout and not
      // for the bytes read before.
      if (converted) bytes = file.readAll();
      converted = converted && HasRecordSetMagic(bytes);
    }
    if (!converted) {
      ShowError(RecordSetFormatNotice(name, bytes.size()));
      return;
    }
  }
  TTotType header;
  DecodeRecordSetHeader(bytes, header);

  const int position = window_.State.BrowserPosition;
  const qint64 offset = TourRecordOffset(position);
  TTourRecord before;
  // Positions below 2 hold no tour, and the whole record must lie inside the file before it is
  // decoded. The message names position - 1, the number the user knows.
  if (position < 2 || offset + TourRecordSize > bytes.size() || !DecodeTourRecord(bytes, int(offset), before)) {
    ShowError(QStringLiteral("\rDie Tour %1 konnte nicht gelesen werden. Der Datensatz wurde nicht geändert.")
                  .arg(position - 1));
    return;
  }
  // Starts as a copy, so fields without a box go back into the file unchanged.
  TTourRecord after = before;
  if (!ReadEditedBoxes(after)) return;

  // The values noted for this very tour; a tour shown in between takes its
  // own stored values.
  const bool notedHere = noted_.Position == position && noted_.RecordSet == name;
  const int shownHeartRate = notedHere ? noted_.AvgHeartRate : before.AvgHeartRate;
  const QString unedited = notedHere ? noted_.Duration : before.Duration;
  TTotType updated;
  // The first run of InPlaceHeader happens before the lock and weeds out a total that cannot be
  // computed. Its result is not written: the run under the lock replaces it with one based on the
  // header as it is then.
  const QString badTotal =
      QStringLiteral("\rDie Gesamtdauer des Datensatzes ist ungültig. Der Datensatz wurde nicht geändert.");
  if (!InPlaceHeader(header, before, after, shownHeartRate, unedited, updated)) {
    ShowError(badTotal);
    return;
  }

  // The change is made on the set as it is under its lock: the header as
  // another window may have left it, and only while the tour is still the one
  // that was edited.
  QString failure;
  {
    // Held until the end of this block. Failures are only noted inside and shown after it, so the
    // set is not kept locked while a message box waits for the user.
    FileLock lock(path);
    QByteArray current;
    if (!lock.tryAcquire()) {
      failure = lock.message();
    } else {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("\rDie Datensatzdatei \"%1\" konnte nicht gelesen werden.").arg(name);
      } else {
        current = file.readAll();
        file.close();
        TTotType currentHeader;
        // Compares this tour's record byte for byte with the one that was edited. Other records
        // and the header may differ, since those changes are carried over; a different record here
        // means the edit no longer fits.
        if (current.mid(int(offset), TourRecordSize) != bytes.mid(int(offset), TourRecordSize) ||
            !HasRecordSetMagic(current))
          failure = QStringLiteral(
                        "\rDie Tour %1 wurde inzwischen in einem anderen Trailvex-Fenster "
                        "verändert.\r\nDer Datensatz wurde nicht geändert.")
                        .arg(position - 1);
        else if (!DecodeRecordSetHeader(current, currentHeader) ||
                 !InPlaceHeader(currentHeader, before, after, shownHeartRate, unedited, updated))
          failure = badTotal;
      }
    }
    if (failure.isEmpty()) {
      // Built from the bytes just read under the lock, not from the earlier ones, so changes
      // another window made to other tours survive.
      QByteArray out = current;
      out.replace(0, RecordSetHeaderSize, EncodeRecordSetHeader(updated));
      // Header and record are replaced at their fixed places. Both encoders must give exactly the
      // fixed sizes, or the records behind would shift.
      out.replace(int(offset), TourRecordSize, EncodeTourRecord(after));
      const auto& writer = TourBrowser().WriteSet;
      if (!(writer ? writer(path, out) : WriteFileAtomically(path, out)))
        failure = QStringLiteral(
                      "\rDie Datensatzdatei \"%1\" konnte nicht geschrieben werden.\r\n"
                      "Sie ist unverändert geblieben.")
                      .arg(name);
    }
  }
  if (!failure.isEmpty()) {
    ShowError(failure);
    return;
  }
  // The saved values become the new "unedited" ones. A second change of the same tour then takes
  // off what the header now contains, not the values from before the first change.
  noted_.AvgHeartRate = after.AvgHeartRate;
  noted_.Duration = after.Duration;
  window_.State.ShownAvgHeartRate = after.AvgHeartRate;
  OpenRecordSet(&window_.State.RecordSetList, false, true);
  if (window_.Links.RefreshTotals) window_.Links.RefreshTotals();
}

void TTourBrowserPage::DeleteShown() {
  const int count = TourCount();
  if (count < 1) return;
  if (Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"),
                    QStringLiteral("\rSoll diese Tour wirklich gelöscht werden?"),
                    DialogButtons::YesNo) != DialogAnswer::Yes)
    return;
  PlayWaveResource(12);
  // A copy is passed on, so the window's position stays untouched when the deletion is refused.
  int position = window_.State.BrowserPosition;
  // The tour shown must still be the one at that place in the file.
  if (!DeleteTour(position, Options.RecordSetName, Edit14->text())) return;
  TTourDatabaseState& state = window_.State;
  // The deleted place may lie behind the new end of the set, so browsing starts again at the first
  // tour. Both this and the mark below are set before the set is opened again.
  state.BrowserPosition = 2;
  // Looked up by name because the button belongs to another part of the window, and it may be
  // absent.
  if (auto* takeOver = window_.findChild<QWidget*>(QStringLiteral("BUebernehm"))) takeOver->setEnabled(true);
  state.ShowFirstRecord = true;
  window_.OpenCurrentSet();
  // With one tour left or none there is nothing to go forward to. The two buttons backwards go off
  // in any case, as the first tour is shown.
  if (TourCount() < 2) {
    BBrowsback->setEnabled(false);
    BBrowsEnd->setEnabled(false);
  }
  BBrowsvor->setEnabled(false);
  BBrowsanfang->setEnabled(false);
  if (window_.Links.RefreshTotals) window_.Links.RefreshTotals();
  if (window_.Links.RefillLogGrid) window_.Links.RefillLogGrid(1);
}

void TTourBrowserPage::LoadShown() {
  MainWindow().SetCursor(CursorShape::Hourglass);
  const QString name = HitSelected() ? SelectedHitProfile() : Edit14->text();
  const auto& ask = TourBrowser().AskSaveChanges;
  // Without a hook to ask the user, loading is refused while the current recording has unsaved
  // changes, so they are not overwritten.
  const bool agreed = ask ? ask() : !Options.Modified;
  if (agreed && !name.isEmpty() && IsSafeStoredName(name))
    LoadProfileFile(true, true, IncludeBackslash(Options.ProfileFolder) + name);
  MainWindow().SetCursor(CursorShape::Default);
  // Whether a recording is there is tested after the loading. The cursor is already back to normal
  // at this point, before the window closes.
  if (agreed && Options.RecordingLoaded && !name.isEmpty()) window_.done(kTourLoadedResult);
}

QString TTourBrowserPage::ShownProfile() const { return HitSelected() ? SelectedHitProfile() : Edit14->text(); }

// Opens the day entry for the profile on show and carries out what the user chose there: load,
// overlay or open outside. Other results just return to the page. Without a name, a folder or an
// existing file, nothing opens.
void TTourBrowserPage::ViewShownEntry() {
  const QString profile = ShownProfile();
  if (profile.isEmpty() || !IsSafeStoredName(profile) || Options.ProfileFolder.isEmpty()) return;
  const QString path = ExistingFileAnyCase(IncludeBackslash(Options.ProfileFolder) + profile);
  if (path.isEmpty()) return;
  const QDate date = QDate::fromString(Edit15->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
  const int result = ShowDayEntry(path, date, Edit16->text());
  if (result == TFormbilanzeintrag::ResultLoad) {
    LoadShown();
  } else if (result == TFormbilanzeintrag::ResultOverlay) {
    // As in the preview's menu, the window closes only if the overlay succeeded.
    if (OverlayStoredTour(profile)) window_.done(kTourLoadedResult);
  } else if (result == TFormbilanzeintrag::ResultOpenOutside) {
    PrepareAndStartAnalysis(profile, Edit15->text());
  }
}

// Enters the tour on show in the year's calendar, as a hike or a bike tour, using the text in the
// boxes. Edits not yet saved to the record set are therefore included. Returns whether the entry
// was stored.
bool TTourBrowserPage::Bikemode1Click(bool hiking) {
  // The fields as the page shows them; the temperature stays as stored.
  const QString heartRate = Edit26->text().trimmed();
  const bool stored =
      Kalenderspeichern(Edit15->text().trimmed(), Edit29->text(), Edit16->text().trimmed(), heartRate, ShownProfile(),
                        static_cast<float>(StrToFloatDef(Edit17->text().trimmed(), 0)),
                        static_cast<float>(StrToFloatDef(Edit25->text().trimmed(), 0)),
                        StrToIntDef(Edit20->text().trimmed(), 0), StrToIntDef(heartRate, 0), -99.0f, hiking);
  const QDate date = QDate::fromString(Edit15->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
  // The year page, if the window has one, is turned to the tour's year whether or not the entry
  // was stored; a text that is no date leaves it alone.
  if (date.isValid())
    if (auto* year = window_.findChild<TYearPage*>()) year->SetShownYear(date.year());
  return stored;
}
