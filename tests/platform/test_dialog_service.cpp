#include "platform/dialog_service.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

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

namespace {

// Presses the button captioned `caption` of the next message box that opens,
// or Escape when `caption` is empty; records the captions it offered.
void AnswerNextBox(const QString& caption, QStringList& offered) {
  QTimer::singleShot(0, [caption, &offered] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) offered << button->text();
    if (caption.isEmpty()) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(box, &escape);
      return;
    }
    for (QAbstractButton* button : box->buttons())
      if (button->text() == caption) button->click();
  });
}

}  // namespace

TEST(WidgetDialogs, TheAllButtonSetAnswersAllYesAndNoOnEscape) {
  DialogService& dialogs = *WidgetDialogService();
  const struct {
    const char* press;
    DialogAnswer expected;
  } cases[] = {{"&Alle", DialogAnswer::All}, {"", DialogAnswer::No}};
  for (const auto& c : cases) {
    QStringList offered;
    AnswerNextBox(QString::fromUtf8(c.press), offered);
    EXPECT_EQ(dialogs.ask(DialogKind::Question, "Bestätigung", "Überschreiben?", DialogButtons::YesNoAll), c.expected)
        << c.press;
    EXPECT_TRUE(offered.contains("&Alle")) << offered.join('|').toStdString();
    EXPECT_EQ(offered.size(), 3);
  }
}

// A window opened while a modal window runs stands in front of the modal
// window, unless its opener is that window or one of its own: in front of
// a window the modal one blocks, it would be blocked too.
TEST(DialogParent, AWindowOpenedWhileAModalOneRunsBelongsToTheModalOne) {
  QMainWindow main;
  main.show();
  QApplication::processEvents();
  EXPECT_EQ(OwnerOverModalWindows(&main), &main);
  EXPECT_EQ(OwnerOverModalWindows(nullptr), nullptr);
  QDialog modal(&main);
  QWidget ownWindow(&modal, Qt::Window);
  QWidget* fromMain = nullptr;
  QWidget* fromModal = nullptr;
  QWidget* fromOwnWindow = nullptr;
  QWidget* fromNobody = nullptr;
  QTimer::singleShot(0, &modal, [&] {
    fromMain = OwnerOverModalWindows(main.centralWidget() ? main.centralWidget() : &main);
    fromModal = OwnerOverModalWindows(&modal);
    fromOwnWindow = OwnerOverModalWindows(&ownWindow);
    fromNobody = OwnerOverModalWindows(nullptr);
    modal.reject();
  });
  modal.exec();
  EXPECT_EQ(fromMain, &modal);
  EXPECT_EQ(fromModal, &modal);
  EXPECT_EQ(fromOwnWindow, &ownWindow);
  EXPECT_EQ(fromNobody, &modal);
  // Once it has ended, the opener's window again.
  EXPECT_EQ(OwnerOverModalWindows(&main), &main);
}
