/*
 * Loads the colour assignments as lines of text, passes them to the list window and stores what
 * the list then holds. Loading and storing each look up the path for themselves, so no state is
 * kept between calls. A missing or too short file is replaced by the built-in template on loading.
 */
#include "ui/settings/overlay_colours.h"

#include "model/data_folders.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "platform/atomic_file.h"
#include "platform/cp1252.h"
#include "platform/dialog_service.h"

#include <QDir>
#include <QFile>

QStringList OverlayColourTemplate() {
  return {QStringLiteral("[COLORS]"),
          QStringLiteral("Example"),
          QStringLiteral(";TTQVColor0=1 -> <qv_coloridx>0</qv_coloridx> -> Trailvex Belagfarbe1 (1-4)"),
          QStringLiteral(";TTQVColor0=1"),
          QStringLiteral(";TTQVColor1=2"),
          QStringLiteral("TTQVColor0=1"),
          QStringLiteral("TTQVColor1=1"),
          QStringLiteral("TTQVColor2=2"),
          QStringLiteral("TTQVColor3=3"),
          QStringLiteral("TTQVColor4=4")};
}

QString OverlayColourFilePath() {
  const QString named = IncludeBackslash(Options.BaseFolder) + QStringLiteral("TTVQColors.ini");
  // Reusing a file whose name differs only in case avoids a second one beside it on a
  // case-sensitive file system.
  const QString existing = ExistingFileAnyCase(named);
  return existing.isEmpty() ? named : existing;
}

QStringList LoadOverlayColourLines() {
  QFile file(OverlayColourFilePath());
  QStringList lines;
  if (file.open(QIODevice::ReadOnly)) {
    QString text = Cp1252ToUnicode(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines = text.split(QLatin1Char('\n'));
    // The store ends the text with a line break, so "a", "b" comes back as "a", "b" and an empty
    // piece. Without this step each round trip would add an empty line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  }
  return lines.size() < 2 ? OverlayColourTemplate() : lines;
}

bool StoreOverlayColourLines(const QStringList& lines) {
  const QString path = OverlayColourFilePath();
  if (lines.size() <= 1) {
    DeleteFilesSilent(path);
    return true;
  }
  QString reason;
  if (WriteFileAtomically(path, UnicodeToCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")), &reason))
    return true;
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                        QStringLiteral("Die Datei '") + QDir::toNativeSeparators(path) +
                            QStringLiteral("' konnte nicht geschrieben werden.\r\n") + reason);
  return false;
}

void EditOverlayColours() {
  QStringList lines = LoadOverlayColourLines();
  ShowListWindow(QStringLiteral("TTQV"), QStringLiteral("TTQV Farbzuweisungen"), 2, lines);
  // Runs whatever happened in the list window, so a missing file is created from the template when
  // the lines come back unchanged.
  StoreOverlayColourLines(lines);
}
