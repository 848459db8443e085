// The about box: its texts from a fixed record, the fades, the credits panel,
// the version report and history buttons, the links, and Shift + "&Credits",
// which writes only a loaded profile file back as plain text.

#include "ui/about/about_box.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/read_list.h"
#include "support/fake_main_window.h"
#include "support/mouse_events.h"
#include "support/options_guard.h"
#include "support/recording_shell.h"
#include "ui/about/credits_panel.h"
#include "ui/about/plain_profile.h"
#include "ui/about/version_report_window.h"
#include "widgets/eyes.h"
#include "widgets/mouse_leave_label.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include "support/test_paths.h"

namespace {

// Checks the about box by calling its handlers and clicking its buttons, then reading its widgets
// and what the fake main window and shell have recorded. One fixed system record goes to both the
// about box and the version report it can open. Sources and show hooks are static, so they outlive
// a window and are set and cleared around each test. A show hook receives the window while
// ShowModal or a button click is running, which lets a test act inside the modal call.
SystemInfo FixedComputer() {
  SystemInfo info;
  info.ProductVersion = QStringLiteral("4.0");
  info.BuildText = QStringLiteral("152");
  // This is 2^31, one more than a signed 32-bit number holds. Divided by 1024 it is 2097152, which
  // the box shows as "2097,152 KB".
  info.TotalPhysical = quint64(2147483648);
  info.OsText = QStringLiteral("Debian GNU/Linux 12");
  return info;
}

class AboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    SetMakerLibraryFolder(TestMakerLibraryDir());
    TFormAboutBox::SetSystemInfoSource(FixedComputer);
    TVersionkontrolle::SetSystemInfoSource(FixedComputer);
  }
  // A hook left behind would still hold references to locals of a finished test, such as shown or
  // reports, and the next window shown would call it.
  void TearDown() override {
    SetMakerLibraryFolder(QString());
    TFormAboutBox::SetSystemInfoSource({});
    TFormAboutBox::SetShowHook({});
    TVersionkontrolle::SetSystemInfoSource({});
    TVersionkontrolle::SetShowHook({});
  }
  // The file is closed when it goes out of scope at the return, so the bytes are on disk before
  // the caller uses the path. Without the Text flag, line ends are written unchanged.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // A file that cannot be opened reads as empty, so a comparison with non-empty bytes also fails
  // when the file has gone.
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  OptionsGuard options;
  FakeMainWindow main;
  RecordingShell shell;
  QTemporaryDir dir;
};

TEST_F(AboutBoxTest, ShowsVersionSystemAndMemory) {
  Options.SmallScreen = false;
  TFormAboutBox box;
  box.SetMailAddress(QStringLiteral("support@trailvex.invalid"));
  box.FormShow();
  EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(box.ProductName->text(), QStringLiteral("Trailvex"));
  EXPECT_EQ(box.Version->text(), QStringLiteral("Version: 4.0 (bv:152)"));
  EXPECT_EQ(box.Label12->text(), QStringLiteral("Debian GNU/Linux 12"));
  EXPECT_EQ(box.Label4->text(), QStringLiteral("2097,152 KB"));
  EXPECT_EQ(box.Label1->text(), QStringLiteral("support@trailvex.invalid"));
  EXPECT_EQ(box.Label6->text(), Options.UpdateUrl);
  EXPECT_FALSE(box.Image5->pixmap().isNull());  // "BANNER" of the resource library
  EXPECT_FALSE(box.Image3->pixmap().isNull());  // "SMILI"
  // FormShow leaves the eyes at rest; they start with FormActivate and stop again when OK is
  // clicked.
  EXPECT_FALSE(box.Eyes1->Active());
  EXPECT_TRUE(box.SecretPanel1->isHidden());

  // The second box is read without a FormShow call, so its constructor must already have taken the
  // setting and filled the label.
  Options.SmallScreen = true;
  TFormAboutBox small;
  EXPECT_EQ(small.Label12->text(), QStringLiteral("Debian GNU/Linux 12 ('EEEPC')"));
}

