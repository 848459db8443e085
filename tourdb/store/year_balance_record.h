#pragma once
// The year balance record: one slot per calendar day of a year (12 months of
// 31 slots each, month-major), kept in a fixed 45,405-byte file "KVQY3".
// Bike and hiking tours are balanced in files of their own (B/W + year).

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

constexpr int YearBalanceFileSize = 45405;
// The older layout ends where Supercompensation begins.
constexpr int YearBalanceOldFileSize = 42801;
inline constexpr char YearBalanceMagic[] = "KVQY3";

// The characters a day's duration holds: "999:59:59" at the longest.
constexpr int YearBalanceDurationCapacity = 9;

// Per-day array indexed [month 0..11][day 0..30].
template <class T>
using TYearDays = std::array<std::array<T, 31>, 12>;

struct TYearBalanceType {
  QString Magic;                     // "KVQY3"
  std::array<uint8_t, 15> Header{};  // never used, zero in a new file
  TYearDays<QString> Comment;        // at most 55 characters
  TYearDays<QString> Duration;       // "hh:mm:ss", at most 9 characters
  TYearDays<QString> ProfileName;    // at most 20; "Dummy" = made by hand
  TYearDays<uint16_t> AvgHeartRate{};
  TYearDays<float> Distance{};             // km
  TYearDays<int32_t> Ascent{};             // m
  TYearDays<float> AvgSpeed{};             // km/h
  TYearDays<uint16_t> ZoneHeartRate{};     // >= 65000: values-only day
  TYearDays<float> Weight{};               // kg, 0 = none
  TYearDays<float> Temperature{};          // degrees C, <= -39 = none
  TYearDays<uint8_t> RestingHeartRate{};   // 0 = none
  TYearDays<uint8_t> Mood{};               // 0..5, 10 = none
  TYearDays<uint8_t> Weather{};            // 0..5, 10 = none
  TYearDays<uint8_t> Overtraining{};       // 1 = set
  TYearDays<uint8_t> Supercompensation{};  // 1 = set
  TYearDays<uint8_t> EventMarker{};        // 0 none, 1, 2
  std::array<uint8_t, 1860> Reserved{};    // never used, zero in a new file
};

// Byte offsets of the fields in the file.
namespace YearBalanceOffset {
constexpr int Magic = 0;
constexpr int Header = 6;
constexpr int Comment = 21;
constexpr int Duration = 20853;
constexpr int ProfileName = 24573;
constexpr int AvgHeartRate = 32385;
constexpr int Distance = 33129;
constexpr int Ascent = 34617;
constexpr int AvgSpeed = 36105;
constexpr int ZoneHeartRate = 37593;
constexpr int Weight = 38337;
constexpr int Temperature = 39825;
constexpr int RestingHeartRate = 41313;
constexpr int Mood = 41685;
constexpr int Weather = 42057;
constexpr int Overtraining = 42429;
constexpr int Supercompensation = 42801;
constexpr int EventMarker = 43173;
constexpr int Reserved = 43545;
}  // namespace YearBalanceOffset

// Values-only day: the day has values but no tour.
constexpr uint16_t YearValuesOnlyZone = 65000;
constexpr float YearNoTemperature = -40.0f;
constexpr uint8_t YearNoMoodWeather = 10;

// The record of a new file: magic "KVQY3", empty texts, zeros, temperature
// -40.0, mood and weather 10.
TYearBalanceType NewYearBalance();

// The whole file image (45,405 bytes); unused bytes behind texts are zero.
QByteArray EncodeYearBalance(const TYearBalanceType& record);

// Starts from NewYearBalance(): the bytes there are take the place of the
// new file's bytes, so fields past the end of short data keep their empty
// values. False when the data is shorter than a whole record. Longer data is
// read up to the record's end.
bool DecodeYearBalance(const QByteArray& data, TYearBalanceType& record);

// Writes only the bytes of one day's slot (every per-day field) of the record
// into a whole file image; other bytes stay. Month 1..12, day 1..31; false
// for a day outside or an image shorter than a whole record.
bool EncodeYearBalanceDay(QByteArray& data, const TYearBalanceType& record, int month, int day);

// Slot index of (month 1..12, day 1..31): (month - 1) * 31 + (day - 1);
// -1 outside.
int YearSlotIndex(int month, int day);
