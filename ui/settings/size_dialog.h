#pragma once
// "Snapshotgröße zuweisen" (TFormSize): a sizeable window whose own size is
// the value being edited. The opener sets its size, the user drags it or
// picks a preset from its menu, and a click on the picture accepts (result
// 1); Escape closes with 2.

#include <QDialog>
#include <functional>

class QLabel;
class QMenu;

class TFormSize : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 2;

  explicit TFormSize(QWidget* parent = nullptr);

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;  // "width x height"
  QMenu* PopupMenu1 = nullptr;

  // A preset by its tag 1..6.
  void N300x2001Click(int tag);
  void Image1Click() { done(ResultOk); }
  void ShowSizeLabel();

  int ShowModal();
  static void SetShowHook(std::function<void(TFormSize&)> hook);

  void reject() override { done(ResultCancel); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
