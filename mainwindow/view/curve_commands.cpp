// The curve switches of the curve menu and the tool bar, the display
// switches of the chart, the temperature and slope axis and the scaling
// dialogs. Each switch changes check marks or settings that the renderer
// reads, then redraws.

#include "mainwindow/view/curve_commands.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/tool_bar_right_click.h"
#include "mainwindow/view/view_commands.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "platform/dialog_service.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// These names are the keys under which the form holds the curves' menu items. The check mark found
// under a name is the on/off state of that curve itself, with no second copy in this code, so the
// handlers below read and write the marks directly.
const QString kHeartRate = QStringLiteral("Pulskurve1");
const QString kSpeed = QStringLiteral("Geschwindigkeitskurve1");
const QString kTemperature = QStringLiteral("Temperaturkurve1");
const QString kWindChill = QStringLiteral("WindChillkurve1");
const QString kSlope = QStringLiteral("Steigprozkurve1");
const QString kSlopeDiagram = QStringLiteral("SteigungskurvealsDiagramm1");
const QString kCadence = QStringLiteral("Trittfrequenzkurve1");
const QString kPower = QStringLiteral("Wattkurve1");

bool Checked(const TFormTrailvex& form, const QString& name) { return form.IsCommandChecked(name); }
void Uncheck(TFormTrailvex& form, const QString& name) { form.CheckCommand(name, false); }
// Returns the new state, so a caller can read true as "just switched on" and false as "just
// switched off". It expects the mark as it stood before the click, which Bind restores first.
bool Toggle(TFormTrailvex& form, const QString& name) {
  const bool checked = !form.IsCommandChecked(name);
  form.CheckCommand(name, checked);
  return checked;
}

bool SlopeIsDiagram(const TFormTrailvex& form) { return Checked(form, kSlopeDiagram); }
// The slope curve, unless it is drawn as a diagram (which may stand beside
// the other curves).
void UncheckSlopeCurve(TFormTrailvex& form) {
  if (!SlopeIsDiagram(form)) Uncheck(form, kSlope);
}
// The temperature and slope axis belong to the slope while it is a curve.
bool SlopeAxisActive(const TFormTrailvex& form) { return Checked(form, kSlope) && !SlopeIsDiagram(form); }

// Both buttons work on one axis, so they are enabled and disabled together. Each handler that
// changes which curve uses the axis has to set them again, since nothing derives their state from
// the check marks.
void EnableTemperatureButtons(TFormTrailvex& form, bool enabled) {
  form.EnableCommand(QStringLiteral("SpeedButton2"), enabled);
  form.EnableCommand(QStringLiteral("SpeedButton3"), enabled);
}

// The extra curves and the second altitude scale share the right axis.
void SecondScaleOff(TFormTrailvex& form) {
  Options.SecondAltitudeScale = false;
  Uncheck(form, QStringLiteral("zweiteHMSkala1"));
}

// GradientSteps doubles as the palette entry of the gradient, so it can bring back a fill that
// ZoneBands replaced: with 18 stored, Colors[6] goes from the plain 9 back to 18 and the gradient
// is on again. With a value outside 15..26 colour and fill stay as they are.
void RestoreGradientFill() {
  if (Options.GradientSteps >= 15 && Options.GradientSteps <= 26) {
    Options.Colors[6] = Options.GradientSteps;
    Options.GradientFill = true;
  }
}

// Keys on the tool bar keep working after a click on a button only while
// the window has the focus.
void TakeFocus(TFormTrailvex& form) { form.setFocus(Qt::OtherFocusReason); }

void Redraw(TFormTrailvex& form) { form.IniGraphNow(); }

// Qt toggles a checkable item before its handler runs; the handlers set the
// check marks themselves from the state before the click.
void UndoAutoToggle(QAction* sender) {
  if (sender && sender->isCheckable()) sender->setChecked(!sender->isChecked());
}

// The stored handler keeps a reference to the form and its own copy of the body, so the form has
// to outlive its handlers. The undo must come before the body, because the body reads the check
// marks.
void Bind(TFormTrailvex& form, const char* handler, std::function<void(TFormTrailvex&)> body) {
  form.RegisterHandler(QString::fromLatin1(handler), [&form, body](QAction* sender) {
    UndoAutoToggle(sender);
    TakeFocus(form);
    body(form);
  });
}

// A setting switch of the tool bar: toggles and redraws.
void BindSwitch(TFormTrailvex& form, const char* handler, bool TOptions::*setting) {
  Bind(form, handler, [setting](TFormTrailvex& f) {
    Options.*setting = !(Options.*setting);
    Redraw(f);
  });
}

