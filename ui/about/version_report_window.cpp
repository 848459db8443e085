/*
 * Shows the version report in a modal window and mails it on request. ShowModal first lets
 * FormShow fill the table from a SystemInfo record, then runs the dialog or the hook. From then on
 * the table is the data: Rows reads the cells back, and the mail is made from them. The OK button,
 * Escape and the close button all end with ResultOk.
 */
#include "ui/about/version_report_window.h"

#include "model/main_window_services.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A function-local static is built on first use and shared by every window of this class; a hook
// stays set until another replaces it.
std::function<void(TVersionkontrolle&)>& ShowHook() {
  static std::function<void(TVersionkontrolle&)> hook;
  return hook;
}

std::function<SystemInfo()>& InfoSource() {
  static std::function<SystemInfo()> source;
  return source;
}

constexpr int kClientWidth = 554;
constexpr int kClientHeight = 496;
// The 35 rows come to 630 pixels, more than the window's 496, so the table has to scroll.
constexpr int kRowHeight = 18;

}  // namespace

TVersionkontrolle::TVersionkontrolle(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Versionskontrolle"));
  setWindowTitle(QStringLiteral("Versionskontrolle"));
  // CustomizeWindowHint drops the default decorations, so the title bar and close button must be
  // asked for by name.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(kClientWidth, kClientHeight);
  auto* layout = new QVBoxLayout(this);
  StringGrid1 = new QTableWidget(VersionReportRowCount, 2, this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setShowGrid(false);
  StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setFocusPolicy(Qt::NoFocus);
  StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
  // Each column half the width.
  StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(StringGrid1);
  auto* buttons = new QHBoxLayout;
  BitBtn2 = new QPushButton(QStringLiteral("&BugReport senden"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setToolTip(QStringLiteral("Systeminfos an Orvexsoft senden (zwecks Bugreport)"));
  BitBtn2->setFlat(true);
  BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setFlat(true);
  buttons->addWidget(BitBtn2);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(ResultOk); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  FormCreate();
}

void TVersionkontrolle::SetShowHook(std::function<void(TVersionkontrolle&)> hook) { ShowHook() = std::move(hook); }

void TVersionkontrolle::SetSystemInfoSource(std::function<SystemInfo()> source) { InfoSource() = std::move(source); }

// The table is filled before the hook is handed on, so a hook can already read the rows.
int TVersionkontrolle::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultOk); });
}

void TVersionkontrolle::FormCreate() { StringGrid1->clearSelection(); }

void TVersionkontrolle::FormShow() {
  CentreOverMainWindow(*this);
  // The figures of the table carry a decimal point; the comma is back
  // afterwards, also when a step fails.
  DecimalPointGuard point;
  // An empty std::function would throw when called, hence the test. The rows must be made while
  // the guard lives, since their decimals become fixed text here.
  const SystemInfo info = InfoSource() ? InfoSource()() : ReadSystemInfo();
  const QList<VersionReportRow> rows = VersionReportRows(info);
  for (int row = 0; row < rows.size(); ++row) {
    // The table owns its items and deletes the one it replaces, so the window can be filled again.
    StringGrid1->setItem(row, 0, new QTableWidgetItem(rows[row].Label));
    StringGrid1->setItem(row, 1, new QTableWidgetItem(rows[row].Value));
  }
}

// A cell has no item until FormShow has run, and then reads as an empty text.
QString TVersionkontrolle::Cell(int row, int column) const {
  const QTableWidgetItem* item = StringGrid1->item(row, column);
  return item ? item->text() : QString();
}

QList<VersionReportRow> TVersionkontrolle::Rows() const {
  QList<VersionReportRow> rows;
  for (int row = 0; row < StringGrid1->rowCount(); ++row) rows.append({Cell(row, 0), Cell(row, 1)});
  return rows;
}

// Uses the cells instead of a new record, so the mail holds the figures on display, with their
// decimal points, although the guard has long ended.
void TVersionkontrolle::BitBtn2Click() { MainWindow().SendData(VersionReportMailText(Rows()), 1); }

// QDialog sends Escape and the close button here; its own version would end with 0.
void TVersionkontrolle::reject() { done(ResultOk); }
