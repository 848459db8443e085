/*
 * Checks how menu handlers, called by name through RunOpener, open their windows and what they do
 * to the program afterwards. An opener asks the installed factory for a window class, sets pages
 * and values, runs the window and then reacts to its result, to Options.Modified or to an
 * exception. Fakes stand in for the factory, the windows, the shell and the dialogs, and log what
 * they are asked. The factory and shell register themselves globally while the fixture lives, so a
 * test only has to fill in what is provided and how a window behaves. The later tests trigger the
 * same handlers through the real main window's commands.
 */
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_commands.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/shell.h"
#include "support/desktop_opener.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// What a fake window was asked and what it answers.
struct WindowLog {
  QString windowClass;
  QStringList shownPages;
  QStringList hiddenPages;
  // Holds what the opener set as well as what the fake window's own exec wrote, so values can be
  // carried out of a window that is already gone.
  QHash<QString, QVariant> values;
  // A copy of the main window's cursor changes at the moment the window ran; it shows whether the
  // hourglass was set before and not only after.
  QList<CursorShape> cursorsAtExec;
};

// A window that writes into a log owned by the factory, so the test can still read it after the
// opener has destroyed the window. What happens while it is open is decided by the exec function.
class FakeWindow : public OpenedWindow {
 public:
  FakeWindow(WindowLog& log, std::function<bool(FakeWindow&)> exec) : log_(log), exec_(std::move(exec)) {}
  void ShowPage(const QString& page) override { log_.shownPages << page; }
  void HidePage(const QString& page) override { log_.hiddenPages << page; }
  void SetValue(const QString& name, const QVariant& value) override { log_.values[name] = value; }
  QVariant Value(const QString& name) const override { return log_.values.value(name); }
  // Without an exec function the window ends as if cancelled.
  bool Exec() override { return exec_ ? exec_(*this) : false; }
  WindowLog& Log() { return log_; }

 private:
  // A reference into the factory's list: the list must not be cleared or grown while this window
  // is still used.
  WindowLog& log_;
  std::function<bool(FakeWindow&)> exec_;
};

// Installs itself as the program's window factory for its lifetime. With nothing in provided it
// can make no window, so each test names the classes it needs.
class FakeWindowFactory : public WindowFactory {
 public:
  FakeWindowFactory() { SetWindowFactory(this); }
  ~FakeWindowFactory() override { SetWindowFactory(nullptr); }
  bool Provides(const QString& windowClass) const override { return provided.contains(windowClass); }
  std::unique_ptr<OpenedWindow> Create(const QString& windowClass) override {
    // The log entry is appended first, because the window takes a reference to it. The exec
    // function is copied into the window, so a later change of exec concerns only windows made
    // after it.
    logs.append(WindowLog{windowClass, {}, {}, {}, {}});
    return std::make_unique<FakeWindow>(logs.last(), exec);
  }
  QSet<QString> provided;
  std::function<bool(FakeWindow&)> exec;
  QList<WindowLog> logs;
};

// Takes the place of the desktop: calls are noted with a prefix for their kind, doc:, url: or
// start:, and nothing is launched.
class RecordingShell : public ShellService {
 public:
  RecordingShell() { SetShellService(this); }
  ~RecordingShell() override { SetShellService(nullptr); }
  bool OpenDocument(const QString& path) override {
    calls << QStringLiteral("doc:") + path;
    return answer;
  }
  bool OpenUrl(const QUrl& url) override {
    calls << QStringLiteral("url:") + url.toString();
    return answer;
  }
  // The arguments are not noted, so the tests can compare only the program's path.
  bool StartDetached(const QString& program, const QStringList&) override {
    calls << QStringLiteral("start:") + program;
    return answer;
  }
  QStringList calls;
  // Set to false, it makes each shell call report failure, which is how the tests reach the error
  // messages.
  bool answer = true;
};

class CommandOpenersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The model is allocated before the options are guarded and freed after they are restored;
    // TearDown runs in the reverse order.
    AllocateRecordingModel();
    settings_.emplace();
    // Tests set the marker count directly, so it is kept here and put back before the model is
    // freed.
    savedMarkers_ = MarkerCount;
  }
  void TearDown() override {
    MarkerCount = savedMarkers_;
    settings_.reset();
    MakeFree();
  }

  FakeDialogService dialogs;
  RecordingShell shell;
  FakeWindowFactory factory;

 private:
  std::optional<OptionsGuard> settings_;
  uint16_t savedMarkers_ = 0;
};

