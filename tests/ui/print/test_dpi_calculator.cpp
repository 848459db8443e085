// The DPI calculator: pixels of a print size at a resolution.

#include "ui/print/dpi_calculator.h"
#include "widgets/decimal_spin_box.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

TEST(DpiCalculator, DefaultsGiveTheVerifiedSize) {
  TFDPICalc window;
  EXPECT_EQ(window.windowTitle(), QStringLiteral("DPI-Kalculator"));
  EXPECT_EQ(window.Edit1->text(), QStringLiteral("12,5"));
  EXPECT_EQ(window.Edit2->text(), QStringLiteral("6,0"));
  EXPECT_EQ(window.edDPI->value(), 300);
  window.btnCalc->click();
  // 12.5 / 2.54 * 300 is 1476.38 and 6 / 2.54 * 300 is 708.66. The expected 1476 and 709 show that
  // the result is rounded to the nearest pixel, not cut off.
  EXPECT_EQ(window.WidthPx, 1476);
  EXPECT_EQ(window.HeightPx, 709);
  EXPECT_EQ(window.Label2->text(), QString::fromUtf8("Empfohlene Pixelgröße: 1476 x 709"));

  window.edDPI->setValue(72);
  window.Edit1->setValue(25.4);  // ten inches
  // Called directly instead of through the button; it reads the changed fields afresh, while the
  // height field still holds 6 cm.
  window.Calculate();
  EXPECT_EQ(window.WidthPx, 720);
  EXPECT_EQ(window.HeightPx, 170);  // 6 cm: 170.08
  window.btnAbort->click();
  EXPECT_EQ(window.result(), TFDPICalc::ResultAbort);
}

}  // namespace
