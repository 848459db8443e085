// White text on dark cells, the font colour on light ones.

#include "render/readable_text_colour.h"

#include <gtest/gtest.h>

TEST(ReadableTextColour, WhiteBelowHalfTheLuminanceElseTheFontColour) {
  const QColor font(10, 20, 30);
  const QColor white(255, 255, 255);
  const struct {
    QColor background;
    bool dark;
  } cases[] = {
      {QColor(0, 0, 0), true},       {QColor(255, 0, 0), true},     {QColor(0, 0, 255), true},
      {QColor(0, 128, 0), true},     {QColor(128, 0, 0), true},     {QColor(128, 128, 128), true},
      {QColor(187, 187, 187), true},  // 0.497 once the channels are made linear
      {QColor(188, 188, 188), false}, {QColor(255, 255, 0), false}, {QColor(0, 255, 255), false},
      {QColor(0, 255, 0), false},     {QColor(255, 255, 255), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadableTextColour(c.background, font), c.dark ? white : font) << c.background.name().toStdString();
}
