/*
 * Shows pictures from a given list or a folder as a grid of thumbnails, where Mode decides the
 * source, the titles and what activating a picture does. LoadEntries collects the files, Populate
 * sorts them and fills the model with blank icons, and StartLoading has a thread pool read the
 * thumbnails, which come back to the GUI thread as queued calls. Because those calls name a row,
 * StopLoading must run before rows change; a shared stop flag and a generation number make late
 * results harmless. Read thumbnails stay in a static buffer that outlives the dialog. A chosen
 * profile is left in SelectedFile, and the result code says how the dialog ended.
 */
#include "tourdb/pictures/thumbnail_overview.h"

#include "model/file_utils.h"
#include "model/options.h"
#include "model/partial_profile_readers.h"
#include "model/recording_model.h"
#include "platform/modal_run.h"
#include "tourdb/balance/day_entry_viewer.h"
#include "tourdb/frame/outside_programs.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/pictures/picture_pdf.h"
#include "tourdb/reports/report_preview.h"
#include "widgets/window_pictures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

std::function<void(TFormThumb&)>& ShowHook() {
  static std::function<void(TFormThumb&)> hook;
  return hook;
}

const QString kGroup = QStringLiteral("4.0");
// Qt::UserRole itself carries the thumbnail image, so these start one above it.
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kDescriptionRole = Qt::UserRole + 2;

// Thumbnails read before, by file and size; used on the GUI thread only.
QHash<QString, QImage>& ThumbnailBuffer() {
  static QHash<QString, QImage> buffer;
  return buffer;
}

// The modification time is part of the key, so a file that was changed misses its old entry and is
// read again. The size is too, as each thumbnail size is a picture of its own.
QString BufferKey(const QString& path, int size) {
  return path + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') +
         QString::number(QFileInfo(path).lastModified().toMSecsSinceEpoch());
}

// Reads one thumbnail on a worker thread: the picture scaled into size ×
// size while decoding; a file that is no picture gives an empty (white)
// thumbnail.
QImage ReadThumbnail(const QString& path, int size) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  // The size usually comes from the file's header, without decoding the picture; when it is
  // unknown, the picture is read unscaled.
  const QSize full = reader.size();
  if (full.isValid() && !full.isEmpty()) {
    QSize scaled = full;
    // Pictures are shrunk but not enlarged: 4000 × 3000 for size 100 becomes 100 × 75, while 60 ×
    // 40 stays.
    if (scaled.width() > size || scaled.height() > size) scaled.scale(size, size, Qt::KeepAspectRatio);
    // A strip of 4000 × 10 would come out as 100 × 0; at least one pixel is kept on each side.
    reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
  }
  QImage image = reader.read();
  if (image.isNull()) {
    image = QImage(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
  }
  return image;
}

QString ExtensionChanged(const QString& fileName, const QString& extension) {
  const QFileInfo info(fileName);
  // Only the last extension is replaced: "a.b.jpg" becomes "a.b.kvq".
  return info.completeBaseName() + extension;
}

}  // namespace

struct TFormThumb::Entry {
  QString Path;
  QString Caption;
  QString Description;
  QDateTime Modified;
  // Position in which LoadEntries found the entry. Populate sorts by it to bring back the unsorted
  // order.
  int Source = 0;
};

ThumbnailOverviewHooks& ThumbnailHooks() {
  static ThumbnailOverviewHooks hooks;
  return hooks;
}