// The first of the three bars that holds the action decides. The result is null when the command
// is unknown, when none of the bars holds it, or when its widget is not a tool button, so callers
// have to test it.
QToolButton* ButtonOf(const TFormTrailvex& form, const QString& name) {
  QAction* action = form.Command(name);
  if (!action) return nullptr;
  for (QToolBar* bar : {form.ToolPanel, form.SpeedBar1, form.Toolbar})
    if (bar && bar->actions().contains(action)) return qobject_cast<QToolButton*>(bar->widgetForAction(action));
  return nullptr;
}

// An empty hint means that the text does not depend on the state, so the tool tip already set is
// left alone.
void UpdateHint(TFormTrailvex& form, const QString& name) {
  const QString hint = CurveCommandHint(form, name);
  if (QAction* action = form.Command(name); action && !hint.isEmpty()) action->setToolTip(hint);
}

// ---- Curve switches ---------------------------------------------------------

void HeartRateCurve(TFormTrailvex& form) {
  // The power curve goes on either click, on or off, while the second altitude scale gives way
  // only when the heart rate is switched on.
  Uncheck(form, kPower);
  if (Toggle(form, kHeartRate)) SecondScaleOff(form);
  Redraw(form);
}

// The power curve is left alone here; the tool bar button takes it away itself before it calls
// this function.
void SpeedCurve(TFormTrailvex& form) {
  if (Toggle(form, kSpeed)) SecondScaleOff(form);
  Redraw(form);
}

void TemperatureCurve(TFormTrailvex& form) {
  Uncheck(form, kPower);
  if (Options.DataMode == 0) {
    // Data without temperature: the switch stays off.
    Uncheck(form, kTemperature);
    // This path returns without a redraw and leaves the axis buttons disabled.
    EnableTemperatureButtons(form, false);
    return;
  }
  if (!Toggle(form, kTemperature)) {
    // Temperature has just been switched off, but wind chill is still drawn on the same axis, so
    // the buttons that stretch and shift it must stay enabled.
    if (Checked(form, kWindChill)) {
      Redraw(form);
      return;
    }
    EnableTemperatureButtons(form, false);
  } else {
    // Temperature and the slope curve would both claim the axis. A slope drawn as a diagram does
    // not use it and keeps its mark.
    UncheckSlopeCurve(form);
    SecondScaleOff(form);
    EnableTemperatureButtons(form, true);
  }
  Redraw(form);
}

void SlopeCurve(TFormTrailvex& form) {
  if (!Toggle(form, kSlope)) {
    // The slope has just been switched off. If temperature and wind chill are both drawn, the axis
    // still has users and its buttons stay enabled.
    if (Checked(form, kWindChill) && Checked(form, kTemperature)) {
      Redraw(form);
      return;
    }
    EnableTemperatureButtons(form, false);
  } else {
    // As a curve the slope displaces whatever would share its axis or picture; as a diagram it
    // leaves the other curves checked. The second altitude scale goes in both cases.
    if (!SlopeIsDiagram(form)) {
      Uncheck(form, kWindChill);
      Uncheck(form, kTemperature);
      Uncheck(form, kPower);
    }
    SecondScaleOff(form);
    EnableTemperatureButtons(form, true);
  }
  Redraw(form);
}

void SlopeDiagram(TFormTrailvex& form) {
  // Toggle stands first so that it runs on every click. The block is entered only when the diagram
  // was just switched off and the slope is still shown; switching the diagram on just redraws.
  if (!Toggle(form, kSlopeDiagram) && Checked(form, kSlope)) {
    // The slope turns back into a curve on the temperature axis.
    Uncheck(form, kTemperature);
    Uncheck(form, kWindChill);
    EnableTemperatureButtons(form, true);
  }
  Redraw(form);
}

void CadenceCurve(TFormTrailvex& form) {
  Uncheck(form, kPower);
  if (Toggle(form, kCadence)) {
    // The setting and the mark of "alleKurven1" describe the same state and are cleared together.
    // If the setting stayed true, the next click on that command would switch the curves off
    // instead of on.
    Options.AllCurves = false;
    Uncheck(form, QStringLiteral("alleKurven1"));
    // Cadence stands without the other curves, so switching it on clears them; only a slope drawn
    // as a diagram may remain. Switching it off brings none of them back.
    for (const QString& name : {kTemperature, kSpeed, kHeartRate, kWindChill}) Uncheck(form, name);
    UncheckSlopeCurve(form);
    EnableTemperatureButtons(form, false);
    SecondScaleOff(form);
  }
  Redraw(form);
}

