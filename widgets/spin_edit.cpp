/*
 * Edits a number whose only store is the text of the line edit. Arrows, arrow keys, strip clicks
 * and pop-up drags end in SetValue, which clamps, formats and writes the text; the textChanged
 * signal then runs TextChanged, which repaints the strip and calls OnChange. The strip and the
 * track bar keep no value of their own: the strip reads ShownValue when it paints, and
 * ShowTrackBar sets the bar from Value. The edit filters the drop-down button's mouse events and
 * runs press, moves and release as one drag.
 */
#include "widgets/spin_edit.h"

#include "platform/format_settings.h"
#include "render/gdi_compat.h"
#include "widgets/speed_button.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kUpDownWidth = 13;
constexpr int kDropDownWidth = 15;
// The edit's sunken border; the parts are placed in the area inside it.
constexpr int kBorder = 2;
// The pop-up's panel border around its track bar.
constexpr int kPopupBorder = 4;
// The bar only displays the value in these steps. A drag is computed from pixels in DropDownMoved,
// so this range does not limit which values can be set.
constexpr int kTrackBarRange = 1000;
constexpr int kTrackBarTick = 50;

// The track bar with the style option it paints with, for the geometry of
// its thumb and channel.
class TrackBarSlider : public QSlider {
 public:
  using QSlider::QSlider;
  // initStyleOption is protected in QSlider, hence the subclass.
  QRect SubControl(QStyle::SubControl part) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, part, this);
  }
};

// ASCII digits only; QChar::isDigit would let digits of other scripts through.
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The gauge strip's range: the gauge limits, or the edit's when both are 0.
void GaugeRange(const TBMSpinEdit& edit, double& lo, double& hi) {
  lo = edit.GaugeMinValue();
  hi = edit.GaugeMaxValue();
  // Both are 0 by default, so the strip follows the edit's limits until one is set. A range of
  // 0..50 is still taken as given.
  if (lo == 0 && hi == 0) {
    lo = edit.MinValue();
    hi = edit.MaxValue();
  }
}

// Multiples are counted from 0, not from the lower limit: 7.3 with step 0.5 gives Round(14.6) =
// 15, so 7.5. A step of 0, the default of IncrementGauge, leaves the value as it is.
double RoundToStep(double value, double step) { return step > 0 ? double(Round(value / step)) * step : value; }

}  // namespace

// ---- Text and value ---------------------------------------------------------

QString SpinEditStripUnit(const QString& text, const QString& unit) {
  if (!unit.isEmpty()) {
    const qsizetype at = text.indexOf(unit);
    // With the unit "mm", "12.50 mm" is cut at 6 and trimmed to "12.50".
    if (at >= 2) return text.left(at).trimmed();
  }
  const qsizetype space = text.indexOf(QLatin1Char(' '));
  if (space >= 1) return text.left(space);
  return text;
}

bool SpinEditParseValue(const QString& text, const QString& unit, double& value) {
  QString s = SpinEditStripUnit(text, unit);
  // A lone minus is a number just begun, so it must not count as unreadable, or Value would
  // overwrite it with MinValue while the user types.
  if (s.isEmpty() || s == QLatin1String("-")) {
    value = 0;
    return true;
  }
  s.remove(QLatin1Char(' '));
  const QChar separator = FormatSettings::DecimalSeparator();
  // This lets either decimal sign be typed: where the separator is a comma, "1.5" becomes "1,5".
  for (QChar& c : s)
    if (!IsDigit(c) && c != QLatin1Char('-') && c != separator) c = separator;
  if (s.startsWith(separator)) s.prepend(QLatin1Char('0'));
  if (s.endsWith(separator)) s.append(QLatin1Char('0'));
  return TryStrToFloat(s, value);
}

QString SpinEditFormatValue(double value, int precision, const QString& unit) {
  QString text;
  if (precision < 0) {
    // Digits dropped here are lost, as the text is the only store: 12.3456 becomes 12.35.
    // QString::number writes a point in any locale, so the separator is put in afterwards.
    text = QString::number(value, 'g', 4);
    text.replace(QLatin1Char('.'), FormatSettings::DecimalSeparator());
  } else {
    QString pattern = QStringLiteral("0");
    if (precision > 0) pattern += QLatin1Char('.') + QString(precision, QLatin1Char('0'));
    text = FormatFloat(pattern, value);
  }
  if (!unit.isEmpty()) text += QLatin1Char(' ') + unit;
  return text;
}

