#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/status_panel.h"

#include "mainwindow/frame/bar_docking.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/command_table.h"
#include "mainwindow/frame/hint_positioner.h"
#include "mainwindow/frame/profile_canvas.h"
#include "mainwindow/frame/window_services.h"
#include "model/command_state.h"
#include "model/options.h"
#include "model/sounds.h"
#include "render/command_icons.h"
#include "widgets/drop_down_menu.h"
#include "widgets/leading_separator.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

TFormTrailvex* g_form = nullptr;

constexpr int PanelCount = 10;

// Captions of the values bar beside the labels that show the numbers.
struct ValueField {
  const char* Caption;
  const char* Name;
};
const ValueField kValueFields[] = {
    {"Distanz", "Label7"}, {"Bergauf", "Label8"}, {"Bergab", "Label9"}, {"Fahrzeit", "Label10"},   {"AVT", "Label12"},
    {"MAXT", "Label14"},   {"AVP", "Label16"},    {"MAXP", "Label18"},  {"Ausschnitt", "Label20"},
};

QToolBar* MakeBar(QMainWindow* window, const QString& name, Qt::ToolBarArea area) {
  auto* bar = new QToolBar(window);
  bar->setObjectName(name);
  bar->setWindowTitle(name);
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bar->setIconSize(QSize(20, 20));
  window->addToolBar(area, bar);
  return bar;
}

// The rows whose key a menu item or button takes: a key that several rows
// carry goes to the first visible one (Qt leaves an ambiguous key without
// effect, and a hidden item's key never fires); only a key no visible row
// carries goes to a hidden one.
QHash<QString, QKeySequence> AssignCommandKeys() {
  QHash<QString, QKeySequence> keys;
  QSet<QKeySequence> used;
  for (const bool visiblePass : {true, false}) {
    for (const CommandRow& row : CommandTable()) {
      if (row.Visible != visiblePass) continue;
      const QKeySequence key = CommandKeySequence(row.Key);
      if (key.isEmpty() || used.contains(key)) continue;
      used.insert(key);
      keys.insert(row.Name, key);
    }
  }
  return keys;
}

// The compiler names a source by the path it was given; the index names it
// from the library folder on, whatever the checkout's place.
QString ProjectRelativeSourcePath(const QString& path) {
  static const QStringList kLibraries = {QStringLiteral("mainwindow/"), QStringLiteral("analysis/"),
                                         QStringLiteral("ui/"), QStringLiteral("tourdb/")};
  const QString clean = QDir::fromNativeSeparators(path);
  int best = -1;
  for (const QString& library : kLibraries) {
    const int at = clean.lastIndexOf(library);
    if (at >= 0 && (at == 0 || clean.at(at - 1) == QLatin1Char('/')) && at > best) best = at;
  }
  return best >= 0 ? clean.mid(best) : clean;
}

// Tells the window of a left press on the tool bar itself (not on one of its
// buttons, which take their presses).
class ToolbarPressWatch : public QObject {
 public:
  explicit ToolbarPressWatch(TFormTrailvex& form) : QObject(&form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The event's kind first: the window's tool bar is not read while the
    // window is being destroyed (its children's last events come then).
    if (event->type() == QEvent::MouseButtonPress && watched == form_.Toolbar &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      form_.ToolbarMouseDown();
    return QObject::eventFilter(watched, event);
  }

 private:
  TFormTrailvex& form_;
};

}  // namespace

TFormTrailvex* FormTrailvex() { return g_form; }

