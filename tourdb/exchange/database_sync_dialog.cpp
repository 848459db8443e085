/*
 * Turns the dialog's controls into a SyncSettings, runs ScanForSync with it and keeps the result
 * in scan_, which feeds the counters and the copy run. CatchUp relies on an earlier Scan, because
 * it copies the lists in scan_ and folds the nodes in groupNodes_; it scans again afterwards.
 * During a scan the Observer lets events through, so keyPressEvent can set ScanContinue to 0 and
 * end it. ShowModal loads the stored settings, and done or closeEvent writes them back once per
 * showing, guarded by closed_. The replaceable folder browser at the end serves the source fields
 * and the take-over of another database.
 */
#include "tourdb/exchange/database_sync_dialog.h"

#include "model/data_folders.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"
#include "render/command_icons.h"
#include "tourdb/frame/help_button.h"
#include "tourdb/frame/named_widget.h"
#include "tourdb/store/record_set_index.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// One hook for the whole program, not one per dialog. The static lives inside the function, so it
// is built on first use and does not depend on the start-up order of other files.
std::function<void(TDAbgleich&)>& ShowHook() {
  static std::function<void(TDAbgleich&)> hook;
  return hook;
}

// Starts out empty, which BrowseSyncFolder takes as a sign to fall back to the program's own
// dialog.
SyncFolderBrowser& FolderBrowser() {
  static SyncFolderBrowser browser;
  return browser;
}

// The tree's pictures: an open and a closed node; the files show their
// group's picture (SyncGroupImage).
const QString kImageList = QStringLiteral("DAbgleich.ImageList1");
constexpr int kOpenImage = 17;
constexpr int kClosedImage = 65;

// The node keeps its picture number as item data and shows that picture.
void ShowImage(QTreeWidgetItem* item, int image) {
  item->setData(0, Qt::UserRole, image);
  item->setIcon(0, TreeIcon(kImageList, image, image));
}

// A node opened or closed by the user (expander, double click, keys) or by
// the dialog: the open or the closed picture.
void ShowOpenState(QTreeWidgetItem* item) { ShowImage(item, item->isExpanded() ? kOpenImage : kClosedImage); }

}  // namespace

// Shows the scan's progress in the labels and the tree, lets the events
// through (Escape stops the scan through ScanContinue).
class TDAbgleich::Observer : public SyncScanObserver {
 public:
  explicit Observer(TDAbgleich& dialog) : dialog_(dialog) {}
  // Returning false asks the scan to stop. The events run before ScanContinue is tested, so an
  // Escape that is waiting takes effect in this very call, before the labels change.
  bool Examined(int count, const QString& name) override {
    QCoreApplication::processEvents();
    if (dialog_.ScanContinue == 0) return false;
    // The same text goes to both pages, because a scan can start from the first page or, through
    // CatchUp, while the copy page is showing.
    const QString counter = QStringLiteral("Dateien: ") + QString::number(count);
    dialog_.lblCounter->setText(counter);
    dialog_.lblCounter2->setText(counter);
    dialog_.lblFilename->setText(QStringLiteral("Datei: ") + name);
    return true;
  }
  // The new item is a child of the group's node and is owned by it, so TreeView1->clear() in the
  // next scan deletes it too. Scan must have filled groupNodes_ before the first call.
  void Listed(int group, const QString&, const QString& line) override {
    ShowImage(new QTreeWidgetItem(dialog_.groupNodes_[group], QStringList{line}), SyncGroupImage(group));
  }

 private:
  TDAbgleich& dialog_;
};

