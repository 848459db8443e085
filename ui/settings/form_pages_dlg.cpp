#include "ui/settings/form_pages_dlg.h"

#include "model/advisor_box.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/ui_services.h"
#include "platform/event_receivers.h"
#include "platform/modal_run.h"
#include "ui/settings/admin_page.h"
#include "ui/settings/import_pages.h"
#include "ui/settings/settings_page.h"
#include "widgets/decimal_spin_box.h"
#include "widgets/wheel_to_page.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

bool TFormPagesDlg::RecalcPending = false;

SettingsDialogHooks& SettingsDialogServices() {
  static SettingsDialogHooks hooks;
  return hooks;
}

namespace {

std::function<void(TFormPagesDlg&)>& ShowHook() {
  static std::function<void(TFormPagesDlg&)> hook;
  return hook;
}

// The loaded recording is rebuilt for these kinds of data only.
bool RebuildsFromImportBuffer(int dataMode) {
  return (dataMode >= 0 && dataMode <= 3) || (dataMode >= 7 && dataMode <= 17);
}

bool IsDialogKey(int key) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      return true;
    default:
      return false;
  }
}

// The boxes that answer Escape themselves (and refuse the close once).
bool AnswersEscapeItself(const QObject* object) {
  for (; object; object = object->parent()) {
    const QString name = object->objectName();
    if (name == QLatin1String("ComboBox1") || name == QLatin1String("CboComPort")) return true;
    if (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow()) break;
  }
  return false;
}

// Resets the cursor however the save ends.
struct HourglassCursor {
  HourglassCursor() { MainWindow().SetCursor(CursorShape::Hourglass); }
  ~HourglassCursor() { MainWindow().SetCursor(CursorShape::Default); }
};

}  // namespace

TFormPagesDlg::TFormPagesDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormPagesDlg"));
  setWindowTitle(QStringLiteral("Einstellungen"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(592, 445);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* body = new QHBoxLayout;
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  body->addWidget(ListBox1);

  auto* right = new QVBoxLayout;
  Panel3 = new QLabel(this);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setAutoFillBackground(true);
  QPalette captionColours = Panel3->palette();
  captionColours.setColor(QPalette::Window, captionColours.color(QPalette::Highlight));
  captionColours.setColor(QPalette::WindowText, captionColours.color(QPalette::HighlightedText));
  Panel3->setPalette(captionColours);
  QFont captionFont = Panel3->font();
  captionFont.setBold(true);
  Panel3->setFont(captionFont);
  right->addWidget(Panel3);
  Einstellungen = new QStackedWidget(this);
  Einstellungen->setObjectName(QStringLiteral("Einstellungen"));
  // The dialog keeps its size; a page taller than its place scrolls.
  auto* pageArea = pageArea_ = new QScrollArea(this);
  pageArea->setObjectName(QStringLiteral("PageArea"));
  pageArea->setFrameShape(QFrame::NoFrame);
  pageArea->setWidgetResizable(true);
  // A page wider than its place (a screen too small for the dialog) scrolls
  // sideways rather than being cut at the right edge.
  pageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  pageArea->setWidget(Einstellungen);
  right->addWidget(pageArea, 1);
  body->addLayout(right, 1);
  outer->addLayout(body, 1);

  // The pages in the order of the page control; the list shows them in its own order.
  const auto& table = SettingsPageTable();
  pages_.assign(table.size(), nullptr);
  sheets_.assign(table.size(), nullptr);
  std::vector<int> byPageIndex(table.size());
  for (int i = 0; i < int(table.size()); ++i) {
    ListBox1->addItem(table[i].ListEntry);
    SettingsPage* page = table[i].Make ? table[i].Make(*this) : nullptr;
    QWidget* sheet = page ? static_cast<QWidget*>(page) : new QWidget;
    sheet->setObjectName(table[i].TabSheet);
    pages_[i] = page;
    sheets_[i] = sheet;
    byPageIndex[table[i].PageIndex] = i;
  }
  for (int listIndex : byPageIndex) Einstellungen->addWidget(sheets_[listIndex]);
  // Every entry readable without a scroll bar.
  ListBox1->setFixedWidth(ListBox1->sizeHintForColumn(0) + 2 * ListBox1->frameWidth() + 8);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Wide enough for the widest page beside the list and a vertical scroll
  // bar, so that no page's columns are cut.
  int widestPage = 0;
  for (QWidget* sheet : sheets_) widestPage = std::max(widestPage, sheet->minimumSizeHint().width());
  const int spacing =
      body->spacing() >= 0 ? body->spacing() : style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this);
  const int wanted = ListBox1->width() + spacing + widestPage + pageArea->verticalScrollBar()->sizeHint().width() +
                     2 * pageArea->frameWidth();
  if (wanted > width()) resize(wanted, height());

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(6, 4, 6, 6);
  BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("&Abbruch"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn3 = new QPushButton(QStringLiteral("&Hilfe"), this);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  BitBtn4 = new QPushButton(QStringLiteral("&Sichern"), this);
  BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
  for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  outer->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
    if (Activated) ListBox1Click();
  });

  InstallEnterToNextControl(this);
  // The wheel scrolls the page; it changes only the control with the focus.
  KeepWheelFromTakingFocus(this);
  ListBox1->setCurrentRow(0);
  ShowSheet(sheets_[0]);
  Panel3->setText(table[0].Caption);
}

