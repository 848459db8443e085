/*
 * Builds the legend tab and moves its values between the widgets and the global Options: getValues
 * loads them, setvalues stores them. The symbol choices go through a working copy, Slots, so a
 * pick reaches Options only when setvalues runs. A press on a picture arrives through the event
 * filter at ImageMouseDown, which fills the one shared picture list, notes the picture's tag and
 * places the list below it. ComboBox1Choose then uses that tag to write the slot and redraw the
 * picture. Tags, slots and rows are three different numberings, joined by the two tables at the
 * top.
 */
#include "ui/settings/legend_page.h"

#include "model/options.h"
#include "model/sounds.h"
#include "model/user_symbols.h"
#include "render/render_context.h"
#include "ui/settings/colours_page.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/overlay_colours.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

// Picture tag -> symbol slot, and the rows' order of pictures top to bottom.
constexpr int kSlotOfTag[9] = {0, 3, 1, 2, 5, 6, 7, 4, 8};
// Names go by row, pictures by slot. The top row shows tag 1, so its text is SymbolNames[0], but
// its picture is slot 3, kept in Slots[2].
constexpr int kTagOfRow[8] = {1, 3, 2, 4, 5, 6, 8, 7};
constexpr int kSymbolWave = 18;

// Leaves 4 pixels free under the 16-pixel picture that paint draws.
constexpr int kSymbolItemHeight = 20;

// The picture list draws each entry as its picture alone: the entry's
// rectangle filled, the picture at its top left.
class SymbolItemLook : public QAbstractItemDelegate {
 public:
  using QAbstractItemDelegate::QAbstractItemDelegate;
  // The entry's text, its symbol number, is deliberately not drawn; only the decoration icon is.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    const QIcon picture = index.data(Qt::DecorationRole).value<QIcon>();
    picture.paint(painter, QRect(option.rect.topLeft(), QSize(16, 16)));
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), kSymbolItemHeight);
  }
};

// Without a loaded list of user symbols the count is 0, so callers need no null check.
int UserSymbolCount() {
  const SymbolImageList* symbols = CurrentRenderContext().UserSymbols;
  return symbols ? symbols->Count() : 0;
}

}  // namespace

// A tag outside 1..8 gives 0, which is no slot. Callers index with the result minus 1, so they
// must hold the tag in range first.
int SymbolSlotOfTag(int tag) { return tag >= 1 && tag <= 8 ? kSlotOfTag[tag] : 0; }

// Searches the table backwards: slot 4 is found at tag 7. A slot that is not in the table gives 0.
int SymbolTagOfSlot(int slot) {
  for (int tag = 1; tag <= 8; ++tag)
    if (kSlotOfTag[tag] == slot) return tag;
  return 0;
}