TFormThumb::TFormThumb(QWidget* parent)
    : QDialog(parent),
      entries_(new QList<Entry>),
      pool_(std::make_unique<QThreadPool>()),
      stop_(std::make_shared<std::atomic<bool>>(false)) {
  setObjectName(QStringLiteral("FormThumb"));
  setWindowTitle(QStringLiteral("Profilübersicht"));
  resize(760, 560);
  // Between one and four readers. The pool belongs to this dialog, so waiting for it and clearing
  // it touch no other work of the program.
  pool_->setMaxThreadCount(qBound(1, QThread::idealThreadCount(), 4));

  auto* layout = new QVBoxLayout(this);
  // "&PDF erzeugen" ends 10 pixels before the window's right edge: its panel
  // reaches at least that far, whatever margin the style would give.
  const QMargins margins = layout->contentsMargins();
  layout->setContentsMargins(std::min(margins.left(), 10), margins.top(), std::min(margins.right(), 10),
                             margins.bottom());
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(Label1);

  ThumbnailList1 = new QListView(this);
  ThumbnailList1->setObjectName(QStringLiteral("ThumbnailList1"));
  ThumbnailList1->setViewMode(QListView::IconMode);
  ThumbnailList1->setResizeMode(QListView::Adjust);
  ThumbnailList1->setMovement(QListView::Static);
  ThumbnailList1->setUniformItemSizes(true);
  ThumbnailList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ThumbnailList1->setSelectionMode(QAbstractItemView::SingleSelection);
  model_ = new QStandardItemModel(this);
  ThumbnailList1->setModel(model_);
  // Two filters are needed: keys arrive at the list itself, wheel events at its viewport.
  ThumbnailList1->installEventFilter(this);
  ThumbnailList1->viewport()->installEventFilter(this);
  layout->addWidget(ThumbnailList1, 1);

  auto* bottom = new QWidget(this);
  bottom->setObjectName(QStringLiteral("Panel1"));
  bottom->setFixedHeight(36);
  layout->addWidget(bottom);
  FlatButton1 = new QPushButton(QStringLiteral("&Abbruch"), bottom);
  FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
  FlatButton1->resize(90, 26);
  Button1 = new QPushButton(QStringLiteral("&PDF erzeugen"), bottom);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->resize(100, 26);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  // The tag is the SortOrder value. It is stored in the action as well, where UpdateMarks compares
  // it to place the check mark.
  auto addSort = [this](const char* objectName, const QString& text, int tag) {
    QAction* action = PopupMenu1->addAction(text);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setCheckable(true);
    action->setData(tag);
    connect(action, &QAction::triggered, this, [this, tag] { ApplySortOrder(tag); });
    return action;
  };
  Aufsteigend1 = addSort("Aufsteigend1", QStringLiteral("Aufsteigend"), 0);
  Absteigend1 = addSort("Absteigend1", QStringLiteral("Absteigend"), 1);
  NachDatumabsteigend1 = addSort("NachDatumabsteigend1", QStringLiteral("Nach Datum absteigend"), 2);
  NachDatumaufsteigend1 = addSort("NachDatumaufsteigend1", QStringLiteral("Nach Datum aufsteigend"), 3);
  Unsortiert1 = addSort("Unsortiert1", QStringLiteral("Unsortiert"), 4);
  N1 = PopupMenu1->addSeparator();
  N1->setObjectName(QStringLiteral("N1"));
  ProfilEinsehen1 = PopupMenu1->addAction(QStringLiteral("Profil Einsehen"));
  ProfilEinsehen1->setObjectName(QStringLiteral("ProfilEinsehen1"));
  connect(ProfilEinsehen1, &QAction::triggered, this, [this] { ViewDayEntry(); });

  ThumbnailList1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ThumbnailList1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(ThumbnailList1->viewport()->mapToGlobal(at)); });
  connect(ThumbnailList1, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { SelectRow(i.row()); });
  connect(ThumbnailList1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    SelectRow(i.row());
    ActivateSelected(QApplication::keyboardModifiers());
  });
  connect(FlatButton1, &QPushButton::clicked, this, [this] {
    // The button has two meanings: while a reload is still reading it ends the reading and leaves
    // the dialog open, otherwise it closes the dialog.
    if (reloading_ && pending_ > 0) {
      // The first press after a reload only ends the reloading.
      StopLoading();
      reloading_ = false;
      return;
    }
    done(ResultAbort);
  });
  connect(Button1, &QPushButton::clicked, this, [this] { MakePdf(); });

  if (auto settings = OpenTourDbSettings()) {
    settings->beginGroup(kGroup);
    bool ok = false;
    const int size = settings->value(QStringLiteral("Thumbs")).toInt(&ok);
    // A missing, unreadable or non-positive value leaves the default size in place.
    if (ok && size > 0) ThumbSize = size;
    settings->endGroup();
  }
  // Has to follow the reading of ThumbSize, as icon and grid size are derived from it.
  UpdateSize();
}

TFormThumb::~TFormThumb() {
  // Waits for running readers before the members go away.
  StopLoading();
  delete entries_;
}

void TFormThumb::SetShowHook(std::function<void(TFormThumb&)> hook) { ShowHook() = std::move(hook); }

