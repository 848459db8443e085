/*
 * Shows the entries of a zip archive in a sortable grid and hands a chosen one to the profile
 * loader or the tour import. The first show reads the archive's directory into entries_; FillGrid
 * turns it into Listing, SortByColumn orders Listing.Rows, and ShowRows copies them into the grid.
 * Grid rows and Listing.Rows share their index, so the two have to change together. Loading
 * unpacks the selected entry into the folder held by extraction_, and ForgetPrivateFolder moves
 * Options.ProfilePath off that folder before the window closes.
 */
#include "ui/pictures/archive_viewer.h"

#include "model/file_utils.h"
#include "model/fresh_recording.h"
#include "model/import_limits.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/profile_codec.h"
#include "model/profile_file.h"
#include "model/sounds.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

std::function<void(TFormArchiv&)>& ShowHook() {
  static std::function<void(TFormArchiv&)> hook;
  return hook;
}

const QStringList kLoadable = {".KVQ", ".CRP", ".TUR", ".HRM", ".TRP", ".SDF",
                               ".TRK", ".GPX", ".CRS", ".TCX", ".HST", ".TXT"};
// The rows the mouse points at as links.
const QStringList kLinked = {".KVQ", ".CRP", ".TUR", ".HRM", ".TRP", ".SDF", ".TRK", ".GPX", ".TXT"};
const QString kCorrupt = QStringLiteral("Zip-Archiv korrupt!");

// The last dot counts: "tour.old.kvq" gives ".KVQ". A name without a dot gives an empty text,
// which is in neither list, and a dot in a folder part does no harm: "v1.2/readme" gives
// ".2/README", which is in neither list as well.
QString Extension(const QString& name) {
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot).toUpper();
}

// Plain digits without grouping, because SortByColumn turns the text back into a number with
// toLongLong, which would give 0 for a grouped one.
QString SizeText(qint64 bytes) { return QString::number(bytes); }

// The sorted column's header picture: a small triangle, its point up for an
// ascending sort and down for a descending one.
QIcon SortPicture(Qt::SortOrder order) {
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(64, 64, 64));
  const QPolygonF up({QPointF(3, 11), QPointF(13, 11), QPointF(8, 5)});
  const QPolygonF down({QPointF(3, 5), QPointF(13, 5), QPointF(8, 11)});
  painter.drawPolygon(order == Qt::AscendingOrder ? up : down);
  painter.end();
  return QIcon(QPixmap::fromImage(picture));
}

// The slash after the folder keeps out a neighbour whose name begins the same: "/tmp/ab/x.kvq"
// does not lie in "/tmp/a". Both paths are made absolute and cleaned first, so "." and ".." parts
// cannot spoil the comparison.
bool LiesIn(const QString& path, const QString& folder) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  const QString inside = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
  return file.startsWith(inside);
}

}  // namespace

// An entry packed from 1000 bytes to 250 gives 1 - 0.25, so "75% ". One that grew from 100 to 110
// gives "-10% ". The zero test comes first because the size is the divisor.
QString ArchiveRatioText(qint64 compressed, qint64 uncompressed) {
  if (uncompressed == 0) return QStringLiteral("0% ");
  return QString::number(Round((1.0 - double(compressed) / double(uncompressed)) * 100)) + QStringLiteral("% ");
}

// Rows keep the order of the archive; sorting is left to SortByColumn. The byte sums are kept just
// for the full view, while ListedCount counts the rows in both views, and FormActivate uses it to
// see that the filter left nothing.
ArchiveListing ListArchiveEntries(const QList<ZipEntryInfo>& entries, bool showAll) {
  ArchiveListing listing;
  for (const ZipEntryInfo& entry : entries) {
    if (!showAll && !entry.name.contains(QLatin1String(".kvq"))) continue;
    listing.Rows.push_back({entry.name, SizeText(entry.compressedSize), SizeText(entry.uncompressedSize),
                            ArchiveRatioText(entry.compressedSize, entry.uncompressedSize),
                            entry.dateTime.toString(QStringLiteral("dd.MM.yyyy  hh:mm"))});
    ++listing.ListedCount;
    if (showAll) {
      listing.TotalCompressed += entry.compressedSize;
      listing.TotalUncompressed += entry.uncompressedSize;
    }
  }
  if (showAll) {
    // The ratio is taken from the sums, not averaged over the rows: 50 of 100 bytes and 900 of 900
    // give 950 of 1000, so "5% ". The empty last text fills the date column.
    listing.Totals = {QStringLiteral("Total: ") + QString::number(listing.ListedCount),
                      FormatFloat(QStringLiteral("#,#"), double(listing.TotalCompressed)),
                      FormatFloat(QStringLiteral("#,#"), double(listing.TotalUncompressed)),
                      listing.TotalUncompressed == 0
                          ? QStringLiteral("0 % ")
                          : ArchiveRatioText(listing.TotalCompressed, listing.TotalUncompressed),
                      QString()};
  }
  return listing;
}