// Builds both pages, fills the record set list and only then connects the signals, so that setting
// the defaults runs no handler. An empty user name counts as "Master". The stored settings are not
// read here but in ShowModal.
TDAbgleich::TDAbgleich(const QString& userName, QWidget* parent)
    : QDialog(parent), userName_(userName.isEmpty() ? QStringLiteral("Master") : userName) {
  setObjectName(QStringLiteral("DAbgleich"));
  setWindowTitle(QStringLiteral("Datenbank synchronisieren"));
  auto* layout = new QVBoxLayout(this);
  PageControl1 = Named(new QStackedWidget(this), "PageControl1");
  layout->addWidget(PageControl1);

  // ---- Selection page
  TabAuswahl = Named(new QWidget, "TabAuswahl");
  auto* first = new QVBoxLayout(TabAuswahl);
  auto* sources = Named(new QGroupBox(QStringLiteral("&Quellen (Verzeichnisse auf dem Master-Rechner)")), "GroupBox1");
  auto* sourceGrid = new QGridLayout(sources);
  ComboEdit1 = Named(new QLineEdit, "ComboEdit1");
  ComboEdit2 = Named(new QLineEdit, "ComboEdit2");
  Button3 = Named(new QPushButton(QStringLiteral(">>")), "Button3");
  Button4 = Named(new QPushButton(QStringLiteral(">>")), "Button4");
  sourceGrid->addWidget(new QLabel(QStringLiteral("Trailvex (Datenbankverzeichnis)")), 0, 0);
  sourceGrid->addWidget(ComboEdit1, 0, 1);
  sourceGrid->addWidget(Button3, 0, 2);
  sourceGrid->addWidget(new QLabel(QStringLiteral("KVQ-Daten")), 1, 0);
  sourceGrid->addWidget(ComboEdit2, 1, 1);
  sourceGrid->addWidget(Button4, 1, 2);
  first->addWidget(sources);

  auto* options = Named(new QGroupBox(QStringLiteral("Synchronisations&optionen")), "GroupBox2");
  auto* optionGrid = new QGridLayout(options);
  ChkbKVQ = Named(new QCheckBox(QStringLiteral("KVQ-Dateien")), "ChkbKVQ");
  ChkbIDX = Named(new QCheckBox(QStringLiteral("IDX-Datei")), "ChkbIDX");
  ChkbDat = Named(new QCheckBox(QStringLiteral("DAT-Dateien")), "ChkbDat");
  ChkbJahresdaten = Named(new QCheckBox(QStringLiteral("Jahresstatistiken")), "ChkbJahresdaten");
  ChkbPreview = Named(new QCheckBox(QStringLiteral("Preview-JPGs")), "ChkbPreview");
  ChkbMaps = Named(new QCheckBox(QStringLiteral("Karten-JPGs")), "ChkbMaps");
  chkKMZ = Named(new QCheckBox(QStringLiteral("KMZ-Dateien")), "chkKMZ");
  ChkbOverwrite = Named(new QCheckBox(QStringLiteral("Stilles Überschreiben (ohne Bestätigung) ")), "ChkbOverwrite");
  ChkbOverwrite->setToolTip(
      QStringLiteral("Achtung: Diese Option sollte im allgemeinen deaktiviert bleiben. \r\nBeim Synchronisieren "
                     "erfolgen keinerlei Rückmeldungen!"));
  chkCRC32 = Named(new QCheckBox(QStringLiteral("CRC32-Prüfung")), "chkCRC32");
  ChkbDataset = Named(new QCheckBox(QStringLiteral("&Datensatz bezogen")), "ChkbDataset");
  ComboBox1 = Named(new QComboBox, "ComboBox1");
  int row = 0;
  for (QCheckBox* box : {ChkbKVQ, ChkbIDX, ChkbDat, ChkbJahresdaten, ChkbPreview, ChkbMaps, chkKMZ})
    optionGrid->addWidget(box, row++, 0);
  optionGrid->addWidget(ChkbOverwrite, 0, 1);
  optionGrid->addWidget(chkCRC32, 1, 1);
  optionGrid->addWidget(ChkbDataset, 2, 1);
  optionGrid->addWidget(ComboBox1, 3, 1);
  first->addWidget(options);

  auto* firstButtons = new QHBoxLayout;
  Button1 = Named(new QPushButton(QStringLiteral("&Scannen")), "Button1");
  FlatButton2 = Named(new QPushButton(QStringLiteral("&Abbruch")), "FlatButton2");
  auto* help1 = Named(new QPushButton(QStringLiteral("&Hilfe")), "FlatButton4");
  FlatButton4 = help1;
  firstButtons->addWidget(Button1);
  firstButtons->addStretch();
  firstButtons->addWidget(help1);
  firstButtons->addWidget(FlatButton2);
  first->addLayout(firstButtons);
  PageControl1->addWidget(TabAuswahl);

  // ---- Copy page
  TabCopy = Named(new QWidget, "TabCopy");
  auto* second = new QVBoxLayout(TabCopy);
  TreeView1 = Named(new QTreeWidget, "TreeView1");
  TreeView1->setHeaderHidden(true);
  second->addWidget(TreeView1);
  Label3 = Named(new QLabel, "Label3");
  Label4 = Named(new QLabel, "Label4");
  lblCounter = Named(new QLabel, "lblCounter");
  lblCounter2 = Named(new QLabel, "lblCounter2");
  lblFilename = Named(new QLabel, "lblFilename");
  for (QLabel* label : {Label3, Label4, lblCounter2}) second->addWidget(label);
  // The scan's labels belong to the first page although they are made here. Positions 2 and 3 put
  // them after the two group boxes, which hold 0 and 1, and push the button row down to the end.
  first->insertWidget(2, lblCounter);
  first->insertWidget(3, lblFilename);
  auto* secondButtons = new QHBoxLayout;
  Button2 = Named(new QPushButton(QStringLiteral("&Aufholen")), "Button2");
  FlatButton1 = Named(new QPushButton(QStringLiteral("&Zurück")), "FlatButton1");
  FlatButton3 = Named(new QPushButton(QStringLiteral("&Abbruch")), "FlatButton3");
  auto* help2 = Named(new QPushButton(QStringLiteral("&Hilfe")), "FlatButton4b");
  for (QPushButton* b : {Button2, FlatButton1}) secondButtons->addWidget(b);
  secondButtons->addStretch();
  secondButtons->addWidget(help2);
  secondButtons->addWidget(FlatButton3);
  second->addLayout(secondButtons);
  PageControl1->addWidget(TabCopy);
  // Stays off until ShowCounters finds at least one pending file, so CatchUp cannot be clicked
  // before a scan.
  Button2->setEnabled(false);
  ShowProgressLabels(false);

  for (QPushButton* help : {help1, help2}) ConnectHelpButton(help, 520);
  // Push buttons in a QDialog are auto-default, so Enter in one of the folder fields would
  // otherwise press a button.
  for (QPushButton* b : {Button1, Button2, Button3, Button4, FlatButton1, FlatButton2, FlatButton3, help1, help2})
    b->setAutoDefault(false);

  // FormCreate: the defaults, the record sets of the local index.
  ApplySettings(SyncSettings{});
  // The box is empty up to here, so the record set part of ApplySettings can only take effect in
  // later calls.
  QStringList sets = ReadRecordSetIndex(RecordSetIndexPath());
  sets.sort(Qt::CaseInsensitive);
  ComboBox1->addItems(sets);
  const QString current = Options.RecordSetName.trimmed().toUpper();
  // Compares without regard to case or outer blanks; " alps" and "ALPS" match. Without a match the
  // box stays on its first entry, which Qt selects when items enter an empty box.
  for (int i = 0; i < sets.size(); ++i)
    if (sets[i].trimmed().toUpper() == current) ComboBox1->setCurrentIndex(i);
  // Called by hand because the toggled signal is not connected yet.
  DatasetClicked();

  connect(ChkbDataset, &QCheckBox::toggled, this, [this] { DatasetClicked(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Scan(); });
  connect(Button2, &QPushButton::clicked, this, [this] { CatchUp(); });
  connect(FlatButton1, &QPushButton::clicked, this, [this] { PageControl1->setCurrentWidget(TabAuswahl); });
  for (QPushButton* b : {FlatButton2, FlatButton3})
    connect(b, &QPushButton::clicked, this, [this] { done(ResultAbort); });
  connect(Button3, &QPushButton::clicked, this, [this] { Browse(ComboEdit1); });
  connect(Button4, &QPushButton::clicked, this, [this] { Browse(ComboEdit2); });
  // Both signals have the same signature, so one handler serves them. It also runs when the dialog
  // itself folds or opens a node, as CatchUp does after a group, not just on the user's click.
  for (auto signal : {&QTreeWidget::itemExpanded, &QTreeWidget::itemCollapsed})
    connect(TreeView1, signal, this, [](QTreeWidgetItem* item) {
      // Opening the whole tree reports the files as well: they open nothing.
      if (item->childCount() == 0) return;
      PlayWaveResource(18);
      ShowOpenState(item);
    });
}

void TDAbgleich::SetShowHook(std::function<void(TDAbgleich&)> hook) { ShowHook() = std::move(hook); }

// Can be called again on the same dialog: the result and closed_ are reset, so each showing writes
// its settings when it closes. CurrentSettings fills the struct first, user name included, and
// ReadSyncSettings then works on that.
int TDAbgleich::ShowModal() {
  setResult(0);
  closed_ = false;
  // FormShow: the stored sources and options, centred over the main window.
  SyncSettings settings = CurrentSettings();
  ReadSyncSettings(settings);
  // Silent overwriting is switched off at each opening, whatever was stored, so the user has to
  // choose it anew.
  settings.SilentOverwrite = false;
  ApplySettings(settings);
  adjustSize();
  CentreOverMainWindow(*this);
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultAbort); });
}