int TFormThumb::ShowModal() {
  // Showing fills the list (showEvent).
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

void TFormThumb::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The list is filled at the first show only; showing the dialog again keeps the rows. Mode,
  // Files and Folder therefore have to be set before that.
  if (!filled_) Fill();
  PlaceButtons();
}

void TFormThumb::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceButtons();
}

void TFormThumb::PlaceButtons() {
  // The places count from the window's edges, not the panel's inside the
  // layout's margins.
  QWidget* panel = FlatButton1->parentWidget();
  // Example: in a window 760 wide with the panel 9 pixels in, FlatButton1 goes to 380 - 45 - 9 =
  // 326 and is centred in the window; Button1 goes to 760 - 110 - 9 = 641, so its 100 pixels end
  // 10 before the window's edge.
  const int panelLeft = panel->mapTo(this, QPoint(0, 0)).x();
  FlatButton1->move(width() / 2 - 45 - panelLeft, (panel->height() - FlatButton1->height()) / 2);
  Button1->move(width() - 110 - panelLeft, (panel->height() - Button1->height()) / 2);
}

QString TFormThumb::CountPrefix() const {
  switch (Mode) {
    case 1:
      return QStringLiteral("Karten-Previews: ");
    case 4:
      return QStringLiteral("Snapshot-Previews: ");
    case 5:
    case 6:
      return QStringLiteral("Bilder-Previews: ");
    default:
      return QStringLiteral("Profil-Previews: ");
  }
}

// The order of steps matters: the sort order and menu are settled first, then LoadEntries gathers
// the files, and Populate sorts and shows them. SelectRow comes last because it needs the finished
// rows.
void TFormThumb::Fill() {
  filled_ = true;
  SortOrder = 0;
  if (Mode != 4) {
    if (auto settings = OpenTourDbSettings()) {
      settings->beginGroup(kGroup);
      bool ok = false;
      const int order = settings->value(QStringLiteral("ThumbOrder")).toInt(&ok);
      // Values outside 0 to 4 have no menu entry, so the order stays 0, by name.
      if (ok && order >= 0 && order <= 4) SortOrder = order;
      settings->endGroup();
    }
  }
  switch (Mode) {
    case 1:
      setWindowTitle(QStringLiteral("Kartenübersicht"));
      break;
    case 4:
      setWindowTitle(QStringLiteral("Snapshotübersicht"));
      // Snapshots keep the order of their list, and with the context menu gone it cannot be
      // changed there.
      SortOrder = 4;
      ThumbnailList1->setContextMenuPolicy(Qt::NoContextMenu);
      break;
    case 5:
    case 6:
      setWindowTitle(QStringLiteral("Bilderübersicht"));
      N1->setVisible(false);
      ProfilEinsehen1->setVisible(false);
      break;
    default:
      setWindowTitle(QStringLiteral("Profilübersicht"));
      break;
  }
  LoadEntries();
  Populate();
  if (Count() > 0) {
    SelectRow(0);
    ThumbnailList1->setFocus();
  } else {
    // Without pictures there is no profile to look at, so the entry and its separator go.
    N1->setVisible(false);
    ProfilEinsehen1->setVisible(false);
  }
}

