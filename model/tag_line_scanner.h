#pragma once
// Where the XML readers' text is put on lines: a line ends at CR LF, a lone
// CR or a lone LF, and (when tags are broken) a tag that directly follows a
// ">" starts a line of its own. A CDATA section stays with its element: no
// tag starts a line inside it (its text is no markup), at its start or right
// after its end, so "<name><![CDATA[a><b]]></name>" stays one line and the
// name's text keeps no break the breaking put into it. Line ends inside a
// section end lines as everywhere; a section's start inside a comment is
// none. With comments kept, "<!" (a comment, a declaration) does not start a
// line either. A section's start that no "]]>" follows anywhere in the text
// is no section (a broken file): its tags break as in a file without it, so
// that no point after it is lost in one long line. Nor is one whose text
// holds the start of another section before its "]]>": that end is the later
// section's (a note cut short before it), and taken as this one's it would
// swallow every point in between.
//
// One rule for the whole text in memory (BreakTagLines, the readers' split)
// and for the text decoded piece by piece (the streamed tag lines): the
// scanner carries what it knows between the pieces.

#include <QStringView>

#include <functional>

enum class TagBreaks { None, EveryTag, EveryTagButComments };

class TagLineScanner {
 public:
  enum class Stop {
    LineEnd,   // Text[At] is a CR or an LF (a CR's LF follows when there is one)
    TagBreak,  // a line starts at Text[At], a "<"
    More,      // scanned up to At; the text behind decides the rest
    End,       // everything scanned
  };
  struct Result {
    Stop stop;
    qsizetype at;
  };

  // What follows a section's start in the text beyond what Next was given:
  // its end (a "]]>" before any further "<![CDATA["), the start of another
  // section first, or neither.
  enum class SectionEnd { Ends, OtherStartFirst, Never };
  // Which of them comes first at or after Text[From] in the text as it goes
  // on beyond what Next was given (From may lie within its last eight
  // characters, or at its end).
  using SectionEndProbe = std::function<SectionEnd(qsizetype from)>;
  // The same question within a text that is all there is.
  static SectionEnd SectionEndIn(QStringView text, qsizetype from);

  // Probe: asked where a section starts and its end is not within the text
  // given so far and the text goes on; without it such a section is taken
  // as one.
  explicit TagLineScanner(TagBreaks breaks, SectionEndProbe probe = nullptr)
      : breaks_(breaks), probe_(std::move(probe)) {}

  // Scans Text from From on to the next line end or tag break. The text
  // before From was scanned by this scanner, and Text[From - 1] is the
  // character before Text[From] (or From is 0 at the start of a line).
  // Ended: nothing follows Text; otherwise the scan waits (More) where the
  // next characters decide: a CR that may be half of a CR LF, a "<" that may
  // open a CDATA section or a comment. The caller goes on at At + 1 after a
  // line end or a tag break (at At + 2 past a CR LF's LF), at At after More.
  Result Next(QStringView text, qsizetype from, bool ended);

 private:
  // A "<" at Text[At]: whether the characters after it may still make it a
  // CDATA section's start or a comment's once more text comes.
  static bool Undecided(QStringView text, qsizetype at);
  // A section's start at Text[At]: whether its end follows before another
  // section starts.
  bool SectionEnds(QStringView text, qsizetype at, bool ended);

  TagBreaks breaks_;
  SectionEndProbe probe_;
  // No "]]>" follows the text scanned: no later start is a section either
  // (each would search to the end again).
  bool noSectionEnd_ = false;
  bool inCdata_ = false;
  bool inComment_ = false;
  int marks_ = 0;            // "]" in a section, "-" in a comment, in a row just before (at most 2)
  bool afterCdata_ = false;  // the last character scanned ended a section
};
