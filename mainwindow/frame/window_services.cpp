/*
 * Helpers for other units come first: progress, running a program, placing windows. The rest is
 * the main window's handling of its bars and menus. The tool bar is docked, anchored beside the
 * values bar or floating with roll-up; the checks of the menu commands hold which of these
 * applies, and the handlers clear one when they set another. When bars dock at the bottom,
 * PlaceChartTabs() moves the chart tabs into a bar of their own below them. Einstellungen1Click()
 * and Datei1Click() bring menu items up to date with the loaded data.
 */
#include "mainwindow/frame/window_services.h"

#include "mainwindow/frame/bar_docking.h"
#include "mainwindow/frame/clipboard_queries.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/toolbar_shrinker.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/track_points.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

// ---- Free services ---------------------------------------------------------------

void SetProgressBar(QProgressBar* bar, int position, int max) {
  if (!bar) return;
  bar->setVisible(true);
  bar->setMaximum(max);
  bar->setValue(position);
}

bool RunAndWait(const QString& program, const QString& parameters, int showMode) {
  // Parameters that contain spaces need double quotes: -a "b c" becomes the two arguments -a and b
  // c.
  return RunAndWait(program, QProcess::splitCommand(parameters), showMode);
}

bool RunAndWait(const QString& program, const QStringList& arguments, int /*showMode*/) {
  if (program.isEmpty()) return false;
  QProcess process;
  const QFileInfo info(program);
  // A bare program name says nothing about its folder, so the process then starts in the current
  // one.
  if (info.isAbsolute() || program.contains(QLatin1Char('/'))) process.setWorkingDirectory(info.absolutePath());
  process.setProgram(program);
  process.setArguments(arguments);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start();
  // -1 means no time limit. Both waits block the calling thread, so a window that calls this does
  // not repaint until the program ends. The exit code is not reported: true also stands for a
  // program that ran and failed.
  if (!process.waitForStarted(-1)) return false;
  process.waitForFinished(-1);
  return true;
}

bool MoveWindowTo(QWidget* window, int width, int height, bool atOrigin) {
  if (!window) return true;
  if (atOrigin) window->move(0, 0);
  window->resize(width, height);
  window->update();
  return true;
}

QString CommonFilesFolder() {
  const QString fromEnvironment = qEnvironmentVariable("CommonProgramFiles");
  // Windows sets this variable, without a trailing separator; callers append file names directly,
  // so one is added here.
  if (!fromEnvironment.isEmpty()) return QDir::fromNativeSeparators(fromEnvironment) + QLatin1Char('/');
  return QStringLiteral("/usr/share/");
}

QRect AnchoredToolbarRect(const QRect& frame, int valuesBarWidth, int sizingFrame, int captionHeight) {
  // With a frame at 0, 0 of 1000 x 700, a values bar of 100, a sizing frame of 4 and a caption of
  // 20, left is 1000 - 50 - 34 - 8 = 908 and top is 700 - 4 - 20 - 207 = 469.
  const int left = frame.left() + frame.width() - valuesBarWidth / 2 - AnchoredToolbarWidth / 2 - 2 * sizingFrame;
  const int top = frame.top() + frame.height() - sizingFrame - captionHeight - 207;
  return QRect(left, top, AnchoredToolbarWidth, AnchoredToolbarHeight);
}

QRect AnchorCommandToolbarRect(const QRect& frame, int sizingFrame, int captionHeight) {
  const int left = frame.left() + frame.width() - 83;
  const int top = frame.top() + frame.height() - sizingFrame - captionHeight - 207;
  return QRect(left, top, AnchoredToolbarWidth, AnchoredToolbarHeight);
}

// ---- Bars of the main window -------------------------------------------------------