// t = 0 gives the begin colour and 256 the end colour. For a channel running from 0 to 255, t =
// 128 gives 127, because the integer division truncates.
QColor SpinEditBarColor(const QColor& begin, const QColor& end, int t) {
  // Steps past the end would run out of the channel: kept to 0..255.
  auto channel = [t](int from, int to) { return std::clamp(from + (to - from) * t / 256, 0, 255); };
  return QColor(channel(begin.red(), end.red()), channel(begin.green(), end.green()),
                channel(begin.blue(), end.blue()));
}

// ---- Gauge strip --------------------------------------------------------------

TBMAGauge::TBMAGauge(TBMSpinEdit& edit) : QWidget(&edit), edit_(edit) {
  setObjectName(QStringLiteral("Gauge"));
  setCursor(Qt::PointingHandCursor);
  // Qt does not erase the background for this widget, so Picture has to fill the whole strip.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage TBMAGauge::Picture() const {
  QImage picture = NewChartImage(width(), height());
  if (picture.isNull()) return picture;
  const int w = width() - 1;
  const int h = height() + 1;
  GdiCanvas canvas(picture);
  canvas.SetBrushColor(edit_.palette().color(QPalette::Base));
  canvas.FillRect(0, 0, width(), height());

  double lo = 0;
  double hi = 0;
  GaugeRange(edit_, lo, hi);
  double span = hi - lo;
  if (span <= 0) span = 100;
  const double c = edit_.GaugeAroundCenter();
  // ShownValue rather than Value, which may rewrite the text and so call OnChange in the middle of
  // painting.
  const double v = edit_.ShownValue();
  // For a strip 101 pixels wide over 0..100, w is 100: the value 25 sits at 26, and 100 would sit
  // at 101 but is held at 100.
  const int x = std::min(static_cast<int>(Round((v - lo) * w / span + 1)), w);

  int from = 0;
  int to = x;
  bool filled = x > 0;
  int t = 0;
  // The strict comparisons also keep hi - c and c - lo above 0 for the divisions below. With the
  // default centre 0, limits of 0..100 have no centre, while -50..50 do.
  const bool aroundCentre = lo < c && c < hi;
  int xc = 0;
  if (aroundCentre) {
    xc = std::min(static_cast<int>(Round((c - lo) * w / span + 1)), w);
    from = std::min(xc, x);
    to = std::max(xc, x);
    // A value on the centre draws no bar, only the line. With -50..50, w = 100 and the value -25,
    // the bar runs from 26 to 51 and t is 129.
    filled = v != c;
    t = v > c ? static_cast<int>(Round((v - c) * 256 / (hi - c) + 1))
              : static_cast<int>(Round((c - v) * 256 / (c - lo) + 1));
  } else {
    t = static_cast<int>(Round((v - lo) * 256 / span + 1));
  }
  if (filled) {
    canvas.SetBrushColor(SpinEditBarColor(edit_.GuageBeginColor(), edit_.GuageEndColor(), t));
    canvas.FillRect(from, 0, to, h);
  }
  if (aroundCentre) {
    canvas.SetPenColor(QColor(0, 0, 0));
    canvas.SetPenWidth(1);
    canvas.MoveTo(xc, 0);
    canvas.LineTo(xc, h);
  }
  // The frame is drawn last because the bar starts at the top edge and would cover it.
  canvas.SetBrushColor(edit_.palette().color(QPalette::Button));
  canvas.FrameRect(0, 0, width(), height());
  return picture;
}

bool TBMAGauge::ValueAt(int x, double& value) const {
  double lo = 0;
  double hi = 0;
  GaugeRange(edit_, lo, hi);
  const double span = hi - lo;
  // Width 2 or less would make the divisor below zero or negative.
  if (span <= 0 || width() <= 2) return false;
  const int at = x + 1;
  // For a strip 102 pixels wide over 0..100, x = 49 gives 50. A drag past the left edge gives lo;
  // past the right edge the result exceeds hi, and SetValue then holds it to the edit's limits, if
  // it has any.
  value = at <= 1 ? lo : lo + span * at / (width() - 2);
  value = RoundToStep(value, edit_.IncrementGauge());
  return true;
}

