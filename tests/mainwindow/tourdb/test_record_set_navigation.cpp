/*
 * Drives the stepping through a record set's tours by menu rows, gestures, typed positions and the
 * set chooser, and checks the loaded profile, the cursor and the position label after each move.
 * Some tests write an index, set files and profiles to a temporary folder; others replace the
 * store, the loader or the save question in RecordSetNavigation() with lambdas. They all work on
 * shared globals such as Options, RecordSetTotals, RecordCursor and RecordStepReady, so the
 * fixture sets these up and puts them back. The cursor runs one ahead of the tour number: tour 1
 * has cursor 2.
 */
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/import/other_ways_in.h"
#include "mainwindow/tourdb/record_set_chooser.h"
#include "mainwindow/tourdb/record_set_navigation.h"
#include "mainwindow/view/gestures.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/ui_services.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/tour_record.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

// ---- Record sets built from the documented layout ------------------------------

TTourRecord Tour(const QString& profile, double km) {
  TTourRecord tour;
  // Takes the first letter of the file name, so "A.kvq" gives "Tour A", the same name that the
  // saved profile carries.
  tour.TourName = QStringLiteral("Tour ") + profile.left(1);
  tour.ProfileName = profile;
  tour.Distance = km;
  tour.Date = QStringLiteral("01.06.2009");
  tour.Duration = QStringLiteral("01:00:00");
  tour.Level = 1;
  tour.Category = 1;
  tour.MinTemperature = 90.0;
  tour.MaxTemperature = -40.0;
  return tour;
}

// Header (72 bytes), zero gap up to byte 192, then one 96-byte record a tour.
QByteArray SetBytes(const QStringList& profiles) {
  TTotType totals = InitialRecordSetTotals();
  // The count in the header has to match the records appended below, because the navigation wraps
  // by this count.
  totals.TourCount = int(profiles.size());
  QByteArray bytes = EncodeRecordSetHeader(totals);
  // Fills 192 - 72 = 120 bytes, so that the first record starts at byte 192. With three tours the
  // file ends at 192 + 3 * 96 = 480.
  bytes.append(QByteArray(FirstTourOffset - RecordSetHeaderSize, '\0'));
  for (int i = 0; i < profiles.size(); ++i) bytes.append(EncodeTourRecord(Tour(profiles[i], 10.0 + i)));
  return bytes;
}

// A recording of three samples saved as a profile file of the profile folder.
void SaveProfile(const QString& name, const QString& tourName) {
  MakeFree();
  // The index of the last sample, not the number of samples; hence the <= in the loop. The samples
  // are 0, 0.5 and 1.0 for distance and 0, 60 and 120 for seconds.
  LastSample = 2;
  for (int k = 0; k <= LastSample; ++k) {
    Recording->Distance[k] = 0.5 * k;
    Recording->Seconds[k] = 60 * k;
    Recording->Altitude[k] = 200 + k;
    Recording->HeartRate[k] = 120 + k;
  }
  RecordingInfo->TourName = tourName;
  // SaveProfileFile takes no argument; the name has to be in Options before the call.
  Options.ProfileFileName = name;
  ProfileSaveMode = 1;
  // A fatal assertion leaves only this helper, not the test that called it. It also needs a void
  // function, which is why the helper returns nothing.
  ASSERT_TRUE(SaveProfileFile()) << name.toStdString();
}

