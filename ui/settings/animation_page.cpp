/*
 * Moves the animation, snapshot and GPS track settings between Options and the page's controls.
 * getValues fills the controls and setvalues writes them back. The free functions pack several
 * check boxes into one stored number and unpack it again, so a change to one direction needs the
 * same change in the other. The snapshot marker is the exception: its state is the check mark of a
 * main window command. A change in the size dialog or a double click on a factor touches only the
 * controls until setvalues runs.
 */
#include "ui/settings/animation_page.h"

#include "model/main_window_services.h"
#include "model/options.h"
#include "model/sounds.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/number_fields.h"
#include "ui/settings/page_controls.h"
#include "ui/settings/size_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kResetWave = 18;
// The first two bits store the opposite of their check boxes, so with all three bits clear the
// track is shown, the aspect is kept and the window is not transparent. Bit 0 is not used on this
// page and keeps its value when the page stores.
constexpr quint8 kNoTrackBit = 1 << 1;
constexpr quint8 kFreeAspectBit = 1 << 2;
constexpr quint8 kTransparentBit = 1 << 3;
constexpr qint16 kFallbackWindowSize = 200;

// The snapshot fields take digits, Enter and Backspace only.
class DigitsOnly : public QObject {
 public:
  using QObject::QObject;
  // Returning true swallows the key press. Keys without text, such as the arrows, and combinations
  // with Ctrl pass, so moving the cursor and pasting still work. Pasted text is not checked here,
  // which is why the store step has to cope with fields that hold no number.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.isEmpty() || key->modifiers() & Qt::ControlModifier) return false;
    const QChar c = text.at(0);
    // Enter and Backspace carry control characters below the space and therefore pass; a letter, a
    // minus sign or a decimal point is swallowed.
    return c >= QLatin1Char(' ') && !c.isDigit();
  }
};

QLineEdit* NewDigitsField(QWidget* parent, const char* name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  // The field is the parent of its filter, so the filter lives exactly as long as the field and
  // needs no other owner.
  field->installEventFilter(new DigitsOnly(field));
  return field;
}

QSpinBox* NewFactor(QWidget* parent, const char* name) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QLatin1String(name));
  // setValue clamps to this range, so a stored factor outside it is shown as the nearest limit and
  // stored as that limit later.
  spin->setRange(-200, 100);
  return spin;
}

// Changes only the given bit and leaves the others as they are: clearing bit 2 in 6 gives 4. The
// casts are needed because the bit operators work on int.
void SetBit(quint8& bits, quint8 bit, bool set) { bits = set ? quint8(bits | bit) : quint8(bits & ~bit); }

}  // namespace

// The magnitude holds the waiting and sound choices and the sign holds whether snapshots are
// shown, so hiding them loses neither choice: waiting with sound gives 8 when shown and -8 when
// hidden. The magnitude is at least 1, because a zero could not carry the sign.
qint8 SnapshotModeOf(bool shown, bool waitForKey, bool sound) {
  const qint8 mode = waitForKey && sound ? 8 : waitForKey ? 2 : sound ? 4 : 1;
  return shown ? mode : qint8(-mode);
}

// A stored 0 counts as not shown, without waiting and without sound; the next store turns it into
// -1.
bool SnapshotsShown(qint8 mode) { return mode > 0; }
bool SnapshotWaitsForKey(qint8 mode) { return std::abs(mode) == 2 || std::abs(mode) == 8; }
bool SnapshotSounds(qint8 mode) { return std::abs(mode) == 4 || std::abs(mode) == 8; }

// The values are codes, not bits to be combined: both choices together give 4, not 3.
quint8 SnapshotScalingOf(bool keepAspect, bool resample) {
  return keepAspect && resample ? 4 : keepAspect ? 2 : resample ? 1 : 0;
}

// A stored 3, which SnapshotScalingOf does not produce, reads as keeping the aspect without
// resampling and is stored again as 2.
bool SnapshotKeepsAspect(quint8 scaling) { return scaling > 1; }
bool SnapshotResamples(quint8 scaling) { return scaling == 1 || scaling == 4; }

