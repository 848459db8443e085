#pragma once
// The start and the close that the line readers without positions share (CM
// files, trainer course headers, the Fugawi export without positions, the
// analyser clipboard and the device logs): they fill the import buffer
// themselves and hand it to the finisher the same way.

// Counts the input lines, presets the temperature extremes (the samples
// lower and raise them) and puts the progress bar at 0 of LineCount - 1.
void StartLineImport(int lineCount);

// A temperature read for a sample widens the recording's range, which the
// start presets to none (90 / -40); the no-value mark (-40 and below) and a
// value that is no number leave it as it is.
void NoteSampleTemperature(double celsius);

// Moves the progress bar to line Index of LineCount at every 1,024th line
// (moving it at every line would slow the reading down).
void ShowLineProgress(int index, int lineCount);

// As StartLineImport, for a reader that may be the first to use the
// recording model: makes sure it exists and checks the sample limit first.
// False when the lines are too many (the limit warning was shown).
bool BeginLineImport(int lineCount);

// The warning of a reader that stops at the sample limit: the samples read
// so far stay.
void ShowSampleLimitWarning();

// A recording without heart rates and without a fixed interval: no averages,
// the maximum from the settings.
void SetNoHeartRateSummary();

// Hands samples 0..LastSample to the finisher with the data mode, which is
// set whatever the outcome. Fewer than two samples are no recording: the
// normal cursor and false. Otherwise the busy cursor while the recording is
// built with the mode as its source type and classed by its ascent and
// HeartRatePercent.
bool HandOverImport(int lastSample, int dataMode, int heartRatePercent);
