/*
 * Drives the controls around the altitude scale box with synthetic Qt events and compares the
 * scale factor, the box text, the redraw flag and the sounds. The fixture gives each test its own
 * recording model, options guard and form, and its helpers deliver events synchronously, so the
 * effects can be read on the next line. The box holds whole percent while Options.AltitudeScale
 * holds the factor, so 75 in the box stands for 0.75. Tests preset the global options and the
 * redraw flag first, so that a changed value can be traced to the event under test.
 */
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/spin_slider_button.h"
#include "mainwindow/view/curve_commands.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <functional>
#include <optional>

namespace {

// Keeps just the number of each sound in playing order, so a test can compare the whole list and
// thereby catch an extra sound too.
class WaveLog : public SoundSink {
 public:
  void Play(int number, const QString&, bool) override { waves << number; }
  QList<int> waves;
};

class AltitudeScaleBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    SetSoundSink(&sounds);
    form = std::make_unique<TFormTrailvex>();
    form->resize(1200, 800);
    form->show();
    spin = form->findChild<SpinSliderButton*>(QStringLiteral("SpinSliderButton1"));
    Options.RecordingLoaded = true;
  }
  // The form goes first, while the model, the sink and the options it may use still exist. The
  // sink is a member of the fixture and dies after this method, so the global pointer to it has to
  // be cleared here.
  void TearDown() override {
    form.reset();
    SetSoundSink(nullptr);
    MakeFree();
    settings_.reset();
  }

  // A move has no changed button, so the held left button is what makes it part of a drag.
  static void Mouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
  // Sends one event per character with key code 0, so the box has just the text to go by and
  // judges each character by itself.
  void Type(const QString& keys) {
    for (const QChar key : keys) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
      QApplication::sendEvent(form->Edit1, &press);
    }
  }
  void PressEnter() {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form->Edit1, &enter);
  }
  // Drags the slider: a press, moves by the given row steps, and (unless
  // told otherwise) the release.
  void Drag(const QList<int>& steps, bool release = true) {
    // The steps add up from the middle of the slider: {2, 2, 2} ends six rows lower. A step of 0
    // still sends a move.
    QPoint at = spin->SliderRect().center();
    Mouse(spin, QEvent::MouseButtonPress, at, Qt::LeftButton);
    for (const int step : steps) {
      at.ry() += step;
      Mouse(spin, QEvent::MouseMove, at, Qt::NoButton);
    }
    // With release false the drag stays open, and the caller has to send the release itself.
    if (release) Mouse(spin, QEvent::MouseButtonRelease, at, Qt::LeftButton);
  }

  FakeDialogService dialogs;
  WaveLog sounds;
  std::unique_ptr<TFormTrailvex> form;
  SpinSliderButton* spin = nullptr;

 private:
  // Optional, so that SetUp and TearDown decide when the guard begins and ends; it outlasts the
  // form and the model.
  std::optional<OptionsGuard> settings_;
};

}  // namespace

TEST_F(AltitudeScaleBoxTest, TypedFactorIsLimitedTo1To200) {
  // 250 is cut to 200 and gives 2.0, 0 is raised to 1 and gives 0.01, and the letter in "7a5" is
  // dropped. Four digits are refused as a whole: the scale stays 0.33 and the text is left
  // standing.
  const struct {
    const char* typed;
    double scale;  // -1: unchanged
    const char* shown;
  } cases[] = {{"250", 2.0, "200"}, {"0", 0.01, "1"}, {"7a5", 0.75, "75"}, {"1234", -1, "1234"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Options.AltitudeScale = 0.33;
    form->Edit1->clear();
    Type(QString::fromLatin1(c.typed));
    // Cleared after the typing, so a redraw seen below comes from Enter.
    form->ProfileRedrawn = false;
    PressEnter();
    EXPECT_DOUBLE_EQ(Options.AltitudeScale, c.scale < 0 ? 0.33 : c.scale);
    EXPECT_EQ(form->Edit1->text(), QLatin1String(c.shown));
    EXPECT_EQ(form->ProfileRedrawn, c.scale >= 0);
  }
}

TEST_F(AltitudeScaleBoxTest, DoubleClickReturnsToTheSavedScaleAndEndsAPendingRedraw) {
  Options.AltitudeScale = 1.2;
  Options.AltitudeScaleSaved = 0.3;
  Options.ScaleRedrawPending = true;
  const QPoint at(4, 4);
  QMouseEvent twice(QEvent::MouseButtonDblClick, at, form->Edit1->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(form->Edit1, &twice);
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, 0.3);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("30"));
  EXPECT_FALSE(Options.ScaleRedrawPending);
  EXPECT_EQ(sounds.waves, QList<int>{18});
}

