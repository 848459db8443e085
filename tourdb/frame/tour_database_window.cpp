/*
 * Runs the tour database dialog: it builds one tab per page, keeps the record set and browsed
 * record the pages share in State, and forwards what the record set reports to the registered page
 * observers. An opener constructs the window, picks a page with ApplyOpening or ShowPage and calls
 * ShowModal. The first show event then runs FormShow, which loads the settings, installs the
 * process-wide progress sinks and opens the current set; done or the destructor runs FormClose,
 * which stores the values and takes the sinks back. A tab change goes through PageChanged, where
 * LeavePage settles which set and record become current and MakeCurrent loads them. Controls are
 * looked up by object name and steps for an absent control are skipped, so a window with only some
 * of its pages still works.
 */
#include "tourdb/frame/tour_database_window.h"

#include "platform/event_receivers.h"
#include "tourdb/frame/updates_pause.h"

#include "model/advisor_box.h"
#include "model/command_state.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/imaging.h"
#include "platform/modal_run.h"
#include "render/render_context.h"
#include "tourdb/frame/in_place_editor.h"
#include "tourdb/frame/search_term_list.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/record_set_names.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

// The profile loader's progress range while the window is shown (a maximum
// below 0 hides the bar); set here, called by the loader.
extern std::function<void(int position, int maximum)> TourDatabaseLoadProgress;

namespace {

// The window constructed last. The destructor clears it only while it still names the window being
// destroyed, so a newer window keeps its entry.
TFormTourenDaten* g_current = nullptr;

// A static inside the function is built on first use, so a hook can be set from another static
// initialiser whatever the order of initialisation.
std::function<void(TFormTourenDaten&)>& ShowHook() {
  static std::function<void(TFormTourenDaten&)> hook;
  return hook;
}

// The order is the grid's column order and is relied on by number: LeavePage reads column 2
// ("Datensatz") and column 15 ("lfd"), and the stored widths are matched by position.
const char* const kLogHeaders[kLogColumnCount] = {"Tourname", "Datei",   "Datensatz", "Datum", "Dauer", "S",
                                                  "K",        "Distanz", "Höhe",      "Auf",   "Ab",    "AVS",
                                                  "MAXS",     "AVP",     "MAXP",      "lfd"};

// Calls an optional link or hook and does nothing when it is empty, so callers need no test of
// their own. A return value is dropped, which is why hooks whose answer matters are tested and
// called directly.
template <class F, class... A>
void Call(const F& function, A&&... arguments) {
  if (function) function(std::forward<A>(arguments)...);
}

}  // namespace

// One set of hooks for the whole process; it outlives each window, so a hook set once serves the
// later ones too.
TourDbWindowHooks& TourDatabaseHooks() {
  static TourDbWindowHooks hooks;
  return hooks;
}

// ---- Creation ----------------------------------------------------------------------

TFormTourenDaten::TFormTourenDaten(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormTourenDaten"));
  setWindowTitle(QStringLiteral("Datenbank"));
  setWindowFlag(Qt::Tool);
  resize(702, 541);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);

  using Maker = QWidget* (TFormTourenDaten::*)();
  // Indexed by the value of TourDbPage, so the entries must stay in the order of the enum.
  const Maker makers[kTourDbPageCount] = {
      &TFormTourenDaten::CreateTourendatenPage, &TFormTourenDaten::CreateKartePage,
      &TFormTourenDaten::CreateTotalDatenPage,  &TFormTourenDaten::CreateTBrowserPage,
      &TFormTourenDaten::CreateLogviewPage,     &TFormTourenDaten::CreateJahresbilPage,
      &TFormTourenDaten::CreateIMEXPage};
  // A tab's index must equal its page's enum value, since ActivePage and PageChanged cast one to
  // the other. The tabs are therefore appended in page order, and an unbuilt page still gets its
  // tab, only hidden, so that the later ones do not shift.
  for (TourDbPage page : AllTourDbPages()) {
    const int i = static_cast<int>(page);
    QWidget* widget = (this->*makers[i])();
    widget->setObjectName(TourDbPageName(page));
    // Only PlaceholderPage sets this property. A widget without it yields an invalid QVariant,
    // which reads as false, so real pages count as built.
    built_[i] = !widget->property("placeholder").toBool();
    pages_[i] = widget;
    PageControl1->addTab(widget, TourDbPageCaption(page));
    PageControl1->setTabVisible(i, built_[i]);
  }

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(ComboBox1, 1);
  bottom->addWidget(ProgressBar1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(bottom);

  State.SearchTerms = LoadSearchTerms(SearchTermListPath(Options.BaseFolder));
  current_ = ActivePage();
  // Connected after the tabs are in place: adding the first tab makes it current and emits the
  // signal, which must not count as a page change.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
  // Keys and the wheel go first to the focused control or the one under the pointer, so the window
  // has to filter at application level to see them before the control does.
  qApp->installEventFilter(this);
  g_current = this;
}

