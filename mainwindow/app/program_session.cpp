#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/program_commands.h"
#include "mainwindow/frame/tip_of_the_day.h"

#include "mainwindow/app/command_line.h"
#include "mainwindow/app/program_start.h"
#include "mainwindow/app/settings_registry.h"
#include "mainwindow/export/profile_photo_batch.h"
#include "mainwindow/frame/command_table.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/frame/toolbar_shrinker.h"
#include "mainwindow/import/concatenate_files.h"
#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/import/new_and_combine_commands.h"
#include "mainwindow/import/other_ways_in.h"
#include "mainwindow/import/recent_files.h"
#include "mainwindow/presentation/playlist_commands.h"
#include "mainwindow/rawdata/gps_tool_transfer.h"
#include "mainwindow/rawdata/raw_data_commands.h"
#include "mainwindow/rawdata/raw_data_host.h"
#include "mainwindow/tourdb/balance_chart_drawing.h"
#include "mainwindow/tourdb/user_storage_opening.h"
#include "mainwindow/tourdb/year_chart_commands.h"
#include "mainwindow/view/measuring.h"
#include "mainwindow/view/view_commands.h"
#include "platform/registry_store.h"
// First-steps assistant.
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/tools/advisor_opening.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "platform/dialog_service.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/reports/report_preview.h"
#include "tourdb/window/tour_storing.h"
#include "ui/pictures/archive_viewer.h"
// Splash: the start steps move its bar; the first showing frees it.
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/user_profile.h"
#include "platform/format_settings.h"
#include "ui/smalldialogs/splash_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

namespace {

// The main window's side of an import.
class FormImportHost : public ImportHost {
 public:
  explicit FormImportHost(TFormTrailvex& form) : form_(form) {}
  void AfterProfileLoaded(const QString& fileName, bool addToHistory) override {
    form_.AfterProfileLoaded(fileName, addToHistory, true);
  }
  void ImportRawData(int zipKind, const QString& file) override { ImportRawDataFile(zipKind, file); }
  void RefreshAfterSmoothing(const QString& fileName) override { form_.AfterProfileLoaded(fileName, false, false); }
  bool BatchRunning() const override { return PictureBatchRunning(); }
  // Pictures and files: a ".zip" chosen in the import dialog.
  void ShowArchive(const QString& file) override { RunArchiveViewer(file); }
  // First-steps assistant: one flag for the menu's and the first start's.
  bool AssistantRunning() const override { return OpenerAssistantRunning(); }

 private:
  TFormTrailvex& form_;
};

// The start without arguments: window state from "STA", the tip and the
// first-steps assistant.
class FormStartHost : public StartWithoutArgumentsHost {
 public:
  FormStartHost(TFormTrailvex& form, RegistryStore& store) : form_(form), store_(store) {}
  int StoredWindowState() override { return ReadStartWindowState(store_); }
  void ShowMaximized() override { form_.showMaximized(); }
  void ShowNormal() override { form_.showNormal(); }
  void ShowTipOfTheDayAtStart() override { ::ShowTipOfTheDayAtStart(&form_); }
  // First-steps assistant: the flag is the menu opener's.
  void RunFirstStepsAssistant() override { ::RunFirstStepsAssistant(&form_); }
  void SetAssistantRunning(bool running) override { SetAssistantRunningFlag(running); }