bool IsLoadableArchiveEntry(const QString& name) { return kLoadable.contains(Extension(name)); }

ZipLimits ArchiveViewerLimits() {
  ZipLimits limits;
  // An entry is judged by its declared size before any of it is written,
  // and held to the same while it inflates: a profile to what 55,000
  // samples fill, any other tour to what the import reads.
  limits.MemberLimit = [](const QString& name) {
    const QString extension = Extension(name);
    // FlatButton2Click sends these same two extensions to LoadProfileFile and the rest to the
    // import. The two tests have to agree, or an entry is measured by the limit of the other
    // reader.
    if (extension == QLatin1String(".KVQ") || extension == QLatin1String(".CRP")) return MaxProfileFileBytes;
    return kImportTextLimit;
  };
  return limits;
}

bool IsLinkedArchiveEntry(const QString& name) { return kLinked.contains(Extension(name)); }

TFormArchiv::TFormArchiv(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormArchiv"));
  setWindowTitle(QStringLiteral("Archiv einsehen"));
  resize(662, 524);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 0);
  SortGrid1 = new QTableWidget(0, 5, this);
  SortGrid1->setObjectName(QStringLiteral("SortGrid1"));
  SortGrid1->setHorizontalHeaderLabels({QStringLiteral("Dateiname"), QStringLiteral("Compr. Size"),
                                        QStringLiteral("Uncompr. Size"), QStringLiteral("Ratio"),
                                        QStringLiteral("Datum/Zeit")});
  const int widths[] = {140, 110, 110, 80, 146};
  for (int column = 0; column < 5; ++column) SortGrid1->setColumnWidth(column, widths[column]);
  SortGrid1->verticalHeader()->hide();
  SortGrid1->verticalHeader()->setDefaultSectionSize(SortGrid1->verticalHeader()->defaultSectionSize() - 5);
  SortGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  SortGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  SortGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SortGrid1->setToolTip(QString::fromUtf8("Doppelklick lädt KVQ-Datei"));
  // The sorted column shows its own picture in its header.
  SortGrid1->horizontalHeader()->setSortIndicatorShown(false);
  layout->addWidget(SortGrid1, 1);
  auto* buttons = new QHBoxLayout;
  FlatButton1 = new QPushButton(QStringLiteral("&OK"), this);
  FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
  FlatButton2 = new QPushButton(QStringLiteral("&Laden"), this);
  FlatButton2->setObjectName(QStringLiteral("FlatButton2"));
  FlatButton3 = new QPushButton(QStringLiteral("&Alle"), this);
  FlatButton3->setObjectName(QStringLiteral("FlatButton3"));
  buttons->addStretch(1);
  for (QPushButton* button : {FlatButton1, FlatButton2, FlatButton3}) buttons->addWidget(button);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  layout->addSpacing(10);

  connect(FlatButton1, &QPushButton::clicked, this, [this] { done(ResultOk); });
  connect(FlatButton2, &QPushButton::clicked, this, [this] { FlatButton2Click(); });
  connect(FlatButton3, &QPushButton::clicked, this, [this] { FlatButton3Click(); });
  connect(SortGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
    if (RowCount() > 0) FlatButton2Click();
  });
  // The link cursor over the rows of entries that load with a double click.
  SortGrid1->setMouseTracking(true);
  // Mouse events go to the viewport, not to the table itself, so the filter has to sit there.
  SortGrid1->viewport()->installEventFilter(this);
  // A click sorts by the column, a second click on it the other way round.
  connect(SortGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    // A column other than sortedColumn_ starts ascending. With two or more rows FillGrid has
    // already sorted by name, so the first click on the name column turns that order round.
    const Qt::SortOrder order =
        sortedColumn_ == column && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    SortByColumn(column, order);
  });
}

TFormArchiv::~TFormArchiv() = default;

void TFormArchiv::SetShowHook(std::function<void(TFormArchiv&)> hook) { ShowHook() = std::move(hook); }

int TFormArchiv::ShowModal() {
  CentreOverMainWindow(*this);
  return ExecOrHook<TFormArchiv>(*this, ShowHook(), [this] { done(ResultOk); });
}

