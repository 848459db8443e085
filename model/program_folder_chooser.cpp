/*
 * Keeps one replaceable folder chooser and routes requests to it, or to the dialog service while
 * none is set.
 */
#include "model/program_folder_chooser.h"

#include "platform/dialog_service.h"

namespace {

ProgramFolderChooser& FolderChooserSlot() {
  // Created on first use, so it exists however early a chooser is installed.
  static ProgramFolderChooser chooser;
  return chooser;
}

}  // namespace

void SetProgramFolderChooser(ProgramFolderChooser Chooser) { FolderChooserSlot() = std::move(Chooser); }

bool HasProgramFolderChooser() { return bool(FolderChooserSlot()); }

QString ChooseProgramFolder(const QString& Title, const QString& Start) {
  if (const ProgramFolderChooser& chooser = FolderChooserSlot()) return chooser(Title, Start);
  return Dialogs().chooseFolder(Title, Start);
}