void TFormThumb::LoadEntries() {
  entries_->clear();
  auto add = [this](const QString& path, const QString& caption, const QString& description) {
    Entry e;
    e.Path = path;
    e.Caption = caption;
    e.Description = description;
    e.Modified = QFileInfo(path).lastModified();
    e.Source = int(entries_->size());
    entries_->append(e);
  };
  // A given list takes precedence; the folders further down are read only when it is empty.
  if (!Files.isEmpty()) {
    for (const QString& line : Files) {
      if (Mode == 4 && line.startsWith(QLatin1String("$Snap "))) {
        // "$Snap " + number + "-> " + path + ";" + distance + ";" + time
        const qsizetype arrow = line.indexOf(QLatin1String("-> "));
        // A line without the arrow names no path and is left out.
        if (arrow < 0) continue;
        // "$Snap 3-> D:/a.jpg;12,5;14:03" gives the caption "S3", the path "D:/a.jpg" and the
        // description "12,5;14:03", which the PDF splits at its semicolon later. Cutting at the
        // first semicolon keeps the second one inside the description.
        const QString number = line.mid(6, arrow - 6).trimmed();
        const QString rest = line.mid(arrow + 3);
        const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
        const QString path = semicolon < 0 ? rest : rest.left(semicolon);
        const QString description = semicolon < 0 ? QString() : rest.mid(semicolon + 1);
        add(path, QStringLiteral("S") + number, description);
      } else {
        // Exactly the listed entries, a missing file too (it shows an empty
        // thumbnail); a record-set overview's entry carries "$$;" and the
        // file time behind its path. Its "xx" stands for a set without
        // pictures and shows nothing.
        if (line == QLatin1String("xx")) continue;
        const qsizetype mark = line.indexOf(QLatin1String("$$;"));
        const QString path = mark < 0 ? line : line.left(mark);
        add(path, QFileInfo(path).fileName(), QString());
      }
    }
    return;
  }
  QString folder;
  QStringList patterns{QStringLiteral("*")};
  switch (Mode) {
    case 0:
      folder = Options.PreviewFolder;
      break;
    case 1:
      folder = Options.MapPictureFolder;
      break;
    case 5:
      folder = Folder;
      patterns = {QStringLiteral("*.jpg")};
      break;
    case 6:
      folder = Folder;
      break;
    default:
      // Snapshots come from the list alone, so without one the overview stays empty.
      return;
  }
  if (folder.isEmpty()) return;
  QDir dir(folder);
  // Sorted by name without regard to case, so for a folder the unsorted order is this one.
  const QFileInfoList infos = dir.entryInfoList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : infos) add(info.absoluteFilePath(), info.fileName(), QString());
}

void TFormThumb::Populate() {
  // Results under way carry row numbers of the old order and would end up at other files after the
  // sort.
  StopLoading();
  QList<Entry>& list = *entries_;
  switch (SortOrder) {
    case 0:
    case 1:
      // The sort is stable, so files with the same name from different folders keep their relative
      // order.
      std::stable_sort(list.begin(), list.end(), [this](const Entry& a, const Entry& b) {
        const int c = QString::compare(QFileInfo(a.Path).fileName(), QFileInfo(b.Path).fileName(), Qt::CaseInsensitive);
        return SortOrder == 0 ? c < 0 : c > 0;
      });
      break;
    case 2:
      std::stable_sort(list.begin(), list.end(),
                       [](const Entry& a, const Entry& b) { return a.Modified > b.Modified; });
      break;
    case 3:
      std::stable_sort(list.begin(), list.end(),
                       [](const Entry& a, const Entry& b) { return a.Modified < b.Modified; });
      break;
    default:
      std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.Source < b.Source; });
      break;
  }
  // Holds back repainting until the rows are complete.
  ThumbnailList1->setUpdatesEnabled(false);
  model_->clear();
  // Blank icons in the final size let the view lay out the grid before any picture has been read.
  QImage blank(ThumbSize, ThumbSize, QImage::Format_RGB32);
  blank.fill(palette().color(QPalette::Base));
  for (const Entry& e : list) {
    auto* item = new QStandardItem(QIcon(QPixmap::fromImage(blank)), e.Caption);
    item->setData(e.Path, kPathRole);
    item->setData(e.Description, kDescriptionRole);
    item->setToolTip(e.Path);
    model_->appendRow(item);
  }
  ThumbnailList1->setUpdatesEnabled(true);
  UpdateMarks();
  UpdateCount();
  StartLoading();
}

// Runs on the GUI thread and gives each row either its buffered image or a task in the pool.
// pending_ counts the tasks whose result is still due; since only the GUI thread changes it, it
// needs no lock.
void TFormThumb::StartLoading() {
  ++generation_;
  // A fresh flag for this run. Clearing the old one instead could wake tasks of an earlier run
  // that still share it.
  stop_ = std::make_shared<std::atomic<bool>>(false);
  pending_ = 0;
  const int size = ThumbSize;
  for (int row = 0; row < model_->rowCount(); ++row) {
    const QString path = model_->item(row)->data(kPathRole).toString();
    const QString key = BufferKey(path, size);
    const auto buffered = ThumbnailBuffer().constFind(key);
    if (buffered != ThumbnailBuffer().constEnd()) {
      model_->item(row)->setData(*buffered, Qt::UserRole);
      // A buffer hit is shown at once and is not counted in pending_.
      model_->item(row)->setIcon(QIcon(QPixmap::fromImage(*buffered)));
      continue;
    }
    ++pending_;
    const int generation = generation_;
    std::shared_ptr<std::atomic<bool>> stop = stop_;
    // Copied into the task but used only on the GUI thread, where it tells whether the dialog
    // still exists.
    QPointer<TFormThumb> self(this);
    pool_->start([self, stop, generation, row, path, size] {
      // Asked before the reading, which is the slow part, and once more before the result is
      // queued.
      if (stop->load()) return;
      const QImage image = ReadThumbnail(path, size);
      // The call is addressed to the application object, which outlives the dialog; the dialog is
      // looked up only when the call runs.
      if (stop->load()) return;
      // Handed to the GUI thread; the worker never touches the window.
      QMetaObject::invokeMethod(
          qApp,
          [self, generation, row, image] {
            if (self) self->ThumbnailRead(generation, row, image);
          },
          Qt::QueuedConnection);
    });
  }
}

