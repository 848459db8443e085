// The altitude stretch factor box "Streckfaktor Y-Achse" (Edit1): its value
// is the altitude scale times 100. Typing a number and Enter sets it (1 to
// 200), a double click returns to the saved scale, a right click opens the
// presets, and the spin-slider button beside it steps or drags the number.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/spin_slider_button.h"
#include "mainwindow/view/curve_commands.h"
#include "mainwindow/view/view_state.h"
#include "model/options.h"
#include "model/sounds.h"
#include "platform/format_settings.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <iterator>

namespace {

// The preset items carry their factor in the tag: 100..114.
constexpr double kPresetScales[] = {0.05, 0.10, 0.15, 0.20, 0.25, 0.30, 0.40, 0.50,
                                    0.60, 0.70, 0.80, 0.90, 1.00, 1.50, 2.00};
constexpr int kFirstPresetTag = 100;

void ShowAltitudeScale(TFormTrailvex& form) {
  form.Edit1->setText(IntToStr(static_cast<int>(Round(Options.AltitudeScale * 100))));
}

// The box under the mouse turns yellow and brings the window forward, so
// that the wheel acts on it at once.
void HoverEnter(TFormTrailvex& form, QLineEdit* box) {
  if (!form.isVisible()) form.show();
  QPalette colours = box->palette();
  colours.setColor(QPalette::Base, Qt::yellow);
  box->setPalette(colours);
  form.raise();
  form.activateWindow();
}

// Leaving it ends the highlight and draws what the wheel changed meanwhile.
void HoverLeave(TFormTrailvex& form, QLineEdit* box) {
  QPalette colours = box->palette();
  colours.setColor(QPalette::Base, QApplication::palette(box).color(QPalette::Base));
  box->setPalette(colours);
  if (Options.ScaleRedrawPending) {
    Options.ScaleRedrawPending = false;
    form.IniGraphNow();
  }
}

class HoverHighlight : public QObject {
 public:
  HoverHighlight(TFormTrailvex& form, QLineEdit* box) : QObject(box), form_(form), box_(box) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Enter) HoverEnter(form_, box_);
    if (event->type() == QEvent::Leave) HoverLeave(form_, box_);
    return QObject::eventFilter(watched, event);
  }

 private:
  TFormTrailvex& form_;
  QLineEdit* box_;
};

class ScaleBoxMouse : public QObject {
 public:
  explicit ScaleBoxMouse(TFormTrailvex& form) : QObject(&form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) {
      form_.Edit1DblClick();
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      form_.Edit1MouseDown();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TFormTrailvex& form_;
};

// The spin-slider button goes right of the box in the values bar.
SpinSliderButton* AddSpinSlider(TFormTrailvex& form) {
  auto* spin = new SpinSliderButton(form.Edit1->parentWidget());
  spin->setObjectName(QStringLiteral("SpinSliderButton1"));
  spin->setToolTip(QStringLiteral("Streckfaktor Y-Achse"));
  if (auto* grid = qobject_cast<QGridLayout*>(form.Edit1->parentWidget()->layout())) {
    const int index = grid->indexOf(form.Edit1);
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    grid->addWidget(spin, row, column + columns);
  }
  return spin;
}

}  // namespace

void TFormTrailvex::BindAltitudeScaleBox() {
  // Only digits reach the box (Enter and Backspace work as in any box).
  Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit1));
  Edit1->installEventFilter(new ScaleBoxMouse(*this));
  Edit1->setContextMenuPolicy(Qt::PreventContextMenu);
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1Enter(); });
  Edit1->installEventFilter(new HoverHighlight(*this, Edit1));
  Label22->installEventFilter(new HoverHighlight(*this, Label22));

  SpinSliderButton* spin = AddSpinSlider(*this);
  connect(spin, &SpinSliderButton::UpClicked, this, [this] { ProfilStreckenClick(*this); });
  connect(spin, &SpinSliderButton::DownClicked, this, [this] { ProfilStauchenClick(*this); });
  connect(spin, &SpinSliderButton::SliderPressed, this, [this](int y) { AltitudeSliderPress(*this, y); });
  connect(spin, &SpinSliderButton::SliderMoved, this, [this](int y) { AltitudeSliderMove(*this, y); });
  connect(spin, &SpinSliderButton::SliderReleased, this, [this](int) { AltitudeSliderRelease(*this); });
  RegisterHandler(QStringLiteral("N51Click"), [this](QAction* sender) { N51Click(sender); });
  AddMenuBanner(Surface(QStringLiteral("RxPopupMenu1")), QStringLiteral("Streckfaktor"));
}

void TFormTrailvex::SecA() {
  ShowAltitudeScale(*this);
  IniGraphNow();
}

void TFormTrailvex::Edit1Enter() {
  const QString text = Edit1->text();
  if (text.isEmpty() || text.size() > 3 || !Options.RecordingLoaded) return;
  const int value = qBound(1, text.toInt(), 200);
  Options.AltitudeScale = value * 0.01;
  IniGraphNow();
  ShowAltitudeScale(*this);
}

void TFormTrailvex::Edit1DblClick() {
  Options.AltitudeScale = RestoredAltitudeScale(Options.AltitudeScaleSaved, Options.AltitudeScale);
  SecA();
  PlayWaveResource(18);
  Options.ScaleRedrawPending = false;
}

void TFormTrailvex::Edit1MouseDown() {
  if (QMenu* presets = Surface(QStringLiteral("RxPopupMenu1")))
    presets->popup(Edit1->mapToGlobal(QPoint(0, Edit1->height())));
}

void TFormTrailvex::N51Click(QAction* sender) {
  if (!sender) return;
  const int index = sender->property("Tag").toInt() - kFirstPresetTag;
  if (index < 0 || index >= int(std::size(kPresetScales))) return;
  Options.AltitudeScale = kPresetScales[index];
  SecA();
}

// ---- Spin arrows and slider ---------------------------------------------------

void ProfilStreckenClick(TFormTrailvex& form) {
  Options.AltitudeScale = LimitedAltitudeScale(Options.AltitudeScale + 0.01);
  form.SecA();
}

void ProfilStauchenClick(TFormTrailvex& form) {
  Options.AltitudeScale = LimitedAltitudeScale(Options.AltitudeScale - 0.01);
  form.SecA();
}

void AltitudeSliderPress(TFormTrailvex& form, int y) {
  form.SliderLastY = y;
  form.SliderActive = true;
}

void AltitudeSliderMove(TFormTrailvex& form, int y) {
  if (!form.SliderActive) return;
  const int shown = form.Edit1->text().toInt();
  int candidate = 0;
  if (y < form.SliderLastY && shown <= 198)
    candidate = shown + 1;
  else if (y > form.SliderLastY && shown >= 2)
    candidate = shown - 1;
  form.SliderLastY = y;
  // Only a number that two moves in a row arrive at is taken: the mouse
  // moves in fine steps, the factor should not race.
  if (candidate != 0 && candidate == form.SliderPendingValue) {
    form.Edit1->setText(IntToStr(candidate));
    PlayWaveResource(16);
  }
  form.SliderPendingValue = candidate;
}

void AltitudeSliderRelease(TFormTrailvex& form) {
  form.SliderActive = false;
  Options.AltitudeScale = qBound(1, form.Edit1->text().toInt(), 200) * 0.01;
  form.SliderPendingValue = 0;
  ShowAltitudeScale(form);
  form.IniGraphNow();
}
