// Long tag lines handed out condensed (XmlTagLineOptions::Condenses: the
// line's start, a mark, its end, told by its length and digest) and read
// again whole, against the split of the whole text: as many lines; each
// line that came whole is the whole text's line, each condensed one is that
// line's start and end with the length and index of the whole, nothing but
// text left out, and its digest tells it apart; every condensed line read
// again whole is the whole line, read in the order of the lines, again
// afterwards in another order (the reader of lines read again starts over
// for a line behind it), and through the lines an import reads by index.
// Without Condenses a long line is handed out as its start alone.
//
// Byte 0:
//   bits 0-1  which long lines are condensed: 0 the GPX import's own rule
//             (a name whose start gives what a tour shows; its starts are
//             of more than 280 characters), 1 every one, 2 those starting
//             "<n", 3 none (each is handed out as its start)
//   bit 2     the document lies in a file (else in memory)
//   bit 3     lines split at line ends only (else broken at every "><")
//   bit 4     Windows-1252 whatever the document says
//   bits 5-7  the order the condensed lines are read again in afterwards
// The rest is the document. The length of the start kept and the bytes
// read at a time follow from the document's size, so that the lines'
// starts and the pieces end at ever other places.

#include "formats/gpx_reader.h"
#include "formats/xml_tag_lines.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "model/string_utils.h"
#include "platform/cp1252.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTarget = "condensed-lines";
constexpr QChar kMark(0xFFFF);

qsizetype LeadingBlanks(QStringView text) {
  qsizetype blanks = 0;
  while (blanks < text.size() && text[blanks].unicode() <= u' ') ++blanks;
  return blanks;
}

QString Shown(QStringView line) {
  QString shown = line.left(60).toString();
  shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
  return QLatin1Char('"') + shown + QLatin1Char('"');
}

bool HoldsMarkup(QStringView text) { return text.contains(u'<') || text.contains(u'>'); }

struct Condensed {
  qsizetype index;  // of the line
  std::shared_ptr<const CondensedLine> told;
};

// The whole lines of Told read again in Order: each the line Expected
// holds at its index.
void CheckReadAgain(const std::vector<Condensed>& told, const QStringList& expected, const char* order) {
  for (const Condensed& line : told) {
    FUZZ_CHECK(kTarget, line.told->ReadWhole != nullptr,
               QStringLiteral("condensed line %1 cannot be read again whole").arg(line.index));
    QString whole;
    try {
      whole = line.told->ReadWhole();
    } catch (const ImportSourceChanged&) {
      FuzzFail(kTarget, QStringLiteral("line %1 read again (%2) found the unchanged file changed")
                            .arg(line.index)
                            .arg(QLatin1String(order)));
    }
    FUZZ_CHECK(kTarget, whole == expected.at(line.index),
               QStringLiteral("line %1 read again whole (%2): %3, the whole text's %4")
                   .arg(line.index)
                   .arg(QLatin1String(order), Shown(whole), Shown(expected.at(line.index))));
  }
}

}  // namespace

