#pragma once
// What the main window shows of the loaded recording, kept while a
// presentation loads its tours one after another into the window and given
// back with the recording afterwards: the command states, the status panels
// (texts and widths), the values bar, the page label, the modified lamp, the
// GPS symbol, the altitude-scale box, the chart tab and the title, and the
// window's own view state of the recording (pages, selection, cross-hair
// sample, snapshot, background picture). The chart itself is drawn anew from
// the recording.

#include "mainwindow/frame/kept_status_panels.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAction;
class QLabel;
class TFormTrailvex;

class KeptWindowView {
 public:
  explicit KeptWindowView(TFormTrailvex& form);
  // Everything kept back on the window (a window gone meanwhile: nothing).
  void GiveBack();

 private:
  struct Command {
    QString Name;
    bool Enabled = false;
    bool Checkable = false;
    bool Checked = false;
    QString Text;
    QString ToolTip;
    QIcon Icon;
    QVariant ImageIndex;
    QVariant Bevel;
  };
  struct LabelText {
    QPointer<QLabel> Label;
    QString Text;
  };

  QPointer<TFormTrailvex> form_;
  QList<Command> commands_;
  KeptStatusPanels panels_;
  QList<LabelText> values_;
  QString title_;
  QString pageLabel_;
  QFont pageLabelFont_;
  QPalette pageLabelPalette_;
  QPixmap lamp_;
  QString lampHint_;
  QVariant lampState_;
  bool gpsSymbol_ = false;
  QString altitudeScaleBox_;
  int tab_ = 0;

  // The window's own view of the recording.
  bool heartRateCurveOffByProgram_ = false;
  QImage backgroundPicture_;
  QString loadedBackgroundPath_;
  bool backgroundReload_ = false;
  int fixedAxisKm_ = 0;
  int yearChartPage_ = 0;
  double selectionStart_ = -1;
  double selectionEnd_ = -1;
  QStringList pageBoundaries_;
  bool pageScrollBack_ = false;
  bool pageScrollForward_ = false;
  double cursorPosition_ = 0;
  int cursorSample_ = 0;
  QString currentSnapshot_;
};
