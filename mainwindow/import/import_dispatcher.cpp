#include "mainwindow/import/import_dispatcher.h"

#include "formats/cm_file_reader.h"
#include "formats/coordinate_list_points.h"
#include "formats/course_header_reader.h"
#include "formats/course_reader.h"
#include "formats/fugawi_reader.h"
#include "formats/gps_track_listing.h"
#include "formats/gpx_reader.h"
#include "formats/hactronic_tur_reader.h"
#include "formats/hst_reader.h"
#include "formats/import_hand_over.h"
#include "formats/kml_reader.h"
#include "formats/ovl_reader.h"
#include "formats/pcx5_reader.h"
#include "formats/sigma_slf_reader.h"
#include "formats/suunto_sdf_reader.h"
#include "formats/suunto_ste_reader.h"
#include "formats/suunto_x6hr_reader.h"
#include "formats/tcx_history_reader.h"
#include "formats/tcx_line_scheme.h"
#include "formats/track_chooser_window.h"
#include "formats/xml_import_lines.h"
#include "formats/xml_tag_lines.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/import/import_reading.h"
#include "model/file_reading.h"
#include "mainwindow/import/import_unpack.h"
#include "mainwindow/import/smoothing_editor.h"
#include "mainwindow/import/unread_layouts.h"
#include "model/advisor_box.h"
#include "model/column_text_readers.h"
#include "model/file_utils.h"
#include "model/fresh_recording.h"
#include "model/hrm_reader.h"
#include "model/import_finisher.h"
#include "model/import_lines.h"
#include "model/main_window_services.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/ride_maximum.h"
#include "model/sounds.h"
#include "model/string_utils.h"
#include "model/text_line_stream.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace {

QString UpperExtension(const QString& file) {
  const QString name = QFileInfo(file).fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot).toUpper();
}

}  // namespace

// ---- Kind detection --------------------------------------------------------------------

int DetectImportKind(const QString& fileName, const QStringList& lines) {
  const QString ext = UpperExtension(fileName);
  const QString line1 = lines.isEmpty() ? QString() : lines.at(0);
  const QString line2 = lines.size() < 2 ? QString() : lines.at(1);
  const auto is = [&ext](const char* e) { return ext == QLatin1String(e); };
  const auto contains = [&line1](const QString& text) { return line1.contains(text); };
  const auto starts = [&line1](const QString& text) { return line1.startsWith(text); };

  if (is(".CRP") || is(".KVQ")) return ImportKind::ProfileFile;
  if (is(".SLF")) return ImportKind::SigmaSlf;
  if (is(".KMZ") || is(".KML")) return ImportKind::Kml;
  if (is(".STE")) return ImportKind::SuuntoSte;
  if (contains(QStringLiteral("CMFile"))) return ImportKind::CmFile;
  if (is(".TRP") || starts(QStringLiteral("000"))) return ImportKind::Trp;
  if (contains(QStringLiteral("Felder:"))) return ImportKind::FugawiNoGps;
  if (contains(QStringLiteral("Satz\tPuls"))) return ImportKind::RecordTable;
  if (contains(QStringLiteral("HACtronic"))) return ImportKind::HacTronic;
  if (line1 == QStringLiteral("[Params]")) return ImportKind::PolarHrm;
  if (contains(QStringLiteral("JVQTextimport Typ0"))) return ImportKind::ColumnText0;
  if (starts(QStringLiteral("0,"))) return ImportKind::ColumnText1;
  if (starts(QStringLiteral("Zeit:")) || starts(QStringLiteral("Fahrzeit:"))) return ImportKind::ColumnText2;
  if (starts(QStringLiteral("Strecken"))) return ImportKind::ColumnText3;
  if (starts(QStringLiteral("Suunto X6HR"))) return ImportKind::SuuntoX6hr;
  if (starts(QStringLiteral("Strecke"))) return ImportKind::ColumnText4;
  if (starts(QStringLiteral("iBike"))) return ImportKind::IBikeCsv;
  if (contains(QStringLiteral("[COURSE HEADER]"))) return ImportKind::CourseHeader;
  if (is(".OVL")) return ImportKind::Ovl;
  if (is(".HST")) return ImportKind::Hst;
  if (is(".CRS")) return ImportKind::Crs;
  if (is(".TCX")) return ImportKind::Tcx;
  if (is(".GPX") || line2.startsWith(QStringLiteral("<GPX"), Qt::CaseInsensitive)) return ImportKind::Gpx;
  if (is(".TRK") || line1.startsWith(QStringLiteral("H  SOFTWARE"), Qt::CaseInsensitive)) return ImportKind::Pcx5;
  if (is(".SDF") || line1.startsWith(QStringLiteral("[HEADER]"), Qt::CaseInsensitive)) return ImportKind::SuuntoSdf;
  if (is(".FUG") || contains(QStringLiteral("#Längen-")) || contains(QStringLiteral("#Jeder")) ||
      contains(QStringLiteral("# Each record")))
    return ImportKind::Fugawi;
  return ImportKind::Unknown;
}

