/*
 * Filters the keys typed into numeric fields, reads the fields and corrects them when they are
 * left. The readers report failure and leave the caller's variable alone, so the validations
 * preload it with the stored value and fall back on that. Clamps apply to numbers read from a
 * field, not to the stored fallback.
 */
#include "ui/settings/number_fields.h"

#include "model/options.h"
#include "model/recording.h"
#include "platform/format_settings.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <algorithm>

namespace {

// The filter is a child of its field and is deleted with it.
class KeyFilter : public QObject {
 public:
  KeyFilter(QObject* field, std::function<void()> onKey) : QObject(field), onKey_(std::move(onKey)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Only printable characters are judged. Keys without text, control characters such as
    // Backspace, and Ctrl combinations pass, so pasted text can still hold anything and the
    // readers must check it.
    if (!text.isEmpty() && text.at(0) >= QLatin1Char(' ') && !(key->modifiers() & Qt::ControlModifier)) {
      const QChar c = text.at(0);
      if (!c.isDigit() && c != QLatin1Char('-')) return true;
    }
    if (onKey_) onKey_();
    return false;
  }

 private:
  std::function<void()> onKey_;
};

}  // namespace

void InstallKeyFilter(QLineEdit* field) { InstallKeyFilter(field, {}); }

void InstallKeyFilter(QLineEdit* field, std::function<void()> onKey) {
  if (field) field->installEventFilter(new KeyFilter(field, std::move(onKey)));
}

void InstallKeyFilter(QComboBox* field) {
  if (!field) return;
  field->installEventFilter(new KeyFilter(field, {}));
  InstallKeyFilter(field->lineEdit());
}

bool ReadIntField(const QLineEdit* field, int& value) {
  if (!field) return false;
  bool ok = false;
  const int read = field->text().trimmed().toInt(&ok);
  if (ok) value = read;
  return ok;
}

bool ReadDecimalField(const QLineEdit* field, double& value) {
  if (!field) return false;
  const QString text = field->text().trimmed();
  return !text.isEmpty() && TryStrToFloat(text, value);
}

int ClampChartWidth(int pixels) { return std::clamp(pixels, 600, 2500); }
int ClampChartHeight(int pixels) { return std::clamp(pixels, 300, 1500); }
// Zero passes unchanged; only negative values become 1.
double ClampXScale(double scale) { return scale < 0 ? 1.0 : scale > 100 ? 100.0 : scale; }
int ClampYScale(int metres) { return std::clamp(metres, 10, 1000); }
int ClampYZoomPercent(int percent) { return std::clamp(percent, 1, 200); }
// Out-of-range values do not go to the nearest limit: 119 becomes 150, while 120 stays.
int ClampMaxHeartRate(int bpm) { return bpm < 120 ? 150 : bpm > 250 ? 220 : bpm; }

// Also tidies the spelling: "0700" becomes "700". With ClampChartWidth, "500" becomes "600". The
// text is set only when it differs.
void ValidateIntField(QLineEdit* field, int stored, const std::function<int(int)>& clamp) {
  if (!field) return;
  int value = stored;
  if (ReadIntField(field, value) && clamp) value = clamp(value);
  const QString text = QString::number(value);
  if (field->text() != text) field->setText(text);
}

void ValidateDecimalField(QLineEdit* field, double stored, const std::function<double(double)>& clamp) {
  if (!field) return;
  double value = stored;
  if (!ReadDecimalField(field, value)) {
    field->setText(DecimalText(stored));
    return;
  }
  // A typed number that needs no clamp stays as typed.
  const double clamped = clamp ? clamp(value) : value;
  if (clamped != value) field->setText(DecimalText(clamped));
}

// Corrects the field and the loaded recording only; Options.MaxHeartRate is not written here.
void ValidateMaxHeartRateField(QLineEdit* field) {
  if (!field) return;
  int value = Options.MaxHeartRate;
  if (!ReadIntField(field, value)) {
    field->setText(QString::number(Options.MaxHeartRate));
    return;
  }
  value = ClampMaxHeartRate(value);
  field->setText(QString::number(value));
  const int mode = Options.DataMode;
  if (RecordingInfo && (mode == 1 || mode == 2 || mode == 8)) RecordingInfo->MaxHeartRate = value;
}

QString DecimalText(double value) { return FloatToStr(value); }
