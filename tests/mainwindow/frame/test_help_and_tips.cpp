#include "analysis/profiletools/percent_marker_editor.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/app/program_start.h"
#include "mainwindow/frame/command_table.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/help_page.h"
#include "mainwindow/frame/tip_of_the_day.h"
#include "mainwindow/view/key_map.h"
#include "model/make_free.h"
#include "model/recording_model.h"
#include "platform/registry_store.h"
#include "platform/shell.h"
#include "support/desktop_opener.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/temporary_home.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <optional>

namespace {

// A generous bound for an outcome that comes when an opener ends.
constexpr int kOutcomeBoundMs = 120000;

class UrlShell : public ShellService {
 public:
  UrlShell() { SetShellService(this); }
  ~UrlShell() override { SetShellService(nullptr); }
  bool OpenUrl(const QUrl& url) override {
    urls << url;
    return !refuses;
  }
  QList<QUrl> urls;
  bool refuses = false;  // no browser
};

class HelpAndTipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    SetHelpFolder(folder.path());
  }
  void TearDown() override {
    form.reset();
    SetHelpFolder(QString());
    SetTipDialogHook(nullptr);
    SetTipSetting(nullptr, nullptr);
    settings_.reset();
    MakeFree();
  }
  void MakeForm() { form = std::make_unique<TFormTrailvex>(); }

  QTemporaryDir folder;
  FakeDialogService dialogs;
  UrlShell shell;
  std::unique_ptr<TFormTrailvex> form;

 private:
  std::optional<OptionsGuard> settings_;
};

TEST_F(HelpAndTipsTest, EachHelpItemOpensThePageAtItsAnchor) {
  MakeForm();
  const struct {
    const char* Row;
    const char* Anchor;
  } cases[] = {
      {"Inhalt1", "inhalt"},
      {"Suchen1", "suchen"},
      {"Hilfebenutzen1", "hilfe-benutzen"},
      {"Tastaturblegung1", "tastaturbelegung"},
      {"FAQ1", "faq"},
  };
  for (const auto& c : cases) {
    shell.urls.clear();
    QAction* item = form->Command(QString::fromLatin1(c.Row));
    ASSERT_TRUE(item && item->isEnabled()) << c.Row;
    item->trigger();
    ASSERT_EQ(shell.urls.size(), 1) << c.Row;
    const QUrl url = shell.urls[0];
    EXPECT_EQ(url.fragment(), QString::fromLatin1(c.Anchor));
    EXPECT_EQ(url.toLocalFile(), HelpPagePath());
    QFile page(url.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The anchor is there in the page as written out.
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QStringLiteral("id=\"%1\"").arg(c.Anchor))) << c.Anchor;
  }
}

TEST_F(HelpAndTipsTest, WithoutABrowserEachHelpItemSaysSo) {
  MakeForm();
  shell.refuses = true;
  for (const char* row : {"Inhalt1", "Suchen1", "Hilfebenutzen1", "Tastaturblegung1", "FAQ1"}) {
    dialogs.messages.clear();
    QAction* item = form->Command(QString::fromLatin1(row));
    ASSERT_TRUE(item && item->isEnabled()) << row;
    item->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1) << row;
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Die Hilfe konnte nicht geöffnet werden: kein Programm zum Anzeigen von HTML-Seiten "
                             "(Browser) ließ sich starten."))
        << row;
  }
}

// The desktop's own opener that finds no browser: the help says so.
TEST_F(HelpAndTipsTest, AnOpenerThatFindsNoBrowserIsToldToTheUser) {
  MakeForm();
  DesktopOpenerOnPath opener("printf '%s' \"$1\" > \"$OPENER_DIR/asked\"\nexit 3");
  SetShellService(nullptr);  // the program's real shell
  form->Command(QStringLiteral("Inhalt1"))->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, kOutcomeBoundMs));
  SetShellService(&shell);
  EXPECT_TRUE(shell.urls.isEmpty());
  EXPECT_TRUE(opener.Read(QStringLiteral("asked")).startsWith("file://"));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Die Hilfe konnte nicht geöffnet werden")));
}

