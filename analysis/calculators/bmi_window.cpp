/*
 * Asks for weight and height and shows the resulting index as a number, a drawn face, a sound and
 * a balloon. ShowModal fills the inputs through FormShow before the dialog or an installed hook
 * runs. Button3Click then takes the typed texts through ComputeBmi and ClassifyBmi and hands the
 * verdict to the picture, the sound and ShowBalloon. The balloon is a window of its own, so each
 * way out of the dialog, and the help button, has to hide it.
 */
#include "analysis/calculators/bmi_window.h"

#include "analysis/calculators/bmi.h"
#include "analysis/calculators/calculator_widgets.h"
#include "analysis/calculators/typed_number_box.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One hook for all instances, built on first use, so it can be set before any dialog exists.
std::function<void(TFormBMI&)>& ShowHook() {
  static std::function<void(TFormBMI&)> hook;
  return hook;
}

constexpr int kHelpContext = 403;
constexpr int kPictureSize = 48;
// In dialog coordinates; ShowBalloon maps it to the screen.
const QPoint kBalloonPoint(308, 192);
const QString kFailure = QString::fromUtf8("\rBMI konnte nicht berechnet werden. \r\rÜberprüfen Sie ihre Angaben!");

}  // namespace

// Draws on a transparent ground, so the caller must paint the result over a background of its own.
QImage TFormBMI::JudgementPicture(int index) {
  // A face: green and smiling, orange and straight, red and frowning.
  static const QColor kFaces[] = {QColor(40, 170, 60), QColor(240, 150, 0), QColor(210, 30, 30)};
  // An index out of range is clamped, so 5 gives the red face and -1 the green one, and the colour
  // table is never read past its end.
  const int i = qBound(0, index, 2);
  QImage picture(kPictureSize, kPictureSize, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 2));
  painter.setBrush(kFaces[i]);
  painter.drawEllipse(QRectF(3, 3, kPictureSize - 6, kPictureSize - 6));
  painter.setBrush(Qt::black);
  painter.drawEllipse(QPointF(17, 19), 3, 3);
  painter.drawEllipse(QPointF(31, 19), 3, 3);
  painter.setBrush(Qt::NoBrush);
  const QRectF mouth(14, 24, 20, 14);
  // QPainter counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
  // 200° to 340° passes the bottom and gives a smile; 20° to 160° passes the top and gives a
  // frown, moved down by 8 so that it sits at mouth height.
  if (i == 0)
    painter.drawArc(mouth, 200 * 16, 140 * 16);
  else if (i == 1)
    painter.drawLine(QPointF(15, 33), QPointF(33, 33));
  else
    painter.drawArc(mouth.translated(0, 8), 20 * 16, 140 * 16);
  return picture;
}