// Points Options at a temporary folder tree and resets the navigation globals. No form is made
// here, so a test can first write its files and then create one, or do without.
class RecordSetNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    AllocateRecordingModel();
    // Taken before the first change to Options below. The guard is an optional so that SetUp and
    // TearDown decide when it starts and ends.
    guard_.emplace();
    savedTotals_ = *RecordSetTotals;
    MakeFree();
    // The folder paths end in a slash because file names are appended to them directly, as in
    // WriteIndex.
    const QString base = dir_.path() + QLatin1Char('/');
    Options.BaseFolder = base;
    Options.DatasFolder = base + QStringLiteral("datas/");
    Options.ProfileFolder = base + QStringLiteral("profiles/");
    Options.IndexFileName = QStringLiteral("Jvqdata.idx");
    Options.RecordSetName = QStringLiteral("Touren.dat");
    Options.RecordSetFresh = false;
    Options.CompareMode = false;
    Options.Modified = false;
    ASSERT_TRUE(QDir().mkpath(Options.DatasFolder));
    ASSERT_TRUE(QDir().mkpath(Options.ProfileFolder));
    // Starts with a fresh file state, so that no set from an earlier test counts as open.
    RecordSetFile() = RecordSetFileState();
    InstallRecordSetOpener();
    // True means that no step is running; while it is false, steps and jumps are refused.
    RecordStepReady = true;
    // -1 stands for no position yet, and the label stays empty for it.
    RecordCursor = -1;
  }

  void TearDown() override {
    TRecordSetChooser::SetShowHook(nullptr);
    SetOpenTarget(nullptr);
    // The form goes first, while the test's folders, totals and hooks still stand; the totals and
    // Options are put back after it.
    form_.reset();
    ResetRecordSetNavigation();
    SetRecordSetOpener({});
    RecordSetFile() = RecordSetFileState();
    MakeFree();
    *RecordSetTotals = savedTotals_;
    RecordCursor = -1;
    RecordStepReady = true;
    guard_.reset();
    ProfileSaveMode = 1;
    ProfileSaveAborted = false;
  }

  // Writes one set name per line and ends the last line with CR LF as well.
  void WriteIndex(const QStringList& names) {
    ASSERT_TRUE(WriteFile(Options.BaseFolder + Options.IndexFileName,
                          (names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1()));
  }
  void WriteSet(const QString& name, const QStringList& profiles) {
    ASSERT_TRUE(WriteFile(Options.DatasFolder + name, SetBytes(profiles)));
  }

  // Three stored tours A, B, C with their profile files, the main window on
  // top, the set opened as at the first activation.
  void MakeThreeTourSet() {
    {
      // Lives only for the saving; the block ends it before the real main window is built below.
      FakeMainWindow saving;
      SaveProfile(QStringLiteral("A.kvq"), QStringLiteral("Tour A"));
      SaveProfile(QStringLiteral("B.kvq"), QStringLiteral("Tour B"));
      SaveProfile(QStringLiteral("C.kvq"), QStringLiteral("Tour C"));
    }
    // After the saving, tour C is still the current recording and its name is still in Options.
    // Both are cleared, so a profile name seen later proves that a step loaded something.
    MakeFree();
    Options.ProfileFileName.clear();
    Options.Modified = false;
    WriteIndex({QStringLiteral("Touren.dat")});
    WriteSet(QStringLiteral("Touren.dat"), {QStringLiteral("A.kvq"), QStringLiteral("B.kvq"), QStringLiteral("C.kvq")});
    form_ = std::make_unique<TFormTrailvex>();
    // Comes after the index and the set are on disk, as it reads the tour count from them and puts
    // the cursor on it.
    LoadRecordCount();
    // Trigger insists on enabled rows, so the test enables the three it uses itself.
    for (const char* row : {"VorhergehendenDatensatzanspringen1", "NchsterDatensatz1", "GehezuPosition1"})
      form_->EnableCommand(QString::fromLatin1(row), true);
  }

  // Goes through the menu action, so the binding from row to handler is tested too. The checks
  // turn a missing or disabled row into a failure instead of a click without effect.
  void Trigger(const char* row) {
    QAction* action = form_->Command(QString::fromLatin1(row));
    ASSERT_NE(action, nullptr) << row;
    ASSERT_TRUE(action->isEnabled()) << row;
    action->trigger();
  }

  QString Label() const { return form_->lblPosition->text(); }

  QTemporaryDir dir_;
  FakeDialogService dialogs_;
  std::unique_ptr<TFormTrailvex> form_;

 private:
  std::optional<OptionsGuard> guard_;
  TTotType savedTotals_;
};

}  // namespace

// ---- The main window on a real record set -----------------------------------------

