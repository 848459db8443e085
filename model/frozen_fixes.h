#pragma once
// A GPS fix that froze while the rider went on: in a tunnel, under a bridge
// or a dense roof, a receiver repeats its last fix for 10 s to a minute and
// then makes the whole stretch up at once, with one step straight to where
// the rider is. That step is no jump: over the frozen stretch's time it goes
// at the pace of the ride around it, and the track goes on from the new
// place at that pace. A jump goes off the way and comes back, or is faster
// than any rider over the whole stretch.
//
// Judged step by step, the made-up step is hundreds of km/h over its own
// interval and the stretch before it stood still: the glitch rule would
// leave its metres out. And its chord cuts the bends the rider rode round
// while the fix was frozen.

#include <vector>

struct RiddenFix;

// Km (the distance at each sample, measured between the fixes Fixes; NaN
// where a sample has none) with each frozen stretch ridden. A stretch is
// frozen where the same fix repeats, from the sample before its first
// repeat (or the one before that, where the step to it went less than three
// quarters of the pace: the fix froze within it) to the next fix, over
// kFrozenSeconds or more, between rides at or above MovingLevelKmh (the
// paces: the median of up to 8 steps on each side, 4 at least). It was
// ridden where the step that ends it goes over the stretch's time at least
// at three quarters of the slower pace and at most 1.6 times the faster,
// and on the way: the fix a few steps on does not turn back towards the
// frozen one, nor is the next step more than twice the pace after (a
// jump's way back). Its samples then share the step's distance by the
// clock: the slower pace over its time where the step falls short of that
// by more than a tenth (the chord cut the bends the rider rode round).
std::vector<double> WithFrozenFixesRidden(const std::vector<double>& clock, const std::vector<double>& km,
                                          const std::vector<RiddenFix>& fixes, double movingLevelKmh);

// A fix repeated this long, s, is a frozen one: a watch holds a fix for up
// to 3 s, and over a few seconds its chord loses nothing.
constexpr double kFrozenSeconds = 10;