// Folder names and the record set are trimmed. RecordSet is filled even when DatasetOnly is off,
// so readers must look at DatasetOnly before they use it.
SyncSettings TDAbgleich::CurrentSettings() const {
  SyncSettings settings;
  settings.DatabaseSource = ComboEdit1->text().trimmed();
  settings.ProfileSource = ComboEdit2->text().trimmed();
  for (int group = 0; group < kSyncGroupCount; ++group) settings.Groups[group] = GroupBox(group)->isChecked();
  settings.Crc = chkCRC32->isChecked();
  settings.DatasetOnly = ChkbDataset->isChecked();
  settings.RecordSet = ComboBox1->currentText().trimmed();
  settings.SilentOverwrite = ChkbOverwrite->isChecked();
  settings.UserName = userName_;
  return settings;
}

void TDAbgleich::ApplySettings(const SyncSettings& settings) {
  ComboEdit1->setText(settings.DatabaseSource);
  ComboEdit2->setText(settings.ProfileSource);
  for (int group = 0; group < kSyncGroupCount; ++group) GroupBox(group)->setChecked(settings.Groups[group]);
  chkCRC32->setChecked(settings.Crc);
  ChkbDataset->setChecked(settings.DatasetOnly);
  ChkbOverwrite->setChecked(settings.SilentOverwrite);
  // An empty or unknown name leaves the current choice alone. MatchFixedString ignores case, and
  // findText gives -1 when nothing fits.
  if (!settings.RecordSet.isEmpty()) {
    const int index = ComboBox1->findText(settings.RecordSet, Qt::MatchFixedString);
    if (index >= 0) ComboBox1->setCurrentIndex(index);
  }
  // Needed besides the toggled signal, which Qt does not send when the box already had the value
  // being set.
  DatasetClicked();
}

