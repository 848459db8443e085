/*
 * Draws the legend onto a blank 800 x 550 image and checks it through single pixels and the texts
 * the canvas logs. The fixture resets the global Options and fills the context with 42 symbol
 * images whose colour tells their number, so a pixel shows which picture was drawn. A test changes
 * Options or imgBen first, calls Draw once, then reads Pixel and log_. imgBen is global as well
 * and is put back after the test.
 */
#include "render/legend.h"

#include "model/options.h"
#include "model/user_symbols.h"
#include "render/gdi_compat.h"
#include "render/render_context.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QColor kSilver(192, 192, 192);
const QColor kMaroon(128, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kYellow(255, 255, 0);
const QColor kBlack(0, 0, 0);

QRgb Rgb(const QColor& c) { return c.rgb() | 0xFF000000u; }

// Symbol n of the image list as a square of its own colour.
QColor SymbolColour(int n) { return QColor(n * 5, 100, 200); }

class LegendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSymbols_ = imgBen;
    InitDefaults(Options);
    Options.ChartWidth = 800;
    Options.ChartHeight = 550;
    // Symbol numbers start at 1 and list positions at 0, so symbol n lands at position n - 1. The
    // red part n * 5 reaches 210 at most and differs for each symbol.
    for (int n = 1; n <= 42; ++n) {
      QImage icon(16, 16, QImage::Format_ARGB32);
      icon.fill(SymbolColour(n));
      context_.Symbols.append(icon);
    }
    image_ = NewChartImage(800, 550);
    canvas_ = std::make_unique<GdiCanvas>(image_, &log_);
  }
  void TearDown() override {
    canvas_.reset();
    imgBen = savedSymbols_;
  }

  // The brush is set to Clear beforehand so that a test can check the style DrawLegend leaves
  // behind. The tests measure their columns from x 400, the value passed last.
  void Draw(const QColor& surfaceB = kMaroon) {
    canvas_->SetBrushStyle(BrushStyle::Clear);
    DrawLegend(context_, *canvas_, kSilver, kSilver, surfaceB, kGrey, kYellow, 700, 400);
  }
  QRgb Pixel(int x, int y) { return canvas_->Pixel(x, y); }

  RenderContext context_;
  TextLog log_;
  QImage image_;
  std::unique_ptr<GdiCanvas> canvas_;

 private:
  OptionsGuard settings_;
  SymbolImageList savedSymbols_;
};

// The strip covers rows 475 to 536. Swatches stand 150 pixels apart, each 20 pixels left of its
// name: the second has its frame at x 270 and its name at 290.
TEST_F(LegendTest, StripAndSurfaceSwatches) {
  Draw();
  EXPECT_EQ(Pixel(15, 500), Rgb(kSilver));
  EXPECT_EQ(Pixel(15, 475), Rgb(kSilver));
  EXPECT_EQ(Pixel(15, 474), Rgb(Qt::white));
  EXPECT_EQ(Pixel(15, 537), Rgb(Qt::white));  // bottom edge excluded
  EXPECT_EQ(Pixel(276, 527), Rgb(kMaroon));
  EXPECT_EQ(Pixel(426, 527), Rgb(kGrey));
  EXPECT_EQ(Pixel(576, 527), Rgb(kYellow));
  EXPECT_EQ(Pixel(270, 524), Rgb(kBlack));   // the swatch frame
  EXPECT_EQ(Pixel(282, 527), Rgb(kSilver));  // 12 pixels wide
  const QStringList names{"Straße", "Forstweg", "Schotter", "Trail"};
  for (int i = 0; i < 4; ++i) {
    const TextLogEntry* e = log_.First(names[i]);
    ASSERT_NE(e, nullptr) << names[i].toStdString();
    EXPECT_EQ(e->X, 400 - 260 + 150 * i);
    EXPECT_EQ(e->Y, 550 - 32);
  }
}

