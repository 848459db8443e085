/*
 * Builds the import/export page and runs the ZIP work behind its buttons. Each run collects its
 * hooks, takes a ZipProgressSink from Progress() and hands both to the export, import or signature
 * code, which reports back through Start, NewFile, Bytes and End. Start installs an
 * application-wide event filter; Escape then sets cancelled_, and the next Bytes call returns
 * false to stop the work. End removes the filter and hides the bars. ExportTourArchive and
 * ViewArchiveSignature can also be called from outside the page; the former borrows the page's
 * progress display if the page exists.
 */
#include "tourdb/exchange/import_export_page.h"

#include "model/browser_start.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/path_lookup.h"
#include "platform/shell.h"
#include "platform/zip_pulse.h"
#include "render/command_icons.h"
#include "tourdb/exchange/signature_dialog.h"
#include "tourdb/frame/help_button.h"
#include "tourdb/frame/named_widget.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/stored_names.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The zip layer's beat while the page waits for it: the page repaints, and
// no input starts the work again meanwhile.
void RepaintWhileZipWorks() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Ends in a slash because the size text follows directly, in the neighbouring label or in the
// signature dialog's info line.
QString CountText(int count) { return QString::number(count) + QStringLiteral(" Dateien / "); }
QString SizeText(qint64 bytes) {
  // Whole units of 1024 bytes, rounded down by the integer division: 1536 bytes count as 1, and
  // anything below 1024 as 0.
  return QStringLiteral("Gesamtgröße: ") + FormatFloat(QStringLiteral("#,#"), double(bytes / 1024)) +
         QStringLiteral(" Kb");
}

// Expects a name without folders, since the test looks at the first letter. "m12.JPG" passes,
// "Preview.jpg" does not; but "maps/x.jpg" would pass because of its folder.
bool IsMapPictureName(const QString& bare) {
  return bare.startsWith(QLatin1Char('M'), Qt::CaseInsensitive) &&
         bare.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
}

// Null when the tour window is not open or has no such page; callers must then do without the
// progress display.
TImportExportPage* CurrentPage() {
  if (TFormTourenDaten* window = TFormTourenDaten::Current())
    return dynamic_cast<TImportExportPage*>(window->Page(TourDbPage::IMEX));
  return nullptr;
}

}  // namespace

// Shared by the page and the free functions. The hooks are read at each run, so one set later
// still counts for the next click.
ImportExportHooks& ImportExportPageHooks() {
  static ImportExportHooks hooks;
  return hooks;
}

// Works with or without the open page. Without it the progress functions stay empty. With it the
// sink refers to the page, which therefore has to outlive the export, and the count labels are
// left alone.
ExportResult ExportTourArchive(const QString& currentProfile, const QStringList& profileNames, bool send) {
  ExportHooks hooks;
  hooks.Send = ImportExportPageHooks().Send;
  if (TImportExportPage* page = CurrentPage()) {
    page->ShowZipCounts = false;
    hooks.Progress = page->Progress();
  }
  return ExportSingleTours(currentProfile, profileNames, send, hooks);
}

