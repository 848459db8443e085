#pragma once
// The raw-data commands of the main window: "Rohdatenfenster öffnen"
// (SpeedGrafikClick) and the device read-out (Interfaceeinlesen1Click), and
// the entry the import dispatcher uses for ".dat", ".daz" and ".hrz" files.
// What they keep (LastRawFile, DeviceImportActive) lives with the bound
// commands, which belong to the window.

#include "mainwindow/rawdata/raw_data_host.h"

#include <QString>
#include <memory>

class RawDataImport;
class TFormTrailvex;

// The main window's answers: scroll-box height, bounds and window handle.
class FormRawDataHost : public RawDataHost {
 public:
  explicit FormRawDataHost(TFormTrailvex& form) : form_(form) {}
  int ProfileScrollHeight() const override;
  QRect MainWindowBounds() const override;
  void* ApplicationWindowHandle() const override;
  // The memory-image decoders of the Ciclo import.
  int ProbeCicloRawFile(const QString& file) override;
  std::unique_ptr<CicloRawDecoder> CreateCicloDecoder(int decoderClass) override;
  // The CM and Polar raw-data windows, docked into the profile area.
  RawDataWindow* FindRawDataWindow(RawDataWindowKind kind) override;
  RawDataWindow* CreateRawDataWindow(RawDataWindowKind kind, int height) override;
  // The transfer-mode dialog TFDevice.
  DeviceReadoutWay ChooseTransferMode() override;

 private:
  TFormTrailvex& form_;
};

// The read-out way of an item of the transfer-mode dialog (0 HAC4 family,
// 1 HAC5, 2 Polar, 3 GPS tool); None for any other.
DeviceReadoutWay TransferModeWay(int deviceIndex);

// Binds SpeedGrafikClick and Interfaceeinlesen1Click on the window, with the
// window's own host.
void BindRawDataCommands(TFormTrailvex& form);
// The same with another host.
void BindRawDataCommands(TFormTrailvex& form, std::unique_ptr<RawDataHost> host);

// The raw-data import of a file by its ZipFileKind (0 Ciclo, 1 CM, 2 Polar),
// through the commands bound last; nothing while none are bound.
void ImportRawDataFile(int zipKind, const QString& file);

// What the bound commands keep, and their imports; null while none are bound.
RawDataState* ProgramRawDataState();
RawDataImport* ProgramRawDataImport();
// True while one of the device read-out's raw-data windows is open.
bool AnyRawDataWindowOpen();
