#pragma once
// The point editor's commands whose work other units of the program do: the
// web altitude correction, the snapshot assignment, and the coordinate
// commands and list output. The editor calls them through this interface;
// until a unit installs its implementation each call does nothing visible
// and answers "nothing done".

#include <QStringList>

struct PointEditorState;

// The coordinate commands of a row (its track-point line).
enum class CoordinateCommand {
  EarthViewer,   // Ctrl+0
  MapProgram,    // Ctrl+1
  WebMap,        // Ctrl+2
  RoadView,      // Ctrl+3
  BirdsEyeView,  // Ctrl+4
  UserGeoData,   // Ctrl+E: to the clipboard and into the user geo-data file
  Clipboard,     // Ctrl+G
};

class PointEditorExtensions {
 public:
  virtual ~PointEditorExtensions() = default;

  // ---- Web altitude correction ("SRTM-Höhendaten einholen") ---------------
  // Looks altitudes up for the rows (all of them with allRows, else those at
  // 0 m) from service 1 (GeoNames) or 2 (EarthTools). Whoever changes an
  // altitude also writes the row's track-point line, which the take-over
  // turns into the track-point list. True when altitudes changed.
  virtual bool CorrectAltitudes(PointEditorState& state, bool allRows, int service) { return false; }
  // The host names captioning the two service items.
  virtual QStringList ElevationServiceNames() const { return {}; }
  // True once after Escape stopped a correction (the flag is then clear);
  // "&Abbruch" then does nothing else.
  virtual bool TakeCorrectionAbort() { return false; }

  // ---- Snapshots --------------------------------------------------------------
  // A picture for row through the picture chooser (column 8's drop-down and
  // keys). True when the row's text changed.
  virtual bool ChooseSnapshot(PointEditorState& state, int row) { return false; }
  // The snapshot overview (Ctrl+S, a click on the header of column 8).
  virtual void ShowSnapshotOverview(PointEditorState& state) {}
  // "Automatische Snapshotzuweisung" with folder choice 0, 1 (Shift) or 2
  // (Ctrl); "Snapshotzuweisungen löschen". True when rows changed.
  virtual bool AssignSnapshotsAutomatically(PointEditorState& state, int folderChoice) { return false; }
  virtual bool RemoveAllSnapshots(PointEditorState& state) { return false; }

  // ---- Coordinates and list output -------------------------------------------
  // A coordinate command for row. True when it did something.
  virtual bool RunCoordinateCommand(const PointEditorState& state, int row, CoordinateCommand command) { return false; }
  // "Liste sichern", "Gesamte Liste drucken", "Nur kommentierte Punkte drucken".
  virtual bool SaveList(const PointEditorState& state) { return false; }
  virtual bool PrintList(const PointEditorState& state, bool commentedOnly) { return false; }
};

// The implementation in use; the do-nothing one until another is installed.
PointEditorExtensions& EditorExtensions();
void SetEditorExtensions(PointEditorExtensions* extensions);  // nullptr restores the do-nothing one
