/*
 * Collects how two tours are to be merged: the time criterion, a signed offset in three fields and
 * the series to hand over. The constructor wires the automatic box and the six series boxes so
 * that ticking one side clears the other. ShowModal zeroes the offset, fits the window to its
 * wrapped texts and runs it. The buttons, Escape and the close button end in done, which turns the
 * boxes into MergeChannels. That happens on a cancel too, so the opener has to go by the result.
 */
#include "ui/smalldialogs/form_merge_options.h"

#include "model/concatenate_merge.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Created on first use and shared by all instances; ShowModal passes it to ExecOrHook on each run.
std::function<void(TFormMergeZeitV&)>& ShowHook() {
  static std::function<void(TFormMergeZeitV&)> hook;
  return hook;
}

const char* const kExplanation =
    "<p><b>Achtung:</b> Das Zusammenführen von Touren ist experimentell und kann je nach "
    "Datenlage gute bis unbrauchbare Ergebnisse liefern.</p>"
    "<p>Werden GPS-Daten und Pulsaufzeichnungen zusammengeführt, sollte die GPS-Tour die "
    "geladene Basistour sein.</p>"
    "<p>Beide Touren müssen dieselbe Trainingseinheit aufzeichnen, z.B. ein GPS-Gerät und "
    "ein Pulsmesser, die parallel aufgezeichnet haben.</p>"
    "<p>Die Einstellung \"automatisch\" liefert meist die besten Ergebnisse, da nur leere "
    "Parameterreihen aufgefüllt werden.</p>";

// Qt sizes a window by its contents to at most two thirds of the screen's
// height, which cuts the word-wrapped explanation on a small screen: the
// dialog takes the height its texts need at its width instead, widened (so
// that they wrap into fewer lines) where that height would not fit the
// screen.
void FitWrappedTexts(QDialog& dialog) {
  QLayout* layout = dialog.layout();
  const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
  if (!layout || !screen) return;
  // Style and font have to be applied before anything is measured, or the width and heights could
  // be worked out for a different font.
  dialog.ensurePolished();
  const QRect area = screen->availableGeometry();
  // The width grows in steps of 20 pixels and ends exactly at the screen's width: with 1000
  // available, 990 is followed by 1000, not 1010. If the texts are still too tall there, the
  // height is limited to that of the screen.
  int width = std::min(dialog.sizeHint().width(), area.width());
  while (layout->totalHeightForWidth(width) > area.height() && width < area.width())
    width = std::min(width + 20, area.width());
  dialog.resize(width, std::min(layout->totalHeightForWidth(width), area.height()));
}

}  // namespace

// Typing "5" already makes the value 5, so finishing the entry changes only the text, to "05".
TwoDigitSpinBox::TwoDigitSpinBox(QWidget* parent) : QSpinBox(parent) {
  // A finished entry shows its value again in the two-digit form.
  connect(this, &QAbstractSpinBox::editingFinished, this, [this] { lineEdit()->setText(textFromValue(value())); });
}

QString TwoDigitSpinBox::textFromValue(int value) const { return FormatFloat(QStringLiteral("00"), value); }

