// Raw memory images and the device read-out: the statuses of the Ciclo
// import, the list protocol of the CM and Polar libraries, the raw-data
// windows (faked) reused or created, the reopening of the last raw file, and
// the read-out's way by "Fenwa.dll" version, Alt and HMode, run against
// maker libraries built for the tests.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/rawdata/device_readout.h"
#include "mainwindow/rawdata/raw_data_commands.h"
#include "mainwindow/rawdata/raw_data_import.h"

#include "model/make_free.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QScrollArea>
#include <QTemporaryDir>
#include "mainwindow/rawdata/form_hac_ro.h"

#include <map>
#include <vector>
#include "support/test_paths.h"

namespace {

const QString kTestLibraries = TestMakerVariantDir();
const QString kShippedLibraries = TestMakerLibraryDir();
const QString kFilter = QString::fromUtf8(kRawDataFilter);

const QString kFenwaMissing = QStringLiteral("Dynamic Link Library 'Fenwa.dll' nicht vorhanden!");
const QString kFenwaOld =
    QStringLiteral("Dynamic Link Library 'Fenwa.dll' zu alt!\r\rBitte aktuelle FENWA.DLL (Ver. 1.04) installieren.");
const QString kOstrelOld =
    QStringLiteral("Dynamic Link Library 'Ostrel.dll' zu alt!\r\rBitte aktuelle OSTREL.DLL (Ver. 1.00) installieren.");

QString LoadFailure(const char* library) {
  return QStringLiteral("Dynamic Link Library '%1' konnte nicht geladen werden!").arg(QLatin1String(library));
}

QString KindName(RawDataWindowKind kind) {
  switch (kind) {
    case RawDataWindowKind::Ciclo:
      return QStringLiteral("Ciclo");
    case RawDataWindowKind::Cm:
      return QStringLiteral("CM");
    case RawDataWindowKind::Polar:
      return QStringLiteral("Polar");
  }
  return {};
}

// A raw-data window that writes what is done to it into the host's log.
class FakeRawWindow : public RawDataWindow {
 public:
  // The log must outlive the window: the reference leads into FakeRawHost, which also owns the
  // window.
  FakeRawWindow(const QString& name, QStringList& log) : name_(name), log_(log) {}
  void Hide() override { Note(QStringLiteral("Hide")); }
  void Close() override {
    Note(QStringLiteral("Close"));
    // The object stays in the host's map after Close, so its lines can still be read; the flag
    // makes FindRawDataWindow treat it as gone.
    closed = true;
  }
  void ClearTourList() override { Note(QStringLiteral("ClearTourList")); }
  void RestoreNormalState() override { Note(QStringLiteral("RestoreNormalState")); }
  void BringToFront() override { Note(QStringLiteral("BringToFront")); }
  void Show() override { Note(QStringLiteral("Show")); }
  void FocusTourList() override { Note(QStringLiteral("FocusTourList")); }
  // Both ways of loading write the same entry. This one leaves the decoder alone, so a Scan in the
  // log comes from the import and not from the window.
  void LoadRawData(const QString& file, CicloRawDecoder&) override { Note(QStringLiteral("Load:") + file); }
  void LoadRawData(const QString& file, const QStringList& tours) override {
    Note(QStringLiteral("Load:") + file);
    lines = tours;
  }

  bool closed = false;
  QStringList lines;

 private:
  void Note(const QString& what) { log_ << name_ + QLatin1Char('.') + what; }
  QString name_;
  QStringList& log_;
};

// Stands in for the program's windows and decoders. Steps with an effect go into one log in their
// order, so a test can compare a whole run as a list; the public fields set the answers the import
// gets.
class FakeRawHost : public RawDataHost {
 public:
  class Decoder : public CicloRawDecoder {
   public:
    explicit Decoder(FakeRawHost& host) : host_(host) {}
    void SetFileName(const QString& file) override { host_.log << QStringLiteral("File:") + file; }
    int ScanTours() override {
      host_.log << QStringLiteral("Scan");
      // Looks at the flag at the moment of the scan, because it is back to false when the read-out
      // returns. Without a state the answer is false.
      host_.activeDuringScan = host_.state && host_.state->DeviceImportActive;
      return host_.scanStatus;
    }

   private:
    FakeRawHost& host_;
  };

  int ProbeCicloRawFile(const QString& file) override {
    log << QStringLiteral("Probe:") + file;
    return probeClass;
  }
  std::unique_ptr<CicloRawDecoder> CreateCicloDecoder(int decoderClass) override {
    // The class number is part of the entry to show that the probe's answer is passed on: class 2
    // gives 'Decoder2'.
    log << QStringLiteral("Decoder%1").arg(decoderClass);
    return std::make_unique<Decoder>(*this);
  }
  RawDataWindow* FindRawDataWindow(RawDataWindowKind kind) override {
    FakeRawWindow* window = Window(kind);
    return window && !window->closed ? window : nullptr;
  }
  RawDataWindow* CreateRawDataWindow(RawDataWindowKind kind, int height) override {
    // The height is part of the entry, so the height rule can be read from the log: 500 under a
    // chart of 550 gives 'Create:482'.
    log << KindName(kind) + QStringLiteral(".Create:%1").arg(height);
    return Open(kind);
  }
  int ProfileScrollHeight() const override { return scrollHeight; }
  QRect MainWindowBounds() const override { return bounds; }
  // Hands out the address of a member as a non-null handle. The cast is needed because the member
  // is const inside a const method.
  void* ApplicationWindowHandle() const override { return const_cast<int*>(&handleTarget); }
  DeviceReadoutWay ChooseTransferMode() override {
    log << QStringLiteral("TFDevice");
    return transferChoice;
  }
  void ConvertWithGpsBabel() override { log << QStringLiteral("GpsTool"); }

  // A window of that kind that exists already.
  FakeRawWindow* Open(RawDataWindowKind kind) {
    windows[kind] = std::make_unique<FakeRawWindow>(KindName(kind), log);
    return windows[kind].get();
  }
  // Returns closed windows too, and null for a kind that was not opened; FindRawDataWindow filters
  // on top of this.
  FakeRawWindow* Window(RawDataWindowKind kind) {
    const auto it = windows.find(kind);
    return it == windows.end() ? nullptr : it->second.get();
  }