TEST_F(CommandOpenersTest, AWindowTheFactoryCannotMakeOpensNothing) {
  FakeMainWindow main;
  // The return value tells whether a window was opened. A refused opener must not have called
  // Create either, hence the empty log.
  EXPECT_FALSE(RunOpener(QStringLiteral("BMIBerechnung1Click")));
  EXPECT_TRUE(factory.logs.isEmpty());
  EXPECT_TRUE(OpenersWaitingForWindows().contains(QStringLiteral("BMIBerechnung1Click")));
  // The same handler works as soon as its class is provided, and it leaves the waiting list at
  // once: both ask the factory at the time of the call.
  factory.provided << QStringLiteral("TFormBMI");
  EXPECT_TRUE(RunOpener(QStringLiteral("BMIBerechnung1Click")));
  ASSERT_EQ(factory.logs.size(), 1);
  EXPECT_EQ(factory.logs[0].windowClass, QStringLiteral("TFormBMI"));
  EXPECT_FALSE(OpenersWaitingForWindows().contains(QStringLiteral("BMIBerechnung1Click")));
}

// The tour-database openers and their twins: the page shown, "Import/Export"
// hidden, the wait cursor around the window and the modified check.
TEST_F(CommandOpenersTest, TourDatabasePagesWithHourglassAndModifiedCheck) {
  factory.provided << QStringLiteral("TFormTourenDaten");
  const struct {
    const char* Handler;
    const char* Page;
    bool Modified;
  } cases[] = {
      {"Tourendaten1Click", "Tourendaten", true},    {"Gesamtdaten1Click", "Gesamtdaten", false},
      {"SpeedButton5Click", "Touren-Browser", true}, {"RxSpeedButton1Click", "Logview", false},
      {"Jahresbilanz2Click", "Jahresbilanz", true},
  };
  for (const auto& c : cases) {
    // A new main window for each case starts with empty cursor and call lists, so the exact
    // comparisons below see one opener only.
    FakeMainWindow main;
    factory.logs.clear();
    Options.Modified = false;
    const bool modified = c.Modified;
    // Stands for the user working in the window: it notes the cursors seen so far and sets the
    // modified flag as the case says. It refers to this round's main window, so it is assigned
    // anew in each round before the opener runs.
    factory.exec = [&main, modified](FakeWindow& window) {
      window.Log().cursorsAtExec = main.cursors;
      Options.Modified = modified;
      return true;
    };
    ASSERT_TRUE(RunOpener(QString::fromLatin1(c.Handler))) << c.Handler;
    ASSERT_EQ(factory.logs.size(), 1);
    const WindowLog& log = factory.logs[0];
    EXPECT_EQ(log.shownPages, QStringList{QString::fromUtf8(c.Page)}) << c.Handler;
    EXPECT_TRUE(log.hiddenPages.contains(QStringLiteral("Import/Export"))) << c.Handler;
    // While the window ran only the hourglass had been set; the default cursor follows after it
    // closed.
    EXPECT_EQ(log.cursorsAtExec, QList<CursorShape>{CursorShape::Hourglass}) << c.Handler;
    EXPECT_EQ(main.cursors, (QList<CursorShape>{CursorShape::Hourglass, CursorShape::Default}));
    // The flag was cleared before the call, so MarkModified can only come from a change made
    // inside the window.
    EXPECT_EQ(main.calls.contains(QStringLiteral("MarkModified")), c.Modified) << c.Handler;
  }
  // Only the year balance hides the record-set selector.
  EXPECT_FALSE(factory.logs[0].values.value(QStringLiteral("RecordSetSelectorVisible"), true).toBool());
}

