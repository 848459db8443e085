/*
 * Decides which record-set names are acceptable and turns a refusal into a message box. Typed
 * names go through the strict check, whose result the caller passes on for reporting, while index
 * names need only the looser stored-name test.
 */
#include "tourdb/store/record_set_names.h"

#include "platform/dialog_service.h"
#include "tourdb/store/stored_names.h"

bool IsRecordSetNameKey(QChar key) {
  // Plain ASCII ranges are compared, so umlauts and other Unicode letters fail.
  const char16_t c = key.unicode();
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

RecordSetNameCheck CheckNewRecordSetName(const QString& text) {
  // This must precede the whitelist, which would refuse the "Ü". The match is exact: "übungsdaten"
  // is refused.
  if (text == AdvisorRecordSetName) return RecordSetNameCheck::Ok;
  // The whitelist holds for pasted text too: a name such as "../x" or "a/b"
  // would otherwise be joined onto the data folder and lead out of it.
  for (const QChar c : text)
    if (!IsRecordSetNameKey(c)) return RecordSetNameCheck::InvalidCharacters;
  // Lengths 3 and 30 pass, 2 and 31 do not. Empty text has no bad character and ends here as too
  // short.
  if (text.size() < MinRecordSetNameLength) return RecordSetNameCheck::TooShort;
  if (text.size() > MaxRecordSetNameLength) return RecordSetNameCheck::TooLong;
  return RecordSetNameCheck::Ok;
}

QString RecordSetNameMessage(RecordSetNameCheck check) {
  switch (check) {
    case RecordSetNameCheck::InvalidCharacters:
      return QStringLiteral("\rDateiname enthält ungültige Zeichen!");
    case RecordSetNameCheck::TooShort:
      // The 3 is fixed text and must follow MinRecordSetNameLength.
      return QStringLiteral("\rDateiname muß mindestens 3 Zeichen enthalten!");
    case RecordSetNameCheck::TooLong:
      return QStringLiteral("\rDateiname zu lang!");
    case RecordSetNameCheck::Exists:
      return QStringLiteral("\rDateiname existiert bereits");
    case RecordSetNameCheck::Ok:
      break;
  }
  return QString();
}

void ReportRecordSetName(RecordSetNameCheck check) {
  if (check == RecordSetNameCheck::Ok) return;
  if (check == RecordSetNameCheck::InvalidCharacters)
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), RecordSetNameMessage(check));
  else
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"), RecordSetNameMessage(check));
}

bool IsRecordSetIndexName(const QString& name) { return IsSafeStoredName(name); }
