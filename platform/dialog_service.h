#pragma once
// Every message box, question and input box of the program goes through the
// dialog service, so that tests can answer them and nothing blocks headless.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

enum class DialogKind { Information, Warning, Error, Question };

// Buttons a question offers; the answer is the button pressed.
// YesNoAll: "&Ja", "&Nein" and "&Alle" (yes to this and every following
// question of the same run); Escape answers No.
enum class DialogButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoAbort, YesNoAll };
enum class DialogAnswer { Ok, Cancel, Yes, No, Abort, All };
// The one button of a message box: OK for most, "Cancel" for the refusals
// that end what the user started.
enum class MessageButton { Ok, Cancel };

class DialogService {
 public:
  virtual ~DialogService() = default;

  // A message with an OK button.
  virtual void showMessage(DialogKind kind, const QString& title, const QString& text) = 0;
  // A message with the one button given. Services that know only OK show
  // an ordinary message.
  virtual void showMessageWithButton(DialogKind kind, const QString& title, const QString& text, MessageButton button) {
    showMessage(kind, title, text);
  }

  // A question; returns the button pressed (Escape gives Cancel, or No when
  // the buttons offer no Cancel).
  virtual DialogAnswer ask(DialogKind kind, const QString& title, const QString& text, DialogButtons buttons) = 0;

  // An input box; false when cancelled. value holds the default on entry.
  virtual bool inputText(const QString& title, const QString& prompt, QString& value) = 0;

  // File choosers; empty when cancelled. Filters are written "Name|*.a;*.b|...".
  virtual QString chooseOpenFile(const QString& title, const QString& folder, const QString& filter) = 0;
  // The same with the filter shown first: filterIndex counts from 1 (0 or a
  // number past the end shows the first); after a choice it holds the filter
  // the user ended with. Services without filters leave it alone.
  virtual QString chooseOpenFileWithFilter(const QString& title, const QString& folder, const QString& filter,
                                           int& filterIndex) {
    return chooseOpenFile(title, folder, filter);
  }
  virtual QString chooseSaveFile(const QString& title, const QString& folder, const QString& filter) = 0;

  // ---- Open and save dialogs with every setting (TAgOpenDialog, TAgSaveDialog) ----
  struct FileRequest {
    bool Save = false;
    QString Title;
    QString InitialDir;   // taken through ExistingInitialDir
    QString FileName;     // preset name
    QString Filter;       // "Name|*.a|..."
    int FilterIndex = 1;  // counts from 1
    QString DefaultExt;   // added to a name typed without extension ("gpx")
    bool AllowMultiSelect = false;
    bool OverwritePrompt = false;  // save: ask before replacing a file
    bool ShowPlacesBar = true;     // the column of the user's folders
  };
  struct FileAnswer {
    bool Accepted = false;
    QString FileName;   // the first chosen file
    QStringList Files;  // all chosen files
    int FilterIndex = 1;
  };
  // Shows the dialog of the request. The default goes through the simple
  // choosers above.
  virtual FileAnswer runFileDialog(const FileRequest& request) {
    FileAnswer answer;
    answer.FilterIndex = request.FilterIndex;
    if (request.Save) {
      answer.FileName = chooseSaveFile(request.Title, request.InitialDir, request.Filter);
    } else {
      int index = request.FilterIndex;
      answer.FileName = chooseOpenFileWithFilter(request.Title, request.InitialDir, request.Filter, index);
      answer.FilterIndex = index;
    }
    answer.Accepted = !answer.FileName.isEmpty();
    if (answer.Accepted) answer.Files << answer.FileName;
    return answer;
  }

  // A folder, starting at folder; empty when cancelled.
  virtual QString chooseFolder(const QString& title, const QString& folder) { return {}; }
};

// A start folder without a trailing separator, except a root ("c:\", "/").
QString NormalizedInitialDir(const QString& folder);
// The folder a file dialog opens in: the normalized start folder, or, when
// that does not exist, the nearest folder above it that does (empty when
// none does). No name of a missing folder is proposed as a file name.
QString ExistingInitialDir(const QString& folder);
// The folders of the places bar: home, documents, pictures and the work
// folder (when set), those that exist.
QList<QUrl> PlacesBarFolders();
// The program's work folder for the places bar (set at start and when it
// changes).
void SetPlacesBarWorkFolder(const QString& folder);
// The name with the default extension when it has none.
QString WithDefaultExtension(const QString& fileName, const QString& defaultExt);
// Tests: the hook gets the shown Qt file dialog of runFileDialog instead of
// its event loop (the widget service uses Qt's own dialog then).
class QFileDialog;
void SetFileDialogShowHook(std::function<void(QFileDialog&)> hook);

// The service in use. Until one is installed, a headless service answers every
// question with its default (Cancel/No) and logs messages to stderr.
// The window the program's dialogs are centred on: the active window, else
// the visible main window (while the program starts no window is active).
class QWidget;
QWidget* DialogParentWindow();
// The window another window is centred over: the active window, unless that
// is the window itself (a window that places itself anew while it is up),
// then its parent's window, else the visible main window; nullptr when
// there is none but the window itself.
QWidget* CentringWindowFor(const QWidget& window);
// The window a window opened from opener stands in front of: the opener's
// window, unless an application-modal window runs that this window is not
// (nor one of its own windows), then the modal window: in front of a
// window the modal one blocks it would be blocked too.
QWidget* OwnerOverModalWindows(QWidget* opener);

DialogService& Dialogs();
void SetDialogService(DialogService* service);  // nullptr restores the headless one

// The service the program installs at start: Qt message boxes and dialogs.
DialogService* WidgetDialogService();

// A "Name|*.a;*.b|..." filter as Qt's file dialogs take it, one entry per
// filter: "Name (*.a *.A *.b *.B)". Pattern lists become blank-separated,
// also one written into the name, and each pattern is offered in lower and
// upper case, since file dialogs here compare names case-sensitively. A
// filter without "|" is taken as written already for Qt.
QStringList QtFilterList(const QString& filter);
// The entries of QtFilterList joined with ";;".
QString QtFilter(const QString& filter);
