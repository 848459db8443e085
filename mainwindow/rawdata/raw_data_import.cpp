/*
 * Opens raw memory images and lists their tours in the matching docked window. ImportByKind picks
 * the path: Ciclo images go through a decoder from the host, CM and Polar images through a maker
 * library that returns the list as text. Both paths clear the other kinds' windows away, get their
 * own through PrepareWindow, fill it, show it and store the file in the shared state as
 * LastRawFile. SpeedGrafikClick starts from that stored name and falls back to the open dialog,
 * guided by the RawImportOutcome.
 */
#include "mainwindow/rawdata/raw_data_import.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/string_utils.h"
#include "platform/cp1252.h"
#include "platform/dialog_service.h"

#include <QFile>

#include <vector>

namespace {

// Both list exports: (buffer size, raw file name, buffer) -> length or result.
using GetRawListProc = int (*)(int size, const char* rawFileName, char* buffer);

constexpr int kSmallerScrollBoxCut = 18;

// Hourglass while an import works; the default cursor again on every way out.
class HourglassCursor {
 public:
  HourglassCursor() { MainWindow().SetCursor(CursorShape::Hourglass); }
  ~HourglassCursor() { MainWindow().SetCursor(CursorShape::Default); }
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;
};

void ShowInformation(const QString& text) {
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"), text);
}

// Reacts to the statuses the window does not handle; false when the import stops.
bool AcceptScanStatus(int status, const QString& file) {
  switch (status) {
    case CicloScanStatus::NoUsableData:
      ShowInformation(QStringLiteral("Rohdaten-Datei enthält keine verwertbaren Daten."));
      return false;
    case CicloScanStatus::NoRawFile:
      ShowInformation(QStringLiteral("Keine Rohdaten-Datei!"));
      return false;
    case CicloScanStatus::UnknownComputer:
      ShowInformation(QStringLiteral("Verwendeter Bike-Computer nicht bekannt!"));
      return false;
    case CicloScanStatus::FileMissing:
      ShowInformation(QStringLiteral("Rohdaten-Datei '") + file + QStringLiteral("' nicht vorhanden!"));
      return false;
    case CicloScanStatus::BadChecksum:
      // The one reported status that does not stop the import: the user is warned and the tours
      // are still listed.
      Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"),
                            QStringLiteral("Die Prüfsumme ist falsch. Die Rohdaten könnten korrupt sein."));
      return true;
    default:
      return true;
  }
}

// The list protocol of "GetCMList" and "GetPolarList": the length first, then
// the text into a buffer one byte longer. False when there is no list.
bool ReadRawTourList(GetRawListProc getList, const QString& file, QStringList& lines) {
  if (!getList) return false;
  const QByteArray name = QFile::encodeName(file);
  // Size 0 without a buffer asks for the length alone. A list of 120 bytes then gets a zero-filled
  // buffer of 121, while the library is told 120, which keeps the last byte free for the end mark.
  const int length = getList(0, name.constData(), nullptr);
  if (length <= 0) return false;
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  if (getList(length, name.constData(), buffer.data()) <= 0) return false;
  // The library need not end the text: it ends at the reported length.
  buffer[static_cast<size_t>(length)] = '\0';
  // QByteArray reads up to the first zero byte, so a text shorter than reported ends where the
  // library ended it. The resulting lines no longer depend on the buffer.
  lines = TextToStringList(Cp1252ToUnicode(QByteArray(buffer.data())));
  return true;
}

bool FileExists(const QString& file) { return !ExistingFileAnyCase(file).isEmpty(); }

}  // namespace

void ShowLibraryLoadFailure(const QString& libraryName) {
  Dialogs().showMessage(
      DialogKind::Error, QStringLiteral("Fehler"),
      QStringLiteral("Dynamic Link Library '") + libraryName + QStringLiteral("' konnte nicht geladen werden!"));
}

int RawDataWindowHeight(int scrollBoxHeight, int chartHeight) {
  // An area of 400 under a chart height of 500 gives 382; equal heights lose nothing.
  return scrollBoxHeight < chartHeight ? scrollBoxHeight - kSmallerScrollBoxCut : scrollBoxHeight;
}

int RawDataFilterIndex(const QString& lastRawFile) {
  const QString upper = lastRawFile.toUpper();
  if (upper.endsWith(QLatin1String(".DAZ"))) return 2;
  if (upper.endsWith(QLatin1String(".HRZ"))) return 3;
  return 1;
}

RawDataImport::RawDataImport(RawDataHost& host, RawDataState& state) : host_(host), state_(state) {}

RawDataWindow* RawDataImport::PrepareWindow(RawDataWindowKind kind) {
  // An open window is reused instead of doubled and keeps its size; the height is worked out for a
  // new one alone. The old tours go first, so none remain beside the new file's.
  if (RawDataWindow* window = host_.FindRawDataWindow(kind)) {
    window->ClearTourList();
    window->RestoreNormalState();
    window->BringToFront();
    return window;
  }
  return host_.CreateRawDataWindow(kind, RawDataWindowHeight(host_.ProfileScrollHeight(), Options.ChartHeight));
}

