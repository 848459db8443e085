// Test fixture only (not shipped with the program): a "Kvarn.dll" whose
// "GetCMList" hands out the canned list beside the raw file, and whose
// "GetCMFileFromRawData" writes the tour of a listed key as a CM file.
//
// The CM file is made from the tour's list line (key, date, start time,
// recording time, distance in 10 m, start altitude, mode): five samples 20 s
// apart, from the start altitude climbing 1 m a sample, over the listed
// distance, with a marker on the third sample. It is written as
// "<raw file>.extract/<key>.cm"; its path goes back in the buffer with the
// answer 32. Beside the raw file:
//   "<raw file>.answer"  a number answered instead, nothing written;
//   "<raw file>.nofile"  the answer 32 with the path of a file never written.
// Each extraction leaves "GetCMFileFromRawData.called" (the key) beside the
// raw file.

#include "record_call.h"

#include <sys/stat.h>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kNameSize = 261;
constexpr int kExtracted = 32;
constexpr int kSamples = 5;
constexpr int kStep = 20;

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The list line whose first field is key; empty when the key is not listed.
std::vector<std::string> ListedTour(const std::string& rawFile, const std::string& key) {
  std::string list;
  if (!testlib::ReadWhole(rawFile + ".list", list)) return {};
  for (std::string line : Split(list, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() >= 7 && fields[0] == key) return fields;
  }
  return {};
}

int DaySeconds(const std::string& time) {
  const std::vector<std::string> parts = Split(time, ':');
  if (parts.size() < 2) return 0;
  return std::atoi(parts[0].c_str()) * 3600 + std::atoi(parts[1].c_str()) * 60 +
         (parts.size() > 2 ? std::atoi(parts[2].c_str()) : 0);
}

std::string CmText(const std::vector<std::string>& tour) {
  const int start = DaySeconds(tour[2]);
  const int distance = std::atoi(tour[4].c_str());
  const int altitude = std::atoi(tour[5].c_str());
  std::string text = "CMFile\tKvarn test\r\n";
  text += "CM 8.x\r\n";
  text += "Tour\t" + tour[0] + "\t" + tour[1] + "\t" + tour[2] + "\r\n";
  text += "Zeit\tUhrzeit\tStrecke\tTempo\tPuls\tHoehe\tMarke\tTrittfrequenz\tTemperatur\r\n";
  text += "s\ts\t10 m\t0.01 km/h\t1/min\tm\t\t1/min\tC\r\n";
  for (int i = 0; i < kSamples; ++i) {
    const int elapsed = i * kStep;
    const int covered = distance * i / (kSamples - 1);
    text += std::to_string(elapsed) + "\t" + std::to_string(start + elapsed) + "\t" + std::to_string(covered) +
            "\t1800\t" + std::to_string(110 + i) + "\t" + std::to_string(altitude + i) + "\t" + (i == 2 ? "1" : "0") +
            "\t80\t15.5\r\n";
  }
  return text;
}

bool WriteWhole(const std::string& path, const std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  return std::fclose(file) == 0 && written;
}

bool SetName(char* buffer, const std::string& name) {
  if (name.size() >= static_cast<size_t>(kNameSize)) return false;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return true;
}

}  // namespace

MAKER_EXPORT int GetVers() { return 100; }

MAKER_EXPORT int GetCMList(int size, const char* rawFileName, char* buffer) {
  return testlib::CannedList(size, rawFileName, buffer);
}

MAKER_EXPORT int GetCMFileFromRawData(const char* rawFileName, char* buffer) {
  if (!rawFileName || !buffer) return 0;
  const std::string rawFile = rawFileName;
  const std::string key(buffer, strnlen(buffer, kNameSize));
  testlib::RecordCall(FolderOf(rawFile).c_str(), "GetCMFileFromRawData", key + "\n");

  std::string answer;
  if (testlib::ReadWhole(rawFile + ".answer", answer)) return std::atoi(answer.c_str());

  const std::string folder = rawFile + ".extract";
  const std::string cmFile = folder + "/" + key + ".cm";
  std::string ignored;
  if (testlib::ReadWhole(rawFile + ".nofile", ignored)) return SetName(buffer, cmFile + ".never") ? kExtracted : 0;

  const std::vector<std::string> tour = ListedTour(rawFile, key);
  if (tour.empty()) return 0;
  mkdir(folder.c_str(), 0700);
  if (!WriteWhole(cmFile, CmText(tour))) return 0;
  return SetName(buffer, cmFile) ? kExtracted : 0;
}