// Only builds and connects the controls; their values come from getValues. The controls of the
// extended mode start hidden until getValues has looked at the dialog mode.
AnimationPage::AnimationPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  // Two columns: the animation on the left, the snapshots on the right.
  auto* columns = new QHBoxLayout(this);
  auto* layout = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(layout, 1);
  columns->addLayout(right, 1);
  auto* factors = new QGridLayout;
  FRate = NewFactor(this, "FRate");
  RxSpinEdit10 = NewFactor(this, "RxSpinEdit10");
  factors->addWidget(new QLabel(QStringLiteral("Frameratefaktor"), this), 0, 0);
  factors->addWidget(FRate, 0, 1);
  factors->addWidget(new QLabel(QStringLiteral("Defaultfaktor"), this), 1, 0);
  factors->addWidget(RxSpinEdit10, 1, 1);
  layout->addLayout(factors);
  Anitextchecked = NewCheckBox(this, "Anitextchecked", QStringLiteral("&km/h-Werte einblenden"));
  AniPulschecked = NewCheckBox(this, "AniPulschecked", QStringLiteral("&Pulswerte einblenden"));
  ChkMoodMeter = NewCheckBox(this, "ChkMoodMeter", QStringLiteral("&MoodMeter einblenden"));
  layout->addWidget(Anitextchecked);
  layout->addWidget(AniPulschecked);
  layout->addWidget(ChkMoodMeter);

  GroupBox33 = new QGroupBox(QStringLiteral("Snapshots"), this);
  GroupBox33->setObjectName(QStringLiteral("GroupBox33"));
  auto* snap = new QGridLayout(GroupBox33);
  chkSnapshot = NewCheckBox(GroupBox33, "chkSnapshot", QStringLiteral("Snapsh&ots anzeigen"));
  chkSnapPause = NewCheckBox(GroupBox33, "chkSnapPause", QStringLiteral("Auf &Tastendruck warten"));
  chkSnapTon = NewCheckBox(GroupBox33, "chkSnapTon", QStringLiteral("&Hinweiston"));
  chkSnapMarker = NewCheckBox(GroupBox33, "chkSnapMarker", QStringLiteral("Snapshotmarker anzeigen"));
  EdSnapSek = NewDigitsField(GroupBox33, "EdSnapSek");
  edFBreite = NewDigitsField(GroupBox33, "edFBreite");
  edFHoehe = NewDigitsField(GroupBox33, "edFHoehe");
  FlatButton2 = new QPushButton(QString::fromUtf8("&Fenstergröße definieren..."), GroupBox33);
  FlatButton2->setObjectName(QStringLiteral("FlatButton2"));
  FlatButton2->setToolTip(QString::fromUtf8("Fenstergröße mittels Mausziehen justieren"));
  // A push button in a QDialog is auto-default unless told otherwise, and Enter pressed in one of
  // the number fields could then open the size dialog.
  FlatButton2->setAutoDefault(false);
  chkSnapAutoSizing = NewCheckBox(GroupBox33, "chkSnapAutoSizing", QString::fromUtf8("Größenverhältnis beibehalten"));
  chkSnapResamplen = NewCheckBox(GroupBox33, "chkSnapResamplen", QStringLiteral("erweitertes Resamplen"));
  chkSnapResamplen->setVisible(false);
  auto* duration = new QLabel(QStringLiteral("Anzeige&dauer"), GroupBox33);
  // The buddy makes the shortcut in the label's text move the focus to the seconds field.
  duration->setBuddy(EdSnapSek);
  snap->addWidget(chkSnapshot, 0, 0, 1, 2);
  snap->addWidget(chkSnapPause, 1, 0, 1, 2);
  snap->addWidget(chkSnapTon, 2, 0, 1, 2);
  snap->addWidget(chkSnapMarker, 3, 0, 1, 2);
  snap->addWidget(duration, 4, 0);
  snap->addWidget(EdSnapSek, 4, 1);
  snap->addWidget(new QLabel(QStringLiteral("Sekunden"), GroupBox33), 4, 2);
  snap->addWidget(new QLabel(QStringLiteral("Fensterbreite"), GroupBox33), 5, 0);
  snap->addWidget(edFBreite, 5, 1);
  snap->addWidget(new QLabel(QString::fromUtf8("Fensterhöhe"), GroupBox33), 6, 0);
  snap->addWidget(edFHoehe, 6, 1);
  snap->addWidget(FlatButton2, 7, 0, 1, 3);
  snap->addWidget(chkSnapAutoSizing, 8, 0, 1, 3);
  snap->addWidget(chkSnapResamplen, 9, 0, 1, 3);
  right->addWidget(GroupBox33);
  right->addStretch(1);

  auto* batch = new QGroupBox(QStringLiteral("(&Batch)-Abspielmodus"), this);
  auto* batchLayout = new QVBoxLayout(batch);
  ChkStartscreen = NewCheckBox(batch, "ChkStartscreen", QStringLiteral("Startlogo anzeigen"));
  batchLayout->addWidget(ChkStartscreen);
  layout->addWidget(batch);

  auto* gps = new QGroupBox(QStringLiteral("&GPS spezifisch"), this);
  auto* gpsLayout = new QGridLayout(gps);
  chkGPSAni = NewCheckBox(gps, "chkGPSAni", QStringLiteral("GPS-Track einblenden"));
  chkGPSTran = NewCheckBox(gps, "chkGPSTran", QStringLiteral("transparentes Fenster"));
  chkGPSSize = NewCheckBox(gps, "chkGPSSize", QString::fromUtf8("Gr.-Verhältnis beibehalten"));
  lblGPSIS = new QLabel(QString::fromUtf8("->Initialgröße"), gps);
  lblGPSIS->setObjectName(QStringLiteral("lblGPSIS"));
  edGPSIS = new QLineEdit(gps);
  edGPSIS->setObjectName(QStringLiteral("edGPSIS"));
  lblGPSIS->setVisible(false);
  edGPSIS->setVisible(false);
  gpsLayout->addWidget(lblGPSIS, 0, 0);
  gpsLayout->addWidget(edGPSIS, 0, 1);
  gpsLayout->addWidget(chkGPSAni, 1, 0, 1, 2);
  gpsLayout->addWidget(chkGPSTran, 2, 0, 1, 2);
  gpsLayout->addWidget(chkGPSSize, 3, 0, 1, 2);
  layout->addWidget(gps);
  layout->addStretch(1);

  for (QSpinBox* factor : {FRate, RxSpinEdit10}) factor->installEventFilter(this);
  // Four characters are just enough for the longest value of the range, -200.
  FRate->findChild<QLineEdit*>()->setMaxLength(4);
  // A spin box's text area is a child widget that gets its own mouse events, so the filter has to
  // sit on it as well as on the spin box to see a double click anywhere on the factor.
  for (QSpinBox* factor : {FRate, RxSpinEdit10})
    if (QLineEdit* text = factor->findChild<QLineEdit*>()) text->installEventFilter(this);
  // clicked is emitted for the user's clicks but not for setChecked, so code that sets these boxes
  // has to call SnapshotBoxesClick itself.
  connect(chkSnapshot, &QCheckBox::clicked, this, [this] { SnapshotBoxesClick(); });
  connect(chkSnapPause, &QCheckBox::clicked, this, [this] { SnapshotBoxesClick(); });
  connect(FlatButton2, &QPushButton::clicked, this, [this] { FlatButton2Click(); });
}

