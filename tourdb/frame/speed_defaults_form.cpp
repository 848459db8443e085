/*
 * Asks for three whole-number speeds in a modal dialog. ShowModal runs it, the event filter keeps
 * other typed characters out of the boxes, and Confirm turns the texts into the public speed
 * members before closing. Those members change only in Confirm, so after a cancel they still hold
 * their earlier values.
 */
#include "tourdb/frame/speed_defaults_form.h"

#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/main_window_centring.h"
#include "platform/modal_run.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

std::function<void(TKMHForm&)>& ShowHook() {
  static std::function<void(TKMHForm&)> hook;
  return hook;
}

// The same numbers stand as initial values of AscentSpeed, DescentSpeed and FlatSpeed in the
// header; both places have to change together.
constexpr int kInitialAscent = 15;
constexpr int kInitialDescent = 50;
constexpr int kInitialFlat = 30;

QLineEdit* SpeedBox(const char* name, int initial, QWidget* parent) {
  auto* box = new QLineEdit(QString::number(initial), parent);
  box->setObjectName(QLatin1String(name));
  box->setMaxLength(9);  // stays a whole number of the int range
  return box;
}

}  // namespace

TKMHForm::TKMHForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("KMHForm"));
  setWindowTitle(QStringLiteral("km/h Werte eingeben"));
  setWindowFlag(Qt::Tool);

  Edit1 = SpeedBox("Edit1", kInitialAscent, this);
  Edit2 = SpeedBox("Edit2", kInitialDescent, this);
  Edit3 = SpeedBox("Edit3", kInitialFlat, this);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Aufstieg:"), Edit1);
  form->addRow(QStringLiteral("Abfahrt:"), Edit2);
  form->addRow(QStringLiteral("Ebene:"), Edit3);

  FlatButton1 = new QPushButton(QStringLiteral("&OK"), this);
  FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
  FlatButton2 = new QPushButton(QStringLiteral("&Abbruch"), this);
  FlatButton2->setObjectName(QStringLiteral("FlatButton2"));
  // Enter moves between the boxes; only a click (or Enter on the button
  // itself) confirms.
  FlatButton1->setAutoDefault(false);
  FlatButton2->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FlatButton1);
  buttons->addWidget(FlatButton2);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  for (QLineEdit* box : {Edit1, Edit2, Edit3}) box->installEventFilter(this);
  connect(FlatButton1, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(FlatButton2, &QPushButton::clicked, this, [this] { reject(); });
  InstallEnterToNextControl(this);
}

void TKMHForm::SetShowHook(std::function<void(TKMHForm&)> hook) { ShowHook() = std::move(hook); }

// "20" and " 20 " give 20 and "0" stays 0, while "-5", "12.5" and an empty text give initial. The
// key filter does not see pasted text as typed characters, so this check is still needed.
int TKMHForm::BoxValue(const QString& text, int initial) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok && value >= 0 ? value : initial;
}

bool TKMHForm::AcceptsKey(QChar character, int key) {
  if (key == Qt::Key_Backspace) return true;
  return character >= u'0' && character <= u'9';
}

int TKMHForm::ShowModal() {
  // Clears the result of an earlier run, since the same form can be shown again.
  setResult(0);
  CentreOverProgramMainWindow(*this);
  Edit1->setFocus();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

// An unusable box falls back to the constant, not to the speed confirmed last time: after 20 was
// confirmed, an emptied ascent box gives 15 again.
void TKMHForm::Confirm() {
  AscentSpeed = BoxValue(Edit1->text(), kInitialAscent);
  DescentSpeed = BoxValue(Edit2->text(), kInitialDescent);
  FlatSpeed = BoxValue(Edit3->text(), kInitialFlat);
  done(ResultOk);
}

// QDialog calls this for Escape as well; its own version would end with 0 instead of ResultCancel.
void TKMHForm::reject() { done(ResultCancel); }

bool TKMHForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Typed characters only: moving, Enter and Escape keep their work.
    const QString text = key->text();
    // Backspace, Enter and Escape carry a control character or no text, so they do not count as
    // typed. Backspace then reaches AcceptsKey with a null character and passes by its key code.
    const bool typed = !text.isEmpty() && text.at(0).isPrint();
    if ((typed || key->key() == Qt::Key_Backspace) && !AcceptsKey(typed ? text.at(0) : QChar(), key->key()))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}