TFormTourenDaten::~TFormTourenDaten() {
  // Taken off first, because FormClose may show a message and so deliver events while the window
  // is being torn down.
  qApp->removeEventFilter(this);
  // A window that goes without closing (an error on the way) leaves nothing
  // pointing at it.
  if (shown_ && !closed_) FormClose();
  if (g_current == this) g_current = nullptr;
  // The pages go while the observer list they leave still exists.
  delete PageControl1;
  PageControl1 = nullptr;
}

TFormTourenDaten* TFormTourenDaten::Current() { return g_current; }

// One slot per page, empty until SetPageFactory fills it. The slots are read while a page is being
// made, so a factory registered later does not change a window that already exists.
static std::array<TFormTourenDaten::PageFactory, kTourDbPageCount>& PageFactories() {
  static std::array<TFormTourenDaten::PageFactory, kTourDbPageCount> factories;
  return factories;
}

void TFormTourenDaten::SetPageFactory(TourDbPage page, PageFactory factory) {
  PageFactories()[static_cast<int>(page)] = std::move(factory);
}

bool TFormTourenDaten::HasPageFactory(TourDbPage page) {
  return static_cast<bool>(PageFactories()[static_cast<int>(page)]);
}

// Asks the page's factory first. With no factory, or one that returns null, it gives an empty
// widget marked "placeholder", which the constructor takes as not built and whose tab it hides.
QWidget* TFormTourenDaten::PlaceholderPage(TourDbPage page) {
  if (const PageFactory& factory = PageFactories()[static_cast<int>(page)])
    if (QWidget* widget = factory(*this)) return widget;
  auto* widget = new QWidget;
  widget->setProperty("placeholder", true);
  widget->setObjectName(TourDbPageName(page));
  return widget;
}

// Searches the children at every depth by object name. The result is null when the name is absent
// or belongs to a widget of another type, so each caller has to test it.
template <class T>
T* TFormTourenDaten::Find(const char* name) const {
  return findChild<T*>(QLatin1String(name));
}

// Names without a widget are passed over, so one list can hold buttons of pages that were not
// built.
void TFormTourenDaten::EnableNamed(std::initializer_list<const char*> names, bool enabled) {
  for (const char* name : names)
    if (QWidget* widget = Find<QWidget>(name)) widget->setEnabled(enabled);
}

// ---- Opening ------------------------------------------------------------------------

bool TFormTourenDaten::PageBuilt(TourDbPage page) const { return built_[static_cast<int>(page)]; }

bool TFormTourenDaten::TabVisible(TourDbPage page) const { return PageControl1->isTabVisible(static_cast<int>(page)); }

// The index is -1 while no tab is current; the tour page stands in for it.
TourDbPage TFormTourenDaten::ActivePage() const {
  const int index = PageControl1->currentIndex();
  return index >= 0 && index < kTourDbPageCount ? static_cast<TourDbPage>(index) : TourDbPage::Tourendaten;
}

// Undoes what HidePage did to the tab and its size policy, then makes it current. A page that was
// not built leaves the current tab alone and is only noted in requestedUnbuilt_, which makes
// ShowModal return at once. The latest request counts.
void TFormTourenDaten::ShowPage(TourDbPage page) {
  const int index = static_cast<int>(page);
  requestedUnbuilt_ = !built_[index];
  if (!built_[index]) return;
  PageControl1->setTabVisible(index, true);
  pages_[index]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  PageControl1->setCurrentIndex(index);
}

// Hiding the current tab makes the tab widget select another one and report a page change, so the
// wanted page should be current before others are hidden.
void TFormTourenDaten::HidePage(TourDbPage page) {
  const int index = static_cast<int>(page);
  PageControl1->setTabVisible(index, false);
  // A hidden page does not hold the window at its size (the import/export
  // opening makes it 315 high).
  pages_[index]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

// Text that names no page is ignored and leaves requestedUnbuilt_ as it was.
void TFormTourenDaten::ShowPage(const QString& nameOrCaption) {
  if (const auto page = TourDbPageFromName(nameOrCaption)) ShowPage(*page);
}

void TFormTourenDaten::HidePage(const QString& nameOrCaption) {
  if (const auto page = TourDbPageFromName(nameOrCaption)) HidePage(*page);
}

// The order matters: the page is made current before the others are hidden, so that hiding does
// not move the selection, and the height is set last because hidden pages no longer claim room. A
// height of 0 and an empty caption keep what the window has.
void TFormTourenDaten::ApplyOpening(const TourDbOpening& opening) {
  ShowPage(opening.Page);
  for (TourDbPage page : opening.HiddenPages) HidePage(page);
  State.AdvisorStep = opening.AdvisorStep;
  ComboBox1->setVisible(opening.RecordSetSelectorVisible);
  if (opening.Height > 0) resize(width(), opening.Height);
  if (!opening.Caption.isEmpty()) setWindowTitle(opening.Caption);
  if (opening.PresetNewSetName)
    if (auto* box = Find<QLineEdit>("Edit12")) {
      box->setText(AdvisorRecordSetName);
      box->setFocus();
    }
}

void TFormTourenDaten::SetShowHook(std::function<void(TFormTourenDaten&)> hook) { ShowHook() = std::move(hook); }

int TFormTourenDaten::ShowModal() {
  // A page whose factory was not registered (a test that builds the window
  // without the year balance page): there is nothing to show.
  if (requestedUnbuilt_) return 0;
  setResult(0);
  // Placed by the size its pages give it once they are filled on showing.
  PlaceWhenShown(*this, [](QWidget& window) {
    CentreOverMainWindowNow(window);
    FitInsideScreen(window);
  });
  // The lambda ends the run through done, so this way out passes through FormClose as well.
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

// ---- Showing, activation, closing ------------------------------------------------------

void TFormTourenDaten::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  // Set before FormShow, so that the destructor still runs FormClose if FormShow ends in an
  // exception. Nothing here resets it, hence a window shown again is not filled twice.
  shown_ = true;
  FormShow();
  FormActivate();
}

void TFormTourenDaten::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Runs on each return to the window, not just the first time. Once closed_ is set, an activation
  // during closing no longer moves the focus or opens a list.
  if (event->type() == QEvent::ActivationChange && shown_ && !closed_ && isActiveWindow()) FormActivate();
}

