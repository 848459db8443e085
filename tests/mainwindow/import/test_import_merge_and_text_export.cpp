// A merge and the program's own text export keep a ride's figures. An 18-km
// CM tour from 10:00 to 10:30 takes the speed and distance of a 7.2-km tour
// of ten minutes ("Touren zusammenführen"), placed before it, over its start,
// inside it, over its end or after it: the merged tour's steps count where it
// covers the loaded one, the loaded steps elsewhere, nothing falls back or
// counts twice, and the summary and the tour stored with "Übernehmen" are
// those of the merged distance. A ride exported as text ("Fahrzeit:" ...) and
// read back shows the figures it had.

#include <gtest/gtest.h>

#include "mainwindow/export/export_columns.h"
#include "mainwindow/export/text_exports.h"
#include "mainwindow/import/new_and_combine_commands.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "support/ride_figures.h"
#include "support/test_files.h"
#include "tour_store_import_test.h"
#include "ui/smalldialogs/form_merge_options.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QRadioButton>
#include <QTime>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRowSeconds = 20;

// A CM file of Rows lines 20 s apart from the time of day Start (seconds),
// StepKm a line at the speed of that step.
QByteArray CmTour(int start, int rows, double stepKm) {
  const double kmh = stepKm * 3600 / kRowSeconds;
  QString text = QStringLiteral("CMFile\t1.0\r\nTour 3\r\nCM 8.x\t3\t02.05.2010\t%1\t0\t0\t0\t0\t0\t0\r\nSek\tZeit\r\n\r\n")
                     .arg(QTime(0, 0).addSecs(start).toString(QStringLiteral("hh:mm:ss")));
  for (int i = 0; i < rows; ++i)
    text += QStringLiteral("%1\t%2\t%3\t%4\t130\t420\t0\t85\t16\r\n")
                .arg(i * kRowSeconds)
                .arg(start + i * kRowSeconds)
                .arg(QString::number(stepKm * i * 100, 'f', 1))
                .arg(QString::number(i == 0 ? 0.0 : kmh * 100, 'f', 0));
  return text.toLatin1();
}

class MergeAndTextExportTest : public TourStoreImportTest {
 protected:
  void TearDown() override {
    TFormMergeZeitV::SetShowHook({});
    ResetCombineOperations();
    TourStoreImportTest::TearDown();
  }

  // The figures of the loaded recording, for the report of a run.
  static void Report(const char* row, const char* when) {
    if (!std::getenv("RIDE_FIGURES_REPORT")) return;
    const THRMGenType& info = *RecordingInfo;
    std::printf("%-34s %-6s | %8.3f km | avg %7.2f | net %7.2f | max %7.2f | %s of %s\n", row, when, info.Distance,
                info.AvgSpeed, info.AvgMovingSpeed, info.MaxSpeed, info.MovingTime.toLatin1().constData(),
                info.Duration.toLatin1().constData());
  }
};

// The user ticks only "Geschwindigkeit" in the merge dialog (the space bar
// on each box), keeps "Uhrzeit" and clicks OK.
void ChooseSpeedAndDistance(TFormMergeZeitV& dialog) {
  dialog.show();
  QApplication::processEvents();
  // A series ticked by hand ends the automatic choice.
  for (QCheckBox* box : {dialog.chkSpeed, dialog.chkAuto, dialog.chkPuls, dialog.chkCAD, dialog.chkTemper,
                         dialog.chkAlt, dialog.chkGPS}) {
    ASSERT_NE(box, nullptr);
    const bool wanted = box == dialog.chkSpeed;
    if (box->isChecked() != wanted) {
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Space);
    }
    ASSERT_EQ(box->isChecked(), wanted) << box->objectName().toStdString();
  }
  ASSERT_TRUE(dialog.ClockTime->isChecked());
  QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
}

