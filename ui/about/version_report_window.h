#pragma once
// "Versionskontrolle" (TVersionkontrolle): the versions of the program and
// its libraries and the computer's system information as a two-column
// table; "&BugReport senden" mails the table to the maker's support through
// the main window's mail service (kind 1, a problem report).

#include "ui/about/system_info.h"
#include "ui/about/version_report.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTableWidget;

class TVersionkontrolle : public QDialog {
 public:
  static constexpr int ResultOk = 1;

  explicit TVersionkontrolle(QWidget* parent = nullptr);

  int ShowModal();
  static void SetShowHook(std::function<void(TVersionkontrolle&)> hook);
  // Where the report's record comes from; unset: ReadSystemInfo.
  static void SetSystemInfoSource(std::function<SystemInfo()> source);

  void FormCreate();
  // Centres the window and fills the table.
  void FormShow();
  void BitBtn2Click();

  // The table's rows as they stand.
  QList<VersionReportRow> Rows() const;
  QString Cell(int row, int column) const;

  QTableWidget* StringGrid1 = nullptr;
  QPushButton* BitBtn1 = nullptr;  // "&OK"
  QPushButton* BitBtn2 = nullptr;  // "&BugReport senden"

 protected:
  void reject() override;
};
