/*
 * Lets the user try smoothing on a private copy of the altitudes. SetRecording fills Backup,
 * Working and Distances and has to come before ShowModal for there to be a profile. The smoothing
 * handlers then alter Working, either from Backup or on top of what is there, set SmoothingFactor
 * and end in Refresh, which recounts the labels and redraws the picture that the paint box copies
 * to the screen. SmoothingFactor holds the outcome, and cancelling does not reset it, so the
 * dialog's result has to be checked first.
 */
#include "analysis/profiletools/smoothing_editor_window.h"

#include "analysis/profiletools/altitude_smoothing.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/format_settings.h"
#include "platform/modal_run.h"
#include "widgets/spin_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Built on first use, so SetShowHook works before any window exists.
std::function<void(TFASmooth&)>& ShowHook() {
  static std::function<void(TFASmooth&)> hook;
  return hook;
}

constexpr int kPanelWidth = 185;

}  // namespace

// The drawing area: every paint shows the profile drawn anew at its size.
class SmoothingPaintBox : public QWidget {
 public:
  explicit SmoothingPaintBox(TFASmooth& editor) : QWidget(&editor), editor_(editor) {
    setObjectName(QStringLiteral("PaintBox1"));
    setMinimumSize(100, 150);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Ordinary repaints reuse the finished picture; it is drawn again here only when its size does
    // not fit the widget.
    if (editor_.picture_.size() != size()) editor_.DrawProfile();
    QPainter(this).drawImage(0, 0, editor_.picture_);
  }
  void resizeEvent(QResizeEvent*) override { editor_.DrawProfile(); }

 private:
  TFASmooth& editor_;
};

TFASmooth::TFASmooth(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FASmooth"));
  setWindowTitle(QString::fromUtf8("Höhenglättungseditor"));
  setMinimumSize(600, 320);
  resize(800, 480);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 4, 4);
  PaintBox1 = new SmoothingPaintBox(*this);
  layout->addWidget(PaintBox1, 1);

  auto* panel = new QWidget(this);
  panel->setFixedWidth(kPanelWidth);
  auto* column = new QVBoxLayout(panel);
  MyBitBtn1 = new QPushButton(QString::fromUtf8("&Automatische Glättung"), panel);
  MyBitBtn1->setObjectName(QStringLiteral("MyBitBtn1"));
  MyBitBtn1->setToolTip(QString::fromUtf8("Optimierte Autoglättung"));
  column->addWidget(MyBitBtn1);
  Label7 = new QLabel(QString::fromUtf8("Glättungsfaktor:"), panel);
  Label7->setObjectName(QStringLiteral("Label7"));
  column->addWidget(Label7);
  auto* factorRow = new QHBoxLayout;
  BMSpinEdit1 = new TBMSpinEdit(panel);
  BMSpinEdit1->setObjectName(QStringLiteral("BMSpinEdit1"));
  BMSpinEdit1->SetPrecision(0);
  BMSpinEdit1->SetMinValue(0);
  BMSpinEdit1->SetMaxValue(MaxSmoothingFactor);
  BMSpinEdit1->SetIncrement(1);
  BMSpinEdit1->SetEditorEnabled(false);
  // The factor is stepped, never typed.
  BMSpinEdit1->setReadOnly(true);
  // Set before OnChange is connected below, so the starting value smooths nothing.
  BMSpinEdit1->SetValue(10);
  factorRow->addWidget(BMSpinEdit1, 1);
  MyBitBtn2 = new QPushButton(QStringLiteral("»"), panel);
  MyBitBtn2->setObjectName(QStringLiteral("MyBitBtn2"));
  MyBitBtn2->setToolTip(QString::fromUtf8("manuelle Glättung"));
  MyBitBtn2->setFixedWidth(28);
  factorRow->addWidget(MyBitBtn2);
  column->addLayout(factorRow);
  MyBitBtn5 = new QPushButton(QString::fromUtf8("&Glättung verwerfen"), panel);
  MyBitBtn5->setObjectName(QStringLiteral("MyBitBtn5"));
  MyBitBtn5->setToolTip(QString::fromUtf8("Glättung verwerfen und Originalhöhenwerte wieder herstellen"));
  column->addWidget(MyBitBtn5);

  GroupBox1 = new QGroupBox(QString::fromUtf8("Höhenpeildaten"), panel);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* grid = new QGridLayout(GroupBox1);
  const auto valueLabel = [this](const char* name) {
    auto* label = new QLabel(GroupBox1);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
  };
  AscentValue = valueLabel("AscentValue");
  DescentValue = valueLabel("DescentValue");
  HighestValue = valueLabel("HighestValue");
  grid->addWidget(new QLabel(QStringLiteral("Bergauf:"), GroupBox1), 0, 0);
  grid->addWidget(AscentValue, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Bergab:"), GroupBox1), 1, 0);
  grid->addWidget(DescentValue, 1, 1);
  grid->addWidget(new QLabel(QString::fromUtf8("Max-Höhe:"), GroupBox1), 2, 0);
  grid->addWidget(HighestValue, 2, 1);
  column->addWidget(GroupBox1);
  column->addStretch(1);

  MyBitBtn3 = new QPushButton(QString::fromUtf8("&Übernehmen"), panel);
  MyBitBtn3->setObjectName(QStringLiteral("MyBitBtn3"));
  MyBitBtn3->setDefault(true);
  MyBitBtn4 = new QPushButton(QStringLiteral("Ab&bruch"), panel);
  MyBitBtn4->setObjectName(QStringLiteral("MyBitBtn4"));
  column->addWidget(MyBitBtn3);
  column->addWidget(MyBitBtn4);
  layout->addWidget(panel);

  connect(MyBitBtn1, &QPushButton::clicked, this, [this] { MyBitBtn1Click(); });
  connect(MyBitBtn2, &QPushButton::clicked, this, [this] { MyBitBtn2Click(); });
  connect(MyBitBtn5, &QPushButton::clicked, this, [this] { MyBitBtn5Click(); });
  connect(MyBitBtn3, &QPushButton::clicked, this, [this] { done(ResultOk); });
  connect(MyBitBtn4, &QPushButton::clicked, this, [this] { done(ResultCancel); });
  // Held back while SetFactorBox writes, because its callers do the smoothing themselves.
  BMSpinEdit1->OnChange = [this] {
    if (!settingBox_) BMSpinEdit1Change();
  };
  // Double clicks and keys meant for the box go to it and not to the dialog, so the dialog has to
  // watch it.
  BMSpinEdit1->installEventFilter(this);
}

