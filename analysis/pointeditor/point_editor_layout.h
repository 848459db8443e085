#pragma once
// The point editor's arrangement: placement beside the main window, the
// compact jump mode, F12, translucency, the side tool bar, the extended mode
// with its two previews, and the marker in the main window's profile. Works
// the window through its interface (point_editor_window.h).

#include <QImage>

#include <memory>

class TAltPaint;
class TFormDatenEingabe;
class TGPSPaint;

class PointEditorLayout {
 public:
  explicit PointEditorLayout(TFormDatenEingabe& window);
  ~PointEditorLayout();

  void btnGPSPrewRClick(bool withSound);  // the extended mode on or off
  void RxSpeedButton7Click();             // "&Jump"
  void RxSpeedButton17Click();            // "Fenster ausrichten"
  void btnTransWinClick();                // translucency
  void Symbolleiste1Click();              // the side tool bar
  void ProzmarkerClick();                 // "Prozent-Marker"
  void TrackMarker1Click();               // "Track-Marker"
  // The marker in the main profile and the previews for the current row;
  // at once back unless the row changed since the last call.
  void UpdateTrackMarker(bool shift = false);
  // Places the editor beside the main window.
  void PlaceWindow();
  bool ExtendedMode() const { return GpsPreview != nullptr; }
  // The side tool bar shown or hidden, and with it the grid's left edge
  // (12 with the bar, 4 without) and the window's width.
  void ArrangeSideBar(bool shown);
  // The previews drawn anew (after a take-over).
  void DrawPreviews();
  // Hidden by F12: shown again where it was.
  void HideForF12();
  void ShowAfterF12();
  // "&Abbruch" in the compact jump mode: back to the normal size.
  void LeaveCompactModeForCancel();
  // Places the side bar, the preview button and the previews by the grid.
  void Relayout();
  // Moves the window back onto the screen.
  void KeepOnScreen();
  // Ends the previews (the window closes).
  void EndPreviews();

  std::unique_ptr<TGPSPaint> GpsPreview;
  std::unique_ptr<TAltPaint> AltitudePreview;
  QImage GpsPicture;
  QImage AltitudePicture;
  bool TrackMarkerEnabled = true;
  int LastTrackedRow = -1;
  bool Compact = false;  // the compact jump mode is on
  int CompactTop = -1;
  int CompactLeft = 0;
  int NormalHeight = 0;
  bool AlignToggle = false;
  bool HiddenForF12 = false;
  int HiddenLeft = 0;
  int HiddenTop = 0;
  bool Translucent = false;

 private:
  void MarkPreviews(int row);
  void EnterCompactMode();
  void MoveToMainCorner();
  void SetGridHeight(int height);

  TFormDatenEingabe& w_;
};