// Checks the archive, unpacks just the members worth showing into a temporary folder, reads the
// signature there and opens the dialog. The order matters: refusals come before anything is
// unpacked, and the progress display ends before a result box appears.
SignatureView ViewArchiveSignature(const QString& archive, const ZipProgressSink& progress) {
  QList<ZipEntryInfo> entries;
  ZipProblem problem = ZipProblem::None;
  const QString refusal = ArchiveRefusal(archive, entries, nullptr, &problem);
  // An archive that could be read but holds nothing has no refusal text of its own, so it gets
  // this message.
  if (entries.isEmpty() && refusal.isEmpty()) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("\rZip-Datei enthält keine Einträge"));
    return SignatureView::Refused;
  }
  if (!refusal.isEmpty()) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), ArchiveRefusalText(problem, refusal));
    return SignatureView::Refused;
  }
  // One pass over the directory gives the total size for the info line and tells whether a record
  // set is inside, which decides below what is unpacked.
  qint64 total = 0;
  bool hasSet = false;
  for (const ZipEntryInfo& entry : entries) {
    total += entry.uncompressedSize;
    hasSet = hasSet || IsRecordSetMember(entry.name);
  }
  const QString info = CountText(int(entries.size())) + SizeText(total);
  // Judges the bare name, so members in subfolders of the archive count as well. The signature and
  // the author's picture are taken in either case. Besides them, an archive with a record set
  // gives its set members, and one without gives its map pictures.
  const auto chosen = [hasSet](const QString& name) {
    const QString bare = BareFileName(name);
    if (bare.compare(QLatin1String(kSignatureFileName), Qt::CaseInsensitive) == 0 ||
        bare.compare(QLatin1String(kAuthorPictureFileName), Qt::CaseInsensitive) == 0)
      return true;
    return hasSet ? IsRecordSetMember(bare) : IsMapPictureName(bare);
  };
  PrivateZipExtraction temp;
  // The maps of an archive without a set may be thousands: they go off the
  // main thread.
  temp.RemoveInBackground();
  temp.SetLimits(RecordSetArchiveLimits(entries));
  // Only chosen members need room. If 2 MB out of a 500 MB archive are chosen, 2 MB of free space
  // are enough.
  qint64 needed = 0;
  for (const ZipEntryInfo& entry : entries)
    if (chosen(entry.name)) needed += entry.uncompressedSize;
  const QStorageInfo storage(temp.Path());
  // If the volume cannot be determined, the space check is skipped and unpacking is tried anyway.
  // A temporary folder that could not be made gives the same message as a full disk.
  if (!temp.IsValid() || (storage.isValid() && needed > storage.bytesAvailable())) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("\rNicht genügend freier Speicherplatz zum Entpacken des Archivs!"));
    return SignatureView::Refused;
  }
  // Each function of the sink may be empty, so each is tested before its call.
  if (progress.Start) progress.Start(int(entries.size()), total);
  bool cancelled = false;
  // Remembers the cancel in a variable of its own, because ExtractMembers reports a cancel and a
  // failure alike through its result.
  const bool extracted = temp.ExtractMembers(archive, chosen, [&](const QString& name, qint64 size) {
    if (progress.NewFile) progress.NewFile(name);
    if (progress.Bytes && !progress.Bytes(size)) cancelled = true;
    return !cancelled;
  });
  if (progress.End) progress.End();
  // Must come before the test of extracted, or the user's own cancel would bring up an error box.
  if (cancelled) return SignatureView::Cancelled;
  // Other failures than the limits below do not end the function: after the message it goes on
  // with what was unpacked, since the signature may be among it.
  if (!extracted) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          ArchiveRefusalText(temp.Problem(), ArchiveExtractionRefusal(temp)));
    // Over a limit, what was unpacked is gone again: there is nothing to show.
    if (temp.Problem() == ZipProblem::TooManyMembers || temp.Problem() == ZipProblem::MemberTooLarge ||
        temp.Problem() == ZipProblem::TotalTooLarge || temp.Problem() == ZipProblem::SharedData ||
        temp.Problem() == ZipProblem::RatioTooHigh || temp.Problem() == ZipProblem::KindTooLarge)
      return SignatureView::Refused;
  }

  const QDir folder(temp.Path());
  // The archive may spell the name in any case, while the file system may tell cases apart.
  const QString sigPath = ResolveCaseInsensitive(folder.filePath(QLatin1String(kSignatureFileName)));
  TSignature signature;
  // A signature that cannot be read is reported just like one that is not there.
  if (!QFileInfo(sigPath).isFile() || !ReadSignatureFile(sigPath, signature)) {
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Trailvex"),
                          QStringLiteral("    Signatur nicht vorhanden    "));
    return SignatureView::Missing;
  }
  // No DAT file among the unpacked ones means the archive holds single tours rather than a record
  // set.
  const bool singleTour = folder.entryList({QStringLiteral("*.dat"), QStringLiteral("*.DAT")}, QDir::Files).isEmpty();
  QString picturePath;
  if (singleTour) {
    // Sorted by name without regard to case, so the first map picture is the same on each viewing:
    // of M2.jpg and m1.jpg it is m1.jpg.
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
      if (IsMapPictureName(name)) {
        picturePath = folder.filePath(name);
        break;
      }
  }
  // Reached with an empty path for a record set, or for single tours without a map picture; the
  // author's picture then stands in.
  if (picturePath.isEmpty())
    picturePath = ResolveCaseInsensitive(folder.filePath(QLatin1String(kAuthorPictureFileName)));
  // A missing or undecodable file yields a null image, which is what the dialog receives in that
  // case.
  const QImage picture = QFileInfo(picturePath).isFile() ? QImage(picturePath) : QImage();
  TFormSigEin dialog(DialogParentWindow());
  dialog.SetViewMode(signature, QFileInfo(archive).fileName(), info, singleTour, picture);
  dialog.ShowModal();
  return SignatureView::Shown;
}

