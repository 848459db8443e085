/*
 * Runs four small windows without a user: the device choice, the chart size preset, the start hint
 * and the splash. For the modal ones a hook is set first; it gets the shown window, reads its
 * fields and clicks a button, which lets the modal call return so that the test can check the
 * outcome. Results are looked for where each dialog leaves them: in an in-memory registry, in
 * variables the caller handed over, or in the return value. The splash has no hook, as free
 * functions create, step and close one program-wide window, and their order matters.
 */
#include "ui/smalldialogs/size_preset_window.h"
#include "ui/smalldialogs/splash_window.h"
#include "ui/smalldialogs/start_hint_window.h"
#include "ui/smalldialogs/transfer_mode_window.h"

#include "model/options.h"
#include "model/program_version.h"
#include "platform/registry_store.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The program's registry class on an in-memory store for the test's life.
class MemoryRegistry {
 public:
  MemoryRegistry() : data_(std::make_shared<MemoryRegistryData>()) {
    // Each call makes a new store, but all of them share data_, so what a dialog writes through
    // its own store can be read back by ReadDevice. The lambda holds its own shared_ptr and so
    // does not depend on this object's address.
    SetRegistryStoreFactory([data = data_] { return std::make_unique<MemoryRegistryStore>(data); });
  }
  ~MemoryRegistry() { SetRegistryStoreFactory({}); }
  void WriteDevice(int value) {
    MemoryRegistryStore store(data_);
    ASSERT_TRUE(store.OpenKey(QString::fromLatin1(kMainSettingsKey), true));
    store.WriteInteger(QStringLiteral("CDev"), value);
    store.CloseKey();
  }
  // False means that the key could not be opened or holds no "CDev". Callers preset value with a
  // number the test never stores, such as -1 or 99, so a value left untouched would show.
  bool ReadDevice(int& value) {
    MemoryRegistryStore store(data_);
    if (!store.OpenKey(QString::fromLatin1(kMainSettingsKey), false)) return false;
    const bool found = store.ReadInteger(QStringLiteral("CDev"), value);
    store.CloseKey();
    return found;
  }

 private:
  std::shared_ptr<MemoryRegistryData> data_;
};

// Ties the hook to a scope, so it is emptied even when an ASSERT leaves the test early. Hooks
// capture locals by reference; declare those before the guard so that they outlive it.
template <class Dialog>
struct ShowHookGuard {
  explicit ShowHookGuard(std::function<void(Dialog&)> hook) { Dialog::SetShowHook(std::move(hook)); }
  ~ShowHookGuard() { Dialog::SetShowHook({}); }
};

// The same for the start hint, whose hook is set by a free function and so does not fit the
// template.
struct StartHintHookGuard {
  explicit StartHintHookGuard(std::function<void(TStarthint&)> hook) { SetStartHintShowHook(std::move(hook)); }
  ~StartHintHookGuard() { SetStartHintShowHook({}); }
};

}  // namespace

TEST(TransferMode, WithoutAStoredDevicePolarIsPreselectedAndOkStoresTheChoice) {
  MemoryRegistry registry;
  int preselected = -1;
  {
    ShowHookGuard<TFDevice> hook([&preselected](TFDevice& shown) {
      preselected = shown.SelectedItem();
      EXPECT_EQ(shown.Items->button(2)->text(), QString::fromUtf8("Polar Geräte (nur Unterstützte!)"));
      // Differs from the preselected 2, so the stored 1 has to come from this choice.
      shown.SelectItem(1);
      shown.Button1->click();
    });
    TFDevice dialog;
    EXPECT_EQ(dialog.ShowModal(), TFDevice::ResultOk);
    EXPECT_EQ(dialog.DeviceIndex, 1);
  }
  EXPECT_EQ(preselected, 2);
  int stored = -1;
  ASSERT_TRUE(registry.ReadDevice(stored));
  EXPECT_EQ(stored, 1);
}

