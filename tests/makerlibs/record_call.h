#pragma once
// Test fixture only: what the test libraries share. A called export leaves a
// file "<export>.called" in the folder it was given, one argument a line, so
// that a test can see which export ran with which arguments.

#include <cstdio>
#include <string>

#define MAKER_EXPORT extern "C" __attribute__((visibility("default")))

namespace testlib {

inline std::string InFolder(const char* folder, const char* name) {
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

inline void RecordCall(const char* folder, const char* exportName, const std::string& arguments) {
  const std::string path = InFolder(folder, (std::string(exportName) + ".called").c_str());
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fputs(arguments.c_str(), file);
    std::fclose(file);
  }
}

inline std::string Text(const char* text) { return text ? text : "(null)"; }

// The whole content of a file; false when it cannot be read.
inline bool ReadWhole(const std::string& path, std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  content.clear();
  char chunk[512];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, n);
  std::fclose(file);
  return true;
}

// The list protocol of "GetCMList" and "GetPolarList" with a canned list: the
// text of "<raw file>.list" beside the raw file (no such file: no list). The
// text is written without an end marker, and the byte after it is spoiled, so
// the caller must end the text itself. A raw file whose name contains
// "second-call-fails" gives its length but then refuses the list.
inline int CannedList(int size, const char* rawFileName, char* buffer) {
  std::string list;
  if (!rawFileName || !ReadWhole(std::string(rawFileName) + ".list", list)) return 0;
  if (size == 0) return static_cast<int>(list.size());
  if (std::string(rawFileName).find("second-call-fails") != std::string::npos) return 0;
  if (!buffer || size < static_cast<int>(list.size())) return 0;
  list.copy(buffer, list.size());
  buffer[list.size()] = 'Z';
  return 1;
}

}  // namespace testlib
