#pragma once
// The curve switches, the temperature and slope axis and the altitude
// stretch factor of the profile view (curve_commands.cpp,
// altitude_scale_box.cpp), for the units and tests that call them directly.

#include <QString>
#include <Qt>
#include <functional>

class QMenu;
class TFormTrailvex;

// ---- Dialogs of rooms above the view ------------------------------------------
// The curve scaling ("Kurvenskalierung"), the year chart scaling
// ("Diagrammskalierung") and the percent-marker list are windows of rooms
// that the view may not include; the program installs them here at start
// (the profile tools' and the year charts' openers). An unset hook (a test
// without them) does nothing and counts as closed without OK.
struct CurveDialogHooks {
  std::function<void(TFormTrailvex&)> CurveScaling;       // on the profile tab
  std::function<bool(TFormTrailvex&)> ChartScaling;       // on the year tabs; true = OK
  std::function<void(TFormTrailvex&)> PercentMarkerList;  // "Prozentwerteliste"
};
CurveDialogHooks& CurveDialogs();

// ---- Curves -------------------------------------------------------------------
// The plain palette colour that stands in for a gradient fill (palette
// entries 15..26) while the heart-rate zone bands are shown; other values
// are returned unchanged.
int ZoneBandFillColour(int colour);

// Sets the scale of the temperature axis, or of the slope axis while the
// slope is drawn as a curve, and redraws.
void SetProzachse(TFormTrailvex& form, int temperatureScale, double slopeScale);

// A press on "Temperaturkurve strecken" (stretch) or "... stauchen".
void TemperatureAxisPress(TFormTrailvex& form, bool stretch, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

// A press on the wind-chill button; the menu item acts like a plain left press.
void WindChillPress(TFormTrailvex& form, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

// The hint a button shows for the present state; empty for buttons whose
// hint does not change.
QString CurveCommandHint(const TFormTrailvex& form, const QString& name);

// The refresh of the curve menu when it opens.
void PopupMenu2Popup(TFormTrailvex& form);

// A navy band along the menu's left edge with the text written upwards
// (the stretch presets, the curve menu and the frame-rate menu carry one).
// The text becomes the menu's title and the band shows the title as it is
// when the menu paints: a menu that names a value sets its title before it
// opens.
constexpr int MenuBannerWidth = 22;
void AddMenuBanner(QMenu* menu, const QString& text, int width = MenuBannerWidth);

// ---- Altitude stretch factor (altitude_scale_box.cpp) -------------------------
// Stretch or squeeze the profile by 0.01 pixels per metre; never below the
// smallest scale.
void ProfilStreckenClick(TFormTrailvex& form);
void ProfilStauchenClick(TFormTrailvex& form);
// The slider of the stretch factor: the number in the box follows every
// second step of the mouse and is applied on release.
void AltitudeSliderPress(TFormTrailvex& form, int y);
void AltitudeSliderMove(TFormTrailvex& form, int y);
void AltitudeSliderRelease(TFormTrailvex& form);