  QStringList log;
  RawDataState* state = nullptr;
  int probeClass = 0;
  int scanStatus = 0;
  bool activeDuringScan = false;
  int scrollHeight = 500;
  // Left, top, width and height. The read-out passes corners instead: 10 + 800 = 810 and 20 + 600
  // = 620 are the values expected in the library calls.
  QRect bounds{10, 20, 800, 600};
  int handleTarget = 0;
  DeviceReadoutWay transferChoice = DeviceReadoutWay::None;
  std::map<RawDataWindowKind, std::unique_ptr<FakeRawWindow>> windows;
};

// One set of the raw-data routines with their own state and faked host.
struct Rig {
  // Lets the fake see the state, so that its decoder can read the import flag. The members are
  // declared in the order they need one another: import refers to host and state, readout to all
  // three.
  Rig() { host.state = &state; }
  RawDataState state;
  FakeRawHost host;
  RawDataImport import{host, state};
  DeviceReadout readout{host, import, state};
};

// Gives a test its own folder, with the connect folder inside, and sets the options that the rules
// under test read. The library folder starts empty, so a test names the libraries it wants and the
// others are missing.
class RawDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    // Ends in a slash because file names are joined to it without one, as in ConnectFile.
    Options.ConnectFolder = Path(QStringLiteral("Connect/"));
    Options.ChartHeight = 550;
    Options.SoundsEnabled = true;
    Options.DeviceMode = 1;
    Options.ComPort = QStringLiteral("COM3");
    UseLibraries({});
  }
  void TearDown() override {
    // The folder setting is process-wide and points into temp_, which is deleted with the fixture.
    SetMakerLibraryFolder(QString());
    // A device read-out leaves the date check pending for the next window.
    HacDeviceDateCheckPending() = false;
  }

  QString Path(const QString& name) const { return temp_.path() + QLatin1Char('/') + name; }
  QString Write(const QString& name, const QByteArray& data) {
    EXPECT_TRUE(WriteFile(Path(name), data));
    return Path(name);
  }
  QString ConnectFile(const QString& name) const { return Options.ConnectFolder + name; }
  // The test libraries leave a file '<export>.called' in the connect folder when an export runs.
  // The folder has to be cleared between two runs, or the answer would also cover the earlier one.
  bool Called(const char* exportName) const {
    return QFileInfo::exists(ConnectFile(QLatin1String(exportName) + QStringLiteral(".called")));
  }
  // The arguments the export recorded, one a line (an empty text stays an
  // empty line).
  QStringList CallArguments(const char* exportName) const {
    const QString file = ConnectFile(QLatin1String(exportName) + QStringLiteral(".called"));
    // split gives at least one entry, so last() is valid. A final line break makes one empty entry
    // too many; just one is removed, so an empty last argument survives.
    QStringList lines = QString::fromUtf8(ReadAll(file)).split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
  }
  void ClearConnectFolder() {
    // Removing the folder takes away the call marks of earlier runs, and it leaves the next
    // read-out to create the folder again.
    QDir(Options.ConnectFolder).removeRecursively();
    dialogs.messages.clear();
    dialogs.questions.clear();
    window.cursors.clear();
    window.waves.clear();
  }

  // Points the library folder at a fresh folder holding the libraries of the
  // given test variants ("shipped/Fenwa": the program's own stand-in).
  void UseLibraries(const std::vector<const char*>& variants) {
    // A new folder for each call, so a library copied for an earlier variant cannot be found again
    // by its path.
    const QString folder = Path(QStringLiteral("libs%1").arg(++folders_));
    QDir().mkpath(folder);
    for (const char* variant : variants) {
      const QString name = QLatin1String(variant);
      QString source;
      // 'shipped/Fenwa' loses its first 8 characters and becomes 'libFenwa.so' in the program's
      // own library folder.
      if (name.startsWith(QLatin1String("shipped/"))) {
        source = kShippedLibraries + QStringLiteral("/lib") + name.mid(8) + QStringLiteral(".so");
      } else {
        const QStringList built =
            QDir(kTestLibraries + QLatin1Char('/') + name).entryList({QStringLiteral("lib*.so")}, QDir::Files);
        // A variant folder must hold exactly one library; with two of them it would be open which
        // one the test ran against.
        ASSERT_EQ(built.size(), 1) << variant;
        source = kTestLibraries + QLatin1Char('/') + name + QLatin1Char('/') + built.first();
      }
      // The copy keeps the library's file name and drops the variant's, since 'fenwa103' and
      // 'fenwa110' both have to be found as Fenwa.
      ASSERT_TRUE(QFile::copy(source, folder + QLatin1Char('/') + QFileInfo(source).fileName())) << variant;
    }
    SetMakerLibraryFolder(folder);
  }

  // Declared first and so destroyed last, after the fakes and the temporary folder.
  OptionsGuard guard_;
  QTemporaryDir temp_;
  int folders_ = 0;
  FakeDialogService dialogs;
  FakeMainWindow window;
};

// Joined with '|', the texts let one comparison check number, order and wording; no message gives
// an empty text.
QString Messages(const FakeDialogService& dialogs) {
  QStringList texts;
  for (const auto& shown : dialogs.messages) texts << shown.text;
  return texts.join(QLatin1Char('|'));
}

}  // namespace

// ---- Rules ----------------------------------------------------------------------

TEST(RawDataRules, WindowHeightIsTheScrollBoxLess18WhenSmallerThanTheChart) {
  // One pixel less than the chart is enough for the deduction: 549 gives 531. From 550 on the
  // scroll box height is taken as it is, so the result jumps from 531 to 550 at the border.
  struct Case {
    int scrollBox, chart, height;
  } const cases[] = {{500, 550, 482}, {549, 550, 531}, {550, 550, 550}, {700, 550, 700}};
  for (const Case& c : cases)
    EXPECT_EQ(RawDataWindowHeight(c.scrollBox, c.chart), c.height) << c.scrollBox << " " << c.chart;
}

