/*
 * Shows lines of text in a modal window and, in mode 2, hands the edited text back to the caller.
 * ShowListWindowNow creates the window, runs it and fetches the text, and InstallListWindow
 * registers that function with the model. A hook set through SetShowHook is passed to the modal
 * run and also lets the window be created when the widget dialogs are not in use.
 */
#include "ui/settings/list_window.h"

#include "model/data_folders.h"
#include "platform/dialog_service.h"
#include "platform/modal_run.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A static inside the function exists from its first use on; an empty function means no hook.
std::function<void(ListWindow&)>& ShowHook() {
  static std::function<void(ListWindow&)> hook;
  return hook;
}

}  // namespace

ListWindow::ListWindow(const QString& name, const QString& caption, int mode, const QStringList& lines, QWidget* parent)
    : QDialog(parent), Mode(mode) {
  setObjectName(name);
  setWindowTitle(caption);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setSizeGripEnabled(true);
  if (mode == 1 || mode == 2) resize(700, 500);

  QStringList shown = lines;
  // Sorts a copy, so the caller's list keeps its order. Other modes show the lines as given.
  if (mode == 0)
    std::sort(shown.begin(), shown.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel"));
  panel->setFrameShape(QFrame::NoFrame);
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(0, 0, 0, 0);
  Memo = new QPlainTextEdit(panel);
  Memo->setObjectName(QStringLiteral("Memo"));
  inner->addWidget(Memo);
  outer->addWidget(panel);

  const bool editable = mode >= 2;
  Memo->setReadOnly(!editable);
  if (mode <= 1) {
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  } else if (mode == 2) {
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  } else {
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // Modes above 2 start with an empty memo, whatever lines were passed.
  if (mode <= 2) Memo->setPlainText(shown.join(QLatin1Char('\n')));
  Memo->installEventFilter(this);
}

// Splitting an empty text would give one empty line, so it is returned as no lines. A final line
// break counts: "a" and a break give two lines.
QStringList ListWindow::EditedLines() const {
  QString text = Memo->toPlainText();
  if (text.isEmpty()) return {};
  return text.split(QLatin1Char('\n'));
}

void ListWindow::SetShowHook(std::function<void(ListWindow&)> hook) { ShowHook() = std::move(hook); }

int ListWindow::ShowModal() {
  // Centred by the size it has when shown: in mode 0 the window takes its
  // size only then.
  CentreOnScreen(*this);
  return ExecOrHook(*this, ShowHook(), [this] { reject(); });
}

// Installed on the memo, so Escape closes the window before the editor sees the key.
bool ListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void ShowListWindowNow(const QString& name, const QString& caption, int mode, QStringList& lines) {
  // Headless runs (no dialogs of the program, no test taking the window over) show nothing.
  if (&Dialogs() != WidgetDialogService() && !ShowHook()) return;
  ListWindow window(name, caption, mode, lines, DialogParentWindow());
  window.ShowModal();
  // The result of ShowModal is not consulted: the edited text is taken over after Escape as well.
  if (mode == 2) lines = window.EditedLines();
}

void InstallListWindow() { SetListWindow(ShowListWindowNow); }
