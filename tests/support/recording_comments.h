#pragma once
// The loaded recording's comments by sample index, for the samples that
// have one; the label the finisher gives an unlabelled first sample ("Start:
// (" and the start time) is left out, as it is no comment of the file's.

#include "model/recording.h"

#include <QMap>
#include <QString>

inline QMap<int, QString> RecordingComments() {
  QMap<int, QString> comments;
  for (int i = 0; i <= LastSample; ++i) {
    const QString& comment = Recording->Comment[i];
    if (i == 0 && comment.startsWith(QStringLiteral("Start: ("))) continue;
    if (!comment.isEmpty()) comments.insert(i, comment);
  }
  return comments;
}
