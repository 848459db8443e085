#pragma once
// Qt's calendar holds a date typed into it in a small label until a pause,
// Return or Escape ends it. A calendar that goes while that label is up
// loses the label's date parser for good. When the date box's window hides
// (its dialog closes), a typed date not yet taken is dropped, as Escape
// drops it, so that nothing is left to lose.

class QCalendarWidget;
class QDateTimeEdit;

// The behaviour belongs to Box and lives as long as it.
void DropUntakenCalendarTypingOnHide(QDateTimeEdit* Box);

// True while Calendar shows a typed date it has not taken yet.
bool CalendarHoldsTypedDate(const QCalendarWidget* Calendar);
