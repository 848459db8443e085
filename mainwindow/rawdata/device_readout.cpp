/*
 * Reads a recording device through one of two external libraries, Fenwa or Ostrel, and passes the
 * resulting raw file to the import. The click handler checks the Fenwa version first, whichever
 * way follows, then lets ChooseDeviceReadoutWay pick from version, Alt key and device mode.
 * RunFenwaDialog imports Connect.dat from the connect folder itself, while ReadPolarDevice only
 * returns a file name that the click handler imports. The GPS way is left to the host.
 */
#include "mainwindow/rawdata/device_readout.h"
#include "mainwindow/rawdata/form_hac_ro.h"

#include "mainwindow/rawdata/raw_data_import.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/sounds.h"
#include "platform/dialog_service.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cstdint>

namespace {

using ShowDialogProc = int (*)(void* applicationWindow, const char* connectFolder, const char* portName,
                               std::uint8_t nhac, int left, int top, int right, int bottom, int checkValue);
using ShowDialogH5Proc = int (*)(void* applicationWindow, const char* connectFolder, const char* portName,
                                 std::uint8_t nhac, int left, int top, int right, int bottom, int checkValue,
                                 std::uint8_t mode, std::uint16_t baudRate);
using GetVersionProc = int (*)();
using ImportPolarProc = int (*)(void* applicationWindow, const char* connectFolder, char* outputName,
                                const std::int32_t* bounds, std::uint8_t mode);

const QString kFenwa = QStringLiteral("Fenwa.dll");
const QString kOstrel = QStringLiteral("Ostrel.dll");

constexpr int kFenwaMissing = -1;
constexpr int kFenwaMissingExport = -32;
constexpr int kFenwaOldest = 104;
constexpr int kFenwaHac5 = 110;
constexpr int kOstrelOldest = 100;
constexpr int kDeviceRead = 1;
constexpr std::uint8_t kHac5DialogMode = 1;
constexpr int kPolarNameSize = 261;
constexpr int kWaveDeviceRead = 13;
constexpr int kPolarHourglassMs = 100;

void ShowError(const QString& text) { Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), text); }

// The connect folder, made when missing, as the libraries get it.
QByteArray PreparedConnectFolder() {
  // mkpath also creates missing parent folders and succeeds when the folder already exists. An
  // empty setting creates nothing and is passed on as an empty name.
  if (!Options.ConnectFolder.isEmpty()) QDir().mkpath(Options.ConnectFolder);
  return QFile::encodeName(Options.ConnectFolder);
}

// An empty port name means the USB connection.
QByteArray PortName() {
  // Only the prefix counts, and its case matters: "USB1" gives the empty name, "COM3" goes to the
  // library as it stands.
  if (Options.ComPort.startsWith(QLatin1String("USB"))) return QByteArray("");
  return QFile::encodeName(Options.ComPort);
}

}  // namespace

// Returns an empty text when the version will do. The missing library has to be tested first,
// since -1 is also below 104 and would otherwise be reported as too old. So 103 gives the second
// message and 104 gives none.
QString FenwaVersionError(int version) {
  if (version == kFenwaMissing) return QStringLiteral("Dynamic Link Library 'Fenwa.dll' nicht vorhanden!");
  if (version == kFenwaMissingExport || version < kFenwaOldest)
    return QStringLiteral(
        "Dynamic Link Library 'Fenwa.dll' zu alt!\r\rBitte aktuelle FENWA.DLL (Ver. 1.04) installieren.");
  return {};
}

// The tests run in order of rank. Below version 110 the classic dialog is the only way, so with
// 109 neither Alt nor the mode matters. From 110 on, Alt forces the HAC5 dialog over any mode.
// Mode 4 asks through the callback, and without a callback nothing is read; an unknown mode falls
// back to the classic dialog.
DeviceReadoutWay ChooseDeviceReadoutWay(int fenwaVersion, bool altHeld, int hMode,
                                        const std::function<DeviceReadoutWay()>& askTransferMode) {
  if (fenwaVersion < kFenwaHac5) return DeviceReadoutWay::ClassicDialog;
  if (altHeld) return DeviceReadoutWay::Hac5Dialog;
  switch (hMode) {
    case 0:
      return DeviceReadoutWay::Hac5Dialog;
    case 1:
      return DeviceReadoutWay::ClassicDialog;
    case 2:
      return DeviceReadoutWay::PolarDevice;
    case 3:
      return DeviceReadoutWay::GpsTool;
    case 4:
      return askTransferMode ? askTransferMode() : DeviceReadoutWay::None;
    default:
      return DeviceReadoutWay::ClassicDialog;
  }
}

// Packs the date into decimal digits as yyyymmdd: year 2001, month 2, day 3 gives 20010000 + 200 +
// 3 = 20010203.
int DeviceCheckValue(const QDate& date) { return date.year() * 10000 + date.month() * 100 + date.day(); }

DeviceReadout::DeviceReadout(RawDataHost& host, RawDataImport& import, RawDataState& state)
    : host_(host), import_(import), state_(state) {}

