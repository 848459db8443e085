// The main window and the report preview: closing the program while a
// preview is open closes the preview and refuses this one close; the
// preview hides the main window's tool bar and names its PDF files as the
// PDF commands do.
#include "mainwindow/app/program_session.h"
#include "mainwindow/app/program_start.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/print/pdf_output.h"
#include "model/options.h"
#include "platform/registry_store.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/temporary_home.h"
#include "tourdb/reports/report_preview.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QToolBar>
#include <optional>

namespace {

// The temporary home and the fake dialogs are members, so they are in place before a test starts
// its session and outlive it.
class ReportPreviewCloseTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home_.isValid()); }
  // The tests' hooks capture local variables by reference; clearing the hook keeps a later preview
  // from calling into a finished test.
  void TearDown() override { TFormQRPrev::SetShowHook({}); }

  TemporaryHome home_;
  FakeDialogService dialogs_;
};

// Builds the smallest report that can be previewed: one detail band, 10 high, with a single text.
// Prepare comes last, after the band has its item.
BandReport OnePage() {
  BandReport report;
  report.Detail.name = QStringLiteral("Zeile");
  report.Detail.height = 10;
  report.Detail.items.append(ReportItem::Text(QStringLiteral("Text"), 0, 0, QStringLiteral("Bericht"), 10));
  report.Prepare();
  return report;
}

TEST_F(ReportPreviewCloseTest, AnOpenPreviewIsClosedAndTheCloseRefusedOnce) {
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  TFormTrailvex& form = session.Form();
  ASSERT_TRUE(form.CloseQuery);

  BandReport report = OnePage();
  // The start values are the opposite of what is expected, so a hook that never runs fails the
  // test too.
  bool firstAnswer = true;
  bool previewGone = false;
  bool secondAnswer = false;
  // Runs while the preview is open. The first query closes the preview and answers false; the
  // second finds no preview left and answers true. The instance is checked between the two,
  // because only there does it show that the first query did the closing.
  TFormQRPrev::SetShowHook([&](TFormQRPrev&) {
    firstAnswer = form.CloseQuery();
    previewGone = TFormQRPrev::Instance() == nullptr;
    secondAnswer = form.CloseQuery();
  });
  ASSERT_TRUE(PreviewReport(report));
  EXPECT_FALSE(firstAnswer);
  EXPECT_TRUE(previewGone);
  EXPECT_TRUE(secondAnswer);
  session.Finish();
}

TEST_F(ReportPreviewCloseTest, ThePreviewHidesTheToolbarAndUsesTheProgramsPdfNames) {
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  TFormTrailvex& form = session.Form();
  ASSERT_NE(form.Toolbar, nullptr);
  // Shown explicitly, so that an invisible tool bar inside the hook is the preview's doing and not
  // the starting state.
  form.Toolbar->setVisible(true);

  Options.WorkFolder = home_.filePath(QStringLiteral("Arbeit")) + QLatin1Char('/');
  EXPECT_EQ(ReportPdfFileName(2, QStringLiteral("Runde.kvq")), PdfFileName(2, QStringLiteral("Runde.kvq")));
  // With kind 2, Runde.kvq becomes R_Runde.pdf in the PDF folder: prefix added, extension
  // replaced.
  EXPECT_TRUE(ReportPdfFileName(2, QStringLiteral("Runde.kvq")).endsWith(QStringLiteral("PDF/R_Runde.pdf")));

  BandReport report = OnePage();
  bool hiddenWhileOpen = false;
  // Only the hook can see the hidden state, since the tool bar is back once PreviewReport returns.
  TFormQRPrev::SetShowHook([&](TFormQRPrev&) { hiddenWhileOpen = !form.Toolbar->isVisible(); });
  ASSERT_TRUE(PreviewReport(report));
  EXPECT_TRUE(hiddenWhileOpen);
  EXPECT_TRUE(form.Toolbar->isVisible());
  session.Finish();
}

}  // namespace
