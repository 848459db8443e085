/*
 * Shows the program's messages, questions and file choosers through the installed DialogService,
 * and works out which window a dialog belongs to. Dialogs() gives the service set by
 * SetDialogService, or a headless one that answers without waiting. In the widget service, message
 * and question boxes share SetFittedText and RunDialog, while the open and save choosers fill a
 * FileRequest that runFileDialog turns into a QFileDialog and back into a FileAnswer. The work
 * folder and the file dialog hook are process-wide and read while a file dialog is built, so they
 * have to be set before it opens.
 */
#include "platform/dialog_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>
#include <cstdio>

#include "platform/german_file_list.h"
#include "platform/main_window_centring.h"
#include "platform/message_fit.h"
#include "platform/modal_loop.h"
#include "platform/modal_run.h"

namespace {

// Empty until SetPlacesBarWorkFolder is called; PlacesBarFolders leaves an empty entry out.
QString g_placesWorkFolder;
// While set, it also forces Qt's own dialog in runFileDialog, since a native one could not be
// driven as a QFileDialog.
std::function<void(QFileDialog&)> g_fileDialogHook;

// Answers at once without an event loop, in the sense of a user who declines: choosers return
// empty and inputText leaves its value untouched.
class HeadlessDialogService final : public DialogService {
 public:
  void showMessage(DialogKind, const QString& title, const QString& text) override {
    std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(text));
  }
  DialogAnswer ask(DialogKind, const QString&, const QString&, DialogButtons buttons) override {
    switch (buttons) {
      case DialogButtons::Ok:
        return DialogAnswer::Ok;
      case DialogButtons::YesNo:
      case DialogButtons::YesNoAll:
        return DialogAnswer::No;
      case DialogButtons::YesNoAbort:
        return DialogAnswer::Abort;
      // OkCancel and YesNoCancel end here.
      default:
        return DialogAnswer::Cancel;
    }
  }
  bool inputText(const QString&, const QString&, QString&) override { return false; }
  QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
};

