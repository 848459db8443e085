/*
 * Moves program paths and an online account between the fields of a settings page and the global
 * Options: getValues fills the fields, setvalues writes them back, and the handlers in between
 * leave Options alone. The path buttons all run through ChooseApplication, which changes only the
 * field it is given. The account test works on the texts as they stand in the dialog, including
 * proxy fields that are looked up by name. edGPSiesUNameChange decides whether a test may start,
 * from both account texts and a test count that belongs to the dialog.
 */
#include "ui/settings/gps_apps_page.h"

#include "model/browser_start.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "platform/dialog_service.h"
#include "platform/shell.h"
#include "ui/settings/account_test.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/program_file_chooser.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Limit for Dialog.AccountTestCount: with 0, 1 or 2 tests counted another may start, with 3 the
// button stays disabled.
constexpr int kMaxAccountTests = 3;

// The object name lets findChild reach the field from outside, as ProxyOfDialog does with other
// fields. The tooltip follows setText as well as typing, because both emit textChanged.
QLineEdit* NewField(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  // The hint always shows the whole text.
  QObject::connect(field, &QLineEdit::textChanged, field, &QLineEdit::setToolTip);
  return field;
}

QPushButton* NewButton(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

// Resets the cursor however the test ends.
struct AccountTestCursor {
  // True between Show and Restore, so that a test that never showed the hourglass does not reset
  // the cursor either.
  bool Shown = false;
  void Show() {
    MainWindow().SetCursor(CursorShape::Hourglass);
    Shown = true;
  }
  // May be called repeatedly: the first call clears Shown, so the later one from the destructor
  // does nothing.
  void Restore() {
    if (Shown) MainWindow().SetCursor(CursorShape::Default);
    Shown = false;
  }
  ~AccountTestCursor() { Restore(); }
};

// The proxy of the Internet page as it stands in the dialog (the fields
// need not be stored yet); the settings when the page is not there.
void ProxyOfDialog(const QWidget& dialog, QString& host, int& port) {
  // The settings are only the starting values. A field that exists replaces its value even when it
  // is empty, so clearing the host in the dialog tests without the stored host.
  host = Options.ProxyHost;
  port = Options.ProxyPort;
  if (const auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("Edit12"))) host = field->text();
  if (const auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("Edit13"))) {
    bool ok = false;
    // Blanks around the number are ignored: " 8080 " gives 8080, while an empty field or "abc"
    // gives port 0 and not the stored port.
    port = field->text().trimmed().toInt(&ok);
    if (!ok) port = 0;
  }
}

}  // namespace

