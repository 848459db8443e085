// New profile, concatenation and merge, the two name commands and the
// conversion command of the File menu.

#include "mainwindow/import/new_and_combine_commands.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/import/concatenate_files.h"
#include "mainwindow/import/import_dispatcher.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

// ---- Pure rules ----------------------------------------------------------------------

TEST(NewProfileName, FollowsTheNameRule) {
  // The length limit lies between 16 and 17 characters: the name of 16 digits passes, the one of
  // 17 fails. A dot is refused, which also keeps a typed extension such as "tour.kvq" out, while a
  // colon is accepted.
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"Tour", true},
      {"a:b", true},
      {"Sonntag 2", true},
      {"1234567890123456", true},
      {"12345678901234567", false},
      {"", false},
      {"tour.kvq", false},
      {"a,b", false},
      {"a\"b", false},
      {"a<b", false},
      {"a>b", false},
      {"a\\b", false},
      {"a|b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidNewProfileName(QString::fromUtf8(c.name)), c.valid) << c.name;
}

// The century turns between 94 and 95: year 95 becomes 1995 and 94 becomes 2094. A date that
// already has four year digits comes back unchanged, so widening twice does no harm.
TEST(NewProfileDate, WidensATwoDigitYear) {
  const struct {
    const char* date;
    const char* widened;
  } cases[] = {
      {"01.02.03", "01.02.2003"},
      {"31.12.95", "31.12.1995"},
      {"31.12.94", "31.12.2094"},
      {"07.05.2026", "07.05.2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(WidenTwoDigitYear(QLatin1String(c.date)), QLatin1String(c.widened)) << c.date;
}

TEST(MergeOffset, TheFirstNegativeFieldCarriesTheSign) {
  // The fields are read with the program's decimal separator, a setting outside this test. The
  // inputs "-0,4", "0,6" and "2,5" need the comma to count as numbers.
  FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  // Fields after the first negative one add their magnitude: "-1", "-30" gives -3600 + 1800 =
  // -1800, the same as "-1", "30". With "1", "-30", "-15" the sum is 3600 - 1800 + 15 = 1815. Each
  // field is rounded to a whole number before it is multiplied, and one unreadable or empty field
  // makes the whole offset 0.
  const struct {
    const char *hours, *minutes, *seconds;
    std::int32_t offset;
  } cases[] = {
      {"0", "0", "0", 0},        {"1", "30", "15", 5415},    {"-1", "30", "0", -1800}, {"-1", "-30", "0", -1800},
      {"-0", "-5", "10", -290},  {"-0,4", "-5", "10", -290},  // rounds to 0, which has no sign
      {"1", "-30", "-15", 1815},  // the seconds after the negative minutes count without sign
      {"0", "0", "-20", -20},    {"0,6", "0", "0", 3600},    {"2,5", "0", "0", 7200},  // halves to the even neighbour
      {"x", "1", "1", 0},        {"1", "", "1", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MergeOffsetSeconds(QLatin1String(c.hours), QLatin1String(c.minutes), QLatin1String(c.seconds)), c.offset)
        << c.hours << " h " << c.minutes << " min " << c.seconds << " s";
}

// ---- Commands --------------------------------------------------------------------------

// Also records where the open dialog starts.
class RecordingDialogs : public FakeDialogService {
 public:
  // The title and folder are noted before the base class answers, so a dialog that ends without a
  // chosen file still counts as opened.
  QString chooseOpenFileWithFilter(const QString& title, const QString& folder, const QString& filter,
                                   int& filterIndex) override {
    openTitles << title;
    openFolders << folder;
    return FakeDialogService::chooseOpenFileWithFilter(title, folder, filter, filterIndex);
  }
  QStringList openTitles;
  QStringList openFolders;
};

// One record per call of a replaced operation, in call order. Members that an operation has no
// argument for keep their defaults, so a record of "Unzoom" holds nothing but its name.
struct CombineCall {
  QString routine;
  QString file;
  bool concatenate = false;
  std::int32_t offset = 0;
  bool timeOfDay = false;
  int channels = 0;
};

// Runs the real commands on a real form, but puts recorders in place of the operations that would
// combine files, show the merge dialog or read the keyboard. A test queues its answers in dialogs,
// sets keys, combineResult and mergeSettings, runs a command, and then compares calls and the
// global recording state.
class NewAndCombineTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    EmptyRecordingTest::SetUp();
    form = std::make_unique<TFormTrailvex>();
    BindNewAndCombineCommands(*form);
    // Both folders end in a slash because InProfiles appends the file name directly. The profile
    // folder is created since tests write into it; the device folder is merely compared as a path
    // and does not exist on disk.
    Options.ProfileFolder = temp_.path() + QStringLiteral("/profiles/");
    Options.DeviceFileFolder = temp_.path() + QStringLiteral("/device/");
    QDir().mkpath(Options.ProfileFolder);
    Options.BackgroundActive = false;

    // The operations are shared by the whole program and the lambdas capture this fixture, so
    // TearDown has to reset them before the fixture goes away.
    CombineOperations& ops = CombineOps();
    ops.ConcatenateProfile = [this](const QString& file) {
      calls << CombineCall{QStringLiteral("ConcatenateProfile"), file, true};
      return combineResult;
    };
    // The operation takes timeOfDay before offset, while CombineCall holds offset before
    // timeOfDay. The swap in the record is intended; the false in front of them is the concatenate
    // member.
    ops.MergeProfile = [this](const QString& file, bool timeOfDay, std::int32_t offset, std::uint8_t channels) {
      calls << CombineCall{QStringLiteral("MergeProfile"), file, false, offset, timeOfDay, channels};
      return combineResult;
    };
    // Both commands reach this operation for files that are not profiles; concatenate tells them
    // apart, true from the concatenation and false from the merge.
    ops.ConcatenateFiles = [this](const QString& file, bool concatenate, std::int32_t offset, bool timeOfDay,
                                  std::uint8_t channels) {
      calls << CombineCall{QStringLiteral("ConcatenateFiles"), file, concatenate, offset, timeOfDay, channels};
      return combineResult;
    };
    // Without mergeSettings the dialog counts as cancelled. The call is noted first, so a test can
    // tell a cancelled dialog from one that was not shown.
    ops.MergeDialog = [this](MergeSettings& settings) {
      calls << CombineCall{QStringLiteral("MergeDialog")};
      if (!mergeSettings) return false;
      settings = *mergeSettings;
      return true;
    };
    ops.Unzoom = [this] { calls << CombineCall{QStringLiteral("Unzoom")}; };
    // Reads keys at the time of the call, so a test can change the held keys between two commands.
    ops.Modifiers = [this] { return keys; };
    // The point editor types nothing here (its own tests type profiles).
    ops.PointEditor = [](double, double) {};
  }
  // The recorders go first, as they point into this fixture. The fixed clock is also state outside
  // the fixture and would otherwise carry over into the next test.
  void TearDown() override {
    ResetCombineOperations();
    form.reset();
    SetNowForTests(QDateTime());
    EmptyRecordingTest::TearDown();
  }

  // Three samples 1 km apart, 10 s apart, unchanged.
  void LoadRide() {
    // Fills the global recording directly, without a file. The times agree with each other: 36000
    // s is 10:00:00, and the last sample at 20 s matches the duration 00:00:20. That nonzero last
    // time is also what lets a merge start.
    LastSample = 2;
    for (int k = 0; k <= 2; ++k) {
      Recording->Distance[k] = k;
      Recording->Seconds[k] = 10 * k;
      Recording->Altitude[k] = 300 + k;
      Recording->TimeText[k] = FormatHms(36000 + 10 * k);
    }
    RecordingInfo->Date = QStringLiteral("01.05.2024");
    RecordingInfo->StartTime = QStringLiteral("10:00:00");
    RecordingInfo->Duration = QStringLiteral("00:00:20");
    Options.ProfileFileName = QStringLiteral("ride.kvq");
    Options.RecordingLoaded = true;
    // An unmodified recording raises no save question, so the first queued answer goes to the
    // question a test is about. Tests of the save question set this to true afterwards.
    Options.Modified = false;
  }
  QString InProfiles(const QString& name) const { return Options.ProfileFolder + name; }
  QStringList Routines() const {
    QStringList names;
    for (const CombineCall& call : calls) names << call.routine;
    return names;
  }
  // Matches the whole text. The prompt for a file name is listed among the questions too, so this
  // also finds out whether a name was asked for.
  bool AskedFor(const QString& text) const {
    for (const auto& question : dialogs.questions)
      if (question.text == text) return true;
    return false;
  }

  QTemporaryDir temp_;
  RecordingDialogs dialogs;
  std::unique_ptr<TFormTrailvex> form;
  QList<CombineCall> calls;
  // Returned by each combining recorder: 1 stands for a combined recording, 0 for a failed
  // attempt.
  int combineResult = 1;
  // Empty means that the user cancels the merge dialog.
  std::optional<MergeSettings> mergeSettings;
  Qt::KeyboardModifiers keys;
};

TEST_F(NewAndCombineTest, BindsItsCommands) {
  for (const char* handler :
       {"Neu1Click", "KVQDateienzusammenfgen1Click", "KVQDateienzusammenfhrenmergen1Click",
        "SpeichernunterCONCATE1Click", "Dateinamengenerieren1Click", "mnu_KVQDatenkonvertieren1Click"})
    EXPECT_TRUE(form->IsHandlerBound(QLatin1String(handler))) << handler;
  // "BatchImport..." is bound to a handler that does nothing; its row stays
  // disabled and hidden.
  EXPECT_TRUE(form->IsHandlerBound(QStringLiteral("BatchImport2Click")));
  EXPECT_FALSE(form->Command(QStringLiteral("BatchImport2"))->isEnabled());
  EXPECT_FALSE(form->Command(QStringLiteral("BatchImport2"))->isVisible());
  // The point editor types the new profile in.
  EXPECT_TRUE(form->Command(QStringLiteral("Neu1"))->isEnabled());
}

TEST_F(NewAndCombineTest, ConvertCommandAsksBeforeConvertingTheProfileFolder) {
  // Shown when the File menu opens with Shift held.
  QAction* convert = form->Command(QStringLiteral("mnu_KVQDatenkonvertieren1"));
  // Qt treats a hidden action as disabled, and trigger() does nothing on a disabled action, so the
  // command must be made visible before it can run.
  convert->setVisible(true);
  ASSERT_TRUE(convert->isEnabled());
  // Answering No ends the command at its question; the check for exactly one question shows that
  // nothing further was asked.
  dialogs.answers.enqueue(DialogAnswer::No);
  convert->trigger();
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_TRUE(dialogs.questions[0].text.startsWith(QStringLiteral("Möchten Sie wirklich alle KVQ")));
}

// ---- New profile ---------------------------------------------------------------------

TEST_F(NewAndCombineTest, NewProfileFollowsTheSaveQuestion) {
  const struct {
    DialogAnswer answer;
    bool nameAsked;
  } cases[] = {{DialogAnswer::Cancel, false}, {DialogAnswer::No, true}};
  for (const auto& c : cases) {
    LoadRide();
    Options.Modified = true;
    dialogs.questions.clear();
    dialogs.answers.enqueue(c.answer);
    dialogs.inputs.enqueue(QStringLiteral("Neu"));
    Neu1Click(*form);
    // After Cancel the queued name has not been taken. Left in the queue, it would be carried into
    // the next round.
    dialogs.inputs.clear();
    EXPECT_EQ(AskedFor(QStringLiteral("Dateinamen (ohne Erweiterung) eingeben")), c.nameAsked);
    // Cancel keeps the loaded recording; No throws the changes away.
    EXPECT_EQ(Options.RecordingLoaded, !c.nameAsked);
    // LoadRide puts 2.0 at this sample, so 0.0 proves that the old samples were cleared and not
    // just marked as unloaded.
    EXPECT_EQ(Recording->Distance[2], c.nameAsked ? 0.0 : 2.0);
    EXPECT_EQ(Options.ProfileFileName, c.nameAsked ? QStringLiteral("Neu.kvq") : QStringLiteral("ride.kvq"));
  }
}

TEST_F(NewAndCombineTest, AnInvalidNameIsRefusedAndChangesNothing) {
  // One name for each kind of refusal: a dot, a forbidden character and 17 characters. The checks
  // below show that the name is tested before the loaded recording is cleared.
  for (const char* name : {"tour.1", "a,b", "12345678901234567"}) {
    LoadRide();
    dialogs.messages.clear();
    dialogs.inputs.enqueue(QLatin1String(name));
    Neu1Click(*form);
    ASSERT_EQ(dialogs.messages.size(), 1) << name;
    EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("\rUngültiger Dateiname"));
    EXPECT_TRUE(Options.RecordingLoaded) << name;
    EXPECT_EQ(Recording->Distance[2], 2.0) << name;
  }
}

