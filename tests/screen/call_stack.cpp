/*
 * Walks the calling thread's stack with backtrace, looks up each return address with dladdr and
 * formats one line per frame, with C++ names demangled.
 */
#include "call_stack.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace screen {

namespace {

QString Demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  // A name that is not mangled, such as main, gives a nonzero status and is returned unchanged.
  return QString::fromUtf8(status == 0 && plain ? plain.get() : name);
}

}  // namespace

QStringList CallStackHere(int mostFrames) {
  // Zero or less still gets one slot, which this function's own frame fills, so 80 gives at most
  // 79 lines.
  std::vector<void*> frames(static_cast<std::size_t>(std::max(1, mostFrames)));
  const int count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
  QStringList lines;
  for (int i = 1; i < count; ++i) {  // the first frame is this function
    Dl_info info{};
    const auto address = reinterpret_cast<std::uintptr_t>(frames[static_cast<std::size_t>(i)]);
    if (::dladdr(frames[static_cast<std::size_t>(i)], &info) == 0 || !info.dli_fname) {
      lines << QStringLiteral("  ?? 0x%1").arg(address, 0, 16);
      continue;
    }
    // The return address lies one past the call.
    const auto offset = address - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
    // With the module based at 0x1000, return address 0x1235 prints as +0x234.
    QString line = QStringLiteral("  %1+0x%2").arg(QString::fromUtf8(info.dli_fname)).arg(offset, 0, 16);
    if (info.dli_sname) line += QLatin1Char(' ') + Demangled(info.dli_sname);
    lines << line;
  }
  return lines;
}

}  // namespace screen