TEST_F(CommandOpenersTest, ImportExportHidesTheOtherPagesAndMakesTheImportFolder) {
  QTemporaryDir work;
  // Folder options end with a slash, because file and folder names are appended to them directly.
  Options.WorkFolder = work.path() + QLatin1Char('/');
  factory.provided << QStringLiteral("TFormTourenDaten");
  FakeMainWindow main;
  // No exec function is set, so the window counts as cancelled. The opener still returns true, as
  // a window was opened, and the import folder exists regardless of that result.
  ASSERT_TRUE(RunOpener(QStringLiteral("ImportExport1Click")));
  const WindowLog& log = factory.logs.at(0);
  EXPECT_EQ(log.shownPages, QStringList{QStringLiteral("Import/Export")});
  EXPECT_EQ(log.hiddenPages.size(), 6);
  EXPECT_EQ(log.values.value(QStringLiteral("Caption")).toString(), QStringLiteral("Import/Export-Schnittstelle"));
  EXPECT_EQ(log.values.value(QStringLiteral("Height")).toInt(), 315);
  EXPECT_TRUE(QDir(work.filePath(QStringLiteral("Importe"))).exists());
}

TEST_F(CommandOpenersTest, MapPageOnlyWithAStoredMapPicture) {
  QTemporaryDir folder;
  Options.MapPictureFolder = folder.path() + QLatin1Char('/');
  // The picture is looked up by the profile's base name with an M in front: Tour12.kvq belongs to
  // MTour12.jpg.
  Options.ProfileFileName = QStringLiteral("/data/Tour12.kvq");
  factory.provided << QStringLiteral("TFormTourenDaten");
  FakeMainWindow main;
  ASSERT_TRUE(RunOpener(QStringLiteral("MapClick")));
  // Without a stored picture the handler falls back to the tour data page instead of refusing.
  EXPECT_EQ(factory.logs.at(0).shownPages, QStringList{QStringLiteral("Tourendaten")});

  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("MTour12.jpg"))));
  // A second handler leads to the same map page. Its window is the second one made, so its log is
  // entry 1.
  ASSERT_TRUE(RunOpener(QStringLiteral("Karte1Click")));
  const WindowLog& log = factory.logs.at(1);
  EXPECT_EQ(log.shownPages, QStringList{QStringLiteral("Karte")});
  EXPECT_EQ(log.values.value(QStringLiteral("MapPictureSize")).toString(), QStringLiteral("(40x30)"));
  EXPECT_FALSE(log.values.value(QStringLiteral("RecordSetSelectorVisible")).toBool());
}

TEST_F(CommandOpenersTest, RedrawCheckDrawsIn2DOr3D) {
  factory.provided << QStringLiteral("TFormDatenEingabe") << QStringLiteral("TFormProzedit");
  factory.exec = [](FakeWindow&) {
    Options.Modified = true;
    return true;
  };
  {
    // Each block has its own main window, so calls from one block cannot appear in the checks of
    // the next.
    FakeMainWindow main;
    Options.RecordingLoaded = false;
    EXPECT_FALSE(RunOpener(QStringLiteral("SpeedPListeClick")));  // nothing loaded
    EXPECT_TRUE(factory.logs.isEmpty());
    EXPECT_TRUE(main.calls.isEmpty());
  }
  {
    FakeMainWindow main;
    Options.RecordingLoaded = true;
    // Any position other than 0 will do; the opener has to reset it.
    Options.EditorPosition = 12.5;
    Options.Modified = false;
    ASSERT_TRUE(RunOpener(QStringLiteral("SpeedPListeClick")));
    EXPECT_EQ(Options.EditorPosition, 0);
    // The whole list is compared, so the order counts too: mark as modified, then proof mode, then
    // the drawing.
    EXPECT_EQ(main.calls, (QStringList{QStringLiteral("MarkModified"), QStringLiteral("ProofMode"),
                                       QStringLiteral("DrawProfile2D")}));
  }
  {
    FakeMainWindow main;
    // The checked state of this command decides between the 3D and the 2D drawing.
    main.CheckCommand(QStringLiteral("N3DProfil1"), true);
    // ProziClick refuses to open without markers, so some must exist before the drawing can be
    // checked.
    MarkerCount = 3;
    Options.Modified = false;
    ASSERT_TRUE(RunOpener(QStringLiteral("ProziClick")));
    EXPECT_TRUE(main.calls.contains(QStringLiteral("DrawProfile3D")));
    EXPECT_FALSE(main.calls.contains(QStringLiteral("DrawProfile2D")));
  }
  {
    FakeMainWindow main;
    // The window is confirmed but leaves Options.Modified false. The redraw hangs on that flag and
    // not on the window's result, so no call may follow.
    factory.exec = [](FakeWindow&) { return true; };  // nothing changed
    Options.Modified = false;
    ASSERT_TRUE(RunOpener(QStringLiteral("Prozentwerteliste1Click")));
    EXPECT_TRUE(main.calls.isEmpty());
  }
}

