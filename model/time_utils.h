#pragma once
// Time and date helpers. A time comes in three forms: "h:mm:ss" texts (time of
// day and elapsed time), whole seconds (elapsed, wrapping at one day of
// 86,400 s) and date-times as days since 30.12.1899 whose fraction is the time
// of day (DelphiFromDateTime / DateTimeFromDelphi in platform/binary_codec.h).
// Dates are written "dd.mm.yyyy", times "hh:mm:ss".

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

constexpr int SecondsPerDay = 86400;

// ---- Seconds and "h:m:s" ----------------------------------------------------

// Splits Seconds (division truncating toward zero); returns the total minutes.
int SecondsToHms(int Seconds, int& Hours, int& Minutes, int& Secs);
int SecondsToHmsWords(int Seconds, quint16& Hours, quint16& Minutes, quint16& Secs);
// Reduces Seconds by whole days while above 86,400 (86,400 itself stays), then
// splits; returns the reduced seconds.
int DaySecondsToHms(int Seconds, quint16& Hours, quint16& Minutes, quint16& Secs);
void WrapDaySeconds(int& Seconds);
int AddDaySeconds(int A, int B);
// Base + Value when Add, else Value - Base: elapsed seconds to time-of-day
// seconds and back.
int OffsetSeconds(int Base, int Value, bool Add);
// "hh:mm:ss" (at least two digits each).
QString FormatHms(int Seconds);
// A time part with at least two digits ("07", "42", "123"); negative values
// as they are.
QString TwoDigits(int64_t Value);

// Km / Seconds in km/h, counting every second (whole minutes read a short
// ride up to several per cent fast); 0 without time.
double AverageKmh(double Km, int64_t Seconds);
// The ride time assumed for a recording without times: 20 km/h to the half
// hour, hours and half hour both from the whole kilometres ("01:30:00" for
// 35 km, "02:00:00" for 39.84 km, "00:00:00" below half a kilometre).
QString EstimatedRideDuration(double Km);

// "h:m:s" to seconds; false (Seconds unchanged) when a part is no number.
bool HmsToSeconds(const QString& Text, int& Seconds);
// Hours before the first ":", minutes the 2 characters after it, seconds the
// 2 characters from 4 after it. An empty text changes nothing; parsing stops
// at the first part that is no number, earlier parts stay set.
void ParseHms(const QString& Text, quint16& Hours, quint16& Minutes, quint16& Secs);
// A time of day "h:m" or "h:m:s" within one day (hours below 24); false
// (Seconds unchanged) for anything else.
bool TimeOfDaySeconds(const QString& Text, int& Seconds);
// The same as seconds, or nullopt.
std::optional<double> TimeOfDaySecondsOrNone(const QString& Text);
// The time as a fraction of a day; hours of 24 or more give more than 1.
double HmsTextToTime(const QString& Text);
// Stop - Start (plus a day when Stop is earlier: midnight passed), or
// Start + Stop with Sum. An empty Start changes nothing and gives true; false
// (outputs unchanged) when a text is no "h:m:s".
bool HmsDifference(const QString& Start, const QString& Stop, bool Sum, int& Hours, int& Minutes, int& Secs);
// Time of day at which the loaded recording ends, "hh:mm:ss"; "00:00:00"
// without recording information.
QString TourEndTime();

// ---- Dates ------------------------------------------------------------------

// (A - B) in whole seconds, truncated toward zero.
int64_t DiffSeconds(double A, double B);
// Years, months and days from B to the later date A, borrowing field-wise.
void YmdBetween(double A, double B, int& Years, int& Months, int& Days);
// 0 for a value that is no date.
int YearOfDate(double DateTime);
// Year of the file's modification date; false when the file does not exist.
bool FileYearText(const QString& FileName, QString& Text);
// The file's modification date-time, or now when it does not exist.
double FileTimeOrNow(const QString& FileName);
// Year, month (2 digits) and day as 4 digits, then Suffix: "2024050007x".
QString DatedFileName(const QString& Suffix);
// Year, month and day of a "dd.mm.yyyy" text, then Suffix: "20240507x". A text
// that is no date is reported with a warning and today is used.
QString TourNameFromDate(const QString& DateText, const QString& Suffix);

// "dd.mm.yyyy" (also d.m.yy; two-digit years fall within 50 years of today).
bool TryParseDateText(const QString& Text, QDate& Date);
QString FormatDateText(const QDate& Date);
// A date as a reader found it ("1.6.2005", "01.06.05") in the program's form
// "dd.mm.yyyy"; a two-digit year above 94 is 19yy, else 20yy, as profile
// files take it. A text that is no day, month and year stays as it is.
QString NormalizedDateText(const QString& Text);

// ---- Time zones ---------------------------------------------------------------

// The system's time zone as offsets from local time to UTC in minutes (UTC
// minus local time): BaseBias of the standard time, CurrentBias the extra of
// the state in force now (daylight saving: usually -60, else 0).
struct SystemTimeZoneInfo {
  bool Known = false;
  int BaseBias = 0;
  int CurrentBias = 0;
};

SystemTimeZoneInfo CurrentSystemTimeZone();
// Whole hours of the system's standard time ahead of UTC (truncated, so
// +5:30 gives 5); 0 when unknown or when local time equals UTC right now.
int SystemUtcOffsetHours();
// True from the last Sunday of March to the day before the last Sunday of
// October (September up to 1995), whole days; false before 1980.
bool IsEuSummerTime(double DateTime);
// Hours to add to UTC for GPS times: the configured offset (Options.UtcOffset)
// unless SystemOnly; without a configured offset the system's, plus one in EU
// summer time.
int UtcOffsetHours(bool SystemOnly, double DateTime);

// ---- Clock -----------------------------------------------------------------

QDateTime ClockNow();
QDate ClockToday();

// Test seams: an invalid date-time / nullptr give the system's values back.
void SetNowForTests(const QDateTime& Now);
void SetSystemTimeZoneForTests(const SystemTimeZoneInfo* Info);
