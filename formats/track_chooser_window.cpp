/*
 * Lists the tracks of a GPS file in a tree, lets the user check those to import and returns their
 * keys. SelectGpsTracks drives it: it lists the tracks, refuses a file with too many, then takes
 * the preselection at once or fills the form and shows it. Nodes go by number, 0 for the root and
 * n for the track at n - 1 in trackLines_, so tree and list must stay in step. The click, key and
 * menu handlers change a node's state through SetState, and the import button collects the keys of
 * the checked nodes.
 */
#include "formats/track_chooser_window.h"

#include "formats/xml_text.h"

#include "model/main_window_services.h"
#include "model/sounds.h"
#include "model/string_utils.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/modal_loop.h"
#include "platform/modal_run.h"
#include "render/image_lists.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

TrackChooserHook& ChooserHook() {
  static TrackChooserHook hook;
  return hook;
}

bool gTakePreselection = false;

// The state is kept apart from the visible check mark, because StateChecked and StateRadioOn both
// show as a checked box and could not be told apart from it.
constexpr int StateRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;

// The pictures of ImageList1: 0 running, 1 biking (and courses), 7 other
// sports, 8 multisport, 9 GPS tracks; drawn from the program's symbols.
QIcon NodeIcon(int image) {
  static const QVector<QImage> symbols = BuiltInSymbolList();
  int symbol = -1;
  switch (image) {
    case 0:
      symbol = 15;
      break;  // hiker
    case 1:
      symbol = 6;
      break;  // bike
    case 7:
      symbol = 14;
      break;  // finish flag
    case 8:
      symbol = 44;
      break;  // rider
    case 9:
      symbol = 16;
      break;  // start flag
    default:
      break;
  }
  if (symbol < 0 || symbol >= symbols.size()) return {};
  return QIcon(QPixmap::fromImage(symbols.at(symbol)));
}

// Takes the kind of a single track, not that of the file, so tracks of one file can carry
// different pictures; -1 means none.
int ImageOfKind(int kind) {
  switch (kind) {
    case 0:
    case 2:
      return 1;
    case 1:
      return 0;
    case 3:
      return 7;
    case 4:
      return 8;
    case 10:
    case 11:
      return 9;
    default:
      return -1;
  }
}

// The date "yyyy.mm.dd" as "dd.mm.yyyy".
QString DateOf(const QString& field) {
  const QStringView f(field);
  // CharsAt counts from 1: in "2024.05.17" the day stands at 9, the month at 6 and the year at 1,
  // giving "17.05.2024".
  return CharsAt(f, 9, 2).toString() + QLatin1Char('.') + CharsAt(f, 6, 2).toString() + QLatin1Char('.') +
         CharsAt(f, 1, 4).toString();
}

// ", 12.35 km" of a distance in metres; ", NTD" when the device has none.
QString DistanceOf(const QString& metres) {
  if (metres.isEmpty()) return {};
  if (metres == QLatin1String("-1")) return QStringLiteral(", NTD");
  double value = 0;
  if (!ParseGpsNumber(metres, value)) return QStringLiteral(", 0 km");
  // 12500 metres become ", 12.50 km"; the guard keeps the decimal point independent of the format
  // settings in force.
  const DecimalPointGuard point;
  return QStringLiteral(", ") + FormatFloat(QStringLiteral("0.00"), value / 1000.0) + QStringLiteral(" km");
}

// The kind here is the file's and decides which fields stand in the brackets. PreselectedGpsTracks
// reads this text too, so a change to its layout can change which tracks are checked beforehand.
QString NodeTextOf(const GpsTrackEntry& entry, int index, int kind) {
  const QString tour = QStringLiteral("Tour %1").arg(index + 1);
  // Names of the XML files stand as written, entities, character references
  // and CDATA sections included (the key must match the reader's); the
  // chooser shows them as the import names the tour. PCX5 names are plain
  // text.
  switch (kind) {
    case 1:
      return tour + QStringLiteral(" (") + DateOf(entry.Field1) + QStringLiteral(", ") + entry.Field2 +
             DistanceOf(entry.Distance) + QLatin1Char(')');
    case 10:
      return tour + QStringLiteral(" (") + entry.Field1 + QLatin1Char(')');
    case 11:
      return tour + QStringLiteral(" (") + XmlNameText(entry.Field1, XmlEntities::Decoded) + QStringLiteral(") -> ") +
             (entry.Field2.isEmpty() ? QStringLiteral("n.v.") : entry.Field2);
    default:
      return ShownXmlTrackName(entry.Key) + QStringLiteral(" (") +
             DateOf(entry.Field1) + QStringLiteral(", ") + entry.Field2 + DistanceOf(entry.Distance) + QLatin1Char(')');
  }
}