void TBMAGauge::Apply(int x) {
  double value = 0;
  if (ValueAt(x, value)) edit_.SetValue(value);
}

void TBMAGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Picture());
}

void TBMAGauge::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  tracking_ = true;
  Apply(event->position().toPoint().x());
  // The left button is down, so focusInEvent does not select the text; deselect also drops a
  // selection that was there before. The release selects it again.
  edit_.setFocus(Qt::MouseFocusReason);
  edit_.deselect();
}

void TBMAGauge::mouseMoveEvent(QMouseEvent* event) {
  // Only a drag begun with the left button changes the value; a press of another button leaves
  // tracking_ off.
  if (tracking_) Apply(event->position().toPoint().x());
}

void TBMAGauge::mouseReleaseEvent(QMouseEvent* event) {
  if (!tracking_ || event->button() != Qt::LeftButton) return;
  Apply(event->position().toPoint().x());
  tracking_ = false;
  if (edit_.AutoSelect()) edit_.selectAll();
}

// ---- Pop-up -----------------------------------------------------------------

TPopupForm::TPopupForm(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("PopupForm"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  panel_ = new QFrame(this);
  panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* slider = new TrackBarSlider(Qt::Horizontal, panel_);
  slider->setObjectName(QStringLiteral("TrackBar"));
  slider->setRange(0, kTrackBarRange);
  slider->setTickInterval(kTrackBarTick);
  slider->setTickPosition(QSlider::TicksAbove);
  slider->setFocusPolicy(Qt::NoFocus);
  trackBar_ = slider;
  // Measured after the ticks are switched on, as they add to the height, and while the bar is
  // horizontal. Both orientations use this one thickness.
  thickness_ = slider->sizeHint().height() + 2 * kPopupBorder;
  SetLength(150, Qt::Horizontal);
}

void TPopupForm::SetLength(int length, Qt::Orientation orientation) {
  trackBar_->setOrientation(orientation);
  // A vertical track bar counts from its top end, as the system's does: the
  // value written as 1000 - p then puts MaxValue at the top, where the
  // pointer sets it.
  trackBar_->setInvertedAppearance(orientation == Qt::Vertical);
  // The length includes the border on both ends: 150 leaves the track bar 142 pixels.
  const QSize size = orientation == Qt::Horizontal ? QSize(length, thickness_) : QSize(thickness_, length);
  resize(size);
  panel_->setGeometry(QRect(QPoint(0, 0), size));
  trackBar_->setGeometry(QRect(QPoint(kPopupBorder, kPopupBorder), size - QSize(2 * kPopupBorder, 2 * kPopupBorder)));
}

QRect TPopupForm::ThumbRect() const {
  // The cast holds because the constructor creates trackBar_ as a TrackBarSlider.
  return static_cast<TrackBarSlider*>(trackBar_)->SubControl(QStyle::SC_SliderHandle);
}

QRect TPopupForm::ChannelRect() const {
  return static_cast<TrackBarSlider*>(trackBar_)->SubControl(QStyle::SC_SliderGroove);
}

// ---- The edit -----------------------------------------------------------------

TBMSpinEdit::TBMSpinEdit(QWidget* parent) : QLineEdit(parent) {
  // Taken from the palette once; a later palette change does not alter the bar's colour.
  beginColor_ = palette().color(QPalette::Highlight);
  setCursor(Qt::ArrowCursor);

  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("ButtonPanel"));
  panel_->setAutoFillBackground(true);
  panel_->setBackgroundRole(QPalette::Button);
  panel_->setCursor(Qt::ArrowCursor);
  upButton_ = new QToolButton(panel_);
  upButton_->setObjectName(QStringLiteral("UpButton"));
  upButton_->setArrowType(Qt::UpArrow);
  downButton_ = new QToolButton(panel_);
  downButton_->setObjectName(QStringLiteral("DownButton"));
  downButton_->setArrowType(Qt::DownArrow);
  for (QToolButton* arrow : {upButton_, downButton_}) {
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setAutoRepeat(true);
    arrow->setIconSize(QSize(6, 6));
  }
  connect(upButton_, &QToolButton::clicked, this, [this] { StepValue(true); });
  connect(downButton_, &QToolButton::clicked, this, [this] { StepValue(false); });

  dropDown_ = new TMySpeedButton(panel_);
  dropDown_->setObjectName(QStringLiteral("DropDownButton"));
  dropDown_->setArrowType(Qt::DownArrow);
  dropDown_->setFocusPolicy(Qt::NoFocus);
  // The edit handles the left button's press, moves and release itself, see eventFilter.
  dropDown_->installEventFilter(this);

  gauge_ = new TBMAGauge(*this);
  popup_ = new TPopupForm(this);

  connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
  setMinimumHeight(MinHeight());
  // The empty text becomes a formatted 0 here, which already runs TextChanged, so gauge_ must
  // exist by now.
  SetValue(0);
  LayOut();
}

