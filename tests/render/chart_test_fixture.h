#pragma once
// The fixtures of the chart tests that draw F1 (see f1_recording.h).
//
// F1ChartTest loads F1 into a fresh recording model with the settings and
// the symbol images saved before and restored after each test, logs the
// drawing into log_ and draws the chart over distance with DrawChart().
//
// F1CanvasTest draws single chart parts on an 800 x 550 canvas of their own:
// BottomMargin 80 (so baseY 450), 70 pixels per km, altitude floor 0, and
// the working colours computed for F1 (and restored after each test).

#include "f1_recording.h"
#include "model/user_symbols.h"
#include "render/gdi_compat.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A colour as the opaque pixel value a picture holds.
inline QRgb Rgb(const QColor& c) { return c.rgb() | 0xFF000000u; }

// The pixel of the drawn chart at (x, y), made opaque.
inline QRgb ChartPixel(int x, int y) { return ChartBitmap.pixel(x, y) | 0xFF000000u; }

class F1ChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSymbols_ = imgBen;
    AllocateRecordingModel();
    settings_.emplace();
    LoadF1Recording();
    context_.Log = &log_;
  }
  void TearDown() override {
    MakeFree();
    settings_.reset();
    imgBen = savedSymbols_;
    LayerPictureIndex = 0;
  }

  void DrawChart() {
    log_.Clear();
    DrawProfile2D(context_);
  }

  RenderContext context_;
  TextLog log_;

 private:
  std::optional<OptionsGuard> settings_;
  SymbolImageList savedSymbols_;
};

class F1CanvasTest : public F1ChartTest {
 protected:
  void SetUp() override {
    F1ChartTest::SetUp();
    savedWorkingColors_ = WorkingColors;
    Options.BottomMargin = 80;
    Options.PixelsPerKm = 70;
    Options.AltitudeFloorOffset = 0;
    ComputeWorkingColors(context_);
    image_ = NewChartImage(800, 550);
    canvas_ = std::make_unique<GdiCanvas>(image_, &log_);
  }
  void TearDown() override {
    canvas_.reset();
    F1ChartTest::TearDown();
    WorkingColors = savedWorkingColors_;
  }

  QRgb Pixel(int x, int y) { return canvas_->Pixel(x, y) | 0xFF000000u; }

  QImage image_;
  std::unique_ptr<GdiCanvas> canvas_;

 private:
  TWorkingColors savedWorkingColors_;
};