TEST(RawDataRules, FilterEntryFollowsTheLastRawFile) {
  // The case of the letters does not matter. '/c/daz' has the letters but no dot, so it is no
  // '.daz' and falls back to entry 1, as does an empty name.
  struct Case {
    const char* last;
    int index;
  } const cases[] = {{"/c/Connect.dat", 1}, {"/c/Connect.daz", 2}, {"/c/CONNECT.DAZ", 2}, {"/c/tour.Hrz", 3}, {"", 1},
                     {"/c/daz", 1}};
  for (const Case& c : cases) EXPECT_EQ(RawDataFilterIndex(QLatin1String(c.last)), c.index) << c.last;
}

TEST(DeviceReadoutRules, FenwaVersionCheck) {
  // -1 alone stands for a missing library. The other values below 104, the negative -32 included,
  // count as too old, and 104 is the first one accepted.
  struct Case {
    int version;
    QString error;
  } const cases[] = {{-1, kFenwaMissing}, {-32, kFenwaOld}, {0, kFenwaOld},   {103, kFenwaOld},
                     {104, QString()},    {109, QString()}, {110, QString()}, {250, QString()}};
  for (const Case& c : cases) EXPECT_EQ(FenwaVersionError(c.version), c.error) << c.version;
}

TEST(DeviceReadoutRules, WayByVersionAltAndMode) {
  using W = DeviceReadoutWay;
  // The order of the decision: below 110 it is the classic dialog, whatever Alt and mode say. From
  // 110 on Alt goes straight to the HAC5 dialog; without it modes 0 to 3 have a fixed way, 4 asks,
  // and other values fall back to the classic dialog. Some rows that expect no question still
  // carry an answer, which would change the result if it were taken.
  struct Case {
    int version;
    bool alt;
    int hMode;
    W chosen;  // the chooser's answer
    W way;
    bool asked;
  } const cases[] = {
      {110, false, 0, W::None, W::Hac5Dialog, false},
      {110, false, 1, W::None, W::ClassicDialog, false},
      {110, false, 2, W::None, W::PolarDevice, false},
      {110, false, 3, W::None, W::GpsTool, false},
      {110, false, 4, W::ClassicDialog, W::ClassicDialog, true},
      {110, false, 4, W::Hac5Dialog, W::Hac5Dialog, true},
      {110, false, 4, W::PolarDevice, W::PolarDevice, true},
      {110, false, 4, W::GpsTool, W::GpsTool, true},
      {110, false, 4, W::None, W::None, true},
      {110, false, 5, W::None, W::ClassicDialog, false},
      {110, false, 255, W::None, W::ClassicDialog, false},
      {130, true, 1, W::None, W::Hac5Dialog, false},
      {110, true, 2, W::None, W::Hac5Dialog, false},
      {110, true, 4, W::PolarDevice, W::Hac5Dialog, false},
      // Before 110 always the classic dialog.
      {109, true, 0, W::Hac5Dialog, W::ClassicDialog, false},
      {109, false, 2, W::Hac5Dialog, W::ClassicDialog, false},
      {109, false, 3, W::Hac5Dialog, W::ClassicDialog, false},
      {104, false, 4, W::Hac5Dialog, W::ClassicDialog, false},
  };
  for (const Case& c : cases) {
    // Notes whether the chooser ran. The way alone cannot tell: mode 4 with the answer None ends
    // in None even if nobody was asked.
    bool asked = false;
    const W way = ChooseDeviceReadoutWay(c.version, c.alt, c.hMode, [&] {
      asked = true;
      return c.chosen;
    });
    EXPECT_EQ(way, c.way) << c.version << " alt " << c.alt << " mode " << c.hMode;
    EXPECT_EQ(asked, c.asked) << c.version << " alt " << c.alt << " mode " << c.hMode;
  }
  // Without a chooser, mode 4 chooses nothing.
  EXPECT_EQ(ChooseDeviceReadoutWay(110, false, 4, {}), W::None);
}

TEST(DeviceReadoutRules, CheckValueIsTheDate) {
  // The digits of year, month and day in a row: 2024 * 10000 + 3 * 100 + 7 = 20240307.
  EXPECT_EQ(DeviceCheckValue(QDate(2024, 3, 7)), 20240307);
  EXPECT_EQ(DeviceCheckValue(QDate(1999, 12, 31)), 19991231);
}

// ---- Ciclo import ------------------------------------------------------------------

TEST_F(RawDataTest, CicloStatusDecidesMessageAndWindow) {
  // The contents do not matter, because the fake host supplies both the probed class and the
  // status of the scan.
  const QString file = Write(QStringLiteral("tour.dat"), "image");
  const QString checksum = QStringLiteral("Die Prüfsumme ist falsch. Die Rohdaten könnten korrupt sein.");
  const QString missing = QStringLiteral("Rohdaten-Datei '") + file + QStringLiteral("' nicht vorhanden!");
  const DialogKind info = DialogKind::Information;
  struct Case {
    // 21, 22, 23 and 32 stop the import with a message. 1 warns and goes on. 7 stands for a number
    // without a rule of its own and is treated like 0.
    int status;
    DialogKind kind;
    QString message;  // empty: none
    bool shown;
  } const cases[] = {
      {21, info, QStringLiteral("Rohdaten-Datei enthält keine verwertbaren Daten."), false},
      {22, info, QStringLiteral("Keine Rohdaten-Datei!"), false},
      {23, info, QStringLiteral("Verwendeter Bike-Computer nicht bekannt!"), false},
      {32, info, missing, false},
      {1, DialogKind::Warning, checksum, true},
      {0, info, QString(), true},
      {7, info, QString(), true},
  };
  for (const Case& c : cases) {
    Rig rig;
    // An old value makes it visible that a refused file does not replace the last raw file, which
    // the reopening command starts from.
    rig.state.LastRawFile = QStringLiteral("before.dat");
    rig.host.scanStatus = c.status;
    rig.host.probeClass = 2;
    dialogs.messages.clear();
    // Earlier passes leave their cursor changes behind; once cleared, the first and the last entry
    // belong to this import.
    window.cursors.clear();

    EXPECT_EQ(rig.import.ImportCicloRawData(file), c.shown) << c.status;

    ASSERT_EQ(dialogs.messages.size(), c.message.isEmpty() ? 0 : 1) << c.status;
    if (!c.message.isEmpty()) {
      EXPECT_EQ(dialogs.messages[0].kind, c.kind) << c.status;
      EXPECT_EQ(dialogs.messages[0].text, c.message) << c.status;
    }
    // The probed class makes the decoder, which gets the file and scans.
    const QStringList start = {QStringLiteral("Probe:") + file, QStringLiteral("Decoder2"),
                               QStringLiteral("File:") + file, QStringLiteral("Scan")};
    EXPECT_EQ(rig.host.log.mid(0, 4), start) << c.status;
    EXPECT_EQ(rig.host.log.contains(QStringLiteral("Ciclo.Show")), c.shown) << c.status;
    EXPECT_EQ(rig.state.LastRawFile, c.shown ? file : QStringLiteral("before.dat")) << c.status;
    // Hourglass while it works, the default cursor on every way out.
    ASSERT_FALSE(window.cursors.isEmpty());
    EXPECT_EQ(window.cursors.first(), CursorShape::Hourglass) << c.status;
    EXPECT_EQ(window.cursors.last(), CursorShape::Default) << c.status;
  }
}