 private:
  TFormTrailvex& form_;
  RegistryStore& store_;
};

void ApplyMenuStates(TFormTrailvex& form, const MenuStates& menus) {
  for (auto it = menus.Checked.cbegin(); it != menus.Checked.cend(); ++it) form.CheckCommand(it.key(), it.value());
  for (auto it = menus.Visible.cbegin(); it != menus.Visible.cend(); ++it)
    if (QAction* action = form.Command(it.key())) action->setVisible(it.value());
}

Qt::ToolBarArea AreaOfSide(int side) {
  switch (side) {
    case BarLeft:
      return Qt::LeftToolBarArea;
    case BarRight:
      return Qt::RightToolBarArea;
    case BarBottom:
      return Qt::BottomToolBarArea;
    default:
      return Qt::TopToolBarArea;
  }
}

int SideOfArea(Qt::ToolBarArea area) {
  switch (area) {
    case Qt::LeftToolBarArea:
      return BarLeft;
    case Qt::RightToolBarArea:
      return BarRight;
    case Qt::BottomToolBarArea:
      return BarBottom;
    default:
      return BarTop;
  }
}

// Puts a bar on the stored side; a bar that moves gets a row of its own.
void PlaceBar(TFormTrailvex& form, QToolBar* bar, Qt::ToolBarArea area) {
  if (form.toolBarArea(bar) == area) return;
  form.addToolBarBreak(area);
  form.addToolBar(area, bar);
}

// The stored place fitted into the available area of the screen it lies on:
// a size stored on a larger screen would leave the window's lower and right
// parts off this one.
QRect FittedIntoScreen(const QRect& stored) {
  const QScreen* screen = QGuiApplication::screenAt(stored.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return stored;
  const QRect area = screen->availableGeometry();
  QRect fitted(stored.topLeft(), stored.size().boundedTo(area.size()));
  fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() + 1 - fitted.width()));
  fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() + 1 - fitted.height()));
  return fitted;
}

// The window's size and place, the bars and the chart tabs as stored. On the
// first start (nothing stored) the window takes the screen's available area.
void ApplyWindowLayout(TFormTrailvex& form, const WindowLayout& layout) {
  if (layout.HasPosition && layout.Width > 0 && layout.Height > 0) {
    form.setGeometry(FittedIntoScreen(QRect(layout.Left, layout.Top, layout.Width, layout.Height)));
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    form.setGeometry(screen->availableGeometry());
  }

  PlaceBar(form, form.SpeedBar1, AreaOfSide(layout.SecondBarSide));
  form.SpeedBar1->setVisible(layout.SecondBarVisible);
  PlaceBar(form, form.SpeedBar3, layout.ValuesBarSide == BarLeft ? Qt::LeftToolBarArea : Qt::RightToolBarArea);
  form.SpeedBar3->setVisible(layout.ValuesBarVisible);
  PlaceBar(form, form.Toolbar, layout.ToolbarDockSide == BarBottom ? Qt::BottomToolBarArea : Qt::TopToolBarArea);
  if (!layout.ToolbarDocked && layout.ToolbarFloatingRestored && layout.ToolbarWidth > 0 && layout.ToolbarHeight > 0) {
    // Floating as it was left: a window of its own above the main window,
    // shown with it (ShowFloatingToolbar).
    form.Toolbar->setMovable(false);
    form.Toolbar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    form.Toolbar->setOrientation(layout.ToolbarHeight > layout.ToolbarWidth ? Qt::Vertical : Qt::Horizontal);
    form.Toolbar->setGeometry(layout.ToolbarLeft, layout.ToolbarTop, layout.ToolbarWidth, layout.ToolbarHeight);
  }
  // The check marks follow what is shown.
  form.CheckCommand(QStringLiteral("ZweiteSymbolliste1"), layout.SecondBarVisible);
  form.CheckCommand(QStringLiteral("DritteSymbolleiste1"), layout.ValuesBarVisible);
  form.TabSet1->setVisible(form.IsCommandChecked(QStringLiteral("Tableiste1")));
  // A bar stored at the bottom has the chart tabs below it, as when it was
  // docked there.
  form.PlaceChartTabs();
}

// After the main window is shown: a floating tool bar comes up with it, and
// the stored "Tool" switches act as their commands do (shrinking of a
// floating bar, its speed), not only as check marks.
void ShowFloatingToolbar(TFormTrailvex& form) {
  if (form.Toolbar->isWindow()) form.Toolbar->show();
  form.ToolbarSpeed1Click();
  if (form.Toolbar->isWindow() && form.IsCommandChecked(QStringLiteral("Toolbar1"))) form.Shrinker().SetEnabled(true);
}

