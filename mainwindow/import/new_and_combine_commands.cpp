/*
 * Starts a recording from typed points, or joins a second tour to the loaded one, at its end or by
 * time. The commands check that a recording may be touched, ask their questions, and then work
 * through a replaceable table of operations, so the same flow runs with real windows or with
 * substitutes. A second tour that is no profile file is opened through the general open routine,
 * with a temporary target that notes whether it loaded. Successful combinations mark the recording
 * as modified, since the result exists in memory alone. Two further commands give the recording a
 * fixed or a dated file name.
 */
#include "mainwindow/import/new_and_combine_commands.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/import/concatenate_files.h"
#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/import/other_ways_in.h"
#include "mainwindow/view/after_load.h"
#include "mainwindow/view/view_commands.h"
#include "model/file_utils.h"
#include "model/fresh_recording.h"
#include "model/make_free.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "render/image_lists.h"
#include "ui/smalldialogs/form_merge_options.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>

#include <array>
#include <cstdlib>

// ---- Pure rules ----------------------------------------------------------------------

bool IsValidNewProfileName(const QString& name) {
  if (name.isEmpty() || name.size() > 16) return false;
  static const QString refused = QStringLiteral(".,\"<>\\|");
  for (const QChar c : name)
    if (refused.contains(c)) return false;
  return true;
}

QString WidenTwoDigitYear(const QString& date) {
  if (date.size() >= 10) return date;
  bool ok = false;
  // "05.03.97" has year 97, above 94, and becomes "05.03.1997"; "05.03.24" becomes "05.03.2024". A
  // year that is no number falls to "20" as well.
  const int year = date.mid(6, 2).toInt(&ok);
  const QString century = ok && year > 94 ? QStringLiteral("19") : QStringLiteral("20");
  return date.left(6) + century + date.mid(6);
}

std::int32_t MergeOffsetSeconds(const QString& hours, const QString& minutes, const QString& seconds) {
  static constexpr std::array<std::int64_t, 3> kWeights = {3600, 60, 1};
  const std::array<const QString*, 3> fields = {&hours, &minutes, &seconds};
  std::int64_t offset = 0;
  // Hours 1, minutes -30, seconds -15 give 3600 - 1800 + 15 = 1815: the minutes take the sign, and
  // the seconds after them count as positive.
  bool signTaken = false;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    double value = 0;
    // Seconds already summed are dropped too: "1", "x", "0" gives 0, not 3600. The caller cannot
    // tell this from a real offset of 0.
    if (!TryStrToFloat(*fields[k], value)) return 0;
    std::int64_t whole = Round(value);
    // Only the first negative field carries the sign of the offset.
    if (signTaken)
      whole = std::llabs(whole);
    else if (whole < 0)
      signTaken = true;
    offset += whole * kWeights[k];
  }
  return static_cast<std::int32_t>(offset);
}

QString CombineDialogStart(bool shift) {
  if (shift) return Options.DeviceFileFolder;
  if (Options.ProfileFolder.isEmpty()) return {};
  // The lookup ignores case and comes back empty when the file is not there; the dialog then
  // starts in the bare folder.
  const QString proposed =
      ExistingFileAnyCase(IncludeBackslash(Options.ProfileFolder) + QLatin1String(kConcateFileName));
  return proposed.isEmpty() ? Options.ProfileFolder : proposed;
}

// ---- Operations --------------------------------------------------------------------

bool RunMergeDialog(MergeSettings& settings) {
  TFormMergeZeitV dialog(DialogParentWindow());
  const int result = dialog.ShowModal();
  // The channels are settled however the dialog closed; only OK merges.
  settings.Channels = dialog.MergeChannels;
  if (result != TFormMergeZeitV::ResultOk) return false;
  settings.Hours = dialog.edH->text();
  settings.Minutes = dialog.edM->text();
  settings.Seconds = dialog.edS->text();
  settings.TimeBase = dialog.RadioGroup1Index();
  return true;
}

namespace {

// Hands every destination on to the target in use but keeps whether a tour
// was loaded, which OpenFileByExtension does not report.
class ResultKeepingTarget : public OpenTarget {
 public:
  explicit ResultKeepingTarget(OpenTarget& inner) : inner_(inner) {}
  bool LoadProfileFile(bool nameGiven, bool addToRecentFiles, const QString& file) override {
    loaded = inner_.LoadProfileFile(nameGiven, addToRecentFiles, file);
    return loaded;
  }
  void RunPresentation(const QString& file) override { inner_.RunPresentation(file); }
  void OpenArchive(const QString& file) override { inner_.OpenArchive(file); }
  // As the command line's import, with the dispatcher's answer kept.
  void Import(const QString& file) override {
    // The file is named beforehand because the Import call passes no path itself: its last
    // argument is empty.
    NameImportFile(file);
    loaded = MainWindow().Import(true, true, false, false, true, QString());
  }
  // Starts false and stays so when the open routine returns without reaching the target, as it
  // does for a picture; such a file counts as no tour.
  bool loaded = false;

