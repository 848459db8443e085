/*
 * Builds a modal dialog in code and keeps the chosen picture format and size in its widgets, with
 * no second copy. A caller sets the presets first, then calls ShowModal, then reads the format,
 * height and width back from the same widgets, which stay filled after closing. Each size change
 * leads to MarkSizeDifference, which compares the fields with the chart size in Options and makes
 * the group caption bold or regular. Enter is caught by an event filter, so it moves through the
 * fields instead of confirming.
 */
#include "ui/smalldialogs/form_photo_series.h"

#include "model/options.h"
#include "platform/modal_run.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The function-local static is built on first use and shared by all instances, so a hook set
// before a dialog exists still reaches it.
std::function<void(TFormPShots&)>& ShowHook() {
  static std::function<void(TFormPShots&)> hook;
  return hook;
}

constexpr int kPreviewHeight = 153;
constexpr int kPreviewWidth = 273;

}  // namespace

TFormPShots::TFormPShots(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormPShots"));
  setWindowTitle(QStringLiteral("Profil-Fotos anfertigen"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Image1"));
  picture->setPixmap(style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(48, 48));
  top->addWidget(picture, 0, Qt::AlignTop);
  RichEdit1 = new QLabel(QStringLiteral("<p>Diese Funktion fertigt vollautomatisch Screenshots der Höhenprofile "
                                        "aller gewählten Touren an.</p><p>Wählen Sie das Ausgabeformat und die "
                                        "Größe der Bilder.</p>"),
                         this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setTextFormat(Qt::RichText);
  RichEdit1->setWordWrap(true);
  top->addWidget(RichEdit1, 1);
  layout->addLayout(top);

  auto* formatGroup = new QGroupBox(QStringLiteral("Ausgabe&format"), this);
  formatGroup->setObjectName(QStringLiteral("RadioGroup1"));
  auto* formatLayout = new QHBoxLayout(formatGroup);
  auto* formats = new QButtonGroup(formatGroup);
  FormatBmp = new QRadioButton(QStringLiteral("BMP"), formatGroup);
  FormatJpg = new QRadioButton(QStringLiteral("JPG"), formatGroup);
  FormatPng = new QRadioButton(QStringLiteral("PNG"), formatGroup);
  // The ids follow the list order, BMP 0, JPG 1, PNG 2, the same numbers FormatIndex returns.
  // Change both together.
  int id = 0;
  for (QRadioButton* button : {FormatBmp, FormatJpg, FormatPng}) {
    button->setObjectName(QStringLiteral("RadioGroup1") + button->text());
    formats->addButton(button, id++);
    formatLayout->addWidget(button);
  }
  FormatJpg->setChecked(true);
  layout->addWidget(formatGroup);

  GroupBox1 = new QGroupBox(QStringLiteral("&Skalierung"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* sizeLayout = new QFormLayout(GroupBox1);
  RxSpinEdit1 = new QSpinBox(GroupBox1);
  RxSpinEdit1->setObjectName(QStringLiteral("RxSpinEdit1"));
  RxSpinEdit2 = new QSpinBox(GroupBox1);
  RxSpinEdit2->setObjectName(QStringLiteral("RxSpinEdit2"));
  // setValue clamps to this range, so a preset of 0 becomes 1 and 20000 becomes 10000.
  for (QSpinBox* spin : {RxSpinEdit1, RxSpinEdit2}) spin->setRange(1, 10000);
  auto* heightLabel = new QLabel(QStringLiteral("Höhe"), GroupBox1);
  auto* widthLabel = new QLabel(QStringLiteral("Breite"), GroupBox1);
  sizeLayout->addRow(heightLabel, RxSpinEdit1);
  sizeLayout->addRow(widthLabel, RxSpinEdit2);
  PreviewSizeButton = new QPushButton(QStringLiteral("&Preview-Size"), GroupBox1);
  PreviewSizeButton->setObjectName(QStringLiteral("PreviewSizeButton"));
  // Push buttons in a dialog are auto-default by default and would take over the default role from
  // OK on getting focus.
  PreviewSizeButton->setAutoDefault(false);
  sizeLayout->addRow(PreviewSizeButton);
  layout->addWidget(GroupBox1);

  // The group's font changes with the size; what it holds keeps its own
  // regular font.
  QFont regular = QApplication::font(GroupBox1);
  // Setting the weight explicitly, even to not bold, stops the children from inheriting the
  // group's bold font later. The loop below has to run after the group's widgets exist, as it
  // reaches just those already created.
  regular.setBold(false);
  for (QWidget* inside : GroupBox1->findChildren<QWidget*>()) inside->setFont(regular);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OkButton = new QPushButton(QStringLiteral("&OK"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setAutoDefault(false);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);

  connect(OkButton, &QPushButton::clicked, this, [this] { done(ResultOk); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(ResultCancel); });
  connect(PreviewSizeButton, &QPushButton::clicked, this, [this] { SetPictureSize(kPreviewHeight, kPreviewWidth); });
  connect(RxSpinEdit1, &QSpinBox::valueChanged, this, [this] { MarkSizeDifference(); });
  connect(RxSpinEdit2, &QSpinBox::valueChanged, this, [this] { MarkSizeDifference(); });

  // findChildren is recursive, so the line edits inside the spin boxes get the filter too. Push
  // buttons are left out so that Enter still reaches them. This has to stay behind the creation of
  // all widgets.
  for (QWidget* child : findChildren<QWidget*>()) {
    if (qobject_cast<QPushButton*>(child)) continue;
    child->installEventFilter(this);
  }
  MarkSizeDifference();
}

void TFormPShots::SetShowHook(std::function<void(TFormPShots&)> hook) { ShowHook() = std::move(hook); }

// JPG is the fallback: with neither BMP nor PNG checked the answer is 1.
int TFormPShots::FormatIndex() const {
  if (FormatBmp->isChecked()) return 0;
  if (FormatPng->isChecked()) return 2;
  return 1;
}

// Any index other than 0 and 2 selects JPG, so SetFormatIndex(7) makes FormatIndex return 1.
void TFormPShots::SetFormatIndex(int index) {
  (index == 0 ? FormatBmp : index == 2 ? FormatPng : FormatJpg)->setChecked(true);
}

int TFormPShots::PictureHeight() const { return RxSpinEdit1->value(); }
int TFormPShots::PictureWidth() const { return RxSpinEdit2->value(); }

// Height comes first, as in kPreviewHeight and kPreviewWidth; swapped arguments would compile
// unnoticed. valueChanged is not emitted for an unchanged value, so the caption is updated
// explicitly at the end.
void TFormPShots::SetPictureSize(int height, int width) {
  RxSpinEdit1->setValue(height);
  RxSpinEdit2->setValue(width);
  MarkSizeDifference();
}

// One differing dimension is enough: with a chart of height 300 and width 600, fields of 300 and
// 601 turn the caption bold.
void TFormPShots::MarkSizeDifference() {
  const bool differs = RxSpinEdit1->value() != Options.ChartHeight || RxSpinEdit2->value() != Options.ChartWidth;
  QFont caption = GroupBox1->font();
  caption.setBold(differs);
  GroupBox1->setFont(caption);
}

int TFormPShots::ShowModal() {
  // Options may have changed since the constructor ran, so the comparison is repeated before
  // showing.
  MarkSizeDifference();
  // Clears the result of an earlier run of the same dialog.
  setResult(0);
  CentreOverMainWindow(*this);
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

// QDialog sends Escape and the close button here. The base version would end with 0, while callers
// are given ResultCancel.
void TFormPShots::reject() { done(ResultCancel); }

bool TFormPShots::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Moves on as Tab would. Returning true consumes the key, so it does not travel up to the
      // dialog and press the default button OK.
      focusNextPrevChild(true);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
