/*
 * Lists the tours of a CM8.x raw data file and loads the selected one as the recording. The base
 * window supplies the list and the common steps around an extraction. RowOfLine turns a listing
 * line into a row and keeps the library's key for the tour in it; ExtractTour hands that key to
 * the external library, which writes a CM file that is read and then deleted. A waiting append or
 * merge is told of early failures through the shared import wait state.
 */
#include "mainwindow/form_cm_ro.h"

#include "formats/cm_file_reader.h"
#include "mainwindow/concatenate_files.h"
#include "mainwindow/raw_data_import.h"
#include "model/main_window_services.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "platform/format_settings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <cstring>

namespace {

// The window that FormCMRo() returns; null before one is built and after Forget.
TFormCMRo* g_window = nullptr;

const QString kLibrary = QStringLiteral("Kvarn.dll");
// The library's name buffer: 260 characters and the end marker.
constexpr int kNameBufferSize = 261;
constexpr int kExtracted = 32;

using GetCmFileProc = int (*)(const char* rawFileName, char* buffer);

// The icons by mode: 0 the second rider, 1 the bike, 2 hiking.
int ModeImage(const QString& mode) {
  if (mode == QLatin1String("0")) return 43;
  if (mode == QLatin1String("1")) return 7;
  if (mode == QLatin1String("2")) return 16;
  return -1;
}

QString Field(const QStringList& fields, int index) {
  // A short line yields empty text for its absent fields instead of an index out of range.
  return index < fields.size() ? fields[index] : QString();
}

// Removes the CM file the library wrote, then its folder only when nothing
// else is left in it. Nothing is ever removed recursively.
void RemoveCmFile(const QString& cmFile) {
  const QFileInfo info(cmFile);
  if (info.isFile()) QFile::remove(info.absoluteFilePath());
  QDir().rmdir(info.absolutePath());  // refuses a folder that is not empty
}

}  // namespace

TFormCMRo::TFormCMRo(QWidget* parent)
    : TRawTourWindow(Kind{QStringLiteral("CM8.x Rohdaten"), QStringLiteral("daz"),
                          QStringLiteral("Rohdaten speichern unter..."),
                          QStringLiteral("Ciclo CM8.x Rohdaten-Dateien (*.daz)|*.daz|Alle (*.*)|*.*")},
                     parent) {
  setObjectName(QStringLiteral("FormCMRo"));
  selektierteTourzusammenfhren1 =
      PopupMenu1->addAction(QStringLiteral("selektierte Tour zusammenführen..."));
  selektierteTourzusammenfhren1->setObjectName(QStringLiteral("selektierteTourzusammenfhren1"));
  connect(selektierteTourzusammenfhren1, &QAction::triggered, this, [this] { MergeSelectedTour(); });
  g_window = this;
}

TFormCMRo::~TFormCMRo() { Forget(); }

void TFormCMRo::Forget() {
  // The comparison protects a newer window: an older one that is destroyed later must not clear
  // its entry.
  if (g_window == this) g_window = nullptr;
}

RawTourRow TFormCMRo::RowOfLine(int index, int count, const QStringList& fields) const {
  Q_UNUSED(count);
  RawTourRow row;
  row.Image = ModeImage(Field(fields, 6));
  QString distance;
  int tens = 0;
  const bool number = TryStrToInt(Field(fields, 4).trimmed(), tens);
  // The distance counts hundredths of a km, so 1234 becomes 12.34. For hiking and unknown modes a
  // zero or unreadable field is shown as the fixed text instead.
  if (row.Image != 43 && row.Image != 7 && (!number || tens == 0))
    distance = QStringLiteral("0,00");
  else
    distance = RawTourDistanceText(tens * 0.01);
  // The order is a contract with ExtractTour, which reads the date at 0, the number at 5 and the
  // key at 6.
  row.SubItems = {Field(fields, 1), Field(fields, 2), Field(fields, 3), distance,
                  Field(fields, 5), QString::number(index + 1), Field(fields, 0)};
  return row;
}

bool TFormCMRo::ExtractTour() {
  const int selected = SelectedRow();
  if (selected < 0) return false;
  // From here on the previous recording is gone, so the check for a selection has to come first.
  ClearForExtraction();
  const RawTourRow row = Rows()[selected];
  const QString key = row.SubItems.value(6);
  const QString date = row.SubItems.value(0);
  const QString number = row.SubItems.value(5);

  MakerLibrary library(kLibrary);
  if (!library.IsLoaded()) {
    ShowLibraryLoadFailure(kLibrary);
    if (Concatenation().ImportWaitState() == 1) Concatenation().SetImportWaitState(2);
    return false;
  }
  bool loaded = false;
  if (const auto extract = library.ResolveAs<GetCmFileProc>("GetCMFileFromRawData")) {
    char buffer[kNameBufferSize] = {};
    // The buffer carries the key in and the CM file's name out. Cutting the key to 260 bytes
    // leaves the last zero byte in place as its end marker.
    const QByteArray keyBytes = QFile::encodeName(key).left(kNameBufferSize - 1);
    std::memcpy(buffer, keyBytes.constData(), static_cast<size_t>(keyBytes.size()));
    const QByteArray rawName = QFile::encodeName(RawFileName);
    if (extract(rawName.constData(), buffer) != kExtracted) {
      ShowCorruptTour(key);
      // The recording stays cleared; a pending append takes the old one back.
      if (Concatenation().ImportWaitState() == 1) Concatenation().SetImportWaitState(2);
      return false;
    }
    // The library has overwritten the buffer, so the end is marked again before it is read as a
    // string.
    buffer[kNameBufferSize - 1] = '\0';
    const QString cmFile = QFile::decodeName(buffer);
    if (!cmFile.isEmpty() && QFileInfo(cmFile).isFile()) {
      MainWindow().SetCursor(CursorShape::Hourglass);
      QFile file(cmFile);
      QStringList lines;
      if (file.open(QIODevice::ReadOnly)) lines = TextToList(file.readAll());
      file.close();
      // An exception from the reader counts as a failed load, so the cursor reset and the removal
      // of the file below still happen.
      try {
        loaded = !lines.isEmpty() && ReadCmFile(lines);
      } catch (...) {
        loaded = false;
      }
      Options.RecordingLoaded = loaded;
      if (RecordingInfo) RecordingInfo->TourName = QStringLiteral("Tour %1").arg(number);
      if (loaded) RefreshAfterLoad(cmFile);
      MainWindow().SetCursor(CursorShape::Default);
    }
    // The CM file is temporary and goes whether or not it could be read; it was closed above,
    // since Windows does not delete a file that is open this way.
    if (!cmFile.isEmpty()) RemoveCmFile(cmFile);
  }
  FinishExtraction(date, loaded);
  return loaded;
}

void TFormCMRo::MergeSelectedTour() {
  if (SelectedRow() < 0 || !Options.RecordingLoaded) return;
  // The callback ignores the file name it is given, because the tour comes from the selection in
  // this window.
  ConcatenateFiles([this](const QString&) { return ExtractTour(); }, QString(), false, 0, false, 0);
}

TFormCMRo* FormCMRo() { return g_window; }
