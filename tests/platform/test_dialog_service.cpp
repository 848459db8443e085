#include "platform/dialog_service.h"

#include <QApplication>
#include <QMainWindow>
#include <gtest/gtest.h>

TEST(DialogParent, MessagesAreCentredOnTheProgramsWindow) {
  EXPECT_EQ(DialogParentWindow(), QApplication::activeWindow());
  QMainWindow main;
  main.show();
  QApplication::processEvents();
  // Active or not (as while the program starts), the main window carries them.
  EXPECT_EQ(DialogParentWindow(), &main);
  main.hide();
  QApplication::processEvents();
  EXPECT_NE(DialogParentWindow(), &main);
}
