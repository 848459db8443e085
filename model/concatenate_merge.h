#pragma once
// Two tours combined with the loaded recording: concatenation appends a
// second tour behind it (distance and time of day run on), merging writes
// chosen channels of a tour recorded at the same time by another device into
// it, sample by sample, matched by time. Both read the second tour from a
// profile file into CompareRecording, change Recording, copy the result into
// the import buffer and rebuild the recording with the import finisher. A
// routine that fails part-way leaves the loaded recording as it was.

#include <QString>
#include <cstdint>
#include <functional>

// Channels of a merge, one bit each; MergeAutomatic lets the routine choose.
namespace MergeChannel {
inline constexpr std::uint8_t HeartRate = 0x01;
inline constexpr std::uint8_t Cadence = 0x02;
inline constexpr std::uint8_t SpeedAndDistance = 0x04;
inline constexpr std::uint8_t Temperature = 0x08;
inline constexpr std::uint8_t TrackPoints = 0x10;
inline constexpr std::uint8_t Altitude = 0x20;
inline constexpr std::uint8_t Automatic = 0xFF;
}  // namespace MergeChannel

// Appends the tour of FileName (a profile file). 1 when it was appended, 0
// when nothing changed.
int ConcatenateProfile(const QString& FileName);

// Merges the Channels of the tour of FileName into the loaded recording,
// matched by time of day (TimeOfDay) or by elapsed time, the second tour
// shifted by Offset seconds. 1 when merged, 0 when nothing changed.
int MergeProfile(const QString& FileName, bool TimeOfDay, std::int32_t Offset, std::uint8_t Channels);

// "Limit von 55000 Datenpunkten erreicht!" and why the two files cannot be
// concatenated.
QString ConcatenateLimitMessage();

// Called between the steps that change the recording; a probe that throws
// stands for a fault part-way (the routine then puts the recording back and
// reports 0). Empty by default.
void SetCombineStepProbe(std::function<void()> probe);