// Lets the tree find where the delegate draws a node's check mark.
class StateImageDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The option is taken by value because initStyleOption fills it in. The rectangle comes from the
  // style, so it matches the mark as drawn; an item without a check mark gives an empty one, which
  // contains no point.
  QRect StateRect(QStyleOptionViewItem option, const QModelIndex& index) const {
    initStyleOption(&option, index);
    if (!(option.features & QStyleOptionViewItem::HasCheckIndicator)) return {};
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
  }
};

// The tree reports a click on a node's check mark; a click elsewhere only
// selects, as a tree does.
class GpsTrackTree : public QTreeWidget {
 public:
  explicit GpsTrackTree(QWidget* parent) : QTreeWidget(parent), delegate_(new StateImageDelegate(this)) {
    setItemDelegate(delegate_);
  }

  std::function<void(QTreeWidgetItem* item, bool keepOthers)> StateImageClicked;

  QRect StateRect(QTreeWidgetItem* item) const {
    if (!item) return {};
    const QModelIndex index = indexFromItem(item);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The style lays the check mark out inside this rectangle, so the row's place in the viewport
    // has to be set before asking.
    option.rect = visualRect(index);
    return delegate_->StateRect(option, index);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && StateImageClicked) {
      const QPoint at = event->position().toPoint();
      QTreeWidgetItem* item = itemAt(at);
      if (item && StateRect(item).contains(at))
        StateImageClicked(item, (event->modifiers() & Qt::ControlModifier) != 0);
    }
    QTreeWidget::mouseReleaseEvent(event);
  }

 private:
  StateImageDelegate* delegate_;
};

}  // namespace

