#pragma once
// The "Moodmeter" panel (TFormAniFace) beside a ride: opened over the main
// window's values bar when the ride asks for it (OpenAnimationFace and
// CloseAnimationFace, declared in presentation.h) and fed by the ride
// animation's host.

class TFormAniFace;

// The open panel; null when none is open.
TFormAniFace* AnimationFace();
