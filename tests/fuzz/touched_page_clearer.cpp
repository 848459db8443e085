#include "touched_page_clearer.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/make_free.h"

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

void ResetTexts(QString* texts, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (!texts[i].isNull()) texts[i] = QString();
  }
}

#ifdef __linux__

std::uintptr_t PageSize() {
  static const std::uintptr_t size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  return size;
}

int PageMap() {
  static const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  return fd;
}

// The page map entries of Count pages from FirstPage on; false when they
// cannot be read.
bool ReadPageMap(std::uintptr_t firstPage, std::size_t count, std::vector<std::uint64_t>& entries) {
  if (PageMap() < 0) return false;
  entries.resize(count);
  char* into = reinterpret_cast<char*>(entries.data());
  std::size_t wanted = count * sizeof(std::uint64_t);
  off_t offset = static_cast<off_t>(firstPage / PageSize() * sizeof(std::uint64_t));
  while (wanted > 0) {
    const ssize_t got = pread(PageMap(), into, wanted, offset);
    if (got <= 0) return false;
    into += got;
    wanted -= static_cast<std::size_t>(got);
    offset += got;
  }
  return true;
}

std::uintptr_t PageBelow(std::uintptr_t address) { return address & ~(PageSize() - 1); }
std::uintptr_t PageAbove(std::uintptr_t address) { return PageBelow(address + PageSize() - 1); }

// True when Size bytes from At are all zero (whole words or'd together, which
// the compiler turns into vector code).
bool AllZero(const unsigned char* at, std::size_t size) {
  for (; size > 0 && (reinterpret_cast<std::uintptr_t>(at) & 7) != 0; --size, ++at)
    if (*at) return false;
  const auto* words = reinterpret_cast<const std::uint64_t*>(at);
  std::uint64_t any = 0;
  for (std::size_t i = 0; i < size / 8; ++i) any |= words[i];
  if (any) return false;
  for (std::size_t i = size / 8 * 8; i < size; ++i)
    if (at[i]) return false;
  return true;
}

// Arrays note their bytes and are cleared together at Finish, with one
// reading of the page map per record. Only used pages are looked at; a
// page's part of a number array is written only when it is not all zeros
// already (writing a page that was only read costs a page fault), texts let
// go of their strings. The used pages stay with the process, so the next
// clearing looks at them again; when a large input has made too many of
// them used, they go back to the kernel (one call per run of adjacent
// arrays: each costs a flush of the address translations on every core the
// process runs on, and every page touched again afterwards a page fault).
class TouchedPageClearer final : public SampleArrayClearer {
 public:
  void Clear(SampleArray<double>& values) override { Note(values, false); }
  void Clear(SampleArray<int32_t>& values) override { Note(values, false); }
  void Clear(SampleArray<uint16_t>& values) override { Note(values, false); }
  void Clear(SampleArray<uint8_t>& values) override { Note(values, false); }
  void Clear(SampleArray<QString>& texts) override { Note(texts, true); }
  void Finish() override;
  void SkipNext() { skipNext_ = true; }

 private:
  struct Range {
    std::uintptr_t Begin;
    std::uintptr_t End;
    bool Texts;
  };
  // Arrays closer than this lie side by side in their record: the gap is
  // alignment padding of at most 7 bytes. A larger gap holds something else
  // that must be left alone: the markers or the laps, or between two records
  // the allocator's own header (at least 8 bytes).
  static constexpr std::uintptr_t kAdjacent = 8;
  // Ranges closer than this share one reading of the page map (a record).
  static constexpr std::uintptr_t kSameRecord = std::uintptr_t{1} << 20;
  // More used pages than this in a record (2 MB) go back to the kernel.
  static constexpr std::size_t kKeptPages = 512;

  template <typename T, std::size_t N>
  void Note(std::array<T, N>& values, bool texts) {
    const auto begin = reinterpret_cast<std::uintptr_t>(values.data());
    ranges_.push_back({begin, begin + N * sizeof(T), texts});
  }
  // Ranges [from, to) of ranges_ lie in one record.
  void ClearRecord(std::size_t from, std::size_t to);
  // Clears the range on its used pages; returns their number.
  std::size_t ClearUsedPages(const Range& range);
  // Hands the whole pages of the adjacent ranges [from, to) back to the kernel.
  void Release(std::size_t from, std::size_t to);
  bool Used(std::uintptr_t page) const {
    return ((map_[(page - mapFirst_) / PageSize()] >> 62) & 3) != 0;  // present or swapped
  }