// The one place that ties a group number to its check box; CurrentSettings and ApplySettings both
// go through it. Any number without a case of its own ends at chkKMZ, so a new group needs a new
// case here.
QCheckBox* TDAbgleich::GroupBox(int group) const {
  switch (group) {
    case SyncKvq:
      return ChkbKVQ;
    case SyncIdx:
      return ChkbIDX;
    case SyncDat:
      return ChkbDat;
    case SyncStats:
      return ChkbJahresdaten;
    case SyncPreview:
      return ChkbPreview;
    case SyncMaps:
      return ChkbMaps;
    default:
      return chkKMZ;
  }
}

// Brings the look in line with ChkbDataset. Five group boxes turn bold while it is on; ChkbIDX and
// ChkbJahresdaten keep their font. Calling it repeatedly does no harm, since it depends on the
// check box alone.
void TDAbgleich::DatasetClicked() {
  const bool on = ChkbDataset->isChecked();
  ComboBox1->setEnabled(on);
  for (QCheckBox* box : {ChkbKVQ, ChkbDat, chkKMZ, ChkbPreview, ChkbMaps}) {
    QFont font = box->font();
    font.setBold(on);
    box->setFont(font);
  }
  ChkbDat->setText(on ? QStringLiteral("DAT-Datei") : QStringLiteral("DAT-Dateien"));
}

