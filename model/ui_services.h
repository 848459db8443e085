#pragma once
// Small services between the program and the window system: version tests,
// window opacity, redraw suspension, Enter as Tab in dialogs, a message box
// with a check box, stored strings of other programs, the questions and
// notices several windows share, the gesture defaults and the record count.

#include "platform/dialog_service.h"

#include <QColor>
#include <QString>
#include <functional>

class QMessageBox;
class QHeaderView;
class QObject;
class QProgressBar;
class QSettings;
class QWidget;

// ---- Operating system version ------------------------------------------------
// Windows answers from its version; every other system counts as a current NT
// system (version 10.0), which is what the callers' feature tests expect.

struct OsVersion {
  bool NtPlatform = true;
  int Major = 10;
  int Minor = 0;
};
OsVersion CurrentOsVersion();

bool IsWinNT(const OsVersion& Version);
bool IsWin2000OrLater(const OsVersion& Version);  // NT with major above 4
bool IsVistaOrLater(const OsVersion& Version);    // NT with major above 5
// NT with major × 1000 + minor above 5000 (XP and later).
bool IsXpOrLater(const OsVersion& Version);

bool IsWinNT();
bool IsWin2000OrLater();
bool IsVistaOrLater();
// Desktop composition as Windows reports it; false elsewhere.
bool IsDwmComposition();

// ---- Windows ------------------------------------------------------------------

// Flags of SetLayeredAttributes.
inline constexpr int LWA_COLORKEY = 1;
inline constexpr int LWA_ALPHA = 2;

// With LWA_ALPHA the window's opacity becomes Alpha (0..255). A colour key is
// not available to portable windows and is ignored.
void SetLayeredAttributes(QWidget* Window, QColor ColourKey, int Alpha, int Flags);
// The window's opacity becomes Alpha (0 transparent .. 255 opaque).
void SetWindowAlpha(QWidget* Window, int Alpha, QColor Colour = QColor());

// The style draws progress bars and keyboard cues correctly by itself.
void UseVistaProgressBar(QProgressBar* Bar);
void FixFormUiState(QWidget* Form);

void DisableRedraw(QWidget* Window);
// With Repaint the window and its children are drawn again at once.
void EnableRedraw(QWidget* Window, bool Repaint);

// The width a section of Header needs to show its caption whole in this
// platform's font: the caption inside the label area the style leaves (its
// margins, a picture, the sort arrow where the header shows it).
int SectionWidthForCaption(const QHeaderView* Header, int Section);
// Widens each shown section of Header that is narrower than its caption
// needs; wider sections keep their width. Column widths given for another
// platform's fonts stay the minimum.
void WidenSectionsToCaptions(QHeaderView* Header);

// Key 13 (Enter) becomes 0 and the focus moves to the next control of Form,
// with Shift to the previous one; other keys pass unchanged. True when the
// key was taken.
bool EnterToNextControl(int& Key, QWidget* Form, bool Shift);
// Makes Enter (and keypad Enter) in any control of Form but a button move the
// focus as above; with MemosKeepEnter a memo (a plain or rich text edit) keeps
// Enter for its own new line. The filter belongs to Form.
QObject* InstallEnterToNextControl(QWidget* Form, bool MemosKeepEnter = false);

// A message dialog with an extra check box. Without CheckCaption it is the
// plain question of the dialog service and Checked stays. With a caption the
// box carries a check box of that caption preset to Checked, which holds the
// box's state afterwards. Only the program's own widget dialog service shows
// the box; other services (headless, tests) answer the plain question and
// leave Checked as it was. The help context has no help system to show.
DialogAnswer MessageDlgCheck(const QString& Message, DialogKind Type, DialogButtons Buttons, bool& Checked,
                             const QString& CheckCaption, int HelpContext = 0);
// The box MessageDlgCheck shows (for a caller that runs it itself); the
// caller owns it.
QMessageBox* CreateMessageDlgCheck(const QString& Message, DialogKind Type, DialogButtons Buttons, bool Checked,
                                   const QString& CheckCaption);
DialogAnswer MessageBoxAnswer(int StandardButton);

// ---- Stored strings of other programs --------------------------------------------
// Root 0 is the user's store, 1 the machine's (the registry on Windows, the
// "Trailvex/Registry" settings file of the user or the system elsewhere). Key
// is a path with "\" between its parts. Text changes only when key and value
// exist.
void ReadRegString(const QString& Key, const QString& ValueName, int Root, QString& Text);
void ReadRegString(QSettings& Store, const QString& Key, const QString& ValueName, QString& Text);

// ---- Shared questions and notices ------------------------------------------------

// The warning about a very large distance jump in GPS data; true for Yes
// (leave the affected series out).
bool AskIgnoreDistanceJumps();
// How many series were left out because of distance jumps.
void ShowIgnoredSeriesCount(int Count);
// While advisor messages are on, the copyright notice before an export; the
// answer No switches advisor messages off.
void ShowExportNotice();

// ---- Main window state -------------------------------------------------------------

// The gesture commands of the eight directions (LooseSettings.GestureCommands)
// back to 0, 1, 2, 3, 8, 4, 5, 9.
void ResetGestureCommands();

// The record the tour navigation stands on; -1 while no position is known.
extern qint32 RecordCursor;
// Opens the current record set and sets RecordCursor to its number of tours,
// or -1 when it has none.
void LoadRecordCount();
// Opens the current record set and reads its header into RecordSetTotals.
// Until the record-set store is installed nothing is opened (false).
bool OpenCurrentRecordSet();
// Installs the record-set store's opener; an empty function restores the
// do-nothing one.
void SetRecordSetOpener(std::function<bool()> Opener);
