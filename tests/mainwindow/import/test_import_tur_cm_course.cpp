// HACtronic tours, CM files and trainer course files through the import
// dispatcher, and the analyser clipboard command with its real readers.

#include "mainwindow/import/clipboard_imports.h"
#include "mainwindow/import/import_dispatcher.h"
#include "model/derived_series.h"
#include "model/given_altitudes.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "support/corpus.h"
#include "support/import_file_test.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include <cmath>
#include <functional>
#include <iostream>
#include "support/test_paths.h"

namespace {

// Exercises the import dispatcher end to end on tour, CM and course files, and the analyser
// clipboard command on pasted text. A test writes a file into the test folder or fills the
// clipboard, queues the answers its dialogs will need, runs the import, and then compares shared
// globals: ImportBuffer with ImportLastSample for what was read, Recording with RecordingInfo for
// what was taken over, and Options for the resulting state. Answers must be queued before the
// import starts. Tests built on corpus files are skipped where the corpus is absent; the others
// carry their bytes inline.
const QString kConvertFailed = QStringLiteral("\rError-Code 1103: Profildaten konnten nicht konvertiert werden");
const QString kUnknownFormat = QStringLiteral("\rDateiformat unbekannt!\r\rDaten konnten nicht importiert werden.");

class ImportTurCmCourseTest : public ImportFileTest<> {
 protected:
  // Options is global and outlives a test, so the fields these tests depend on are set anew each
  // time. RecordingLoaded starts as false, which gives the later checks of that flag their
  // meaning, both for a successful import and for a failed one.
  void SetUp() override {
    ImportFileTest::SetUp();
    Options.WorkFolder = folder_;
    Options.MaxHeartRate = 200;
    Options.Modified = false;
    Options.RecordingLoaded = false;
    // A fixed clock makes names built from the current time predictable: the Tiny clipboard layout
    // is expected to be called "TA, 07.05.2024, 09:30:00".
    SetNowForTests(QDateTime(QDate(2024, 5, 7), QTime(9, 30)));
  }
  void TearDown() override {
    // A null QDateTime replaces the fixed time, so that it does not carry over into a later test.
    SetNowForTests(QDateTime());
    ImportFileTest::TearDown();
  }

  // Imports work on a copy under the given name, because an import may delete its source and the
  // corpus must stay whole.
  QString Copy(const char* corpusFile, const QString& name) {
    return Write(name, ReadAll((TestCorpusDir() + QStringLiteral("/")) + QLatin1String(corpusFile)));
  }
  // Counts the samples of ImportBuffer that carry a text. ImportLastSample is an index, not a
  // count, so the loop includes it.
  int Labels() const {
    int labels = 0;
    for (int i = 0; i <= ImportLastSample; ++i)
      if (!ImportBuffer->Comment[i].isEmpty()) ++labels;
    return labels;
  }
};

TEST(ImportTurCmCourseRegistryTest, TheProgramReadsTheseKinds) {
  const ImportReaderRegistry& registry = ImportReaderRegistry::Program();
  for (int kind : {ImportKind::HacTronic, ImportKind::CourseHeader, ImportKind::CmFile})
    EXPECT_TRUE(registry.Has(kind)) << kind;
  // Of these three kinds only the tour reader lets its source go; course and CM files must survive
  // an import whatever the user's options.
  EXPECT_TRUE(registry.Find(ImportKind::HacTronic)->SourceMayBeDeleted);
  EXPECT_FALSE(registry.Find(ImportKind::CourseHeader)->SourceMayBeDeleted);
  EXPECT_FALSE(registry.Find(ImportKind::CmFile)->SourceMayBeDeleted);
}

TEST_F(ImportTurCmCourseTest, PailheresTour) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(ImportFile(Copy("tur/pailheres.tur", QStringLiteral("pailheres.tur"))));
  EXPECT_EQ(lastKind_, ImportKind::HacTronic);
  EXPECT_TRUE(Options.RecordingLoaded);
  const THRMGenType& info = *RecordingInfo;
  // The last index plus one is the record count, the same 453 that stands as a line of its own in
  // the file and that DamagedTourFiles searches for.
  EXPECT_EQ(ImportLastSample + 1, 453);
  EXPECT_EQ(info.Interval, 20);
  // Not simply samples times interval: 452 steps of 20 s would make 02:30:40.
  EXPECT_EQ(info.Duration, QStringLiteral("02:30:37"));
  // Compared as text with two decimals and a decimal comma, so that float noise in the distance
  // does not matter.
  EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), info.Distance), QStringLiteral("40,10"));
  EXPECT_EQ(info.MinAltitude, 624);
  EXPECT_EQ(info.MaxAltitude, 1901);
  EXPECT_EQ(info.PeakHeartRate, 184);
  EXPECT_FLOAT_EQ(info.MinTemperature, 15.0f);
  EXPECT_FLOAT_EQ(info.MaxTemperature, 23.0f);
  EXPECT_EQ(info.Date, QStringLiteral("10.10.2005"));
  EXPECT_EQ(info.StartTime, QStringLiteral("14:05:00"));
  EXPECT_EQ(Options.DataMode, 2);
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("14:05:00"));
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_EQ(host_.profiles.size(), 1);
}

