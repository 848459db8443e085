/*
 * Hands stored tours to an outside evaluation program and to the program's own comparison,
 * chaining, playlist and preview pictures. PrepareAndStartAnalysis puts the data file's path on
 * the clipboard and Anwendungs starts the program; on Windows WindowStep can then type the keys
 * that paste this path. The Polar PPP program instead gets the file as an argument. Starting and
 * waiting go through the hooks of OutsidePrograms, which replace the built-in ways when set.
 * Stored names pass IsSafeStoredName before a path is made from them.
 */
#include "tourdb/frame/outside_programs.h"

#include "model/advisor_box.h"
#include "model/concatenate_merge.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/partial_profile_readers.h"
#include "model/pictures.h"
#include "model/playlist_helpers.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "model/string_utils.h"
#include "platform/dialog_service.h"
#include "platform/imaging.h"
#include "tourdb/frame/tour_database_links.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/stored_names.h"

#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <stdexcept>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

constexpr int kWaveStarted = 18;
constexpr int kWaveCopied = 17;
constexpr int kWaveSaved = 8;

void Inform(const QString& text) {
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"), text);
}

// The program runs on its own after this one ends, with its own folder as working directory. pid
// may be null when the caller does not need it.
bool DefaultStart(const QString& program, const QStringList& arguments, qint64* pid) {
  return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath(), pid);
}

// Waits in a local event loop, so the windows go on painting and reacting meanwhile.
void DefaultWait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool StartProgram(const QString& program, const QStringList& arguments, qint64* pid) {
  const auto& start = OutsidePrograms().Start;
  return start ? start(program, arguments, pid) : DefaultStart(program, arguments, pid);
}

void WaitMs(int ms) {
  const auto& wait = OutsidePrograms().Wait;
  if (wait)
    wait(ms);
  else
    DefaultWait(ms);
}

#ifdef Q_OS_WIN
// Waits until the started program takes input (no limit, as its own start
// may take long).
void WaitForInput(qint64 pid) {
  // A start hook may leave the number at 0, and then there is no process to wait for.
  if (pid <= 0) return;
  // WaitForInputIdle needs a handle with these rights. If the process cannot be opened, the wait
  // is simply left out.
  if (HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, DWORD(pid))) {
    WaitForInputIdle(process, INFINITE);
    CloseHandle(process);
  }
}

// The keys go to whichever window has the focus, not to a chosen program, so BringToFront must
// have succeeded before any are sent.
void Key(BYTE key, bool down) { keybd_event(key, 0, down ? 0 : KEYEVENTF_KEYUP, 0); }
void Press(BYTE key) {
  Key(key, true);
  Key(key, false);
}
void PressWith(BYTE held, BYTE key) {
  Key(held, true);
  Press(key);
  Key(held, false);
}

// The keys that open the file whose path is on the clipboard.
void SendOpenKeys(bool advisor) {
  // The two programs need different keys to get to their open command. After that both are served
  // alike: Shift+Insert pastes the path from the clipboard and Return confirms it.
  if (advisor) {
    Press(VK_ESCAPE);
    PressWith(VK_MENU, 'D');
    MainWindow().ProcessEvents();
    Press(192);
  } else {
    PressWith(VK_MENU, 'D');
    MainWindow().ProcessEvents();
    Press('F');
  }
  MainWindow().ProcessEvents();
  PressWith(VK_SHIFT, VK_INSERT);
  MainWindow().ProcessEvents();
  Press(VK_RETURN);
}

// False when no window of this class exists and also when Windows refuses to bring it forward.
bool BringToFront(const wchar_t* windowClass) {
  HWND window = FindWindowW(windowClass, nullptr);
  return window && SetForegroundWindow(window);
}
#endif

// The window step after the start: the maker's window to the front and,
// with "Autostart", the keys typed into it. Only Windows has the services.
void WindowStep(bool withMessages) {
#ifdef Q_OS_WIN
  // The extension set for data files tells which maker's program is expected; " HRM" counts as
  // "hrm" here.
  const bool advisor = Options.ExternalFileExt.trimmed().toLower() == QLatin1String("hrm");
  if (BringToFront(advisor ? L"PolarTrAdvisor" : L"TMainForm")) {
    if (Options.EvaluatorAutostart) SendOpenKeys(advisor);
  } else if (withMessages) {
    Inform(advisor ? QStringLiteral("\rPolar Advisor Software konnte nicht aufgerufen werden.")
                   : QStringLiteral("\rHactronic Software konnte nicht aufgerufen werden."));
  }
#else
  Q_UNUSED(withMessages);
#endif
}

}  // namespace

// One set of hooks for the whole program, built on first use; callers change it through the
// reference.
OutsideProgramHooks& OutsidePrograms() {
  static OutsideProgramHooks hooks;
  return hooks;
}

QString OutsideProgramPath(const QString& setting) { return WithoutSurroundingQuotes(setting); }