// Creates the widgets and their connections; apart from the user symbol count in the button
// caption, the values come later with getValues. The Qt parents own all the widgets, so the member
// pointers are never deleted here.
LegendPage::LegendPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  auto* surfaces = new QGroupBox(QStringLiteral("Fahrbahnbelag"), this);
  auto* surfaceGrid = new QGridLayout(surfaces);
  const char* const surfaceNames[] = {"Edit19", "Edit20", "Edit21", "Edit22"};
  const char* const panelNames[] = {"Edit8", "Edit9", "Edit17", "Edit18"};
  for (int i = 0; i < 4; ++i) {
    surfaceGrid->addWidget(new QLabel(QString::number(i + 1), surfaces), i, 0);
    SurfacePanels[i] = new QLabel(surfaces);
    SurfacePanels[i]->setObjectName(QLatin1String(panelNames[i]));
    SurfacePanels[i]->setFixedSize(20, 16);
    // A label does not fill its own background by default; without this the Window colour set in
    // getValues would not show.
    SurfacePanels[i]->setAutoFillBackground(true);
    surfaceGrid->addWidget(SurfacePanels[i], i, 1);
    SurfaceEdits[i] = new QLineEdit(surfaces);
    SurfaceEdits[i]->setObjectName(QLatin1String(surfaceNames[i]));
    SurfaceEdits[i]->setMaxLength(18);
    surfaceGrid->addWidget(SurfaceEdits[i], i, 2);
  }
  Belag1 = new QCheckBox(QStringLiteral("Fahrbahnlegende anzeigen"), surfaces);
  Belag1->setObjectName(QStringLiteral("Belag1"));
  surfaceGrid->addWidget(Belag1, 4, 0, 1, 3);
  btnTTQV = new QPushButton(QString::fromUtf8("TTQV Farbenübernahme"), surfaces);
  btnTTQV->setObjectName(QStringLiteral("btnTTQV"));
  // Stays hidden until getValues has looked at the dialog mode.
  btnTTQV->setVisible(false);
  surfaceGrid->addWidget(btnTTQV, 5, 0, 1, 3);
  layout->addWidget(surfaces);

  auto* symbols = new QGroupBox(QStringLiteral("Symbole"), this);
  symbols->setObjectName(QStringLiteral("SymbolGroup"));
  auto* symbolGrid = new QGridLayout(symbols);
  for (int row = 0; row < 8; ++row) {
    const int tag = kTagOfRow[row];
    auto* picture = new QLabel(symbols);
    picture->setObjectName(QStringLiteral("Image") + QString::number(tag));
    picture->setToolTip(QString::fromUtf8("Alternativ Symbol wählen"));
    picture->setFixedSize(20, 20);
    picture->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the press is caught in eventFilter.
    picture->installEventFilter(this);
    // Images is indexed by tag, SymbolEdits by row. In row 1 the picture has tag 3 and goes to
    // Images[2], while the edit goes to SymbolEdits[1].
    Images[tag - 1] = picture;
    SymbolEdits[row] = new QLineEdit(symbols);
    SymbolEdits[row]->setObjectName(QStringLiteral("Edit") + QString::number(23 + row));
    SymbolEdits[row]->setMaxLength(18);
    symbolGrid->addWidget(picture, row, 0);
    symbolGrid->addWidget(SymbolEdits[row], row, 1);
  }
  chkImage = new QCheckBox(QStringLiteral("Symbole &farbl. hinterlegen"), symbols);
  chkImage->setObjectName(QStringLiteral("chkImage"));
  symbolGrid->addWidget(chkImage, 8, 0, 1, 2);
  btnBenImages = new QPushButton(symbols);
  btnBenImages->setObjectName(QStringLiteral("btnBenImages"));
  symbolGrid->addWidget(btnBenImages, 9, 0, 1, 2);
  // Belongs to the group box but to no layout, because ImageMouseDown moves it under the picture
  // pressed.
  ComboBox1 = new QComboBox(symbols);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // Ten entries and a scroll bar (the program's combo list rule).
  ComboBox1->setMaxVisibleItems(10);
  ComboBox1->setIconSize(QSize(16, 16));
  ComboBox1->setItemDelegate(new SymbolItemLook(ComboBox1));
  ComboBox1->setVisible(false);
  ComboBox1->installEventFilter(this);
  layout->addWidget(symbols);

  auto* info = new QGroupBox(QStringLiteral("Toureninfos"), this);
  auto* infoGrid = new QGridLayout(info);
  Ueberschrift1 = new QCheckBox(QStringLiteral("Tournamen einblenden"), info);
  Ueberschrift1->setObjectName(QStringLiteral("Ueberschrift1"));
  Infostrans = new QCheckBox(QStringLiteral("Toureninfos transparent"), info);
  Infostrans->setObjectName(QStringLiteral("Infostrans"));
  Nettofahrzeit2 = new QCheckBox(QStringLiteral("Nettofahrzeit"), info);
  Nettofahrzeit2->setObjectName(QStringLiteral("Nettofahrzeit2"));
  lblAus = new QLabel(QStringLiteral("A&usrichtung"), info);
  lblAus->setObjectName(QStringLiteral("lblAus"));
  cboAusrichtung = new QComboBox(info);
  cboAusrichtung->setObjectName(QStringLiteral("cboAusrichtung"));
  // The order is the stored value: index 0, 1 or 2 is written to TextAlignment as it stands.
  cboAusrichtung->addItems(
      {QString::fromUtf8("linksbündig"), QStringLiteral("zentriert"), QString::fromUtf8("rechtsbündig")});
  lblAus->setBuddy(cboAusrichtung);
  infoGrid->addWidget(Ueberschrift1, 0, 0, 1, 2);
  infoGrid->addWidget(Infostrans, 1, 0, 1, 2);
  infoGrid->addWidget(Nettofahrzeit2, 2, 0, 1, 2);
  infoGrid->addWidget(lblAus, 3, 0);
  infoGrid->addWidget(cboAusrichtung, 3, 1);
  layout->addWidget(info);
  layout->addStretch(1);

  // The activated signal comes from the user's choice only, so filling the list and preselecting
  // an entry in ImageMouseDown do not count as one. It also comes when the current entry is chosen
  // again, which lets the list hide then too.
  connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int index) { ComboBox1Choose(index); });
  connect(btnBenImages, &QPushButton::clicked, this, [this] { btnBenImagesClick(); });
  connect(btnTTQV, &QPushButton::clicked, this, [this] { btnTTQVClick(); });
  connect(Infostrans, &QCheckBox::toggled, this, [this] { InfostransClick(); });
  RenewUserSymbolCaption();
}

