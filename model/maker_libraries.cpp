/*
 * Each operation here loads a helper library, makes its calls and unloads it again when the local
 * MakerLibrary goes out of scope. Pictures and JPEG data go through ResourceData, conversions
 * through CallHelperDllExport, and version checks through the export "GetVers". Two globals are
 * shared: g_folder, which decides where libraries are looked up, and ResourceLibrary, which is set
 * only while the resource library is in use. Pointers obtained from a library, to functions or
 * data, must not outlive the MakerLibrary they came from.
 */
#include "model/maker_libraries.h"

#include "model/file_utils.h"
#include "platform/dialog_service.h"
#include "platform/path_lookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

namespace {

// Empty means the executable's folder, looked up on each call instead of being stored.
QString g_folder;

// Resource types as the resource library knows them.
constexpr int kBitmapResource = 2;
constexpr int kRawDataResource = 10;

// Both failure codes are negative, so a plain "at least this version" comparison rejects them too.
constexpr int kVersionMissingLibrary = -1;
constexpr int kVersionMissingExport = -32;
constexpr int kHelperMissing = 32;
constexpr qint64 kYearDataVariant3Size = 42801;

const QString kResourceLibrary = QStringLiteral("Pelno.dll");
const QString kConversionLibrary = QStringLiteral("Velkor.dll");

// The extension is cut off before the platform's own is added, so "Pelno" and "Pelno.dll" lead to
// the same file.
QString PlatformFileName(const QString& libraryName) {
  QString base = BareFileName(libraryName);
  if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) base.chop(4);
#if defined(Q_OS_WIN)
  return base + QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
  return QStringLiteral("lib") + base + QStringLiteral(".dylib");
#else
  return QStringLiteral("lib") + base + QStringLiteral(".so");
#endif
}

// An empty text goes as a null pointer, the others in the file system's encoding.
const char* TextArgument(const QByteArray& bytes) { return bytes.isEmpty() ? nullptr : bytes.constData(); }

// Holds ResourceLibrary for the time a picture is taken.
class ResourceLibraryUse {
 public:
  explicit ResourceLibraryUse(const MakerLibrary& library) { ResourceLibrary = library.Handle(); }
  // Sets null instead of restoring an earlier handle, so two uses must not overlap.
  ~ResourceLibraryUse() { ResourceLibrary = nullptr; }
};

QByteArray ResourceData(const QString& name, int type) {
  MakerLibrary library(kResourceLibrary);
  if (!library.IsLoaded() || name.isEmpty()) return {};
  // Declared after library, so it is destroyed first: ResourceLibrary is null again before the
  // library is unloaded.
  ResourceLibraryUse use(library);
  const auto getData = library.ResolveAs<GetResourceDataProc>("GetResourceData");
  if (!getData) return {};
  const QByteArray key = name.toLatin1();
  int size = 0;
  const unsigned char* data = getData(key.constData(), type, &size);
  // A null pointer or a size of 0 or less counts as a missing picture.
  if (!data || size <= 0) return {};
  // A copy: the library's bytes go away when it is freed.
  return QByteArray(reinterpret_cast<const char*>(data), size);
}

}  // namespace

void SetMakerLibraryFolder(const QString& folder) { g_folder = folder; }

QString MakerLibraryFolder() { return g_folder.isEmpty() ? QCoreApplication::applicationDirPath() : g_folder; }

QString MakerLibraryPath(const QString& libraryName) {
  // A relative folder is resolved against the current directory here, so QLibrary gets an absolute
  // path and does not search the system for it.
  const QString folder = QDir(MakerLibraryFolder()).absolutePath();
  return ResolveCaseInsensitive(folder + QLatin1Char('/') + PlatformFileName(libraryName));
}

MakerLibrary::MakerLibrary(const QString& libraryName) {
  const QString path = MakerLibraryPath(libraryName);
  // Only a file that is there: QLibrary would otherwise try other names.
  if (!QFileInfo(path).isFile()) return;
  auto library = std::make_unique<QLibrary>(path);
  // Ownership moves only after a successful load, so a non-null library_ means loaded; IsLoaded,
  // Resolve and Handle rely on this.
  if (library->load()) library_ = std::move(library);
}

MakerLibrary::~MakerLibrary() {
  // Destroying a QLibrary does not unload it, so the explicit call is needed.
  if (library_) library_->unload();
}

