#pragma once
// "Übernehmen": puts the loaded tour into the current record set. The checks
// and questions come first; then the page's values go into the recording, the
// totals of the set are updated, the record-set file layer writes profile,
// preview, header and record (the record last, so a failure never leaves a
// record pointing at a missing profile), and the year balance gets the day.
// The arithmetic is kept in plain functions.

#include "platform/dialog_service.h"

#include <QString>
#include <functional>

struct THRMGenType;
struct TTotType;
class TTourEntryPage;

// ---- Arithmetic ----------------------------------------------------------------

// Adds a duration "h:m:s" to a total "h:m:s" (hours may exceed 24); the total
// becomes hours without leading zero, two-digit minutes and seconds. An empty
// total counts as "0:00:00". False, total unchanged, when a text is no time.
bool AddTourDuration(QString& total, const QString& duration);

// The tour added to the totals of its record set: durationText is the page's
// gross duration. False, totals unchanged, when the duration is no time.
bool AddTourToTotals(TTotType& totals, const THRMGenType& tour, const QString& durationText);

// True for a time box left blank in its mask ("  :  :  ", "::").
bool IsBlankTime(const QString& text);

// The duration the year balance gets: the net time unless it is "00:00:00"
// or blank, else the gross duration.
QString YearBalanceDuration(const QString& netTime, const QString& duration);

// The recording's date text as the tour database files it: a two-digit year
// ("02.05.10", as a Sigma log writes it) widened as the record sets widen it
// (95-99 to 19xx, else 20xx); "dd.mm.yyyy" and other texts as they are.
QString StoredTourDate(const QString& dateText);

// The stored name of a profile file: a name longer than 20 characters becomes
// its first 16 characters + ".kvq"; when that name is taken in the profile
// folder, a free name of at most 20 characters (UniqueProfileFileName).
QString StoredProfileFileName(const QString& name);

// ---- Storing ---------------------------------------------------------------------

enum class StoreMode { ByTimeAxis = 0, Bike = 1, Hiking = 2, WithoutYearBalance = 3 };

// What storing asks of the rest of the program; each has a default.
struct TourStoringHooks {
  // Every question (default: Dialogs().ask).
  std::function<DialogAnswer(DialogKind, const QString& title, const QString& text, DialogButtons)> Ask;
  // The main window shows a year chart instead of the profile (default false).
  std::function<bool()> YearChartShown;
  // The current user's name (default "": not the master user).
  std::function<QString()> CurrentUserName;
};
TourStoringHooks& TourStoring();

// "Kalenderaufnahme": the loaded tour into its day of the bike (hiking false)
// or hiking year balance only, from the page's comment, net time and average
// heart rate; the year page then shows that year again. False when no
// recording is loaded or the user kept an existing entry.
bool StoreTourInYearBalanceOnly(TTourEntryPage& page, bool hiking);

// Stores the tour of the page's window. True once all checks and questions
// were passed (the store itself may still have failed, which was reported).
bool Uebernahme(TTourEntryPage& page, StoreMode mode);