bool TFormArchiv::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SortGrid1->viewport() && event->type() == QEvent::MouseMove) {
    // rowAt gives -1 below the last row, and the totals row has a name without a dot, so both end
    // up with the normal cursor.
    const int row = SortGrid1->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
    const QTableWidgetItem* name = row >= 0 ? SortGrid1->item(row, 0) : nullptr;
    if (name && IsLinkedArchiveEntry(name->text()))
      SortGrid1->viewport()->setCursor(Qt::PointingHandCursor);
    else
      SortGrid1->viewport()->unsetCursor();
  }
  return QDialog::eventFilter(watched, event);
}

// activated_ keeps a later show from reading the archive again and from adding the file name to
// the title a second time.
void TFormArchiv::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!activated_) FormActivate();
}

// ZipFileName has to be set before the window is first shown. An unreadable archive leaves the
// grid empty after a message, one without entries leaves it empty without a message.
void TFormArchiv::FormActivate() {
  activated_ = true;
  setWindowTitle(windowTitle() + QStringLiteral(" (") + QFileInfo(ZipFileName).fileName() + QLatin1Char(')'));
  bool readable = false;
  entries_ = ListZipEntryInfos(ZipFileName, &readable);
  if (!readable) {
    entries_.clear();
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), kCorrupt);
    return;
  }
  if (entries_.isEmpty()) return;
  FillGrid();
  // No name passed the filter, so the press on "&Alle" switches to the full view. As entries_ is
  // not empty here, that view has at least one row.
  if (Listing.ListedCount == 0) FlatButton3Click();
}

void TFormArchiv::FillGrid() {
  Listing = ListArchiveEntries(entries_, ShowAll);
  if (Listing.Rows.size() > 1) {
    SortByColumn(0, Qt::AscendingOrder);
  } else {
    ShowRows();
  }
}

// Works on a copy, so the totals row stays out of Listing.Rows: sorting cannot move it, and
// FlatButton2Click can tell it by its index.
void TFormArchiv::ShowRows() {
  SortGrid1->setRowCount(0);
  std::vector<QStringList> rows = Listing.Rows;
  // A single entry is its own total.
  const bool totals = !Listing.Totals.isEmpty() && Listing.Rows.size() > 1;
  if (totals) rows.push_back(Listing.Totals);
  SortGrid1->setRowCount(int(rows.size()));
  for (int row = 0; row < int(rows.size()); ++row) {
    for (int column = 0; column < 5; ++column) {
      auto* item = new QTableWidgetItem(rows[size_t(row)].value(column));
      if (totals && row == int(rows.size()) - 1) {
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setForeground(Qt::gray);
      }
      SortGrid1->setItem(row, column, item);
    }
  }
  if (!rows.empty()) SortGrid1->selectRow(0);
}

void TFormArchiv::SortByColumn(int column, Qt::SortOrder order) {
  MainWindow().SetCursor(CursorShape::Hourglass);
  auto key = [column](const QStringList& row) { return row.value(column); };
  auto less = [&](const QStringList& a, const QStringList& b) {
    switch (column) {
      case 1:
      case 2:
        return key(a).toLongLong() < key(b).toLongLong();
      case 4:
        // As text the day would decide before the year. The pattern, two spaces included, has to
        // match the one ListArchiveEntries writes, or the texts give invalid dates and lose their
        // order.
        return QDateTime::fromString(key(a), QStringLiteral("dd.MM.yyyy  hh:mm")) <
               QDateTime::fromString(key(b), QStringLiteral("dd.MM.yyyy  hh:mm"));
      default:
        return key(a).compare(key(b), Qt::CaseInsensitive) < 0;
    }
  };
  std::stable_sort(Listing.Rows.begin(), Listing.Rows.end(), [&](const QStringList& a, const QStringList& b) {
    // Descending swaps the arguments instead of negating the result: equal rows then still compare
    // as equal, which stable_sort needs, and keep the order of the previous sort.
    return order == Qt::AscendingOrder ? less(a, b) : less(b, a);
  });
  sortedColumn_ = column;
  sortOrder_ = order;
  SortGrid1->horizontalHeader()->setSortIndicator(column, order);
  for (int each = 0; each < SortGrid1->columnCount(); ++each)
    if (QTableWidgetItem* header = SortGrid1->horizontalHeaderItem(each))
      header->setIcon(each == column ? SortPicture(order) : QIcon());
  ShowRows();
  MainWindow().SetCursor(CursorShape::Default);
}

