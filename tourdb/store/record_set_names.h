#pragma once
// Names of record sets. A name the user types for a new set is held to a
// strict whitelist (letters A-Z/a-z, digits, "_"), so it can never name
// anything outside the data folder; names that come from stored data (the
// index, an imported archive) only have to stay inside it.

#include <QChar>
#include <QString>

// Length limits of a typed name, without ".dat".
inline constexpr int MinRecordSetNameLength = 3;
inline constexpr int MaxRecordSetNameLength = 30;

// The key filter of the new-name box: true for A-Z, a-z, 0-9 and "_".
// (Backspace is the box's own business.)
bool IsRecordSetNameKey(QChar key);

// The name the first-steps advisor offers for a practice set. The program
// chose it, so it passes although its umlaut is no key of the filter.
inline const QString AdvisorRecordSetName = QStringLiteral("Übungsdaten");

enum class RecordSetNameCheck { Ok, InvalidCharacters, TooShort, TooLong, Exists };

// Checks a typed or pasted name (without ".dat") in the order the create
// command reports: characters first, then the length. Existence is the
// caller's test, since it needs the data folder.
RecordSetNameCheck CheckNewRecordSetName(const QString& text);

// The message of a refused name, exactly as the user sees it; empty for Ok.
QString RecordSetNameMessage(RecordSetNameCheck check);

// Shows the refusal through the dialog service: an error for bad characters,
// an information box otherwise. Nothing for Ok.
void ReportRecordSetName(RecordSetNameCheck check);

// A name read from the index: usable when it cannot lead out of the data
// folder (blanks and umlauts are fine).
bool IsRecordSetIndexName(const QString& name);
