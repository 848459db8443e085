#pragma once
// Date boxes take a date typed section by section, the way the Windows date
// picker does. Qt's date box puts the cursor between the digits on a click,
// so typed digits go in beside the old ones and are refused, and Right moves
// one character. With this: a click selects the day, month or year under the
// mouse, so typed digits replace it; Right and Left step to the next and the
// previous section; a Right or "." just after the box moved on by itself (a
// section typed full) is not counted a second time.

class QDateTimeEdit;

// The behaviour belongs to Box and lives as long as it.
void TypeDatesBySection(QDateTimeEdit* Box);
