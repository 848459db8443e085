// The main window's progress bar shows only while work runs: after the
// import/export page's "Signatur einsehen" and "Importieren" have unpacked
// an archive, the status bar shows no bar while the program waits.

#include "program_on_screen.h"
#include "screen_test.h"
#include "user_steps.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "platform/zip_archive.h"
#include "support/fake_dialogs.h"
#include "support/profile_files.h"
#include "support/record_set_fixture.h"
#include "tourdb/exchange/import_export_page.h"
#include "tourdb/exchange/signature.h"
#include "tourdb/exchange/signature_dialog.h"
#include "tourdb/frame/tour_database_window.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>


namespace {

using screen::UserClick;

// The bytes of a record set of one tour, made as the fixture of the record
// set tests makes them.
struct RecordSetBytes : RecordSetFixture {
  static QByteArray OfOneTour(const QString& profile) {
    const TTourRecord tour = Tour(profile, 12.5, QStringLiteral("01:00:00"));
    return SetBytes(TotalsOf({tour}), {tour});
  }
};

// Counts the times a widget is shown.
class ShowCounter : public QObject {
 public:
  explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
  int Shown() const { return shown_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shown_;
    return false;
  }

 private:
  int shown_ = 0;
};

class ProgressAtRestOnScreenTest : public screen::ProgramOnScreenTest {
 protected:
  void SetUp() override {
    InstallProgramWindows();
    screen::ProgramOnScreenTest::SetUp();
  }
  void TearDown() override {
    TFormTourenDaten::SetShowHook(nullptr);
    TFormSigEin::SetShowHook(nullptr);
    screen::ProgramOnScreenTest::TearDown();
    SetWindowFactory(nullptr);
  }

  // An archive of a record set of one tour, with its profile and signature.
  QString Archive() {
    TSignature signature;
    signature.Author = QStringLiteral("Anna");
    signature.EMail = QStringLiteral("anna@example.org");
    signature.Date = QDate(2026, 3, 1);
    signature.Region = QStringLiteral("Alpen");
    signature.Comment = {QStringLiteral("Zwei Touren")};
    const QString path = QDir(home_.path()).filePath(QStringLiteral("Fremd.zip"));
    const QList<ZipSource> members{
        {QStringLiteral("Fremd.dat"), QString(), RecordSetBytes::OfOneTour(QStringLiteral("Fremd.kvq"))},
        {QStringLiteral("Fremd.kvq"), QString(), Deflated(ProfileText(SmallProfileLines(QStringLiteral("Fremd"))))},
        {QStringLiteral("Trailvex.sig"), QString(), EncodeSignature(signature)}};
    EXPECT_TRUE(CreateZipArchive(path, members, 9));
    return path;
  }

};

TEST_F(ProgressAtRestOnScreenTest, NoBarStaysAfterAnArchiveIsUnpacked) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  QProgressBar* bar = form.ProgressBar1;
  ASSERT_NE(bar, nullptr);
  ASSERT_FALSE(bar->isVisible());
  const QString archive = Archive();
  TFormSigEin::SetShowHook([](TFormSigEin& dialog) { dialog.reject(); });

  for (const char* button : {"BImSig", "BImImport"}) {
    SCOPED_TRACE(button);
    ShowCounter shown(bar);
    dialogs_.files.enqueue(archive);
    bool opened = false;
    TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
      opened = true;
      ASSERT_TRUE(screen::WaitExposed(&window));
      auto* click = window.findChild<QPushButton*>(QLatin1String(button));
      ASSERT_NE(click, nullptr);
      ASSERT_TRUE(screen::PumpUntil([click] { return click->isVisible(); }));
      UserClick(click);
      window.reject();
    });
    // "Datensatz&import-/Export..." from the main menu.
    QAction* command = form.Command(QStringLiteral("Datensatzexportieren1"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    ASSERT_TRUE(opened);
    // The archive was unpacked with the bar running, and the bar is gone.
    QStringList said;
    for (const FakeDialogService::Shown& message : dialogs_.messages) said << message.text;
    EXPECT_GE(shown.Shown(), 1) << "the unpacking never showed the bar; said: "
                                << said.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(screen::WaitForRepaint(&form));
    EXPECT_FALSE(bar->isVisible()) << "the bar stays in the status bar";
  }
}

}  // namespace
