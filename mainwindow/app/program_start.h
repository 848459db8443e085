#pragma once
// Program start and shut-down: the checks and settings that must hold before
// any window exists, the choice of the data folders, the rules applied when
// the main window is first shown, the conditions that refuse a close, and the
// per-user file association of profile files.
//
// Everything here is a plain function of its inputs or works on Options, so
// the main window only wires the steps together.

#include "model/options.h"

#include <QString>
#include <QStringList>

#include <functional>

// ---- Unit initialisation -------------------------------------------------------

inline constexpr const char* kResourceLibraryMissingText = "Pelno.dll konnte nicht geladen werden!";
inline constexpr const char* kResourceLibraryVersionText = "Falsche Pelno.dll (Version) installiert!";

// The application title set at the program entry.
inline constexpr const char* kApplicationTitle = "Trailvex für Windows";

// The number, date and time formats the whole program relies on, whatever the
// system's regional settings say.
inline constexpr const char* kForcedShortDateFormat = "dd.mm.yyyy";
inline constexpr const char* kForcedLongTimeFormat = "hh:nn:ss";

// The resource-library gate: true when the library loads and its "GetVers" is
// missing or above 100. Otherwise the error box with the matching text has been
// shown and the program must end.
bool CheckResourceLibraryGate();

// Decimal separator ",", digit grouping "." (dates and times are written by
// the time helpers in the forced formats above, never by the system locale).
void ForceProgramFormats();

// The whole unit initialisation: gate, formats, defaults of Options and of the
// loose settings. False when the program must end.
bool InitializeProgramUnit();

// The application's names, and Qt's own German texts (file dialogs, standard
// buttons) so they speak the language of the rest of the program. No display
// name is set: the toolkit would append it to every window title, and the
// titles are exactly the captions the program sets. Every combo box's list
// keeps to the rows its box asks for (InstallComboListStyle). Returns whether the
// German translation was found.
bool ConfigureApplication();

// The splash shows after the library check, for a start that opens the main
// window (not for the uninstall guard's list) and not in headless runs.
bool ShowsSplash(const QStringList& arguments, bool autoQuit);

// ---- Data folders ---------------------------------------------------------------

// What the folder choice depends on. Folders end with "/".
struct DataFolderInputs {
  bool NtFamily = true;             // this system counts as the NT family
  bool HasLocalDataFolder = false;  // a "datas" folder lies beside the executable
  QString ExeFolder;
  QString AppFolder;        // the application-data folder + "Orvexsoft/Trailvex/"
  QString DocumentsFolder;  // the documents folder (without "Trailvex/")
  QString AlternateBaseFolder;
  QString AlternateWorkFolder;
  int UseUserFolders = 0;  // "WVista"
  // Whether a folder exists; the real file system when empty.
  std::function<bool(const QString&)> FolderExists;
};

struct DataFolderChoice {
  QString BaseFolder;
  QString WorkFolder;
  int UseUserFolders = 0;
};

// The folder choice of the window creation, without touching the disk (except
// through FolderExists).
DataFolderChoice ChooseDataFolders(const DataFolderInputs& Inputs);

// The inputs of this installation: executable folder, "datas" beside it, the
// user's application-data and documents folders, and the alternate folders
// and "WVista" of Options. Linux counts as the NT family.
DataFolderInputs CurrentDataFolderInputs();

// Chooses the folders, stores them in Options, creates them and checks write
// access to the base folder (advice only). False when a folder could not be
// created.
bool SetUpDataFolders(const DataFolderInputs& Inputs);

// The folders derived when the main window is shown: "datas/" below the base
// folder with its "datapic/", "mappic/", "kmz/", "stats/", and "Connect/"
// below the work folder. The path of the last raw-data file follows the stored
// kind (0 ".dat", 1 ".daz", 2 ".hrz").
void SetDerivedFolders(TOptions& options);
// A first start has no profile folder ("KVQData"): the profile files then go
// to "KVQ Dateien" in the work folder, created when missing, instead of the
// process's current folder.
void DefaultProfileFolder(TOptions& options);
// Removes the temporaries that runs ended while writing left behind, in
// whatever folder they wrote (sparing files a running window is writing),
// and their unpacking folders; nothing else.
void RemoveTemporariesOfEndedRuns();
QString LastRawFilePath(const TOptions& options);

// The state the window creation puts into Options: the year-balance files of
// the current year, no hiking charts, never the 9x family, the HTML folder
// below the work folder.
void InitWindowCreationOptions(TOptions& options, int currentYear);

// ---- Rules of the first showing ---------------------------------------------------

// A stored maximum heart rate below 100 becomes 195.
void ApplyMaxHeartRateRule(TOptions& options);
// A screen at most 600 pixels high is a small screen.
bool IsSmallScreen(int screenHeight);
// Heart rate, temperature, speed and slope curves all on.
bool AllCurvesOn(bool heartRate, bool temperature, bool speed, bool slope);

// Font smoothing: the program never changes the system-wide switch; the
// setting only decides how the program's own fonts are drawn.
void ApplyFontSmoothing(bool smoothing);

// The greeting of the first-run advice, with the login name for "%s".
QString FirstRunAdviceText(const QString& userName);
// The login name ($USER, else $USERNAME).
QString LoginUserName();

// ---- Close ------------------------------------------------------------------------

struct CloseConditions {
  bool SaveQuestionCancelled = false;
  bool AnimationRunning = false;
  int PlaylistPackTotal = 0;
  bool ReportPreviewOpen = false;
};

// True when the close is refused; every condition counts.
bool CloseRefused(const CloseConditions& conditions);

// ---- File association ("/R") ---------------------------------------------------------

inline constexpr const char* kKvqMimeType = "application/x-trailvex-kvq";
inline constexpr const char* kDesktopFileName = "trailvex.desktop";
inline constexpr const char* kMimePackageFileName = "trailvex-kvq.xml";
inline constexpr const char* kAssociationDoneText = "Dateiverknüfpung wurde für KVQ-Dateien neu eingerichtet.";
inline constexpr const char* kAssociationFirstFailText =
    "Dateiverknüpfung kann unter Windows NT/2000 nur unter Administratorrechten angelegt werden.";
inline constexpr const char* kAssociationSecondFailText =
    "Eine Dateiverknüpfung kann unter Windows NT/2000 nur unter Administratorrechten eingerichtet "
    "werden";

struct FileAssociationTarget {
  // The user's data folder ($XDG_DATA_HOME, ~/.local/share); the entry goes to
  // "applications/", the type to "mime/packages/".
  QString DataHome;
  // The program the entry starts.
  QString Executable;
  // Run update-mime-database and xdg-mime afterwards (when installed).
  bool RunDesktopTools = true;
};

// The user's own folders and this executable.
FileAssociationTarget DefaultFileAssociationTarget();

// The desktop entry and the MIME package text.
QByteArray DesktopEntryText(const QString& executable);
QByteArray KvqMimePackageText();

// Registers ".kvq" for the current user only (never system-wide): the desktop
// entry first, then the MIME type. A failed write shows its advisor text when
// ShowMessages and ends with false.
bool RegExtension(bool ShowMessages, const FileAssociationTarget& target);
bool RegExtension(bool ShowMessages);

// True when the first argument is "/R" in any case.
bool HasRegisterSwitch(const QStringList& arguments);
// FormShow's step: "/R" registers and, on success, tells the user so.
// True when it registered.
bool HandleRegisterSwitch(const QStringList& arguments, const FileAssociationTarget& target);