// ---- The page -------------------------------------------------------------------------

TImportExportPage::TImportExportPage(TFormTourenDaten& window, QWidget* parent) : QWidget(parent), window_(window) {
  auto* title = Named(new QLabel(QStringLiteral("Import/Export"), this), "Label96");
  auto* subtitle = Named(new QLabel(QStringLiteral("von Datensätzen"), this), "Label99");
  auto* network = Named(new QLabel(QStringLiteral("Join the Trailvex Data-Network"), this), "Label98");
  Image39 = Named(new QLabel(this), "Image39");
  Image39->setPixmap(CommandIcon(QStringLiteral("TourenDaten.Image39")).pixmap(32, 32));
  Image39->setToolTip(QStringLiteral("Visit Trailvex Headquarter Homepage"));
  Image39->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so eventFilter watches for the mouse release.
  Image39->installEventFilter(this);

  auto* exportBox = new QGroupBox(QStringLiteral("Exportieren"), this);
  ComboBox2 = Named(new QComboBox(exportBox), "ComboBox2");
  Prevcheck = Named(new QCheckBox(QStringLiteral("&Preview-JPG"), exportBox), "Prevcheck");
  Prevcheck->setChecked(true);
  BImExport = Named(new QPushButton(QStringLiteral("&Export"), exportBox), "BImExport");
  BImExport->setToolTip(QStringLiteral("Datensatzexport anlegen"));
  BImSend = Named(new QPushButton(QStringLiteral("&Senden"), exportBox), "BImSend");
  BImSend->setToolTip(QStringLiteral("Datensatzexport anlegen und senden"));
  auto* exportLayout = new QGridLayout(exportBox);
  auto* setLabel = new QLabel(QStringLiteral("&Datensatz "), exportBox);
  // The label's shortcut letter moves the focus to the combo box only through this link.
  setLabel->setBuddy(ComboBox2);
  exportLayout->addWidget(setLabel, 0, 0);
  exportLayout->addWidget(ComboBox2, 0, 1);
  exportLayout->addWidget(Prevcheck, 1, 1);
  exportLayout->addWidget(BImExport, 2, 0);
  exportLayout->addWidget(BImSend, 2, 1);

  auto* importBox = new QGroupBox(QStringLiteral("Importieren"), this);
  BImSig = Named(new QPushButton(QStringLiteral("Si&gnatur Einsehen"), importBox), "BImSig");
  BImSig->setToolTip(QStringLiteral("Signatur/Beschreibung einsehen"));
  FlatButton1 = Named(new QPushButton(QStringLiteral("&Archiv Einsehen"), importBox), "FlatButton1");
  BImImport = Named(new QPushButton(QStringLiteral("&Importieren"), importBox), "BImImport");
  BImImport->setToolTip(QStringLiteral("Fremddatensatz importieren"));
  auto* importLayout = new QVBoxLayout(importBox);
  importLayout->addWidget(BImSig);
  importLayout->addWidget(FlatButton1);
  importLayout->addWidget(BImImport);

  BitBtn21 = Named(new QPushButton(QStringLiteral("&Hilfe"), this), "BitBtn21");
  Button8 = Named(new QPushButton(QStringLiteral("&OK"), this), "Button8");
  ProgressBar2 = Named(new QProgressBar(this), "ProgressBar2");
  // Matches the scale in ShowZipProgress: 1 stands for nothing done and 10001 for all done.
  ProgressBar2->setRange(1, 10001);
  ProgressBar2->setTextVisible(false);
  Label124 = Named(new QLabel(QStringLiteral("Geschätzte Dauer:"), this), "Label124");
  Label123 = Named(new QLabel(this), "Label123");
  Label107 = Named(new QLabel(this), "Label107");
  Label108 = Named(new QLabel(this), "Label108");
  Label109 = Named(new QLabel(this), "Label109");
  // The same width as the one ShowZipProgress shortens the file name to, so a long path does not
  // stretch the page.
  Label109->setFixedWidth(326);

  auto* layout = new QGridLayout(this);
  layout->addWidget(title, 0, 0);
  layout->addWidget(subtitle, 1, 0);
  layout->addWidget(network, 0, 1);
  layout->addWidget(Image39, 1, 1);
  layout->addWidget(exportBox, 2, 0);
  layout->addWidget(importBox, 2, 1);
  auto* counts = new QHBoxLayout;
  counts->addWidget(Label107);
  counts->addWidget(Label108);
  counts->addStretch(1);
  layout->addLayout(counts, 3, 0, 1, 2);
  layout->addWidget(Label109, 4, 0, 1, 2);
  auto* progress = new QHBoxLayout;
  progress->addWidget(ProgressBar2, 1);
  progress->addWidget(Label124);
  progress->addWidget(Label123);
  layout->addLayout(progress, 5, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtn21);
  buttons->addWidget(Button8);
  layout->addLayout(buttons, 6, 0, 1, 2);
  layout->setRowStretch(7, 1);
  // The bar and the remaining time stay hidden until the sink's Start shows them.
  ShowProgressControls(false);

  connect(BImExport, &QPushButton::clicked, this, [this] { BImExportClick(); });
  connect(BImSend, &QPushButton::clicked, this, [this] { BImSendClick(); });
  connect(BImSig, &QPushButton::clicked, this, [this] { BImSigClick(); });
  connect(FlatButton1, &QPushButton::clicked, this, [this] { FlatButton1Click(); });
  connect(BImImport, &QPushButton::clicked, this, [this] { BImImportClick(); });
  ConnectHelpButton(BitBtn21, 506);
  // Closes the whole tour window, not just this page.
  connect(Button8, &QPushButton::clicked, this, [this] { window_.done(TFormTourenDaten::ResultCancel); });
}

