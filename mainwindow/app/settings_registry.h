#pragma once
// The settings in the registry: reading them all at start (LoadSettings), the
// full set written on demand ("als &Standard sichern"), the window state
// written at every exit (SaveWindowState), and the few values the window
// creation needs before anything else.
//
// Stored forms: texts hold numbers as decimal text and Booleans as "0"/"1"
// (true only for 1); lists are one text of fields joined by a separator; dwords
// are integers (a Boolean dword is true when not 0); "PLS" is 8 bytes of an
// IEEE double. Decimal numbers in texts carry the program's decimal comma.
//
// Reading tests every value for presence first; a missing value keeps its
// current value. A value that is present but does not convert ends the
// reading of the main key there, except in the guarded groups, which fall
// back to their defaults and go on. So a store holding only what the program
// wrote at its last exit restores all of it.

#include "model/options.h"
#include "platform/registry_store.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class TUserProfile;

// Check states and visibility of the main window's menu items and tool
// buttons that the registry keeps, by component name ("Pulskurve1",
// "Tableiste1", ...). The main window applies them after LoadSettings and
// fills them from its actions before a writer runs.
struct MenuStates {
  QMap<QString, bool> Checked;
  QMap<QString, bool> Visible;
  // The tip of the day shows at start ("Tip").
  bool TipAtStart = true;

  // The stored state, or the item's initial state in the main window.
  bool IsChecked(const QString& Name) const;
  void SetChecked(const QString& Name, bool Checked);
};

// The initial check state of a menu item the registry keeps, as the main
// window is built.
bool DefaultMenuCheck(const QString& Name);

// Sides of a speed bar as stored in "Speed" and "Speed2".
enum BarSide { BarLeft = 1, BarRight = 2, BarTop = 3, BarBottom = 4 };

enum class WindowShowState { Normal, Maximized, Minimized };

// Geometry of the main window and the states of its bars, as the main window
// reports them at exit and applies them at start.
struct WindowLayout {
  // "Pos": the normal (not maximized) position; HasPosition once one was read.
  bool HasPosition = false;
  int Top = 0;
  int Left = 0;
  int Height = 0;
  int Width = 0;
  WindowShowState Show = WindowShowState::Normal;

  // "Ablage", "Speed": the second speed bar SpeedBar1.
  bool SecondBarVisible = true;
  int SecondBarSide = BarTop;
  // "WL", "Speed2": the values bar SpeedBar3 (left or right only).
  bool ValuesBarVisible = true;
  int ValuesBarSide = BarRight;

  // "Tool2": the dockable tool bar; the floating geometry is restored only
  // when it was stored undocked (ToolbarFloatingRestored).
  bool ToolbarDocked = true;
  int ToolbarLeft = 0;
  int ToolbarWidth = 0;
  int ToolbarTop = 0;
  int ToolbarHeight = 0;
  int ToolbarDockSide = 0;
  bool ToolbarFloatingRestored = false;
};

// What the main window keeps of the settings outside `Options`.
struct MainWindowSettings {
  MenuStates Menus;
  WindowLayout Window;
  // Sub-folders collected at start ("SSF"): of the picture folders and of the
  // external evaluator's data folder.
  QStringList SnapshotFolders;
  QStringList ExternalDataFolders;
  // The main window's last raw-data file; its extension gives "RawFile".
  QString LastRawFile;
};

// Old values taken over once and deleted from the store; they belong to the
// user profile (see TakeOverMigratedSettings).
struct MigratedSettings {
  std::optional<double> TotalWeight;                      // "GW"
  std::optional<std::array<quint16, 4>> SymbolPictures1;  // "BMP": slots 0..3
  std::optional<std::array<quint16, 4>> SymbolPictures2;  // "BMP2": slots 4..7
  std::optional<std::array<QString, 4>> SurfaceNames;     // "Belag2"
  std::optional<TSymbol> SymbolNames;                     // "Symbols"
  struct TourValues {
    double PersonWeight = 0;
    quint8 RestingHeartRate = 0;
    float TourTemperature = 0;
    quint8 WeatherIndex = 0;
    quint8 MoodIndex = 0;
  };
  std::optional<TourValues> Tour;                   // "PWD"
  std::optional<std::array<qint32, 6>> ZoneLimits;  // "HFZones"

  bool Any() const;
  // Puts the values into the settings record.
  void ApplyTo(TOptions& options) const;
};

// Calls of LoadSettings into windows and lists that others own. The defaults
// do nothing visible except LoadUserSymbols, which loads the user symbols,
// and SetSnapshotTimer, which gives the main window's snapshot timer its length.
struct SettingsHooks {
  // The first-start advice window with these lines before its own text;
  // true when it was shown (only then the advice counts as given).
  std::function<bool(const QStringList& lines)> ShowStartHint;
  std::function<void(const QString& hint)> SplashHint;
  std::function<void(int position)> SplashPosition;
  std::function<void()> LoadUserSymbols;
  // The snapshot timer's interval in seconds.
  std::function<void(int seconds)> SetSnapshotTimer;
  // The name greeted by the first-start advice; the login name by default.
  std::function<QString()> UserName;
};
SettingsHooks DefaultSettingsHooks();

struct SettingsLoadResult {
  bool KeyOpened = false;     // false: nothing was read, all values kept
  QString StoppedAt;          // the value whose conversion ended the reading
  MigratedSettings Migrated;  // old values taken over (and deleted)
};

// FormCreate's early reads, each only when present: "AdDir", "AdDirP",
// "WVista", "CHR", "GPSOPT", "GPSOPT2", "GPSIS". False when the main key
// could not be opened.
bool ReadEarlySettings(RegistryStore& Store);

// Reads every setting of the main key in its order, then "ERWOpt" of the
// printing key, into Options, LooseSettings and Window. The steps between the
// values that derive fields, show or hide menu items, collect sub-folders or
// load the user symbols also run after a stop, so they match what was read.
// Old values are taken over into Options, deleted and reported in Migrated.
SettingsLoadResult LoadSettings(RegistryStore& Store, MainWindowSettings& Window,
                                const SettingsHooks& Hooks = DefaultSettingsHooks());

// The full set ("als &Standard sichern"). When the main key cannot be opened
// the error box "\rScheibzugriff auf Registry verweigert." is shown and false
// returned. Afterwards, unless FoldersMigrated, the current user is saved
// (when User is given), and the sound WAVE_8 plays.
bool WriteFullSettings(RegistryStore& Store, const MainWindowSettings& Window, TUserProfile* User,
                       bool FoldersMigrated);

// The window state at exit. False when the main key could not be opened.
bool SaveWindowState(RegistryStore& Store, const MainWindowSettings& Window);

// FormActivate's "STA": 0 normal, 1 maximized; -1 when missing, unreadable
// or another number.
int ReadStartWindowState(RegistryStore& Store);

// After TUserProfile::Init has loaded the current user: the migrated values
// go over that user's settings and the user is saved with its lists. False
// when nothing was migrated or the save failed.
bool TakeOverMigratedSettings(const MigratedSettings& Migrated, TUserProfile& User);

// Colour names of the stored texts: the VCL names ("clWhite", any case) or a
// number ("$00BBGGRR" hexadecimal or decimal). ColorToString gives the name
// when the colour has one, else "$" and eight hex digits.
bool StringToColor(const QString& Text, qint32& Color);
QString ColorToString(qint32 Color);
