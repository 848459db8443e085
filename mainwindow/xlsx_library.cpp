#include "mainwindow/xlsx_library.h"

#include <QLibrary>

namespace {

template <typename Function>
bool Resolve(QLibrary& library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library.resolve(name));
  return function != nullptr;
}

XlsxLibrary* Open() {
  // The name the build found first, then the plain library name.
  static QLibrary handle;
  bool loaded = false;
  for (const QString& name : {QStringLiteral(TRAILVEX_XLSXWRITER_LIBRARY), QStringLiteral("xlsxwriter")}) {
    handle.setFileName(name);
    // Deep binding: the library and its dependencies (its own zip code)
    // answer their symbol look-ups before the program's zip library, which
    // exports the same names.
    handle.setLoadHints(QLibrary::DeepBindHint | QLibrary::ResolveAllSymbolsHint);
    loaded = handle.load();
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
  handle.unload();
  return nullptr;
}

}  // namespace

const XlsxLibrary* LoadXlsxLibrary() {
  static const XlsxLibrary* library = Open();
  return library;
}
