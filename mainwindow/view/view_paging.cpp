// Zoom, section mode, pages and the axis switch of the profile view.

#include "mainwindow/view/view_paging.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/tool_bar_right_click.h"
#include "mainwindow/view/after_load.h"
#include "mainwindow/view/rubber_band.h"
#include "mainwindow/view/view_commands.h"
#include "mainwindow/view/view_state.h"
#include "mainwindow/view/view_wheel.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_queries.h"
#include "model/sounds.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/registry_store.h"
#include "render/image_lists.h"
#include "ui/smalldialogs/form_fixed_axis.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolBar>

#include <memory>

namespace {

constexpr int kCommandSound = 18;
constexpr int kMaxPageCount = 99;  // PageCount counts the pages beyond the first
constexpr int kNarrowCounter = 32;
constexpr int kWideCounter = 47;
// The Tag of Seite1; the following items count up from it, so Seite20 has 69.
constexpr int kFirstPageItemTag = 50;  // Seite1 .. Seite20
constexpr int kPageListItems = 20;

const char* const kNotOnShiftedProfile = "Bei Nullpunkt verschobenen Profilen nicht möglich!";
const char* const kLeaveFixedAxisHint = "Fixachsenmodus verlassen";
const char* const kDeletePagesHint = "Seiten löschen";

FixedAxisDialogFn& FixedAxisDialogHook() {
  static FixedAxisDialogFn hook;
  return hook;
}

// Replaces the keyboard state read by PagingModifiers while it is set; an empty function means the
// real keyboard.
std::function<Qt::KeyboardModifiers()>& ModifiersHook() {
  static std::function<Qt::KeyboardModifiers()> hook;
  return hook;
}

void Enable(TFormTrailvex& form, std::initializer_list<const char*> names, bool enabled) {
  for (const char* name : names) form.EnableCommand(QString::fromLatin1(name), enabled);
}

// Tool tip and status tip are set together so that they cannot differ; a command that does not
// exist is passed over.
void SetHint(TFormTrailvex& form, const char* name, const QString& hint) {
  if (QAction* action = form.Command(QString::fromLatin1(name))) {
    action->setToolTip(hint);
    action->setStatusTip(hint);
  }
}

// The whole recording's length, the D of the page rules.
double RecordingKm() { return RecordingInfo ? RecordingInfo->Distance : 0.0; }
// The distance at the last sample, or 0 without samples. The index is capped at MaxSamples.
double LastSampleKm() {
  if (!Recording || LastSample < 0) return 0;
  return Recording->Distance[qMin<int>(LastSample, MaxSamples)];
}

// A profile whose distances start beyond 0 km cannot be divided.
bool StartsBeyondZero() { return Recording && LastSample >= 0 && Recording->Distance[0] > 0; }

void RefuseShiftedProfile() {
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Trailvex"), QString::fromUtf8(kNotOnShiftedProfile));
}

// The profile tab without the tab strip's own redraw: the command redraws.
void SelectProfileTab(TFormTrailvex& form) {
  const QSignalBlocker quiet(form.TabSet1);
  form.TabSet1->setCurrentIndex(0);
}

// The page commands call this before their own checks, so the profile tab is selected and the
// sound played even when the command then finds nothing to do.
void StartPageCommand(TFormTrailvex& form) {
  SelectProfileTab(form);
  PlayWaveResource(kCommandSound);
}

int PageTotal() { return Options.PageCount + 1; }

void SetCounterWidth(TFormTrailvex& form, int width) { form.Speedbar2->setFixedWidth(width); }

// The four turning buttons by whether CurrentPage is the first or the last.
void SetTurningButtons(TFormTrailvex& form) {
  // With a single page both are true and all four buttons are disabled.
  const bool first = Options.CurrentPage <= 1;
  const bool last = Options.CurrentPage >= PageTotal();
  Enable(form, {"SpeedItem4", "SpeedItem10"}, !first);
  Enable(form, {"SpeedItem5", "SpeedItem11"}, !last);
}

void SetAxisImage(TFormTrailvex& form, int image) {
  QAction* action = form.Command(QStringLiteral("SpeedItem18"));
  if (!action) return;
  // The image number is recorded even if the list has no usable symbol for it; the button then
  // keeps its present icon.
  action->setProperty("ImageIndex", image);
  const QVector<QImage> symbols = BuiltInSymbolList();
  if (image >= 0 && image < symbols.size() && !symbols[image].isNull())
    action->setIcon(QIcon(QPixmap::fromImage(symbols[image])));
}

// Gives an empty string when the key or the value is missing, which FixKmAxis turns into 0 as the
// dialog's starting value.
QString StoredFixedAxisKm() {
  const std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (!store->OpenKey(QString::fromLatin1(kMainSettingsKey), false)) return {};
  const QString value =
      store->ValueExists(QStringLiteral("FKM")) ? store->ReadString(QStringLiteral("FKM")) : QString();
  store->CloseKey();
  return value;
}

void StoreFixedAxisKm(int km) {
  const std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (!store->OpenKey(QString::fromLatin1(kMainSettingsKey), true)) return;
  store->WriteString(QStringLiteral("FKM"), IntToStr(km));
  store->CloseKey();
}

// axisKm goes in as the proposal and comes back as the entry, whatever the result. The caller has
// to look at the result before using it.
int RunFixedAxisDialog(TFormTrailvex& form, int& axisKm) {
  if (FixedAxisDialogHook()) return FixedAxisDialogHook()(axisKm);
  TFormFixedAxis dialog(&form);
  dialog.AxisKm = axisKm;
  const int result = dialog.ShowModal();
  axisKm = dialog.AxisKm;
  return result;
}

// Clicks on the page counter: left opens the page list, right fixes the axis.
class PageCounterMouse : public QObject {
 public:
  explicit PageCounterMouse(TFormTrailvex& form) : QObject(&form), form_(form) {}