TEST_F(RecordSetNavigationTest, NextAndPreviousLoadTheToursAndWrapAtBothEnds) {
  MakeThreeTourSet();
  ASSERT_EQ(RecordSetTotals->TourCount, 3);
  ASSERT_EQ(RecordCursor, 3);  // the tour count: the next step shows the last tour

  // The rows form a chain: each step starts from the cursor the row before left, running 3, 4, 2,
  // 3, 2, 4, 3. Reordering them changes the expected values.
  const struct {
    const char* Row;
    const char* Profile;
    const char* TourName;
    int Cursor;
    const char* Label;
  } steps[] = {
      {"NchsterDatensatz1", "C.kvq", "Tour C", 4, "(3/3)"},
      {"NchsterDatensatz1", "A.kvq", "Tour A", 2, "(1/3)"},  // past the last: the first
      {"NchsterDatensatz1", "B.kvq", "Tour B", 3, "(2/3)"},
      {"VorhergehendenDatensatzanspringen1", "A.kvq", "Tour A", 2, "(1/3)"},
      {"VorhergehendenDatensatzanspringen1", "C.kvq", "Tour C", 4, "(3/3)"},  // before the first: the last
      {"VorhergehendenDatensatzanspringen1", "B.kvq", "Tour B", 3, "(2/3)"},
  };
  for (const auto& step : steps) {
    Trigger(step.Row);
    EXPECT_EQ(Options.ProfileFileName, QString::fromLatin1(step.Profile)) << step.Row << " " << step.Profile;
    EXPECT_EQ(RecordingInfo->TourName, QString::fromLatin1(step.TourName)) << step.Profile;
    // Shows that the three samples came in from the file along with the tour name.
    EXPECT_EQ(LastSample, 2) << step.Profile;
    EXPECT_EQ(RecordCursor, step.Cursor) << step.Profile;
    EXPECT_EQ(Label(), QString::fromLatin1(step.Label)) << step.Profile;
    EXPECT_TRUE(RecordStepReady);
  }
  // Wrapping at either end happens without a message to the user.
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

// Numbers outside 1 to 3 go to the nearest end, so "-5" loads A and "99" loads C. Blanks around a
// number are accepted, while "zwei" and "1,5" are not whole numbers and load nothing.
TEST_F(RecordSetNavigationTest, JumpClampsThePositionAndIgnoresText) {
  MakeThreeTourSet();
  const struct {
    const char* Typed;
    const char* Profile;  // "" = nothing loaded
  } cases[] = {{"2", "B.kvq"}, {"0", "A.kvq"},   {"-5", "A.kvq"}, {"99", "C.kvq"},
               {"3", "C.kvq"}, {" 1 ", "A.kvq"}, {"zwei", ""},    {"1,5", ""}};
  for (const auto& c : cases) {
    // Cleared for each case, because neighbours expect the same tour: "99" and "3" both load C,
    // and a name left over from the first would hide a failure of the second.
    MakeFree();
    Options.ProfileFileName.clear();
    dialogs_.questions.clear();
    // Queued before the trigger, since the question is asked and answered while the command runs.
    dialogs_.inputs.enqueue(QString::fromLatin1(c.Typed));
    Trigger("GehezuPosition1");
    ASSERT_EQ(dialogs_.questions.size(), 1) << c.Typed;
    EXPECT_EQ(dialogs_.questions[0].title, QStringLiteral("Springe zur Position"));
    EXPECT_EQ(dialogs_.questions[0].text, QStringLiteral("Position eingeben (1...3)"));
    EXPECT_EQ(Options.ProfileFileName, QString::fromLatin1(c.Profile)) << c.Typed;
  }
  // Cancelled: nothing happens.
  MakeFree();
  Options.ProfileFileName.clear();
  // No input is queued this time, so the fake dialog answers as if cancelled.
  const int cursor = RecordCursor;
  Trigger("GehezuPosition1");
  EXPECT_TRUE(Options.ProfileFileName.isEmpty());
  EXPECT_EQ(RecordCursor, cursor);
}

// Tells text without a number, which yields no value, from a number out of range, which is
// clamped: "4" of 3 becomes 3, while "" and "x" give an empty optional.
TEST_F(RecordSetNavigationTest, ParseRecordPositionClamps) {
  const struct {
    const char* Text;
    int Count;
    std::optional<int> Expected;
  } cases[] = {{"2", 3, 2}, {"0", 3, 1}, {"-5", 3, 1}, {"4", 3, 3}, {"", 3, {}}, {"x", 3, {}}, {"7", 7, 7}};
  for (const auto& c : cases)
    EXPECT_EQ(ParseRecordPosition(QString::fromLatin1(c.Text), c.Count), c.Expected) << c.Text;
}

// Starts on the last tour at cursor 4. Without the Cancel, "next" would wrap to cursor 2 and
// "previous" would go to 3, so an unchanged 4 proves in both directions that the step was undone
// or not made.
TEST_F(RecordSetNavigationTest, CancelledSaveQuestionKeepsTourCursorAndLabel) {
  MakeThreeTourSet();
  Trigger("NchsterDatensatz1");  // C, the last tour
  ASSERT_EQ(Label(), QStringLiteral("(3/3)"));
  Options.Modified = true;  // the loaded recording was changed: the question comes
  ASSERT_TRUE(Options.RecordingLoaded);
  for (const char* row : {"NchsterDatensatz1", "VorhergehendenDatensatzanspringen1"}) {
    dialogs_.questions.clear();
    Trigger(row);  // the fake answers Cancel
    EXPECT_EQ(dialogs_.questions.size(), 1) << row;
    EXPECT_EQ(Options.ProfileFileName, QStringLiteral("C.kvq")) << row;
    EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Tour C")) << row;
    EXPECT_EQ(RecordCursor, 4) << row;  // also after the wrap-around of "next"
    EXPECT_EQ(Label(), QStringLiteral("(3/3)")) << row;
  }
  // Answered "No": the step goes on without saving.
  dialogs_.answers.enqueue(DialogAnswer::No);
  // Starts from cursor 4, which the two cancelled steps left alone, and so arrives at tour 2.
  Trigger("VorhergehendenDatensatzanspringen1");
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("B.kvq"));
  EXPECT_EQ(Label(), QStringLiteral("(2/3)"));
}

