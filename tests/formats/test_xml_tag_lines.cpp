// The tag lines of an XML document made as they are read: the same lines as
// the whole-text split gives, whatever the encoding and wherever the pieces
// of the reading end, and never more than a window of them held.

#include "formats/gps_multitrack.h"
#include "formats/xml_tag_lines.h"
#include "model/import_lines.h"
#include "model/read_list.h"
#include "model/string_utils.h"
#include "platform/cp1252.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <functional>
#include <iterator>
#include <map>
#include <set>

namespace {

QStringList Lines(const ImportLines& lines) {
  QStringList list;
  for (int i = 0; i < lines.size(); ++i) list << lines.at(i);
  return list;
}

QByteArray Utf16Le(const QString& text) {
  QStringEncoder encoder(QStringConverter::Utf16LE);
  return "\xFF\xFE" + QByteArray(encoder(text));
}

TEST(XmlTagLines, SplitAsTheWholeDocumentSplits) {
  // The pieces read are 256 KB: a "><", a CR LF and an umlaut's two bytes
  // torn apart by their boundary, a comment after a tag, a last line
  // without an end.
  const qsizetype piece = 256 * 1024;
  const QByteArray filler(piece - 1, 'a');
  const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const QList<QByteArray> documents = {
      {},
      "\r\n",
      "<a><b>x</b></a>",
      "<a>\r\n<b>x</b><!-- c --><c/>\r\n\r\n<d>\n<e>\r",
      declaration + "<gpx><trk><name>H\xC3\xB6he</name></trk></gpx>\r\n",
      "\xEF\xBB\xBF<a><b>\xC3\xA4</b></a>",
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\xE4\x80</a>\r\n<b/>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><a>\xA4</a><b/>",
      Utf16Le(QStringLiteral("<a><b>\u00e4</b>\r\n<c/></a>")),
      filler.left(piece - 2) + "><b>\r\n",
      filler + "\r\n<b>",
      filler.left(piece - 3) + "\xC3\xA4<b/>\r\n",
      filler + "<!-- x --><c/>",
      "<a>" + QByteArray(piece * 2, 'x') + "</a><b/>",
      QByteArray("<trkpt lat=\"1\" lon=\"2\"><ele>3</ele></trkpt>\r\n").repeated(20000),
      // A CDATA section's start and end torn apart by the boundary.
      filler.left(piece - 5) + "><![CDATA[a><b]]></n><b/>\r\n",
      "<n><![CDATA[" + filler.left(piece - 13) + "]]></n><b/>",
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const QByteArray& document : documents) {
    SCOPED_TRACE(document.left(60).toHex().toStdString());
    const QString file = folder.filePath(QStringLiteral("doc.xml"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(document);
    out.close();

    // Broken at every tag, as the GPS readers read them.
    const QStringList broken = GpsLines::FromXmlBytes(document).toStringList();
    ImportLines::Count count = ImportLines::Count::Unreadable;
    EXPECT_EQ(Lines(XmlTagLinesOfFile(file, -1, 1 << 30, {}, &count)), broken);
    EXPECT_EQ(count, ImportLines::Count::Complete);
    EXPECT_EQ(Lines(XmlTagLinesOfBytes(document, 1 << 30, {})), broken);

    // As they stand (a KML document), with whether the text ended its last
    // line.
    const QString text = DecodeXmlBytes(document);
    XmlTagLineOptions asTheyStand;
    asTheyStand.Break = XmlTagLineOptions::Breaks::None;
    const ImportLines standing = XmlTagLinesOfFile(file, -1, 1 << 30, asTheyStand);
    EXPECT_EQ(Lines(standing), GpsLines::FromText(text).toStringList());
    EXPECT_EQ(standing.LastLineEnded(), text.isEmpty() || text.endsWith(u'\n') || text.endsWith(u'\r'));

    // The Sigma logs: Windows-1252, comments left where they stand.
    XmlTagLineOptions sigma;
    sigma.Break = XmlTagLineOptions::Breaks::EveryTagButComments;
    sigma.Cp1252 = true;
    EXPECT_EQ(Lines(XmlTagLinesOfFile(file, -1, 1 << 30, sigma)),
              TextToStringList(BreakTagLinesNoComment(StringListText(TextToList(document)))));
  }
}

bool WriteDocument(const QString& file, const QByteArray& document) {
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return out.write(document) == document.size();
}

// The lines of Document streamed in pieces of Size bytes, broken at every
// tag and with comments kept, from memory and (when File is given) from the
// file: the lines expected, all of them counted.
void ExpectStreamedLines(const QByteArray& document, const QString& file, qint64 size, const QStringList& everyTag,
                         const QStringList& butComments) {
  SCOPED_TRACE(size);
  using Breaks = XmlTagLineOptions::Breaks;
  XmlTagLineOptions options;
  options.PieceBytes = size;
  for (const Breaks breaks : {Breaks::EveryTag, Breaks::EveryTagButComments}) {
    options.Break = breaks;
    const QStringList& expected = breaks == Breaks::EveryTag ? everyTag : butComments;
    ImportLines::Count count = ImportLines::Count::Unreadable;
    EXPECT_EQ(Lines(XmlTagLinesOfBytes(document, 1 << 30, options, &count)), expected);
    EXPECT_EQ(count, ImportLines::Count::Complete);
    if (file.isEmpty()) continue;
    count = ImportLines::Count::Unreadable;
    EXPECT_EQ(Lines(XmlTagLinesOfFile(file, -1, 1 << 30, options, &count)), expected);
    EXPECT_EQ(count, ImportLines::Count::Complete);
  }
}

TEST(XmlTagLines, AByteOrderMarkInsideIsLeftOutWhereverThePiecesFall) {
  // Two documents joined put the second one's mark between two points; the
  // point after it is read wherever the mark stands to the 256 KB pieces
  // (before, across or after a boundary), as if it were not there.
  const qsizetype piece = 256 * 1024;
  const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx><trk><trkseg>\r\n";
  const QByteArray point = "<trkpt lat=\"1\" lon=\"2\"><ele>3</ele></trkpt>";
  const QByteArray tail = "</trkseg></trk></gpx>\r\n";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("joined.gpx"));
  for (const qsizetype markAt : {qsizetype(300), piece - 2, piece - 1, piece, piece + 1, piece + 3}) {
    SCOPED_TRACE(markAt);
    const QByteArray before = head + QByteArray(markAt - head.size() - point.size(), ' ') + point;
    const QByteArray without = before + point + tail;
    const QByteArray joined = before + "\xEF\xBB\xBF" + point + tail;
    ASSERT_EQ(joined.indexOf("\xEF\xBB\xBF"), markAt);
    const QStringList expected = GpsLines::FromXmlBytes(without).toStringList();
    // The point after the mark stands on a line of its own.
    EXPECT_TRUE(expected.contains(QStringLiteral("<trkpt lat=\"1\" lon=\"2\">")));
    EXPECT_EQ(GpsLines::FromXmlBytes(joined).toStringList(), expected);
    ASSERT_TRUE(WriteDocument(file, joined));
    EXPECT_EQ(Lines(XmlTagLinesOfFile(file, -1, 1 << 30, {})), expected);
  }
}

TEST(XmlTagLines, PiecesOfAnySizeGiveTheLinesOfTheWholeText) {
  // Characters of two, three and four bytes, bytes that are no UTF-8 (one
  // unfinished at the very end), marks inside, other encodings: pieces of 1
  // to 9 bytes cut all of them somewhere.
  QStringEncoder utf16(QStringConverter::Utf16LE);
  const QList<QByteArray> documents = {
      "<a>H\xC3\xB6he \xE2\x82\xAC \xF0\x9F\x9A\xB2</a><b/>\r\n<c>\xEF\xBB\xBF</c>\xEF\xBB\xBF<d/>",
      "<a>\x80\xC3<b>\xE2\x82</b>\xFF\xC0\xAF</a>\r\n<c>\xF0\x9F\x9A",
      "\xEF\xBB\xBF\xEF\xBB\xBF<a/><b>\r",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><a>\xA4\xE4</a><b/>",
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\x93\xFA\x96\x7B</a><b/>\r\n",
      "\xFF\xFE" + QByteArray(utf16(QStringLiteral("<a>\u00e4\uFEFF</a><b/>\r\n<c>\U0001F6B2</c>"))),
  };
  for (const QByteArray& document : documents) {
    SCOPED_TRACE(document.toHex().toStdString());
    const QStringList whole = GpsLines::FromXmlBytes(document).toStringList();
    for (int size = 1; size <= 9; ++size) {
      SCOPED_TRACE(size);
      XmlTagLineOptions options;
      options.PieceBytes = size;
      ImportLines::Count count = ImportLines::Count::Unreadable;
      const ImportLines lines = XmlTagLinesOfBytes(document, 1 << 30, options, &count);
      EXPECT_EQ(count, ImportLines::Count::Complete);
      EXPECT_EQ(Lines(lines), whole);
    }
  }
}

// A CDATA section stays on the line of its element, its text unbroken,
// wherever the pieces of the reading cut its start, its end or a line end
// inside it; the counting pass counts the lines the reading gives.
TEST(XmlTagLines, ACdataSectionStaysWithItsElementWhereverThePiecesFall) {
  const QByteArray document =
      "<gpx><trk><name><![CDATA[Rhein><Main]]]]><![CDATA[>]]></name><desc><![CDATA[<p>a</p>\r\n<br><br>]]></desc>"
      "<!-- <![CDATA[ --><trkseg/></trk></gpx>";
  const QStringList everyTag = {"<gpx>",
                                "<trk>",
                                "<name><![CDATA[Rhein><Main]]]]><![CDATA[>]]></name>",
                                "<desc><![CDATA[<p>a</p>",
                                "<br><br>]]></desc>",
                                "<!-- <![CDATA[ -->",
                                "<trkseg/>",
                                "</trk>",
                                "</gpx>"};
  // A section's start inside a comment is no section.
  QStringList butComments = everyTag;
  butComments.replaceInStrings(QStringLiteral("</desc>"), QStringLiteral("</desc><!-- <![CDATA[ -->"));
  butComments.removeAt(5);
  for (int size = 1; size <= 12; ++size) ExpectStreamedLines(document, QString(), size, everyTag, butComments);
  EXPECT_EQ(GpsLines::FromXmlBytes(document).toStringList(), everyTag);
  EXPECT_EQ(TextToStringList(BreakTagLines(QString::fromUtf8(document))), everyTag);
}

// A section's start that no "]]>" follows is no section: the tags after it
// break as in a file without it, wherever the pieces fall, from the file
// and from memory, in the count as in the reading; a closed section before
// it stays whole.
TEST(XmlTagLines, ASectionNeverClosedIsNoSection) {
  const QByteArray document =
      "<gpx><metadata><name><![CDATA[Abend]]></name></metadata><trk><name><![CDATA[Runde</name><trkseg>"
      "<trkpt lat=\"1\" lon=\"2\"><ele>3</ele></trkpt><trkpt lat=\"1\" lon=\"3\"/></trkseg><!-- <![CDATA[ -->"
      "</trk></gpx>";
  const QStringList everyTag = {"<gpx>",
                                "<metadata>",
                                "<name><![CDATA[Abend]]></name>",
                                "</metadata>",
                                "<trk>",
                                "<name>",
                                "<![CDATA[Runde</name>",
                                "<trkseg>",
                                "<trkpt lat=\"1\" lon=\"2\">",
                                "<ele>3</ele>",
                                "</trkpt>",
                                "<trkpt lat=\"1\" lon=\"3\"/>",
                                "</trkseg>",
                                "<!-- <![CDATA[ -->",
                                "</trk>",
                                "</gpx>"};
  // With comments kept, "<!" starts no line: the broken section's start
  // stays with its element.
  const QStringList butComments = {"<gpx>",
                                   "<metadata>",
                                   "<name><![CDATA[Abend]]></name>",
                                   "</metadata>",
                                   "<trk>",
                                   "<name><![CDATA[Runde</name>",
                                   "<trkseg>",
                                   "<trkpt lat=\"1\" lon=\"2\">",
                                   "<ele>3</ele>",
                                   "</trkpt>",
                                   "<trkpt lat=\"1\" lon=\"3\"/>",
                                   "</trkseg><!-- <![CDATA[ -->",
                                   "</trk>",
                                   "</gpx>"};
  EXPECT_EQ(GpsLines::FromXmlBytes(document).toStringList(), everyTag);
  EXPECT_EQ(TextToStringList(BreakTagLines(QString::fromUtf8(document))), everyTag);
  EXPECT_EQ(TextToStringList(BreakTagLinesNoComment(QString::fromUtf8(document))), butComments);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("offen.gpx"));
  ASSERT_TRUE(WriteDocument(file, document));
  for (const qint64 size : {1, 2, 3, 5, 8, 13, 40, 90, 4096, 256 * 1024})
    ExpectStreamedLines(document, file, size, everyTag, butComments);
  // A section whose end comes pieces later is one all the same.
  const QByteArray closedLate = "<a><b><![CDATA[x><y" + QByteArray(300, 'z') + "]]></b><c/></a>";
  const QStringList closedLines = {"<a>", "<b><![CDATA[x><y" + QString(300, u'z') + "]]></b>", "<c/>", "</a>"};
  EXPECT_EQ(GpsLines::FromXmlBytes(closedLate).toStringList(), closedLines);
  for (const qint64 size : {1, 7, 64}) {
    XmlTagLineOptions options;
    options.PieceBytes = size;
    EXPECT_EQ(Lines(XmlTagLinesOfBytes(closedLate, 1 << 30, options)), closedLines) << size;
  }
}

// A section cut short (a note whose "]]>" was lost) before another section
// starts is no section either: the later section's "]]>" is its own, and
// taken as the first one's it would swallow every point in between. The
// tags after it break as without it, the later section stays whole,
// wherever the pieces fall, from the file and from memory, in the count as
// in the reading; a start never closed after them is none as before.
TEST(XmlTagLines, ASectionCutShortBeforeAnotherIsNoSection) {
  const QByteArray document =
      "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"1\"><cmt><![CDATA[Notiz</cmt></trkpt>"
      "<trkpt lat=\"1\" lon=\"2\"><ele>3</ele></trkpt><trkpt lat=\"1\" lon=\"3\"><cmt><![CDATA[ok]]></cmt>"
      "</trkpt><trkpt lat=\"1\" lon=\"4\"><desc><![CDATA[x</desc></trkpt></trkseg></trk></gpx>";
  const QStringList everyTag = {"<gpx>",
                                "<trk>",
                                "<trkseg>",
                                "<trkpt lat=\"1\" lon=\"1\">",
                                "<cmt>",
                                "<![CDATA[Notiz</cmt>",
                                "</trkpt>",
                                "<trkpt lat=\"1\" lon=\"2\">",
                                "<ele>3</ele>",
                                "</trkpt>",
                                "<trkpt lat=\"1\" lon=\"3\">",
                                "<cmt><![CDATA[ok]]></cmt>",
                                "</trkpt>",
                                "<trkpt lat=\"1\" lon=\"4\">",
                                "<desc>",
                                "<![CDATA[x</desc>",
                                "</trkpt>",
                                "</trkseg>",
                                "</trk>",
                                "</gpx>"};
  // With comments kept, "<!" starts no line: the broken starts stay with
  // their elements.
  QStringList butComments = everyTag;
  butComments[4] += butComments[5];
  butComments[14] += butComments[15];
  butComments.removeAt(15);
  butComments.removeAt(5);
  EXPECT_EQ(GpsLines::FromXmlBytes(document).toStringList(), everyTag);
  EXPECT_EQ(TextToStringList(BreakTagLines(QString::fromUtf8(document))), everyTag);
  EXPECT_EQ(TextToStringList(BreakTagLinesNoComment(QString::fromUtf8(document))), butComments);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("notiz.gpx"));
  ASSERT_TRUE(WriteDocument(file, document));
  for (const qint64 size : {1, 2, 3, 5, 7, 8, 9, 10, 13, 40, 90, 4096})
    ExpectStreamedLines(document, file, size, everyTag, butComments);
  // Written a point a line: the same lines (a line end inside a section
  // would end the line, but keep every tag after it unbroken up to the later
  // section's end).
  QByteArray lines = document;
  lines.replace("<trkpt", "\n<trkpt");
  EXPECT_EQ(GpsLines::FromXmlBytes(lines).toStringList(), everyTag);
  for (const qint64 size : {1, 8, 9, 64}) {
    SCOPED_TRACE(size);
    XmlTagLineOptions options;
    options.PieceBytes = size;
    EXPECT_EQ(Lines(XmlTagLinesOfBytes(lines, 1 << 30, options)), everyTag);
  }
}

