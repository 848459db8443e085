#pragma once
// What the raw-data imports and the device read-out need around them: the
// Ciclo decoders, the three raw-data windows docked into the main window, the
// transfer-mode chooser, the GPS tool transfer and a few facts of the main
// window. The defaults of what does not exist yet (decoders, windows,
// chooser) do nothing visible and answer "nothing done"; the main window and
// tests override what they provide.

#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

// What the raw-data commands keep between calls.
struct RawDataState {
  // The last raw file that was opened successfully (TFormTrailvex.LastRawFile).
  QString LastRawFile;
  // True while a device read-out hands its result to the Ciclo raw-data
  // window (TFormTrailvex.DeviceImportActive).
  bool DeviceImportActive = false;
};

// Results of TCicloDirekt.ScanTours that the main window answers itself; any
// other value means the tours were read.
namespace CicloScanStatus {
inline constexpr int BadChecksum = 1;
inline constexpr int NoUsableData = 21;
inline constexpr int NoRawFile = 22;
inline constexpr int UnknownComputer = 23;
inline constexpr int FileMissing = 32;
}  // namespace CicloScanStatus

// A decoder of Ciclosport memory images (TCicloDirektImport, ...Pro, ...H5),
// made with its list-keeping constructor.
class CicloRawDecoder {
 public:
  virtual ~CicloRawDecoder() = default;
  virtual void SetFileName(const QString& file) = 0;
  // TCicloDirekt.ScanTours: a status, see CicloScanStatus.
  virtual int ScanTours() = 0;
};

enum class RawDataWindowKind { Ciclo, Cm, Polar };  // TFormHacRo, TFormCMRo, TFormPolarRo

// The main window's handle on a raw-data window.
class RawDataWindow {
 public:
  virtual ~RawDataWindow() = default;
  virtual void Hide() = 0;
  // Closes and frees the window: the host no longer finds it afterwards.
  virtual void Close() = 0;
  virtual void ClearTourList() = 0;
  virtual void RestoreNormalState() = 0;
  virtual void BringToFront() = 0;
  virtual void Show() = 0;
  virtual void FocusTourList() = 0;
  // TFormHacRo.LoadRawData.
  virtual void LoadRawData(const QString& file, CicloRawDecoder& decoder) {}
  // TFormCMRo.LoadRawData and TFormPolarRo.LoadRawData: one tour a line.
  virtual void LoadRawData(const QString& file, const QStringList& lines) {}
};

// The ways of a device read-out.
enum class DeviceReadoutWay { None, ClassicDialog, Hac5Dialog, PolarDevice, GpsTool };

class RawDataHost {
 public:
  virtual ~RawDataHost() = default;

  // ProbeCicloRawFile: the decoder class for the file (0 plain, 1 Pro, 2 H5).
  virtual int ProbeCicloRawFile(const QString& file);
  // A decoder of that class. The program's host gives the memory-image
  // decoders; this base gives one that recognises no memory image (ScanTours
  // answers FileMissing for a missing file, else NoRawFile).
  virtual std::unique_ptr<CicloRawDecoder> CreateCicloDecoder(int decoderClass);

  // The raw-data window of that kind while it exists; null otherwise.
  virtual RawDataWindow* FindRawDataWindow(RawDataWindowKind kind) { return nullptr; }
  // Creates the window with the given height, owned by the host; null when
  // the window cannot be made.
  virtual RawDataWindow* CreateRawDataWindow(RawDataWindowKind kind, int height) { return nullptr; }

  // Height of the scroll box ProfilScroll.
  virtual int ProfileScrollHeight() const { return 0; }
  // The main window's outer bounds (left, top, right, bottom).
  virtual QRect MainWindowBounds() const { return {}; }
  // What the maker's libraries get as the application's window handle.
  virtual void* ApplicationWindowHandle() const { return nullptr; }

  // The transfer-mode chooser TFDevice; None when cancelled.
  virtual DeviceReadoutWay ChooseTransferMode() { return DeviceReadoutWay::None; }
  // The GPS device transfer through the outside GPS tool.
  virtual void ConvertWithGpsBabel();
};