TEST_F(RecordSetNavigationTest, WithTheOverlayTheMenuStepsShiftInsteadOfStepping) {
  MakeThreeTourSet();
  Options.CompareMode = true;
  Trigger("NchsterDatensatz1");
  Trigger("VorhergehendenDatensatzanspringen1");
  // The name was cleared when the set was made, so an empty one means that neither row loaded a
  // tour.
  EXPECT_TRUE(Options.ProfileFileName.isEmpty());
  EXPECT_EQ(RecordCursor, 3);
  Options.CompareMode = false;
  // The same row steps again as soon as the mode is off, from cursor 3 to the last tour.
  Trigger("NchsterDatensatz1");
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("C.kvq"));
}

TEST_F(RecordSetNavigationTest, StepRowsCarryAltArrowKeys) {
  form_ = std::make_unique<TFormTrailvex>();
  const struct {
    const char* Row;
    QKeySequence Key;
  } rows[] = {{"VorhergehendenDatensatzanspringen1", QKeySequence(Qt::ALT | Qt::Key_Left)},
              {"NchsterDatensatz1", QKeySequence(Qt::ALT | Qt::Key_Right)}};
  for (const auto& row : rows) {
    QAction* action = form_->Command(QString::fromLatin1(row.Row));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), row.Key) << row.Row;
    // Qt fires a shortcut only for an action that has been added to a widget, so carrying the key
    // is not enough.
    EXPECT_TRUE(form_->actions().contains(action)) << row.Row;
  }
  // Handlers are bound by name, so a misspelt one would show only when looked up; this checks the
  // names without running the commands.
  for (const char* handler :
       {"VorhergehendenDatensatzanspringen1Click", "NchsterDatensatz1Click", "GehezuPosition1Click",
        "mnuDatensatzdateiauswhlen1Click", "mnu_KonvertiereCicloTourDatenbank1Click"})
    EXPECT_TRUE(form_->IsHandlerBound(QString::fromLatin1(handler))) << handler;
}

TEST_F(RecordSetNavigationTest, GesturesOpenTheFirstAndTheLastTour) {
  MakeThreeTourSet();
  // Checked before the call, as an unset hook cannot be called.
  ASSERT_TRUE(GestureHooks().FirstRecord);
  GestureHooks().FirstRecord(*form_);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("A.kvq"));
  // First and last do not depend on where the cursor stood: tour 1 is cursor 2, and tour 3 is
  // cursor 4.
  EXPECT_EQ(RecordCursor, 2);
  GestureHooks().LastRecord(*form_);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("C.kvq"));
  EXPECT_EQ(RecordCursor, 4);
}

