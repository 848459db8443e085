#pragma once
// The one road by which an outside recording becomes the loaded recording
// (TFormTrailvex.Import): the save question, the choice of the file, the kind
// of the file by its extension and first lines, the reader of that kind, and
// the refresh of the main window afterwards.
//
// Readers are looked up in a registry by kind, so readers of further formats
// plug in without touching the dispatcher. A kind without a registered reader
// ends as an unknown format, before the steps that prepare its reader (which
// would ask the user in vain). The reader of kind 22 also reads the courses
// of TCX files, that of kind 27 their histories.

#include "model/import_reader.h"
#include "model/main_window_services.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

// Import kinds (the numbers the old program used; they travel into the
// settings and the GPS follow-ups).
namespace ImportKind {
inline constexpr int Unknown = 0;
inline constexpr int Trp = 1;
inline constexpr int FugawiNoGps = 2;
inline constexpr int RecordTable = 3;
inline constexpr int HacTronic = 4;
inline constexpr int PolarHrm = 5;
inline constexpr int ColumnText0 = 6;  // "JVQTextimport Typ0"
inline constexpr int ColumnText1 = 7;  // "0,"
inline constexpr int ColumnText2 = 8;  // "Zeit:" / "Fahrzeit:"
inline constexpr int ColumnText3 = 9;  // "Strecken"
inline constexpr int SuuntoX6hr = 10;
inline constexpr int ColumnText4 = 11;  // "Strecke"
inline constexpr int CourseHeader = 12;
inline constexpr int Gpx = 13;
inline constexpr int Pcx5 = 14;
inline constexpr int SuuntoSdf = 16;
inline constexpr int Fugawi = 17;
inline constexpr int Kml = 18;
inline constexpr int Crs = 22;
inline constexpr int SuuntoSte = 23;
inline constexpr int Hst = 24;
inline constexpr int Ovl = 26;
inline constexpr int Tcx = 27;
inline constexpr int IBikeCsv = 28;
inline constexpr int CmFile = 29;
inline constexpr int SigmaSlf = 30;
inline constexpr int ProfileFile = 60;
}  // namespace ImportKind

// How the dispatcher prepares a kind's input before its reader runs.
enum class ImportPreparation {
  None,
  EmptyLines,            // the reader reads the file itself
  AskStartAltitude,      // "Starthöhe zuweisen" (0 when not interactive)
  TagLines,              // the text broken at every "><"
  TagLinesKeepComments,  // the same, comments left whole
  KmzMember,             // a ".kmz": the bytes of its "*.kml" member
  SteMember,             // the lines of the archive's "*.xml" member
};

// One row of the dispatcher's table: a kind, its reader and what the steps
// around the reader need to know of it.
struct ImportKindRow {
  int Kind = 0;
  ImportReaderFunction Read = nullptr;
  ImportPreparation Preparation = ImportPreparation::None;
  // The track chooser's kind (11 GPX, 10 PCX5, 0 CRS, 1 HST, 2 TCX); -1: no
  // choice before the reader.
  int TrackChooserKind = -1;
  // Without a chosen track the file stays unloaded (CRS, HST).
  bool NeedsChosenTrack = false;
  // The reader decodes the file's bytes by the encoding the file declares.
  bool XmlBytes = false;
  // A GPS recording: the altitude smoothing offer follows the import.
  bool GpsRecording = false;
  // The source may be deleted after a successful read (setting "IML").
  bool SourceMayBeDeleted = false;
  // The new profile gets a dated "GPS_" name instead of the source's.
  bool DatedProfileName = false;
};

// The row of a kind; nullptr for kinds without a reader of their own
// (unknown files, profile files).
const ImportKindRow* ImportKindRowOf(int kind);

// The kind of a file from its name and its lines, by the fixed order of tests
// (the extension tests of profile, SLF, KMZ/KML and STE files first, then the
// first lines, then the remaining extensions).
int DetectImportKind(const QString& fileName, const QStringList& lines);
// The texts the kind is told by wherever they stand in the first line (those
// tests look for them in all of it), "TrailvexDatas" of a profile file too.
const QStringList& ImportKindMarks();
// The first three lines as the kind is told from them, within what an
// import reads: a first line of megabytes (a GPX file written on one line)
// comes as its first 64 K characters and the marks it holds
// (ReadFirstLineHeads), so it is not held whole to tell the kind. Cut tells
// that a line came so; a reader that takes the first lines gets them whole.
bool ReadImportKindLines(const QString& file, QStringList& lines, bool& cut);

// True when the kinds belongs to the GPS recordings that get the altitude
// smoothing offer after the import.
bool IsGpsImportKind(int kind);

// True for the XML kinds, whose readers decode the file's bytes by the
// encoding the file declares.
bool IsXmlImportKind(int kind);

struct ImportReaderEntry {
  ImportReader Read;
  // The source may be deleted after a successful read (setting "IML").
  bool SourceMayBeDeleted = false;
};

// Readers by kind. The program's registry starts with the readers of profile
// files' neighbours that exist: TRP, record tables, Polar HRM, the five column
// layouts and iBike CSV.
class ImportReaderRegistry {
 public:
  void Register(int kind, ImportReader reader, bool sourceMayBeDeleted = false);
  void Unregister(int kind);
  const ImportReaderEntry* Find(int kind) const;
  bool Has(int kind) const { return Find(kind) != nullptr; }

