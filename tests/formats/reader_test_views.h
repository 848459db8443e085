#pragma once
// What the reader tests look at after a read: the warnings shown and the
// import buffer's columns of samples 0..ImportLastSample.

#include "model/recording.h"
#include "support/fake_dialogs.h"

#include <QString>
#include <QStringList>

// The warning of a read that stops at the sample limit, as shown.
inline const QString kSampleLimitWarning =
    QStringLiteral("\rImportdatensatz übersteigt das Limit von 55000 Datenpunkten!");

// The texts of the warnings shown, in order.
inline QStringList WarningTexts(const FakeDialogService& dialogs) {
  QStringList texts;
  for (const auto& shown : dialogs.messages)
    if (shown.kind == DialogKind::Warning) texts << shown.text;
  return texts;
}

inline QStringList ImportTimes() {
  QStringList times;
  for (int i = 0; i <= ImportLastSample; ++i) times << ImportBuffer->TimeText[i];
  return times;
}

inline QStringList ImportComments() {
  QStringList comments;
  for (int i = 0; i <= ImportLastSample; ++i) comments << ImportBuffer->Comment[i];
  return comments;
}