TEST_F(RecordSetNavigationTest, ATourNameLeadingOutOfTheProfileFolderIsNotLoaded) {
  WriteIndex({QStringLiteral("Touren.dat")});
  WriteSet(QStringLiteral("Touren.dat"), {QStringLiteral("../x.kvq")});
  LoadRecordCount();
  QStringList loads;
  // Answers true, so the false result of the step cannot come from a failed load. The step has to
  // refuse the name before it reaches the loader.
  RecordSetNavigation().LoadProfile = [&loads](const QString& path) {
    loads << path;
    return true;
  };
  EXPECT_FALSE(StepToNextRecord());
  EXPECT_TRUE(loads.isEmpty());
}

// ---- The position label --------------------------------------------------------------

TEST_F(RecordSetNavigationTest, PositionTextNeedsCursorToursAndSet) {
  // The first number is the cursor minus one, so cursor 4 of 3 tours reads "(3/3)" and cursor 1
  // reads "(0/3)". A cursor below 1, no tours or no set name each give an empty text.
  const struct {
    int Cursor;
    int Tours;
    const char* Set;
    const char* Text;
  } cases[] = {{4, 3, "Touren.dat", "(3/3)"},
               {2, 3, "Touren.dat", "(1/3)"},
               {1, 3, "Touren.dat", "(0/3)"},
               {-1, 3, "Touren.dat", ""},
               {0, 3, "Touren.dat", ""},
               {3, 0, "Touren.dat", ""},
               {3, 3, "", ""}};
  form_ = std::make_unique<TFormTrailvex>();
  for (const auto& c : cases) {
    // The globals are set directly, so no set file is needed for these cases.
    RecordCursor = c.Cursor;
    RecordSetTotals->TourCount = c.Tours;
    Options.RecordSetName = QString::fromLatin1(c.Set);
    EXPECT_EQ(RecordPositionText(), QString::fromLatin1(c.Text)) << c.Cursor << "/" << c.Tours;
    form_->ShowRecordPosition();
    EXPECT_EQ(Label(), QString::fromLatin1(c.Text)) << c.Cursor << "/" << c.Tours;
    // The form is never shown here, so isVisible would be false in each case. isVisibleTo asks
    // whether the label would appear if the form did.
    EXPECT_EQ(form_->lblPosition->isVisibleTo(form_.get()), *c.Text != '\0');
  }
}

// ---- The navigation logic on a fake store ---------------------------------------------

namespace {

// The file layer's quiet stepping over count tours named T1.kvq .. Tn.kvq.
struct FakeStore {
  // Read anew at each call, so a test may change it after Install. The lambdas keep a pointer to
  // this object, which therefore has to outlive the steps made with it.
  int count = 0;
  int nextCalls = 0;
  int previousCalls = 0;
  void Install() {
    // Moves the cursor first and takes the move back at the end. With 4 tours, cursor 4 becomes 5
    // and names T4, while cursor 5 stays 5 and returns the end marker.
    RecordSetNavigation().NextRecord = [this](int& record, bool quiet, QString& name) {
      EXPECT_TRUE(quiet);
      ++nextCalls;
      ++record;
      // Also catches a start at -1: it becomes 0, is put back to -1 and ends with the marker, so
      // the step function itself has to find the first tour.
      if (record < 2 || record - 1 > count) {
        --record;
        name = EndOfRecordSetMarker;
        return;
      }
      name = QStringLiteral("T%1.kvq").arg(record - 1);
    };
    RecordSetNavigation().PreviousRecord = [this](int& record, bool quiet, QString& name) {
      EXPECT_TRUE(quiet);
      ++previousCalls;
      // Cursor 3 goes to 2 and names T1. From 2 or below the cursor is set to 2 and the marker
      // returned, unlike NextRecord, which leaves the cursor where it was.
      if (record - 1 < 2) {
        record = 2;
        name = EndOfRecordSetMarker;
        return;
      }
      --record;
      name = QStringLiteral("T%1.kvq").arg(record - 1);
    };
  }
};

}  // namespace

