#include "model/sounds.h"

#include "model/main_window_services.h"
#include "model/options.h"

void PlayWaveResource(int number) {
  if (Options.SoundsEnabled) MainWindow().PlayWave(number);
}

void PlayWarningSound() { MainWindow().PlaySystemSound(SystemSound::Warning); }

void PlayErrorSound() { MainWindow().PlaySystemSound(SystemSound::Error); }