TEST_F(RawDataTest, CicloWindowIsCreatedWithTheHeightRuleThenReused) {
  const QString file = Write(QStringLiteral("tour.dat"), "image");
  Rig rig;
  // Two other windows are open, and the Ciclo import treats them differently: the CM window is
  // hidden, the Polar window closed. Both come before the probe in the log, so a file refused by
  // the scan has the same effect on them.
  rig.host.Open(RawDataWindowKind::Cm);
  rig.host.Open(RawDataWindowKind::Polar);
  rig.host.scrollHeight = 500;

  ASSERT_TRUE(rig.import.ImportCicloRawData(file));
  EXPECT_EQ(rig.host.log, QStringList({
                              QStringLiteral("CM.Hide"),
                              QStringLiteral("Polar.Close"),
                              QStringLiteral("Probe:") + file,
                              QStringLiteral("Decoder0"),
                              QStringLiteral("File:") + file,
                              QStringLiteral("Scan"),
                              QStringLiteral("Ciclo.Create:482"),
                              QStringLiteral("Ciclo.Load:") + file,
                              QStringLiteral("Ciclo.Show"),
                              QStringLiteral("Ciclo.FocusTourList"),
                          }));
  EXPECT_EQ(rig.host.FindRawDataWindow(RawDataWindowKind::Polar), nullptr);

  // The second time the window is emptied, restored and brought forward.
  rig.host.log.clear();
  ASSERT_TRUE(rig.import.ImportCicloRawData(file));
  // Skips five entries: CM.Hide, probe, decoder, file and scan. The closed Polar window is no
  // longer found and adds none.
  EXPECT_EQ(rig.host.log.mid(5), QStringList({
                                     QStringLiteral("Ciclo.ClearTourList"),
                                     QStringLiteral("Ciclo.RestoreNormalState"),
                                     QStringLiteral("Ciclo.BringToFront"),
                                     QStringLiteral("Ciclo.Load:") + file,
                                     QStringLiteral("Ciclo.Show"),
                                     QStringLiteral("Ciclo.FocusTourList"),
                                 }));
  EXPECT_EQ(rig.host.log.first(), QStringLiteral("CM.Hide"));

  // A scroll box as high as the chart or higher keeps its height.
  Options.ChartHeight = 400;
  Rig tall;
  ASSERT_TRUE(tall.import.ImportCicloRawData(file));
  EXPECT_TRUE(tall.host.log.contains(QStringLiteral("Ciclo.Create:500")));
}

TEST_F(RawDataTest, WithoutDecodersNoFileIsARawFile) {
  RawDataState state;
  // The plain base class with its default answers: the import gets no usable decoder from it and
  // has to cope with that. A file that does not exist must still be told apart from one that is no
  // raw image.
  RawDataHost host;
  RawDataImport import(host, state);
  const QString file = Write(QStringLiteral("tour.dat"), "image");
  const QString missing = Path(QStringLiteral("gone.dat"));

  EXPECT_FALSE(import.ImportCicloRawData(file));
  EXPECT_FALSE(import.ImportCicloRawData(missing));
  EXPECT_EQ(Messages(dialogs),
            QStringLiteral("Keine Rohdaten-Datei!|Rohdaten-Datei '") + missing + QStringLiteral("' nicht vorhanden!"));
  EXPECT_TRUE(state.LastRawFile.isEmpty());
}

// ---- CM and Polar lists ------------------------------------------------------------------