 protected:
  // Returning true swallows the press, so the label itself does not see left and right clicks.
  // Other buttons and events pass through. The click position is relative to the counter, the
  // widget this filter is installed on, and is mapped from there to the screen.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      if (QMenu* list = form_.Surface(QStringLiteral("PopupMenu4")))
        list->popup(form_.Speedbar2->mapToGlobal(mouse->position().toPoint()));
      return true;
    }
    if (mouse->button() == Qt::RightButton) {
      FixKmAxis(form_);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TFormTrailvex& form_;
};

// The axis and section buttons tell what a click would switch to; the state
// changes in many places, so the hint is brought up to date on hovering.
class ViewHintRefresher : public QObject {
 public:
  explicit ViewHintRefresher(TFormTrailvex& form) : QObject(&form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The hint is renewed before the event travels on to the button, so a tool tip about to open
    // already shows the new text.
    if (event->type() == QEvent::Enter || event->type() == QEvent::ToolTip) UpdateViewHints(form_);
    return QObject::eventFilter(watched, event);
  }

 private:
  TFormTrailvex& form_;
};

}  // namespace

// ---- Pure page ranges ------------------------------------------------------------

ViewRange EvenDistancePage(int page, int pages, double distanceKm) {
  // Page borders fall on whole kilometres, only the last page ends at the exact length. 100 km on
  // 3 pages gives 0 to 33, 33 to 66 and 66 to 100. Fewer than one page counts as one, which also
  // avoids a division by zero, and a page number out of range is moved to the nearest page.
  if (pages < 1) pages = 1;
  page = qBound(1, page, pages);
  const double length = distanceKm / pages;
  ViewRange range;
  range.Start = double(Trunc(length * page - length));
  range.End = page == pages ? length * page : double(Trunc(length * page));
  return range;
}

ViewRange EvenTimePage(int page, int pages, double totalSeconds) {
  if (pages < 1) pages = 1;
  page = qBound(1, page, pages);
  const double length = totalSeconds / pages;
  // Borders are rounded here, not cut off: 100 s on 3 pages gives 0 to 33, 33 to 67 and 67 to 100.
  return {double(Round(length * page - length)), double(Round(length * page))};
}

// ---- Hooks --------------------------------------------------------------------------

void SetFixedAxisDialog(FixedAxisDialogFn dialog) { FixedAxisDialogHook() = std::move(dialog); }

void SetPagingModifiers(std::function<Qt::KeyboardModifiers()> modifiers) { ModifiersHook() = std::move(modifiers); }

Qt::KeyboardModifiers PagingModifiers() {
  return ModifiersHook() ? ModifiersHook()() : QApplication::keyboardModifiers();
}

// ---- Counter and hints ------------------------------------------------------------

void ShowPageCounter(TFormTrailvex& form) {
  form.Speedbar2->setText(QStringLiteral("%1/%2").arg(Options.CurrentPage).arg(PageTotal()));
}

// An underlined counter tells that the pages were divided at the markers rather than evenly. The
// text colour is black in both cases.
void MarkPageCounter(TFormTrailvex& form, bool fromSplitComments) {
  QFont font = form.Speedbar2->font();
  font.setUnderline(fromSplitComments);
  form.Speedbar2->setFont(font);
  QPalette palette = form.Speedbar2->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  form.Speedbar2->setPalette(palette);
}