TFormMergeZeitV::TFormMergeZeitV(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormMergeZeitV"));
  setWindowTitle(QStringLiteral("Touren zusammenführen"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  RichEdit1 = new QLabel(QString::fromUtf8(kExplanation), this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setTextFormat(Qt::RichText);
  RichEdit1->setWordWrap(true);
  layout->addWidget(RichEdit1);

  auto* criterion = new QGroupBox(QStringLiteral("Kriterium für Zusammenführung"), this);
  criterion->setObjectName(QStringLiteral("GroupBox1"));
  auto* criterionLayout = new QGridLayout(criterion);
  auto* radioGroup = new QWidget(criterion);
  radioGroup->setObjectName(QStringLiteral("RadioGroup1"));
  auto* radioLayout = new QHBoxLayout(radioGroup);
  radioLayout->setContentsMargins(0, 0, 0, 0);
  ClockTime = new QRadioButton(QStringLiteral("Uhrzeit"), radioGroup);
  ClockTime->setObjectName(QStringLiteral("RadioGroup1Uhrzeit"));
  RidingTime = new QRadioButton(QStringLiteral("Fahrzeit"), radioGroup);
  RidingTime->setObjectName(QStringLiteral("RadioGroup1Fahrzeit"));
  // The ids match the answers of RadioGroup1Index, which reads RidingTime directly instead of
  // asking the group. The group makes the two buttons exclude each other.
  auto* group = new QButtonGroup(radioGroup);
  group->addButton(ClockTime, 0);
  group->addButton(RidingTime, 1);
  ClockTime->setChecked(true);
  radioLayout->addWidget(ClockTime);
  radioLayout->addWidget(RidingTime);
  criterionLayout->addWidget(radioGroup, 0, 0, 1, 4);

  criterionLayout->addWidget(new QLabel(QStringLiteral("Zeitversatz zur Basistour:"), criterion), 1, 0);
  // The limits are symmetric, so the offset can point either way. Each field has a sign of its
  // own.
  auto makeSpin = [criterion](const char* name, int limit) {
    auto* spin = new TwoDigitSpinBox(criterion);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(-limit, limit);
    spin->setValue(0);
    return spin;
  };
  edH = makeSpin("edH", 60);
  edM = makeSpin("edM", 59);
  edS = makeSpin("edS", 59);
  criterionLayout->addWidget(edH, 1, 1);
  criterionLayout->addWidget(edM, 1, 2);
  criterionLayout->addWidget(edS, 1, 3);
  layout->addWidget(criterion);

  auto* handOver = new QGroupBox(QStringLiteral("Übergabeparameter"), this);
  handOver->setObjectName(QStringLiteral("GroupBox2"));
  auto* handOverLayout = new QVBoxLayout(handOver);
  auto makeBox = [handOver, handOverLayout](const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), handOver);
    box->setObjectName(QString::fromLatin1(name));
    handOverLayout->addWidget(box);
    return box;
  };
  chkPuls = makeBox("chkPuls", "Pulswerte");
  chkCAD = makeBox("chkCAD", "Trittfrequenz");
  chkTemper = makeBox("chkTemper", "Temperatur");
  chkAlt = makeBox("chkAlt", "Höhe");
  chkSpeed = makeBox("chkSpeed", "Geschwindigkeit");
  chkGPS = makeBox("chkGPS", "GPS-Parameter");
  chkAuto = makeBox("chkAuto", "automatisch");
  chkAuto->setToolTip(QStringLiteral("Nur Parameterreihen ersetzen, die keine Daten aufweisen (= genullt sind)"));
  chkAuto->setChecked(true);
  layout->addWidget(handOver);

  // A series chosen by hand ends the automatic choice, and back.
  for (QCheckBox* box : {chkPuls, chkCAD, chkTemper, chkAlt, chkSpeed, chkGPS}) {
    // Only ticking acts, so the two handlers do not chase each other: ticking chkPuls unticks
    // chkAuto, whose handler returns at once and leaves chkPuls ticked. Unticking the last series
    // does not bring chkAuto back, so it is possible to have no box ticked.
    connect(box, &QCheckBox::toggled, this, [this](bool on) {
      if (on) chkAuto->setChecked(false);
    });
  }
  connect(chkAuto, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) return;
    // Each box that is cleared here calls the handler above with on false, which does nothing, so
    // chkAuto stays ticked.
    for (QCheckBox* box : {chkPuls, chkCAD, chkTemper, chkAlt, chkSpeed, chkGPS}) box->setChecked(false);
  });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OkButton = new QPushButton(QStringLiteral("&OK"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  CancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  for (QPushButton* button : {OkButton, CancelButton}) {
    // Keeps QDialog from making one of these buttons the default that Enter would press.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  connect(OkButton, &QPushButton::clicked, this, [this] { done(ResultOk); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(ResultCancel); });

  // Enter walks through the fields (Shift+Enter backwards) instead of closing.
  for (QWidget* child : findChildren<QWidget*>()) {
    // The loop has to run after the last field is made, since only children that exist by now get
    // the filter. findChildren searches recursively and so also reaches the line edits inside the
    // spin boxes. Buttons are left out and keep their own key handling.
    if (qobject_cast<QPushButton*>(child)) continue;
    child->installEventFilter(this);
  }
}

void TFormMergeZeitV::SetShowHook(std::function<void(TFormMergeZeitV&)> hook) { ShowHook() = std::move(hook); }

int TFormMergeZeitV::RadioGroup1Index() const { return RidingTime->isChecked() ? 1 : 0; }

int TFormMergeZeitV::ShowModal() {
  // The offset starts at zero on each run, whereas the criterion and the boxes keep their last
  // state when the same dialog object is shown again.
  for (TwoDigitSpinBox* spin : {edH, edM, edS}) spin->setValue(0);
  setResult(0);
  // Fitting changes the window's size, so it has to come before the centring.
  FitWrappedTexts(*this);
  CentreOverMainWindow(*this);
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultEscape); });
}

// chkAuto decides alone; otherwise the bits of the ticked boxes are joined, so chkPuls with chkAlt
// gives HeartRate | Altitude. With no box ticked the answer is 0. chkSpeed stands for speed and
// distance together, which share one channel constant.
std::uint8_t TFormMergeZeitV::CheckedChannels() const {
  if (chkAuto->isChecked()) return MergeChannel::Automatic;
  std::uint8_t channels = 0;
  if (chkPuls->isChecked()) channels |= MergeChannel::HeartRate;
  if (chkCAD->isChecked()) channels |= MergeChannel::Cadence;
  if (chkSpeed->isChecked()) channels |= MergeChannel::SpeedAndDistance;
  if (chkTemper->isChecked()) channels |= MergeChannel::Temperature;
  if (chkGPS->isChecked()) channels |= MergeChannel::TrackPoints;
  if (chkAlt->isChecked()) channels |= MergeChannel::Altitude;
  return channels;
}

// The channels are stored first because QDialog::done emits the closing signals, and a receiver
// may already read MergeChannels then.
void TFormMergeZeitV::done(int result) {
  MergeChannels = CheckedChannels();
  QDialog::done(result);
}

// Gives 2, which the opener can tell from the 3 of the cancel button; QDialog::reject would give
// 0.
void TFormMergeZeitV::reject() { done(ResultEscape); }

// The key is swallowed after the focus has moved, so a spin box does not see Enter itself. It
// finishes its entry on losing the focus, and that also brings back the two-digit form.
bool TFormMergeZeitV::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      focusNextPrevChild(!key->modifiers().testFlag(Qt::ShiftModifier));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