TEST_F(RawDataTest, ListImportsFollowTheLibraryProtocol) {
  // CM and Polar import share one protocol, so one body runs for both. The table holds what
  // differs, with 'other' as the window that has to make way.
  struct Kind {
    RawDataWindowKind kind;
    const char* variant;
    const char* library;
    const char* extension;
    RawDataWindowKind other;
  } const kinds[] = {
      {RawDataWindowKind::Cm, "kvarn", "Kvarn.dll", ".daz", RawDataWindowKind::Polar},
      {RawDataWindowKind::Polar, "ostrel", "Ostrel.dll", ".hrz", RawDataWindowKind::Cm},
  };
  for (const Kind& k : kinds) {
    const QString name = KindName(k.kind);
    const auto import = [&](Rig& rig, const QString& file) {
      return k.kind == RawDataWindowKind::Cm ? rig.import.ImportCmRawData(file) : rig.import.ImportPolarRawData(file);
    };
    // Just the library of this kind is present, so an import that went to the other one would
    // fail.
    UseLibraries({k.variant});
    const QString ext = QLatin1String(k.extension);

    // A list: the lines reach the window, without what the library left
    // behind the text's end; the text is Windows-1252.
    {
      const QString file = Write(QStringLiteral("listed") + ext, "PK\x03\x04raw");
      Write(QStringLiteral("listed") + ext + QStringLiteral(".list"), "1\tTour A\t12\r\n2\tTour \xE4\r\n");
      Rig rig;
      // Here both other windows are merely hidden, the Polar window too, while the Ciclo import
      // closes that one.
      rig.host.Open(RawDataWindowKind::Ciclo);
      rig.host.Open(k.other);
      EXPECT_TRUE(import(rig, file)) << k.library;
      EXPECT_EQ(rig.host.log, QStringList({
                                  QStringLiteral("Ciclo.Hide"),
                                  KindName(k.other) + QStringLiteral(".Hide"),
                                  name + QStringLiteral(".Create:482"),
                                  name + QStringLiteral(".Load:") + file,
                                  name + QStringLiteral(".Show"),
                                  name + QStringLiteral(".FocusTourList"),
                              }))
          << k.library;
      EXPECT_EQ(rig.host.Window(k.kind)->lines,
                QStringList({QStringLiteral("1\tTour A\t12"), QStringLiteral("2\tTour ä")}))
          << k.library;
      EXPECT_EQ(rig.state.LastRawFile, file) << k.library;
      EXPECT_EQ(window.cursors.last(), CursorShape::Default);

      rig.host.log.clear();
      EXPECT_TRUE(import(rig, file)) << k.library;
      // Entries 0 and 1 are the two Hide calls, repeated because a hidden window still counts as
      // open.
      EXPECT_EQ(rig.host.log.mid(2, 3),
                QStringList({name + QStringLiteral(".ClearTourList"), name + QStringLiteral(".RestoreNormalState"),
                             name + QStringLiteral(".BringToFront")}))
          << k.library;
    }

    // No list (length 0) and a refused second call: true, but no window,
    // and the user is told why nothing appears.
    for (const QString base : {QStringLiteral("empty"), QStringLiteral("second-call-fails")}) {
      const QString file = Write(base + ext, "raw");
      // 'second-call-fails' gets a list, so the first call reports a length and the refusal comes
      // with the second. 'empty' has none and ends at length 0.
      if (base != QLatin1String("empty")) Write(base + ext + QStringLiteral(".list"), "1\tTour\r\n");
      Rig rig;
      rig.state.LastRawFile = QStringLiteral("before");
      EXPECT_TRUE(import(rig, file)) << k.library << " " << qPrintable(base);
      EXPECT_TRUE(rig.host.log.isEmpty()) << k.library << " " << qPrintable(base);
      EXPECT_EQ(rig.state.LastRawFile, QStringLiteral("before"));
      ASSERT_EQ(dialogs.messages.size(), 1) << k.library << " " << qPrintable(base);
      EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Information);
      EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Rohdaten-Datei enthält keine verwertbaren Daten."));
      dialogs.messages.clear();
    }

    // A missing file: false before anything else; no message.
    {
      Rig rig;
      // An open window gives the empty log its meaning: had the import gone on, the Hide of this
      // window would stand there.
      rig.host.Open(RawDataWindowKind::Ciclo);
      EXPECT_FALSE(import(rig, Path(QStringLiteral("missing") + ext))) << k.library;
      EXPECT_TRUE(rig.host.log.isEmpty()) << k.library;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << k.library;

    // No library: the error, and the import ends.
    UseLibraries({});
    {
      Rig rig;
      // 'listed' has existed since the first block, so the failure comes from the library alone.
      // It is an error with the result false, unlike the empty list above, which is information
      // with the result true.
      EXPECT_FALSE(import(rig, Path(QStringLiteral("listed") + ext))) << k.library;
      EXPECT_FALSE(rig.host.log.join(QLatin1Char(' ')).contains(QStringLiteral(".Create")));
      ASSERT_EQ(dialogs.messages.size(), 1);
      EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
      EXPECT_EQ(dialogs.messages[0].text, LoadFailure(k.library));
      dialogs.messages.clear();
    }
  }
}

// ---- Reopening and the open dialog ---------------------------------------------------------

TEST_F(RawDataTest, SpeedGrafikReopensTheLastRawFileElseAsks) {
  const QString dat = Write(QStringLiteral("tour.dat"), "image");
  const QString title = QStringLiteral("Rohdaten Importieren");

  // The last file shows: no dialog.
  {
    Rig rig;
    rig.state.LastRawFile = dat;
    rig.import.SpeedGrafikClick();
    EXPECT_TRUE(rig.host.log.contains(QStringLiteral("Ciclo.Show")));
    EXPECT_TRUE(dialogs.questions.isEmpty());
  }
  // The last file is gone: the dialog at once, its entry by the extension.
  {
    Rig rig;
    // The missing file is found out without a message of the import, and its extension alone picks
    // entry 2.
    rig.state.LastRawFile = Path(QStringLiteral("gone.daz"));
    rig.import.SpeedGrafikClick();
    EXPECT_TRUE(rig.host.log.isEmpty());
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0].title, title);
    EXPECT_EQ(dialogs.openFilters, QStringList{kFilter});
    EXPECT_EQ(dialogs.openFilterIndexes, QList<int>{2});
  }
  // The last file does not show: its message, then the dialog.
  {
    dialogs.questions.clear();
    Rig rig;
    // Status 22 refuses the file: the user gets the reason first and then the chance to choose
    // another.
    rig.host.scanStatus = 22;
    rig.state.LastRawFile = dat;
    rig.import.SpeedGrafikClick();
    EXPECT_EQ(Messages(dialogs), QStringLiteral("Keine Rohdaten-Datei!"));
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0].title, title);
    dialogs.messages.clear();
  }
  // A library error ends the command: no dialog after it.
  {
    dialogs.questions.clear();
    Rig rig;
    // The zip signature sends the '.daz' to the CM import, whose library is not in the fixture's
    // folder. A refused file would lead on to the dialog; the library error has to keep it away.
    rig.state.LastRawFile = Write(QStringLiteral("tour.daz"), "PK\x03\x04zip");
    rig.import.SpeedGrafikClick();
    EXPECT_EQ(Messages(dialogs), LoadFailure("Kvarn.dll"));
    EXPECT_TRUE(dialogs.questions.isEmpty());
    dialogs.messages.clear();
  }
}

