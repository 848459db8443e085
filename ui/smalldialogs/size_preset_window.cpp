/*
 * Edits a width and a height that belong to the caller, through references. FormShow copies them
 * into two text fields, leaving a field checks its text, and OK writes acceptable numbers back,
 * while Abbruch leaves the caller's values alone. As both buttons close with the same result, a
 * caller can tell a change just by the values themselves.
 */
#include "ui/smalldialogs/size_preset_window.h"

#include "model/options.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "platform/modal_run.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTakeOverWave = 9;

std::function<void(TFormVorgaben&)>& ShowHook() {
  static std::function<void(TFormVorgaben&)> hook;
  return hook;
}

// Surrounding blanks are ignored: " 800 " gives 800. Empty text or "800.5" returns false and
// leaves value at 0.
bool WholeNumber(const QLineEdit* edit, int& value) {
  bool ok = false;
  value = edit->text().trimmed().toInt(&ok);
  return ok;
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// A field left with a value out of range (or no number) shows the stored one.
void KeepInRange(QLineEdit* edit, int low, int high, int stored) {
  // WholeNumber has to come first in the condition, as it fills value for the range test. With
  // limits 600 to 2500 and 800 stored, "599" turns back into "800", while "600" stays.
  int value = 0;
  if (!WholeNumber(edit, value) || !InRange(value, low, high)) edit->setText(QString::number(stored));
}

}  // namespace

// The references are kept for the dialog's whole life, so the caller's variables must outlive it.
TFormVorgaben::TFormVorgaben(quint16& width, quint16& height, QWidget* parent)
    : QDialog(parent), width_(width), height_(height) {
  setObjectName(QStringLiteral("FormVorgaben"));
  setWindowTitle(QStringLiteral("Benutzerdefinierte Vorgabe"));
  setWindowFlag(Qt::Tool);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  grid->addWidget(new QLabel(QStringLiteral("Breite"), this), 0, 0);
  grid->addWidget(Edit2, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("(600 - 2500)"), this), 0, 2);
  grid->addWidget(new QLabel(QString::fromUtf8("Höhe"), this), 1, 0);
  grid->addWidget(Edit1, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("(300 - 1500)"), this), 1, 2);
  layout->addLayout(grid);
  auto* takeOver = new QHBoxLayout;
  takeOver->addWidget(new QLabel(QString::fromUtf8("Aktuelle Profilgröße übernehmen"), this));
  FlatButton3 = new QPushButton(QString::fromUtf8("&Übernehmen"), this);
  FlatButton3->setObjectName(QStringLiteral("FlatButton3"));
  FlatButton3->setFlat(true);
  takeOver->addWidget(FlatButton3);
  layout->addLayout(takeOver);
  auto* buttons = new QHBoxLayout;
  FlatButton1 = new QPushButton(QStringLiteral("&OK"), this);
  FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
  FlatButton1->setFlat(true);
  FlatButton1->setDefault(true);
  FlatButton2 = new QPushButton(QStringLiteral("&Abbruch"), this);
  FlatButton2->setObjectName(QStringLiteral("FlatButton2"));
  FlatButton2->setFlat(true);
  buttons->addWidget(FlatButton1);
  buttons->addWidget(FlatButton2);
  layout->addLayout(buttons);

  connect(Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });
  connect(Edit1, &QLineEdit::editingFinished, this, [this] { Edit1Exit(); });
  connect(FlatButton3, &QPushButton::clicked, this, [this] { FlatButton3Click(); });
  // The window closes even when FlatButton1Click stopped early at a field without a number.
  connect(FlatButton1, &QPushButton::clicked, this, [this] {
    FlatButton1Click();
    done(ResultClosed);
  });
  connect(FlatButton2, &QPushButton::clicked, this, [this] { done(ResultClosed); });
  InstallEnterToNextControl(this);
}

void TFormVorgaben::SetShowHook(std::function<void(TFormVorgaben&)> hook) { ShowHook() = std::move(hook); }

// setText does not emit editingFinished, so a stored value outside the limits is shown unchanged.
void TFormVorgaben::FormShow() {
  CentreOverMainWindow(*this);
  Edit2->setText(QString::number(width_));
  Edit1->setText(QString::number(height_));
}

// Falls back to the stored width, not to the last acceptable entry: with 800 stored, typing 900,
// leaving, then typing 100 brings back 800.
void TFormVorgaben::Edit2Exit() { KeepInRange(Edit2, MinWidth, MaxWidth, width_); }

void TFormVorgaben::Edit1Exit() { KeepInRange(Edit1, MinHeight, MaxHeight, height_); }

// Width goes first and can block height. "abc" and "700" store nothing; "100" and "700" keep the
// old width but store height 700; "900" and an empty height store just the width. The limits lie
// well below 65535, so the casts to quint16 lose nothing.
void TFormVorgaben::FlatButton1Click() {
  int value = 0;
  if (!WholeNumber(Edit2, value)) return;
  if (InRange(value, MinWidth, MaxWidth)) width_ = static_cast<quint16>(value);
  if (!WholeNumber(Edit1, value)) return;
  if (InRange(value, MinHeight, MaxHeight)) height_ = static_cast<quint16>(value);
}

// Fills the fields only; the caller's values change with OK. A chart width of 3000 would appear in
// the field, but FlatButton1Click would not store it.
void TFormVorgaben::FlatButton3Click() {
  PlayWaveResource(kTakeOverWave);
  Edit1->setText(QString::number(Options.ChartHeight));
  Edit2->setText(QString::number(Options.ChartWidth));
}

int TFormVorgaben::ShowModal() {
  FormShow();
  return ExecOrHook<TFormVorgaben>(*this, ShowHook(), [this] { done(ResultClosed); });
}
