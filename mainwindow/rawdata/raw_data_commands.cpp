/*
 * Ties the raw-data import and the device read-out to the main window. Binding creates one
 * RawDataCommands object that owns host, state, import and read-out, registers the two command
 * handlers and installs the hook that resizes docked windows. The import entry and the Program
 * getters reach the same objects through g_commands, and do nothing or answer null while it is
 * unset. FormRawDataHost is the default host: it finds and creates the docked windows and passes
 * unknown kinds on to the base class.
 */
#include "mainwindow/rawdata/raw_data_commands.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/window_services.h"
#include "mainwindow/rawdata/ciclo_raw_decoder.h"
#include "mainwindow/rawdata/device_readout.h"
#include "mainwindow/rawdata/form_cm_ro.h"
#include "mainwindow/rawdata/form_hac_ro.h"
#include "mainwindow/rawdata/form_polar_ro.h"
#include "mainwindow/rawdata/raw_data_import.h"
#include "model/options.h"
#include "ui/smalldialogs/transfer_mode_window.h"

#include <QGuiApplication>
#include <QObject>
#include <QScrollArea>

namespace {

class RawDataCommands;
// Set by the latest binding and read by the free functions below; null before the first binding
// and after the object bound last is destroyed.
RawDataCommands* g_commands = nullptr;

// The state, host and routines of the bound commands; a child of the window,
// so it lives exactly as long as the handlers that use it.
class RawDataCommands final : public QObject {
 public:
  // import_ and readout_ are built from *host_ and state_, so those two must be declared first:
  // members are constructed in the order of declaration and destroyed in reverse.
  RawDataCommands(TFormTrailvex& form, std::unique_ptr<RawDataHost> host)
      : QObject(&form), host_(std::move(host)), import_(*host_, state_), readout_(*host_, import_, state_) {
    g_commands = this;
  }
  ~RawDataCommands() override {
    // A second binding replaces the pointer while the first object lives on with the window, so
    // only the current object may clear it.
    if (g_commands == this) g_commands = nullptr;
  }

  RawDataState& State() { return state_; }
  RawDataHost* Host() { return host_.get(); }
  RawDataImport& Import() { return import_; }
  DeviceReadout& Readout() { return readout_; }

 private:
  RawDataState state_;
  std::unique_ptr<RawDataHost> host_;
  RawDataImport import_;
  DeviceReadout readout_;
};

}  // namespace

int FormRawDataHost::ProfileScrollHeight() const { return form_.ProfilScroll ? form_.ProfilScroll->height() : 0; }

QRect FormRawDataHost::MainWindowBounds() const { return form_.frameGeometry(); }

void* FormRawDataHost::ApplicationWindowHandle() const { return reinterpret_cast<void*>(form_.internalWinId()); }

int FormRawDataHost::ProbeCicloRawFile(const QString& file) { return ::ProbeCicloRawFile(file); }

std::unique_ptr<CicloRawDecoder> FormRawDataHost::CreateCicloDecoder(int decoderClass) {
  return CreateCicloRawDecoder(decoderClass);
}

RawDataWindow* FormRawDataHost::FindRawDataWindow(RawDataWindowKind kind) {
  switch (kind) {
    case RawDataWindowKind::Cm:
      return FormCMRo();
    case RawDataWindowKind::Polar:
      return FormPolarRo();
    case RawDataWindowKind::Ciclo:
      return FormHacRo();
    default:
      return RawDataHost::FindRawDataWindow(kind);
  }
}


RawDataWindow* FormRawDataHost::CreateRawDataWindow(RawDataWindowKind kind, int height) {
  // Docked into the profile area where there is one, otherwise placed in the main window itself.
  // As Qt parent, either deletes a window that is still open at its own end.
  QWidget* parent = form_.ProfilScroll ? static_cast<QWidget*>(form_.ProfilScroll) : static_cast<QWidget*>(&form_);
  TRawTourWindow* window = nullptr;
  switch (kind) {
    case RawDataWindowKind::Ciclo:
      window = new TFormHacRo(parent);
      break;
    case RawDataWindowKind::Cm:
      window = new TFormCMRo(parent);
      break;
    case RawDataWindowKind::Polar:
      window = new TFormPolarRo(parent);
      break;
    default:
      return RawDataHost::CreateRawDataWindow(kind, height);
  }
  window->setGeometry(0, 0, window->DockedWidth(parent->width()), height);
  return window;
}

