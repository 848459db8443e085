#include "ui/clipboard/clipboard_viewer.h"

#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/mouse_events.h"
#include "support/options_guard.h"
#include "support/recording_shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

QImage Picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  return image;
}

void Type(QWidget* window, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(window, &press);
}

// The lightness of a button's darkest pixel as the screen shows it: a greyed
// button has no dark pixel.
int Darkest(QToolButton* button) {
  const QImage image = button->grab().toImage();
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, image.pixelColor(x, y).lightness());
  return darkest;
}

class ClipboardViewerTest : public ::testing::Test {
 protected:
  OptionsGuard options_;
};

}  // namespace

TEST_F(ClipboardViewerTest, PictureModeShowsTheClipboardPictureAndZoomsBackToTheStartSize) {
  QGuiApplication::clipboard()->setImage(Picture(100, 80));
  TZwischenablage viewer;
  viewer.ShowViewer();
  EXPECT_TRUE(viewer.isVisible());
  EXPECT_FALSE(viewer.ScrollBox1->isHidden());
  EXPECT_TRUE(viewer.RichEdit1->isHidden());
  EXPECT_FALSE(viewer.RxSpeedButton10->isHidden());  // the editor works on pictures
  EXPECT_EQ(viewer.PictureSize(), QSize(100, 80));
  EXPECT_EQ(viewer.StartWidth, 100);
  EXPECT_EQ(viewer.StartHeight, 80);
  EXPECT_EQ(viewer.Image1->pixmap().toImage().pixelColor(50, 40), QColor(Qt::darkGreen));

  viewer.RxSpeedButton3->click();
  EXPECT_EQ(viewer.PictureSize(), QSize(110, 88));
  viewer.RxSpeedButton4->click();
  EXPECT_EQ(viewer.PictureSize(), QSize(100, 80));

  // The keys do the same, letters in either case.
  Type(&viewer, Qt::Key_Plus, QStringLiteral("+"));
  Type(&viewer, Qt::Key_Plus, QStringLiteral("+"));
  EXPECT_EQ(viewer.PictureSize(), QSize(121, 97));
  Type(&viewer, Qt::Key_D, QStringLiteral("d"));
  EXPECT_EQ(viewer.PictureSize(), QSize(100, 80));
  Type(&viewer, Qt::Key_Minus, QStringLiteral("-"));
  EXPECT_EQ(viewer.PictureSize(), QSize(91, 73));

  // F: the window fits the picture with its margin; A: the picture fits the window.
  // (The tool column keeps the window from getting lower than itself.)
  Type(&viewer, Qt::Key_F, QStringLiteral("F"));
  EXPECT_EQ(viewer.size(), QSize(91 + 45, 73 + 45).expandedTo(viewer.minimumSizeHint()));
  EXPECT_EQ(viewer.width(), 91 + 45);
  viewer.resize(500, 300);
  Type(&viewer, Qt::Key_A, QStringLiteral("a"));
  EXPECT_EQ(viewer.PictureSize().width(), 500 - 37);
  EXPECT_LE(viewer.PictureSize().height(), 300);
  EXPECT_GT(viewer.PictureSize().height(), 280);

  Type(&viewer, Qt::Key_Escape, QString());
  EXPECT_FALSE(viewer.isVisible());
}

TEST_F(ClipboardViewerTest, ZoomedSidesAreRounded) {
  const struct {
    int side;
    double factor;
    int zoomed;
  } cases[] = {{100, 1.1, 110}, {80, 1.1, 88}, {88, 0.9090909090909090909, 80}, {5, 1.1, 6}, {0, 1.1, 0}};
  for (const auto& c : cases) EXPECT_EQ(ZoomedSide(c.side, c.factor), c.zoomed) << c.side << " x " << c.factor;
}

TEST_F(ClipboardViewerTest, TextModeShowsTheTextAndDisablesThePictureButtons) {
  QGuiApplication::clipboard()->setText(QStringLiteral("Erste Zeile\nZweite Zeile"));
  TZwischenablage viewer;
  viewer.TextMode = true;
  viewer.ShowViewer();
  EXPECT_FALSE(viewer.RichEdit1->isHidden());
  EXPECT_TRUE(viewer.ScrollBox1->isHidden());
  EXPECT_TRUE(viewer.RichEdit1->isReadOnly());
  EXPECT_EQ(viewer.RichEdit1->toPlainText(), QStringLiteral("Erste Zeile\nZweite Zeile"));
  EXPECT_TRUE(viewer.RxSpeedButton10->isHidden());
  for (QToolButton* button : {viewer.RxSpeedButton1, viewer.RxSpeedButton2, viewer.RxSpeedButton5,
                              viewer.RxSpeedButton3, viewer.RxSpeedButton4})
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  EXPECT_TRUE(viewer.RxSpeedButton6->isEnabled());
  const QSize before = viewer.PictureSize();
  Type(&viewer, Qt::Key_Plus, QStringLiteral("+"));
  EXPECT_EQ(viewer.PictureSize(), before);

  // "Alles markieren" then "Kopieren" puts the text back on the clipboard.
  QGuiApplication::clipboard()->clear();
  for (QAction* action : viewer.PopupMenu1->actions())
    if (action->objectName() == QLatin1String("AllesMarkieren1")) action->trigger();
  for (QAction* action : viewer.PopupMenu1->actions())
    if (action->objectName() == QLatin1String("TextKopieren1")) action->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Erste Zeile\nZweite Zeile"));

  // The content is read at every show: a closed viewer shows the new text.
  viewer.close();
  QGuiApplication::clipboard()->setText(QStringLiteral("Neu"));
  viewer.ShowViewer();
  EXPECT_EQ(viewer.RichEdit1->toPlainText(), QStringLiteral("Neu"));
}