// The parts are children of the edit or of its panel, so Qt deletes them.
TBMSpinEdit::~TBMSpinEdit() = default;

// Reading can write: a replaced text raises textChanged, so even this call may end in OnChange.
double TBMSpinEdit::Value() {
  const QString current = text();
  if (current.isEmpty()) {
    setText(FormatValue(0));
    return 0;
  }
  double value = 0;
  if (!SpinEditParseValue(current, valueUnit_, value)) {
    setText(FormatValue(minValue_));
    return minValue_;
  }
  return value;
}

double TBMSpinEdit::ShownValue() const {
  if (text().isEmpty()) return 0;
  double value = 0;
  return SpinEditParseValue(text(), valueUnit_, value) ? value : minValue_;
}

void TBMSpinEdit::SetValue(double value) {
  // Must be read before the text is overwritten.
  const double old = Value();
  WriteText(FormatValue(ClampValue(value)));
  // The value passed in is compared, not the clamped one. When it differs, OnChange runs here as
  // well as from TextChanged, so one step can call the handler twice.
  if (value == old) return;
  RefreshGauge();
  // Moves the thumb of an open pop-up along. Nothing is connected to the slider's signals, so this
  // does not come back to SetValue.
  if (popup_->isVisible()) ShowTrackBar();
  if (OnChange) OnChange();
}

double TBMSpinEdit::ClampValue(double value) const {
  if (minValue_ == maxValue_) return value;
  // While MinValue stands above MaxValue, MaxValue wins. Going from 0..100 to 200..300 with
  // MinValue first, the value is held at 100 until SetMaxValue(300) lifts it to 200.
  return std::min(maxValue_, std::max(minValue_, value));
}

QString TBMSpinEdit::FormatValue(double value) const { return SpinEditFormatValue(value, precision_, valueUnit_); }

void TBMSpinEdit::WriteText(const QString& text) {
  if (text != this->text()) setText(text);
}

void TBMSpinEdit::TextChanged() {
  if (!valueUnit_.isEmpty()) {
    // Typing keeps the unit behind the number.
    const QString number = SpinEditStripUnit(text(), valueUnit_);
    // A text such as "12," or "-" does not end in a digit and is left alone, so that the user can
    // finish the number.
    if (!number.isEmpty() && IsDigit(number.back())) {
      const int caret = cursorPosition();
      // This may set the text and enter TextChanged again; the nested call finds the text already
      // formatted and WriteText stops there. Setting the text moves the caret to the end, hence
      // the saved position.
      SetValue(Value());
      setCursorPosition(caret);
    }
  }
  RefreshGauge();
  if (OnChange) OnChange();
}

// Only schedules a repaint, so several calls in one step are merged by Qt.
void TBMSpinEdit::RefreshGauge() { gauge_->update(); }

void TBMSpinEdit::SetMinValue(double value) {
  if (value == minValue_) return;
  minValue_ = value;
  SetValue(std::max(minValue_, Value()));
  RefreshGauge();
}

