// The day-entry viewer on the screen: every figure box shows its figure
// whole, a long tour name its beginning, the window lies on the screen, and
// a file of an unknown format is reported over the window at its full size.

#include "caption_fit.h"
#include "screen_test.h"
#include "user_steps.h"

#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/profile_files.h"
#include "support/test_files.h"
#include "tourdb/balance/day_entry_viewer.h"

#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

namespace {

// Records the viewer as the user sees it when a message comes.
class WatchingDialogs : public FakeDialogService {
 public:
  // The window is measured before the base class takes the message, because a test waiting on the
  // message list reads these fields as soon as the list fills. With no viewer on show they keep
  // their initial values, false and two invalid sizes.
  void showMessageWithButton(DialogKind kind, const QString& title, const QString& text,
                             MessageButton button) override {
    if (auto* viewer = screen::ShownWindow<TFormbilanzeintrag>()) {
      exposedAtMessage = viewer->windowHandle() && viewer->windowHandle()->isExposed();
      sizeAtMessage = viewer->size();
      wantedAtMessage = viewer->minimumSizeHint();
    }
    FakeDialogService::showMessageWithButton(kind, title, text, button);
  }
  bool exposedAtMessage = false;
  QSize sizeAtMessage;
  QSize wantedAtMessage;
};

// Each test writes a profile with Write, sets a show hook that holds its checks and then calls
// ShowDayEntry. As guard_ is a member, it exists before SetUp changes Options and is destroyed
// only after TearDown.
class DayEntryViewerOnScreenTest : public screen::ScreenTest {
 protected:
  void SetUp() override {
    screen::ScreenTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    // The trailing slash is needed: Write appends the bare file name to this folder.
    Options.ProfileFolder = dir_.filePath(QStringLiteral("profiles/"));
    Options.PreviewFolder = dir_.filePath(QStringLiteral("datapic/"));
    Options.RecordingLoaded = false;
    ASSERT_TRUE(QDir().mkpath(Options.ProfileFolder));
  }
  // The hooks capture locals of the test body by reference, so none may stay set once that body
  // has returned.
  void TearDown() override { TFormbilanzeintrag::SetShowHook({}); }

  // A failed write is recorded but the path still comes back, since gtest's ASSERT macros cannot
  // be used in a function that returns a value.
  QString Write(const QString& name, const QStringList& lines) {
    const QString path = Options.ProfileFolder + name;
    EXPECT_TRUE(WriteFile(path, ProfileText(lines)));
    return path;
  }

  OptionsGuard guard_;
  WatchingDialogs dialogs_;
  QTemporaryDir dir_;
};

const QString kLongName =
    QStringLiteral("Feierabendrunde über den Pass und zurück durch das Tal mit Umweg über den Stausee und die Alm");

TEST_F(DayEntryViewerOnScreenTest, EveryFigureShowsWholeAndALongNameItsBeginning) {
  // The widest figures a tour gives: 12.345,67 km, 107,67 km/h, five-digit
  // heights, zone times and durations of two-digit hours.
  const QString path =
      Write(QStringLiteral("weit.kvq"),
            {QStringLiteral("TrailvexDatas"), QStringLiteral("105\t12345\t300\t550\t800\t10\t200\t15"),
             QStringLiteral("120\t2500\t100\t400\t0\t0\t15,0\t10:00:00\t\t\t80\t150,0\t0\t0"), QStringLiteral("***"),
             QStringLiteral("1234567\t23456\t23455\t10767\t2338\t188\t205\t1\t88\t75\t195\t8,3\t23,5\t300\t12:02:15\t"
                            "101,57"),
             QStringLiteral("01.05.2003\t09:00:00\t12:34:56\t3\t2\t") + kLongName,
             QStringLiteral("16200\t7200\t270\t3600\t39000"), QStringLiteral("***")});
  bool checked = false;
  // An ASSERT in here leaves only the lambda. Setting checked first lets the test's last line
  // report a hook that never ran, apart from one that stopped early.
  TFormbilanzeintrag::SetShowHook([&](TFormbilanzeintrag& viewer) {
    checked = true;
    ASSERT_TRUE(screen::WaitExposed(&viewer));
    ASSERT_TRUE(screen::WaitForRepaint(&viewer));
    EXPECT_EQ(viewer.Edit19->text(), QStringLiteral("107,67"));
    // This is the text handed to ShowDayEntry below, not the 12:02:15 that stands in the file.
    EXPECT_EQ(viewer.Edit16->text(), QStringLiteral("02:02:15 h"));
    for (QLineEdit* box : viewer.findChildren<QLineEdit*>()) {
      if (box->objectName().isEmpty() || box == viewer.Edit29) continue;  // the date picker's own field
      EXPECT_FALSE(box->text().isEmpty()) << box->objectName().toStdString();
      const auto cut = screen::CutLineEditText(box);
      // The streamed text is evaluated only when the expectation fails, and then cut holds a
      // value, so dereferencing it is valid.
      EXPECT_FALSE(cut.has_value()) << box->objectName().toStdString() << " cuts \"" << box->text().toStdString()
                                    << "\": needs " << cut->Needed.width() << ", has " << cut->Room.width();
    }
    // The name is longer than its box: its beginning shows, the tooltip
    // holds it whole.
    EXPECT_TRUE(screen::CutLineEditText(viewer.Edit29).has_value());
    // A line edit scrolls to keep its cursor in sight, so position 0 is what brings the beginning
    // into view.
    EXPECT_EQ(viewer.Edit29->cursorPosition(), 0);
    EXPECT_EQ(viewer.Edit29->toolTip(), kLongName);
    const QRect area = viewer.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(viewer.frameGeometry()))
        << viewer.frameGeometry().width() << "x" << viewer.frameGeometry().height();
  });
  ShowDayEntry(path, QDate(), QStringLiteral("02:02:15 h"));
  EXPECT_TRUE(checked);
}

TEST_F(DayEntryViewerOnScreenTest, AnUnknownFormatIsReportedOverTheWindowAtItsSize) {
  const QString path = Write(QStringLiteral("fremd.kvq"), {QStringLiteral("HRMDatas"), QStringLiteral("105\t1200")});
  bool checked = false;
  TFormbilanzeintrag::SetShowHook([&](TFormbilanzeintrag& viewer) {
    checked = true;
    ASSERT_TRUE(screen::WaitUntil([this] { return !dialogs_.messages.isEmpty(); }));
    EXPECT_EQ(dialogs_.messages.first().text, QStringLiteral("Error-Code 2101: Unbekanntes Datenformat!"));
    EXPECT_TRUE(dialogs_.exposedAtMessage);
    EXPECT_GE(dialogs_.sizeAtMessage.width(), dialogs_.wantedAtMessage.width());
    EXPECT_GE(dialogs_.sizeAtMessage.height(), dialogs_.wantedAtMessage.height());
    // Backs up the two comparisons above: sizes never recorded are both -1 wide and would pass as
    // equal, but -1 is not above 300.
    EXPECT_GT(dialogs_.sizeAtMessage.width(), 300);
    ASSERT_TRUE(screen::WaitExposed(&viewer));
    EXPECT_GE(viewer.width(), viewer.minimumSizeHint().width());
    EXPECT_EQ(viewer.Edit16->text(), QStringLiteral("01:11:11"));
  });
  ShowDayEntry(path, QDate(), QStringLiteral("01:11:11"));
  EXPECT_TRUE(checked);
  // Counted after ShowDayEntry has returned, so a second message, which the look at first() would
  // not notice, fails the test.
  EXPECT_EQ(dialogs_.messages.size(), 1);
}

}  // namespace