bool MakerLibrary::IsLoaded() const { return library_ != nullptr; }

QFunctionPointer MakerLibrary::Resolve(const char* exportName) const {
  return library_ ? library_->resolve(exportName) : nullptr;
}

void* MakerLibrary::Handle() const { return library_.get(); }

int GetDllVersion(const QString& libraryName) {
  MakerLibrary library(libraryName);
  if (!library.IsLoaded()) return kVersionMissingLibrary;
  const auto getVers = library.ResolveAs<GetVersProc>("GetVers");
  if (!getVers) return kVersionMissingExport;
  return getVers();
}

int CallHelperDllExport(const QString& A, const QString& B, const QString& C, const QString& exportName) {
  MakerLibrary library(kConversionLibrary);
  if (!library.IsLoaded() || exportName.isEmpty()) return kHelperMissing;
  const auto function = library.ResolveAs<HelperExportProc>(exportName.toLatin1().constData());
  if (!function) return kHelperMissing;
  // The encoded bytes stay in named locals because TextArgument returns pointers into them, which
  // must remain valid during the call.
  const QByteArray a = QFile::encodeName(A);
  const QByteArray b = QFile::encodeName(B);
  const QByteArray c = QFile::encodeName(C);
  function(TextArgument(a), TextArgument(b), TextArgument(c));
  return 0;
}

QString YearDataExportName(const QString& fileName, const QString& folder, int variant) {
  switch (variant) {
    case 0: {
      // Only variant 0 looks at the file. When it is not found, or has another size, the plain
      // "ConvertYearData" is chosen, so a missing file is not reported here.
      const QString path = ExistingFileAnyCase(IncludeBackslash(folder) + fileName);
      if (!path.isEmpty() && QFileInfo(path).size() == kYearDataVariant3Size) return QStringLiteral("ConvertYearData3");
      return QStringLiteral("ConvertYearData");
    }
    case 1:
      return QStringLiteral("ConvertYearData2");
    case 2:
      return QStringLiteral("ConvertYearData3");
    default:
      return {};
  }
}

int ConvertYearDataFile(const QString& fileName, const QString& backupName, const QString& folder, int variant) {
  const QString exportName = YearDataExportName(fileName, folder, variant);
  if (exportName.isEmpty()) return kHelperMissing;
  // fileName is passed on without the folder, which travels separately as the third argument.
  return CallHelperDllExport(fileName, backupName, folder, exportName);
}

bool CheckConversionLibrary() {
  const int version = GetDllVersion(kConversionLibrary);
  // Version numbers are hundredths: 105 stands for 1.05.
  if (version >= 105) return true;
  const QString reason =
      version == kVersionMissingExport
          ? QStringLiteral("VELKOR.DLL nicht vorhanden! - Bitte aktuelle VELKOR.DLL (Ver. 1.06) installieren.")
          : QStringLiteral("VELKOR.DLL zu alt! - Bitte aktuelle VELKOR.DLL (Ver. 1.06) installieren.");
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                        QStringLiteral("Programm kann nicht ausgeführt werden!\r\r") + reason);
  return false;
}

QImage LoadResourceBitmap(const QString& name) {
  const QByteArray data = ResourceData(name, kBitmapResource);
  if (data.isEmpty()) return {};
  // The image format is detected from the data itself; bytes that cannot be decoded also give a
  // null image.
  return QImage::fromData(data);
}

QByteArray LoadResourceJpeg(const QString& name) { return ResourceData(name, kRawDataResource); }

bool CheckResourceLibraryAtStart(QString* message) {
  MakerLibrary library(kResourceLibrary);
  QString failure;
  if (!library.IsLoaded()) {
    failure = QStringLiteral("Pelno.dll konnte nicht geladen werden!");
  } else {
    ResourceLibraryUse use(library);
    // A library without "GetVers" passes.
    const auto getVers = library.ResolveAs<GetVersProc>("GetVers");
    // An answer of 100 fails and 101 passes.
    if (getVers && getVers() <= 100) failure = QStringLiteral("Falsche Pelno.dll (Version) installiert!");
  }
  // Written on success as well, as an empty text; a null pointer is allowed when only the result
  // matters.
  if (message) *message = failure;
  return failure.isEmpty();
}