TFASmooth::~TFASmooth() = default;

void TFASmooth::SetShowHook(std::function<void(TFASmooth&)> hook) { ShowHook() = std::move(hook); }

void TFASmooth::SetRecording(const THRMType& buffer, int lastSample, double distance, int maxAltitude) {
  Count = std::min(lastSample, MaxSamples);
  // After a thinned import the recording has fewer samples than the buffer.
  if (LastSample < Count) --Count;
  Distance = distance;
  MaxAltitude = maxAltitude;
  // Count is an index, so a Count of 99 means 100 values; at -1 there are none and the vectors
  // stay empty.
  const int n = std::max(Count + 1, 0);
  Backup.assign(buffer.Altitude.begin(), buffer.Altitude.begin() + n);
  Distances.assign(buffer.Distance.begin(), buffer.Distance.begin() + n);
  Working = Backup;
  RecountAscent();
  DrawProfile();
}

int TFASmooth::ShowModal() {
  FormShow();
  return ExecOrHook(*this, ShowHook(), [this] { done(ResultCancel); });
}

void TFASmooth::FormShow() {
  if (hasAnchor_) PlaceAtAnchor(*this, anchor_);
  setResult(0);
}

void TFASmooth::Restore() { Working = Backup; }

// Smooths Working as it stands: a caller that wants the factor applied to the untouched altitudes
// must call Restore first.
void TFASmooth::ApplyManualFactor() {
  const double value = std::clamp(BMSpinEdit1->Value(), 0.0, double(MaxSmoothingFactor));
  SmoothingFactor = int(Round(value));
  SmoothAltitude(Working.data(), Count, SmoothingFactor);
}

void TFASmooth::RecountAscent() {
  // The leading :: picks the free function; without it the member of the same name would hide it.
  const AscentFigures figures =
      ::RecountAscent(Working.data(), Count, Options.DataSourceType, Options.RecalculateAscent);
  AscentValue->setText(MetreText(figures.Ascent));
  DescentValue->setText(MetreText(figures.Descent));
  HighestValue->setText(MetreText(figures.Highest));
}

