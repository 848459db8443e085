#pragma once
// The lines of a file read once each, for a reader that looks a few samples
// ahead of the line it reads (a distance counter told from its glitches): a
// line read ahead is kept until the reader gets there, so no line is parsed
// again for every sample before it.

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

template <class Record>
class LookAheadLines {
 public:
  // Reads line Line; nullopt when it holds no sample. The lines are read in
  // order, each once, so a reader may keep what an earlier line set (a
  // layout a marker line switched to).
  using Read = std::function<std::optional<Record>(int line)>;

  LookAheadLines(int lineCount, Read read) : count_(lineCount), read_(std::move(read)) {}

  // The sample of line Line, or nullptr. The reader asks for its lines in
  // order; the lines before Line are let go (a reader that starts over
  // reads them anew).
  const Record* At(int line) {
    if (line < first_) {
      kept_.clear();
      first_ = next_ = line;
    }
    Fill(line);
    while (first_ < line && !kept_.empty()) {
      kept_.pop_front();
      ++first_;
    }
    if (line < first_ || line >= first_ + int(kept_.size())) return nullptr;
    const std::optional<Record>& record = kept_[size_t(line - first_)];
    return record ? &*record : nullptr;
  }

  // What a line read is to the samples after a line: one of them, none (a
  // line of another kind), or their end.
  enum class Kind { Sample, Other, End };

  // The sample Ahead samples after line Line (1 the next one), looked for
  // within Lines lines; nullptr when there is none. Of (a record that is
  // read and is Other or End is passed or ends the samples).
  const Record* After(int line, int ahead, int lines, const std::function<Kind(const Record&)>& of = {}) {
    const int end = std::min(count_, line + 1 + lines);
    for (int k = std::max(line + 1, first_); k < end; ++k) {
      Fill(k);
      const std::optional<Record>& record = kept_[size_t(k - first_)];
      if (!record) continue;
      const Kind kind = of ? of(*record) : Kind::Sample;
      if (kind == Kind::End) return nullptr;
      if (kind == Kind::Sample && --ahead == 0) return &*record;
    }
    return nullptr;
  }

 private:
  void Fill(int line) {
    while (next_ <= line && next_ < count_) kept_.push_back(read_(next_++));
  }

  int count_;
  Read read_;
  std::deque<std::optional<Record>> kept_;  // lines first_ .. next_ - 1
  int first_ = 0;
  int next_ = 0;
};