TEST_F(CommandOpenersTest, PercentMarkerContextItemNeedsMarkers) {
  factory.provided << QStringLiteral("TFormProzedit");
  FakeMainWindow main;
  MarkerCount = 0;
  EXPECT_FALSE(RunOpener(QStringLiteral("ProziClick")));
  EXPECT_TRUE(RunOpener(QStringLiteral("Prozentwerteliste1Click")));  // the menu item opens anyway
  // One log for two calls: the refused context item did not create a window.
  EXPECT_EQ(factory.logs.size(), 1);
}

// Shift and Shift+Ctrl of the settings opener.
TEST_F(CommandOpenersTest, SettingsDialogModesByModifiers) {
  factory.provided << QStringLiteral("TFormPagesDlg");
  // Shift alone sets mode 1 and the longer caption; Shift with Ctrl sets mode 2 and goes to list
  // entry 8 of the Internet page. Ctrl alone behaves like no modifier.
  const struct {
    Qt::KeyboardModifiers Modifiers;
    const char* Page;
    int Mode;  // -1: not set
    int ListEntry;
    bool CaptionSuffix;
  } cases[] = {
      {Qt::NoModifier, "Layout", -1, -1, false},
      {Qt::ShiftModifier, "Layout", 1, -1, true},
      {Qt::ShiftModifier | Qt::ControlModifier, "Internet", 2, 8, false},
      {Qt::ControlModifier, "Layout", -1, -1, false},
  };
  for (const auto& c : cases) {
    FakeMainWindow main;
    factory.logs.clear();
    factory.exec = [](FakeWindow& window) {
      // Keeps the caption as it is while the dialog runs; a caption set only after it closed would
      // not be noticed here.
      window.Log().values[QStringLiteral("SeenCaption")] = window.Value(QStringLiteral("Caption"));
      return true;
    };
    ASSERT_TRUE(RunOpener(QStringLiteral("Einstellungen2Click"), c.Modifiers));
    const WindowLog& log = factory.logs.at(0);
    EXPECT_EQ(log.shownPages, QStringList{QString::fromLatin1(c.Page)});
    // The default of -1 stands for a value the opener did not set, matching the -1 in the table.
    EXPECT_EQ(log.values.value(QStringLiteral("Mode"), -1).toInt(), c.Mode);
    EXPECT_EQ(log.values.value(QStringLiteral("ListEntry"), -1).toInt(), c.ListEntry);
    EXPECT_EQ(log.values.value(QStringLiteral("SeenCaption"))
                  .toString()
                  .endsWith(QStringLiteral(" (Erweiterter Grundeinstellungsmodus)")),
              c.CaptionSuffix);
    EXPECT_TRUE(main.calls.contains(QStringLiteral("IniGraph")));
  }
  FakeMainWindow main;
  factory.exec = [](FakeWindow&) { return false; };  // cancelled: no redraw
  // True although the dialog was cancelled: the result says that it was opened, and only the
  // missing IniGraph shows the cancellation.
  ASSERT_TRUE(RunOpener(QStringLiteral("Einstellungen2Click")));
  EXPECT_FALSE(main.calls.contains(QStringLiteral("IniGraph")));
}

