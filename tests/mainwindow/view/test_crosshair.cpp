/*
 * Checks the crosshair of the profile chart against an artificial ride whose values can be worked
 * out by hand: what the panels and the balloon say, and which pixels change. The fixture builds
 * model, form and picture for each test. A test then calls ShowCursorValues directly or sends
 * mouse events to Profil, and reads back PanelText, Options.CrosshairX and CrosshairY, and the
 * picture. Options, Recording and the installed callbacks live outside the form, so TearDown or
 * the test itself has to put them back.
 */
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/crosshair.h"
#include "mainwindow/view/view_state.h"
#include "model/make_free.h"
#include "model/recording_model.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/mouse_events.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>
#include <optional>

namespace {

// 200 samples 0.1 km and 30 s apart, climbing 1 m per sample from 200 m,
// starting at 10:00:00.
void FillRide() {
  LastSample = 199;
  for (int k = 0; k <= LastSample; ++k) {
    Recording->Distance[k] = 0.1 * k;
    Recording->Seconds[k] = 30 * k;
    Recording->Altitude[k] = 200 + k;
    Recording->TimeText[k] = FormatHms(36000 + 30 * k);
    // The three channels repeat with different periods (50, 7 and 5), so a value from a wrong
    // sample usually shows. Sample 124 has heart rate 100 + 24 = 124, speed 10 + 5 = 15 and
    // temperature 10 + 4 = 14.
    Recording->HeartRate[k] = 100 + k % 50;
    Recording->Speed[k] = 10 + k % 7;
    Recording->Temperature[k] = 10 + k % 5;
  }
  RecordingInfo->Distance = 19.9;
  Options.RecordingLoaded = true;
}

const QRgb kWhite = qRgb(255, 255, 255);
// What a line pixel becomes on white: exclusive or with (0, 0, 128) gives (255, 255, 127), and
// inverting that gives (0, 0, 128).
const QRgb kNavyOnWhite = qRgb(0, 0, 128);

class CrosshairTest : public ::testing::Test {
 protected:
  // The guard is in place before the first option is written, and the model is allocated before
  // the form and FillRide use it. With these settings the plot starts at x 50 and 50 pixels are
  // one km, so x 100 is 1.00 km.
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    form = std::make_unique<TFormTrailvex>();
    Options.ChartWidth = 600;
    Options.ChartHeight = 300;
    form->MakeBitMap();
    FillRide();
    Options.TimeAxis = false;
    Options.PixelsPerKm = 50;
    Options.ViewStart = 0;
    Options.TimeViewStart = 0;
    Options.BottomMargin = 30;
    Options.AltitudeScale = 0.5;
    Options.AltitudeFloorOffset = 0;
    Options.ModeText = QStringLiteral("KVQ-Mode (13)");
  }
  // The probe is installed through a free function and would outlive the fixture, so it is cleared
  // here. The form goes before MakeFree releases the model, and the options are put back last.
  void TearDown() override {
    SetRawDataWindowProbe({});
    form.reset();
    MakeFree();
    settings_.reset();
  }

  // The pixels that differ from Before lie on column X or row Y only.
  static bool ChangesOnlyOnLines(const QImage& before, const QImage& after, int x, int y) {
    // A pixel fails only if it changed and lies on neither line. Two equal pictures pass too, so
    // the tests also sample single pixels to see that the lines are there.
    for (int row = 0; row < after.height(); ++row)
      for (int col = 0; col < after.width(); ++col)
        if (before.pixel(col, row) != after.pixel(col, row) && col != x && row != y) return false;
    return true;
  }

  DecimalPointGuard point{QLatin1Char('.')};
  FakeDialogService dialogs;
  std::unique_ptr<TFormTrailvex> form;

 private:
  std::optional<OptionsGuard> settings_;
};

}  // namespace

