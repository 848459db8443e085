/*
 * Lets the user place the chart on the printer's page in centimetres and shows the outcome in a
 * scaled preview. AreaTop, AreaLeft, AreaHeight and AreaWidth hold the working area: the edits and
 * check boxes change it, GetPrintDatas copies it back into the edits and ShowPreview draws it.
 * GetPageDatas has to run before the area is fitted to the page or the preview bitmap is made, as
 * defineparameters does. OK copies the area to Options, while the orientation and the chart size
 * take effect at once and remain after a cancel.
 */
#include "ui/print/page_setup_window.h"

#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"
#include "platform/print_service.h"
#include "render/gdi_compat.h"
#include "widgets/decimal_spin_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

std::function<void(TFormSeitensetup&)>& ShowHook() {
  static std::function<void(TFormSeitensetup&)> hook;
  return hook;
}

constexpr int kHelpContext = 201;
// Scale of the preview: DefineBitmap, Px and so the whole drawing depend on it, and a page 21 cm
// wide becomes 105 pixels.
constexpr int kPixelsPerCm = 5;
constexpr double kPlotPageRows = 1450;  // chart rows the paper's height stands for
constexpr int kDefaultSound = 17;
constexpr int kResizeSound = 18;

DecimalSpinBox* CmSpin(const char* name, QWidget* parent) {
  auto* spin = new DecimalSpinBox(2, parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setSingleStep(0.5);
  return spin;
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  // In a QDialog, Enter presses an auto-default button; switched off here, so Enter in an edit
  // does not set off one of these buttons.
  button->setAutoDefault(false);
  return button;
}

QLabel* Value(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// Centimetres to preview pixels, measured from the page's top left corner, which lies at pixel 0,
// 0.
int Px(double cm) { return int(Round(cm * kPixelsPerCm)); }

}  // namespace

// The printer is held by reference and the chart by pointer, so both must outlive the dialog. The
// chart may be null; the preview then shows just the frame of the area.
TFormSeitensetup::TFormSeitensetup(QPrinter& printer, const QImage* chart, QWidget* parent)
    : QDialog(parent), printer_(printer), chart_(chart) {
  setObjectName(QStringLiteral("FormSeitensetup"));
  setWindowTitle(QStringLiteral("Seiteneinrichtung"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  Preview = new QLabel(this);
  Preview->setObjectName(QStringLiteral("Preview"));
  auto* panel = new QGroupBox(this);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->addWidget(Preview, 0, Qt::AlignCenter);
  left->addWidget(panel, 1);

  auto* facts = new QGridLayout;
  Label10 = Value("Label10", this);
  Label12 = Value("Label12", this);
  Label16 = Value("Label16", this);
  Label16->setToolTip(QString::fromUtf8("empfohlene Druckgröße für verzerrungsfreien Ausdruck"));
  Label17 = Value("Label17", this);
  Label17->setToolTip(QStringLiteral("Peilplotskalierungsfaktor"));
  facts->addWidget(new QLabel(QString::fromUtf8("Papiermaße"), this), 0, 0);
  facts->addWidget(Label10, 0, 1);
  facts->addWidget(new QLabel(QString::fromUtf8("Druckerauflösung"), this), 1, 0);
  facts->addWidget(Label12, 1, 1);
  facts->addWidget(new QLabel(QString::fromUtf8("empf. Bildgröße"), this), 2, 0);
  facts->addWidget(Label16, 2, 1);
  facts->addWidget(new QLabel(QStringLiteral("PSF: "), this), 3, 0);
  facts->addWidget(Label17, 3, 1);
  left->addLayout(facts);
  Button2 = Button("Button2", QString::fromUtf8("&Bildgröße anpassen"), this);
  Button2->setToolTip(QString::fromUtf8("Bildgröße für Druckprozeß anpassen"));
  left->addWidget(Button2);
  layout->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  auto* dimensions = new QGroupBox(QStringLiteral("Profildimensionen"), this);
  auto* dimensionGrid = new QGridLayout(dimensions);
  PrinterHoehe = CmSpin("PrinterHoehe", dimensions);
  PrinterBreite = CmSpin("PrinterBreite", dimensions);
  dimensionGrid->addWidget(new QLabel(QString::fromUtf8("Profilhöhe"), dimensions), 0, 0);
  dimensionGrid->addWidget(PrinterHoehe, 0, 1);
  dimensionGrid->addWidget(new QLabel(QStringLiteral("Profilbreite"), dimensions), 1, 0);
  dimensionGrid->addWidget(PrinterBreite, 1, 1);
  right->addWidget(dimensions);
  auto* margins = new QGroupBox(QString::fromUtf8("Ränder"), this);
  auto* marginGrid = new QGridLayout(margins);
  PrinterTop = CmSpin("PrinterTop", margins);
  PrinterLeft = CmSpin("PrinterLeft", margins);
  marginGrid->addWidget(new QLabel(QStringLiteral("Top"), margins), 0, 0);
  marginGrid->addWidget(PrinterTop, 0, 1);
  marginGrid->addWidget(new QLabel(QStringLiteral("Links"), margins), 1, 0);
  marginGrid->addWidget(PrinterLeft, 1, 1);
  right->addWidget(margins);
  auto* orientation = new QGroupBox(QStringLiteral("Ausrichtung"), this);
  auto* orientationLayout = new QVBoxLayout(orientation);
  RadioButton1 = new QRadioButton(QStringLiteral("Ho&chformat"), orientation);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton(QStringLiteral("&Querformat"), orientation);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  orientationLayout->addWidget(RadioButton1);
  orientationLayout->addWidget(RadioButton2);
  right->addWidget(orientation);
  auto* options = new QGroupBox(QStringLiteral("Optionen"), this);
  auto* optionsLayout = new QVBoxLayout(options);
  CheckBox1 = new QCheckBox(QStringLiteral("&Ganze Seite"), options);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox2 = new QCheckBox(QStringLiteral("&Zentriert"), options);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  BDefault = Button("BDefault", QStringLiteral("&Defaultwerte"), options);
  optionsLayout->addWidget(CheckBox1);
  optionsLayout->addWidget(CheckBox2);
  optionsLayout->addWidget(BDefault);
  right->addWidget(options);
  BitBtn1 = Button("BitBtn1", QStringLiteral("&OK"), this);
  BitBtn2 = Button("BitBtn2", QStringLiteral("&Abbruch"), this);
  Button1 = Button("Button1", QStringLiteral("D&rucker..."), this);
  BitBtn3 = Button("BitBtn3", QStringLiteral("&Hilfe"), this);
  for (QPushButton* button : {BitBtn1, BitBtn2, Button1, BitBtn3}) right->addWidget(button);
  right->addStretch();
  layout->addLayout(right);

  connect(PrinterHoehe, &QDoubleSpinBox::valueChanged, this, [this] { PrinterHoeheChange(); });
  connect(PrinterBreite, &QDoubleSpinBox::valueChanged, this, [this] { PrinterBreiteChange(); });
  connect(PrinterTop, &QDoubleSpinBox::valueChanged, this, [this] { PrinterTopChange(); });
  connect(PrinterLeft, &QDoubleSpinBox::valueChanged, this, [this] { PrinterLeftChange(); });
  // The radio buttons are wired to clicked, which setChecked does not emit, so defineparameters
  // can select one without turning the page. The check boxes below use toggled, which setChecked
  // does emit; code that sets them quietly therefore needs a QSignalBlocker.
  connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
  connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
  connect(CheckBox2, &QCheckBox::toggled, this, [this] { CheckBox2Click(); });
  connect(BDefault, &QPushButton::clicked, this, [this] { BDefaultClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(ResultCancel); });
  connect(BitBtn3, &QPushButton::clicked, this, [] { MainWindow().ShowHelp(kHelpContext); });
  InstallEnterToNextControl(this);

  // Works on a copy: Options.Print* stays as it is until BitBtn1Click. The copy must be filled
  // before defineparameters, which loads the edits from it and clamps it to the page.
  AreaLeft = Options.PrintLeft;
  AreaWidth = Options.PrintWidth;
  AreaTop = Options.PrintTop;
  AreaHeight = Options.PrintHeight;
  defineparameters();
}

void TFormSeitensetup::SetShowHook(std::function<void(TFormSeitensetup&)> hook) { ShowHook() = std::move(hook); }

int TFormSeitensetup::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

void TFormSeitensetup::FormShow() {
  CentreOverMainWindow(*this);
  FixFormUiState(this);
  // A result left from an earlier showing must not be taken for the new one.
  setResult(0);
}

// PrintArea is filled in the order top, left, height, width; CheckBox1Click relies on the same
// order.
PrintArea TFormSeitensetup::Area() const { return {AreaTop, AreaLeft, AreaHeight, AreaWidth}; }

void TFormSeitensetup::SetArea(const PrintArea& area) {
  AreaTop = area.Top;
  AreaLeft = area.Left;
  AreaHeight = area.Height;
  AreaWidth = area.Width;
}

void TFormSeitensetup::GetPageDatas() {
  // The size comes in whole centimetres. It depends on the orientation, so it has to be read again
  // after each change to the printer.
  const QSize page = PageSizeCm(printer_);
  PageWidthCm = quint16(page.width());
  PageHeightCm = quint16(page.height());
}

// The edits take the area; their rules see the same values they hold, so
// only the recommended size follows.
void TFormSeitensetup::GetPrintDatas() {
  {
    // Without the blockers each setValue would run its change handler, which redraws and, with
    // CheckBox2 on, calls Centre and through it this method again.
    const QSignalBlocker height(PrinterHoehe), width(PrinterBreite), top(PrinterTop), left(PrinterLeft);
    PrinterHoehe->setValue(AreaHeight);
    PrinterBreite->setValue(AreaWidth);
    PrinterTop->setValue(AreaTop);
    PrinterLeft->setValue(AreaLeft);
  }
  // Has to be called by hand, because the blocked handlers would otherwise have done it.
  ShowPictureSize();
}

void TFormSeitensetup::DefineBitmap() {
  // The extra 3 columns and 4 rows are room for the page's shadow: a page of 21 x 30 cm gives a
  // bitmap of 108 x 154 pixels.
  preview_ = NewChartImage(PageWidthCm * kPixelsPerCm + 3, PageHeightCm * kPixelsPerCm + 4);
  Preview->setFixedSize(preview_.size());
}

void TFormSeitensetup::ShowPreview() {
  if (preview_.isNull()) return;
  const int width = preview_.width();
  const int height = preview_.height();
  {
    // The inner block ends the canvas before the finished image is turned into a pixmap.
    GdiCanvas canvas(preview_);
    canvas.SetBrushStyle(BrushStyle::Solid);
    canvas.SetBrushColor(palette().color(QPalette::Button));
    canvas.FillRect(0, 0, width, height);
    canvas.SetPenColor(Qt::black);
    canvas.SetBrushColor(Qt::gray);
    // The grey shadow is drawn first and the white page over it. The page stops 3 pixels short of
    // the right edge and 4 short of the bottom, so that a grey strip stays visible there.
    canvas.Rectangle(5, 5, width, height);
    canvas.SetBrushColor(Qt::white);
    canvas.Rectangle(0, 0, width - 3, height - 4);

    // The far edges are rounded from the sum, not from the separate parts, so they land where they
    // lie on the page. QRect's corner points are inclusive, hence the - 1: left 1 cm and width 10
    // cm give the columns 5 to 54, which is 50 pixels.
    const QRect box(QPoint(Px(AreaLeft), Px(AreaTop)),
                    QPoint(Px(AreaLeft + AreaWidth) - 1, Px(AreaTop + AreaHeight) - 1));
    // An area without width or height puts the right or bottom edge before the left or top one;
    // the box is then invalid and the chart is left out.
    if (chart_ && !chart_->isNull() && box.isValid()) canvas.StretchDraw(box, *chart_);
    canvas.SetPenStyle(PenStyle::Dot);
    canvas.SetBrushStyle(BrushStyle::Clear);
    // The + 1 undoes the inclusive edge of the QRect, as Rectangle takes the far edge as
    // exclusive.
    canvas.Rectangle(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    canvas.SetPenStyle(PenStyle::Solid);

    if (Options.TourNameAppend && RecordingInfo) {
      canvas.SetFontName(QStringLiteral("Arial"));
      canvas.SetFontSize(1);
      canvas.SetFontColor(Qt::blue);
      // The tour name goes 0.2 cm below the area, that is one preview pixel.
      canvas.TextOut(Px(AreaLeft), Px(AreaTop + AreaHeight + 0.2), RecordingInfo->TourName);
    }
  }
  Preview->setPixmap(QPixmap::fromImage(preview_));
}

// Brings the whole dialog in line with the printer; used at construction and again after the print
// dialog, which may have changed paper or orientation.
void TFormSeitensetup::defineparameters() {
  GetPrintDatas();
  GetPageDatas();
  const bool landscape = printer_.pageLayout().orientation() == QPageLayout::Landscape;
  (landscape ? RadioButton2 : RadioButton1)->setChecked(true);
  Label10->setText(IntToStr(PageHeightCm) + QStringLiteral(" x ") + IntToStr(PageWidthCm) + QStringLiteral(" cm"));
  const QSize pixels = PagePixels(printer_);
  Label12->setText(IntToStr(pixels.height()) + QStringLiteral(" x ") + IntToStr(pixels.width()));
  // The printer's page height in pixels relative to the 1450 chart rows: 2900 pixels show as a
  // factor of 2.
  Label17->setText(FormatFloat(QStringLiteral("0.0"), pixels.height() / kPlotPageRows));
  PrintArea area = Area();
  // The area may come from a larger page, so it is fitted to this one, and the edits are loaded a
  // second time to show the fitted values.
  ClampArea(area, PageCm());
  SetArea(area);
  GetPrintDatas();
  DefineBitmap();
  ShowPreview();
}

void TFormSeitensetup::ShowPictureSize() {
  // Reads the edits and not the area. The two pixel counts are kept because Button2Click makes
  // them the chart's size.
  PictureHeightPx = PicturePixelsOfCm(PrinterHoehe->value());
  PictureWidthPx = PicturePixelsOfCm(PrinterBreite->value());
  Label16->setText(IntToStr(PictureWidthPx) + QStringLiteral(" x ") + IntToStr(PictureHeightPx));
}

// Turns the caller's printer itself, then rebuilds what depends on the page: its size, the bitmap
// and the area.
void TFormSeitensetup::SetOrientation(bool landscape) {
  printer_.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  GetPageDatas();
  DefineBitmap();
  PrintArea area = Area();
  // Landscape makes the page lower and portrait makes it narrower, so just the dimension that
  // shrinks is clamped. On a 21 x 30 cm page turned to landscape, a height of 25 cm no longer
  // fits.
  if (landscape)
    ClampHeight(area, PageCm());
  else
    ClampWidth(area, PageCm());
  SetArea(area);
  GetPrintDatas();
  // Centring and the whole-page area were worked out for the old page and are applied again. Whole
  // page overwrites a size typed in since the box was ticked.
  if (CheckBox2->isChecked())
    Centre();
  else if (CheckBox1->isChecked())
    CheckBox1Click();
  ShowPreview();
}

void TFormSeitensetup::RadioButton1Click() { SetOrientation(false); }
void TFormSeitensetup::RadioButton2Click() { SetOrientation(true); }

void TFormSeitensetup::SetMarginEditsEnabled(bool enabled) {
  PrinterTop->setEnabled(enabled);
  PrinterLeft->setEnabled(enabled);
}

void TFormSeitensetup::CheckBox1Click() {
  // Switching the whole page off leaves the area as it is and merely makes centring available
  // again.
  if (!CheckBox1->isChecked()) {
    CheckBox2->setEnabled(true);
    return;
  }
  {
    // The blocker keeps CheckBox2Click from running, which would put back the margins saved before
    // centring.
    const QSignalBlocker quiet(CheckBox2);
    CheckBox2->setChecked(false);
  }
  CheckBox2->setEnabled(false);
  // Centre may have locked the margin edits, and the blocked CheckBox2Click cannot release them.
  SetMarginEditsEnabled(true);
  GetPageDatas();
  // Leaves 1 cm on each side: a page of 21 x 30 cm gives an area 19 cm wide and 28 cm high.
  PrintArea area{1.0, 1.0, PageHeightCm - 2.0, PageWidthCm - 2.0};
  ClampArea(area, PageCm());
  SetArea(area);
  GetPrintDatas();
  ShowPreview();
}

// Halves the free space: an area 15 cm wide on a 21 cm page gets a left margin of 3 cm. An area
// larger than the page gives a negative margin, which is why the clamp follows. Drawing is left to
// the callers.
void TFormSeitensetup::Centre() {
  AreaLeft = (PageWidthCm - AreaWidth) * 0.5;
  AreaTop = (PageHeightCm - AreaHeight) * 0.5;
  PrintArea area = Area();
  ClampArea(area, PageCm());
  SetArea(area);
  GetPrintDatas();
  // While centring is on the margins follow from the size, so they cannot be typed.
  SetMarginEditsEnabled(false);
}

void TFormSeitensetup::CheckBox2Click() {
  if (CheckBox2->isChecked()) {
    // The margins before centring come back when it is switched off.
    SavedTop = AreaTop;
    SavedLeft = AreaLeft;
    Centre();
  } else {
    AreaTop = SavedTop;
    AreaLeft = SavedLeft;
    PrintArea area = Area();
    // Size or orientation may have changed while centring was on, so the saved margins are fitted
    // to the present page.
    ClampArea(area, PageCm());
    SetArea(area);
    GetPrintDatas();
    SetMarginEditsEnabled(true);
  }
  ShowPreview();
}

// A value that does not fit puts the stored one back; a text that is no
// number never reaches here (the edit keeps it, the area stays).
void TFormSeitensetup::PrinterHoeheChange() {
  const double value = PrinterHoehe->value();
  // The new height is tested against the current margins, before Centre moves them.
  if (HeightFits(value, Area(), PageCm())) {
    AreaHeight = value;
    if (CheckBox2->isChecked()) {
      Centre();
    }
    ShowPreview();
  } else {
    // Blocked, so that putting the old value back does not enter this handler again.
    const QSignalBlocker quiet(PrinterHoehe);
    PrinterHoehe->setValue(AreaHeight);
  }
  // Runs in both cases, as the pixel size must match whatever value the edit now holds.
  ShowPictureSize();
}

void TFormSeitensetup::PrinterBreiteChange() {
  const double value = PrinterBreite->value();
  // Same course as for the height, with the width tested against the current left margin.
  if (WidthFits(value, Area(), PageCm())) {
    AreaWidth = value;
    if (CheckBox2->isChecked()) {
      Centre();
    }
    ShowPreview();
  } else {
    const QSignalBlocker quiet(PrinterBreite);
    PrinterBreite->setValue(AreaWidth);
  }
  ShowPictureSize();
}

void TFormSeitensetup::PrinterTopChange() {
  const double value = PrinterTop->value();
  // Margins do not affect the recommended pixel size, so ShowPictureSize is not needed here or in
  // PrinterLeftChange.
  if (TopFits(value, Area(), PageCm())) {
    AreaTop = value;
    ShowPreview();
  } else {
    const QSignalBlocker quiet(PrinterTop);
    PrinterTop->setValue(AreaTop);
  }
}

void TFormSeitensetup::PrinterLeftChange() {
  const double value = PrinterLeft->value();
  if (LeftFits(value, Area(), PageCm())) {
    AreaLeft = value;
    ShowPreview();
  } else {
    const QSignalBlocker quiet(PrinterLeft);
    PrinterLeft->setValue(AreaLeft);
  }
}

void TFormSeitensetup::BDefaultClick() {
  PlayWaveResource(kDefaultSound);
  {
    // Unticking CheckBox2 with signals on would restore the margins saved before centring. Since
    // both click handlers are held back, the enabling they would do follows by hand.
    const QSignalBlocker one(CheckBox1), two(CheckBox2);
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
  }
  CheckBox1->setEnabled(true);
  CheckBox2->setEnabled(true);
  SetMarginEditsEnabled(true);
  // The defaults are the Options.Page* values, separate from the Options.Print* ones that OK
  // writes. They change the working area alone, so a cancel still discards them.
  AreaTop = Options.PageTop;
  AreaLeft = Options.PageLeft;
  AreaHeight = Options.PageHeight;
  AreaWidth = Options.PageWidth;
  GetPrintDatas();
  ShowPreview();
}

void TFormSeitensetup::Button1Click() {
  Printing().ExecPrintDialog(printer_);
  // The printer is read again whatever the print dialog returned.
  defineparameters();
}

void TFormSeitensetup::Button2Click() {
  PlayWaveResource(kResizeSound);
  // The bounds keep the conversion to quint16 from wrapping: 70000 becomes 65535 and not 4464, and
  // 0 becomes 1. The new size goes into Options at once, without waiting for OK.
  Options.ChartHeight = quint16(qBound(1, PictureHeightPx, 0xFFFF));
  Options.ChartWidth = quint16(qBound(1, PictureWidthPx, 0xFFFF));
  if (RedrawChart) RedrawChart();
  // Drawn after the redraw, since the preview reads the chart through chart_.
  ShowPreview();
}

void TFormSeitensetup::BitBtn1Click() {
  Options.PrintLeft = AreaLeft;
  Options.PrintWidth = AreaWidth;
  Options.PrintTop = AreaTop;
  Options.PrintHeight = AreaHeight;
  done(ResultOk);
}

// Escape and the title bar's close button arrive here and end like "&Abbruch", leaving
// Options.Print* unchanged.
void TFormSeitensetup::reject() { done(ResultCancel); }
