// The "&Hilfe" buttons of the tour database's windows open the program's
// help page at the anchor of their context.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/help_page.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/user_profile.h"
#include "platform/shell.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "tourdb/balance/year_page.h"
#include "tourdb/exchange/database_sync_dialog.h"
#include "tourdb/exchange/signature_dialog.h"
#include "tourdb/exchange/users_dialog.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/reports/band_report.h"
#include "tourdb/reports/report_preview.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>

namespace {

// Stands in for the system's shell: it records each URL and reports success instead of opening a
// browser. It registers itself on construction and unregisters on destruction, so only one should
// exist at a time.
class UrlShell : public ShellService {
 public:
  UrlShell() { SetShellService(this); }
  ~UrlShell() override { SetShellService(nullptr); }
  bool OpenUrl(const QUrl& url) override {
    urls << url;
    return true;
  }
  QList<QUrl> urls;
};

// A report source just large enough to construct a preview: one page of 210 x 297 mm with nothing
// painted on it.
class NoPages : public ReportPageSource {
 public:
  int PageCount() const override { return 1; }
  QSizeF PageSizeMm() const override { return QSizeF(210, 297); }
  void PaintPage(QPainter&, int, double) const override {}
};

// Holds a complete main window, because the help buttons of the separate windows work through what
// it sets up. The recording shell then shows which page and anchor a click asked for.
class TourDatabaseHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    AllocateRecordingModel();
    guard_.emplace();
    Options.BaseFolder = dir_.path() + QLatin1Char('/');
    Options.DatasFolder = dir_.path() + QStringLiteral("/datas/");
    Options.WorkFolder = dir_.path() + QStringLiteral("/work/");
    const QString ini = dir_.filePath(QStringLiteral("settings.ini"));
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    SetHelpFolder(dir_.filePath(QStringLiteral("help")));
    // Made last, once the options, the settings maker and the help folder it may rely on are in
    // place.
    form_ = std::make_unique<TFormTrailvex>();
  }
  void TearDown() override {
    // The main window goes first, while the model and the settings maker still exist.
    form_.reset();
    SetHelpFolder(QString());
    SetTourDbSettingsMaker(nullptr);
    guard_.reset();
    MakeFree();
  }

  // Clicks the button and answers the anchor the help page was opened at.
  QString AnchorOf(QAbstractButton* button) {
    // Each failure comes back as a text in brackets instead of an assertion. It can't equal an
    // anchor, so the caller's comparison fails and its message names the step that went wrong.
    if (!button) return QStringLiteral("(no button)");
    // Drops the URLs of earlier clicks, so the count below belongs to this button alone.
    shell_.urls.clear();
    button->click();
    // Exactly one URL is required: zero means the button isn't connected, two or more that it is
    // handled twice.
    if (shell_.urls.size() != 1) return QStringLiteral("(opened %1 times)").arg(shell_.urls.size());
    QFile page(shell_.urls[0].toLocalFile());
    if (!page.open(QIODevice::ReadOnly)) return QStringLiteral("(no page)");
    const QString anchor = shell_.urls[0].fragment();
    // The fragment alone would prove little, as a browser ignores an unknown one. The page must
    // hold the element too: for "karte" the text id="karte" is searched.
    if (!QString::fromUtf8(page.readAll()).contains(QStringLiteral("id=\"%1\"").arg(anchor)))
      return QStringLiteral("(no anchor %1 in the page)").arg(anchor);
    return anchor;
  }

  QTemporaryDir dir_;
  FakeDialogService dialogs_;
  // Declared before the form, so it is destroyed after it and the form never outlives its shell
  // service.
  UrlShell shell_;
  std::unique_ptr<TFormTrailvex> form_;
  std::optional<OptionsGuard> guard_;
};

TEST_F(TourDatabaseHelpTest, EveryHelpButtonOpensItsContextsAnchor) {
  TFormTourenDaten window;
  // Finds a button by object name below the given page. An unknown name gives null, which AnchorOf
  // reports as "(no button)".
  auto pageButton = [&window](TourDbPage page, const char* name) {
    return window.Page(page)->findChild<QAbstractButton*>(QLatin1String(name));
  };
  // The buttons are looked up while the table is being built and belong to the window, which
  // therefore has to outlive the loop.
  const struct {
    const char* label;
    QAbstractButton* button;
    const char* anchor;
  } pages[] = {
      {"tour entry", pageButton(TourDbPage::Tourendaten, "Hilfe"), "tourendaten"},
      {"totals", pageButton(TourDbPage::TotalDaten, "BitBtn3"), "gesamtdaten"},
      {"log view", pageButton(TourDbPage::Logview, "BitBtn17"), "logview"},
      {"import/export", pageButton(TourDbPage::IMEX, "BitBtn21"), "import-export"},
      {"map page", pageButton(TourDbPage::Karte, "BitBtn5"), "karte"},
  };
  // EXPECT keeps the loop going after a mismatch, and the label tells which page it was.
  for (const auto& c : pages) EXPECT_EQ(AnchorOf(c.button), QString::fromLatin1(c.anchor)) << c.label;

  // The year page comes into the window from the main window's opening; made
  // here on its own.
  TYearPage year;
  EXPECT_EQ(AnchorOf(year.BitBtn19), QStringLiteral("jahresbilanz"));
  TDAbgleich sync;
  EXPECT_EQ(AnchorOf(sync.findChild<QAbstractButton*>(QStringLiteral("FlatButton4"))), QStringLiteral("abgleich"));
  // The dialog has two help buttons, and both lead to the same anchor.
  EXPECT_EQ(AnchorOf(sync.findChild<QAbstractButton*>(QStringLiteral("FlatButton4b"))), QStringLiteral("abgleich"));
  // Declared before the dialog that receives it, so it is destroyed after the dialog.
  TUserProfile profile;
  TFormUserwahl users(profile);
  EXPECT_EQ(AnchorOf(users.findChild<QAbstractButton*>(QStringLiteral("FlatButton3"))), QStringLiteral("benutzer"));
  NoPages report;
  TFormQRPrev preview(report);
  EXPECT_EQ(AnchorOf(preview.findChild<QAbstractButton*>(QStringLiteral("RxSpeedButton1"))),
            QStringLiteral("druckvorschau"));
  TFormSigEin signature;
  EXPECT_EQ(AnchorOf(signature.findChild<QAbstractButton*>(QStringLiteral("BitBtn1"))), QStringLiteral("signatur"));
}

}  // namespace
