/*
 * Runs a dialog that edits the chart's axis settings as plain texts and passes them as one bundle
 * to the scaling functions. The constructor builds and connects the controls, then FormCreate
 * fills them from the current options; ShowModal resets the result and runs the dialog. A handler
 * that affects several boxes reads them all with Boxes(), has the bundle changed and puts it back
 * with ShowBoxes(), whose updating_ flag keeps such handlers from answering their own writes. OK
 * closes the dialog only when ApplyCurveScaling returns no failure text. The start altitude goes
 * its own way, straight into Options.
 */
#include "analysis/profiletools/curve_scaling_window.h"

#include "analysis/profiletools/range_spin_field.h"

#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"
#include "widgets/spin_edit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Returned by reference, so that SetShowHook assigns the same object that ShowModal later reads.
std::function<void(TFormKurven&)>& ShowHook() {
  static std::function<void(TFormKurven&)> hook;
  return hook;
}

constexpr int kHelpContext = 402;
constexpr int kViewSound = 18;
constexpr int kHeightWithoutSection = 388;

// The boxes are editable: the list only offers values, and a typed one counts just as much. The
// parent owns the box.
QComboBox* Choices(const char* name, const QStringList& items, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setEditable(true);
  box->addItems(items);
  return box;
}

// Both ends are included and the sign of step gives the direction: Steps(300, -100, -10) yields
// 300, 290 and so on down to -100, 41 entries. The step must not be 0, or the loop would not
// advance.
QStringList Steps(int from, int to, int step) {
  QStringList items;
  for (int v = from; step < 0 ? v >= to : v <= to; v += step) items << QString::number(v);
  return items;
}