void UpdateViewHints(TFormTrailvex& form) {
  SetHint(form, "SpeedItem18", Options.TimeAxis ? QStringLiteral("Wegachse") : QStringLiteral("Zeitachse"));
  SetHint(form, "SpeedItem1",
          form.IsCommandChecked(QStringLiteral("Seziermode")) ? QStringLiteral("Seziermode aus")
                                                              : QStringLiteral("Seziermode ein"));
}

// ---- Page ranges ------------------------------------------------------------------

void FixedAxisPageRange(TFormTrailvex& form, int page) {
  // Page 3 of a 20 km axis runs from 40 to 60. The start is derived from the end, so the end has
  // to be set first. The last page may reach beyond the recording, as the page length never
  // changes.
  Options.ViewEnd = double(page) * form.FixedAxisKm;
  Options.ViewStart = Options.ViewEnd - form.FixedAxisKm;
}

// Sets the shown range for a page without redrawing. The order of the cases is the precedence: a
// fixed axis wins, but only on the distance axis; then come limits taken from markers; otherwise
// the recording is divided evenly into PageTotal() pages.
void ApplyPageRange(TFormTrailvex& form, int page) {
  if (form.FixedAxisKm > 0 && !Options.TimeAxis) {
    FixedAxisPageRange(form, page);
    return;
  }
  const QStringList& limits = form.PageBoundaries;
  if (!limits.isEmpty()) {
    // A page needs its start and end limit; a stray page number keeps the view.
    if (page < 1 || page >= limits.size()) return;
    // Neighbouring limits enclose a page: with 0, 12 and 30, page 2 runs from 12 to 30. The texts
    // are read as seconds or kilometres according to the current axis, so the list is valid only
    // for the axis it was made for. Unreadable text counts as 0.
    if (Options.TimeAxis) {
      Options.TimeViewStart = StrToIntDef(limits[page - 1], 0);
      Options.TimeViewEnd = StrToIntDef(limits[page], 0);
    } else {
      Options.ViewStart = StrToFloatDef(limits[page - 1], 0);
      Options.ViewEnd = StrToFloatDef(limits[page], 0);
    }
    return;
  }
  if (Options.TimeAxis) {
    const ViewRange range = EvenTimePage(page, PageTotal(), Options.TotalSeconds);
    Options.TimeViewStart = static_cast<qint32>(range.Start);
    Options.TimeViewEnd = static_cast<qint32>(range.End);
  } else {
    const ViewRange range = EvenDistancePage(page, PageTotal(), RecordingKm());
    Options.ViewStart = range.Start;
    Options.ViewEnd = range.End;
  }
}

void ShowPage(TFormTrailvex& form) {
  // The page number may be out of range after the page count changed, so it is bounded before the
  // buttons, the counter and the range are derived from it.
  Options.CurrentPage = static_cast<quint16>(qBound(1, int(Options.CurrentPage), PageTotal()));
  SetTurningButtons(form);
  ShowPageCounter(form);
  ApplyPageRange(form, Options.CurrentPage);
  form.Calcdatas();
  form.IniGraphNow();
}

// ---- Page commands ----------------------------------------------------------------