TEST(TransferMode, TheStoredDeviceIsPreselectedAndCancelStoresNothing) {
  MemoryRegistry registry;
  const struct {
    int stored;
    // 0 and 3 are taken as stored; 7 and -1 name no item and fall back to 2, as if nothing were
    // stored.
    int preselected;
  } cases[] = {{0, 0}, {3, 3}, {7, 2}, {-1, 2}};
  for (const auto& c : cases) {
    registry.WriteDevice(c.stored);
    int preselected = -1;
    ShowHookGuard<TFDevice> hook([&preselected](TFDevice& shown) {
      preselected = shown.SelectedItem();
      // Item 1 is not among the stored values of the cases, so a cancel that stored the choice
      // would be noticed below.
      shown.SelectItem(1);
      shown.Button2->click();
    });
    TFDevice dialog;
    EXPECT_EQ(dialog.ShowModal(), TFDevice::ResultCancel) << c.stored;
    EXPECT_EQ(preselected, c.preselected) << c.stored;
    // Not -1 as in the test above, because -1 is one of the stored values here.
    int stored = 99;
    ASSERT_TRUE(registry.ReadDevice(stored));
    EXPECT_EQ(stored, c.stored);
  }
}

TEST(SizePreset, ValuesOutOfRangeGoBackOnLeavingAndOkStoresThoseInRange) {
  OptionsGuard options;
  quint16 width = 850;
  quint16 height = 600;
  ShowHookGuard<TFormVorgaben> hook([](TFormVorgaben& shown) {
    // The numbering runs against the order of the arguments: Edit2 holds the width, Edit1 the
    // height.
    EXPECT_EQ(shown.Edit2->text(), QStringLiteral("850"));
    EXPECT_EQ(shown.Edit1->text(), QStringLiteral("600"));
    const struct {
      QLineEdit* edit;
      const char* typed;
      const char* left;
    } cases[] = {{shown.Edit2, "599", "850"},  {shown.Edit2, "2501", "850"},  {shown.Edit2, "abc", "850"},
                 {shown.Edit2, "600", "600"},  {shown.Edit2, "2500", "2500"}, {shown.Edit1, "299", "600"},
                 {shown.Edit1, "1501", "600"}, {shown.Edit1, "1500", "1500"}};
    for (const auto& c : cases) {
      c.edit->setText(QString::fromLatin1(c.typed));
      if (c.edit == shown.Edit2)
        shown.Edit2Exit();
      else
        shown.Edit1Exit();
      EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.left)) << c.typed;
    }
    shown.FlatButton1->click();
  });
  TFormVorgaben dialog(width, height);
  EXPECT_EQ(dialog.ShowModal(), TFormVorgaben::ResultClosed);
  EXPECT_EQ(width, 2500);
  EXPECT_EQ(height, 1500);
}

TEST(SizePreset, OkStopsAtAFieldWithoutANumberAndSkipsValuesOutOfRange) {
  const struct {
    const char *width, *height;
    quint16 storedWidth, storedHeight;
  } cases[] = {{"1000", "x", 1000, 600}, {"x", "700", 850, 600}, {"599", "700", 850, 700}, {"1200", "1501", 1200, 600}};
  for (const auto& c : cases) {
    quint16 width = 850;
    quint16 height = 600;
    TFormVorgaben dialog(width, height);
    // Called directly in place of ShowModal, so no modal loop runs. No exit handler is called
    // either, so OK meets the texts just as they are set below.
    dialog.FormShow();
    dialog.Edit2->setText(QString::fromLatin1(c.width));
    dialog.Edit1->setText(QString::fromLatin1(c.height));
    dialog.FlatButton1Click();
    EXPECT_EQ(width, c.storedWidth) << c.width << " " << c.height;
    EXPECT_EQ(height, c.storedHeight) << c.width << " " << c.height;
  }
}

