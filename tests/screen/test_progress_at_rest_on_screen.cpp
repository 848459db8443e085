// The main window's progress bar shows only while work runs: after the
// import/export page's "Signatur einsehen" and "Importieren" have unpacked
// an archive, the status bar shows no bar while the program waits. And the
// page's own remaining-time row is off the screen while a box tells the
// result of its ZIP work.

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
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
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

// While the box that tells the result of "Signatur einsehen", "Importieren"
// or "Export" is up, the screen no longer shows the page's "Geschätzte
// Dauer:" where it stood during the ZIP work, nor its bar.
TEST_F(ProgressAtRestOnScreenTest, TheResultBoxesShowNoRemainingTimeBehindThem) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  const QString archive = Archive();

  TImportExportPage* page = nullptr;
  QImage duringWork;  // "Geschätzte Dauer:" on the screen while the work ran
  QImage atBox;       // the same place while the result box is up
  bool barAtBox = true;
  QString boxText;
  const auto atResult = [&](const QString& text) {
    if (!page || !atBox.isNull()) return;
    QWidget* window = page->window();
    ASSERT_TRUE(screen::WaitForRepaint(window));
    atBox = screen::ShownPixels(page->Label124);
    barAtBox = page->ProgressBar2->isVisible() || page->Label124->isVisible() || page->Label123->isVisible();
    boxText = text;
  };
  dialogs_.whenShown = [&](const FakeDialogService::Shown& box) { atResult(box.text); };
  TFormSigEin::SetShowHook([&](TFormSigEin& dialog) {
    if (dialog.Button1->isHidden()) {  // the signature of an archive
      // What the page shows beside and behind the dialog.
      const QString caption = dialog.windowTitle();
      dialog.hide();
      atResult(caption);
      dialog.reject();
      return;
    }
    dialog.Edit1->setText(QStringLiteral("Anna"));
    dialog.Edit2->setText(QStringLiteral("anna@example.org"));
    dialog.Edit5->setText(QStringLiteral("Alpen"));
    dialog.Memo1->setPlainText(QStringLiteral("Kommentar"));
    dialog.Button1Click();
  });

  const struct {
    const char* button;
    const char* box;  // the start of the result box's text
  } commands[] = {
      {"BImSig", "Signatur"}, {"BImImport", "Dateien extrahiert = "}, {"BImExport", "Dateien hinzugefügt = "}};
  for (const auto& command : commands) {
    SCOPED_TRACE(command.button);
    duringWork = atBox = QImage();
    boxText.clear();
    barAtBox = true;
    dialogs_.files.enqueue(archive);
    bool opened = false;
    TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
      opened = true;
      ASSERT_TRUE(screen::WaitExposed(&window));
      page = dynamic_cast<TImportExportPage*>(window.Page(TourDbPage::IMEX));
      ASSERT_NE(page, nullptr);
      auto* click = window.findChild<QPushButton*>(QLatin1String(command.button));
      ASSERT_NE(click, nullptr);
      ASSERT_TRUE(screen::PumpUntil([click] { return click->isVisible(); }));
      // The export takes the record set the import brought.
      const int set = page->ComboBox2->findText(QStringLiteral("Fremd.dat"), Qt::MatchFixedString);
      if (set >= 0) page->ComboBox2->setCurrentIndex(set);
      QObject::connect(page->ProgressBar2, &QProgressBar::valueChanged, page, [&](int value) {
        if (!duringWork.isNull() || value <= page->ProgressBar2->minimum() || !page->Label124->isVisible()) return;
        ASSERT_TRUE(screen::WaitForRepaint(page->window()));
        duringWork = screen::ShownPixels(page->Label124);
      });
      UserClick(click);
      page = nullptr;
      window.reject();
    });
    QAction* open = form.Command(QStringLiteral("Datensatzexportieren1"));
    ASSERT_NE(open, nullptr);
    open->trigger();
    ASSERT_TRUE(opened);
    QStringList said;
    for (const FakeDialogService::Shown& message : dialogs_.messages) said << message.text;
    ASSERT_TRUE(boxText.contains(QString::fromUtf8(command.box)))
        << "box: " << boxText.toStdString() << "; said: " << said.join(QStringLiteral(" | ")).toStdString();
    ASSERT_FALSE(duringWork.isNull()) << "the ZIP work never showed its remaining time";
    // The label's text was on the screen during the work ...
    QSet<QRgb> colours;
    for (int y = 0; y < duringWork.height(); ++y)
      for (int x = 0; x < duringWork.width(); ++x) colours.insert(duringWork.pixel(x, y));
    EXPECT_GT(colours.size(), 2) << "no text where \"Geschätzte Dauer:\" stood";
    // ... and is no longer there behind the box.
    EXPECT_GT(screen::ChangedPixels(duringWork, atBox), 0) << "\"Geschätzte Dauer:\" still shows behind the box";
    EXPECT_FALSE(barAtBox);
  }
  dialogs_.whenShown = {};
}

}  // namespace