void TDAbgleich::Browse(QLineEdit* edit) {
  const QString folder = BrowseSyncFolder(QStringLiteral("Verzeichnis auswählen..."), edit->text());
  // An empty answer means cancelled, and the field keeps its text.
  if (!folder.isEmpty()) edit->setText(folder);
}

void TDAbgleich::ShowProgressLabels(bool visible) {
  lblCounter->setVisible(visible);
  lblFilename->setVisible(visible);
}

// Reads scan_, so it belongs after each assignment to it. With nothing pending the copy button
// goes grey.
void TDAbgleich::ShowCounters() {
  Label3->setText(QStringLiteral("Anzahl aufzuholender Dateien: ") + QString::number(scan_.PendingCount));
  Label4->setText(QStringLiteral("Gesamtgröße: ") +
                  FormatFloat(QStringLiteral("#,0"), static_cast<double>(scan_.PendingBytes)) +
                  QStringLiteral(" bytes"));
  Button2->setEnabled(scan_.PendingCount > 0);
}

// The settings are taken once at the start; changes to the controls while events run do not reach
// this scan. The result is true for a scan that ran to its end, even if sources were missing and
// the page did not change.
bool TDAbgleich::Scan() {
  const SyncSettings settings = CurrentSettings();
  MainWindow().SetCursor(CursorShape::Hourglass);
  // The tree starts anew with its root and the seven groups.
  TreeView1->clear();
  root_ = new QTreeWidgetItem(TreeView1, QStringList{QStringLiteral("Aufzuholende Dateien")});
  ShowImage(root_, kOpenImage);
  for (int group = 0; group < kSyncGroupCount; ++group) {
    groupNodes_[group] = new QTreeWidgetItem(root_, QStringList{SyncGroupCaption(group)});
    ShowImage(groupNodes_[group], kClosedImage);
  }
  ScanContinue = 1;
  ShowProgressLabels(true);
  Observer observer(*this);
  // Tells keyPressEvent that Escape means "stop the scan" and not "close the dialog".
  scanning_ = true;
  scan_ = ScanForSync(settings, &observer);
  scanning_ = false;
  // An Escape that stopped this scan is used up here; otherwise the next close would be refused
  // because of it.
  ScanContinue = 1;
  ShowCounters();
  // This local hides the dialog's method of the same name for the rest of the function.
  const bool done = scan_.Ran && !scan_.Stopped;
  if (done) {
    if (scan_.PendingCount > 0) {
      // Not every Qt reports the nodes it opens at once: each one opened
      // shows so (the files and the empty groups have nothing to open).
      TreeView1->expandAll();
      for (QTreeWidgetItemIterator it(TreeView1, QTreeWidgetItemIterator::HasChildren); *it; ++it) ShowOpenState(*it);
    }
    TreeView1->setCurrentItem(root_);
    // With a missing source the page stays as it is, so on the first page the user can correct the
    // folders at once.
    if (scan_.MissingSourceCount == 0) PageControl1->setCurrentWidget(TabCopy);
  }
  ShowProgressLabels(false);
  MainWindow().SetCursor(CursorShape::Default);
  return done;
}