TEST_F(ImportTurCmCourseTest, Hac4AltTourWithNotesAndLaps) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(ImportFile(Copy("tur/hac4-alt.tur", QStringLiteral("hac4-alt.tur"))));
  EXPECT_EQ(lastKind_, ImportKind::HacTronic);
  EXPECT_EQ(ImportLastSample + 1, 669);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Hac4-Bsp.-Tour"));
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("Hier stehen ihre Notizen")});
  EXPECT_EQ(Labels(), 9);
  // The labelled samples stay in the recording.
  int recorded = 0;
  // Starts at sample 1 and counts only texts beginning with "Marke", so it finds 7 where Labels()
  // counts 9 texts of any kind from sample 0 on in the import buffer.
  for (int i = 1; i <= LastSample; ++i)
    if (Recording->Comment[i].startsWith(QStringLiteral("Marke"))) ++recorded;
  EXPECT_EQ(recorded, 7);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ImportTurCmCourseTest, ATourFileMayBeDeletedAfterItsImport) {
  SKIP_WITHOUT_CORPUS();
  Options.DeleteAfterImport = true;
  const QString file = Copy("tur/pailheres.tur", QStringLiteral("weg.tur"));
  ASSERT_TRUE(ImportFile(file, true, true));
  EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ImportTurCmCourseTest, AnOldTourFileIsExplainedByOneBox) {
  const QByteArray old = "HACtronic - Tour\n0\n1\n0\nAlt\n";
  EXPECT_FALSE(ImportFile(Write(QStringLiteral("alt.tur"), old)));
  // Has to be an ASSERT, since first() below must not be called on an empty list.
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages().first().contains(QStringLiteral("Hactronic Versionen")));
}

