#pragma once
// The tour database window "Datenbank" (TFormTourenDaten): a modal dialog with
// seven pages in tab order (tour entry, map, totals, browser, log, year,
// import/export), the record-set selector and the progress bar. The frame
// holds the state all pages share, the hand-over when a page is left, the
// keys, the extended mouse wheel, the values kept in the settings store and
// the search-term list. While it is shown it is the record-set file layer's
// observer and forwards what the layer shows to the pages.
//
// Each page comes from one small creation function; a page without one would
// be an empty widget under its object name whose tab stays hidden.

#include "tourdb/frame/tour_database_state.h"
#include "tourdb/store/record_set_observer.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointer>

#include <array>
#include <functional>

class QComboBox;
class QProgressBar;
class QTabWidget;

// Calls from the frame into the pages. A page sets the ones it answers when
// it is plugged in; until then each does nothing.
struct TourDbPageLinks {
  std::function<void()> RefreshTotals;                  // totals page shows RecordSetTotals
  std::function<void(int selectRow)> RefillLogGrid;     // log grid refilled, row selected
  std::function<void()> SortLogGrid;                    // log grid sorted again
  std::function<void()> RollInNotes;                    // browser's notes panel rolled in
  std::function<void()> RefreshOutsideButton;           // browser's outside-program button
  std::function<void()> LeaveMapPage;                   // map name and ISBN boxes restored
  std::function<void()> ReloadMapPicture;               // after MapPictureChanged
  std::function<void()> EnterMapPage;                   // map page: its picture loaded
  std::function<void(TourDbKeyAction action)> YearKey;  // the year page's keys
  std::function<void(bool up)> YearWheel;               // previous / next year
  std::function<void()> YearHintClose;                  // planner's hint window closed
};

// Calls from the window out to the program, installed at program start;
// unset (in tests) each does nothing.
struct TourDbWindowHooks {
  std::function<void()> ShowRecordPosition;   // main window shows its record cursor
  std::function<void()> SaveCurrentUser;      // users file gets the current settings
  std::function<QImage()> ChartPicture;       // main window's profile picture
  std::function<QString()> LastSearchResult;  // main window's last search result
  // The settings dialog in its important-setting mode on the folders page;
  // true when it was shown.
  std::function<bool()> OpenFolderSettings;
  // The main window switches to its month chart (the year page's click on a
  // month name has set the chart's range already).
  std::function<void()> ShowMonthChart;
};
TourDbWindowHooks& TourDatabaseHooks();

class TFormTourenDaten : public QDialog, public RecordSetObserver {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 2;

  explicit TFormTourenDaten(QWidget* parent = nullptr);
  ~TFormTourenDaten() override;

  // The window while it exists (FormTourenDaten), else null.
  static TFormTourenDaten* Current();

  // ---- Opening --------------------------------------------------------------
  // Pages by object name or caption. Showing makes the page the active one
  // and its tab visible (a page without a creation function stays hidden).
  void ShowPage(const QString& nameOrCaption);
  void HidePage(const QString& nameOrCaption);
  void ShowPage(TourDbPage page);
  void HidePage(TourDbPage page);
  void ApplyOpening(const TourDbOpening& opening);
  bool PageBuilt(TourDbPage page) const;
  bool TabVisible(TourDbPage page) const;
  TourDbPage ActivePage() const;
  QWidget* Page(TourDbPage page) const { return pages_[static_cast<int>(page)]; }

  // Shows the window modally and answers its result (ResultOk, ResultCancel,
  // or what a page closed it with). A window asked to show a page that is not
  // built yet shows nothing and answers 0.
  int ShowModal();
  // Tests: called with the shown window instead of its event loop; a window
  // still open afterwards is closed with ResultCancel. Empty removes it.
  static void SetShowHook(std::function<void(TFormTourenDaten&)> hook);
  // A page made outside the tour database's rooms (the year balance page,
  // which the main window's year-balance opener registers at start, or a
  // test's page): the factory's widget replaces the placeholder or the room's
  // own page in windows made afterwards.
  // An empty factory restores the placeholder.
  using PageFactory = std::function<QWidget*(TFormTourenDaten&)>;
  static void SetPageFactory(TourDbPage page, PageFactory factory);