void TakeWindowLayout(const TFormTrailvex& form, WindowLayout& layout) {
  const QRect normal = form.normalGeometry().isValid() ? form.normalGeometry() : form.geometry();
  layout.HasPosition = true;
  layout.Left = normal.left();
  layout.Top = normal.top();
  layout.Width = normal.width();
  layout.Height = normal.height();
  layout.Show = form.isMaximized()   ? WindowShowState::Maximized
                : form.isMinimized() ? WindowShowState::Minimized
                                     : WindowShowState::Normal;

  layout.SecondBarVisible = !form.SpeedBar1->isHidden();
  layout.SecondBarSide = SideOfArea(form.toolBarArea(form.SpeedBar1));
  layout.ValuesBarVisible = !form.SpeedBar3->isHidden();
  layout.ValuesBarSide = form.toolBarArea(form.SpeedBar3) == Qt::LeftToolBarArea ? BarLeft : BarRight;
  const QToolBar* toolbar = form.Toolbar;
  layout.ToolbarDocked = !toolbar->isWindow();
  layout.ToolbarDockSide = SideOfArea(form.toolBarArea(form.Toolbar));
  const QRect bar = toolbar->geometry();
  layout.ToolbarLeft = bar.left();
  layout.ToolbarTop = bar.top();
  layout.ToolbarWidth = bar.width();
  layout.ToolbarHeight = bar.height();
}

// The check marks of the window's checkable commands, for the exit set.
void TakeMenuStates(TFormTrailvex& form, MenuStates& menus) {
  for (const CommandRow& row : CommandTable()) {
    if (!row.Checkable) continue;
    if (QAction* action = form.Command(row.Name)) menus.SetChecked(row.Name, action->isChecked());
  }
}

// What the writers store of the window: its layout and menu states as they
// are now.
void TakeWindowSettings(TFormTrailvex& form, MainWindowSettings& settings) {
  TakeWindowLayout(form, settings.Window);
  TakeMenuStates(form, settings.Menus);
  if (RawDataState* raw = ProgramRawDataState()) settings.LastRawFile = raw->LastRawFile;
}

}  // namespace

struct ProgramSession::State {
  TFormTrailvex form;
  std::unique_ptr<RegistryStore> store;
  std::unique_ptr<FormImportHost> importHost;
  std::unique_ptr<ImportDispatcher> dispatcher;
  std::unique_ptr<FormStartHost> startHost;
  MainWindowSettings windowSettings;
  TUserProfile user;
  FirstActivationGate gate;
  CommandLineTarget target;
  bool finished = false;
};

ProgramSession::ProgramSession(QStringList arguments, bool autoQuit)
    : arguments_(std::move(arguments)), autoQuit_(autoQuit) {}

ProgramSession::~ProgramSession() {
  if (state_) state_->form.SetImportDispatcher(nullptr);
  // The concatenation's hooks reach into this session's window.
  Concatenation().SetHooks({});
  SetTipSetting(nullptr, nullptr);
  SetBalanceChartUserSource({});
  TourStoring().CurrentUserName = {};
  TourDatabaseHooks().SaveCurrentUser = {};
  SetCurrentUserSaver({});
  SetProgramUserProfile(nullptr);
}

TFormTrailvex& ProgramSession::Form() { return state_->form; }