// The ways a user asks for the help: F1 in the main window, "? → Inhalt...",
// a dialog's "Hilfe" button.
struct HelpAsking {
  const char* Name;
  void (*Ask)(TFormTrailvex& form);
};

const HelpAsking kHelpAskings[] = {
    {"F1", [](TFormTrailvex& form) { QTest::keyClick(&form, Qt::Key_F1); }},
    {"? > Inhalt...", [](TFormTrailvex& form) { form.Command(QStringLiteral("Inhalt1"))->trigger(); }},
    {"Hilfe of a dialog",
     [](TFormTrailvex&) {
       TFormProzedit dialog;
       dialog.show();
       QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button3")), Qt::LeftButton);
     }},
};

class HelpOpenerTest : public HelpAndTipsTest {
 protected:
  void SetUp() override {
    HelpAndTipsTest::SetUp();
    MakeForm();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    SetShellService(nullptr);  // the program's real shell
  }
  void TearDown() override {
    SetShellService(&shell);
    HelpAndTipsTest::TearDown();
  }
  bool WaitForMessages(int count) {
    return QTest::qWaitFor([&] { return dialogs.messages.size() >= count; }, kOutcomeBoundMs);
  }
  static void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
};

// An opener without a browser that takes five seconds to give up: however
// the help was asked for, the window went on meanwhile, and the user is told
// when the opener gives up.
TEST_F(HelpOpenerTest, AnOpenerThatGivesUpLateIsToldToTheUser) {
  DesktopOpenerOnPath opener("echo \"$1\" >> \"$OPENER_DIR/asked\"\nsleep 5\nexit 3");
  int asked = 0;
  for (const HelpAsking& asking : kHelpAskings) {
    SCOPED_TRACE(asking.Name);
    dialogs.messages.clear();
    asking.Ask(*form);
    // The opener cannot have given up yet: nothing is told so far.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_TRUE(WaitForMessages(1));
    EXPECT_EQ(opener.Read(QStringLiteral("asked")).count("file://"), ++asked);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Die Hilfe konnte nicht geöffnet werden: kein Programm zum Anzeigen von HTML-Seiten "
                             "(Browser) ließ sich starten."));
  }
}

// While the opener works, the window takes the user's keys: a second F1
// starts a second opener before the first one ended.
TEST_F(HelpOpenerTest, TheWindowTakesKeysWhileTheOpenerWorks) {
  DesktopOpenerOnPath opener(
      "echo \"$1\" >> \"$OPENER_DIR/asked\"\n"
      "i=0\n"
      "while [ ! -e \"$OPENER_DIR/go\" ] && [ $i -lt 3000 ]; do sleep 0.1; i=$((i+1)); done\n"
      "exit 3");
  QTest::keyClick(form.get(), Qt::Key_F1);
  QTest::keyClick(form.get(), Qt::Key_F1);
  EXPECT_TRUE(dialogs.messages.isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return opener.Read(QStringLiteral("asked")).count("file://") == 2; },
                              kOutcomeBoundMs));
  EXPECT_FALSE(QFile::exists(opener.FilePath(QStringLiteral("go"))));
  Touch(opener.FilePath(QStringLiteral("go")));
  ASSERT_TRUE(WaitForMessages(2));
}

