#pragma once
// A beat while an archive is judged or unpacked: the long loops of the zip
// layer (inflating a member, reading a head for its verdict) call
// ZipPulse(), which calls the pulse a window set for its work at most every
// kZipPulseMilliseconds (or the interval the scope names), so that the window repaints and its busy signs move
// while a member of many megabytes inflates. Outside a ZipPulseScope it does
// nothing.

#include <functional>

inline constexpr int kZipPulseMilliseconds = 50;

class ZipPulseScope {
 public:
  explicit ZipPulseScope(std::function<void()> pulse, int milliseconds = kZipPulseMilliseconds);
  ~ZipPulseScope();
  ZipPulseScope(const ZipPulseScope&) = delete;
  ZipPulseScope& operator=(const ZipPulseScope&) = delete;

 private:
  std::function<void()> outer_;
  int outerMilliseconds_;
};

void ZipPulse();