  std::vector<Range> ranges_;
  std::vector<std::uint64_t> map_;
  std::uintptr_t mapFirst_ = 0;
  bool skipNext_ = false;
};

std::size_t TouchedPageClearer::ClearUsedPages(const Range& range) {
  const std::uintptr_t page = PageSize();
  std::size_t used = 0;
  for (std::uintptr_t at = PageBelow(range.Begin); at < range.End; at += page) {
    if (!Used(at)) continue;
    ++used;
    const std::uintptr_t from = std::max(range.Begin, at);
    const std::uintptr_t to = std::min(range.End, at + page);
    // Null texts are zeros too: a page of zeros holds nothing to clear.
    if (AllZero(reinterpret_cast<const unsigned char*>(from), to - from)) continue;
    if (range.Texts) {
      // Texts that lie on the page, also one reaching into the next page
      // (one reaching in from the page before is cleared with that page,
      // which holds its start and so is used).
      ResetTexts(reinterpret_cast<QString*>(range.Begin), (from - range.Begin) / sizeof(QString),
                 (to - range.Begin + sizeof(QString) - 1) / sizeof(QString));
    } else {
      std::memset(reinterpret_cast<void*>(from), 0, to - from);
    }
  }
  return used;
}

void TouchedPageClearer::Release(std::size_t from, std::size_t to) {
  std::size_t r = from;
  while (r < to) {
    const std::uintptr_t begin = ranges_[r].Begin;
    std::uintptr_t end = ranges_[r++].End;
    while (r < to && ranges_[r].Begin >= end && ranges_[r].Begin - end < kAdjacent) end = ranges_[r++].End;
    // Everything there is zero now: whole pages read as zeros afterwards.
    const std::uintptr_t inner = PageAbove(begin);
    const std::uintptr_t innerEnd = PageBelow(end);
    if (inner < innerEnd) madvise(reinterpret_cast<void*>(inner), innerEnd - inner, MADV_DONTNEED);
  }
}

void TouchedPageClearer::ClearRecord(std::size_t from, std::size_t to) {
  mapFirst_ = PageBelow(ranges_[from].Begin);
  const std::size_t pages = (PageAbove(ranges_[to - 1].End) - mapFirst_) / PageSize();
  if (!ReadPageMap(mapFirst_, pages, map_)) {
    // Without the page map, every page counts as used.
    map_.assign(pages, std::uint64_t{1} << 63);
  }
  std::size_t used = 0;
  for (std::size_t r = from; r < to; ++r) used += ClearUsedPages(ranges_[r]);
  if (used > kKeptPages) Release(from, to);
}

void TouchedPageClearer::Finish() {
  if (skipNext_) {
    skipNext_ = false;
    ranges_.clear();
    return;
  }
  std::sort(ranges_.begin(), ranges_.end(), [](const Range& a, const Range& b) { return a.Begin < b.Begin; });
  std::size_t from = 0;
  while (from < ranges_.size()) {
    std::size_t to = from + 1;
    while (to < ranges_.size() && ranges_[to].Begin - ranges_[to - 1].End < kSameRecord) ++to;
    ClearRecord(from, to);
    from = to;
  }
  ranges_.clear();
}

#else

// Elsewhere: each array filled whole, as MakeFree does by default.
class TouchedPageClearer final : public SampleArrayClearer {
 public:
  void SkipNext() {}
  void Clear(SampleArray<double>& values) override { values.fill(0); }
  void Clear(SampleArray<int32_t>& values) override { values.fill(0); }
  void Clear(SampleArray<uint16_t>& values) override { values.fill(0); }
  void Clear(SampleArray<uint8_t>& values) override { values.fill(0); }
  void Clear(SampleArray<QString>& texts) override { ResetTexts(texts.data(), 0, texts.size()); }
};

#endif

TouchedPageClearer& TheClearer() {
  static TouchedPageClearer clearer;
  return clearer;
}

}  // namespace

void InstallTouchedPageClearer() { SetSampleArrayClearer(&TheClearer()); }

void SkipNextTouchedPageClearing() { TheClearer().SkipNext(); }