  // ---- Shared state -----------------------------------------------------------
  TTourDatabaseState State;
  TourDbPageLinks Links;
  bool LogSortAscending = true;  // "CellsSort"

  // A page finished the advisor's task: the window closes with OK when it was
  // opened for that task.
  void AdvisorTaskDone(AdvisorTask task);
  // The "&OK" that other pages offer besides the tour page's: it is the tour
  // page's own (the page written into the recording, the window closed);
  // without that page the window closes with OK.
  void TourPageOk();
  // Keeps a search term (more than 2 characters) at the top of the list and
  // of the search box.
  void RememberSearchTerm(const QString& term);
  // The folder prompt: asks whether to set the profile folder now and opens
  // the settings dialog on "Ja". True when the dialog was shown.
  bool Dirmissingalarm();
  // The preview the storing page saves: the main window's picture, resampled
  // once the scaling step ran.
  const QImage& Preview() const { return preview_; }
  // The values read from the settings store when the window was shown
  // ("MCMark" is only read, for the year planner's map circles).
  const TourDbStoredValues& StoredValues() const { return stored_; }
  // A page that shows what the file layer reports registers here.
  void AddPageObserver(RecordSetObserver* observer);
  void RemovePageObserver(RecordSetObserver* observer);

  QTabWidget* PageControl1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

  // ---- RecordSetObserver: forwarded to the pages ------------------------------
  void ShowTourFields(const TourPageFields& fields) override;
  void ShowRatingGlyphs(int level, int category) override;
  void ShowTourPreview(const QImage& picture, bool stretched) override;
  void EnableMapButton(bool enabled) override;
  void EnableKmzButton(bool enabled) override;
  void EnableCommand(RecordSetCommand command, bool enabled) override;
  void EnableTakeOver(bool enabled) override;
  bool SavePreviewChecked() const override;
  QImage StoringPreview() const override;
  void SetStoringPreview(const QImage& picture) override;
  QImage ChartPicture() const override;
  void SetProgress(int position, int maximum) override;
  void SetProgressLabel(const QString& text) override;

  // Opens the chosen set at State.BrowserPosition (its first tour shown when
  // State.ShowFirstRecord).
  void OpenCurrentSet();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One creation function per page. The pages live in rooms above the
  // window, so these are defined with the wiring in
  // tourdb/window/tour_database_wiring.cpp.
  QWidget* CreateTourendatenPage();
  QWidget* CreateKartePage();
  QWidget* CreateTotalDatenPage();
  QWidget* CreateTBrowserPage();
  QWidget* CreateLogviewPage();
  QWidget* CreateJahresbilPage();
  QWidget* CreateIMEXPage();
  QWidget* PlaceholderPage(TourDbPage page);
  // Whether a page factory stands in for the page's own creation.
  static bool HasPageFactory(TourDbPage page);

  void FormShow();
  void FormActivate();
  void FormClose();
  void ScalePreview();
  void PageChanged(int index);
  void LeavePage(TourDbPage page);
  void AfterPageChange(TourDbPage page);
  void MakeCurrent(const TourDbCurrent& current, bool fromLog);
  void ShowTourAtPosition();
  void SetMoveButtons();
  bool SeenBefore(QObject* watched, QEvent* event);
  bool HandleKey(QObject* watched, QKeyEvent* key);
  bool HandleWheel(QWheelEvent* wheel);
  template <class T>
  T* Find(const char* name) const;
  void EnableNamed(std::initializer_list<const char*> names, bool enabled);

  std::array<QWidget*, kTourDbPageCount> pages_{};
  std::array<bool, kTourDbPageCount> built_{};
  QList<RecordSetObserver*> observers_;
  TourDbStoredValues stored_;
  QImage preview_;
  TourDbPage current_ = TourDbPage::Tourendaten;
  bool requestedUnbuilt_ = false;
  bool shown_ = false;
  bool closed_ = false;
  bool changing_ = false;
  std::function<void(int)> previousProgressSink_;
  const QEvent* lastEvent_ = nullptr;
  int lastType_ = 0;
  quint64 lastTime_ = 0;
  QPointer<QWidget> lastReceiver_;
};