// Covers a page that goes away while ZIP work still has its filter installed. Qt ignores the call
// when there is no such filter.
TImportExportPage::~TImportExportPage() { qApp->removeEventFilter(this); }

void TImportExportPage::ShowProgressControls(bool visible) {
  ProgressBar2->setVisible(visible);
  Label123->setVisible(visible);
  Label124->setVisible(visible);
}

void TImportExportPage::ClearLabels() {
  Label107->clear();
  Label108->clear();
  Label109->clear();
}

// Estimates from the bar's position, so the bar has to be set before this is asked, and clock_ has
// to be started by the sink's Start.
qint64 TImportExportPage::RemainingSeconds() const {
  return clock_.RemainingSeconds(ProgressBar2->value(), ProgressBar2->minimum(), ProgressBar2->maximum());
}

void TImportExportPage::ShowZipProgress() {
  Label109->setText(Label109->fontMetrics().elidedText(QDir::toNativeSeparators(zipFile_), Qt::ElideMiddle, 326));
  // Nothing to divide by, for instance when the members are all empty; the file name is shown even
  // so.
  if (ZipBytesTotal == 0) return;
  // With 512 of 2048 bytes done this gives 2500 + 1 = 2501. Calculating in double keeps the
  // product from overflowing for large archives.
  const int position = int(Round(double(ZipBytesDone) * 10000.0 / double(ZipBytesTotal))) + 1;
  // The bounds hold the bar in its range should more bytes be reported than were announced.
  ProgressBar2->setValue(qBound(1, position, 10001));
  MainWindow().SetProgress(qBound(1, position, 10001), 10001);
  Label123->setText(FormatRemainingTime(RemainingSeconds()));
}