const QStringList& ImportKindMarks() {
  // Every text DetectImportKind looks for with contains(), and the profile
  // file's mark.
  static const QStringList marks{QStringLiteral("CMFile"),        QStringLiteral("Felder:"),
                                 QStringLiteral("Satz\tPuls"),    QStringLiteral("HACtronic"),
                                 QStringLiteral("JVQTextimport Typ0"), QStringLiteral("[COURSE HEADER]"),
                                 QStringLiteral("#Längen-"),      QStringLiteral("#Jeder"),
                                 QStringLiteral("# Each record"), QStringLiteral("TrailvexDatas")};
  return marks;
}

bool ReadImportKindLines(const QString& file, QStringList& lines, bool& cut) {
  constexpr qsizetype kKindLineChars = 64 * 1024;
  return ReadFirstLineHeads(file, 3, lines, kImportTextLimit, kKindLineChars, ImportKindMarks(), cut);
}

// ---- The kinds' table ------------------------------------------------------------------

namespace {

using Prep = ImportPreparation;

// Kind, reader, preparation, track chooser kind, needs a chosen track, XML
// bytes, GPS recording, source may be deleted, dated profile name.
const ImportKindRow kImportKinds[] = {
    {ImportKind::Trp, &ReadTrpImport, Prep::None, -1, false, false, false, true, false},
    {ImportKind::FugawiNoGps, &ReadFugawiNoGpsImport, Prep::None, -1, false, false, true, false, false},
    {ImportKind::RecordTable, &ReadRecordTableImport, Prep::None, -1, false, false, false, true, false},
    {ImportKind::HacTronic, &ReadHactronicImport, Prep::EmptyLines, -1, false, false, false, true, false},
    {ImportKind::PolarHrm, &ReadHrmImport, Prep::None, -1, false, false, false, false, false},
    {ImportKind::ColumnText0, &ReadColumnText0Import, Prep::None, -1, false, false, false, false, false},
    {ImportKind::ColumnText1, &ReadColumnText1Import, Prep::None, -1, false, false, false, false, false},
    {ImportKind::ColumnText2, &ReadColumnText2Import, Prep::None, -1, false, false, false, false, false},
    {ImportKind::ColumnText3, &ReadColumnText3Import, Prep::None, -1, false, false, false, false, false},
    {ImportKind::SuuntoX6hr, &ReadSuuntoX6hrImport, Prep::None, -1, false, false, false, false, false},
    {ImportKind::ColumnText4, &ReadColumnText4Import, Prep::None, -1, false, false, false, false, false},
    {ImportKind::CourseHeader, &ReadCourseHeaderImport, Prep::AskStartAltitude, -1, false, false, false, false, false},
    {ImportKind::Gpx, &ReadGpxImport, Prep::TagLines, 11, false, true, true, false, false},
    {ImportKind::Pcx5, &ReadPcx5Import, Prep::None, 10, false, false, true, false, false},
    {ImportKind::SuuntoSdf, &ReadSuuntoSdfImport, Prep::None, -1, false, false, false, false, false},
    {ImportKind::Fugawi, &ReadFugawiImport, Prep::None, -1, false, false, true, false, false},
    {ImportKind::Kml, &ReadKmlImport, Prep::KmzMember, -1, false, true, true, false, false},
    {ImportKind::Crs, &ReadCourseImport, Prep::TagLines, 0, true, true, true, false, true},
    {ImportKind::SuuntoSte, &ReadSuuntoSteImport, Prep::SteMember, -1, false, true, false, false, false},
    {ImportKind::Hst, &ReadHstImport, Prep::TagLines, 1, true, true, true, false, true},
    {ImportKind::Ovl, &ReadOvlImport, Prep::None, -1, false, false, false, false, false},
    // A TCX file holds courses or a history: the chooser tells which reader.
    {ImportKind::Tcx, &ReadTcxHistoryImport, Prep::TagLines, 2, false, true, true, false, true},
    {ImportKind::IBikeCsv, &ReadIBikeCsvImport, Prep::None, -1, false, false, false, false, false},
    {ImportKind::CmFile, &ReadCmImport, Prep::None, -1, false, false, false, false, false},
    {ImportKind::SigmaSlf, &ReadSigmaSlfImport, Prep::TagLinesKeepComments, -1, false, true, false, false, false},
};

}  // namespace

