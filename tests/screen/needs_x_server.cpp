// The screen tier reads what an X server shows: on any other platform (Qt's
// offscreen one, say, when the program is started by hand without
// tools/run_screen_tests.sh) every test is skipped with that message, and
// the program ends successfully instead of failing test after test.

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class NeedsAnXServer : public ::testing::Environment {
 public:
  void SetUp() override {
    const QString platform = QGuiApplication::platformName();
    if (platform != QStringLiteral("xcb"))
      GTEST_SKIP() << "Die Bildschirmtests brauchen einen X-Server (Plattform xcb, hier \"" << platform.toStdString()
                   << "\"): tools/run_screen_tests.sh startet einen.";
  }
};

[[maybe_unused]] const ::testing::Environment* const kNeedsAnXServer =
    ::testing::AddGlobalTestEnvironment(new NeedsAnXServer);

}  // namespace
