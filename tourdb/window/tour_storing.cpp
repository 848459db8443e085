/*
 * Takes the tour on the entry page into the selected record set and, depending on the mode, into
 * the year balance as well. Uebernahme first runs checks and questions that can end the store. It
 * then moves the page into RecordingInfo, adds the tour to the totals in memory, calls AppendTour,
 * writes the day of the year balance and opens the set again from the file.
 * StoreTourInYearBalanceOnly takes a shorter path that touches neither the set nor its totals.
 * Both work on the shared Options and RecordingInfo, so a recording must be loaded. The hooks of
 * TourStoring() can take over the questions.
 */
#include "tourdb/window/tour_storing.h"

#include "model/advisor_box.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "model/user_names.h"
#include "platform/format_settings.h"
#include "platform/path_lookup.h"
#include "tourdb/balance/day_values_window.h"
#include "tourdb/balance/year_page.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/year_balance_file.h"
#include "tourdb/window/tour_entry_page.h"
#include "tourdb/frame/duration_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// A set hook answers instead of the program's dialog, so a caller gets its DialogAnswer without a
// box on screen. Unset, the question goes to Dialogs().
DialogAnswer Ask(DialogKind kind, const QString& title, const QString& text, DialogButtons buttons) {
  const auto& ask = TourStoring().Ask;
  return ask ? ask(kind, title, text, buttons) : Dialogs().ask(kind, title, text, buttons);
}

// The advisor's question (Yes/No) or advice (OK); true for Yes / OK.
bool Advise(const QString& text, bool yesNo) {
  // With the hook, only the confirming button of the chosen set counts as true: Yes for a
  // question, Ok for advice. Any other answer is false.
  if (TourStoring().Ask)
    return TourStoring().Ask(DialogKind::Question, QStringLiteral("Ratgeber"), text,
                             yesNo ? DialogButtons::YesNo : DialogButtons::Ok) ==
           (yesNo ? DialogAnswer::Yes : DialogAnswer::Ok);
  TMassi advisor;
  return advisor.Execute(text, yesNo) == kAdvisorOk;
}

// Swaps the last extension for ".kvq" and drops the folder: "Touren/Alpen.2.hrm" gives
// "Alpen.2.kvq". The test dot > 0 keeps a name whose only dot comes first, so ".tour" becomes
// ".tour.kvq" and not just ".kvq".
QString KvqName(const QString& name) {
  const QString bare = QFileInfo(name).fileName();
  const int dot = bare.lastIndexOf(QLatin1Char('.'));
  return (dot > 0 ? bare.left(dot) : bare) + QStringLiteral(".kvq");
}

// The year page of the window, when it is built.
TYearPage* YearPageOf(TFormTourenDaten* window) { return window ? window->findChild<TYearPage*>() : nullptr; }

// Does nothing without a window or while its year page has not been built, so callers need not
// check either.
void ReloadYearPage(TFormTourenDaten* window, int year) {
  if (TYearPage* page = YearPageOf(window)) page->SetShownYear(year);
}

// Opens the set again: the totals come back from the file (also when nothing
// was written), the first tour is shown and the store button follows the set.
void ReopenRecordSet(TFormTourenDaten* window) {
  // OpenRecordSet takes a list even when there is no window; the local one serves for that call
  // and is then dropped.
  QStringList fallback;
  QStringList* list = window ? &window->State.RecordSetList : &fallback;
  if (window) window->State.ShowFirstRecord = true;
  // Set before the opening, which can change it; the window's own flag then takes over whatever
  // value is left.
  RecordSetFile().ShowFirstTourPending = true;
  OpenRecordSet(list, true, false);
  if (!window) return;
  window->State.ShowFirstRecord = RecordSetFile().ShowFirstTourPending;
  if (window->Links.RefreshTotals) window->Links.RefreshTotals();
  if (window->Links.RefillLogGrid) window->Links.RefillLogGrid(1);
  window->ComboBox1->setCurrentText(Options.RecordSetName);
}

}  // namespace

// One shared set of hooks, created at the first call and handed out by reference, so a hook set
// here is seen by every later store.
TourStoringHooks& TourStoring() {
  static TourStoringHooks hooks;
  return hooks;
}

// ---- Arithmetic ------------------------------------------------------------------------