// Of the two on-top buttons the one in force is drawn normally and the other
// greyed; a click on the greyed one switches, and the two change looks.
TEST_F(ClipboardViewerTest, OnTopWritesTheSettingAndTransparencyToggles) {
  Options.ClipboardViewMode = 0;
  QGuiApplication::clipboard()->setImage(Picture(40, 30));
  TZwischenablage viewer;
  viewer.ShowViewer();
  EXPECT_FALSE(viewer.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  const int normal = Darkest(viewer.RxSpeedButton8);
  EXPECT_LT(normal, 100);
  EXPECT_GT(Darkest(viewer.RxSpeedButton7), normal + 50);

  QTest::mouseClick(viewer.RxSpeedButton7, Qt::LeftButton);
  EXPECT_EQ(Options.ClipboardViewMode, 1);
  EXPECT_TRUE(viewer.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(viewer.isVisible());
  EXPECT_LT(Darkest(viewer.RxSpeedButton7), 100);
  EXPECT_GT(Darkest(viewer.RxSpeedButton8), Darkest(viewer.RxSpeedButton7) + 50);

  QTest::mouseClick(viewer.RxSpeedButton8, Qt::LeftButton);
  EXPECT_EQ(Options.ClipboardViewMode, 0);
  EXPECT_FALSE(viewer.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(Darkest(viewer.RxSpeedButton8), normal);

  // A viewer shown while the setting is on stays on top from the start.
  Options.ClipboardViewMode = 1;
  TZwischenablage second;
  second.ShowViewer();
  EXPECT_TRUE(second.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  viewer.RxSpeedButton9->click();
  EXPECT_TRUE(viewer.Transparent());
  EXPECT_NEAR(viewer.windowOpacity(), 190 / 255.0, 0.01);
  viewer.RxSpeedButton9->click();
  EXPECT_FALSE(viewer.Transparent());
  EXPECT_DOUBLE_EQ(viewer.windowOpacity(), 1.0);
}

TEST_F(ClipboardViewerTest, DraggingWithTheLeftButtonScrollsThePicture) {
  QGuiApplication::clipboard()->setImage(Picture(2000, 1500));
  TZwischenablage viewer;
  viewer.resize(400, 300);
  viewer.ShowViewer();
  QScrollBar* horizontal = viewer.ScrollBox1->horizontalScrollBar();
  QScrollBar* vertical = viewer.ScrollBox1->verticalScrollBar();
  horizontal->setValue(100);
  vertical->setValue(100);
  Press(viewer.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  EXPECT_EQ(viewer.Image1->cursor().shape(), Qt::ClosedHandCursor);
  // The picture follows the mouse: 40 left and 30 up scrolls right and down.
  const QPoint topLeft = viewer.Image1->pos();
  SendMove(viewer.Image1, QPoint(260, 270), Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(horizontal->value(), 140);
  EXPECT_EQ(vertical->value(), 130);
  // The next move counts from where the mouse is now, the picture having moved.
  const QPoint moved = viewer.Image1->pos() - topLeft;
  SendMove(viewer.Image1, QPoint(260, 270) - moved + QPoint(10, 0), Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(horizontal->value(), 130);
  EXPECT_EQ(vertical->value(), 130);
  // Without a button, or with a key held, nothing scrolls.
  SendMove(viewer.Image1, QPoint(10, 10), Qt::NoButton, Qt::NoModifier);
  SendMove(viewer.Image1, QPoint(100, 100), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(horizontal->value(), 130);
  Release(viewer.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  EXPECT_EQ(viewer.Image1->cursor().shape(), Qt::ArrowCursor);

  // Ctrl with the left button zooms in, with the right button out.
  Press(viewer.Image1, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
  EXPECT_EQ(viewer.PictureSize(), QSize(2200, 1650));
  Press(viewer.Image1, Qt::RightButton, Qt::ControlModifier, QPoint(5, 5));
  EXPECT_EQ(viewer.PictureSize(), QSize(2000, 1500));
}

TEST_F(ClipboardViewerTest, TheEditorButtonStartsTheConfiguredEditorOrSaysItCannot) {
  RecordingShell shell;
  FakeDialogService dialogs;
  Options.ImageEditor = QStringLiteral("\"/opt/paint/bin/paint\"");
  TZwischenablage viewer;
  EXPECT_TRUE(viewer.StartImageEditor());
  EXPECT_EQ(shell.started, QStringList{QStringLiteral("/opt/paint/bin/paint")});
  EXPECT_TRUE(shell.startArguments.value(0).isEmpty());
  EXPECT_TRUE(dialogs.messages.isEmpty());

  shell.answer = false;
  EXPECT_FALSE(viewer.StartImageEditor());
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Bildbearbeitungsprogramm konnte nicht aufgerufen werden"));
}
