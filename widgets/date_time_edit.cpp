/*
 * Sets up a date field with calendar and typing by section, which turns into a time field once a
 * different time format is set.
 */
#include "widgets/date_time_edit.h"

#include "widgets/calendar_typing.h"
#include "widgets/date_box_typing.h"

QString TimeFormatPattern(TimeFormatSet format) {
  QString pattern;
  // With AP in the pattern Qt counts h to 12, while H runs to 23; all three options give "hh:mm:ss
  // AP".
  if (format.testFlag(tfAMPM))
    pattern = format.testFlag(tfTwoDigitHour) ? QStringLiteral("hh:mm") : QStringLiteral("h:mm");
  else
    pattern = format.testFlag(tfTwoDigitHour) ? QStringLiteral("HH:mm") : QStringLiteral("H:mm");
  if (format.testFlag(tfSeconds)) pattern += QStringLiteral(":ss");
  if (format.testFlag(tfAMPM)) pattern += QStringLiteral(" AP");
  return pattern;
}

TDateTimeEdit::TDateTimeEdit(QWidget* parent) : QDateTimeEdit(parent) {
  setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  setCalendarPopup(true);
  TypeDatesBySection(this);
  DropUntakenCalendarTypingOnHide(this);
}

void TDateTimeEdit::SetTimeFormat(TimeFormatSet format) {
  if (format == timeFormat_) return;
  timeFormat_ = format;
  // The pattern has no date part, so it replaces dd.MM.yyyy entirely.
  setDisplayFormat(TimeFormatPattern(format));
  update();
}
