#pragma once
// The commands of the presentation: "TV-Bericht", the "&Präsentation" menu,
// the frame-rate menu and the "Animationsparameter" button of the tool panel.

#include <functional>

class QAction;
class QToolButton;
class TFormTrailvex;

void BindPresentationCommands(TFormTrailvex& form);

// "Animationsparameter" beside "TV-Bericht"; null before the binding.
QToolButton* AnimationParameterButton(const TFormTrailvex& form);

// The frame-rate menu's items: FrameRate becomes the item's number.
void NN20Click(QAction* sender);

// The settings dialog on its "Animation" page: true when it was shown. The
// program installs it at start (the settings dialog's opener); unset, nothing
// is shown. Tests replace it; empty restores the unset state.
using AnimationSettingsPage = std::function<bool()>;
void SetAnimationSettingsPage(AnimationSettingsPage page);
// Where a right click opens the frame-rate menu (tests replace the popup).
using FrameRateMenuPopup = std::function<void(TFormTrailvex& form)>;
void SetFrameRateMenuPopup(FrameRateMenuPopup popup);
