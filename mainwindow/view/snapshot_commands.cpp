/*
 * Moves the cross-hair of the profile view between samples that carry a snapshot link, shows the
 * linked picture, and closes that preview after a countdown. A jump finds the next linked sample,
 * places the cross-hair there and opens the preview through a replaceable opener. The form holds
 * the shared state: the link shown, the cursor sample, the time the preview was shown and whether
 * it came from the cursor. The ticker is a child of the form, found by name, so
 * BindSnapshotCommands has to run before starting or stopping it has an effect.
 */
#include "mainwindow/view/snapshot_commands.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/view_commands.h"
#include "mainwindow/view/view_state.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_queries.h"
#include "platform/format_settings.h"
#include "render/background_preparation.h"
#include "render/render_context.h"

#include <QAction>
#include <QKeySequence>
#include <QTimer>
#include <QWidget>

namespace {

const char* const kTimerName = "SnapShotTimer";
// A preview opened from the profile view stays this long, whatever the
// settings say for the ride animation's previews.
constexpr int kCursorPreviewSeconds = 5;

// The function-local static is built on first use, so a clock can be set at any time, even during
// static initialisation.
std::function<QDateTime()>& ClockSeam() {
  static std::function<QDateTime()> clock;
  return clock;
}

SnapshotPreviewOpener& OpenerSeam() {
  static SnapshotPreviewOpener opener;
  return opener;
}

// A set opener replaces the real preview completely; the render context is then not even filled.
bool OpenPreview(TFormTrailvex& form, const QString& link) {
  if (OpenerSeam()) return OpenerSeam()(form, link);
  RenderContext context;
  form.FillRenderContext(context);
  return ShowSnapshotPreview(context, link, -1, 0, false);
}

// The timer and what it needs besides its tick: whether it is enabled and
// how many seconds the settings give it (0 = it never ticks).
class SnapshotTicker : public QTimer {
 public:
  explicit SnapshotTicker(QObject* parent) : QTimer(parent) {
    setObjectName(QString::fromLatin1(kTimerName));
    setInterval(SnapshotTickMs);
  }
  void SetEnabled(bool enabled) {
    enabled_ = enabled;
    Apply();
  }
  bool Enabled() const { return enabled_; }
  void SetSeconds(int seconds) {
    seconds_ = seconds;
    Apply();
  }

 private:
  // Both conditions have to hold, whichever setter ran last. A running timer is left alone because
  // start() would begin its interval anew, and repeated calls could then postpone the tick.
  void Apply() {
    if (enabled_ && seconds_ > 0) {
      if (!isActive()) start();
    } else {
      stop();
    }
  }
  bool enabled_ = false;
  int seconds_ = 0;
};

// The class has no Q_OBJECT, so the search goes by QTimer and the object name, and dynamic_cast
// leads to the ticker. The result is null until the commands are bound; callers check for that.
SnapshotTicker* Ticker(TFormTrailvex& form) {
  return dynamic_cast<SnapshotTicker*>(
      form.findChild<QTimer*>(QString::fromLatin1(kTimerName), Qt::FindDirectChildrenOnly));
}

bool HasLink(int k) { return !Recording->Snapshot[k].isEmpty(); }

}  // namespace

// ---- Seams -------------------------------------------------------------------------

void SetSnapshotClock(std::function<QDateTime()> clock) { ClockSeam() = std::move(clock); }

QDateTime SnapshotNow() { return ClockSeam() ? ClockSeam()() : QDateTime::currentDateTime(); }

void SetSnapshotPreviewOpener(SnapshotPreviewOpener opener) { OpenerSeam() = std::move(opener); }

// ---- The timer -----------------------------------------------------------------------

QTimer* SnapshotTimer(TFormTrailvex& form) { return Ticker(form); }

void SetSnapshotTimerSeconds(TFormTrailvex& form, int seconds) {
  if (SnapshotTicker* ticker = Ticker(form)) ticker->SetSeconds(seconds);
}

void SetMainSnapshotTimerSeconds(int seconds) {
  if (TFormTrailvex* form = FormTrailvex()) SetSnapshotTimerSeconds(*form, seconds);
}