TEST_F(AltitudeScaleBoxTest, RightClickOpensThePresetsBelowTheBox) {
  // Room for the menu on the screen, so that it is not pushed aside.
  form->resize(640, 420);
  form->move(0, 0);
  // Lets the new size and position take effect before screen coordinates are compared.
  QApplication::processEvents();
  Mouse(form->Edit1, QEvent::MouseButtonPress, QPoint(4, 4), Qt::RightButton);
  QMenu* presets = form->Surface(QStringLiteral("RxPopupMenu1"));
  ASSERT_NE(presets, nullptr);
  EXPECT_TRUE(presets->isVisible());
  EXPECT_EQ(presets->pos().x(), form->Edit1->mapToGlobal(QPoint(0, 0)).x());
  EXPECT_GE(presets->pos().y(), form->Edit1->mapToGlobal(QPoint(0, form->Edit1->height())).y());
  presets->close();

  const double scales[] = {0.05, 0.10, 0.15, 0.20, 0.25, 0.30, 0.40, 0.50, 0.60, 0.70, 0.80, 0.90, 1.00, 1.50, 2.00};
  const QList<QAction*> items = presets->actions();
  // The loop below uses the item's position as index into scales, so the counts must agree first.
  ASSERT_EQ(items.size(), int(std::size(scales)));
  for (int i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i]->text().toStdString());
    items[i]->trigger();
    EXPECT_DOUBLE_EQ(Options.AltitudeScale, scales[i]);
    EXPECT_EQ(form->Edit1->text(), items[i]->text());
  }
}

TEST_F(AltitudeScaleBoxTest, BoxesLightUpUnderTheMouseAndDrawWhatTheWheelChanged) {
  for (QLineEdit* box : {form->Edit1, form->Label22}) {
    SCOPED_TRACE(box->objectName().toStdString());
    // Read before the mouse enters, as the leave events have to bring back exactly this colour.
    const QColor normal = box->palette().color(QPalette::Base);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), box->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(box, &enter);
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::yellow));

    // The second leave comes without another enter, so it also shows that a repeated leave keeps
    // the normal colour. A redraw happens just when one was pending, and the flag ends up false
    // either way.
    for (const bool pending : {false, true}) {
      Options.ScaleRedrawPending = pending;
      form->ProfileRedrawn = false;
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(box, &leave);
      EXPECT_EQ(box->palette().color(QPalette::Base), normal);
      EXPECT_EQ(form->ProfileRedrawn, pending);
      EXPECT_FALSE(Options.ScaleRedrawPending);
    }
  }
}

TEST_F(AltitudeScaleBoxTest, SpinSliderSitsBesideTheBox) {
  ASSERT_NE(spin, nullptr);
  auto* grid = qobject_cast<QGridLayout*>(form->Edit1->parentWidget()->layout());
  ASSERT_NE(grid, nullptr);
  // Both spans go into one throwaway variable, as the test compares rows and columns alone.
  int boxRow = 0, boxColumn = 0, spinRow = 0, spinColumn = 0, span = 0;
  grid->getItemPosition(grid->indexOf(form->Edit1), &boxRow, &boxColumn, &span, &span);
  grid->getItemPosition(grid->indexOf(spin), &spinRow, &spinColumn, &span, &span);
  EXPECT_EQ(spinRow, boxRow);
  EXPECT_EQ(spinColumn, boxColumn + 1);
}

TEST_F(AltitudeScaleBoxTest, SpinArrowsStepTheScale) {
  ASSERT_NE(spin, nullptr);
  Options.AltitudeScale = 0.5;
  form->ProfileRedrawn = false;
  Mouse(spin, QEvent::MouseButtonPress, spin->UpArrowRect().center(), Qt::LeftButton);
  // Steps of 0.01 pick up rounding errors, hence the tolerance. The way is 0.50, 0.51, then 0.50
  // and 0.49.
  EXPECT_NEAR(Options.AltitudeScale, 0.51, 1e-9);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("51"));
  EXPECT_TRUE(form->ProfileRedrawn);
  Mouse(spin, QEvent::MouseButtonPress, spin->DownArrowRect().center(), Qt::LeftButton);
  Mouse(spin, QEvent::MouseButtonPress, spin->DownArrowRect().center(), Qt::LeftButton);
  EXPECT_NEAR(Options.AltitudeScale, 0.49, 1e-9);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("49"));
}

