#include "model/tag_line_scanner.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr QStringView kCdataStart = u"<![CDATA[";
constexpr QStringView kCdataEnd = u"]]>";
constexpr QStringView kCommentStart = u"<!--";

// Whether Rest, shorter than Whole, may still grow into it.
bool MayBecome(QStringView rest, QStringView whole) { return rest.size() < whole.size() && whole.startsWith(rest); }

// The first "<", CR or LF at or after From (N when there is none): outside
// sections and comments the scan stops at nothing else. Eight characters at
// a time where the processor allows: a name or note of megabytes holds none.
qsizetype NextStop(const char16_t* data, qsizetype from, qsizetype n) {
#if defined(__SSE2__)
  const __m128i open = _mm_set1_epi16(u'<');
  const __m128i cr = _mm_set1_epi16(u'\r');
  const __m128i lf = _mm_set1_epi16(u'\n');
  for (; from + 8 <= n; from += 8) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(chars, open),
                                      _mm_or_si128(_mm_cmpeq_epi16(chars, cr), _mm_cmpeq_epi16(chars, lf)));
    if (const int mask = _mm_movemask_epi8(hits)) return from + std::countr_zero(unsigned(mask)) / 2;
  }
#endif
  for (; from < n; ++from) {
    const char16_t c = data[from];
    if (c == u'<' || c == u'\r' || c == u'\n') return from;
  }
  return n;
}

}  // namespace

bool TagLineScanner::Undecided(QStringView text, qsizetype at) {
  const QStringView rest = text.sliced(at);
  return MayBecome(rest, kCdataStart) || MayBecome(rest, kCommentStart);
}

TagLineScanner::SectionEnd TagLineScanner::SectionEndIn(QStringView text, qsizetype from) {
  // The end is looked for only up to the next start, which the scan after
  // this section reaches all the same: linear in the text however many
  // sections it holds (a "]]>" after many starts is not searched for anew
  // from each of them).
  const qsizetype other = text.indexOf(kCdataStart, from);
  const QStringView before = other < 0 ? text.sliced(from) : text.sliced(from, other - from);
  if (before.indexOf(kCdataEnd) >= 0) return SectionEnd::Ends;
  return other >= 0 ? SectionEnd::OtherStartFirst : SectionEnd::Never;
}

bool TagLineScanner::SectionEnds(QStringView text, qsizetype at, bool ended) {
  if (noSectionEnd_) return false;
  const qsizetype from = at + kCdataStart.size();
  SectionEnd found = SectionEndIn(text, from);
  if (found == SectionEnd::Never && !ended) {
    if (!probe_) return true;
    // A start cut by the end of the text is looked for by the probe.
    found = probe_(std::max(from, text.size() - (kCdataStart.size() - 1)));
  }
  if (found == SectionEnd::Never) noSectionEnd_ = true;
  return found == SectionEnd::Ends;
}

TagLineScanner::Result TagLineScanner::Next(QStringView text, qsizetype from, bool ended) {
  const char16_t* data = reinterpret_cast<const char16_t*>(text.data());
  const qsizetype n = text.size();
  const Result whole{ended ? Stop::End : Stop::More, n};
  const bool keepComments = breaks_ == TagBreaks::EveryTagButComments;
  const auto lineEnd = [&](qsizetype i) -> Result {
    // A CR waits for the character after it: an LF is part of its line end.
    if (data[i] == u'\r' && i + 1 == n && !ended) return {Stop::More, i};
    return {Stop::LineEnd, i};
  };
  // A "<" that follows a ">" on its line starts a line, "<!" not when
  // comments are kept.
  const auto breaksAt = [&](qsizetype i) {
    return i > 0 && data[i - 1] == u'>' && !(keepComments && i + 1 < n && data[i + 1] == u'!');
  };
  qsizetype i = from;
  for (;;) {
    if (inCdata_) {
      // Only the section's end and line ends count until it is over.
      for (; i < n && inCdata_; ++i) {
        const char16_t c = data[i];
        if (c == u']') {
          if (marks_ < 2) ++marks_;
        } else if (c == u'>' && marks_ == 2) {
          inCdata_ = false;
          afterCdata_ = true;
          marks_ = 0;
        } else {
          marks_ = 0;
          if (c == u'\r' || c == u'\n') return lineEnd(i);
        }
      }
      if (inCdata_) return whole;
    }
    if (inComment_) {
      // Tags break inside a comment as they always did, but a section's
      // start there is none.
      for (; i < n && inComment_; ++i) {
        const char16_t c = data[i];
        if (c == u'-') {
          if (marks_ < 2) ++marks_;
          continue;
        }
        const bool end = c == u'>' && marks_ == 2;
        marks_ = 0;
        if (end) {
          inComment_ = false;
        } else if (c == u'<') {
          if (!ended && keepComments && i + 1 == n) return {Stop::More, i};
          if (breaksAt(i)) return {Stop::TagBreak, i};
        } else if (c == u'\r' || c == u'\n') {
          return lineEnd(i);
        }
      }
      if (inComment_) return whole;
    }
    if (afterCdata_) {
      // Only the character right after a section can be kept with it.
      if (i == n) return whole;
      if (data[i] != u'<') afterCdata_ = false;
    }
    for (; (i = NextStop(data, i, n)) < n; ++i) {
      const char16_t c = data[i];
      if (c == u'<') {
        if (breaks_ == TagBreaks::None) continue;
        if (!ended && Undecided(text, i)) return {Stop::More, i};
        // The end tag after a section stays with it.
        const bool keptWithSection = afterCdata_;
        afterCdata_ = false;
        const QStringView rest = text.sliced(i);
        if (rest.startsWith(kCdataStart) && SectionEnds(text, i, ended)) {
          inCdata_ = true;
          marks_ = 0;
          i += kCdataStart.size();
          break;
        }
        const bool breaks = !keptWithSection && breaksAt(i);
        if (rest.startsWith(kCommentStart)) {
          // Its "!--" is scanned as its text, whether a line starts here or not.
          inComment_ = true;
          marks_ = 0;
          if (breaks) return {Stop::TagBreak, i};
          ++i;
          break;
        }
        if (breaks) return {Stop::TagBreak, i};
        continue;
      }
      return lineEnd(i);  // a CR or an LF
    }
    if (!inCdata_ && !inComment_) return whole;
  }
}
