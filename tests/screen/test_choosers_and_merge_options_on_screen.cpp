// Choosers, the list window and the merge options as a user opens them from
// the main window, at both screen sizes: the picture chooser's folder tree
// keeps its width from one opening to the next, so that a deep folder shows
// its name; the list window opens at the screen's centre in mode 0 (which
// takes its size only when shown) as in mode 2; the merge dialog shows the
// whole of its explanation inside the screen.

#include "caption_fit.h"
#include "program_on_screen.h"
#include "screen_test.h"
#include "user_steps.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "model/options.h"
#include "platform/dialog_service.h"
#include "ui/pictures/picture_chooser.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/legend_page.h"
#include "ui/settings/list_window.h"
#include "ui/smalldialogs/form_merge_options.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using screen::Exposed;
using screen::MenuOf;
using screen::ShownWindow;
using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;

class ChoosersOnScreenTest : public screen::ProgramOnScreenTest {
 protected:
  void SetUp() override {
    InstallProgramWindows();
    screen::ProgramOnScreenTest::SetUp();
    // The chooser keeps its place for the program run: this run starts anew.
    PicChooserPlacementForRun() = {};
  }
  void TearDown() override {
    PicChooserPlacementForRun() = {};
    // The program ends with the test's boxes, whatever a test showed.
    SetDialogService(&dialogs_);
    screen::ProgramOnScreenTest::TearDown();
    SetWindowFactory(nullptr);
  }

  // Plays the steps; a step that never came fails the test by its name.
  static void Play(UserSteps& steps) { EXPECT_TRUE(steps.Run()) << "never came: " << steps.Pending(); }

  // Opens the menu of the command from the menu bar and clicks its item,
  // with the keys held.
  static void ChooseMenuItem(UserSteps& steps, TFormTrailvex& form, const char* name,
                             Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QAction* command = form.Command(QString::fromLatin1(name));
    ASSERT_NE(command, nullptr) << name;
    QMenu* menu = MenuOf(form, command);
    ASSERT_NE(menu, nullptr) << name;
    steps
        .Then(
            std::string("open the menu of ") + name, [] { return true; },
            [&form, menu] {
              UserClick(form.menuBar(), Qt::LeftButton, form.menuBar()->actionGeometry(menu->menuAction()).center());
            })
        .Then(
            std::string("click ") + name, [menu] { return menu->isVisible() && Exposed(menu); },
            [menu, command, keys] { UserClick(menu, Qt::LeftButton, menu->actionGeometry(command).center(), keys); });
  }
};

// ---- The picture chooser's folder tree ------------------------------------

// What the chooser's tree shows of a folder.
struct TreeLook {
  int TreeWidth = 0;
  QRect Item;      // the folder's cell in the tree's viewport
  int Needed = 0;  // what its picture and name need
  int Viewport = 0;
  int Indentation = 0;
  bool NameWhole() const { return Item.width() >= Needed && Item.left() >= 0 && Item.left() + Needed <= Viewport; }
};

QFileSystemModel* Folders(TFormPicchoser& chooser) {
  return qobject_cast<QFileSystemModel*>(chooser.Foldertree1->model());
}

// The chooser is up and its tree shows the folder as the current one.
bool ShowsFolder(TFormPicchoser* chooser, const QString& folder) {
  if (!chooser || !Exposed(chooser) || !Folders(*chooser)) return false;
  const QModelIndex index = Folders(*chooser)->index(folder);
  return index.isValid() && chooser->Foldertree1->currentIndex() == index &&
         chooser->Foldertree1->visualRect(index).isValid();
}

TreeLook LookAt(TFormPicchoser& chooser, const QString& folder) {
  EXPECT_TRUE(screen::WaitForRepaint(&chooser));
  QTreeView* tree = chooser.Foldertree1;
  const QModelIndex index = Folders(chooser)->index(folder);
  TreeLook look;
  look.TreeWidth = tree->width();
  look.Item = tree->visualRect(index);
  look.Needed = tree->sizeHintForIndex(index).width();
  look.Viewport = tree->viewport()->width();
  look.Indentation = tree->indentation();
  return look;
}

