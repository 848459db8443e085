#pragma once
// The point editor's commands done by the online and export units: the web
// altitude correction and the coordinate commands and list output. The
// implementation forwards every other command (the snapshots) to the one
// that was in use when it was installed.

#include "analysis/pointeditor/editor_extensions.h"

class OnlinePointCommands : public PointEditorExtensions {
 public:
  explicit OnlinePointCommands(PointEditorExtensions* next = nullptr) : next_(next) {}

  // Editor service 1 is GeoNames (lookup service 1), 2 EarthTools (0).
  bool CorrectAltitudes(PointEditorState& state, bool allRows, int service) override;
  QStringList ElevationServiceNames() const override;

  bool RunCoordinateCommand(const PointEditorState& state, int row, CoordinateCommand command) override;
  bool SaveList(const PointEditorState& state) override;
  // With Ctrl held the commented-rows print lists the rows with a snapshot.
  bool PrintList(const PointEditorState& state, bool commentedOnly) override;

  bool TakeCorrectionAbort() override { return next_ && next_->TakeCorrectionAbort(); }
  bool ChooseSnapshot(PointEditorState& state, int row) override;
  void ShowSnapshotOverview(PointEditorState& state) override;
  bool AssignSnapshotsAutomatically(PointEditorState& state, int folderChoice) override;
  bool RemoveAllSnapshots(PointEditorState& state) override;

 private:
  PointEditorExtensions* next_;
};

// Installs the commands in front of the implementation in use (once).
void InstallOnlinePointCommands();
