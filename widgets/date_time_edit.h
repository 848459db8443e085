#pragma once
// TDateTimeEdit: a date and time field with the program's date format whose
// time display follows TimeFormat. The set given at creation holds all three
// options and is not applied; only a changed set changes the display.

#include <QDateTimeEdit>
#include <QFlags>
#include <QString>

enum TimeFormatOption { tfSeconds = 1, tfAMPM = 2, tfTwoDigitHour = 4 };
using TimeFormatSet = QFlags<TimeFormatOption>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TimeFormatSet)

// The display format of a set: "hh:mm" (AM/PM with two-digit hours), "h:mm"
// (AM/PM), "HH:mm" (two-digit hours) or "H:mm", then ":ss" with seconds and
// " AP" with AM/PM.
QString TimeFormatPattern(TimeFormatSet format);

class TDateTimeEdit : public QDateTimeEdit {
 public:
  explicit TDateTimeEdit(QWidget* parent = nullptr);

  TimeFormatSet TimeFormat() const { return timeFormat_; }
  void SetTimeFormat(TimeFormatSet format);

 private:
  TimeFormatSet timeFormat_ = tfSeconds | tfAMPM | tfTwoDigitHour;
};
