/*
 * Asks for a time offset in a small modal window and gives it back in seconds. The opener sets
 * PeriodStart and PeriodEnd before ShowModal, which puts them into the label through FormShow and
 * then runs the window. After result 1 OffsetSeconds hands the texts of the three fields to
 * TimeOffsetSeconds.
 */
#include "ui/pictures/time_offset_window.h"

#include "model/ui_services.h"
#include "platform/main_window_centring.h"
#include "platform/modal_run.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

std::function<void(TFormZeitV&)>& ShowHook() {
  static std::function<void(TFormZeitV&)> hook;
  return hook;
}

}  // namespace

int TimeOffsetSeconds(const QString& hours, const QString& minutes, const QString& seconds) {
  bool okH = false, okM = false, okS = false;
  // A decimal comma is read as a point, so "1,5" hours with "0" and "0" give 5400 seconds.
  const double h = hours.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okH);
  const double m = minutes.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okM);
  const double s = seconds.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okS);
  // An empty text is no number either. One bad text voids the other two, and the caller cannot
  // tell this 0 from an offset of 0.
  if (!okH || !okM || !okS) return 0;
  return int(std::lround(h * 3600) + std::lround(m * 60) + std::lround(s));
}

TFormZeitV::TFormZeitV(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormZeitV"));
  setWindowTitle(QString::fromUtf8("Automatische Bilderübernahme"));
  setWindowFlag(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  lblStartTime = new QLabel(this);
  lblStartTime->setObjectName(QStringLiteral("lblStartTime"));
  layout->addWidget(lblStartTime);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Zeitversatz:"), this), 0, 0);
  auto makeEdit = [this, grid](const char* name, int maximum, int column) {
    auto* edit = new TwoDigitSpinBox(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setRange(0, maximum);
    grid->addWidget(edit, 0, column);
    return edit;
  };
  // The largest offset is 60:59:59, which is 219599 seconds.
  edH = makeEdit("edH", 60, 1);
  edM = makeEdit("edM", 59, 2);
  edS = makeEdit("edS", 59, 3);
  layout->addLayout(grid);
  layout->addWidget(new QLabel(QStringLiteral("(hh:mm:ss -> 00:00:00 = 10 Min. pos. Toleranz)"), this));
  BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(ResultOk); });
  layout->addWidget(BitBtn1);
  InstallEnterToNextControl(this);
}

void TFormZeitV::SetShowHook(std::function<void(TFormZeitV&)> hook) { ShowHook() = std::move(hook); }

void TFormZeitV::FormShow() {
  // Over the program's main window also when the point editor, which opens
  // it, is the active window.
  CentreOverProgramMainWindow(*this);
  // The fields start from 0 at each showing, so an earlier entry is not kept.
  for (TwoDigitSpinBox* edit : {edH, edM, edS}) edit->setValue(0);
  // Both texts go in with one arg call, so a "%2" inside PeriodStart would not be replaced by the
  // end time.
  lblStartTime->setText(QStringLiteral("Zeitperiode: %1 - %2").arg(PeriodStart, PeriodEnd));
}

int TFormZeitV::ShowModal() {
  FormShow();
  return ExecOrHook<TFormZeitV>(*this, ShowHook(), [this] { done(ResultEscape); });
}

int TFormZeitV::OffsetSeconds() const {
  return TimeOffsetSeconds(edH->cleanText(), edM->cleanText(), edS->cleanText());
}

void TFormZeitV::keyPressEvent(QKeyEvent* event) {
  // QDialog would end on Escape with its own result 0; the opener gets ResultEscape instead.
  if (event->key() == Qt::Key_Escape) {
    done(ResultEscape);
    return;
  }
  QDialog::keyPressEvent(event);
}
