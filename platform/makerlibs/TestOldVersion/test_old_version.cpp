// Test fixture only (not shipped with the program): a maker library whose
// "GetVers" answers 100, one too old for every check. Used in place of the
// conversion library it also offers the conversion exports; each one records
// its call as a file "<export>.called" in the folder given as third text
// (the three texts one per line) and answers 7, a value callers must ignore.

#include <cstdio>
#include <string>

#define MAKER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int RecordCall(const char* exportName, const char* a, const char* b, const char* folder) {
  if (!folder) return 7;
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += exportName;
  path += ".called";
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fprintf(file, "%s\n%s\n%s\n", a ? a : "(null)", b ? b : "(null)", folder);
    std::fclose(file);
  }
  return 7;
}

}  // namespace

MAKER_EXPORT int GetVers() { return 100; }

MAKER_EXPORT int ConvertMVU(const char* a, const char* b, const char* c) { return RecordCall("ConvertMVU", a, b, c); }
MAKER_EXPORT int newformat(const char* a, const char* b, const char* c) { return RecordCall("newformat", a, b, c); }
MAKER_EXPORT int ConvertYearData(const char* a, const char* b, const char* c) {
  return RecordCall("ConvertYearData", a, b, c);
}
MAKER_EXPORT int ConvertYearData2(const char* a, const char* b, const char* c) {
  return RecordCall("ConvertYearData2", a, b, c);
}
MAKER_EXPORT int ConvertYearData3(const char* a, const char* b, const char* c) {
  return RecordCall("ConvertYearData3", a, b, c);
}