// Fills the window on its first showing: settings into controls, then the process-wide sinks, the
// preview, the record set and last the lists that depend on it. Whatever is installed here for the
// whole process has its counterpart in FormClose.
void TFormTourenDaten::FormShow() {
  State.TempFolder = TourDbTempFolder(Options.BaseFolder);

  // Without a store stored_ keeps the values it has, and the steps below use those.
  if (std::unique_ptr<QSettings> settings = OpenTourDbSettings()) stored_ = ReadTourDbValues(*settings);
  LogSortAscending = stored_.CellsSort;
  // Loading the marks is no click of the user.
  if (auto* box = Find<QCheckBox>("MarkerCheckBox")) {
    const QSignalBlocker block(box);
    // A mark missing from the store shows as checked. FormClose writes the box's state back, so
    // after one close the mark is present.
    box->setChecked(stored_.YMark.value_or(true));
  }
  if (auto* box = Find<QCheckBox>("MapHintChk")) {
    const QSignalBlocker block(box);
    box->setChecked(stored_.MMark.value_or(true));
  }
  if (auto* grid = Find<QTableWidget>("Loggrid")) {
    // The grid is only ever widened to 16 columns here, never cut. The loop below needs
    // stored_.Cells to hold at least 16 entries, because at() does not allow an index past the
    // end.
    if (grid->columnCount() < kLogColumnCount) grid->setColumnCount(kLogColumnCount);
    QStringList headers;
    for (const char* header : kLogHeaders) headers << QString::fromUtf8(header);
    grid->setHorizontalHeaderLabels(headers);
    for (int column = 0; column < kLogColumnCount; ++column) grid->setColumnWidth(column, stored_.Cells.at(column));
    // The stored widths were set for other fonts: no caption is cut.
    WidenSectionsToCaptions(grid->horizontalHeader());
  }
  if (auto* box = Find<QComboBox>("Edit28")) {
    box->clear();
    box->addItems(State.SearchTerms);
  }

  State.ShowFirstRecord = true;
  Options.ForTourDatabase = true;
  // Registered before OpenCurrentSet, so that what the opening reports reaches the pages.
  SetRecordSetObserver(this);
  RenderContext& context = CurrentRenderContext();
  // Kept so that FormClose can put it back; the window borrows the sink only while it is shown.
  previousProgressSink_ = context.TourDatabaseProgress;
  // The two callbacks can be called after the bar is gone. The guarded pointer turns null then,
  // and they return without touching it.
  QPointer<QProgressBar> bar = ProgressBar1;
  context.TourDatabaseProgress = [bar](int position) {
    if (!bar) return;
    // A new drawing starts at 0 or goes back: its range is the recording.
    if (position <= 0 || position < bar->value()) bar->setRange(0, qMax(1, qMax(LastSample, position)));
    // Worked through with LastSample 500: position 0 sets the range to 0..500, and a later
    // position 600 raises the maximum to 600, since QProgressBar ignores a value beyond its
    // maximum.
    if (bar->maximum() < position) bar->setMaximum(position);
    bar->setVisible(true);
    bar->setValue(position);
  };
  TourDatabaseLoadProgress = [bar](int position, int maximum) {
    if (!bar) return;
    if (maximum < 0) {
      bar->setVisible(false);
      return;
    }
    // At least 1, because QProgressBar shows a range of 0..0 as a busy indicator instead of a
    // position.
    bar->setRange(0, qMax(1, maximum));
    bar->setValue(position);
    bar->setVisible(true);
  };
  if (auto* box = Find<QCheckBox>("CheckBox1")) box->setChecked(Options.SavePreview);
  EnableNamed({"BitBtn6", "FlatButton4"}, Options.RecordingLoaded);

  // Set ahead of OpenCurrentSet, which copies the position into the record-set file object.
  State.BrowserPosition = 2;
  if (auto* label = Find<QLabel>("Label63")) label->setText(QStringLiteral("0"));

  // The preview has the picture's own size: the chart stretched into it
  // (the resampling below makes it fine), never the whole chart.
  const QImage chart = ChartPicture();
  // A null chart stays null and is passed on as such, so the pages do not keep an older picture as
  // the preview to store.
  preview_ = chart.isNull()
                 ? chart
                 : chart.scaled(kTourPreviewWidth, kTourPreviewHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                       .convertToFormat(QImage::Format_RGB32);
  for (RecordSetObserver* observer : observers_) observer->SetStoringPreview(preview_);
  State.PreviewScaled = false;
  // The timer fires once the event loop runs again, so showing the window does not wait for the
  // resampling. With this window as its context the call is dropped if the window is destroyed
  // first.
  if (Options.ResampleMode == 0 && !chart.isNull()) QTimer::singleShot(0, this, [this] { ScalePreview(); });

  State.TourPageModified = false;
  OpenCurrentSet();
  // The browser's in-place edit corrects the totals by the pulse it showed.
  if (auto* pulse = Find<QLineEdit>("Edit26"); pulse && !pulse->text().isEmpty()) {
    bool ok = false;
    const int shown = pulse->text().trimmed().toInt(&ok);
    // Text that is no whole number leaves the earlier value in place.
    if (ok) State.ShownAvgHeartRate = shown;
  }

  // The three record-set lists are sorted; the index keeps its own order.
  QStringList sortedSets = State.RecordSetList;
  SortRecordSetNames(sortedSets);
  ComboBox1->clear();
  ComboBox1->addItems(sortedSets);
  for (const char* name : {"ComboBox2", "ComboBox3"})
    if (auto* box = Find<QComboBox>(name)) {
      box->clear();
      box->addItems(sortedSets);
    }
  Call(Links.RefreshTotals);
  // The argument is the browsed record number less one, as in MakeCurrent: the position was just
  // set to 2, hence 1.
  Call(Links.RefillLogGrid, 1);
  Call(Links.SortLogGrid);
  // Needs the tour count of the opened set, so it has to follow OpenCurrentSet.
  SetMoveButtons();
  // Filling the empty box made its first entry current, so the name of the current set is chosen
  // after the lists are filled.
  ComboBox1->setCurrentText(Options.RecordSetName);
  Options.RecordSetFresh = false;
}

void TFormTourenDaten::FormActivate() {
  if (auto* button = Find<QWidget>("btnSAgain")) {
    button->setToolTip(QStringLiteral("Letztes Suchergebnis"));
    const auto& last = TourDatabaseHooks().LastSearchResult;
    // Usable only if the hook is set and gives a result that is not empty. It is asked again at
    // each activation, as the result may have changed meanwhile.
    button->setEnabled(last && !last().isEmpty());
  }
  // The assistant's take-over lesson: the button it talks about has the focus.
  if (State.AdvisorStep == 2)
    if (auto* takeOver = Find<QWidget>("BUebernehm"); takeOver && takeOver->isVisible()) takeOver->setFocus();
  // Steps 3 and 4 are about picking a record set, so the matching list drops open by itself. The
  // visibility test below leaves it closed when its page or the selector is hidden.
  QComboBox* list = State.AdvisorStep == 3   ? Find<QComboBox>("ComboBox3")
                    : State.AdvisorStep == 4 ? ComboBox1
                                             : nullptr;
  if (list && list->isVisible()) {
    list->setFocus();
    list->showPopup();
  }
}

// Replaces the quick preview from FormShow by a finely resampled one. It runs from the timer, so
// the window may have closed or the option changed since; the first test covers both.
void TFormTourenDaten::ScalePreview() {
  // The one step of the scaling worker, run on the GUI thread.
  if (closed_ || State.PreviewScaled || Options.ResampleMode != 0) return;
  const QImage chart = ChartPicture();
  if (chart.isNull()) return;
  const QImage current = StoringPreview();
  // The target takes the size of the picture the pages hold now, and 200 x 140 when there is none.
  QImage scaled(current.isNull() ? QSize(kTourPreviewWidth, kTourPreviewHeight) : current.size(), QImage::Format_RGB32);
  if (ResampleBitmap(chart, scaled, ResampleFilter::Lanczos, 3.0f)) {
    preview_ = scaled;
    for (RecordSetObserver* observer : observers_) observer->SetStoringPreview(preview_);
  }
  // Set even if the resampling failed: the quick preview then stays and the work is not repeated.
  // A null chart returns earlier and leaves the flag unset.
  State.PreviewScaled = true;
}

// QDialog's accept, reject and close all end here, so FormClose needs only this one place and runs
// while the controls can still be read. The flags keep it to one run per window.
void TFormTourenDaten::done(int result) {
  if (shown_ && !closed_) FormClose();
  QDialog::done(result);
}

void TFormTourenDaten::FormClose() {
  // Set first: the warning at the end runs an event loop, and by then activation, page changes,
  // keys and a second close must find the window closed.
  closed_ = true;
  // Edits on the tour page mark the recording as modified only when one is loaded.
  if (Options.RecordingLoaded && State.TourPageModified) Options.Modified = true;
  Call(Links.YearHintClose);
  Call(TourDatabaseHooks().SaveCurrentUser);

  if (auto* grid = Find<QTableWidget>("Loggrid")) {
    QList<int> widths;
    for (int column = 0; column < kLogColumnCount; ++column) widths << grid->columnWidth(column);
    // Taken only when the grid exists; otherwise the widths that were loaded are written back
    // unchanged.
    stored_.Cells = widths;
  }
  if (auto* box = Find<QCheckBox>("MarkerCheckBox")) stored_.YMark = box->isChecked();
  if (auto* box = Find<QCheckBox>("MapHintChk")) stored_.MMark = box->isChecked();
  stored_.CellsSort = LogSortAscending;
  if (std::unique_ptr<QSettings> settings = OpenTourDbSettings()) WriteTourDbValues(*settings, stored_);

  Options.ForTourDatabase = false;
  // Another observer may have registered since, and that one must stay.
  if (CurrentRecordSetObserver() == this) SetRecordSetObserver(nullptr);
  CurrentRenderContext().TourDatabaseProgress = previousProgressSink_;
  TourDatabaseLoadProgress = nullptr;

  // Position 7 moves the main window's cursor to 7, while position 2 leaves the cursor alone
  // unless KeepBrowserPosition is set. The hook after it is called with the new cursor in place.
  RecordCursor = RecordCursorAfterClose(RecordCursor, State.BrowserPosition, State.KeepBrowserPosition);
  Call(TourDatabaseHooks().ShowRecordPosition);

  // A failed write of the list costs only the recent terms, which the user
  // is told.
  const QString termsFile = SearchTermListPath(Options.BaseFolder);
  QString error;
  // An empty path skips the saving without a warning.
  if (!termsFile.isEmpty() && !SaveSearchTerms(termsFile, State.SearchTerms, &error))
    Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"),
                          QStringLiteral("\rDie Suchbegriffe konnten nicht in ") + QDir::toNativeSeparators(termsFile) +
                              QStringLiteral(" gespeichert werden:\r\n") + error);
}

