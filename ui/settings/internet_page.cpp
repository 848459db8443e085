/*
 * Builds the three groups of fields and moves their contents between the widgets and the global
 * Options and ElevationSettings. getValues fills the fields and setvalues writes them back, so a
 * load has to come before a store, or empty fields would overwrite the settings. The mail address
 * has a check of its own: typing sets Dialog.MailAddressEdited, the event filter notices the field
 * losing focus, and Edit1Exit then asks about a doubtful address.
 */
#include "ui/settings/internet_page.h"

#include "model/elevation_settings.h"
#include "model/options.h"
#include "model/string_utils.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/page_controls.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

InternetPage::InternetPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  GroupBox5 = new QGroupBox(QStringLiteral("E-Mail / Proxy"), this);
  GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
  auto* grid = new QGridLayout(GroupBox5);
  Edit1 = NewField(GroupBox5, "Edit1");
  Edit1->setToolTip(QStringLiteral("Ihre E-Mail Adresse"));
  Edit2 = NewField(GroupBox5, "Edit2");
  Edit12 = NewField(GroupBox5, "Edit12");
  Edit13 = NewField(GroupBox5, "Edit13");
  lblURL = new QLabel(QStringLiteral("Updatecheck"), GroupBox5);
  lblURL->setObjectName(QStringLiteral("lblURL"));
  edURL = NewField(GroupBox5, "edURL");
  grid->addWidget(new QLabel(QStringLiteral("E-Mail Adresse"), GroupBox5), 0, 0);
  // Spans columns 1 to 3, because the proxy row below divides the same width into host, port label
  // and port.
  grid->addWidget(Edit1, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("SMTP-Server"), GroupBox5), 1, 0);
  grid->addWidget(Edit2, 1, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Proxy-Server"), GroupBox5), 2, 0);
  grid->addWidget(Edit12, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Port"), GroupBox5), 2, 2);
  grid->addWidget(Edit13, 2, 3);
  grid->addWidget(lblURL, 3, 0);
  grid->addWidget(edURL, 3, 1, 1, 3);
  // Label and field stay hidden until getValues has looked at DialogMode.
  lblURL->setVisible(false);
  edURL->setVisible(false);
  layout->addWidget(GroupBox5);

  // The web elevation services of the point editor (settings of our own).
  GroupElevation = new QGroupBox(QStringLiteral("Höhendaten aus dem Internet"), this);
  GroupElevation->setObjectName(QStringLiteral("GroupElevation"));
  auto* elevation = new QGridLayout(GroupElevation);
  edElevSrtm = NewField(GroupElevation, "edElevSrtm");
  edElevSrtm->setToolTip(QStringLiteral("Adresse des SRTM3-Höhendienstes"));
  edElevUser = NewField(GroupElevation, "edElevUser");
  edElevUser->setToolTip(QStringLiteral("Benutzername, den der SRTM3-Höhendienst verlangt"));
  edElevXml = NewField(GroupElevation, "edElevXml");
  edElevXml->setToolTip(QStringLiteral("Adresse des XML-Höhendienstes"));
  elevation->addWidget(new QLabel(QStringLiteral("SRTM3-Dienst"), GroupElevation), 0, 0);
  elevation->addWidget(edElevSrtm, 0, 1);
  elevation->addWidget(new QLabel(QStringLiteral("Benutzername"), GroupElevation), 1, 0);
  elevation->addWidget(edElevUser, 1, 1);
  elevation->addWidget(new QLabel(QStringLiteral("XML-Dienst"), GroupElevation), 2, 0);
  elevation->addWidget(edElevXml, 2, 1);
  layout->addWidget(GroupElevation);

  Sonstiges = new QGroupBox(QStringLiteral("Sonstiges"), this);
  Sonstiges->setObjectName(QStringLiteral("Sonstiges"));
  auto* other = new QVBoxLayout(Sonstiges);
  IntEMailfunktion = NewCheckBox(Sonstiges, "IntEMailfunktion", QStringLiteral("interne E-Mailfunktion"));
  VerbindungTrennen1 = NewCheckBox(Sonstiges, "VerbindungTrennen1", QStringLiteral("Verbindung trennen"));
  Standleitung1 = NewCheckBox(Sonstiges, "Standleitung1", QStringLiteral("Standleitung / DSL"));
  // Cannot be clicked, yet it takes part in load and store: setvalues writes back the value
  // getValues showed.
  Standleitung1->setEnabled(false);
  other->addWidget(IntEMailfunktion);
  other->addWidget(VerbindungTrennen1);
  other->addWidget(Standleitung1);
  layout->addWidget(Sonstiges);
  layout->addStretch(1);

  Edit1->installEventFilter(this);
  // textEdited reports typing but not setText, so filling the field in getValues does not mark the
  // address as edited.
  connect(Edit1, &QLineEdit::textEdited, this, [this] { Dialog.MailAddressEdited = true; });
}

// Fills edURL even while it is hidden: setvalues stores that field in every mode, so it must hold
// the current address.
void InternetPage::getValues() {
  const bool updateCheck = Dialog.DialogMode == 2;
  lblURL->setVisible(updateCheck);
  edURL->setVisible(updateCheck);
  Edit1->setText(Options.EMailAddress);
  Edit2->setText(Options.SmtpServer);
  Edit12->setText(Options.ProxyHost);
  Edit13->setText(QString::number(Options.ProxyPort));
  edURL->setText(Options.UpdateUrl);
  edElevSrtm->setText(ElevationSettings.SrtmUrl);
  edElevUser->setText(ElevationSettings.UserName);
  edElevXml->setText(ElevationSettings.XmlUrl);
  IntEMailfunktion->setChecked(Options.InternalMail);
  VerbindungTrennen1->setChecked(Options.HangUpAfterSend);
  Standleitung1->setChecked(Options.PermanentLine);
}

// Web addresses and the elevation user name lose surrounding spaces; mail address, mail server and
// proxy host are stored as typed.
void InternetPage::setvalues() {
  Options.EMailAddress = Edit1->text();
  Options.SmtpServer = Edit2->text();
  Options.ProxyHost = Edit12->text();
  int port = 0;
  // The range is checked before the cast, since quint16 would wrap and turn 70000 into 4464. Text
  // that is no number, or a number outside 0 to 65535, leaves the old port in place.
  if (TryStrToInt(Edit13->text().trimmed(), port) && port >= 0 && port <= 65535) Options.ProxyPort = quint16(port);
  Options.UpdateUrl = edURL->text().trimmed();
  ElevationSettings.SrtmUrl = edElevSrtm->text().trimmed();
  ElevationSettings.UserName = edElevUser->text().trimmed();
  ElevationSettings.XmlUrl = edElevXml->text().trimmed();
  Options.InternalMail = IntEMailfunktion->isChecked();
  Options.HangUpAfterSend = VerbindungTrennen1->isChecked();
  Options.PermanentLine = Standleitung1->isChecked();
}

// Called on each loss of focus, but acts only after typing. The warning leaves the text alone, so
// setvalues stores the address even if it stays doubtful.
void InternetPage::Edit1Exit() {
  if (!Dialog.MailAddressEdited) return;
  // Cleared before the message appears, because the message can take the focus and cause another
  // FocusOut, which would ask again.
  Dialog.MailAddressEdited = false;
  if (IsValidEmail(Edit1->text())) return;
  Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"),
                        QStringLiteral("Sind Sie sicher, dass Sie ihre EMail-Adresse korrekt eingegeben haben?"));
  if (QWidget* previous = Edit1->previousInFocusChain()) previous->setFocus();
}

// Runs before Edit1 handles the event itself. The result of the base class is passed on, so this
// check does not swallow the FocusOut.
bool InternetPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::FocusOut) Edit1Exit();
  return SettingsPage::eventFilter(watched, event);
}