const ImportKindRow* ImportKindRowOf(int kind) {
  for (const ImportKindRow& row : kImportKinds)
    if (row.Kind == kind) return &row;
  return nullptr;
}

bool IsXmlImportKind(int kind) {
  const ImportKindRow* row = ImportKindRowOf(kind);
  return row && row->XmlBytes;
}

bool IsGpsImportKind(int kind) {
  const ImportKindRow* row = ImportKindRowOf(kind);
  return row && row->GpsRecording;
}

// ---- Registry --------------------------------------------------------------------------

void ImportReaderRegistry::Register(int kind, ImportReader reader, bool sourceMayBeDeleted) {
  readers_[kind] = ImportReaderEntry{std::move(reader), sourceMayBeDeleted};
}

void ImportReaderRegistry::Unregister(int kind) { readers_.erase(kind); }

const ImportReaderEntry* ImportReaderRegistry::Find(int kind) const {
  const auto found = readers_.find(kind);
  return found == readers_.end() || !found->second.Read ? nullptr : &found->second;
}

ImportReaderRegistry& ImportReaderRegistry::Program() {
  static ImportReaderRegistry registry = [] {
    ImportReaderRegistry built;
    RegisterBuiltInReaders(built);
    return built;
  }();
  return registry;
}

void ImportReaderRegistry::RegisterBuiltInReaders(ImportReaderRegistry& registry) {
  for (const ImportKindRow& row : kImportKinds) registry.Register(row.Kind, row.Read, row.SourceMayBeDeleted);
}

// ---- Host defaults -----------------------------------------------------------------------

bool ImportHost::ChangeAbfrage() { return ::ChangeAbfrage(); }

QString ImportHost::ChooseImportFile(const QString& proposedFile) {
  const QString start = proposedFile.isEmpty() ? Options.DeviceFileFolder : proposedFile;
  int filterIndex = LooseSettings.OpenFilterIndex;
  const QString chosen = Dialogs().chooseOpenFileWithFilter(QStringLiteral("Tourdaten Importieren"), start,
                                                            ImportFileFilter(), filterIndex);
  if (!chosen.isEmpty()) LooseSettings.OpenFilterIndex = filterIndex;
  return chosen;
}

void ImportHost::ShowArchive(const QString& file) { Q_UNUSED(file); }

void ImportHost::AfterProfileLoaded(const QString& fileName, bool addToHistory) {
  Q_UNUSED(fileName);
  Q_UNUSED(addToHistory);
  MainWindow().AfterProfileLoaded();
}

bool ImportHost::SelectGpsTracks(ImportContext& context, int requestedKind) {
  context.Tracks.clear();
  // CRS, HST and TCX files are listed and chosen here; the GPX and PCX5
  // readers list and ask for their tracks themselves.
  if (requestedKind != GpsFileKind::Crs && requestedKind != GpsFileKind::Hst && requestedKind != GpsFileKind::Tcx)
    return true;
  // Listed from the lines the readers read, decoded as they decode them, so
  // that names with umlauts come back as the keys the readers take.
  GpsLines lines = XmlTagLinesOf(context);
  return ::SelectGpsTracks(lines, requestedKind, context.Tracks, context.DetectedKind, context.FileName);
}

bool ImportHost::SmoothingEditorAvailable() const { return ::SmoothingEditorAvailable(); }

void ImportHost::RunSmoothingEditor(int powerOrigin) {
  ::RunSmoothingEditor(powerOrigin, [this](const QString& fileName) { RefreshAfterSmoothing(fileName); });
}

void ImportHost::RefreshAfterSmoothing(const QString& fileName) { MainWindow().AfterProfileLoaded(); }

void ImportHost::ShowTrackPreview() {
  // The coordinate list comes from the readers' own painter, so every line
  // reads; a line that does not is no reason to fail a finished import.
  try {
    LoadCoordinateListPoints(true, nullptr);
  } catch (...) {
  }
}

// ---- Dispatcher ------------------------------------------------------------------------------

ImportDispatcher::ImportDispatcher(ImportHost& host, const ImportReaderRegistry& registry)
    : host_(host), registry_(registry) {}

bool ImportDispatcher::Import(bool addToHistory, bool useGivenName, bool allowDeleteSource, bool noProfileLoad,
                              bool interactive, const QString& sampleName) {
  return Import(ImportRequest{addToHistory, useGivenName, allowDeleteSource, noProfileLoad, interactive, sampleName});
}

