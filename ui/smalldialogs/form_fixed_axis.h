#pragma once
// "Kilometerachse fixieren" (TFormFixedAxis): asks for the length of the
// fixed kilometre axis of the profile view and whether the end altitude is
// kept while it is fixed. The opener presets AxisKm and reads it after OK.

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;

// Plain C++ overrides and lambdas only: the class needs no meta-object.
class TFormFixedAxis : public QDialog {
 public:
  // What ShowModal answers.
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 2;          // "&Abbruch", Escape
  static constexpr int ResultLeaveFixedMode = 3;  // "&Fixmodus beenden"

  explicit TFormFixedAxis(QWidget* parent = nullptr);

  // The axis length in km; 0 = none proposed / the fixed axis off.
  int AxisKm = 0;
  // The longest axis OK takes: longer than any tour, even tours joined
  // together. A longer one would only crowd the axis with numbers; OK refuses
  // it with a message and the window stays open for another length.
  static constexpr int MaxAxisKm = 10000;

  // Shows the dialog modally with AxisKm and the end-altitude setting.
  int ShowModal();
  // Tests: called with the shown dialog instead of its event loop; the hook
  // presses the buttons or keys. A dialog still open afterwards counts as
  // cancelled. An empty function removes it.
  static void SetShowHook(std::function<void(TFormFixedAxis&)> hook);

  // A typed length in whole km: the number (decimal comma) plus 0.5, cut;
  // 0 for a text that is no number or not above 0.
  static int AxisKmFromText(const QString& text);

  QComboBox* ComboBox1 = nullptr;
  QCheckBox* chkEndH = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* EndFixButton = nullptr;

 public:
  // Escape and the close button answer like "&Abbruch".
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Prepare();
  void AcceptLength();
  void RefuseLength();
};
