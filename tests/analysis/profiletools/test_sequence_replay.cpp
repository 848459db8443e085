// The sequence analysis driven step by step without its timer: the section,
// the values shown, the sounds in order over two loops, the pause and the
// slider value kept in the registry.

#include "analysis/profiletools/sequence_replay.h"
#include "analysis/profiletools/sequence_window.h"

#include "model/options.h"
#include "model/recording.h"
#include "platform/registry_store.h"
#include "support/empty_recording_test.h"
#include "support/fake_main_window.h"
#include "widgets/analogue_meter.h"
#include "widgets/trace_control.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <set>

namespace {

class SequenceReplayTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    // Ten samples 1 km apart; the summit (300 m) at sample 6, which also
    // carries a comment, and again at sample 4 without one.
    for (int i = 0; i < 10; ++i) {
      Recording->Distance[i] = i;
      Recording->Altitude[i] = 200 + 10 * i;
      Recording->HeartRate[i] = uint16_t(120 + i);
      Recording->Speed[i] = 20.2 + i;
    }
    Recording->Altitude[4] = 300;
    Recording->Altitude[6] = 300;
    Recording->Comment[6] = QStringLiteral("Gipfel");
    Recording->Comment[2] = QStringLiteral("Brücke");
    LastSample = 9;
    RecordingInfo->MaxAltitude = 300;
    Options.ViewStart = 1.5;
    Options.ViewEnd = 7.0;
    SummitSoundArmed = true;
    store_ = std::make_shared<MemoryRegistryData>();
    SetRegistryStoreFactory([this] { return std::make_unique<MemoryRegistryStore>(store_); });
  }
  void TearDown() override {
    SetRegistryStoreFactory({});
    SummitSoundArmed = true;
    EmptyRecordingTest::TearDown();
  }

  std::shared_ptr<MemoryRegistryData> store_;
  FakeMainWindow window_;
};

TEST_F(SequenceReplayTest, TheSectionIsTheViewsRange) {
  const struct {
    double start, end;
    int startIndex, endIndex;
  } cases[] = {{1.5, 7.0, 2, 7}, {0, 100, 0, 9}, {50, 60, 0, 9}, {9, 9, 9, 9}};
  for (const auto& c : cases) {
    Options.ViewStart = c.start;
    Options.ViewEnd = c.end;
    const SequenceReplay replay;
    EXPECT_EQ(replay.StartIndex, c.startIndex) << c.start;
    EXPECT_EQ(replay.EndIndex, c.endIndex) << c.end;
    EXPECT_EQ(replay.Current, c.startIndex);
  }
  // Without any distance all samples from the first at the view start.
  for (int i = 0; i < 10; ++i) Recording->Distance[i] = 0;
  Options.ViewStart = 0;
  const SequenceReplay flat;
  EXPECT_EQ(flat.StartIndex, 0);
  EXPECT_EQ(flat.EndIndex, 9);
}

