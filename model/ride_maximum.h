#pragma once
// A ride's maximum speed as a rider held it, and the steps no rider of the
// sport can ride (a position jump, a device distance that catches up all at
// once, a counter's spike), for every reader alike.
//
// A glitch is a step that no rider of the sport can ride, judged against the
// sport's limit (SportLimitKmh) and the whole ride: faster than the limit or
// than six times the ride's median pace (a swimmer's fix that leaps at 40
// km/h), and more than twice the pace of the ride around it: a rider who
// truly goes that fast does so for many steps, a jump for one or two. It is
// judged only beside four moving steps or more, and not where the ride
// around goes at half the limit or more (a car trip read as a ride). A glitch's step gets the distance the ride's pace around it gives over
// its time, so the distance and both averages leave it out as the maximum
// does.
//
// The maximum is the fastest mean over a span of at least
// kMaximumSpanSeconds and kMaximumSpanKm (and one whole step): a watch holds
// a fix for up to 3 s and makes it up a step later, a fix is a few metres
// off, a counter counts in units of up to 10 m; over 20 s and 100 m none of
// them moves the mean by more than a tenth or so, over one short step they
// double it. It is never above the sport's limit, nor above the file's own
// device speeds or its laps' maxima where it has them (those at or below the
// limit; a device's speed spike is no maximum).

#include <QStringView>

#include <vector>

enum class RideSport { Ride, Run, Walk, Swim };

// The shortest span a maximum is held over: seconds and km.
constexpr double kMaximumSpanSeconds = 20;
constexpr double kMaximumSpanKm = 0.1;

// No rider of the sport goes faster, km/h: a cyclist's steepest descents
// reach about 100, a sprinter 44, a race walker 16, a swimmer 8.
double SportLimitKmh(RideSport sport);

// A speed a device logged, km/h, where a rider of the sport can ride it;
// else Held (one that is not finite, below 0 or above the sport's limit is
// a glitch: the speed before it holds).
double RiddenKmhOr(double kmh, double held, RideSport sport);

// The sport a file names (a TCX activity's Sport, a GPX track's type, an
// HRM's mode text): running, walking or hiking, swimming; a ride where it
// names none or another.
RideSport SportNamed(QStringView name);

// The caps the file itself gives: its device's speeds at the samples and
// its laps' maxima, km/h (empty where it has none).
struct DeviceMaxima {
  std::vector<double> speedsKmh;
  std::vector<double> lapMaximaKmh;
};

// Km (the distance at each sample by Clock) with the metres a lagging device
// showed late laid back over the steps it lagged. A counter that stalls, or
// a fix held, reads behind the rider and shows the metres later: in a step,
// or a stretch the steps spread one catch-up over, at least a quarter faster
// than the ride before and after it (each the mean over 8 steps: a coarse
// counter's single steps are whole units), right after steps slower than
// four fifths of it (and, for a fix made up late, up to 3 ordinary steps
// between that lagged about what was made up). There the rider was no
// further than that pace from the sample before the slow steps, and no less
// far than the end of the catch-up less that pace back to it (at the
// stretch's own mean where that is faster and the slow steps made half the
// pace or less: he sped up while the device stalled). A span begun
// among the slow steps would otherwise hold the metres they lacked in less
// than their time (a 28-s stall at 20-s samples: one step 1,5 times the
// ride). A rider faster after riding at his pace, or after a stop, keeps it;
// a lag is judged only beside 8 steps of ride.
std::vector<double> LaidOverLags(const std::vector<double>& clock, const std::vector<double>& km);

// The fastest mean over kMaximumSpanSeconds of Km (glitches left out, lags
// laid over: LaidOverLags) by Clock, within the limit and the file's own
// caps; 0 without a step of time.
double HeldMaximumKmh(const std::vector<double>& clock, const std::vector<double>& km, RideSport sport,
                      const DeviceMaxima& device = {});
// HeldMaximumKmh of a distance already laid over its lags (LaidOverLags of
// the same Clock): a reader that keeps the laid distance lays it once.
double HeldMaximumOfLaidKmh(const std::vector<double>& clock, const std::vector<double>& laidKm, RideSport sport,
                            const DeviceMaxima& device = {});

