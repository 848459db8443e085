#include "ride_figures_check.h"

#include "analysis/zones/form_pulsbereiche.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "support/ride_figures.h"
#include "widgets/gradient_gauge.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// "94,0 %" in tenths of a percent; -1 when it is none.
int ShareTenths(const QString& text) {
  QString number = text;
  number.remove(QStringLiteral(" %")).replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = number.toDouble(&ok);
  return ok ? static_cast<int>(std::lround(value * 10)) : -1;
}

double BoxNumber(const QString& text) {
  QString number = text.trimmed();
  return number.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// Clicks the tool button "Standzeiten"; Note reads the window it opens.
void ShowAnalysisWindow(TFormTrailvex& form, const std::function<void(TFormPulsbereiche&)>& note) {
  TFormPulsbereiche::SetShowHook([&](TFormPulsbereiche& window) {
    note(window);
    window.reject();
  });
  QAction* action = form.Command(QStringLiteral("RxSpeedButton2"));
  EXPECT_NE(action, nullptr);
  if (action) {
    EXPECT_TRUE(action->isEnabled());
    QWidget* button = form.ToolPanel->widgetForAction(action);
    EXPECT_NE(button, nullptr);
    if (button) QTest::mouseClick(button, Qt::LeftButton);
  }
  TFormPulsbereiche::SetShowHook({});
}

QList<QStringList> StopsRows(const TFormPulsbereiche& window) {
  QList<QStringList> rows;
  for (int r = 0; r < window.StringGrid1->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < 3; ++c) cells << window.StringGrid1->item(r, c)->text();
    rows << cells;
  }
  return rows;
}

}  // namespace

QList<QStringList> ShowStopsSheet(TFormTrailvex& form, QImage* picture) {
  QList<QStringList> rows;
  ShowAnalysisWindow(form, [&](TFormPulsbereiche& window) {
    if (picture) {
      const auto* shown = window.findChild<QLabel*>(QStringLiteral("Image2"));
      EXPECT_NE(shown, nullptr);
      if (shown) *picture = shown->pixmap().toImage();
    }
    rows = StopsRows(window);
  });
  return rows;
}

void ShowStopsAndZoneSheets(TFormTrailvex& form, RideFigures& figures) {
  ShowAnalysisWindow(form, [&](TFormPulsbereiche& window) {
    figures.StopsSheet = StopsRows(window);
    figures.ZoneTimes.clear();
    for (const QLineEdit* box : window.ZoneTimeEdits) figures.ZoneTimes << box->text();
    figures.ZoneTotal = window.TotalEdit->text();
    figures.ZoneShares.clear();
    for (const Tgradgauge* gauge : window.Gauges) figures.ZoneShares << gauge->Progress();
  });
}

void ReadRecordingSummary(RideFigures& figures) {
  const THRMGenType& info = *RecordingInfo;
  figures.Duration = info.Duration;
  figures.MovingTime = info.MovingTime;
  figures.Distance = info.Distance;
  figures.AvgSpeed = info.AvgSpeed;
  figures.AvgMovingSpeed = info.AvgMovingSpeed;
  figures.MaxSpeed = info.MaxSpeed;
}

int SecondsOf(const QString& hms) { return RideFigureSeconds(hms.trimmed()); }

void ExpectRideFiguresAgree(const RideFigures& f) {
  const int duration = SecondsOf(f.Duration);
  const int moving = SecondsOf(f.MovingTime);
  ASSERT_GT(duration, 0) << f.Duration.toStdString();
  ASSERT_GE(moving, 0) << f.MovingTime.toStdString();
  // Riding time within the duration; averages never above the fastest
  // speed (a speed given to two decimals may lie a hundredth either way).
  EXPECT_LE(moving, duration);
  EXPECT_LE(f.AvgSpeed, f.MaxSpeed + 0.01);
  EXPECT_LE(f.AvgMovingSpeed, f.MaxSpeed + 0.01);
  EXPECT_LE(f.AvgSpeed, f.AvgMovingSpeed + 0.01);
  // The net average is the distance over the riding time shown.
  if (moving > 0) {
    EXPECT_NEAR(f.AvgMovingSpeed, f.Distance * 3600 / moving, 0.01);
  }

  // The "Standzeiten" sheet: its duration and riding time are the
  // recording's, and riding and standing make up the duration, in time and
  // in the shares shown.
  ASSERT_GE(f.StopsSheet.size(), 7);
  EXPECT_EQ(f.StopsSheet[2].value(1), f.Duration);
  EXPECT_EQ(f.StopsSheet[3].value(0), QStringLiteral("Netto-Fahrzeit:"));
  EXPECT_EQ(f.StopsSheet[3].value(1), f.MovingTime);
  EXPECT_EQ(f.StopsSheet[4].value(0), QStringLiteral("Standzeiten:"));
  const int standing = SecondsOf(f.StopsSheet[4].value(1));
  const int pauses = SecondsOf(f.StopsSheet[5].value(1));
  const int shortStops = SecondsOf(f.StopsSheet[6].value(1));
  EXPECT_EQ(moving + standing, duration) << "Netto " << f.StopsSheet[3].join(' ').toStdString() << ", "
                                         << f.StopsSheet[4].join(' ').toStdString();
  EXPECT_EQ(pauses + shortStops, standing);
  const int movingShare = ShareTenths(f.StopsSheet[3].value(2));
  const int standingShare = ShareTenths(f.StopsSheet[4].value(2));
  EXPECT_EQ(movingShare + standingShare, 1000)
      << f.StopsSheet[3].value(2).toStdString() << " + " << f.StopsSheet[4].value(2).toStdString();
  EXPECT_EQ(ShareTenths(f.StopsSheet[5].value(2)) + ShareTenths(f.StopsSheet[6].value(2)), standingShare);

  // The zone sheet: its shares are of the duration, and the zones hold no
  // more time than the whole ride.
  if (!f.ZoneTimes.isEmpty()) {
    EXPECT_EQ(SecondsOf(f.ZoneTotal), duration) << f.ZoneTotal.toStdString();
    int zoned = 0;
    for (const QString& time : f.ZoneTimes) {
      const int seconds = SecondsOf(time);
      EXPECT_GE(seconds, 0) << time.toStdString();
      zoned += std::max(seconds, 0);
    }
    EXPECT_LE(zoned, duration) << f.ZoneTimes.join(QLatin1Char(' ')).toStdString() << " of "
                               << f.Duration.toStdString();
  }

  // The tour page shows the recording's figures and "Übernehmen" stores
  // what it shows, the average over the riding time shown.
  EXPECT_EQ(f.Shown.MovingTime, f.MovingTime);
  ASSERT_TRUE(f.StoredRead);
  EXPECT_NEAR(f.Stored.Distance, BoxNumber(f.Shown.Distance), 0.006);
  EXPECT_EQ(SecondsOf(f.Stored.Duration), duration) << f.Stored.Duration.toStdString();
  if (moving > 0) {
    EXPECT_NEAR(f.Stored.AvgSpeed, f.AvgMovingSpeed, 1e-3);
  }
  EXPECT_NEAR(f.Stored.MaxSpeed, BoxNumber(f.Shown.MaxSpeed), 0.006);
  EXPECT_NEAR(f.Stored.MaxSpeed, f.MaxSpeed, 0.006);
  EXPECT_LE(f.Stored.AvgSpeed, f.Stored.MaxSpeed + 0.01);
}