TEST_F(RecordSetNavigationTest, StepsOnAFakeStore) {
  FakeStore store;
  store.count = 4;
  store.Install();
  RecordSetTotals->TourCount = 4;
  QStringList loads;
  // True lets the step go on, as if there were nothing to save or the user had agreed.
  RecordSetNavigation().SaveQuestion = [] { return true; };
  RecordSetNavigation().LoadProfile = [&loads](const QString& path) {
    // Keeps only the file name, so the comparison does not depend on the folder or on the
    // platform's separators.
    loads << QDir::fromNativeSeparators(path).section(QLatin1Char('/'), -1);
    return true;
  };
  enum Command { Next, Previous, Jump };
  // Position counts only for Jump. Cursor is the number of the loaded tour plus one, as in T4 at
  // 5.
  const struct {
    int Start;
    Command Do;
    int Position;
    const char* Loaded;
    int Cursor;
  } cases[] = {
      {-1, Next, 0, "T1.kvq", 2},      // no position yet: the first tour
      {-1, Previous, 0, "T4.kvq", 5},  // no position yet: back wraps to the last
      {5, Next, 0, "T1.kvq", 2},      {2, Previous, 0, "T4.kvq", 5}, {3, Next, 0, "T3.kvq", 4},
      {3, Previous, 0, "T1.kvq", 2},  {3, Jump, 1, "T1.kvq", 2},     {3, Jump, 4, "T4.kvq", 5},
      {3, Jump, 0, "T1.kvq", 2},      {3, Jump, 9, "T4.kvq", 5},
  };
  for (const auto& c : cases) {
    loads.clear();
    // Each case sets its own start, so unlike the chain of menu steps above these rows are
    // independent.
    RecordCursor = c.Start;
    if (c.Do == Next) EXPECT_TRUE(StepToNextRecord());
    if (c.Do == Previous) EXPECT_TRUE(StepToPreviousRecord());
    if (c.Do == Jump) EXPECT_TRUE(JumpToRecordPosition(c.Position));
    EXPECT_EQ(loads, QStringList{QString::fromLatin1(c.Loaded)}) << c.Start << " " << c.Do;
    EXPECT_EQ(RecordCursor, c.Cursor) << c.Start << " " << c.Do;
  }

  // A step while another one runs is ignored.
  RecordStepReady = false;
  // Counting from zero shows that a refused step does not even ask the store.
  store.nextCalls = store.previousCalls = 0;
  EXPECT_FALSE(StepToNextRecord());
  EXPECT_FALSE(StepToPreviousRecord());
  EXPECT_FALSE(JumpToRecordPosition(2));
  EXPECT_EQ(store.nextCalls + store.previousCalls, 0);
  // Needed before the next part: with the flag still false the steps would return false for that
  // reason, and the empty set would go untested.
  RecordStepReady = true;

  // An empty set loads nothing in either direction.
  store.count = 0;
  // The count is kept in two places, the fake store and the totals, and both have to say empty.
  RecordSetTotals->TourCount = 0;
  loads.clear();
  RecordCursor = -1;
  EXPECT_FALSE(StepToNextRecord());
  EXPECT_FALSE(StepToPreviousRecord());
  EXPECT_TRUE(loads.isEmpty());
}

// Guards against a second key arriving during a load: the loader itself tries another step, which
// has to be refused.
TEST_F(RecordSetNavigationTest, TheStepIsMarkedRunningWhileTheProfileLoads) {
  FakeStore store;
  store.count = 2;
  store.Install();
  RecordSetTotals->TourCount = 2;
  // Both start as true, the wrong answer, so the test also fails if the loader is not called at
  // all.
  bool readyDuringLoad = true;
  bool nestedStep = true;
  RecordSetNavigation().SaveQuestion = [] { return true; };
  RecordSetNavigation().LoadProfile = [&](const QString&) {
    readyDuringLoad = RecordStepReady;
    nestedStep = StepToNextRecord();  // as if the loader let a second key through
    return true;
  };
  RecordCursor = 2;
  EXPECT_TRUE(StepToNextRecord());
  EXPECT_FALSE(readyDuringLoad);
  EXPECT_FALSE(nestedStep);
  EXPECT_TRUE(RecordStepReady);
  // One step from 2 gives 3. Had the nested step run as well, it would have wrapped past the
  // second tour, and the cursor would not be 3.
  EXPECT_EQ(RecordCursor, 3);
}

// ---- The record-set chooser ----------------------------------------------------------

