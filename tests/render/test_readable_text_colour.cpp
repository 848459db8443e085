#include "render/readable_text_colour.h"

#include <gtest/gtest.h>

TEST(ReadableTextColour, WhiteOnDarkBackgroundsTheFontColourOnLightOnes) {
  const QColor font(10, 20, 30);
  const QColor white(255, 255, 255);
  const struct {
    QColor background;
    QColor expected;
  } cases[] = {
      {QColor(0, 0, 0), white},          {QColor(0, 0, 255), white},        {QColor(255, 0, 0), white},
      {QColor(0, 128, 0), white},        {QColor(128, 0, 128), white},      {QColor(0, 0, 128), white},
      {QColor(127, 127, 127), white},    {QColor(128, 128, 128), font},     {QColor(0, 255, 255), font},
      {QColor(255, 255, 0), font},       {QColor(192, 192, 192), font},     {QColor(255, 255, 255), font},
      {QColor(0, 255, 0), font},         {QColor(255, 128, 0), font},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadableTextColour(c.background, font), c.expected) << c.background.name().toStdString();
  EXPECT_DOUBLE_EQ(ColourLuminance(QColor(255, 255, 255)), 1.0);
  EXPECT_DOUBLE_EQ(ColourLuminance(QColor(0, 0, 0)), 0.0);
  // A colour given in another model is judged by its red, green and blue.
  EXPECT_EQ(ReadableTextColour(QColor::fromHsv(240, 255, 255), font), white);
}