// Order counts: the flag makes running tasks give up early, clear removes those not yet begun, and
// only then is the wait short. After it no reader of this dialog is running, though finished
// results may still sit in the event queue.
void TFormThumb::StopLoading() {
  if (stop_) stop_->store(true);
  if (pool_) {
    pool_->clear();
    pool_->waitForDone();
  }
  ++generation_;  // results still queued are dropped
  pending_ = 0;
}

void TFormThumb::ThumbnailRead(int generation, int row, const QImage& image) {
  // Results from before the last StopLoading carry an older generation and are dropped here.
  if (generation != generation_ || row >= model_->rowCount()) return;
  QStandardItem* item = model_->item(row);
  const QString path = item->data(kPathRole).toString();
  // The key may use the current ThumbSize: a change of size goes through Populate and so makes
  // older results invalid before they get here.
  ThumbnailBuffer().insert(BufferKey(path, ThumbSize), image);
  item->setData(image, Qt::UserRole);
  item->setIcon(QIcon(QPixmap::fromImage(image)));
  // The last result ends a reload, after which the abort button closes the dialog again.
  if (pending_ > 0 && --pending_ == 0) reloading_ = false;
}

// Waiting for the pool alone would not do: pending_ falls only when the queued results are
// delivered, which processEvents does. The loop gives up after 30 seconds.
void TFormThumb::WaitForThumbnails() {
  QElapsedTimer timer;
  timer.start();
  while (pending_ > 0 && timer.elapsed() < 30000) {
    pool_->waitForDone(20);
    QCoreApplication::processEvents();
  }
}

QImage TFormThumb::Thumbnail(int row) const {
  // A row outside the list gives a null image.
  if (row < 0 || row >= model_->rowCount()) return {};
  return model_->item(row)->data(Qt::UserRole).value<QImage>();
}

int TFormThumb::Count() const { return model_->rowCount(); }

QStringList TFormThumb::ShownFiles() const {
  QStringList list;
  for (int row = 0; row < model_->rowCount(); ++row) list << model_->item(row)->data(kPathRole).toString();
  return list;
}

// Has the same row order as ShownFiles, so both lists can be used with one index, as MakePdf does.
QStringList TFormThumb::ShownDescriptions() const {
  QStringList list;
  for (int row = 0; row < model_->rowCount(); ++row) list << model_->item(row)->data(kDescriptionRole).toString();
  return list;
}

QStringList TFormThumb::ShownCaptions() const {
  QStringList list;
  for (int row = 0; row < model_->rowCount(); ++row) list << model_->item(row)->text();
  return list;
}

void TFormThumb::UpdateCount() { Label1->setText(CountPrefix() + QString::number(Count())); }

// A checkable action flips its own mark when clicked. Setting all five from SortOrder leaves
// exactly the valid one checked.
void TFormThumb::UpdateMarks() {
  for (QAction* a : {Aufsteigend1, Absteigend1, NachDatumabsteigend1, NachDatumaufsteigend1, Unsortiert1})
    a->setChecked(a->data().toInt() == SortOrder);
}

void TFormThumb::UpdateSize() {
  ThumbnailList1->setIconSize(QSize(ThumbSize, ThumbSize));
  // The extra room is for spacing and the caption: icons of 100 get cells of 124 × 136.
  ThumbnailList1->setGridSize(QSize(ThumbSize + 24, ThumbSize + 36));
}

void TFormThumb::ApplySortOrder(int order) {
  // Choosing the current order again would uncheck its entry, so the marks are set anew although
  // nothing is sorted.
  if (order < 0 || order > 4 || order == SortOrder) {
    UpdateMarks();
    return;
  }
  SortOrder = order;
  Populate();
}