namespace {

// Sends press and release as a pair, because the chooser counts as typing in between. sendEvent
// delivers at once and takes no ownership, so the events can live on the stack and the result be
// checked right after.
void SendKey(QWidget* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

}  // namespace

// Adds an index with three sets to the fixture. Their order in the index differs from the sorted
// one, and "alpen.dat" is in lower case, so that sorting and case can be told apart in the list.
class RecordSetChooserTest : public RecordSetNavigationTest {
 protected:
  void SetUp() override {
    // Has to come first, since it creates the folders that the files below are written to.
    RecordSetNavigationTest::SetUp();
    WriteIndex({QStringLiteral("Touren.dat"), QStringLiteral("Berge.dat"), QStringLiteral("alpen.dat")});
    WriteSet(QStringLiteral("Touren.dat"), {QStringLiteral("A.kvq"), QStringLiteral("B.kvq"), QStringLiteral("C.kvq")});
    WriteSet(QStringLiteral("Berge.dat"), {QStringLiteral("D.kvq"), QStringLiteral("E.kvq")});
    WriteSet(QStringLiteral("alpen.dat"), {});
    form_ = std::make_unique<TFormTrailvex>();
    LoadRecordCount();
    // The form was built before the count was loaded, so the label is brought up to date here. It
    // reads "(2/3)", as the cursor stands on the tour count.
    form_->ShowRecordPosition();
  }

  // Runs the command; check sees the shown chooser.
  void Choose(const std::function<void(TRecordSetChooser&)>& check) {
    // Reset for each run, so a test can open the chooser more than once and still count a single
    // showing.
    shown_ = 0;
    // The hook runs while the command is being triggered, so the choice has taken effect when
    // Choose returns.
    TRecordSetChooser::SetShowHook([this, check](TRecordSetChooser& chooser) {
      ++shown_;
      check(chooser);
    });
    QAction* action = form_->Command(QStringLiteral("mnuDatensatzdateiauswhlen1"));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
  }

  int shown_ = 0;
};

TEST_F(RecordSetChooserTest, PickingASetSwitchesToIt) {
  ASSERT_EQ(Label(), QStringLiteral("(2/3)"));
  Choose([](TRecordSetChooser& chooser) {
    EXPECT_EQ(chooser.objectName(), QStringLiteral("Datensatz"));
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Datensatzdatei"));
    ASSERT_NE(chooser.findChild<QFrame*>(QStringLiteral("Panel")), nullptr);
    auto* combo = chooser.findChild<QComboBox*>(QStringLiteral("Dummy"));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("alpen.dat"));  // sorted, case ignored
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Berge.dat"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("Touren.dat"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Touren.dat"));
    // The change of selection alone confirms and closes; no button or key follows.
    combo->setCurrentIndex(1);  // picked from the list
    EXPECT_FALSE(chooser.isVisible());
  });
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(Options.RecordSetName, QStringLiteral("Berge.dat"));
  EXPECT_EQ(Options.RecordSetIndex, 1);
  EXPECT_EQ(RecordSetTotals->TourCount, 2);
  // The cursor is put on the new set's tour count, as after loading. With 2 tours that is tour 1,
  // hence the label "(1/2)".
  EXPECT_EQ(RecordCursor, 2);
  EXPECT_EQ(Label(), QStringLiteral("(1/2)"));

  // The navigation now steps through the new set.
  MakeFree();
  // Profiles D and E exist only as names in the set file, so question and loader are replaced by
  // lambdas.
  RecordSetNavigation().SaveQuestion = [] { return true; };
  QStringList loads;
  RecordSetNavigation().LoadProfile = [&loads](const QString& path) {
    loads << QDir::fromNativeSeparators(path).section(QLatin1Char('/'), -1);
    return true;
  };
  EXPECT_TRUE(StepToNextRecord());
  // From cursor 2 the step goes to 3, the second tour of "Berge.dat".
  EXPECT_EQ(loads, QStringList{QStringLiteral("E.kvq")});
}

TEST_F(RecordSetChooserTest, EscapeClosesWithoutAChoiceAndTheLetterDDoesNot) {
  Choose([](TRecordSetChooser& chooser) {
    auto* combo = chooser.findChild<QComboBox*>(QStringLiteral("Dummy"));
    // Both letters have the same key code and differ only in their text; neither may be taken for
    // a command to close.
    for (const auto& letter : {std::pair{Qt::Key_D, "D"}, std::pair{Qt::Key_D, "d"}}) {
      SendKey(combo->lineEdit(), letter.first, QString::fromLatin1(letter.second));
      EXPECT_TRUE(chooser.isVisible()) << letter.second;
    }
    // Closes as rejected, and the set, its name and the position stay as they were.
    SendKey(combo->lineEdit(), Qt::Key_Escape, QString());
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), QDialog::Rejected);
  });
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(Options.RecordSetName, QStringLiteral("Touren.dat"));
  EXPECT_EQ(Label(), QStringLiteral("(2/3)"));
}