TEST(XmlTagLines, AFileChangedSinceItWasCountedIsNotReadOn) {
  // The reader's pass and every later one read the file the count read;
  // cut, grown, or other bytes of the same size with the time put back,
  // the lines stop with ImportSourceChanged naming the file.
  const QByteArray document =
      "<gpx>" + QByteArray("<trkpt lat=\"1\" lon=\"2\"><ele>3</ele></trkpt>\r\n").repeated(8000) + "</gpx>";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("changing.gpx"));
  const struct {
    const char* change;
    std::function<void()> apply;
  } rows[] = {
      {"cut to its first half", [&] { ASSERT_TRUE(WriteDocument(file, document.left(document.size() / 2))); }},
      {"grown", [&] { ASSERT_TRUE(WriteDocument(file, document + "<trk/>")); }},
      {"one byte other, same size and time",
       [&] {
         QFile changed(file);
         ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
         const QDateTime time = changed.fileTime(QFileDevice::FileModificationTime);
         changed.seek(document.size() - 1000);
         changed.write("9");
         changed.close();
         ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
         ASSERT_TRUE(changed.setFileTime(time, QFileDevice::FileModificationTime));
       }},
      {"deleted", [&] { ASSERT_TRUE(QFile::remove(file)); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.change);
    ASSERT_TRUE(WriteDocument(file, document));
    ImportLines::Count count = ImportLines::Count::Unreadable;
    const ImportLines lines = XmlTagLinesOfFile(file, -1, 1 << 30, {}, &count);
    ASSERT_EQ(count, ImportLines::Count::Complete);
    // Read once before the change (the track listing) and once after (the
    // reader, from the top again).
    ASSERT_NO_THROW(for (int i = 0; i < lines.size(); ++i) lines.ref(i));
    row.apply();
    try {
      for (int i = 0; i < lines.size(); ++i) lines.ref(i);
      ADD_FAILURE() << "the changed file was read to its end";
    } catch (const ImportSourceChanged& changed) {
      EXPECT_EQ(changed.Path(), file);
      EXPECT_TRUE(changed.Text().contains(QDir::toNativeSeparators(file)));
    }
  }
  // Unchanged, it reads as often as asked.
  ASSERT_TRUE(WriteDocument(file, document));
  const ImportLines lines = XmlTagLinesOfFile(file, -1, 1 << 30, {});
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < lines.size(); ++i) ASSERT_NO_THROW(lines.ref(i));
  // The text files the line readers read: their size and time.
  ASSERT_TRUE(WriteDocument(file, document));
  const ImportLines text = ImportLines::FromFile(file, 1 << 30, -1);
  ASSERT_TRUE(WriteDocument(file, document.left(100)));
  EXPECT_THROW(text.ref(0), ImportSourceChanged);
  ASSERT_TRUE(WriteDocument(file, document));
  const ImportLines deleted = ImportLines::FromFile(file, 1 << 30, -1);
  ASSERT_TRUE(QFile::remove(file));
  EXPECT_THROW(deleted.ref(0), ImportSourceChanged);
}

