#pragma once
// A masked box for a duration "hh:mm:ss" whose hours are as wide as the
// duration put into it: two digits as a time of day has them, and as many as
// a recording of a hundred hours or more needs. A two-digit box would show
// 110 hours as "11:0_:00", and taking that text would write a duration
// nobody saw.

#include <QString>

class QLineEdit;

// The input mask of a duration box with HourDigits digits for the hours (at
// least two), the blank shown as "_": "90:00:00;_", "990:00:00;_", ...
QString DurationBoxMask(int hourDigits);

// The duration into the box, its mask first made as wide as its hours need
// (never narrower than two digits); a one-digit hour gets its "0".
void SetDurationBoxText(QLineEdit* box, const QString& duration);

// What the box shows, as taken: a box without any digit gives its blank text
// ("  :  :  "), a complete one its hours (at least two digits), minutes and
// seconds without blanks. False for a box with blanks among its digits, which
// shows no duration that could be taken.
bool TakeDurationBox(const QLineEdit* box, QString& duration);
