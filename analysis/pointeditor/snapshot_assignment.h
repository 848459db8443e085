#pragma once
// The point editor's snapshots: a picture per row through the picture
// chooser, the automatic assignment that matches pictures' capture times to
// the samples' times of day, removing all of them, and the overview of the
// pictures assigned. Column 8 ("S.") of the table holds the paths; the
// take-over stores them in the recording.
//
// Steps of the automatic assignment, in words:
//   ask the time offset (TFormZeitV), 0 when not confirmed;
//   choose the picture folder, starting at the preset of the folder choice;
//   scan it with its sub-folders for capture dates (first half of the bar);
//   match the sorted picture lines against the samples (second half);
//   tell how many were assigned and remember the folder ("LSNAP").

#include "analysis/pointeditor/editor_extensions.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class PointTable;

// One picture given to a sample.
struct SnapshotMatch {
  int Sample = 0;  // index of the sample (the table row is Sample + 1)
  QString Path;
  bool operator==(const SnapshotMatch&) const = default;
};

// Matches the picture lines ("dd.mm.yyyy hh:nn:ss;path", sorted) against the
// samples' times of day ("hh:mm:ss"). Tolerance w > 0: a picture at t goes to
// the first sample s from the start index on with |s - t| <= w; w = 0: to the
// first with 0 < s - t <= 600. After a match later pictures search from the
// next sample on. Only pictures taken on the recording day count (compared as
// dates); a line whose time cannot be read keeps the previous one. Progress
// gets (j, N) before picture j is matched.
std::vector<SnapshotMatch> MatchSnapshots(const QStringList& pictureLines, const QStringList& sampleTimes,
                                          const QDate& recordingDay, int tolerance,
                                          const std::function<void(int, int)>& progress = {});

// The bar of the matching: the second half of the scan's bar; one picture
// shows 100.
int SnapshotMatchPercent(int index, int count);

// A recording date "dd.mm.yyyy" (day and month may have one digit); invalid
// when it is no date.
QDate RecordingDay(const QString& text);

// Some data row holds a snapshot text of 3 or more characters.
bool HasSnapshotRows(const PointTable& table);

// The start folder of the automatic assignment: 0 the picture folder, 1 the
// second picture folder when it exists, 2 the last folder used ("LSNAP")
// when it exists; else the picture folder.
QString SnapshotFolderPreset(int folderChoice, const QString& lastFolder);

// The overview's lines "$Snap m-> path;km;time" of the rows whose snapshot is
// found (stored path, else its name in the picture folder, else in the
// snapshot folders).
QStringList SnapshotOverviewLines(const PointTable& table, const QStringList& sampleTimes);

// The snapshot commands of the editor; other calls go to the extensions
// installed before (next), so that other units can add theirs.
class SnapshotExtensions : public PointEditorExtensions {
 public:
  explicit SnapshotExtensions(PointEditorExtensions* next = nullptr) : next_(next) {}

  bool ChooseSnapshot(PointEditorState& state, int row) override;
  void ShowSnapshotOverview(PointEditorState& state) override;
  bool AssignSnapshotsAutomatically(PointEditorState& state, int folderChoice) override;
  bool RemoveAllSnapshots(PointEditorState& state) override;

  bool CorrectAltitudes(PointEditorState& state, bool allRows, int service) override;
  QStringList ElevationServiceNames() const override;
  bool TakeCorrectionAbort() override;
  bool RunCoordinateCommand(const PointEditorState& state, int row, CoordinateCommand command) override;
  bool SaveList(const PointEditorState& state) override;
  bool PrintList(const PointEditorState& state, bool commentedOnly) override;

 private:
  PointEditorExtensions* next_;
};