// ---- Shared operations --------------------------------------------------------------------

void TFormTourenDaten::AdvisorTaskDone(AdvisorTask task) {
  // Worked example: opened for step 2, the window closes with OK after StoreTour (2) but stays
  // open after DeleteRecordSet (3).
  if (AdvisorTaskClosesWindow(State.AdvisorStep, task)) done(ResultOk);
}

// Goes through the tour page's own button, so that whatever the page does on OK happens here too.
// A disabled button ignores click(), and the window then stays open. Only without the button is
// the window closed directly.
void TFormTourenDaten::TourPageOk() {
  QWidget* page = Page(TourDbPage::Tourendaten);
  if (auto* ok = page ? page->findChild<QPushButton*>(QStringLiteral("BitBtn1")) : nullptr)
    ok->click();
  else
    done(ResultOk);
}

void TFormTourenDaten::RememberSearchTerm(const QString& term) {
  if (!AddSearchTerm(State.SearchTerms, term)) return;
  if (auto* box = Find<QComboBox>("Edit28")) {
    // Clearing the box also empties its edit field, so the text the user typed is kept and put
    // back.
    const QString text = box->currentText();
    box->clear();
    box->addItems(State.SearchTerms);
    box->setCurrentText(text);
  }
}

// Asks for a folder when none is set. True only if the user agrees and the folder settings report
// success; a refusal or a missing hook gives false, and the caller has to give up its task.
bool TFormTourenDaten::Dirmissingalarm() {
  TMassi advisor;
  const QString text = QStringLiteral(
      "Sie müssen zuerst einen gültigen Pfad für die KVQ-Dateien in den Grundeinstellen zuweisen!\r"
      "Ohne Pfadangabe können die Datenbankfunktionen nicht genutzt werden.\r\r"
      "Wollen Sie jetzt einen Pfad zuweisen?");
  if (advisor.Execute(text, true) != kAdvisorOk) return false;
  const auto& open = TourDatabaseHooks().OpenFolderSettings;
  return open && open();
}

