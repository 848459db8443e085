#pragma once
// The random walk's memory of what it did: its seed and the last 30 actions,
// kept in fixed buffers so that they can be printed from anywhere, also from
// a crash. A walk that fails prints them on its failed check; a crash
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL), a sanitizer's report and a
// window that has processed no event for minutes print them on stderr before
// the process ends, so that the walk can be made again with the same seed.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
#include <sanitizer/common_interface_defs.h>
#define TRAILVEX_WALK_SANITIZED 1
#endif

namespace screen {

class WalkLog {
 public:
  static constexpr int kKept = 30;
  static constexpr int kLineBytes = 240;

  static WalkLog& Instance() {
    static WalkLog log;
    return log;
  }

  void Begin(std::uint32_t seed, const QString& screenSize) {
    seed_ = seed;
    Copy(screen_, screenSize.toUtf8(), sizeof screen_);
    next_ = 0;
    steps_ = 0;
  }
  void SetStep(int step) { steps_ = step; }

  // Notes one action (cut to one line of kLineBytes); with echo on, it is
  // printed as well.
  void Add(const QString& action) {
    const unsigned slot = next_.load() % kKept;
    Copy(lines_[slot], action.toUtf8(), kLineBytes);
    next_.fetch_add(1);
    if (echo_) {
      Write(lines_[slot]);
      Write("\n");
    }
  }
  void SetEcho(bool echo) { echo_ = echo; }

  // The seed and the actions, oldest first, as a text for a failed check.
  QString Text() const {
    QString text = QStringLiteral("random walk seed %1 on %2 after %3 steps; again: tools/monkey.sh %1\n")
                       .arg(seed_)
                       .arg(QString::fromUtf8(screen_))
                       .arg(steps_.load());
    text += QStringLiteral("the last actions, oldest first:\n");
    const unsigned count = next_.load();
    for (unsigned i = count > unsigned(kKept) ? count - kKept : 0; i < count; ++i)
      text += QStringLiteral("  ") + QString::fromUtf8(lines_[i % kKept]) + QLatin1Char('\n');
    return text;
  }

  // The same, written with write(2) alone: safe in a signal handler and
  // from the watchdog's thread while the GUI thread hangs.
  void Dump(const char* why) const {
    if (dumped_.exchange(true)) return;
    Write("\n*** ");
    Write(why);
    Write("\n*** random walk seed ");
    WriteNumber(seed_);
    Write(" on ");
    Write(screen_);
    Write(" after ");
    WriteNumber(std::uint32_t(steps_.load()));
    Write(" steps; again: tools/monkey.sh ");
    WriteNumber(seed_);
    Write("\n*** the last actions, oldest first:\n");
    const unsigned count = next_.load();
    for (unsigned i = count > unsigned(kKept) ? count - kKept : 0; i < count; ++i) {
      Write("  ");
      Write(lines_[i % kKept]);
      Write("\n");
    }
  }
  void Rearm() { dumped_ = false; }

 private:
  static void Copy(char* to, const QByteArray& from, std::size_t size) {
    const std::size_t n = std::min<std::size_t>(std::size_t(from.size()), size - 1);
    std::memcpy(to, from.constData(), n);
    to[n] = '\0';
  }
  static void Write(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
      const ssize_t written = ::write(2, text, left);
      if (written <= 0) return;
      text += written;
      left -= std::size_t(written);
    }
  }
  static void WriteNumber(std::uint32_t number) {
    char digits[16];
    int at = 15;
    digits[at] = '\0';
    do {
      digits[--at] = char('0' + number % 10);
      number /= 10;
    } while (number && at > 0);
    Write(digits + at);
  }

  std::uint32_t seed_ = 0;
  char screen_[32] = {};
  char lines_[kKept][kLineBytes] = {};
  std::atomic<unsigned> next_{0};
  std::atomic<int> steps_{0};
  mutable std::atomic<bool> dumped_{false};
  bool echo_ = false;
};

// Prints the walk's log when the process dies of a signal, then hands the
// signal on to whoever handled it before (the sanitizer's own handler, or
// the default that ends the process). A sanitizer's report prints it too.
class WalkCrashReport {
 public:
  WalkCrashReport() {
    for (int i = 0; i < kSignals; ++i) {
      struct sigaction action {};
      action.sa_handler = &Handle;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_NODEFER;
      sigaction(kCaught[i], &action, &Saved()[i]);
    }
#ifdef TRAILVEX_WALK_SANITIZED
    __sanitizer_set_death_callback(&SanitizerDeath);
#endif
  }
  ~WalkCrashReport() {
    for (int i = 0; i < kSignals; ++i) sigaction(kCaught[i], &Saved()[i], nullptr);
#ifdef TRAILVEX_WALK_SANITIZED
    __sanitizer_set_death_callback(nullptr);
#endif
  }
  WalkCrashReport(const WalkCrashReport&) = delete;
  WalkCrashReport& operator=(const WalkCrashReport&) = delete;

 private:
  static constexpr int kSignals = 5;
  static constexpr int kCaught[kSignals] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

  static struct sigaction* Saved() {
    static struct sigaction saved[kSignals];
    return saved;
  }
  static void Handle(int signal) {
    WalkLog::Instance().Dump(signal == SIGABRT ? "the random walk aborted" : "the random walk crashed");
    for (int i = 0; i < kSignals; ++i)
      if (kCaught[i] == signal) sigaction(signal, &Saved()[i], nullptr);
    raise(signal);
  }
#ifdef TRAILVEX_WALK_SANITIZED
  static void SanitizerDeath() { WalkLog::Instance().Dump("a sanitizer stopped the random walk"); }
#endif
};

// Fails the walk when the GUI thread processes no event for minutes: a
// timer on it ticks a counter, and a thread of its own looks at the counter.
// A stall prints the log and aborts (a hang cannot be ended otherwise).
class WalkWatchdog {
 public:
  explicit WalkWatchdog(std::chrono::seconds patience = std::chrono::minutes(3)) {
    heartbeat_.setInterval(200);
    QObject::connect(&heartbeat_, &QTimer::timeout, [this] { beats_.fetch_add(1); });
    heartbeat_.start();
    watcher_ = std::thread([this, patience] {
      unsigned seen = beats_.load();
      auto since = std::chrono::steady_clock::now();
      while (!stop_.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const unsigned now = beats_.load();
        if (now != seen) {
          seen = now;
          since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since > patience) {
          WalkLog::Instance().Dump("the program processed no event for minutes (a hang)");
          std::abort();
        }
      }
    });
  }
  ~WalkWatchdog() {
    stop_ = true;
    watcher_.join();
  }
  WalkWatchdog(const WalkWatchdog&) = delete;
  WalkWatchdog& operator=(const WalkWatchdog&) = delete;

 private:
  QTimer heartbeat_;
  std::atomic<unsigned> beats_{0};
  std::atomic<bool> stop_{false};
  std::thread watcher_;
};

}  // namespace screen
