// The altitude smoothing editor: the smoothing step, the ascent count of its
// labels, the picture with its slope band, and the editor's actions.

#include "analysis/profiletools/altitude_smoothing.h"
#include "analysis/profiletools/smoothing_editor_window.h"

#include "model/options.h"
#include "model/recording.h"
#include "support/empty_recording_test.h"
#include "support/fake_main_window.h"
#include "widgets/spin_edit.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <vector>

namespace {

std::vector<int32_t> Smoothed(std::vector<int32_t> altitude, int w) {
  SmoothAltitude(altitude.data(), int(altitude.size()) - 1, w);
  return altitude;
}

// A bumpy series of 21 samples (top = 20).
std::vector<int32_t> Bumpy() {
  std::vector<int32_t> altitude;
  for (int i = 0; i <= 20; ++i) altitude.push_back(300 + (i * 37) % 23 + (i % 4 == 0 ? 15 : 0));
  return altitude;
}

TEST(AltitudeSmoothing, RunsDownwardsInPlaceWithHalvesAwayFromZero) {
  // Factor 2 from the top: a3 := (20+30+50)/3 = 33, a2 := (10+20+33)/3 = 21
  // (the value just written counts), a1 := (0+10+21)/3 = 10.
  EXPECT_EQ(Smoothed({0, 10, 20, 30, 50}, 2), (std::vector<int32_t>{0, 10, 21, 33, 50}));
  // A mean of x.5 goes away from zero.
  EXPECT_EQ(Smoothed({0, 1}, 1), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Smoothed({-1, 0}, 1), (std::vector<int32_t>{-1, -1}));
}

TEST(AltitudeSmoothing, FactorTable) {
  const std::vector<int32_t> original = Bumpy();
  const int top = int(original.size()) - 1;
  // 0 and anything above the top leave the series; so does a factor beyond
  // the main window's bound.
  for (int w : {0, top + 1, MaxSmoothingFactor + 1}) EXPECT_EQ(Smoothed(original, w), original) << w;

  // w = top rewrites only sample w - w/2 with the rounded mean of all.
  const std::vector<int32_t> whole = Smoothed(original, top);
  double sum = 0;
  for (int a : original) sum += a;
  for (int i = 0; i <= top; ++i) {
    if (i == top - top / 2)
      EXPECT_EQ(whole[i], int(std::floor(sum / (top + 1) + 0.5))) << i;
    else
      EXPECT_EQ(whole[i], original[i]) << i;
  }

  // Factor 2 keeps the first and the last sample, factor 10 the first and
  // the last five; the samples between change.
  const struct {
    int w;
    int kept;
  } cases[] = {{2, 1}, {10, 5}};
  for (const auto& c : cases) {
    const std::vector<int32_t> s = Smoothed(original, c.w);
    for (int k = 0; k < c.kept; ++k) {
      EXPECT_EQ(s[k], original[k]) << c.w << " first " << k;
      EXPECT_EQ(s[top - k], original[top - k]) << c.w << " last " << k;
    }
    EXPECT_NE(s, original) << c.w;
  }
}

// 1 m noise, then steps of 3, 10, 15 and 30 m; hill filter 2 gives the
// thresholds 1 (barometric GPS), 4 (GPS), 10 (kind 1), 22 (kind 0).
const std::vector<int32_t> kClimbs = {100, 101, 100, 103, 100, 110, 100, 115, 100, 130, 100};

class RecountAscentTest : public EmptyRecordingTest {};

TEST_F(RecountAscentTest, CountsByTheKindsTable) {
  Options.HillFilter = 2;
  const struct {
    const char* label;
    int kind;
    bool barometric;
    int withRecount;  // ascent = descent with "Kalkulation" on
    int withoutRecount;
  } cases[] = {
      {"kind 0: eleven times the filter, always", 0, false, 30, 30},
      {"kind 1: filter + 8, on request", 1, false, 45, 0},
      {"kind 9 GPS: filter + 2, on request", 9, false, 55, 0},
      {"kind 9 barometric: filter - 1, on request", 9, true, 58, 0},
      {"kind 17: every metre, always", 17, true, 59, 59},
      {"kind 20: every metre, always", 20, false, 59, 59},
  };
  for (const auto& c : cases) {
    Options.AltitudeOptions = c.barometric ? 0x03 : 0x02;
    for (bool recount : {true, false}) {
      const AscentFigures f = RecountAscent(kClimbs.data(), int(kClimbs.size()) - 1, c.kind, recount);
      const int expected = recount ? c.withRecount : c.withoutRecount;
      EXPECT_EQ(f.Ascent, expected) << c.label << " recount " << recount;
      EXPECT_EQ(f.Descent, expected) << c.label << " recount " << recount;
      EXPECT_EQ(f.Highest, 130) << c.label;
    }
  }
  EXPECT_EQ(MetreText(45), QStringLiteral("45 m"));
}

TEST(SmoothingPicture, CoarseBandOnlyForCloseSamples) {
  const struct {
    int s710, kind, interval;
    bool coarse;
  } cases[] = {{4, 9, 60, true},  {1, 9, 1, false},  {4, 3, 5, true},    {4, 0, 15, true},
               {4, 0, 16, false}, {4, 11, 10, true}, {4, 11, 11, false}, {4, 1, 1, false}};
  for (const auto& c : cases)
    EXPECT_EQ(CoarseSlopeBand(c.s710, c.kind, c.interval), c.coarse) << c.s710 << " " << c.kind << " " << c.interval;
}

TEST(SmoothingPicture, SteepSlopesAtTheBandsEdgeAndFallingSegmentsBlue) {
  // 41 samples 100 m apart: 25 % up for 20 steps, then 25 % down.
  std::vector<int32_t> altitude;
  std::vector<double> distance;
  for (int i = 0; i <= 40; ++i) {
    altitude.push_back(i <= 20 ? 25 * i : 500 - 25 * (i - 20));
    distance.push_back(0.1 * i);
  }
  SmoothingPictureInput in;
  in.Altitude = altitude.data();
  in.Distance = distance.data();
  in.Count = 40;
  in.TotalDistance = 4.0;
  in.MaxAltitude = 500;
  const int W = 1000, H = 600;
  const QImage picture = DrawSmoothingPicture(in, W, H);
  ASSERT_EQ(picture.size(), QSize(W, H));
  const double xScale = (W - 100) / 4.0;
  const auto x = [&](int i) { return int(std::lround(50 + distance[i] * xScale)); };
  const QRgb maroon = qRgb(128, 0, 0);
  const QRgb blue = qRgb(0, 0, 255);
  const QRgb navy = qRgb(0, 0, 128);
  // Rising: the segment of sample 10 lies on the band's upper edge (20 %).
  EXPECT_EQ(SlopeRow(H, 25), H - 97);
  EXPECT_EQ(picture.pixel((x(10) + x(11)) / 2, H - 97), maroon);
  EXPECT_NE(picture.pixel((x(10) + x(11)) / 2, SlopeRow(H, 25) + 1), maroon);
  // Falling: sample 30's segment lies on the lower edge (-20 %), blue.
  EXPECT_EQ(SlopeRow(H, -25), H - 25);
  EXPECT_EQ(picture.pixel((x(30) + x(31)) / 2, H - 25), blue);
  // The profile's summit and foot, navy, on the altitude scale.
  const double yScale = (H - 147) / 500.0;
  EXPECT_EQ(picture.pixel(x(20), int(std::lround(H - 120 - 500 * yScale))), navy);
  EXPECT_EQ(picture.pixel(x(0), H - 120), navy);
  // The band's zero line and the altitude axis, black.
  EXPECT_EQ(picture.pixel(W / 2, H - 61), qRgb(0, 0, 0));
  EXPECT_EQ(picture.pixel(50, 200), qRgb(0, 0, 0));
}

// The texts stand with their top at the Part's points: "Typ:" and
// "Faktor:" below the slope band, "km" and the distance below the base
// line, the maximum altitude below y = 20. Nothing of them reaches into
// the strip just above those points.
TEST(SmoothingPicture, TextsHangBelowTheirPoints) {
  SmoothingPictureInput in;
  in.TotalDistance = 4.0;
  in.MaxAltitude = 500;
  in.SpinValue = 10;
  const int W = 800, H = 500;
  const QImage picture = DrawSmoothingPicture(in, W, H);
  const auto inkIn = [&](int left, int right, int top, int bottom) {
    int ink = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) ink += qGray(picture.pixel(x, y)) < 160 ? 1 : 0;
    return ink;
  };
  const struct {
    const char* text;
    int left, right, top;  // the text's columns and its top
  } texts[] = {{"Typ: NonGPS", 52, 120, H - 20},
               {"Faktor: 10", W - 110, W - 52, H - 20},
               {"km", 51, 63, H - 115},
               {"4", W - 59, W - 51, H - 115},
               {"500", 20, 44, 20}};
  for (const auto& t : texts) {
    // The text itself is there, below its top ...
    EXPECT_GT(inkIn(t.left, t.right, t.top, t.top + 12), 0) << t.text;
    // ... and nothing of it in the two rows above (the band's lower edge
    // at H - 24 and the base line's ticks lie outside that strip).
    EXPECT_EQ(inkIn(t.left, t.right, t.top - 2, t.top - 1), 0) << t.text;
  }
}

class SmoothingEditorWindowTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    Options.HillFilter = 0;
    Options.DataSourceType = 20;  // counted always, every metre
    for (int i = 0; i < 60; ++i) {
      ImportBuffer->Altitude[i] = 200 + (i % 3) * 4 + (i / 10) * 7;
      ImportBuffer->Distance[i] = 0.05 * i;
    }
    ImportLastSample = 59;
    LastSample = 59;
  }
  FakeMainWindow window_;
};

TEST_F(SmoothingEditorWindowTest, AutomaticTwiceSmoothsSixTimesAndDiscardRestores) {
  TFASmooth editor;
  editor.SetRecording(*ImportBuffer, ImportLastSample, 2.95, 241);
  const std::vector<int32_t> original(ImportBuffer->Altitude.begin(), ImportBuffer->Altitude.begin() + 60);
  EXPECT_EQ(editor.Working, original);
  const QString ascent = editor.AscentValue->text();
  const QString descent = editor.DescentValue->text();
  const AscentFigures plain = RecountAscent(original.data(), 59, 20, true);
  EXPECT_EQ(ascent, MetreText(plain.Ascent));

  editor.MyBitBtn1->click();
  editor.MyBitBtn1->click();
  std::vector<int32_t> six = original;
  for (int pass = 0; pass < 6; ++pass) SmoothAltitude(six.data(), 59, 10);
  EXPECT_EQ(editor.Working, six);
  EXPECT_EQ(editor.SmoothingFactor, AutomaticSmoothing);
  EXPECT_EQ(editor.AscentValue->text(), MetreText(RecountAscent(six.data(), 59, 20, true).Ascent));
  EXPECT_NE(editor.AscentValue->text(), ascent);

  editor.MyBitBtn5->click();  // "&Glättung verwerfen"
  EXPECT_EQ(editor.Working, original);
  EXPECT_EQ(editor.SmoothingFactor, 0);
  EXPECT_EQ(editor.AscentValue->text(), ascent);
  EXPECT_EQ(editor.DescentValue->text(), descent);
  // The import buffer was never touched.
  EXPECT_EQ(std::vector<int32_t>(ImportBuffer->Altitude.begin(), ImportBuffer->Altitude.begin() + 60), original);
}