namespace {

int SizingFrame(const QWidget* window) {
  return window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
}

int CaptionHeight(const QWidget* window) {
  return window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
}

bool ValuesBarAtRight(const TFormTrailvex& form) {
  // isHidden() asks for the bar's own state; isVisible() would also be false while the main window
  // itself is not shown.
  return !form.SpeedBar3->isHidden() && form.toolBarArea(form.SpeedBar3) == Qt::RightToolBarArea;
}

// The floating tool bar is a window of its own, kept above the main window.
void FloatToolbar(TFormTrailvex& form, const QRect& rect) {
  QToolBar* bar = form.Toolbar;
  // A floating bar cannot be dragged into a dock area until AllowDockingByDrag() is called;
  // callers that want that do it after this function.
  bar->setMovable(false);
  // Docked it was held one bar of buttons high.
  bar->setMinimumSize(0, 0);
  bar->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (!bar->isWindow()) {
    // Changing the window flags hides the widget, hence the show() at the end. That waits for a
    // visible main window, so the bar does not appear on its own before it.
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  }
  // A tall place (the anchored one beside the values bar) takes the buttons
  // in a column; in a row most of them would lie outside the narrow window.
  bar->setOrientation(rect.height() > rect.width() ? Qt::Vertical : Qt::Horizontal);
  bar->setGeometry(rect);
  if (form.isVisible()) bar->show();
}

void AllowDockingByDrag(TFormTrailvex& form) { form.Toolbar->setMovable(true); }

void SetBothAnchorChecks(TFormTrailvex& form, bool checked) {
  form.CheckCommand(QStringLiteral("Toolbarpositionieren1"), checked);
  form.CheckCommand(QStringLiteral("Toolbarpositionieren2"), checked);
}

}  // namespace

void TFormTrailvex::AnchorToolbar() {
  // Does nothing unless the anchor command is checked and the values bar is shown, so it can be
  // called after any move of the window.
  if (AnchorBlocked || !Toolbar || SpeedBar3->isHidden() || !IsCommandChecked(QStringLiteral("Toolbarpositionieren1")))
    return;
  CheckCommand(QStringLiteral("Toolbar1"), false);
  // Must come before FloatToolbar(): switching the shrinker off gives the bar its full rolled-out
  // height, which would otherwise overwrite the anchored one.
  Shrinker().SetEnabled(false);
  FloatToolbar(*this, AnchoredToolbarRect(frameGeometry(), SpeedBar3->width(), SizingFrame(this), CaptionHeight(this)));
}

void TFormTrailvex::Toolbar1Click() {
  const bool shrinking = IsCommandChecked(QStringLiteral("Toolbar1"));
  if (shrinking) {
    // Only a floating bar rolls up: a docked one is undocked where it stands.
    if (!Toolbar->isWindow()) {
      // Taken while the bar is still docked, since its position is then relative to the main
      // window and has to be mapped to the screen.
      const QRect docked(Toolbar->mapToGlobal(QPoint(0, 0)), Toolbar->size());
      FloatToolbar(*this, docked);
    }
    // Anchoring and rolling exclude each other: with the anchor check left on, the next
    // AnchorToolbar() would clear Toolbar1 and pull the bar back.
    SetBothAnchorChecks(*this, false);
    AllowDockingByDrag(*this);
  }
  Shrinker().SetEnabled(shrinking);
  PlayWaveResource(18);
}

void TFormTrailvex::ToolbarSpeed1Click() {
  // Pixels per timer step: from 40 down to 8 takes 4 steps at 10 and 16 steps at 2.
  ToolbarShrinkSpeed = IsCommandChecked(QStringLiteral("ToolbarSpeed1")) ? 10 : 2;
  Shrinker().SetSpeed(ToolbarShrinkSpeed);
}

void TFormTrailvex::ToolbarMouseDown() {
  // Holds the bar open without touching the check of Toolbar1, from which
  // ToolbarContextMenuClosed() later learns whether to resume. Uses the pointer itself, as
  // Shrinker() would create a shrinker just to switch it off.
  if (shrinker_) shrinker_->SetEnabled(false);
}

void TFormTrailvex::ToolbarContextMenuClosed() {
  // Rolling comes back only where the user has it switched on.
  if (IsCommandChecked(QStringLiteral("Toolbar1"))) Shrinker().SetEnabled(true);
}

