// A record set of thousands of pictures, imported with "Importieren" on the
// import/export page: while its members unpack, the program goes on taking
// the window system's events (a timer started at the first step fires
// before the last), the page's bar and the main window's bar are painted on
// the screen again and again, each time further on, and the box that tells
// the result counts every file. The box takes the user's OK and the next
// command follows while the clean-up of what was unpacked still waits.

#include "program_on_screen.h"
#include "screen_test.h"
#include "user_steps.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "platform/folder_removal.h"
#include "support/fake_dialogs.h"
#include "support/held_folder_removals.h"
#include "support/picture_record_sets.h"
#include "tourdb/exchange/import_export_page.h"
#include "tourdb/frame/tour_database_window.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

using screen::Exposed;
using screen::UserClick;
using screen::UserSteps;

// The values a progress bar showed when it was painted, within a bar's run
// (above its minimum): one entry a paint.
class PaintedValues : public QObject {
 public:
  explicit PaintedValues(QProgressBar* bar) : bar_(bar) { bar->installEventFilter(this); }
  QList<int> values;

  // The values painted, each once, in the order they came.
  QList<int> Distinct() const {
    QList<int> distinct;
    for (int value : values)
      if (distinct.isEmpty() || distinct.last() != value) distinct << value;
    return distinct;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && bar_->value() > bar_->minimum()) values << bar_->value();
    return false;
  }

 private:
  QProgressBar* bar_;
};

class ImportProgressOnScreenTest : public screen::ProgramOnScreenTest {
 protected:
  void SetUp() override {
    InstallProgramWindows();
    screen::ProgramOnScreenTest::SetUp();
  }
  void TearDown() override {
    SetDialogService(&dialogs_);
    TFormTourenDaten::SetShowHook(nullptr);
    screen::ProgramOnScreenTest::TearDown();
    SetWindowFactory(nullptr);
  }
};

TEST_F(ImportProgressOnScreenTest, ThousandsOfPicturesUnpackWithTheBarsPaintedAsTheyGo) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  // 1,000 tours, each with a map and a preview of 40 kB of zeros before a
  // small photo, and a profile: 3,002 files, 82 MB.
  constexpr int kPictures = 2000;
  const QString archive = QDir(home_.path()).filePath(QStringLiteral("Fremd.zip"));
  ASSERT_TRUE(WritePictureRecordSet(archive, DeflateRepeated(SmallJpegBehindZeros(40000), 1), kPictures, true));

  PaintedValues mainBar(form.ProgressBar1);
  std::optional<PaintedValues> pageBar;
  dialogs_.files.enqueue(archive);
  bool opened = false;
  bool timerStarted = false;
  bool firedDuringRun = false;
  TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
    opened = true;
    ASSERT_TRUE(screen::WaitExposed(&window));
    auto* page = dynamic_cast<TImportExportPage*>(window.Page(TourDbPage::IMEX));
    ASSERT_NE(page, nullptr);
    auto* click = window.findChild<QPushButton*>(QStringLiteral("BImImport"));
    ASSERT_NE(click, nullptr);
    ASSERT_TRUE(screen::PumpUntil([click] { return click->isVisible(); }));
    pageBar.emplace(page->ProgressBar2);
    // At the first step of the run, an event for the window's own loop.
    QObject::connect(page->ProgressBar2, &QProgressBar::valueChanged, page, [&, page](int value) {
      if (timerStarted || value <= page->ProgressBar2->minimum()) return;
      timerStarted = true;
      QTimer::singleShot(0, page, [&, page] { firedDuringRun = page->ProgressBar2->isVisible(); });
    });
    UserClick(click);
    window.reject();
  });
  // "Datensatz&import-/Export..." from the main menu.
  QAction* command = form.Command(QStringLiteral("Datensatzexportieren1"));
  ASSERT_NE(command, nullptr);
  command->trigger();
  ASSERT_TRUE(opened);
  ASSERT_TRUE(pageBar.has_value());

  QStringList said;
  for (const FakeDialogService::Shown& message : dialogs_.messages) said << message.text;
  ASSERT_TRUE(said.contains(QStringLiteral("Dateien extrahiert = %1").arg(kPictures + kPictures / 2 + 2)))
      << said.join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(timerStarted);
  EXPECT_TRUE(firedDuringRun) << "the window's events waited until the import had ended";
  // Both bars were painted at several places of the run, each further on
  // than the one before.
  for (const PaintedValues* bar : {&*pageBar, &mainBar}) {
    const QList<int> distinct = bar->Distinct();
    EXPECT_GE(distinct.size(), 2) << "painted " << bar->values.size() << " times";
    EXPECT_TRUE(std::is_sorted(distinct.cbegin(), distinct.cend()));
  }
}

