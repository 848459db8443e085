#pragma once
// The altitude smoothing editor (TFormTrailvex.RunSmoothingEditor): the user
// picks a smoothing in the editor window, the loaded recording's altitudes
// are smoothed, its power follows and the main window is refreshed.

#include "model/recording.h"

#include <QString>

#include <functional>
#include <memory>

// The editor window TFASmooth, as the routine uses it.
class SmoothingEditorWindow {
 public:
  virtual ~SmoothingEditorWindow() = default;
  // TFASmooth.SetRecording(ImportBuffer, ImportLastSample, MaxAltitude, Distance).
  virtual void SetRecording(const THRMType& buffer, int lastSample, int maxAltitude, double distance) = 0;
  // Modal; true when closed with OK.
  virtual bool ShowModal() = 0;
  // The chosen window width; -1 for three passes of 10.
  virtual int SmoothingFactor() const = 0;
};

using SmoothingEditorFactory = std::function<std::unique_ptr<SmoothingEditorWindow>()>;

// The window is registered by whoever provides it (the program once it has
// one, tests a fake); an empty factory removes it.
void SetSmoothingEditorFactory(SmoothingEditorFactory factory);
bool SmoothingEditorAvailable();

// Steps of the editor run: nothing below 0.5 km or without a window; after OK
// the altitudes are smoothed (factor -1: three times with 10, else once with
// the factor), power by powerOrigin when the recording has power (0
// recompute, 1 keep the measured values, 2 ask, other values leave it),
// otherwise computed; then the totals, the tour classes and
// refresh(Options.ProfileFileName), which stands for
// AfterProfileLoaded(name, false, false). True when the user smoothed.
bool RunSmoothingEditor(int powerOrigin, const std::function<void(const QString&)>& refresh);

// "Sollen die Leistungswerte (Watt) neu errechnet werden?..." with Yes and No;
// true for Yes.
bool AskRecalculatePower();
