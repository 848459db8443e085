/*
 * Gives each test a data folder of its own and global state it may change freely. SetUp allocates
 * the model, saves the globals, points Options into the temporary folder and installs the fake
 * observer; TearDown detaches the observer and hooks and then puts the saved values back. Tests
 * build tours with Tour, turn them into set bytes whose header totals are summed from the same
 * tours, write these where Options looks for them, and read the outcome from the observer's
 * fields.
 */
#pragma once
// A temporary data tree for the record-set file layer: Options point into a
// QTemporaryDir, the dialog, main-window and sound services are fakes, and a
// fake observer records what the layer shows in the tour database window.
// Sets are built byte by byte from the documented layouts.

#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/ui_services.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_observer.h"
#include "tourdb/store/tour_record.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include "support/test_paths.h"

// Calls that show something are recorded, while the const getters answer from fields a test fills
// beforehand. Tour fields, glyphs and stretch flags are kept as histories in call order; pictures,
// buttons and commands keep just the latest value.
class FakeRecordSetObserver : public RecordSetObserver {
 public:
  void ShowTourFields(const TourPageFields& f) override { fields << f; }
  void ShowRatingGlyphs(int level, int category) override { glyphs << qMakePair(level, category); }
  void ShowTourPreview(const QImage& picture, bool stretched) override {
    previewStretched << stretched;
    lastPreview = picture;
  }
  void EnableMapButton(bool enabled) override { mapButton = enabled; }
  void EnableKmzButton(bool enabled) override { kmzButton = enabled; }
  void EnableCommand(RecordSetCommand command, bool enabled) override { commands[int(command)] = enabled; }
  void EnableTakeOver(bool enabled) override { takeOver = enabled; }
  bool SavePreviewChecked() const override { return savePreview; }
  QImage StoringPreview() const override { return storingPreview; }
  void SetStoringPreview(const QImage& picture) override { storingPreview = picture; }
  QImage ChartPicture() const override { return chart; }

  bool Command(RecordSetCommand command) const { return commands.value(int(command), false); }
  // Tells a command that was switched off from one never mentioned, since Command answers false
  // for both.
  bool HasCommand(RecordSetCommand command) const { return commands.contains(int(command)); }

  QList<TourPageFields> fields;
  QList<QPair<int, int>> glyphs;
  QList<bool> previewStretched;
  QImage lastPreview;
  // Empty until the first call, so a test can tell "left alone" from "disabled".
  std::optional<bool> mapButton, kmzButton, takeOver;
  QHash<int, bool> commands;
  bool savePreview = false;
  QImage storingPreview;
  QImage chart;
};

class RecordSetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Must come first: the copies below read through RecordSetTotals and RecordingInfo, and the
    // guard has to save Options before the lines below redirect them.
    AllocateRecordingModel();
    guard.emplace();
    savedTotals = *RecordSetTotals;
    savedInfo = *RecordingInfo;
    // Folders end in a slash because file names are appended to them directly, as in SetPath.
    const QString base = dir.path() + QStringLiteral("/");
    Options.BaseFolder = base;
    Options.DatasFolder = base + QStringLiteral("datas/");
    Options.PreviewFolder = Options.DatasFolder + QStringLiteral("datapic/");
    Options.MapPictureFolder = Options.DatasFolder + QStringLiteral("mappic/");
    Options.KmzFolder = Options.DatasFolder + QStringLiteral("kmz/");
    Options.IndexFileName = QStringLiteral("Jvqdata.idx");
    Options.RecordSetName = QStringLiteral("Touren.dat");
    Options.RecordSetFresh = true;
    Options.ProfileFileName = QStringLiteral("Heute.kvq");
    Options.SoundsEnabled = true;
    // Makes the base and datas folders only; the preview, map and KMZ folders do not exist yet at
    // this point.
    QDir().mkpath(Options.DatasFolder);
    *RecordSetTotals = InitialRecordSetTotals();
    RecordSetFile() = RecordSetFileState();
    // Stands in for saving the profile: it writes nothing and reports success.
    SetTourProfileSaver([] { return true; });
    SetRecordSetObserver(&observer);
    // The stand-in conversion library, which converts nothing.
    SetMakerLibraryFolder(TestMakerLibraryDir());
  }

  void TearDown() override {
    SetMakerLibraryFolder(QString());
    // The observer is a member of this fixture, so the global pointer must be cleared before the
    // fixture goes.
    SetRecordSetObserver(nullptr);
    SetTourProfileSaver({});
    // SetUp installs no writer or opener; clearing them here keeps one that a test set from
    // reaching the next test.
    SetRecordSetFileWriter({});
    SetRecordSetOpener({});
    RecordSetFile() = RecordSetFileState();
    *RecordSetTotals = savedTotals;
    *RecordingInfo = savedInfo;
    guard.reset();
  }

  QString SetPath(const QString& name = QStringLiteral("Touren.dat")) const { return Options.DatasFolder + name; }

  // A file that cannot be opened reads as empty, just like one of no bytes.
  static QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // A failed ASSERT leaves this helper only; the calling test runs on, marked as failed.
  static void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }

  // The last name is ended by CR LF too, so an empty list writes one blank line.
  void WriteIndex(const QStringList& names) {
    WriteBytes(Options.BaseFolder + Options.IndexFileName,
               (names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
  }

  static TTourRecord Tour(const QString& profile, double distance, const QString& duration, int ascent = 100,
                          double maxSpeed = 30.0) {
    TTourRecord tour;
    // "Heute.kvq" gives "Tour Heute"; a name without a dot is taken whole, as left(-1) returns the
    // full string.
    tour.TourName = QStringLiteral("Tour ") + profile.left(profile.indexOf(QLatin1Char('.')));
    tour.ProfileName = profile;
    tour.Distance = distance;
    tour.Date = QStringLiteral("01.06.2009");
    tour.Duration = duration;
    tour.Level = 2;
    tour.Category = 3;
    tour.AvgSpeed = 20.5;
    tour.MaxSpeed = maxSpeed;
    tour.AvgHeartRate = 130;
    tour.PeakHeartRate = 170;
    tour.Ascent = ascent;
    tour.Descent = ascent;
    tour.MaxAltitude = 500;
    // The minimum lies above the maximum on purpose of the sums: in AddTour, 90 leaves any lower
    // minimum as it is and -40 any higher maximum.
    tour.MinTemperature = 90.0;
    tour.MaxTemperature = -40.0;
    return tour;
  }

  // A set file: the header, a zero gap and the tours, plus extra bytes behind.
  static QByteArray SetBytes(const TTotType& totals, const QList<TTourRecord>& tours,
                             const QByteArray& tail = QByteArray()) {
    QByteArray bytes = EncodeRecordSetHeader(totals);
    // A set without tours and tail is the bare header, with no gap behind it.
    if (!tours.isEmpty() || !tail.isEmpty()) bytes.append(QByteArray(120, '\0'));
    for (const TTourRecord& tour : tours) bytes.append(EncodeTourRecord(tour));
    return bytes + tail;
  }

  // Header totals that agree with the tours, as the storing command keeps them.
  static TTotType TotalsOf(const QList<TTourRecord>& tours) {
    TTotType totals = InitialRecordSetTotals();
    for (const TTourRecord& tour : tours) AddTour(totals, tour);
    return totals;
  }

  // Averages are added up, not averaged: two tours at 20.5 raise AvgSpeedSum by 41 and TourCount
  // by 2.
  static void AddTour(TTotType& totals, const TTourRecord& tour) {
    totals.TourCount += 1;
    totals.TotalDistance += tour.Distance;
    totals.TotalAscent += tour.Ascent;
    totals.TotalDescent += tour.Descent;
    totals.AvgHeartRateSum += tour.AvgHeartRate;
    totals.AvgSpeedSum += tour.AvgSpeed;
    CombineDurations(totals.TotalDuration, tour.Duration, 1, totals.TotalDuration);
    totals.MaxSpeed = std::max(totals.MaxSpeed, tour.MaxSpeed);
    totals.PeakHeartRate = std::max(totals.PeakHeartRate, tour.PeakHeartRate);
    totals.MaxAltitude = std::max(totals.MaxAltitude, tour.MaxAltitude);
    totals.MinTemperature = std::min(totals.MinTemperature, tour.MinTemperature);
    totals.MaxTemperature = std::max(totals.MaxTemperature, tour.MaxTemperature);
  }

  // For a header that disagrees with its tours, pass other totals to SetBytes and write the result
  // with WriteBytes.
  void WriteSet(const QList<TTourRecord>& tours, const QString& name = QStringLiteral("Touren.dat")) {
    WriteBytes(SetPath(name), SetBytes(TotalsOf(tours), tours));
  }

  QTemporaryDir dir;
  std::optional<OptionsGuard> guard;
  TTotType savedTotals;
  THRMGenType savedInfo;
  FakeDialogService dialogs;
  FakeMainWindow mainWindow;
  FakeRecordSetObserver observer;
};
