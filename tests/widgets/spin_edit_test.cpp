// The spin edit: reading and writing its text, limits and steps, the change
// calls, the gauge strip's bar and the pop-up track bar.

#include "widgets/spin_edit.h"

#include "platform/format_settings.h"
#include "support/mouse_events.h"
#include "widgets/speed_button.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <limits>

namespace {

// Every expected text in these tests has a decimal comma, as in 12,35. The separator belongs to
// FormatSettings and not to a single edit, so it is set before each test instead of relying on
// what the machine or an earlier test left there.
class SpinEditTest : public ::testing::Test {
 protected:
  void SetUp() override { FormatSettings::SetDecimalSeparator(QLatin1Char(',')); }
};

}  // namespace

TEST_F(SpinEditTest, EdgeCases) {
  struct Case {
    const char* Name;
    std::function<void(TBMSpinEdit&)> Do;
    std::function<void(TBMSpinEdit&)> Check;
  };
  // One counter serves the whole table. The lambdas hold it by reference, so it stands outside the
  // loop and outlives each edit, and a case that counts calls has to set it to 0 itself.
  int changes = 0;
  const Case cases[] = {
      {"equal limits do not clamp",
       [](TBMSpinEdit& e) {
         // Equal limits mean no limits: with both at 5 the 37 stays, and ClampValue hands -3 back
         // unchanged.
         e.SetMinValue(5);
         e.SetMaxValue(5);
         e.SetValue(37);
       },
       [](TBMSpinEdit& e) {
         EXPECT_DOUBLE_EQ(e.Value(), 37);
         EXPECT_DOUBLE_EQ(e.ClampValue(-3), -3);
       }},
      {"Precision 9 stores 6",
       [](TBMSpinEdit& e) {
         e.SetPrecision(9);
         e.SetValue(1.5);
       },
       [](TBMSpinEdit& e) {
         EXPECT_EQ(e.Precision(), 6);
         EXPECT_EQ(e.text(), QStringLiteral("1,500000"));
       }},
      {"Precision -3 stores -1: four significant digits",
       [](TBMSpinEdit& e) {
         // A negative precision counts significant digits instead of decimals, and -1 is the
         // lowest one kept.
         e.SetPrecision(-3);
         e.SetValue(12.3456);
       },
       [](TBMSpinEdit& e) {
         EXPECT_EQ(e.Precision(), -1);
         EXPECT_EQ(e.text(), QStringLiteral("12,35"));
       }},
      {"TrackBarWidth 20 stores 50", [](TBMSpinEdit& e) { e.SetTrackBarWidth(20); },
       [](TBMSpinEdit& e) { EXPECT_EQ(e.TrackBarWidth(), 50); }},
      {"TrackBarWidth 1000 stores 300", [](TBMSpinEdit& e) { e.SetTrackBarWidth(1000); },
       [](TBMSpinEdit& e) { EXPECT_EQ(e.TrackBarWidth(), 300); }},
      {"letters give MinValue",
       [](TBMSpinEdit& e) {
         // The lower limit is moved off 0 so that the check can tell a fallback to MinValue from a
         // plain reading of 0.
         e.SetMinValue(2);
         e.setText(QStringLiteral("abc"));
       },
       [](TBMSpinEdit& e) {
         EXPECT_DOUBLE_EQ(e.Value(), 2);
         EXPECT_EQ(e.text(), QStringLiteral("2,00"));
       }},
      {"7 km/h reads 7",
       [](TBMSpinEdit& e) {
         e.SetValueUnit(QStringLiteral("km/h"));
         e.setText(QStringLiteral("7 km/h"));
       },
       [](TBMSpinEdit& e) {
         EXPECT_DOUBLE_EQ(e.Value(), 7);
         EXPECT_EQ(e.text(), QStringLiteral("7,00 km/h"));
       }},
      {"two blanks and ,5 read 0,5", [](TBMSpinEdit& e) { e.setText(QStringLiteral("  ,5")); },
       [](TBMSpinEdit& e) { EXPECT_DOUBLE_EQ(e.Value(), 0.5); }},
      {"empty text reads 0", [](TBMSpinEdit& e) { e.setText(QString()); },
       [](TBMSpinEdit& e) {
         EXPECT_DOUBLE_EQ(e.Value(), 0);
         EXPECT_EQ(e.text(), QStringLiteral("0,00"));
       }},
      {"a step up from 98 gives 100",
       [](TBMSpinEdit& e) {
         // The step is 1, as the case from 100 down to 99 shows, so 98 would reach 99. That is
         // near enough to the upper limit of 100 for the step to go on to it.
         e.SetValue(98);
         e.StepValue(true);
       },
       [](TBMSpinEdit& e) { EXPECT_DOUBLE_EQ(e.Value(), 100); }},
      {"a step down from 100 gives 99",
       [](TBMSpinEdit& e) {
         e.SetValue(100);
         e.StepValue(false);
       },
       [](TBMSpinEdit& e) { EXPECT_DOUBLE_EQ(e.Value(), 99); }},
      {"steps with equal limits do not jump to them",
       [](TBMSpinEdit& e) {
         e.SetMinValue(5);
         e.SetMaxValue(5);
         // 20 lies beyond both limits, yet the steps run 21, 22, 21.
         e.SetValue(20);
         e.StepValue(true);
         e.StepValue(true);
         e.StepValue(false);
       },
       [](TBMSpinEdit& e) { EXPECT_DOUBLE_EQ(e.Value(), 21); }},
      {"the same value calls OnChange not at all",
       [&changes](TBMSpinEdit& e) {
         // The value is 4 before the counter and the handler are in place, so only the second
         // SetValue could be counted.
         e.SetValue(4);
         changes = 0;
         e.OnChange = [&changes] { ++changes; };
         e.SetValue(4);
       },
       [&changes](TBMSpinEdit&) { EXPECT_EQ(changes, 0); }},
      {"a new value calls OnChange twice",
       [&changes](TBMSpinEdit& e) {
         changes = 0;
         e.OnChange = [&changes] { ++changes; };
         e.SetValue(4);
       },
       [&changes](TBMSpinEdit&) { EXPECT_EQ(changes, 2); }},
      {"a new value with a unit calls OnChange twice",
       [&changes](TBMSpinEdit& e) {
         // The unit goes in before the handler is set, which keeps any calls of its own out of the
         // count.
         e.SetValueUnit(QStringLiteral("m"));
         changes = 0;
         e.OnChange = [&changes] { ++changes; };
         e.SetValue(12);
       },
       [&changes](TBMSpinEdit& e) {
         EXPECT_EQ(changes, 2);
         EXPECT_EQ(e.text(), QStringLiteral("12,00 m"));
       }},
      {"the limits clamp and move the value",
       [](TBMSpinEdit& e) {
         e.SetValue(50);
         e.SetMaxValue(40);
         e.SetValue(-9);
       },
       [](TBMSpinEdit& e) { EXPECT_DOUBLE_EQ(e.Value(), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh edit for each case keeps the limits, precision and unit of one case out of the next.
    TBMSpinEdit edit;
    c.Do(edit);
    c.Check(edit);
  }
}

TEST_F(SpinEditTest, UnitStaysBehindTheTypedNumber) {
  TBMSpinEdit edit;
  edit.SetValueUnit(QStringLiteral("km/h"));
  // The selection takes in the unit as well, so the insert replaces the whole text by 3. The edit
  // has to put decimals and unit back and leave the cursor right behind the digit, so that further
  // typing goes on with the number.
  edit.selectAll();
  edit.insert(QStringLiteral("3"));
  EXPECT_EQ(edit.text(), QStringLiteral("3,00 km/h"));
  EXPECT_EQ(edit.cursorPosition(), 1);
}

TEST_F(SpinEditTest, StripAroundTheCentreTakesItsColourStep) {
  QWidget window;
  auto* edit = new TBMSpinEdit(&window);
  edit->resize(160, edit->MinHeight());
  edit->SetMinValue(-1000);
  edit->SetMaxValue(2000);
  edit->SetGuageBeginColor(QColor(0, 0, 0));
  edit->SetGuageEndColor(QColor(255, 200, 100));
  edit->SetValue(-500);
  window.show();
  TBMAGauge* strip = edit->Gauge();
  // The positions below are computed from this width, so a strip of another size ends the test
  // here.
  ASSERT_EQ(strip->width(), 156);
  ASSERT_EQ(strip->height(), edit->GuageHeight() + 2);
  const QImage picture = strip->Picture();

  const int w = strip->width() - 1;
  // The bar runs between the value and zero, not from the left end. With 3000 units over 155
  // pixels, -500 lies 500 above the minimum and gives 25.8 + 1, so x = 27; zero lies 1000 above it
  // and gives 51.7 + 1, so xc = 53.
  const int x = int(Round(500.0 * w / 3000 + 1));
  const int xc = int(Round(1000.0 * w / 3000 + 1));
  // t = round(500 * 256 / 1000 + 1) = 129.
  const QColor bar = SpinEditBarColor(QColor(0, 0, 0), QColor(255, 200, 100), 129);
  // Each channel goes 129/256 of the way to the end colour and drops the fraction: 255 gives 128,
  // 200 gives 100 and 100 gives 50.
  EXPECT_EQ(bar, QColor(128, 100, 50));
  EXPECT_EQ(picture.pixelColor((x + xc) / 2, 2), bar);
  EXPECT_EQ(picture.pixelColor(x, 2), bar);
  EXPECT_EQ(picture.pixelColor(xc, 2), QColor(0, 0, 0));  // the centre line
  EXPECT_EQ(picture.pixelColor(x - 3, 2), edit->palette().color(QPalette::Base));
  EXPECT_EQ(picture.pixelColor(xc + 3, 2), edit->palette().color(QPalette::Base));

  // A press on the strip sets the value at the pointer.
  Press(strip, Qt::LeftButton, Qt::NoModifier, QPoint(77, 2));
  Release(strip, Qt::LeftButton, Qt::NoModifier, QPoint(77, 2));
  // Column 77 counts as 78 and the divisor is 154: 3000 * 78 / 154 = 1519.48 above the minimum, so
  // the value is 519.48. FormatValue rounds the expected number the way the edit's text is
  // rounded.
  EXPECT_EQ(edit->text(), edit->FormatValue(-1000 + 3000.0 * 78 / (strip->width() - 2)));
}

TEST_F(SpinEditTest, DropDownPressAndMoveAlongTheBarSetTheValue) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* edit = new TBMSpinEdit(&window);
  layout->addWidget(edit);
  window.resize(220, 60);
  window.show();
  ASSERT_TRUE(edit->TrackBarEnabled());
  TMySpeedButton* button = edit->DropDownButton();
  ASSERT_TRUE(button->isVisible());
  TPopupForm* popup = edit->Popup();

  const QPoint press(button->width() / 2, button->height() / 2);
  Press(button, Qt::LeftButton, Qt::NoModifier, press);
  ASSERT_TRUE(popup->isVisible());
  // A window of type Qt::Popup would grab the mouse, and the button would lose the drag that began
  // with this press.
  EXPECT_EQ(popup->windowType(), Qt::Tool);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // the button keeps the mouse
  EXPECT_EQ(popup->width(), edit->TrackBarWidth());
  EXPECT_TRUE(button->isDown());
  EXPECT_EQ(popup->TrackBar()->value(), 0);
  // The thumb lies under the pointer.
  const QRect thumb = popup->ThumbRect().translated(popup->TrackBar()->mapToGlobal(QPoint(0, 0)));
  EXPECT_NEAR(thumb.center().x(), button->mapToGlobal(press).x(), 5);

  const QPoint origin = popup->mapToGlobal(QPoint(0, 0));
  const QRect channel = popup->ChannelRect().translated(origin);
  const int thumbWidth = popup->ThumbRect().width();
  // b is the travel of the thumb, the channel less one thumb. It stands for the whole range from 0
  // to 100 and is the divisor below, so it must be above 0.
  const int b = channel.width() - thumbWidth;
  ASSERT_GT(b, 0);
  // A quarter of the way, the end, 40 pixels past the end and 20 before the start: the pointer may
  // leave the bar, and the value then stops at 100 or at 0.
  for (const int a : {b / 4, b, b + 40, -20}) {
    const QPoint global(channel.left() + thumbWidth + a, origin.y());
    // The positions are worked out on the screen, but a mouse event carries the coordinates of the
    // widget it goes to, here the button.
    SendMove(button, button->mapFromGlobal(global), Qt::LeftButton, Qt::NoModifier);
    const int limited = std::clamp(a, 0, b);
    EXPECT_EQ(edit->text(), edit->FormatValue(100.0 * limited / b)) << a;
  }
  SendMove(button, button->mapFromGlobal(QPoint(channel.left() + thumbWidth + b / 2, origin.y())), Qt::LeftButton,
           Qt::NoModifier);
  // The track bar counts in tenths: at half the travel the value is about 50 and the bar stands at
  // about 500.
  EXPECT_EQ(popup->TrackBar()->value(), int(Round(edit->Value() * 10)));
  Release(button, Qt::LeftButton, Qt::NoModifier, press);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(button->isDown());
}

// A vertical pop-up has MaxValue at its top end: moving the pointer up along
// the bar raises the value and the thumb goes up with the pointer.
TEST_F(SpinEditTest, TheVerticalPopUpThumbFollowsThePointer) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* edit = new TBMSpinEdit(&window);
  layout->addWidget(edit);
  edit->SetTrackBarOrientation(Qt::Vertical);
  window.resize(220, 60);
  window.show();
  TMySpeedButton* button = edit->DropDownButton();
  TPopupForm* popup = edit->Popup();
  const QPoint press(button->width() / 2, button->height() / 2);
  Press(button, Qt::LeftButton, Qt::NoModifier, press);
  ASSERT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->height(), edit->TrackBarWidth());

  const QPoint origin = popup->mapToGlobal(QPoint(0, 0));
  const QRect channel = popup->ChannelRect().translated(origin);
  const int thumbHeight = popup->ThumbRect().height();
  const int b = channel.height() - thumbHeight;
  ASSERT_GT(b, 0);
  // Both start values lie outside what can occur, below the lowest value 0 and beyond any pixel
  // row, so the first pass needs no special case.
  double lastValue = -1;
  int lastThumb = std::numeric_limits<int>::max();
  for (const int a : {0, b / 4, b / 2, 3 * b / 4, b}) {
    SCOPED_TRACE(a);
    // a counts upwards from the lower end but y downwards, hence b - a. With b = 80, a = 20 puts y
    // 60 pixels below its topmost position and gives the value 25.
    const int y = channel.top() + thumbHeight + (b - a);
    SendMove(button, button->mapFromGlobal(QPoint(origin.x() + 5, y)), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(edit->text(), edit->FormatValue(100.0 * a / b));
    const int thumb = popup->ThumbRect().translated(popup->TrackBar()->mapToGlobal(QPoint(0, 0))).center().y();
    EXPECT_GT(edit->Value(), lastValue);
    EXPECT_LT(thumb, lastThumb);
    EXPECT_NEAR(thumb, y, thumbHeight);
    lastValue = edit->Value();
    lastThumb = thumb;
  }
  Release(button, Qt::LeftButton, Qt::NoModifier, press);
  EXPECT_FALSE(popup->isVisible());
}

// Without EditorEnabled no text comes in by pasting: not by the keys, not by
// a drop of text, not by the middle button; with it, all of them paste.
TEST_F(SpinEditTest, PastingIsGatedForDropsAndTheMiddleButtonToo) {
  for (const bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "editor enabled" : "editor not enabled");
    QWidget window;
    auto* edit = new TBMSpinEdit(&window);
    edit->resize(160, edit->MinHeight());
    edit->SetEditorEnabled(enabled);
    window.show();
    edit->SetValue(5);
    // Each way of pasting brings its own number, 42, 77 or 99, and starts from this text, so what
    // one way left behind cannot pass for the result of the next.
    const QString before = edit->text();

    QApplication::clipboard()->setText(QStringLiteral("42"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text() != before, enabled) << "Ctrl+V";

    edit->setText(before);
    // The drag and drop events only point to this data, so it has to outlive both.
    QMimeData text;
    text.setText(QStringLiteral("77"));
    const QPoint at(10, edit->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    EXPECT_EQ(enter.isAccepted(), enabled) << "drag enter";
    QDropEvent drop(QPointF(at), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // The drop is sent even when the drag enter was refused, so it must be turned away on its own
    // account.
    QApplication::sendEvent(edit, &drop);
    EXPECT_EQ(edit->text().contains(QStringLiteral("77")), enabled) << "drop";

    // The middle button pastes where the system keeps a selection.
    if (QApplication::clipboard()->supportsSelection()) {
      edit->setText(before);
      QApplication::clipboard()->setText(QStringLiteral("99"), QClipboard::Selection);
      QTest::mouseClick(edit, Qt::MiddleButton, Qt::NoModifier, at);
      EXPECT_EQ(edit->text().contains(QStringLiteral("99")), enabled) << "middle button";
    }
  }
}