void MorePages(TFormTrailvex& form) {
  StartPageCommand(form);
  if (StartsBeyondZero()) {
    RefuseShiftedProfile();
    return;
  }
  if (Options.PageCount >= kMaxPageCount) return;

  // An even or marker division ends the fixed axis; left at its value, it would take precedence in
  // ApplyPageRange on the distance axis.
  form.FixedAxisKm = 0;
  form.CheckCommand(QStringLiteral("SpeedItem17"), false);
  Options.PagesActive = true;
  Options.Zoomed = false;
  Options.XScale = double(Round(Options.XScale));
  // A scale below one half rounds to 0 and is raised to 1.
  if (Options.XScale == 0) Options.XScale = 1;
  Enable(form, {"SpeedItem9", "SpeedItem5", "SpeedItem3", "SpeedItem11"}, true);
  SetHint(form, "SpeedItem9", QString::fromUtf8(kDeletePagesHint));
  Enable(form, {"SpeedItem4", "SpeedItem10"}, false);

  if (!PagingModifiers().testFlag(Qt::ShiftModifier)) {
    const double whole = Options.TimeAxis ? double(Options.TotalSeconds) : RecordingKm();
    // Each page must stay at least 2 km (or 2 s) long.
    if (whole / (Options.PageCount + 2) < 2) return;
    ++Options.PageCount;
  } else {
    ListMarkerPositions(form.PageBoundaries);
    // Two pages need at least three limits: start, one division and end. With fewer, everything
    // goes back to one page, and DeletePages also empties the list.
    if (form.PageBoundaries.size() < 3) {
      DeletePages(form);
      return;
    }
    MarkPageCounter(form, true);
    // The markers now determine the number of pages, so the buttons for more and fewer pages stay
    // locked until the division is given up.
    Enable(form, {"SpeedItem2", "SpeedItem3"}, false);
    // Limits are one more than pages, and PageCount leaves out the first page, hence minus 2: five
    // limits make four pages and a PageCount of 3.
    Options.PageCount = static_cast<quint16>(qMin<qsizetype>(form.PageBoundaries.size() - 2, kMaxPageCount));
  }

  Options.CurrentPage = 1;
  ShowPageCounter(form);
  // A PageCount above 8 means at least ten pages, so the total has two digits and needs the wider
  // counter.
  SetCounterWidth(form, Options.PageCount > 8 ? kWideCounter : kNarrowCounter);
  form.ProcessEvents();
  ApplyPageRange(form, 1);
  // The axis step follows the length of the page, so this has to come after ApplyPageRange has set
  // the range.
  if (!Options.TimeAxis) SetDistanceAxisStep(static_cast<int32_t>(Round(Options.ViewEnd - Options.ViewStart)));
  form.Calcdatas();
  form.IniGraphNow();
}

void FewerPages(TFormTrailvex& form) {
  StartPageCommand(form);
  if (Options.PageCount == 0) return;
  form.FixedAxisKm = 0;
  form.CheckCommand(QStringLiteral("SpeedItem17"), false);
  --Options.PageCount;
  Options.CurrentPage = 1;
  ShowPageCounter(form);
  // Going from ten pages to nine is the moment the total loses its second digit.
  if (Options.PageCount == 8) SetCounterWidth(form, kNarrowCounter);
  Enable(form, {"SpeedItem4", "SpeedItem10"}, false);
  // Enabled for the first of several pages; if only one page is left, the block below disables
  // them again.
  Enable(form, {"SpeedItem5", "SpeedItem11"}, true);
  SetHint(form, "SpeedItem9", QString::fromUtf8(kDeletePagesHint));

  if (Options.TimeAxis) {
    Options.TimeViewStart = 0;
    Options.TimeViewEnd = static_cast<qint32>(Round(double(Options.TotalSeconds) / PageTotal()));
  } else {
    Options.ViewStart = 0;
    // The first of several pages ends on a whole kilometre, while a single remaining page shows
    // the exact length: 47.6 km end at 23 with two pages and at 47.6 with one.
    Options.ViewEnd = Options.PageCount > 0 ? double(Trunc(RecordingKm() / PageTotal())) : RecordingKm();
  }
  if (Options.PageCount > 0) {
    Options.PagesActive = true;
    form.Calcdatas();
  } else {
    Options.PagesActive = false;
    Enable(form, {"SpeedItem9", "SpeedItem4", "SpeedItem5", "SpeedItem11", "SpeedItem3"}, false);
    // With one page left, the statistics of the profile take the place of the calculation for a
    // page.
    form.ShowProfileStatistics();
  }
  form.IniGraphNow();
}

void NextPage(TFormTrailvex& form) {
  StartPageCommand(form);
  if (Options.CurrentPage >= PageTotal()) return;
  ++Options.CurrentPage;
  // Checked after the step, so the forward buttons go off on arriving at the last page. The
  // backward buttons come on in any case, since a page before this one now exists.
  if (Options.CurrentPage >= PageTotal()) Enable(form, {"SpeedItem5", "SpeedItem11"}, false);
  ShowPageCounter(form);
  Enable(form, {"SpeedItem4", "SpeedItem10"}, true);
  ApplyPageRange(form, Options.CurrentPage);
  // A fixed axis keeps its own step, as its pages all have the same length.
  if (!Options.TimeAxis && form.FixedAxisKm == 0)
    SetDistanceAxisStep(static_cast<int32_t>(Round(Options.ViewEnd - Options.ViewStart)));
  form.Calcdatas();
  form.IniGraphNow();
}

void PreviousPage(TFormTrailvex& form) {
  StartPageCommand(form);
  if (Options.CurrentPage <= 1) return;
  --Options.CurrentPage;
  // The mirror of NextPage: the backward buttons go off on reaching page 1, the forward ones come
  // on.
  if (Options.CurrentPage <= 1) Enable(form, {"SpeedItem4", "SpeedItem10"}, false);
  ShowPageCounter(form);
  Enable(form, {"SpeedItem5", "SpeedItem11"}, true);
  ApplyPageRange(form, Options.CurrentPage);
  form.Calcdatas();
  form.IniGraphNow();
}