struct RiddenSteps;
struct RiddenFix;

// The middle of Values (the upper one of an even count); 0 without any.
double MedianOf(std::vector<double> values);
struct THRMGenType;

// The maximum of a recording just read raised to its averages where the
// span maximum lies below them: a rider who averaged a speed over his riding
// time rode it somewhere, while the spans of 20 s and 100 m around a slow
// ride's short stretches between stops hold some of its braking and
// starting. So the average, the net average and the maximum shown and stored
// always agree.
void KeepMaximumAtTheAverages(THRMGenType& info);

// Km (the distance at each sample, measured between the fixes Fixes; NaN
// where a sample has none) without the detours of position jumps: 1 to 3
// fixes lying tens or hundreds of metres off, then back on the way. A jump
// is told by its shape, not by its speed alone (at 10 to 20 s samples a
// jump of 100 m is no faster than a step of a ride): its first step goes
// out and its last comes back, turning back by more than 90 degrees, their
// path is 10 m or more beyond the chord from the fix before to the fix
// after, and each of the two is a quarter faster than anything the rider
// goes around it (the fastest of the 8 moving steps on either side up to 3
// times their median, another jump's being none, judged only beside 4 of
// them or more, and the rider's own steps on either side and, the jumped
// fixes lying off alike, between them), the two together 1.6 times as fast:
// a fix thrown off along the way goes out by the jump and the rider's step,
// and comes back by the jump less it. Or, where steps of the ride around go
// as fast as the jump's (a jump about a step long on a climb among
// descents, at 10 to 20 s), the jumped fixes lie off alike: the step out
// goes by one offset beyond the rider's own steps beside it, the step back
// by the same offset short of his own beside it (agreeing within half his
// step, or as far as his own steps turn from one to the next, and twice
// that long). Or, the rider's own steps beside it moving and his way
// running straight on on either side (within 45 degrees a step), its fixes
// go 15 % and 10 m farther than his fastest pace reaches over their time
// while its chord keeps to his pace and its ways out and back each turn off
// his step beside them (a fix thrown on ahead past a bend goes out far and
// comes back short); or, where he stood beside it (two slow steps before
// its first fix or after its last that the next step does not make up, a
// frozen fix being none), its fixes go as far beyond his fastest pace over
// their time, his way running straight on where he moved on the other side
// (out of a stop or into one he goes less than at his fastest); such a span
// gives way to a jump told otherwise that ends later, or that ends where
// it ends and begins before it. A jump ending at the
// ride's last fix that lies off as well is none: a finish faster than the
// ride before it goes as far. A real turn, at a corner, a hairpin or down a
// switchback, goes out and back at the rider's own pace, each step as the
// one beside it, and a sprint goes on its way: they keep their distance. A
// jump's steps share what the rider went: at the pace of his own steps
// around it over their time (not a jump's just before; no faster than the
// pace around), at least the chord, at most the path; at one pace over the
// steps' time where he went on over it; beside a stop as the steps lie, and
// a jump while he stands (beside a standing step, over a pause of the
// device, or as he brakes or starts beside it and its chord falls short of
// half his way) leaves the chord. A fix thrown off inside a jump (out and
// back faster than he goes) gives no step of his beside it.
std::vector<double> WithoutPositionJumps(const std::vector<double>& clock, const std::vector<double>& km,
                                         const std::vector<RiddenFix>& fixes, double movingLevelKmh);

// DecideRiddenSteps over Km with the glitches left out: decided once, the
// glitches found among the ridden steps (a step after a stop rode in its own
// interval, a held fix made up at the pace), given the pace around them and
// decided again. The result's Km is the distance without them.
RiddenSteps RiddenWithoutGlitches(const std::vector<double>& clock, const std::vector<double>& km,
                                  double movingLevelKmh, RideSport sport);

// HeldMaximumKmh of import samples 0..Count-1 (ImportBuffer: their clocks,
// distances and, as the device's own, their speeds), for a reader whose
// distance comes from its speeds.
double HeldImportMaximumKmh(int count, RideSport sport);
