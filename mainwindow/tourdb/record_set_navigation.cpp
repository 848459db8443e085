/*
 * Moves RecordCursor through the open record set and loads the profile of the tour it lands on. A
 * step notes the old cursor, raises a StepGuard, lets a service from RecordSetNavigation move the
 * cursor and return a file name, and hands that name to OpenRecordTour. Tours sit one record above
 * their position, so record 2 is the first tour and record N + 1 the last of N; the fixed cursor
 * values below follow from this. The second half binds these steps to menu rows, shortcuts and
 * gestures and refreshes the label.
 */
#include "mainwindow/tourdb/record_set_navigation.h"

#include "mainwindow/frame/command_table.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/import/other_ways_in.h"
#include "mainwindow/tourdb/record_set_chooser.h"
#include "mainwindow/view/gestures.h"
#include "mainwindow/view/key_map.h"
#include "model/data_folders.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/path_lookup.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/stored_names.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

bool RecordStepReady = true;

namespace {

// The open target is looked up inside the lambda, at each load, so a target changed later is
// respected.
RecordSetNavigationServices DefaultServices() {
  RecordSetNavigationServices services;
  services.NextRecord = [](int& record, bool quiet, QString& name) { NextRecord(record, quiet, name); };
  services.PreviousRecord = [](int& record, bool quiet, QString& name) { PreviousRecord(record, quiet, name); };
  services.ListRecordSets = [](QStringList& list) { OpenRecordSet(&list, false, true); };
  services.SaveQuestion = [] { return ChangeAbfrage(); };
  services.LoadProfile = [](const QString& path) { return CurrentOpenTarget().LoadProfileFile(true, false, path); };
  services.TakeOverCicloTour = [] { return ImportCicloTourDatabase(); };
  return services;
}

// Counts as 0 while no totals exist, which also empties the position label.
int TourCount() { return RecordSetTotals ? RecordSetTotals->TourCount : 0; }

// The stores answer a step past either end with a marker instead of a file name; neither it nor an
// empty name may reach the loader.
bool IsTourName(const QString& name) { return !name.isEmpty() && name != EndOfRecordSetMarker; }

// Sets RecordStepReady back however the step ends.
class StepGuard {
 public:
  // Create it only after RecordStepReady was found true. The destructor sets the flag without
  // looking at its former value, so a nested guard would reopen stepping while the outer step
  // still runs.
  StepGuard() { RecordStepReady = false; }
  ~StepGuard() { RecordStepReady = true; }
  StepGuard(const StepGuard&) = delete;
  StepGuard& operator=(const StepGuard&) = delete;
};

// Loads the tour's profile after the save question. Cancelled, the cursor
// goes back to where it stood before the command, so the label and the
// next step still agree with the tour on view (also after a wrap-around).
bool OpenRecordTour(const QString& tourFile, int cursorBefore) {
  RecordSetNavigationServices& services = RecordSetNavigation();
  // An unset question counts as consent, while an unset loader further down counts as a failed
  // load.
  if (services.SaveQuestion && !services.SaveQuestion()) {
    RecordCursor = cursorBefore;
    return false;
  }
  // A name read from a record never leads out of the profile folder.
  if (!IsSafeStoredName(tourFile) || Options.ProfileFolder.isEmpty()) return false;
  const QString path = ResolveCaseInsensitive(IncludeBackslash(Options.ProfileFolder) + tourFile);
  return services.LoadProfile && services.LoadProfile(path);
}

// Moves record in place and returns the file name found there. With the service unset the name
// stays empty, and IsTourName then stops the step.
QString Step(bool forward, int& record) {
  QString name;
  RecordSetNavigationServices& services = RecordSetNavigation();
  auto& step = forward ? services.NextRecord : services.PreviousRecord;
  if (step) step(record, true, name);
  return name;
}

// A step back from record; past the first tour the last one (NextRecord from
// the tour count).
QString StepBackWithWrap() {
  QString name = Step(false, RecordCursor);
  // With 10 tours, a step back from record 2 meets the marker; the cursor is set to 10 and one
  // step forward gives record 11, the last tour. The wrap is tried once, so a marker from the
  // second step goes to the caller, which loads nothing.
  if (name == EndOfRecordSetMarker) {
    RecordCursor = TourCount();
    name = Step(true, RecordCursor);
  }
  return name;
}

}  // namespace