void FirstPage(TFormTrailvex& form) {
  StartPageCommand(form);
  Options.CurrentPage = 1;
  ShowPage(form);
}

void LastPage(TFormTrailvex& form) {
  StartPageCommand(form);
  // ShowPage does the rest: buttons, counter, range and redraw.
  Options.CurrentPage = static_cast<quint16>(PageTotal());
  ShowPage(form);
}

void ShowListedPage(TFormTrailvex& form, const QAction* item) {
  if (!item) return;
  // Tag 52 is page 3. An item without a Tag reads as 0 and gives a negative page, which is
  // rejected below before the tab changes or a sound is played.
  const int page = item->property("Tag").toInt() - kFirstPageItemTag + 1;
  if (page < 1 || page > kPageListItems || page > PageTotal()) return;
  StartPageCommand(form);
  Options.CurrentPage = static_cast<quint16>(page);
  ShowPage(form);
}

void FillPageList(TFormTrailvex& form) {
  // An undivided recording lists no page at all. Otherwise one item per page is visible, at most
  // 20; later pages are reached with the turning buttons.
  const int shown = Options.PageCount == 0 ? 0 : qMin(PageTotal(), kPageListItems);
  for (int k = 1; k <= kPageListItems; ++k)
    if (QAction* item = form.Command(QStringLiteral("Seite%1").arg(k))) item->setVisible(k <= shown);
}

// The common way back to one page showing the whole recording. Besides its own button, it serves a
// marker division with too few limits, leaving the fixed axis and a fixed axis longer than the
// recording.
void DeletePages(TFormTrailvex& form) {
  StartPageCommand(form);
  form.PageBoundaries.clear();
  // Releases the lock of a marker division. SpeedItem3 is disabled again further down, because a
  // single page cannot be reduced.
  Enable(form, {"SpeedItem2", "SpeedItem3"}, true);
  MarkPageCounter(form, false);
  form.FixedAxisKm = 0;
  if (Options.FullXScale == 0) {
    SetDistanceAxisStep(static_cast<int32_t>(Round(Options.ViewEnd - Options.ViewStart)));
  } else {
    // Back to the scale kept for the whole recording; the section length follows it.
    Options.XScale = Options.FullXScale;
  }
  Options.SectionLength = Options.XScale;
  form.CheckCommand(QStringLiteral("SpeedItem17"), false);
  Options.PageCount = 0;
  Options.CurrentPage = 1;
  ShowPageCounter(form);
  SetCounterWidth(form, kNarrowCounter);
  Options.PagesActive = false;
  Options.Zoomed = false;
  Enable(form, {"SpeedItem4", "SpeedItem5", "SpeedItem10", "SpeedItem11", "SpeedItem3", "SpeedItem9"}, false);
  SetHint(form, "SpeedItem9", QString::fromUtf8(kDeletePagesHint));
  if (Options.TimeAxis) {
    Options.TimeViewStart = 0;
    Options.TimeViewEnd = Options.TotalSeconds;
  } else {
    Options.ViewStart = 0;
    Options.ViewEnd = RecordingKm();
  }
  form.ShowProfileStatistics();
  form.IniGraphNow();
}

// Resets the page limits, the fixed axis and their buttons without drawing. The page numbers in
// Options are left to ResetPaging.
void ClearPagingState(TFormTrailvex& form) {
  form.PageBoundaries.clear();
  form.CheckCommand(QStringLiteral("SpeedItem17"), false);
  MarkPageCounter(form, false);
  Enable(form, {"SpeedItem2", "SpeedItem3"}, true);
  form.EnableCommand(QStringLiteral("SpeedItem8"), false);
  form.FixedAxisKm = 0;
}

// Changes only the values in Options; the counter, the buttons and the shown range stay as they
// are until the caller updates them.
void TFormTrailvex::ResetPaging() {
  Options.PageCount = 0;
  Options.CurrentPage = 1;
  Options.PagesActive = false;
}

// ---- Fixed kilometre axis --------------------------------------------------------