void TFASmooth::DrawProfile() {
  SmoothingPictureInput input;
  input.Altitude = Working.data();
  input.Distance = Distances.data();
  // Before SetRecording the vectors are empty and this is -1, so a resize that early offers no
  // sample to draw.
  input.Count = std::min<int>(Count, int(Working.size()) - 1);
  input.TotalDistance = Distance;
  input.MaxAltitude = MaxAltitude;
  // The factor in effect and the number in the box can differ: after automatic smoothing the first
  // is AutomaticSmoothing while the box keeps its old value, so both are passed.
  input.Factor = SmoothingFactor;
  input.SpinValue = int(Round(BMSpinEdit1->ShownValue()));
  input.Kind = Options.DataSourceType;
  input.Barometric = (Options.AltitudeOptions & 1) != 0;
  input.Coarse = CoarseSlopeBand(Options.S710Mode, Options.DataSourceType, RecordingInfo ? RecordingInfo->Interval : 0);
  picture_ = DrawSmoothingPicture(input, PaintBox1->width(), PaintBox1->height());
  PaintBox1->update();
}

void TFASmooth::Refresh() {
  RecountAscent();
  DrawProfile();
}

void TFASmooth::MyBitBtn1Click() {
  SmoothingFactor = AutomaticSmoothing;
  // Each pass works on the output of the one before; the factor box is left alone.
  for (int pass = 0; pass < 3; ++pass) SmoothAltitude(Working.data(), Count, 10);
  Refresh();
}

void TFASmooth::MyBitBtn2Click() {
  // There is no Restore here, so pressing again smooths the already smoothed curve once more.
  ApplyManualFactor();
  Refresh();
}

void TFASmooth::MyBitBtn5Click() {
  Restore();
  // The box keeps its number; only the factor in effect becomes 0.
  SmoothingFactor = 0;
  Refresh();
}

void TFASmooth::BMSpinEdit1Change() {
  // Going from 10 to 11 thus smooths the untouched altitudes with 11, not the result of 10.
  Restore();
  ApplyManualFactor();
  Refresh();
}

void TFASmooth::BMSpinEdit1DblClick() {
  Restore();
  // The box is set silently, so the curve is smoothed once, by the call below.
  SetFactorBox(10);
  SmoothingFactor = 10;
  SmoothAltitude(Working.data(), Count, 10);
  Refresh();
}

// The flag holds back the OnChange that SetValue may raise. The clamp stops steps at the ends:
// with a maximum of 249, 249 + 1 stays 249, and 0 - 1 stays 0.
void TFASmooth::SetFactorBox(int value) {
  settingBox_ = true;
  BMSpinEdit1->SetValue(std::clamp(value, 0, MaxSmoothingFactor));
  settingBox_ = false;
}

void TFASmooth::MSWheel1WheelEvent(int delta) {
  if (!Options.MouseWheel) return;
  const int factor = int(Round(BMSpinEdit1->Value()));
  // Only exactly 120 counts as up and any other value as down, which is why wheelEvent reduces its
  // delta to 120 or -120.
  SetFactorBox(delta == 120 ? factor + 1 : factor - 1);
  BMSpinEdit1Change();
}

bool TFASmooth::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // The same signs on the main keyboard lack this modifier and are not used.
  if (!modifiers.testFlag(Qt::KeypadModifier)) return false;
  const int factor = int(Round(BMSpinEdit1->Value()));
  switch (key) {
    case Qt::Key_Asterisk:
      SetFactorBox(10);
      break;
    case Qt::Key_Plus:
      SetFactorBox(factor + 1);
      break;
    case Qt::Key_Minus:
      SetFactorBox(factor - 1);
      break;
    default:
      return false;
  }
  // The box was set silently, so this one call smooths and redraws for all three keys.
  BMSpinEdit1Change();
  return true;
}

void TFASmooth::keyPressEvent(QKeyEvent* event) {
  // Unused keys go on to QDialog, where Escape closes with result 0, not ResultCancel.
  if (FormKeyDown(event->key(), event->modifiers())) return;
  QDialog::keyPressEvent(event);
}

void TFASmooth::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // Purely horizontal scrolling gives 0 and would otherwise count as a step down.
  if (delta == 0) return;
  MSWheel1WheelEvent(delta > 0 ? 120 : -120);
  event->accept();
}

bool TFASmooth::eventFilter(QObject* watched, QEvent* event) {
  if (watched == BMSpinEdit1) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      BMSpinEdit1DblClick();
      // The box does not see the double click, so its own reaction cannot disturb the number just
      // set.
      return true;
    }
    // The form sees the keys first.
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Returning true keeps a used key from the box, which could otherwise act on it as well.
      if (FormKeyDown(key->key(), key->modifiers())) return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