TEST_F(RecordSetChooserTest, TypedNamesFollowTheTextAndEnterConfirms) {
  // No entry of the three-item list has this index, so a 7 at the end proves that nothing wrote to
  // it.
  Options.RecordSetIndex = 7;
  Choose([](TRecordSetChooser& chooser) {
    auto* combo = chooser.findChild<QComboBox*>(QStringLiteral("Dummy"));
    QLineEdit* edit = combo->lineEdit();
    // While a key is down a change of the selection does not close.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    // Only the press is sent, which holds the chooser in its typing state until the release below.
    QApplication::sendEvent(edit, &press);
    EXPECT_TRUE(chooser.Typing());
    // The same kind of call closes the window when no key is down. Here it stays open, yet the set
    // name already follows the selection.
    combo->setCurrentIndex(0);
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_EQ(Options.RecordSetName, QStringLiteral("alpen.dat"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QApplication::sendEvent(edit, &release);
    EXPECT_FALSE(chooser.Typing());
    edit->setText(QStringLiteral("berge.DAT"));  // a listed name, other case
    SendKey(edit, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
  });
  // The name is matched without regard to case and stored as the index spells it, not as it was
  // typed.
  EXPECT_EQ(Options.RecordSetName, QStringLiteral("Berge.dat"));
  EXPECT_EQ(Options.RecordSetIndex, 7);  // typed: the list index stays
  EXPECT_EQ(RecordSetTotals->TourCount, 2);
  EXPECT_EQ(Label(), QStringLiteral("(1/2)"));

  // A name that is not listed keeps the set.
  Choose([](TRecordSetChooser& chooser) {
    QLineEdit* edit = chooser.findChild<QComboBox*>(QStringLiteral("Dummy"))->lineEdit();
    // Names no listed set and would lead out of the data folder, so it must not reach Options.
    edit->setText(QStringLiteral("../../x.dat"));
    SendKey(edit, Qt::Key_Enter, QStringLiteral("\r"));
  });
  EXPECT_EQ(Options.RecordSetName, QStringLiteral("Berge.dat"));
}

TEST_F(RecordSetChooserTest, NoSetsNoWindow) {
  // SetUp has written the index, so it is removed again to leave the chooser without entries.
  QFile::remove(Options.BaseFolder + Options.IndexFileName);
  Choose([](TRecordSetChooser&) {});
  EXPECT_EQ(shown_, 0);
}

// ---- CicloTour take-over -----------------------------------------------------------------

TEST_F(RecordSetNavigationTest, ATakenOverCicloTourDatabaseEndsTheProgram) {
  form_ = std::make_unique<TFormTrailvex>();
  // The window has to be on screen, as its visibility is what shows below whether the program was
  // ended.
  form_->show();
  // The item is hidden until the File menu opens with Shift+Ctrl held.
  QAction* item = form_->Command(QStringLiteral("mnu_KonvertiereCicloTourDatenbank1"));
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isVisible());
  item->setVisible(true);
  // The refused answer 0 comes first, because after 16 the window is closed and could no longer
  // show that it had stayed open.
  for (const quint8 answer : {quint8(0), quint8(16)}) {
    dialogs_.messages.clear();
    RecordSetNavigation().TakeOverCicloTour = [answer] { return answer; };
    Trigger("mnu_KonvertiereCicloTourDatenbank1");
    if (answer == 0) {
      EXPECT_TRUE(dialogs_.messages.isEmpty());
      EXPECT_TRUE(form_->isVisible());
    } else {
      ASSERT_EQ(dialogs_.messages.size(), 1);
      EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Information);
      EXPECT_TRUE(dialogs_.messages[0].text.startsWith(
          QStringLiteral("Die aktuelle CicloTour-Datenbank wurde übernommen.\r\n\r\n")));
      EXPECT_TRUE(dialogs_.messages[0].text.endsWith(QStringLiteral("abzuschliessen.")));
      EXPECT_FALSE(form_->isVisible());
    }
  }
}