TEST_F(RawDataTest, ChosenFileGoesByItsZipKind) {
  UseLibraries({"kvarn", "ostrel"});
  struct Case {
    const char* name;
    QByteArray bytes;
    QString route;  // what the host sees first
    int index;      // the dialog's entry for the last raw file before
  } const cases[] = {
      {"plain.dat", "image", QStringLiteral("Probe:"), 1},
      // A ".daz" that is no zip archive is a Ciclo image.
      {"plain.daz", "image", QStringLiteral("Probe:"), 2},
      {"zipped.daz", "PK\x03\x04zip", QStringLiteral("CM.Create:482"), 2},
      // Every non-empty ".hrz" goes to the Polar list, zip or not.
      {"plain.hrz", "image", QStringLiteral("Polar.Create:482"), 3},
  };
  for (const Case& c : cases) {
    const QString file = Write(QLatin1String(c.name), c.bytes);
    Write(QLatin1String(c.name) + QStringLiteral(".list"), "1\tTour\r\n");
    Rig rig;
    // The last four characters are the extension, so 'plain.hrz' makes 'gone.hrz'. That file does
    // not exist, which brings up the dialog at once, and its extension decides the entry expected
    // there.
    rig.state.LastRawFile = Path(QStringLiteral("gone") + QLatin1String(c.name).right(4));
    dialogs.openFilterIndexes.clear();
    // The fake dialog returns the queued file. With an empty queue, as at the end of this test, it
    // acts as if cancelled.
    dialogs.files.enqueue(file);
    rig.import.SpeedGrafikClick();
    ASSERT_FALSE(rig.host.log.isEmpty()) << c.name;
    EXPECT_TRUE(rig.host.log.first().startsWith(c.route)) << c.name << " " << qPrintable(rig.host.log.first());
    EXPECT_EQ(rig.state.LastRawFile, file) << c.name;
    EXPECT_EQ(dialogs.openFilterIndexes, QList<int>{c.index}) << c.name;
  }
  // Cancel: nothing.
  Rig rig;
  rig.import.OpenRawDataFile();
  EXPECT_TRUE(rig.host.log.isEmpty());
}

// ---- Device read-out ------------------------------------------------------------------------

TEST_F(RawDataTest, MissingOrTooOldFenwaStopsTheReadout) {
  struct Case {
    // An empty list leaves the library out altogether. The variant 'fenwa-noversion' must count as
    // too old and not as missing.
    std::vector<const char*> libraries;
    QString message;
  } const cases[] = {
      {{}, kFenwaMissing},
      {{"fenwa103"}, kFenwaOld},
      {{"fenwa-noversion"}, kFenwaOld},
  };
  for (const Case& c : cases) {
    UseLibraries(c.libraries);
    ClearConnectFolder();
    Rig rig;
    // Alt is held to show that the version is checked before the way is chosen.
    rig.readout.Interfaceeinlesen1Click(Qt::AltModifier);
    ASSERT_EQ(dialogs.messages.size(), 1) << qPrintable(c.message);
    EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
    EXPECT_EQ(dialogs.messages[0].text, c.message);
    EXPECT_TRUE(rig.host.log.isEmpty());
    EXPECT_FALSE(Called("ShowDialog") || Called("ShowDialogH5"));
  }
}

TEST_F(RawDataTest, Version109IgnoresAltAndHMode) {
  UseLibraries({"fenwa109", "ostrel"});
  for (const int mode : {0, 1, 2, 3, 4, 9}) {
    for (const bool alt : {false, true}) {
      ClearConnectFolder();
      Options.DeviceMode = static_cast<quint8>(mode);
      Rig rig;
      // Would lead to the HAC5 dialog if the chooser were asked, so a wrong question shows twice:
      // in the log and in the export called.
      rig.host.transferChoice = DeviceReadoutWay::Hac5Dialog;
      rig.readout.Interfaceeinlesen1Click(alt ? Qt::AltModifier : Qt::NoModifier);
      EXPECT_TRUE(Called("ShowDialog")) << mode << " " << alt;
      EXPECT_FALSE(Called("ShowDialogH5")) << mode << " " << alt;
      EXPECT_FALSE(Called("ImportPolar")) << mode << " " << alt;
      EXPECT_FALSE(rig.host.log.contains(QStringLiteral("TFDevice"))) << mode << " " << alt;
      EXPECT_FALSE(rig.host.log.contains(QStringLiteral("GpsTool"))) << mode << " " << alt;
      EXPECT_TRUE(dialogs.messages.isEmpty()) << mode << " " << alt;
    }
  }
}

TEST_F(RawDataTest, Version110TakesTheWayOfAltAndHMode) {
  // ostrel is there too, because mode 2 leaves Fenwa and calls ImportPolar from the other library.
  UseLibraries({"fenwa110", "ostrel"});
  using W = DeviceReadoutWay;
  struct Case {
    bool alt;
    int mode;
    W chosen;
    QString done;
  } const cases[] = {
      {false, 0, W::None, QStringLiteral("ShowDialogH5")},
      {false, 1, W::None, QStringLiteral("ShowDialog")},
      {false, 2, W::None, QStringLiteral("ImportPolar")},
      {false, 3, W::None, QStringLiteral("GpsTool")},
      {false, 4, W::ClassicDialog, QStringLiteral("TFDevice ShowDialog")},
      {false, 4, W::Hac5Dialog, QStringLiteral("TFDevice ShowDialogH5")},
      {false, 4, W::PolarDevice, QStringLiteral("TFDevice ImportPolar")},
      {false, 4, W::GpsTool, QStringLiteral("TFDevice GpsTool")},
      {false, 4, W::None, QStringLiteral("TFDevice")},
      {false, 6, W::None, QStringLiteral("ShowDialog")},
      {true, 1, W::None, QStringLiteral("ShowDialogH5")},
      {true, 2, W::None, QStringLiteral("ShowDialogH5")},
      {true, 4, W::GpsTool, QStringLiteral("ShowDialogH5")},
  };
  for (const Case& c : cases) {
    ClearConnectFolder();
    Options.DeviceMode = static_cast<quint8>(c.mode);
    Rig rig;
    rig.host.transferChoice = c.chosen;
    rig.readout.Interfaceeinlesen1Click(c.alt ? Qt::AltModifier : Qt::NoModifier);
    // Collects what ran in a fixed order (question, exports, GPS tool) and compares the whole
    // text, so a second way taken by mistake would add a word.
    QStringList done;
    if (rig.host.log.contains(QStringLiteral("TFDevice"))) done << QStringLiteral("TFDevice");
    for (const char* exportName : {"ShowDialog", "ShowDialogH5", "ImportPolar"})
      if (Called(exportName)) done << QLatin1String(exportName);
    if (rig.host.log.contains(QStringLiteral("GpsTool"))) done << QStringLiteral("GpsTool");
    EXPECT_EQ(done.join(QLatin1Char(' ')), c.done) << c.alt << " " << c.mode;
    EXPECT_TRUE(dialogs.messages.isEmpty()) << c.alt << " " << c.mode;
  }
}