// The frame colour is chosen per swatch: the black one at x 270 gets grey, its neighbour at x 420
// keeps black.
TEST_F(LegendTest, BlackSwatchGetsAGreyFrame) {
  Draw(kBlack);
  EXPECT_EQ(Pixel(276, 527), Rgb(kBlack));
  EXPECT_EQ(Pixel(270, 524), Rgb(kGrey));
  EXPECT_EQ(Pixel(420, 524), Rgb(kBlack));
}

TEST_F(LegendTest, SymbolsWithTheirHistoricalPairing) {
  Draw();
  const int cx = 400;
  const int columns[4] = {cx - 280, cx - 130, cx + 20, cx + 170};
  const int rows[2] = {550 - 12 - 60, 550 - 12 - 40};
  // Name and picture have separate indexes in a slot, so they may come from different entries.
  for (const LegendSlot& slot : LegendSlots) {
    const QString name = Options.SymbolNames[slot.NameIndex];
    SCOPED_TRACE(name.toStdString());
    const int x = columns[slot.Column];
    const int y = rows[slot.Row];
    const TextLogEntry* e = log_.First(name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->X, x + 20);
    EXPECT_EQ(e->Y, y);
    // 8 pixels in from the corner is the middle of a 16 x 16 icon.
    EXPECT_EQ(Pixel(x + 8, y + 8), Rgb(SymbolColour(Options.SymbolPictures[slot.PictureIndex])));
  }
  // "Gaststätte" stands with the picture of entry 2 (symbol 1 by default).
  EXPECT_EQ(Pixel(cx - 280 + 8, rows[0] + 8), Rgb(SymbolColour(1)));
}

TEST_F(LegendTest, UserSymbolsAndEmptySlots) {
  QImage user(16, 16, QImage::Format_ARGB32);
  user.fill(QColor(7, 77, 177));
  imgBen.Clear();
  imgBen.Add(user);
  // Numbers past the 42 built-in images count on into imgBen: 43 is its first image, 44 would be a
  // second, and it holds just one.
  Options.SymbolPictures[2] = 43;  // first slot: the user symbol
  Options.SymbolPictures[1] = 0;   // second slot: no picture
  Options.SymbolPictures[0] = 44;  // a user symbol that does not exist
  Draw();
  const int x = 400 - 280;
  EXPECT_EQ(Pixel(x + 8, 478 + 8), Rgb(QColor(7, 77, 177)));
  EXPECT_EQ(Pixel(x + 8, 498 + 8), Rgb(kSilver));
  EXPECT_EQ(Pixel(400 - 130 + 8, 478 + 8), Rgb(kSilver));
  EXPECT_NE(log_.First(Options.SymbolNames[1]), nullptr);  // the name is still written
}

TEST_F(LegendTest, WithoutSurfaceColouring) {
  Options.SurfaceColoring = false;
  Draw();
  EXPECT_EQ(Pixel(15, 500), Rgb(kSilver));
  EXPECT_EQ(Pixel(15, 480), Rgb(Qt::white));  // the strip starts at H - 65
  EXPECT_EQ(Pixel(15, 530), Rgb(kSilver));
  EXPECT_EQ(Pixel(276, 534), Rgb(Qt::white));  // and ends above the swatch row
  EXPECT_EQ(log_.First("Straße"), nullptr);
  // Without the swatch row the names move down 12 pixels, from y 478 to 490.
  EXPECT_EQ(log_.First("Gaststätte")->Y, 550 - 60);
  EXPECT_EQ(canvas_->GetBrushStyle(), BrushStyle::Clear);
}

// Colour number 7 is red, and the font takes it from entry 5 even though nothing is drawn.
TEST_F(LegendTest, LegendOffOnlySetsTheTextColour) {
  Options.Legend = false;
  Options.Colors[5] = 7;
  Draw();
  EXPECT_EQ(canvas_->FontColor(), QColor(255, 0, 0));
  EXPECT_EQ(log_.Count(), 0);
  EXPECT_EQ(Pixel(15, 500), Rgb(Qt::white));
  EXPECT_EQ(Pixel(276, 527), Rgb(Qt::white));
}

}  // namespace