TEST(SizePreset, TakeOverPlaysItsSoundAndFillsTheCurrentChartSize) {
  OptionsGuard options;
  FakeMainWindow window;
  Options.SoundsEnabled = true;
  // Both numbers differ from the preset 850 x 600, so the fields show which source filled them.
  Options.ChartWidth = 1234;
  Options.ChartHeight = 567;
  quint16 width = 850;
  quint16 height = 600;
  TFormVorgaben dialog(width, height);
  dialog.FormShow();
  dialog.FlatButton3->click();
  EXPECT_EQ(window.waves, QList<int>{9});
  EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("1234"));
  EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("567"));
  // Abbruch stores nothing.
  dialog.FlatButton2->click();
  EXPECT_EQ(width, 850);
  EXPECT_EQ(height, 600);
}

TEST(StartHint, GreetingLinesStandAboveTheAdvice) {
  QString memo;
  bool buttonDefault = false;
  {
    StartHintHookGuard hook([&](TStarthint& shown) {
      memo = shown.Memo1->toPlainText();
      buttonDefault = shown.Button1->isDefault();
      EXPECT_EQ(shown.windowTitle(), QStringLiteral("Advisor's first words..."));
      shown.Button1->click();
    });
    EXPECT_TRUE(RunStartHint(
        {QStringLiteral(" Servus Anna !"), QString(), QStringLiteral(" Hier spricht ihr Advisor!"), QString()}));
  }
  const QStringList lines = memo.split(QLatin1Char('\n'));
  // Four greeting lines and at least two of advice, checked first because last() needs a list that
  // is not empty.
  ASSERT_GT(lines.size(), 5);
  EXPECT_EQ(lines.mid(0, 4), (QStringList{QStringLiteral(" Servus Anna !"), QString(),
                                          QStringLiteral(" Hier spricht ihr Advisor!"), QString()}));
  // The empty greeting strings stay as blank lines of the memo, so the advice starts at index 4.
  EXPECT_EQ(lines.mid(4), StartHintAdvice());
  EXPECT_EQ(lines.last(), QString::fromUtf8(" Viel Spaß wünscht ihnen der Advisor..."));
  EXPECT_TRUE(buttonDefault);
}

TEST(StartHint, WithoutAWindowToShowItReportsNotShown) {
  FakeDialogService dialogs;  // a test's service: no modal window may block
  EXPECT_FALSE(RunStartHint({QStringLiteral(" Servus !")}));
}

TEST(Splash, StepsSetTheBarAndClosingFreesTheWindow) {
  EXPECT_EQ(SplashDateText(QDate(2026, 3, 5)), QStringLiteral("05.03.2026"));
  EXPECT_TRUE(ProgramReleaseDate().isValid());

  SplashStep(6);  // no splash: nothing happens
  EXPECT_EQ(ProgramSplash(), nullptr);
  // Only creates the window; it stays hidden until the first step.
  CreateProgramSplash();
  TSplash* splash = ProgramSplash();
  ASSERT_NE(splash, nullptr);
  EXPECT_FALSE(splash->isVisible());
  // The first step shows the window and gives the bar its maximum, 6, with the value at 0. The
  // later step 3 moves the value to 3 and leaves the maximum alone.
  SplashStep(6);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_EQ(splash->Progress1->maximum(), 6);
  EXPECT_EQ(splash->Progress1->value(), 0);
  EXPECT_EQ(splash->lblHint->text(), QStringLiteral("Initialisiere Anwendung..."));
  EXPECT_TRUE(splash->Label6->isHidden());
  EXPECT_EQ(splash->label3->text(), SplashDateText(ProgramReleaseDate()));
  SplashStep(3);
  EXPECT_EQ(splash->Progress1->value(), 3);
  EXPECT_EQ(splash->Progress1->maximum(), 6);
  SetSplashHint(QStringLiteral("Lade Benutzereinstellungen..."));
  EXPECT_EQ(splash->lblHint->text(), QStringLiteral("Lade Benutzereinstellungen..."));
  // The pointer in splash must not be used after this; ask ProgramSplash() again, which now gives
  // null.
  CloseProgramSplash();
  EXPECT_EQ(ProgramSplash(), nullptr);
  SetSplashHint(QStringLiteral("nach dem Ende"));  // no splash: nothing happens
}