bool ImportDispatcher::Import(const ImportRequest& request) {
  lastKind_ = -1;
  // Readers and the unpacking set their cursors; every way out ends with the
  // default one.
  struct DefaultCursorOnExit {
    ~DefaultCursorOnExit() { MainWindow().SetCursor(CursorShape::Default); }
  } cursor;

  MainWindow().SetProfileRedrawn(true);
  // The loaded recording's path, before the way in named the file to read
  // in Options.ProfilePath: a file that is refused gives it back.
  QString pathBefore;
  const bool namedByCaller = TakeImportPathBefore(pathBefore);
  // Taken before the save question: saving the edited tour points
  // Options.ProfilePath at the file just written.
  const QString givenFile = Options.ProfilePath;
  // Until the named file is read, the loaded tour is still the file it came
  // from: the question's "Ja" writes that file (the one the user opened or
  // chose), not a copy in the profile folder.
  const bool putBack = request.UseGivenName && namedByCaller;
  if (putBack) Options.ProfilePath = pathBefore;
  const QString loadedPath = Options.ProfilePath;
  if (!host_.ChangeAbfrage()) return false;
  if (Options.ProfilePath != loadedPath)
    pathBefore = Options.ProfilePath;  // the save wrote the loaded tour there
  else if (!putBack)
    pathBefore = givenFile;

  QString file;
  if (request.UseGivenName) {
    file = givenFile;
    Options.ProfilePath = givenFile;
  } else {
    QString proposed;
    if (!request.SampleName.isEmpty()) {
      const QString sample = QCoreApplication::applicationDirPath() + QStringLiteral("/samples/") + request.SampleName;
      if (QFileInfo::exists(sample)) proposed = sample;
    }
    file = host_.ChooseImportFile(proposed);
    if (file.isEmpty()) return false;
    if (UpperExtension(file) == QStringLiteral(".ZIP")) {
      host_.ShowArchive(file);
      MainWindow().ProcessEvents();
      return false;
    }
  }

  if (file.isEmpty() || !FileOrPatternExists(file)) {
    Options.ProfilePath = pathBefore;
    return false;
  }

  const QString ext = UpperExtension(file);
  if (ext == QStringLiteral(".DAT") || ext == QStringLiteral(".DAZ") || ext == QStringLiteral(".HRZ")) {
    const int zipKind = ZipFileKind(file);
    if (zipKind >= 0 && zipKind <= 2) host_.ImportRawData(zipKind, file);
    return false;
  }

  return Dispatch(request, file, pathBefore);
}

bool ImportDispatcher::HasReaderFor(int kind) const {
  // A TCX file may hold a course, read by the course reader.
  if (kind == ImportKind::Tcx) return registry_.Has(ImportKind::Tcx) || registry_.Has(ImportKind::Crs);
  return registry_.Has(kind);
}

ImportReaderResult ImportDispatcher::RunReader(int kind, ImportContext& context) const {
  const ImportReaderEntry* entry = registry_.Find(kind);
  return entry ? entry->Read(context) : ImportReaderResult::NotLoaded;
}

bool ImportDispatcher::ChooseTracks(ImportContext& context, int requestedKind) {
  context.Tracks.clear();
  context.DetectedKind = 0;
  if (host_.SelectGpsTracks(context, requestedKind)) return true;
  // The user cancelled knowingly: no failure message follows.
  context.Tracks.clear();
  context.ShowMessage = false;
  return false;
}

namespace {

// The reason and line of a conversion failure go to the log; the user sees
// the fixed error box.
void LogImportFailure(const QString& file, const ImportContext& context) {
  const QString reason = context.FailureReason.isEmpty() ? QStringLiteral("ohne Angabe") : context.FailureReason;
  if (context.FailureLine > 0)
    qWarning("Import %s: Zeile %d: %s", qUtf8Printable(QDir::toNativeSeparators(file)), context.FailureLine,
             qUtf8Printable(reason));
  else
    qWarning("Import %s: %s", qUtf8Printable(QDir::toNativeSeparators(file)), qUtf8Printable(reason));
}

// The whole text through the tag breaker and back into lines (lines in
// memory; a stream of the file gives them broken already).
void BreakIntoTagLines(ImportContext& context, bool keepComments) {
  if (context.LineSource.Streamed()) return;
  QStringList& lines = context.Lines;
  const QString text = StringListText(lines);
  lines = TextToStringList(keepComments ? BreakTagLinesNoComment(text) : BreakTagLines(text));
}

int AskStartAltitude(bool interactive) {
  if (!interactive) return 0;
  QString text = QStringLiteral("0");
  Dialogs().inputText(QStringLiteral("Starthöhe zuweisen"), QStringLiteral("Starthöhe eingeben"), text);
  return StrToIntDef(text, 0);
}

// The member of a ".kmz" or ".ste" archive replaces the lines; without one
// the archive's own bytes stay, and the reader rejects them. False when the
// member is refused for its size (which is reported).
bool ReadArchiveMember(ImportContext& context, const QString& mask, bool asLines) {
  QByteArray member;
  QString refusal;
  if (!UnpackFirstMember(context.FileName, mask, member, &refusal)) {
    if (refusal.isEmpty()) {
      // No member: the file's own bytes go to the reader, which rejects them.
      if (ReadImportBytes(context.FileName, -1, context.Bytes) == ImportReadStop::TooLarge) {
        PlayWaveResource(10);
        Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"), ImportTooLargeText(context.FileName));
        return false;
      }
      context.Lines = TextToList(context.Bytes);
      return true;
    }
    PlayWaveResource(10);
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("\rDas Archiv ") + QDir::toNativeSeparators(context.FileName) +
                              QStringLiteral(" wird nicht importiert:\r\n") + refusal);
    return false;
  }
  context.Bytes = member;
  // The KML reader reads the member's lines as a stream; a line list of them
  // would cost many times their size.
  context.Lines = asLines ? TextToList(member) : QStringList();
  return true;
}