TEST_F(SmoothingEditorWindowTest, FactorBoxRestoresFirstAndStopsAtTheMainWindowsBound) {
  TFASmooth editor;
  editor.SetRecording(*ImportBuffer, ImportLastSample, 2.95, 241);
  const std::vector<int32_t> original = editor.Backup;
  const auto smoothed = [&](int w, int times) {
    std::vector<int32_t> s = original;
    for (int k = 0; k < times; ++k) SmoothAltitude(s.data(), 59, w);
    return s;
  };
  editor.BMSpinEdit1->SetValue(4);
  EXPECT_EQ(editor.SmoothingFactor, 4);
  EXPECT_EQ(editor.Working, smoothed(4, 1));
  editor.BMSpinEdit1->SetValue(6);  // from the original, not on top
  EXPECT_EQ(editor.Working, smoothed(6, 1));
  editor.MyBitBtn2->click();  // the manual button adds up
  EXPECT_EQ(editor.Working, smoothed(6, 2));
  editor.BMSpinEdit1DblClick();
  EXPECT_EQ(editor.SmoothingFactor, 10);
  EXPECT_EQ(editor.Working, smoothed(10, 1));

  // Keys and wheel; the wheel only with the extended wheel setting.
  EXPECT_TRUE(editor.FormKeyDown(Qt::Key_Plus, Qt::KeypadModifier));
  EXPECT_EQ(editor.SmoothingFactor, 11);
  EXPECT_FALSE(editor.FormKeyDown(Qt::Key_Plus, Qt::NoModifier));
  Options.MouseWheel = false;
  editor.MSWheel1WheelEvent(120);
  EXPECT_EQ(editor.SmoothingFactor, 11);
  Options.MouseWheel = true;
  editor.MSWheel1WheelEvent(-120);
  EXPECT_EQ(editor.SmoothingFactor, 10);
  EXPECT_EQ(editor.Working, smoothed(10, 1));

  editor.BMSpinEdit1->SetValue(250);
  EXPECT_EQ(editor.BMSpinEdit1->Value(), MaxSmoothingFactor);
  EXPECT_EQ(editor.SmoothingFactor, MaxSmoothingFactor);
}

