/*
 * Takes a copy of a main window's visible state in the constructor and writes the same set back in
 * GiveBack. The object must be built before the first foreign recording changes the window, and
 * GiveBack called once the user's own recording is loaded again. Widgets the form lacks are
 * skipped on both sides, and the form itself is watched through a QPointer. A value added to the
 * constructor needs its counterpart in GiveBack, otherwise the window keeps what the last tour
 * left there.
 */
#include "mainwindow/presentation/kept_window_view.h"

#include "mainwindow/frame/command_table.h"
#include "mainwindow/frame/form_trailvex.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>

namespace {

// The labels of the values bar (captions and figures).
QList<QLabel*> ValuesBarLabels(TFormTrailvex& form) {
  // Finds the labels through the bar's object name, at any depth below it; a form without such a
  // bar yields an empty list.
  QWidget* bar = form.findChild<QWidget*>(QStringLiteral("ValuesPanel"));
  return bar ? bar->findChildren<QLabel*>() : QList<QLabel*>();
}

}  // namespace

KeptWindowView::KeptWindowView(TFormTrailvex& form) : form_(&form), panels_(form) {
  // A table row for which the form has no action is left out, so commands_ can be shorter than the
  // table.
  for (const CommandRow& row : CommandTable()) {
    const QAction* action = form.Command(row.Name);
    if (!action) continue;
    commands_ << Command{row.Name,
                         form.IsCommandEnabled(row.Name),
                         action->isCheckable(),
                         action->isChecked(),
                         action->text(),
                         action->toolTip(),
                         action->icon(),
                         action->property("ImageIndex"),
                         action->property("Bevel")};
  }
  // Label and text are stored as a pair, so giving back does not depend on a second search finding
  // the same order.
  for (QLabel* label : ValuesBarLabels(form)) values_ << LabelText{label, label->text()};
  title_ = form.windowTitle();
  if (form.Speedbar2) {
    pageLabel_ = form.Speedbar2->text();
    pageLabelFont_ = form.Speedbar2->font();
    pageLabelPalette_ = form.Speedbar2->palette();
  }
  if (form.AHMLed1) {
    lamp_ = form.AHMLed1->pixmap();
    lampHint_ = form.AHMLed1->toolTip();
    lampState_ = form.AHMLed1->property("LedState");
  }
  // isHidden tells whether the symbol itself was hidden; isVisible would also be false while a
  // parent window is not shown.
  gpsSymbol_ = form.imgGPS && !form.imgGPS->isHidden();
  if (form.Edit1) altitudeScaleBox_ = form.Edit1->text();
  if (form.TabSet1) tab_ = form.TabSet1->currentIndex();

  heartRateCurveOffByProgram_ = form.HeartRateCurveOffByProgram;
  backgroundPicture_ = form.BackgroundPicture;
  loadedBackgroundPath_ = form.LoadedBackgroundPath;
  backgroundReload_ = form.BackgroundReload;
  fixedAxisKm_ = form.FixedAxisKm;
  yearChartPage_ = form.YearChartPage;
  selectionStart_ = form.SelectionStart;
  selectionEnd_ = form.SelectionEnd;
  pageBoundaries_ = form.PageBoundaries;
  pageScrollBack_ = form.PageScrollBack;
  pageScrollForward_ = form.PageScrollForward;
  cursorPosition_ = form.CursorPosition;
  cursorSample_ = form.CursorSample;
  currentSnapshot_ = form.CurrentSnapshot;
}

void KeptWindowView::GiveBack() {
  if (!form_) return;
  TFormTrailvex& form = *form_;
  for (const Command& kept : std::as_const(commands_)) {
    // The action is looked up again by name instead of through a kept pointer, so one removed in
    // the meantime is simply passed over.
    QAction* action = form.Command(kept.Name);
    if (!action) continue;
    if (form.IsCommandEnabled(kept.Name) != kept.Enabled) form.EnableCommand(kept.Name, kept.Enabled);
    // Checkable comes before checked, because a tick takes proper effect only on a checkable
    // action. setChecked emits toggled but not triggered.
    if (action->isCheckable() != kept.Checkable) action->setCheckable(kept.Checkable);
    if (kept.Checkable && action->isChecked() != kept.Checked) action->setChecked(kept.Checked);
    if (action->text() != kept.Text) action->setText(kept.Text);
    // Compared after the text is back: a tooltip that was never set follows the text, is then
    // already equal, and stays unset.
    if (action->toolTip() != kept.ToolTip) action->setToolTip(kept.ToolTip);
    // Written without a comparison, since QIcon has no equality operator.
    action->setIcon(kept.Icon);
    // An action that had no such property kept an invalid QVariant, and setting that removes the
    // dynamic property again.
    action->setProperty("ImageIndex", kept.ImageIndex);
    action->setProperty("Bevel", kept.Bevel);
  }
  // The tours' longer texts would leave the panels wider than the user's
  // tour had them.
  panels_.GiveBack();
  for (const LabelText& value : std::as_const(values_))
    if (value.Label) value.Label->setText(value.Text);
  form.setWindowTitle(title_);
  if (form.Speedbar2) {
    form.Speedbar2->setText(pageLabel_);
    form.Speedbar2->setFont(pageLabelFont_);
    form.Speedbar2->setPalette(pageLabelPalette_);
  }
  if (form.AHMLed1) {
    form.AHMLed1->setPixmap(lamp_);
    form.AHMLed1->setToolTip(lampHint_);
    form.AHMLed1->setProperty("LedState", lampState_);
  }
  if (form.imgGPS) form.imgGPS->setVisible(gpsSymbol_);
  if (form.Edit1) {
    // Keeps the box's change signals from running as if the user had typed a new scale.
    const QSignalBlocker quiet(form.Edit1);
    form.Edit1->setText(altitudeScaleBox_);
  }
  if (form.TabSet1) {
    // The chart is drawn anew afterwards; the tab switch would draw too.
    const QSignalBlocker quiet(form.TabSet1);
    form.TabSet1->setCurrentIndex(tab_);
  }

  form.HeartRateCurveOffByProgram = heartRateCurveOffByProgram_;
  form.BackgroundPicture = backgroundPicture_;
  form.LoadedBackgroundPath = loadedBackgroundPath_;
  form.BackgroundReload = backgroundReload_;
  form.FixedAxisKm = fixedAxisKm_;
  form.YearChartPage = yearChartPage_;
  form.SelectionStart = selectionStart_;
  form.SelectionEnd = selectionEnd_;
  form.PageBoundaries = pageBoundaries_;
  form.PageScrollBack = pageScrollBack_;
  form.PageScrollForward = pageScrollForward_;
  form.CursorPosition = cursorPosition_;
  form.CursorSample = cursorSample_;
  form.CurrentSnapshot = currentSnapshot_;
}
