// Program entry: unit initialisation, the uninstall guard, the main window's
// creation, first showing and first activation, and the orderly end.
//
// TRAILVEX_AUTOQUIT=1 (for headless runs): every question is answered by the
// headless dialog service and the program ends after its first activation.
#include "mainwindow/command_line.h"
#include "mainwindow/form_trailvex.h"
#include "mainwindow/import_dispatcher.h"
#include "mainwindow/program_start.h"
#include "mainwindow/registry_store.h"
#include "mainwindow/save_question.h"
#include "mainwindow/settings_registry.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/record_set_totals.h"
#include "model/recording_model.h"
#include "model/user_profile.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// The main window's side of an import.
class FormImportHost : public ImportHost {
 public:
  explicit FormImportHost(TFormTrailvex& form) : form_(form) {}
  // The import's outcome goes on to the form with the third argument fixed at true; the host
  // itself keeps nothing about the import.
  void AfterProfileLoaded(const QString& fileName, bool addToHistory) override {
    form_.AfterProfileLoaded(fileName, addToHistory, true);
  }

 private:
  TFormTrailvex& form_;
};

// The start without arguments: window state from "STA"; the tip, the user
// chooser and the assistant are windows of later work.
class FormStartHost : public StartWithoutArgumentsHost {
 public:
  FormStartHost(TFormTrailvex& form, RegistryStore& store) : form_(form), store_(store) {}
  // Read from the store when asked, not taken from the settings main has loaded.
  int StoredWindowState() override { return ReadStartWindowState(store_); }
  void ShowMaximized() override { form_.showMaximized(); }
  void ShowNormal() override { form_.showNormal(); }

 private:
  TFormTrailvex& form_;
  RegistryStore& store_;
};

// Commands not named in either map keep the state they have. A name in Visible for which the form
// has no command is skipped.
void ApplyMenuStates(TFormTrailvex& form, const MenuStates& menus) {
  for (auto it = menus.Checked.cbegin(); it != menus.Checked.cend(); ++it)
    form.CheckCommand(it.key(), it.value());
  for (auto it = menus.Visible.cbegin(); it != menus.Visible.cend(); ++it)
    if (QAction* action = form.Command(it.key())) action->setVisible(it.value());
}

// A layout without a position, or with a zero or negative size, leaves the form's geometry alone.
// Show is not applied here: main and the start host deal with it.
void ApplyWindowLayout(TFormTrailvex& form, const WindowLayout& layout) {
  if (layout.HasPosition && layout.Width > 0 && layout.Height > 0)
    form.setGeometry(layout.Left, layout.Top, layout.Width, layout.Height);
}

