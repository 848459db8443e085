#pragma once
// TBMSpinEdit: a one-line edit for a floating-point value with a unit text,
// limits and a fixed number of decimals; the text is the value. Beside the
// text sit up and down arrows and a drop-down button; along the bottom edge a
// thin gauge strip (TBMAGauge) shows the value as a coloured bar and can be
// clicked or dragged. Pressing the drop-down button opens a small track bar
// (TPopupForm); while the button is held, moving the mouse along the bar sets
// the value.
//
// Reading the text: the unit is cut off (found at the third character or
// later; else the text before a space from the second character on), "" and
// "-" read as 0, blanks go, every character other than a digit, "-" and the
// decimal comma becomes the comma, a comma at either end gets a 0. A text
// that still is no number is replaced by the formatted MinValue.
//
// The gauge strip over lo..hi (the gauge limits, or the edit's limits when
// both are 0; a span of 0 or less counts as 100), w = strip width - 1:
// the value sits at x = min(round((v - lo) * w / span + 1), w). With a centre
// strictly inside the range the bar runs between the centre and the value
// (and a line marks the centre), else from the left edge. Its colour lies t
// 256ths of the way from the begin to the end colour, t = round((v - c) * 256
// / (hi - c) + 1) above the centre, round((c - v) * 256 / (c - lo) + 1) below
// it, and round((v - lo) * 256 / span + 1) without a centre.

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QSlider;
class QToolButton;
class TBMSpinEdit;
class TMySpeedButton;

// The text with the unit cut off (the first step of reading the value).
QString SpinEditStripUnit(const QString& text, const QString& unit);
// Reads the value text as the spin edit does; false when it is no number.
bool SpinEditParseValue(const QString& text, const QString& unit, double& value);
// The value as the spin edit shows it: Precision decimals (below 0: four
// significant digits), the decimal comma, a space and the unit when given.
QString SpinEditFormatValue(double value, int precision, const QString& unit);
// A colour t 256ths of the way from Begin to End (per channel, truncated).
QColor SpinEditBarColor(const QColor& begin, const QColor& end, int t);

// The gauge strip along the edit's bottom edge.
class TBMAGauge : public QWidget {
 public:
  explicit TBMAGauge(TBMSpinEdit& edit);

  // The strip as it paints.
  QImage Picture() const;
  // The value for a mouse at X pixels from the strip's left edge; false when
  // the range is empty.
  bool ValueAt(int x, double& value) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Apply(int x);

  TBMSpinEdit& edit_;
  bool tracking_ = false;
};

// The pop-up track bar: a frameless tool window above the others that is
// shown without taking the focus or the mouse, so that the moves after the
// press on the drop-down button keep going to that button.
class TPopupForm : public QWidget {
 public:
  explicit TPopupForm(QWidget* owner);
  QSlider* TrackBar() const { return trackBar_; }
  // Length along the bar and its orientation; the thickness stays.
  void SetLength(int length, Qt::Orientation orientation);
  // Thickness across the bar.
  int Thickness() const { return thickness_; }
  // The thumb and the channel in the track bar's coordinates.
  QRect ThumbRect() const;
  QRect ChannelRect() const;

 private:
  QFrame* panel_ = nullptr;
  QSlider* trackBar_ = nullptr;
  int thickness_ = 0;
};

class TBMSpinEdit : public QLineEdit {
 public:
  explicit TBMSpinEdit(QWidget* parent = nullptr);
  ~TBMSpinEdit() override;

  // The value of the text; an empty or unreadable text is replaced by the
  // formatted 0 or MinValue.
  double Value();
  // The same value without touching the text (for painting).
  double ShownValue() const;
  void SetValue(double value);
  double ClampValue(double value) const;
  QString FormatValue(double value) const;