TEST_F(SequenceReplayTest, SoundsInOrderOverTwoLoops) {
  SequenceReplay replay;  // samples 2..7
  QList<int> sounds;
  QList<int> shown;
  QStringList comments;
  for (int step = 0; step < 12; ++step) {
    const SequenceFrame f = replay.Step();
    sounds << f.Sound;
    shown << f.Sample;
    if (f.CommentChanged) comments << f.Comment;
  }
  // 3, 4 (summit), 5, 6 (comment on the summit: comment only), 7, 8 shown at
  // the loop's end, back at 2; then 3, 4 (summit again: re-armed), 5, 6, 7.
  EXPECT_EQ(shown, (QList<int>{3, 4, 5, 6, 7, 8, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(sounds, (QList<int>{0, 10, 0, 13, 0, 14, 0, 10, 0, 13, 0, 14}));
  EXPECT_EQ(comments, (QStringList{QStringLiteral("Gipfel"), QStringLiteral("Brücke"), QStringLiteral("Gipfel"),
                                   QStringLiteral("Brücke")}));
  EXPECT_EQ(replay.Current, 2);
}

TEST_F(SequenceReplayTest, TheSummitSoundsOncePerLoop) {
  Recording->Comment[6].clear();
  SequenceReplay replay;
  QList<int> sounds;
  for (int step = 0; step < 6; ++step) sounds << replay.Step().Sound;
  EXPECT_EQ(sounds, (QList<int>{0, 10, 0, 0, 0, 14}));
}

TEST_F(SequenceReplayTest, NoReadPastTheLastSample) {
  Options.ViewEnd = 100;  // the section ends at the last sample
  Options.ViewStart = 7;
  Recording->Altitude[10] = 9999;  // past the recording: never shown
  Recording->Comment[10] = QStringLiteral("dahinter");
  SequenceReplay replay;
  ASSERT_EQ(replay.EndIndex, 9);
  replay.Step();
  replay.Step();
  const SequenceFrame passing = replay.Step();
  EXPECT_EQ(passing.Sample, 9);
  EXPECT_EQ(passing.AltitudeMeter, Recording->Altitude[9]);
  EXPECT_EQ(passing.Sound, 14);
  EXPECT_EQ(passing.Comment, QString());
  EXPECT_EQ(replay.Current, 7);
}

TEST_F(SequenceReplayTest, ValuesOfASample) {
  SequenceReplay replay;
  const SequenceFrame f = replay.Step();  // sample 3
  EXPECT_EQ(f.HeartRateText, QStringLiteral("123 P/min"));
  EXPECT_EQ(f.DistanceText, QStringLiteral("3,0 km"));
  EXPECT_EQ(f.SpeedText, QStringLiteral("23,2 km/h"));
  EXPECT_EQ(f.AltitudeText, QStringLiteral("230 hm"));
  EXPECT_EQ(f.SpeedTrace, 23);      // 23.2 to the nearest
  EXPECT_EQ(f.HeartRateTrace, 23);  // 123 - 100
  EXPECT_EQ(f.AltitudeTrace, 77);   // 230 of 300
  EXPECT_TRUE(f.HasAltitudeTrace);
  RecordingInfo->MaxAltitude = 0;
  EXPECT_FALSE(replay.Step().HasAltitudeTrace);
}

TEST_F(SequenceReplayTest, TheWindowPausesKeepsCurrentAndKeepsItsSlider) {
  {
    MemoryRegistryStore store(store_);
    ASSERT_TRUE(store.OpenKey(QLatin1String(kMainSettingsKey), true));
    store.WriteInteger(QStringLiteral("SEQ"), 51);
  }
  TFormParametervergleich window;
  TFormParametervergleich::SetShowHook([](TFormParametervergleich& w) {
    EXPECT_TRUE(w.Scope1->Active());
    EXPECT_EQ(w.RxSlider1->value(), 0);  // 51 is ignored
    EXPECT_EQ(w.Scope1->Interval(), 1);
    w.Scope1Update();
    w.Scope1Update();  // the summit
    EXPECT_EQ(w.Replay.Current, 4);
    EXPECT_EQ(w.Label7->text(), QStringLiteral("300 hm"));
    EXPECT_EQ(w.MotoMetr3->Position(), 300.0f);
    EXPECT_EQ(w.MotoMetr3->MaxValue(), 300);
    w.Scope2MouseDown();  // pause
    EXPECT_FALSE(w.Scope1->Active());
    EXPECT_FALSE(w.Scope2->Active());
    EXPECT_FALSE(w.Scope3->Active());
    EXPECT_EQ(w.Replay.Current, 4);
    w.Scope2MouseDown();  // resume
    EXPECT_TRUE(w.Scope3->Active());
    EXPECT_EQ(w.Replay.Current, 4);
    w.RxSlider1->setValue(50);
    EXPECT_EQ(w.Scope2->Interval(), 51);
    w.Button1->click();
  });
  EXPECT_EQ(window.ShowModal(), TFormParametervergleich::ResultCancel);
  TFormParametervergleich::SetShowHook({});
  EXPECT_EQ(window_.waves, QList<int>{10});
  MemoryRegistryStore store(store_);
  ASSERT_TRUE(store.OpenKey(QLatin1String(kMainSettingsKey), false));
  int value = -1;
  EXPECT_TRUE(store.ReadInteger(QStringLiteral("SEQ"), value));
  EXPECT_EQ(value, 50);

  // Read back at the next opening.
  TFormParametervergleich again;
  TFormParametervergleich::SetShowHook([](TFormParametervergleich& w) {
    EXPECT_EQ(w.RxSlider1->value(), 50);
    w.Button1->click();
  });
  again.ShowModal();
  TFormParametervergleich::SetShowHook({});
}

// The rows of a trace's picture in which its own colour shows, away from its
// base line (which may share the colour).
std::set<int> TraceRows(const TraceControl& trace) {
  const QImage picture = trace.Picture();
  const int baseRow = trace.RowOf(trace.BaseLine());
  std::set<int> rows;
  for (int y = 0; y < picture.height(); ++y) {
    if (std::abs(y - baseRow) <= 1) continue;
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixelColor(x, y) == trace.TraceColor()) rows.insert(y);
  }
  return rows;
}

TEST_F(SequenceReplayTest, TheTracesDrawTheirValuesInsideTheirBoxes) {
  // Two rides whose altitude trace once lay flat on the top edge, and a
  // mountain stage; heart rates and speeds as a ride has them.
  const struct {
    int low, high;
  } rides[] = {{215, 300}, {664, 1901}, {0, 2400}};
  for (const auto& ride : rides) {
    SCOPED_TRACE(ride.high);
    LastSample = 199;
    for (int i = 0; i <= LastSample; ++i) {
      const double wave = 0.5 - 0.5 * std::cos(i * 2 * M_PI / 100);  // 0..1..0 twice
      Recording->Distance[i] = 0.1 * i;
      Recording->Altitude[i] = ride.low + int(std::lround((ride.high - ride.low) * wave));
      Recording->HeartRate[i] = uint16_t(95 + std::lround(90 * wave));
      Recording->Speed[i] = 12 + 40 * wave;
      Recording->Comment[i].clear();
    }
    RecordingInfo->MaxAltitude = ride.high;
    Options.ViewStart = 0;
    Options.ViewEnd = 100;
    TFormParametervergleich window;
    TFormParametervergleich::SetShowHook([](TFormParametervergleich& w) {
      // The speed trace's timer drives the replay; the other two take the
      // positions it set at their own ticks.
      for (int k = 0; k < 150; ++k)
        for (TraceControl* trace : {w.Scope1, w.Scope2, w.Scope3}) trace->Tick();
      for (TraceControl* trace : {w.Scope2, w.Scope1, w.Scope3}) {
        SCOPED_TRACE(trace->objectName().toStdString());
        const std::set<int> rows = TraceRows(*trace);
        ASSERT_FALSE(rows.empty());
        EXPECT_GT(*rows.begin(), 0);                        // not on the top edge
        EXPECT_LT(*rows.rbegin(), trace->height() - 1);     // nor on the bottom one
        EXPECT_GE(*rows.rbegin() - *rows.begin(), trace->height() / 10);  // a moving curve
      }
      w.Button1->click();
    });
    window.ShowModal();
    TFormParametervergleich::SetShowHook({});
  }
}

TEST_F(SequenceReplayTest, TheMetersShowTheirScaleFigures) {
  TFormParametervergleich window;
  TFormParametervergleich::SetShowHook([](TFormParametervergleich& w) {
    w.show();
    const struct {
      TMotoMetr* meter;
      QStringList figures;
    } meters[] = {
        {w.MotoMetr2, {"0", "20", "40", "60", "80", "100", "120", "140", "160", "180", "200", "220"}},
        {w.MotoMetr1, {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
        {w.MotoMetr3, {"0", "75", "150", "225", "300"}},
    };
    for (const auto& m : meters) {
      SCOPED_TRACE(m.meter->objectName().toStdString());
      const QImage picture = m.meter->Picture();
      QStringList drawn;
      for (const TextLogEntry& text : m.meter->Texts().Entries()) {
        if (!text.Bold) continue;  // the figures are the bold texts
        drawn << text.Text;
        // Dark ink above the figure's bottom centre, on the white scale.
        int ink = 0;
        const int height = std::max(4, text.PixelSize);
        for (int y = text.Y - height; y < text.Y; ++y)
          for (int x = text.X - 4; x <= text.X + 4; ++x)
            if (picture.rect().contains(x, y) && picture.pixelColor(x, y).lightness() < 100) ++ink;
        EXPECT_GT(ink, 0) << text.Text.toStdString();
      }
      EXPECT_EQ(drawn, m.figures);
    }
    w.Button1->click();
  });
  window.ShowModal();
  TFormParametervergleich::SetShowHook({});
}

}  // namespace
