#pragma once
// A device's logged speeds as caps of a ride's maximum. A device writes its
// speed rounded to its last digit: a logged 4.9 km/h stands for any speed
// up to 4.95, so a rider who walked a steady 4.94 for the whole ride, as his
// wheel counted it, has a net average above every speed logged. Each cap is
// the speed with the half of the last digit its device writes added.

#include <cstddef>
#include <vector>

// Speeds (km/h, Count of them) as caps: each raised by half the coarsest
// step of 1, 0.1, 0.01 or 0.001 km/h that all the finite speeds are whole
// multiples of; as they are where they are finer (a speed converted from
// m/s).
std::vector<double> SpeedCapsKmh(const double* speeds, std::size_t count);