QMessageBox::Icon IconOf(DialogKind kind) {
  switch (kind) {
    case DialogKind::Information:
      return QMessageBox::Information;
    case DialogKind::Warning:
      return QMessageBox::Warning;
    case DialogKind::Error:
      return QMessageBox::Critical;
    case DialogKind::Question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QWidget* DialogParent() { return DialogParentWindow(); }

// A box whose text is taller than half the screen shows the lines that fit
// and keeps the whole text in its details (a scrolled area), so that the box
// with its details open stays on the screen and its buttons in reach.
void SetFittedText(QMessageBox& box, const QString& text) {
  QWidget* parent = box.parentWidget();
  // The parent's screen decides, since the box opens over that window; the primary screen serves
  // when there is no parent.
  QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  if (!screen) {
    box.setText(text);
    return;
  }
  const QRect area = screen->availableGeometry();
  // The box wraps its text at about half the screen's width, at most 500
  // points; the narrower guess errs on the side of more rows.
  const int wrapWidth = std::min(area.width() / 2, 500) - 80;
  // An available area of 1920 by 1040 gives a wrap width of min(960, 500) - 80 = 420 and a height
  // limit of 520.
  const FittedMessage fitted = FitMessage(text, box.font(), wrapWidth, area.height() / 2);
  box.setText(fitted.Shown);
  if (!fitted.Details.isEmpty()) box.setDetailedText(fitted.Details);
}

class WidgetDialogServiceImpl final : public DialogService {
 public:
  void showMessage(DialogKind kind, const QString& title, const QString& text) override {
    showMessageWithButton(kind, title, text, MessageButton::Ok);
  }
  void showMessageWithButton(DialogKind kind, const QString& title, const QString& text,
                             MessageButton button) override {
    // The box starts without text because SetFittedText needs its parent and font to measure the
    // lines.
    QMessageBox box(IconOf(kind), title, QString(),
                    button == MessageButton::Cancel ? QMessageBox::Cancel : QMessageBox::Ok, DialogParent());
    SetFittedText(box, text);
    RunDialog(box);
  }
  DialogAnswer ask(DialogKind kind, const QString& title, const QString& text, DialogButtons buttons) override {
    QMessageBox::StandardButtons std = QMessageBox::Ok;
    switch (buttons) {
      case DialogButtons::Ok:
        std = QMessageBox::Ok;
        break;
      case DialogButtons::OkCancel:
        std = QMessageBox::Ok | QMessageBox::Cancel;
        break;
      case DialogButtons::YesNo:
        std = QMessageBox::Yes | QMessageBox::No;
        break;
      case DialogButtons::YesNoCancel:
        std = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
      case DialogButtons::YesNoAbort:
        std = QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort;
        break;
      case DialogButtons::YesNoAll:
        std = QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll;
        break;
    }
    QMessageBox box(IconOf(kind), title, QString(), std, DialogParent());
    SetFittedText(box, text);
    if (buttons == DialogButtons::YesNoAll) {
      // button() gives a null pointer for a button the box does not have, so this has to stay
      // inside the YesNoAll branch.
      box.button(QMessageBox::YesToAll)->setText(QStringLiteral("&Alle"));
      box.setEscapeButton(QMessageBox::No);
    }
    switch (RunDialog(box)) {
      case QMessageBox::Ok:
        return DialogAnswer::Ok;
      case QMessageBox::Yes:
        return DialogAnswer::Yes;
      case QMessageBox::No:
        return DialogAnswer::No;
      case QMessageBox::Abort:
        return DialogAnswer::Abort;
      case QMessageBox::YesToAll:
        return DialogAnswer::All;
      default:
        // Cancel lands here, as does any result not listed above. YesNo and YesNoAll offer no
        // Cancel, so their callers get No instead of an answer they did not ask for.
        return buttons == DialogButtons::YesNo || buttons == DialogButtons::YesNoAll ? DialogAnswer::No
                                                                                     : DialogAnswer::Cancel;
    }
  }
  bool inputText(const QString& title, const QString& prompt, QString& value) override {
    bool ok = false;
    const QString text = QInputDialog::getText(DialogParent(), title, prompt, QLineEdit::Normal, value, &ok);
    // The caller's default survives a cancelled box, because value is written on OK alone.
    if (ok) value = text;
    return ok;
  }
  // Every file question of the program gets the places bar.
  QString chooseOpenFile(const QString& title, const QString& folder, const QString& filter) override {
    // Starts with the first filter; the one the user ends with is dropped with this local.
    int index = 1;
    return chooseOpenFileWithFilter(title, folder, filter, index);
  }
  QString chooseOpenFileWithFilter(const QString& title, const QString& folder, const QString& filter,
                                   int& filterIndex) override {
    FileRequest request;
    request.Title = title;
    request.InitialDir = folder;
    request.Filter = filter;
    request.FilterIndex = filterIndex;
    const FileAnswer answer = runFileDialog(request);
    // A cancelled dialog leaves the caller's index as it was.
    if (answer.Accepted) filterIndex = answer.FilterIndex;
    return answer.FileName;
  }
  QString chooseSaveFile(const QString& title, const QString& folder, const QString& filter) override {
    FileRequest request;
    request.Save = true;
    request.Title = title;
    // A folder that names a file presets that name.
    if (QFileInfo(folder).isDir() || folder.isEmpty()) {
      request.InitialDir = folder;
    } else {
      // A path that is not an existing folder is split: "/data/a.gpx" opens in "/data" and
      // proposes "a.gpx".
      request.InitialDir = QFileInfo(folder).absolutePath();
      request.FileName = QFileInfo(folder).fileName();
    }
    request.Filter = filter;
    request.OverwritePrompt = true;
    // DefaultExt stays empty here, so a name typed without an extension comes back without one.
    return runFileDialog(request).FileName;
  }
  FileAnswer runFileDialog(const FileRequest& request) override {
    QFileDialog dialog(DialogParent(), request.Title, ExistingInitialDir(request.InitialDir));
    // The sidebar of Qt's own dialog is the places bar; tests drive that
    // dialog as well.
    if (request.ShowPlacesBar || g_fileDialogHook) dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.Save               ? QFileDialog::AnyFile
                       : request.AllowMultiSelect ? QFileDialog::ExistingFiles
                                                  : QFileDialog::ExistingFile);
    // Qt's option is the negative one: set, it turns the overwrite question off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
    ShowFileListInGerman(dialog);
    if (request.ShowPlacesBar)
      dialog.setSidebarUrls(PlacesBarFolders());
    else
      dialog.setSidebarUrls({});
    const QStringList filters = QtFilterList(request.Filter);
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      // FilterIndex counts from 1 and the list from 0. With two filters, 2 selects entry 1, while
      // 0 or 3 falls outside the list and selects the first.
      dialog.selectNameFilter(filters.value(request.FilterIndex - 1, filters.value(0)));
    }
    if (!request.DefaultExt.isEmpty()) dialog.setDefaultSuffix(request.DefaultExt);
    if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
    FileAnswer answer;
    answer.FilterIndex = request.FilterIndex;
    const int result = ExecOrHook<QFileDialog>(dialog, g_fileDialogHook, [&dialog] { dialog.reject(); });
    // On cancel the answer carries no files, Accepted is false and FilterIndex is still the
    // requested one.
    if (result != QDialog::Accepted) return answer;
    answer.Files = dialog.selectedFiles();
    // A name that already has a suffix, typed or added by the dialog, passes unchanged, so the
    // extension is not added twice.
    if (request.Save && !answer.Files.isEmpty())
      answer.Files[0] = WithDefaultExtension(answer.Files[0], request.DefaultExt);
    // value(0) is empty for an empty list, so an accepted dialog without a file still counts as
    // not accepted.
    answer.FileName = answer.Files.value(0);
    answer.Accepted = !answer.FileName.isEmpty();
    const int index = int(filters.indexOf(dialog.selectedNameFilter()));
    // Without filters the search gives -1 and the requested index stays; otherwise the position
    // goes back to counting from 1.
    if (index >= 0) answer.FilterIndex = index + 1;
    return answer;
  }
  QString chooseFolder(const QString& title, const QString& folder) override {
    return QFileDialog::getExistingDirectory(DialogParent(), title, folder);
  }
};

