/*
 * Lets the user pick a record set from an editable combo box and writes the choice straight into
 * Options; the dialog result just says how the window was closed. Key presses in the combo box and
 * its edit field pass through eventFilter into HandleKeyDown, which raises typing_ before the
 * combo box reacts. SelectionChanged reads that flag to tell a pick, which closes the window, from
 * a change made by keyboard, which leaves it open until Confirm or Escape. A key release lowers
 * the flag again.
 */
#include "mainwindow/tourdb/record_set_chooser.h"

#include "model/options.h"
#include "platform/modal_loop.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

std::function<void(TRecordSetChooser&)>& ShowHook() {
  static std::function<void(TRecordSetChooser&)> hook;
  return hook;
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

TRecordSetChooser::TRecordSetChooser(const QStringList& names, const QString& current, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Datensatz"));
  setWindowTitle(QStringLiteral("Datensatzdatei"));
  setSizeGripEnabled(false);

  Panel = new QFrame(this);
  Panel->setObjectName(QStringLiteral("Panel"));
  Panel->setFrameShape(QFrame::NoFrame);
  Panel->setAutoFillBackground(true);
  Panel->setBackgroundRole(QPalette::Base);

  Dummy = new QComboBox(Panel);
  Dummy->setObjectName(QStringLiteral("Dummy"));
  Dummy->setEditable(true);
  // Typed text is a search in the list, never a new entry.
  Dummy->setInsertPolicy(QComboBox::NoInsert);
  Dummy->addItems(names);
  // The lookup is exact, case included. A current name missing from the list is still shown as
  // text, but no entry is selected for it.
  const int listed = int(names.indexOf(current));
  if (listed >= 0)
    Dummy->setCurrentIndex(listed);
  else
    Dummy->setEditText(current);

  auto* panelLayout = new QVBoxLayout(Panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(Dummy);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Panel);

  // The window's key preview: the combo box and its edit field report to us first.
  Dummy->installEventFilter(this);
  if (Dummy->lineEdit()) Dummy->lineEdit()->installEventFilter(this);
  // Connected after the preselection above: otherwise setCurrentIndex would run SelectionChanged,
  // which writes Options and accepts a window not yet shown.
  connect(Dummy, &QComboBox::currentIndexChanged, this, [this](int index) { SelectionChanged(index); });

  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  const QSize combo = Dummy->sizeHint();
  // The combo box gets at least 180 pixels: with a frame of 1, a hint of 120 gives a width of 182,
  // a hint of 240 gives 242.
  resize(qMax(combo.width(), 180) + 2 * frame, combo.height() + frame);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TRecordSetChooser::SetShowHook(std::function<void(TRecordSetChooser&)> hook) { ShowHook() = std::move(hook); }

int TRecordSetChooser::ShowModal() {
  // Clears the result of an earlier run, so a hook that does nothing ends as Rejected.
  setResult(QDialog::Rejected);
  if (ShowHook()) {
    show();
    Dummy->setFocus();
    ShowHook()(*this);
    if (isVisible()) done(QDialog::Rejected);
    return result();
  }
  Dummy->setFocus();
  return RunDialog(*this);
}

void TRecordSetChooser::SelectionChanged(int index) {
  // The combo box reports -1 when no entry is selected; there is no name to take then.
  if (index < 0) return;
  Options.RecordSetName = Dummy->itemText(index);
  // A keyboard change moves the name but not RecordSetIndex, and the window stays open.
  if (typing_) return;
  Options.RecordSetIndex = index;
  accept();
}

void TRecordSetChooser::Confirm() {
  // Typed text counts only when it names a listed set; anything else keeps
  // the set as it was, so a mistyped name never becomes the current set.
  const QString text = Dummy->currentText().trimmed();
  // The list's own spelling is stored, not the typed one: "rennrad" selects a listed "Rennrad".
  // RecordSetIndex is not touched here.
  for (int i = 0; i < Dummy->count(); ++i) {
    if (Dummy->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
      Options.RecordSetName = Dummy->itemText(i);
      break;
    }
  }
  accept();
}

bool TRecordSetChooser::HandleKeyDown(QKeyEvent* key) {
  if (key->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  if (IsEnter(key->key())) {
    Confirm();
    return true;
  }
  // Set before the key travels on, so an index change it causes, such as by the down arrow, finds
  // the flag raised.
  typing_ = true;
  return false;
}

bool TRecordSetChooser::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (HandleKeyDown(static_cast<QKeyEvent*>(event))) return true;
  } else if (event->type() == QEvent::KeyRelease) {
    typing_ = false;
  }
  return QDialog::eventFilter(watched, event);
}

void TRecordSetChooser::keyPressEvent(QKeyEvent* event) {
  if (!HandleKeyDown(event)) QDialog::keyPressEvent(event);
}