TFormGPSRo::TFormGPSRo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormGpsRo"));
  setWindowTitle(QStringLiteral("GPS basierte Daten importieren"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  resize(420, 380);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  panel1_ = new QFrame(this);
  panel1_->setObjectName(QStringLiteral("Panel1"));
  panel1_->setFrameShape(QFrame::StyledPanel);
  auto* top = new QHBoxLayout(panel1_);
  top->setContentsMargins(8, 4, 8, 4);
  label1_ = new QLabel(QStringLiteral("Historie"), panel1_);
  label1_->setObjectName(QStringLiteral("Label1"));
  QFont bold = label1_->font();
  bold.setBold(true);
  label1_->setFont(bold);
  top->addWidget(label1_);
  layout->addWidget(panel1_);

  auto* tree = new GpsTrackTree(this);
  treeView1_ = tree;
  treeView1_->setObjectName(QStringLiteral("TreeView1"));
  treeView1_->setHeaderHidden(true);
  treeView1_->setColumnCount(1);
  treeView1_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The tree and both buttons share this filter, so Ctrl+A works whichever of them has the focus.
  treeView1_->installEventFilter(this);
  layout->addWidget(treeView1_, 1);
  tree->StateImageClicked = [this](QTreeWidgetItem* item, bool keepOthers) {
    // A child index of 0 is node 1; the root becomes node 0, which ToggleTrackCheck ignores.
    const int node = item == Node(0) ? 0 : Node(0)->indexOfChild(item) + 1;
    ToggleTrackCheck(node, keepOthers);
  };
  // A double click imports what is checked, which need not be the row under the mouse.
  connect(treeView1_, &QTreeWidget::itemDoubleClicked, this, [this] { FlatButton1Click(); });

  popupMenu1_ = new QMenu(this);
  popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
  QAction* all = popupMenu1_->addAction(QStringLiteral("Alle selektieren"));
  all->setObjectName(QStringLiteral("AlleSelektieren1"));
  connect(all, &QAction::triggered, this, [this] { AlleSelektieren1Click(); });
  QAction* none = popupMenu1_->addAction(QStringLiteral("Alle deselektieren"));
  none->setObjectName(QStringLiteral("alledeselektieren1"));
  connect(none, &QAction::triggered, this, [this] { alledeselektieren1Click(); });
  connect(treeView1_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popupMenu1_->popup(treeView1_->viewport()->mapToGlobal(at)); });

  panel3_ = new QFrame(this);
  panel3_->setObjectName(QStringLiteral("Panel3"));
  panel3_->setFixedHeight(40);
  flatButton1_ = new QPushButton(QStringLiteral("&Importieren"), panel3_);
  flatButton1_->setObjectName(QStringLiteral("FlatButton1"));
  flatButton1_->setToolTip(QStringLiteral("GPS Daten importieren"));
  flatButton1_->setDefault(true);
  flatButton1_->resize(100, 26);
  flatButton1_->installEventFilter(this);
  connect(flatButton1_, &QPushButton::clicked, this, [this] { FlatButton1Click(); });
  flatButton2_ = new QPushButton(QStringLiteral("S&chließen"), panel3_);
  flatButton2_->setObjectName(QStringLiteral("FlatButton2"));
  flatButton2_->resize(100, 26);
  flatButton2_->installEventFilter(this);
  connect(flatButton2_, &QPushButton::clicked, this, [this] { FlatButton2Click(); });
  layout->addWidget(panel3_);

  // The root node, the parent of every track.
  auto* root = new QTreeWidgetItem(treeView1_);
  root->setText(0, QStringLiteral("Tracks"));
  // The root never gets a check state, so it shows no mark and a click on it toggles nothing. Node
  // relies on this item being the first top-level one.
  root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

TFormGPSRo::~TFormGPSRo() = default;

// Gives null for a number outside the tree, which the getters below turn into an empty text, a
// zero state or image -1; SetState accepts null too.
QTreeWidgetItem* TFormGPSRo::Node(int node) const {
  QTreeWidgetItem* root = treeView1_->topLevelItem(0);
  if (node == 0 || !root) return root;
  return node > 0 && node <= root->childCount() ? root->child(node - 1) : nullptr;
}

// The root is counted, so with 3 tracks the result is 4 and the loops over tracks run from node 1
// to 3.
int TFormGPSRo::NodeCount() const {
  QTreeWidgetItem* root = treeView1_->topLevelItem(0);
  return root ? root->childCount() + 1 : 0;
}

QString TFormGPSRo::NodeText(int node) const {
  QTreeWidgetItem* item = Node(node);
  return item ? item->text(0) : QString();
}

int TFormGPSRo::NodeState(int node) const {
  QTreeWidgetItem* item = Node(node);
  return item ? item->data(0, StateRole).toInt() : 0;
}

int TFormGPSRo::NodeImage(int node) const {
  QTreeWidgetItem* item = Node(node);
  return item ? item->data(0, ImageRole).toInt() : -1;
}

QRect TFormGPSRo::StateImageRect(int node) const {
  return static_cast<GpsTrackTree*>(treeView1_)->StateRect(Node(node));
}

// Writes the stored state and the visible mark together; setting only one would let the display
// and the imported selection drift apart.
void TFormGPSRo::SetState(QTreeWidgetItem* item, int state) {
  if (!item) return;
  item->setData(0, StateRole, state);
  item->setCheckState(0, state == StateChecked || state == StateRadioOn ? Qt::Checked : Qt::Unchecked);
}

void TFormGPSRo::FillGpsTrackTree(const QList<GpsTrackEntry>& lines, int kind) {
  // Kept for FlatButton1Click, which finds the key of node n at n - 1, so nodes must be added in
  // this order and none left out.
  trackLines_ = lines;
  FileKind = kind;
  QTreeWidgetItem* root = Node(0);
  root->setText(0, QStringLiteral("Tracks"));
  qDeleteAll(root->takeChildren());
  switch (kind) {
    case 0:
      label1_->setText(QStringLiteral("CRS-Kursdaten"));
      break;
    case 1:
      label1_->setText(QStringLiteral("HST-Historie"));
      break;
    case 2:
      label1_->setText(QStringLiteral("TCX-Kursdaten"));
      break;
    case 3:
      label1_->setText(QStringLiteral("TCX-Historie"));
      break;
    case 10:
      label1_->setText(QStringLiteral("PCX5-Trackdaten"));
      break;
    case 11:
      label1_->setText(QStringLiteral("GPX-Trackdaten"));
      break;
    default:
      break;
  }
  // Worked out for the whole list beforehand, since a later track can cause the one before it to
  // be checked.
  const QList<bool> checked = PreselectedGpsTracks(lines, kind);
  // One picture per image, shared by the nodes: a picture of its own per
  // node cost more than the node.
  std::array<QIcon, 10> icons;
  for (int i = 0; i < lines.size(); ++i) {
    auto* item = new QTreeWidgetItem(root);
    // Without the user-checkable flag Qt does not flip the mark itself; the state changes only
    // through SetState.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setText(0, NodeTextOf(lines.at(i), i, kind));
    // ImageOfKind gives at most 9, which fits the 10 places of icons; a larger image number would
    // need a larger array, as at() throws beyond its end.
    const int image = ImageOfKind(lines.at(i).Kind);
    item->setData(0, ImageRole, image);
    if (image >= 0) {
      QIcon& icon = icons.at(std::size_t(image));
      if (icon.isNull()) icon = NodeIcon(image);
      item->setIcon(0, icon);
    }
    SetState(item, checked.at(i) ? StateChecked : StateUnchecked);
  }
  treeView1_->expandAll();
  if (root->childCount() > 0) treeView1_->setCurrentItem(root->child(root->childCount() - 1));
}

QList<bool> PreselectedGpsTracks(const QList<GpsTrackEntry>& lines, int kind) {
  QList<bool> checked(lines.size(), false);
  if (lines.isEmpty()) return checked;
  // The last track is checked in any case, so a list that isn't empty never yields an empty
  // preselection.
  checked.last() = true;
  QString before;
  for (int i = 0; i < lines.size(); ++i) {
    const QString text = NodeTextOf(lines.at(i), i, kind);
    if (text.toUpper().contains(QStringLiteral("ACTIVE LOG"))) {
      checked[i] = true;
    } else if (i > 0 && !text.isEmpty() && checked.at(i)) {
      // The track before with the same date and start time (the 16
      // characters after the opening bracket) belongs to the same tour.
      const int from = text.indexOf(QLatin1Char('(')) + 2;
      if (StrCopyFrom(text, from, 16) == StrCopyFrom(before, from, 16)) checked[i - 1] = true;
    }
    before = text;
  }
  return checked;
}

void TFormGPSRo::ToggleTrackCheck(int node, bool keepOthers) {
  QTreeWidgetItem* item = Node(node);
  if (!item || node == 0) return;
  if (!keepOthers) {
    for (int other = 1; other < NodeCount(); ++other) {
      if (NodeState(other) == StateChecked) SetState(Node(other), StateUnchecked);
    }
  }
  // Read after the clearing above, which includes the clicked node: a plain click on a checked
  // track therefore clears it and checks it again, and only a click with keepOthers can uncheck
  // it.
  const int state = NodeState(node);
  if (state == StateUnchecked) {
    SetState(item, StateChecked);
  } else if (state == StateChecked) {
    SetState(item, StateUnchecked);
  } else if (state == StateRadioOff) {
    // Radio states form one group across all tracks: the node that was on goes off before this one
    // goes on. A click on a node already on leaves it on.
    for (int other = 1; other < NodeCount(); ++other) {
      const int s = NodeState(other);
      if (s == StateRadioOff || s == StateRadioOn) SetState(Node(other), StateRadioOff);
    }
    SetState(item, StateRadioOn);
  }
}

void TFormGPSRo::SetAll(bool checked) {
  for (int node = 1; node < NodeCount(); ++node) SetState(Node(node), checked ? StateChecked : StateUnchecked);
}

// The first track decides: if it is checked all are cleared, otherwise all are checked. Without
// tracks nothing happens.
void TFormGPSRo::ToggleAllTracks() { SetAll(NodeState(1) != StateChecked); }

void TFormGPSRo::AlleSelektieren1Click() { SetAll(true); }

void TFormGPSRo::alledeselektieren1Click() { SetAll(false); }

void TFormGPSRo::FlatButton1Click() {
  SelectedTracks.clear();
  for (int node = 1; node < NodeCount(); ++node) {
    const int state = NodeState(node);
    if ((state == StateChecked || state == StateRadioOn) && node - 1 < trackLines_.size())
      SelectedTracks << trackLines_.at(node - 1).Key;
  }
  // Importing with nothing checked ends like a cancel, so ResultOk from here comes with at least
  // one key.
  done(SelectedTracks.isEmpty() ? ResultAbort : ResultOk);
}

void TFormGPSRo::FlatButton2Click() { done(ResultAbort); }

void TFormGPSRo::reject() { done(ResultAbort); }

int TFormGPSRo::ShowModal() {
  if (const TrackChooserHook& hook = ChooserHook()) {
    // The hook works on the shown form without a modal loop. Abort is preset and also applied when
    // the hook leaves the form open, so the hook has to end the form itself to get another result.
    setResult(ResultAbort);
    show();
    hook(*this);
    if (isVisible()) done(ResultAbort);
    return result();
  }
  return RunDialog(*this, [this] { done(ResultAbort); });
}

void TFormGPSRo::PlaceBelowPageBar() {
  QPoint mainTopLeft;
  QPoint belowPageCounter;
  if (MainWindow().GetToolWindowAnchors(mainTopLeft, belowPageCounter)) PlaceAtAnchor(*this, belowPageCounter);
}

void TFormGPSRo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  PlaceBelowPageBar();
  flatButton1_->setFocus();
}

