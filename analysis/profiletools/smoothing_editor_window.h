#pragma once
// "Höhenglättungseditor" (TFASmooth): the user tries smoothing factors on a
// copy of the import buffer's altitudes, sees the profile, its slope band
// and the ascent, descent and highest altitude it would give, and hands the
// chosen factor back. The recording itself is smoothed by the main window
// after "&Übernehmen".
//
// Of the import buffer only altitudes and distances are used, so the window
// keeps just those: the working altitudes it smooths, the untouched ones it
// restores from, and the distances.

#include <QDialog>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class TBMSpinEdit;
struct THRMType;

class SmoothingPaintBox;

class TFASmooth : public QDialog {
 public:
  static constexpr int ResultOk = 1;      // "&Übernehmen"
  static constexpr int ResultCancel = 3;  // "Ab&bruch"

  explicit TFASmooth(QWidget* parent = nullptr);
  ~TFASmooth() override;

  // Copies the buffer's samples 0..lastSample; when the loaded recording has
  // fewer samples (a thinned import), the editor uses one sample less. The
  // import buffer and its count stay as they are.
  void SetRecording(const THRMType& buffer, int lastSample, double distance, int maxAltitude);
  // Where the window's top-left corner goes when shown (screen point).
  void SetAnchor(QPoint screenPoint) {
    anchor_ = screenPoint;
    hasAnchor_ = true;
  }

  int ShowModal();
  static void SetShowHook(std::function<void(TFASmooth&)> hook);

  // 0 none, 1..249 a manual window, -1 automatic (three passes of 10).
  int SmoothingFactor = 0;
  int Count = -1;       // last sample used
  double Distance = 0;  // km, the x scale
  int MaxAltitude = 0;  // m, the y scale
  std::vector<int32_t> Working;
  std::vector<int32_t> Backup;
  std::vector<double> Distances;

  // Handlers.
  void FormShow();
  void MyBitBtn1Click();  // "&Automatische Glättung"
  void MyBitBtn2Click();  // manual smoothing again (cumulative)
  void MyBitBtn5Click();  // "&Glättung verwerfen"
  void BMSpinEdit1Change();
  void BMSpinEdit1DblClick();
  // One wheel notch (+120 up); acts only with the extended wheel setting.
  void MSWheel1WheelEvent(int delta);
  // Numeric-pad "*", "+", "-"; true when the key was used.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

  // Working := Backup.
  void Restore();
  // The factor box limited to 0..249 becomes the factor, one step with it.
  void ApplyManualFactor();
  // The three labels from the working altitudes.
  void RecountAscent();
  // The picture of the drawing area from the working altitudes.
  void DrawProfile();
  const QImage& Picture() const { return picture_; }

  QPushButton* MyBitBtn1 = nullptr;
  QLabel* Label7 = nullptr;
  TBMSpinEdit* BMSpinEdit1 = nullptr;
  QPushButton* MyBitBtn2 = nullptr;
  QPushButton* MyBitBtn5 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* AscentValue = nullptr;   // "Bergauf:"
  QLabel* DescentValue = nullptr;  // "Bergab:"
  QLabel* HighestValue = nullptr;  // "Max-Höhe:"
  QPushButton* MyBitBtn3 = nullptr;
  QPushButton* MyBitBtn4 = nullptr;
  SmoothingPaintBox* PaintBox1 = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class SmoothingPaintBox;
  void SetFactorBox(int value);
  void Refresh();

  QImage picture_;
  QPoint anchor_;
  bool hasAnchor_ = false;
  bool settingBox_ = false;
};
