/*
 * Runs the background picture commands against a form that is never shown and judges them by the
 * options, the menu mark and single pixels of the drawn chart. Pictures are real files in a
 * temporary data folder, while the picture chooser, the dialogs, the sounds and the search for the
 * scanner program are replaced by test doubles. The scanner itself is a small shell script that
 * the form's code runs as a real process. A test usually prepares files and options, triggers a
 * command by name and then compares path, active flag, mark and colour, which have to agree with
 * each other.
 */
#include "mainwindow/view/background_commands.h"

#include "mainwindow/frame/form_trailvex.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "platform/shell.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace {

// Registers itself as the sound sink for as long as it lives. The fixture holds it as a member, so
// it is in place before SetUp builds the form and stays until TearDown has destroyed it.
class HeardSounds : public SoundSink {
 public:
  HeardSounds() { SetSoundSink(this); }
  ~HeardSounds() override { SetSoundSink(nullptr); }
  void Play(int number, const QString&, bool) override { numbers << number; }
  QList<int> numbers;
};

// Finds the scanner program "scanimage" where the test put it; empty means
// not installed.
class ScannerShell : public ShellService {
 public:
  // The global service points to this object until the destructor clears it, so a second instance
  // alive at the same time would take over the first one's place.
  ScannerShell() { SetShellService(this); }
  ~ScannerShell() override { SetShellService(nullptr); }
  QString FindExecutable(const QString& name) override {
    return name == QLatin1String("scanimage") ? program : QString();
  }
  QString program;
};

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

class BackgroundCommandsTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test works with an unusable
  // folder. The options are filled in before the form is built, so the form starts from them.
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    ASSERT_TRUE(tools_.isValid());
    AllocateRecordingModel();
    settings_.emplace();
    Options.RecordingLoaded = false;  // the picture alone, without a chart over it
    Options.ChartWidth = 120;
    Options.ChartHeight = 80;
    Options.ResampleMode = 1;
    Options.SoundsEnabled = true;
    // The closing slash matters because file names are joined to this folder directly; the
    // expected paths from DataFile have the same form.
    Options.BaseFolder = data_.path() + QLatin1Char('/');
    Options.BackgroundPicturePath.clear();
    Options.DefaultBackgroundPath.clear();
    Options.BackgroundActive = false;
    LooseSettings.BackgroundSaturation = 0;
    form = std::make_unique<TFormTrailvex>();
  }
  void TearDown() override {
    // A chooser set by a test holds references to that test's local variables, so it must not
    // outlive the test body.
    SetBackgroundPictureChooser({});
    form.reset();
    MakeFree();
    settings_.reset();
  }

  QString DataFile(const QString& name) const { return data_.path() + QLatin1Char('/') + name; }
  // A picture of one colour in the data folder.
  QString Picture(const QString& name, QRgb colour, const char* format = nullptr) {
    // One even colour keeps its value when the picture is stretched to the chart, so a single
    // pixel is enough to recognise it.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = DataFile(name);
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(image.save(path, format));
    return path;
  }
  void Trigger(const char* name) { form->Command(QString::fromLatin1(name))->trigger(); }
  // The mark of this command is set while the picture is shown, and cleared when it is hidden.
  bool Shown() const { return form->IsCommandChecked(QStringLiteral("HintergrundAusblenden1")); }
  // The centre of the 120 x 80 chart set up above; with another chart size this point would move
  // off the centre.
  QRgb Middle() const { return form->ProfilPicture().pixel(60, 40); }

  // A stand-in scanner program that lists `devices` and "scans" a 2 x 1
  // picture (red, blue), or fails as a cancelled scan does.
  void InstallScanner(const QString& devices, bool scanFails) {
    // The list goes into a file of its own that the script prints, so quotes and backquotes in a
    // device line need no escaping for the shell.
    const QString list = tools_.path() + QStringLiteral("/devices.txt");
    QFile listFile(list);
    ASSERT_TRUE(listFile.open(QIODevice::WriteOnly));
    listFile.write(devices.toUtf8());
    listFile.close();
    const QString script = tools_.path() + QStringLiteral("/scanimage");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // With -L as first argument the script prints the device list and ends. With other arguments
    // it falls through to the scan, which either exits with 1 or writes a plain-text PPM to
    // standard output: width 2, height 1, maximum 255, then one red and one blue pixel. The
    // doubled backslashes leave the \n for the shell's printf to turn into line breaks.
    file.write(
        "#!/bin/sh\n"
        "case \"$1\" in\n"
        "  -L) cat '" +
        QFile::encodeName(list) +
        "'; exit 0 ;;\n"
        "esac\n" +
        (scanFails ? QByteArray("exit 1\n") : QByteArray("printf 'P3\\n2 1\\n255\\n255 0 0 0 0 255\\n'\n")));
    // Closing writes out the buffered text; the script has to be complete before a command starts
    // it.
    file.close();
    // Without the execute right the script could not be started as a program.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    shell_.program = script;
  }
  void RemoveScanner() { shell_.program.clear(); }
  // Hidden files are included, so a temporary file left over from a scan would show up in the
  // list.
  QStringList DataFiles() const { return QDir(data_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  FakeDialogService dialogs;
  HeardSounds sounds;
  std::unique_ptr<TFormTrailvex> form;

 private:
  QTemporaryDir data_;
  // Kept apart from the data folder, so that the script and the device list don't appear in
  // DataFiles.
  QTemporaryDir tools_;
  ScannerShell shell_;
  std::optional<OptionsGuard> settings_;
};

}  // namespace

