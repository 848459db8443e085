#pragma once
// Feedback sounds "WAVE_<number>": played only while the sounds setting is on.

// Plays the sound through the main window's services when sounds are on.
void PlayWaveResource(int number);

// The warning and error sounds that go with messages (the system's own).
void PlayWarningSound();
void PlayErrorSound();