 private:
  OpenTarget& inner_;
};

// The second tour of a concatenation or merge, opened by its extension.
bool OpenSecondTour(const QString& file) {
  // The target in use is replaced for this one call and put back before keeping goes out of scope.
  // Without that the global pointer would refer to a dead stack object, and the next file opened
  // would go through it.
  OpenTarget& inner = CurrentOpenTarget();
  ResultKeepingTarget keeping(inner);
  SetOpenTarget(&keeping);
  OpenFileByExtension(file);
  SetOpenTarget(&inner);
  return keeping.loaded;
}

}  // namespace

CombineOperations DefaultCombineOperations() {
  CombineOperations ops;
  ops.ConcatenateProfile = [](const QString& file) { return ::ConcatenateProfile(file); };
  ops.MergeProfile = [](const QString& file, bool timeOfDay, std::int32_t offset, std::uint8_t channels) {
    return ::MergeProfile(file, timeOfDay, offset, channels);
  };
  ops.ConcatenateFiles = [](const QString& file, bool concatenate, std::int32_t offset, bool timeOfDay,
                            std::uint8_t channels) {
    const auto outcome = Concatenation().Run(OpenSecondTour, file, concatenate, offset, timeOfDay, channels);
    // LastResult is asked for after a Combined outcome alone; other outcomes become 0, which
    // MarkCombined ignores.
    return outcome == FileConcatenation::Outcome::Combined ? Concatenation().LastResult() : 0;
  };
  ops.MergeDialog = [](MergeSettings& settings) { return RunMergeDialog(settings); };
  // The default editor takes no start coordinates, so both values are dropped, and so is its
  // return value. Neu1Click judges success by RecordingLoaded instead.
  ops.PointEditor = [](double, double) { ProgramPointEditor(); };
  ops.Unzoom = [] {
    if (TFormTrailvex* form = FormTrailvex()) Unzoom(*form);
  };
  // Asks for the keys held at this moment, not for the state at the last event Qt delivered.
  ops.Modifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
  return ops;
}

CombineOperations& CombineOps() {
  // Built on first use and shared from then on, so a member replaced through the reference stays
  // replaced until ResetCombineOperations assigns the defaults again.
  static CombineOperations ops = DefaultCombineOperations();
  return ops;
}

void ResetCombineOperations() { CombineOps() = DefaultCombineOperations(); }

// ---- Commands --------------------------------------------------------------------------