GpsAppsPage::GpsAppsPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  auto* apps = new QGroupBox(QString::fromUtf8("&GPS-Anwendungen (GPX-Datei wird als Parameter übergeben)"), this);
  auto* grid = new QGridLayout(apps);
  edMapSPath = NewField("edMapSPath", apps);
  Button12 = NewButton(QStringLiteral(">>"), "Button12", apps);
  edGTAPath = NewField("edGTAPath", apps);
  Button13 = NewButton(QStringLiteral(">>"), "Button13", apps);
  edGPSApp1Path = NewField("edGPSApp1Path", apps);
  Button14 = NewButton(QStringLiteral(">>"), "Button14", apps);
  const struct {
    const char* Label;
    const char* Keys;
    QLineEdit* Field;
    QPushButton* Button;
  } rows[] = {{"Ben.-Anwendung 1 (z.B. MapSource)", "[Ctrl+1]", edMapSPath, Button12},
              {"Ben.-Anwendung 2", "[Ctrl+2]", edGTAPath, Button13},
              {"Ben.-Anwendung 3", "[Ctrl+3]", edGPSApp1Path, Button14}};
  int row = 0;
  // Each application takes two grid rows, labels above and field with button below, so the labels
  // land in rows 0, 2 and 4. The table copies the member pointers, which is why the widgets are
  // created before it.
  for (const auto& r : rows) {
    grid->addWidget(new QLabel(QString::fromUtf8(r.Label), apps), row, 0);
    grid->addWidget(new QLabel(QString::fromUtf8(r.Keys), apps), row, 1);
    grid->addWidget(r.Field, row + 1, 0, 1, 2);
    grid->addWidget(r.Button, row + 1, 2);
    row += 2;
  }
  layout->addWidget(apps);

  auto* browser = new QGroupBox(QStringLiteral("&HTML-Viewer/Browser"), this);
  auto* browserRow = new QGridLayout(browser);
  edBrowser = NewField("edBrowser", browser);
  Button15 = NewButton(QStringLiteral(">>"), "Button15", browser);
  browserRow->addWidget(edBrowser, 0, 0);
  browserRow->addWidget(Button15, 0, 1);
  layout->addWidget(browser);

  auto* account = new QGroupBox(QStringLiteral("GPSies"), this);
  auto* accountGrid = new QGridLayout(account);
  edGPSiesUName = new QLineEdit(account);
  edGPSiesUName->setObjectName(QStringLiteral("edGPSiesUName"));
  // Created without NewField, whose tooltip would show the password in readable form despite the
  // masked echo mode.
  edGPSiesPW = new QLineEdit(account);
  edGPSiesPW->setObjectName(QStringLiteral("edGPSiesPW"));
  edGPSiesPW->setEchoMode(QLineEdit::Password);
  btnGPSiesProve = NewButton(QString::fromUtf8("Benutzerdaten prüfen"), "btnGPSiesProve", account);
  Button16 = NewButton(QStringLiteral("Account einrichten..."), "Button16", account);
  accountGrid->addWidget(new QLabel(QStringLiteral("Benutzername"), account), 0, 0);
  accountGrid->addWidget(edGPSiesUName, 0, 1);
  accountGrid->addWidget(new QLabel(QStringLiteral("[Ctrl+0]"), account), 0, 2);
  accountGrid->addWidget(new QLabel(QStringLiteral("Passwort"), account), 1, 0);
  accountGrid->addWidget(edGPSiesPW, 1, 1);
  accountGrid->addWidget(btnGPSiesProve, 2, 0);
  accountGrid->addWidget(Button16, 2, 1);
  layout->addWidget(account);
  layout->addStretch(1);

  connect(Button12, &QPushButton::clicked, this, [this] { ChooseApplication(edMapSPath, {}); });
  connect(Button13, &QPushButton::clicked, this, [this] { ChooseApplication(edGTAPath, {}); });
  connect(Button14, &QPushButton::clicked, this, [this] { ChooseApplication(edGPSApp1Path, {}); });
  // The proposal is looked up at each click, not once when the page is built, so a browser
  // installed meanwhile is found.
  connect(Button15, &QPushButton::clicked, this, [this] { ChooseApplication(edBrowser, BrowserProposal()); });
  connect(edGPSiesUName, &QLineEdit::textChanged, this, [this] { edGPSiesUNameChange(); });
  connect(edGPSiesPW, &QLineEdit::textChanged, this, [this] { edGPSiesUNameChange(); });
  connect(btnGPSiesProve, &QPushButton::clicked, this, [this] { btnGPSiesProveClick(); });
  connect(Button16, &QPushButton::clicked, this, [this] { Button16Click(); });
  // Both account fields are still empty here, so this disables the test button until getValues or
  // the user fills them.
  edGPSiesUNameChange();
}

void GpsAppsPage::getValues() {
  edMapSPath->setText(Options.UserApp1Path);
  edGTAPath->setText(Options.UserApp2Path);
  edGPSApp1Path->setText(Options.UserApp3Path);
  edBrowser->setText(Options.BrowserPath);
  edGPSiesUName->setText(Options.AccountName);
  edGPSiesPW->setText(Options.AccountPassword);
  // setText emits no textChanged when the text stays the same, so the button is brought up to date
  // explicitly.
  edGPSiesUNameChange();
}