TEST_F(CrosshairTest, ValuesUnderTheMouse) {
  struct Case {
    bool timeAxis;
    double viewStart;
    // Pixels per km on the distance axis, per second on the time axis; PixelsPerKm serves both.
    double pixelsPerUnit;
    int x;
    double position;  // CursorPosition afterwards
    const char* panel9;
    const char* panel10;
  };
  // The last two rows lie right of the plot, yet their temperature fits the sample under x: (551 -
  // 50) / 50 is 10.02 km, next sample 101, 10 + 1 = 11.0 °C; 501 / 0.1 is 5010 s, sample 167, 10 +
  // 2 = 12.0 °C. Distance, altitude and time are those of sample 199.
  const Case cases[] = {
      // 12.3456 km is cut to 12.34; the sample at or after it is no. 124.
      {false, 12.3456, 50, 50, 12.34, "12.34 km / 324 hm / 1.0 % / 14.0 °C", "15.0 km/h - 124 P/min - 11:02:00"},
      // Left of the plot the position is 0; the first sample has slope "0".
      {false, 0.5, 50, 0, 0.0, "0.00 km / 200 hm / 0 % / 10.0 °C", "10.0 km/h - 100 P/min - 10:00:00"},
      // 100.125 s rounds to 100.12 (half to even), 100.375 s to 100.38.
      {true, 100, 8, 51, 100.12, "0.40 km / 204 hm / 1.0 % / 14.0 °C", "14.0 km/h - 104 P/min - 10:02:00"},
      {true, 100, 8, 53, 100.38, "0.40 km / 204 hm / 1.0 % / 14.0 °C", "14.0 km/h - 104 P/min - 10:02:00"},
      // Right of the plot: the end of the recording, speed and heart rate 0.
      {false, 0, 50, 551, 19.9, "19.90 km / 399 hm / 1.0 % / 11.0 °C", "0.0 km/h - 0 P/min - 11:39:30"},
      {true, 0, 0.1, 551, 5010.0, "19.90 km / 399 hm / 1.0 % / 12.0 °C", "0.0 km/h - 0 P/min - 11:39:30"},
  };
  for (const Case& c : cases) {
    Options.TimeAxis = c.timeAxis;
    Options.ViewStart = c.timeAxis ? 0 : c.viewStart;
    Options.TimeViewStart = c.timeAxis ? qint32(c.viewStart) : 0;
    Options.PixelsPerKm = c.pixelsPerUnit;
    form->ShowCursorValues(c.x, -1, 0, 0, 0);
    EXPECT_NEAR(form->CursorPosition, c.position, 1e-9) << c.x;
    EXPECT_EQ(form->PanelText(9), QString::fromUtf8(c.panel9)) << c.x;
    EXPECT_EQ(form->PanelText(10), QString::fromUtf8(c.panel10)) << c.x;
  }
}

TEST_F(CrosshairTest, ClockTimeLabelsShowTheElapsedTime) {
  Options.TimeAxis = true;
  Options.ClockTimeLabels = true;
  Options.PixelsPerKm = 1;
  // x 3650 has to lie inside the plot. With the fixture's width of 600 it would be right of it and
  // give the values for the end of the recording.
  Options.ChartWidth = 4000;
  form->ShowCursorValues(50 + 3600, -1, 0, 0, 0);
  EXPECT_EQ(form->PanelText(10), QStringLiteral("11.0 km/h - 120 P/min - 01:00:00"));
  EXPECT_EQ(form->CursorSample, 120);
}

