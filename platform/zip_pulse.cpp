/*
 * Keeps one process-wide callback, interval and timer in function-local statics without a lock,
 * and lets nested scopes swap the callback and interval in and put the outer ones back when they
 * end.
 */
#include "platform/zip_pulse.h"

#include <QElapsedTimer>

#include <utility>

namespace {

// The zip layer runs on the thread of the window that waits for it.
std::function<void()>& CurrentPulse() {
  static std::function<void()> pulse;
  return pulse;
}

int& PulseMilliseconds() {
  static int milliseconds = kZipPulseMilliseconds;
  return milliseconds;
}

QElapsedTimer& SinceLastPulse() {
  static QElapsedTimer timer;
  return timer;
}

}  // namespace

ZipPulseScope::ZipPulseScope(std::function<void()> pulse, int milliseconds)
    : outer_(std::exchange(CurrentPulse(), std::move(pulse))),
      outerMilliseconds_(std::exchange(PulseMilliseconds(), milliseconds)) {
  SinceLastPulse().start();
}

ZipPulseScope::~ZipPulseScope() {
  CurrentPulse() = std::move(outer_);
  PulseMilliseconds() = outerMilliseconds_;
}

void ZipPulse() {
  const std::function<void()>& pulse = CurrentPulse();
  if (!pulse || SinceLastPulse().elapsed() < PulseMilliseconds()) return;
  pulse();
  // Restarted after the call, so the time the callback itself takes does not shorten the next
  // interval.
  SinceLastPulse().start();
}
