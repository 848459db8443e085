#pragma once
// The year balance page "Jahresbil" of the tour database window: one year of
// bike or hiking days in the year planner, coloured by one of five display
// modes, with symbols, corner marks, day and month hints and a pop-up menu
// of day commands. The window hosts the page and closes with the result the
// page asks for through closeWindowRequested.

#include "tourdb/store/year_balance_record.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class TYearPlanner;
struct TYearStrings;

// Display modes of the planner (Options.CalendarMode).
enum YearDisplayMode { YearModeZone = 0, YearModeDuration, YearModeDistance, YearModeSpeed, YearModeAscent };
constexpr int YearModeCount = 5;

// Caption of a mode: "Puls", "Zeit", "km", "km/h", "hm".
QString YearModeName(int mode);

// The day's hint: empty when the day has no duration or no comment.
QString YearDayHint(const TYearBalanceType& record, int month, int day);
// A year-page "is a tour" test: a hint is built for the day (duration and
// comment given).
bool YearPageDayHasHint(const TYearBalanceType& record, int month, int day);

// Colour of a day in a mode; an invalid colour leaves the cell's colour as
// it was (mode 1 on a day without a duration). A day whose zone value is
// above 65000 is silver in every mode.
QColor YearDayColor(int mode, const TYearBalanceType& record, int month, int day,
                    const std::array<qint32, 6>& zoneLimits, const std::array<quint16, 12>& thresholds);

// Makes the limit group of a mode (2..4) ascending: a limit that is not below
// the next one makes the next one the limit + 2. Other modes change nothing.
void FixYearLimits(int mode, std::array<quint16, 12>& thresholds);

// The five legend texts of a mode.
std::array<QString, 5> YearLegendTexts(int mode, const std::array<qint32, 6>& zoneLimits,
                                       const std::array<quint16, 12>& thresholds);

// Symbol index of a day's markers (-1 none) and whether the number is underlined.
int YearDaySymbol(const TYearBalanceType& record, int month, int day, bool& underline);
// The marker sound of a day (0 none): overtraining 21, mood 5 3,
// supercompensation 1, an event 7.
int YearDayMarkerSound(const TYearBalanceType& record, int month, int day);

// Zone command value: Zone1..4 (tags 1, 2, 4, 6) give L[tag - 1] - 1, Zone5
// (tag 0) L5 + 1.
int YearZoneCommandValue(int tag, const std::array<qint32, 6>& zoneLimits);

// Hint of a month name: "Einträge:" and the month statistics, one per line.
QString MonthHintText(const TYearStrings& strings, int count);
// The same built from the month statistics of a record's month 1..12.
QString YearMonthHint(const TYearBalanceType& record, int month);

// Which items of the day menu show.
struct YearDayMenuState {
  bool Change = false;  // "Eintrag ändern"
  bool Delete = false;  // "Eintrag löschen"
  bool View = false;    // "Eintrag einsehen"
  bool N4 = false;
  bool Outside = false;  // "Anwendung aufrufen"
  bool OutsideEnabled = false;
  bool N2 = false;
  bool Overlay = false;  // "Überblenden"
  bool HFZwechseln = false;
  bool Details = false;  // "Tagesdetails"
  bool N5 = false;
  bool Zones = false;  // "Zone1" .. "Zone5"
};
struct YearDayMenuInput {
  int Mode = 0;
  QString ProfileName;
  bool RecordingLoaded = false;
  int Zone = 0;
  bool OutsideConfigured = false;  // an outside program is set and its file exists
  bool OutsideDataFound = false;   // one of its data files was found
};
YearDayMenuState YearDayMenuVisibility(const YearDayMenuInput& input);

// Calls that the page hands to other parts of the program. Each does nothing
// visible until the program installs the real one.
struct YearPageHooks {
  // The main window's save question before a load; true allows the load.
  std::function<bool()> SaveQuestion;
  // Selects the tour's row in the log grid and keeps the browser position.
  std::function<void(const QString& profileName)> SelectLogRow;
  // The main window's month chart of a month (chart tab 2).
  std::function<void(int month)> ShowMonthChart;
  // The year report of "B"/"W" + year; returns after its preview closed.
  std::function<void(const QString& kindAndYear)> ShowYearReport;
  // The outside analysis program: configured with its file present, a data
  // file found for the day, and its start with a tour.
  std::function<bool()> OutsideProgramConfigured;
  std::function<bool(const QString& profileName, const QDate& date)> OutsideDataFound;
  std::function<void(const QString& profileName, const QDate& date)> RunOutsideProgram;
  // The day values window in mode 0..3 with a zone preset for the hovered
  // day; returns a DayValuesOutcome as int. Default: the day values window.
  std::function<int(int mode, int preset)> ShowDayValues;
};