TEST_F(NewAndCombineTest, CancellingTheNameStops) {
  LoadRide();
  // No name is queued, which the fake dialogs answer as a cancelled prompt. The loaded recording
  // must survive, so clearing has to wait until a name is accepted.
  Neu1Click(*form);
  EXPECT_TRUE(AskedFor(QStringLiteral("Dateinamen (ohne Erweiterung) eingeben")));
  EXPECT_EQ(dialogs.questions.last().title, QStringLiteral("Neues Profil anlegen"));
  EXPECT_TRUE(Options.RecordingLoaded);
}

TEST_F(NewAndCombineTest, AnEditorThatTypesNothingLeavesAnEmptyManualProfile) {
  LoadRide();
  QList<QPair<double, double>> starts;
  // Replaces the fixture's editor for this test to catch the starting point. It leaves the
  // recording as it is, like a user who closes the editor without typing a point.
  CombineOps().PointEditor = [&starts](double lat, double lon) { starts << qMakePair(lat, lon); };
  dialogs.inputs.enqueue(QStringLiteral("Alpen"));
  Neu1Click(*form);
  ASSERT_EQ(starts.size(), 1);
  EXPECT_EQ(starts[0], qMakePair(0.0, 0.0));
  EXPECT_FALSE(Options.RecordingLoaded);
  EXPECT_EQ(LastSample, 0);
  // LoadRide had put 1.0 here.
  EXPECT_EQ(Recording->Distance[1], 0.0);
  EXPECT_EQ(Options.DataMode, 6);
  EXPECT_EQ(Options.DataSourceType, 6);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("Alpen.kvq"));
  // Manual entry stays on when nothing was typed; after a typed profile the command turns it off,
  // as the next test checks.
  EXPECT_TRUE(Options.ManualEntry);
}

