/*
 * Lets the user pick the months the balance charts show and stores the choice in Options as first
 * month, end month and day slots. The constructor fills the lists from Options; a user's pick then
 * runs one of the change methods, which keep the month lists from crossing and the quarter list in
 * step. The dialog writes Options in OkClick and UnzoomClick alone, so cancelling leaves the
 * period as it was. The stored end month is exclusive while the lists show the last month itself,
 * hence the different index offsets.
 */
#include "tourdb/balance/chart_period_dialog.h"

#include "model/options.h"
#include "platform/dialog_service.h"
#include "platform/modal_run.h"
#include "tourdb/balance/balance_chart_common.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

std::function<void(TChartSkalierung&)>& ShowHook() {
  // Built on the first call and shared by the dialogs of the process, so a hook set before a
  // dialog exists is still found by ShowModal.
  static std::function<void(TChartSkalierung&)> hook;
  return hook;
}

struct Quarter {
  const char* Caption;
  int FirstMonth;
  // One past the last month: an end of 4 with FirstMonth 1 means January to March.
  int EndMonth;
};
// The position in this table is the index in ComboQuartal and in QuarterPeriod, so reordering the
// rows changes what callers get for an index.
constexpr Quarter kQuarters[] = {
    {"1. Quartal", 1, 4},   {"2. Quartal", 4, 7},  {"3. Quartal", 7, 10},
    {"4. Quartal", 10, 13}, {"1. Halbjahr", 1, 7}, {"2. Halbjahr", 7, 13},
};
constexpr int kQuarterCount = int(std::size(kQuarters));

QComboBox* MonthList(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  for (int month = 1; month <= 12; ++month) box->addItem(MonthShortName(month));
  return box;
}

void Select(QComboBox* box, int index) {
  const QSignalBlocker quiet(box);
  box->setCurrentIndex(index);
}

}  // namespace

TChartSkalierung::TChartSkalierung(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ChartSkalierung"));
  setWindowTitle(QStringLiteral("Diagrammskalierung"));
  setWindowFlag(Qt::Tool);

  auto* group = new QGroupBox(QStringLiteral("Periode"), this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  Combovon = MonthList("Combovon", group);
  Combobis = MonthList("Combobis", group);
  ComboQuartal = new QComboBox(group);
  ComboQuartal->setObjectName(QStringLiteral("ComboQuartal"));
  for (const Quarter& q : kQuarters) ComboQuartal->addItem(QString::fromUtf8(q.Caption));
  auto* fields = new QFormLayout(group);
  fields->addRow(QStringLiteral("&von:"), Combovon);
  fields->addRow(QStringLiteral("&bis:"), Combobis);
  fields->addRow(QStringLiteral("&Quartal:"), ComboQuartal);

  OkButton = new QPushButton(QStringLiteral("&OK"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setAutoDefault(false);
  UnzoomButton = new QPushButton(QStringLiteral("&Unzoom"), this);
  UnzoomButton->setObjectName(QStringLiteral("UnzoomButton"));
  UnzoomButton->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  buttons->addWidget(UnzoomButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);

  // The period of the settings, kept within the lists.
  Select(Combovon, std::clamp(int(Options.YearChartFirstMonth) - 1, 0, 11));
  // Minus 2 turns the exclusive end month into the zero-based index of the last one: 13 gives 11,
  // December.
  Select(Combobis, std::clamp(int(Options.YearChartEndMonth) - 2, 0, 11));
  Select(ComboQuartal, QuarterIndexOf(Options.YearChartFirstMonth, Options.YearChartEndMonth));

  // Only the user's picks run the rules; the dialog's own settings do not.
  connect(Combovon, &QComboBox::activated, this, [this] { CombovonChange(); });
  connect(Combobis, &QComboBox::activated, this, [this] { CombobisChange(); });
  connect(ComboQuartal, &QComboBox::activated, this, [this] { ComboQuartalChange(); });
  connect(OkButton, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
  connect(UnzoomButton, &QPushButton::clicked, this, [this] { UnzoomClick(); });
}

void TChartSkalierung::SetShowHook(std::function<void(TChartSkalierung&)> hook) { ShowHook() = std::move(hook); }

bool TChartSkalierung::QuarterPeriod(int index, int& firstMonth, int& endMonth) {
  if (index < 0 || index >= kQuarterCount) return false;
  firstMonth = kQuarters[index].FirstMonth;
  endMonth = kQuarters[index].EndMonth;
  return true;
}

int TChartSkalierung::QuarterIndexOf(int firstMonth, int endMonth) {
  for (int i = 0; i < kQuarterCount; ++i)
    if (kQuarters[i].FirstMonth == firstMonth && kQuarters[i].EndMonth == endMonth) return i;
  return -1;
}

void TChartSkalierung::CombovonChange() {
  // A month picked by hand drops the quarter entry, because OkClick would prefer that entry to the
  // month lists.
  Select(ComboQuartal, -1);
  // The list just picked gives way: with March as the last month, picking June as the first sets
  // it back to March.
  if (Combobis->currentIndex() < Combovon->currentIndex()) Select(Combovon, Combobis->currentIndex());
}

void TChartSkalierung::CombobisChange() {
  Select(ComboQuartal, -1);
  // Here the end gives way to the start, so one month is the shortest period the lists can show.
  if (Combobis->currentIndex() < Combovon->currentIndex()) Select(Combobis, Combovon->currentIndex());
}

void TChartSkalierung::ComboQuartalChange() {
  int first = 0, end = 0;
  if (!QuarterPeriod(ComboQuartal->currentIndex(), first, end)) return;
  Select(Combovon, first - 1);
  Select(Combobis, end - 2);
}

void TChartSkalierung::OkClick() {
  int first = 0, end = 0;
  // A chosen quarter entry wins; without one the lists decide: April (index 3) to June (index 5)
  // gives 4 and 7, hence 93 day slots.
  if (!QuarterPeriod(ComboQuartal->currentIndex(), first, end)) {
    first = Combovon->currentIndex() + 1;
    end = Combobis->currentIndex() + 2;
  }
  // The lists cannot cross, but a period must hold at least one month.
  first = std::clamp(first, 1, 12);
  // Needs the clamped first month: being at most 12, it keeps the lower bound first + 1 within 13,
  // as std::clamp requires.
  end = std::clamp(end, first + 1, 13);
  Options.YearChartFirstMonth = static_cast<quint8>(first);
  Options.YearChartEndMonth = static_cast<quint8>(end);
  Options.YearChartWidth = (end - first) * 31;
  done(ResultOk);
}

// Stores the whole year at once, whatever the lists show; 372 is 12 months of 31 slots.
void TChartSkalierung::UnzoomClick() {
  Options.YearChartFirstMonth = 1;
  Options.YearChartEndMonth = 13;
  Options.YearChartWidth = 372;
  done(ResultOk);
}

// QDialog routes Escape and the window's close button here; the override makes them end with
// ResultCancel instead of QDialog's 0.
void TChartSkalierung::reject() { done(ResultCancel); }

int TChartSkalierung::ShowModal() {
  setResult(0);
  adjustSize();
  CentreOverMainWindow(*this);
  Select(ComboQuartal, QuarterIndexOf(Options.YearChartFirstMonth, Options.YearChartEndMonth));
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

bool ShowChartPeriodDialog() {
  TChartSkalierung dialog(DialogParentWindow());
  return dialog.ShowModal() == TChartSkalierung::ResultOk;
}