TEST_F(ImportTurCmCourseTest, DamagedTourFiles) {
  SKIP_WITHOUT_CORPUS();
  const QByteArray whole = ReadAll((TestCorpusDir() + QStringLiteral("/tur/pailheres.tur")));
  // Offset of the first record: 5 is the length of the searched "\n453\n", and 4 more bytes lie
  // before the records. Each record is 20 bytes long, so records + 100 * 20 + 10 keeps 100 whole
  // records and half of the next.
  const int records = whole.indexOf("\n453\n") + 5 + 4;
  struct Case {
    const char* Name;
    QByteArray Bytes;
    bool Loaded;
    int Last;
    QString Message;
  };
  // Damage in the head or in the record count fails the import with the conversion error. A file
  // that ends early still loads with its whole records, the broken last one being dropped: 100
  // whole records give 99 as last index, one gives 0.
  const Case cases[] = {
      {"head cut", whole.left(whole.indexOf("Ridley")), false, -1, kConvertFailed},
      {"record count no number", QByteArray(whole).replace("\n453\n", "\n4S3\n"), false, -1, kConvertFailed},
      {"cut after 100 records and a half", whole.left(records + 100 * 20 + 10), true, 99, QString()},
      // A single record is a tour of one sample; none at all is explained
      // by the reader's one box.
      {"cut after one record", whole.left(records + 20 + 10), true, 0, QString()},
      {"cut inside the first record", whole.left(records + 10), false, -1,
       QStringLiteral("\rDie Tur-Datei enthält keine Messwerte.\r\rDaten konnten nicht importiert werden.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ImportFile(Write(QStringLiteral("kaputt.tur"), c.Bytes)), c.Loaded);
    // The -1 in the rows that fail is a filler and is not compared.
    if (c.Loaded) EXPECT_EQ(ImportLastSample, c.Last);
    // Comparing the whole list also checks that there is no second box. It relies on Messages()
    // holding only this case's boxes: the third case expects none although the second ended with
    // one.
    EXPECT_EQ(Messages(), c.Message.isEmpty() ? QStringList{} : QStringList{c.Message});
  }
}

TEST_F(ImportTurCmCourseTest, KiloCourseWithTheStartAltitudeAsked) {
  SKIP_WITHOUT_CORPUS();
  // Answers the question for the start altitude; it has to be in the queue before the import asks.
  dialogs_.inputs.enqueue(QStringLiteral("250"));
  ASSERT_TRUE(ImportFile(Copy("crs/Kilo.crs", QStringLiteral("Kilo.crs"))));
  EXPECT_EQ(lastKind_, ImportKind::CourseHeader);
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions[0].title, QStringLiteral("Starthöhe zuweisen"));
  // Four segments of 0.25 km make five samples, since the start is a sample of its own.
  EXPECT_EQ(ImportLastSample + 1, 5);
  EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), RecordingInfo->Distance), QStringLiteral("1,00"));
  for (int i = 0; i <= 4; ++i) {
    EXPECT_DOUBLE_EQ(ImportBuffer->Distance[i], 0.25 * i);
    EXPECT_EQ(ImportBuffer->Altitude[i], 250);
  }
  EXPECT_EQ(Options.DataMode, 3);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ImportTurCmCourseTest, ACourseWithBlankSeparatedColumnsIsRead) {
  SKIP_WITHOUT_CORPUS();
  // 79 segments "km grade wind" separated by blanks, as another trainer
  // program writes them; not interactive, so the start altitude is 0.
  ASSERT_TRUE(ImportFile(Copy("crs/Christmas.crs", QStringLiteral("Christmas.crs")), false));
  EXPECT_EQ(lastKind_, ImportKind::CourseHeader);
  EXPECT_EQ(ImportLastSample + 1, 80);
  EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), RecordingInfo->Distance), QStringLiteral("39,84"));
  EXPECT_DOUBLE_EQ(ImportBuffer->Distance[1], 0.506991);
  EXPECT_EQ(ImportBuffer->Altitude[1], 0);   // 507 m at -0.035 %
  // The slopes give -0.18 m and then -1.52 m, together -1.70 m. That is rounded to -2; cutting off
  // the decimals would give -1.
  EXPECT_EQ(ImportBuffer->Altitude[2], -2);  // 501 m at -0.304 %
  EXPECT_EQ(ImportBuffer->Altitude[79], 12);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ImportTurCmCourseTest, TheTrainerExportReadsBackWithItsDistancesAndAltitudes) {
  // The layout of the program's trainer course export: distance ".0#" without
  // a leading zero, the grade "0.#" two TABs further, the wind two more.
  const QByteArray course =
      "[COURSE HEADER]\r\nUNITS = METRIC\r\nDESCRIPTION = Feierabendrunde\r\n"
      "FILE NAME = Feierabendrunde.crs\r\nDISTANCE\tGRADE\t\tWIND\r\n"
      "COMMENTS = Trailvex 10.01.0042\r\n[END COURSE HEADER]\r\n\r\n[COURSE DATA]\r\n"
      " .25\t\t2\t\t0\r\n .3\t\t-1.7\t\t0\r\n1.05\t\t3.3\t\t0\r\n .1\t\t0\t\t0\r\n"
      "[END COURSE DATA]\r\n";
  dialogs_.inputs.enqueue(QStringLiteral("100"));
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("Feierabendrunde.crs"), course)));
  EXPECT_EQ(ImportLastSample, 4);
  // The file holds segment lengths, the buffer running sums: .25, .25 + .3 = .55, .55 + 1.05 =
  // 1.6, 1.6 + .1 = 1.7.
  const double distances[] = {0, 0.25, 0.55, 1.6, 1.7};
  // Grade times length, rounded: 250 m at 2 % lead to 105, 300 m at -1.7 % to 99.9 and so 100,
  // 1050 m at 3.3 % to 134.55 and so 135.
  const int altitudes[] = {100, 105, 100, 135, 135};  // +5, -5.1, +34.65, 0
  for (int i = 0; i <= 4; ++i) {
    SCOPED_TRACE(i);
    // Sums of lengths such as .3 and 1.05 are not exact in binary, hence the tolerance.
    EXPECT_NEAR(ImportBuffer->Distance[i], distances[i], 1e-9);
    EXPECT_EQ(ImportBuffer->Altitude[i], altitudes[i]);
  }
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Feierabendrunde"));
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("Trailvex 10.01.0042")});
  EXPECT_EQ(RecordingInfo->MaxAltitude, 135);
}