TEST_F(NewAndCombineTest, ATypedProfileIsShownOverDistance) {
  SetNowForTests(QDateTime(QDate(2026, 5, 7), QTime(14, 3, 9)));
  // The label is shown first so that finding it hidden later is the command's doing.
  form->Label21->show();
  // The editor ends with one sample beyond the last point, as it does.
  const struct {
    int editorLast;
    int last;
    double viewEnd;
  } cases[] = {{3, 2, 4.0}, {0, 0, 0.0}};
  // With editorLast 3 the distances are 0, 2, 4 and 6; dropping the extra sample leaves 2 as the
  // last index, and the view ends at its distance, 4.0. With editorLast 0 there is nothing to
  // drop, and the index must stay at 0 instead of becoming -1.
  for (const auto& c : cases) {
    // Starts as false, so a true afterwards proves both that the editor ran and that manual entry
    // was already on at that time.
    bool manualWhileEditing = false;
    CombineOps().PointEditor = [&](double, double) {
      manualWhileEditing = Options.ManualEntry;
      LastSample = c.editorLast;
      for (int k = 0; k <= c.editorLast; ++k) Recording->Distance[k] = 2.0 * k;
      Options.RecordingLoaded = true;
      // Set against the expected result: the command has to switch back to the distance axis by
      // itself after the editor returns.
      Options.TimeAxis = true;
    };
    dialogs.inputs.enqueue(QStringLiteral("Alpen"));
    Neu1Click(*form);
    EXPECT_TRUE(manualWhileEditing);
    EXPECT_EQ(LastSample, c.last);
    EXPECT_EQ(Options.ViewStart, 0.0);
    EXPECT_EQ(Options.ViewEnd, c.viewEnd);
    EXPECT_EQ(Options.FullXScale, Options.XScale);
    EXPECT_EQ(RecordingInfo->Date, QStringLiteral("07.05.2026"));
    EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("14:03:09"));
    EXPECT_EQ(Options.ProfileFileName, QStringLiteral("Alpen.kvq"));
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Alpen.kvq")));
    EXPECT_FALSE(Options.TimeAxis);
    EXPECT_FALSE(Options.ManualEntry);
    // The form is not shown here, so isVisible() would be false for every child. isVisibleTo()
    // asks whether the label would appear if the form did.
    EXPECT_FALSE(form->Label21->isVisibleTo(form.get()));
    EXPECT_FALSE(form->SpinSliderButton2->isVisibleTo(form.get()));
    EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem18")));
    EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("WegZeitachse1")));
    EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("Karte1")));
    EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("SpeedItem1")));
    EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("DateiSpeichern1")));
    EXPECT_EQ(form->Command(QStringLiteral("SpeedItem18"))->property("ImageIndex").toInt(), 29);
  }
}

