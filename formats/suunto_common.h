#pragma once
// What the device-log readers share: the Suunto readers (X6HR, T6 SDF, STE)
// and the Sigma SLF reader. These files carry a start time and the samples'
// times of day, heart rates and altitudes; the readers cap the heart rate,
// add up moving time, keep the sample limit, label laps and close with the
// same summary before they hand over to the import finisher.

#include "model/given_altitudes.h"
#include "model/ridden_distance.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>

// ---- Numbers ---------------------------------------------------------------------

// An integer as the devices write it ("145", " 12 "); false for anything else.
bool DeviceInteger(QStringView text, int& value);
// A decimal number with "." or "," as separator; false for anything else.
bool DeviceDecimal(QStringView text, double& value);
// As above, but a text that is no number throws GpsConversionError.
int DeviceIntegerOrThrow(QStringView text);
// A height in whole metres; one that does not read is none (kNoAltitude), which
// the import's end fills from the heights around it.
int32_t DeviceAltitude(QStringView text);
double DeviceDecimalOrThrow(QStringView text);
// The sample interval of the SDF and STE headers: a number of 0..65535;
// anything else throws GpsConversionError.
uint16_t DeviceIntervalOrThrow(QStringView text);

// ---- Elements -------------------------------------------------------------------

// The value of an XML element written on one line (the STE and SLF logs): the
// text between the first ">" and the next "<", to the end without one; empty
// without a ">".
QString ElementText(QStringView line);

// ---- Start -----------------------------------------------------------------------

// "date time" as the Suunto logs write it: the date before the first blank
// (empty without a blank) and the clock after it (all of the text without
// one).
QString DatePart(const QString& dateTime);
QString ClockPart(const QString& dateTime);

// The SDF and STE start "dd.mm.yyyy hh.mm.ss" into RecordingInfo: the date as
// written, the clock with ":". StartSeconds is 0 for a clock that is no time.
void TakeDottedStart(const QString& dateTime, int& startSeconds);

// ---- Heart rate ------------------------------------------------------------------

// The heart rate as stored: lowered to the athlete's maximum when one is
// known (Options.MaxHeartRate above 0), and within the field's range.
uint16_t CappedHeartRate(int value);

// ---- Clock -----------------------------------------------------------------------

// Times of day are read with GpsClockSeconds (formats/gps_multitrack.h).

// The seconds between consecutive samples' clocks by the program's one rule:
// a day passes only when the clock falls back by more than an hour; a smaller
// step back is no time step (and keeps the later clock as the reference).
class ClockSteps {
 public:
  // The seconds since the previous clock (0 for the first one).
  int Next(int clockSeconds);
  bool Started() const { return started_; }

 private:
  bool started_ = false;
  int previous_ = 0;
};

// The span from Start to the last readable time text of samples 0..Last, by
// the same rule (a day counted where the clock falls back by more than an
// hour); never negative. False when Start or the last sample's time text
// cannot be read.
bool DeviceClockSpan(const QString& start, int last, int& span);

// ---- Laps ------------------------------------------------------------------------

// "(hh:mm:ss)": the lap's time of day, or with "Zwischenzeiten als Fahrzeit"
// the time since the start (a lap after midnight of a tour that started the
// day before counts on from the start).
QString DeviceLapClock(int lapClock, int startClock);
// "WP<n> (hh:mm:ss)" with that clock.
QString DeviceLapLabel(int lapNumber, int lapClock, int startClock);

// The samples of the SDF and STE logs, stored one after the other with their
// moving time, maximum speed and heart-rate sum.
class DeviceSamples {
 public:
  // Stores sample Count. False once the count passed 54,999: the warning is
  // shown, the last sample is given up again and the reading ends.
  bool Store(const QString& time, int heartRate, int32_t altitude, double distanceKm, double speed);
  // The distance ridden at the log's distance counter, for the next sample:
  // measured from the first sample (a log whose counter starts above 0
  // counts only what was ridden), and never falling back.
  // Upcoming gives the counters of the samples after it (a glitch is told
  // from a step by them).
  // Clock is the sample's time of day ("h:m:s").
  double RiddenKm(double counterKm, const RiddenDistance::Upcoming& upcoming = {}, const QString& clock = {});

  int Count = 0;
  int HeartRateCount = 0;
  int64_t MovingSeconds = 0;

 private:
  ClockSteps clock_;
  RiddenDistance ridden_;
};

// A lap of the SDF and STE logs: its time of day, its start in seconds after
// the recording's start, and whether it may be placed at all (an SDF lap of
// another date than the recording's is never placed, and holds back every lap
// behind it).
struct DeviceLap {
  int Clock = 0;
  int Elapsed = 0;
  bool Placeable = true;
};
// Writes the lap labels into the comments of samples 0..Count-1: each lap at
// the first sample that reached it, a lap not reached by the last sample
// moved behind the others, and a single lap left over on the last sample.
// Samples are compared by their time since the start (by the clock rule), so
// a tour past midnight places its laps too.
void WriteDeviceLaps(QList<DeviceLap> laps, int count, int startClock);

// ---- Frame -----------------------------------------------------------------------

// The start of a device-log reader: input line count, temperature extremes,
// the progress bar over the lines (StartLineImport); the program-wide decimal
// point while it lives is the caller's (DecimalPointGuard).
class DeviceLogProgress {
 public:
  explicit DeviceLogProgress(int lineCount);
  // The bar follows the line index (now and then, not at every line).
  void Line(int index);

 private:
  int max_ = 0;
};

// The summary that closes a device log of Count samples: duration from the
// start time to the last sample, speeds, distance, the heart-rate average,
// the marks and the hand-over to the finisher.
struct DeviceLogSummary {
  int Count = 0;                        // samples stored (0..Count-1)
  double Distance = 0;                  // km
  int HeartRateCount = 0;               // positive heart rates summed into AvgHeartRate
  int64_t MovingSeconds = -1;           // below 0: moving time is the duration (X6HR)
  bool MaxHeartRateFromOptions = true;  // SLF keeps the file's maximum
  uint8_t DataMode = 10;
};
// Throws GpsConversionError when the start time or the last sample's time
// cannot be read. True when at least two samples were handed over.
bool FinishDeviceLog(const DeviceLogSummary& summary);

// The close of the SDF and STE logs: the laps written into the comments of
// the samples, then the summary of their moving time and heart rates over
// DistanceKm (data mode 10).
bool FinishDeviceSamples(const DeviceSamples& samples, const QList<DeviceLap>& laps, int startClock, double distanceKm);

// Runs a reader of a log that reports nothing itself, with the decimal point
// while it reads. Whatever it cannot read (any exception) ends it with false,
// an unknown format to the dispatcher, with the bar hidden and the normal
// cursor.
bool ReadDeviceLogQuietly(const std::function<bool()>& read);

// The UTF-8 umlaut pairs of a text decoded as Windows-1252 turned into the
// single characters.
QString DecodeUmlautPairs(const QString& text);
