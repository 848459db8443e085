/*
 * Builds the page with a record set's totals and its maintenance controls, and carries out their
 * clicks. Values travel from the shared RecordSetTotals through TotalsTextsFor into boxes and
 * gauges, and back through TotalsFromTexts into the record and the file's header. Creating,
 * choosing, deleting and repairing end alike: the set named in Options.RecordSetName is reopened,
 * then the totals are shown and the log grid is refilled. The reopening comes first because the
 * totals shown afterwards are those of the reopened set. Many widgets of the surrounding window
 * are looked up by object name and skipped when absent.
 */
#include "tourdb/window/totals_page.h"

#include "model/main_window_services.h"
#include "model/options.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "platform/dialog_service.h"
#include "tourdb/frame/help_button.h"
#include "tourdb/frame/totals_format.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/reports/totals_report.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/record_set_maintenance.h"
#include "tourdb/store/record_set_names.h"
#include "tourdb/store/record_set_repair.h"
#include "tourdb/window/temperature_gauge.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// A static inside a function exists from its first use, so a shower can be installed at any time.
// While it is empty, BitBtn22Click falls back to ShowTotalsReport.
TotalsReportShower& ReportShower() {
  static TotalsReportShower shower;
  return shower;
}

// Ties a box's object name and label to the text field it shows. The member pointer lets one loop
// build the boxes, another fill them and a third read them back.
struct BoxSpec {
  const char* Name;
  const char* Label;
  QString TotalsBoxTexts::*Field;
};
// The order is the order of the rows on the page. The names are also used as plain strings in the
// constructor and in ReportLabels, so a renamed box must be changed there too.
const BoxSpec kBoxes[] = {
    {"Edit2", "Strecke (km)", &TotalsBoxTexts::Edit2},
    {"Edit3", "Dauer (h)", &TotalsBoxTexts::Edit3},
    {"Edit4", "ø-Speed (km/h)", &TotalsBoxTexts::Edit4},
    {"Edit5", "Max-Speed (km/h)", &TotalsBoxTexts::Edit5},
    {"Edit6", "Bergauf (m)", &TotalsBoxTexts::Edit6},
    {"Edit7", "Bergab (m)", &TotalsBoxTexts::Edit7},
    {"Edit8", "Maximalhöhe (m)", &TotalsBoxTexts::Edit8},
    {"Edit27", "Minimalhöhe (m)", &TotalsBoxTexts::Edit27},
    {"Edit9", "ø-Puls (P/min)", &TotalsBoxTexts::Edit9},
    {"Edit10", "Max-Puls (P/min)", &TotalsBoxTexts::Edit10},
    {"Edit11", "Min-Temperatur (°C)", &TotalsBoxTexts::Edit11},
    {"Edit13", "Max-Temperatur (°C)", &TotalsBoxTexts::Edit13},
};

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {}) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) button->setToolTip(hint);
  return button;
}

// Returns the shared record itself, so changes through the reference reach it. Without one the
// caller gets a placeholder that can be read but belongs to no file; code that writes must test
// RecordSetTotals as well.
TTotType& CurrentTotals() {
  static TTotType none;
  return RecordSetTotals ? *RecordSetTotals : none;
}

}  // namespace

void SetTotalsReportShower(TotalsReportShower shower) { ReportShower() = std::move(shower); }