TFormBMI::TFormBMI(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormBMI"));
  setWindowTitle(QStringLiteral("Body Mass Index"));
  auto* layout = new QVBoxLayout(this);
  auto* hint =
      new QLabel(QString::fromUtf8("Der BMI hilft Ihnen, einen Zielwert für Ihr Körpergewicht zu finden."), this);
  hint->setObjectName(QStringLiteral("lblHint"));
  hint->setStyleSheet(QStringLiteral("color: navy"));
  hint->setWordWrap(true);
  layout->addWidget(hint);

  auto* grid = new QGridLayout;
  Edit1 = new TypedNumberBox(1, this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setToolTip(QStringLiteral("Shift/Maus synchron = Schrittfaktor 0.1"));
  Edit2 = new QSpinBox(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->setRange(0, 999);
  Edit3 = CalculatorField("Edit3", QString(), this);
  grid->addWidget(CalculatorCaption(QStringLiteral("Gewicht"), this), 0, 0);
  grid->addWidget(Edit1, 0, 1);
  grid->addWidget(CalculatorCaption(QStringLiteral("kg"), this), 0, 2);
  grid->addWidget(CalculatorCaption(QString::fromUtf8("Größe"), this), 1, 0);
  grid->addWidget(Edit2, 1, 1);
  grid->addWidget(CalculatorCaption(QStringLiteral("cm"), this), 1, 2);
  grid->addWidget(CalculatorCaption(QStringLiteral("BMI"), this), 2, 0);
  grid->addWidget(Edit3, 2, 1);
  grid->addWidget(CalculatorCaption(QStringLiteral("berechneter Wert"), this), 2, 2);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(kPictureSize, kPictureSize);
  // Spans the three input rows in a fourth column, beside the units.
  grid->addWidget(Image1, 0, 3, 3, 1);
  layout->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  Button3 = CalculatorButton("Button3", QStringLiteral("&Berechnen"), this);
  Button1 = CalculatorButton("Button1", QStringLiteral("&Abbruch"), this);
  Button2 = CalculatorButton("Button2", QStringLiteral("&Hilfe"), this);
  for (QPushButton* button : {Button3, Button1, Button2}) buttons->addWidget(button);
  layout->addLayout(buttons);

  // The ToolTip flag makes this child a top-level window: the dialog still owns and deletes it,
  // but it may reach beyond the dialog's edge and does not vanish as an ordinary child would.
  Balloon = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
  Balloon->setObjectName(QStringLiteral("Balloon"));
  Balloon->setStyleSheet(
      QStringLiteral("QLabel { color: black; background: white; "
                     "border: 1px solid black; padding: 4px; }"));

  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  // Gives 3, so a caller can tell this button from Escape, which gives 2.
  connect(Button1, &QPushButton::clicked, this, [this] { done(ResultAbort); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  // Lets eventFilter see the keys typed in the weight box, which it needs to switch the step.
  Edit1->installEventFilter(this);
  InstallEnterToNextControl(this);
}

TFormBMI::~TFormBMI() = default;

void TFormBMI::SetShowHook(std::function<void(TFormBMI&)> hook) { ShowHook() = std::move(hook); }

// FormShow comes first, so that a hook finds the same prefilled fields as a user.
int TFormBMI::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

// The weight comes from the stored options, while the height starts at 175 on each run.
void TFormBMI::FormShow() {
  CentreOverMainWindow(*this);
  Edit1->setValue(Options.PersonWeight);
  Edit2->setValue(175);
  // Removes the result an earlier run on this object may have left.
  setResult(0);
}

// Checks everything before it changes the display, so a failed attempt leaves the previous result
// standing. With 75 kg and 175 cm the squared height is 3.0625, the index about 24.49 and its
// whole part 24, which selects the ideal picture.
void TFormBMI::Button3Click() {
  double weight = 0;
  double height = 0;
  double bmi = 0;
  if (!TryStrToFloat(Edit1->text(), weight) || !TryStrToFloat(Edit2->text(), height)) {
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Body Mass Index"), kFailure);
    return;
  }
  // A height of 0 ends here without a message.
  if (!ComputeBmi(weight, height, bmi)) return;
  // A huge weight over a small height can overflow to infinity, which must not reach the
  // classification.
  if (!std::isfinite(bmi)) {
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Body Mass Index"), kFailure);
    return;
  }
  Balloon->hide();
  Edit3->setText(FormatFloat(QStringLiteral("0.00"), bmi));
  const BmiClass judgement = ClassifyBmi(bmi);
  PictureIndex = judgement.Picture;
  // The label gets an opaque picture: the button colour first, the face on top. The temporary
  // painter ends with its statement, so the box is finished before it is converted to a pixmap.
  QImage box(Image1->size(), QImage::Format_RGB32);
  box.fill(palette().color(QPalette::Button));
  QPainter(&box).drawImage(0, 0, JudgementPicture(judgement.Picture));
  Image1->setPixmap(QPixmap::fromImage(box));
  PlayWaveResource(judgement.Sound);
  ShowBalloon(judgement.Balloon);
}

// The size is adjusted after the text is set, since it depends on the number of lines. A top-level
// window is moved in screen coordinates, hence the mapping.
void TFormBMI::ShowBalloon(const QString& text) {
  Balloon->setText(QString(text).replace(QLatin1Char('@'), QLatin1Char('\n')));
  Balloon->adjustSize();
  Balloon->move(mapToGlobal(kBalloonPoint));
  Balloon->show();
}

void TFormBMI::Button2Click() {
  Balloon->hide();
  MainWindow().ShowHelp(kHelpContext);
}

// Shift held in the weight: steps of 0.1; any key released: 1 again.
bool TFormBMI::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1) {
    // Only a key event is read as one (the box gets every other kind too).
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Shift itself counts, and so does another key pressed while Shift is down. The second test
      // brings back 0.1 after the release of some other key has reset the step.
      if (key->key() == Qt::Key_Shift || key->modifiers().testFlag(Qt::ShiftModifier)) Edit1->SetStep(0.1);
    } else if (event->type() == QEvent::KeyRelease) {
      Edit1->SetStep(1.0);
    }
  }
  // The event is passed on, so the box still handles the key itself.
  return QDialog::eventFilter(watched, event);
}

// Button1 and Escape both end here, so the balloon cannot outlive the dialog on either path.
void TFormBMI::done(int result) {
  Balloon->hide();
  QDialog::done(result);
}

// For a visible dialog the base handler calls reject, so closing by the title bar also yields
// ResultCancel.
void TFormBMI::closeEvent(QCloseEvent* event) {
  Balloon->hide();
  QDialog::closeEvent(event);
}

// Replaces Qt's own rejection result 0 with 2.
void TFormBMI::reject() { done(ResultCancel); }