// The functions keep a pointer to the page and share its counters, so one run at a time can use
// them and the page must outlive it. Start has to come first, because it resets what Bytes adds
// to.
ZipProgressSink TImportExportPage::Progress() {
  ZipProgressSink sink;
  sink.Start = [this](int count, qint64 total) {
    cancelled_ = false;
    ShowProgressControls(true);
    if (ShowZipCounts) {
      Label107->setText(CountText(count));
      Label108->setText(SizeText(total));
    }
    ProgressBar2->setValue(1);
    MainWindow().SetProgress(1, 10001);
    clock_.Start();
    ZipBytesTotal = total;
    ZipBytesDone = 0;
    zipFile_.clear();
    // An invalid timer makes the first Bytes call draw at once instead of waiting for the
    // interval.
    zipShown_.invalidate();
    // Escape anywhere cancels the ZIP work.
    qApp->installEventFilter(this);
  };
  // Just noted here; the label changes with the next drawing in ShowZipProgress, so names of
  // members in between may never appear.
  sink.NewFile = [this](const QString& name) { zipFile_ = name; };
  sink.Bytes = [this](qint64 bytes) {
    // Added on each call, even when nothing is drawn, so the next drawing shows the full sum.
    ZipBytesDone += bytes;
    // Shown a few times a second, not for each of thousands of small
    // members: a repaint costs far more than unpacking such a member.
    if (!zipShown_.isValid() || zipShown_.hasExpired(kZipPulseMilliseconds)) {
      zipShown_.start();
      ShowZipProgress();
      // Unlike RepaintWhileZipWorks this lets user input through. An Escape pressed meanwhile
      // reaches eventFilter here, and the return below already sees it.
      QApplication::processEvents();
    }
    return !cancelled_;
  };
  // The bars show only while the ZIP work runs: every run that started them
  // ends here, whatever came of it, and before the box that tells the
  // result the page shows no bar, remaining time or file name any more.
  sink.End = [this] {
    // Goes first, so that Escape has its usual effect again once the work is over.
    qApp->removeEventFilter(this);
    ProgressBar2->setValue(ProgressBar2->minimum());
    ShowProgressControls(false);
    Label109->clear();
    MainWindow().SetProgress(0, 10001);
    MainWindow().HideProgress();
  };
  return sink;
}