// Hides the tool bar for a while and brings it back. A docked bar leaves an empty bar of the same
// thickness in its place, so that the rest of the window does not shift. A second call with away =
// true finds the bar hidden and changes nothing.
void TFormTrailvex::PutToolbarAway(bool away) {
  if (!Toolbar) return;
  if (!away) {
    Toolbar->show();
    if (toolbarPlace_) {
      removeToolBar(toolbarPlace_);
      delete toolbarPlace_;
      toolbarPlace_ = nullptr;
    }
    return;
  }
  if (Toolbar->isHidden()) return;
  // Read before hide(), while the bar still has its place in the layout. A floating bar takes no
  // room in the window and needs no placeholder.
  const bool docked = !Toolbar->isWindow();
  const Qt::Orientation orientation = Toolbar->orientation();
  const QSize size = Toolbar->size();
  Toolbar->hide();
  if (docked && !toolbarPlace_) {
    // As thick as the bar across its row, of no length of its own.
    toolbarPlace_ = new QToolBar(this);
    toolbarPlace_->setObjectName(QStringLiteral("ToolbarPlace"));
    toolbarPlace_->setMovable(false);
    toolbarPlace_->setFloatable(false);
    // Keeps the placeholder out of the main window's menu of bars.
    toolbarPlace_->toggleViewAction()->setVisible(false);
    toolbarPlace_->setOrientation(orientation);
    if (orientation == Qt::Horizontal)
      toolbarPlace_->setFixedHeight(size.height());
    else
      toolbarPlace_->setFixedWidth(size.width());
    // Goes directly before the hidden bar, so the bar returns to the same spot once the
    // placeholder is removed.
    insertToolBar(Toolbar, toolbarPlace_);
    toolbarPlace_->show();
  }
}

// Creates the shrinker on first use, with the speed set so far. It is a child of Toolbar and is
// deleted with it. The sound handler looks at ToolbarSoundsOn at each signal, so clearing the flag
// for a moment mutes it.
ToolbarShrinker& TFormTrailvex::Shrinker() {
  if (!shrinker_) {
    shrinker_ = new ToolbarShrinker(Toolbar);
    shrinker_->SetSpeed(ToolbarShrinkSpeed);
    // Silent until the settings are in.
    const auto sound = [this] {
      if (ToolbarSoundsOn) PlayWaveResource(9);
    };
    connect(shrinker_, &ToolbarShrinker::DroppedDown, this, sound);
    connect(shrinker_, &ToolbarShrinker::PoppedUp, this, sound);
  }
  return *shrinker_;
}

void TFormTrailvex::ToolbarDockChanged() {
  if (!Toolbar->isWindow()) {
    // Unrolling here is no drop-down the user asked for.
    const bool sounds = ToolbarSoundsOn;
    // Expand() emits its signal before it returns, so the flag needs to be off only around this
    // block; the user's value is put back at the end.
    ToolbarSoundsOn = false;
    Shrinker().Expand();
    Toolbar->setMinimumWidth(0);
    Toolbar->setMaximumWidth(QWIDGETSIZE_MAX);
    // Has to follow Expand(), which lifts the height limits and would undo the fixed height.
    Toolbar->setFixedHeight(DockedBarThickness);
    ToolbarSoundsOn = sounds;
  }
  PlaceChartTabs(Toolbar);
}

void TFormTrailvex::SizeSecondBar() {
  const Qt::ToolBarArea area = toolBarArea(SpeedBar1);
  // Limits from the former side go first: a bar moved from the top to the left would otherwise
  // keep its fixed height and end up as a small square.
  SpeedBar1->setMinimumSize(0, 0);
  SpeedBar1->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea)
    SpeedBar1->setFixedWidth(DockedBarThickness);
  else
    SpeedBar1->setFixedHeight(DockedBarThickness);
}

void TFormTrailvex::SecondBarMoved() {
  PlayWaveResource(18);
  SizeSecondBar();
  PlaceChartTabs(SpeedBar1);
}