// Five head lines come before the data. The unreadable line "kaputt" is skipped without a message
// and takes up no index, so the three good rows become samples 0 to 2.
TEST_F(ImportTurCmCourseTest, CmFile) {
  const QByteArray cm =
      "CMFile\t1.0\r\nTour 3\r\nCM 8.x\t3\t24.12.2023\t09:50:00\t0\t0\t0\t0\t0\t0\r\n"
      "Sek\tZeit\r\n\r\n"
      "0\t35400\t0\t0\t120\t250\t0\t80\t15.5\r\n"
      "20\t35420\t12.5\t2250\t130\t252\t0\t85\t16\r\n"
      "kaputt\r\n"
      "40\t35440\t25\t2200\t140\t255\t1\t90\t16.5\r\n";
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("tour3.txt"), cm)));
  EXPECT_EQ(lastKind_, ImportKind::CmFile);
  EXPECT_EQ(ImportLastSample, 2);
  // The marker comes from the row whose seventh column is 1 instead of 0. Its second column counts
  // seconds of the day: 35440 = 9 h 50 min 40 s.
  EXPECT_EQ(ImportBuffer->Comment[2], QStringLiteral("Marke 1 (09:50:40)"));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("24.12.2023"));
  EXPECT_EQ(Options.DataMode, 16);
  EXPECT_TRUE(Messages().isEmpty());

  // Has the same five head lines, but its only data line cannot be read. Without a single sample
  // the import fails and reports an unknown format.
  EXPECT_FALSE(ImportFile(Write(QStringLiteral("leer.txt"), "CMFile\r\n\r\n\r\n\r\n\r\nx\r\n")));
  EXPECT_EQ(Messages(), QStringList{kUnknownFormat});
}

// ---- the analyser clipboard command ----------------------------------------------

class AnalyserClipboardCommandTest : public ImportTurCmCourseTest {
 protected:
  // The clipboard is shared by the whole application, so the pasted text must not be left for the
  // next test.
  void TearDown() override {
    QGuiApplication::clipboard()->clear();
    ImportTurCmCourseTest::TearDown();
  }
};

TEST_F(AnalyserClipboardCommandTest, TheFullLayoutIsReadFromTheClipboard) {
  QGuiApplication::clipboard()->setText(
      QStringLiteral("Bergfahrt  12/05/2024  18:30\nAthlet\n\n  (h:m:s)  (km)  (km/h)  (W)  (rpm)  (bpm)  (%)\n"
                     "Nr  Zeit  Strecke\n"
                     "1  0:00:10  0,10  36,0  200  90  140  2,0\n"
                     "2  0:00:30  0,30  36,0  210  90  150  3,0\n"
                     "3  0:00:50  0,50  30,0  180  90  160  -1,0\n"));
  dialogs_.inputs.enqueue(QStringLiteral("400"));
  ImportAnalyserClipboard();
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(ImportLastSample, 3);
  // The title's date is read day first: 12/05/2024 is the 12th of May.
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("12.05.2024"));
  // From 400 m: 100 m at 2 % add 2, 200 m at 3 % add 6, 200 m at -1 % take 2 away, so 402, 408,
  // 406. The distance column is cumulative, and sample 0 is the start before the first row.
  EXPECT_EQ(ImportBuffer->Altitude[3], 406);
  EXPECT_EQ(RecordingInfo->MaxAltitude, 408);
  EXPECT_DOUBLE_EQ(Recording->Power[2], 210);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(AnalyserClipboardCommandTest, TheTinyLayoutIsReadFromTheClipboard) {
  QGuiApplication::clipboard()->setText(
      QStringLiteral("Satz \tZeit \tWatt\tStrecke\tGeschw\tLeistung\tKadenz\tPuls\tSteigung\n"
                     "1\t0:00:01.0\t0\t0,100\t36,0\t200\t85\t140\t2,0 %\t\n"
                     "2\t0:00:02.0\t0\t0,200\t36,0\t200\t85\t140\t2,0 %\t\n"));
  dialogs_.inputs.enqueue(QStringLiteral("hundert"));  // no number: 0 m
  ImportAnalyserClipboard();
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(ImportLastSample, 2);
  // From 0 m, two stretches of 100 m at 2 % add 2 m each.
  EXPECT_EQ(ImportBuffer->Altitude[2], 4);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("TA, 07.05.2024, 09:30:00"));
}