void TFormThumb::SelectRow(int row) {
  if (row < 0 || row >= Count()) return;
  const QModelIndex index = model_->index(row, 0);
  // Called for clicks too, when the index is usually current already.
  if (ThumbnailList1->currentIndex() != index) ThumbnailList1->setCurrentIndex(index);
  const QString path = model_->item(row)->data(kPathRole).toString();
  const QString name = QFileInfo(path).fileName();
  switch (Mode) {
    case 0:
      SelectedFile = ExtensionChanged(name, QStringLiteral(".kvq"));
      setWindowTitle(QStringLiteral("Profilübersicht: ") + SelectedFile);
      break;
    case 1:
      SelectedFile = ExtensionChanged(name, QStringLiteral(".kvq"));
      setWindowTitle(QStringLiteral("Kartenübersicht: ") + SelectedFile);
      break;
    case 4:
      setWindowTitle(QStringLiteral("Snapshotübersicht: ") + path);
      break;
    default:
      setWindowTitle(QStringLiteral("Bilderübersicht: ") + path);
      break;
  }
}

// In mode 1 "Mtour.jpg" leads to "tour.kvq" in the profile folder, in mode 0 "tour.jpg" does.
QString TFormThumb::ProfilePathOf(const QString& picture) const {
  QString stem = QFileInfo(picture).completeBaseName();
  if (Mode == 1) stem = stem.mid(1);  // the map picture's leading "M"
  return IncludeBackslash(Options.ProfileFolder) + stem + QStringLiteral(".kvq");
}

void TFormThumb::ActivateSelected(Qt::KeyboardModifiers modifiers) {
  // Without a current item the index is invalid and its row is -1, which the next line catches.
  const int row = ThumbnailList1->currentIndex().row();
  if (row < 0 || row >= Count()) return;
  // Ends the reading first, since the dialog may close or another window may open.
  StopLoading();
  reloading_ = false;
  const QString picture = model_->item(row)->data(kPathRole).toString();
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);
  SelectedFile = (Mode == 0 || Mode == 1) ? ProfilePathOf(picture) : picture;
  // Snapshots open as a picture in any case, the other modes only with Shift held down. The dialog
  // stays open then.
  if (Mode == 4 || ((Mode == 0 || Mode == 1 || Mode == 5 || Mode == 6) && shift)) {
    ShowPictureFile(this, picture, 0);
    return;
  }
  // The lookup works on a copy, so SelectedFile takes over the result only when the profile was
  // found.
  QString file = SelectedFile;
  if (LocateProfileFile(file)) {
    SelectedFile = file;
    done(ResultOk);
  }
}

// Opens the day entry of the selected picture's profile and acts on the way it was left: loading
// passes the profile to the caller, overlay loads it as a comparison here, and opening outside
// hands over to another program. With other results the overview stays open.
void TFormThumb::ViewDayEntry() {
  if (Mode != 0 && Mode != 1) return;
  const int row = ThumbnailList1->currentIndex().row();
  if (row < 0 || row >= Count()) return;
  QString path = ProfilePathOf(model_->item(row)->data(kPathRole).toString());
  if (!LocateProfileFile(path)) return;
  const int result = ShowDayEntry(path, QDate(), QString());
  if (result == TFormbilanzeintrag::ResultLoad) {
    SelectedFile = path;
    done(ResultOk);
  } else if (result == TFormbilanzeintrag::ResultOverlay) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The recording for the comparison has to exist before LoadCompareProfile fills it.
    EnsureCompareRecording();
    if (LoadCompareProfile(path)) {
      if (ThumbnailHooks().AfterOverlay) ThumbnailHooks().AfterOverlay();
    } else {
      // The failure was shown; the loaded recording stays without a comparison.
      ReleaseCompareRecording();
      Options.CompareMode = false;
    }
    QApplication::restoreOverrideCursor();
    // The caller has no profile to load in this case, hence the cancel result.
    done(ResultCancel);
  } else if (result == TFormbilanzeintrag::ResultOpenOutside) {
    const QString name = QFileInfo(path).completeBaseName() + QLatin1Char('.') + Options.ExternalFileExt;
    // The clipboard receives the external data path followed by the profile's base name with the
    // external extension.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(Options.ExternalDataPath + name);
    if (ThumbnailHooks().RunOutsideProgram)
      ThumbnailHooks().RunOutsideProgram();
    else
      Anwendungs(QFileInfo(path).fileName(), QString());
    done(ResultCancel);
  }
}

