#pragma once
// The lines of a file read once each, for a reader that looks a few samples
// ahead of the line it reads (a distance counter told from its glitches): a
// line read ahead is kept until the reader gets there, so no line is parsed
// again for every sample before it.

#include <algorithm>
#include <cstddef>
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

  // What a line read is to the samples after a line: one of them, none (a
  // line of another kind), or their end.
  enum class Kind { Sample, Other, End };
  // What a record is, told by the record alone.
  using Classify = std::function<Kind(const Record&)>;

  // Every record read is a sample, or what Classify tells.
  LookAheadLines(int lineCount, Read read, Classify classify = {})
      : count_(lineCount), read_(std::move(read)), classify_(std::move(classify)) {}

  // The sample of line Line, or nullptr. The reader asks for its lines in
  // order; the lines before Line are let go (a reader that starts over
  // reads them anew).
  const Record* At(int line) {
    if (line < asked_ || line < first_) {
      kept_.clear();
      first_ = next_ = line;
      last_.found = -1;
    }
    asked_ = line;
    Fill(line);
    if (line < first_ || line >= first_ + int(kept_.size())) return nullptr;
    const std::optional<Record>& record = kept_[size_t(line - first_)];
    return record ? &*record : nullptr;
  }

  // The sample Ahead samples after line Line (1 the next one), looked for
  // within Lines lines; nullptr when there is none. Of tells what a record
  // is, as the scan from the line on finds it (without it, the records are
  // what the constructor's Classify tells); a record that is read and is
  // Other or End is passed or ends the samples.
  const Record* After(int line, int ahead, int lines, const std::function<Kind(const Record&)>& of = {}) {
    const int end = std::min(count_, line + 1 + lines);
    int start = std::max(line + 1, asked_);
    int wanted = ahead;
    bool fromLine = start == line + 1;
    // A reader asks the same at every sample, one line on: the answer is
    // the one before where that line was no sample, else the next sample
    // after it. Only where each record's kind is its own (no Of).
    if (!of && last_.found >= 0 && last_.line + 1 == line && last_.ahead == ahead && last_.lines == lines &&
        line >= asked_) {
      const std::optional<Record>& here = line == first_ ? kept_.front() : kept_[std::size_t(line - first_)];
      if (!here || KindOf(*here) != Kind::Sample) {
        last_.line = line;
        return &*kept_[std::size_t(last_.found - first_)];
      }
      start = last_.found + 1;
      wanted = 1;
      fromLine = true;
    }
    last_.found = -1;
    // Stepped through rather than indexed; a line read on is the last one
    // kept.
    typename std::deque<std::optional<Record>>::const_iterator at;
    for (int k = start; k < end; ++k) {
      if (k >= next_) {
        Fill(k);
      } else if (k == start) {
        at = kept_.cbegin() + std::ptrdiff_t(k - first_);
      } else {
        ++at;
      }
      const std::optional<Record>& record = k + 1 == next_ ? kept_.back() : *at;
      if (!record) continue;
      const Kind kind = of ? of(*record) : KindOf(*record);
      if (kind == Kind::End) return nullptr;
      if (kind == Kind::Sample && --wanted == 0) {
        // Kept only for a scan from the line on: the lines it passed are
        // none of them an end.
        if (!of && fromLine) last_ = {line, ahead, lines, k};
        return &*record;
      }
    }
    return nullptr;
  }

 private:
  // Reads on to line Line. The lines before the one asked for last are let
  // go as each line is read, not when it is asked for: a line read ahead
  // then takes the memory the one let go had, as it does without reading
  // ahead (kept a while, that memory no longer comes back at once).
  void Fill(int line) {
    while (next_ <= line && next_ < count_) {
      kept_.push_back(read_(next_++));
      while (first_ < asked_ && !kept_.empty()) {
        kept_.pop_front();
        ++first_;
      }
    }
  }
  Kind KindOf(const Record& record) const { return classify_ ? classify_(record) : Kind::Sample; }

  int count_;
  Read read_;
  Classify classify_;
  // The last answer of After without Of: the line asked about, the samples
  // ahead and lines looked in, and the line found (-1: none to go on from).
  struct Answer {
    int line = 0, ahead = 0, lines = 0, found = -1;
  };
  Answer last_;
  std::deque<std::optional<Record>> kept_;  // lines first_ .. next_ - 1
  int first_ = 0;
  int next_ = 0;
  int asked_ = 0;  // the line asked for last (At)
};