void TFormArchiv::FlatButton3Click() {
  PlayWaveResource(17);
  ShowAll = !ShowAll;
  FlatButton3->setText(ShowAll ? QStringLiteral("&Datas") : QStringLiteral("&Alle"));
  FillGrid();
}

QStringList TFormArchiv::RowTexts(int row) const {
  QStringList texts;
  for (int column = 0; column < 5; ++column) {
    const QTableWidgetItem* item = SortGrid1->item(row, column);
    texts << (item ? item->text() : QString());
  }
  return texts;
}

int TFormArchiv::RowCount() const { return SortGrid1->rowCount(); }

// The loop runs on after a match, so of two entries with the same name the last one stays
// selected; without a match the selection stays as it was.
void TFormArchiv::SelectEntry(const QString& name) {
  for (int row = 0; row < RowCount(); ++row)
    if (RowTexts(row).value(0) == name) SortGrid1->selectRow(row);
}

QString TFormArchiv::ExtractionFolder() const { return extraction_ ? extraction_->Path() : QString(); }

void TFormArchiv::FlatButton2Click() {
  const int row = SortGrid1->currentRow();
  // Comparing with Listing.Rows and not with the grid's row count shuts out the totals row, which
  // lies one past the last entry.
  if (!LoadEnabled || row < 0 || row >= int(Listing.Rows.size())) return;
  const QString name = RowTexts(row).value(0);
  if (!IsLoadableArchiveEntry(name)) return;

  MainWindow().SetCursor(CursorShape::Hourglass);
  MainWindow().ProcessEvents();
  // Only this entry, into the window's own folder; a name that would land
  // outside it, or a failed extraction, loads nothing.
  if (!extraction_) extraction_ = std::make_unique<PrivateZipExtraction>();
  extraction_->SetLimits(ArchiveViewerLimits());
  // The conditions run from left to right and stop at the first failure, so the name is checked
  // before the archive is touched. The last two demand that nothing was rejected and exactly one
  // file came out, since first() below relies on it.
  const bool extracted =
      IsSafeZipEntryName(name) && extraction_->IsValid() &&
      extraction_->ExtractMembers(ZipFileName, [&name](const QString& member) { return member == name; }) &&
      extraction_->Rejected().isEmpty() && extraction_->Extracted().size() == 1;
  if (!extracted) {
    MainWindow().SetCursor(CursorShape::Default);
    // A limit names the entry and the limit; it does not call the archive
    // corrupt.
    const ZipProblem problem = extraction_->Problem();
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          ZipProblemIsLimit(problem) ? ZipRefusalText(problem, extraction_->Error()) : kCorrupt);
    return;
  }
  const QString path = extraction_->Extracted().first();
  Options.ForTourDatabase = false;
  const QString extension = Extension(name);
  if (extension == QLatin1String(".KVQ") || extension == QLatin1String(".CRP")) {
    // When ChangeAbfrage returns false, nothing is loaded and the window stays open with the
    // normal cursor.
    if (MainWindow().ChangeAbfrage()) {
      // The private folder goes with the window: the recent files get
      // nothing of it.
      LoadProfileFile(true, false, path);
      ForgetPrivateFolder();
      MainWindow().SetCursor(CursorShape::Default);
      done(ResultLoaded);
      return;
    }
  } else {
    hide();
    NameImportFile(path);
    MainWindow().Import(false, true, false, false, true, QString());
    ForgetPrivateFolder();
    MainWindow().SetCursor(CursorShape::Default);
    done(ResultLoaded);
    return;
  }
  MainWindow().SetCursor(CursorShape::Default);
}

void TFormArchiv::ForgetPrivateFolder() {
  // What was loaded from the archive belongs in the profile folder: a later
  // "Speichern" writes there under the entry's name.
  if (!LiesIn(Options.ProfilePath, ExtractionFolder())) return;
  // Just the folder changes: "ride.kvq" in the private folder becomes "ride.kvq" in
  // Options.ProfileFolder. The file itself is not copied here.
  Options.ProfilePath = IncludeBackslash(Options.ProfileFolder) + QFileInfo(Options.ProfilePath).fileName();
  MainWindow().UpdateMainCaption();
}

// The window lives inside this function, and the folder with the extracted entry goes with it, so
// the caller gets a result code (6 after a load) and no path.
int RunArchiveViewer(const QString& archive) {
  TFormArchiv viewer(DialogParentWindow());
  viewer.ZipFileName = archive;
  return viewer.ShowModal();
}