void AnimationPage::getValues() {
  // The mode decides only what is visible. Hidden controls are still filled here and read in
  // setvalues, so their settings survive a store in the normal mode.
  const bool extended = Dialog.DialogMode == 1;
  lblGPSIS->setVisible(extended);
  edGPSIS->setVisible(extended);
  chkSnapResamplen->setVisible(extended);
  FRate->setValue(Options.FrameRate);
  RxSpinEdit10->setValue(Options.DefaultFrameRate);
  Anitextchecked->setChecked(Options.AnimationSpeedText);
  AniPulschecked->setChecked(Options.AnimationHeartRate);
  ChkMoodMeter->setChecked(Options.MoodMeter);
  chkSnapshot->setChecked(SnapshotsShown(Options.SnapshotMode));
  chkSnapPause->setChecked(SnapshotWaitsForKey(Options.SnapshotMode));
  chkSnapTon->setChecked(SnapshotSounds(Options.SnapshotMode));
  // Has to follow the snapshot boxes set above, because the enabled states are worked out from
  // their check marks.
  SnapshotBoxesClick();
  chkSnapMarker->setChecked(MainWindow().IsCommandChecked(QStringLiteral("Snapshotmarker1")));
  EdSnapSek->setText(QString::number(Options.SnapshotSeconds));
  edFBreite->setText(QString::number(Options.SnapshotWidth));
  edFHoehe->setText(QString::number(Options.SnapshotHeight));
  chkSnapAutoSizing->setChecked(SnapshotKeepsAspect(Options.SnapshotScaling));
  chkSnapResamplen->setChecked(SnapshotResamples(Options.SnapshotScaling));
  ChkStartscreen->setChecked(Options.StartLogo);
  // The two inverted bits are turned back here: GpsOptions 2 leaves the track box empty, ticks the
  // aspect box and leaves the transparency box empty.
  chkGPSAni->setChecked(!(Options.GpsOptions & kNoTrackBit));
  chkGPSSize->setChecked(!(Options.GpsOptions & kFreeAspectBit));
  chkGPSTran->setChecked(Options.GpsOptions & kTransparentBit);
  edGPSIS->setText(QString::number(Options.AnimationWindowSize));
}

