/*
 * Plays a recording in a modal window that is driven by one of its own traces. ShowModal runs
 * FormShow, which restores the slider, shows the first frame and activates the traces; from then
 * on each update of Scope1 calls Replay.Step and spreads the frame over traces, labels, meters and
 * sound. Both done and closeEvent run FormClose, which stops the traces and stores the slider.
 * Replay picks its section when the window is constructed, so the recording has to be loaded
 * before that.
 */
#include "analysis/profiletools/sequence_window.h"

#include "model/options.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "platform/modal_run.h"
#include "platform/registry_store.h"
#include "widgets/analogue_meter.h"
#include "widgets/trace_control.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// A static inside the function is built on first use, so the hook can be set before a window
// exists. One hook serves all windows of this class.
std::function<void(TFormParametervergleich&)>& ShowHook() {
  static std::function<void(TFormParametervergleich&)> hook;
  return hook;
}

const QString kSliderValue = QStringLiteral("SEQ");
constexpr int kSliderMax = 50;

// Each trace fits the range its values take into its box, with a margin of
// 5 % at the edges: the altitude in % of the highest (0..100) and the speed
// up to the meter's 100 km/h above the base line at half height, the heart
// rate - 100 from about 65 to 225 beats around the base line at a fifth.
constexpr double kAltitudeScale = 0.45;
constexpr double kSpeedScale = 0.45;
constexpr double kHeartRateScale = 0.6;

TraceControl* MakeTrace(const char* name, const QColor& colour, int baseLine, double scale, QWidget* parent) {
  auto* trace = new TraceControl(parent);
  trace->setObjectName(QLatin1String(name));
  trace->SetColor(Qt::black);
  trace->SetGridColor(QColor(128, 128, 128));
  trace->SetBaseLineColor(Qt::red);
  trace->SetTraceColor(colour);
  trace->SetBaseLine(baseLine);
  trace->SetScale(scale);
  trace->SetGridSize(16);
  trace->SetPenWidth(2);
  trace->SetInterval(1);
  trace->setMinimumSize(300, 70);
  return trace;
}

TMotoMetr* MakeMeter(const char* name, const QString& title, int max, int marks, const QString& units, float dangerMin,
                     float dangerMax, QWidget* parent) {
  auto* meter = new TMotoMetr(parent);
  meter->setObjectName(QLatin1String(name));
  meter->SetTitle(title);
  meter->SetMaxValue(max);
  meter->SetMarks(marks);
  meter->SetUnits(units);
  meter->SetDangerZone(true);
  meter->SetDangerZoneMin(dangerMin);
  meter->SetDangerZoneMax(dangerMax);
  meter->SetColorDangerZ(Qt::red);
  meter->SetColorScale(Qt::white);
  // Figures, marks and texts in black: the white scale would hide the
  // meter's own white ones.
  meter->SetColorFont(Qt::black);
  meter->SetColorNeedle(QColor(128, 128, 128));
  meter->SetFontName(QStringLiteral("Arial"));
  meter->SetBorderThickness(1);
  meter->setMinimumSize(110, 110);
  return meter;
}

QLabel* ValueLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(90);
  return label;
}

}  // namespace

