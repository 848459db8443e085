// The desktop shell's opening of an address with a real opener program: the
// opener's verdict counts, not the mere start of it.

#include "platform/shell.h"
#include "support/desktop_opener.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <optional>

namespace {

TEST(ShellOpenUrl, AnOpenerThatEndsAtOnceGivesItsVerdict) {
  const struct {
    const char* name;
    QByteArray exit;
    bool opened;
  } cases[] = {
      {"no browser", "exit 3", false},
      {"failed action", "exit 4", false},
      {"opened", "exit 0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopOpenerOnPath opener("printf '%s' \"$1\" > \"$OPENER_DIR/asked\"\n" + c.exit);
    const QUrl page = QUrl::fromLocalFile(QStringLiteral("/tmp/hilfe seite.html"));
    EXPECT_EQ(Shell().OpenUrl(page), c.opened);
    EXPECT_EQ(opener.Read(QStringLiteral("asked")), page.toEncoded());
  }
}

TEST(ShellOpenUrl, AnOpenerThatCannotRunFails) {
  DesktopOpenerOnPath opener("exit 0");
  // Not executable for the system: a script without an interpreter.
  QFile script(opener.FilePath(QStringLiteral("xdg-open")));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/no/such/interpreter\n");
  script.close();
  EXPECT_FALSE(Shell().OpenUrl(QUrl(QStringLiteral("https://www.orvexsoft.de/"))));
}

// An opener that runs the browser in the foreground is still busy when the
// verdict is taken: the address went to it, whatever it ends with later.
// The script ends with a failure once its folder goes with the test.
TEST(ShellOpenUrl, AnOpenerStillRunningCountsAsOpened) {
  DesktopOpenerOnPath opener(
      "touch \"$OPENER_DIR/started\"\n"
      "i=0\n"
      "while [ -d \"$OPENER_DIR\" ] && [ $i -lt 3000 ]; do sleep 0.1; i=$((i+1)); done\n"
      "exit 5");
  EXPECT_TRUE(Shell().OpenUrl(QUrl(QStringLiteral("https://www.orvexsoft.de/trailvex"))));
  const QString started = opener.FilePath(QStringLiteral("started"));
  for (int i = 0; i < 1200 && !QFile::exists(started); ++i) QThread::msleep(100);
  EXPECT_TRUE(QFile::exists(started));
}

// A generous bound for an outcome that comes when an opener ends.
constexpr int kOutcomeBoundMs = 120000;

// An opener that takes its time to give up (as one without a browser does)
// or to succeed: the verdict waits for its end, once.
TEST(ShellOpenUrlThen, TheVerdictComesWhenTheOpenerEnds) {
  const struct {
    const char* name;
    QByteArray body;
    bool opened;
  } cases[] = {
      {"no browser after 5 s", "sleep 5\nexit 3", false},
      {"opened after 5 s", "sleep 5\nexit 0", true},
      {"opened at once", "exit 0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopOpenerOnPath opener("printf '%s' \"$1\" > \"$OPENER_DIR/asked\"\n" + c.body);
    const QUrl page = QUrl::fromLocalFile(QStringLiteral("/tmp/hilfe seite.html"));
    QList<bool> verdicts;
    Shell().OpenUrlThen(page, nullptr, [&](bool opened) { verdicts << opened; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !verdicts.isEmpty(); }, kOutcomeBoundMs));
    EXPECT_EQ(verdicts, QList<bool>{c.opened});
    EXPECT_EQ(opener.Read(QStringLiteral("asked")), page.toEncoded());
  }
}

TEST(ShellOpenUrlThen, AnOpenerThatCannotRunFails) {
  DesktopOpenerOnPath opener("exit 0");
  QFile script(opener.FilePath(QStringLiteral("xdg-open")));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/no/such/interpreter\n");
  script.close();
  std::optional<bool> verdict;
  Shell().OpenUrlThen(QUrl(QStringLiteral("https://www.orvexsoft.de/")), nullptr, [&](bool opened) { verdict = opened; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return verdict.has_value(); }, kOutcomeBoundMs));
  EXPECT_FALSE(*verdict);
}