TEST_F(CrosshairTest, RawDataWindowPausesOnlyTheKeyMap) {
  // With the probe returning true, only the call with third argument 0 and last argument 1 is held
  // back; the later ones pass with 1 and 0 or with 2 and 1.
  SetRawDataWindowProbe([] { return true; });
  form->SetPanelText(9, QStringLiteral("before"));
  form->ShowCursorValues(100, -1, 0, 0, 1);
  EXPECT_EQ(form->PanelText(9), QStringLiteral("before"));
  EXPECT_EQ(Options.CrosshairX, -1);

  form->ShowCursorValues(100, 40, 1, 0, 0);  // the Alt-drag
  EXPECT_EQ(form->PanelText(9), QStringLiteral("1.00 km / 210 hm / 1.0 % / 10.0 °C"));
  EXPECT_EQ(Options.CrosshairX, 100);
  EXPECT_EQ(Options.CrosshairY, 40);

  // The wheel puts the horizontal line on the profile: 300 - 30 - 20 - 230 * 0.5.
  form->ShowCursorValues(200, -1, 2, 0, 1);
  // x 200 is (200 - 50) / 50 = 3 km, sample 30, altitude 230 m, which is the 230 in the sum above:
  // 250 - 115 = 135. The y passed in is -1, so the row can only come from the profile.
  EXPECT_EQ(Options.CrosshairX, 200);
  EXPECT_EQ(Options.CrosshairY, 135);
  EXPECT_EQ(form->ProfilPicture().pixel(10, 135), kNavyOnWhite);
}

TEST_F(CrosshairTest, LinesAreDrawnAndErasedExactly) {
  const QImage blank = form->ProfilPicture().copy();
  form->ShowCursorValues(120, 80, 1, 0, 0);
  const QImage first = form->ProfilPicture().copy();
  EXPECT_EQ(first.pixel(120, 10), kNavyOnWhite);
  EXPECT_EQ(first.pixel(300, 80), kNavyOnWhite);
  EXPECT_EQ(first.pixel(121, 10), kWhite);
  EXPECT_TRUE(ChangesOnlyOnLines(blank, first, 120, 80));

  // A move erases the old lines: only the new ones differ from the blank picture.
  form->ShowCursorValues(200, 90, 1, 0, 0);
  EXPECT_EQ(form->ProfilPicture().pixel(120, 10), kWhite);
  EXPECT_EQ(form->ProfilPicture().pixel(200, 10), kNavyOnWhite);
  EXPECT_TRUE(ChangesOnlyOnLines(blank, form->ProfilPicture(), 200, 90));

  // Erasing leaves every pixel as it was.
  form->ShowCursorValues(-1, -1, 0, 0, 0);
  EXPECT_EQ(form->ProfilPicture(), blank);
  EXPECT_EQ(Options.CrosshairX, -1);
  EXPECT_EQ(Options.CrosshairY, -1);
  form->ShowCursorValues(-1, -1, 0, 0, 0);  // erasing twice changes nothing
  EXPECT_EQ(form->ProfilPicture(), blank);
}

// An inverting line is removed by drawing it a second time. After MakeBitMap the old lines are
// gone, so drawing them again at 120/80 would put them in instead of taking them out.
TEST_F(CrosshairTest, NewPictureHasLostTheOldLines) {
  form->ShowCursorValues(120, 80, 1, 0, 0);
  form->MakeBitMap();  // the redraw made a fresh picture; the record still says 120/80
  ASSERT_EQ(Options.CrosshairX, 120);
  const QImage blank = form->ProfilPicture().copy();
  form->ShowCursorValues(300, 50, 1, 0, 0);
  EXPECT_EQ(form->ProfilPicture().pixel(120, 10), kWhite);
  EXPECT_TRUE(ChangesOnlyOnLines(blank, form->ProfilPicture(), 300, 50));
  form->ShowCursorValues(-1, -1, 0, 0, 0);
  EXPECT_EQ(form->ProfilPicture(), blank);
}

TEST_F(CrosshairTest, OverColouredPixelsTheLineIsTheirNotExclusiveOr) {
  const QRgb green = qRgb(10, 200, 30);
  form->ProfilImage().setPixel(300, 20, green);
  form->ShowCursorValues(300, 50, 1, 0, 0);
  // Worked out, the expected colour is (245, 55, 97), since 30 ^ 128 = 158 and 255 - 158 = 97.
  // Doing the same to that colour gives (10, 200, 30) again, which is why a second drawing can
  // erase the line.
  EXPECT_EQ(form->ProfilPicture().pixel(300, 20), qRgb(255 - 10, 255 - 200, 255 - (30 ^ 128)));
  form->ShowCursorValues(-1, -1, 0, 0, 0);
  EXPECT_EQ(form->ProfilPicture().pixel(300, 20), green);
}