TFormTrailvex::TFormTrailvex(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FormTrailvex"));
  setWindowTitle(QStringLiteral("Trailvex"));

  // Each bar on a row of its own, so that none pushes the other's buttons
  // behind an overflow arrow.
  ToolPanel = MakeBar(this, QStringLiteral("ToolPanel"), Qt::TopToolBarArea);
  ToolPanel->setMovable(false);
  addToolBarBreak(Qt::TopToolBarArea);
  SpeedBar1 = MakeBar(this, QStringLiteral("SpeedBar1"), Qt::TopToolBarArea);
  addToolBarBreak(Qt::TopToolBarArea);
  // The second speed bar goes to any side, never floats.
  SpeedBar1->setFloatable(false);
  Toolbar = MakeBar(this, QStringLiteral("Toolbar"), Qt::TopToolBarArea);
  Toolbar->setFloatable(true);
  Toolbar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  // The values bar may be dropped at the top or bottom: it then goes to the
  // right or left (ValuesBarMoved).
  SpeedBar3 = MakeBar(this, QStringLiteral("SpeedBar3"), Qt::RightToolBarArea);
  SpeedBar3->setFloatable(false);
  // A dropped bar is in its place when the drop has been handled, so its
  // move is told at once.
  setDockOptions(dockOptions() & ~QMainWindow::AnimatedDocks);
  new BarMoveWatch(*this, *Toolbar, [this] { ToolbarDockChanged(); });
  new BarMoveWatch(*this, *SpeedBar1, [this] { SecondBarMoved(); });
  new BarMoveWatch(*this, *SpeedBar3, [this] { ValuesBarMoved(); });

  BuildCentralArea();
  BuildValuesBar();
  BuildStatusBar();
  BuildCommands();
  BindOwnHandlers();
  BindAltitudeScaleBox();
  // Every room binds its commands; the list stands at the composition root.
  BindAllCommands(*this);

  context_.Profil = &profil_;
  // Hints stand just below the cursor's shape, all over the program.
  new HintPositioner(this);
  setAcceptDrops(true);
  g_form = this;
  SetMainWindowServices(this);
  SetMainWindowCommandQuery([this](const QString& name) {
    const QAction* action = actions_.value(name);
    return action && action->isEnabled();
  });
}

TFormTrailvex::~TFormTrailvex() {
  if (g_form == this) {
    g_form = nullptr;
    SetMainWindowServices(nullptr);
    SetMainWindowCommandQuery(nullptr);
  }
}

// ---- Building --------------------------------------------------------------

void TFormTrailvex::BuildCentralArea() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("ClientArea"));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  ProfilScroll = new QScrollArea(central);
  ProfilScroll->setObjectName(QStringLiteral("ProfilScroll"));
  Profil = new ProfileCanvas(ProfilScroll);
  Profil->setObjectName(QStringLiteral("Profil"));
  // The right button follows the mouse map (ProfilMouseDown): the context
  // menus open from there, never from Qt's own request.
  Profil->setContextMenuPolicy(Qt::PreventContextMenu);
  Profil->MouseDown = [this](QMouseEvent* event) { ProfilMouseDown(event); };
  Profil->MouseMove = [this](QMouseEvent* event) { ProfilMouseMove(event); };
  Profil->MouseUp = [this](QMouseEvent* event) { ProfilMouseUp(event); };
  Profil->DoubleClick = [this](QMouseEvent* event) { ProfilDblClick(event); };
  Profil->Wheel = [this](QWheelEvent* event) { return ProfilWheel(event); };
  ProfilScroll->setWidget(Profil);
  ProfilScroll->setWidgetResizable(false);
  layout->addWidget(ProfilScroll, 1);

  TabSet1 = new QTabBar(central);
  TabSet1->setObjectName(QStringLiteral("TabSet1"));
  TabSet1->setShape(QTabBar::RoundedSouth);
  for (const char* tab : {"Höhenprofil", "Jahresbilanz", "Monatsbilanz", "Tagesdetails"})
    TabSet1->addTab(QString::fromUtf8(tab));
  layout->addWidget(TabSet1);
  setCentralWidget(central);

  // A tab change runs TabSet1Click, bound with the year chart commands.
}

void TFormTrailvex::BuildValuesBar() {
  auto* box = new QWidget(SpeedBar3);
  box->setObjectName(QStringLiteral("ValuesPanel"));
  auto* grid = new QGridLayout(box);
  int row = 0;

  auto* stretchCaption = new QLabel(QStringLiteral("Streckfaktor Y-Achse"), box);
  grid->addWidget(stretchCaption, row++, 0);
  Edit1 = new QLineEdit(box);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setToolTip(QStringLiteral("Streckfaktor Y-Achse"));
  grid->addWidget(Edit1, row++, 0);

  for (const ValueField& field : kValueFields) {
    auto* caption = new QLabel(QString::fromUtf8(field.Caption), box);
    caption->setObjectName(QStringLiteral("Caption") + QString::fromUtf8(field.Name));
    grid->addWidget(caption, row++, 0);
    auto* value = new QLabel(box);
    value->setObjectName(QString::fromUtf8(field.Name));
    grid->addWidget(value, row++, 0);
    valueLabels_.insert(value->objectName(), value);
  }

  Label21 = new QLabel(QStringLiteral("OFFSET"), box);
  Label21->setObjectName(QStringLiteral("Label21"));
  Label21->hide();
  grid->addWidget(Label21, row++, 0);
  Label22 = new QLineEdit(box);
  Label22->setObjectName(QStringLiteral("Label22"));
  Label22->hide();
  grid->addWidget(Label22, row++, 0);
  SpinSliderButton2 = new QSpinBox(box);
  SpinSliderButton2->setObjectName(QStringLiteral("SpinSliderButton2"));
  SpinSliderButton2->hide();
  grid->addWidget(SpinSliderButton2, row++, 0);
  grid->setRowStretch(row, 1);
  SpeedBar3->addWidget(box);
}