// Passes the position and the first-record flag to the record-set file object, opens the set and
// reads the flag back, since the opening may have used it up. Options.RecordSetName and
// State.BrowserPosition must be set before the call. State.RecordSetList is handed over as well,
// and FormShow fills its lists from it afterwards.
void TFormTourenDaten::OpenCurrentSet() {
  RecordSetFile().ShowFirstTourPending = State.ShowFirstRecord;
  RecordSetFile().RecordIndex = State.BrowserPosition;
  OpenRecordSet(&State.RecordSetList, true, false);
  State.ShowFirstRecord = RecordSetFile().ShowFirstTourPending;
}

void TFormTourenDaten::ShowTourAtPosition() {
  // A local copy, so State.BrowserPosition stays as it is whatever the call does with its
  // argument.
  int position = State.BrowserPosition;
  ShowRecordAt(position);
}

// Must run after each change of position or set. With 3 tours, position 2 disables first and
// previous and position 4 (3 + 1) disables next and last. Without totals the count is taken as 0.
void TFormTourenDaten::SetMoveButtons() {
  const int tours = RecordSetTotals ? RecordSetTotals->TourCount : 0;
  const BrowserMoveState state = MoveButtonsFor(State.BrowserPosition, tours);
  EnableNamed({"BBrowsanfang"}, state.First);
  EnableNamed({"BBrowsvor"}, state.Previous);
  EnableNamed({"BBrowsback"}, state.Next);
  EnableNamed({"BBrowsEnd"}, state.Last);
}