void TBMSpinEdit::SetMaxValue(double value) {
  if (value == maxValue_) return;
  maxValue_ = value;
  SetValue(std::min(maxValue_, Value()));
  RefreshGauge();
}

void TBMSpinEdit::SetPrecision(int value) {
  value = std::clamp(value, -1, 6);
  if (value == precision_) return;
  precision_ = value;
  // Rewrites the text with the new number of decimals. Decimals cut off by a lower precision do
  // not return when it is raised again.
  SetValue(Value());
}

void TBMSpinEdit::SetValueUnit(const QString& unit) {
  if (unit == valueUnit_) return;
  // The value is read with the unit it was written with.
  const double value = Value();
  valueUnit_ = unit;
  // Not SetValue, which would first read the old text with the new unit.
  WriteText(FormatValue(ClampValue(value)));
}

void TBMSpinEdit::SetGaugeMinValue(double value) {
  if (value == gaugeMinValue_) return;
  gaugeMinValue_ = value;
  RefreshGauge();
}

void TBMSpinEdit::SetGaugeMaxValue(double value) {
  if (value == gaugeMaxValue_) return;
  gaugeMaxValue_ = value;
  RefreshGauge();
}

void TBMSpinEdit::SetGaugeAroundCenter(double value) {
  if (value == gaugeAroundCenter_) return;
  gaugeAroundCenter_ = value;
  RefreshGauge();
}

void TBMSpinEdit::SetGuageBeginColor(const QColor& color) {
  if (color == beginColor_) return;
  beginColor_ = color;
  RefreshGauge();
}

void TBMSpinEdit::SetGuageEndColor(const QColor& color) {
  if (color == endColor_) return;
  endColor_ = color;
  RefreshGauge();
}

void TBMSpinEdit::SetGuageHeight(int value) {
  if (value == gaugeHeight_) return;
  gaugeHeight_ = value;
  setMinimumHeight(MinHeight());
  LayOut();
}

// Only stored; the pop-up takes the new length at its next SetLength, for instance when
// ShowTrackBar runs.
void TBMSpinEdit::SetTrackBarWidth(int value) { trackBarWidth_ = std::clamp(value, 50, 300); }

void TBMSpinEdit::SetTrackBarOrientation(Qt::Orientation orientation) {
  if (orientation == orientation_) return;
  orientation_ = orientation;
  popup_->SetLength(trackBarWidth_, orientation_);
}

void TBMSpinEdit::SetTrackBarEnabled(bool on) {
  if (on == trackBarEnabled_) return;
  trackBarEnabled_ = on;
  dropDown_->setVisible(on);
  LayOut();
}

int TBMSpinEdit::MinHeight() const {
  const int own = QFontMetrics(font()).height();
  const int system = QFontMetrics(QApplication::font()).height();
  constexpr int kSystemBorderHeight = 1;
  // With both fonts 16 pixels high and the default strip of 5, this is 16 + 4 + 4 + 5 + 3 = 32.
  return own + std::min(system, own) / 4 + 4 * kSystemBorderHeight + gaugeHeight_ + 3;
}

QSize TBMSpinEdit::sizeHint() const {
  QSize hint = QLineEdit::sizeHint();
  // The line edit's own hint leaves no room for the strip.
  hint.setHeight(std::max(hint.height(), MinHeight()));
  return hint;
}

QSize TBMSpinEdit::minimumSizeHint() const {
  QSize hint = QLineEdit::minimumSizeHint();
  hint.setHeight(std::max(hint.height(), MinHeight()));
  return hint;
}

void TBMSpinEdit::LayOut() {
  const int w = width();
  const int h = height();
  const int button = trackBarEnabled_ ? kDropDownWidth : 0;
  const int panelHeight = std::max(0, h - gaugeHeight_ - 4);
  // At width 120 with the drop-down button, the panel starts at 87 and is 31 wide, so it ends at
  // 118, just inside the right border.
  panel_->setGeometry(kBorder + w - kUpDownWidth - button - 7, kBorder, kUpDownWidth + button + 3, panelHeight);
  const int inner = std::max(0, panelHeight - 2);
  upButton_->setGeometry(1, 1, kUpDownWidth, inner / 2);
  // The down arrow takes the odd pixel: 21 are split into 10 and 11.
  downButton_->setGeometry(1, 1 + inner / 2, kUpDownWidth, inner - inner / 2);
  dropDown_->setGeometry(15, 1, kDropDownWidth, inner);
  gauge_->setGeometry(kBorder, kBorder + h - gaugeHeight_ - 5, std::max(0, w - 4), gaugeHeight_ + 2);
  // The text keeps clear of the arrows and the strip.
  setTextMargins(0, 0, kUpDownWidth + button + 3, gaugeHeight_ + 2);
}

void TBMSpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  LayOut();
}

void TBMSpinEdit::StepValue(bool up) {
  setFocus(Qt::OtherFocusReason);
  double value = Value();
  // Equal limits are no limits, so the steps do not snap to them either.
  const bool limited = minValue_ != maxValue_;
  if (up) {
    value = ClampValue(value + increment_);
    if (limited && value >= maxValue_ - increment_) value = maxValue_;
  } else {
    // A value within one step of MinValue goes to MinValue: 0.4 with step 1 and limits 0..100
    // becomes 0. Without limits the step is simply subtracted.
    value = limited && value <= minValue_ + increment_ ? minValue_ : value - increment_;
  }
  SetValue(value);
  // An arrow held down has the left button pressed too, so the panel is excepted. With a press
  // elsewhere in the edit, a step by key does not replace the selection the user may be dragging.
  const bool heldOnText = (QApplication::mouseButtons() & Qt::LeftButton) &&
                          rect().contains(mapFromGlobal(QCursor::pos())) && !panel_->underMouse();
  if (autoSelect_ && !heldOnText) selectAll();
  gauge_->update();
}

void TBMSpinEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    StepValue(event->key() == Qt::Key_Up);
    return;
  }
  // Only cut and paste depend on EditorEnabled; typing goes on to QLineEdit either way.
  if ((event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)) && !CutPasteAllowed()) return;
  QLineEdit::keyPressEvent(event);
}

void TBMSpinEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the selection where the system has one: a paste
  // like any other.
  if (event->button() == Qt::MiddleButton && !CutPasteAllowed()) {
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void TBMSpinEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (!CutPasteAllowed()) {
    event->ignore();
    return;
  }
  QLineEdit::dragEnterEvent(event);
}

void TBMSpinEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (!CutPasteAllowed()) {
    event->ignore();
    return;
  }
  QLineEdit::dragMoveEvent(event);
}

void TBMSpinEdit::dropEvent(QDropEvent* event) {
  // Dropped text is pasted text.
  if (!CutPasteAllowed()) {
    event->ignore();
    return;
  }
  QLineEdit::dropEvent(event);
}

void TBMSpinEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (!CutPasteAllowed()) {
    // Qt gives the standard actions these object names, which do not change with the language as
    // the captions do.
    for (QAction* action : menu->actions())
      if (action->objectName() == QLatin1String("edit-cut") || action->objectName() == QLatin1String("edit-paste"))
        action->setEnabled(false);
  }
  // The caller owns the standard menu, and popup returns at once, so the menu has to delete itself
  // when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TBMSpinEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Focus gained by a left click keeps the caret where the click puts it.
  if (autoSelect_ && !(QApplication::mouseButtons() & Qt::LeftButton)) selectAll();
}

void TBMSpinEdit::focusOutEvent(QFocusEvent* event) {
  // Without a unit, typing is not clamped, so a 500 typed over a maximum of 100 is corrected here.
  // Value also replaces an unreadable text. QLineEdit's part follows, so editingFinished meets the
  // corrected text.
  const double value = Value();
  if (value != ClampValue(value)) SetValue(ClampValue(value));
  QLineEdit::focusOutEvent(event);
}

// ---- Pop-up track bar -----------------------------------------------------------