TEST_F(MergeAndTextExportTest, AMergedTourLaysItsStepsOntoTheLoadedDistance) {
  // The loaded tour: 10:00 to 10:30, 0.2 km a line (36 km/h), 18 km.
  constexpr int kLoadedStart = 10 * 3600;
  constexpr int kLoadedRows = 91;
  constexpr double kLoadedStep = 0.2;
  // The merged tour: ten minutes, 0.24 km a line (43.2 km/h), 7.2 km.
  constexpr int kMergedRows = 31;
  constexpr double kMergedStep = 0.24;
  struct Placement {
    const char* name;
    int start;  // of the merged tour, seconds of the day
  };
  const Placement placements[] = {
      {"before the loaded tour", 9 * 3600 + 40 * 60}, {"over its start", 9 * 3600 + 55 * 60},
      {"inside it", 10 * 3600 + 10 * 60},             {"over its end", 10 * 3600 + 25 * 60},
      {"after it", 10 * 3600 + 40 * 60},
  };
  int stored = 0;
  for (const Placement& placement : placements) {
    SCOPED_TRACE(placement.name);
    // The merged tour as a profile of its own.
    MakeFree();
    ASSERT_TRUE(ImportFile(Write(QStringLiteral("zweite.txt"), CmTour(placement.start, kMergedRows, kMergedStep))));
    const QString second = Path(QStringLiteral("zweite%1.kvq").arg(stored));
    Options.ProfileFileName = second;
    ProfileSaveMode = 0;
    ASSERT_TRUE(SaveProfileFile());
    Options.Modified = false;

    MakeFree();
    ASSERT_TRUE(ImportFile(Write(QStringLiteral("tour.txt"), CmTour(kLoadedStart, kLoadedRows, kLoadedStep))));
    ASSERT_NEAR(RecordingInfo->Distance, 18.0, 1e-6);
    Options.Modified = false;
    Report(placement.name, "loaded");

    // "Touren zusammenführen": the dialog, then the file.
    TFormMergeZeitV::SetShowHook(ChooseSpeedAndDistance);
    dialogs_.files.enqueue(second);
    dialogs_.messages.clear();
    ASSERT_EQ(MergeTours(0, QString()), 1) << Messages().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_TRUE(Messages().last().startsWith(QStringLiteral("Folgende Parameter wurden von Tour2 übernommen:")));
    dialogs_.messages.clear();
    Report(placement.name, "merged");

    // The merged tour's kilometres inside the loaded tour's time, the loaded
    // ones outside it.
    const int loadedEnd = kLoadedStart + (kLoadedRows - 1) * kRowSeconds;
    const int mergedEnd = placement.start + (kMergedRows - 1) * kRowSeconds;
    const int overlap = std::max(0, std::min(loadedEnd, mergedEnd) - std::max(kLoadedStart, placement.start));
    const double expected = (loadedEnd - kLoadedStart - overlap) / double(kRowSeconds) * kLoadedStep +
                            overlap / double(kRowSeconds) * kMergedStep;
    const THRMGenType& info = *RecordingInfo;
    EXPECT_NEAR(info.Distance, expected, 1e-6);
    EXPECT_NEAR(Recording->Distance[LastSample], expected, 1e-6);
    EXPECT_EQ(info.Duration, QStringLiteral("00:30:00"));
    EXPECT_NEAR(info.AvgSpeed, expected * 2, 1e-6);
    EXPECT_NEAR(info.AvgMovingSpeed, expected * 3600 / RideFigureSeconds(info.MovingTime), 1e-6);
    // A tour that does not cover the loaded one gives it nothing, not even
    // its last speed.
    EXPECT_NEAR(info.MaxSpeed, overlap > 0 ? kMergedStep * 3600 / kRowSeconds : kLoadedStep * 3600 / kRowSeconds,
                1e-6);
    ExpectRideFiguresAgree();
    ExpectStoredAsShown(++stored);
  }
}

TEST_F(MergeAndTextExportTest, TheProgramsTextExportReadsBackWithItsFigures) {
  // A TRP ride at 18 km/h, 20 s a row, standing still for four rows.
  QString trp;
  double km = 0;
  for (int i = 0; i < 120; ++i) {
    if (i > 0 && !(i >= 60 && i < 64)) km += 0.1;
    trp += QStringLiteral("%1,%2,%3,420,0,185,%4,85,130\r\n")
               .arg(i == 0 ? 0 : 1)
               .arg(i == 0 ? QStringLiteral("02.05.2010") : QString(),
                    QTime(10, 0).addSecs(i * kRowSeconds).toString(QStringLiteral("hh:mm:ss")),
                    QString::number(km * 100, 'f', 0));
  }
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("tour.trp"), trp.toLatin1())));
  const THRMGenType written = *RecordingInfo;
  ASSERT_EQ(written.Duration, QStringLiteral("00:39:40"));
  ASSERT_EQ(written.MovingTime, QStringLiteral("00:38:20"));
  Report("text export", "ride");

  Options.WorkFolder = folder_;
  Options.ProfileFileName = QStringLiteral("Hausrunde.kvq");
  CreateTextTable(false);
  const QString exported = folder_ + QStringLiteral("Exporte/") + ExportFileName(QStringLiteral(".txt"));
  ASSERT_TRUE(QFile::exists(exported));
  const QByteArray text = ReadAll(exported);
  ASSERT_TRUE(text.startsWith("Fahrzeit:\t"));

  MakeFree();
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("zurueck.txt"), text)));
  ASSERT_EQ(lastKind_, ImportKind::ColumnText2);
  Report("text export", "read");
  const THRMGenType& read = *RecordingInfo;
  EXPECT_NEAR(read.Distance, written.Distance, 0.005);
  EXPECT_EQ(read.Duration, written.Duration);
  EXPECT_EQ(read.MovingTime, written.MovingTime);
  EXPECT_NEAR(read.AvgSpeed, written.AvgSpeed, 0.01);
  EXPECT_NEAR(read.AvgMovingSpeed, written.AvgMovingSpeed, 0.01);
  EXPECT_NEAR(read.MaxSpeed, written.MaxSpeed, 0.05);
  ExpectRideFiguresAgree();
  ExpectStoredAsShown(1);
}

}  // namespace