void ApplyFixedAxis(TFormTrailvex& form, int km) {
  if (km <= 0) return;
  // With 30 km recorded and a 50 km axis, one page from 0 to 50 is shown.
  if (km >= RecordingKm()) {
    // The recording fills only the left part of the one page.
    DeletePages(form);
    Options.PagesActive = true;
    Options.ViewEnd = km;
    form.EnableCommand(QStringLiteral("SpeedItem9"), true);
    // Has to follow DeletePages, which sets the fixed axis to 0. The same goes for PagesActive,
    // the end of the view and the button above.
    form.FixedAxisKm = km;
    return;
  }
  form.FixedAxisKm = km;
  Options.ViewStart = 0;
  Options.ViewEnd = km;
  // The part that does not fill a whole page gets a page of its own: 100 km on a 30 km axis gives
  // a PageCount of 3, so four pages, the last from 90 to 120.
  Options.PageCount = static_cast<quint16>(qMin<int64_t>(Trunc(RecordingKm() / km), kMaxPageCount));
  Options.CurrentPage = 1;
  Options.PagesActive = true;
  ShowPageCounter(form);
  if (Options.PageCount > 8) SetCounterWidth(form, kWideCounter);
  Enable(form, {"SpeedItem9", "SpeedItem5", "SpeedItem3", "SpeedItem11"}, true);
  Enable(form, {"SpeedItem4", "SpeedItem10"}, false);
}

void FixKmAxis(TFormTrailvex& form) {
  const QString button = QStringLiteral("SpeedItem17");
  if (StartsBeyondZero()) {
    RefuseShiftedProfile();
    form.CheckCommand(button, false);
    return;
  }
  // The button shows the mode in force while the dialog is open, whatever the click did to its
  // check mark. If the dialog is cancelled, that state remains.
  form.CheckCommand(button, form.FixedAxisKm > 0);
  // The proposal is the axis in use, else the one stored last, else 0.
  int axisKm = form.FixedAxisKm > 0 ? form.FixedAxisKm : StrToIntDef(StoredFixedAxisKm(), 0);

  const int result = RunFixedAxisDialog(form, axisKm);
  if (result == TFormFixedAxis::ResultOk && axisKm > 0) {
    PlayWaveResource(kCommandSound);
    SetDistanceAxisStep(axisKm);
    ApplyFixedAxis(form, axisKm);
    // Deleting the pages for an axis longer than the recording released the button.
    form.CheckCommand(button, true);
    // Set after ApplyFixedAxis, because DeletePages may have run there and put the other hint
    // back.
    SetHint(form, "SpeedItem9", QString::fromUtf8(kLeaveFixedAxisHint));
    form.Calcdatas();
    form.IniGraphNow();
    StoreFixedAxisKm(axisKm);
  } else if (result == TFormFixedAxis::ResultOk) {
    form.CheckCommand(button, false);
  } else if (result == TFormFixedAxis::ResultLeaveFixedMode) {
    DeletePages(form);
  }
}

// ---- Zoom, section mode, axis --------------------------------------------------------

void Unzoom(TFormTrailvex& form) {
  form.ProfileRedrawn = true;
  PlayWaveResource(kCommandSound);
  // On the year tabs only the range of months is reset, to the whole year; the view of the
  // recording is not touched.
  if (form.TabSet1->currentIndex() > 0) {
    Options.YearChartWidth = 372;
    Options.YearChartFirstMonth = 1;
    Options.YearChartEndMonth = 13;
    form.IniGraphNow();
    return;
  }
  Options.CrosshairX = -1;
  Options.CrosshairY = -1;
  // Without a recording only the cross-hair is taken away.
  if (!Options.RecordingLoaded || !Recording || !RecordingInfo || LastSample < 0) return;

  // A shifted profile begins at its first distance instead of 0.
  Options.ViewStart = Recording->Distance[0] > 0 ? Recording->Distance[0] : 0.0;
  Options.CompareOffset = 0;
  Options.CompareShift = 0;
  // A fixed axis keeps its scale, since unzooming does not leave that mode.
  if (form.FixedAxisKm == 0) {
    if (Options.FullXScale == 0) {
      SetDistanceAxisStep(static_cast<int32_t>(Round(Options.ViewEnd - Options.ViewStart)));
    } else {
      Options.XScale = Options.FullXScale;
    }
    Options.SectionLength = Options.XScale;
  }
  if (Options.TimeAxis) {
    form.ZeitachsenparameterNow();
  } else if (form.FixedAxisKm > 0) {
    // Under a fixed axis the view goes back to the length of its first page, not to the whole
    // recording.
    Options.ViewEnd = form.FixedAxisKm;
    form.EnableCommand(QStringLiteral("SpeedItem9"), true);
    SetHint(form, "SpeedItem9", QString::fromUtf8(kLeaveFixedAxisHint));
  } else {
    Options.ViewEnd = LastSampleKm();
  }

  // The figures of the whole recording replace those of the zoomed range; of the duration at most
  // the first eight characters are taken.
  const THRMGenType& info = *RecordingInfo;
  Options.ViewAscent = info.Ascent;
  Options.ViewDescent = info.Descent;
  Options.ViewAvgSpeed = info.AvgSpeed;
  Options.ViewMaxSpeed = info.MaxSpeed;
  Options.ViewDuration = info.Duration.left(8);

  Options.CurrentPage = 1;
  // The division into pages survives unzooming, so the forward buttons depend on whether there is
  // more than one page.
  Enable(form, {"SpeedItem5", "SpeedItem11"}, Options.PageCount > 0);
  Enable(form, {"SpeedItem4", "SpeedItem10"}, false);
  Options.Zoomed = false;
  ShowPageCounter(form);

  // A scale never saved would flatten the chart to nothing: the present one stays.
  Options.AltitudeScale = RestoredAltitudeScale(Options.AltitudeScaleSaved, Options.AltitudeScale);
  // The scale is a factor, the edit field shows percent: 1.5 appears as 150.
  form.Edit1->setText(FormatFloat(QStringLiteral("0"), Options.AltitudeScale * 100));
  form.SetPanelText(9, QString());
  form.ShowProfileStatistics();

  form.SetCursor(CursorShape::Hourglass);
  form.ProofMode(false);
  if (form.IsCommandChecked(QStringLiteral("N3DProfil1")))
    form.DrawProfile3D();
  else
    form.DrawProfile2D();
  PlayWaveResource(kCommandSound);
  form.SetCursor(CursorShape::Default);
}

