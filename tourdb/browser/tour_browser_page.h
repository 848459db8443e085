#pragma once
// The page "Touren-Browser" (TBrowser) of the tour database window: one tour
// of the current record set at a time, moving through the set, the searches
// over all sets (keyword, extended, link searches) with their hit list, a
// hit shown from its profile file, the in-place edit of the shown tour with
// the header's arithmetic, deleting a tour and loading it into the program.

#include "model/record_set_totals.h"
#include "tourdb/browser/record_set_search.h"
#include "tourdb/store/record_set_observer.h"
#include "tourdb/store/tour_record.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPropertyAnimation;
class QPushButton;
class TFormTourenDaten;

// ---- Pure parts -----------------------------------------------------------------

// What a search hit shows from its profile file. A value that does not
// convert ends the reading; what was read before it is kept (Filled counts
// the values set, in reading order).
struct HitProfileValues {
  int Version = 0;
  QString MaxAltitude;    // Edit18
  QString Distance;       // Edit17, "0,00"
  QString Ascent;         // Edit20
  QString Descent;        // Edit21
  QString MaxSpeed;       // Edit19, "0,00"
  QString AvgSpeed;       // Edit25, "0,00"
  QString AvgHeartRate;   // Edit26
  QString PeakHeartRate;  // Edit22
  QString Date;           // Edit15, "dd.mm.yyyy"
  QString Duration;       // Edit16
  std::optional<int> Level, Category;
  QString TourName;      // Edit29
  QStringList Comments;  // lines after the K-th "***" behind the date line
  bool DateLineRead = false;
};
// Reads a profile file (plain or deflated). Nullopt when it cannot be read.
std::optional<HitProfileValues> ReadHitProfile(const QString& path);

// The header after the in-place edit of one tour: sums and totals move by the
// difference of the edited values; the maxima never go down; the sum of
// average heart rates takes out the shown value and adds the new one (with
// fewer than two tours it is the new value); the total duration takes out
// the unedited duration and adds the new one (with fewer than two tours, or
// a total of "00:00:00", it is the new duration). Durations are written
// "hh:mm:ss" with at least two digits each. False when a duration is no
// "h:m:s" (out unchanged).
bool InPlaceHeader(const TTotType& header, const TTourRecord& before, const TTourRecord& after, int shownAvgHeartRate,
                   const QString& uneditedDuration, TTotType& out);

// The browser position of "Springe zur Position xy" for the typed number:
// n <= 0 becomes 1, n > count becomes count; the position is n + 2 (shown
// through one step back). Nullopt for a text that is no whole number.
std::optional<int> JumpNumber(const QString& text, int tourCount);

// ---- Calls out of the page -------------------------------------------------------

struct TourBrowserHooks {
  // The save question of the main window before a tour is loaded; unset, a
  // loaded recording with unsaved changes is never replaced.
  std::function<bool()> AskSaveChanges;
  // The main window keeps a copy of the last non-empty hit list.
  std::function<void(const QStringList& hits)> StoreLastSearchResult;
  // The map page with the shown tour ("Karte anzeigen"); does nothing unset.
  std::function<void(const QString& profileName)> ShowMapPage;
  // The outside analysis program with the shown tour ("Sta&rt"); does nothing unset.
  std::function<void(const QString& profileName)> StartOutsideProgram;
  // The other commands of the preview picture's menu ("Einsehen" and
  // "Kalenderaufnahme" of the year balance; "Überblenden", "Tour verketten",
  // "Tour zu Abspieldatei hinzufügen", "Preview-Bitmap kopieren"), by their
  // caption, with the shown tour; each does nothing unset.
  std::function<void(const QString& command, const QString& profileName)> PreviewMenuCommand;
  // Random tour index 0 .. count - 1; unset draws uniformly.
  std::function<int(int count)> RandomIndex;
  // Writes the whole record-set file of an in-place edit (unset: atomically).
  std::function<bool(const QString& path, const QByteArray& bytes)> WriteSet;
};
TourBrowserHooks& TourBrowser();

// The window's result when a tour was loaded from the page.
inline constexpr int kTourLoadedResult = 6;

// ---- The page ---------------------------------------------------------------------

class TTourBrowserPage : public QWidget, public RecordSetObserver, public RecordSetSearchView {
 public:
  explicit TTourBrowserPage(TFormTourenDaten& window);
  ~TTourBrowserPage() override;