void PowerCurve(TFormTrailvex& form) {
  // Without a formula the click ends in the message. Bind has already taken back Qt's own toggle,
  // so the item keeps the mark it had before the click.
  if (Options.PowerFormula == 0) {
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                          QStringLiteral("Bitte die Leistungsberechnung in den Grundeinstellungen\r\n"
                                         "(DATENÜBERNAHME -> KONVERTIERUNGEN)\r\naktivieren."));
    return;
  }
  if (Toggle(form, kPower)) {
    for (const QString& name : {kCadence, kTemperature, kSpeed, kHeartRate, kWindChill}) Uncheck(form, name);
    UncheckSlopeCurve(form);
    Options.AllCurves = false;
    Uncheck(form, QStringLiteral("alleKurven1"));
    EnableTemperatureButtons(form, false);
    SecondScaleOff(form);
  }
  Redraw(form);
}

void AllMainCurves(TFormTrailvex& form, Qt::KeyboardModifiers modifiers) {
  form.TabSet1->setCurrentIndex(0);
  // Shift forces the "on" branch even when AllCurves is already true. That restores the full set
  // after single curves have been switched off by hand, where a plain click would clear the rest.
  if (modifiers.testFlag(Qt::ShiftModifier) || !Options.AllCurves) {
    Options.AllCurves = true;
    Uncheck(form, kCadence);
    Uncheck(form, kPower);
    // Only a slope drawn as a diagram is added to the set, since as a curve it would need the axis
    // that temperature takes.
    if (SlopeIsDiagram(form)) form.CheckCommand(kSlope, true);
    SecondScaleOff(form);
    for (const QString& name : {kTemperature, kSpeed, kHeartRate}) form.CheckCommand(name, true);
    // The loop has just checked temperature along with the others, so this has to follow it: with
    // DataMode 0 the mark is taken away again and the axis buttons are disabled.
    if (Options.DataMode == 0) Uncheck(form, kTemperature);
    EnableTemperatureButtons(form, Options.DataMode != 0);
  } else {
    Options.AllCurves = false;
    // Cadence and power are not in this list and keep their marks, unlike in the branch above.
    for (const QString& name : {kTemperature, kSpeed, kHeartRate, kSlope, kWindChill}) Uncheck(form, name);
    EnableTemperatureButtons(form, false);
  }
  form.CheckCommand(QStringLiteral("alleKurven1"), Options.AllCurves);
  Redraw(form);
}

void SecondAltitudeScale(TFormTrailvex& form) {
  // The curves are cleared before the scale is toggled, so they go whether the scale is being
  // switched on or off. They do not return when it is switched off.
  Options.AllCurves = false;
  Uncheck(form, QStringLiteral("alleKurven1"));
  for (const QString& name : {kTemperature, kWindChill, kSpeed, kCadence, kPower, kHeartRate}) Uncheck(form, name);
  UncheckSlopeCurve(form);
  Options.ZoneBands = false;
  Options.SecondAltitudeScale = !Options.SecondAltitudeScale;
  form.CheckCommand(QStringLiteral("zweiteHMSkala1"), Options.SecondAltitudeScale);
  // The zone bands have just been switched off, so the plain colour that stood in for a gradient
  // is no longer needed.
  RestoreGradientFill();
  Redraw(form);
}

void ZoneBands(TFormTrailvex& form) {
  form.TabSet1->setCurrentIndex(0);
  if (Options.ZoneBands) {
    Options.ZoneBands = false;
    RestoreGradientFill();
  } else {
    // The bands need a plain fill to be seen through.
    if (Options.GradientFill) {
      Options.GradientFill = false;
      // The gradient's palette entry is swapped for a plain one, for example 20 for 3. The old
      // entry is not kept here; RestoreGradientFill takes it from GradientSteps.
      Options.Colors[6] = static_cast<quint8>(ZoneBandFillColour(Options.Colors[6]));
    }
    SecondScaleOff(form);
    Options.ZoneBands = true;
    // The bands need the heart-rate curve, so it is switched on with them. Switching the bands off
    // leaves the curve as it is.
    form.CheckCommand(kHeartRate, true);
  }
  UpdateHint(form, QStringLiteral("SpeedItem15"));
  Redraw(form);
}

void BoldSecondCurves(TFormTrailvex& form) {
  Options.BoldSecondCurves = !Options.BoldSecondCurves;
  // The width is derived from the switch, 2 for bold and 1 otherwise, and must be set whenever the
  // switch changes.
  Options.SecondCurveWidth = Options.BoldSecondCurves ? 2 : 1;
  form.CheckCommand(QStringLiteral("Zweitkurvenfett1"), Options.BoldSecondCurves);
  Redraw(form);
}

void ClockTimeLabels(TFormTrailvex& form) {
  Options.ClockTimeLabels = !Options.ClockTimeLabels;
  form.CheckCommand(QStringLiteral("Zeitachsentyp1"), Options.ClockTimeLabels);
  PlayWaveResource(18);
  Redraw(form);
}