// The factor box is stepped, not typed: letters, digits and a paste change
// neither its text nor the smoothing; the arrow key still steps.
TEST_F(SmoothingEditorWindowTest, TypingIntoTheFactorBoxChangesNothing) {
  TFASmooth editor;
  editor.SetRecording(*ImportBuffer, ImportLastSample, 2.95, 241);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  editor.BMSpinEdit1->setFocus();
  const QString before = editor.BMSpinEdit1->text();
  const std::vector<int32_t> working = editor.Working;
  QTest::keyClick(editor.BMSpinEdit1, Qt::Key_End);
  QTest::keyClicks(editor.BMSpinEdit1, QStringLiteral("abc"));
  QTest::keyClick(editor.BMSpinEdit1, Qt::Key_Backspace);
  QTest::keyClicks(editor.BMSpinEdit1, QStringLiteral("7"));
  QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
  QTest::keyClick(editor.BMSpinEdit1, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor.BMSpinEdit1->text(), before);
  EXPECT_EQ(editor.Working, working);
  EXPECT_EQ(editor.SmoothingFactor, 0);

  QTest::keyClick(editor.BMSpinEdit1, Qt::Key_Up);
  EXPECT_EQ(editor.BMSpinEdit1->Value(), 11);
  EXPECT_EQ(editor.SmoothingFactor, 11);
  editor.reject();
}

TEST_F(SmoothingEditorWindowTest, AThinnedImportShortensOnlyTheEditorsCount) {
  LastSample = 40;
  TFASmooth editor;
  editor.SetRecording(*ImportBuffer, ImportLastSample, 2.95, 241);
  EXPECT_EQ(editor.Count, 58);
  EXPECT_EQ(ImportLastSample, 59);
}

TEST_F(SmoothingEditorWindowTest, ClosesWithItsResults) {
  TFASmooth editor;
  editor.SetRecording(*ImportBuffer, ImportLastSample, 2.95, 241);
  TFASmooth::SetShowHook([](TFASmooth& e) { e.MyBitBtn3->click(); });
  EXPECT_EQ(editor.ShowModal(), TFASmooth::ResultOk);
  TFASmooth::SetShowHook([](TFASmooth& e) { e.MyBitBtn4->click(); });
  EXPECT_EQ(editor.ShowModal(), TFASmooth::ResultCancel);
  TFASmooth::SetShowHook({});
}

}  // namespace
