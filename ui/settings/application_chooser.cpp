/*
 * Turns the current program path into the presets of an open dialog and runs it through the dialog
 * service.
 */
#include "ui/settings/application_chooser.h"

#include "platform/dialog_service.h"

#include <QFileInfo>

QString ChooseApplicationFile(const QString& title, const QString& current) {
  DialogService::FileRequest request;
  request.Title = title;
  request.Filter = QString::fromUtf8("Anwendungen (*.exe)|*.exe|Alle Dateien (*.*)|*.*");
  const QFileInfo file(current);
  if (!current.isEmpty() && file.isFile()) request.FileName = current;
  // Taken from the path alone, so a missing file still sets the folder.
  if (!current.isEmpty()) request.InitialDir = NormalizedInitialDir(file.absolutePath());
  const DialogService::FileAnswer answer = Dialogs().runFileDialog(request);
  return answer.Accepted ? answer.FileName : QString();
}