TEST_F(AboutBoxTest, FadesInToTwoHundredFiftyTwoAndOutToZero) {
  // Steps of 4 fit these figures: 63 of them climb from 4 to 252. The way out has one entry more,
  // because it holds both 252 and 0: 252 / 4 + 1 = 64.
  const QList<int> in = AboutFadeInSteps();
  ASSERT_EQ(in.size(), 63);
  EXPECT_EQ(in.first(), 4);
  EXPECT_EQ(in.last(), 252);
  const QList<int> out = AboutFadeOutSteps();
  ASSERT_EQ(out.size(), 64);
  EXPECT_EQ(out.first(), 252);
  EXPECT_EQ(out.last(), 0);

  bool shown = false;
  TFormAboutBox::SetShowHook([&shown](TFormAboutBox& box) {
    shown = true;
    box.FormActivate();
    EXPECT_EQ(box.FadeTrace(), AboutFadeInSteps());
    EXPECT_TRUE(box.Eyes1->Active());
    // The click fades the box out before it returns. The trace then equals the outward steps
    // alone, so it must start afresh for each fade and not grow on.
    box.OKButton->click();
    EXPECT_EQ(box.FadeTrace(), AboutFadeOutSteps());
    EXPECT_FALSE(box.Eyes1->Active());
  });
  TFormAboutBox box;
  EXPECT_EQ(box.ShowModal(), TFormAboutBox::ResultOk);
  // Without this check a hook that was never called would skip the expectations inside it and the
  // test would still pass.
  EXPECT_TRUE(shown);
  EXPECT_GE(main.soundStops, 1);  // closing stops a playing sound
}

TEST_F(AboutBoxTest, CreditsScrollUntilTheEndOrAClick) {
  TFormAboutBox box;
  box.resize(500, 400);
  box.Button1Click(Qt::NoModifier);
  EXPECT_EQ(main.waves, QList<int>{2});
  EXPECT_FALSE(box.SecretPanel1->isHidden());
  EXPECT_TRUE(box.SecretPanel1->Active());
  // The text starts at the panel's height, just below its visible area, and each step lifts it by
  // one.
  const int start = box.SecretPanel1->TextTop();
  EXPECT_EQ(start, box.SecretPanel1->height());
  box.SecretPanel1->Step();
  EXPECT_EQ(box.SecretPanel1->TextTop(), start - 1);
  box.SecretPanel1MouseDown();
  EXPECT_TRUE(box.SecretPanel1->isHidden());
  EXPECT_FALSE(box.SecretPanel1->Active());

  // Played to its end, the panel goes by itself.
  box.Button1Click(Qt::NoModifier);
  // Enough steps to lift the text from the lower edge until its last line has left at the top,
  // plus one. With a height of 200 and 10 lines of 16, that is 200 + 160 + 1 = 361. The limit also
  // ends the loop if the panel never stops.
  const int steps = box.SecretPanel1->height() + box.SecretPanel1->LineHeight() * box.SecretPanel1->Lines.size() + 1;
  for (int step = 0; step < steps && box.SecretPanel1->Active(); ++step) box.SecretPanel1->Step();
  EXPECT_FALSE(box.SecretPanel1->Active());
  EXPECT_TRUE(box.SecretPanel1->isHidden());
}

TEST_F(AboutBoxTest, VersionAndHistoryButtons) {
  int reports = 0;
  TVersionkontrolle::SetShowHook([&reports](TVersionkontrolle& report) {
    ++reports;
    EXPECT_EQ(report.Cell(0, 0), QStringLiteral("TRAILVEX"));
  });
  TFormAboutBox box;
  box.Button2->click();
  EXPECT_EQ(reports, 1);
  box.Button3->click();
  EXPECT_EQ(main.helpContexts, QList<int>{105});
}