// The path is lowered for the comparison, so the pattern has to stay in lower case.
bool IsPolarPppProgram(const QString& program) { return program.toLower().contains(QLatin1String("polar 32.exe")); }

// Drops the folder and the last extension: "tour.abc" with "hrm" gives "tour.hrm". A dot in first
// place does not count as the start of an extension.
QString OutsideDataFileName1(const QString& profileName, const QString& extension) {
  const QString bare = QFileInfo(profileName).fileName();
  const int dot = bare.lastIndexOf(QLatin1Char('.'));
  return (dot > 0 ? bare.left(dot) : bare) + QLatin1Char('.') + extension;
}

// Takes the date as dd.mm.yyyy and builds yymmdd plus "01": "24.07.2009" with "hrm" gives
// "09072401.hrm". A text under 10 characters gives an empty name.
QString OutsideDataFileName2Text(const QString& dateText, const QString& extension) {
  if (dateText.size() < 10) return {};
  return dateText.mid(8, 2) + dateText.mid(3, 2) + dateText.left(2) + QStringLiteral("01.") + extension;
}

bool OutsideProgramReady() {
  const QString program = OutsideProgramPath(Options.ExternalEvaluator);
  return !program.trimmed().isEmpty() && QFileInfo(program).isFile();
}

// Looks for the same two names as the Polar PPP branch of Anwendungs, but keeps only whether
// something was found.
bool OutsideDataFileFound(const QString& profileName, const QString& dateText) {
  if (profileName.isEmpty() || !IsSafeStoredName(profileName)) return false;
  QStringList found;
  return FindInProgramFolders(OutsideDataFileName1(profileName, Options.ExternalFileExt),
                              OutsideDataFileName2Text(dateText, Options.ExternalFileExt), found);
}

OutsideStart Anwendungs(const QString& profileName, const QString& dateText) {
  const QString program = OutsideProgramPath(Options.ExternalEvaluator);
  MainWindowServices& window = MainWindow();

  if (!IsPolarPppProgram(program)) {
    qint64 pid = 0;
    // No program set is a program that cannot be started: the user hears
    // why the command did nothing.
    if (program.trimmed().isEmpty() || !StartProgram(program, {}, &pid)) {
      Inform(QStringLiteral("\rExternes Programm konnte nicht aufgerufen werden."));
      return OutsideStart::Failed;
    }
    PlayWaveResource(kWaveStarted);
    window.ProcessEvents();
    // An optional pause of 3 seconds. The windows stay alive during it, and events are processed
    // before and after.
    if (Options.EvaluatorStartDelay) WaitMs(3000);
    window.ProcessEvents();
#ifdef Q_OS_WIN
    // The program must be taking input before WindowStep looks for its window and types into it.
    WaitForInput(pid);
#endif
    WindowStep(true);
    return OutsideStart::Started;
  }

  // The Polar PPP software opens the data file it is given.
  window.SetCursor(CursorShape::Hourglass);
  // This stays the result when the name is empty or refused, or when no file is found; the caller
  // learns it from the return value alone, as no box is shown.
  OutsideStart result = OutsideStart::NoDataFile;
  QStringList arguments;
  if (!profileName.isEmpty() && IsSafeStoredName(profileName) &&
      FindInProgramFolders(OutsideDataFileName1(profileName, Options.ExternalFileExt),
                           OutsideDataFileName2Text(dateText, Options.ExternalFileExt), arguments)) {
    if (StartProgram(program, arguments, nullptr)) {
      result = OutsideStart::Started;
#ifdef Q_OS_WIN
      BringToFront(L"PolarPPSW3Class");
#endif
    } else {
      result = OutsideStart::Failed;
      Inform(QStringLiteral("\rPolar PPP Software konnte nicht aufgerufen werden."));
    }
  }
  // Reached with each of the three results, so the hourglass never stays behind.
  window.SetCursor(CursorShape::Default);
  return result;
}

OutsideStart PrepareAndStartAnalysis(const QString& profileName, const QString& dateText) {
  const QString program = OutsideProgramPath(Options.ExternalEvaluator);
  // The clipboard has to be filled before the start, because the keys typed during Anwendungs
  // paste it. The Polar PPP program needs no path there.
  if (!IsPolarPppProgram(program))
    if (QClipboard* clipboard = QGuiApplication::clipboard())
      clipboard->setText(Options.ExternalDataPath + OutsideDataFileName1(profileName, Options.ExternalFileExt));
  return Anwendungs(profileName, dateText);
}

// Needs a loaded recording to compare with. The AfterOverlay hook is called only when the second
// profile was loaded.
bool OverlayStoredTour(const QString& profileName) {
  if (!Options.RecordingLoaded || profileName.isEmpty()) return false;
  if (!IsSafeStoredName(profileName)) return false;
  EnsureCompareRecording();
  if (!LoadCompareProfile(IncludeBackslash(Options.ProfileFolder) + profileName)) {
    // The loaded recording stays; only the comparison goes.
    ReleaseCompareRecording();
    Options.CompareMode = false;
    // It was true on entry, as the first check requires, and is set again after the failed load.
    Options.RecordingLoaded = true;
    return false;
  }
  if (OutsidePrograms().AfterOverlay) OutsidePrograms().AfterOverlay();
  return true;
}