// A chosen file that exists wins; otherwise the default takes its place in the options, and if
// that is missing too the path is emptied and nothing is shown.
TEST_F(BackgroundCommandsTest, ShowingTakesTheChosenOrTheDefaultPictureOrNone) {
  struct Case {
    bool chosenExists;
    bool defaultExists;
    const char* expectedPath;  // "chosen", "default" or ""
  };
  const Case cases[] = {{true, true, "chosen"}, {false, true, "default"}, {false, false, ""}};
  for (const Case& c : cases) {
    const QString chosen = DataFile(QStringLiteral("chosen.png"));
    const QString preset = DataFile(QStringLiteral("preset.png"));
    // Files from the previous round are removed, as each case depends on which of the two exist.
    QFile::remove(chosen);
    QFile::remove(preset);
    if (c.chosenExists) Picture(QStringLiteral("chosen.png"), kRed);
    if (c.defaultExists) Picture(QStringLiteral("preset.png"), kRed);
    Options.BackgroundPicturePath = chosen;
    Options.DefaultBackgroundPath = preset;
    // Triggering turns the mark over, so it must start cleared for the command to mean showing.
    form->CheckCommand(QStringLiteral("HintergrundAusblenden1"), false);

    Trigger("HintergrundAusblenden1");
    const QString expected = QString::fromLatin1(c.expectedPath) == QLatin1String("chosen")    ? chosen
                             : QString::fromLatin1(c.expectedPath) == QLatin1String("default") ? preset
                                                                                               : QString();
    EXPECT_EQ(Options.BackgroundPicturePath, expected) << c.expectedPath;
    EXPECT_EQ(Options.BackgroundActive, !expected.isEmpty());
    EXPECT_EQ(Shown(), !expected.isEmpty());
    // Redrawn with the picture, or without any background.
    EXPECT_EQ(Middle(), expected.isEmpty() ? kWhite : kRed);
  }

  // Hiding: the picture goes, its file stays chosen.
  Options.BackgroundPicturePath = Picture(QStringLiteral("chosen.png"), kRed);
  Trigger("HintergrundAusblenden1");
  ASSERT_EQ(Middle(), kRed);
  Trigger("HintergrundAusblenden1");
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Options.BackgroundActive);
  EXPECT_EQ(Options.BackgroundPicturePath, DataFile(QStringLiteral("chosen.png")));
  EXPECT_EQ(Middle(), kWhite);
}

TEST_F(BackgroundCommandsTest, DefaultPictureOfTheDataFolder) {
  struct Case {
    bool bmp;
    bool jpg;
    const char* expected;  // file name, or "" when nothing happens
  };
  // The BMP is preferred when both exist, and the JPG is used when it is alone.
  const Case cases[] = {{true, true, "Default.bmp"}, {false, true, "Default.jpg"}, {false, false, ""}};
  for (const Case& c : cases) {
    QFile::remove(DataFile(QStringLiteral("Default.bmp")));
    QFile::remove(DataFile(QStringLiteral("Default.jpg")));
    if (c.bmp) Picture(QStringLiteral("Default.bmp"), kRed, "BMP");
    if (c.jpg) Picture(QStringLiteral("Default.jpg"), kRed, "JPG");
    // A path that none of the files has: if it is still there afterwards, the command left the
    // setting alone.
    Options.BackgroundPicturePath = QStringLiteral("kept.png");
    Options.BackgroundActive = false;
    form->CheckCommand(QStringLiteral("HintergrundAusblenden1"), false);

    DefaultBMPLaden1Click(*form);
    const QString expected = QString::fromLatin1(c.expected);
    EXPECT_EQ(Options.BackgroundPicturePath, expected.isEmpty() ? QStringLiteral("kept.png") : DataFile(expected));
    EXPECT_EQ(Options.BackgroundActive, !expected.isEmpty()) << c.expected;
    EXPECT_EQ(Shown(), !expected.isEmpty());
  }
}