void ProfileFill(TFormTrailvex& form) {
  // FillStyle 1 is the switched state itself, so no separate flag is kept. This branch puts back
  // the three values that the other branch saved before it overwrote them.
  if (Options.FillStyle == 1) {
    Options.FillStyle = form.SavedFillMode;
    Options.Colors[3] = form.SavedBackgroundStyle;
    Options.Colors[7] = Options.SavedFillStyle;
  } else {
    form.SavedFillMode = Options.FillStyle;
    // Saved before the cap below: a style of 16 is stored as 16, drawn as 14 and comes back as 16
    // on the next click.
    form.SavedBackgroundStyle = Options.Colors[3];
    // Background styles above 14 are drawn through the fill.
    if (Options.Colors[3] > 14) Options.Colors[3] = 14;
    Options.FillStyle = 1;
    // Has to come before Colors[7] is set to 1, or the fill to return to would be lost.
    Options.SavedFillStyle = Options.Colors[7];
    Options.Colors[7] = 1;
  }
  UpdateHint(form, QStringLiteral("RxSpeedButton22"));
  Redraw(form);
}

void ScalingDialog(TFormTrailvex& form) {
  CurveDialogHooks& hooks = CurveDialogs();
  // Tab 0 holds the profile, whose dialog reports no result, so the picture is redrawn in any
  // case. On the other tabs only a dialog closed with OK causes a redraw, and an unset hook counts
  // as not OK.
  if (form.TabSet1->currentIndex() == 0) {
    if (hooks.CurveScaling) hooks.CurveScaling(form);
    Redraw(form);
  } else if (hooks.ChartScaling && hooks.ChartScaling(form)) {
    Redraw(form);
  }
}

// ---- Mouse presses on the tool buttons --------------------------------------

// Presses on the buttons whose commands depend on the mouse button and the
// keys held, and the hints that follow the state.
class CurveButtonMouse : public QObject {
 public:
  // The form becomes the filter's parent and deletes it, so the reference to the form is not left
  // to an object that outlives it by design.
  CurveButtonMouse(TFormTrailvex& form, QString name) : QObject(&form), form_(form), name_(std::move(name)) {}

 protected:
  // Mouse movement only refreshes the hint before it can appear, then passes on. For presses the
  // result of Press decides: true keeps the event from the button.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Enter:
      case QEvent::HoverEnter:
      case QEvent::HoverMove:
      case QEvent::MouseMove:
        UpdateHint(form_, name_);
        break;
      case QEvent::MouseButtonPress:
      // The second press of a fast pair arrives as a double click. Treating it like a press lets
      // quick repeated clicks move the axis one step each.
      case QEvent::MouseButtonDblClick:
        return Press(*static_cast<QMouseEvent*>(event));
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool Press(const QMouseEvent& event) {
    QAction* action = form_.Command(name_);
    // Presses still reach the filter when the command is disabled, so the state is tested here;
    // false leaves the event to the button.
    if (!action || !action->isEnabled()) return false;
    const Qt::KeyboardModifiers keys = event.modifiers();
    if (name_ == QLatin1String("SpeedButton2") || name_ == QLatin1String("SpeedButton3")) {
      // The command happens on the press; the button gives no click then.
      TemperatureAxisPress(form_, name_ == QLatin1String("SpeedButton2"), event.button(), keys);
      return true;
    }
    if (name_ == QLatin1String("RxSpeedButton26")) {
      // The press switches the curves; the click that follows only
      // takes the power curve away.
      WindChillPress(form_, event.button(), keys);
      return false;
    }
    // The handler for this button runs on release and gets no mouse event, so the keys are put
    // aside for AllCurvesModifiers to pick up.
    if (name_ == QLatin1String("RxSpeedButton13")) PressModifiers = keys;
    return false;
  }

  TFormTrailvex& form_;
  QString name_;

 public:
  // Static because AllCurvesModifiers, a free function without access to a filter object, has to
  // read it.
  static Qt::KeyboardModifiers PressModifiers;
};

Qt::KeyboardModifiers CurveButtonMouse::PressModifiers;

// The keys held for "Hauptkurven ein-/ausblenden": those of the press on its
// button, else those held now (menu and keys).
Qt::KeyboardModifiers AllCurvesModifiers() {
  // Shift counts if it was down at the press, even when it is let go before the click arrives. The
  // stored keys are then cleared, so that a later call from the menu does not inherit them.
  const Qt::KeyboardModifiers keys = CurveButtonMouse::PressModifiers | QGuiApplication::keyboardModifiers();
  CurveButtonMouse::PressModifiers = Qt::NoModifier;
  return keys;
}