void TFormTrailvex::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  for (int n = 1; n <= PanelCount; ++n) {
    auto* panel = new StatusPanel(bar, n == 3);
    panel->setObjectName(QStringLiteral("Panel%1").arg(n));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panels_ << panel;
    bar->addWidget(panel, n == 3 ? 1 : 0);
  }
  panels_[7]->setToolTip(QStringLiteral("Editier-Status"));
  panels_[9]->setToolTip(QStringLiteral("Modus"));

  AHMLed1 = new QLabel(bar);
  AHMLed1->setObjectName(QStringLiteral("AHMLed1"));
  AHMLed1->setFixedSize(13, 13);
  bar->addPermanentWidget(AHMLed1);
  lblWater = new QLabel(bar);
  lblWater->setObjectName(QStringLiteral("lblWater"));
  lblWater->hide();
  bar->addPermanentWidget(lblWater);
  lblPosition = new QLabel(bar);
  lblPosition->setObjectName(QStringLiteral("lblPosition"));
  bar->addPermanentWidget(lblPosition);
  imgGPS = new QLabel(QStringLiteral("GPS"), bar);
  imgGPS->setObjectName(QStringLiteral("imgGPS"));
  imgGPS->setToolTip(QStringLiteral("GPS basierte Daten"));
  imgGPS->hide();
  bar->addPermanentWidget(imgGPS);

  ProgressBar1 = new QProgressBar(bar);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->hide();
  bar->addPermanentWidget(ProgressBar1);

  Speedbar2 = new QLabel(SpeedBar1);
  Speedbar2->setObjectName(QStringLiteral("Speedbar2"));
}