DeviceReadoutWay TransferModeWay(int deviceIndex) {
  switch (deviceIndex) {
    case 0:
      return DeviceReadoutWay::ClassicDialog;
    case 1:
      return DeviceReadoutWay::Hac5Dialog;
    case 2:
      return DeviceReadoutWay::PolarDevice;
    case 3:
      return DeviceReadoutWay::GpsTool;
    default:
      return DeviceReadoutWay::None;
  }
}

DeviceReadoutWay FormRawDataHost::ChooseTransferMode() {
  TFDevice dialog(&form_);
  // A cancelled dialog and an unknown item both come back as None, so the caller has one value to
  // test.
  if (dialog.ShowModal() != TFDevice::ResultOk) return DeviceReadoutWay::None;
  return TransferModeWay(dialog.DeviceIndex);
}

// Closes every raw-data window: those the bound commands' host knows and the
// CM and Polar windows themselves.
void TFormTrailvex::CloseRawDataWindows() {
  // Close promises that the host no longer finds the window, so the direct calls below meet just
  // those windows that a different host, or the lack of a bound one, left open.
  if (RawDataHost* host = g_commands ? g_commands->Host() : nullptr)
    for (const RawDataWindowKind kind : {RawDataWindowKind::Ciclo, RawDataWindowKind::Cm, RawDataWindowKind::Polar})
      if (RawDataWindow* window = host->FindRawDataWindow(kind)) window->Close();
  if (TFormCMRo* cm = FormCMRo()) cm->Close();
  if (TFormPolarRo* polar = FormPolarRo()) polar->Close();
  if (TFormHacRo* hac = FormHacRo()) hac->Close();
}

void BindRawDataCommands(TFormTrailvex& form) { BindRawDataCommands(form, std::make_unique<FormRawDataHost>(form)); }

void BindRawDataCommands(TFormTrailvex& form, std::unique_ptr<RawDataHost> host) {
  // Not deleted here: the form is the QObject parent and frees it, which also keeps the pointer
  // captured by the handlers valid.
  auto* commands = new RawDataCommands(form, std::move(host));
  // An open raw-data window (HAC, else CM, else Polar) takes the profile
  // area's height, 18 less while the chart is taller than the area; a
  // maximized one fills the area from its origin. Its width stays its own,
  // the profile picture beside it in reach.
  form.ResizeRawDataWindows = [&form] {
    TRawTourWindow* window = FormHacRo();
    if (!window) window = FormCMRo();
    if (!window) window = FormPolarRo();
    // A window with another parent is left alone, since the area's size does not apply to it.
    if (!window || !form.ProfilScroll || window->parentWidget() != form.ProfilScroll) return;
    const int height = form.ProfilScroll->height();
    if (window->isMaximized()) {
      MoveWindowTo(window, form.ProfilScroll->width(), height, true);
      return;
    }
    // With an area 400 high and a chart of 500 the height becomes 382; with a chart of 300 it is
    // the full 400.
    window->resize(window->DockedWidth(form.ProfilScroll->width()),
                   height < Options.ChartHeight ? height - 18 : height);
  };
  form.RegisterHandler(QStringLiteral("SpeedGrafikClick"),
                       [commands](QAction*) { commands->Import().SpeedGrafikClick(); });
  // The keys held at the click: the state the last input event reported.
  form.RegisterHandler(QStringLiteral("Interfaceeinlesen1Click"), [commands](QAction*) {
    commands->Readout().Interfaceeinlesen1Click(QGuiApplication::keyboardModifiers());
  });
}

void ImportRawDataFile(int zipKind, const QString& file) {
  if (g_commands) g_commands->Import().ImportByKind(zipKind, file);
}

RawDataState* ProgramRawDataState() { return g_commands ? &g_commands->State() : nullptr; }

RawDataImport* ProgramRawDataImport() { return g_commands ? &g_commands->Import() : nullptr; }

bool AnyRawDataWindowOpen() {
  // These two are asked directly, so they count even while no commands are bound.
  if (FormCMRo() || FormPolarRo()) return true;
  RawDataHost* host = g_commands ? g_commands->Host() : nullptr;
  if (!host) return false;
  for (const RawDataWindowKind kind : {RawDataWindowKind::Ciclo, RawDataWindowKind::Cm, RawDataWindowKind::Polar})
    if (host->FindRawDataWindow(kind)) return true;
  return false;
}
