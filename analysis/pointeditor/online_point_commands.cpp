/*
 * Adapts the editor's command interface to the functions that do the online lookups and exports,
 * translating service numbers and print choices on the way. The snapshot commands go on to the
 * implementation held in next_, and without one they do nothing. Installation links the two by
 * taking the implementation in use as next_.
 */
#include "analysis/pointeditor/online_point_commands.h"

#include "analysis/pointeditor/altitude_correction.h"
#include "analysis/pointeditor/point_exports.h"
#include "ui/online/update_window.h"

#include <QApplication>

namespace {

int LookupServiceOf(int editorService) { return editorService == 1 ? 1 : 0; }

}  // namespace

bool OnlinePointCommands::CorrectAltitudes(PointEditorState& state, bool allRows, int service) {
  // Checked here because LookupServiceOf turns everything except 1 into 0, so a stray 3 would run
  // as service 2.
  if (service != 1 && service != 2) return false;
  return CorrectAltitudesOnline(state, allRows, LookupServiceOf(service));
}

QStringList OnlinePointCommands::ElevationServiceNames() const {
  // In the editor's order, service 1 before 2, hence lookup numbers 1 and 0.
  return {ElevationServiceHost(1), ElevationServiceHost(0)};
}

bool OnlinePointCommands::RunCoordinateCommand(const PointEditorState& state, int row, CoordinateCommand command) {
  return RunPointCoordinateCommand(state, row, command);
}

bool OnlinePointCommands::SaveList(const PointEditorState& state) { return SavePointList(state); }

bool OnlinePointCommands::PrintList(const PointEditorState& state, bool commentedOnly) {
  PointListSelection selection = PointListSelection::All;
  if (commentedOnly)
    selection = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier) ? PointListSelection::Snapshots
                                                                                : PointListSelection::Commented;
  return PrintPointList(state, selection);
}

bool OnlinePointCommands::ChooseSnapshot(PointEditorState& state, int row) {
  return next_ && next_->ChooseSnapshot(state, row);
}
void OnlinePointCommands::ShowSnapshotOverview(PointEditorState& state) {
  if (next_) next_->ShowSnapshotOverview(state);
}
bool OnlinePointCommands::AssignSnapshotsAutomatically(PointEditorState& state, int folderChoice) {
  return next_ && next_->AssignSnapshotsAutomatically(state, folderChoice);
}
bool OnlinePointCommands::RemoveAllSnapshots(PointEditorState& state) {
  return next_ && next_->RemoveAllSnapshots(state);
}

void InstallOnlinePointCommands() {
  static OnlinePointCommands* installed = nullptr;
  // A repeated call changes nothing; it would otherwise displace an implementation installed
  // since.
  if (installed) return;
  // next_ is fixed at the first call, so an implementation that is to receive the forwarded
  // commands must be installed before it.
  static OnlinePointCommands commands(&EditorExtensions());
  installed = &commands;
  SetEditorExtensions(&commands);
}