  // Commands.
  void First();
  void Previous();
  void Next();
  void Last();
  void Random();
  void Middle();
  void JumpToPosition();
  void KeywordSearch();
  void ExtendedSearch();
  void SearchLinks(int kind);  // 0 map pictures, 1 snapshots, 2 KMZ, 3 GPS data
  void RestoreLastResult();
  void ShowSelectedHit();
  void ToggleNotes();
  void RollNotes(bool in);
  void ChangeInPlace();
  void DeleteShown();
  void LoadShown();
  // "Einsehen": the shown tour in the day entry viewer, then load, overlay
  // or the outside program as the viewer closed.
  void ViewShownEntry();
  // "Kalenderaufnahme" → "Biketour" / "Wandertour": the shown tour into its
  // day of the bike or hiking year balance. False when nothing was stored
  // because the user kept an existing entry.
  bool Bikemode1Click(bool hiking);

  bool NotesShown() const;
  int TourCount() const;

  // ---- RecordSetObserver ----
  void ShowTourFields(const TourPageFields& fields) override;
  void ShowRatingGlyphs(int level, int category) override;
  void ShowTourPreview(const QImage& picture, bool stretched) override;
  void EnableMapButton(bool enabled) override;
  void EnableKmzButton(bool enabled) override;
  void EnableCommand(RecordSetCommand command, bool enabled) override;

  // ---- RecordSetSearchView ----
  void BeginResults() override;
  void EndResults() override;
  void AddResult(const QString& line) override;
  void ShowLabel(const QString& text) override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  void ProcessEvents() override;

  QLabel* Label63 = nullptr;
  QLineEdit *Edit29 = nullptr, *Edit14 = nullptr, *Edit15 = nullptr, *Edit16 = nullptr;
  QComboBox *Edit23 = nullptr, *Edit24 = nullptr;
  QLineEdit *Edit17 = nullptr, *Edit18 = nullptr, *Edit19 = nullptr, *Edit20 = nullptr, *Edit21 = nullptr,
            *Edit25 = nullptr, *Edit26 = nullptr, *Edit22 = nullptr;
  std::array<QLabel*, 6> LevelStars{};     // Image15..Image20
  std::array<QLabel*, 6> CategoryStars{};  // Image33..Image38
  QPlainTextEdit* Memo2 = nullptr;
  QLabel* Image2 = nullptr;
  QPushButton *MapBut = nullptr, *GoogleBut = nullptr;
  QPushButton *BBrowsanfang = nullptr, *BBrowsvor = nullptr, *BBrowsback = nullptr, *BBrowsEnd = nullptr;
  QPushButton *BitBtn14 = nullptr, *RxSpeedButton18 = nullptr, *BitBtn18 = nullptr, *BBDelete = nullptr;
  QPushButton *BitBtn25 = nullptr, *BitBtn4 = nullptr, *BitBtn16 = nullptr;
  QComboBox* Edit28 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QPushButton *BBSuch = nullptr, *BBEWS = nullptr, *Mapsearch = nullptr, *BBClear = nullptr, *btnSAgain = nullptr;
  QListWidget* ListBox1 = nullptr;
  QLabel* Label90 = nullptr;
  QMenu *PopupMenu2 = nullptr, *PopupMenu12 = nullptr, *PopupMenu4 = nullptr;
  QMenu* PopupMenu13 = nullptr;  // "Letztes Suchergebnis" of the four search buttons

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Build();
  void MoveBrowser(int kind);
  void AfterMove();
  void EnableRecordCommands(bool enabled);
  void SetMoveButtons(bool first, bool previous, bool next, bool last);
  void UnselectHits();
  void HandleHits(bool recordTerm);
  void ShowCurrentAgain();
  void RunSearch(const TRecordSetSearch& search);
  void GetComments();
  void FillNotes(bool show);
  void ShowStars(int level, int category);
  void UpdateStartButton();
  bool HitSelected() const;
  QString SelectedHitProfile() const;
  // The selected hit's profile, else the shown tour's.
  QString ShownProfile() const;
  bool ReadEditedBoxes(TTourRecord& tour);
  void ShowError(const QString& text);

  TFormTourenDaten& window_;
  QWidget* notesHolder_ = nullptr;
  QPointer<QPropertyAnimation> notesAnimation_;
  QStringList tourComments_;
  QString dateGuard_;
  int lastJumpPosition_ = 0;
  bool filterInstalled_ = false;
  // The unedited values of the tour on show, kept with the tour they belong to.
  struct Noted {
    QString RecordSet;
    int Position = 0;
    int AvgHeartRate = 0;
    QString Duration;
  } noted_;
};

// The page as the window's browser page.
QWidget* MakeTourBrowserPage(TFormTourenDaten& window);