RecordSetNavigationServices& RecordSetNavigation() {
  // Built on first use and returned by reference, so a member replaced by a caller stays replaced
  // until ResetRecordSetNavigation.
  static RecordSetNavigationServices services = DefaultServices();
  return services;
}

void ResetRecordSetNavigation() { RecordSetNavigation() = DefaultServices(); }

QString RecordPositionText() {
  if (RecordCursor <= 0 || TourCount() <= 0 || Options.RecordSetName.isEmpty()) return {};
  // Record 4 of a set with 10 tours reads "(3/10)".
  return QStringLiteral("(%1/%2)").arg(RecordCursor - 1).arg(TourCount());
}

bool StepToNextRecord() {
  if (!RecordStepReady) return false;
  // Taken before the cursor is touched, even by the -1 correction below, so a cancelled save
  // question restores exactly the old state.
  const int before = RecordCursor;
  // From an unknown position the step starts at record 1, just before the first tour, so it
  // arrives at record 2.
  if (RecordCursor == -1) RecordCursor = 1;
  // Lives until the return expression is evaluated, so the flag also covers the save question and
  // the load.
  StepGuard guard;
  QString name = Step(true, RecordCursor);
  if (name == EndOfRecordSetMarker) {
    // Past the last tour the search starts again before the first one.
    RecordCursor = 1;
    name = Step(true, RecordCursor);
  }
  return IsTourName(name) && OpenRecordTour(name, before);
}

bool StepToPreviousRecord() {
  if (!RecordStepReady) return false;
  const int before = RecordCursor;
  StepGuard guard;
  const QString name = StepBackWithWrap();
  return IsTourName(name) && OpenRecordTour(name, before);
}

// With 12 tours, " 7 " gives 7, "0" gives 1 and "99" gives 12. Letters, an empty text or a number
// too large for int give no value, so the caller can tell a bad entry from a clamped one.
std::optional<int> ParseRecordPosition(const QString& text, int tourCount) {
  bool ok = false;
  int value = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  if (value < 1) value = 1;
  if (value > tourCount) value = tourCount;
  return value;
}

bool JumpToRecordPosition(int position) {
  if (!RecordStepReady) return false;
  const int before = RecordCursor;
  const int count = TourCount();
  // Clamped again, because callers need not have gone through ParseRecordPosition.
  if (position < 1) position = 1;
  if (position > count) position = count;
  StepGuard guard;
  // Record position + 2, one step back: the tour at the position.
  RecordCursor = position + 2;
  // For position 5 the cursor starts at 7 and the step back ends on record 6, which the label
  // shows as 5.
  const QString name = StepBackWithWrap();
  return IsTourName(name) && OpenRecordTour(name, before);
}

bool OpenFirstRecord() {
  if (!RecordStepReady) return false;
  const int before = RecordCursor;
  StepGuard guard;
  // One step back from 3 is record 2, the first tour. This goes through Step directly, so a marker
  // ends the command instead of wrapping to the last tour.
  RecordCursor = 3;
  const QString name = Step(false, RecordCursor);
  return IsTourName(name) && OpenRecordTour(name, before);
}

bool OpenLastRecord() {
  if (!RecordStepReady) return false;
  const int before = RecordCursor;
  StepGuard guard;
  // With 10 tours the cursor starts at 12 and steps back to 11, the last tour.
  RecordCursor = TourCount() + 2;
  const QString name = Step(false, RecordCursor);
  return IsTourName(name) && OpenRecordTour(name, before);
}

// ---- The position label ---------------------------------------------------------

void TFormTrailvex::ShowRecordPosition() {
  if (!lblPosition) return;
  // Without a position the label is emptied, so it never shows the place of
  // a set that is no longer open.
  const QString text = RecordPositionText();
  lblPosition->setText(text);
  lblPosition->setVisible(!text.isEmpty());
}

// ---- Commands -------------------------------------------------------------------

