// The mouse wheel of the profile view: over the picture it moves the
// cross-hair across pages; with keys held, or over the stretch and offset
// boxes, it changes view settings.

#include "mainwindow/view/view_wheel.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/view_commands.h"
#include "mainwindow/view/view_paging.h"
#include "mainwindow/view/view_state.h"
#include "model/options.h"
#include "model/sounds.h"
#include "platform/format_settings.h"

#include <QEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QWheelEvent>

namespace {

// Qt reports 120 for one step of an ordinary wheel; finer devices send smaller amounts.
constexpr int kNotch = 120;
constexpr int kWheelSound = 16;
constexpr int kLastBackgroundStyle = 25;
constexpr int kLastFillColor = 26;
constexpr int kMaxLabelAngle = 90;
const char* const kAltWheelProperty = "AltWheelUsed";

// Where the notches being dispatched came from (the boxes count as focused).
WheelPlace g_place = WheelPlace::Picture;

bool Loaded() { return Options.RecordingLoaded; }

// Every second event acts while the option is on; the flag toggles always.
bool SkipThisEvent() {
  // Toggles before answering, so from a cleared flag the first call skips and the second acts. The
  // flag is shared by the scale and offset boxes.
  Options.WheelSkip = !Options.WheelSkip;
  return Options.WheelSkip;
}

int WheelDelta(const QWheelEvent* event) {
  const QPoint angle = event->angleDelta();
  // With Alt or Shift some systems turn the wheel horizontal.
  return angle.y() != 0 ? angle.y() : angle.x();
}

// Sends the whole notches of a Qt wheel event to the wheel map.
bool DispatchWheel(TFormTrailvex& form, QWheelEvent* event, WheelPlace place) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  // Amounts below a notch stay in the form's remainder until later events complete it.
  const int notches = TakeWheelNotches(form.WheelRemainder, WheelDelta(event));
  // An incomplete notch still counts as used if a row would handle it, so the caller gets the same
  // answer as for a full one.
  if (notches == 0) return WheelRowFor(form, modifiers, place) != WheelRow::None;
  // MSWheel1WheelEvent has no parameter for the place, so it reads g_place. The old value is
  // restored so that a direct call later does not inherit a box.
  const WheelPlace before = g_place;
  g_place = place;
  bool used = false;
  const int step = notches > 0 ? kNotch : -kNotch;
  // The handler stands left of the ||, so it runs for each notch even after one was used; a delta
  // of 240 gives two steps.
  for (int k = 0; k < std::abs(notches); ++k) used = form.MSWheel1WheelEvent(step, modifiers) || used;
  g_place = before;
  return used;
}

class WheelBoxFilter : public QObject {
 public:
  // The form is the parent and deletes the filter with itself, so the reference held here does not
  // outlive it.
  WheelBoxFilter(TFormTrailvex& form, WheelPlace place) : QObject(&form), form_(form), place_(place) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Wheel) {
      DispatchWheel(form_, static_cast<QWheelEvent*>(event), place_);
      // The event ends here whether or not a row used it, so the box never handles the wheel
      // itself.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TFormTrailvex& form_;
  WheelPlace place_;
};

void StepAltitudeScale(TFormTrailvex& form, bool up, bool shift) {
  PlayWaveResource(kWheelSound);
  // With WheelOption off the second test is not evaluated: each notch acts and the flag stays
  // untouched. A skipped notch has already played its sound.
  if (Options.WheelOption && SkipThisEvent()) return;
  Options.ScaleRedrawPending = true;
  // One notch is one percent: 0.50 becomes 0.51 and the box shows 51, unless the limit holds it
  // back.
  Options.AltitudeScale = LimitedAltitudeScale(Options.AltitudeScale + (up ? 0.01 : -0.01));
  form.Edit1->setText(FormatFloat(QStringLiteral("0"), Options.AltitudeScale * 100));
  // Without Shift the redraw waits until the mouse leaves the box.
  if (shift) form.IniGraphNow();
}

void StepOverlayOffset(TFormTrailvex& form, bool up) {
  // Unlike the scale box, this skips every second notch whatever WheelOption says, and silently,
  // as the sound comes later.
  if (SkipThisEvent()) return;
  PlayWaveResource(kWheelSound);
  Options.ScaleRedrawPending = true;
  const double step = OverlayOffsetStep(form.OffsetStepMode, Options.TimeAxis, true);
  // The box shows the negated offset, so turning up lowers CompareOffset and raises the number
  // shown: from 0, a step of 0.1 gives -0.1 and the text 0.10.
  const double change = up ? -step : step;
  Options.CompareOffset += change;
  Options.CompareShift += change;
  form.Label22->setText(FormatFloat(QStringLiteral("0.00"), -Options.CompareOffset));
}

// Moves one pixel per notch, up meaning left. In a chart 1100 pixels wide the limits are columns
// 50 and 1050: going left from 50 on page 3 opens page 2 with the cross-hair at 1050. On the first
// page it stays at 50.
void MoveCrosshair(TFormTrailvex& form, bool up) {
  const int left = PlotMargin;
  const int right = Options.ChartWidth - PlotMargin;
  int x = form.DragPoint.x() + (up ? -1 : 1);
  if (x < left) {
    x = left;
    if (Options.CurrentPage > 1) {
      PreviousPage(form);
      x = right;
    }
  } else if (x > right) {
    x = right;
    // The highest page is PageCount + 1, so with PageCount 0 there is no page to turn to.
    if (Options.CurrentPage < Options.PageCount + 1) {
      NextPage(form);
      x = left;
    }
  }
  // Stored and shown after any page turn, because a redraw through IniGraphNow resets the
  // cross-hair.
  form.DragPoint.setX(x);
  form.ShowCursorValues(x, -1, 2, 0, 1);
}

}  // namespace

