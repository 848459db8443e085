/*
 * Makes the settings dialog available under its class name and hands other modules callbacks that
 * open it on a page. The callbacks go through OpenSettingsPage, which creates the window by name,
 * passes the values, shows it modally and lets it go. The dialog's own wish to save everything
 * travels the other way, to a command of the main window. The folder chooser and the list window
 * are installed along with it.
 */
#include "mainwindow/tools/settings_dialog_opening.h"

#include "mainwindow/export/html_export.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/presentation/presentation_commands.h"
#include "model/program_folder_chooser.h"
#include "platform/dialog_service.h"
#include "tourdb/exchange/database_sync_dialog.h"
#include "tourdb/frame/tour_database_window.h"
#include "ui/settings/folder_chooser.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/list_window.h"
#include "ui/settings/settings_page.h"

#include <QAction>
#include <QListWidget>

namespace {

const QString kWindowClass = QStringLiteral("TFormPagesDlg");

class SettingsDialogWindow : public OpenedWindow {
 public:
  SettingsDialogWindow() : dialog_(DialogParentWindow()) {}
  // A page by its caption: its list entry is selected with it.
  void ShowPage(const QString& page) override { dialog_.SelectListEntry(SettingsListIndexOfCaption(page)); }
  void HidePage(const QString&) override {}
  // "ImportantSetting" can be set but not read back. The mode is cut to 8 bits, so 256 would
  // become 0.
  void SetValue(const QString& name, const QVariant& value) override {
    if (name == QLatin1String("ListEntry")) dialog_.SelectListEntry(value.toInt());
    if (name == QLatin1String("Mode")) dialog_.DialogMode = quint8(value.toInt());
    if (name == QLatin1String("Caption")) dialog_.setWindowTitle(value.toString());
    if (name == QLatin1String("ImportantSetting")) dialog_.ImportantSetting = value.toBool();
  }
  QVariant Value(const QString& name) const override {
    if (name == QLatin1String("Caption")) return dialog_.windowTitle();
    // This is -1 while no row is selected.
    if (name == QLatin1String("ListEntry")) return dialog_.ListBox1->currentRow();
    if (name == QLatin1String("Mode")) return int(dialog_.DialogMode);
    return {};
  }
  bool Exec() override { return dialog_.ShowModal() == TFormPagesDlg::ResultOk; }

 private:
  TFormPagesDlg dialog_;
};

// The synchronisation's ">>" and the take-over of another database choose
// with the folder chooser; headless runs choose nothing.
QString ChooseFolder(const QString& title, const QString& start) {
  // Both conditions must hold to give up: with a replaced dialog service the chooser still runs if
  // a show hook is installed. The empty string returned here is the same answer as for a cancelled
  // chooser.
  if (&Dialogs() != WidgetDialogService() && !TFormVerzeichnis::HasShowHook()) return {};
  TGetDirectory chooser;
  // An empty title leaves the chooser its own caption.
  if (!title.isEmpty()) chooser.Caption = title;
  chooser.SetDirectory(start);
  return chooser.Execute(DialogParentWindow()) ? chooser.Directory() : QString();
}

// Triggering the menu action keeps one way of saving for both places; a disabled action ignores
// trigger(). Without a main window or the command nothing happens.
void SaveAllSettingsOfTheMainWindow() {
  if (TFormTrailvex* form = FormTrailvex())
    if (QAction* save = form->Command(QStringLiteral("alsStandardsichern1"))) save->trigger();
}

}  // namespace

// True means that the dialog was shown, even if the user cancelled it, because the result of Exec
// is not passed on.
bool OpenSettingsPage(int listIndex, bool importantSetting) {
  if (!Windows().Provides(kWindowClass)) return false;
  std::unique_ptr<OpenedWindow> window = Windows().Create(kWindowClass);
  if (!window) return false;
  if (importantSetting) window->SetValue(QStringLiteral("ImportantSetting"), true);
  window->SetValue(QStringLiteral("ListEntry"), listIndex);
  const auto& table = SettingsPageTable();
  // An index outside the table, such as -1, skips only this step and the dialog still opens.
  // Inside it, the caption is selected last and so decides the page.
  if (listIndex >= 0 && listIndex < int(table.size())) window->ShowPage(table[listIndex].Caption);
  window->Exec();
  return true;
}

void RegisterSettingsDialogWindows() {
  RegisterProgramWindow(kWindowClass,
                        []() -> std::unique_ptr<OpenedWindow> { return std::make_unique<SettingsDialogWindow>(); });
  SettingsDialogServices().SaveAllSettings = SaveAllSettingsOfTheMainWindow;
  // The numbers 6, 15 and 9 are positions in SettingsPageTable; whoever reorders that table must
  // adapt them here.
  TourDatabaseHooks().OpenFolderSettings = [] { return OpenSettingsPage(6, true); };
  HtmlExportHooks().ShowHtmlSettings = [] { OpenSettingsPage(15, true); };
  SetAnimationSettingsPage([] { return OpenSettingsPage(9, false); });
  SetSyncFolderBrowser(ChooseFolder);
  // The symbol batch import and the snapshot assignment ask through it too.
  SetProgramFolderChooser(ChooseFolder);
  InstallListWindow();
}
