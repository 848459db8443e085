#include "mainwindow/export/xlsx_library.h"

#include <QLibrary>

#if defined(__linux__)
#include <dlfcn.h>
#include <unistd.h>
#endif

// libxlsxwriter's zip code (minizip) exports the same function names as the
// program's zip library (QuaZip), whose variants take other arguments; once
// any other library has loaded minizip into the program, even deep binding
// lets minizip's own calls land in QuaZip. On Linux the library is therefore
// loaded into a link-map namespace of its own, with its own copies of its
// dependencies; elsewhere it is loaded with deep binding.

// That namespace has a C library of its own, whose environment is the
// program's as it was when the library was loaded: its getenv() reads that
// array of the program's environment even after the program's setenv() has
// moved the array and freed the old one (the web map's engine sets a variable
// as it starts), and the library asks for TMPDIR as it packs a workbook.
// So before each use it gets the program's environment as it is then.

namespace {

#if defined(__linux__)
char*** g_libraryEnvironment = nullptr;
#endif

class LoadedLibrary {
 public:
  bool Load(const QString& name) {
#if defined(__linux__)
    handle_ = dlmopen(LM_ID_NEWLM, name.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return false;
    // The variable of the namespace's own C library, a dependency of the
    // library.
    g_libraryEnvironment = static_cast<char***>(dlsym(handle_, "__environ"));
    if (!g_libraryEnvironment) g_libraryEnvironment = static_cast<char***>(dlsym(handle_, "environ"));
    return true;
#else
    library_.setFileName(name);
    library_.setLoadHints(QLibrary::DeepBindHint | QLibrary::ResolveAllSymbolsHint);
    return library_.load();
#endif
  }
  void* Resolve(const char* symbol) {
#if defined(__linux__)
    return handle_ ? dlsym(handle_, symbol) : nullptr;
#else
    return reinterpret_cast<void*>(library_.resolve(symbol));
#endif
  }
  void Unload() {
#if defined(__linux__)
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    g_libraryEnvironment = nullptr;
#else
    library_.unload();
#endif
  }

 private:
#if defined(__linux__)
  void* handle_ = nullptr;
#else
  QLibrary library_;
#endif
};

template <typename Function>
bool Resolve(LoadedLibrary& library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library.Resolve(name));
  return function != nullptr;
}

XlsxLibrary* Open() {
  static LoadedLibrary handle;
  bool loaded = false;
  // The name the build found, then the library's plain file names.
  for (const QString& name : {QStringLiteral(TRAILVEX_XLSXWRITER_LIBRARY), QStringLiteral("libxlsxwriter.so.4"),
                              QStringLiteral("libxlsxwriter.so"), QStringLiteral("xlsxwriter")}) {
    loaded = handle.Load(name);
    if (loaded) break;
  }
  if (!loaded) return nullptr;
  static XlsxLibrary library;
  if (Resolve(handle, "workbook_new_opt", library.workbook_new_opt) &&
      Resolve(handle, "workbook_add_worksheet", library.workbook_add_worksheet) &&
      Resolve(handle, "worksheet_write_string", library.worksheet_write_string) &&
      Resolve(handle, "worksheet_write_number", library.worksheet_write_number) &&
      Resolve(handle, "workbook_close", library.workbook_close) &&
      Resolve(handle, "lxw_strerror", library.lxw_strerror))
    return &library;
  handle.Unload();
  return nullptr;
}

}  // namespace

const XlsxLibrary* LoadXlsxLibrary() {
  static const XlsxLibrary* library = Open();
#if defined(__linux__)
  if (library && g_libraryEnvironment) *g_libraryEnvironment = environ;
#endif
  return library;
}