class TYearPage : public QWidget {
  Q_OBJECT

 public:
  // Results the window closes with.
  static constexpr int ResultOk = 1;          // "&OK"
  static constexpr int ResultLoaded = 2;      // a tour was loaded through the viewer
  static constexpr int ResultMonthChart = 5;  // the month chart is shown
  static constexpr int ResultLoad = 6;        // a tour was loaded or laid over

  explicit TYearPage(QWidget* parent = nullptr);
  ~TYearPage() override;

  YearPageHooks Hooks;

  // Loads the shown year of the shown kind and recolours.
  void DateEdit1Change();
  // Sets legend texts and every day's colour, symbol and marks, then repaints.
  void Modecheck();
  // The year the page shows; setting it reloads.
  int ShownYear() const;
  void SetShownYear(int year);
  // Display mode: set, next (wraps), previous (wraps); each plays a sound.
  void SetMode(int mode);
  void NextMode();
  void PreviousMode();
  // Bike / hiking toggle.
  void ToggleKind();
  // One year up or down within the year box's range (keys "+"/"-", wheel).
  void StepYear(bool up);
  // Double click on the year box: the current year.
  void CurrentYear();
  // The page's copy of the shown year.
  const TYearBalanceType& YearRecord() const { return yearRecord_; }
  // Name of the shown year's file ("B2009.dat").
  QString YearFileName() const;
  bool YearFileExists() const;

  // Planner events.
  void PlannerMouseMove();
  void PlannerClick();
  void PlannerDoubleClick();
  void PlannerRightButton(QPoint pos);
  // Builds the day menu for the hovered day (also shown by a right click).
  void PrepareDayMenu();
  // Day commands.
  void ChangeEntry();
  void DayDetails();
  void ZoneCommand(int tag);
  void DeleteEntry();
  void ViewEntry();
  void Overlay();
  void RunOutside();
  // Buttons.
  bool Print();
  void CopyPicture();
  void Report();
  void CloseOk();
  void MarkerToggled(bool checked);
  void MapHintToggled(bool checked);
  // Legend limit editing: opens the editor on panel 1..4 (modes 2..4 only)
  // and takes a text as the limit (Enter), or goes back without taking it.
  void EditLegendLimit(int number);
  void LegendEnter(bool shift);
  int LegendEditorNumber() const { return legendNumber_; }

  TYearPlanner* YearPlanner1 = nullptr;
  QSpinBox* DateEdit1 = nullptr;
  QPushButton* BitBtn20 = nullptr;
  QToolButton* RXSpeedButton1 = nullptr;
  QLabel* Label115 = nullptr;
  QPushButton* FlatButton3 = nullptr;
  std::array<QLabel*, 5> Panels{};  // Panel8 .. Panel12
  QCheckBox* MarkerCheckBox = nullptr;
  QCheckBox* MapHintChk = nullptr;
  QLabel* Label113 = nullptr;
  QLabel* Label118 = nullptr;
  QLabel* Label114 = nullptr;
  QLabel* Label119 = nullptr;
  QPushButton* BitBtn24 = nullptr;
  QPushButton* FlatButton2 = nullptr;
  QPushButton* FlatButton6 = nullptr;
  QPushButton* BitBtn19 = nullptr;
  QPushButton* Button4 = nullptr;
  QLineEdit* LegendEditor = nullptr;

  QMenu* PopupMenu5 = nullptr;
  QAction* Eintragndern1 = nullptr;
  QAction* Eintraglschen1 = nullptr;
  QAction* Eintragansehen1 = nullptr;
  QAction* N4 = nullptr;
  QAction* Anwendungaufrufen2 = nullptr;
  QAction* N2 = nullptr;
  QAction* berblenden2 = nullptr;
  QAction* HFZwechseln1 = nullptr;
  QAction* Details1 = nullptr;
  QAction* N5 = nullptr;
  std::array<QAction*, 5> ZoneItems{};  // Zone11 .. Zone51, tags 1, 2, 4, 6, 0
  QMenu* PopupMenu10 = nullptr;

 signals:
  void closeWindowRequested(int result);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowModeGlyph();
  void CloseWith(int result);
  bool LoadHoveredProfile();
  bool LoadOverlay();
  QString HoveredDateText() const;
  void OpenDayValues(int mode, int preset);

  TYearBalanceType yearRecord_;
  int lastSoundDay_ = 0;
  int legendNumber_ = 0;
};