// Kinds whose readers refuse a file of more lines than samples allowed:
// reading stops right after that many.
bool CountsEveryLine(int kind) {
  switch (kind) {
    case ImportKind::Trp:
    case ImportKind::RecordTable:
    case ImportKind::ColumnText0:
    case ImportKind::ColumnText1:
    case ImportKind::ColumnText2:
    case ImportKind::ColumnText3:
    case ImportKind::ColumnText4:
    case ImportKind::Pcx5:
    case ImportKind::Ovl:
    case ImportKind::SuuntoX6hr:
    case ImportKind::Fugawi:
    case ImportKind::FugawiNoGps:
    case ImportKind::CmFile:
    case ImportKind::CourseHeader:
    case ImportKind::Kml:
      return true;
    default:
      return false;
  }
}

// Kinds whose readers read their lines as a stream: they take them by index
// in order, looking back or ahead a few lines at most (or starting once more
// from the top).
bool ReadsLinesAsStream(int kind) {
  switch (kind) {
    case ImportKind::Trp:
    case ImportKind::RecordTable:
    case ImportKind::ColumnText0:
    case ImportKind::ColumnText1:
    case ImportKind::ColumnText2:
    case ImportKind::ColumnText3:
    case ImportKind::ColumnText4:
    case ImportKind::IBikeCsv:
    case ImportKind::PolarHrm:
    case ImportKind::SuuntoSdf:
    case ImportKind::SuuntoX6hr:
    case ImportKind::CourseHeader:
    case ImportKind::CmFile:
    case ImportKind::FugawiNoGps:
      return true;
    default:
      return false;
  }
}

ImportReadStop StopOf(ImportLines::Count count) {
  switch (count) {
    case ImportLines::Count::Complete:
      return ImportReadStop::Complete;
    case ImportLines::Count::TooManyLines:
      return ImportReadStop::TooManyLines;
    case ImportLines::Count::TooLarge:
      return ImportReadStop::TooLarge;
    case ImportLines::Count::Unreadable:
      break;
  }
  return ImportReadStop::Unreadable;
}

// What the kind's reader reads: the file's lines, its bytes (the XML
// readers) or nothing of the file itself (archives, binary logs). False,
// after the message, when the file is beyond what an import may hold.
bool ReadImportInput(int kind, ImportContext& context) {
  const QString ext = UpperExtension(context.FileName);
  // Archives give their member, the HACtronic reader reads the binary file.
  if ((kind == ImportKind::Kml && ext == QStringLiteral(".KMZ")) || kind == ImportKind::SuuntoSte ||
      kind == ImportKind::HacTronic)
    return true;
  const int maxLines = CountsEveryLine(kind) ? MaxSamples : kImportLineLimit;
  ImportReadStop stop = ImportReadStop::Complete;
  if (IsXmlImportKind(kind)) {
    // The XML readers read the tag lines as a stream: counted here, made
    // again as the reader (and the track listing) goes through them.
    ImportLines::Count count = ImportLines::Count::Complete;
    const XmlLineReader reader = kind == ImportKind::Kml        ? XmlLineReader::Kml
                                 : kind == ImportKind::SigmaSlf ? XmlLineReader::SigmaLog
                                 : kind == ImportKind::Gpx      ? XmlLineReader::Gpx
                                                                : XmlLineReader::Other;
    context.LineSource = XmlImportLinesOfFile(reader, context.FileName, &count);
    // The first lines told the kind; the stream gives every line now (one
    // of them may be as long as the file).
    context.Lines.clear();
    stop = StopOf(count);
  } else if (ReadsLinesAsStream(kind)) {
    // Counted here, read by the reader as it goes; the list keeps the
    // first lines only.
    ImportLines::Count count = ImportLines::Count::Complete;
    context.LineSource = ImportLines::FromFile(context.FileName, maxLines, kImportTextLimit, &count);
    stop = StopOf(count);
  } else {
    stop = ReadImportLines(context.FileName, maxLines, context.Lines);
  }
  switch (stop) {
    case ImportReadStop::Complete:
    case ImportReadStop::Unreadable:
      return true;
    case ImportReadStop::TooManyLines:
      // Its reader refuses the one line too many itself, with its own report.
      if (CountsEveryLine(kind)) return true;
      context.Lines.clear();
      context.LineSource = ImportLines();
      context.Bytes.clear();
      WarnSampleLimit();
      return false;
    case ImportReadStop::TooLarge:
      context.Lines.clear();
      context.LineSource = ImportLines();
      context.Bytes.clear();
      PlayWaveResource(10);
      Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"), ImportTooLargeText(context.FileName));
      return false;
  }
  return true;
}

}  // namespace

