#pragma once
// The tip of the day: a small dialog with hints about the program's commands
// and the check box "Tipps beim Start anzeigen", whose state is the setting
// "Tip". At start the tips come in random order; from the menu in order.

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class RegistryStore;
class TFormTrailvex;

// The tips, in their order.
const QStringList& TipsOfTheDay();

class TipOfTheDayDialog : public QDialog {
  Q_OBJECT

 public:
  // order: the indices of TipsOfTheDay() in the order shown.
  TipOfTheDayDialog(const QList<int>& order, bool showAtStart, QWidget* parent = nullptr);

  bool ShowAtStart() const;
  void SetShowAtStart(bool show);
  int CurrentTip() const { return order_.value(position_, 0); }
  const QList<int>& Order() const { return order_; }
  QString CurrentText() const;
  void NextTip();

  QCheckBox* ShowAtStartBox = nullptr;
  QLabel* TipText = nullptr;

 private:
  void ShowCurrent();
  QList<int> order_;
  int position_ = 0;
};

// Runs the dialog; tests install a hook that handles the dialog instead of
// showing it modally (nullptr restores exec()).
using TipDialogHook = std::function<void(TipOfTheDayDialog&)>;
void SetTipDialogHook(TipDialogHook hook);

// The order of the tips: 0, 1, 2 ... or shuffled.
QList<int> TipOrder(bool random);

// Where the setting "Tip" lives while the program runs: the flag of the
// loaded window settings and the main settings key to write it to (either
// may be null).
void SetTipSetting(bool* showAtStart, RegistryStore* store);
bool TipShowsAtStart();

// TipdesTages1Click: shows the tips in order and writes "Tip" = "1" or "0".
void ShowTipOfTheDay(QWidget* parent, bool randomOrder = false);
// The start: shows the tips in random order when the setting asks for it.
void ShowTipOfTheDayAtStart(QWidget* parent);

void BindTipOfTheDayCommands(TFormTrailvex& form);