void WatchButton(TFormTrailvex& form, const QString& name) {
  if (QToolButton* button = ButtonOf(form, name)) {
    // Makes Qt send the hover events on which the filter refreshes the hint.
    button->setAttribute(Qt::WA_Hover);
    button->installEventFilter(new CurveButtonMouse(form, name));
    // A right press on the temperature scale's buttons opens their presets.
    if (name == QLatin1String("SpeedButton2") || name == QLatin1String("SpeedButton3")) KeepRightClickOnControl(*button);
  }
}

// Paints the banner over the menu once the menu has painted itself.
class MenuBanner : public QObject {
 public:
  MenuBanner(QMenu* menu, int width) : QObject(menu), width_(width) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // sendEvent below runs through this filter again. The flag lets that inner paint event pass to
    // the menu, where it would otherwise recurse without end.
    if (event->type() != QEvent::Paint || painting_) return QObject::eventFilter(watched, event);
    auto* menu = static_cast<QMenu*>(watched);
    painting_ = true;
    QApplication::sendEvent(menu, event);
    painting_ = false;
    QPainter painter(menu);
    const QRect band(0, 0, width_, menu->height());
    QLinearGradient gradient(band.bottomLeft(), band.topLeft());
    gradient.setColorAt(0, QColor(0, 0, 128));
    gradient.setColorAt(1, QColor(70, 110, 220));
    painter.fillRect(band, gradient);
    QFont font(QStringLiteral("Arial"), 11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.translate(band.left(), band.bottom());
    // After the shift to the bottom left corner and the turn, x runs up the band and y across it.
    // With a menu 200 pixels high the text gets 192 pixels, starting 4 above the lower edge and
    // ending 4 below the upper one.
    painter.rotate(-90);
    painter.drawText(QRect(4, 0, band.height() - 8, band.width()), Qt::AlignLeft | Qt::AlignVCenter,
                     menu->title());
    // The menu has already painted itself; passing the event on would paint it a second time over
    // the band.
    return true;
  }

 private:
  int width_;
  bool painting_ = false;
};

}  // namespace

void AddMenuBanner(QMenu* menu, const QString& text, int width) {
  if (!menu) return;
  menu->setTitle(text);
  QMargins margins = menu->contentsMargins();
  // The width is added to the margin the style has set, so the entries move clear of the band: a
  // left margin of 2 becomes 24 with the default width. A second call for the same menu would add
  // it again.
  margins.setLeft(margins.left() + width);
  menu->setContentsMargins(margins);
  menu->installEventFilter(new MenuBanner(menu, width));
}

CurveDialogHooks& CurveDialogs() {
  // Created on the first call and shared by all callers. The reference returned is what lets the
  // program install its hooks.
  static CurveDialogHooks hooks;
  return hooks;
}

// Several gradients share a plain colour, such as 15 and 23 with 10, or 21, 25 and 26 with 1. The
// mapping therefore cannot be reversed, and the gradient has to be restored from another value.
int ZoneBandFillColour(int colour) {
  switch (colour) {
    case 15:
      return 10;
    case 16:
      return 5;
    case 17:
      return 4;
    case 18:
      return 9;
    case 19:
      return 7;
    case 20:
      return 3;
    case 21:
    case 25:
    case 26:
      return 1;
    case 22:
      return 6;
    case 23:
      return 10;
    case 24:
      return 5;
    default:
      return colour;
  }
}

// Callers pass both values and the state of the slope picks one. The preset 35 / 5.5 sets the
// slope stretch to 5.5 while the slope is a curve, else the temperature stretch to 35; the other
// setting is untouched.
void SetProzachse(TFormTrailvex& form, int temperatureScale, double slopeScale) {
  if (SlopeAxisActive(form))
    Options.SlopeCurveStretch = static_cast<float>(slopeScale);
  else
    Options.TempCurveStretch = temperatureScale;
  form.SecA();
}

void TemperatureAxisPress(TFormTrailvex& form, bool stretch, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  TakeFocus(form);
  if (button == Qt::RightButton) {
    QMenu* presets = form.Surface(QStringLiteral("PopupMenu6"));
    QWidget* below = ButtonOf(form, stretch ? QStringLiteral("SpeedButton2") : QStringLiteral("SpeedButton3"));
    // The menu opens at the button's lower left corner, in screen coordinates. It is skipped if
    // either the menu or the button is not found.
    if (presets && below) presets->popup(below->mapToGlobal(QPoint(0, below->height())));
    return;
  }
  if (button != Qt::LeftButton) return;
  const int sign = stretch ? 1 : -1;
  const bool slope = SlopeAxisActive(form);
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);
  // Both keys together have to be tested before Shift alone, which would otherwise catch this case
  // too.
  if (shift && modifiers.testFlag(Qt::ControlModifier)) {
    // The angle of the rotated comments, 0..90 degrees.
    if (stretch ? Options.LabelAngle >= 90 : Options.LabelAngle <= 0) return;
    Options.LabelAngle = static_cast<quint16>(Options.LabelAngle + sign);
  } else if (shift) {
    (slope ? Options.SlopeCurveOffset : Options.TempCurveOffset) += sign * 10;
  } else if (slope) {
    Options.SlopeCurveStretch += sign * 0.5f;
  } else {
    // Without keys a stretch press takes a temperature scale of 35 to 37 and a squeeze press to
    // 33; the slope moves by 0.5, from 5.5 to 6.0 or 5.0.
    Options.TempCurveStretch += sign * 2;
  }
  Redraw(form);
}