// ---- Concatenation -------------------------------------------------------------------

TEST_F(NewAndCombineTest, ConcatenationNeedsALoadedRecording) {
  // With nothing loaded both commands return before their first dialog, so neither a question nor
  // a message appears.
  ConcatenateTours();
  MergeTours(0, QString());
  EXPECT_TRUE(dialogs.questions.isEmpty());
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(NewAndCombineTest, ConcatenationTakesProfilesAndOtherFilesApart) {
  LoadRide();
  // The queued files are taken in this order, one for each command. The upper-case extension must
  // still be recognised as a profile. Neither file exists, which is enough since the recorders
  // just note the path.
  dialogs.files.enqueue(InProfiles(QStringLiteral("second.KVQ")));
  dialogs.files.enqueue(temp_.path() + QStringLiteral("/second.hrm"));
  form->Command(QStringLiteral("KVQDateienzusammenfgen1"))->trigger();
  // The appended recording is a change: the next concatenation asks first.
  dialogs.answers.enqueue(DialogAnswer::No);
  ConcatenateTours();

  // The view is unzoomed after the combination, not before it. The extension alone decides between
  // the two operations.
  ASSERT_EQ(Routines(), QStringList({"ConcatenateProfile", "Unzoom", "ConcatenateFiles", "Unzoom"}));
  EXPECT_EQ(calls[0].file, InProfiles(QStringLiteral("second.KVQ")));
  const CombineCall& other = calls[2];
  EXPECT_EQ(other.file, temp_.path() + QStringLiteral("/second.hrm"));
  EXPECT_TRUE(other.concatenate);
  EXPECT_EQ(other.offset, 0);
  EXPECT_FALSE(other.timeOfDay);
  EXPECT_EQ(other.channels, 0);
  EXPECT_EQ(dialogs.openTitles, QStringList({"Dateien verketten", "Dateien verketten"}));
  EXPECT_EQ(dialogs.openFilters.value(0), ImportFileFilter());
  EXPECT_EQ(dialogs.openFilterIndexes.value(0), 1);
}

TEST_F(NewAndCombineTest, CancellingTheSaveQuestionOrTheFileStops) {
  LoadRide();
  Options.Modified = true;
  // No answer is queued, so the save question is cancelled and the file dialog must not open. The
  // second call gets past that point, which is why one title is counted at the end.
  ConcatenateTours();  // Cancel at the save question
  EXPECT_TRUE(dialogs.openTitles.isEmpty());
  Options.Modified = false;
  ConcatenateTours();  // no file chosen
  EXPECT_EQ(dialogs.openTitles.size(), 1);
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(NewAndCombineTest, TheDialogStartsWithShiftInTheDeviceFolderElseProposesTheConcatFile) {
  LoadRide();
  const QString concat = InProfiles(QLatin1String(kConcateFileName));
  // No file is queued in any of the four calls, so each ends at the open dialog and leaves the
  // recording unmodified for the next one. What remains is the list of starting folders.
  ConcatenateTours();
  keys = Qt::ShiftModifier;
  ConcatenateTours();
  // From here on the concatenation file exists and is proposed in place of the profile folder.
  // Shift still wins over it, as the last of the four entries shows.
  ASSERT_TRUE(WriteFile(concat, "x"));
  keys = {};
  ConcatenateTours();
  keys = Qt::ShiftModifier;
  ConcatenateTours();
  EXPECT_EQ(dialogs.openFolders,
            QStringList({Options.ProfileFolder, Options.DeviceFileFolder, concat, Options.DeviceFileFolder}));
  // Without a profile folder there is nothing to propose, and the dialog gets an empty start.
  Options.ProfileFolder.clear();
  EXPECT_EQ(CombineDialogStart(false), QString());
}

TEST_F(NewAndCombineTest, WithCtrlAnAppendedProfileMayBeDeleted) {
  // The question needs both Ctrl and a successful concatenation, and the file goes just on Yes. In
  // the third row Ctrl is held but the result is 0: a profile that was not appended must not be
  // offered for deletion.
  const struct {
    Qt::KeyboardModifiers keys;
    int result;
    DialogAnswer answer;
    bool asked;
    bool deleted;
  } cases[] = {
      {Qt::ControlModifier, 1, DialogAnswer::Yes, true, true},
      {Qt::ControlModifier, 1, DialogAnswer::No, true, false},
      {Qt::ControlModifier, 0, DialogAnswer::Yes, false, false},
      {Qt::NoModifier, 1, DialogAnswer::Yes, false, false},
  };
  const QString text = QStringLiteral("Soll die verkettete KVQ-Datei gelöscht werden?");
  for (const auto& c : cases) {
    LoadRide();
    const QString second = InProfiles(QStringLiteral("second.kvq"));
    // Written anew in each round, because an earlier round may have deleted it.
    ASSERT_TRUE(WriteFile(second, "x"));
    keys = c.keys;
    combineResult = c.result;
    dialogs.questions.clear();
    // A round that asks nothing leaves its answer in the queue, where the next round would take it
    // for its own question.
    dialogs.answers.clear();
    dialogs.answers.enqueue(c.answer);
    dialogs.files.enqueue(second);
    ConcatenateTours();
    EXPECT_EQ(AskedFor(text), c.asked) << int(c.keys) << ' ' << c.result;
    EXPECT_EQ(!QFileInfo::exists(second), c.deleted) << int(c.keys) << ' ' << c.result;
  }
}

TEST_F(NewAndCombineTest, ACombinedRecordingIsAChangeTheNextLoadAsksAbout) {
  FakeMainWindow window;
  struct Case {
    const char* command;
    const char* file;
    int result;
  };
  const Case cases[] = {
      {"KVQDateienzusammenfgen1", "second.kvq", 1},      {"KVQDateienzusammenfgen1", "second.kvq", 0},
      {"KVQDateienzusammenfgen1", "second.hrm", 1},      {"KVQDateienzusammenfhrenmergen1", "second.kvq", 1},
      {"KVQDateienzusammenfhrenmergen1", "second.gpx", 1}, {"KVQDateienzusammenfhrenmergen1", "second.gpx", 0},
  };
  // Lets the merge dialog be confirmed with default settings; otherwise the merge rows would stop
  // there and never reach a result.
  mergeSettings = MergeSettings{};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.file + " " + std::to_string(c.result));
    LoadRide();
    window.calls.clear();
    dialogs.questions.clear();
    combineResult = c.result;
    dialogs.files.enqueue(InProfiles(QLatin1String(c.file)));
    form->Command(QLatin1String(c.command))->trigger();
    // Both commands must mark the recording as modified after success and leave it unmodified
    // after a failure, whatever the kind of file.
    EXPECT_EQ(Options.Modified, c.result == 1);
    EXPECT_EQ(window.calls.contains(QStringLiteral("MarkModified")), c.result == 1);

    // "Neu..." asks about the combined recording before anything else.
    dialogs.questions.clear();
    form->Command(QStringLiteral("Neu1"))->trigger();
    ASSERT_FALSE(dialogs.questions.isEmpty());
    // After a failure the first question is the prompt for the new name instead, since there is no
    // change to save. Comparing both sides as truth values covers the two outcomes in one line.
    EXPECT_EQ(dialogs.questions[0].text == SaveQuestionText(QStringLiteral("ride.kvq")), c.result == 1);
  }
}