void LegendPage::RenewUserSymbolCaption() {
  btnBenImages->setText(QStringLiteral("B&enutzerdef. Symbole [%1]").arg(UserSymbolCount()));
}

void LegendPage::getValues() {
  for (int i = 0; i < 4; ++i) SurfaceEdits[i]->setText(Options.SurfaceNames[i]);
  // The panels show what the colour page has selected at this moment, not what Options holds. When
  // that page is not found they keep their colour.
  if (ColoursPage* colours = Dialog.FindPage<ColoursPage>()) {
    QComboBox* const lists[] = {colours->FProfK, colours->FBelagB, colours->FBelagC, colours->FBelagD};
    for (int i = 0; i < 4; ++i) {
      QPalette panel = SurfacePanels[i]->palette();
      // Reads the colour from the middle of the entry's 24 x 12 icon, at (12, 6), clear of any
      // frame at its edge. With nothing selected the index is -1, and max turns it into the first
      // entry.
      panel.setColor(
          QPalette::Window,
          lists[i]->itemIcon(std::max(0, lists[i]->currentIndex())).pixmap(24, 12).toImage().pixelColor(12, 6));
      SurfacePanels[i]->setPalette(panel);
    }
  }
  Belag1->setChecked(Options.SurfaceColoring);
  btnTTQV->setVisible(Dialog.DialogMode == 1);
  for (int i = 0; i < 8; ++i) SymbolEdits[i]->setText(Options.SymbolNames[i]);
  // From here on picks change this copy; setvalues writes it back whole.
  Slots = Options.SymbolPictures;
  for (int tag = 1; tag <= 8; ++tag) setimage2(Slots[SymbolSlotOfTag(tag) - 1], tag);
  chkImage->setChecked(Options.SymbolFrames);
  Ueberschrift1->setChecked(Options.TourNameTitle);
  Infostrans->setChecked(Options.TransparentInfoBox);
  // The toggled signal is not sent when the box already had the loaded state, so the alignment
  // controls are set by hand.
  InfostransClick();
  Nettofahrzeit2->setChecked(Options.NetRidingTime);
  // A stored value above 2 selects nothing, and setvalues then leaves that value as it was.
  cboAusrichtung->setCurrentIndex(Options.TextAlignment <= 2 ? Options.TextAlignment : -1);
}

void LegendPage::setvalues() {
  for (int i = 0; i < 4; ++i) Options.SurfaceNames[i] = SurfaceEdits[i]->text();
  Options.SurfaceColoring = Belag1->isChecked();
  for (int i = 0; i < 8; ++i) Options.SymbolNames[i] = SymbolEdits[i]->text();
  Options.SymbolPictures = Slots;
  Options.SymbolFrames = chkImage->isChecked();
  Options.TourNameTitle = Ueberschrift1->isChecked();
  Options.TransparentInfoBox = Infostrans->isChecked();
  Options.NetRidingTime = Nettofahrzeit2->isChecked();
  // With no entry selected the index is -1, which must not be cast into the unsigned setting.
  if (cboAusrichtung->currentIndex() >= 0) Options.TextAlignment = quint8(cboAusrichtung->currentIndex());
}

// The alignment can be changed only while the info box is transparent; its selected value stays
// when the controls are disabled.
void LegendPage::InfostransClick() {
  lblAus->setEnabled(Infostrans->isChecked());
  cboAusrichtung->setEnabled(Infostrans->isChecked());
}

// A tag outside 1..8 or a number from 1043 on leaves the picture as it is.
void LegendPage::setimage2(int symbolNumber, int tag) {
  if (tag < 1 || tag > 8 || symbolNumber >= 1043) return;
  const QImage picture = CurrentRenderContext().SymbolPicture(symbolNumber);
  // Drawn over white, as the image lists' transparent colour shows it.
  QPixmap shown(16, 16);
  shown.fill(Qt::white);
  // The temporary painter ends with this statement, so the pixmap is finished before the label
  // takes it. A null picture leaves a plain white square.
  if (!picture.isNull()) QPainter(&shown).drawImage(0, 0, picture);
  Images[tag - 1]->setPixmap(shown);
}