void AnimationPage::setvalues() {
  Options.FrameRate = FRate->value();
  Options.DefaultFrameRate = RxSpinEdit10->value();
  Options.AnimationSpeedText = Anitextchecked->isChecked();
  Options.AnimationHeartRate = AniPulschecked->isChecked();
  Options.MoodMeter = ChkMoodMeter->isChecked();
  // The waiting and sound boxes count even while they are disabled, so their choices are kept in
  // the negative mode.
  Options.SnapshotMode = SnapshotModeOf(chkSnapshot->isChecked(), chkSnapPause->isChecked(), chkSnapTon->isChecked());
  MainWindow().CheckCommand(QStringLiteral("Snapshotmarker1"), chkSnapMarker->isChecked());
  int seconds = 0;
  // A field that cannot be read gives 0 seconds. Other values are clamped before the narrowing to
  // quint8, so 300 is stored as 255 instead of wrapping round to 44.
  if (!ReadIntField(EdSnapSek, seconds)) seconds = 0;
  Options.SnapshotSeconds = quint8(std::clamp(seconds, 0, 255));
  // A snapshot window needs a pixel each way to show anything.
  StoreIntField(edFBreite, Options.SnapshotWidth, 1);
  StoreIntField(edFHoehe, Options.SnapshotHeight, 1);
  Options.SnapshotScaling = SnapshotScalingOf(chkSnapAutoSizing->isChecked(), chkSnapResamplen->isChecked());
  Options.StartLogo = ChkStartscreen->isChecked();
  SetBit(Options.GpsOptions, kNoTrackBit, !chkGPSAni->isChecked());
  SetBit(Options.GpsOptions, kFreeAspectBit, !chkGPSSize->isChecked());
  SetBit(Options.GpsOptions, kTransparentBit, chkGPSTran->isChecked());
  int size = 0;
  // Here a value out of range is replaced, not clamped: 40000 does not fit into qint16 and gives
  // the fallback of 200, as does an unreadable field. Zero is accepted.
  if (!ReadIntField(edGPSIS, size) || size < 0 || size > 32767) size = kFallbackWindowSize;
  Options.AnimationWindowSize = qint16(size);
}

// Changes only which controls are enabled and leaves the check marks alone, since setvalues still
// reads them. The duration is open only when snapshots are shown and do not wait for a key.
void AnimationPage::SnapshotBoxesClick() {
  const bool shown = chkSnapshot->isChecked();
  chkSnapPause->setEnabled(shown);
  chkSnapTon->setEnabled(shown);
  EdSnapSek->setEnabled(shown && !chkSnapPause->isChecked());
}

void AnimationPage::FlatButton2Click() {
  // The results of the two reads below are not tested, so the variables start with the stored size
  // and not unset.
  int width = Options.SnapshotWidth;
  int height = Options.SnapshotHeight;
  ReadIntField(edFBreite, width);
  ReadIntField(edFHoehe, height);
  TFormSize size(&Dialog);
  size.resize(width, height);
  if (size.ShowModal() != TFormSize::ResultOk) return;
  // The new size goes into the fields only; Options takes it from there in setvalues. After a
  // cancel the fields stay as they were.
  edFBreite->setText(QString::number(size.width()));
  edFHoehe->setText(QString::number(size.height()));
}

void AnimationPage::FactorDblClick(QSpinBox* factor) {
  factor->setValue(0);
  PlayWaveResource(kResetWave);
}

// Both the spin box and its text area lead to the same factor. Returning true ends the double
// click here, so the text area does not also select its content; other events go on to the base
// class.
bool AnimationPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick)
    for (QSpinBox* factor : {FRate, RxSpinEdit10})
      if (watched == factor || watched == factor->findChild<QLineEdit*>()) {
        FactorDblClick(factor);
        return true;
      }
  return SettingsPage::eventFilter(watched, event);
}