// The weight goes into the calculator and comes back, also when it fails.
TEST_F(CommandOpenersTest, ClimbingPowerWeightCopiedBackAlsoOnFailure) {
  factory.provided << QStringLiteral("TLeistung2");
  FakeMainWindow main;
  for (const bool fails : {false, true}) {
    // Set again in each round, since the previous round left 92 behind.
    Options.TotalWeight = 81.5;
    double seen = 0;
    factory.exec = [&seen, fails](FakeWindow& window) -> bool {
      seen = window.Value(QStringLiteral("Weight")).toDouble();
      // The new weight is written before the exception, so the second round shows that it is
      // copied back even when the window fails.
      window.SetValue(QStringLiteral("Weight"), 92.0);
      if (fails) throw std::runtime_error("Ungültige Eingabe");
      return true;
    };
    dialogs.messages.clear();
    // The exception must not leave RunOpener: it turns into one message for the user, and the
    // opener still counts as run.
    EXPECT_TRUE(RunOpener(QStringLiteral("Leistungskalkulator1Click")));
    EXPECT_EQ(seen, 81.5);
    EXPECT_EQ(Options.TotalWeight, 92.0) << fails;
    EXPECT_EQ(dialogs.messages.size(), fails ? 1 : 0);
  }
}

TEST_F(CommandOpenersTest, AssistantFlagClearedAlsoOnFailure) {
  factory.provided << QStringLiteral("TFAdvisor");
  FakeMainWindow main;
  bool during = false;
  factory.exec = [&during](FakeWindow&) -> bool {
    // Reads the flag from inside the window, the only time it should be set. The exception then
    // checks that it is cleared on the way out as well.
    during = OpenerAssistantRunning();
    throw std::runtime_error("Abbruch");
  };
  EXPECT_TRUE(RunOpener(QStringLiteral("mnuAssistentenClick")));
  EXPECT_TRUE(during);
  EXPECT_FALSE(OpenerAssistantRunning());
}

TEST_F(CommandOpenersTest, HourglassEndsWhenTheWindowFails) {
  factory.provided << QStringLiteral("TFormPulsbereiche");
  FakeMainWindow main;
  factory.exec = [](FakeWindow&) -> bool { throw std::runtime_error("kaputt"); };
  EXPECT_TRUE(RunOpener(QStringLiteral("Standzeiten1Click")));
  // The default cursor has to follow even though the window threw, or the user would be left with
  // the hourglass.
  EXPECT_EQ(main.cursors, (QList<CursorShape>{CursorShape::Hourglass, CursorShape::Default}));
}

TEST_F(CommandOpenersTest, AnalysisPages) {
  factory.provided << QStringLiteral("TFormPulsbereiche");
  FakeMainWindow main;
  const QStringList handlers = {QStringLiteral("RxSpeedButton5Click"), QStringLiteral("Zwischenzeiten2Click"),
                                QStringLiteral("Standzeiten1Click"), QStringLiteral("Wegeverhltnis1Click")};
  for (const QString& handler : handlers) ASSERT_TRUE(RunOpener(handler)) << handler.toStdString();
  QStringList pages;
  // Logs are in the order of the calls, so the joined pages match the handlers one by one.
  for (const WindowLog& log : factory.logs) pages << log.shownPages;
  EXPECT_EQ(pages, (QStringList{QStringLiteral("Intensitätszonen"), QStringLiteral("Zwischenzeiten"),
                                QStringLiteral("Standzeiten"), QStringLiteral("Wegeverteilung")}));
}

TEST_F(CommandOpenersTest, OverviewKindsByShift) {
  factory.provided << QStringLiteral("TFormThumb");
  FakeMainWindow main;
  // The kind is 1 for the map handler plus 2 for Shift, so the map with Shift gives 3. The map
  // mode follows the handler and the list follows Shift.
  const struct {
    const char* Handler;
    Qt::KeyboardModifiers Modifiers;
    int Kind;
    bool MapMode;
    bool HasList;
  } cases[] = {
      {"Profilbersicht1Click", Qt::NoModifier, 0, false, false},
      {"Kartenbersicht1Click", Qt::NoModifier, 1, true, false},
      {"Profilbersicht1Click", Qt::ShiftModifier, 2, false, true},
      {"Kartenbersicht1Click", Qt::ShiftModifier, 3, true, true},
  };
  for (const auto& c : cases) {
    factory.logs.clear();
    ASSERT_TRUE(RunOpener(QString::fromLatin1(c.Handler), c.Modifiers));
    const WindowLog& log = factory.logs.at(0);
    EXPECT_EQ(log.values.value(QStringLiteral("Kind")).toInt(), c.Kind);
    EXPECT_EQ(log.values.value(QStringLiteral("MapMode"), false).toBool(), c.MapMode);
    // No record-set reader yet: the list holds the empty marker.
    if (c.HasList)
      EXPECT_EQ(log.values.value(QStringLiteral("List")).toStringList(), QStringList{QStringLiteral("xx")});
    else
      EXPECT_FALSE(log.values.contains(QStringLiteral("List")));
  }
}