void TBMSpinEdit::ShowTrackBar() {
  double range = maxValue_ - minValue_;
  if (range <= 0) range = 100;
  const int p =
      static_cast<int>(std::min<int64_t>(Round((Value() - minValue_) * kTrackBarRange / range), kTrackBarRange));
  // For 0..100 the value 25 gives p = 250; a vertical bar is set to 750. A typed value above the
  // maximum stays at the bar's end.
  popup_->TrackBar()->setValue(orientation_ == Qt::Horizontal ? p : kTrackBarRange - p);
  popup_->SetLength(trackBarWidth_, orientation_);
  setFocus(Qt::OtherFocusReason);
  // Taking the focus may have selected the text through focusInEvent.
  deselect();
  // SetValue comes here during a drag; placing the open pop-up again would make it run after the
  // pointer.
  if (!popup_->isVisible()) {
    popup_->show();
    PlacePopupUnderPointer();
  }
}

void TBMSpinEdit::PlacePopupUnderPointer() {
  const QRect thumb = popup_->ThumbRect();
  // Puts the thumb's middle under the pointer: pressed at 500, with the thumb at 30 and 10 wide,
  // the pop-up goes to 500 - 30 - 5 - 4 = 461. The other coordinate stays as DropDownPressed set
  // it.
  if (orientation_ == Qt::Horizontal)
    popup_->move(pressPoint_.x() - thumb.left() - thumb.width() / 2 - kPopupBorder, popup_->y());
  else
    popup_->move(popup_->x(), pressPoint_.y() - thumb.top() - thumb.height() / 2 - kPopupBorder);
  // The filter keeps the press from the button, so its pressed look is set by hand.
  dropDown_->setDown(true);
}

void TBMSpinEdit::DropDownPressed(QPoint globalPos) {
  // Set before ShowTrackBar, which places the pop-up by it.
  pressPoint_ = globalPos;
  dropDownHeld_ = true;
  const QPoint corner =
      orientation_ == Qt::Horizontal ? QPoint(0, dropDown_->height()) : QPoint(dropDown_->width(), dropDown_->height());
  popup_->move(dropDown_->mapToGlobal(corner));
  ShowTrackBar();
}

void TBMSpinEdit::DropDownMoved(QPoint globalPos) {
  if (!popup_->isVisible()) return;
  // Both rectangles in screen coordinates, taken as lying in the pop-up's
  // own area.
  const QPoint origin = popup_->mapToGlobal(QPoint(0, 0));
  const QRect channel = popup_->ChannelRect().translated(origin);
  const QRect thumb = popup_->ThumbRect().translated(origin);
  int b = 0;
  int a = 0;
  if (orientation_ == Qt::Horizontal) {
    b = channel.width() - thumb.width();
    // With a channel of 142 and a thumb of 12, b is 130; a pointer 77 pixels into the channel
    // gives a = 65, the middle of the range.
    a = globalPos.x() - channel.left() - thumb.width();
  } else {
    b = channel.height() - thumb.height();
    // Counted backwards, so that the top of a vertical bar gives MaxValue.
    a = b - (globalPos.y() - channel.top() - thumb.height());
  }
  // Without a range (or a channel) the bar has no value to give.
  const double range = maxValue_ - minValue_;
  if (b <= 0 || range <= 0) return;
  // A pointer beyond either end gives the limit there.
  a = std::clamp(a, 0, b);
  SetValue(RoundToStep(minValue_ + range * a / b, incrementGauge_));
}

void TBMSpinEdit::DropDownReleased() {
  dropDownHeld_ = false;
  popup_->hide();
  dropDown_->setDown(false);
  dropDown_->setEnabled(false);
  dropDown_->setEnabled(true);
  // Restores the selection that ShowTrackBar removed.
  if (autoSelect_) selectAll();
}

bool TBMSpinEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dropDown_) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      // Qt sends the second press of a quick pair as a double click, which must open the pop-up
      // too.
      case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        DropDownPressed(mouse->globalPosition().toPoint());
        // Returning true keeps the event from the button, so a left click does not raise its
        // clicked signal.
        return true;
      }
      case QEvent::MouseMove:
        if (dropDownHeld_) {
          DropDownMoved(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
          return true;
        }
        break;
      case QEvent::MouseButtonRelease:
        if (dropDownHeld_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          DropDownReleased();
          return true;
        }
        break;
      default:
        break;
    }
  }
  return QLineEdit::eventFilter(watched, event);
}
