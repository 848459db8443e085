/*
 * Lists the tours of a raw memory file as rows and extracts the selected one through the library
 * "Kvarn.dll". The library writes the tour to a CM file on disk, which the CM reader loads and
 * which is removed straight afterwards. Once BeginExtraction has succeeded, each way out of
 * ExtractTour goes through ResumePendingAppend or FinishExtraction, so a new exit needs one of
 * them too. g_window points to the window until its Forget.
 */
#include "mainwindow/rawdata/form_cm_ro.h"

#include "formats/cm_file_reader.h"
#include "mainwindow/rawdata/raw_data_import.h"
#include "model/maker_libraries.h"
#include "model/read_list.h"
#include "platform/format_settings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <cstring>

namespace {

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

// Removes the CM file the library wrote, then its folder only when nothing
// else is left in it. Nothing is ever removed recursively.
void RemoveCmFile(const QString& cmFile) {
  const QFileInfo info(cmFile);
  if (info.isFile()) QFile::remove(info.absoluteFilePath());
  QDir().rmdir(info.absolutePath());  // refuses a folder that is not empty
}

}  // namespace

TFormCMRo::TFormCMRo(QWidget* parent)
    : TLibraryTourWindow(
          Kind{QStringLiteral("CM8.x Rohdaten"), QStringLiteral("daz"), QStringLiteral("Rohdaten speichern unter..."),
               QStringLiteral("Ciclo CM8.x Rohdaten-Dateien (*.daz)|*.daz|Alle (*.*)|*.*")},
          parent) {
  setObjectName(QStringLiteral("FormCMRo"));
  selektierteTourzusammenfhren1 = PopupMenu1->addAction(QStringLiteral("selektierte Tour zusammenführen..."));
  selektierteTourzusammenfhren1->setObjectName(QStringLiteral("selektierteTourzusammenfhren1"));
  connect(selektierteTourzusammenfhren1, &QAction::triggered, this, [this] { MergeSelectedTour(); });
  g_window = this;
}

TFormCMRo::~TFormCMRo() { Forget(); }

void TFormCMRo::Forget() {
  // Another window may have taken over g_window by now; the check keeps this one's end from
  // clearing that pointer. A second call does nothing.
  if (g_window == this) g_window = nullptr;
}

RawTourRow TFormCMRo::RowOfLine(int index, int count, const QStringList& fields) const {
  Q_UNUSED(count);
  RawTourRow row;
  row.Image = ModeImage(fields.value(6));
  QString distance;
  int tens = 0;
  const bool number = TryStrToInt(fields.value(4).trimmed(), tens);
  // Icons 43 and 7 always take the formatted number; the others get the fixed text when the field
  // is zero or unreadable. A field of 1234 is passed on as 1234 * 0.01 = 12.34.
  if (row.Image != 43 && row.Image != 7 && (!number || tens == 0))
    distance = QStringLiteral("0,00");
  else
    distance = RawTourDistanceText(tens * 0.01);
  row.SubItems = {fields.value(1), fields.value(2), fields.value(3),
                  distance,        fields.value(5), QString::number(index + 1),
                  fields.value(0)};
  return row;
}

bool TFormCMRo::ExtractTour() {
  ListedTour tour;
  if (!BeginExtraction(tour)) return false;
  const QString& key = tour.Key;

  MakerLibrary library(kLibrary);
  if (!library.IsLoaded()) {
    ShowLibraryLoadFailure(kLibrary);
    ResumePendingAppend(false);
    return false;
  }
  bool loaded = false;
  if (const auto extract = library.ResolveAs<GetCmFileProc>("GetCMFileFromRawData")) {
    char buffer[kNameBufferSize] = {};
    // The buffer works both ways: the key goes in and the CM file's path comes back. Cutting the
    // key to 260 bytes leaves the last byte of the zeroed buffer as its end marker.
    const QByteArray keyBytes = QFile::encodeName(key).left(kNameBufferSize - 1);
    std::memcpy(buffer, keyBytes.constData(), static_cast<size_t>(keyBytes.size()));
    const QByteArray rawName = QFile::encodeName(RawFileName);
    if (extract(rawName.constData(), buffer) != kExtracted) {
      ShowCorruptTour(key);
      // The recording stays cleared; a pending append takes the old one back.
      ResumePendingAppend(false);
      return false;
    }
    // The library may have filled the buffer to its end, so the marker is set again before
    // decodeName searches for it.
    buffer[kNameBufferSize - 1] = '\0';
    const QString cmFile = QFile::decodeName(buffer);
    if (!cmFile.isEmpty() && QFileInfo(cmFile).isFile()) {
      const auto read = [&cmFile] {
        QFile file(cmFile);
        QStringList lines;
        if (file.open(QIODevice::ReadOnly)) lines = TextToList(file.readAll());
        // Closed before parsing, so that no open handle hinders the removal of the file below.
        file.close();
        return !lines.isEmpty() && ReadCmFile(lines);
      };
      loaded = ReadExtractedTour(read, tour.Number, cmFile);
    }
    // Runs after the reading whether or not it succeeded, so a tour the reader refuses leaves no
    // CM file behind.
    if (!cmFile.isEmpty()) RemoveCmFile(cmFile);
  }
  FinishExtraction(tour.Date, loaded);
  return loaded;
}

TFormCMRo* FormCMRo() { return g_window; }