namespace {

// With the comparison overlay on, the menu's steps shift the overlay as Alt
// with the arrow key does.
bool ShiftsOverlay(TFormTrailvex& form, QAction* sender, int key) {
  // A call without a sending action never shifts the overlay; it steps through the tours even in
  // compare mode. True tells the caller that the command is done.
  if (!sender || !Options.CompareMode) return false;
  FormKeyDown(form, key, Qt::AltModifier);
  return true;
}

void NchsterDatensatz1Click(TFormTrailvex& form, QAction* sender) {
  if (ShiftsOverlay(form, sender, Qt::Key_Right)) return;
  // StepToNextRecord tests this too; returning here also keeps the label from being rewritten
  // while another step has moved the cursor but not finished.
  if (!RecordStepReady) return;
  StepToNextRecord();
  // Written whether or not a tour was loaded, since the cursor is the source of the text.
  form.ShowRecordPosition();
}

void VorhergehendenDatensatzanspringen1Click(TFormTrailvex& form, QAction* sender) {
  if (ShiftsOverlay(form, sender, Qt::Key_Left)) return;
  if (!RecordStepReady) return;
  StepToPreviousRecord();
  form.ShowRecordPosition();
}

void GehezuPosition1Click(TFormTrailvex&) {
  const int count = TourCount();
  // The prompt is prefilled with the last position, so confirming it unchanged jumps to the last
  // tour.
  QString text = QString::number(count);
  if (!Dialogs().inputText(QStringLiteral("Springe zur Position"),
                           QStringLiteral("Position eingeben (1...%1)").arg(count), text))
    return;
  const std::optional<int> position = ParseRecordPosition(text, count);
  if (!position) return;
  // The label is left as it is; the loaded tour's redraw writes it.
  JumpToRecordPosition(*position);
}

void mnuDatensatzdateiauswhlen1Click(TFormTrailvex& form) {
  QStringList names;
  if (RecordSetNavigation().ListRecordSets) RecordSetNavigation().ListRecordSets(names);
  if (!names.isEmpty()) {
    SortRecordSetNames(names);
    TRecordSetChooser chooser(names, Options.RecordSetName, &form);
    if (chooser.ShowModal() == QDialog::Accepted) {
      // The count comes before the label, whose text contains it.
      LoadRecordCount();
      form.ShowRecordPosition();
      form.UpdateMainCaptionNow();
    }
  }
  QApplication::processEvents();
}

void mnu_KonvertiereCicloTourDatenbank1Click(TFormTrailvex& form) {
  const auto& takeOver = RecordSetNavigation().TakeOverCicloTour;
  // 16 reports a completed take-over; any other answer ends the command without a message, and the
  // program keeps running.
  if (!takeOver || takeOver() != 16) return;
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                        QStringLiteral("Die aktuelle CicloTour-Datenbank wurde übernommen.\r\n\r\n"
                                       "Das Programm beendet sich nun selbstständig und muss neu gestartet werden,\r\n"
                                       "um die Datenbankkonvertierung abzuschliessen."));
  QApplication::processEvents();
  form.close();
}

void SetKey(TFormTrailvex& form, const char* name) {
  QAction* action = form.Command(QString::fromLatin1(name));
  if (!action) return;
  // The key is derived from the action's own object name, so a renamed action needs a matching
  // entry there.
  action->setShortcut(RecordStepShortcut(action->objectName()));
  action->setShortcutContext(Qt::WindowShortcut);
  // A menu's items are not on view; the window carries the key.
  if (!form.actions().contains(action)) form.addAction(action);
}

}  // namespace

void BindRecordSetNavigationCommands(TFormTrailvex& form) {
  // The handlers hold the form by reference and are registered with that same form.
  form.RegisterHandler(QStringLiteral("NchsterDatensatz1Click"),
                       [&form](QAction* sender) { NchsterDatensatz1Click(form, sender); });
  form.RegisterHandler(QStringLiteral("VorhergehendenDatensatzanspringen1Click"),
                       [&form](QAction* sender) { VorhergehendenDatensatzanspringen1Click(form, sender); });
  form.RegisterHandler(QStringLiteral("GehezuPosition1Click"), [&form](QAction*) { GehezuPosition1Click(form); });
  form.RegisterHandler(QStringLiteral("mnuDatensatzdateiauswhlen1Click"),
                       [&form](QAction*) { mnuDatensatzdateiauswhlen1Click(form); });
  form.RegisterHandler(QStringLiteral("mnu_KonvertiereCicloTourDatenbank1Click"),
                       [&form](QAction*) { mnu_KonvertiereCicloTourDatenbank1Click(form); });

  SetKey(form, "VorhergehendenDatensatzanspringen1");
  SetKey(form, "NchsterDatensatz1");

  // The gestures ignore whether a tour was loaded and, like the jump, do not write the label
  // themselves.
  GestureHooks().FirstRecord = [](TFormTrailvex&) { OpenFirstRecord(); };
  GestureHooks().LastRecord = [](TFormTrailvex&) { OpenLastRecord(); };
}