void TFormTrailvex::BuildCommands() {
  const auto& table = CommandTable();
  // The menu each depth adds into, per surface; reset when the surface
  // changes.
  QHash<int, QMenu*> parents;
  CommandSurface surface = CommandSurface::ToolPanel;
  bool first = true;
  const QHash<QString, QKeySequence> keys = AssignCommandKeys();

  for (int i = 0; i < int(table.size()); ++i) {
    const CommandRow& row = table[i];
    if (first || row.Surface != surface) {
      first = false;
      surface = row.Surface;
      parents.clear();
      if (!row.IsButton() && surface != CommandSurface::MainMenu) {
        auto* popup = new QMenu(this);
        popup->setObjectName(SurfaceName(surface));
        KeepLeadingSeparatorDrawn(popup);
        menus_.insert(popup->objectName(), popup);
        parents.insert(1, popup);
      }
    }

    auto* action = new QAction(row.Caption, this);
    action->setObjectName(row.Name);
    action->setProperty("Tag", row.Tag);
    action->setProperty("Handler", row.Handler);
    action->setCheckable(row.Checkable);
    action->setChecked(row.Checked);
    action->setVisible(row.Visible);
    if (row.IsButton()) action->setToolTip(row.Caption);
    const QIcon icon = CommandIcon(row.Name);
    if (!icon.isNull()) action->setIcon(icon);

    const QKeySequence key = keys.value(row.Name);
    if (!key.isEmpty()) {
      action->setShortcut(key);
      action->setShortcutContext(Qt::WindowShortcut);
      addAction(action);
    }

    actions_.insert(row.Name, action);
    requestedEnabled_.insert(row.Name, row.Enabled);

    const bool opensMenu = row.Surface == CommandSurface::MainMenu && row.Depth == 0
                               ? row.Name != QLatin1String("Master1")
                               : CommandOpensSubmenu(i) || row.Handler.isEmpty();
    if (opensMenu) {
      auto* menu = new QMenu(row.Caption, this);
      menu->setObjectName(row.Name + QStringLiteral("Menu"));
      // A separator the table puts first (or that comes first while the
      // items above it are hidden) is drawn: Qt would leave it out, or lay it
      // on the menu's border.
      KeepLeadingSeparatorDrawn(menu);
      action->setMenu(menu);
      menus_.insert(row.Name, menu);
      parents.insert(row.Depth + 1, menu);
      // Opening a menu runs the row's handler (the menu refresh); the menu
      // itself is a container and keeps the state of the table.
      if (!row.Handler.isEmpty()) {
        connect(menu, &QMenu::aboutToShow, this, [this, action] {
          const Handler handler = handlers_.value(action->property("Handler").toString());
          if (handler) handler(action);
        });
      }
    } else {
      connect(action, &QAction::triggered, this, [this, action] {
        const Handler handler = handlers_.value(action->property("Handler").toString());
        if (handler) handler(action);
      });
    }

    if (row.IsButton()) {
      QToolBar* bar = row.Surface == CommandSurface::ToolPanel   ? ToolPanel
                      : row.Surface == CommandSurface::SpeedBar1 ? SpeedBar1
                                                                 : Toolbar;
      bar->addAction(action);
    } else if (row.Name == QLatin1String("Master1")) {
      // The current user stands at the right end of the menu bar.
      auto* corner = new QToolButton(menuBar());
      corner->setObjectName(QStringLiteral("UserMenuButton"));
      corner->setDefaultAction(action);
      corner->setAutoRaise(true);
      corner->setFocusPolicy(Qt::NoFocus);
      // Shown while the item is ("Usernamen anzeigen").
      corner->setVisible(action->isVisible());
      connect(action, &QAction::visibleChanged, corner, [corner, action] { corner->setVisible(action->isVisible()); });
      menuBar()->setCornerWidget(corner, Qt::TopRightCorner);
    } else if (row.Surface == CommandSurface::MainMenu && row.Depth == 0) {
      menuBar()->addAction(action);
    } else if (QMenu* parent = parents.value(row.Depth)) {
      if (CommandSeparatorBefore(row.Name)) {
        QAction* separator = parent->addSeparator();
        separator->setObjectName(CommandSeparatorName(row.Name));
        // The line is shown while the item it belongs to is: the one below
        // it, or the one above it whose group it closes.
        QAction* owner = actions_.value(CommandSeparatorOwner(row.Name), action);
        separator->setVisible(owner->isVisible());
        connect(owner, &QAction::visibleChanged, separator,
                [separator, owner] { separator->setVisible(owner->isVisible()); });
      }
      parent->addAction(action);
    }
    ApplyCommandState(row.Name);
  }

  // The system menu's "&Copyright" lives under "&?" here. It opens the
  // about box, and is enabled when the program offers that window.
  if (QMenu* help = menus_.value(QStringLiteral("Hilfe1"))) {
    auto* copyright = new QAction(QStringLiteral("&Copyright"), this);
    copyright->setObjectName(QStringLiteral("Copyright1"));
    copyright->setEnabled(Windows().Provides(QStringLiteral("TFormAboutBox")));
    connect(copyright, &QAction::triggered, this, [this] { CopyrightClick(); });
    help->addSeparator();
    help->addAction(copyright);
  }
  SpeedBar1->addWidget(Speedbar2);

  if (QMenu* curves = menus_.value(QStringLiteral("PopupMenu2"))) {
    Toolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Toolbar, &QWidget::customContextMenuRequested, this, [this, curves](const QPoint& pos) {
      // The menu serves the profile picture too: only its closing after
      // opening here concerns the bar.
      connect(curves, &QMenu::aboutToHide, this, [this] { ToolbarContextMenuClosed(); }, Qt::SingleShotConnection);
      curves->popup(Toolbar->mapToGlobal(pos));
    });
  }
  Toolbar->installEventFilter(new ToolbarPressWatch(*this));
  // On a narrow screen the menus that do not fit drop down from the bar's end.
  KeepMenuBarExtensionToOneMenuAPress(menuBar());
}