  double MinValue() const { return minValue_; }
  void SetMinValue(double value);
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value);
  double Increment() const { return increment_; }
  void SetIncrement(double value) { increment_ = value; }
  int Precision() const { return precision_; }
  void SetPrecision(int value);  // held in -1..6
  QString ValueUnit() const { return valueUnit_; }
  void SetValueUnit(const QString& unit);
  double GaugeMinValue() const { return gaugeMinValue_; }
  void SetGaugeMinValue(double value);
  double GaugeMaxValue() const { return gaugeMaxValue_; }
  void SetGaugeMaxValue(double value);
  double IncrementGauge() const { return incrementGauge_; }
  void SetIncrementGauge(double value) { incrementGauge_ = value; }
  double GaugeAroundCenter() const { return gaugeAroundCenter_; }
  void SetGaugeAroundCenter(double value);
  QColor GuageBeginColor() const { return beginColor_; }
  void SetGuageBeginColor(const QColor& color);
  QColor GuageEndColor() const { return endColor_; }
  void SetGuageEndColor(const QColor& color);
  int GuageHeight() const { return gaugeHeight_; }
  void SetGuageHeight(int value);
  int TrackBarWidth() const { return trackBarWidth_; }
  void SetTrackBarWidth(int value);  // held in 50..300
  Qt::Orientation TrackBarOrientation() const { return orientation_; }
  void SetTrackBarOrientation(Qt::Orientation orientation);
  bool TrackBarEnabled() const { return trackBarEnabled_; }
  void SetTrackBarEnabled(bool on);
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool on) { editorEnabled_ = on; }
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool on) { autoSelect_ = on; }

  // Called for every change of the text and for every value written through
  // SetValue that differs from the one before.
  std::function<void()> OnChange;

  // The arrows' and keys' step (Up true: up).
  void StepValue(bool up);
  // The lowest height the control takes.
  int MinHeight() const;

  // The parts, for their owners and tests.
  TBMAGauge* Gauge() const { return gauge_; }
  QWidget* ButtonPanel() const { return panel_; }
  QToolButton* UpButton() const { return upButton_; }
  QToolButton* DownButton() const { return downButton_; }
  TMySpeedButton* DropDownButton() const { return dropDown_; }
  TPopupForm* Popup() const { return popup_; }

  // The pop-up's track bar set to the value, the edit focused, the pop-up
  // shown.
  void ShowTrackBar();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Cut and paste reach the edit only while EditorEnabled is on and the edit
  // is not read-only, also by the middle button and by a drop of text.
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TextChanged();
  // Sets the text unless it reads so already (which keeps caret and
  // selection).
  void WriteText(const QString& text);
  void LayOut();
  void DropDownPressed(QPoint globalPos);
  void DropDownMoved(QPoint globalPos);
  void DropDownReleased();
  void PlacePopupUnderPointer();
  void RefreshGauge();
  bool CutPasteAllowed() const { return editorEnabled_ && !isReadOnly(); }

  double minValue_ = 0;
  double maxValue_ = 100;
  double increment_ = 1;
  int precision_ = 2;
  QString valueUnit_;
  double gaugeMinValue_ = 0;
  double gaugeMaxValue_ = 0;
  double incrementGauge_ = 0;
  double gaugeAroundCenter_ = 0;
  QColor beginColor_;
  QColor endColor_{255, 0, 0};
  int gaugeHeight_ = 5;
  int trackBarWidth_ = 150;
  Qt::Orientation orientation_ = Qt::Horizontal;
  bool trackBarEnabled_ = true;
  bool editorEnabled_ = false;
  bool autoSelect_ = true;

  QWidget* panel_ = nullptr;
  QToolButton* upButton_ = nullptr;
  QToolButton* downButton_ = nullptr;
  TMySpeedButton* dropDown_ = nullptr;
  TBMAGauge* gauge_ = nullptr;
  TPopupForm* popup_ = nullptr;
  QPoint pressPoint_;
  bool dropDownHeld_ = false;
};
