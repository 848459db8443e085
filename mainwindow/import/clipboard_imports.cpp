/*
 * Takes tours from the clipboard in two ways. GPX text is written to a temporary file, named as
 * the import file and read by the main window's ordinary import. The analyser's table is parsed
 * directly by one of two readers, chosen by its first line, into a fresh recording that replaces
 * the loaded one only on success. Both keep other file reads out: the first by refusing while one
 * runs, the second by holding a FileReadScope.
 */
#include "mainwindow/import/clipboard_imports.h"

#include "formats/analyser_clipboard_reader.h"
#include "mainwindow/frame/clipboard_queries.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/import/import_dispatcher.h"
#include "model/file_reading.h"
#include "model/file_utils.h"
#include "model/fresh_recording.h"
#include "model/main_window_services.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/ride_maximum.h"
#include "model/sounds.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <exception>
#include <optional>

namespace {

struct AnalyserReaders {
  AnalyserClipboardReader Full = ReadAnalyserClipboard;
  AnalyserClipboardReader Tiny = ReadAnalyserClipboardTiny;
};

// The one pair of readers in use, created at the first call with the built-in functions;
// SetAnalyserClipboardReaders() swaps them here.
AnalyserReaders& Readers() {
  static AnalyserReaders readers;
  return readers;
}

}  // namespace

// ---- GPX text ------------------------------------------------------------------

QString ClipboardGpxFile() {
  // The unique name is sought for a .kvq file and only then given the ending .gpx: CP_x.kvq leads
  // to CP_x.gpx in the base folder. An empty result means no name was found, and callers must
  // check for it.
  const QString unique = UniqueFileName(QStringLiteral("CP_") + DatedFileName(QStringLiteral(".kvq")), true);
  if (unique.isEmpty()) return {};
  const QString name = QFileInfo(unique).completeBaseName() + QStringLiteral(".gpx");
  return IncludeBackslash(Options.BaseFolder) + name;
}

bool ImportGpsFromClipboard() {
  if (RefusedWhileFileIsRead()) return false;
  MainWindowServices& window = MainWindow();
  window.ProcessEvents();
  const QStringList lines = TextToStringList(ClipboardText());

  bool result = false;
  // The second line has to match exactly; even an extra blank at its end makes the text count as
  // no GPS data.
  if (lines.size() >= 2 && lines.at(1) == QLatin1String(kClipboardGpxSecondLine)) {
    const QString file = ClipboardGpxFile();
    // UTF-8, the encoding the GPX reader assumes without a declaration, so
    // that umlauts in names survive.
    QString error;
    const bool written = !file.isEmpty() && WriteFileAtomically(file, StringListText(lines).toUtf8(), &error);
    if (!file.isEmpty() && !written) {
      DeleteFilesSilent(file);
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("\rDie GPS-Daten der Zwischenablage konnten nicht in ") +
                                QDir::toNativeSeparators(file) + QStringLiteral(" abgelegt werden:\r\n") + error);
      return false;
    }
    if (written && QFileInfo::exists(file)) {
      // True from here on means that GPX text was found and stored, even if the import then
      // refuses it. The caller cannot tell the two apart.
      result = true;
      NameImportFile(file);
      // A refused text leaves the loaded tour alone, its date too.
      if (window.Import(true, true, false, false, true, QString()) && RecordingInfo && RecordingInfo->Date.isEmpty())
        RecordingInfo->Date = FormatDateText(ClockToday());
    }
    // The file only carries the text to the import and goes again whether or not that succeeded.
    if (!file.isEmpty()) DeleteFilesSilent(file);
  }
  if (!result)
    Dialogs().showMessage(DialogKind::Information, QStringLiteral("Trailvex"), QStringLiteral("No GPS Datas found."));
  return result;
}

void ImportAnalyserClipboard() {
  // Like every other load: unsaved changes are asked about first.
  if (!ChangeAbfrage()) return;

  MainWindowServices& window = MainWindow();
  const QStringList lines = TextToStringList(ClipboardText());
  // The start altitude's box lets events through: no other file comes in
  // until the text is read.
  std::optional<FileReadScope> reading(std::in_place);
  // Read into a recording of its own: text that does not read leaves the
  // loaded tour as it was.
  FreshRecording fresh;
  MakeFree();
  Options.RecordingLoaded = false;
  Options.TimeAxis = false;

  // The box's text counts whether it was confirmed or cancelled.
  QString value = QStringLiteral("100");
  Dialogs().inputText(QStringLiteral("Starthöhe zuweisen"), QStringLiteral("Starthöhe eingeben"), value);
  bool isNumber = false;
  int startAltitude = value.trimmed().toInt(&isNumber);
  // An empty box or text such as 12a gives 0, not the suggested 100.
  if (!isNumber) startAltitude = 0;

  const bool tiny = !lines.isEmpty() && lines.first().contains(QLatin1String("Satz \tZeit "));
  const AnalyserClipboardReader& read = tiny ? Readers().Tiny : Readers().Full;
  bool loaded = false;
  bool failed = false;
  try {
    loaded = read(lines, startAltitude);
  } catch (const std::exception&) {
    failed = true;
  } catch (...) {
    failed = true;
  }
  // A reader that returns false ends quietly with the old tour restored; one that throws also
  // brings the error message.
  if (!loaded || failed) {
    fresh.Restore();
    // Released before the message box, which handles events while it is open, and likewise before
    // AfterProfileLoaded() below; hence the optional, which can end the scope early.
    reading.reset();
    if (failed) {
      window.HideProgress();
      PlayWaveResource(10);
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QString::fromUtf8(kImportConvertFailedText));
    }
    return;
  }
  if (RecordingInfo) KeepMaximumAtTheAverages(*RecordingInfo);
  fresh.TakeOver();
  Options.RecordingLoaded = true;
  reading.reset();

  const QString name = UniqueFileName(QStringLiteral("IM_") + DatedFileName(QStringLiteral(".kvq")), true);
  if (TFormTrailvex* form = FormTrailvex()) form->AfterProfileLoaded(name, false, true);
}

void SetAnalyserClipboardReaders(AnalyserClipboardReader full, AnalyserClipboardReader tiny) {
  // An empty function puts the built-in reader back, so Readers() never holds one that cannot be
  // called.
  Readers().Full = full ? std::move(full) : AnalyserClipboardReader(ReadAnalyserClipboard);
  Readers().Tiny = tiny ? std::move(tiny) : AnalyserClipboardReader(ReadAnalyserClipboardTiny);
}