void TFormTrailvex::BindOwnHandlers() {
  RegisterHandler(QStringLiteral("Aktualisieren1Click"), [this](QAction*) { Aktualisieren1Click(); });
  RegisterHandler(QStringLiteral("Toolbar1Click"), [this](QAction*) { Toolbar1Click(); });
  RegisterHandler(QStringLiteral("ToolbarSpeed1Click"), [this](QAction*) { ToolbarSpeed1Click(); });
  RegisterHandler(QStringLiteral("Toolbarpositionieren1Click"),
                  [this](QAction* sender) { Toolbarpositionieren1Click(sender); });
  RegisterHandler(QStringLiteral("Tableiste1Click"), [this](QAction*) { Tableiste1Click(); });
  RegisterHandler(QStringLiteral("DritteSymbolleiste1Click"), [this](QAction*) { DritteSymbolleiste1Click(); });
  RegisterHandler(QStringLiteral("ZweiteSymbolliste1Click"), [this](QAction*) { ZweiteSymbolliste1Click(); });
  RegisterHandler(QStringLiteral("Systemklnge1Click"), [this](QAction*) { Systemklnge1Click(); });
  RegisterHandler(QStringLiteral("Beenden1Click"), [this](QAction*) { Beenden1Click(); });
  RegisterHandler(QStringLiteral("Datei1Click"), [this](QAction*) { Datei1Click(); });
  RegisterHandler(QStringLiteral("Einstellungen1Click"), [this](QAction*) { Einstellungen1Click(); });
}

// ---- Command binding ----------------------------------------------------------

QAction* TFormTrailvex::Command(const QString& name) const { return actions_.value(name); }

QMenu* TFormTrailvex::Surface(const QString& popupName) const { return menus_.value(popupName); }

void TFormTrailvex::RegisterHandler(const QString& handlerName, Handler handler, std::source_location where) {
  if (handlerName.isEmpty()) return;
  if (!CommandTableCarriesHandler(handlerName))
    qFatal("RegisterHandler: no row of the command table carries the handler \"%s\" (bound in %s:%u)",
           qPrintable(handlerName), where.file_name(), where.line());
  handlers_.insert(handlerName, std::move(handler));
  handlerFiles_.insert(handlerName, ProjectRelativeSourcePath(QString::fromUtf8(where.file_name())));
  for (const CommandRow& row : CommandTable())
    if (row.Handler == handlerName) ApplyCommandState(row.Name);
}

QString TFormTrailvex::HandlerBindingFile(const QString& handlerName) const { return handlerFiles_.value(handlerName); }

bool TFormTrailvex::IsHandlerBound(const QString& handlerName) const { return handlers_.contains(handlerName); }

QStringList TFormTrailvex::UnboundCommands() const {
  QStringList names;
  for (const CommandRow& row : CommandTable()) {
    // Menus are containers: they stay usable, and a missing refresh only
    // leaves their items as they are.
    if (menus_.contains(row.Name)) continue;
    if (!handlers_.contains(row.Handler)) names << row.Name;
  }
  return names;
}

bool TFormTrailvex::IsCommandRequestedEnabled(const QString& name) const {
  return requestedEnabled_.value(name, false);
}

void TFormTrailvex::ApplyCommandState(const QString& name) {
  QAction* action = actions_.value(name);
  if (!action) return;
  const bool requested = requestedEnabled_.value(name, true);
  // A menu that holds items keeps the asked state; a command needs a handler.
  if (menus_.contains(name)) {
    action->setEnabled(requested);
    return;
  }
  const bool bound = handlers_.contains(action->property("Handler").toString());
  action->setEnabled(requested && bound);
}

void TFormTrailvex::EnableCommand(const QString& name, bool enabled) {
  if (!actions_.contains(name)) return;
  requestedEnabled_.insert(name, enabled);
  ApplyCommandState(name);
}

void TFormTrailvex::SetCommandCaption(const QString& name, const QString& caption) {
  if (QAction* action = actions_.value(name)) action->setText(caption);
}

// Settings dialog: the user item's visibility.
void TFormTrailvex::SetCommandVisible(const QString& name, bool visible) {
  if (QAction* action = actions_.value(name)) action->setVisible(visible);
}

void TFormTrailvex::CheckCommand(const QString& name, bool checked) {
  if (QAction* action = actions_.value(name)) {
    if (!action->isCheckable()) action->setCheckable(true);
    action->setChecked(checked);
  }
}

bool TFormTrailvex::IsCommandChecked(const QString& name) const {
  const QAction* action = actions_.value(name);
  return action && action->isChecked();
}

bool TFormTrailvex::IsCommandEnabled(const QString& name) const { return requestedEnabled_.value(name, true); }

