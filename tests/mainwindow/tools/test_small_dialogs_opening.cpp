// The clipboard viewer and the small dialogs as the main window opens them:
// the viewer from its command, the user-defined chart size from
// "&Definieren...", the transfer mode before a device read-out.

#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/rawdata/raw_data_commands.h"
#include "mainwindow/tools/clipboard_viewer_opening.h"
#include "mainwindow/tools/small_dialogs_opening.h"
#include "mainwindow/view/chart_size_commands.h"
#include "model/options.h"
#include "platform/registry_store.h"
#include "support/options_guard.h"
#include "ui/clipboard/clipboard_viewer.h"
#include "ui/smalldialogs/size_preset_window.h"
#include "ui/smalldialogs/transfer_mode_window.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>

namespace {

// Searches the application's top-level windows, since the opener hands back no pointer. A viewer
// that was closed but still exists is passed over as not visible, so nullptr means that none is on
// screen.
TZwischenablage* ShownViewer() {
  TZwischenablage* found = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* viewer = dynamic_cast<TZwischenablage*>(window); viewer && viewer->isVisible()) found = viewer;
  return found;
}

class SmallDialogsOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallProgramWindows(); }
  // Windows, hooks and factories set here are process-wide, so each is taken back before the next
  // test.
  void TearDown() override {
    ForgetNonModalWindows();
    TFormVorgaben::SetShowHook({});
    TFDevice::SetShowHook({});
    SetChartSizeDialog({});
    SetRegistryStoreFactory({});
    SetWindowFactory(nullptr);
  }
  OptionsGuard options_;
};

}  // namespace

// The first argument says that a picture is there, the second that text is. Four calls go through
// the combinations, and the viewer is closed before each further one so that reopening is really
// tested.
TEST_F(SmallDialogsOpeningTest, TheClipboardViewerOpensOnceInTheModeTheClipboardAsks) {
  EXPECT_TRUE(Windows().Provides(QStringLiteral("TZwischenablage")));
  QGuiApplication::clipboard()->setText(QStringLiteral("Notiz"));
  ASSERT_TRUE(Zwischenablageffnen1Click(false, true));
  TZwischenablage* viewer = ShownViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Zwischenablage-Viewer"));
  EXPECT_EQ(viewer->parentWidget(), nullptr);  // a window of its own
  EXPECT_TRUE(viewer->TextMode);
  EXPECT_EQ(viewer->RichEdit1->toPlainText(), QStringLiteral("Notiz"));

  // Closed and opened again with a picture: the same viewer, now the picture.
  viewer->close();
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(picture);
  ASSERT_TRUE(Zwischenablageffnen1Click(true, false));
  // Comparing pointers shows that closing only hid the viewer. The test relies on this, as it goes
  // on using the pointer taken at the first opening.
  EXPECT_EQ(ShownViewer(), viewer);
  EXPECT_FALSE(viewer->TextMode);
  EXPECT_FALSE(viewer->ScrollBox1->isHidden());
  EXPECT_EQ(viewer->PictureSize(), QSize(30, 20));

  // Text and picture together: the text comes first.
  viewer->close();
  // The clipboard takes ownership in setMimeData, so the object is not deleted here.
  auto* both = new QMimeData;
  both->setText(QStringLiteral("Bildunterschrift"));
  both->setImageData(picture);
  QGuiApplication::clipboard()->setMimeData(both);
  ASSERT_TRUE(Zwischenablageffnen1Click(true, true));
  EXPECT_EQ(ShownViewer(), viewer);
  EXPECT_TRUE(viewer->TextMode);
  EXPECT_FALSE(viewer->RichEdit1->isHidden());
  EXPECT_TRUE(viewer->ScrollBox1->isHidden());
  EXPECT_EQ(viewer->RichEdit1->toPlainText(), QStringLiteral("Bildunterschrift"));

  // An empty clipboard opens nothing.
  viewer->close();
  // The clipboard still holds the text and picture from above; the two false flags alone make the
  // call refuse.
  EXPECT_FALSE(Zwischenablageffnen1Click(false, false));
  EXPECT_EQ(ShownViewer(), nullptr);
}

// Each value is judged on its own: the width of 2500 from Edit2 is accepted, while the height of
// 299 from Edit1 is dropped and the old 600 stays.
TEST_F(SmallDialogsOpeningTest, DefineOpensTheSizePresetAndKeepsOnlyValuesInRange) {
  Options.CustomChartWidth = 850;
  Options.CustomChartHeight = 600;
  int shown = 0;
  TFormVorgaben::SetShowHook([&shown](TFormVorgaben& dialog) {
    ++shown;
    dialog.Edit2->setText(QStringLiteral("2500"));
    dialog.Edit1->setText(QStringLiteral("299"));
    dialog.FlatButton1->click();
  });
  Definieren1Click();
  // The dialog has already run when the command returns, so the counter and Options can be read at
  // once.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Options.CustomChartWidth, 2500);
  EXPECT_EQ(Options.CustomChartHeight, 600);
}

// Asks three times in a row. Each answer depends on what the call before it stored, so the order
// of the steps matters.
TEST_F(SmallDialogsOpeningTest, TheReadOutAsksTheTransferModeAndFollowsTheChoice) {
  auto data = std::make_shared<MemoryRegistryData>();
  // Each store is new but works on the same shared data, which is how a choice made in one call
  // reaches the next.
  SetRegistryStoreFactory([data] { return std::make_unique<MemoryRegistryStore>(data); });
  TFormTrailvex form;
  FormRawDataHost host(form);
  int preselected = -1;
  TFDevice::SetShowHook([&preselected](TFDevice& dialog) {
    // Noted before the click, so it is the entry the dialog itself preselected.
    preselected = dialog.SelectedItem();
    dialog.Button1->click();
  });
  // No "CDev" yet: Polar.
  EXPECT_EQ(host.ChooseTransferMode(), DeviceReadoutWay::PolarDevice);
  EXPECT_EQ(preselected, 2);

  TFDevice::SetShowHook([](TFDevice& dialog) {
    dialog.SelectItem(3);
    dialog.Button1->click();
  });
  EXPECT_EQ(host.ChooseTransferMode(), DeviceReadoutWay::GpsTool);
  // The choice is kept for the next time; cancelling reads out nothing.
  TFDevice::SetShowHook([&preselected](TFDevice& dialog) {
    preselected = dialog.SelectedItem();
    dialog.Button2->click();
  });
  EXPECT_EQ(host.ChooseTransferMode(), DeviceReadoutWay::None);
  // The 3 can only come from the stored choice, since this hook selects nothing and the
  // preselection without one was 2.
  EXPECT_EQ(preselected, 3);

  // Indexes outside 0 to 3 map to None: 4 lies just past the last entry, and -1 is what Qt lists
  // report for no selection.
  const struct {
    int index;
    DeviceReadoutWay way;
  } ways[] = {{0, DeviceReadoutWay::ClassicDialog}, {1, DeviceReadoutWay::Hac5Dialog},
              {2, DeviceReadoutWay::PolarDevice},   {3, DeviceReadoutWay::GpsTool},
              {4, DeviceReadoutWay::None},          {-1, DeviceReadoutWay::None}};
  for (const auto& w : ways) EXPECT_EQ(TransferModeWay(w.index), w.way) << w.index;
}