void TFormTrailvex::ValuesBarMoved() {
  PlayWaveResource(18);
  // Its numbers stand in a column: it keeps to the sides.
  const Qt::ToolBarArea area = toolBarArea(SpeedBar3);
  if (area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea) {
    const Qt::ToolBarArea side = area == Qt::TopToolBarArea ? Qt::RightToolBarArea : Qt::LeftToolBarArea;
    // The break gives the values bar a line of its own at the side instead of sharing one with a
    // bar already there. From the top it goes to the right, from the bottom to the left.
    addToolBarBreak(side);
    addToolBar(side, SpeedBar3);
  }
  // Dropped into the line of the chart tabs, it has left them there.
  PlaceChartTabs();
}

// Keeps the chart tabs at the lower edge of the window. With no other bar docked at the bottom
// they stand in the central layout; otherwise they move into ChartTabsBar, outermost, with the
// other bars above. lastDocked, if it is at the bottom, comes directly above the tabs.
void TFormTrailvex::PlaceChartTabs(QToolBar* lastDocked) {
  QList<QToolBar*> bottomBars;
  for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    if (bar != ChartTabsBar && bar != toolbarPlace_ && !bar->isWindow() && toolBarArea(bar) == Qt::BottomToolBarArea)
      bottomBars << bar;
  // With A and B at the bottom and B docked last, the order from the edge inwards is tabs, B, A.
  if (lastDocked && bottomBars.removeOne(lastDocked)) bottomBars.prepend(lastDocked);

  QLayout* central = centralWidget()->layout();
  // Moving a widget to another parent can hide it, so its state is noted before the move and set
  // again after it.
  const bool tabsShown = !TabSet1->isHidden();
  if (bottomBars.isEmpty()) {
    // The tabs are already in the central layout, so there is nothing to move back.
    if (!ChartTabsBar || !ChartTabsBar->isAncestorOf(TabSet1)) return;
    chartTabsFollower_->Suspended = true;
    static_cast<QVBoxLayout*>(central)->addWidget(TabSet1);
    TabSet1->setVisible(tabsShown);
    chartTabsFollower_->Suspended = false;
    // Takes the bar out of the layout and hides it but does not delete it; the next bar docked at
    // the bottom finds it and its holder ready for use.
    removeToolBar(ChartTabsBar);
    return;
  }

  if (!ChartTabsBar) {
    ChartTabsBar = new QToolBar(this);
    ChartTabsBar->setObjectName(QStringLiteral("ChartTabsBar"));
    ChartTabsBar->setMovable(false);
    ChartTabsBar->setFloatable(false);
    ChartTabsBar->setAllowedAreas(Qt::BottomToolBarArea);
    ChartTabsBar->setContentsMargins(0, 0, 0, 0);
    ChartTabsBar->layout()->setContentsMargins(0, 0, 0, 0);
    // Not one of the bars the user switches.
    ChartTabsBar->toggleViewAction()->setVisible(false);
    auto* holder = new QWidget(ChartTabsBar);
    holder->setObjectName(QStringLiteral("ChartTabsHolder"));
    holder->setLayout(new QVBoxLayout);
    holder->layout()->setContentsMargins(0, 0, 0, 0);
    ChartTabsBar->addWidget(holder);
    chartTabsFollower_ = new BarFollowsWidget(*ChartTabsBar, *TabSet1);
  }
  QWidget* holder = ChartTabsBar->findChild<QWidget*>(QStringLiteral("ChartTabsHolder"));
  if (!holder->isAncestorOf(TabSet1)) {
    chartTabsFollower_->Suspended = true;
    holder->layout()->addWidget(TabSet1);
    TabSet1->setVisible(tabsShown);
    chartTabsFollower_->Suspended = false;
  }
  // Lines of a side count from the window's edge inwards, and a bar added
  // takes a new innermost line: the tabs first, then the bars above them.
  addToolBar(Qt::BottomToolBarArea, ChartTabsBar);
  for (QToolBar* bar : std::as_const(bottomBars)) {
    addToolBarBreak(Qt::BottomToolBarArea);
    addToolBar(Qt::BottomToolBarArea, bar);
  }
  // A bar that went through removeToolBar() stays hidden when it is added again, so it is shown
  // here, but only along with its tabs.
  ChartTabsBar->setVisible(tabsShown);
}