TTotalsPage::TTotalsPage(TFormTourenDaten& window, QWidget* parent) : QWidget(parent), window_(window) {
  setObjectName(QStringLiteral("TotalDaten"));

  auto* totals = new QGroupBox(QStringLiteral("Gesamtdaten"), this);
  auto* form = new QFormLayout(totals);
  Label40 = new QLabel(QStringLiteral("0/0"), totals);
  Label40->setObjectName(QStringLiteral("Label40"));
  form->addRow(QStringLiteral("Anzahl der Tourensätze"), Label40);
  for (const BoxSpec& spec : kBoxes) {
    auto* box = new QLineEdit(totals);
    box->setObjectName(QLatin1String(spec.Name));
    form->addRow(QString::fromUtf8(spec.Label), box);
  }
  CMeter = new TemperatureGauge(kMaxTemperatureGaugeMin, kMaxTemperatureGaugeMax, Qt::red, this);
  CMeter->setObjectName(QStringLiteral("CMeter"));
  GnouMeter1 = new TemperatureGauge(kMinTemperatureGaugeMin, kMinTemperatureGaugeMax, Qt::blue, this);
  GnouMeter1->setObjectName(QStringLiteral("GnouMeter1"));

  auto* maintenance = new QGroupBox(QStringLiteral("Datensatzwartung"), this);
  auto* maintenanceForm = new QFormLayout(maintenance);
  Edit12 = new QLineEdit(maintenance);
  Edit12->setObjectName(QStringLiteral("Edit12"));
  // Sends the key presses of this box through eventFilter, which keeps unsuitable characters out
  // of the name.
  Edit12->installEventFilter(this);
  QPushButton* create = Button(maintenance, "BDAnlegen", QStringLiteral("Anlegen"));
  auto* createRow = new QHBoxLayout;
  createRow->addWidget(Edit12, 1);
  createRow->addWidget(create);
  // A row label's "&" focuses its box only with the box as buddy; otherwise
  // it shows as a character.
  auto* createLabel = new QLabel(QStringLiteral("&Neue Datensatzdatei anlegen"), maintenance);
  createLabel->setBuddy(Edit12);
  maintenanceForm->addRow(createLabel, createRow);
  ComboBox3 = new QComboBox(maintenance);
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  QPushButton* remove = Button(maintenance, "BDDelete", QStringLiteral("Löschen"));
  auto* deleteRow = new QHBoxLayout;
  deleteRow->addWidget(ComboBox3, 1);
  deleteRow->addWidget(remove);
  auto* deleteLabel = new QLabel(QStringLiteral("Datensatzdatei &löschen"), maintenance);
  deleteLabel->setBuddy(ComboBox3);
  maintenanceForm->addRow(deleteLabel, deleteRow);
  Button3 = Button(maintenance, "Button3", QStringLiteral("Reparieren"),
                   QStringLiteral("Inkonsistente Datensatzdatei reparieren"));
  maintenanceForm->addRow(Button3);

  QPushButton* change = Button(this, "BitBtn13", QStringLiteral("&Ändern"), QStringLiteral("Werte speichern"));
  QPushButton* report = Button(this, "BitBtn22", QStringLiteral("&Report"));
  QPushButton* help = Button(this, "BitBtn3", QStringLiteral("&Hilfe"));
  ConnectHelpButton(help, 502);
  QPushButton* ok = Button(this, "Button1", QStringLiteral("&OK"));

  auto* gauges = new QHBoxLayout;
  gauges->addWidget(GnouMeter1);
  gauges->addWidget(CMeter);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {change, report, help, ok}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(totals);
  layout->addLayout(gauges);
  layout->addWidget(maintenance);
  layout->addLayout(buttons);

  // Moves the thermometer while the user types. It also fires when Hilfszuordnung fills the box,
  // which is why that method sets or clears the gauges after the boxes.
  connect(Box("Edit11"), &QLineEdit::textChanged, this, [this](const QString& text) {
    GnouMeter1->setValue(GaugeValue(text, kMinTemperatureGaugeMin, kMinTemperatureGaugeMax));
  });
  connect(Box("Edit13"), &QLineEdit::textChanged, this, [this](const QString& text) {
    CMeter->setValue(GaugeValue(text, kMaxTemperatureGaugeMin, kMaxTemperatureGaugeMax));
  });
  connect(create, &QPushButton::clicked, this, [this] { BDAnlegenClick(); });
  connect(remove, &QPushButton::clicked, this, [this] { BDDeleteClick(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(change, &QPushButton::clicked, this, [this] { BitBtn13Click(); });
  connect(report, &QPushButton::clicked, this, [this] { BitBtn22Click(); });
  connect(ok, &QPushButton::clicked, this, [this] { window_.TourPageOk(); });
  connect(ComboBox3, &QComboBox::activated, this, [] { PlayWaveResource(11); });
  // Only a choice of the user changes the current set, not the window's fill.
  connect(window_.ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });

  // The window may call this link after the page is gone; the QPointer is null by then and the
  // call does nothing.
  QPointer<TTotalsPage> self(this);
  window_.Links.RefreshTotals = [self] {
    if (self) self->Hilfszuordnung();
  };
}

// The window's links are not touched here: the window's own members are
// already gone when its children are deleted.
TTotalsPage::~TTotalsPage() = default;

// Searches below this page only and gives null for an unknown name. The result is found by object
// name, so it works only after the constructor's loop has made the boxes.
QLineEdit* TTotalsPage::Box(const char* name) const { return findChild<QLineEdit*>(QLatin1String(name)); }

bool TTotalsPage::eventFilter(QObject* watched, QEvent* event) {
  // Returning true swallows the key. Backspace carries a character that is not printable and arrow
  // keys carry no text, so both get through. Pasted text is not examined here; AddRecordSet can
  // still refuse the name.
  if (watched == Edit12 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Typed characters outside the name alphabet are dropped; editing keys
    // and shortcuts pass.
    if (text.size() == 1 && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier) &&
        !IsRecordSetNameKey(text.at(0)))
      return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Showing the totals ----------------------------------------------------------------

void TTotalsPage::Hilfszuordnung() {
  // A reference to the live record, so each call shows what is in memory at that moment, edits and
  // reloads included.
  const TTotType& totals = CurrentTotals();
  const TotalsBoxTexts texts = TotalsTextsFor(totals);
  Label40->setText(texts.Label40);
  for (const BoxSpec& spec : kBoxes)
    if (QLineEdit* box = Box(spec.Name)) box->setText(texts.*spec.Field);
  // A set without tours, or whose tours have no temperature, shows "0,00"
  // (or nothing) in the boxes, but no temperature on the thermometers.
  if (HasMinTemperature(totals))
    GnouMeter1->setValue(GaugeValue(texts.Edit11, kMinTemperatureGaugeMin, kMinTemperatureGaugeMax));
  else
    GnouMeter1->ClearValue();
  // The maximum comes from the stored number, cast to whole degrees and limited to the scale,
  // whereas the minimum is taken from its box text. Both run after the boxes were filled,
  // overriding what the textChanged handlers set.
  if (HasMaxTemperature(totals))
    CMeter->setValue(qBound(kMaxTemperatureGaugeMin, static_cast<int>(totals.MaxTemperature), kMaxTemperatureGaugeMax));
  else
    CMeter->ClearValue();
  // Repair is offered only while the current set has a name and its file exists on disk.
  const QString path = Options.RecordSetName.isEmpty() ? QString() : RecordSetPath(Options.RecordSetName);
  Button3->setEnabled(!path.isEmpty() && QFileInfo(path).isFile());
}

void TTotalsPage::SetRecordSetLists(const QStringList& names) {
  // Works on a copy: the caller's list keeps its order.
  QStringList sorted = names;
  SortRecordSetNames(sorted);
  {
    // Clearing and refilling changes the current index, which must not reach listeners as a
    // choice. The previous selection is lost, so callers that need one set it again afterwards.
    const QSignalBlocker block(window_.ComboBox1);
    window_.ComboBox1->clear();
    window_.ComboBox1->addItems(sorted);
  }
  // The current, export and delete lists are all sorted.
  for (const char* name : {"ComboBox2", "ComboBox3"})
    if (auto* box = window_.findChild<QComboBox*>(QLatin1String(name))) {
      // This also empties the page's own delete list, so its entries have to be collected before
      // this method is called.
      box->clear();
      box->addItems(sorted);
    }
}

void TTotalsPage::ReopenCurrentSet() {
  // Set before the call so that the opening finds it.
  window_.State.ShowFirstRecord = true;
  window_.OpenCurrentSet();
}

// ---- Creating, choosing, deleting, repairing ----------------------------------------

void TTotalsPage::BDAnlegenClick() {
  const NewRecordSetResult result = AddRecordSet(Edit12->text());
  // A refused name reports the advisor's task as done, while a name that already exists does not.
  // Both put the focus back into the box with the text still there for correction.
  if (result == NewRecordSetResult::NameRefused) {
    Edit12->setFocus();
    window_.AdvisorTaskDone(AdvisorTask::CreateRecordSet);
    return;
  }
  if (result == NewRecordSetResult::Exists) {
    // The window stays open, also for the advisor.
    Edit12->setFocus();
    return;
  }
  // Leaves the current set, the lists and the typed name as they are.
  if (result == NewRecordSetResult::FileFailed) return;

  // Read from Options after the set was added, not from the box, and kept for selecting the entry
  // once the lists are refilled.
  const QString name = Options.RecordSetName;
  window_.State.BrowserPosition = 2;
  if (auto* takeOver = window_.findChild<QWidget*>(QStringLiteral("BUebernehm"))) takeOver->setEnabled(true);
  ReopenCurrentSet();
  SetRecordSetLists(window_.State.RecordSetList);
  Hilfszuordnung();
  {
    // The refill above dropped the selection. The new set is chosen again with signals blocked, as
    // it is open already.
    const QSignalBlocker block(window_.ComboBox1);
    window_.ComboBox1->setCurrentText(name);
  }
  Edit12->clear();
  if (window_.Links.RefillLogGrid) window_.Links.RefillLogGrid(1);
  window_.ShowPage(TourDbPage::Tourendaten);
  window_.AdvisorTaskDone(AdvisorTask::CreateRecordSet);
}

void TTotalsPage::ComboBox1Change() {
  PlayWaveResource(11);
  // Noted before the reopening, so that the choice can be put back below if the list changes
  // meanwhile.
  const int chosen = window_.ComboBox1->currentIndex();
  Options.RecordSetName = window_.ComboBox1->currentText();
  if (auto* hits = window_.findChild<QListWidget*>(QStringLiteral("ListBox1"))) hits->clearSelection();
  for (const char* name : {"BBDelete", "BitBtn18", "BitBtn14", "BUebernehm"})
    if (auto* widget = window_.findChild<QWidget*>(QLatin1String(name))) widget->setEnabled(true);
  window_.State.BrowserPosition = 2;
  // Emptied before the reopening, so no names from the previous state remain in it when the set is
  // opened.
  window_.State.RecordSetList.clear();
  ReopenCurrentSet();
  // Must follow the reopening: before it, the count would still be that of the set shown earlier.
  const int tours = CurrentTotals().TourCount;
  // With at most one tour there is nothing to move to, so these two are switched off. With more
  // tours they are left as they are.
  for (const char* name : {"BBrowsback", "BBrowsEnd"})
    if (auto* widget = window_.findChild<QWidget*>(QLatin1String(name)); widget && tours <= 1)
      widget->setEnabled(false);
  // Switched off whatever the count is, since the reopened set is asked to show its first record.
  for (const char* name : {"BBrowsvor", "BBrowsanfang"})
    if (auto* widget = window_.findChild<QWidget*>(QLatin1String(name))) widget->setEnabled(false);
  Hilfszuordnung();
  {
    const QSignalBlocker block(window_.ComboBox1);
    // The index is tested again because the list may have become shorter; an index out of range
    // leaves the selection alone.
    if (chosen >= 0 && chosen < window_.ComboBox1->count()) window_.ComboBox1->setCurrentIndex(chosen);
  }
  if (window_.Links.RefillLogGrid) window_.Links.RefillLogGrid(1);
  window_.AdvisorTaskDone(AdvisorTask::ChangeRecordSet);
}

void TTotalsPage::BDDeleteClick() {
  const QString name = ComboBox3->currentText();
  // The index is -1 after each deletion, so a second click without a new choice ends here.
  if (ComboBox3->currentIndex() < 0 || name.isEmpty()) {
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                          QStringLiteral("\rKeine Datensatzdatei gewählt."));
    return;
  }
  MainWindow().PlaySystemSound(SystemSound::Warning);
  if (Dialogs().ask(DialogKind::Warning, QStringLiteral("Warnung"),
                    QStringLiteral("\rAchtung: Wenn Sie eine Datensatzdatei löschen, gehen sämtliche Tourdaten "
                                   "dieses Datensatzes unwideruflich verloren!"),
                    DialogButtons::YesNo) != DialogAnswer::Yes)
    return;
  const RecordSetRemoval removal = RemoveRecordSet(name);
  // Nothing has been changed up to here, so a removal that did not happen leaves the page as it
  // was.
  if (!removal.Removed) return;

  // Collected from the delete list before SetRecordSetLists replaces it. The comparison ignores
  // case, so "TOUR" also drops an entry spelled "Tour".
  QStringList remaining;
  for (int i = 0; i < ComboBox3->count(); ++i)
    if (ComboBox3->itemText(i).compare(name, Qt::CaseInsensitive) != 0) remaining << ComboBox3->itemText(i);
  SortRecordSetNames(remaining);
  // With the last set gone there is no file to load totals from, so the shared record is reset by
  // hand to an empty one with its magic and a zero duration.
  if (remaining.isEmpty()) {
    if (auto* label = window_.findChild<QLabel*>(QStringLiteral("Label63"))) label->setText(QStringLiteral("0"));
    if (RecordSetTotals) {
      *RecordSetTotals = TTotType{};
      RecordSetTotals->Magic = RecordSetMagic;
      RecordSetTotals->TotalDuration = QStringLiteral("00:00:00");
    }
  }
  if (auto* takeOver = window_.findChild<QWidget*>(QStringLiteral("BUebernehm"))) takeOver->setEnabled(true);
  // The first remaining name becomes current whichever set was deleted: removing "C" from A, B and
  // C opens A. An empty name stands for no set.
  Options.RecordSetName = remaining.isEmpty() ? QString() : remaining.first();
  ReopenCurrentSet();
  // Repeated after the reopening, so that the count is zero whatever the opening left in the
  // record.
  if (remaining.isEmpty() && RecordSetTotals) RecordSetTotals->TourCount = 0;
  SetRecordSetLists(remaining);
  Hilfszuordnung();
  if (window_.Links.RefillLogGrid) window_.Links.RefillLogGrid(1);
  {
    const QSignalBlocker block(window_.ComboBox1);
    // Index 0 is the set opened above because SetRecordSetLists sorts the names the same way as
    // remaining. Without entries the selection is -1.
    window_.ComboBox1->setCurrentIndex(window_.ComboBox1->count() > 0 ? 0 : -1);
  }
  // Deliberately no entry, so that the next deletion needs a choice of its own.
  ComboBox3->setCurrentIndex(-1);
  window_.AdvisorTaskDone(AdvisorTask::DeleteRecordSet);
}

void TTotalsPage::Button3Click() {
  const QString question = QStringLiteral(
                               "ACHTUNG:\r\n\r\nDiese Reparaturfunktion sollten Sie nur bei Problemen mit\r\n"
                               "Tourendatensätzen aufrufen.\r\n\r\nWollen Sie die aktuelle Tourendatensatzdatei '") +
                           Options.RecordSetName.trimmed().toUpper() + QStringLiteral("' wirklich reparieren?");
  if (Dialogs().ask(DialogKind::Warning, QStringLiteral("Warnung"), question, DialogButtons::YesNo) !=
      DialogAnswer::Yes)
    return;
  // Any result other than 1 ends here, and the set already on display stays.
  if (RepairRecordSet() != 1) return;
  // The repaired set is shown again as when the window opened.
  window_.State.BrowserPosition = 2;
  ReopenCurrentSet();
  Hilfszuordnung();
  // Refilled before sorting, so that the order applies to the new rows. A link may be unset, hence
  // the tests.
  if (window_.Links.RefillLogGrid) window_.Links.RefillLogGrid(1);
  if (window_.Links.SortLogGrid) window_.Links.SortLogGrid();
}

// ---- Editing and reporting -------------------------------------------------------------

bool TTotalsPage::BitBtn13Click() {
  if (Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"),
                    QStringLiteral("\rSollen die geänderten Werte wirklich abgespeichert werden?"),
                    DialogButtons::YesNo) != DialogAnswer::Yes)
    return false;
  TTotType& totals = CurrentTotals();
  // Without tours there are no totals to change. The second test keeps edits out of the
  // placeholder that CurrentTotals returns when no record is loaded.
  if (totals.TourCount == 0 || !RecordSetTotals) return false;
  TotalsBoxTexts boxes;
  for (const BoxSpec& spec : kBoxes)
    if (QLineEdit* box = Box(spec.Name)) boxes.*spec.Field = box->text();
  // TotalsFromTexts writes straight into the live record, so a full copy is needed to go back if
  // the file cannot be written.
  const TTotType before = totals;
  QString error;
  // The number of tours is passed from the record, as it is shown in a label and cannot be edited
  // on the page.
  if (!TotalsFromTexts(boxes, totals.TourCount, totals, error)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), error);
    return false;
  }
  // Takes no values, so the shared record has to hold the new totals before this call.
  const bool written = WriteRecordSetHeader();
  // Totals that did not reach the file are not kept in memory either.
  if (!written) totals = before;
  // Shows the record again in either case: after a failed write the old values replace the typed
  // ones, after a successful one the boxes get the usual number format.
  Hilfszuordnung();
  return written;
}