bool ProgramSession::Start() {
  if (IsUninstallGuardRun(arguments_)) {
    // The report shows in the list window.
    RunUninstallGuard();
    exitCode_ = 0;
    return false;
  }

  // ---- Window creation ---------------------------------------------------------
  SplashStep(2);
  SetSplashHint(QStringLiteral("Lade Benutzereinstellungen..."));
  state_ = std::make_unique<State>();
  TFormTrailvex& form = state_->form;
  SplashStep(3);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    Options.SmallScreen = IsSmallScreen(screen->geometry().height());
  PlaylistPackTotal = 0;
  AllocateRecordingModel();
  RecordingInfo->Category = 0;
  RecordingInfo->Level = 0;
  RecordingInfo->AvgTemperature = -40.0;

  state_->store = CreateRegistryStore();
  RegistryStore& store = *state_->store;
  ReadEarlySettings(store);
  SetUpDataFolders(CurrentDataFolderInputs());
  InitWindowCreationOptions(Options, QDate::currentDate().year());

  // The window answers every service itself, the import with its dispatcher.
  state_->importHost = std::make_unique<FormImportHost>(form);
  state_->dispatcher = std::make_unique<ImportDispatcher>(*state_->importHost);
  form.SetImportDispatcher(state_->dispatcher.get());
  SetMainWindowServices(&form);

  // The other ways in, the raw-data imports and the GPS tool transfer.
  BindOtherWaysIn(form);
  BindRawDataCommands(form);
  BindGpsToolCommands(form);
  BindNewAndCombineCommands(form);
  InstallYearChartServices(form);
  {
    // The file concatenation merges prepared files through the merge command
    // and keeps the view quiet while it makes its temporary files.
    ConcatenateFilesHooks hooks;
    hooks.MergeTours = [](int mode, const QString& file) { return MergeTours(mode, file); };
    hooks.SetViewUpdatesEnabled = [&form](bool enabled) { form.ViewUpdatesEnabled = enabled; };
    // A device file waits for the tour picked in its raw-data window; the
    // result is shown whole once it is appended or merged.
    hooks.RawDataWindowOpen = [] { return AnyRawDataWindowOpen(); };
    hooks.Unzoom = [&form] { Unzoom(form); };
    Concatenation().SetHooks(std::move(hooks));
  }

  // The import menu items and tool button (the dispatcher's own callers).
  for (const char* handler : {"HRMImport1Click", "SpeedImportClick", "Importieren1Click"})
    form.RegisterHandler(QLatin1String(handler),
                         [](QAction*) { MainWindow().Import(true, false, true, false, true, QString()); });

  // "als &Standard sichern": the full set, with the window as it is now.
  form.RegisterHandler(QStringLiteral("alsStandardsichern1Click"), [this](QAction*) {
    TakeWindowSettings(state_->form, state_->windowSettings);
    // The settings dialog's migration sets the window's flag.
    WriteFullSettings(*state_->store, state_->windowSettings, &state_->user, state_->form.FoldersMigrated);
  });

  form.CloseQuery = [&form] {
    CloseConditions conditions;
    // Every condition is evaluated: the save question is asked also when an
    // open report preview refuses this close (the preview is closed after it).
    // A concatenation waiting for its raw-data window refuses loads, not
    // the close: the question is about the user's own recording.
    conditions.SaveQuestionCancelled = !AskToSaveChanges();
    conditions.ReportPreviewOpen = CloseReportPreview();
    conditions.AnimationRunning = form.AnimationRunning;
    conditions.PlaylistPackTotal = PlaylistPackTotal;
    return !CloseRefused(conditions);
  };

  // ---- First showing -------------------------------------------------------------
  SplashStep(4);
  MainWindowSettings& windowSettings = state_->windowSettings;
  const SettingsLoadResult loaded = LoadSettings(store, windowSettings);
  // A first start reads no scale: the default one is the scale to go back to.
  if (Options.AltitudeScaleSaved <= 0) Options.AltitudeScaleSaved = Options.AltitudeScale;
  ApplyMenuStates(form, windowSettings.Menus);
  ApplyYearChartSettings(form);
  ApplyProgramItemVisibility(form);
  LoadRecentLists(store, form);
  ApplyWindowLayout(form, windowSettings.Window);
  form.ToolbarSoundsOn = true;
  ApplyFontSmoothing(Options.FontSmoothing);
  ApplyMaxHeartRateRule(Options);
  if (AllCurvesOn(form.IsCommandChecked(QStringLiteral("Pulskurve1")),
                  form.IsCommandChecked(QStringLiteral("Temperaturkurve1")),
                  form.IsCommandChecked(QStringLiteral("Geschwindigkeitskurve1")),
                  form.IsCommandChecked(QStringLiteral("Steigprozkurve1"))))
    Options.AllCurves = true;
  SetDerivedFolders(Options);
  // Pictures and files: the work folder in the places bar of the file dialogs.
  SetPlacesBarWorkFolder(Options.WorkFolder);
  DefaultProfileFolder(Options);
  // Temporaries of a run that was ended while it wrote a file.
  RemoveTemporariesOfEndedRuns();
  // The configured default background ("BGPic") is the chart's background
  // from the start, and a load keeps it (the load applies the same picture).
  if (!Options.DefaultBackgroundPath.isEmpty() && QFileInfo::exists(Options.DefaultBackgroundPath)) {
    form.SetCursor(CursorShape::Hourglass);
    Options.BackgroundPicturePath = Options.DefaultBackgroundPath;
    Options.BackgroundActive = true;
    form.CheckCommand(QStringLiteral("HintergrundAusblenden1"), true);
    form.ProofMode(true);
    form.SetCursor(CursorShape::Default);
  }
  windowSettings.LastRawFile = LastRawFilePath(Options);
  if (RawDataState* raw = ProgramRawDataState()) raw->LastRawFile = windowSettings.LastRawFile;
  HandleRegisterSwitch(arguments_, DefaultFileAssociationTarget());

  TUserProfile& user = state_->user;
  user.Init();
  // The users dialog works on this run's one profile, which is saved at exit.
  SetProgramUserProfile(&user);
  // The chart headings name the current user.
  SetBalanceChartUserSource([this] { return state_ ? state_->user.CurrentUserName : QString(); });
  // Storing a tour asks who is working; closing the tour database keeps the user's settings.
  TourStoring().CurrentUserName = [this] { return state_ ? state_->user.CurrentUserName : QString(); };
  TourDatabaseHooks().SaveCurrentUser = [this] {
    if (state_) state_->user.SaveCurrentUser(false);
  };
  // The climbing analysis of a measured stretch hands its weight back to the user.
  SetCurrentUserSaver([this] {
    if (state_) state_->user.SaveCurrentUser(false);
  });
  if (loaded.Migrated.Any()) TakeOverMigratedSettings(loaded.Migrated, user);
  form.MakeBitMap();
  form.SetAltitudeScaleBox(static_cast<int>(Round(Options.AltitudeScale * 100)));
  form.SetPanelText(3, QStringLiteral("Punkte: "));
  form.SetPanelText(4, QStringLiteral("HRM-Intervall: "));
  form.SetPanelText(
      7, QStringLiteral("Pixel: ") + IntToStr(Options.ChartWidth) + QLatin1Char('*') + IntToStr(Options.ChartHeight));
  if (!arguments_.isEmpty())
    if (QAction* item = form.Command(QStringLiteral("Master1"))) item->setText(UserMenuCaption(user.CurrentUserName));
  RecordSetTotals->TourCount = 0;

  if (windowSettings.Window.Show == WindowShowState::Maximized && !arguments_.isEmpty())
    form.showNormal();
  else
    form.show();
  ShowFloatingToolbar(form);
  SplashStep(6);
  CloseProgramSplash();

  state_->startHost = std::make_unique<FormStartHost>(form, store);
  SetTipSetting(&windowSettings.Menus.TipAtStart, &store);
  QTimer::singleShot(0, &form, [this] { Activate(); });
  return true;
}

void ProgramSession::Activate() {
  if (!state_ || !state_->gate.Pending()) return;
  TFormTrailvex& form = state_->form;
  if (state_->gate.Run(arguments_, state_->target, *state_->startHost) && autoQuit_) {
    QTimer::singleShot(0, &form, [&form] {
      form.close();
      QCoreApplication::quit();
    });
  }
  form.AnchorBlocked = false;
}

void ProgramSession::Finish() {
  if (!state_ || state_->finished) return;
  state_->finished = true;
  SaveRecentLists(*state_->store, state_->form);
  TakeWindowSettings(state_->form, state_->windowSettings);
  SaveWindowState(*state_->store, state_->windowSettings);
  // A users file that ended the program (unreadable, or old without a
  // library to convert it) is left as it is.
  if (!state_->form.FoldersMigrated && !state_->form.ProgramEndRequested()) state_->user.SaveCurrentUser(false);
}
