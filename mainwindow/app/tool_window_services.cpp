// The main window's answers to the tool windows that work over its chart
// (the point editor): axis, zoom, pages, placement and help.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/help_page.h"
#include "mainwindow/view/view_commands.h"
#include "mainwindow/view/view_paging.h"

#include <QAction>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolBar>

void TFormTrailvex::SwitchToTimeAxis() { ::SwitchToTimeAxis(*this); }

void TFormTrailvex::Unzoom() { ::Unzoom(*this); }

bool TFormTrailvex::SpeedItem18Click() {
  QAction* axis = Command(QStringLiteral("SpeedItem18"));
  if (!axis || !axis->isEnabled()) return false;
  SwitchAxis(*this);
  return true;
}

void TFormTrailvex::RemovePageDivision() { DeletePages(*this); }

bool TFormTrailvex::YearChartShown() const { return TabSet1 && TabSet1->currentIndex() > 0; }

bool TFormTrailvex::GetToolWindowAnchors(QPoint& mainTopLeft, QPoint& belowPageCounter) const {
  mainTopLeft = frameGeometry().topLeft();
  if (!Speedbar2) {
    belowPageCounter = mainTopLeft;
    return true;
  }
  QPoint below(0, Speedbar2->height());
  if (SpeedBar1 && SpeedBar1->isVisible() && toolBarArea(SpeedBar1) == Qt::LeftToolBarArea)
    below.rx() += Speedbar2->width();
  belowPageCounter = Speedbar2->mapToGlobal(below);
  return true;
}

// ---- Profile tools ------------------------------------------------------------

// The caller redraws: the tab strip's own redraw is held back.
void TFormTrailvex::SelectProfileTab() {
  if (!TabSet1) return;
  const QSignalBlocker quiet(TabSet1);
  TabSet1->setCurrentIndex(0);
}

void TFormTrailvex::ShowPageCounter() { ::ShowPageCounter(*this); }