TEST_F(NewAndCombineTest, TheProgramsConcatenationPutsTheRecordingBackWhenTheImportFails) {
  // Puts the program's own operations back in place of the recorders. The keys are then replaced
  // again, so that keys really held during the run have no influence.
  ResetCombineOperations();
  CombineOps().Modifiers = [] { return Qt::KeyboardModifiers(); };
  LoadRide();
  // An import that clears the recording and then fails.
  FakeMainWindow window;
  QStringList imported;
  // The importer finds its file through Options.ProfilePath, which is noted here before the
  // recording is cleared. Clearing it makes the restored values below meaningful: they cannot be
  // leftovers.
  window.importHandler = [&imported](bool, bool, bool, bool, bool, const QString&) {
    imported << Options.ProfilePath;
    MakeFree();
    return false;
  };
  const QString other = temp_.path() + QStringLiteral("/second.hrm");
  ASSERT_TRUE(WriteFile(other, "x"));
  dialogs.answers.enqueue(DialogAnswer::Yes);  // should a save ask before overwriting
  dialogs.files.enqueue(other);
  ConcatenateTours();
  EXPECT_EQ(imported, QStringList{other});
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("ride.kvq"));
  EXPECT_EQ(LastSample, 2);
  EXPECT_EQ(Recording->Distance[2], 2.0);
  // The busy state has to end after a failed import as well.
  EXPECT_FALSE(ConcatenationBusy());
}