bool AddTourDuration(QString& total, const QString& duration) {
  // A blank total counts as zero, which lets the first tour of an empty set be added. A blank
  // duration is refused instead, and total is written only after the conversion succeeded.
  const QString start = total.trimmed().isEmpty() ? QStringLiteral("0:00:00") : total;
  int hours = 0, minutes = 0, seconds = 0;
  if (duration.trimmed().isEmpty() || !HmsDifference(start, duration, true, hours, minutes, seconds)) return false;
  // Hours are not padded and may grow past two digits, while minutes and seconds get two: 10, 5
  // and 30 give "10:05:30", and 120, 0 and 7 give "120:00:07".
  total = QString::number(hours) + QLatin1Char(':') + QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')) +
          QLatin1Char(':') + QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
  return true;
}

// The duration is added to a copy first, because it is the only step that can fail. On false the
// totals are therefore unchanged. The heart rate and speed fields collect sums over the tours, not
// averages.
bool AddTourToTotals(TTotType& totals, const THRMGenType& tour, const QString& durationText) {
  QString duration = totals.TotalDuration;
  if (!AddTourDuration(duration, durationText)) return false;
  totals.TotalDuration = duration;
  totals.AvgHeartRateSum += tour.AvgHeartRate;
  // The moving speed goes first; a tour without one counts with its overall average. With 0 and
  // 18.5 the sum grows by 18.5.
  totals.AvgSpeedSum += tour.AvgMovingSpeed > 0 ? tour.AvgMovingSpeed : tour.AvgSpeed;
  totals.TourCount += 1;
  totals.TotalDistance += tour.Distance;
  // From here the extremes move outward only, and an equal value changes nothing. A tour's share
  // in them cannot be taken out again by subtraction.
  if (tour.MaxSpeed > totals.MaxSpeed) totals.MaxSpeed = tour.MaxSpeed;
  if (tour.PeakHeartRate > totals.PeakHeartRate) totals.PeakHeartRate = tour.PeakHeartRate;
  if (tour.MaxAltitude > totals.MaxAltitude) totals.MaxAltitude = tour.MaxAltitude;
  if (tour.MinAltitude < totals.MinAltitude) totals.MinAltitude = tour.MinAltitude;
  if (tour.MinTemperature < totals.MinTemperature) totals.MinTemperature = tour.MinTemperature;
  if (tour.MaxTemperature > totals.MaxTemperature) totals.MaxTemperature = tour.MaxTemperature;
  totals.TotalAscent += tour.Ascent;
  totals.TotalDescent += tour.Descent;
  return true;
}

// Name, heart rate and net time come straight from the page's boxes, the other values from
// RecordingInfo. The page is not taken into the recording here, so edits in other boxes do not
// reach the balance.
bool StoreTourInYearBalanceOnly(TTourEntryPage& page, bool hiking) {
  if (!Options.RecordingLoaded || !RecordingInfo) return false;
  const THRMGenType& info = *RecordingInfo;
  const QString heartRate = page.TAVP->text().trimmed();
  const QString dateText = StoredTourDate(info.Date);
  // The net time as the box shows it; one with blanks among its digits
  // shows none that could be written.
  QString movingTime;
  if (!TakeDurationBox(page.Edit30, movingTime)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Die Netto-Fahrzeit \"%1\" ist keine gültige Zeitangabe (h:mm:ss).")
                              .arg(page.Edit30->displayText()));
    return false;
  }
  const bool stored = Kalenderspeichern(
      dateText, page.TKomment->text(), YearBalanceDuration(movingTime, info.Duration), heartRate,
      KvqName(Options.ProfileFileName), static_cast<float>(info.Distance), static_cast<float>(info.AvgMovingSpeed),
      info.Ascent, StrToIntDef(heartRate, 0), info.AvgTemperature, hiking);
  // The year page is reloaded whether or not the day was stored; a date that does not parse leaves
  // it as it is.
  const QDate date = QDate::fromString(dateText, QStringLiteral("dd.MM.yyyy"));
  if (date.isValid()) ReloadYearPage(page.Window(), date.year());
  return stored;
}

// True for empty text and for an unfilled mask such as "__:__:__". Digits make it false, even
// zeros, which is why YearBalanceDuration tests "00:00:00" separately.
bool IsBlankTime(const QString& text) {
  for (const QChar c : text)
    if (c != QLatin1Char(':') && !c.isSpace() && c != QLatin1Char('_')) return false;
  return true;
}

// The net time counts when there is one, otherwise the whole duration: "00:00:00" with "1:45:00"
// gives "1:45:00".
QString YearBalanceDuration(const QString& netTime, const QString& duration) {
  if (IsBlankTime(netTime) || netTime == QLatin1String("00:00:00")) return duration;
  return netTime;
}