TFormPagesDlg::~TFormPagesDlg() {
  if (filtering_) qApp->removeEventFilter(this);
}

void TFormPagesDlg::SetShowHook(std::function<void(TFormPagesDlg&)> hook) { ShowHook() = std::move(hook); }

SettingsPage* TFormPagesDlg::PageAt(int listIndex) const {
  return listIndex >= 0 && listIndex < int(pages_.size()) ? pages_[listIndex] : nullptr;
}

QWidget* TFormPagesDlg::TabSheet(int listIndex) const {
  return listIndex >= 0 && listIndex < int(sheets_.size()) ? sheets_[listIndex] : nullptr;
}

int TFormPagesDlg::CurrentPageIndex() const { return Einstellungen->currentIndex(); }

void TFormPagesDlg::SelectListEntry(int listIndex) {
  if (listIndex < 0 || listIndex >= int(sheets_.size())) return;
  const bool activated = Activated;
  Activated = false;  // the page follows below, once
  ListBox1->setCurrentRow(listIndex);
  Activated = activated;
  ListBox1Click();
}

int TFormPagesDlg::ShowModal() {
  FormShow();
  setResult(0);
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

void TFormPagesDlg::FormShow() {
  CentreOverMainWindow(*this);
  if (ImportantSetting) {
    QFont bold = BitBtn1->font();
    bold.setBold(true);
    BitBtn1->setFont(bold);
  }
}

void TFormPagesDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!filtering_) {
    // Like a form with key preview: the dialog sees its controls' keys first.
    qApp->installEventFilter(this);
    filtering_ = true;
  }
  if (!Activated) FormActivate();
}

void TFormPagesDlg::hideEvent(QHideEvent* event) {
  if (filtering_) {
    qApp->removeEventFilter(this);
    filtering_ = false;
  }
  QDialog::hideEvent(event);
}

void TFormPagesDlg::FormActivate() {
  FixFormUiState(this);
  LastListIndex = ListBox1->currentRow();
  getValues();
  Activated = true;
}

void TFormPagesDlg::getValues() {
  ListBox1Click();
  for (SettingsPage* page : pages_)
    if (page) page->getValues();
}

void TFormPagesDlg::setvalues() {
  for (SettingsPage* page : pages_)
    if (page) page->ValidateFields();
  // The administration page stores first; a restart it asks for waits until
  // every page is stored, so that the settings written are complete.
  AdminPage* admin = FindPage<AdminPage>();
  if (admin) admin->setvalues();
  for (SettingsPage* page : pages_)
    if (page && page != admin) page->setvalues();
  if (admin) admin->RestartIfAsked();
}