// Twenty kilometres at -8 %, as a trainer course, as the analyser clipboard's
// full layout and as its Tiny layout: heights worked out from the start height
// and the slopes keep the climb of their slopes wherever it leads, below the
// lowest height on earth too; imported, saved, loaded again and given speeds
// of a bike tour. A device's height off the earth is still none.
TEST_F(AnalyserClipboardCommandTest, HeightsFromTheSlopesKeepTheirClimbWhereverItLeads) {
  QString course = QStringLiteral("[COURSE HEADER]\r\nUNITS = METRIC\r\nDESCRIPTION = Abfahrt\r\n"
                                  "[END COURSE HEADER]\r\n\r\n[COURSE DATA]\r\n");
  QString full = QStringLiteral("Abfahrt  12/05/2024  18:30\nAthlet\n\n  (h:m:s)  (km)  (km/h)  (W)  (rpm)  (bpm)  (%)\n"
                                "Nr  Zeit  Strecke\n");
  QString tiny = QStringLiteral("Satz \tZeit \tWatt\tStrecke\tGeschw\tLeistung\tKadenz\tPuls\tSteigung\n");
  for (int km = 1; km <= 20; ++km) {
    // Two minutes for each kilometre; the last row is at 0:40:00.
    const QString clock = QStringLiteral("0:%1:00").arg(2 * km, 2, 10, QLatin1Char('0'));  // 30 km/h
    // A course row gives the length of its segment, always 1 km, while the two clipboard layouts
    // below give the distance since the start.
    course += QStringLiteral("1\t-8\t0\r\n");
    full += QStringLiteral("%1  %2  %3,00  30,0  150  90  130  -8,0\n").arg(km).arg(clock).arg(km);
    // arg() replaces only numbered markers, so the bare "%" after the slope, followed by a TAB,
    // stays as text.
    tiny += QStringLiteral("%1\t%2.0\t0\t%3,000\t30,0\t150\t90\t130\t-8,0 %\t\n").arg(km).arg(clock).arg(km);
  }
  course += QStringLiteral("[END COURSE DATA]\r\n");
  // Success is read from Options.RecordingLoaded, the same flag that stays false when the
  // clipboard text cannot be converted.
  const auto clipboard = [this](const QString& text, const char* start) {
    QGuiApplication::clipboard()->setText(text);
    dialogs_.inputs.enqueue(QLatin1String(start));
    ImportAnalyserClipboard();
    return Options.RecordingLoaded;
  };
  // The loads are stored as functions and run only in the loop below. Each one queues its own
  // answer, so no row can use up or leave behind an answer meant for another; the first row is not
  // interactive and queues none.
  const struct {
    const char* name;
    std::function<bool()> load;
    int start;
  } rows[] = {
      {"course from the default 0 m",
       [&] { return ImportFile(Write(QStringLiteral("abfahrt.crs"), course.toLatin1()), false); }, 0},
      {"course from a typed 300 m",
       [&] {
         dialogs_.inputs.enqueue(QStringLiteral("300"));
         return ImportFile(Write(QStringLiteral("abfahrt2.crs"), course.toLatin1()));
       },
       300},
      {"analyser clipboard from 0 m", [&] { return clipboard(full, "0"); }, 0},
      {"Tiny analyser clipboard from 0 m", [&] { return clipboard(tiny, "0"); }, 0},
  };
  Options.ProfileFolder = folder_;
  ProfileSaveMode = 1;
  int number = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MakeFree();
    ASSERT_TRUE(row.load());
    ASSERT_EQ(ImportLastSample, 20);
    // Checks by distance rather than by index, so it holds for any number of samples as long as
    // they lie on whole kilometres. From 300 m, kilometre 20 must be at 300 - 80 * 20 = -1300 m.
    const auto expectTheSlopes = [&](const char* stage) {
      SCOPED_TRACE(stage);
      for (int k = 0; k <= LastSample; ++k) {
        const int km = static_cast<int>(std::lround(Recording->Distance[k]));
        EXPECT_EQ(Recording->Altitude[k], row.start - 80 * km) << k;
      }
      // The loop above would also pass for a recording that broke off early; this line demands
      // that it reaches kilometre 20.
      EXPECT_EQ(Recording->Altitude[LastSample], row.start - 1600);
      EXPECT_EQ(RecordingInfo->MinAltitude, row.start - 1600);
      EXPECT_EQ(RecordingInfo->MaxAltitude, row.start);
      EXPECT_EQ(RecordingInfo->Descent, 1600);
      EXPECT_EQ(RecordingInfo->Ascent, 0);
      std::cout << "[ figures  ] " << row.name << ", " << stage << ": " << RecordingInfo->MaxAltitude << " .. "
                << RecordingInfo->MinAltitude << " m, Bergab " << RecordingInfo->Descent << " hm\n";
    };
    expectTheSlopes("imported");

    // A new number for each row keeps one row from loading the profile saved by another.
    Options.ProfileFileName = QStringLiteral("Abfahrt%1").arg(++number);
    ASSERT_TRUE(SaveProfileFile());
    // The path is copied before MakeFree(), so that loading does not depend on what that call
    // leaves in Options.
    const QString path = Options.ProfilePath;
    // Clears the recording first, so that the heights checked next come from the saved file.
    MakeFree();
    ASSERT_TRUE(LoadProfileFile(true, false, path));
    expectTheSlopes("loaded again");
    // The callback returns a constant 0.5, which keeps the computed speeds the same on every run.
    ASSERT_TRUE(RecomputeManualSpeeds(1, 0, 0, 0, false, [] { return 0.5; }));
    expectTheSlopes("with a bike tour's speeds");
  }

  // A device's height far below the earth between two measured ones.
  MakeFree();
  const QByteArray cm =
      "CMFile\t1.0\r\nTour 3\r\nCM 8.x\t3\t24.12.2023\t09:50:00\t0\t0\t0\t0\t0\t0\r\n"
      "Sek\tZeit\r\n\r\n"
      "0\t35400\t0\t0\t120\t250\t0\t80\t15.5\r\n"
      "20\t35420\t12.5\t2250\t130\t-5000\t0\t85\t16\r\n"
      "40\t35440\t25\t2200\t140\t254\t0\t90\t16.5\r\n";
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("tour3.txt"), cm)));
  EXPECT_FALSE(KeepImportAltitudes);
  // The -5000 m are replaced by the middle of the neighbours: (250 + 254) / 2 = 252.
  EXPECT_EQ(ImportBuffer->Altitude[1], 252);
  for (int k = 0; k <= LastSample; ++k) EXPECT_GE(Recording->Altitude[k], 250) << k;
}

// The column lines and the data row are there, but the title lacks date and time. That alone fails
// the import with one box, and RecordingLoaded keeps the false from SetUp.
TEST_F(AnalyserClipboardCommandTest, ATitleWithoutATimeIsReportedAsError1103) {
  QGuiApplication::clipboard()->setText(
      QStringLiteral("Bergfahrt\nAthlet\n\n  (h:m:s)  (km)  (km/h)\nNr\n1  0:00:10  0,10  36,0  200  90  140  2,0\n"));
  dialogs_.inputs.enqueue(QStringLiteral("100"));
  ImportAnalyserClipboard();
  EXPECT_FALSE(Options.RecordingLoaded);
  EXPECT_EQ(Messages(), QStringList{kConvertFailed});
}

}  // namespace
