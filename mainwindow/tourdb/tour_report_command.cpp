#include "mainwindow/tourdb/tour_report_command.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/profile_canvas.h"
#include "mainwindow/print/printing.h"
#include "mainwindow/tourdb/balance_chart_drawing.h"
#include "model/derived_series.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/dialog_service.h"
#include "tourdb/reports/report_preview.h"
#include "tourdb/reports/tour_analysis.h"
#include "tourdb/reports/tour_report.h"
#include "tourdb/reports/year_report_form.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTabBar>
#include <QTemporaryDir>

#include <exception>
#include <optional>

namespace {

std::function<void(const ReportPageSource&)>& PagesHook() {
  static std::function<void(const ReportPageSource&)> hook;
  return hook;
}

// The chart size of the main window for the report's drawing; the sizes
// are stored settings, so they go back on every way out, errors included.
class ChartSizeGuard {
 public:
  ChartSizeGuard(TFormTrailvex& form, int width, int height, std::function<void()> redraw)
      : form_(form), width_(Options.ChartWidth), height_(Options.ChartHeight), redraw_(std::move(redraw)) {
    Options.ChartWidth = quint16(width);
    Options.ChartHeight = quint16(height);
  }
  ~ChartSizeGuard() {
    Options.ChartWidth = width_;
    Options.ChartHeight = height_;
    try {
      form_.ProofMode(false);
      if (redraw_) redraw_();
    } catch (...) {
      // The sizes are back; a failed redraw must not leave the destructor.
    }
  }
  ChartSizeGuard(const ChartSizeGuard&) = delete;
  ChartSizeGuard& operator=(const ChartSizeGuard&) = delete;

 private:
  TFormTrailvex& form_;
  quint16 width_;
  quint16 height_;
  std::function<void()> redraw_;
};

// Busy, hourglass and the hidden profile picture for the time of a report.
class ReportScope {
 public:
  explicit ReportScope(TFormTrailvex& form) : form_(form) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (form_.Profil) form_.Profil->hide();
  }
  ~ReportScope() {
    if (form_.Profil) form_.Profil->show();
    QApplication::restoreOverrideCursor();
    form_.raise();
    form_.activateWindow();
  }

 private:
  TFormTrailvex& form_;
};

void DrawProfile(TFormTrailvex& form) {
  if (form.IsCommandChecked(QStringLiteral("N3DProfil1")))
    form.DrawProfile3D();
  else
    form.DrawProfile2D();
}

// The main window's picture as the report takes it: straight, or through a
// file for printers that print copied pictures badly. The file lives in a
// private temporary folder, never in one that other commands clear.
QImage ReportPicture(const QImage& picture) {
  if (!Options.PrintFix) return picture.copy();
  QTemporaryDir temp;
  if (!temp.isValid()) return picture.copy();
  const QString file = temp.filePath(QStringLiteral("img1.bmp"));
  if (!picture.save(file, "BMP")) return picture.copy();
  QImage loaded(file);
  return loaded.isNull() ? picture.copy() : loaded;
}

bool Preview(const ReportPageSource& pages) {
  if (PagesHook()) PagesHook()(pages);
  return PreviewReport(pages);
}

// The year report form's page for the preview.
class YearReportPages : public ReportPageSource {
 public:
  explicit YearReportPages(const TYearReportForm& form) : form_(form) {}
  int PageCount() const override { return 1; }
  QSizeF PageSizeMm() const override { return {TYearReportForm::PageWidthMm, TYearReportForm::PageHeightMm}; }
  void PaintPage(QPainter& painter, int, double pixelsPerMm) const override {
    form_.PaintPage(painter,
                    QSizeF(TYearReportForm::PageWidthMm * pixelsPerMm, TYearReportForm::PageHeightMm * pixelsPerMm));
  }

 private:
  const TYearReportForm& form_;
};

void ChartReport(TFormTrailvex& form, int tab) {
  ReportScope scope(form);
  TYearReportForm report;
  const auto draw = [&form, tab](bool withHeading) {
    switch (tab) {
      case 1:
        form.DrawYearBalance(withHeading);
        break;
      case 2:
        form.DrawMonthBalance(withHeading);
        break;
      default:
        form.DrawDayDetails(withHeading);
        break;
    }
  };
  ChartSizeGuard sizes(form, 880, 540, [draw] { draw(true); });
  form.ProofMode(false);
  {
    // The chart routines write their figures into the report form while
    // they draw without their heading.
    struct LabelsTarget {
      explicit LabelsTarget(TBalanceReportLabels* labels) {
        SetBalanceReportLabelsTarget([labels] { return labels; });
      }
      ~LabelsTarget() { SetBalanceReportLabelsTarget({}); }
    } target(&report.Labels);
    draw(false);
  }
  report.Image2 = ReportPicture(form.ProfilPicture());
  YearReportPages pages(report);
  Preview(pages);
}

void TourReport(TFormTrailvex& form) {
  ReportScope scope(form);
  TourReportData data;
  if (RecordingInfo) data.Info = *RecordingInfo;
  for (size_t k = 0; k < 4; ++k) data.SurfaceNames[k] = Options.SurfaceNames[k];
  data.CommentLines = CommentLines;
  data.PrintRemarks = Options.PrintNotes;
  data.ExtraInfo = Options.ReportExtraInfo;

  std::optional<ChartSizeGuard> sizes;
  if (Options.ScaleReportPictures) {
    sizes.emplace(form, 900, 600, [&form] { DrawProfile(form); });
    form.ProofMode(false);
    DrawProfile(form);
  }
  if (data.ExtraInfo) {
    int last = 0, slow = 0, longStops = 0;
    QString end;
    quint16 h = 0, m = 0, s = 0;
    ComputeStopTimes(last, slow, longStops, end, h, m, s);
    ComputeSurfaceDistances();
    TourAnalysisInput input;
    input.StopSeconds = slow;
    input.PauseSeconds = longStops;
    input.Duration = data.Info.Duration;
    input.MovingTime = data.Info.MovingTime;
    input.Distance = data.Info.Distance;
    input.SurfaceKm = Options.SurfaceDistance;
    data.Analysis = BuildTourAnalysis(input);
  }
  data.ProfilePicture = ReportPicture(form.ProfilPicture());
  const std::unique_ptr<BandReport> report = BuildTourReport(data);
  Preview(*report);
}

}  // namespace

void SetTourReportPagesHook(std::function<void(const ReportPageSource&)> hook) { PagesHook() = std::move(hook); }

void RunTourReport(TFormTrailvex& form) {
  // No printer is needed to look at a report or to write its PDF: the
  // preview asks for one when the user prints on paper.
  if (form.AnimationRunning) return;
  const int tab = form.TabSet1 ? form.TabSet1->currentIndex() : 0;
  try {
    if (tab >= 1 && tab <= 3) {
      ChartReport(form, tab);
    } else if (Options.RecordingLoaded) {
      TourReport(form);
    }
  } catch (const std::exception& e) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QString::fromUtf8(e.what()));
  }
}

void BindTourReportCommands(TFormTrailvex& form) {
  form.RegisterHandler(QStringLiteral("Report1Click"), [&form](QAction*) { RunTourReport(form); });
}