void TakeWindowLayout(const TFormTrailvex& form, WindowLayout& layout) {
  // A maximized window has to be stored with the size it returns to, or restoring it later would
  // give a "normal" window as large as the screen. The current geometry stands in where Qt has no
  // valid normal one.
  const QRect normal = form.normalGeometry().isValid() ? form.normalGeometry() : form.geometry();
  layout.HasPosition = true;
  layout.Left = normal.left();
  layout.Top = normal.top();
  layout.Width = normal.width();
  layout.Height = normal.height();
  // Maximized is tested first, so a window minimized from the maximized state is stored as
  // Maximized.
  layout.Show = form.isMaximized()   ? WindowShowState::Maximized
                : form.isMinimized() ? WindowShowState::Minimized
                                     : WindowShowState::Normal;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Trailvex"));
  QCoreApplication::setOrganizationName(QStringLiteral("Orvexsoft"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TRAILVEX_VERSION));
  QGuiApplication::setApplicationDisplayName(QString::fromUtf8(kApplicationTitle));

  // Just the value "1" counts; unset, empty or "true" gives an ordinary interactive run.
  const bool autoQuit = qEnvironmentVariable("TRAILVEX_AUTOQUIT") == QStringLiteral("1");
  // This choice also reaches the map view: ShowGpsView opens nothing without an exec hook unless
  // the widget service is installed.
  if (!autoQuit) SetDialogService(WidgetDialogService());

  if (!InitializeProgramUnit()) return 1;

  const QStringList arguments = ProgramArguments();
  if (IsUninstallGuardRun(arguments)) {
    // The list window is built later; the report also goes to the terminal.
    for (const QString& line : RunUninstallGuard()) std::printf("%s\n", qPrintable(line));
    return 0;
  }

  // ---- Window creation ---------------------------------------------------------
  TFormTrailvex form;
  // Qt returns null when there is no screen; SmallScreen then keeps its value.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    Options.SmallScreen = IsSmallScreen(screen->geometry().height());
  PlaylistPackTotal = 0;
  // Has to precede the lines below, which write through RecordingInfo.
  AllocateRecordingModel();
  RecordingInfo->Category = 0;
  RecordingInfo->Level = 0;
  RecordingInfo->AvgTemperature = -40.0;

  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  ReadEarlySettings(*store);
  SetUpDataFolders(CurrentDataFolderInputs());
  InitWindowCreationOptions(Options, QDate::currentDate().year());

  FormImportHost importHost(form);
  ImportingWindowServices services(form, importHost);
  // The address of a local is installed here, so it must be replaced before main returns; see the
  // end.
  SetMainWindowServices(&services);

  // The import menu items and tool button (the dispatcher's own callers).
  for (const char* handler : {"HRMImport1Click", "SpeedImportClick", "Importieren1Click"})
    form.RegisterHandler(QLatin1String(handler), [](QAction*) {
      MainWindow().Import(true, false, true, false, true, QString());
    });

  // Runs the save question first, then reads the animation and playlist values as they are at that
  // moment, since the question may take a while. Returning true lets the window close.
  form.CloseQuery = [&form] {
    CloseConditions conditions;
    conditions.SaveQuestionCancelled = !ChangeAbfrage();
    conditions.AnimationRunning = form.AnimationRunning;
    conditions.PlaylistPackTotal = PlaylistPackTotal;
    const bool refused = CloseRefused(conditions);
    form.AnchorBlocked = true;
    return !refused;
  };

  // ---- First showing -------------------------------------------------------------
  MainWindowSettings windowSettings;
  // windowSettings lives until the end: its window part is refreshed after the event loop and the
  // whole object is handed to SaveWindowState.
  const SettingsLoadResult loaded = LoadSettings(*store, windowSettings);
  ApplyMenuStates(form, windowSettings.Menus);
  ApplyWindowLayout(form, windowSettings.Window);
  ApplyFontSmoothing(Options.FontSmoothing);
  ApplyMaxHeartRateRule(Options);
  // Reads the check marks ApplyMenuStates has just set, so it must follow it. A failed test leaves
  // AllCurves as loaded rather than clearing it.
  if (AllCurvesOn(form.IsCommandChecked(QStringLiteral("Pulskurve1")),
                  form.IsCommandChecked(QStringLiteral("Temperaturkurve1")),
                  form.IsCommandChecked(QStringLiteral("Geschwindigkeitskurve1")),
                  form.IsCommandChecked(QStringLiteral("Steigprozkurve1"))))
    Options.AllCurves = true;
  SetDerivedFolders(Options);
  windowSettings.LastRawFile = LastRawFilePath(Options);
  HandleRegisterSwitch(arguments, DefaultFileAssociationTarget());

  TUserProfile user;
  user.Init();
  if (loaded.Migrated.Any()) TakeOverMigratedSettings(loaded.Migrated, user);
  form.MakeBitMap();
  // Rounded before the cast, because a scale such as 1.15 can give slightly less than 115 in
  // floating point, which a bare cast would cut to 114.
  form.SetAltitudeScaleBox(static_cast<int>(Round(Options.AltitudeScale * 100)));
  form.SetPanelText(3, QStringLiteral("Punkte: "));
  form.SetPanelText(4, QStringLiteral("HRM-Intervall: "));
  form.SetPanelText(7, QStringLiteral("Pixel: ") + IntToStr(Options.ChartWidth) +
                           QLatin1Char('*') + IntToStr(Options.ChartHeight));
  if (!arguments.isEmpty())
    if (QAction* item = form.Command(QStringLiteral("Master1")))
      item->setText(UserMenuCaption(user.CurrentUserName));
  RecordSetTotals->TourCount = 0;

  // With arguments, a stored Maximized is overridden by a normal window. Without them the window
  // first appears through show(), and startHost offers the activation the stored state to apply.
  if (windowSettings.Window.Show == WindowShowState::Maximized && !arguments.isEmpty())
    form.showNormal();
  else
    form.show();

  // ---- First activation ----------------------------------------------------------
  FirstActivationGate gate;
  FormStartHost startHost(form, *store);
  CommandLineTarget target;
  // Runs once app.exec() handles events. The lambda holds gate, target and startHost by reference,
  // which works because main's frame outlasts the loop.
  QTimer::singleShot(0, &form, [&] {
    if (gate.Run(arguments, target, startHost) && autoQuit) {
      // A second zero timer lets this callback finish first, so AnchorBlocked is cleared before
      // the close begins.
      QTimer::singleShot(0, &form, [&] {
        form.close();
        QCoreApplication::quit();
      });
    }
    form.AnchorBlocked = false;
  });

  const int result = app.exec();

  // ---- End -----------------------------------------------------------------------
  TakeWindowLayout(form, windowSettings.Window);
  SaveWindowState(*store, windowSettings);
  user.SaveCurrentUser(false);
  // services is destroyed before form, being declared later; pointing back at the form keeps the
  // installed pointer from dangling while the locals between them go.
  SetMainWindowServices(&form);
  return result;
}