// Refills the list at each press, so user symbols added in between appear in it.
void LegendPage::ImageMouseDown(int tag) {
  if (tag < 1 || tag > 8) return;
  const RenderContext& context = CurrentRenderContext();
  ComboBox1->clear();
  // With 3 user symbols the list runs from 1 to 45. Entry index n - 1 stands for symbol n, which
  // is what ComboBox1Choose relies on.
  const int count = 42 + UserSymbolCount();
  for (int number = 1; number <= count; ++number)
    ComboBox1->addItem(QIcon(QPixmap::fromImage(context.SymbolPicture(number))), QString::number(number));
  const QLabel* picture = Images[tag - 1];
  // Maps into the list's parent, as setGeometry expects. The picture is 20 pixels high, so an
  // offset of 22 starts the list 2 pixels below it.
  const QPoint at = picture->mapTo(ComboBox1->parentWidget(), QPoint(7, 22));
  ComboBox1->setGeometry(at.x(), at.y(), 43, 35);
  ComboBox1->setVisible(true);
  ComboBox1->raise();
  comboTag_ = tag;
  // Symbol 5 selects index 4; an unset slot of 0 gives -1 and selects nothing.
  ComboBox1->setCurrentIndex(Slots[SymbolSlotOfTag(tag) - 1] - 1);
  PlayWaveResource(kSymbolWave);
}

// Hides the list before the checks, so it closes even when nothing is taken. For tag 2, entry
// index 6 writes 7 into Slots[0], since tag 2 shows slot 1.
void LegendPage::ComboBox1Choose(int itemIndex) {
  ComboBox1->setVisible(false);
  if (comboTag_ < 1 || itemIndex < 0) return;
  Slots[SymbolSlotOfTag(comboTag_) - 1] = quint16(itemIndex + 1);
  setimage2(itemIndex + 1, comboTag_);
}

void LegendPage::ComboBox1Escape() {
  ComboBox1->setVisible(false);
  // The dialog's close request that follows this Escape is refused once.
  Dialog.EscInCombo = true;
  // The event filter swallows the Escape key, so the close request is made here. Without it the
  // flag would stay set and refuse a later, real cancel.
  Dialog.done(TFormPagesDlg::ResultCancel);
}

// Redraws all eight pictures afterwards, since a slot may show a user symbol that was changed
// meanwhile. With no service set, only the redraw and the caption happen.
void LegendPage::btnBenImagesClick() {
  if (const auto& open = SettingsDialogServices().OpenUserSymbols) open();
  for (int tag = 1; tag <= 8; ++tag) setimage2(Slots[SymbolSlotOfTag(tag) - 1], tag);
  RenewUserSymbolCaption();
}

void LegendPage::btnTTQVClick() { EditOverlayColours(); }

bool LegendPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ComboBox1) {
    if (event->type() == QEvent::Paint) {
      // The closed list shows its chosen entry as the picture, like the open one.
      QStylePainter painter(ComboBox1);
      QStyleOptionComboBox option;
      // initFrom takes over only the general widget state, so the parts to draw are named
      // separately.
      option.initFrom(ComboBox1);
      option.subControls = QStyle::SC_All;
      painter.drawComplexControl(QStyle::CC_ComboBox, option);
      const QRect field =
          ComboBox1->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, ComboBox1);
      ComboBox1->itemIcon(ComboBox1->currentIndex()).paint(&painter, QRect(field.topLeft(), QSize(16, 16)));
      // Ends the paint event here; the combo box's own painting would put the symbol number over
      // the picture.
      return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      ComboBox1Escape();
      return true;
    }
    // Opening the drop-down also takes the focus from the box, so it hides only when the drop-down
    // is not showing.
    if (event->type() == QEvent::FocusOut && !ComboBox1->view()->isVisible()) ComboBox1->setVisible(false);
    return false;
  }
  // Any mouse button opens the list, and the event still goes on to the base class.
  if (event->type() == QEvent::MouseButtonPress)
    for (int tag = 1; tag <= 8; ++tag)
      if (watched == Images[tag - 1]) ImageMouseDown(tag);
  return SettingsPage::eventFilter(watched, event);
}
