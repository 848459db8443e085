/*
 * Checks the info box above the profile by reading back the texts it draws, with their positions,
 * alignment and fonts, and a few background pixels. SetUp puts known figures into RecordingInfo; a
 * test then changes Options or the view switches and draws. DrawBox draws the box alone into a new
 * picture with an emptied log, while DrawProfile2D draws the whole profile. Entry looks up a text
 * that must be there, and log_.First serves where a text may be absent.
 */
#include "chart_test_fixture.h"
#include "render/gdi_compat.h"
#include "render/info_box.h"
#include "render/later_chart_steps.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <gtest/gtest.h>

namespace {

// The box is drawn with the chart's centre x 400 (ChartWidth 800) unless a
// test moves it; F1's figures stand in RecordingInfo.
class InfoBoxTest : public F1ChartTest {
 protected:
  // The base class runs first, so the figures set here replace whatever it left in RecordingInfo.
  void SetUp() override {
    F1ChartTest::SetUp();
    RecordingInfo->TourName = QStringLiteral("Probefahrt");
    RecordingInfo->Ascent = 1000;
    RecordingInfo->Descent = 1000;
    RecordingInfo->Duration = QStringLiteral("00:50:00");
    RecordingInfo->MovingTime = QStringLiteral("00:45:00");
    RecordingInfo->Category = 3;
  }

  // The box alone on a fresh white picture.
  void DrawBox(bool normal = true, int firstAltitude = 0, int lastAltitude = 0, double firstDistance = 0,
               double lastDistance = 0) {
    // Without this, First could find a text from an earlier drawing, and the checks for absent
    // texts would fail. It also ends the use of references that Entry returned before.
    log_.Clear();
    picture_ = NewChartImage(Options.ChartWidth, Options.ChartHeight);
    GdiCanvas canvas(picture_, &log_);
    // The canvas starts without a fill, so a coloured area in the picture must come from the box
    // drawing itself.
    canvas.SetBrushStyle(BrushStyle::Clear);
    // The order differs from this method's own parameters: here the last altitude and distance
    // come before the first ones. Swapping just one of the pairs would turn the sign of the slope.
    DrawProfileInfoBox(context_, canvas, Options.ChartWidth / 2, 700, lastAltitude, firstAltitude, lastDistance,
                       firstDistance, normal);
  }

  // Returns the first logged entry with exactly this text. If there is none, it records a failure
  // that lists all logged texts and returns an empty static entry, so the test goes on without a
  // null pointer. The reference points into the log, so copy the entry if it must outlast the next
  // DrawBox.
  const TextLogEntry& Entry(const QString& text) {
    const TextLogEntry* e = log_.First(text);
    if (!e) {
      ADD_FAILURE() << "no text " << text.toStdString() << " in " << log_.Texts().join('|').toStdString();
      static TextLogEntry none;
      return none;
    }
    return *e;
  }

