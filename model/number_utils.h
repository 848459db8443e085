#pragma once
// Small numeric helpers: rounding, bit flags of settings bytes, hexadecimal and
// BCD digits, the fitness index text and the distance-axis step.

#include <QString>
#include <cstdint>

// Rounds halves away from zero (2.5 -> 3, -2.5 -> -3), unlike Round.
int32_t RoundHalfAway(double X);
// |A - B|; saturates at the int32 maximum instead of overflowing.
int32_t AbsDiff(int32_t A, int32_t B);
// (To - From) / N; 0 when N is 0.
double StepOf(int32_t N, double From, double To);

// Bit N (0..31) of Value. Bit numbers outside 0..31 read as clear and leave
// Value unchanged when set or cleared.
bool BitIsSet(int32_t Value, int N);
int32_t BitSet(int32_t Value, int N);
int32_t BitClear(int32_t Value, int N);

// Settings stored as "0"/"1": only 1 means on.
bool FlagFromInt(uint8_t Value);

// Hexadecimal text (no prefix, up to 32 bits) to its value; 0 when it does not
// convert.
int32_t HexToInt(const QString& Text);
// The same for Latin-1 bytes, without making a string of them.
int32_t HexToInt(QLatin1StringView Text);
// Two upper-case hexadecimal digits.
QString ByteToHex(uint8_t Value);
// Packed BCD byte to its decimal value (0x25 -> 25); a byte with a digit A-F
// is returned as it is.
int32_t BcdByteToInt(uint8_t Value);

// "n.a." for heart rates of 60 or less or no moving speed, otherwise
// AvgMovingSpeed / AvgHeartRate * 100 - 10 with one decimal.
void FormatFitnessIndex(int32_t AvgHeartRate, QString& Text, double AvgMovingSpeed);

// Chooses the distance-axis step (Options.XScale, km) for a recording of the
// given whole kilometres.
void SetDistanceAxisStep(int32_t Km);
