// Shift+Ins pastes a copied file into the main window ("Einfügen") wherever
// the focus stands in it: in the chart, and in the stretch factor box of the
// values side panel after a click on it. A copied picture becomes the
// chart's background.

#include "program_on_screen.h"
#include "user_steps.h"

#include "mainwindow/frame/form_trailvex.h"
#include "model/options.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

#include <string>

namespace {

using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;

class PasteKeyOnScreenTest : public screen::ProgramOnScreenTest {
 protected:
  void TearDown() override {
    QApplication::clipboard()->clear();
    screen::ProgramOnScreenTest::TearDown();
  }
};

TEST_F(PasteKeyOnScreenTest, ShiftInsPastesACopiedPictureWhereverTheFocusStands) {
  TFormTrailvex& form = ActiveForm();
  const struct {
    const char* Where;
    QWidget* Clicked;  // what the user clicks first (nothing: the focus as the window got it)
    bool MenuBefore;   // "Bearbeiten" was opened and closed while nothing was copied
  } cases[] = {
      {"the main window as it opened", nullptr, false},
      {"the stretch factor box", form.Edit1, false},
      {"the main window after a look into the menu", nullptr, true},
      {"the stretch factor box after a look into the menu", form.Edit1, true},
  };
  QAction* editTitle = form.Command(QStringLiteral("Bearbeiten1"));
  ASSERT_NE(editTitle, nullptr);
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Where);
    const QString picture = home_.path() + QStringLiteral("/Hintergrund%1.png").arg(++round);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picture, "PNG"));
    const auto copy = [picture] {
      auto* copied = new QMimeData;
      copied->setUrls({QUrl::fromLocalFile(picture)});
      QApplication::clipboard()->setMimeData(copied);
    };
    Options.BackgroundPicturePath.clear();
    const QString number = form.Edit1->text();

    UserSteps steps;
    if (c.MenuBefore) {
      QApplication::clipboard()->clear();
      steps
          .Then(
              "the menu \"Bearbeiten\"", [&form] { return QApplication::activeWindow() == &form; },
              [&form, editTitle] {
                UserClick(form.menuBar(), Qt::LeftButton, form.menuBar()->actionGeometry(editTitle).center());
              })
          .Then(
              "the menu closed with Escape", [editTitle] { return screen::Exposed(editTitle->menu()); },
              [editTitle, copy] {
                UserKey(editTitle->menu(), Qt::Key_Escape);
                copy();
              });
    } else {
      copy();
    }
    steps
        .Then(
            std::string("a click on ") + c.Where,
            [&form, editTitle] { return QApplication::activeWindow() == &form && !editTitle->menu()->isVisible(); },
            [&c] {
              if (c.Clicked) UserClick(c.Clicked);
            })
        .Then(
            "Shift+Ins", [&c] { return !c.Clicked || c.Clicked->hasFocus(); },
            [&c, &form, &picture, &number] {
              // The paste runs while the key is handled.
              UserKey(c.Clicked ? c.Clicked : static_cast<QWidget*>(&form), Qt::Key_Insert, Qt::ShiftModifier);
              EXPECT_EQ(Options.BackgroundPicturePath.toStdString(), picture.toStdString());
              // The box keeps its number: the file name went nowhere else.
              EXPECT_EQ(form.Edit1->text().toStdString(), number.toStdString());
            });
    EXPECT_TRUE(steps.Run()) << "never came: " << steps.Pending();
  }
}

}  // namespace