TEST_F(CrosshairTest, AltDragFollowsTheMouse) {
  Press(form->Profil, Qt::LeftButton, Qt::AltModifier, QPoint(150, 100));
  SendMove(form->Profil, QPoint(160, 110), Qt::LeftButton, Qt::AltModifier);
  EXPECT_EQ(Options.CrosshairX, 160);
  EXPECT_EQ(Options.CrosshairY, 110);
  EXPECT_EQ(form->DragPoint, QPoint(160, 110));
  EXPECT_EQ(form->PanelText(9), QStringLiteral("2.20 km / 222 hm / 1.0 % / 12.0 °C"));
  EXPECT_EQ(form->Profil->cursor().shape(), Qt::BlankCursor);

  // Outside the chart only the vertical line, and the mode text.
  SendMove(form->Profil, QPoint(605, 110), Qt::LeftButton, Qt::AltModifier);
  EXPECT_EQ(Options.CrosshairX, 605);
  EXPECT_EQ(Options.CrosshairY, -1);
  EXPECT_EQ(form->PanelText(10), QStringLiteral("KVQ-Mode (13)"));
  EXPECT_EQ(form->ProfilPicture().pixel(300, 110), kWhite);

  Release(form->Profil, Qt::LeftButton, Qt::AltModifier, QPoint(605, 110));
  // Asks only that the blank cursor is given up, not which shape follows it.
  EXPECT_NE(form->Profil->cursor().shape(), Qt::BlankCursor);
}