// Every spelling of a pattern a device or program may have written: as
// given, in lower and in upper case.
void AddCaseVariants(const QString& pattern, QStringList& out) {
  // "*.Gpx" adds "*.Gpx", "*.gpx" and "*.GPX"; "*.*" is the same in all three forms and is added
  // once. The check covers the whole list, so patterns that differ in case alone do not repeat
  // either.
  for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()})
    if (!out.contains(variant)) out << variant;
}

// A trailing "(...)" of a name that holds patterns (the name shows them).
qsizetype PatternGroupStart(const QString& name) {
  // The result is a position in the trimmed text, so it fits the caller's name only if that has no
  // leading blanks; QtFilterList trims before it calls.
  const QString trimmed = name.trimmed();
  if (!trimmed.endsWith(QLatin1Char(')'))) return -1;
  const qsizetype open = trimmed.lastIndexOf(QLatin1Char('('));
  // The '*' tells a pattern list from an ordinary remark: "Tracks (*.gpx)" gives 7, "Tracks (old)"
  // gives -1 and keeps its brackets.
  if (open < 0 || !trimmed.mid(open).contains(QLatin1Char('*'))) return -1;
  return open;
}

HeadlessDialogService g_headless;
// Null means that g_headless answers.
DialogService* g_current = nullptr;

}  // namespace

QWidget* DialogParentWindow() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  return VisibleMainWindow();
}

QWidget* CentringWindowFor(const QWidget& window) {
  // An active window other than this one wins even over the parent.
  QWidget* active = QApplication::activeWindow();
  if (active && active != &window) return active;
  if (const QWidget* parent = window.parentWidget()) {
    QWidget* parentWindow = parent->window();
    // A hidden parent window is passed over, as centring on it would place the window over nothing
    // the user sees.
    if (parentWindow != &window && parentWindow->isVisible()) return parentWindow;
  }
  QWidget* main = VisibleMainWindow();
  return main != &window ? main : nullptr;
}

namespace {

// The window that owns a window: its parent's window, else the window its
// native window stands in front of.
QWidget* OwnerOf(const QWidget& window) {
  if (const QWidget* parent = window.parentWidget()) return parent->window();
  // The handle is null until the native window has been created; such a window counts as having no
  // owner.
  const QWindow* native = window.windowHandle();
  const QWindow* transient = native ? native->transientParent() : nullptr;
  if (!transient) return nullptr;
  // Qt links native windows, not widgets, so the widget is found by comparing handles.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == transient) return top;
  return nullptr;
}

// Walks up the chain of owners, starting with the window itself: a window counts as owned by
// itself, so an opener inside the modal window passes the test in OwnerOverModalWindows.
bool OwnedBy(const QWidget* window, const QWidget* owner) {
  // Bounded: owners that run in a circle end the search.
  for (int depth = 0; window && depth < 64; ++depth, window = OwnerOf(*window))
    if (window == owner) return true;
  return false;
}

}  // namespace