// Makes a set and record current for the whole window. Name and position come first because
// OpenCurrentSet works from them; totals, browser, buttons and log grid follow because they show
// the opened set.
void TFormTourenDaten::MakeCurrent(const TourDbCurrent& current, bool fromLog) {
  Options.RecordSetName = current.RecordSetName;
  State.BrowserPosition = current.BrowserPosition;
  // Coming from the log page, an old search hit must lose its selection, or the next LeavePage
  // would hand over to that hit and undo the choice made in the log.
  if (fromLog)
    if (auto* hits = Find<QListWidget>("ListBox1")) hits->clearSelection();
  // Enabled ahead of the opening, so that a command the opening disables stays disabled.
  EnableNamed({"BBDelete", "BitBtn14", "BitBtn18", "BUebernehm"}, true);
  State.ShowFirstRecord = true;
  OpenCurrentSet();
  ComboBox1->setCurrentText(Options.RecordSetName);
  Call(Links.RefreshTotals);
  ShowTourAtPosition();
  SetMoveButtons();
  // Record 2 is the first tour, so the grid gets the record number less one: record 8 gives 7.
  Call(Links.RefillLogGrid, State.BrowserPosition - 1);
}

// ---- Page change ----------------------------------------------------------------------------

void TFormTourenDaten::PageChanged(int index) {
  if (index < 0 || index >= kTourDbPageCount) return;
  const TourDbPage entered = static_cast<TourDbPage>(index);
  const TourDbPage left = current_;
  // Recorded before the tests below, so that a page chosen ahead of showing, or during a
  // hand-over, counts as the page left next time.
  current_ = entered;
  // Before the window is shown the opener only chooses the page.
  if (!shown_ || closed_ || changing_ || left == entered) return;
  // The hand-over can itself change the tab. The flag keeps such a nested change from starting a
  // second hand-over, and the catch block resets it so that an exception does not block later
  // changes.
  changing_ = true;
  try {
    // Lives to the end of the try block and so spans both the leaving and the entering.
    const UpdatesPause pause(this);
    LeavePage(left);
    AfterPageChange(entered);
  } catch (...) {
    changing_ = false;
    throw;
  }
  changing_ = false;
}

// Settles what is current when a page is left. The map page only calls its link, the log page
// hands over its current row, and the others hand over a selected search hit if there is one and
// otherwise just refresh the log grid.
void TFormTourenDaten::LeavePage(TourDbPage page) {
  if (page == TourDbPage::Karte) {
    Call(Links.LeaveMapPage);
    return;
  }
  if (page == TourDbPage::Logview) {
    QString setCell;
    QString lfdCell;
    if (auto* grid = Find<QTableWidget>("Loggrid"); grid && grid->currentRow() >= 0) {
      // Columns 2 and 15 are "Datensatz" and "lfd" in kLogHeaders. A missing item leaves its text
      // empty, and HandOverFromLogRow then falls back to the selector's set or to record 2; an
      // "lfd" of 7 means record 8.
      if (const QTableWidgetItem* item = grid->item(grid->currentRow(), 2)) setCell = item->text();
      if (const QTableWidgetItem* item = grid->item(grid->currentRow(), 15)) lfdCell = item->text();
    }
    MakeCurrent(HandOverFromLogRow(setCell, lfdCell, ComboBox1->currentText()), true);
    return;
  }
  if (auto* all = Find<QCheckBox>("CheckBox3")) all->setChecked(false);
  if (State.MapPictureChanged) {
    Call(Links.ReloadMapPicture);
    State.MapPictureChanged = false;
  }
  auto* hits = Find<QListWidget>("ListBox1");
  const QListWidgetItem* hit = hits ? hits->currentItem() : nullptr;
  std::optional<TourDbCurrent> fromHit;
  // clearSelection in MakeCurrent can leave the current item in place, so the selection is tested
  // as well. A line that does not parse gives no hand-over and takes the refill branch.
  if (hit && hit->isSelected()) fromHit = HandOverFromSearchHit(hit->text());
  if (fromHit) {
    State.LastSearchHit = hit->text();
    MakeCurrent(*fromHit, false);
  } else if (auto* grid = Find<QTableWidget>("Loggrid"); grid && grid->currentRow() >= 0) {
    Call(Links.RefillLogGrid, State.BrowserPosition - 1);
  }
  // Shown here and hidden again by AfterPageChange, which runs next, if the page entered is one
  // without the selector.
  ComboBox1->setVisible(true);
}

