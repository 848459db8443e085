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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <utility>

namespace {

constexpr int kRowSeconds = 20;

// A CM file of Rows lines 20 s apart from the time of day Start (seconds),
// StepKm a line at the speed of that step.
QByteArray CmTour(int start, int rows, double stepKm) {
  const double kmh = stepKm * 3600 / kRowSeconds;
  QString text =
      QStringLiteral("CMFile\t1.0\r\nTour 3\r\nCM 8.x\t3\t02.05.2010\t%1\t0\t0\t0\t0\t0\t0\r\nSek\tZeit\r\n\r\n")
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
      {"before the loaded tour", 9 * 3600 + 40 * 60},
      {"over its start", 9 * 3600 + 55 * 60},
      {"inside it", 10 * 3600 + 10 * 60},
      {"over its end", 10 * 3600 + 25 * 60},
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
    EXPECT_NEAR(info.MaxSpeed, overlap > 0 ? kMergedStep * 3600 / kRowSeconds : kLoadedStep * 3600 / kRowSeconds, 1e-6);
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

// The height of row I of a hilly ride: 150 m up and 90 m down over the
// Count rows, a receiver's 1-2 m of noise on it, as a whole metre.
int HillyMetres(int i, int count) {
  const double f = static_cast<double>(i) / (count - 1);
  const double hill = f < 0.6 ? 150 * f / 0.6 : 150 - 90 * (f - 0.6) / 0.4;
  static constexpr int kNoise[] = {0, 2, -1, 1, -2, 1, 0, -1, 2, -2};
  return 400 + static_cast<int>(std::lround(hill)) + kNoise[i % 10];
}

// A GPX ride of 300 points 20 s and 100 m apart, on those heights.
QByteArray HillyGpx() {
  QString points;
  for (int i = 0; i < 300; ++i)
    points += QStringLiteral("<trkpt lat=\"%1\" lon=\"11.5\"><ele>%2</ele><time>2026-05-09T%3Z</time></trkpt>\n")
                  .arg(QString::number(48.1 + i * 0.0009, 'f', 6))
                  .arg(HillyMetres(i, 300))
                  .arg(QTime(8, 0).addSecs(i * kRowSeconds).toString(QStringLiteral("hh:mm:ss")));
  return "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"Logger\">\n<trk><name>Hügel</name><trkseg>\n" +
         points.toUtf8() + "</trkseg></trk>\n</gpx>\n";
}

// A TRP ride of 200 rows on those heights at 18 km/h.
QByteArray HillyTrp() {
  QString trp;
  for (int i = 0; i < 200; ++i)
    trp += QStringLiteral("%1,%2,%3,%4,0,185,%5,85,130\r\n")
               .arg(i == 0 ? 0 : 1)
               .arg(i == 0 ? QStringLiteral("02.05.2010") : QString(),
                    QTime(10, 0).addSecs(i * kRowSeconds).toString(QStringLiteral("hh:mm:ss")))
               .arg(HillyMetres(i, 200))
               .arg(i * 10);
  return trp.toLatin1();
}

// Every rise and every fall of the rows' heights, as a column text of
// another program counts them.
std::pair<int, int> EveryStep(const QByteArray& text) {
  int up = 0, down = 0;
  std::optional<int> previous;
  const QList<QByteArray> lines = text.split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QList<QByteArray> fields = lines[i].split('\t');
    if (fields.size() < 4) continue;
    const int metres = fields[3].toInt();
    if (previous) {
      up += std::max(metres - *previous, 0);
      down += std::max(*previous - metres, 0);
    }
    previous = metres;
  }
  return {up, down};
}

// A ride read from a GPS logger's GPX or a TRP file climbs by its source's
// threshold. Exported as text and read back it shows the climb it showed
// when it was written; the same rows without the source the export names
// (another program's "Fahrzeit:" text) count every rise, as before.
TEST_F(MergeAndTextExportTest, TheProgramsTextExportReadsBackWithItsClimb) {
  struct Case {
    const char* name;
    QString file;
    QByteArray bytes;
  } cases[] = {
      {"GPX ride", QStringLiteral("huegel.gpx"), HillyGpx()},
      {"TRP ride", QStringLiteral("huegel.trp"), HillyTrp()},
  };
  Options.WorkFolder = folder_;
  int stored = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    ASSERT_TRUE(ImportFile(Write(c.file, c.bytes)));
    const THRMGenType written = *RecordingInfo;
    const int source = Options.DataSourceType;
    Options.ProfileFileName = c.file.left(c.file.indexOf(QLatin1Char('.'))) + QStringLiteral(".kvq");
    CreateTextTable(false);
    const QByteArray text = ReadAll(folder_ + QStringLiteral("Exporte/") + ExportFileName(QStringLiteral(".txt")));
    ASSERT_TRUE(text.startsWith("Fahrzeit:\t"));
    const auto [everyUp, everyDown] = EveryStep(text);
    // The rows' noise is what the threshold keeps out of the climb.
    ASSERT_GT(everyUp, written.Ascent);
    ASSERT_GT(everyDown, written.Descent);

    MakeFree();
    ASSERT_TRUE(ImportFile(Write(c.file + QStringLiteral(".txt"), text)));
    ASSERT_EQ(lastKind_, ImportKind::ColumnText2);
    std::cout << "[ figures  ] " << c.name << ": written " << written.Ascent << "/" << written.Descent << " m, read "
              << RecordingInfo->Ascent << "/" << RecordingInfo->Descent << " m (every step " << everyUp << "/"
              << everyDown << ")\n";
    EXPECT_EQ(RecordingInfo->Ascent, written.Ascent);
    EXPECT_EQ(RecordingInfo->Descent, written.Descent);
    EXPECT_EQ(RecordingInfo->MaxAltitude, written.MaxAltitude);
    EXPECT_EQ(RecordingInfo->MinAltitude, written.MinAltitude);
    EXPECT_EQ(int(Options.DataSourceType), source);
    ExpectRideFiguresAgree();
    ExpectStoredAsShown(++stored);

    // Without the source named: another program's text.
    QByteArray other = text;
    const qsizetype field = other.indexOf("\tDatenquelle:");
    ASSERT_GT(field, 0);
    other.remove(field, other.indexOf('\r', field) - field);
    MakeFree();
    ASSERT_TRUE(ImportFile(Write(c.file + QStringLiteral(".other.txt"), other)));
    EXPECT_EQ(RecordingInfo->Ascent, everyUp);
    EXPECT_EQ(RecordingInfo->Descent, everyDown);
  }
}

}  // namespace
