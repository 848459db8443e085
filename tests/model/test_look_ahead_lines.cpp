#include "model/look_ahead_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A file's lines by letter: 'S' a sample, 'o' a line of another kind, 'E'
// the end of the samples, '.' a line that holds nothing.
using Kind = LookAheadLines<int>::Kind;

Kind KindOf(char line) { return line == 'S' ? Kind::Sample : line == 'E' ? Kind::End : Kind::Other; }

// The line of the sample Ahead samples after Line within Lines lines, read
// off the letters; -1 where there is none.
int Expected(const std::string& file, int line, int ahead, int lines) {
  for (int k = line + 1; k < int(file.size()) && k <= line + lines; ++k) {
    if (file[k] == 'E') return -1;
    if (file[k] == 'S' && --ahead == 0) return k;
  }
  return -1;
}

// A reader that looks ahead as a distance counter's does: at each line it
// keeps what it found from the line before and asks for one sample more,
// and now and then asks for all of them anew. Whether the lines' kinds are
// told at reading or at each question, and however far it looks, it finds
// the samples the lines hold.
TEST(LookAheadLinesTest, TheSamplesAheadAreFoundAskedOneLineOnOrAnew) {
  std::vector<std::string> files = {"SSSSSSSSSSSSSSSSSSSSSS", "SS.SoSS..SSoooSSSSESSSSSS.S", "oSoSoSoSoSoSoSoSoS",
                                    "S.........S.S.S..........SSSSSSSSSSS", "SSSSSSSSSEoSSSSSSSSSS", "ESSSSSSSSSSSS"};
  // And lines drawn at random: mostly samples.
  unsigned draw = 7;
  for (int f = 0; f < 20; ++f) {
    std::string file;
    for (int k = 0; k < 120; ++k) {
      draw = draw * 1103515245u + 12345u;
      const unsigned x = (draw >> 16) % 100;
      file += x < 70 ? 'S' : x < 85 ? '.' : x < 98 ? 'o' : 'E';
    }
    files.push_back(file);
  }
  for (const std::string& file : files) {
    const int count = int(file.size());
    const auto read = [&file](int line) -> std::optional<int> {
      if (file[line] == '.') return std::nullopt;
      return line;
    };
    const auto kind = [&file](const int& line) { return KindOf(file[line]); };
    for (const int lines : {8, 63, count}) {
      for (const bool toldAtReading : {true, false}) {
        const std::function<Kind(const int&)> told = kind, none;
        LookAheadLines<int> ahead(count, read, toldAtReading ? told : none);
        const std::function<Kind(const int&)>& of = toldAtReading ? none : told;
        int kept = 0;
        for (int line = 0; line < count; ++line) {
          const int* at = ahead.At(line);
          EXPECT_EQ(at ? *at : -1, file[line] == '.' ? -1 : line);
          kept = line % 7 == 3 ? 0 : std::max(kept - 1, 0);
          for (; kept < 8; ++kept) {
            const int* later = ahead.After(line, kept + 1, lines, of);
            const int expected = Expected(file, line, kept + 1, lines);
            ASSERT_EQ(later ? *later : -1, expected)
                << file << " line " << line << ", sample " << kept + 1 << " ahead within " << lines << " lines"
                << (toldAtReading ? ", kinds told at reading" : "");
            if (expected < 0) break;
          }
        }
      }
    }
  }
}

// Each line is read once however far the reader looks ahead, the lines
// before the one asked for are let go once it reads on (only those it still
// looks at are kept), and a reader that starts over reads its lines anew.
TEST(LookAheadLinesTest, EachLineIsReadOnceAndLetGoOnceTheReaderReadsOn) {
  struct Counted {
    int line = 0;
    int* live = nullptr;
    Counted(int l, int* count) : line(l), live(count) { ++*live; }
    Counted(const Counted& other) : line(other.line), live(other.live) { ++*live; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --*live; }
  };
  constexpr int kCount = 40, kAhead = 8;
  int live = 0;
  std::vector<int> reads(kCount, 0);
  {
    LookAheadLines<Counted> lines(kCount, [&](int line) -> std::optional<Counted> {
      ++reads[std::size_t(line)];
      return Counted(line, &live);
    });
    for (int line = 0; line < kCount; ++line) {
      const Counted* at = lines.At(line);
      ASSERT_NE(at, nullptr);
      EXPECT_EQ(at->line, line);
      const Counted* ahead = lines.After(line, kAhead, kCount);
      EXPECT_EQ(ahead ? ahead->line : -1, line + kAhead < kCount ? line + kAhead : -1);
      // The line asked for, those looked at after it, and at most the one
      // before it, let go as the next line is read.
      EXPECT_LE(live, kAhead + 2) << "line " << line;
      EXPECT_EQ(at->line, line) << "the line asked for stays while the reader looks ahead";
    }
    EXPECT_TRUE(std::all_of(reads.begin(), reads.end(), [](int n) { return n == 1; }));
    const Counted* again = lines.At(3);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->line, 3);
    EXPECT_EQ(reads[3], 2);
    EXPECT_EQ(lines.At(4)->line, 4);
    EXPECT_EQ(reads[4], 2);
  }
  EXPECT_EQ(live, 0);
}

}  // namespace