  QImage picture_;
};

TEST_F(InfoBoxTest, DefaultChartPlacesFirstColumnAndValues) {
  DrawProfile2D(context_);
  const TextLogEntry& caption = Entry("Distanz:");
  // The columns hang on the chart centre 400: captions start at 400 - 270 = 130 and their values
  // end at 270. The second column starts 170 further right, at 300, with values ending at 480.
  EXPECT_EQ(caption.X, 130);
  EXPECT_EQ(caption.Y, 30);
  // TA_CENTER contains the bit of TA_RIGHT, and TA_LEFT is 0, so this mask picks out the
  // horizontal alignment and drops the vertical bits.
  EXPECT_EQ(caption.Align & TA_CENTER, TA_LEFT);
  const TextLogEntry& distance = Entry("10,00 km");
  EXPECT_EQ(distance.X, 270);
  EXPECT_EQ(distance.Y, 30);
  EXPECT_EQ(distance.Align & TA_CENTER, TA_RIGHT);
  // Title row in 12 pt bold of the tour-info font at the first column.
  const TextLogEntry& title = Entry("Probefahrt");
  EXPECT_EQ(title.X, 130);
  EXPECT_EQ(title.Y, 4);
  EXPECT_EQ(title.PointSize, 12);
  EXPECT_TRUE(title.Bold);
  EXPECT_EQ(title.Family, context_.TitleFont.Family());
  // The second column and the whole-tour figures.
  EXPECT_EQ(Entry("Fahrzeit:").X, 300);
  EXPECT_EQ(Entry("Max-Tempo:").Y, 70);
  EXPECT_EQ(Entry("00:50:00 h").X, 480);
  // Ascent and Descent are both 1000 and this text fits either, so just the column is checked. The
  // page test uses different figures to tell the rows apart.
  EXPECT_EQ(Entry("1000 hm").X, 270);
  EXPECT_EQ(Entry("12,00 km/h").X, 480);
  EXPECT_EQ(context_.LabelText("Label8"), "1000 m");
  EXPECT_EQ(context_.LabelText("Label9"), "1000 m");
}

// With alignment 0 the first column starts at 20, or at 100 once the speed curve is joined by
// another curve. Alignment 2 counts from the right edge: 800 - 540 - 20 = 240 without curves, 200
// with heart rate and 180 with temperature. Alignments 1 and 7 give the centred 130.
TEST_F(InfoBoxTest, TransparentBoxFollowsAlignmentAndCurves) {
  struct Case {
    bool transparent;
    int alignment;
    bool heartRate, speed, temperature, windChill;
    int firstColumn;
  } cases[] = {
      {true, 0, true, false, false, false, 20},
      {true, 0, true, true, false, false, 100},
      {true, 0, false, true, true, false, 100},
      {true, 0, false, true, false, true, 100},
      {true, 0, false, true, false, false, 20},
      {true, 0, true, true, true, true, 100},
      {true, 1, true, true, false, false, 130},
      {true, 2, false, false, false, false, 800 - 540 - 20},
      {true, 2, true, false, false, false, 800 - 540 - 60},
      {true, 2, false, false, true, false, 800 - 540 - 80},
      {true, 7, true, true, false, false, 130},
      // A filled box stays centred whatever the alignment.
      {false, 0, true, false, false, false, 130},
      {false, 2, false, false, false, false, 130},
  };
  for (const Case& c : cases) {
    // Options and the view switches keep their values from one case to the next, so each case sets
    // all six.
    Options.TransparentInfoBox = c.transparent;
    Options.TextAlignment = c.alignment;
    context_.View.HeartRateCurve = c.heartRate;
    context_.View.SpeedCurve = c.speed;
    context_.View.TemperatureCurve = c.temperature;
    context_.View.WindChillCurve = c.windChill;
    DrawBox();
    EXPECT_EQ(Entry("Distanz:").X, c.firstColumn)
        << "alignment " << c.alignment << " transparent " << c.transparent << " curves " << c.heartRate << c.speed
        << c.temperature << c.windChill;
    // The last row and the second column must move along with the first row. The distance between
    // the columns stays 170.
    EXPECT_EQ(Entry("Bergab:").X, c.firstColumn);
    EXPECT_EQ(Entry("AV-Tempo:").X, c.firstColumn + 170);
  }
}

TEST_F(InfoBoxTest, SectionSlopeRow) {
  context_.View.SectionMode = true;
  // From 400 m to 560 m over 12 to 14 km is a rise of 160 m in 2000 m, which gives 8,0 %.
  DrawBox(true, 400, 560, 12.0, 14.0);
  const TextLogEntry& slope = Entry("8,0 %");
  EXPECT_EQ(slope.X, 270);
  EXPECT_EQ(slope.Y, 25 + 65);
  EXPECT_EQ(slope.Align & TA_CENTER, TA_RIGHT);
  EXPECT_EQ(Entry("Steigung: ").X, 130);
  EXPECT_EQ(Entry("(durchschnittliche Steigung)").X, 300);

  // Downhill, and a section of no length gets no row at all.
  DrawBox(true, 560, 500, 3.0, 4.5);
  // 60 m down over 1.5 km gives -4,0 %, so the sign must survive.
  EXPECT_NE(log_.First("-4,0 %"), nullptr);
  // Equal start and end distances would mean dividing by zero, so the row has to be left out.
  DrawBox(true, 400, 560, 12.0, 12.0);
  EXPECT_EQ(log_.First("Steigung: "), nullptr);
  // Without section mode neither.
  context_.View.SectionMode = false;
  DrawBox(true, 400, 560, 12.0, 14.0);
  EXPECT_EQ(log_.First("Steigung: "), nullptr);
}

TEST_F(InfoBoxTest, TitleRowMovesRowsDownAndThirdColumnRight) {
  Options.TourNameTitle = true;
  DrawBox();
  // A copy, not a reference, because the second DrawBox clears the log this entry stands in.
  const TextLogEntry withTitle = Entry("Kategorie:");
  const int distanceRowWithTitle = Entry("Distanz:").Y;
  Options.TourNameTitle = false;
  DrawBox();
  const TextLogEntry withoutTitle = Entry("Kategorie:");
  EXPECT_EQ(withoutTitle.X, 490);
  // The title row moves the third column right by 25, from 490 to 515, and the rows down by the
  // same amount, from 5 to 30.
  EXPECT_EQ(withTitle.X, withoutTitle.X + 25);
  EXPECT_EQ(withoutTitle.Y, 5);
  EXPECT_EQ(withTitle.Y, 30);
  EXPECT_EQ(distanceRowWithTitle, 30);
  EXPECT_EQ(Entry("Distanz:").Y, 5);
  EXPECT_EQ(log_.First("Probefahrt"), nullptr);
  // The ratings stay at base + 270: "3 Sterne" right-aligned at 670.
  EXPECT_EQ(Entry("3 Sterne").X, 670);
}

TEST_F(InfoBoxTest, FilledBoxIsSilverAwayFromTexts) {
  // (125, 2) lies in the box (120..679 x 0..91) left of the title.
  Options.TransparentInfoBox = true;
  DrawProfile2D(context_);
  // The same point is read first with a transparent box, so the silver found later must come from
  // the fill. The OR sets alpha to 255, leaving only the colour to compare.
  EXPECT_EQ(ChartBitmap.pixel(125, 2) | 0xFF000000u, Rgb(QColor(255, 255, 255)));
  Options.TransparentInfoBox = false;
  DrawProfile2D(context_);
  EXPECT_EQ(ChartBitmap.pixel(125, 2) | 0xFF000000u, Rgb(QColor(192, 192, 192)));
  // Close to the lower right corner of the box, so the fill must reach nearly its full width and
  // height.
  EXPECT_EQ(ChartBitmap.pixel(675, 88) | 0xFF000000u, Rgb(QColor(192, 192, 192)));
  // Outside the box the background stays.
  EXPECT_EQ(ChartBitmap.pixel(115, 2) | 0xFF000000u, Rgb(QColor(255, 255, 255)));
  EXPECT_EQ(ChartBitmap.pixel(125, 93) | 0xFF000000u, Rgb(QColor(255, 255, 255)));
}

TEST_F(InfoBoxTest, SectionRangeAndDistanceByPage) {
  RecordingInfo->Distance = 25.0;
  // These differ from the whole-tour figures in SetUp, so the checks below show which source was
  // used. They must appear in every case, even where the whole-tour caption stays.
  Options.ViewAscent = 321;
  Options.ViewDescent = 123;
  Options.ViewDuration = QStringLiteral("01:02:03");
  Options.ViewAvgSpeed = 21.5;
  Options.ViewMaxSpeed = 45.25;
  struct Case {
    bool pages, zoomed;
    // Counts one less than the pages there are: page 3 with a count of 2 is the last one.
    int currentPage, pageCount;
    double start, end;
    // On the last page the shown end is cut to the tour's 25 km. On another page it stays at 30,
    // yet the distance is still 25 - 20 = 5 km.
    const char* range;  // nullptr: the whole-tour caption
    const char* distance;
  } cases[] = {
      // Last of three pages, its end beyond the tour's end.
      {true, false, 3, 2, 20, 30, "20,00 - 25,00 km", "5,00 km"},
      // A middle page.
      {true, false, 2, 2, 10, 20, "10,00 - 20,00 km", "10,00 km"},
      // A zoom inside the tour.
      {false, true, 1, 0, 3, 7.5, "3,00 - 7,50 km", "4,50 km"},
      // First page reaching past the end: whole-tour caption, the tour's distance.
      {true, false, 1, 0, 0, 30, nullptr, "25,00 km"},
      // A page past the end that is not the last one keeps the view's end.
      {true, false, 2, 3, 20, 30, "20,00 - 30,00 km", "5,00 km"},
  };
  for (const Case& c : cases) {
    Options.PagesActive = c.pages;
    Options.Zoomed = c.zoomed;
    Options.CurrentPage = c.currentPage;
    Options.PageCount = c.pageCount;
    Options.ViewStart = c.start;
    Options.ViewEnd = c.end;
    DrawBox();
    SCOPED_TRACE(c.distance);
    if (c.range) {
      const TextLogEntry& range = Entry(c.range);
      EXPECT_EQ(range.X, 510);
      EXPECT_EQ(range.Y, 70);
      EXPECT_EQ(Entry("Teilausschnitt:").Y, 30);
      EXPECT_TRUE(Entry("Teilausschnitt:").Bold);
      // The section caption takes the place of the rating rows, so the two must not appear
      // together.
      EXPECT_EQ(log_.First("Kategorie:"), nullptr);
    } else {
      EXPECT_EQ(log_.First("Teilausschnitt:"), nullptr);
      EXPECT_NE(log_.First("Kategorie:"), nullptr);
    }
    const TextLogEntry& distance = Entry(c.distance);
    EXPECT_EQ(distance.X, 270);
    EXPECT_EQ(distance.Y, 30);
    EXPECT_EQ(Entry("01:02:03 h").X, 480);
    EXPECT_EQ(Entry("321 hm").Y, 50);
    EXPECT_EQ(Entry("123 hm").Y, 70);
    EXPECT_EQ(Entry("21,50 km/h").Y, 50);
    EXPECT_EQ(Entry("45,25 km/h").Y, 70);
    EXPECT_EQ(context_.LabelText("Label8"), "321 m");
    EXPECT_EQ(context_.LabelText("Label9"), "123 m");
  }
}

TEST_F(InfoBoxTest, WholeTourTimesAndSpeeds) {
  // With a moving average of 0 the box falls back to AvgSpeed, hence 11,50 km/h.
  RecordingInfo->AvgMovingSpeed = 0;
  RecordingInfo->AvgSpeed = 11.5;
  DrawBox();
  EXPECT_NE(log_.First("00:50:00 h"), nullptr);
  EXPECT_EQ(Entry("11,50 km/h").Y, 50);
  // With net riding time on, MovingTime replaces Duration, and the moving average, now above 0, is
  // shown as 14,25 km/h.
  Options.NetRidingTime = true;
  RecordingInfo->AvgMovingSpeed = 14.25;
  DrawBox();
  EXPECT_NE(log_.First("00:45:00 h"), nullptr);
  EXPECT_EQ(log_.First("00:50:00 h"), nullptr);
  EXPECT_EQ(Entry("14,25 km/h").Y, 50);
  // Heart-rate captions follow their switch.
  EXPECT_EQ(Entry("AV-Puls:").X, 515);
  Options.HeartRateFigures = false;
  DrawBox();
  EXPECT_EQ(log_.First("AV-Puls:"), nullptr);
  EXPECT_EQ(log_.First("Max-Puls:"), nullptr);
}

TEST_F(InfoBoxTest, BoxOffKeepsLabelsAndDrawsOnlyTheTitle) {
  Options.InfoBox = false;
  // A marker value: if it is still there after drawing, the switched-off box has not written to
  // the label.
  context_.SetLabelText("Label8", "alt");
  DrawBox();
  // Comparing the whole list proves that nothing but the title was drawn. Without the box the
  // title starts at 50 instead of 130.
  EXPECT_EQ(log_.Texts(), QStringList{"Probefahrt"});
  EXPECT_EQ(Entry("Probefahrt").X, 50);
  EXPECT_EQ(context_.LabelText("Label8"), "alt");
  Options.TourNameTitle = false;
  DrawBox();
  EXPECT_TRUE(log_.Texts().isEmpty());
  // Even with a solid box colour nothing is filled while the box is off.
  Options.TransparentInfoBox = false;
  DrawBox();
  // This point lies well inside the area the box would fill, 120 to 679 by 0 to 91.
  EXPECT_EQ(picture_.pixel(300, 40) | 0xFF000000u, Rgb(QColor(255, 255, 255)));
}

TEST_F(InfoBoxTest, ComparisonLegend) {
  Options.TransparentInfoBox = false;  // the comparison form is never filled
  Options.CompareDate = QStringLiteral("01.06.2023");
  Options.CompareTourName = QStringLiteral("Vorjahr");
  Options.CompareDistance = 42.5;
  Options.CompareFitnessText = QStringLiteral("4,2");
  RecordingInfo->AvgMovingSpeed = 19.5;  // 19.5 / 130 x 100 - 10 = 5.0
  DrawBox(false);
  EXPECT_EQ(picture_.pixel(125, 2) | 0xFF000000u, Rgb(QColor(255, 255, 255)));
  struct Expected {
    const char* text;
    int x, y, pointSize;
    bool bold;
  } expected[] = {
      {"Tourenvergleich", 50, 530, 12, true},
      {"Datum BT: 12.05.2024", 300, 530, 8, false},
      {"Datum VT: 01.06.2023", 300, 545, 8, false},
      {"FI: 5,0", 240, 530, 8, false},
      {"FI: 4,2", 240, 545, 8, false},
      {"Probefahrt  (10,00 km)", 460, 530, 8, false},
      {"Vorjahr  (42,50 km)", 460, 545, 8, false},
      {"(helle Kurven = Vergleichstour)", 50, 545, 7, false},
  };
  for (const Expected& e : expected) {
    const TextLogEntry& entry = Entry(e.text);
    EXPECT_EQ(entry.X, e.x) << e.text;
    EXPECT_EQ(entry.Y, e.y) << e.text;
    EXPECT_EQ(entry.PointSize, e.pointSize) << e.text;
    EXPECT_EQ(entry.Bold, e.bold) << e.text;
    EXPECT_EQ(entry.Family, "Arial") << e.text;
    EXPECT_EQ(entry.Color.rgb(), QColor(0, 0, 0).rgb()) << e.text;
    // TA_BASELINE has two bits, one of which is TA_BOTTOM, so the masked value must equal the
    // whole constant. A test for non-zero would accept bottom alignment too.
    EXPECT_EQ(entry.Align & TA_BASELINE, TA_BASELINE) << e.text;
  }
  // The box figures are there as well.
  EXPECT_NE(log_.First("Distanz:"), nullptr);
  // The ordinary box has no legend.
  DrawBox(true);
  EXPECT_EQ(log_.First("Tourenvergleich"), nullptr);
}

// On a time axis the distance comes from the last comparison sample, at CompareLastSample - 1.
// With a count of 2 that is Distance[1] = 7.25, neither the 42.5 in Options nor the 99 just past
// the end.
TEST_F(InfoBoxTest, ComparisonDistanceOverTimeFromTheComparisonSamples) {
  Options.CompareTourName = QStringLiteral("Vorjahr");
  Options.CompareDistance = 42.5;
  Options.TimeAxis = true;
  // Must come before the writes through CompareRecording below.
  EnsureCompareRecording();
  CompareRecording->Distance[0] = 0;
  CompareRecording->Distance[1] = 7.25;
  CompareRecording->Distance[2] = 99;
  // The count is shared beyond this test and has to be put back at the end. EXPECT lets the test
  // run on after a failure, so that line is still reached; an ASSERT in between could skip it.
  const int savedCount = CompareLastSample;
  CompareLastSample = 2;
  DrawBox(false);
  EXPECT_NE(log_.First("Vorjahr  (7,25 km)"), nullptr) << log_.Texts().join('|').toStdString();
  // An empty comparison has no last sample to read.
  CompareLastSample = 0;
  // With a count of 0 the index would be -1, so the drawing must show 0,00 km without reading a
  // sample.
  DrawBox(false);
  EXPECT_NE(log_.First("Vorjahr  (0,00 km)"), nullptr);
  CompareLastSample = savedCount;
}

}  // namespace
