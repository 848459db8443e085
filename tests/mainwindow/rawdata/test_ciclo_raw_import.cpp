// The main window's Ciclo raw-data import with the real memory-image
// decoders: the probe and the decoder come from the window's host, the
// statuses become the import's messages, and the raw-data window receives
// the decoder with its tour list.

#include "formats/memory_image.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/rawdata/ciclo_raw_decoder.h"
#include "mainwindow/rawdata/raw_data_commands.h"
#include "mainwindow/rawdata/raw_data_import.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"

#include "formats/memory_image_fixtures.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace ciclo_fixture;

namespace {

// Keeps what the import hands to the HAC raw-data window.
class CapturingWindow : public RawDataWindow {
 public:
  void Hide() override {}
  void Close() override {}
  void ClearTourList() override {}
  void RestoreNormalState() override {}
  void BringToFront() override {}
  void Show() override { shown = true; }
  void FocusTourList() override {}
  // Takes what the test needs while the call runs, so later checks don't depend on how long the
  // decoder lives. If CicloDecoderOf returns null, tours stays empty and kind keeps its -1.
  void LoadRawData(const QString& file, CicloRawDecoder& decoder) override {
    loadedFile = file;
    if (TCicloDirekt* ciclo = CicloDecoderOf(decoder)) {
      tours = ciclo->TourList;
      kind = ciclo->HacHeader.Kind;
    }
  }
  bool shown = false;
  QString loadedFile;
  QStringList tours;
  int kind = -1;
};

// The window's own host, with the raw-data window replaced by the capture.
class CapturingHost : public FormRawDataHost {
 public:
  using FormRawDataHost::FormRawDataHost;
  // Reports no window as open, so the import has to get one from CreateRawDataWindow.
  RawDataWindow* FindRawDataWindow(RawDataWindowKind) override { return nullptr; }
  // The window handed out is a member of this host, so the host must outlive the import and the
  // caller must not delete it. Other kinds get null.
  RawDataWindow* CreateRawDataWindow(RawDataWindowKind kind, int) override {
    return kind == RawDataWindowKind::Ciclo ? &window : nullptr;
  }
  CapturingWindow window;
};

class CicloRawImport : public ::testing::Test {
 protected:
  void SetUp() override { AllocateRecordingModel(); }

  // Each call reuses the name image.dat, so a path returned earlier then stands for the latest
  // bytes. Write, use and check one image before writing the next.
  QString Write(const QByteArray& bytes) {
    const QString file = dir_.filePath(QStringLiteral("image.dat"));
    EXPECT_TRUE(WriteImage(file, bytes));
    return file;
  }

  // Declared first, so it is built before the fakes and destroyed after them.
  OptionsGuard options_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
  QTemporaryDir dir_;
};

// A HAC4 header followed by one tour in the default layout. The tour row expected in the status
// test below depends on those defaults.
TextImage Worked() {
  TextImage image;
  SetHac4Header(image);
  AddTextTour(image, TourLayout{});
  return image;
}

TEST_F(CicloRawImport, WindowHostProbesAndCreatesTheDecoders) {
  TFormTrailvex form;
  FormRawDataHost host(form);
  BinaryImage pro(2);
  const struct {
    QByteArray bytes;
    int decoderClass;
  } cases[] = {
      {Worked().Bytes(), CicloClass::Text}, {pro.Bytes(), CicloClass::Pro}, {BinaryImage(3).Bytes(), CicloClass::H5}};
  for (const auto& c : cases) {
    const QString file = Write(c.bytes);
    EXPECT_EQ(host.ProbeCicloRawFile(file), c.decoderClass);
    // Uses the expected class, not the probe's answer, so a wrong probe result doesn't disturb the
    // creation check.
    std::unique_ptr<CicloRawDecoder> decoder = host.CreateCicloDecoder(c.decoderClass);
    ASSERT_NE(CicloDecoderOf(*decoder), nullptr);
    // Hides the image named pro above, whose bytes the cases already hold. For the Text class both
    // casts must fail.
    const bool pro = dynamic_cast<TCicloDirektImportPro*>(CicloDecoderOf(*decoder)) != nullptr;
    const bool h5 = dynamic_cast<TCicloDirektImportH5*>(CicloDecoderOf(*decoder)) != nullptr;
    EXPECT_EQ(pro, c.decoderClass == CicloClass::Pro);
    EXPECT_EQ(h5, c.decoderClass == CicloClass::H5);
  }
}

TEST_F(CicloRawImport, StatusesBecomeTheImportsMessages) {
  TFormTrailvex form;
  const TextImage good = Worked();
  QByteArray cut = good.Bytes();
  // truncate leaves a shorter array alone, so this case relies on an image of more than 50000
  // bytes.
  cut.truncate(50000);
  TextImage empty;
  SetHac4Header(empty);
  // The probe test classes an image built the same way as H5, yet the import is expected to refuse
  // it: a recognised class alone isn't enough.
  BinaryImage unknown(3);

  const struct {
    const char* name;
    QByteArray bytes;
    // Expected both as the return value and as the window's state. It is independent of the
    // message: a wrong checksum warns but still loads.
    bool shown;
    const char* message;
  } cases[] = {
      {"good", good.Bytes(), true, ""},
      {"checksum", good.BytesWithChecksum(1), true, "Die Prüfsumme ist falsch. Die Rohdaten könnten korrupt sein."},
      {"cut", cut, false, "Keine Rohdaten-Datei!"},
      {"no tour", empty.Bytes(), false, "Rohdaten-Datei enthält keine verwertbaren Daten."},
      {"unknown", unknown.Bytes(), false, "Verwendeter Bike-Computer nicht bekannt!"},
  };
  for (const auto& c : cases) {
    // The dialog fake lives through the whole loop. Without this, "cut" would find the checksum
    // message at index 0.
    dialogs_.messages.clear();
    CapturingHost host(form);
    RawDataState state;
    RawDataImport import(host, state);
    const QString file = Write(c.bytes);
    EXPECT_EQ(import.ImportCicloRawData(file), c.shown) << c.name;
    EXPECT_EQ(host.window.shown, c.shown) << c.name;
    // The "good" case raises no message, so index 0 may not exist.
    const QString message = dialogs_.messages.isEmpty() ? QString() : dialogs_.messages[0].text;
    EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.name;
    if (c.shown) {
      EXPECT_EQ(host.window.loadedFile, file);
      EXPECT_EQ(host.window.kind, CicloKind::Hac4);
      // value() gives an empty string for a list that is too short, so a missing tour fails the
      // comparison instead of reading out of range.
      EXPECT_EQ(host.window.tours.value(1), QStringLiteral("2E;10:00;31.12.2007;00:18:45;5,63;200;805;1245;20"));
      EXPECT_EQ(state.LastRawFile, file);
    }
  }

  dialogs_.messages.clear();
  CapturingHost host(form);
  RawDataState state;
  RawDataImport import(host, state);
  const QString missing = dir_.filePath(QStringLiteral("gone.dat"));
  EXPECT_FALSE(import.ImportCicloRawData(missing));
  // Stops here on a wrong count, because the next check reads the first message.
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            QStringLiteral("Rohdaten-Datei '") + missing + QStringLiteral("' nicht vorhanden!"));
}

}  // namespace
