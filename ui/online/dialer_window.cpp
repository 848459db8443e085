/*
 * Lets the user pick a dial-up entry, fills in its stored user name and password, and dials or
 * hangs up through the DialUp() service. The opener calls EnumRas, then GetParams, then ShowModal;
 * "&OK" dials and closes the dialog with a result that tells whether the connection stands.
 * DialParams and Connection carry the state between the calls: GetParams and dial build the
 * parameters anew, dial stores the handle, and hangup ends the connection behind it.
 */
#include "ui/online/dialer_window.h"

#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/modal_run.h"

#include <QApplication>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A static inside a function is built at the first call, so the hook can be set without depending
// on the order in which global objects are built.
std::function<void(TFormdialer&)>& ShowHook() {
  static std::function<void(TFormdialer&)> hook;
  return hook;
}

// One value for all dialogs of the process; hangup reads it on each call.
int g_hangUpPauseMs = 1000;

QString ErrorText(int error) { return DialUp().RasGetErrorString(error).left(100); }

void SetStatus(QLabel* label, const QString& text, const char* colour) {
  label->setText(text);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
}

}  // namespace

TFormdialer::TFormdialer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Formdialer"));
  setWindowTitle(QStringLiteral("Verbindung auswählen"));
  auto* layout = new QVBoxLayout(this);
  lstEntries = new QListWidget(this);
  lstEntries->setObjectName(QStringLiteral("lstEntries"));
  layout->addWidget(lstEntries);
  auto* form = new QFormLayout;
  UserName = new QLineEdit(this);
  UserName->setObjectName(QStringLiteral("UserName"));
  Password = new QLineEdit(this);
  Password->setObjectName(QStringLiteral("Password"));
  Password->setEchoMode(QLineEdit::Password);
  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  form->addRow(QStringLiteral("Username"), UserName);
  form->addRow(QStringLiteral("Passwort"), Password);
  form->addRow(QStringLiteral("Status"), lblStatus);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton(QStringLiteral("&OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("&Abbruch"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  // Selecting a row by code does not raise itemClicked. After EnumRas has selected the first row,
  // the opener therefore calls GetParams itself.
  connect(lstEntries, &QListWidget::itemClicked, this, [this] { GetParams(); });
  // Enter in the list or a field moves to the next control (Shift: back);
  // it dials only on "&OK".
  InstallEnterToNextControl(this);
}

void TFormdialer::SetShowHook(std::function<void(TFormdialer&)> hook) { ShowHook() = std::move(hook); }
void TFormdialer::SetHangUpPauseForTests(int milliseconds) { g_hangUpPauseMs = milliseconds; }

int TFormdialer::ShowModal() {
  CentreOverMainWindow(*this);
  // The same dialog is shown again after a failed attempt, so the earlier result is cleared; 0 is
  // none of the three result constants.
  setResult(0);
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultAbort); });
}

// Empties the fields and the list before asking the system, so that a failure leaves no old
// entries behind. A system without entries still gives true; the missing selection then makes
// GetParams return false.
bool TFormdialer::EnumRas() {
  UserName->clear();
  Password->clear();
  lstEntries->clear();
  QStringList entries;
  const int error = DialUp().RasEnumEntries(entries);
  if (error != kRasSuccess) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QStringLiteral("RasEnumEntries failed."));
    return false;
  }
  lstEntries->addItems(entries);
  if (lstEntries->count() > 0) lstEntries->setCurrentRow(0);
  return true;
}

// False means only that no entry is selected. A failed lookup is reported and still gives true
// with the fields unchanged, so the user can type the name and password and dial.
bool TFormdialer::GetParams() {
  if (!lstEntries->currentItem()) return false;
  DialParams = RasDialParams{};
  DialParams.EntryName = lstEntries->currentItem()->text();
  bool passwordSaved = false;
  const int error = DialUp().RasGetEntryDialParams(DialParams, passwordSaved);
  if (error != kRasSuccess) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("RasGetEntryDialParams failed: ") + ErrorText(error));
    return true;
  }
  UserName->setText(DialParams.UserName);
  Password->setText(DialParams.Password);
  return true;
}

// Takes the name and password from the fields, not from the stored parameters, so what the user
// typed counts. Without a selected entry it returns false before anything is changed.
bool TFormdialer::dial() {
  if (!lstEntries->currentItem()) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DialParams = RasDialParams{};
  DialParams.EntryName = lstEntries->currentItem()->text();
  DialParams.UserName = UserName->text();
  DialParams.Password = Password->text();
  Connection = 0;
  SetStatus(lblStatus, QStringLiteral("Dialing..."), "black");
  // RasDial is called on this thread, so the pending paint events are handled first; otherwise
  // "Dialing..." might not appear before the call returns.
  QCoreApplication::processEvents();
  const int error = DialUp().RasDial(DialParams, Connection);
  bool connected = error == kRasSuccess;
  if (connected) {
    SetStatus(lblStatus, QStringLiteral("Connected"), "blue");
  } else {
    SetStatus(lblStatus, QStringLiteral("Error"), "red");
    // A failed attempt can still leave a connection handle. It is hung up and set to 0, so that it
    // neither blocks the next attempt nor reaches hangup.
    if (Connection != 0) {
      DialUp().RasHangUp(Connection);
      Connection = 0;
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("Verbindungsaufbau mißlungen: ") + ErrorText(error));
    }
  }
  // Qt stacks override cursors, so each set needs one restore; a new early return after the cursor
  // is set would leave the wait cursor standing.
  QApplication::restoreOverrideCursor();
  return connected;
}

// When hanging up fails, the handle is kept and the pause is skipped.
void TFormdialer::hangup() {
  if (DialUp().RasHangUp(Connection) != kRasSuccess) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QStringLiteral("RasHangUp failed."));
    return;
  }
  Connection = 0;
  // Waits in a local event loop rather than sleeping, so the windows keep repainting; a pause of 0
  // skips the loop.
  if (g_hangUpPauseMs > 0) {
    QEventLoop wait;
    QTimer::singleShot(g_hangUpPauseMs, &wait, &QEventLoop::quit);
    wait.exec();
  }
}

void TFormdialer::Button1Click() { done(dial() ? ResultConnected : ResultNotConnected); }
// Escape comes here too, through reject(), so the opener gets ResultAbort and not Qt's own 0.
void TFormdialer::Button2Click() { done(ResultAbort); }
