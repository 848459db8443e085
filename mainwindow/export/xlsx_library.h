#pragma once
// The spreadsheet library libxlsxwriter, loaded on first use.
//
// libxlsxwriter packs its workbooks with the minizip library, whose function
// names (zipOpen, zipOpenNewFileInZip4_64, ...) the Qt zip library QuaZip
// exports as well, with an I/O layer of its own. Linked into the program,
// the workbook's zip calls would bind to QuaZip's functions and crash. So
// the library is opened at run time with its own dependencies bound first.

#include <xlsxwriter.h>

struct XlsxLibrary {
  decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
  decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
  decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
  decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
  decltype(&::workbook_close) workbook_close = nullptr;
  decltype(&::lxw_strerror) lxw_strerror = nullptr;
};

// The library's functions; null when it cannot be loaded (the program then
// cannot write workbooks). Loaded once, kept for the program's run; each
// call also hands the library the program's environment as it is now, so
// call it before each use.
const XlsxLibrary* LoadXlsxLibrary();