void StartSnapshotTimer(TFormTrailvex& form) {
  form.SnapshotShownAt = SnapshotNow();
  if (SnapshotTicker* ticker = Ticker(form)) ticker->SetEnabled(true);
}

void StopSnapshotTimer(TFormTrailvex& form) {
  if (SnapshotTicker* ticker = Ticker(form)) ticker->SetEnabled(false);
}

bool SnapshotTimerEnabled(TFormTrailvex& form) {
  const SnapshotTicker* ticker = Ticker(form);
  return ticker && ticker->Enabled();
}

void SnapShotTimerTimer(TFormTrailvex& form) {
  // Whole seconds, cut off: 4900 ms after the preview was shown this is 4, so a cursor preview
  // still has 1 second remaining.
  const int shown = static_cast<int>(form.SnapshotShownAt.msecsTo(SnapshotNow()) / 1000);
  QWidget* preview = SnapshotPreviewWindow();
  if ((Options.SnapshotDelay || form.SnapshotFromCursor) && preview) {
    const QString caption = preview->windowTitle();
    const int remaining = (form.SnapshotFromCursor ? kCursorPreviewSeconds : int(Options.SnapshotSeconds)) - shown;
    // The caption is rebuilt from itself: everything after the first closing bracket is dropped,
    // which removes the countdown of the previous tick. Without a bracket indexOf gives -1, the
    // kept part is empty and only the countdown remains.
    preview->setWindowTitle(caption.left(caption.indexOf(QLatin1Char(')')) + 1) + QStringLiteral("  R: ") +
                            IntToStr(remaining));
  }
  // A preview from the cursor ends after its own fixed time, and the flag is cleared so that the
  // next preview follows the settings again. The other branch acts only while a preview is open.
  if (form.SnapshotFromCursor) {
    if (shown >= kCursorPreviewSeconds) {
      CloseSnapshotPreview();
      form.SnapshotFromCursor = false;
      StopSnapshotTimer(form);
    }
  } else if (shown >= Options.SnapshotSeconds && preview) {
    CloseSnapshotPreview();
    StopSnapshotTimer(form);
  }
}

// ---- Menu, preview and jumps ----------------------------------------------------------

void TFormTrailvex::UpdateSnapshotMenu() {
  const bool visible = HasSnapshots();
  // The line N74 above the jumps comes and goes with the first of them.
  for (const char* name :
       {"VorhergehendenSnapshotanspringen1", "NchstenSnasphotanspringen1", "Snapshotmarker2", "Snapshotbersichtffnen1"})
    if (QAction* item = Command(QString::fromLatin1(name))) item->setVisible(visible);
  const struct {
    const char* name;
    Qt::Key key;
  } jumps[] = {{"VorhergehendenSnapshotanspringen1", Qt::Key_Left}, {"NchstenSnasphotanspringen1", Qt::Key_Right}};
  for (const auto& jump : jumps) {
    QAction* item = Command(QString::fromLatin1(jump.name));
    if (!item) continue;
    // An empty key sequence takes Shift+Left and Shift+Right away from the hidden commands, since
    // the window carries these actions whether or not the menu shows them.
    item->setShortcut(visible ? QKeySequence(Qt::SHIFT | jump.key) : QKeySequence());
    item->setShortcutContext(Qt::WindowShortcut);
    // The window carries the keys of its commands, so that they work while
    // the menu is closed.
    addAction(item);
  }
}

void TFormTrailvex::ShowSnapshotAt(int index) {
  // The smaller of LastSample and MaxSamples is the highest index read from the recording arrays
  // here.
  if (!Recording || index < 0 || index > qMin<int>(LastSample, MaxSamples)) return;
  const QString link = Recording->Snapshot[index];
  // The preview shows this link already.
  if (CurrentSnapshot == link) return;
  CurrentSnapshot = link;
  CursorSample = index;
  SnapshotFromCursor = true;
  if (OpenPreview(*this, link)) ProcessEvents();
}