void GpsAppsPage::setvalues() {
  Options.UserApp1Path = edMapSPath->text();
  Options.UserApp2Path = edGTAPath->text();
  Options.UserApp3Path = edGPSApp1Path->text();
  Options.BrowserPath = edBrowser->text();
  Options.AccountName = edGPSiesUName->text();
  Options.AccountPassword = edGPSiesPW->text();
}

QString GpsAppsPage::BrowserProposal() {
  // The order is the preference: the first name found wins, and firefox is only looked for when
  // firefox-esr is not there. With neither, the result is an empty string, which ChooseApplication
  // treats as no proposal.
  for (const QString& name : {QStringLiteral("firefox-esr"), QStringLiteral("firefox")}) {
    const QString program = Shell().FindExecutable(name);
    if (!program.isEmpty()) return program;
  }
  return {};
}

void GpsAppsPage::ChooseApplication(QLineEdit* field, const QString& proposal) {
  // The proposal has to be in the field before the chooser is called, since the chooser receives
  // the field's text as its current program. A field that already has text is never overwritten by
  // the proposal.
  if (field->text().isEmpty() && !proposal.isEmpty()) field->setText(proposal);
  field->setText(ChooseProgramFile(QString::fromUtf8("Anwendung wählen"), field->text(), ProgramFileKind::Program));
}

void GpsAppsPage::edGPSiesUNameChange() {
  // The texts are not trimmed, so a single blank counts as given.
  btnGPSiesProve->setEnabled(!edGPSiesUName->text().isEmpty() && !edGPSiesPW->text().isEmpty() &&
                             Dialog.AccountTestCount < kMaxAccountTests);
}

void GpsAppsPage::btnGPSiesProveClick() {
  // The handler can also be called directly, so the conditions are evaluated afresh and the
  // button's state then serves as the guard.
  edGPSiesUNameChange();
  if (!btnGPSiesProve->isEnabled()) return;
  QString proxyHost;
  int proxyPort = 0;
  ProxyOfDialog(Dialog, proxyHost, proxyPort);
  AccountTestCursor cursor;
  // Cursor and count change only inside the callback, so an outcome reached without calling it
  // uses up no test. The callback holds a reference to the local cursor and therefore must not be
  // kept beyond this call. On the third test the count goes from 2 to 3 and the button is disabled
  // at once.
  const AccountTestResult result =
      ProveAccount(edGPSiesUName->text(), edGPSiesPW->text(), proxyHost, proxyPort, [this, &cursor] {
        cursor.Show();
        ++Dialog.AccountTestCount;
        edGPSiesUNameChange();
      });
  // Done before the message boxes, which would otherwise appear while the hourglass is still
  // shown.
  cursor.Restore();
  switch (result) {
    case AccountTestResult::LibraryMissing:
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("Dynamic Link Library 'Zunder.dll' konnte nicht geladen werden!"));
      break;
    case AccountTestResult::Valid:
      Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                            QString::fromUtf8("GPSies-Benutzerdaten sind gültig."));
      break;
    case AccountTestResult::Invalid:
      Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                            QString::fromUtf8("GPSies-Benutzerdaten sind ungültig!\r\rBitte überprüfen Sie ihre "
                                              "GPSies-Benutzerdaten."));
      break;
    // These outcomes end without a message. They are listed instead of covered by a default, so a
    // compiler can warn when the enumeration gains a value.
    case AccountTestResult::NoExport:
    case AccountTestResult::NoStatement:
      break;
  }
}

QString GpsAppsPage::RegistrationPage() {
  // Built on the update address constant, so changing that constant moves this page too.
  return QString::fromLatin1(DefaultUpdateUrl) + QStringLiteral("/loginRegister.do");
}

void GpsAppsPage::Button16Click() { OpenInBrowser(QUrl(RegistrationPage())); }