  // The registry the program uses.
  static ImportReaderRegistry& Program();
  // Registers the built-in readers.
  static void RegisterBuiltInReaders(ImportReaderRegistry& registry);

 private:
  std::map<int, ImportReaderEntry> readers_;
};

// The main window's side of an import. The defaults are the program's own
// behaviour; the main window or a test overrides what it provides.
class ImportHost {
 public:
  virtual ~ImportHost() = default;
  // The save question; false when cancelled.
  virtual bool ChangeAbfrage();
  // The open dialog "Tourdaten Importieren" in the device-file folder, or on
  // proposedFile; empty when cancelled. It opens with the filter last chosen
  // (LooseSettings.OpenFilterIndex) and keeps the one the user ends with.
  virtual QString ChooseImportFile(const QString& proposedFile);
  // The archive viewer for a ".zip" file (modal). It unpacks into a folder of
  // its own.
  virtual void ShowArchive(const QString& file);
  // The raw-data imports of ".dat", ".daz", ".hrz" files: kind 0 Ciclo memory
  // image, 1 CM raw data, 2 Polar raw data. The program's own is linked in
  // app/: the raw-data room lies above the import.
  virtual void ImportRawData(int zipKind, const QString& file);
  // TFormTrailvex.AfterProfileLoaded(fileName, addToHistory, resetAxisStep).
  virtual void AfterProfileLoaded(const QString& fileName, bool addToHistory);
  virtual bool BatchRunning() const { return false; }
  virtual bool AssistantRunning() const { return false; }
  // The track chooser SelectGpsTracks: lists the tracks of context's file
  // for requestedKind (ListTracksInFile; 11 GPX, 10 PCX5, 0 CRS, 1 HST, 2 TCX)
  // into context.Tracks with the kind it detected in context.DetectedKind.
  // With none listed: true, no tracks. Otherwise the track selection window
  // TFormGPSRo: true with its SelectedTracks after OK, false on any other
  // close. It may give context.Lines the lines the listing changed. The
  // default lists CRS, HST and TCX files; the GPX and PCX5 readers list and
  // ask for their tracks themselves.
  virtual bool SelectGpsTracks(ImportContext& context, int requestedKind);
  // Whether the altitude smoothing editor can be shown; the offer after a GPS
  // import is made only then.
  virtual bool SmoothingEditorAvailable() const;
  // The altitude smoothing editor (TFormTrailvex.RunSmoothingEditor).
  virtual void RunSmoothingEditor(int powerOrigin);
  // The refresh after smoothing: AfterProfileLoaded(fileName, false, false).
  virtual void RefreshAfterSmoothing(const QString& fileName);
  // The track preview of GPSCoordList.
  virtual void ShowTrackPreview();
};

// The arguments of TFormTrailvex.Import, in its order.
struct ImportRequest {
  bool AddToHistory = true;
  bool UseGivenName = true;
  bool AllowDeleteSource = false;
  bool NoProfileLoad = false;
  bool Interactive = true;
  QString SampleName;
};

class ImportDispatcher {
 public:
  explicit ImportDispatcher(ImportHost& host, const ImportReaderRegistry& registry = ImportReaderRegistry::Program());

  // True only when a reader delivered a recording. The file is
  // Options.ProfilePath with UseGivenName, else the one chosen in the dialog.
  bool Import(const ImportRequest& request);
  bool Import(bool addToHistory, bool useGivenName, bool allowDeleteSource, bool noProfileLoad, bool interactive,
              const QString& sampleName);

  // The kind the last call detected (-1 when it stopped before).
  int LastKind() const { return lastKind_; }
  // The name under which the new profile will be saved (the open dialog's
  // file name afterwards).
  QString ProfileName() const { return profileName_; }

 private:
  // pathBefore: the loaded recording's Options.ProfilePath, given back when
  // the file is refused.
  bool Dispatch(const ImportRequest& request, const QString& file, const QString& pathBefore);
  bool HasReaderFor(int kind) const;
  // The steps before the reader of the kind, then the reader.
  ImportReaderResult ReadKind(int kind, const ImportRequest& request, ImportContext& context);
  ImportReaderResult RunReader(int kind, ImportContext& context) const;
  // A TCX file: its courses (course reader) or its history.
  ImportReaderResult ReadTrainingCenterFile(ImportContext& context);
  // The host's track chooser; when the user cancelled, no tracks and no
  // failure message.
  bool ChooseTracks(ImportContext& context, int requestedKind);

  ImportHost& host_;
  const ImportReaderRegistry& registry_;
  int lastKind_ = -1;
  QString profileName_;
};

// The open dialog's filter.
QString ImportFileFilter();

// The messages of the dispatcher.
inline constexpr const char* kImportUnknownFormatText =
    "\rDateiformat unbekannt!\r\rDaten konnten nicht importiert werden.";
inline constexpr const char* kImportNoTrackText =
    "\rKeine Trackdaten gefunden!\r\rDaten konnten nicht importiert werden.";
inline constexpr const char* kImportConvertFailedText =
    "\rError-Code 1103: Profildaten konnten nicht konvertiert werden";

// The program's dispatcher with the default host, for MainWindowServices::Import.
bool RunProgramImport(bool addToHistory, bool useGivenName, bool allowDeleteSource, bool noProfileLoad,
                      bool interactive, const QString& sampleName);