bool ChainStoredTour(const QString& profileName) {
  if (!Options.RecordingLoaded || profileName.isEmpty()) return false;
  if (!IsSafeStoredName(profileName)) return false;
  const bool appended = ConcatenateProfile(IncludeBackslash(Options.ProfileFolder) + profileName) == 1;
  // Called whether or not the profile was appended, unlike AfterOverlay.
  if (OutsidePrograms().AfterChain) OutsidePrograms().AfterChain();
  return appended;
}

bool AddStoredTourToPlaylist(const QString& profileName) {
  if (profileName.trimmed().isEmpty() || !IsSafeStoredName(profileName)) return false;
  return AddToPlaybackFile(IncludeBackslash(Options.ProfileFolder) + profileName, false);
}

void CopyPreviewPicture(const QImage& picture) {
  PlayWaveResource(kWaveCopied);
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(picture);
}

// Returns the path of the written file, or an empty text when the user declines, no recording is
// loaded, the name is refused or saving fails.
QString SavePreviewPicture(bool chartIsProfile, const QImage& preview, bool previewScaled, const QImage& chart) {
  if (!chartIsProfile) {
    TMassi advisor;
    if (advisor.Execute(QStringLiteral("Falls Sie Previewbilder anlegen wollen, ist es ratsam, bei der "
                                       "Datenübernahme die Profilansicht aktiviert zu haben.\r\rWollen Sie "
                                       "trotzdem fortfahren?\r\rPreviews können später auch manuell "
                                       "angefertigt werden."),
                        true) != kAdvisorOk)
      return {};
  }
  if (!Options.RecordingLoaded) return {};
  const QString name = OutsideDataFileName1(Options.ProfileFileName, QStringLiteral("jpg"));
  if (Options.ProfileFileName.trimmed().isEmpty() || !IsSafeStoredName(name)) return {};
  MainWindowServices& window = MainWindow();
  window.SetCursor(CursorShape::Hourglass);
  QImage picture = preview;
  // The preview itself is the fallback. It is replaced only when the chart was resampled to the
  // preview's size; an exception or a false result keeps it.
  if (Options.ResampleMode == 0 && !previewScaled && !chart.isNull() && !preview.isNull()) {
    QImage scaled(preview.size(), QImage::Format_RGB32);
    try {
      if (ResampleBitmap(chart, scaled, ResampleFilter::Lanczos, 3.0f)) picture = scaled;
    } catch (const std::runtime_error&) {
    }
  }
  const QString file = PreviewFileFor(Options.ProfileFileName);
  // Only an existing folder can hold an older preview, so the question is asked in this branch
  // alone. Declining must take back the hourglass before leaving.
  if (QFileInfo(Options.PreviewFolder).isDir()) {
    if (QFileInfo::exists(file) && Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"),
                                                 QStringLiteral("\rPreview existiert bereits! Neuanlegen?"),
                                                 DialogButtons::YesNo) != DialogAnswer::Yes) {
      window.SetCursor(CursorShape::Default);
      return {};
    }
    PlayWaveResource(kWaveSaved);
  } else {
    PlayWaveResource(kWaveSaved);
    QDir().mkpath(Options.PreviewFolder);
  }
  QString error;
  // An empty path skips the save, and the error box below stays away too.
  const bool saved = !file.isEmpty() && SaveJpegFallback(picture, file, &error);
  window.SetCursor(CursorShape::Default);
  if (!saved && !file.isEmpty())
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("\rDas Previewbild ") + QDir::toNativeSeparators(file) +
                              QStringLiteral(" konnte nicht gespeichert werden.") +
                              (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error));
  return saved ? file : QString();
}

QString SaveWindowPreview(TFormTourenDaten& window) {
  // Without the hook the tab counts as 0, which SavePreviewPicture takes as the profile view.
  const int tab = OutsidePrograms().ChartTabIndex ? OutsidePrograms().ChartTabIndex() : 0;
  QImage preview = window.StoringPreview();
  if (preview.isNull()) preview = window.Preview();
  const auto& chart = TourDatabaseHooks().ChartPicture;
  const QString file = SavePreviewPicture(tab <= 0, preview, window.State.PreviewScaled, chart ? chart() : QImage());
  if (file.isEmpty()) return file;
  window.State.ShowFirstRecord = true;
  // Both flags are set before the record set is opened again. Afterwards the window takes over
  // whatever OpenRecordSet left in the pending flag.
  RecordSetFile().ShowFirstTourPending = true;
  OpenRecordSet(&window.State.RecordSetList, true, false);
  window.State.ShowFirstRecord = RecordSetFile().ShowFirstTourPending;
  return file;
}