RangeSpinField* RangeBox(const char* name, QWidget* parent) {
  auto* box = new RangeSpinField(parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

// Gives 0 without a recording or with a negative LastSample; otherwise the index is held at
// MaxSamples at most.
double LastKm() {
  if (!Recording || LastSample < 0) return 0;
  return Recording->Distance[std::min<int>(LastSample, MaxSamples)];
}

}  // namespace

TFormKurven::TFormKurven(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("FormKurven"));
  setWindowTitle(QStringLiteral("Kurvenskalierung"));
  setStyleSheet(QStringLiteral("TFormKurven, QDialog#FormKurven { background: white; }"));
  auto* layout = new QVBoxLayout(this);

  // The combo boxes arrive as children of the dialog; adding them to the group's layout makes the
  // group their parent.
  const auto axisGroup = [this](const QString& title, QComboBox* high, QComboBox* low, QComboBox* grid) {
    auto* group = new QGroupBox(title, this);
    auto* g = new QGridLayout(group);
    g->addWidget(new QLabel(QStringLiteral("Hoch"), group), 0, 0);
    g->addWidget(high, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Nieder"), group), 1, 0);
    g->addWidget(low, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Raster"), group), 2, 0);
    g->addWidget(grid, 2, 1);
    return group;
  };
  ComboBox1 = Choices("ComboBox1", Steps(300, -100, -10), this);
  ComboBox2 = Choices("ComboBox2", Steps(300, -100, -10), this);
  ComboBox3 = Choices("ComboBox3", {QStringLiteral("10"), QStringLiteral("20")}, this);
  ComboBox4 = Choices("ComboBox4", Steps(200, -100, -10), this);
  ComboBox5 = Choices("ComboBox5", Steps(200, -100, -10), this);
  ComboBox6 = Choices("ComboBox6", {QStringLiteral("10"), QStringLiteral("20")}, this);
  auto* axes = new QHBoxLayout;
  axes->addWidget(axisGroup(QStringLiteral("&Pulsachse"), ComboBox1, ComboBox2, ComboBox3));
  axes->addWidget(axisGroup(QStringLiteral("&KM/H-Achse"), ComboBox4, ComboBox5, ComboBox6));
  layout->addLayout(axes);

  auto* xGroup = new QGroupBox(QStringLiteral("&X-Achse"), this);
  auto* xg = new QGridLayout(xGroup);
  ComboBox7 = Choices("ComboBox7", {"1", "2", "5", "10", "20", "25", "50"}, xGroup);
  Edit1 = RangeBox("Edit1", xGroup);
  Edit2 = RangeBox("Edit2", xGroup);
  xg->addWidget(new QLabel(QStringLiteral("Raster"), xGroup), 0, 0);
  xg->addWidget(ComboBox7, 0, 1);
  xg->addWidget(new QLabel(QStringLiteral("Hoch"), xGroup), 1, 0);
  xg->addWidget(Edit1, 1, 1);
  xg->addWidget(new QLabel(QStringLiteral("Nieder"), xGroup), 2, 0);
  xg->addWidget(Edit2, 2, 1);
  auto* yGroup = new QGroupBox(QStringLiteral("&Y-Achse"), this);
  auto* yg = new QGridLayout(yGroup);
  ComboBox8 = Choices("ComboBox8", {"50", "100", "150", "200", "250", "300", "400", "500"}, yGroup);
  Starthoeheedit = new TBMSpinEdit(yGroup);
  Starthoeheedit->setObjectName(QStringLiteral("Starthoeheedit"));
  Starthoeheedit->SetPrecision(0);
  Starthoeheedit->SetMinValue(-1000);
  Starthoeheedit->SetMaxValue(8000);
  Starthoeheedit->SetIncrement(10);
  // The gauge covers less than the field: -1000 to 2000 in steps of 50, against -1000 to 8000 in
  // steps of 10 for the field itself.
  Starthoeheedit->SetGaugeMinValue(-1000);
  Starthoeheedit->SetGaugeMaxValue(2000);
  Starthoeheedit->SetIncrementGauge(50);
  Starthoeheedit->SetEditorEnabled(true);
  yg->addWidget(new QLabel(QStringLiteral("Raster"), yGroup), 0, 0);
  yg->addWidget(ComboBox8, 0, 1);
  yg->addWidget(new QLabel(QString::fromUtf8("Starthöhe"), yGroup), 1, 0);
  yg->addWidget(Starthoeheedit, 1, 1);
  auto* xy = new QHBoxLayout;
  xy->addWidget(xGroup);
  xy->addWidget(yGroup);
  layout->addLayout(xy);

  GroupBox5 = new QGroupBox(QStringLiteral("&Sezier-Raster"), this);
  GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
  auto* sg = new QHBoxLayout(GroupBox5);
  ComboBox9 = Choices("ComboBox9", {"0,5", "1,0", "2,0", "2,5", "5,0"}, GroupBox5);
  RxSlider1 = new QSlider(Qt::Horizontal, GroupBox5);
  RxSlider1->setObjectName(QStringLiteral("RxSlider1"));
  RxSlider1->setRange(1, SectionSliderMax);
  // Set before valueChanged is connected, so no handler runs yet. FormCreate passes this position
  // on when it fills the boxes.
  RxSlider1->setValue(25);
  sg->addWidget(ComboBox9);
  sg->addWidget(new QLabel(QStringLiteral("Feinrasterung"), GroupBox5));
  sg->addWidget(RxSlider1, 1);
  layout->addWidget(GroupBox5);

  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton(QStringLiteral("&OK"), this);
  Button2 = new QPushButton(QStringLiteral("&Abbruch"), this);
  Button3 = new QPushButton(QStringLiteral("&Hilfe"), this);
  Button4 = new QPushButton(QStringLiteral("&Unzoom"), this);
  // Must keep the order of the button list in the loop below, because n walks through both
  // together.
  const char* names[] = {"Button1", "Button2", "Button3", "Button4"};
  int n = 0;
  for (QPushButton* b : {Button1, Button2, Button3, Button4}) {
    b->setObjectName(QLatin1String(names[n++]));
    // Push buttons in a QDialog are auto-default, so Enter in a field would click one of them;
    // here Enter is to move to the next control.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { done(ResultCancel); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  Edit1->Edited = [this] { Edit1Change(); };
  Edit2->Edited = [this] { Edit2change(); };
  connect(RxSlider1, &QSlider::valueChanged, this, [this] { RxSlider1Change(); });
  connect(ComboBox7, &QComboBox::currentTextChanged, this, [this] { ComboBox7Change(); });
  connect(Starthoeheedit, &QLineEdit::editingFinished, this, [this] { StarthoeheeditExit(); });
  Starthoeheedit->installEventFilter(this);
  InstallEnterToNextControl(this);
  // Has to come last, since it writes to nearly all the controls created above.
  FormCreate();
}

TFormKurven::~TFormKurven() = default;

// The hook is shared by all instances of the dialog and stays set until it is replaced.
void TFormKurven::SetShowHook(std::function<void(TFormKurven&)> hook) { ShowHook() = std::move(hook); }

// FormShow first clears what an earlier run left in OkPressed and the result. The boxes are not
// refilled, as FormCreate runs only in the constructor; a second call on the same object starts
// with the texts of the first.
int TFormKurven::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

// Asked anew for each OK or Unzoom, so both work with the state of the main window at the click
// and not at construction.
CurveScalingView TFormKurven::View() const {
  CurveScalingView view;
  view.SectionMode = MainWindow().IsCommandChecked(QStringLiteral("Seziermode"));
  view.FixedAxisKm = MainWindow().CurrentFixedAxisKm();
  view.LastKm = LastKm();
  return view;
}

// Section mode is looked up once here and decides whether the section group is visible for the
// life of the dialog.
void TFormKurven::FormCreate() {
  const bool sectionMode = MainWindow().IsCommandChecked(QStringLiteral("Seziermode"));
  GroupBox5->setVisible(sectionMode);
  Starthoeheedit->SetValue(Options.AltitudeAxisFloor);
  ShowBoxes(FillCurveScalingBoxes(sectionMode, RxSlider1->value()));
  // On a time axis the x grid cannot be chosen, and both range fields switch to minutes.
  ComboBox7->setEnabled(!Options.TimeAxis);
  Edit1->SetMinutes(Options.TimeAxis);
  Edit2->SetMinutes(Options.TimeAxis);
  // Without the section group the dialog gets a fixed, lower height; the width stays as it is.
  if (!sectionMode) resize(width(), kHeightWithoutSection);
}

void TFormKurven::FormShow() {
  OkPressed = false;
  CentreOverMainWindow(*this);
  // 0 is neither ResultOk (1) nor ResultCancel (3), so the result reads as undecided until done()
  // is called.
  setResult(0);
}

// Without the blocker setEditText would emit currentTextChanged, and for ComboBox7 that would
// start ComboBox7Change.
void TFormKurven::SetText(QComboBox* box, const QString& text) {
  const QSignalBlocker quiet(box);
  box->setEditText(text);
}

void TFormKurven::SetText(RangeSpinField* box, const QString& text) { box->setText(text); }

// Takes the visible texts and not the list indices, so typed values are included. Nothing is
// checked here; the texts may be empty or not numeric.
CurveScalingBoxes TFormKurven::Boxes() const {
  CurveScalingBoxes b;
  b.HeartRateHigh = ComboBox1->currentText();
  b.HeartRateLow = ComboBox2->currentText();
  b.HeartRateGrid = ComboBox3->currentText();
  b.SpeedHigh = ComboBox4->currentText();
  b.SpeedLow = ComboBox5->currentText();
  b.SpeedGrid = ComboBox6->currentText();
  b.XGrid = ComboBox7->currentText();
  b.ViewHigh = Edit1->text();
  b.ViewLow = Edit2->text();
  b.YGrid = ComboBox8->currentText();
  b.Section = ComboBox9->currentText();
  b.Slider = RxSlider1->value();
  return b;
}

// updating_ has to be true for the whole write and false again at the end. A return added in
// between would leave it set, and the slider and x grid handlers would stop reacting.
void TFormKurven::ShowBoxes(const CurveScalingBoxes& b) {
  updating_ = true;
  SetText(ComboBox1, b.HeartRateHigh);
  SetText(ComboBox2, b.HeartRateLow);
  SetText(ComboBox3, b.HeartRateGrid);
  SetText(ComboBox4, b.SpeedHigh);
  SetText(ComboBox5, b.SpeedLow);
  SetText(ComboBox6, b.SpeedGrid);
  SetText(ComboBox7, b.XGrid);
  SetText(Edit1, b.ViewHigh);
  SetText(Edit2, b.ViewLow);
  SetText(ComboBox8, b.YGrid);
  SetText(ComboBox9, b.Section);
  {
    // setValue would otherwise emit valueChanged. QSlider also holds the value within 1 to
    // SectionSliderMax, so one outside lands on the nearer end.
    const QSignalBlocker quiet(RxSlider1);
    RxSlider1->setValue(b.Slider);
  }
  updating_ = false;
}

void TFormKurven::Edit1Change() { SetText(Edit1, LimitViewHigh(Edit1->text(), Options.TimeAxis, LastKm())); }

// The low end is limited against the present text of the high end, while Edit1Change limits the
// high end by the last distance of the recording.
void TFormKurven::Edit2change() { SetText(Edit2, LimitViewLow(Edit2->text(), Edit1->text(), Options.TimeAxis)); }

// The whole bundle makes the round trip, so SectionSliderChanged may alter other boxes along with
// the slider.
void TFormKurven::RxSlider1Change() {
  if (updating_) return;
  CurveScalingBoxes boxes = Boxes();
  SectionSliderChanged(boxes);
  ShowBoxes(boxes);
}

// An editable box reports each change of its text, so typing "25" into an empty box gets here with
// "2" first and then with "25".
void TFormKurven::ComboBox7Change() {
  if (updating_) return;
  CurveScalingBoxes boxes = Boxes();
  XGridChanged(boxes);
  ShowBoxes(boxes);
}

// Stores the value as soon as the field is finished, independent of OK. Without a loaded recording
// the option stays untouched and the field returns to 0.
void TFormKurven::StarthoeheeditExit() {
  if (Options.RecordingLoaded)
    Options.AltitudeAxisFloor = qint32(Round(Starthoeheedit->Value()));
  else
    Starthoeheedit->SetValue(0);
}

// Changes the field only; the option itself is written in StarthoeheeditExit.
void TFormKurven::StarthoeheeditDblClick() {
  PlayWaveResource(kViewSound);
  Starthoeheedit->SetValue(0);
}

void TFormKurven::Button1Click() {
  // While the year chart is shown, OK neither applies anything nor closes the dialog.
  if (MainWindow().YearChartShown()) return;
  const QString failure = ApplyCurveScaling(Boxes(), View());
  if (!failure.isEmpty()) {
    PlayWaveResource(10);
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), failure);
    // The dialog stays open with OkPressed still false, so the user can correct the texts and try
    // again.
    return;
  }
  OkPressed = true;
  done(ResultOk);
}

void TFormKurven::Button3Click() { MainWindow().ShowHelp(kHelpContext); }

void TFormKurven::Button4Click() {
  // The year chart has its own unzoom, which leaves the boxes here alone.
  if (MainWindow().YearChartShown()) {
    UnzoomYearChart();
    return;
  }
  CurveScalingBoxes boxes = Boxes();
  UnzoomCurveScaling(boxes, View());
  ShowBoxes(boxes);
}

// Returning true swallows the double click, so the line edit does not go on to select the word
// under the mouse.
bool TFormKurven::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Starthoeheedit && event->type() == QEvent::MouseButtonDblClick) {
    StarthoeheeditDblClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
