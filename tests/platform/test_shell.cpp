// The desktop shell's opening of an address with a real opener program: the
// opener's verdict counts, not the mere start of it.

#include "platform/shell.h"
#include "support/desktop_opener.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QThread>
#include <QUrl>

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

}  // namespace