TEST(XmlTagLines, AFingerprintIsTheSameHoweverAPassReadsAndTellsAnyByteChanged) {
  // A pass hands over its bytes in pieces of any size; another pass of the
  // same bytes agrees whatever its pieces, and one byte other anywhere (a
  // block's first or last, a file's last, within a word or at its edge)
  // is told.
  QByteArray bytes(3 * 65536 + 13, '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131) >> 4);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("passes.gpx"));
  ASSERT_TRUE(WriteDocument(file, bytes));
  const auto pass = [](ImportFileFingerprint& print, const QByteArray& data, int piece) {
    if (!print.BeginPass()) return false;
    for (int at = 0; at < data.size(); at += piece)
      if (!print.Read(data.constData() + at, std::min<int>(piece, data.size() - at))) return false;
    return print.EndPass();
  };
  for (const int first : {1, 7, 8, 4096, 65536, 1 << 20}) {
    SCOPED_TRACE(first);
    ImportFileFingerprint print(file);
    ASSERT_TRUE(pass(print, bytes, first));
    for (const int later : {3, 8, 13, 65537}) EXPECT_TRUE(pass(print, bytes, later)) << later;
    for (const int at : {0, 5, 8, 65535, 65536, 65541, 131079, int(bytes.size()) - 1}) {
      QByteArray other = bytes;
      other[at] = char(other[at] ^ 0x40);
      ImportFileFingerprint again(file);
      ASSERT_TRUE(pass(again, bytes, first));
      EXPECT_FALSE(pass(again, other, 5)) << at;
    }
  }
}

TEST(XmlTagLines, LimitsStopTheCountAndTheReaderHoldsAWindow) {
  const QByteArray document = QByteArray("<trkpt><ele>1</ele></trkpt>").repeated(100000);
  ImportLines::Count count = ImportLines::Count::Complete;
  EXPECT_EQ(XmlTagLinesOfBytes(document, 1000, {}, &count).size(), 1001);
  EXPECT_EQ(count, ImportLines::Count::TooManyLines);

  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("doc.gpx"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(document);
  out.close();
  EXPECT_TRUE(XmlTagLinesOfFile(file, document.size() - 1, 1 << 30, {}, &count).isEmpty());
  EXPECT_EQ(count, ImportLines::Count::TooLarge);
  XmlTagLinesOfFile(folder.filePath(QStringLiteral("missing.gpx")), -1, 10, {}, &count);
  EXPECT_EQ(count, ImportLines::Count::Unreadable);

  // Read forward with a look back and ahead, then from the top again: the
  // lines as the whole split gives them, a window of them held.
  const ImportLines stream = XmlTagLinesOfFile(file, -1, 1 << 30, {}, &count);
  ASSERT_EQ(count, ImportLines::Count::Complete);
  GpsLines lines(stream);
  const GpsLines whole = GpsLines::FromXmlBytes(document);
  ASSERT_EQ(lines.size(), 300000);
  ASSERT_EQ(lines.size(), whole.size());
  for (int i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines.at(i), whole.at(i)) << i;
    if (i > 2) ASSERT_EQ(lines.at(i - 2), whole.at(i - 2)) << i;
    ASSERT_EQ(lines.at(i + 8), whole.at(i + 8)) << i;
  }
  EXPECT_EQ(lines.at(1), whole.at(1));
  EXPECT_LE(stream.PeakHeldLines(), ImportLines::WindowLines);
}

TEST(XmlTagLines, EditsOfStreamedLinesReadAsEditsOfTheList) {
  QStringList list;
  for (int i = 0; i < 200; ++i) list << QStringLiteral("<l%1/>").arg(i);
  GpsLines streamed(XmlTagLinesOfBytes(list.join(QString()).toUtf8(), 1 << 30, {}));
  GpsLines held(list);
  QStringList expected = list;
  ASSERT_EQ(streamed.toStringList(), list);
  // In order as the track listing names tracks, and out of order.
  const auto edit = [](auto& lines) {
    lines.insert(0, QStringLiteral("first"));
    lines.removeAt(10);
    lines.insert(10, QStringLiteral("<name>Track 001</name>"));
    lines.insert(50, QStringLiteral("<name>Track 002</name>"));
    lines.removeAt(120);
    lines.removeAt(121);
    lines.insert(lines.size(), QStringLiteral("last"));
    lines.insert(5, QStringLiteral("early"));
    lines.removeAt(0);
    lines.removeAt(lines.size() - 1);
  };
  edit(streamed);
  edit(held);
  edit(expected);
  EXPECT_EQ(streamed.toStringList(), expected);
  EXPECT_EQ(held.toStringList(), expected);
  EXPECT_EQ(streamed.size(), expected.size());
}

// Asked for the heads of long lines, the lines are those of the whole text,
// but a line longer than the head is its start after its leading blanks:
// wherever the pieces cut it (blanks of a line dropped as they come, a head
// taken across pieces, a section with "><" inside, characters of four
// bytes), and the lines are counted as they are without heads.
TEST(XmlTagLines, ALongLineIsHandedOutAsItsStartWherePiecesFall) {
  const QByteArray document =
      "<gpx>\r\n<trk><name>Rhein und Main am Abend</name>\r\n            \t <trkseg>\r\n"
      "                        \r\n   <a>\xF0\x9F\x9A\xB2\xF0\x9F\x9A\xB2\xF0\x9F\x9A\xB2</a>"
      "<desc><![CDATA[x><y><z]]></desc><b>12345678</b><c>1234567</c>\r\n  <d/>";
  const QStringList whole = GpsLines::FromXmlBytes(document).toStringList();
  for (const qsizetype head : {1, 5, 8, 12}) {
    SCOPED_TRACE(head);
    QStringList expected;
    for (const QString& line : whole) {
      if (line.size() <= head) {
        expected << line;
        continue;
      }
      qsizetype blanks = 0;
      while (blanks < line.size() && line[blanks].unicode() <= u' ') ++blanks;
      expected << line.mid(blanks, head);
    }
    ASSERT_NE(expected, whole);
    for (int size = 1; size <= 12; ++size) {
      SCOPED_TRACE(size);
      XmlTagLineOptions options;
      options.PieceBytes = size;
      options.LineHeadChars = head;
      ImportLines::Count count = ImportLines::Count::Unreadable;
      const ImportLines lines = XmlTagLinesOfBytes(document, 1 << 30, options, &count);
      EXPECT_EQ(count, ImportLines::Count::Complete);
      EXPECT_EQ(Lines(lines), expected);
    }
  }
}

}  // namespace