// ---- Merge -------------------------------------------------------------------------------

TEST_F(NewAndCombineTest, ARecordingWithoutTimesIsNotMerged) {
  LoadRide();
  // A last sample at 0 s is what marks a recording without times. The settings below would confirm
  // the dialog, so an empty list of calls shows that this check comes before the dialog.
  Recording->Seconds[2] = 0;
  mergeSettings = MergeSettings{};
  EXPECT_EQ(MergeTours(0, QString()), 0);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Information);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Die Basistour enthält keine Zeitwertparameter!\r\n\r\n"
                                                     "Eine Zusammenführung ist daher nicht möglich."));
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_TRUE(dialogs.openTitles.isEmpty());
}

TEST_F(NewAndCombineTest, CancellingTheMergeDialogStops) {
  LoadRide();
  form->Command(QStringLiteral("KVQDateienzusammenfhrenmergen1"))->trigger();
  EXPECT_EQ(Routines(), QStringList({"MergeDialog"}));
  EXPECT_TRUE(dialogs.openTitles.isEmpty());
  EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(NewAndCombineTest, ThePreparedFileIsMergedAtOnceWithTheDialogsSettings) {
  LoadRide();
  Options.Modified = true;  // no save question in this mode
  mergeSettings = MergeSettings{QStringLiteral("-0"), QStringLiteral("-5"), QStringLiteral("10"), 1,
                                MergeChannel::HeartRate | MergeChannel::Altitude};
  // Mode 1 takes the given path: no open dialog, no save question and, unlike a chosen file, no
  // unzooming. The offset is -(5 * 60) + 10 = -290, with the sign coming from the minutes because
  // "-0" has none.
  EXPECT_EQ(MergeTours(1, QStringLiteral("/tmp/ConcateFile2.kvq")), 1);
  ASSERT_EQ(Routines(), QStringList({"MergeDialog", "MergeProfile"}));
  EXPECT_EQ(calls[1].file, QStringLiteral("/tmp/ConcateFile2.kvq"));
  EXPECT_FALSE(calls[1].timeOfDay);
  EXPECT_EQ(calls[1].offset, -290);
  EXPECT_EQ(calls[1].channels, MergeChannel::HeartRate | MergeChannel::Altitude);
  EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(NewAndCombineTest, AChosenFileIsMergedByItsKind) {
  LoadRide();
  // The offset is -3600 + 1800 = -1800. The 0 after the three time fields selects the time of day,
  // whereas the 1 in the test before selects the offset mode without it.
  mergeSettings =
      MergeSettings{QStringLiteral("-1"), QStringLiteral("30"), QStringLiteral("0"), 0, MergeChannel::Automatic};
  const QString profile = InProfiles(QStringLiteral("other.kvq"));
  const QString device = temp_.path() + QStringLiteral("/other.gpx");
  dialogs.files.enqueue(profile);
  dialogs.files.enqueue(device);
  keys = Qt::ShiftModifier;
  EXPECT_EQ(MergeTours(0, QString()), 1);
  // The second merge fails, and MergeTours passes that result on. The view is unzoomed all the
  // same, as the last routine in the list shows.
  combineResult = 0;
  // The merged recording is a change: the next merge asks about it first.
  dialogs.answers.enqueue(DialogAnswer::No);
  EXPECT_EQ(MergeTours(0, QString()), 0);

  ASSERT_EQ(Routines(),
            QStringList({"MergeDialog", "MergeProfile", "Unzoom", "MergeDialog", "ConcatenateFiles", "Unzoom"}));
  // Entries 1 and 4 are the two merges, one for a profile and one for another file. Both must
  // receive the same settings although they run through different operations.
  for (const int k : {1, 4}) {
    EXPECT_FALSE(calls[k].concatenate);
    EXPECT_TRUE(calls[k].timeOfDay);
    EXPECT_EQ(calls[k].offset, -1800);
    EXPECT_EQ(calls[k].channels, MergeChannel::Automatic);
  }
  EXPECT_EQ(calls[1].file, profile);
  EXPECT_EQ(calls[4].file, device);
  EXPECT_EQ(dialogs.openTitles.value(0), QStringLiteral("Touren zusammenführen (Mergen)"));
  EXPECT_EQ(dialogs.openFolders.value(0), Options.DeviceFileFolder);
  EXPECT_EQ(dialogs.openFilterIndexes.value(0), 1);
}

TEST_F(NewAndCombineTest, MergeAsksTheSaveQuestionAfterItsDialog) {
  LoadRide();
  Options.Modified = true;
  mergeSettings = MergeSettings{};
  // The merge dialog is confirmed first and the save question comes second; cancelling there ends
  // the merge before a file is chosen.
  dialogs.answers.enqueue(DialogAnswer::Cancel);
  EXPECT_EQ(MergeTours(0, QString()), 0);
  EXPECT_EQ(Routines(), QStringList({"MergeDialog"}));
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_TRUE(dialogs.questions[0].text.contains(QStringLiteral("modifziert")));
  EXPECT_TRUE(dialogs.openTitles.isEmpty());
}

// ---- Names -----------------------------------------------------------------------------

TEST_F(NewAndCombineTest, SavesUnderTheConcatenationName) {
  SpeichernunterCONCATE1Click(*form);  // nothing loaded
  const QString concat = InProfiles(QLatin1String(kConcateFileName));
  EXPECT_FALSE(QFileInfo::exists(concat));

  LoadRide();
  form->Command(QStringLiteral("SpeichernunterCONCATE1"))->trigger();
  EXPECT_TRUE(QFileInfo::exists(concat));
  EXPECT_EQ(Options.ProfileFileName, QLatin1String(kConcateFileName));
  EXPECT_EQ(ProfileSaveMode, 1);
  EXPECT_TRUE(form->windowTitle().startsWith(QLatin1String(kConcateFileName)));
}

TEST_F(NewAndCombineTest, GeneratesAFreeDatedName) {
  // The name depends on the date, so the clock is fixed to make the command and the expected names
  // below agree.
  SetNowForTests(QDateTime(QDate(2026, 5, 7), QTime(9, 0)));
  const QString dated = DatedFileName(QStringLiteral(".kvq"));
  // Takes off the four characters of ".kvq", because the counter goes in front of the extension.
  const QString base = dated.chopped(4);
  // A taken name gets "_1" before its extension. One point in GPSCoordList is enough for the
  // "GPS_" prefix.
  const struct {
    bool gps;
    bool taken;
    QString expected;
  } cases[] = {
      {false, false, dated},
      {false, true, base + QStringLiteral("_1.kvq")},
      {true, false, QStringLiteral("GPS_") + dated},
  };
  for (const auto& c : cases) {
    LoadRide();
    GPSCoordList.Clear();
    if (c.gps) GPSCoordList.Append(47.5, 11.2, 600);
    // The round with a taken name leaves its file behind, so each round starts by removing it.
    QFile::remove(InProfiles(dated));
    if (c.taken) ASSERT_TRUE(WriteFile(InProfiles(dated), "x"));
    Dateinamengenerieren1Click(*form);
    EXPECT_EQ(Options.ProfileFileName, c.expected);
    EXPECT_TRUE(form->windowTitle().startsWith(c.expected));
  }
  // The list is global, and the point from the last round would otherwise still be there for later
  // tests.
  GPSCoordList.Clear();
}

TEST_F(NewAndCombineTest, NameCommandsNeedALoadedRecording) {
  Options.ProfileFileName = QStringLiteral("unchanged");
  Dateinamengenerieren1Click(*form);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("unchanged"));
}

}  // namespace