// Messages go to the program's own boxes on the screen; the open dialog
// answers from the queue and tells the test each time it is asked.
class ResultBoxOnScreen : public FakeDialogService {
 public:
  void showMessageWithButton(DialogKind kind, const QString& title, const QString& text,
                             MessageButton button) override {
    FakeDialogService::showMessageWithButton(kind, title, text, button);
    WidgetDialogService()->showMessageWithButton(kind, title, text, button);
  }
  QString chooseOpenFile(const QString& title, const QString& folder, const QString& filter) override {
    if (whenOpenDialog) whenOpenDialog();
    return FakeDialogService::chooseOpenFile(title, folder, filter);
  }
  std::function<void()> whenOpenDialog;
};

// The box that tells the result takes the user's click at once and the
// window takes the next command ("Importieren" again, up to its open
// dialog) while the clean-up of the unpacking folder is held: the user's
// path ends at the box, whatever the clean-up costs.
TEST_F(ImportProgressOnScreenTest, TheResultBoxAndTheNextCommandDoNotWaitForTheCleanUp) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  constexpr int kPictures = 200;
  const QString archive = QDir(home_.path()).filePath(QStringLiteral("Fremd.zip"));
  ASSERT_TRUE(WritePictureRecordSet(archive, DeflateRepeated(SmallJpegBehindZeros(4000), 1), kPictures, true));
  const QString result = QStringLiteral("Dateien extrahiert = %1").arg(kPictures + kPictures / 2 + 2);

  ResultBoxOnScreen dialogs;
  dialogs.files.enqueue(archive);
  HeldFolderRemovals cleanUp;
  int openDialogs = 0;
  bool boxClosed = false;
  QStringList standingAtNextDialog;
  dialogs.whenOpenDialog = [&] {
    if (++openDialogs != 2) return;
    for (const QString& folder : cleanUp.Folders())
      if (QFileInfo::exists(folder)) standingAtNextDialog << folder;
  };
  // The user reads the box and clicks its OK.
  QPointer<QMessageBox> shownBox;
  UserSteps steps;
  steps.Then(
      "the result box on the screen",
      [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
          if (auto* box = qobject_cast<QMessageBox*>(widget); box && Exposed(box) && box->text().contains(result))
            shownBox = box;
        return !shownBox.isNull();
      },
      [&] {
        if (shownBox) UserClick(shownBox->button(QMessageBox::Ok));
      });
  steps.Start();

  bool opened = false;
  TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
    opened = true;
    ASSERT_TRUE(screen::WaitExposed(&window));
    auto* click = window.findChild<QPushButton*>(QStringLiteral("BImImport"));
    ASSERT_NE(click, nullptr);
    ASSERT_TRUE(screen::PumpUntil([click] { return click->isVisible(); }));
    UserClick(click);
    boxClosed = steps.Done() && (shownBox.isNull() || !shownBox->isVisible());
    // The next command, at once.
    UserClick(click);
    cleanUp.Release();
    window.reject();
  });
  QAction* command = form.Command(QStringLiteral("Datensatzexportieren1"));
  ASSERT_NE(command, nullptr);
  command->trigger();
  ASSERT_TRUE(opened);
  ASSERT_TRUE(steps.Done()) << "waiting for: " << steps.Pending();
  ASSERT_TRUE(dialogs.messages.size() >= 1 && dialogs.messages.last().text == result)
      << (dialogs.messages.isEmpty() ? std::string("no message") : dialogs.messages.last().text.toStdString());
  EXPECT_TRUE(boxClosed) << "the box stayed after the click";
  ASSERT_EQ(openDialogs, 2);
  ASSERT_FALSE(cleanUp.Folders().isEmpty()) << "the unpacking folder was never given up";
  EXPECT_EQ(standingAtNextDialog, cleanUp.Folders()) << "the clean-up ran before the next command was taken";
  // Released, the clean-up takes the whole folder.
  WaitForFolderRemovals();
  for (const QString& folder : cleanUp.Folders()) EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
}

}  // namespace