QWidget* OwnerOverModalWindows(QWidget* opener) {
  QWidget* window = opener ? opener->window() : nullptr;
  QWidget* modal = QApplication::activeModalWidget();
  // A window-modal dialog blocks just its own parents, so the opener's window can still be used
  // then.
  if (!modal || !modal->isVisible() || modal->windowModality() != Qt::ApplicationModal) return window;
  // Without an opener the modal window is the answer.
  return window && OwnedBy(window, modal) ? window : modal;
}

DialogService& Dialogs() { return g_current ? *g_current : g_headless; }

// The pointer is kept but never deleted here, so the service has to live until another one or
// nullptr is set.
void SetDialogService(DialogService* service) { g_current = service; }

QStringList QtFilterList(const QString& filter) {
  // Text without '|' is already in Qt's form: "A (*.a);;B (*.b)" is split into its two entries.
  if (!filter.contains(QLatin1Char('|'))) return filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  // Parts come in pairs of name and patterns; a last name without patterns is dropped, as is the
  // empty part after a closing '|'.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(separators, Qt::SkipEmptyParts))
      AddCaseVariants(pattern, patterns);
    QString name = parts[i].trimmed();
    // Qt reads the patterns from the name's last "(...)" only: the name's own
    // pattern list is replaced by the converted one.
    const qsizetype group = PatternGroupStart(name);
    if (group >= 0) name = name.left(group).trimmed();
    // "Tracks (*.gpx)|*.gpx;*.trk" becomes "Tracks (*.gpx *.GPX *.trk *.TRK)".
    out << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out;
}

QString QtFilter(const QString& filter) { return QtFilterList(filter).join(QStringLiteral(";;")); }

DialogService* WidgetDialogService() {
  // Built on the first call; later calls return the same object, which lives until the program
  // ends, so the pointer can be handed to SetDialogService.
  static WidgetDialogServiceImpl service;
  return &service;
}

QString NormalizedInitialDir(const QString& folder) {
  QString dir = folder;
  // The size test keeps a lone "/", and repeated separators go one by one: "/data//" becomes
  // "/data".
  while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))) {
    // "c:\\" and "/" are roots and keep their separator.
    if (dir.size() == 3 && dir[1] == QLatin1Char(':')) break;
    dir.chop(1);
  }
  return dir;
}

QString ExistingInitialDir(const QString& folder) {
  QString dir = NormalizedInitialDir(folder);
  // A missing folder would be taken for a file name to propose (its last
  // part); the dialog opens in the nearest folder above it instead.
  while (!dir.isEmpty() && !QFileInfo::exists(dir)) {
    // With only "/a" present, "/a/b/c" climbs to "/a/b" and then "/a".
    const QString up = QFileInfo(dir).absolutePath();
    // A root is its own parent; without this exit a missing drive would keep the loop running
    // forever.
    if (up == QFileInfo(dir).absoluteFilePath()) return QString();
    dir = up;
  }
  return dir;
}

QList<QUrl> PlacesBarFolders() {
  QList<QUrl> places;
  // The order here is the order in the places bar.
  QStringList folders = {QDir::homePath(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                         QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), g_placesWorkFolder};
  QStringList seen;
  for (const QString& folder : folders) {
    // Cleaning first makes "/home/u/" and "/home/u" one entry, so a work folder equal to a
    // standard folder does not show twice.
    const QString clean = QDir::cleanPath(folder);
    if (folder.isEmpty() || seen.contains(clean) || !QFileInfo(folder).isDir()) continue;
    seen << clean;
    places << QUrl::fromLocalFile(clean);
  }
  return places;
}

void SetPlacesBarWorkFolder(const QString& folder) { g_placesWorkFolder = folder; }

QString WithDefaultExtension(const QString& fileName, const QString& defaultExt) {
  // The suffix is what follows the last dot, so "tour.v2" counts as having one and stays as it is.
  if (fileName.isEmpty() || defaultExt.isEmpty() || !QFileInfo(fileName).suffix().isEmpty()) return fileName;
  QString ext = defaultExt;
  // "gpx" and ".gpx" are both accepted and turn "tour" into "tour.gpx".
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  return fileName + QLatin1Char('.') + ext;
}

// An empty function takes the hook out again.
void SetFileDialogShowHook(std::function<void(QFileDialog&)> hook) { g_fileDialogHook = std::move(hook); }