namespace {

bool IsProfileFile(const QString& file) { return UpperFileExtension(file) == QLatin1String(".KVQ"); }

// A run holds the recording: waiting for its raw-data window it says so.
bool CombineHoldsRecording() { return RefusedWhileCombineWaits() || ConcatenationBusy(); }

// A combined recording is saved nowhere yet (with Ctrl the appended file may
// even be deleted): the save question must come before it is dropped.
void MarkCombined(int result) {
  if (result != 1) return;
  Options.Modified = true;
  MainWindow().MarkModified();
}

// The open dialog of both commands (OpenKVQ); empty when cancelled.
QString ChooseSecondTour(const QString& title, bool shift) {
  int filterIndex = 1;
  return Dialogs().chooseOpenFileWithFilter(title, CombineDialogStart(shift), ImportFileFilter(), filterIndex);
}

void SetCommandImage(TFormTrailvex& form, const QString& name, int image) {
  QAction* action = form.Command(name);
  if (!action) return;
  // The index is stored even when no picture belongs to it; the icon changes only for an index
  // inside the list whose image is not null.
  action->setProperty("ImageIndex", image);
  const QVector<QImage> symbols = BuiltInSymbolList();
  if (image >= 0 && image < symbols.size() && !symbols[image].isNull())
    action->setIcon(QIcon(QPixmap::fromImage(symbols[image])));
}

// The state a profile typed in the point editor is shown in.
void ShowNewProfile(TFormTrailvex& form, const QString& fileName) {
  form.SetCursor(CursorShape::Hourglass);
  if (Options.Modified) form.MarkModifiedNow();
  // The format already yields ten characters, so WidenTwoDigitYear returns this date unchanged.
  RecordingInfo->Date = WidenTwoDigitYear(ClockToday().toString(QStringLiteral("dd.MM.yyyy")));
  RecordingInfo->StartTime = ClockNow().time().toString(QStringLiteral("HH:mm:ss"));
  RecordingInfo->MinTemperature = 0;
  RecordingInfo->MaxTemperature = 0;

  Options.ProfileFileName = fileName;
  form.SetPanelText(9, QString());
  form.UpdateMainCaptionNow();
  for (const char* name : {"Karte1", "Karte2", "Map", "Senden1"}) form.EnableCommand(QLatin1String(name), false);
  form.EnableProfileCommandsNow();

  // Typed points carry no usable times: the chart stays over distance.
  Options.TimeAxis = false;
  SetCommandImage(form, QStringLiteral("SpeedItem18"), AxisImageDistance);
  form.EnableCommand(QStringLiteral("SpeedItem18"), false);
  form.EnableCommand(QStringLiteral("WegZeitachse1"), false);
  form.Label21->hide();
  form.Label22->hide();
  form.SpinSliderButton2->hide();
  form.EnableCommand(QStringLiteral("SpeedItem1"), true);
  form.EnableCommand(QStringLiteral("Seziermode"), true);
  // Neu1Click set this flag for the time in the editor; with the profile accepted, manual entry is
  // over.
  Options.ManualEntry = false;

  // The editor leaves one sample beyond the last point; a single point
  // stays.
  if (LastSample > 0) --LastSample;
  Options.ViewStart = 0;
  // The bounds keep the index inside the array even if LastSample is negative or beyond
  // MaxSamples.
  Options.ViewEnd = Recording->Distance[qBound(0, LastSample, MaxSamples)];
  SetDistanceAxisStep(static_cast<std::int32_t>(Round(Options.ViewEnd)));
  Options.FullXScale = Options.XScale;
  Options.SectionLength = Options.XScale;

  form.SetPanelText(9, QString());
  form.ApplyDefaultBackgroundNow();
  form.ProofMode(true);
  if (form.IsCommandChecked(QStringLiteral("N3DProfil1")))
    form.DrawProfile3D();
  else
    form.DrawProfile2D();
  form.SetCursor(CursorShape::Default);
}

}  // namespace

// Every question comes before MakeFree: a cancelled dialog or a refused name leaves the loaded
// recording as it was. Afterwards the flags describe a manual entry, the editor fills the
// recording, and ShowNewProfile puts it on view.
void Neu1Click(TFormTrailvex& form) {
  // A concatenation waiting for its second tour still needs the recording.
  if (CombineHoldsRecording() || !ChangeAbfrage()) return;
  QString name;
  if (!Dialogs().inputText(QStringLiteral("Neues Profil anlegen"),
                           QStringLiteral("Dateinamen (ohne Erweiterung) eingeben"), name))
    return;
  if (!IsValidNewProfileName(name)) {
    PlayWarningSound();
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QStringLiteral("\rUngültiger Dateiname"));
    return;
  }
  const QString fileName = name + QStringLiteral(".kvq");

  MakeFree();
  // Cleared here so that after the editor it tells whether a profile was really typed; a value
  // left from the old recording would pass the test at the end.
  Options.RecordingLoaded = false;
  Options.DataMode = 6;  // manual entry
  Options.DataSourceType = 6;
  Options.ProfileFileName = fileName;
  Options.ManualEntry = true;

  CombineOps().PointEditor(0, 0);
  form.ProcessEvents();

  if (Options.RecordingLoaded && Recording && RecordingInfo) ShowNewProfile(form, fileName);
}

void ConcatenateTours() {
  if (!Options.RecordingLoaded || CombineHoldsRecording()) return;
  CombineOperations& ops = CombineOps();
  // Read before any dialog opens, because the user may have let go of the keys by the time the
  // dialogs close.
  const Qt::KeyboardModifiers keys = ops.Modifiers();
  const bool ctrl = keys.testFlag(Qt::ControlModifier);
  const bool shift = keys.testFlag(Qt::ShiftModifier);
  if (!ChangeAbfrage()) return;

  const QString file = ChooseSecondTour(QStringLiteral("Dateien verketten"), shift);
  if (file.isEmpty()) return;
  // Stays 0 for a file that is not a profile, so the offer to delete below is made for appended
  // .kvq files alone.
  int appended = 0;
  if (IsProfileFile(file)) {
    appended = ops.ConcatenateProfile(file);
    MarkCombined(appended);
  } else {
    MarkCombined(ops.ConcatenateFiles(file, true, 0, false, 0));
  }
  ops.Unzoom();

  // Deleting needs three things: the append succeeded, Ctrl was held at the start, and the user
  // answers Yes.
  if (appended == 1 && ctrl &&
      Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"),
                    QStringLiteral("Soll die verkettete KVQ-Datei gelöscht werden?"),
                    DialogButtons::YesNo) == DialogAnswer::Yes)
    DeleteFilesSilent(file);
}