TEST_F(RawDataTest, ShiftRunsTheGpsToolWithoutLookingAtFenwa) {
  // The fixture's library folder is empty, so a look at Fenwa would bring up its error message.
  Rig rig;
  rig.readout.Interfaceeinlesen1Click(Qt::ShiftModifier);
  EXPECT_EQ(rig.host.log, QStringList{QStringLiteral("GpsTool")});
  EXPECT_TRUE(dialogs.messages.isEmpty());

  // With Ctrl as well the read-out goes on (and finds no library here).
  Rig other;
  other.readout.Interfaceeinlesen1Click(Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(other.host.log.isEmpty());
  EXPECT_EQ(Messages(dialogs), kFenwaMissing);
}

TEST_F(RawDataTest, ReadDeviceGoesToTheCicloImport) {
  UseLibraries({"fenwa110"});
  // The current day is among the arguments, so it is worked out here with the read-out's own rule
  // and not written as a constant.
  const int today = DeviceCheckValue(QDate::currentDate());
  // Both dialogs start alike: a port text, a 0 or 1, the corners of the main window (10, 20, 810,
  // 620) and the day. The HAC5 dialog gets two values more. With the port 'USB' an empty text is
  // expected in the place of 'COM3'.
  struct Case {
    int mode;
    const char* port;
    bool newProfilometer;
    const char* exportName;
    QStringList arguments;  // those after the window and the connect folder
  } const cases[] = {
      {0,
       "USB",
       true,
       "ShowDialogH5",
       {QString(), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("810"),
        QStringLiteral("620"), QString::number(today), QStringLiteral("1"), QStringLiteral("9600")}},
      {1,
       "COM3",
       false,
       "ShowDialog",
       {QStringLiteral("COM3"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("810"),
        QStringLiteral("620"), QString::number(today)}},
  };
  for (const Case& c : cases) {
    ClearConnectFolder();
    Options.DeviceMode = static_cast<quint8>(c.mode);
    Options.ComPort = QLatin1String(c.port);
    Options.NewProfilometer = c.newProfilometer;
    Options.DeviceBaudRate = 9600;
    Rig rig;
    // Cleared first, so that a set flag afterwards comes from this read-out. It is still set then
    // because the windows are faked and no real HAC window has used it up.
    HacDeviceDateCheckPending() = false;
    rig.readout.Interfaceeinlesen1Click(Qt::NoModifier);
    // The HAC window checks the device date of what was read.
    EXPECT_TRUE(HacDeviceDateCheckPending()) << c.exportName;
    HacDeviceDateCheckPending() = false;

    EXPECT_EQ(CallArguments(c.exportName), QStringList({QStringLiteral("window"), Options.ConnectFolder}) + c.arguments)
        << c.exportName;

    const QString connect = Options.ConnectFolder + QStringLiteral("Connect.dat");
    EXPECT_EQ(rig.host.log.mid(0, 4), QStringList({QStringLiteral("Probe:") + connect, QStringLiteral("Decoder0"),
                                                   QStringLiteral("File:") + connect, QStringLiteral("Scan")}));
    // True while the scan runs and false afterwards: the import can tell a device image from a
    // file the user chose, and the next import must not inherit the mark.
    EXPECT_TRUE(rig.host.activeDuringScan) << c.exportName;
    EXPECT_FALSE(rig.state.DeviceImportActive);
    EXPECT_EQ(window.waves, QList<int>{13});
    EXPECT_EQ(rig.state.LastRawFile, connect);
  }
}

TEST_F(RawDataTest, NothingReadNothingImported) {
  // With this library no data come back from either dialog, and that is no error: there is no
  // import, no sound and no message.
  UseLibraries({"shipped/Fenwa"});
  for (const int mode : {0, 1}) {
    ClearConnectFolder();
    Options.DeviceMode = static_cast<quint8>(mode);
    Rig rig;
    rig.readout.Interfaceeinlesen1Click(Qt::NoModifier);
    EXPECT_TRUE(rig.host.log.isEmpty()) << mode;
    EXPECT_TRUE(window.waves.isEmpty()) << mode;
    EXPECT_TRUE(dialogs.messages.isEmpty()) << mode;
    // The connect folder is made for the library.
    EXPECT_TRUE(QFileInfo(Options.ConnectFolder).isDir()) << mode;
  }

  // The dialog step on its own reports a library it cannot load.
  UseLibraries({});
  Rig rig;
  // Called directly, this step has no version check before it, so the load error appears here and
  // not the text for a missing Fenwa.
  EXPECT_FALSE(rig.readout.RunFenwaDialog(false));
  EXPECT_EQ(Messages(dialogs), LoadFailure("Fenwa.dll"));
}

TEST_F(RawDataTest, PolarReadoutHandsTheWrittenFileToThePolarImport) {
  UseLibraries({"fenwa110", "ostrel"});
  Options.DeviceMode = 2;
  // 0x12 is 18, which has to arrive as the last argument, written in decimal.
  Options.PolarDevice = 0x12;
  // Has to come before the writes below, since it deletes the connect folder, where polar-name.txt
  // goes.
  ClearConnectFolder();
  const QString raw = Write(QStringLiteral("Polar/Connect.hrz"), "PK\x03\x04zip");
  Write(QStringLiteral("Polar/Connect.hrz.list"), "1\tLauf\r\n");
  // The test library reports the file name it finds in polar-name.txt, so the raw file can lie
  // outside the connect folder. The import that follows gets its lines from the '.list' file
  // beside it.
  Write(QStringLiteral("Connect/polar-name.txt"), QFile::encodeName(raw));

  Rig rig;
  rig.readout.Interfaceeinlesen1Click(Qt::NoModifier);
  EXPECT_EQ(CallArguments("ImportPolar"),
            QStringList({QStringLiteral("window"), Options.ConnectFolder, QStringLiteral("10"), QStringLiteral("20"),
                         QStringLiteral("810"), QStringLiteral("620"), QStringLiteral("18")}));
  EXPECT_TRUE(rig.host.log.contains(QStringLiteral("Polar.Load:") + raw));
  EXPECT_EQ(rig.host.Window(RawDataWindowKind::Polar)->lines, QStringList{QStringLiteral("1\tLauf")});
  EXPECT_EQ(rig.state.LastRawFile, raw);
  EXPECT_EQ(window.cursors.first(), CursorShape::Hourglass);
  EXPECT_EQ(window.cursors.last(), CursorShape::Default);
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(RawDataTest, PolarReadoutNameVersionAndLibrary) {
  // Longer than the name buffer: of the 300 characters the first 261 are expected, so the reading
  // has to stop at the buffer's end without a terminator.
  const QByteArray longName(300, 'a');
  struct Case {
    // Unlike with Fenwa, 'ostrel-noversion' is accepted. 'ostrel99' is refused as too old, and
    // ImportPolar is not called then.
    std::vector<const char*> libraries;
    QByteArray written;  // "": ImportPolar reads nothing
    QString name;
    QString message;
    bool called;
  } const cases[] = {
      {{"ostrel"}, "/data/Polar/tour.hrz", QStringLiteral("/data/Polar/tour.hrz"), QString(), true},
      // No end marker inside the buffer: the name ends with it.
      {{"ostrel"}, longName, QString(261, QLatin1Char('a')), QString(), true},
      {{"ostrel"}, "", QString(), QString(), true},
      {{"ostrel-noversion"}, "/x.hrz", QStringLiteral("/x.hrz"), QString(), true},
      {{"ostrel99"}, "/x.hrz", QString(), kOstrelOld, false},
      {{}, "/x.hrz", QString(), LoadFailure("Ostrel.dll"), false},
  };
  for (const Case& c : cases) {
    UseLibraries(c.libraries);
    ClearConnectFolder();
    if (!c.written.isEmpty()) Write(QStringLiteral("Connect/polar-name.txt"), c.written);
    Rig rig;
    EXPECT_EQ(rig.readout.ReadPolarDevice(), c.name) << qPrintable(c.name);
    EXPECT_EQ(Messages(dialogs), c.message) << qPrintable(c.name);
    // An empty name alone cannot tell a refused library from a read-out that brought nothing, so
    // the call mark is checked as well.
    EXPECT_EQ(Called("ImportPolar"), c.called) << qPrintable(c.name);
  }
}

// ---- Commands on the main window ---------------------------------------------------------

TEST_F(RawDataTest, CommandsAndTheDispatcherReachTheBoundImports) {
  AllocateRecordingModel();
  {
    TFormTrailvex form;
    auto host = std::make_unique<FakeRawHost>();
    // Taken before the move: the unique_ptr changes hands but the object stays where it is, so the
    // reference holds as long as the binding does.
    FakeRawHost& fake = *host;
    BindRawDataCommands(form, std::move(host));
    ASSERT_NE(ProgramRawDataState(), nullptr);
    ASSERT_NE(ProgramRawDataImport(), nullptr);
    // The state belongs to the binding here and not to a Rig, so the fake can learn of it only
    // after the binding is made.
    fake.state = ProgramRawDataState();
    for (const char* name : {"SpeedGrafik", "RohdatenfensterAnzeigen1", "RxSpeedButton28", "Interfaceeinlesen1"})
      EXPECT_TRUE(form.Command(QLatin1String(name))->isEnabled()) << name;

    // No last raw file: the menu item asks for one.
    form.Command(QStringLiteral("RohdatenfensterAnzeigen1"))->trigger();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("Rohdaten Importieren"));
    // The read-out button checks the library first.
    form.Command(QStringLiteral("RxSpeedButton28"))->trigger();
    EXPECT_EQ(Messages(dialogs), kFenwaMissing);

    // The dispatcher's raw-data files, routed by ZipFileKind.
    class Host : public ImportHost {
     public:
      bool ChangeAbfrage() override { return true; }
      void ImportRawData(int zipKind, const QString& file) override { ImportRawDataFile(zipKind, file); }
    } importHost;
    ImportDispatcher dispatcher(importHost);
    struct Case {
      const char* name;
      QByteArray bytes;
      QString first;  // what the host sees first, or the message
    } const cases[] = {
        {"plain.daz", "no zip", QStringLiteral("Probe:")},
        {"plain.dat", "no zip", QStringLiteral("Probe:")},
        {"zipped.daz", "PK\x03\x04zip", LoadFailure("Kvarn.dll")},
        {"plain.hrz", "no zip", LoadFailure("Ostrel.dll")},
    };
    for (const Case& c : cases) {
      dialogs.messages.clear();
      fake.log.clear();
      Options.ProfilePath = Write(QLatin1String(c.name), c.bytes);
      // False in these cases because a raw file loads no recording; what happened is read from the
      // log or the messages.
      EXPECT_FALSE(dispatcher.Import(false, true, false, false, true, QString())) << c.name;
      const QString seen = dialogs.messages.isEmpty() ? fake.log.value(0) : Messages(dialogs);
      // A probed file has its path in the log entry, so the path is added to the expected text;
      // the messages are compared as they stand.
      const bool probed = c.first.startsWith(QLatin1String("Probe:"));
      EXPECT_EQ(seen, probed ? c.first + Options.ProfilePath : c.first) << c.name;
    }

    // The window's own host answers with the window's measures.
    FormRawDataHost own(form);
    // The real host has to give the form's current sizes, from which the window height and the
    // corners for the dialogs are worked out.
    EXPECT_EQ(own.ProfileScrollHeight(), form.ProfilScroll->height());
    EXPECT_EQ(own.MainWindowBounds(), form.frameGeometry());
  }
  // Gone with the window.
  EXPECT_EQ(ProgramRawDataState(), nullptr);
  // No binding is left, so the call must come back without reaching for the freed host.
  ImportRawDataFile(0, Write(QStringLiteral("late.dat"), "x"));
  // The fake goes in again as the main window service, since the form is gone when MakeFree runs.
  SetMainWindowServices(&window);
  MakeFree();
}