TFormParametervergleich::TFormParametervergleich(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("FormParametervergleich"));
  setWindowTitle(QStringLiteral("Sequenzanalyse"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* traces = new QGridLayout;
  Scope2 = MakeTrace("Scope2", Qt::red, 20, kHeartRateScale, this);
  Scope1 = MakeTrace("Scope1", Qt::yellow, 50, kSpeedScale, this);
  Scope3 = MakeTrace("Scope3", Qt::cyan, 50, kAltitudeScale, this);
  // Starting positions until the first frame. Scope3 stays at this one when the highest altitude
  // is 0, since ShowFrame then skips it.
  Scope2->SetPosition(50);
  Scope3->SetPosition(50);
  Label5 = ValueLabel("Label5", this);
  Label4 = ValueLabel("Label4", this);
  Label6 = ValueLabel("Label6", this);
  Label7 = ValueLabel("Label7", this);
  traces->addWidget(new QLabel(QStringLiteral("Puls:"), this), 0, 0);
  traces->addWidget(Label5, 0, 1);
  traces->addWidget(Scope2, 1, 0, 1, 2);
  traces->addWidget(new QLabel(QStringLiteral("Geschwindigkeit:"), this), 2, 0);
  traces->addWidget(Label6, 2, 1);
  traces->addWidget(Scope1, 3, 0, 1, 2);
  traces->addWidget(new QLabel(QString::fromUtf8("Höhe:"), this), 4, 0);
  traces->addWidget(Label7, 4, 1);
  traces->addWidget(Scope3, 5, 0, 1, 2);
  top->addLayout(traces, 1);
  auto* meters = new QVBoxLayout;
  MotoMetr2 = MakeMeter("MotoMetr2", QStringLiteral("HRM"), 220, 11, QStringLiteral("P/min"), 160, 220, this);
  MotoMetr1 = MakeMeter("MotoMetr1", QStringLiteral("Tacho"), 100, 10, QStringLiteral("km/h"), 70, 90, this);
  // The maximum of 10 is provisional: FormShow replaces it with the recording's highest altitude.
  MotoMetr3 = MakeMeter("MotoMetr3", QStringLiteral("Alti"), 10, 4, QStringLiteral("m"), 23, 1, this);
  for (TMotoMetr* meter : {MotoMetr2, MotoMetr1, MotoMetr3}) meters->addWidget(meter);
  top->addLayout(meters);
  layout->addLayout(top, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Label4);
  bottom->addWidget(new QLabel(QStringLiteral("Letzte Marke:"), this));
  Label12 = new QLabel(this);
  Label12->setObjectName(QStringLiteral("Label12"));
  bottom->addWidget(Label12, 1);
  RxSlider1 = new QSlider(Qt::Horizontal, this);
  RxSlider1->setObjectName(QStringLiteral("RxSlider1"));
  RxSlider1->setRange(0, kSliderMax);
  RxSlider1->setSingleStep(1);
  RxSlider1->setPageStep(1);
  bottom->addWidget(RxSlider1);
  Button1 = new QPushButton(QStringLiteral("&Abbruch"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  bottom->addWidget(Button1);
  layout->addLayout(bottom);

  // Only Scope1 is given the step; if the other traces had it too, the replay would move on
  // several samples per round.
  Scope1->OnUpdate = [this] { Scope1Update(); };
  for (TraceControl* trace : {Scope1, Scope2, Scope3}) trace->OnMouseDown = [this](QMouseEvent*) { Scope2MouseDown(); };
  connect(RxSlider1, &QSlider::valueChanged, this, [this] { RxSlider1Change(); });
  connect(Button1, &QPushButton::clicked, this, [this] { done(ResultCancel); });
}

TFormParametervergleich::~TFormParametervergleich() = default;

void TFormParametervergleich::SetShowHook(std::function<void(TFormParametervergleich&)> hook) {
  ShowHook() = std::move(hook);
}

// FormShow comes first, so the slider, first frame and traces are set before the modal run. The
// closing action passed along goes through done and so through FormClose.
int TFormParametervergleich::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

void TFormParametervergleich::FormShow() {
  // Opens the guard in FormClose again, so that each showing stops the traces and stores the
  // slider once.
  closed_ = false;
  CentreOverMainWindow(*this);
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  int position = 0;
  // A missing or out-of-range value leaves the slider where it is.
  if (store->OpenKey(QLatin1String(kMainSettingsKey), false) && store->ReadInteger(kSliderValue, position) &&
      position >= 0 && position <= kSliderMax)
    RxSlider1->setValue(position);
  // Called directly because valueChanged stays silent when the stored position equals the current
  // one, and the traces would then miss their interval.
  RxSlider1Change();
  const SequenceFrame frame = Replay.Show();
  // Only the traces are set here; value labels and meters wait for the first step.
  ShowFrame(frame, false);
  const int maxAltitude = RecordingInfo ? RecordingInfo->MaxAltitude : 0;
  // A maximum of 0 would leave the meter without a range, so it gets 10.
  MotoMetr3->SetMaxValue(maxAltitude != 0 ? maxAltitude : 10);
  for (TraceControl* trace : {Scope1, Scope2, Scope3}) trace->SetActive(true);
  setResult(0);
}

void TFormParametervergleich::ShowFrame(const SequenceFrame& frame, bool meters) {
  if (meters) {
    Label5->setText(frame.HeartRateText);
    Label4->setText(frame.DistanceText);
    Label6->setText(frame.SpeedText);
    Label7->setText(frame.AltitudeText);
    MotoMetr1->SetPosition(float(frame.SpeedMeter));
    MotoMetr3->SetPosition(float(frame.AltitudeMeter));
    MotoMetr2->SetPosition(float(frame.HeartRateMeter));
  }
  Scope1->SetPosition(frame.SpeedTrace);
  Scope2->SetPosition(frame.HeartRateTrace);
  // Without a highest altitude there is no percentage, and the trace keeps its last level.
  if (frame.HasAltitudeTrace) Scope3->SetPosition(frame.AltitudeTrace);
}

void TFormParametervergleich::Scope1Update() {
  const SequenceFrame frame = Replay.Step();
  ShowFrame(frame, true);
  // Steps without a comment leave the label alone, so it keeps the last mark passed until another
  // mark or the loop's restart replaces it.
  if (frame.CommentChanged) Label12->setText(frame.Comment);
  if (frame.Sound != 0) PlayWaveResource(frame.Sound);
}

// All three get the same interval, so that they scroll in pace; the added 1 keeps slider position
// 0 from giving an interval of 0.
void TFormParametervergleich::RxSlider1Change() {
  // Milliseconds: 1..51.
  for (TraceControl* trace : {Scope1, Scope2, Scope3}) trace->SetInterval(RxSlider1->value() + 1);
}

void TFormParametervergleich::Scope2MouseDown() {
  // Scope1 decides for all three, so a press brings them into the same state; pausing it also
  // halts the replay it drives.
  const bool active = !Scope1->Active();
  for (TraceControl* trace : {Scope1, Scope2, Scope3}) trace->SetActive(active);
}

void TFormParametervergleich::FormClose() {
  // A close from the window frame can arrive twice: closeEvent calls this, then QDialog's handler
  // rejects the dialog, which leads to done and here again.
  if (closed_) return;
  closed_ = true;
  for (TraceControl* trace : {Scope1, Scope2, Scope3}) trace->SetActive(false);
  std::unique_ptr<RegistryStore> store = CreateRegistryStore();
  if (store->OpenKey(QLatin1String(kMainSettingsKey), true)) {
    store->WriteInteger(kSliderValue, RxSlider1->value());
    store->CloseKey();
  }
}

void TFormParametervergleich::done(int result) {
  // Runs before the base class hides the dialog. Escape comes through here too, with result 0,
  // while Button1 gives ResultCancel.
  FormClose();
  QDialog::done(result);
}

void TFormParametervergleich::closeEvent(QCloseEvent* event) {
  FormClose();
  QDialog::closeEvent(event);
}