void TFormGPSRo::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // panel3_ has no layout, so its buttons are placed by hand from the right edge. At a width of
  // 420 the close button stands at x = 310 and the import button at 180, both at y = (40 - 26) / 2
  // = 7.
  const int top = (panel3_->height() - flatButton2_->height()) / 2;
  flatButton2_->move(width() - 110, top);
  flatButton1_->move(flatButton2_->x() - 130, top);
}

bool TFormGPSRo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = (key->modifiers() & Qt::ControlModifier) != 0;
    // Returning true keeps the key from the focused widget, which could otherwise act on it as
    // well.
    if (ctrl && key->key() == Qt::Key_A) {
      ToggleAllTracks();
      return true;
    }
    // Space is caught for the tree only, so on a button it still presses the button. On the root
    // it is swallowed without effect, and with Ctrl the other check marks stay.
    if (watched == treeView1_ && key->key() == Qt::Key_Space) {
      QTreeWidgetItem* current = treeView1_->currentItem();
      QTreeWidgetItem* root = Node(0);
      if (current && current != root) ToggleTrackCheck(root->indexOfChild(current) + 1, ctrl);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

QString TooManyTracksText(const QString& fileName) {
  // The arg call fills only the second literal, in both places of %1; the file name is joined
  // outside it, so a "%1" in a name stays as it is.
  return QStringLiteral("\rDie Datei ") + QDir::toNativeSeparators(fileName) +
         QStringLiteral(
             " wird nicht importiert:\r\nSie enthält mehr als %1 Tracks, eine Aufzeichnung aber höchstens "
             "%1 Datenpunkte.")
             .arg(kMaxListedTracks);
}

// Setting an empty hook brings the modal dialog back.
void SetTrackChooserHook(TrackChooserHook hook) { ChooserHook() = std::move(hook); }

void SetTrackChooserTakesPreselection(bool on) { gTakePreselection = on; }

// True tells the caller to go on, with an empty selection when no track was listed; false means
// that the choice was cancelled or the file refused. The keys come in the order of the list.
bool SelectGpsTracks(GpsLines& Lines, int RequestedKind, QStringList& SelectedTracks, int& DetectedKind,
                     const QString& FileName) {
  DetectedKind = 0;
  QList<GpsTrackEntry> tracks;
  const int count = ListTracksInFile(Lines, tracks, FileName, RequestedKind, DetectedKind);
  SelectedTracks.clear();
  if (count == 0) return true;
  if (tracks.size() > kMaxListedTracks) {
    // Not even one sample a track would fit: refused before the window
    // would hold a node for each of them.
    PlayWaveResource(10);
    Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"), TooManyTracksText(FileName));
    return false;
  }
  if (gTakePreselection) {
    const QList<bool> checked = PreselectedGpsTracks(tracks, DetectedKind);
    for (int i = 0; i < tracks.size(); ++i)
      if (checked.at(i)) SelectedTracks << tracks.at(i).Key;
    return !SelectedTracks.isEmpty();
  }
  TFormGPSRo form(DialogParentWindow());
  form.FillGpsTrackTree(tracks, DetectedKind);
  if (form.ShowModal() == TFormGPSRo::ResultOk) {
    SelectedTracks = form.SelectedTracks;
    return true;
  }
  return false;
}
