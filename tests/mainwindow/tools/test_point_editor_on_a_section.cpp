// The point editor opened on a zoomed chart, as a user works it: a section
// dragged out of the chart, a double click into it, an altitude typed into
// the grid and the editor left by its buttons; the values bar and the chart's
// figures then belong to the range the chart shows.

#include "analysis/pointeditor/editor_arrangement.h"
#include "analysis/pointeditor/point_editor_window.h"
#include "analysis/pointeditor/point_table.h"
#include "analysis/pointeditor/point_table_model.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/tools/point_editor_opening.h"
#include "mainwindow/view/profile_mouse.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/mouse_events.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr Qt::KeyboardModifiers kShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;

// A flat ride of 16 km at 300 m, a sample every 0.1 km and every 10 s.
void FillFlatRide() {
  LastSample = 160;
  for (int k = 0; k <= LastSample; ++k) {
    Recording->Distance[k] = ImportBuffer->Distance[k] = k / 10.0;
    Recording->Seconds[k] = 10 * k;
    Recording->Altitude[k] = ImportBuffer->Altitude[k] = 300;
    Recording->Speed[k] = ImportBuffer->Speed[k] = 36;
    Recording->HeartRate[k] = ImportBuffer->HeartRate[k] = 120;
    Recording->TimeText[k] = ImportBuffer->TimeText[k] = QStringLiteral("%1:%2:%3")
                                                             .arg(10 + k / 360, 2, 10, QLatin1Char('0'))
                                                             .arg(k / 6 % 60, 2, 10, QLatin1Char('0'))
                                                             .arg(k % 6 * 10, 2, 10, QLatin1Char('0'));
  }
  ImportLastSample = LastSample;
  THRMGenType& info = *RecordingInfo;
  info.Distance = 16;
  info.StartTime = QStringLiteral("10:00:00");
  info.Duration = info.MovingTime = QStringLiteral("00:26:40");
  info.MaxAltitude = info.MinAltitude = 300;
  info.MaxSpeed = 36;
  Options.RecordingLoaded = true;
  Options.DataMode = 5;
  Options.DataSourceType = 13;  // every metre up or down counts
}

class PointEditorOnASectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    Options.SoundsEnabled = false;
    // 16 km over 400 plot pixels: 25 pixels a kilometre.
    Options.ChartWidth = 500;
    Options.ChartHeight = 400;
    Options.AutoProfileSize = false;
    Options.DefaultBackgroundPath.clear();
    Options.GpsOptions = 0x10;  // no previews in the editor
    Options.RecalculateAscent = true;
    SetEditorScreenSizeSource([] { return QSize(1280, 1024); });
    form = std::make_unique<TFormTrailvex>();
    RegisterPointEditorWindow();
    FillFlatRide();
    form->AfterProfileLoaded(QStringLiteral("tour.kvq"), false, true);
  }
  void TearDown() override {
    TFormDatenEingabe::SetShowHook({});
    SetPointEditorWindow({});
    SetEditorScreenSizeSource({});
    form.reset();
    MakeFree();
    settings_.reset();
  }

  static int X(double km) { return static_cast<int>(50 + 25 * km); }
  // The section from..to dragged out with Shift+Ctrl held.
  void ZoomTo(double from, double to) {
    SendMouse(form->Profil, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, kShiftCtrl, QPoint(X(from), 200));
    SendMove(form->Profil, QPoint(X(to), 210), Qt::LeftButton, kShiftCtrl);
    SendMouse(form->Profil, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, kShiftCtrl, QPoint(X(to), 210));
  }
  // A double click into the chart at km opens the editor there.
  void EditAt(double km) {
    const QPoint at(static_cast<int>(50 + (km - Options.ViewStart) * Options.PixelsPerKm), 200);
    DoubleClick(form->Profil, Qt::LeftButton, Qt::NoModifier, at);
    Release(form->Profil, Qt::LeftButton, Qt::NoModifier, at);
  }
  std::string Shown(const char* label) const {
    const QLabel* l = form->findChild<QLabel*>(QString::fromLatin1(label));
    return l ? l->text().toStdString() : "(none)";
  }
  static std::string Km(double km) {
    return (FormatFloat(QStringLiteral("0.00"), km) + QStringLiteral(" km")).toStdString();
  }

  // Types an altitude into the grid's current row, as a user does: a click
  // on the cell and the digits.
  static void TypeAltitude(TFormDatenEingabe& editor, const QString& altitude) {
    const QModelIndex cell = editor.Model->index(editor.CurrentRow() - 1, ColAltitude);
    editor.Punktelist->scrollTo(cell);
    QTest::mouseClick(editor.Punktelist->viewport(), Qt::LeftButton, {}, editor.Punktelist->visualRect(cell).center());
    for (const QChar c : altitude) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  }
  static void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

  // The values bar shows the figures of the range km from..to on the chart:
  // a peak of 100 m typed into a flat ride.
  void ExpectFiguresOfTheChart() const {
    const double from = Options.ViewStart, to = Options.ViewEnd;
    EXPECT_EQ(Shown("Label20"), Km(from) + "\r\n" + Km(to));
    EXPECT_EQ(Shown("Label7"), Km(to - from));
    EXPECT_EQ(Shown("Label8"), "100 m");
    EXPECT_EQ(Shown("Label9"), "100 m");
    // The chart's info box writes these.
    EXPECT_EQ(Options.ViewAscent, 100);
    EXPECT_EQ(Options.ViewDescent, 100);
    const int seconds = static_cast<int>(std::lround((qMin(to, 16.0) - from) * 100));
    EXPECT_EQ(Options.ViewDuration.toStdString(), QStringLiteral("00:%1:%2")
                                                      .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                                                      .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                                                      .toStdString());
  }

  FakeDialogService dialogs;
  std::unique_ptr<TFormTrailvex> form;

 private:
  std::optional<OptionsGuard> settings_;
};

}  // namespace

TEST_F(PointEditorOnASectionTest, TheFiguresFollowTheChartAfterTheEditorCloses) {
  enum class Leave { Ok, TakeOverThenCancel };
  for (const Leave leave : {Leave::Ok, Leave::TakeOverThenCancel}) {
    FillFlatRide();
    form->AfterProfileLoaded(QStringLiteral("tour.kvq"), false, true);
    ZoomTo(4, 8);
    ASSERT_TRUE(Options.Zoomed);
    ASSERT_NEAR(Options.ViewStart, 4, 1e-9);
    ASSERT_NEAR(Options.ViewEnd, 8, 1e-9);
    ASSERT_EQ(Shown("Label8"), "0 m");

    int editedSample = -1;
    TFormDatenEingabe::SetShowHook([&](TFormDatenEingabe& editor) {
      // The window system activates the new window.
      editor.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
      TypeAltitude(editor, QStringLiteral("400"));
      editedSample = editor.CurrentRow() - 1;
      if (leave == Leave::Ok) {
        Click(editor.BitBtn1);  // "&OK"
        return;
      }
      Click(editor.Button(QStringLiteral("RxSpeedButton10")));  // "&Übernehmen": the editor stays open
      EXPECT_NEAR(Options.ViewEnd, 16, 1e-9);
      ExpectFiguresOfTheChart();
      Click(editor.BitBtn2);  // "&Abbruch" takes over once more
    });
    EditAt(6);
    // The editor opened in the section, where the click was.
    ASSERT_GE(editedSample, 40);
    ASSERT_LE(editedSample, 80);
    EXPECT_EQ(Recording->Altitude[editedSample], 400);
    // The edited altitudes widen the chart to the tour's end; the bar, the
    // info box and the chart show the same range.
    EXPECT_NEAR(Options.ViewStart, 4, 1e-9);
    EXPECT_NEAR(Options.ViewEnd, 16, 1e-9);
    ExpectFiguresOfTheChart();
    TFormDatenEingabe::SetShowHook({});
  }
}