TEST_F(CrosshairTest, BalloonShowsTheValuesWhileTheButtonIsDown) {
  Recording->Speed[10] = 12.5;
  Recording->HeartRate[10] = 140;
  Recording->Cadence[10] = 85;
  Recording->Temperature[10] = -2;
  Press(form->Profil, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
  auto* balloon = form->findChild<QLabel*>(QStringLiteral("ValueBalloon"));
  ASSERT_NE(balloon, nullptr);
  // The 300 hm is the height under the mouse, not the sample's 210 m: (300 - 30 - 20 - 100) / 0.5.
  // The wind chill is (0.237 √12.5 + 0.478 - 0.155) × (-2 - 33) + 33 = -7.6.
  EXPECT_EQ(balloon->text(), QStringLiteral("1.00 km - 300 hm - (1.0) %\n12.5 km/h - 140 P/Min - 85 RPM\n"
                                            "-2.0 °C - WC: -7.6°C\n10:05:00"));
  EXPECT_TRUE(balloon->isWindow());
  EXPECT_EQ(balloon->palette().color(QPalette::WindowText), QColor(Qt::black));
  EXPECT_EQ(form->PanelText(9), QStringLiteral("1.00 km / 300 hm / 00:05:00"));
  EXPECT_EQ(form->Profil->cursor().shape(), Qt::CrossCursor);
  Release(form->Profil, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
  // findChild would still find a balloon that was only hidden, so the release has to remove it
  // from the form.
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("ValueBalloon")), nullptr);

  // No temperature: no number for it, the wind chill stays "WC: 0 °C"; the
  // time axis writes "°C".
  Options.TimeAxis = true;
  Options.PixelsPerKm = 0.5;  // pixels per second: x 100 is 100 s, sample 4
  Recording->Temperature[4] = -40;
  Press(form->Profil, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
  balloon = form->findChild<QLabel*>(QStringLiteral("ValueBalloon"));
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->text(), QStringLiteral("0.40 km - 300 hm - (1.0) %\n14.0 km/h - 104 P/Min\n"
                                            "--°C - WC: 0 °C\n10:02:00"));
  Release(form->Profil, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
}

TEST(WindChillTest, BelowEightKmhTheTemperatureItself) {
  DecimalPointGuard point(QLatin1Char('.'));
  struct Case {
    double temperature, speed;
    const char* text;
  };
  const Case cases[] = {
      {10, 5, "WC: 10.0°C"},                            // too slow for wind chill
      {10, 7.9, "WC: 10.0°C"},  {10, 8, "WC: 8.9°C"},   // (0.237 √8 + 0.478 - 0.0992) × (10 - 33) + 33
      {-2, 12.5, "WC: -7.6°C"}, {-40, 20, "WC: 0 °C"},  // no temperature
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindChillText(c.temperature, c.speed), QString::fromUtf8(c.text)) << c.temperature << "/" << c.speed;
}

TEST_F(CrosshairTest, YearTabsShowTheDayAndTheBalanceBalloon) {
  {
    // The blocked signals keep the form from reacting to the tab change, so just the index
    // changes.
    const QSignalBlocker quiet(form->TabSet1);
    form->TabSet1->setCurrentIndex(1);
  }
  Options.YearBalanceFile = QStringLiteral("B2019.dat");
  form->SetPanelText(9, QStringLiteral("before"));
  form->ShowCursorValues(200, -1, 0, 0, 0);  // nothing found: the panel stays
  EXPECT_EQ(form->PanelText(9), QStringLiteral("before"));
  EXPECT_EQ(Options.CrosshairX, 200);

  SetYearChartPosToDay([](int x, int& month, int& day) {
    month = x / 100;
    day = x % 100;
    return true;
  });
  // Answers only for the one file and day, so a filled balloon also shows that the right arguments
  // arrived.
  SetYearBalanceReader([](const QString& file, int month, int day, YearBalanceDay& entry) {
    if (file != QStringLiteral("B2019.dat") || month != 2 || day != 7) return false;
    entry.Km = 42.25;
    entry.Duration = QStringLiteral("1:45:00");
    entry.AvgSpeed = 24.14;
    entry.Ascent = 380;
    entry.AvgHeartRate = 131;
    entry.Weight = 71.5;
    entry.RestingHeartRate = 48;
    entry.Temperature = -39;
    entry.Weather = 2;
    entry.Mood = 6;
    return true;
  });
  form->ShowCursorValues(207, -1, 0, 0, 0);
  EXPECT_EQ(form->PanelText(9), QStringLiteral("Datum: 07.02.2019"));

  Press(form->Profil, Qt::LeftButton, Qt::ShiftModifier, QPoint(207, 100));
  auto* balloon = form->findChild<QLabel*>(QStringLiteral("ValueBalloon"));
  ASSERT_NE(balloon, nullptr);
  // 42.25 becomes 42.3, so the half is rounded up here, unlike the position of 100.125 s. The -39
  // counts as no temperature, and weather and mood do not appear in this text.
  EXPECT_EQ(balloon->text(), QStringLiteral("Datum: 07.02.2019\n--------\nDistanz: 42.3 km\nDauer: 1:45:00 h\n"
                                            "Geschw.: 24.1 km/h\nHöhenmeter: 380 m\nø-Puls: 131 P/min\n--------\n"
                                            "Gewicht: 71.5 kg\nRuhepuls: 48 P/Min\nTemperatur: n.a.°C"));
  Release(form->Profil, Qt::LeftButton, Qt::ShiftModifier, QPoint(207, 100));

  YearBalanceDay day;
  day.Temperature = 3.5;
  day.Weather = 5;
  day.Mood = 6;
  // The text function separates lines with @, where the balloon above has line breaks. With 3 as
  // first argument and only these three fields set, the ride block is absent, and weather and mood
  // close the text.
  EXPECT_EQ(YearBalanceBalloonText(3, 1, 12, QStringLiteral("2019"), day),
            QStringLiteral("Datum: 01.12.2019@--------@Gewicht: 0.0 kg@Ruhepuls: 0 P/Min@Temperatur: 3.5°C@"
                           "Wetter: Indoor@Stimmung: n.a."));
  // Outside the chart no balloon.
  Press(form->Profil, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 100));
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("ValueBalloon")), nullptr);
  Release(form->Profil, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 100));
  // TearDown does not clear these two callbacks, so they are taken out here before another test
  // runs.
  SetYearChartPosToDay({});
  SetYearBalanceReader({});
}