void WindChillPress(TFormTrailvex& form, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  TakeFocus(form);
  // Reduced to the three keys that matter, so that other modifier bits, such as the one for the
  // number pad, do not make a plain press look like a combination.
  const Qt::KeyboardModifiers keys = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (button != Qt::LeftButton || (keys != Qt::NoModifier && keys != Qt::ControlModifier)) {
    Uncheck(form, kWindChill);
    EnableTemperatureButtons(form, false);
    return;
  }
  const bool withTemperature = keys == Qt::ControlModifier;
  // With DataMode 0 there is no temperature to work with; the marks stay as they are and the press
  // only redraws.
  if (Options.DataMode != 0) {
    if (Checked(form, kWindChill)) {
      Uncheck(form, kWindChill);
      if (withTemperature) Uncheck(form, kTemperature);
      // Evaluated after the marks have changed. With both curves on, a plain press leaves
      // temperature and the buttons stay enabled; with Ctrl both curves go and the buttons are
      // disabled.
      if (!Checked(form, kTemperature)) EnableTemperatureButtons(form, false);
    } else {
      if (withTemperature) form.CheckCommand(kTemperature, true);
      form.CheckCommand(kWindChill, true);
      UncheckSlopeCurve(form);
      SecondScaleOff(form);
      EnableTemperatureButtons(form, true);
    }
  }
  Redraw(form);
}

QString CurveCommandHint(const TFormTrailvex& form, const QString& name) {
  const QString axisKeys = QStringLiteral("\n(Shift/Maustaste = Achse verschieben)");
  if (name == QLatin1String("SpeedButton2"))
    return (Checked(form, kSlope) ? QStringLiteral("Steigungskurve strecken")
                                  : QStringLiteral("Temperaturkurve strecken")) +
           axisKeys;
  if (name == QLatin1String("SpeedButton3"))
    return (Checked(form, kSlope) ? QStringLiteral("Steigungskurve stauchen")
                                  : QStringLiteral("Temperaturkurve stauchen")) +
           axisKeys;
  // From here on the on/off texts name what the next click will do, so they are the opposite of
  // the present state. Handlers that change such a state refresh the hint themselves, as the
  // pointer may already rest on the button.
  if (name == QLatin1String("SpeedLegende"))
    return Options.Legend ? QStringLiteral("Legende aus") : QStringLiteral("Legende ein");
  if (name == QLatin1String("SpeedButton1"))
    return Options.InfoBox ? QStringLiteral("Toureninfos aus") : QStringLiteral("Toureninfos ein");
  if (name == QLatin1String("SpeedItem15"))
    return Options.ZoneBands ? QStringLiteral("HF-Zonen aus") : QStringLiteral("HF-Zonen ein");
  if (name == QLatin1String("SpeedItem6"))
    return form.TabSet1 && form.TabSet1->currentIndex() == 0 ? QStringLiteral("Kurvenskalierung")
                                                             : QStringLiteral("Diagrammskalierung");
  if (name == QLatin1String("RxSpeedButton22"))
    return Options.FillStyle == 1 ? QStringLiteral("Profilfüllung an") : QStringLiteral("Profilfüllung aus");
  if (name == QLatin1String("RxSpeedButton26"))
    return QStringLiteral("Windchillkurve\n(CTRL -> Temperatur & Windchillkurve)");
  return {};
}

void PopupMenu2Popup(TFormTrailvex& form) {
  form.CheckCommand(QStringLiteral("Zweitkurvenfett1"), Options.BoldSecondCurves);
  // The power item follows the formula setting only while a recording is loaded; otherwise its
  // enabled state is left as it was.
  if (Options.RecordingLoaded) form.EnableCommand(kPower, Options.PowerFormula != 0);
  // The two positioning commands are offered only while the bar exists, is not hidden, does not
  // float and is docked at the right edge.
  const bool valuesBarAtRight = form.SpeedBar3 && !form.SpeedBar3->isHidden() && !form.SpeedBar3->isFloating() &&
                                form.toolBarArea(form.SpeedBar3) == Qt::RightToolBarArea;
  form.EnableCommand(QStringLiteral("Toolbarpositionieren1"), valuesBarAtRight);
  form.EnableCommand(QStringLiteral("Toolbarpositionieren2"), valuesBarAtRight);
}