ImportReaderResult ImportDispatcher::ReadKind(int kind, const ImportRequest& request, ImportContext& context) {
  const ImportKindRow* row = ImportKindRowOf(kind);
  if (!row) return RunReader(kind, context);
  switch (row->Preparation) {
    case ImportPreparation::None:
      break;
    case ImportPreparation::EmptyLines:
      context.Lines.clear();
      break;
    case ImportPreparation::AskStartAltitude:
      context.StartAltitude = AskStartAltitude(request.Interactive);
      break;
    case ImportPreparation::TagLines:
      BreakIntoTagLines(context, false);
      break;
    case ImportPreparation::TagLinesKeepComments:
      BreakIntoTagLines(context, true);
      break;
    case ImportPreparation::KmzMember:
      if (UpperExtension(context.FileName) == QStringLiteral(".KMZ")) {
        if (!ReadArchiveMember(context, QStringLiteral("*.kml"), false)) {
          context.ShowMessage = false;
          return ImportReaderResult::NotLoaded;
        }
        // The member is read as the plain file is: its lines as they come.
        const QByteArray member = std::exchange(context.Bytes, QByteArray());
        ImportLines::Count count = ImportLines::Count::Complete;
        context.LineSource = KmlDocumentLines(
            [&member](XmlTagLineOptions options, ImportLines::Count* how) {
              return XmlTagLinesOfBytes(member, MaxSamples, options, how);
            },
            &count);
      }
      break;
    case ImportPreparation::SteMember:
      if (!ReadArchiveMember(context, QStringLiteral("*.xml"), true)) {
        context.ShowMessage = false;
        return ImportReaderResult::NotLoaded;
      }
      break;
  }
  if (row->TrackChooserKind >= 0 && !ChooseTracks(context, row->TrackChooserKind)) return ImportReaderResult::NotLoaded;
  if (row->NeedsChosenTrack && context.Tracks.isEmpty()) return ImportReaderResult::NotLoaded;
  if (kind == ImportKind::Tcx) return ReadTrainingCenterFile(context);
  return RunReader(kind, context);
}

ImportReaderResult ImportDispatcher::ReadTrainingCenterFile(ImportContext& context) {
  // No course listed: the history reader, which lists its activities itself.
  if (context.Tracks.isEmpty()) {
    const ImportReaderResult history = RunReader(ImportKind::Tcx, context);
    if (history == ImportReaderResult::NotLoaded && context.NoTrack == 0) context.NoTrack = 1;
    return history;
  }
  if (context.DetectedKind == 2) return RunReader(ImportKind::Crs, context);
  if (context.DetectedKind == 3) return RunReader(ImportKind::Tcx, context);
  return ImportReaderResult::NotLoaded;
}