TEST_F(CommandOpenersTest, UpdateCheckOpensTheDownloadPageOrReportsTheBrowser) {
  factory.provided << QStringLiteral("TFormUp");
  FakeMainWindow main;
  // With no address set, the opener must hand the default address to the window.
  Options.UpdateUrl.clear();
  factory.exec = [](FakeWindow&) { return false; };
  ASSERT_TRUE(RunOpener(QStringLiteral("NachUpdatesuchen1Click")));
  EXPECT_EQ(factory.logs.at(0).values.value(QStringLiteral("BaseAddress")).toString(),
            QString::fromLatin1(DefaultUpdateUrl));
  // The window answered false, so the browser is not asked for.
  EXPECT_TRUE(shell.calls.isEmpty());

  Options.UpdateUrl = QStringLiteral("https://example.invalid/tv");
  factory.exec = [](FakeWindow&) { return true; };
  ASSERT_TRUE(RunOpener(QStringLiteral("NachUpdatesuchen1Click")));
  // The page name is joined to the address with a slash, which the address itself does not carry.
  EXPECT_EQ(shell.calls, QStringList{QStringLiteral("url:https://example.invalid/tv/Sharwar.htm")});
  EXPECT_TRUE(dialogs.messages.isEmpty());

  // The window still answers true but the shell now fails, so the user gets a message about the
  // browser.
  shell.answer = false;
  ASSERT_TRUE(RunOpener(QStringLiteral("NachUpdatesuchen1Click")));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Standard-Browser konnte nicht aufgerufen werden."));
}

// ---- In the main window ----------------------------------------------------------

class CommandMapFormTest : public CommandOpenersTest {
 protected:
  void SetUp() override {
    CommandOpenersTest::SetUp();
    // A temporary folder replaces the program's own, so a test decides which programs and manuals
    // are found there.
    SetProgramFolderForCommands(programFolder.path());
  }
  void TearDown() override {
    // The window goes first, while the model and options it works with still exist; the base class
    // frees them last.
    form.reset();
    SetProgramFolderForCommands(QString());
    CommandOpenersTest::TearDown();
  }
  // The window as the program start leaves it.
  void MakeForm() {
    form = std::make_unique<TFormTrailvex>();
    // Applied after the window is made, since it shows and hides the commands of that window.
    ApplyProgramItemVisibility(*form);
  }

  QTemporaryDir programFolder;
  std::unique_ptr<TFormTrailvex> form;
};

TEST_F(CommandMapFormTest, OpenerRowsStayDisabledUntilTheirWindowExists) {
  MakeForm();
  EXPECT_TRUE(form->UnboundCommands().contains(QStringLiteral("BMIBerechnung1")));
  EXPECT_FALSE(form->Command(QStringLiteral("BMIBerechnung1"))->isEnabled());
  // The window is made anew after the factory has changed, so that its commands are bound with the
  // new class available.
  form.reset();

  factory.provided << QStringLiteral("TFormBMI");
  MakeForm();
  QAction* item = form->Command(QStringLiteral("BMIBerechnung1"));
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  ASSERT_EQ(factory.logs.size(), 1);
  EXPECT_EQ(factory.logs[0].windowClass, QStringLiteral("TFormBMI"));
}

