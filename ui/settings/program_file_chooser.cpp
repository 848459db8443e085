/*
 * Presets the open dialog from a field's current text and returns the chosen path or an empty
 * text.
 */
#include "ui/settings/program_file_chooser.h"

#include "platform/dialog_service.h"

#include <QFileInfo>

QString ProgramFileFilter(ProgramFileKind kind) {
  return kind == ProgramFileKind::Program ? QStringLiteral("Anwendungen (*.exe)|*.exe|Alle Dateien (*.*)|*.*")
                                          : QStringLiteral("Alle Dateien (*.*)|*.*|HTML-Dateien (*.htm)|*.htm;*.html");
}

QString ChooseProgramFile(const QString& title, const QString& current, ProgramFileKind kind) {
  DialogService::FileRequest request;
  request.Title = title;
  request.Filter = ProgramFileFilter(kind);
  const QFileInfo file(current.trimmed());
  if (!current.trimmed().isEmpty()) {
    // The folder is preset even when the file itself is gone. An empty field sets neither, because
    // an empty path would resolve to the working directory.
    if (file.isFile()) request.FileName = file.absoluteFilePath();
    request.InitialDir = file.absolutePath();
  }
  const DialogService::FileAnswer answer = Dialogs().runFileDialog(request);
  return answer.Accepted ? answer.FileName : QString();
}