bool ImportDispatcher::Dispatch(const ImportRequest& request, const QString& file, const QString& pathBefore) {
  MainWindowServices& window = MainWindow();
  // One read at a time: the readers let events through while they read, and
  // a second import started meanwhile would take over (and free) the records
  // the first one is still reading into.
  if (RefusedWhileFileIsRead()) {
    Options.ProfilePath = pathBefore;
    return false;
  }
  // From the first change to the records: the events let through below
  // already find a read in progress.
  std::optional<FileReadScope> reading(std::in_place);
  // A file beyond the sample limit gets one message, once its outcome is
  // known: what was loaded of it, or that nothing was.
  const SampleLimitNote limit;
  // Read into a recording of its own: a refused file leaves the loaded tour,
  // its chart, figures, title and file name as they were, so that a save
  // afterwards writes that tour.
  std::optional<FreshRecording> fresh(std::in_place);
  fresh->KeepProfilePath(pathBefore);
  MakeFree();
  Options.RecordingLoaded = false;
  Options.TimeAxis = false;
  window.ProcessEvents();

  ImportContext context;
  context.FileName = file;
  context.Interactive = request.Interactive;
  // The first lines tell the kind; the rest is read for the kind's reader
  // only, as a stream that stops where the file exceeds what it may hold.
  bool cutLines = false;
  ReadImportKindLines(file, context.Lines, cutLines);

  const QString ext = UpperExtension(file);
  const bool emptyText = context.Lines.size() <= 2 && context.Lines.join(QString()).isEmpty() &&
                         ext != QStringLiteral(".KMZ") && ext != QStringLiteral(".KVQ") &&
                         ext != QStringLiteral(".CRP");

  int kind = ImportKind::Unknown;
  bool read = false;
  if (!emptyText) {
    kind = DetectImportKind(file, context.Lines);
    // The XML readers read the file as a stream of their own; any other may
    // take the first lines.
    if (cutLines && !IsXmlImportKind(kind)) ReadFirstLines(file, 3, context.Lines, kImportTextLimit);
    read = HasReaderFor(kind);
    if (read && !ReadImportInput(kind, context)) {
      read = false;
      context.ShowMessage = false;
    }
    if (kind == ImportKind::Unknown || kind == ImportKind::ProfileFile) {
      const QString first = context.Lines.value(0);
      const bool profile = first.contains(QStringLiteral("TrailvexDatas")) || ext == QStringLiteral(".KVQ") ||
                           ext == QStringLiteral(".CRP");
      if (profile && !request.NoProfileLoad) {
        lastKind_ = kind;
        // The loader reads into a recording of its own, and is a read of
        // its own (it may hand the file back to an import).
        fresh.reset();
        reading.reset();
        LoadProfileFile(true, true, file);
        return false;
      }
    }
  }
  lastKind_ = kind;

  bool loaded = false;
  bool errorShown = false;  // an error box told the outcome already
  if (read) {
    ImportReaderResult outcome = ImportReaderResult::Failed;
    QString sourceChanged;
    try {
      struct ReadEnds {
        std::optional<FileReadScope>& reading;
        ~ReadEnds() { reading.reset(); }
      } readEnds{reading};
      outcome = ReadKind(kind, request, context);
    } catch (const ImportSourceChanged& changed) {
      // Nothing of a file read half before and half after a change stays.
      sourceChanged = changed.Text();
      outcome = ImportReaderResult::NotLoaded;
      context.ShowMessage = false;
    } catch (const std::exception& error) {
      outcome = ImportConversionFailed(context, QString::fromStdString(error.what()));
    } catch (...) {
      outcome = ImportConversionFailed(context, QStringLiteral("unbekannter Fehler"));
    }
    loaded = outcome == ImportReaderResult::Loaded;
    if (loaded) {
      if (RecordingInfo) KeepMaximumAtTheAverages(*RecordingInfo);
      fresh->TakeOver();
      Options.RecordingLoaded = true;
    } else {
      fresh.reset();
    }
    if (!sourceChanged.isEmpty()) {
      window.HideProgress();
      PlayWaveResource(10);
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), sourceChanged);
      errorShown = true;
    }
    if (outcome == ImportReaderResult::Failed) {
      LogImportFailure(file, context);
      window.HideProgress();
      PlayWaveResource(10);
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QString::fromUtf8(kImportConvertFailedText));
      // The error box was the report; no second message follows.
      context.ShowMessage = false;
      errorShown = true;
    }
    const ImportReaderEntry* entry = registry_.Find(kind);
    if (loaded && entry && entry->SourceMayBeDeleted && request.AllowDeleteSource && Options.DeleteAfterImport)
      QFile::remove(file);
    // GPS course and history files get a dated profile name.
    const ImportKindRow* row = ImportKindRowOf(kind);
    if (loaded && row && row->DatedProfileName)
      context.ProposedName = QStringLiteral("GPS_") + DatedFileName(QStringLiteral(".kvq"));
  } else {
    fresh.reset();
  }
  // The records are the loaded tour's again, or the new one's.
  reading.reset();

  if (!loaded) {
    if (limit.Met()) {
      // In place of any other message: the limit is why nothing loaded.
      if (!errorShown) {
        window.HideProgress();
        PlayWaveResource(10);
        Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"), SampleLimitOutcomeText(0));
      }
    } else if (context.ShowMessage && request.Interactive) {
      PlayWaveResource(10);
      Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                            context.NoTrack != 0 ? QString::fromUtf8(kImportNoTrackText)
                                                 : UnknownFormatText(file, kind));
    }
    return false;
  }

  profileName_ = UniqueProfileFileName(context.ProposedName.isEmpty() ? file : context.ProposedName);
  // The recent list names the file that was read: the profile name is only
  // proposed, no file carries it until the recording is saved.
  host_.AfterProfileLoaded(profileName_, false);
  if (request.AddToHistory && QFileInfo(file).isFile())
    MainWindow().AddToRecentFiles(QFileInfo(file).absoluteFilePath());
  if (limit.Met()) {
    PlayWaveResource(10);
    Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"), SampleLimitOutcomeText(LastSample + 1));
  }

  if (!host_.BatchRunning()) {
    // Without the editor window there is nothing to offer, nor to advise on.
    if (host_.SmoothingEditorAvailable() && RecordingInfo->Distance > 0.5 && RecordingInfo->Ascent > 0 &&
        IsGpsImportKind(kind) && (Options.AltitudeOptions & 0x02) != 0) {
      if ((Options.HintFlags & 0x04) != 0 && !host_.AssistantRunning()) {
        // The advisor: only its "Nein" switches the hint off; Escape keeps it.
        TMassi advisor;
        const std::uint8_t answer = advisor.Execute(
            QStringLiteral("Der automatische Aufruf des Höhenglättungseditor ist für GPS-Daten aktiviert.\r\r"
                           "Falls Sie den Glättungseditor lieber manuell aufrufen wollen, so können Sie den "
                           "automatischen Aufruf in den Grundeinstellungen\rauf der Registerseite GPS "
                           "(GPS-spezifisch -> Höhenglättungsdialog aufrufen) deaktivieren.\r\r"
                           "Soll diese Hinweismeldung auch zukünftig eingeblendet werden?"),
            true);
        if (answer == kAdvisorNo) Options.HintFlags = static_cast<quint8>((Options.HintFlags & ~0x04) | 0x08);
      }
      host_.RunSmoothingEditor(Options.PowerOrigin);
      if (Options.PowerOrigin == 1) Options.PowerOrigin = 2;
    }
    if (GPSCoordList.Count() >= 1) host_.ShowTrackPreview();
  }
  return loaded;
}

