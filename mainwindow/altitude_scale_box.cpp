// The altitude stretch factor box "Streckfaktor Y-Achse" (Edit1): its value
// is the altitude scale times 100. Typing a number and Enter sets it (1 to
// 200), a double click returns to the saved scale, a right click opens the
// presets.

#include "mainwindow/form_trailvex.h"
#include "model/options.h"
#include "model/sounds.h"
#include "platform/format_settings.h"

#include <QAction>
#include <QEvent>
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

class ScaleBoxMouse : public QObject {
 public:
  explicit ScaleBoxMouse(TFormTrailvex& form) : QObject(&form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) {
      form_.Edit1DblClick();
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      form_.Edit1MouseDown();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TFormTrailvex& form_;
};

}  // namespace

void TFormTrailvex::BindAltitudeScaleBox() {
  // Only digits reach the box (Enter and Backspace work as in any box).
  Edit1->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit1));
  Edit1->installEventFilter(new ScaleBoxMouse(*this));
  Edit1->setContextMenuPolicy(Qt::PreventContextMenu);
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1Enter(); });
  RegisterHandler(QStringLiteral("N51Click"), [this](QAction* sender) { N51Click(sender); });
}

void TFormTrailvex::SecA() {
  Edit1->setText(IntToStr(static_cast<int>(Round(Options.AltitudeScale * 100))));
  IniGraphNow();
}

void TFormTrailvex::Edit1Enter() {
  const QString text = Edit1->text();
  if (text.isEmpty() || text.size() > 3 || !Options.RecordingLoaded) return;
  const int value = qBound(1, text.toInt(), 200);
  Options.AltitudeScale = value * 0.01;
  IniGraphNow();
  Edit1->setText(IntToStr(static_cast<int>(Round(Options.AltitudeScale * 100))));
}

void TFormTrailvex::Edit1DblClick() {
  Options.AltitudeScale = Options.AltitudeScaleSaved;
  SecA();
  PlayWaveResource(18);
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