void DeviceReadout::Interfaceeinlesen1Click(Qt::KeyboardModifiers modifiers) {
  // Shift without Ctrl goes straight to the conversion, before the library is looked at, so it
  // works without Fenwa.dll. With Ctrl held as well, the normal readout runs.
  if (modifiers.testFlag(Qt::ShiftModifier) && !modifiers.testFlag(Qt::ControlModifier)) {
    host_.ConvertWithGpsBabel();
    return;
  }
  const int version = GetDllVersion(kFenwa);
  const QString error = FenwaVersionError(version);
  if (!error.isEmpty()) {
    ShowError(error);
    return;
  }

  const DeviceReadoutWay way = ChooseDeviceReadoutWay(version, modifiers.testFlag(Qt::AltModifier), Options.DeviceMode,
                                                      [this] { return host_.ChooseTransferMode(); });
  switch (way) {
    case DeviceReadoutWay::ClassicDialog:
      RunFenwaDialog(false);
      break;
    case DeviceReadoutWay::Hac5Dialog:
      RunFenwaDialog(true);
      break;
    case DeviceReadoutWay::PolarDevice: {
      const QString file = ReadPolarDevice();
      // An empty name covers every way the readout can end without a file; the cursor has not been
      // changed yet, so leaving here needs no reset.
      if (file.isEmpty()) break;
      MainWindowServices& window = MainWindow();
      // Pending events are handled before the pause, because msleep blocks this thread and nothing
      // is repainted meanwhile.
      window.ProcessEvents();
      window.SetCursor(CursorShape::Hourglass);
      QThread::msleep(kPolarHourglassMs);
      import_.ImportPolarRawData(file);
      window.SetCursor(CursorShape::Default);
      break;
    }
    case DeviceReadoutWay::GpsTool:
      host_.ConvertWithGpsBabel();
      break;
    case DeviceReadoutWay::None:
      break;
  }
}

bool DeviceReadout::RunFenwaDialog(bool hac5) {
  MakerLibrary library(kFenwa);
  if (!library.IsLoaded()) {
    ShowLibraryLoadFailure(kFenwa);
    return false;
  }
  // Both byte arrays are named locals so that the constData pointers stay valid for the whole
  // library call.
  const QByteArray folder = PreparedConnectFolder();
  const QByteArray port = PortName();
  const QRect bounds = host_.MainWindowBounds();
  const int left = bounds.left();
  const int top = bounds.top();
  // Adds the width instead of using QRect::right(), which is one less: left 100 and width 800 give
  // 900 here, but right() would give 899.
  const int right = bounds.left() + bounds.width();
  const int bottom = bounds.top() + bounds.height();
  const auto nhac = static_cast<std::uint8_t>(Options.NewProfilometer ? 1 : 0);
  const int check = DeviceCheckValue(QDate::currentDate());
  void* handle = host_.ApplicationWindowHandle();

  // A library without the export reads nothing.
  int result = 0;
  if (hac5) {
    if (const auto show = library.ResolveAs<ShowDialogH5Proc>("ShowDialogH5"))
      result = show(handle, folder.constData(), port.constData(), nhac, left, top, right, bottom, check,
                    kHac5DialogMode, Options.DeviceBaudRate);
  } else if (const auto show = library.ResolveAs<ShowDialogProc>("ShowDialog")) {
    result = show(handle, folder.constData(), port.constData(), nhac, left, top, right, bottom, check);
  }
  // Any result but 1 ends here, including the 0 kept when the export is missing, so neither the
  // state nor the import is touched.
  if (result != kDeviceRead) return false;

  // The flag is set before events are processed and stays set throughout the import, so code
  // running in between can tell a device readout from an opened file.
  state_.DeviceImportActive = true;
  MainWindow().ProcessEvents();
  PlayWaveResource(kWaveDeviceRead);
  // The HAC window compares the device's date with today's for a file read
  // from the device (not for one opened from disk).
  HacDeviceDateCheckPending() = true;
  import_.ImportCicloRawData(IncludeBackslash(Options.ConnectFolder) + QStringLiteral("Connect.dat"));
  state_.DeviceImportActive = false;
  return true;
}

QString DeviceReadout::ReadPolarDevice() {
  MakerLibrary library(kOstrel);
  if (!library.IsLoaded()) {
    ShowLibraryLoadFailure(kOstrel);
    return {};
  }
  const QRect rect = host_.MainWindowBounds();
  // The order is left, top, right, bottom, with right and bottom again computed as position plus
  // size.
  const std::int32_t bounds[4] = {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
  const QByteArray folder = PreparedConnectFolder();

  // The version is compared only when the library exports GetVersion; without that export the
  // readout goes on to ImportPolar.
  if (const auto getVersion = library.ResolveAs<GetVersionProc>("GetVersion")) {
    if (getVersion() < kOstrelOldest) {
      ShowError(QStringLiteral(
          "Dynamic Link Library 'Ostrel.dll' zu alt!\r\rBitte aktuelle OSTREL.DLL (Ver. 1.00) installieren."));
      return {};
    }
  }
  const auto importPolar = library.ResolveAs<ImportPolarProc>("ImportPolar");
  if (!importPolar) return {};
  char name[kPolarNameSize] = {};
  if (importPolar(host_.ApplicationWindowHandle(), folder.constData(), name, bounds, Options.PolarDevice) !=
      kDeviceRead)
    return {};
  // The name ends at the first zero, at the latest with the buffer.
  return QFile::decodeName(QByteArray(name, static_cast<qsizetype>(qstrnlen(name, kPolarNameSize))));
}