// Serves two registrations: the one on Image39, which lasts as long as the page, and the one on
// the application, which lasts from Start to End.
bool TImportExportPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image39 && event->type() == QEvent::MouseButtonRelease) {
    Image39Click();
    return true;
  }
  // Escape counts as a cancel only while the bar can be seen. Returning true swallows the key, so
  // it does not close the window as well.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      ProgressBar2->isVisible()) {
    cancelled_ = true;
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Common path of both export buttons; send is the only difference. The count labels stay filled
// afterwards, whereas the import clears them.
void TImportExportPage::Export(bool send) {
  cancelled_ = false;
  ShowZipCounts = true;
  ExportHooks hooks;
  hooks.Send = ImportExportPageHooks().Send;
  hooks.FolderPrompt = [this] { window_.Dirmissingalarm(); };
  hooks.Progress = Progress();
  MainWindow().SetCursor(CursorShape::PageAnimation);
  // The finished archive is judged before it replaces the old one: the page
  // repaints meanwhile.
  ZipPulseScope pulse(RepaintWhileZipWorks);
  ExportRecordSet(ComboBox2->currentText(), Prevcheck->isChecked(), send, hooks);
  // Repeats part of the sink's End for an export that stopped before its ZIP work had begun.
  ShowProgressControls(false);
  Label109->clear();
  MainWindow().SetCursor(CursorShape::Default);
}

void TImportExportPage::BImExportClick() { Export(false); }
void TImportExportPage::BImSendClick() { Export(true); }

void TImportExportPage::BImSigClick() {
  // The counts are not shown on the page, because the signature dialog gets them in its info line.
  ShowZipCounts = false;
  cancelled_ = false;
  const QString archive = Dialogs().chooseOpenFile(QStringLiteral("Signatur einsehen..."), ImportFolderPath(),
                                                   QStringLiteral("zip-Dateien (*.zip)|*.zip"));
  if (archive.isEmpty()) return;
  ZipPulseScope pulse(RepaintWhileZipWorks);
  // The result can be dropped: the function has already told the user of any refusal or missing
  // signature.
  ViewArchiveSignature(archive, Progress());
  ShowProgressControls(false);
  ClearLabels();
}

void TImportExportPage::FlatButton1Click() {
  ShowZipCounts = false;
  const QString archive = Dialogs().chooseOpenFile(QStringLiteral("KVQ-Archiv einsehen"), ImportFolderPath(),
                                                   QStringLiteral("zip-Dateien (*.zip)|*.zip"));
  if (archive.isEmpty()) return;
  const auto& viewer = ImportExportPageHooks().ArchiveViewer;
  // Without a viewer hook the click has no further effect. The viewer's answer 6 closes the tour
  // window; any other leaves the page open.
  if (viewer && viewer(archive) == 6) window_.done(TFormTourenDaten::ResultCancel);
}

// The result is handed to callers in code; the button's handler ignores it.
ImportResult TImportExportPage::BImImportClick() {
  cancelled_ = false;
  ShowZipCounts = true;
  ImportHooks hooks;
  hooks.FolderPrompt = [this] { window_.Dirmissingalarm(); };
  hooks.CurrentUserName = ImportExportPageHooks().CurrentUserName;
  hooks.Progress = Progress();
  // After unpacking, the counts go too: what was imported is told by a box.
  hooks.Progress.End = [this, end = hooks.Progress.End] {
    end();
    ClearLabels();
  };
  MainWindow().SetCursor(CursorShape::PageAnimation);
  // The page repaints while the archive is judged and its large members
  // inflate.
  ZipPulseScope pulse(RepaintWhileZipWorks);
  const ImportResult result = ImportRecordSet(hooks);
  // Needed again for an import that ended before unpacking, when the sink's End was not called.
  ShowProgressControls(false);
  ClearLabels();
  MainWindow().SetCursor(CursorShape::Default);
  return result;
}

void TImportExportPage::Image39Click() {
  // The page name begins with a slash, so UpdateUrl is expected without one at its end.
  if (!OpenInBrowser(QUrl(Options.UpdateUrl + QStringLiteral("/Tourendaten.htm"))))
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Trailvex"),
                          QStringLiteral("Standard-Browser konnte nicht aufgerufen werden."));
}

// Returned as a plain QWidget; CurrentPage gets the real type back with a dynamic_cast.
QWidget* CreateImportExportPage(TFormTourenDaten& window) { return new TImportExportPage(window); }