RawImportOutcome RawDataImport::ImportCiclo(const QString& file) {
  // The CM window is just hidden and can be found again, whereas the Polar window is closed. Both
  // happen before the file is examined, so also when the import then fails.
  if (RawDataWindow* cm = host_.FindRawDataWindow(RawDataWindowKind::Cm)) cm->Hide();
  if (RawDataWindow* polar = host_.FindRawDataWindow(RawDataWindowKind::Polar)) polar->Close();
  HourglassCursor cursor;

  const std::unique_ptr<CicloRawDecoder> decoder = host_.CreateCicloDecoder(host_.ProbeCicloRawFile(file));
  if (!decoder) return RawImportOutcome::Failed;
  decoder->SetFileName(file);
  // A rejected file leaves here before LastRawFile changes, so the earlier file stays the one
  // SpeedGrafikClick reopens.
  if (!AcceptScanStatus(decoder->ScanTours(), file)) return RawImportOutcome::Failed;

  // Stored once the scan is accepted, even if no window can be made; ImportList stores it only
  // after the window has its lines.
  state_.LastRawFile = file;
  RawDataWindow* window = PrepareWindow(RawDataWindowKind::Ciclo);
  // Without a window nothing was shown.
  if (!window) return RawImportOutcome::Failed;
  window->LoadRawData(file, *decoder);
  window->Show();
  window->FocusTourList();
  return RawImportOutcome::Succeeded;
}

RawImportOutcome RawDataImport::ImportList(RawDataWindowKind kind, const QString& file) {
  const bool cm = kind == RawDataWindowKind::Cm;
  // The name found on disk may differ in letter case and is what the library gets; the caption and
  // LastRawFile keep the name as passed. A missing file ends here, before another window is
  // hidden.
  const QString path = ExistingFileAnyCase(file);
  if (path.isEmpty()) return RawImportOutcome::Failed;
  if (RawDataWindow* ciclo = host_.FindRawDataWindow(RawDataWindowKind::Ciclo)) ciclo->Hide();
  const RawDataWindowKind other = cm ? RawDataWindowKind::Polar : RawDataWindowKind::Cm;
  if (RawDataWindow* window = host_.FindRawDataWindow(other)) window->Hide();

  const QString libraryName = cm ? QStringLiteral("Kvarn.dll") : QStringLiteral("Ostrel.dll");
  MakerLibrary library(libraryName);
  // Ended instead of Failed, because SpeedGrafikClick answers Failed with the file dialog, which
  // must not follow this error.
  if (!library.IsLoaded()) {
    ShowLibraryLoadFailure(libraryName);
    return RawImportOutcome::Ended;
  }

  HourglassCursor cursor;
  QStringList lines;
  const char* exportName = cm ? "GetCMList" : "GetPolarList";
  // A null export counts as no list, so it leads to the same message as an empty one.
  if (ReadRawTourList(library.ResolveAs<GetRawListProc>(exportName), path, lines)) {
    if (RawDataWindow* window = PrepareWindow(kind)) {
      window->LoadRawData(file, lines);
      state_.LastRawFile = file;
      window->Show();
      window->FocusTourList();
    }
  } else {
    // Without a list nothing would appear; the user learns why.
    ShowInformation(QStringLiteral("Rohdaten-Datei enthält keine verwertbaren Daten."));
  }
  // Also the result after the no-data message, so SpeedGrafikClick does not add the file dialog to
  // it.
  return RawImportOutcome::Succeeded;
}

bool RawDataImport::ImportCicloRawData(const QString& file) { return ImportCiclo(file) == RawImportOutcome::Succeeded; }

bool RawDataImport::ImportCmRawData(const QString& file) {
  return ImportList(RawDataWindowKind::Cm, file) == RawImportOutcome::Succeeded;
}

bool RawDataImport::ImportPolarRawData(const QString& file) {
  return ImportList(RawDataWindowKind::Polar, file) == RawImportOutcome::Succeeded;
}

RawImportOutcome RawDataImport::ImportByKind(int zipKind, const QString& file) {
  switch (zipKind) {
    case 0:
      return ImportCiclo(file);
    case 1:
      return ImportList(RawDataWindowKind::Cm, file);
    case 2:
      return ImportList(RawDataWindowKind::Polar, file);
    default:
      return RawImportOutcome::Failed;
  }
}

void RawDataImport::OpenRawDataFile() {
  // Preselects the type of the last file: a name ending in ".hrz" opens the dialog on entry 3, no
  // last file on entry 1.
  int filterIndex = RawDataFilterIndex(state_.LastRawFile);
  const QString file = Dialogs().chooseOpenFileWithFilter(QStringLiteral("Rohdaten Importieren"), Options.ConnectFolder,
                                                          QString::fromUtf8(kRawDataFilter), filterIndex);
  if (file.isEmpty()) return;
  // Lets waiting events, such as repaints after the dialog, run before the import holds up the
  // event loop.
  MainWindow().ProcessEvents();
  ImportByKind(ZipFileKind(file), file);
}

void RawDataImport::SpeedGrafikClick() {
  // Copied, because the import assigns LastRawFile while it is still working with this name.
  const QString last = state_.LastRawFile;
  if (!last.isEmpty() && FileExists(last)) {
    const int zipKind = ZipFileKind(last);
    // Kinds above 2 have no raw-data import; the click ends without a dialog.
    if (zipKind > 2) return;
    const RawImportOutcome outcome = ImportByKind(zipKind, last);
    // Failed alone goes on to the dialog; after Succeeded or Ended the user has already had an
    // answer.
    if (outcome != RawImportOutcome::Failed) return;
  }
  OpenRawDataFile();
}
