/*
 * Joins the picture dialogs to the code that needs them, mostly by storing lambdas in hooks of
 * other modules. Each chooser lambda turns its caller's arguments into a request, runs the dialog
 * and turns the answer into the caller's own type. The snapshot commands are different: they are
 * put in front of the editor extensions already in place, so the time of the first registration
 * decides what they pass on to.
 */
#include "mainwindow/tools/picture_windows_opening.h"

#include "analysis/pointeditor/editor_extensions.h"
#include "analysis/pointeditor/snapshot_assignment.h"
#include "mainwindow/frame/caption_dialog_window.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/view/background_commands.h"
#include "model/options.h"
#include "model/pictures.h"
#include "platform/dialog_service.h"
#include "tourdb/exchange/import_export_page.h"
#include "tourdb/exchange/signature_dialog.h"
#include "tourdb/pictures/map_page.h"
#include "ui/pictures/archive_viewer.h"
#include "ui/pictures/exif_reader.h"
#include "ui/pictures/picture_chooser.h"
#include "ui/pictures/user_symbols_editor.h"
#include "ui/settings/form_pages_dlg.h"
#include "widgets/window_pictures.h"

namespace {

// The three hooks share RunPictureChooser and differ in Mode (0, 1, 2) and start folder: the first
// two read Options.PictureFolder at each call, the third gets its folder from the caller.
void InstallPictureChooserModes() {
  // Map link: the chooser answers the file (a JPEG), the map page copies it.
  MapPage().ChooseMapPicture = [] {
    PictureChooserRequest request;
    request.Caption = QString::fromUtf8("Karten-JPG auswählen");
    request.Mode = 0;
    request.TypeBoxEnabled = false;
    request.Folder = Options.PictureFolder;
    const PictureChooserAnswer answer = RunPictureChooser(request);
    // Anything but OK, ResultUnlink included, comes back as an empty name.
    return answer.Result == TFormPicchoser::ResultOk ? answer.File : QString();
  };
  SetAuthorPictureChooser([](const QString& caption, const QString& start) {
    PictureChooserRequest request;
    request.Caption = caption;
    request.Mode = 1;
    request.TypeBoxEnabled = false;
    request.Folder = Options.PictureFolder;
    request.File = start;
    const PictureChooserAnswer answer = RunPictureChooser(request);
    // When the chooser is neither confirmed nor used to unlink, choice stays as constructed; a
    // removal carries no file name.
    AuthorPictureChoice choice;
    if (answer.Result == TFormPicchoser::ResultOk) {
      choice.Result = AuthorPictureChoice::Chosen;
      choice.File = answer.File;
    } else if (answer.Result == TFormPicchoser::ResultUnlink) {
      choice.Result = AuthorPictureChoice::Removed;
    }
    return choice;
  });
  SetBackgroundPictureChooser([](const QString& startFolder, const QString& currentFile) {
    PictureChooserRequest request;
    request.Caption = QString::fromUtf8("Hintergrundbild auswählen");
    request.Mode = 2;
    request.Folder = startFolder;
    request.File = currentFile;
    const PictureChooserAnswer answer = RunPictureChooser(request);
    PictureChoice choice;
    if (answer.Result == TFormPicchoser::ResultOk) {
      choice.Result = PictureChoiceResult::Ok;
      choice.Path = answer.File;
    } else if (answer.Result == TFormPicchoser::ResultUnlink) {
      choice.Result = PictureChoiceResult::Remove;
    }
    return choice;
  });
}

void InstallSnapshotCommands() {
  // The snapshot commands pass everything else on to the extensions
  // installed before them; installed once.
  static SnapshotExtensions* snapshots = nullptr;
  // Without this return a second call would install the same object again and displace extensions
  // set in between.
  if (snapshots) return;
  // The current extensions have to be fetched before SetEditorExtensions below; in the reverse
  // order the object would pass commands on to itself.
  static SnapshotExtensions instance(&EditorExtensions());
  snapshots = &instance;
  SetEditorExtensions(snapshots);
}

}  // namespace

void RegisterPictureWindows() {
  SetExifTagReader([](const QString& file, QStringList& tags) { return ReadJpegExifTags(file, tags); });
  // The preview takes a flag, not a mode: 0 becomes false, 1 and 2 both become true. The file name
  // is not used.
  SetPicturePreview([](QWidget* owner, const QImage& picture, const QString&, int mode) {
    return ShowPicturePreview(owner, picture, mode != 0);
  });
  InstallPictureChooserModes();
  InstallSnapshotCommands();
  // "KVQ-Archiv einsehen" of the tour database; the import dispatcher and the
  // command line open the viewer directly.
  ImportExportPageHooks().ArchiveViewer = [](const QString& archive) { return RunArchiveViewer(archive); };
  // The user symbols editor; the settings dialog's "B&enutzerdef. Symbole"
  // opens it by its class name.
  RegisterProgramWindow(QStringLiteral("TFormBenImg"), []() -> std::unique_ptr<OpenedWindow> {
    return std::make_unique<CaptionDialogWindow<TFormBenImg>>(TFormBenImg::ResultOk, DialogParentWindow());
  });
  // The editor is looked up at the click, not here; a null window means that nothing opens.
  SettingsDialogServices().OpenUserSymbols = [] {
    if (std::unique_ptr<OpenedWindow> editor = ProgramWindows().Create(QStringLiteral("TFormBenImg"))) editor->Exec();
  };
}
