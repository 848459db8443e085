// Test entry: a QApplication on the offscreen platform, then GoogleTest.
#include <gtest/gtest.h>
#include <QApplication>
#include <cstdio>
#include "platform/picture_loading.h"
#include "support/process_home.h"
#include "support/resident_gl_drivers.h"

int main(int argc, char** argv) {
  const auto home = IsolateProcessHome();
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  // The map view's embedded browser (Qt WebEngine) needs shared GL contexts set
  // before the application exists; in tests it runs without its sandbox and
  // GPU, and reaches no network (its requests go to a closed port, as on a
  // computer used offline), so that no test depends on a map server.
  // Harmless for the test programs that never create a web view.
  if (qgetenv("QTWEBENGINE_DISABLE_SANDBOX").isEmpty()) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").isEmpty())
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu --proxy-server=http://127.0.0.1:9");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // Pictures load in the tests as in the program.
  AllowCameraSizedPictures();
  ::testing::InitGoogleTest(&argc, argv);
  // A shuffled run names its seed, so that an order that fails can be run again.
  if (::testing::GTEST_FLAG(shuffle))
    std::printf("Shuffled test order, seed %d (again: --gtest_shuffle --gtest_random_seed=%d)\n",
                int(::testing::GTEST_FLAG(random_seed)), int(::testing::GTEST_FLAG(random_seed)));
  std::fflush(stdout);
  const int result = RUN_ALL_TESTS();
  // The leak check at exit reads the GL driver's globals, which the
  // application's end would unload (resident_gl_drivers.h).
  KeepGlDriversResident();
  return result;
}
