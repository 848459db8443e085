/*
 * Keeps three spin boxes together as one duration. Each box's change handler carries into the next
 * higher box by setting its value, which runs that box's handler in turn, and then reports through
 * Notify. The quiet_ flag holds the reports back while SetTime fills the boxes.
 */
#include "analysis/calculators/duration_edits.h"

namespace {

TwoDigitSpinBox* TimeSpin(const char* name, int minimum, int maximum, QWidget* parent) {
  auto* spin = new TwoDigitSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setRange(minimum, maximum);
  spin->setKeyboardTracking(true);
  return spin;
}

}  // namespace

DurationEdits::DurationEdits(QWidget* parent) {
  Edit2 = TimeSpin("Edit2", 0, 99, parent);
  // The range goes one step past each end, so that stepping reaches -1 or 60 and the handler can
  // carry.
  Edit17 = TimeSpin("Edit17", -1, 60, parent);
  Edit18 = TimeSpin("Edit18", -1, 60, parent);
  QObject::connect(Edit2, &QSpinBox::valueChanged, Edit2, [this](int) { Edit2Change(); });
  QObject::connect(Edit17, &QSpinBox::valueChanged, Edit17, [this](int) { Edit17Change(); });
  QObject::connect(Edit18, &QSpinBox::valueChanged, Edit18, [this](int) { Edit18Change(); });
}

int DurationEdits::Hours() const { return Edit2->value(); }
int DurationEdits::Minutes() const { return Edit17->value(); }
int DurationEdits::Seconds() const { return Edit18->value(); }
int DurationEdits::TotalSeconds() const { return Hours() * 3600 + Minutes() * 60 + Seconds(); }

// Carries still work while quiet: 1, 59, 60 ends as 02:00:00.
void DurationEdits::SetTime(int hours, int minutes, int seconds) {
  quiet_ = true;
  Edit2->setValue(hours);
  Edit17->setValue(minutes);
  Edit18->setValue(seconds);
  quiet_ = false;
  Notify();
}

void DurationEdits::Notify() {
  if (!quiet_ && Changed) Changed();
}

// Hours cannot go below 0: a borrow from there leaves 00 with 59 minutes.
void DurationEdits::Edit2Change() {
  if (Edit2->value() < 0) {
    Edit2->setValue(0);
    Edit17->setValue(59);
  }
  Notify();
}

// The hours' own range stops a carry at its ends: 00:00 stepped down gives 00:59, and 99:59
// stepped up gives 99:00.
void DurationEdits::Edit17Change() {
  if (Edit17->value() == 60) {
    Edit17->setValue(0);
    Edit2->setValue(Edit2->value() + 1);
  } else if (Edit17->value() == -1) {
    Edit17->setValue(59);
    Edit2->setValue(Edit2->value() - 1);
  }
  Notify();
}

// Each nested setValue reports too, so one carry can call Changed several times; the last call
// sees the final time.
void DurationEdits::Edit18Change() {
  if (Edit18->value() == 60) {
    Edit18->setValue(0);
    Edit17->setValue(Edit17->value() + 1);
  } else if (Edit18->value() == -1) {
    Edit18->setValue(59);
    Edit17->setValue(Edit17->value() - 1);
  }
  Notify();
}