// Runs after LeavePage, so the set and record are settled and its hiding of the selector has the
// last word.
void TFormTourenDaten::AfterPageChange(TourDbPage page) {
  Call(Links.YearHintClose);
  Call(Links.RollInNotes);
  if (page == TourDbPage::TBrowser) Call(Links.RefreshOutsideButton);
  PlayWaveResource(11);
  if (page == TourDbPage::Jahresbil) ComboBox1->setVisible(false);
  // With the main window's map command disabled the tab is still shown, but the map is not entered
  // and the selector is not hidden.
  if (page == TourDbPage::Karte && IsMainWindowCommandEnabled(QStringLiteral("Karte1"))) {
    ComboBox1->setVisible(false);
    Call(Links.EnterMapPage);
  }
  // The hand-over may have refilled the grid, so the sort order is applied again.
  Call(Links.SortLogGrid);
}

// ---- Keys and wheel ----------------------------------------------------------------------------

void TFormTourenDaten::keyPressEvent(QKeyEvent* event) {
  // Escape is always used up here and never reaches QDialog, which would close the window from any
  // page.
  if (event->key() == Qt::Key_Escape) {
    // Escape only acts on the browser page.
    switch (EscapeActionFor(ActivePage(), State.SearchRunning)) {
      case TourDbEscape::StopSearch:
        // Only raises the flag: the running search has to look at it and stop, and the window
        // stays open.
        State.SearchAbort = true;
        PlayWaveResource(9);
        break;
      case TourDbEscape::Close:
        done(ResultCancel);
        break;
      case TourDbEscape::None:
        break;
    }
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Tells whether this event was already looked at on a child. Example: a wheel step over a label
// that ignores it is offered again to the label's page and then to the window; without this test
// one step would move the tour three times.
bool TFormTourenDaten::SeenBefore(QObject* watched, QEvent* event) {
  // An event a control leaves alone travels on to its parents; the window
  // looks at it once, at its first receiver (the same event object, type and
  // time stamp on an ancestor of the widget that had it last).
  auto* widget = WidgetReceiving(watched);
  // The cast holds because eventFilter passes only key and wheel events.
  const quint64 time = static_cast<QInputEvent*>(event)->timestamp();
  const bool again = event == lastEvent_ && event->type() == lastType_ && time == lastTime_ && lastReceiver_ &&
                     widget && widget != lastReceiver_ && widget->isAncestorOf(lastReceiver_);
  // Noted on every call, so each link of the chain is compared with the receiver just before it.
  // The event pointer is only compared, never followed, since the event may be gone by then.
  lastEvent_ = event;
  lastType_ = event->type();
  lastTime_ = time;
  lastReceiver_ = widget;
  return again;
}

// Returning true swallows the key; false lets it go on to the control that was to get it.
bool TFormTourenDaten::HandleKey(QObject* watched, QKeyEvent* key) {
  // An editor open in place of a control takes its own keys.
  if (IsOpenInPlaceEditor(WidgetReceiving(watched)) || IsOpenInPlaceEditor(focusWidget())) return false;
  // On the browser page the window takes Escape before the focused control can. On other pages the
  // control keeps it, and a key sent to the window itself arrives in keyPressEvent anyway.
  if (key->key() == Qt::Key_Escape && watched != this) {
    if (ActivePage() == TourDbPage::TBrowser) {
      keyPressEvent(key);
      return true;
    }
    return false;
  }
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    QWidget* focus = focusWidget();
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    // A focused button gets Enter itself.
    if (qobject_cast<QAbstractButton*>(focus)) return false;
    const bool memo = qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus);
    // In a memo plain Enter makes a new line and only Shift+Enter leaves it. Shift has done its
    // work there, which is why the call below passes false for it.
    if (memo && !shift) return false;
    int code = 13;
    return EnterToNextControl(code, this, memo ? false : shift);
  }
  const QString text = key->text();
  // Keys such as the arrows carry no text, and KeyActionFor judges exactly one character.
  if (text.size() != 1) return false;
  const TourDbKeyAction action = KeyActionFor(ActivePage(), text.at(0));
  if (action == TourDbKeyAction::None) return false;
  if (action == TourDbKeyAction::YearUp || action == TourDbKeyAction::YearDown) PlayWaveResource(9);
  Call(Links.YearKey, action);
  return true;
}

bool TFormTourenDaten::HandleWheel(QWheelEvent* wheel) {
  // With the option off the wheel keeps its usual effect on the control below the pointer.
  if (!Options.MouseWheel) return false;
  const bool up = WheelIsUp(wheel->angleDelta().y());
  switch (ActivePage()) {
    case TourDbPage::Logview: {
      auto* grid = Find<QTableWidget>("Loggrid");
      if (!grid || grid->rowCount() == 0) return false;
      // No current row (-1) counts as row 0, and the column is treated alike, since a cell needs
      // valid indexes.
      const int row = WheelLogRow(qMax(0, grid->currentRow()), 0, grid->rowCount() - 1, up);
      grid->setCurrentCell(row, qMax(0, grid->currentColumn()));
      return true;
    }
    case TourDbPage::Jahresbil:
      PlayWaveResource(9);
      Call(Links.YearWheel, up);
      return true;
    case TourDbPage::TBrowser: {
      const int tours = RecordSetTotals ? RecordSetTotals->TourCount : 0;
      const qint32 position = WheelBrowserPosition(State.BrowserPosition, tours, up);
      // At either end the position comes back unchanged, and the tour is not loaded again.
      if (position != State.BrowserPosition) {
        State.BrowserPosition = position;
        ShowTourAtPosition();
        SetMoveButtons();
      }
      // Used up even when nothing moved, so that the control below the pointer does not scroll
      // instead.
      return true;
    }
    default:
      return false;
  }
}