void TFormTrailvex::Toolbarpositionieren1Click(QAction* sender) {
  // The two items show one check: the one clicked leads.
  const bool checked = sender ? sender->isChecked() : !IsCommandChecked(QStringLiteral("Toolbarpositionieren1"));
  // Without a sender the current check is reversed, so a call from elsewhere acts as a toggle.
  SetBothAnchorChecks(*this, checked);
  if (checked && ValuesBarAtRight(*this)) {
    CheckCommand(QStringLiteral("Toolbar1"), false);
    Shrinker().SetEnabled(false);
    FloatToolbar(*this, AnchorCommandToolbarRect(frameGeometry(), SizingFrame(this), CaptionHeight(this)));
    return;
  }
  // The place is reckoned from the right edge, where the values bar has to be. If it is not there,
  // the check just set is taken back and the tool bar stays where it is.
  if (checked) SetBothAnchorChecks(*this, false);
  AllowDockingByDrag(*this);
}

void TFormTrailvex::Tableiste1Click() {
  PlayWaveResource(18);
  // Here the menu check leads and the tabs follow; the two handlers below toggle the bar and then
  // set the check from the result, so they also work when called without the menu item.
  TabSet1->setVisible(IsCommandChecked(QStringLiteral("Tableiste1")));
}

void TFormTrailvex::DritteSymbolleiste1Click() {
  SpeedBar3->setVisible(SpeedBar3->isHidden());
  PlayWaveResource(18);
  CheckCommand(QStringLiteral("DritteSymbolleiste1"), !SpeedBar3->isHidden());
}

void TFormTrailvex::ZweiteSymbolliste1Click() {
  SpeedBar1->setVisible(SpeedBar1->isHidden());
  PlayWaveResource(18);
  CheckCommand(QStringLiteral("ZweiteSymbolliste1"), !SpeedBar1->isHidden());
}

void TFormTrailvex::Systemklnge1Click() { Options.SoundsEnabled = IsCommandChecked(QStringLiteral("Systemklnge1")); }

void TFormTrailvex::Beenden1Click() { close(); }

void TFormTrailvex::CopyrightClick() {
  PlayWaveResource(15);
  AboutClick();
}

void TFormTrailvex::AboutClick() {
  RunOpener(QStringLiteral("AboutClick"), QGuiApplication::keyboardModifiers(), this);
}

void TFormTrailvex::Einstellungen1Click() {
  AnimationRunning = false;
  if (QAction* scaling = Command(QStringLiteral("Kurvenskalierung2")))
    scaling->setText(TabSet1->currentIndex() == 0 ? QStringLiteral("Kurvenskalierung...")
                                                  : QStringLiteral("Diagrammskalierung..."));
  // The same condition that Toolbarpositionieren1Click() tests, so the items are not offered where
  // a click would only clear the check again.
  const bool atRight = ValuesBarAtRight(*this);
  EnableCommand(QStringLiteral("Toolbarpositionieren1"), atRight);
  EnableCommand(QStringLiteral("Toolbarpositionieren2"), atRight);
}