TEST_F(BackgroundCommandsTest, ThePictureChooserSetsOrRemovesThePicture) {
  const QString red = Picture(QStringLiteral("red.png"), kRed);
  struct Case {
    PictureChoiceResult result;
    QString path;
    QString expectedPath;
    bool expectedShown;
  };
  const QString missing = DataFile(QStringLiteral("gone.png"));
  const Case cases[] = {
      {PictureChoiceResult::Ok, red, red, true},
      {PictureChoiceResult::Ok, missing, missing, false},  // a missing file changes only the path
      {PictureChoiceResult::Remove, QString(), QString(), false},
      {PictureChoiceResult::Cancel, QString(), QStringLiteral("before.png"), false},
  };
  for (const Case& c : cases) {
    QStringList asked;
    // The chooser refers to `asked` and `c` of this round, so it has to be set again in each round
    // and removed after the loop.
    SetBackgroundPictureChooser([&](const QString& folder, const QString& current) {
      asked << folder << current;
      return PictureChoice{c.result, c.path};
    });
    Options.PictureFolder = QStringLiteral("/pictures");
    Options.BackgroundPicturePath = QStringLiteral("before.png");
    Options.BackgroundActive = false;
    form->CheckCommand(QStringLiteral("HintergrundAusblenden1"), false);
    Trigger("Bit1");
    EXPECT_EQ(asked, (QStringList{QStringLiteral("/pictures"), QString()}));  // the current file does not exist
    // A cancelled choice keeps the old path, while removing empties it.
    EXPECT_EQ(Options.BackgroundPicturePath, c.expectedPath) << int(c.result);
    EXPECT_EQ(Options.BackgroundActive, c.expectedShown);
    EXPECT_EQ(Shown(), c.expectedShown);
    if (c.expectedShown) {
      EXPECT_EQ(Middle(), kRed);
    }
  }

  // Without a chooser window the file dialog chooses, starting at the
  // picture now shown.
  SetBackgroundPictureChooser({});
  const QString blue = Picture(QStringLiteral("blue.png"), qRgb(0, 0, 255));
  Options.BackgroundPicturePath = red;
  // The answer has to be queued before the command runs, because the dialog asks for it during the
  // trigger.
  dialogs.files.enqueue(blue);
  Trigger("Bit1");
  // Has to stop the test when it fails, since last() must not be called on an empty list.
  ASSERT_FALSE(dialogs.questions.isEmpty());
  EXPECT_EQ(dialogs.questions.last().title, QStringLiteral("Hintergrundbild auswählen"));
  EXPECT_EQ(Options.BackgroundPicturePath, blue);
  EXPECT_EQ(Middle(), qRgb(0, 0, 255));
}

TEST_F(BackgroundCommandsTest, BrightnessIsAskedAndAppliedToTheReloadedPicture) {
  Options.BackgroundPicturePath = Picture(QStringLiteral("tone.png"), qRgb(250, 10, 100));
  Options.BackgroundActive = true;
  form->CheckCommand(QStringLiteral("HintergrundAusblenden1"), true);
  // Draws the picture without a change first, so the ASSERT proves the starting colour that the
  // cases below are computed from.
  form->IniGraphNow();
  ASSERT_EQ(Middle(), qRgb(250, 10, 100));

  struct Case {
    std::optional<QString> answer;  // none: cancelled
    int expected;
    QRgb pixel;
  };
  // The value is added to each channel and limited to 0..255: with 40 the pixel 250, 10, 100 gives
  // 255, 50, 140. Next, -40 gives 210, 0, 60, counted from the file; counted from the brightened
  // picture, red would be 215. Text that is no number counts as 0 and brings back the original
  // colours.
  const Case cases[] = {
      {QStringLiteral("40"), 40, qRgb(255, 50, 140)},
      {QStringLiteral("-40"), -40, qRgb(210, 0, 60)},
      {std::nullopt, -40, qRgb(210, 0, 60)},  // cancelled: nothing changes
      {QStringLiteral("hell"), 0, qRgb(250, 10, 100)},
  };
  for (const Case& c : cases) {
    dialogs.questions.clear();
    // With nothing queued the fake dialog acts as cancelled.
    if (c.answer) dialogs.inputs.enqueue(*c.answer);
    Trigger("Sttingungswerteingeben1");
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("Hintergrundbild Sättigung ändern"));
    EXPECT_EQ(dialogs.questions[0].text, QStringLiteral("Sättigungsfaktor eingeben"));
    EXPECT_EQ(LooseSettings.BackgroundSaturation, c.expected);
    EXPECT_EQ(Middle(), c.pixel) << c.expected;
  }
}