// Opened three times with "Hintergrundbild Laden..." (Shift+Ctrl+L): first
// on the folder "Bilder" of the home folder, then twice on a folder
// "Bilder" nested under it so deep that its name just fits the tree of the
// first opening. The tree keeps the width of the first opening, and the deep
// folder shows its name whole.
TEST_F(ChoosersOnScreenTest, TheFolderTreeKeepsItsWidthAndShowsADeepFolderByName) {
  TFormTrailvex& form = ActiveForm();
  const QString name = QStringLiteral("Bilder");
  const QString top = QDir::cleanPath(home_.path()) + QLatin1Char('/') + name;
  ASSERT_TRUE(QDir().mkpath(top));
  QString deep;
  std::vector<TreeLook> looks;

  UserSteps steps;
  // Opens the chooser on *folder (known only when the step comes) and looks
  // at the folder in its tree.
  const auto open = [&](const QString* folder) {
    steps
        .Then(
            "the main window back", [] { return !ShownWindow<TFormPicchoser>(); }, [&form] { form.activateWindow(); })
        .Then(
            "Shift+Ctrl+L", [&form] { return QApplication::activeWindow() == &form; },
            [&form, folder] {
              Options.PictureFolder = *folder;
              UserKey(&form, Qt::Key_L, Qt::ShiftModifier | Qt::ControlModifier);
            })
        .Then(
            "the chooser on the folder", [folder] { return ShowsFolder(ShownWindow<TFormPicchoser>(), *folder); },
            [&looks, folder] {
              TFormPicchoser* chooser = ShownWindow<TFormPicchoser>();
              looks.push_back(LookAt(*chooser, *folder));
              UserKey(chooser, Qt::Key_Escape);
            });
  };
  open(&top);
  steps.Then(
      "the deep folder made", [&looks] { return !looks.empty() && !ShownWindow<TFormPicchoser>(); },
      [&] {
        // As many folders of the same name under it as leave the last one's
        // name whole in the first opening's tree, with less than one step of
        // indentation to spare.
        const TreeLook& first = looks.front();
        const int levels = std::max(0, (first.Viewport - first.Item.left() - first.Needed) / first.Indentation);
        deep = top;
        for (int level = 0; level < levels; ++level) deep += QLatin1Char('/') + name;
        EXPECT_TRUE(QDir().mkpath(deep));
      });
  open(&deep);
  open(&deep);
  Play(steps);

  ASSERT_EQ(looks.size(), 3u);
  for (std::size_t opening = 0; opening < looks.size(); ++opening) {
    SCOPED_TRACE("opening " + std::to_string(opening + 1));
    const TreeLook& look = looks[opening];
    EXPECT_EQ(look.TreeWidth, looks[0].TreeWidth) << "the first opening's tree is " << looks[0].TreeWidth << " px wide";
    EXPECT_TRUE(look.NameWhole()) << "\"" << name.toStdString() << "\" needs " << look.Needed << " px from "
                                  << look.Item.left() << ", the tree shows " << screen::RectText(look.Item) << " of "
                                  << look.Viewport << " px";
  }
}

// ---- The list window ------------------------------------------------------