void TFormTrailvex::Datei1Click() {
  // The order of the numbered steps counts in one place: step 5 hides the two conversion items
  // each time, and step 10 may show one of them again.
  AnimationRunning = false;  // 1
  // Paste runs the analyser import while that item is enabled, else it opens
  // a copied file.
  EnablePasteCommands(*this);                      // 2
  CheckCommand(QStringLiteral("Snapshotmarker2"),  // 3
               IsCommandChecked(QStringLiteral("Snapshotmarker1")));
  EnableCommand(QStringLiteral("KVQDateienzusammenfgen1"), Options.RecordingLoaded);  // 4
  EnableCommand(QStringLiteral("KVQDateienzusammenfhrenmergen1"), Options.RecordingLoaded);

  for (const char* hidden : {"mnu_KonvertiereCicloTourDatenbank1", "mnu_KVQDatenkonvertieren1"})  // 5
    if (QAction* action = Command(QString::fromLatin1(hidden))) action->setVisible(false);
  for (const char* off : {"mnuGPSiesOwnTracks", "GPXDateiaufGPSieshoclhladen1", "GPXDateiaufGPSieshoclhladen2"})
    EnableCommand(QString::fromLatin1(off), false);

  const bool hasTrack = GPSCoordList.Count() > 0;
  if (QAction* kmz = Command(QStringLiteral("mnuGE"))) {  // 6
    // For a profile named tour.kvq this is tour.kmz. Nothing is put between folder and name, so
    // KmzFolder has to end with a separator. An existing file is offered for opening; failing
    // that, a track allows one to be generated.
    const QString kmzFile =
        Options.KmzFolder + QFileInfo(Options.ProfileFileName).completeBaseName() + QStringLiteral(".kmz");
    if (!Options.ProfileFileName.isEmpty() && QFileInfo::exists(kmzFile)) {
      kmz->setText(QStringLiteral("&Google Earth KMZ Datei öffnen..."));
      EnableCommand(kmz->objectName(), true);
    } else if (hasTrack) {
      kmz->setText(QStringLiteral("&Google Earth KMZ Datei generieren"));
      EnableCommand(kmz->objectName(), true);
    } else {
      EnableCommand(kmz->objectName(), false);
    }
  }
  for (const char* name : {"OVLDateigenieren1", "GarminCRSDateigenerieren1",  // 7
                           "mnuGPXDateigenerieren1", "mnuGPXDateigenerieren2"})
    EnableCommand(QString::fromLatin1(name), hasTrack);

  bool anyApplication = false;  // 8
  const QString paths[] = {Options.UserApp1Path, Options.UserApp2Path, Options.UserApp3Path};
  const char* names[] = {"mnuMapSource", "mnuGTA", "mnuGPSAPP"};
  for (int k = 0; k < 3; ++k) {
    QAction* action = Command(QString::fromLatin1(names[k]));
    if (!action) continue;
    // An application is offered only with a track to hand over and a program that exists on disk;
    // the others vanish from the menu.
    const bool usable = hasTrack && !paths[k].isEmpty() && QFileInfo::exists(paths[k]);
    EnableCommand(action->objectName(), usable);
    action->setVisible(usable);
    anyApplication = anyApplication || usable;
    const QString path = QDir::fromNativeSeparators(paths[k]);
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    // The item is named after the program file: C:/Tools/Map.exe gives &Map.exe. A path without a
    // folder leaves the text as it was.
    if (!path.isEmpty() && slash >= 0) action->setText(QLatin1Char('&') + path.mid(slash + 1));
  }
  EnableCommand(QStringLiteral("mnuGPSUeber"), anyApplication);

  EnableCommand(QStringLiteral("mnuSAlti"),  // 9
                RecordingInfo && RecordingInfo->Distance > 0 && RecordingInfo->Ascent > 0);

  // Asks for the keys held at this moment rather than those of the last event handled. Shift alone
  // shows one item, Shift with Ctrl the other, and Ctrl alone neither.
  const Qt::KeyboardModifiers keys = QApplication::queryKeyboardModifiers();  // 10
  if ((keys & Qt::ShiftModifier) && !(keys & Qt::ControlModifier)) {
    if (QAction* action = Command(QStringLiteral("mnu_KVQDatenkonvertieren1"))) action->setVisible(true);
  } else if ((keys & Qt::ShiftModifier) && (keys & Qt::ControlModifier)) {
    if (QAction* action = Command(QStringLiteral("mnu_KonvertiereCicloTourDatenbank1"))) action->setVisible(true);
  }

  const bool recordSetUsable = RecordSetTotals && RecordSetTotals->TourCount >= 1 &&  // 11
                               !Options.RecordSetName.isEmpty();
  for (const char* name : {"VorhergehendenDatensatzanspringen1", "NchsterDatensatz1", "GehezuPosition1"})
    EnableCommand(QString::fromLatin1(name), recordSetUsable);

  // Any other resample mode leaves the text as it stands.
  if (QAction* html = Command(QStringLiteral("HTMLExport1"))) {  // 12
    if (Options.ResampleMode == 0)
      html->setText(QStringLiteral("&HTML-Export"));
    else if (Options.ResampleMode == 1)
      html->setText(QStringLiteral("&HTML-Export (Shift -> Resamplen erzwingen)"));
  }
}
