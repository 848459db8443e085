/*
 * Shows a read-only text window once, with the caller's lines placed above a fixed advice text.
 * RunStartHint is the entry: it decides whether a window may appear at all, builds it on the
 * stack, inserts the lines, and then either hands it to the hook or runs it modally.
 */
#include "ui/smalldialogs/start_hint_window.h"

#include "platform/dialog_service.h"
#include "platform/modal_loop.h"
#include "platform/modal_run.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

std::function<void(TStarthint&)>& ShowHook() {
  static std::function<void(TStarthint&)> hook;
  return hook;
}

}  // namespace

// Each item becomes one line of the memo, and the empty item a blank line before the closing
// words.
QStringList StartHintAdvice() {
  return {
      QString::fromUtf8(" Bevor Sie loslegen, öffnen Sie bitte zuerst die Einstellungen."),
      QString::fromUtf8(" Weisen Sie auf der Seite für die Pfade die Programmordner zu,"),
      QString::fromUtf8(" vor allem den Ordner der Profildateien."),
      QString::fromUtf8(" Tragen Sie ihre maximale Herzfrequenz ein und, für die Geräte"),
      QString::fromUtf8(" HAC4(Pro)/HAC5/CM4xyM, auf der Seite der Datenübernahme den COM-Port."),
      QString::fromUtf8(" Die übrigen Einstellungen lassen Sie für den Anfang wie sie sind."),
      QString::fromUtf8(" Sichern Sie danach die Einstellungen."),
      QString(),
      QString::fromUtf8(" Viel Spaß wünscht ihnen der Advisor..."),
  };
}

TStarthint::TStarthint(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Starthint"));
  setWindowTitle(QStringLiteral("Advisor's first words..."));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* strip = new QLabel(this);
  strip->setObjectName(QStringLiteral("Image1"));
  strip->setFixedWidth(48);
  // Without this the label would not paint the palette's Window colour, and the grey strip would
  // stay invisible.
  strip->setAutoFillBackground(true);
  QPalette grey = strip->palette();
  grey.setColor(QPalette::Window, Qt::gray);
  strip->setPalette(grey);
  row->addWidget(strip);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  // Keeps the line breaks of the advice as written; longer lines scroll sideways.
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  QPalette white = Memo1->palette();
  white.setColor(QPalette::Base, Qt::white);
  Memo1->setPalette(white);
  Memo1->setPlainText(StartHintAdvice().join(QLatin1Char('\n')));
  Memo1->setMinimumSize(580, 220);
  row->addWidget(Memo1, 1);
  layout->addLayout(row);
  Button1 = new QPushButton(QStringLiteral("&OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  layout->addWidget(Button1, 0, Qt::AlignRight);
  connect(Button1, &QPushButton::clicked, this, [this] { done(ResultOk); });
}

// Read-only blocks the user, not a cursor on the document. The final line break keeps the advice
// on its own line: "A" and "B" are inserted as "A", "B", then the advice. An empty list still adds
// one blank line, and a second call puts its lines above the first ones.
void TStarthint::InsertLines(const QStringList& lines) {
  QTextCursor cursor(Memo1->document());
  cursor.movePosition(QTextCursor::Start);
  cursor.insertText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void SetStartHintShowHook(std::function<void(TStarthint&)> hook) { ShowHook() = std::move(hook); }

bool RunStartHint(const QStringList& lines) {
  const bool interactive = &Dialogs() == WidgetDialogService();
  // Leaves before a window is built, so a run with neither hook nor widget dialogs cannot block on
  // a modal window.
  if (!ShowHook() && !interactive) return false;
  TStarthint hint;
  hint.InsertLines(lines);
  hint.adjustSize();
  CentreOnScreen(hint);
  // A hook takes precedence even under the widget service. The window is shown without a modal
  // loop and lives just until this function returns, so the hook must not keep the reference.
  if (ShowHook()) {
    hint.show();
    ShowHook()(hint);
    if (hint.isVisible()) hint.done(TStarthint::ResultOk);
  } else {
    RunDialog(hint);
  }
  return true;
}