// The settings dialog opened with Shift (its extended mode, which shows the
// overlay colour button); Ctrl+click on the picture folder button of
// "Verzeichnisse" shows "registrierte Bildpfade" (mode 0), "TTQV
// Farbenübernahme" of "Legende" the colour file (mode 2). Both windows
// stand at the centre of the screen by the size they show.
TEST_F(ChoosersOnScreenTest, TheListWindowOpensAtTheScreensCentreInModesZeroAndTwo) {
  // The list window shows only with the program's own message boxes.
  SetDialogService(WidgetDialogService());
  // A weight is given: closing the settings asks nothing about it.
  Options.TotalWeight = 80;
  TFormTrailvex& form = ActiveForm();
  constexpr int kFoldersEntry = 6;
  constexpr int kLegendEntry = 2;
  struct Seen {
    QString Caption;
    QRect Shown;
    QRect Area;
  };
  std::vector<Seen> seen;
  TFormPagesDlg* dialog = nullptr;

  UserSteps steps;
  ChooseMenuItem(steps, form, "Einstellungen2", Qt::ShiftModifier);
  const auto choosePage = [&](int entry, std::function<QPushButton*()> button, Qt::KeyboardModifiers keys) {
    steps
        .Then(
            "the settings dialog", [&] { return (dialog = ShownWindow<TFormPagesDlg>()) && Exposed(dialog); },
            [&dialog, entry] {
              QListWidget* list = dialog->ListBox1;
              UserClick(list->viewport(), Qt::LeftButton, list->visualItemRect(list->item(entry)).center());
            })
        .Then(
            "the page's button",
            [&dialog, entry, button] {
              return dialog->Einstellungen->currentWidget() == dialog->TabSheet(entry) && button()->isVisible();
            },
            [button, keys] { UserClick(button(), Qt::LeftButton, QPoint(), keys); })
        .Then(
            "the list window", [] { return ShownWindow<ListWindow>() && Exposed(ShownWindow<ListWindow>()); },
            [&seen] {
              ListWindow* window = ShownWindow<ListWindow>();
              EXPECT_TRUE(screen::WaitForRepaint(window));
              seen.push_back({window->windowTitle(), window->geometry(), window->screen()->availableGeometry()});
              UserKey(window, Qt::Key_Escape);
            })
        .Then("the list window closed", [] { return !ShownWindow<ListWindow>(); });
  };
  choosePage(
      kFoldersEntry, [&dialog] { return dialog->findChild<QPushButton*>(QStringLiteral("Button3")); },
      Qt::ControlModifier);
  choosePage(
      kLegendEntry, [&dialog] { return dialog->FindPage<LegendPage>()->btnTTQV; }, Qt::NoModifier);
  steps
      .Then(
          "close the settings", [] { return true; }, [&dialog] { UserClick(dialog->BitBtn2); })
      .Then("the settings closed", [] { return !ShownWindow<TFormPagesDlg>(); });
  Play(steps);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Caption, QStringLiteral("registrierte Bildpfade"));
  EXPECT_EQ(seen[1].Caption, QStringLiteral("TTQV Farbzuweisungen"));
  EXPECT_EQ(seen[1].Shown.size(), QSize(700, 500));
  for (const Seen& window : seen) {
    SCOPED_TRACE(window.Caption.toStdString());
    // The centres meet (within the pixel an odd size leaves over).
    const QPoint off = 2 * window.Shown.topLeft() + QPoint(window.Shown.width(), window.Shown.height()) -
                       (2 * window.Area.topLeft() + QPoint(window.Area.width(), window.Area.height()));
    EXPECT_LE(std::abs(off.x()), 2) << screen::RectText(window.Shown) << " on " << screen::RectText(window.Area);
    EXPECT_LE(std::abs(off.y()), 2) << screen::RectText(window.Shown) << " on " << screen::RectText(window.Area);
  }
}

// ---- The merge options ----------------------------------------------------

// "Touren zusammenführen (Shift -> ImportDir)..." from the "Datei" menu: the
// dialog lies inside the screen, and its explanation shows every wrapped
// line of its four paragraphs, the last ("Die Einstellung 'automatisch'
// ...") too, inside the dialog.
TEST_F(ChoosersOnScreenTest, TheMergeOptionsShowTheirWholeExplanation) {
  TFormTrailvex& form = ActiveForm();
  QRect dialogFrame;
  QRect area;
  QRect labelInDialog;
  QRect dialogRect;
  std::optional<screen::CutCaption> cut;
  bool seen = false;

  UserSteps steps;
  ChooseMenuItem(steps, form, "KVQDateienzusammenfhrenmergen1");
  steps
      .Then(
          "the merge dialog", [] { return ShownWindow<TFormMergeZeitV>() && Exposed(ShownWindow<TFormMergeZeitV>()); },
          [&] {
            TFormMergeZeitV* dialog = ShownWindow<TFormMergeZeitV>();
            EXPECT_TRUE(screen::WaitForRepaint(dialog));
            seen = true;
            dialogFrame = dialog->frameGeometry();
            area = dialog->screen()->availableGeometry();
            dialogRect = dialog->rect();
            QLabel* text = dialog->RichEdit1;
            labelInDialog = QRect(text->mapTo(dialog, QPoint(0, 0)), text->size());
            cut = screen::CutLabelCaption(text);
            UserClick(dialog->CancelButton);
          })
      .Then("the merge dialog closed", [] { return !ShownWindow<TFormMergeZeitV>(); });
  Play(steps);

  ASSERT_TRUE(seen);
  EXPECT_TRUE(area.contains(dialogFrame)) << screen::RectText(dialogFrame) << " on " << screen::RectText(area);
  EXPECT_TRUE(dialogRect.contains(labelInDialog))
      << screen::RectText(labelInDialog) << " in " << screen::RectText(dialogRect);
  EXPECT_FALSE(cut.has_value()) << "the explanation needs " << cut->Needed.width() << "x" << cut->Needed.height()
                                << " px, it shows " << cut->Room.width() << "x" << cut->Room.height();
}

}  // namespace