// Looks up commands, menus and buttons once, so it has to run after the form has created them;
// those not found are skipped. It is meant for one call per form: a second would double the
// connections and event filters and widen the menu's margin again.
void BindCurveCommands(TFormTrailvex& form) {
  // Curves.
  Bind(form, "Pulskurve1Click", HeartRateCurve);
  Bind(form, "Geschwindigkeitskurve1Click", SpeedCurve);
  Bind(form, "RxSpeedButton10Click", [](TFormTrailvex& f) {
    Uncheck(f, kPower);
    SpeedCurve(f);
  });
  Bind(form, "Temperaturkurve1Click", TemperatureCurve);
  Bind(form, "Steigprozkurve1Click", SlopeCurve);
  Bind(form, "SteigungskurvealsDiagramm1Click", SlopeDiagram);
  Bind(form, "WindChillkurve1Click", [](TFormTrailvex& f) { WindChillPress(f, Qt::LeftButton, Qt::NoModifier); });
  Bind(form, "RxSpeedButton26Click", [](TFormTrailvex& f) {
    // The press has switched the curves; the power curve goes with the
    // click, and the picture must not keep showing it.
    if (!Checked(f, kPower)) return;
    Uncheck(f, kPower);
    Redraw(f);
  });
  Bind(form, "Trittfrequenzkurve1Click", CadenceCurve);
  Bind(form, "RxSpeedButton20Click", CadenceCurve);
  Bind(form, "Wattkurve1Click", PowerCurve);
  Bind(form, "RxSpeedButton19Click", PowerCurve);
  Bind(form, "alleKurven1Click", [](TFormTrailvex& f) { AllMainCurves(f, AllCurvesModifiers()); });
  Bind(form, "RxSpeedButton13Click", [](TFormTrailvex& f) { AllMainCurves(f, AllCurvesModifiers()); });
  Bind(form, "zweiteHMSkala1Click", SecondAltitudeScale);
  Bind(form, "SpeedItem15Click", ZoneBands);
  Bind(form, "N3DProfil1Click", [](TFormTrailvex& f) {
    Toggle(f, QStringLiteral("N3DProfil1"));
    Redraw(f);
  });
  Bind(form, "Mittelstrich1Click", [](TFormTrailvex& f) {
    Options.MidLine = !Options.MidLine;
    f.CheckCommand(QStringLiteral("Mittelstrich1"), Options.MidLine);
    // The middle line only calls for a new picture while "N3DProfil1" is checked; otherwise the
    // setting and mark change without a redraw.
    if (Checked(f, QStringLiteral("N3DProfil1"))) Redraw(f);
  });

  // Display switches.
  BindSwitch(form, "RxSpeedButton18Click", &TOptions::ZoneThresholdsOnly);
  Bind(form, "Zweitkurvenfett1Click", BoldSecondCurves);
  Bind(form, "RxSpeedButton12Click", BoldSecondCurves);
  BindSwitch(form, "RxSpeedButton14Click", &TOptions::Comments);
  BindSwitch(form, "RxSpeedButton15Click", &TOptions::PercentMarkers);
  BindSwitch(form, "RxSpeedButton16Click", &TOptions::MaxAltitudeMark);
  BindSwitch(form, "RxSpeedButton17Click", &TOptions::SurfaceColoring);
  BindSwitch(form, "RxSpeedButton23Click", &TOptions::ClimbFigures);
  BindSwitch(form, "RxSpeedButton24Click", &TOptions::SpeedFigures);
  Bind(form, "RxSpeedButton21Click", [](TFormTrailvex& f) {
    // Outside compare mode the setting is kept and the click only redraws.
    if (Options.CompareMode) Options.CompareComments = !Options.CompareComments;
    Redraw(f);
  });
  Bind(form, "SpeedLegendeClick", [](TFormTrailvex& f) {
    Options.Legend = !Options.Legend;
    UpdateHint(f, QStringLiteral("SpeedLegende"));
    Redraw(f);
  });
  Bind(form, "SpeedButton1Click", [](TFormTrailvex& f) {
    Options.InfoBox = !Options.InfoBox;
    UpdateHint(f, QStringLiteral("SpeedButton1"));
    Redraw(f);
  });
  Bind(form, "Zeitachsentyp1Click", ClockTimeLabels);
  Bind(form, "SpeedItem14Click", ClockTimeLabels);
  Bind(form, "RxSpeedButton22Click", ProfileFill);

  // The temperature and slope axis. A click without mouse (a key, another
  // unit) counts as a left press with the keys held now.
  Bind(form, "SpeedButton2MouseDown",
       [](TFormTrailvex& f) { TemperatureAxisPress(f, true, Qt::LeftButton, QGuiApplication::keyboardModifiers()); });
  Bind(form, "SpeedButton3MouseDown",
       [](TFormTrailvex& f) { TemperatureAxisPress(f, false, Qt::LeftButton, QGuiApplication::keyboardModifiers()); });
  const struct {
    const char* Handler;
    int Temperature;
    double Slope;
  } presets[] = {{"K251Click", 20, 4.5},  {"K2101Click", 25, 5.0}, {"K2151Click", 35, 5.5}, {"K2201Click", 40, 6.0},
                 {"K2251Click", 50, 7.0}, {"K2301Click", 60, 7.5}, {"K2351Click", 65, 8.0}};
  for (const auto& preset : presets) {
    // Copied into locals and captured by value, because the handlers run long after this table has
    // gone out of scope.
    const int temperature = preset.Temperature;
    const double slope = preset.Slope;
    Bind(form, preset.Handler, [temperature, slope](TFormTrailvex& f) { SetProzachse(f, temperature, slope); });
  }

  // Scaling dialogs and the percent-marker list.
  Bind(form, "Kurvenskalierung1Click", ScalingDialog);
  Bind(form, "Kurvenskalierung2Click", ScalingDialog);
  Bind(form, "SpeedItem6Click", ScalingDialog);
  Bind(form, "SpeedItem8Click", [](TFormTrailvex& f) {
    if (CurveDialogs().PercentMarkerList) CurveDialogs().PercentMarkerList(f);
  });

  // The channel buttons of the tool bar show whether their curve is drawn:
  // each follows its menu item, however the item changes. A click toggles
  // the button before its handler runs; afterwards it shows the item again,
  // also when the handler left the curve as it was.
  const std::pair<const char*, const char*> channels[] = {
      {"RxSpeedButton9", "Pulskurve1"},           {"RxSpeedButton10", "Geschwindigkeitskurve1"},
      {"RxSpeedButton11", "Temperaturkurve1"},    {"RxSpeedButton19", "Wattkurve1"},
      {"RxSpeedButton20", "Trittfrequenzkurve1"}, {"RxSpeedButton26", "WindChillkurve1"},
      {"RxSpeedButton27", "Steigprozkurve1"}};
  for (const auto& [buttonName, itemName] : channels) {
    QAction* button = form.Command(QString::fromLatin1(buttonName));
    QAction* item = form.Command(QString::fromLatin1(itemName));
    if (!button || !item) continue;
    button->setCheckable(true);
    // The signal below reports changes only, so the present state has to be copied once at the
    // start.
    button->setChecked(item->isChecked());
    QObject::connect(item, &QAction::toggled, button, [button](bool on) { button->setChecked(on); });
    // Reacts to triggered, which setChecked does not emit, so the two connections cannot set each
    // other off in a loop.
    QObject::connect(button, &QAction::triggered, item, [button, item] { button->setChecked(item->isChecked()); });
  }
  // The heart-rate curve switched off because the recording has no heart
  // rate (the import finisher, the window refresh) comes back with the next
  // recording that has it; the user's own switch stands. A click toggles
  // the item before its trigger, so the trigger has the last word.
  if (QAction* item = form.Command(QStringLiteral("Pulskurve1")))
    QObject::connect(item, &QAction::toggled, &form, [&form](bool on) {
      // An average of 0 stands for a recording without heart rate. With no recording at all, a
      // null RecordingInfo, the flag is left unchanged.
      if (!on && RecordingInfo && RecordingInfo->AvgHeartRate == 0) form.HeartRateCurveOffByProgram = true;
    });
  for (const char* name : {"RxSpeedButton9", "Pulskurve1"})
    if (QAction* action = form.Command(QString::fromLatin1(name)))
      QObject::connect(action, &QAction::triggered, &form, [&form] { form.HeartRateCurveOffByProgram = false; });

  // The curve menu's refresh when it opens.
  if (QMenu* curves = form.Surface(QStringLiteral("PopupMenu2"))) {
    QObject::connect(curves, &QMenu::aboutToShow, &form, [&form] { PopupMenu2Popup(form); });
    AddMenuBanner(curves, QStringLiteral("Zweitkurven"));
  }

  for (const char* name : {"SpeedButton2", "SpeedButton3", "RxSpeedButton26", "RxSpeedButton13", "SpeedLegende",
                           "SpeedButton1", "SpeedItem15", "SpeedItem6", "RxSpeedButton22"})
    WatchButton(form, QString::fromLatin1(name));
  // The only hint with a second line; the others follow the state on hover.
  UpdateHint(form, QStringLiteral("RxSpeedButton26"));
}
