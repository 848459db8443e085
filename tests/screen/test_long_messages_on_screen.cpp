// A message longer than the screen: the tour database's import of an
// archive whose 250 pictures are passed over names each of them. The box
// stays on the screen with its OK in reach, also with its details open,
// and the whole list is there to read in the details.

#include "screen_test.h"
#include "tour_database_on_screen.h"
#include "user_steps.h"

#include "platform/dialog_service.h"
#include "platform/zip_archive.h"
#include "support/fake_dialogs.h"
#include "support/profile_files.h"
#include "tourdb/exchange/import_export_page.h"
#include "tourdb/frame/tour_database_window.h"

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include <string>
#include <vector>

namespace {

using screen::Exposed;
using screen::UserClick;
using screen::UserSteps;

// Answers the open dialog with the archive; messages and questions go to
// the program's own boxes on the screen.
class MessagesOnScreen : public FakeDialogService {
 public:
  void showMessageWithButton(DialogKind kind, const QString& title, const QString& text,
                             MessageButton button) override {
    FakeDialogService::showMessageWithButton(kind, title, text, button);
    WidgetDialogService()->showMessageWithButton(kind, title, text, button);
  }
  DialogAnswer ask(DialogKind kind, const QString& title, const QString& text, DialogButtons buttons) override {
    FakeDialogService::ask(kind, title, text, buttons);
    return WidgetDialogService()->ask(kind, title, text, buttons);
  }
};

// The shown message box whose text starts with start.
QMessageBox* ShownBox(const QString& start) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->text().startsWith(start))
      return box;
  return nullptr;
}

class LongMessagesOnScreenTest : public screen::TourDatabaseScreenFixture {
 protected:
  void TearDown() override {
    SetDialogService(&dialogs);
    screen::TourDatabaseScreenFixture::TearDown();
  }

  // A record set of one tour with its profile and count pictures that are
  // no pictures at all, each passed over by the import.
  QString ArchiveWithStrayPictures(int count) {
    TTourRecord tour = Tour(QStringLiteral("Harmlos.kvq"), 1.0, QStringLiteral("00:10:00"));
    QList<ZipSource> members{{QStringLiteral("Fremd.dat"), QString(), SetBytes(TotalsOf({tour}), {tour})},
                             {QStringLiteral("Harmlos.kvq"), QString(), Deflated(ProfileText(SmallProfileLines()))}};
    for (int i = 1; i <= count; ++i)
      members << ZipSource{QStringLiteral("Bild%1.jpg").arg(i, 3, 10, QLatin1Char('0')), QString(),
                           QByteArray("kein Bild ") + QByteArray::number(i)};
    const QString archive = dir.filePath(QStringLiteral("Fremd.zip"));
    EXPECT_TRUE(CreateZipArchive(archive, members, 9));
    return archive;
  }
};

// What a user sees of the box: inside the screen's free area, every one of
// its buttons too.
void ExpectOnScreen(QMessageBox* box, const char* when) {
  SCOPED_TRACE(when);
  const QRect area = box->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(box->frameGeometry()))
      << "box " << screen::RectText(box->frameGeometry()) << " on a screen of " << screen::RectText(area);
  ASSERT_FALSE(box->buttons().isEmpty());
  for (QAbstractButton* button : box->buttons()) {
    if (!button->isVisible()) continue;
    const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_TRUE(area.contains(shown)) << button->text().toStdString() << " at " << screen::RectText(shown);
  }
}

