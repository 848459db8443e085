// Replays kept fuzz inputs as an ordinary test:
//
//   fuzz_replay <folder>...
//   fuzz_replay --target <name> [--max-len <bytes>] <folder>...
//
// Every file of the folders goes to the target its name starts with (see
// kRoutes); a name no target claims is an error, except README files and
// hidden files. With --target every file goes to the target of that name
// (as tests/fuzz/targets.txt names it, "gpx_round_trip"), cut to the first
// max-len bytes as libFuzzer cuts the inputs it starts from: so runs a
// target's own seed corpus, which tools/fuzz.sh gathers (--seeds). Each
// input runs in a child process of its own, so an input
// that breaks an invariant (the target aborts) is reported with its file name
// and the message of the failed check, and the other inputs still run. A
// folder that does not exist is skipped with a message: the shared inputs
// beside the repository are missing in some clones.
//
// The exit status is 0 only when every input passed.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace fs = std::filesystem;

namespace {

using Target = int (*)(const uint8_t*, size_t);

struct Route {
  const char* prefix;
  const char* name;
  Target target;
};

constexpr Route kRoutes[] = {
    // Longer prefixes first: "gpx-round-trip-" also starts with "gpx-".
    {"gpx-stream-", "gpx-stream", FuzzGpxStream},
    {"training-center-stream-", "training-center-stream", FuzzTrainingCenterStream},
    {"kml-stream-", "kml-stream", FuzzKmlStream},
    {"record-set-recount-", "record-set-recount", FuzzRecordSetRecount},
    {"zip-unpack-", "zip-unpack", FuzzZipUnpack},
    {"picture-scan-", "picture-scan", FuzzPictureScan},
    {"gpx-round-trip-", "gpx-round-trip", FuzzGpxRoundTrip},
    {"tcx-round-trip-", "tcx-round-trip", FuzzTcxRoundTrip},
    {"ovl-round-trip-", "ovl-round-trip", FuzzOvlRoundTrip},
    {"kml-round-trip-", "kml-round-trip", FuzzKmlRoundTrip},
    {"record-set-", "record-set", FuzzRecordSet},
    {"year-balance-", "year-balance", FuzzYearBalance},
    {"hrm-", "hrm", FuzzHrm},
    {"profile-", "profile", FuzzProfile},
    {"column-text-", "column-text", FuzzColumnText},
    {"record-table-", "column-text", FuzzColumnText},
    {"zip-", "zip", FuzzZip},
    {"users-", "users-file", FuzzUsersFile},
    {"readlist-", "read-list", FuzzReadList},
    {"codec-", "codec", FuzzCodec},
    {"gpx-", "gpx", FuzzGpx},
    {"training-center-", "training-center", FuzzTrainingCenter},
    {"pcx5-", "pcx5", FuzzPcx5},
    {"kml-", "kml", FuzzKml},
    {"fugawi-", "fugawi", FuzzFugawi},
    {"suunto-", "suunto", FuzzSuunto},
    {"device-log-", "device-log", FuzzDeviceLog},
    {"hactronic-", "hactronic", FuzzHactronic},
    {"memory-image-", "memory-image", FuzzMemoryImage},
    {"exif-", "exif", FuzzExif},
    {"tag-line-stream-", "tag-line-stream", FuzzTagLineStream},
    {"condensed-lines-", "condensed-lines", FuzzCondensedLines},
};

// An input that runs longer than this hangs: its child is stopped and the
// input fails.
constexpr unsigned kSecondsPerInput = 300;

std::string Prefixes() {
  std::string all;
  for (const Route& route : kRoutes) all += std::string(" ") + route.prefix;
  return all;
}

// The route of a target named as in targets.txt ("gpx_round_trip").
const Route* RouteOfTarget(std::string target) {
  std::replace(target.begin(), target.end(), '_', '-');
  for (const Route& route : kRoutes)
    if (target == route.name) return &route;
  return nullptr;
}

const Route* RouteOf(const std::string& fileName) {
  for (const Route& route : kRoutes)
    if (fileName.rfind(route.prefix, 0) == 0) return &route;
  return nullptr;
}

bool IsDocumentation(const std::string& fileName) {
  std::string upper = fileName;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return upper.rfind("README", 0) == 0;
}

bool ReadFile(const fs::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

struct Outcome {
  bool passed = false;
  std::string reason;  // why it failed
  std::string output;  // what the child wrote
};

// Runs the target on the bytes in a child whose stdout and stderr are
// collected; the child's temporary files go below scratch.
Outcome RunInChild(Target target, const std::vector<uint8_t>& bytes, const fs::path& scratch) {
  Outcome outcome;
  int channel[2];
  if (pipe(channel) != 0) {
    outcome.reason = std::string("pipe: ") + std::strerror(errno);
    return outcome;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) {
    outcome.reason = std::string("fork: ") + std::strerror(errno);
    close(channel[0]);
    close(channel[1]);
    return outcome;
  }
  if (child == 0) {
    close(channel[0]);
    dup2(channel[1], STDOUT_FILENO);
    dup2(channel[1], STDERR_FILENO);
    close(channel[1]);
    setenv("TMPDIR", scratch.c_str(), 1);
    alarm(kSecondsPerInput);
    target(bytes.data(), bytes.size());
    std::fflush(stdout);
    std::fflush(stderr);
    // No static destructors: the target's state dies with the process.
    _exit(0);
  }
  close(channel[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(channel[0], buffer, sizeof buffer);
    if (n > 0) {
      outcome.output.append(buffer, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  close(channel[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    outcome.passed = true;
  } else if (WIFEXITED(status)) {
    outcome.reason = "exit status " + std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    outcome.reason = signal == SIGALRM ? "no result after " + std::to_string(kSecondsPerInput) + " s"
                                       : std::string("killed by ") + strsignal(signal);
  } else {
    outcome.reason = "ended abnormally";
  }
  return outcome;
}

// The first line that reports a failed check, else the last line written.
std::string Headline(const std::string& output) {
  std::string last;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    if (line.rfind("invariant failed", 0) == 0) return line;
    if (!line.empty()) last = line;
    start = end + 1;
  }
  return last;
}

}  // namespace

int main(int argc, char** argv) {
  const Route* only = nullptr;  // --target: the one target of every file
  size_t maxLength = 0;         // --max-len: bytes an input is cut to (0: whole)
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--target") == 0) {
    only = RouteOfTarget(argv[2]);
    if (!only) {
      std::fprintf(stderr, "%s: no target named %s\n", argv[0], argv[2]);
      return 2;
    }
    first = 3;
    if (argc > 4 && std::strcmp(argv[3], "--max-len") == 0) {
      char* end = nullptr;
      const unsigned long long value = std::strtoull(argv[4], &end, 10);
      if (!end || *end != '\0' || value == 0) {
        std::fprintf(stderr, "%s: --max-len wants a number of bytes, not %s\n", argv[0], argv[4]);
        return 2;
      }
      maxLength = size_t(value);
      first = 5;
    }
  }
  if (argc <= first) {
    std::fprintf(stderr, "usage: %s [--target <name> [--max-len <bytes>]] <folder of inputs>...\n", argv[0]);
    return 2;
  }

  std::error_code ec;
  fs::path scratch = fs::temp_directory_path(ec) / ("trailvex-replay-" + std::to_string(getpid()));
  fs::create_directories(scratch, ec);
  if (ec) {
    std::fprintf(stderr, "cannot create the scratch folder %s: %s\n", scratch.c_str(), ec.message().c_str());
    return 2;
  }

  int passed = 0;
  int failed = 0;
  for (int a = first; a < argc; ++a) {
    const fs::path folder = argv[a];
    if (!fs::is_directory(folder, ec)) {
      std::printf("skipped: no folder %s\n", folder.c_str());
      continue;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.empty() || name[0] == '.' || IsDocumentation(name)) continue;
      if (entry.is_regular_file(ec)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::printf("%s: %zu inputs\n", folder.c_str(), files.size());

    for (const fs::path& file : files) {
      const std::string name = file.filename().string();
      const Route* route = only ? only : RouteOf(name);
      if (!route) {
        std::printf("FAIL %s: no target for this name (prefixes:%s)\n", name.c_str(), Prefixes().c_str());
        ++failed;
        continue;
      }
      std::vector<uint8_t> bytes;
      if (!ReadFile(file, bytes)) {
        std::printf("FAIL %s: cannot be read\n", name.c_str());
        ++failed;
        continue;
      }
      if (maxLength != 0 && bytes.size() > maxLength) bytes.resize(maxLength);
      const Outcome outcome = RunInChild(route->target, bytes, scratch);
      if (outcome.passed) {
        std::printf("PASS %s [%s]\n", name.c_str(), route->name);
        ++passed;
        continue;
      }
      ++failed;
      const std::string headline = Headline(outcome.output);
      std::printf("FAIL %s [%s]: %s%s%s\n", name.c_str(), route->name, headline.empty() ? "" : headline.c_str(),
                  headline.empty() ? "" : " -- ", outcome.reason.c_str());
      if (!outcome.output.empty() && outcome.output != headline + "\n") {
        std::printf("  output of the run:\n");
        size_t start = 0;
        while (start < outcome.output.size()) {
          size_t end = outcome.output.find('\n', start);
          if (end == std::string::npos) end = outcome.output.size();
          std::printf("    %s\n", outcome.output.substr(start, end - start).c_str());
          start = end + 1;
        }
      }
    }
  }
  fs::remove_all(scratch, ec);

  std::printf("fuzz_replay: %d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