QString ImportFileFilter() {
  return QStringLiteral(
      "Alle unterstützten Formate|*.hrm;*.tur;*.trp;*.txt;*.dat;*.daz;*.hrz;*.zip;*.hst;*.kvq;"
      "*.crs;*.crp;*.gpx;*.trk;*.sdf;*.kmz;*.kml;*.ste;*.tcx;*.ovl;*.csv;*.slf|"
      "Polar HRM-Dateien (*.hrm)|*.hrm|Ciclo TUR-Dateien (*.tur)|*.tur|"
      "Outbreaker Pro Dateien (*.trp)|*.trp|Text-Exporte (*.txt)|*.txt|"
      "Ciclo Rohdaten (*.dat)|*.dat|Ciclo CM8.x Rohdaten (*.daz)|*.daz|"
      "Polar 'Rohdaten' (*.hrz)|*.hrz|Zip-Dateien (*.zip)|*.zip|"
      "Garmin HST-Dateien (*.hst)|*.hst|Garmin TCX-Dateien (*.tcx)|*.tcx|"
      "CRS-Dateien (*.crs)|*.crs|GPX-Dateien (*.gpx)|*.gpx|PCX5-Dateien (*.trk)|*.trk|"
      "OVL-Dateien (*.ovl)|*.ovl|Sigma SLF-Dateien (*.slf)|*.slf|"
      "Suunto T6 SDF-Dateien (*.sdf)|*.sdf|Suunto T6 STE-Dateien (*.ste)|*.ste|"
      "Google Earth Dateien (*.kml;*.kmz)|*.kml;*.kmz|iBike CSV-Dateien (*.csv)|*.csv");
}

bool RunProgramImport(bool addToHistory, bool useGivenName, bool allowDeleteSource, bool noProfileLoad,
                      bool interactive, const QString& sampleName) {
  ImportHost host;
  ImportDispatcher dispatcher(host);
  return dispatcher.Import(addToHistory, useGivenName, allowDeleteSource, noProfileLoad, interactive, sampleName);
}

// ---- The main window's import service ----------------------------------------------

bool TFormTrailvex::Import(bool addToHistory, bool useGivenName, bool allowDeleteSource, bool noProfileLoad,
                           bool interactive, const QString& sampleName) {
  if (!importDispatcher_) return false;
  return importDispatcher_->Import(addToHistory, useGivenName, allowDeleteSource, noProfileLoad, interactive,
                                   sampleName);
}