int FuzzCondensedLines(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const QByteArray bytes = FuzzBytes(data + 1, size - 1);
  const int rule = mode & 3;
  const bool fromFile = (mode & 4) != 0;

  XmlTagLineOptions options;
  if (rule == 0) {
    options = GpxImportLineOptions();
    options.LineHeadChars = 281 + bytes.size() % 97;
  } else {
    options.LineHeadChars = 1 + bytes.size() % 61;
    if (rule == 1) options.Condenses = [](QStringView) { return true; };
    if (rule == 2) options.Condenses = [](QStringView start) { return start.startsWith(u"<n"); };
  }
  if (mode & 8) options.Break = XmlTagLineOptions::Breaks::None;
  options.Cp1252 = (mode & 16) != 0;
  options.PieceBytes = 1 + bytes.size() % 127;

  // The whole text, split at once.
  QString text = options.Cp1252 ? Cp1252ToUnicode(bytes) : DecodeXmlBytes(bytes);
  text.remove(QChar(0xFEFF));
  const QStringList expected =
      TextToStringList(options.Break == XmlTagLineOptions::Breaks::None ? text : BreakTagLines(text));

  FuzzFolder folder;
  if (fromFile && !folder.Write(QStringLiteral("input.gpx"), bytes)) return 0;
  const QString path = folder.File(QStringLiteral("input.gpx"));
  const auto produce = [&]() {
    return fromFile ? std::make_unique<XmlTagLineProducer>(path, -1, options)
                    : std::make_unique<XmlTagLineProducer>(bytes, options);
  };

  // The lines as they stream, each against the whole text's.
  std::unique_ptr<XmlTagLineProducer> reading = produce();
  std::vector<Condensed> told;
  QStringList streamed;
  QHash<QByteArray, QString> byDigest;
  qsizetype index = 0;
  for (QString line; reading->Next(line); ++index) {
    FUZZ_CHECK(kTarget, index < expected.size(),
               QStringLiteral("more lines streamed than the whole text's %1").arg(expected.size()));
    const QString& whole = expected.at(index);
    const QStringView content = QStringView(whole).sliced(LeadingBlanks(whole));
    const std::shared_ptr<const CondensedLine> condensed = reading->LastLineCondensed();
    streamed << line;
    if (!condensed) {
      // Without a rule a long line comes as its start; else whole.
      const bool start = !options.Condenses && whole.size() > options.LineHeadChars;
      const QString wanted = start ? content.left(options.LineHeadChars).toString() : whole;
      FUZZ_CHECK(kTarget, line == wanted,
                 QStringLiteral("line %1 of %2 characters: %3 streamed, %4 wanted")
                     .arg(index)
                     .arg(whole.size())
                     .arg(Shown(line), Shown(wanted)));
      continue;
    }
    FUZZ_CHECK(kTarget, options.Condenses != nullptr,
               QStringLiteral("line %1 condensed without a rule that condenses").arg(index));
    const qsizetype head = condensed->HeadChars;
    FUZZ_CHECK(kTarget, head == options.LineHeadChars && line.size() == head + 1 + kCondensedTailChars,
               QStringLiteral("condensed line %1: %2 characters with the mark at %3").arg(index).arg(line.size()).arg(head));
    FUZZ_CHECK(kTarget, condensed->WholeChars == content.size(),
               QStringLiteral("condensed line %1 tells %2 characters, the whole has %3")
                   .arg(index)
                   .arg(condensed->WholeChars)
                   .arg(content.size()));
    FUZZ_CHECK(kTarget,
               line[head] == kMark && QStringView(line).first(head) == content.first(head) &&
                   QStringView(line).sliced(head + 1) == content.last(kCondensedTailChars),
               QStringLiteral("condensed line %1 is not the whole line's start and end: %2").arg(index).arg(Shown(line)));
    FUZZ_CHECK(kTarget, condensed->WholeIndex(line.size() - 1, line.size()) == content.size() - 1,
               QStringLiteral("condensed line %1's last character is not the whole line's last").arg(index));
    FUZZ_CHECK(kTarget, options.Condenses(content.first(head)),
               QStringLiteral("line %1 condensed though its start was refused").arg(index));
    // What was left out, with the characters on either side of it: text.
    const qsizetype from = head - kCondensedEdgeChars;
    const qsizetype to = content.size() - kCondensedTailChars + kCondensedEdgeChars;
    FUZZ_CHECK(kTarget, !HoldsMarkup(content.sliced(std::max<qsizetype>(0, from), to - std::max<qsizetype>(0, from))),
               QStringLiteral("condensed line %1 left out markup").arg(index));
    // The same digest and length: the same line.
    const QByteArray key = condensed->Digest + QByteArray::number(condensed->WholeChars);
    const auto known = byDigest.constFind(key);
    FUZZ_CHECK(kTarget, known == byDigest.constEnd() || *known == content,
               QStringLiteral("two different lines of %1 characters have one digest").arg(condensed->WholeChars));
    byDigest.insert(key, content.toString());
    told.push_back(Condensed{index, condensed});
    // Read again whole at once, in the order the lines come.
    CheckReadAgain({told.back()}, expected, "as it came");
  }
  FUZZ_CHECK(kTarget, index == expected.size(),
             QStringLiteral("%1 lines streamed, %2 in the whole text").arg(index).arg(expected.size()));
  FUZZ_CHECK(kTarget, !reading->OverLimit() && !reading->Failed() && reading->ChangedFile().isEmpty(),
             QStringLiteral("the document ended as a file over its limit, unreadable or changed"));

  // Read again afterwards: backwards, in a shuffled order, or twice over.
  std::vector<Condensed> again = told;
  switch (mode >> 5) {
    case 0:
    case 1:
      std::reverse(again.begin(), again.end());
      break;
    case 2:
    case 3:
      for (std::size_t i = again.size(); i > 1; --i) std::swap(again[i - 1], again[(i * 7 + bytes.size()) % i]);
      break;
    default:
      again.insert(again.end(), told.begin(), told.end());
      break;
  }
  CheckReadAgain(again, expected, "afterwards");

  // The counting pass counts as many and keeps none.
  std::unique_ptr<XmlTagLineProducer> counting = produce();
  qsizetype counted = 0;
  while (counting->Skip()) ++counted;
  FUZZ_CHECK(kTarget, counted == index, QStringLiteral("%1 lines counted, %2 read").arg(counted).arg(index));

  // By index, as a reader takes them: the same lines, condensed alike, read
  // again whole from there, also after a step back to the first line.
  ImportLines::Count count = ImportLines::Count::Complete;
  const ImportLines lines = fromFile ? XmlTagLinesOfFile(path, -1, 1 << 30, options, &count)
                                     : XmlTagLinesOfBytes(bytes, 1 << 30, options, &count);
  FUZZ_CHECK(kTarget, lines.size() == index,
             QStringLiteral("%1 lines by index, %2 streamed").arg(lines.size()).arg(index));
  std::vector<Condensed> indexed;
  for (int i = 0; i < lines.size(); ++i) {
    FUZZ_CHECK(kTarget, lines.at(i) == streamed.at(i),
               QStringLiteral("line %1 by index: %2, streamed %3").arg(i).arg(Shown(lines.at(i)), Shown(streamed.at(i))));
    const CondensedLine* condensed = lines.condensed(i);
    const auto found = std::find_if(told.begin(), told.end(), [i](const Condensed& c) { return c.index == i; });
    FUZZ_CHECK(kTarget, (condensed != nullptr) == (found != told.end()),
               QStringLiteral("line %1 by index is %2 condensed as it streamed").arg(i).arg(condensed ? "" : "not"));
    if (!condensed) continue;
    FUZZ_CHECK(kTarget, condensed->Digest == found->told->Digest && condensed->WholeChars == found->told->WholeChars,
               QStringLiteral("line %1 by index is condensed otherwise than it streamed").arg(i));
    indexed.push_back(Condensed{i, std::make_shared<const CondensedLine>(*condensed)});
  }
  CheckReadAgain(indexed, expected, "by index");
  // A step back to the first line starts the lines over; what was read
  // again stays readable.
  if (!lines.isEmpty()) FUZZ_CHECK(kTarget, lines.at(0) == streamed.at(0), QStringLiteral("the first line, again"));
  std::reverse(indexed.begin(), indexed.end());
  CheckReadAgain(indexed, expected, "by index, backwards");
  return 0;
}
