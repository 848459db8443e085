// Test fixture only (not shipped with the program): a "Zunder.dll" whose
// account test answers ZUNDER_ANSWER. When the environment names a file in
// ZUNDER_RECORD_FILE, the arguments are written there, one a line.

#include "record_call.h"

#include <cstdlib>

MAKER_EXPORT int GetVers() { return 100; }

MAKER_EXPORT int ProveAccount(const char* userName, const char* password, const char* proxyHost, int proxyPort) {
  if (const char* record = std::getenv("ZUNDER_RECORD_FILE")) {
    if (std::FILE* file = std::fopen(record, "wb")) {
      const std::string lines = testlib::Text(userName) + "\n" + testlib::Text(password) + "\n" +
                                testlib::Text(proxyHost) + "\n" + std::to_string(proxyPort) + "\n";
      std::fputs(lines.c_str(), file);
      std::fclose(file);
    }
  }
  return ZUNDER_ANSWER;
}