TEST_F(BackgroundCommandsTest, AMissingScannerIsReported) {
  struct Case {
    bool programInstalled;
    const char* command;
    QString message;
  };
  // A missing program and a program that finds no device lead to different messages.
  const Case cases[] = {
      {false, "HintergrundbildScanen1", QStringLiteral("\rEZTW32.DLL nicht installiert")},
      {true, "HintergrundbildScanen1", QStringLiteral("\rTwain-Scanner nicht vorhanden")},
      {false, "TwainSource1", QStringLiteral("\rEZTW32.DLL nicht installiert")},
  };
  // Lies where a scan would be stored, to show that a command that fails early leaves it in place.
  const QString old = Picture(QStringLiteral("Default.bmp"), kRed, "BMP");
  for (const Case& c : cases) {
    if (c.programInstalled)
      InstallScanner(QString(), false);  // lists no scanner
    else
      RemoveScanner();
    dialogs.messages.clear();
    sounds.numbers.clear();
    Trigger(c.command);
    ASSERT_EQ(dialogs.messages.size(), 1) << c.command;
    EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
    EXPECT_EQ(dialogs.messages[0].text, c.message);
    EXPECT_EQ(sounds.numbers, QList<int>{15});
    EXPECT_TRUE(QFile::exists(old));
    EXPECT_FALSE(Options.BackgroundActive);
  }
}

TEST_F(BackgroundCommandsTest, AScanReplacesTheDefaultPictureOnlyWhenItSucceeded) {
  const QString target = Picture(QStringLiteral("Default.bmp"), qRgb(0, 255, 0), "BMP");
  QFile original(target);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  // The raw bytes are kept, so the later comparison also notices a file that was rewritten with
  // the same picture but different content.
  const QByteArray before = original.readAll();
  original.close();
  // Switched off beforehand, so that the later check proves that a successful scan switches it on,
  // and the one after the failure proves that a failed scan doesn't.
  form->EnableCommand(QStringLiteral("DefaultBMPLaden1"), false);

  // A failed or cancelled scan keeps the user's picture and leaves nothing behind.
  InstallScanner(QStringLiteral("device `test:0' is a Stand-in flatbed scanner\n"), true);
  Trigger("HintergrundbildScanen1");
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), before);
  original.close();
  EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("Default.bmp")});
  EXPECT_FALSE(Options.BackgroundActive);
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("DefaultBMPLaden1")));
  // A scan that was started but not completed ends silently, unlike a missing scanner, which is
  // reported.
  EXPECT_TRUE(dialogs.messages.isEmpty());

  // The picture shown before is the old one, kept in memory under the same name.
  Options.BackgroundPicturePath = target;
  Options.BackgroundActive = true;
  form->CheckCommand(QStringLiteral("HintergrundAusblenden1"), true);
  form->IniGraphNow();
  ASSERT_EQ(Middle(), qRgb(0, 255, 0));

  // A good scan replaces it, and the new picture is read and shown.
  InstallScanner(QStringLiteral("device `test:0' is a Stand-in flatbed scanner\n"), false);
  Trigger("HintergrundbildScanen1");
  const QImage scanned(target);
  // The size alone tells the scan from the old picture, which was 40 x 20. It must hold before the
  // pixel is read.
  ASSERT_EQ(scanned.size(), QSize(2, 1));
  EXPECT_EQ(scanned.pixel(0, 0), kRed);
  EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("Default.bmp")});
  // The path is the same as before the scan, so the changed colour below can't come from a new
  // file name; the file must have been read again.
  EXPECT_EQ(Options.BackgroundPicturePath, target);
  EXPECT_TRUE(Options.BackgroundActive);
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("DefaultBMPLaden1")));
  EXPECT_EQ(form->ProfilPicture().pixel(10, 40), kRed);  // left half of the stretched scan
}