// Sees the events of the whole application, so it first narrows them to keys and wheel steps for
// this window. isAncestorOf holds only within one window: a dropped-down list or a dialog on top
// keeps its own input.
bool TFormTourenDaten::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::KeyPress || type == QEvent::Wheel) && shown_ && !closed_ && isVisible()) {
    auto* widget = WidgetReceiving(watched);
    if (widget && (widget == this || isAncestorOf(widget))) {
      // False lets the event travel on as usual; only the window's own reaction is left out.
      if (SeenBefore(watched, event)) return false;
      if (type == QEvent::KeyPress) return HandleKey(watched, static_cast<QKeyEvent*>(event));
      return HandleWheel(static_cast<QWheelEvent*>(event));
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- Observer: forwarded to the pages --------------------------------------------------------------

void TFormTourenDaten::AddPageObserver(RecordSetObserver* observer) {
  // Null and repeated entries are refused, so an observer gets each report once. The list holds
  // plain pointers and owns nothing: a page must take its observer off before destroying it.
  if (observer && !observers_.contains(observer)) observers_ << observer;
}

void TFormTourenDaten::RemovePageObserver(RecordSetObserver* observer) { observers_.removeAll(observer); }

// This and the forwards below walk the list itself, so an observer must not add or remove entries
// while it is being called.
void TFormTourenDaten::ShowTourFields(const TourPageFields& fields) {
  for (RecordSetObserver* observer : observers_) observer->ShowTourFields(fields);
}
void TFormTourenDaten::ShowRatingGlyphs(int level, int category) {
  for (RecordSetObserver* observer : observers_) observer->ShowRatingGlyphs(level, category);
}
void TFormTourenDaten::ShowTourPreview(const QImage& picture, bool stretched) {
  for (RecordSetObserver* observer : observers_) observer->ShowTourPreview(picture, stretched);
}
void TFormTourenDaten::EnableMapButton(bool enabled) {
  for (RecordSetObserver* observer : observers_) observer->EnableMapButton(enabled);
}
void TFormTourenDaten::EnableKmzButton(bool enabled) {
  for (RecordSetObserver* observer : observers_) observer->EnableKmzButton(enabled);
}
void TFormTourenDaten::EnableCommand(RecordSetCommand command, bool enabled) {
  for (RecordSetObserver* observer : observers_) observer->EnableCommand(command, enabled);
  // The log view watches nothing else of the set: its buttons by name.
  static const struct {
    RecordSetCommand Command;
    const char* Button;
  } kLogButtons[] = {{RecordSetCommand::LogDelete, "BLogDelete"},
                     {RecordSetCommand::LogSend, "BLogSend"},
                     {RecordSetCommand::LogLoad, "BitBtn15"}};
  for (const auto& log : kLogButtons)
    if (log.Command == command) EnableNamed({log.Button}, enabled);
}
void TFormTourenDaten::EnableTakeOver(bool enabled) {
  for (RecordSetObserver* observer : observers_) observer->EnableTakeOver(enabled);
}

// The check box decides while it exists; the option counts only for a window without it.
bool TFormTourenDaten::SavePreviewChecked() const {
  if (auto* box = Find<QCheckBox>("CheckBox1")) return box->isChecked();
  return Options.SavePreview;
}

// The first observer with a picture wins, in the order they registered. The window's own preview_
// answers when none has one.
QImage TFormTourenDaten::StoringPreview() const {
  for (RecordSetObserver* observer : observers_) {
    const QImage picture = observer->StoringPreview();
    if (!picture.isNull()) return picture;
  }
  return preview_;
}

void TFormTourenDaten::SetStoringPreview(const QImage& picture) {
  preview_ = picture;
  for (RecordSetObserver* observer : observers_) observer->SetStoringPreview(picture);
}

// Gives a null image without the hook; FormShow and ScalePreview both allow for that.
QImage TFormTourenDaten::ChartPicture() const {
  const auto& chart = TourDatabaseHooks().ChartPicture;
  return chart ? chart() : QImage();
}

void TFormTourenDaten::SetProgress(int position, int maximum) {
  ProgressBar1->setRange(0, qMax(1, maximum));
  // Kept within the range because QProgressBar ignores a value outside it: position 12 of 10 shows
  // as 10. The observers below get the two numbers as they came.
  ProgressBar1->setValue(qBound(0, position, qMax(1, maximum)));
  ProgressBar1->setVisible(true);
  for (RecordSetObserver* observer : observers_) observer->SetProgress(position, maximum);
}

void TFormTourenDaten::SetProgressLabel(const QString& text) {
  for (RecordSetObserver* observer : observers_) observer->SetProgressLabel(text);
}