// Commands are looked at in two windows, one made before the program file exists and one after.
TEST_F(CommandMapFormTest, DravoShownOnlyWithItsProgramAndCourseGeneratorHidden) {
  MakeForm();
  EXPECT_FALSE(form->Command(QStringLiteral("Dravorechner1"))->isVisible());
  EXPECT_FALSE(form->Command(QStringLiteral("Dravorechner1"))->isEnabled());
  EXPECT_FALSE(form->Command(QStringLiteral("Course1"))->isVisible());
  const QAction* separator = form->findChild<QAction*>(QStringLiteral("Course1Separator"));
  ASSERT_TRUE(separator);
  EXPECT_FALSE(separator->isVisible());
  form.reset();

  // An empty file is enough: the item depends on the file being there, and the fake shell does not
  // run it.
  QFile dravo(QDir(programFolder.path()).filePath(QStringLiteral("Dravo.exe")));
  ASSERT_TRUE(dravo.open(QIODevice::WriteOnly));
  dravo.close();
  MakeForm();
  QAction* item = form->Command(QStringLiteral("Dravorechner1"));
  EXPECT_TRUE(item->isVisible());
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  EXPECT_EQ(shell.calls, QStringList{QStringLiteral("start:") + dravo.fileName()});
  EXPECT_TRUE(dialogs.messages.isEmpty());

  // The same item is triggered again with a failing shell, and exactly one message must come from
  // it.
  shell.answer = false;
  item->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Dravorechner konnte nicht aufgerufen werden"));
}

TEST_F(CommandMapFormTest, SearchOpensTheDataFolderInTheFileManager) {
  QTemporaryDir data;
  Options.BaseFolder = data.path() + QLatin1Char('/');
  MakeForm();
  QAction* item = form->Command(QStringLiteral("Suchen2"));
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  ASSERT_EQ(shell.calls.size(), 1);
  // mid(4) cuts off the url: prefix of the log. The rest is turned back into a local path, so the
  // comparison does not depend on how the URL is written.
  EXPECT_EQ(QUrl(shell.calls[0].mid(4)).toLocalFile(), data.path() + QLatin1Char('/'));
}

// Each program and document row runs what it should through the shell.
TEST_F(CommandMapFormTest, ProgramAndDocumentRowsRun) {
  // The setting holds the path in quotation marks; the shell must receive it without them, as the
  // first case shows.
  Options.ExternalEvaluator = QStringLiteral("\"/opt/eval/run\"");
  QFile manual(QDir(programFolder.path()).filePath(QStringLiteral("Trailvex_Manual.pdf")));
  ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
  manual.close();
  MakeForm();
  const struct {
    const char* Row;
    QString Call;
  } cases[] = {
      {"ExternesAuswertungsprogramm1", QStringLiteral("start:/opt/eval/run")},
      {"Bestellformular1", QStringLiteral("url:") + ProductPageUrl()},
      {"Benutzerhandbuch1", QStringLiteral("doc:") + manual.fileName()},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so that the comparison proves one call and no second one.
    shell.calls.clear();
    QAction* item = form->Command(QString::fromLatin1(c.Row));
    ASSERT_TRUE(item) << c.Row;
    item->setEnabled(true);  // hidden items keep their handler
    item->trigger();
    EXPECT_EQ(shell.calls, QStringList{c.Call}) << c.Row;
  }
  EXPECT_TRUE(dialogs.messages.isEmpty());

  // Both failures are collected in order: the evaluation program first, then the browser.
  shell.answer = false;
  form->Command(QStringLiteral("ExternesAuswertungsprogramm1"))->trigger();
  form->Command(QStringLiteral("Bestellformular1"))->trigger();
  ASSERT_EQ(dialogs.messages.size(), 2);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Auswertungsprogramm konnte nicht aufgerufen werden"));
  EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("Standard-Browser konnte nicht aufgerufen werden."));
}

// The product page with the desktop's own opener, which finds no browser
// only after five seconds: the user is told then, the window went on meanwhile.
TEST_F(CommandMapFormTest, AProductPageTheBrowserFailsLateIsToldToTheUser) {
  MakeForm();
  // The script notes the address it was given, waits five seconds and ends with code 3, which
  // counts as a failure to open the page.
  DesktopOpenerOnPath opener("echo \"$1\" >> \"$OPENER_DIR/asked\"\nsleep 5\nexit 3");
  SetShellService(nullptr);  // the program's real shell
  QAction* item = form->Command(QStringLiteral("Bestellformular1"));
  ASSERT_TRUE(item);
  item->setEnabled(true);
  item->trigger();
  EXPECT_TRUE(dialogs.messages.isEmpty());  // the opener cannot have given up yet
  // Runs the event loop while waiting, so the late result can arrive and be reported.
  const bool told = QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 120000);
  // The fake shell is put back before the assertion, because a failed ASSERT leaves the test at
  // once and would skip this line.
  SetShellService(&shell);
  ASSERT_TRUE(told);
  // echo ends its output with a line break, which trimmed() removes before the comparison.
  EXPECT_EQ(opener.Read(QStringLiteral("asked")).trimmed(), ProductPageUrl().toUtf8());
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Standard-Browser konnte nicht aufgerufen werden."));
}