// Both modes check the base tour and ask for the merge settings. Mode 1 then merges the given file
// and returns, with no save question, file dialog or unzoom, since it runs inside a concatenation.
// Mode 0 goes on to ask about unsaved changes and for the file. A refusal or a cancelled dialog
// returns 0.
int MergeTours(int mode, const QString& file) {
  if (!Options.RecordingLoaded || !Recording) return 0;
  // Mode 1 comes from the running concatenation itself.
  if (mode != 1 && CombineHoldsRecording()) return 0;
  CombineOperations& ops = CombineOps();
  const bool shift = ops.Modifiers().testFlag(Qt::ShiftModifier);

  // A zero time at the third sample is taken to mean that the base tour has no times, and without
  // them there is nothing to align the second tour by.
  if (Recording->Seconds[2] == 0) {
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                          QStringLiteral("Die Basistour enthält keine Zeitwertparameter!\r\n\r\n"
                                         "Eine Zusammenführung ist daher nicht möglich."));
    return 0;
  }

  MergeSettings settings;
  if (!ops.MergeDialog(settings)) return 0;
  const std::int32_t offset = MergeOffsetSeconds(settings.Hours, settings.Minutes, settings.Seconds);
  // From here on the radio index is a plain flag: index 0, "Uhrzeit", is true, and any other index
  // is false.
  const bool timeOfDay = settings.TimeBase == 0;
  const std::uint8_t channels = settings.Channels;

  if (mode == 1) {
    const int merged = ops.MergeProfile(file, timeOfDay, offset, channels);
    MarkCombined(merged);
    return merged;
  }

  if (!ChangeAbfrage()) return 0;
  const QString chosen = ChooseSecondTour(QStringLiteral("Touren zusammenführen (Mergen)"), shift);
  if (chosen.isEmpty()) return 0;
  // The two operations take offset and timeOfDay in opposite order. Both types convert to each
  // other silently, so swapped arguments would still compile.
  const int result = IsProfileFile(chosen) ? ops.MergeProfile(chosen, timeOfDay, offset, channels)
                                           : ops.ConcatenateFiles(chosen, false, offset, timeOfDay, channels);
  MarkCombined(result);
  ops.Unzoom();
  return result;
}

void SpeichernunterCONCATE1Click(TFormTrailvex& form) {
  if (!Options.RecordingLoaded) return;
  // Name and save mode must both be set before SaveProfileFile, which gets no arguments. The
  // recording keeps this name afterwards, hence the caption update.
  Options.ProfileFileName = IncludeBackslash(Options.ProfileFolder) + QLatin1String(kConcateFileName);
  ProfileSaveMode = 0;  // the name above is the path itself
  SaveProfileFile();
  form.UpdateMainCaptionNow();
}

void Dateinamengenerieren1Click(TFormTrailvex& form) {
  if (!Options.RecordingLoaded) return;
  QString name = DatedFileName(QStringLiteral(".kvq"));
  if (GPSCoordList.Count() > 0) name.prepend(QStringLiteral("GPS_"));
  // Made unique after the GPS_ prefix is added, since the prefixed name is the one that must not
  // be taken yet.
  name = UniqueFileName(name, true);
  if (name.isEmpty()) return;  // every numbered name taken
  form.AfterProfileLoaded(name, false, true);
}

// The handlers hold form by reference, so they must not be called once the form is gone.
void BindNewAndCombineCommands(TFormTrailvex& form) {
  form.RegisterHandler(QStringLiteral("Neu1Click"), [&form](QAction*) { Neu1Click(form); });
  form.RegisterHandler(QStringLiteral("KVQDateienzusammenfgen1Click"), [](QAction*) { ConcatenateTours(); });
  // The menu entry is mode 0, which asks for the file itself; the empty name is not used, and the
  // result is dropped.
  form.RegisterHandler(QStringLiteral("KVQDateienzusammenfhrenmergen1Click"),
                       [](QAction*) { MergeTours(0, QString()); });
  form.RegisterHandler(QStringLiteral("SpeichernunterCONCATE1Click"),
                       [&form](QAction*) { SpeichernunterCONCATE1Click(form); });
  form.RegisterHandler(QStringLiteral("Dateinamengenerieren1Click"),
                       [&form](QAction*) { Dateinamengenerieren1Click(form); });
  form.RegisterHandler(QStringLiteral("mnu_KVQDatenkonvertieren1Click"), [](QAction*) { ConvertAllToCompressed(); });
  // "BatchImport..." does nothing; its row stays disabled and hidden.
  form.RegisterHandler(QStringLiteral("BatchImport2Click"), [](QAction*) {});
}
