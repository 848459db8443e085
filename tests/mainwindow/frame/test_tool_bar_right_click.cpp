// A right click on a tool-bar control with an action of its own runs that
// action only: the main window's tool-bar menu (the list of bars) does not
// open beside it or after it. The clicks go through the window, as the
// window system delivers them, so that Qt adds its context-menu event.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/presentation/presentation_commands.h"
#include "mainwindow/view/view_paging.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "platform/registry_store.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <optional>

namespace {

class ToolBarRightClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    Options.SoundsEnabled = false;
    SetRegistryStoreFactory(
        [data = std::make_shared<MemoryRegistryData>()] { return std::make_unique<MemoryRegistryStore>(data); });
    form = std::make_unique<TFormTrailvex>();
    form->resize(1000, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    SetFixedAxisDialog({});
    SetFrameRateMenuPopup({});
    CloseMenus();
    form.reset();
    SetRegistryStoreFactory({});
    MakeFree();
    settings_.reset();
  }

  // A right click on control as the window receives it.
  void RightClick(QWidget* control) {
    const QPoint at = control->mapTo(form.get(), control->rect().center());
    QTest::mouseClick(form->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    QApplication::processEvents();
  }
  static QStringList OpenMenus() {
    QStringList open;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
        open << (menu->objectName().isEmpty() ? QStringLiteral("(unnamed)") : menu->objectName());
    return open;
  }
  static void CloseMenus() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* menu = qobject_cast<QMenu*>(widget)) menu->close();
  }

  FakeDialogService dialogs;
  std::unique_ptr<TFormTrailvex> form;

 private:
  std::optional<OptionsGuard> settings_;
};

}  // namespace

TEST_F(ToolBarRightClickTest, OnlyTheControlsOwnActionFollows) {
  int fixedAxisDialogs = 0;
  int frameRateMenus = 0;
  SetFixedAxisDialog([&](int&) {
    ++fixedAxisDialogs;
    return 2;
  });
  SetFrameRateMenuPopup([&](TFormTrailvex&) { ++frameRateMenus; });
  // Fixing the axis needs a recording that starts at 0 km.
  Options.RecordingLoaded = true;

  int none = 0;
  const auto temperatureButton = [this](const char* name) -> QWidget* {
    QAction* command = form->Command(QString::fromLatin1(name));
    if (!command) return nullptr;
    command->setEnabled(true);
    return form->ToolPanel->widgetForAction(command);
  };

  struct Case {
    const char* control;
    std::function<QWidget*()> find;
    int* count;            // the own action's runs, where a hook counts them
    QStringList ownMenus;  // the menus the own action opens
  };
  const Case cases[] = {
      {"page counter", [this]() -> QWidget* { return form->Speedbar2; }, &fixedAxisDialogs, {}},
      {"Animationsparameter", [this]() -> QWidget* { return AnimationParameterButton(*form); }, &frameRateMenus, {}},
      {"Temperaturkurve strecken", [&] { return temperatureButton("SpeedButton2"); }, &none, {"PopupMenu6"}},
      {"Temperaturkurve stauchen", [&] { return temperatureButton("SpeedButton3"); }, &none, {"PopupMenu6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    QWidget* control = c.find();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isVisible());
    const int before = *c.count;
    RightClick(control);
    if (c.count != &none) EXPECT_EQ(*c.count, before + 1) << "the control's own action did not run";
    EXPECT_EQ(OpenMenus(), c.ownMenus) << "not only the control's own menu opened";
    CloseMenus();
  }
}

// The bar itself keeps the main window's menu of bars.
TEST_F(ToolBarRightClickTest, TheBareBarStillOffersTheListOfBars) {
  QToolBar* bar = form->SpeedBar1;
  QPoint bare(-1, -1);
  for (int x = bar->width() - 1; x >= 0 && bare.x() < 0; --x)
    if (!bar->childAt(x, bar->height() / 2)) bare = QPoint(x, bar->height() / 2);
  ASSERT_GE(bare.x(), 0);
  QTest::mouseClick(form->windowHandle(), Qt::RightButton, Qt::NoModifier, bar->mapTo(form.get(), bare));
  QApplication::processEvents();
  EXPECT_EQ(OpenMenus().size(), 1);
}