void ToggleSectionMode(TFormTrailvex& form, const QAction* sender) {
  SelectProfileTab(form);
  const QString item = QStringLiteral("Seziermode");
  // The menu item has switched its check mark itself before it got here.
  if (!(sender && sender->objectName() == item && sender->isCheckable()))
    form.CheckCommand(item, !form.IsCommandChecked(item));
  // Leaving the section mode brings start and scale back to whole numbers: a start of 12.4 becomes
  // 12, and a scale of 0.3 rounds to 0 and is raised to 1.
  if (!form.IsCommandChecked(item)) {
    Options.ViewStart = double(Round(Options.ViewStart));
    Options.XScale = double(Round(Options.XScale));
    if (Options.XScale < 1) Options.XScale = 1;
  }
  UpdateViewHints(form);
  form.IniGraphNow();
}

// The time half of SwitchAxis, which has already turned Options.TimeAxis on. The section mode is
// switched off and locked, because it is offered only on the distance axis.
void SwitchToTimeAxis(TFormTrailvex& form) {
  form.CheckCommand(QStringLiteral("Seziermode"), false);
  form.ZeitachsenparameterNow();
  Enable(form, {"Seziermode", "SpeedItem1"}, false);
  SetAxisImage(form, AxisImageTime);
  // Set after ZeitachsenparameterNow, so the view covers the whole duration whatever range that
  // call leaves.
  Options.TimeViewStart = 0;
  Options.TimeViewEnd = Options.TotalSeconds;
}