TEST_F(AboutBoxTest, LinksLightUpAndOpenTheirAddresses) {
  TFormAboutBox box;
  box.SetMailAddress(QStringLiteral("support@trailvex.invalid"));
  box.Label11MouseEnter(box.Label11);
  EXPECT_EQ(main.waves, QList<int>{11});
  EXPECT_TRUE(box.Label11->font().bold());
  EXPECT_TRUE(box.Label11->font().underline());
  // Leaving takes back only the bold face; the underline stays as the mark of a link.
  box.Label11MouseExit(box.Label11);
  EXPECT_FALSE(box.Label11->font().bold());
  EXPECT_TRUE(box.Label11->font().underline());

  box.Label1Click();
  box.Label6Click();
  box.Label11Click();
  box.MouseLeaveLabel1Click();
  box.MouseLeaveLabel2Click();
  // Stops the test here if a link opened nothing, since the lines below index the list.
  ASSERT_EQ(shell.urls.size(), 5);
  EXPECT_EQ(shell.encodedUrls[0],
            QStringLiteral("mailto:support@trailvex.invalid?subject=Some%20words%20about%20Trailvex"));
  EXPECT_EQ(shell.urls[1], QUrl(Options.UpdateUrl).toString());
  for (int link = 2; link < 5; ++link) EXPECT_TRUE(shell.urls[link].startsWith(QStringLiteral("https://")));
}

TEST_F(AboutBoxTest, HomePageLinkFallsBackToTheBuiltInAddress) {
  // Cleared before the box is built, so both the label's text and the click have to fall back.
  Options.UpdateUrl.clear();
  TFormAboutBox box;
  box.show();
  const QPoint centre = box.Label6->rect().center();
  // Real mouse events, not a call of Label6Click, so the label's connection to its handler is
  // tested too.
  Press(box.Label6, Qt::LeftButton, Qt::NoModifier, centre);
  Release(box.Label6, Qt::LeftButton, Qt::NoModifier, centre);
  ASSERT_EQ(shell.urls.size(), 1);
  EXPECT_EQ(shell.urls[0], QUrl(QString::fromLatin1(DefaultUpdateUrl)).toString());
  EXPECT_EQ(box.Label6->text(), QString::fromLatin1(DefaultUpdateUrl));
}

TEST_F(AboutBoxTest, ShiftCreditsWritesOnlyALoadedProfileFileAsPlainText) {
  // Bytes a line list would not give back: a lone LF and a character
  // outside Windows-1252's printable range.
  const QByteArray text("TrailvexDatas\r\n105\nZeile\x81\r\n");
  QByteArray stored;
  ASSERT_TRUE(CompressStream(text, stored));
  const QString profile = Write(QStringLiteral("tour.kvq"), stored);
  // Starts with 78 DA, as a zlib stream can, so these first bytes alone must not make the file
  // pass for a profile.
  const QByteArray gpx("\x78\xDA not a profile");
  const QString imported = Write(QStringLiteral("track.gpx"), gpx);

  TFormAboutBox box;
  // The two refusals come first, because the last case turns the profile on disk into plain text
  // and the compressed bytes are then gone.
  Options.RecordingLoaded = false;
  Options.ProfilePath = profile;
  box.Button1Click(Qt::ShiftModifier);
  EXPECT_EQ(Read(profile), stored);  // nothing loaded: nothing written

  Options.RecordingLoaded = true;
  Options.ProfilePath = imported;
  box.Button1Click(Qt::ShiftModifier);
  EXPECT_EQ(Read(imported), gpx);

  Options.ProfilePath = profile;
  box.Button1Click(Qt::ShiftModifier);
  EXPECT_EQ(Read(profile), text);
  EXPECT_TRUE(box.SecretPanel1->isHidden());  // no credits with Shift
  EXPECT_TRUE(main.waves.isEmpty());

  // A damaged stream leaves the file as it was.
  const QByteArray damaged("\x78\xDA\x01\x02\x03");
  const QString broken = Write(QStringLiteral("broken.KVQ"), damaged);
  // Called directly to check the result as well as the file. The file must not be cut short before
  // the whole stream has unpacked, or its bytes would be lost.
  EXPECT_FALSE(WriteProfileAsPlainText(broken));
  EXPECT_EQ(Read(broken), damaged);
}

}  // namespace