TEST_F(LongMessagesOnScreenTest, TheListOfPassedOverPicturesStaysOnTheScreenWithItsOkInReach) {
  constexpr int kPictures = 250;
  QDir().mkpath(Options.ProfileFolder);
  WriteIndex({QStringLiteral("Eigene.dat")});
  const QString archive = ArchiveWithStrayPictures(kPictures);
  MessagesOnScreen messages;
  messages.files.enqueue(archive);

  TFormTourenDaten window;
  auto* page = dynamic_cast<TImportExportPage*>(window.Page(TourDbPage::IMEX));
  ASSERT_NE(page, nullptr);
  window.ShowPage(TourDbPage::IMEX);
  window.show();
  ASSERT_TRUE(screen::WaitExposed(&window));

  const QString start = QStringLiteral("\rFolgende Einträge des Archivs wurden übergangen:");
  QMessageBox* box = nullptr;
  QString details;
  UserSteps steps;
  steps
      .Then(
          "the import page", [page] { return page->BImImport->isVisible(); }, [page] { UserClick(page->BImImport); })
      .Then(
          "the list of passed-over members",
          [&] {
            // Other boxes of the import (what was imported) are answered.
            for (QWidget* widget : QApplication::topLevelWidgets())
              if (auto* other = qobject_cast<QMessageBox*>(widget);
                  other && other->isVisible() && !other->text().startsWith(start) && Exposed(other))
                UserClick(other->defaultButton() ? static_cast<QWidget*>(other->defaultButton()) : other);
            return (box = ShownBox(start)) != nullptr;
          },
          [&] {
            EXPECT_TRUE(screen::WaitExposed(box));
            ASSERT_TRUE(screen::WaitForRepaint(box));
            ExpectOnScreen(box, "as it opens");
            // The details button opens the whole list, which scrolls.
            QAbstractButton* more = nullptr;
            for (QAbstractButton* button : box->buttons())
              if (box->buttonRole(button) == QMessageBox::ActionRole) more = button;
            ASSERT_NE(more, nullptr) << "no details to a shortened list";
            UserClick(more);
          })
      .Then(
          "the details open",
          [&] {
            auto* text = box->findChild<QTextEdit*>();
            return text && text->isVisible();
          },
          [&] {
            screen::Pump(300);
            ExpectOnScreen(box, "with its details open");
            details = box->findChild<QTextEdit*>()->toPlainText();
            UserClick(box->button(QMessageBox::Ok));
          })
      .Then(
          "the count of the files extracted",
          [] {
            QMessageBox* last = ShownBox(QStringLiteral("Dateien extrahiert"));
            return last && Exposed(last);
          },
          [] {
            QMessageBox* last = ShownBox(QStringLiteral("Dateien extrahiert"));
            UserClick(last->button(QMessageBox::Ok));
          })
      .Then("the import done", [&] { return !ShownBox(start) && !ShownBox(QStringLiteral("Dateien extrahiert")); });
  EXPECT_TRUE(steps.Run()) << "stuck at: " << steps.Pending();
  window.close();

  // The box named every picture, the first ones in itself and all of them
  // in its details; the program was told the whole list.
  int named = 0;
  for (int i = 1; i <= kPictures; ++i)
    if (details.contains(QStringLiteral("'Bild%1.jpg'").arg(i, 3, 10, QLatin1Char('0')))) ++named;
  EXPECT_EQ(named, kPictures);
  bool told = false;
  QStringList seen;
  for (const auto& shown : messages.messages) {
    told = told || (shown.text.startsWith(start) && shown.text.count(QStringLiteral(".jpg'")) == kPictures);
    seen << shown.text.left(120);
  }
  EXPECT_TRUE(told) << seen.join(QStringLiteral(" | ")).toStdString();
}

// ---- Texts of any shape ---------------------------------------------------

struct OddText {
  const char* Name;
  QString Text;
};

std::vector<OddText> OddTexts() {
  const QString message = QStringLiteral("Meldung");
  QStringList unbroken;
  for (int i = 0; i < 20; ++i) unbroken << QString(900, QLatin1Char('x'));
  return {
      {"sixty_closing_line_breaks", message + QString(60, QLatin1Char('\n'))},
      {"a_hundred_thousand_closing_line_breaks", message + QString(100000, QLatin1Char('\n'))},
      {"twenty_lines_of_900_characters_without_a_space", unbroken.join(QLatin1Char('\n'))},
  };
}

struct OddMessage {
  OddText Text;
  bool Question;  // asked with "Ja" and "Nein", else told with OK
};

std::vector<OddMessage> OddMessages() {
  std::vector<OddMessage> runs;
  for (const OddText& text : OddTexts())
    for (bool question : {false, true}) runs.push_back({text, question});
  return runs;
}

class OddMessagesOnScreenTest : public ::testing::TestWithParam<OddMessage> {};

// The box, a message or a question, stands inside the screen with every
// button in reach whatever the shape of its text, and its answer closes it.
TEST_P(OddMessagesOnScreenTest, TheBoxAndItsButtonsStayOnTheScreen) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  const OddMessage& run = GetParam();
  const QString start = run.Text.Text.left(7);
  QMessageBox* box = nullptr;
  UserSteps steps;
  steps
      .Then(
          "the box on the screen",
          [&] {
            box = ShownBox(start);
            return box && Exposed(box);
          },
          [&] {
            ExpectOnScreen(box, run.Text.Name);
            QAbstractButton* answer = box->button(run.Question ? QMessageBox::No : QMessageBox::Ok);
            ASSERT_NE(answer, nullptr);
            UserClick(answer);
          })
      .Then("the box answered", [&] { return !ShownBox(start); });
  steps.Start();
  if (run.Question)
    EXPECT_EQ(
        WidgetDialogService()->ask(DialogKind::Question, QStringLiteral("Frage"), run.Text.Text, DialogButtons::YesNo),
        DialogAnswer::No);
  else
    WidgetDialogService()->showMessage(DialogKind::Information, QStringLiteral("Information"), run.Text.Text);
  EXPECT_TRUE(steps.Run()) << "stuck at: " << steps.Pending();
}

INSTANTIATE_TEST_SUITE_P(Texts, OddMessagesOnScreenTest, ::testing::ValuesIn(OddMessages()),
                         [](const ::testing::TestParamInfo<OddMessage>& info) {
                           return std::string(info.param.Text.Name) + (info.param.Question ? "_asked" : "_told");
                         });

}  // namespace
