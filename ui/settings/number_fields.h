#pragma once
// The numeric fields of the settings dialog: the input filter (digits, '-'
// and Backspace only), the exit validations with their clamps, and the
// reading of a field into its setting. A field that is empty or holds no
// number keeps the stored value, both when it is left and when it is stored.

#include <QString>
#include <algorithm>
#include <functional>
#include <limits>

class QLineEdit;
class QComboBox;

// TFormPagesDlg.KeyFilter on a field: every other typed character is dropped.
void InstallKeyFilter(QLineEdit* field);
// When handler is set it runs for every key that passes (RecalcPending).
void InstallKeyFilter(QLineEdit* field, std::function<void()> onKey);
// The same on an editable combo box: it keeps the focus and hands the keys
// to its line edit directly, past any filter there, so the filter sits on
// the box itself (and on the line edit for keys sent there).
void InstallKeyFilter(QComboBox* field);

// The integer in a field; false when it is empty or no number.
bool ReadIntField(const QLineEdit* field, int& value);
bool ReadDecimalField(const QLineEdit* field, double& value);

// The clamps of the exit validations.
int ClampChartWidth(int pixels);     // 600..2500
int ClampChartHeight(int pixels);    // 300..1500
double ClampXScale(double scale);    // negative -> 1, above 100 -> 100
int ClampYScale(int metres);         // 10..1000
int ClampYZoomPercent(int percent);  // 1..200
int ClampMaxHeartRate(int bpm);      // below 120 -> 150, above 250 -> 220

// An exit validation: a field without a number shows the stored value again,
// a number is clamped and written back.
void ValidateIntField(QLineEdit* field, int stored, const std::function<int(int)>& clamp);
void ValidateDecimalField(QLineEdit* field, double stored, const std::function<double(double)>& clamp);

// The maximum heart rate field ("OPWert") left: clamped, written back, and
// taken by the loaded recording when its kind of data keeps it (1, 2, 8).
void ValidateMaxHeartRateField(QLineEdit* field);

// Decimal text as the dialog shows it (decimal comma, no needless digits).
QString DecimalText(double value);

// Stores the field's number into a setting, held in lo..hi and never
// beyond what the setting's type holds; no number leaves it.
template <class T>
void StoreIntField(const QLineEdit* field, T& setting, long long lo = std::numeric_limits<T>::min(),
                   long long hi = std::numeric_limits<T>::max()) {
  int value = 0;
  if (!ReadIntField(field, value)) return;
  lo = std::max<long long>(lo, std::numeric_limits<T>::min());
  hi = std::min<long long>(hi, std::numeric_limits<T>::max());
  setting = static_cast<T>(std::clamp<long long>(value, lo, hi));
}
