/*
 * Shows the axis scales, the start altitude and the vertical zoom, checks the fields as they are
 * left and writes them back to Options. The X scale and the zoom can be shown rounded, so
 * ShowStoredScales remembers their texts and setvalues converts only a text that differs. The zoom
 * is a factor in Options but a whole percentage in the field, the checks and the main window's
 * box.
 */
#include "ui/settings/scaling_page.h"

#include "model/main_window_services.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/sounds.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/number_fields.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kResetWave = 18;

// A factor of 1.25 gives 125, but 0.333 gives 33, so the percentage cannot always be turned back
// into the exact factor.
int ZoomPercent(double factor) { return RoundHalfAway(factor * 100); }

}  // namespace

ScalingPage::ScalingPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  ESkalaX = new QComboBox(this);
  ESkalaX->setObjectName(QStringLiteral("ESkalaX"));
  ESkalaX->setEditable(true);
  // Keeps a typed scale out of the drop-down list, which would otherwise gain an entry on Enter.
  ESkalaX->setInsertPolicy(QComboBox::NoInsert);
  ESkalaX->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("10"),
                     QStringLiteral("20"), QStringLiteral("25"), QStringLiteral("50")});
  ESkalaY = new QComboBox(this);
  ESkalaY->setObjectName(QStringLiteral("ESkalaY"));
  ESkalaY->setEditable(true);
  ESkalaY->setInsertPolicy(QComboBox::NoInsert);
  ESkalaY->addItems({QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("250"),
                     QStringLiteral("500"), QStringLiteral("1000")});
  Edit32 = new QLineEdit(this);
  Edit32->setObjectName(QStringLiteral("Edit32"));
  EYZoom = new QLineEdit(this);
  EYZoom->setObjectName(QStringLiteral("EYZoom"));
  InstallKeyFilter(ESkalaX);
  InstallKeyFilter(ESkalaY);
  InstallKeyFilter(EYZoom);
  // Only this field passes a callback, which marks a recalculation as pending.
  InstallKeyFilter(Edit32, [] { TFormPagesDlg::RecalcPending = true; });
  Edit32->installEventFilter(this);
  grid->addWidget(new QLabel(QStringLiteral("X-Achse"), this), 0, 0);
  grid->addWidget(ESkalaX, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Y-Achse"), this), 1, 0);
  grid->addWidget(ESkalaY, 1, 1);
  grid->addWidget(new QLabel(QString::fromUtf8("Starthöhe"), this), 2, 0);
  grid->addWidget(Edit32, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Y-Zoom"), this), 3, 0);
  grid->addWidget(EYZoom, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("%"), this), 3, 2);
  layout->addLayout(grid);
  layout->addStretch(1);

  connect(ESkalaX->lineEdit(), &QLineEdit::editingFinished, this, [this] { ESkalaXExit(); });
  connect(ESkalaY->lineEdit(), &QLineEdit::editingFinished, this, [this] { ESkalaYExit(); });
  connect(EYZoom, &QLineEdit::editingFinished, this, [this] { EYZoomExit(); });
  connect(Edit32, &QLineEdit::editingFinished, this, [this] { Edit32Exit(); });
}

void ScalingPage::ShowStoredScales() {
  loadedXScale_ = DecimalText(Options.XScale);
  loadedZoom_ = QString::number(ZoomPercent(Options.AltitudeScale));
  ESkalaX->setEditText(loadedXScale_);
  ESkalaY->setEditText(QString::number(Options.YScale));
  EYZoom->setText(loadedZoom_);
}

void ScalingPage::getValues() {
  ShowStoredScales();
  Edit32->setText(QString::number(Options.AltitudeAxisFloor));
}

void ScalingPage::ValidateFields() {
  ESkalaXExit();
  ESkalaYExit();
  EYZoomExit();
}

void ScalingPage::setvalues() {
  // What still shows as loaded keeps the stored value (the shown text may be
  // rounded).
  double xScale = Options.XScale;
  // The comparison comes first, so an untouched text is never converted and cannot replace the
  // exact scale with its shown form.
  if (ESkalaX->currentText() != loadedXScale_ && ReadDecimalField(ESkalaX->lineEdit(), xScale)) Options.XScale = xScale;
  StoreIntField(ESkalaY->lineEdit(), Options.YScale, 10, 1000);
  StoreIntField(Edit32, Options.AltitudeAxisFloor);
  int percent = 0;
  if (EYZoom->text() != loadedZoom_ && ReadIntField(EYZoom, percent)) {
    // A percentage of 150 that the clamp leaves unchanged is stored as 1.5.
    Options.AltitudeScale = ClampYZoomPercent(percent) * 0.01;
    // The zoom chosen here is the one Unzoom and the stretch field return to.
    Options.AltitudeScaleSaved = Options.AltitudeScale;
  }
  MainWindow().SetAltitudeScaleBox(ZoomPercent(Options.AltitudeScale));
  // Must come last, so that the remembered texts match what is now stored. Otherwise, after
  // loading 100 and storing 150, typing 100 again would equal the old remembered text and be
  // ignored.
  ShowStoredScales();
}

void ScalingPage::ESkalaXExit() { ValidateDecimalField(ESkalaX->lineEdit(), Options.XScale, ClampXScale); }

void ScalingPage::ESkalaYExit() { ValidateIntField(ESkalaY->lineEdit(), Options.YScale, ClampYScale); }

// The stored factor is turned into a percentage first, because the field and the clamp both work
// in percent.
void ScalingPage::EYZoomExit() { ValidateIntField(EYZoom, ZoomPercent(Options.AltitudeScale), ClampYZoomPercent); }

void ScalingPage::Edit32Exit() {
  // With a recording loaded the typed altitude stays as it is.
  if (!Options.RecordingLoaded) Edit32->setText(QStringLiteral("0"));
}

void ScalingPage::Edit32DblClick() {
  Edit32->setText(QStringLiteral("0"));
  PlayWaveResource(kResetWave);
}

bool ScalingPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit32 && event->type() == QEvent::MouseButtonDblClick) {
    Edit32DblClick();
    // Consumed, so the line edit does not also select the word under the mouse.
    return true;
  }
  return SettingsPage::eventFilter(watched, event);
}
