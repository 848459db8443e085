#pragma once
// A device's logged speeds as caps of a ride's maximum. A device writes its
// speed rounded to its last digit: a logged 4.9 km/h stands for up to 4.95,
// so a rider who walked a steady 4.94 for the whole ride, as his wheel
// counted it, has a net average above every speed logged. Where the ride's
// net average lies above the top speed logged by no more than that rounding,
// the average is the cap: no maximum lies below it. A file whose counter
// runs far ahead of its speeds keeps them as its caps.

#include <cstddef>
#include <vector>

// Speeds (km/h, Count of them) as caps: the speeds, and the ride's net
// average RiddenAverageKmh beside them where it lies above their top by no
// more than half the last digit they are written in (the coarsest of 1,
// 0.1, 0.01 and 0.001 km/h that every speed is a whole multiple of; none
// for speeds converted from another unit).
std::vector<double> DeviceSpeedCapsKmh(const double* speeds, std::size_t count, double riddenAverageKmh);