// Both callers parse the result as dd.MM.yyyy to find the year to reload.
QString StoredTourDate(const QString& dateText) { return WidenRecordDate(dateText.trimmed()); }

QString StoredProfileFileName(const QString& name) {
  // Names are held to 20 characters: 16 of the name plus the four of ".kvq".
  // "Alpenrundfahrt_2_Etappe.kvq" has 27 and becomes "Alpenrundfahrt_2.kvq".
  if (name.size() <= 20) return name;
  const QString cut = name.left(16) + QStringLiteral(".kvq");
  // Two long names of one beginning would share the cut name: the second
  // takes a free one instead of overwriting the first tour's profile.
  const QString existing = ExistingFileAnyCase(IncludeBackslash(Options.ProfileFolder) + cut);
  if (existing.isEmpty()) return cut;
  const QString unique = UniqueProfileFileName(name);
  return unique.isEmpty() ? cut : QFileInfo(unique).fileName();
}

// ---- Storing ------------------------------------------------------------------------------

bool Uebernahme(TTourEntryPage& page, StoreMode mode) {
  TFormTourenDaten* window = page.Window();
  // The store switches Options.TimeAxis for its own run. Restore's destructor puts the old value
  // and the normal cursor back on every return, so the early exits below need no cleanup.
  const bool savedAxis = Options.TimeAxis;
  struct Restore {
    bool axis;
    ~Restore() {
      Options.TimeAxis = axis;
      MainWindow().SetCursor(CursorShape::Default);
    }
  } restore{savedAxis};

  // 1. The preview is made from the chart the main window shows.
  const bool yearChart = TourStoring().YearChartShown && TourStoring().YearChartShown();
  // Asked only when a preview is wanted while the year chart is showing; an unset hook counts as
  // no year chart. Declining ends the store.
  if (yearChart && page.CheckBox1->isChecked() &&
      !Advise(QStringLiteral("Falls Sie Previewbilder anlegen wollen, ist es ratsam, bei der Datenübernahme die "
                             "Profilansicht aktiviert zu haben.\r\rWollen Sie trotzdem fortfahren?\r\r"
                             "Previewbilder können später auch manuell angelegt werden."),
              true))
    return false;

  // 2. The profile folder.
  if (!QFileInfo(Options.ProfileFolder).isDir()) {
    // A missing folder is created only when a path is set and the user name is not a master one.
    // Otherwise the window reports it and the store ends.
    const QString user = TourStoring().CurrentUserName ? TourStoring().CurrentUserName() : QString();
    if (Options.ProfileFolder.isEmpty() || IsMasterUserName(user)) {
      if (window) window->Dirmissingalarm();
      return false;
    }
    QDir().mkpath(Options.ProfileFolder);
  }

  // 3. The index.
  if (!QFileInfo(ResolveCaseInsensitive(RecordSetIndexPath())).isFile()) {
    PlayWarningSound();
    // The store ends here with either answer. Yes only leads to the page where a set can be
    // created, with the focus in its box; the user then starts the store again.
    if (Advise(QStringLiteral("Es wurde noch kein Tourendatensatz angelegt!\rSie müssen zuerst eine "
                              "Datensatzdatei anlegen, um Daten aufzunehmen.\r\rWollen Sie jetzt eine "
                              "Datensatzdatei anlegen?"),
               true) &&
        window) {
      window->ShowPage(TourDbPage::TotalDaten);
      if (auto* box = window->findChild<QLineEdit*>(QStringLiteral("Edit12"))) box->setFocus();
    }
    return false;
  }

  // 4. - 6. A recording, a name and the set.
  if (!Options.RecordingLoaded || !RecordingInfo) {
    PlayWarningSound();
    Advise(QStringLiteral("Es liegen keine Profildaten vor, die in die Gesamtberechnung übernommen werden "
                          "könnten."),
           false);
    return false;
  }
  if (page.TKomment->text().isEmpty()) {
    Advise(QStringLiteral("Das Feld Tourname muß einen Text enthalten!"), false);
    return false;
  }
  // A tour record holds its duration in eight characters, two of them for
  // the hours: a recording of 100 hours or more would be stored with a wrong
  // one.
  if (int recorded = 0; HmsToSeconds(RecordingInfo->Duration, recorded) && recorded >= 100 * 3600) {
    // The limit is 360000 seconds, so "99:59:59" with 359999 still passes. A text that
    // HmsToSeconds refuses is not stopped here; the duration is tested again when it is added to
    // the totals.
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Die Aufzeichnung dauert %1 Stunden. Eine Tour kann höchstens "
                                         "99:59:59 Stunden aufnehmen.\r\rDie Tour wurde nicht übernommen.")
                              .arg(RecordingInfo->Duration));
    return false;
  }
  const QString setPath = RecordSetPath(Options.RecordSetName);
  if (setPath.isEmpty() || !QFileInfo(setPath).isFile()) {
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                          QStringLiteral("\rDatensatzdatei '") + IncludeBackslash(Options.DatasFolder) +
                              Options.RecordSetName + QStringLiteral(" ' existiert nicht"));
    return false;
  }

  // 7. Bike or hiking.
  if (mode == StoreMode::Bike) Options.TimeAxis = false;
  // TimeAxis carries the choice onward: true is hiking, false is bike. The year balance step reads
  // it from there.
  if (mode == StoreMode::Hiking) Options.TimeAxis = true;
  if (mode == StoreMode::ByTimeAxis && Options.TimeAxis && RecordingInfo->Distance > 0) {
    const DialogAnswer answer =
        Ask(DialogKind::Question, QStringLiteral("Frage"),
            QStringLiteral("Diese Tour weist Wegdaten auf.\r\nWollen Sie diese Tour wirklich als Wandertour "
                           "deklarieren?\r\n\r\nDrücken Sie Nein, um die Tour als Biketour zu übernehmen."),
            DialogButtons::YesNoCancel);
    // No stores the tour as a bike tour, Yes keeps it as hiking, and anything else cancels before
    // the page is taken over.
    if (answer == DialogAnswer::No)
      Options.TimeAxis = false;
    else if (answer != DialogAnswer::Yes)
      return false;
  }

  // 8. - 10. From here the store runs; the page must convert first.
  MainWindow().SetCursor(CursorShape::Hourglass);
  // A field that does not convert stops the store before anything is
  // written: that is a failure, not a stored tour.
  if (!page.TakeIntoRecording(true)) return false;
  // Must come before the year balance step, which builds its profile name from this option and
  // would otherwise name the uncut form.
  Options.ProfileFileName = StoredProfileFileName(Options.ProfileFileName);
  THRMGenType& info = *RecordingInfo;

  // 11. The totals in memory.
  if (!RecordSetTotals) AllocateRecordingModel();
  // The durations as the page was just taken into the recording.
  if (!AddTourToTotals(*RecordSetTotals, info, info.Duration)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Die Dauer \"%1\" ist keine gültige Zeitangabe (h:mm:ss).").arg(info.Duration));
    return false;
  }

  // 12. Profile, preview, header and record.
  const bool appended = AppendTour();
  // The tour is already in the totals in memory at this point. If appending failed, the year
  // balance is skipped, and the reopening below replaces those totals with the ones in the file.
  if (appended) {
    // 13. The day of the year balance.
    if (mode != StoreMode::WithoutYearBalance) {
      const QString heartRate = page.TAVP->text().trimmed();
      // Read while the store's own setting still holds; the previous axis returns only when the
      // function ends.
      const bool hiking = Options.TimeAxis;
      const QString dateText = StoredTourDate(info.Date);
      const bool stored = Kalenderspeichern(
          dateText, info.TourName, YearBalanceDuration(info.MovingTime, info.Duration), heartRate,
          KvqName(Options.ProfileFileName), static_cast<float>(info.Distance), static_cast<float>(info.AvgMovingSpeed),
          info.Ascent, StrToIntDef(heartRate, 0), info.AvgTemperature, hiking);
      const QDate date = QDate::fromString(dateText, QStringLiteral("dd.MM.yyyy"));
      if (date.isValid()) ReloadYearPage(window, date.year());
      // The year page already shows the stored day when this window opens. It is loaded a second
      // time afterwards to pick up changes made there, except when the window's check failed.
      if (stored && Options.DayDetailAfterStore && date.isValid()) {
        DayValuesContext context;
        context.TourTemperature = page.Edit36->text();
        context.DateCaption = page.TDatum->text();
        if (Wertefenster(2, date, hiking, context) != DayValuesOutcome::CheckFailed)
          ReloadYearPage(window, date.year());
      }
    }
    // Cleared only after a successful append, so a failed one leaves the page marked as modified.
    if (window) window->State.TourPageModified = false;
  }

  // 14. The set again from the file.
  ReopenRecordSet(window);
  return true;
}