// A long line whose start the caller accepts comes condensed: its start,
// the mark, its last characters, told whole by its length and a digest of
// all of it. Every other line comes as the whole text splits it, leading
// blanks and all: one no longer than its start and the end kept, one the
// caller refuses, one whose part left out holds a "<" or ">" or borders on
// one (a tag could lie across the mark). A table of lengths around those
// bounds, CDATA sections and entities in the name, the line last without a
// line end; in pieces of any size, from memory and from a file: the same
// lines, the same lengths and digests, and a digest of its own for every
// line, two that differ only where they are left out among them.
TEST(XmlTagLines, ALongLineTheCallerAcceptsIsCondensedWherePiecesFall) {
  constexpr qsizetype head = 24;
  constexpr qsizetype tail = kCondensedTailChars;
  // "<name>", letters, "</name>": Length characters after Blanks, Put
  // written over the line at At.
  const auto nameLine = [](const QByteArray& blanks, qsizetype length, quint32 seed, qsizetype at = -1,
                           const QByteArray& put = {}) {
    QByteArray line = "<name>" + SeededLetters(length - 13, seed) + "</name>";
    if (at >= 0) line.replace(at, put.size(), put);
    return blanks + line;
  };
  struct Row {
    const char* label;
    QByteArray line;
    bool condensed;
  };
  const qsizetype longer = head + 3 * tail + 5;
  const Row rows[] = {
      {"as long as the start", nameLine("", head, 1), false},
      {"one longer, blanks before", nameLine("  ", head + 1, 2), false},
      {"start and end kept", nameLine("\t ", head + tail, 3), false},
      {"one longer than those", nameLine("", head + tail + 1, 4), true},
      {"long, blanks before", nameLine("    ", longer, 5), true},
      {"the same but where it is left out", nameLine("    ", longer, 5, 4 + head + 40, "0"), true},
      {"a '>' left out", nameLine("", longer, 6, head + 100, ">"), false},
      {"a '<' at the start's end", nameLine("", longer, 7, head - 3, "<"), false},
      {"a '>' at the end's start", nameLine("", longer, 8, longer - tail + 2, ">"), false},
      {"a CDATA section", "<name><![CDATA[" + SeededLetters(3 * tail, 9) + "]]></name>", true},
      {"markup inside the section", "<name><![CDATA[" + SeededLetters(tail, 10) + "a><b" + SeededLetters(2 * tail, 10) + "]]></name>",
       false},
      {"entities", "<name>" + SeededLetters(tail, 11) + "&amp;&#252;&lt;" + SeededLetters(2 * tail, 11) + "</name>", true},
      {"refused", "   <desc>" + SeededLetters(3 * tail, 12) + "</desc>", false},
      {"last, without a line end", nameLine(" ", head + 2 * tail + 9, 13), true},
  };
  QByteArray document = "<gpx>\r\n<trk>\r\n";
  for (const Row& row : rows) document += row.line + (&row == std::end(rows) - 1 ? "" : "\r\n");
  const QStringList whole = GpsLines::FromXmlBytes(document).toStringList();
  ASSERT_EQ(whole.size(), 2 + qsizetype(std::size(rows)));
  QStringList expected = whole.mid(0, 2);
  for (const Row& row : rows) {
    const QString line = QString::fromUtf8(row.line);
    ASSERT_TRUE(whole.contains(line)) << row.label;
    const QString text = line.trimmed();
    expected << (row.condensed ? text.left(head) + QChar(0xFFFF) + text.right(tail) : line);
  }
  // The two that differ only where they are left out keep the same start and end.
  ASSERT_EQ(expected.at(2 + 4), expected.at(2 + 5));

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("lang.gpx"));
  ASSERT_TRUE(WriteDocument(file, document));
  XmlTagLineOptions options;
  options.LineHeadChars = head;
  options.Condenses = [](QStringView start) { return start.startsWith(u"<name>"); };
  std::map<int, QByteArray> digests;  // of the condensed lines, from the first reading
  for (const qint64 size : {qint64(1), qint64(5), qint64(64), qint64(333), qint64(4096), qint64(1) << 20}) {
    SCOPED_TRACE(size);
    options.PieceBytes = size;
    for (const bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile);
      ImportLines::Count count = ImportLines::Count::Unreadable;
      const ImportLines lines = fromFile ? XmlTagLinesOfFile(file, -1, 1 << 30, options, &count)
                                         : XmlTagLinesOfBytes(document, 1 << 30, options, &count);
      EXPECT_EQ(count, ImportLines::Count::Complete);
      ASSERT_EQ(lines.size(), expected.size());
      for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i);
        // Compared, not printed: a failure would print kilobytes.
        EXPECT_TRUE(line == expected.at(i)) << i << ": " << line.size() << " characters";
        const CondensedLine* condensed = lines.condensed(i);
        const bool condensedRow = i >= 2 && rows[i - 2].condensed;
        ASSERT_EQ(condensed != nullptr, condensedRow) << i;
        if (!condensed) continue;
        EXPECT_EQ(condensed->HeadChars, head);
        EXPECT_EQ(condensed->WholeChars, whole.at(i).trimmed().size());
        EXPECT_EQ(condensed->WholeIndex(line.size() - 1, line.size()), condensed->WholeChars - 1);
        EXPECT_FALSE(condensed->Digest.isEmpty());
        if (!digests.count(i)) digests[i] = condensed->Digest;
        EXPECT_EQ(condensed->Digest, digests[i]) << i;
      }
    }
  }
  std::set<QByteArray> distinct;
  for (const auto& [line, digest] : digests) distinct.insert(digest);
  EXPECT_EQ(distinct.size(), digests.size());
}