// Two moves in the same direction change the number by one, however many rows each covers. Four
// moves up turn 50 into 52; three moves down of two rows each give 49, with the third move left
// over. Eight moves up from 197 would reach 201 but stop at 199 after two changes, hence two
// sounds.
TEST_F(AltitudeScaleBoxTest, SliderStepsEverySecondMoveWithin1To199) {
  ASSERT_NE(spin, nullptr);
  const struct {
    const char* what;
    const char* start;
    QList<int> steps;  // row changes of the mouse; up is negative
    const char* shown;
    int clicks;  // sounds of a changed number
  } cases[] = {
      {"up four steps", "50", {-1, -1, -1, -1}, "52", 2},
      {"down three steps", "50", {2, 2, 2}, "49", 1},
      {"a still move resets the count", "50", {-1, 0, -1, 0, -1}, "50", 0},
      {"turning resets the count", "50", {-1, 1, -1, 1}, "50", 0},
      {"stops at 199", "197", {-1, -1, -1, -1, -1, -1, -1, -1}, "199", 2},
      {"stops at 1", "3", {1, 1, 1, 1, 1, 1, 1, 1}, "1", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    form->Edit1->setText(QLatin1String(c.start));
    sounds.waves.clear();
    Drag(c.steps, false);
    EXPECT_TRUE(form->SliderActive);
    EXPECT_EQ(form->Edit1->text(), QLatin1String(c.shown));
    EXPECT_EQ(sounds.waves, QList<int>(c.clicks, 16));
    // The release applies the number.
    form->ProfileRedrawn = false;
    // Sent at the middle of the slider, not where the drag ended: the number in the box counts,
    // not the mouse position.
    Mouse(spin, QEvent::MouseButtonRelease, spin->SliderRect().center(), Qt::LeftButton);
    EXPECT_FALSE(form->SliderActive);
    EXPECT_EQ(form->SliderPendingValue, 0);
    EXPECT_DOUBLE_EQ(Options.AltitudeScale, QString::fromLatin1(c.shown).toInt() * 0.01);
    EXPECT_TRUE(form->ProfileRedrawn);
  }

  // The release limits a typed number to 1..200.
  for (const auto& [typed, scale] : {std::pair{"0", 0.01}, std::pair{"450", 2.0}}) {
    SCOPED_TRACE(typed);
    form->Edit1->setText(QLatin1String(typed));
    // A press and release without a move, so the typed number reaches the release untouched. 450
    // becomes 2.0, although dragging itself ends at 199.
    Drag({});
    EXPECT_DOUBLE_EQ(Options.AltitudeScale, scale);
  }
}

TEST_F(AltitudeScaleBoxTest, NoCommandTakesTheScaleBelowTheSmallest) {
  ASSERT_NE(spin, nullptr);
  const struct {
    const char* what;
    std::function<void()> run;
  } commands[] = {
      {"ProfilStauchen", [this] { ProfilStauchenClick(*form); }},
      {"down arrow", [this] { Mouse(spin, QEvent::MouseButtonPress, spin->DownArrowRect().center(), Qt::LeftButton); }},
      {"slider down",
       [this] {
         Drag({1, 1, 1, 1, 1, 1});
       }},
      {"typed 0",
       [this] {
         form->Edit1->setText(QStringLiteral("0"));
         PressEnter();
       }},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.what);
    // 0.015 lies between two whole percents, where a full step of 0.01 would land at 0.005, below
    // the limit.
    for (const double start : {0.05, 0.015, 0.01}) {
      Options.AltitudeScale = start;
      form->Edit1->setText(QString::number(qRound(start * 100)));
      // Four arrow steps take 0.05 to 0.01; the other four push against the limit.
      for (int i = 0; i < 8; ++i) command.run();
      EXPECT_GE(Options.AltitudeScale, 0.01) << start;
      // Catches a limit that would lift a small scale instead of holding it.
      EXPECT_LE(Options.AltitudeScale, start) << start;
    }
  }
  // Stretching is not limited upwards.
  Options.AltitudeScale = 2.0;
  ProfilStreckenClick(*form);
  EXPECT_NEAR(Options.AltitudeScale, 2.01, 1e-9);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("201"));
}
