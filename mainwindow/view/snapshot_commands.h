#pragma once
// Snapshots on the profile: the jumps from snapshot to snapshot, the marker
// switch, and the timer that counts a snapshot preview down and closes it.
// The menu state, the preview of a sample and the cross-hair placement are
// members of TFormTrailvex (UpdateSnapshotMenu, ShowSnapshotAt,
// PlaceCursorAtSample, JumpToSnapshot).

#include <QDateTime>
#include <QString>
#include <functional>

class QAction;
class QTimer;
class TFormTrailvex;

// ---- Seams -------------------------------------------------------------------------
// The clock the preview time and the countdown read; the system clock unless
// a test sets one (empty restores it).
void SetSnapshotClock(std::function<QDateTime()> clock);
QDateTime SnapshotNow();

// Opens the preview of a snapshot link from the profile view (ShowSnapshotPreview
// with index -1 in the window's drawing context) and answers whether a
// picture is shown. Tests set their own (empty restores it).
using SnapshotPreviewOpener = std::function<bool(TFormTrailvex& form, const QString& link)>;
void SetSnapshotPreviewOpener(SnapshotPreviewOpener opener);

// ---- The timer ("SnapShotTimer") -------------------------------------------------
// It ticks every SnapshotTickMs while it is enabled and has a length of
// seconds: the countdown reads whole seconds of the clock, so the tick only
// decides how soon a change is seen. With 0 seconds it never ticks.
inline constexpr int SnapshotTickMs = 250;
QTimer* SnapshotTimer(TFormTrailvex& form);
// The length the settings give (Options.SnapshotSeconds when they are read).
void SetSnapshotTimerSeconds(TFormTrailvex& form, int seconds);
// The same for the main window while one exists.
void SetMainSnapshotTimerSeconds(int seconds);
// A preview was shown: SnapshotShownAt := now and the timer enabled.
void StartSnapshotTimer(TFormTrailvex& form);
// Disables the timer (whoever closes a preview by other means).
void StopSnapshotTimer(TFormTrailvex& form);
bool SnapshotTimerEnabled(TFormTrailvex& form);
// One tick: the countdown in the preview's caption, and the preview closed
// when its time is up.
void SnapShotTimerTimer(TFormTrailvex& form);

// ---- Commands ----------------------------------------------------------------------
// Both "Snapshotmarker" items; a checkable sender has been toggled by Qt.
void Snapshotmarker1Click(TFormTrailvex& form, QAction* sender = nullptr);