void SwitchAxis(TFormTrailvex& form) {
  form.ProfileRedrawn = true;
  form.SetCursor(CursorShape::Hourglass);
  // The limits are in the unit of the old axis; kept, ApplyPageRange would read kilometres as
  // seconds or the reverse. With them go the underline and the lock on SpeedItem2.
  form.PageBoundaries.clear();
  form.EnableCommand(QStringLiteral("SpeedItem2"), true);
  MarkPageCounter(form, false);
  PlayWaveResource(kCommandSound);
  SelectProfileTab(form);

  // Without a fixed axis the division into pages is dropped. With one, the page count is kept for
  // the return to the distance axis.
  if (form.FixedAxisKm == 0) {
    Options.PageCount = 0;
    Options.CurrentPage = 1;
    ShowPageCounter(form);
    SetCounterWidth(form, kNarrowCounter);
    Options.PagesActive = false;
    Enable(form, {"SpeedItem4", "SpeedItem5", "SpeedItem10", "SpeedItem9", "SpeedItem11", "SpeedItem3"}, false);
  }

  Options.TimeAxis = !Options.TimeAxis;
  if (!Options.TimeAxis) {
    Options.XScale = Options.FullXScale;
    // In compare mode the section mode stays locked on the distance axis too.
    if (!Options.CompareMode) Enable(form, {"SpeedItem1", "Seziermode"}, true);
    if (Options.RecordingLoaded && Options.XScale < 2) SetDistanceAxisStep(static_cast<int32_t>(Round(RecordingKm())));
    Options.ViewStart = 0;
    SetAxisImage(form, AxisImageDistance);
    if (form.FixedAxisKm > 0) {
      form.EnableCommand(QStringLiteral("SpeedItem9"), true);
      SetHint(form, "SpeedItem9", QString::fromUtf8(kLeaveFixedAxisHint));
      Options.ViewEnd = form.FixedAxisKm;
    } else {
      // The page count was reset to 0 above in this case, so PageTotal() is 1 and the whole
      // distance is shown.
      Options.ViewEnd = form.distcalc() / PageTotal();
    }
  } else {
    SwitchToTimeAxis(form);
  }

  Options.CompareOffset = 0;
  Options.Zoomed = false;
  form.ProcessEvents();
  form.ShowProfileStatistics();
  Options.CrosshairX = -1;
  Options.CrosshairY = -1;
  form.IniGraphNow();

  Enable(form, {"VirtuelleFahrt20001", "RxSpeedButton8", "Report1"}, true);
  // All three are enabled first, then two are taken back for comparing on the time axis; this
  // order also releases them when that combination ends.
  if (Options.TimeAxis && Options.CompareMode) Enable(form, {"VirtuelleFahrt20001", "RxSpeedButton8"}, false);
  UpdateViewHints(form);
  form.SetCursor(CursorShape::Default);
}

// ---- Binding ---------------------------------------------------------------------------

void BindPagingCommands(TFormTrailvex& form) {
  TFormTrailvex* f = &form;
  // Wraps commands that need only the form, so that they fit the handler signature; those that
  // look at the sender are registered directly.
  auto bind = [f](const char* handler, std::function<void(TFormTrailvex&)> run) {
    f->RegisterHandler(QString::fromLatin1(handler), [f, run](QAction*) { run(*f); });
  };
  form.RegisterHandler(QStringLiteral("SeziermodeClick"), [f](QAction* sender) { ToggleSectionMode(*f, sender); });
  form.RegisterHandler(QStringLiteral("SpeedItem1Click0"), [f](QAction* sender) { ToggleSectionMode(*f, sender); });
  bind("Unzoom1Click", Unzoom);
  bind("SpeedItem7Click", Unzoom);
  bind("SpeedItem2Click", MorePages);
  bind("SpeedItem3Click", FewerPages);
  bind("SpeedItem5Click", NextPage);
  bind("SpeedItem4Click", PreviousPage);
  bind("SpeedItem10Click", FirstPage);
  bind("SpeedItem11Click", LastPage);
  bind("SpeedItem9Click", DeletePages);
  bind("SpeedItem17Click", FixKmAxis);
  bind("SpeedItem18Click", SwitchAxis);
  bind("WegZeitachse1Click", SwitchAxis);
  form.RegisterHandler(QStringLiteral("Seite1Click"), [f](QAction* sender) { ShowListedPage(*f, sender); });

  if (QMenu* list = form.Surface(QStringLiteral("PopupMenu4")))
    QObject::connect(list, &QMenu::aboutToShow, &form, [f] { FillPageList(*f); });
  form.Speedbar2->setToolTip(QStringLiteral("Seiten"));
  form.Speedbar2->setText(QStringLiteral("1/1"));
  form.Speedbar2->setAlignment(Qt::AlignCenter);
  form.Speedbar2->setFixedWidth(kNarrowCounter);
  form.Speedbar2->installEventFilter(new PageCounterMouse(form));
  KeepRightClickOnControl(*form.Speedbar2);

  const QString moreHint = QStringLiteral(
      "Seitenanzahl erhöhen\n(Shift -> automatische Seitenaufteilung anhand der Marker (Zwischenzeiten))");
  SetHint(form, "SpeedItem2", moreHint);
  // One filter serves both buttons and belongs to the form. A command without a button on the bar
  // is skipped.
  auto* refresher = new ViewHintRefresher(form);
  for (const char* name : {"SpeedItem1", "SpeedItem18"}) {
    QAction* action = form.Command(QString::fromLatin1(name));
    if (QWidget* button = action ? form.SpeedBar1->widgetForAction(action) : nullptr)
      button->installEventFilter(refresher);
  }
  if (QAction* section = form.Command(QStringLiteral("Seziermode")))
    QObject::connect(section, &QAction::toggled, &form, [f] { UpdateViewHints(*f); });
  UpdateViewHints(form);

  InstallWheelBoxes(form);
}