void TFormTrailvex::PlaceCursorAtSample(int index) {
  if (!Recording || index < 0 || index > qMin<int>(LastSample, MaxSamples)) return;
  const ViewMapping view = ViewMapping::FromOptions(Options);
  // The position is in seconds or in distance, matching the axis the view mapping was built for.
  const double position =
      Options.TimeAxis ? static_cast<double>(Recording->Seconds[index]) : Recording->Distance[index];
  int x = PositionToPixel(position, view);
  // A sample outside the shown range puts the cross-hair at the nearer edge.
  if (x < PlotMargin) x = PlotMargin;
  if (x > Options.ChartWidth - PlotMargin) x = Options.ChartWidth - PlotMargin;
  ShowCursorValues(x, -1, 0, 0, 0);
  DragPoint.setX(x);
}

void TFormTrailvex::JumpToSnapshot(int direction) {
  if (!Recording || LastSample < 0 || direction == 0) return;
  const int last = qMin<int>(LastSample, MaxSamples);
  // The first pass searches from the cursor to the end, the second from the opposite end. With
  // links at 10 and 50, last sample 100 and the cursor on 50, a forward jump finds nothing in 51
  // to 100, sets the cursor to 0 and then finds 10.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass > 0) ProcessEvents();
    int found = -1;
    if (direction < 0) {
      // A cursor beyond the recording is pulled back, so the search starts at the last sample at
      // the latest.
      for (int k = qMin(CursorSample, last + 1) - 1; k >= 0 && found < 0; --k)
        if (HasLink(k)) found = k;
    } else {
      // A negative cursor sample makes the search start at sample 0.
      for (int k = qMax(CursorSample, -1) + 1; k <= last && found < 0; ++k)
        if (HasLink(k)) found = k;
    }
    if (found >= 0) {
      PlaceCursorAtSample(found);
      ShowSnapshotAt(found);
      // Also when the preview shows this link already: the next jump starts here.
      CursorSample = found;
      return;
    }
    // Wrap as if the cross-hair stood on the end sample.
    CurrentSnapshot.clear();
    CursorSample = direction < 0 ? last : 0;
  }
}

void ClearSnapshotState(TFormTrailvex& form) {
  form.CurrentSnapshot.clear();
  form.CursorSample = 0;
  // The flag and the timer are reset only together with an open preview.
  if (SnapshotPreviewWindow()) {
    CloseSnapshotPreview();
    form.SnapshotFromCursor = false;
    StopSnapshotTimer(form);
  }
}

// ---- Commands ----------------------------------------------------------------------

void Snapshotmarker1Click(TFormTrailvex& form, QAction* sender) {
  const QString first = QStringLiteral("Snapshotmarker1");
  // A checkable sender already carries the new state; for any other call the state is the opposite
  // of the first item's. Both items then receive the same value.
  const bool checked = sender && sender->isCheckable() ? sender->isChecked() : !form.IsCommandChecked(first);
  form.CheckCommand(first, checked);
  form.CheckCommand(QStringLiteral("Snapshotmarker2"), checked);
  form.IniGraphNow();
}

void BindSnapshotCommands(TFormTrailvex& form) {
  TFormTrailvex* f = &form;
  // The form owns the ticker. It has its length from here on but stays disabled until
  // StartSnapshotTimer. Binding twice would add a second ticker under the same name.
  auto* ticker = new SnapshotTicker(&form);
  ticker->SetSeconds(Options.SnapshotSeconds);
  QObject::connect(ticker, &QTimer::timeout, &form, [f] { SnapShotTimerTimer(*f); });

  form.RegisterHandler(QStringLiteral("Snapshotmarker1Click"),
                       [f](QAction* sender) { Snapshotmarker1Click(*f, sender); });
  form.RegisterHandler(QStringLiteral("VorhergehendenSnapshotanspringen1Click"),
                       [f](QAction*) { f->JumpToSnapshot(-1); });
  form.RegisterHandler(QStringLiteral("NchstenSnasphotanspringen1Click"), [f](QAction*) { f->JumpToSnapshot(1); });
}