void TFormThumb::MakePdf() {
  const QStringList files = ShownFiles();
  if (files.isEmpty()) return;
  const QStringList descriptions = Mode == 4 ? ShownDescriptions() : QStringList();
  // Goes into the subtitle: the profile's name for snapshots, otherwise the folder of the first
  // picture shown.
  const QString name = Mode == 4 ? Options.ProfileFileName : QFileInfo(files.first()).absolutePath();
  PicturePdfControls controls;
  controls.CountLabel = Label1;
  controls.Buttons = {FlatButton1, Button1};
  controls.Owner = this;
  // Events are let through during this call, so the two buttons are passed along to be disabled;
  // otherwise a second run or a close could start in the middle of it.
  const PicturePdfResult result = BuildPicturePdf(files, descriptions, name, Mode, controls);
  // The run wrote its progress into Label1; this puts the count back.
  UpdateCount();
  // An empty Target means that no file was meant to be written, which is no error to report.
  if (result.File.isEmpty() && !result.Target.isEmpty()) ReportPdfNotWritten(result.Target, result.Error);
}

void TFormThumb::Enlarge() {
  ThumbSize += 25;
  // UpdateSize comes first so that the grid already fits the icons Populate creates. The buffer
  // keeps sizes apart, so going back to an earlier size finds its pictures there.
  UpdateSize();
  Populate();
}

void TFormThumb::Shrink() {
  // At 50 or below nothing happens: from 75 one step leads to 50, and there it ends.
  if (ThumbSize <= 50) return;
  ThumbSize -= 25;
  UpdateSize();
  Populate();
}

// With the buffer kept (F5), only new or changed files are read, as the others still match their
// key. Without it (F6) all are read again.
void TFormThumb::Reload(bool withoutBuffer) {
  if (withoutBuffer) ThumbnailBuffer().clear();
  reloading_ = true;
  LoadEntries();
  Populate();
  // When the buffer supplied all pictures, no result will arrive to end the reload, so it is ended
  // here.
  if (pending_ == 0) reloading_ = false;
}

void TFormThumb::keyPressEvent(QKeyEvent* event) {
  // The size keys count on the keypad only; plus and minus on the main keys go on to the dialog.
  const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
  if (keypad && event->key() == Qt::Key_Plus) {
    Enlarge();
  } else if (keypad && event->key() == Qt::Key_Minus) {
    Shrink();
  } else if (event->key() == Qt::Key_F5) {
    Reload(false);
  } else if (event->key() == Qt::Key_F6) {
    Reload(true);
  } else {
    QDialog::keyPressEvent(event);
  }
}

bool TFormThumb::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ThumbnailList1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Caught before the list sees them, as the view has its own use for Enter and space.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) {
      ActivateSelected(key->modifiers());
      return true;
    }
    const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
    if ((keypad && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)) || key->key() == Qt::Key_F5 ||
        key->key() == Qt::Key_F6) {
      // The list has the focus after filling, so these keys are passed on to the dialog's handler
      // directly.
      keyPressEvent(key);
      return true;
    }
  }
  if (watched == ThumbnailList1->viewport() && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers().testFlag(Qt::ShiftModifier)) {
      // Shift turns the wheel's notches on one axis; take whichever came.
      const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
      if (delta == 120)
        Enlarge();
      else if (delta == -120)
        Shrink();
      // With Shift held the event ends here even when no size step came of it, so the list does
      // not scroll as well.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Reading stops on each way out. closed_ lets the settings be written once, even if done is called
// again.
void TFormThumb::done(int result) {
  StopLoading();
  if (!closed_) {
    closed_ = true;
    if (auto settings = OpenTourDbSettings()) {
      settings->beginGroup(kGroup);
      // The order of snapshots is forced and not chosen, so it must not replace the stored one.
      if (Mode != 4) settings->setValue(QStringLiteral("ThumbOrder"), SortOrder);
      settings->setValue(QStringLiteral("Thumbs"), ThumbSize);
      settings->endGroup();
      // Writes the values out at once, so an overview opened next can read them.
      settings->sync();
    }
  }
  QDialog::done(result);
}