TEST_F(CommandMapFormTest, CommandsWithoutEffectAreBoundButStayOff) {
  MakeForm();
  for (const char* row : {"GPXDateiaufGPSieshoclhladen1", "GPXDateiaufGPSieshoclhladen2", "BesucheGPSies1",
                          "mnuOrvexsoft", "mnuGPSiesOwnTracks", "Course1", "VisitTrailvexUserforum1"}) {
    const QString name = QString::fromLatin1(row);
    EXPECT_FALSE(form->UnboundCommands().contains(name)) << row;
    const QAction* item = form->Command(name);
    ASSERT_TRUE(item) << row;
    // Either disabled or hidden is enough to keep a row out of the user's reach.
    EXPECT_FALSE(item->isEnabled() && item->isVisible()) << row;
  }
  // Even triggered from code the row must do nothing, neither call the shell nor show a message.
  form->Command(QStringLiteral("Course1"))->trigger();
  EXPECT_TRUE(shell.calls.isEmpty());
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Bound means that a handler exists. The rows count as bound here although the temporary program
// folder holds neither the manual nor the Dravo program, so it says nothing about being visible or
// enabled.
TEST_F(CommandMapFormTest, HelpAndTipRowsAreBound) {
  MakeForm();
  for (const char* row :
       {"Inhalt1", "Suchen1", "Hilfebenutzen1", "Tastaturblegung1", "FAQ1", "TipdesTages1", "Suchen2",
        "ExternesAuswertungsprogramm1", "Bestellformular1", "Systeminfo1", "Benutzerhandbuch1", "Dravorechner1"})
    EXPECT_FALSE(form->UnboundCommands().contains(QString::fromLatin1(row))) << row;
}

}  // namespace

namespace {

TEST_F(CommandOpenersTest, ClipboardViewerMadeOnceAndOnlyForPictureOrText) {
  factory.provided << QStringLiteral("TZwischenablage");
  // The arguments say whether the clipboard holds a picture and whether it holds text; with
  // neither, no viewer is made.
  EXPECT_FALSE(Zwischenablageffnen1Click(false, false));
  EXPECT_TRUE(factory.logs.isEmpty());
  EXPECT_TRUE(Zwischenablageffnen1Click(false, true));
  ASSERT_EQ(factory.logs.size(), 1);
  EXPECT_TRUE(factory.logs[0].values.value(QStringLiteral("TextMode")).toBool());
  // The second call reuses the open viewer and only switches its text mode, so the change shows up
  // in the first log.
  EXPECT_TRUE(Zwischenablageffnen1Click(true, false));
  EXPECT_EQ(factory.logs.size(), 1);  // the same window comes to the front
  EXPECT_FALSE(factory.logs[0].values.value(QStringLiteral("TextMode")).toBool());
  // The viewer outlives the call and writes into the factory's log, so it is released before the
  // fixture goes.
  ForgetNonModalWindows();
}

TEST_F(CommandOpenersTest, SnapshotOverviewOnlyWithARecording) {
  factory.provided << QStringLiteral("TFormTourenDaten");
  // Refused without a loaded recording even though the factory could make the window.
  Options.RecordingLoaded = false;
  EXPECT_FALSE(Snapshotbersichtffnen1Click());
  EXPECT_TRUE(factory.logs.isEmpty());
  Options.RecordingLoaded = true;
  Options.ProfileFileName = QStringLiteral("/data/Tour3.kvq");
  EXPECT_TRUE(Snapshotbersichtffnen1Click());
  ASSERT_EQ(factory.logs.size(), 1);
  // The overview gets the full path of the profile, not only its base name.
  EXPECT_EQ(factory.logs[0].values.value(QStringLiteral("SnapshotOverview")).toString(),
            QStringLiteral("/data/Tour3.kvq"));
  // This window is also kept after the call and has to be let go before the factory.
  ForgetNonModalWindows();
}

}  // namespace
