#pragma once
// The maker's helper libraries ("Pelno.dll" pictures, "Velkor.dll" old-format
// conversions, "Fenwa.dll", "Ostrel.dll", "Kvarn.dll" devices and raw data,
// "Zunder.dll" account test) are our own shared libraries lying beside the
// executable. They are loaded by absolute path for each use and freed right
// after it, never through the system's search path.
//
// Text arguments travel as zero-terminated strings in the file system's
// encoding (they are paths); an empty text is passed as a null pointer.

#include <QByteArray>
#include <QFunctionPointer>
#include <QImage>
#include <QString>
#include <memory>

class QLibrary;

// Handle of the resource library while a picture is taken from it; null
// otherwise (defined with the recording globals, model/recording.h).
extern void* ResourceLibrary;

// Folder the libraries are loaded from; empty restores the executable's folder.
void SetMakerLibraryFolder(const QString& folder);
QString MakerLibraryFolder();

// Absolute path of a library given by its Windows name: only the file name
// counts ("Pelno.dll" -> <folder>/libPelno.so here), found in any case.
QString MakerLibraryPath(const QString& libraryName);

// One use of a maker library: loaded on construction, freed on destruction.
class MakerLibrary {
 public:
  explicit MakerLibrary(const QString& libraryName);
  ~MakerLibrary();
  MakerLibrary(const MakerLibrary&) = delete;
  MakerLibrary& operator=(const MakerLibrary&) = delete;

  bool IsLoaded() const;
  // Null when not loaded or when the export is missing.
  QFunctionPointer Resolve(const char* exportName) const;
  template <typename Function>
  Function ResolveAs(const char* exportName) const {
    return reinterpret_cast<Function>(Resolve(exportName));
  }
  // Opaque handle while loaded (what ResourceLibrary holds), else null.
  void* Handle() const;

 private:
  std::unique_ptr<QLibrary> library_;
};

// Signatures of the exports the wrappers call.
using GetVersProc = int (*)();
using HelperExportProc = int (*)(const char*, const char*, const char*);
using GetResourceDataProc = const unsigned char* (*)(const char* name, int type, int* size);

// "GetVers" of the library; -1 when it cannot be loaded, -32 without the export.
int GetDllVersion(const QString& libraryName);

// Calls exportName(A, B, C) of "Velkor.dll"; 0 after the call (the export's
// own answer is not used), 32 when the library or the export is missing.
int CallHelperDllExport(const QString& A, const QString& B, const QString& C, const QString& exportName);

// The conversion export for a year-balance file: variant 0 "ConvertYearData"
// ("ConvertYearData3" when folder + fileName has exactly 42,801 bytes),
// 1 "ConvertYearData2", 2 "ConvertYearData3"; empty for other variants.
QString YearDataExportName(const QString& fileName, const QString& folder, int variant);
// Calls that export with (fileName, backupName, folder) as CallHelperDllExport
// does; 32 also for an unknown variant.
int ConvertYearDataFile(const QString& fileName, const QString& backupName, const QString& folder, int variant);

// Check before an old users file is converted: false, after the error box,
// when "Velkor.dll" is missing, lacks "GetVers" or is older than 1.05.
bool CheckConversionLibrary();

// Pictures of the resource library: bitmaps ("STAR", "PREW", "LAYER2"...) and
// JPEG data ("BANNER", "FLOGO"). A null image / empty data when the library or
// the picture is missing.
QImage LoadResourceBitmap(const QString& name);
QByteArray LoadResourceJpeg(const QString& name);

// The check at program start: false with the message to show when the
// resource library cannot be loaded or its "GetVers" answers 100 or less.
bool CheckResourceLibraryAtStart(QString* message);
