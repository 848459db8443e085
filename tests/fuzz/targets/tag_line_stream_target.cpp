// The tag lines of an XML document as the import streams them
// (XmlTagLineProducer, in pieces) against the split of the whole text
// (DecodeXmlBytes or Windows-1252, broken at every "><", split at the line
// ends): the same lines, whatever the pieces, the encoding, byte-order marks
// or characters cut in two at a piece boundary. The counting pass (which
// keeps no line) counts as many lines, and ends them as the reading does.
//
// Byte 0: bits 0-1 the breaks (0 none, 1 and 3 every tag, 2 every tag but
// comments), bit 2 Windows-1252 whatever the document says, bits 3 and 4
// both set: the real piece size with the document placed across the first
// boundary (byte 1: how far into the document it falls; spaces before it
// fill the first piece), else pieces of 1 + byte 1 % 64 bytes (a quarter of
// the inputs take the real size: its filler costs far more than the
// document). The rest is the document.

#include "formats/gps_multitrack.h"
#include "formats/xml_tag_lines.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "model/string_utils.h"
#include "platform/cp1252.h"

namespace {

constexpr const char* kTarget = "tag-line-stream";

QStringList StreamedLines(XmlTagLineProducer& producer) {
  QStringList lines;
  QString line;
  while (producer.Next(line)) lines << line;
  return lines;
}

QString Shown(const QString& line) {
  QString shown = line.left(60);
  shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
  return QLatin1Char('"') + shown + QLatin1Char('"');
}

}  // namespace

int FuzzTagLineStream(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size < 2) return 0;
  const uint8_t mode = data[0];
  XmlTagLineOptions options;
  switch (mode & 3) {
    case 0:
      options.Break = XmlTagLineOptions::Breaks::None;
      break;
    case 2:
      options.Break = XmlTagLineOptions::Breaks::EveryTagButComments;
      break;
    default:
      options.Break = XmlTagLineOptions::Breaks::EveryTag;
      break;
  }
  options.Cp1252 = (mode & 4) != 0;
  const QByteArray document = FuzzBytes(data + 2, size - 2);
  QByteArray bytes;
  if ((mode & 0x18) == 0x18) {
    const qsizetype into = data[1] % (document.size() + 1);
    bytes = QByteArray(options.PieceBytes - into, ' ') + document;
  } else {
    options.PieceBytes = 1 + data[1] % 64;
    bytes = document;
  }

  // The whole text, split at once.
  QString text = options.Cp1252 ? Cp1252ToUnicode(bytes) : DecodeXmlBytes(bytes);
  text.remove(QChar(0xFEFF));
  QStringList expected;
  switch (options.Break) {
    case XmlTagLineOptions::Breaks::None:
      expected = TextToStringList(text);
      break;
    case XmlTagLineOptions::Breaks::EveryTag:
      expected = TextToStringList(BreakTagLines(text));
      // The readers' own split of the whole document agrees.
      if (!options.Cp1252)
        FUZZ_CHECK(kTarget, GpsLines::FromXmlBytes(bytes).toStringList() == expected,
                   QStringLiteral("the readers' whole-text split differs from the broken text's lines"));
      break;
    case XmlTagLineOptions::Breaks::EveryTagButComments:
      expected = TextToStringList(BreakTagLinesNoComment(text));
      break;
  }

  XmlTagLineProducer reading(bytes, options);
  const QStringList streamed = StreamedLines(reading);
  const qsizetype common = std::min(streamed.size(), expected.size());
  for (qsizetype i = 0; i < common; ++i) {
    FUZZ_CHECK(kTarget, streamed.at(i) == expected.at(i),
               QStringLiteral("line %1 of pieces of %2 bytes: %3 streamed, %4 in the whole text")
                   .arg(i)
                   .arg(options.PieceBytes)
                   .arg(Shown(streamed.at(i)), Shown(expected.at(i))));
  }
  FUZZ_CHECK(kTarget, streamed.size() == expected.size(),
             QStringLiteral("%1 lines streamed, %2 in the whole text").arg(streamed.size()).arg(expected.size()));
  FUZZ_CHECK(kTarget, !reading.OverLimit() && !reading.Failed() && reading.ChangedFile().isEmpty(),
             QStringLiteral("bytes in memory ended as a file over its limit, unreadable or changed"));

  XmlTagLineProducer counting(bytes, options);
  qsizetype counted = 0;
  while (counting.Skip()) ++counted;
  FUZZ_CHECK(kTarget, counted == streamed.size(),
             QStringLiteral("%1 lines counted, %2 read").arg(counted).arg(streamed.size()));
  FUZZ_CHECK(kTarget, counting.LastLineEnded() == reading.LastLineEnded(),
             QStringLiteral("the counting and the reading end the last line differently"));
  return 0;
}