// The call hands the address over and returns while the opener still works:
// the opener here cannot end before the test lets it.
TEST(ShellOpenUrlThen, TheCallReturnsWhileTheOpenerWorks) {
  DesktopOpenerOnPath opener(
      "i=0\n"
      "while [ ! -e \"$OPENER_DIR/go\" ] && [ $i -lt 3000 ]; do sleep 0.1; i=$((i+1)); done\n"
      "exit 3");
  std::optional<bool> verdict;
  Shell().OpenUrlThen(QUrl(QStringLiteral("https://www.orvexsoft.de/")), nullptr, [&](bool opened) { verdict = opened; });
  EXPECT_FALSE(verdict.has_value());
  QFile go(opener.FilePath(QStringLiteral("go")));
  ASSERT_TRUE(go.open(QIODevice::WriteOnly));
  go.close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return verdict.has_value(); }, kOutcomeBoundMs));
  EXPECT_FALSE(*verdict);
}

// An opener still running after its patience has handed the address on (or
// runs the browser itself): that counts as opened, and what it ends with
// later is no longer a verdict.
TEST(ShellOpenUrlThen, AnOpenerStillRunningAfterItsPatienceHandedTheAddressOn) {
  DesktopOpenerOnPath opener(
      "i=0\n"
      "while [ ! -e \"$OPENER_DIR/go\" ] && [ $i -lt 3000 ]; do sleep 0.1; i=$((i+1)); done\n"
      "touch \"$OPENER_DIR/ended\"\n"
      "exit 3");
  QList<bool> verdicts;
  Shell().OpenUrlThen(QUrl(QStringLiteral("https://www.orvexsoft.de/")), nullptr,
                      [&](bool opened) { verdicts << opened; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !verdicts.isEmpty(); }, kOpenerPatienceMs + kOutcomeBoundMs));
  EXPECT_EQ(verdicts, QList<bool>{true});
  EXPECT_FALSE(QFile::exists(opener.FilePath(QStringLiteral("ended"))));
  // Its failure afterwards changes nothing; a second opener that fails at
  // once is heard, so the first one's end has been seen by then.
  QFile go(opener.FilePath(QStringLiteral("go")));
  ASSERT_TRUE(go.open(QIODevice::WriteOnly));
  go.close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opener.FilePath(QStringLiteral("ended"))); },
                              kOutcomeBoundMs));
  QList<bool> second;
  Shell().OpenUrlThen(QUrl(QStringLiteral("https://www.orvexsoft.de/")), nullptr,
                      [&](bool opened) { second << opened; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !second.isEmpty(); }, kOutcomeBoundMs));
  EXPECT_EQ(second, QList<bool>{false});
  EXPECT_EQ(verdicts, QList<bool>{true});
}

// A window that asked and is gone by the verdict hears nothing of it. The
// opener of the first address ends before the one of the second, whose
// verdict the test waits for.
TEST(ShellOpenUrlThen, AReceiverGoneBeforeTheVerdictHearsNothing) {
  DesktopOpenerOnPath opener(
      "i=0\n"
      "while [ ! -e \"$OPENER_DIR/go\" ] && [ $i -lt 3000 ]; do sleep 0.1; i=$((i+1)); done\n"
      "case \"$1\" in\n"
      "  *first) touch \"$OPENER_DIR/first-ended\" ;;\n"
      "  *) while [ ! -e \"$OPENER_DIR/first-ended\" ] && [ $i -lt 6000 ]; do sleep 0.1; i=$((i+1)); done\n"
      "     sleep 1 ;;\n"
      "esac\n"
      "exit 3");
  auto receiver = std::make_unique<QObject>();
  int heard = 0;
  Shell().OpenUrlThen(QUrl(QStringLiteral("https://www.orvexsoft.de/first")), receiver.get(), [&](bool) { ++heard; });
  std::optional<bool> kept;
  QObject keeper;
  Shell().OpenUrlThen(QUrl(QStringLiteral("https://www.orvexsoft.de/second")), &keeper,
                      [&](bool opened) { kept = opened; });
  receiver.reset();
  QFile go(opener.FilePath(QStringLiteral("go")));
  ASSERT_TRUE(go.open(QIODevice::WriteOnly));
  go.close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return kept.has_value(); }, kOutcomeBoundMs));
  EXPECT_FALSE(*kept);
  EXPECT_EQ(heard, 0);
}

}  // namespace