void TFormPagesDlg::ShowSheet(QWidget* sheet) {
  // Only the shown page counts for the size of the page area, so that a
  // short page does not scroll because another one is tall.
  for (QWidget* each : sheets_)
    each->setSizePolicy(each == sheet ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                      : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
  Einstellungen->setCurrentWidget(sheet);
  Einstellungen->updateGeometry();
  // Every page opens at its top left, not at the scroll offset the page
  // shown before was left at.
  pageArea_->verticalScrollBar()->setValue(0);
  pageArea_->horizontalScrollBar()->setValue(0);
}

void TFormPagesDlg::ListBox1Click() {
  const int index = ListBox1->currentRow();
  if (index < 0 || index >= int(sheets_.size())) return;
  ShowSheet(sheets_[index]);
  LastListIndex = index;
  Panel3->setText(SettingsPageTable()[index].Caption);
}

void TFormPagesDlg::StepPage(bool backwards) {
  const int count = ListBox1->count();
  if (count == 0) return;
  int index = ListBox1->currentRow();
  index = backwards ? (index <= 0 ? count - 1 : index - 1) : (index >= count - 1 ? 0 : index + 1);
  SelectListEntry(index);
}

void TFormPagesDlg::BitBtn1Click() {
  setvalues();
  if (RecalcPending) {
    if (Options.RecordingLoaded && RebuildsFromImportBuffer(Options.DataMode)) TransferImportBuffer(true);
    RecalcPending = false;
  }
  if (BackgroundChanged) {
    Options.BackgroundActive = true;
    MainWindow().CheckCommand(QStringLiteral("HintergrundAusblenden1"), true);
    MainWindow().ApplyDefaultBackground();
  }
  done(ResultOk);
}

void TFormPagesDlg::BitBtn2Click() { done(ResultCancel); }

void TFormPagesDlg::BitBtn3Click() { MainWindow().ShowHelp(SettingsHelpContext(CurrentPageIndex())); }

void TFormPagesDlg::BitBtn4Click() {
  SettingsSaved = true;
  HourglassCursor hourglass;
  setvalues();
  if (const auto& save = SettingsDialogServices().SaveAllSettings) save();
}

bool TFormPagesDlg::FormCloseQuery() {
  const bool refused = EscInCombo;
  EscInCombo = false;
  if (refused) return false;
  // The power formula as the box shows it now, chosen or not yet stored.
  const ConversionsPage* conversions = FindPage<ConversionsPage>();
  const int formula = conversions ? conversions->cbWattB->currentIndex() : Options.PowerFormula;
  if (!ImportantSetting && Options.TotalWeight == 0 && formula > 0) {
    TMassi advisor;
    const auto answer = advisor.Execute(
        QString::fromUtf8("Achtung: Sie haben noch kein Gesamtgewicht zugewiesen.\r\rDas Gesamtgewicht ist ein "
                          "essentieller Parameter für die softwareseitige Leistungsberechnung.\rSie sollten daher auf "
                          "der Registerseite Konvertierungen ihr Gesamtgewicht zuweisen.\r\rWollen Sie nun ihr "
                          "Gesamtgewicht (Rad- plus Körpergewicht) zuweisen?"),
        true);
    SelectListEntry(14);  // "Konvertierungen", where the weight is entered
    if (conversions) conversions->spGewicht->setFocus();
    if (answer == kAdvisorOk) return false;
  }
  return true;
}

void TFormPagesDlg::FormClose() {
  if (ImportantSetting && !SettingsSaved) {
    TMassi advisor;
    const auto answer = advisor.Execute(
        QString::fromUtf8("Sie haben gerade zum ersten Mal eine 'wichtige' Grundeinstellung vorgenommen.\r\rDa einige "
                          "Einstellungen für die weitere Nutzung bestimmter Funktionen zwingend sind, sollten sie die "
                          "getätigen Einstellungen jetzt abspeichern!\r\rWollen Sie die getätigen Einstellungen jetzt "
                          "abspeichern?"),
        true);
    if (answer == kAdvisorOk) BitBtn4Click();
  }
  for (SettingsPage* page : pages_)
    if (page) page->DialogClosing();
  MainWindow().SetCommandVisible(QStringLiteral("Master1"), Options.ShowUserName);
}

void TFormPagesDlg::done(int result) {
  if (!FormCloseQuery()) return;
  FormClose();
  QDialog::done(result);
}

void TFormPagesDlg::reject() { done(ResultCancel); }

bool TFormPagesDlg::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees every event of the program, also those of objects in
  // their destructors, which are widgets no more: only wheel and key events
  // are read, and never sent to such an object.
  const QEvent::Type type = event->type();
  if (type != QEvent::Wheel && type != QEvent::KeyPress) return false;
  QWidget* widget = WidgetReceiving(watched);
  if (!widget) return false;
  if (type == QEvent::Wheel) return widget->window() == this && PassWheelToPage(watched, event);
  if (widget->window() != this) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = key->modifiers();
  if ((mods & Qt::ControlModifier) && IsDialogKey(key->key())) {
    // One step per key press: the same press handed on to a parent of the
    // widget that had it steps no further.
    const bool handedOn = event == steppedKey_ && key->timestamp() == steppedTime_ && steppedAt_ &&
                          steppedAt_ != watched && steppedAt_->isWidgetType() &&
                          widget->isAncestorOf(static_cast<QWidget*>(steppedAt_.data()));
    steppedKey_ = event;
    steppedTime_ = key->timestamp();
    steppedAt_ = watched;
    if (!handedOn) StepPage((mods & Qt::ShiftModifier) || key->key() == Qt::Key_Backtab);
    // Ctrl+Tab has no other use here. The page list would move once more on
    // its own (Ctrl+Up back to where it was, Ctrl+Down a second entry), so
    // it does not see the key; Escape still cancels below.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return true;
    if (watched == ListBox1 && key->key() != Qt::Key_Escape) return true;
  }
  if (key->key() == Qt::Key_Escape) {
    EscInCombo = false;
    if (AnswersEscapeItself(watched)) return false;
    done(ResultCancel);
    return true;
  }
  return false;
}