// An opener that opens the page after a while, and one still running when the
// main window closes: neither is told as a failure. The last opener fails at
// once after both, so their ends have been seen by the time its message is.
TEST_F(HelpOpenerTest, AnOpenerThatSucceedsOrStillRunsIsNoFailure) {
  DesktopOpenerOnPath opener(
      "n=$(cat \"$OPENER_DIR/count\" 2>/dev/null || echo 0); n=$((n+1)); echo $n > \"$OPENER_DIR/count\"\n"
      "case $n in\n"
      "  1) sleep 5; touch \"$OPENER_DIR/first-ended\"; exit 0 ;;\n"
      "  2) i=0; while [ ! -e \"$OPENER_DIR/go\" ] && [ $i -lt 3000 ]; do sleep 0.1; i=$((i+1)); done\n"
      "     touch \"$OPENER_DIR/second-ended\"; exit 3 ;;\n"
      "  *) exit 3 ;;\n"
      "esac");
  QTest::keyClick(form.get(), Qt::Key_F1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opener.FilePath(QStringLiteral("first-ended"))); },
                              kOutcomeBoundMs));
  QTest::keyClick(form.get(), Qt::Key_F1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return opener.Read(QStringLiteral("count")).trimmed() == "2"; },
                              kOutcomeBoundMs));
  form.reset();  // the program closes while the opener runs on
  Touch(opener.FilePath(QStringLiteral("go")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opener.FilePath(QStringLiteral("second-ended"))); },
                              kOutcomeBoundMs));
  OpenHelp(HelpContext::Contents);
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(HelpAndTipsTest, KeysPrintedWithGermanModifierNames) {
  EXPECT_EQ(HelpKeyText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)), QStringLiteral("Strg+Umschalt+T"));
  EXPECT_EQ(HelpKeyText(QKeySequence(Qt::Key_F6)), QStringLiteral("F6"));
  EXPECT_EQ(HelpKeyText(QKeySequence(Qt::ALT | Qt::Key_X)), QStringLiteral("Alt+X"));
}

TEST_F(HelpAndTipsTest, OldHelpContextsMapToAnchors) {
  EXPECT_EQ(HelpAnchorOfNumber(100), QStringLiteral("suchen"));
  EXPECT_EQ(HelpAnchorOfNumber(102), QStringLiteral("tastaturbelegung"));
  EXPECT_EQ(HelpAnchorOfNumber(205), QStringLiteral("faq"));
  EXPECT_EQ(HelpAnchorOfNumber(0), QStringLiteral("inhalt"));
  EXPECT_EQ(HelpAnchorOfNumber(999), QStringLiteral("inhalt"));
}

// Every shortcut the main window carries stands in the key list with the
// caption of its command, and the list names no key the window lacks.
TEST_F(HelpAndTipsTest, KeyListMatchesTheWindowsShortcuts) {
  MakeForm();
  const QString list = HelpKeyListHtml();
  QSet<QString> windowKeys;
  for (const CommandRow& row : CommandTable()) {
    QAction* action = form->Command(row.Name);
    if (!action || action->shortcut().isEmpty()) continue;
    const QString key = HelpKeyText(action->shortcut());
    windowKeys.insert(key);
    // The caption as a menu shows it: "&&" is a plain "&".
    QString caption = row.Caption;
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    EXPECT_TRUE(list.contains(
        QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(key.toHtmlEscaped(), caption.toHtmlEscaped())))
        << row.Name.toStdString() << " " << key.toStdString();
  }
  ASSERT_FALSE(windowKeys.isEmpty());
  const QList<KeyBinding> ownKeys = KeyMapEntries();
  for (const KeyBinding& binding : ownKeys)
    EXPECT_TRUE(list.contains(QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                                  .arg(binding.Keys.toHtmlEscaped(), binding.Meaning.toHtmlEscaped())))
        << binding.Keys.toStdString();
  EXPECT_EQ(list.count(QStringLiteral("<tr><td>")), windowKeys.size() + ownKeys.size());
  EXPECT_TRUE(HelpPageHtml().contains(list));
  EXPECT_FALSE(HelpPageHtml().contains(QStringLiteral("TASTENLISTE")));
}