// ---- Services ------------------------------------------------------------------

void TFormTrailvex::SetProgress(int position, int max) { SetProgressBar(ProgressBar1, position, max); }

void TFormTrailvex::HideProgress() { ProgressBar1->hide(); }

QString TFormTrailvex::SetStatusText(const QString& text) {
  // The general status text stands in Panel3.
  const QString before = panels_[2]->text();
  panels_[2]->SetText(text);
  return before;
}

void TFormTrailvex::SetCursor(CursorShape shape) {
  switch (shape) {
    case CursorShape::Default:
      while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
      break;
    case CursorShape::Hourglass:
    case CursorShape::PageAnimation:
      QApplication::setOverrideCursor(Qt::WaitCursor);
      break;
  }
}

void TFormTrailvex::ProcessEvents() { QApplication::processEvents(); }

void TFormTrailvex::PlaySystemSound(SystemSound) { QApplication::beep(); }

// The year chart's own page control, not the chart tab strip: the profile
// that is being opened stays on view.
void TFormTrailvex::SelectFirstYearChartPage() { YearChartPage = 0; }

void TFormTrailvex::BlankValuesBar() {
  for (QLabel* label : std::as_const(valueLabels_)) label->clear();
}

QLabel* TFormTrailvex::Panel(int n) const { return n >= 1 && n <= panels_.size() ? panels_[n - 1] : nullptr; }

QLabel* TFormTrailvex::ValueLabel(const QString& name) const { return valueLabels_.value(name); }

QString TFormTrailvex::PanelText(int panel) const {
  const QLabel* label = Panel(panel);
  return label ? label->text() : QString();
}

void TFormTrailvex::SetPanelText(int panel, const QString& text) {
  if (panel >= 1 && panel <= panels_.size()) panels_[panel - 1]->SetText(text);
}

void TFormTrailvex::SetStatusLed(int state, const QString& hint) {
  SetStatusLed(state, AHMLed1);
  AHMLed1->setToolTip(hint);
}

void TFormTrailvex::SetAltitudeScaleBox(int value) { Edit1->setText(QString::number(value)); }

void TFormTrailvex::ShowGpsSymbol(bool visible) { imgGPS->setVisible(visible); }

bool TFormTrailvex::ProfileAreaSize(int& width, int& height) const {
  const QSize size = ProfilScroll->viewport()->size();
  if (size.isEmpty()) return false;
  width = size.width();
  height = size.height();
  return true;
}

void TFormTrailvex::SetViewDistance() { SetViewDistance(Options.ViewEnd); }

void TFormTrailvex::AfterProfileLoaded() { AfterProfileLoaded(Options.ProfilePath, false, true); }

bool TFormTrailvex::RunAndWait(const QString& program, const QStringList& arguments, int showMode) {
  return ::RunAndWait(program, arguments, showMode);
}

// ---- Window events --------------------------------------------------------------

void TFormTrailvex::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (ResizeRawDataWindows) ResizeRawDataWindows();
  AnchorToolbar();
  ShowRecordPosition();
}

void TFormTrailvex::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  AnchorToolbar();
}

void TFormTrailvex::EndProgram() {
  programEndRequested_ = true;
  close();
  // Queued: a request during the start reaches the loop once it runs.
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TFormTrailvex::CloseMainWindow() {
  // From inside a modal dialog (the settings dialog) the window closes once
  // that dialog is gone, as its opener returns.
  QPointer<TFormTrailvex> self(this);
  auto closeLater = [self] {
    if (self)
      QMetaObject::invokeMethod(
          self,
          [self] {
            if (self) self->close();
          },
          Qt::QueuedConnection);
  };
  if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()); modal && modal->isVisible())
    connect(modal, &QDialog::finished, this, closeLater, Qt::SingleShotConnection);
  else
    closeLater();
}

void TFormTrailvex::closeEvent(QCloseEvent* event) {
  // The close query of the program start weighs every condition (a running
  // animation among them, not before them); without one only an animation
  // refuses. The raw-data windows close in any case, and the floating bar
  // stays where it is until the window is activated again.
  const bool allowed = CloseQuery ? CloseQuery() : !AnimationRunning;
  CloseRawDataWindows();
  AnchorBlocked = true;
  if (!allowed) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TFormTrailvex::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Every activation lets the floating tool bar follow the window again.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) AnchorBlocked = false;
}
