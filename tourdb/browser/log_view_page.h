#pragma once
// The page "Logview" of the tour database window: every tour of the current
// record set (or of all sets) as one row of a 16-column grid, an optional
// summary below it, a sort of its own by column style, and the commands of a
// row: load, delete, send, report, zip export and "Liste Sichern".

#include "tourdb/browser/log_sort.h"
#include "tourdb/frame/tour_database_links.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class TFormTourenDaten;

// The grid's columns.
enum LogColumn {
  LogTourName = 0,
  LogFile = 1,
  LogSet = 2,
  LogDate = 3,
  LogDuration = 4,
  LogLevel = 5,
  LogCategory = 6,
  LogDistance = 7,
  LogAltitude = 8,
  LogAscent = 9,
  LogDescent = 10,
  LogAvgSpeed = 11,
  LogMaxSpeed = 12,
  LogAvgHeartRate = 13,
  LogPeakHeartRate = 14,
  LogRunning = 15
};

// ReadData: appends one row per tour record of the set name (in
// Options.DatasFolder), "lfd" counting from 1 within this file; with a
// summary given every tour is added to it. A missing or unreadable file adds
// nothing; a short last record ends the reading. Answers the rows added.
int AppendLogRows(const QString& name, QList<QStringList>& rows, TSummary* summary);

// Calls to parts of the program that are not in the tour database; each does
// nothing (and answers "nothing done") until installed.
struct LogViewHooks {
  // The main window's save question before a load; unset: the load goes on.
  std::function<bool()> ChangeAbfrage;
  // Loads a profile file; unset: LoadProfileFile.
  std::function<bool(const QString& path)> LoadProfile;
  // Mails a file (the main window's SendData).
  std::function<void(const QString& path)> SendFile;
  // The log report of the grid's rows, title row first; unset: the
  // report's preview (ShowLogListReport).
  std::function<void(const QList<QStringList>& rows)> Report;
  // Zip archive of a tour's files, optionally mailed afterwards.
  std::function<void(const QString& profileName, bool send)> ZipExport;
  // "Überblenden": the tour laid over the loaded recording.
  std::function<void(const QString& profileName)> Overlay;
  // "Anwendung aufrufen": the outside analysis program with the tour's data
  // file, and whether that file is found.
  std::function<void(const QString& profileName, const QString& date)> CallApplication;
  std::function<bool(const QString& profileName, const QString& date)> ApplicationFileFound;
};
LogViewHooks& LogViewPageHooks();

class TLogViewPage : public QWidget {
 public:
  // The modal result of a window closed by a load.
  static constexpr int ResultYes = 6;

  explicit TLogViewPage(TFormTourenDaten& window, QWidget* parent = nullptr);
  ~TLogViewPage() override;

  // Refills the grid from the record-set files (FillGrid) ...
  void FillGrid();
  // ... and sorts it as the settings ask (date, unsorted = file order, name).
  void Sorting();
  // Sorts by column as a click on its title does: opposite direction.
  void ClickSort(int column);
  // Sorts by column in the window's current direction.
  void SortBy(int column, LogSortStyle style);
  // Selects the first row whose "Datei" is profileName; nothing when none.
  void SelectLogRowByFile(const QString& profileName);

  // The commands of the page.
  void LoadSelected();
  void DeleteSelected();
  void SendSelected();
  void Report();
  bool SaveList();  // "Liste Sichern"
  void ToggleSummary();
  void AllRecordSetsClicked();

  int LogTourCount() const { return logTourCount_; }
  // The grid's cells, title row first (what "Liste Sichern" writes).
  QList<QStringList> GridRows() const;

  QTableWidget* Loggrid = nullptr;
  QLabel* Label97 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QGroupBox* GroupBox9 = nullptr;
  QMenu* PopupMenu1 = nullptr;

 private:
  QString Cell(int row, int column) const;
  void UpdateRowLabel();
  void ColourRows();
  void ShowPopup(const QPoint& at);
  void SetGridHeight();

  TFormTourenDaten& window_;
  int logTourCount_ = 0;
  int sortColumn_ = -1;
};