TEST_F(HelpAndTipsTest, TipDialogShowsItsCheckBoxAndWritesTheSetting) {
  MemoryRegistryStore store;
  bool showAtStart = true;
  SetTipSetting(&showAtStart, &store);
  MakeForm();

  QString boxText;
  bool boxState = false;
  QList<int> order;
  SetTipDialogHook([&](TipOfTheDayDialog& dialog) {
    boxText = dialog.ShowAtStartBox->text();
    boxState = dialog.ShowAtStart();
    order = dialog.Order();
    EXPECT_EQ(dialog.TipText->text(), TipsOfTheDay().first());
    dialog.NextTip();
    EXPECT_EQ(dialog.TipText->text(), TipsOfTheDay().at(1));
    dialog.ShowAtStartBox->setChecked(false);
  });
  form->Command(QStringLiteral("TipdesTages1"))->trigger();
  EXPECT_EQ(boxText, QStringLiteral("Tipps beim Start anzeigen"));
  EXPECT_TRUE(boxState);
  EXPECT_EQ(order, TipOrder(false));  // from the menu: in order
  EXPECT_FALSE(showAtStart);
  ASSERT_TRUE(store.OpenKey(QString::fromLatin1(kMainSettingsKey), false));
  EXPECT_EQ(store.ReadString(QStringLiteral("Tip")), QStringLiteral("0"));
  store.CloseKey();

  SetTipDialogHook([](TipOfTheDayDialog& dialog) { dialog.SetShowAtStart(true); });
  form->Command(QStringLiteral("TipdesTages1"))->trigger();
  EXPECT_TRUE(showAtStart);
  ASSERT_TRUE(store.OpenKey(QString::fromLatin1(kMainSettingsKey), false));
  EXPECT_EQ(store.ReadString(QStringLiteral("Tip")), QStringLiteral("1"));
}

TEST_F(HelpAndTipsTest, AtStartOnlyWhenSetAndInRandomOrder) {
  bool showAtStart = false;
  SetTipSetting(&showAtStart, nullptr);
  QList<QList<int>> orders;
  SetTipDialogHook([&](TipOfTheDayDialog& dialog) { orders << dialog.Order(); });
  ShowTipOfTheDayAtStart(nullptr);
  EXPECT_TRUE(orders.isEmpty());

  showAtStart = true;
  for (int i = 0; i < 20; ++i) ShowTipOfTheDayAtStart(nullptr);
  ASSERT_EQ(orders.size(), 20);
  QSet<int> firstTips;
  const QList<int> inOrder = TipOrder(false);
  for (QList<int> order : orders) {
    firstTips.insert(order.first());
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, inOrder);  // every tip once
  }
  EXPECT_GT(firstTips.size(), 1);  // not always the same start
  EXPECT_TRUE(showAtStart);        // untouched box keeps the setting
}

}  // namespace

// ---- The program start -------------------------------------------------------

namespace {

class TipAtProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home_.isValid()); }
  void TearDown() override { SetTipDialogHook(nullptr); }

  TemporaryHome home_;
  FakeDialogService dialogs_;
};

// A start without arguments shows the tip in random order when "Tip" asks for
// it; the box unticked there keeps it away at the next start. The start also
// hides the course generator.
TEST_F(TipAtProgramStartTest, StartShowsTheTipUntilTheBoxIsUnticked) {
  int shown = 0;
  SetTipDialogHook([&shown](TipOfTheDayDialog& dialog) {
    ++shown;
    dialog.SetShowAtStart(false);
  });
  {
    ProgramSession session({}, false);
    ASSERT_TRUE(session.Start());
    session.Activate();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(session.Form().Command(QStringLiteral("Course1"))->isVisible());
    EXPECT_FALSE(session.Form().Command(QStringLiteral("Dravorechner1"))->isVisible());
    session.Finish();
  }
  {
    ProgramSession session({}, false);
    ASSERT_TRUE(session.Start());
    session.Activate();
    EXPECT_EQ(shown, 1);
    session.Finish();
  }
}

}  // namespace