// ---- Pure rules --------------------------------------------------------------------------

WheelRow WheelRowFor(const TFormTrailvex& form, Qt::KeyboardModifiers modifiers, WheelPlace place) {
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);
  const bool alt = modifiers.testFlag(Qt::AltModifier);
  const bool wheelOn = Options.MouseWheel;
  const bool scaleBox = place == WheelPlace::ScaleBox || (form.Edit1 && form.Edit1->hasFocus());
  const bool offsetBox = place == WheelPlace::OffsetBox || (form.Label22 && form.Label22->hasFocus());

  // The order of these tests is the priority. An open chart tab overrides all keys and boxes, and
  // Ctrl with Shift must be tested before Ctrl alone, which would otherwise match first.
  if (form.TabSet1 && form.TabSet1->currentIndex() > 0) return wheelOn ? WheelRow::YearCharts : WheelRow::None;
  if (ctrl && shift && wheelOn && Loaded()) return WheelRow::LabelAngle;
  if (ctrl && wheelOn && Loaded()) return WheelRow::BackgroundStyle;
  if (alt && wheelOn && Loaded()) return WheelRow::FillColor;
  // Shift selects the altitude scale from anywhere. This row and the next need neither the
  // MouseWheel option nor a recording, so with the option off, Ctrl over the scale box also ends
  // here.
  if (scaleBox || shift) return WheelRow::AltitudeScale;
  if (offsetBox) return WheelRow::OverlayOffset;
  if (wheelOn && Loaded()) return WheelRow::Crosshair;
  return WheelRow::None;
}

int CycleWithin(int value, int step, int last) {
  const int span = last + 1;
  // The remainder of a negative number is negative in C++, hence the added span: with last 25, a
  // step down from 0 gives -1, then 25, and a step up from 25 gives 0.
  return ((value + step) % span + span) % span;
}

bool IsGradientFillColor(int color) { return color >= 15 && color <= 26; }

int TakeWheelNotches(int& remainder, int delta) {
  // A change of direction drops the collected part, so the wheel responds to the new direction
  // without first working off the old one.
  if ((remainder > 0 && delta < 0) || (remainder < 0 && delta > 0)) remainder = 0;
  remainder += delta;
  // Division truncates toward zero, so both directions behave alike: three events of 50 give one
  // notch and leave 30, and -130 gives -1 and leaves -10.
  const int notches = remainder / kNotch;
  remainder -= notches * kNotch;
  return notches;
}

bool TakeAltWheelUsed(TFormTrailvex& form) {
  // Reading also clears the mark, so one use of Alt with the wheel is reported once. Before the
  // property is first set it reads as false.
  const bool used = form.property(kAltWheelProperty).toBool();
  form.setProperty(kAltWheelProperty, false);
  return used;
}

void InstallWheelBoxes(TFormTrailvex& form) {
  form.Edit1->installEventFilter(new WheelBoxFilter(form, WheelPlace::ScaleBox));
  form.Label22->installEventFilter(new WheelBoxFilter(form, WheelPlace::OffsetBox));
}

// ---- The wheel -------------------------------------------------------------------------------

bool TFormTrailvex::MSWheel1WheelEvent(int delta, Qt::KeyboardModifiers modifiers) {
  if (delta == 0) return false;
  const bool up = delta > 0;
  const int step = up ? 1 : -1;
  switch (WheelRowFor(*this, modifiers, g_place)) {
    case WheelRow::None:
      return false;
    case WheelRow::YearCharts:
      // Turning up passes -1 and down 1, the reverse of the step used by the other rows.
      LoadYearData(*this, up ? -1 : 1, modifiers.testFlag(Qt::ControlModifier));
      return true;
    case WheelRow::LabelAngle:
      // The angle stops at 0 and 90 instead of wrapping round like the colours and styles.
      Options.LabelAngle = static_cast<quint16>(qBound(0, Options.LabelAngle + step, kMaxLabelAngle));
      IniGraphNow();
      return true;
    case WheelRow::BackgroundStyle:
      Options.Colors[3] = static_cast<quint8>(CycleWithin(Options.Colors[3], step, kLastBackgroundStyle));
      IniGraphNow();
      return true;
    case WheelRow::FillColor:
      // Leaves the mark that TakeAltWheelUsed later collects.
      setProperty(kAltWheelProperty, true);
      if (IsCommandChecked(QStringLiteral("N3DProfil1"))) {
        Options.Fill3DColor = static_cast<quint8>(CycleWithin(Options.Fill3DColor, step, kLastFillColor));
      } else {
        Options.Colors[6] = static_cast<quint8>(CycleWithin(Options.Colors[6], step, kLastFillColor));
        // The steps and the gradient switch are derived from the 2D fill colour, so they must be
        // updated with it; the 3D colour has no such dependants here.
        Options.GradientSteps = Options.Colors[6];
        Options.GradientFill = IsGradientFillColor(Options.Colors[6]);
      }
      IniGraphNow();
      return true;
    case WheelRow::AltitudeScale:
      StepAltitudeScale(*this, up, modifiers.testFlag(Qt::ShiftModifier));
      return true;
    case WheelRow::OverlayOffset:
      StepOverlayOffset(*this, up);
      return true;
    case WheelRow::Crosshair:
      MoveCrosshair(*this, up);
      return true;
  }
  return false;
}

bool TFormTrailvex::ProfilWheel(QWheelEvent* event) { return DispatchWheel(*this, event, WheelPlace::Picture); }