// Takes the texts as they stand in the boxes, so values typed but not saved appear in the report
// too. "12,5" in Edit2 becomes "12,5 km"; an empty box leaves just the unit.
QHash<QString, QString> TTotalsPage::ReportLabels() const {
  auto text = [this](const char* name) {
    const QLineEdit* box = Box(name);
    return box ? box->text() : QString();
  };
  return {{QStringLiteral("QRLabel3"), window_.ComboBox1->currentText()},
          {QStringLiteral("QRLabel5"), Label40->text()},
          {QStringLiteral("QRLabel23"), text("Edit2") + QStringLiteral(" km")},
          {QStringLiteral("QRLabel24"), text("Edit3") + QStringLiteral(" h")},
          {QStringLiteral("QRLabel25"), text("Edit4") + QStringLiteral(" km/h")},
          {QStringLiteral("QRLabel26"), text("Edit5") + QStringLiteral(" km/h")},
          {QStringLiteral("QRLabel27"), text("Edit9") + QStringLiteral(" P/min")},
          {QStringLiteral("QRLabel28"), text("Edit10") + QStringLiteral(" P/min")},
          {QStringLiteral("QRLabel29"), text("Edit6") + QStringLiteral(" m")},
          {QStringLiteral("QRLabel30"), text("Edit7") + QStringLiteral(" m")},
          {QStringLiteral("QRLabel31"), text("Edit27") + QStringLiteral(" m")},
          {QStringLiteral("QRLabel32"), text("Edit8") + QStringLiteral(" m")},
          {QStringLiteral("QRLabel33"), text("Edit11") + QStringLiteral(" °C")},
          {QStringLiteral("QRLabel34"), text("Edit13") + QStringLiteral(" °C")}};
}

void TTotalsPage::BitBtn22Click() {
  // The report asks for the default printer itself.
  if (ReportShower())
    ReportShower()(ReportLabels());
  else
    ShowTotalsReport(ReportLabels());
  // Brings the window back to the front once the report call has returned.
  window_.raise();
}