// The result speaks of the copying alone; how the second scan went does not change it.
bool TDAbgleich::CatchUp() {
  const SyncSettings settings = CurrentSettings();
  MainWindow().SetCursor(CursorShape::Hourglass);
  // Finds the last group that has files to copy. With files in groups 0, 2 and 5 it ends at 5, so
  // the callback folds 0 and 2 when they are reported and leaves 5 open. With no files it stays
  // -1.
  int lastGroup = -1;
  for (int group = 0; group < kSyncGroupCount; ++group)
    if (!scan_.PendingFiles[group].isEmpty()) lastGroup = group;
  // Keeps keyPressEvent from closing the dialog on Escape while the copy uses it as its parent.
  copying_ = true;
  const bool all = CopyPendingFiles(settings, scan_, this, [this, lastGroup](int group) {
    if (group != lastGroup && groupNodes_[group]) groupNodes_[group]->setExpanded(false);
  });
  copying_ = false;
  MainWindow().SetCursor(CursorShape::Default);
  lblCounter2->clear();
  // Replaces scan_ and rebuilds the tree, so the copy, whose callback uses the old nodes, has to
  // be finished. Files now up to date drop out of the list, and the counters and copy button
  // follow.
  Scan();
  // The count is loaded before the main window shows its position again.
  LoadRecordCount();
  MainWindow().ShowRecordPosition();
  return all;
}

// The buttons and Escape end here, and so does closeEvent, because QDialog's version calls reject.
// closed_ keeps the settings from being written a second time on that path.
void TDAbgleich::done(int result) {
  // FormCloseQuery: Escape that just stopped a scan does not close as well.
  if (ScanContinue == 0) {
    ScanContinue = 1;
    return;
  }
  if (!closed_) {
    closed_ = true;
    WriteSyncSettings(CurrentSettings());
  }
  QDialog::done(result);
}

// Escape is handled here because QDialog would answer it with reject and the result 0, while this
// dialog reports ResultAbort. Other keys go on to QDialog.
void TDAbgleich::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    // During a scan Escape only stops the scan.
    if (scanning_)
      ScanContinue = 0;
    else if (copying_)
      ;  // the copy watches Escape itself and stops before the next file
    else
      done(ResultAbort);
    return;
  }
  QDialog::keyPressEvent(event);
}

// The window's close button arrives here. A refusal has to ignore the event itself, since done
// could not take back a close already accepted.
void TDAbgleich::closeEvent(QCloseEvent* event) {
  if (ScanContinue == 0) {
    ScanContinue = 1;
    event->ignore();
    return;
  }
  if (!closed_) {
    closed_ = true;
    WriteSyncSettings(CurrentSettings());
  }
  QDialog::closeEvent(event);
}

void SetSyncFolderBrowser(SyncFolderBrowser browser) { FolderBrowser() = std::move(browser); }

// Asks the set browser first. Without one, the Qt dialog opens only if the installed dialog
// service is the widget one; any other service gets an empty answer, which Browse treats as
// cancelled.
QString BrowseSyncFolder(const QString& title, const QString& start) {
  if (FolderBrowser()) return FolderBrowser()(title, start);
  if (&Dialogs() != WidgetDialogService()) return {};
  return QFileDialog::getExistingDirectory(DialogParentWindow(), title, start);
}

void InstallSyncFolderBrowser() {
  // The chooser hands over a title only, so the browser gets an empty start folder.
  SetCicloTourFolderChooser([](const QString& title) { return BrowseSyncFolder(title, QString()); });
}
