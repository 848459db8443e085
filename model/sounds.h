#pragma once
// Feedback sounds "WAVE_<number>": short WAVE files compiled into the program,
// played only while the sounds setting is on. Playing goes through a sound
// sink, so that tests can listen without an audio device; having no audio
// device is never an error, the sound is simply not heard.

#include <QString>

// Plays the sound when sounds are on; returns at once.
void PlayWaveResource(int number);
// The same; with wait, returns only after the sound has ended.
void PlayWaveResource(int number, bool wait);

// Sounds of controls that play whatever the sounds setting: once, or in a
// loop until StopWaveResources (or the next sound of the sink) ends it.
void PlayWaveResourceAlways(int number);
void LoopWaveResource(int number);
void StopWaveResources();

// The warning and error sounds that go with messages (the system's own).
void PlayWarningSound();
void PlayErrorSound();

// Resource path of the sound ":/sounds/WAVE_<n>.wav"; empty when the program
// has no sound of that number.
QString WaveResourcePath(int number);

class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // Plays the sound at resourcePath (a ":/" path); with wait, returns after
  // its end.
  virtual void Play(int number, const QString& resourcePath, bool wait) = 0;
  // Plays the sound over and over until Stop; sinks that cannot loop
  // ignore it.
  virtual void PlayLooping(int number, const QString& resourcePath) {}
  // Ends every sound of the sink that is still playing.
  virtual void Stop() {}
};

// The sink in use: the Qt Multimedia one unless another was installed.
SoundSink& Sounds();
void SetSoundSink(SoundSink* sink);  // nullptr restores the Qt Multimedia sink

// The sink that plays through QSoundEffect on the default audio output.
SoundSink* SoundEffectSink();
