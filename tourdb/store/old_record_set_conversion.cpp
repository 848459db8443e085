#include "tourdb/store/old_record_set_conversion.h"

#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/record_set_totals.h"
#include "model/sounds.h"
#include "platform/dialog_service.h"
#include "tourdb/store/record_set_file.h"

#include <QFile>

namespace {
// CallHelperDllExport's answer when the library or its export is missing.
constexpr int kLibraryMissing = 32;
}  // namespace

bool ConvertOldRecordSet(const QString& name) {
  RecordSetFileState& state = RecordSetFile();
  if (HasRecordSetMagic(state.HeaderBuffer)) return true;
  PlayWaveResource(8);
  const int answer =
      CallHelperDllExport(name, Options.ProfileFileName, Options.DatasFolder, QStringLiteral("newformat"));
  if (answer == kLibraryMissing) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QStringLiteral("\rVELKOR.DLL nicht vorhanden!"));
    return false;
  }
  // The library may have rewritten the file: its header is read again.
  QFile file(RecordSetPath(name));
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray header = file.read(RecordSetHeaderSize);
    if (header.size() == RecordSetHeaderSize) state.HeaderBuffer = header;
  }
  return HasRecordSetMagic(state.HeaderBuffer);
}
